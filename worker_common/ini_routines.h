// Key-by-key access to tamvok_.ini for the console-window programs.
//
// The file name is passed as the programs keep it: a path, or the bare name
// "tamvok_.ini", which is looked up in the suite's usual places. Texts are fixed-length
// fields; trailing blanks of the file, section and key names do not count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamvok {

// The not-found marker: an entry whose value is exactly this counts as missing.
inline constexpr const char* kIniFailed = "iniFAILed";

// True when the key was found: value := the entry's text, blank-padded to value's width.
// False when the file, section or key is missing: value := default_value.
// length := the used length of value. An entry (or default) longer than value's width
// throws formats::FieldTooLong; nothing is ever cut.
bool GET_INI_STRING(const std::string& inifile, const std::string& section,
                    const std::string& key, const std::string& default_value, std::string& value,
                    int16_t& length);

// Writes key=value (value without trailing blanks) into the section, creating the file,
// section or key as needed. True when written.
bool PUT_INI_STRING(const std::string& inifile, const std::string& section,
                    const std::string& key, const std::string& value);

// Reads every "key=value" entry of a section into keys and values (each element keeps its
// width; texts are cut to it). At most capacity entries are stored; entries beyond it are
// skipped. Lines without "=" are skipped. count := the number stored; true when count > 0.
bool GET_INI_STRINGS(const std::string& inifile, const std::string& section,
                     std::vector<std::string>& keys, std::vector<std::string>& values,
                     int32_t capacity, int32_t& count);

// folder := the current folder, blank-padded to its width. False when the current folder
// cannot be read or is longer than the field (folder is then blank).
bool GET_CURRENT_DIR(std::string& folder);

}  // namespace tamvok
