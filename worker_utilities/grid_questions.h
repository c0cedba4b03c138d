// The questions with which Nembra and Solvech let the user describe a binary grid of their
// own: counts and the cells' number type. Each is asked again until it is answered well;
// the end of input ends the program (utility_run.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"

namespace tamvok::utilities {

// Asks until the answer is an integer of at least minimum.
int32_t ask_at_least(platform::Console& console, std::string_view prompt, int32_t minimum);

// The cells' size and number type: " Enter number of bytes in cell-values (2 or 4 or 8) =>"
// until 2, 4 or 8, then " Enter number type (integer or float) =>" by its first letter:
// integers of 2 or 4 bytes (number type 2 or 4), reals of 4 or 8 bytes (-4 or -8). An
// integer of 8 bytes, or any other letter, asks the size again; a real of 2 bytes asks the
// type again.
int32_t ask_number_type(platform::Console& console);

}  // namespace tamvok::utilities
