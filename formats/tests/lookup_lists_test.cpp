/*
 * Checks the text lists that pair short codes with names, and the plain lists that hold names
 * alone. A layout fixes the code column and the marker that ends a coded list; the same layout
 * drives formatting, parsing and whole-file reading. Tests go from single lines to files in a
 * temporary folder, then to the lookups and menu choices built on a loaded list. The terminator is
 * kept apart from the entries because some lookups use its name for unknown codes.
 */
#include "formats/lookup_lists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/format_error.h"
#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok::testing;
using namespace tamvok::formats;

namespace {}  // namespace

// Each line is checked in both directions. The code is padded to its column and one blank follows,
// so the name starts at a fixed place: "AB" is padded to four and its name begins in column 6,
// while "MLLW" is padded to six and its name begins in column 8.
TEST(LookupLists, LinesOfEveryKind) {
    struct Case {
        CodeListLayout layout;
        CodeEntry entry;
        const char* line;
    } cases[] = {
        {kCoverageCodeList, {"AB", "ATLANTIC BIGHT"}, "AB   ATLANTIC BIGHT"},
        {kCoverageCodeList, {"AB01", "SUB AREA"}, "AB01 SUB AREA"},
        {kCountryCodeList, {"US", "UNITED STATES"}, "US UNITED STATES"},
        {kHydHorizontalDatumList,
         {"ZUV31", "WORLD GEODETIC SYSTEM 1984"},
         "ZUV31 WORLD GEODETIC SYSTEM 1984"},
        {kHydVerticalDatumList, {"12", "MEAN LOWER LOW WATER"}, "12 MEAN LOWER LOW WATER"},
        {kWykHorizontalDatumList, {"WGS", "WGS 84"}, "WGS   WGS 84"},
        {kWykSoundingDatumList, {"MLLW", "MEAN LOWER LOW WATER"}, "MLLW   MEAN LOWER LOW WATER"},
        {kCoverageCodeList, {"ZZ", ""}, "ZZ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_code_line(c.layout, c.entry), c.line);
        EXPECT_EQ(parse_code_line(c.layout, c.line), c.entry) << c.line;
    }
    EXPECT_TRUE(is_code_list_end(kHydHorizontalDatumList, "ZUVXX UNKNOWN"));
    EXPECT_FALSE(is_code_list_end(kHydHorizontalDatumList, "ZUV31 WGS 84"));
    EXPECT_TRUE(is_code_list_end(kHydVerticalDatumList, "99 UNKNOWN"));
    EXPECT_TRUE(is_code_list_end(kWykSoundingDatumList, "ZZZZZZ UNKNOWN"));
    // Five letters are not the six-letter marker of this layout; the whole marker has to match.
    EXPECT_FALSE(is_code_list_end(kWykSoundingDatumList, "ZZZZZ"));
}

TEST(LookupLists, RoundTripOfEveryKind) {
    const TempDir scratch("lists_round");
    const fs::path& dir = scratch.path();
    const CodeListLayout layouts[] = {kCoverageCodeList,       kCountryCodeList,
                                      kHydHorizontalDatumList, kHydVerticalDatumList,
                                      kWykHorizontalDatumList, kWykSoundingDatumList};
    for (const CodeListLayout& layout : layouts) {
        CodeList list;
        // The codes have at most two characters because the narrowest layouts have room for no
        // more. The last entry has an empty name, which must survive the trip.
        list.entries = {{"A1", "FIRST NAME"}, {"B", "SECOND"}, {"C2", ""}};
        // The end marker has to come from the layout under test, since that is how the reader
        // tells the terminator from an ordinary entry.
        list.terminator = CodeEntry{std::string(layout.end_marker), "UNKNOWN"};
        fs::path file = dir / code_list_file_name("wykrux", layout.extension);
        write_code_list(file, layout, list);
        EXPECT_EQ(read_code_list(file, layout), list) << layout.extension;
        // Even the last line ends with carriage return and line feed.
        EXPECT_EQ(file_bytes(file).substr(file_bytes(file).size() - 2), "\r\n");
    }
}

TEST(LookupLists, CoverageCodesAsTheListingsAndTheDialogsTakeThem) {
    const TempDir scratch("lists_cod");
    const fs::path& dir = scratch.path();
    fs::path file = dir / "wykrux.cod";
    // LF line ends, a sub-code line, and a line after the terminator that is not read.
    write_bytes(file,
                "AB   ATLANTIC BIGHT\n"
                "AB01 ATLANTIC SUB AREA\n"
                "CD   CORAL DEEP AREA WITH A VERY LONG NAME\n"
                "ZZ   UNKNOWN COVERAGE\n"
                "EF   AFTER THE END\n");
    CodeList list = read_code_list(file, kCoverageCodeList);
    // AB, AB01 and CD are the entries. The ZZ line is held as the terminator and not counted among
    // them.
    ASSERT_EQ(list.entries.size(), 3u);
    ASSERT_TRUE(list.terminator);

    struct Case {
        const char* code;
        const char* name;
    } cases[] = {
        {"AB", "ATLANTIC BIGHT          "},
        {"CD", "CORAL DEEP AREA WITH A V"},  // columns 6-29
        {"EF", "UNKNOWN COVERAGE        "},  // unknown: the name of the "ZZ" line
        {"XY", "UNKNOWN COVERAGE        "},
    };
    // The name comes back exactly 24 characters wide: "ATLANTIC BIGHT" has 14 and gains ten
    // blanks, while the long name is cut after its 24th. Columns in a listing depend on that
    // width.
    for (const Case& c : cases) EXPECT_EQ(coverage_name(list, c.code), c.name) << c.code;

    // The choices leave out the sub-code AB01 and the terminator, and they keep the full name that
    // coverage_name cuts.
    EXPECT_EQ(coverage_choices(list),
              (std::vector<std::string>{"AB   ATLANTIC BIGHT",
                                        "CD   CORAL DEEP AREA WITH A VERY LONG NAME"}));

    // Without a terminator an unknown code gets blanks.
    CodeList open = list;
    open.terminator.reset();
    EXPECT_EQ(coverage_name(open, "XY"), std::string(24, ' '));
}

// Unlike coverage_name, this lookup does not fall back to the terminator's name: a code that is
// not found is returned as it stands. Trailing blanks in the code asked for are ignored, so "WGS
// " finds "WGS".
TEST(LookupLists, VexmoldLookupKeepsUnknownCodes) {
    CodeList datums;
    datums.entries = {{"WGS", "WORLD GEODETIC SYSTEM 1984"}, {"NAD27", "NORTH AMERICAN 1927"}};
    datums.terminator = CodeEntry{"ZZZZZ", "UNKNOWN DATUM"};
    EXPECT_EQ(code_name_or_code(datums, "WGS  "), "WORLD GEODETIC SYSTEM 1984");
    EXPECT_EQ(code_name_or_code(datums, "NAD27"), "NORTH AMERICAN 1927");
    EXPECT_EQ(code_name_or_code(datums, "ZZZZZ"), "UNKNOWN DATUM");  // the kept terminator
    EXPECT_EQ(code_name_or_code(datums, "OSGB"), "OSGB");
    // The bare search reports a miss as a null pointer, so its result must be tested before use.
    EXPECT_EQ(find_code(datums, "OSGB"), nullptr);

    CodeList countries;
    countries.entries = {{"US", "UNITED STATES"}, {"CA", "CANADA"}};
    // The choices keep the order of the list and are not sorted: US stays ahead of CA.
    EXPECT_EQ(country_choices(countries),
              (std::vector<std::string>{"US UNITED STATES", "CA CANADA"}));
}

// The database name selects the layout, and the end markers tell the results apart. A database
// without datum lists gives an empty result, so the value must be checked before it is
// dereferenced.
TEST(LookupLists, DatumLayoutsByDatabase) {
    EXPECT_EQ(horizontal_datum_layout("hydzuv")->end_marker, "ZUVXX");
    EXPECT_EQ(vertical_datum_layout("hydzuv")->end_marker, "99");
    EXPECT_EQ(horizontal_datum_layout("wykrux")->end_marker, "ZZZZZ");
    EXPECT_EQ(vertical_datum_layout("wykrux")->end_marker, "ZZZZZZ");
    EXPECT_FALSE(horizontal_datum_layout("trkrux"));
}

// These lists have no codes and no end marker, so reading runs to the end of the file. Writing
// puts carriage return and line feed after each line.
TEST(LookupLists, PlainListsToTheEndOfTheFile) {
    const TempDir scratch("lists_plain");
    const fs::path& dir = scratch.path();
    const std::vector<std::string> institutions = {"SCRIPPS INST OCEANOGRAPHY", "LAMONT-DOHERTY",
                                                   "WOODS HOLE"};
    fs::path cin = dir / code_list_file_name("trkrux", kInstitutionListExtension);
    write_plain_list(cin, institutions);
    EXPECT_EQ(file_bytes(cin), "SCRIPPS INST OCEANOGRAPHY\r\nLAMONT-DOHERTY\r\nWOODS HOLE\r\n");
    EXPECT_EQ(read_plain_list(cin), institutions);

    fs::path cpl = dir / "hydzuv.cpl";
    // Reading also takes bare line feeds, and the unfinished last line still counts as an entry.
    write_bytes(cpl, "RAINIER\nFAIRWEATHER\nTHOMAS JEFFERSON");  // no line end at the end
    EXPECT_EQ(read_plain_list(cpl),
              (std::vector<std::string>{"RAINIER", "FAIRWEATHER", "THOMAS JEFFERSON"}));

    // A missing file is an error for both readers, so it cannot be mistaken for an empty list.
    EXPECT_THROW(read_plain_list(dir / "missing.cin"), FormatError);
    EXPECT_THROW(read_code_list(dir / "missing.cod", kCoverageCodeList), FormatError);
}
