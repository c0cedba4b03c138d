// The front-end state: the one record of the open search that every part of the front-end
// reads and writes (the main window, the criteria editor and its dialogs, the task runner,
// the summary, and the header pages, result map, plots and downloads). FrontEnd() is the
// program's one instance; tests reset it with ResetFrontEnd().
//
// The search key is empty exactly when no search is open (or being composed in the
// criteria editor before its first run).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/command_lines.h"
#include "formats/criteria.h"
#include "windowed_common/map_limits.h"

namespace tamvok::frontend {

using windowed::TMapLimits;

// Database kind codes of the front-end, from the database id's prefix.
enum DatabaseKindCode : uint8_t {
    kKindNone = 0,
    kKindAro88 = 2,         // "aro"
    kKindTrackline = 3,     // "trk"
    kKindTrackline2 = 4,    // "trkm"
    kKindHydrographic = 5,  // "hyd"
    kKindWyk = 6,           // "wyk"
};

// The kind of a database id by its prefix (compared without case): "trkm" 4, "trk" 3, "aro"
// 2, "hyd" 5, "wyk" 6; 0 for any other id.
uint8_t database_kind_code(std::string_view database_id);

// The id types of a trackline search.
inline constexpr std::string_view kSurvIds = "survids";
inline constexpr std::string_view kVaskIds = "vaskids";

// One matching survey of the search results in memory.
struct TmgnRecord {
    std::string number;     // Vask or Wyk number, columns 1-8
    std::string survey_id;  // columns 10-17
    int32_t inv_loc = 0;    // columns 18-24: record of the survey's inventory entry
    std::string params;     // 6 characters: trackline columns 73-78; otherwise "100000"
    std::string source;     // trackline columns 80-103, Wyk 85-108; otherwise empty
    std::string platform;   // trackline columns 105-125, hydrographic 85-105
    bool operator==(const TmgnRecord&) const = default;
};

// The room of the search results in memory (one more entry holds the end line).
inline constexpr size_t kMaxSearchSurveys = 20001;
// The room of the polygon store: per polygon its vertex count and the vertex pairs.
inline constexpr size_t kPolygonStoreInts = 222;

// The number of integers the polygons take in the polygon store.
size_t polygon_store_size(const std::vector<formats::CriteriaPolygon>& polygons);

// Plot options of the open search.
struct TPlotOptions {
    std::string framing{formats::plot_framing::kSingle};  // SING, SOUR, PLAT, SURV, SLIM
    std::string colour{formats::plot_colour::kMono};      // mono, sour, plat, surv
    std::string parameter{"NAVIGATION"};
    std::string limits_marker;  // "SET" when the plot limits differ from the default
    bool operator==(const TPlotOptions&) const = default;
};

// The number of download field names.
inline constexpr size_t kDownloadFieldNames = 48;
// The 48 download field names, in their groups (MGD77 24, HYD93 ASCII 6, binary HYD93 4,
// hydrographic XYZ 3, trackline XYZ 9, hydrographic parameters 2).
const std::array<std::string_view, kDownloadFieldNames>& download_field_names();

struct TFrontEndState {
    // The search.
    std::string SearchKey;                // empty: no search open
    std::string DatabaseId;               // six characters, lower case
    std::string DatabaseName;             // as chosen in the criteria editor
    std::string SearchTitle{"Untitled"};  // at most 24 characters
    std::string IdType{kSurvIds};         // "survids" or "vaskids"
    uint8_t DatabaseKind = kKindNone;     // DatabaseKindCode
    // The fifteen criteria groups and their lists; Criteria.polygons is the polygon store
    // (group 10), shared with the result map's area selection. The header items of the
    // criteria file come from the fields above when the file is written.
    formats::TSearchCriteria Criteria;

    // Options.
    TPlotOptions PlotOptions;
    int PlotParameterIndex = 1;  // 1..6 in the order of the parameter words
    formats::TDownloadOptions DownloadOptions;

    // Area records.
    TMapLimits SearchLimits{windowed::kLimitsSearch, windowed::k90_udeg,  -windowed::k90_udeg,
                            -windowed::k180_udeg,    windowed::k180_udeg, 0};
    TMapLimits SurveyLimits{windowed::kLimitsSurvey, windowed::k90_udeg,  -windowed::k90_udeg,
                            -windowed::k180_udeg,    windowed::k180_udeg, 0};
    TMapLimits OpenedSearchLimits;  // the search limits as the search was opened
    TMapLimits WorldBox = TMapLimits::world180();
    TMapLimits PlotLimits{windowed::kLimitsPlot, windowed::k90_udeg,  -windowed::k90_udeg,
                          -windowed::k180_udeg,  windowed::k180_udeg, 0};

    // The search results in memory (ReadMgnFile); their count is Results.size().
    std::vector<TmgnRecord> Results;

    // The polygon count (number of search polygons).
    int PolygonCount() const { return static_cast<int>(Criteria.polygons.size()); }
    bool SearchOpen() const { return !SearchKey.empty(); }
};

// The program's front-end state.
TFrontEndState& FrontEnd();
// A fresh state (tests).
void ResetFrontEnd();

// Empties the fifteen criteria flags.
void ClearCriteria(TFrontEndState& state);
// Plot options "SING", "mono", "NAVIGATION" and no limits marker, parameter index 1, plot
// limits the whole world (kind 13).
void SetDefaultPlotOptions(TFrontEndState& state);
// The download defaults of a database kind (output format, fields, datum, parameters,
// Carter): trackline "dfA77", 24 "1", "ZUV00", "11111111", "CARTER"; hydrographic "dfA93",
// 24 "1", "ZUV31", "11111111", "NOCARTER"; Wyk "dfB93", 24 "1", "ZUV00", "11111111",
// "NOCARTER". Other kinds keep the options as they are.
void SetDownloadDefaults(formats::TDownloadOptions& options, uint8_t kind);

}  // namespace tamvok::frontend
