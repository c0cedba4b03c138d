// The option chooser (TdialogMyRadioGroup, "Tamvok"): one of a few options the caller lists,
// under a note; the dialog sizes itself to its options.
#pragma once

#include <cstdint>
#include <string>

#include "windowed_common/tamvok_dialog.h"

class QLabel;
class QPushButton;

namespace tamvok::windowed {

class RadioGroup;

// The layout of the dialog around n options: the group starts 12 pixels below the note and
// is n x 24 + 12 high, the buttons 12 pixels below the group, and the client height is the
// note's, the group's and the OK button's heights + 60.
struct RadioGroupLayout {
    int group_top;
    int group_height;
    int buttons_top;
    int client_height;
};
RadioGroupLayout radio_group_layout(int note_top, int note_height, int options, int button_height);

class TdialogMyRadioGroup : public TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogMyRadioGroup(QWidget* parent = nullptr);

    int32_t RadioChoiceIndex = -1;  // out: the chosen option, -1 when none
    std::string RadioChoiceText;    // out

    QLabel* labelNote = nullptr;
    RadioGroup* radiogroupOptions = nullptr;  // the caller fills its items (and may choose one)
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;  // its topic: the "helpKeyword" property, else the form's

    void FormShow();
    void buttonOKClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tamvok::windowed
