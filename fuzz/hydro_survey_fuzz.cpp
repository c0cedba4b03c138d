// Hydrographic survey files (.b93 and .m93), read record by record as the retrieval worker
// does (in both byte orders) and whole.
//
// Input: the survey file; its first byte chooses .b93 or .m93.
#include <stdexcept>

#include "formats/format_error.h"
#include "formats/hydro_survey.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
using formats::HydroFileKind;

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    for (const char* ext : {".b93", ".m93"}) {
        int n = 0;
        for (const fs::path& file : archive.files(archive.volumes(), ext)) {
            std::string bytes = archive.bytes(file);
            // A few hundred records are enough.
            bytes.resize(std::min<size_t>(bytes.size(), 4000 / 70 * 70));
            seeds.push_back({std::string(ext + 1) + "_" + std::to_string(++n), bytes});
            if (n == 3) break;
        }
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const HydroFileKind kind =
        fuzz::input_byte(input, 0) & 1 ? HydroFileKind::kM93 : HydroFileKind::kB93;
    const fs::path file = input.file("FUZZ" + std::string(formats::hydro_extension(kind)));
    for (bool swapped : {false, true}) {
        formats::HydroSurveyReader reader(file, kind, swapped);
        const int32_t n = reader.record_count();
        for (int32_t r = 1; r <= n + 1; ++r) {
            std::optional<formats::B93_RECORD> record = reader.read(r);
            if (r <= n && !record) throw std::logic_error("hydro survey: a record is missing");
            if (record) {
                record->water_level();
                record->carto_code();
                record->is_sounding();
            }
            if (kind == HydroFileKind::kM93) reader.read_m93(r);
        }
    }
    if (kind == HydroFileKind::kB93) {
        formats::read_b93_file(file);
    } else {
        formats::read_m93_file(file);
    }
}
