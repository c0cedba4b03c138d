/*
 * Checks the lookup of Carter areas by position and the correction of echo depths with each area's
 * table. A latitude picks one of 180 rows, a longitude key picks a pair in that row, the pair
 * names one of 85 areas, and the area's table turns a depth into a corrected one or into nothing
 * when it is too short. Both word arrays start with an index, but area positions count from 0 and
 * data positions from 1. The tests use the sample files for known values and small_tables for
 * results that can be worked out by hand.
 */
#include "formats/carter_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

// TAMVOK_SOURCE comes from the build and must name the source folder, or every test on the sample
// tables fails.
const fs::path kRefData = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

class CarterTablesFiles : public ScratchFolderTest {};

const CARTER_TABLES& real_tables() {
    // Read on the first call and then shared by the tests, so a file that cannot be read fails
    // inside a test and not before the tests start. It is const because a change would carry over
    // into later tests.
    static const CARTER_TABLES tables = read_carter_tables(kRefData);
    return tables;
}

// Tables with one area everywhere but the band 10..9 N east of 0 (area 2), and two short
// tables: area 1 to 400 m, area 2 to 300 m.
CARTER_TABLES small_tables() {
    std::array<std::vector<CarterAreaPair>, 180> rows;
    // A pair holds from its longitude east to the next pair, so one pair at -180 covers a whole
    // row.
    for (auto& row : rows) row = {{-180, 1}};
    rows[80] = {{-180, 1}, {0, 2}, {90, 1}};
    // The other 83 areas get tables of two entries that change nothing, 100 and 200 m.
    std::vector<std::vector<int32_t>> tables(85, std::vector<int32_t>{100, 200});
    // Entry n is the corrected depth for n times 100 m, so 300 m in area 1 becomes 377 m.
    tables[0] = {100, 251, 377, 480};
    tables[1] = {100, 198, 296};
    return make_carter_tables(rows, tables);
}

}  // namespace

TEST(CarterTables, IndexesOfTheRealFiles) {
    const CARTER_TABLES& t = real_tables();
    EXPECT_EQ(t.area_words.size(), 5947u);
    EXPECT_EQ(t.data_words.size(), 5812u);
    // The index takes words 0 to 180, so the first pair starts at word 181, counted from 0. The
    // last index word is the end of the pairs and equals the word count: (5947 - 181) / 2 = 2883
    // pairs.
    EXPECT_EQ(t.area_word(0), 181);
    EXPECT_EQ(t.area_word(180), 5947);
    // Here positions count from 1: the 86 index words come first, the first table starts at word
    // 87, and the closing index word is one more than the 5812 words.
    EXPECT_EQ(t.data_word(0), 87);
    EXPECT_EQ(t.data_word(85), 5813);
    size_t pairs = 0;
    for (int r = 0; r < CARTER_TABLES::kRows; ++r) pairs += t.row_pairs(r).size();
    EXPECT_EQ(pairs, 2883u);
    EXPECT_EQ(t.row_pairs(0), (std::vector<CarterAreaPair>{{-180, 1}}));
    for (int a = 1; a <= 85; ++a) EXPECT_EQ(t.table_depth_m(a, 1), 100) << a;
    EXPECT_EQ(t.table_span(7).length(), 6);
    EXPECT_EQ(t.table_span(52).length(), 120);
    EXPECT_EQ(t.table_span(53).length(), 120);
    EXPECT_THROW(t.table_span(0), std::out_of_range);
    EXPECT_THROW(t.table_span(86), std::out_of_range);
    // Area 7 has six entries, numbered from 1, so entry 7 would already belong to area 8.
    EXPECT_THROW(t.table_depth_m(7, 7), std::out_of_range);
    EXPECT_THROW(t.row_pairs(180), std::out_of_range);
}

TEST(CarterTables, RowAndLongitudeKey) {
    struct RowCase {
        double lat;
        // Row r runs from 90 - r down to 89 - r and includes its southern edge, so 89 is still row
        // 0 and 88.99 is row 1. The pole at 90 would fall before the first row and is put into row
        // 0.
        int row;
    } rows[] = {{90, 0}, {89.5, 0}, {89, 0}, {88.99, 1}, {0, 89}, {-0.5, 90}, {-90, 179}};
    for (const RowCase& c : rows) EXPECT_EQ(carter_row(c.lat), c.row) << c.lat;
    struct KeyCase {
        double lon;
        // The key is the whole degree at or west of the longitude, so -0.5 gives -1 and -5.5 gives
        // -6. A value a hair below a whole degree, such as -5.00000005, still counts as that
        // degree.
        int key;
    } keys[] = {{-0.5, -1},     {0, 0},   {0.5, 0},          {179.9, 179}, {-180, -180},
                {-179.5, -180}, {-5, -5}, {-5.00000005, -5}, {-5.5, -6}};
    for (const KeyCase& c : keys) EXPECT_EQ(carter_longitude_key(c.lon), c.key) << c.lon;
}

TEST(CarterTables, SampleCorrections) {
    struct Case {
        double lat, lon;
        int32_t h;
        int area;
        // First word of the area's table and the word after its last, so e - s is the number of
        // entries: 363 - 357 = 6 for area 7, which ends at 600 m.
        int32_t s, e;
        std::optional<int32_t> c;  // nothing: beyond the table
    } cases[] = {
        {30, -40, 2000, 18, 1023, 1093, 2005},
        {30, -40, 2050, 18, 1023, 1093, 2055},
        {20, 38.5, 2250, 75, 5218, 5248, 2330},
        {35, 18, 4321, 45, 2873, 2928, 4450},
        {43, 34, 1999, 46, 2928, 2958, 1979},
        {85, 0, 3456, 1, 87, 147, 3398},
        {-60, 90, 5555, 34, 2183, 2263, 5545},
        {58, 20, 600, 7, 357, 363, 577},
        {58, 20, 601, 7, 357, 363, std::nullopt},
        {0, -180, 250, 53, 3523, 3643, 256},
        {-10.5, -0.5, 7777, 24, 1493, 1563, std::nullopt},
        {90, 0, 250, 1, 87, 147, 241},
        {-90, 0, 250, 32, 2023, 2103, 241},
    };
    const CARTER_TABLES& t = real_tables();
    for (const Case& c : cases) {
        std::optional<int> area = carter_area(t, c.lat, c.lon);
        ASSERT_TRUE(area) << c.lat << " " << c.lon;
        EXPECT_EQ(*area, c.area) << c.lat << " " << c.lon;
        // Asked for only after the ASSERT, since without an area there is no number to pass on.
        CarterTableSpan span = t.table_span(*area);
        EXPECT_EQ(span.start, c.s) << c.lat;
        EXPECT_EQ(span.end, c.e) << c.lat;
        EXPECT_EQ(carter_true_depth_m(t, *area, c.h), c.c) << c.lat << " " << c.h;
    }
}

TEST(CarterTables, KnownPlaces) {
    struct Case {
        double lat, lon;
        int area;
        // Depth the table reaches, at 100 m an entry: 70 entries for area 18 make 7000.
        int32_t table_to_m;
        std::optional<int32_t> depth_for_2000;
    } cases[] = {
        {30, -40, 18, 7000, 2005}, {20, -160, 52, 12000, 1988}, {20, 38.5, 75, 3000, 2068},
        {35, 18, 45, 5500, 2034},  {43, 34, 46, 3000, 1980},    {40, 135, 77, 4000, 1955},
        {85, 0, 1, 6000, 1951},    {-60, 90, 34, 8000, 1960},   {58, 20, 7, 600, std::nullopt},
    };
    const CARTER_TABLES& t = real_tables();
    for (const Case& c : cases) {
        std::optional<int> area = carter_area(t, c.lat, c.lon);
        ASSERT_TRUE(area);
        EXPECT_EQ(*area, c.area) << c.lat << " " << c.lon;
        EXPECT_EQ(t.table_span(*area).length() * 100, c.table_to_m) << c.area;
        EXPECT_EQ(carter_true_depth_m(t, *area, 2000), c.depth_for_2000) << c.area;
    }
}

TEST(CarterTables, PositionLimits) {
    const CARTER_TABLES& t = real_tables();
    // 180 E and 180 W are one meridian, and a row has no pair at 180, so 180 has to be looked up
    // as -180.
    EXPECT_EQ(carter_area(t, 0, 180), carter_area(t, 0, -180));
    EXPECT_EQ(carter_area(t, 10, 180), carter_area(t, 10, -180));
    EXPECT_FALSE(carter_area(t, 90.0001, 0));
    EXPECT_FALSE(carter_area(t, -90.5, 0));
    EXPECT_FALSE(carter_area(t, 0, 180.5));
    // The range is checked on the longitude itself, without the small allowance that the longitude
    // key makes.
    EXPECT_FALSE(carter_area(t, 0, -180.0000001));
    // Comparisons with NaN come out false, so a test that looks just for values beyond the limits
    // would let it through.
    EXPECT_FALSE(carter_area(t, std::nan(""), 0));
}

TEST(CarterTables, InterpolationRules) {
    const CARTER_TABLES t = small_tables();
    struct Case {
        int area;
        int32_t h;
        // Below 200 m the depth comes back unchanged, even where the table says otherwise. From
        // there it is interpolated and rounded: 250 m in area 1 gives 251 + 50 * 126 / 100 = 314,
        // and 399 m gives 377 + 99 * 103 / 100 = 478.97, so 479. The last entry still counts, and
        // one metre more gives nothing.
        std::optional<int32_t> c;
    } cases[] = {
        {1, 150, 150},          {1, 199, 199},          {1, 200, 251}, {1, 250, 314},
        {1, 300, 377},          {1, 399, 479},          {1, 400, 480}, {1, 401, std::nullopt},
        {1, 500, std::nullopt}, {2, 250, 247},          {2, 300, 296}, {2, 301, std::nullopt},
        {3, 200, 200},          {3, 201, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(carter_true_depth_m(t, c.area, c.h), c.c) << c.area << " " << c.h;
    }
    // Key -1 lies west of the pair at 0, so the pair at -180 still applies.
    EXPECT_EQ(carter_area(t, 9.5, -0.5), 1);
    EXPECT_EQ(carter_area(t, 9.5, 0), 2);
    EXPECT_EQ(carter_area(t, 9.5, 89.99), 2);
    EXPECT_EQ(carter_area(t, 9.5, 90), 1);
    // Latitude 10.5 is row 79, which has a single pair, so the band of area 2 does not reach it.
    EXPECT_EQ(carter_area(t, 10.5, 45), 1);
}

TEST(CarterTables, AreaWalk) {
    const CARTER_TABLES t = small_tables();
    using End = CarterAreaWalk::End;
    // Row 80 (10..9 N) holds the pairs (-180, 1), (0, 2), (90, 1) at words 341, 343, 345.
    struct Case {
        double lon;
        int key;
        int area;
        // Word of the last pair looked at, which need not be the pair that gave the area. For -0.5
        // the walk reads the pair at 343, finds 0 to be beyond key -1 and keeps area 1 from the
        // pair before.
        int32_t last_word;
        // Tells why the walk stopped: at a pair equal to the key, at one beyond it, or at the end
        // of the row.
        End end;
    } cases[] = {
        {-0.5, -1, 1, 343, End::kBeyond},   {0, 0, 2, 343, End::kExact},
        {100, 100, 1, 345, End::kLastPair}, {90, 90, 1, 345, End::kExact},
        {-180, -180, 1, 341, End::kExact},  {180, -180, 1, 341, End::kExact},
    };
    for (const Case& c : cases) {
        const std::optional<CarterAreaWalk> walk = carter_area_walk(t, 9.5, c.lon);
        ASSERT_TRUE(walk) << c.lon;
        EXPECT_EQ(walk->row, 80);
        EXPECT_EQ(walk->key, c.key) << c.lon;
        EXPECT_EQ(walk->area, c.area) << c.lon;
        EXPECT_EQ(walk->first_word, 341);
        EXPECT_EQ(walk->end_word, 347);
        EXPECT_EQ(walk->last_word, c.last_word) << c.lon;
        EXPECT_EQ(walk->end, c.end) << c.lon;
        // The walk and the plain lookup must agree, or a report of the walk would explain a
        // different result.
        EXPECT_EQ(carter_area(t, 9.5, c.lon), walk->area);
    }
    const std::optional<CarterAreaWalk> single = carter_area_walk(t, 45, 10);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->end, End::kLastPair);
    EXPECT_EQ(single->last_word, single->first_word);
    EXPECT_FALSE(carter_area_walk(t, 90.5, 0));
    EXPECT_FALSE(carter_area_walk(t, 0, -180.5));
}

TEST_F(CarterTablesFiles, RoundTrips) {
    const fs::path area = folder_ / "cartarea.bin";
    const fs::path data = folder_ / "cartdata.bin";
    write_carter_tables(area, data, real_tables());
    // Equal bytes mean that the writer adds nothing of its own and keeps the index words as they
    // were read.
    EXPECT_EQ(read_file_bytes(area), read_file_bytes(kRefData / "cartarea.bin"));
    EXPECT_EQ(read_file_bytes(data), read_file_bytes(kRefData / "cartdata.bin"));

    write_carter_tables(area, data, small_tables());
    EXPECT_EQ(read_carter_tables(folder_), small_tables());
    // 181 index words and 182 pairs of two words: 179 rows with one pair and row 80 with three.
    EXPECT_EQ(fs::file_size(area), 4u * (181 + 2 * 182));
}

TEST_F(CarterTablesFiles, FindsUpperCaseNames) {
    write_carter_tables(folder_ / "CARTAREA.BIN", folder_ / "CARTDATA.BIN", small_tables());
    EXPECT_EQ(read_carter_tables(folder_), small_tables());
    // One file without the other is an error, as areas are of no use without their tables.
    fs::remove(folder_ / "CARTDATA.BIN");
    EXPECT_THROW(read_carter_tables(folder_), FormatError);
}

TEST_F(CarterTablesFiles, DamagedTables) {
    const CARTER_TABLES good = small_tables();
    using Change = void (*)(CARTER_TABLES&);
    struct Case {
        const char* what;
        // Changes one thing in a copy of good tables. A plain function pointer is enough because
        // the lambdas capture nothing.
        Change change;
    } cases[] = {
        {"area file shorter than its index", [](CARTER_TABLES& t) { t.area_words.resize(100); }},
        {"row index past the end", [](CARTER_TABLES& t) { t.area_words[180] += 2; }},
        {"row index inside the index", [](CARTER_TABLES& t) { t.area_words[0] = 100; }},
        {"row index negative", [](CARTER_TABLES& t) { t.area_words[5] = -4; }},
        {"row index not increasing", [](CARTER_TABLES& t) { t.area_words[81] = t.area_words[80]; }},
        {"row of an odd number of words", [](CARTER_TABLES& t) { t.area_words[81] -= 1; }},
        {"first pair not at -180",
         [](CARTER_TABLES& t) { t.area_words[static_cast<size_t>(t.area_words[3])] = -179; }},
        {"pairs not increasing",
         [](CARTER_TABLES& t) { t.area_words[static_cast<size_t>(t.area_words[80]) + 2] = -180; }},
        {"pair east of 179",
         [](CARTER_TABLES& t) { t.area_words[static_cast<size_t>(t.area_words[80]) + 4] = 180; }},
        {"area 0",
         [](CARTER_TABLES& t) { t.area_words[static_cast<size_t>(t.area_words[7]) + 1] = 0; }},
        {"area 86",
         [](CARTER_TABLES& t) { t.area_words[static_cast<size_t>(t.area_words[7]) + 1] = 86; }},
        {"data file shorter than its index", [](CARTER_TABLES& t) { t.data_words.resize(80); }},
        {"area index past the end", [](CARTER_TABLES& t) { t.data_words[85] += 1; }},
        {"area index inside the index", [](CARTER_TABLES& t) { t.data_words[0] = 86; }},
        {"area index not increasing", [](CARTER_TABLES& t) { t.data_words[10] = t.data_words[9]; }},
        {"data words cut", [](CARTER_TABLES& t) { t.data_words.pop_back(); }},
    };
    const fs::path area = folder_ / "cartarea.bin";
    const fs::path data = folder_ / "cartdata.bin";
    // Writes the words without checking them, because write_carter_tables refuses these tables and
    // could not produce the damaged files.
    auto write_raw = [&](const CARTER_TABLES& t) {
        ByteWriter a, d;
        for (int32_t w : t.area_words) a.i32(w);
        for (int32_t w : t.data_words) d.i32(w);
        write_file_bytes(area, a.bytes());
        write_file_bytes(data, d.bytes());
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one damage cannot hide behind the one before.
        CARTER_TABLES t = good;
        c.change(t);
        write_raw(t);
        EXPECT_THROW(read_carter_tables(area, data), FormatError) << c.what;
        // The writer must hold to the same rules as the reader, or it could leave files that
        // cannot be read back.
        EXPECT_THROW(write_carter_tables(area, data, t), FormatError) << c.what;
    }
    // A file ending in a part of a word.
    write_raw(good);
    // Three bytes remain of the last word here, and one byte in the area file below; either way
    // the size is no longer a multiple of 4.
    fs::resize_file(data, fs::file_size(data) - 1);
    EXPECT_THROW(read_carter_tables(area, data), FormatError);
    write_raw(good);
    fs::resize_file(area, fs::file_size(area) - 3);
    EXPECT_THROW(read_carter_tables(area, data), FormatError);
    EXPECT_THROW(read_carter_tables(folder_ / "none.bin", data), FormatError);
}
