// The map view's arithmetic without a window: conversions, placement, the view commands,
// the overlap of areas, degree-minute-second forms and the distances (checked with PROJ's
// geod on the same sphere).
#include "windowed_common/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/tests/test_programs.h"

namespace {

using namespace tamvok::windowed;

// Views hold micro-degrees in 32-bit integers. 360 degrees are 360'000'000 and fit, but ten times
// that does not, so products of a view's extent need 64 bits or a double.
constexpr int32_t kDeg = 1'000'000;

// Arguments go top, bottom, left, right in degrees, while the kind comes first in the struct.
// Rounding rather than truncating keeps values such as 10.8 exact at 10'800'000, so the views can
// be compared for equality.
TMapLimits Box(double top, double bottom, double left, double right, uint8_t wrap = 0,
               uint8_t kind = kLimitsView) {
    auto u = [](double d) { return static_cast<int32_t>(std::llround(d * kDeg)); };
    return {kind, u(top), u(bottom), u(left), u(right), wrap};
}

// Comparing strings makes a failed expectation print all the fields. The casts to int matter
// because a uint8_t would be written to the stream as a character.
std::string Show(const TMapLimits& l) {
    std::ostringstream s;
    s << "kind " << int(l.kind) << " " << l.top << "/" << l.bottom << "/" << l.left << "/"
      << l.right << " flag " << int(l.lon360);
    return s.str();
}

// A view with 10 pixels per degree and a margin of 20 pixels: pixel positions are easy to
// compute by hand.
QvMapView TenPixelsPerDegree(const TMapLimits& view) {
    QvMapView map;
    map.ViewLimits = view;
    // The scale is in pixels per micro-degree, so 10 pixels per degree are 0.00001.
    map.MapScale = 10.0 / kDeg;
    map.MapMargin = 20;
    // The picture is the plot plus a margin on both sides: a view 40 degrees wide gives 40 * 10 +
    // 40 = 440 pixels. The subtraction is widened to 64 bits because 360 degrees times 10 would
    // overflow 32.
    map.Placement.width = static_cast<int>((view.right - int64_t{view.left}) * 10 / kDeg) + 40;
    map.Placement.height = static_cast<int>((view.top - int64_t{view.bottom}) * 10 / kDeg) + 40;
    return map;
}
// The longitude must be counted as the view counts it. In a view starting at 150 east, 200 gives
// 20 + 50 * 10 = 520, while -160 would land far to the left of the picture.
int XOf(const TMapLimits& view, double lon) {
    return 20 + static_cast<int>(std::lround((lon * kDeg - view.left) * 10 / kDeg));
}
// Pixels count downward from the top edge, so latitude is subtracted from the view's top: 25 north
// in a view with its top at 40 gives 20 + 150 = 170.
int YOf(const TMapLimits& view, double lat) {
    return 20 + static_cast<int>(std::lround((view.top - lat * kDeg) * 10 / kDeg));
}

TEST(MapView, WorldViews) {
    EXPECT_EQ(TMapLimits::world180(), (TMapLimits{2, 90 * kDeg, -90 * kDeg, -180 * kDeg, 180 * kDeg, 0}));
    EXPECT_EQ(TMapLimits::world360(), (TMapLimits{3, 90 * kDeg, -90 * kDeg, 0, 360 * kDeg, 1}));
    QvMapView map;
    EXPECT_EQ(map.ViewLimits, TMapLimits::world180());
    EXPECT_EQ(map.OriginalLimits.kind, kLimitsData);
    EXPECT_EQ(map.LastDrawnKind, 0);
    EXPECT_EQ(map.ReadoutMode, 2);
}

// In these rows each side moves out by a fifth of the view's width, latitudes included. A view 10
// degrees wide gains 2 on every side; -175..5 is 180 wide, so 36 is added and 10..0 north becomes
// 46..-36. Afterwards the longitudes are brought back into one of the two ways of counting:
// -180.8..-168.2 is shifted to 179.2..191.8 with the flag set, whereas -211..41 cannot be shifted
// whole and is cut at -180.
TEST(MapView, ZoomOut) {
    struct Case {
        const char* what;
        TMapLimits view;
        TMapLimits expected;
    } cases[] = {
        {"0..10 east, 0..10 north", Box(10, 0, 0, 10), Box(12, -2, -2, 12)},
        {"right beyond 180 sets the flag", Box(9, 0, 170, 179), Box(10.8, -1.8, 168.2, 180.8, 1)},
        {"left beyond -180 with right below 0 shifts by 360", Box(9, 0, -179, -170),
         Box(10.8, -1.8, 179.2, 191.8, 1)},
        {"left beyond -180 with right above 0 stops at -180", Box(10, 0, -175, 5),
         Box(46, -36, -180, 41)},
        {"the world stays the world", TMapLimits::world180(), TMapLimits::world180()},
        {"the 0..360 world stays", TMapLimits::world360(), TMapLimits::world360()},
        {"0..360 edges are kept in 0..360", Box(10, 0, 5, 355, 1), Box(80, -70, 0, 360, 1)},
        {"poles stop the latitudes", Box(85, 80, 10, 20), Box(87, 78, 8, 22)},
    };
    for (const Case& c : cases) {
        QvMapView map;
        map.ViewLimits = c.view;
        EXPECT_EQ(Show(map.ZoomOutLimits()), Show(c.expected)) << c.what;
    }
}

// The clicked point becomes the centre and stays it: where the moved view would pass a limit, both
// halves shrink alike. A click at 85 north in a view 20 high has only 5 degrees left to the pole,
// so the result is 90..80 and not 90..75. In longitude, 200 degrees around 90 east would be
// -10..190, which fits neither -180..180 nor 0..360, so it shrinks to 0..180. A view that fits
// after a shift keeps its width: -195..-155 becomes 165..205 with the flag.
TEST(MapView, MovePlot) {
    struct Case {
        const char* what;
        TMapLimits view;
        double lat, lon;
        TMapLimits expected;
    } cases[] = {
        {"20 degrees high, click at 85 north", Box(90, 70, -10, 10), 85, 0, Box(90, 80, -10, 10)},
        {"click near the south pole", Box(-70, -90, -10, 10), -85, 0, Box(-80, -90, -10, 10)},
        {"40 wide, click at 170 east", Box(20, 0, 140, 180), 10, 170, Box(20, 0, 150, 190, 1)},
        {"200 wide, click at 90 east", Box(20, 0, -100, 100), 10, 90, Box(20, 0, 0, 180)},
        {"40 wide, click at 175 west", Box(20, 0, -180, -140), 10, -175, Box(20, 0, 165, 205, 1)},
        {"left below -180 with right above 0", Box(20, 0, -150, 150), 10, -100,
         Box(20, 0, -180, -20)},
        {"0..360 view, click near 0", Box(20, 0, 0, 60, 1), 10, 10, Box(20, 0, 0, 20, 1)},
        {"0..360 view, click near 360", Box(20, 0, 300, 360, 1), 10, -5, Box(20, 0, 350, 360, 1)},
    };
    for (const Case& c : cases) {
        QvMapView map = TenPixelsPerDegree(c.view);
        double lon = c.lon;
        // The row says -5 but a 0..360 view counts it as 355. Only then does XOf give a pixel
        // inside the picture, 20 + 55 * 10 = 570.
        if (c.view.lon360 && lon < 0) lon += 360;
        EXPECT_EQ(Show(map.MovePlotLimits(XOf(c.view, lon), YOf(c.view, c.lat))), Show(c.expected))
            << c.what;
    }
}

// The flag survives only for a box that crosses 180. 170..190 keeps it, 190..200 lies wholly
// beyond and becomes -170..-160, and 160..175 drops the flag with its numbers unchanged. A box
// without width or height gives no view at all, as it would have no extent to scale.
TEST(MapView, ZoomBox) {
    struct Case {
        const char* what;
        TMapLimits view;
        double top, bottom, left, right;  // the box's corners
        std::optional<TMapLimits> expected;
    } cases[] = {
        {"inside", Box(40, 0, 0, 40), 30, 10, 5, 25, Box(30, 10, 5, 25)},
        {"170..190 in a 0..360 view keeps the flag", Box(40, 0, 150, 210, 1), 30, 10, 170, 190,
         Box(30, 10, 170, 190, 1)},
        {"190..200 in a 0..360 view comes back to -180..180", Box(40, 0, 150, 210, 1), 30, 10, 190,
         200, Box(30, 10, -170, -160)},
        {"160..175 in a 0..360 view", Box(40, 0, 150, 210, 1), 30, 10, 160, 175,
         Box(30, 10, 160, 175)},
        {"no width", Box(40, 0, 0, 40), 30, 10, 5, 5, std::nullopt},
        {"no height", Box(40, 0, 0, 40), 10, 10, 5, 25, std::nullopt},
    };
    for (const Case& c : cases) {
        QvMapView map = TenPixelsPerDegree(c.view);
        std::optional<TMapLimits> got = map.ZoomBoxLimits(
            XOf(c.view, c.left), YOf(c.view, c.top), XOf(c.view, c.right), YOf(c.view, c.bottom));
        // This has to stop the test on a mismatch, since the comparison below dereferences both
        // values. Rows that expect no view end here.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(Show(*got), Show(*c.expected)) << c.what;
        }
    }
    // A box dragged beyond the plot is cut to the view (the release clamped to the picture).
    const TMapLimits view = Box(40, 0, 0, 40);
    QvMapView map = TenPixelsPerDegree(view);
    // The picture is 440 pixels each way and its plot ends at pixel 420, so 10000 lies beyond
    // both. The far corner becomes 40 east, 0 north.
    std::optional<TMapLimits> got = map.ZoomBoxLimits(XOf(view, 20), YOf(view, 20), 10000, 10000);
    ASSERT_TRUE(got);
    EXPECT_EQ(Show(*got), Show(Box(20, 0, 20, 40)));
}

TEST(MapView, Conversions) {
    const TMapLimits view = Box(40, 0, 150, 210, 1);
    QvMapView map = TenPixelsPerDegree(view);
    // A longitude right of 180 degrees: negative from XToLon, above 180 from XToLonRaw.
    const int x = XOf(view, 200);
    // Here x is 520: 500 pixels past the margin are 50 degrees, added to the left edge at 150.
    // XToLon then takes off 360 to give -160.
    EXPECT_EQ(map.XToLonRaw(x), 200 * kDeg);
    EXPECT_EQ(map.XToLon(x), -160 * kDeg);
    EXPECT_DOUBLE_EQ(map.XToLonDeg(x), -160.0);
    EXPECT_EQ(map.LonToX(-160 * kDeg), x);  // negative longitudes +360 in a 0..360 view
    EXPECT_EQ(map.LonToX(200 * kDeg), x);
    EXPECT_EQ(map.LatToY(25 * kDeg), YOf(view, 25));
    EXPECT_EQ(map.YToLat(YOf(view, 25)), 25 * kDeg);
    EXPECT_DOUBLE_EQ(map.YToLatDeg(YOf(view, 25)), 25.0);
    // Rounding halves to even; truncation toward zero.
    map.MapScale = 0.5e-6;  // half a pixel per degree
    map.ViewLimits = Box(40, 0, 0, 40);
    // One degree is half a pixel, which rounds to the even 0 and leaves just the margin of 20.
    // Three degrees are 1.5 pixels and round to 2, so ordinary rounding up of halves would pass
    // the next line but fail this one.
    EXPECT_EQ(map.LonToX(1 * kDeg), 20);       // 0.5 -> 0
    EXPECT_EQ(map.LonToX(3 * kDeg), 22);       // 1.5 -> 2
    EXPECT_EQ(map.LonToXTrunc(3 * kDeg), 21);  // 1.5 -> 1
    // Latitude is measured from the top edge: 40 - 37 = 3 degrees, again 1.5 pixels, cut to 1 and
    // added to the margin.
    EXPECT_EQ(map.LatToYTrunc(37 * kDeg), 21);
    // Minutes: 90 minutes = 1.5 degrees.
    map.MapScale = 10.0 / kDeg;
    EXPECT_EQ(map.MinutesToX(90), 35);
    // 60 * 39 minutes are 39 degrees north, one degree below the top edge, so 10 pixels plus the
    // margin of 20.
    EXPECT_EQ(map.MinutesToY(60 * 39), 30);
}

TEST(MapView, DeepZoomNeverOverflows) {
    QvMapView map;
    // The view is 100 micro-degrees on each side, which puts several pixels on one micro-degree.
    map.ViewLimits = Box(0.0001, 0, 0, 0.0001);
    map.SetupPlacement(1200, 800);
    ASSERT_GT(map.MapScale, 0);
    // The far side of the globe is millions of pixels away: clamped, not wrapped around.
    EXPECT_EQ(map.LonToX(180 * kDeg), kPixelLimit);
    EXPECT_EQ(map.LonToX(-180 * kDeg), -kPixelLimit);
    EXPECT_EQ(map.LatToY(-90 * kDeg), kPixelLimit);
    EXPECT_EQ(map.LatToYTrunc(90 * kDeg), -kPixelLimit);
    // The floating form is checked by size only. 180 degrees are 1.8 million times the view's
    // width, so a plot a few hundred pixels wide gives far more than 100 million.
    EXPECT_GT(map.LonToXf(180 * kDeg), 1e8);
    EXPECT_EQ(map.MinutesToX(10000), kPixelLimit);
    // Pixels far outside give positions saturated, not wrapped.
    map.MapScale = 1e-12;
    // The largest int divided by 1e-12 is about 2e21 micro-degrees, far outside 32 bits, so the
    // answer must stop at the largest value the type holds.
    EXPECT_EQ(map.XToLonRaw(std::numeric_limits<int>::max()), std::numeric_limits<int32_t>::max());
}

// A side without extent is opened to 1000 micro-degrees, half to each side: 10 degrees become
// 9'999'500..10'000'500. At a limit the whole amount goes inward, so the pole gives 90'000'000
// down to 89'999'000 and 180 east moves only its left edge. A direction that already has extent
// stays as it is. A right edge below the left one means the view crosses 180, so 170..-170 becomes
// 170..190 with the flag.
TEST(MapView, MinimumExtent) {
    struct Case {
        const char* what;
        TMapLimits view;
        TMapLimits expected;
    } cases[] = {
        {"a point", Box(10, 10, 20, 20), {4, 10'000'500, 9'999'500, 19'999'500, 20'000'500, 0}},
        {"a line along a parallel",
         Box(10, 10, 20, 21),
         {4, 10'000'500, 9'999'500, 20 * kDeg, 21 * kDeg, 0}},
        {"at the north pole", Box(90, 90, 0, 0), {4, 90 * kDeg, 89'999'000, -500, 500, 0}},
        {"at 180 east", Box(0, -1, 180, 180), {4, 0, -kDeg, 179'999'000, 180 * kDeg, 0}},
        {"across 180 without its flag", Box(10, 0, 170, -170), Box(10, 0, 170, 190, 1)},
        {"a normal view", Box(10, 0, 0, 10), Box(10, 0, 0, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(WithMinimumExtent(c.view)), Show(c.expected)) << c.what;
    }
    // A point survey as the view: the placement has a finite, positive scale.
    QvMapView map;
    map.ViewLimits = Box(10, 10, 20, 20);
    map.SetupPlacement(800, 600);
    EXPECT_TRUE(std::isfinite(map.MapScale));
    EXPECT_GT(map.MapScale, 0);
    // The extra extent is split evenly around the point, so the point itself must fall in the
    // middle of the picture.
    EXPECT_EQ(map.LonToX(20 * kDeg), map.Placement.width / 2);
}

TEST(MapView, Placement) {
    // Wider than the area: full width, centred vertically. Area 800 x 600, margin 30,
    // view 0..20 east, 0..10 north: inner 740 x 540, aspect 2 > 1.3704; plot height
    // round(740 / 2) = 370, picture 800 x 430 at top round(170 / 2) = 85.
    QvMapView map;
    map.MapMargin = 30;
    map.ViewLimits = Box(10, 0, 0, 20);
    map.SetupPlacement(800, 600);
    // The last two numbers are the longitude and latitude spans that the whole inner area would
    // cover at this scale: 740 pixels are 20 degrees, and 540 pixels at 0.000037 pixels per
    // micro-degree are 14'594'595.
    EXPECT_EQ(map.Placement, (MapPlacement{0, 85, 800, 430, 20'000'000, 14'594'595}));
    EXPECT_DOUBLE_EQ(map.MapScale, 740.0 / 20e6);
    EXPECT_EQ(map.LonToX(0), 30);
    EXPECT_EQ(map.LonToX(20 * kDeg), 770);
    // Positions count from the picture's own corner, not the window's. The equator is 370 pixels
    // below the margin of 30, and the picture's top of 85 is not added.
    EXPECT_EQ(map.LatToY(0), 400);
    // Higher than the area: full height, centred horizontally. View 0..10 east, 0..20 north:
    // plot width round(0.5 / 1.37037 x 740) = 270, picture 330 x 600 at left 235.
    map.ViewLimits = Box(20, 0, 0, 10);
    map.SetupPlacement(800, 600);
    EXPECT_EQ(map.Placement, (MapPlacement{235, 0, 330, 600, 27'407'407, 20'000'000}));
    EXPECT_DOUBLE_EQ(map.MapScale, 540.0 / 20e6);
    // A window smaller than its margins still gives a finite scale.
    map.SetupPlacement(10, 10);
    EXPECT_TRUE(std::isfinite(map.MapScale));
    EXPECT_GT(map.MapScale, 0);
}

TEST(MapView, ApplyViewRollsBackViewUndoAndScale) {
    QvMapView map;
    map.ViewLimits = Box(40, 0, 0, 40);
    map.SetupPlacement(800, 600);
    const TMapLimits before = map.ViewLimits;
    const double scale = map.MapScale;
    const MapPlacement placement = map.Placement;
    // The undo view differs from both the current and the new view, so a rollback that restored
    // the wrong one would show.
    map.UndoLimits = Box(50, 10, 10, 50);

    // The host draws (placement and scale change) and then declines.
    bool declined = map.ApplyView(Box(20, 10, 10, 30), [&] {
        EXPECT_EQ(map.UndoLimits, before);
        EXPECT_EQ(Show(map.ViewLimits), Show(Box(20, 10, 10, 30)));
        map.SetupPlacement(800, 600);
        EXPECT_NE(map.MapScale, scale);
        return false;
    });
    EXPECT_FALSE(declined);
    EXPECT_EQ(map.ViewLimits, before);
    EXPECT_EQ(Show(map.UndoLimits), Show(Box(50, 10, 10, 50)));
    // Exact equality is meant: the old scale has to come back as it was, in step with the picture
    // still on show.
    EXPECT_EQ(map.MapScale, scale);
    EXPECT_EQ(map.Placement, placement);

    EXPECT_TRUE(map.ApplyView(Box(20, 10, 10, 30), [&] {
        map.SetupPlacement(800, 600);
        return true;
    }));
    EXPECT_EQ(Show(map.ViewLimits), Show(Box(20, 10, 10, 30)));
    EXPECT_EQ(map.UndoLimits, before);

    // Undo goes back to UndoLimits and leaves it as it is; declined, nothing changes.
    const double zoomed_scale = map.MapScale;
    EXPECT_FALSE(map.ApplyUndo([&] {
        EXPECT_EQ(map.ViewLimits, before);
        map.SetupPlacement(400, 300);
        return false;
    }));
    EXPECT_EQ(Show(map.ViewLimits), Show(Box(20, 10, 10, 30)));
    EXPECT_EQ(map.MapScale, zoomed_scale);
    // This callback accepts without calling SetupPlacement, so the scale stays at zoomed_scale.
    // The resize check at the end of the test relies on that.
    EXPECT_TRUE(map.ApplyUndo([] { return true; }));
    EXPECT_EQ(map.ViewLimits, before);
    // The view and the undo view are now equal, so a further undo would lead to the same view.
    EXPECT_EQ(map.UndoLimits, before);

    // A declined resize redraw keeps the scale of the picture on show.
    EXPECT_FALSE(map.RedrawView([&] {
        map.SetupPlacement(300, 200);
        return false;
    }));
    EXPECT_EQ(map.MapScale, zoomed_scale);
}

// Areas that only share an edge do not overlap. Areas counted differently are first brought to one
// count: -175..-170 becomes 185..190 and lies within 160..200. An area straddling 0 falls into two
// pieces in a 0..360 view, so -10..10 is 350..360 and 0..10; the first meets 300..355, the second
// meets 5..40, and neither meets 100..200.
TEST(MapView, RegionsOverlap) {
    struct Case {
        const char* what;
        TMapLimits a, b;
        bool overlap;
    } cases[] = {
        {"inside", Box(10, 0, 0, 10), Box(20, -10, -10, 20), true},
        {"apart", Box(10, 0, 0, 10), Box(10, 0, 20, 30), false},
        {"touching along a parallel", Box(10, 0, 0, 10), Box(20, 10, 0, 10), false},
        {"touching along a meridian", Box(10, 0, 0, 10), Box(10, 0, 10, 20), false},
        {"-175..-170 against a 0..360 view 160..200", Box(10, 0, -175, -170),
         Box(20, -20, 160, 200, 1), true},
        {"0..360 area against -180..180", Box(10, 0, 170, 190, 1), Box(5, 1, -175, -172), true},
        {"0..360 area misses", Box(10, 0, 170, 190, 1), Box(5, 1, -160, -150), false},
        {"area straddling 0 against 0..360 view", Box(10, 0, -10, 10), Box(20, -20, 5, 40, 1),
         true},
        {"area straddling 0, western piece", Box(10, 0, -10, 10), Box(20, -20, 300, 355, 1), true},
        {"area straddling 0 misses", Box(10, 0, -10, 10), Box(20, -20, 100, 200, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionsOverlap(c.a, c.b), c.overlap) << c.what;
        // The answer must not depend on the order of the two areas, so every row also runs with
        // the 0..360 area on the other side.
        EXPECT_EQ(RegionsOverlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

// The last field is in hundredths of a second, and each field carries the sign, since a degree
// field of 0 cannot: -0.5 degrees is 0, -30, 0. For 12'345'678, the fraction 0.345678 * 60 gives
// 20 minutes, and the remaining 0.74068 * 60 gives 44.44 seconds, stored as 4444. Rounding up to
// 60.00 seconds carries through minutes into degrees.
TEST(MapView, DegreesMinutesSeconds) {
    struct Case {
        int32_t value;
        DegMinSec dms;
    } cases[] = {
        {-12'345'678, {-12, -20, -4444}},
        {-12'500'000, {-12, -30, 0}},
        {12'345'678, {12, 20, 4444}},
        {-500'000, {0, -30, 0}},
        {0, {0, 0, 0}},
        {999'999, {1, 0, 0}},  // 59' 59.9964" would show 60.00 seconds: carried
        {-999'999, {-1, 0, 0}},
        {16'666, {0, 1, 0}},  // 0' 59.9976" -> 1' 0.00"
        {89'999'999, {90, 0, 0}},
        {179'999'861, {179, 59, 5950}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MicrodegToDMS(c.value), c.dms) << c.value;
    }
    // Back again: within one micro-degree of hundredths of seconds (0.28 micro-degrees each).
    for (int32_t v : {-12'345'678, 12'345'678, -500'000, 179'999'861, 45'000'001, -89'999'999}) {
        DegMinSec d = MicrodegToDMS(v);
        // The way back cannot be exact: -89'999'999 is rounded to -90 degrees and returns as
        // -90'000'000, one micro-degree off.
        EXPECT_NEAR(DMSToMicrodeg(d.degrees, d.minutes, d.hundredths), v, 2) << v;
    }
    EXPECT_EQ(DMSToMicrodeg(-12, -30, 0), -12'500'000);
    EXPECT_EQ(DMSToMicrodeg(0, 30, 0), 500'000);
    // 3600 hundredths are 36 seconds, a hundredth of a degree, so 10'000 micro-degrees are added.
    EXPECT_EQ(DMSToMicrodeg(10, 0, 3600), 10'010'000);
}

TEST(MapView, FlatDistance) {
    // One minute of latitude is one nautical mile; the longitude difference is taken the
    // short way across 180 degrees and scaled at the first latitude.
    EXPECT_NEAR(FlatDistanceNm(0, 0, 1.0 / 60, 0), 1.0, 1e-9);
    EXPECT_NEAR(FlatDistanceNm(0, 179.5, 0, -179.5), 60.0, 1e-9);
    EXPECT_NEAR(FlatDistanceNm(0, -179.5, 0, 179.5), 60.0, 1e-9);
    // One degree of longitude is 60 miles at the equator, and the cosine of 60 degrees halves it.
    EXPECT_NEAR(FlatDistanceNm(60, 10, 60, 11), 30.0, 1e-3);
    EXPECT_NEAR(FlatDistanceNm(60, 0, 60, 360), 0.0, 1e-9);
    EXPECT_EQ(FlatDistanceNm(12, 34, 12, 34), 0.0);
}

// The great-circle distance against PROJ's geod on the sphere of 1852 m per arc-minute.
TEST(MapView, GreatCircleAgainstGeod) {
    using tamvok::testing::have_tool;
    using tamvok::testing::run_command;
    // Very close and nearly opposite points are included because common great-circle formulas lose
    // digits there: the arc cosine for small distances, the haversine near the antipodes. The pair
    // at 45.0000001 is only about 11 millimetres apart.
    struct Pair {
        double lat1, lon1, lat2, lon2;
    } pairs[] = {
        {0, 0, 1.0 / 60, 0},       // one minute of latitude
        {0, 0, 0, 0},              // identical
        {45, 10, 45.0000001, 10},  // near-identical
        {12.3456789, -45.6789, 12.3456790, -45.6789001},
        {10, 179.5, -10, -179.5},      // across 180
        {-33.9, 151.2, 37.8, -122.4},  // across the Pacific
        {89.9, 0, 89.9, 180},          // over the pole
        {-89.99, 45, -89.99, -135},
        {0, 0, 0, 180},  // antipodes
        {30, 20, -30, -160},
        {45, 90, -45, -90.000001},  // nearly antipodal
        {51.5, -0.1, 40.7, -74.0},
    };
    if (!have_tool("echo | geod +ellps=sphere +R=1 -I"))
        GTEST_SKIP() << "PROJ's geod is not installed";
    std::ostringstream input;
    // The stream's default of six digits would write 45.0000001 as 45 and turn the near-identical
    // pair into an identical one.
    input.precision(12);
    for (const Pair& p : pairs)
        input << p.lat1 << " " << p.lon1 << " " << p.lat2 << " " << p.lon2 << "\\n";
    std::ostringstream radius;
    // Six digits would round the radius of about 6366707 m to 6366710, an error of some 9 m over
    // half the globe against a tolerance of 2 mm.
    radius.precision(15);
    radius << GreatCircleRadiusMeters();
    // The -I option asks for the inverse problem, two points in and two azimuths and a distance
    // out. The -f format makes the azimuths decimal numbers, without which they could not be read
    // as doubles below. The \n written after each pair is expanded by the shell's printf.
    const std::optional<std::string> out = run_command(
        "printf '" + input.str() + "' | geod +ellps=sphere +R=" + radius.str() + " -I -f %.9f");
    ASSERT_TRUE(out);
    std::istringstream lines(*out);
    for (const Pair& p : pairs) {
        double az1 = 0, az2 = 0, metres = -1;
        // The results carry no names and are matched to the pairs by order alone, so a missing
        // line must stop the test.
        ASSERT_TRUE(lines >> az1 >> az2 >> metres);
        EXPECT_NEAR(GreatCircleMeters(p.lat1, p.lon1, p.lat2, p.lon2), metres, 0.002)
            << p.lat1 << " " << p.lon1 << " " << p.lat2 << " " << p.lon2;
    }
    EXPECT_NEAR(GreatCircleMeters(0, 0, 1.0 / 60, 0), 1852.0, 1e-6);
    // Half the circumference is 180 * 60 arc-minutes of 1852 m, 20'001'600 m.
    EXPECT_NEAR(GreatCircleMeters(0, 0, 0, 180), 180 * 60 * 1852.0, 1e-3);
}

}  // namespace
