// End-to-end runs of the built zidorez and wsearch on the fixture inventories of
// search_fixtures.h. The expected files are written here from what each case knows of the
// fixture: which surveys must hit, their counts, and the boxes worked out by hand.
#include "search_workers/tests/search_e2e.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/area_files.h"
#include "formats/criteria.h"
#include "formats/search_results.h"
#include "search_workers/tests/search_fixtures.h"

namespace {

using namespace tamvok;
using namespace tamvok::search_fixtures;
using search_e2e::Installation;
namespace fs = std::filesystem;

using Counts = std::array<int64_t, 6>;

std::string pad(std::string_view text, size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}
std::string rjust(int64_t value, size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}
// A line of 135 columns closed by "|".
std::string closed(std::string_view text) {
    return pad(text, 134) + "|";
}

std::string heading(std::string_view title, std::string_view key) {
    return " " + pad(title, 24) + "  * TAMVOK SEARCH *   KEY:" + pad(key, 8) + "   2026/12/17";
}

// The echo of a polygon vertex: the free-format blank, two blanks, F7.3 and F8.3.
std::string vertex(double lat, double lon) {
    char text[40];
    std::snprintf(text, sizeof text, "   %7.3f%8.3f", lat, lon);
    return text;
}

const std::string kEndEcho = "   *****************************************";

struct Case {
    Case(std::string n, std::string k, std::string t)
        : name(std::move(n)), key(std::move(k)), title(std::move(t)) {}
    std::string name;
    std::string key;
    std::string title;
    std::function<void(formats::TSearchCriteria&)> criteria;
    std::vector<std::string> echo;  // the lines of the criteria groups after the type of data
    std::vector<int> hits;          // fixture surveys, in walk order
    std::vector<Counts> counts;     // per hit
    std::string limits;             // the limits line without its "|"
    std::vector<std::string> polygon_lines;  // without their "|"
    std::string parameters;                  // columns 38-49 of the header line
    std::map<int, std::string> voldir;       // survey -> volume folder of its line
    std::optional<std::string> input;        // answers to the questions
    bool areas_run = false;
    std::string fin;  // SEARCH.FIN
};

formats::TSearchCriteria base_criteria(const Case& c, std::string_view database,
                                       std::string_view name) {
    formats::TSearchCriteria cri = formats::new_search_criteria(c.key, c.title, database, name);
    cri.group(formats::CriteriaGroup::kType).value = "BOTH ANALOG AND DIGITAL";
    if (c.criteria) c.criteria(cri);
    return cri;
}

std::vector<std::string> echo_lines(const Case& c, std::string_view database_name,
                                    std::string_view type_line) {
    std::vector<std::string> lines{heading(c.title, c.key), "",
                                   "   DATABASE: " + pad(database_name, 48), "",
                                   std::string(type_line)};
    lines.insert(lines.end(), c.echo.begin(), c.echo.end());
    lines.insert(lines.end(), {"", kEndEcho, ""});
    return lines;
}

formats::CriteriaPolygon polygon(std::initializer_list<std::pair<double, double>> vertices) {
    formats::CriteriaPolygon p;
    for (auto [lat, lon] : vertices) {
        p.push_back({static_cast<int32_t>(std::lround(lat * 1e6)),
                     static_cast<int32_t>(std::lround(lon * 1e6))});
    }
    return p;
}

std::string crlf(const std::vector<std::string>& lines) {
    return search_e2e::crlf_lines(lines);
}

std::string headers_of(const std::vector<SurveySpec>& specs, const std::vector<int>& hits,
                       bool wyk) {
    std::string text;
    for (int i : hits) {
        formats::HEADER_RECORD_SET h = header_of(specs[static_cast<size_t>(i)], wyk);
        for (const std::string& line : h.lines) text += line + "\r\n";
    }
    return text;
}

std::string estimate(double mb) {
    // F6.1 of a figure the case knows.
    char text[16];
    std::snprintf(text, sizeof text, "%6.1f", mb);
    return text;
}

// ---------------------------------------------------------------------------------------
// Hydrographic: zidorez on "hydtst".

const std::string kHydName = "Test hydrographic";

std::string hyd_survey_line(const SurveySpec& s, int32_t loc, int64_t count, char kind,
                            int32_t scale, const std::string& voldir) {
    Columns line(135);
    line.put(1, s.number).put(10, s.survey_id).num(18, 7, loc).num(25, 7, count);
    line.put(33, voldir.empty() ? "9999" : voldir);
    line.num(37, 5, s.north).num(42, 5, s.south).num(47, 6, s.west);
    line.num(53, 6, s.east < s.west ? s.east + 36000 : s.east);
    line.num(59, 5, s.min_depth)
        .num(64, 5, s.max_depth)
        .num(69, 5, s.shift_lat)
        .num(74, 5, s.shift_lon);
    line.put(79, s.datum).put(84, std::string(1, kind)).put(85, s.platform).put(109, s.vertical);
    line.num(115, 8, scale).num(123, 8, s.add_date);
    return line.str();
}

// Data kind and scale of each hydrographic fixture survey, worked out from its codes and
// scale text.
const char kHydKinds[5] = {'S', 'S', 'M', 'S', 'S'};
const int32_t kHydScales[5] = {20000, 5000, 20000, 50000, 10000};

void hyd_summary(const Case& c, const std::vector<SurveySpec>& specs, std::vector<std::string>& lss,
                 std::vector<std::string>& lsl) {
    const std::string title = "   Hydrographic Data Summary (numbers of points)";
    lss.insert(lss.end(), {"", title, "",
                           " Platform            Surveys    Navigation    Soundings     Features",
                           " " + std::string(67, '-')});
    lsl.insert(lsl.end(), {"", title});
    auto three = [](const Counts& n) {
        return rjust(n[0], 13) + rjust(n[1], 13) + rjust(n[2], 13);
    };
    if (c.hits.empty()) {
        lsl.push_back(" No data with these criteria found");
        lss.push_back(" No data with these criteria found");
        return;
    }
    Counts grand{};
    int64_t surveys = 0;
    size_t i = 0;
    while (i < c.hits.size()) {
        const std::string platform = specs[static_cast<size_t>(c.hits[i])].platform;
        lsl.insert(lsl.end(), {"", std::string(17, ' ') + pad(platform, 21),
                               " Survey      Navigation    Soundings     Features",
                               " " + std::string(48, '-')});
        Counts group{};
        int64_t n = 0;
        for (; i < c.hits.size() && specs[static_cast<size_t>(c.hits[i])].platform == platform;
             ++i) {
            const Counts& k = c.counts[i];
            lsl.push_back(" " + pad(specs[static_cast<size_t>(c.hits[i])].survey_id, 8) + " " +
                          three(k));
            for (int j = 0; j < 3; ++j) group[static_cast<size_t>(j)] += k[static_cast<size_t>(j)];
            ++n;
        }
        lss.push_back(" " + pad(platform, 21) + rjust(n, 6) + " " + three(group));
        lsl.push_back(" " + std::string(48, '-'));
        lsl.push_back("   " + rjust(n, 6) + " " + three(group));
        for (int j = 0; j < 3; ++j) grand[static_cast<size_t>(j)] += group[static_cast<size_t>(j)];
        surveys += n;
    }
    lss.insert(
        lss.end(),
        {" " + std::string(67, '-'),
         " Grand Totals" + std::string(9, ' ') + rjust(surveys, 6) + " " + three(grand), "", ""});
    lsl.insert(lsl.end(), {"", " " + std::string(48, '-'),
                           "   " + rjust(surveys, 6) + " " + three(grand), "", ""});
    const double ascii = std::max(grand[0] * 38 / 1e6, 0.11);
    const double binary = std::max(grand[0] * 14 / 1e6, 0.11);
    const std::string a =
        " " +
        pad(estimate(ascii) + " Megabytes needed to store standard HYD93 data from this SEARCH",
            69);
    const std::string b =
        " " + estimate(binary) + " Megabytes needed to store binary HYD93 data from this SEARCH";
    lsl.insert(lsl.end(), {a, b});
    lss.insert(lss.end(), {a, b});
}

std::string hyd_fin(double ascii, double binary) {
    return "END   " + estimate(ascii) + " MB needed for standard HYD93\r\n" + estimate(binary) +
           " MB needed for binary HYD93\r\n";
}

const std::string kZidorezNoData = "END   No data with these criteria found\r\n";

std::vector<Case> hyd_cases(const fs::path& work) {
    using G = formats::CriteriaGroup;
    const std::string box_lines[4] = {" 40.000 -70.000  1  4  1", " 50.000 -70.000  1  4  2",
                                      " 50.000 -60.000  1  4  3", " 40.000 -60.000  1  4  4"};
    const Counts a1{500, 1000, 50}, a2{300, 2000, 0}, b1{700, 3000, 0}, b2{100, 400, 0},
        c1{250, 900, 20};
    const std::string small_fin = hyd_fin(0.11, 0.11);
    std::vector<Case> cases;

    Case world{"whole world", "WORLD", "Whole world"};
    world.hits = {0, 1, 2, 3, 4};
    world.counts = {a1, a2, b1, b2, c1};
    world.limits = " 46.000-31.000  30.000 297.500    0 3000 45.900-30.900  30.100 297.400";
    world.fin = small_fin;
    cases.push_back(world);

    Case timer = world;
    timer.name = "timer key";
    timer.key = "TIMER1";
    cases.push_back(timer);

    Case box{"box", "BOX", "Box off Nova Scotia"};
    box.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kPolygons).flag = "+";
        c.polygons = {polygon({{40, -70}, {50, -70}, {50, -60}, {40, -60}})};
    };
    box.echo = {"",
                "  POLYGON AREA(S):",
                "",
                vertex(40, -70),
                vertex(50, -70),
                vertex(50, -60),
                vertex(40, -60),
                ""};
    box.polygon_lines = {box_lines[0], box_lines[1], box_lines[2], box_lines[3]};
    box.hits = {0, 1};
    box.counts = {a1, a2};
    box.limits = " 50.000 40.000 -70.000 -60.000    5  200 45.900 44.100 -64.900 -62.600";
    box.fin = small_fin;
    cases.push_back(box);

    Case dateline{"polygon across 180", "DATELINE", "Across the dateline"};
    dateline.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kPolygons).flag = "+";
        c.polygons = {polygon({{0, 170}, {15, 170}, {15, -170}, {0, -170}})};
    };
    dateline.echo = {"",
                     "  POLYGON AREA(S):",
                     "",
                     vertex(0, 170),
                     vertex(15, 170),
                     vertex(15, -170),
                     vertex(0, -170),
                     ""};
    dateline.polygon_lines = {"  0.000 170.000  1 -4  1", " 15.000 170.000  1 -4  2",
                              " 15.000 190.000  1 -4  3", "  0.000 190.000  1 -4  4"};
    dateline.hits = {2};
    dateline.counts = {b1};
    dateline.limits = " 15.000  0.000 170.000 190.000    0 3000  9.900  5.100 175.100 184.900";
    dateline.fin = small_fin;
    cases.push_back(dateline);

    Case years{"years", "YEARS", "Nineties"};
    years.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kYear).flag = "+";
        c.group(G::kYear).value = formats::criteria_year_value(1990, 2000);
    };
    years.echo = {"", "   INCLUDE DATA SURVEYED FROM 1990 TO 2000"};
    years.hits = {0, 1};
    years.counts = {a1, a2};
    years.limits = " 46.000 44.000 -65.000 -62.500    5  200 45.900 44.100 -64.900 -62.600";
    years.fin = small_fin;
    cases.push_back(years);

    Case dates{"dates added", "DATES", "Added 2005-2020"};
    dates.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kDate).flag = "+";
        c.group(G::kDate).value = formats::criteria_date_value(20050101, 20201231);
    };
    dates.echo = {"", "   SURVEYS ADDED FROM 2005/01/01 TO 2020/12/31"};
    dates.hits = {1, 2, 4};
    dates.counts = {a2, b1, c1};
    dates.limits = " 46.000-31.000 150.000 297.500    0 3000 45.900-30.900 150.100 297.400";
    dates.fin = small_fin;
    cases.push_back(dates);

    Case sources{"sources (skip and end of walk)", "SOURCES", "Bravo only"};
    sources.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kSources).flag = "+";
        c.sources = {"BRAVO"};
    };
    sources.echo = {"   " + pad("BRAVO", 24)};
    sources.hits = {2, 3};
    sources.counts = {b1, b2};
    sources.limits = " 10.000-20.000  30.000 185.000    0 3000  9.900-19.900  30.100 184.900";
    sources.fin = small_fin;
    cases.push_back(sources);

    Case ids{"survey ids", "IDS", "Two surveys"};
    ids.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kSurveyIds).flag = "+";
        c.ids = {"h10002", "H20002"};
    };
    ids.echo = {"", "  INCLUDE SURVEY IDS:", "   h10002  ", "   H20002  "};
    ids.hits = {1, 3};
    ids.counts = {a2, b2};
    ids.limits = " 46.000-20.000 -63.000  40.000    1   80 45.900-19.900 -62.900  39.900";
    ids.fin = small_fin;
    cases.push_back(ids);

    Case params{"parameters (intersection)", "PARAMS", "Soundings and multibeam"};
    params.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kParameters).flag = "-";
        c.group(G::kParameters).value = "100000010000";
    };
    params.echo = {"", "  INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):",
                   "  bathymetric soundings", "  multibeam bathymetry"};
    params.parameters = "100000010000";
    params.hits = {2};
    params.counts = {{4000, 4000, 0}};
    params.voldir = {{2, "EZ07"}};
    params.limits = " 10.000  5.000 175.000 185.000    0 3000  9.900  5.100 175.100 184.900";
    params.fin = hyd_fin(0.152, 0.11);
    cases.push_back(params);

    Case scale{"scale (second scale)", "SCALE", "Large scales"};
    scale.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kScale).flag = "+";
        c.group(G::kScale).value = formats::criteria_scale_value(5000, 15000);
    };
    scale.echo = {"", "   SURVEY SCALE RANGE 1:5000 to 1:15000"};
    scale.hits = {1, 2, 4};
    scale.counts = {a2, b1, c1};
    scale.limits = dates.limits;
    scale.fin = small_fin;
    cases.push_back(scale);

    Case subset{"subset of an earlier search", "SUBSET", "Subset 1995"};
    subset.criteria = [work](formats::TSearchCriteria& c) {
        formats::set_criteria_subset(c, work.string(), "EARLIER");
        c.group(G::kYear).flag = "+";
        c.group(G::kYear).value = formats::criteria_year_value(1995, 1995);
    };
    subset.echo = {"", "   SUBSET OF SEARCH: EARLIER ", "",
                   "   INCLUDE DATA SURVEYED FROM 1995 TO 1995"};
    subset.hits = {1};
    subset.counts = {a2};
    subset.limits = " 46.000 45.500 -63.000 -62.500    5   80 45.900 45.600 -62.900 -62.600";
    subset.fin = small_fin;
    cases.push_back(subset);

    Case area{"polygon served by an area list", "GETAREA", "Inside area hydtst01"};
    area.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kPolygons).flag = "+";
        c.polygons = {polygon({{41, -69}, {49, -69}, {49, -61}, {41, -61}})};
    };
    area.echo = {"",
                 "  POLYGON AREA(S):",
                 "",
                 vertex(41, -69),
                 vertex(49, -69),
                 vertex(49, -61),
                 vertex(41, -61),
                 ""};
    area.polygon_lines = {" 41.000 -69.000  1  4  1", " 49.000 -69.000  1  4  2",
                          " 49.000 -61.000  1  4  3", " 41.000 -61.000  1  4  4"};
    area.hits = {0};  // the area list names only the first survey
    area.counts = {a1};
    area.limits = " 49.000 41.000 -69.000 -61.000   10  200 44.900 44.100 -64.900 -64.100";
    area.fin = small_fin;
    cases.push_back(area);

    Case areas_run{"areas run", "HYDTST01", "_areas run"};
    areas_run.input = "N\nN\nN\nY\nN\n";
    areas_run.areas_run = true;
    areas_run.hits = {0, 1};
    areas_run.counts = {a1, a2};
    areas_run.fin = small_fin;
    cases.push_back(areas_run);

    Case none{"no hits", "NONE", "Nothing"};
    none.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kYear).flag = "+";
        c.group(G::kYear).value = formats::criteria_year_value(1900, 1901);
    };
    none.echo = {"", "   INCLUDE DATA SURVEYED FROM 1900 TO 1901"};
    none.limits = "-99.000 99.000   0.000   0.00020000    0-99.000 99.000   0.000   0.000";
    none.fin = kZidorezNoData;
    cases.push_back(none);
    return cases;
}

class ZidorezEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        inst_ = new Installation(Installation::create("zidorez"));
        write_hyd_fixture(inst_->inventory);
        // The predefined area and its list (naming only the first survey).
        formats::PredefinedArea area;
        area.key = "hydtst01";
        area.vertices = {{40, -70}, {50, -70}, {50, -60}, {40, -60}};
        formats::write_area_polygon_file(inst_->inventory / "hydtst.arf", {area});
        formats::AreaList list{area, 20260101, {3}};
        formats::write_area_list(inst_->inventory / "hydtst01.are", list);
        // The results of an earlier search naming the first two surveys.
        const std::vector<int32_t> locs = locations_of(hyd_surveys(), false);
        formats::MgnFile earlier;
        earlier.header.title = "Earlier";
        earlier.header.key = "EARLIER";
        earlier.header.database_id = "hydtst";
        earlier.header.data_type = "BOTH";
        for (int i : {0, 1}) {
            formats::MgnSurveyLine line;
            line.vask = hyd_surveys()[static_cast<size_t>(i)].number;
            line.survey_id = hyd_surveys()[static_cast<size_t>(i)].survey_id;
            line.location = locs[static_cast<size_t>(i)];
            earlier.surveys.push_back(line);
        }
        formats::write_search_results(inst_->work / "EARLIER.mgn", earlier);
    }
    static void TearDownTestSuite() {
        if (std::getenv("TAMVOK_KEEP_E2E") == nullptr) inst_->remove();
        delete inst_;
    }
    static Installation* inst_;
};
Installation* ZidorezEndToEnd::inst_ = nullptr;

TEST_F(ZidorezEndToEnd, CasesCompareByteForByte) {
    const std::vector<SurveySpec> specs = hyd_surveys();
    const std::vector<int32_t> locs = locations_of(specs, false);
    for (const Case& c : hyd_cases(inst_->work)) {
        SCOPED_TRACE(c.name);
        inst_->search_folder(c.key);
        inst_->write_criteria(base_criteria(c, "hydtst", kHydName));
        search_e2e::RunResult run =
            search_e2e::run_search(*inst_, "zidorez", "hydtst", c.key, c.input);
        search_e2e::SearchOutputs out = search_e2e::collect_outputs(*inst_, c.key, ".h93");

        std::vector<std::string> lsl =
            echo_lines(c, kHydName, "  Searching for analog and digital data");
        std::vector<std::string> lss = lsl;
        hyd_summary(c, specs, lss, lsl);
        EXPECT_EQ(out.lsl, crlf(lsl)) << run.output;
        EXPECT_EQ(out.lss, crlf(lss));
        EXPECT_EQ(out.headers, headers_of(specs, c.hits, false));
        EXPECT_EQ(out.fin, c.fin) << run.output;

        if (c.areas_run) {
            EXPECT_FALSE(out.mgn.has_value());
            std::vector<std::string> are{"hydtst01 20260101  4", " 40.000 -70.000",
                                         " 50.000 -70.000", " 50.000 -60.000", " 40.000 -60.000"};
            for (int i : c.hits) are.push_back(rjust(locs[static_cast<size_t>(i)], 7));
            EXPECT_EQ(out.area_list, crlf(are));
            continue;
        }
        std::vector<std::string> mgn;
        mgn.push_back(Columns(135)
                          .put(1, c.title)
                          .put(26, c.key)
                          .num(34, 3, static_cast<int64_t>(c.polygon_lines.empty() ? 0 : 1))
                          .put(38, c.parameters.empty() ? "100000000100" : c.parameters)
                          .put(51, "20261217")
                          .put(60, "BOTH")
                          .put(65, "hydtst")
                          .put(135, "|")
                          .str());
        for (const std::string& p : c.polygon_lines) mgn.push_back(closed(p));
        for (size_t i = 0; i < c.hits.size(); ++i) {
            const int s = c.hits[i];
            const SurveySpec& setup = specs[static_cast<size_t>(s)];
            const std::string voldir = c.voldir.count(s) ? c.voldir.at(s) : setup.voldir;
            mgn.push_back(hyd_survey_line(setup, locs[static_cast<size_t>(s)], c.counts[i][0],
                                          kHydKinds[s], kHydScales[s], voldir));
        }
        mgn.push_back(closed("99999999 99999999"));
        mgn.push_back(closed(c.limits));
        EXPECT_EQ(out.mgn, crlf(mgn));
    }
}

// ---------------------------------------------------------------------------------------
// Wyk: wsearch on "wyktst".

const std::string kWykName = "Test Wyk";
const char* const kCoverage[4] = {"Arctic Basin", "Arctic Basin", "Coastal Data", "Estuary Files"};
const int32_t kWykScales[4] = {25000, 10000, 5000, 0};

std::string wyk_survey_line(const SurveySpec& s, int i, int32_t loc) {
    Columns line(135);
    line.put(1, s.number).put(10, s.survey_id).num(18, 7, loc).num(25, 7, s.total);
    line.put(32, s.class_codes.substr(3, 1)).put(33, s.voldir.empty() ? "9999" : s.voldir);
    line.num(37, 5, s.north).num(42, 5, s.south).num(47, 6, s.west);
    line.num(53, 6, s.east < s.west ? s.east + 36000 : s.east);
    line.num(59, 5, s.min_depth)
        .num(64, 5, s.max_depth)
        .num(69, 5, s.shift_lat)
        .num(74, 5, s.shift_lon);
    line.put(79, s.datum)
        .put(84, s.class_codes.substr(0, 1))
        .put(85, kCoverage[i])
        .put(109, s.vertical);
    line.num(115, 8, kWykScales[i]).num(123, 8, s.add_date);
    return line.str();
}

void wyk_summary(const Case& c, const std::vector<SurveySpec>& specs, std::vector<std::string>& lss,
                 std::vector<std::string>& lsl) {
    const std::string title =
        std::string(10, ' ') + "Wyk Bathymetry Summary - Numbers of (complete) Survey points";
    lss.insert(lss.end(), {"", title, "",
                           " Coverage               Num-Surv  Bathymetry Singlebeam  Multibeam     "
                           " Lidar    Alt/Sat   Features",
                           " " + std::string(98, '-')});
    lsl.insert(lsl.end(), {"", title});
    auto six = [](const Counts& n) {
        std::string t;
        for (int64_t v : n) t += rjust(v, 11);
        return t;
    };
    if (c.hits.empty()) {
        lsl.push_back(" No data with these criteria found");
        lss.push_back(" No data with these criteria found");
        return;
    }
    Counts grand{};
    int64_t surveys = 0;
    size_t i = 0;
    while (i < c.hits.size()) {
        const std::string code = specs[static_cast<size_t>(c.hits[i])].number.substr(0, 2);
        const std::string name = kCoverage[c.hits[i]];
        lsl.insert(lsl.end(), {"", std::string(32, ' ') + pad(name, 24), "",
                               " WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar  "
                               "  Alt/Sat   Features",
                               " " + std::string(86, '-')});
        Counts group{};
        int64_t n = 0;
        for (;
             i < c.hits.size() && specs[static_cast<size_t>(c.hits[i])].number.substr(0, 2) == code;
             ++i) {
            const SurveySpec& s = specs[static_cast<size_t>(c.hits[i])];
            lsl.push_back(" " + pad(s.number, 8) + "  " + pad(s.survey_id, 8) + "  " +
                          six(c.counts[i]));
            for (size_t j = 0; j < 6; ++j) group[j] += c.counts[i][j];
            ++n;
        }
        lss.push_back(" " + pad(name, 24) + rjust(n, 7) + " " + six(group));
        lsl.push_back(" " + std::string(86, '-'));
        lsl.push_back(" Totals" + std::string(6, ' ') + rjust(n, 6) + "  " + six(group));
        for (size_t j = 0; j < 6; ++j) grand[j] += group[j];
        surveys += n;
    }
    lss.insert(
        lss.end(),
        {" " + std::string(98, '-'),
         " Grand Totals" + std::string(13, ' ') + rjust(surveys, 6) + " " + six(grand), "", ""});
    lsl.insert(lsl.end(), {"", " " + std::string(86, '-'),
                           " Grand Totals" + rjust(surveys, 6) + "  " + six(grand), "", ""});
    const double ascii = std::max(grand[0] * 38 / 1e6, 0.11);
    const double binary = std::max(grand[0] * 14 / 1e6, 0.11);
    const std::string a =
        " " +
        pad(estimate(ascii) + " Megabytes needed to store ASCII HYD93 data from this SEARCH", 69);
    const std::string b =
        " " + estimate(binary) + " Megabytes needed to store Binary HYD93 data from this SEARCH";
    lsl.insert(lsl.end(), {a, b});
    lss.insert(lss.end(), {a, b});
}

std::string wyk_fin(double ascii, double binary) {
    return "END   " + estimate(ascii) + " MB needed for ASCII HYD93\r\n" + estimate(binary) +
           " MB needed for Binary HYD93\r\n";
}

std::vector<Case> wyk_cases() {
    using G = formats::CriteriaGroup;
    const Counts w1{1200, 1200, 0, 0, 0, 0}, w2{5000, 0, 5000, 0, 0, 0},
        w3{800, 300, 0, 200, 290, 10}, w4{40, 0, 0, 0, 0, 0};
    const std::string small_fin = wyk_fin(0.11, 0.11);
    const std::string two_limits =
        " 40.000-41.000 170.000 291.000    5 1500 39.900-40.900 170.100 290.900";
    std::vector<Case> cases;

    Case world{"whole world", "WORLD", "Whole Wyk world"};
    world.hits = {0, 1, 2};
    world.counts = {w1, w2, w3};
    world.limits = " 70.000-41.000 170.000 291.000    2 1500 69.900-40.900 170.100 290.900";
    world.fin = wyk_fin(0.266, 0.11);
    cases.push_back(world);

    Case cover{"coverage (skip and end of walk)", "COVER", "Coastal data"};
    cover.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kSources).flag = "+";
        c.sources = {"CD   Coastal Data"};
    };
    cover.echo = {"", "  INCLUDE COVERAGE TYPES:", "   CD   " + pad("Coastal Data", 15)};
    cover.hits = {2};
    cover.counts = {w3};
    cover.limits = "-40.000-41.000 170.000 190.000    5 1500-40.100-40.900 170.100 189.900";
    cover.fin = small_fin;
    cases.push_back(cover);

    Case country{"countries", "COUNTRY", "Not Canada"};
    country.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kCountries).flag = "-";
        c.countries = {"CA Canada"};
    };
    country.echo = {"", "  EXCLUDE COUNTRIES:", "   CA " + pad("Canada", 36)};
    country.hits = {1};
    country.counts = {w2};
    country.limits = " 40.000 39.000 -70.000 -69.000   20  400 39.900 39.100 -69.900 -69.100";
    country.fin = wyk_fin(0.19, 0.11);
    cases.push_back(country);

    Case heritage = country;
    heritage.name = "heritage document numbers";
    heritage.key = "HERITAGE";
    heritage.title = "One document";
    heritage.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kSurveyIds).flag = "+";
        c.ids = {"HD002"};
    };
    heritage.echo = {"", "  INCLUDE HERITAGE DOCUMENT NUMBERS:", "   HD002   "};
    cases.push_back(heritage);

    Case klass{"classification codes", "CLASS", "Unclassified public"};
    klass.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kDataCodes).flag = "+";
        c.data_codes = {"U", "*", "*", "A"};
        c.data_captions = {"Unclassified|", "", "", "Public|"};
    };
    klass.echo = {"",
                  "   DATA CLASSIFICATION/DISTRIBUTION CODES:", "     Classification: Unclassified",
                  "       Distribution: Public"};
    klass.hits = {0};
    klass.counts = {w1};
    klass.limits = " 70.000 69.000-120.000-118.000    2   90 69.900 69.100-119.900-118.100";
    klass.fin = small_fin;
    cases.push_back(klass);

    Case created{"create dates", "CREATED", "Created 2009-2015"};
    created.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kDate).flag = "-";
        c.group(G::kDate).value = formats::criteria_date_value(20090101, 20151231);
    };
    created.echo = {"", "   SURVEY CREATE DATE FROM 2009/01/01 TO 2015/12/31"};
    created.hits = {1, 2};
    created.counts = {w2, w3};
    created.limits = two_limits;
    created.fin = wyk_fin(0.2204, 0.11);
    cases.push_back(created);

    Case wykids = created;
    wykids.name = "Wyk numbers";
    wykids.key = "WYKIDS";
    wykids.title = "Two numbers";
    wykids.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kVaskNumbers).flag = "+";
        c.ids = {"cd000001", "AB000002"};
    };
    wykids.echo = {"", "  INCLUDE VASK IDS:", "  cd000001", "  AB000002"};
    cases.push_back(wykids);

    Case scale = created;
    scale.name = "scale";
    scale.key = "SCALE";
    scale.title = "Scales 5000-10000";
    scale.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kScale).flag = "+";
        c.group(G::kScale).value = formats::criteria_scale_value(5000, 10000);
    };
    scale.echo = {"", "   SURVEY SCALE RANGE 1:5000 to 1:10000"};
    cases.push_back(scale);

    Case poly{"polygon across 180", "POLY", "Around the dateline"};
    poly.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kPolygons).flag = "+";
        c.polygons = {polygon({{-42, 168}, {-38, 168}, {-38, -168}, {-42, -168}})};
    };
    poly.echo = {"",
                 "  POLYGON AREA(S):",
                 "",
                 vertex(-42, 168),
                 vertex(-38, 168),
                 vertex(-38, -168),
                 vertex(-42, -168),
                 ""};
    poly.polygon_lines = {"-42.000 168.000  1 -4  1", "-38.000 168.000  1 -4  2",
                          "-38.000 192.000  1 -4  3", "-42.000 192.000  1 -4  4"};
    poly.hits = {2};
    poly.counts = {w3};
    poly.limits = "-38.000-42.000 168.000 192.000    5 1500-40.100-40.900 170.100 189.900";
    poly.fin = small_fin;
    cases.push_back(poly);

    Case rejected{"rejected data only", "REJECTED", "Rejected"};
    rejected.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kType).value = "ONLY REJECTED DATA";
    };
    rejected.hits = {3};
    rejected.counts = {w4};
    rejected.limits = "-45.000-46.000 168.000 169.000    1   30-45.100-45.900 168.100 168.900";
    rejected.fin = small_fin;
    cases.push_back(rejected);

    Case none{"no hits", "NONE", "Nothing"};
    none.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kYear).flag = "+";
        c.group(G::kYear).value = formats::criteria_year_value(1900, 1901);
    };
    none.echo = {"", "   INCLUDE DATA SURVEYED FROM 1900 TO 1901"};
    none.limits = "-99.000 99.000   0.000   0.00020000    0-99.000 99.000   0.000   0.000";
    none.fin = "ERROR No data with these criteria found\r\n";
    cases.push_back(none);
    return cases;
}

class WsearchEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        inst_ = new Installation(Installation::create("wsearch"));
        write_wyk_fixture(inst_->inventory);
    }
    static void TearDownTestSuite() {
        if (std::getenv("TAMVOK_KEEP_E2E") == nullptr) inst_->remove();
        delete inst_;
    }
    static Installation* inst_;
};
Installation* WsearchEndToEnd::inst_ = nullptr;

TEST_F(WsearchEndToEnd, CasesCompareByteForByte) {
    const std::vector<SurveySpec> specs = wyk_surveys();
    const std::vector<int32_t> locs = locations_of(specs, true);
    for (const Case& c : wyk_cases()) {
        SCOPED_TRACE(c.name);
        inst_->search_folder(c.key);
        inst_->write_criteria(base_criteria(c, "wyktst", kWykName));
        search_e2e::RunResult run =
            search_e2e::run_search(*inst_, "wsearch", "wyktst", c.key, c.input);
        search_e2e::SearchOutputs out = search_e2e::collect_outputs(*inst_, c.key, ".h04");

        const std::string type_line = c.key == "REJECTED"
                                          ? "  Searching only for Rejected Data"
                                          : "  Searching for analog and digital data";
        std::vector<std::string> lsl = echo_lines(c, kWykName, type_line);
        std::vector<std::string> lss = lsl;
        wyk_summary(c, specs, lss, lsl);
        EXPECT_EQ(out.lsl, crlf(lsl)) << run.output;
        EXPECT_EQ(out.lss, crlf(lss));
        EXPECT_EQ(out.headers, headers_of(specs, c.hits, true));
        EXPECT_EQ(out.fin, c.fin) << run.output;

        std::vector<std::string> mgn;
        mgn.push_back(Columns(135)
                          .put(1, c.title)
                          .put(26, c.key)
                          .num(34, 3, static_cast<int64_t>(c.polygon_lines.empty() ? 0 : 1))
                          .put(38, "100000010111")
                          .put(51, "20261217")
                          .put(60, c.key == "REJECTED" ? "ONLY" : "BOTH")
                          .put(65, "wyktst")
                          .put(135, "|")
                          .str());
        for (const std::string& p : c.polygon_lines) mgn.push_back(closed(p));
        for (int s : c.hits) {
            mgn.push_back(
                wyk_survey_line(specs[static_cast<size_t>(s)], s, locs[static_cast<size_t>(s)]));
        }
        mgn.push_back(closed("99999999 99999999"));
        mgn.push_back(closed(c.limits));
        EXPECT_EQ(out.mgn, crlf(mgn));
    }
}

}  // namespace
