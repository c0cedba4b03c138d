// Text headers of raw binary grids (<folder><name>.hdr beside the grid) and ASCII raster
// grids (their own leading lines, or a .hdr beside them): one keyword a line, in any case,
// followed by its value after one or more blanks or tabs.
//
//   NCOLS n, NROWS n                    columns and rows
//   XLLCENTER x, YLLCENTER y            centre of the south-west cell (gridline registration)
//   XLLCORNER x, YLLCORNER y            south-west corner (cell-centred registration)
//   CELLSIZE d                          cell size in degrees, both directions
//   NODATA_VALUE v                      value of an empty cell
//   BYTEORDER MSBFIRST | LSBFIRST       big-endian or little-endian cells
//   NUMBERTYPE 1_BYTE_INTEGER | 2_BYTE_INTEGER | 4_BYTE_INTEGER | 4_BYTE_FLOAT | 8_BYTE_FLOAT
//   UNITS word | TENTHS_OF_word         units of the values (tenths: precision 10)
//   MIN_VALUE v, MAX_VALUE v            range of the values
// The ESRI band-interleaved header that GDAL and other tools write beside raw grids is read
// too: ULXMAP x, ULYMAP y (centre of the north-west cell of a raster of cells: cell-centred
// registration, the corner half a cell out), XDIM d, YDIM d, NODATA v,
// BYTEORDER I | M, NBITS and PIXELTYPE (the number type), SKIPBYTES (bytes before the first
// row), NBANDS (one band only), LAYOUT, BANDROWBYTES and TOTALROWBYTES.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/grd98_grid.h"

namespace tamvok::formats {

struct GridTextHeader {
    std::optional<int32_t> columns;         // NCOLS
    std::optional<int32_t> rows;            // NROWS
    std::optional<double> west_deg;         // XLLCENTER, XLLCORNER
    std::optional<double> south_deg;        // YLLCENTER, YLLCORNER
    std::optional<double> ul_x_deg;         // ULXMAP
    std::optional<double> ul_y_deg;         // ULYMAP
    std::optional<int32_t> registration;    // 0 for *CENTER, 1 for *CORNER and ULXMAP
    std::optional<int32_t> lat_cell_sec;    // CELLSIZE, YDIM, in arc-seconds
    std::optional<int32_t> lon_cell_sec;    // CELLSIZE, XDIM
    std::optional<double> nodata;           // NODATA_VALUE, NODATA, as written
    std::optional<bool> big_endian;         // BYTEORDER
    std::optional<int32_t> number_type;     // NUMBERTYPE
    std::optional<int32_t> nbits;           // NBITS
    std::optional<std::string> pixel_type;  // PIXELTYPE, upper case
    std::optional<std::string> units;       // UNITS, upper case as read
    std::optional<double> min_value;        // MIN_VALUE
    std::optional<double> max_value;        // MAX_VALUE
    std::optional<uint64_t> skip_bytes;     // SKIPBYTES
    std::optional<int64_t> row_bytes;       // TOTALROWBYTES (or BANDROWBYTES)

    // The number type: NUMBERTYPE, else NBITS with PIXELTYPE SIGNEDINT (8, 16, 32) or
    // FLOAT (32, 64); nothing when neither says (unsigned cells have no number type).
    std::optional<int32_t> numType() const;
    // The empty-cell value as the 32-bit word of a description: nothing when no value was
    // given or it is not a whole number that fits 32 bits (GDAL's float no-data values).
    std::optional<int32_t> nan_value() const;
};

enum class GridHeaderLine {
    kKeyword,  // a keyword line, stored
    kData,     // a line of numbers: the data of an ASCII grid
    kOther,    // anything else (blank lines, keywords this reader does not use)
};

// A line of numbers: its first character that is not a blank or tab is a digit, a sign or
// a point.
bool is_grid_data_line(std::string_view line);

// Reads one header line into header. Throws FormatError naming the keyword when its value
// is not a number, is out of the range the grid description can hold (counts below 1 or
// beyond 32 bits, cell sizes below one second or beyond 360 degrees, latitudes beyond 90 or
// longitudes beyond 360 degrees), or names a number type or band count this suite does not
// read.
GridHeaderLine read_grid_header_line(std::string_view line, GridTextHeader& header);

// The code of a units word (lower case): "secs"/"seconds" 1, "meters" 2, "feet" 3,
// "fathoms" 4, "gammas"/"nanoteslas" 5, "mgals"/"milligals" 6, "points" 7, "cells" 8, any
// other word 9.
int grid_units_code(std::string_view word);

// The units word and precision of a UNITS value: "TENTHS_OF_<word>" gives the word from the
// value's 11th character and precision 10, anything else the whole value and precision 1;
// the word in lower case.
struct GridUnits {
    std::string word = "units";
    int32_t precision = 1;
};
GridUnits grid_units_of(std::string_view value);

// The header lines the grid translator writes (each to be followed by CR LF):
//   format 18 (raw binary with .hdr), 20 (ASCII grid, lines at its top), 21 (XYZ with .hdr).
// "NCOLS", "NROWS", the lower-left point ("XLLCENTER"/"YLLCENTER" for gridline
// registration, "XLLCORNER"/"YLLCORNER" for cell-centred, 6 decimals, the south value
// north - (rows - 1 + registration) x cell), "CELLSIZE" (degrees, 11 decimals),
// "NODATA_VALUE"; format 18 adds "BYTEORDER" and "NUMBERTYPE"; then the units and range
// (see the definition). write_range: format 20 writes MIN_VALUE and MAX_VALUE only when the
// caller says so (the output's north-west corner is the input's).
struct ArcHeaderRequest {
    int format = 18;
    GRD98_HEADER header;
    bool big_endian = false;
    std::string units = "units";
    bool write_range = true;
};
// Throws FormatError for a format other than 18, 20 or 21, or a number type format 18 cannot
// name.
std::vector<std::string> arc_header_lines(const ArcHeaderRequest& request);

// Real numbers in the C locale with d decimals.
std::string fixed_decimals(double value, int decimals);

}  // namespace tamvok::formats
