/*
 * Checks the fixed-width text fields used for column-based records, first writing and then
 * reading. Writers return exactly the requested width: text is padded or cut, and a number that
 * does not fit becomes asterisks instead of losing digits. Readers take a column counted from 1
 * and a width, treat columns past the end of the line as blanks, and give an empty optional for
 * text that is not a number.
 */
#include "formats/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace tamvok::formats;

TEST(FieldsWrite, TextAndIntegers) {
    EXPECT_EQ(format_a("ABC", 5), "ABC  ");
    EXPECT_EQ(format_a("ABCDEFG", 5), "ABCDE");
    EXPECT_EQ(format_a("", 3), "   ");
    EXPECT_EQ(blanks(3), "   ");

    // The third value is the least number of digits: 7 in width 6 with 4 digits gives "  0007",
    // and the minus sign comes on top of those digits. With a minimum of 0 the value 0 has no
    // digits at all and leaves the field blank. -1234 needs five columns, so width 4 is filled
    // with asterisks.
    struct Case {
        int64_t value;
        int w;
        int m;
        const char* out;
    } cases[] = {
        {42, 5, 1, "   42"},  {-42, 5, 1, "  -42"}, {0, 3, 1, "  0"},     {12345, 5, 1, "12345"},
        {123456, 5, 1, "*****"}, {-1234, 4, 1, "****"}, {7, 6, 4, "  0007"}, {-7, 6, 4, " -0007"},
        {0, 3, 0, "   "},     {99999999, 8, 1, "99999999"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_i(c.value, c.w, c.m), c.out) << c.value;
}

// Every digit count and sign, against the C library's own conversion.
TEST(FieldsWrite, IntegersAgreeWithPrintf) {
    std::vector<int64_t> values = {INT64_MIN, INT64_MAX, 0};
    // The bound keeps p * 10 from overflowing: the last p is 10^17, and the next product, 10^18,
    // still fits and ends the loop. INT64_MIN is listed separately and not negated, since its
    // negative does not fit in 64 bits.
    for (int64_t p = 1; p <= INT64_MAX / 10; p *= 10) {
        for (int64_t v : {p - 1, p, p + 1, 5 * p + 3}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    for (int64_t v : values) {
        char expected[128];
        for (const int w : {1, 2, 3, 5, 8, 9, 16, 17, 21, 63, 64, 65, 70}) {
            std::snprintf(expected, sizeof expected, "%*lld", w, static_cast<long long>(v));
            // printf widens a field that is too narrow, while format_i must keep the width and
            // fill it with asterisks. The length of the printf text tells which result to expect.
            EXPECT_EQ(format_i(v, w), std::strlen(expected) > static_cast<size_t>(w)
                                          ? std::string(static_cast<size_t>(w), '*')
                                          : std::string(expected))
                << v << " in " << w;
        }
        // No asterisks can arise here. The longest value takes 20 columns with its sign, and 66
        // digits with a sign take 67 of the 70.
        for (const auto& [w, m] : {std::pair{21, 15}, std::pair{70, 66}, std::pair{70, 63}}) {
            std::snprintf(expected, sizeof expected, "%*.*lld", w, m, static_cast<long long>(v));
            EXPECT_EQ(format_i(v, w, m), expected) << v << " in " << w << "." << m;
        }
    }
}

TEST(FieldsWrite, SignedAndZeroFilled) {
    EXPECT_EQ(format_signed_zero(-42, 6), "-00042");
    EXPECT_EQ(format_signed_zero(42, 6), "+00042");
    EXPECT_EQ(format_signed_zero(0, 4), "+000");
    // The signed form spends a column on the sign even for positive values, so six digits need
    // width 7. The plain form below gives up a column only for a minus.
    EXPECT_EQ(format_signed_zero(123456, 6), "******");
    EXPECT_EQ(format_zero(42, 6), "000042");
    EXPECT_EQ(format_zero(-42, 6), "-00042");
    EXPECT_EQ(format_zero(1234567, 6), "******");
}

TEST(FieldsWrite, Reals) {
    // Halves round away from zero: 0.125 gives 0.13, where printf would normally give 0.12. The
    // zero before the point is dropped when it is the one character too many, as in ".500" for
    // width 4. The point stays with no decimals, a value that rounds to zero loses its minus sign,
    // and a carry can need another column: 9.96 becomes "10.0". NaN fills the field with
    // asterisks.
    struct Case {
        double value;
        int w, d;
        const char* out;
    } cases[] = {
        {12.3456, 8, 3, "  12.346"}, {-12.3456, 8, 3, " -12.346"}, {0.5, 5, 3, "0.500"},
        {0.5, 4, 3, ".500"},         {-0.5, 5, 3, "-.500"},        {-0.5, 6, 3, "-0.500"},
        {179.9995, 7, 3, "180.000"}, {1234.5, 6, 1, "1234.5"},     {12345.5, 6, 1, "******"},
        {-99.0, 7, 3, "-99.000"},    {2.5, 3, 0, " 3."},           {NAN, 5, 1, "*****"},
        {0.125, 5, 2, " 0.13"},      {-0.125, 6, 2, " -0.13"},     {-0.0001, 6, 3, " 0.000"},
        {999.96, 6, 1, "1000.0"},    {9.96, 4, 1, "10.0"},         {0.0, 4, 1, " 0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_f(c.value, c.w, c.d), c.out) << c.value;
}

TEST(FieldsWrite, PutField) {
    std::string line = "ABCDEFGH";
    put_field(line, 3, 2, "xy");
    EXPECT_EQ(line, "ABxyEFGH");
    // Writing past the end first extends the line with blanks, here column 9, and text longer than
    // the field is cut to its width.
    put_field(line, 10, 3, "12345");
    EXPECT_EQ(line, "ABxyEFGH 123");
}

TEST(FieldsRead, ShortLinesAndNumbers) {
    const std::string line = "  123 -45 x7  1.5 -2.25E1";
    EXPECT_EQ(read_text(line, 1, 5), "  123");
    EXPECT_EQ(read_text("AB", 1, 5), "AB   ");
    EXPECT_EQ(read_text("AB", 4, 3), "   ");
    EXPECT_EQ(read_text("AB\r", 1, 4), "AB  ");
    EXPECT_EQ(read_trimmed("AB  C   ", 1, 8), "AB  C");
    EXPECT_TRUE(field_blank("AB", 3, 10));

    // A blank field reads as 0, so a caller that must tell it from a written zero has to ask
    // field_blank first. Columns 6 to 9 hold " -45", and column 7 alone is a bare sign, which is
    // no number.
    struct IntCase {
        int col, w;
        std::optional<int64_t> out;
    } ints[] = {{1, 5, 123}, {6, 4, -45}, {10, 3, std::nullopt}, {40, 3, 0}, {7, 1, std::nullopt}};
    for (const IntCase& c : ints) EXPECT_EQ(read_int(line, c.col, c.w), c.out) << c.col;
    // Line ends read as blanks, beside a number or inside it; a field running past the end
    // of the line reads its blanks.
    struct LineEndCase {
        const char* text;
        int col, w;
        std::optional<int64_t> out;
    } line_ends[] = {{"  42\r\n", 1, 6, 42},  {"\r\n 42", 1, 5, 42}, {"4\r2", 1, 3, std::nullopt},
                     {"  -7", 1, 9, -7},        {"12", 0, 2, 0},         {"12", 1, 0, 0},
                     {"+", 1, 1, std::nullopt}, {"- 3", 1, 3, std::nullopt}};
    for (const LineEndCase& c : line_ends) {
        EXPECT_EQ(read_int(c.text, c.col, c.w), c.out) << c.text;
    }

    EXPECT_DOUBLE_EQ(*read_real(line, 13, 5), 1.5);
    EXPECT_DOUBLE_EQ(*read_real(line, 18, 8), -22.5);
    // Without a point in the text, the last argument says how many trailing digits are decimals,
    // so 125 with one decimal is 12.5.
    EXPECT_DOUBLE_EQ(*read_real("  125", 1, 5, 1), 12.5);  // implied decimal
    EXPECT_DOUBLE_EQ(*read_real("  +1.", 1, 5), 1.0);
    EXPECT_DOUBLE_EQ(*read_real("", 1, 5), 0.0);
    EXPECT_FALSE(read_real("1.2.3", 1, 5));
}
