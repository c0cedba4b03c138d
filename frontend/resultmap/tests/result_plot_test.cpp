// The drawing of the result plot on a picture: tracks in their group colours at the pixels
// worked out from the view, legend entries and colours of groups with nothing in the view,
// tracks across 180 degrees, closed outlines, single points, failures gathered once, the
// highlight and the search areas.
#include <gtest/gtest.h>

#include <QPainter>

#include "frontend/resultmap/result_plot.h"
#include "frontend/resultmap/tests/plot_fixtures.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::windowed::TMapLimits;

// Pixels are compared with these values exactly, so a blended edge pixel would not match. White is
// what the canvas shows where nothing has been drawn; black and red are also the first and second
// plot colours.
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

// Takes limits in degrees in the order north, south, west, east and turns them into millionths.
// Rounding rather than truncating matters, because a product such as 40.1 * 1e6 may come out just
// under the whole number. A flag of 1 goes with limits that run past 180 degrees, such as 176 to
// 184.
TMapLimits view(double n, double s, double w, double e, uint8_t flag = 0) {
    return TMapLimits{4, static_cast<int32_t>(std::lround(n * 1e6)),
                      static_cast<int32_t>(std::lround(s * 1e6)),
                      static_cast<int32_t>(std::lround(w * 1e6)),
                      static_cast<int32_t>(std::lround(e * 1e6)), flag};
}

// Makes a level track of three points along one latitude. The identifier is built from the
// characters after the sixth, so "01000001" gives "ID01"; a number shorter than six characters
// would make substr throw.
FixtureSurvey track(const std::string& number, double lat, double lon0, double lon1) {
    FixtureSurvey s{number, "ID" + number.substr(6), {}, 0, 0, 0, 0};
    s.nav.push_back({"110000", lat, lon0});
    // The middle point is a plain average, so both ends must lie on the same side of 180 degrees:
    // 179 and -179 would give 0. The tests that cross 180 therefore list their points by hand.
    s.nav.push_back({"220000", lat, (lon0 + lon1) / 2});
    s.nav.push_back({"330000", lat, lon1});
    return s;
}

class ResultPlot : public ::testing::Test {
  protected:
    // Only joins the path. The inventory has to be written by one of the write functions before a
    // PlotInventory is opened on it.
    std::filesystem::path inv(const std::string& name) const { return dir_.path() / name; }
    tamvok::testing::TempDir dir_{"resultplot"};
};

TEST_F(ResultPlot, AMonochromePlotDrawsEveryTrackInBlack) {
    const std::vector<FixtureSurvey> surveys = {track("01000001", 40.5, -50.5, -48.5),
                                                track("01000002", 41.5, -50.5, -48.5)};
    // The returned locations run parallel to the surveys: locs[i] goes into the record of
    // surveys[i], which is how the drawer finds the points of that survey in the inventory.
    const std::vector<int32_t> locs = write_trackline(inv("t.inv"), surveys);
    PlotInventory inventory(inv("t.inv"), InventoryLayout::kTrackline);
    Canvas c(view(42, 40, -51, -48));
    // The painter is declared after the canvas, so it is destroyed first even when an assertion
    // leaves the test early; a QPainter must not outlive the image it paints on.
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    const std::vector<PlotRecord> frame = {record_at(surveys[0], locs[0], "110000"),
                                           record_at(surveys[1], locs[1], "110000")};
    const DrawnFrame drawn = drawer.draw_frame(&inventory, frame, {"mono", 1, 3, "trkone", 1});
    painter.end();
    EXPECT_TRUE(drawn.legend.empty());
    EXPECT_TRUE(drawn.problems.empty());
    // Group -1 means that the record has no legend entry, not that it was left undrawn: both
    // tracks are checked as black below.
    EXPECT_EQ(drawn.groups, (std::vector<int>{-1, -1}));
    // The samples run from the first point at -50.5 to just short of the last at -48.5, on both
    // sides of the middle point at -49.5, so both segments of each track are covered.
    for (double lon : {-50.5, -50.0, -49.5, -48.6}) {
        EXPECT_EQ(c.at(40.5, lon), kBlack) << lon;
        EXPECT_EQ(c.at(41.5, lon), kBlack) << lon;
    }
    EXPECT_EQ(c.at(41.0, -49.5), kWhite);
    EXPECT_EQ(c.at(40.5, -50.8), kWhite);  // before the first point
}

TEST_F(ResultPlot, ASurveyWithNothingInTheViewGivesItsColourToTheNext) {
    const std::vector<FixtureSurvey> surveys = {track("01000001", 40.5, -50.5, -48.5),
                                                track("01000002", 10.0, 20, 21),
                                                track("01000003", 41.5, -50.5, -48.5)};
    const std::vector<int32_t> locs = write_trackline(inv("t.inv"), surveys);
    PlotInventory inventory(inv("t.inv"), InventoryLayout::kTrackline);
    Canvas c(view(42, 40, -51, -48));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    std::vector<PlotRecord> frame;
    for (size_t i = 0; i < surveys.size(); ++i) frame.push_back(record_at(surveys[i], locs[i], "110000"));
    const DrawnFrame drawn = drawer.draw_frame(&inventory, frame, {"surv", 1, 3, "trkone", 1});
    painter.end();
    ASSERT_EQ(drawn.legend.size(), 2u);
    EXPECT_EQ(drawn.legend[0].text, "01000001 ID01");
    EXPECT_EQ(drawn.legend[0].colour, kBlack);
    EXPECT_EQ(drawn.legend[0].first_index, 0);
    EXPECT_EQ(drawn.legend[1].text, "01000003 ID03");
    // Red is the second colour although this is the third record: colours are handed out to groups
    // that show something, not by position in the frame.
    EXPECT_EQ(drawn.legend[1].colour, kRed);
    // The index counts records of the frame, not legend entries, so the skipped survey still takes
    // up position 1 and this entry points to 2.
    EXPECT_EQ(drawn.legend[1].first_index, 2);
    // One value for each record, giving its legend entry: record 0 has entry 0, record 1 has none,
    // and record 2 has entry 1.
    EXPECT_EQ(drawn.groups, (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(c.at(40.5, -49.5), kBlack);
    EXPECT_EQ(c.at(41.5, -49.5), kRed);
}

TEST_F(ResultPlot, SourceGroupsShareTheirColourAndLegendEntry) {
    const std::vector<FixtureSurvey> surveys = {track("01000001", 40.5, -50.5, -48.5),
                                                track("01000002", 41.0, -50.5, -48.5),
                                                track("02000003", 41.5, -50.5, -48.5)};
    const std::vector<int32_t> locs = write_trackline(inv("t.inv"), surveys);
    PlotInventory inventory(inv("t.inv"), InventoryLayout::kTrackline);
    Canvas c(view(42, 40, -51, -48));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    // The source texts are padded with two spaces, as a fixed-width field would be, while the
    // legend texts expected below have none. Grouping goes by this source, not by the survey
    // number.
    const std::vector<PlotRecord> frame = {record_at(surveys[0], locs[0], "110000", "WHOI  "),
                                           record_at(surveys[1], locs[1], "110000", "WHOI  "),
                                           record_at(surveys[2], locs[2], "110000", "LDEO  ")};
    const DrawnFrame drawn = drawer.draw_frame(&inventory, frame, {"sour", 1, 3, "trkone", 1});
    painter.end();
    ASSERT_EQ(drawn.legend.size(), 2u);
    EXPECT_EQ(drawn.legend[0].text, "WHOI");
    EXPECT_EQ(drawn.legend[1].text, "LDEO");
    // The first two records share entry 0, so the track at 41.0 is black like the first one, and
    // the third record takes the second colour.
    EXPECT_EQ(drawn.groups, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(c.at(41.0, -49.5), kBlack);
    EXPECT_EQ(c.at(41.5, -49.5), kRed);
    EXPECT_EQ(plot_status_hint("sour"),
              "Click Legend items to highlight Sources. Click Re-Plot to Un-highlight.");
    EXPECT_EQ(plot_status_hint("mono"), "Use Menus or Buttons to manipulate plot");
}

TEST_F(ResultPlot, ATrackAcross180InA0To360View) {
    FixtureSurvey s{"01000001", "DATEL", {}, 0, 0, 0, 0};
    // The crossing lies between two neighbouring points with the same code, 179.5 and -179.5. In
    // this view the second one belongs at 180.5 and the last one at 182.
    s.nav = {{"110000", 30, 178}, {"220000", 30, 179.5}, {"220000", 30, -179.5}, {"330000", 30, -178}};
    const std::vector<int32_t> locs = write_trackline(inv("t.inv"), {s});
    PlotInventory inventory(inv("t.inv"), InventoryLayout::kTrackline);
    Canvas c(view(32, 28, 176, 184, 1));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    drawer.draw_frame(&inventory, {record_at(s, locs[0], "110000")}, {"mono", 1, 3, "t", 1});
    painter.end();
    for (double lon : {178.5, 179.9, 180.0, 180.1, 181.5}) EXPECT_EQ(c.at(30, lon), kBlack) << lon;
    // The track covers 178 to 182, so 177 and 183 are inside the view but beyond its ends. Black
    // here would mean that a point had been placed on the wrong turn of the globe.
    EXPECT_EQ(c.at(30, 177), kWhite);
    EXPECT_EQ(c.at(30, 183), kWhite);
}

TEST_F(ResultPlot, ATrackAcross180InAWorldViewRunsOffBothEdges) {
    FixtureSurvey s{"01000001", "DATEL", {}, 0, 0, 0, 0};
    // From 179 to -179 is 2 degrees the short way and 358 the long way. A plain line between the
    // two pixels would take the long way, which the loop at the end of the test rules out.
    s.nav = {{"110000", 30, 170}, {"220000", 30, 179}, {"220000", 30, -179}, {"330000", 30, -170}};
    const std::vector<int32_t> locs = write_trackline(inv("t.inv"), {s});
    PlotInventory inventory(inv("t.inv"), InventoryLayout::kTrackline);
    Canvas c(view(90, -90, -180, 180), 720, 400);
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    drawer.draw_frame(&inventory, {record_at(s, locs[0], "110000")}, {"mono", 1, 3, "t", 1});
    painter.end();
    EXPECT_EQ(c.at(30, 175), kBlack);
    EXPECT_EQ(c.at(30, 179.8), kBlack);  // out towards the east edge
    EXPECT_EQ(c.at(30, -179.8), kBlack);  // in from the west edge
    EXPECT_EQ(c.at(30, -175), kBlack);
    // No line across the map.
    for (double lon : {-120.0, -60.0, 0.0, 60.0, 120.0}) EXPECT_EQ(c.at(30, lon), kWhite) << lon;
}

TEST_F(ResultPlot, AHydrographicOutlineIsClosedBackToItsStart) {
    FixtureSurvey s{"ABCD0001", "H10001", {}, 0, 0, 0, 0};
    // The points go round three sides of a square, ending at its south-west corner. No point
    // repeats the start, so the west side at -70 can only come from the drawer closing the
    // outline.
    s.nav = {{"1", 41.0, -70.0}, {"2", 41.0, -69.0}, {"2", 40.0, -69.0}, {"3", 40.0, -70.0}};
    const std::vector<int32_t> locs =
        write_coded(inv("h.inv"), tamvok::formats::hyd::Kind::Hydrographic, {s});
    PlotInventory inventory(inv("h.inv"), InventoryLayout::kHydrographic);
    Canvas c(view(41.5, 39.5, -70.5, -68.5));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    const DrawnFrame drawn =
        drawer.draw_frame(&inventory, {record_at(s, locs[0], "100000")}, {"mono", 1, 5, "h", 1});
    painter.end();
    EXPECT_TRUE(drawn.problems.empty());
    EXPECT_EQ(c.at(41.0, -69.5), kBlack);
    EXPECT_EQ(c.at(40.5, -69.0), kBlack);
    EXPECT_EQ(c.at(40.0, -69.5), kBlack);
    EXPECT_EQ(c.at(40.5, -70.0), kBlack);  // the closing line
    // The middle of the square stays white: the outline is drawn as lines and not filled.
    EXPECT_EQ(c.at(40.5, -69.5), kWhite);
}

TEST_F(ResultPlot, WykSinglePointsAreSquaresAndCode8ContinuesATrack) {
    FixtureSurvey s{"DC000001", "JP0001", {}, 0, 0, 0, 0};
    // The point with code 4 stands alone at latitude 41. The other three form one track along
    // latitude 40 with code 8 in its middle, so the samples at -69.75 and -69.25 check the segment
    // on either side of that point.
    s.nav = {{"4", 41.0, -70.0}, {"5", 40.0, -70.0}, {"8", 40.0, -69.5}, {"7", 40.0, -69.0}};
    const std::vector<int32_t> locs = write_coded(inv("w.inv"), tamvok::formats::hyd::Kind::Wyk, {s});
    PlotInventory inventory(inv("w.inv"), InventoryLayout::kWyk);
    Canvas c(view(41.5, 39.5, -70.5, -68.5));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    const DrawnFrame drawn =
        drawer.draw_frame(&inventory, {record_at(s, locs[0], "100000")}, {"mono", 1, 6, "w", 1});
    painter.end();
    EXPECT_TRUE(drawn.problems.empty());
    // The 2 x 2 square at the point.
    const int x = c.x(-70.0), y = c.y(41.0);
    // The square reaches up and left from the point, covering x - 1 to x and y - 1 to y. The pixel
    // two further down and right must be untouched.
    EXPECT_EQ(c.image.pixelColor(x - 1, y - 1), kBlack);
    EXPECT_EQ(c.image.pixelColor(x, y), kBlack);
    EXPECT_EQ(c.image.pixelColor(x + 2, y + 2), kWhite);
    EXPECT_EQ(c.at(40.0, -69.75), kBlack);
    EXPECT_EQ(c.at(40.0, -69.25), kBlack);
}

TEST_F(ResultPlot, FailuresAreGatheredAndTheOtherSurveysDrawn) {
    FixtureSurvey bad{"HYDR0002", "H20002", {}, 0, 0, 0, 0};
    // The middle code, 12, is not one the drawer accepts for this layout. It gives a problem line,
    // yet the survey is still drawn and keeps its legend entry, unlike the two records that fail
    // outright.
    bad.nav = {{"1", 41.0, -70.0}, {"12", 41.0, -69.0}, {"2", 40.0, -69.0}};
    const std::vector<FixtureSurvey> surveys = {bad};
    const std::vector<int32_t> locs =
        write_coded(inv("h.inv"), tamvok::formats::hyd::Kind::Hydrographic, surveys);
    PlotInventory inventory(inv("h.inv"), InventoryLayout::kHydrographic);
    Canvas c(view(41.5, 39.5, -70.5, -68.5));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    const std::vector<PlotRecord> frame = {
        PlotRecord{"HYDR0001", "H10001", 999999, "100000", "", "P"},  // no such entry
        record_at(bad, locs[0], "100000"),
        PlotRecord{"HYDR0003", "H30003", locs[0], "000000", "", "P"},  // no drawing flag
    };
    const DrawnFrame drawn = drawer.draw_frame(&inventory, frame, {"surv", 1, 5, "h", 1});
    painter.end();
    EXPECT_TRUE(drawn.survey_failed);
    ASSERT_EQ(drawn.problems.size(), 3u);
    // Only the beginning of this message is compared: rfind with position 0 can match nowhere but
    // at the start, and the text after the line break is left open.
    EXPECT_EQ(drawn.problems[0].rfind("HYDR0001 H10001  SURVEY PLOT ERROR!\r\n", 0), 0u);
    EXPECT_EQ(drawn.problems[1], "HYDR0002 H20002   Bad start/stop code: 12");
    EXPECT_EQ(drawn.problems[2],
              "HYDR0003 H30003  SURVEY PLOT ERROR!\r\nProgram Error: printplot codes vs. "
              "invparams\r\nHYDR0003\r\n000000  100000000000");
    // The failed ones take no colour: the drawn one is black, the first colour.
    ASSERT_EQ(drawn.legend.size(), 1u);
    EXPECT_EQ(drawn.legend[0].colour, kBlack);
    EXPECT_EQ(drawn.groups, (std::vector<int>{-1, 0, -1}));
    // This is the midpoint of the line between the first point (41, -70) and the third (40, -69).
    // A slanted line may run beside the rounded pixel, so its neighbourhood is searched instead of
    // one pixel.
    EXPECT_TRUE(c.near(40.5, -69.5, kBlack));
}

TEST_F(ResultPlot, WithoutAReadableDatabaseKindEverySurveyFails) {
    Canvas c(view(41.5, 39.5, -70.5, -68.5));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    // With no inventory and database kind 0 the drawer does not throw. The record ends up as a
    // line in the problems, which carries the database name passed in the options.
    const DrawnFrame drawn = drawer.draw_frame(
        nullptr, {PlotRecord{"A", "B", 3, "100000", "", ""}}, {"mono", 1, 0, "Mystery base", 1});
    ASSERT_EQ(drawn.problems.size(), 1u);
    EXPECT_NE(drawn.problems[0].find("menuFilePlotClick Unknown database type:Mystery base"),
              std::string::npos);
}

TEST_F(ResultPlot, TheHighlightDrawsTheGroupThickAndStaysInsideTheView) {
    // The first track starts at -52, one degree west of the view's limit at -51, so its highlight
    // has to be cut off at the edge.
    const std::vector<FixtureSurvey> surveys = {track("01000001", 40.5, -52.0, -48.5),
                                                track("01000002", 41.5, -50.5, -48.5)};
    const std::vector<int32_t> locs = write_trackline(inv("t.inv"), surveys);
    PlotInventory inventory(inv("t.inv"), InventoryLayout::kTrackline);
    Canvas c(view(42, 40, -51, -48));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    const std::vector<PlotRecord> frame = {record_at(surveys[0], locs[0], "110000"),
                                           record_at(surveys[1], locs[1], "110000")};
    // The {0} selects legend groups, not records. With grouping by survey, group 0 is the first
    // record, so the second track must stay undrawn.
    const std::vector<std::string> problems =
        drawer.highlight(&inventory, frame, {0}, kGreen, {"surv", 1, 3, "t", 1});
    painter.end();
    EXPECT_TRUE(problems.empty());
    // Four pixels wide around the first track; the second not drawn.
    EXPECT_EQ(c.at(40.5, -49.5), kGreen);
    // A pen of even width cannot lie centred on a pixel row, so the extra row may fall above or
    // below the line. Either neighbour is accepted.
    EXPECT_TRUE(c.image.pixelColor(c.x(-49.5), c.y(40.5) - 1) == kGreen ||
                c.image.pixelColor(c.x(-49.5), c.y(40.5) + 1) == kGreen);
    EXPECT_EQ(c.at(41.5, -49.5), kWhite);
    // Nothing in the margin west of the view, where the track begins.
    const int margin_x = c.x(-51.0) - 3;
    EXPECT_EQ(c.image.pixelColor(margin_x, c.y(40.5)), kWhite);
}

TEST_F(ResultPlot, SearchAreasInRedOverThePlot) {
    Canvas c(view(42, 40, -51, -48));
    QPainter painter(&c.image);
    ResultPlotDrawer drawer(c.map, painter, c.image.size());
    // The corners are in millionths of a degree and the first is not repeated at the end. The
    // check at longitude -50.5 proves that the last corner is joined back to the first.
    drawer.draw_areas({{{41'500'000, -50'500'000}, {41'500'000, -48'500'000},
                        {40'500'000, -48'500'000}, {40'500'000, -50'500'000}}},
                      area_pen_width(true, 2));
    painter.end();
    EXPECT_EQ(c.at(41.5, -49.5), kRed);
    EXPECT_EQ(c.at(41.0, -48.5), kRed);
    EXPECT_EQ(c.at(41.0, -50.5), kRed);
    EXPECT_EQ(c.at(41.0, -49.5), kWhite);
    // With true, a width of 1 is raised to 2; with false, the width of 3 is returned as given.
    EXPECT_EQ(area_pen_width(true, 1), 2);
    EXPECT_EQ(area_pen_width(false, 3), 3);
}

TEST(ResultPlotWidth, AutomaticWidthBySizeOfTheView) {
    // 2 degrees in 800 pixels: 2,000,000; 4 degrees: 4,000,000.
    EXPECT_EQ(auto_line_width(view(1, 0, 0, 2), 800, 600), 2);
    EXPECT_EQ(auto_line_width(view(1, 0, 0, 4), 800, 600), 1);
    // Taller than wide: by the height.
    EXPECT_EQ(auto_line_width(view(3, 0, 0, 1), 800, 600), 1);
    // 2.5 degrees over 600 pixels is about 4,167 millionths a pixel and still gives 2, while 3
    // degrees is 5,000 and gives 1. The change therefore lies between those two values.
    EXPECT_EQ(auto_line_width(view(2.5, 0, 0, 1), 800, 600), 2);
}

TEST(ResultPlotColours, TheThirteenColours) {
    // Colours are numbered from 1, so the first group gets black, and 13 is the last of the set.
    EXPECT_EQ(plot_colour(1), QColor(0, 0, 0));
    EXPECT_EQ(plot_colour(2), QColor(255, 0, 0));
    EXPECT_EQ(plot_colour(4), QColor(0, 0, 255));
    EXPECT_EQ(plot_colour(13), QColor(0, 255, 255));
    EXPECT_EQ(legend_title("plat"), "Platforms");
}

}  // namespace
