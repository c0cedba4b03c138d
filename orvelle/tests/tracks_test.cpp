// Tracks and search polygons: survey selection, the area check, directions, the drawing of a
// track (180-degree crossings, outlines closed, single points, path restarts, thinning that
// keeps both ends) and the paths' clipping into their number fields.
#include "orvelle/tracks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/binary.h"

namespace {

using namespace tamvok::orvelle;

std::vector<std::string> lines_of(const std::ostringstream& out) {
    return tamvok::formats::split_lines(out.str());
}

// Compares whole lines, blanks included, so a field padded to the wrong width is not counted.
size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

std::string i4(int64_t v) {
    std::string s = std::to_string(v);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
}

// Takes longitude before latitude, the order of x and y in the plot. Track points are written the
// other way round, as code, latitude, longitude: {1, 5, 179.9} is checked with xy(p, 179.9, 5,
// "m").
std::string xy(const FrameProjection& p, double lon, double lat, const char* op) {
    return i4(p.LON2USER(lon)) + " " + i4(p.LAT2USER(lat)) + " " + op;
}

// Trailing blanks do not matter. Marine and aeromagnetic words share the same numbers: BATHYMETRY
// and TOTAL-FIELD both give 2. In the last case the result equals the number passed in with the
// word.
TEST(Tracks, ParameterIndexFromItsWord) {
    EXPECT_EQ(parameter_index("NAVIGATION  ", 3), 1);
    EXPECT_EQ(parameter_index("BATHYMETRY", 1), 2);
    EXPECT_EQ(parameter_index("SSCAN/REFR", 1), 6);
    EXPECT_EQ(parameter_index("TOTAL-FIELD", 1), 2);
    EXPECT_EQ(parameter_index("RADIOMETRICS", 1), 6);
    EXPECT_EQ(parameter_index("SALINITY", 4), 4);
}

// Digits 1, 8 and 12 each turn on the second flag, and digit 10 the third. The first flag is 1
// even when all digits are zero. A flag that is turned on gets the value 2, which the title's
// parameter list accepts like any other nonzero value.
TEST(Tracks, HydrographicFlagsFromTheParameterDigits) {
    EXPECT_EQ(hydro_flags("000000000000"), (std::array<int, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hydro_flags("100000000000"), (std::array<int, 6>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(hydro_flags("000000010000"), (std::array<int, 6>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(hydro_flags("000000000001"), (std::array<int, 6>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(hydro_flags("000000000100"), (std::array<int, 6>{1, 0, 2, 0, 0, 0}));
}

// The limits run from 170 to 190 east, so a western longitude has to be raised by 360 before the
// comparison: -179 becomes 181 and -172 becomes 188.
TEST(Tracks, AreaCheckCountsEveryDrawnCode) {
    const FrameLimits limits{20, 10, 170, 190, true};
    // A Wyk track (codes 5, 6, 7) inside the limits across 180 degrees.
    EXPECT_TRUE(CHECK_AREA({{5, 15, 175}, {6, 15, -179}, {7, 15, -175}}, limits));
    // A Wyk single point.
    EXPECT_TRUE(CHECK_AREA({{4, 12, -172}}, limits));
    // Points outside, or with a code that draws nothing.
    EXPECT_FALSE(CHECK_AREA({{1, 25, 175}, {2, 15, 160}}, limits));
    // The position lies inside the limits, so it is the code 0 alone that makes this false.
    EXPECT_FALSE(CHECK_AREA({{0, 15, 175}}, limits));
    // The limits are inclusive.
    EXPECT_TRUE(CHECK_AREA({{2, 20, 170}}, limits));
}

// The end point of a line from the origin, with the direction expected for it in whole degrees.
struct DirectionCase {
    int x2, y2;
    int16_t direction;
    friend void PrintTo(const DirectionCase& c, std::ostream* os) {
        *os << "(0,0) to (" << c.x2 << "," << c.y2 << ")";
    }
};

class Direction : public ::testing::TestWithParam<DirectionCase> {};

// Angles grow counter-clockwise from east, so north is 90 and south 270. Two equal points have no
// direction and give 360, a value kept apart from east, which is 0. The line to (1000,-1) lies at
// about 359.94 degrees; rounding alone would turn it into 360 and make it look like no direction,
// so it has to come out as 0.
TEST_P(Direction, CounterClockwiseFromEast) {
    EXPECT_EQ(GET_DIRECTION(0, 0, GetParam().x2, GetParam().y2), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Cases, Direction,
                         ::testing::Values(DirectionCase{0, 10, 90}, DirectionCase{-10, 0, 180},
                                           DirectionCase{0, -10, 270}, DirectionCase{0, 0, 360},
                                           DirectionCase{10, 10, 45}, DirectionCase{10, 0, 0},
                                           // Just short of a full turn is east, never "none".
                                           DirectionCase{1000, -1, 0}));

// From 179.9 to -179.9 the short way is 0.2 degrees, not a line back across the whole map. The
// path runs on to 180.1, which is the meridian of -179.9 just past the right edge, and then moves
// without drawing to -179.9 at the left.
TEST(Tracks, CrossingTheDatelineGoesOutAndComesBackIn) {
    const FrameProjection p({10, 0, -180, 180, false});
    std::ostringstream out;
    PsWriter ps(out);
    draw_track(ps, p, {{1, 5, 179.9}, {2, 5, -179.9}}, {});
    EXPECT_EQ(lines_of(out),
              (std::vector<std::string>{"newpath", xy(p, 179.9, 5, "m"), xy(p, 180.1, 5, "l"),
                                        xy(p, -179.9, 5, "m"), "stroke"}));
}

// Code 1 strokes what is open and starts a new path, so no line joins (2,2) to (3,3). Code 3 is
// still drawn as a line to its point, and the point with code 0 leaves no trace.
TEST(Tracks, StartCodesBeginANewPath) {
    const FrameProjection p({10, 0, 0, 10, false});
    std::ostringstream out;
    PsWriter ps(out);
    draw_track(ps, p, {{1, 1, 1}, {2, 2, 2}, {1, 3, 3}, {3, 4, 4}, {0, 5, 5}}, {});
    EXPECT_EQ(lines_of(out),
              (std::vector<std::string>{"newpath", xy(p, 1, 1, "m"), xy(p, 2, 2, "l"), "stroke",
                                        "newpath", xy(p, 3, 3, "m"), xy(p, 4, 4, "l"), "stroke"}));
}

// The points give three corners; with close_outlines set, a last line returns to the first one
// before the stroke. The previous test draws code 3 without this option and gets no such line.
TEST(Tracks, HydrographicOutlineClosesToItsFirstPoint) {
    const FrameProjection p({10, 0, 0, 10, false});
    std::ostringstream out;
    PsWriter ps(out);
    TrackOptions options;
    options.close_outlines = true;
    draw_track(ps, p, {{1, 1, 1}, {2, 1, 5}, {3, 5, 5}}, options);
    EXPECT_EQ(lines_of(out),
              (std::vector<std::string>{"newpath", xy(p, 1, 1, "m"), xy(p, 5, 1, "l"),
                                        xy(p, 5, 5, "l"), xy(p, 1, 1, "l"), "stroke"}));
}

// A single point would give a path with no length, so it is marked with a cross whose arms reach
// five units to each side. Only the four ends of the arms are checked, not the lines around them.
TEST(Tracks, WykSinglePointsAreMarked) {
    const FrameProjection p({10, 0, 0, 10, false});
    std::ostringstream out;
    PsWriter ps(out);
    TrackOptions options;
    options.mark_single_points = true;
    draw_track(ps, p, {{4, 5, 5}}, options);
    const int x = p.LON2USER(5);
    const int y = p.LAT2USER(5);
    const std::vector<std::string> lines = lines_of(out);
    EXPECT_EQ(count_of(lines, i4(x - 5) + " " + i4(y) + " m"), 1u);
    EXPECT_EQ(count_of(lines, i4(x + 5) + " " + i4(y) + " l"), 1u);
    EXPECT_EQ(count_of(lines, i4(x) + " " + i4(y - 5) + " m"), 1u);
    EXPECT_EQ(count_of(lines, i4(x) + " " + i4(y + 5) + " l"), 1u);
}

// 2500 points pass the limit of 990 twice, at 990 and 1980, and stop short of 2970. The return
// value and the number of restart texts in the output must both be 2.
TEST(Tracks, LongPathsRestartEveryNineHundredNinetyPoints) {
    const FrameProjection p({10, 0, 0, 10, false});
    std::vector<TrackPoint> points;
    for (int i = 0; i < 2500; ++i) points.push_back({i == 0 ? 1 : 2, 5, 1 + i * 0.003});
    std::ostringstream out;
    PsWriter ps(out);
    EXPECT_EQ(draw_track(ps, p, points, {}), 2);
    EXPECT_EQ(count_of(lines_of(out), std::string(kStackFull)), 2u);
}

// The 101 points run along latitude 5 from longitude 1 to 6. The last point has to be written even
// though it lies on the same straight line as those dropped.
TEST(Tracks, ThinningKeepsBothEndsOfTheTrack) {
    const FrameProjection p({10, 0, 0, 10, false});
    // A straight track of close points: thinned to its first and last point.
    std::vector<TrackPoint> points;
    for (int i = 0; i <= 100; ++i) points.push_back({i == 0 ? 1 : 2, 5, 1 + i * 0.05});
    TrackOptions options;
    // The width is in degrees: two minutes of arc, about 0.033, which is less than the 0.05
    // between neighbouring points.
    options.thinning_width_deg = 2.0 / 60.0;
    std::ostringstream out;
    PsWriter ps(out);
    draw_track(ps, p, points, options);
    EXPECT_EQ(lines_of(out),
              (std::vector<std::string>{"newpath", xy(p, 1, 5, "m"), xy(p, 6, 5, "l"), "stroke"}));
}

// The track goes east along latitude 2 to longitude 5, then north to latitude 6. The 81 points
// reduce to the start, the corner and the end; losing the corner would draw a diagonal instead.
TEST(Tracks, ThinningKeepsTheCorners) {
    const FrameProjection p({10, 0, 0, 10, false});
    std::vector<TrackPoint> points;
    for (int i = 0; i <= 40; ++i) points.push_back({i == 0 ? 1 : 2, 2, 1 + i * 0.1});
    // Starts at 1 so that the corner point, already added by the first loop, is not repeated.
    for (int i = 1; i <= 40; ++i) points.push_back({2, 2 + i * 0.1, 5});
    TrackOptions options;
    options.thinning_width_deg = 2.0 / 60.0;
    std::ostringstream out;
    PsWriter ps(out);
    draw_track(ps, p, points, options);
    EXPECT_EQ(lines_of(out),
              (std::vector<std::string>{"newpath", xy(p, 1, 2, "m"), xy(p, 5, 2, "l"),
                                        xy(p, 5, 6, "l"), "stroke"}));
}

// The frame is only a tenth of a degree wide, so longitude 30 lies far beyond 9999, the largest
// value a four-column field can show. The line out stops at x 9999, and the line back starts there
// with a move.
TEST(Tracks, FarPointsAreClippedIntoTheFields) {
    // A small frame and a point far to the east: the line is drawn to the edge of what the
    // fields can show, along the same straight line, never as asterisks.
    const FrameProjection p({10.1, 10, 10, 10.1, false});
    std::ostringstream out;
    PsWriter ps(out);
    draw_track(ps, p, {{1, 10.05, 10.05}, {2, 10.05, 30}, {2, 10.06, 10.06}}, {});
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], xy(p, 10.05, 10.05, "m"));
    // The way out runs along one latitude, so y is unchanged at the cut and can be checked
    // exactly. The way back slopes, so for the next line only x and the operator are checked.
    EXPECT_EQ(lines[2], "9999 " + i4(p.LAT2USER(10.05)) + " l");
    EXPECT_EQ(lines[3].substr(0, 5), "9999 ");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 2), " m");
    EXPECT_EQ(lines[4], xy(p, 10.06, 10.06, "l"));
    for (const std::string& line : lines) EXPECT_EQ(line.find('*'), std::string::npos) << line;
}

// The map crosses 180 degrees, so the vertices at -175 are plotted at 185 and the polygon stays in
// one piece. Three vertices give one move and three lines, the last one back to the start. The red
// comes from pen02 of the document header.
TEST(Tracks, SearchPolygonsAreClosedInRed) {
    const FrameProjection p({10, 0, 170, 190, true});
    std::ostringstream out;
    PsWriter ps(out);
    tamvok::formats::MgnPolygon polygon;
    polygon.vertices = {{2, 175}, {2, -175}, {8, -175}};
    draw_search_polygons(ps, p, {polygon}, 4.0, false);
    // Polygon coordinates use six-column fields that follow each other without a blank, unlike the
    // four-column fields of xy, so they need their own formatter.
    auto v = [&](double lon, double lat, const char* op) {
        auto f = [](int64_t n) {
            std::string s = std::to_string(n);
            return std::string(6 - s.size(), ' ') + s;
        };
        return f(p.LON2USER(lon)) + f(p.LAT2USER(lat)) + " " + op;
    };
    EXPECT_EQ(lines_of(out), (std::vector<std::string>{
                                 "%.....draw search polygons:", "[] 0 setdash  4.00 setlinewidth",
                                 "pen02", "newpath", v(175, 2, "m"), v(185, 2, "l"), v(185, 8, "l"),
                                 v(175, 2, "l"), "stroke"}));
}

// The fourth value of each point is its negative number. The first point counts as a change too,
// so the numbers 12, 12, 13, 13, 13 report 12 and 13 once each, while the drawing event comes for
// all five points.
TEST(Tracks, LamontLabelsAtEveryChangeOfNegative) {
    const FrameProjection p({10, 0, 0, 10, false});
    std::vector<TrackPoint> points = {
        {1, 5, 1, 12}, {2, 5, 2, 12}, {2, 5, 3, 13}, {2, 5, 4, 13}, {2, 5, 5, 13}};
    std::vector<int> changes;
    int drawn = 0;
    LamontEvents events;
    events.number_changed = [&](int n) { changes.push_back(n); };
    events.point_drawn = [&](const TrackPoint&, double) { ++drawn; };
    TrackOptions options;
    options.lamont = true;
    // The id arrives padded with blanks; the labels must read V1234#12, with the blanks removed
    // before the number is added.
    options.label_id = "V1234   ";
    options.pen = 3;
    options.lamont_events = &events;
    std::ostringstream out;
    PsWriter ps(out);
    draw_track(ps, p, points, options);
    EXPECT_EQ(changes, (std::vector<int>{12, 13}));
    EXPECT_EQ(drawn, 5);
    const std::vector<std::string> lines = lines_of(out);
    // Two arrows, each filled and outlined, then labelled eastward.
    EXPECT_EQ(count_of(lines, "arrow"), 4u);
    EXPECT_EQ(count_of(lines, "(V1234#12) show"), 1u);
    EXPECT_EQ(count_of(lines, "(V1234#13) show"), 1u);
    // The shift to the label's start uses a three-column field. These two lines tell it apart from
    // a four-column one.
    EXPECT_EQ(count_of(lines, "   1 4 rmoveto"), 0u);
    EXPECT_EQ(count_of(lines, "  1 4 rmoveto"), 2u);
    // The pen is set again once for each of the two labels, so the track goes on in its own
    // colour.
    EXPECT_EQ(count_of(lines, "pen03"), 2u);
    // The label of 13 stands where 13 began, the third point.
    const std::string at13 = xy(p, 3, 5, "m");
    auto label13 = std::find(lines.begin(), lines.end(), "(V1234#13) show");
    ASSERT_NE(label13, lines.end());
    // Searches only the lines ahead of the label, so the move to the third point must come before
    // it.
    EXPECT_NE(std::find(lines.begin(), label13, at13), label13);
}

// Both edges are checked: x equal to the width is accepted, one more is refused, and so is a y of
// -1. The value 360 means no direction; as the second of the two angles it prevents the label,
// while as the first it does not.
TEST(Tracks, LamontLabelsOnlyInsideTheMap) {
    const FrameProjection p({10, 0, 0, 10, false});
    std::ostringstream out;
    PsWriter ps(out);
    PathWriter path(ps, track_path_style());
    path.begin();
    // Plot coordinates of the map, not page offsets: a point at the map's right edge is
    // inside; one beyond it is not.
    EXPECT_TRUE(LABEL_LAM(ps, path, p, p.width(), 10, 360, 90, "V1", 1, 1));
    EXPECT_FALSE(LABEL_LAM(ps, path, p, p.width() + 1, 10, 360, 90, "V1", 1, 1));
    EXPECT_FALSE(LABEL_LAM(ps, path, p, 10, -1, 360, 90, "V1", 1, 1));
    EXPECT_FALSE(LABEL_LAM(ps, path, p, 10, 10, 360, 360, "V1", 1, 1));
    // Westward labels turn and start to the left.
    std::ostringstream west;
    PsWriter wps(west);
    PathWriter wpath(wps, track_path_style());
    EXPECT_TRUE(LABEL_LAM(wps, wpath, p, 100, 100, 180, 180, "V1", 7, 2));
    const std::vector<std::string> lines = lines_of(west);
    EXPECT_EQ(count_of(lines, "180 rotate"), 2u);
    EXPECT_EQ(count_of(lines, "   0 rotate"), 2u);
    EXPECT_EQ(count_of(lines, "-28 4 rmoveto"), 1u);
    EXPECT_EQ(count_of(lines, "(V1#7) show"), 1u);
}

}  // namespace
