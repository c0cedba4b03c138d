/*
 * Converts MGD77 records to fixed-column text lines and back, with a 24-position field mask
 * choosing which fields a line holds. Fields are handled by their position number p: edit_of
 * chooses how p is edited, width_of its columns, and number_of, text_of, set_number and set_text
 * reach the member behind it. Formatting and parsing both walk the positions in ascending order
 * and skip those the mask lacks, so a file can be read back only with the mask it was written
 * with. Mgd77Writer and the whole-file functions apply these line functions to files.
 */
#include "formats/mgd77_record.h"

#include <cstdint>
#include <optional>
#include <string>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using R = MGD77_DATA_RECORD;

// How a field's columns are edited. The first two kinds go through text_of and set_text, the other
// two through number_of and set_number, so edit_of must agree with the cases of those four
// switches.
enum class Edit {
    kCharacter,  // one character as stored
    kText,       // characters as stored, blank-padded
    kDigits,     // zero-filled digits without sign
    kSigned,     // sign always, zero-filled digits
};

// Positions not listed are unsigned numbers: date, time, travel time, depth, the two total
// magnetic fields and gravity. A field that may be negative has to be listed as kSigned, or its
// negative values are written as asterisks.
Edit edit_of(int p) {
    switch (p) {
        case R::kRecordType:
        case R::kPositionType:
        case R::kBathyType:
        case R::kResidualSensor:
        case R::kNavQuality:
            return Edit::kCharacter;
        case R::kSurveyId:
        case R::kBathyCorrection:
        case R::kSeismicLine:
        case R::kShotPoint:
            return Edit::kText;
        case R::kTimeZone:
        case R::kLat:
        case R::kLon:
        case R::kMagResidual:
        case R::kMagDiurnal:
        case R::kMagSensorDepth:
        case R::kEotvos:
        case R::kFreeAir:
            return Edit::kSigned;
        default:
            return Edit::kDigits;
    }
}

// p counts from 1 and the table from 0. There is no range check, so p must be 1 to 24.
int width_of(int p) {
    return R::kWidths[static_cast<size_t>(p - 1)];
}

// The numeric value of field p, or its characters.
int64_t number_of(const R& r, int p) {
    const MGD77_VALUES& v = r.values;
    // The default stands for the free-air field, but would also catch a text position. Callers
    // therefore look at edit_of first.
    switch (p) {
        case R::kTimeZone:
            return v.time_zone_h;
        case R::kDate:
            return v.date_yyyymmdd;
        case R::kTime:
            return v.time_hhmmmmm;
        case R::kLat:
            return v.lat_e5deg;
        case R::kLon:
            return v.lon_e5deg;
        case R::kTravelTime:
            return v.twt_e4s;
        case R::kDepth:
            return v.depth_dm;
        case R::kMagTotal1:
            return v.mag_total1_dnt;
        case R::kMagTotal2:
            return v.mag_total2_dnt;
        case R::kMagResidual:
            return v.mag_residual_dnt;
        case R::kMagDiurnal:
            return v.mag_diurnal_dnt;
        case R::kMagSensorDepth:
            return v.mag_sensor_depth;
        case R::kGravity:
            return v.gravity_dmgal;
        case R::kEotvos:
            return v.eotvos_dmgal;
        default:
            return v.free_air_dmgal;
    }
}

// The counterpart of number_of for character and text fields; here the default is the shot point.
// Single characters become strings of length one so that format_a can take both kinds.
std::string text_of(const R& r, int p) {
    const MGD77_VALUES& v = r.values;
    switch (p) {
        case R::kRecordType:
            return std::string(1, r.record_type);
        case R::kSurveyId:
            return r.survey_id;
        case R::kPositionType:
            return std::string(1, v.position_type);
        case R::kBathyType:
            return std::string(1, v.bathy_type);
        case R::kResidualSensor:
            return std::string(1, v.residual_sensor);
        case R::kNavQuality:
            return std::string(1, v.nav_quality);
        case R::kBathyCorrection:
            return v.bathy_correction;
        case R::kSeismicLine:
            return v.seismic_line;
        default:
            return v.shot_point;
    }
}

// The numeric fields that set_number stores through its 16-bit cast. The two must agree: a field
// cast there but not listed here would pass the 32-bit range check and lose its high bits.
bool is_int16(int p) {
    return p == R::kTimeZone || p == R::kMagDiurnal || p == R::kFreeAir;
}

// The missing value of a numeric field (the hydrographic worker's unknown time zone is 99,
// the decoded record's 0).
int64_t missing_number(int p) {
    // Reads the value from a default-constructed record, so the missing values are defined in one
    // place, the initializers of MGD77_VALUES.
    const MGD77_VALUES missing;
    R r;
    r.values = missing;
    return number_of(r, p);
}

// Stores x without a range check; parse_mgd77_line has already checked it against the limits
// is_int16 selects. Both casts are made up front, and each case uses the one that matches its
// member's width.
void set_number(R& r, int p, int64_t x) {
    MGD77_VALUES& v = r.values;
    const auto i32 = static_cast<int32_t>(x);
    const auto i16 = static_cast<int16_t>(x);
    switch (p) {
        case R::kTimeZone:
            v.time_zone_h = i16;
            break;
        case R::kDate:
            v.date_yyyymmdd = i32;
            break;
        case R::kTime:
            v.time_hhmmmmm = i32;
            break;
        case R::kLat:
            v.lat_e5deg = i32;
            break;
        case R::kLon:
            v.lon_e5deg = i32;
            break;
        case R::kTravelTime:
            v.twt_e4s = i32;
            break;
        case R::kDepth:
            v.depth_dm = i32;
            break;
        case R::kMagTotal1:
            v.mag_total1_dnt = i32;
            break;
        case R::kMagTotal2:
            v.mag_total2_dnt = i32;
            break;
        case R::kMagResidual:
            v.mag_residual_dnt = i32;
            break;
        case R::kMagDiurnal:
            v.mag_diurnal_dnt = i16;
            break;
        case R::kMagSensorDepth:
            v.mag_sensor_depth = i32;
            break;
        case R::kGravity:
            v.gravity_dmgal = i32;
            break;
        case R::kEotvos:
            v.eotvos_dmgal = i32;
            break;
        default:
            v.free_air_dmgal = i16;
            break;
    }
}

// Single-character fields take the first character of t, the others the whole text with its blank
// padding, so a parsed text field compares equal to the padded form that format_a writes.
void set_text(R& r, int p, const std::string& t) {
    MGD77_VALUES& v = r.values;
    switch (p) {
        case R::kRecordType:
            r.record_type = t[0];
            break;
        case R::kSurveyId:
            r.survey_id = t;
            break;
        case R::kPositionType:
            v.position_type = t[0];
            break;
        case R::kBathyType:
            v.bathy_type = t[0];
            break;
        case R::kResidualSensor:
            v.residual_sensor = t[0];
            break;
        case R::kNavQuality:
            v.nav_quality = t[0];
            break;
        case R::kBathyCorrection:
            v.bathy_correction = t;
            break;
        case R::kSeismicLine:
            v.seismic_line = t;
            break;
        default:
            v.shot_point = t;
            break;
    }
}

// The empty case needs its own test: find_first_not_of also gives npos for an empty string, which
// would then count as asterisks.
bool all_asterisks(std::string_view text) {
    return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

}  // namespace

// Any character other than "1" leaves its field out, and characters past the 24th are ignored. An
// empty string gives a mask with no fields, whose lines are empty.
Mgd77Mask Mgd77Mask::from_fields(std::string_view fields) {
    Mgd77Mask mask;
    for (size_t p = 0; p < mask.present.size(); ++p)
        mask.present[p] = p < fields.size() && fields[p] == '1';
    return mask;
}

Mgd77Mask Mgd77Mask::all() {
    Mgd77Mask mask;
    mask.present.fill(true);
    return mask;
}

bool Mgd77Mask::standard() const {
    for (bool p : present) {
        if (!p) return false;
    }
    return true;
}

// The exact line length parse_mgd77_line demands. A mask of survey id, latitude, longitude and
// depth gives 8 + 8 + 9 + 6 = 31; the full mask gives 120.
int Mgd77Mask::width() const {
    int width = 0;
    for (int p = 1; p <= R::kFieldCount; ++p) {
        if (has(p)) width += width_of(p);
    }
    return width;
}

// The style matters for the depth field alone: 1234 decimetres is "001234" in the trackline style
// and "  1234" in the hydrographic one.
std::string format_mgd77_field(const R& record, int p, Mgd77Style style) {
    const int w = width_of(p);
    switch (edit_of(p)) {
        case Edit::kCharacter:
        case Edit::kText:
            return format_a(text_of(record, p), w);
        case Edit::kSigned:
            return format_signed_zero(number_of(record, p), w);
        case Edit::kDigits:
            if (p == R::kDepth && style == Mgd77Style::kHydrographic) {
                return format_i(number_of(record, p), w);
            }
            // w digits: a minus sign does not fit, so a negative value is asterisks.
            return format_i(number_of(record, p), w, w);
    }
    // Reached only if the edit matches no case above, since each case returns.
    return asterisks(w);
}

std::string format_mgd77_line(const R& record, Mgd77Style style, const Mgd77Mask& mask) {
    std::string line;
    line.reserve(R::kWidth);
    for (int p = 1; p <= R::kFieldCount; ++p) {
        if (mask.has(p)) line += format_mgd77_field(record, p, style);
    }
    return line;
}

R parse_mgd77_line(std::string_view line, const Mgd77Mask& mask, std::string_view where) {
    // Checked before any field is cut out, so the column ranges below all lie within the line.
    if (static_cast<int>(line.size()) != mask.width()) {
        throw FormatError(std::string(where) + ": " + std::to_string(line.size()) +
                          " characters where the field mask gives " + std::to_string(mask.width()));
    }
    R record;
    // Columns count from 1 and are added up from the fields present, not taken from kColumns,
    // because a truncated line closes the gaps. With survey id and latitude alone, the latitude
    // starts at column 9 instead of 28.
    int col = 1;
    for (int p = 1; p <= R::kFieldCount; ++p) {
        if (!mask.has(p)) continue;
        const int w = width_of(p);
        const std::string text = read_text(line, col, w);
        const Edit edit = edit_of(p);
        if (edit == Edit::kCharacter || edit == Edit::kText) {
            set_text(record, p, text);
        } else if (all_asterisks(text)) {
            set_number(record, p, missing_number(p));
        } else {
            // A blank numeric field is an error whatever read_int makes of it. The range test
            // matters for the 16-bit fields: five digits without a sign, such as 40000, fit the
            // columns of the free-air field but not an int16_t.
            std::optional<int64_t> value = read_int(line, col, w);
            const int64_t limit = is_int16(p) ? INT16_MAX : INT32_MAX;
            if (!value || field_blank(line, col, w) || *value > limit || *value < -limit - 1) {
                throw FormatError(std::string(where) + ", columns " + std::to_string(col) + "-" +
                                  std::to_string(col + w - 1) + ": '" + text + "' is not a number");
            }
            set_number(record, p, *value);
        }
        col += w;
    }
    return record;
}

// The values are taken over as they are, missing ones included; only the id is fitted to its 8
// columns.
R mgd77_record_from_trackline(std::string_view survey_id, const MGD77_VALUES& values) {
    R record;
    record.survey_id = format_a(survey_id, width_of(R::kSurveyId));
    record.values = values;
    return record;
}

namespace {

// Millionths of a degree to 1/100000 degree, halves away from zero.
int32_t udeg_to_e5(int32_t udeg) {
    // Division truncates toward zero, so adding 5 with the sign of the value rounds halves
    // outward: 12345675 becomes 1234568 and -12345675 becomes -1234568. The 64-bit copy keeps the
    // addition from overflowing near the int32_t limits.
    const int64_t v = udeg;
    return static_cast<int32_t>((v + (v >= 0 ? 5 : -5)) / 10);
}

}  // namespace

R mgd77_record_from_sounding(std::string_view id, int32_t lat_udeg, int32_t lon_udeg,
                             int32_t depth_dm) {
    R record;
    record.survey_id = format_a(id, width_of(R::kSurveyId));
    // Set explicitly because a default record's time zone is 0, which would be written as a real
    // zone. Fields not assigned here keep their missing values.
    record.values.time_zone_h = R::kUnknownTimeZone;
    record.values.lat_e5deg = udeg_to_e5(lat_udeg);
    record.values.lon_e5deg = udeg_to_e5(lon_udeg);
    record.values.depth_dm = depth_dm;
    return record;
}

Mgd77Writer::Mgd77Writer(const fs::path& path, Mgd77Style style, std::string_view fields,
                         size_t block_bytes)
    : file_(path, block_bytes), style_(style), mask_(Mgd77Mask::from_fields(fields)) {}

// The count rises after the line is handed over, so a write that throws is not counted.
void Mgd77Writer::write(const R& record) {
    file_.write_line(format_mgd77_line(record, style_, mask_));
    ++count_;
}

// Holds the whole file in memory and stops at the first line that does not parse, returning no
// partial result. Line numbers in messages count from 1.
std::vector<R> read_mgd77_file(const fs::path& path, std::string_view fields) {
    const Mgd77Mask mask = Mgd77Mask::from_fields(fields);
    std::vector<std::string> lines = read_text_lines(path);
    std::vector<R> records;
    records.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        records.push_back(
            parse_mgd77_line(lines[i], mask, path.string() + ", line " + std::to_string(i + 1)));
    }
    return records;
}

void write_mgd77_file(const fs::path& path, const std::vector<R>& records, Mgd77Style style,
                      std::string_view fields) {
    Mgd77Writer writer(path, style, fields);
    for (const R& record : records) writer.write(record);
    // Called here rather than left to the destructor, so an exception from closing reaches the
    // caller.
    writer.close();
}

}  // namespace tamvok::formats
