// Which surveys lie in a predefined area, as the search workers' areas run finds them:
// the area is the only search polygon, every parameter is selected with the type of data
// "INCL", and the inventory is walked in its sort order.
//
//   trackline: one of the survey's ten-degree squares is among the area's squares, and
//              the navigation inside the area covers at least 0.25 nautical miles overall
//              and for one parameter slot (the survey-record test of the trackline search)
//   hydrographic and Wyk: the survey's box meets the area's box, and a navigation point
//              lies in the area or a vertex of the area lies in one of the survey's closed
//              coverage areas (the polygon matcher)
#pragma once

#include <cstdint>
#include <vector>

#include "formats/area_files.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "tools/sample_geo.h"

namespace tamvok::sample {

// The area as the workers hold their search polygon (vertices as read from the files).
WorkerPolygon worker_polygon(const formats::PredefinedArea& area);

// The day the archive's "added later" surveys are compared with.
inline constexpr int32_t kArchiveToday = 20261217;

// Locations of the inventory's surveys in the area, in the order of the inventory's walk
// (the institution chain from loc1stInst; the platform chain from loc1stship for a
// hydrographic inventory, the number chain from loc1stVask for a Wyk inventory). The
// inventory's entries must be in file order with their links filled.
std::vector<int32_t> trackline_area_locations(const formats::trk::Inventory& inventory,
                                              const formats::PredefinedArea& area);
std::vector<int32_t> hydro_area_locations(const formats::hyd::Inventory& inventory,
                                          const formats::PredefinedArea& area);

// The single-survey tests.
bool trackline_survey_in_area(const formats::trk::INV_SURVEY_ENTRY& entry,
                              const WorkerPolygon& polygon, const std::vector<int16_t>& squares);
bool hydro_survey_in_area(const formats::hyd::INV_SURVEY_ENTRY& entry,
                          const WorkerPolygon& polygon);

}  // namespace tamvok::sample
