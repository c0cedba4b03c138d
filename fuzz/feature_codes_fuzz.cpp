// The feature-code table zerize.ccd: read, looked up, and written back to read the same.
//
// Input: the table.
#include <stdexcept>

#include "formats/feature_codes.h"
#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    std::string table = archive.bytes(archive.software() / formats::kFeatureCodeFileName);
    table.resize(std::min<size_t>(table.size(), 3000));
    return {{"zerize", table}};
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file(std::string(formats::kFeatureCodeFileName));
    const std::vector<formats::TCartoCodeRec> table = formats::read_feature_codes(file);
    for (const formats::TCartoCodeRec& e : table) formats::find_carto_code(table, e.code);
    formats::find_carto_code(table, 711);
    const fs::path copy = fuzz::Input::write("copy.ccd", "");
    formats::write_feature_codes(copy, table);  // refuses entries that would not read back
    if (formats::read_feature_codes(copy) != table) {
        throw std::logic_error("feature codes: read, written and read again differs");
    }
}
