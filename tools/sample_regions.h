// Where the surveys of the sample archive lie: one row per database and region with the
// number of surveys, the box that holds them and their years. tamvok-sample prints the
// table and writes it as manifest/regions.txt, so that a user knows where to search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "tools/sample_model.h"

namespace tamvok::sample {

struct RegionSummary {
    std::string database;
    std::string region;
    int64_t surveys = 0;
    // The box of the surveys, degrees; west above east: the box lies across 180 degrees.
    double north_deg = 0;
    double south_deg = 0;
    double west_deg = 0;
    double east_deg = 0;
    int first_year = 0;
    int last_year = 0;
};

// The regions of a database in the order of their names. entries and surveys
// are in the same (inventory) order. Trackline boxes come from the data records, the
// others from the inventory boxes (hundredths of a degree).
std::vector<RegionSummary> trackline_regions(
    const std::string& database, const std::vector<TracklineSurvey>& surveys,
    const std::vector<formats::trk::INV_SURVEY_ENTRY>& entries);
std::vector<RegionSummary> hydro_regions(
    const std::string& database, const std::vector<HydroSurvey>& surveys,
    const std::vector<formats::hyd::INV_SURVEY_ENTRY>& entries);

// The table as text, "\n" line ends: a title line, a heading and one line per region, the
// limits with two decimals and a hemisphere letter ("43.50N", "61.00W", "170.00E").
std::string region_table_text(const std::vector<RegionSummary>& regions);

// The file beside the manifest.
inline constexpr const char* kRegionTableFile = "manifest/regions.txt";

}  // namespace tamvok::sample
