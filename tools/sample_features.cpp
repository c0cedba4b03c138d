/*
 * Holds the sample archive's feature list and derives the cartographic code table from it, so both
 * share the same codes and descriptions. The list is the only source: a row added or changed there
 * reaches the table at its next call, with no second place to edit.
 */
#include "tools/sample_features.h"

namespace tamvok::sample {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Rows are filled by position, and swapping two neighbouring true/false values would
// still compile while changing the feature's meaning. Codes ascend from 100 to 711 without
// duplicates; keep that when adding a row.
const std::vector<FeatureDefinition>& feature_definitions() {
    static const std::vector<FeatureDefinition> kFeatures = {
        {100, "Rock, depth known", false, true, 1, true},
        {101, "Rock awash", false, false, 4, false},
        {102, "Rock which covers and uncovers", false, false, 3, true},
        {103, "Submerged rock, depth unknown", false, false, 1, true},
        {110, "Wreck, depth known", false, true, 1, true},
        {111, "Wreck, dangerous to surface navigation", false, true, 1, true},
        {112, "Wreck showing any portion of hull", false, false, 3, false},
        {115, "Obstruction, depth known", false, true, 1, true},
        {116, "Foul ground", false, false, 0, true},
        {120, "Piling", false, false, 2, true},
        {121, "Stake", false, false, 2, false},
        {122, "Dolphin", false, false, 2, false},
        {125, "Depth in fathoms and feet", false, false, 0, false},
        {126, "Depth in whole feet", false, false, 0, false},
        {127, "Depth in tenths of feet", false, false, 0, false},
        {128, "Depth in feet and a fraction", false, false, 0, false},
        {129, "Depth in whole fathoms", false, false, 0, false},
        {130, "Depth in tenths of fathoms", false, false, 0, false},
        {131, "Depth in fathoms and a fraction", false, false, 0, false},
        {140, "Kelp", false, false, 0, true},
        {141, "Coral reef", false, true, 1, false},
        {150, "Buoy", false, false, 0, true},
        {151, "Lighted buoy", false, false, 0, true},
        {152, "Daybeacon", false, false, 2, true},
        {160, "Light", false, false, 2, false},
        {170, "Offshore platform", false, false, 2, true},
        {200, "Shoreline", true, false, 2, false},
        {201, "Low water line", true, false, 3, false},
        {210, "Breakwater", true, false, 2, false},
        {211, "Jetty", true, false, 2, false},
        {220, "Submarine pipeline", true, true, 1, true},
        {221, "Submarine cable", true, false, 1, false},
        {230, "Limit of hydrographic survey", true, false, 0, false},
        {300, "Bottom sample: sand", false, true, 1, true},
        {301, "Bottom sample: mud", false, true, 1, true},
        {302, "Bottom sample: rock", false, true, 1, true},
        {303, "Bottom sample: shells", false, true, 1, false},
        {310, "Current observation", false, false, 0, false},
        {320, "Tide station", false, false, 2, false},
        {700, "Depth contour", true, true, 1, false},
        {710, "Sounding in whole metres", false, true, 0, false},
        {711, "Sounding", false, true, 0, false},
    };
    return kFeatures;
}

// Builds a new table on each call, one entry per definition in the same order, which the caller
// owns and may alter without touching the list.
std::vector<formats::TCartoCodeRec> feature_code_table() {
    std::vector<formats::TCartoCodeRec> table;
    for (const FeatureDefinition& f : feature_definitions()) {
        formats::TCartoCodeRec entry;
        // The entry's code is 16 bits wide. The present codes fit easily, but one above 32767
        // would not survive the cast.
        entry.code = static_cast<int16_t>(f.code);
        // Only line_feature decides the kind: 220, the pipeline, becomes kLineFeature and 121, the
        // stake, kPointFeature.
        entry.kind = std::string(f.line_feature ? formats::TCartoCodeRec::kLineFeature
                                                : formats::TCartoCodeRec::kPointFeature);
        entry.description = f.description;
        table.push_back(entry);
    }
    return table;
}

}  // namespace tamvok::sample
