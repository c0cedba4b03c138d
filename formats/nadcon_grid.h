// NADCON datum-shift grids: <area>.las (latitude shifts) and <area>.los (longitude shifts)
// in arc-seconds at regular nodes, in the published NADCON binary grid layout.
//
// The file is a sequence of little-endian records of 4 x (NC + 1) bytes. Record 1 is the
// header (NadconGridHeader, the rest of the record zero bytes); record r + 1 holds grid
// row r, from r = 1 at the south edge: one int32 that is not used (0), then NC float32
// values from west to east. Latitude shifts are positive north, longitude shifts positive
// west.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::formats {

struct NadconGridHeader {
    static constexpr size_t kIdentificationOffset = 0;
    static constexpr size_t kIdentificationWidth = 56;
    static constexpr size_t kProgramOffset = 56;
    static constexpr size_t kProgramWidth = 8;
    static constexpr size_t kNcOffset = 64;
    static constexpr size_t kNrOffset = 68;
    static constexpr size_t kNzOffset = 72;
    static constexpr size_t kXminOffset = 76;
    static constexpr size_t kDxOffset = 80;
    static constexpr size_t kYminOffset = 84;
    static constexpr size_t kDyOffset = 88;
    static constexpr size_t kAngleOffset = 92;
    static constexpr size_t kWidth = 96;
    // Each record holds an int32 and NC values, so the header fits from this NC on.
    static constexpr int32_t kMinColumns = static_cast<int32_t>(kWidth / 4 - 1);

    std::string identification;        // 56 characters, blank-padded
    std::string program = "NADGRD  ";  // 8 characters, blank-padded
    int32_t nc = 0;                    // columns
    int32_t nr = 0;                    // rows
    int32_t nz = 1;
    float xmin_deg = 0;  // longitude of the first column, east positive
    float dx_deg = 0;    // column spacing
    float ymin_deg = 0;  // latitude of the first row
    float dy_deg = 0;    // row spacing
    float angle = 0;

    // 4 x (NC + 1).
    size_t record_length() const;
    // XMIN + (NC - 1) x DX and YMIN + (NR - 1) x DY, in double precision.
    double xmax_deg() const;
    double ymax_deg() const;
    // Same NC, NR, XMIN, DX, YMIN and DY.
    bool same_grid(const NadconGridHeader& other) const;

    bool operator==(const NadconGridHeader&) const = default;
};

// One grid file in memory.
struct NadconGrid {
    NadconGridHeader header;
    // NR rows of NC values, the southern row first, each from west to east.
    std::vector<float> values;

    // The value at row (1 = south) and column (1 = west), in arc-seconds. Rows and columns
    // outside the grid throw std::out_of_range.
    float node(int32_t row, int32_t column) const;

    bool operator==(const NadconGrid&) const = default;
};

// Decodes and encodes the header's fields (kWidth bytes).
NadconGridHeader decode_nadcon_header(const uint8_t* bytes);
void encode_nadcon_header(const NadconGridHeader& header, uint8_t* bytes);

// The largest shift a node may hold, in arc-seconds (one degree). The datum shifts of the
// grids are tens of arc-seconds at most; a node beyond this (or not a number) is damage.
inline constexpr float kNadconMaxShiftArcsec = 3600.0f;

// Reads a whole grid file. Checks that the header fits its record (NC at least 23), that
// NC and NR are at least 2, that the spacings are positive and the edges finite, that
// the file is exactly NR + 1 records long, and that every node is a finite shift within
// kNadconMaxShiftArcsec; throws FormatError naming the file and the field (or the node's
// row and column) otherwise.
NadconGrid read_nadcon_grid(const std::filesystem::path& path);
// The file's bytes of a grid (header record, then the rows, unused words and padding 0).
// Throws FormatError when the values do not fill NR x NC nodes or the header does not fit.
std::vector<uint8_t> encode_nadcon_grid(const NadconGrid& grid);
void write_nadcon_grid(const std::filesystem::path& path, const NadconGrid& grid);

// One datum area of the datum-shift table: grid file base name, display name, the datum
// code and datum name of positions in the area, in the order in which areas are searched.
struct NadconAreaName {
    std::string_view base_name;
    std::string_view display_name;  // 15 characters
    std::string_view datum_code;    // 5 characters
    std::string_view datum_name;    // 34 characters
};
inline constexpr std::array<NadconAreaName, 7> kNadconAreas = {{
    {"conus", "Conus          ", "ZUV06", "North American Datum 1927         "},
    {"hawaii", "Hawaii         ", "QMXHA", "Early Hawaiian Island Datums      "},
    {"prvi", "P.R. and V.I.  ", "QMXPR", "Early Puerto Rico Island Datums   "},
    {"stlrnc", "St. Laurence I.", "QMXSL", "Early St. Laurence Island Datums  "},
    {"stgeorge", "St. George I.  ", "QMXSG", "Early St. George Island Datums    "},
    {"stpaul", "St. Paul I.    ", "QMXSP", "Early St. Paul Island Datums      "},
    {"alaska", "Alaska         ", "QMXAL", "Early Alaska Datums               "},
}};
// Datum code and name of a position outside every area.
inline constexpr std::string_view kNadconNoAreaCode = "ZUVXX";
inline constexpr std::string_view kNadconNoAreaName = "Undetermined Datum                ";

inline constexpr std::string_view kNadconLatitudeExtension = ".las";
inline constexpr std::string_view kNadconLongitudeExtension = ".los";

// The two grids of one area.
struct NadconArea {
    NadconGrid las;  // latitude shifts
    NadconGrid los;  // longitude shifts

    const NadconGridHeader& header() const { return las.header; }
    // XMIN < longitude < XMAX and YMIN < latitude < YMAX: a point on an edge is outside.
    bool contains(double lon_deg, double lat_deg) const;
};

// Reads <base>.las and <base>.los (base: folder and base name) and checks that their
// headers describe the same grid. Throws FormatError naming the file and the field.
NadconArea read_nadcon_area(const std::filesystem::path& base);
// Writes both files. Throws FormatError when the two grids differ in their layout.
void write_nadcon_area(const std::filesystem::path& base, const NadconArea& area);

}  // namespace tamvok::formats
