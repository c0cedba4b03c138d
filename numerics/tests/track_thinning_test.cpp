/*
 * Checks the track thinner on three levels: its geometric helpers against hand-worked values, the
 * point-by-point answers of XCRP, and the finished polyline of thin_track. The XCRP tests mostly
 * feed a track through run, which records what each call reported, so a test can say at which
 * point a decision fell. The corridor tests build tracks from formulas or fixed seeds, thin them
 * and measure, with distance code of their own, how far track points lie from the result. A track
 * begins with a negative start, and the same variable must go back in on later calls.
 */
#include "numerics/track_thinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tamvok {
namespace {

// ---------------------------------------------------------------------------------------
// TANGS, CROSS, ATAN3

struct TangsCase {
    std::string name;
    // The circle has centre (px, py) and radius r; the observer stands at (cx, cy).
    float px, py, r, cx, cy;
    // Expected tangent points as vectors from the observer, not as positions in the plane. That is
    // why the shifted observer, 10 west of its circle like the one in East, expects the same
    // numbers.
    PlaneVector t1, t2;
};

std::vector<TangsCase> tangs_cases() {
    return {
        {"East", 10, 0, 2, 0, 0, {9.6f, -1.9596f}, {9.6f, 1.9596f}},
        {"North", 0, 10, 2, 0, 0, {1.9596f, 9.6f}, {-1.9596f, 9.6f}},
        {"West", -10, 0, 2, 0, 0, {-9.6f, 1.9596f}, {-9.6f, -1.9596f}},
        {"South", 0, -10, 2, 0, 0, {-1.9596f, -9.6f}, {1.9596f, -9.6f}},
        {"EastFromShiftedObserver", 15, 5, 2, 5, 5, {9.6f, -1.9596f}, {9.6f, 1.9596f}},
        // 3-4-5 triangle: from 5 away with radius 3 the tangents are 4 long.
        {"ThreeFourFive", 5, 0, 3, 0, 0, {3.2f, -2.4f}, {3.2f, 2.4f}},
    };
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TangsCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackThinningTangs : public testing::TestWithParam<TangsCase> {};

TEST_P(TrackThinningTangs, TangentPoints) {
    const TangsCase& c = GetParam();
    PlaneVector t1;
    PlaneVector t2;
    TANGS(c.px, c.py, c.r, c.cx, c.cy, t1, t2);
    EXPECT_NEAR(t1.x, c.t1.x, 1e-4);
    EXPECT_NEAR(t1.y, c.t1.y, 1e-4);
    EXPECT_NEAR(t2.x, c.t2.x, 1e-4);
    EXPECT_NEAR(t2.y, c.t2.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackThinningTangs, testing::ValuesIn(tangs_cases()),
                         [](const testing::TestParamInfo<TangsCase>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // within the suite and hold nothing but letters, digits and
                             // underscores.
                             return info.param.name;
                         });

// Tangent points lie on the circle, the tangent is perpendicular to the radius there,
// and t1 is the clockwise one.
TEST(TrackThinningTangsProperty, PointsAreTangentInAnyDirection) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::uniform_real_distribution<float> radius(0.1f, 5.0f);
    for (int i = 0; i < 200; ++i) {
        const float px = coord(rng), py = coord(rng), cx = coord(rng), cy = coord(rng);
        const float r = radius(rng);
        const double d = std::hypot(px - cx, py - cy);
        // Keeps the observer well outside the circle, where two distinct tangents exist. At d = 2r
        // the half-angle is 30 degrees; from inside the circle TANGS falls back to a right angle
        // and the properties below would not hold.
        if (d < 2.0 * r) continue;
        PlaneVector t1;
        PlaneVector t2;
        TANGS(px, py, r, cx, cy, t1, t2);
        // TANGS answers relative to the observer, so the circle's centre is moved into the same
        // frame before the two are compared.
        const PlaneVector centre{px - cx, py - cy};
        for (const PlaneVector& t : {t1, t2}) {
            const double rx = t.x - centre.x;
            const double ry = t.y - centre.y;
            // The tolerance grows with d because the float results carry rounding in proportion to
            // the size of the coordinates.
            EXPECT_NEAR(std::hypot(rx, ry), r, 1e-3 * d);
            // The dot product divided by both lengths is the cosine of the angle between radius
            // and tangent, so 0 means a right angle whatever the scale.
            EXPECT_NEAR((rx * t.x + ry * t.y) / (r * std::hypot(t.x, t.y)), 0.0, 1e-3);
        }
        // A positive cross product means the centre lies counter-clockwise of t1, which makes t1
        // the right-hand edge of the cone. The thinner's sector test relies on this order when it
        // narrows its right and left edges.
        EXPECT_GT(CROSS(t1, centre), 0.0f);
        EXPECT_LT(CROSS(t2, centre), 0.0f);
    }
}

struct CrossCase {
    std::string name;
    PlaneVector a, b;
    float expected;
};

void PrintTo(const CrossCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackThinningCross : public testing::TestWithParam<CrossCase> {};

TEST_P(TrackThinningCross, Value) {
    const CrossCase& c = GetParam();
    // The value is a.x * b.y - a.y * b.x; for the General case 2 * 5 - 3 * 4 = -2.
    EXPECT_FLOAT_EQ(CROSS(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackThinningCross,
                         testing::Values(CrossCase{"CounterClockwise", {1, 0}, {0, 1}, 1},
                                         CrossCase{"Clockwise", {0, 1}, {1, 0}, -1},
                                         CrossCase{"Parallel", {2, 3}, {4, 6}, 0},
                                         CrossCase{"General", {2, 3}, {4, 5}, -2},
                                         CrossCase{"Opposite", {1, 1}, {-1, -1}, 0}),
                         [](const testing::TestParamInfo<CrossCase>& info) {
                             return info.param.name;
                         });

struct Atan3Case {
    std::string name;
    float y, x;
    float expected;
};

void PrintTo(const Atan3Case& c, std::ostream* os) {
    *os << c.name;
}

class TrackThinningAtan3 : public testing::TestWithParam<Atan3Case> {};

// ATAN3 adds a full turn to negative angles, so South is 4.712389 (three quarters of a turn) and
// not -1.570796. The South and SouthEast cases cover that branch.
TEST_P(TrackThinningAtan3, Angle) {
    const Atan3Case& c = GetParam();
    EXPECT_NEAR(ATAN3(c.y, c.x), c.expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackThinningAtan3,
    testing::Values(Atan3Case{"East", 0, 1, 0}, Atan3Case{"NorthEast", 1, 1, 0.7853982f},
                    Atan3Case{"North", 1, 0, 1.5707964f}, Atan3Case{"West", 0, -1, 3.1415927f},
                    Atan3Case{"South", -1, 0, 4.712389f}, Atan3Case{"SouthEast", -1, 1, 5.497787f}),
    [](const testing::TestParamInfo<Atan3Case>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// XCRP

// One call of XCRP and what it reported.
struct Call {
    PlaneVector point;
    // The value after the call: 1 on a new track, then the number of the latest point that passed
    // the corridor test or caused a keep. Points are numbered from 1, so calls[i] belongs to point
    // i + 1.
    int32_t start = 0;
    int32_t keep = 0;
    // Meaningful when keep is 1. XCRP leaves its position arguments untouched otherwise, so here
    // they stay at their initial values.
    PlaneVector kept;
    // Points kept so far, not counting the first point of the track.
    int32_t nkept = 0;
};

// Feeds a whole track to a fresh thinner and records every call.
std::vector<Call> run(const std::vector<PlaneVector>& track, float width) {
    TrackThinner thinner;
    std::vector<Call> calls;
    // Negative asks XCRP for a new track. It lives outside the loop because XCRP looks at it on
    // entry to tell a new track from a continued one.
    int32_t start = -1;
    for (const PlaneVector& p : track) {
        Call call;
        call.point = p;
        thinner.XCRP(p.x, p.y, width, start, call.keep, call.kept.x, call.kept.y, call.nkept);
        call.start = start;
        calls.push_back(call);
    }
    return calls;
}

// The first call reports keep 1 for the track's own first point, so it is skipped. The list must
// not be empty, as the count starts at begin() + 1.
int keeps_after_first(const std::vector<Call>& calls) {
    return static_cast<int>(
        std::count_if(calls.begin() + 1, calls.end(), [](const Call& c) { return c.keep == 1; }));
}

// Gives steps + 1 points with both ends included, so joining two lines at a shared corner means
// dropping one copy of it. steps must be above zero, or the division gives no number.
std::vector<PlaneVector> line(PlaneVector from, PlaneVector to, int steps) {
    std::vector<PlaneVector> points;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        points.push_back({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
    }
    return points;
}

TEST(TrackThinningXcrp, FirstCallKeepsThePointAndStartsTheTrack) {
    TrackThinner thinner;
    int32_t start = -1;
    int32_t keep = 0;
    // Starts at a value other than zero to show that XCRP resets the count itself.
    int32_t nkept = 7;
    float ax = 0;
    float ay = 0;
    thinner.XCRP(3, 4, 1, start, keep, ax, ay, nkept);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(keep, 1);
    EXPECT_FLOAT_EQ(ax, 3);
    EXPECT_FLOAT_EQ(ay, 4);
    EXPECT_EQ(nkept, 0);
}

class TrackThinningStraightLine : public testing::TestWithParam<float> {};

TEST_P(TrackThinningStraightLine, NeverKeepsAfterTheFirstPoint) {
    const double angle = GetParam() * std::numbers::pi / 180.0;
    const PlaneVector from{5, -3};
    const PlaneVector to{from.x + 100 * static_cast<float>(std::cos(angle)),
                         from.y + 100 * static_cast<float>(std::sin(angle))};
    // 201 points half a unit apart, with a half-width of 0.5. The seven directions put the sector
    // in different quadrants, including straight along 180 degrees, where atan2 jumps between pi
    // and -pi.
    const std::vector<Call> calls = run(line(from, to, 200), 1.0f);
    EXPECT_EQ(keeps_after_first(calls), 0);
    EXPECT_EQ(calls.back().nkept, 0);
    // Every point from the third on passed the corridor test.
    EXPECT_EQ(calls.back().start, 201);
}

INSTANTIATE_TEST_SUITE_P(Directions, TrackThinningStraightLine,
                         testing::Values(0.0f, 37.0f, 90.0f, 135.0f, 180.0f, 251.0f, 333.0f));

TEST(TrackThinningXcrp, TurningBackKeepsTheFarthestPoint) {
    // 10 units east and back west in quarter steps, width 2.
    std::vector<PlaneVector> track = line({0, 0}, {10, 0}, 40);
    const std::vector<PlaneVector> back = line({10, 0}, {0, 0}, 40);
    // The first point of the way back is the tip again, so it is left out; a repeat would shift
    // the indices below by one.
    track.insert(track.end(), back.begin() + 1, back.end());
    const std::vector<Call> calls = run(track, 2.0f);
    // Up to 9 (one unit back) nothing is kept; at 8.75 the farthest point is.
    for (std::size_t i = 1; i < calls.size(); ++i) {
        const Call& c = calls[i];
        // At 9, index 44, the retreat is 10 - 9 = 1, equal to the half-width, and the thinner acts
        // on more than that. The tip is then also exactly 1 from the segment from 0 to 9, which
        // the chord check still accepts.
        if (i <= 44) {
            EXPECT_EQ(c.keep, 0) << "point " << i + 1 << " at x " << c.point.x;
        }
    }
    // The way out fills indices 0 to 40, so 9.75 is at 41 and 8.75 at 45. The retreat there is
    // 1.25, above the half-width of 1.
    const Call& turn = calls[45];
    ASSERT_FLOAT_EQ(turn.point.x, 8.75f);
    EXPECT_EQ(turn.keep, 1);
    EXPECT_FLOAT_EQ(turn.kept.x, 10);
    EXPECT_FLOAT_EQ(turn.kept.y, 0);
    EXPECT_EQ(turn.nkept, 1);
    EXPECT_EQ(turn.start, 46);
    EXPECT_EQ(keeps_after_first(calls), 1);
}

TEST(TrackThinningXcrp, SharpTurnKeepsThePointBeforeIt) {
    std::vector<PlaneVector> track = line({0, 0}, {10, 0}, 10);
    const std::vector<PlaneVector> north = line({10, 0}, {10, 10}, 10);
    track.insert(track.end(), north.begin() + 1, north.end());
    const std::vector<Call> calls = run(track, 0.5f);
    for (std::size_t i = 1; i < 11; ++i) EXPECT_EQ(calls[i].keep, 0) << "point " << i + 1;
    // Seen from the origin, (10, 0) allows directions within about 0.025 radians of east. (10, 1)
    // lies at about 0.1 radians with a similar spread, so the two cones do not meet and the
    // previous point is kept.
    const Call& turn = calls[11];
    ASSERT_FLOAT_EQ(turn.point.y, 1);
    EXPECT_EQ(turn.keep, 1);
    EXPECT_FLOAT_EQ(turn.kept.x, 10);
    EXPECT_FLOAT_EQ(turn.kept.y, 0);
    EXPECT_EQ(turn.start, 12);
    EXPECT_EQ(keeps_after_first(calls), 1);
    EXPECT_EQ(calls.back().nkept, 1);

    const std::vector<PlaneVector> thinned = thin_track(track, 0.5f);
    // The first point, the corner and the last point. thin_track adds the last point itself, which
    // is why nkept is 1 while three points come out.
    ASSERT_EQ(thinned.size(), 3u);
    EXPECT_FLOAT_EQ(thinned[1].x, 10);
    EXPECT_FLOAT_EQ(thinned[1].y, 0);
    EXPECT_FLOAT_EQ(thinned[2].y, 10);
}

TEST(TrackThinningXcrp, PointsNearTheAnchorNeverKeep) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<PlaneVector> track = {{20, 30}};
    const float half_width = 1.5f;
    while (track.size() < 500) {
        const PlaneVector offset{unit(rng), unit(rng)};
        // Rejects draws outside a disc of 0.99 half-widths, so rounding to float cannot push a
        // point over the limit.
        if (std::hypot(offset.x, offset.y) > 0.99f) continue;
        track.push_back({20 + half_width * offset.x, 30 + half_width * offset.y});
    }
    const std::vector<Call> calls = run(track, 2 * half_width);
    EXPECT_EQ(keeps_after_first(calls), 0);
    EXPECT_EQ(calls.back().nkept, 0);
    // No point is far enough from the anchor to open a sector, so the corridor test is not reached
    // and start keeps the value of the first call.
    EXPECT_EQ(calls.back().start, 1);
}

TEST(TrackThinningXcrp, NewTrackStartsAfresh) {
    TrackThinner thinner;
    int32_t start = -1;
    int32_t keep = 0;
    int32_t nkept = 0;
    float ax = 0;
    float ay = 0;
    for (const PlaneVector& p : {PlaneVector{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}) {
        thinner.XCRP(p.x, p.y, 0.5f, start, keep, ax, ay, nkept);
    }
    ASSERT_EQ(nkept, 1);
    // The same thinner is reused on purpose: a negative start alone must clear the anchor, sector
    // and count left by the track before.
    start = -1;
    thinner.XCRP(50, 50, 0.5f, start, keep, ax, ay, nkept);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(keep, 1);
    EXPECT_EQ(nkept, 0);
    // 0.1 from the new start, inside the half-width of 0.25. Measured from the old anchor at (10,
    // 0) it would lie far outside the northward sector and cause a keep.
    thinner.XCRP(50, 49.9f, 0.5f, start, keep, ax, ay, nkept);
    EXPECT_EQ(keep, 0);
    EXPECT_EQ(nkept, 0);
}

// ---------------------------------------------------------------------------------------
// The corridor: every track point lies within half the width of the thinned polyline
// through the first point, the kept points and the last point.

double distance_to_segment(PlaneVector p, PlaneVector a, PlaneVector b) {
    const double abx = static_cast<double>(b.x) - a.x;
    const double aby = static_cast<double>(b.y) - a.y;
    const double apx = static_cast<double>(p.x) - a.x;
    const double apy = static_cast<double>(p.y) - a.y;
    const double length2 = abx * abx + aby * aby;
    // When a and b coincide there is no direction to project on, so t stays 0 and the result is
    // the distance to a.
    double t = length2 > 0 ? (apx * abx + apy * aby) / length2 : 0.0;
    // Holds the foot of the perpendicular on the segment, so a point beyond an end is measured to
    // that end. Without it, an overshoot past a turn would count as distance 0.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(apx - t * abx, apy - t * aby);
}

double distance_to_polyline(PlaneVector p, const std::vector<PlaneVector>& polyline) {
    // A polyline of one point has no segment for the loop, which would leave the distance
    // infinite.
    if (polyline.size() == 1) return distance_to_segment(p, polyline[0], polyline[0]);
    double best = INFINITY;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
        best = std::min(best, distance_to_segment(p, polyline[i], polyline[i + 1]));
    }
    return best;
}

// A small fixed-seed generator (splitmix64), so the random tracks are the same everywhere.
class TrackRandom {
  public:
    explicit TrackRandom(uint64_t seed) : state_(seed) {}

    // Uniform in [lo, hi).
    double uniform(double lo, double hi) {
        // Unsigned arithmetic wraps on overflow by definition, so the sequence is the same on all
        // platforms.
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The shift leaves 53 bits, as many as a double holds exactly, and the factor 2^-53 scales
        // them to at least 0 and below 1.
        return lo + (hi - lo) * static_cast<double>(z >> 11) * 0x1.0p-53;
    }

  private:
    uint64_t state_;
};

// A walk of equal steps whose heading turns by up to max_turn radians at each step.
std::vector<PlaneVector> random_walk(uint64_t seed, int n, double step, double max_turn) {
    TrackRandom rng(seed);
    std::vector<PlaneVector> points;
    // Position and heading add up in double and are rounded when stored, so rounding does not
    // build up along the walk.
    double x = 0, y = 0, heading = 0;
    for (int i = 0; i < n; ++i) {
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
        heading += rng.uniform(-max_turn, max_turn);
        x += step * std::cos(heading);
        y += step * std::sin(heading);
    }
    return points;
}

// Legs of straight lines through the given corners, each leg in `steps` steps.
std::vector<PlaneVector> legs(const std::vector<PlaneVector>& corners, int steps) {
    std::vector<PlaneVector> points = {corners.front()};
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        const std::vector<PlaneVector> l = line(corners[i], corners[i + 1], steps);
        // Skips the corner already stored as the end of the previous leg. The result has legs *
        // steps + 1 points: 12 legs of 50 steps give 601.
        points.insert(points.end(), l.begin() + 1, l.end());
    }
    return points;
}

// 50 units east in unit steps, then from 3 units north of the tip back west.
std::vector<PlaneVector> u_turn() {
    std::vector<PlaneVector> track = line({0, 0}, {50, 0}, 50);
    const std::vector<PlaneVector> back = line({50, 3}, {0, 3}, 50);
    // Here the whole return leg goes in, since (50, 3) is a new point. It lands at index 51, after
    // the 51 points of the way out.
    track.insert(track.end(), back.begin(), back.end());
    return track;
}

struct CorridorCase {
    std::string name;
    // A function rather than a list of points, so a track is built when its test runs and not when
    // the tests are registered.
    std::function<std::vector<PlaneVector>()> make;
    float width;
    double max_kept_fraction;  // the thinned line has at most this fraction of the points
    bool only_ends = false;    // nothing but the first and last points is kept
};

void PrintTo(const CorridorCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter runs from 0 to 1 with both ends included, so n must be at least 2.
std::vector<PlaneVector> sampled(int n, const std::function<PlaneVector(double)>& f) {
    std::vector<PlaneVector> points;
    for (int i = 0; i < n; ++i) points.push_back(f(static_cast<double>(i) / (n - 1)));
    return points;
}

// The fractions are loose caps, not exact counts: StraightLine has 1001 points, so 0.01 allows 10,
// and its flag then asks for exactly 2. WigglyRandomWalk may keep 0.9 because its steps are as
// long as the half-width and turn sharply, leaving little to drop.
std::vector<CorridorCase> corridor_cases() {
    const double pi = std::numbers::pi;
    return {
        {"StraightLine",
         [] {
             return line({-20, 7}, {180, 97}, 1000);
         },
         1.0f, 0.01, true},
        {"NoisyStraightLine",
         [] {
             TrackRandom rng(99);
             std::vector<PlaneVector> points;
             for (int i = 0; i < 2000; ++i) {
                 // The noise of 0.3 to either side stays below the half-width of 0.5, so the
                 // middle line alone would cover the track.
                 points.push_back(
                     {static_cast<float>(0.1 * i), static_cast<float>(rng.uniform(-0.3, 0.3))});
             }
             return points;
         },
         1.0f, 0.05},
        {"Zigzag",
         [] {
             std::vector<PlaneVector> corners;
             for (int i = 0; i <= 12; ++i) {
                 corners.push_back({static_cast<float>(10 * i), i % 2 ? 20.0f : 0.0f});
             }
             return legs(corners, 50);
         },
         1.0f, 0.05},
        {"UTurn",
         [] {
             return legs({{0, 0}, {50, 0}, {50, 3}, {0, 3}}, 50);
         },
         1.0f, 0.05},
        {"BackAndForth",
         [] {
             std::vector<PlaneVector> points;
             for (int leg = 0; leg < 6; ++leg) {
                 // The legs are 3 apart, six half-widths, so no leg can stand in for its
                 // neighbour.
                 const float y = 3.0f * static_cast<float>(leg);
                 const PlaneVector from{leg % 2 ? 50.0f : 0.0f, y};
                 const PlaneVector to{leg % 2 ? 0.0f : 50.0f, y};
                 const std::vector<PlaneVector> l = line(from, to, 100);
                 points.insert(points.end(), l.begin(), l.end());
             }
             return points;
         },
         1.0f, 0.05},
        {"Circle",
         [pi] {
             return sampled(1000, [pi](double t) {
                 return PlaneVector{static_cast<float>(30 * std::cos(2 * pi * t)),
                                    static_cast<float>(30 * std::sin(2 * pi * t))};
             });
         },
         0.5f, 0.25},
        {"Spiral",
         [pi] {
             return sampled(3000, [pi](double t) {
                 const double a = t * 8 * pi;
                 // Four turns while the radius grows by 40 put neighbouring turns 10 apart, far
                 // more than the half-width of 0.4.
                 const double r = 5 + 40 * t;
                 return PlaneVector{static_cast<float>(r * std::cos(a)),
                                    static_cast<float>(r * std::sin(a))};
             });
         },
         0.8f, 0.25},
        {"SineWave",
         [pi] {
             return sampled(2000, [pi](double t) {
                 return PlaneVector{static_cast<float>(200 * t),
                                    static_cast<float>(10 * std::sin(t * 12 * pi))};
             });
         },
         1.0f, 0.25},
        {"SmoothRandomWalk", [] { return random_walk(2024, 5000, 0.2, 0.08); }, 1.0f, 0.25},
        {"WigglyRandomWalk", [] { return random_walk(77, 3000, 0.5, 1.2); }, 1.0f, 0.9},
        {"StaysNearItsStart",
         [] {
             TrackRandom rng(5);
             std::vector<PlaneVector> points = {{10, 10}};
             while (points.size() < 800) {
                 const double dx = rng.uniform(-1, 1);
                 const double dy = rng.uniform(-1, 1);
                 if (std::hypot(dx, dy) > 0.99) continue;
                 // Offsets reach at most 0.99 * 1.5 = 1.485 from the first point, under the
                 // half-width of 1.5, so the two ends suffice.
                 points.push_back(
                     {static_cast<float>(10 + 1.5 * dx), static_cast<float>(10 + 1.5 * dy)});
             }
             return points;
         },
         3.0f, 0.01, true},
    };
}

// Largest distance of a track point from the thinned line, and where it is.
struct WorstPoint {
    double distance = 0;
    std::size_t index = 0;
};

WorstPoint worst_point(const std::vector<PlaneVector>& track,
                       const std::vector<PlaneVector>& thinned) {
    WorstPoint worst;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const double d = distance_to_polyline(track[i], thinned);
        // Strictly greater, so the first of equally distant points is reported, and index 0 when
        // all lie on the line.
        if (d > worst.distance) worst = {d, i};
    }
    return worst;
}

class TrackThinningCorridor : public testing::TestWithParam<CorridorCase> {};

TEST_P(TrackThinningCorridor, EveryPointWithinHalfTheWidthOfTheThinnedLine) {
    const CorridorCase& c = GetParam();
    const std::vector<PlaneVector> track = c.make();
    const std::vector<PlaneVector> thinned = thin_track(track, c.width);
    const double half_width = 0.5 * c.width;
    const WorstPoint worst = worst_point(track, thinned);
    // The slack is relative, so it allows for rounding equally at all widths.
    EXPECT_LE(worst.distance, half_width * (1 + 1e-4))
        << "worst " << worst.distance / half_width << " half-widths at point " << worst.index;
    // The distance check alone would pass a thinner that keeps everything; this cap makes sure
    // points are really dropped.
    EXPECT_LE(static_cast<double>(thinned.size()),
              c.max_kept_fraction * static_cast<double>(track.size()))
        << thinned.size() << " of " << track.size();
    if (c.only_ends) {
        ASSERT_EQ(thinned.size(), 2u);
        EXPECT_FLOAT_EQ(thinned.front().x, track.front().x);
        EXPECT_FLOAT_EQ(thinned.front().y, track.front().y);
        EXPECT_FLOAT_EQ(thinned.back().x, track.back().x);
        EXPECT_FLOAT_EQ(thinned.back().y, track.back().y);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackThinningCorridor, testing::ValuesIn(corridor_cases()),
                         [](const testing::TestParamInfo<CorridorCase>& info) {
                             return info.param.name;
                         });

// Many random walks, from gently curving to jagged, at several widths.
TEST(TrackThinningCorridorProperty, RandomWalksStayWithinTheCorridor) {
    TrackRandom rng(31);
    for (int trial = 0; trial < 40; ++trial) {
        // The order of these three draws fixes the parameters of each trial, so a reordering or an
        // extra draw changes all the tracks that follow. The walk has its own generator, seeded by
        // the trial number.
        const double max_turn = rng.uniform(0.02, 2.5);
        const double step = rng.uniform(0.05, 1.0);
        const float width = static_cast<float>(rng.uniform(0.2, 4.0));
        const std::vector<PlaneVector> track =
            random_walk(1000 + static_cast<uint64_t>(trial), 1000, step, max_turn);
        const std::vector<PlaneVector> thinned = thin_track(track, width);
        const WorstPoint worst = worst_point(track, thinned);
        EXPECT_LE(worst.distance, 0.5 * width * (1 + 1e-4))
            << "trial " << trial << ": point " << worst.index << " at "
            << worst.distance / (0.5 * width) << " half-widths";
    }
}

// A U-turn: the sector built on the first point of the return leg still meets the cone of
// the next one, but the chord from the tip to that next point passes 3/sqrt(10) from the
// first point, more than the half-width. So that first point is kept as well.
TEST(TrackThinningXcrp, UTurnKeepsBothCornersOfTheTurn) {
    const std::vector<PlaneVector> track = u_turn();
    const std::vector<Call> calls = run(track, 1.0f);
    // The tip is kept at the first point of the return leg.
    ASSERT_FLOAT_EQ(calls[51].point.y, 3);
    EXPECT_EQ(calls[51].keep, 1);
    EXPECT_FLOAT_EQ(calls[51].kept.x, 50);
    EXPECT_FLOAT_EQ(calls[51].kept.y, 0);
    // The next point cannot end the segment from the tip, so the point before it is kept.
    ASSERT_FLOAT_EQ(calls[52].point.x, 49);
    // From the tip, (50, 3) allows about 9.6 degrees either side of north. (49, 3) lies at 18.4
    // degrees with a spread of 9.1, so the cones overlap slightly and the sector test passes. It
    // is the chord check that forces this keep, as 3/sqrt(10) = 0.95 exceeds 0.5.
    EXPECT_EQ(calls[52].keep, 1);
    EXPECT_FLOAT_EQ(calls[52].kept.x, 50);
    EXPECT_FLOAT_EQ(calls[52].kept.y, 3);
    EXPECT_EQ(calls[52].start, 53);
    EXPECT_EQ(calls[52].nkept, 2);
    EXPECT_EQ(keeps_after_first(calls), 2);

    const std::vector<PlaneVector> thinned = thin_track(track, 1.0f);
    const std::vector<PlaneVector> expected = {{0, 0}, {50, 0}, {50, 3}, {0, 3}};
    ASSERT_EQ(thinned.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(thinned[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(thinned[i].y, expected[i].y) << i;
    }
    EXPECT_LE(worst_point(track, thinned).distance, 0.5);
}

TEST(TrackThinningState, TwoThinnersInTurnMatchThinningAlone) {
    const std::vector<PlaneVector> a = sampled(500, [](double t) {
        return PlaneVector{static_cast<float>(100 * t), static_cast<float>(5 * std::sin(20 * t))};
    });
    const std::vector<PlaneVector> b = sampled(500, [](double t) {
        return PlaneVector{static_cast<float>(20 * std::cos(6 * t)),
                           static_cast<float>(20 * std::sin(6 * t))};
    });
    const std::vector<Call> a_alone = run(a, 0.5f);
    const std::vector<Call> b_alone = run(b, 0.5f);
    TrackThinner ta;
    TrackThinner tb;
    // Each track needs its own start, because part of a track's state travels in that variable and
    // not in the thinner.
    int32_t start_a = -1;
    int32_t start_b = -1;
    // One index serves both tracks, so they must have the same length.
    for (std::size_t i = 0; i < a.size(); ++i) {
        Call ca;
        Call cb;
        ta.XCRP(a[i].x, a[i].y, 0.5f, start_a, ca.keep, ca.kept.x, ca.kept.y, ca.nkept);
        tb.XCRP(b[i].x, b[i].y, 0.5f, start_b, cb.keep, cb.kept.x, cb.kept.y, cb.nkept);
        ASSERT_EQ(ca.keep, a_alone[i].keep) << i;
        ASSERT_EQ(cb.keep, b_alone[i].keep) << i;
        ASSERT_EQ(start_a, a_alone[i].start) << i;
        ASSERT_EQ(start_b, b_alone[i].start) << i;
        ASSERT_EQ(ca.nkept, a_alone[i].nkept) << i;
        ASSERT_EQ(cb.nkept, b_alone[i].nkept) << i;
    }
    // Makes sure both tracks forced several keeps; two tracks without any would match even if the
    // thinners disturbed each other's anchors.
    EXPECT_GT(a_alone.back().nkept, 2);
    EXPECT_GT(b_alone.back().nkept, 2);
}

}  // namespace
}  // namespace tamvok
