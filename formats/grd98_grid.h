// GRD98 grids (.g98, .g03, .g15, .g30 data grids; .den densities; .rad radii): a header of
// 32 signed 32-bit words (GRD98_HEADER, 128 bytes), then latNumCells rows of lonNumCells
// cells of numType, the northern row first, each row from west to east.
//
// A grid is little-endian; a big-endian grid is the same layout with every word and every
// cell byte-reversed, recognised because its first two words read 1000000001 and 128 only
// after reversing.
//
// The header's corner is the north-west one, degrees and minutes carrying the same sign
// (12 degrees 30 minutes south is -12 and -30). The south and east edges are derived:
//   south = north - (latNumCells - 1 + registration) x latCellSize / 60   (arc-minutes)
//   east  = west  + (lonNumCells - 1 + registration) x lonCellSize / 60
// with the division truncated toward zero; the seconds words are written 0 and not read.
//
// The same record (TGridInfo) describes every grid in memory, GRD98 or not; there unknown
// values carry the markers below and `version` tells the state of the description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamvok::formats {

// The format word of a GRD98 file (also the byte-order probe) and its header length.
inline constexpr int32_t kGrd98Version = 1000000001;
inline constexpr int32_t kGrd98HeaderLength = 128;
// `version` of a complete description of a grid that is not a GRD98 file.
inline constexpr int32_t kGridDescribedVersion = 1000000000;

// Markers of unknown values in a description.
inline constexpr int32_t kGridUnknown = -1;
inline constexpr int32_t kGridUnknownDegrees = -999;
inline constexpr int32_t kGridUnknownMinValue = 9999999;
inline constexpr int32_t kGridUnknownMaxValue = -9999999;

// `dataType` values.
inline constexpr int32_t kGridTypeData = 1;
inline constexpr int32_t kGridTypeDensity = 2;
inline constexpr int32_t kGridTypeRadius = 3;
// A header that asks the grid translator for a mosaic; such a file may be a header alone.
inline constexpr int32_t kGridTypeMosaicRequest = -1;

// `registration` values.
inline constexpr int32_t kGridlineRegistered = 0;
inline constexpr int32_t kCellCentred = 1;

// Arc-minutes of 180 and 90 degrees.
inline constexpr int32_t kArcMin180 = 10800;
inline constexpr int32_t kArcMin90 = 5400;

struct GRD98_HEADER {
    static constexpr size_t kWidth = 128;
    static constexpr size_t kWordCount = 32;
    static constexpr size_t kReservedCount = 10;

    int32_t version = kGrd98Version;                 // word 1, offset 0
    int32_t length = kGrd98HeaderLength;             // word 2, offset 4
    int32_t dataType = kGridTypeData;                // word 3, offset 8
    int32_t latDeg = 0;                              // word 4, offset 12: north edge
    int32_t latMin = 0;                              // word 5, offset 16
    int32_t latSec = 0;                              // word 6, offset 20
    int32_t latCellSize = 0;                         // word 7, offset 24: arc-seconds
    int32_t latNumCells = 0;                         // word 8, offset 28: rows
    int32_t lonDeg = 0;                              // word 9, offset 32: west edge
    int32_t lonMin = 0;                              // word 10, offset 36
    int32_t lonSec = 0;                              // word 11, offset 40
    int32_t lonCellSize = 0;                         // word 12, offset 44: arc-seconds
    int32_t lonNumCells = 0;                         // word 13, offset 48: columns
    int32_t minValue = 0;                            // word 14, offset 52: in 1/precision units
    int32_t maxValue = 0;                            // word 15, offset 56
    int32_t gridRadius = kGridUnknown;               // word 16, offset 60: cells, -1 not given
    int32_t precision = 1;                           // word 17, offset 64: 1 whole units, 10 tenths
    int32_t NaNvalue = 0;                            // word 18, offset 68: empty cell
    int32_t numType = 2;                             // word 19, offset 72: 1, 2, 4, -4, -8
    int32_t waterDatum = 0;                          // word 20, offset 76: 0 MSL, 1 local datum
    int32_t dataLimit = 0;                           // word 21, offset 80: 0 when not set
    int32_t registration = kGridlineRegistered;      // word 22, offset 84
    std::array<int32_t, kReservedCount> reserved{};  // words 23-32, zero

    // The 32 words in file order, and back.
    std::array<int32_t, kWordCount> words() const;
    static GRD98_HEADER from_words(const std::array<int32_t, kWordCount>& words);

    bool operator==(const GRD98_HEADER&) const = default;
};

// The name the windowed programs give the record.
using TGridInfo = GRD98_HEADER;

// Every value unknown: `version` and `length` -1, `dataType` 1, degrees and minutes -999,
// seconds 0, cell sizes and counts -1, minValue 9999999, maxValue -9999999, radius,
// precision, empty value, number type, datum and registration -1, dataLimit and the
// reserved words 0.
GRD98_HEADER unknown_grid_header();

// Decoding and encoding the 128 bytes. swapped / big_endian: every word byte-reversed.
GRD98_HEADER decode_grd98_header(const uint8_t* bytes, bool swapped = false);
void encode_grd98_header(const GRD98_HEADER& header, uint8_t* bytes, bool big_endian = false);
// Reverses the four bytes of each of the 32 words.
void swap_grid_header(GRD98_HEADER& header);
// The byte order of a header from its first two words: false little-endian, true
// big-endian; nothing when they read 1000000001 and 128 in neither order.
std::optional<bool> grd98_swapped(const uint8_t* bytes);

// A coordinate in signed arc-minutes split into degrees and minutes, both truncated toward
// zero so that they share the sign.
struct DegMin {
    int32_t deg = 0;
    int32_t min = 0;
    bool operator==(const DegMin&) const = default;
};
// Throws FormatError when the degrees do not fit 32 bits.
DegMin split_arcmin(int64_t arcmin);
// Degrees x 60 + minutes.
int64_t join_arcmin(int32_t deg, int32_t min);

// The four edges of a header in signed arc-minutes (the derivations above, in 64 bits).
int64_t grid_north_arcmin(const GRD98_HEADER& h);
int64_t grid_west_arcmin(const GRD98_HEADER& h);
int64_t grid_south_arcmin(const GRD98_HEADER& h);
int64_t grid_east_arcmin(const GRD98_HEADER& h);

// What a GRD98 file's header says, read and checked against the file.
struct Grd98File {
    GRD98_HEADER header;   // in the machine's order
    bool swapped = false;  // the file is big-endian
    uint64_t file_size = 0;
};

// Reads and checks the header of a GRD98 file: the format word in either byte order
// ("Corrupt GRD98 Grid File: <path>" + CR LF + "grid version:<word> or <reversed word>"
// otherwise), positive counts and cell sizes, a known number type, and 128 + rows x columns
// x cell size equal to the file's size. A mosaic request (dataType -1) of 128 bytes is a
// header alone. Throws FormatError.
Grd98File read_grd98_file_header(const std::filesystem::path& path);
// The same checks on a header already decoded; file_size is the file's size in bytes.
void check_grd98_header(const GRD98_HEADER& header, uint64_t file_size,
                        const std::filesystem::path& path);

// Writes a whole GRD98 grid: the header (format word and length set to 1000000001 and
// 128) and the cells, row by row from the north, in the header's number type, through a
// temporary file renamed over path. cells holds latNumCells x lonNumCells values; integer
// types take values rounded, and a value the type cannot hold is refused. Throws
// FormatError.
void write_grd98_grid(const std::filesystem::path& path, GRD98_HEADER header,
                      const std::vector<double>& cells, bool big_endian = false);

}  // namespace tamvok::formats
