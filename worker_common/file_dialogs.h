// File choice for the console-window programs. The file dialogs become a prompt in the
// program's window: the user types the file's path (relative paths start in the given
// folder); an empty line, or no input at all, is a Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace tamvok {

// Dialog flags the prompts honour.
inline constexpr int32_t kOfnOverwritePrompt = 0x2;
inline constexpr int32_t kOfnPathMustExist = 0x800;
inline constexpr int32_t kOfnFileMustExist = 0x1000;
inline constexpr int32_t kOpenFileDefaultFlags = 0x1004;
inline constexpr int32_t kSaveAsDefaultFlags = 0x802;

// One existing file. On OK: folder := the chosen folder with a trailing "/", file := the
// chosen name, ext := its extension with the dot (cut to ext's width), when it has one;
// true. On Cancel: false, the texts unchanged (a blank ext without a filter becomes ".*").
// Each output keeps its field width; a chosen path that does not fit is refused and asked
// again.
bool OPEN_FILE_DIALOG(platform::Console& console, std::string& folder, std::string& file,
                      const std::string& description, std::string& ext, const std::string& title,
                      int32_t flags = 0, const std::string& filter = {});

// A file to write; the same arguments and results (a blank ext is not replaced).
bool SAVEAS_FILE_DIALOG(platform::Console& console, std::string& folder, std::string& file,
                        const std::string& description, std::string& ext,
                        const std::string& title, int32_t flags = 0,
                        const std::string& filter = {});

}  // namespace tamvok
