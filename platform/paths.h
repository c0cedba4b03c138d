// Folder and file-name helpers. Folders are kept with one trailing "/", the way the
// initialisation file stores them; every path in program code is built through here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamvok::platform {

// The folder separator of the suite's paths.
inline constexpr char kSeparator = '/';

// The folder with exactly one trailing "/"; an empty folder stays empty.
std::string folder_with_slash(std::string_view folder);

// folder (given a trailing "/" when it has none) followed by name; an empty folder gives name.
std::string join(std::string_view folder, std::string_view name);

// Finds relative (one or more components separated by "/") below root, matching every
// component without regard to case; an exact match of a component is preferred.
// Returns the path as it exists on disc, or nothing; a "." or ".." component gives nothing,
// so that a name read from a file cannot lead outside root.
std::optional<std::filesystem::path> find_nocase(const std::filesystem::path& root,
                                                 std::string_view relative);

// The folder holding the running program, with a trailing "/".
std::string program_folder();

// A file name is plain when it is not empty, holds no "/" and is not "." or "..".
bool is_plain_file_name(std::string_view name);

}  // namespace tamvok::platform
