/*
 * Lets the person choose the units of a file's values and, where it applies, the sign of its
 * depths. One table links each unit's position in the list to its code and word, and the free
 * functions translate between them. Every show refills the radio groups from UnitsMode and
 * UnitsCode, so both must be set before the dialog is shown. A click on a unit shows or hides the
 * sign group, and OK checks the choice, writes the results and accepts.
 */
#include "windowed_common/choose_units.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::windowed {

namespace {

struct UnitItem {
    const char* caption;
    uint8_t code;
    const char* name;
};
// The position here is the radio button index, so the order matters: units_items cuts the list
// after three for depth data, and is_depth_unit_item takes 0 to 2 as depth units. A new unit
// belongs after Fathoms.
constexpr std::array<UnitItem, 6> kUnitItems{{{"Meters", 2, "meters"},
                                              {"Feet", 3, "feet"},
                                              {"Fathoms", 4, "fathoms"},
                                              {"Gammas", 5, "gammas"},
                                              {"Milligals", 6, "mgals"},
                                              {"Other", 9, "units"}}};

}  // namespace

std::vector<std::string> units_items(uint8_t mode) {
    const size_t n = mode == kUnitsModeDepth ? 3 : kUnitItems.size();
    std::vector<std::string> items;
    for (size_t i = 0; i < n; ++i) items.emplace_back(kUnitItems[i].caption);
    return items;
}

int units_index_for_code(uint8_t mode, uint8_t code) {
    const size_t n = mode == kUnitsModeDepth ? 3 : kUnitItems.size();
    for (size_t i = 0; i < n; ++i) {
        if (kUnitItems[i].code == code) return static_cast<int>(i);
    }
    // Code 5 gives item 3 in the full list. In depth mode only three items are searched, so it
    // falls back to Meters, while other modes report no selection.
    return mode == kUnitsModeDepth ? 0 : -1;
}

// Codes have gaps, so the index cannot stand in for them: item 5 has code 9. No selection (-1)
// gives 0, which no item uses.
uint8_t units_code_of_item(int index) {
    if (index < 0 || index >= static_cast<int>(kUnitItems.size())) return 0;
    return kUnitItems[static_cast<size_t>(index)].code;
}

std::string units_name_of_item(int index) {
    if (index < 0 || index >= static_cast<int>(kUnitItems.size())) return {};
    return kUnitItems[static_cast<size_t>(index)].name;
}

TdialogChooseUnits::TdialogChooseUnits(QWidget* parent)
    : TamvokDialog("dialogChooseUnits", "Choose Data Units", parent) {
    auto* layout = new QVBoxLayout(this);
    labelNote = new QLabel("Choose Data Units of your File", this);
    labelNote->setObjectName("labelNote");
    labelNote->setStyleSheet("color: red; font-weight: bold;");
    layout->addWidget(labelNote);
    radiogroupUnits = new RadioGroup("Units", this);
    radiogroupUnits->setObjectName("radiogroupUnits");
    layout->addWidget(radiogroupUnits);
    // The sign items must stay in this order: show_sign and buttonOKClick take index 0 as negative
    // and 1 as positive.
    RadioGroupSign = new RadioGroup("", this);
    RadioGroupSign->setObjectName("RadioGroupSign");
    RadioGroupSign->setItems(
        {"Depths are Negative Values (Positive Elevations)", "Depths are Postitive Values"});
    layout->addWidget(RadioGroupSign);
    auto* buttons = new QHBoxLayout;
    buttonOK = new QPushButton("OK", this);
    buttonOK->setObjectName("buttonOK");
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton("Cancel", this);
    buttonCancel->setObjectName("buttonCancel");
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    connect(radiogroupUnits, &RadioGroup::clicked, this, &TdialogChooseUnits::radiogroupUnitsClick);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogChooseUnits::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdialogChooseUnits::showEvent(QShowEvent* event) {
    FormShow();
    TamvokDialog::showEvent(event);
}

// Any stored sign other than positive, 0 (unknown) included, is turned into negative here, so a
// visible sign group starts with a choice.
void TdialogChooseUnits::show_sign() {
    if (UnitsDepthSign == kDepthsPositive) {
        RadioGroupSign->setItemIndex(1);
    } else {
        UnitsDepthSign = kDepthsNegative;
        RadioGroupSign->setItemIndex(0);
    }
    RadioGroupSign->show();
}

void TdialogChooseUnits::FormShow() {
    radiogroupUnits->setItems(units_items(UnitsMode));
    radiogroupUnits->setItemIndex(units_index_for_code(UnitsMode, UnitsCode));
    if (UnitsMode == kUnitsModeDepth) {
        show_sign();
    } else if (UnitsMode == kUnitsModeNoSign) {
        // The hidden group still gets an item, because buttonOKClick refuses a depth unit without
        // a sign. Feet in this mode therefore passes and gives the negative sign.
        RadioGroupSign->setItemIndex(0);
        RadioGroupSign->hide();
    } else if (is_depth_unit_item(radiogroupUnits->itemIndex())) {
        show_sign();
    } else {
        RadioGroupSign->hide();
    }
}

void TdialogChooseUnits::radiogroupUnitsClick() {
    if (UnitsMode == kUnitsModeNoSign) return;
    if (is_depth_unit_item(radiogroupUnits->itemIndex())) {
        show_sign();
    } else {
        RadioGroupSign->hide();
    }
}

void TdialogChooseUnits::buttonOKClick() {
    const int unit = radiogroupUnits->itemIndex();
    if (unit < 0) {
        QApplication::beep();
        show_message("You Must Select Units!");
        // The dialog stays open, and the code is cleared so that no earlier units remain as a
        // result.
        UnitsCode = 0;
        return;
    }
    const bool depth = is_depth_unit_item(unit);
    if (depth && RadioGroupSign->itemIndex() < 0) {
        QApplication::beep();
        show_message("You Must Select Sign for Depths!");
        return;
    }
    UnitsCode = units_code_of_item(unit);
    // Units other than depths store the negative sign too: Gammas gives code 5, sign 2 and the
    // word "gammas".
    UnitsDepthSign = depth && RadioGroupSign->itemIndex() == 1 ? kDepthsPositive : kDepthsNegative;
    UnitsName = units_name_of_item(unit);
    accept();
}

}  // namespace tamvok::windowed
