// The fetch order of the surveys of a search and what SORTEM reads of their lines.
#include "retrieval_workers/survey_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>

#include "formats/fields.h"
#include "retrieval_workers/tests/retrieval_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval;
using namespace tamvok::retrieval::testing;
using formats::MgnFile;
using formats::MgnKind;
using formats::MgnSurveyLine;

// Builds a hydrographic survey line with a value in each field the tests read back, so a case
// names just what it varies. Limits are hundredths of a degree: the defaults span 20 to 30 degrees
// north and 10 to 20 degrees west.
MgnSurveyLine hyd_line(const std::string& vask, const std::string& voldir, int32_t west = -2000,
                       int32_t east = -1000, int32_t north = 3000, int32_t south = 2000) {
    MgnSurveyLine s;
    s.vask = vask;
    // The survey id is the VASK with its first letter changed, "V0000001" giving "S0000001", so a
    // mix-up of the two ids shows in a comparison. An empty vask would throw here.
    s.survey_id = "S" + vask.substr(1);
    s.location = 3;
    s.count = 1234;
    s.voldir = voldir;
    s.north_cdeg = north;
    s.south_cdeg = south;
    s.west_cdeg = west;
    s.east_cdeg = east;
    s.datum_shift_1 = 12;
    s.datum_shift_2 = -34;
    s.datum = "ZUV06";
    s.data_kind = "H";
    s.platform = "PLATFORM ONE";
    s.vertical_datum = "MLLW";
    s.scale = 20000;
    return s;
}

// Wraps the surveys in a complete header without polygons, so the first survey line is record 2.
// Tests that need polygons add them to the returned file before it is written.
MgnFile hyd_file(std::vector<MgnSurveyLine> surveys) {
    MgnFile f;
    f.kind = MgnKind::kHydrographic;
    f.header.title = "ORDER TEST";
    f.header.key = "KEY1";
    f.header.data_type = "BOTH";
    f.header.database_id = "hydzuv";
    f.header.search_date = 20261217;
    f.surveys = std::move(surveys);
    return f;
}

// A search results file written into a scratch folder (its bytes passed through damage
// when given) and opened for direct access, and a worker interface whose window is kept.
struct ResultsFile {
    // The body runs after all members are initialised, so dir already exists here. The file is
    // written first, then damaged, then opened, so that the direct access file reads the damaged
    // bytes.
    explicit ResultsFile(const MgnFile& file,
                         const std::function<std::string(const std::string&)>& damage = {}) {
        const fs::path path = dir.path() / "KEY1.mgn";
        formats::write_search_results(path, file);
        if (damage) write_bytes(path, damage(file_bytes(path)));
        // An optional, because the file can be opened only once its bytes are on disc, which is
        // after member initialisation.
        direct.emplace(path, formats::mgn_line_width(file.kind));
    }
    // Declaration order matters: members are destroyed in reverse, so direct goes before the
    // folder its file lies in, and console and ti, built on the streams, go before those streams.
    TempDir dir{"survey_order"};
    std::optional<formats::MgnDirectFile> direct;
    std::istringstream in;
    std::ostringstream out;
    platform::Console console{in, out};
    TamvokInterface ti{{}, console};
};

// What a SORTEM run leaves behind, copied out so that a test can look at it after the scratch
// folder and the streams are gone.
struct Sorted {
    SURVEY_LIST list;
    DownloadState state;
    std::string window;
};

// Writes the file, runs SORTEM on it and gathers the list, the state and the window text. A
// ProgramStop would pass through and lose the window, which is why DamagedResults calls SORTEM
// itself.
Sorted sortem(const MgnFile& file, const std::string& database,
              const std::string& style = "Single") {
    ResultsFile results(file);
    Sorted s;
    s.state.args.DataBase = database;
    s.state.args.options.FileStyle = style;
    s.state.debug = true;
    s.list = DOWNLOAD_SUBS::SORTEM(results.ti, s.state, *results.direct);
    s.window = results.out.str();
    return s;
}

// The sort index holds positions in the list from 0; the tables of expected orders count from 1.
std::vector<size_t> fetch_positions(const SURVEY_LIST& list) {
    std::vector<size_t> order;
    for (size_t p : list.sort_index) order.push_back(p + 1);
    return order;
}

// Surveys are fetched by ascending VOLDIR, equal ones in file order. For 0200, 0100, 0200, 0100,
// 0001 the fifth survey comes first, then 2 and 4 (both 0100), then 1 and 3 (both 0200). An empty
// search gives an empty order.
TEST(SurveyOrder, FetchOrderByVoldir) {
    struct Case {
        std::vector<std::string> voldirs;
        std::vector<size_t> order;  // list positions from 1, in fetch order
    } table[] = {
        {{"0102", "0003", "0102", "0001"}, {4, 2, 1, 3}},
        {{"0001"}, {1}},
        {{}, {}},
        {{"0200", "0100", "0200", "0100", "0001"}, {5, 2, 4, 1, 3}},
        {{"EZ01", "0001", "ez01"}, {2, 1, 3}},  // unsigned bytes: digits < upper < lower
    };
    for (const Case& c : table) {
        std::vector<MgnSurveyLine> lines;
        for (size_t i = 0; i < c.voldirs.size(); ++i) {
            // A single digit completes the eight-character VASK, so a row of the table can hold at
            // most nine surveys.
            lines.push_back(hyd_line("V000000" + std::to_string(i + 1), c.voldirs[i]));
        }
        Sorted s = sortem(hyd_file(lines), "hydzuv");
        EXPECT_EQ(fetch_positions(s.list), c.order);
        EXPECT_NE(s.window.find("Numsurv=" + std::to_string(c.voldirs.size())), std::string::npos);
    }
}

// VOLDIR 9999 marks a survey on no volume. Leaving it out must not shift the line records of the
// others: the third survey becomes list entry 1 but keeps record 4, the line where its count is to
// be rewritten.
TEST(SurveyOrder, SurveysOnNoVolumeAreLeftOut) {
    Sorted s = sortem(hyd_file({hyd_line("V0000001", "0102"), hyd_line("V0000002", "9999"),
                                hyd_line("V0000003", "0003"), hyd_line("V0000004", "9999")}),
                      "hydzuv");
    ASSERT_EQ(s.list.size(), 2u);
    EXPECT_EQ(s.list.entries[0].id, "V0000001");
    EXPECT_EQ(s.list.entries[0].line_record, 2);  // record 1 is the header line
    EXPECT_EQ(s.list.entries[1].id, "V0000003");
    EXPECT_EQ(s.list.entries[1].line_record, 4);
    // Positions refer to the shortened list of two, not to the four lines of the file: entry 2
    // (0003) is fetched before entry 1 (0102).
    EXPECT_EQ(fetch_positions(s.list), (std::vector<size_t>{2, 1}));
    EXPECT_EQ(s.list.fetch(0).voldir, "0003");
}

// The centre is the mean of the limits, with some longitudes moved by 36000. For 17000 and 19000
// the mean 18000 becomes -18000; for 1000 and 2000 the mean 1500 becomes -34500. Odd negative sums
// go to the lower value: -1001 and -2000 give -1501, not -1500.
TEST(SurveyOrder, Centres) {
    struct Case {
        int32_t north, south, west, east;
        int32_t lat, lon;
    } table[] = {
        {3000, 2000, 17000, 19000, 2500, -18000},  // across 180: east stored + 36000
        {3000, 2000, -2000, -1000, 2500, -1500},
        {3000, 2000, 1000, 2000, 2500, -34500},  // east of Greenwich, as west of it
        {3000, 2000, -1000, 3000, 2500, 1000},   // across 0: the plain centre
        {3000, 2000, 0, 1000, 2500, 500},
        {-1001, -2000, -17999, -17998, -1501, -17999},
        {9000, -9000, -18000, 18000, 0, 0},
    };
    for (const Case& c : table) {
        EXPECT_EQ(survey_centre(c.north, c.south, c.west, c.east), (SurveyCentre{c.lat, c.lon}))
            << c.west << " " << c.east;
    }
    // The first row again, this time through the file and SORTEM, to show that the list entry
    // carries the same centre as the function computes.
    Sorted s = sortem(hyd_file({hyd_line("V0000001", "0001", 17000, 19000)}), "hydzuv");
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_EQ(s.list.entries[0].centre_lon_cdeg, -18000);
    EXPECT_EQ(s.list.entries[0].centre_lat_cdeg, 2500);
}

// Each field must arrive in its own list entry member, text padded to the member's width: the
// vertical datum "MLLW" becomes six characters in code. The database name given to the run differs
// from the one in the file's header.
TEST(SurveyOrder, HydrographicFieldsRead) {
    Sorted s = sortem(hyd_file({hyd_line("V0000001", "0001")}), "wykrux");
    ASSERT_EQ(s.list.size(), 1u);
    const SurveyListEntry& e = s.list.entries[0];
    EXPECT_EQ(e.id, "V0000001");
    EXPECT_EQ(e.survey_id, "S0000001");
    EXPECT_EQ(e.point_count, 1234);
    EXPECT_EQ(e.datum_shift_1, 12);
    EXPECT_EQ(e.datum_shift_2, -34);
    EXPECT_EQ(e.datum, "ZUV06");
    EXPECT_EQ(e.flag, "H");
    EXPECT_EQ(e.platform, formats::format_a("PLATFORM ONE", 24));
    EXPECT_EQ(e.code, "MLLW  ");
    EXPECT_EQ(e.scale, 20000);
}

// Two trackline surveys whose ids and record ranges differ by one, so that an entry filled from
// the wrong line is noticed: 100 to 200 for the first, 101 to 201 for the second.
MgnFile trk_file(const std::string& first_voldir, const std::string& second_voldir) {
    MgnFile f;
    f.kind = MgnKind::kTrackline;
    f.header.title = "TRACKS";
    f.header.key = "KEY1";
    f.header.data_type = "BOTH";
    f.header.database_id = "trkrux";
    f.header.id_type = "survids";
    for (int i = 0; i < 2; ++i) {
        MgnSurveyLine s;
        s.vask = "TV00000" + std::to_string(i + 1);
        s.survey_id = "TS00000" + std::to_string(i + 1);
        s.location = 2;
        s.count = 10;
        s.first_record = 100 + i;
        s.last_record = 200 + i;
        s.voldir = i == 0 ? first_voldir : second_voldir;
        s.record_mask = "11000000000000000000";
        s.source = "SOURCE INSTITUTION";
        s.platform = "RV TRACKER";
        f.surveys.push_back(s);
    }
    return f;
}

// The second survey has the lower VOLDIR and is fetched first, with line record 3. Its range 101
// to 201 holds for "Multiple" and "Single", while "Surveys" replaces it with 1 to 1000000000, an
// upper bound that stands for the whole survey.
TEST(SurveyOrder, TracklineRecordRanges) {
    struct Case {
        std::string style;
        int32_t first, last;
    } table[] = {{"Multiple", 101, 201}, {"Single", 101, 201}, {"Surveys", 1, 1000000000}};
    for (const Case& c : table) {
        Sorted s = sortem(trk_file("0002", "0001"), "trkrux", c.style);
        ASSERT_EQ(s.list.size(), 2u);
        const SurveyListEntry& e = s.list.fetch(0);
        EXPECT_EQ(e.id, "TV000002");
        EXPECT_EQ(e.first_record, c.first) << c.style;
        EXPECT_EQ(e.last_record, c.last) << c.style;
        EXPECT_EQ(e.record_mask, "11000000000000000000");
        EXPECT_EQ(e.source, formats::format_a("SOURCE INSTITUTION", 24));
        EXPECT_EQ(e.platform, formats::format_a("RV TRACKER", 21));
        EXPECT_EQ(e.line_record, 3);
    }
}

// The polygon list is one run of floats: a vertex count, then latitude and longitude of each
// vertex. A polygon in 0 to 360 degrees has its count negated, hence 3 and -4. The sizes are 1 + 6
// and 1 + 8, together 16 words.
TEST(SurveyOrder, PolygonsIntoPolygonList) {
    MgnFile f = hyd_file({hyd_line("V0000001", "0001")});
    formats::MgnPolygon a;
    a.vertices = {{30.5, -90.25}, {31.0, -90.0}, {30.0, -89.5}};
    formats::MgnPolygon b;
    b.in_0_360 = true;
    b.vertices = {{50.0, 170.0}, {55.0, 190.0}, {50.0, 190.0}, {45.0, 175.0}};
    f.polygons = {a, b};
    Sorted s = sortem(f, "hydzuv");
    EXPECT_EQ(s.state.polygons.npoly, 2);
    std::vector<float> expected = {3,     30.5f,  -90.25f, 31.0f,  -90.0f, 30.0f,  -89.5f, -4,
                                   50.0f, 170.0f, 55.0f,   190.0f, 50.0f,  190.0f, 45.0f,  175.0f};
    EXPECT_EQ(s.state.polygons.words, expected);
    ASSERT_EQ(s.list.size(), 1u);
    EXPECT_EQ(s.list.entries[0].line_record, 9);  // header + 7 vertex lines
}

// More surveys than a 16-bit line number holds, many with equal VOLDIRs: line records stay
// right and equal VOLDIRs keep their file order.
TEST(SurveyOrder, ManySurveysStableOrder) {
    // Chosen above 32767, the largest signed 16-bit number, and even, so that both VOLDIRs get
    // exactly 16500 surveys.
    const int n = 33000;
    std::vector<MgnSurveyLine> lines;
    lines.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Room for "V", seven digits and the closing zero byte.
        char vask[9];
        std::snprintf(vask, sizeof vask, "V%07d", i + 1);
        lines.push_back(hyd_line(vask, i % 2 == 0 ? "0002" : "0001"));
    }
    Sorted s = sortem(hyd_file(lines), "hydzuv");
    ASSERT_EQ(s.list.size(), static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Index k = 0 expects survey 1 and k = 16499 expects 32999, the "0001" half; from k =
        // 16500 the "0002" half starts again at survey 0.
        int expected = k < n / 2 ? 2 * k + 1 : 2 * (k - n / 2);  // odd positions first
        ASSERT_EQ(s.list.sort_index[static_cast<size_t>(k)], static_cast<size_t>(expected)) << k;
    }
    EXPECT_EQ(s.list.entries.back().line_record, n + 1);
}

// Damaged search results end with "ERROR in .mgn file read" under "RE-RUN SEARCH!".
TEST(SurveyOrder, DamagedResults) {
    // Each damage replaces characters by as many others, so the lines keep their width and the
    // later records stay where direct access looks for them.
    struct Case {
        std::string name;
        std::function<std::string(const std::string&)> damage;  // on the file's bytes
    } table[] = {
        {"polygon count past the polygons",
         [](const std::string& b) {
             std::string out = b;
             // Columns count from 1 and string offsets from 0, hence the 1 taken off. The count
             // now claims a second polygon that has no vertex lines.
             out.replace(formats::mgn::kPolygonCount.column - 1, 3, "  2");
             return out;
         }},
        {"polygon count not a number",
         [](const std::string& b) {
             std::string out = b;
             out.replace(formats::mgn::kPolygonCount.column - 1, 3, " x1");
             return out;
         }},
        {"point count not a number",
         [](const std::string& b) {
             std::string out = b;
             // Five lines of 137 bytes precede the survey line, so it starts at offset 685.
             // Changing the number of vertices below means changing the 5.
             size_t survey = 137 * 5;  // header, four vertex lines, then the survey line
             out.replace(survey + formats::mgn::kCount.column - 1, 1, "x");
             return out;
         }},
    };
    for (const Case& c : table) {
        MgnFile f = hyd_file({hyd_line("V0000001", "0001")});
        formats::MgnPolygon a;
        a.vertices = {{30.5, -90.25}, {31.0, -90.0}, {30.0, -89.5}, {30.0, -90.5}};
        f.polygons = {a};
        // Kept outside the call that throws, so that the window text can still be read afterwards.
        ResultsFile results(f, c.damage);
        DownloadState state;
        state.args.DataBase = "hydzuv";
        EXPECT_THROW(DOWNLOAD_SUBS::SORTEM(results.ti, state, *results.direct), ProgramStop)
            << c.name;
        EXPECT_NE(results.out.str().find("RE-RUN SEARCH!"), std::string::npos) << c.name;
        EXPECT_NE(results.out.str().find("ERROR in .mgn file read"), std::string::npos) << c.name;
    }
}

// Counting covers survey lines on no volume in survey_lines but not in listed_surveys. The header
// is record 1, the vertices 2 to 4 and the surveys 5 to 7, so end_record 8 is the one after the
// last. The polygon takes 1 + 2 * 3 = 7 words.
TEST(SurveyOrder, Counts) {
    MgnFile f = hyd_file(
        {hyd_line("V0000001", "0001"), hyd_line("V0000002", "9999"), hyd_line("V0000003", "0002")});
    formats::MgnPolygon a;
    a.vertices = {{30.5, -90.25}, {31.0, -90.0}, {30.0, -89.5}};
    f.polygons = {a};
    ResultsFile results(f);
    DownloadState state;
    state.args.DataBase = "hydzuv";
    SearchResultsCounts c = DOWNLOAD_SUBS::count_search_results(results.ti, state, *results.direct);
    EXPECT_EQ(c.polygons, 1);
    EXPECT_EQ(c.vertices, 3);
    EXPECT_EQ(c.polygon_words, 7);
    EXPECT_EQ(c.survey_lines, 3);
    EXPECT_EQ(c.listed_surveys, 2);
    EXPECT_EQ(c.end_record, 8);
}

}  // namespace
