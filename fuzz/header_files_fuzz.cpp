// Survey header files (<key>.h77/.h88/.h93/.h04, 24 lines of 80 characters per survey) and
// the flat header file (<key>.hdr): the whole-file readers, the reading of one survey by
// its place, as the hydrographic retrieval does before it rewrites the datum lines in place,
// and the rewrite itself, which must change exactly the line it names.
//
// Input: the header file (also read as a flat header file).
#include <stdexcept>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "formats/header_set.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

void check(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error("header file: " + what);
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    const fs::path cases = fuzz::source_folder() / "search_workers/tests/cases";
    // One short header file of each kind.
    for (const char* c : {"H_BOX", "T_BOX", "W_BOX"}) {
        for (const char* ext : {".h93", ".h77", ".h04"}) {
            const fs::path file = cases / c / "expected" / (std::string(c) + ext);
            if (!fs::exists(file)) continue;
            std::string bytes = archive.bytes(file);
            bytes.resize(std::min<size_t>(bytes.size(), 2 * formats::kHeaderFileSurveyBytes));
            seeds.push_back({std::string(c) + ext, bytes});
        }
    }
    // A flat header line.
    const std::vector<formats::HEADER_RECORD_SET> h =
        formats::read_header_file(cases / "T_BOX/expected/T_BOX.h77");
    formats::FlatHeaderLine flat{h.at(0), formats::FlatHeaderExtras{}};
    seeds.push_back({"flat.hdr", formats::encode_flat_header_line(flat) + "\r\n" +
                                     formats::encode_flat_header_line({h.at(0), {}}) + "\r\n"});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file("FUZZ.h93");

    // The whole file: what reads writes back and reads again the same.
    try {
        const std::vector<formats::HEADER_RECORD_SET> headers = formats::read_header_file(file);
        const fs::path copy = fuzz::Input::write("copy.h93", "");
        formats::write_header_file(copy, headers);
        check(formats::read_header_file(copy) == headers, "read, written and read again differs");
        check(formats::header_file_survey_count(copy) == static_cast<int64_t>(headers.size()),
              "the survey count of a written file");
    } catch (const formats::FormatError&) {
    }

    // Survey by survey, then a datum line rewritten in place.
    try {
        const int64_t surveys = formats::header_file_survey_count(file);
        for (int64_t n = 1; n <= surveys && n <= 8; ++n) formats::read_header_at(file, n);
        if (surveys >= 1) {
            const int64_t n = 1 + fuzz::input_byte(input, 0) % surveys;
            const int k = 1 + fuzz::input_byte(input, 1) % formats::kHeaderLines;
            formats::HEADER_RECORD_SET want = formats::read_header_at(file, n);
            const std::string line = std::string(78, 'x') + "07";
            formats::rewrite_header_line(file, n, k, line);
            want.set_line(k, line);
            check(formats::read_header_at(file, n) == want, "a rewrite changed another line");
            check(formats::header_file_survey_count(file) == surveys, "a rewrite changed the size");
        }
    } catch (const formats::FormatError&) {
    }

    // As a flat header file.
    try {
        formats::read_flat_header_file(file);
    } catch (const formats::FormatError&) {
    }
}
