// Zindle, the Carter depth tool: the user types a position and depths measured with the
// nominal sound velocity; the tool finds the position's Carter area and writes each depth
// corrected with the area's table. With the argument "DEBUG" it also shows how the area was
// found and the result of the second correction (bodc_carter.h) for comparison.
//
// Latitudes from -90 to 90 and longitudes from -180 to 180 are accepted, checked by value;
// anything else is asked again. The tables are read and checked whole before the first
// question (formats/carter_tables.h), so no table position is used unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/carter_tables.h"
#include "platform/console.h"
#include "worker_utilities/zindle/bodc_carter.h"

namespace tamvok::utilities::zindle {

// The corrected depth when none can be given.
inline constexpr float kNoCorrection = -999.0f;

// The Carter area of a position (kNoArea when none), found by the suite's Carter lookup. A
// longitude of exactly 180 becomes -180 in lon. With debug the walk's lines are written
// to lines.
int FINDAREA(const formats::CARTER_TABLES& tables, double lat_deg, double& lon_deg, bool debug,
             std::vector<std::string>& lines);

// The corrected depth in metres of a depth in metres: the area's true depth for the depth
// rounded to whole metres, scaled back by depth / rounded depth; the depth itself under
// 200 m. kNoCorrection (with its line) for an area outside 1..85 or a depth beyond the
// area's table.
float DEPTHCORR(const formats::CARTER_TABLES& tables, float depth_m, int area,
                std::vector<std::string>& lines);

// The depth rounded to whole metres, halves away from zero.
int32_t whole_metres(float depth_m);

// How a corrected depth is shown: two decimals.
std::string depth_text(float depth_m);

// The whole run: arguments after the program name.
void run_zindle(platform::Console& console, const std::vector<std::string>& args);

}  // namespace tamvok::utilities::zindle
