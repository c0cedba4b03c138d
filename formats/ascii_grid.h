// ASCII raster grids (.asc): optional header lines (the keywords of grid_text_header.h),
// then the values, the northern row first, each row from west to east, separated by blanks,
// tabs or commas. A row may continue over several lines; the reader takes the values as
// one sequence and cuts it into rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "formats/grid_text_header.h"

namespace tamvok::formats {

// What the lines of an ASCII grid from a given line on hold.
struct AsciiGridScan {
    uint64_t values = 0;     // numbers found
    bool has_reals = false;  // a number written with a point or an exponent
};

// Scans the values of an ASCII grid after its first skip_lines lines. Throws FormatError
// naming the line of a word that is not a number, and when the file cannot be read.
AsciiGridScan scan_ascii_grid(const std::filesystem::path& path, uint64_t skip_lines);

// Reads the rows of an ASCII grid one after the other.
class AsciiGridReader {
  public:
    // Opens the grid; its first header_lines lines are skipped. Throws FormatError when it
    // cannot be opened or rows or columns are below 1.
    AsciiGridReader(const std::filesystem::path& path, uint64_t header_lines, int32_t rows,
                    int32_t columns);

    // The next row, west to east. Throws FormatError naming the file and line for a word
    // that is not a number, for a file that ends before the row is whole, and after the
    // last row.
    std::vector<double> read_row();
    int32_t rows_read() const { return rows_read_; }

  private:
    bool next_line();

    std::filesystem::path path_;
    std::ifstream in_;
    int32_t rows_;
    int32_t columns_;
    int32_t rows_read_ = 0;
    uint64_t line_number_ = 0;
    std::string line_;
    size_t position_ = 0;  // in line_
};

// One row as the grid translator writes it: whole units (precision 1) as integers in fields
// of 7, tenths (precision 10) as value / 10 with one decimal in fields of 9 (the empty value
// as it is); a value wider than its field keeps a blank before it, so that fields never
// merge.
std::string ascii_grid_row(std::span<const int32_t> values, int32_t precision, int32_t nan_value);

// Writes a whole ASCII grid: the header lines, then one line per row (values in output units
// as ascii_grid_row writes them), every line ended by CR LF, through a temporary file renamed
// over path. Throws FormatError.
void write_ascii_grid(const std::filesystem::path& path, const std::vector<std::string>& header,
                      int32_t rows, int32_t columns, const std::vector<int32_t>& values,
                      int32_t precision, int32_t nan_value);

}  // namespace tamvok::formats
