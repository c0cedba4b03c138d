// The feature (carto) codes of the sample installation: the table written to zerize.ccd
// and the codes the hydrographic and Wyk surveys give their features.
#pragma once

#include <vector>

#include "formats/feature_codes.h"

namespace tamvok::sample {

struct FeatureDefinition {
    int code;
    const char* description;
    bool line_feature;
    bool has_depth;   // the feature's records carry a depth
    int water_level;  // the water-level digit its records carry
    bool in_surveys;  // given to survey features (not only listed)
};

const std::vector<FeatureDefinition>& feature_definitions();
// The definitions as the entries of zerize.ccd, in file order.
std::vector<formats::TCartoCodeRec> feature_code_table();

}  // namespace tamvok::sample
