// PROJ's datum shift of NADCON grids, to check the suite's own against: an NTv2 copy of a
// grid pair made by GDAL, and the positions cct's hgridshift gives through it.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/tests/test_programs.h"

namespace tamvok::retrieval::testing {

// Whether GDAL's and PROJ's programs are there.
inline bool have_proj_and_gdal() {
    return tamvok::testing::have_tool("gdal_translate --version") &&
           tamvok::testing::have_tool("gdalbuildvrt --version") &&
           tamvok::testing::have_tool("cct --version");
}

// Writes gsb, an NTv2 grid of the pair las and los: the latitude and longitude shifts, and
// the same again as the two error bands (through a .vrt beside it). False when GDAL failed.
inline bool write_ntv2(const std::filesystem::path& las, const std::filesystem::path& los,
                       const std::filesystem::path& gsb) {
    const std::filesystem::path vrt = std::filesystem::path(gsb).replace_extension(".vrt");
    return tamvok::testing::run_command("gdalbuildvrt -q -separate '" + vrt.string() + "' '" +
                                        las.string() + "' '" + los.string() + "' '" + las.string() +
                                        "' '" + los.string() + "' && gdal_translate -q -of NTv2 '" +
                                        vrt.string() + "' '" + gsb.string() + "'")
        .has_value();
}

// cct's listing for points (longitude, latitude in degrees) shifted through the NTv2 grid
// gsb, forward or inverse: one line of longitude, latitude, height and time per point.
// The points go through points_file. Nothing when cct failed.
inline std::optional<std::string> cct_listing(const std::filesystem::path& gsb,
                                              const std::vector<std::pair<double, double>>& points,
                                              bool inverse,
                                              const std::filesystem::path& points_file) {
    {
        std::ofstream out(points_file);
        out.precision(12);
        for (const auto& [lon, lat] : points) out << lon << " " << lat << " 0 0\n";
    }
    return tamvok::testing::run_command(std::string("cct -d 10 +proj=hgridshift") +
                                        (inverse ? " +inv" : "") + " +grids='" + gsb.string() +
                                        "' '" + points_file.string() + "'");
}

}  // namespace tamvok::retrieval::testing
