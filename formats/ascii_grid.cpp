/*
 * Reads and writes raster grids as text. A scan parses the words after the skipped lines to count
 * them and note whether one is spelled as a real, while the reader cuts the same kind of word
 * sequence into rows of a fixed column count. Both share one definition of a separator and of a
 * valid number, so they accept the same words. The reader works forward only: its current line and
 * the position in it carry over from one row to the next. Writing goes the other way, formatting
 * integers into padded fields and handing over the finished text in one piece.
 */
#include "formats/ascii_grid.h"

#include <charconv>
#include <cmath>

#include "formats/format_error.h"
#include "formats/grid_cells.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

// A run of separators counts as one, so "1,,2" holds two words and no empty field. The CR is
// included because getline removes only the LF.
bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// The next word of line from position on (advancing position); empty at the end.
std::string_view next_word(std::string_view line, size_t& position) {
    while (position < line.size() && is_separator(line[position])) ++position;
    const size_t start = position;
    while (position < line.size() && !is_separator(line[position])) ++position;
    // The word is a view into line and dies when the line is read anew.
    return line.substr(start, position - start);
}

// from_chars takes no leading plus, so one is removed first. It must use up the whole word
// ("12abc" fails), and the finite check turns away "nan" and "inf", which from_chars accepts.
bool parse_value(std::string_view word, double& value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

[[noreturn]] void not_a_number(const fs::path& path, uint64_t line, std::string_view word) {
    throw FormatError(path.string() + ": line " + std::to_string(line) + ": \"" +
                      std::string(word.substr(0, 40)) + "\" is not a grid value");
}

}  // namespace

AsciiGridScan scan_ascii_grid(const fs::path& path, uint64_t skip_lines) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // Opening a directory as a stream can succeed, hence the separate test; passing ec keeps that
    // test from throwing an exception of its own.
    if (!in || fs::is_directory(path, ec)) throw FormatError("Cannot Open: " + path.string());
    AsciiGridScan scan;
    std::string line;
    uint64_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Skipped lines are still counted, so messages give the line of the file. A file shorter
        // than skip_lines yields zero values, not an error.
        if (number <= skip_lines) continue;
        size_t position = 0;
        for (std::string_view word = next_word(line, position); !word.empty();
             word = next_word(line, position)) {
            double value = 0;
            if (!parse_value(word, value)) not_a_number(path, number, word);
            ++scan.values;
            // The spelling decides, not the value: "5.0" counts as a real.
            if (!scan.has_reals && word.find_first_of(".eE") != std::string_view::npos) {
                scan.has_reals = true;
            }
        }
    }
    // getline stops alike at the end and on a read error; only bad() tells them apart.
    if (in.bad()) throw FormatError(path.string() + ": cannot read the grid");
    return scan;
}

AsciiGridReader::AsciiGridReader(const fs::path& path, uint64_t header_lines, int32_t rows,
                                 int32_t columns)
    : path_(path), in_(path, std::ios::binary), rows_(rows), columns_(columns) {
    std::error_code ec;
    if (!in_ || fs::is_directory(path, ec)) throw FormatError("Cannot Open: " + path.string());
    if (rows < 1 || columns < 1) {
        throw FormatError(path.string() + ": grid of " + std::to_string(rows) + " rows and " +
                          std::to_string(columns) + " columns");
    }
    for (uint64_t i = 0; i < header_lines; ++i) {
        if (!next_line()) {
            throw FormatError(path.string() + ": the grid ends in its " +
                              std::to_string(header_lines) + " header lines");
        }
    }
    // Otherwise the last header line would still be in line_ and its words would be read as
    // values.
    line_.clear();
    position_ = 0;
}

bool AsciiGridReader::next_line() {
    if (!std::getline(in_, line_)) {
        if (in_.bad()) throw FormatError(path_.string() + ": cannot read the grid");
        return false;
    }
    ++line_number_;
    position_ = 0;
    return true;
}

std::vector<double> AsciiGridReader::read_row() {
    if (rows_read_ >= rows_) {
        throw FormatError(path_.string() + ": no row " + std::to_string(rows_read_ + 1) +
                          " in a grid of " + std::to_string(rows_) + " rows");
    }
    std::vector<double> values;
    // The cap keeps a huge column count from claiming memory before any values are found.
    values.reserve(static_cast<size_t>(std::min<int32_t>(columns_, 1 << 16)));
    // Words left on the line stay for the next call: with 3 columns, "1 2 3 4" gives one row and
    // starts the next with 4.
    while (static_cast<int32_t>(values.size()) < columns_) {
        const std::string_view word = next_word(line_, position_);
        if (word.empty()) {
            if (!next_line()) {
                throw FormatError(path_.string() + ": the grid ends in row " +
                                  std::to_string(rows_read_ + 1) + " after " +
                                  std::to_string(values.size()) + " of its " +
                                  std::to_string(columns_) + " values");
            }
            continue;
        }
        double value = 0;
        if (!parse_value(word, value)) not_a_number(path_, line_number_, word);
        values.push_back(value);
    }
    ++rows_read_;
    return values;
}

std::string ascii_grid_row(std::span<const int32_t> values, int32_t precision, int32_t nan_value) {
    std::string line;
    line.reserve(values.size() * 9);
    for (const int32_t v : values) {
        std::string text;
        int width = 7;
        if (precision == 10) {
            width = 9;
            // The empty value is not scaled: with nan_value -999, dividing would turn it into
            // -99.9.
            text = fixed_decimals(v == nan_value ? static_cast<double>(v) : v / 10.0, 1);
        } else {
            text = std::to_string(v);
        }
        const int pad = std::max<int>(1, width - static_cast<int>(text.size()));
        line.append(static_cast<size_t>(pad), ' ');
        line += text;
    }
    return line;
}

void write_ascii_grid(const fs::path& path, const std::vector<std::string>& header, int32_t rows,
                      int32_t columns, const std::vector<int32_t>& values, int32_t precision,
                      int32_t nan_value) {
    // The product is taken in 64 bits, since 50000 x 50000 overflows int32_t; the sign tests come
    // first because a negative count would convert to a huge one.
    if (rows < 1 || columns < 1 ||
        values.size() != static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns)) {
        throw FormatError(path.string() + ": " + std::to_string(values.size()) +
                          " values for a grid of " + std::to_string(rows) + " rows and " +
                          std::to_string(columns) + " columns");
    }
    std::string text;
    for (const std::string& line : header) text += line + "\r\n";
    for (int32_t r = 0; r < rows; ++r) {
        const std::span<const int32_t> row(values.data() + static_cast<size_t>(r) * columns,
                                           static_cast<size_t>(columns));
        text += ascii_grid_row(row, precision, nan_value) + "\r\n";
    }
    write_file_replacing(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace tamvok::formats
