/*
 * Checks the text file that holds the criteria of a search. A TSearchCriteria is filled,
 * format_criteria() and write_criteria() turn it into flagged group headings with their value
 * lines, and read_criteria() and parse_criteria() rebuild it. One table of cases drives both the
 * byte comparison and the round trip, so a case added there is checked in both directions. The
 * other tests cover input laid out differently from what the writer makes, the limits on polygons,
 * and what damaged input reports through its exceptions.
 */
#include "formats/criteria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok::testing;
using namespace tamvok::formats;
using G = CriteriaGroup;

namespace {

// Joins lines with CR LF after each.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

// Leaves the label of the group alone. List groups are set without a value, since their entries
// live in vectors of the criteria such as sources and ids.
void set(TSearchCriteria& c, G g, const char* flag, const char* value = "") {
    c.group(g).flag = flag;
    c.group(g).value = value;
}

// What a file written from c reads back as: the type-of-data label is the one written.
TSearchCriteria as_read_back(TSearchCriteria c) {
    c.group(G::kType).label = "TYPE OF DATA";
    // The writer gives the type group a "+" even when its flag is empty, so reading cannot bring
    // the empty flag back.
    if (c.group(G::kType).flag.empty()) c.group(G::kType).flag = "+";
    return c;
}

// make is a function so that each test builds its own criteria; expected holds the whole file, CR
// LF included.
struct WriteCase {
    const char* name;
    std::function<TSearchCriteria()> make;
    std::string expected;
};

std::vector<WriteCase> write_cases() {
    return {
        {"new search",
         [] { return new_search_criteria("NEW1", "Untitled", "trkrux", "Marine Trackline"); },
         crlf({"+KEY", "NEW1", "+TITLE: ", "Untitled", "+DATABASE: ", "trkrux:Marine Trackline",
               "+TYPE OF DATA", "DIGITAL DATA (DEFAULT)", "+END OF CRITERIA"})},
        {"trackline lists and ranges",
         [] {
             TSearchCriteria c = new_search_criteria("TRK_2", "Atlantic magnetics", "trkrux",
                                                     "Marine Trackline Geophysics");
             set(c, G::kType, "+", "BOTH ANALOG AND DIGITAL DATA");
             set(c, G::kParameters, "-", "011000000000");
             set(c, G::kSources, "+");
             // A list is closed by a line of nines whose length depends on the group: four for
             // sources and countries, twelve for words, eight for ids.
             c.sources = {"LAMONT-DOHERTY", "SCRIPPS INST OCEANOGRAPHY"};
             set(c, G::kProjectWords, "+");
             c.project_words = {"GEOSECS", "FAMOUS", "DSDP"};
             set(c, G::kSurveyIds, "-");
             // Survey ids and Vask numbers share this one vector; the group that is set decides
             // under which heading it is written.
             c.ids = {"C1109", "V2705"};
             set(c, G::kYear, "+", criteria_year_value(1965, 1980).c_str());
             set(c, G::kDate, "+", criteria_date_value(19780101, 20051231).c_str());
             return c;
         },
         crlf({"+KEY",
               "TRK_2",
               "+TITLE: ",
               "Atlantic magnetics",
               "+DATABASE: ",
               "trkrux:Marine Trackline Geophysics",
               "+TYPE OF DATA",
               "BOTH ANALOG AND DIGITAL DATA",
               "-PARAMETERS SURVEYED:",
               "011000000000",
               "+SOURCES:",
               "LAMONT-DOHERTY",
               "SCRIPPS INST OCEANOGRAPHY",
               "9999",
               "+PROJECT WORDS:",
               "GEOSECS",
               "FAMOUS",
               "DSDP",
               "999999999999",
               "-SURVEY IDs:",
               "C1109",
               "V2705",
               "99999999",
               "+YEAR OF SURVEY: ",
               "1965-1980",
               "+DATE OF SURVEY: ",
               "19780101-20051231",
               "+END OF CRITERIA"})},
        {"hydrographic polygons, subset and scale; countries not written",
         [] {
             TSearchCriteria c =
                 new_search_criteria("GULF01", "_gulf areas", "hydzuv", "Zuv Hydrographic Surveys");
             // The folder is given without a closing slash and gets one. It is written in the
             // heading line itself, with "OLD1" on the line below.
             set_criteria_subset(c, "/home/u/work", "OLD1");
             set(c, G::kCountries, "+");  // only for a Wyk database
             c.countries = {"US UNITED STATES"};
             set(c, G::kPlatformWords, "+");
             c.platform_words = {"RAINIER"};
             set(c, G::kVaskNumbers, "+");
             c.ids = {"V1234567"};
             set(c, G::kPolygons, "+");
             // Vertices are latitude then longitude in millionths of a degree. The file shows
             // three decimals, right-aligned in 7 and 8 columns with a blank between, so {5000000,
             // 0} becomes "  5.000    0.000". The first vertex is not repeated to close a polygon;
             // an end line follows each polygon and one more ends the list.
             c.polygons = {{{-12500000, -170250000}, {5000000, 0}, {-90000000, 179999000}},
                           {{30500000, -90250000}, {18125000, -80000000}, {0, 359500000}}};
             set(c, G::kScale, "+", criteria_scale_value(5000, 50000).c_str());
             return c;
         },
         crlf({"+KEY",
               "GULF01",
               "+TITLE: ",
               "_gulf areas",
               "+DATABASE: ",
               "hydzuv:Zuv Hydrographic Surveys",
               "+TYPE OF DATA",
               "DIGITAL DATA (DEFAULT)",
               "+SUBSET OF: /home/u/work/",
               "OLD1",
               "+PLATFORM WORDS",
               "RAINIER",
               "999999999999",
               "+VASK NUMBERS:",
               "V1234567",
               "99999999",
               "+POLYGONS:",
               "-12.500 -170.250",
               "  5.000    0.000",
               "-90.000  179.999",
               "+99.000 +999.000 END OF POLYGON",
               " 30.500  -90.250",
               " 18.125  -80.000",
               "  0.000  359.500",
               "+99.000 +999.000 END OF POLYGON",
               "+99.000 +999.000 END OF POLYGONS",
               "+SCALE OF SURVEYS: ",
               "5000 50000",
               "+END OF CRITERIA"})},
        {"Wyk coverage, countries, create date and classification codes",
         [] {
             TSearchCriteria c = new_search_criteria("WYK7", "Coverage", "wykrux",
                                                     "Wyk Master Bathymetry Database");
             set(c, G::kType, "+", "INCLUDE REJECTED DATA");
             set(c, G::kSources, "-");
             c.sources = {"AB   ATLANTIC BIGHT", "CD   CORAL DEEP"};
             set(c, G::kCountries, "+");
             c.countries = {"US UNITED STATES", "CA CANADA"};
             set(c, G::kDate, "-", "19900101-20001231");
             set(c, G::kDataCodes, "+");
             // The two code groups have no line of nines at their end. Each of the four data codes
             // and three meta codes takes a code line and a caption line, so the reader has to go
             // by count and empty entries must be written too: the empty third meta code becomes
             // two empty lines.
             c.data_codes = {"CS", "*", "*", "AB"};
             c.data_captions = {"C - Confidential|S - Secret|", "Any|", "Any|",
                                "A - Public Release|B - US Govt Only|"};
             set(c, G::kMetaCodes, "+");
             c.meta_codes = {"U", "-", ""};
             c.meta_captions = {"U - Unclassified|", "No Compartment Code|", ""};
             return c;
         },
         crlf({"+KEY",
               "WYK7",
               "+TITLE: ",
               "Coverage",
               "+DATABASE: ",
               "wykrux:Wyk Master Bathymetry Database",
               "+TYPE OF DATA",
               "INCLUDE REJECTED DATA",
               "-SOURCES:",
               "AB   ATLANTIC BIGHT",
               "CD   CORAL DEEP",
               "9999",
               "+COUNTRIES:",
               "US UNITED STATES",
               "CA CANADA",
               "9999",
               "-DATE OF SURVEY: ",
               "19900101-20001231",
               "+CLSDATA CODES: ",
               "CS",
               "C - Confidential|S - Secret|",
               "*",
               "Any|",
               "*",
               "Any|",
               "AB",
               "A - Public Release|B - US Govt Only|",
               "+CLSMETA CODES: ",
               "U",
               "U - Unclassified|",
               "-",
               "No Compartment Code|",
               "",
               "",
               "+END OF CRITERIA"})},
        {"polygon group without polygons, empty polygon skipped, type flag missing",
         [] {
             TSearchCriteria c = new_search_criteria("P0", "t", "hydzuv", "Zuv");
             c.group(G::kType).flag.clear();
             set(c, G::kPolygons, "+");
             // An empty polygon writes nothing, not even its own end line, so just the line that
             // ends the list remains.
             c.polygons = {{}};
             return c;
         },
         crlf({"+KEY", "P0", "+TITLE: ", "t", "+DATABASE: ", "hydzuv:Zuv", "+TYPE OF DATA",
               "DIGITAL DATA (DEFAULT)", "+POLYGONS:", "+99.000 +999.000 END OF POLYGONS",
               "+END OF CRITERIA"})},
    };
}

}  // namespace

TEST(CriteriaWrite, WritesExactlyTheFrontEndBytes) {
    const TempDir scratch("cri_write");
    const fs::path& dir = scratch.path();
    for (const WriteCase& c : write_cases()) {
        TSearchCriteria criteria = c.make();
        // The same text is expected from the formatter and from the file, which shows that writing
        // to disc does not translate line ends.
        EXPECT_EQ(format_criteria(criteria), c.expected) << c.name;
        fs::path file = dir / criteria_file_name(criteria.search_key);
        write_criteria(file, criteria);
        EXPECT_EQ(file_bytes(file), c.expected) << c.name;
    }
}

TEST(CriteriaRead, ReadsBackWhatWasWritten) {
    const TempDir scratch("cri_read");
    const fs::path& dir = scratch.path();
    for (const WriteCase& c : write_cases()) {
        TSearchCriteria criteria = c.make();
        fs::path file = dir / "k.cri";
        write_criteria(file, criteria);
        TSearchCriteria expected = as_read_back(criteria);
        if (!criteria_is_wyk(criteria.database_id)) {
            // The countries group of a non-Wyk database is not in the file.
            expected.group(G::kCountries) = TSearchCriteria().group(G::kCountries);
            expected.countries.clear();
        }
        // Empty polygons left no lines in the file, so they cannot come back.
        std::erase_if(expected.polygons, [](const CriteriaPolygon& p) { return p.empty(); });
        EXPECT_EQ(read_criteria(file), expected) << c.name;
        // Written again from what was read, the file is the same.
        EXPECT_EQ(format_criteria(read_criteria(file)), c.expected) << c.name;
    }
}

TEST(CriteriaRead, ColumnsCodesAndTerminatorsAsTheWorkersReadThem) {
    // LF line ends, groups in another order, fields wider than the workers read, an ARO88
    // source list ended by its code field, and lines after the end that are not read.
    const std::vector<std::string> lines = {
        "+TITLE: ",
        "A title longer than twenty-four",
        "+KEY",
        "KEY12345XYZ",
        "+DATABASE: ",
        "aro001:ARO88 airborne magnetics",
        "+SOURCES:",
        "AB12 AIRBORNE SURVEY",
        "9999 something after the code",
        "+PARAMETERS SURVEYED:",
        "1 1",
        "+SCALE OF SURVEYS: ",
        "  +250,  1000000",
        "+VASK NUMBERS:",
        "V1",
        "99999999 trailing text",
        "+SURVEY IDs:",
        "S1",
        "S2",
        "99999999",
        "+COUNTRIES:",
        "US UNITED STATES",
        "99",
        "+POLYGONS:",
        "  1.5, 2.25",
        "  -3 4",
        "  99.5 0",
        "99 0",
        "+END OF CRITERIA",
        "+GARBAGE",
    };
    std::vector<std::string> codes;
    TSearchCriteria c = parse_criteria(lines, "test.cri", &codes);
    // The reader takes fixed columns, 8 for the key and 24 for the title, and drops the rest
    // without an error.
    EXPECT_EQ(c.search_key, "KEY12345");
    EXPECT_EQ(c.title, "A title longer than twen");
    EXPECT_EQ(c.database_id, "aro001");
    EXPECT_EQ(c.database_name, "ARO88 airborne magnetics");
    EXPECT_EQ(c.sources, std::vector<std::string>{"AB12 AIRBORNE SURVEY"});
    EXPECT_EQ(c.group(G::kParameters).flag, "+");
    // A blank counts as 0 and missing columns are filled with 0, so "1 1" sets the first and third
    // of the twelve.
    EXPECT_EQ(parse_criteria_parameters(c.group(G::kParameters).value),
              (std::array<int, 12>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(parse_criteria_scales(c.group(G::kScale).value), (CriteriaRange{250, 1000000}));
    // A second id group replaces the ids of the first.
    EXPECT_EQ(c.ids, (std::vector<std::string>{"S1", "S2"}));
    // The first id group stays marked as set although its ids are gone.
    EXPECT_TRUE(c.is_set(G::kVaskNumbers));
    EXPECT_EQ(c.countries, std::vector<std::string>{"US UNITED STATES"});
    // End marks are recognised by their first number, without the words the writer adds: "99.5 0"
    // closes the polygon, and "99 0" straight after it ends the list without leaving an empty
    // polygon behind.
    ASSERT_EQ(c.polygons.size(), 1u);
    EXPECT_EQ(c.polygons[0], (CriteriaPolygon{{1500000, 2250000}, {-3000000, 4000000}}));
    // A code is the four characters after the flag, padded with blanks, and the codes come in file
    // order. "GARB" is absent because reading stops at the end line.
    EXPECT_EQ(codes, (std::vector<std::string>{"TITL", "KEY ", "DATA", "SOUR", "PARA", "SCAL",
                                               "VASK", "SURV", "COUN", "POLY", "END "}));
    EXPECT_EQ(criteria_type_code(c), "    ");  // no type group: blank

    // A trackline source list ends only at "9999" alone in columns 1-24.
    TSearchCriteria t = parse_criteria(
        {"+DATABASE: ", "trkrux:x", "+SOURCES:", "9999 INSTITUTE", "9999", "+END OF CRITERIA"},
        "t");
    // A similar line ended the ARO88 list above, so the database decides how a source list ends.
    // In both inputs the database group comes before the sources.
    EXPECT_EQ(t.sources, std::vector<std::string>{"9999 INSTITUTE"});
}

TEST(CriteriaRead, ValueLines) {
    EXPECT_EQ(parse_criteria_years("1965-1980"), (CriteriaRange{1965, 1980}));
    EXPECT_EQ(parse_criteria_dates("19780101-20051231"), (CriteriaRange{19780101, 20051231}));
    EXPECT_EQ(parse_criteria_scales("5000 50000"), (CriteriaRange{5000, 50000}));
    EXPECT_FALSE(parse_criteria_years("19x5-1980"));
    EXPECT_FALSE(parse_criteria_dates("1978O101-20051231"));
    EXPECT_FALSE(parse_criteria_scales("5000"));
    EXPECT_FALSE(parse_criteria_scales("5000 x50000"));
    // The comma separates numbers, not thousands: "5,000" gives 5 and 0, and 50000 is left unread
    // without an error.
    EXPECT_EQ(parse_criteria_scales("5,000 50000"), (CriteriaRange{5, 0}));  // free format
    EXPECT_FALSE(parse_criteria_parameters("01100000000x"));
    EXPECT_EQ(criteria_parameter_value({true, false, false, false, false, false, false, true, false,
                                        true, false, false}),
              "100000010100");
    EXPECT_EQ(criteria_vertex_line({-12500000, -170250000}), "-12.500 -170.250");
    EXPECT_EQ(criteria_vertex_line({-12500000, -170250000}).size(), 16u);

    TSearchCriteria c;
    // The folder already ends in a slash, so no second one is added. It is kept as part of the
    // label of the group.
    set_criteria_subset(c, "/home/u/work/", "OLD1");
    EXPECT_EQ(criteria_subset_folder(c), "/home/u/work/");
    EXPECT_EQ(c.group(G::kSubset).label, "SUBSET OF: /home/u/work/");
}

TEST(CriteriaRead, PolygonStore) {
    TSearchCriteria c;
    c.polygons = {{{1, 2}, {3, 4}, {5, 6}}, {{7, 8}, {9, 10}, {11, 12}, {13, 14}}};
    std::vector<int32_t> store = criteria_polygon_store(c);
    // The store is one flat array: for each polygon its vertex count, then the two coordinates of
    // each vertex. Here 3 is followed by six numbers and 4 by eight, which makes sixteen with the
    // counts.
    EXPECT_EQ(store, (std::vector<int32_t>{3, 1, 2, 3, 4, 5, 6, 4, 7, 8, 9, 10, 11, 12, 13, 14}));
    TSearchCriteria back;
    set_criteria_polygon_store(back, 2, store);
    EXPECT_EQ(back.polygons, c.polygons);
    // The number of polygons is passed beside the store and must fit it: asking for three runs
    // past the two that are there. In the next line a count of 5 promises ten numbers where two
    // follow.
    EXPECT_THROW(set_criteria_polygon_store(back, 3, store), std::invalid_argument);
    EXPECT_THROW(set_criteria_polygon_store(back, 1, {5, 1, 2}), std::invalid_argument);
}

TEST(CriteriaRead, NewAndClearedCriteria) {
    TSearchCriteria c;
    for (int n = 1; n <= kCriteriaGroupCount; ++n) {
        // Groups are numbered from 1 but kCriteriaGroups is indexed from 0. The label of the first
        // group is checked against "TYPE" and not against the code in the table.
        const CriteriaGroupState& state = c.group(static_cast<G>(n));
        EXPECT_TRUE(state.flag.empty());
        EXPECT_EQ(state.label.substr(0, 4),
                  n == 1 ? std::string("TYPE") : std::string(kCriteriaGroups[n - 1].code));
    }
    // The type code is the start of the type value: a new search begins with "DIGITAL DATA
    // (DEFAULT)", which gives "DIGI".
    TSearchCriteria n = new_search_criteria("K", "T", "wykrux", "W");
    EXPECT_EQ(criteria_type_code(n), "DIGI");
    n.clear_flags();
    EXPECT_FALSE(n.is_set(G::kType));
}

TEST(CriteriaRead, DamagedFilesGiveFormatError) {
    const TempDir scratch("cri_bad");
    const fs::path& dir = scratch.path();
    // A valid start of three groups in six lines, so that a failure in a case built on it comes
    // from what follows.
    const std::string head = crlf({"+KEY", "K1", "+TITLE: ", "t", "+DATABASE: ", "trkrux:x"});
    // The terminator must fit the list: "9999" is too short to end words or ids, so it is taken as
    // one more entry and the input then runs out. "9e9" is a valid number, but in millionths of a
    // degree it is far too large for 32 bits.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"no end line", head},
        {"empty file", ""},
        {"key line missing", crlf({"+KEY"})},
        {"source list without terminator", head + crlf({"+SOURCES:", "A"})},
        {"country list without terminator", head + crlf({"+COUNTRIES:", "US X"})},
        {"words without terminator", head + crlf({"+PROJECT WORDS:", "A", "9999"})},
        {"ids without terminator", head + crlf({"+SURVEY IDs:", "A", "9999"})},
        {"year not a number", head + crlf({"+YEAR OF SURVEY: ", "19x5-1980", "+END OF CRITERIA"})},
        {"date not a number", head + crlf({"+DATE OF SURVEY: ", "x", "+END OF CRITERIA"})},
        {"scale with one number", head + crlf({"+SCALE OF SURVEYS: ", "5000", "+END OF CRITERIA"})},
        {"parameters not digits",
         head + crlf({"+PARAMETERS SURVEYED:", "01x000000000", "+END OF CRITERIA"})},
        {"vertex not two numbers", head + crlf({"+POLYGONS:", "12.5", "+END OF CRITERIA"})},
        {"vertex out of range", head + crlf({"+POLYGONS:", "12.5 9e9", "+END OF CRITERIA"})},
        {"polygons without end", head + crlf({"+POLYGONS:", "1 2", "3 4"})},
        {"classification codes cut", head + crlf({"+CLSMETA CODES: ", "*", "Any|", "*"})},
    };
    for (const Case& c : cases) {
        write_bytes(dir / "bad.cri", c.text);
        EXPECT_THROW(read_criteria(dir / "bad.cri"), FormatError) << c.name;
    }
    // A file that cannot be opened raises the same type of exception as a damaged one.
    EXPECT_THROW(read_criteria(dir / "missing.cri"), FormatError);

    // Unknown codes carry the code and the groups read before them.
    struct CodeCase {
        // The code is cut or padded to four characters: "+ERROR IN CRITERIA" gives "ERRO". An
        // empty line where a heading should stand is not skipped and gives four blanks.
        const char* line;
        const char* code;
    } codes[] = {{"+ERROR IN CRITERIA", "ERRO"}, {"-BOGUS GROUP", "BOGU"}, {"", "    "}};
    for (const CodeCase& c : codes) {
        write_bytes(dir / "code.cri", head + crlf({"+YEAR OF SURVEY: ", "1990-2000", c.line}));
        try {
            read_criteria(dir / "code.cri");
            // Reached only if nothing was thrown; without it, a reader that accepts the line would
            // pass the test unnoticed.
            ADD_FAILURE() << c.line;
        } catch (const CriteriaGroupError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.partial().search_key, "K1");
            EXPECT_EQ(e.partial().group(G::kYear).value, "1990-2000");
            EXPECT_NE(std::string(e.what()).find("code.cri: line 9"), std::string::npos)
                << e.what();
        }
    }
}

// The search results file carries polygon counts in three columns: a file beyond 999
// polygons or 999 vertices in one polygon is refused at the line that goes past, naming
// the limit; one at the limits is read whole.
TEST(CriteriaRead, PolygonLimits) {
    const TempDir scratch("cri_limits");
    const fs::path& dir = scratch.path();
    const std::vector<std::string> head = {"+KEY",        "K1",       "+TITLE: ",  "t",
                                           "+DATABASE: ", "hydzuv:x", "+POLYGONS:"};
    // polygons polygons of vertices vertices each.
    auto file = [&](size_t polygons, size_t vertices) {
        std::vector<std::string> lines = head;
        for (size_t p = 0; p < polygons; ++p) {
            for (size_t v = 0; v < vertices; ++v) {
                // The remainders keep the first number under 80, clear of the 99 that marks an
                // end, and the second under 170, however long the polygon is.
                lines.push_back(criteria_vertex_line({static_cast<int32_t>(v % 80) * 1000000,
                                                      static_cast<int32_t>(v % 170) * 1000000}));
            }
            lines.push_back(std::string(cri::kPolygonEnd));
        }
        lines.push_back(std::string(cri::kPolygonsEnd));
        lines.push_back("+END OF CRITERIA");
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        // Each call overwrites the same file, so its result must be read before the next call.
        write_bytes(dir / "limits.cri", text);
        return dir / "limits.cri";
    };
    const TSearchCriteria at_limits = read_criteria(file(1, 999));
    ASSERT_EQ(at_limits.polygons.size(), 1u);
    EXPECT_EQ(at_limits.polygons[0].size(), 999u);
    EXPECT_EQ(read_criteria(file(999, 3)).polygons.size(), 999u);

    struct Case {
        const char* name;
        size_t polygons, vertices;
        std::string says;
    } cases[] = {
        {"1000 vertices", 1, 1000,
         "limits.cri: line 1007: polygon 1 has more than 999 vertices: a polygon has at most 999"},
        {"32768 vertices", 1, 32768,
         "limits.cri: line 1007: polygon 1 has more than 999 vertices: a polygon has at most 999"},
        {"1000 polygons", 1000, 3,
         "limits.cri: line 4007: more than 999 polygons: a search has at most 999"},
    };
    for (const Case& c : cases) {
        try {
            read_criteria(file(c.polygons, c.vertices));
            ADD_FAILURE() << c.name;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(CriteriaRead, DetailsKeepEachIdGroupsOwnList) {
    using G = CriteriaGroup;
    // The criteria keep one id list, so in a file with both id groups the later one replaces the
    // first, while the details keep a list for each. codes, vask and survey are what the details
    // should hold.
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> codes;
        std::vector<std::string> vask;
        std::vector<std::string> survey;
    } cases[] = {
        {{"+KEY", "K1", "+VASK NUMBERS:", "V1", "V2", "99999999", "+SURVEY IDs:", "S1", "99999999",
          "+END OF CRITERIA"},
         {"KEY ", "VASK", "SURV", "END "},
         {"V1", "V2"},
         {"S1"}},
        {{"+KEY", "K1", "-SURVEY IDs:", "S9", "99999999", "+END OF CRITERIA"},
         {"KEY ", "SURV", "END "},
         {},
         {"S9"}},
    };
    for (const Case& c : cases) {
        CriteriaReadDetails details;
        TSearchCriteria criteria = parse_criteria(c.lines, "test.cri", details);
        EXPECT_EQ(details.codes, c.codes);
        EXPECT_EQ(details.vask_ids, c.vask);
        EXPECT_EQ(details.survey_ids, c.survey);
        EXPECT_EQ(criteria.ids, c.survey);  // the later group's
        // The case without Vask numbers is the one whose survey heading starts with "-", so the
        // empty list picks the expected flag.
        EXPECT_EQ(criteria.group(G::kSurveyIds).flag, c.vask.empty() ? "-" : "+");
    }
    // A failing line leaves what was read before it.
    CriteriaReadDetails details;
    // details is filled while the lines are read and belongs to the caller, so it outlives the
    // exception. The unknown code itself is not recorded in it.
    EXPECT_THROW(
        parse_criteria({"+KEY", "K1", "+VASK NUMBERS:", "V1", "99999999", "+BOGUS"}, "t", details),
        CriteriaGroupError);
    EXPECT_EQ(details.codes, (std::vector<std::string>{"KEY ", "VASK"}));
    EXPECT_EQ(details.vask_ids, (std::vector<std::string>{"V1"}));
}
