/*
 * Converts code-list lines between text and entries, reads and writes whole lists, and answers
 * lookups and dialog choices from a list held in memory. One column layout serves both directions:
 * read_code_list parses a line and tests it for the end marker, and write_code_list formats the
 * entries back into the same columns. The lookups work on a list already read and turn to its
 * terminator after the entries. Plain lists need no layout and pass through as lines.
 */
#include "formats/lookup_lists.h"

#include "formats/binary.h"
#include "formats/fields.h"

namespace tamvok::formats {

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    // substr clips at the end of text, so a text shorter than prefix compares unequal instead of
    // throwing.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string code_list_file_name(std::string_view database_id, std::string_view extension) {
    return std::string(database_id) + std::string(extension);
}

std::optional<CodeListLayout> horizontal_datum_layout(std::string_view database_id) {
    if (starts_with(database_id, "hyd")) return kHydHorizontalDatumList;
    if (starts_with(database_id, "wyk")) return kWykHorizontalDatumList;
    return std::nullopt;
}

std::optional<CodeListLayout> vertical_datum_layout(std::string_view database_id) {
    if (starts_with(database_id, "hyd")) return kHydVerticalDatumList;
    if (starts_with(database_id, "wyk")) return kWykSoundingDatumList;
    return std::nullopt;
}

std::string format_code_line(const CodeListLayout& layout, const CodeEntry& entry) {
    std::string line = format_a(entry.code, layout.code_width);
    // For the .chd lists this is 7 - 1 - 5 = 1 blank, which puts the name in column 7.
    line += blanks(layout.name_column - 1 - layout.code_width);
    line += entry.name;
    return std::string(trim_right(line));
}

CodeEntry parse_code_line(const CodeListLayout& layout, std::string_view line) {
    CodeEntry entry;
    entry.code = read_trimmed(line, 1, layout.code_width);
    size_t from = static_cast<size_t>(layout.name_column - 1);
    // A line that stops before the name column leaves the name empty; the test also keeps substr
    // from throwing on a start past the end.
    if (line.size() > from) entry.name = std::string(trim_right(line.substr(from)));
    return entry;
}

bool is_code_list_end(const CodeListLayout& layout, std::string_view line) {
    return starts_with(line, layout.end_marker);
}

CodeList read_code_list(const std::filesystem::path& path, const CodeListLayout& layout) {
    CodeList list;
    for (const std::string& line : read_text_lines(path)) {
        // Parsed before the end test, because the terminator's name is kept as well.
        CodeEntry entry = parse_code_line(layout, line);
        if (is_code_list_end(layout, line)) {
            list.terminator = std::move(entry);
            break;
        }
        list.entries.push_back(std::move(entry));
    }
    return list;
}

void write_code_list(const std::filesystem::path& path, const CodeListLayout& layout,
                     const CodeList& list) {
    std::vector<std::string> lines;
    for (const CodeEntry& entry : list.entries) lines.push_back(format_code_line(layout, entry));
    if (list.terminator) {
        // A copy, so that the end marker can replace its code while the caller's list stays as it
        // is.
        CodeEntry end = *list.terminator;
        end.code = std::string(layout.end_marker);
        lines.push_back(format_code_line(layout, end));
    }
    write_text_lines(path, lines);
}

// The result points into list, so it holds only while list lives and its entries are not changed.
const CodeEntry* find_code(const CodeList& list, std::string_view code) {
    std::string_view wanted = trim_right(code);
    for (const CodeEntry& entry : list.entries) {
        if (trim_right(entry.code) == wanted) return &entry;
    }
    if (list.terminator && trim_right(list.terminator->code) == wanted) return &*list.terminator;
    return nullptr;
}

std::string code_name_or_code(const CodeList& list, std::string_view code) {
    const CodeEntry* entry = find_code(list, code);
    return entry ? entry->name : std::string(code);
}

std::string coverage_name(const CodeList& list, std::string_view coverage_code) {
    const std::string wanted = format_a(coverage_code, 2);
    for (const CodeEntry& entry : list.entries) {
        // Both sides are cut to two columns, so an entry with a sub-code such as "AB12" also
        // matches "AB"; the earlier line wins.
        if (format_a(entry.code, 2) == wanted) return format_a(entry.name, kCoverageNameWidth);
    }
    // An unknown code takes the name of the terminator line.
    if (list.terminator) return format_a(list.terminator->name, kCoverageNameWidth);
    return blanks(kCoverageNameWidth);
}

std::vector<std::string> coverage_choices(const CodeList& list) {
    std::vector<std::string> lines;
    for (const CodeEntry& entry : list.entries) {
        if (entry.code.size() > 2) continue;  // a sub-code in columns 3-4
        lines.push_back(format_code_line(kCoverageCodeList, entry));
    }
    return lines;
}

std::vector<std::string> country_choices(const CodeList& list) {
    std::vector<std::string> lines;
    for (const CodeEntry& entry : list.entries) {
        lines.push_back(format_code_line(kCountryCodeList, entry));
    }
    return lines;
}

std::vector<std::string> read_plain_list(const std::filesystem::path& path) {
    return read_text_lines(path);
}

void write_plain_list(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    write_text_lines(path, lines);
}

}  // namespace tamvok::formats
