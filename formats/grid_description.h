// Describing a grid file from whatever header it has: the GRD98 header, the .hdr text file
// beside a raw binary or ASCII grid, or an ASCII grid's own leading lines. The result is one
// TGridInfo record with the grid's derived edges and extent, and whether the description is
// complete or the user must complete it (the grid parameter dialog).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "formats/grd98_grid.h"

namespace tamvok::formats {

// Grid format codes (the data format codes of grid files).
inline constexpr uint8_t kGridFormatUnknown = 0;
inline constexpr uint8_t kGridFormatGrd98 = 14;          // dataType 1 (and -1)
inline constexpr uint8_t kGridFormatGrd98Density = 15;   // dataType 2, .den
inline constexpr uint8_t kGridFormatGrd98Radius = 16;    // dataType 3, .rad
inline constexpr uint8_t kGridFormatRaw = 17;            // raw binary, no text header
inline constexpr uint8_t kGridFormatRawWithHdr = 18;     // raw binary with a .hdr file
inline constexpr uint8_t kGridFormatAscii = 19;          // ASCII, data from its first line
inline constexpr uint8_t kGridFormatAsciiHeaded = 20;    // ASCII with leading header lines
inline constexpr uint8_t kGridFormatUserDescribed = 22;  // described by the user

bool is_grd98_format(uint8_t format);

// `GridByteOrder` values.
inline constexpr uint8_t kGridByteOrderUnknown = 0;
inline constexpr uint8_t kGridByteOrderLittle = 1;
inline constexpr uint8_t kGridByteOrderBig = 2;
inline constexpr uint8_t kGridByteOrderAscii = 3;

// North, south, west and east edges in signed arc-minutes and the 0..360 flag.
struct GridExtent {
    int32_t north = kArcMin90;
    int32_t south = -kArcMin90;
    int32_t west = -kArcMin180;
    int32_t east = kArcMin180;
    bool east360 = false;
    bool operator==(const GridExtent&) const = default;
};

struct GridDescription {
    GRD98_HEADER params = unknown_grid_header();             // GridParams
    uint8_t format = kGridFormatUnknown;                     // GridFormat
    DegMin south{kGridUnknownDegrees, kGridUnknownDegrees};  // GridSouthDeg, GridSouthMin
    DegMin east{kGridUnknownDegrees, kGridUnknownDegrees};   // GridEastDeg, GridEastMin
    bool east360 = false;                                    // GridEast360: east beyond 10800'
    GridExtent extent;                                       // GridExtent (whole world by default)
    bool swapped = false;                                    // GridSwapped: big-endian
    uint8_t byte_order = kGridByteOrderUnknown;              // GridByteOrder
    bool on_volume = false;                                  // GridOnVolume
    std::string units = "units";                             // GridUnits
    uint8_t units_code = 0;                                  // GridUnitsCode
    std::string header_file;                                 // GridHeaderFileName
    std::string folder;                                      // GridFolder, ending in "/"
    std::string base_name;                                   // GridBaseName: the file name
    std::string extension;                                   // GridFileExt: lower case, with "."
    int32_t format_word = kGridUnknown;                      // GridFormatWord
    int32_t type_word = kGridTypeData;                       // GridTypeWord
    // The empty-cell value as the header wrote it when it is no whole 32-bit number (the
    // float no-data values of other tools); params.NaNvalue is then unknown.
    std::optional<double> nodata_as_written;
};

enum class GridDescribeOutcome {
    kDescribed,          // description holds what the headers say (complete or not)
    kHeaderFileMissing,  // a raw grid without its .hdr: ask missing_header_question
};

struct GridDescribeResult {
    GridDescribeOutcome outcome = GridDescribeOutcome::kDescribed;
    // For kHeaderFileMissing: every parameter unknown, to be described by the user.
    GridDescription description;
    // "Unable to find grid header file <name>.hdr" CR LF "for grid:<path>".
    std::string missing_header_question;
};

// Reads the header of the grid at path for the format code (14-16 GRD98, 17-18 raw binary,
// 19-20 ASCII). Every count and size is checked against the file: a GRD98 or raw binary
// grid whose header, rows x columns x cell size do not make up the file's size, an ASCII grid
// whose values do not fill its rows and columns, a header value that is not a number or
// lies out of range, all throw FormatError with a message naming the file; nothing is
// returned but a whole result.
GridDescribeResult describe_grid(const std::filesystem::path& path, uint8_t format);

// The description is complete: north and south, west and east degrees, both counts, the
// latitude cell size, precision, empty value, number type and registration known, and
// minValue < maxValue.
bool grid_description_complete(const GRD98_HEADER& params, const DegMin& south, const DegMin& east);

// The grid lies in the tile folder of a grid volume: <volume root>/<volume id>/griddata/
// (or grids_ds/), the volume root holding the marker cdrrux.vol; folder and marker names
// compared without regard to case.
bool grid_on_volume(const std::filesystem::path& grid_path);

// A real value in degrees as signed arc-minutes, rounded (the degrees truncated and the
// minutes rounded, 60 minutes carried into the degrees).
int64_t degrees_to_arcmin(double degrees);

}  // namespace tamvok::formats
