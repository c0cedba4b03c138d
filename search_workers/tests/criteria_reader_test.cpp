/*
 * Calls INPUT_CRITERIA directly on criteria built in memory and checks what it leaves behind: the
 * flags and lists in the state, the limits in the values, the text on the console and the echo in
 * the survey listing. A test makes a Reading for one database and key, fills a TSearchCriteria or
 * writes raw lines, passes them to read() and then inspects the members. No Reading is read twice,
 * so nothing of one case can reach the next. The listing is fetched after the reading, because
 * fetching its text closes it.
 */
#include "search_workers/criteria_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "formats/criteria.h"
#include "formats/fields.h"
#include "formats/search_results.h"
#include "platform/tests/test_files.h"
#include "search_workers/tests/search_e2e.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
using formats::CriteriaGroup;

// INPUT_CRITERIA in-process, on a criteria file given as lines.
struct Reading {
    // The arguments are padded to fixed widths, 6 for the database and 8 for the key, which is why
    // a mismatch message shows blanks after a short key. criteria_path is just a name here: the
    // lines come from read(), and no test.cri is written. The listings are opened now because the
    // reading echoes the criteria into them.
    Reading(std::string_view database, std::string_view key) {
        args.DataBase = formats::format_a(database, 6);
        args.SearchKey = formats::format_a(key, 8);
        args.kind = database_kind(database).value();
        args.PathWork = dir.string() + "/";
        files.criteria_path = dir / "test.cri";
        files.listings.open(dir / "test.lsl", dir / "test.lss");
    }

    // The date is fixed at 20261217, so the heading does not depend on the day of the run. A
    // refused criteria file leaves by ProgramStop, which passes through to the test.
    void read(const std::vector<std::string>& lines, SearchWorker worker = SearchWorker::kZidorez) {
        files.criteria_lines = lines;
        INPUT_CRITERIA(ti, worker, args, files, 20261217, state, values);
    }
    // Goes through formats::criteria_lines, so these tests also check that what the criteria
    // writer produces can be read back.
    void read(const formats::TSearchCriteria& c, SearchWorker worker = SearchWorker::kZidorez) {
        read(formats::criteria_lines(c), worker);
    }
    // Closing comes first so that buffered lines are in the file before it is read. A missing file
    // gives an empty text, and the caller's comparison then fails.
    std::string survey_listing() {
        files.listings.close();
        return search_e2e::file_text(dir / "test.lsl").value_or("");
    }

    // The order of the members matters, since they are initialised from top to bottom: dir needs
    // scratch, console needs in and out, ti and files need console. Destruction runs the other
    // way, so the listings are gone before scratch, the owner of their folder.
    tamvok::testing::TempDir scratch{"criteria"};
    const fs::path dir = scratch.path();
    std::istringstream in;
    std::ostringstream out;
    platform::Console console{in, out};
    TamvokInterface ti{{}, console};
    SearchArgs args;
    SearchFiles files{console};
    CriteriaState state;
    CriteriaValues values;
};

// The default type text is the one that the reader shortens to "DIGI" in state.type.
formats::TSearchCriteria criteria(std::string_view key, std::string_view database,
                                  std::string_view type = "DIGITAL DATA (DEFAULT)") {
    formats::TSearchCriteria c =
        formats::new_search_criteria(key, "A title", database, "A database");
    c.group(CriteriaGroup::kType).value = type;
    return c;
}

// Digit k becomes entry k, so "100000000100" sets entries 0 and 9 to 1 and the rest to 0. The text
// must have at least as many digits as ParameterCodes has entries, because the index is not
// checked.
ParameterCodes params(std::string_view digits) {
    ParameterCodes p{};
    for (size_t k = 0; k < p.size(); ++k) p[k] = static_cast<int16_t>(digits[k] - '0');
    return p;
}

// The default parameters depend on the worker as well as the database: aro001 selects none under
// kTsearch but the first five under kZidorez.
TEST(CriteriaReader, DefaultsOfAMinimalFile) {
    struct Case {
        const char* database;
        SearchWorker worker;
        const char* selected;
    } cases[] = {
        {"trkrux", SearchWorker::kTsearch, "111111111000"},
        {"hydtst", SearchWorker::kZidorez, "100000000100"},
        {"wyktst", SearchWorker::kWsearch, "100000010111"},
        {"aro001", SearchWorker::kTsearch, "000000000000"},
        {"aro001", SearchWorker::kZidorez, "111110000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.database));
        Reading r(c.database, "KEY1");
        r.read(criteria("KEY1", c.database), c.worker);
        const GroupFlags& f = r.state.flags;
        // The flags are joined in a fixed order so that one comparison covers them all. The single
        // '+' stands at index 8, which is PARA: it is set even though the criteria name no
        // parameters.
        EXPECT_EQ(std::string({f.SUBS, f.SOUR, f.PROJ, f.PLAT, f.VASK, f.SURV, f.YEAR, f.POLY,
                               f.PARA, f.DATE, f.COUN, f.SCAL, f.CLSD, f.CLSM}),
                  "        +     ");
        EXPECT_EQ(r.state.selected, params(c.selected));
        EXPECT_EQ(r.state.type, "DIGI");
        // Without a year or date group the limits stay at their widest, 0 to 9999 and 0 to
        // 99999999.
        EXPECT_EQ(r.values.first_year, 0);
        EXPECT_EQ(r.values.last_year, 9999);
        EXPECT_EQ(r.values.first_date, 0);
        EXPECT_EQ(r.values.last_date, 99999999);
        EXPECT_EQ(r.values.title, formats::format_a("A title", 24));
        EXPECT_FALSE(r.state.maintainer);
    }
}

// "INCLUDE ALL" clears the default PARA flag under kWsearch and kTsearch, while kZidorez keeps its
// '+'. The two wyktst rows without PARA show that the worker decides this, not the database. A
// PARA group given in the file wins over the clearing: its '-' is kept.
TEST(CriteriaReader, IncludeTypeByWorker) {
    struct Case {
        const char* database;
        SearchWorker worker;
        bool with_para;
        char para;
        const char* wording;
    } cases[] = {
        {"wyktst", SearchWorker::kWsearch, false, ' ',
         "  Searching for all data including Rejected Data"},
        {"hydtst", SearchWorker::kZidorez, false, '+',
         "  Searching for all data including data not at VASK"},
        {"trkrux", SearchWorker::kTsearch, false, ' ',
         "  Searching for all data including data not at VASK"},
        {"wyktst", SearchWorker::kZidorez, false, '+',
         "  Searching for all data including data not at VASK"},
        {"wyktst", SearchWorker::kWsearch, true, '-',
         "  Searching for all data including Rejected Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.database) + (c.with_para ? " with PARA" : ""));
        Reading r(c.database, "INCL");
        formats::TSearchCriteria cri = criteria("INCL", c.database, "INCLUDE ALL");
        if (c.with_para) {
            cri.group(CriteriaGroup::kParameters).flag = "-";
            cri.group(CriteriaGroup::kParameters).value = "100000000000";
        }
        r.read(cri, c.worker);
        EXPECT_EQ(r.state.flags.PARA, c.para);
        // The line ends on both sides make this a match of a whole line, so a longer wording that
        // merely contains this one would fail.
        EXPECT_NE(r.survey_listing().find("\r\n " + std::string(c.wording) + "\r\n"),
                  std::string::npos);
    }
}

// The key comparison respects case: KEY1 and key1 differ. In the second block the keys agree, so
// the reading gets as far as the database check. Both values are shown before the stop, the
// argument at its padded width.
TEST(CriteriaReader, KeyAndDatabaseMismatch) {
    {
        Reading r("hydtst", "KEY1");
        EXPECT_THROW(r.read(criteria("key1", "hydtst")), ProgramStop);
        EXPECT_NE(r.out.str().find("arg=KEY1     .cri=key1"), std::string::npos);
        EXPECT_NE(r.out.str().find("ERROR, Key Mismatch in .cri file"), std::string::npos);
    }
    {
        Reading r("hydtst", "KEY1");
        EXPECT_THROW(r.read(criteria("KEY1", "hydxyz")), ProgramStop);
        EXPECT_NE(r.out.str().find("arg=hydtst .cri=hydxyz"), std::string::npos);
        EXPECT_NE(r.out.str().find("ERROR, DATABASE Mismatch in .cri file"), std::string::npos);
    }
}

TEST(CriteriaReader, MaintainerTitleAndHeading) {
    Reading r("hydtst", "MAINT");
    formats::TSearchCriteria c = criteria("MAINT", "hydtst");
    c.title = "_maintainer";
    r.read(c);
    EXPECT_TRUE(r.state.maintainer);
    // 74 is the full heading: a blank, the title in 24 columns, 26 of fixed text, the key in 8,
    // three blanks, the date in 10 and the line end in 2.
    EXPECT_EQ(r.survey_listing().substr(0, 74),
              " _maintainer               * TAMVOK SEARCH *   KEY:MAINT      2026/12/17\r\n");
}

// The normal form is one letter and a number of five digits. "FE-45" keeps its F, loses the E and
// the hyphen, and has 45 filled up to 00045. A suffix after a blank stays in column 8, as in
// "H01234 A". An id whose number part is missing or not all digits, such as "H12X", comes back
// unchanged.
TEST(CriteriaReader, HydzuvSurveyIds) {
    struct Case {
        const char* id;
        const char* normal;
    } cases[] = {
        {"H123    ", "H00123  "}, {"H-123   ", "H00123  "}, {"FE-45   ", "F00045  "},
        {"H1234 A ", "H01234 A"}, {"H99999  ", "H99999  "}, {"H12345  ", "H12345  "},
        {"HABC    ", "HABC    "}, {"H       ", "H       "}, {"H12X    ", "H12X    "},
    };
    for (const Case& c : cases) EXPECT_EQ(normalise_hydzuv_id(c.id), c.normal) << c.id;

    // Through the reader the ids are also upper-cased and sorted after normalising: "FE-45", given
    // third, comes out first as F00045.
    Reading r("hydzuv", "IDS");
    formats::TSearchCriteria cri = criteria("IDS", "hydzuv");
    cri.group(CriteriaGroup::kSurveyIds).flag = "+";
    cri.ids = {"h123", "H-124", "FE-45", "H1234 A"};
    r.read(cri);
    EXPECT_EQ(r.state.survey_ids,
              (std::vector<std::string>{"F00045  ", "H00123  ", "H00124  ", "H01234 A"}));
}

// The ids of a VASK group go into vask_ids and leave survey_ids empty. The '-' flag does not
// change how the list is built.
TEST(CriteriaReader, VaskNumbersUpperCasedAndSorted) {
    Reading r("hydtst", "VASK");
    formats::TSearchCriteria cri = criteria("VASK", "hydtst");
    cri.group(CriteriaGroup::kVaskNumbers).flag = "-";
    cri.ids = {"v0000009", "V0000002", "v0000005"};
    r.read(cri);
    EXPECT_EQ(r.state.flags.VASK, '-');
    EXPECT_EQ(r.state.vask_ids, (std::vector<std::string>{"V0000002", "V0000005", "V0000009"}));
    EXPECT_TRUE(r.state.survey_ids.empty());
}

TEST(CriteriaReader, VaskAndSurveyGroupsKeepTheirOwnLists) {
    Reading r("hydtst", "BOTH");
    r.read({"+KEY", "BOTH", "+TYPE OF DATA", "BOTH", "+VASK NUMBERS:", "V0000002", "99999999",
            "+SURVEY IDs:", "H10001", "H20002", "99999999", "+END OF CRITERIA"});
    EXPECT_EQ(r.state.vask_ids, (std::vector<std::string>{"V0000002"}));
    EXPECT_EQ(r.state.survey_ids, (std::vector<std::string>{"H10001  ", "H20002  "}));
}

// 1111 ids is the last count accepted in either group; 1112 stops the program with a message of
// the group's own, followed by the common contact line.
TEST(CriteriaReader, TooManyIds) {
    struct Case {
        CriteriaGroup group;
        size_t count;
        const char* message;  // nothing: accepted
    } cases[] = {
        {CriteriaGroup::kSurveyIds, 1111, nullptr},
        {CriteriaGroup::kSurveyIds, 1112, "ERROR, Too Many IDs. Program Upgrade needed."},
        {CriteriaGroup::kVaskNumbers, 1111, nullptr},
        {CriteriaGroup::kVaskNumbers, 1112,
         "ERROR, Too Many VASK/WYK Numbers. Program Upgrade needed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Reading r("hydtst", "MANY");
        formats::TSearchCriteria cri = criteria("MANY", "hydtst");
        cri.group(c.group).flag = "+";
        // The ids are all different, H100000 onwards, so the size of the stored list can be
        // compared directly with the count.
        for (size_t i = 0; i < c.count; ++i) cri.ids.push_back("H" + std::to_string(100000 + i));
        if (c.message == nullptr) {
            r.read(cri);
            EXPECT_EQ((c.group == CriteriaGroup::kSurveyIds ? r.state.survey_ids : r.state.vask_ids)
                          .size(),
                      c.count);
        } else {
            EXPECT_THROW(r.read(cri), ProgramStop);
            EXPECT_NE(r.out.str().find(c.message), std::string::npos);
            EXPECT_NE(r.out.str().find("TAMVOK Search: Contact VASK"), std::string::npos);
        }
    }
}

// Each case sets one criteria group and gives the block of lines it must add to the survey
// listing.
TEST(CriteriaReader, EchoLines) {
    struct Case {
        const char* name;
        std::function<void(formats::TSearchCriteria&)> set;
        std::vector<std::string> lines;  // expected among the survey listing's lines, in order
    } cases[] = {
        {"scale",
         [](formats::TSearchCriteria& c) {
             c.group(CriteriaGroup::kScale).flag = "+";
             c.group(CriteriaGroup::kScale).value = "5000 50000";
         },
         {"", "   SURVEY SCALE RANGE 1:5000 to 1:50000"}},
        {"classification captions",
         [](formats::TSearchCriteria& c) {
             // A bar ends each caption, and each caption gets a line of its own, the second
             // indented under the first. The codes given as "*" with empty captions add no lines.
             c.group(CriteriaGroup::kDataCodes).flag = "+";
             c.data_codes = {"UC", "*", "*", "*"};
             c.data_captions = {"Unclassified|Confidential|", "", "", ""};
         },
         {"", "   DATA CLASSIFICATION/DISTRIBUTION CODES:", "     Classification: Unclassified",
          "                     Confidential", ""}},
        {"metadata codes, a caption without its bar",
         [](formats::TSearchCriteria& c) {
             // "Other" has no closing bar, so it is not echoed: of "Defence|Other" the listing
             // shows just Defence.
             c.group(CriteriaGroup::kMetaCodes).flag = "+";
             c.meta_codes = {"*", "D", "C"};
             c.meta_captions = {"", "Defence|Other", "Caveat|"};
         },
         {"", "   METADATA CLASSIFICATION/DISTRIBUTION CODES:", "        Compartment: Defence",
          "             Caveat: Caveat", ""}},
        {"parameters",
         [](formats::TSearchCriteria& c) {
             c.group(CriteriaGroup::kParameters).flag = "+";
             // The digits at positions 1 and 10 are set, and their hydtst names appear in that
             // order.
             c.group(CriteriaGroup::kParameters).value = "100000000100";
         },
         {"", "  UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):", "  bathymetric soundings",
          "  hydrographic features"}},
        {"platform words",
         [](formats::TSearchCriteria& c) {
             c.group(CriteriaGroup::kPlatformWords).flag = "+";
             c.platform_words = {"launch"};
         },
         {"", "  INCLUDE Platform Words in HYD93 Header:", "   launch      "}},
        {"dates",
         [](formats::TSearchCriteria& c) {
             c.group(CriteriaGroup::kDate).flag = "+";
             c.group(CriteriaGroup::kDate).value = "19900105-20001231";
         },
         {"", "   SURVEYS ADDED FROM 1990/01/05 TO 2000/12/31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r("hydtst", "ECHO");
        formats::TSearchCriteria cri = criteria("ECHO", "hydtst");
        c.set(cri);
        r.read(cri);
        // The lines are joined into one text, so they must stand together in the listing and in
        // this order. The line end put in front of it ties the match to the start of a line.
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\r\n";
        EXPECT_NE(r.survey_listing().find("\r\n" + expected), std::string::npos) << expected;
    }
}

// The earlier results are written with and without a polygon because polygons push the survey
// lines further down the file. The reader has to find the surveys in both layouts.
TEST(CriteriaReader, SubsetReadsTheEarlierSurveyLines) {
    for (int polygons : {0, 1}) {
        SCOPED_TRACE(polygons);
        Reading r("hydtst", "SUB");
        formats::MgnFile earlier;
        earlier.header.key = "OLD";
        earlier.header.database_id = "hydtst";
        if (polygons == 1) {
            formats::MgnPolygon p;
            p.vertices = {{1, 1}, {2, 1}, {2, 2}};
            earlier.polygons.push_back(p);
        }
        for (int32_t loc : {3, 183}) {
            formats::MgnSurveyLine line;
            line.vask = "V" + std::to_string(loc);
            line.location = loc;
            earlier.surveys.push_back(line);
        }
        formats::write_search_results(r.dir / "OLD.mgn", earlier);
        formats::TSearchCriteria cri = criteria("SUB", "hydtst");
        formats::set_criteria_subset(cri, r.dir.string(), "OLD");
        r.read(cri);
        EXPECT_EQ(r.state.flags.SUBS, '+');
        EXPECT_EQ(r.values.subset_key, "OLD     ");
        ASSERT_EQ(r.state.subset.size(), 2u);
        EXPECT_EQ(r.state.subset[0].location, 3);
        EXPECT_EQ(r.state.subset[1].location, 183);
        EXPECT_EQ(r.state.subset[0].line, static_cast<size_t>(2 + 3 * polygons));
    }
}

}  // namespace
