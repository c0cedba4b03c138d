// A binary coastline (.b00) drawn by the plot worker: the directory read as the worker
// reads it (to the first entry without points), and every line drawn at two resolutions
// into frames of every kind (Mercator, cylindrical near a pole, across 180 degrees, the
// world), with every coordinate written in its field.
//
// Input: the coastline file.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/coast_b00.h"
#include "fuzz/fuzz_harness.h"
#include "orvelle/coastline.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    for (const fs::path& file : archive.files(archive.coast(), ".b00")) {
        std::vector<formats::CoastB00Block> blocks = formats::read_coast_b00(file);
        std::vector<formats::CoastB00Block> kept;
        for (const formats::CoastB00Block& b : blocks) {
            if (b.points.size() <= 40) kept.push_back(b);
            if (kept.size() == 4) break;
        }
        const std::vector<uint8_t> bytes = formats::encode_coast_b00(kept);
        seeds.push_back({file.stem().string(), std::string(bytes.begin(), bytes.end())});
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    formats::CoastB00Reader file(input.file("fuzz.b00"), formats::CoastStopRule::kZeroCount);
    const orvelle::FrameLimits frames[] = {{50, 40, -70, -60, false},
                                           {89, 70, -180, 180, false},
                                           {10, -10, 170, 190, true},
                                           {80, -80, -180, 180, false}};
    for (const orvelle::FrameLimits& limits : frames) {
        const orvelle::FrameProjection projection(limits);
        for (int16_t resolution : {1, 3}) {
            std::ostringstream out;
            orvelle::PsWriter ps(out);
            orvelle::PLOT_COAST(ps, file, "fuzz.b00", resolution, projection);
            if (out.str().find('*') != std::string::npos) {
                throw std::logic_error("coastline drawing wrote asterisks");
            }
        }
    }
}
