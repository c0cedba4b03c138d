/*
 * Works out where the files of one search lie, deletes them, and finds the search that a file
 * named on the command line belongs to. A search is known by its key: in the work folder it has
 * key.mgn, key.cri and a subfolder named after the key. Functions that delete or look up files
 * check the key first, since it becomes part of a path. Most file system calls take an error code,
 * so a missing file is passed over quietly; a command line path that is not a regular file throws
 * instead.
 */
#include "frontend/search_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "formats/fields.h"
#include "platform/paths.h"
#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;

namespace {

// A file counts as read-only when its owner may not write it.
bool read_only(const fs::path& file) {
    struct stat st {};
    // A file that cannot be examined does not count as read-only; the removal is then tried and
    // its error ignored.
    if (::lstat(file.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return false;  // a link is removed, never its target
    return (st.st_mode & S_IWUSR) == 0;
}

void remove_unless_read_only(const fs::path& file) {
    std::error_code ec;
    // Subfolders and missing entries end here, so deletion never goes deeper than one level.
    if (!fs::is_symlink(file, ec) && !fs::is_regular_file(file, ec)) return;
    if (read_only(file)) return;
    fs::remove(file, ec);
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Only capitals, digits and underscores pass, so a key can hold neither a slash nor a dot and
// cannot lead out of the work folder.
bool is_search_key(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::optional<char> key_character(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') return c;
    return std::nullopt;
}

// Dropped characters do not count towards the length, so "ab-c" gives "ABC".
std::string filter_key_text(std::string_view text) {
    std::string key;
    for (char c : text) {
        if (key.size() >= kMaxKeyLength) break;
        if (auto k = key_character(c)) key.push_back(*k);
    }
    return key;
}

std::string with_slash(std::string_view folder) {
    std::string out(folder);
    if (out.empty() || out.back() != '/') out.push_back('/');
    return out;
}

std::string search_folder_of(std::string_view work_folder, std::string_view key) {
    return with_slash(work_folder) + std::string(key) + "/";
}

std::string header_extension(uint8_t kind) {
    switch (kind) {
        case 2:
            return ".h88";
        case 3:
        case 4:
            return ".h77";
        case 5:
            return ".h93";
        case 6:
            return ".h04";
        default:
            return {};
    }
}

std::string search_worker_for_kind(uint8_t kind) {
    switch (kind) {
        case 3:
        case 4:
            return "tsearch";
        case 5:
            return "zidorez";
        case 6:
            return "wsearch";
        default:
            return {};
    }
}

// True means that the key was valid, not that everything is gone: read-only files stay and removal
// errors are not reported.
bool DeleteSearchFiles(std::string_view folder, std::string_view key) {
    if (!is_search_key(key)) return false;
    const std::string base = with_slash(folder) + std::string(key);
    remove_unless_read_only(base + ".mgn");
    remove_unless_read_only(base + ".cri");
    const fs::path search_folder(base);
    std::error_code ec;
    if (fs::is_symlink(search_folder, ec)) return true;  // not a folder of this search
    if (!fs::is_directory(search_folder, ec)) return true;
    // The paths are collected first because removing entries during the iteration could disturb
    // it.
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(search_folder, ec)) {
        entries.push_back(entry.path());
    }
    for (const fs::path& entry : entries) remove_unless_read_only(entry);
    // The folder stays if anything in it was kept, such as a read-only file or a subfolder.
    if (fs::is_empty(search_folder, ec) && !ec) fs::remove(search_folder, ec);
    return true;
}

bool search_files_exist(std::string_view folder, std::string_view key) {
    if (!is_search_key(key)) return false;
    const std::string base = with_slash(folder) + std::string(key);
    std::error_code ec;
    return fs::exists(base + ".mgn", ec) || fs::exists(base + ".cri", ec) ||
           fs::exists(fs::path(base), ec);
}

std::string command_line_file(const std::vector<std::string>& arguments) {
    std::string joined;
    // Joining up to four arguments restores a path with spaces that was split: "/w/my" and "A.cri"
    // give "/w/my A.cri".
    for (size_t i = 0; i < arguments.size() && i < 4; ++i) {
        if (i > 0) joined += ' ';
        joined += arguments[i];
    }
    return std::string(formats::trim(joined));
}

CommandLineSearch parse_command_line_file(const std::string& path) {
    CommandLineSearch found;
    found.path = path;
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) {
        throw windowed::MyException("Unable to find Tamvok file:" + path);
    }
    // A bare file name has no parent folder, so the path is made absolute before its folder is
    // taken.
    const fs::path file = fs::absolute(path, ec);
    found.extension = lower(file.extension().string());
    const std::string stem = file.stem().string();
    if (found.extension == ".mgn" || found.extension == ".cri") {
        found.folder = with_slash(file.parent_path().string());
    } else if (found.extension == ".lsl" || found.extension == ".lss" ||
               found.extension == ".h77" || found.extension == ".h88" ||
               found.extension == ".h93" || found.extension == ".h04") {
        // These files lie inside the search's own subfolder, so the work folder is two levels up:
        // /w/ABC/ABC.h77 gives /w/, as /w/ABC.cri does above.
        found.folder = with_slash(file.parent_path().parent_path().string());
    } else {
        return found;
    }
    // The stem is not changed to capitals, so a file named abc.cri leaves the key unset.
    if (is_search_key(stem)) found.key = stem;
    return found;
}

}  // namespace tamvok::frontend
