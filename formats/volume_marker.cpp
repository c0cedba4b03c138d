#include "formats/volume_marker.h"

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace {

using Line = VolumeMarkerLine;

bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

char to_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view p : prefixes) {
        if (text.starts_with(p)) return true;
    }
    return false;
}

}  // namespace

std::string VolumeMarkerLine::database_code() const {
    return read_text(volume_id, kIdColumn, kDatabaseCodeWidth);
}

std::string VolumeMarkerLine::volume_number() const {
    return read_text(volume_id, kVolumeNumberColumn, kVolumeNumberWidth);
}

// Columns count within the whole line but version starts at column 10, so column 11 becomes
// position 11 - 10 + 1 = 2: "V50" gives "50".
std::string VolumeMarkerLine::grid_version_digits() const {
    return read_text(version, kGridVersionColumn - kVersionColumn + 1, kGridVersionWidth);
}

// A version too short to have a second character gives no '5' here, so such a line does not count
// as version 5.
bool VolumeMarkerLine::is_version5() const {
    return read_text(version, kDataSetColumn - kVersionColumn + 1, 1)[0] == kDataSetVersion5;
}

bool VolumeMarkerLine::names_volume(std::string_view id) const {
    // An id longer than eight characters cannot match; refusing it first means format_a is only
    // given ids that fit the field.
    if (id.size() > static_cast<size_t>(kIdWidth)) return false;
    return read_text(volume_id, 1, kIdWidth) == format_a(id, kIdWidth) && is_version5();
}

bool VOLUME_MARKER_FILE::lists_volume(std::string_view volume_id) const {
    for (const Line& line : lines) {
        if (line.names_volume(volume_id)) return true;
    }
    return false;
}

bool VOLUME_MARKER_FILE::is_multi_volume() const {
    return !lines.empty() && lines.front().volume_number() == kMultiVolumeNumber;
}

std::optional<VolumeMarkerCustomSet> VOLUME_MARKER_FILE::custom_set() const {
    if (!is_multi_volume()) return std::nullopt;
    const Line& first = lines.front();
    if (first.title.empty()) return std::nullopt;
    if (!starts_with_any(first.volume_id, {"TRK", "HYD", "WYK", "GRD"})) return std::nullopt;
    return VolumeMarkerCustomSet{first.database_code(), first.title};
}

std::vector<std::string> VOLUME_MARKER_FILE::volume_list() const {
    std::vector<std::string> ids;
    if (lines.empty()) return ids;
    if (!is_multi_volume()) {
        const std::string& id = lines.front().volume_id;
        if (is_valid_volume_id(id) || is_suite_volume_id(id)) ids.push_back(id);
        return ids;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        if (is_valid_volume_id(lines[i].volume_id)) ids.push_back(lines[i].volume_id);
    }
    return ids;
}

std::vector<std::string> VOLUME_MARKER_FILE::listed_volume_ids() const {
    std::vector<std::string> ids;
    for (const Line& line : lines) {
        if (is_valid_volume_id(line.volume_id) || is_suite_volume_id(line.volume_id)) {
            ids.push_back(line.volume_id);
        }
    }
    return ids;
}

// The length test guards the fixed indexes below. "HYDRUX05" passes: three letters, three letters
// or digits, two digits. "CDCRUXXX" fails at its seventh character.
bool is_valid_volume_id(std::string_view id) {
    if (id.size() != static_cast<size_t>(Line::kIdWidth)) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!is_upper(id[i])) return false;
    }
    for (size_t i = 3; i < static_cast<size_t>(Line::kDatabaseCodeWidth); ++i) {
        if (!is_upper(id[i]) && !is_digit(id[i])) return false;
    }
    return is_digit(id[6]) && is_digit(id[7]);
}

bool is_suite_volume_id(std::string_view id) {
    return id == kCustomDataVolumeId || id == kDownloadedDataVolumeId ||
           id == kDownloadedGridsVolumeId;
}

bool is_valid_data_version(std::string_view version) {
    return version.size() == static_cast<size_t>(Line::kVersionWidth) && version[0] == 'V' &&
           is_digit(version[1]) && is_digit(version[2]);
}

// For "hyd" and "0312" the result is "HYD" + "RUX" + "03" = "HYDRUX03". The voldir is not checked
// here.
std::string volume_id_for_survey(std::string_view database_id, std::string_view voldir) {
    std::string id = read_text(database_id, 1, 3);
    for (char& c : id) c = to_upper(c);
    return id + "RUX" + read_text(voldir, 1, 2);
}

bool is_usable_voldir(std::string_view voldir) {
    // The backslash is tested separately, so the answer does not hang on whether the platform
    // takes it for a separator.
    return voldir.size() == 4 && platform::is_plain_file_name(voldir) &&
           voldir.find('\\') == std::string_view::npos;
}

bool is_usable_survey_name(std::string_view name) {
    return platform::is_plain_file_name(name) && name.find('\\') == std::string_view::npos;
}

std::string volume_ini_key(std::string_view volume_id) {
    return std::string(kVolumeIniKeyPrefix) + std::string(volume_id);
}

VolumeMarkerLine decode_volume_marker_line(std::string_view text) {
    Line line;
    line.volume_id = read_text(text, Line::kIdColumn, Line::kIdWidth);
    line.version = read_text(text, Line::kVersionColumn, Line::kVersionWidth);
    // Column 14 is offset 13. The length test keeps substr from throwing on a line that ends
    // before the title.
    if (text.size() >= static_cast<size_t>(Line::kTitleColumn)) {
        line.title = std::string(trim_right(text.substr(Line::kTitleColumn - 1)));
    }
    return line;
}

std::string encode_volume_marker_line(const VolumeMarkerLine& line) {
    std::string text;
    put_field(text, Line::kIdColumn, Line::kIdWidth, line.volume_id);
    put_field(text, Line::kVersionColumn, Line::kVersionWidth, line.version);
    // The title is written at its own length, so it is never cut to a fixed width.
    if (!line.title.empty()) {
        put_field(text, Line::kTitleColumn, static_cast<int>(line.title.size()), line.title);
    }
    return text;
}

std::optional<std::filesystem::path> find_volume_marker(const std::filesystem::path& folder) {
    std::optional<std::filesystem::path> found =
        platform::find_nocase(folder, kVolumeMarkerFileName);
    // With an error code the file test reports failure instead of throwing. A folder of that name,
    // or a file whose status cannot be read, then counts as no marker.
    std::error_code ec;
    if (found && !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
    return found;
}

VOLUME_MARKER_FILE read_volume_marker(const std::filesystem::path& path) {
    VOLUME_MARKER_FILE marker;
    for (const std::string& text : read_text_lines(path)) {
        // Blank or malformed lines are kept as entries, so lines.front() stays the file's first
        // line.
        marker.lines.push_back(decode_volume_marker_line(text));
    }
    return marker;
}

void write_volume_marker(const std::filesystem::path& path, const VOLUME_MARKER_FILE& marker) {
    std::vector<std::string> lines;
    for (const Line& line : marker.lines) {
        std::string text = encode_volume_marker_line(line);
        // A line end inside a field would read back as an extra line. All lines are checked before
        // write_text_lines is called, so a refusal writes nothing.
        if (text.find_first_of("\r\n") != std::string::npos) {
            throw FormatError(path.string() + ": a volume marker line holds a line end");
        }
        lines.push_back(std::move(text));
    }
    write_text_lines(path, lines);
}

}  // namespace tamvok::formats
