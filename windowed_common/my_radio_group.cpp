/*
 * Lets the user pick one option from a list that the caller fills after construction. Showing the
 * dialog clears the previous choice and lays the controls out for the current number of options.
 * OK then stores the choice and closes the dialog, or warns and leaves it open when nothing is
 * selected.
 */
#include "windowed_common/my_radio_group.h"

#include <QLabel>
#include <QPushButton>

#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::windowed {

namespace {

constexpr int kMargin = 12;
constexpr int kWidth = 300;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

// A note at top 12 and 17 high, three options and 25 high buttons give group_top 41, group_height
// 84, buttons_top 137 and client_height 186. The 60 covers the margin above the note, the two gaps
// of 12 and 24 below the buttons.
RadioGroupLayout radio_group_layout(int note_top, int note_height, int options, int button_height) {
    RadioGroupLayout l;
    l.group_top = note_top + note_height + kMargin;
    l.group_height = options * 24 + 12;
    l.buttons_top = l.group_top + l.group_height + kMargin;
    l.client_height = note_height + l.group_height + button_height + 60;
    return l;
}

TdialogMyRadioGroup::TdialogMyRadioGroup(QWidget* parent)
    : TamvokDialog("dialogMyRadioGroup", "Tamvok", parent) {
    labelNote = new QLabel("Please Choose Option ", this);
    labelNote->setObjectName("labelNote");
    labelNote->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, 17);
    radiogroupOptions = new RadioGroup("", this);
    radiogroupOptions->setObjectName("radiogroupOptions");
    buttonOK = new QPushButton("OK", this);
    buttonOK->setObjectName("buttonOK");
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton("Cancel", this);
    buttonCancel->setObjectName("buttonCancel");
    buttonHelp = new QPushButton("Help", this);
    buttonHelp->setObjectName("buttonHelp");
    connect(buttonOK, &QPushButton::clicked, this, &TdialogMyRadioGroup::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect_help(buttonHelp);
}

void TdialogMyRadioGroup::showEvent(QShowEvent* event) {
    // The layout is done here because the option count is not known in the constructor.
    FormShow();
    TamvokDialog::showEvent(event);
}

void TdialogMyRadioGroup::FormShow() {
    // Cancelling leaves -1 here. RadioChoiceText is not cleared, so read it only when the index is
    // 0 or more.
    RadioChoiceIndex = -1;
    const int note_height = labelNote->height();
    const RadioGroupLayout l =
        radio_group_layout(labelNote->y(), note_height, radiogroupOptions->count(), kButtonHeight);
    radiogroupOptions->setGeometry(kMargin, l.group_top, kWidth - 2 * kMargin, l.group_height);
    int x = kMargin;
    for (QPushButton* b : {buttonOK, buttonCancel, buttonHelp}) {
        b->setGeometry(x, l.buttons_top, kButtonWidth, kButtonHeight);
        x += kButtonWidth + 8;
    }
    setFixedSize(kWidth, l.client_height);
}

void TdialogMyRadioGroup::buttonOKClick() {
    const int index = radiogroupOptions->itemIndex();
    if (index < 0) {
        show_warning("Stop! Choose an Option!");
        return;
    }
    RadioChoiceIndex = index;
    RadioChoiceText = radiogroupOptions->itemText(index);
    accept();
}

}  // namespace tamvok::windowed
