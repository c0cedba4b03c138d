// Binary coastline files (.b00): the directory walk under every stop rule, refusing a
// damaged file or keeping the blocks before the damage (for drawing), every block's points,
// and what reads writes back and reads again the same.
//
// Input: the coastline file.
#include <stdexcept>

#include "formats/coast_b00.h"
#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    for (const fs::path& file : archive.files(archive.coast(), ".b00")) {
        // The first few short blocks of each coastline.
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
    const fs::path file = input.file("fuzz.b00");
    for (formats::CoastStopRule rule :
         {formats::CoastStopRule::kEndMarker, formats::CoastStopRule::kZeroCount,
          formats::CoastStopRule::kEither}) {
        // Drawing keeps the blocks before a damaged entry: it never refuses an open file.
        formats::CoastB00Reader prefix(file, rule, formats::CoastDamageRule::kKeepPrefix);
        for (size_t i = 0; i < prefix.entries().size(); ++i) prefix.read_points(i);
        try {
            formats::CoastB00Reader reader(file, rule);
            for (size_t i = 0; i < reader.entries().size(); ++i) {
                for (const formats::COAST_B00_POINT& p : reader.read_points(i)) {
                    p.starts_line();
                    for (int r : {1, 2, 3, 5, 7, 11, 13}) p.used_at(r);
                }
            }
            if (prefix.entries() != reader.entries() || !prefix.damage().empty()) {
                throw std::logic_error("coastline: an intact file reads otherwise for drawing");
            }
            const std::vector<formats::CoastB00Block> blocks = reader.read_all();
            try {
                const std::vector<uint8_t> bytes = formats::encode_coast_b00(blocks);
                const fs::path copy =
                    fuzz::Input::write("copy.b00", std::string(bytes.begin(), bytes.end()));
                // The writer lays the blocks out afresh: all but the first point records
                // read back.
                std::vector<formats::CoastB00Block> again = formats::read_coast_b00(copy, rule);
                for (size_t i = 0; i < again.size() && i < blocks.size(); ++i) {
                    again[i].entry.first_point = blocks[i].entry.first_point;
                }
                if (again != blocks) {
                    throw std::logic_error("coastline: read, written and read again differs");
                }
            } catch (const formats::FormatError&) {
                // Blocks the writer refuses (no points, the end marker -1).
            }
        } catch (const formats::FormatError&) {
        }
    }
}
