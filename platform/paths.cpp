/*
 * Builds folder and file paths as text and looks names up on disc. join leans on folder_with_slash
 * for the slash between its parts, while find_nocase splits a relative path and settles one
 * component at a time, each below the folder matched before it. Case is folded for ASCII letters
 * only.
 */
#include "platform/paths.h"

#include <system_error>
#include <vector>

namespace tamvok::platform {

namespace fs = std::filesystem;

namespace {

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::vector<std::string_view> split_components(std::string_view relative) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find(kSeparator, start);
        if (end == std::string_view::npos) end = relative.size();
        // Empty components are dropped, so "a//b/" gives "a" and "b", and an empty text gives no
        // parts, which makes find_nocase return root.
        if (end > start) parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string folder_with_slash(std::string_view folder) {
    std::string result(folder);
    if (result.empty()) return result;
    // Stops at one slash, so "/a//" becomes "/a/" and "//" becomes "/".
    while (result.size() > 1 && result.back() == kSeparator &&
           result[result.size() - 2] == kSeparator) {
        result.pop_back();
    }
    if (result.back() != kSeparator) result.push_back(kSeparator);
    return result;
}

std::string join(std::string_view folder, std::string_view name) {
    return folder_with_slash(folder) + std::string(name);
}

std::optional<fs::path> find_nocase(const fs::path& root, std::string_view relative) {
    fs::path current = root;
    for (std::string_view part : split_components(relative)) {
        // A name taken from a data file never leaves the folder it is looked up in.
        if (part == "." || part == "..") return std::nullopt;
        std::error_code ec;
        fs::path exact = current / std::string(part);
        // Trying the exact name first saves a folder scan and decides between "A" and "a" when
        // both exist.
        if (fs::exists(exact, ec)) {
            current = exact;
            continue;
        }
        std::optional<fs::path> found;
        // A folder that cannot be read ends the scan and counts as no match.
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            if (equal_nocase(it->path().filename().string(), part)) {
                found = it->path();
                break;
            }
        }
        if (!found) return std::nullopt;
        current = *found;
    }
    return current;
}

std::string program_folder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current folder stands in for the program's.
    if (ec) return folder_with_slash(fs::current_path(ec).string());
    return folder_with_slash(exe.parent_path().string());
}

bool is_plain_file_name(std::string_view name) {
    // A NUL is refused too, because it would cut the name short in a system call.
    return !name.empty() && name != "." && name != ".." &&
           name.find(kSeparator) == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace tamvok::platform
