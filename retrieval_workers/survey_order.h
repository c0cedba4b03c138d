// The surveys of a search in the order the retrieval workers fetch them (SORTEM): the
// search polygons of the search results file into a POLYGON_LIST and every survey that
// lies on a disc volume into a SURVEY_LIST, ordered by the survey's volume folder VOLDIR so
// that the surveys are fetched disc by disc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/search_results.h"
#include "retrieval_workers/download_args.h"

namespace tamvok::retrieval {

// One survey of the search results that lies on a disc volume.
struct SurveyListEntry {
    // every kind
    std::string id;           // columns 1-8: Vask number (Wyk number for a Wyk database)
    std::string survey_id;    // columns 10-17
    std::string voldir;       // hydrographic and Wyk 33-36, trackline 47-50
    int32_t line_record = 0;  // record of the survey's line in the search results

    // hydrographic and Wyk
    int32_t point_count = 0;      // 25-31
    int32_t centre_lat_cdeg = 0;  // centre from the limits, hundredths of a degree
    int32_t centre_lon_cdeg = 0;  // see survey_centre
    int32_t datum_shift_1 = 0;    // 69-73: latitude shift, thousandths of an arc-second
    int32_t datum_shift_2 = 0;    // 74-78: longitude shift
    std::string datum;            // 79-83: horizontal datum code
    std::string flag;             // 84
    std::string platform;         // hydrographic 85-108 (24); trackline 105-125 (21)
    std::string code;             // 109-114
    int32_t scale = 0;            // 115-122

    // trackline
    int32_t first_record = 0;  // 32-38; 1 for the file style "Surveys"
    int32_t last_record = 0;   // 39-45; 1000000000 for the file style "Surveys"
    int32_t listed_last_record = 0;  // 39-45 whatever the style: the file holds at least these
    std::string record_mask;   // 52-71
    std::string source;        // 80-103

    bool operator==(const SurveyListEntry&) const = default;
};

// The listed surveys in file order, and the order to fetch them in.
struct SURVEY_LIST {
    std::vector<SurveyListEntry> entries;
    // sort_index[k] is the position (from 0) in entries of the k-th survey to fetch:
    // ascending VOLDIR (compared as unsigned bytes), file order among equal VOLDIRs.
    std::vector<size_t> sort_index;

    size_t size() const { return entries.size(); }
    // The k-th survey to fetch (k from 0).
    const SurveyListEntry& fetch(size_t k) const { return entries.at(sort_index.at(k)); }
};

// Whole surveys for the file style "Surveys".
inline constexpr int32_t kWholeSurveyFirstRecord = 1;
inline constexpr int32_t kWholeSurveyLastRecord = 1000000000;

// Centre of a hydrographic or Wyk survey from its limits in hundredths of a degree (east
// carries +36000 for a survey across 180 degrees). Latitude S + (N - S) / 2. Longitude:
// W and E each lowered by 36000 when positive, then W + (E - W) / 2, so that a survey
// with both limits on one side of Greenwich gets a centre in -36000..0 (west of
// Greenwich); a survey across 0 degrees (W <= 0 < E <= 18000) gets its plain centre.
// Divisions truncate towards zero.
struct SurveyCentre {
    int32_t lat_cdeg = 0;
    int32_t lon_cdeg = 0;
    bool operator==(const SurveyCentre&) const = default;
};
SurveyCentre survey_centre(int32_t north, int32_t south, int32_t west, int32_t east);

// What the drivers count before the lists are built.
struct SearchResultsCounts {
    int32_t polygons = 0;        // polygons read
    int32_t vertices = 0;        // vertex lines over all polygons
    int32_t polygon_words = 0;   // words of the POLYGON_LIST: one per polygon, two per vertex
    int32_t survey_lines = 0;    // survey lines up to the end line
    int32_t listed_surveys = 0;  // those whose VOLDIR is not "9999"
    int32_t end_record = 0;      // record of the end line
};

namespace DOWNLOAD_SUBS {

// Counts the polygons (as many as record 1 says) and the survey lines of the search results
// up to the end line. A polygon that runs into the end line, a line that does not read, or
// a header whose polygon count does not read: ERROR "ERROR in .mgn file read" under
// "RE-RUN SEARCH!".
SearchResultsCounts count_search_results(TamvokInterface& ti, const DownloadState& state,
                                         formats::MgnDirectFile& results);

// Reads the search polygons into state.polygons and the listed surveys into the returned
// list, sorted for fetching. The database kind (trackline when DataBase begins "trk") and
// the file style come from state. Failures as count_search_results. With diagnostics on,
// writes "Numsurv=" and the number of listed surveys to the window.
SURVEY_LIST SORTEM(TamvokInterface& ti, DownloadState& state, formats::MgnDirectFile& results);

}  // namespace DOWNLOAD_SUBS

}  // namespace tamvok::retrieval
