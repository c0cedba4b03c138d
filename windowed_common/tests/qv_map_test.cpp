// The base map window offscreen, driven as a person drives it: view commands from the menu
// and the speed buttons, the zoom box, move plot, the distance tool and the position
// read-out through mouse events, the locator through its text query, the rollback when the
// host declines a redraw, the resize redraw, and the window's place kept in tamvok_.ini.
#include "windowed_common/qv_map.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "formats/coast_b00.h"
#include "windowed_common/lat_lon_box.h"
#include "windowed_common/prompter.h"
#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/map_window_env.h"

namespace {

using namespace tamvok::windowed;
using namespace tamvok::windowed::testing;

// Micro-degrees in one degree. Limits are held as int32_t, and 360 degrees make 360,000,000, well
// inside its range.
constexpr int32_t kDeg = 1'000'000;

// Takes degrees in the order top, bottom, left, right and rounds to the nearest micro-degree,
// since a plain cast would cut off a product that lands just under a whole number. The wrap value
// ends up in lon360 and marks a view kept in 0..360.
TMapLimits Box(double top, double bottom, double left, double right, uint8_t wrap = 0,
               uint8_t kind = kLimitsView) {
    auto u = [](double d) { return static_cast<int32_t>(std::llround(d * kDeg)); };
    return {kind, u(top), u(bottom), u(left), u(right), wrap};
}

// Puts the six fields in one line of text, so a failed comparison prints both sets of limits in
// full.
std::string Show(const TMapLimits& l) {
    return "kind " + std::to_string(l.kind) + " " + std::to_string(l.top) + "/" +
           std::to_string(l.bottom) + "/" + std::to_string(l.left) + "/" + std::to_string(l.right) +
           " flag " + std::to_string(l.lon360);
}

// A host: counts its redraws, can decline them (after starting to draw) and can do
// something while it redraws.
class TestHost : public TformQvMap_noshp {
  public:
    TestHost() : TformQvMap_noshp(nullptr, MapStartup::kOpensInitialisation) {}
    int refreshes = 0;
    bool decline = false;
    std::function<bool()> during;  // false: decline

    // Declined redraws are counted too, so refreshes tells how often a command asked for a
    // picture, not how often it got one.
    bool RefreshPlot() override {
        ++refreshes;
        // A refusal from the callback sticks: decline stays true until the test clears it.
        if (during && !during()) decline = true;
        if (decline) {
            DrawMapSetup();  // gave up half-way: the new scale must not stay
            return false;
        }
        return TformQvMap_noshp::RefreshPlot();
    }
};

class MapWindowTest : public MapWindowEnv {
  protected:
    // A host window on screen with data open over box.
    std::unique_ptr<TestHost> OpenHost(const TMapLimits& box) {
        auto host = std::make_unique<TestHost>();
        host->resize(1000, 760);
        host->show();
        // The map area gets its real size once the window is laid out and exposed, and the scale
        // drawn below depends on that size.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        TMapLimits original = box;
        // The opening view is always of the data kind, whatever kind the box carried; this is what
        // the Original menu mark goes by.
        original.kind = kLimitsData;
        host->OriginalLimits = original;
        host->ViewLimits = original;
        EXPECT_TRUE(host->RefreshPlot());
        host->EnableViewControls();
        // The opening redraw is taken out of the count, so a test counts from its first command.
        host->refreshes = 0;
        return host;
    }
    // Works out the expected pixels apart from the window's own conversions. It uses the view and
    // area size at the time of the call, so a test that changes the view needs a fresh one before
    // it aims the mouse again.
    HandMap Hand(const TestHost& host) const {
        return HandMap::For(host.ViewLimits, host.mapArea->width(), host.mapArea->height(),
                            host.MapMargin);
    }
};

TEST_F(MapWindowTest, ViewCommands) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 30, -20, 0));
    TestHost& h = *host;
    EXPECT_TRUE(h.menuViewOriginal->isChecked());
    EXPECT_FALSE(h.menuViewUndo->isEnabled());

    h.menuViewWorld180180->trigger();
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_EQ(h.ViewLimits, TMapLimits::world180());
    EXPECT_TRUE(h.menuViewWorld180180->isChecked());
    EXPECT_FALSE(h.menuViewWorld0360->isChecked());
    EXPECT_FALSE(h.menuViewOriginal->isChecked());
    EXPECT_TRUE(h.menuViewUndo->isEnabled());
    EXPECT_TRUE(h.sbuttonViewUndo->isEnabled());
    EXPECT_EQ(h.LastDrawnKind, kLimitsWorld180);
    // Undo stores the kind along with the limits. Without it, going back to the opening view would
    // not set the Original mark again.
    EXPECT_EQ(Show(h.UndoLimits), Show(Box(40, 30, -20, 0, 0, kLimitsData)));

    h.menuViewWorld0360->trigger();
    EXPECT_EQ(h.ViewLimits, TMapLimits::world360());
    EXPECT_TRUE(h.menuViewWorld0360->isChecked());
    EXPECT_FALSE(h.menuViewWorld180180->isChecked());

    // Undo goes back one step, then is disabled.
    QTest::mouseClick(h.sbuttonViewUndo, Qt::LeftButton);
    EXPECT_EQ(h.ViewLimits, TMapLimits::world180());
    EXPECT_TRUE(h.menuViewWorld180180->isChecked());
    EXPECT_FALSE(h.menuViewUndo->isEnabled());
    EXPECT_FALSE(h.sbuttonViewUndo->isEnabled());

    h.menuViewOriginal->trigger();
    EXPECT_EQ(Show(h.ViewLimits), Show(Box(40, 30, -20, 0, 0, kLimitsData)));
    EXPECT_TRUE(h.menuViewOriginal->isChecked());
    EXPECT_FALSE(h.menuViewWorld180180->isChecked());

    // Zoom out from 30..40 north, 20 west..0: e = 4 degrees.
    QTest::mouseClick(h.sbuttonZoomOut, Qt::LeftButton);
    // All four sides move out by the same 4 degrees: 40+4, 30-4, -20-4 and 0+4, so a view of 10 by
    // 20 degrees becomes 18 by 28.
    EXPECT_EQ(Show(h.ViewLimits), Show(Box(44, 26, -24, 4)));
    EXPECT_FALSE(h.menuViewOriginal->isChecked());
    EXPECT_TRUE(h.menuViewUndo->isEnabled());
    h.menuViewUndo->trigger();
    EXPECT_EQ(Show(h.ViewLimits), Show(Box(40, 30, -20, 0, 0, kLimitsData)));
    EXPECT_TRUE(h.menuViewOriginal->isChecked());
    // One redraw for each command: two world views, undo, original, zoom out and undo again.
    EXPECT_EQ(h.refreshes, 6);
}

// The zoom dialog: the lat/lon box shows the view and its OK gives the new one.
TEST_F(MapWindowTest, ZoomDialog) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 30, -20, 0));
    TestHost& h = *host;
    // Queues one hook and then opens the dialog once, so hooks and openings stay in step. The
    // strings are captured by value because the hook runs later, inside the trigger below.
    auto enter = [&](const char* top, const char* bottom, const char* left, const char* right) {
        script.on_dialog("dialogLatLonBox", [=, &h](QDialog& d) {
            auto& box = static_cast<TdialogLatLonBox&>(d);
            EXPECT_EQ(box.LatLonMode, 2);
            EXPECT_EQ(h.statusbarHint->text(), " Enter latitude and longitude limits for area");
            box.editTopLat->setText(top);
            box.editBottomLat->setText(bottom);
            box.editLeftLon->setText(left);
            box.editRightLon->setText(right);
            box.buttonOK->click();
        });
        h.menuViewZoomDialog->trigger();
    };
    script.on_dialog("dialogLatLonBox", [](QDialog& d) {
        auto& box = static_cast<TdialogLatLonBox&>(d);
        EXPECT_EQ(box.editTopLat->text(), "40.000");
        EXPECT_EQ(box.editLeftLon->text(), "-20.000");
        box.buttonCancel->click();
    });
    h.menuViewZoomDialog->trigger();
    // Cancel costs no redraw and clears the hint that was set while the dialog was open.
    EXPECT_EQ(h.refreshes, 0);
    EXPECT_EQ(h.statusbarHint->text(), "");

    enter("35", "32", "-18", "-5");
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_EQ(Show(h.ViewLimits), Show(Box(35, 32, -18, -5)));
    EXPECT_TRUE(h.menuViewUndo->isEnabled());
    EXPECT_FALSE(h.menuViewOriginal->isChecked());
    // The right edge of -170 becomes -170+360 = 190, which keeps left below right, and the flag
    // records the 0..360 form.
    enter("10", "-10", "170", "-170");  // across 180: kept in 0..360
    EXPECT_EQ(Show(h.ViewLimits), Show(Box(10, -10, 170, 190, 1)));
    // Equal left and right longitudes are read as the full circle here, not as a view of no width.
    enter("90", "-90", "0", "0");  // the 0..360 world
    EXPECT_EQ(h.ViewLimits, TMapLimits::world360());
    EXPECT_TRUE(h.menuViewWorld0360->isChecked());
    // A view east of 180 degrees shows in the box as west longitudes.
    h.ViewLimits = Box(10, 0, 190, 200, 1);
    script.on_dialog("dialogLatLonBox", [](QDialog& d) {
        auto& box = static_cast<TdialogLatLonBox&>(d);
        EXPECT_EQ(box.editLeftLon->text(), "-170.000");
        EXPECT_EQ(box.editRightLon->text(), "-160.000");
        box.buttonOK->click();
    });
    h.menuViewZoomDialog->trigger();
    // OK on the untouched box still changes the stored numbers: the same area comes back as west
    // longitudes with the flag at 0.
    EXPECT_EQ(Show(h.ViewLimits), Show(Box(10, 0, -170, -160)));
}

TEST_F(MapWindowTest, DeclinedRedrawKeepsViewScaleAndChecks) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 30, -20, 0));
    TestHost& h = *host;
    h.menuViewWorld180180->trigger();
    // The state to be kept is taken after one successful command, so that undo holds something
    // other than the current view.
    const TMapLimits view = h.ViewLimits, undo = h.UndoLimits;
    const double scale = h.MapScale;
    const MapPlacement placement = h.Placement;
    // A deep copy, so later drawing in the window cannot alter the picture it is compared with.
    const QImage picture = h.imageMap->Picture().copy();

    // Stays set for the four commands below. In each of them the host runs DrawMapSetup for the
    // new view before it refuses, so the window has to put the old scale and placement back.
    h.decline = true;
    h.sbuttonZoomOut->click();
    h.menuViewOriginal->trigger();
    h.menuViewWorld0360->trigger();
    h.menuViewUndo->trigger();
    // One redraw that succeeded and four that were declined.
    EXPECT_EQ(h.refreshes, 5);
    EXPECT_EQ(h.ViewLimits, view);
    EXPECT_EQ(h.UndoLimits, undo);
    EXPECT_EQ(h.MapScale, scale);
    EXPECT_EQ(h.Placement, placement);
    EXPECT_EQ(h.imageMap->Picture(), picture);
    EXPECT_TRUE(h.menuViewWorld180180->isChecked());
    EXPECT_FALSE(h.menuViewOriginal->isChecked());
    EXPECT_TRUE(h.menuViewUndo->isEnabled());
    // The conversions still match the picture on show.
    const HandMap hand = Hand(h);
    // Longitude 10 and latitude -45 lie in the world view but outside the opening box, so a scale
    // left over from a declined view would give other pixels.
    EXPECT_EQ(h.LonToX(10 * kDeg), hand.X(10));
    EXPECT_EQ(h.LatToY(-45 * kDeg), hand.Y(-45));
}

TEST_F(MapWindowTest, ZoomBoxByMouse) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 20, -30, 10));
    TestHost& h = *host;
    const HandMap hand = Hand(h);
    h.sbuttonZoom->click();
    EXPECT_TRUE(h.ZoomBoxArmed);
    EXPECT_EQ(h.statusbarHint->text(), " Click Mouse on one corner of rectangle to zoom to");
    const QPoint a(hand.X(-25), hand.Y(35)), b(hand.X(-10), hand.Y(25));
    Press(h, a);
    EXPECT_EQ(h.statusbarHint->text(), " Drag box to define rectangular limits to zoom to");
    // A stop halfway makes the drag a real one; CurrentCorner has to follow to the last position.
    Move(h, (a + b) / 2);
    Move(h, b);
    EXPECT_EQ(h.CurrentCorner, b);
    Release(h, b);
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_FALSE(h.ZoomBoxArmed);
    // The limits are worked out from the pixels pressed and released, not from 35, 25, -25 and -10
    // degrees, because a mouse position is rounded to a whole pixel.
    TMapLimits expected{kLimitsView,        hand.Lat(a.y()),    hand.Lat(b.y()),
                        hand.LonRaw(a.x()), hand.LonRaw(b.x()), 0};
    EXPECT_EQ(Show(h.ViewLimits), Show(expected));
    // The tolerance is 0.6 of a pixel turned into micro-degrees, a little more than the half pixel
    // that rounding can cost.
    EXPECT_NEAR(h.ViewLimits.top, 35 * kDeg, 0.6 / hand.scale);
    EXPECT_NEAR(h.ViewLimits.left, -25 * kDeg, 0.6 / hand.scale);
    EXPECT_TRUE(h.menuViewUndo->isEnabled());
    EXPECT_EQ(h.LastDrawnKind, kLimitsView);

    // A box dragged beyond the plot is cut to the view; a box of no width zooms nothing.
    const HandMap zoomed = Hand(h);
    h.sbuttonZoom->click();
    Press(h, QPoint(zoomed.X(-20), zoomed.Y(30)));
    // Same column as the press, so the box has no width. The tool stays armed, and the next press
    // starts a new box without another click on the button.
    Release(h, QPoint(zoomed.X(-20), zoomed.Y(26)));
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_TRUE(h.ZoomBoxArmed);
    Press(h, QPoint(zoomed.X(-20), zoomed.Y(30)));
    Move(h, QPoint(h.imageMap->width() + 50, h.imageMap->height() + 50));
    Release(h, QPoint(h.imageMap->width() - 1, h.imageMap->height() - 1));
    EXPECT_EQ(h.refreshes, 2);
    // The release at the picture's last pixel lies in the margin beyond the plot, so right and
    // bottom come out exactly as in the view before.
    EXPECT_EQ(h.ViewLimits.right, expected.right);
    EXPECT_EQ(h.ViewLimits.bottom, expected.bottom);
}

TEST_F(MapWindowTest, MovePlotByClick) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 20, 140, 180));
    TestHost& h = *host;
    const HandMap hand = Hand(h);
    h.sbuttonMovePlot->click();
    EXPECT_TRUE(h.MovePlotArmed);
    EXPECT_EQ(h.statusbarHint->text(), " Click Mouse at Center of desired Plot");
    const QPoint p(hand.X(170), hand.Y(30));
    Click(h, p);
    EXPECT_FALSE(h.MovePlotArmed);
    // 40 degrees wide, centred on the click: beyond 180 the view is kept in 0..360.
    const int64_t lat = hand.Lat(p.y()), lon = hand.LonRaw(p.x());
    TMapLimits expected{kLimitsView,
                        static_cast<int32_t>(lat + 10 * kDeg),
                        static_cast<int32_t>(lat - 10 * kDeg),
                        static_cast<int32_t>(lon - 20 * kDeg),
                        static_cast<int32_t>(lon + 20 * kDeg),
                        1};
    EXPECT_EQ(Show(h.ViewLimits), Show(expected));
    EXPECT_TRUE(h.menuViewUndo->isEnabled());
    EXPECT_FALSE(h.menuViewOriginal->isChecked());
}

// The distance tool: click, click, double click. The double click's second press ends the
// measurement and adds no point of its own, whatever order Qt delivers it in.
TEST_F(MapWindowTest, DistanceTool) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 20, -30, 10));
    TestHost& h = *host;
    const HandMap hand = Hand(h);
    const QPoint a(hand.X(-25), hand.Y(35)), b(hand.X(-15), hand.Y(30)), c(hand.X(0), hand.Y(25));
    // Flat distances worked by hand between the pixels' positions.
    auto flat = [&](QPoint p, QPoint q) {
        // Radians per degree, to seven places. The factor cancels out except inside the cosine,
        // where a more exact value would shift the result by more than the 1e-9 allowed below.
        const double k = 0.0174533;
        const double dlat = (hand.LatDeg(q.y()) - hand.LatDeg(p.y())) * k;
        // The longitude difference shrinks with the cosine of the first point's latitude, so the
        // result depends on the order of the points: they have to be passed in the order clicked.
        const double dlon =
            (hand.LonDeg(q.x()) - hand.LonDeg(p.x())) * k * std::cos(hand.LatDeg(p.y()) * k);
        // Back from radians to degrees, then 60 nautical miles to a degree.
        return std::sqrt(dlat * dlat + dlon * dlon) / k * 60;
    };
    auto text = [](double seg, double total) {
        // A nautical mile is 1852 metres, so 1.00 nm reads as 1852 meters. The metres are rounded
        // from the unrounded miles, not from the two decimals shown.
        char s[200];
        std::snprintf(s, sizeof s, "Seg:%.2f nm, %lld meters  Tot:%.2f nm, %lld meters", seg,
                      std::llround(seg * 1852), total, std::llround(total * 1852));
        return std::string(s);
    };

    // The second pass also shows that the tool starts afresh after a finished measurement.
    for (bool qt_order : {true, false}) {
        SCOPED_TRACE(qt_order ? "double click as Qt delivers it"
                              : "a press before the double click");
        h.sbuttonCalculateDistance->click();
        // The states run 1 for armed, 2 once the first point is set, 3 when the double click has
        // ended the measurement, and 0 for off.
        ASSERT_EQ(h.DistanceState, 1);
        EXPECT_TRUE(h.sbuttonCalculateDistance->isChecked());
        EXPECT_TRUE(h.menuViewCalculateDistance->isChecked());
        EXPECT_EQ(h.statusbarHint->text(), " Click Mouse at Points, Double-Click Last Pt");
        Click(h, a);
        EXPECT_EQ(h.DistanceState, 2);
        Move(h, b);
        Click(h, b);
        EXPECT_EQ(h.statusbarHint->text().toStdString(), text(flat(a, b), flat(a, b)));
        Move(h, c);
        if (qt_order) {
            DoubleClick(h, c);
        } else {
            // press, release, press, double click
            auto send = [&](QEvent::Type type) {
                // A release event reports no buttons held, since Qt leaves the button just
                // released out of that set. sendEvent delivers at once, so the state can be read
                // straight after.
                QMouseEvent e(type, QPointF(c), h.imageMap->mapToGlobal(QPointF(c)), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
                QApplication::sendEvent(h.imageMap, &e);
            };
            send(QEvent::MouseButtonPress);
            send(QEvent::MouseButtonRelease);
            send(QEvent::MouseButtonPress);
            send(QEvent::MouseButtonDblClick);
            send(QEvent::MouseButtonRelease);
        }
        // The point c counts once. Had the second press added it again, the last segment would
        // read 0.00 in place of the distance from b to c.
        const double total = flat(a, b) + flat(b, c);
        EXPECT_EQ(h.statusbarHint->text().toStdString(), text(flat(b, c), total));
        EXPECT_NEAR(h.TotalDistanceNm, total, 1e-9);
        EXPECT_EQ(h.TotalDistanceM, std::llround(total * 1852));
        EXPECT_EQ(h.DistanceState, 3);
        EXPECT_FALSE(h.sbuttonCalculateDistance->isChecked());
        EXPECT_FALSE(h.menuViewCalculateDistance->isChecked());
        // State 3 falls back to 0 by itself while the event loop runs, so the test has to wait
        // before it clicks again.
        EXPECT_TRUE(WaitUntil([&] { return h.DistanceState == 0; }));
        // A click afterwards measures nothing.
        Click(h, a);
        EXPECT_EQ(h.DistanceState, 0);
        EXPECT_NEAR(h.TotalDistanceNm, total, 1e-9);
    }
    // The command again while measuring switches the tool off.
    h.sbuttonCalculateDistance->click();
    Click(h, a);
    EXPECT_EQ(h.DistanceState, 2);
    h.sbuttonCalculateDistance->click();
    EXPECT_EQ(h.DistanceState, 0);
    EXPECT_EQ(h.statusbarHint->text(), "");
}

TEST_F(MapWindowTest, PositionReadOut) {
    Script script;
    // This view crosses both the equator and the Greenwich meridian, so one window yields ordinary
    // southern positions and the ones just below zero.
    std::unique_ptr<TestHost> host = OpenHost(Box(2, -14, -4, 12));
    TestHost& h = *host;
    const HandMap hand = Hand(h);
    // Degrees, minutes and seconds worked by hand from a micro-degree value.
    auto dms = [](int32_t v) {
        // Integer division cuts towards zero, so minutes carry the sign of the value: -12,500,000
        // gives d = -12, r = -500,000 and m = -30. The factor 6/100000 is 60 minutes over a
        // million micro-degrees.
        const int64_t d = v / 1000000, r = v - d * 1000000, m = r * 6 / 100000;
        // Hundredths of a second, 0.36 to a micro-degree. For 12,345,678 the minutes are 20, which
        // take 333,333 of the 345,678 left; the other 12,345 give 4444, so the text is "12 20
        // 44.44".
        const int64_t hs = std::llround((r - std::llround(m * 100000 / 6.0)) * 0.36);
        char s[64];
        // A whole part of 0 has no sign of its own, so it is written as "-0" for a negative value:
        // -500,000 becomes "-0 -30 0.00".
        std::snprintf(s, sizeof s, "%s %lld %.2f",
                      (v < 0 && d == 0) ? "-0" : std::to_string(d).c_str(),
                      static_cast<long long>(m), hs / 100.0);
        return std::string(s);
    };
    const QPoint south(hand.X(10.25), hand.Y(-12.5));
    Move(h, south);
    const int32_t lat = hand.Lat(south.y()), lon = hand.LonRaw(south.x());
    EXPECT_EQ(h.statusbarPos->text().toStdString(), dms(lat) + " , " + dms(lon));
    // The minutes carry the minus sign as well as the degrees.
    EXPECT_TRUE(h.statusbarPos->text().startsWith("-12 -")) << h.statusbarPos->text().toStdString();
    // Just west of Greenwich and south of the equator the degrees keep their sign.
    const QPoint near0(hand.X(-0.5), hand.Y(-0.5));
    Move(h, near0);
    const QString text = h.statusbarPos->text();
    EXPECT_TRUE(text.startsWith("-0 -")) << text.toStdString();
    EXPECT_TRUE(text.contains(" , -0 -")) << text.toStdString();
    // Decimal degrees from the popup menu.
    h.popupDegDec->trigger();
    EXPECT_EQ(h.ReadoutMode, 1);
    EXPECT_TRUE(h.popupDegDec->isChecked());
    EXPECT_FALSE(h.popupDegMinSec->isChecked());
    Move(h, south);
    char expected[64];
    // Latitude comes first, with six decimals, which is the full micro-degree resolution.
    std::snprintf(expected, sizeof expected, "%.6f,%.6f", hand.LatDeg(south.y()),
                  hand.LonDeg(south.x()));
    EXPECT_EQ(h.statusbarPos->text().toStdString(), expected);
}

TEST_F(MapWindowTest, LocatePosition) {
    std::unique_ptr<TestHost> host = OpenHost(Box(20, 0, -30, 0));
    TestHost& h = *host;
    const QImage before = h.imageMap->Picture().copy();
    {
        Script script;
        // The proposal is the view's centre: 10 north, 15 west.
        script.answer_text("Enter lat,lon as dd mm ss.ss | ddd mm ss.ss",
                           std::string("10 30 0.00  |  -20 15 0.00"));
        h.sbuttonLocatePos->click();
        // asked() counts message boxes and not text queries, so zero here means that the entry
        // brought up no error box.
        ASSERT_EQ(script.asked().size(), 0u);
    }
    // 10 + 30/60 gives 10.5 degrees. In the longitude the sign covers the whole entry: -(20 +
    // 15/60) is -20.25, not -19.75.
    EXPECT_EQ(h.LocatedLat, 10'500'000);
    EXPECT_EQ(h.LocatedLon, -20'250'000);
    EXPECT_TRUE(h.LocateMarkerShown);
    EXPECT_TRUE(h.sbuttonLocatePos->isChecked());
    EXPECT_TRUE(h.menuViewLocatePos->isChecked());
    const HandMap hand = Hand(h);
    const int x = hand.X(-20.25), y = hand.Y(10.5);
    // The glyph, drawn inverting: a circle of radius 20 and a cross around the position.
    int changed = 0, far = 0;
    for (int yy = 0; yy < before.height(); ++yy) {
        for (int xx = 0; xx < before.width(); ++xx) {
            if (h.imageMap->Picture().pixel(xx, yy) == before.pixel(xx, yy)) continue;
            ++changed;
            // One pixel more than the radius, to leave room for rounding at the edge of the
            // circle.
            if (std::abs(xx - x) > 21 || std::abs(yy - y) > 21) ++far;
        }
    }
    // A thin circle of radius 20 is about 126 pixels round, so more than 150 changes call for the
    // cross as well.
    EXPECT_GT(changed, 150);
    EXPECT_EQ(far, 0);
    // Ten pixels from the centre is well inside the circle, so these two changes have to come from
    // the arms of the cross.
    EXPECT_NE(h.imageMap->Picture().pixel(x - 10, y), before.pixel(x - 10, y));
    EXPECT_NE(h.imageMap->Picture().pixel(x, y + 10), before.pixel(x, y + 10));
    // A redraw keeps the marker; the command again takes it away without asking.
    h.menuViewWorld180180->trigger();
    // Undo returns to the opening view, which the exact comparison with the first picture below
    // depends on.
    h.menuViewUndo->trigger();
    EXPECT_TRUE(h.LocateMarkerShown);
    h.sbuttonLocatePos->click();
    EXPECT_FALSE(h.LocateMarkerShown);
    EXPECT_FALSE(h.sbuttonLocatePos->isChecked());
    // Equality of the whole picture shows that the marker leaves no trace and that the two redraws
    // gave the same pixels again.
    EXPECT_EQ(h.imageMap->Picture(), before);

    {
        Script script;
        script.answer_text("Enter lat,lon", std::string("-0 30 0.00 | -0 15 36"));
        h.menuViewLocatePos->trigger();
    }
    EXPECT_EQ(h.LocatedLat, -500'000);  // "-0 30" lies south of the equator
    // 15/60 + 36/3600 is 0.25 + 0.01, so 0.26 degrees, and the sign comes from the "-0".
    EXPECT_EQ(h.LocatedLon, -260'000);
    // Takes the marker away. While it is shown the command asks nothing, and the entries below
    // would never be read.
    h.menuViewLocatePos->trigger();
    // Each entry breaks one rule, paired with a part of the message it should bring up: no
    // separator, minutes of 61, seconds of exactly 60, latitude beyond 90, a part that is no
    // number, and a missing part.
    struct Bad {
        const char* entry;
        const char* why;
    } bad[] = {{"10 30 0.00", "separated"},
               {"10 61 0 | 20 0 0", "Minutes must be 0 to 59"},
               {"10 30 60 | 20 0 0", "Seconds must be below 60"},
               {"95 0 0 | 20 0 0", "Latitude out of range"},
               {"10 x 0 | 20 0 0", "not a valid"},
               {"10 30 | 20 0 0", "degrees, minutes and seconds"}};
    for (const Bad& b : bad) {
        // A new script for each entry, so asked() counts from zero. The marker stays off after an
        // error, so the next trigger asks again.
        Script script;
        script.answer_text("Enter lat,lon", std::string(b.entry)).answer(b.why, Answer::kOk);
        h.menuViewLocatePos->trigger();
        EXPECT_FALSE(h.LocateMarkerShown) << b.entry;
        ASSERT_EQ(script.asked().size(), 1u) << b.entry;
        EXPECT_NE(script.asked()[0].text.find("Locate Pointer Error:"), std::string::npos);
    }
    {
        Script script;
        // Cancelling is no error: no box is scripted, so one that appeared would fail the test.
        script.answer_text("Enter lat,lon", std::nullopt);  // Cancel
        h.menuViewLocatePos->trigger();
        EXPECT_FALSE(h.LocateMarkerShown);
    }
    // Decimal degrees.
    h.popupDegDec->trigger();
    {
        Script script;
        script.answer_text("Enter lat,lon as dd.dddddd | ddd.dddddd",
                           std::string("12.345678 | -7.654321"));
        h.menuViewLocatePos->trigger();
    }
    // Six decimals are whole micro-degrees, so the entry is kept to the last digit.
    EXPECT_EQ(h.LocatedLat, 12'345'678);
    EXPECT_EQ(h.LocatedLon, -7'654'321);
}

// Resizing redraws once, 250 ms after the last resize, and never asks a question (the
// script fails the test on any box shown).
TEST_F(MapWindowTest, ResizeRedrawsOnceAndAsksNothing) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 20, -30, 10));
    TestHost& h = *host;
    Answer answered = Answer::kNone;
    QElapsedTimer since_last_resize;
    qint64 waited = -1;
    // Plays a host that asks to save its record while it redraws. No answer is scripted, so the
    // question must not reach the script; it gets Cancel, the unattended answer for these three
    // buttons.
    h.during = [&] {
        waited = since_last_resize.elapsed();
        answered = message_dlg("WAIT! Record was Changed.  Save Changes?", BoxKind::kConfirmation,
                               {Answer::kYes, Answer::kNo, Answer::kCancel});
        return answered != Answer::kCancel;
    };
    const double scale = h.MapScale;
    h.resize(900, 700);
    // Shorter than the 250 ms delay, so the second resize comes while the first is still waiting.
    QTest::qWait(100);
    h.resize(800, 650);
    since_last_resize.start();
    EXPECT_EQ(h.refreshes, 0);
    ASSERT_TRUE(WaitUntil([&] { return h.refreshes == 1; }));
    // The limit of 200 leaves slack for timer accuracy. A delay counted from the first resize
    // would end only about 150 ms after the second.
    EXPECT_GE(waited, 200);  // a whole period after the last resize, not after the first
    // Longer than another full delay, so a second redraw would show up in the count.
    QTest::qWait(400);
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_EQ(answered, Answer::kCancel);
    EXPECT_FALSE(h.ResizeRedrawing);
    // The host declined (Cancel at its question): the scale of the picture on show stays.
    EXPECT_EQ(h.MapScale, scale);
    // Without a question the picture is redrawn for the new size.
    h.during = nullptr;
    // Clearing the callback is not enough: its refusal had set decline, which would go on
    // refusing.
    h.decline = false;
    h.resize(700, 600);
    ASSERT_TRUE(WaitUntil([&] { return h.refreshes == 2; }));
    EXPECT_NE(h.MapScale, scale);
    EXPECT_EQ(h.imageMap->width(), h.Placement.width);
    // Nothing drawn yet: a resize does not redraw.
    TestHost fresh;
    fresh.resize(600, 500);
    fresh.show();
    fresh.resize(650, 520);
    // Well past the delay, so a redraw that was wrongly scheduled would have happened by now.
    QTest::qWait(400);
    EXPECT_EQ(fresh.refreshes, 0);
}

// A coastline point of the sample archive's GSHHG data lands on its pixel through the whole
// window: the coastline choice picks the file for the view, the window draws it.
TEST_F(MapWindowTest, CoastlineThroughTheWindow) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(59, 49, -11, 3));  // British Isles
    TestHost& h = *host;
    const CoastChoice& coast = TheCoastChoice();
    EXPECT_EQ(coast.CoastSet, kCoastShoreline);
    EXPECT_EQ(h.CoastFileName, (kRefData / "kfs1mres.b00").string());
    EXPECT_EQ(h.CoastResolution, coast.CoastChoiceResolution);
    const HandMap hand = Hand(h);
    // Picture size is settled first, because the pixel checks below mean nothing if the two maps
    // differ.
    ASSERT_EQ(h.imageMap->width(), hand.width);
    ASSERT_EQ(h.imageMap->height(), hand.height);
    EXPECT_EQ(h.imageMap->x(), hand.left);
    EXPECT_EQ(h.imageMap->y(), hand.top);
    tamvok::formats::CoastB00Reader reader(kRefData / "kfs1mres.b00");
    int checked = 0;
    // The limit is tested between entries, so the last one is still read to its end and the count
    // may pass 400.
    for (size_t i = 0; i < reader.entries().size() && checked < 400; ++i) {
        const auto& e = reader.entries()[i];
        // Skips entries wholly north or south of the view before their points are read; longitude
        // is checked point by point.
        if (e.south_udeg > h.ViewLimits.top || e.north_udeg < h.ViewLimits.bottom) continue;
        for (const auto& p : reader.read_points(i)) {
            // Points left out at this resolution are not joined by the drawn line, so their pixels
            // may well be blank.
            if (!p.used_at(h.CoastResolution)) continue;
            // Keeps one degree inside the view of 49 to 59 north and 11 west to 3 east, away from
            // whatever is drawn along its edges.
            if (p.lat_udeg < 50 * kDeg || p.lat_udeg > 58 * kDeg || p.lon_udeg < -10 * kDeg ||
                p.lon_udeg > 2 * kDeg) {
                continue;
            }
            const int x = hand.X(p.lon_udeg / 1e6), y = hand.Y(p.lat_udeg / 1e6);
            EXPECT_EQ(h.imageMap->Picture().pixel(x, y), qRgb(128, 128, 128)) << x << "," << y;
            ++checked;
        }
    }
    // Without this the test would pass even if the filters above let no point through.
    EXPECT_GT(checked, 100);
}

// Coastline files nowhere: the map draws without them, and says so once in the run.
TEST_F(MapWindowTest, MissingCoastlinesReportedOnce) {
    // Has to come before the window opens, since the first redraw already looks for the coastline
    // files.
    WriteIni(folder() + "nowhere/");
    Script script;
    script.on_dialog("cdialogOpenCoast", [](QDialog& d) { d.reject(); })
        .answer("ERROR! No TAMVOK Coastlines Files Found", Answer::kOk);
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 30, -20, 0));
    TestHost& h = *host;
    EXPECT_EQ(h.CoastFileName, "");
    // Two more redraws. The box answer was scripted once, so a second report would fail as
    // unscripted besides raising the count.
    h.menuViewWorld180180->trigger();
    h.menuViewUndo->trigger();
    EXPECT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.dialogs_run().size(), 1u);
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastNone);
    EXPECT_EQ(h.CoastFileName, "");
}

TEST_F(MapWindowTest, PlaceKeptInTheInitialisationFile) {
    Script script;
    {
        // Appends to the file already set up for the test. Binary mode keeps the CRLF line ends
        // exactly as written.
        std::ofstream out(ini(), std::ios::app | std::ios::binary);
        out << "[Position]\r\nQVMAP_TOP=30\r\nQVMAP_LEFT=40\r\nQVMAP_WIDTH=500\r\nQVMAP_HEIGHT="
               "400\r\n";
    }
    {
        TestHost h;
        // QRect takes x before y, so LEFT=40 comes first and TOP=30 second.
        EXPECT_EQ(h.geometry(), QRect(40, 30, 500, 400));
        h.show();
        h.setGeometry(60, 50, 520, 410);
        // Closing the window stores its place; the block then ends, so the file is read after the
        // window is gone.
        h.close();
    }
    const std::string text = [&] {
        std::ifstream in(ini(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The new y of 50 belongs in TOP and the new x of 60 in LEFT; swapped values would fail here.
    EXPECT_NE(text.find("QVMAP_TOP=50"), std::string::npos) << text;
    EXPECT_NE(text.find("QVMAP_LEFT=60"), std::string::npos) << text;
    EXPECT_NE(text.find("QVMAP_WIDTH=520"), std::string::npos) << text;
    // A stored place smaller than 200 x 200 gives the default place.
    ResetIniState();
    // State kept between windows has to be dropped, or the rewritten file would not be read
    // afresh.
    ResetMapWindowState();
    WriteIni(kRefData.string() + "/");
    {
        std::ofstream out(ini(), std::ios::app | std::ios::binary);
        // Just the width of 150 is below the limit while the height of 400 is not: one short side
        // is enough to reject the stored place.
        out << "[Position]\r\nQVMAP_TOP=30\r\nQVMAP_LEFT=40\r\nQVMAP_WIDTH=150\r\nQVMAP_HEIGHT="
               "400\r\n";
    }
    TestHost h;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The default place starts a tenth of the way in and covers 0.66 of each side: a screen of 800
    // by 600 gives x 80, y 60, width 528 and height 396.
    EXPECT_EQ(h.geometry(), QRect(static_cast<int>(std::lround(0.1 * screen.width())),
                                  static_cast<int>(std::lround(0.1 * screen.height())),
                                  static_cast<int>(std::lround(0.66 * screen.width())),
                                  static_cast<int>(std::lround(0.66 * screen.height()))));
}

TEST_F(MapWindowTest, AboutBox) {
    Script script;
    std::unique_ptr<TestHost> host = OpenHost(Box(40, 30, -20, 0));
    // The hook is queued before the command because the box is modal: trigger() returns after it
    // has been closed.
    script.on_dialog("*", [](QDialog& d) {
        EXPECT_TRUE(d.windowTitle().startsWith("About"));
        d.accept();
    });
    host->menuHelpAbout->trigger();
    EXPECT_EQ(script.dialogs_run().size(), 1u);
}

TEST_F(MapWindowTest, NoInitialisationFile) {
    // Has to be set before the first window is built, as the search for the file happens during
    // construction.
    setenv("TAMVOK_INI", (folder() + "none/tamvok_.ini").c_str(), 1);
    Script script;
    script.answer("No TAMVOK Initialization File found.", Answer::kOk);
    script.answer_always("", Answer::kOk);  // what filling the folder table reports
    TestHost h;
    ASSERT_GE(script.asked().size(), 1u);
    // The missing file must be the first thing reported, ahead of any messages that follow from
    // it.
    EXPECT_EQ(script.asked()[0].text, std::string("No TAMVOK Initialization File found.") +
                                          std::string(CRLF) +
                                          "TAMVOK Software Suite Not Installed.");
    // A second window does not search again.
    const size_t asked = script.asked().size();
    // The outcome of the first search is remembered, so opening another window adds no further
    // boxes.
    TestHost second;
    EXPECT_EQ(script.asked().size(), asked);
}

}  // namespace
