/*
 * Builds one grid record by merging what a header says with what the file's size or values show.
 * describe_grid splits the path into names, then hands GRD98 files to describe_grd98, which takes
 * the binary header and derives the edges from it. Other grids go through a text header that fills
 * in counts, cell sizes and edges, followed by a scan of the values for ASCII or a comparison of
 * sizes for raw binary. The order matters: number type and precision must be settled before the
 * value range is scaled, and completeness is judged last.
 */
#include "formats/grid_description.h"

#include <cmath>
#include <fstream>
#include <limits>

#include "formats/ascii_grid.h"
#include "formats/binary.h"
#include "formats/format_error.h"
#include "formats/grid_cells.h"
#include "formats/grid_text_header.h"
#include "formats/volume_marker.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

// Changes only the ASCII letters, whatever the locale, so the bytes of multi-byte characters in
// file names stay as they are.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Narrows with a check instead of wrapping; what names the header item in the message.
int32_t to_int32(int64_t value, std::string_view what) {
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        throw FormatError("grid header: " + std::string(what) + " " + std::to_string(value) +
                          " does not fit the grid description");
    }
    return static_cast<int32_t>(value);
}

// A real value rounded (halves to even) to a 32-bit word.
int32_t rounded_word(double value, std::string_view what) {
    const double r = std::nearbyint(value);
    // NaN fails both comparisons and so is refused along with values out of range. Rounding comes
    // first: 2147483647.4 still fits.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) {
        throw FormatError("grid header: " + std::string(what) + " " + fixed_decimals(value, 3) +
                          " does not fit the grid description");
    }
    return static_cast<int32_t>(r);
}

// One unknown end is enough to make the range unknown, and scale_range then leaves both ends
// alone.
bool range_known(const GRD98_HEADER& p) {
    return p.minValue != kGridUnknownMinValue && p.maxValue != kGridUnknownMaxValue;
}

// Multiplying an unknown marker would turn it into an ordinary number, hence the test first. The
// product is formed in 64 bits so that overflow is seen: -20 and 35 with factor 10 become -200 and
// 350, while 300000000 becomes 3000000000 and throws.
void scale_range(GRD98_HEADER& p, int32_t factor) {
    if (!range_known(p) || factor <= 1) return;
    p.minValue = to_int32(static_cast<int64_t>(p.minValue) * factor, "MIN_VALUE");
    p.maxValue = to_int32(static_cast<int64_t>(p.maxValue) * factor, "MAX_VALUE");
}

// The first line of a file (without its line end); empty when it has none.
std::string first_line(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // On POSIX systems a directory can be opened as a stream and fails only on reading, so it is
    // tested for separately.
    if (!in || fs::is_directory(path, ec)) throw FormatError("Cannot Open: " + path.string());
    std::string line;
    std::getline(in, line);
    // An empty file sets only the end and fail states and gives an empty line; bad marks a real
    // read error.
    if (in.bad()) throw FormatError(path.string() + ": cannot read the grid");
    return line;
}

// Only the extension is lowered, for the comparisons with ".flt" and ".grd" later; folder and file
// name keep their case. A bare file name gives an empty folder.
void split_name(const fs::path& path, GridDescription& d) {
    const std::string parent = path.parent_path().string();
    d.folder = parent.empty() ? std::string() : platform::folder_with_slash(parent);
    d.base_name = path.filename().string();
    d.extension = lower(path.extension().string());
}

// d arrives by value with the names and the requested format filled in. p refers into it, so
// assigning the file's header to p fills the returned record.
GridDescribeResult describe_grd98(const fs::path& path, GridDescription d) {
    d.on_volume = grid_on_volume(path);
    const Grd98File file = read_grd98_file_header(path);
    GRD98_HEADER& p = d.params;
    p = file.header;
    d.swapped = file.swapped;
    d.byte_order = file.swapped ? kGridByteOrderBig : kGridByteOrderLittle;
    const int64_t north = grid_north_arcmin(p);
    const int64_t south = grid_south_arcmin(p);
    const int64_t west = grid_west_arcmin(p);
    const int64_t east = grid_east_arcmin(p);
    d.south = split_arcmin(south);
    d.east = split_arcmin(east);
    // An east edge of 21600' (360 degrees) sets the flag, one of exactly 10800' does not.
    d.east360 = east > kArcMin180;
    // A negative data type counts as its positive twin. It is widened before the sign change
    // because the smallest 32-bit value has no positive counterpart. A type outside the three
    // cases keeps the format the caller gave.
    switch (p.dataType < 0 ? -static_cast<int64_t>(p.dataType) : p.dataType) {
        case kGridTypeData:
            d.format = kGridFormatGrd98;
            break;
        case kGridTypeDensity:
            d.format = kGridFormatGrd98Density;
            break;
        case kGridTypeRadius:
            d.format = kGridFormatGrd98Radius;
            break;
        default:
            break;
    }
    d.extent = GridExtent{to_int32(north, "north edge"), to_int32(south, "south edge"),
                          to_int32(west, "west edge"), to_int32(east, "east edge"), d.east360};
    // The version word is taken from the file as it stands, unlike for text headers, where
    // describe_grid sets it from the completeness test.
    d.format_word = p.version;
    d.type_word = p.dataType;
    return GridDescribeResult{GridDescribeOutcome::kDescribed, d, {}};
}

}  // namespace

bool is_grd98_format(uint8_t format) {
    return format == kGridFormatGrd98 || format == kGridFormatGrd98Density ||
           format == kGridFormatGrd98Radius;
}

// Truncating toward zero gives degrees and minutes the same sign: -10.25 is -10 and -15, so -615.
// For 9.9999 the minutes round to 60, and 9 x 60 + 60 = 600 carries them over.
int64_t degrees_to_arcmin(double degrees) {
    const double whole = std::trunc(degrees);
    const double minutes = std::nearbyint((degrees - whole) * 60.0);
    return static_cast<int64_t>(whole) * 60 + static_cast<int64_t>(minutes);
}

// A grid whose lowest and highest values are equal counts as incomplete. The longitude cell size
// and the header length are not asked for.
bool grid_description_complete(const GRD98_HEADER& p, const DegMin& south, const DegMin& east) {
    return p.latDeg != kGridUnknownDegrees && south.deg != kGridUnknownDegrees &&
           p.latCellSize != kGridUnknown && p.latNumCells != kGridUnknown &&
           p.lonDeg != kGridUnknownDegrees && east.deg != kGridUnknownDegrees &&
           p.lonNumCells != kGridUnknown && p.minValue < p.maxValue &&
           p.precision != kGridUnknown && p.NaNvalue != kGridUnknown && p.numType != kGridUnknown &&
           p.registration != kGridUnknown;
}

// For /data/set/v1/griddata/a.grd the marker is sought in /data/set. The tests for an empty or
// unchanged parent stop at the start of a relative path or at the root, so v1/griddata/a.grd gives
// false. The error code makes a marker that cannot be examined count as absent.
bool grid_on_volume(const fs::path& grid_path) {
    const fs::path folder = grid_path.parent_path();
    const std::string name = lower(folder.filename().string());
    if (name != "griddata" && name != "grids_ds") return false;
    const fs::path volume = folder.parent_path();
    if (volume.empty() || volume == folder) return false;
    const fs::path root = volume.parent_path();
    if (root.empty() || root == volume) return false;
    const auto marker = platform::find_nocase(root, kVolumeMarkerFileName);
    std::error_code ec;
    return marker && fs::is_regular_file(*marker, ec);
}

// Handles text headers itself in four steps: find the header, read its lines, turn them into
// parameters and edges, then check these against the data. Each failed check throws, so the partly
// filled d never leaves the function, except as the description that goes with the missing-header
// question.
GridDescribeResult describe_grid(const fs::path& path, uint8_t format) {
    GridDescription d;
    split_name(path, d);
    d.format = format;
    if (is_grd98_format(format)) return describe_grd98(path, d);

    GRD98_HEADER& p = d.params;
    p.dataType = kGridTypeData;
    p.waterDatum = 0;
    const bool ascii = format == kGridFormatAscii || format == kGridFormatAsciiHeaded;

    const std::string hdr_name = path.stem().string() + ".hdr";
    std::optional<fs::path> hdr;
    // For dem.flt the header is dem.hdr, in any letter case. A grid that is itself named dem.hdr
    // must not be taken for its own header.
    if (lower(path.filename().string()) != lower(hdr_name)) {
        hdr = platform::find_nocase(path.parent_path().empty() ? fs::path(".") : path.parent_path(),
                                    hdr_name);
    }
    std::error_code ec;
    if (hdr && !fs::is_regular_file(*hdr, ec)) hdr.reset();
    bool header_is_grid = false;
    if (hdr) {
        d.header_file = hdr->string();
        if (format == kGridFormatRaw) d.format = kGridFormatRawWithHdr;
        p.length = 0;
        // An ASCII grid that begins with header lines of its own is described by those, and the
        // .hdr file beside it is ignored.
        if (ascii && !is_grid_data_line(first_line(path))) {
            d.header_file = path.string();
            header_is_grid = true;
        }
    } else if (ascii) {
        d.header_file = path.string();
        header_is_grid = true;
    }
    // With a separate .hdr the data begins on the grid's first line. Plain ASCII format makes the
    // later scan skip nothing, although lines were counted in the .hdr.
    if (ascii && !header_is_grid) d.format = kGridFormatAscii;
    if (!hdr && !ascii) {
        // A grid that does not exist is an error; only an existing one is worth a question about
        // its header.
        if (!fs::exists(path, ec)) throw FormatError("Cannot Open: " + path.string());
        GridDescribeResult missing;
        missing.outcome = GridDescribeOutcome::kHeaderFileMissing;
        d.header_file.clear();
        d.format_word = p.version;
        d.type_word = p.dataType;
        missing.description = d;
        missing.missing_header_question =
            "Unable to find grid header file " + hdr_name + "\r\nfor grid:" + path.string();
        return missing;
    }

    // The header lines, up to the first data line of an ASCII grid.
    GridTextHeader text;
    uint64_t counted = 0;
    {
        std::ifstream in(d.header_file, std::ios::binary);
        if (!in || fs::is_directory(d.header_file, ec)) {
            throw FormatError("Cannot Open: " + d.header_file);
        }
        std::string line;
        while (std::getline(in, line)) {
            GridHeaderLine kind;
            try {
                kind = read_grid_header_line(line, text);
            } catch (const FormatError& e) {
                throw FormatError(d.header_file + ": line " + std::to_string(counted + 1) + ": " +
                                  e.what());
            }
            // Leaves before counting, so the data line is not skipped later. In the .hdr of a raw
            // grid such a line does not end the header.
            if (kind == GridHeaderLine::kData && ascii) break;
            ++counted;
        }
        if (in.bad()) throw FormatError(d.header_file + ": cannot read the grid header");
    }

    std::optional<int64_t> north, south, west;
    if (counted > 0) {
        if (d.format == kGridFormatAscii && header_is_grid) d.format = kGridFormatAsciiHeaded;
        if (d.format == kGridFormatRaw) d.format = kGridFormatRawWithHdr;
        if (text.columns) p.lonNumCells = *text.columns;
        if (text.rows) p.latNumCells = *text.rows;
        if (text.registration) p.registration = *text.registration;
        if (text.lat_cell_sec) p.latCellSize = *text.lat_cell_sec;
        if (text.lon_cell_sec) p.lonCellSize = *text.lon_cell_sec;
        // An empty-cell value that is no whole 32-bit number is kept as written, and NaNvalue
        // stays unknown.
        if (const auto nan = text.nan_value()) {
            p.NaNvalue = *nan;
        } else if (text.nodata) {
            d.nodata_as_written = text.nodata;
        }
        if (text.big_endian) {
            d.swapped = *text.big_endian;
            d.byte_order = *text.big_endian ? kGridByteOrderBig : kGridByteOrderLittle;
        }
        if (const auto type = text.numType()) p.numType = *type;
        if (text.units) {
            const GridUnits units = grid_units_of(*text.units);
            d.units = units.word;
            d.units_code = static_cast<uint8_t>(grid_units_code(units.word));
            p.precision = units.precision;
        }
        if (text.min_value) p.minValue = rounded_word(*text.min_value, "MIN_VALUE");
        if (text.max_value) p.maxValue = rounded_word(*text.max_value, "MAX_VALUE");
        // Not for ASCII, where length holds a number of lines and is set after the scan position
        // is known.
        if (text.skip_bytes && !ascii)
            p.length = to_int32(static_cast<int64_t>(*text.skip_bytes), "SKIPBYTES");

        if (text.west_deg) west = degrees_to_arcmin(*text.west_deg);
        // ULXMAP and ULYMAP give the centre of the north-west cell: the corner lies half a
        // cell out.
        if (text.ul_x_deg && !west && p.lonCellSize != kGridUnknown) {
            // Cell sizes are in arc-seconds, so dividing by 7200 gives half a cell in degrees: 30
            // / 7200 is 0.0041667, and a centre at -9.9958333 gives a west edge of -10 degrees, or
            // -600'. An explicit west edge takes precedence.
            west = degrees_to_arcmin(*text.ul_x_deg - p.lonCellSize / 7200.0);
        }
        if (text.south_deg) south = degrees_to_arcmin(*text.south_deg);
        if (text.ul_y_deg && !south && p.latCellSize != kGridUnknown) {
            north = degrees_to_arcmin(*text.ul_y_deg + p.latCellSize / 7200.0);
        }

        // Gridline-registered points lie on the edges, so n of them span n - 1 cells: 1201 points
        // 3 arc-seconds apart cover 1200 x 3 / 60 = 60', as 1200 whole cells do. Being 64 bits
        // wide, offset also keeps the products below from overflowing.
        const int64_t offset = p.registration == kGridlineRegistered ? 1 : 0;
        if (west) {
            const DegMin w = split_arcmin(*west);
            p.lonDeg = w.deg;
            p.lonMin = w.min;
            if (p.lonNumCells != kGridUnknown && p.lonCellSize != kGridUnknown) {
                // Multiplies before dividing, since 3 / 60 alone would be 0 in integers; a
                // remaining fraction of a minute is dropped.
                const int64_t east = *west + (p.lonNumCells - offset) * p.lonCellSize / 60;
                d.east = split_arcmin(east);
                d.east360 = east > kArcMin180;
                d.extent.west = to_int32(*west, "west edge");
                d.extent.east = to_int32(east, "east edge");
                d.extent.east360 = d.east360;
            }
        }
        const bool rows_known = p.latNumCells != kGridUnknown && p.latCellSize != kGridUnknown;
        // A given south edge decides, and north follows from the row count; otherwise north comes
        // from the upper-left centre and south follows from it. Without rows and cell size, one
        // edge may stay unknown.
        if (south && rows_known) {
            north = *south + (p.latNumCells - offset) * p.latCellSize / 60;
        } else if (north && rows_known) {
            south = *north - (p.latNumCells - offset) * p.latCellSize / 60;
        }
        if (south) d.south = split_arcmin(*south);
        if (north) {
            const DegMin n = split_arcmin(*north);
            p.latDeg = n.deg;
            p.latMin = n.min;
        }
        // The extent takes both latitudes or neither; otherwise it keeps its whole-world default.
        if (north && south) {
            d.extent.north = to_int32(*north, "north edge");
            d.extent.south = to_int32(*south, "south edge");
        }
    } else {
        // An empty header file, or an ASCII grid that starts with data, is recorded as having no
        // header, whatever format was asked for.
        if (d.format == kGridFormatAsciiHeaded) d.format = kGridFormatAscii;
        if (d.format == kGridFormatRawWithHdr) d.format = kGridFormatRaw;
        d.header_file.clear();
    }

    if (ascii) {
        // Text has no byte order, so one named in the header is overridden.
        d.byte_order = kGridByteOrderAscii;
        d.swapped = false;
        const uint64_t skip = d.format == kGridFormatAsciiHeaded ? counted : 0;
        p.length = to_int32(static_cast<int64_t>(skip), "header lines");
        const AsciiGridScan scan = scan_ascii_grid(path, skip);
        // The values found outrank the header's number type: one real makes the grid type -4 with
        // precision 10, whole numbers give type 4 and keep a precision of 10 from the units. A
        // grid without values keeps what the header said.
        if (scan.values > 0) {
            if (scan.has_reals) {
                p.numType = -4;
                p.precision = 10;
            } else {
                p.numType = 4;
                if (p.precision != 10) p.precision = 1;
            }
        }
        if (p.latNumCells != kGridUnknown && p.lonNumCells != kGridUnknown &&
            scan.values !=
                static_cast<uint64_t>(p.latNumCells) * static_cast<uint64_t>(p.lonNumCells)) {
            throw FormatError(path.string() + ": damaged grid: " + std::to_string(scan.values) +
                              " values for " + std::to_string(p.latNumCells) + " rows of " +
                              std::to_string(p.lonNumCells) + " columns");
        }
        // Comes after the scan because that may change the precision: MIN_VALUE -20 is stored as
        // -200 when the precision is 10.
        if (p.precision > 1) scale_range(p, p.precision);
    } else {
        // The extension decides only when the header leaves the type open.
        if (p.numType == kGridUnknown && (d.extension == ".flt" || d.extension == ".grd")) {
            p.numType = -4;
        }
        if (p.numType == -4 || p.numType == -8) {
            p.precision = 10;
            scale_range(p, 10);
        }
        // 0 for an unknown type, which leaves out the two checks below that need a cell size.
        // Otherwise 1201 cells of 2 bytes must match a stated row length of 2402.
        const int cell = grid_cell_bytes(p.numType);
        if (text.row_bytes && cell != 0 && p.lonNumCells != kGridUnknown &&
            *text.row_bytes != static_cast<int64_t>(p.lonNumCells) * cell) {
            throw FormatError(d.header_file + ": rows of " + std::to_string(*text.row_bytes) +
                              " bytes for " + std::to_string(p.lonNumCells) + " cells of " +
                              std::to_string(cell) + " bytes");
        }
        const uint64_t size = BinaryFile(path).size();
        // Tested on its own because the full layout check is left out when a count or the type is
        // unknown.
        if (p.length != kGridUnknown && static_cast<uint64_t>(p.length) > size) {
            throw FormatError(path.string() + ": a header of " + std::to_string(p.length) +
                              " bytes in a file of " + std::to_string(size));
        }
        if (p.latNumCells != kGridUnknown && p.lonNumCells != kGridUnknown && cell != 0) {
            check_binary_grid_layout(
                BinaryGridLayout{static_cast<uint64_t>(std::max(p.length, 0)), p.latNumCells,
                                 p.lonNumCells, p.numType, d.swapped},
                size, path);
        }
    }

    // Must follow all the changes to type, precision and range above, since the test reads them;
    // format_word then copies the result.
    p.version =
        grid_description_complete(p, d.south, d.east) ? kGridDescribedVersion : kGridUnknown;
    d.format_word = p.version;
    d.type_word = p.dataType;
    return GridDescribeResult{GridDescribeOutcome::kDescribed, d, {}};
}

}  // namespace tamvok::formats
