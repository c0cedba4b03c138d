// The lat/lon box (TdialogLatLonBox, "Enter Latitude and Longitde limits"): an area as top
// and bottom latitude and left and right longitude in degrees, returned in degrees and as a
// TMapLimits record. LatLonMode: 1 whole degrees, 2 decimal degrees, 3 decimal degrees loaded
// from the limits records (the base map window's zoom dialog).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "windowed_common/map_limits.h"
#include "windowed_common/tamvok_dialog.h"

class QLineEdit;
class QPushButton;

namespace tamvok::windowed {

// An area in degrees; wrap: it crosses 180 degrees (right given in 0..360).
struct LatLonArea {
    double top = 90;
    double bottom = -90;
    double left = -180;
    double right = 180;
    bool wrap = false;
    bool operator==(const LatLonArea&) const = default;
};

// The text an edit shows for a value: mode 1 rounded to whole degrees, other modes fixed with
// three decimals after rounding to 5 (latitudes) or 6 (longitudes) significant digits.
std::string lat_lon_text(double value, uint8_t mode, bool latitude);
// A number as an edit holds it (blanks around it allowed); nothing when it is none.
std::optional<double> read_degrees(std::string_view text);
// The area of a limits record in degrees (mode 3), with its 0..360 flag.
LatLonArea area_of_limits(const TMapLimits& limits);
// The limits record of an area whose right edge lies east of its left one: micro-degrees
// rounded; kind 2 for the world from -180 to 180, kind 3 for the world from 0 to 360, else 4.
TMapLimits limits_of_area(const LatLonArea& area);

class TdialogLatLonBox : public TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogLatLonBox(QWidget* parent = nullptr);

    uint8_t LatLonMode = 2;                                                           // in
    double LatLonTop = 90, LatLonBottom = -90, LatLonLeft = -180, LatLonRight = 180;  // in, out
    bool LatLonWrap = false;                                                          // in, out
    LatLonArea LatLonDefault;                                 // the "Default" button's area
    LatLonArea LatLonDefault2;                                // the second default button's area
    TMapLimits LatLonLimits = TMapLimits::world180();         // in (mode 3) and out
    TMapLimits LatLonDefaultLimits = TMapLimits::world180();  // mode 3 source of the defaults
    TMapLimits LatLonDefault2Limits = TMapLimits::world180();

    QLineEdit *editTopLat, *editBottomLat, *editLeftLon, *editRightLon;
    QPushButton *buttonOK, *buttonCancel, *buttonDefault, *buttonHelp, *buttonDefault2;

    void FormShow();
    void buttonDefaultClick();
    void buttonDefault2Click();
    void buttonOKClick();
    // The OnExit of the four edits, with the control the focus goes to: checks the edit's
    // number and range unless that control has a negative tag (Cancel, the default buttons).
    // False when the entry was refused (the focus is put back into the edit).
    bool editItemExit(QLineEdit* edit, QWidget* next);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show_area(const LatLonArea& area);
    bool checking_ = false;
};

}  // namespace tamvok::windowed
