// The search areas of the area selection: intermediate points on long edges, boxes and typed
// polygons as stored, the bounded store, the accepted extent and the drawn path.
#include <gtest/gtest.h>

#include <ostream>

#include "frontend/resultmap/search_areas.h"

namespace tamvok::frontend {

// Readable failures.
void PrintTo(const AreaPoint& p, std::ostream* os) {
    *os << "(" << p.lat_udeg << ", " << p.lon_udeg << ")";
}
// GoogleTest finds PrintTo through the namespace of the argument's type, so these overloads must
// stand beside the types and not in the unnamed namespace of the tests.
void PrintTo(const AreaPathStep& s, std::ostream* os) {
    *os << (s.line ? "line " : "move ") << s.lat_udeg << " " << s.lon_udeg;
}

}  // namespace tamvok::frontend

namespace tamvok::formats {
void PrintTo(const CriteriaVertex& v, std::ostream* os) {
    *os << "(" << v.lat_udeg << ", " << v.lon_udeg << ")";
}
}  // namespace tamvok::formats

namespace {

using namespace tamvok::frontend;
using tamvok::formats::CriteriaPolygon;
using tamvok::formats::CriteriaVertex;
using tamvok::windowed::TMapLimits;

constexpr int64_t kDeg = 1'000'000;

// The expected list holds only the points to be inserted between a and b, never the two ends, so
// an edge that needs none has an empty list.
struct EdgeCase {
    const char* name;
    AreaPoint a, b;
    std::vector<AreaPoint> expected;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class IntermediatePoints : public ::testing::TestWithParam<EdgeCase> {};

// Longitudes are taken as given and not turned to the shorter way: from 100 to -100 is an edge of
// 200 degrees that passes through 0.
TEST_P(IntermediatePoints, KeepEveryEdgeUnder180Degrees) {
    const EdgeCase& c = GetParam();
    EXPECT_EQ(intermediate_points(c.a, c.b), c.expected);
}

// An edge of 180 degrees is already split, one of 179.999999 is not. 360 degrees needs two points,
// at 120 and 240, because halves would again be exactly 180. In the rounded case half of
// 200,000,001 is 100,000,000.5, which becomes 100,000,001.
INSTANTIATE_TEST_SUITE_P(
    Edges, IntermediatePoints,
    ::testing::Values(
        EdgeCase{"short", {0, 0}, {0, 179'999'999}, {}},
        EdgeCase{"exactly 180", {0, 0}, {10 * kDeg, 180 * kDeg}, {{5'000'000, 90 * kDeg}}},
        EdgeCase{"200 east", {10 * kDeg, -100 * kDeg}, {20 * kDeg, 100 * kDeg},
                 {{15'000'000, 0}}},
        EdgeCase{"200 west", {0, 100 * kDeg}, {0, -100 * kDeg}, {{0, 0}}},
        EdgeCase{"360", {0, 0}, {0, 360 * kDeg}, {{0, 120 * kDeg}, {0, 240 * kDeg}}},
        EdgeCase{"rounded steps", {0, 0}, {1, 200 * kDeg + 1}, {{1, 100 * kDeg + 1}}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in test names, so "exactly 180"
        // becomes "exactly_180". Names that differ only in such characters would collide.
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

// Passes a box through the same steps as a real selection and returns what was stored. It uses
// EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
CriteriaPolygon stored_box(double n, double s, double w, double e) {
    SearchAreas areas;
    EXPECT_TRUE(areas.store_points(box_area_points(n, s, w, e)));
    return areas.areas().back();
}

// The corners go north-west, north-east, south-east, south-west. Both long edges span 200 degrees
// and get a point at (-100 + 100) / 2 = 0; the sides span no longitude and get none.
TEST(BoxArea, A200DegreeBoxHasAMiddlePointOnEachLongEdge) {
    EXPECT_EQ(stored_box(10, -10, -100, 100),
              (CriteriaPolygon{{10'000'000, -100'000'000},
                               {10'000'000, 0},
                               {10'000'000, 100'000'000},
                               {-10'000'000, 100'000'000},
                               {-10'000'000, 0},
                               {-10'000'000, -100'000'000}}));
}

// The edges are measured before folding: 170 to 190 is 20 degrees and needs no extra point.
// Measured after folding, 170 to -170 would look like 340 degrees.
TEST(BoxArea, ABoxAcross180KeepsItsFourCornersFolded) {
    EXPECT_EQ(stored_box(-20, -22, 170, 190), (CriteriaPolygon{{-20'000'000, 170'000'000},
                                                              {-20'000'000, -170'000'000},
                                                              {-22'000'000, -170'000'000},
                                                              {-22'000'000, 170'000'000}}));
}

// Only longitudes above 180 are folded, by taking off 360: 180.5 becomes -179.5 and 181 becomes
// -179, while 180 itself keeps its sign.
TEST(BoxArea, WestOf180StaysAndBeyondIsFolded) {
    EXPECT_EQ(stored_box(1, 0, 180, 181).front().lon_udeg, 180'000'000);
    EXPECT_EQ(stored_box(1, 0, 180.5, 181).front().lon_udeg, -179'500'000);
    EXPECT_EQ(stored_box(1, 0, 180.5, 181)[1].lon_udeg, -179'000'000);
}

// Each limit is first rounded to three decimals: 10.0004 gives 10.000, 9.0005 gives 9.001,
// -20.0006 gives -20.001 and -19.9994 gives -19.999. Index 2 is the south-east corner, which
// carries the southern limit.
TEST(BoxArea, LimitsRoundThroughThousandthsOfADegree) {
    const CriteriaPolygon box = stored_box(10.0004, 9.0005, -20.0006, -19.9994);
    EXPECT_EQ(box[0].lat_udeg, 10'000'000);
    EXPECT_EQ(box[2].lat_udeg, 9'001'000);
    EXPECT_EQ(box[0].lon_udeg, -20'001'000);
    EXPECT_EQ(box[1].lon_udeg, -19'999'000);
}

TEST(TypedPolygon, AcrossTheDatelineStaysAsTyped) {
    const std::vector<CriteriaVertex> typed = {
        {10'000'000, 170'000'000}, {10'000'000, -170'000'000}, {-10'000'000, -170'000'000},
        {-10'000'000, 170'000'000}};
    SearchAreas areas;
    ASSERT_TRUE(areas.store_points(typed_area_points(typed)));
    EXPECT_EQ(areas.areas().back(), typed);
    // Its extent crosses 180 degrees: 20 degrees wide, not 340.
    const TMapLimits extent = areas.accepted_extent();
    EXPECT_EQ(extent.lon360, 1);
    EXPECT_EQ(extent.left, 170'000'000);
    EXPECT_EQ(extent.right, 190'000'000);
}

TEST(TypedPolygon, AcrossLongitudeZeroStaysAsTyped) {
    const std::vector<CriteriaVertex> typed = {
        {50'000'000, -10'000'000}, {50'000'000, 10'000'000}, {40'000'000, 0}};
    SearchAreas areas;
    ASSERT_TRUE(areas.store_points(typed_area_points(typed)));
    EXPECT_EQ(areas.areas().back(), typed);
    EXPECT_EQ(areas.accepted_extent().lon360, 0);
}

// The middle point settles which way round the edge runs, here through 0 and not through 180. The
// other two edges span 90 degrees each and stay as typed.
TEST(TypedPolygon, AnEdgeOfExactly180DegreesGetsItsMiddlePoint) {
    const std::vector<CriteriaVertex> typed = {{0, -90'000'000}, {0, 90'000'000}, {10'000'000, 0}};
    SearchAreas areas;
    ASSERT_TRUE(areas.store_points(typed_area_points(typed)));
    EXPECT_EQ(areas.areas().back(),
              (CriteriaPolygon{{0, -90'000'000}, {0, 0}, {0, 90'000'000}, {10'000'000, 0}}));
}

TEST(AreaStore, HoldsAtMost222Integers) {
    // An area of n points takes 2n + 1 integers, so 3 points take 7.
    EXPECT_EQ(area_store_ints(3), 7u);
    SearchAreas areas;
    // Eleven areas of 9 points take 11 x 19 = 209 integers, one of 6 points 13 more.
    const CriteriaPolygon nine(9, CriteriaVertex{1, 1});
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(areas.store(nine));
    EXPECT_EQ(areas.room(), 13u);
    // Seven points would take 15 integers and only 13 are left. The refused store below must leave
    // the count at eleven.
    EXPECT_FALSE(areas.fits(7));
    EXPECT_FALSE(areas.store(CriteriaPolygon(7, CriteriaVertex{2, 2})));
    EXPECT_EQ(areas.count(), 11);
    ASSERT_TRUE(areas.store(CriteriaPolygon(6, CriteriaVertex{2, 2})));
    EXPECT_EQ(areas.used(), kAreaStoreInts);
    EXPECT_EQ(areas.room(), 0u);
    const std::vector<CriteriaPolygon> before = areas.areas();
    // A box of four points needs 9 integers and the store is full. Comparing the whole list shows
    // that no part of the refused area was kept.
    EXPECT_FALSE(areas.store_points(box_area_points(1, 0, 0, 1)));
    EXPECT_EQ(areas.areas(), before);
    areas.undo_last();
    EXPECT_EQ(areas.count(), 11);
    areas.clear();
    EXPECT_EQ(areas.count(), 0);
}

TEST(AreaStore, ABuilderRefusesThePointThatWouldOverflow) {
    // Room for 3 points (7 integers) and not a fourth.
    AreaBuilder builder(8);
    EXPECT_TRUE(builder.add({0, 0}));
    EXPECT_TRUE(builder.add({0, 1'000'000}));
    EXPECT_TRUE(builder.add({1'000'000, 1'000'000}));
    EXPECT_FALSE(builder.add({1'000'000, 0}));
    EXPECT_EQ(builder.size(), 3u);
    // An edge needing intermediate points that would not fit is refused whole.
    AreaBuilder wide(5);
    EXPECT_TRUE(wide.add({0, 0}));
    // The end point and the inserted one at 100 degrees would bring the area to three points, or 7
    // integers, against a limit of 5. Neither is added, so the size stays 1.
    EXPECT_FALSE(wide.add({0, 200 * kDeg}));
    EXPECT_EQ(wide.size(), 1u);
    // The closing edge too.
    AreaBuilder closing(7);
    EXPECT_TRUE(closing.add({0, 0}));
    EXPECT_TRUE(closing.add({0, 100 * kDeg}));
    EXPECT_TRUE(closing.add({10'000'000, 200 * kDeg}));
    // The three points fill all 7 integers. The edge from 200 back to 0 needs one more point,
    // which would take 9, so closing is refused and the points stay as they were.
    EXPECT_FALSE(closing.close());
    EXPECT_EQ(closing.size(), 3u);
}

// The builder works with running longitudes that may pass 180, which lets the extent read 170 to
// 190 directly. Folding to -170 happens only in what stored() returns.
TEST(AreaStore, TheBuildersExtentFollowsItsPoints) {
    AreaBuilder b;
    b.add({10'000'000, 170 * kDeg});
    b.add({12'000'000, 190 * kDeg});
    b.add({11'000'000, 185 * kDeg});
    EXPECT_EQ(b.extent().kind, tamvok::windowed::kLimitsSearchAreas);
    EXPECT_EQ(b.extent().top, 12'000'000);
    EXPECT_EQ(b.extent().bottom, 10'000'000);
    EXPECT_EQ(b.extent().lon360, 1);
    EXPECT_EQ(b.extent().left, 170'000'000);
    EXPECT_EQ(b.extent().right, 190'000'000);
    EXPECT_EQ(b.stored()[1].lon_udeg, -170'000'000);
}

struct SmallCase {
    const char* name;
    double n, s, w, e;
    uint8_t kind;
    bool small;
};
void PrintTo(const SmallCase& c, std::ostream* os) {
    *os << c.name;
}
class SmallArea : public ::testing::TestWithParam<SmallCase> {};
TEST_P(SmallArea, AsksForAreasUnderHalfADegree) {
    const SmallCase& c = GetParam();
    EXPECT_EQ(small_area(c.n, c.s, c.w, c.e, c.kind), c.small);
}
INSTANTIATE_TEST_SUITE_P(Cases, SmallArea,
                         ::testing::Values(SmallCase{"one_degree", 1, 0, 0, 1, 3, false},
                                           SmallCase{"low", 0.4, 0, 0, 1, 3, true},
                                           SmallCase{"narrow_at_60", 61, 60, 0, 0.9, 3, true},
                                           SmallCase{"wide_at_60", 61, 60, 0, 1.2, 3, false},
                                           SmallCase{"hydrographic", 0.1, 0, 0, 0.1, 5, false},
                                           SmallCase{"wyk", 0.1, 0, 0, 0.1, 6, false},
                                           SmallCase{"aro88", 0.1, 0, 0, 0.1, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both halves of a crossing edge are drawn at full length, one shifted by 360 degrees, so they
// keep the same slope and meet at the map's edge. The parts beyond 180 lie outside the view.
TEST(AreaPath, ALineAcross180InAWorldViewIsSplitAtTheEdges) {
    const std::vector<CriteriaPolygon> areas = {
        {{10'000'000, 170'000'000}, {10'000'000, -170'000'000}, {0, -170'000'000}}};
    const std::vector<AreaPathStep> path = area_path(areas, false);
    const std::vector<AreaPathStep> expected = {
        {false, 10'000'000, 170'000'000},
        {true, 10'000'000, 190'000'000},   // out of the east edge
        {false, 10'000'000, -190'000'000}, // in from the west edge
        {true, 10'000'000, -170'000'000},
        {true, 0, -170'000'000},
        {true, 10'000'000, -190'000'000},  // back to the first point across the edge
        {false, 0, 190'000'000},
        {true, 10'000'000, 170'000'000},
    };
    EXPECT_EQ(path, expected);
}

// Negative longitudes get 360 added, so -170 becomes 190 and the area needs no split: one move,
// two lines and the closing line.
TEST(AreaPath, InA0To360ViewTheSameAreaIsDrawnWhole) {
    const std::vector<CriteriaPolygon> areas = {
        {{10'000'000, 170'000'000}, {10'000'000, -170'000'000}, {0, -170'000'000}}};
    const std::vector<AreaPathStep> expected = {
        {false, 10'000'000, 170'000'000},
        {true, 10'000'000, 190'000'000},
        {true, 0, 190'000'000},
        {true, 10'000'000, 170'000'000},
    };
    EXPECT_EQ(area_path(areas, true), expected);
}

TEST(AreaPath, LongitudeZeroIsDrawnAt360WhenItsNeighboursLieWest) {
    // First point at 0 followed by a negative longitude; a later 0 after a point east of 180.
    const std::vector<CriteriaPolygon> areas = {
        {{0, 0}, {0, -10'000'000}, {5'000'000, -5'000'000}, {5'000'000, 0}}};
    const std::vector<AreaPathStep> path = area_path(areas, true);
    ASSERT_EQ(path.size(), 5u);
    // Left at 0, this point would be joined to its neighbour at 350 by a line across the whole
    // view. The last step repeats the first point and must be shifted in the same way.
    EXPECT_EQ(path[0].lon_udeg, 360 * kDeg);
    EXPECT_EQ(path[1].lon_udeg, 350 * kDeg);
    EXPECT_EQ(path[3].lon_udeg, 360 * kDeg);
    EXPECT_EQ(path[4].lon_udeg, 360 * kDeg);
}

// The limits come from different areas: top and left from the first, bottom and right from the
// second. With no areas the result is marked as empty and is not a box around 0, 0.
TEST(AreaExtent, AcceptedExtentCoversEveryArea) {
    SearchAreas areas({{{10'000'000, -20'000'000}, {12'000'000, -18'000'000}, {11'000'000, -19'000'000}},
                       {{-5'000'000, 30'000'000}, {-4'000'000, 31'000'000}, {-6'000'000, 32'000'000}}});
    const TMapLimits e = areas.accepted_extent();
    EXPECT_EQ(e.kind, tamvok::windowed::kLimitsSearchAreas);
    EXPECT_EQ(e.top, 12'000'000);
    EXPECT_EQ(e.bottom, -6'000'000);
    EXPECT_EQ(e.left, -20'000'000);
    EXPECT_EQ(e.right, 32'000'000);
    EXPECT_EQ(SearchAreas().accepted_extent().kind, tamvok::windowed::kLimitsEmpty);
}

}  // namespace
