// Finding the disc volume that holds a survey (LOAD_CD). A disc volume is a folder whose
// marker file cdrrux.vol (found without regard to case) lists the volume id with the
// version 5 digit. The places tried, in order:
//   1. [Path] VOL_<volume id> of the run's initialisation file (where it was last time);
//   2. the scan roots of platform/volume_roots.h (optical mounts, /media/$USER/*,
//      /run/media/$USER/*, /mnt/*, or TAMVOK_VOLUME_ROOTS in their place);
//   3. [Path] VOLDIR and every sub-folder of it;
//   then the user is asked to load the disc (OK scans places 2 and 3 again), and at last
//   to type the path of the volume's marker file (an empty answer, or no input, cancels:
//   the run ends with an ERROR naming the volume and the places searched).
// A volume found in places 2, 3 or through the typed marker is remembered in [Path]
// VOL_<volume id> (for the typed marker: every volume its lines list).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/binary.h"
#include "retrieval_workers/download_args.h"

namespace tamvok::retrieval {

// True when folder holds a marker file that lists volume_id (unreadable markers do not).
bool folder_holds_volume(const std::filesystem::path& folder, std::string_view volume_id);

// Finds the survey files on the disc volumes without regard to case (ISO 9660 discs show
// upper-case names). Each folder of a volume is listed once, and only when a name is not
// found as given, so that a search of many surveys does not list a folder of thousands of
// files per survey; the folder the surveys are fetched from is kept open, and its files
// opened by their names in it.
class VolumeFileFinder {
  public:
    VolumeFileFinder() = default;
    VolumeFileFinder(const VolumeFileFinder&) = delete;
    VolumeFileFinder& operator=(const VolumeFileFinder&) = delete;
    ~VolumeFileFinder();

    // The regular file folder/file_name below volume_folder ("c77/0123" and
    // "<survey id>.c77", "b93/0123" and "<name>.b93"), or nothing.
    std::optional<std::filesystem::path> find(const std::string& volume_folder,
                                              std::string_view folder, std::string_view file_name);
    // The same file opened for reading; nothing when there is no such regular file. Throws
    // formats::FormatError ("Cannot Open: <path>", errno set) when the file is there but
    // cannot be opened.
    std::optional<formats::BinaryFile> open(const std::string& volume_folder,
                                            std::string_view folder, std::string_view file_name);

  private:
    // A folder as listed: where it is, and its file names by their lower-case form.
    struct Listing {
        std::string folder;  // with a trailing separator; empty when there is no such folder
        std::unordered_map<std::string, std::string> names;
    };
    // The listing of a folder (listed once).
    const Listing& listing(const std::string& volume_folder, std::string_view folder);

    // Per volume folder and folder: its listing.
    std::unordered_map<std::string, Listing> folders_;
    // The folder open for the surveys now fetched: its key, path (with a trailing
    // separator) and descriptor.
    std::string open_key_;
    std::string open_path_;
    int open_fd_ = -1;
};

namespace DOWNLOAD_SUBS {

// Locates the volume (8 characters, e.g. "HYDRUX01") and sets state.current_volume,
// state.volume_folder (with a trailing "/") and state.PathData (volume folder + the last
// nine characters of PathData, e.g. "b93/0000/"). Does not return when the user gives up:
// ERROR "SORRY, Unsuccessful Download: volume <id> not found in <places>" under
// "OUTPUT FILES INCOMPLETE!", then ProgramStop.
void LOAD_CD(TamvokInterface& ti, DownloadState& state, std::string_view volume_id);

// True when the survey's volume is not the one located last (always true before the first
// LOAD_CD of a run, whatever the volume number).
bool needs_volume(const DownloadState& state, std::string_view volume_id);
// LOAD_CD when needs_volume.
void ensure_volume(TamvokInterface& ti, DownloadState& state, std::string_view volume_id);

// PathData with the survey's 4-character VOLDIR in place of its volume folder part (the
// last five characters "0000/"), e.g. "/media/u/HYD01/b93/0123/".
std::string path_data_for(const DownloadState& state, std::string_view voldir);

}  // namespace DOWNLOAD_SUBS

}  // namespace tamvok::retrieval
