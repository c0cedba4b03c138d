/*
 * Offers parameters in two forms, exclusive radio buttons for one choice and check boxes for
 * several, and returns the choice as codes and names. The caller sets DataTypeMode and
 * DataTypeAvailable before showing the dialog; FormShow then picks the visible group and disables
 * what the mask lacks. Both button arrays follow kDataTypeChoices by index, which is how
 * buttonOKClick gets from a checked button to its row.
 */
#include "windowed_common/choose_data_type.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "windowed_common/prompter.h"

namespace tamvok::windowed {

// Position 0, a negative one or one past the end gives false before the mask is indexed. With
// "001", position 3 reads index 2 and is offered, while position 4 is not.
bool mask_offers(std::string_view mask, int position) {
    return position >= 1 && static_cast<size_t>(position) <= mask.size() &&
           mask[static_cast<size_t>(position) - 1] == '1';
}

TdialogDataType::TdialogDataType(QWidget* parent)
    : TamvokDialog("dialogDataType", "Choose Data Type", parent) {
    HelpKeyword = "h_dattyp";
    auto* layout = new QVBoxLayout(this);
    labelNote = new QLabel(this);
    labelNote->setObjectName("labelNote");
    labelNote->setStyleSheet("color: red; font-weight: bold;");
    layout->addWidget(labelNote);
    groupRadio = new QGroupBox("Data Types", this);
    groupRadio->setObjectName("groupRadio");
    auto* radio_layout = new QVBoxLayout(groupRadio);
    auto* exclusive = new QButtonGroup(this);
    groupCheck = new QGroupBox("Data Types", this);
    groupCheck->setObjectName("groupCheck");
    auto* check_layout = new QVBoxLayout(groupCheck);
    for (size_t i = 0; i < kDataTypeChoices.size(); ++i) {
        const DataTypeChoice& c = kDataTypeChoices[i];
        // Rows without a radio button have null radio texts, so they must stay behind the first
        // kDataTypeRadioCount rows of the table.
        if (i < kDataTypeRadioCount) {
            radios[i] = new QRadioButton(c.radio_caption, groupRadio);
            radios[i]->setObjectName(c.radio);
            radio_layout->addWidget(radios[i]);
            exclusive->addButton(radios[i]);
        }
        checks[i] = new QCheckBox(c.check_caption, groupCheck);
        checks[i]->setObjectName(c.check);
        check_layout->addWidget(checks[i]);
    }
    layout->addWidget(groupRadio);
    layout->addWidget(groupCheck);
    auto* buttons = new QHBoxLayout;
    buttonOK = new QPushButton("OK", this);
    buttonOK->setObjectName("buttonOK");
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton("Cancel", this);
    buttonCancel->setObjectName("buttonCancel");
    buttonHelp = new QPushButton("Help", this);
    buttonHelp->setObjectName("buttonHelp");
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonHelp);
    layout->addLayout(buttons);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogDataType::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect_help(buttonHelp);
}

void TdialogDataType::showEvent(QShowEvent* event) {
    FormShow();
    TamvokDialog::showEvent(event);
}

void TdialogDataType::FormShow() {
    const bool several = DataTypeMode == 2;
    groupRadio->setVisible(!several);
    groupCheck->setVisible(several);
    for (size_t i = 0; i < kDataTypeChoices.size(); ++i) {
        const bool offered = mask_offers(DataTypeAvailable, kDataTypeChoices[i].position);
        // In radio mode indexes 6 and 7 have no button and are skipped; reading radios there would
        // run past its end.
        QAbstractButton* button = several ? static_cast<QAbstractButton*>(checks[i])
                                          : (i < kDataTypeRadioCount ? radios[i] : nullptr);
        if (button == nullptr) continue;
        // An offered button keeps its state from the last showing; one not offered is unchecked
        // below, so that OK cannot return a disabled choice.
        button->setEnabled(offered);
        if (!offered) {
            // An exclusive group keeps one button checked: leave it to uncheck this one.
            if (auto* group = button->group(); group != nullptr && button->isChecked()) {
                group->setExclusive(false);
                button->setChecked(false);
                group->setExclusive(true);
            } else {
                button->setChecked(false);
            }
        }
    }
}

void TdialogDataType::buttonOKClick() {
    if (DataTypeMode != 2) {
        for (size_t i = 0; i < kDataTypeRadioCount; ++i) {
            if (!radios[i]->isChecked()) continue;
            DataTypeCode = kDataTypeChoices[i].code;
            DataTypeName = radios[i]->text().toStdString();
            DataTypeCount = 1;
            accept();
            return;
        }
        show_warning("Stop! Choose a Data Type!");
        return;
    }
    // Old results are wiped before the boxes are read, so an OK refused for want of a tick leaves
    // a count of 0 and not the previous choice.
    DataTypeCount = 0;
    DataTypeChosen.assign(kDataTypeMaskLength, '0');
    DataTypeCodes.fill(0);
    DataTypeNames.fill({});
    for (size_t i = 0; i < kDataTypeChoices.size(); ++i) {
        if (!checks[i]->isChecked()) continue;
        // The mask is indexed by position, while codes and names are packed from the front.
        // Ticking Depth / Elevation and Free Air Gravity sets mask indexes 3 and 12, codes 3 and
        // 10 and a count of 2.
        DataTypeChosen[static_cast<size_t>(kDataTypeChoices[i].position) - 1] = '1';
        DataTypeCodes[static_cast<size_t>(DataTypeCount)] = kDataTypeChoices[i].code;
        DataTypeNames[static_cast<size_t>(DataTypeCount)] = checks[i]->text().toStdString();
        ++DataTypeCount;
    }
    if (DataTypeCount == 0) {
        show_warning("Stop! Choose Data Type(s)!");
        return;
    }
    accept();
}

}  // namespace tamvok::windowed
