// The criteria file <WORK><key>.cri: the front-end writes a search's criteria there
// (SaveCriteria) and the search workers read them back before they search.
//
// Text lines ended by CR LF (the readers also take LF):
//
//   +KEY                         the search key on the next line
//   +TITLE:                      the title on the next line (a leading "_": maintainer mode)
//   +DATABASE:                   database id, ":", database name on the next line
//   <flag><label>                one line per criteria group: flag "+" or "-" in column 1,
//   <value lines>                the label from column 2, whose columns 2-5 are the group's
//                                four-letter code; then the group's value lines
//   +END OF CRITERIA             code "END "
//
// The type-of-data group is always written; the others only when their flag is set (the
// countries group only for a Wyk database). List groups end with a terminator line:
// sources and countries "9999", project and platform words "999999999999", Vask numbers
// and survey ids "99999999"; polygons end with "+99.000 +999.000 END OF POLYGON" each
// and "+99.000 +999.000 END OF POLYGONS" after the last.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/format_error.h"

namespace tamvok::formats {

// The fifteen criteria groups.
enum class CriteriaGroup : int {
    kType = 1,
    kSubset,
    kParameters,
    kSources,
    kCountries,
    kProjectWords,
    kPlatformWords,
    kVaskNumbers,
    kSurveyIds,
    kPolygons,
    kYear,
    kDate,
    kScale,
    kDataCodes,
    kMetaCodes,
};
inline constexpr int kCriteriaGroupCount = 15;

struct CriteriaGroupInfo {
    std::string_view code;           // columns 2-5 of the group line
    std::string_view initial_label;  // the label of a new criteria set
};
// By group number - 1.
inline constexpr std::array<CriteriaGroupInfo, kCriteriaGroupCount> kCriteriaGroups{{
    {"TYPE", "TYPE OF DATA: "},
    {"SUBS", "SUBSET OF: "},
    {"PARA", "PARAMETERS SURVEYED:"},
    {"SOUR", "SOURCES:"},
    {"COUN", "COUNTRIES:"},
    {"PROJ", "PROJECT WORDS:"},
    {"PLAT", "PLATFORM WORDS"},
    {"VASK", "VASK NUMBERS:"},
    {"SURV", "SURVEY IDs:"},
    {"POLY", "POLYGONS:"},
    {"YEAR", "YEAR OF SURVEY: "},
    {"DATE", "DATE OF SURVEY: "},
    {"SCAL", "SCALE OF SURVEYS: "},
    {"CLSD", "CLSDATA CODES: "},
    {"CLSM", "CLSMETA CODES: "},
}};

// Fixed texts of the file.
namespace cri {
inline constexpr std::string_view kKeyLine = "+KEY";
inline constexpr std::string_view kTitleLine = "+TITLE: ";
inline constexpr std::string_view kDatabaseLine = "+DATABASE: ";
inline constexpr std::string_view kTypeLabel = "TYPE OF DATA";  // group 1 as written
inline constexpr std::string_view kEndLine = "+END OF CRITERIA";
inline constexpr char kDatabaseSeparator = ':';
inline constexpr std::string_view kListEnd = "9999";  // sources, countries
inline constexpr std::string_view kWordsEnd = "999999999999";
inline constexpr std::string_view kIdsEnd = "99999999";
inline constexpr std::string_view kPolygonEnd = "+99.000 +999.000 END OF POLYGON";
inline constexpr std::string_view kPolygonsEnd = "+99.000 +999.000 END OF POLYGONS";
inline constexpr std::string_view kDefaultType = "DIGITAL DATA (DEFAULT)";
inline constexpr std::string_view kSubsetLabel = "SUBSET OF: ";
inline constexpr std::string_view kAnyCode = "*";

// Codes of the lines that are not groups.
inline constexpr std::string_view kCodeKey = "KEY ";
inline constexpr std::string_view kCodeTitle = "TITL";
inline constexpr std::string_view kCodeDatabase = "DATA";
inline constexpr std::string_view kCodeEnd = "END ";
inline constexpr std::string_view kCodeError = "ERRO";  // the workers stop with an error

// Columns (from 1) of the lines as the search workers read them.
inline constexpr int kFlagColumn = 1;
inline constexpr int kCodeColumn = 2;
inline constexpr int kCodeWidth = 4;
inline constexpr int kKeyWidth = 8;
inline constexpr int kTitleWidth = 24;
inline constexpr int kDatabaseIdWidth = 6;
inline constexpr int kDatabaseNameColumn = 8;
inline constexpr int kDatabaseNameWidth = 48;
inline constexpr int kTypeWidth = 4;
inline constexpr int kSubsetKeyWidth = 8;
inline constexpr int kParameterCount = 12;
inline constexpr int kSourceNameWidth = 24;  // trackline, hydrographic
inline constexpr int kSourceCodeWidth = 4;   // ARO88, Wyk
inline constexpr int kSourceDescriptionColumn = 6;
inline constexpr int kSourceDescriptionWidth = 15;
inline constexpr int kCountryCodeWidth = 2;
inline constexpr int kCountryNameColumn = 4;
inline constexpr int kCountryNameWidth = 36;
inline constexpr int kWordWidth = 12;
inline constexpr int kIdWidth = 8;
inline constexpr int kFirstYearColumn = 1;
inline constexpr int kLastYearColumn = 6;
inline constexpr int kYearWidth = 4;
inline constexpr int kFirstDateColumn = 1;
inline constexpr int kLastDateColumn = 10;
inline constexpr int kDateWidth = 8;
inline constexpr int kClassCodeWidth = 12;
inline constexpr int kClassTextWidth = 160;
inline constexpr int kLatWidth = 7;  // polygon vertex: latitude F7.3 then longitude F9.3
inline constexpr int kLonWidth = 9;
inline constexpr int kDecimals = 3;
// A vertex line whose latitude is above this ends its polygon.
inline constexpr double kPolygonEndLatitude = 98.0;

// The most polygons a search takes, and the most vertices of one polygon: the search
// results file carries the number of polygons and each polygon's vertex count in three
// columns, negative for a polygon across 180 degrees (so at most 99 vertices for one).
inline constexpr int kMaxPolygons = 999;
inline constexpr int kMaxPolygonVertices = 999;
inline constexpr int kMaxDatelinePolygonVertices = 99;

// The room of the search workers' lists.
inline constexpr int kMaxIds = 1111;
inline constexpr int kMaxSources = 199;
inline constexpr int kMaxCountries = 300;
inline constexpr int kMaxWords = 3;
}  // namespace cri

struct CriteriaGroupState {
    std::string flag;   // empty: group not set; otherwise "+" or "-"
    std::string label;  // written after the flag; columns 2-5 are the group code
    std::string value;  // the value line of a one-line group
    bool operator==(const CriteriaGroupState&) const = default;
};

struct CriteriaVertex {
    int32_t lat_udeg = 0;
    int32_t lon_udeg = 0;
    bool operator==(const CriteriaVertex&) const = default;
};
using CriteriaPolygon = std::vector<CriteriaVertex>;

// The criteria of a search as the front-end edits them.
struct TSearchCriteria {
    // The header items.
    std::string search_key;     // at most 8 characters
    std::string title;          // at most 24 characters
    std::string database_id;    // six characters, lower case
    std::string database_name;  // after the ":"

    // By group number - 1; a new set has the initial labels and no flag set.
    std::array<CriteriaGroupState, kCriteriaGroupCount> groups;

    std::vector<std::string> ids;             // groups 8 and 9 (one of them at a time)
    std::vector<std::string> sources;         // group 4: the code-list lines as listed
    std::vector<std::string> countries;       // group 5: code, a blank, the country name
    std::vector<std::string> project_words;   // group 6
    std::vector<std::string> platform_words;  // group 7
    // Group 14: classification, compartment, caveat, distribution; group 15: the first
    // three. Code lines: "*" (any) or the chosen letters; caption lines: each chosen
    // caption followed by "|".
    std::array<std::string, 4> data_codes;
    std::array<std::string, 4> data_captions;
    std::array<std::string, 3> meta_codes;
    std::array<std::string, 3> meta_captions;
    std::vector<CriteriaPolygon> polygons;  // group 10

    TSearchCriteria();

    CriteriaGroupState& group(CriteriaGroup g) { return groups[static_cast<size_t>(g) - 1]; }
    const CriteriaGroupState& group(CriteriaGroup g) const {
        return groups[static_cast<size_t>(g) - 1];
    }
    bool is_set(CriteriaGroup g) const { return !group(g).flag.empty(); }
    // Empties the fifteen flags.
    void clear_flags();

    bool operator==(const TSearchCriteria&) const = default;
};

// A new search's criteria: type of data "+" with "DIGITAL DATA (DEFAULT)", no other group.
TSearchCriteria new_search_criteria(std::string_view key, std::string_view title,
                                    std::string_view database_id, std::string_view database_name);

// <key>.cri
std::string criteria_file_name(std::string_view search_key);
// A Wyk database (the countries group is written only for one).
bool criteria_is_wyk(std::string_view database_id);

// The file's lines, exactly as SaveCriteria writes them (without line ends).
std::vector<std::string> criteria_lines(const TSearchCriteria& criteria);
// The file's bytes: the lines, each ended by CR LF.
std::string format_criteria(const TSearchCriteria& criteria);
// Writes <path>, replacing an older file. Throws FormatError ("Cannot Write: <path>").
void write_criteria(const std::filesystem::path& path, const TSearchCriteria& criteria);

// A group code the readers do not know ("ERRO" among them): the groups read before it are
// in partial().
class CriteriaGroupError : public FormatError {
  public:
    CriteriaGroupError(const std::string& message, std::string code, std::string rest,
                       TSearchCriteria partial)
        : FormatError(message),
          code_(std::move(code)),
          rest_(std::move(rest)),
          partial_(std::move(partial)) {}
    // Columns 2-5 of the line.
    const std::string& code() const { return code_; }
    // Column 2 to the end of the line.
    const std::string& rest() const { return rest_; }
    const TSearchCriteria& partial() const { return partial_; }

  private:
    std::string code_;
    std::string rest_;
    TSearchCriteria partial_;
};

// Reads a criteria file as the search workers do: a line's column 1 is the flag and
// columns 2-5 the code, codes in any order, up to the code "END "; the key from columns
// 1-8 of its line, the title from 1-24, the database id from 1-6 and its name from
// column 8; one-line groups, group lines and list entries are kept whole; lists end at the
// terminator in its field (sources: columns 1-24, for ARO88 and Wyk databases columns
// 1-4; countries: columns 1-2 "99"; words: 1-12; ids: 1-8); polygon vertex lines are two
// free-format reals, and a latitude above 98 ends a polygon, an empty polygon the group.
// A second Vask-number or survey-id group replaces the ids of the first.
// codes_in_order, when given, receives the codes as met (the closing "END " included).
// Throws CriteriaGroupError for an unknown code and FormatError naming the file and the
// line for a file that ends before "END ", a list without terminator, a year, date, scale
// or parameter line or a vertex line that does not hold its numbers, and a polygon group
// beyond cri::kMaxPolygons polygons or cri::kMaxPolygonVertices vertices in one polygon.
TSearchCriteria read_criteria(const std::filesystem::path& path,
                              std::vector<std::string>* codes_in_order = nullptr);
// The same from lines; where names the source in messages.
TSearchCriteria parse_criteria(const std::vector<std::string>& lines, std::string_view where,
                               std::vector<std::string>* codes_in_order = nullptr);

// What the search workers take from a file beside the criteria: the codes as met and the
// lists of the Vask-number and survey-id groups apart, each as its own group gave it (a
// file may carry both groups; ids then holds the later one's). When the reading throws,
// the details hold what was read before the failing line.
struct CriteriaReadDetails {
    std::vector<std::string> codes;       // as met, the closing "END " included
    std::vector<std::string> vask_ids;    // group 8's entry lines
    std::vector<std::string> survey_ids;  // group 9's entry lines
};
TSearchCriteria parse_criteria(const std::vector<std::string>& lines, std::string_view where,
                               CriteriaReadDetails& details);

// Value lines.
struct CriteriaRange {
    int32_t first = 0;
    int32_t last = 0;
    bool operator==(const CriteriaRange&) const = default;
};
// "1990-2000"
std::string criteria_year_value(int first, int last);
// "19900101-20001231"
std::string criteria_date_value(int32_t first, int32_t last);
// "5000 50000"
std::string criteria_scale_value(int32_t smallest, int32_t largest);
// Twelve "0"/"1".
std::string criteria_parameter_value(const std::array<bool, cri::kParameterCount>& selected);
// The readers of the same lines: years from columns 1-4 and 6-9, dates from 1-8 and
// 10-17, scales as two free-format integers, parameters as twelve digits (blank reads 0).
std::optional<CriteriaRange> parse_criteria_years(std::string_view value);
std::optional<CriteriaRange> parse_criteria_dates(std::string_view value);
std::optional<CriteriaRange> parse_criteria_scales(std::string_view value);
std::optional<std::array<int, cri::kParameterCount>> parse_criteria_parameters(
    std::string_view value);
// The first four letters of the type of data, blank-padded ("ANAL", "DIGI", ...).
std::string criteria_type_code(const TSearchCriteria& criteria);

// A polygon vertex line: latitude F7.3 and longitude F9.3 in degrees, no separator.
std::string criteria_vertex_line(const CriteriaVertex& vertex);

// The subset group: the folder of the earlier search (the label after "SUBSET OF: ").
std::string criteria_subset_folder(const TSearchCriteria& criteria);
// Sets the subset group: flag "+", label "SUBSET OF: " + folder (given a trailing "/"),
// value the earlier key.
void set_criteria_subset(TSearchCriteria& criteria, std::string_view folder,
                         std::string_view earlier_key);

// The front-end's polygon store: per polygon its vertex count followed by that many
// latitude/longitude pairs in micro-degrees.
std::vector<int32_t> criteria_polygon_store(const TSearchCriteria& criteria);
// Fills the polygons from a store of count polygons. Throws std::invalid_argument when
// the store does not hold them.
void set_criteria_polygon_store(TSearchCriteria& criteria, int count,
                                const std::vector<int32_t>& store);

}  // namespace tamvok::formats
