// The units chooser (TdialogChooseUnits, "Choose Data Units"): the units of a file's values
// and, for depths, whether they are negative (elevations positive) or positive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowed_common/tamvok_dialog.h"

class QLabel;
class QPushButton;

namespace tamvok::windowed {

class RadioGroup;

// UnitsMode values.
inline constexpr uint8_t kUnitsModeDepth = 3;
inline constexpr uint8_t kUnitsModeNoSign = 21;
// UnitsDepthSign values.
inline constexpr uint8_t kDepthsNegative = 2;
inline constexpr uint8_t kDepthsPositive = 1;

// The unit items of a mode: "Meters", "Feet", "Fathoms", and for modes other than depth
// data also "Gammas", "Milligals", "Other".
std::vector<std::string> units_items(uint8_t mode);
// The item of a units code in a mode's list, -1 when none (depth data: Meters for any code
// other than feet and fathoms).
int units_index_for_code(uint8_t mode, uint8_t code);
// The code (2 meters, 3 feet, 4 fathoms, 5 gammas, 6 mgals, 9 other) and word ("meters",
// "feet", "fathoms", "gammas", "mgals", "units") of an item.
uint8_t units_code_of_item(int index);
std::string units_name_of_item(int index);
// Meters, feet and fathoms are depth units.
inline bool is_depth_unit_item(int index) {
    return index >= 0 && index <= 2;
}

class TdialogChooseUnits : public TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogChooseUnits(QWidget* parent = nullptr);

    uint8_t UnitsCode = 0;                // in and out
    std::string UnitsName;                // out
    uint8_t UnitsDepthSign = 0;           // in and out: 2 negative, 1 positive, 0 unknown
    uint8_t UnitsMode = kUnitsModeDepth;  // in

    QLabel* labelNote = nullptr;
    RadioGroup* radiogroupUnits = nullptr;
    RadioGroup* RadioGroupSign = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;

    void FormShow();
    void radiogroupUnitsClick();
    void buttonOKClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void show_sign();
};

}  // namespace tamvok::windowed
