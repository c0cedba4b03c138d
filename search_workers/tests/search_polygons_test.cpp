/*
 * Follows a search area from its polygons to the decision on a survey. CCPOLY turns criteria
 * polygons into a SearchArea holding polygon words, ten-degree squares and a search box;
 * polygon_match and POLYMAT then hold navigation against that area, while ID10MAT compares squares
 * alone. Helpers build boxes, polygons and navigation from plain degrees, and area_of runs CCPOLY
 * where only its result matters. Longitudes across 180 degrees recur throughout: they are carried
 * on past 180 and marked by a flag or a negative count.
 */
#include "search_workers/search_polygons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "formats/fields.h"
#include "platform/tests/test_files.h"
#include "search_workers/tests/search_fixtures.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace hyd = formats::hyd;

// Takes north, south, west, east in that order. The flag is not worked out from the values: a
// caller whose box crosses 180 passes true and gives longitudes in 0..360, such as 170 to 190.
LIMITS_BOX box(float n, float s, float w, float e, bool flag = false) {
    LIMITS_BOX b;
    b.N = n, b.S = s, b.W = w, b.E = e, b.flag = flag;
    return b;
}

// Works on a copy, so tests can compare squares without depending on the order they were found in.
// A square listed twice still shows up as a difference.
std::vector<int16_t> sorted(std::vector<int16_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SearchPolygons, TenDegreeSquareNumbers) {
    struct Case {
        // The south-west corner of the square. The first digit of the number is the quadrant (1
        // north-east, 3 south-east, 5 south-west, 7 north-west); the rest are the tens of latitude
        // and longitude on the sides nearer zero. Corner -20, 40 spans 20-10 S and 40-50 E, which
        // gives 3, 1 and 04.
        int lat, lon;
        int16_t square;
    } cases[] = {{0, 0, 1000},      {-20, 40, 3104}, {0, -180, 7017}, {0, 170, 1017},
                 {-90, -180, 5817}, {80, 170, 1817}, {10, -10, 7100}, {-10, -10, 5000}};
    for (const Case& c : cases)
        EXPECT_EQ(ten_degree_square(c.lat, c.lon), c.square) << c.lat << " " << c.lon;
}

TEST(SearchPolygons, TENID) {
    struct Case {
        const char* name;
        // The box from 5 S to 15 N and 5 W to 5 E touches three rows and two columns, so six
        // squares. In the flagged box 185 to 195, longitude 185 falls in 180-170 W (7017) and 195
        // in 170-160 W (7016).
        LIMITS_BOX box;
        std::vector<int16_t> squares;  // sorted
        // 36 is one full row of squares, 360 / 10. Equal west and east longitudes are expected to
        // give the full row too.
        size_t count = 0;              // when squares is empty: the number expected
    } cases[] = {
        {"12-18 N, 40-45 E", box(18, 12, 40, 45), {1104}},
        {"north edge 20.005 N stays in 10-20 N", box(20.005f, 12, 40, 45), {1104}},
        {"across 180", box(9, 1, 170, 190, true), {1017, 7017}},
        {"east edge on 180", box(9, 1, 170, 180), {1017}},
        {"two rows, two columns", box(15, -5, -5, 5), {1000, 1100, 3000, 5000, 7000, 7100}},
        {"along 10 N: the rows on both sides", box(10, 10, 5, 5), {1000, 1100}},
        {"all longitudes", box(5, 1, -180, 180), {}, 36},
        {"longitudes that round together", box(5, 1, 10, 10), {}, 36},
        {"west beyond 180 in a 0..360 box", box(5, 1, 185, 195, true), {7016, 7017}},
        {"unset box", LIMITS_BOX{}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> squares;
        TENID(c.box, squares);
        if (!c.squares.empty()) {
            EXPECT_EQ(sorted(squares), c.squares);
        } else {
            // Checks only how many squares there are, not which ones.
            EXPECT_EQ(squares.size(), c.count);
        }
    }
}

// Members are built in the order declared, and each one is handed to the next, so the streams must
// stay above the console and the console above the listings.
struct Echo {
    std::istringstream in;
    std::ostringstream window;
    platform::Console console{in, window};
    SearchListings listings{console};
};

// Converts degrees to the millionths used by criteria polygons, 9 becoming 9000000, whereas
// navigation uses ten-thousandths. Corners are given once, without repeating the first at the end.
formats::CriteriaPolygon polygon(std::initializer_list<std::pair<double, double>> vertices) {
    formats::CriteriaPolygon p;
    for (auto [lat, lon] : vertices) {
        p.push_back({static_cast<int32_t>(std::lround(lat * 1e6)),
                     static_cast<int32_t>(std::lround(lon * 1e6))});
    }
    return p;
}

TEST(SearchPolygons, CCPOLYDatelinePolygon) {
    Echo echo;
    SearchArea area;
    CCPOLY({polygon({{0, 170}, {9, 170}, {9, -170}, {0, -170}})}, area, echo.listings);
    ASSERT_EQ(area.polygons.npoly, 1);
    // One count followed by a latitude and longitude for each vertex, 1 + 2 * 4 = 9 words. The
    // minus sign of the count marks a polygon across 180 degrees.
    EXPECT_EQ(area.polygons.words,
              (std::vector<float>{-4, 0, 170, 9, 170, 9, 190, 0, 190}));  // -170 kept as 190
    // The southern side lies on the equator, yet no square south of it is expected.
    EXPECT_EQ(sorted(area.squares), (std::vector<int16_t>{1017, 7017}));
    EXPECT_TRUE(area.search_box.flag);
    EXPECT_FLOAT_EQ(area.search_box.W, 170);
    EXPECT_FLOAT_EQ(area.search_box.E, 190);
    // Echo: an empty line per polygon and one more at the end; vertices as given.
    EXPECT_EQ(
        echo.window.str(),
        "\n     0.000 170.000\n     9.000 170.000\n     9.000-170.000\n     0.000-170.000\n\n");
    // Works from the stored words, so it has the negative count and 190, not the -170 that was
    // passed in.
    const std::vector<formats::MgnPolygon> mgn = mgn_polygons(area);
    ASSERT_EQ(mgn.size(), 1u);
    EXPECT_EQ(mgn[0].count_word(), -4);
    EXPECT_DOUBLE_EQ(mgn[0].vertices[2].lon_deg, 190.0);
}

TEST(SearchPolygons, CCPOLYSharedSquareOnceAndSearchBox) {
    Echo echo;
    SearchArea area;
    std::ostringstream diagnostics;
    CCPOLY({polygon({{12, 41}, {18, 41}, {18, 44}}), polygon({{13, 42}, {17, 42}, {17, 55}})}, area,
           echo.listings, &diagnostics);
    EXPECT_EQ(area.polygons.npoly, 2);
    // Both polygons touch 1104, which the area keeps once although the diagnostics name it under
    // each polygon. Only the second reaches past 50 E, which adds 1105.
    EXPECT_EQ(sorted(area.squares), (std::vector<int16_t>{1104, 1105}));
    // The box encloses both polygons: north, south and west come from the first, east from the
    // second.
    EXPECT_FLOAT_EQ(area.search_box.N, 18);
    EXPECT_FLOAT_EQ(area.search_box.S, 12);
    EXPECT_FLOAT_EQ(area.search_box.W, 41);
    EXPECT_FLOAT_EQ(area.search_box.E, 55);
    EXPECT_EQ(diagnostics.str(), " Search Id10s:  1\n 1104\n Search Id10s:  2\n 1104\n 1105\n");
}

// A polygon across 180 degrees is written to the search results with a negative count of
// three columns: 99 vertices are taken, 100 refused; a polygon of 100 that keeps to one
// side of 180 is taken.
TEST(SearchPolygons, CCPOLYDatelinePolygonLimit) {
    // Places n vertices on a circle of 2 degrees around 21.5 S and lon0. With lon0 at 179.5 it
    // reaches 181.5, which is rewritten as -178.5; with lon0 at 170 it stays within 168 to 172.
    auto ring = [](int n, double lon0) {
        formats::CriteriaPolygon p;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.14159265358979 * i / n;
            p.push_back({static_cast<int32_t>(std::lround((-21.5 + 2 * std::sin(a)) * 1e6)),
                         static_cast<int32_t>(std::lround((lon0 + 2 * std::cos(a) > 180
                                                               ? lon0 + 2 * std::cos(a) - 360
                                                               : lon0 + 2 * std::cos(a)) *
                                                          1e6))});
        }
        return p;
    };
    Echo echo;
    SearchArea area;
    CCPOLY({ring(99, 179.5)}, area, echo.listings);
    ASSERT_EQ(area.polygons.npoly, 1);
    EXPECT_EQ(area.polygons.words[0], -99);
    CCPOLY({ring(100, 170)}, area, echo.listings);
    // The area still held the earlier polygon, so a first word of 100 also shows that CCPOLY
    // replaces the old contents.
    EXPECT_EQ(area.polygons.words[0], 100);
    try {
        // A small valid polygon goes first, so that the message has to name polygon 2, counting
        // from 1.
        CCPOLY({ring(3, 10), ring(100, 179.5)}, area, echo.listings);
        ADD_FAILURE() << "a polygon across 180 of 100 vertices was taken";
    } catch (const formats::FormatError& e) {
        EXPECT_STREQ(e.what(),
                     "polygon 2 lies across 180 degrees and has 100 vertices: such a polygon has "
                     "at most 99");
    }
}

TEST(SearchPolygons, CCPOLYNoPolygons) {
    Echo echo;
    SearchArea area;
    CCPOLY({}, area, echo.listings);
    EXPECT_EQ(area.polygons.npoly, 0);
    EXPECT_TRUE(area.search_box.is_unset());
    // Only the closing empty line remains, as there is no polygon to echo.
    EXPECT_EQ(echo.window.str(), "\n");
}

std::vector<hyd::INV_NAV_RECORD> nav(
    std::initializer_list<std::tuple<double, double, int16_t>> points) {
    std::vector<hyd::INV_NAV_RECORD> out;
    for (auto [lat, lon, code] : points) {
        hyd::INV_NAV_RECORD r;
        r.code = code;
        r.lat_e4deg = static_cast<int32_t>(std::lround(lat * 1e4));
        r.lon_e4deg = static_cast<int32_t>(std::lround(lon * 1e4));
        out.push_back(r);
    }
    return out;
}

// Discards the echoed text and returns the area by value, for tests that need nothing else from
// CCPOLY.
SearchArea area_of(std::initializer_list<formats::CriteriaPolygon> polygons) {
    Echo echo;
    SearchArea area;
    CCPOLY(polygons, area, echo.listings);
    return area;
}

TEST(SearchPolygons, NavSegments) {
    const auto points =
        nav({{0, 0, 1}, {1, 0, 1}, {1, 1, 3}, {5, 179, 5}, {5, -179, 7}, {9, 9, 4}});
    // The six points form three segments: three points closed by code 3, two ended by code 7, and
    // a single point with code 4.
    std::vector<NavSegment> all = nav_segments(points, 3);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].closed);
    EXPECT_EQ(all[0].count_word(), 3);
    EXPECT_FALSE(all[1].closed);
    EXPECT_TRUE(all[1].dateline);
    EXPECT_EQ(all[1].count_word(), -2);
    // Vertices are stored flat, latitude before longitude, so index 3 is the longitude of the
    // second point: -179 + 360 = 181.
    EXPECT_FLOAT_EQ(all[1].vertices[3], 181);  // -179 kept in 0..360
    EXPECT_EQ(all[2].count_word(), 1);
    EXPECT_EQ(nav_segments(points, 1).size(), 1u);  // no more segments than the entry counts
    EXPECT_EQ(nav_segments(points, 0).size(), 0u);
    // Points without a closing code end their segment at the last point.
    EXPECT_EQ(nav_segments(nav({{0, 0, 5}, {1, 1, 5}}), 5).size(), 1u);
}

TEST(SearchPolygons, PolygonMatch) {
    const SearchArea small = area_of({polygon({{2, 2}, {3, 2}, {3, 3}, {2, 3}})});
    // A ten-degree outline around the small polygon with no point inside it. It can match only as
    // a closed area, which is why the last code decides the result.
    const auto around = [](int16_t last_code) {
        return nav({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, last_code}});
    };
    struct Case {
        const char* name;
        std::vector<hyd::INV_NAV_RECORD> points;
        const SearchArea* area;
        char expected;
    } cases[] = {
        {"coverage area holds the polygon", around(3), &small, 'y'},
        {"the same outline ended by code 4", around(4), &small, 'n'},
        {"the same outline ended by code 7", around(7), &small, 'n'},
        {"a point inside the polygon", nav({{2.5, 2.5, 4}}), &small, 'y'},
        {"a track outside", nav({{20, 20, 5}, {21, 21, 7}}), &small, 'n'},
        {"no navigation", {}, &small, 'n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 10 is above the number of segments in any case, so none is cut off.
        EXPECT_EQ(polygon_match(nav_segments(c.points, 10), *c.area, 'y'), c.expected);
    }
    // Across 180: a point at -175 lies in a dateline polygon from 170 to -170.
    const SearchArea dateline = area_of({polygon({{0, 170}, {10, 170}, {10, -170}, {0, -170}})});
    // In 0..360 the point is at 185, between the polygon's sides at 170 and 190.
    EXPECT_EQ(polygon_match(nav_segments(nav({{5, -175, 4}}), 1), dateline, 'y'), 'y');
    EXPECT_EQ(polygon_match(nav_segments(nav({{5, 0, 4}}), 1), dateline, 'y'), 'n');
    // The result passes through unchanged on a match.
    EXPECT_EQ(polygon_match(nav_segments(nav({{2.5, 2.5, 4}}), 1), small, ' '), ' ');
}

TEST(SearchPolygons, ID10MAT) {
    const std::vector<int16_t> survey{1104, 1105};
    // One shared square is enough for a match; an empty list on either side gives 'n'.
    EXPECT_EQ(ID10MAT({1105}, survey), 'y');
    EXPECT_EQ(ID10MAT({1103}, survey), 'n');
    EXPECT_EQ(ID10MAT({1103, 1104}, survey), 'y');
    EXPECT_EQ(ID10MAT({}, survey), 'n');
    EXPECT_EQ(ID10MAT({1104}, {}), 'n');
}

TEST(SearchPolygons, POLYMATStopsOnTooManyPoints) {
    const tamvok::testing::TempDir scratch("polymat");
    const fs::path& dir = scratch.path();
    search_fixtures::SurveySpec setup = search_fixtures::hyd_surveys()[0];
    // One point more than the 2700 allowed. All are the same open point, so the number of points
    // is the only thing that stands out.
    setup.nav.assign(2701, {44.5, -64.5, 5});
    const fs::path file = dir / "hydtst.inv";
    hyd::write_inventory(file, search_fixtures::inventory_of({setup}, false, hyd::Order::BySource));
    hyd::InventoryReader reader(file, hyd::Kind::Hydrographic);
    // Contains the repeated point 44.5, -64.5, so the survey matches once its number of points is
    // accepted.
    const SearchArea area = area_of({polygon({{40, -70}, {50, -70}, {50, -60}, {40, -60}})});

    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti({}, console);
    EXPECT_THROW(POLYMAT(ti, reader, hyd::kFirstEntryLoc, area, 'y'), ProgramStop);
    EXPECT_NE(out.str().find("STOP! V0000001 exceeds Inv Pts Maximum:2700\r\nContact VASK"),
              std::string::npos);

    // Exactly the maximum is still accepted.
    setup.nav.assign(2700, {44.5, -64.5, 5});
    hyd::write_inventory(file, search_fixtures::inventory_of({setup}, false, hyd::Order::BySource));
    // The file has been rewritten, so a second reader is opened on the new contents instead of
    // using the first again.
    hyd::InventoryReader reader2(file, hyd::Kind::Hydrographic);
    EXPECT_EQ(POLYMAT(ti, reader2, hyd::kFirstEntryLoc, area, 'y'), 'y');
}

}  // namespace
