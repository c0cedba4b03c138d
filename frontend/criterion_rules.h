// What the criterion dialogs check and store, without their windows: the cruise-identifier
// list, the word lists, years, dates, scales, the classification codes of Wyk surveys, a
// polygon typed in, and the code lists that offer sources and countries. Every check
// throws windowed::MyException with the message the dialog shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/criteria.h"

namespace tamvok::frontend {

// Cruise identifiers typed into the grid, in cell order: the cells that are not blank,
// trimmed. Throws for more than the search takes (1111), for an identifier longer than 8
// characters (the search reads 8) and for "99999999", which ends the list in the criteria
// file.
std::vector<std::string> collect_ids(const std::vector<std::string>& cells);

// Project or platform words of a row (up to 3): the cells that are not blank, trimmed.
// Throws for a word longer than 12 characters and for "999999999999".
std::vector<std::string> collect_words(const std::vector<std::string>& cells);

// Years: both from 1850 to the current year, end not before start. The group's value
// "start-end", or empty when the range is the whole 1850 to the current year.
std::string year_value(int start, int end, int current_year);
// The first and last year of a set value ("1970-1989").
std::pair<int, int> years_of_value(std::string_view value, int current_year);

// Dates added (or created): months 1-12, days 1-31, both from 19780101 to today, end not
// before start. The group's value "yyyymmdd-yyyymmdd", or empty for the whole range.
struct DateParts {
    int year = 1978, month = 1, day = 1;
};
std::string date_value(const DateParts& start, const DateParts& end, int32_t today_yyyymmdd);
std::pair<DateParts, DateParts> dates_of_value(std::string_view value, int32_t today_yyyymmdd);
// "1978/1/1"
std::string date_text(int32_t yyyymmdd);

// Scales typed as "0" and "1,000,000" (commas allowed): whole numbers from 0 to 1000000,
// maximum not below minimum. The group's value "min max", or empty for 0 to 1000000.
std::string scale_value(std::string_view from, std::string_view to);

// The classification parts of Wyk surveys: classification, compartment, caveat and (data
// only) distribution.
inline constexpr int kClassParts = 4;
struct ClassPart {
    std::string_view title;
    std::string_view any_caption;
    std::vector<std::pair<char, std::string_view>> codes;  // letter, caption
};
const std::array<ClassPart, kClassParts>& class_parts();
// Codes and captions of both groups; a code line "*" is "any".
struct ClassCodes {
    std::array<std::string, 4> data_codes{"*", "*", "*", "*"};
    std::array<std::string, 4> data_captions;
    std::array<std::string, 3> meta_codes{"*", "*", "*"};
    std::array<std::string, 3> meta_captions;
    bool data_set = false;  // a data part is not "any"
    bool meta_set = false;
};
// The code line and caption line of one part from its boxes: "*" and the "Any" caption +
// "|" when any is checked, else the checked letters in table order and their captions, each
// followed by "|".
std::pair<std::string, std::string> class_part_lines(int part, bool any,
                                                     const std::vector<bool>& checked);

// A polygon typed in rows of latitude and longitude (decimal degrees). Rows with both cells
// blank are passed over; a row with one blank cell is refused, naming the row. Throws for a
// value that is not a number, a latitude outside -90..90 ("Latitude must be between -90 and
// 90!"), a longitude outside -180..180, fewer than 3 vertices ("Polygon must have at least
// 3 points!").
formats::CriteriaPolygon polygon_from_rows(
    const std::vector<std::pair<std::string, std::string>>& rows);

// The source lines a database offers: trackline "<id>.cin", hydrographic "<id>.cpl" (each
// line as it stands), Wyk the coverage lines of "<id>.cod". Throws formats::FormatError when
// the list cannot be read.
std::vector<std::string> source_list_lines(std::string_view database_id, const std::string& folder);
// The country lines of a Wyk database ("<id>.cou"): code, a blank and the name.
std::vector<std::string> country_list_lines(std::string_view database_id,
                                            const std::string& folder);

// The twelve parameter captions, the first one by database kind prefix.
std::array<std::string, 12> parameter_captions(std::string_view database_id);
// Which parameter boxes a database offers (1-based box n is index n-1).
std::array<bool, 12> parameters_offered(std::string_view database_id);

}  // namespace tamvok::frontend
