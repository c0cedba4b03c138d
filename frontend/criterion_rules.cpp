/*
 * Turns the text and numbers of the criterion dialogs into the values a search stores, and two of
 * those values back into fields. Input is trimmed and then checked; the first problem raises
 * MyException with the message for the user, so a caller gets either a complete result or none. A
 * year, date or scale range covering the whole permitted span becomes an empty value, meaning no
 * restriction. The rest supplies what the dialogs show: code tables, list lines and parameter
 * captions, chosen by the prefix of the database id. Nothing here keeps state between calls;
 * today's date and the current year are passed in.
 */
#include "frontend/criterion_rules.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "formats/fields.h"
#include "formats/lookup_lists.h"
#include "frontend/criteria_rules.h"
#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;
using windowed::MyException;

namespace {

std::string trimmed(std::string_view text) {
    return std::string(formats::trim(text));
}

// Succeeds only if the whole trimmed text is one integer that fits: "12a" and an overflowing
// number both return false. Since "12a" still leaves 12 in value, callers must ignore value after
// a false result.
bool to_int(std::string_view text, int64_t& value) {
    text = formats::trim(text);
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool to_double(std::string_view text, double& value) {
    std::string t = trimmed(text);
    // std::from_chars does not accept a leading plus sign, so "+45.5" has to lose it before
    // parsing.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    if (t.empty()) return false;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // from_chars also reads "inf" and "nan". A NaN would slip through the range tests in
    // polygon_from_rows, because every comparison with it is false, hence the isfinite check.
    return ec == std::errc() && ptr == t.data() + t.size() && std::isfinite(value);
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Packs a date so that integer order is calendar order: 1999, 3, 7 gives 19990307. This holds only
// while month and day stay within two digits, which date_value checks before calling.
int32_t ymd(const DateParts& d) {
    return d.year * 10000 + d.month * 100 + d.day;
}

}  // namespace

// Blank cells are skipped, so gaps in the grid do no harm; order and duplicates are kept, and
// duplicates count towards the limit.
std::vector<std::string> collect_ids(const std::vector<std::string>& cells) {
    std::vector<std::string> ids;
    for (const std::string& cell : cells) {
        std::string id = trimmed(cell);
        if (id.empty()) continue;
        if (id.size() > static_cast<size_t>(formats::cri::kIdWidth)) {
            throw MyException("Cruise identifiers are at most 8 characters: " + id);
        }
        if (id == formats::cri::kIdsEnd) {
            throw MyException(id +
                              " ends the identifier list of a search and cannot be searched for.");
        }
        ids.push_back(id);
    }
    // Checked after the loop so that the message can give the full number entered; exactly kMaxIds
    // still passes.
    if (ids.size() > kMaxIds) {
        throw MyException(std::to_string(ids.size()) +
                          " cruise identifiers entered; a search takes at most " +
                          std::to_string(kMaxIds) + ".");
    }
    return ids;
}

// Follows the same steps as collect_ids but sets no limit on the number of words.
std::vector<std::string> collect_words(const std::vector<std::string>& cells) {
    std::vector<std::string> words;
    for (const std::string& cell : cells) {
        std::string word = trimmed(cell);
        if (word.empty()) continue;
        if (word.size() > static_cast<size_t>(formats::cri::kWordWidth)) {
            throw MyException("Search words are at most 12 characters: " + word);
        }
        if (word == formats::cri::kWordsEnd) {
            throw MyException(word + " ends a word list of a search and cannot be searched for.");
        }
        words.push_back(word);
    }
    return words;
}

std::string year_value(int start, int end, int current_year) {
    if (start < 1850 || start > current_year || end < 1850 || end > current_year) {
        throw MyException("years must be between 1850 and " + std::to_string(current_year));
    }
    if (end < start) throw MyException("End Year must be greater than or equal to Start Year");
    // With a current year of 2024, 1850 to 2024 gives the empty value, while 1850 to 2023 is
    // stored as a range.
    if (start == 1850 && end == current_year) return {};
    return formats::criteria_year_value(start, end);
}

// Counterpart of year_value: a value that does not parse as a range shows the full span, which
// year_value turns back into the empty value.
std::pair<int, int> years_of_value(std::string_view value, int current_year) {
    if (auto range = formats::parse_criteria_years(value)) return {range->first, range->last};
    return {1850, current_year};
}

// Unpacks by division and remainder, without zero padding: 19780101 becomes "1978/1/1".
std::string date_text(int32_t yyyymmdd) {
    return std::to_string(yyyymmdd / 10000) + "/" + std::to_string(yyyymmdd / 100 % 100) + "/" +
           std::to_string(yyyymmdd % 100);
}

std::string date_value(const DateParts& start, const DateParts& end, int32_t today) {
    // Month and day are tested before packing because the range test below cannot catch them:
    // month 13 of 1999 would pack to 199913xx, still between the limits.
    if (start.month < 1 || start.month > 12) throw MyException("Bad Start Month");
    if (end.month < 1 || end.month > 12) throw MyException("Bad End Month");
    if (start.day < 1 || start.day > 31) throw MyException("Bad Start Day");
    if (end.day < 1 || end.day > 31) throw MyException("Bad End Day");
    const int32_t first = ymd(start), last = ymd(end);
    if (first < 19780101 || first > today || last < 19780101 || last > today) {
        throw MyException("dates must be between " + date_text(19780101) + " and " +
                          date_text(today));
    }
    if (last < first) throw MyException("End Date must be greater than or equal to Start Date");
    if (first == 19780101 && last == today) return {};
    return formats::criteria_date_value(first, last);
}

std::pair<DateParts, DateParts> dates_of_value(std::string_view value, int32_t today) {
    // If value does not parse, start stays as DateParts initialises it and end is today, so
    // 20240315 shows as 2024, 3, 15.
    DateParts start, end{today / 10000, today / 100 % 100, today % 100};
    if (auto range = formats::parse_criteria_dates(value)) {
        start = {range->first / 10000, range->first / 100 % 100, range->first % 100};
        end = {range->last / 10000, range->last / 100 % 100, range->last % 100};
    }
    return {start, end};
}

std::string scale_value(std::string_view from, std::string_view to) {
    auto number = [](std::string_view text, int64_t& value) {
        std::string digits;
        for (char c : formats::trim(text)) {
            // Commas are dropped wherever they stand, so "50,000" reads as 50000. An empty field
            // fails in to_int and gets the range message, not a default of 0.
            if (c != ',') digits.push_back(c);
        }
        return to_int(digits, value) && value >= 0 && value <= 1000000;
    };
    int64_t smallest = 0, largest = 0;
    if (!number(from, smallest) || !number(to, largest)) {
        throw MyException("Scales must be between 0 and 1,000,000");
    }
    if (largest < smallest) {
        throw MyException("Maximum Scale must be greater than or equal to Minimum Scale");
    }
    if (smallest == 0 && largest == 1000000) return {};
    // The limit of 1,000,000 checked above guarantees that both casts to 32 bits keep the value.
    return formats::criteria_scale_value(static_cast<int32_t>(smallest),
                                         static_cast<int32_t>(largest));
}

// The table is built once, on the first call. The order of parts and of codes is a contract:
// class_part_lines finds a part by index and matches its checked flags to codes by position. A
// letter has meaning only within its part; 'C' occurs in three of them.
const std::array<ClassPart, kClassParts>& class_parts() {
    static const std::array<ClassPart, kClassParts> parts{{
        {"Classification ",
         "Any Classification",
         {{'U', "U - Unclassified"}, {'C', "C - Confidential"}, {'S', "S - Secret"}}},
        {"Compartment ",
         "Any",
         {{'D', "D - Dept. of Defense Only"},
          {'O', "O - Ocean Survey Program"},
          {'-', "No Compartment Code"}}},
        {"Caveat ",
         "Any",
         {{'C', "C - Not Releasable to DOD Contractors"}, {'-', "No Caveat Code"}}},
        {"Distribution ",
         "Any",
         {{'A', "A - Public Release"},
          {'B', "B - US Govt Only"},
          {'C', "C - US Govt and Contractors"},
          {'D', "D - DOD and Contractors"},
          {'F', "F - Distribution Limited"},
          {'U', "U - Unknown"},
          {'-', "No Distribution Code"}}},
    }};
    return parts;
}

// Returns the code letters and the matching captions, each caption ended by "|". For part 0 with
// the first and third boxes checked, that is "US" and "U - Unclassified|S - Secret|". With any
// set, the checked flags are ignored; with nothing checked, both strings are empty. The part is
// not range-checked, so it must be from 0 to kClassParts - 1.
std::pair<std::string, std::string> class_part_lines(int part, bool any,
                                                     const std::vector<bool>& checked) {
    const ClassPart& p = class_parts()[static_cast<size_t>(part)];
    if (any) return {std::string(formats::cri::kAnyCode), std::string(p.any_caption) + "|"};
    std::string codes, captions;
    for (size_t i = 0; i < p.codes.size() && i < checked.size(); ++i) {
        if (!checked[i]) continue;
        codes.push_back(p.codes[i].first);
        captions += std::string(formats::trim_right(p.codes[i].second)) + "|";
    }
    return {codes, captions};
}

// Keeps the vertices in row order and does not add a closing point.
formats::CriteriaPolygon polygon_from_rows(
    const std::vector<std::pair<std::string, std::string>>& rows) {
    formats::CriteriaPolygon polygon;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string lat_text = trimmed(rows[i].first);
        const std::string lon_text = trimmed(rows[i].second);
        if (lat_text.empty() && lon_text.empty()) continue;
        // Numbered by position in rows, blank rows included, so the message points to the row the
        // user sees.
        const std::string row = "Row " + std::to_string(i + 1) + ": ";
        if (lat_text.empty() || lon_text.empty()) {
            throw MyException(row + "enter both the latitude and the longitude.");
        }
        double lat = 0, lon = 0;
        if (!to_double(lat_text, lat))
            throw MyException(row + "'" + lat_text + "' is not a number.");
        if (!to_double(lon_text, lon))
            throw MyException(row + "'" + lon_text + "' is not a number.");
        // Both limits are inclusive, and testing them first keeps the micro-degrees within
        // 180,000,000, which fits in 32 bits.
        if (std::fabs(lat) > 90.0) throw MyException("Latitude must be between -90 and 90!");
        if (std::fabs(lon) > 180.0) throw MyException("Longitude must be between -180 and 180!");
        // Rounding, not truncation, keeps a product that falls just below a whole number from
        // losing a unit: 12.3456789 becomes 12345679.
        polygon.push_back({static_cast<int32_t>(std::lround(lat * 1e6)),
                           static_cast<int32_t>(std::lround(lon * 1e6))});
    }
    // Counts the rows actually filled in; a repeated vertex counts each time.
    if (polygon.size() < 3) throw MyException("Polygon must have at least 3 points!");
    return polygon;
}

// The prefix picks both the list and its format: trk and hyd lines are returned as read, while wyk
// entries are coded and pass through coverage_choices. Another id gives an empty list without
// reading a file.
std::vector<std::string> source_list_lines(std::string_view database_id,
                                           const std::string& folder) {
    const fs::path base(folder);
    if (starts_with(database_id, "trk")) {
        return formats::read_plain_list(
            base / formats::code_list_file_name(database_id, formats::kInstitutionListExtension));
    }
    if (starts_with(database_id, "hyd")) {
        return formats::read_plain_list(
            base / formats::code_list_file_name(database_id, formats::kPlatformListExtension));
    }
    if (starts_with(database_id, "wyk")) {
        return formats::coverage_choices(formats::read_code_list(
            base / formats::code_list_file_name(database_id, formats::kCoverageCodeList.extension),
            formats::kCoverageCodeList));
    }
    return {};
}

// Unlike the sources, the country list is read the same way for every database id; only the file
// name depends on it.
std::vector<std::string> country_list_lines(std::string_view database_id,
                                            const std::string& folder) {
    return formats::country_choices(formats::read_code_list(
        fs::path(folder) /
            formats::code_list_file_name(database_id, formats::kCountryCodeList.extension),
        formats::kCountryCodeList));
}

// The positions are the parameter numbers shared with parameters_offered. All 12 captions are
// returned, including those of parameters the database does not offer.
std::array<std::string, 12> parameter_captions(std::string_view database_id) {
    std::array<std::string, 12> captions{"Bathymetric Soundings",
                                         "Magnetics",
                                         "Gravity",
                                         "Single Channel Seismic Reflection",
                                         "CDP Seismic Reflection",
                                         "Side Scan Sonar",
                                         "Seismic Refraction",
                                         "Multibeam Bathymetry",
                                         "Digital Shot-Point Navigation",
                                         "Hydrographic Features",
                                         "Lidar Bathymetry",
                                         "Alitimeter / Satellite Bathymetry"};
    if (starts_with(database_id, "trk")) captions[0] = "Bathymetry";
    if (starts_with(database_id, "wyk")) captions[0] = "Shipborne Soundings (single beam)";
    return captions;
}

// An unknown prefix offers nothing, since the array starts out all false. For hyd the result is
// soundings (0), multibeam (7) and hydrographic features (9), so a change in caption order must be
// matched here.
std::array<bool, 12> parameters_offered(std::string_view database_id) {
    std::array<bool, 12> offered{};
    if (starts_with(database_id, "trk")) {
        for (int i = 0; i < 9; ++i) offered[static_cast<size_t>(i)] = true;
    } else if (starts_with(database_id, "hyd")) {
        offered[0] = offered[7] = offered[9] = true;
    } else if (starts_with(database_id, "wyk")) {
        offered[0] = offered[7] = offered[9] = offered[10] = offered[11] = true;
    }
    return offered;
}

}  // namespace tamvok::frontend
