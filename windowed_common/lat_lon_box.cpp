/*
 * Lets the user enter a latitude and longitude box and returns it both as degrees and as integer
 * limits. Each showing turns the stored area into text, the edits are checked as they lose focus,
 * and OK checks all four again before storing anything. The edits accept longitudes from -180 to
 * 180 only, so a right edge beyond 180 is folded down by 360 for display and unfolded by OK.
 * Widget tags tie the parts together: they tell latitude from longitude edits and mark the buttons
 * that may be reached with a bad entry.
 */
#include "windowed_common/lat_lon_box.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/prompter.h"

namespace tamvok::windowed {

namespace {

// The integer limits count millionths of a degree, so 41.5 degrees is 41500000.
constexpr double kMicro = 1000000.0;

// A null widget and one without the property both give 0, which editItemExit treats as a reason to
// check the entry.
int tag_of(const QWidget* w) {
    return w == nullptr ? 0 : w->property("tag").toInt();
}

// std::to_chars ignores the locale, so the text has a decimal point that read_degrees can parse
// again. A number too long for the buffer becomes a single asterisk.
std::string number_text(double value, int decimals) {
    char text[64];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(text, end) : std::string("*");
}

std::string not_a_number(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

// Checks a value's range; the message when it is out of range.
std::optional<std::string> out_of_range(double value, bool latitude) {
    if (std::fabs(value) > (latitude ? 90.0 : 180.0)) {
        return latitude ? "Latitude out of range" : "Longitude out of range";
    }
    return std::nullopt;
}

}  // namespace

// Mode 1 writes whole degrees; any other mode writes three decimals after limiting the significant
// digits.
std::string lat_lon_text(double value, uint8_t mode, bool latitude) {
    if (mode == 1) {
        const double whole = std::nearbyint(value);
        // Replaces a negative zero, so that -0.3 is shown as 0 and not as -0.
        return number_text(whole == 0 ? 0.0 : whole, 0);
    }
    // Rounded to the significant digits first, then written with three decimals.
    char text[64];
    // A precision of 4 or 5 after the leading digit gives five significant digits for latitude and
    // six for longitude. Latitude -12.34567 becomes -1.2346e+01 and then -12.346, which just fills
    // the seven characters of its edit.
    std::snprintf(text, sizeof text, "%.*e", latitude ? 4 : 5, value);
    double rounded = 0;
    const std::string_view t(text);
    std::from_chars(t.data(), t.data() + t.size(), rounded);
    return number_text(rounded, 3);
}

// Yields no value for blank text, trailing characters or a number outside the range of double; the
// degree range is left to out_of_range.
std::optional<double> read_degrees(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that does not fit, so 12abc is caught only by comparing
    // the end. The finite test is needed because inf and nan parse successfully.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

LatLonArea area_of_limits(const TMapLimits& limits) {
    return LatLonArea{limits.top / kMicro, limits.bottom / kMicro, limits.left / kMicro,
                      limits.right / kMicro, limits.lon360 != 0};
}

// The inverse of area_of_limits, to the nearest millionth. It rounds before the cast because a
// cast alone would drop the fraction. Even a right edge of 540 degrees, the largest OK can
// produce, fits in 32 bits.
TMapLimits limits_of_area(const LatLonArea& a) {
    TMapLimits l;
    l.top = static_cast<int32_t>(std::nearbyint(a.top * kMicro));
    l.bottom = static_cast<int32_t>(std::nearbyint(a.bottom * kMicro));
    l.left = static_cast<int32_t>(std::nearbyint(a.left * kMicro));
    l.right = static_cast<int32_t>(std::nearbyint(a.right * kMicro));
    l.lon360 = a.wrap ? 1 : 0;
    // An area is a plain view unless it spans both poles and its longitudes run exactly from -180
    // to 180 or from 0 to 360. The comparison is on the rounded integers, so tiny floating point
    // differences do not matter.
    l.kind = kLimitsView;
    if (l.top == k90_udeg && l.bottom == -k90_udeg) {
        if (l.left == -k180_udeg && l.right == k180_udeg) l.kind = kLimitsWorld180;
        if (l.left == 0 && l.right == k360_udeg) l.kind = kLimitsWorld360;
    }
    return l;
}

TdialogLatLonBox::TdialogLatLonBox(QWidget* parent)
    : TamvokDialog("dialogLatLonBox", "Enter Latitude and Longitde limits", parent) {
    HelpKeyword = "h_llbox";
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Each row also carries the address of the member that receives the new edit. Tag 1 marks a
    // latitude and 2 a longitude, and the length leaves room for a sign, the degrees and three
    // decimals.
    const struct {
        const char* caption;
        const char* name;
        int length;
        int tag;
        QLineEdit** edit;
        int row, column;
    } edits[] = {{"Top Latitude", "editTopLat", 7, 1, &editTopLat, 0, 1},
                 {"Left Longitude", "editLeftLon", 8, 2, &editLeftLon, 1, 0},
                 {"Right Longitude", "editRightLon", 8, 2, &editRightLon, 1, 2},
                 {"Bottom Latitude", "editBottomLat", 7, 1, &editBottomLat, 2, 1}};
    for (const auto& e : edits) {
        auto* group = new QGroupBox(e.caption, this);
        auto* box = new QVBoxLayout(group);
        *e.edit = new QLineEdit(group);
        (*e.edit)->setObjectName(e.name);
        (*e.edit)->setMaxLength(e.length);
        (*e.edit)->setProperty("tag", e.tag);
        (*e.edit)->installEventFilter(this);
        box->addWidget(*e.edit);
        grid->addWidget(group, e.row, e.column);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttonOK = new QPushButton("OK", this);
    buttonOK->setObjectName("buttonOK");
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton("Cancel", this);
    buttonCancel->setObjectName("buttonCancel");
    // A negative tag lets focus move here without checking the edit being left, so a bad entry
    // cannot block Cancel or the default buttons.
    buttonCancel->setProperty("tag", -1);
    buttonDefault = new QPushButton("Default", this);
    buttonDefault->setObjectName("buttonDefault");
    buttonDefault->setProperty("tag", -2);
    buttonDefault2 = new QPushButton("Default 2", this);
    buttonDefault2->setObjectName("buttonDefault2");
    buttonDefault2->setProperty("tag", -2);
    buttonDefault2->hide();
    buttonHelp = new QPushButton("&Help", this);
    buttonHelp->setObjectName("buttonHelp");
    for (QPushButton* b : {buttonOK, buttonCancel, buttonDefault, buttonDefault2, buttonHelp}) {
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogLatLonBox::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonDefault, &QPushButton::clicked, this, &TdialogLatLonBox::buttonDefaultClick);
    connect(buttonDefault2, &QPushButton::clicked, this, &TdialogLatLonBox::buttonDefault2Click);
    connect_help(buttonHelp);
}

void TdialogLatLonBox::showEvent(QShowEvent* event) {
    FormShow();
    TamvokDialog::showEvent(event);
}

// Changes only the edits, not the stored area. The wrap flag is not shown, because OK derives it
// from the two longitudes.
void TdialogLatLonBox::show_area(const LatLonArea& a) {
    editTopLat->setText(QString::fromStdString(lat_lon_text(a.top, LatLonMode, true)));
    editBottomLat->setText(QString::fromStdString(lat_lon_text(a.bottom, LatLonMode, true)));
    editLeftLon->setText(QString::fromStdString(lat_lon_text(a.left, LatLonMode, false)));
    editRightLon->setText(QString::fromStdString(lat_lon_text(a.right, LatLonMode, false)));
}

// In mode 3 the integer limits are the input and overwrite the degree members, defaults included.
// In other modes the degree members are used as the caller set them.
void TdialogLatLonBox::FormShow() {
    if (LatLonMode == 3) {
        const LatLonArea a = area_of_limits(LatLonLimits);
        LatLonTop = a.top;
        LatLonBottom = a.bottom;
        LatLonLeft = a.left;
        LatLonRight = a.right;
        LatLonWrap = a.wrap;
        LatLonDefault = area_of_limits(LatLonDefaultLimits);
        LatLonDefault2 = area_of_limits(LatLonDefault2Limits);
    }
    // A right edge of 190 is shown as -170, which the range check accepts. With left at 170, OK
    // finds that right is not greater and adds the 360 back. The default areas are folded here as
    // well, since their buttons write them to the edits unchanged.
    if (LatLonRight > 180) LatLonRight -= 360;
    if (LatLonDefault.right > 180) LatLonDefault.right -= 360;
    if (LatLonDefault2.right > 180) LatLonDefault2.right -= 360;
    show_area(LatLonArea{LatLonTop, LatLonBottom, LatLonLeft, LatLonRight, LatLonWrap});
}

// The default reaches the stored area only if OK is pressed afterwards.
void TdialogLatLonBox::buttonDefaultClick() {
    show_area(LatLonDefault);
}

void TdialogLatLonBox::buttonDefault2Click() {
    show_area(LatLonDefault2);
}

// Returns true if the entry is good or need not be checked; otherwise it reports the error and
// puts focus back in the edit.
bool TdialogLatLonBox::editItemExit(QLineEdit* edit, QWidget* next) {
    if (tag_of(next) < 0) return true;
    const std::string text = edit->text().toStdString();
    const std::optional<double> value = read_degrees(text);
    std::optional<std::string> error;
    if (!value) {
        error = not_a_number(text);
    } else {
        error = out_of_range(*value, tag_of(edit) == 1);
    }
    if (!error) return true;
    // The message box and the setFocus call both move focus and can cause further focus-out
    // events. The flag keeps eventFilter from checking again until this report is finished.
    checking_ = true;
    QApplication::beep();
    show_error("entry ERROR: " + *error);
    edit->setFocus();
    checking_ = false;
    return false;
}

bool TdialogLatLonBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && !checking_) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            editItemExit(edit, QApplication::focusWidget());
        }
    }
    // The event is passed on whatever the check found, so the edit still does its own focus
    // handling. A bad entry is held by the returned focus, not by swallowing the event.
    return TamvokDialog::eventFilter(watched, event);
}

// All four edits are read and checked before any member changes, so a failure leaves the previous
// area in place and the dialog open.
void TdialogLatLonBox::buttonOKClick() {
    close_help_tip();
    try {
        const struct {
            QLineEdit* edit;
            bool latitude;
        } fields[] = {
            {editTopLat, true}, {editBottomLat, true}, {editLeftLon, false}, {editRightLon, false}};
        double values[4] = {};
        for (int i = 0; i < 4; ++i) {
            const std::string text = fields[i].edit->text().toStdString();
            const std::optional<double> v = read_degrees(text);
            if (!v) throw MyException(not_a_number(text));
            // Enter takes OK without leaving the edit: the ranges are checked here too.
            if (const auto error = out_of_range(*v, fields[i].latitude)) throw MyException(*error);
            values[i] = *v;
        }
        const double top = values[0];
        const double bottom = values[1];
        const double left = values[2];
        double right = values[3];
        bool wrap = false;
        // A right edge equal to or left of the left one means the box crosses the 180 meridian or
        // goes all the way round. Left 170 and right -170 become 170 to 190; left 0 and right 0
        // become 0 to 360.
        if (!(right > left)) {
            right += 360;
            wrap = true;
        }
        if (bottom >= top) throw MyException("Top latitude must be greater than Bottom latitude!");
        LatLonTop = top;
        LatLonBottom = bottom;
        LatLonLeft = left;
        LatLonRight = right;
        LatLonWrap = wrap;
        // Stored in every mode, so the integer limits and the degree members describe the same
        // area after OK.
        LatLonLimits = limits_of_area(LatLonArea{top, bottom, left, right, wrap});
    } catch (const MyException& e) {
        QApplication::beep();
        // Only MyException is handled here, and returning before accept keeps the typed text for
        // correction.
        show_error("lat-lon entry " + std::string(e.what()));
        return;
    }
    accept();
}

}  // namespace tamvok::windowed
