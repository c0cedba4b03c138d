// Where disc volumes may be mounted: the scan roots that the retrieval workers search for a
// survey's volume and that the coastline choice searches for the setup disc.
//
// The defaults are the mount points of optical media (iso9660 and udf entries of
// /proc/self/mounts), then every folder in /media/$USER/, /run/media/$USER/ and /mnt/.
// The environment variable TAMVOK_VOLUME_ROOTS, a ":"-separated list, replaces them: an
// entry "DIR" is a candidate folder itself, an entry "DIR/*" stands for every sub-folder
// of DIR (in name order).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamvok::platform {

// The environment variable that replaces the default scan roots.
inline constexpr const char* kVolumeRootsVariable = "TAMVOK_VOLUME_ROOTS";

// The scan roots as written ("DIR" or "DIR/*"): TAMVOK_VOLUME_ROOTS when set, else the
// optical mount points, "/media/$USER/*", "/run/media/$USER/*" and "/mnt/*".
std::vector<std::string> volume_scan_roots();
// The candidate folders of scan roots, each with a trailing "/", in order, without
// repeats; "DIR/*" entries expand to the sub-folders that exist.
std::vector<std::string> expand_volume_roots(const std::vector<std::string>& roots);
// The candidate folders of the scan roots in use: expand_volume_roots(volume_scan_roots()).
std::vector<std::string> volume_candidate_folders();
// The mount points of iso9660 and udf file systems in a mounts table (the format of
// /proc/self/mounts; octal escapes such as "\040" decoded).
std::vector<std::string> optical_mount_points(std::string_view mounts_table);

}  // namespace tamvok::platform
