// The registry routines of the windowed programs over the file-backed key store
// (platform/registry.h), the one-time move of an older edition's settings into the
// initialisation file, and CreateShortcut, which writes a freedesktop .desktop launcher.
//
// Root names: "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
// "HKEY_CURRENT_CONFIG"; any other name (an empty one too) is the default root set by
// FindIniFile (HKEY_LOCAL_MACHINE for the user class "POWERUSER/ADMINISTRATOR", else
// HKEY_CURRENT_USER). A key beginning "\" is taken from the root as it is; any other key lies
// below RegistryPrefix ("\Software\Tamvok"); an empty key is the prefix itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::windowed {

inline constexpr std::string_view RegistryPrefix = "\\Software\\Tamvok";
// The older edition's settings, under HKEY_CURRENT_USER.
inline constexpr std::string_view kLegacySettingsKey =
    "\\Software\\VB and VBA Program Settings\\Tamvok";

// The root used for names the store does not know.
void set_default_root(std::string_view root_name);
// The hive a root name selects.
std::string RootKeyFromName(std::string_view root_name);
// The full key path a key names (see above).
std::string full_key(std::string_view key);

// The readers show "TAMVOK Registry Alert!" boxes on an unexpected store error (a damaged
// hive file) and then answer as for a missing value.
int32_t RegReadInteger(std::string_view root, std::string_view key, std::string_view name,
                       int32_t default_value);
bool RegValueExists(std::string_view root, std::string_view key, std::string_view name);
bool RegKeyExists(std::string_view root, std::string_view key);
// True when the key existed and was deleted with its sub-keys.
bool RegDeleteKey(std::string_view root, std::string_view key);
// The text, or default_value when the key or value is missing or the text is empty.
std::string RegReadString(std::string_view root, std::string_view key, std::string_view name,
                          std::string_view default_value);
// The writers create the key and its parents; an empty name is the key's default value;
// false on failure, with no message.
bool RegWriteInteger(std::string_view root, std::string_view key, std::string_view name,
                     int32_t value);
bool RegWriteString(std::string_view root, std::string_view key, std::string_view name,
                    std::string_view text);
// The key's text values: names and values in order. A value of another type shows
// "TAMVOK Registry Alert!", a line break, "Non-string value for:" and its name, and is left
// out. True when the key exists and holds at least one text value.
bool RegReadValues(std::string_view root, std::string_view key, std::vector<std::string>& names,
                   std::vector<std::string>& values);

// Moves the older edition's settings into the initialisation object once: its [Path] folders
// and [Database] entries where the file has none yet (trackline, hydrographic and ARO88 ids;
// grid databases with their own sections), then deletes the older key and writes the file
// back. False at once when the older key does not exist (so a second start does nothing),
// and false on any error (what was done stays done).
bool MigrateLegacySettings();

// Writes a freedesktop launcher (a ".desktop" file; a link name ending ".lnk" or without
// ".desktop" gets that extension) that starts target in working_folder, named by description
// (the target's file name when empty). False when it cannot be written.
bool CreateShortcut(std::string_view target, std::string_view link_file,
                    std::string_view description, std::string_view working_folder);
// The text of such a launcher.
std::string desktop_entry_text(std::string_view target, std::string_view description,
                               std::string_view working_folder);
// The .desktop file a link name stands for.
std::string desktop_file_name(std::string_view link_file);

}  // namespace tamvok::windowed
