// tisselm end to end on a small hand-made installation: two disc volumes (one with the
// upper-case names of an ISO 9660 disc), four surveys whose every record the test knows, the
// search results written through the format module, the built program run with standard
// input closed (or typed answers), and the outputs, the rewritten search results and
// DOWNLOAD.FIN compared byte for byte with what the fixture knows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/fields.h"
#include "formats/search_results.h"
#include "retrieval_workers/tests/retrieval_test_support.h"
#include "retrieval_workers/tests/tisselm_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval::testing;
using namespace tamvok::retrieval::tisselm_testing;
using formats::MgnKind;

// SetUp copies the Carter tables from here into each test's own software folder, so a test may
// delete its copy without touching the source tree.
const fs::path kRefdata = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

// The completion message fills a field of 240 characters. Notes about skipped or partly read
// surveys come after the padding, so they are appended to this result and not to the bare message.
std::string padded240(const std::string& message) {
    return padded(message, 240);
}

// Turns the fixture's record into the form the .c77 writer takes. The expected output lines are
// made from the same TrackRecord, so one set of numbers feeds both the input and the comparison.
formats::MGD77_VALUES values_of(const TrackRecord& r) {
    formats::MGD77_VALUES v;
    v.lat_e5deg = r.lat;
    v.lon_e5deg = r.lon;
    v.date_yyyymmdd = r.date;
    v.time_hhmmmmm = r.time;
    v.twt_e4s = r.twt;
    v.depth_dm = r.depth;
    v.mag_total1_dnt = r.mag1;
    v.mag_total2_dnt = r.mag2;
    v.mag_residual_dnt = r.magres;
    v.mag_sensor_depth = r.msd;
    v.gravity_dmgal = r.grav;
    v.eotvos_dmgal = r.eot;
    v.time_zone_h = static_cast<int16_t>(r.tz);
    v.mag_diurnal_dnt = static_cast<int16_t>(r.diu);
    v.free_air_dmgal = static_cast<int16_t>(r.faa);
    v.position_type = r.pt[0];
    v.bathy_type = r.bt[0];
    v.residual_sensor = r.rs[0];
    v.nav_quality = r.nq[0];
    v.bathy_correction = r.bc;
    v.seismic_line = r.sl;
    v.shot_point = r.sp;
    return v;
}

// Makes a record from degrees, with the travel time in 1/10000 s and the depth in decimetres;
// 999999 as depth means none. Fields not named here keep the defaults of TrackRecord.
TrackRecord rec(double lat, double lon, int32_t twt, int32_t depth, int32_t date = 20010203,
                int32_t time = 1234500) {
    TrackRecord r;
    r.lat = static_cast<int32_t>(std::lround(lat * 100000));
    r.lon = static_cast<int32_t>(std::lround(lon * 100000));
    r.twt = twt;
    r.depth = depth;
    r.date = date;
    r.time = time;
    return r;
}

struct Survey {
    // The first two digits of voldir give the volume, so "0101" lies on volume 01 and "0201" on
    // volume 02. The mask decides which of a record's fields are stored in the file.
    std::string vask, survey_id, voldir, mask;
    std::vector<TrackRecord> records;
    bool written = true;  // false: listed, but its file is not on the volume
    // Both defaults contain a comma, which the comma-delimited MapInfo rows must not pass on.
    std::string source = "SCRIPPS, LA JOLLA";
    std::string platform = "R/V X, Y";
};

// A: volume 01, date, time, travel time and depth. Records 1-2 lie in the box polygon
// (lat 9..12, lon 19..22), record 3 outside it, record 4 inside without a depth.
// B: volume 02 (upper-case disc), travel times only, positions in three Carter areas.
// C: volume 01, listed but missing. D: on no volume.
// E: volume 01, every record outside the polygon.
std::vector<Survey> fixture_surveys() {
    // The tests name surveys by index, 0 to 4 for A to E. A change to a record here changes the
    // expected outputs and counts of several tests.
    std::vector<Survey> s(5);
    // The stored depths are the 1500 m/s ones, as 26800 x 0.75 = 20100. The last travel time is
    // chosen so that 40001 x 0.75 = 30000.75 gives different results when cut and when rounded.
    s[0] = {"01010001",
            "TA0001",
            "0101",
            "11110000000000000000",
            {rec(10, 20, 26667, 20000), rec(10.5, 20.5, 26800, 20100), rec(30, 30, 27000, 20250),
             rec(11, 21, 40001, 999999)}};
    s[1] = {"01020002",
            "TB0002",
            "0201",
            "11100000000000000000",
            {rec(30.5, -40.5, 26667, 999999), rec(10.5, 20.5, 2000, 999999),
             rec(58.5, 20.5, 8014, 999999), rec(11.5, 21.5, 0, 999999),
             rec(-33.3, 151.7, 65432, 999999)}};
    s[2] = {"01010003", "TC0003", "0101", "11110000000000000000", {rec(10, 20, 1, 1)}, false};
    s[3] = {"01010004", "TD0004", "9999", "11110000000000000000", {rec(10, 20, 1, 1)}, false};
    s[4] = {"01010005",
            "TE0005",
            "0101",
            "11110000000000000000",
            {rec(40, 40, 26667, 20000), rec(41, 41, 26667, 20000)}};
    return s;
}

class TisselmRun : public ::testing::Test {
  protected:
    // Builds a new installation for each test. User_ must have its final value before this runs,
    // because it is written into the ini file here.
    void SetUp() override {
        soft_ = dir_.sub("soft");
        work_ = dir_.sub("work");
        out_ = dir_.sub("out");
        vol1_ = dir_.sub("vol1");
        vol2_ = dir_.sub("vol2");
        cwd_ = dir_.sub("cwd");
        write_bytes(soft_ + "tamvok_.ini",
                    "[General]\r\nVERSION=5.0.12\r\nUSER=" + user_ + "\r\n[Path]\r\nHELP=" + soft_ +
                        "help/\r\nVOL_TRKRUX01=" + vol1_ + "\r\nVOL_TRKRUX02=" + vol2_ + "\r\n");
        fs::copy_file(kRefdata / "cartarea.bin", soft_ + "cartarea.bin");
        fs::copy_file(kRefdata / "cartdata.bin", soft_ + "cartdata.bin");
        write_bytes(vol1_ + "cdrrux.vol", "TRKRUX01 V50\r\n");
        // The second volume has its label, folder and file names in upper case. On a file system
        // that tells case apart, the program must find them although the names it works with are
        // in lower case.
        write_bytes(vol2_ + "CDRRUX.VOL", "TRKRUX02 V50\r\n");
        surveys_ = fixture_surveys();
        for (const Survey& s : surveys_) {
            // C and D stay in surveys_, so they can be listed in the search results, but they get
            // no file.
            if (!s.written) continue;
            std::vector<formats::MGD77_VALUES> values;
            for (const TrackRecord& r : s.records) values.push_back(values_of(r));
            std::string file = s.voldir.rfind("02", 0) == 0
                                   ? vol2_ + "C77/" + s.voldir + "/" + s.survey_id + ".C77"
                                   : vol1_ + "c77/" + s.voldir + "/" + s.survey_id + ".c77";
            fs::create_directories(fs::path(file).parent_path());
            formats::write_c77_file(file, formats::C77Mask::from_text(s.mask), values);
        }
    }

    // The search results: surveys picked by index, each with its record range.
    struct Pick {
        // An index into surveys_ counted from 0, followed by a record range counted from 1 with
        // both ends included: {0, 2, 3} asks for A's second and third records.
        size_t survey;
        int32_t first = 1;
        int32_t last = 0;  // 0: the survey's record count
    };
    // Writes the .mgn file a search would leave for this key and keeps its bytes. The database
    // must match the first program argument, an id type of "vaskids" names outputs by vask number,
    // and a title starting with "_MAINTAINER" brings up the maintainer questions.
    void write_results(const std::string& key, const std::vector<Pick>& picks,
                       const std::vector<formats::MgnPolygon>& polygons = {},
                       const std::string& title = "A TRACKLINE SEARCH",
                       const std::string& id_type = "survids",
                       const std::string& database = "trkrux") {
        formats::MgnFile f;
        f.kind = MgnKind::kTrackline;
        f.header.title = title;
        f.header.key = key;
        f.header.data_type = "BOTH";
        f.header.search_date = 20261217;
        f.header.database_id = database;
        f.header.id_type = id_type;
        f.polygons = polygons;
        for (const Pick& p : picks) {
            const Survey& s = surveys_[p.survey];
            formats::MgnSurveyLine line;
            line.vask = s.vask;
            line.survey_id = s.survey_id;
            line.location = 100 + static_cast<int32_t>(p.survey);
            line.count = static_cast<int32_t>(s.records.size());
            line.first_record = p.first;
            line.last_record = p.last == 0 ? static_cast<int32_t>(s.records.size()) : p.last;
            line.voldir = s.voldir;
            line.record_mask = s.mask;
            line.parameters = {1, 1, 0, 0, 0, 0};
            line.source = s.source;
            line.platform = s.platform;
            line.north_deg = 12;
            line.south_deg = 9;
            line.west_deg = 19;
            line.east_deg = 382;
            f.surveys.push_back(line);
        }
        // The key's own folder under work is where the run leaves DOWNLOAD.FIN.
        dir_.sub("work/" + key);
        formats::write_search_results(work_ + key + ".mgn", f);
        // Kept before the run, because the program rewrites the counts in the file itself.
        original_[key] = file_bytes(work_ + key + ".mgn");
    }

    // Latitude comes first in each pair. The box takes four lines in the .mgn file, which is the 4
    // that tests pass to results_with_counts.
    static formats::MgnPolygon box() {
        formats::MgnPolygon p;
        p.vertices = {{9.0, 19.0}, {12.0, 19.0}, {12.0, 22.0}, {9.0, 22.0}};
        return p;
    }

    // The program takes these by position: database, key, software, work and output folders,
    // output file, and then the options. AFailedWriteEndsWithAnError replaces element 4, the
    // output folder, so the order matters here too.
    std::vector<std::string> args(const std::string& key, const std::string& carter,
                                  const std::string& style, const std::string& type,
                                  const std::string& file = "NOTUSED",
                                  const std::string& fields = kAll24,
                                  const std::string& params = "11111111") {
        return {"trkrux", key,  soft_,  work_,   out_,   file,         carter,
                style,    type, fields, "ZUV00", params, "siNEGATIVE", "duMETERS"};
    }

    RunResult run(const std::vector<std::string>& a,
                  const std::optional<std::string>& input = std::nullopt) {
        // The date is fixed and the volume root points to a folder that does not exist, so neither
        // the day nor a disc mounted on the machine can change a result. Without input the program
        // runs unattended.
        return run_program(kTisselm, a, cwd_,
                           {{"TAMVOK_INI", soft_ + "tamvok_.ini"},
                            {"TAMVOK_TODAY", "20261217"},
                            {"TAMVOK_VOLUME_ROOTS", dir_.folder() + "no-such-root"}},
                           input);
    }

    std::string fin(const std::string& key) { return file_bytes(work_ + key + "/DOWNLOAD.FIN"); }

    // The search results as written, with the counts of the survey lines (in file order)
    // in columns 25-31.
    std::string results_with_counts(const std::string& key, const std::vector<int32_t>& counts,
                                    int polygon_lines = 0) {
        std::vector<std::string> lines = formats::split_lines(original_[key]);
        for (size_t i = 0; i < counts.size(); ++i) {
            std::string& line = lines[1 + static_cast<size_t>(polygon_lines) + i];
            line.replace(24, 7, right(counts[i], 7));
        }
        return crlf_lines(lines);
    }

    // The expected MGD77 text of the chosen records, counted from 0, unlike the record range in
    // Pick. An entry in depths replaces the depth and correction code of that record, for the runs
    // where Carter supplies them.
    std::string a77(size_t survey, const std::vector<size_t>& records,
                    const std::map<size_t, std::pair<int32_t, std::string>>& depths = {},
                    const std::string& fields = kAll24) {
        std::vector<std::string> lines;
        for (size_t r : records) {
            TrackRecord t = surveys_[survey].records[r];
            if (auto it = depths.find(r); it != depths.end()) {
                t.depth = it->second.first;
                t.bc = it->second.second;
            }
            lines.push_back(a77_line(surveys_[survey].survey_id, t, fields));
        }
        return crlf_lines(lines);
    }

    TempDir dir_{"tisselm"};
    // A derived fixture changes this in its constructor, in time for SetUp.
    std::string user_ = "USER";
    std::string soft_, work_, out_, vol1_, vol2_;
    fs::path cwd_;
    std::vector<Survey> surveys_;
    std::map<std::string, std::string> original_;
};

TEST_F(TisselmRun, SingleFileOfEverySurveyOnTheDiscs) {
    // File order A, B, C (missing), D (no volume), E; fetched by volume folder: A, C, E, B.
    write_results("SINGLE", {{0}, {1}, {2}, {3}, {4}});
    // With no input, the question about C's missing file is passed over and the survey is skipped.
    // A typed C at the same question ends the run, as MissingSurveyCancelledIsFatal shows.
    RunResult r = run(args("SINGLE", "NOCARTER", "Single", "dfA77", "all.a77"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "all.a77"),
              a77(0, {0, 1, 2, 3}) + a77(4, {0, 1}) + a77(1, {0, 1, 2, 3, 4}));
    // D is on no volume: its line keeps the count the search wrote.
    EXPECT_EQ(file_bytes(work_ + "SINGLE.mgn"), results_with_counts("SINGLE", {4, 5, 0, 1, 2}));
    // C, whose file is not on its disc, is named after the message.
    EXPECT_EQ(fin("SINGLE"),
              completion_line("END", padded240("MGD77 data can be found in " + out_ + "all.a77") +
                                         "\r\n1 Survey SKIPPED: 1 not found on TAMVOK CD/DVD "
                                         "(TC0003)"));
    EXPECT_NE(r.output.find("Sorry, Unable to find file: " + vol1_ + "c77/0101/TC0003.c77"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("    1. 01010001 TA0001         4 Records Downloaded"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("    3 Surveys Downloaded"), std::string::npos);
    EXPECT_NE(r.output.find("Standard MGD77 Format\nOutput Single File with all Survey Data\n\n"),
              std::string::npos);
}

TEST_F(TisselmRun, MultipleKeepsTheAreaAndCarterCorrectsTravelTimes) {
    const std::optional<GmtCarter> gmt = GmtCarter::load();
    if (!gmt) GTEST_SKIP() << kGmtCarterFile << " is missing";
    // The box keeps A's records 1, 2 and 4, B's records 2 and 4, and none of E's. The counts in
    // the results file must show what was delivered and not what the search found.
    write_results("MULTI", {{0}, {1}, {4}}, {box()});
    RunResult r = run(args("MULTI", "CARTER", "Multiple", "dfA77"));
    ASSERT_EQ(r.status, 0) << r.output;
    // A's fourth record has a travel time and no depth: Carter's depth from GMT's table.
    const TrackRecord& a4 = surveys_[0].records[3];
    const GmtCarter::Depth d4 = gmt->depth(a4.lat / 1e5, a4.lon / 1e5, a4.twt);
    EXPECT_EQ(d4.code, "63");
    EXPECT_EQ(file_bytes(out_ + "TA0001.a77"), a77(0, {0, 1, 3}, {{3, {d4.depth_dm, d4.code}}}));
    // B: records 2 and 4 lie in the box: 150 m without the tables, and travel time 0, which
    // takes the 1500 m/s depth with code 97.
    EXPECT_EQ(file_bytes(out_ + "TB0002.a77"), a77(1, {1, 3}, {{1, {1500, "63"}}, {3, {0, "97"}}}));
    // E has nothing in the area: no file, count 0.
    EXPECT_FALSE(fs::exists(out_ + "TE0005.a77"));
    EXPECT_EQ(file_bytes(work_ + "MULTI.mgn"), results_with_counts("MULTI", {3, 2, 0}, 4));
    // For several files the format name is printed at its full 12 characters, hence the wide gap,
    // while the single-file message has it trimmed.
    EXPECT_EQ(fin("MULTI"),
              completion_line("END", padded240("MGD77        data can be found in files "
                                               "[Cruise-Id].a77 in subdirectory " +
                                               out_)));
    EXPECT_NE(r.output.find("TB0002: Unable to Correct depth with Carter's\nCorrected value will "
                            "be based on 1500 meters/sec sound velocity.\n\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Uncorrected Depths (only) Corrected using Carter's Tables"),
              std::string::npos);
}

TEST_F(TisselmRun, SurveysDeliversCompleteSurveysWithCarter) {
    const std::optional<GmtCarter> gmt = GmtCarter::load();
    if (!gmt) GTEST_SKIP() << kGmtCarterFile << " is missing";
    // The range 2 to 3 and the box would leave only B's second record. The Surveys style ignores
    // both and delivers all five.
    write_results("WHOLE", {{1, 2, 3}}, {box()});
    RunResult r = run(args("WHOLE", "CARTER", "Surveys", "dfA77"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Every record, whatever the polygon and the record range; depths from GMT's table.
    std::map<size_t, std::pair<int32_t, std::string>> depths;
    for (size_t k = 0; k < surveys_[1].records.size(); ++k) {
        const TrackRecord& t = surveys_[1].records[k];
        GmtCarter::Depth d = gmt->depth(t.lat / 1e5, t.lon / 1e5, t.twt);
        // B stores no depths at all, so each expected line takes its depth and code from the
        // correction.
        depths[k] = {d.depth_dm, d.code};
    }
    EXPECT_EQ(depths[0].second, "63");
    EXPECT_EQ(depths[2].second, "97");  // beyond the Baltic's table
    EXPECT_EQ(file_bytes(out_ + "TB0002.a77"), a77(1, {0, 1, 2, 3, 4}, depths));
    EXPECT_EQ(file_bytes(work_ + "WHOLE.mgn"), results_with_counts("WHOLE", {5}, 4));
    // The travel time 8014 is 601 m at 1500 m/s, just over the 600 m where the Baltic's table
    // ends.
    EXPECT_NE(r.output.find("Carter's Table Maximum exceeded by depth:   601 meters"),
              std::string::npos)
        << r.output;
}

TEST_F(TisselmRun, RecordRangeOfTheSearch) {
    // A's second and third records are elements 1 and 2 below. B has five records, so a range of 4
    // to 99 can give only the last two.
    write_results("RANGE", {{0, 2, 3}, {1, 4, 99}});
    RunResult r =
        run(args("RANGE", "NOCARTER", "Multiple", "dfA77", "NOTUSED", "111111111100000000000000"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string fields = "111111111100000000000000";
    EXPECT_EQ(file_bytes(out_ + "TA0001.a77"), a77(0, {1, 2}, {}, fields));
    // A last record beyond the file ends at the file's end.
    EXPECT_EQ(file_bytes(out_ + "TB0002.a77"), a77(1, {3, 4}, {}, fields));
    EXPECT_NE(r.output.find("Truncated MGD77 Format"), std::string::npos);
}

TEST_F(TisselmRun, BinaryHyd93TruncatesTheTravelTimeDepth) {
    write_results("B93", {{0}});
    RunResult r = run(args("B93", "NOCARTER", "Single", "dfB93", "a.b93"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::string expected;
    // A record is 14 bytes: latitude, longitude and depth in 4 bytes each and a last field of 2.
    // Positions are stored in 1/1000000 degree, ten times finer than in the fixture, so 10 degrees
    // becomes 10000000.
    for (const TrackRecord& t : surveys_[0].records) {
        put_le(expected, static_cast<uint32_t>(t.lat * 10), 4);
        put_le(expected, static_cast<uint32_t>(t.lon * 10), 4);
        // 40001 x 0.75 = 30000.75: 30000 decimetres.
        put_le(expected, static_cast<uint32_t>(t.depth == 999999 ? 30000 : t.depth), 4);
        put_le(expected, 711, 2);
    }
    EXPECT_EQ(file_bytes(out_ + "a.b93"), expected);
    EXPECT_NE(r.output.find("Binary HYD93 DVD Format"), std::string::npos);
}

TEST_F(TisselmRun, AsciiHyd93RoundsTheTravelTimeDepth) {
    // The same survey as in the binary test above, where the same record gives 30000. The two
    // formats turn a travel time into a depth by different rules, and each test holds one of them.
    write_results("A93", {{0}});
    RunResult r = run(args("A93", "NOCARTER", "Single", "dfA93", "a.a93"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> lines;
    for (const TrackRecord& t : surveys_[0].records) lines.push_back(a93_line("TA0001", t));
    EXPECT_EQ(file_bytes(out_ + "a.a93"), crlf_lines(lines));
    // 40001 x 0.75 rounds to 30001.
    EXPECT_EQ(lines[3], "TA0001  +11000000+021000000 300010711");
}

TEST_F(TisselmRun, VaskNumbersNameTheFiles) {
    // Only the id type differs from the other searches. The surveys are found on the discs by
    // their survey ids as before, while the output files take the vask numbers.
    write_results("VASK", {{0}, {1}}, {}, "BY VASK", "vaskids");
    RunResult r = run(args("VASK", "NOCARTER", "Surveys", "dfA77"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "01010001.a77"), a77(0, {0, 1, 2, 3}));
    EXPECT_EQ(file_bytes(out_ + "01020002.a77"), a77(1, {0, 1, 2, 3, 4}));
}

TEST_F(TisselmRun, MissingSurveyCancelledIsFatal) {
    // B (volume 02) in the file before A and C (volume 01): fetched A, C, B.
    write_results("CANCEL", {{1}, {0}, {2}});
    // The C answers the question about TC0003, the second survey to be fetched.
    RunResult r = run(args("CANCEL", "NOCARTER", "Multiple", "dfA77"), std::string("C\n"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(fin("CANCEL"), completion_line("ERROR", "Sorry, Unable to find file:" + vol1_ +
                                                          "c77/0101/TC0003.c77"));
    // A was delivered; C and B were not reached and count nothing.
    EXPECT_EQ(file_bytes(out_ + "TA0001.a77"), a77(0, {0, 1, 2, 3}));
    EXPECT_FALSE(fs::exists(out_ + "TB0002.a77"));
    // Counts stand in file order, B, A, C. B drops from the 5 of the search to 0 because the run
    // ended before reaching it.
    EXPECT_EQ(file_bytes(work_ + "CANCEL.mgn"), results_with_counts("CANCEL", {0, 4, 0}));
}

TEST_F(TisselmRun, AllSurveysMissing) {
    // Finding nothing on the discs is still an orderly end: status 0 and an END line, with the
    // skipped survey named after the message.
    write_results("NONE", {{2}});
    RunResult r = run(args("NONE", "NOCARTER", "Multiple", "dfA77"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(
        fin("NONE"),
        completion_line("END", padded240("Sorry, No Data from Search found on the TAMVOK CD") +
                                   "\r\n1 Survey SKIPPED: 1 not found on TAMVOK CD/DVD (TC0003)"));
    EXPECT_EQ(file_bytes(work_ + "NONE.mgn"), results_with_counts("NONE", {0}));
}

TEST_F(TisselmRun, DamagedSurveyFileReadsItsWholeRecords) {
    // The range is set to 5 by hand because the fixture counts only 4 records. Without it the run
    // would stop at record 4 and not reach the damaged end.
    write_results("PART", {{0, 1, 5}});
    // Half a record more at the end of A's file.
    const std::string file = vol1_ + "c77/0101/TA0001.c77";
    // A's records are 24 bytes, two coordinates and four fields of 4 bytes, so 12 more bytes are
    // half a record.
    write_bytes(file, file_bytes(file) + std::string(12, '\0'));
    RunResult r = run(args("PART", "NOCARTER", "Multiple", "dfA77"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "TA0001.a77"), a77(0, {0, 1, 2, 3}));
    EXPECT_NE(r.output.find(".c77 READ ERROR AT REC=      5 ios=    5"), std::string::npos)
        << r.output;
    // Unattended, the run goes on past the read error and says so at its end.
    EXPECT_EQ(fin("PART"),
              completion_line("END", padded240("MGD77        data can be found in files "
                                               "[Cruise-Id].a77 in subdirectory " +
                                               out_) +
                                         "\r\n1 Survey delivered in part, records unreadable: "
                                         "(TA0001)"));
    // Answered Cancel, the read error ends the run.
    write_results("PART2", {{0, 1, 5}});
    r = run(args("PART2", "NOCARTER", "Multiple", "dfA77"), std::string("C\n"));
    EXPECT_EQ(r.status, 1);
    // The two runs differ only in the answer. Cancel turns the read error itself into the
    // completion message and makes the exit status 1.
    EXPECT_EQ(fin("PART2"), completion_line("ERROR", ".c77 READ ERROR AT REC=      5 ios=    5"));
    // The unfinished survey's output is removed and its count is nothing, as the output
    // holds nothing of it.
    EXPECT_FALSE(fs::exists(out_ + "TA0001.a77"));
    EXPECT_EQ(file_bytes(work_ + "PART2.mgn"), results_with_counts("PART2", {0}));
}

TEST_F(TisselmRun, Refusals) {
    struct Case {
        std::string name;
        // Prepares the installation and returns the arguments. It runs only when its turn comes,
        // so its changes last for the cases after it: TWICE alters surveys_ and NOTABLES deletes a
        // table from the software folder. Keep that in mind when adding or moving a case.
        std::function<std::vector<std::string>()> setup;
        std::string message;
    };
    std::vector<Case> cases = {
        {"XYZNOVAL",
         [&] {
             write_results("XYZNOVAL", {{0}});
             return args("XYZNOVAL", "NOCARTER", "Single", "dfXYA", "a.xyz",
                         "111111110000000000000000");
         },
         "XYZ Fields Error, Please contact VASK!"},
        {"MIDNOVAL",
         [&] {
             write_results("MIDNOVAL", {{0}});
             return args("MIDNOVAL", "NOCARTER", "Multiple", "dfMID", "NOTUSED",
                         "000000000000010000000000");
         },
         "MapInfo Fields Error, Please contact VASK!"},
        {"C77ARG",
         [&] {
             write_results("C77ARG", {{0}});
             return args("C77ARG", "NOCARTER", "Surveys", "dfC77");
         },
         "Sorry, .c77 files are re-written only in maintainer mode"},
        {"OTHERDB",
         [&] {
             write_results("OTHERDB", {{0}}, {}, "T", "survids", "trkzzz");
             return args("OTHERDB", "NOCARTER", "Single", "dfA77", "a.a77");
         },
         "This program is trkrux, SEARCH was trkzzz"},
        {"NOMGN",
         [&] {
             dir_.sub("work/NOMGN");
             return args("NOMGN", "NOCARTER", "Single", "dfA77", "a.a77");
         },
         "Sorry, Unable to open file:" + work_ + "NOMGN.mgn"},
        {"RANGE0",
         [&] {
             write_results("RANGE0", {{0, 0, 3}});
             return args("RANGE0", "NOCARTER", "Multiple", "dfA77");
         },
         "ERROR in .mgn file read: survey TA0001 has no valid record range"},
        {"RANGE1",
         [&] {
             write_results("RANGE1", {{0, 3, 2}});
             return args("RANGE1", "NOCARTER", "Single", "dfA77", "never.a77");
         },
         "ERROR in .mgn file read: survey TA0001 has no valid record range"},
        {"TWICE",
         [&] {
             surveys_[4].vask = surveys_[0].vask;
             write_results("TWICE", {{0}, {4}}, {}, "T", "vaskids");
             return args("TWICE", "NOCARTER", "Multiple", "dfA77");
         },
         "Sorry, two surveys would write the same file: 01010001.a77"},
        {"NOTABLES",
         [&] {
             write_results("NOTABLES", {{0}});
             fs::remove(soft_ + "cartdata.bin");
             return args("NOTABLES", "CARTER", "Single", "dfA77", "never.a77");
         },
         "Sorry, Unable to open Carter Correction file. Cannot Open: " + soft_ + "cartdata.bin"},
    };
    for (Case& c : cases) {
        RunResult r = run(c.setup());
        EXPECT_EQ(r.status, 1) << c.name << r.output;
        EXPECT_EQ(fin(c.name), completion_line("ERROR", c.message)) << c.name << r.output;
        // Refused before any output was created.
        EXPECT_TRUE(fs::is_empty(out_)) << c.name;
        // NOMGN has no results file. The count avoids operator[], which would add an empty entry
        // for it.
        if (original_.count(c.name)) {
            EXPECT_EQ(file_bytes(work_ + c.name + ".mgn"), original_[c.name]) << c.name;
        }
    }
}

TEST_F(TisselmRun, AFailedWriteEndsWithAnError) {
    // On Linux each write to /dev/full fails as if the disk were full, which tests the error path
    // without filling one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    write_results("FULL", {{0}, {1}});
    std::vector<std::string> a = args("FULL", "NOCARTER", "Single", "dfA77", "full");
    // The program joins the output folder and the file name, so "/dev/" and "full" give the
    // device.
    a[4] = "/dev/";
    RunResult r = run(a);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string f = fin("FULL");
    // Only the start is compared, as the text after the file name is not fixed by this test.
    EXPECT_EQ(f.rfind("ERROR .a77 WRITE ERROR in file /dev/full", 0), 0u) << f;
}

TEST_F(TisselmRun, MaintainerQuestionsTakeNoUnattended) {
    // The leading "_MAINTAINER" in the title is what brings up the extra questions. With no input
    // each is taken as No, so the run must deliver the same as an ordinary one.
    write_results("MAINT", {{0}}, {}, "_MAINTAINER SEARCH");
    RunResult r = run(args("MAINT", "NOCARTER", "Single", "dfA77", "m.a77"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "m.a77"), a77(0, {0, 1, 2, 3}));
    EXPECT_NE(r.output.find("CREATE NEW .c77 DVD FILES?"), std::string::npos);
    EXPECT_EQ(file_bytes(work_ + "MAINT.mgn"), results_with_counts("MAINT", {4}));
}

TEST_F(TisselmRun, MaintainerDryRunLeavesEverythingAlone) {
    write_results("DRY", {{1}}, {}, "_MAINTAINER SEARCH");
    // The first answer declines the re-write of the .c77 files, the second accepts the dry run.
    RunResult r = run(args("DRY", "CARTER", "Single", "dfA77", "dry.a77"), std::string("N\nY\n"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(out_ + "dry.a77"));
    // The file must match the original completely: a dry run does not even update the counts.
    EXPECT_EQ(file_bytes(work_ + "DRY.mgn"), original_["DRY"]);
    // The records are still decoded: Carter's notes appear.
    EXPECT_NE(r.output.find("TB0002: Unable to Correct depth with Carter's"), std::string::npos);
    // Cancel stops at once, with an ERROR completion.
    write_results("DRYC", {{1}}, {}, "_MAINTAINER SEARCH");
    // The C is given to the first maintainer question, before any survey is read.
    r = run(args("DRYC", "CARTER", "Single", "dfA77", "dry.a77"), std::string("C\n"));
    EXPECT_EQ(fin("DRYC"), completion_line("ERROR", "Download Canceled!"));
    EXPECT_FALSE(fs::exists(out_ + "dry.a77"));
}

TEST_F(TisselmRun, MaintainerRewritesTheCompressedFiles) {
    // A copy of both discs, each with an older, longer file in place.
    const std::string dvd = dir_.sub("dvd");
    fs::copy(vol1_, dvd, fs::copy_options::recursive);
    // The second disc's folder is merged into the first one's c77, so B's file keeps its
    // upper-case extension there. The re-write must replace that very file and not add a
    // lower-case one beside it.
    fs::copy(vol2_ + "C77", dvd + "c77", fs::copy_options::recursive);
    const std::string old_b = dvd + "c77/0201/TB0002.C77";
    // The extra 100 bytes would remain behind the new records if the file were only overwritten
    // from its start.
    write_bytes(old_b, file_bytes(old_b) + std::string(100, 'x'));
    // The box and the vask ids are given to show that a re-write ignores them: the counts below
    // are the full 4 and 5, and the files keep their survey ids.
    write_results("REWRITE", {{0}, {1}}, {box()}, "_MAINTAINER SEARCH", "vaskids");
    RunResult r =
        run(args("REWRITE", "CARTER", "Multiple", "dfA77"), std::string("Y\n" + dvd + "\nN\n"));
    ASSERT_EQ(r.status, 0) << r.output;
    // A keeps its layout (it carries depths); its record without a depth gains Carter's.
    const std::optional<GmtCarter> gmt = GmtCarter::load();
    const formats::C77Mask mask_a = formats::C77Mask::from_text(surveys_[0].mask);
    std::vector<formats::MGD77_VALUES> a =
        formats::read_c77_file(dvd + "c77/0101/TA0001.c77", mask_a);
    ASSERT_EQ(a.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        formats::MGD77_VALUES expected = values_of(surveys_[0].records[k]);
        if (k == 3 && gmt) {
            const TrackRecord& t = surveys_[0].records[k];
            // A's mask has no place for a correction code, so the depth is the only field that
            // differs from the source record.
            expected.depth_dm = gmt->depth(t.lat / 1e5, t.lon / 1e5, t.twt).depth_dm;
        }
        // Without GMT's table the expected depth of the last record is unknown, and only the first
        // three are compared.
        if (k < 3 || gmt) {
            EXPECT_EQ(a[k], expected) << k;
        }
    }
    // B gains every field, its depths from Carter's tables, and loses the old tail.
    std::vector<formats::MGD77_VALUES> b = formats::read_c77_file(old_b, formats::C77Mask::all());
    ASSERT_EQ(b.size(), 5u);
    // These depths are literals, so the correction is checked even where GMT's table is not
    // installed.
    EXPECT_EQ(b[0].depth_dm, 20050);
    EXPECT_EQ(b[0].bathy_correction, "63");
    EXPECT_EQ(b[3].depth_dm, 0);
    EXPECT_EQ(b[3].bathy_correction, "97");
    EXPECT_EQ(b[4].twt_e4s, 65432);
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(fs::exists(old_b + ".part"));
    EXPECT_EQ(fin("REWRITE"),
              completion_line("END", padded240("Compressed M data can be found in files "
                                               "[Cruise-Id].c77 in subdirectory " +
                                               dvd + "c77/")));
    EXPECT_EQ(file_bytes(work_ + "REWRITE.mgn"), results_with_counts("REWRITE", {4, 5}, 4));
    EXPECT_NE(r.output.find("Binary Comressed MGD77 DVD Format in VolDir Folder"),
              std::string::npos);
}

TEST_F(TisselmRun, DiagnosticsInTheWindowOrTheFile) {
    // D is on no volume, so the lists hold one survey. The box accounts for the 9 in "poly ndx":
    // one vertex count and four pairs of coordinates.
    write_results("DEBUG", {{0}, {3}}, {box()});
    RunResult r = run(args("DEBUG", "CARTER", "Single", "dfA77", "d.a77"));
    ASSERT_EQ(r.status, 0) << r.output;
    for (const std::string line :
         {"Start Tisselm\n", "filestyle=Single parsel=n file_typ=dfA77 korect=y\n", "rec_typ=s\n",
          "PathData=c:/c77/0000/\n", "vol_cd=TRKRUX00\n", "key=DEBUG\n", "poly ndx=9\n",
          "vask,etc. ndx=1\n", "Numsurv=1\n"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
    }
    write_results("DEBUGF", {{0}});
    // The Y sends the diagnostics to the .chk file in the key's folder. The DEBUG run had no input
    // and printed them in the window.
    r = run(args("DEBUGF", "NOCARTER", "Single", "dfA77", "f.a77"), std::string("Y\n"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string chk = file_bytes(work_ + "DEBUGF/DEBUGF.chk");
    EXPECT_EQ(chk.rfind("Start Tisselm\n", 0), 0u) << chk;
    EXPECT_EQ(r.output.find("Start Tisselm"), std::string::npos);
    // Only the key "DEBUG" itself lists the sizes.
    EXPECT_EQ(r.output.find("poly ndx="), std::string::npos);
}

TEST_F(TisselmRun, XyzAndMapInfoWriteTheAnnouncedValue) {
    write_results("XYZ", {{0}});
    // Position 14 and 19 set: the gravity is announced, and A carries no gravity, so
    // nothing is written and the survey counts 0.
    RunResult r =
        run(args("XYZ", "NOCARTER", "Multiple", "dfXYA", "NOTUSED", "000000000000010000100000"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(
        r.output.find("Space delimited ASCII xyz Format: lon, lat, observed gravity in mgals"),
        std::string::npos);
    // The output file is not created for a survey that yields no rows, rather than left empty.
    EXPECT_FALSE(fs::exists(out_ + "TA0001.xyz"));
    EXPECT_EQ(file_bytes(work_ + "XYZ.mgn"), results_with_counts("XYZ", {0}));

    write_results("XYZ2", {{0}});
    r = run(args("XYZ2", "NOCARTER", "Multiple", "dfXYA", "NOTUSED", "000000000100000000000000"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Corrected depth in metres, negative; the record without a depth is left out.
    EXPECT_EQ(file_bytes(out_ + "TA0001.xyz"),
              "20.00000 10.00000 -2000.0\r\n20.50000 10.50000 -2010.0\r\n"
              "30.00000 30.00000 -2025.0\r\n");
}

// The Wyk user class ([General] USER) with a depth value: the Wyk layout.
class TisselmWykUser : public TisselmRun {
  protected:
    // This runs after the base class has set its default and before SetUp writes the ini file,
    // which is the only place the user class is read from.
    TisselmWykUser() { user_ = "wyk"; }
};

TEST_F(TisselmWykUser, MapInfoRowsInTheWykLayout) {
    write_results("MID", {{0}});
    RunResult r =
        run(args("MID", "NOCARTER", "Single", "dfMID", "m.mid", "000000000100000000000000"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Commas of platform and institution become blanks; the record without a depth is
    // left out.
    EXPECT_EQ(file_bytes(out_ + "m.mid"),
              "  20.000000, 10.000000, 2000.0,TA0001  ,R/V X,SCRIPPS ,0,U\r\n"
              "  20.500000, 10.500000, 2010.0,TA0001  ,R/V X,SCRIPPS ,0,U\r\n"
              "  30.000000, 30.000000, 2025.0,TA0001  ,R/V X,SCRIPPS ,0,U\r\n");
    // The run is asked for m.mid and writes the matching m.mif beside it, with the column
    // definitions and one Point for each row.
    const std::string mif = file_bytes(out_ + "m.mif");
    const std::string header =
        "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nIndex 3\r\n"
        "Coordsys Earth Projection 1,104\r\nColumns 8\r\n   Lon Decimal (11,6)\r\n"
        "   Lat Decimal (10,6)\r\n   Corr_Depth_meters Decimal(7,1)\r\n";
    EXPECT_EQ(mif.substr(0, header.size()), header);
    EXPECT_NE(mif.find("   Data\r\n   Point   20.000000   10.000000\r\n     SYMBOL (49,255,6)\r\n"),
              std::string::npos)
        << mif;
    EXPECT_NE(
        r.output.find("ASCII MapInfo Format\nASCII MapInfo Format: Corrected Depth in meters\n"),
        std::string::npos)
        << r.output;
}

}  // namespace
