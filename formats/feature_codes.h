// The feature-code table zerize.ccd in the software folder: one hydrographic feature (carto)
// code a line, with its description and whether it is a point or a line feature.
//
//   columns 1-3   the code, a decimal integer right-justified (leading blanks allowed)
//   column 4      a separator (not read)
//   from 5        the description; a line whose text, compared in lower case, holds
//                 "(line feature)" is a line feature whose description ends just before
//                 that marker, any other line a point feature described to its end
//
// The reader takes CR LF or LF; the writer ends every line with CR LF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::formats {

inline constexpr std::string_view kFeatureCodeFileName = "zerize.ccd";

// One entry of the table.
struct TCartoCodeRec {
    static constexpr int kCodeColumn = 1;
    static constexpr int kCodeWidth = 3;
    static constexpr int kDescriptionColumn = 5;
    static constexpr size_t kMaxDescription = 80;
    static constexpr std::string_view kPointFeature = "Point Feature";
    static constexpr std::string_view kLineFeature = "Line Feature";
    // Marks a line feature (compared in lower case).
    static constexpr std::string_view kLineMarker = "(line feature)";
    // The codes the 3 columns can hold.
    static constexpr int kMinCode = -99;
    static constexpr int kMaxCode = 999;

    int16_t code = 0;
    std::string kind = std::string(kPointFeature);  // "Point Feature" or "Line Feature"
    std::string description;                        // at most 80 characters

    bool is_line_feature() const { return kind == kLineFeature; }

    bool operator==(const TCartoCodeRec&) const = default;
};

// Decodes one line; nothing when columns 1-3 do not hold an integer (a blank or empty
// line included).
std::optional<TCartoCodeRec> decode_carto_code_line(std::string_view line);
// Encodes one entry: the code in 3 columns, a blank, the description, and the marker
// "(line feature)" after it for a line feature.
std::string encode_carto_code_line(const TCartoCodeRec& entry);

// The first entry with the code (a code written on two lines: the first wins); nullptr
// when there is none.
const TCartoCodeRec* find_carto_code(const std::vector<TCartoCodeRec>& table, int code);

// Reads the table in file order. Throws FormatError when the file cannot be read, and for
// a line whose columns 1-3 are not an integer (naming the line).
std::vector<TCartoCodeRec> read_feature_codes(const std::filesystem::path& path);
// Writes the table. Throws FormatError for an entry that would not read back as written (a
// code outside -99..999, a kind other than the two, a description over 80 characters,
// holding a line end, or holding the line-feature marker) and when the file cannot be
// written.
void write_feature_codes(const std::filesystem::path& path,
                         const std::vector<TCartoCodeRec>& table);

}  // namespace tamvok::formats
