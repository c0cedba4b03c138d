// HYD93 exchange output of the retrieval workers: ASCII lines (.a93, HYD93_ASCII_RECORD)
// and binary records (.b93, the B93_RECORD of the disc survey files, so that a binary
// output reads back as a disc survey file).
//
// HYD93_ASCII_RECORD, standard form: 37 characters and CR LF.
//   1-8   id (survey id or Wyk number, as passed)
//   9-17  latitude, millionths of a degree
//   18-27 longitude, millionths of a degree
//   28-33 depth in decimetres, positive down (999999 = none)
//   34    water-level digit
//   35-37 carto code, at least 3 digits zero-filled (711 = sounding)
// The hydrographic worker writes latitude and longitude right-justified with blank fill;
// the trackline worker with a sign and zero fill (8 and 9 digits). Both parse as signed
// integers in the same columns.
//
// Truncated form: only the fields whose character among the first six of the 24-character
// field mask is "1", in the same order and widths, joined without separators (0 to 37
// characters); latitude and longitude always with sign and zero fill.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/hydro_survey.h"
#include "formats/output_file.h"

namespace tamvok::formats {

struct HYD93_ASCII_RECORD {
    static constexpr int kWidth = 37;
    static constexpr int kFieldCount = 6;
    // Field k (0-based, mask character k + 1): first column and width.
    static constexpr std::array<int, kFieldCount> kColumns = {1, 9, 18, 28, 34, 35};
    static constexpr std::array<int, kFieldCount> kWidths = {8, 9, 10, 6, 1, 3};
    static constexpr int kId = 0;
    static constexpr int kLat = 1;
    static constexpr int kLon = 2;
    static constexpr int kDepth = 3;
    static constexpr int kWaterLevel = 4;
    static constexpr int kCarto = 5;

    std::string id = std::string(8, ' ');  // 8 characters, blank-padded
    int32_t lat_udeg = 0;
    int32_t lon_udeg = 0;
    int32_t depth_dm = kHydroNoDepth;
    int16_t water_level = 0;
    int16_t carto_code = kSoundingCartoCode;

    bool operator==(const HYD93_ASCII_RECORD&) const = default;
};

// How the standard line edits latitude and longitude.
enum class Hyd93Style {
    kHydrographic,  // right-justified, blank fill (Ferrow)
    kTrackline,     // sign always, zero fill (Tisselm)
};

// Which fields a line holds: the first six characters of the 24-character field mask.
struct Hyd93Mask {
    std::array<bool, HYD93_ASCII_RECORD::kFieldCount> present{true, true, true, true, true, true};

    // "1" marks a present field; a short mask counts as padded with "0".
    static Hyd93Mask from_fields(std::string_view fields);
    // Every field: the standard form.
    bool standard() const;
    // The length of a line.
    int width() const;

    bool operator==(const Hyd93Mask&) const = default;
};

// One line without its line end.
std::string format_hyd93_line(const HYD93_ASCII_RECORD& record, Hyd93Style style,
                              const Hyd93Mask& mask = {});
// Parses one line laid out by mask (fields it lacks keep their defaults). Throws
// FormatError naming where (file and line) and the columns when the line's length does
// not fit the mask or a field is not a number.
HYD93_ASCII_RECORD parse_hyd93_line(std::string_view line, const Hyd93Mask& mask,
                                    std::string_view where);

// The record of a kept hydrographic record (position after the datum shift).
HYD93_ASCII_RECORD hyd93_record_from_sounding(std::string_view id, const B93_RECORD& record);
// The record of a decoded trackline record: position x 10 (millionths of a degree); the
// corrected depth, or when it is missing and the travel time is not, the travel time x 0.75
// rounded to the nearest decimetre (1500 m/s); water-level digit 0, carto code 711.
HYD93_ASCII_RECORD hyd93_record_from_trackline(std::string_view id, const MGD77_VALUES& values);
// The binary record of a decoded trackline record: as above, but the depth from the travel
// time is truncated; code 711.
B93_RECORD b93_record_from_trackline(const MGD77_VALUES& values);

// Writes .a93 lines, one per record, in the form the field mask chooses.
class Hyd93AsciiWriter {
  public:
    // Creates the file (or empties it). Throws FormatError when it cannot be created.
    // block_bytes: the output file's block (0: OutputFile's own choice).
    Hyd93AsciiWriter(const std::filesystem::path& path, Hyd93Style style, std::string_view fields,
                     size_t block_bytes = 0);

    const std::filesystem::path& path() const { return file_.path(); }
    // The file and the bytes written to it so far.
    std::vector<FileLength> lengths() const { return {file_.length()}; }
    void progress(std::vector<OutputBytes>& into) const { into.assign(1, file_.progress()); }
    const Hyd93Mask& mask() const { return mask_; }
    int64_t records_written() const { return count_; }

    // Throws FormatError when the line cannot be written.
    void write(const HYD93_ASCII_RECORD& record);
    // Throws FormatError when the file cannot be completed.
    void close() { file_.close(); }
    // Closes and deletes the file.
    void discard() { file_.discard(); }

  private:
    OutputFile file_;
    Hyd93Style style_;
    Hyd93Mask mask_;
    int64_t count_ = 0;
};

// Writes binary HYD93 records (14 bytes each, no header).
class Hyd93BinaryWriter {
  public:
    // block_bytes: the output file's block (0: OutputFile's own choice).
    explicit Hyd93BinaryWriter(const std::filesystem::path& path, size_t block_bytes = 0);

    const std::filesystem::path& path() const { return file_.path(); }
    // The file and the bytes written to it so far.
    std::vector<FileLength> lengths() const { return {file_.length()}; }
    void progress(std::vector<OutputBytes>& into) const { into.assign(1, file_.progress()); }
    int64_t records_written() const { return count_; }

    void write(const B93_RECORD& record);
    void close() { file_.close(); }
    void discard() { file_.discard(); }

  private:
    OutputFile file_;
    int64_t count_ = 0;
};

// Every line of an .a93 file laid out by the field mask (CR LF or LF). Throws FormatError
// naming the file and the line for a line that does not fit.
std::vector<HYD93_ASCII_RECORD> read_hyd93_ascii_file(
    const std::filesystem::path& path, std::string_view fields = "111111111111111111111111");
// Whole files. Throws FormatError when a line or record cannot be written.
void write_hyd93_ascii_file(const std::filesystem::path& path,
                            const std::vector<HYD93_ASCII_RECORD>& records, Hyd93Style style,
                            std::string_view fields = "111111111111111111111111");

}  // namespace tamvok::formats
