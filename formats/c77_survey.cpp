/*
 * Converts between the packed bytes of trackline survey records and MGD77_VALUES, and locates,
 * reads and writes whole survey files. A C77Mask drives the layout: it fixes the record length,
 * and packing and unpacking walk the same field numbers in ascending order, so a file decodes
 * properly only with the mask it was written with. The four field selectors turn a field number
 * into a member and serve both directions. C77SurveyReader takes its record width from the mask
 * when it is built, then passes the bytes of a requested record to the unpackers.
 */
#include "formats/c77_survey.h"

#include <cstring>
#include <utility>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/volume_marker.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using R = C77_RECORD;

// The int32 field k of values (k = 1..10).
template <typename V>
auto int32_field(V& v, int k) -> decltype(&v.date_yyyymmdd) {
    // V is deduced as const or non-const and the decltype return follows it, so one switch gives a
    // read-only pointer for packing and a writable one for unpacking. Callers dereference the
    // result untested, so they must not pass a k above kLastInt32Field.
    switch (k) {
        case R::kDate:
            return &v.date_yyyymmdd;
        case R::kTime:
            return &v.time_hhmmmmm;
        case R::kTravelTime:
            return &v.twt_e4s;
        case R::kCorrectedDepth:
            return &v.depth_dm;
        case R::kMagTotal1:
            return &v.mag_total1_dnt;
        case R::kMagTotal2:
            return &v.mag_total2_dnt;
        case R::kMagResidual:
            return &v.mag_residual_dnt;
        case R::kMagSensorDepth:
            return &v.mag_sensor_depth;
        case R::kGravity:
            return &v.gravity_dmgal;
        case R::kEotvos:
            return &v.eotvos_dmgal;
        default:
            return nullptr;
    }
}

// The int16 field k of values (k = 11..13).
template <typename V>
auto int16_field(V& v, int k) -> decltype(&v.time_zone_h) {
    switch (k) {
        case R::kTimeZone:
            return &v.time_zone_h;
        case R::kMagDiurnal:
            return &v.mag_diurnal_dnt;
        case R::kFreeAir:
            return &v.free_air_dmgal;
        default:
            return nullptr;
    }
}

// The one-character field k of values (k = 14..17).
template <typename V>
auto char_field(V& v, int k) -> decltype(&v.position_type) {
    // The null default matters here: pack and unpack try this selector for k = 14..20, and null
    // for 18..20 sends them on to text_field.
    switch (k) {
        case R::kPositionType:
            return &v.position_type;
        case R::kBathyType:
            return &v.bathy_type;
        case R::kResidualSensor:
            return &v.residual_sensor;
        case R::kNavQuality:
            return &v.nav_quality;
        default:
            return nullptr;
    }
}

// The text field k of values (k = 18..20).
template <typename V>
auto text_field(V& v, int k) -> decltype(&v.bathy_correction) {
    switch (k) {
        case R::kBathyCorrection:
            return &v.bathy_correction;
        case R::kSeismicLine:
            return &v.seismic_line;
        case R::kShotPoint:
            return &v.shot_point;
        default:
            return nullptr;
    }
}

}  // namespace

C77Mask C77Mask::from_text(std::string_view digits) {
    C77Mask mask;
    // Places past the end of a short text keep the false that present starts with, and characters
    // after the twentieth are ignored.
    for (size_t i = 0; i < kWidth && i < digits.size(); ++i) mask.present[i] = digits[i] == '1';
    return mask;
}

C77Mask C77Mask::all() {
    C77Mask mask;
    mask.present.fill(true);
    return mask;
}

std::string C77Mask::text() const {
    std::string out;
    for (bool on : present) out.push_back(on ? '1' : '0');
    return out;
}

// With only date, time and free air present the length is 8 + 4 + 4 + 2 = 18 bytes; with every
// field it is 8 + 63 = 71, which is kMaxWidth.
size_t C77Mask::record_length() const {
    size_t length = R::kFieldsOffset;
    for (int k = 1; k <= R::kFieldCount; ++k) {
        if (has(k)) length += R::kFieldWidths[static_cast<size_t>(k)];
    }
    return length;
}

void pack_c77_record(const MGD77_VALUES& values, const C77Mask& mask, uint8_t* out) {
    const MGD77_VALUES& v = values;
    put_i32(out + R::kLatOffset, v.lat_e5deg);
    put_i32(out + R::kLonOffset, v.lon_e5deg);
    uint8_t* p = out + R::kFieldsOffset;
    for (int k = 1; k <= R::kFieldCount; ++k) {
        // An absent field takes no bytes, so later fields move forward. With only time and shot
        // point present, time lies at byte 8 and shot point at byte 12.
        if (!mask.has(k)) continue;
        const size_t width = R::kFieldWidths[static_cast<size_t>(k)];
        if (k <= R::kLastInt32Field) {
            put_i32(p, *int32_field(v, k));
        } else if (k <= R::kLastInt16Field) {
            put_i16(p, *int16_field(v, k));
        } else if (const char* c = char_field(v, k)) {
            *p = static_cast<uint8_t>(*c);
        } else {
            put_text(p, *text_field(v, k), width);
        }
        p += width;
    }
}

std::vector<uint8_t> pack_c77_record(const MGD77_VALUES& values, const C77Mask& mask) {
    std::vector<uint8_t> out(mask.record_length());
    pack_c77_record(values, mask, out.data());
    return out;
}

// Needs no mask, because the position lies ahead of the optional fields at fixed offsets.
void unpack_c77_position(const uint8_t* record, MGD77_VALUES& values, bool swapped) {
    values.lat_e5deg = get_i32_stored(record + R::kLatOffset, swapped);
    values.lon_e5deg = get_i32_stored(record + R::kLonOffset, swapped);
}

void unpack_c77_fields(const uint8_t* record, const C77Mask& mask, MGD77_VALUES& values,
                       bool swapped) {
    const uint8_t* p = record + R::kFieldsOffset;
    for (int k = 1; k <= R::kFieldCount; ++k) {
        // The skip comes before values is touched, so a reused MGD77_VALUES keeps what an earlier
        // record left in an absent field. Pass a fresh one to get missing values instead.
        if (!mask.has(k)) continue;
        const size_t width = R::kFieldWidths[static_cast<size_t>(k)];
        if (k <= R::kLastInt32Field) {
            *int32_field(values, k) = get_i32_stored(p, swapped);
        } else if (k <= R::kLastInt16Field) {
            *int16_field(values, k) = get_i16_stored(p, swapped);
        } else if (char* c = char_field(values, k)) {
            *c = static_cast<char>(*p);
        } else {
            *text_field(values, k) = get_text(p, width);
        }
        // The step must match the one in pack_c77_record; a different width here would shift every
        // later field of the record.
        p += width;
    }
}

void unpack_c77_record(const uint8_t* record, const C77Mask& mask, MGD77_VALUES& values,
                       bool swapped) {
    unpack_c77_position(record, values, swapped);
    unpack_c77_fields(record, mask, values, swapped);
}

std::string C77SurveyLocation::relative_path() const {
    return platform::join(folder, file_name);
}

C77SurveyLocation locate_c77_survey(std::string_view voldir, std::string_view survey_id) {
    if (!is_usable_voldir(voldir)) {
        throw FormatError("survey folder (VOLDIR) '" + std::string(voldir) +
                          "' cannot name a folder on a disc volume");
    }
    // Only the survey id is trimmed, and the trimmed form is both checked and used for the file
    // name. VOLDIR is checked and used exactly as passed.
    std::string name(trim_right(survey_id));
    if (!is_usable_survey_name(name)) {
        throw FormatError("survey id '" + name + "' cannot name a file on a disc volume");
    }
    C77SurveyLocation location;
    location.volume_id = volume_id_for_survey("trk", voldir);
    location.folder = platform::join("c77", voldir);
    location.file_name = name + ".c77";
    return location;
}

std::optional<fs::path> find_c77_survey_file(const fs::path& volume_folder,
                                             const C77SurveyLocation& location) {
    return platform::find_nocase(volume_folder, location.relative_path());
}

C77SurveyReader::C77SurveyReader(const fs::path& path, const C77Mask& mask, bool swapped)
    : file_(path, mask.record_length()), mask_(mask), swapped_(swapped) {}

C77SurveyReader::C77SurveyReader(BinaryFile file, const C77Mask& mask, bool swapped)
    : file_(std::move(file), mask.record_length()), mask_(mask), swapped_(swapped) {}

bool C77SurveyReader::read_raw(int32_t recno,
                               std::array<uint8_t, C77_RECORD::kBufferWidth>& buffer) {
    const uint8_t* bytes = file_.record(recno);
    // At the end of the file the caller's buffer is left unchanged.
    if (bytes == nullptr) return false;
    // Clearing first leaves zeros behind a short record. A record has at most 71 bytes, so the
    // copy fits and the last of the 72 bytes stays zero.
    buffer.fill(0);
    std::memcpy(buffer.data(), bytes, file_.width());
    return true;
}

bool C77SurveyReader::read(int32_t recno, MGD77_VALUES& values) {
    const uint8_t* bytes = file_.record(recno);
    if (bytes == nullptr) return false;
    unpack_c77_record(bytes, mask_, values, swapped_);
    return true;
}

std::vector<MGD77_VALUES> C77SurveyReader::read_all() {
    // Checked before anything is decoded, so a file with a partial last record gives an exception
    // and not a shortened list.
    file_.require_whole_records();
    std::vector<MGD77_VALUES> records(static_cast<size_t>(record_count()));
    for (int32_t recno = 1; recno <= record_count(); ++recno) {
        // Record numbers start at 1 and vector places at 0. The result of read is not needed,
        // since recno stays within record_count().
        read(recno, records[static_cast<size_t>(recno - 1)]);
    }
    return records;
}

std::vector<MGD77_VALUES> read_c77_file(const fs::path& path, const C77Mask& mask) {
    return C77SurveyReader(path, mask).read_all();
}

void write_c77_file(const fs::path& path, const C77Mask& mask,
                    const std::vector<MGD77_VALUES>& records) {
    const size_t width = mask.record_length();
    // The whole file is built in memory, record i at byte i * width, and written in one call.
    // Packing has no swap option, so files written here are read with swapped = false.
    std::vector<uint8_t> bytes(records.size() * width);
    for (size_t i = 0; i < records.size(); ++i) {
        pack_c77_record(records[i], mask, bytes.data() + i * width);
    }
    write_file_bytes(path, bytes);
}

int32_t c77_position_udeg(int32_t e5deg) {
    // The product is formed in 64 bits so that the range test sees the true value: 214748364 gives
    // 2147483640 and passes, while 214748365 gives 2147483650, above INT32_MAX, and throws.
    const int64_t udeg = static_cast<int64_t>(e5deg) * 10;
    if (udeg > INT32_MAX || udeg < INT32_MIN) {
        throw FormatError("trackline position " + std::to_string(e5deg) +
                          " (1/100000 degree) lies outside any latitude or longitude");
    }
    return static_cast<int32_t>(udeg);
}

}  // namespace tamvok::formats
