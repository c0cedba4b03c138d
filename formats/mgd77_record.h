// MGD77 exchange output (.a77): MGD77_DATA_RECORD, the 120-character data record of the
// published MGD77 format, one per line, ended by CR LF.
//
// The trackline worker fills every field from its decoded record (MGD77_VALUES, whose
// missing values are the all-nines of the format); the hydrographic worker has a position
// and a depth per sounding and fills every other field with the all-nines value, its time
// zone with "+99", and writes the depth right-justified with blank fill where the
// trackline worker zero-fills it.
//
// Truncated form: only the fields whose character of the 24-character field mask is "1",
// in record order and at their own widths, joined without separators (0 to 120
// characters). Every "1" gives the standard record.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/output_file.h"

namespace tamvok::formats {

struct MGD77_DATA_RECORD {
    static constexpr int kWidth = 120;
    static constexpr int kFieldCount = 24;
    // Field p (1..24, the field-mask position) at kColumns[p - 1], kWidths[p - 1] wide.
    static constexpr std::array<int, kFieldCount> kColumns = {1,  2,  10, 13, 21,  28,  36,  45,
                                                              46, 52, 58, 60, 61,  67,  73,  79,
                                                              80, 85, 91, 98, 104, 109, 114, 120};
    static constexpr std::array<int, kFieldCount> kWidths = {1, 8, 3, 8, 7, 8, 9, 1, 6, 6, 2, 1,
                                                             6, 6, 6, 1, 5, 6, 7, 6, 5, 5, 6, 1};
    // Field positions.
    static constexpr int kRecordType = 1;
    static constexpr int kSurveyId = 2;
    static constexpr int kTimeZone = 3;  // signed, 2 digits
    static constexpr int kDate = 4;      // 8 digits
    static constexpr int kTime = 5;      // 7 digits
    static constexpr int kLat = 6;       // signed, 7 digits, 1/100000 degree
    static constexpr int kLon = 7;       // signed, 8 digits, 1/100000 degree
    static constexpr int kPositionType = 8;
    static constexpr int kTravelTime = 9;  // 6 digits
    static constexpr int kDepth = 10;      // 6 digits (hydrographic: right-justified)
    static constexpr int kBathyCorrection = 11;
    static constexpr int kBathyType = 12;
    static constexpr int kMagTotal1 = 13;    // 6 digits
    static constexpr int kMagTotal2 = 14;    // 6 digits
    static constexpr int kMagResidual = 15;  // signed, 5 digits
    static constexpr int kResidualSensor = 16;
    static constexpr int kMagDiurnal = 17;      // signed, 4 digits
    static constexpr int kMagSensorDepth = 18;  // signed, 5 digits
    static constexpr int kGravity = 19;         // 7 digits
    static constexpr int kEotvos = 20;          // signed, 5 digits
    static constexpr int kFreeAir = 21;         // signed, 4 digits
    static constexpr int kSeismicLine = 22;
    static constexpr int kShotPoint = 23;
    static constexpr int kNavQuality = 24;

    // The time zone the hydrographic worker writes (unknown).
    static constexpr int16_t kUnknownTimeZone = 99;

    char record_type = '5';
    std::string survey_id = std::string(8, ' ');  // 8 characters, blank-padded
    MGD77_VALUES values;

    bool operator==(const MGD77_DATA_RECORD&) const = default;
};

// How the corrected depth is edited.
enum class Mgd77Style {
    kTrackline,     // 6 digits zero-filled (Tisselm)
    kHydrographic,  // right-justified, blank fill (Ferrow)
};

// Which fields a line holds.
struct Mgd77Mask {
    std::array<bool, MGD77_DATA_RECORD::kFieldCount> present{};

    // "1" marks a present field; a short mask counts as padded with "0".
    static Mgd77Mask from_fields(std::string_view fields);
    static Mgd77Mask all();
    // Every field: the standard form.
    bool standard() const;
    int width() const;
    bool has(int position) const {
        return position >= 1 && position <= MGD77_DATA_RECORD::kFieldCount &&
               present[static_cast<size_t>(position - 1)];
    }

    bool operator==(const Mgd77Mask&) const = default;
};

// The text of field p (1..24) as the record carries it; a value too wide for its columns
// (a negative value in an unsigned field included) is asterisks.
std::string format_mgd77_field(const MGD77_DATA_RECORD& record, int position, Mgd77Style style);
// One line without its line end.
std::string format_mgd77_line(const MGD77_DATA_RECORD& record, Mgd77Style style,
                              const Mgd77Mask& mask = Mgd77Mask::all());
// Parses one line laid out by mask; fields it lacks keep their missing values. A field of
// asterisks (a value that did not fit) reads as the field's missing value. Throws
// FormatError naming where and the columns for a line whose length does not fit the mask
// or a field that is not a number.
MGD77_DATA_RECORD parse_mgd77_line(std::string_view line, const Mgd77Mask& mask,
                                   std::string_view where);

// The record of a decoded trackline record.
MGD77_DATA_RECORD mgd77_record_from_trackline(std::string_view survey_id,
                                              const MGD77_VALUES& values);
// The record of a hydrographic sounding: the position (millionths of a degree) divided by
// 10 and rounded half away from zero, the depth in decimetres as it stands, the time zone
// 99 and every other field its all-nines value.
MGD77_DATA_RECORD mgd77_record_from_sounding(std::string_view id, int32_t lat_udeg,
                                             int32_t lon_udeg, int32_t depth_dm);

// Writes .a77 lines, one per record, in the form the field mask chooses.
class Mgd77Writer {
  public:
    // Creates the file (or empties it). Throws FormatError when it cannot be created.
    // block_bytes: the output file's block (0: OutputFile's own choice).
    Mgd77Writer(const std::filesystem::path& path, Mgd77Style style, std::string_view fields,
                size_t block_bytes = 0);

    const std::filesystem::path& path() const { return file_.path(); }
    // The file and the bytes written to it so far.
    std::vector<FileLength> lengths() const { return {file_.length()}; }
    void progress(std::vector<OutputBytes>& into) const { into.assign(1, file_.progress()); }
    const Mgd77Mask& mask() const { return mask_; }
    int64_t records_written() const { return count_; }

    // Throws FormatError when the line cannot be written.
    void write(const MGD77_DATA_RECORD& record);
    void close() { file_.close(); }
    void discard() { file_.discard(); }

  private:
    OutputFile file_;
    Mgd77Style style_;
    Mgd77Mask mask_;
    int64_t count_ = 0;
};

// Every line of an .a77 file laid out by the field mask (CR LF or LF). Throws FormatError
// naming the file and the line for a line that does not fit.
std::vector<MGD77_DATA_RECORD> read_mgd77_file(
    const std::filesystem::path& path, std::string_view fields = "111111111111111111111111");
void write_mgd77_file(const std::filesystem::path& path,
                      const std::vector<MGD77_DATA_RECORD>& records, Mgd77Style style,
                      std::string_view fields = "111111111111111111111111");

}  // namespace tamvok::formats
