// Fixed-length, blank-padded text fields of the console-window programs.
//
// A field is a std::string whose size is the field's width; its used length is the
// length without trailing blanks. Values that would not fit a field are never cut
// silently where they are paths or names: assign_checked reports them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamvok {

// A value longer than the field it goes into.
class FieldTooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request to stop the program with an exit status. The programs' mains catch it;
// library code never exits the process itself.
struct ProgramStop {
    int status = 0;
};

// text cut or blank-padded to width characters.
std::string fixed(std::string_view text, size_t width);
// The used length: the length without trailing blanks.
size_t used_length(std::string_view text);
// The text without trailing blanks.
std::string_view used(std::string_view text);
// field := value blank-padded to the field's width. Throws FieldTooLong naming what when
// the value without trailing blanks is longer than the field.
void assign_checked(std::string& field, std::string_view value, std::string_view what);

}  // namespace tamvok
