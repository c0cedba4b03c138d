/*
 * Turns search criteria into text lines and back. criteria_lines fixes the layout, and
 * format_criteria and write_criteria both take their lines from it. In the other direction
 * CriteriaReader walks the lines with one shared position, which next moves on: read takes a group
 * line, and read_group matches its code and consumes the lines that belong to it. The database
 * line has to come before the sources group, because the database id picks the width with which
 * source entries are compared. The remaining functions build and parse single value lines and
 * flatten polygons into a list of integers and back.
 */
#include "formats/criteria.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/fields.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of failing.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Group numbers count from 1 and the table from 0, so the table must stay in the order of the
// enumerators.
std::string_view code_of(CriteriaGroup g) {
    return kCriteriaGroups[static_cast<size_t>(g) - 1].code;
}

// A real as the front-end formats it: at least width columns, d decimals, widened rather
// than cut when the value needs more room.
std::string fixed_min_width(double value, int width, int decimals) {
    // Formatting into 40 columns and trimming gives the number's natural length first; the wanted
    // width then only adds blanks on the left and cannot cut digits.
    std::string wide(trim(format_f(value, 40, decimals)));
    if (static_cast<int>(wide.size()) >= width) return wide;
    return blanks(width - static_cast<int>(wide.size())) + wide;
}

// The leading blank- or comma-separated tokens of a line, as a free-format read takes them.
std::vector<std::string_view> tokens_of(std::string_view line, size_t wanted) {
    std::vector<std::string_view> tokens;
    size_t at = 0;
    // A run of separators counts as one, so "10,,20" gives "10" and "20" with no empty token
    // between them. Once the wanted number of tokens is found, the rest of the line is ignored.
    while (tokens.size() < wanted && at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == ',' || line[at] == '\t')) ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != ',' && line[end] != '\t') {
            ++end;
        }
        if (end > at) tokens.push_back(line.substr(at, end - at));
        at = end;
    }
    return tokens;
}

template <typename T>
std::optional<T> number_of(std::string_view token) {
    // from_chars does not accept a leading plus sign, so it is dropped first.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    T value{};
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be used up: "12x" gives nothing rather than 12. A value too large for T
    // sets ec and also gives nothing.
    if (ec != std::errc() || ptr != token.data() + token.size()) return std::nullopt;
    return value;
}

// Degrees as whole micro-degrees, rounded: 12.3456789 becomes 12345679. Nothing when the result
// does not fit, which starts a little above 2147.48 degrees.
std::optional<int32_t> udeg_of(double degrees) {
    double udeg = std::nearbyint(degrees * 1e6);
    // Written as a negated "<=" because a comparison with NaN is false: NaN, which from_chars can
    // produce from text, is refused here too, before a cast that would be undefined for it.
    if (!(std::fabs(udeg) <= static_cast<double>(std::numeric_limits<int32_t>::max()))) {
        return std::nullopt;
    }
    return static_cast<int32_t>(udeg);
}

// Compares just the first width columns; the marker is brought to the same width, and text further
// right on the line plays no part.
bool field_is(std::string_view line, int width, std::string_view marker) {
    return read_text(line, 1, width) == format_a(marker, width);
}

// The reader's walk over the lines.
class CriteriaReader {
  public:
    // Keeps a reference to the lines and a view of the name, so both must outlive the reader. A
    // reader serves for one read, since neither the position nor the collected criteria are reset.
    // The codes and details pointers may be null.
    CriteriaReader(const std::vector<std::string>& lines, std::string_view where,
                   std::vector<std::string>* codes, CriteriaReadDetails* details = nullptr)
        : lines_(lines), where_(where), codes_(codes), details_(details) {}

    // Takes groups in whatever order they come until the end line; lines after that are not looked
    // at. Running out of lines is an error raised by next, so a cut file does not pass for a
    // complete one.
    TSearchCriteria read() {
        if (codes_) codes_->clear();
        for (;;) {
            const std::string& line = next("a group line or \"+END OF CRITERIA\"");
            // next has already moved on, so at_ is the number of this line counted from 1. It is
            // saved because read_group may move at_ further before an error is reported.
            const size_t line_no = at_;
            std::string code = read_text(line, cri::kCodeColumn, cri::kCodeWidth);
            // Everything after the flag column is kept as the label, code included, so that
            // criteria_lines can rebuild the line as flag plus label.
            std::string rest = line.size() > 1 ? line.substr(1) : std::string();
            // A blank flag is stored as an empty one, which criteria_lines takes as "group not
            // selected" and leaves out.
            std::string flag = line.empty() || line[0] == ' ' ? std::string() : line.substr(0, 1);
            if (code == cri::kCodeEnd) {
                if (codes_) codes_->push_back(code);
                return criteria_;
            }
            if (!read_group(code, flag, rest)) {
                // The exception carries the code, the rest of the line and the criteria gathered
                // so far, so a caller can still use what came before the unknown group.
                throw CriteriaGroupError(
                    place(line_no) + ": unknown criteria group \"" + code + "\"", code, rest,
                    criteria_);
            }
            // Recorded after the group's lines were read, so a group that fails part way does not
            // appear in the list.
            if (codes_) codes_->push_back(code);
        }
    }

  private:
    std::string place(size_t line_no) const {
        return std::string(where_) + ": line " + std::to_string(line_no);
    }

    // Aborts the read with a FormatError; unlike the unknown-group error it hands no partial
    // criteria to the caller.
    [[noreturn]] void fail(size_t line_no, const std::string& what) const {
        throw FormatError(place(line_no) + ": " + what);
    }

    // Gives the next line and steps past it. After the call at_ equals the 1-based number of the
    // line returned, which is why callers pass at_ to fail right after reading. The argument names
    // what was expected, for the message when the lines run out.
    const std::string& next(std::string_view wanted) {
        if (at_ >= lines_.size()) {
            throw FormatError(std::string(where_) + ": the file ends before " +
                              std::string(wanted) + " (no \"+END OF CRITERIA\")");
        }
        return lines_[at_++];
    }

    // A group that occurs twice gets the flag and label of its later occurrence.
    void open_group(CriteriaGroup g, const std::string& flag, const std::string& rest) {
        CriteriaGroupState& state = criteria_.group(g);
        state.flag = flag;
        state.label = rest;
    }

    // The end line is consumed but not stored. Entries are kept as whole lines, not cut to width;
    // the width matters just for recognising the marker, so an entry whose leading columns equal
    // it ends the list.
    std::vector<std::string> read_list(int width, std::string_view marker, std::string_view what) {
        std::vector<std::string> entries;
        for (;;) {
            const std::string& line = next(std::string("the end of the ") + std::string(what));
            if (field_is(line, width, marker)) return entries;
            entries.push_back(line);
        }
    }

    // Tells whether sources are listed by code or by name. It looks at the database id read so
    // far, so a sources group placed before the database line would be compared with the name
    // width.
    bool sources_by_code() const {
        return starts_with(criteria_.database_id, "aro") ||
               starts_with(criteria_.database_id, "wyk");
    }

    // Reads a group that has a single value line. The parser merely accepts or refuses the line;
    // its result is dropped and the raw text is stored, so writing the criteria again gives the
    // same value line.
    template <typename Parser>
    void one_value(CriteriaGroup g, const std::string& flag, const std::string& rest, Parser parse,
                   std::string_view what) {
        open_group(g, flag, rest);
        const std::string& line = next(what);
        if (!parse(line)) fail(at_, std::string(what) + " that cannot be read");
        criteria_.group(g).value = line;
    }

    // Reads polygons until one comes out empty. An end line closes the current polygon, and an end
    // line straight after it closes the group: three vertices, an end line and another end line
    // make one triangle. The earlier polygons are cleared first, so a repeated group replaces them
    // instead of adding to them.
    void read_polygons() {
        criteria_.polygons.clear();
        for (;;) {
            CriteriaPolygon polygon;
            for (;;) {
                const std::string& line = next("the end of the polygons");
                std::vector<std::string_view> tokens = tokens_of(line, 2);
                std::optional<double> lat, lon;
                if (tokens.size() == 2) {
                    lat = number_of<double>(tokens[0]);
                    lon = number_of<double>(tokens[1]);
                }
                // An end line is read like a vertex, so it too must hold two numbers.
                if (!lat || !lon) fail(at_, "a polygon vertex line that cannot be read");
                // Tested before the conversion to micro-degrees, so the range check is never
                // applied to an end line.
                if (*lat > cri::kPolygonEndLatitude) break;
                std::optional<int32_t> lat_udeg = udeg_of(*lat);
                std::optional<int32_t> lon_udeg = udeg_of(*lon);
                if (!lat_udeg || !lon_udeg) fail(at_, "a polygon vertex out of range");
                // Checked before the vertex is added and after the end test: a polygon with
                // exactly the maximum passes, and one vertex more fails.
                if (polygon.size() == static_cast<size_t>(cri::kMaxPolygonVertices)) {
                    fail(at_, "polygon " + std::to_string(criteria_.polygons.size() + 1) +
                                  " has more than " + std::to_string(cri::kMaxPolygonVertices) +
                                  " vertices: a polygon has at most " +
                                  std::to_string(cri::kMaxPolygonVertices));
                }
                polygon.push_back({*lat_udeg, *lon_udeg});
            }
            // Must come before the check on the number of polygons; otherwise the group's closing
            // line after a full set of polygons would be refused as one too many.
            if (polygon.empty()) return;
            if (criteria_.polygons.size() == static_cast<size_t>(cri::kMaxPolygons)) {
                fail(at_, "more than " + std::to_string(cri::kMaxPolygons) +
                              " polygons: a search has at most " +
                              std::to_string(cri::kMaxPolygons));
            }
            criteria_.polygons.push_back(std::move(polygon));
        }
    }

    // Code and caption lines alternate, the code first. Both arrays must have room for n entries,
    // and criteria_lines writes the pairs in the same order.
    void read_codes(std::string* codes, std::string* captions, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            codes[i] = next("a classification code line");
            captions[i] = next("a classification caption line");
        }
    }

    // Returns false for an unknown code without taking another line; the caller turns that into
    // the error. The key, title and database lines have no group state, so their flag and label
    // are dropped.
    bool read_group(const std::string& code, const std::string& flag, const std::string& rest) {
        using G = CriteriaGroup;
        if (code == cri::kCodeKey) {
            criteria_.search_key = read_trimmed(next("the search key"), 1, cri::kKeyWidth);
        } else if (code == cri::kCodeTitle) {
            criteria_.title = read_trimmed(next("the title"), 1, cri::kTitleWidth);
        } else if (code == cri::kCodeDatabase) {
            const std::string& line = next("the database line");
            criteria_.database_id = read_trimmed(line, 1, cri::kDatabaseIdWidth);
            // Columns count from 1 and string positions from 0. A line that ends before the name
            // column gives an empty name instead of an out-of-range substr.
            size_t from = static_cast<size_t>(cri::kDatabaseNameColumn - 1);
            criteria_.database_name =
                line.size() > from ? std::string(trim_right(line.substr(from))) : std::string();
        } else if (code == code_of(G::kType)) {
            // The parser accepts any line here, so an unfamiliar type of data is stored as it
            // stands.
            one_value(
                G::kType, flag, rest, [](std::string_view) { return true; }, "the type of data");
        } else if (code == code_of(G::kSubset)) {
            one_value(
                G::kSubset, flag, rest, [](std::string_view) { return true; },
                "the earlier search key");
        } else if (code == code_of(G::kParameters)) {
            one_value(
                G::kParameters, flag, rest,
                [](std::string_view v) { return parse_criteria_parameters(v).has_value(); },
                "a parameter line");
        } else if (code == code_of(G::kSources)) {
            open_group(G::kSources, flag, rest);
            criteria_.sources = sources_by_code()
                                    ? read_list(cri::kSourceCodeWidth, cri::kListEnd, "sources")
                                    : read_list(cri::kSourceNameWidth, cri::kListEnd, "sources");
        } else if (code == code_of(G::kCountries)) {
            open_group(G::kCountries, flag, rest);
            criteria_.countries = read_list(cri::kCountryCodeWidth, "99", "countries");
        } else if (code == code_of(G::kProjectWords)) {
            open_group(G::kProjectWords, flag, rest);
            criteria_.project_words = read_list(cri::kWordWidth, cri::kWordsEnd, "project words");
        } else if (code == code_of(G::kPlatformWords)) {
            open_group(G::kPlatformWords, flag, rest);
            criteria_.platform_words = read_list(cri::kWordWidth, cri::kWordsEnd, "platform words");
        } else if (code == code_of(G::kVaskNumbers) || code == code_of(G::kSurveyIds)) {
            open_group(code == code_of(G::kVaskNumbers) ? G::kVaskNumbers : G::kSurveyIds, flag,
                       rest);
            // Both id groups fill the one ids list, so with both in a file the later one remains
            // there.
            criteria_.ids = read_list(cri::kIdWidth, cri::kIdsEnd, "ids");
            // Keeps the two lists apart for callers that asked for details, before a later id
            // group can overwrite ids.
            if (details_) {
                (code == code_of(G::kVaskNumbers) ? details_->vask_ids : details_->survey_ids) =
                    criteria_.ids;
            }
        } else if (code == code_of(G::kPolygons)) {
            open_group(G::kPolygons, flag, rest);
            read_polygons();
        } else if (code == code_of(G::kYear)) {
            one_value(
                G::kYear, flag, rest,
                [](std::string_view v) { return parse_criteria_years(v).has_value(); },
                "a year line");
        } else if (code == code_of(G::kDate)) {
            one_value(
                G::kDate, flag, rest,
                [](std::string_view v) { return parse_criteria_dates(v).has_value(); },
                "a date line");
        } else if (code == code_of(G::kScale)) {
            one_value(
                G::kScale, flag, rest,
                [](std::string_view v) { return parse_criteria_scales(v).has_value(); },
                "a scale line");
        } else if (code == code_of(G::kDataCodes)) {
            open_group(G::kDataCodes, flag, rest);
            // The count has to agree with the array sizes, which criteria_lines uses when it
            // writes the pairs: four here, three for the group below.
            read_codes(criteria_.data_codes.data(), criteria_.data_captions.data(), 4);
        } else if (code == code_of(G::kMetaCodes)) {
            open_group(G::kMetaCodes, flag, rest);
            read_codes(criteria_.meta_codes.data(), criteria_.meta_captions.data(), 3);
        } else {
            return false;
        }
        return true;
    }

    const std::vector<std::string>& lines_;
    std::string_view where_;
    std::vector<std::string>* codes_;
    CriteriaReadDetails* details_;
    // Index of the next line to take, and so also the number, from 1, of the line last taken.
    size_t at_ = 0;
    TSearchCriteria criteria_;
};

}  // namespace

// Groups and table are matched by position. The labels are set from the start, so a caller need
// only set a flag and the group's contents for criteria_lines to write a usable group line.
TSearchCriteria::TSearchCriteria() {
    for (size_t i = 0; i < groups.size(); ++i) {
        groups[i].label = std::string(kCriteriaGroups[i].initial_label);
    }
}

// Deselects the groups but keeps labels, values and lists, so setting a flag again brings a group
// back with its old contents. The type of data is still written afterwards, with "+" as its flag.
void TSearchCriteria::clear_flags() {
    for (CriteriaGroupState& state : groups) state.flag.clear();
}

// Selects just the type of data, with its default value; the other groups stay unflagged and are
// not written until a caller flags them.
TSearchCriteria new_search_criteria(std::string_view key, std::string_view title,
                                    std::string_view database_id, std::string_view database_name) {
    TSearchCriteria criteria;
    criteria.search_key = key;
    criteria.title = title;
    criteria.database_id = database_id;
    criteria.database_name = database_name;
    CriteriaGroupState& type = criteria.group(CriteriaGroup::kType);
    type.flag = "+";
    type.label = "TYPE OF DATA:";
    type.value = cri::kDefaultType;
    return criteria;
}

std::string criteria_file_name(std::string_view search_key) {
    return std::string(search_key) + ".cri";
}

// A case-sensitive test of the first three letters. criteria_lines writes the countries group just
// for these databases.
bool criteria_is_wyk(std::string_view database_id) {
    return starts_with(database_id, "wyk");
}

// Lays out the key, title and database, then the type of data, then the flagged groups in the
// order of their numbers, then the end line. Contents are not checked here: a value the reader
// would refuse is written as it stands.
std::vector<std::string> criteria_lines(const TSearchCriteria& c) {
    using G = CriteriaGroup;
    std::vector<std::string> lines{
        std::string(cri::kKeyLine),      c.search_key,
        std::string(cri::kTitleLine),    c.title,
        std::string(cri::kDatabaseLine), c.database_id + cri::kDatabaseSeparator + c.database_name};
    auto add = [&](const std::string& line) { lines.push_back(line); };
    auto add_list = [&](const std::vector<std::string>& entries, std::string_view end) {
        for (const std::string& entry : entries) add(entry);
        add(std::string(end));
    };

    // The type of data is always written; a group line without its flag would not carry
    // the code in columns 2-5.
    const CriteriaGroupState& type = c.group(G::kType);
    add((type.flag.empty() ? std::string("+") : type.flag) + std::string(cri::kTypeLabel));
    add(type.value);

    // Starts at 2 because the first group, the type of data, is already written above.
    for (int n = 2; n <= kCriteriaGroupCount; ++n) {
        const G g = static_cast<G>(n);
        const CriteriaGroupState& state = c.group(g);
        if (state.flag.empty()) continue;
        // A flagged countries group is still left out for other databases, though its entries stay
        // in the criteria.
        if (g == G::kCountries && !criteria_is_wyk(c.database_id)) continue;
        // The reader takes exactly one column as the flag, so a flag of another length would shift
        // the code out of its columns.
        add(state.flag + state.label);
        switch (g) {
            case G::kSources:
                add_list(c.sources, cri::kListEnd);
                break;
            case G::kCountries:
                add_list(c.countries, cri::kListEnd);
                break;
            case G::kProjectWords:
                add_list(c.project_words, cri::kWordsEnd);
                break;
            case G::kPlatformWords:
                add_list(c.platform_words, cri::kWordsEnd);
                break;
            case G::kVaskNumbers:
            case G::kSurveyIds:
                add_list(c.ids, cri::kIdsEnd);
                break;
            case G::kPolygons:
                for (const CriteriaPolygon& polygon : c.polygons) {
                    // An empty polygon would end the group early for the readers.
                    if (polygon.empty()) continue;
                    for (const CriteriaVertex& vertex : polygon) add(criteria_vertex_line(vertex));
                    add(std::string(cri::kPolygonEnd));
                }
                // Follows the last polygon's own end line, so the reader sees an empty polygon and
                // stops. With no polygons it is the only line after the group line.
                add(std::string(cri::kPolygonsEnd));
                break;
            case G::kDataCodes:
                for (size_t i = 0; i < c.data_codes.size(); ++i) {
                    add(c.data_codes[i]);
                    add(c.data_captions[i]);
                }
                break;
            case G::kMetaCodes:
                for (size_t i = 0; i < c.meta_codes.size(); ++i) {
                    add(c.meta_codes[i]);
                    add(c.meta_captions[i]);
                }
                break;
            // The groups with a single value line: their stored text goes out unchanged.
            default:
                add(state.value);
                break;
        }
    }
    add(std::string(cri::kEndLine));
    return lines;
}

// The last line gets its line end as well.
std::string format_criteria(const TSearchCriteria& criteria) {
    std::string text;
    for (const std::string& line : criteria_lines(criteria)) {
        text += line;
        text += kLineEnd;
    }
    return text;
}

void write_criteria(const std::filesystem::path& path, const TSearchCriteria& criteria) {
    write_text_lines(path, criteria_lines(criteria));
}

TSearchCriteria read_criteria(const std::filesystem::path& path,
                              std::vector<std::string>* codes_in_order) {
    // The lines and the name are temporaries that live until the parse returns, which is long
    // enough because the criteria hold their own copies of the text.
    return parse_criteria(read_text_lines(path), path.string(), codes_in_order);
}

TSearchCriteria parse_criteria(const std::vector<std::string>& lines, std::string_view where,
                               std::vector<std::string>* codes_in_order) {
    return CriteriaReader(lines, where, codes_in_order).read();
}

TSearchCriteria parse_criteria(const std::vector<std::string>& lines, std::string_view where,
                               CriteriaReadDetails& details) {
    // The reader clears just the list of codes, so the id lists are reset here; otherwise ids from
    // an earlier read would survive when this input has no id group. If the read throws, details
    // still holds the groups completed before the error.
    details = CriteriaReadDetails{};
    return CriteriaReader(lines, where, &details.codes, &details).read();
}

// No padding is added, while parse_criteria_years reads fixed columns, so the digits of the first
// year decide where the last one starts: 1970 and 1985 give "1970-1985", with the last year at
// column 6.
std::string criteria_year_value(int first, int last) {
    return std::to_string(first) + "-" + std::to_string(last);
}

// As with the years, the length of the first date fixes the column of the second, so dates must
// have their full number of digits.
std::string criteria_date_value(int32_t first, int32_t last) {
    return std::to_string(first) + "-" + std::to_string(last);
}

// A blank is enough between the two, as parse_criteria_scales splits by tokens and not by columns:
// "50000 250000" needs no padding.
std::string criteria_scale_value(int32_t smallest, int32_t largest) {
    return std::to_string(smallest) + " " + std::to_string(largest);
}

std::string criteria_parameter_value(const std::array<bool, cri::kParameterCount>& selected) {
    std::string value;
    for (bool on : selected) value += on ? '1' : '0';
    return value;
}

namespace {

// Gives nothing unless both fields can be read. The order is not checked, so first may be greater
// than last. The results are narrowed to 32 bits, which holds for fields of up to nine digits; a
// wider field would need a range check.
std::optional<CriteriaRange> two_fields(std::string_view value, int first_column, int last_column,
                                        int width) {
    std::optional<int64_t> first = read_int(value, first_column, width);
    std::optional<int64_t> last = read_int(value, last_column, width);
    if (!first || !last) return std::nullopt;
    return CriteriaRange{static_cast<int32_t>(*first), static_cast<int32_t>(*last)};
}

}  // namespace

std::optional<CriteriaRange> parse_criteria_years(std::string_view value) {
    return two_fields(value, cri::kFirstYearColumn, cri::kLastYearColumn, cri::kYearWidth);
}

std::optional<CriteriaRange> parse_criteria_dates(std::string_view value) {
    return two_fields(value, cri::kFirstDateColumn, cri::kLastDateColumn, cri::kDateWidth);
}

// Tokens after the second are ignored. The numbers must be whole and fit 32 bits: "5000.5" or
// "3000000000" gives nothing.
std::optional<CriteriaRange> parse_criteria_scales(std::string_view value) {
    std::vector<std::string_view> tokens = tokens_of(value, 2);
    if (tokens.size() != 2) return std::nullopt;
    std::optional<int32_t> smallest = number_of<int32_t>(tokens[0]);
    std::optional<int32_t> largest = number_of<int32_t>(tokens[1]);
    if (!smallest || !largest) return std::nullopt;
    return CriteriaRange{*smallest, *largest};
}

// One digit per column, column 1 for the first parameter. Digits are passed on as they are, so a
// value above 1 is possible, and one unreadable column voids the whole result.
std::optional<std::array<int, cri::kParameterCount>> parse_criteria_parameters(
    std::string_view value) {
    std::array<int, cri::kParameterCount> flags{};
    for (int i = 0; i < cri::kParameterCount; ++i) {
        std::optional<int64_t> digit = read_int(value, i + 1, 1);
        if (!digit) return std::nullopt;
        flags[static_cast<size_t>(i)] = static_cast<int>(*digit);
    }
    return flags;
}

// Brought to the fixed type width, so a caller has to compare it with a code padded to that width.
std::string criteria_type_code(const TSearchCriteria& criteria) {
    return format_a(criteria.group(CriteriaGroup::kType).value, cri::kTypeWidth);
}

// No separator is written. The blank that tokens_of needs between the two numbers comes from the
// padding left of the longitude, so kLonWidth must stay greater than the longest longitude text.
std::string criteria_vertex_line(const CriteriaVertex& vertex) {
    return fixed_min_width(vertex.lat_udeg / 1e6, cri::kLatWidth, cri::kDecimals) +
           fixed_min_width(vertex.lon_udeg / 1e6, cri::kLonWidth, cri::kDecimals);
}

// Undoes set_criteria_subset by cutting off as many characters as the fixed label has, without
// comparing them. A label with nothing after that gives an empty folder.
std::string criteria_subset_folder(const TSearchCriteria& criteria) {
    const std::string& label = criteria.group(CriteriaGroup::kSubset).label;
    return label.size() > cri::kSubsetLabel.size() ? label.substr(cri::kSubsetLabel.size())
                                                   : std::string();
}

// The folder travels inside the group's label and the key is its value line. The folder is stored
// in the form folder_with_slash returns, and criteria_subset_folder gives it back in that form.
void set_criteria_subset(TSearchCriteria& criteria, std::string_view folder,
                         std::string_view earlier_key) {
    CriteriaGroupState& subset = criteria.group(CriteriaGroup::kSubset);
    subset.flag = "+";
    subset.label = std::string(cri::kSubsetLabel) + platform::folder_with_slash(folder);
    subset.value = earlier_key;
}

// Flattens the polygons: the vertex count, then latitude and longitude of each vertex, polygon
// after polygon. A triangle takes 1 + 3 * 2 = 7 integers. The number of polygons is not stored, so
// a caller must keep it for set_criteria_polygon_store.
std::vector<int32_t> criteria_polygon_store(const TSearchCriteria& criteria) {
    std::vector<int32_t> store;
    for (const CriteriaPolygon& polygon : criteria.polygons) {
        store.push_back(static_cast<int32_t>(polygon.size()));
        for (const CriteriaVertex& vertex : polygon) {
            store.push_back(vertex.lat_udeg);
            store.push_back(vertex.lon_udeg);
        }
    }
    return store;
}

void set_criteria_polygon_store(TSearchCriteria& criteria, int count,
                                const std::vector<int32_t>& store) {
    // Built aside and moved in at the end, so a store that proves too short throws and leaves the
    // criteria's old polygons untouched.
    std::vector<CriteriaPolygon> polygons;
    size_t at = 0;
    // Integers left over after the last counted polygon are ignored, and a count of zero empties
    // the polygons.
    for (int p = 0; p < count; ++p) {
        // The order of the tests matters: the position is checked before the store is read there,
        // and a negative count is ruled out before the cast. The last test asks whether enough
        // pairs remain: a triangle at the start of 7 integers has (7 - 0 - 1) / 2 = 3 and passes,
        // while 6 integers leave 2 and throw.
        if (at >= store.size() || store[at] < 0 ||
            static_cast<size_t>(store[at]) > (store.size() - at - 1) / 2) {
            throw std::invalid_argument("the polygon store does not hold polygon " +
                                        std::to_string(p + 1));
        }
        CriteriaPolygon polygon(static_cast<size_t>(store[at++]));
        for (CriteriaVertex& vertex : polygon) {
            vertex.lat_udeg = store[at++];
            vertex.lon_udeg = store[at++];
        }
        polygons.push_back(std::move(polygon));
    }
    criteria.polygons = std::move(polygons);
}

}  // namespace tamvok::formats
