/*
 * Turns a table of formats into radio buttons, and at OK turns the checked button back into its
 * row's code and name. The shared index ties both directions together: radios[i] stands for
 * kDataFormatChoices[i]. The check box for the Y X Z order needs DataFormatOfferYXZ, which the
 * caller sets before showing the dialog. Results are written only by an OK with a format checked,
 * so a cancel leaves them as they were.
 */
#include "windowed_common/choose_data_format.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "windowed_common/prompter.h"

namespace tamvok::windowed {

TdialogDataFormat::TdialogDataFormat(QWidget* parent)
    : TamvokDialog("dialogDataFormat", "Format of Data File", parent) {
    HelpKeyword = "h_fileqv";
    auto* layout = new QVBoxLayout(this);
    labelNote = new QLabel(this);
    labelNote->setObjectName("labelNote");
    layout->addWidget(labelNote);
    groupFormat = new QGroupBox("TAMVOK Format", this);
    auto* group_layout = new QVBoxLayout(groupFormat);
    for (size_t i = 0; i < kDataFormatChoices.size(); ++i) {
        auto* radio = new QRadioButton(kDataFormatChoices[i].caption, groupFormat);
        radio->setObjectName(kDataFormatChoices[i].button);
        group_layout->addWidget(radio);
        radios[i] = radio;
        connect(radio, &QRadioButton::clicked, this, [this, radio] { radioFormatClick(radio); });
    }
    // These names depend on the table's order: moving a row of kDataFormatChoices without changing
    // the index here would make radioXYZ, for one, point at another format.
    radioA93 = radios[0];
    radioB93 = radios[1];
    radioA77 = radios[2];
    radioXYZ = radios[3];
    radioM93 = radios[4];
    radioGRD98 = radios[5];
    radioASCGRID = radios[6];
    radioBINGRID = radios[7];
    layout->addWidget(groupFormat);
    CheckBoxYXZorder =
        new QCheckBox("Field Order is Y X Z  (e.g. Latitude, Longitude, Value)", this);
    CheckBoxYXZorder->setObjectName("CheckBoxYXZorder");
    CheckBoxYXZorder->hide();
    layout->addWidget(CheckBoxYXZorder);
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
    connect(buttonOK, &QPushButton::clicked, this, &TdialogDataFormat::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect_help(buttonHelp);
}

void TdialogDataFormat::showEvent(QShowEvent* event) {
    FormShow();
    TamvokDialog::showEvent(event);
}

void TdialogDataFormat::FormShow() {
    // After code 9 was accepted, a reopened dialog can still have the XYZ button checked, and no
    // click will come to reveal the box, so the stored code decides.
    CheckBoxYXZorder->setVisible(DataFormatOfferYXZ && DataFormatCode == kDataFormatXyz);
    CheckBoxYXZorder->setChecked(false);
}

void TdialogDataFormat::radioFormatClick(QRadioButton* sender) {
    if (DataFormatOfferYXZ && sender == radioXYZ) {
        CheckBoxYXZorder->show();
    } else {
        CheckBoxYXZorder->hide();
        // The tick goes with the box, since buttonOKClick reads it whatever format is checked.
        CheckBoxYXZorder->setChecked(false);
    }
}

void TdialogDataFormat::buttonOKClick() {
    for (size_t i = 0; i < radios.size(); ++i) {
        if (!radios[i]->isChecked()) continue;
        // With radioGRD98 checked, i is 5 and the row gives code 14 and "TAMVOK GRD98 Grid".
        DataFormatCode = kDataFormatChoices[i].code;
        DataFormatName = kDataFormatChoices[i].name;
        DataFormatYXZ = CheckBoxYXZorder->isChecked();
        accept();
        return;
    }
    show_warning("Stop! Choose Data Format!");
}

}  // namespace tamvok::windowed
