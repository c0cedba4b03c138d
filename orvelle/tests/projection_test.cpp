// Page, frame limits and projection, against the formulas worked by hand: Mercator
// ordinate ln(tan(|phi|/2 + 45 degrees)), the fit of the map into the 1000-unit square and
// the truncation of plot coordinates.
#include "orvelle/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using namespace tamvok::orvelle;

// Recomputes in plain arithmetic what FrameProjection and PageSettings should give, and compares
// the results, mostly without tolerance. A frame is built from north, south, west, east and the
// dateline flag, in that order. From it the projection chooses its letter, fits the longer side to
// 1000 units, centres the shorter one, and then converts longitudes and latitudes to plot units.
// The tests follow that path from the choice of projection to the fit, the conversions and the
// degenerate frames, and end with the page sizes.
constexpr double kDeg = 0.0174533;

double mercator(double lat) {
    const double r = lat * kDeg;
    // 0.7854 and kDeg are rounded, so mercator(0) is about 0.0000037 and not zero, which is why
    // the tests subtract it. More digits here would move the expected values by far more than
    // EXPECT_DOUBLE_EQ allows.
    const double y = std::log(std::tan(std::fabs(r) * 0.5 + 0.7854));
    return lat < 0 ? -y : y;
}

struct ChoiceCase {
    double north, south;
    char letter;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) {
        *os << c.north << ".." << c.south << " -> " << c.letter;
    }
};

class ProjectionChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The bound itself still gives Mercator: 80 and -80 yield M, while 85 and -80.5 yield C. One limit
// beyond 80 degrees on either side of the equator is enough.
TEST_P(ProjectionChoice, CylindricalBeyondEightyDegrees) {
    const ChoiceCase& c = GetParam();
    FrameProjection p({c.north, c.south, -10, 10, false});
    EXPECT_EQ(p.letter(), c.letter);
    EXPECT_EQ(p.name(), c.letter == 'C' ? "Cylindrical Equidis" : "Mercator projection");
}

INSTANTIATE_TEST_SUITE_P(Limits, ProjectionChoice,
                         ::testing::Values(ChoiceCase{85, 70, 'C'}, ChoiceCase{80, 70, 'M'},
                                           ChoiceCase{-70, -80, 'M'}, ChoiceCase{-70, -80.5, 'C'},
                                           ChoiceCase{10, -10, 'M'}));

TEST(Projection, SquareAreaUsesTheFirstBranch) {
    // dx = dy exactly: a cylindrical frame (y is the latitude in radians) whose latitudes
    // and longitudes are the same numbers.
    FrameProjection p({85, 45, 45, 85, false});
    EXPECT_EQ(p.letter(), 'C');
    EXPECT_EQ(p.x_offset(), 60);
    EXPECT_EQ(p.width(), 1000);
    EXPECT_EQ(p.height(), 1000);
    EXPECT_EQ(p.y_offset(), 60);
}

// Worked through: dx is 0.6981 and dy 0.1754, so k is about 1432.4. The height 251.28 is cut to
// 251, and the offset (1000 - 251.28) / 2 + 60 = 434.36 to 434.
TEST(Projection, WideAreaIsCentredVertically) {
    FrameProjection p({10, 0, -100, -60, false});
    const double dx = -60 * kDeg - -100 * kDeg;
    const double dy = mercator(10) - mercator(0);
    const double k = 1000 / dx;
    EXPECT_EQ(p.width(), 1000);
    EXPECT_EQ(p.x_offset(), 60);
    EXPECT_EQ(p.height(), static_cast<int>(dy * k));
    EXPECT_EQ(p.y_offset(), static_cast<int>((1000 - dy * k) * 0.5 + 60));
    // The map sits in the middle of the square.
    EXPECT_NEAR(p.y_offset() - 60 + p.height() / 2.0, 500, 1);
}

// Here dy, 0.7629, is the longer side and sets k to about 1310.8; the width 228.77 becomes 228 and
// the x offset 445.
TEST(Projection, TallAreaIsCentredHorizontally) {
    FrameProjection p({40, 0, -5, 5, false});
    const double dx = 5 * kDeg - -5 * kDeg;
    const double dy = mercator(40) - mercator(0);
    const double k = 1000 / dy;
    EXPECT_EQ(p.height(), 1000);
    EXPECT_EQ(p.y_offset(), 60);
    EXPECT_EQ(p.width(), static_cast<int>(dx * k));
    EXPECT_EQ(p.x_offset(), static_cast<int>((1000 - dx * k) * 0.5 + 60));
    EXPECT_DOUBLE_EQ(p.spans().a_lon, 10);
    // The longitude span that would fill the whole square at this scale: 10 degrees take up 228.77
    // units, so 1000 units take about 43.7 degrees.
    EXPECT_DOUBLE_EQ(p.spans().b_lon, 10 * dy / dx);
    EXPECT_DOUBLE_EQ(p.spans().b_lat, 40);
}

TEST(Projection, ConversionsTruncateTowardZero) {
    FrameProjection p({45, 35, -49, -41, false});
    const double dx = -41 * kDeg - -49 * kDeg;
    const double dy = mercator(45) - mercator(35);
    const double k = 1000 / std::max(dx, dy);
    // -50.5 lies west of the frame and is not clipped: it gives about -114.55, cut to -114. The
    // latitude 34 below likewise falls south of it.
    for (double lon : {-49.0, -47.123, -41.0, -50.5}) {
        EXPECT_EQ(p.LON2USER(lon), static_cast<int32_t>((lon * kDeg - -49 * kDeg) * k)) << lon;
    }
    for (double lat : {35.0, 40.77, 45.0, 34.0}) {
        EXPECT_EQ(p.LAT2USER(lat), static_cast<int32_t>((mercator(lat) - mercator(35)) * k)) << lat;
    }
    // West of the frame truncates toward zero, not down.
    EXPECT_EQ(p.LON2USER(-49.0001), 0);
}

// The plain formula fails here: 90 * kDeg / 2 + 0.7854 is 1.5707985, just past pi/2, where the
// tangent is negative and has no logarithm. So the poles are checked for finiteness and order, not
// against mercator().
TEST(Projection, PolesGiveFiniteOrdinates) {
    FrameProjection p({60, 50, 0, 10, false});
    ASSERT_EQ(p.letter(), 'M');
    EXPECT_TRUE(std::isfinite(p.y_of(90)));
    EXPECT_TRUE(std::isfinite(p.y_of(-90)));
    EXPECT_GT(p.LAT2USER(90), p.LAT2USER(89));
    EXPECT_LT(p.LAT2USER(-90), 0);
}

// Equal limits would make dx and dy zero and the scale infinite. The span is added evenly about
// the point, except at the pole, where it all goes south because north may not pass 90.
TEST(Projection, PointSurveyIsWidenedNotDividedByZero) {
    FrameProjection p({30, 30, 150, 150, false});
    EXPECT_NEAR(p.limits().north - p.limits().south, kLeastFrameSpan, 1e-9);
    EXPECT_NEAR(p.limits().east - p.limits().west, kLeastFrameSpan, 1e-9);
    EXPECT_NEAR((p.limits().north + p.limits().south) / 2, 30, 1e-12);
    EXPECT_GT(p.width(), 0);
    EXPECT_GT(p.height(), 0);
    EXPECT_LE(p.width(), 1000);
    // A point on the pole stays inside the globe.
    FrameProjection q({90, 90, 0, 0, false});
    EXPECT_DOUBLE_EQ(q.limits().north, 90);
    EXPECT_DOUBLE_EQ(q.limits().south, 90 - kLeastFrameSpan);
}

TEST(Projection, GridSpansScaleTheShortSide) {
    FrameProjection p({10, 0, -100, -60, false});
    const double dx = 40 * kDeg;
    const double dy = mercator(10) - mercator(0);
    EXPECT_DOUBLE_EQ(p.spans().a_lat, 10);
    EXPECT_DOUBLE_EQ(p.spans().b_lat, 10 * dx / dy);
    EXPECT_DOUBLE_EQ(p.spans().b_lon, 40);
}

struct PageCase {
    bool chart_sheets;
    double scale;
    int bbox_width, bbox_height;
    friend void PrintTo(const PageCase& c, std::ostream* os) {
        *os << (c.chart_sheets ? "A4 landscape" : "Letter portrait") << " at " << c.scale;
    }
};

class Page : public ::testing::TestWithParam<PageCase> {};

// Letter at 0.75 gives 612 * 1.5 = 918 wide. At 25.0 the expected sizes are 612 and 792 times
// 19.98, rounded to the nearest whole number, so the scale is held at 9.99.
TEST_P(Page, BoundingBoxIsTwiceThePageTimesTheScale) {
    const PageCase& c = GetParam();
    const PageSettings page = PageSettings::choose(c.chart_sheets, c.scale);
    EXPECT_EQ(page.bbox_width(), c.bbox_width);
    EXPECT_EQ(page.bbox_height(), c.bbox_height);
    // "Portrait " carries a trailing blank that makes it as long as "Landscape", nine characters.
    EXPECT_EQ(page.orientation_word(), c.chart_sheets ? "Landscape" : "Portrait ");
}

INSTANTIATE_TEST_SUITE_P(Scales, Page,
                         ::testing::Values(PageCase{false, 0.5, 612, 792},
                                           PageCase{false, 0.75, 918, 1188},
                                           PageCase{true, 0.5, 842, 595},
                                           PageCase{false, 25.0, 12228, 15824}));

}  // namespace
