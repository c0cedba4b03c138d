// The Carter depth tool's two lookups and corrections over tables read from outside: the
// suite's lookup with its walk (FINDAREA, DEPTHCORR) and the second one that reads the table
// words itself (FINAR, DCORR), at positions over the whole globe and depths up to beyond
// every table.
//
// Input: cartarea.bin, then (after the part separator) cartdata.bin.
#include <array>
#include <cmath>

#include "formats/carter_tables.h"
#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"
#include "worker_utilities/zindle/bodc_carter.h"
#include "worker_utilities/zindle/zindle.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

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
    std::array<std::vector<formats::CarterAreaPair>, 180> rows;
    for (int r = 0; r < 180; ++r) rows[r] = {{-180, 1 + r % 85}, {r - 90, 1 + (r + 3) % 85}};
    std::vector<std::vector<int32_t>> tables;
    for (int a = 0; a < 85; ++a) tables.push_back({100, 199, 301, 402, 499});
    const formats::CARTER_TABLES small = formats::make_carter_tables(rows, tables);
    seeds.push_back(
        {"small", fuzz::join_parts({words(small.area_words), words(small.data_words)})});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path area = fuzz::Input::write("cartarea.bin", parts[0]);
    const fs::path data = fuzz::Input::write("cartdata.bin", parts[1]);
    const formats::CARTER_TABLES tables = formats::read_carter_tables(area, data);
    std::vector<std::string> lines;
    for (double lat = -90.0; lat <= 90.0; lat += 7.5) {
        for (double lon = -180.0; lon <= 180.0; lon += 11.25) {
            lines.clear();
            double l = lon;
            const int area_found = utilities::zindle::FINDAREA(tables, lat, l, true, lines);
            const double D = std::trunc(lat);
            const double G = std::trunc(lon);
            const auto m = static_cast<int32_t>(std::lround((lat - D) * 1e6));
            const auto n = static_cast<int32_t>(std::lround((lon - G) * 1e6));
            const int bodc = utilities::zindle::FINAR(tables, static_cast<int32_t>(D), m,
                                                      static_cast<int32_t>(G), n, true, lines);
            for (float depth : {0.0f, 150.0f, 199.5f, 250.4f, 1234.5f, 8000.0f, 12000.0f, 3.0e9f}) {
                utilities::zindle::DEPTHCORR(tables, depth, area_found, lines);
                utilities::zindle::DCORR(tables, utilities::zindle::whole_metres(depth), bodc);
            }
        }
    }
}
