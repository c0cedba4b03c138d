// The initialisation file tamvok_.ini: read as a document (the windowed programs) and key by
// key (the console programs), its installation read, and saved: a document saved and read
// again keeps its text, and an entry written reads back as written.
//
// Input: the file.
#include <stdexcept>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/tamvok_ini.h"
#include "fuzz/fuzz_harness.h"
#include "platform/profile.h"
#include "worker_common/ini_routines.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

void check(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error("tamvok_.ini: " + what);
}

// GET_INI_STRING into a field of 80 characters; an entry longer than the field is refused
// with formats::FieldTooLong, the programs' own error for it.
void get_string(const std::string& file, const std::string& section, const std::string& key) {
    std::string value(80, ' ');
    int16_t length = 0;
    try {
        GET_INI_STRING(file, section, key, "", value, length);
    } catch (const formats::FieldTooLong&) {
    }
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    return {{"sample", archive.bytes(archive.software() / "tamvok_.ini")},
            {"lf", "[General]\nVERSION=5.0.12\n\n[Path]\nWORK=\"/tmp/work/\"\n; note\n"}};
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file("tamvok_.ini");
    const platform::IniDocument doc = platform::IniDocument::load(file);

    // As the programs read it.
    formats::read_installation(doc);
    const std::vector<std::string> sections = doc.section_names();
    for (size_t s = 0; s < sections.size() && s < 8; ++s) {
        doc.section_lines(sections[s]);
        const std::vector<std::string> keys = doc.keys(sections[s]);
        for (size_t k = 0; k < keys.size() && k < 8; ++k) {
            doc.get(sections[s], keys[k]);
            get_string(file.string(), sections[s], keys[k]);
        }
    }
    get_string(file.string(), "General", "VERSION");
    std::vector<std::string> keys(64, std::string(20, ' '));
    std::vector<std::string> values(64, std::string(80, ' '));
    int32_t count = 0;
    GET_INI_STRINGS(file.string(), "Path", keys, values, 64, count);

    // The text is kept by a save.
    const std::string text = doc.text();
    check(platform::IniDocument::parse(text).text() == text, "a parsed text is not kept");
    const fs::path copy = fuzz::Input::folder() / "copy" / "tamvok_.ini";
    fs::create_directories(copy.parent_path());
    doc.save(copy);
    check(platform::IniDocument::load(copy).text() == text, "a saved document reads otherwise");

    // An entry written reads back.
    check(PUT_INI_STRING(copy.string(), "General", "DATETIME", "2026-12-17 10:00:00"),
          "an entry could not be written");
    std::string value(80, ' ');
    int16_t length = 0;
    check(GET_INI_STRING(copy.string(), "General", "DATETIME", "", value, length) &&
              formats::trim_right(value) == "2026-12-17 10:00:00",
          "an entry written does not read back");
}
