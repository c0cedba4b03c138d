/*
 * Checks a table of feature codes kept as text, one entry per line, at two levels: single lines
 * decoded and encoded in memory, then whole files written and read in a scratch folder. A line
 * holds a three-column code, one separator column and a description, and a marker in the text
 * turns a point feature into a line feature. The writer must refuse an entry that would come back
 * different, so a table it accepts reads back equal. Malformed input gives an empty optional for a
 * single line but a FormatError for a file.
 */
#include "formats/feature_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

class FeatureCodesFiles : public ScratchFolderTest {};

const std::string kPoint(TCartoCodeRec::kPointFeature);
const std::string kLine(TCartoCodeRec::kLineFeature);

}  // namespace

TEST(FeatureCodes, DecodesLines) {
    const std::string long_text(100, 'x');
    // The code is read from columns 1 to 3, column 4 is skipped whatever it holds, and the
    // description starts at column 5, so "126xWhole feet" gives 126 and "Whole feet". The marker
    // matches in any letter case; it and the text after it are dropped, while the blank before it
    // stays. It is looked for before the description is cut to 80 characters: in the 998 line it
    // begins after 100 characters and still makes a line feature.
    struct Case {
        std::string line;
        int16_t code;
        std::string kind;
        std::string description;
    } cases[] = {
        {"711 Sounding", 711, kPoint, "Sounding"},
        {" 12 Submarine cable (line feature)", 12, kLine, "Submarine cable "},
        {"  5 Pipeline (LINE FEATURE)", 5, kLine, "Pipeline "},
        {" 40 Depth contour (Line Feature) dashed", 40, kLine, "Depth contour "},
        {"505 Rock awash", 505, kPoint, "Rock awash"},
        {"125", 125, kPoint, ""},
        {"12 ", 12, kPoint, ""},
        {"-12 Negative", -12, kPoint, "Negative"},
        {"126xWhole feet", 126, kPoint, "Whole feet"},
        {"  7 (line feature)", 7, kLine, ""},
        {"  8 Rock (line", 8, kPoint, "Rock (line"},
        {"999 " + long_text, 999, kPoint, std::string(80, 'x')},
        {"998 " + long_text + "(line feature)", 998, kLine, std::string(80, 'x')},
    };
    for (const Case& c : cases) {
        std::optional<TCartoCodeRec> entry = decode_carto_code_line(c.line);
        ASSERT_TRUE(entry) << c.line;
        EXPECT_EQ(entry->code, c.code) << c.line;
        EXPECT_EQ(entry->kind, c.kind) << c.line;
        EXPECT_EQ(entry->description, c.description) << c.line;
        EXPECT_EQ(entry->is_line_feature(), c.kind == kLine) << c.line;
    }
    // Three blanks are no code, unlike a blank numeric field, which reads as 0. "1 2 Text" fails
    // because its first three columns hold a blank between digits, and "7a  Text" because of the
    // letter.
    for (const char* bad : {"", "   ", "abc Text", "7a  Text", " - Text", "1 2 Text"}) {
        EXPECT_FALSE(decode_carto_code_line(bad)) << bad;
    }
}

TEST(FeatureCodes, EncodesLines) {
    EXPECT_EQ(encode_carto_code_line({711, kPoint, "Sounding"}), "711 Sounding");
    // The marker follows the description directly, without an added blank, so the blank seen here
    // comes from the description itself. This mirrors the decoder, which keeps that blank.
    EXPECT_EQ(encode_carto_code_line({12, kLine, "Submarine cable "}),
              " 12 Submarine cable (line feature)");
    // The separator is written even when the description is empty.
    EXPECT_EQ(encode_carto_code_line({-5, kPoint, ""}), " -5 ");
}

// Duplicate codes are allowed in a table. The search returns a pointer to the earliest match in
// table order, or null when the code is absent, so callers must test the result before using it.
TEST(FeatureCodes, FirstEntryWins) {
    std::vector<TCartoCodeRec> table = {
        {711, kPoint, "Sounding"}, {505, kPoint, "Rock"}, {711, kPoint, "Second sounding"}};
    ASSERT_NE(find_carto_code(table, 711), nullptr);
    EXPECT_EQ(find_carto_code(table, 711)->description, "Sounding");
    EXPECT_EQ(find_carto_code(table, 505)->description, "Rock");
    EXPECT_EQ(find_carto_code(table, 1), nullptr);
}

TEST_F(FeatureCodesFiles, RoundTripWithCrLf) {
    // The entries are out of numeric order and must stay so in the file. They include a negative
    // code, an empty description and a line feature without a blank before its marker.
    const std::vector<TCartoCodeRec> table = {
        {711, kPoint, "Sounding"},
        {12, kLine, "Submarine cable "},
        {505, kPoint, "Rock awash"},
        {-7, kLine, "Shoreline"},
        {1, kPoint, ""},
    };
    const fs::path path = folder_ / "zerize.ccd";
    write_feature_codes(path, table);
    EXPECT_EQ(file_bytes(path),
              "711 Sounding\r\n 12 Submarine cable (line feature)\r\n505 Rock awash\r\n"
              " -7 Shoreline(line feature)\r\n  1 \r\n");
    EXPECT_EQ(read_feature_codes(path), table);
}

TEST_F(FeatureCodesFiles, ReadsLfLines) {
    // The last line has no line end and still counts as an entry.
    write_bytes(folder_ / "zerize.ccd", "711 Sounding\n 12 Cable (LINE FEATURE)\n505 Rock");
    std::vector<TCartoCodeRec> table = read_feature_codes(folder_ / "zerize.ccd");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1], (TCartoCodeRec{12, kLine, "Cable "}));
    EXPECT_EQ(table[2], (TCartoCodeRec{505, kPoint, "Rock"}));
}

TEST_F(FeatureCodesFiles, DamagedTables) {
    // A line end closes a line and does not open another one, so a normal file has no empty last
    // entry. An extra empty line is an error even at the end of the file.
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"an empty line", "711 Sounding\r\n\r\n505 Rock\r\n"},
        {"a blank code", "711 Sounding\r\n    Rock\r\n"},
        {"a word for a code", "711 Sounding\r\nabc Rock\r\n"},
        {"a trailing empty line", "711 Sounding\r\n\r\n"},
    };
    for (const Case& c : cases) {
        write_bytes(folder_ / "zerize.ccd", c.text);
        EXPECT_THROW(read_feature_codes(folder_ / "zerize.ccd"), FormatError) << c.what;
    }
    try {
        write_bytes(folder_ / "zerize.ccd", "711 Sounding\r\nabc Rock\r\n");
        read_feature_codes(folder_ / "zerize.ccd");
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
    // A file that cannot be found is an error, while an existing file of zero bytes is a valid
    // table without entries.
    EXPECT_THROW(read_feature_codes(folder_ / "missing.ccd"), FormatError);
    write_bytes(folder_ / "empty.ccd", "");
    EXPECT_TRUE(read_feature_codes(folder_ / "empty.ccd").empty());
}

TEST_F(FeatureCodesFiles, WriterRefusesWhatWouldNotReadBack) {
    // Three columns limit the code to -99 through 999, and a description may have 80 characters at
    // most. A marker inside the description is refused for both kinds: a point would read back as
    // a line, and a line feature "Cable (line feature)" would lose everything from the first
    // marker on and return as "Cable ".
    struct Case {
        const char* what;
        TCartoCodeRec entry;
    } cases[] = {
        {"code too large", {1000, kPoint, "x"}},
        {"code too small", {-100, kPoint, "x"}},
        {"unknown kind", {1, "Area Feature", "x"}},
        {"description over 80", {1, kPoint, std::string(81, 'x')}},
        {"line end", {1, kPoint, "two\nlines"}},
        {"marker in a point feature", {1, kPoint, "Cable (Line Feature)"}},
        {"marker in a line feature", {1, kLine, "Cable (line feature)"}},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(write_feature_codes(folder_ / "zerize.ccd", {c.entry}), FormatError) << c.what;
    }
    // The largest code with the longest description, and below it the smallest code, lie just
    // inside the limits and must be accepted.
    EXPECT_NO_THROW(
        write_feature_codes(folder_ / "zerize.ccd", {{999, kPoint, std::string(80, 'x')}}));
    EXPECT_NO_THROW(write_feature_codes(folder_ / "zerize.ccd", {{-99, kLine, "x"}}));
}
