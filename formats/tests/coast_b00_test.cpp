/*
 * Checks the reading and writing of b00 coastline files, which are rows of 10-byte records
 * numbered from 1. A directory of 40-byte entries comes first and ends with a terminator; each
 * entry gives a block's first record, point count and bounding box, and the blocks of points
 * follow. The stop rule says which sign of the terminator ends the directory, and the damage rule
 * says whether a bad entry refuses the file or ends the list there. make_coast_block derives count
 * and box from the points, while the writer assigns the first records, so the tests compare those
 * separately.
 */
#include "formats/coast_b00.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

const fs::path kRefData = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

class CoastB00Files : public ScratchFolderTest {};

// Two small blocks: a line of three points and two lines in one block.
std::vector<CoastB00Block> small_blocks() {
    // A thinning code of 0 marks the start of a line, so the second block has a line of three
    // points and one of two. The second argument becomes the entry's end marker, which must not be
    // -1.
    return {
        make_coast_block(
            {{10000000, 170000000, 0}, {12000000, 171000000, 30030}, {11000000, 179000000, 30030}},
            1),
        make_coast_block({{-5000000, -10000000, 0},
                          {-4000000, -9000000, 6},
                          {-6000000, -8000000, 30030},
                          {-1000000, -2000000, 0},
                          {-2000000, -3000000, 30030}},
                         2)};
}

}  // namespace

TEST(CoastB00, RealFiles) {
    struct Case {
        const char* file;
        size_t entries;
        uint64_t points;
    } cases[] = {
        {"plimex.b00", 266, 91932}, {"kfs1mres.b00", 1625, 456877}, {"zuvconus.b00", 565, 997211}};
    for (const Case& c : cases) {
        const fs::path path = kRefData / c.file;
        // The terminator carries both signs, marker -1 and count 0, so both rules have to find the
        // same entries.
        CoastB00Reader by_marker(path, CoastStopRule::kEndMarker);
        CoastB00Reader by_count(path, CoastStopRule::kZeroCount);
        ASSERT_EQ(by_marker.entries().size(), c.entries) << c.file;
        EXPECT_EQ(by_count.entries(), by_marker.entries()) << c.file;
        COAST_B00_ENTRY terminator;
        terminator.end_marker = -1;
        EXPECT_EQ(by_marker.terminator(), terminator) << c.file;
        EXPECT_EQ(by_count.terminator(), terminator) << c.file;

        uint64_t points = 0;
        // Points start in the record after the directory. For plimex.b00 that is 267 entries of 4
        // records, the terminator included, so the first point is record 1069.
        int32_t next = static_cast<int32_t>(by_marker.directory_records()) + 1;
        for (const COAST_B00_ENTRY& e : by_marker.entries()) {
            EXPECT_NE(e.end_marker, -1);
            EXPECT_GT(e.point_count, 0);
            EXPECT_EQ(e.first_point, next) << c.file;  // blocks follow each other
            next += e.point_count;
            points += static_cast<uint64_t>(e.point_count);
            // The box must be in order and in range, in millionths of a degree.
            EXPECT_LE(e.south_udeg, e.north_udeg);
            EXPECT_LE(e.west_udeg, e.east_udeg);
            EXPECT_GE(e.south_udeg, -90000000);
            EXPECT_LE(e.north_udeg, 90000000);
            EXPECT_GE(e.west_udeg, -180000000);
            EXPECT_LE(e.east_udeg, 180000000);
            // No block crosses 0.
            EXPECT_TRUE(e.east_udeg <= 0 || e.west_udeg >= 0) << c.file;
        }
        EXPECT_EQ(points, c.points) << c.file;
        // The file ends with the last point.
        EXPECT_EQ(static_cast<uint64_t>(next - 1) * 10, fs::file_size(path)) << c.file;

        // A few blocks: the box is the points' extent, and a line starts the block.
        const size_t n = by_marker.entries().size();
        // Block numbers here count from 0, unlike the record numbers in the entries.
        for (size_t i : {size_t{0}, n / 3, n / 2, n - 1}) {
            std::vector<COAST_B00_POINT> block = by_marker.read_points(i);
            ASSERT_EQ(block.size(), static_cast<size_t>(by_marker.entries()[i].point_count));
            EXPECT_TRUE(block.front().starts_line()) << c.file << " " << i;
            // Works the box out again from the points. Marker 0 is just a filler, as the
            // comparison below looks at the four sides alone.
            COAST_B00_ENTRY extent = make_coast_block(block, 0).entry;
            const COAST_B00_ENTRY& e = by_marker.entries()[i];
            EXPECT_EQ(extent.north_udeg, e.north_udeg) << c.file << " " << i;
            EXPECT_EQ(extent.south_udeg, e.south_udeg) << c.file << " " << i;
            EXPECT_EQ(extent.west_udeg, e.west_udeg) << c.file << " " << i;
            EXPECT_EQ(extent.east_udeg, e.east_udeg) << c.file << " " << i;
            EXPECT_LE(block.size(), 4000u);
        }
    }
}

TEST(CoastB00, ThinningCodes) {
    struct Case {
        // A point is used at a resolution that divides its code. 30030 is 2 * 3 * 5 * 7 * 11 * 13
        // and so is kept at 7 and 13, while 2310 lacks the factor 13 and is dropped there. Every
        // number divides 0, so the start of a line is used at each resolution.
        int16_t code;
        int resolution;
        bool used;
    } cases[] = {{0, 13, true},    {30030, 13, true}, {30030, 7, true}, {2310, 13, false},
                 {2310, 11, true}, {1, 1, true},      {1, 2, false},    {6, 3, true},
                 {6, 5, false},    {210, 7, true},    {30, 4, false},   {0, 4, true}};
    for (const Case& c : cases) {
        COAST_B00_POINT p;
        p.thinning_code = c.code;
        EXPECT_EQ(p.used_at(c.resolution), c.used) << c.code << " at " << c.resolution;
    }
}

TEST(CoastB00, EntryBytes) {
    // In order: first point, point count, end marker, north, west, south, east.
    COAST_B00_ENTRY e{41, 3, 2, 12000000, 170000000, 10000000, 179000000};
    uint8_t bytes[COAST_B00_ENTRY::kWidth];
    // The filler shows that the encoder writes the unused bytes as 0 instead of leaving what was
    // there.
    std::fill(std::begin(bytes), std::end(bytes), uint8_t{0xAA});
    encode_coast_entry(e, bytes);
    EXPECT_EQ(get_i32(bytes + 0), 41);
    EXPECT_EQ(get_i32(bytes + 4), 3);
    EXPECT_EQ(get_i16(bytes + 8), 2);
    // An entry has the shape of four point records, each two 32-bit numbers and a 16-bit one. The
    // second record is empty, the third holds the north-west corner and the fourth the south-east
    // corner.
    for (size_t i = 10; i < 20; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(get_i32(bytes + 20), 12000000);
    EXPECT_EQ(get_i32(bytes + 24), 170000000);
    EXPECT_EQ(get_i16(bytes + 28), 0);
    EXPECT_EQ(get_i32(bytes + 30), 10000000);
    EXPECT_EQ(get_i32(bytes + 34), 179000000);
    EXPECT_EQ(get_i16(bytes + 38), 0);
    EXPECT_EQ(decode_coast_entry(bytes), e);
}

TEST_F(CoastB00Files, RealFileRoundTripsByteForByte) {
    const fs::path source = kRefData / "plimex.b00";
    const fs::path copy = folder_ / "plimex.b00";
    // The writer sets the first points anew, so equal bytes also show that it lays out directory
    // and blocks as the sample file does.
    write_coast_b00(copy, read_coast_b00(source));
    EXPECT_EQ(read_file_bytes(copy), read_file_bytes(source));
}

TEST_F(CoastB00Files, SmallFileRoundTrips) {
    const fs::path path = folder_ / "small.b00";
    const std::vector<CoastB00Block> blocks = small_blocks();
    write_coast_b00(path, blocks);
    // Directory of two entries and the terminator (12 records), then 8 points.
    EXPECT_EQ(fs::file_size(path), 10u * (12 + 8));
    for (CoastStopRule rule : {CoastStopRule::kEndMarker, CoastStopRule::kZeroCount}) {
        std::vector<CoastB00Block> back = read_coast_b00(path, rule);
        ASSERT_EQ(back.size(), 2u);
        // Records 1 to 12 are the directory, so the first block starts at 13 and the second, after
        // three points, at 16.
        EXPECT_EQ(back[0].entry.first_point, 13);
        EXPECT_EQ(back[1].entry.first_point, 16);
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].points, blocks[i].points);
            EXPECT_EQ(back[i].entry.point_count, static_cast<int32_t>(blocks[i].points.size()));
            // The marker given to make_coast_block must come through unchanged, as it is not
            // worked out from the points.
            EXPECT_EQ(back[i].entry.end_marker, blocks[i].entry.end_marker);
            EXPECT_EQ(back[i].entry.north_udeg, blocks[i].entry.north_udeg);
            EXPECT_EQ(back[i].entry.west_udeg, blocks[i].entry.west_udeg);
        }
    }
    EXPECT_EQ(blocks[0].entry.north_udeg, 12000000);
    EXPECT_EQ(blocks[0].entry.south_udeg, 10000000);
    EXPECT_EQ(blocks[0].entry.west_udeg, 170000000);
    EXPECT_EQ(blocks[0].entry.east_udeg, 179000000);

    write_coast_b00(path, {});
    // Without blocks the file is the terminator alone, one entry of 40 bytes.
    EXPECT_EQ(fs::file_size(path), 40u);
    EXPECT_TRUE(read_coast_b00(path).empty());
    EXPECT_TRUE(read_coast_b00(path, CoastStopRule::kZeroCount).empty());
}

TEST_F(CoastB00Files, WriterRefusesBlocksThatEndTheWalk) {
    // A count of 0 or a marker of -1 is a stop sign, so such an entry would end the directory
    // early and hide the blocks after it.
    std::vector<CoastB00Block> empty_block = {make_coast_block({}, 1)};
    EXPECT_THROW(write_coast_b00(folder_ / "x.b00", empty_block), FormatError);
    std::vector<CoastB00Block> marked = {make_coast_block({{0, 0, 0}}, -1)};
    EXPECT_THROW(write_coast_b00(folder_ / "x.b00", marked), FormatError);
}

TEST_F(CoastB00Files, DamagedFiles) {
    const fs::path good_path = folder_ / "good.b00";
    write_coast_b00(good_path, small_blocks());
    const std::vector<uint8_t> good = read_file_bytes(good_path);
    // Each helper changes one number in its own copy, so good stays whole for the next case.
    auto with_i32 = [&](size_t offset, int32_t v) {
        std::vector<uint8_t> b = good;
        put_i32(b.data() + offset, v);
        return b;
    };
    auto with_i16 = [&](size_t offset, int16_t v) {
        std::vector<uint8_t> b = good;
        put_i16(b.data() + offset, v);
        return b;
    };
    const size_t second = COAST_B00_ENTRY::kWidth;
    // Byte 80. In an entry the count is at offset 4 and the marker at offset 8, which gives the
    // offsets used below.
    const size_t terminator = 2 * COAST_B00_ENTRY::kWidth;
    struct Case {
        const char* what;
        // The whole file has 200 bytes, with the directory in the first 120. A cut at 70 falls in
        // the second entry and one at 110 in the terminator, where the count can be read but the
        // entry is not complete. The second block starts at record 16, so a count of 6 needs
        // record 21 of 20. The huge count would need 20000000000 bytes, more than 32 bits can
        // hold.
        std::vector<uint8_t> bytes;
        // With the sign its rule looks for gone, the terminator no longer ends the directory, and
        // what follows it are points and not entries.
        CoastStopRule rule;
    } cases[] = {
        {"empty", {}, CoastStopRule::kEndMarker},
        {"ends in the directory", std::vector<uint8_t>(good.begin(), good.begin() + 70),
         CoastStopRule::kEndMarker},
        {"ends in the terminator", std::vector<uint8_t>(good.begin(), good.begin() + 110),
         CoastStopRule::kZeroCount},
        {"truncated points", std::vector<uint8_t>(good.begin(), good.end() - 10),
         CoastStopRule::kEndMarker},
        {"a count past the end", with_i32(second + 4, 6), CoastStopRule::kEndMarker},
        {"a huge count", with_i32(second + 4, 2000000000), CoastStopRule::kEndMarker},
        {"a negative count", with_i32(4, -3), CoastStopRule::kEndMarker},
        {"first point past the end", with_i32(second, 1000), CoastStopRule::kEndMarker},
        {"first point 0", with_i32(0, 0), CoastStopRule::kEndMarker},
        {"first point negative", with_i32(0, -20), CoastStopRule::kEndMarker},
        {"first point inside the directory", with_i32(0, 5), CoastStopRule::kEndMarker},
        {"no terminator marker", with_i16(terminator + 8, 0), CoastStopRule::kEndMarker},
        {"no terminator count", with_i32(terminator + 4, 5), CoastStopRule::kZeroCount},
    };
    for (const Case& c : cases) {
        const fs::path path = folder_ / "damaged.b00";
        write_file_bytes(path, c.bytes);
        EXPECT_THROW(read_coast_b00(path, c.rule), FormatError) << c.what;
    }
    // The other rule still reads a file whose terminator carries only its own stop sign.
    write_file_bytes(folder_ / "marker_only.b00", with_i32(terminator + 4, 5));
    // Count 5 in the terminator does no harm here, because this rule goes by the marker alone.
    EXPECT_EQ(read_coast_b00(folder_ / "marker_only.b00", CoastStopRule::kEndMarker).size(), 2u);
    EXPECT_THROW(read_coast_b00(folder_ / "missing.b00"), FormatError);
}

// The windowed programs' walk: it stops at the first entry that carries either stop sign,
// and keeps what lies before damage instead of refusing the file.
TEST_F(CoastB00Files, StopAtEitherSignAndKeepWhatLiesBeforeDamage) {
    // Works on the same 200-byte file as the test before, but under the rule that keeps what can
    // be used.
    const fs::path good_path = folder_ / "good.b00";
    write_coast_b00(good_path, small_blocks());
    const std::vector<uint8_t> good = read_file_bytes(good_path);
    const size_t second = COAST_B00_ENTRY::kWidth;
    auto with_i32 = [&](size_t offset, int32_t v) {
        std::vector<uint8_t> b = good;
        put_i32(b.data() + offset, v);
        return b;
    };
    auto with_i16 = [&](size_t offset, int16_t v) {
        std::vector<uint8_t> b = good;
        put_i16(b.data() + offset, v);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Entries that remain: those before a stop sign or before the first bad entry. A cut at 70
        // leaves the first entry whole, but its points at bytes 120 to 149 are gone, so none
        // remain. With the last point missing, the whole second block is dropped and not just that
        // point.
        size_t entries;
        // A stop sign in the second entry is a regular end and not damage, even though the points
        // no longer start right behind the shorter directory.
        bool damaged;
    } cases[] = {
        {"whole file", good, 2, false},
        {"second entry marked -1", with_i16(second + 8, -1), 1, false},
        {"second entry counts 0", with_i32(second + 4, 0), 1, false},
        {"ends in the directory", std::vector<uint8_t>(good.begin(), good.begin() + 70), 0, true},
        {"second entry past the end", with_i32(second + 4, 6), 1, true},
        {"second entry negative count", with_i32(second + 4, -2), 1, true},
        {"first entry inside the directory", with_i32(0, 5), 0, true},
        {"truncated points", std::vector<uint8_t>(good.begin(), good.end() - 10), 1, true},
    };
    for (const Case& c : cases) {
        const fs::path path = folder_ / "walk.b00";
        write_file_bytes(path, c.bytes);
        CoastB00Reader reader(path, CoastStopRule::kEither, CoastDamageRule::kKeepPrefix);
        EXPECT_EQ(reader.entries().size(), c.entries) << c.what;
        // An empty damage text means the directory was read to a regular end; it is printed on
        // failure to show what the reader objected to.
        EXPECT_EQ(!reader.damage().empty(), c.damaged) << c.what << ": " << reader.damage();
        for (size_t i = 0; i < reader.entries().size(); ++i) {
            // Blocks that are kept must give back their points in full, whatever is wrong further
            // on.
            EXPECT_EQ(reader.read_points(i), small_blocks()[i].points) << c.what;
        }
    }
    // Keeping the good part applies to the contents; a file that cannot be opened still throws.
    EXPECT_THROW(CoastB00Reader(folder_ / "missing.b00", CoastStopRule::kEither,
                                CoastDamageRule::kKeepPrefix),
                 FormatError);
}
