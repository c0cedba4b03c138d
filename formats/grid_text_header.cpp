/*
 * Reads and writes the keyword lines that describe a grid. For reading, a caller hands one line at
 * a time to read_grid_header_line, which upper-cases it, splits off the keyword, checks the value
 * and stores it in the caller's GridTextHeader. A field stays unset until its keyword is met, so
 * numType() and nan_value() give their final answer once the whole header has been read. For
 * writing, arc_header_lines turns a GRD98_HEADER into lines in a fixed order. Nothing is
 * remembered between calls except in the header passed in, and a bad value ends in a FormatError
 * that names its keyword.
 */
#include "formats/grid_text_header.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Changes ASCII letters alone, so the result does not depend on the process locale; other bytes
// pass through.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The result is a view into text and lives no longer than the characters it came from. A text of
// blanks gives an empty view.
std::string_view trim_blanks(std::string_view text) {
    size_t a = 0;
    while (a < text.size() && is_blank(text[a])) ++a;
    size_t b = text.size();
    while (b > a && is_blank(text[b - 1])) --b;
    return text.substr(a, b - a);
}

// The first word of text and the rest after it (trimmed).
std::pair<std::string_view, std::string_view> first_word(std::string_view text) {
    text = trim_blanks(text);
    size_t end = 0;
    while (end < text.size() && !is_blank(text[end])) ++end;
    return {text.substr(0, end), trim_blanks(text.substr(end))};
}

// The whole word must be a number: "12x" gives nothing, "1e3" gives 1000. from_chars ignores the
// locale, so the decimal mark is a point.
std::optional<double> parse_real(std::string_view word) {
    // from_chars takes a leading minus but not a plus, so the plus is dropped first.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also reads "inf" and "nan"; the isfinite test turns them away, so the range
    // checks in the callers compare ordinary numbers.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Being noreturn, it lets callers go on to use a value after the check, as real_value does when it
// dereferences the optional.
[[noreturn]] void bad_value(std::string_view keyword, std::string_view value,
                            std::string_view why) {
    throw FormatError("grid header: " + std::string(keyword) + " " + std::string(value) + " " +
                      std::string(why));
}

// Reads the first word and ignores what follows it: "NCOLS 3601 cells" gives 3601.
double real_value(std::string_view keyword, std::string_view rest) {
    const std::string_view word = first_word(rest).first;
    const std::optional<double> value = parse_real(word);
    if (!value) bad_value(keyword, word, "is not a number");
    return *value;
}

// A whole number written as a real passes, so "3601.0" gives 3601. The limits are tested on the
// double, before the cast, because casting a double outside the int32_t range is undefined.
int32_t count_value(std::string_view keyword, std::string_view rest) {
    const double value = real_value(keyword, rest);
    if (value != std::floor(value) || value < 1 || value > std::numeric_limits<int32_t>::max()) {
        bad_value(keyword, first_word(rest).first, "is not a count of cells");
    }
    return static_cast<int32_t>(value);
}

// The limit itself is allowed on both sides: with limit 90, both -90 and 90 pass.
double degree_value(std::string_view keyword, std::string_view rest, double limit) {
    const double value = real_value(keyword, rest);
    if (std::fabs(value) > limit) bad_value(keyword, first_word(rest).first, "is out of range");
    return value;
}

// Sizes are held in whole arc-seconds, so the degrees are rounded: 0.01666666667 x 3600 is
// 60.000000012 and becomes 60. The upper limit of 360 degrees gives 1296000, well inside int32_t.
int32_t cell_seconds(std::string_view keyword, std::string_view rest) {
    const double value = real_value(keyword, rest);
    if (!(value > 0 && value <= 360)) {
        bad_value(keyword, first_word(rest).first, "is not a cell size in degrees");
    }
    const double seconds = std::round(value * 3600);
    // Tested after rounding: 0.0001 degrees is 0.36 seconds, rounds to 0 and is refused, while
    // 0.00014 degrees is 0.504 and becomes 1.
    if (seconds < 1) bad_value(keyword, first_word(rest).first, "is smaller than one second");
    return static_cast<int32_t>(seconds);
}

// The number is the cell's size in bytes, negative for floating point. The match is exact and in
// upper case, which read_grid_header_line supplies.
std::optional<int32_t> number_type_named(std::string_view name) {
    if (name == "1_BYTE_INTEGER") return 1;
    if (name == "2_BYTE_INTEGER") return 2;
    if (name == "4_BYTE_INTEGER") return 4;
    if (name == "4_BYTE_FLOAT") return -4;
    if (name == "8_BYTE_FLOAT") return -8;
    return std::nullopt;
}

// The inverse of number_type_named; a type added to one must be added to the other, or a written
// header cannot be read back.
std::string number_type_name(int32_t numType) {
    switch (numType) {
        case 1:
            return "1_BYTE_INTEGER";
        case 2:
            return "2_BYTE_INTEGER";
        case 4:
            return "4_BYTE_INTEGER";
        case -4:
            return "4_BYTE_FLOAT";
        case -8:
            return "8_BYTE_FLOAT";
        default:
            throw FormatError("no header name for grid number type " + std::to_string(numType));
    }
}

}  // namespace

std::optional<int32_t> GridTextHeader::numType() const {
    // An explicit NUMBERTYPE wins over NBITS and PIXELTYPE, whatever order the lines came in.
    if (number_type) return number_type;
    if (!nbits) return std::nullopt;
    // NBITS without PIXELTYPE leaves kind empty, which matches neither branch and gives nothing.
    const std::string kind = pixel_type.value_or("");
    if (kind == "FLOAT") {
        if (*nbits == 32) return -4;
        if (*nbits == 64) return -8;
        return std::nullopt;
    }
    if (kind == "SIGNEDINT") {
        if (*nbits == 8) return 1;
        if (*nbits == 16) return 2;
        if (*nbits == 32) return 4;
    }
    return std::nullopt;
}

std::optional<int32_t> GridTextHeader::nan_value() const {
    // The range is tested before the cast. -9999.0 gives -9999, while -3.4e38 is a whole number as
    // a double but lies below the 32-bit range and gives nothing.
    if (!nodata || *nodata != std::floor(*nodata) ||
        *nodata < std::numeric_limits<int32_t>::min() ||
        *nodata > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*nodata);
}

bool is_grid_data_line(std::string_view line) {
    const std::string_view text = trim_blanks(line);
    if (text.empty()) return false;
    const char c = text.front();
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

GridHeaderLine read_grid_header_line(std::string_view line, GridTextHeader& h) {
    // Tested before anything is stored, so a line of numbers leaves h unchanged and the caller can
    // treat it as the first data row.
    if (is_grid_data_line(line)) return GridHeaderLine::kData;
    const std::string text = upper(trim_blanks(line));
    // Both parts are views into the local text, so strings kept in h are copied out of them.
    const auto [keyword, rest] = first_word(text);
    if (keyword == "NCOLS") {
        h.columns = count_value(keyword, rest);
    } else if (keyword == "NROWS") {
        h.rows = count_value(keyword, rest);
    } else if (keyword == "XLLCENTER" || keyword == "XLLCORNER") {
        h.west_deg = degree_value(keyword, rest, 360);
        // The X keyword alone settles the registration; the Y keywords store just their latitude.
        h.registration = keyword == "XLLCENTER" ? kGridlineRegistered : kCellCentred;
    } else if (keyword == "YLLCENTER" || keyword == "YLLCORNER") {
        h.south_deg = degree_value(keyword, rest, 90);
    } else if (keyword == "ULXMAP") {
        h.ul_x_deg = degree_value(keyword, rest, 360);
        h.registration = kCellCentred;
    } else if (keyword == "ULYMAP") {
        h.ul_y_deg = degree_value(keyword, rest, 90);
    } else if (keyword == "CELLSIZE") {
        // Sets both directions. XDIM and YDIM set one each, so whichever line comes later decides.
        h.lat_cell_sec = h.lon_cell_sec = cell_seconds(keyword, rest);
    } else if (keyword == "XDIM") {
        h.lon_cell_sec = cell_seconds(keyword, rest);
    } else if (keyword == "YDIM") {
        h.lat_cell_sec = cell_seconds(keyword, rest);
    } else if (keyword == "NODATA_VALUE" || keyword == "NODATA") {
        h.nodata = real_value(keyword, rest);
    } else if (keyword == "BYTEORDER") {
        const std::string_view word = first_word(rest).first;
        // The long names are looked for anywhere in the value, the single letters as its first
        // word. A value that fits neither leaves big_endian as it was.
        if (rest.find("MSBFIRST") != std::string_view::npos || word == "M") {
            h.big_endian = true;
        } else if (rest.find("LSBFIRST") != std::string_view::npos || word == "I") {
            h.big_endian = false;
        }
    } else if (keyword == "NUMBERTYPE") {
        // Compares the whole rest of the line, so words after the type name make it unknown.
        const std::optional<int32_t> type = number_type_named(rest);
        if (!type) bad_value(keyword, rest, "is not a number type of this suite");
        h.number_type = type;
    } else if (keyword == "NBITS") {
        const double bits = real_value(keyword, rest);
        if (bits != 8 && bits != 16 && bits != 32 && bits != 64) {
            bad_value(keyword, first_word(rest).first, "is not a cell size of this suite");
        }
        h.nbits = static_cast<int32_t>(bits);
    } else if (keyword == "PIXELTYPE") {
        h.pixel_type = std::string(first_word(rest).first);
    } else if (keyword == "UNITS") {
        h.units = std::string(rest);
    } else if (keyword == "MIN_VALUE") {
        h.min_value = real_value(keyword, rest);
    } else if (keyword == "MAX_VALUE") {
        h.max_value = real_value(keyword, rest);
    } else if (keyword == "SKIPBYTES") {
        const double bytes = real_value(keyword, rest);
        // Up to 9.0e15 a double holds whole numbers exactly, so the check for a whole number means
        // something and the cast loses nothing.
        if (bytes != std::floor(bytes) || bytes < 0 || bytes > 9.0e15) {
            bad_value(keyword, first_word(rest).first, "is not a number of bytes");
        }
        h.skip_bytes = static_cast<uint64_t>(bytes);
    } else if (keyword == "NBANDS") {
        // The band count is checked but not stored.
        if (real_value(keyword, rest) != 1) {
            bad_value(keyword, first_word(rest).first, "bands: only one band is read");
        }
    } else if (keyword == "TOTALROWBYTES" || keyword == "BANDROWBYTES") {
        const double bytes = real_value(keyword, rest);
        if (bytes != std::floor(bytes) || bytes < 1 || bytes > 9.0e15) {
            bad_value(keyword, first_word(rest).first, "is not a number of bytes");
        }
        // TOTALROWBYTES and BANDROWBYTES share this field; the later line replaces the earlier.
        h.row_bytes = static_cast<int64_t>(bytes);
    } else {
        return GridHeaderLine::kOther;
    }
    return GridHeaderLine::kKeyword;
}

// Matches lower-case words exactly, the form in which grid_units_of returns them.
int grid_units_code(std::string_view word) {
    if (word == "secs" || word == "seconds") return 1;
    if (word == "meters") return 2;
    if (word == "feet") return 3;
    if (word == "fathoms") return 4;
    if (word == "gammas" || word == "nanoteslas") return 5;
    if (word == "mgals" || word == "milligals") return 6;
    if (word == "points") return 7;
    if (word == "cells") return 8;
    return 9;
}

GridUnits grid_units_of(std::string_view value) {
    const std::string text = upper(trim_blanks(value));
    if (text.starts_with("TENTHS_OF")) {
        // The prefix tested has 9 characters and the tenth is skipped: "TENTHS_OF_METERS" gives
        // "meters" and 10. A value that ends with the prefix gives an empty word.
        return GridUnits{lower(text.size() > 10 ? text.substr(10) : std::string()), 10};
    }
    return GridUnits{lower(text), 1};
}

std::string fixed_decimals(double value, int decimals) {
    // The largest double has 309 digits before the point; with sign and point that leaves room for
    // 89 decimals. A longer result gives "*".
    char text[400];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "*";
    return std::string(text, end);
}

std::vector<std::string> arc_header_lines(const ArcHeaderRequest& r) {
    const GRD98_HEADER& h = r.header;
    if (r.format != 18 && r.format != 20 && r.format != 21) {
        throw FormatError("no text header for grid format " + std::to_string(r.format));
    }
    const int32_t reg = h.registration == kCellCentred ? 1 : 0;
    const double cell_deg = h.latCellSize / 3600.0;
    const double north_deg = static_cast<double>(grid_north_arcmin(h)) / 60.0;
    const double west_deg = static_cast<double>(grid_west_arcmin(h)) / 60.0;
    // Gridline rows have their centres on the edges, so n rows span n - 1 cells; cell-centred rows
    // span n. With north 1 degree, 10 rows and 60-second cells, south is 0.850000 for gridline and
    // 0.833333 for cell-centred registration.
    const double south_deg = north_deg - (static_cast<double>(h.latNumCells) - 1 + reg) * cell_deg;
    std::vector<std::string> lines;
    lines.push_back("NCOLS " + std::to_string(h.lonNumCells));
    lines.push_back("NROWS " + std::to_string(h.latNumCells));
    lines.push_back(std::string(reg == 0 ? "XLLCENTER " : "XLLCORNER ") +
                    fixed_decimals(west_deg, 6));
    lines.push_back(std::string(reg == 0 ? "YLLCENTER " : "YLLCORNER ") +
                    fixed_decimals(south_deg, 6));
    lines.push_back("CELLSIZE " + fixed_decimals(cell_deg, 11));
    lines.push_back("NODATA_VALUE " + std::to_string(h.NaNvalue));
    const bool tenths = h.precision == 10;
    auto tenth_text = [](int32_t v) { return fixed_decimals(v / 10.0, 1); };
    if (r.format == 18) {
        lines.push_back(r.big_endian ? "BYTEORDER MSBFIRST" : "BYTEORDER LSBFIRST");
        lines.push_back("NUMBERTYPE " + number_type_name(h.numType));
        // Floating-point cells get a range in whole units: a minValue of -12345 is written as
        // -1234.5.
        if (h.numType < 0) {
            lines.push_back("UNITS " + upper(r.units));
            lines.push_back("MIN_VALUE " + tenth_text(h.minValue));
            lines.push_back("MAX_VALUE " + tenth_text(h.maxValue));
        } else {
            // Integer cells keep their stored scale, so the range goes out undivided and the units
            // line carries the factor: -12345 with TENTHS_OF_ before the word.
            lines.push_back(tenths ? "UNITS TENTHS_OF_" + r.units : "UNITS " + r.units);
            lines.push_back("MIN_VALUE " + std::to_string(h.minValue));
            lines.push_back("MAX_VALUE " + std::to_string(h.maxValue));
        }
    } else if (r.format == 21) {
        lines.push_back("UNITS " + r.units);
        lines.push_back("MIN_VALUE " +
                        (tenths ? tenth_text(h.minValue) : std::to_string(h.minValue)));
        lines.push_back("MAX_VALUE " +
                        (tenths ? tenth_text(h.maxValue) : std::to_string(h.maxValue)));
    } else {
        lines.push_back("UNITS " + r.units);
        if (r.write_range) {
            // Integer division drops the tenth toward zero: -12345 is written as -1234.
            lines.push_back("MIN_VALUE " + std::to_string(tenths ? h.minValue / 10 : h.minValue));
            lines.push_back("MAX_VALUE " + std::to_string(tenths ? h.maxValue / 10 : h.maxValue));
        }
    }
    return lines;
}

}  // namespace tamvok::formats
