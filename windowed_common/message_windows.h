// The shared small windows: the message dialog whose buttons the caller chooses
// (TdialogMyMsg), the data-use warning that must be accepted before hydrographic data are
// used (TdialogWarning) and the about box (TaboutboxTamvok). The debug window is my_debug.h.
//
// Callers show the message dialog through MyMsg (the prompter answers it: the form in
// production, a script in tests) and the warning and about box through run_modal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "windowed_common/prompter.h"
#include "windowed_common/tamvok_dialog.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamvok::windowed {

// --- Message dialog -----------------------------------------------------------------------

// Button sets: 0 OK; 1 OK, Cancel, Help; 2 Yes, No, Cancel, Help; 3 OK, Cancel, Browse;
// 4 OK, Cancel, Skip Messages. Any other set is set 0.
std::vector<Answer> my_msg_buttons(uint8_t set);

class TdialogMyMsg : public TamvokDialog {
    Q_OBJECT
public:
    explicit TdialogMyMsg(QWidget* parent = nullptr);

    std::string MsgText;
    uint8_t MsgButtons = 0;

    QLabel* LabelMessage = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonYes = nullptr;
    QPushButton* buttonNo = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonBrowse = nullptr;
    QPushButton* buttonSkip = nullptr;
    QPushButton* buttonHelp = nullptr;

    // Puts MsgText into the label and arranges the buttons by the set.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the message dialog with text and a button set and returns the button chosen (its
// result: OK 1, Cancel 2, Yes 6, No 7, Browse 6682, Skip Messages 8375). caption replaces
// "Tamvok"; help_keyword is the Help button's topic.
Answer MyMsg(std::string_view text, uint8_t buttons, std::string_view caption = {},
             std::string_view help_keyword = {});

// --- Data-use warning ---------------------------------------------------------------------

enum WarningKindCode : uint8_t { kWarningNavigation = 0, kWarningDatum = 1 };

// The warning's unit state for the run: the kind to show and whether the user asked not to
// see each kind again.
extern uint8_t WarningKind;
extern bool WarningNavDismissed;
extern bool WarningDatumDismissed;

class TdialogWarning : public TamvokDialog {
    Q_OBJECT
public:
    explicit TdialogWarning(QWidget* parent = nullptr);

    QPlainTextEdit* memoWarning = nullptr;
    QPushButton* buttonAccept = nullptr;
    QPushButton* buttonAbort = nullptr;
    QPushButton* buttonHelp = nullptr;
    QCheckBox* CheckBoxContinueWarning = nullptr;

    // Fills the text and buttons by WarningKind and clears that kind's dismissed flag.
    void FormShow();
    void buttonAcceptClick();
    void buttonAbortClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The warning texts.
std::string warning_text(uint8_t kind);

// --- About box ----------------------------------------------------------------------------

// The contact lines shown in every about box.
std::string about_contact_text();

class TaboutboxTamvok : public TamvokDialog {
    Q_OBJECT
public:
    explicit TaboutboxTamvok(QWidget* parent = nullptr);

    // Caption "About " + title, the program name and "Version " + version.
    void set_program(std::string_view title, std::string_view version);

    QLabel* labelProgramName = nullptr;
    QLabel* labelVersion = nullptr;
    QLabel* labelComments = nullptr;
    QPushButton* buttonOK = nullptr;
};

}  // namespace tamvok::windowed
