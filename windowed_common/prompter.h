// The one seam between the windowed programs and the person in front of them.
//
// Every message box, question, warning, text query and line of the debug window goes
// through a Prompter, and so does every modal dialog (run_modal). In production the
// prompter shows Qt dialogs; without a display it takes each box's unattended answer and
// rejects dialogs; in tests a ScriptedPrompter answers from a script, drives dialogs through
// handlers, and reports a box or dialog nobody scripted as a failure carrying its text.
// Nothing ever waits for a person who is not there.
//
// The prompter in use is the program's one current prompter (prompter()); a test or a
// program swaps it for a scope with ScopedPrompter.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QWidget;

namespace tamvok::windowed {

// Modal results, with the numbers callers compare with. Browse and Skip Messages are the
// suite's own results of its message dialog.
enum class Answer : int {
    kNone = 0,
    kOk = 1,
    kCancel = 2,
    kAbort = 3,
    kRetry = 4,
    kIgnore = 5,
    kYes = 6,
    kNo = 7,
    kAll = 8,
    kBrowse = 6682,
    kSkipMessages = 8375,
};

// The caption of a button ("OK", "&Yes", "&Browse...", ...).
std::string_view answer_caption(Answer answer);

// The look of a box: its icon and default caption.
enum class BoxKind { kInformation, kWarning, kError, kConfirmation, kPlain };

// The line break inside messages of every windowed program.
inline constexpr std::string_view CRLF = "\r\n";

// One box: a message or a question.
struct Prompt {
    BoxKind kind = BoxKind::kInformation;
    std::string title;  // the caption; empty: the program's title
    std::string text;   // lines separated by CRLF (or "\n")
    std::vector<Answer> buttons{Answer::kOk};
    Answer default_button = Answer::kNone;  // kNone: the first button
    // The answer taken when no one can answer; unset: Cancel when offered, else No when
    // offered, else the default button. A box whose safe answer is another one names it
    // ("... Cancel Operation?" takes Yes).
    std::optional<Answer> unattended;
    std::string help_topic;  // a Help button opens this topic of the help tip when not empty
    // The button set of the suite's message dialog (MyMsg), shown in that form; -1: a
    // standard box.
    int my_msg_set = -1;

    Answer default_answer() const;
    Answer unattended_answer() const;
    // "title: text" with the line breaks shown as " | ", for logs and test failures.
    std::string describe() const;
};

// One text query (InputQuery): a caption, a label and the text to start from.
struct TextPrompt {
    std::string title;
    std::string label;
    std::string initial;
    std::string describe() const;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows the box and returns the button chosen (one of prompt.buttons).
    virtual Answer ask(const Prompt& prompt) = 0;
    // Asks for a line of text; nothing when the person cancels (or no one can answer).
    virtual std::optional<std::string> ask_text(const TextPrompt& prompt) = 0;
    // Shows dialog modally and returns its result (QDialog::Accepted, QDialog::Rejected or
    // the code given to done()). The dialog's own handlers do the rest.
    virtual int run_dialog(QDialog& dialog) = 0;
    // Adds a line to the debug window.
    virtual void debug(std::string_view line) = 0;
};

// The prompter in use: the one installed by the innermost ScopedPrompter, else the
// program's default (Qt dialogs when a display is present, unattended answers otherwise).
Prompter& prompter();
// The program's default prompter: Qt dialogs when a display is present, unattended answers
// on the offscreen and minimal platforms or when TAMVOK_UNATTENDED is set.
Prompter& default_prompter();

// Installs a prompter for the lifetime of this object, restoring the previous one after.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& prompter);
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* previous_;
};

// --- The common boxes, all through prompter() ---------------------------------------------

// ShowMessage: the text and OK.
void show_message(std::string_view text, std::string_view title = {});
// An error box (error icon, OK).
void show_error(std::string_view text, std::string_view title = {});
// A warning box (warning icon, OK).
void show_warning(std::string_view text, std::string_view title = {});
// MessageDlg: a box of a kind with the given buttons.
Answer message_dlg(std::string_view text, BoxKind kind, std::vector<Answer> buttons,
                   Answer default_button = Answer::kNone,
                   std::optional<Answer> unattended = std::nullopt, std::string_view title = {});
// A Yes/No question; unattended it takes No unless told otherwise.
Answer ask_yes_no(std::string_view text, Answer default_button = Answer::kYes,
                  Answer unattended = Answer::kNo, std::string_view title = {});
// InputQuery: true with value set when the person pressed OK.
bool input_query(std::string_view title, std::string_view label, std::string& value);
// A modal dialog through the seam.
int run_modal(QDialog& dialog);
// A line in the debug window.
void debug_line(std::string_view line);

// --- Production prompters -----------------------------------------------------------------

// Qt dialogs (QMessageBox, QInputDialog, QDialog::exec, the debug window).
class QtPrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override;
    std::optional<std::string> ask_text(const TextPrompt& prompt) override;
    int run_dialog(QDialog& dialog) override;
    void debug(std::string_view line) override;
};

// No one to answer (no display, or a program run in a batch): every box is written to the
// error stream with the answer it takes, its unattended answer; a text query gives nothing;
// a dialog is rejected (Cancel); debug lines go to the error stream.
class UnattendedPrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override;
    std::optional<std::string> ask_text(const TextPrompt& prompt) override;
    int run_dialog(QDialog& dialog) override;
    void debug(std::string_view line) override;
};

// --- Scripted answers for tests -----------------------------------------------------------

// Answers boxes from a script and drives dialogs through handlers.
//
// Boxes: each box takes the first unused scripted answer whose pattern is found in its
// title or text (answer_always entries are never used up). A box with no such answer is
// reported to the failure handler with its text and takes its unattended answer.
//
// Dialogs: run_dialog shows the dialog (without a modal loop, so its show handler runs),
// calls the first unused handler whose name is the dialog's object name or class name
// (or "*"), and returns the dialog's result. The handler fills fields and presses buttons
// as a person would (button->click()); boxes the dialog asks meanwhile are answered from
// the script. A dialog without a handler, or one still open after its handler, is reported
// and rejected.
class ScriptedPrompter : public Prompter {
public:
    using DialogHandler = std::function<void(QDialog&)>;
    using FailureHandler = std::function<void(const std::string& message)>;

    // failure receives every unscripted box and dialog; by default they are only collected
    // in failures().
    explicit ScriptedPrompter(FailureHandler failure = {});

    // The next box whose title or text contains pattern is answered with answer.
    ScriptedPrompter& answer(std::string pattern, Answer answer);
    // Every box whose title or text contains pattern is answered with answer.
    ScriptedPrompter& answer_always(std::string pattern, Answer answer);
    // The next text query whose title or label contains pattern gets value (nothing: Cancel).
    ScriptedPrompter& answer_text(std::string pattern, std::optional<std::string> value);
    // The next dialog named name (object name or class name, "*" for any) is driven by handler.
    ScriptedPrompter& on_dialog(std::string name, DialogHandler handler);

    Answer ask(const Prompt& prompt) override;
    std::optional<std::string> ask_text(const TextPrompt& prompt) override;
    int run_dialog(QDialog& dialog) override;
    void debug(std::string_view line) override;

    // Every box asked, in order.
    const std::vector<Prompt>& asked() const { return asked_; }
    // The texts of the boxes asked, in order.
    std::vector<std::string> asked_texts() const;
    // The object names (class names when unnamed) of the dialogs run, in order.
    const std::vector<std::string>& dialogs_run() const { return dialogs_run_; }
    const std::vector<std::string>& debug_lines() const { return debug_lines_; }
    // Unscripted boxes and dialogs, in order.
    const std::vector<std::string>& failures() const { return failures_; }
    // Descriptions of scripted answers and handlers not used (answer_always excluded).
    std::vector<std::string> unused() const;

private:
    struct BoxStep {
        std::string pattern;
        Answer answer;
        bool always;
        bool used = false;
    };
    struct TextStep {
        std::string pattern;
        std::optional<std::string> value;
        bool used = false;
    };
    struct DialogStep {
        std::string name;
        DialogHandler handler;
        bool used = false;
    };
    void fail(const std::string& message);

    FailureHandler failure_;
    std::vector<BoxStep> boxes_;
    std::vector<TextStep> texts_;
    std::vector<DialogStep> dialogs_;
    std::vector<Prompt> asked_;
    std::vector<std::string> dialogs_run_;
    std::vector<std::string> debug_lines_;
    std::vector<std::string> failures_;
};

}  // namespace tamvok::windowed
