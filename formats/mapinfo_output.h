// MapInfo interchange output: a .mif file (table header, then one point object per
// record) and a .mid file (one comma-delimited row per record, in the same order), CR LF
// text both.
//
// .mif header: "Version 300", "Charset "WindowsLatin1"", "Delimiter ",""", "Index 3",
// "Coordsys Earth Projection 1,<datum>" (the MapInfo datum number of the positions
// delivered), "Columns <n>", the column lines, "   Data".
//
// Four column layouts (MIDMIF_POINT holds every field any of them writes):
//   hydrographic      Lon, Lat, Depth_meters, Survey_Id, Vertical_datum_code,
//                     Horizontal_datum_code, Scale_primary, Data_source, Platform
//   hydrographic Wyk  Lon, Lat, Depth_meters, Source_Id, Sounding_datum, Horizontal_datum,
//                     Scale_thousands, Classification
//   trackline         Lon, Lat, the value column, Cruise_Id, Platform, Institution
//   trackline Wyk     Lon, Lat, the depth column, Cruise_Id, Platform, Institution, Eval,
//                     Classification
// Every text field is declared as wide as what is written, and its commas are written as
// blanks (the delimiter). A point whose value (depth) is missing is not written at all:
// MapInfo has no empty number, and readers would show 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/output_file.h"
#include "formats/xyz_output.h"

namespace tamvok::formats {

// MapInfo datum numbers.
inline constexpr int kMapInfoNad27 = 62;
inline constexpr int kMapInfoNad83 = 74;
inline constexpr int kMapInfoWgs72 = 103;
inline constexpr int kMapInfoWgs84 = 104;
// Positions in a datum MapInfo has no number for, or in several datums.
inline constexpr int kMapInfoUnnamedDatum = 0;

// The MapInfo datum of a horizontal datum code (ZUV06 NAD 27, ZUV31 NAD 83, ZUV33 WGS 72,
// ZUV34 WGS 84); nothing for the others.
std::optional<int> mapinfo_datum_of(std::string_view datum_code);
// The datum of a file holding positions in the datums of codes: their common MapInfo
// datum, or kMapInfoUnnamedDatum when they differ or one has no number (no codes: WGS 84).
int mapinfo_datum_for(const std::vector<std::string>& datum_codes);

enum class MapInfoLayout {
    kHydrographic,
    kHydrographicWyk,
    kTrackline,
    kTracklineWyk,
};
// The hydrographic worker's layout: Wyk when the user class ([General] USER) is "wyk" or
// the database id begins "wyk".
MapInfoLayout hydrographic_mapinfo_layout(std::string_view user_class,
                                          std::string_view database_id);
// The trackline worker's layout: Wyk when the user class is "wyk" and the value is a depth.
MapInfoLayout trackline_mapinfo_layout(std::string_view user_class, TracklineValue value);
// The trackline worker's announcement lines: "ASCII MapInfo Format" and the value's line.
std::vector<std::string> mapinfo_announcement(TracklineValue value);
// A trackline value in the MapInfo unit: travel time x 0.075 and corrected depth / 10
// (metres, positive down), the magnetic and gravity values / 10; nothing when missing.
std::optional<double> mapinfo_trackline_value(const MGD77_VALUES& values, TracklineValue value);

// One point with every field the layouts write.
struct MIDMIF_POINT {
    double lon_deg = 0;
    double lat_deg = 0;
    std::optional<double> value;  // depth in metres, or the trackline value; empty: missing
    std::string id;               // survey id, cruise id or source id (8)
    std::string platform;         // hydrographic 24, trackline 21
    std::string institution;      // trackline source (24)
    std::string sounding_datum;   // hydrographic sounding datum field (6)
    std::string datum_code;       // hydrographic horizontal datum code (5)
    int32_t scale = 0;            // hydrographic scale denominator
    char source_letter = ' ';     // hydrographic data-source letter (S, M, L, A)

    bool operator==(const MIDMIF_POINT&) const = default;
};

// A hydrographic sounding: position in millionths of a degree, depth in decimetres
// (999999: none), and the survey's fields from its search-result line. id: the survey id
// for the standard layout; for the Wyk layout the source id, the Wyk number for a Wyk
// database, else the survey id.
MIDMIF_POINT mapinfo_point_from_sounding(int32_t lat_udeg, int32_t lon_udeg, int32_t depth_dm,
                                         std::string_view id, std::string_view sounding_datum,
                                         std::string_view datum_code, char source_letter,
                                         int32_t scale, std::string_view platform);
// A decoded trackline record: platform (21) and source (24) from the survey's line.
MIDMIF_POINT mapinfo_point_from_trackline(const MGD77_VALUES& values, TracklineValue value,
                                          std::string_view survey_id, std::string_view platform,
                                          std::string_view institution);

// "S-beam ", "M-beam ", "Lidar  ", "Alt/Sat"; "Unknown" for another letter.
std::string mapinfo_data_source(char letter);

// The column lines of a layout (trackline layouts need their value).
std::vector<std::string> mapinfo_column_lines(MapInfoLayout layout,
                                              std::optional<TracklineValue> value);
// The whole .mif header, one line per element.
std::vector<std::string> mapinfo_header_lines(MapInfoLayout layout,
                                              std::optional<TracklineValue> value, int datum);
// The two .mif lines of a point.
std::vector<std::string> mapinfo_point_lines(MapInfoLayout layout, const MIDMIF_POINT& point);
// The .mid row of a point.
std::string mapinfo_row(MapInfoLayout layout, std::optional<TracklineValue> value,
                        const MIDMIF_POINT& point);

// The .mif beside a .mid: the same path with its extension replaced by ".mif". Throws
// FormatError when the two would be the same file (a name ending in ".mif", in any case).
std::filesystem::path mif_path_for(const std::filesystem::path& mid_path);

// Replaces the datum of a written .mif (its "Coordsys" header line), for an output whose
// positions' datum is known only once every point is written. The file is rewritten
// through a temporary file renamed over it. Throws FormatError naming the file when it has
// no such header line or cannot be rewritten.
void rewrite_mif_datum(const std::filesystem::path& mif_path, int datum);

// Writes a .mid and its .mif.
class MapInfoWriter {
  public:
    // Creates both files (the .mif first) and writes the header. value: the trackline
    // layouts' value, which they need. Throws FormatError when the names coincide, a
    // trackline layout has no value, or a file cannot be created or written (a file
    // created for the output is then removed).
    // block_bytes: each file's block (0: OutputFile's own choice).
    MapInfoWriter(const std::filesystem::path& mid_path, MapInfoLayout layout,
                  std::optional<TracklineValue> value, int datum, size_t block_bytes = 0);

    const std::filesystem::path& mid_path() const { return mid_.path(); }
    const std::filesystem::path& mif_path() const { return mif_.path(); }
    // The two files and the bytes written to each so far.
    std::vector<FileLength> lengths() const { return {mif_.length(), mid_.length()}; }
    // The bytes of the same files, into a vector the caller keeps.
    void progress(std::vector<OutputBytes>& into) const {
        into.assign({mif_.progress(), mid_.progress()});
    }
    MapInfoLayout layout() const { return layout_; }
    int64_t points_written() const { return count_; }

    // Writes the point object and the row; false (nothing written) for a point without its
    // value. Throws FormatError when a write fails.
    bool write(const MIDMIF_POINT& point);
    // Closes both. Throws FormatError when either cannot be completed.
    void close();
    // Closes and deletes both.
    void discard();

  private:
    MapInfoLayout layout_;
    std::optional<TracklineValue> value_;
    OutputFile mif_;
    OutputFile mid_;
    int64_t count_ = 0;
};

// A pair read back.
struct MapInfoFile {
    int datum = kMapInfoWgs84;
    std::vector<std::string> column_lines;  // as in the header
    std::vector<MIDMIF_POINT> points;
};
// Reads a pair written in layout: the header's columns must be the layout's, every point
// object must have its row, and each row the layout's fields. Throws FormatError naming
// the file and the line.
MapInfoFile read_mapinfo_pair(const std::filesystem::path& mid_path, MapInfoLayout layout,
                              std::optional<TracklineValue> value);

}  // namespace tamvok::formats
