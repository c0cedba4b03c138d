// Nembra, the grid lister: shows a grid's GRD98 header word by word (or asks the layout of
// any other binary grid), reads the grid row by row, lists the rows asked for, and ends
// each grid with a summary: rows, columns, cells, the smallest and largest value and the
// number of empty cells. Then the next grid, until the user quits. It writes no file.
//
// A file is a GRD98 grid when its format word says so (in either byte order), whatever its
// name; a file named as a GRD98 grid (.g98, .den, .rad in any case) without the word is
// refused. Every layout is checked against the file's size before a cell is read
// (formats/grd98_grid.h, formats/grid_cells.h). The smallest and largest value start from
// the first cell that is not empty; cells that are not numbers count as empty.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace tamvok::utilities::nembra {

// The range and empty cells of the cells read so far.
struct CellSummary {
    std::optional<double> minimum;
    std::optional<double> maximum;
    int64_t empty = 0;

    // A cell equal to the empty value (or not a number) is empty; any other widens the range.
    void add(double cell, double empty_value);
};

// The lines listing one row of cells of a number type (1, 2, 4, -4, -8), ten a line:
// 1- and 2-byte integers after " ->", the index of the line's first cell (from 1) in 8
// characters and ":", in fields of 4 or 6 characters; 4-byte integers in fields of 8;
// reals in fields of 9 with one decimal.
std::vector<std::string> row_lines(std::span<const double> cells, int32_t numType);

// True when a file name's extension is one of the GRD98 grids' (.g98, .den, .rad, any case).
bool grd98_file_name(std::string_view name);

// The whole run: arguments after the program name (an optional grid path).
void run_nembra(platform::Console& console, const std::vector<std::string>& args);

}  // namespace tamvok::utilities::nembra
