// What the end-to-end tests of the three search workers share when they write out the files
// a search must leave: fixed-width pieces, the criteria of the common cases with their echo,
// the criteria echo that opens both listings, the header line of the search results, the
// areas run's list, the earlier search the subset cases read, and a test suite holding one
// installation for all its cases.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/criteria.h"
#include "formats/search_results.h"
#include "search_workers/tests/search_e2e.h"
#include "search_workers/tests/search_fixtures.h"

namespace tamvok::search_e2e {

inline std::string pad(std::string_view text, size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

inline std::string rjust(int64_t value, size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

// A line of width columns whose last is the closing "|".
inline std::string closed(std::string_view text, size_t width) {
    return pad(text, width - 1) + "|";
}

// F6.1 of a figure the case knows.
inline std::string megabytes(double mb) {
    char text[16];
    std::snprintf(text, sizeof text, "%6.1f", mb);
    return text;
}

inline const std::string kEndEcho = "   *****************************************";

// The first line of both listings.
inline std::string heading(std::string_view title, std::string_view key) {
    return " " + pad(title, 24) + "  * TAMVOK SEARCH *   KEY:" + pad(key, 8) + "   2026/12/17";
}

// The echo of a polygon vertex: the free-format blank, two blanks, F7.3 and F8.3.
inline std::string vertex(double lat, double lon) {
    char text[40];
    std::snprintf(text, sizeof text, "   %7.3f%8.3f", lat, lon);
    return text;
}

// A criteria polygon of vertices given in degrees (latitude, longitude).
inline formats::CriteriaPolygon polygon(const std::vector<std::pair<double, double>>& vertices) {
    formats::CriteriaPolygon p;
    for (auto [lat, lon] : vertices) {
        p.push_back({static_cast<int32_t>(std::lround(lat * 1e6)),
                     static_cast<int32_t>(std::lround(lon * 1e6))});
    }
    return p;
}

// A case searching one polygon: its criteria, and the lines the worker echoes for them.
template <typename Case>
void search_polygon(Case& c, const std::vector<std::pair<double, double>>& vertices) {
    c.criteria = [vertices](formats::TSearchCriteria& cri) {
        cri.group(formats::CriteriaGroup::kPolygons).flag = "+";
        cri.polygons = {polygon(vertices)};
    };
    c.echo = {"", "  POLYGON AREA(S):", ""};
    for (auto [lat, lon] : vertices) c.echo.push_back(vertex(lat, lon));
    c.echo.push_back("");
}

// A case searching the survey years from..to: its criteria and their echo.
template <typename Case>
void search_years(Case& c, int from, int to) {
    c.criteria = [from, to](formats::TSearchCriteria& cri) {
        cri.group(formats::CriteriaGroup::kYear).flag = "+";
        cri.group(formats::CriteriaGroup::kYear).value = formats::criteria_year_value(from, to);
    };
    c.echo = {
        "", "   INCLUDE DATA SURVEYED FROM " + std::to_string(from) + " TO " + std::to_string(to)};
}

// A case searching the survey years from..to among the surveys of the earlier search
// EARLIER in the work folder: its criteria and their echo.
template <typename Case>
void search_subset_years(Case& c, const std::filesystem::path& work, int from, int to) {
    search_years(c, from, to);
    const auto years = c.criteria;
    c.criteria = [work, years](formats::TSearchCriteria& cri) {
        formats::set_criteria_subset(cri, work.string(), "EARLIER");
        years(cri);
    };
    c.echo.insert(c.echo.begin(), {"", "   SUBSET OF SEARCH: EARLIER "});
}

// The criteria echo that opens both listings: heading, database, type of data, the lines
// of the further criteria groups and the closing row of asterisks.
inline std::vector<std::string> criteria_echo(std::string_view title, std::string_view key,
                                              std::string_view database_name,
                                              std::string_view type_line,
                                              const std::vector<std::string>& groups) {
    std::vector<std::string> lines{heading(title, key), "",
                                   "   DATABASE: " + pad(database_name, 48), "",
                                   std::string(type_line)};
    lines.insert(lines.end(), groups.begin(), groups.end());
    lines.insert(lines.end(), {"", kEndEcho, ""});
    return lines;
}

// The header line of a search results file of width columns (135, or 139 for trackline
// with the id type in columns 72-78).
inline std::string mgn_header_line(int width, std::string_view title, std::string_view key,
                                   bool polygons, std::string_view parameters,
                                   std::string_view type, std::string_view database,
                                   std::string_view id_type = "") {
    search_fixtures::Columns line(width);
    line.put(1, title).put(26, key).num(34, 3, polygons ? 1 : 0).put(38, parameters);
    line.put(51, "20261217").put(60, type).put(65, database);
    if (!id_type.empty()) line.put(72, id_type);
    return line.put(width, "|").str();
}

// The list an areas run writes for an area of four vertices dated 2026/01/01: the area's
// line, the vertex lines and the inventory location of each hit.
inline std::vector<std::string> area_list_lines(std::string_view area_key,
                                                const std::vector<std::string>& vertex_lines,
                                                const std::vector<int32_t>& hit_locations) {
    std::vector<std::string> lines{std::string(area_key) + " 20260101  4"};
    lines.insert(lines.end(), vertex_lines.begin(), vertex_lines.end());
    for (int32_t loc : hit_locations) lines.push_back(rjust(loc, 7));
    return lines;
}

// One survey an earlier search named.
struct EarlierSurvey {
    std::string vask;
    std::string survey_id;
    int32_t location = 0;
};

// Writes <work>EARLIER.mgn, the results of an earlier search of the database naming these
// surveys, for the subset cases to read (a trackline one by survey ids, with a record mask
// of zeros).
inline void write_earlier_search(const Installation& inst, formats::MgnKind kind,
                                 std::string_view database, std::string_view data_type,
                                 const std::vector<EarlierSurvey>& surveys) {
    formats::MgnFile earlier;
    earlier.kind = kind;
    earlier.header.title = "Earlier";
    earlier.header.key = "EARLIER";
    earlier.header.database_id = std::string(database);
    earlier.header.data_type = std::string(data_type);
    if (kind == formats::MgnKind::kTrackline) {
        earlier.header.id_type = "survids";
        earlier.limits.mask_union = std::string(20, '0');
    }
    for (const EarlierSurvey& s : surveys) {
        formats::MgnSurveyLine line;
        line.vask = s.vask;
        line.survey_id = s.survey_id;
        line.location = s.location;
        earlier.surveys.push_back(line);
    }
    formats::write_search_results(inst.work / "EARLIER.mgn", earlier);
}

// A test suite whose cases share one installation, made by the suite's SetUpTestSuite and
// removed at its end (kept when TAMVOK_KEEP_E2E is set, for a look at the files).
template <typename Suite>
class InstallationSuite : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        if (std::getenv("TAMVOK_KEEP_E2E") == nullptr) inst_->remove();
        delete inst_;
        inst_ = nullptr;
    }
    static inline Installation* inst_ = nullptr;
};

}  // namespace tamvok::search_e2e
