// The cells of binary grids (GRD98 bodies and raw binary grids): rows of signed integers of
// 1, 2 or 4 bytes or IEEE reals of 4 or 8 bytes (number types 1, 2, 4, -4, -8), the
// northern row first, after a header of known size, little-endian or big-endian.
//
// Every layout is checked against the file before a cell is read: header + rows x columns
// x cell size must equal the file's size, computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "formats/binary.h"

namespace tamvok::formats {

// Bytes of one cell of a number type: 1, 2, 4, 4, 8; 0 for any other value.
int grid_cell_bytes(int32_t numType);
bool is_grid_number_type(int32_t numType);

// One cell as a number. swapped: stored big-endian.
double decode_grid_cell(const uint8_t* bytes, int32_t numType, bool swapped = false);
// Encodes one cell. Integer types take the value rounded to the nearest integer; a value
// they cannot hold (or one that is not finite) throws FormatError, so that no value is
// ever wrapped into a type too small for it.
void encode_grid_cell(double value, int32_t numType, bool big_endian, uint8_t* bytes);
// A row of cells encoded one after the other.
std::vector<uint8_t> encode_grid_row(std::span<const double> values, int32_t numType,
                                     bool big_endian = false);

struct BinaryGridLayout {
    uint64_t header_bytes = 0;  // bytes before the first row
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t numType = 0;
    bool swapped = false;  // cells stored big-endian

    // columns x cell size, and header + rows x row size; 0 when the layout is not valid.
    uint64_t row_bytes() const;
    uint64_t file_bytes() const;
};

// Throws FormatError naming the file when rows or columns are not positive, the number type
// is unknown, or header + rows x columns x cell size is not file_size.
void check_binary_grid_layout(const BinaryGridLayout& layout, uint64_t file_size,
                              const std::filesystem::path& path);

// Row access to a binary grid whose layout was checked against the file.
class BinaryGridReader {
  public:
    // Opens the file and checks the layout. Throws FormatError.
    BinaryGridReader(const std::filesystem::path& path, const BinaryGridLayout& layout);

    const BinaryGridLayout& layout() const { return layout_; }
    const std::filesystem::path& path() const { return file_.path(); }

    // Row row (1 = the northern row) as numbers, west to east. Throws FormatError for a row
    // outside 1..rows or a read that fails.
    std::vector<double> read_row(int32_t row);
    // The same row's bytes as stored.
    std::vector<uint8_t> read_row_bytes(int32_t row);

  private:
    BinaryFile file_;
    BinaryGridLayout layout_;
};

// Writes bytes to path through a temporary file in the same folder renamed over it, so that
// a failed write never leaves a half file under the name. Throws FormatError.
void write_file_replacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Writes a raw binary grid (no header): rows x columns cells, the northern row first.
// Throws FormatError (values as for encode_grid_cell; cells.size() must be rows x columns).
void write_raw_grid(const std::filesystem::path& path, int32_t rows, int32_t columns,
                    const std::vector<double>& cells, int32_t numType, bool big_endian = false);

}  // namespace tamvok::formats
