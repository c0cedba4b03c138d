/*
 * Finds the folders where a disc volume may be mounted, in two stages. volume_scan_roots yields
 * patterns as text, from the environment variable or else from the mounts table and the user's
 * name; expand_volume_roots then looks at the file system and turns the patterns into folders.
 * volume_candidate_folders chains the two. Nothing is kept between calls, so a changed variable or
 * a newly mounted disc shows up at the next call.
 */
#include "platform/volume_roots.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/paths.h"

namespace tamvok::platform {

namespace {

namespace fs = std::filesystem;

// USER wins when it is set and not empty, then the password entry of the real user id. An empty
// result makes volume_scan_roots leave out the two per-user roots.
std::string user_name() {
    const char* user = std::getenv("USER");
    if (user != nullptr && *user != '\0') return user;
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr) {
        return pw->pw_name;
    }
    return "";
}

std::string decode_mount_field(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash; one without three octal digits after it is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            std::string_view digits = field.substr(i + 1, 3);
            bool octal =
                digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '7'; });
            if (octal) {
                // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a blank.
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

}  // namespace

std::vector<std::string> optical_mount_points(std::string_view mounts_table) {
    std::vector<std::string> points;
    std::istringstream in{std::string(mounts_table)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        // Splitting at blanks works because the table escapes blanks inside a mount point, so
        // decoding has to wait until after the split. Lines with fewer than three fields are
        // skipped.
        if (!(fields >> device >> point >> type)) continue;
        if (type == "iso9660" || type == "udf") points.push_back(decode_mount_field(point));
    }
    return points;
}

std::vector<std::string> volume_scan_roots() {
    // A variable that is set but empty still replaces the defaults: the list is then empty.
    if (const char* roots = std::getenv(kVolumeRootsVariable); roots != nullptr) {
        std::vector<std::string> list;
        std::string_view text(roots);
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(':', start);
            if (end == std::string_view::npos) end = text.size();
            // Empty entries are dropped, so "a::b" gives "a" and "b".
            if (end > start) list.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        return list;
    }
    std::vector<std::string> list;
    std::ifstream mounts("/proc/self/mounts");
    if (mounts) {
        std::ostringstream text;
        text << mounts.rdbuf();
        list = optical_mount_points(text.str());
    }
    std::string user = user_name();
    if (!user.empty()) {
        list.push_back("/media/" + user + "/*");
        list.push_back("/run/media/" + user + "/*");
    }
    list.push_back("/mnt/*");
    return list;
}

std::vector<std::string> expand_volume_roots(const std::vector<std::string>& roots) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    // The slash is added before the comparison, so "/mnt/a" and "/mnt/a/" count as one folder,
    // which keeps the place of its first mention.
    auto add = [&](const std::string& folder) {
        std::string f = folder_with_slash(folder);
        if (!f.empty() && seen.insert(f).second) folders.push_back(f);
    };
    for (const std::string& root : roots) {
        if (root.size() >= 2 && root.ends_with("/*")) {
            std::string parent = root.substr(0, root.size() - 1);
            std::vector<std::string> subs;
            std::error_code ec;
            // With the error codes a missing or unreadable parent adds no folders instead of
            // throwing, and a single bad entry, which has its own code, does not end the listing.
            for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
                std::error_code ec2;
                if (it->is_directory(ec2))
                    subs.push_back(join(parent, it->path().filename().string()));
            }
            // The directory iterator promises no order; sorting within one root gives a repeatable
            // result and leaves the order of the roots alone.
            std::sort(subs.begin(), subs.end());
            for (const std::string& s : subs) add(s);
        } else {
            add(root);
        }
    }
    return folders;
}

std::vector<std::string> volume_candidate_folders() {
    return expand_volume_roots(volume_scan_roots());
}

}  // namespace tamvok::platform
