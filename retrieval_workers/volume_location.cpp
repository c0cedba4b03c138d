/*
 * Locates the folder of a wanted disc volume by its marker file, and opens survey files in such a
 * folder by name. ensure_volume calls LOAD_CD only when the volume differs from the current one;
 * LOAD_CD tries the remembered folder, then the scan roots and VOLDIR, then the user. A hit ends
 * in found_at, which sets the volume folder, PathData and current volume in the shared
 * DownloadState. path_data_for builds on that PathData, so it belongs after the volume is found.
 * VolumeFileFinder takes the volume folder as an argument and keeps folder listings and one open
 * folder descriptor between calls.
 */
#include "retrieval_workers/volume_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/volume_marker.h"
#include "platform/paths.h"
#include "platform/volume_roots.h"
#include "worker_common/file_dialogs.h"
#include "worker_common/strings.h"

namespace tamvok::retrieval {

namespace {

namespace fs = std::filesystem;
using formats::VolumeMarkerLine;

// A survey file shorter than this is read whole when it is opened.
constexpr size_t kSmallFileBytes = 64 * 1024;

constexpr std::string_view kPathSection = "Path";
constexpr std::string_view kVolDirKey = "VOLDIR";
constexpr std::string_view kLoadTitle = "TAMVOK CD/DVD DATA";
constexpr std::string_view kFailTitle = "OUTPUT FILES INCOMPLETE!";
constexpr std::string_view kMarkerDescription = "TAMVOK CD/DVD Id Files (*.vol)";
// The end of PathData that LOAD_CD keeps: the format folder and the volume folder.
constexpr size_t kPathDataTail = 9;
// The volume folder part of PathData: "0000/".
constexpr size_t kVoldirPart = 5;
// Field widths of the marker prompt; the folder field is wide enough for any path.
constexpr size_t kPromptFolderRoom = 4096;
constexpr size_t kPromptFileWidth = 48;
constexpr size_t kPromptExtWidth = 4;

// The last n characters of text (all of it when shorter).
std::string tail_of(std::string_view text, size_t n) {
    // A text of n characters or fewer is returned whole; without the test the unsigned difference
    // text.size() - n would wrap around for a shorter one.
    return std::string(text.size() > n ? text.substr(text.size() - n) : text);
}

std::string volume_number(std::string_view volume_id) {
    return formats::read_text(volume_id, VolumeMarkerLine::kVolumeNumberColumn,
                              VolumeMarkerLine::kVolumeNumberWidth);
}

std::string load_message(std::string_view volume_id) {
    // Columns count from 1, so an id such as TRKRUX07 gives the kind TRK. An id of another kind
    // still gets a general product name.
    std::string kind = formats::read_text(volume_id, 1, 3);
    std::string nn = volume_number(volume_id);
    std::string product;
    std::string button = "Cancel";
    if (kind == "TRK") {
        product = "TAMVOK Marine Trackline Geophysics Ver 5.x";
        button = "Canel";
    } else if (kind == "HYD") {
        product = "TAMVOK Hydrographic Surveys Ver 5.x";
    } else if (kind == "WYK") {
        product = "TAMVOK WYK Surveys Ver 5.x";
    } else {
        product = "TAMVOK Ver 5.x";
    }
    return "Please Load " + product + " CD/DVD VOL " + nn + "  NOW!\r\n(Use " + button +
           " Button to Locate CD/DVD files with Dialog)";
}

std::string dialog_title(std::string_view volume_id) {
    std::string kind = formats::read_text(volume_id, 1, 3);
    std::string nn = volume_number(volume_id);
    std::string product = kind == "TRK"   ? "TAMVOK Marine Trackline"
                          : kind == "HYD" ? "TAMVOK Hydrographic Surveys"
                          : kind == "WYK" ? "TAMVOK WYK Surveys"
                                          : "TAMVOK";
    return "Find " + product + " CD/DVD Vol " + nn + " file: cdrrux.vol";
}

// The marker lines of a folder; nothing when it holds no readable marker.
std::optional<std::vector<std::string>> marker_lines(const fs::path& folder) {
    std::optional<fs::path> marker = formats::find_volume_marker(folder);
    if (!marker) return std::nullopt;
    try {
        return formats::read_text_lines(*marker);
    } catch (const formats::FormatError&) {
        // A marker that cannot be read counts as no marker, so one bad folder does not end the
        // search through the remaining candidates.
        return std::nullopt;
    }
}

// Reads the folder's marker line by line until a line lists the volume; each line read
// goes to the diagnostics after label.
bool marker_lists(TamvokInterface& ti, const DownloadState& state, const std::string& folder,
                  std::string_view volume_id, std::string_view label) {
    std::optional<std::vector<std::string>> lines = marker_lines(folder);
    if (!lines) return false;
    for (const std::string& text : *lines) {
        if (state.debug) {
            ti.diagnostics() << label << formats::format_a(text, VolumeMarkerLine::kVolumeLineWidth)
                             << "|\n";
        }
        if (formats::decode_volume_marker_line(text).names_volume(volume_id)) return true;
    }
    return false;
}

// The candidate folders of [Path] VOLDIR: the folder and its sub-folders.
std::vector<std::string> voldir_candidates(const std::string& voldir) {
    if (voldir.empty()) return {};
    std::string folder = platform::folder_with_slash(voldir);
    return platform::expand_volume_roots({folder, folder + "*"});
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void found_at(TamvokInterface& ti, DownloadState& state, const std::string& folder,
              std::string_view volume_id, std::string_view label) {
    // The tail must be taken before PathData is overwritten. With PathData /old/c77/0000/ and a
    // new folder /cd, the last nine characters c77/0000/ are kept and the result is /cd/c77/0000/.
    std::string tail = tail_of(state.PathData, kPathDataTail);
    state.volume_folder = platform::folder_with_slash(folder);
    state.PathData = state.volume_folder + tail;
    state.current_volume = std::string(volume_id);
    if (state.debug) {
        ti.window().write_line(std::string(label) + std::string(volume_id));
        ti.window().write_line("PathData=" + state.PathData);
    }
}

}  // namespace

// The same test as marker_lists, without window or state: nothing is logged, and a folder with no
// readable marker does not hold the volume.
bool folder_holds_volume(const fs::path& folder, std::string_view volume_id) {
    std::optional<std::vector<std::string>> lines = marker_lines(folder);
    if (!lines) return false;
    for (const std::string& text : *lines) {
        if (formats::decode_volume_marker_line(text).names_volume(volume_id)) return true;
    }
    return false;
}

// The descriptor of the folder last used by open() stays open between calls; it is closed here or
// when open() moves to another folder.
VolumeFileFinder::~VolumeFileFinder() {
    if (open_fd_ >= 0) ::close(open_fd_);
}

// Reads a folder once and answers later calls from memory, so a file added afterwards is not seen
// through the listing. A folder that is not found is remembered as an empty listing, which spares
// a repeated search for it.
const VolumeFileFinder::Listing& VolumeFileFinder::listing(const std::string& volume_folder,
                                                           std::string_view folder) {
    const std::string key = volume_folder + "\n" + std::string(folder);
    auto listed = folders_.find(key);
    if (listed == folders_.end()) {
        std::error_code ec;
        Listing l;
        if (std::optional<fs::path> dir = platform::find_nocase(volume_folder, folder)) {
            l.folder = platform::folder_with_slash(dir->string());
            // The error code form keeps a failing disc from throwing: an error at the start or
            // during a step ends the loop, and the names read so far are kept.
            for (fs::directory_iterator it(*dir, ec), end; !ec && it != end; it.increment(ec)) {
                std::string name = it->path().filename().string();
                // When two names differ only in case, the first one read is kept, because emplace
                // does not replace an existing key.
                l.names.emplace(lower_ascii(name), std::move(name));
            }
        }
        listed = folders_.emplace(key, std::move(l)).first;
    }
    return listed->second;
}

std::optional<fs::path> VolumeFileFinder::find(const std::string& volume_folder,
                                               std::string_view folder,
                                               std::string_view file_name) {
    std::error_code ec;
    const fs::path exact =
        fs::path(platform::join(platform::join(volume_folder, folder), file_name));
    // The exact name is tried first, so the folder is listed only for names whose case differs or
    // that do not exist.
    if (fs::is_regular_file(exact, ec)) return exact;
    const Listing& l = listing(volume_folder, folder);
    auto file = l.names.find(lower_ascii(file_name));
    if (file == l.names.end()) return std::nullopt;
    const fs::path listed = fs::path(l.folder + file->second);
    if (!fs::is_regular_file(listed, ec)) return std::nullopt;
    return listed;
}

std::optional<formats::BinaryFile> VolumeFileFinder::open(const std::string& volume_folder,
                                                          std::string_view folder,
                                                          std::string_view file_name) {
    // The folder, opened once for the surveys fetched from it: as named, or found without
    // regard to case.
    const size_t v = volume_folder.size();
    // Compares with the stored key piece by piece, which avoids building a string for each survey.
    // The length test comes first and keeps open_key_[v] in range: for /cd/ and c77 the key has 4
    // + 1 + 3 = 8 characters with the line break at index 4. An empty key never matches, so the
    // first call opens its folder.
    const bool same_folder = open_key_.size() == v + 1 + folder.size() &&
                             open_key_.compare(0, v, volume_folder) == 0 && open_key_[v] == '\n' &&
                             open_key_.compare(v + 1, folder.size(), folder) == 0;
    if (!same_folder) {
        if (open_fd_ >= 0) ::close(open_fd_);
        open_key_ = volume_folder + "\n" + std::string(folder);
        open_path_ = platform::folder_with_slash(platform::join(volume_folder, folder));
        // If both attempts fail, the key is still stored with a negative descriptor, so later
        // calls for the same folder do not retry the open and go straight to the listing.
        open_fd_ = ::open(open_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (open_fd_ < 0) {
            if (std::optional<fs::path> dir = platform::find_nocase(volume_folder, folder)) {
                open_path_ = platform::folder_with_slash(dir->string());
                open_fd_ = ::open(open_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
        }
    }
    // The file as named, else as listed. Never waits on a pipe: only a regular file is
    // taken.
    std::string name(file_name);
    int fd =
        open_fd_ >= 0 ? ::openat(open_fd_, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    std::string path;
    // Only a missing name is worth looking up in another case. Other errors, such as a refused
    // permission, keep the path as named and are judged below. Without an open folder no openat
    // was made and errno means nothing, hence the order of the tests.
    if (fd < 0 && (open_fd_ < 0 || errno == ENOENT)) {
        const Listing& l = listing(volume_folder, folder);
        auto file = l.names.find(lower_ascii(file_name));
        if (file == l.names.end()) return std::nullopt;
        // The listed folder is mostly the one open: the file is opened by its name in it.
        if (open_fd_ >= 0 && l.folder == open_path_) {
            fd = ::openat(open_fd_, file->second.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else {
            fd = ::open((l.folder + file->second).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        path = l.folder + file->second;
    } else {
        path = open_path_ + name;
    }
    if (fd < 0) {
        // errno is saved because the file check may change it, and put back before the throw. A
        // regular file that will not open is an error, while a name that is no regular file counts
        // as not found.
        const int error = errno;
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(path), ec)) return std::nullopt;
        errno = error;
        throw formats::FormatError("Cannot Open: " + path);
    }
    // Survey files are mostly small: read whole at once. Throws for a folder.
    formats::BinaryFile opened =
        formats::BinaryFile::adopt_small_named(fd, std::move(path), kSmallFileBytes);
    if (!opened.regular()) return std::nullopt;
    return opened;
}

namespace DOWNLOAD_SUBS {

// Each return follows a found_at, so the state then points at a folder whose marker lists the
// volume; if nothing matches, control reaches ti.fatal. Places that need no answer are tried
// before the user is asked.
void LOAD_CD(TamvokInterface& ti, DownloadState& state, std::string_view volume_id_in) {
    const std::string volume_id(volume_id_in);
    const std::string key = formats::volume_ini_key(volume_id);
    std::vector<std::string> searched;

    // 1. Where it was last time.
    std::string remembered = ini_get(state, kPathSection, key);
    if (!remembered.empty()) {
        std::string folder = platform::folder_with_slash(remembered);
        searched.push_back(folder);
        // The remembered folder is checked again through its marker, since another disc may now be
        // mounted at the same place.
        if (marker_lists(ti, state, folder, volume_id, "INI FOUND TAMVOK FILES CD VOLUME:")) {
            found_at(ti, state, folder, volume_id, "ini VOL_CD:");
            return;
        }
    }

    // 2 and 3. The scan roots and VOLDIR, again after each OK of the load question.
    std::vector<std::string> roots = platform::volume_scan_roots();
    std::string voldir = ini_get(state, kPathSection, kVolDirKey);
    searched.insert(searched.end(), roots.begin(), roots.end());
    if (!voldir.empty()) {
        std::string folder = platform::folder_with_slash(voldir);
        searched.push_back(folder);
        searched.push_back(folder + "*");
    }
    while (true) {
        // The patterns are expanded anew on each round, so a disc mounted while the question was
        // on screen is found after OK. The scan roots come before VOLDIR, and the first folder
        // that lists the volume wins.
        std::vector<std::string> candidates = platform::expand_volume_roots(roots);
        for (const std::string& f : voldir_candidates(voldir)) candidates.push_back(f);
        for (const std::string& folder : candidates) {
            if (marker_lists(ti, state, folder, volume_id, "FOUND TAMVOK CD VOLUME:")) {
                ini_put(state, kPathSection, key, folder);  // a failed write is ignored
                found_at(ti, state, folder, volume_id, "VOL_CD:");
                return;
            }
        }
        std::string answer(6, ' ');
        ti.MESS_BOX(load_message(volume_id), kLoadTitle, "OKCANCEL", answer);
        // An answer other than OK leads on to the file dialog, not to the end of the run.
        if (answer != kAnswerOk) break;
    }

    // 4. The marker's path, typed by the user; every volume it lists is remembered.
    const std::string title = dialog_title(volume_id);
    while (true) {
        // The dialog works on blank-padded fields, which are filled afresh on each round and start
        // at the work folder; the answers are therefore trimmed before use.
        std::string folder = formats::format_a(state.args.PathWork, kPromptFolderRoom);
        std::string file = formats::format_a(formats::kVolumeMarkerFileName, kPromptFileWidth);
        std::string ext = formats::format_a(".vol", kPromptExtWidth);
        if (!OPEN_FILE_DIALOG(ti.window(), folder, file, std::string(kMarkerDescription), ext,
                              title)) {
            break;
        }
        std::string name = file;
        LOWERCASE(name);
        // Another file name, or a folder without a readable marker, brings the dialog up again;
        // leaving the dialog is the way out of this loop.
        if (formats::trim_right(name) != formats::kVolumeMarkerFileName) continue;
        std::string chosen = platform::folder_with_slash(formats::trim_right(folder));
        std::optional<std::vector<std::string>> lines = marker_lines(chosen);
        if (!lines) continue;
        bool match = false;
        // The loop runs on after a match so that the remaining volumes of the marker are
        // remembered too. This happens even when the wanted volume is missing, which saves later
        // searches for the others.
        for (const std::string& text : *lines) {
            VolumeMarkerLine line = formats::decode_volume_marker_line(text);
            if (state.debug) {
                ti.diagnostics() << "FOUND VOLUME:"
                                 << formats::format_a(text, VolumeMarkerLine::kVolumeLineWidth)
                                 << " apath=" << chosen << "\n";
            }
            std::string id(formats::trim_right(line.volume_id));
            // Only well-formed ids become keys, so blank or stray lines of a marker leave no
            // entries in the settings.
            if (formats::is_valid_volume_id(id) || formats::is_suite_volume_id(id)) {
                ini_put(state, kPathSection, formats::volume_ini_key(id), chosen);
            }
            if (line.names_volume(volume_id)) match = true;
        }
        if (match) {
            found_at(ti, state, chosen, volume_id, "VOL_CD:");
            return;
        }
        ti.window().write_line("Volume " + volume_id + " is not listed in " + chosen +
                               std::string(formats::kVolumeMarkerFileName));
    }

    std::string places;
    // The message names the remembered folder, the scan roots and VOLDIR with its starred form;
    // folders chosen in the dialog are not among them.
    for (const std::string& place : searched) places += (places.empty() ? "" : ", ") + place;
    if (places.empty()) places = "no place";
    ti.fatal("SORRY, Unsuccessful Download: volume " + volume_id + " not found in " + places,
             kFailTitle);
}

bool needs_volume(const DownloadState& state, std::string_view volume_id) {
    // Before the first volume is found current_volume is empty, which counts as needing one. The
    // ids are compared exactly, including case and blanks.
    return !state.current_volume || *state.current_volume != volume_id;
}

void ensure_volume(TamvokInterface& ti, DownloadState& state, std::string_view volume_id) {
    if (needs_volume(state, volume_id)) LOAD_CD(ti, state, volume_id);
}

std::string path_data_for(const DownloadState& state, std::string_view voldir) {
    const std::string& p = state.PathData;
    // Replaces the last five characters, the volume folder with its slash: /cd/c77/0000/ with
    // voldir 0012 gives /cd/c77/0012/. The state is left unchanged, and a PathData shorter than
    // five characters gives just 0012/.
    std::string head = p.size() >= kVoldirPart ? p.substr(0, p.size() - kVoldirPart) : "";
    return head + std::string(voldir) + "/";
}

}  // namespace DOWNLOAD_SUBS

}  // namespace tamvok::retrieval
