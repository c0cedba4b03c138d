// Hydrographic survey files on the disc volumes: one binary file per survey, fixed-length
// little-endian records without header or trailer, record numbers from 1.
//
//   .b93  B93_RECORD, 14 bytes: int32 latitude, int32 longitude (micro-degrees, latitude
//         first), int32 depth in decimetres (positive down, 999999 = no depth), int16 record
//         code = 1000 x water-level digit + carto code (711 = sounding).
//   .m93  M93_RECORD, 10 bytes: int32 latitude, int32 longitude, int16 depth in whole
//         metres; every record is a sounding (code 711).
//
// A survey's file lies on the volume <database kind>RUX<first two characters of VOLDIR>, in
// the folder b93/<VOLDIR>/ (m93/<VOLDIR>/ when VOLDIR begins "EZ"), named by the survey id
// (the Wyk number for a Wyk database) and the extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fixed_records.h"

namespace tamvok::formats {

inline constexpr int32_t kHydroNoDepth = 999999;
inline constexpr int16_t kSoundingCartoCode = 711;

struct B93_RECORD {
    static constexpr size_t kWidth = 14;
    static constexpr size_t kLatOffset = 0;
    static constexpr size_t kLonOffset = 4;
    static constexpr size_t kDepthOffset = 8;
    static constexpr size_t kCodeOffset = 12;

    int32_t lat_udeg = 0;
    int32_t lon_udeg = 0;
    int32_t depth_dm = kHydroNoDepth;
    int16_t code = kSoundingCartoCode;

    // code / 1000, truncated toward zero.
    int16_t water_level() const { return static_cast<int16_t>(code / 1000); }
    // code - 1000 x water level.
    int16_t carto_code() const { return static_cast<int16_t>(code - 1000 * water_level()); }
    bool is_sounding() const { return carto_code() == kSoundingCartoCode; }

    bool operator==(const B93_RECORD&) const = default;
};

// The name the windowed programs give the same record.
using THydroRecord = B93_RECORD;

// The record code of a water-level digit and a carto code.
int16_t hydro_record_code(int water_level, int carto_code);

struct M93_RECORD {
    static constexpr size_t kWidth = 10;
    static constexpr size_t kLatOffset = 0;
    static constexpr size_t kLonOffset = 4;
    static constexpr size_t kDepthOffset = 8;

    int32_t lat_udeg = 0;
    int32_t lon_udeg = 0;
    int16_t depth_m = 0;

    // The record as a sounding: depth x 10 decimetres, code 711.
    B93_RECORD as_b93() const;

    bool operator==(const M93_RECORD&) const = default;
};

// Decoding and encoding one record. swapped: the values are stored big-endian (the
// workers' byte-swap switch).
B93_RECORD decode_b93(const uint8_t* bytes, bool swapped = false);
void encode_b93(const B93_RECORD& record, uint8_t* bytes);
M93_RECORD decode_m93(const uint8_t* bytes, bool swapped = false);
void encode_m93(const M93_RECORD& record, uint8_t* bytes);

enum class HydroFileKind { kB93, kM93 };

// ".b93" or ".m93".
std::string_view hydro_extension(HydroFileKind kind);
// "b93" or "m93": the folder of the kind on a volume.
std::string_view hydro_folder_name(HydroFileKind kind);
size_t hydro_record_width(HydroFileKind kind);
// The kind named by a file's extension (any case); nothing for another extension.
std::optional<HydroFileKind> hydro_kind_of(const std::filesystem::path& path);

// Where a survey's file lies on its disc volume.
struct HydroSurveyLocation {
    std::string volume_id;  // for example HYDRUX01
    HydroFileKind kind = HydroFileKind::kB93;
    std::string folder;     // below the volume's folder: "b93/0123" or "m93/EZ01"
    std::string file_name;  // "<name>.b93" or "<name>.m93"

    // folder + "/" + file_name.
    std::string relative_path() const;
};

// The location of a survey from its search-result line: database id, VOLDIR (4
// characters), Wyk number and survey id (trailing blanks are cut). Throws FormatError when
// VOLDIR or the name cannot name a folder or file on the volume.
HydroSurveyLocation locate_hydro_survey(std::string_view database_id, std::string_view voldir,
                                        std::string_view wyk_number, std::string_view survey_id);
// The survey's file below the volume's folder, found without regard to case.
std::optional<std::filesystem::path> find_hydro_survey_file(
    const std::filesystem::path& volume_folder, const HydroSurveyLocation& location);

// Record access to one survey file.
class HydroSurveyReader {
  public:
    // Throws FormatError ("Cannot Open: <path>") when the file cannot be opened.
    HydroSurveyReader(const std::filesystem::path& path, HydroFileKind kind, bool swapped = false);
    // The same over a file already open.
    HydroSurveyReader(BinaryFile file, HydroFileKind kind, bool swapped = false);

    HydroFileKind kind() const { return kind_; }
    const std::filesystem::path& path() const { return file_.path(); }
    const BinaryFile& file() const { return file_.file(); }
    // Number of whole records.
    int32_t record_count() const { return file_.record_count(); }
    // The file ends in a part of a record.
    bool has_partial_record() const { return file_.has_partial_record(); }

    // Record recno (from 1) as a B93_RECORD (an .m93 record as a sounding); nothing beyond
    // the last whole record. Throws FormatError for a record number below 1 or for the
    // partial record at the end of a damaged file.
    std::optional<B93_RECORD> read(int32_t recno);
    // An .m93 record as stored. Throws FormatError on a .b93 file.
    std::optional<M93_RECORD> read_m93(int32_t recno);
    // Every record. Throws FormatError when the file ends in a partial record.
    std::vector<B93_RECORD> read_all();

  private:
    FixedRecordFile file_;
    HydroFileKind kind_;
    bool swapped_;
};

// Whole files. The readers throw FormatError for a file that cannot be read or that ends in
// a partial record; the writers throw FormatError when the file cannot be written.
std::vector<B93_RECORD> read_b93_file(const std::filesystem::path& path);
std::vector<M93_RECORD> read_m93_file(const std::filesystem::path& path);
void write_b93_file(const std::filesystem::path& path, const std::vector<B93_RECORD>& records);
void write_m93_file(const std::filesystem::path& path, const std::vector<M93_RECORD>& records);

}  // namespace tamvok::formats
