/*
 * Cuts, pads and measures blank-padded text, with assign_checked building on used and fixed to
 * refuse what fixed alone would cut.
 */
#include "worker_common/fixed_text.h"

namespace tamvok {

std::string fixed(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

size_t used_length(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view used(std::string_view text) { return text.substr(0, used_length(text)); }

void assign_checked(std::string& field, std::string_view value, std::string_view what) {
    std::string_view body = used(value);
    if (body.size() > field.size()) {
        throw FieldTooLong(std::string(what) + " is longer than " + std::to_string(field.size()) +
                           " characters: " + std::string(body));
    }
    field = fixed(body, field.size());
}

}  // namespace tamvok
