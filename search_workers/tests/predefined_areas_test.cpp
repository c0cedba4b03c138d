/*
 * Tests both uses of predefined areas: GET_AREAS_FILE finds a ready-made area list that can serve
 * a search polygon, and SET_UP_AREAS_RUN starts a run that writes such a list for the area named
 * by the search key. The fixture first writes an .arf file of three areas and one .are list for
 * each, which the calls then read from the inventory folder. Messages gather in one output stream,
 * so they can be checked after several calls.
 */
#include "search_workers/predefined_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "formats/area_files.h"
#include "formats/fields.h"
#include "search_workers/tests/search_e2e.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// Vertices are latitude first, then longitude. An area across the dateline keeps its longitudes
// rising past 180, as in 170 to 190, and has to be marked with the flag.
formats::PredefinedArea area(std::string key, std::initializer_list<formats::AreaVertex> vertices,
                             bool dateline = false) {
    formats::PredefinedArea a;
    a.key = std::move(key);
    a.vertices = vertices;
    a.across_dateline = dateline;
    return a;
}

// Sends the polygon through CCPOLY, so a case holds the same derived data as a real search. The
// listing is never opened and the console writes to a local stream, so nothing of this reaches the
// test's own output.
SearchArea search_area(std::initializer_list<std::pair<double, double>> vertices) {
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    SearchListings echo(console);
    formats::CriteriaPolygon p;
    for (auto [lat, lon] : vertices) {
        // Criteria vertices are whole millionths of a degree, so 8 becomes 8000000. Rounding keeps
        // a product that falls just under a whole number from losing a unit.
        p.push_back({static_cast<int32_t>(std::lround(lat * 1e6)),
                     static_cast<int32_t>(std::lround(lon * 1e6))});
    }
    SearchArea a;
    CCPOLY({p}, a, echo);
    return a;
}

class Areas : public ::testing::Test {
  protected:
    void SetUp() override {
        inst_ = search_e2e::Installation::create("areas");
        // The variable belongs to the whole process, so TearDown has to unset it or later tests
        // would be pointed at a removed installation.
        setenv("TAMVOK_INI", inst_.ini.c_str(), 1);
        args_.DataBase = "hydtst";
        args_.SearchKey = formats::format_a("HYDTST02", 8);
        args_.PathInv = inst_.inventory_arg();
        args_.PathWork = inst_.work_arg();
        args_.debug = true;
        // Area 1 holds 0..10 N, 0..10 E; area 2 0..20 N, 0..20 E; area 3 lies across 180.
        formats::write_area_polygon_file(
            inst_.inventory / "hydtst.arf",
            {area("hydtst01", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
             area("hydtst02", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}),
             area("hydtst03", {{-10, 170}, {10, 170}, {10, 190}, {-10, 190}}, true)});
        formats::write_area_list(
            inst_.inventory / "hydtst01.are",
            {area("hydtst01", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 20260101, {3, 183}});
        formats::write_area_list(
            inst_.inventory / "hydtst02.are",
            {area("hydtst02", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}), 20260101, {}});
        // The one list with an older date, so that a polygon across 180 finds its area and is then
        // refused by date.
        formats::write_area_list(
            inst_.inventory / "hydtst03.are",
            {area("hydtst03", {{-10, 170}, {10, 170}, {10, 190}, {-10, 190}}, true),
             20250101,
             {3}});
    }
    void TearDown() override {
        unsetenv("TAMVOK_INI");
        inst_.remove();
    }
    search_e2e::Installation inst_;
    SearchArgs args_;
    std::istringstream in_;
    std::ostringstream out_;
    // Members are constructed in the order declared: the console needs both streams and ti_ needs
    // the console, so this order has to stay.
    platform::Console console_{in_, out_};
    TamvokInterface ti_{{}, console_};
};

// Areas are tried in file order and the first to hold every vertex is used. The triangle up to 8 N
// lies in areas 1 and 2 and gets area 1; a vertex at 15 N leaves only area 2; one at 30 N leaves
// none. In the last case -175 counts as 185, inside 170 to 190. The list's date must then equal
// date_sorted.
TEST_F(Areas, GetAreasFile) {
    struct Case {
        const char* name;
        SearchArea search;
        int32_t date_sorted;
        std::optional<std::string> list;  // the area list found
        size_t locations = 0;
    } cases[] = {
        {"inside the first area", search_area({{2, 2}, {8, 2}, {8, 8}}), 20260101, "hydtst01.are",
         2},
        {"one vertex outside the first, inside the second", search_area({{2, 2}, {15, 2}, {8, 8}}),
         20260101, "hydtst02.are", 0},
        {"outside every area", search_area({{2, 2}, {30, 2}, {8, 8}}), 20260101, std::nullopt},
        {"the list of another sort date", search_area({{2, 2}, {8, 2}, {8, 8}}), 20240101,
         std::nullopt},
        {"across 180, list of another date", search_area({{1, 175}, {2, -175}, {3, 175}}), 20260101,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<AreaListInUse> found = GET_AREAS_FILE(ti_, args_, c.search, c.date_sorted);
        ASSERT_EQ(found.has_value(), c.list.has_value());
        if (!found) continue;
        EXPECT_EQ(found->path.filename().string(), *c.list);
        EXPECT_EQ(found->list.locations.size(), c.locations);
    }
    EXPECT_NE(out_.str().find(" Use AREAS file:hydtst01.arf.arf.are!!!"), std::string::npos);
    // The date asked for comes first and the date of the list second.
    EXPECT_NE(out_.str().find(" ERROR, wrong .are file, inv,are dates: 20240101 20260101"),
              std::string::npos);
    // The dateline area holds the dateline polygon: the list is found, then refused by date.
    EXPECT_NE(out_.str().find(" ERROR, wrong .are file, inv,are dates: 20260101 20250101"),
              std::string::npos);

    // A missing .arf file is reported and gives no list, but does not stop the program as it does
    // in SET_UP_AREAS_RUN.
    fs::remove(inst_.inventory / "hydtst.arf");
    EXPECT_FALSE(
        GET_AREAS_FILE(ti_, args_, search_area({{2, 2}, {8, 2}, {8, 8}}), 20260101).has_value());
    EXPECT_NE(out_.str().find(" ERROR Unable to open .ARF file!"), std::string::npos);
}

// The key HYDTST02 selects the area hydtst02 without regard to case, and that area becomes the
// search polygon. Its words are the vertex count, 4, followed by four pairs of latitude and
// longitude.
TEST_F(Areas, SetUpAreasRun) {
    char poly = ' ';
    SearchArea search;
    AreasRun run;
    StagedOutputs staged;
    SET_UP_AREAS_RUN(ti_, args_, 20260101, poly, search, run, staged);
    EXPECT_EQ(poly, '+');
    EXPECT_EQ(run.area_key, "hydtst02");
    EXPECT_EQ(search.polygons.npoly, 1);
    EXPECT_EQ(search.polygons.words, (std::vector<float>{4, 0, 0, 20, 0, 20, 20, 0, 20}));
    EXPECT_FLOAT_EQ(search.search_box.N, 20);
    EXPECT_FLOAT_EQ(search.search_box.E, 20);
    EXPECT_EQ(search.squares.size(), 4u);
    // The location becomes the last line of the list, after the heading and the vertices. The list
    // is closed before the commit gives the file its final name.
    run.list->add_location(3);
    run.list->close();
    // Written under its temporary name until the search ends.
    EXPECT_FALSE(fs::exists(inst_.work / "HYDTST02.are"));
    staged.commit();
    EXPECT_EQ(search_e2e::file_text(inst_.work / "HYDTST02.are"),
              "hydtst02 20260101  4\r\n  0.000   0.000\r\n 20.000   0.000\r\n 20.000  20.000\r\n"
              "  0.000  20.000\r\n      3\r\n");
}

// Each failure writes its message and then throws ProgramStop. HYDXYZ01 fails on its first six
// letters, while HYDTST09 passes that check but names no area. The row that deletes the .arf file
// has to come last, since the rows before it need the file.
TEST_F(Areas, SetUpAreasRunFailures) {
    struct Case {
        const char* key;
        bool remove_arf;
        const char* message;
    } cases[] = {
        {"HYDXYZ01", false, "SORRY, Search Key(1-6) must match database!"},
        {"HYDTST09", false, "ERROR!, cannot find .arf key:hydtst09"},
        {"HYDTST01", true, "ERRRRORRRR!, cannot open .arf file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.remove_arf) fs::remove(inst_.inventory / "hydtst.arf");
        args_.SearchKey = formats::format_a(c.key, 8);
        char poly = ' ';
        SearchArea search;
        AreasRun run;
        StagedOutputs staged;
        EXPECT_THROW(SET_UP_AREAS_RUN(ti_, args_, 20260101, poly, search, run, staged),
                     ProgramStop);
        EXPECT_NE(out_.str().find(c.message), std::string::npos);
    }
}

}  // namespace
