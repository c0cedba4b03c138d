/*
 * Turns the packed bytes of survey files into record structs and back, and works out where a
 * survey's file lies on a volume. Reading fetches a fixed-width record by number and passes it to
 * decode_b93 or decode_m93; writing encodes all records into one buffer before a single write. A
 * reader's kind fixes both record width and decoder, and the decoders check no tag in the bytes,
 * so the kind has to match the file. The location built by locate_hydro_survey is the input of
 * find_hydro_survey_file.
 */
#include "formats/hydro_survey.h"

#include <utility>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/volume_marker.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// Level 2 with carto code 711 gives 2711, which water_level() and carto_code() split again into 2
// and 711. That round trip needs a carto code of 0 to 999, a level not below 0 and a sum of at
// most 32767, the int16_t limit.
int16_t hydro_record_code(int water_level, int carto_code) {
    return static_cast<int16_t>(1000 * water_level + carto_code);
}

// The depth is widened before the multiplication: 4000 m becomes 40000 dm, more than int16_t
// holds. No result can equal kHydroNoDepth, since the largest is 327670.
B93_RECORD M93_RECORD::as_b93() const {
    return B93_RECORD{lat_udeg, lon_udeg, 10 * static_cast<int32_t>(depth_m), kSoundingCartoCode};
}

// Fields are picked up by offset, not by copying the struct, because the 14 stored bytes have no
// room for padding a compiler may add. The caller supplies at least kWidth readable bytes.
B93_RECORD decode_b93(const uint8_t* bytes, bool swapped) {
    using R = B93_RECORD;
    return R{get_i32_stored(bytes + R::kLatOffset, swapped),
             get_i32_stored(bytes + R::kLonOffset, swapped),
             get_i32_stored(bytes + R::kDepthOffset, swapped),
             get_i16_stored(bytes + R::kCodeOffset, swapped)};
}

void encode_b93(const B93_RECORD& record, uint8_t* bytes) {
    using R = B93_RECORD;
    put_i32(bytes + R::kLatOffset, record.lat_udeg);
    put_i32(bytes + R::kLonOffset, record.lon_udeg);
    put_i32(bytes + R::kDepthOffset, record.depth_dm);
    put_i16(bytes + R::kCodeOffset, record.code);
}

M93_RECORD decode_m93(const uint8_t* bytes, bool swapped) {
    using R = M93_RECORD;
    return R{get_i32_stored(bytes + R::kLatOffset, swapped),
             get_i32_stored(bytes + R::kLonOffset, swapped),
             get_i16_stored(bytes + R::kDepthOffset, swapped)};
}

void encode_m93(const M93_RECORD& record, uint8_t* bytes) {
    using R = M93_RECORD;
    put_i32(bytes + R::kLatOffset, record.lat_udeg);
    put_i32(bytes + R::kLonOffset, record.lon_udeg);
    put_i16(bytes + R::kDepthOffset, record.depth_m);
}

std::string_view hydro_extension(HydroFileKind kind) {
    return kind == HydroFileKind::kM93 ? ".m93" : ".b93";
}

std::string_view hydro_folder_name(HydroFileKind kind) {
    return kind == HydroFileKind::kM93 ? "m93" : "b93";
}

size_t hydro_record_width(HydroFileKind kind) {
    return kind == HydroFileKind::kM93 ? M93_RECORD::kWidth : B93_RECORD::kWidth;
}

std::optional<HydroFileKind> hydro_kind_of(const fs::path& path) {
    std::string ext = lower(path.extension().string());
    if (ext == ".b93") return HydroFileKind::kB93;
    if (ext == ".m93") return HydroFileKind::kM93;
    return std::nullopt;
}

std::string HydroSurveyLocation::relative_path() const {
    return platform::join(folder, file_name);
}

HydroSurveyLocation locate_hydro_survey(std::string_view database_id, std::string_view voldir,
                                        std::string_view wyk_number, std::string_view survey_id) {
    if (!is_usable_voldir(voldir)) {
        throw FormatError("survey folder (VOLDIR) '" + std::string(voldir) +
                          "' cannot name a folder on a disc volume");
    }
    const bool wyk = lower(std::string(database_id.substr(0, 3))) == "wyk";
    std::string name(trim_right(wyk ? wyk_number : survey_id));
    if (!is_usable_survey_name(name)) {
        throw FormatError("survey file name '" + name + "' cannot name a file on a disc volume");
    }
    HydroSurveyLocation location;
    location.volume_id = volume_id_for_survey(database_id, voldir);
    // The kind comes first because folder and file name both derive from it: VOLDIR EZ01 and name
    // AB12 give m93/EZ01 and AB12.m93. The prefix test is case-sensitive.
    location.kind = voldir.starts_with("EZ") ? HydroFileKind::kM93 : HydroFileKind::kB93;
    location.folder = platform::join(hydro_folder_name(location.kind), voldir);
    location.file_name = name + std::string(hydro_extension(location.kind));
    return location;
}

std::optional<fs::path> find_hydro_survey_file(const fs::path& volume_folder,
                                               const HydroSurveyLocation& location) {
    return platform::find_nocase(volume_folder, location.relative_path());
}

// The width is taken from the parameter kind, not from kind_, because file_ is declared first and
// kind_ is not yet initialised at that point.
HydroSurveyReader::HydroSurveyReader(const fs::path& path, HydroFileKind kind, bool swapped)
    : file_(path, hydro_record_width(kind)), kind_(kind), swapped_(swapped) {}

HydroSurveyReader::HydroSurveyReader(BinaryFile file, HydroFileKind kind, bool swapped)
    : file_(std::move(file), hydro_record_width(kind)), kind_(kind), swapped_(swapped) {}

std::optional<B93_RECORD> HydroSurveyReader::read(int32_t recno) {
    const uint8_t* bytes = file_.record(recno);
    if (bytes == nullptr) return std::nullopt;
    if (kind_ == HydroFileKind::kM93) return decode_m93(bytes, swapped_).as_b93();
    return decode_b93(bytes, swapped_);
}

std::optional<M93_RECORD> HydroSurveyReader::read_m93(int32_t recno) {
    // Checked before the fetch: the first ten bytes of a .b93 record would decode here without
    // complaint, with half of its depth taken as the whole.
    if (kind_ != HydroFileKind::kM93) {
        throw FormatError(file_.path().string() + ": not an .m93 survey file");
    }
    const uint8_t* bytes = file_.record(recno);
    if (bytes == nullptr) return std::nullopt;
    return decode_m93(bytes, swapped_);
}

std::vector<B93_RECORD> HydroSurveyReader::read_all() {
    // Ruling out a partial tail first means each number up to record_count() yields a record, so
    // the unchecked dereference of read() is valid.
    file_.require_whole_records();
    std::vector<B93_RECORD> records;
    records.reserve(static_cast<size_t>(record_count()));
    for (int32_t recno = 1; recno <= record_count(); ++recno) records.push_back(*read(recno));
    return records;
}

std::vector<B93_RECORD> read_b93_file(const fs::path& path) {
    return HydroSurveyReader(path, HydroFileKind::kB93).read_all();
}

std::vector<M93_RECORD> read_m93_file(const fs::path& path) {
    HydroSurveyReader reader(path, HydroFileKind::kM93);
    // Asking for the number after the last whole record raises the partial-record error: in a
    // 25-byte file records 1 and 2 are whole and 3 is the broken one.
    if (reader.has_partial_record()) reader.read_m93(reader.record_count() + 1);  // throws
    std::vector<M93_RECORD> records;
    records.reserve(static_cast<size_t>(reader.record_count()));
    for (int32_t recno = 1; recno <= reader.record_count(); ++recno) {
        records.push_back(*reader.read_m93(recno));
    }
    return records;
}

void write_b93_file(const fs::path& path, const std::vector<B93_RECORD>& records) {
    // Sized up front so that each record lands at i * kWidth: three records fill 42 bytes,
    // starting at 0, 14 and 28.
    std::vector<uint8_t> bytes(records.size() * B93_RECORD::kWidth);
    for (size_t i = 0; i < records.size(); ++i) {
        encode_b93(records[i], bytes.data() + i * B93_RECORD::kWidth);
    }
    write_file_bytes(path, bytes);
}

void write_m93_file(const fs::path& path, const std::vector<M93_RECORD>& records) {
    std::vector<uint8_t> bytes(records.size() * M93_RECORD::kWidth);
    for (size_t i = 0; i < records.size(); ++i) {
        encode_m93(records[i], bytes.data() + i * M93_RECORD::kWidth);
    }
    write_file_bytes(path, bytes);
}

}  // namespace tamvok::formats
