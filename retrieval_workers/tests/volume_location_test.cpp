// Finding the disc volumes: the remembered folder, the scan roots, VOLDIR, the typed marker
// path, and the end of a run that finds nothing.
#include "retrieval_workers/volume_location.h"

#include <gtest/gtest.h>

#include "formats/fields.h"
#include "formats/search_results.h"
#include "formats/volume_marker.h"
#include "platform/profile.h"
#include "platform/volume_roots.h"
#include "retrieval_workers/tests/retrieval_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval;
using namespace tamvok::retrieval::testing;

// A marker listing the ids, each with the version given (default "V50").
void write_marker(const fs::path& folder, const std::vector<std::string>& ids,
                  const std::string& name = "cdrrux.vol", const std::string& version = "V50") {
    formats::VOLUME_MARKER_FILE marker;
    for (const std::string& id : ids) {
        formats::VolumeMarkerLine line;
        line.volume_id = id;
        line.version = version;
        marker.lines.push_back(line);
    }
    // Creates missing parent folders too, so a test can name a nested path such as "discs/A"
    // directly.
    fs::create_directories(folder);
    formats::write_volume_marker(folder / name, marker);
}

// Each test builds marker folders and an initialisation file under one temporary folder, calls
// load, then checks the state, the file and the captured window text. The start state is a search
// with no volume located yet.
class VolumeLocation : public ::testing::Test {
  protected:
    void SetUp() override {
        t_ = dir_.folder();
        ini_ = t_ + "tamvok_.ini";
        setenv("TAMVOK_INI", ini_.c_str(), 1);
        // The only scan root is an empty folder, so a test that doesn't call set_roots can succeed
        // only through a remembered folder, VOLDIR or a typed path.
        set_roots({t_ + "empty/*"});
        dir_.sub("empty");
        dir_.sub("work/KEY1");
        state_.args.DataBase = "hydzuv";
        state_.args.SearchKey = "KEY1";
        state_.args.PathWork = t_ + "work/";
        state_.search_folder = t_ + "work/KEY1/";
        // Only the tail "b93/0000/" should survive a load: the tests expect the folder of the
        // located volume to take the place of "c:/".
        state_.PathData = "c:/b93/0000/";
        state_.ini_path = ini_;
    }
    // The environment belongs to the whole process, so values left set would reach later tests.
    void TearDown() override {
        unsetenv("TAMVOK_INI");
        unsetenv(platform::kVolumeRootsVariable);
    }
    void set_roots(const std::vector<std::string>& roots) {
        std::string text;
        for (const std::string& r : roots) text += (text.empty() ? "" : ":") + r;
        setenv(platform::kVolumeRootsVariable, text.c_str(), 1);
    }
    // The text goes straight under [Path], so each key must bring its own line end. An empty
    // string leaves the section there without keys.
    void write_ini(const std::string& path_lines) {
        write_bytes(ini_, "[General]\r\nVERSION=5.0.12\r\n[Path]\r\n" + path_lines);
    }
    // Reads the file again at each call, so a test sees what the load saved on disk; no value
    // means the key is absent.
    std::optional<std::string> ini_key(const std::string& key) {
        return platform::profile_read(ini_, "Path", key);
    }
    // Runs LOAD_CD with the input given (closed when none); false when the run stopped.
    bool load(const std::string& volume, const std::optional<std::string>& input = std::nullopt) {
        std::istringstream in(input.value_or(""));
        // With the end-of-file bit set beforehand the first read fails at once, so a prompt gets
        // no answer and the run has to end.
        if (!input) in.setstate(std::ios::eofbit);
        std::ostringstream out;
        platform::Console console(in, out);
        TamvokInterface ti({}, console);
        ti.completion_name = formats::format_a("DOWNLOAD.FIN", 12);
        ti.search_folder = state_.search_folder;
        bool done = true;
        try {
            // A run that gives up throws ProgramStop. Catching it here lets the test go on to
            // check the completion file and the prompts, and window_ is filled in both cases.
            DOWNLOAD_SUBS::LOAD_CD(ti, state_, volume);
        } catch (const ProgramStop&) {
            done = false;
        }
        window_ = out.str();
        return done;
    }

    TempDir dir_{"volumes"};
    // Ends with a slash, so paths are built by plain concatenation.
    std::string t_;
    std::string ini_;
    DownloadState state_;
    // Holds the output of the latest load only; a second load in the same test replaces it.
    std::string window_;
};

TEST_F(VolumeLocation, RememberedFolder) {
    write_marker(t_ + "vol1", {"HYDRUX01"});
    write_ini("VOL_HYDRUX01=" + t_ + "vol1/\r\n");
    // Compared byte for byte after the load: a volume found where it was remembered must not cause
    // the file to be rewritten.
    std::string before = file_bytes(ini_);
    ASSERT_TRUE(load("HYDRUX01"));
    EXPECT_EQ(state_.PathData, t_ + "vol1/b93/0000/");
    EXPECT_EQ(state_.volume_folder, t_ + "vol1/");
    EXPECT_EQ(state_.current_volume, "HYDRUX01");
    EXPECT_EQ(file_bytes(ini_), before);
    EXPECT_EQ(window_.find("TAMVOK CD/DVD DATA"), std::string::npos);  // nobody was asked
}

// The remembered folder exists but its marker lists another volume, so the key alone is not enough
// and the search moves on to the scan roots. There A is passed over and B accepted, and the old
// key is overwritten with B.
TEST_F(VolumeLocation, RememberedFolderOfAnotherVolumeThenScanRoots) {
    write_marker(t_ + "vol1", {"HYDRUX02"});
    write_marker(t_ + "discs/A", {"HYDRUX05"});
    write_marker(t_ + "discs/B", {"HYDRUX01"}, "CDRRUX.VOL");  // as an ISO 9660 disc shows it
    write_ini("VOL_HYDRUX01=" + t_ + "vol1/\r\n");
    set_roots({t_ + "discs/*"});
    ASSERT_TRUE(load("HYDRUX01"));
    EXPECT_EQ(state_.PathData, t_ + "discs/B/b93/0000/");
    EXPECT_EQ(ini_key("VOL_HYDRUX01"), t_ + "discs/B/");
    // A marker merely passed during the scan leaves no key, unlike a marker whose path was typed.
    EXPECT_FALSE(ini_key("VOL_HYDRUX05").has_value());
}

TEST_F(VolumeLocation, ScanRootEntriesAsFolders) {
    write_marker(t_ + "disc", {"TRKRUX03"});
    write_ini("");
    // The first root doesn't exist and must be skipped without ending the search.
    set_roots({t_ + "nothing", t_ + "disc"});
    state_.PathData = "c:/c77/0000/";
    ASSERT_TRUE(load("TRKRUX03"));
    EXPECT_EQ(state_.PathData, t_ + "disc/c77/0000/");
    EXPECT_EQ(ini_key("VOL_TRKRUX03"), t_ + "disc/");
}

TEST_F(VolumeLocation, VolDirAndItsSubFolders) {
    write_marker(t_ + "copies/HYD07", {"HYDRUX07"});
    write_ini("VOLDIR=" + t_ + "copies/\r\n");
    ASSERT_TRUE(load("HYDRUX07"));
    EXPECT_EQ(state_.volume_folder, t_ + "copies/HYD07/");
    EXPECT_EQ(ini_key("VOL_HYDRUX07"), t_ + "copies/HYD07/");

    // The second load keeps the state and file left by the first. This marker lies in VOLDIR
    // itself, not in a folder below it.
    write_marker(t_ + "copies", {"HYDRUX08"});
    ASSERT_TRUE(load("HYDRUX08"));
    EXPECT_EQ(state_.volume_folder, t_ + "copies/");
}

// The marker lists the right volume, so its version alone makes the load fail. With no input to
// answer the prompt, the run stops.
TEST_F(VolumeLocation, VersionFourMarkerNeverAccepted) {
    write_marker(t_ + "discs/A", {"HYDRUX01"}, "cdrrux.vol", "V40");
    write_ini("");
    set_roots({t_ + "discs/*"});
    EXPECT_FALSE(load("HYDRUX01"));
    EXPECT_NE(window_.find("Please Load TAMVOK Hydrographic Surveys Ver 5.x CD/DVD VOL 01  NOW!"),
              std::string::npos);
}

TEST_F(VolumeLocation, TypedMarkerRemembersEveryListedVolume) {
    write_marker(t_ + "typed", {"HYDRUX02", "HYDRUX03", "HYDRUX04"}, "CDRRUX.VOL");
    write_ini("");
    // The answer "c" to the load prompt leads to the question for a marker path, which the second
    // line answers.
    ASSERT_TRUE(load("HYDRUX03", "c\n" + t_ + "typed/CDRRUX.VOL\n"));
    EXPECT_EQ(state_.PathData, t_ + "typed/b93/0000/");
    // Volumes 02 and 04 were not asked for, yet they are saved as well, so later loads can find
    // them without a prompt.
    for (const char* id : {"VOL_HYDRUX02", "VOL_HYDRUX03", "VOL_HYDRUX04"}) {
        EXPECT_EQ(ini_key(id), t_ + "typed/") << id;
    }
    EXPECT_NE(window_.find("Find TAMVOK Hydrographic Surveys CD/DVD Vol 03 file: cdrrux.vol"),
              std::string::npos);
}

TEST_F(VolumeLocation, TypedAnswersUntilTheMarkerListsTheVolume) {
    write_marker(t_ + "typed", {"WYKRUX01"});
    write_marker(t_ + "other", {"WYKRUX09"});
    write_bytes(t_ + "typed/notes.vol", "x");
    write_ini("");
    // One "c" is enough: after a path that doesn't serve, the path is asked again. The first file
    // holds no marker, the second lists only WYKRUX09, and the third lists the volume wanted.
    std::string input = "c\n" + t_ + "typed/notes.vol\n" + t_ + "other/cdrrux.vol\n" +
                        "../typed/cdrrux.vol\n";  // relative to the work folder
    ASSERT_TRUE(load("WYKRUX01", input));
    // The relative answer is joined to PathWork and kept as typed, so ".." stays in the folder and
    // in the saved key.
    EXPECT_EQ(state_.volume_folder, t_ + "work/../typed/");
    // The marker that didn't answer the request still had its own volume remembered.
    EXPECT_EQ(ini_key("VOL_WYKRUX09"), t_ + "other/");
    EXPECT_EQ(ini_key("VOL_WYKRUX01"), t_ + "work/../typed/");
    EXPECT_NE(window_.find("Find TAMVOK WYK Surveys CD/DVD Vol 01 file: cdrrux.vol"),
              std::string::npos);
}

TEST_F(VolumeLocation, NothingFoundWithoutInput) {
    write_ini("VOLDIR=" + t_ + "copies/\r\nVOL_TRKRUX07=" + t_ + "gone/\r\n");
    state_.PathData = "c:/c77/0000/";
    EXPECT_FALSE(load("TRKRUX07"));
    // The message names the places in the order they were tried: the remembered folder, the scan
    // roots, VOLDIR, then the folders inside VOLDIR.
    EXPECT_EQ(file_bytes(t_ + "work/KEY1/DOWNLOAD.FIN"),
              completion_line(
                  "ERROR", "SORRY, Unsuccessful Download: volume TRKRUX07 not found in " + t_ +
                               "gone/, " + t_ + "empty/*, " + t_ + "copies/, " + t_ + "copies/*"));
    EXPECT_NE(window_.find("Please Load TAMVOK Marine Trackline Geophysics Ver 5.x CD/DVD VOL 07  "
                           "NOW!\n| (Use Canel Button to Locate CD/DVD files with Dialog)"),
              std::string::npos)
        << window_;
    EXPECT_EQ(state_.current_volume, std::nullopt);
}

TEST_F(VolumeLocation, NoInitialisationFile) {
    write_marker(t_ + "discs/A", {"HYDRUX01"});
    set_roots({t_ + "discs/*"});
    // An empty path means there is nothing to read or remember; the load must still succeed by
    // scanning and must not create the file.
    state_.ini_path.clear();
    ASSERT_TRUE(load("HYDRUX01"));
    EXPECT_EQ(state_.volume_folder, t_ + "discs/A/");
    EXPECT_FALSE(fs::exists(ini_));
}

TEST_F(VolumeLocation, FirstSurveyAlwaysLocatesItsVolume) {
    write_marker(t_ + "discs/A", {"HYDRUX00"});
    set_roots({t_ + "discs/*"});
    write_ini("");
    // True until a volume has been loaded, even for number 00; afterwards false only for the
    // volume now loaded.
    EXPECT_TRUE(DOWNLOAD_SUBS::needs_volume(state_, "HYDRUX00"));
    ASSERT_TRUE(load("HYDRUX00"));
    EXPECT_FALSE(DOWNLOAD_SUBS::needs_volume(state_, "HYDRUX00"));
    EXPECT_TRUE(DOWNLOAD_SUBS::needs_volume(state_, "HYDRUX01"));
    // The survey's own folder number replaces "0000" in the located path.
    EXPECT_EQ(DOWNLOAD_SUBS::path_data_for(state_, "0012"), t_ + "discs/A/b93/0012/");
}

// The frame end to end, through its test driver: the surveys of a search in fetch order,
// each volume located once (a remembered "00" volume too), the keys written afterwards.
class VolumeLocationDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        t_ = dir_.folder();
        soft_ = dir_.sub("soft");
        work_ = dir_.sub("work");
        dir_.sub("work/KEY1");
        dir_.sub("out");
        write_bytes(soft_ + "tamvok_.ini",
                    "[General]\r\nVERSION=5.0.12\r\n[Path]\r\nVOL_HYDRUX00=" + t_ + "vol00/\r\n");
        write_marker(t_ + "vol00", {"HYDRUX00"});
        formats::MgnFile f;
        f.kind = formats::MgnKind::kHydrographic;
        f.header.title = "FRAME";
        f.header.key = "KEY1";
        f.header.data_type = "BOTH";
        f.header.database_id = "hydzuv";
        // Out of order on purpose, to show the sorting. The first two digits select the volume:
        // "0003" is on HYDRUX00, "0102" on HYDRUX01. The survey with "9999" is never fetched.
        const char* voldirs[] = {"0102", "0003", "9999", "0101", "0001"};
        for (int i = 0; i < 5; ++i) {
            formats::MgnSurveyLine s;
            s.vask = "V000000" + std::to_string(i + 1);
            s.survey_id = "S000000" + std::to_string(i + 1);
            s.location = 3;
            s.voldir = voldirs[i];
            // North and east grow with i, so each survey has its own centre and a mix-up shows in
            // the report.
            s.north_cdeg = 3000 + 100 * i;
            s.south_cdeg = 2000;
            s.west_cdeg = 1000;
            s.east_cdeg = 2000 + 100 * i;
            s.datum = "ZUV31";
            f.surveys.push_back(s);
        }
        formats::write_search_results(work_ + "KEY1.mgn", f);
    }
    RunResult run() {
        std::vector<std::string> args = {
            "hydzuv",  "KEY1",     soft_,        work_,     t_ + "out",
            "NOTUSED", "NOCARTER", "Multiple",   "dfA93",   std::string(24, '1'),
            "ZUV00",   "11111111", "siNEGATIVE", "duMETERS"};
        // TAMVOK_INI names a file the fixture doesn't create; the remembered folders are read from
        // and saved to the file in soft_.
        return run_program(
            TAMVOK_BUILD "/tests/retrieval_frame_driver", args, dir_.path(),
            {{"TAMVOK_INI", t_ + "none.ini"}, {platform::kVolumeRootsVariable, t_ + "discs/*"}});
    }
    std::string fetch(int k, int i, const std::string& voldir, int line, const std::string& volume,
                      const std::string& folder) {
        // centre: latitude 2000 + (1000 + 100 i) / 2; longitude (1000 - 36000) + (100 i) / 2
        int lat = 2000 + (1000 + 100 * (i - 1)) / 2;
        // For survey 5 the box is 1400 wide and high, so the centre is latitude 2000 + 700 = 2700
        // and longitude -35000 + 700 = -34300.
        int lon = -35000 + (1000 + 100 * (i - 1)) / 2;
        return "FETCH " + std::to_string(k) + " V000000" + std::to_string(i) + " S000000" +
               std::to_string(i) + " " + voldir + " " + std::to_string(line) + " " +
               std::to_string(lat) + " " + std::to_string(lon) + " 0 0 " + volume + " " + folder +
               " " + folder + "b93/" + voldir + "/\n";
    }
    TempDir dir_{"framedriver"};
    std::string t_, soft_, work_;
};

TEST_F(VolumeLocationDriver, FetchOrderAndVolumes) {
    write_marker(t_ + "discs/DVD1", {"HYDRUX01"}, "CDRRUX.VOL");
    RunResult r = run();
    ASSERT_EQ(r.status, 0) << r.output;
    std::string report = file_bytes(work_ + "KEY1/KEY1.frame");
    std::string vol00 = t_ + "vol00/";
    std::string dvd1 = t_ + "discs/DVD1/";
    // Ascending folder order puts surveys 5, 2, 4, 1 in sequence and keeps those of one volume
    // together, so each volume is located once.
    std::string expected =
        "COUNTS 0 0 0 5 4 7\nPOLYGONS 0\n" + fetch(1, 5, "0001", 6, "HYDRUX00", vol00) +
        fetch(2, 2, "0003", 3, "HYDRUX00", vol00) + fetch(3, 4, "0101", 5, "HYDRUX01", dvd1) +
        fetch(4, 1, "0102", 2, "HYDRUX01", dvd1);
    ASSERT_NE(report.find("COUNTS"), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.find("COUNTS")), expected);
    EXPECT_EQ(file_bytes(work_ + "KEY1/DOWNLOAD.FIN"), completion_line("END", "FRAME DONE"));
    // The new key is added after the existing one, whose line stays as it was.
    EXPECT_EQ(file_bytes(soft_ + "tamvok_.ini"),
              "[General]\r\nVERSION=5.0.12\r\n[Path]\r\nVOL_HYDRUX00=" + vol00 +
                  "\r\nVOL_HYDRUX01=" + dvd1 + "\r\n");
}

// No discs folder exists, so HYDRUX01 can't be found. The ini file has neither a key for it nor
// VOLDIR, which is why the message names the scan root alone.
TEST_F(VolumeLocationDriver, MissingVolumeEndsWithError) {
    RunResult r = run();
    ASSERT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(
        file_bytes(work_ + "KEY1/DOWNLOAD.FIN"),
        completion_line("ERROR", "SORRY, Unsuccessful Download: volume HYDRUX01 not found in " +
                                     t_ + "discs/*"));
    std::string report = file_bytes(work_ + "KEY1/KEY1.frame");
    // Both surveys on HYDRUX00 are reported before the run stops at the third, the first that
    // needs HYDRUX01.
    EXPECT_NE(report.find("FETCH 2 "), std::string::npos);
    EXPECT_EQ(report.find("FETCH 3 "), std::string::npos);
}

}  // namespace
