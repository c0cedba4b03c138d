// The lookup lists that come with a database inventory, in its inventory folder, named
// by the database id and the list's extension:
//
//   <dbid>.cod  Wyk coverage codes        code 1-2 (sub-code 3-4), name from column 6, ends "ZZ"
//   <dbid>.cin  trackline source institutions, one a line, to the end of the file
//   <dbid>.cpl  hydrographic platforms, one a line, to the end of the file
//   <dbid>.cou  Wyk countries             code 1-2, name from column 4, ends "ZZ"
//   <dbid>.chd  horizontal datums         hydrographic: code 1-5, name from column 7, ends "ZUVXX"
//                                         Wyk: code 1-5, name from column 7, ends "ZZZZZ"
//   <dbid>.csd  vertical/sounding datums  hydrographic: code 1-2, name from column 4, ends "99"
//                                         Wyk: code 1-6, name from column 8, ends "ZZZZZZ"
//
// Code lists end with a terminator line whose code is the end marker; that line carries a
// name too (the name an unknown coverage code gets in the listings), so it is kept. Lines
// after it are not read. Lines are written with CR LF; the readers take CR LF or LF.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::formats {

// Column layout of one kind of code list. Columns from 1.
struct CodeListLayout {
    std::string_view extension;   // ".cod"
    int code_width;               // the code field, columns 1 .. code_width
    int name_column;              // the name runs from here to the end of the line
    std::string_view end_marker;  // a line whose first end_marker.size() columns hold it
};

// The list kinds, each its record definition.
inline constexpr CodeListLayout kCoverageCodeList{".cod", 4, 6, "ZZ"};
inline constexpr CodeListLayout kCountryCodeList{".cou", 2, 4, "ZZ"};
inline constexpr CodeListLayout kHydHorizontalDatumList{".chd", 5, 7, "ZUVXX"};
inline constexpr CodeListLayout kHydVerticalDatumList{".csd", 2, 4, "99"};
inline constexpr CodeListLayout kWykHorizontalDatumList{".chd", 5, 7, "ZZZZZ"};
inline constexpr CodeListLayout kWykSoundingDatumList{".csd", 6, 8, "ZZZZZZ"};

// Plain lists: one entry a line, to the end of the file.
inline constexpr std::string_view kInstitutionListExtension = ".cin";
inline constexpr std::string_view kPlatformListExtension = ".cpl";

// What the search listings take of a coverage name: columns 6-29.
inline constexpr int kCoverageNameWidth = 24;
// What the criteria dialogs and the search workers take of a country name: columns 4-39.
inline constexpr int kCountryNameWidth = 36;
// What Vexmold takes of any name.
inline constexpr int kCodeNameMaxWidth = 60;

// One line of a code list.
struct CodeEntry {
    std::string code;  // the code field without trailing blanks
    std::string name;  // from the name column, without trailing blanks

    bool operator==(const CodeEntry&) const = default;
};

struct CodeList {
    std::vector<CodeEntry> entries;       // the lines before the terminator
    std::optional<CodeEntry> terminator;  // the terminator line; none when the file ends first

    bool operator==(const CodeList&) const = default;
};

// The list's file name for a database: dbid + extension.
std::string code_list_file_name(std::string_view database_id, std::string_view extension);

// The database kind's datum lists ("hyd..." or "wyk..."); nothing for other kinds.
std::optional<CodeListLayout> horizontal_datum_layout(std::string_view database_id);
std::optional<CodeListLayout> vertical_datum_layout(std::string_view database_id);

// One line of a code list: the code blank-padded to its field, blanks up to the name
// column, the name; trailing blanks cut.
std::string format_code_line(const CodeListLayout& layout, const CodeEntry& entry);
// The entry of one line.
CodeEntry parse_code_line(const CodeListLayout& layout, std::string_view line);
// True when the line is the list's terminator.
bool is_code_list_end(const CodeListLayout& layout, std::string_view line);

// Reads a code list up to and including its terminator line. A file that ends before
// the terminator gives a list without one. Throws FormatError when the file cannot be read.
CodeList read_code_list(const std::filesystem::path& path, const CodeListLayout& layout);
// Writes the entries and the terminator line (when there is one). The terminator's code
// is the layout's end marker whatever the entry holds. Throws FormatError on failure.
void write_code_list(const std::filesystem::path& path, const CodeListLayout& layout,
                     const CodeList& list);

// Lookup rules.

// The first entry (the terminator line included) whose code equals code, trailing
// blanks ignored on both sides; nullptr when none.
const CodeEntry* find_code(const CodeList& list, std::string_view code);
// The name of code, or the code itself when the list does not hold it (Vexmold's rule).
std::string code_name_or_code(const CodeList& list, std::string_view code);
// The name of a Wyk coverage as the search listings give it (24 characters): the name of
// the first line whose code (columns 1-2) equals the two-character coverage code, or of
// the "ZZ" line when none does; blanks when the list has neither.
std::string coverage_name(const CodeList& list, std::string_view coverage_code);
// The coverage lines the criteria dialog offers: the entries whose code has no sub-code
// (columns 3-4 blank), each as its whole line.
std::vector<std::string> coverage_choices(const CodeList& list);
// The country lines the criteria dialog offers: each entry as code, a blank and name.
std::vector<std::string> country_choices(const CodeList& list);

// Plain lists (.cin, .cpl): every line to the end of the file, as it stands.
std::vector<std::string> read_plain_list(const std::filesystem::path& path);
void write_plain_list(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace tamvok::formats
