/*
 * Lets the user pick a coastline set and resolution, starting from a suggestion for the current
 * view. Showing the dialog or pressing Default has choice_ work out the suggestion, and ShowChoice
 * copies it into the radio buttons. Clicks then change only the buttons until OK writes them back
 * to choice_. Button ids tie the two sides together: 0 to 3 for the sets and 0 to 6 for the
 * resolutions, and the same numbers index the choice's arrays. choice_ is a reference, so its
 * object must outlive the dialog.
 */
#include "windowed_common/choose_coast_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "windowed_common/help_windows.h"

namespace tamvok::windowed {

namespace {

// The order matters: an item's position here is also its button id and its index into
// kCoastResolutions when OK is pressed.
constexpr const char* kResolutionCaptions[7] = {"Full",       "High", "Medium-High", "Medium",
                                                "Medium-Low", "Low",  "Crude"};

}  // namespace

TdialogChooseCoast::TdialogChooseCoast(QWidget* parent, CoastChoice& choice)
    : QDialog(parent), choice_(choice) {
    setObjectName(QStringLiteral("dialogChooseCoast"));
    setWindowTitle(QStringLiteral("TAMVOK Coastlines"));

    groupCoast = new QGroupBox(QStringLiteral("Choose Coastline"), this);
    radioNONE = new QRadioButton(QStringLiteral("None"), groupCoast);
    radioNONE->setObjectName(QStringLiteral("radioNONE"));
    radioPLIMEX = new QRadioButton(QStringLiteral("Plimexs World Coastline"), groupCoast);
    radioPLIMEX->setObjectName(QStringLiteral("radioPLIMEX"));
    radioKFS = new QRadioButton(QStringLiteral("Kelp Fringe Shoreline"), groupCoast);
    radioKFS->setObjectName(QStringLiteral("radioKFS"));
    radioZUV = new QRadioButton(QStringLiteral("ZUV U.S. Shoreline "), groupCoast);
    radioZUV->setObjectName(QStringLiteral("radioZUV"));
    sets_ = new QButtonGroup(this);
    auto* coast_layout = new QVBoxLayout(groupCoast);
    int id = 0;
    // The order of this list fixes the ids 0 to 3, which must match CoastSet and the positions in
    // SetEnabled. The button group makes the choice exclusive; the layout only places the buttons.
    for (QRadioButton* b : {radioNONE, radioPLIMEX, radioKFS, radioZUV}) {
        sets_->addButton(b, id++);
        coast_layout->addWidget(b);
    }

    radiogroupResolution = new QGroupBox(QStringLiteral("Choose Resolution"), this);
    radiogroupResolution->setObjectName(QStringLiteral("radiogroupResolution"));
    resolutions_ = new QButtonGroup(this);
    auto* resolution_layout = new QVBoxLayout(radiogroupResolution);
    for (int i = 0; i < 7; ++i) {
        resolutionItems[i] =
            new QRadioButton(QString::fromLatin1(kResolutionCaptions[i]), radiogroupResolution);
        resolutions_->addButton(resolutionItems[i], i);
        resolution_layout->addWidget(resolutionItems[i]);
    }

    labelNote = new QLabel(
        QStringLiteral(
            "Selected Coastline and Resolution are suggested based on lat/lon limits and "
            "screen size.  Change to meet your requirements."),
        this);
    labelNote->setWordWrap(true);
    labelNote->setStyleSheet(QStringLiteral("color: red"));
    // The note starts hidden, and nothing in this class shows it.
    labelNote->setVisible(false);

    buttonOK = new QPushButton(QStringLiteral("OK"), this);
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonDefault = new QPushButton(QStringLiteral("&Default"), this);
    buttonHelp = new QPushButton(QStringLiteral("Help"), this);
    connect(buttonOK, &QPushButton::clicked, this, [this] { buttonOKClick(); });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { buttonCancelClick(); });
    connect(buttonDefault, &QPushButton::clicked, this, [this] { buttonDefaultClick(); });
    connect(buttonHelp, &QPushButton::clicked, this, [this] { buttonHelpClick(); });

    auto* choices = new QHBoxLayout;
    choices->addWidget(groupCoast);
    choices->addWidget(radiogroupResolution);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {buttonOK, buttonCancel, buttonDefault, buttonHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(labelNote);
    layout->addLayout(buttons);
}

QRadioButton* TdialogChooseCoast::SetButton(int set) const {
    QAbstractButton* b = sets_->button(set);
    // The cast holds because only radio buttons are added to sets_. An id outside 0 to 3 would
    // give null, so callers keep within that range.
    return static_cast<QRadioButton*>(b);
}

int TdialogChooseCoast::ResolutionItem() const {
    return resolutions_->checkedId();
}

void TdialogChooseCoast::SetResolutionItem(int item) {
    if (item >= 0 && item < 7) {
        resolutionItems[item]->setChecked(true);
    } else if (QAbstractButton* checked = resolutions_->checkedButton()) {
        // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
        // for that one step and then restored. This path serves an item outside 0 to 6, such as
        // -1; with nothing checked there is nothing to do.
        resolutions_->setExclusive(false);
        checked->setChecked(false);
        resolutions_->setExclusive(true);
    }
}

int TdialogChooseCoast::CheckedSet() const {
    // checkedId is -1 when no set is checked, which is reported here as 0, the None button.
    return std::max(sets_->checkedId(), 0);
}

void TdialogChooseCoast::ShowChoice() {
    for (int set = 0; set < 4; ++set) SetButton(set)->setEnabled(choice_.SetEnabled[set]);
    // A set number above 3 has no button of its own and is shown as the last one, which keeps
    // SetButton from returning null.
    SetButton(std::min<int>(choice_.CoastSet, 3))->setChecked(true);
    // The stored resolution is translated to an item number first; a result outside 0 to 6 leaves
    // no resolution checked.
    SetResolutionItem(CoastResolutionItem(choice_.CoastChoiceResolution));
}

void TdialogChooseCoast::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This runs on each show event, before the buttons are filled, so the dialog opens with the
    // suggestion for the present view, not with what was last clicked.
    if (!choice_.ChooseCoastForView(*locator_)) {
        show_error("ERROR! No TAMVOK Coastlines Files Found");
        // Without coastline files the path is emptied and the set becomes None, so the choice does
        // not keep pointing at an earlier folder. ShowChoice is skipped, so the enabled states are
        // copied here.
        choice_.CoastChoicePath.clear();
        choice_.CoastSet = kCoastNone;
        for (int set = 0; set < 4; ++set) SetButton(set)->setEnabled(choice_.SetEnabled[set]);
        radioNONE->setChecked(true);
        return;
    }
    ShowChoice();
}

void TdialogChooseCoast::buttonDefaultClick() {
    // When no suggestion can be made, the buttons stay as they are and no message appears.
    if (choice_.ChooseCoastForView(*locator_)) ShowChoice();
}

void TdialogChooseCoast::buttonOKClick() {
    const int item = ResolutionItem();
    // Without a resolution there is no index into kCoastResolutions, so the dialog beeps and stays
    // open with choice_ untouched.
    if (item < 0) {
        QApplication::beep();
        return;
    }
    const int set = CheckedSet();
    // The set and resolution are stored together with the tolerance derived from both, so anything
    // that changes one of them must work out the tolerance again.
    choice_.SelectSet(set);
    choice_.CoastChoiceResolution = static_cast<int16_t>(kCoastResolutions[item]);
    choice_.CoastTolerance = CoastToleranceFor(set, kCoastResolutions[item]);
    close_help_tip();
    accept();
}

void TdialogChooseCoast::buttonCancelClick() {
    // Nothing is copied from the buttons, so clicks made since the last suggestion are dropped.
    close_help_tip();
    reject();
}

void TdialogChooseCoast::buttonHelpClick() {
    open_help_tip("h_cstopt");
}

void TdialogChooseCoast::keyPressEvent(QKeyEvent* event) {
    // F1 is used up here; other keys go to QDialog, which gives Enter and Escape their usual
    // meaning.
    if (event->key() == Qt::Key_F1) {
        buttonHelpClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TdialogChooseCoast::closeEvent(QCloseEvent* event) {
    // Closing the window from its frame does not go through buttonCancelClick, so the help tip has
    // to be closed here too.
    close_help_tip();
    QDialog::closeEvent(event);
}

}  // namespace tamvok::windowed
