/*
 * Tests point-in-polygon, box overlap, box growth along a track, and the repair and walk of
 * polygon lists. Most checks are tables of named cases: a function returns the cases, a
 * parameterised fixture runs one test body over them, and the case name becomes part of the test
 * name. Boxes carry their growth state from one UPDATE_LIMITS call to the next, so points must be
 * fed in track order. Some tests chain functions: grown boxes go into LIMITS_INTERSECT, and lists
 * repaired by FIXPOLY are walked and passed to POLY_PT.
 */
#include "numerics/area_geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tamvok {
namespace {

// ---------------------------------------------------------------------------------------
// POLY_PT

struct PolyPtCase {
    // Used as the test name suffix, so it must be unique within its table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    std::string name;
    // The sign chooses how longitudes are read: a negative count marks a dateline polygon in
    // 0..360.
    int16_t n;
    std::vector<float> vertices;  // (lat, lon) pairs
    float lat;
    float lon;
    bool inside;
};

// A square from latitude 0 to 10 and longitude 0 to 10.
const std::vector<float> kSquare = {0, 0, 0, 10, 10, 10, 10, 0};
// A ring between latitudes 0 and 10 and longitudes 170 and -170, read in -180..180.
const std::vector<float> kRingWestEast = {0, 170, 0, -170, 10, -170, 10, 170};
// The same ring stored as a dateline polygon, longitudes in 0..360.
const std::vector<float> kRingDateline = {0, 170, 0, 190, 10, 190, 10, 170};
// A U shape: latitudes 0..10, longitudes 0..30, with a notch from latitude 5 up between
// longitudes 10 and 20.
const std::vector<float> kUShape = {0, 0, 0, 30, 10, 30, 10, 20, 5, 20, 5, 10, 10, 10, 10, 0};
// A square whose northern edge rises by less than the level-edge tolerance.
const std::vector<float> kNearlyLevelTop = {0, 0, 10, 0, 10.00004f, 10, 0, 10};

// The edge cases fix which borders belong to the square: latitude 10 and longitude 10 are inside,
// latitude 0 and longitude 0 are outside. In NearlyLevelEdgeIsSkipped the sloping top would cross
// latitude 10.00002 near longitude 5 and put longitude 8 inside if it were counted; the expected
// answer is outside. The last case announces 6 vertices but supplies 4, which must still act as
// the square.
std::vector<PolyPtCase> poly_pt_cases() {
    return {
        {"SquareCentre", 4, kSquare, 5, 5, true},
        {"SquareWest", 4, kSquare, 5, -1, false},
        {"SquareEast", 4, kSquare, 5, 11, false},
        {"SquareNorthOutside", 4, kSquare, 11, 5, false},
        {"SouthernEdgeLatitude", 4, kSquare, 0, 5, false},
        {"NorthernEdgeLatitude", 4, kSquare, 10, 5, true},
        {"NorthernEdgeLatitudeEastOfPolygon", 4, kSquare, 10, 15, false},
        {"OnWesternEdgeLongitude", 4, kSquare, 5, 0, false},
        {"OnEasternEdgeLongitude", 4, kSquare, 5, 10, true},
        {"LongitudeAbove180IsWrapped", 4, kSquare, 5, 365, true},
        {"RingReadWestEastHoldsZero", 4, kRingWestEast, 5, 0, true},
        {"RingReadWestEastMissesDateline", 4, kRingWestEast, 5, -175, false},
        {"RingReadWestEastMissesEastSide", 4, kRingWestEast, 5, 175, false},
        {"DatelineRingHoldsWestSide", -4, kRingDateline, 5, -175, true},
        {"DatelineRingHoldsWestSideIn0To360", -4, kRingDateline, 5, 185, true},
        {"DatelineRingHoldsEastSide", -4, kRingDateline, 5, 175, true},
        {"DatelineRingMissesZero", -4, kRingDateline, 5, 0, false},
        {"DatelineRingMissesFarWest", -4, kRingDateline, 5, -150, false},
        {"UShapeLeftArm", 8, kUShape, 7, 5, true},
        {"UShapeNotch", 8, kUShape, 7, 15, false},
        {"UShapeRightArm", 8, kUShape, 7, 25, true},
        {"UShapeBase", 8, kUShape, 3, 15, true},
        {"NearlyLevelEdgeIsSkipped", 4, kNearlyLevelTop, 10.00002f, 8, false},
        {"NoVertices", 0, {}, 5, 5, false},
        {"FewerPairsThanCountUsesPairsPresent", 6, kSquare, 5, 5, true},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PolyPtCase; without it a failure would print the struct's raw bytes.
void PrintTo(const PolyPtCase& c, std::ostream* os) {
    *os << c.name;
}

// Has no state of its own; it only ties the parameter type to the test body and the case table.
class AreaGeometryPolyPt : public testing::TestWithParam<PolyPtCase> {};

TEST_P(AreaGeometryPolyPt, InsideAsExpected) {
    const PolyPtCase& c = GetParam();
    EXPECT_EQ(POLY_PT(c.n, c.vertices, c.lat, c.lon), c.inside);
}

// The generator replaces the default numeric suffixes, so a failing case can be picked by name in
// a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, AreaGeometryPolyPt, testing::ValuesIn(poly_pt_cases()),
                         [](const testing::TestParamInfo<PolyPtCase>& info) {
                             return info.param.name;
                         });

// A comb of teeth between latitudes 0 and 10 on a base from -1 to 0: along latitude 5 it
// has two crossings per tooth, far more than a small fixed buffer would hold.
std::vector<float> comb(int teeth) {
    // The ring starts and ends on the base's southern side, at latitude -1. Closing it from the
    // last vertex back to the first draws that side.
    std::vector<float> v = {-1, 0};
    for (int k = 0; k < teeth; ++k) {
        const float west = static_cast<float>(2 * k);
        // Tooth k covers longitudes 2k to 2k + 1 and the gap after it 2k + 1 to 2k + 2. The four
        // vertices are the tooth's two top corners, its eastern foot and the foot of the next
        // tooth.
        v.insert(v.end(), {10, west, 10, west + 1, 0, west + 1, 0, west + 2});
    }
    v.insert(v.end(), {-1, static_cast<float>(2 * teeth)});
    return v;
}

TEST(AreaGeometryPolyPtComb, CountsEveryCrossing) {
    constexpr int kTeeth = 40;
    const std::vector<float> v = comb(kTeeth);
    // Two floats make a vertex: 40 teeth give 4 x 40 + 2 = 162 vertices, well within int16_t.
    const auto n = static_cast<int16_t>(v.size() / 2);
    for (int k = 0; k < kTeeth; ++k) {
        // The middle of the tooth, 2k + 0.5; adding 1 gives the middle of the gap. For the last
        // tooth these are 78.5 and 79.5.
        const float tooth = 2.0f * static_cast<float>(k) + 0.5f;
        EXPECT_TRUE(POLY_PT(n, v, 5, tooth)) << "tooth " << k;
        EXPECT_FALSE(POLY_PT(n, v, 5, tooth + 1.0f)) << "gap after tooth " << k;
    }
    // Latitude -0.5 runs through the solid base, below the gaps, where only the two outer sides
    // are crossed.
    EXPECT_TRUE(POLY_PT(n, v, -0.5f, 50));
}

// ---------------------------------------------------------------------------------------
// LIMITS_INTERSECT

LIMITS_BOX box(float n, float s, float w, float e, bool flag) {
    // The arguments run north, south, west, east. The growth fields keep their defaults, and flag
    // true means that W and E are in 0..360.
    LIMITS_BOX b;
    b.N = n;
    b.S = s;
    b.W = w;
    b.E = e;
    b.flag = flag;
    return b;
}

struct IntersectCase {
    std::string name;
    LIMITS_BOX a;
    LIMITS_BOX b;
    // Whether the boxes share at least a point; touching edges count as overlap.
    bool overlap;
};

// A flagged box and a plain one must be compared in the same longitude range: -175..-170 is
// 185..190 and meets 170..190, while -160..-150 is 200..210 and does not. Mixed pairs appear in
// both orders, since either argument may be the flagged one. Two flagged boxes need no conversion.
std::vector<IntersectCase> intersect_cases() {
    return {
        {"Overlapping", box(10, 0, 0, 10, false), box(15, 5, 5, 15, false), true},
        {"ApartInLongitude", box(10, 0, 0, 10, false), box(10, 0, 11, 20, false), false},
        {"ApartInLatitude", box(10, 0, 0, 10, false), box(30, 20, 0, 10, false), false},
        {"TouchingEdges", box(10, 0, 0, 10, false), box(20, 10, 10, 20, false), true},
        {"Inside", box(10, 0, 0, 10, false), box(6, 4, 4, 6, false), true},
        {"DatelineBoxAgainstWestSide", box(10, 0, 170, 190, true), box(10, 0, -175, -170, false),
         true},
        {"WestSideAgainstDatelineBox", box(10, 0, -175, -170, false), box(10, 0, 170, 190, true),
         true},
        {"DatelineBoxAgainstEastSide", box(10, 0, 170, 190, true), box(10, 0, 175, 178, false),
         true},
        {"DatelineBoxMissesFarWest", box(10, 0, 170, 190, true), box(10, 0, -160, -150, false),
         false},
        {"FarWestMissesDatelineBox", box(10, 0, -160, -150, false), box(10, 0, 170, 190, true),
         false},
        {"DatelineBoxMissesZero", box(10, 0, 170, 190, true), box(10, 0, -5, 5, false), false},
        {"TwoDatelineBoxes", box(10, 0, 170, 190, true), box(10, 0, 185, 200, true), true},
        {"TwoDatelineBoxesApart", box(10, 0, 170, 190, true), box(10, 0, 195, 200, true), false},
        {"DatelineBoxAgainstAllLongitudes", box(10, 0, 179, 181, true),
         box(10, 0, -180, 180, false), true},
        {"DatelineBoxApartInLatitude", box(10, 0, 170, 190, true), box(30, 20, -175, -170, false),
         false},
    };
}

void PrintTo(const IntersectCase& c, std::ostream* os) {
    *os << c.name;
}

class AreaGeometryIntersect : public testing::TestWithParam<IntersectCase> {};

TEST_P(AreaGeometryIntersect, OverlapAsExpected) {
    const IntersectCase& c = GetParam();
    EXPECT_EQ(LIMITS_INTERSECT(c.a, c.b), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaGeometryIntersect, testing::ValuesIn(intersect_cases()),
                         [](const testing::TestParamInfo<IntersectCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------
// UPDATE_LIMITS

using Track = std::vector<std::pair<float, float>>;  // (lat, lon)

// Grows an unset box along the track, numbering the points from 1.
LIMITS_BOX grow(const Track& track) {
    LIMITS_BOX b;
    int32_t npt = 0;
    // The box itself carries the previous longitude and the crossing marks between calls, so one
    // box must receive the whole track.
    for (const auto& [lat, lon] : track) UPDATE_LIMITS(lat, lon, b, ++npt);
    return b;
}

struct Grown {
    // With flag true, E can exceed 180, such as 182 for a track ending at -178.
    float N, S, W, E;
    bool flag, crossed_180, crossed_0;
};

// Compares edges with a tolerance of a few float steps, and flags exactly. The checks do not stop
// at the first mismatch, so one run shows all wrong fields. The previous longitude is left to the
// stepwise test.
void expect_box(const LIMITS_BOX& b, const Grown& g) {
    EXPECT_FLOAT_EQ(b.N, g.N);
    EXPECT_FLOAT_EQ(b.S, g.S);
    EXPECT_FLOAT_EQ(b.W, g.W);
    EXPECT_FLOAT_EQ(b.E, g.E);
    EXPECT_EQ(b.flag, g.flag);
    EXPECT_EQ(b.crossed_180, g.crossed_180);
    EXPECT_EQ(b.crossed_0, g.crossed_0);
}

struct TrackCase {
    std::string name;
    Track track;
    Grown box;
};

// A change of sign is read as the shorter way round: 100 to -100 is 200 degrees through 0, so it
// crosses 180 and the box ends at 260. From -179 to 1 is exactly 180 and counts as crossing 0.
// Once both meridians are crossed the box is -180..180 with flag false, and further points move
// only the latitudes. Longitude 180 itself joins the side the track is on: -180 after -179, but
// 180 after 179.
std::vector<TrackCase> track_cases() {
    return {
        {"OnePoint", {{5, 10}}, {5, 5, 10, 10, false, false, false}},
        {"EastwardNoCrossing", {{1, 10}, {3, 20}, {2, 15}}, {3, 1, 10, 20, false, false, false}},
        {"LongitudeAbove180IsWrapped", {{0, 190}}, {0, 0, -170, -170, false, false, false}},
        {"AcrossZero", {{0, -1}, {1, 1}}, {1, 0, -1, 1, false, false, true}},
        {"AcrossZeroThroughZero",
         {{0, -100}, {0, 0}, {0, 100}},
         {0, 0, -100, 100, false, false, true}},
        {"Across180Eastward",
         {{0, 179}, {1, -179}, {2, -178}},
         {2, 0, 179, 182, true, true, false}},
        {"Across180Westward", {{0, -179}, {0, 179}, {0, 178}}, {0, 0, 178, 181, true, true, false}},
        {"LongJumpAcross180", {{0, 10}, {0, 100}, {0, -100}}, {0, 0, 10, 260, true, true, false}},
        {"Across180ThenOnAcrossZero",
         {{0, 179}, {0, -179}, {0, 1}},
         {0, 0, -180, 180, false, true, true}},
        {"ZeroThen180GivesAllLongitudes",
         {{0, -1}, {0, 1}, {0, 179}, {0, -179}},
         {0, 0, -180, 180, false, true, true}},
        {"180ThenZeroGivesAllLongitudes",
         {{0, 179}, {0, -179}, {0, -90}, {0, -1}, {0, 1}},
         {0, 0, -180, 180, false, true, true}},
        {"AllLongitudesMovesOnlyLatitudes",
         {{0, -1}, {0, 1}, {0, 179}, {0, -179}, {50, 30}, {-20, -179}, {0, 179}},
         {50, -20, -180, 180, false, true, true}},
        {"Reaching180FromWestSide", {{0, -179}, {0, 180}}, {0, 0, -180, -179, false, false, false}},
        {"Reaching180FromEastSide", {{0, 179}, {0, 180}}, {0, 0, 179, 180, false, false, false}},
    };
}

void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

class AreaGeometryUpdateLimits : public testing::TestWithParam<TrackCase> {};

TEST_P(AreaGeometryUpdateLimits, BoxAfterTrack) {
    // A copy is not needed: grow starts its own box and the case stays unchanged.
    const TrackCase& c = GetParam();
    expect_box(grow(c.track), c.box);
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaGeometryUpdateLimits, testing::ValuesIn(track_cases()),
                         [](const testing::TestParamInfo<TrackCase>& info) {
                             return info.param.name;
                         });

TEST(AreaGeometryUpdateLimitsSteps, Across180StepByStep) {
    LIMITS_BOX b;
    UPDATE_LIMITS(0, 179, b, 1);
    expect_box(b, {0, 0, 179, 179, false, false, false});
    // The step from 179 to -179 moves the box to 0..360, so the new eastern edge is -179 + 360 =
    // 181.
    UPDATE_LIMITS(0, -179, b, 2);
    expect_box(b, {0, 0, 179, 181, true, true, false});
    // The remembered longitude stays in -180..180 although the box's edges are now in 0..360.
    EXPECT_FLOAT_EQ(b.prev_lon_deg, -179);
    UPDATE_LIMITS(0, -178, b, 3);
    expect_box(b, {0, 0, 179, 182, true, true, false});
    EXPECT_FLOAT_EQ(b.prev_lon_deg, -178);
}

TEST(AreaGeometryUpdateLimitsSteps, AcrossZeroThen180) {
    LIMITS_BOX b;
    UPDATE_LIMITS(0, -1, b, 1);
    UPDATE_LIMITS(0, 1, b, 2);
    EXPECT_TRUE(b.crossed_0);
    EXPECT_FALSE(b.crossed_180);
    // From 1 to 179 there is no change of sign, so the box simply grows east and stays unflagged.
    UPDATE_LIMITS(0, 179, b, 3);
    expect_box(b, {0, 0, -1, 179, false, false, true});
    // This second crossing completes both meridians, which widens the box to all longitudes and
    // leaves flag false.
    UPDATE_LIMITS(0, -179, b, 4);
    expect_box(b, {0, 0, -180, 180, false, true, true});
}

// Boxes set up by hand to reach the far-point rule, where a point lies more than half a
// turn from both edges without the track having changed sign.
struct StepCase {
    std::string name;
    // The previous longitude is 0 in these boxes, so the step to a positive longitude is not a
    // sign change and the distance to the edges must decide.
    LIMITS_BOX before;
    float lon;
    Grown after;
};

// Latitudes are fixed at 0..1; the tests use a point at 0.5, so only the longitudes can change.
LIMITS_BOX grown_box(float w, float e, bool flag, float prev, bool c180, bool c0) {
    LIMITS_BOX b = box(1, 0, w, e, flag);
    b.prev_lon_deg = prev;
    b.crossed_180 = c180;
    b.crossed_0 = c0;
    return b;
}

// Longitude 5 is 181 and 185 degrees from the edges 186 and 190, and 176 is 186 and 181 degrees
// from -10 and -5, so both edges are over half a turn away. If the box is flagged or has crossed
// 0, it becomes all longitudes. Otherwise it moves to 0..360, where -5 becomes 355 and the point
// 176 is the western edge.
std::vector<StepCase> step_cases() {
    return {
        {"DatelineBoxGoesToAllLongitudes",
         grown_box(186, 190, true, 0, false, false),
         5,
         {1, 0, -180, 180, false, true, true}},
        {"BoxAcrossZeroGoesToAllLongitudes",
         grown_box(-10, -5, false, 0, false, true),
         176,
         {1, 0, -180, 180, false, true, true}},
        {"BoxMovesTo0To360",
         grown_box(-10, -5, false, 0, false, false),
         176,
         {1, 0, 176, 355, true, true, false}},
    };
}

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class AreaGeometryUpdateLimitsFarPoint : public testing::TestWithParam<StepCase> {};

TEST_P(AreaGeometryUpdateLimitsFarPoint, BoxAfterPoint) {
    const StepCase& c = GetParam();
    // Copied because the case is const and UPDATE_LIMITS changes the box in place.
    LIMITS_BOX b = c.before;
    UPDATE_LIMITS(0.5f, c.lon, b, 2);
    expect_box(b, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaGeometryUpdateLimitsFarPoint, testing::ValuesIn(step_cases()),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return info.param.name;
                         });

TEST(AreaGeometryUpdateLimitsState, UnsetBoxResetsGrowthState) {
    LIMITS_BOX b = grow({{0, -1}, {0, 1}, {0, 179}, {0, -179}});
    // Without both marks set beforehand, the reset checked below would prove nothing.
    ASSERT_TRUE(b.crossed_180 && b.crossed_0);
    // N below S makes the box unset again, while its crossing marks and previous longitude are
    // still those of the old track.
    b.N = -99;
    b.S = 99;
    UPDATE_LIMITS(3, 10, b, 1);
    expect_box(b, {3, 3, 10, 10, false, false, false});
    // A second point shows that ordinary growth resumes; a box still marked as all longitudes
    // would not end at 10..20.
    UPDATE_LIMITS(4, 20, b, 2);
    expect_box(b, {4, 3, 10, 20, false, false, false});
}

// Interleaving the calls shows that growth state lives in the box. With one shared previous
// longitude, the second point of a, -179, would follow -1 from b, show no change of sign and miss
// the crossing of 180.
TEST(AreaGeometryUpdateLimitsState, TwoBoxesGrownInTurnKeepTheirOwnState) {
    const Track across_180 = {{0, 179}, {1, -179}, {2, -178}, {3, -170}};
    const Track across_0 = {{0, -1}, {1, 1}, {2, 5}, {3, 170}};
    LIMITS_BOX a;
    LIMITS_BOX b;
    // One index serves both tracks, so they must have the same length.
    for (std::size_t i = 0; i < across_180.size(); ++i) {
        const auto npt = static_cast<int32_t>(i + 1);
        UPDATE_LIMITS(across_180[i].first, across_180[i].second, a, npt);
        UPDATE_LIMITS(across_0[i].first, across_0[i].second, b, npt);
    }
    expect_box(a, {3, 0, 179, 190, true, true, false});
    expect_box(b, {3, 0, -1, 170, false, false, true});
    // Growing each track alone gives the reference that the interleaved boxes must match.
    const LIMITS_BOX a_alone = grow(across_180);
    const LIMITS_BOX b_alone = grow(across_0);
    EXPECT_FLOAT_EQ(a.W, a_alone.W);
    EXPECT_FLOAT_EQ(a.E, a_alone.E);
    EXPECT_FLOAT_EQ(b.W, b_alone.W);
    EXPECT_FLOAT_EQ(b.E, b_alone.E);
}

// Boxes grown along tracks across either meridian, tested against search boxes.
struct TrackIntersectCase {
    std::string name;
    Track track;
    LIMITS_BOX area;
    bool overlap;
};

// The first track grows to longitudes -2..2 and the second to 178..182, both over latitudes 0..3.
// So -179..-178.5, which is 181..181.5, meets the second box, while -170..-160, which is 190..200,
// lies beyond it. The last case overlaps in longitude but starts at latitude 10, north of the
// track.
std::vector<TrackIntersectCase> track_intersect_cases() {
    const Track across_0 = {{0, -2}, {1, -1}, {2, 1}, {3, 2}};
    const Track across_180 = {{0, 178}, {1, 179.5f}, {2, -179.5f}, {3, -178}};
    return {
        {"AcrossZeroMeetsEastBox", across_0, box(5, 0, 1, 3, false), true},
        {"AcrossZeroMeetsWestBox", across_0, box(5, 0, -3, -1.5f, false), true},
        {"AcrossZeroMissesFarBox", across_0, box(5, 0, 10, 20, false), false},
        {"Across180MeetsWestSideBox", across_180, box(5, 0, -179, -178.5f, false), true},
        {"Across180MeetsEastSideBox", across_180, box(5, 0, 178.5f, 179, false), true},
        {"Across180MeetsDatelineBox", across_180, box(5, 0, 175, 185, true), true},
        {"Across180MissesZeroBox", across_180, box(5, 0, -10, 10, false), false},
        {"Across180MissesNearbyWestBox", across_180, box(5, 0, -170, -160, false), false},
        {"Across180MissesBoxToTheNorth", across_180, box(20, 10, -179, -178.5f, false), false},
    };
}

void PrintTo(const TrackIntersectCase& c, std::ostream* os) {
    *os << c.name;
}

class AreaGeometryTrackIntersect : public testing::TestWithParam<TrackIntersectCase> {};

TEST_P(AreaGeometryTrackIntersect, GrownBoxAgainstArea) {
    const TrackIntersectCase& c = GetParam();
    const LIMITS_BOX grown = grow(c.track);
    // Checked in both orders, because overlap must not depend on which box is the grown one.
    EXPECT_EQ(LIMITS_INTERSECT(grown, c.area), c.overlap);
    EXPECT_EQ(LIMITS_INTERSECT(c.area, grown), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaGeometryTrackIntersect,
                         testing::ValuesIn(track_intersect_cases()),
                         [](const testing::TestParamInfo<TrackIntersectCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------------------------------------
// FIXPOLY and the walk over a polygon list

struct FixpolyCase {
    std::string name;
    // The number of polygons the list claims to hold, which may be more than its words really
    // contain.
    int16_t npoly;
    // Each polygon is a count word followed by that many latitude and longitude pairs; the next
    // count word comes straight after.
    std::vector<float> words;
    std::vector<float> fixed;
    // How many polygons FIXPOLY is expected to get through before it finishes or stops at a bad
    // count.
    int16_t walked;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Only negative longitudes of dateline polygons gain 360, so -170 becomes 190 while 170 stays.
// Count words are never rewritten: -1.6 is used as -2, and -1002 as two dateline vertices, but
// both remain stored as they were. A count of 0 takes one word and still counts as walked. In
// CountRunsPastEndStopsBeforeIt, -5 needs ten words and only four follow, so that polygon is left
// alone and the result is 1.
std::vector<FixpolyCase> fixpoly_cases() {
    return {
        {"PositivePolygonUntouched", 1, {3, 0, -10, 1, -20, 2, 30}, {3, 0, -10, 1, -20, 2, 30}, 1},
        {"DatelinePolygonMovedTo0To360",
         1,
         {-3, 0, 170, 1, -170, 2, -179},
         {-3, 0, 170, 1, 190, 2, 181},
         1},
        {"MixedList",
         2,
         {2, 0, -5, 1, -6, -2, 5, 175, 6, -175},
         {2, 0, -5, 1, -6, -2, 5, 175, 6, 185},
         2},
        {"MarkedCountsStrippedAndKept",
         2,
         {1002, 0, -5, 1, -6, -1002, 5, -175, 6, 170},
         {1002, 0, -5, 1, -6, -1002, 5, 185, 6, 170},
         2},
        {"CountWordRounded", 1, {-1.6f, 0, -10, 1, -20}, {-1.6f, 0, 350, 1, 340}, 1},
        {"ZeroCountIsEmptyDatelinePolygon", 2, {0, -1, 0, -90}, {0, -1, 0, 270}, 2},
        {"NoPolygons", 0, {-1, 0, -10}, {-1, 0, -10}, 0},
        {"CountRunsPastEndStopsBeforeIt",
         2,
         {-1, 0, -10, -5, 1, -20, 2, -30},
         {-1, 0, 350, -5, 1, -20, 2, -30},
         1},
        {"MoreCountedThanStoredStopsAtEnd", 3, {-1, 0, -10}, {-1, 0, 350}, 1},
        {"NaNCountWordStops", 2, {-1, 0, -10, kNaN, 0, -20}, {-1, 0, 350, kNaN, 0, -20}, 1},
        {"HugeCountWordStops", 1, {-1.0e9f, 0, -10}, {-1.0e9f, 0, -10}, 0},
        {"EmptyWords", 2, {}, {}, 0},
    };
}

void PrintTo(const FixpolyCase& c, std::ostream* os) {
    *os << c.name;
}

class AreaGeometryFixpoly : public testing::TestWithParam<FixpolyCase> {};

TEST_P(AreaGeometryFixpoly, WordsAfterFix) {
    const FixpolyCase& c = GetParam();
    // FIXPOLY edits the words in place, so it works on a copy and c.fixed is compared with the
    // copy afterwards.
    POLYGON_LIST list{c.npoly, c.words};
    EXPECT_EQ(FIXPOLY(list), c.walked);
    // Stops the test on a size mismatch, which would otherwise let the loop read past the end.
    ASSERT_EQ(list.words.size(), c.fixed.size());
    for (std::size_t i = 0; i < c.fixed.size(); ++i) {
        // Compares bit patterns because NaN is unequal even to itself, and the untouched words
        // must be preserved exactly.
        EXPECT_EQ(std::bit_cast<uint32_t>(list.words[i]), std::bit_cast<uint32_t>(c.fixed[i]))
            << "word " << i << ": " << list.words[i] << " expected " << c.fixed[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaGeometryFixpoly, testing::ValuesIn(fixpoly_cases()),
                         [](const testing::TestParamInfo<FixpolyCase>& info) {
                             return info.param.name;
                         });

TEST(AreaGeometryPolygonWalk, EntriesOfMarkedList) {
    // Each four-vertex polygon takes 1 + 8 = 9 words, so the count words stand at 0, 9 and 18.
    const POLYGON_LIST list{3, {1004,  0, 0,   0, 10,  10, 10,  10, 0,    //
                                -1004, 0, 170, 0, 190, 10, 190, 10, 170,  //
                                2,     1, 1,   2, 2}};
    const std::vector<PolygonEntry> entries = walk_polygons(list);
    // Must hold before the entries are indexed below.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].count_index, 0u);
    EXPECT_EQ(entries[0].stored_count, 1004);
    // The count with its mark of 1000 removed and its sign kept: 1004 gives 4 and -1004 gives -4,
    // while stored_count retains the original word.
    EXPECT_EQ(entries[0].n, 4);
    EXPECT_EQ(entries[0].vertex_count, 4);
    EXPECT_FALSE(entries[0].dateline);
    EXPECT_EQ(entries[1].count_index, 9u);
    EXPECT_EQ(entries[1].stored_count, -1004);
    EXPECT_EQ(entries[1].n, -4);
    EXPECT_TRUE(entries[1].dateline);
    EXPECT_EQ(entries[2].count_index, 18u);
    EXPECT_EQ(entries[2].n, 2);
    // Two vertices are four floats without the count word, so index 3 is the last longitude.
    EXPECT_EQ(polygon_vertices(list, entries[2]).size(), 4u);
    EXPECT_FLOAT_EQ(polygon_vertices(list, entries[2])[3], 2);
}

TEST(AreaGeometryPolygonWalk, FixedDatelinePolygonHoldsPointsEitherSide) {
    POLYGON_LIST list{1, {-4, 0, 170, 0, -170, 10, -170, 10, 170}};
    // Must run before the point tests: it turns the two -170 longitudes into 190, giving a ring
    // from 170 to 190.
    EXPECT_EQ(FIXPOLY(list), 1);
    const std::vector<PolygonEntry> entries = walk_polygons(list);
    ASSERT_EQ(entries.size(), 1u);
    // A span owns nothing, so list must outlive v and its words must not be resized while v is in
    // use.
    const std::span<const float> v = polygon_vertices(list, entries[0]);
    // The negative n from the entry makes POLY_PT read -175 as 185, inside 170..190; 0 stays
    // outside.
    EXPECT_TRUE(POLY_PT(entries[0].n, v, 5, -175));
    EXPECT_TRUE(POLY_PT(entries[0].n, v, 5, 175));
    EXPECT_FALSE(POLY_PT(entries[0].n, v, 5, 0));
}

}  // namespace
}  // namespace tamvok
