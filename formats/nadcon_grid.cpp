/*
 * Reads, checks and writes NADCON datum-shift grids, and pairs a latitude grid with a longitude
 * grid as one area. A grid file is a run of equal records, the header first and then one per row,
 * with the record length following from the column count. Reading therefore decodes the header,
 * checks its counts and spacing, compares the file size with them, and only then unpacks the
 * shifts row by row into one flat array. An area is accepted only when both grids share the same
 * layout, so one row and column address the same place in each.
 */
#include "formats/nadcon_grid.h"

#include <cmath>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/format_error.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using H = NadconGridHeader;

// Evaluated at compile time by the static_assert below, so a name in the area table that is not
// padded to its fixed width stops the build instead of shifting the columns of text built from it.
constexpr bool padded_names() {
    for (const NadconAreaName& a : kNadconAreas) {
        if (a.display_name.size() != 15 || a.datum_code.size() != 5 || a.datum_name.size() != 34) {
            return false;
        }
    }
    return kNadconNoAreaCode.size() == 5 && kNadconNoAreaName.size() == 34;
}
static_assert(padded_names(), "datum area names are blank-padded to their widths");

std::string describe(const fs::path& path) {
    return path.string() + ": ";
}

// Appends to the name instead of calling replace_extension, so a dot already within the base name
// is kept. The extension has to bring its own dot.
fs::path with_extension(const fs::path& base, std::string_view ext) {
    fs::path p = base;
    p += std::string(ext);
    return p;
}

}  // namespace

// One 4-byte word ahead of the row's values, then 4 bytes per column: 100 columns give 404 bytes.
// A negative count is taken as 0, since converting it to size_t would give a huge length.
size_t NadconGridHeader::record_length() const {
    return 4 * (static_cast<size_t>(nc < 0 ? 0 : nc) + 1);
}

// The last column's longitude: nc nodes span nc - 1 intervals. From -125 with a spacing of 0.25, 5
// columns end at -124. The sum is made in double to avoid further float rounding.
double NadconGridHeader::xmax_deg() const {
    return static_cast<double>(xmin_deg) + (nc - 1) * static_cast<double>(dx_deg);
}

double NadconGridHeader::ymax_deg() const {
    return static_cast<double>(ymin_deg) + (nr - 1) * static_cast<double>(dy_deg);
}

// Exact comparison of the floats is intended: both headers must describe identical nodes, not
// merely close ones. The texts, nz and the angle are left out, as they do not affect where a node
// lies.
bool NadconGridHeader::same_grid(const NadconGridHeader& o) const {
    return nc == o.nc && nr == o.nr && xmin_deg == o.xmin_deg && dx_deg == o.dx_deg &&
           ymin_deg == o.ymin_deg && dy_deg == o.dy_deg;
}

// Row and column count from 1, and values holds the rows one after another. With 100 columns, row
// 3, column 4 is element 2 * 100 + 3 = 203. The factors are widened before multiplying so that the
// product is not formed in 32 bits.
float NadconGrid::node(int32_t row, int32_t column) const {
    if (row < 1 || row > header.nr || column < 1 || column > header.nc) {
        throw std::out_of_range("NADCON node row " + std::to_string(row) + ", column " +
                                std::to_string(column) + " lies outside the grid");
    }
    return values[static_cast<size_t>(row - 1) * static_cast<size_t>(header.nc) +
                  static_cast<size_t>(column - 1)];
}

// The caller must supply at least kWidth bytes. Nothing is validated here; read_nadcon_grid judges
// the decoded values.
NadconGridHeader decode_nadcon_header(const uint8_t* bytes) {
    H h;
    h.identification = get_text(bytes + H::kIdentificationOffset, H::kIdentificationWidth);
    h.program = get_text(bytes + H::kProgramOffset, H::kProgramWidth);
    h.nc = get_i32(bytes + H::kNcOffset);
    h.nr = get_i32(bytes + H::kNrOffset);
    h.nz = get_i32(bytes + H::kNzOffset);
    h.xmin_deg = get_f32(bytes + H::kXminOffset);
    h.dx_deg = get_f32(bytes + H::kDxOffset);
    h.ymin_deg = get_f32(bytes + H::kYminOffset);
    h.dy_deg = get_f32(bytes + H::kDyOffset);
    h.angle = get_f32(bytes + H::kAngleOffset);
    return h;
}

// The mirror of decode_nadcon_header: the same fields at the same offsets, so a change to one must
// be made in the other.
void encode_nadcon_header(const NadconGridHeader& h, uint8_t* bytes) {
    put_text(bytes + H::kIdentificationOffset, h.identification, H::kIdentificationWidth);
    put_text(bytes + H::kProgramOffset, h.program, H::kProgramWidth);
    put_i32(bytes + H::kNcOffset, h.nc);
    put_i32(bytes + H::kNrOffset, h.nr);
    put_i32(bytes + H::kNzOffset, h.nz);
    put_f32(bytes + H::kXminOffset, h.xmin_deg);
    put_f32(bytes + H::kDxOffset, h.dx_deg);
    put_f32(bytes + H::kYminOffset, h.ymin_deg);
    put_f32(bytes + H::kDyOffset, h.dy_deg);
    put_f32(bytes + H::kAngleOffset, h.angle);
}

NadconGrid read_nadcon_grid(const fs::path& path) {
    BinaryFile file(path);
    const std::string where = describe(path);
    std::vector<uint8_t> head = file.read(0, H::kWidth, "the grid header");
    NadconGrid grid;
    grid.header = decode_nadcon_header(head.data());
    const H& h = grid.header;
    // The header occupies the first record, whose length depends on NC. With fewer columns it
    // would run into the first row's record.
    if (h.nc < H::kMinColumns) {
        throw FormatError(where + "NC " + std::to_string(h.nc) + " in the grid header: at least " +
                          std::to_string(H::kMinColumns) + " columns are needed for the header");
    }
    // A single row would make ymax_deg equal ymin_deg, and contains could then never be true.
    if (h.nr < 2) {
        throw FormatError(where + "NR " + std::to_string(h.nr) +
                          " in the grid header: at least 2 rows are needed");
    }
    // The finite test is needed besides the sign test, because a NaN compares false with <= 0 and
    // would pass.
    if (!std::isfinite(h.dx_deg) || h.dx_deg <= 0 || !std::isfinite(h.dy_deg) || h.dy_deg <= 0) {
        throw FormatError(where + "grid spacing DX " + std::to_string(h.dx_deg) + ", DY " +
                          std::to_string(h.dy_deg) + " in the grid header is not positive");
    }
    if (!std::isfinite(h.xmin_deg) || !std::isfinite(h.ymin_deg) || !std::isfinite(h.xmax_deg()) ||
        !std::isfinite(h.ymax_deg())) {
        throw FormatError(where + "grid edges XMIN, YMIN in the grid header are not numbers");
    }
    const uint64_t record = h.record_length();
    // The extra record is the header's. With 100 columns and 50 rows the file must hold 404 * 51 =
    // 20604 bytes. Requiring the exact size before values is resized catches header counts that do
    // not belong to the file.
    const uint64_t expected = record * (static_cast<uint64_t>(h.nr) + 1);
    if (file.size() != expected) {
        throw FormatError(where + "the file holds " + std::to_string(file.size()) +
                          " bytes where NC " + std::to_string(h.nc) + " and NR " +
                          std::to_string(h.nr) + " give " + std::to_string(expected));
    }
    std::vector<uint8_t> bytes = file.read_all();
    grid.values.resize(static_cast<size_t>(h.nc) * static_cast<size_t>(h.nr));
    for (int32_t row = 1; row <= h.nr; ++row) {
        // Record 0 is the header, so row 1 starts one record in; the 4 skips the word ahead of the
        // row's values. With 404-byte records, the values of row 2 start at byte 812.
        const uint8_t* p = bytes.data() + record * static_cast<uint64_t>(row) + 4;
        float* out = grid.values.data() + static_cast<size_t>(row - 1) * static_cast<size_t>(h.nc);
        for (int32_t col = 0; col < h.nc; ++col) {
            const float value = get_f32(p + 4 * col);
            // NaN fails no magnitude comparison, hence the separate finite test. One value out of
            // bounds rejects the whole grid.
            if (!std::isfinite(value) || std::fabs(value) > kNadconMaxShiftArcsec) {
                throw FormatError(where + "row " + std::to_string(row) + ", column " +
                                  std::to_string(col + 1) + " holds the shift " +
                                  std::to_string(value) + ", not a number of arc-seconds within " +
                                  std::to_string(static_cast<int>(kNadconMaxShiftArcsec)));
            }
            out[col] = value;
        }
    }
    return grid;
}

std::vector<uint8_t> encode_nadcon_grid(const NadconGrid& grid) {
    const H& h = grid.header;
    // The same lower bounds as in reading, so the header fits its record. The size test keeps the
    // copy loop below from running past the end of values.
    if (h.nc < H::kMinColumns || h.nr < 2 ||
        grid.values.size() != static_cast<size_t>(h.nc) * static_cast<size_t>(h.nr)) {
        throw FormatError("NADCON grid of " + std::to_string(h.nc) + " x " + std::to_string(h.nr) +
                          " nodes with " + std::to_string(grid.values.size()) +
                          " values cannot be written");
    }
    const size_t record = h.record_length();
    // Zero filling settles the bytes not written below: the rest of the header record and the word
    // ahead of each row.
    std::vector<uint8_t> bytes(record * (static_cast<size_t>(h.nr) + 1), 0);
    encode_nadcon_header(h, bytes.data());
    for (int32_t row = 1; row <= h.nr; ++row) {
        uint8_t* p = bytes.data() + record * static_cast<size_t>(row) + 4;
        const float* in =
            grid.values.data() + static_cast<size_t>(row - 1) * static_cast<size_t>(h.nc);
        for (int32_t col = 0; col < h.nc; ++col) put_f32(p + 4 * col, in[col]);
    }
    return bytes;
}

void write_nadcon_grid(const fs::path& path, const NadconGrid& grid) {
    // The encoding is passed as a callable, not as finished bytes, so it runs under
    // write_encoded_file's control.
    write_encoded_file(path, [&] { return encode_nadcon_grid(grid); });
}

// The edges are excluded: in an area from -125 to -124, longitude -124.5 is inside and -125 is
// not. A point that passes thus has grid nodes on both sides in each direction. A NaN coordinate
// gives false.
bool NadconArea::contains(double lon_deg, double lat_deg) const {
    const H& h = header();
    return h.xmin_deg < lon_deg && lon_deg < h.xmax_deg() && h.ymin_deg < lat_deg &&
           lat_deg < h.ymax_deg();
}

NadconArea read_nadcon_area(const fs::path& base) {
    NadconArea area;
    const fs::path las = with_extension(base, kNadconLatitudeExtension);
    const fs::path los = with_extension(base, kNadconLongitudeExtension);
    area.las = read_nadcon_grid(las);
    area.los = read_nadcon_grid(los);
    // Each grid has passed its own checks by now; this one makes sure the two belong together. The
    // message is filed under the longitude grid and names the latitude grid as the reference.
    if (!area.las.header.same_grid(area.los.header)) {
        throw FormatError(describe(los) + "the grid header (NC, NR, XMIN, DX, YMIN, DY) differs " +
                          "from that of " + las.string());
    }
    return area;
}

void write_nadcon_area(const fs::path& base, const NadconArea& area) {
    const fs::path los = with_extension(base, kNadconLongitudeExtension);
    // Compared before either file is written, so a mismatched pair leaves existing files
    // untouched.
    if (!area.las.header.same_grid(area.los.header)) {
        throw FormatError(describe(los) +
                          "the longitude grid's layout differs from the latitude grid's");
    }
    write_nadcon_grid(with_extension(base, kNadconLatitudeExtension), area.las);
    write_nadcon_grid(los, area.los);
}

}  // namespace tamvok::formats
