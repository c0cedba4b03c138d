// ferrow end to end on a small installation written in the test through the format
// modules: NADCON grids of constant shifts (so that every shifted position is a hand
// calculation), one disc volume, a handful of surveys placed to reach each rule, and the
// built program run with standard input closed or with typed answers. Outputs, the
// rewritten search results and header lines and DOWNLOAD.FIN are compared byte for byte.
#include <gtest/gtest.h>

#include "formats/nadcon_grid.h"
#include "formats/volume_marker.h"
#include "numerics/tests/nadcon_test_grids.h"
#include "retrieval_workers/tests/ferrow_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval::testing;
using formats::B93_RECORD;

// A survey of the installation.
struct Survey {
    std::string vask, survey_id, voldir, datum, original;
    int32_t north, south, west, east;  // hundredths of a degree
    std::vector<B93_RECORD> records;
    int32_t shift_lat = 0, shift_lon = 0;
    bool m93 = false;
    bool on_disc = true;
};

FerrowOptions with_datum(const std::string& hdatum) {
    FerrowOptions o;
    o.hdatum = hdatum;
    return o;
}

B93_RECORD rec(int32_t lat, int32_t lon, int32_t depth, int16_t code = 711) {
    return {lat, lon, depth, code};
}

// The surveys, by the rule each reaches. Conus shifts everything 100 millionths of a
// degree north and 200 west; Hawaii 1 degree west, so that the inverse shift at a point
// near its eastern edge leaves the grid.
const Survey kNad27{"TEST0001",
                    "H00001",
                    "0101",
                    "ZUV06",
                    "ZUV06",
                    3020,
                    2980,
                    -8020,
                    -7980,
                    {rec(30000000, -80000000, 1234), rec(30010000, -80010000, 999999),
                     rec(29990000, -79990000, 55, 1505)},
                    0,
                    0,
                    false,
                    true};
const Survey kNad83{
    "TEST0002", "H00002",
    "0101",     "ZUV31",
    "ZUV06",    3120,
    3080,       -8120,
    -8080,      {rec(31000000, -81000000, 2000), rec(31000500, -81000500, 2010, 2711)},
    0,          0,
    false,      true};
const Survey kShifted{"TEST0003", "H00003", "0102", "ZUV33", "ZUV33",
                      3220,       3180,     -7820,  -7780,   {rec(32000000, -78000000, 300)},
                      3600,       -7200,    false,  true};
const Survey kMultibeam{
    "TEST0004", "H00004",
    "EZ01",     "ZUV31",
    "ZUV31",    3420,
    3380,       -11920,
    -11880,     {rec(34000000, -119000000, 1230), rec(34000100, -119000100, 1240)},
    0,          0,
    true,       true};
const Survey kHawaii{"TEST0005", "H00005", "0102", "ZUV31", "ZUV31",
                     2010,       2000,     -15420, -15410,  {rec(20050000, -154150000, 40)},
                     0,          0,        false,  true};
const Survey kFar{"TEST0009", "H00009", "0101", "ZUV31", "ZUV31",
                  3470,       3460,     14020,  14030,   {rec(34650000, 140250000, 700)},
                  0,          0,        false,  true};
const Survey kJapan{"TEST0006", "H00006", "0101", "ZUV41", "ZUV41",
                    3470,       3460,     14020,  14030,   {rec(34650000, 140250000, 700)},
                    0,          0,        false,  true};
const Survey kEdge{"TEST0007", "H00007",
                   "0101",     "ZUV06",
                   "ZUV06",    3010,
                   2990,       -6340,
                   -6280,      {rec(30000000, -63300000, 100), rec(30000000, -62900000, 110)},
                   0,          0,
                   false,      true};
const Survey kMissing{"TEST0008", "H00008", "0101", "ZUV06", "ZUV06",
                      3010,       2990,     -8010,  -7990,   {rec(30000000, -80000000, 100)},
                      0,          0,        false,  false};

class FerrowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        soft_ = dir_.sub("soft");
        vol_ = dir_.sub("vol");
        work_ = dir_.sub("work");
        out_ = dir_.sub("out");
        cwd_ = dir_.sub("cwd");
        write_ini("");
        formats::VOLUME_MARKER_FILE marker;
        for (const char* id : {"HYDRUX01", "HYDRUXEZ", "WYKRUX01"}) {
            marker.lines.push_back({id, "V50", ""});
        }
        formats::write_volume_marker(vol_ + "cdrrux.vol", marker);
        write_grids();
    }

    void write_ini(const std::string& user) {
        write_bytes(soft_ + "tamvok_.ini",
                    "[General]\r\nVERSION=5.0.12\r\nUSER=" + user + "\r\n[Path]\r\nHELP=" + soft_ +
                        "help/\r\nVOL_HYDRUX01=" + vol_ + "\r\nVOL_HYDRUXEZ=" + vol_ +
                        "\r\nVOL_WYKRUX01=" + vol_ + "\r\n");
    }

    // The seven areas where the real ones lie (coarser): conus and Hawaii as described,
    // the others with no shift.
    void write_grids() {
        const formats::NadconArea areas[] = {
            constant_area(-131.0f, 20.0f, 1.0f, 69, 31, 0.36f, 0.72f),
            constant_area(-161.0f, 18.0f, 0.25f, 29, 21, 0.0f, 3600.0f),
            constant_area(-68.0f, 17.0f, 0.125f, 33, 17, 0.0f, 0.0f),
            constant_area(-172.0f, 62.0f, 0.125f, 33, 17, 0.0f, 0.0f),
            constant_area(-171.0f, 56.0f, 0.0625f, 33, 17, 0.0f, 0.0f),
            constant_area(-171.0f, 57.0f, 0.0625f, 33, 17, 0.0f, 0.0f),
            constant_area(-194.0f, 46.0f, 2.0f, 34, 16, 0.0f, 0.0f),
        };
        for (size_t i = 0; i < formats::kNadconAreas.size(); ++i) {
            formats::write_nadcon_area(soft_ + std::string(formats::kNadconAreas[i].base_name),
                                       areas[i]);
        }
    }

    std::string file_name(const Survey& s, bool wyk) const {
        return (wyk ? s.vask : s.survey_id) + (s.m93 ? ".m93" : ".b93");
    }

    void write_survey_files(const std::vector<Survey>& surveys, bool wyk) {
        for (const Survey& s : surveys) {
            if (!s.on_disc) continue;
            const std::string folder = vol_ + (s.m93 ? "m93/" : "b93/") + s.voldir + "/";
            fs::create_directories(folder);
            if (s.m93) {
                std::vector<formats::M93_RECORD> m;
                for (const B93_RECORD& r : s.records) {
                    m.push_back({r.lat_udeg, r.lon_udeg, static_cast<int16_t>(r.depth_dm / 10)});
                }
                formats::write_m93_file(folder + file_name(s, wyk), m);
            } else {
                formats::write_b93_file(folder + file_name(s, wyk), s.records);
            }
        }
    }

    static formats::HEADER_RECORD_SET header_of(const Survey& s) {
        formats::HEADER_RECORD_SET h;
        for (int k = 1; k <= 24; ++k) {
            h.set_line(k, padded(s.survey_id + " HEADER LINE " + std::to_string(k), 78) +
                              (k < 10 ? "0" : "") + std::to_string(k));
        }
        h.set_line(7, datum_line(s.datum, s.datum + " AS RECORDED", s.original,
                                 s.original + " ORIGINALLY"));
        return h;
    }

    static std::string datum_line(const std::string& code, const std::string& name,
                                  const std::string& original, const std::string& original_name) {
        return padded(code, 5) + padded(name, 34) + padded(original, 5) +
               padded(original_name, 34) + "07";
    }

    // The search KEY of these surveys, its results and its header file.
    void write_search(const std::string& database, const std::vector<Survey>& surveys,
                      const std::string& title = "FIXTURE SEARCH",
                      const std::vector<formats::MgnPolygon>& polygons = {}) {
        write_survey_files(surveys, database.rfind("wyk", 0) == 0);
        formats::MgnFile f;
        f.header.title = title;
        f.header.key = key_;
        f.header.search_date = 20261217;
        f.header.data_type = "BOTH";
        f.header.database_id = database;
        f.polygons = polygons;
        polygon_lines_ = 0;
        for (const formats::MgnPolygon& p : polygons) {
            polygon_lines_ += static_cast<int>(p.vertices.size());
        }
        std::vector<formats::HEADER_RECORD_SET> headers;
        for (const Survey& s : surveys) {
            formats::MgnSurveyLine line = fixture_survey_line(
                {s.vask, s.survey_id, s.voldir, s.datum, static_cast<int32_t>(s.records.size()),
                 s.north, s.south, s.west, s.east});
            line.datum_shift_1 = s.shift_lat;
            line.datum_shift_2 = s.shift_lon;
            f.surveys.push_back(line);
            headers.push_back(header_of(s));
        }
        fs::create_directories(work_ + key_);
        formats::write_search_results(work_ + key_ + ".mgn", f);
        header_path_ =
            work_ + key_ + "/" + key_ + (database.rfind("wyk", 0) == 0 ? ".h04" : ".h93");
        formats::write_header_file(header_path_, headers);
        mgn_before_ = file_bytes(work_ + key_ + ".mgn");
        header_before_ = file_bytes(header_path_);
    }

    RunResult run(const std::string& database, const FerrowOptions& o,
                  const std::optional<std::string>& input = std::nullopt) {
        return run_ferrow_program(ferrow_args(database, key_, soft_, work_, out_, o), cwd_,
                                  soft_ + "tamvok_.ini", input);
    }
    std::string fin() { return file_bytes(work_ + key_ + "/DOWNLOAD.FIN"); }

    // The search results as the run should leave them: the header's datum and, for each
    // survey line (from 1), its count and delivered datum.
    std::string expected_mgn(const std::string& hdatum,
                             const std::map<int, std::pair<int32_t, std::string>>& lines) {
        std::vector<std::string> text = formats::split_lines(mgn_before_);
        text[0] = text[0].substr(0, 70) + " " + hdatum + std::string(58, ' ') + "|";
        const int polygons_lines = polygon_lines_;
        for (const auto& [n, value] : lines) {
            std::string& l = text[static_cast<size_t>(polygons_lines + n)];
            l = l.substr(0, 24) + printf_text("%7d", value.first) + l.substr(31, 99) +
                padded(value.second, 5);
        }
        return crlf_lines(text);
    }

    TempDir dir_{"ferrow_run"};
    std::string soft_, vol_, work_, out_;
    fs::path cwd_;
    std::string header_path_, mgn_before_, header_before_;
    int polygon_lines_ = 0;
    std::string key_ = "KEY";
};

// Shifted by conus forward: 100 millionths north, 200 west.
B93_RECORD forward(B93_RECORD r) {
    r.lat_udeg += 100;
    r.lon_udeg -= 200;
    return r;
}
B93_RECORD inverse(B93_RECORD r) {
    r.lat_udeg -= 100;
    r.lon_udeg += 200;
    return r;
}

std::string a93_of(const std::string& id, const std::vector<B93_RECORD>& records) {
    std::vector<std::string> lines;
    for (const B93_RECORD& r : records) lines.push_back(hyd93_line(id, r));
    return crlf_lines(lines);
}

TEST_F(FerrowRun, NoConversionNeedsNeitherGridsNorHeaders) {
    write_search("hydzuv", {kNad27, kNad83, kMultibeam});
    for (const formats::NadconAreaName& a : formats::kNadconAreas) {
        fs::remove(soft_ + std::string(a.base_name) + ".las");
    }
    fs::remove(header_path_);
    const RunResult r = run("hydzuv", {});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of("H00001", kNad27.records));
    EXPECT_EQ(file_bytes(out_ + "H00002.a93"), a93_of("H00002", kNad83.records));
    EXPECT_EQ(file_bytes(out_ + "H00004.a93"), a93_of("H00004", kMultibeam.records));
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"),
              expected_mgn("ZUV00", {{1, {3, "ZUV06"}}, {2, {2, "ZUV31"}}, {3, {2, "ZUV31"}}}));
    EXPECT_EQ(fin(), completion_line("END",
                                     "HYD93        data can be found in files [Survey-Id].a93 in "
                                     "subdirectory " +
                                         out_ +
                                         "\r\nCheck All Headers for "
                                         "Horizontal Datum of Output Records!"));
    EXPECT_EQ(r.output.find("NADCON"), std::string::npos);
}

TEST_F(FerrowRun, ShiftsToNad83AndRewritesTheDatumLines) {
    write_search("hydzuv", {kNad27, kNad83, kShifted, kMultibeam, kEdge});
    FerrowOptions o;
    o.hdatum = "ZUV31";
    const RunResult r = run("hydzuv", o);
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<B93_RECORD> nad27;
    for (const B93_RECORD& x : kNad27.records) nad27.push_back(forward(x));
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of("H00001", nad27));
    EXPECT_EQ(file_bytes(out_ + "H00002.a93"), a93_of("H00002", kNad83.records));
    // The survey's own shift (3.6" north, -7.2" west, so 2000 millionths east), then conus.
    EXPECT_EQ(file_bytes(out_ + "H00003.a93"),
              a93_of("H00003", {rec(32000000 + 1000 + 100, -78000000 + 2000 - 200, 300)}));
    EXPECT_EQ(file_bytes(out_ + "H00004.a93"), a93_of("H00004", kMultibeam.records));
    // Across the eastern edge of conus: the second record gets the shift at the centre.
    EXPECT_EQ(file_bytes(out_ + "H00007.a93"),
              a93_of("H00007", {forward(kEdge.records[0]), forward(kEdge.records[1])}));
    EXPECT_NE(r.output.find("No Horizontal Datum Translation for      1 Out-Of-Bound H00007"),
              std::string::npos);
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), expected_mgn("ZUV31", {{1, {3, "ZUV31"}},
                                                                    {2, {2, "ZUV31"}},
                                                                    {3, {1, "ZUV31"}},
                                                                    {4, {2, "ZUV31"}},
                                                                    {5, {2, "ZUV31"}}}));
    // Header line 7: the delivered datum, the original kept, "07".
    const std::vector<formats::HEADER_RECORD_SET> headers = formats::read_header_file(header_path_);
    const std::string nad83 = "North American Datum 1983";
    EXPECT_EQ(headers[0].line(7), datum_line("ZUV31", nad83, "ZUV06", "ZUV06 ORIGINALLY"));
    EXPECT_EQ(headers[1].line(7),
              datum_line("ZUV31", "ZUV31 AS RECORDED", "ZUV06", "ZUV06 ORIGINALLY"));
    EXPECT_EQ(headers[2].line(7), datum_line("ZUV31", nad83, "ZUV33", "ZUV33 ORIGINALLY"));
    EXPECT_EQ(headers[4].line(7), datum_line("ZUV31", nad83, "ZUV06", "ZUV06 ORIGINALLY"));
    for (int k = 1; k <= 24; ++k) {
        if (k != 7) {
            EXPECT_EQ(headers[0].line(k), header_of(kNad27).line(k));
        }
    }
}

TEST_F(FerrowRun, ShiftsToNad27) {
    write_search("hydzuv", {kNad27, kNad83, kShifted});
    FerrowOptions o;
    o.hdatum = "ZUV06";
    o.type = "dfB93";
    o.style = "Single";
    o.file = "all.b93";
    const RunResult r = run("hydzuv", o);
    ASSERT_EQ(r.status, 0) << r.output;
    // Fetched by VOLDIR: 0101 (H00001, H00002), then 0102 (H00003).
    std::vector<B93_RECORD> expected = kNad27.records;
    for (const B93_RECORD& x : kNad83.records) expected.push_back(inverse(x));
    expected.push_back(rec(32000000 + 1000, -78000000 + 2000, 300));  // the survey shift only
    EXPECT_EQ(file_bytes(out_ + "all.b93"), b93_bytes(expected));
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"),
              expected_mgn("ZUV06", {{1, {3, "ZUV06"}}, {2, {2, "ZUV06"}}, {3, {1, "ZUV06"}}}));
    const std::vector<formats::HEADER_RECORD_SET> headers = formats::read_header_file(header_path_);
    EXPECT_EQ(headers[1].line(7),
              datum_line("ZUV06", "North American Datum 1927", "ZUV06", "ZUV06 ORIGINALLY"));
    EXPECT_EQ(fin(), completion_line("END", "Binary HYD93 data can be found in file " + out_ +
                                                "all.b93\r\nCheck All Headers for Horizontal "
                                                "Datum of Output Records!"));
}

// A survey that cannot be converted (outside every grid, or whose centre's inverse shift
// leaves its grid): with no one to answer, "no to all"; typed answers choose.
TEST_F(FerrowRun, ImpossibleConversions) {
    struct Case {
        std::string what, hdatum;
        std::optional<std::string> input;
        bool delivered;
        std::string skipped_text;
    } table[] = {
        {"unattended", "ZUV06", std::nullopt, false,
         "\r\n2 Surveys SKIPPED: 2 with an impossible horizontal datum conversion (H00009 "
         "H00005)"},
        {"yes", "ZUV06", "y\ny\n", true, ""},
        {"cancel then yes to all", "ZUV06", "c\ny\n", true, ""},
        {"no, then no to all", "ZUV06", "n\nc\nn\n", false,
         "\r\n2 Surveys SKIPPED: 2 with an impossible horizontal datum conversion (H00009 "
         "H00005)"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // H00009 lies outside every grid; the inverse shift at H00005's centre leaves its
        // grid. H00006, in its own datum outside every grid, is delivered as it is.
        write_search("hydzuv", {kNad27, kFar, kHawaii, kJapan});
        FerrowOptions o;
        o.hdatum = c.hdatum;
        const RunResult r = run("hydzuv", o, c.input);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(fs::exists(out_ + "H00009.a93"), c.delivered);
        EXPECT_EQ(fs::exists(out_ + "H00005.a93"), c.delivered);
        if (c.delivered) {
            EXPECT_EQ(file_bytes(out_ + "H00009.a93"), a93_of("H00009", kFar.records));
            EXPECT_EQ(file_bytes(out_ + "H00005.a93"), a93_of("H00005", kHawaii.records));
        }
        EXPECT_EQ(file_bytes(out_ + "H00006.a93"), a93_of("H00006", kJapan.records));
        EXPECT_EQ(file_bytes(work_ + "KEY.mgn"),
                  expected_mgn(c.hdatum, {{1, {3, "ZUV06"}},
                                          {2, {c.delivered ? 1 : 0, c.delivered ? "ZUV31" : ""}},
                                          {3, {c.delivered ? 1 : 0, c.delivered ? "ZUV31" : ""}},
                                          {4, {1, "ZUV41"}}}));
        // Delivered unconverted: the datum lines stay as they were.
        const std::vector<formats::HEADER_RECORD_SET> headers =
            formats::read_header_file(header_path_);
        EXPECT_EQ(headers[1].line(7), header_of(kFar).line(7));
        EXPECT_EQ(headers[2].line(7), header_of(kHawaii).line(7));
        EXPECT_EQ(fin(), completion_line("END",
                                         "HYD93        data can be found in files [Survey-Id].a93 "
                                         "in subdirectory " +
                                             out_ +
                                             "\r\nCheck All Headers for Horizontal Datum of "
                                             "Output Records!" +
                                             c.skipped_text));
        if (c.what == "unattended") {
            EXPECT_NE(r.output.find("No NADCON datum shift at the centre of survey TEST0005"),
                      std::string::npos);
        }
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    // Cancelled twice: the run stops, the survey's output is not left behind.
    write_search("hydzuv", {kNad27, kJapan});
    FerrowOptions o;
    o.hdatum = "ZUV31";
    const RunResult r = run("hydzuv", o, "c\nc\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fin(), completion_line("ERROR", "Download Canceled!"));
    EXPECT_TRUE(fs::exists(out_ + "H00001.a93"));
    EXPECT_FALSE(fs::exists(out_ + "H00006.a93"));
}

TEST_F(FerrowRun, MissingSurveyFiles) {
    write_search("hydzuv", {kMissing, kNad27});
    // Unattended: skipped and listed.
    RunResult r = run("hydzuv", {});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"),
              expected_mgn("ZUV00", {{1, {0, ""}}, {2, {3, "ZUV06"}}}));
    EXPECT_EQ(fin(), completion_line("END",
                                     "HYD93        data can be found in files [Survey-Id].a93 in "
                                     "subdirectory " +
                                         out_ +
                                         "\r\nCheck All Headers for Horizontal Datum of Output "
                                         "Records!\r\n1 Survey SKIPPED: 1 not found on TAMVOK "
                                         "CD/DVD (H00008)"));
    // Cancel typed: the run stops.
    write_search("hydzuv", {kMissing, kNad27});
    r = run("hydzuv", {}, "c\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fin(), completion_line("ERROR", "SORRY, Unsuccessful Download"));
    // Nothing on the disc at all.
    write_search("hydzuv", {kMissing});
    r = run("hydzuv", {});
    EXPECT_EQ(fin(), completion_line("END",
                                     "Sorry, No Data from Search found on TAMVOK CD/DVD\r\nCheck "
                                     "All Headers for Horizontal Datum of Output Records!\r\n1 "
                                     "Survey SKIPPED: 1 not found on TAMVOK CD/DVD (H00008)"));
}

TEST_F(FerrowRun, OutputNamesAreUniqueAndPlain) {
    Survey again = kNad83;
    again.vask = "TEST0009";
    again.voldir = "0102";
    again.survey_id = "H00001";  // the same survey id as kNad27, on another disc folder
    write_search("hydzuv", {kNad27, again});
    const RunResult r = run("hydzuv", {});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of("H00001", kNad27.records));
    EXPECT_EQ(file_bytes(out_ + "H00001_2.a93"), a93_of("H00001", kNad83.records));
    EXPECT_NE(r.output.find("goes to H00001_2.a93"), std::string::npos);

    // A Wyk database names the files by the Wyk number; a number with a separator is
    // refused.
    Survey wyk1 = kNad83;
    wyk1.vask = "SC001007";
    Survey wyk2 = kNad27;
    wyk2.vask = "SC/01014";
    wyk2.on_disc = false;
    write_search("wykrux", {wyk1, wyk2});
    const RunResult w = run("wykrux", {});
    ASSERT_EQ(w.status, 0) << w.output;
    EXPECT_EQ(file_bytes(out_ + "SC001007.a93"), a93_of("SC001007", kNad83.records));
    EXPECT_EQ(fin(), completion_line("END",
                                     "HYD93        data can be found in files [WYK-Num].a93 in "
                                     "subdirectory " +
                                         out_ +
                                         "\r\n1 Survey SKIPPED: 1 whose id cannot name a "
                                         "file (SC/01014)"));
}

TEST_F(FerrowRun, SurveysWithNothingToDeliverLeaveNoFile) {
    write_search("hydzuv", {kNad83, kNad27});
    FerrowOptions o;
    o.params = "01111111";  // features only: kNad83 has none
    const RunResult r = run("hydzuv", o);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(out_ + "H00002.a93"));
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of("H00001", {kNad27.records[2]}));
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"),
              expected_mgn("ZUV00", {{1, {0, "ZUV31"}}, {2, {1, "ZUV06"}}}));
    EXPECT_NE(r.output.find("Downloading only records containing\n    Hydrographic Features\n"),
              std::string::npos);
}

TEST_F(FerrowRun, APartialRecordIsReportedAndTheRestDelivered) {
    write_search("hydzuv", {kNad27});
    const std::string file = vol_ + "b93/0101/H00001.b93";
    write_bytes(file, file_bytes(file) + std::string("\x01\x02\x03\x04\x05", 5));
    const RunResult r = run("hydzuv", {});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(".b93 READ ERROR AT REC=      4 ios=   67"), std::string::npos);
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of("H00001", kNad27.records));
}

// The maintainer's two-datum form: asked only in maintainer mode; No when no one answers.
TEST_F(FerrowRun, TwoDatumFormOfTheMaintainer) {
    FerrowOptions o;
    o.type = "dfXYA";
    o.hdatum = "ZUV31";
    o.sign = "siPOSITIVE";
    write_search("hydzuv", {kNad27}, "_MAINTAINER");
    RunResult r = run("hydzuv", o);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "H00001.xyz"), crlf_lines({xyz_line(30000100, -80000200, 123.4),
                                                           xyz_line(29990100, -79990200, 5.5)}));

    write_search("hydzuv", {kNad27}, "_MAINTAINER");
    r = run("hydzuv", o, "y\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "H00001.asc"),
              crlf_lines({"ZUV06 -80.000000 30.000000 ZUV31 -80.000200 30.000100 123.4 0 711",
                          "ZUV06 -80.010000 30.010000 ZUV31 -80.010200 30.010100 NaN 0 711",
                          "ZUV06 -79.990000 29.990000 ZUV31 -79.990200 29.990100 5.5 1 505"}));
    EXPECT_EQ(fin(), completion_line("END",
                                     "d_o,X,Y,d_t, data can be found in files "
                                     "[Survey-Id].asc in subdirectory " +
                                         out_ +
                                         "\r\nCheck All Headers for Horizontal Datum of "
                                         "Output Records!"));

    write_search("hydzuv", {kNad27}, "_MAINTAINER");
    r = run("hydzuv", o, "c\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fin(), completion_line("ERROR", "Download Canceled!"));
}

TEST_F(FerrowRun, MapInfoStatesTheDeliveredDatum) {
    struct Case {
        std::string hdatum, style;
        std::vector<Survey> surveys;
        std::string datum_line;
    } table[] = {
        {"ZUV31", "Single", {kNad27, kNad83}, "Coordsys Earth Projection 1,74"},
        {"ZUV06", "Single", {kNad27, kNad83}, "Coordsys Earth Projection 1,62"},
        {"ZUV00", "Single", {kNad83, kMultibeam}, "Coordsys Earth Projection 1,74"},
        {"ZUV00", "Single", {kNad27, kNad83}, "Coordsys Earth Projection 1,0"},
        {"ZUV00", "Single", {kJapan}, "Coordsys Earth Projection 1,0"},
        {"ZUV00", "Multiple", {kNad27}, "Coordsys Earth Projection 1,62"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.hdatum + " " + c.style + " " + c.datum_line);
        write_search("hydzuv", c.surveys);
        FerrowOptions o;
        o.type = "dfMID";
        o.hdatum = c.hdatum;
        o.style = c.style;
        o.file = "all.mid";
        const RunResult r = run("hydzuv", o);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string mif = c.style == "Single" ? out_ + "all.mif" : out_ + "H00001.mif";
        const std::vector<std::string> lines = formats::split_lines(file_bytes(mif));
        ASSERT_GT(lines.size(), 5u);
        EXPECT_EQ(lines[4], c.datum_line);
        EXPECT_EQ(lines[0], "Version 300");
    }
}

TEST_F(FerrowRun, FailuresEndWithAnErrorCompletion) {
    const std::string rerun = "Please Re-Run TAMVOK Program Headers in Main TAMVOK Window";
    struct Case {
        std::string what;
        std::function<void()> damage;
        FerrowOptions options;
        std::string database;
        std::string message;  // the completion message; a prefix when it ends in "*"
    } table[] = {
        {"no search results",
         [&] { fs::remove(work_ + "KEY.mgn"); },
         {},
         "hydzuv",
         "Sorry, Unable to open file: [key].mgn"},
        {"another database", [] {}, {}, "hydrux", "This program is hydrux, SEARCH was hydzuv"},
        {"a damaged results file",
         [&] { write_bytes(work_ + "KEY.mgn", mgn_before_.substr(0, 200)); },
         {},
         "hydzuv",
         "ERROR in .mgn file read"},
        {"no header file", [&] { fs::remove(header_path_); }, with_datum("ZUV31"), "hydzuv",
         "Please Run TAMVOK Program Headers before Download"},
        {"a header file cut short",
         [&] { write_bytes(header_path_, header_before_.substr(0, header_before_.size() - 1)); },
         with_datum("ZUV31"), "hydzuv", rerun},
        {"a header short of a survey",
         [&] { write_bytes(header_path_, header_before_.substr(0, 1968)); }, with_datum("ZUV06"),
         "hydzuv", rerun},
        {"a header line 7 out of place",
         [&] {
             std::string h = header_before_;
             h[6 * 82 + 78] = '0';
             h[6 * 82 + 79] = '8';
             write_bytes(header_path_, h);
         },
         with_datum("ZUV31"), "hydzuv", rerun},
        {"six NADCON areas", [&] { fs::remove(soft_ + "stpaul.los"); }, with_datum("ZUV31"),
         "hydzuv", "Sorry, Unable to open Horizontal Datum Files\r\nRe-Install TAMVOK"},
        {"a damaged NADCON grid", [&] { fs::resize_file(soft_ + "conus.las", 1000); },
         with_datum("ZUV06"), "hydzuv",
         "Sorry, Unable to open Horizontal Datum Files\r\nRe-Install TAMVOK"},
        {"no output folder",
         [&] { fs::remove_all(out_); },
         {},
         "hydzuv",
         "Sorry, Unable to open file: " + out_ + "H00001.a93"},
        {"a MapInfo name whose .mif is itself",
         [] {},
         {"Single", "dfMID", std::string(24, '1'), "ZUV00", "11111111", "siNEGATIVE", "duMETERS",
          "all.mif"},
         "hydzuv",
         "ERROR (DOWNLOAD) MAPINFO OUTPUT FILE NAME MUST END IN .mid OR HAVE NO EXTENSION "
         "(NAME.mid AND NAME.mif ARE WRITTEN): all.mif"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        write_search("hydzuv", {kNad27, kNad83});
        write_grids();
        fs::create_directories(out_);
        c.damage();
        const RunResult r = run(c.database, c.options);
        EXPECT_EQ(r.status, 1) << r.output;
        if (c.message.back() == '*') {
            const std::string prefix = c.message.substr(0, c.message.size() - 1);
            EXPECT_EQ(fin().substr(0, 6 + prefix.size()), "ERROR " + prefix);
        } else {
            EXPECT_EQ(fin(), completion_line("ERROR", c.message));
        }
    }
}

// A key beginning DEBUG lists the run's settings: in the window (No, also the answer when
// no one answers) or in <key>.chk (Yes).
TEST_F(FerrowRun, DiagnosticsOfADebugKey) {
    key_ = "DEBUGK";
    const std::vector<std::string> expected = {
        "Swap=F",
        "filestyle=Multiple parsel=n file_typ=dfA93",
        "fields=" + std::string(24, '1'),
        "params=11111111",
        "PathWork=" + work_,
        "PathAux=" + work_ + "DEBUGK/",
        "korect=n",
        "hdatum=ZUV00",
        "vol_cd=HYDRUX00",
        "key=DEBUGK",
        "ini pathfile=" + soft_ + "tamvok_.ini",
        "Help path=" + soft_ + "help/",
    };
    write_search("hydzuv", {kNad27});
    RunResult r = run("hydzuv", {});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const std::string& line : expected) {
        EXPECT_NE(r.output.find(line + "\n"), std::string::npos) << line;
    }
    write_search("hydzuv", {kNad27});
    r = run("hydzuv", {}, "y\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string chk = file_bytes(work_ + "DEBUGK/DEBUGK.chk");
    for (const std::string& line : expected) {
        EXPECT_NE(chk.find(line + "\n"), std::string::npos) << line;
        EXPECT_EQ(r.output.find(line + "\n"), std::string::npos) << line;
    }
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of("H00001", kNad27.records));
}

TEST_F(FerrowRun, BlankDatumOfAHydrographicSurveyStopsTheRun) {
    Survey blank = kNad27;
    blank.datum = "     ";
    write_search("hydzuv", {blank});
    const RunResult r = run("hydzuv", {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fin(), completion_line("ERROR",
                                     "Blank Horiz Datum in Search Results file. First try "
                                     "re-running Search!"));
}

// A full disc: the failure, found when the buffer is flushed, ends the run with ERROR
// naming the file and the survey; nothing says "data can be found".
TEST_F(FerrowRun, AFailedWriteIsAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    write_search("hydzuv", {kNad27});
    FerrowOptions o;
    o.style = "Single";
    o.file = "full";
    for (const std::string type : {"dfA93", "dfB93", "dfXYI", "dfA77"}) {
        SCOPED_TRACE(type);
        o.type = type;
        const RunResult r = run_ferrow_program(
            ferrow_args("hydzuv", "KEY", soft_, work_, "/dev/", o), cwd_, soft_ + "tamvok_.ini");
        EXPECT_EQ(r.status, 1);
        const std::string f = fin();
        EXPECT_EQ(f.substr(0, 6), "ERROR ");
        EXPECT_NE(f.find("/dev/full"), std::string::npos) << f;
        EXPECT_NE(f.find("H00001"), std::string::npos) << f;
        EXPECT_EQ(f.find("can be found"), std::string::npos);
        EXPECT_TRUE(fs::exists("/dev/full"));
    }
}

}  // namespace
