// What ferrow and tisselm do with their outputs when a run cannot go on, end to end on a
// small installation written here through the format modules: a "Single" output named
// like one of the run's own inputs is refused before anything is written; a failure in
// the middle of a survey leaves the surveys whose counts are written intact and nothing of
// the failed one; a Cancel to a maintainer question ends with an ERROR completion. Also:
// the survey files are found on a volume whatever the case of their names.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/fields.h"
#include "formats/hydro_survey.h"
#include "formats/search_results.h"
#include "formats/volume_marker.h"
#include "retrieval_workers/tests/ferrow_test_support.h"
#include "retrieval_workers/tests/retrieval_test_support.h"
#include "retrieval_workers/tests/tisselm_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval::testing;
using formats::B93_RECORD;
using tamvok::retrieval::tisselm_testing::kTisselm;

// A hydrographic survey of the installation; its datum is WGS 84, the datum a single
// MapInfo output starts with, so that a run that stops leaves the .mif as a whole run of
// the same surveys would.
struct HydroSurvey {
    std::string vask, survey_id, voldir;
    std::vector<B93_RECORD> records;
    std::string file_name;  // as on the disc; empty: <survey id>.b93
};

const HydroSurvey kFirst{"TEST0001",
                         "H00001",
                         "0101",
                         {{30000000, -80000000, 1234, 711},
                          {30010000, -80010000, 1240, 711},
                          {29990000, -79990000, 55, 1505}},
                         ""};
const HydroSurvey kSecond{"TEST0002",
                          "H00002",
                          "0101",
                          {{31000000, -81000000, 2000, 711}, {31000500, -81000500, 2010, 711}},
                          ""};

// A trackline survey: volume 01, travel times and depths, every record inside 9..12 N.
struct TrackSurvey {
    std::string vask, survey_id;
    std::vector<std::pair<double, double>> positions;
};

const TrackSurvey kTrackA{"01010001", "TA0001", {{10, 20}, {10.5, 20.5}, {11, 21}, {11.5, 21.5}}};
const TrackSurvey kTrackB{"01010002", "TB0002", {{10.2, 20.2}, {10.7, 20.7}}};
const std::string kTrackMask = "11110000000000000000";

class RetrievalOutputs : public ::testing::Test {
  protected:
    void SetUp() override {
        soft_ = dir_.sub("soft");
        work_ = dir_.sub("work");
        out_ = dir_.sub("out");
        vol_ = dir_.sub("vol");
        vol2_ = dir_.sub("vol2");
        cwd_ = dir_.sub("cwd");
        write_bytes(soft_ + "tamvok_.ini",
                    "[General]\r\nVERSION=5.0.12\r\nUSER=USER\r\n[Path]\r\nHELP=" + soft_ +
                        "help/\r\nVOL_HYDRUX01=" + vol_ + "\r\nVOL_HYDRUX02=" + vol2_ +
                        "\r\nVOL_TRKRUX01=" + vol_ + "\r\n");
        ini_before_ = file_bytes(soft_ + "tamvok_.ini");
        formats::VOLUME_MARKER_FILE marker;
        marker.lines.push_back({"HYDRUX01", "V50", ""});
        marker.lines.push_back({"TRKRUX01", "V50", ""});
        formats::write_volume_marker(vol_ + "cdrrux.vol", marker);
        // The second volume as an ISO 9660 disc shows it: upper-case names.
        formats::VOLUME_MARKER_FILE marker2;
        marker2.lines.push_back({"HYDRUX02", "V50", ""});
        formats::write_volume_marker(vol2_ + "CDRRUX.VOL", marker2);
    }

    // The hydrographic search KEY: its survey files, its results and a header file.
    void write_hydro_search(const std::vector<HydroSurvey>& surveys) {
        formats::MgnFile f;
        f.header.title = "OUTPUT SEARCH";
        f.header.key = key_;
        f.header.search_date = 20261217;
        f.header.data_type = "BOTH";
        f.header.database_id = "hydzuv";
        for (const HydroSurvey& s : surveys) {
            const bool upper = s.voldir.rfind("02", 0) == 0;
            const std::string folder =
                upper ? vol2_ + "B93/" + s.voldir + "/" : vol_ + "b93/" + s.voldir + "/";
            fs::create_directories(folder);
            formats::write_b93_file(
                folder + (s.file_name.empty() ? s.survey_id + ".b93" : s.file_name), s.records);
            f.surveys.push_back(fixture_survey_line({s.vask, s.survey_id, s.voldir, "ZUV34",
                                                     static_cast<int32_t>(s.records.size()), 3200,
                                                     2900, -8200, -7900}));
        }
        fs::create_directories(work_ + key_);
        formats::write_search_results(work_ + key_ + ".mgn", f);
        mgn_before_ = file_bytes(work_ + key_ + ".mgn");
        // Not read without a datum conversion; there to be protected.
        write_bytes(work_ + key_ + "/" + key_ + ".h93", "HEADERS\r\n");
    }

    // The hydrographic results as a run leaves them: the header's datum and, for each
    // survey line given (from 1), its count and delivered datum.
    std::string hydro_mgn(const std::map<int, int32_t>& counts) const {
        std::vector<std::string> text = formats::split_lines(mgn_before_);
        text[0] = text[0].substr(0, 70) + " ZUV00" + std::string(58, ' ') + "|";
        for (const auto& [n, count] : counts) {
            std::string& l = text[static_cast<size_t>(n)];
            l = l.substr(0, 24) + printf_text("%7d", count) + l.substr(31, 99) + "ZUV34";
        }
        return crlf_lines(text);
    }

    // The search results with survey line n as a retrieval leaves a survey it did not
    // reach: no count (columns 25-31) and no output datum (columns 131-135).
    static std::string unreached(const std::string& mgn, int n) {
        std::vector<std::string> text = formats::split_lines(mgn);
        std::string& l = text[static_cast<size_t>(n)];
        l.replace(24, 7, printf_text("%7d", 0));
        l.replace(130, 5, std::string(5, ' '));
        return crlf_lines(text);
    }

    RunResult ferrow(const FerrowOptions& o, const std::string& out,
                     const std::optional<std::string>& input = std::nullopt) {
        return run_ferrow_program(ferrow_args("hydzuv", key_, soft_, work_, out, o), cwd_,
                                  soft_ + "tamvok_.ini", input);
    }

    // The trackline search KEY: its surveys' files and its results.
    void write_track_search(const std::vector<TrackSurvey>& surveys,
                            const std::string& title = "OUTPUT SEARCH") {
        formats::MgnFile f;
        f.kind = formats::MgnKind::kTrackline;
        f.header.title = title;
        f.header.key = key_;
        f.header.data_type = "BOTH";
        f.header.search_date = 20261217;
        f.header.database_id = "trkrux";
        f.header.id_type = "survids";
        int32_t loc = 100;
        for (const TrackSurvey& s : surveys) {
            std::vector<formats::MGD77_VALUES> values;
            for (const auto& [lat, lon] : s.positions) {
                formats::MGD77_VALUES v;
                v.lat_e5deg = static_cast<int32_t>(std::lround(lat * 100000));
                v.lon_e5deg = static_cast<int32_t>(std::lround(lon * 100000));
                v.date_yyyymmdd = 20010203;
                v.time_hhmmmmm = 1234500;
                v.twt_e4s = 26667;
                v.depth_dm = 20000 + static_cast<int32_t>(values.size());
                values.push_back(v);
            }
            fs::create_directories(vol_ + "c77/0101");
            formats::write_c77_file(vol_ + "c77/0101/" + s.survey_id + ".c77",
                                    formats::C77Mask::from_text(kTrackMask), values);
            formats::MgnSurveyLine line;
            line.vask = s.vask;
            line.survey_id = s.survey_id;
            line.location = loc++;
            line.count = static_cast<int32_t>(values.size());
            line.first_record = 1;
            // One record more than the file holds whole: a damaged file's last part is read.
            line.last_record = line.count + 1;
            line.voldir = "0101";
            line.record_mask = kTrackMask;
            line.parameters = {1, 1, 0, 0, 0, 0};
            line.source = "SCRIPPS, LA JOLLA";
            line.platform = "R/V X, Y";
            line.north_deg = 12;
            line.south_deg = 9;
            line.west_deg = 19;
            line.east_deg = 22;
            f.surveys.push_back(line);
        }
        fs::create_directories(work_ + key_);
        formats::write_search_results(work_ + key_ + ".mgn", f);
        mgn_before_ = file_bytes(work_ + key_ + ".mgn");
    }

    // The trackline results with the counts of the survey lines given (from 1).
    std::string track_mgn(const std::map<int, int32_t>& counts) const {
        std::vector<std::string> lines = formats::split_lines(mgn_before_);
        for (const auto& [n, count] : counts) {
            lines[static_cast<size_t>(n)].replace(24, 7, printf_text("%7d", count));
        }
        return crlf_lines(lines);
    }

    RunResult tisselm(const std::string& style, const std::string& type, const std::string& out,
                      const std::string& file,
                      const std::optional<std::string>& input = std::nullopt) {
        return run_program(kTisselm,
                           {"trkrux", key_, soft_, work_, out, file, "NOCARTER", style, type,
                            std::string(24, '1'), "ZUV00", "11111111", "siNEGATIVE", "duMETERS"},
                           cwd_,
                           {{"TAMVOK_INI", soft_ + "tamvok_.ini"},
                            {"TAMVOK_TODAY", "20261217"},
                            {"TAMVOK_VOLUME_ROOTS", dir_.folder() + "no-such-root"}},
                           input);
    }

    std::string fin() const { return file_bytes(work_ + key_ + "/DOWNLOAD.FIN"); }

    // Appends part of a record to a survey file: reading it fails.
    static void damage(const std::string& file) {
        write_bytes(file, file_bytes(file) + std::string("\x01\x02\x03\x04\x05", 5));
    }

    TempDir dir_{"retrieval_outputs"};
    std::string soft_, work_, out_, vol_, vol2_;
    fs::path cwd_;
    std::string key_ = "KEY";
    std::string mgn_before_, ini_before_;
};

std::string a93_of(const HydroSurvey& s) {
    std::vector<std::string> lines;
    for (const B93_RECORD& r : s.records) lines.push_back(hyd93_line(s.survey_id, r));
    return crlf_lines(lines);
}

FerrowOptions single(const std::string& file, const std::string& type = "dfA93") {
    FerrowOptions o;
    o.style = "Single";
    o.type = type;
    o.file = file;
    return o;
}

// The output name is refused when it names the search results, the header file or the
// initialisation file, however the folder reaches it; nothing is written.
TEST_F(RetrievalOutputs, FerrowRefusesASingleOutputThatIsAnInput) {
    const std::string link = dir_.folder() + "work-link/";
    fs::create_directory_symlink(work_, dir_.folder() + "work-link");
    struct Case {
        std::string folder, file, input;
    } table[] = {
        {work_, "KEY.mgn", work_ + "KEY.mgn"},
        {work_ + "KEY/", "KEY.h93", work_ + "KEY/KEY.h93"},
        {work_ + "KEY/", "KEY.hdr", work_ + "KEY/KEY.hdr"},
        {soft_, "tamvok_.ini", soft_ + "tamvok_.ini"},
        {link, "KEY.mgn", work_ + "KEY.mgn"},
        {work_ + "KEY/../", "KEY.mgn", work_ + "KEY.mgn"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.folder + c.file);
        write_hydro_search({kFirst, kSecond});
        const std::string header = file_bytes(work_ + "KEY/KEY.h93");
        const RunResult r = ferrow(single(c.file), c.folder);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(fin(),
                  completion_line("ERROR", "Output file is an input of this run: " + c.input));
        EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), mgn_before_);
        EXPECT_EQ(file_bytes(work_ + "KEY/KEY.h93"), header);
        EXPECT_EQ(file_bytes(soft_ + "tamvok_.ini"), ini_before_);
        EXPECT_FALSE(fs::exists(work_ + "KEY/KEY.hdr"));
        EXPECT_TRUE(fs::is_empty(out_));
    }
    // Only the single file is checked: other styles do not use the name.
    write_hydro_search({kFirst});
    FerrowOptions o;
    o.file = "KEY.mgn";
    const RunResult r = ferrow(o, work_);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(work_ + "H00001.a93"), a93_of(kFirst));
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), hydro_mgn({{1, 3}}));
}

TEST_F(RetrievalOutputs, TisselmRefusesASingleOutputThatIsAnInput) {
    struct Case {
        std::string folder, file, input;
    } table[] = {
        {work_, "KEY.mgn", work_ + "KEY.mgn"},
        // No header file yet: the same path is the same file.
        {work_ + "KEY/", "KEY.h77", work_ + "KEY/KEY.h77"},
        {soft_, "tamvok_.ini", soft_ + "tamvok_.ini"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.folder + c.file);
        write_track_search({kTrackA});
        const RunResult r = tisselm("Single", "dfA77", c.folder, c.file);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(fin(),
                  completion_line("ERROR", "Output file is an input of this run: " + c.input));
        EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), mgn_before_);
        EXPECT_EQ(file_bytes(soft_ + "tamvok_.ini"), ini_before_);
        EXPECT_FALSE(fs::exists(work_ + "KEY/KEY.h77"));
        EXPECT_TRUE(fs::is_empty(out_));
    }
}

// An output folder on a disc volume (the folder holding the volume's marker, or any folder
// below it) is refused before anything is written: an output there could replace the survey
// files the run reads.
TEST_F(RetrievalOutputs, OutputsOnADiscVolumeAreRefused) {
    auto ferrow_with = [](const std::string& style, const std::string& type,
                          const std::string& file) {
        FerrowOptions o;
        o.style = style;
        o.type = type;
        o.file = file;
        return o;
    };
    struct Case {
        std::string name;
        bool track;
        FerrowOptions ferrow;
        std::string folder;
        std::string marker;
    } table[] = {
        {"ferrow, survey files beside the surveys", false,
         ferrow_with("Surveys", "dfB93", "NOTUSED"), vol_ + "b93/0101/", vol_ + "cdrrux.vol"},
        {"ferrow, single file named like a survey", false,
         ferrow_with("Single", "dfA93", "H00001.b93"), vol_ + "b93/0101/", vol_ + "cdrrux.vol"},
        {"ferrow, the root of a volume in upper case", false,
         ferrow_with("Multiple", "dfA93", "NOTUSED"), vol2_, vol2_ + "CDRRUX.VOL"},
        {"tisselm, survey files beside the surveys",
         true,
         {},
         vol_ + "c77/0101/",
         vol_ + "cdrrux.vol"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        RunResult r;
        std::string survey_file;
        if (c.track) {
            write_track_search({kTrackA});
            survey_file = vol_ + "c77/0101/TA0001.c77";
        } else {
            write_hydro_search({kFirst});
            survey_file = vol_ + "b93/0101/H00001.b93";
        }
        const std::string survey_before = file_bytes(survey_file);
        r = c.track ? tisselm("Multiple", "dfA77", c.folder, "NOTUSED")
                    : ferrow(c.ferrow, c.folder);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(fin(), completion_line("ERROR", "Output folder is on a disc volume (" + c.marker +
                                                      "): " + c.folder));
        EXPECT_EQ(file_bytes(survey_file), survey_before);
        EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), mgn_before_);
    }
}

// Unattended, a survey whose file cannot all be read is delivered in part, and the closing
// message names it.
TEST_F(RetrievalOutputs, SurveysReadInPartAreNamedAtTheEnd) {
    write_hydro_search({kFirst, kSecond});
    damage(vol_ + "b93/0101/H00002.b93");
    RunResult r = ferrow(single("all.a93"), out_);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "all.a93"), a93_of(kFirst) + a93_of(kSecond));
    const std::string note = "\r\n1 Survey delivered in part, records unreadable: (H00002)\r\n";
    const std::string f = fin();
    EXPECT_EQ(f.substr(0, 6), "END   ") << f;
    ASSERT_GE(f.size(), note.size());
    EXPECT_EQ(f.substr(f.size() - note.size()), note) << f;
}

// The second survey fails (a damaged file, the read error answered Cancel): the single
// file keeps the first survey, whose count is written, and nothing of the second.
TEST_F(RetrievalOutputs, FerrowSingleFileKeepsTheSurveysCompletedBeforeAFailure) {
    for (const std::string type : {"dfA93", "dfMID"}) {
        SCOPED_TRACE(type);
        const std::string ext = type == "dfA93" ? ".a93" : ".mid";
        // What the first survey alone gives.
        write_hydro_search({kFirst});
        const std::string reference = dir_.sub("reference" + ext);
        RunResult r = ferrow(single("all" + ext, type), reference);
        ASSERT_EQ(r.status, 0) << r.output;

        write_hydro_search({kFirst, kSecond});
        damage(vol_ + "b93/0101/H00002.b93");
        r = ferrow(single("all" + ext, type), out_, "c\n");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(fin(), completion_line("ERROR", ".b93 READ ERROR AT REC=      3 ios=   67"));
        EXPECT_EQ(file_bytes(out_ + "all" + ext), file_bytes(reference + "all" + ext));
        if (type == "dfA93") {
            EXPECT_EQ(file_bytes(out_ + "all.a93"), a93_of(kFirst));
        } else {
            EXPECT_EQ(file_bytes(out_ + "all.mif"), file_bytes(reference + "all.mif"));
        }
        // The first survey's count written (MapInfo takes soundings only), the second's
        // nothing: the run cleared it at its start and never reached it.
        EXPECT_EQ(file_bytes(work_ + "KEY.mgn"),
                  unreached(hydro_mgn({{1, type == "dfA93" ? 3 : 2}}), 2));
    }
}

// One file per survey: the failed survey's file goes, the completed one's stays.
TEST_F(RetrievalOutputs, FerrowSurveyFilesKeepTheSurveysCompletedBeforeAFailure) {
    write_hydro_search({kFirst, kSecond});
    damage(vol_ + "b93/0101/H00002.b93");
    const RunResult r = ferrow({}, out_, "c\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of(kFirst));
    EXPECT_FALSE(fs::exists(out_ + "H00002.a93"));
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), unreached(hydro_mgn({{1, 3}}), 2));
}

TEST_F(RetrievalOutputs, TisselmSingleFileKeepsTheSurveysCompletedBeforeAFailure) {
    write_track_search({kTrackA});
    const std::string reference = dir_.sub("reference");
    RunResult r = tisselm("Single", "dfA77", reference, "all.a77");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string first = file_bytes(reference + "all.a77");
    ASSERT_EQ(formats::split_lines(first).size(), kTrackA.positions.size());

    write_track_search({kTrackA, kTrackB});
    damage(vol_ + "c77/0101/TB0002.c77");
    r = tisselm("Single", "dfA77", out_, "all.a77", std::string("C\n"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(fin(), completion_line("ERROR", ".c77 READ ERROR AT REC=      3 ios=    5"));
    EXPECT_EQ(file_bytes(out_ + "all.a77"), first);
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), track_mgn({{1, 4}, {2, 0}}));

    // One file per survey: the failed survey's file goes.
    write_track_search({kTrackA, kTrackB});
    damage(vol_ + "c77/0101/TB0002.c77");
    fs::remove_all(out_);
    fs::create_directories(out_);
    r = tisselm("Multiple", "dfA77", out_, "NOTUSED", std::string("C\n"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(file_bytes(out_ + "TA0001.a77"), first);
    EXPECT_FALSE(fs::exists(out_ + "TB0002.a77"));
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), track_mgn({{1, 4}, {2, 0}}));
}

// Cancel to either maintainer question ends the run as Ferrow's does.
TEST_F(RetrievalOutputs, TisselmMaintainerCancelEndsWithAnError) {
    for (const std::string input : {"C\n", "N\nC\n"}) {
        SCOPED_TRACE(input);
        write_track_search({kTrackA}, "_MAINTAINER SEARCH");
        const RunResult r = tisselm("Single", "dfA77", out_, "m.a77", input);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(fin(), completion_line("ERROR", "Download Canceled!"));
        EXPECT_TRUE(fs::is_empty(out_));
        EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), mgn_before_);
    }
}

// Survey files whose names differ in case from the search's: a name of another case in a
// folder of the search's case, and a volume in upper case throughout.
TEST_F(RetrievalOutputs, FerrowFindsSurveyFilesWhateverTheirCase) {
    HydroSurvey lower_name = kSecond;
    lower_name.file_name = "h00002.B93";
    HydroSurvey upper_disc = kFirst;
    upper_disc.vask = "TEST0003";
    upper_disc.survey_id = "H00003";
    upper_disc.voldir = "0201";
    upper_disc.file_name = "H00003.B93";
    write_hydro_search({kFirst, lower_name, upper_disc});
    const RunResult r = ferrow({}, out_);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(out_ + "H00001.a93"), a93_of(kFirst));
    EXPECT_EQ(file_bytes(out_ + "H00002.a93"), a93_of(kSecond));
    EXPECT_EQ(file_bytes(out_ + "H00003.a93"), a93_of(upper_disc));
    EXPECT_EQ(file_bytes(work_ + "KEY.mgn"), hydro_mgn({{1, 3}, {2, 2}, {3, 3}}));
}

}  // namespace
