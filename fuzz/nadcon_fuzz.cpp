// NADCON grids as the hydrographic retrieval opens them (a .las and .los pair in the
// software folder, among the seven areas), and the datum shifts over them: forward,
// inverse, the datum area of a point, the fallback at a survey's centre and the shifted
// position of a record.
//
// Input: the .las file, then (after the part separator) the .los file.
#include <cmath>

#include "formats/format_error.h"
#include "formats/nadcon_grid.h"
#include "fuzz/fuzz_harness.h"
#include "numerics/nadcon_shift.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
using tamvok::NadconDirection;

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    for (const char* area : {"stpaul", "stlrnc"}) {
        const fs::path base = archive.software() / area;
        seeds.push_back({area, fuzz::join_parts({archive.bytes(base.string() + ".las"),
                                                 archive.bytes(base.string() + ".los")})});
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    // The pair under the name of one of the areas; the other areas are missing.
    const size_t slot = fuzz::input_byte(input, 3) % formats::kNadconAreas.size();
    const std::string base(formats::kNadconAreas[slot].base_name);
    fuzz::Input::write(base + ".las", parts[0]);
    fuzz::Input::write(base + ".los", parts[1]);
    std::vector<std::string> window;
    NadconGrids grids = NadconGrids::open(fuzz::Input::folder(),
                                          [&](const std::string& line) { window.push_back(line); });
    if (grids.area_count() == 0) return;

    // Points inside and around the grid.
    const formats::NadconArea area = formats::read_nadcon_area(fuzz::Input::folder() / base);
    const formats::NadconGridHeader& h = area.header();
    std::vector<std::pair<double, double>> points;  // longitude, latitude
    for (double fx : {-0.01, 0.0, 0.013, 0.5, 0.987, 1.0, 1.01}) {
        for (double fy : {-0.01, 0.0, 0.021, 0.5, 0.979, 1.0, 1.01}) {
            points.emplace_back(h.xmin_deg + fx * (h.xmax_deg() - h.xmin_deg),
                                h.ymin_deg + fy * (h.ymax_deg() - h.ymin_deg));
        }
    }
    for (const auto& [lon, lat] : points) {
        grids.FIND_HDATUM_FILE(lon, lat);
        grids.FIND_HDATUM_FILE(lon + 360.0, lat);
        grids.TO83(lon, lat);
        grids.TRANSF(lon, lat, NadconDirection::kFromNad83);
        for (NadconDirection direction : {NadconDirection::kToNad83, NadconDirection::kFromNad83}) {
            SurveyDatumShift shift;
            shift.convert = true;
            shift.direction = direction;
            shift.survey_shift = survey_shift_from_values(1500, -2500);
            shift.fallback = nadcon_centre_fallback(grids, lon, lat, direction);
            if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 2000 ||
                std::fabs(lon) > 2000) {
                continue;
            }
            const auto lat_udeg = static_cast<int32_t>(std::lround(lat * 1e6));
            const auto lon_udeg = static_cast<int32_t>(std::lround(lon * 1e6));
            // A shift that leaves every latitude and longitude is refused with a format
            // error (accepted here).
            shift_record_position(&grids, shift, lat_udeg, lon_udeg);
        }
    }
    grids.area_table();
}
