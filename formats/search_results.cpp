/*
 * Writes, reads and patches search results kept as text lines with fixed columns: a header, the
 * vertices of the search polygons, one line per survey, an end line and a limits line. The
 * database id in the header gives the kind, which sets line widths and columns, so each format
 * function has a parse function that must use the same fields. MgnWriter sends lines to an
 * OutputFile in file order and finish completes the file; read_search_results takes the whole file
 * back. MgnDirectFile instead changes records of an existing file in a memory image, and its flush
 * writes the changed ones back in place.
 */
#include "formats/search_results.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

constexpr int kHydWidth = 135;
constexpr int kTrkWidth = 139;
// Applies to the survey lines alone; the header, vertex and end lines of this kind are kTrkWidth
// wide.
constexpr int kAroSurveyWidth = 78;

bool starts_with(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a shorter text, which then simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

void put(std::string& line, MgnField field, std::string_view text) {
    put_field(line, field.column, field.width, text);
}
// Columns count from 1. A field at column 10 of width 5 takes offsets 9 to 13, so the line is
// first grown to 14 characters if it is shorter. A field without a column or width is left out.
void put_int(std::string& line, MgnField field, int64_t value) {
    if (field.column < 1 || field.width <= 0) return;
    const size_t end = static_cast<size_t>(field.column - 1 + field.width);
    if (line.size() < end) line.resize(end, ' ');
    write_i(line.data() + field.column - 1, value, field.width);
}
void put_real(std::string& line, MgnField field, double value) {
    put(line, field, format_f(value, field.width, mgn::kDecimals));
}
// Writes one flag per column. Flags beyond the field's width are dropped, and columns beyond the
// last flag keep what they held.
template <size_t N>
void put_digits(std::string& line, MgnField field, const std::array<int, N>& flags) {
    if (field.column < 1 || field.width <= 0) return;
    const size_t used = std::min(N, static_cast<size_t>(field.width));
    const size_t end = static_cast<size_t>(field.column - 1) + used;
    if (line.size() < end) line.resize(end, ' ');
    for (size_t i = 0; i < used; ++i) {
        write_i(line.data() + field.column - 1 + i, flags[i], 1);
    }
}

// A line of the kind's width closed by "|" in its last column.
std::string closed_line(MgnKind kind) {
    std::string line = blanks(mgn_line_width(kind));
    line.back() = '|';
    return line;
}

std::string text_of(std::string_view line, MgnField field) {
    return read_trimmed(line, field.column, field.width);
}

[[noreturn]] void bad_field(std::string_view where, MgnField field, std::string_view what) {
    throw FormatError(std::string(where) + ": columns " + std::to_string(field.column) + "-" +
                      std::to_string(field.last()) + " (" + std::string(what) +
                      ") do not hold a number");
}

// An empty result from read_int becomes a FormatError naming the line, columns and field, so no
// parser goes on with a made-up number.
int64_t int_of(std::string_view line, MgnField field, std::string_view where,
               std::string_view what) {
    std::optional<int64_t> value = read_int(line, field.column, field.width);
    if (!value) bad_field(where, field, what);
    return *value;
}

// Uses the same mgn::kDecimals as put_real; writing and reading must change together.
double real_of(std::string_view line, MgnField field, std::string_view where,
               std::string_view what) {
    std::optional<double> value = read_real(line, field.column, field.width, mgn::kDecimals);
    if (!value) bad_field(where, field, what);
    return *value;
}

// Reads N single columns from the field's first one, whatever its width, so an error names the one
// column at fault. With N = 12 the flags come from the first column and the 11 after it.
template <size_t N>
std::array<int, N> digits_of(std::string_view line, MgnField field, std::string_view where,
                             std::string_view what) {
    std::array<int, N> flags{};
    for (size_t i = 0; i < N; ++i) {
        MgnField one{field.column + static_cast<int>(i), 1};
        flags[i] = static_cast<int>(int_of(line, one, where, what));
    }
    return flags;
}

std::string where_line(const fs::path& path, size_t index) {
    return path.string() + ": line " + std::to_string(index + 1);
}

MgnBox box_of(std::string_view line, MgnField north, MgnField south, MgnField west, MgnField east,
              std::string_view where) {
    MgnBox box;
    box.north = real_of(line, north, where, "north");
    box.south = real_of(line, south, where, "south");
    box.west = real_of(line, west, where, "west");
    box.east = real_of(line, east, where, "east");
    return box;
}

}  // namespace

// Looks at the first three letters, in lower case as they stand. An id with another beginning
// gives nullopt, which read_search_results reports as an unknown database.
std::optional<MgnKind> mgn_kind_of_database(std::string_view database_id) {
    if (starts_with(database_id, "trk")) return MgnKind::kTrackline;
    if (starts_with(database_id, "aro")) return MgnKind::kAro88;
    if (starts_with(database_id, "hyd") || starts_with(database_id, "wyk")) {
        return MgnKind::kHydrographic;
    }
    return std::nullopt;
}

// Width of the lines made by closed_line. Survey lines may be shorter, see mgn_survey_line_width.
int mgn_line_width(MgnKind kind) {
    return kind == MgnKind::kHydrographic ? kHydWidth : kTrkWidth;
}

int mgn_survey_line_width(MgnKind kind) {
    switch (kind) {
        case MgnKind::kHydrographic:
            return kHydWidth;
        case MgnKind::kTrackline:
            return kTrkWidth;
        case MgnKind::kAro88:
            return kAroSurveyWidth;
    }
    // Reached when kind holds a value outside the enumerators.
    return kTrkWidth;
}

// The sign carries the longitude convention: 5 vertices give 5, or -5 when the longitudes run from
// 0 to 360. read_search_results takes the sign apart again. An empty polygon gives 0 and could not
// carry the flag.
int MgnPolygon::count_word() const {
    int n = static_cast<int>(vertices.size());
    return in_0_360 ? -n : n;
}

// The fields go over a line of blanks, so their order here does not matter as long as their
// columns stay apart. Hydrographic headers carry a datum where the other kinds carry an id type.
std::string format_mgn_header(const MgnHeader& header, MgnKind kind) {
    std::string line = closed_line(kind);
    put(line, mgn::kTitle, header.title);
    put(line, mgn::kKey, header.key);
    put_int(line, mgn::kPolygonCount, header.polygon_count);
    put_digits(line, mgn::kParameters, header.parameters);
    put_int(line, mgn::kSearchDate, header.search_date);
    put(line, mgn::kDataType, header.data_type);
    put(line, mgn::kDatabase, header.database_id);
    if (kind == MgnKind::kHydrographic) {
        put(line, mgn::kHeaderDatum, header.datum);
    } else {
        put(line, mgn::kIdType, header.id_type);
    }
    return line;
}

std::string format_mgn_polygon_line(const MgnPolygonLine& vertex, MgnKind kind) {
    std::string line = closed_line(kind);
    put_real(line, mgn::kVertexLat, vertex.lat_deg);
    put_real(line, mgn::kVertexLon, vertex.lon_deg);
    put_int(line, mgn::kPolygonNumber, vertex.polygon);
    put_int(line, mgn::kVertexCount, vertex.count);
    put_int(line, mgn::kVertexIndex, vertex.index);
    return line;
}

std::string format_mgn_survey_line(const MgnSurveyLine& s, MgnKind kind) {
    std::string line;
    format_mgn_survey_line(s, kind, line);
    return line;
}

// The whole line is blanked first, so nothing of the survey before shows through when the caller
// passes the same string again, and its storage is reused. Unlike the other lines, a survey line
// gets no closing "|".
void format_mgn_survey_line(const MgnSurveyLine& s, MgnKind kind, std::string& line) {
    line.assign(static_cast<size_t>(mgn_survey_line_width(kind)), ' ');
    put(line, mgn::kVask, s.vask);
    put(line, mgn::kSurveyId, s.survey_id);
    put_int(line, mgn::kLocation, s.location);
    put_int(line, mgn::kCount, s.count);
    // Hydrographic lines take their box from the _cdeg members, trackline lines from the _deg
    // members further down. The members of the other kind are not written.
    if (kind == MgnKind::kHydrographic) {
        put(line, mgn::kDistribution, s.distribution);
        put(line, mgn::kHydVoldir, s.voldir);
        put_int(line, mgn::kHydNorth, s.north_cdeg);
        put_int(line, mgn::kHydSouth, s.south_cdeg);
        put_int(line, mgn::kHydWest, s.west_cdeg);
        put_int(line, mgn::kHydEast, s.east_cdeg);
        put_int(line, mgn::kMinDepth, s.min_depth);
        put_int(line, mgn::kMaxDepth, s.max_depth);
        put_int(line, mgn::kDatumShift1, s.datum_shift_1);
        put_int(line, mgn::kDatumShift2, s.datum_shift_2);
        put(line, mgn::kDatum, s.datum);
        put(line, mgn::kDataKind, s.data_kind);
        put(line, mgn::kHydPlatform, s.platform);
        put(line, mgn::kVerticalDatum, s.vertical_datum);
        put_int(line, mgn::kScale, s.scale);
        put_int(line, mgn::kDateAdded, s.date_added);
        put(line, mgn::kOutputDatum, s.output_datum);
        return;
    }
    put_int(line, mgn::kFirstRecord, s.first_record);
    put_int(line, mgn::kLastRecord, s.last_record);
    put(line, mgn::kTrkVoldir, s.voldir);
    put_digits(line, mgn::kTrkParameters, s.parameters);
    // Lines of this kind end with the parameter flags; the fields below lie on trackline lines.
    if (kind == MgnKind::kAro88) return;
    put(line, mgn::kRecordMask, s.record_mask);
    put(line, mgn::kSource, s.source);
    put(line, mgn::kTrkPlatform, s.platform);
    put_int(line, mgn::kTrkNorth, s.north_deg);
    put_int(line, mgn::kTrkSouth, s.south_deg);
    put_int(line, mgn::kTrkWest, s.west_deg);
    put_int(line, mgn::kTrkEast, s.east_deg);
}

std::string format_mgn_end_line(MgnKind kind) {
    std::string line = closed_line(kind);
    put(line, mgn::kEndMarker, mgn::kEndText);
    return line;
}

// The line comes in two forms. Hydrographic files get it closed at full width; the other kinds get
// it closed when there is a mask union and otherwise as kShortLimitsWidth characters without "|".
// A mask union set for a hydrographic file is ignored.
std::string format_mgn_limits_line(const MgnLimits& limits, MgnKind kind) {
    std::string line = blanks(mgn::kShortLimitsWidth);
    put_real(line, mgn::kSearchNorth, limits.search.north);
    put_real(line, mgn::kSearchSouth, limits.search.south);
    put_real(line, mgn::kSearchWest, limits.search.west);
    put_real(line, mgn::kSearchEast, limits.search.east);
    put_int(line, mgn::kLowValue, limits.low_value);
    put_int(line, mgn::kHighValue, limits.high_value);
    put_real(line, mgn::kFoundNorth, limits.found.north);
    put_real(line, mgn::kFoundSouth, limits.found.south);
    put_real(line, mgn::kFoundWest, limits.found.west);
    put_real(line, mgn::kFoundEast, limits.found.east);
    if (kind != MgnKind::kHydrographic && !limits.mask_union) return line;
    std::string closed = closed_line(kind);
    put_field(closed, 1, mgn::kShortLimitsWidth, line);
    if (kind != MgnKind::kHydrographic) put(closed, mgn::kMaskUnion, *limits.mask_union);
    return closed;
}

// The kind must be known beforehand, since it decides whether the datum or the id type is read.
// mgn_header_database supplies the id for that.
MgnHeader parse_mgn_header(std::string_view line, MgnKind kind, std::string_view where) {
    MgnHeader h;
    h.title = text_of(line, mgn::kTitle);
    h.key = text_of(line, mgn::kKey);
    h.polygon_count = static_cast<int>(int_of(line, mgn::kPolygonCount, where, "polygon count"));
    h.parameters = digits_of<12>(line, mgn::kParameters, where, "parameter flags");
    h.search_date = static_cast<int32_t>(int_of(line, mgn::kSearchDate, where, "search date"));
    h.data_type = text_of(line, mgn::kDataType);
    h.database_id = text_of(line, mgn::kDatabase);
    if (kind == MgnKind::kHydrographic) {
        h.datum = text_of(line, mgn::kHeaderDatum);
    } else {
        h.id_type = text_of(line, mgn::kIdType);
    }
    return h;
}

// Needs no kind: the vertex columns are the same in every kind, and just the position of the
// closing "|" differs.
MgnPolygonLine parse_mgn_polygon_line(std::string_view line, std::string_view where) {
    MgnPolygonLine v;
    v.lat_deg = real_of(line, mgn::kVertexLat, where, "latitude");
    v.lon_deg = real_of(line, mgn::kVertexLon, where, "longitude");
    v.polygon = static_cast<int>(int_of(line, mgn::kPolygonNumber, where, "polygon number"));
    v.count = static_cast<int>(int_of(line, mgn::kVertexCount, where, "vertex count"));
    v.index = static_cast<int>(int_of(line, mgn::kVertexIndex, where, "vertex number"));
    return v;
}

// Mirrors format_mgn_survey_line field by field. Members that the kind does not carry keep their
// defaults, so a survey read from one kind is not complete for another.
MgnSurveyLine parse_mgn_survey_line(std::string_view line, MgnKind kind, std::string_view where) {
    auto i32 = [&](MgnField field, std::string_view what) {
        return static_cast<int32_t>(int_of(line, field, where, what));
    };
    MgnSurveyLine s;
    s.vask = text_of(line, mgn::kVask);
    s.survey_id = text_of(line, mgn::kSurveyId);
    s.location = i32(mgn::kLocation, "inventory location");
    s.count = i32(mgn::kCount, "count");
    if (kind == MgnKind::kHydrographic) {
        s.distribution = text_of(line, mgn::kDistribution);
        s.voldir = text_of(line, mgn::kHydVoldir);
        s.north_cdeg = i32(mgn::kHydNorth, "north");
        s.south_cdeg = i32(mgn::kHydSouth, "south");
        s.west_cdeg = i32(mgn::kHydWest, "west");
        s.east_cdeg = i32(mgn::kHydEast, "east");
        s.min_depth = i32(mgn::kMinDepth, "minimum depth");
        s.max_depth = i32(mgn::kMaxDepth, "maximum depth");
        s.datum_shift_1 = i32(mgn::kDatumShift1, "datum shift");
        s.datum_shift_2 = i32(mgn::kDatumShift2, "datum shift");
        s.datum = text_of(line, mgn::kDatum);
        s.data_kind = text_of(line, mgn::kDataKind);
        s.platform = text_of(line, mgn::kHydPlatform);
        s.vertical_datum = text_of(line, mgn::kVerticalDatum);
        s.scale = i32(mgn::kScale, "scale");
        s.date_added = i32(mgn::kDateAdded, "date added");
        s.output_datum = text_of(line, mgn::kOutputDatum);
        return s;
    }
    s.first_record = i32(mgn::kFirstRecord, "first record");
    s.last_record = i32(mgn::kLastRecord, "last record");
    s.voldir = text_of(line, mgn::kTrkVoldir);
    s.parameters = digits_of<6>(line, mgn::kTrkParameters, where, "parameter flags");
    if (kind == MgnKind::kAro88) return s;
    s.record_mask = text_of(line, mgn::kRecordMask);
    s.source = text_of(line, mgn::kSource);
    s.platform = text_of(line, mgn::kTrkPlatform);
    s.north_deg = static_cast<int>(i32(mgn::kTrkNorth, "north"));
    s.south_deg = static_cast<int>(i32(mgn::kTrkSouth, "south"));
    s.west_deg = static_cast<int>(i32(mgn::kTrkWest, "west"));
    s.east_deg = static_cast<int>(i32(mgn::kTrkEast, "east"));
    return s;
}

MgnLimits parse_mgn_limits_line(std::string_view line, MgnKind kind, std::string_view where) {
    MgnLimits limits;
    limits.search = box_of(line, mgn::kSearchNorth, mgn::kSearchSouth, mgn::kSearchWest,
                           mgn::kSearchEast, where);
    limits.low_value = static_cast<int32_t>(int_of(line, mgn::kLowValue, where, "low value"));
    limits.high_value = static_cast<int32_t>(int_of(line, mgn::kHighValue, where, "high value"));
    limits.found =
        box_of(line, mgn::kFoundNorth, mgn::kFoundSouth, mgn::kFoundWest, mgn::kFoundEast, where);
    // Tells the two forms of the line apart by length: text beyond kShortLimitsWidth means the
    // closed form, which is written for a mask union. A short line leaves mask_union unset.
    if (kind != MgnKind::kHydrographic &&
        trim_right(line).size() > static_cast<size_t>(mgn::kShortLimitsWidth)) {
        limits.mask_union = text_of(line, mgn::kMaskUnion);
    }
    return limits;
}

// The end marker stands in the columns where a survey line has its first field, so a line must be
// tested here before it is parsed as a survey.
bool is_mgn_end_line(std::string_view line) {
    return read_text(line, mgn::kVask.column, mgn::kVask.width) == mgn::kEndId;
}

std::string mgn_header_database(std::string_view line) {
    return text_of(line, mgn::kDatabase);
}

// Polygons and vertices are numbered from 1, and every vertex line repeats its polygon's count
// word. Polygons of 4 and 3 vertices give 7 lines, the fifth being vertex 1 of polygon 2.
std::vector<MgnPolygonLine> mgn_polygon_lines(const std::vector<MgnPolygon>& polygons) {
    std::vector<MgnPolygonLine> lines;
    for (size_t p = 0; p < polygons.size(); ++p) {
        const MgnPolygon& polygon = polygons[p];
        for (size_t v = 0; v < polygon.vertices.size(); ++v) {
            lines.push_back({polygon.vertices[v].lat_deg, polygon.vertices[v].lon_deg,
                             static_cast<int>(p + 1), polygon.count_word(),
                             static_cast<int>(v + 1)});
        }
    }
    return lines;
}

MgnFile read_search_results(const fs::path& path) {
    std::vector<std::string> lines = read_text_lines(path);
    if (lines.empty()) throw FormatError(path.string() + ": no header line");
    MgnFile file;
    // Read ahead of the rest of the header, because the kind it gives decides how the header is
    // parsed.
    std::string database = mgn_header_database(lines[0]);
    std::optional<MgnKind> kind = mgn_kind_of_database(database);
    if (!kind) {
        throw FormatError(where_line(path, 0) + ": unknown database id \"" + database +
                          "\" in columns 65-70");
    }
    file.kind = *kind;
    file.header = parse_mgn_header(lines[0], file.kind, where_line(path, 0));

    size_t at = 1;
    const int polygons = std::abs(file.header.polygon_count);
    for (int p = 1; p <= polygons; ++p) {
        if (at >= lines.size()) {
            throw FormatError(where_line(path, 0) + ": the polygon count " +
                              std::to_string(file.header.polygon_count) +
                              " runs past the end of the file");
        }
        // The first vertex line is parsed here for its count and again in the loop below, where
        // its polygon and vertex numbers are checked like the others.
        MgnPolygonLine first = parse_mgn_polygon_line(lines[at], where_line(path, at));
        const size_t n = static_cast<size_t>(std::abs(first.count));
        // at is below lines.size(), so the subtraction cannot wrap. With 20 lines and at = 16, at
        // most 4 vertices fit.
        if (n == 0 || n > lines.size() - at) {
            throw FormatError(where_line(path, at) + ": the vertex count " +
                              std::to_string(first.count) + " does not fit the file");
        }
        MgnPolygon polygon;
        polygon.in_0_360 = first.count < 0;
        // Advances at together with v. For a first polygon with count -4, n is 4, at runs from 1
        // to 4 and stands at 5 for the next polygon, and in_0_360 is true.
        for (size_t v = 1; v <= n; ++v, ++at) {
            MgnPolygonLine line = parse_mgn_polygon_line(lines[at], where_line(path, at));
            if (line.polygon != p || line.count != first.count ||
                line.index != static_cast<int>(v)) {
                throw FormatError(where_line(path, at) + ": expected vertex " + std::to_string(v) +
                                  " of polygon " + std::to_string(p));
            }
            polygon.vertices.push_back({line.lat_deg, line.lon_deg});
        }
        file.polygons.push_back(std::move(polygon));
    }

    // A file without surveys has its end line right here, and the loop adds nothing.
    for (; at < lines.size() && !is_mgn_end_line(lines[at]); ++at) {
        file.surveys.push_back(parse_mgn_survey_line(lines[at], file.kind, where_line(path, at)));
    }
    // Running out of lines means the file was not finished: MgnWriter::finish writes the end line
    // and limits line last.
    if (at >= lines.size()) throw FormatError(path.string() + ": no end line (\"99999999\")");
    ++at;
    if (at >= lines.size()) throw FormatError(path.string() + ": no limits line");
    file.limits = parse_mgn_limits_line(lines[at], file.kind, where_line(path, at));
    return file;
}

namespace {

// Replaces OutputFile's "Cannot Open" message and its reason by the "Cannot Write" message that
// MgnWriter gives for its other file failures.
OutputFile create_results_file(const fs::path& path) {
    try {
        return OutputFile(path, OutputFile::kBlockBytes, OutputFile::Handover::kBehind);
    } catch (const FormatError&) {
        throw FormatError("Cannot Write: " + path.string());
    }
}

}  // namespace

MgnWriter::MgnWriter(const fs::path& path, MgnKind kind)
    : path_(path), kind_(kind), out_(create_results_file(path)) {}

// Blocks are written behind, so a failure thrown here may belong to lines put much earlier.
void MgnWriter::put(const std::string& line) {
    try {
        out_.write_line(line);
    } catch (const FormatError&) {
        throw FormatError("Cannot Write: " + path_.string());
    }
}

void MgnWriter::write_header(const MgnHeader& header) {
    put(format_mgn_header(header, kind_));
}

void MgnWriter::write_polygons(const std::vector<MgnPolygon>& polygons) {
    // All polygons are checked before the first line goes out. An empty one would have no line at
    // all, leaving a gap in the polygon numbers and fewer polygons than the header counts, which
    // read_search_results rejects.
    for (const MgnPolygon& polygon : polygons) {
        if (polygon.vertices.empty()) {
            throw std::invalid_argument("a search polygon without vertices cannot be written");
        }
    }
    for (const MgnPolygonLine& line : mgn_polygon_lines(polygons)) {
        put(format_mgn_polygon_line(line, kind_));
    }
}

void MgnWriter::write_survey(const MgnSurveyLine& survey) {
    // line_ is kept between calls, so a long run of surveys reuses one string.
    format_mgn_survey_line(survey, kind_, line_);
    put(line_);
}

// Must be the last call. The close belongs to it because a failure of the last blocks may show up
// just there; a writer destroyed without finish leaves a file with no end line.
void MgnWriter::finish(const MgnLimits& limits) {
    put(format_mgn_end_line(kind_));
    put(format_mgn_limits_line(limits, kind_));
    try {
        out_.close();
    } catch (const FormatError&) {
        throw FormatError("Cannot Write: " + path_.string());
    }
}

void write_search_results(const fs::path& path, const MgnFile& file) {
    MgnHeader header = file.header;
    // The count is taken from the polygons themselves, so the header agrees with the vertex lines
    // that follow whatever the caller's header said.
    header.polygon_count = static_cast<int>(file.polygons.size());
    MgnWriter writer(path, file.kind);
    writer.write_header(header);
    writer.write_polygons(file.polygons);
    for (const MgnSurveyLine& survey : file.surveys) writer.write_survey(survey);
    writer.finish(file.limits);
}

// Loads the file and walks it record by record up to the end line, leaving in fixed_ the number of
// records including that line. Records are found later by multiplication alone, so each must have
// exactly the same length, CR LF included.
MgnDirectFile::MgnDirectFile(const fs::path& path, int line_width)
    : path_(path), width_(line_width) {
    if (line_width <= 0) throw std::invalid_argument("record width must be positive");
    bytes_ = read_file_bytes(path);
    const std::vector<uint8_t>& bytes = bytes_;
    const size_t length = static_cast<size_t>(record_length());
    // True when the bytes hold no CR or LF. A line end inside a record would mean shorter lines
    // that happen to add up to the record length.
    auto clean = [&](size_t from, size_t n) {
        for (size_t i = from; i < from + n; ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n') return false;
        }
        return true;
    };
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        const int32_t record = fixed_ + 1;
        // The length test must come first, since the tests after it index into the record. at does
        // not pass bytes.size(), so the subtraction cannot wrap.
        if (bytes.size() - at < length || !clean(at, length - 2) ||
            bytes[at + length - 2] != '\r' || bytes[at + length - 1] != '\n') {
            throw FormatError(path.string() + ": record " + std::to_string(record) +
                              " is not a line of " + std::to_string(line_width) +
                              " characters ended by CR LF" +
                              (at >= bytes.size() ? " (no end line)" : ""));
        }
        // The smaller length keeps the view inside a record narrower than the end marker, which
        // then compares unequal.
        std::string_view id(reinterpret_cast<const char*>(bytes.data() + at),
                            std::min<size_t>(mgn::kEndId.size(), length - 2));
        // Record 1 is the header and is not taken for the end line, whatever it begins with.
        ended = record > 1 && id == mgn::kEndId;
        at += length;
        fixed_ = record;
        // Stops before fixed_ + 1 could overflow in the next round.
        if (fixed_ == INT32_MAX) throw FormatError(path.string() + ": too many records");
    }
    // The limits line: one line, not longer than the records.
    if (at < bytes.size()) {
        const size_t rest = bytes.size() - at;
        // The test for fewer than 2 bytes protects both the indexing from the end and the rest - 2
        // below.
        if (rest < 2 || rest > length || bytes[bytes.size() - 2] != '\r' || bytes.back() != '\n' ||
            !clean(at, rest - 2)) {
            throw FormatError(path.string() + ": record " + std::to_string(fixed_ + 1) +
                              " (the limits line) is not one line of at most " +
                              std::to_string(line_width) + " characters ended by CR LF");
        }
    }
    // Opened after all checks, because the destructor does not run when the constructor throws.
    // There is no O_TRUNC: flush writes just parts of the file, and the rest must stay.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) throw FormatError("Cannot Open: " + path.string());
}

// Does not flush: rewrites still pending are lost, so callers must call flush before the object
// goes.
MgnDirectFile::~MgnDirectFile() {
    if (fd_ >= 0) ::close(fd_);
}

void MgnDirectFile::check_record(int32_t record) const {
    if (record < 1 || record > fixed_) {
        throw std::out_of_range(path_.string() + ": record " + std::to_string(record) +
                                " is not one of records 1-" + std::to_string(fixed_));
    }
}

// Points into the memory image, so it shows later rewrites of the record, flushed or not, and must
// not outlive the object. The CR LF is left out.
std::string_view MgnDirectFile::view(int32_t record) const {
    check_record(record);
    return {reinterpret_cast<const char*>(bytes_.data()) +
                static_cast<size_t>(record - 1) * static_cast<size_t>(record_length()),
            static_cast<size_t>(width_)};
}

void MgnDirectFile::rewrite(int32_t record, int column, std::string_view text) {
    check_record(record);
    if (column < 1 || text.size() > static_cast<size_t>(width_ - column + 1)) {
        throw std::out_of_range(path_.string() + ": columns " + std::to_string(column) + "-" +
                                std::to_string(column + static_cast<int>(text.size()) - 1) +
                                " lie outside a record of " + std::to_string(width_));
    }
    // A line end inside a record would break the fixed layout that the constructor checks.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        throw std::invalid_argument("a rewrite of the search results holds a line end");
    }
    // With 135 columns and CR LF a record takes 137 bytes, so column 10 of record 3 starts at 2 x
    // 137 + 9 = 283.
    const size_t at = static_cast<size_t>(record - 1) * static_cast<size_t>(record_length()) +
                      static_cast<size_t>(column - 1);
    std::memcpy(bytes_.data() + at, text.data(), text.size());
    // Catches repeated changes to the same record in a row; flush removes the other duplicates.
    if (pending_.empty() || pending_.back() != record) pending_.push_back(record);
}

// Formats to the field's full width, so a shorter text leaves nothing of the old one behind.
void MgnDirectFile::rewrite(int32_t record, MgnField field, std::string_view text) {
    rewrite(record, field.column, format_a(text, field.width));
}

// Replaces every column, the last included, so a closing "|" has to be part of the line given.
void MgnDirectFile::rewrite_line(int32_t record, std::string_view line) {
    rewrite(record, 1, format_a(line, width_));
}

// Writes the pending records from the memory image in runs. Sorting and removing duplicates comes
// first because the joining below relies on ascending record numbers.
void MgnDirectFile::flush() {
    if (pending_.empty()) return;
    std::sort(pending_.begin(), pending_.end());
    pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
    // Lines close together go in one write (the lines between them as they stand): far
    // fewer system calls than a write per line, for a few bytes more.
    constexpr size_t kJoinGapBytes = 64 * 1024;
    const size_t length = static_cast<size_t>(record_length());
    size_t k = 0;
    while (k < pending_.size()) {
        const size_t from = static_cast<size_t>(pending_[k] - 1) * length;
        // End of the run, without the CR LF of its last record, which no rewrite changes.
        size_t to = from + length - 2;
        size_t next = k + 1;
        // The gap is measured from the end of the run so far. With 137-byte records and 2, 400 and
        // 900 pending, the run starts at 137 and ends at 272; record 400 starts at 54663, within
        // 272 + 65536, and joins. The run then ends at 54798, and record 900 at 123163 lies beyond
        // 120334, so it starts a run of its own.
        while (next < pending_.size() &&
               static_cast<size_t>(pending_[next] - 1) * length <= to + kJoinGapBytes) {
            to = static_cast<size_t>(pending_[next] - 1) * length + length - 2;
            ++next;
        }
        if (!pwrite_all(fd_, from, bytes_.data() + from, to - from)) {
            // What is not written stays pending.
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(k));
            throw FormatError("Cannot Write: " + path_.string() + " (" + std::strerror(errno) +
                              ")");
        }
        k = next;
    }
    pending_.clear();
}

// The count has the same columns in every kind. The caller must give the number of a survey line,
// as the kind of line is not checked.
void rewrite_mgn_count(MgnDirectFile& file, int32_t record, int32_t count) {
    file.rewrite(record, mgn::kCount.column, format_i(count, mgn::kCount.width));
}

// Meant for survey lines of hydrographic files, the one kind whose lines carry this field.
void rewrite_mgn_output_datum(MgnDirectFile& file, int32_t record, std::string_view datum) {
    file.rewrite(record, mgn::kOutputDatum, datum);
}

// Rebuilds the end of the header line as one piece, so the columns around the datum become blank.
// Hydrographic headers alone have this field.
void rewrite_mgn_header_datum(MgnDirectFile& file, std::string_view datum) {
    std::string tail = blanks(mgn::kHeaderDatumTail.width);
    // Converts the datum's column in the line to its column within the tail, both from 1: a tail
    // starting at column 95 would put a datum of column 100 at 6.
    put_field(tail, mgn::kHeaderDatum.column - mgn::kHeaderDatumTail.column + 1,
              mgn::kHeaderDatum.width, datum);
    // Set after the datum, so the closing "|" stands even if the field reaches the last column.
    tail.back() = '|';
    file.rewrite(1, mgn::kHeaderDatumTail.column, tail);
}

}  // namespace tamvok::formats
