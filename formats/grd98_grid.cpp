/*
 * Converts GRD98 headers between their bytes and a struct, derives grid edges in arc-minutes, and
 * checks and writes grid files. One table of member pointers ties the struct's fields to word
 * positions, and decoding, encoding and swapping all pass through the resulting array of words.
 * Reading settles the byte order from the first two words before it decodes the rest, then checks
 * the header against the file size. Writing sets those two words itself and builds header and
 * cells in memory before the file is written.
 */
#include "formats/grd98_grid.h"

#include <limits>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "formats/grid_cells.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

// The named words in file order; the reserved words follow them.
using H = GRD98_HEADER;
// The order of this table is the file layout: moving an entry changes the meaning of a word for
// reading and writing alike.
constexpr int32_t H::*kNamedWords[] = {
    &H::version,    &H::length,      &H::dataType,    &H::latDeg,   &H::latMin,
    &H::latSec,     &H::latCellSize, &H::latNumCells, &H::lonDeg,   &H::lonMin,
    &H::lonSec,     &H::lonCellSize, &H::lonNumCells, &H::minValue, &H::maxValue,
    &H::gridRadius, &H::precision,   &H::NaNvalue,    &H::numType,  &H::waterDatum,
    &H::dataLimit,  &H::registration};
constexpr size_t kNamedCount = std::size(kNamedWords);
// 22 named words and 10 reserved ones make 32. This catches a wrong total but not a wrong order; a
// new named word has to be taken from the reserved ones.
static_assert(kNamedCount + H::kReservedCount == H::kWordCount);

// Works on unsigned values so that right shifts bring in zeros instead of copies of the sign bit.
// 128 (0x00000080) becomes 0x80000000, which is -2147483648 as a signed word. Reversing twice
// restores the value, so one function serves both directions.
int32_t reverse_bytes(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) |
                                (u << 24));
}

// Cells spanned by a row or column of a header: n - 1 + registration (a registration other
// than cell-centred counts as gridline).
int64_t span_cells(int32_t count, int32_t registration) {
    // Widened before the subtraction, so the callers' product with the cell size is also formed in
    // 64 bits. 181 gridline rows span 180 cells, and so do 180 cell-centred rows.
    return static_cast<int64_t>(count) - 1 + (registration == kCellCentred ? 1 : 0);
}

}  // namespace

std::array<int32_t, H::kWordCount> GRD98_HEADER::words() const {
    std::array<int32_t, kWordCount> w{};
    for (size_t i = 0; i < kNamedCount; ++i) w[i] = this->*kNamedWords[i];
    for (size_t i = 0; i < kReservedCount; ++i) w[kNamedCount + i] = reserved[i];
    return w;
}

GRD98_HEADER GRD98_HEADER::from_words(const std::array<int32_t, kWordCount>& w) {
    GRD98_HEADER h;
    for (size_t i = 0; i < kNamedCount; ++i) h.*kNamedWords[i] = w[i];
    for (size_t i = 0; i < kReservedCount; ++i) h.reserved[i] = w[kNamedCount + i];
    return h;
}

GRD98_HEADER unknown_grid_header() {
    GRD98_HEADER h;
    h.version = kGridUnknown;
    h.length = kGridUnknown;
    h.dataType = kGridTypeData;
    // The edge functions do not test for these markers: the north edge of this description comes
    // out as -999 x 60 - 999 = -60939, so look at the markers before using an edge.
    h.latDeg = h.latMin = h.lonDeg = h.lonMin = kGridUnknownDegrees;
    h.latSec = h.lonSec = 0;
    h.latCellSize = h.latNumCells = h.lonCellSize = h.lonNumCells = kGridUnknown;
    h.minValue = kGridUnknownMinValue;
    h.maxValue = kGridUnknownMaxValue;
    h.gridRadius = h.precision = h.NaNvalue = h.numType = h.waterDatum = h.registration =
        kGridUnknown;
    h.dataLimit = 0;
    h.reserved.fill(0);
    return h;
}

// Needs 128 readable bytes and checks nothing; the caller has to know the byte order already, for
// example from grd98_swapped.
GRD98_HEADER decode_grd98_header(const uint8_t* bytes, bool swapped) {
    std::array<int32_t, H::kWordCount> w{};
    for (size_t i = 0; i < H::kWordCount; ++i) {
        const int32_t v = get_i32(bytes + 4 * i);
        w[i] = swapped ? reverse_bytes(v) : v;
    }
    return GRD98_HEADER::from_words(w);
}

void encode_grd98_header(const GRD98_HEADER& header, uint8_t* bytes, bool big_endian) {
    const auto w = header.words();
    for (size_t i = 0; i < H::kWordCount; ++i) {
        put_i32(bytes + 4 * i, big_endian ? reverse_bytes(w[i]) : w[i]);
    }
}

void swap_grid_header(GRD98_HEADER& header) {
    auto w = header.words();
    for (int32_t& v : w) v = reverse_bytes(v);
    header = GRD98_HEADER::from_words(w);
}

// Needs 8 readable bytes. Both words must match in the same order; one matching plainly and the
// other only when reversed gives nothing.
std::optional<bool> grd98_swapped(const uint8_t* bytes) {
    const int32_t first = get_i32(bytes);
    const int32_t second = get_i32(bytes + 4);
    if (first == kGrd98Version && second == kGrd98HeaderLength) return false;
    if (reverse_bytes(first) == kGrd98Version && reverse_bytes(second) == kGrd98HeaderLength) {
        return true;
    }
    return std::nullopt;
}

DegMin split_arcmin(int64_t arcmin) {
    // Division and remainder both truncate toward zero: -750 gives -12 and -30, and -30 gives 0
    // and -30, where only the minutes carry the sign. join_arcmin turns either pair back into the
    // original value.
    const int64_t deg = arcmin / 60;
    if (deg < std::numeric_limits<int32_t>::min() || deg > std::numeric_limits<int32_t>::max()) {
        throw FormatError("grid edge of " + std::to_string(arcmin) + " arc-minutes");
    }
    return DegMin{static_cast<int32_t>(deg), static_cast<int32_t>(arcmin % 60)};
}

int64_t join_arcmin(int32_t deg, int32_t min) {
    return static_cast<int64_t>(deg) * 60 + min;
}

int64_t grid_north_arcmin(const GRD98_HEADER& h) {
    return join_arcmin(h.latDeg, h.latMin);
}

int64_t grid_west_arcmin(const GRD98_HEADER& h) {
    return join_arcmin(h.lonDeg, h.lonMin);
}

int64_t grid_south_arcmin(const GRD98_HEADER& h) {
    // Multiplying before dividing keeps cells smaller than a minute: 5 gridline rows of 30 seconds
    // span 4 x 30 / 60 = 2 minutes, while 30 / 60 taken first would give 0.
    return grid_north_arcmin(h) - span_cells(h.latNumCells, h.registration) * h.latCellSize / 60;
}

int64_t grid_east_arcmin(const GRD98_HEADER& h) {
    return grid_west_arcmin(h) + span_cells(h.lonNumCells, h.registration) * h.lonCellSize / 60;
}

void check_grd98_header(const GRD98_HEADER& h, uint64_t file_size, const fs::path& path) {
    const std::string where = "Corrupt GRD98 Grid File: " + path.string() + "\r\n";
    // A bare mosaic request passes before its cell sizes and counts are looked at; with even one
    // byte after the header it is checked like any other grid.
    if (h.dataType == kGridTypeMosaicRequest && file_size == GRD98_HEADER::kWidth) return;
    if (h.latCellSize < 1 || h.lonCellSize < 1) {
        throw FormatError(where + "cell size " + std::to_string(h.latCellSize) + " x " +
                          std::to_string(h.lonCellSize) + " seconds");
    }
    const BinaryGridLayout layout{GRD98_HEADER::kWidth, h.latNumCells, h.lonNumCells, h.numType,
                                  false};
    try {
        check_binary_grid_layout(layout, file_size, path);
    } catch (const FormatError& e) {
        // The opening text already names the path, so a leading path in the layout message is cut
        // off to avoid printing it twice.
        const std::string message = e.what();
        const std::string prefix = path.string() + ": ";
        throw FormatError(where +
                          (message.starts_with(prefix) ? message.substr(prefix.size()) : message));
    }
}

Grd98File read_grd98_file_header(const fs::path& path) {
    BinaryFile file(path);
    // Tested before the read so that a short file is reported with its actual size.
    if (file.size() < GRD98_HEADER::kWidth) {
        throw FormatError("Corrupt GRD98 Grid File: " + path.string() + "\r\n" + "the file has " +
                          std::to_string(file.size()) + " bytes, less than its 128-byte header");
    }
    uint8_t bytes[GRD98_HEADER::kWidth];
    file.read(0, GRD98_HEADER::kWidth, bytes, "GRD98 header");
    const std::optional<bool> swapped = grd98_swapped(bytes);
    if (!swapped) {
        const int32_t first = get_i32(bytes);
        // Shows the first word in both orders, even when it was the second word that failed to
        // match.
        throw FormatError("Corrupt GRD98 Grid File: " + path.string() + "\r\n" + "grid version:" +
                          std::to_string(first) + " or " + std::to_string(reverse_bytes(first)));
    }
    Grd98File result{decode_grd98_header(bytes, *swapped), *swapped, file.size()};
    check_grd98_header(result.header, result.file_size, path);
    return result;
}

void write_grd98_grid(const fs::path& path, GRD98_HEADER header, const std::vector<double>& cells,
                      bool big_endian) {
    // The header is taken by value, so the caller's copy keeps its own version and length.
    header.version = kGrd98Version;
    header.length = kGrd98HeaderLength;
    const BinaryGridLayout layout{GRD98_HEADER::kWidth, header.latNumCells, header.lonNumCells,
                                  header.numType, big_endian};
    // Both counts are widened before multiplying, so a large grid's product cannot wrap in 32 bits
    // and match a smaller cell count.
    if (layout.file_bytes() == 0 || cells.size() != static_cast<uint64_t>(header.latNumCells) *
                                                        static_cast<uint64_t>(header.lonNumCells)) {
        throw FormatError(path.string() + ": " + std::to_string(cells.size()) +
                          " cells for a grid of " + std::to_string(header.latNumCells) +
                          " rows and " + std::to_string(header.lonNumCells) +
                          " columns of number type " + std::to_string(header.numType));
    }
    std::vector<uint8_t> bytes(GRD98_HEADER::kWidth);
    encode_grd98_header(header, bytes.data(), big_endian);
    try {
        // The cells are already in file order without gaps between rows, so the whole grid is
        // encoded as one long row.
        const std::vector<uint8_t> body = encode_grid_row(cells, header.numType, big_endian);
        bytes.insert(bytes.end(), body.begin(), body.end());
    } catch (const FormatError& e) {
        // The encoder is not given the path, so it is added to the message here.
        throw FormatError(path.string() + ": " + e.what());
    }
    // Reached only after every cell has been encoded; a refused value throws earlier and leaves an
    // existing file at path untouched.
    write_file_replacing(path, bytes);
}

}  // namespace tamvok::formats
