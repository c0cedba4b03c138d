/*
 * Checks the scan, the row reader and the writer of ASCII grids. A grid is some header lines,
 * which the caller gives as a number to skip, followed by one sequence of values; rows come from
 * counting columns, not from line ends. The tests cover separators, rows spread over lines,
 * messages for damaged input, field widths and a written grid read back.
 */
#include "formats/ascii_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
using namespace tamvok::testing;

namespace {

class AsciiGridFiles : public ScratchFolderTest {};

}  // namespace

TEST_F(AsciiGridFiles, ScanCountsValuesAndFindsReals) {
    // skip is the number of header lines. A value counts as real by how it is written, so 3e2
    // does, though it is a whole number. The case with empty rows first has its only real in the
    // third line, so judging by the first row would miss it.
    struct Case {
        const char* name;
        std::string text;
        uint64_t skip;
        uint64_t values;
        bool reals;
    } cases[] = {
        {"integers", "NCOLS 2\nNROWS 2\n1 2\r\n3 4\r\n", 2, 4, false},
        {"integer empty rows first", "-9999 -9999\n-9999 -9999\n1.5 2\n", 0, 6, true},
        {"exponent", "1 2\n3e2 4\n", 0, 4, true},
        {"commas and tabs", "1,2\t3\n4 ,5\n", 0, 5, false},
        {"no values", "NCOLS 2\n", 1, 0, false},
        {"no line end", "1 2 3", 0, 3, false},
    };
    for (const Case& c : cases) {
        const auto path = folder_ / "scan.asc";
        write_bytes(path, c.text);
        const AsciiGridScan scan = scan_ascii_grid(path, c.skip);
        EXPECT_EQ(scan.values, c.values) << c.name;
        EXPECT_EQ(scan.has_reals, c.reals) << c.name;
    }
    write_bytes(folder_ / "bad.asc", "1 2\n3 x4\n");
    try {
        scan_ascii_grid(folder_ / "bad.asc", 0);
        ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
        // The message quotes the offending text and its line, counted from 1.
        EXPECT_NE(std::string(e.what()).find("line 2: \"x4\" is not a grid value"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(scan_ascii_grid(folder_ / "missing.asc", 0), FormatError);
}

TEST_F(AsciiGridFiles, RowsAreCutFromTheSequenceOfValues) {
    // Rows that continue over several lines, as long rows are written.
    const auto path = folder_ / "rows.asc";
    // The first row is split over two lines, and a comma separates as a blank does.
    write_bytes(path, "ncols 3\r\nnrows 2\r\n1 2\r\n3\r\n4.5,-5 6\r\n");
    AsciiGridReader reader(path, 2, 2, 3);
    EXPECT_EQ(reader.read_row(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(reader.read_row(), (std::vector<double>{4.5, -5, 6}));
    EXPECT_EQ(reader.rows_read(), 2);
    // Reading beyond the two declared rows is an error, not an empty row.
    EXPECT_THROW(reader.read_row(), FormatError);
}

TEST_F(AsciiGridFiles, DamagedGridsFailOnTheRowAndLine) {
    const auto path = folder_ / "short.asc";
    write_bytes(path, "1 2 3\n4 5\n");
    AsciiGridReader reader(path, 0, 2, 3);
    // Uses up the complete row, so that the next read meets the one with only 4 and 5.
    reader.read_row();
    try {
        reader.read_row();
        ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("the grid ends in row 2 after 2 of its 3 values"),
                  std::string::npos)
            << e.what();
    }
    write_bytes(path, "1 2 3\n4 five 6\n");
    AsciiGridReader bad(path, 0, 2, 3);
    bad.read_row();
    EXPECT_THROW(bad.read_row(), FormatError);
    EXPECT_THROW(AsciiGridReader(path, 5, 2, 3), FormatError);  // ends in its header
    // A grid of no rows is refused at construction, before anything is read.
    EXPECT_THROW(AsciiGridReader(path, 0, 0, 3), FormatError);
}

TEST(AsciiGridRows, FieldsAsTheTranslatorWritesThem) {
    const std::vector<int32_t> values = {1, -32768, 123456, -1234567, 12345678};
    // Each field is a blank and at least six columns. A longer number widens its field but keeps
    // the blank, so values never run together.
    EXPECT_EQ(ascii_grid_row(values, 1, -32768), "      1 -32768 123456 -1234567 12345678");
    // Values are divided by 10 and fields grow by two columns. The empty value -32768 is not
    // divided; otherwise it would appear as -3276.8.
    EXPECT_EQ(ascii_grid_row(values, 10, -32768),
              "      0.1 -32768.0  12345.6 -123456.7 1234567.8");
    // The sign has to survive when the whole part is 0.
    EXPECT_EQ(ascii_grid_row(std::vector<int32_t>{-5}, 10, -9999), "     -0.5");
}

TEST_F(AsciiGridFiles, WrittenGridsReadBack) {
    const auto path = folder_ / "out.asc";
    const std::vector<int32_t> values = {10, 20, -9999, 40, 55, 60};
    // The values are held in tenths: 55 is written as 5.5, while the empty value -9999 stays
    // -9999.0.
    write_ascii_grid(path, {"NCOLS 3", "NROWS 2"}, 2, 3, values, 10, -9999);
    EXPECT_EQ(
        file_bytes(path),
        "NCOLS 3\r\nNROWS 2\r\n      1.0      2.0  -9999.0\r\n      4.0      5.5      6.0\r\n");
    AsciiGridReader reader(path, 2, 2, 3);
    EXPECT_EQ(reader.read_row(), (std::vector<double>{1, 2, -9999}));
    EXPECT_EQ(reader.read_row(), (std::vector<double>{4, 5.5, 6}));
    // Six values do not fill a grid of 2 by 2, so the writer refuses them.
    EXPECT_THROW(write_ascii_grid(path, {}, 2, 2, values, 1, 0), FormatError);
}
