// The lat/lon box, driven through the dialog hook.
#include "windowed_common/lat_lon_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <ostream>

#include "windowed_common/testing/windowed_testing.h"

namespace tamvok::windowed {
namespace {

using testing::Script;

// Runs the lat/lon box without a user. A dialog test queues the message answers it expects and a
// hook under the dialog's name, then calls run_modal; while the box is open the hook types into
// the edits, checks them and clicks a button that closes it. Afterwards the test reads what was
// taken from the box's public LatLon fields. The last test calls the text conversions directly,
// with no dialog.
void enter(TdialogLatLonBox& d, const char* top, const char* bottom, const char* left,
           const char* right) {
    d.editTopLat->setText(top);
    d.editBottomLat->setText(bottom);
    d.editLeftLon->setText(left);
    d.editRightLon->setText(right);
}

struct AreaCase {
    const char* name;
    const char* top;
    const char* bottom;
    const char* left;
    const char* right;
    // Expected LatLonRight, which can differ from the typed text: 170 to -170 gives 190, that is
    // -170 + 360, so right stays greater than left.
    double right_deg;
    bool wrap;
    TMapLimits limits;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in AreaCase's namespace;
// failures then show the case name instead of raw bytes.
void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.name;
}

class LatLonBoxAreas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(LatLonBoxAreas, OkGivesTheAreaAndItsLimits) {
    const AreaCase& c = GetParam();
    TdialogLatLonBox dialog;
    Script script;
    script.on_dialog("dialogLatLonBox", [&](QDialog&) {
        enter(dialog, c.top, c.bottom, c.left, c.right);
        dialog.buttonOK->click();
    });
    // An assertion that stops the test, since the fields below hold a result only after OK was
    // accepted.
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.LatLonRight, c.right_deg);
    EXPECT_EQ(dialog.LatLonWrap, c.wrap);
    EXPECT_EQ(dialog.LatLonLimits, c.limits);
}

// Limits are in millionths of a degree. Equal edges of 0 and 0 mean the full circle, so right
// becomes 360. In the last case 45.1234566 becomes 45123400: the extra digits are dropped, as
// rounding to four decimals would give 45.1235. The case names become test names, so they need to
// be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Boxes, LatLonBoxAreas,
    ::testing::Values(
        AreaCase{"across_180", "10", "-10", "170", "-170", 190, true,
                 TMapLimits{kLimitsView, 10000000, -10000000, 170000000, 190000000, 1}},
        AreaCase{"world_0_360", "90", "-90", "0", "0", 360, true,
                 TMapLimits{kLimitsWorld360, 90000000, -90000000, 0, 360000000, 1}},
        AreaCase{"world_180", "90", "-90", "-180", "180", 180, false, TMapLimits::world180()},
        AreaCase{"decimals_cut_to_the_edit", "45.1234566", "-0.5", "-12.25", "3.0000004", 3.0,
                 false, TMapLimits{kLimitsView, 45123400, -500000, -12250000, 3000000, 0}}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

TEST(LatLonBox, InvertedLatitudesKeepItOpen) {
    TdialogLatLonBox dialog;
    Script script;
    script.answer("lat-lon entry Top latitude must be greater than Bottom latitude!", Answer::kOk)
        .on_dialog("dialogLatLonBox", [&](QDialog&) {
            enter(dialog, "10", "20", "0", "5");
            dialog.buttonOK->click();
            EXPECT_TRUE(dialog.isVisible());
            // The refused OK leaves the box open, so the hook has to close it for run_modal to
            // return.
            dialog.buttonCancel->click();
        });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    EXPECT_EQ(dialog.LatLonTop, 90);  // nothing taken
    EXPECT_EQ(dialog.LatLonLimits, TMapLimits::world180());
}

TEST(LatLonBox, OkChecksTheRangesAgain) {
    struct Case {
        const char* top;
        const char* left;
        const char* message;
    } cases[] = {{"95", "0", "lat-lon entry Latitude out of range"},
                 {"10", "-181", "lat-lon entry Longitude out of range"},
                 {"ten", "0", "lat-lon entry 'ten' is not a valid floating point value"}};
    // Each case has one bad value; bottom 0 and right 5 are valid, so the message can only come
    // from the top or left edit.
    for (const Case& c : cases) {
        TdialogLatLonBox dialog;
        Script script;
        script.answer(c.message, Answer::kOk).on_dialog("dialogLatLonBox", [&](QDialog&) {
            enter(dialog, c.top, "0", c.left, "5");
            dialog.buttonOK->click();  // Enter on the default button
            EXPECT_TRUE(dialog.isVisible()) << c.message;
            dialog.buttonCancel->click();
        });
        EXPECT_EQ(run_modal(dialog), QDialog::Rejected) << c.message;
    }
}

TEST(LatLonBox, LeavingAnEditChecksIt) {
    TdialogLatLonBox dialog;
    Script script;
    script.answer("entry ERROR: Latitude out of range", Answer::kOk)
        .answer("entry ERROR: Longitude out of range", Answer::kOk)
        .on_dialog("dialogLatLonBox", [&](QDialog&) {
            dialog.editTopLat->setText("95");
            // Towards Cancel or Default nothing is checked.
            EXPECT_TRUE(dialog.editItemExit(dialog.editTopLat, dialog.buttonCancel));
            EXPECT_TRUE(dialog.editItemExit(dialog.editTopLat, dialog.buttonDefault));
            // The same 95 that passed towards the two buttons is refused on the way to another
            // edit.
            EXPECT_FALSE(dialog.editItemExit(dialog.editTopLat, dialog.editBottomLat));
            dialog.editLeftLon->setText("-180.5");
            EXPECT_FALSE(dialog.editItemExit(dialog.editLeftLon, dialog.buttonOK));
            // The limit itself is allowed: -180 passes where -180.5 did not.
            dialog.editLeftLon->setText("-180");
            EXPECT_TRUE(dialog.editItemExit(dialog.editLeftLon, dialog.buttonOK));
            dialog.buttonCancel->click();
        });
    run_modal(dialog);
    // Exactly two messages: the exits that returned true asked nothing.
    EXPECT_EQ(script.asked().size(), 2u);
}

TEST(LatLonBox, ModeThreeShowsTheLimitsAndTheDefaults) {
    TdialogLatLonBox dialog;
    dialog.LatLonMode = 3;
    // The right edge 190000000 lies past 180, so it is shown as -170.000.
    dialog.LatLonLimits = TMapLimits{kLimitsView, 12345678, -1000000, 170000000, 190000000, 1};
    dialog.LatLonDefaultLimits =
        TMapLimits{kLimitsData, 50000000, 40000000, -75500000, -70000000, 0};
    Script script;
    script.on_dialog("dialogLatLonBox", [&](QDialog&) {
        EXPECT_EQ(dialog.editTopLat->text(), "12.346");
        EXPECT_EQ(dialog.editBottomLat->text(), "-1.000");
        EXPECT_EQ(dialog.editLeftLon->text(), "170.000");
        EXPECT_EQ(dialog.editRightLon->text(), "-170.000");
        dialog.buttonDefault->click();
        EXPECT_EQ(dialog.editTopLat->text(), "50.000");
        EXPECT_EQ(dialog.editLeftLon->text(), "-75.500");
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    // The edges come from the defaults, but the kind is kLimitsView, not the defaults'
    // kLimitsData.
    EXPECT_EQ(dialog.LatLonLimits,
              (TMapLimits{kLimitsView, 50000000, 40000000, -75500000, -70000000, 0}));
}

TEST(LatLonBox, ModeOneShowsWholeDegrees) {
    TdialogLatLonBox dialog;
    dialog.LatLonMode = 1;
    dialog.LatLonTop = 45.6;
    dialog.LatLonBottom = -12.4;
    Script script;
    script.on_dialog("dialogLatLonBox", [&](QDialog&) {
        EXPECT_EQ(dialog.editTopLat->text(), "46");
        EXPECT_EQ(dialog.editBottomLat->text(), "-12");
        EXPECT_EQ(dialog.editLeftLon->text(), "-180");
        dialog.buttonCancel->click();
    });
    run_modal(dialog);
}

TEST(LatLonBox, TextForms) {
    EXPECT_EQ(lat_lon_text(12.3456789, 2, true), "12.346");
    EXPECT_EQ(lat_lon_text(123.456789, 2, false), "123.457");
    EXPECT_EQ(lat_lon_text(1.23456789, 2, true), "1.235");
    // A half rounds to zero here, and the text carries no minus sign.
    EXPECT_EQ(lat_lon_text(-0.5, 1, true), "0");
    EXPECT_EQ(read_degrees(" 12.5 "), 12.5);
    EXPECT_FALSE(read_degrees("").has_value());
    // 1e400 is beyond the range of a double and gives no value rather than infinity.
    EXPECT_FALSE(read_degrees("1e400").has_value());
}

}  // namespace
}  // namespace tamvok::windowed
