/*
 * Gives the programs their settings store, carries legacy settings over into the initialisation
 * file, and writes desktop entries as shortcuts. Every registry call resolves its root through
 * RootKeyFromName, which falls back on the shared default root, and its key through full_key.
 * Reads load the hive again on each call through read_hive, while writes and deletions change it
 * inside Registry().update. A RegistryError stops here: reads and deletions show an alert, the two
 * write functions just return false. CreateShortcut stands apart from the registry and builds its
 * file from desktop_file_name and desktop_entry_text.
 */
#include "windowed_common/registry_helpers.h"

#include <fstream>
#include <optional>
#include <system_error>

#include <filesystem>

#include "formats/tamvok_ini.h"
#include "platform/registry.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/prompter.h"

namespace tamvok::windowed {

namespace fs = std::filesystem;
using platform::Registry;
using platform::RegistryError;
using platform::RegistryHive;
using platform::RegType;

namespace {

// Used for every root name that is not a hive name; a change affects all later calls in the
// process.
std::string g_default_root = std::string(platform::kHiveCurrentUser);

// Changes ASCII letters only; other bytes pass unchanged, whatever the locale.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void registry_alert(std::string_view detail) {
    show_error("TAMVOK Registry Alert!" + std::string(CRLF) + std::string(detail));
}

// The hive of root as it is on disc; nothing (after the alert) when it cannot be read.
std::optional<RegistryHive> read_hive(std::string_view root, std::string_view alert_prefix,
                                      std::string_view alert_detail) {
    try {
        return Registry().read(RootKeyFromName(root));
    } catch (const RegistryError& e) {
        // With an empty detail the exception's own text is shown and the prefix is dropped.
        // RegValueExists with an empty value name therefore also shows the exception's text.
        registry_alert(alert_detail.empty() ? std::string(e.what())
                                            : std::string(alert_prefix) + std::string(alert_detail));
        return std::nullopt;
    }
}

}  // namespace

void set_default_root(std::string_view root_name) {
    // An unknown name selects the current user's hive instead of leaving the previous default in
    // place.
    g_default_root = platform::is_hive_name(root_name) ? std::string(root_name)
                                                       : std::string(platform::kHiveCurrentUser);
}

std::string RootKeyFromName(std::string_view root_name) {
    if (platform::is_hive_name(root_name)) return std::string(root_name);
    return g_default_root;
}

// A leading backslash marks a key as absolute, and it is returned with that backslash. Other keys
// lie below RegistryPrefix: "Path" becomes the prefix, a backslash and "Path", and an empty key is
// the prefix itself, without a trailing backslash.
std::string full_key(std::string_view key) {
    if (!key.empty() && key.front() == '\\') return std::string(key);
    if (key.empty()) return std::string(RegistryPrefix);
    return std::string(RegistryPrefix) + "\\" + std::string(key);
}

int32_t RegReadInteger(std::string_view root, std::string_view key, std::string_view name,
                       int32_t default_value) {
    std::optional<RegistryHive> hive = read_hive(root, "", "");
    if (!hive) return default_value;
    std::optional<platform::RegValue> value = hive->value(full_key(key), name);
    // A value of another type counts as absent; a string of digits is not converted.
    if (!value || value->type != RegType::kInteger) return default_value;
    return value->integer;
}

// False can also mean that the hive could not be read, in which case the alert has been shown.
bool RegValueExists(std::string_view root, std::string_view key, std::string_view name) {
    std::optional<RegistryHive> hive = read_hive(root, "Error in ValueExists:", name);
    return hive && hive->value(full_key(key), name).has_value();
}

bool RegKeyExists(std::string_view root, std::string_view key) {
    std::optional<RegistryHive> hive = read_hive(root, "Error in KeyExists:", key);
    return hive && hive->key_exists(full_key(key));
}

bool RegDeleteKey(std::string_view root, std::string_view key) {
    bool deleted = false;
    try {
        // The callback hands its result to update as well as storing it for the caller. False
        // without an alert means that delete_key removed nothing.
        Registry().update(RootKeyFromName(root), [&](RegistryHive& hive) {
            deleted = hive.delete_key(full_key(key));
            return deleted;
        });
    } catch (const RegistryError&) {
        registry_alert("Error in DeleteKey:" + std::string(key));
        return false;
    }
    return deleted;
}

std::string RegReadString(std::string_view root, std::string_view key, std::string_view name,
                          std::string_view default_value) {
    std::optional<RegistryHive> hive = read_hive(root, "", "");
    if (!hive) return std::string(default_value);
    std::optional<platform::RegValue> value = hive->value(full_key(key), name);
    // An empty stored string is treated like a missing one, so a caller with a non-empty default
    // cannot read back an empty setting.
    if (!value || value->type != RegType::kString || value->text.empty()) {
        return std::string(default_value);
    }
    return value->text;
}

// Failure is reported by the result alone, with no alert, so a caller that needs the value stored
// must check it.
bool RegWriteInteger(std::string_view root, std::string_view key, std::string_view name,
                     int32_t value) {
    try {
        Registry().update(RootKeyFromName(root), [&](RegistryHive& hive) {
            hive.set_integer(full_key(key), name, value);
            return true;
        });
        return true;
    } catch (const RegistryError&) {
        return false;
    }
}

bool RegWriteString(std::string_view root, std::string_view key, std::string_view name,
                    std::string_view text) {
    try {
        Registry().update(RootKeyFromName(root), [&](RegistryHive& hive) {
            hive.set_string(full_key(key), name, text);
            return true;
        });
        return true;
    } catch (const RegistryError&) {
        return false;
    }
}

// Fills two parallel lists: names[i] belongs to values[i]. Both are cleared first, so nothing from
// an earlier call survives a failure. False covers an unreadable hive, a missing key and a key
// without string values.
bool RegReadValues(std::string_view root, std::string_view key, std::vector<std::string>& names,
                   std::vector<std::string>& values) {
    names.clear();
    values.clear();
    std::optional<RegistryHive> hive = read_hive(root, "", "");
    if (!hive || !hive->key_exists(full_key(key))) return false;
    for (const platform::RegValue& value : hive->values(full_key(key))) {
        if (value.type != RegType::kString) {
            registry_alert("Non-string value for:" + value.name);
            // One value of the wrong type costs an alert but does not stop the remaining values
            // from being read.
            continue;
        }
        names.push_back(value.name);
        values.push_back(value.text);
    }
    return !names.empty();
}

// Entries already in the initialisation file win over the legacy ones. Without a legacy key
// nothing is touched and the result is false, so false need not mean an error.
bool MigrateLegacySettings() {
    const std::string user(platform::kHiveCurrentUser);
    if (!RegKeyExists(user, kLegacySettingsKey)) return false;
    namespace ini = formats::ini;
    const std::string old_key(kLegacySettingsKey);
    try {
        MemIniFile& file = IniFile();
        std::vector<std::string> names;
        std::vector<std::string> values;
        // Folders: only those the initialisation file does not name yet.
        if (RegReadValues(user, old_key + "\\Path", names, values)) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (names[i].empty() || file.ValueExists(ini::kPath, names[i])) continue;
                file.WriteString(ini::kPath, names[i], values[i]);
            }
        }
        // Databases ("Database" and "DataBase" are one key in the store).
        std::vector<std::string> ids;
        std::vector<std::string> titles;
        if (RegReadValues(user, old_key + "\\Database", ids, titles)) {
            for (size_t i = 0; i < ids.size(); ++i) {
                // The initialisation file gets the id in capitals, so "trk5" is tested and written
                // as "TRK5".
                const std::string id = upper(ids[i]);
                // An id that is already present is skipped whole; for a grid this also leaves its
                // own section alone.
                if (id.empty() || file.ValueExists(ini::kDatabase, id)) continue;
                if (id.starts_with("TRK") || id.starts_with("HYD") || id.starts_with("ARO")) {
                    file.WriteString(ini::kDatabase, id, titles[i]);
                } else if (id.starts_with("GRD")) {
                    // A grid needs two places: its title in the database section and its settings
                    // in a section named after the id. The title is written even when the grid has
                    // no readable subkey.
                    file.WriteString(ini::kDatabase, id, titles[i]);
                    std::vector<std::string> grid_names;
                    std::vector<std::string> grid_values;
                    // The subkey is looked up with the id as it was stored, while the section
                    // written below uses the capitals.
                    if (RegReadValues(user, old_key + "\\" + ids[i], grid_names, grid_values)) {
                        for (size_t j = 0; j < grid_names.size(); ++j) {
                            if (grid_names[j].empty()) continue;
                            file.WriteString(id, grid_names[j], grid_values[j]);
                        }
                    }
                }
            }
        }
        if (!RegDeleteKey(user, old_key)) return false;
        file.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// A value of a desktop entry: no line breaks, backslashes escaped.
std::string entry_value(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n' || c == '\r' || c == '\t') {
            // An entry is one line per key, so a line break left in the text would end the value
            // early and turn the rest into another line.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The program path as one Exec argument: quoted, with the characters the format reserves
// escaped inside the quotes, and "%" doubled.
std::string exec_argument(std::string_view path) {
    std::string quoted = "\"";
    for (char c : path) {
        // The quoting escape comes first and entry_value then doubles its backslashes, because a
        // reader undoes the two layers in the opposite order. A "$" thus ends up as two
        // backslashes and "$", a single backslash as four, and "50%" as "50%%".
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return entry_value(quoted);
}

}  // namespace

// "Map.lnk" becomes "Map.desktop" and "Map.desktop" stays as it is. Any other ending is kept and
// added to, so "Map 1.2" gives "Map 1.2.desktop" rather than losing its ".2".
std::string desktop_file_name(std::string_view link_file) {
    fs::path path{std::string(link_file)};
    if (path.extension() == ".lnk" || path.extension() == ".LNK") path.replace_extension();
    if (path.extension() != ".desktop") path += ".desktop";
    return path.string();
}

std::string desktop_entry_text(std::string_view target, std::string_view description,
                               std::string_view working_folder) {
    std::string name(description);
    // Without a description the target's file name, extension included, becomes the visible name.
    if (name.empty()) name = fs::path(std::string(target)).filename().string();
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    // This is the version of the desktop entry format, not of the program.
    text += "Version=1.0\n";
    text += "Name=" + entry_value(name) + "\n";
    text += "Exec=" + exec_argument(target) + "\n";
    if (!working_folder.empty()) text += "Path=" + entry_value(working_folder) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Science;Geoscience;\n";
    return text;
}

bool CreateShortcut(std::string_view target, std::string_view link_file,
                    std::string_view description, std::string_view working_folder) {
    if (target.empty() || link_file.empty()) return false;
    const fs::path file{desktop_file_name(link_file)};
    std::error_code ec;
    // An error here is not tested, since opening the temporary file below then fails and gives the
    // false result.
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    // The text goes to a temporary file in the same folder and is renamed at the end, so a failed
    // write leaves an existing shortcut as it was.
    const fs::path temp = fs::path(file.string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string text = desktop_entry_text(target, description, working_folder);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing before the test flushes the buffer, so the one check covers opening, writing and
        // flushing.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace tamvok::windowed
