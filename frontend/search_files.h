// The files of a search in the work folder, and the rules that name them:
//
//   <WORK><key>.cri    criteria (written by the front-end)
//   <WORK><key>.mgn    search results (written by the search worker)
//   <WORK><key>/       the search folder: listings <key>.lsl and <key>.lss, the header
//                      file, plots, downloads and the completion files of the tasks
//
// A search key is 1-8 characters of A-Z, 0-9 and "_"; every routine that makes a path or
// deletes a file from a key checks it first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::frontend {

inline constexpr size_t kMaxKeyLength = 8;

// 1-8 characters of A-Z, 0-9 and "_".
bool is_search_key(std::string_view key);
// The character as the key field takes it: a lower-case letter in upper case, capitals,
// digits and "_" as they are; nothing for any other character.
std::optional<char> key_character(char c);
// The text with every character the key field refuses dropped and letters in upper case,
// cut to 8 characters (what pasting into the key field keeps).
std::string filter_key_text(std::string_view text);

// A folder with one trailing "/".
std::string with_slash(std::string_view folder);

// <folder><key>/
std::string search_folder_of(std::string_view work_folder, std::string_view key);

// The header file extension of a database kind: ".h88" (2), ".h77" (3, 4), ".h93" (5),
// ".h04" (6); empty for another kind.
std::string header_extension(uint8_t kind);

// The search worker of a database kind: "tsearch" (trackline kinds), "zidorez"
// (hydrographic), "wsearch" (Wyk); empty for a kind no delivered program searches (ARO88).
std::string search_worker_for_kind(uint8_t kind);

// Deletes a search's files: <folder><key>.mgn and <folder><key>.cri, and every file in the
// search folder <folder><key>/ (then the folder itself when it is left empty). Read-only
// files are kept, and so is anything in sub-folders. A key that is not a search key
// deletes nothing and gives false; otherwise true (failures to delete are not reported).
bool DeleteSearchFiles(std::string_view folder, std::string_view key);

// Whether anything of a search exists: <folder><key>.mgn, <folder><key>.cri or the folder
// <folder><key>/.
bool search_files_exist(std::string_view folder, std::string_view key);

// The search named by a file given on the command line.
struct CommandLineSearch {
    std::string path;       // the file, as given
    std::string folder;     // the work folder of the search, with "/"
    std::string extension;  // lower case, with its "."
    std::string key;        // empty: the file names no search to open
};

// The file of the command line: arguments 1 to 4 joined with one blank, trimmed (a path
// holding blanks may arrive split). Empty when there are no arguments.
std::string command_line_file(const std::vector<std::string>& arguments);

// The search a command-line file names: ".mgn" and ".cri" lie in the work folder; the
// listings and header files (".lsl", ".lss", ".h77", ".h88", ".h93", ".h04") lie in the
// search folder <work>/<key>/. Other extensions, and names that do not give a search key,
// name no search (key empty). Throws windowed::MyException "Unable to find Tamvok file:"
// with the path when the file does not exist.
CommandLineSearch parse_command_line_file(const std::string& path);

}  // namespace tamvok::frontend
