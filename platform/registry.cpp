/*
 * Keeps a registry hive as a flat list of full key paths with their values; the tree exists only
 * in the path prefixes. Public methods normalise the key they are given, then find or within
 * compares it without regard to ASCII case. create_key adds missing parents, which subkeys counts
 * on to see each level. Registry maps a hive name to a file below root_: read hands out a
 * snapshot, and update loads, changes and saves under the folder lock.
 */
#include "platform/registry.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/file_lock.h"

namespace tamvok::platform {

namespace fs = std::filesystem;

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Whether key lies below (or is) parent, both normalised.
bool within(std::string_view key, std::string_view parent) {
    // The empty path is the root, and every key lies below it.
    if (parent.empty()) return true;
    if (key.size() < parent.size() || !same(key.substr(0, parent.size()), parent)) return false;
    // The character after the prefix must be a separator: "Soft" contains "Soft\A" but not
    // "Software".
    return key.size() == parent.size() || key[parent.size()] == '\\';
}

// Line ends are escaped because parse splits the text into lines before it unquotes, so a raw one
// would break the entry in two.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text at text[at]; at moves past it. False when it is not one.
bool unquote(std::string_view text, size_t& at, std::string& out) {
    if (at >= text.size() || text[at] != '"') return false;
    out.clear();
    for (++at; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') {
            ++at;
            return true;
        }
        if (c == '\\') {
            // A text that stops right after a backslash has no closing quote and is refused.
            if (++at >= text.size()) return false;
            c = text[at];
            // Other escaped characters stand for themselves, which covers the backslash and the
            // quote that quote() writes. On a false return, at and out may already have moved on.
            if (c == 'n') c = '\n';
            if (c == 'r') c = '\r';
        }
        out += c;
    }
    return false;
}

}  // namespace

// Drops empty parts and keeps the case: "\A\\B\" becomes "A\B", and "\" becomes the empty root
// path.
std::string RegistryHive::normalise(std::string_view key) {
    std::string out;
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == std::string_view::npos) end = key.size();
        std::string_view part = key.substr(start, end - start);
        if (!part.empty()) {
            if (!out.empty()) out += '\\';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

// The pointer leads into keys_ and is good only until a key is added or erased.
RegistryHive::Key* RegistryHive::find(std::string_view normalised) {
    for (Key& key : keys_) {
        if (same(key.path, normalised)) return &key;
    }
    return nullptr;
}

const RegistryHive::Key* RegistryHive::find(std::string_view normalised) const {
    for (const Key& key : keys_) {
        if (same(key.path, normalised)) return &key;
    }
    return nullptr;
}

RegistryHive RegistryHive::parse(std::string_view text) {
    RegistryHive hive;
    Key* current = nullptr;
    size_t start = 0;
    int line_number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines and comments are not stored, so a save after parsing writes the file without
        // them.
        if (line.empty() || line.front() == ';') continue;
        auto damaged = [&] {
            return RegistryError("Damaged registry file, line " + std::to_string(line_number));
        };
        if (line.front() == '[') {
            // A lone "[" fails this test as well, so the length minus 2 below cannot wrap round.
            if (line.back() != ']') throw damaged();
            std::string path = normalise(line.substr(1, line.size() - 2));
            hive.create_key(path);
            // Looked up after create_key, since adding keys can move the vector and leave an
            // earlier pointer dangling. For the root path find gives null, so a value under such a
            // header is damaged.
            current = hive.find(path);
            continue;
        }
        if (current == nullptr) throw damaged();
        RegValue value;
        size_t at = 0;
        if (!unquote(line, at, value.name)) throw damaged();
        std::string_view rest = line.substr(at);
        if (rest.starts_with("=sz:")) {
            size_t p = 4;
            // p starts past "=sz:" and must end at the end of the line; text after the closing
            // quote is damage.
            if (!unquote(rest, p, value.text) || p != rest.size()) throw damaged();
            value.type = RegType::kString;
        } else if (rest.starts_with("=dword:")) {
            // A decimal number with an optional minus sign that fits 32 bits. "0x10" stops at the
            // "x" and is refused, as is a number out of range.
            std::string_view number = rest.substr(7);
            auto [ptr, ec] =
                std::from_chars(number.data(), number.data() + number.size(), value.integer);
            if (ec != std::errc() || ptr != number.data() + number.size()) throw damaged();
            value.type = RegType::kInteger;
        } else {
            throw damaged();
        }
        // When a name is repeated in the file, the last entry wins and moves to the end of the
        // list.
        std::erase_if(current->values, [&](const RegValue& v) { return same(v.name, value.name); });
        current->values.push_back(std::move(value));
    }
    return hive;
}

RegistryHive RegistryHive::load(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return RegistryHive{};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RegistryError("Cannot Open: " + file.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    try {
        return parse(buffer.str());
    } catch (const RegistryError& e) {
        // Adds the file name to the line number that parse reports.
        throw RegistryError(std::string(e.what()) + ": " + file.string());
    }
}

std::string RegistryHive::text() const {
    std::string out;
    for (const Key& key : keys_) {
        // The leading backslash is part of the file format only; normalise takes it off again on
        // reading. A key without values still gets its line, so it survives a save and load.
        out += "[\\" + key.path + "]\n";
        for (const RegValue& v : key.values) {
            out += quote(v.name);
            if (v.type == RegType::kString) {
                out += "=sz:" + quote(v.text) + "\n";
            } else {
                out += "=dword:" + std::to_string(v.integer) + "\n";
            }
        }
    }
    return out;
}

void RegistryHive::save(const fs::path& file) const {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The new text is complete in a file beside the old one before the rename puts it in place, so
    // a failed write leaves the old hive as it was.
    fs::path temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string body = text();
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        out.close();
        // One test covers opening, writing and closing, because a stream that failed earlier stays
        // failed.
        if (!out) {
            fs::remove(temp, ec);
            throw RegistryError("Cannot Write: " + file.string());
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw RegistryError("Cannot Write: " + file.string());
    }
}

bool RegistryHive::key_exists(std::string_view key) const {
    const std::string path = normalise(key);
    // The root has no entry in keys_ but counts as existing.
    return path.empty() || find(path) != nullptr;
}

void RegistryHive::create_key(std::string_view key) {
    const std::string path = normalise(key);
    size_t at = 0;
    while (at != std::string::npos) {
        // For "A\B" the first pass finds the separator at 1 and adds "A"; the second finds none
        // and adds the whole path, which ends the loop. Parents therefore come before their
        // children. An empty path adds nothing.
        at = path.find('\\', at + 1);
        std::string prefix = path.substr(0, at);
        if (!prefix.empty() && find(prefix) == nullptr) keys_.push_back(Key{prefix, {}});
    }
}

bool RegistryHive::delete_key(std::string_view key) {
    const std::string path = normalise(key);
    // The root cannot be deleted, which would otherwise empty the whole hive.
    if (path.empty() || find(path) == nullptr) return false;
    // Subkeys go with their key, so no key is left without its parent.
    std::erase_if(keys_, [&](const Key& k) { return within(k.path, path); });
    return true;
}

std::vector<std::string> RegistryHive::subkeys(std::string_view key) const {
    const std::string path = normalise(key);
    std::vector<std::string> out;
    for (const Key& k : keys_) {
        if (k.path.size() <= path.size() || !within(k.path, path)) continue;
        // Skips the parent and its separator; the root has neither, hence offset 0. Below "A", the
        // key "A\B" leaves "B" and is listed, while "A\B\C" leaves "B\C" and is not a direct
        // child.
        std::string_view rest = std::string_view(k.path).substr(path.empty() ? 0 : path.size() + 1);
        if (rest.find('\\') == std::string_view::npos) out.emplace_back(rest);
    }
    return out;
}

std::optional<RegValue> RegistryHive::value(std::string_view key, std::string_view name) const {
    const Key* k = find(normalise(key));
    if (k == nullptr) return std::nullopt;
    for (const RegValue& v : k->values) {
        if (same(v.name, name)) return v;
    }
    return std::nullopt;
}

// Returns copies in stored order. A missing key and a key without values both give an empty list;
// key_exists tells them apart.
std::vector<RegValue> RegistryHive::values(std::string_view key) const {
    const Key* k = find(normalise(key));
    return k == nullptr ? std::vector<RegValue>{} : k->values;
}

void RegistryHive::set(std::string_view key, RegValue value) {
    const std::string path = normalise(key);
    if (path.empty()) throw RegistryError("No key to write into");
    create_key(path);
    // Cannot be null, as create_key has just made sure of the path.
    Key* k = find(path);
    for (RegValue& v : k->values) {
        if (same(v.name, value.name)) {
            // Keeps the stored spelling and position of the name, while the type and data are
            // replaced as a whole.
            value.name = v.name;
            v = std::move(value);
            return;
        }
    }
    k->values.push_back(std::move(value));
}

void RegistryHive::set_string(std::string_view key, std::string_view name, std::string_view text) {
    set(key, RegValue{std::string(name), RegType::kString, std::string(text), 0});
}

void RegistryHive::set_integer(std::string_view key, std::string_view name, int32_t value) {
    set(key, RegValue{std::string(name), RegType::kInteger, {}, value});
}

bool RegistryHive::delete_value(std::string_view key, std::string_view name) {
    Key* k = find(normalise(key));
    if (k == nullptr) return false;
    // Reports whether a value was removed; the key itself stays even when it has no values left.
    return std::erase_if(k->values, [&](const RegValue& v) { return same(v.name, name); }) > 0;
}

// Compared with exact case, unlike keys and values, because the name becomes part of a file name.
bool is_hive_name(std::string_view name) {
    for (std::string_view hive : {kHiveClassesRoot, kHiveCurrentUser, kHiveLocalMachine,
                                  kHiveUsers, kHiveCurrentConfig}) {
        if (name == hive) return true;
    }
    return false;
}

fs::path registry_root() {
    const char* fixed = std::getenv("TAMVOK_REGISTRY_ROOT");
    // Used as it stands, with no "tamvok" or "registry" folder added.
    if (fixed != nullptr && *fixed != '\0') return fs::path(fixed);
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0') return fs::path(xdg) / "tamvok" / "registry";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/") / ".config" / "tamvok" / "registry";
}

Registry::Registry(fs::path root) : root_(std::move(root)) {}

fs::path Registry::hive_file(std::string_view hive) const {
    // Checked before the path is built, so only the listed hive names can reach the file system.
    if (!is_hive_name(hive)) throw RegistryError("Unknown registry root: " + std::string(hive));
    return root_ / (std::string(hive) + ".reg");
}

// Loads the file anew on each call and takes no lock. Changes to the returned hive stay in memory;
// update is the way to store them.
RegistryHive Registry::read(std::string_view hive) const {
    return RegistryHive::load(hive_file(hive));
}

void Registry::update(std::string_view hive,
                      const std::function<bool(RegistryHive&)>& change) const {
    const fs::path file = hive_file(hive);
    std::error_code ec;
    // Must come before the lock, because FolderLock takes none when the folder cannot be opened,
    // as on a first run.
    fs::create_directories(root_, ec);
    FolderLock lock(file);
    // Read under the lock, so that change works on what other programs last saved. An update of
    // the same hive from inside change would wait for ever on the lock held here.
    RegistryHive fresh = RegistryHive::load(file);
    // A false result from change leaves the file untouched.
    if (change(fresh)) fresh.save(file);
}

}  // namespace tamvok::platform
