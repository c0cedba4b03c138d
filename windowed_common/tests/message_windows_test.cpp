/*
 * Drives the message, warning, about and debug windows and checks their buttons, texts, results
 * and positions. Some forms are shown directly and clicked by the test. Others go through
 * run_modal or MyMsg, where a Script supplies the answer or works the dialog found by its object
 * name, so the script has to be prepared before the call that opens the window. The warning dialog
 * takes its kind from a global and records the user's choice in two others, and the fixture resets
 * all three around each test.
 */
#include "windowed_common/message_windows.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <ostream>

#include "windowed_common/help_windows.h"
#include "windowed_common/my_debug.h"
#include "windowed_common/testing/windowed_testing.h"

namespace tamvok::windowed {
namespace {

using testing::Script;

// The two lists run in parallel: lefts[i] is the x position of the button visible[i].
struct SetCase {
    uint8_t set;
    std::vector<std::string> visible;  // object names, left to right
    std::vector<int> lefts;
};
// GoogleTest finds this function through the type's namespace and uses it to describe the
// parameter. The cast keeps the set from being printed as a character.
void PrintTo(const SetCase& c, std::ostream* os) { *os << "set_" << int(c.set); }

class MyMsgSets : public ::testing::TestWithParam<SetCase> {};

TEST_P(MyMsgSets, ShowTheirButtons) {
    const SetCase& c = GetParam();
    TdialogMyMsg form;
    form.MsgText = "Line one\r\nLine two";
    form.MsgButtons = c.set;
    form.show();
    // The label takes plain line feeds, so the carriage returns of the message must be gone.
    EXPECT_EQ(form.LabelMessage->text().toStdString(), "Line one\nLine two");
    std::vector<std::string> visible;
    std::vector<int> lefts;
    // The order of this list decides the order in which names and positions are collected, so the
    // expected rows must follow it. Browse, Skip and Help can share one position because no tested
    // set shows two of them.
    for (QPushButton* b : {form.buttonYes, form.buttonOK, form.buttonNo, form.buttonCancel,
                           form.buttonBrowse, form.buttonSkip, form.buttonHelp}) {
        if (!b->isVisible()) continue;
        visible.push_back(b->objectName().toStdString());
        lefts.push_back(b->x());
    }
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(lefts, c.lefts);
    form.reject();
}

// The positions belong to the set and not to the button: OK stands at 136 when alone and at 8 when
// Cancel takes 136.
INSTANTIATE_TEST_SUITE_P(
    Sets, MyMsgSets,
    ::testing::Values(
        SetCase{0, {"buttonOK"}, {136}},
        SetCase{1, {"buttonOK", "buttonCancel", "buttonHelp"}, {8, 136, 264}},
        SetCase{2, {"buttonYes", "buttonNo", "buttonCancel", "buttonHelp"}, {8, 96, 184, 264}},
        SetCase{3, {"buttonOK", "buttonCancel", "buttonBrowse"}, {8, 136, 264}},
        SetCase{4, {"buttonOK", "buttonCancel", "buttonSkip"}, {8, 136, 264}},
        // An unknown set shows what set 0 shows, whatever was shown before.
        SetCase{9, {"buttonOK"}, {136}}));

TEST(MyMsg, ResultsAreTheSuitesOwnCodes) {
    // Each row names a button by member pointer together with a set that shows it, so one loop can
    // click them all, each on a fresh form.
    const struct {
        QPushButton* TdialogMyMsg::*button;
        uint8_t set;
        int result;
    } cases[] = {{&TdialogMyMsg::buttonBrowse, 3, 6682}, {&TdialogMyMsg::buttonSkip, 4, 8375},
                 {&TdialogMyMsg::buttonYes, 2, 6},       {&TdialogMyMsg::buttonNo, 2, 7},
                 {&TdialogMyMsg::buttonCancel, 1, 2},    {&TdialogMyMsg::buttonOK, 0, 1}};
    for (const auto& c : cases) {
        TdialogMyMsg form;
        form.MsgButtons = c.set;
        form.show();
        (form.*c.button)->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
    }
    // The suite's own two answers must stay clear of 0 to 7, or a caller could not tell them from
    // the ordinary results such as 1 for OK and 2 for Cancel.
    for (int standard : {0, 1, 2, 3, 4, 5, 6, 7}) {
        EXPECT_NE(standard, int(Answer::kBrowse));
        EXPECT_NE(standard, int(Answer::kSkipMessages));
    }
}

TEST(MyMsg, GoesThroughThePrompter) {
    Script script;
    script.answer("Record 12 has no depth.", Answer::kSkipMessages);
    EXPECT_EQ(MyMsg("Record 12 has no depth.", 4, "Sondrel"), Answer::kSkipMessages);
    const Prompt& p = script.asked().at(0);
    EXPECT_EQ(p.title, "Sondrel");
    EXPECT_EQ(p.my_msg_set, 4);
    EXPECT_EQ(p.buttons,
              (std::vector<Answer>{Answer::kOk, Answer::kCancel, Answer::kSkipMessages}));
    // With nobody there to answer, a question that offers Cancel is cancelled.
    EXPECT_EQ(p.unattended_answer(), Answer::kCancel);
    // Unknown sets are set 0: only OK.
    script.answer("Done.", Answer::kOk);
    EXPECT_EQ(MyMsg("Done.", 77), Answer::kOk);
    EXPECT_EQ(script.asked().at(1).buttons, std::vector<Answer>{Answer::kOk});
    EXPECT_EQ(script.asked().at(1).title, "Tamvok");
}

// The flags and the kind are globals that outlive a dialog. They are reset after each test as well
// as before, so that a dismissed warning does not leak into tests outside this fixture.
class Warning : public ::testing::Test {
protected:
    void SetUp() override {
        WarningNavDismissed = false;
        WarningDatumDismissed = false;
        WarningKind = kWarningNavigation;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(Warning, AcceptingWithTheBoxClearedStopsTheNavigationWarningForTheRun) {
    TdialogWarning dialog;
    Script script;
    script.on_dialog("dialogWarning", [](QDialog& d) {
        auto& w = static_cast<TdialogWarning&>(d);
        EXPECT_TRUE(w.buttonHelp->isHidden());
        EXPECT_EQ(w.buttonAccept->text().toStdString(), "&Accept");
        EXPECT_TRUE(w.memoWarning->toPlainText().startsWith(
            "THIS DATA IS NOT TO BE USED FOR NAVIGATION\n\nAlthough ZUV data"));
        // Clearing the box alone changes nothing yet; the choice is taken over when Accept is
        // clicked.
        w.CheckBoxContinueWarning->setChecked(false);
        w.buttonAccept->click();
    });
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_TRUE(WarningNavDismissed);
    EXPECT_FALSE(WarningDatumDismissed);

    // With the box checked the warning comes again next time (and the flag is cleared).
    script.on_dialog("dialogWarning", [](QDialog& d) {
        auto& w = static_cast<TdialogWarning&>(d);
        w.CheckBoxContinueWarning->setChecked(true);
        w.buttonAccept->click();
    });
    // The dialog opens again although the flag is already set, so the dialog does not check it.
    // Accepting writes the flag anew from the box, in both directions.
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_FALSE(WarningNavDismissed);
}

TEST_F(Warning, TheBoxStartsCheckedSoOneKindsChoiceIsNotCarriedIntoTheOther) {
    TdialogWarning dialog;
    Script script;
    script.on_dialog("dialogWarning", [](QDialog& d) {
        auto& w = static_cast<TdialogWarning&>(d);
        w.CheckBoxContinueWarning->setChecked(false);
        w.buttonAccept->click();
    });
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    ASSERT_TRUE(WarningNavDismissed);

    // The datum note next, accepted as shown: it keeps coming.
    WarningKind = kWarningDatum;
    script.on_dialog("dialogWarning", [](QDialog& d) {
        auto& w = static_cast<TdialogWarning&>(d);
        // Had the cleared box survived from the navigation warning, accepting the datum note as
        // shown would dismiss it too.
        EXPECT_TRUE(w.CheckBoxContinueWarning->isChecked());
        w.buttonAccept->click();
    });
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_FALSE(WarningDatumDismissed);
    EXPECT_TRUE(WarningNavDismissed);
}

TEST_F(Warning, AbortIsCancelAndUnattendedAborts) {
    TdialogWarning dialog;
    {
        // The block ends the script's life before the unattended prompter takes its place.
        Script script;
        script.on_dialog("dialogWarning",
                         [](QDialog& d) { static_cast<TdialogWarning&>(d).buttonAbort->click(); });
        EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    }
    UnattendedPrompter unattended;
    ScopedPrompter scope(unattended);
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    EXPECT_FALSE(WarningNavDismissed);
}

TEST_F(Warning, F1OpensTheDatumTopicOnlyWhereHelpIsOffered) {
    TdialogWarning dialog;
    // The help tip is one shared window, so one left open by an earlier test would spoil the first
    // visibility check.
    close_help_tip();
    WarningKind = kWarningNavigation;
    dialog.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The event is delivered directly and stays owned by the test, so the same object can be sent
    // again below.
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_FALSE(FormTamvokHelpTip().isVisible());
    dialog.reject();

    WarningKind = kWarningDatum;
    // Showing the dialog again picks up the changed kind: the accept button now says OK and the
    // help button appears, and with it F1 works.
    dialog.show();
    EXPECT_EQ(dialog.buttonAccept->text().toStdString(), "OK");
    EXPECT_FALSE(dialog.buttonHelp->isHidden());
    EXPECT_TRUE(dialog.memoWarning->toPlainText().startsWith("Note: The Zuv Survey data"));
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_TRUE(FormTamvokHelpTip().isVisible());
    EXPECT_TRUE(FormTamvokHelpTip().current_page().ends_with("h_dlhdtm.htm"));
    // Closing the dialog closes the tip.
    dialog.buttonAbort->click();
    EXPECT_FALSE(FormTamvokHelpTip().isVisible());
}

TEST(AboutBox, NamesTheProgramAndVersion) {
    TaboutboxTamvok about;
    EXPECT_EQ(about.windowTitle().toStdString(), "About TAMVOK");
    EXPECT_EQ(about.labelVersion->text().toStdString(), "User Acess Software");
    about.set_program("Sondrel", "5.0.12");
    EXPECT_EQ(about.windowTitle().toStdString(), "About Sondrel");
    EXPECT_EQ(about.labelProgramName->text().toStdString(), "Sondrel");
    EXPECT_EQ(about.labelVersion->text().toStdString(), "Version 5.0.12");
    // Five contact lines, the fourth followed by an empty one.
    const std::string contact = about_contact_text();
    // Each of the five lines ends in a line feed and the empty line adds one more, which makes
    // six.
    EXPECT_EQ(std::count(contact.begin(), contact.end(), '\n'), 6);
    EXPECT_NE(contact.find("\r\n\r\n"), std::string::npos);
    Script script;
    script.on_dialog("aboutboxTamvok", [](QDialog& d) {
        static_cast<TaboutboxTamvok&>(d).buttonOK->click();
    });
    EXPECT_EQ(run_modal(about), QDialog::Accepted);
}

// The window sits at the right edge, 160 by 550, with 50 pixels kept free below it. On 1920 x 1080
// that is 1920 - 160 = 1760 and 1080 - 550 - 50 = 480. A lower screen shortens it, 500 - 50 = 450,
// and a narrower one limits its width to the screen's 120.
TEST(DebugWindow, StaysOnTheScreen) {
    struct {
        QRect screen;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(1760, 480, 160, 550)},
        {QRect(0, 0, 800, 500), QRect(640, 0, 160, 450)},   // too low for 550 + 50
        {QRect(100, 50, 120, 300), QRect(100, 50, 120, 250)},  // narrower than the window
    };
    for (const auto& c : cases) {
        const QRect placed = debug_window_place(c.screen);
        EXPECT_EQ(placed, c.expected);
        // The third screen does not start at 0, 0, so this also catches a placement that forgets
        // the screen's own origin.
        EXPECT_TRUE(c.screen.contains(placed));
    }
    TformMyDebug form;
    EXPECT_EQ(form.windowTitle().toStdString(), "Debug ");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // The form is never shown explicitly here; adding a line is what brings it up, as the
    // visibility check below confirms.
    form.add_line("first");
    form.add_line("second");
    EXPECT_EQ(form.memoDebug->toPlainText().toStdString(), "first\nsecond");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.memoDebug->isReadOnly());
    form.close();
}

}  // namespace
}  // namespace tamvok::windowed
