// Routines on fixed-length, blank-padded text fields: case changes, turning a
// NUL-terminated text into a field, collapsing blanks, replacing characters and
// cutting a path into folder, name and extension.
#pragma once

#include <cstdint>
#include <string>

namespace tamvok {

// a-z become A-Z in positions 1 to the used length; all other bytes unchanged.
void UPPERCASE(std::string& text);
// A-Z become a-z in positions 1 to the used length.
void LOWERCASE(std::string& text);
// The first NUL and every character after it become blanks.
void C2FSTRING(std::string& text);
// Leading blanks removed and inner runs of blanks shrunk to one; newlen := the position of
// the last kept character (unchanged for an all-blank text). At most 80 characters are kept.
void TRIM_A_STRING(std::string& text, int16_t& newlen);
// Every old in positions 1 to the used length becomes new_char.
void SUBSTITUTE_CHAR(std::string& text, char old_char, char new_char);
// Splits a path at its last "/" and last dot into folder (with its "/"), name and
// extension (with its dot). The outputs keep their widths; a part that does not fit its
// field throws formats::FieldTooLong.
void GET_FILE_PARTS(const std::string& path, std::string& folder, std::string& name,
                    std::string& ext);

}  // namespace tamvok
