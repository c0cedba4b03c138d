// Compressed trackline survey files (.c77): read record by record under a record mask, as
// the trackline retrieval worker does (in both byte orders), with the positions converted.
//
// Input: the record mask (20 characters), then (after the part separator) the survey file.
#include <array>
#include <stdexcept>

#include "formats/c77_survey.h"
#include "formats/format_error.h"
#include "formats/search_results.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace mgn = formats::mgn;

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    // The masks of the surveys from the search results of a trackline search.
    const fs::path cases = fuzz::source_folder() / "search_workers/tests/cases";
    const formats::MgnFile results =
        formats::read_search_results(cases / "T_BOX/expected/T_BOX.mgn");
    int n = 0;
    for (const formats::MgnSurveyLine& s : results.surveys) {
        for (const fs::path& file : archive.files(archive.volumes(), ".c77")) {
            if (file.stem().string() != s.survey_id.substr(0, s.survey_id.find(' '))) continue;
            std::string bytes = archive.bytes(file);
            const size_t width = formats::C77Mask::from_text(s.record_mask).record_length();
            bytes.resize(std::min(bytes.size(), 40 * width));
            seeds.push_back(
                {"c77_" + std::to_string(++n), fuzz::join_parts({s.record_mask, bytes})});
        }
        if (n == 4) break;
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const formats::C77Mask mask = formats::C77Mask::from_text(parts[0]);
    const fs::path file = fuzz::Input::write("FUZZ.c77", parts[1]);
    for (bool swapped : {false, true}) {
        formats::C77SurveyReader reader(file, mask, swapped);
        const int32_t n = reader.record_count();
        std::array<uint8_t, formats::C77_RECORD::kBufferWidth> raw{};
        for (int32_t r = 1; r <= n + 1; ++r) {
            formats::MGD77_VALUES values;
            const bool read = reader.read(r, values);
            if (read != (r <= n)) throw std::logic_error("c77: a record is missing");
            reader.read_raw(r, raw);
            if (!read) continue;
            try {
                formats::c77_position_udeg(values.lat_e5deg);
                formats::c77_position_udeg(values.lon_e5deg);
            } catch (const formats::FormatError&) {
            }
            // A record packs back to its bytes.
            const std::vector<uint8_t> packed = formats::pack_c77_record(values, mask);
            if (!swapped && !std::equal(packed.begin(), packed.end(), raw.begin())) {
                throw std::logic_error("c77: a record does not pack back to its bytes");
            }
        }
    }
    formats::read_c77_file(file, mask);
}
