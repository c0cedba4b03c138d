// Nembra's parts: the running range and empty cells, the row listing, GRD98 file names.
#include "worker_utilities/nembra/nembra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tamvok::utilities::nembra;

// An unset minimum and maximum mean no value yet, so the first real cell sets both and no starting
// constant can distort the range. Empty cells and NaN are counted but leave the range alone.
TEST(CellSummaryTest, RangeStartsAtTheFirstCellThatIsNotEmpty) {
    struct Case {
        const char* name;
        std::vector<double> cells;
        double empty;
        std::optional<double> minimum, maximum;
        int64_t empties;
    } cases[] = {
        // Sentinels of 9999999 / -9999999 would have hidden these.
        {"beyond the old sentinels", {12000000, 15000000}, -32767, 12000000, 15000000, 0},
        {"all negative", {-5, -7.5, -6}, -32767, -7.5, -5, 0},
        {"empty first", {-32767, 3, -32767, 1}, -32767, 1, 3, 2},
        {"all empty", {-32767, -32767}, -32767, std::nullopt, std::nullopt, 2},
        {"not a number is empty", {std::nan(""), 2, std::nan("")}, 0, 2, 2, 2},
        {"nothing read", {}, 0, std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CellSummary s;
        for (double v : c.cells) s.add(v, c.empty);
        EXPECT_EQ(s.minimum, c.minimum);
        EXPECT_EQ(s.maximum, c.maximum);
        EXPECT_EQ(s.empty, c.empties);
    }
}

TEST(RowLines, FieldsByNumberType) {
    std::vector<double> cells;
    // Signs alternate, so the widths are checked with and without a minus: 1, -2, 3 and so on to
    // -12.
    for (int i = 1; i <= 12; ++i) cells.push_back(i * (i % 2 == 0 ? -1 : 1));
    // Ten cells fill a line, so the second starts at column 11. Integers of 1, 2 and 4 bytes take
    // 4, 6 and 8 characters.
    EXPECT_EQ(row_lines(cells, 1),
              (std::vector<std::string>{" ->       1:   1  -2   3  -4   5  -6   7  -8   9 -10",
                                        " ->      11:  11 -12"}));
    EXPECT_EQ(row_lines(cells, 2)[1], " ->      11:    11   -12");
    EXPECT_EQ(row_lines(cells, 4)[1], "      11     -12");
    EXPECT_EQ(row_lines(std::vector<double>{-1.5, 1234.56}, -4)[0], "     -1.5   1234.6");
    // With one decimal this needs 15 characters, so the 9-character field is filled with
    // asterisks.
    EXPECT_EQ(row_lines(std::vector<double>{1e12}, -8)[0], "*********");
    EXPECT_TRUE(row_lines(std::vector<double>{}, 2).empty());
}

// The extension needs its dot: "g98" alone is refused, and a dot in a folder name does not mislead
// the check.
TEST(Grd98FileNames, ByExtensionInAnyCase) {
    for (const char* yes : {"a.g98", "B.G98", "x.den", "y.RAD", "dir.x/z.Rad"}) {
        EXPECT_TRUE(grd98_file_name(yes)) << yes;
    }
    for (const char* no : {"a.g03", "g98", "a.g98x", "a.bin", ""}) {
        EXPECT_FALSE(grd98_file_name(no)) << no;
    }
}

}  // namespace
