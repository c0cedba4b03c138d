// The graticule: intervals from the extents, the degree lines and minute ticks in a view,
// the label texts and the label places, against the examples worked by hand.
#include "windowed_common/map_graticule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace tamvok::windowed;

constexpr int32_t kDeg = 1'000'000;

TMapLimits Box(double top, double bottom, double left, double right, uint8_t wrap = 0) {
    auto u = [](double d) { return static_cast<int32_t>(std::llround(d * kDeg)); };
    return {kLimitsView, u(top), u(bottom), u(left), u(right), wrap};
}

// Every character 7 pixels wide (the degree sign counts once), 14 pixels high.
LabelMetrics FixedMetrics() {
    LabelMetrics m;
    m.width = [](const std::string& text, bool) {
        int chars = 0;
        for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
        return 7 * chars;
    };
    m.height_99n = 14;
    m.height_999 = 14;
    return m;
}

bool Has(const std::vector<MapLabel>& labels, const MapLabel& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

int Count(const std::vector<MapLabel>& labels, const std::string& text) {
    return static_cast<int>(std::count_if(labels.begin(), labels.end(),
                                          [&](const MapLabel& l) { return l.text == text; }));
}

TEST(Graticule, Intervals) {
    struct Case {
        int64_t effective, extent;
        bool latitude;
        GraticuleInterval expected;
    } cases[] = {
        {360'000'000, 360'000'000, false, {30, 600}},
        {90'000'001, 60'000'000, false, {30, 600}},
        {90'000'000, 60'000'000, false, {15, 300}},   // not above 90,000,000
        {200'000'000, 40'000'000, false, {15, 300}},  // the view's own extent decides too
        {40'000'000, 25'000'000, true, {10, 120}},
        {20'000'000, 10'000'000, false, {5, 60}},
        {10'000'000, 5'000'000, false, {2, 30}},
        {3'000'000, 1'000'000, false, {1, 15}},
        {1'000'001, 500'000, false, {1, 10}},
        {1'000'000, 1'000'000, false, {1, 5}},  // both 1,000,000: the 5-minute row
        {600'000, 600'000, true, {1, 5}},
        {300'000, 130'000, false, {1, 2}},
        {300'000, 120'000, false, {1, 1}},
        {300'000, 120'000, true, {1, 2}},  // latitudes: the 2-minute row from 119,999
        {300'000, 119'999, true, {1, 1}},
        {100'000, 100'000, false, {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseGraticuleInterval(c.effective, c.extent, c.latitude), c.expected)
            << c.effective << " " << c.extent << (c.latitude ? " latitude" : " longitude");
    }
}

TEST(Graticule, LabelTexts) {
    struct Case {
        int64_t degree;
        const char* lon;
        const char* lat;
    } cases[] = {{0, "0", "0"},        {30, "30E", "30N"},    {-30, "30W", "30S"},
                 {180, "180", "180N"}, {-180, "180", "180S"}, {200, "160W", "200N"},
                 {359, "1W", "359N"},  {360, "0", "360N"},    {179, "179E", "179N"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LongitudeLabel(c.degree), c.lon) << c.degree;
        EXPECT_EQ(LatitudeLabel(c.degree), c.lat) << c.degree;
    }
}

// A view 0..1 north, 0..1 east in a square area of 500 x 500 with a margin of 30: the plot
// is 440 pixels square, both extents 1,000,000: one degree and five minutes on both axes.
TEST(Graticule, OneDegreeSquare) {
    QvMapView map;
    map.MapMargin = 30;
    map.ViewLimits = Box(1, 0, 0, 1);
    map.SetupPlacement(500, 500);
    ASSERT_EQ(map.Placement.width, 500);
    ASSERT_EQ(map.Placement.height, 500);
    const GraticuleAxis lon = LongitudeAxis(map), lat = LatitudeAxis(map);
    for (const GraticuleAxis& axis : {lon, lat}) {
        EXPECT_EQ(axis.interval, (GraticuleInterval{1, 5}));
        EXPECT_EQ(axis.first_degree, 0);
        EXPECT_EQ(axis.last_degree, 1);
        EXPECT_EQ(axis.first_tick_min, 0);
        EXPECT_EQ(axis.last_tick_min, 60);
        EXPECT_TRUE(axis.minute_labels());
    }
    const std::vector<MapLabel> labels = GraticuleLabels(map, lon, lat, FixedMetrics());
    // Degree labels: "1E" centred on x = 30 + 440 = 470, below at 500 - 30 + 5, above at
    // 30 - 14 - 5; "1N" centred on y = 30 (top - 7), left at 30 - 14 - 3, right at 473.
    EXPECT_TRUE(Has(labels, {"1E", 463, 475, false}));
    EXPECT_TRUE(Has(labels, {"1E", 463, 11, false}));
    EXPECT_TRUE(Has(labels, {"1N", 13, 23, false}));
    EXPECT_TRUE(Has(labels, {"1N", 473, 23, false}));
    EXPECT_TRUE(Has(labels, {"0", 26, 475, false}));  // 30 - round(3.5), halves to even
    EXPECT_TRUE(Has(labels, {"0", 20, 463, false}));
    // Minute labels 5' to 55' on each side of both axes; 5' lies at 30 + round(440 / 12) = 67.
    for (int m = 5; m <= 55; m += 5) {
        EXPECT_EQ(Count(labels, std::to_string(m) + "'"), 4) << m;
    }
    EXPECT_TRUE(Has(labels, {"5'", 60, 473, true}));
    EXPECT_TRUE(Has(labels, {"5'", 60, 13, true}));
    EXPECT_TRUE(Has(labels, {"5'", 13, 426, true}));  // y = 30 + round(440 x 55 / 60) - 7
    EXPECT_EQ(Count(labels, "0'"), 0);
    EXPECT_EQ(Count(labels, "60'"), 0);
    // No extra degree label.
    for (const MapLabel& l : labels)
        EXPECT_EQ(l.text.find("\xC2\xB0"), std::string::npos) << l.text;
    EXPECT_EQ(labels.size(), 4u + 4u + 44u);
}

// A view 10.2..10.8 north: no latitude degree line, so the degree mark "10°" goes left of
// the first minute tick (615 minutes).
TEST(Graticule, DegreeMarkWithoutDegreeLine) {
    QvMapView map;
    map.MapMargin = 30;
    map.ViewLimits = Box(10.8, 10.2, 0, 1);
    map.SetupPlacement(500, 500);
    // Full width: scale 440 / 1,000,000, plot height round(0.6 x 440) = 264, effective
    // latitude extent round(440 / 264 x 600,000) = 1,000,000.
    ASSERT_EQ(map.Placement.grid_lat_extent_udeg, 1'000'000);
    const GraticuleAxis lat = LatitudeAxis(map);
    EXPECT_EQ(lat.interval, (GraticuleInterval{1, 5}));
    EXPECT_LT(lat.last_degree, lat.first_degree);
    EXPECT_EQ(lat.first_tick_min, 615);
    EXPECT_EQ(lat.last_tick_min, 645);
    const std::vector<MapLabel> labels =
        GraticuleLabels(map, LongitudeAxis(map), lat, FixedMetrics());
    // x = 30 - 21 - 28 - 3; y = MinutesToY(615) - 7 = round(0.55 x 440) + 30 - 7.
    EXPECT_TRUE(Has(labels, {"10\xC2\xB0", -22, 265, false}));
    // Minute labels on both axes (the longitudes 0..1 east have them too).
    EXPECT_EQ(Count(labels, "15'"), 4);
    EXPECT_EQ(Count(labels, "45'"), 4);
    EXPECT_EQ(Count(labels, "10N"), 0);
}

TEST(Graticule, DegreeLinesInViews) {
    struct Case {
        const char* what;
        TMapLimits view;
        int area_w, area_h;
        GraticuleInterval lon_interval;
        int64_t first, last;
        std::vector<std::string> lon_labels;  // in order, below the frame
    } cases[] = {
        {"the world",
         TMapLimits::world180(),
         1200,
         800,
         {30, 600},
         -180,
         180,
         {"180", "150W", "120W", "90W", "60W", "30W", "0", "30E", "60E", "90E", "120E", "150E",
          "180"}},
        {"the 0..360 world",
         TMapLimits::world360(),
         1200,
         800,
         {30, 600},
         0,
         360,
         {"0", "30E", "60E", "90E", "120E", "150E", "180", "150W", "120W", "90W", "60W", "30W",
          "0"}},
        {"across 180 in a 0..360 view",
         Box(10, -10, 150, 210, 1),
         1200,
         800,
         {15, 300},
         150,
         210,
         {"150E", "165E", "180", "165W", "150W"}},
        // Full height; effective longitude extent round(1160 / 760 x 20,000,000) above 30,000,000.
        {"200 east in a 0..360 view",
         Box(10, -10, 190, 210, 1),
         1200,
         800,
         {10, 120},
         190,
         210,
         {"170W", "160W", "150W"}},
        {"edges between lines",
         Box(10, 0, -7.5, 12.5),
         1200,
         800,
         {5, 60},
         -5,
         10,
         {"5W", "0", "5E", "10E"}},
    };
    for (const Case& c : cases) {
        QvMapView map;
        map.ViewLimits = c.view;
        map.SetupPlacement(c.area_w, c.area_h);
        const GraticuleAxis lon = LongitudeAxis(map);
        EXPECT_EQ(lon.interval, c.lon_interval) << c.what;
        EXPECT_EQ(lon.first_degree, c.first) << c.what;
        EXPECT_EQ(lon.last_degree, c.last) << c.what;
        std::vector<std::string> below;
        const int y_below = map.Placement.height - map.MapMargin + 5;
        for (const MapLabel& l : GraticuleLabels(map, lon, LatitudeAxis(map), FixedMetrics())) {
            if (l.y == y_below && !l.small) below.push_back(l.text);
        }
        EXPECT_EQ(below, c.lon_labels) << c.what;
    }
}

}  // namespace
