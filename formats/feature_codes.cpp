/*
 * Turns lines of the feature-code table into entries and entries back into lines, and builds
 * reading and writing of the whole file on those two conversions. Reading gives up at the first
 * line that does not decode. Writing checks and encodes every entry before the file is touched, so
 * a refused entry leaves an older table as it was.
 */
#include "formats/feature_codes.h"

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using C = TCartoCodeRec;

// Changes only A to Z and keeps the length, so a position found in the result also holds in the
// original text.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// What is wrong with an entry for writing, or nothing.
std::optional<std::string> unwritable(const TCartoCodeRec& e) {
    if (e.code < C::kMinCode || e.code > C::kMaxCode) {
        return "code " + std::to_string(e.code) + " does not fit columns 1-3";
    }
    if (e.kind != C::kPointFeature && e.kind != C::kLineFeature) {
        return "code " + std::to_string(e.code) + " has the kind '" + e.kind +
               "', neither a point nor a line feature";
    }
    // The reader keeps only 80 characters, so a longer text would come back cut.
    if (e.description.size() > C::kMaxDescription) {
        return "code " + std::to_string(e.code) + " has a description over 80 characters";
    }
    if (e.description.find_first_of("\r\n") != std::string::npos) {
        return "code " + std::to_string(e.code) + " has a line end in its description";
    }
    // The reader cuts at the first marker and makes the entry a line feature, so such a
    // description could not come back whole.
    if (lower(e.description).find(C::kLineMarker) != std::string::npos) {
        return "code " + std::to_string(e.code) + " holds the marker \"(line feature)\"" +
               " in its description";
    }
    return std::nullopt;
}

}  // namespace

std::optional<TCartoCodeRec> decode_carto_code_line(std::string_view line) {
    // read_int gives 0 for blank columns, so without this test an empty line would become code 0.
    if (field_blank(line, C::kCodeColumn, C::kCodeWidth)) return std::nullopt;
    std::optional<int64_t> code = read_int(line, C::kCodeColumn, C::kCodeWidth);
    if (!code) return std::nullopt;
    TCartoCodeRec entry;
    entry.code = static_cast<int16_t>(*code);
    std::string_view text = line.size() >= static_cast<size_t>(C::kDescriptionColumn)
                                ? line.substr(C::kDescriptionColumn - 1)
                                : std::string_view{};
    // Searched over the whole line. In "  7 Wreck (line feature)" the marker is at offset 10, so
    // the description is the six characters "Wreck " with its blank, and encoding gives the same
    // line again.
    const size_t marker = lower(line).find(C::kLineMarker);
    if (marker != std::string::npos) {
        entry.kind = std::string(C::kLineFeature);
        const size_t start = C::kDescriptionColumn - 1;
        text = marker > start ? line.substr(start, marker - start) : std::string_view{};
    }
    entry.description = std::string(text.substr(0, C::kMaxDescription));
    return entry;
}

std::string encode_carto_code_line(const TCartoCodeRec& entry) {
    std::string line = format_i(entry.code, C::kCodeWidth) + " " + entry.description;
    if (entry.is_line_feature()) line += C::kLineMarker;
    return line;
}

// The pointer goes into the table and holds only while the table is not changed.
const TCartoCodeRec* find_carto_code(const std::vector<TCartoCodeRec>& table, int code) {
    for (const TCartoCodeRec& entry : table) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

std::vector<TCartoCodeRec> read_feature_codes(const fs::path& path) {
    std::vector<TCartoCodeRec> table;
    const std::vector<std::string> lines = read_text_lines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::optional<TCartoCodeRec> entry = decode_carto_code_line(lines[i]);
        if (!entry) {
            throw FormatError(path.string() + ": line " + std::to_string(i + 1) +
                              ": columns 1-3 ('" + read_text(lines[i], 1, C::kCodeWidth) +
                              "') do not hold a feature code");
        }
        table.push_back(std::move(*entry));
    }
    return table;
}

void write_feature_codes(const fs::path& path, const std::vector<TCartoCodeRec>& table) {
    std::vector<std::string> lines;
    for (const TCartoCodeRec& entry : table) {
        if (std::optional<std::string> why = unwritable(entry)) {
            throw FormatError(path.string() + ": " + *why);
        }
        lines.push_back(encode_carto_code_line(entry));
    }
    write_text_lines(path, lines);
}

}  // namespace tamvok::formats
