/*
 * Runs message boxes, prompts and a line-by-line text window over a pair of streams, and opens
 * help pages. Questions are written and flushed before read_line is called, so the user sees them
 * before the program waits. Once read_line has met the end of input it reports that for good, and
 * message_box then chooses an answer itself, remembering which boxes it has already answered that
 * way. Window titles, end texts and menus are merely stored for the caller to read back.
 */
#include "platform/console.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <iostream>

// POSIX leaves the declaration of environ to the program; it hands this process's environment to
// the help viewer.
extern char** environ;

namespace tamvok::platform {

std::vector<BoxAnswer> box_buttons(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::kOk:
            return {BoxAnswer::kOk};
        case BoxButtons::kOkCancel:
            return {BoxAnswer::kOk, BoxAnswer::kCancel};
        case BoxButtons::kYesNo:
            return {BoxAnswer::kYes, BoxAnswer::kNo};
        case BoxButtons::kYesNoCancel:
            return {BoxAnswer::kYes, BoxAnswer::kNo, BoxAnswer::kCancel};
    }
    return {BoxAnswer::kOk};
}

std::string_view answer_label(BoxAnswer answer) {
    switch (answer) {
        case BoxAnswer::kOk:
            return "OK";
        case BoxAnswer::kCancel:
            return "Cancel";
        case BoxAnswer::kYes:
            return "Yes";
        case BoxAnswer::kNo:
            return "No";
    }
    return "OK";
}

namespace {

std::string_view icon_label(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::kNone:
            return "";
        case BoxIcon::kExclamation:
            return "(!) ";
        case BoxIcon::kQuestion:
            return "(?) ";
        case BoxIcon::kStop:
            return "(X) ";
    }
    return "";
}

// Button numbers count from 1, and one outside the box falls back to the first button: 2 in a
// Yes/No box is No, while 0 or 3 is Yes.
BoxAnswer default_answer(const MessageBoxRequest& request) {
    std::vector<BoxAnswer> buttons = box_buttons(request.buttons);
    size_t index =
        request.default_button >= 1 ? static_cast<size_t>(request.default_button - 1) : 0;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

bool has_button(const std::vector<BoxAnswer>& buttons, BoxAnswer answer) {
    for (BoxAnswer b : buttons) {
        if (b == answer) return true;
    }
    return false;
}

}  // namespace

std::string render_message_box(const MessageBoxRequest& request) {
    std::string out = "\n+-- " + std::string(icon_label(request.icon)) + request.title + "\n";
    size_t start = 0;
    // The comparison includes the end position, so an empty text still shows one bare row and a
    // text ending in a line feed shows an empty last row.
    while (start <= request.text.size()) {
        size_t end = request.text.find('\n', start);
        if (end == std::string::npos) end = request.text.size();
        std::string_view line(request.text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out += "| ";
        out += line;
        out += "\n";
        start = end + 1;
    }
    out += "+-- ";
    BoxAnswer def = default_answer(request);
    for (BoxAnswer answer : box_buttons(request.buttons)) {
        std::string_view label = answer_label(answer);
        // Angle brackets mark the default button: a Yes/No box with default 2 ends in "[Y]es <N>o
        // ".
        out += answer == def ? "<" : "[";
        out += label.front();
        out += answer == def ? ">" : "]";
        out += label.substr(1);
        out += " ";
    }
    return out;
}

Console::Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

// The static object is built on the first call and shared afterwards, so the end of input seen by
// one caller holds for all of them.
Console& Console::process() {
    static Console console(std::cin, std::cout);
    return console;
}

void Console::write_line(std::string_view line) {
    out_ << line << '\n';
    const auto now = std::chrono::steady_clock::now();
    // The interval is tested only when a line is written. A line held back stays in the stream's
    // buffer until a later write_line, box or prompt flushes it.
    if (now - last_flush_ >= kLineFlushInterval) {
        out_.flush();
        last_flush_ = now;
    }
}

void Console::open_window(std::string_view title) {
    window_title_ = title;
    out_ << "=== " << title << " ===\n";
    out_.flush();
}

void Console::set_end_texts(std::string_view end_text, std::string_view close_question) {
    end_text_ = end_text;
    close_question_ = close_question;
}

void Console::append_menu_item(int menu, std::string_view text, MenuAction action,
                               std::function<void()> routine) {
    menus_.push_back(MenuItem{menu, std::string(text), action, std::move(routine)});
}

std::optional<std::string> Console::read_line() {
    // The flag keeps a finished stream from being read again. A last line without a line end is
    // still returned, and the end is noticed on the following call.
    if (input_ended_) return std::nullopt;
    std::string line;
    if (!std::getline(in_, line)) {
        input_ended_ = true;
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

BoxAnswer Console::message_box(const MessageBoxRequest& request) {
    std::vector<BoxAnswer> buttons = box_buttons(request.buttons);
    out_ << render_message_box(request);
    out_.flush();
    while (true) {
        std::optional<std::string> line = read_line();
        if (!line) break;
        size_t first = line->find_first_not_of(" \t");
        // A line of blanks counts as empty. The default's label is echoed so that the window shows
        // what was chosen.
        if (first == std::string::npos) {
            BoxAnswer answer = default_answer(request);
            out_ << answer_label(answer) << '\n';
            return answer;
        }
        char letter = (*line)[first];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        // One letter is enough because the labels within each box begin differently. "y", " Yes"
        // and "yellow" all choose Yes; a letter of no button asks again.
        for (BoxAnswer answer : buttons) {
            if (answer_label(answer).front() == letter) return answer;
        }
        out_ << "Answer with the first letter of a button: ";
        out_.flush();
    }
    // No one can answer.
    std::string key = request.title + '\n' + request.text;
    BoxAnswer answer;
    // The key is title and text only, so boxes that differ just in buttons or icon count as the
    // same one. A Yes/No box with default Yes and no unattended answer takes Yes the first time
    // and No on each repeat; a box with OK alone keeps answering OK.
    if (!asked_after_end_.insert(key).second) {
        answer = has_button(buttons, BoxAnswer::kCancel) ? BoxAnswer::kCancel
                 : has_button(buttons, BoxAnswer::kNo)   ? BoxAnswer::kNo
                                                         : buttons.front();
    } else if (request.unattended && has_button(buttons, *request.unattended)) {
        answer = *request.unattended;
    } else {
        answer = default_answer(request);
    }
    out_ << answer_label(answer) << " (no input)\n";
    out_.flush();
    return answer;
}

// An empty string means that Enter was pressed, while nullopt means that the input has ended;
// callers must keep the two apart.
std::optional<std::string> Console::prompt(std::string_view text) {
    out_ << text;
    out_.flush();
    std::optional<std::string> line = read_line();
    if (!line) {
        out_ << "(no input)\n";
        out_.flush();
    }
    return line;
}

bool Console::wait_for_enter(std::string_view text) {
    return prompt(text).has_value();
}

void open_help_page(const std::filesystem::path& page, std::ostream& out) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    bool has_display =
        (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
    if (has_display) {
        std::string page_text = page.string();
        char program[] = "xdg-open";
        // posix_spawnp takes writable strings and a list ended by a null pointer, hence the local
        // copies. The path travels as one argument, so blanks in it need no quoting.
        char* argv[] = {program, page_text.data(), nullptr};
        pid_t pid = 0;
        // Zero means that the viewer was started, not that it showed the page. If it cannot be
        // started, the path is printed as it is without a display.
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) return;
    }
    out << "Help page: " << page.string() << '\n';
    out.flush();
}

}  // namespace tamvok::platform
