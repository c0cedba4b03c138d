// Compressed trackline survey files (.c77): the suite's compact binary form of the MGD77
// data record, one file per survey on a trackline disc volume.
//
// A file holds fixed-length little-endian records without header, padding or markers,
// numbered from 1. Every record starts with int32 latitude and int32 longitude (1/100000
// degree); the fields the survey carries follow in the order of their field number k
// (1..20), each at its own width. Which fields a survey carries is its record mask: twenty
// digits, "1" for a field present in every record (columns 52-71 of the survey's line in
// the search results). A field the survey does not carry keeps its missing value.
//
// A survey's file is c77/<VOLDIR>/<survey id>.c77 on the volume TRKRUX<first two
// characters of VOLDIR>.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fixed_records.h"

namespace tamvok::formats {

// The record layout.
struct C77_RECORD {
    static constexpr size_t kLatOffset = 0;
    static constexpr size_t kLonOffset = 4;
    static constexpr size_t kFieldsOffset = 8;  // the first present field
    static constexpr int kFieldCount = 20;
    // Longest record (every field present), and the buffer a reader keeps.
    static constexpr size_t kMaxWidth = 71;
    static constexpr size_t kBufferWidth = 72;

    // Field numbers k.
    static constexpr int kDate = 1;              // int32 yyyymmdd
    static constexpr int kTime = 2;              // int32 hhmmmmm (minutes x 1000)
    static constexpr int kTravelTime = 3;        // int32 1/10000 s, two-way
    static constexpr int kCorrectedDepth = 4;    // int32 decimetres
    static constexpr int kMagTotal1 = 5;         // int32 tenths of nanotesla
    static constexpr int kMagTotal2 = 6;         // int32 as 5
    static constexpr int kMagResidual = 7;       // int32 as 5
    static constexpr int kMagSensorDepth = 8;    // int32 MGD77 unit
    static constexpr int kGravity = 9;           // int32 tenths of milligal
    static constexpr int kEotvos = 10;           // int32 as 9
    static constexpr int kTimeZone = 11;         // int16 hours
    static constexpr int kMagDiurnal = 12;       // int16 as 5
    static constexpr int kFreeAir = 13;          // int16 as 9
    static constexpr int kPositionType = 14;     // 1 character
    static constexpr int kBathyType = 15;        // 1 character
    static constexpr int kResidualSensor = 16;   // 1 character
    static constexpr int kNavQuality = 17;       // 1 character
    static constexpr int kBathyCorrection = 18;  // 2 characters
    static constexpr int kSeismicLine = 19;      // 5 characters
    static constexpr int kShotPoint = 20;        // 6 characters

    // Width in bytes of field k, indexed by k (index 0 unused).
    static constexpr std::array<uint8_t, kFieldCount + 1> kFieldWidths = {
        0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 1, 1, 1, 1, 2, 5, 6};
    // Fields 1-10 are int32, 11-13 int16, 14-20 characters.
    static constexpr int kLastInt32Field = 10;
    static constexpr int kLastInt16Field = 13;
};

// The record mask of a survey.
struct C77Mask {
    static constexpr size_t kWidth = 20;

    // present[k - 1]: field k is in every record.
    std::array<bool, C77_RECORD::kFieldCount> present{};

    // Twenty digits; "1" marks a present field, any other character an absent one (a short
    // text counts as padded with blanks).
    static C77Mask from_text(std::string_view digits);
    // Every field present.
    static C77Mask all();
    // Twenty digits "1" or "0".
    std::string text() const;
    bool has(int k) const { return k >= 1 && k <= C77_RECORD::kFieldCount && present[k - 1]; }
    void set(int k, bool on = true) {
        if (k >= 1 && k <= C77_RECORD::kFieldCount) present[k - 1] = on;
    }
    // 8 + the widths of the present fields.
    size_t record_length() const;

    bool operator==(const C77Mask&) const = default;
};

// Missing values of the decoded record: the value a field keeps when the survey does not
// carry it.
inline constexpr int32_t kC77MissingDate = 99999999;
inline constexpr int32_t kC77MissingTime = 9999999;
inline constexpr int32_t kC77MissingTravelTime = 999999;
inline constexpr int32_t kC77MissingDepth = 999999;
inline constexpr int32_t kC77MissingMagTotal = 999999;
inline constexpr int32_t kC77MissingMagResidual = 99999;
inline constexpr int32_t kC77MissingMagSensorDepth = 99999;
inline constexpr int32_t kC77MissingGravity = 9999999;
inline constexpr int32_t kC77MissingEotvos = 99999;
inline constexpr int16_t kC77MissingTimeZone = 0;
inline constexpr int16_t kC77MissingMagDiurnal = 9999;
inline constexpr int16_t kC77MissingFreeAir = 9999;
inline constexpr char kC77MissingCode = '9';
inline constexpr std::string_view kC77MissingBathyCorrection = "99";
inline constexpr std::string_view kC77MissingSeismicLine = "99999";
inline constexpr std::string_view kC77MissingShotPoint = "999999";

// The decoded record, in the units of the file; a default-constructed record holds the
// missing value in every field (and position 0, 0).
struct MGD77_VALUES {
    int32_t lat_e5deg = 0;  // 1/100000 degree, north positive
    int32_t lon_e5deg = 0;  // 1/100000 degree, east positive
    int32_t date_yyyymmdd = kC77MissingDate;
    int32_t time_hhmmmmm = kC77MissingTime;
    int32_t twt_e4s = kC77MissingTravelTime;
    int32_t depth_dm = kC77MissingDepth;
    int32_t mag_total1_dnt = kC77MissingMagTotal;
    int32_t mag_total2_dnt = kC77MissingMagTotal;
    int32_t mag_residual_dnt = kC77MissingMagResidual;
    int32_t mag_sensor_depth = kC77MissingMagSensorDepth;
    int32_t gravity_dmgal = kC77MissingGravity;
    int32_t eotvos_dmgal = kC77MissingEotvos;
    int16_t time_zone_h = kC77MissingTimeZone;
    int16_t mag_diurnal_dnt = kC77MissingMagDiurnal;
    int16_t free_air_dmgal = kC77MissingFreeAir;
    char position_type = kC77MissingCode;
    char bathy_type = kC77MissingCode;
    char residual_sensor = kC77MissingCode;
    char nav_quality = kC77MissingCode;
    std::string bathy_correction = std::string(kC77MissingBathyCorrection);  // 2 characters
    std::string seismic_line = std::string(kC77MissingSeismicLine);          // 5 characters
    std::string shot_point = std::string(kC77MissingShotPoint);              // 6 characters

    bool operator==(const MGD77_VALUES&) const = default;
};

// A position of the decoded record (1/100000 degree) in millionths of a degree. Throws
// FormatError for a damaged value that cannot be one.
int32_t c77_position_udeg(int32_t e5deg);

// Packs the position and the fields present in mask into out (mask.record_length()
// bytes; character fields cut or blank-padded to their widths).
void pack_c77_record(const MGD77_VALUES& values, const C77Mask& mask, uint8_t* out);
std::vector<uint8_t> pack_c77_record(const MGD77_VALUES& values, const C77Mask& mask);

// Unpacking a record of mask.record_length() bytes. swapped: int32 and int16 values are
// stored big-endian (the workers' byte-swap switch); characters are copied as they are.
// The position only (latitude, longitude).
void unpack_c77_position(const uint8_t* record, MGD77_VALUES& values, bool swapped = false);
// The present fields, in the order k = 1..20 from byte 8 on; absent fields are untouched.
void unpack_c77_fields(const uint8_t* record, const C77Mask& mask, MGD77_VALUES& values,
                       bool swapped = false);
// Both.
void unpack_c77_record(const uint8_t* record, const C77Mask& mask, MGD77_VALUES& values,
                       bool swapped = false);

// Where a survey's file lies on its disc volume.
struct C77SurveyLocation {
    std::string volume_id;  // TRKRUX + the first two characters of VOLDIR
    std::string folder;     // below the volume's folder: "c77/0123"
    std::string file_name;  // "<survey id>.c77"

    // folder + "/" + file_name.
    std::string relative_path() const;
};

// The location of a survey from VOLDIR (4 characters) and its survey id (trailing blanks
// cut). Throws FormatError when they cannot name a folder or file on the volume.
C77SurveyLocation locate_c77_survey(std::string_view voldir, std::string_view survey_id);
// The survey's file below the volume's folder, found without regard to case.
std::optional<std::filesystem::path> find_c77_survey_file(
    const std::filesystem::path& volume_folder, const C77SurveyLocation& location);

// Record access to one survey file laid out by its mask.
class C77SurveyReader {
  public:
    // Throws FormatError ("Cannot Open: <path>") when the file cannot be opened.
    C77SurveyReader(const std::filesystem::path& path, const C77Mask& mask, bool swapped = false);
    // The same over a file already open.
    C77SurveyReader(BinaryFile file, const C77Mask& mask, bool swapped = false);

    const C77Mask& mask() const { return mask_; }
    const std::filesystem::path& path() const { return file_.path(); }
    const BinaryFile& file() const { return file_.file(); }
    size_t record_length() const { return file_.width(); }
    // Number of whole records.
    int32_t record_count() const { return file_.record_count(); }
    // The file ends in a part of a record.
    bool has_partial_record() const { return file_.has_partial_record(); }

    // Record recno (from 1) as stored, copied into a buffer of 72 bytes (zeros after the
    // record); false beyond the last whole record. Throws FormatError for a record number
    // below 1 or the partial record at the end of a damaged file.
    bool read_raw(int32_t recno, std::array<uint8_t, C77_RECORD::kBufferWidth>& buffer);
    // Record recno unpacked over values (position and present fields; absent fields are
    // untouched); false beyond the last whole record. Throws as read_raw.
    bool read(int32_t recno, MGD77_VALUES& values);
    // Every record, each unpacked over a record of missing values. Throws FormatError when
    // the file ends in a partial record.
    std::vector<MGD77_VALUES> read_all();

  private:
    FixedRecordFile file_;
    C77Mask mask_;
    bool swapped_;
};

// A whole file: every record unpacked over missing values. Throws FormatError for a file
// that cannot be read or ends in a partial record.
std::vector<MGD77_VALUES> read_c77_file(const std::filesystem::path& path, const C77Mask& mask);
// Writes a whole file laid out by mask. Throws FormatError on failure.
void write_c77_file(const std::filesystem::path& path, const C77Mask& mask,
                    const std::vector<MGD77_VALUES>& records);

}  // namespace tamvok::formats
