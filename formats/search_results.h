// The search results file <WORK><key>.mgn: fixed-column text lines, each ended by CR LF.
// In order: one header line (MGN_HEADER_LINE), one line per vertex of each search polygon
// (MGN_POLYGON_LINE), one line per matching survey (MGN_SURVEY_LINE), the end line and the
// limits line (MGN_LIMITS_LINE).
//
// Every line of a hydrographic or Wyk search is 135 characters, every line of a trackline
// or ARO88 search 139, except the ARO88 survey lines (78) and the limits line of a
// trackline search without hits (70). Header, polygon, end and limits lines close with
// "|" in their last column; survey lines have no "|". Because the lines (up to the end
// line) are of one width, the retrieval workers address the file as fixed records of the
// line width + 2 bytes and rewrite columns in place (MgnDirectFile).
//
// The columns of every field are in the table below, used by the formatters, the parsers
// and the in-place rewrites alike.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/output_file.h"

namespace tamvok::formats {

// The three line layouts of the file, by database kind.
enum class MgnKind {
    kHydrographic,  // hydrographic and Wyk databases ("hyd", "wyk"): 135 columns
    kTrackline,     // trackline databases ("trk", "trkm"): 139 columns
    kAro88,         // ARO88 databases ("aro"): 139 columns, survey lines of 78
};

// The kind of a database id by its first three letters; nothing for an unknown id.
std::optional<MgnKind> mgn_kind_of_database(std::string_view database_id);
// Width of the header, polygon and end lines (135 or 139).
int mgn_line_width(MgnKind kind);
// Width of a survey line (135, 139 or 78).
int mgn_survey_line_width(MgnKind kind);

// A field's columns, from 1.
struct MgnField {
    int column;
    int width;
    constexpr int last() const { return column + width - 1; }
};

// The column table.
namespace mgn {

// MGN_HEADER_LINE
inline constexpr MgnField kTitle{1, 24};
inline constexpr MgnField kKey{26, 8};
inline constexpr MgnField kPolygonCount{34, 3};
inline constexpr MgnField kParameters{38, 12};  // 12 x I1
inline constexpr MgnField kSearchDate{51, 8};
inline constexpr MgnField kDataType{60, 4};
inline constexpr MgnField kDatabase{65, 6};
inline constexpr MgnField kIdType{72, 7};            // trackline and ARO88
inline constexpr MgnField kHeaderDatum{72, 5};       // hydrographic and Wyk, written by Ferrow
inline constexpr MgnField kHeaderDatumTail{71, 65};  // what Ferrow rewrites: 71-135

// MGN_POLYGON_LINE
inline constexpr MgnField kVertexLat{1, 7};  // F7.3
inline constexpr MgnField kVertexLon{8, 8};  // F8.3
inline constexpr MgnField kPolygonNumber{16, 3};
inline constexpr MgnField kVertexCount{19, 3};  // signed: <= 0 for a polygon in 0..360
inline constexpr MgnField kVertexIndex{22, 3};
inline constexpr int kDecimals = 3;

// MGN_SURVEY_LINE, every kind
inline constexpr MgnField kVask{1, 8};
inline constexpr MgnField kSurveyId{10, 8};
inline constexpr MgnField kLocation{18, 7};
inline constexpr MgnField kCount{25, 7};  // rewritten by the retrieval workers

// MGN_SURVEY_LINE, hydrographic and Wyk
inline constexpr MgnField kDistribution{32, 1};
inline constexpr MgnField kHydVoldir{33, 4};
inline constexpr MgnField kHydNorth{37, 5};
inline constexpr MgnField kHydSouth{42, 5};
inline constexpr MgnField kHydWest{47, 6};
inline constexpr MgnField kHydEast{53, 6};
inline constexpr MgnField kMinDepth{59, 5};
inline constexpr MgnField kMaxDepth{64, 5};
inline constexpr MgnField kDatumShift1{69, 5};
inline constexpr MgnField kDatumShift2{74, 5};
inline constexpr MgnField kDatum{79, 5};
inline constexpr MgnField kDataKind{84, 1};
inline constexpr MgnField kHydPlatform{85, 24};
inline constexpr MgnField kVerticalDatum{109, 6};
inline constexpr MgnField kScale{115, 8};
inline constexpr MgnField kDateAdded{123, 8};
inline constexpr MgnField kOutputDatum{131, 5};  // written by Ferrow

// MGN_SURVEY_LINE, trackline (ARO88: columns 1-50 and 73-78 only)
inline constexpr MgnField kFirstRecord{32, 7};
inline constexpr MgnField kLastRecord{39, 7};
inline constexpr MgnField kTrkVoldir{47, 4};
inline constexpr MgnField kRecordMask{52, 20};
inline constexpr MgnField kTrkParameters{73, 6};  // 6 x I1
inline constexpr MgnField kSource{80, 24};
inline constexpr MgnField kTrkPlatform{105, 21};
inline constexpr MgnField kTrkNorth{126, 3};
inline constexpr MgnField kTrkSouth{129, 3};
inline constexpr MgnField kTrkWest{132, 4};
inline constexpr MgnField kTrkEast{136, 4};

// End line
inline constexpr MgnField kEndMarker{1, 17};
inline constexpr std::string_view kEndText = "99999999 99999999";
// The mark of the end line as the readers test it: columns 1-8.
inline constexpr std::string_view kEndId = "99999999";

// MGN_LIMITS_LINE
inline constexpr MgnField kSearchNorth{1, 7};
inline constexpr MgnField kSearchSouth{8, 7};
inline constexpr MgnField kSearchWest{15, 8};
inline constexpr MgnField kSearchEast{23, 8};
inline constexpr MgnField kLowValue{31, 5};
inline constexpr MgnField kHighValue{36, 5};
inline constexpr MgnField kFoundNorth{41, 7};
inline constexpr MgnField kFoundSouth{48, 7};
inline constexpr MgnField kFoundWest{55, 8};
inline constexpr MgnField kFoundEast{63, 8};
inline constexpr MgnField kMaskUnion{72, 20};  // trackline with hits
// A trackline limits line without hits ends here.
inline constexpr int kShortLimitsWidth = 70;

// VOLDIR of a survey on no disc volume.
inline constexpr std::string_view kNoVoldir = "9999";
// Limits of a box that nothing has grown.
inline constexpr double kUnsetNorth = -99.0;
inline constexpr double kUnsetSouth = 99.0;
// Columns 31-35 of a hydrographic or Wyk search without hits.
inline constexpr int kNoHitsLowValue = 20000;

}  // namespace mgn

struct MgnHeader {
    std::string title;                 // 1-24 (a leading "_" marks maintainer mode)
    std::string key;                   // 26-33
    int polygon_count = 0;             // 34-36
    std::array<int, 12> parameters{};  // 38-49, 1 selected, 0 not
    int32_t search_date = 0;           // 51-58, yyyymmdd
    std::string data_type;             // 60-63: "ANAL", "DIGI", "BOTH", "INCL", "ONLY"
    std::string database_id;           // 65-70
    std::string id_type;               // 72-78, trackline and ARO88: "survids" or "vaskids"
    std::string datum;                 // 72-76, hydrographic and Wyk: blank until Ferrow
    bool operator==(const MgnHeader&) const = default;
};

struct MgnPolygonLine {
    double lat_deg = 0;
    double lon_deg = 0;  // a polygon kept in 0..360 carries +360 on its negative longitudes
    int polygon = 0;     // from 1
    int count = 0;       // the polygon's signed vertex count
    int index = 0;       // 1 .. |count|
    bool operator==(const MgnPolygonLine&) const = default;
};

struct MgnVertex {
    double lat_deg = 0;
    double lon_deg = 0;
    bool operator==(const MgnVertex&) const = default;
};

struct MgnPolygon {
    bool in_0_360 = false;  // count written negative
    std::vector<MgnVertex> vertices;
    int count_word() const;
    bool operator==(const MgnPolygon&) const = default;
};

// One matching survey. Which fields a line carries depends on the kind.
struct MgnSurveyLine {
    // every kind
    std::string vask;       // 1-8: Vask or Wyk number
    std::string survey_id;  // 10-17
    int32_t location = 0;   // 18-24: record of the survey's inventory entry, from 1
    int32_t count = 0;      // 25-31: points or records
    std::string voldir;     // hydrographic 33-36, trackline 47-50; "9999" for no volume
    std::string platform;   // hydrographic 85-108 (Wyk: coverage name), trackline 105-125

    // hydrographic and Wyk
    std::string distribution;    // 32: Wyk distribution letter
    int32_t north_cdeg = 0;      // 37-41, hundredths of a degree
    int32_t south_cdeg = 0;      // 42-46
    int32_t west_cdeg = 0;       // 47-52
    int32_t east_cdeg = 0;       // 53-58, +36000 when smaller than west
    int32_t min_depth = 0;       // 59-63
    int32_t max_depth = 0;       // 64-68
    int32_t datum_shift_1 = 0;   // 69-73
    int32_t datum_shift_2 = 0;   // 74-78
    std::string datum;           // 79-83: horizontal datum code of the records
    std::string data_kind;       // 84: data kind (hydrographic), classification (Wyk)
    std::string vertical_datum;  // 109-114
    int32_t scale = 0;           // 115-122
    int32_t date_added = 0;      // 123-130, yyyymmdd
    std::string output_datum;    // 131-135: blank until Ferrow delivers the survey

    // trackline and ARO88
    int32_t first_record = 0;         // 32-38 (trackline)
    int32_t last_record = 0;          // 39-45 (trackline)
    std::string record_mask;          // 52-71 (trackline)
    std::array<int, 6> parameters{};  // 73-78
    std::string source;               // 80-103 (trackline)
    int north_deg = 0;                // 126-128 (trackline), whole degrees
    int south_deg = 0;                // 129-131
    int west_deg = 0;                 // 132-135
    int east_deg = 0;                 // 136-139, +360 when below 180

    bool operator==(const MgnSurveyLine&) const = default;
};

struct MgnBox {
    double north = mgn::kUnsetNorth;
    double south = mgn::kUnsetSouth;
    double west = 0;
    double east = 0;
    bool operator==(const MgnBox&) const = default;
};

struct MgnLimits {
    MgnBox search;
    int32_t low_value = 0;   // 31-35
    int32_t high_value = 0;  // 36-40
    MgnBox found;
    std::optional<std::string> mask_union;  // 72-91, trackline and ARO88 with hits
    bool operator==(const MgnLimits&) const = default;
};

// A whole search results file.
struct MgnFile {
    MgnKind kind = MgnKind::kHydrographic;
    MgnHeader header;
    std::vector<MgnPolygon> polygons;
    std::vector<MgnSurveyLine> surveys;
    MgnLimits limits;
    bool operator==(const MgnFile&) const = default;
};

// Formatters: one line, without its line end, exactly the kind's width.
std::string format_mgn_header(const MgnHeader& header, MgnKind kind);
std::string format_mgn_polygon_line(const MgnPolygonLine& line, MgnKind kind);
std::string format_mgn_survey_line(const MgnSurveyLine& survey, MgnKind kind);
// The same into line (its room kept from line to line).
void format_mgn_survey_line(const MgnSurveyLine& survey, MgnKind kind, std::string& line);
std::string format_mgn_end_line(MgnKind kind);
// 70 columns for a trackline or ARO88 limits line without a mask union.
std::string format_mgn_limits_line(const MgnLimits& limits, MgnKind kind);

// Parsers: one line back into its struct. Short lines read as blank-padded. Throw
// FormatError naming where (for example "<path>: line 7") and the field for a number
// field that does not hold a number.
MgnHeader parse_mgn_header(std::string_view line, MgnKind kind, std::string_view where);
MgnPolygonLine parse_mgn_polygon_line(std::string_view line, std::string_view where);
MgnSurveyLine parse_mgn_survey_line(std::string_view line, MgnKind kind, std::string_view where);
MgnLimits parse_mgn_limits_line(std::string_view line, MgnKind kind, std::string_view where);
// True when columns 1-8 hold "99999999".
bool is_mgn_end_line(std::string_view line);
// The database id of a header line (columns 65-70, trailing blanks cut).
std::string mgn_header_database(std::string_view line);

// The polygon lines of the polygons, numbered from 1.
std::vector<MgnPolygonLine> mgn_polygon_lines(const std::vector<MgnPolygon>& polygons);

// Reads a whole file; the kind follows the header's database id. Throws FormatError
// naming the file and the line for a damaged file: no header, an unknown database id, a
// polygon count that runs past the end, polygon lines out of order, a field that does not
// hold its number, no end line, no limits line.
MgnFile read_search_results(const std::filesystem::path& path);

// Writes a file line by line as a search proceeds.
class MgnWriter {
  public:
    // Creates (replaces) the file. Throws FormatError ("Cannot Write: <path>").
    MgnWriter(const std::filesystem::path& path, MgnKind kind);
    // The header line; its polygon count is written as given.
    void write_header(const MgnHeader& header);
    // The polygon lines of every polygon. Throws std::invalid_argument for a polygon
    // without vertices (it would write no line and leave the count wrong).
    void write_polygons(const std::vector<MgnPolygon>& polygons);
    void write_survey(const MgnSurveyLine& survey);
    // The end line and the limits line; closes the file.
    void finish(const MgnLimits& limits);

  private:
    void put(const std::string& line);
    std::filesystem::path path_;
    MgnKind kind_;
    OutputFile out_;
    std::string line_;  // a survey line, made in place
};

// Writes a whole file; the header's polygon count is taken from the polygons.
void write_search_results(const std::filesystem::path& path, const MgnFile& file);

// The file as fixed records of line width + 2 bytes (CR LF), numbered from 1, for the
// in-place rewrites of the retrieval workers. Record 1 is the header line; the records up
// to the end line are the file's fixed part; the limits line after it may be shorter.
//
// The file is read once, when it is opened, and its lines are then read from memory.
// Rewrites are made in memory and written to the file by flush(): the lines rewritten
// since the last flush, neighbouring lines together in one write. Nothing else may write
// the file while it is open.
class MgnDirectFile {
  public:
    // Opens the file for reading and writing and checks its layout: every line up to and
    // including the end line is exactly line_width characters followed by CR LF, and at
    // most one line (ended by CR LF, not longer) follows. Throws FormatError naming the
    // file and the record that breaks it (ARO88 files with survey lines cannot be
    // addressed this way).
    MgnDirectFile(const std::filesystem::path& path, int line_width);
    MgnDirectFile(const MgnDirectFile&) = delete;
    MgnDirectFile& operator=(const MgnDirectFile&) = delete;
    ~MgnDirectFile();

    int line_width() const { return width_; }
    int record_length() const { return width_ + 2; }
    // Records up to and including the end line.
    int32_t fixed_records() const { return fixed_; }
    // Record number of the end line.
    int32_t end_record() const { return fixed_; }

    // The line of a record of the fixed part, without its line end.
    std::string read(int32_t record) const { return std::string(view(record)); }
    // The same without a copy; valid while the file is open and the line is not rewritten.
    std::string_view view(int32_t record) const;
    // Writes text over columns column .. column + text.size() - 1 of a record of the fixed
    // part (in memory until flush). Throws std::out_of_range for a record or columns outside
    // it and std::invalid_argument for text holding a line end.
    void rewrite(int32_t record, int column, std::string_view text);
    void rewrite(int32_t record, MgnField field, std::string_view text);
    // The whole line of a record (padded or cut to the width).
    void rewrite_line(int32_t record, std::string_view line);
    // Writes the lines rewritten since the last flush to the file. Throws FormatError when
    // writing fails (the lines stay pending).
    void flush();

  private:
    void check_record(int32_t record) const;
    std::filesystem::path path_;
    int fd_ = -1;
    std::vector<uint8_t> bytes_;  // the whole file as it is to be
    int width_;
    int32_t fixed_ = 0;
    std::vector<int32_t> pending_;  // records rewritten since the last flush
};

// The rewrites of the retrieval workers.
// Columns 25-31 of a survey line: the count of points or records delivered.
void rewrite_mgn_count(MgnDirectFile& file, int32_t record, int32_t count);
// Columns 131-135 of a hydrographic or Wyk survey line: the delivered datum code (blank
// for a skipped survey).
void rewrite_mgn_output_datum(MgnDirectFile& file, int32_t record, std::string_view datum);
// Header line of a hydrographic or Wyk search: a blank in column 71, the datum code in
// columns 72-76, blanks to column 134 and "|" in 135.
void rewrite_mgn_header_datum(MgnDirectFile& file, std::string_view datum);

}  // namespace tamvok::formats
