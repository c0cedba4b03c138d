/*
 * Checks the two scale parsers on their own, then runs whole searches of small hydrographic and
 * wyk inventories inside the test process. Driver gives each test a new installation, and run()
 * writes the criteria, feeds the prepared answers to the worker's questions and returns the exit
 * status. The tests then read back the search results from the work folder, or the listings and
 * completion files from the folder of the key. Answers are taken strictly in order, so a question
 * added to or removed from the worker shifts the later ones.
 */
#include "search_workers/hyd_wyk_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "formats/criteria.h"
#include "formats/fields.h"
#include "formats/search_results.h"
#include "search_workers/tests/search_e2e.h"
#include "search_workers/tests/search_fixtures.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
using formats::CriteriaGroup;

// The larger number is returned first whatever the order in the text, and commas, blanks and
// letters do not end a number. A colon starts the number afresh, which is why "1:10000 1:2" gives
// 2. Values above 10000000 are held at that limit, and a missing second scale is 0.
TEST(HydWykSearch, HydrographicScales) {
    struct Case {
        const char* text;
        int32_t larger, smaller;
    } cases[] = {
        {"10,000/20000", 20000, 10000},
        {"1:20,000", 20000, 0},
        {"1:5000/2500", 5000, 2500},
        {"", 0, 0},
        {"99999999", 10000000, 0},
        {"999999999999", 10000000, 0},
        {"1:10000 1:2", 2, 0},
        {"ABOUT 1:500", 500, 0},
        {"/", 0, 0},
        {"1:25 000", 25000, 0},
        {"1:10000/1:20000", 10000, 20},  // the walk stops at 12
    };
    // format_a cuts the text to 12 characters, so "1:10000/1:20000" arrives as "1:10000/1:20" and
    // its second scale is 20.
    for (const Case& c : cases) {
        auto [larger, smaller] = hyd_scales(formats::format_a(c.text, 12));
        EXPECT_EQ(larger, c.larger) << c.text;
        EXPECT_EQ(smaller, c.smaller) << c.text;
    }
}

// Unlike the hydrographic text, this field must be a plain number: "1:5000" gives 0, as an empty
// field does. A negative value and one that is too large both become 10000000.
TEST(HydWykSearch, WykScales) {
    struct Case {
        const char* text;
        int32_t scale;
    } cases[] = {{"25000", 25000},       {"", 0},
                 {"1:5000", 0},          {"-5", 10000000},
                 {"99999999", 10000000}, {"  10000  ", 10000}};
    for (const Case& c : cases)
        EXPECT_EQ(wyk_scale(formats::format_a(c.text, 9)), c.scale) << c.text;
}

// Runs a worker in this process with the given answers.
class Driver : public ::testing::Test {
  protected:
    // The date is pinned because the fixture has a survey that counts as late only in relation to
    // today. Both inventories are written, so a test can search hydtst or wyktst.
    void SetUp() override {
        inst_ = search_e2e::Installation::create("driver");
        setenv("TAMVOK_INI", inst_.ini.c_str(), 1);
        setenv("TAMVOK_TODAY", "20261217", 1);
        search_fixtures::write_hyd_fixture(inst_.inventory);
        search_fixtures::write_wyk_fixture(inst_.inventory);
    }
    void TearDown() override {
        unsetenv("TAMVOK_INI");
        inst_.remove();
    }
    // Without input, the first question already meets the end of the answers. A second run with
    // the same key replaces the files of the first, so a test must check one run before starting
    // the next.
    int run(SearchWorker worker, const formats::TSearchCriteria& c, const std::string& input = "") {
        inst_.search_folder(c.search_key);
        inst_.write_criteria(c);
        std::istringstream in(input);
        platform::Console console(in, window_);
        TamvokInterface ti(search_e2e::search_arguments(inst_, c.database_id, c.search_key),
                           console);
        try {
            run_hyd_wyk_search(ti, worker);
        } catch (const ProgramStop& stop) {
            return stop.status;
        }
        // A search reports its end, good or bad, by throwing ProgramStop; -1 marks a return
        // without one.
        return -1;
    }
    formats::MgnFile results(const std::string& key) {
        return formats::read_search_results(inst_.work / (key + ".mgn"));
    }
    // The ids keep the order of the results file, so comparing them checks the order of the hits
    // as well.
    std::vector<std::string> hit_ids(const std::string& key) {
        std::vector<std::string> ids;
        for (const formats::MgnSurveyLine& s : results(key).surveys) ids.push_back(s.survey_id);
        return ids;
    }
    // A missing file reads as empty. These files are in the folder named after the key, while the
    // .mgn file is one level above it.
    std::string file(const std::string& key, const std::string& name) {
        return search_e2e::file_text(inst_.work / key / name).value_or("");
    }
    search_e2e::Installation inst_;
    std::ostringstream window_;
};

// Counting as code 8 moves H20002 into the search for data not at VASK and out of the DIGITAL one.
// INCLUDE ALL and BOTH find it either way.
TEST_F(Driver, LateSurveysCountAsNotAtVask) {
    struct Case {
        const char* type;
        std::vector<std::string> hits;
    } cases[] = {
        {"ONLY DATA NOT AT VASK", {"H20002"}},  // added after today: code 4 counts as 8
        {"INCLUDE ALL", {"H10001", "H10002", "H20001", "H20002", "H30001"}},
        {"BOTH", {"H10001", "H10002", "H20001", "H20002", "H30001"}},
        {"DIGITAL", {"H10002", "H20001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        formats::TSearchCriteria cri = formats::new_search_criteria("LATE", "Late", "hydtst", "n");
        cri.group(CriteriaGroup::kType).value = c.type;
        EXPECT_EQ(run(SearchWorker::kZidorez, cri), kExitEnd);
        EXPECT_EQ(hit_ids("LATE"), c.hits);
    }
}

// This run is asked one question more than the hydtst ones below, the Z00 value, for which the
// answer 0 is echoed as Blank.
TEST_F(Driver, WykMaintainerQuestions) {
    formats::TSearchCriteria cri =
        formats::new_search_criteria("MAINT", "_maintainer", "wyktst", "n");
    cri.group(CriteriaGroup::kType).value = "BOTH";
    // No datum shift; VOLDIR "01"; no datum; Z00 blank; no areas run; no auxiliary file.
    EXPECT_EQ(run(SearchWorker::kWsearch, cri, "N\nY\n01\nN\nY\n0\nN\nN\n"), kExitEnd);
    EXPECT_EQ(hit_ids("MAINT"), (std::vector<std::string>{"CA000001"}));
    const std::string lss = file("MAINT", "MAINT.lss");
    EXPECT_NE(lss.find("\r\n  SPECIAL SEARCH: VOLDIR = 01  \r\n\r\n"), std::string::npos);
    EXPECT_NE(lss.find("\r\n  SPECIAL SEARCH: Z00 value = Blank    \r\n\r\n"), std::string::npos);
}

// A "Y" to the volume or datum question is followed by a line with its value, while a "Y" to the
// datum shift question takes none. Two characters select a whole volume, so 01 finds both H10001
// and H10002; 0101 narrows this to H10001.
TEST_F(Driver, VolumeFolderAndDatumQuestions) {
    struct Case {
        const char* input;
        std::vector<std::string> hits;
    } cases[] = {
        {"N\nY\n0101\nN\nN\nN\n", {"H10001"}},                     // four characters
        {"N\nY\n01\nN\nN\nN\n", {"H10001", "H10002"}},             // two: the volume
        {"Y\nN\nN\nN\nN\n", {"H10002"}},                           // non-zero datum shifts
        {"N\nN\nY\nZUV31\nN\nN\n", {"H20001", "H30001"}},          // original datum ZUV31
        {"", {"H10001", "H10002", "H20001", "H20002", "H30001"}},  // no one answers: "No"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        formats::TSearchCriteria cri =
            formats::new_search_criteria("VOL", "_volumes", "hydtst", "n");
        cri.group(CriteriaGroup::kType).value = "BOTH";
        EXPECT_EQ(run(SearchWorker::kZidorez, cri, c.input), kExitEnd);
        EXPECT_EQ(hit_ids("VOL"), c.hits);
    }
}

TEST_F(Driver, AuxiliaryFile) {
    formats::TSearchCriteria cri = formats::new_search_criteria("AUX", "_aux", "hydtst", "n");
    cri.group(CriteriaGroup::kType).value = "BOTH";
    cri.group(CriteriaGroup::kSurveyIds).flag = "+";
    cri.ids = {"H20002"};
    EXPECT_EQ(run(SearchWorker::kZidorez, cri, "N\nN\nN\nN\nY\n"), kExitEnd);
    // With one hit the file is exactly one record, one field to a line. Blank fields keep their
    // full width, here 39 and 78 columns, so a reader can count on the position of each line.
    EXPECT_EQ(file("AUX", "AUX.rec"), "H20002  \r\nV0000004\r\nBRAVO                   \r\n" +
                                          std::string(39, ' ') +
                                          "\r\n1980\r\n1985\r\n50000       \r\n" +
                                          std::string(78, ' ') + "\r\n-15.0000   35.0000 4\r\n");
    // Cancel ends the search.
    EXPECT_EQ(run(SearchWorker::kZidorez, cri, "N\nN\nN\nN\nC\n"), kExitError);
    EXPECT_EQ(file("AUX", "SEARCH.FIN"), "ERROR Kill SEARCH Program\r\n");
}

// The fourth answer asks for the areas run, and the polygon in the criteria makes the worker
// refuse it. The vertices are in millionths of a degree, so 1000000 is one degree.
TEST_F(Driver, AreasRunRefusesPolygons) {
    formats::TSearchCriteria cri =
        formats::new_search_criteria("HYDTST05", "_areas", "hydtst", "n");
    cri.group(CriteriaGroup::kPolygons).flag = "+";
    cri.polygons = {{{0, 0}, {1000000, 0}, {1000000, 1000000}}};
    EXPECT_EQ(run(SearchWorker::kZidorez, cri, "N\nN\nN\nY\n"), kExitError);
    EXPECT_EQ(file("HYDTST05", "SEARCH.FIN"),
              "ERROR Sorry, AREAS run can only use .ARF polygons!\r\n");
}

// The DEBUG key brings a .chk file of diagnostics, and the completion file names it. No answers
// are given, so the search must reach its normal end by itself.
TEST_F(Driver, DebugKeyUnattended) {
    formats::TSearchCriteria cri = formats::new_search_criteria("DEBUG1", "Debug", "wyktst", "n");
    cri.group(CriteriaGroup::kType).value = "BOTH";
    EXPECT_EQ(run(SearchWorker::kWsearch, cri), kExitEnd);
    const std::string chk = file("DEBUG1", "DEBUG1.chk");
    EXPECT_NE(chk.find(" DataBase=wyktst"), std::string::npos);
    EXPECT_NE(chk.find(" START SEARCHIN HEADERS"), std::string::npos);
    EXPECT_NE(chk.find("  --- hit --- AB000001 CA000001"), std::string::npos);
    EXPECT_NE(chk.find(" Search Id10s:  0"), std::string::npos);
    EXPECT_EQ(file("DEBUG1", "SEARCH.FIN"),
              "END      0.3 MB needed for ASCII HYD93\r\n   0.1 MB needed for Binary HYD93\r\n"
              "Diagnostics in file:DEBUG1.chk\r\n");
}

// AB000001 does not have the wanted source CD, so the search jumps past the rest of its coverage.
// EF000001 does not match either and has nothing after it to jump to, which is logged as an EOF
// jump. That AB000002 is never started shows that it was passed over, not read and rejected.
TEST_F(Driver, WykSourceSkipsAreLogged) {
    formats::TSearchCriteria cri = formats::new_search_criteria("DEBUG2", "Skips", "wyktst", "n");
    cri.group(CriteriaGroup::kType).value = "BOTH";
    cri.group(CriteriaGroup::kSources).flag = "+";
    cri.sources = {"CD   Coastal Data"};
    EXPECT_EQ(run(SearchWorker::kWsearch, cri, "Y\n"), kExitEnd);
    const std::string chk = file("DEBUG2", "DEBUG2.chk");
    EXPECT_NE(chk.find(" source (coverage) S Jump AB000001 to:"), std::string::npos);
    EXPECT_NE(chk.find(" EOF Jump EF000001 to:"), std::string::npos);
    EXPECT_EQ(chk.find("START AB000002"), std::string::npos);  // skipped with its coverage
}

}  // namespace
