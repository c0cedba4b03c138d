// The graticule: steps chosen from the map's spans, degree lines and labels, minute ticks
// and labels, the corner label of a map without a degree line, dateline labels.
#include "orvelle/graticule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/binary.h"

namespace {

using namespace tamvok::orvelle;

// Draws only the graticule for a frame and returns its lines. The tests work out expected
// positions from a projection of the same limits, so they check the placing of lines and labels,
// not the projection itself.
std::vector<std::string> grid_lines(const FrameLimits& limits, bool gridlines = true,
                                    double scale = 0.5) {
    std::ostringstream out;
    PsWriter ps(out);
    DRAW_GRID(ps, FrameProjection(limits), scale, gridlines);
    return tamvok::formats::split_lines(out.str());
}

// Compares whole lines, so the blanks that pad a number or label count as well.
size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return count_of(lines, line) > 0;
}

// Pads to the four columns of a graticule coordinate; longer numbers are not allowed for.
std::string i4(int v) {
    std::string s = std::to_string(v);
    return std::string(4 - s.size(), ' ') + s;
}

struct StepCase {
    double a, b;
    GridSteps steps;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.a << "/" << c.b; }
};

class Steps : public ::testing::TestWithParam<StepCase> {};

// The result holds the degree step and then the minute step, and both spans have a say in it. For
// 0.25 and 0.51 the minute step is 5, yet 0.2 and 0.9 stay at 2 although the second span is
// larger. In the same way 2 and 200 get no more than the {1, 15} of 1 and 2.5.
TEST_P(Steps, FromTheSpans) {
    EXPECT_EQ(grid_steps(GetParam().a, GetParam().b), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Table, Steps,
                         ::testing::Values(StepCase{0.1, 0.1, {1, 1}}, StepCase{0.5, 0.5, {1, 2}},
                                           StepCase{0.25, 0.51, {1, 5}}, StepCase{0.2, 0.9, {1, 2}},
                                           StepCase{0.5, 1.5, {1, 10}}, StepCase{1, 2.5, {1, 15}},
                                           StepCase{3, 7, {2, 30}}, StepCase{10, 16, {5, 60}},
                                           StepCase{40, 40, {10, 120}}, StepCase{30, 46, {15, 300}},
                                           StepCase{60, 91, {30, 600}}, StepCase{2, 200, {1, 15}}));

// Sizes and offsets go down as the scale goes up, since the page's scale operator enlarges the
// text as well: degree labels are 18 at scale 0.5 and 15 at 1.0.
TEST(Graticule, FontsByScale) {
    EXPECT_EQ(grid_fonts(0.5).degree_size, 18);
    EXPECT_EQ(grid_fonts(0.5).minute_offset_across, 21);
    EXPECT_EQ(grid_fonts(0.5).minute_offset_along, 5);
    EXPECT_EQ(grid_fonts(1.0).degree_size, 15);
    EXPECT_EQ(grid_fonts(1.0).degree_offset, 5);
    EXPECT_EQ(grid_fonts(2.0).minute_size, 10);
    EXPECT_EQ(grid_fonts(2.0).minute_offset_along, 3);
}

TEST(Graticule, FortyDegreeMapHasDegreeLabelsOnly) {
    const FrameLimits limits{40, 0, 0, 40, false};
    const std::vector<std::string> lines = grid_lines(limits);
    FrameProjection p(limits);
    EXPECT_EQ(lines[0], "0.6 setlinewidth [10 8] 0 setdash");
    EXPECT_EQ(lines[1], "/Times-Roman findfont  18 scalefont setfont");
    // The degree step is 10 here. The label's baseline lies 6 units below its line so that the
    // figures sit level with it, and latitudes under 10 keep a leading blank.
    for (int lat : {0, 10, 20, 30, 40}) {
        const int y = p.LAT2USER(lat);
        const std::string label = (lat < 10 ? " " : "") + std::to_string(lat) + "N";
        EXPECT_TRUE(has(lines, "-40 " + i4(y - 6) + " m (" + label + ") show")) << lat;
        EXPECT_TRUE(has(lines, "0 " + i4(y) + " m")) << lat;
    }
    const int x20 = p.LON2USER(20);
    EXPECT_TRUE(has(lines, i4(x20 - 18) + " -22 m (  20E) show"));
    // Ticks are given in minutes as first, last and step: 40 degrees are 2400 minutes, with a tick
    // every 120.
    EXPECT_TRUE(has(lines, " % lon tics: 0 2400 120"));
    EXPECT_TRUE(has(lines, " % lat tics: 0 2400 120"));
    // Ticks two degrees apart all fall on whole degrees, so no label with a minute sign may
    // appear.
    for (const std::string& line : lines) EXPECT_EQ(line.find("') show"), std::string::npos);
}

TEST(Graticule, HalfDegreeMapLabelsItsMinutes) {
    // Latitude 45.0 to 45.5 with a narrower longitude span: the latitude axis keeps its own
    // span, 0.5, which is not above 0.5, so its minute step is 2.
    const FrameLimits limits{45.5, 45.0, -70.3, -70.0, false};
    FrameProjection p(limits);
    // Everything below depends on this span. Both 45.5 and 45.0 are exact in binary, so the
    // difference is exactly 0.5 and does not slip over the limit into the next step.
    ASSERT_DOUBLE_EQ(p.spans().b_lat, 0.5);
    const std::vector<std::string> lines = grid_lines(limits);
    EXPECT_TRUE(has(lines, " % lat tics: 2700 2730 2"));
    EXPECT_TRUE(has(lines, "-40 " + i4(p.LAT2USER(45) - 6) + " m (45N) show"));
    // No corner label: a degree line lies on the map.
    for (const std::string& line : lines) EXPECT_NE(line.rfind(" -42 ", 0), 0u) << line;
    EXPECT_TRUE(has(lines, "/Times-Roman findfont 14 scalefont setfont"));
    int labelled = 0;
    // From 2700 to 2730 by 2 there are 16 ticks. The first is 45 degrees itself and carries the
    // degree label, which leaves 15 with minutes.
    for (int minutes = 2700; minutes <= 2730; minutes += 2) {
        const int y = p.LAT2USER(minutes / 60.0);
        EXPECT_TRUE(has(lines, "15 " + i4(y) + " l")) << minutes;
        const std::string text = "-20 " + i4(y - 5) + " m (" + (minutes % 60 < 10 ? " " : "") +
                                 std::to_string(minutes % 60) + "') show";
        if (minutes % 60 != 0) {
            EXPECT_TRUE(has(lines, text)) << minutes;
            ++labelled;
        }
    }
    EXPECT_EQ(labelled, 15);
}

TEST(Graticule, MapBetweenDegreeLinesGetsACornerLabel) {
    const FrameLimits limits{45.7, 45.2, -70.3, -70.0, false};
    FrameProjection p(limits);
    const std::vector<std::string> lines = grid_lines(limits);
    EXPECT_TRUE(has(lines, " % lat tics: 2712 2742 2"));
    // The map starts at 45.2 degrees, which is minute 2712. The whole degree below it is written
    // at this lowest tick, without N or S, so that a reader can tell which degree the minutes
    // belong to.
    const int y = p.LAT2USER(2712 / 60.0);
    EXPECT_TRUE(has(lines, " -42 " + i4(y - 6) + " m (45) show"));
    // No latitude degree line.
    for (const std::string& line : lines) EXPECT_EQ(line.find("N) show"), std::string::npos);
}

// The sign moves into the letter: -4 is written as 4S. The equator counts as north.
TEST(Graticule, SouthernLatitudesArePositiveWithS) {
    const std::vector<std::string> lines = grid_lines({5, -5, -5, 5, false});
    FrameProjection p({5, -5, -5, 5, false});
    EXPECT_TRUE(has(lines, "-40 " + i4(p.LAT2USER(-4) - 6) + " m ( 4S) show"));
    EXPECT_TRUE(has(lines, "-40 " + i4(p.LAT2USER(2) - 6) + " m ( 2N) show"));
    EXPECT_TRUE(has(lines, "-40 " + i4(p.LAT2USER(0) - 6) + " m ( 0N) show"));
}

TEST(Graticule, DatelineLongitudesAreLabelledWest) {
    const FrameLimits limits{10, 0, 170, 200, true};
    FrameProjection p(limits);
    const std::vector<std::string> lines = grid_lines(limits);
    // On this map longitudes run on past 180 and are turned back for the label: 190 is 360 - 190 =
    // 170W and 200 is 160W. Exactly 180 stays east.
    EXPECT_TRUE(has(lines, i4(p.LON2USER(190) - 18) + " -22 m ( 170W) show"));
    EXPECT_TRUE(has(lines, i4(p.LON2USER(180) - 18) + " -22 m ( 180E) show"));
    EXPECT_TRUE(has(lines, i4(p.LON2USER(200) - 18) + " -22 m ( 160W) show"));
}

// Leaving out the grid lines must not take the degree labels with them; the last check finds the
// label of 10N still there once.
TEST(Graticule, WithoutGridLinesOnlyTicksAreStroked) {
    const FrameLimits limits{40, 0, 0, 40, false};
    const std::vector<std::string> with = grid_lines(limits, true);
    const std::vector<std::string> without = grid_lines(limits, false);
    // Ticks every 2 degrees: 21 per axis, each one path; with grid lines 5 + 5 more.
    EXPECT_EQ(count_of(without, "newpath"), 21u + 21u);
    EXPECT_EQ(count_of(with, "newpath"), 21u + 21u + 10u);
    EXPECT_EQ(
        count_of(without, "-40 " + i4(FrameProjection(limits).LAT2USER(10) - 6) + " m (10N) show"),
        1u);
}

}  // namespace
