// Solvech's parts: ASCII fields and lines, the proposed output name.
#include "worker_utilities/solvech/solvech.h"

#include <gtest/gtest.h>

namespace {

using namespace tamvok::utilities::solvech;

// Fields are right-aligned to a width set by the number type and tenths: 7 characters for type 2
// (8 with tenths), 9 for type 4 (11 with tenths), 14 for -4 and 16 for -8.
TEST(AsciiField, WidthsByNumberType) {
    struct Case {
        double value;
        int32_t numType;
        bool tenths;
        const char* field;
    } cases[] = {
        {-32768, 2, false, " -32768"},
        {123.4, 2, true, "   123.4"},
        {-0.5, 2, true, "    -0.5"},
        {2000000, 4, false, "  2000000"},
        {12345678.9, 4, true, " 12345678.9"},
        {-1.25, -4, false, "      -1.25000"},
        {3.5, -8, false, "       3.5000000"},
        // Wider than the field: whole, after one blank, never run into the field before.
        {-2000000000, 4, false, " -2000000000"},
        {-214748364.8, 4, true, " -214748364.8"},
        {1e10, -4, false, " 10000000000.00000"},
        {-123456789.0, -8, false, " -123456789.0000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ascii_field(c.value, c.numType, c.tenths), c.field) << c.value;
}

// A type 2 field takes 7 characters, so the line lengths show the split of the 10000 values: 9601
// on the first line, 399 on the second.
TEST(AsciiRowLines, LongRowsContinueOnFurtherLines) {
    const std::vector<double> row(10000, 7);
    const std::vector<std::string> lines = ascii_row_lines(row, 2, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 9601u * 7);
    EXPECT_EQ(lines[1].size(), 399u * 7);
    EXPECT_EQ(ascii_row_lines(std::vector<double>{1, 2}, 4, false),
              std::vector<std::string>{"        1        2"});
}

// "a.b.c" keeps only "a". A name without a dot gives an empty result, while a leading dot leaves
// nothing before the suffix.
TEST(ProposedName, BeforeTheFirstDot) {
    EXPECT_EQ(proposed_name("depth.grd", ".bin"), "depth_stripped.bin");
    EXPECT_EQ(proposed_name("a.b.c", ".asc"), "a_stripped.asc");
    EXPECT_EQ(proposed_name("nodot", ".bin"), "");
    EXPECT_EQ(proposed_name(".hidden", ".bin"), "_stripped.bin");
}

}  // namespace
