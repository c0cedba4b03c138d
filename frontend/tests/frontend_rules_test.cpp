// The front-end's rules without windows, where a fault would lose or corrupt what a search
// holds: identifiers, words and polygon rows as the dialogs take them (the list terminators
// are no data, half-blank polygon rows are refused), the criteria's capacities as the search
// workers accept them (on writing and on reading a criteria file), and search results that
// hold more surveys than the front-end keeps, which leave the state as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/criteria.h"
#include "frontend/criteria_rules.h"
#include "frontend/criterion_rules.h"
#include "frontend/frontend_state.h"
#include "frontend/search_results_memory.h"
#include "frontend/tests/frontend_env.h"
#include "platform/tests/test_files.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::formats::CriteriaGroup;
using Script = tamvok::windowed::testing::Script;
using tamvok::windowed::Answer;

namespace {

// Gives distinct, short entries: numbered(3, "I") is I0, I1, I2. Even at 1112 entries the longest
// is I1111, five characters, so a list built here can be refused for its count but not for the
// length of an entry.
std::vector<std::string> numbered(size_t count, const std::string& prefix) {
    std::vector<std::string> list;
    for (size_t i = 0; i < count; ++i) list.push_back(prefix + std::to_string(i));
    return list;
}

TEST(CruiseIds, CellsAreTrimmedAndBlankCellsPassedOver) {
    // The result keeps the order of the cells and the case of the letters: tr001042 comes back in
    // lower case, and the blanks around KN8701 are gone.
    EXPECT_EQ(collect_ids({" KN8701 ", "", "   ", "W9101", "tr001042"}),
              (std::vector<std::string>{"KN8701", "W9101", "tr001042"}));
    EXPECT_TRUE(collect_ids({"", ""}).empty());
}

TEST(CruiseIds, WhatTheSearchCannotTakeIsRefused) {
    // One bad cell refuses the whole list, even beside a good one such as KN8701. The eight nines
    // are within the identifier length, so the length rule alone would let them through, and the
    // search would take them for the end of its list.
    struct Case {
        const char* name;
        std::vector<std::string> cells;
    } cases[] = {
        {"the list terminator", {"KN8701", "99999999"}},
        {"nine characters", {"123456789"}},
        {"one more than the search takes", numbered(kMaxIds + 1, "I")},
    };
    for (const Case& c : cases) EXPECT_ANY_THROW(collect_ids(c.cells)) << c.name;
    // Together with the kMaxIds + 1 case this pins the limit from both sides: exactly kMaxIds
    // identifiers pass, one more is refused.
    EXPECT_EQ(collect_ids(numbered(kMaxIds, "I")).size(), kMaxIds);
    // The grid holds every identifier a search takes, not 250.
    EXPECT_GE(kMaxIds, 1111u);
}

TEST(Words, TheTerminatorAndLongWordsAreRefused) {
    EXPECT_EQ(collect_words({" SEABEAM", "", "GULF"}),
              (std::vector<std::string>{"SEABEAM", "GULF"}));
    // Twelve nines are refused as the terminator of the word list; the next word is refused for
    // its thirteen characters.
    EXPECT_ANY_THROW(collect_words({"999999999999"}));
    EXPECT_ANY_THROW(collect_words({"THIRTEENCHARS"}));
}

using Rows = std::vector<std::pair<std::string, std::string>>;

TEST(PolygonRows, VerticesInMicroDegreesBlankRowsPassedOver) {
    // Degrees are multiplied by 1,000,000, so -12.5 becomes -12500000. The blank second row leaves
    // no gap: the third row becomes p[1] and the fourth p[2].
    const tamvok::formats::CriteriaPolygon p =
        polygon_from_rows({{"-12.5", "-170.25"}, {"", ""}, {"10", "20"}, {"0.000001", "179.9999995"}});
    // An ASSERT, because the lines below index p[0] to p[2] and must not run on a shorter polygon.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].lat_udeg, -12500000);
    EXPECT_EQ(p[0].lon_udeg, -170250000);
    EXPECT_EQ(p[1].lat_udeg, 10000000);
    EXPECT_EQ(p[2].lat_udeg, 1);
    // 179.9999995 degrees are 179999999.5 micro-degrees; cutting the fraction off instead of
    // rounding would give 179999999.
    EXPECT_EQ(p[2].lon_udeg, 180000000);  // 179.9999995 rounded
    Rows hundred;
    // i % 80 keeps the latitudes within 0 to 79 while the longitudes run from 0 to 99, so each row
    // is valid and distinct and only the number of rows is put to the test.
    for (int i = 0; i < 100; ++i) hundred.emplace_back(std::to_string(i % 80), std::to_string(i));
    EXPECT_EQ(polygon_from_rows(hundred).size(), 100u);
}

TEST(PolygonRows, BadRowsAreRefused) {
    // The half-blank case still has three complete rows, enough for a polygon. Passing over the
    // incomplete row would therefore succeed, and the refusal can come only from the rule on
    // half-blank rows.
    struct Case {
        const char* name;
        Rows rows;
        const char* says;
    } cases[] = {
        {"half-blank row", {{"1", "1"}, {"2", ""}, {"3", "3"}, {"4", "4"}}, "2"},
        {"two vertices", {{"1", "1"}, {"2", "2"}}, "Polygon must have at least 3 points!"},
        {"latitude beyond 90", {{"90.5", "1"}, {"2", "2"}, {"3", "3"}},
         "Latitude must be between -90 and 90!"},
        {"longitude beyond 180", {{"1", "181"}, {"2", "2"}, {"3", "3"}}, ""},
        {"not a number", {{"1", "1"}, {"2x", "2"}, {"3", "3"}}, ""},
    };
    for (const Case& c : cases) {
        // The message is checked as well as the throw, hence try and catch instead of
        // EXPECT_ANY_THROW. ADD_FAILURE is reached only when the rows were accepted; it records
        // the case's name and the loop goes on.
        try {
            polygon_from_rows(c.rows);
            ADD_FAILURE() << c.name;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

TEST(CriteriaCapacity, TheFrontEndWritesOnlyWhatTheWorkersAccept) {
    // Each limit is approached by its count: 199 sources fit and 200 do not, 1111 identifiers fit
    // and 1112 do not. A polygon costs one integer plus two per vertex, so two of 56 vertices need
    // 2 x (1 + 112) = 226 integers and are refused, where 218 still fit.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a case that
        // needs a captured value would not convert to it.
        void (*fill)(tamvok::formats::TSearchCriteria&);
        bool fits;
    } cases[] = {
        {"199 sources", [](auto& c) { c.sources = numbered(199, "S"); }, true},
        {"200 sources", [](auto& c) { c.sources = numbered(200, "S"); }, false},
        {"1111 ids", [](auto& c) { c.ids = numbered(1111, "I"); }, true},
        {"1112 ids", [](auto& c) { c.ids = numbered(1112, "I"); }, false},
        {"301 countries", [](auto& c) { c.countries = numbered(301, "C"); }, false},
        {"4 project words", [](auto& c) { c.project_words = numbered(4, "W"); }, false},
        {"polygons filling the store",
         [](auto& c) {
             // 2 polygons of 54 vertices: 2 x (1 + 108) = 218 integers.
             c.polygons.assign(2, tamvok::formats::CriteriaPolygon(54, {1, 1}));
         },
         true},
        {"polygons past the store",
         [](auto& c) { c.polygons.assign(2, tamvok::formats::CriteriaPolygon(56, {1, 1})); },
         false},
    };
    for (const Case& c : cases) {
        // Fresh criteria for each case, so that what one case fills in does not count towards the
        // next.
        tamvok::formats::TSearchCriteria criteria;
        c.fill(criteria);
        // An empty text from criteria_capacity_problem means the criteria fit; otherwise it holds
        // the reason for the refusal.
        EXPECT_EQ(criteria_capacity_problem(criteria).empty(), c.fits) << c.name;
    }
}

class CriteriaFiles : public FrontEndEnv {};

TEST_F(CriteriaFiles, AFileOverTheCapacitiesIsRefusedAndTheCriteriaStay) {
    std::string text =
        "+KEY\r\nBIG\r\n+TITLE: \r\nt\r\n+DATABASE: \r\ntrkrux:Marine\r\n+TYPE OF DATA\r\n"
        "DIGITAL DATA (DEFAULT)\r\n+SOURCES:\r\n";
    // 200 sources are one more than the 199 that fit, so the file is well formed up to its length
    // and is refused for the count.
    for (const std::string& s : numbered(200, "SOURCE ")) text += s + "\r\n";
    text += "9999\r\n+END OF CRITERIA\r\n";
    write_bytes(fs::path(work_) / "BIG.cri", text);
    TFrontEndState& state = FrontEnd();
    state.SearchKey = "BIG";
    // These values differ from what the file holds, so a load that changed the state before it
    // found the excess would show in the checks below.
    state.Criteria.group(CriteriaGroup::kYear) = {"+", "YEAR OF SURVEY: ", "1970-1989"};
    state.Criteria.sources = {"KEPT"};
    EXPECT_ANY_THROW(load_criteria(state, work_));
    EXPECT_EQ(state.Criteria.sources, std::vector<std::string>{"KEPT"});
    EXPECT_EQ(state.Criteria.group(CriteriaGroup::kYear).value, "1970-1989");
    // Sources was filled directly, which does not mark its group as set; a mark here would have
    // come from the refused file.
    EXPECT_FALSE(state.Criteria.is_set(CriteriaGroup::kSources));
}

// A search results file with count survey lines, made from a real one of the sample cases.
std::string results_with(size_t count) {
    const std::string mgn = file_bytes(case_folder("T_SOURCE") / "expected" / "T_SOURCE.mgn");
    // The first line is the header and the second the first survey; that one survey line is
    // repeated count times. The tail is taken from the eight nines onward, so the end line and
    // whatever follows it stay as they were in the sample.
    const size_t header_end = mgn.find('\n') + 1;
    const size_t survey_end = mgn.find('\n', header_end) + 1;
    const size_t end_line = mgn.find("99999999");
    std::string text = mgn.substr(0, header_end);
    const std::string survey = mgn.substr(header_end, survey_end - header_end);
    text.reserve(text.size() + survey.size() * count + 400);
    for (size_t i = 0; i < count; ++i) text += survey;
    return text + mgn.substr(end_line);
}

TEST_F(CriteriaFiles, ResultsBeyondTheRoomAreReportedAndNothingIsLoaded) {
    const fs::path fits = fs::path(work_) / "FITS.mgn";
    const fs::path over = fs::path(work_) / "OVER.mgn";
    write_bytes(fits, results_with(kMaxSearchSurveys));
    write_bytes(over, results_with(kMaxSearchSurveys + 1));
    // A file with exactly kMaxSearchSurveys surveys loads in full, which shows that the refusal of
    // the next file comes from its one extra line.
    EXPECT_EQ(load_search_results(fits).surveys.size(), kMaxSearchSurveys);
    EXPECT_ANY_THROW(load_search_results(over));

    TFrontEndState& state = FrontEnd();
    state.SearchKey = "EARLIER";
    // Three records under another key stand for a search already held. Neither the key nor the
    // count matches the file, so even a partial load would be noticed.
    state.Results.assign(3, TmgnRecord{"11111111", "EARLIER", 5, "100000", "", ""});
    Script script;
    script.answer("Get .mgn info ERROR!", Answer::kOk);
    // load_search_results throws on the same file; ReadMgnFile turns that into a message box and a
    // false result. The script's answer has to be queued before the call, since the box opens
    // inside it.
    EXPECT_FALSE(ReadMgnFile(state, over));
    EXPECT_EQ(state.SearchKey, "EARLIER");
    EXPECT_EQ(state.Results.size(), 3u);
}

}  // namespace
