/*
 * Turns soundings into HYD93 text lines or fixed-width binary records, and reads the text form
 * back. Records come from a B93_RECORD or from trackline values, where a missing depth is worked
 * out from the travel time. A field mask decides which fields a text line holds; formatting, the
 * expected line width and parsing all follow that mask and the one width table, so a line must be
 * read with the mask it was written with. The writers append one record per call and count them,
 * and the whole-file functions loop over the same line routines.
 */
#include "formats/hyd93_output.h"

#include <cmath>
#include <string>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using R = HYD93_ASCII_RECORD;

// Field k of a line in the truncated edit (which the standard form shares for id, depth,
// digit and carto code).
std::string truncated_field(const R& record, int k) {
    switch (k) {
        case R::kId:
            return format_a(record.id, R::kWidths[R::kId]);
        case R::kLat:
            return format_signed_zero(record.lat_udeg, R::kWidths[R::kLat]);
        case R::kLon:
            return format_signed_zero(record.lon_udeg, R::kWidths[R::kLon]);
        case R::kDepth:
            return format_i(record.depth_dm, R::kWidths[R::kDepth]);
        case R::kWaterLevel:
            return format_i(record.water_level, R::kWidths[R::kWaterLevel]);
        // Any k not listed above lands here, so callers must keep k below R::kFieldCount.
        default:
            return format_i(record.carto_code, R::kWidths[R::kCarto], R::kWidths[R::kCarto]);
    }
}

// The factor is half of 1500 m/s in the units used: 0.0001 s two-way is 0.075 m, or 0.75 dm. A
// time of 10001 gives 7500.75, so 7501 when rounded and 7500 when truncated.
int32_t travel_time_depth_dm(int32_t twt_e4s, bool rounded) {
    const double depth = static_cast<double>(twt_e4s) * 0.75;
    return static_cast<int32_t>(rounded ? std::lround(depth) : std::trunc(depth));
}

// A recorded depth wins over the travel time. When both are missing, the missing-depth value
// itself is returned, so callers can receive it as a depth.
int32_t trackline_depth_dm(const MGD77_VALUES& v, bool rounded) {
    if (v.depth_dm == kC77MissingDepth && v.twt_e4s != kC77MissingTravelTime) {
        return travel_time_depth_dm(v.twt_e4s, rounded);
    }
    return v.depth_dm;
}

}  // namespace

// Character k switches field k in the record's field order. Only '1' turns a field on; a short
// string leaves the remaining fields off, and characters past the last field are ignored.
Hyd93Mask Hyd93Mask::from_fields(std::string_view fields) {
    Hyd93Mask mask;
    for (size_t k = 0; k < mask.present.size(); ++k) {
        mask.present[k] = k < fields.size() && fields[k] == '1';
    }
    return mask;
}

bool Hyd93Mask::standard() const {
    for (bool p : present) {
        if (!p) return false;
    }
    return true;
}

// Fields stand side by side without separators, so this sum is the exact line length that
// parse_hyd93_line demands.
int Hyd93Mask::width() const {
    int width = 0;
    for (size_t k = 0; k < present.size(); ++k) {
        if (present[k]) width += R::kWidths[k];
    }
    return width;
}

// The style counts only when every field is present, and then only for latitude and longitude.
// Leaving out even one field gives the truncated edit throughout, whatever style was asked for.
std::string format_hyd93_line(const R& record, Hyd93Style style, const Hyd93Mask& mask) {
    std::string line;
    if (mask.standard()) {
        line.reserve(R::kWidth);
        for (int k = 0; k < R::kFieldCount; ++k) {
            const int w = R::kWidths[static_cast<size_t>(k)];
            if (style == Hyd93Style::kHydrographic && k == R::kLat) {
                line += format_i(record.lat_udeg, w);
            } else if (style == Hyd93Style::kHydrographic && k == R::kLon) {
                line += format_i(record.lon_udeg, w);
            } else {
                line += truncated_field(record, k);
            }
        }
        return line;
    }
    for (int k = 0; k < R::kFieldCount; ++k) {
        if (mask.present[static_cast<size_t>(k)]) line += truncated_field(record, k);
    }
    return line;
}

// Fields that the mask leaves out keep the record's default values. The length is checked first,
// so every column range read below lies inside the line.
R parse_hyd93_line(std::string_view line, const Hyd93Mask& mask, std::string_view where) {
    if (static_cast<int>(line.size()) != mask.width()) {
        throw FormatError(std::string(where) + ": " + std::to_string(line.size()) +
                          " characters where the field mask gives " + std::to_string(mask.width()));
    }
    R record;
    int col = 1;
    for (int k = 0; k < R::kFieldCount; ++k) {
        if (!mask.present[static_cast<size_t>(k)]) continue;
        const int w = R::kWidths[static_cast<size_t>(k)];
        if (k == R::kId) {
            record.id = read_text(line, col, w);
        } else {
            std::optional<int64_t> value = read_int(line, col, w);
            const bool blank = field_blank(line, col, w);
            // Water level and carto code are stored in 16 bits, the other numbers in 32. The lower
            // bound is -limit - 1, so a 16-bit field accepts -32768 to 32767 and the casts below
            // lose nothing.
            const int64_t limit = k == R::kWaterLevel || k == R::kCarto ? INT16_MAX : INT32_MAX;
            // The test for no value must come first, because the range tests dereference it. A
            // blank field is refused rather than taken as zero.
            if (!value || blank || *value > limit || *value < -limit - 1) {
                throw FormatError(std::string(where) + ", columns " + std::to_string(col) + "-" +
                                  std::to_string(col + w - 1) + ": '" + read_text(line, col, w) +
                                  "' is not a number");
            }
            switch (k) {
                case R::kLat:
                    record.lat_udeg = static_cast<int32_t>(*value);
                    break;
                case R::kLon:
                    record.lon_udeg = static_cast<int32_t>(*value);
                    break;
                case R::kDepth:
                    record.depth_dm = static_cast<int32_t>(*value);
                    break;
                case R::kWaterLevel:
                    record.water_level = static_cast<int16_t>(*value);
                    break;
                default:
                    record.carto_code = static_cast<int16_t>(*value);
                    break;
            }
        }
        // Moves on only past fields that are present, so columns in error messages count within
        // the masked line, not the full layout.
        col += w;
    }
    return record;
}

R hyd93_record_from_sounding(std::string_view id, const B93_RECORD& b93) {
    R record;
    record.id = format_a(id, R::kWidths[R::kId]);
    record.lat_udeg = b93.lat_udeg;
    record.lon_udeg = b93.lon_udeg;
    record.depth_dm = b93.depth_dm;
    record.water_level = b93.water_level();
    record.carto_code = b93.carto_code();
    return record;
}

// Rounds a depth derived from travel time, whereas b93_record_from_trackline truncates it: a time
// of 2 gives 1.5, hence 2 dm here and 1 dm in the binary record.
R hyd93_record_from_trackline(std::string_view id, const MGD77_VALUES& values) {
    R record;
    record.id = format_a(id, R::kWidths[R::kId]);
    record.lat_udeg = c77_position_udeg(values.lat_e5deg);
    record.lon_udeg = c77_position_udeg(values.lon_e5deg);
    record.depth_dm = trackline_depth_dm(values, true);
    record.water_level = 0;
    record.carto_code = kSoundingCartoCode;
    return record;
}

B93_RECORD b93_record_from_trackline(const MGD77_VALUES& values) {
    B93_RECORD record;
    record.lat_udeg = c77_position_udeg(values.lat_e5deg);
    record.lon_udeg = c77_position_udeg(values.lon_e5deg);
    record.depth_dm = trackline_depth_dm(values, false);
    record.code = kSoundingCartoCode;
    return record;
}

Hyd93AsciiWriter::Hyd93AsciiWriter(const fs::path& path, Hyd93Style style, std::string_view fields,
                                   size_t block_bytes)
    : file_(path, block_bytes), style_(style), mask_(Hyd93Mask::from_fields(fields)) {}

// The count goes up only after the write returns, so a record whose write throws is not counted.
void Hyd93AsciiWriter::write(const R& record) {
    file_.write_line(format_hyd93_line(record, style_, mask_));
    ++count_;
}

Hyd93BinaryWriter::Hyd93BinaryWriter(const fs::path& path, size_t block_bytes)
    : file_(path, block_bytes) {}

// Records follow one another with no line ends, each exactly B93_RECORD::kWidth bytes.
void Hyd93BinaryWriter::write(const B93_RECORD& record) {
    uint8_t bytes[B93_RECORD::kWidth];
    encode_b93(record, bytes);
    file_.write(bytes, sizeof bytes);
    ++count_;
}

// One bad line throws and no records are returned; the message gives the path and the line number
// counted from 1.
std::vector<R> read_hyd93_ascii_file(const fs::path& path, std::string_view fields) {
    const Hyd93Mask mask = Hyd93Mask::from_fields(fields);
    std::vector<std::string> lines = read_text_lines(path);
    std::vector<R> records;
    records.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        records.push_back(
            parse_hyd93_line(lines[i], mask, path.string() + ", line " + std::to_string(i + 1)));
    }
    return records;
}

void write_hyd93_ascii_file(const fs::path& path, const std::vector<R>& records, Hyd93Style style,
                            std::string_view fields) {
    Hyd93AsciiWriter writer(path, style, fields);
    for (const R& record : records) writer.write(record);
    // Closed explicitly so that a failure in the last buffered output can still reach the caller.
    writer.close();
}

}  // namespace tamvok::formats
