/*
 * Gives the console programs access to the initialisation file through fixed-width texts, and
 * reports the current folder. The three file routines trim the names they get, resolve the file
 * name through platform::resolve_ini_name on every call and leave the reading and writing to the
 * platform's profile code. No state is kept between calls.
 */
#include "worker_common/ini_routines.h"

#include <filesystem>
#include <system_error>

#include "formats/fields.h"
#include "platform/profile.h"

namespace tamvok {

namespace fs = std::filesystem;

bool GET_INI_STRING(const std::string& inifile, const std::string& section,
                    const std::string& key, const std::string& default_value, std::string& value,
                    int16_t& length) {
    fs::path file = platform::resolve_ini_name(formats::trim_right(inifile));
    std::optional<std::string> entry =
        platform::profile_read(file, formats::trim_right(section), formats::trim_right(key));
    // An entry present but empty counts as found, giving a blank value and length 0; the default
    // is then not used.
    bool found = entry.has_value() && *entry != kIniFailed;
    std::string what = "[" + std::string(formats::trim_right(section)) + "] " +
                       std::string(formats::trim_right(key));
    formats::assign_checked(
        value, found ? std::string_view(*entry) : std::string_view(default_value), what);
    length = static_cast<int16_t>(formats::trim_right(value).size());
    return found;
}

bool PUT_INI_STRING(const std::string& inifile, const std::string& section,
                    const std::string& key, const std::string& value) {
    fs::path file = platform::resolve_ini_name(formats::trim_right(inifile));
    return platform::profile_write(file, formats::trim_right(section), formats::trim_right(key),
                                   formats::trim_right(value));
}

bool GET_INI_STRINGS(const std::string& inifile, const std::string& section,
                     std::vector<std::string>& keys, std::vector<std::string>& values,
                     int32_t capacity, int32_t& count) {
    count = 0;
    fs::path file = platform::resolve_ini_name(formats::trim_right(inifile));
    platform::IniDocument doc;
    // A file that cannot be loaded gives the same result as a section without entries: false and
    // count 0.
    try {
        doc = platform::IniDocument::load(file);
    } catch (const platform::ProfileError&) {
        return false;
    }
    for (const std::string& line : doc.section_lines(formats::trim_right(section))) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Three limits apply: capacity and the sizes of both vectors. The vectors are never grown,
        // so the caller must size them, and each element's width, beforehand.
        if (count >= capacity || static_cast<size_t>(count) >= keys.size() ||
            static_cast<size_t>(count) >= values.size()) {
            break;
        }
        std::string& k = keys[static_cast<size_t>(count)];
        std::string& v = values[static_cast<size_t>(count)];
        // The split is at the first "=", so "A=B=C" gives key "A" and value "B=C". Blanks next to
        // the "=" are kept.
        k = formats::format_a(std::string_view(line).substr(0, eq), k.size());
        v = formats::format_a(std::string_view(line).substr(eq + 1), v.size());
        ++count;
    }
    return count > 0;
}

bool GET_CURRENT_DIR(std::string& folder) {
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    std::string text = current.string();
    // ec is tested along with the length, so a failed query gives a blank folder and false, not an
    // empty path reported as success.
    if (ec || text.size() > folder.size()) {
        folder = formats::format_a("", folder.size());
        return false;
    }
    folder = formats::format_a(text, folder.size());
    return true;
}

}  // namespace tamvok
