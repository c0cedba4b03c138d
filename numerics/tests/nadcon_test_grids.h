// NADCON grid pairs made in memory for the datum-shift tests, so that every shifted
// position is a hand calculation.
#pragma once

#include <cstdint>
#include <string>

#include "formats/nadcon_grid.h"

namespace tamvok::retrieval::testing {

// A grid pair of nc x nr nodes from (xmin, ymin) degrees at spacing degrees; the shifts in
// arc-seconds (dphi positive north, dlam positive west) are functions of a node's
// longitude and latitude.
template <typename Dphi, typename Dlam>
formats::NadconArea grid_area(const std::string& identification, float xmin, float ymin,
                              float spacing, int32_t nc, int32_t nr, Dphi dphi, Dlam dlam) {
    formats::NadconArea area;
    formats::NadconGridHeader h;
    h.identification = identification;
    h.nc = nc;
    h.nr = nr;
    h.xmin_deg = xmin;
    h.ymin_deg = ymin;
    h.dx_deg = spacing;
    h.dy_deg = spacing;
    area.las.header = h;
    area.los.header = h;
    for (int32_t r = 0; r < nr; ++r) {
        for (int32_t c = 0; c < nc; ++c) {
            const double lon = xmin + c * static_cast<double>(spacing);
            const double lat = ymin + r * static_cast<double>(spacing);
            area.las.values.push_back(static_cast<float>(dphi(lon, lat)));
            area.los.values.push_back(static_cast<float>(dlam(lon, lat)));
        }
    }
    return area;
}

// A grid pair of constant shifts: dphi and dlam arc-seconds everywhere.
inline formats::NadconArea constant_area(float xmin, float ymin, float spacing, int32_t nc,
                                         int32_t nr, float dphi, float dlam) {
    return grid_area(
        "constant test grid", xmin, ymin, spacing, nc, nr, [dphi](double, double) { return dphi; },
        [dlam](double, double) { return dlam; });
}

}  // namespace tamvok::retrieval::testing
