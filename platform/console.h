// The console-window framework of the workers and utilities.
//
// The text window is the process's standard output and its input is standard input.
// A message box prints its title, text and buttons and reads one line: the first letter
// of a button chooses it, an empty line takes the default button. When no one can answer
// (end of input) a box takes its unattended answer: the default button unless the caller
// names another. A box asked again with the same text after the end of input takes Cancel
// (or No when it has no Cancel), so a retry loop ends through the program's own cancel
// path. Prompts and key waits get no answer after the end of input. Nothing here ever
// waits for input that cannot come, and nothing changes the current folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::platform {

enum class BoxButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class BoxIcon { kNone, kExclamation, kQuestion, kStop };
enum class BoxAnswer { kOk, kCancel, kYes, kNo };

struct MessageBoxRequest {
    std::string title;
    std::string text;
    BoxButtons buttons = BoxButtons::kOk;
    int default_button = 1;  // 1 = first button, 2 = second
    BoxIcon icon = BoxIcon::kNone;
    // The answer when no one can answer; the default button when not given.
    std::optional<BoxAnswer> unattended;
};

// The buttons of a box, in order.
std::vector<BoxAnswer> box_buttons(BoxButtons buttons);
// "OK", "Cancel", "Yes", "No".
std::string_view answer_label(BoxAnswer answer);
// The lines a box shows in the text window (ending with the question line, no line end).
std::string render_message_box(const MessageBoxRequest& request);

// Built-in actions of a menu item.
enum class MenuAction {
    kTitle,  // menu title, no action
    kExit,
    kSelectText,
    kSelectAll,
    kCopy,
    kPaste,
    kPause,
    kCascade,
    kTile,
    kArrangeIcons,
    kAbout,
    kRoutine,  // the item's own routine
};

struct MenuItem {
    int menu = 1;  // 1 = leftmost
    std::string text;
    MenuAction action = MenuAction::kTitle;
    std::function<void()> routine;
};

class Console {
public:
    Console(std::istream& in, std::ostream& out);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The process's text window: standard input and output.
    static Console& process();

    std::ostream& out() { return out_; }
    // A line of the text window. Lines go out at least every kLineFlushInterval (and
    // before every box and prompt), not one system call per line: a worker that writes a
    // line per survey does not pay a write for each.
    void write_line(std::string_view line);
    static constexpr std::chrono::milliseconds kLineFlushInterval{50};

    // Window settings kept as data: a terminal shows none of them.
    void open_window(std::string_view title);
    const std::string& window_title() const { return window_title_; }
    void set_about_text(std::string_view text) { about_text_ = text; }
    const std::string& about_text() const { return about_text_; }
    void set_end_texts(std::string_view end_text, std::string_view close_question);
    const std::string& end_text() const { return end_text_; }
    const std::string& close_question() const { return close_question_; }
    void set_exit_without_prompt(bool value) { exit_without_prompt_ = value; }
    bool exit_without_prompt() const { return exit_without_prompt_; }

    // Menus: the first item appended to a menu number is its title.
    void clear_menus() { menus_.clear(); }
    void append_menu_item(int menu, std::string_view text, MenuAction action,
                          std::function<void()> routine = {});
    const std::vector<MenuItem>& menus() const { return menus_; }

    // A modal message box answered by one line of input.
    BoxAnswer message_box(const MessageBoxRequest& request);
    // Shows text (no line end) and reads one line; nothing when no one can answer.
    std::optional<std::string> prompt(std::string_view text);
    // Shows text and waits for Enter; false when no one can answer.
    bool wait_for_enter(std::string_view text);
    // True once standard input has ended.
    bool input_ended() const { return input_ended_; }

private:
    std::optional<std::string> read_line();

    std::istream& in_;
    std::ostream& out_;
    std::chrono::steady_clock::time_point last_flush_{};
    bool input_ended_ = false;
    std::set<std::string> asked_after_end_;
    std::string window_title_;
    std::string about_text_;
    std::string end_text_;
    std::string close_question_;
    bool exit_without_prompt_ = false;
    std::vector<MenuItem> menus_;
};

// Opens an HTML help page: with a display, through xdg-open started without a shell;
// otherwise the page's path is written to out. Never changes the current folder.
void open_help_page(const std::filesystem::path& page, std::ostream& out);

}  // namespace tamvok::platform
