// The disc volume marker cdrrux.vol (VOLUME_MARKER_FILE): a text file at the root of every
// disc volume, or of a folder a volume was copied to, naming the volumes the disc holds.
//
// Each line names one volume id in columns 1-8 and the data version in columns 10-12
// ("V50"; column 11 is "5" for the version 5 data set, columns 11-12 double as the grid
// version digits). A volume number "00" marks a disc holding several volumes: its further
// lines list them, one a line. Line 1 of such a disc may describe a custom set, whose title
// runs from column 14. Lines are written with CR LF; the reader takes CR LF or LF.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::formats {

// The marker's file name (ISO 9660 discs show it as CDRRUX.VOL).
inline constexpr std::string_view kVolumeMarkerFileName = "cdrrux.vol";
// [Path] key prefix of a remembered volume folder: "VOL_" + volume id.
inline constexpr std::string_view kVolumeIniKeyPrefix = "VOL_";

// Single-volume ids of the suite's own volume kinds.
inline constexpr std::string_view kCustomDataVolumeId = "CDCRUXXX";
inline constexpr std::string_view kDownloadedDataVolumeId = "RTVRUXXX";
inline constexpr std::string_view kDownloadedGridsVolumeId = "GRDRTVXX";

// The volume number of a disc that holds several volumes.
inline constexpr std::string_view kMultiVolumeNumber = "00";

// One line of the marker. Columns from 1.
struct VolumeMarkerLine {
    static constexpr int kIdColumn = 1;
    static constexpr int kIdWidth = 8;
    static constexpr int kDatabaseCodeWidth = 6;
    static constexpr int kVolumeNumberColumn = 7;
    static constexpr int kVolumeNumberWidth = 2;
    static constexpr int kVersionColumn = 10;
    static constexpr int kVersionWidth = 3;
    static constexpr int kDataSetColumn = 11;  // "5": the version 5 data set
    static constexpr int kGridVersionColumn = 11;
    static constexpr int kGridVersionWidth = 2;
    static constexpr int kTitleColumn = 14;
    // What the retrieval workers read of a line; a line written without a title has
    // exactly this width.
    static constexpr int kVolumeLineWidth = 12;
    static constexpr char kDataSetVersion5 = '5';

    std::string volume_id;  // columns 1-8, blank-padded
    std::string version;    // columns 10-12, blank-padded ("V50")
    std::string title;      // from column 14, trailing blanks cut; empty when none

    // Columns 1-6.
    std::string database_code() const;
    // Columns 7-8.
    std::string volume_number() const;
    // Columns 11-12.
    std::string grid_version_digits() const;
    // Column 11 is "5".
    bool is_version5() const;
    // The line names volume_id in columns 1-8 and "5" in column 11.
    bool names_volume(std::string_view volume_id) const;

    bool operator==(const VolumeMarkerLine&) const = default;
};

// A custom multi-volume set described by line 1 of a "00" disc.
struct VolumeMarkerCustomSet {
    std::string database_code;  // columns 1-6 of line 1
    std::string title;          // line 1 from column 14
};

struct VOLUME_MARKER_FILE {
    std::vector<VolumeMarkerLine> lines;

    // One of the lines names volume_id with the version 5 digit.
    bool lists_volume(std::string_view volume_id) const;
    // Line 1 carries the volume number "00".
    bool is_multi_volume() const;
    // Line 1 of a "00" disc with a title and a database code beginning TRK, HYD, WYK or GRD.
    std::optional<VolumeMarkerCustomSet> custom_set() const;
    // The volumes on the disc: the further lines of a "00" disc, or line 1 of a single
    // volume; lines without a well-formed volume id are left out.
    std::vector<std::string> volume_list() const;
    // The well-formed volume ids of every line, in file order (line 1 of a "00" disc
    // included), for remembering where each volume of a disc lies.
    std::vector<std::string> listed_volume_ids() const;

    bool operator==(const VOLUME_MARKER_FILE&) const = default;
};

// A volume id: a 6-character database code in upper case (three letters naming the
// kind, then letters or digits) and a 2-digit volume number.
bool is_valid_volume_id(std::string_view id);
// One of the suite's own single-volume ids (CDCRUXXX, RTVRUXXX, GRDRTVXX).
bool is_suite_volume_id(std::string_view id);
// A data version: "V" and two digits.
bool is_valid_data_version(std::string_view version);

// The volume that holds a survey: the first three letters of the database id in upper
// case, "RUX", then the first two characters of the survey's 4-character disc folder.
std::string volume_id_for_survey(std::string_view database_id, std::string_view voldir);
// A survey's disc folder VOLDIR that can name a folder on a volume: 4 characters, none of
// them "/" or "\".
bool is_usable_voldir(std::string_view voldir);
// A survey file name (survey id or Wyk number without trailing blanks) that can name a
// file in its folder: not empty, no "/" or "\", not "." or "..".
bool is_usable_survey_name(std::string_view name);
// The [Path] key of a volume: "VOL_" + volume id.
std::string volume_ini_key(std::string_view volume_id);

// Decodes one line (a short line counts as padded with blanks).
VolumeMarkerLine decode_volume_marker_line(std::string_view text);
// Encodes one line: 12 characters, or the title from column 14 when there is one.
std::string encode_volume_marker_line(const VolumeMarkerLine& line);

// The marker file in folder, found without regard to case; nothing when there is none.
std::optional<std::filesystem::path> find_volume_marker(const std::filesystem::path& folder);

// Reads a marker file. Throws FormatError when it cannot be read.
VOLUME_MARKER_FILE read_volume_marker(const std::filesystem::path& path);
// Writes a marker file, every line ended by CR LF. Throws FormatError on failure.
void write_volume_marker(const std::filesystem::path& path, const VOLUME_MARKER_FILE& marker);

}  // namespace tamvok::formats
