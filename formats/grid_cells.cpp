/*
 * Converts between doubles and fixed-size grid cells, and guards the arithmetic that finds rows in
 * a file. Multi-byte cells pass through a little-endian scratch buffer, so byte order is settled
 * in the two ordering helpers at the top. The 0 that grid_cell_bytes gives for an unknown type is
 * what the size functions and encoders test. A reader checks its layout once, in its constructor,
 * and the later row offsets rely on that. Writing a grid encodes all cells in memory before the
 * replacement file is begun, so a value that cannot be encoded leaves the target untouched.
 */
#include "formats/grid_cells.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

// The n bytes at p in little-endian order (reversed when swapped).
void load_ordered(const uint8_t* p, int n, bool swapped, uint8_t* out) {
    for (int i = 0; i < n; ++i) out[i] = swapped ? p[n - 1 - i] : p[i];
}

// The inverse of load_ordered. An n below the width of the source word keeps its low-order bytes:
// 300 is 2C 01 00 00, and n = 2 stores 2C 01, or 01 2C for big-endian.
void store_ordered(const uint8_t* little, int n, bool big_endian, uint8_t* out) {
    for (int i = 0; i < n; ++i) out[i] = big_endian ? little[n - 1 - i] : little[i];
}

// 17 significant digits identify a double uniquely, so an error message shows the very value that
// was refused.
std::string number_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

int grid_cell_bytes(int32_t numType) {
    // The sign is part of the type: 4 is an integer and -4 a real of the same width, while -1 or 8
    // fall to the default.
    switch (numType) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 4:
        case -4:
            return 4;
        case -8:
            return 8;
        default:
            return 0;
    }
}

bool is_grid_number_type(int32_t numType) {
    return grid_cell_bytes(numType) != 0;
}

double decode_grid_cell(const uint8_t* bytes, int32_t numType, bool swapped) {
    uint8_t v[8];
    switch (numType) {
        case 1:
            // The cast to a signed byte comes before the widening to double: FF reads as -1, not
            // 255.
            return static_cast<int8_t>(bytes[0]);
        case 2:
            load_ordered(bytes, 2, swapped, v);
            return get_i16(v);
        case 4:
            load_ordered(bytes, 4, swapped, v);
            return get_i32(v);
        case -4:
            load_ordered(bytes, 4, swapped, v);
            return get_f32(v);
        case -8:
            load_ordered(bytes, 8, swapped, v);
            return get_f64(v);
        default:
            throw FormatError("unknown grid number type " + std::to_string(numType));
    }
}

void encode_grid_cell(double value, int32_t numType, bool big_endian, uint8_t* bytes) {
    uint8_t v[8];
    if (numType == -4) {
        // Only finite values are tested. NaN and the infinities exist as floats and pass, while
        // converting a finite double beyond the float range would be undefined behaviour.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
            throw FormatError("value " + number_text(value) + " does not fit a 4-byte real");
        }
        put_f32(v, static_cast<float>(value));
        store_ordered(v, 4, big_endian, bytes);
        return;
    }
    if (numType == -8) {
        put_f64(v, value);
        store_ordered(v, 8, big_endian, bytes);
        return;
    }
    const int n = grid_cell_bytes(numType);
    if (n == 0) throw FormatError("unknown grid number type " + std::to_string(numType));
    // std::round takes halves away from zero, and the range test applies to the rounded value: for
    // one byte, 127.4 becomes 127 and fits, 127.5 becomes 128 and is refused.
    const double rounded = std::round(value);
    const double low = n == 1 ? -128.0 : n == 2 ? -32768.0 : -2147483648.0;
    const double high = n == 1 ? 127.0 : n == 2 ? 32767.0 : 2147483647.0;
    // NaN fails both comparisons, so the negated form refuses it; testing for "below low or above
    // high" would let it reach the integer cast.
    if (!(rounded >= low && rounded <= high)) {
        throw FormatError("value " + number_text(value) + " does not fit a " + std::to_string(n) +
                          "-byte integer (" + number_text(low) + " to " + number_text(high) + ")");
    }
    // Within the tested range, the low n bytes of the 32-bit word are the n-byte two's complement
    // value: -2 is FE FF FF FF, and two bytes keep FE FF.
    put_i32(v, static_cast<int32_t>(rounded));
    store_ordered(v, n, big_endian, bytes);
}

std::vector<uint8_t> encode_grid_row(std::span<const double> values, int32_t numType,
                                     bool big_endian) {
    const int n = grid_cell_bytes(numType);
    // Tested here as well as in encode_grid_cell, because an empty row never calls that function
    // and would otherwise accept an unknown type.
    if (n == 0) throw FormatError("unknown grid number type " + std::to_string(numType));
    std::vector<uint8_t> bytes(values.size() * static_cast<size_t>(n));
    for (size_t i = 0; i < values.size(); ++i) {
        encode_grid_cell(values[i], numType, big_endian, bytes.data() + i * n);
    }
    return bytes;
}

uint64_t BinaryGridLayout::row_bytes() const {
    const int n = grid_cell_bytes(numType);
    if (n == 0 || columns < 1) return 0;
    return static_cast<uint64_t>(columns) * static_cast<uint64_t>(n);
}

uint64_t BinaryGridLayout::file_bytes() const {
    const uint64_t row = row_bytes();
    if (row == 0 || rows < 1) return 0;
    // rows < 2^31 and row < 2^34: the product stays below 2^65 only when checked.
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    // Dividing finds an overflow without causing one. For a 100-byte header and 10 rows of 20
    // two-byte cells, a row is 40 bytes and the file 100 + 400 = 500.
    if (row > (max - header_bytes) / static_cast<uint64_t>(rows)) return 0;
    return header_bytes + row * static_cast<uint64_t>(rows);
}

void check_binary_grid_layout(const BinaryGridLayout& layout, uint64_t file_size,
                              const fs::path& path) {
    const std::string where = path.string() + ": ";
    if (layout.rows < 1 || layout.columns < 1) {
        throw FormatError(where + "grid of " + std::to_string(layout.rows) + " rows and " +
                          std::to_string(layout.columns) + " columns");
    }
    if (!is_grid_number_type(layout.numType)) {
        throw FormatError(where + "unknown grid number type " + std::to_string(layout.numType));
    }
    // Rows, columns and type have passed by now, so a 0 from file_bytes can only mean a size
    // beyond 64 bits, which the message puts into words.
    const uint64_t expected = layout.file_bytes();
    if (expected != file_size) {
        throw FormatError(where + "damaged grid: " + std::to_string(layout.rows) + " rows of " +
                          std::to_string(layout.columns) + " cells of " +
                          std::to_string(grid_cell_bytes(layout.numType)) +
                          " bytes after a header of " + std::to_string(layout.header_bytes) +
                          " bytes need " +
                          (expected == 0 ? std::string("more bytes than a file can hold")
                                         : std::to_string(expected) + " bytes") +
                          ", the file has " + std::to_string(file_size));
    }
}

BinaryGridReader::BinaryGridReader(const fs::path& path, const BinaryGridLayout& layout)
    : file_(path), layout_(layout) {
    // If this throws, no reader comes into being and the already opened file_ is destroyed with
    // it.
    check_binary_grid_layout(layout_, file_.size(), path);
}

std::vector<uint8_t> BinaryGridReader::read_row_bytes(int32_t row) {
    if (row < 1 || row > layout_.rows) {
        throw FormatError(file_.path().string() + ": no row " + std::to_string(row) +
                          " in a grid of " + std::to_string(layout_.rows) + " rows");
    }
    // Rows count from 1: with a 100-byte header and 40-byte rows, row 3 starts at 100 + 2 x 40 =
    // 180. The row number is widened before the multiplication, whose result can exceed 32 bits in
    // a large grid.
    const uint64_t size = layout_.row_bytes();
    return file_.read(layout_.header_bytes + static_cast<uint64_t>(row - 1) * size,
                      static_cast<size_t>(size), "grid row " + std::to_string(row));
}

std::vector<double> BinaryGridReader::read_row(int32_t row) {
    const std::vector<uint8_t> bytes = read_row_bytes(row);
    const int n = grid_cell_bytes(layout_.numType);
    std::vector<double> values(static_cast<size_t>(layout_.columns));
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = decode_grid_cell(bytes.data() + i * n, layout_.numType, layout_.swapped);
    }
    return values;
}

void write_file_replacing(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The suffix goes after the full name, so the rename stays within one file system; the process
    // id keeps two processes writing the same grid from sharing a temporary file.
    const fs::path temporary =
        path.string() + ".part" + std::to_string(static_cast<long>(::getpid()));
    try {
        write_file_bytes(temporary, bytes);
    } catch (...) {
        // The non-throwing remove keeps a failed clean-up from replacing the exception of the
        // write itself.
        std::error_code ec;
        fs::remove(temporary, ec);
        throw;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        // A second error code, so that ec still holds the reason of the failed rename for the
        // message.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FormatError("Cannot Write: " + path.string() + " (" + ec.message() + ")");
    }
}

void write_raw_grid(const fs::path& path, int32_t rows, int32_t columns,
                    const std::vector<double>& cells, int32_t numType, bool big_endian) {
    // The sign tests come first and keep negative counts from the unsigned casts; two positive
    // 32-bit counts then multiply to less than 2^62, so the product is exact.
    if (rows < 1 || columns < 1 ||
        cells.size() != static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns)) {
        throw FormatError(path.string() + ": " + std::to_string(cells.size()) +
                          " cells for a grid of " + std::to_string(rows) + " rows and " +
                          std::to_string(columns) + " columns");
    }
    std::vector<uint8_t> bytes;
    try {
        // The grid is encoded as one long row, which gives the same bytes because rows follow each
        // other without padding. The encoder does not know the file, so the path is added to its
        // message here.
        bytes = encode_grid_row(cells, numType, big_endian);
    } catch (const FormatError& e) {
        throw FormatError(path.string() + ": " + e.what());
    }
    write_file_replacing(path, bytes);
}

}  // namespace tamvok::formats
