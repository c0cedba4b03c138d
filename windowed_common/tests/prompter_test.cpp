/*
 * Checks how message boxes, text queries and modal dialogs are answered when no person is at the
 * screen. A test puts a prompter in place, through Script or ScopedPrompter, and then calls the
 * free functions that program code uses, such as ask_yes_no, input_query and run_modal. Scripted
 * answers and dialog hooks have to be queued before the call, because the answer is taken while
 * that call runs. A box or dialog with no script is reported through the failure callback and gets
 * the cautious unattended answer, so the caller still returns. TdialogSample gives the dialog
 * tests a real widget whose buttons a hook can click.
 */
#include "windowed_common/prompter.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ostream>

#include "windowed_common/testing/windowed_testing.h"

namespace tamvok::windowed {
namespace {

using testing::Script;

// PrintTo for readable parameterised test names.
struct UnattendedCase {
    // Also becomes the gtest name suffix, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<Answer> buttons;
    Answer default_button;
    // Empty means that the prompt names no answer and the offered buttons decide.
    std::optional<Answer> named;
    Answer expected;
};
void PrintTo(const UnattendedCase& c, std::ostream* os) { *os << c.name; }

class UnattendedAnswer : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(UnattendedAnswer, StopsWhatNoOneAskedFor) {
    const UnattendedCase& c = GetParam();
    Prompt p;
    p.buttons = c.buttons;
    p.default_button = c.default_button;
    p.unattended = c.named;
    // The prompt's own rule and the prompter's reply are both checked, so the two cannot drift
    // apart.
    EXPECT_EQ(p.unattended_answer(), c.expected);
    UnattendedPrompter unattended;
    EXPECT_EQ(unattended.ask(p), c.expected);
}

// The default button does not win: Yes/No with default Yes still gives No, and OK/Cancel with
// default OK gives Cancel. A named answer overrides that, as Yes does over a default of No, but it
// has to be among the buttons; Yes named on an OK/Cancel box falls back to Cancel.
INSTANTIATE_TEST_SUITE_P(
    Boxes, UnattendedAnswer,
    ::testing::Values(
        UnattendedCase{"ok_only", {Answer::kOk}, Answer::kNone, std::nullopt, Answer::kOk},
        UnattendedCase{"ok_cancel", {Answer::kOk, Answer::kCancel}, Answer::kOk, std::nullopt,
                       Answer::kCancel},
        UnattendedCase{"yes_no_default_yes", {Answer::kYes, Answer::kNo}, Answer::kYes,
                       std::nullopt, Answer::kNo},
        UnattendedCase{"yes_no_cancel", {Answer::kYes, Answer::kNo, Answer::kCancel},
                       Answer::kYes, std::nullopt, Answer::kCancel},
        UnattendedCase{"cancel_operation_takes_yes", {Answer::kYes, Answer::kNo}, Answer::kNo,
                       Answer::kYes, Answer::kYes},
        UnattendedCase{"accept_abort", {Answer::kOk, Answer::kAbort}, Answer::kOk, std::nullopt,
                       Answer::kAbort},
        UnattendedCase{"named_answer_not_offered", {Answer::kOk, Answer::kCancel}, Answer::kOk,
                       Answer::kYes, Answer::kCancel}),
    [](const ::testing::TestParamInfo<UnattendedCase>& info) { return info.param.name; });

TEST(ScriptedPrompter, AnswersBoxesInOrderByTheirText) {
    Script script;
    // Both answers match the same text, which is just the tail of the message, so their order
    // decides: the first box takes No and the second takes Cancel.
    script.answer("Save Changes?", Answer::kNo).answer("Save Changes?", Answer::kCancel);
    EXPECT_EQ(ask_yes_no("WAIT! Record was Changed.  Save Changes?"), Answer::kNo);
    EXPECT_EQ(message_dlg("WAIT! Record was Changed.  Save Changes?", BoxKind::kConfirmation,
                          {Answer::kYes, Answer::kNo, Answer::kCancel}),
              Answer::kCancel);
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[1].buttons.size(), 3u);
}

TEST(ScriptedPrompter, MatchesTheTitleToo) {
    Script script;
    // The text "Bad value" does not contain this key, so the match can come from the title alone.
    script.answer("Sondrel", Answer::kOk);
    show_error("Bad value", "Sondrel");
    EXPECT_EQ(script.asked().at(0).kind, BoxKind::kError);
}

TEST(ScriptedPrompter, AlwaysAnswersRepeat) {
    Script script;
    // One entry serves three boxes and no longer counts as unused afterwards, unlike the queued
    // answers, which are used up one by one.
    script.answer_always("Skip", Answer::kSkipMessages);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(message_dlg("Record 1: Skip?", BoxKind::kWarning,
                              {Answer::kOk, Answer::kCancel, Answer::kSkipMessages}),
                  Answer::kSkipMessages);
    }
    EXPECT_TRUE(script.unused().empty());
}

TEST(ScriptedPrompter, AnUnscriptedBoxFailsWithItsTextAndTakesTheUnattendedAnswer) {
    std::vector<std::string> failures;
    // Failures are collected here instead of failing the test, so the report itself can be
    // examined. The list is declared first because the callback holds a reference to it.
    ScriptedPrompter inner([&](const std::string& m) { failures.push_back(m); });
    ScopedPrompter scope(inner);
    // The call offers Yes as its default, yet No comes back: an unscripted box follows the
    // unattended rule, not the default.
    EXPECT_EQ(ask_yes_no("Delete the file?", Answer::kYes), Answer::kNo);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Delete the file?"), std::string::npos);
    EXPECT_EQ(inner.failures(), failures);
}

TEST(ScriptedPrompter, ReportsAnswersNeverUsed) {
    ScriptedPrompter inner([](const std::string&) {});
    // Nothing is asked here, so the prompter need not be installed. Leftover boxes are listed
    // before leftover dialogs.
    inner.answer("never", Answer::kOk).on_dialog("TdialogNever", [](QDialog&) {});
    EXPECT_EQ(inner.unused(), (std::vector<std::string>{"box \"never\"", "dialog TdialogNever"}));
}

TEST(ScriptedPrompter, TextQueries) {
    Script script;
    // An empty answer plays the part of Cancel: input_query returns false and leaves the caller's
    // string as it was, here still "ZUV123".
    script.answer_text("Survey id", std::string("ZUV123")).answer_text("Survey id", std::nullopt);
    std::string value = "old";
    EXPECT_TRUE(input_query("Find", "Survey id:", value));
    EXPECT_EQ(value, "ZUV123");
    EXPECT_FALSE(input_query("Find", "Survey id:", value));
    EXPECT_EQ(value, "ZUV123");
}

TEST(ScriptedPrompter, DebugLinesAreKept) {
    Script script;
    debug_line("scan 1");
    debug_line("scan 2");
    EXPECT_EQ(script.debug_lines(), (std::vector<std::string>{"scan 1", "scan 2"}));
}

// A small dialog of the usual shape: a field, OK validating it through an error box, Cancel.
class TdialogSample : public QDialog {
public:
    TdialogSample() {
        // Dialog hooks are looked up by this object name, so the name and the on_dialog calls have
        // to change together.
        setObjectName("dialogSample");
        setWindowTitle("Sample");
        edit = new QLineEdit(this);
        ok = new QPushButton("OK", this);
        cancel = new QPushButton("Cancel", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (edit->text().isEmpty()) {
                show_error("You Must Enter a Value!");
                return;
            }
            // Stored before accept() and nowhere else, so a rejected dialog leaves value empty.
            value = edit->text().toStdString();
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    void showEvent(QShowEvent* e) override {
        // Stays true after the dialog closes, so a test can tell a dialog that was shown and
        // closed from one that never appeared.
        shown = true;
        QDialog::showEvent(e);
    }
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
    std::string value;
    bool shown = false;
};

TEST(DialogHook, DrivesAModalDialogThroughItsButtons) {
    Script script;
    script.answer("You Must Enter a Value!", Answer::kOk);
    // The hook runs inside run_modal while the dialog is up. The static_cast relies on the name
    // matching no other dialog class in this test.
    script.on_dialog("dialogSample", [](QDialog& d) {
        auto& dialog = static_cast<TdialogSample&>(d);
        EXPECT_TRUE(dialog.shown);
        dialog.ok->click();  // empty: the error box, the dialog stays open
        EXPECT_TRUE(dialog.isVisible());
        dialog.edit->setText("42");
        dialog.ok->click();
    });
    TdialogSample dialog;
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.value, "42");
    EXPECT_EQ(script.dialogs_run(), std::vector<std::string>{"dialogSample"});
}

TEST(DialogHook, CancelRejects) {
    Script script;
    // The star stands for a dialog of any name.
    script.on_dialog("*", [](QDialog& d) { static_cast<TdialogSample&>(d).cancel->click(); });
    TdialogSample dialog;
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
}

TEST(DialogHook, AnUnscriptedDialogFailsAndIsRejected) {
    std::vector<std::string> failures;
    ScriptedPrompter inner([&](const std::string& m) { failures.push_back(m); });
    ScopedPrompter scope(inner);
    TdialogSample dialog;
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    ASSERT_EQ(failures.size(), 1u);
    // The report gives the object name and then the quoted window title, enough to write the
    // missing hook.
    EXPECT_NE(failures[0].find("dialogSample \"Sample\""), std::string::npos);
}

TEST(DialogHook, ADialogLeftOpenFailsAndIsRejected) {
    std::vector<std::string> failures;
    ScriptedPrompter inner([&](const std::string& m) { failures.push_back(m); });
    // This hook returns without closing the dialog. run_modal must not hang on that: it closes the
    // dialog as rejected and reports one failure.
    inner.on_dialog("dialogSample", [](QDialog&) {});
    ScopedPrompter scope(inner);
    TdialogSample dialog;
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("still open"), std::string::npos);
}

TEST(DialogHook, UnattendedDialogsCancel) {
    UnattendedPrompter unattended;
    ScopedPrompter scope(unattended);
    TdialogSample dialog;
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    // Unlike the scripted prompter, the unattended one rejects without showing the dialog at all.
    EXPECT_FALSE(dialog.shown);
}

TEST(DefaultPrompter, OffscreenProgramsTakeUnattendedAnswers) {
    // Holds when the tests run on Qt's offscreen platform; the pointer cast gives null for a
    // prompter of another type.
    EXPECT_NE(dynamic_cast<UnattendedPrompter*>(&default_prompter()), nullptr);
}

}  // namespace
}  // namespace tamvok::windowed
