/*
 * Repeats console questions until the answers fit, so callers receive usable numbers without a
 * failure value to check.
 */
#include "worker_utilities/grid_questions.h"

#include "worker_utilities/utility_run.h"

namespace tamvok::utilities {

int32_t ask_at_least(platform::Console& console, std::string_view prompt, int32_t minimum) {
    while (true) {
        const std::optional<int32_t> n = free_integer(answer(console, prompt));
        if (n && *n >= minimum) return *n;
    }
}

int32_t ask_number_type(platform::Console& console) {
    while (true) {
        int32_t bytes = 0;
        while (bytes != 2 && bytes != 4 && bytes != 8) {
            // An answer that is no integer becomes 0, which repeats the question.
            bytes = free_integer(
                        answer(console, " Enter number of bytes in cell-values (2 or 4 or 8) =>"))
                        .value_or(0);
        }
        while (true) {
            const char c =
                first_character(answer(console, " Enter number type (integer or float) =>"));
            if (c == 'I' || c == 'i') {
                // Leaves only the inner loop; the outer one sets bytes to 0 and asks the size
                // again.
                if (bytes == 8) break;
                return bytes;
            }
            if (c == 'F' || c == 'f') {
                if (bytes == 2) continue;
                // The sign carries the type: a 4-byte real gives -4.
                return -bytes;
            }
            break;
        }
    }
}

}  // namespace tamvok::utilities
