/*
 * Runs the search's matchers over tables of cases, comparing the one-letter verdict of each call,
 * or the status numbers of PAR_PP and PARAM_PP, with the value expected. The flag steers the
 * verdict matchers: '+' asks for a match and '-' for its absence, while the outcome of '*' differs
 * from one matcher to the next. Some matchers also answer 'S' or 'X' where an ordered list settles
 * more than yes or no. Two helpers turn short literals into parameter codes and header records,
 * and the trace in each loop names the row that fails.
 */
#include "search_workers/matchers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tamvok;

// Each character becomes the code at its own position, so "900000000000" puts 9 in c[0] and 0 in
// the rest. The value-initialised array leaves positions past the end of a short string at 0, and
// digits beyond the array's size are dropped. Only '0' to '9' give meaningful codes, as the
// character is not checked.
ParameterCodes codes_of(std::string_view digits) {
    ParameterCodes c{};
    for (size_t k = 0; k < digits.size() && k < c.size(); ++k)
        c[k] = static_cast<int16_t>(digits[k] - '0');
    return c;
}

// A parameter counts when its place in selected holds 1, and the code at the same place in codes
// is then tested against the type. With '+' one passing parameter is enough, with '-' all must
// pass, and with '*' the last one tested decides. For DIGI with parameters 1 and 8 selected and
// codes 1 and 2, the first fails and the second passes: '+' gives 'y', '-' gives 'n' and '*' gives
// 'y'.
TEST(Matchers, PARAMAT) {
    struct Case {
        char flag;
        const char* type;
        const char* selected;
        const char* codes;
        // The worker matters for ONLY with code 9: kWsearch accepts it, while kZidorez and
        // kTsearch refuse it. Code 8 is accepted for ONLY by kZidorez.
        SearchWorker worker;
        char expected;
    } cases[] = {
        {'+', "BOTH", "000000000000", "111111111111", SearchWorker::kZidorez,
         'n'},  // union of none
        {'-', "BOTH", "000000000000", "000000000000", SearchWorker::kZidorez,
         'y'},  // intersection of none
        {'+', "ONLY", "100000000000", "900000000000", SearchWorker::kWsearch, 'y'},
        {'+', "ONLY", "100000000000", "900000000000", SearchWorker::kZidorez, 'n'},
        {'+', "ONLY", "100000000000", "900000000000", SearchWorker::kTsearch, 'n'},
        {'+', "ONLY", "100000000000", "800000000000", SearchWorker::kZidorez, 'y'},
        {'+', "ANAL", "100000000000", "100000000000", SearchWorker::kZidorez, 'y'},
        {'+', "ANAL", "100000000000", "200000000000", SearchWorker::kZidorez, 'n'},
        {'+', "ANAL", "100000000000", "600000000000", SearchWorker::kZidorez, 'y'},
        {'+', "DIGI", "100000000000", "500000000000", SearchWorker::kZidorez, 'y'},
        {'+', "DIGI", "100000000000", "400000000000", SearchWorker::kZidorez, 'n'},
        {'+', "BOTH", "100000000000", "700000000000", SearchWorker::kZidorez, 'n'},
        {'+', "INCL", "100000000000", "700000000000", SearchWorker::kZidorez, 'y'},
        {'+', "INCL", "100000000000", "000000000000", SearchWorker::kZidorez, 'n'},
        {'+', "DIGI", "100000010000", "100000020000", SearchWorker::kZidorez,
         'y'},  // second passes
        {'-', "DIGI", "100000010000", "100000020000", SearchWorker::kZidorez, 'n'},  // first fails
        {'-', "DIGI", "100000010000", "200000020000", SearchWorker::kZidorez, 'y'},
        {'*', "DIGI", "100000010000", "200000010000", SearchWorker::kZidorez, 'n'},  // last outcome
        {'*', "DIGI", "100000010000", "100000020000", SearchWorker::kZidorez, 'y'},
        {'+', "WHAT", "100000000000", "100000000000", SearchWorker::kZidorez, 'n'},  // unknown type
        {'-', "WHAT", "100000000000", "100000000000", SearchWorker::kZidorez, 'y'},
        {'*', "WHAT", "100000000000", "100000000000", SearchWorker::kZidorez, 'y'},  // result kept
        {'+', "BOTH", "200000000000", "100000000000", SearchWorker::kZidorez,
         'n'},  // flag 2 is not 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.flag) + c.type + " " + c.selected + " " + c.codes);
        // The leading 'y' is the result so far. It shows through in the '*' row of unknown type,
        // where no test replaces it; the '+' row with nothing selected gives 'n' all the same, so
        // that flag does not start from it.
        EXPECT_EQ(PARAMAT('y', c.flag, c.type, codes_of(c.selected), codes_of(c.codes), c.worker),
                  c.expected);
    }
}

// The Wyk lists are in ascending order, and '+' depends on that. An ID below an entry still to
// come gives 'S', and one beyond the last coverage gives 'X'. BZ000001 is past AB and before CD,
// so 'S'; DA000001 is past CD, so 'X'. With '-' the Wyk answers are only 'y' and 'n', since an
// unlisted ID passes wherever it would fall.
TEST(Matchers, IDENMAT) {
    // An entry with a blank number stands for its whole coverage, so "AB      " matches AB000001.
    const std::vector<std::string> codes{"AB      ", "CD      "};
    // With numbered entries the coverage alone is not enough. AB000001 against AB000002 gives 'n'
    // and not 'S', because the coverage agrees and only the number is too small.
    const std::vector<std::string> ids{"AB000002", "CD000001"};
    // Hydrographic IDs are compared whole, and these rows expect no 'S' or 'X': V0000003, between
    // the entries, and V0000009, after the last, both give 'n' with '+'. The '*' flag gives a
    // blank even for a listed ID.
    const std::vector<std::string> hyd_ids{"V0000002", "V0000004"};
    struct Case {
        const char* id;
        char flag;
        // Points at one of the vectors above, so rows can share a list without copying it; the
        // vectors have to outlive the table.
        const std::vector<std::string>* list;
        DatabaseKind kind;
        char expected;
    } cases[] = {
        {"AA000001", '+', &codes, DatabaseKind::kWyk, 'S'},
        {"AB000001", '+', &codes, DatabaseKind::kWyk, 'y'},
        {"BZ000001", '+', &codes, DatabaseKind::kWyk, 'S'},  // the next entry is CD
        {"DA000001", '+', &codes, DatabaseKind::kWyk, 'X'},
        {"AA000001", '-', &codes, DatabaseKind::kWyk, 'y'},
        {"AB000001", '-', &codes, DatabaseKind::kWyk, 'n'},
        {"DA000001", '-', &codes, DatabaseKind::kWyk, 'y'},
        {"AB000001", '+', &ids, DatabaseKind::kWyk, 'n'},  // same coverage, smaller number
        {"AB000002", '+', &ids, DatabaseKind::kWyk, 'y'},
        {"AB000003", '+', &ids, DatabaseKind::kWyk, 'S'},  // past AB000002, CD is greater
        {"CD000001", '+', &ids, DatabaseKind::kWyk, 'y'},
        {"EF000001", '+', &ids, DatabaseKind::kWyk, 'X'},
        {"V0000003", '-', &hyd_ids, DatabaseKind::kHydrographic, 'y'},
        {"V0000004", '-', &hyd_ids, DatabaseKind::kHydrographic, 'n'},
        {"V0000003", '+', &hyd_ids, DatabaseKind::kHydrographic, 'n'},
        {"V0000009", '+', &hyd_ids, DatabaseKind::kHydrographic, 'n'},
        {"V0000002", '+', &hyd_ids, DatabaseKind::kHydrographic, 'y'},
        {"V0000002", '*', &hyd_ids, DatabaseKind::kHydrographic, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.flag);
        EXPECT_EQ(IDENMAT(c.id, c.flag, *c.list, c.kind), c.expected);
    }
    // An empty list has no entry that could still match. With '+' the hydrographic answer is 'n'
    // and the Wyk answer is 'X', as if the ID were already past the end; with '-' nothing is
    // excluded, so the ID passes.
    EXPECT_EQ(IDENMAT("V0000001", '+', {}, DatabaseKind::kHydrographic), 'n');
    EXPECT_EQ(IDENMAT("AB000001", '+', {}, DatabaseKind::kWyk), 'X');
    EXPECT_EQ(IDENMAT("AB000001", '-', {}, DatabaseKind::kWyk), 'y');
}

// List entries and IDs are both blank-padded to eight characters. An ID past the last entry gives
// a plain 'n' with '+', not the 'X' of IDENMAT, and '*' gives a blank even though H20000 is
// listed.
TEST(Matchers, SURVMAT) {
    const std::vector<std::string> list{"H12345  ", "H20000  "};
    struct Case {
        const char* id;
        char flag;
        // When true, a letter after the number does not prevent a match: H12345A meets the entry
        // H12345, giving 'y' with '+' and 'n' with '-'. When false the same ID is a different
        // survey, and '+' gives 'n'.
        bool hydzuv;
        char expected;
    } cases[] = {
        {"H12345  ", '+', true, 'y'},  {"H12345A ", '+', true, 'y'},  {"H12345A ", '+', false, 'n'},
        {"H12345  ", '-', false, 'n'}, {"H11111  ", '-', false, 'y'}, {"H30000  ", '+', false, 'n'},
        {"H30000  ", '-', false, 'y'}, {"H20000  ", '*', false, ' '}, {"H12345A ", '-', true, 'n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.flag);
        EXPECT_EQ(SURVMAT(c.id, c.flag, list, c.hydzuv), c.expected);
    }
}

// The first two characters of the ID are looked up in the list. US stands before CA here and CA is
// still found, so the list need not be sorted. The '*' flag gives 'n' even for a listed country,
// where SURVMAT gives a blank. An empty list refuses everything with '+' and excludes nothing with
// '-'.
TEST(Matchers, CNTRYMAT) {
    const std::vector<std::string> list{"US", "CA"};
    EXPECT_EQ(CNTRYMAT("CA000001", '+', list), 'y');
    EXPECT_EQ(CNTRYMAT("NZ000001", '+', list), 'n');
    EXPECT_EQ(CNTRYMAT("CA000001", '-', list), 'n');
    EXPECT_EQ(CNTRYMAT("NZ000001", '-', list), 'y');
    EXPECT_EQ(CNTRYMAT("CA000001", '*', list), 'n');
    EXPECT_EQ(CNTRYMAT("CA000001", '+', {}), 'n');
    EXPECT_EQ(CNTRYMAT("CA000001", '-', {}), 'y');
}

// As with IDENMAT, the list has to be ascending for 'S' and 'X' to mean anything. BETA is past
// ALPHA but below GAMMA, so '+' gives 'S'; ZETA is above GAMMA, the last entry, so it gives 'X'.
// With '-' both simply pass as 'y'.
TEST(Matchers, SOURCEMAT) {
    const std::vector<std::string> list{"ALPHA", "GAMMA"};
    struct Case {
        const char* source;
        char flag;
        char expected;
    } cases[] = {
        {"BETA", '+', 'S'}, {"GAMMA", '+', 'y'}, {"ZETA", '+', 'X'},  {"ALPHA", '+', 'y'},
        {"AAA", '+', 'S'},  {"BETA", '-', 'y'},  {"GAMMA", '-', 'n'}, {"ZETA", '-', 'y'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.flag);
        EXPECT_EQ(SOURCEMAT(c.source, c.flag, list), c.expected);
    }
}

// Builds a record with a single field filled. The field is exactly as wide as the text, so nothing
// is padded or cut, and the other columns stay as the default record has them.
formats::HEADER_RECORD_SET header(int line, int column, std::string_view text) {
    formats::HEADER_RECORD_SET h;
    h.set_field(line, column, static_cast<int>(text.size()), text);
    return h;
}

// A word matches anywhere inside the text of the field, whatever its case: "reef" is found in
// "OUTER REEF SURVEY". One word of the list is enough, so "launch" carries the row where "ship" is
// absent, and '-' turns the answer round. A word of blanks matches nothing, although any field
// might hold blanks.
TEST(Matchers, HEADMAT) {
    struct Case {
        const char* name;
        std::string kind;
        // For a Wyk project "-" asks for a blank field and "*" for a used one. The dash is also
        // looked for as ordinary text, so "NORTH-WEST" meets it although the field is filled.
        std::vector<std::string> words;
        char flag;
        formats::HEADER_RECORD_SET header;
        DatabaseKind database;
        char expected;
    } cases[] = {
        {"word among others",
         "PROJ",
         {"reef"},
         '+',
         header(3, 1, "OUTER REEF SURVEY"),
         DatabaseKind::kHydrographic,
         'y'},
        {"excluded word",
         "PROJ",
         {"reef"},
         '-',
         header(3, 1, "OUTER REEF SURVEY"),
         DatabaseKind::kHydrographic,
         'n'},
        {"word absent",
         "PROJ",
         {"bank"},
         '+',
         header(3, 1, "OUTER REEF SURVEY"),
         DatabaseKind::kHydrographic,
         'n'},
        {"excluded absent",
         "PROJ",
         {"bank"},
         '-',
         header(3, 1, "OUTER REEF SURVEY"),
         DatabaseKind::kHydrographic,
         'y'},
        {"longer than the text",
         "PROJ",
         {"REEFS"},
         '+',
         header(3, 1, "REEF"),
         DatabaseKind::kHydrographic,
         'n'},
        {"beyond the hyd field",
         "PROJ",
         {"FAR"},
         '+',
         header(3, 30, "FAR"),
         DatabaseKind::kHydrographic,
         'n'},
        {"second word",
         "PLAT",
         {"ship", "launch"},
         '+',
         header(2, 19, "SURVEY LAUNCH 7"),
         DatabaseKind::kHydrographic,
         'y'},
        {"Wyk platform field",
         "PLAT",
         {"rainier"},
         '+',
         header(2, 37, "NOAA SHIP RAINIER"),
         DatabaseKind::kWyk,
         'y'},
        {"Wyk dash, blank field", "PROJ", {"-"}, '+', header(5, 1, "x"), DatabaseKind::kWyk, 'y'},
        {"Wyk dash, field used",
         "PROJ",
         {"-"},
         '+',
         header(5, 15, "ARCTIC"),
         DatabaseKind::kWyk,
         'n'},
        {"Wyk dash found as text",
         "PROJ",
         {"-"},
         '+',
         header(5, 15, "NORTH-WEST"),
         DatabaseKind::kWyk,
         'y'},
        {"Wyk star, field used",
         "PROJ",
         {"*"},
         '+',
         header(5, 15, "ARCTIC"),
         DatabaseKind::kWyk,
         'y'},
        {"Wyk star, blank field", "PROJ", {"*"}, '+', header(5, 1, "x"), DatabaseKind::kWyk, 'n'},
        {"trackline project",
         "PROJ",
         {"geotraverse"},
         '+',
         header(3, 40, "GEOTRAVERSE"),
         DatabaseKind::kTrackline,
         'y'},
        {"blank word", "PROJ", {"   "}, '+', header(3, 1, "ANY"), DatabaseKind::kHydrographic, 'n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HEADMAT(c.kind, c.words, c.flag, c.header, c.database), c.expected);
    }
}

// A code that the type does not accept gives 0. An accepted one gives a status by its range: 1 to
// 3 give 1, 4 to 6 give 2, 7 gives 3 and 8 gives 4. Code 7 is refused by BOTH and taken by INCL,
// in line with the PARAMAT rows.
TEST(Matchers, PAR_PP) {
    struct Case {
        const char* type;
        int16_t code;
        int16_t status;
    } cases[] = {
        {"ANAL", 1, 1}, {"DIGI", 1, 0}, {"ONLY", 1, 0}, {"ANAL", 2, 0}, {"BOTH", 2, 1},
        {"ONLY", 3, 0}, {"INCL", 3, 1}, {"BOTH", 4, 2}, {"DIGI", 4, 0}, {"DIGI", 5, 2},
        {"ANAL", 6, 2}, {"ANAL", 7, 0}, {"DIGI", 7, 0}, {"BOTH", 7, 0}, {"INCL", 7, 3},
        {"ONLY", 8, 4}, {"BOTH", 8, 0}, {"INCL", 9, 0}, {"INCL", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.code));
        EXPECT_EQ(PAR_PP(c.type, c.code), c.status);
    }
}

// Each code goes through the PAR_PP rules and the statuses are gathered into groups, behind a
// leading element that is 1 in all these results. In the first two calls codes 4 and 1 have
// statuses 2 and 1 under BOTH; without a selection the lower row, 1, is reported, and with both
// selected the larger, 2.
TEST(Matchers, PARAM_PP) {
    // Nothing selected: the first status row met by the group's codes (4 then 1: row 1).
    EXPECT_EQ(PARAM_PP("BOTH", codes_of("000000000000"), codes_of("400000010000"),
                       DatabaseKind::kTrackline),
              (std::array<int16_t, 6>{1, 1, 0, 0, 0, 0}));
    // Parameters 1 and 8 selected: the largest status among them.
    EXPECT_EQ(PARAM_PP("BOTH", codes_of("100000010000"), codes_of("400000010000"),
                       DatabaseKind::kTrackline),
              (std::array<int16_t, 6>{1, 2, 0, 0, 0, 0}));
    // Magnetics and gravity whatever the selection; seismics 4, 5, 9; side scan 6, 7.
    EXPECT_EQ(PARAM_PP("BOTH", codes_of("000000000000"), codes_of("021050300000"),
                       DatabaseKind::kTrackline),
              (std::array<int16_t, 6>{1, 0, 1, 1, 2, 1}));
    // Parameter 4 is the selected one of the seismic group, and its code 7 has status 3 under
    // INCL, so the fifth element is 3.
    EXPECT_EQ(PARAM_PP("INCL", codes_of("000100000000"), codes_of("000780000000"),
                       DatabaseKind::kTrackline),
              (std::array<int16_t, 6>{1, 0, 0, 0, 3, 0}));
    // ARO88: the first five codes.
    EXPECT_EQ(
        PARAM_PP("BOTH", codes_of("000000000000"), codes_of("123450000000"), DatabaseKind::kAro88),
        (std::array<int16_t, 6>{1, 1, 1, 1, 2, 2}));
    // The same codes as for ARO88, yet in a hydrographic database the five elements after the
    // leading 1 stay 0.
    EXPECT_EQ(PARAM_PP("BOTH", codes_of("000000000000"), codes_of("123450000000"),
                       DatabaseKind::kHydrographic),
              (std::array<int16_t, 6>{1, 0, 0, 0, 0, 0}));
}

}  // namespace
