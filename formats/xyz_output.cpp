/*
 * Writes and reads survey points as longitude, latitude and value, in a text form and three binary
 * forms, and picks and scales the value that goes into them. Positions arrive as scaled integers
 * whose unit depends on the XyzStyle, and the small conversion helpers settle that unit before a
 * writer emits a point. On the way out, the selection and scale functions turn a raw measurement
 * into an optional value, and an empty one keeps the point out of the file. The readers check
 * structure strictly and throw FormatError naming the place. A separate two-datum text form
 * carries each position twice.
 */
#include "formats/xyz_output.h"

#include <charconv>
#include <cmath>
#include <string>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hydro_survey.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;

// Hydrographic positions are in millionths of a degree, trackline positions in
// hundred-thousandths.
constexpr double kMicro = 1e6;
constexpr double kE5 = 1e5;

// The widths of the text form: longitude, latitude, value; decimals of the positions.
struct TextLayout {
    int lon_width;
    int lat_width;
    int decimals;
};
// The widths just hold the longest usual position: "-123.456789" takes 11 characters and
// "-45.123456" takes 10. With five decimals each trackline field is one narrower.
constexpr TextLayout kHydroText = {11, 10, 6};
constexpr TextLayout kTracklineText = {10, 9, 5};
constexpr int kValueWidth = 8;
constexpr int kValueDecimals = 1;

const TextLayout& layout_of(XyzStyle style) {
    return style == XyzStyle::kHydrographic ? kHydroText : kTracklineText;
}

double degrees_of(int32_t position, XyzStyle style) {
    return style == XyzStyle::kHydrographic ? position / kMicro : position / kE5;
}

// The two styles round at different points. The hydrographic one divides in double and rounds
// once; the trackline one rounds the integer to float first, which loses digits above 16777216.
// Position 17999999 becomes 18000000 and so gives 180 rather than 179.99999. Dividing in double
// would change the bytes written.
float degrees_f32_of(int32_t position, XyzStyle style) {
    // The trackline worker divides in single precision.
    return style == XyzStyle::kHydrographic
               ? static_cast<float>(position / kMicro)
               : static_cast<float>(position) / static_cast<float>(kE5);
}

// Brings both styles to millionths of a degree, the one unit an XYZ03 record holds.
int32_t udeg_of(int32_t position, XyzStyle style) {
    return style == XyzStyle::kHydrographic ? position : c77_position_udeg(position);
}

// Fixed-width fields joined by single blanks, leading blanks dropped: the form the
// workers' blank-squeezing of their fixed-width line gives.
std::string join_fields(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        std::string_view text = trim(field);
        // A blank field is left out together with its separator, so it leaves no double blank
        // behind.
        if (text.empty()) continue;
        if (!line.empty()) line += ' ';
        line += text;
    }
    return line;
}

// The tokens are views into line, so the caller must keep that text alive while using them.
// Leading, trailing and repeated blanks or tabs yield no empty tokens.
std::vector<std::string_view> split_blanks(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

std::optional<double> parse_double(std::string_view token) {
    // std::from_chars does not accept a leading plus sign, so it is cut off first.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be used up, so "12.5m" is refused. The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double number_at(std::string_view token, std::string_view where, std::string_view what) {
    std::optional<double> value = parse_double(token);
    if (!value) {
        throw FormatError(std::string(where) + ": the " + std::string(what) + " '" +
                          std::string(token) + "' is not a number");
    }
    return *value;
}

std::string words(std::string_view text) {
    return std::string(trim(text));
}

}  // namespace

std::optional<XyzForm> xyz_form_of(std::string_view file_type) {
    if (file_type == "dfXYA") return XyzForm::kAscii;
    if (file_type == "dfXYI") return XyzForm::kInt32;
    if (file_type == "dfXYD") return XyzForm::kFloat64;
    if (file_type == "dfXYS") return XyzForm::kFloat32;
    return std::nullopt;
}

std::string_view xyz_format_word(XyzForm form) {
    switch (form) {
        case XyzForm::kAscii:
            return "dfXYA";
        case XyzForm::kInt32:
            return "dfXYI";
        case XyzForm::kFloat64:
            return "dfXYD";
        case XyzForm::kFloat32:
            return "dfXYS";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Text lines vary in length, so the text form gives 0. Callers must deal with that form before
// dividing by the width, as read_xyz_file does.
size_t xyz_point_width(XyzForm form) {
    switch (form) {
        case XyzForm::kAscii:
            return 0;
        case XyzForm::kInt32:
            return XYZ03_RECORD::kWidth;
        case XyzForm::kFloat64:
            return 24;
        case XyzForm::kFloat32:
            return 12;
    }
    return 0;
}

XYZ03_RECORD decode_xyz03(const uint8_t* bytes) {
    return {get_i32(bytes + XYZ03_RECORD::kLonOffset), get_i32(bytes + XYZ03_RECORD::kLatOffset),
            get_i32(bytes + XYZ03_RECORD::kValueOffset)};
}

void encode_xyz03(const XYZ03_RECORD& record, uint8_t* bytes) {
    put_i32(bytes + XYZ03_RECORD::kLonOffset, record.lon_udeg);
    put_i32(bytes + XYZ03_RECORD::kLatOffset, record.lat_udeg);
    put_i32(bytes + XYZ03_RECORD::kValueOffset, record.value_tenths);
}

int32_t xyz_value_tenths(double value) {
    const double tenths = std::round(value * 10.0);
    // The range must be checked while the number is still a double, since converting one that does
    // not fit an int32_t is undefined.
    if (!std::isfinite(tenths) || tenths > INT32_MAX || tenths < INT32_MIN) {
        throw FormatError("XYZ value " + std::to_string(value) +
                          " cannot be written as an integer in tenths");
    }
    return static_cast<int32_t>(tenths);
}

// A hydrographic point at -70500000, 42250000 with value 35 becomes "-70.500000 42.250000 35.0".
std::string format_xyz_line(const XyzPoint& point, XyzStyle style) {
    const TextLayout& t = layout_of(style);
    return join_fields({format_f(degrees_of(point.lon, style), t.lon_width, t.decimals),
                        format_f(degrees_of(point.lat, style), t.lat_width, t.decimals),
                        format_f(point.value, kValueWidth, kValueDecimals)});
}

XyzWriter::XyzWriter(const fs::path& path, XyzForm form, XyzStyle style, size_t block_bytes)
    : file_(path, block_bytes), form_(form), style_(style) {}

// A missing value is not an error: nothing is written, the count stays as it was, and false tells
// the caller that the point was left out.
bool XyzWriter::write(int32_t lon, int32_t lat, std::optional<double> value) {
    if (!value) return false;
    write(XyzPoint{lon, lat, *value});
    return true;
}

void XyzWriter::write(const XyzPoint& point) {
    switch (form_) {
        case XyzForm::kAscii:
            file_.write_line(format_xyz_line(point, style_));
            break;
        case XyzForm::kInt32: {
            uint8_t bytes[XYZ03_RECORD::kWidth];
            // The record is built in full before the file is touched, so a value too large for
            // tenths throws without leaving part of a point behind.
            encode_xyz03({udeg_of(point.lon, style_), udeg_of(point.lat, style_),
                          xyz_value_tenths(point.value)},
                         bytes);
            file_.write(bytes, sizeof bytes);
            break;
        }
        case XyzForm::kFloat64: {
            // Three 8-byte numbers make the 24 bytes that xyz_point_width gives for this form; the
            // two must stay in step or read_xyz_file will split points wrongly.
            ByteWriter out;
            out.f64(degrees_of(point.lon, style_));
            out.f64(degrees_of(point.lat, style_));
            out.f64(point.value);
            file_.write(out.bytes().data(), out.bytes().size());
            break;
        }
        case XyzForm::kFloat32: {
            ByteWriter out;
            out.f32(degrees_f32_of(point.lon, style_));
            out.f32(degrees_f32_of(point.lat, style_));
            out.f32(static_cast<float>(point.value));
            file_.write(out.bytes().data(), out.bytes().size());
            break;
        }
    }
    // Counted last, so a point whose formatting or writing throws is not included.
    ++count_;
}

std::vector<XyzValues> read_xyz_file(const fs::path& path, XyzForm form) {
    std::vector<XyzValues> points;
    if (form == XyzForm::kAscii) {
        std::vector<std::string> lines = read_text_lines(path);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string where = path.string() + ", line " + std::to_string(i + 1);
            std::vector<std::string_view> tokens = split_blanks(lines[i]);
            // A blank line has 0 tokens and is refused like any other line without exactly three.
            if (tokens.size() != 3) {
                throw FormatError(where + ": " + std::to_string(tokens.size()) +
                                  " numbers where a point has 3");
            }
            points.push_back({number_at(tokens[0], where, "longitude"),
                              number_at(tokens[1], where, "latitude"),
                              number_at(tokens[2], where, "value")});
        }
        return points;
    }
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    const size_t width = xyz_point_width(form);
    // The width cannot be 0 here because the text form has already returned. With 12-byte points,
    // a file of 30 bytes leaves 6 over after two whole points, and the message names point 3.
    if (bytes.size() % width != 0) {
        throw FormatError(path.string() + ": " + std::to_string(bytes.size()) +
                          " bytes end in a part of a point of " + std::to_string(width) +
                          " bytes (point " + std::to_string(bytes.size() / width + 1) + ")");
    }
    points.reserve(bytes.size() / width);
    for (size_t at = 0; at < bytes.size(); at += width) {
        const uint8_t* p = bytes.data() + at;
        switch (form) {
            case XyzForm::kInt32: {
                const XYZ03_RECORD r = decode_xyz03(p);
                // Undoes the integer scaling, so all forms come back in degrees and plain values:
                // a stored 123 reads as 12.3.
                points.push_back({r.lon_udeg / kMicro, r.lat_udeg / kMicro, r.value_tenths / 10.0});
                break;
            }
            case XyzForm::kFloat64:
                points.push_back({get_f64(p), get_f64(p + 8), get_f64(p + 16)});
                break;
            // Only the 4-byte float form is left at this point; its numbers are widened to double
            // without regaining lost digits.
            default:
                points.push_back({get_f32(p), get_f32(p + 4), get_f32(p + 8)});
                break;
        }
    }
    return points;
}

// Keeps the stored integers as they are, where read_xyz_file would turn the same bytes into
// degrees and plain values.
std::vector<XYZ03_RECORD> read_xyz03_file(const fs::path& path) {
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    if (bytes.size() % XYZ03_RECORD::kWidth != 0) {
        throw FormatError(path.string() + ": " + std::to_string(bytes.size()) +
                          " bytes end in a part of a point of 12 bytes (point " +
                          std::to_string(bytes.size() / XYZ03_RECORD::kWidth + 1) + ")");
    }
    std::vector<XYZ03_RECORD> records;
    records.reserve(bytes.size() / XYZ03_RECORD::kWidth);
    for (size_t at = 0; at < bytes.size(); at += XYZ03_RECORD::kWidth) {
        records.push_back(decode_xyz03(bytes.data() + at));
    }
    return records;
}

double hydro_xyz_depth_factor(std::string_view xyz_sign, std::string_view xyz_units) {
    const double sign = trim(xyz_sign) == "siNEGATIVE" ? -1.0 : 1.0;
    const std::string_view units = trim(xyz_units);
    if (units == "duMETERS") return sign * 0.1;
    if (units == "duFATHOMS") return sign * 0.05468066409230232;
    if (units == "duFEET") return sign * 0.32808399200439453;
    return sign;
}

std::optional<double> hydro_xyz_value(int32_t depth_dm, double factor) {
    // The marker must be caught before scaling, or it would come out as an ordinary depth.
    if (depth_dm == kHydroNoDepth) return std::nullopt;
    return depth_dm * factor;
}

// Each character of fields is a flag, found at the value's enum number less one. When several
// flags are "1", the order of this table decides: with both depths set, the uncorrected one wins.
std::optional<TracklineValue> select_trackline_value(std::string_view fields) {
    constexpr TracklineValue kOrder[] = {
        TracklineValue::kUncorrectedDepth, TracklineValue::kCorrectedDepth,
        TracklineValue::kMagTotal,         TracklineValue::kMagResidual,
        TracklineValue::kGravity,          TracklineValue::kFreeAir};
    for (TracklineValue value : kOrder) {
        const size_t at = static_cast<size_t>(value) - 1;
        // A string too short to hold a flag counts as having that flag off.
        if (at < fields.size() && fields[at] == '1') return value;
    }
    return std::nullopt;
}

bool is_depth_value(TracklineValue value) {
    return value == TracklineValue::kUncorrectedDepth || value == TracklineValue::kCorrectedDepth;
}

// The result is meant for trackline_value with the same value kind, since the two depths come from
// different raw counts and need different factors. An unknown unit gives the bare sign, which
// leaves the raw count unscaled.
double trackline_xyz_depth_scale(std::string_view xyz_sign, std::string_view xyz_units,
                                 TracklineValue value) {
    const double sign = trim(xyz_sign) == "siNEGATIVE" ? -1.0 : 1.0;
    if (!is_depth_value(value)) return sign;
    const bool travel = value == TracklineValue::kUncorrectedDepth;
    const std::string_view units = trim(xyz_units);
    float factor = 1.0f;
    if (units == "duMETERS") {
        // The travel-time factors are three quarters of the depth factors: a raw 20000 gives 1500
        // metres, while a corrected depth of 15000 gives the same. The float constants are widened
        // to double only at the end, so they keep their single-precision rounding; double literals
        // would shift the results slightly.
        factor = travel ? 0.075f : 0.1f;
    } else if (units == "duFATHOMS") {
        factor = travel ? 0.0410105f : 0.05468066f;
    } else if (units == "duFEET") {
        factor = travel ? 0.246063f : 0.328084f;
    } else {
        return sign;
    }
    return sign * static_cast<double>(factor);
}

// Each kind has its own missing marker, tested on the raw integer before any scaling. depth_scale
// touches the two depths only; magnetics and gravity are stored in tenths and just divided by 10,
// so the chosen sign has no effect on them.
std::optional<double> trackline_value(const MGD77_VALUES& v, TracklineValue value,
                                      double depth_scale) {
    switch (value) {
        case TracklineValue::kUncorrectedDepth:
            if (v.twt_e4s == kC77MissingTravelTime) return std::nullopt;
            return v.twt_e4s * depth_scale;
        case TracklineValue::kCorrectedDepth:
            if (v.depth_dm == kC77MissingDepth) return std::nullopt;
            return v.depth_dm * depth_scale;
        case TracklineValue::kMagTotal:
            if (v.mag_total1_dnt == kC77MissingMagTotal) return std::nullopt;
            return v.mag_total1_dnt / 10.0;
        case TracklineValue::kMagResidual:
            // Here, and for free air, every number from the marker upward counts as missing,
            // whereas the other kinds match their marker exactly.
            if (v.mag_residual_dnt >= kC77MissingMagResidual) return std::nullopt;
            return v.mag_residual_dnt / 10.0;
        case TracklineValue::kGravity:
            if (v.gravity_dmgal == kC77MissingGravity) return std::nullopt;
            return v.gravity_dmgal / 10.0;
        case TracklineValue::kFreeAir:
            if (v.free_air_dmgal >= kC77MissingFreeAir) return std::nullopt;
            return v.free_air_dmgal / 10.0;
    }
    return std::nullopt;
}

std::string xyz_unit_word(std::string_view xyz_units) {
    // The length test keeps substr from throwing on a text shorter than the two-letter prefix.
    // "duMETERS" gives "METERS".
    if (xyz_units.size() <= 2) return {};
    return words(xyz_units.substr(2, 8));
}

// The unit appears only in the depth texts; the other kinds have fixed units.
std::string xyz_announcement(XyzForm form, TracklineValue value, std::string_view unit) {
    std::string what;
    switch (value) {
        case TracklineValue::kUncorrectedDepth:
            what = "lon, lat, Uncorrected Depth in " + std::string(unit);
            break;
        case TracklineValue::kCorrectedDepth:
            what = "lon, lat, Corrected Depth in " + std::string(unit);
            break;
        case TracklineValue::kMagTotal:
            what = "lon, lat, total field magnetics in gammas";
            break;
        case TracklineValue::kMagResidual:
            what = "lon, lat, residual field magnetics in gammas";
            break;
        case TracklineValue::kGravity:
            what = "lon, lat, observed gravity in mgals";
            break;
        case TracklineValue::kFreeAir:
            what = "lon, lat, free-air gravity in mgals";
            break;
    }
    switch (form) {
        // Total field magnetics has its own wording of the text format's name, so the two strings
        // must not be merged.
        case XyzForm::kAscii:
            return (value == TracklineValue::kMagTotal ? "Space delimited XYZ ASCII Format: "
                                                       : "Space delimited ASCII xyz Format: ") +
                   what;
        case XyzForm::kInt32:
            return "TAMVOK Binary Integer Format XYZ03: " + what;
        case XyzForm::kFloat64:
            return "Binary 8-byte Float xyz Format: " + what;
        case XyzForm::kFloat32:
            return "Binary 4-byte Float xyz Format: " + what;
    }
    return what;
}

// Both positions are in millionths of a degree, so the hydrographic layout serves for each. A
// missing value is written as "NaN" rather than left out, because the parser tells items apart by
// their place among nine.
std::string format_xyz_two_datum_line(const XyzTwoDatumPoint& p) {
    const TextLayout& t = kHydroText;
    return join_fields({format_a(p.original_datum, 5),
                        format_f(p.original_lon_udeg / kMicro, t.lon_width, t.decimals),
                        format_f(p.original_lat_udeg / kMicro, t.lat_width, t.decimals),
                        format_a(p.delivered_datum, 5),
                        format_f(p.lon_udeg / kMicro, t.lon_width, t.decimals),
                        format_f(p.lat_udeg / kMicro, t.lat_width, t.decimals),
                        p.value ? format_f(*p.value, kValueWidth, kValueDecimals) : "NaN",
                        format_i(p.water_level, 1), format_i(p.carto_code, 3, 3)});
}

XyzTwoDatumPoint parse_xyz_two_datum_line(std::string_view line, std::string_view where) {
    std::vector<std::string_view> t = split_blanks(line);
    if (t.size() != 9) {
        throw FormatError(std::string(where) + ": " + std::to_string(t.size()) +
                          " items where a two-datum point has 9");
    }
    // The limit of 360 is tested before the conversion; 360000000 still fits an int32_t. Rounding
    // is needed because a decimal times 1000000 can land just below the whole number, and a plain
    // cast would then lose one unit.
    auto udeg = [&](std::string_view token, std::string_view what) {
        const double deg = number_at(token, where, what);
        if (std::fabs(deg) > 360.0) {
            throw FormatError(std::string(where) + ": the " + std::string(what) + " '" +
                              std::string(token) + "' is not a position");
        }
        return static_cast<int32_t>(std::lround(deg * kMicro));
    };
    // Codes are read as numbers, so "3.0" passes and "2.5" does not. The range test comes before
    // the cast, so the number is known to fit an int16_t.
    auto whole = [&](std::string_view token, std::string_view what) {
        const double v = number_at(token, where, what);
        if (v != std::trunc(v) || std::fabs(v) > INT16_MAX) {
            throw FormatError(std::string(where) + ": the " + std::string(what) + " '" +
                              std::string(token) + "' is not a code");
        }
        return static_cast<int16_t>(v);
    };
    XyzTwoDatumPoint p;
    p.original_datum = std::string(t[0]);
    p.original_lon_udeg = udeg(t[1], "original longitude");
    p.original_lat_udeg = udeg(t[2], "original latitude");
    p.delivered_datum = std::string(t[3]);
    p.lon_udeg = udeg(t[4], "longitude");
    p.lat_udeg = udeg(t[5], "latitude");
    // The word has to be matched before number_at, which refuses anything not finite. The value
    // then stays empty, and format_xyz_two_datum_line writes it as "NaN" again.
    if (t[6] != "NaN") p.value = number_at(t[6], where, "value");
    p.water_level = whole(t[7], "water-level digit");
    p.carto_code = whole(t[8], "carto code");
    return p;
}

XyzTwoDatumWriter::XyzTwoDatumWriter(const fs::path& path, size_t block_bytes)
    : file_(path, block_bytes) {}

void XyzTwoDatumWriter::write(const XyzTwoDatumPoint& point) {
    file_.write_line(format_xyz_two_datum_line(point));
    ++count_;
}

// One bad line, a blank one included, stops the whole read with a FormatError, so no partial list
// is returned. Line numbers in the messages count from 1.
std::vector<XyzTwoDatumPoint> read_xyz_two_datum_file(const fs::path& path) {
    std::vector<std::string> lines = read_text_lines(path);
    std::vector<XyzTwoDatumPoint> points;
    points.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        points.push_back(
            parse_xyz_two_datum_line(lines[i], path.string() + ", line " + std::to_string(i + 1)));
    }
    return points;
}

}  // namespace tamvok::formats
