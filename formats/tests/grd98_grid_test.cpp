/*
 * Checks the GRD98 binary grid: a 128-byte header of 32-bit words followed by the cells, row by
 * row, in either byte order. The tests go from the header words and the byte-order probe, through
 * the edges computed from the header, to whole files written, read back and damaged on purpose.
 * Reading takes two steps: the header reader checks the file and finds its byte order, and that
 * result then sets up the row reader. The small 3 by 4 grid made at the top is the basis of the
 * file tests.
 */
#include "formats/grd98_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "formats/grid_cells.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
using namespace tamvok::testing;

namespace {

// A 3-second grid of 3 rows and 4 columns with its north-west corner at 12 30' S, 45 15' W.
GRD98_HEADER small_header(int32_t numType) {
    // South and west are negative in both the degrees and the minutes, so 12 30' S is -12 and -30.
    // The minimum and maximum match the cell values below with the -99 of the empty cell left out.
    GRD98_HEADER h;
    h.dataType = 1;
    h.latDeg = -12;
    h.latMin = -30;
    h.latCellSize = 3;
    h.latNumCells = 3;
    h.lonDeg = -45;
    h.lonMin = -15;
    h.lonCellSize = 3;
    h.lonNumCells = 4;
    h.minValue = -5;
    h.maxValue = 120;
    h.gridRadius = -1;
    h.precision = 1;
    h.NaNvalue = -99;
    h.numType = numType;
    h.waterDatum = 0;
    h.registration = 1;
    return h;
}

// Rows follow one another, four values each, so index 5 is the second cell of the second row.
// Every value fits in a signed byte, which lets the same cells serve all five number types.
const std::vector<double> kCells = {1, 2, 3, 4, -5, -99, 7, 8, 9, 10, 11, 120};

std::string header_bytes(const GRD98_HEADER& h, bool big_endian) {
    uint8_t bytes[GRD98_HEADER::kWidth];
    encode_grd98_header(h, bytes, big_endian);
    return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

class Grd98Files : public ScratchFolderTest {};

}  // namespace

TEST(Grd98Header, WordsLieAtTheirOffsetsInBothByteOrders) {
    GRD98_HEADER h = small_header(2);
    // The last reserved word ends the header at offset 124. Its four bytes all differ, so any
    // wrong order shows.
    h.reserved[9] = 0x01020304;
    const std::string little = header_bytes(h, false);
    // The expected strings are built with an explicit length because they contain zero bytes,
    // which would otherwise end the literal early.
    ASSERT_EQ(little.size(), 128u);
    // 1000000001 = 0x3B9ACA01, 128 = 0x80, -12 = 0xFFFFFFF4 at word 4 (offset 12).
    EXPECT_EQ(little.substr(0, 8), std::string("\x01\xCA\x9A\x3B\x80\x00\x00\x00", 8));
    EXPECT_EQ(little.substr(12, 4), std::string("\xF4\xFF\xFF\xFF", 4));
    EXPECT_EQ(little.substr(72, 4), std::string("\x02\x00\x00\x00", 4));  // numType
    EXPECT_EQ(little.substr(84, 4), std::string("\x01\x00\x00\x00", 4));  // registration
    EXPECT_EQ(little.substr(124, 4), std::string("\x04\x03\x02\x01", 4));
    const std::string big = header_bytes(h, true);
    EXPECT_EQ(big.substr(0, 8), std::string("\x3B\x9A\xCA\x01\x00\x00\x00\x80", 8));
    EXPECT_EQ(big.substr(124, 4), std::string("\x01\x02\x03\x04", 4));

    const auto* l = reinterpret_cast<const uint8_t*>(little.data());
    const auto* b = reinterpret_cast<const uint8_t*>(big.data());
    // The probe answers whether the words must be reversed: false for little-endian bytes, true
    // for big-endian ones. The decoder does not probe by itself; the caller passes the answer on,
    // and without it the bytes are taken as little-endian.
    EXPECT_EQ(grd98_swapped(l), std::optional<bool>(false));
    EXPECT_EQ(grd98_swapped(b), std::optional<bool>(true));
    EXPECT_EQ(decode_grd98_header(l), h);
    EXPECT_EQ(decode_grd98_header(b, true), h);

    // Decoding big-endian bytes without the flag gives a header with reversed words. Swapping that
    // header in place must lead to the same result as decoding with the flag.
    GRD98_HEADER swapped = decode_grd98_header(b);
    EXPECT_NE(swapped, h);
    swap_grid_header(swapped);
    EXPECT_EQ(swapped, h);
}

TEST(Grd98Header, ByteOrderProbeNeedsBothWords) {
    // Version and length must both match in the same byte order. In the last case the version
    // matches only when reversed and the length only as it stands, so the order stays undecided
    // and the result is empty.
    struct Case {
        const char* name;
        int32_t first;
        int32_t second;
    } cases[] = {{"wrong version", 1000000000, 128},
                 {"wrong length", kGrd98Version, 256},
                 {"zeros", 0, 0},
                 {"version reversed, length not", 0x01CA9A3B, 128}};
    for (const Case& c : cases) {
        // Eight bytes, the first two words, are all the probe is given, so it must not read
        // further.
        uint8_t bytes[8];
        put_i32(bytes, c.first);
        put_i32(bytes + 4, c.second);
        EXPECT_FALSE(grd98_swapped(bytes).has_value()) << c.name;
    }
}

TEST(Grd98Header, UnknownMarkers) {
    const GRD98_HEADER u = unknown_grid_header();
    EXPECT_EQ(u.version, -1);
    EXPECT_EQ(u.length, -1);
    EXPECT_EQ(u.dataType, 1);
    EXPECT_EQ(u.latDeg, -999);
    EXPECT_EQ(u.lonMin, -999);
    EXPECT_EQ(u.latSec, 0);
    EXPECT_EQ(u.latCellSize, -1);
    EXPECT_EQ(u.lonNumCells, -1);
    // The unknown minimum lies above the unknown maximum, so the pair cannot be mistaken for a
    // real range.
    EXPECT_EQ(u.minValue, 9999999);
    EXPECT_EQ(u.maxValue, -9999999);
    EXPECT_EQ(u.precision, -1);
    EXPECT_EQ(u.NaNvalue, -1);
    EXPECT_EQ(u.numType, -1);
    EXPECT_EQ(u.registration, -1);
    EXPECT_EQ(u.dataLimit, 0);
}

TEST(Grd98Header, DerivedEdges) {
    // The stored corner is the north-west one, so the south edge is found by subtracting the
    // height and the east edge by adding the width. Registration 1 counts every cell and
    // registration 0 one fewer. In the last case 11 cells of 120 seconds are 22 minutes: 10 0'
    // less 22' is 9 38', and 179 50' plus 22' is 180 12', which is not wrapped to a western
    // longitude.
    struct Case {
        const char* name;
        int32_t lat_deg, lat_min, lat_cell, rows, lon_deg, lon_min, lon_cell, cols, reg;
        DegMin south, east;
    } cases[] = {
        // 1200 x 3 seconds is 60 minutes; gridline registration spans 1199 x 3 = 59.95'.
        {"cell-centred 1200 rows", 10, 0, 3, 1200, 0, 0, 3, 1200, 1, {9, 0}, {1, 0}},
        {"gridline 1200 rows", 10, 0, 3, 1200, 0, 0, 3, 1200, 0, {9, 1}, {0, 59}},
        {"gridline 1201 rows", 10, 0, 3, 1201, 0, 0, 3, 1201, 0, {9, 0}, {1, 0}},
        {"southern, western", -12, -30, 60, 31, -45, -15, 60, 46, 0, {-13, 0}, {-44, -30}},
        {"crossing the equator", 0, 30, 30, 181, 170, 0, 30, 1201, 0, {-1, 0}, {180, 0}},
        {"beyond 180", 10, 0, 120, 11, 179, 50, 120, 11, 1, {9, 38}, {180, 12}},
    };
    for (const Case& c : cases) {
        GRD98_HEADER h;
        h.latDeg = c.lat_deg;
        h.latMin = c.lat_min;
        h.latCellSize = c.lat_cell;
        h.latNumCells = c.rows;
        h.lonDeg = c.lon_deg;
        h.lonMin = c.lon_min;
        h.lonCellSize = c.lon_cell;
        h.lonNumCells = c.cols;
        h.registration = c.reg;
        EXPECT_EQ(split_arcmin(grid_south_arcmin(h)), c.south) << c.name;
        EXPECT_EQ(split_arcmin(grid_east_arcmin(h)), c.east) << c.name;
    }
}

TEST(Grd98Header, ArcMinutesSplitTowardZero) {
    EXPECT_EQ(split_arcmin(-750), (DegMin{-12, -30}));
    // Less than one degree south or west leaves the degrees at 0, so the sign survives only in the
    // minutes. Code that tests the degrees alone would take this for a northern or eastern value.
    EXPECT_EQ(split_arcmin(-9), (DegMin{0, -9}));
    EXPECT_EQ(split_arcmin(10860), (DegMin{181, 0}));
    EXPECT_EQ(join_arcmin(-12, -30), -750);
    // 2^40 minutes are about 1.8e10 degrees, more than a 32-bit number can hold, and must be
    // refused instead of being cut.
    EXPECT_THROW(split_arcmin(int64_t{1} << 40), FormatError);
}

TEST_F(Grd98Files, WrittenGridsReadBackInBothByteOrders) {
    // The size of the number type is the bytes per cell, and a negative sign means floating point.
    // Type 2 therefore gives a file of 128 + 12 x 2 = 152 bytes.
    for (int32_t type : {1, 2, 4, -4, -8}) {
        for (bool big : {false, true}) {
            const auto path = folder_ / ("g" + std::to_string(type) + (big ? "b" : "l") + ".g98");
            const GRD98_HEADER h = small_header(type);
            write_grd98_grid(path, h, kCells, big);
            const std::string bytes = file_bytes(path);
            ASSERT_EQ(bytes.size(), 128u + 12u * grid_cell_bytes(type)) << type;
            EXPECT_EQ(bytes.substr(0, 128), header_bytes(h, big)) << type;

            const Grd98File file = read_grd98_file_header(path);
            EXPECT_EQ(file.header, h) << type;
            EXPECT_EQ(file.swapped, big) << type;
            // The row reader gets the header size, rows, columns, number type and byte order from
            // its caller. Its rows count from 1, so both 0 and 4 are outside this grid.
            BinaryGridReader reader(path, {128, 3, 4, type, file.swapped});
            std::vector<double> all;
            for (int32_t r = 1; r <= 3; ++r) {
                const std::vector<double> row = reader.read_row(r);
                all.insert(all.end(), row.begin(), row.end());
            }
            EXPECT_EQ(all, kCells) << type << (big ? " big" : " little");
            EXPECT_THROW(reader.read_row(0), FormatError);
            EXPECT_THROW(reader.read_row(4), FormatError);
        }
    }
}

TEST_F(Grd98Files, SecondCellOfEachTypeHasItsBytes) {
    // The value 2 is the second cell, so its bytes start one cell width after the header. Finding
    // them there proves the cell width and that nothing lies between header and cells. The
    // big-endian file must hold the same bytes in reverse.
    struct Case {
        int32_t type;
        std::string little;  // the bytes of the value 2 in the first row
    } cases[] = {{1, std::string("\x02", 1)},
                 {2, std::string("\x02\x00", 2)},
                 {4, std::string("\x02\x00\x00\x00", 4)},
                 {-4, std::string("\x00\x00\x00\x40", 4)},
                 {-8, std::string("\x00\x00\x00\x00\x00\x00\x00\x40", 8)}};
    for (const Case& c : cases) {
        const auto path = folder_ / "cells.g98";
        write_grd98_grid(path, small_header(c.type), kCells, false);
        const size_t n = c.little.size();
        EXPECT_EQ(file_bytes(path).substr(128 + n, n), c.little) << c.type;
        write_grd98_grid(path, small_header(c.type), kCells, true);
        EXPECT_EQ(file_bytes(path).substr(128 + n, n),
                  std::string(c.little.rbegin(), c.little.rend()))
            << c.type;
    }
}

TEST_F(Grd98Files, WriterRefusesValuesTheTypeCannotHold) {
    // Each integer case lies just past its type's range or, as with 3e9 in 32 bits, far beyond it.
    // NaN has no integer form, and 1e39 is above the largest 32-bit float, about 3.4e38.
    struct Case {
        int32_t type;
        double value;
    } cases[] = {{1, 128}, {1, -129},         {2, 32768}, {2, -32769},
                 {4, 3e9}, {4, std::nan("")}, {-4, 1e39}};
    for (const Case& c : cases) {
        std::vector<double> cells = kCells;
        cells[5] = c.value;
        const auto path = folder_ / "refused.g98";
        EXPECT_THROW(write_grd98_grid(path, small_header(c.type), cells), FormatError)
            << c.type << " " << c.value;
        // The values have to be checked before the file is created, so a refused grid leaves
        // nothing behind.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.type;
    }
    // Values that fit are rounded, not wrapped.
    std::vector<double> cells = kCells;
    // 126.6 and -127.6 round to 127 and -128, the two ends of a signed byte.
    cells[0] = 126.6;
    cells[1] = -127.6;
    write_grd98_grid(folder_ / "rounded.g98", small_header(1), cells);
    const std::string bytes = file_bytes(folder_ / "rounded.g98");
    EXPECT_EQ(static_cast<int8_t>(bytes[128]), 127);
    EXPECT_EQ(static_cast<int8_t>(bytes[129]), -128);
}

TEST_F(Grd98Files, DamagedFilesGiveClearErrors) {
    const auto good = folder_ / "good.g98";
    write_grd98_grid(good, small_header(2), kCells);
    const std::string bytes = file_bytes(good);
    // Replaces one header word, counted from 0, in a copy of the good file's bytes. Word 7 is the
    // row count, word 12 the column count and word 18 the number type.
    auto with_word = [&](size_t word, int32_t value) {
        std::string b = bytes;
        uint8_t v[4];
        put_i32(v, value);
        b.replace(4 * word, 4, reinterpret_cast<char*>(v), 4);
        return b;
    };
    // The good file has 152 bytes, so one byte less or more is already an error. A bad version or
    // length is reported with the version read in both byte orders: 12345 is 0x3039, which
    // reversed is 959447040. For the huge column count the needed size is 128 + 3 x 2147483647 x 2
    // = 12884902010 bytes.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // part of the error
    } cases[] = {
        {"empty file", "", "less than its 128-byte header"},
        {"header cut", bytes.substr(0, 100), "less than its 128-byte header"},
        {"body cut", bytes.substr(0, bytes.size() - 1), "the file has 151"},
        {"extra byte", bytes + "x", "the file has 153"},
        {"bad version", with_word(0, 12345), "grid version:12345 or 959447040"},
        {"bad length", with_word(1, 129), "grid version:1000000001 or 30054971"},
        {"no rows", with_word(7, 0), "grid of 0 rows"},
        {"negative columns", with_word(12, -4), "-4 columns"},
        {"unknown number type", with_word(18, 3), "unknown grid number type 3"},
        {"huge counts", with_word(12, std::numeric_limits<int32_t>::max()), "need 12884902010"},
        {"zero cell size", with_word(6, 0), "cell size 0 x 3"},
    };
    for (const Case& c : cases) {
        const auto path = folder_ / "damaged.g98";
        write_bytes(path, c.bytes);
        try {
            read_grd98_file_header(path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FormatError& e) {
            const std::string message = e.what();
            // The message starts with the full path on a line of its own, ended by a carriage
            // return and line feed, and the detail follows.
            EXPECT_TRUE(message.starts_with("Corrupt GRD98 Grid File: " + path.string() + "\r\n"))
                << c.name << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        }
    }
    // Both counts at their largest: the product is checked in 64 bits.
    std::string huge = with_word(7, std::numeric_limits<int32_t>::max());
    uint8_t v[4];
    put_i32(v, std::numeric_limits<int32_t>::max());
    huge.replace(48, 4, reinterpret_cast<char*>(v), 4);
    put_i32(v, -8);
    huge.replace(72, 4, reinterpret_cast<char*>(v), 4);
    write_bytes(folder_ / "huge.g98", huge);
    EXPECT_THROW(read_grd98_file_header(folder_ / "huge.g98"), FormatError);
    EXPECT_THROW(read_grd98_file_header(folder_ / "missing.g98"), FormatError);
}

TEST_F(Grd98Files, MosaicRequestMayBeAHeaderAlone) {
    GRD98_HEADER h = small_header(2);
    // The header still announces 3 rows and 4 columns of 2-byte cells, yet no cells follow. For
    // this data type the size check must let that pass.
    h.dataType = kGridTypeMosaicRequest;
    const auto path = folder_ / "request.g98";
    write_bytes(path, header_bytes(h, false));
    EXPECT_EQ(read_grd98_file_header(path).header, h);
    // A data grid of 128 bytes is not.
    h.dataType = 1;
    write_bytes(path, header_bytes(h, false));
    EXPECT_THROW(read_grd98_file_header(path), FormatError);
}
