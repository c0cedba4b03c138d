// XYZ exchange output (.xyz): one value per point after its longitude and latitude, in
// one of four forms chosen by the format word.
//
//   dfXYA  text: longitude, latitude and value separated by single blanks, CR LF
//   dfXYI  XYZ03_RECORD, 12 bytes: int32 longitude and latitude in millionths of a
//          degree, int32 value in tenths (rounded half away from zero)
//   dfXYD  24 bytes: longitude, latitude (degrees) and value as float64
//   dfXYS  12 bytes: the same as float32
// Binary forms are plain little-endian streams without header or markers. Longitude comes
// first; east and north are positive.
//
// The hydrographic worker holds positions in millionths of a degree and writes 6 decimals
// (longitude 11 columns, latitude 10); the trackline worker holds 1/100000 degree and
// writes 5 decimals (10 and 9 columns) and computes its float32 positions in single
// precision. Values have 1 decimal in 8 columns. A point whose value is missing is never
// written: the writers take the value as std::optional and skip an empty one.
//
// The maintainer's two-datum text form (.asc) of the hydrographic worker is here too:
// original datum code and position, delivered datum code and position, value, water-level
// digit and carto code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/output_file.h"

namespace tamvok::formats {

enum class XyzForm {
    kAscii,    // dfXYA
    kInt32,    // dfXYI
    kFloat64,  // dfXYD
    kFloat32,  // dfXYS
};

// The form of a format word; nothing for a word that is not one of the four.
std::optional<XyzForm> xyz_form_of(std::string_view file_type);
std::string_view xyz_format_word(XyzForm form);
// Bytes per point of a binary form (0 for text).
size_t xyz_point_width(XyzForm form);

struct XYZ03_RECORD {
    static constexpr size_t kWidth = 12;
    static constexpr size_t kLonOffset = 0;
    static constexpr size_t kLatOffset = 4;
    static constexpr size_t kValueOffset = 8;

    int32_t lon_udeg = 0;
    int32_t lat_udeg = 0;
    int32_t value_tenths = 0;

    bool operator==(const XYZ03_RECORD&) const = default;
};

XYZ03_RECORD decode_xyz03(const uint8_t* bytes);
void encode_xyz03(const XYZ03_RECORD& record, uint8_t* bytes);
// A value in tenths of its unit, rounded half away from zero. Throws FormatError when it
// does not fit an int32.
int32_t xyz_value_tenths(double value);

// Where the positions come from.
enum class XyzStyle {
    kHydrographic,  // millionths of a degree, 6 decimals
    kTrackline,     // 1/100000 degree, 5 decimals
};

// One point as a worker holds it: positions in the style's unit.
struct XyzPoint {
    int32_t lon = 0;
    int32_t lat = 0;
    double value = 0;
};

// One point as read back, in degrees.
struct XyzValues {
    double lon_deg = 0;
    double lat_deg = 0;
    double value = 0;

    bool operator==(const XyzValues&) const = default;
};

// The text line of a point (without line end).
std::string format_xyz_line(const XyzPoint& point, XyzStyle style);

class XyzWriter {
  public:
    // Creates the file (or empties it). Throws FormatError when it cannot be created.
    // block_bytes: the output file's block (0: OutputFile's own choice).
    XyzWriter(const std::filesystem::path& path, XyzForm form, XyzStyle style,
              size_t block_bytes = 0);

    const std::filesystem::path& path() const { return file_.path(); }
    // The file and the bytes written to it so far.
    std::vector<FileLength> lengths() const { return {file_.length()}; }
    void progress(std::vector<OutputBytes>& into) const { into.assign(1, file_.progress()); }
    XyzForm form() const { return form_; }
    int64_t points_written() const { return count_; }

    // Writes the point unless value is empty; true when written. Throws FormatError when
    // the write fails.
    bool write(int32_t lon, int32_t lat, std::optional<double> value);
    void write(const XyzPoint& point);
    void close() { file_.close(); }
    void discard() { file_.discard(); }

  private:
    OutputFile file_;
    XyzForm form_;
    XyzStyle style_;
    int64_t count_ = 0;
};

// Reading back. Binary files must hold whole points; text lines three numbers. Throws
// FormatError naming the file and the place.
std::vector<XyzValues> read_xyz_file(const std::filesystem::path& path, XyzForm form);
std::vector<XYZ03_RECORD> read_xyz03_file(const std::filesystem::path& path);

// Depth values of the hydrographic worker: depth in decimetres x factor, where the factor
// is -1 for "siNEGATIVE" (else +1) times 0.1 for "duMETERS", 0.05468066409230232 for
// "duFATHOMS", 0.32808399200439453 for "duFEET" (1 for any other word).
double hydro_xyz_depth_factor(std::string_view xyz_sign, std::string_view xyz_units);
// Nothing for the missing depth 999999.
std::optional<double> hydro_xyz_value(int32_t depth_dm, double factor);

// The value of a trackline point: the first "1" among these field-mask positions. One
// choice serves the announcement, the check at start and the writers (XYZ and MapInfo).
enum class TracklineValue {
    kUncorrectedDepth = 9,  // two-way travel time
    kCorrectedDepth = 10,
    kMagTotal = 13,  // total field, first sensor
    kMagResidual = 15,
    kGravity = 19,  // observed gravity
    kFreeAir = 21,  // free-air anomaly
};
// Nothing when none of the positions is "1".
std::optional<TracklineValue> select_trackline_value(std::string_view fields);
// True for the two depth values (which take sign and unit).
bool is_depth_value(TracklineValue value);
// The depth scale of the trackline worker's XYZ output: sign (-1 for "siNEGATIVE") times
// the float32 unit factor of the chosen depth (travel time: 0.075, 0.0410105, 0.246063;
// corrected depth: 0.1, 0.05468066, 0.328084 for metres, fathoms, feet); the bare sign
// for another unit word or a value that is not a depth.
double trackline_xyz_depth_scale(std::string_view xyz_sign, std::string_view xyz_units,
                                 TracklineValue value);
// The chosen value of a decoded record: a depth times depth_scale, the magnetic and
// gravity values divided by 10 (their own sign and unit); nothing when the field holds its
// missing value (the residual field from 99999 and the free-air anomaly from 9999 up).
std::optional<double> trackline_value(const MGD77_VALUES& values, TracklineValue value,
                                      double depth_scale);
// The window line that announces an XYZ output. unit: the depth unit word (the "du"
// word's characters 3-10, e.g. "METERS"), used for depths only.
std::string xyz_announcement(XyzForm form, TracklineValue value, std::string_view unit);
// The unit word of xyzUnits: its characters 3 to 10 without trailing blanks.
std::string xyz_unit_word(std::string_view xyz_units);

// The maintainer's two-datum form.
struct XyzTwoDatumPoint {
    std::string original_datum = "ZUV00";  // 5 characters
    int32_t original_lon_udeg = 0;
    int32_t original_lat_udeg = 0;
    std::string delivered_datum = "ZUV00";  // 5 characters
    int32_t lon_udeg = 0;
    int32_t lat_udeg = 0;
    std::optional<double> value;  // empty for a record without depth: written "NaN"
    int16_t water_level = 0;
    int16_t carto_code = 711;

    bool operator==(const XyzTwoDatumPoint&) const = default;
};
std::string format_xyz_two_datum_line(const XyzTwoDatumPoint& point);
// Parses a line back (the value to one decimal). Throws FormatError naming where.
XyzTwoDatumPoint parse_xyz_two_datum_line(std::string_view line, std::string_view where);

class XyzTwoDatumWriter {
  public:
    // block_bytes: the output file's block (0: OutputFile's own choice).
    explicit XyzTwoDatumWriter(const std::filesystem::path& path, size_t block_bytes = 0);

    const std::filesystem::path& path() const { return file_.path(); }
    // The file and the bytes written to it so far.
    std::vector<FileLength> lengths() const { return {file_.length()}; }
    void progress(std::vector<OutputBytes>& into) const { into.assign(1, file_.progress()); }
    int64_t points_written() const { return count_; }

    void write(const XyzTwoDatumPoint& point);
    void close() { file_.close(); }
    void discard() { file_.discard(); }

  private:
    OutputFile file_;
    int64_t count_ = 0;
};
std::vector<XyzTwoDatumPoint> read_xyz_two_datum_file(const std::filesystem::path& path);

}  // namespace tamvok::formats
