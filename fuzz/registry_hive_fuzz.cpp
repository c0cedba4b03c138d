// The key store's hive files (the registry of the windowed programs): read, written and read
// again. A hive read from a file keeps its keys and values through a save.
//
// Input: the hive file.
#include <stdexcept>

#include "fuzz/fuzz_harness.h"
#include "platform/registry.h"

namespace {

using namespace tamvok;

void check(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error("registry hive: " + what);
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    return {{"user",
             "[\\Software]\n[\\Software\\VB and VBA Program Settings\\Tamvok\\Path]\n"
             "\"SOFTWARE\"=sz:\"/opt/tamvok/\"\n\"COAST\"=sz:\"/opt/tamvok/coast/\"\n"
             "[\\Software\\Tamvok\\Options]\n\"\"=sz:\"default \\\"quoted\\\" \\\\ \\n\"\n"
             "\"Count\"=dword:-12\n"},
            {"crlf", "[\\A\\B]\r\n\"x\"=dword:2147483647\r\n; note\r\n[\\A\\C]\r\n"}};
}

TAMVOK_FUZZ_INPUT(input) {
    platform::RegistryHive hive;
    try {
        hive = platform::RegistryHive::load(input.file("HKEY_CURRENT_USER.reg"));
    } catch (const platform::RegistryError&) {
        return;  // a damaged hive is refused with its line
    }
    const std::string text = hive.text();
    const platform::RegistryHive again = platform::RegistryHive::parse(text);
    check(again.text() == text, "a written hive reads otherwise");
    for (const std::string& key : again.subkeys("")) {
        again.values(key);
        again.key_exists(key);
    }
}
