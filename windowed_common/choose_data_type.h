// The data type chooser (TdialogDataType, "Choose Data Type"): which geophysical parameter
// of a file to use (mode 1, radio buttons) or which parameters (mode 2, check boxes), among
// those a 20-character mask of '0'/'1' says the file holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "windowed_common/tamvok_dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tamvok::windowed {

// One parameter: its radio button (none for the seismic numbers), check box, position (from
// 1) in the masks and its code.
struct DataTypeChoice {
    const char* radio;
    const char* radio_caption;
    const char* check;
    const char* check_caption;
    int position;
    uint8_t code;
};
inline constexpr std::array<DataTypeChoice, 8> kDataTypeChoices{{
    {"radioTTime", "2-way Travel Time", "CheckBoxTTime", "2-way Travel Time ", 3, 2},
    {"radioTopo", "Depth / Elevation", "CheckBoxTopo", "Depth / Elevation", 4, 3},
    {"radioTotMag", "Total Field Magnetics", "CheckBoxTotMag", "Total Field Magnetics", 5, 5},
    {"radioResMag", "Residual Field Magnetics", "CheckBoxResMag", "Residual Field Magnetics", 7, 7},
    {"radioObsGrav", "Observed Gravity", "CheckBoxObsGrav", "Observed Gravity", 9, 9},
    {"radioFreeAir", "Free Air Gravity", "CheckBoxFreeAir", "Free Air Gravity", 13, 10},
    {nullptr, nullptr, "CheckBoxSeisLineNum", "Seismics Line Number", 19, 11},
    {nullptr, nullptr, "CheckBoxSeisShotPt", "Seismics Shot Pt Number", 20, 12},
}};
inline constexpr size_t kDataTypeRadioCount = 6;
inline constexpr int kDataTypeMaskLength = 20;

// Whether a mask offers the parameter at position (from 1): its character there is '1'. A
// mask shorter than the position offers nothing there.
bool mask_offers(std::string_view mask, int position);

class TdialogDataType : public TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogDataType(QWidget* parent = nullptr);

    uint8_t DataTypeMode = 1;  // in: 1 one type, 2 several
    std::string DataTypeAvailable = std::string(kDataTypeMaskLength, '1');  // in
    uint8_t DataTypeCode = 0;                                               // out (mode 1)
    std::string DataTypeName;                                               // out (mode 1)
    int32_t DataTypeCount = 0;                                              // out
    std::array<uint8_t, 8> DataTypeCodes{};      // out (mode 2), DataTypeCount of them
    std::array<std::string, 8> DataTypeNames{};  // out (mode 2)
    std::string DataTypeChosen = std::string(kDataTypeMaskLength, '0');  // out (mode 2)

    QLabel* labelNote = nullptr;
    QGroupBox* groupRadio = nullptr;
    QGroupBox* groupCheck = nullptr;
    std::array<QRadioButton*, kDataTypeRadioCount> radios{};  // in table order
    std::array<QCheckBox*, kDataTypeChoices.size()> checks{};
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

    void FormShow();
    void buttonOKClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tamvok::windowed
