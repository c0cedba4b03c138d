// The lookup lists of a database (coverage codes, countries, horizontal and vertical datums;
// the plain institution and platform lists): read, looked up as the search workers and
// the criteria dialogs do, and written back (as the code editor does) to read the same.
//
// Input: the first byte chooses the kind of list; the whole input is the list file.
#include <array>
#include <stdexcept>

#include "formats/format_error.h"
#include "formats/lookup_lists.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

constexpr std::array<formats::CodeListLayout, 6> kLayouts = {
    formats::kCoverageCodeList,       formats::kCountryCodeList,
    formats::kHydHorizontalDatumList, formats::kHydVerticalDatumList,
    formats::kWykHorizontalDatumList, formats::kWykSoundingDatumList};

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    for (const char* ext : {".cod", ".cou", ".chd", ".csd", ".cin", ".cpl"}) {
        for (const fs::path& file : archive.files(archive.inventory(), ext)) {
            std::string bytes = archive.bytes(file);
            bytes.resize(std::min<size_t>(bytes.size(), 3000));
            seeds.push_back({file.filename().string(), bytes});
        }
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file("fuzz.lst");
    const uint8_t choice = fuzz::input_byte(input, 0) % (kLayouts.size() + 1);
    if (choice == kLayouts.size()) {
        const std::vector<std::string> lines = formats::read_plain_list(file);
        const fs::path copy = fuzz::Input::write("copy.lst", "");
        formats::write_plain_list(copy, lines);
        if (formats::read_plain_list(copy) != lines) {
            throw std::logic_error("plain list: read, written and read again differs");
        }
        return;
    }
    const formats::CodeListLayout& layout = kLayouts[choice];
    const formats::CodeList list = formats::read_code_list(file, layout);
    for (const formats::CodeEntry& e : list.entries) {
        formats::find_code(list, e.code);
        formats::code_name_or_code(list, e.code);
        formats::coverage_name(list, e.code);
    }
    formats::find_code(list, "");
    formats::coverage_name(list, "ZZ");
    formats::coverage_choices(list);
    formats::country_choices(list);
    const fs::path copy = fuzz::Input::write("copy.lst", "");
    formats::write_code_list(copy, layout, list);
    // The terminator is written with the list's end marker as its code.
    formats::CodeList expected = list;
    if (expected.terminator) expected.terminator->code = std::string(layout.end_marker);
    if (formats::read_code_list(copy, layout) != expected) {
        throw std::logic_error("code list: read, written and read again differs");
    }
}
