/*
 * Edits text in place inside fields whose width is the string's own size, so a field never grows
 * or shrinks here. The used length, found by dropping trailing blanks, bounds most of the loops
 * and keeps the padding out of the work. The routines share no state and can be called in any
 * order.
 */
#include "worker_common/strings.h"

#include "formats/fields.h"
#include "platform/paths.h"

namespace tamvok {

void UPPERCASE(std::string& text) {
    size_t n = formats::trim_right(text).size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
}

void LOWERCASE(std::string& text) {
    size_t n = formats::trim_right(text).size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
    }
}

void C2FSTRING(std::string& text) {
    size_t nul = text.find('\0');
    if (nul == std::string::npos) return;
    // Text left over behind the NUL is wiped too: "AB", NUL, "CD" becomes "AB" and three blanks.
    for (size_t i = nul; i < text.size(); ++i) text[i] = ' ';
}

void TRIM_A_STRING(std::string& text, int16_t& newlen) {
    constexpr size_t kWork = 80;
    std::string work(kWork, ' ');
    size_t j = 0;  // next free position of the work field, 0-based
    bool after_word = false;
    size_t n = formats::trim_right(text).size();
    for (size_t i = 0; i < n && j < kWork; ++i) {
        // The work field starts out blank, so a gap needs only a step of j. after_word lets just
        // the first blank after a word take that step: "  A  B" becomes "A B" with newlen 3.
        if (text[i] != ' ') {
            work[j] = text[i];
            newlen = static_cast<int16_t>(j + 1);
            ++j;
            after_word = true;
        } else if (after_word) {
            ++j;
            after_word = false;
        }
    }
    text = formats::format_a(work, text.size());
}

void SUBSTITUTE_CHAR(std::string& text, char old_char, char new_char) {
    size_t n = formats::trim_right(text).size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == old_char) text[i] = new_char;
    }
}

void GET_FILE_PARTS(const std::string& path, std::string& folder, std::string& name,
                    std::string& ext) {
    std::string_view work = formats::trim_right(path);
    std::string_view folder_part;
    size_t slash = work.rfind(platform::kSeparator);
    if (slash != std::string_view::npos) {
        folder_part = work.substr(0, slash + 1);
        work = formats::trim_right(work.substr(slash + 1));
    }
    std::string_view name_part = work;
    std::string_view ext_part;
    // A leading dot makes the whole rest the extension, so ".ini" has an empty name. A dot at the
    // very end stays in the name, so "abc." has an empty extension.
    size_t dot = work.rfind('.');
    if (dot == 0) {
        name_part = {};
        ext_part = work;
    } else if (dot != std::string_view::npos && dot + 1 < work.size()) {
        name_part = work.substr(0, dot);
        ext_part = work.substr(dot);
    }
    formats::assign_checked(folder, folder_part, "Folder");
    formats::assign_checked(name, name_part, "File name");
    formats::assign_checked(ext, ext_part, "Extension");
}

}  // namespace tamvok
