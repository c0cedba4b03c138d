// Carter's tables as the trackline retrieval opens them (cartarea.bin and cartdata.bin in
// the software folder) and the depth correction over them.
//
// Input: cartarea.bin, then (after the part separator) cartdata.bin.
#include <array>
#include <stdexcept>

#include "formats/carter_tables.h"
#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"
#include "numerics/carter.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// Turns each value into four bytes, low byte first, whatever the host's byte order: 201 becomes c9
// 00 00 00. The cast to unsigned makes the shifts and the mask work on the plain bit pattern of a
// negative value too.
std::string words(const std::vector<int32_t>& w) {
    std::string out(w.size() * 4, '\0');
    for (size_t i = 0; i < w.size(); ++i) {
        const auto u = static_cast<uint32_t>(w[i]);
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<char>((u >> (8 * b)) & 0xff);
    }
    return out;
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    seeds.push_back(
        {"sample", fuzz::join_parts({archive.bytes(archive.software() / "cartarea.bin"),
                                     archive.bytes(archive.software() / "cartdata.bin")})});
    // Small tables: a few areas per row, short tables.
    std::array<std::vector<formats::CarterAreaPair>, 180> rows;
    // Both second values wrap inside 1 to 85, matching the 85 tables built below: row 84 gets 85
    // and 6 + 1 = 7, and row 85 starts again at 1.
    for (int r = 0; r < 180; ++r) rows[r] = {{-180, 1 + r % 85}, {0, 1 + (r + 7) % 85}};
    std::vector<std::vector<int32_t>> tables;
    for (int a = 0; a < 85; ++a) tables.push_back({100, 201, 303, 406});
    const formats::CARTER_TABLES small = formats::make_carter_tables(rows, tables);
    seeds.push_back(
        {"small", fuzz::join_parts({words(small.area_words), words(small.data_words)})});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    fuzz::Input::write("cartarea.bin", parts[0]);
    fuzz::Input::write("cartdata.bin", parts[1]);
    // The corrector opens a folder, not byte strings, so both files must be on disk first.
    const CarterCorrector carter = CarterCorrector::open(fuzz::Input::folder());
    // Results are dropped, since only an exception or a sanitizer report matters here. The
    // latitudes include both poles, while the longitudes end at 170 because 12.5 does not divide
    // 360 evenly.
    for (double lat = -90.0; lat <= 90.0; lat += 7.5) {
        for (double lon = -180.0; lon <= 180.0; lon += 12.5) {
            for (int32_t twt_e4s : {0, 2500, 13333, 40000, 99999, 999999, INT32_MAX}) {
                carter.depth_from_travel_time(twt_e4s, lat, lon, "FUZZ", true);
            }
        }
    }
    for (int area = 1; area <= formats::CARTER_TABLES::kAreas; ++area) {
        const formats::CarterTableSpan span = carter.tables().table_span(area);
        // Two values are fixed and two follow the table's own length: a span of 4 gives 400 and
        // 450.
        for (int32_t h : {200, 250, 100 * span.length(), 100 * span.length() + 50}) {
            formats::carter_true_depth_m(carter.tables(), area, h);
        }
    }
}
