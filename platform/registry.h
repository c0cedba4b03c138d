// A small file-backed key store standing in for the registry: keys with the registry's
// paths ("\Software\Tamvok\Options"), compared without regard to case, holding named text
// and integer values (the empty name is the key's default value). One file per hive
// ("HKEY_CURRENT_USER.reg", ...) under the store's root folder: TAMVOK_REGISTRY_ROOT when
// set (tests), else ${XDG_CONFIG_HOME:-~/.config}/tamvok/registry/.
//
// The files are text: a "[key path]" line per key, then one line per value,
// "name"=sz:"text" or "name"=dword:number, with \\, \" and \n escaped inside quotes.
// Changes go through Registry::update, which reads the hive afresh under an advisory lock
// and writes it through a temporary file renamed over the old one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::platform {

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RegType { kString, kInteger };

struct RegValue {
    std::string name;
    RegType type = RegType::kString;
    std::string text;     // kString
    int32_t integer = 0;  // kInteger
    bool operator==(const RegValue&) const = default;
};

// The keys and values of one hive.
class RegistryHive {
public:
    // Parses a hive file's text. Throws RegistryError naming the line of a damaged file.
    static RegistryHive parse(std::string_view text);
    // Reads a hive file; a missing file is an empty hive.
    static RegistryHive load(const std::filesystem::path& file);
    std::string text() const;
    // Writes through a temporary file renamed over file. Throws RegistryError.
    void save(const std::filesystem::path& file) const;

    bool key_exists(std::string_view key) const;
    // Creates the key and every missing parent.
    void create_key(std::string_view key);
    // Deletes the key with its sub-keys; false when it did not exist.
    bool delete_key(std::string_view key);
    // The key's direct sub-key names.
    std::vector<std::string> subkeys(std::string_view key) const;

    // Nothing when the key or the value is missing.
    std::optional<RegValue> value(std::string_view key, std::string_view name) const;
    // The key's values in the order they were first written.
    std::vector<RegValue> values(std::string_view key) const;
    // Set a value, creating the key and its parents.
    void set_string(std::string_view key, std::string_view name, std::string_view text);
    void set_integer(std::string_view key, std::string_view name, int32_t value);
    bool delete_value(std::string_view key, std::string_view name);

    // A key path as stored: separators "\", no leading or trailing one, no empty parts.
    static std::string normalise(std::string_view key);

private:
    struct Key {
        std::string path;  // normalised
        std::vector<RegValue> values;
    };
    Key* find(std::string_view normalised);
    const Key* find(std::string_view normalised) const;
    void set(std::string_view key, RegValue value);

    std::vector<Key> keys_;
};

// The hive names the store knows.
inline constexpr std::string_view kHiveClassesRoot = "HKEY_CLASSES_ROOT";
inline constexpr std::string_view kHiveCurrentUser = "HKEY_CURRENT_USER";
inline constexpr std::string_view kHiveLocalMachine = "HKEY_LOCAL_MACHINE";
inline constexpr std::string_view kHiveUsers = "HKEY_USERS";
inline constexpr std::string_view kHiveCurrentConfig = "HKEY_CURRENT_CONFIG";
bool is_hive_name(std::string_view name);

// The store's root folder (see above).
std::filesystem::path registry_root();

class Registry {
public:
    explicit Registry(std::filesystem::path root = registry_root());

    std::filesystem::path hive_file(std::string_view hive) const;
    // The hive as it is on disc. Throws RegistryError for an unknown hive or a damaged file.
    RegistryHive read(std::string_view hive) const;
    // Reads the hive afresh under the lock, lets change edit it, and saves it when change
    // returns true. Throws RegistryError.
    void update(std::string_view hive, const std::function<bool(RegistryHive&)>& change) const;

private:
    std::filesystem::path root_;
};

}  // namespace tamvok::platform
