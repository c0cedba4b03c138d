/*
 * Routes message boxes, text queries, modal dialogs and debug lines to whichever Prompter is
 * current. The free functions build a Prompt or TextPrompt and hand it to prompter(), which
 * returns the one in g_installed or else picks a default from the environment. Prompt works out
 * its own default and unattended answers, so the Qt, unattended and scripted prompters share the
 * same fallback rules. A scripted prompter is filled with steps first and then takes the first
 * match in the order they were added.
 */
#include "windowed_common/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "windowed_common/help_windows.h"
#include "windowed_common/message_windows.h"
#include "windowed_common/my_debug.h"

namespace tamvok::windowed {

namespace {

// Not owned. Null means that no ScopedPrompter is active and the default is used.
Prompter* g_installed = nullptr;

// The match is case-sensitive, and an empty needle is found in any text, so an empty script
// pattern matches any box.
bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

bool has_button(const Prompt& prompt, Answer answer) {
    return std::find(prompt.buttons.begin(), prompt.buttons.end(), answer) !=
           prompt.buttons.end();
}

// CR LF counts as one break because the CR is skipped and the LF writes the separator, so "A\r\nB"
// becomes "A | B". A lone CR or LF is also a break.
std::string one_line(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' || text[i] == '\r') {
            out += " | ";
        } else {
            out += text[i];
        }
    }
    return out;
}

// No display to ask on: offscreen and minimal platforms, no application object, or a
// program told to run unattended.
bool no_one_to_ask() {
    // Unset, empty and "0" mean attended. Any other value, even "false", means unattended.
    const char* unattended = std::getenv("TAMVOK_UNATTENDED");
    if (unattended != nullptr && *unattended != '\0' && std::string_view(unattended) != "0") {
        return true;
    }
    // The cast gives null both when there is no application object and when it is not a
    // QApplication, without which widgets cannot be created. It must come before the platform
    // check.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QString qt_text(std::string_view text) {
    // Message texts use CR LF inside; Qt wants "\n".
    std::string out;
    // Only a CR directly before an LF is dropped. A lone CR is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return QString::fromStdString(out);
}

QString box_title(const Prompt& prompt) {
    if (!prompt.title.empty()) return QString::fromStdString(prompt.title);
    return QApplication::applicationDisplayName();
}

}  // namespace

// The "&" marks the keyboard shortcut on a Qt button and also appears in the unattended log. kNone
// gives an empty caption. The views point to string literals, so they stay valid.
std::string_view answer_caption(Answer answer) {
    switch (answer) {
        case Answer::kOk: return "OK";
        case Answer::kCancel: return "Cancel";
        case Answer::kAbort: return "&Abort";
        case Answer::kRetry: return "&Retry";
        case Answer::kIgnore: return "&Ignore";
        case Answer::kYes: return "&Yes";
        case Answer::kNo: return "&No";
        case Answer::kAll: return "&All";
        case Answer::kBrowse: return "&Browse...";
        case Answer::kSkipMessages: return "Skip Messages";
        case Answer::kNone: break;
    }
    return "";
}

Answer Prompt::default_answer() const {
    // A default that is not among the buttons is ignored, so the result is a button on offer. With
    // an empty list it is kOk.
    if (default_button != Answer::kNone && has_button(*this, default_button)) return default_button;
    return buttons.empty() ? Answer::kOk : buttons.front();
}

Answer Prompt::unattended_answer() const {
    // An explicit answer counts only if it is a listed button, is kNone, or there are no buttons
    // to check against. For a Yes/No box, an unattended value of kCancel is passed over and the
    // steps below give kNo.
    if (unattended && (*unattended == Answer::kNone || has_button(*this, *unattended) ||
                       buttons.empty())) {
        return *unattended;
    }
    // The order matters when several are offered: Yes, No, Cancel gives Cancel, and Abort, Retry,
    // Ignore gives Abort.
    if (has_button(*this, Answer::kCancel)) return Answer::kCancel;
    if (has_button(*this, Answer::kNo)) return Answer::kNo;
    if (has_button(*this, Answer::kAbort)) return Answer::kAbort;
    return default_answer();
}

std::string Prompt::describe() const {
    if (title.empty()) return one_line(text);
    return title + ": " + one_line(text);
}

std::string TextPrompt::describe() const {
    if (title.empty()) return one_line(label);
    return title + ": " + one_line(label);
}

Prompter& prompter() {
    if (g_installed != nullptr) return *g_installed;
    return default_prompter();
}

Prompter& default_prompter() {
    // Both prompters are created once, but the choice between them is made on each call. A call
    // made before the QApplication exists gets the unattended one, and a later call can get the Qt
    // one.
    static QtPrompter qt_prompter;
    static UnattendedPrompter unattended_prompter;
    if (no_one_to_ask()) return unattended_prompter;
    return qt_prompter;
}

// Only the address is kept, so the prompter must outlive this object. Scopes must end in the
// reverse order of their creation, since each one puts back the pointer it found.
ScopedPrompter::ScopedPrompter(Prompter& prompter) : previous_(g_installed) {
    g_installed = &prompter;
}

ScopedPrompter::~ScopedPrompter() { g_installed = previous_; }

// --- Common boxes -------------------------------------------------------------------------

void show_message(std::string_view text, std::string_view title) {
    // The button list keeps its default of OK alone, so the answer tells nothing and is dropped.
    Prompt p;
    p.kind = BoxKind::kPlain;
    p.title = std::string(title);
    p.text = std::string(text);
    prompter().ask(p);
}

void show_error(std::string_view text, std::string_view title) {
    Prompt p;
    p.kind = BoxKind::kError;
    p.title = std::string(title);
    p.text = std::string(text);
    prompter().ask(p);
}

void show_warning(std::string_view text, std::string_view title) {
    Prompt p;
    p.kind = BoxKind::kWarning;
    p.title = std::string(title);
    p.text = std::string(text);
    prompter().ask(p);
}

Answer message_dlg(std::string_view text, BoxKind kind, std::vector<Answer> buttons,
                   Answer default_button, std::optional<Answer> unattended,
                   std::string_view title) {
    Prompt p;
    p.kind = kind;
    p.title = std::string(title);
    p.text = std::string(text);
    p.buttons = std::move(buttons);
    p.default_button = default_button;
    p.unattended = unattended;
    return prompter().ask(p);
}

Answer ask_yes_no(std::string_view text, Answer default_button, Answer unattended,
                  std::string_view title) {
    return message_dlg(text, BoxKind::kConfirmation, {Answer::kYes, Answer::kNo}, default_button,
                       unattended, title);
}

bool input_query(std::string_view title, std::string_view label, std::string& value) {
    // value is both the starting text and the result. It is left untouched on cancel, while an
    // empty string that was accepted still counts as an answer.
    TextPrompt p{std::string(title), std::string(label), value};
    std::optional<std::string> answer = prompter().ask_text(p);
    if (!answer) return false;
    value = *answer;
    return true;
}

int run_modal(QDialog& dialog) { return prompter().run_dialog(dialog); }

void debug_line(std::string_view line) { prompter().debug(line); }

// --- QtPrompter ---------------------------------------------------------------------------

Answer QtPrompter::ask(const Prompt& prompt) {
    // A set number of 0 or more selects the suite's own form. Its fields must be filled before
    // exec(), because the form arranges itself when shown.
    if (prompt.my_msg_set >= 0) {
        TdialogMyMsg form;
        form.setWindowTitle(box_title(prompt));
        form.MsgText = prompt.text;
        form.MsgButtons = static_cast<uint8_t>(prompt.my_msg_set);
        form.HelpKeyword = prompt.help_topic;
        const int result = form.exec();
        // The form's result is compared with the numeric values of Answer, so 6 returns kYes if
        // Yes was listed. A plain reject gives 0, which matches none of the real buttons.
        for (Answer answer : prompt.buttons) {
            if (static_cast<int>(answer) == result) return answer;
        }
        // Closed with the window's close button or Escape.
        if (has_button(prompt, Answer::kCancel)) return Answer::kCancel;
        return prompt.default_answer();
    }
    QMessageBox box;
    box.setWindowTitle(box_title(prompt));
    box.setText(qt_text(prompt.text));
    switch (prompt.kind) {
        case BoxKind::kInformation: box.setIcon(QMessageBox::Information); break;
        case BoxKind::kWarning: box.setIcon(QMessageBox::Warning); break;
        case BoxKind::kError: box.setIcon(QMessageBox::Critical); break;
        case BoxKind::kConfirmation: box.setIcon(QMessageBox::Question); break;
        case BoxKind::kPlain: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Remembers which widget stands for which answer, because the choice is read back through
    // clickedButton() and not from the return value of exec().
    std::vector<std::pair<QAbstractButton*, Answer>> buttons;
    for (Answer answer : prompt.buttons) {
        // Retry, Ignore, All, Browse and Skip Messages keep ActionRole. The role affects where the
        // platform places a button and how Qt treats Escape.
        QMessageBox::ButtonRole role = QMessageBox::ActionRole;
        if (answer == Answer::kOk || answer == Answer::kYes) role = QMessageBox::AcceptRole;
        if (answer == Answer::kNo) role = QMessageBox::NoRole;
        if (answer == Answer::kCancel || answer == Answer::kAbort) role = QMessageBox::RejectRole;
        QPushButton* button =
            box.addButton(QString::fromUtf8(answer_caption(answer).data(),
                                            static_cast<qsizetype>(answer_caption(answer).size())),
                          role);
        buttons.emplace_back(button, answer);
        if (answer == prompt.default_answer()) box.setDefaultButton(button);
        // If both Cancel and Abort are listed, the later one becomes the escape button.
        if (answer == Answer::kCancel || answer == Answer::kAbort) box.setEscapeButton(button);
    }
    QPushButton* help = nullptr;
    if (!prompt.help_topic.empty()) help = box.addButton(QStringLiteral("Help"), QMessageBox::HelpRole);
    // Help closes the box like any other button, so the loop opens the tip and shows the same box
    // again. Help is never returned as an answer.
    for (;;) {
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (help != nullptr && clicked == help) {
            open_help_tip(prompt.help_topic);
            continue;
        }
        for (const auto& [button, answer] : buttons) {
            if (button == clicked) return answer;
        }
        // Closed with the window's close button: the escape answer.
        if (has_button(prompt, Answer::kCancel)) return Answer::kCancel;
        if (has_button(prompt, Answer::kNo)) return Answer::kNo;
        return prompt.default_answer();
    }
}

std::optional<std::string> QtPrompter::ask_text(const TextPrompt& prompt) {
    // The flag is what separates Cancel from an accepted empty text, since the returned string can
    // be empty in both cases.
    bool ok = false;
    QString text = QInputDialog::getText(nullptr, QString::fromStdString(prompt.title),
                                         QString::fromStdString(prompt.label), QLineEdit::Normal,
                                         QString::fromStdString(prompt.initial), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

int QtPrompter::run_dialog(QDialog& dialog) { return dialog.exec(); }

void QtPrompter::debug(std::string_view line) { TformMyDebug::instance().add_line(line); }

// --- UnattendedPrompter -------------------------------------------------------------------

Answer UnattendedPrompter::ask(const Prompt& prompt) {
    // A Yes/No box titled "Save" with the text "Replace?\r\nFile exists" logs "[Save: Replace? |
    // File exists] -> &No" when it names no unattended answer.
    Answer answer = prompt.unattended_answer();
    std::cerr << "[" << prompt.describe() << "] -> " << answer_caption(answer) << std::endl;
    return answer;
}

std::optional<std::string> UnattendedPrompter::ask_text(const TextPrompt& prompt) {
    std::cerr << "[" << prompt.describe() << "] -> Cancel" << std::endl;
    return std::nullopt;
}

int UnattendedPrompter::run_dialog(QDialog& dialog) {
    std::cerr << "[" << dialog.windowTitle().toStdString() << "] -> Cancel" << std::endl;
    // Keeps dialog.result() in step with the returned value. The dialog is never shown, so its
    // show handler does not run and its fields stay as the caller left them.
    dialog.setResult(QDialog::Rejected);
    return QDialog::Rejected;
}

void UnattendedPrompter::debug(std::string_view line) { std::cerr << line << std::endl; }

// --- ScriptedPrompter ---------------------------------------------------------------------

ScriptedPrompter::ScriptedPrompter(FailureHandler failure) : failure_(std::move(failure)) {}

// Steps are tried in the order they were added, and returning *this lets calls be chained.
ScriptedPrompter& ScriptedPrompter::answer(std::string pattern, Answer answer) {
    boxes_.push_back(BoxStep{std::move(pattern), answer, false});
    return *this;
}

// This step is never used up, so it hides any later step that matches the same box. Add the
// one-time answers first.
ScriptedPrompter& ScriptedPrompter::answer_always(std::string pattern, Answer answer) {
    boxes_.push_back(BoxStep{std::move(pattern), answer, true});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answer_text(std::string pattern,
                                                std::optional<std::string> value) {
    texts_.push_back(TextStep{std::move(pattern), std::move(value)});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::on_dialog(std::string name, DialogHandler handler) {
    dialogs_.push_back(DialogStep{std::move(name), std::move(handler)});
    return *this;
}

void ScriptedPrompter::fail(const std::string& message) {
    // The message is stored before the handler is called, so it is still in failures() if the
    // handler throws.
    failures_.push_back(message);
    if (failure_) failure_(message);
}

Answer ScriptedPrompter::ask(const Prompt& prompt) {
    // Recorded before the search, so boxes without a scripted answer are listed too.
    asked_.push_back(prompt);
    for (BoxStep& step : boxes_) {
        if (step.used) continue;
        if (!contains(prompt.text, step.pattern) && !contains(prompt.title, step.pattern)) continue;
        // With answer("Save", kYes) followed by answer_always("Save", kNo), three matching boxes
        // get Yes, No and No.
        if (!step.always) step.used = true;
        return step.answer;
    }
    fail("Unscripted box: " + prompt.describe());
    // The run goes on after a failure with the same answer an unattended program would take.
    return prompt.unattended_answer();
}

std::optional<std::string> ScriptedPrompter::ask_text(const TextPrompt& prompt) {
    for (TextStep& step : texts_) {
        if (step.used) continue;
        if (!contains(prompt.label, step.pattern) && !contains(prompt.title, step.pattern)) continue;
        step.used = true;
        // A step without a value plays the part of Cancel, so the caller sees the same result as
        // from a person who cancelled.
        return step.value;
    }
    fail("Unscripted text query: " + prompt.describe());
    return std::nullopt;
}

int ScriptedPrompter::run_dialog(QDialog& dialog) {
    const std::string object_name = dialog.objectName().toStdString();
    // Qt's class name includes the namespace, so a step that goes by class needs a name such as
    // "tamvok::windowed::TdialogMyRadioGroup".
    const std::string class_name = dialog.metaObject()->className();
    const std::string name = object_name.empty() ? class_name : object_name;
    dialogs_run_.push_back(name);
    // Points into dialogs_, so the steps must be added before the dialog runs and not from inside
    // a handler, where growth of the vector could move them.
    DialogStep* found = nullptr;
    for (DialogStep& step : dialogs_) {
        if (step.used) continue;
        if (step.name == "*" || step.name == object_name || step.name == class_name) {
            found = &step;
            break;
        }
    }
    // Clears a result left from an earlier run of the same dialog object, which would otherwise be
    // returned if nothing sets a new one.
    dialog.setResult(QDialog::Rejected);
    if (found == nullptr) {
        fail("Unscripted dialog: " + name + " \"" + dialog.windowTitle().toStdString() + "\"");
        return QDialog::Rejected;
    }
    // Marked before the handler runs, so a second dialog opened from inside the handler takes the
    // next step and not this one again.
    found->used = true;
    dialog.show();
    found->handler(dialog);
    // accept() and reject() both hide the dialog, so one that is still visible was never finished.
    // reject() closes it and makes the result Rejected.
    if (dialog.isVisible()) {
        fail("Dialog still open after its handler: " + name);
        dialog.reject();
    }
    return dialog.result();
}

void ScriptedPrompter::debug(std::string_view line) { debug_lines_.emplace_back(line); }

std::vector<std::string> ScriptedPrompter::asked_texts() const {
    std::vector<std::string> texts;
    for (const Prompt& p : asked_) texts.push_back(p.text);
    return texts;
}

// Lists boxes first, then text queries, then dialogs, each in the order added. An empty list means
// that each one-time step was reached.
std::vector<std::string> ScriptedPrompter::unused() const {
    std::vector<std::string> out;
    for (const BoxStep& step : boxes_) {
        if (!step.used && !step.always) out.push_back("box \"" + step.pattern + "\"");
    }
    for (const TextStep& step : texts_) {
        if (!step.used) out.push_back("text query \"" + step.pattern + "\"");
    }
    for (const DialogStep& step : dialogs_) {
        if (!step.used) out.push_back("dialog " + step.name);
    }
    return out;
}

}  // namespace tamvok::windowed
