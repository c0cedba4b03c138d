/*
 * Converts predefined areas, each a key plus a polygon of vertices, to and from fixed-column text
 * lines, in files holding many polygons or in an area list, which holds one polygon followed by
 * inventory locations. The sign of a header's vertex count carries the dateline flag, and its
 * magnitude tells a reader how many vertex lines follow. Reading loads all lines first and walks
 * them by index; writing builds a header, then vertices, then any locations. Unreadable fields end
 * in a FormatError naming the path and line.
 */
#include "formats/area_files.h"

#include <cstdlib>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace fs = std::filesystem;
using L = AreaFileLayout;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Takes a line number counted from 1, so callers holding a vector index add one. Because it never
// returns, callers may dereference an optional right after the check that calls it.
[[noreturn]] void damaged(const fs::path& path, size_t line_no, const std::string& what) {
    throw FormatError(path.string() + ": line " + std::to_string(line_no) + ": " + what);
}

// Key and signed count of a header line (the area list's date is read by its caller).
int read_count(const fs::path& path, const std::vector<std::string>& lines, size_t at) {
    // The sign is kept in the result: callers test it for the dateline flag and take the magnitude
    // as the number of vertex lines.
    std::optional<int64_t> count = read_int(lines[at], L::kCountColumn, L::kCountWidth);
    if (!count) damaged(path, at + 1, "the vertex count (columns 18-20) is not a number");
    uint64_t n = static_cast<uint64_t>(std::llabs(*count));
    // Requires at to be a valid index, or the unsigned subtraction would wrap. With 6 lines and at
    // 0, counts from -5 to 5 pass. This bound is what lets read_vertices index without checking.
    if (n > lines.size() - at - 1) {
        damaged(path, at + 1,
                "the vertex count " + std::to_string(*count) + " runs past the end of the file");
    }
    return static_cast<int>(*count);
}

// The |count| vertex lines after the header at index at.
std::vector<AreaVertex> read_vertices(const fs::path& path, const std::vector<std::string>& lines,
                                      size_t at, int count) {
    std::vector<AreaVertex> vertices;
    size_t n = static_cast<size_t>(std::abs(count));
    for (size_t i = 1; i <= n; ++i) {
        const std::string& line = lines[at + i];
        std::optional<double> lat = read_real(line, L::kLatColumn, L::kLatWidth, L::kDecimals);
        std::optional<double> lon = read_real(line, L::kLonColumn, L::kLonWidth, L::kDecimals);
        if (!lat || !lon) damaged(path, at + i + 1, "a vertex line that cannot be read");
        vertices.push_back({*lat, *lon});
    }
    return vertices;
}

// Header and vertex lines are the part both file kinds share; only the header passed in differs.
std::vector<std::string> area_lines(const PredefinedArea& area, const std::string& header) {
    std::vector<std::string> lines{header};
    for (const AreaVertex& vertex : area.vertices) lines.push_back(format_area_vertex(vertex));
    return lines;
}

}  // namespace

// Five vertices give 5, or -5 when the area crosses the dateline. With no vertices the result is 0
// either way, so the flag needs at least one vertex to show in the file.
int PredefinedArea::count_word() const {
    int n = static_cast<int>(vertices.size());
    return across_dateline ? -n : n;
}

std::string area_polygon_file_name(std::string_view database_id) {
    return std::string(database_id) + std::string(kAreaPolygonExtension);
}

std::string area_list_file_name(std::string_view area_key) {
    const std::string_view key = trim_right(area_key);
    // The key becomes a file name, so it must be one plain name and not a folder reference. The
    // check runs on the right-trimmed key, since padding from a fixed-width field is not part of
    // the name.
    if (key.empty() || key == "." || key == ".." || !platform::is_plain_file_name(key)) {
        throw FormatError("area key '" + std::string(area_key) +
                          "' does not name an area list of the inventory folder");
    }
    return std::string(key) + std::string(kAreaListExtension);
}

std::string format_area_header(const PredefinedArea& area) {
    return format_a(area.key, L::kKeyWidth) +
           blanks(L::kCountColumn - L::kKeyColumn - L::kKeyWidth) +
           format_i(area.count_word(), L::kCountWidth);
}

std::string format_area_list_header(const PredefinedArea& area, int32_t date_sorted) {
    // Columns count from 1, so the gap before a date at column 10 is 9 minus the key width. The
    // count follows the date directly, in columns 18-20.
    return format_a(area.key, L::kKeyWidth) + blanks(L::kDateColumn - L::kKeyWidth - 1) +
           format_i(date_sorted, L::kDateWidth) + format_i(area.count_word(), L::kCountWidth);
}

std::string format_area_vertex(const AreaVertex& vertex) {
    return format_f(vertex.lat_deg, L::kLatWidth, L::kDecimals) +
           format_f(vertex.lon_deg, L::kLonWidth, L::kDecimals);
}

std::string format_area_location(int32_t location) {
    return format_i(location, L::kLocationWidth);
}

AreaPolygonReader::AreaPolygonReader(const fs::path& path)
    : path_(path), lines_(read_text_lines(path)) {}

bool AreaPolygonReader::next(PredefinedArea& area) {
    // Reaching the end returns false and leaves area untouched. A damaged record throws instead,
    // with at_ still on its header and area possibly half filled.
    if (at_ >= lines_.size()) return false;
    int count = read_count(path_, lines_, at_);
    area.key = read_trimmed(lines_[at_], L::kKeyColumn, L::kKeyWidth);
    area.across_dateline = count < 0;
    area.vertices = read_vertices(path_, lines_, at_, count);
    // Steps over the header and its vertices to the next header: from index 0 with a count of -4,
    // at_ becomes 5. A zero count moves on by one line.
    at_ += 1 + area.vertices.size();
    return true;
}

std::vector<PredefinedArea> read_area_polygon_file(const fs::path& path) {
    std::vector<PredefinedArea> areas;
    AreaPolygonReader reader(path);
    PredefinedArea area;
    while (reader.next(area)) areas.push_back(area);
    return areas;
}

bool find_predefined_area(const fs::path& path, std::string_view key, PredefinedArea& area) {
    // Both keys pass through format_a at the header's key width, so they are compared in the form
    // a header stores and padding makes no difference.
    const std::string wanted = format_a(key, L::kKeyWidth);
    AreaPolygonReader reader(path);
    PredefinedArea candidate;
    while (reader.next(candidate)) {
        if (format_a(candidate.key, L::kKeyWidth) == wanted) {
            // The first match wins; later records with the same key are not looked at. When
            // nothing matches, the caller's area keeps its old contents. Moving is fine here
            // because candidate is not used again.
            area = std::move(candidate);
            return true;
        }
    }
    return false;
}

void write_area_polygon_file(const fs::path& path, const std::vector<PredefinedArea>& areas) {
    std::vector<std::string> lines;
    for (const PredefinedArea& area : areas) {
        std::vector<std::string> more = area_lines(area, format_area_header(area));
        lines.insert(lines.end(), more.begin(), more.end());
    }
    write_text_lines(path, lines);
}

AreaList read_area_list(const fs::path& path) {
    std::vector<std::string> lines = read_text_lines(path);
    if (lines.empty()) damaged(path, 1, "the area list has no header line");
    AreaList list;
    std::optional<int64_t> date = read_int(lines[0], L::kDateColumn, L::kDateWidth);
    if (!date) damaged(path, 1, "the sort date (columns 10-17) is not a number");
    int count = read_count(path, lines, 0);
    // Eight columns hold at most 99999999, which fits in 32 bits.
    list.date_sorted = static_cast<int32_t>(*date);
    list.area.key = read_trimmed(lines[0], L::kKeyColumn, L::kKeyWidth);
    list.area.across_dateline = count < 0;
    list.area.vertices = read_vertices(path, lines, 0, count);
    // Everything after the polygon is a location, one per line up to the end of the file. With 4
    // vertices, locations start at index 5. Values below 1 are rejected, and file order and
    // duplicates are kept.
    for (size_t i = 1 + list.area.vertices.size(); i < lines.size(); ++i) {
        std::optional<int64_t> location = read_int(lines[i], L::kLocationColumn, L::kLocationWidth);
        if (!location || *location < 1) {
            damaged(path, i + 1, "not an inventory location");
        }
        list.locations.push_back(static_cast<int32_t>(*location));
    }
    return list;
}

void write_area_list(const fs::path& path, const AreaList& list) {
    std::vector<std::string> lines =
        area_lines(list.area, format_area_list_header(list.area, list.date_sorted));
    for (int32_t location : list.locations) lines.push_back(format_area_location(location));
    write_text_lines(path, lines);
}

// Writes the same layout as write_area_list but takes locations one at a time, so the caller need
// not hold them all. Binary mode keeps the explicit CR LF from being translated again on Windows,
// and trunc discards an existing file. The header and vertices go out here, so every add_location
// call lands after them, where read_area_list expects locations.
AreaListWriter::AreaListWriter(const fs::path& path, const PredefinedArea& area,
                               int32_t date_sorted)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw FormatError("Cannot Write: " + path.string());
    for (const std::string& line : area_lines(area, format_area_list_header(area, date_sorted))) {
        put(line);
    }
}

void AreaListWriter::add_location(int32_t location) {
    put(format_area_location(location));
}

void AreaListWriter::put(const std::string& line) {
    out_ << line << kLineEnd;
    if (!out_) throw FormatError("Cannot Write: " + path_.string());
}

// Call this after the last location: buffered output may fail only when flushed, and closing
// explicitly turns that failure into an exception.
void AreaListWriter::close() {
    out_.close();
    if (!out_) throw FormatError("Cannot Write: " + path_.string());
}

}  // namespace tamvok::formats
