// Header files as the front-end's header pages read them: the headers counted by lines (CR LF
// or LF, a last line without its end), each whole header read by its place, the fields of
// every page cut out of it, and stepping through them with the Headers menu's commands.
//
// Input: the header file.
#include <stdexcept>

#include "formats/header_set.h"
#include "frontend/header_pages.h"
#include "fuzz/fuzz_harness.h"
#include "windowed_common/general_helpers.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

void check(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error("header pages: " + what);
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    const fs::path cases = fuzz::source_folder() / "search_workers/tests/cases";
    for (const char* c : {"H_BOX", "T_BOX", "W_BOX"}) {
        for (const char* ext : {".h93", ".h77", ".h04"}) {
            const fs::path file = cases / c / "expected" / (std::string(c) + ext);
            if (!fs::exists(file)) continue;
            std::string bytes = archive.bytes(file);
            bytes.resize(std::min<size_t>(bytes.size(), 2 * formats::kHeaderFileSurveyBytes));
            seeds.push_back({std::string(c) + ext, bytes});
            // The same with LF line ends.
            std::string lf;
            for (char ch : bytes) {
                if (ch != '\r') lf += ch;
            }
            seeds.push_back({std::string(c) + "_lf" + ext, lf});
        }
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file("FUZZ.h93");
    frontend::HeaderPageFile headers;
    try {
        headers.Open(file);
    } catch (const windowed::MyException&) {
        return;
    }
    const int64_t count = headers.Count();
    check(count >= 0 && headers.LeftoverLines() >= 0 && headers.LeftoverLines() < 24,
          "header and leftover line counts");
    check(count * 24 <= static_cast<int64_t>(input.text().size()) + 1,
          "more headers than the file can hold");

    frontend::HeaderNavigation navigation;
    navigation.Reset(count);
    const frontend::HeaderCommand commands[] = {
        frontend::HeaderCommand::kStart, frontend::HeaderCommand::kPrevious,
        frontend::HeaderCommand::kNext, frontend::HeaderCommand::kEnd};
    for (size_t k = 0; k < 16; ++k) {
        navigation.Run(commands[fuzz::input_byte(input, k) % 4]);
        const int64_t n = navigation.Current();
        check(count == 0 ? n == 0 : (n >= 1 && n <= count), "the current header");
        if (n == 0) continue;
        const formats::HEADER_RECORD_SET header = headers.Read(n);
        for (const formats::HeaderKind kind :
             {formats::HeaderKind::Mgd77, formats::HeaderKind::Hyd93, formats::HeaderKind::Wyk04}) {
            for (int page = 1; page <= 2; ++page) {
                const frontend::HeaderPageLayout& layout = frontend::header_page_layout(kind, page);
                for (const frontend::PageField& field : layout.fields) {
                    check(frontend::page_field_text(header, field, layout.trim_fields).size() <= 80,
                          "a field longer than its line");
                }
            }
        }
        frontend::wyk_classification_colour(header);
    }
    // A header past the last is refused, never read.
    bool refused = false;
    try {
        headers.Read(count + 1);
    } catch (const windowed::MyException&) {
        refused = true;
    }
    check(refused, "a header past the last was read");
}
