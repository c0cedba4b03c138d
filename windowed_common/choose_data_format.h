// The data format chooser (TdialogDataFormat, "Format of Data File"): asks the format of a
// data file whose extension does not tell it and gives its data format code.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "windowed_common/tamvok_dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tamvok::windowed {

// One choice: its radio button, caption, data format code and name.
struct DataFormatChoice {
    const char* button;
    const char* caption;
    uint8_t code;
    const char* name;
};
inline constexpr uint8_t kDataFormatXyz = 9;
inline constexpr std::array<DataFormatChoice, 8> kDataFormatChoices{{
    {"radioA93", "ASCII HYD93 Format", 2, "TAMVOK ASCII HYD93"},
    {"radioB93", "Binary HYD93 Format", 3, "TAMVOK Binary HYD93"},
    {"radioA77", "MGD77 ASCII Format", 4, "TAMVOK ASCII MGD77"},
    {"radioXYZ", "ASCII or Binary XYZ Format", kDataFormatXyz, "ASCII or Binary XYZ"},
    {"radioM93", "TAMVOK M93 Format", 7, "TAMVOK Binary M93"},
    {"radioGRD98", "TAMVOK GRD98 Grid Format", 14, "TAMVOK GRD98 Grid"},
    {"radioASCGRID", "ASCII Raster Grid Format", 19, "ASCII Grid"},
    {"radioBINGRID", "Binary Raster Grid Format", 17, "Binary Grid"},
}};

class TdialogDataFormat : public TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogDataFormat(QWidget* parent = nullptr);

    // Inputs and outputs.
    uint8_t DataFormatCode = 0;       // out: the chosen format's code
    std::string DataFormatName;       // out: its name
    bool DataFormatYXZ = false;       // out: the XYZ fields are latitude, longitude, value
    bool DataFormatOfferYXZ = false;  // in: offer that choice

    QLabel* labelNote = nullptr;
    QGroupBox* groupFormat = nullptr;
    std::array<QRadioButton*, kDataFormatChoices.size()> radios{};  // in table order
    QRadioButton *radioA93, *radioB93, *radioA77, *radioXYZ, *radioM93, *radioGRD98, *radioASCGRID,
        *radioBINGRID;
    QCheckBox* CheckBoxYXZorder = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

    void FormShow();
    void radioFormatClick(QRadioButton* sender);
    void buttonOKClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tamvok::windowed
