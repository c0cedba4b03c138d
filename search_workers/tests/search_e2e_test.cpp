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
#include "search_workers/tests/e2e_expected.h"
#include "search_workers/tests/search_fixtures.h"

namespace {

using namespace tamvok;
using namespace tamvok::search_e2e;
using namespace tamvok::search_fixtures;
namespace fs = std::filesystem;

using Counts = std::array<int64_t, 6>;

// A line of 135 columns closed by "|".
std::string closed(std::string_view text) {
    return search_e2e::closed(text, 135);
}

// One search with its input and the results it must give. hits holds zero-based indexes into the
// fixture's survey list, and counts runs parallel to it: counts[i] belongs to hits[i], so both
// need the same length. The constructor takes just the three names, and a member left unset keeps
// its empty default, which the checks read as "nothing special".
struct Case {
    Case(std::string n, std::string k, std::string t)
        : name(std::move(n)), key(std::move(k)), title(std::move(t)) {}
    std::string name;
    std::string key;
    std::string title;
    // Left empty, the search runs with the plain criteria of base_criteria.
    std::function<void(formats::TSearchCriteria&)> criteria;
    std::vector<std::string> echo;  // the lines of the criteria groups after the type of data
    std::vector<int> hits;          // fixture surveys, in walk order
    std::vector<Counts> counts;     // per hit
    std::string limits;             // the limits line without its "|"
    std::vector<std::string> polygon_lines;  // without their "|"
    // An empty string makes the hydrographic header line fall back to its default parameter mask.
    std::string parameters;                  // columns 38-49 of the header line
    // Keyed by survey index, not by position in hits. A survey without an entry keeps the volume
    // folder of the fixture.
    std::map<int, std::string> voldir;       // survey -> volume folder of its line
    std::optional<std::string> input;        // answers to the questions
    // Switches expect_search from comparing the .mgn file to comparing the .are list, so limits
    // and polygon_lines go unused then.
    bool areas_run = false;
    std::string fin;  // SEARCH.FIN
};

// The type of data is set before the case's own function runs, so that a case can replace it, as
// the rejected-data case does.
formats::TSearchCriteria base_criteria(const Case& c, std::string_view database,
                                       std::string_view name) {
    formats::TSearchCriteria cri = formats::new_search_criteria(c.key, c.title, database, name);
    cri.group(formats::CriteriaGroup::kType).value = "BOTH ANALOG AND DIGITAL";
    if (c.criteria) c.criteria(cri);
    return cri;
}

std::vector<std::string> echo_lines(const Case& c, std::string_view database_name,
                                    std::string_view type_line) {
    return criteria_echo(c.title, c.key, database_name, type_line, c.echo);
}

std::string crlf(const std::vector<std::string>& lines) {
    return crlf_lines(lines);
}

// Joins the header records of the hits in walk order, each line ended by CR LF. Without hits the
// result is an empty string, and comparing that with the collected optional still requires the
// header file to exist.
std::string headers_of(const std::vector<SurveySpec>& specs, const std::vector<int>& hits,
                       bool wyk) {
    std::string text;
    for (int i : hits) {
        formats::HEADER_RECORD_SET h = header_of(specs[static_cast<size_t>(i)], wyk);
        for (const std::string& line : h.lines) text += line + "\r\n";
    }
    return text;
}

// A survey line of the search results: the columns both workers write, with what differs
// between them passed in.
struct SurveyLineParts {
    int64_t count = 0;       // columns 25-31
    std::string class_code;  // column 32 (Wyk)
    std::string voldir;      // columns 33-36, "9999" when blank
    char kind = ' ';         // column 84
    std::string name;        // columns 85-108: platform or coverage
    int32_t scale = 0;       // columns 115-122
};

// Columns count from 1; num takes the column, the field width and the value. Fields stand side by
// side without separators, so changing one width shifts the meaning of what follows.
std::string survey_line(const SurveySpec& s, int32_t loc, const SurveyLineParts& p) {
    Columns line(135);
    line.put(1, s.number).put(10, s.survey_id).num(18, 7, loc).num(25, 7, p.count);
    line.put(32, p.class_code).put(33, p.voldir.empty() ? "9999" : p.voldir);
    line.num(37, 5, s.north).num(42, 5, s.south).num(47, 6, s.west);
    // Positions are in hundredths of a degree, 36000 being a full turn. A survey across 180 has
    // its east below its west: west 17500 with east -17500 is written as 17500 and 18500, so that
    // east stays the larger number.
    line.num(53, 6, s.east < s.west ? s.east + 36000 : s.east);
    line.num(59, 5, s.min_depth)
        .num(64, 5, s.max_depth)
        .num(69, 5, s.shift_lat)
        .num(74, 5, s.shift_lon);
    line.put(79, s.datum).put(84, std::string(1, p.kind)).put(85, p.name).put(109, s.vertical);
    line.num(115, 8, p.scale).num(123, 8, s.add_date);
    return line.str();
}

// The hits of a case in runs of the same group (platform, coverage), walk order kept:
// hits [first, end) with their counts summed.
struct HitGroup {
    size_t first = 0;
    size_t end = 0;
    Counts sum{};
    int64_t surveys() const { return static_cast<int64_t>(end - first); }
};

// Merges neighbouring hits alone: a hit is compared with the first hit of the latest group. Hits
// of groups A A B A give three groups, [0,2), [2,3) and [3,4), not two. An empty hit list gives no
// group.
std::vector<HitGroup> hit_groups(const Case& c, const std::function<std::string(int)>& group_of) {
    std::vector<HitGroup> groups;
    for (size_t i = 0; i < c.hits.size(); ++i) {
        if (groups.empty() || group_of(c.hits[i]) != group_of(c.hits[groups.back().first])) {
            // The group opens empty at i. The lines below extend it and add the counts, for a new
            // and a running group alike.
            groups.push_back({i, i, {}});
        }
        groups.back().end = i + 1;
        for (size_t j = 0; j < 6; ++j) groups.back().sum[j] += c.counts[i][j];
    }
    return groups;
}

Counts grand_totals(const std::vector<HitGroup>& groups) {
    Counts grand{};
    for (const HitGroup& g : groups) {
        for (size_t j = 0; j < 6; ++j) grand[j] += g.sum[j];
    }
    return grand;
}

// The storage estimates that end both listings and the completion file for points found:
// HYD93 as text (38 bytes a point) and binary (14), at least 0.11 MB; the two workers
// name the forms differently.
struct StorageWords {
    std::string text;
    std::string binary;
};
const StorageWords kHydWords{"standard", "binary"};
const StorageWords kWykWords{"ASCII", "Binary"};

// Both estimates have a floor of 0.11 MB. 7000 points give 7000 * 38 / 1e6 = 0.266 as text, while
// 7000 * 14 / 1e6 = 0.098 is raised to 0.11. The text form leaves the floor from 2895 points, the
// binary form from 7858. The first line is padded to 69 columns, the second is not.
std::vector<std::string> storage_lines(int64_t points, const StorageWords& words) {
    const double text = std::max(points * 38 / 1e6, 0.11);
    const double binary = std::max(points * 14 / 1e6, 0.11);
    return {" " + pad(megabytes(text) + " Megabytes needed to store " + words.text +
                          " HYD93 data from this SEARCH",
                      69),
            " " + megabytes(binary) + " Megabytes needed to store " + words.binary +
                " HYD93 data from this SEARCH"};
}

// The cases pass their megabytes as literals, so the completion file is checked against
// hand-worked figures and not against storage_lines. Only the first line carries the "END" word.
std::string fin_of(double text, double binary, const StorageWords& words) {
    return "END   " + megabytes(text) + " MB needed for " + words.text + " HYD93\r\n" +
           megabytes(binary) + " MB needed for " + words.binary + " HYD93\r\n";
}

const std::string kNoData = " No data with these criteria found";

// What differs between zidorez and wsearch when a case runs: the database, the program and
// the layouts of the files the case expects.
struct WorkerLayout {
    std::string program;
    std::string database;
    std::string database_name;
    std::string header_extension;
    bool wyk = false;
    std::function<std::string(const Case&)> type_line;
    // The data summary after the criteria echo of both listings.
    std::function<void(const Case&, std::vector<std::string>& lss, std::vector<std::string>& lsl)>
        summary;
    std::function<std::string(const Case&)> mgn_header;
    // hit is a position in Case::hits, not a survey index; the implementation has to go through
    // hits to reach the survey.
    std::function<std::string(const Case&, size_t hit)> survey_line;
    // An areas run's list: the area and its vertex lines.
    std::string area_key;
    // Used for areas runs alone, and left empty by a worker without such a case.
    std::vector<std::string> area_vertex_lines;
};

// Runs the case's search and compares every file it writes.
void expect_search(const Installation& inst, const WorkerLayout& w, const Case& c,
                   const std::vector<SurveySpec>& specs, const std::vector<int32_t>& locs) {
    SCOPED_TRACE(c.name);
    // The call is made for its side effect: the search folder has to exist before the worker
    // starts.
    inst.search_folder(c.key);
    inst.write_criteria(base_criteria(c, w.database, w.database_name));
    RunResult run = run_search(inst, w.program, w.database, c.key, c.input);
    SearchOutputs out = collect_outputs(inst, c.key, w.header_extension);

    std::vector<std::string> lsl = echo_lines(c, w.database_name, w.type_line(c));
    // Both listings open with the same criteria echo. The copy is taken before summary appends the
    // part in which they differ.
    std::vector<std::string> lss = lsl;
    w.summary(c, lss, lsl);
    // Comparing an optional with a string fails for a missing file as well as for different bytes.
    // The program's output is added to the message to show why a run stopped early.
    EXPECT_EQ(out.lsl, crlf(lsl)) << run.output;
    EXPECT_EQ(out.lss, crlf(lss));
    EXPECT_EQ(out.headers, headers_of(specs, c.hits, w.wyk));
    EXPECT_EQ(out.fin, c.fin) << run.output;

    // An areas run must leave no .mgn file and write its area list instead. The listings, headers
    // and completion file were already compared above, in the same way as for an ordinary search.
    if (c.areas_run) {
        EXPECT_FALSE(out.mgn.has_value());
        std::vector<int32_t> hit_locations;
        for (int i : c.hits) hit_locations.push_back(locs[static_cast<size_t>(i)]);
        EXPECT_EQ(out.area_list,
                  crlf(area_list_lines(w.area_key, w.area_vertex_lines, hit_locations)));
        return;
    }
    // The order of the lines is part of the expectation: header, polygon vertices, one line per
    // hit, the line of nines, then the limits. With no hits and no polygon, three lines remain.
    std::vector<std::string> mgn{w.mgn_header(c)};
    for (const std::string& p : c.polygon_lines) mgn.push_back(closed(p));
    for (size_t i = 0; i < c.hits.size(); ++i) mgn.push_back(w.survey_line(c, i));
    mgn.push_back(closed("99999999 99999999"));
    mgn.push_back(closed(c.limits));
    EXPECT_EQ(out.mgn, crlf(mgn));
}

// ---------------------------------------------------------------------------------------
// Hydrographic: zidorez on "hydtst".

const std::string kHydName = "Test hydrographic";

// Data kind and scale of each hydrographic fixture survey, worked out from its codes and
// scale text.
const char kHydKinds[5] = {'S', 'S', 'M', 'S', 'S'};
// Indexed by survey like kHydKinds, so both arrays need an entry for each survey a case can hit.
const int32_t kHydScales[5] = {20000, 5000, 20000, 50000, 10000};

// Appends the data summary to both listings. lss gets one line per platform, lsl a block per
// platform with a line per survey and a subtotal; both then end with grand totals and the storage
// estimates. Mind the parameter order, lss before lsl, since both have the same type.
void hyd_summary(const Case& c, const std::vector<SurveySpec>& specs, std::vector<std::string>& lss,
                 std::vector<std::string>& lsl) {
    const std::string title = "   Hydrographic Data Summary (numbers of points)";
    lss.insert(lss.end(), {"", title, "",
                           " Platform            Surveys    Navigation    Soundings     Features",
                           " " + std::string(67, '-')});
    lsl.insert(lsl.end(), {"", title});
    // Hydrographic counts use the first three slots: navigation, soundings and features. The other
    // three stay zero.
    auto three = [](const Counts& n) {
        return rjust(n[0], 13) + rjust(n[1], 13) + rjust(n[2], 13);
    };
    // Without hits both listings stop after this message, with neither totals nor storage lines.
    if (c.hits.empty()) {
        lsl.push_back(kNoData);
        lss.push_back(kNoData);
        return;
    }
    auto platform_of = [&](int s) { return specs[static_cast<size_t>(s)].platform; };
    const std::vector<HitGroup> groups = hit_groups(c, platform_of);
    for (const HitGroup& g : groups) {
        const std::string platform = platform_of(c.hits[g.first]);
        lsl.insert(lsl.end(), {"", std::string(17, ' ') + pad(platform, 21),
                               " Survey      Navigation    Soundings     Features",
                               " " + std::string(48, '-')});
        for (size_t i = g.first; i < g.end; ++i) {
            lsl.push_back(" " + pad(specs[static_cast<size_t>(c.hits[i])].survey_id, 8) + " " +
                          three(c.counts[i]));
        }
        lss.push_back(" " + pad(platform, 21) + rjust(g.surveys(), 6) + " " + three(g.sum));
        lsl.push_back(" " + std::string(48, '-'));
        lsl.push_back("   " + rjust(g.surveys(), 6) + " " + three(g.sum));
    }
    const Counts grand = grand_totals(groups);
    const int64_t surveys = static_cast<int64_t>(c.hits.size());
    // The nine blanks keep the survey count under the platform rows: 1 + 21 + 6 columns there, 13
    // + 9 + 6 here, both ending at column 28.
    lss.insert(
        lss.end(),
        {" " + std::string(67, '-'),
         " Grand Totals" + std::string(9, ' ') + rjust(surveys, 6) + " " + three(grand), "", ""});
    lsl.insert(lsl.end(), {"", " " + std::string(48, '-'),
                           "   " + rjust(surveys, 6) + " " + three(grand), "", ""});
    // The estimate rests on the first count, the navigation points, and not on the soundings. In
    // the parameters case 4000 of them give 0.152 MB as text.
    const std::vector<std::string> storage = storage_lines(grand[0], kHydWords);
    lsl.insert(lsl.end(), storage.begin(), storage.end());
    lss.insert(lss.end(), storage.begin(), storage.end());
}

std::string hyd_fin(double text, double binary) {
    return fin_of(text, binary, kHydWords);
}

const std::string kZidorezNoData = "END   No data with these criteria found\r\n";

// Lists the hydrographic searches with results worked out from the fixture. work is needed by the
// subset case, which refers to an earlier search stored there. Several cases reuse values of a
// previous one, so editing world or dates also changes what timer or scale expects.
std::vector<Case> hyd_cases(const fs::path& work) {
    using G = formats::CriteriaGroup;
    const std::string box_lines[4] = {" 40.000 -70.000  1  4  1", " 50.000 -70.000  1  4  2",
                                      " 50.000 -60.000  1  4  3", " 40.000 -60.000  1  4  4"};
    // One constant per fixture survey, in index order 0 to 4. Together they have 1850 navigation
    // points, or 0.0703 MB as text, so even the whole world stays at the 0.11 floor of small_fin.
    const Counts a1{500, 1000, 50}, a2{300, 2000, 0}, b1{700, 3000, 0}, b2{100, 400, 0},
        c1{250, 900, 20};
    const std::string small_fin = hyd_fin(0.11, 0.11);
    std::vector<Case> cases;

    Case world{"whole world", "WORLD", "Whole world"};
    world.hits = {0, 1, 2, 3, 4};
    world.counts = {a1, a2, b1, b2, c1};
    // The line holds a box (north, south, west, east), the depth range, and a second box. Minus
    // signs fill the field width, which is why numbers touch. The box runs eastward from 30 across
    // 180, so its east edge of -62.5 is written as 297.5.
    world.limits = " 46.000-31.000  30.000 297.500    0 3000 45.900-30.900  30.100 297.400";
    world.fin = small_fin;
    cases.push_back(world);

    // The same search under another key: the files and the echo change name, the hits and figures
    // must not.
    Case timer = world;
    timer.name = "timer key";
    timer.key = "TIMER1";
    cases.push_back(timer);

    Case box{"box", "BOX", "Box off Nova Scotia"};
    search_polygon(box, {{40, -70}, {50, -70}, {50, -60}, {40, -60}});
    box.polygon_lines = {box_lines[0], box_lines[1], box_lines[2], box_lines[3]};
    box.hits = {0, 1};
    box.counts = {a1, a2};
    // With a polygon the first box is the polygon's own, 50 to 40 and -70 to -60. The second box
    // still comes from the hits and equals the one in the years case, which finds the same two
    // surveys.
    box.limits = " 50.000 40.000 -70.000 -60.000    5  200 45.900 44.100 -64.900 -62.600";
    box.fin = small_fin;
    cases.push_back(box);

    Case dateline{"polygon across 180", "DATELINE", "Across the dateline"};
    search_polygon(dateline, {{0, 170}, {15, 170}, {15, -170}, {0, -170}});
    // Crossing 180 turns the east longitude -170 into 190 in the vertex lines, and the 4 seen in
    // the box case into -4.
    dateline.polygon_lines = {"  0.000 170.000  1 -4  1", " 15.000 170.000  1 -4  2",
                              " 15.000 190.000  1 -4  3", "  0.000 190.000  1 -4  4"};
    dateline.hits = {2};
    dateline.counts = {b1};
    dateline.limits = " 15.000  0.000 170.000 190.000    0 3000  9.900  5.100 175.100 184.900";
    dateline.fin = small_fin;
    cases.push_back(dateline);

    Case years{"years", "YEARS", "Nineties"};
    search_years(years, 1990, 2000);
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

    // The hits lie in the middle of the walk: surveys 0 and 1 have to be passed over before them,
    // and survey 4 after them.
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
    // From -63 eastward to 40 the box passes Greenwich and not 180, so the longitudes keep their
    // signs, unlike in the whole-world case.
    ids.limits = " 46.000-20.000 -63.000  40.000    1   80 45.900-19.900 -62.900  39.900";
    ids.fin = small_fin;
    cases.push_back(ids);

    Case params{"parameters (intersection)", "PARAMS", "Soundings and multibeam"};
    // The mask has twelve positions; the first and the eighth are set, matching the two parameters
    // echoed. The flag "-" asks for surveys having both of them.
    params.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kParameters).flag = "-";
        c.group(G::kParameters).value = "100000010000";
    };
    params.echo = {"", "  INTERSECTION OF SURVEYED PARAMETERS (BOOLEAN .AND.):",
                   "  bathymetric soundings", "  multibeam bathymetry"};
    params.parameters = "100000010000";
    params.hits = {2};
    // Survey 2 is expected with other counts and another volume folder than in the remaining
    // cases, so b1 cannot be used here. Its 4000 points lift the text estimate to 0.152 MB, while
    // the binary one, 0.056, stays at the floor.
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
    // Survey 2 must hit although the scale on its result line is 20000, outside the range asked
    // for. The hits equal those of the dates case, hence the shared limits.
    scale.hits = {1, 2, 4};
    scale.counts = {a2, b1, c1};
    scale.limits = dates.limits;
    scale.fin = small_fin;
    cases.push_back(scale);

    Case subset{"subset of an earlier search", "SUBSET", "Subset 1995"};
    // Depends on the earlier search that SetUpTestSuite writes into the work folder. That search
    // names surveys 0 and 1, and the year 1995 leaves just survey 1.
    search_subset_years(subset, work, 1995, 1995);
    subset.hits = {1};
    subset.counts = {a2};
    subset.limits = " 46.000 45.500 -63.000 -62.500    5   80 45.900 45.600 -62.900 -62.600";
    subset.fin = small_fin;
    cases.push_back(subset);

    Case area{"polygon served by an area list", "GETAREA", "Inside area hydtst01"};
    // This polygon lies inside the predefined area. Survey 1, at 45.5 to 46 north and 63 to 62.5
    // west, is inside the polygon too; its absence from the hits shows that the answer came from
    // the area list and not from a walk through all headers.
    search_polygon(area, {{41, -69}, {49, -69}, {49, -61}, {41, -61}});
    area.polygon_lines = {" 41.000 -69.000  1  4  1", " 49.000 -69.000  1  4  2",
                          " 49.000 -61.000  1  4  3", " 41.000 -61.000  1  4  4"};
    area.hits = {0};  // the area list names only the first survey
    area.counts = {a1};
    area.limits = " 49.000 41.000 -69.000 -61.000   10  200 44.900 44.100 -64.900 -64.100";
    area.fin = small_fin;
    cases.push_back(area);

    // The criteria stay those of base_criteria, so the key, the title and the answers set this run
    // apart. No limits are given because no .mgn file is expected. Both surveys must be found,
    // although the list already in the inventory names one.
    Case areas_run{"areas run", "HYDTST01", "_areas run"};
    areas_run.input = "N\nN\nN\nY\nN\n";
    areas_run.areas_run = true;
    areas_run.hits = {0, 1};
    areas_run.counts = {a1, a2};
    areas_run.fin = small_fin;
    cases.push_back(areas_run);

    Case none{"no hits", "NONE", "Nothing"};
    search_years(none, 1900, 1901);
    // The limits of an empty result are inverted: north -99 below south 99, and a least depth of
    // 20000 above a greatest of 0. The first longitude pair touches the depth, so "0.00020000"
    // reads as 0.000 followed by 20000.
    none.limits = "-99.000 99.000   0.000   0.00020000    0-99.000 99.000   0.000   0.000";
    none.fin = kZidorezNoData;
    cases.push_back(none);
    return cases;
}

// One installation is built for the whole suite. The inventory, the area list and the earlier
// search have to be in place before the first case, because the cases run against them without
// preparing anything but their own criteria and search folder.
class ZidorezEndToEnd : public InstallationSuite<ZidorezEndToEnd> {
  protected:
    static void SetUpTestSuite() {
        inst_ = new Installation(Installation::create("zidorez"));
        write_hyd_fixture(inst_->inventory);
        // The predefined area and its list (naming only the first survey).
        formats::PredefinedArea area;
        area.key = "hydtst01";
        area.vertices = {{40, -70}, {50, -70}, {50, -60}, {40, -60}};
        formats::write_area_polygon_file(inst_->inventory / "hydtst.arf", {area});
        // The location 3 is a literal and has to follow the fixture if the place of the first
        // survey's header changes. Naming one survey where the area holds two is what the
        // area-list case relies on.
        formats::AreaList list{area, 20260101, {3}};
        formats::write_area_list(inst_->inventory / "hydtst01.are", list);
        // The results of an earlier search naming the first two surveys.
        const std::vector<int32_t> locs = locations_of(hyd_surveys(), false);
        std::vector<EarlierSurvey> named;
        // Number, id and location have to describe the same survey, so all three are taken by the
        // same index.
        for (size_t i : {0, 1}) {
            named.push_back({hyd_surveys()[i].number, hyd_surveys()[i].survey_id, locs[i]});
        }
        write_earlier_search(*inst_, formats::MgnKind::kHydrographic, "hydtst", "BOTH", named);
    }
};

// Fills in the hydrographic layout and runs the cases in one test. The lambdas capture specs and
// locs by reference, which holds because both outlive w in this scope.
TEST_F(ZidorezEndToEnd, CasesCompareByteForByte) {
    const std::vector<SurveySpec> specs = hyd_surveys();
    const std::vector<int32_t> locs = locations_of(specs, false);
    WorkerLayout w;
    w.program = "zidorez";
    w.database = "hydtst";
    w.database_name = kHydName;
    w.header_extension = ".h93";
    w.type_line = [](const Case&) { return "  Searching for analog and digital data"; };
    w.summary = [&](const Case& c, std::vector<std::string>& lss, std::vector<std::string>& lsl) {
        hyd_summary(c, specs, lss, lsl);
    };
    w.mgn_header = [](const Case& c) {
        // The fourth argument tells whether the search had a polygon and is derived from the
        // expected vertex lines, so a polygon case must list them.
        return mgn_header_line(135, c.title, c.key, !c.polygon_lines.empty(),
                               c.parameters.empty() ? "100000000100" : c.parameters, "BOTH",
                               "hydtst");
    };
    w.survey_line = [&](const Case& c, size_t i) {
        const int s = c.hits[i];
        const SurveySpec& setup = specs[static_cast<size_t>(s)];
        const std::string voldir = c.voldir.count(s) ? c.voldir.at(s) : setup.voldir;
        return survey_line(
            setup, locs[static_cast<size_t>(s)],
            {c.counts[i][0], "", voldir, kHydKinds[s], setup.platform, kHydScales[s]});
    };
    // The key and vertices repeat the area written in SetUpTestSuite and have to be changed
    // together with it.
    w.area_key = "hydtst01";
    w.area_vertex_lines = {" 40.000 -70.000", " 50.000 -70.000", " 50.000 -60.000",
                           " 40.000 -60.000"};
    for (const Case& c : hyd_cases(inst_->work)) expect_search(*inst_, w, c, specs, locs);
}

// ---------------------------------------------------------------------------------------
// Wyk: wsearch on "wyktst".

const std::string kWykName = "Test Wyk";
// Indexed by survey, like kWykScales below.
const char* const kCoverage[4] = {"Arctic Basin", "Arctic Basin", "Coastal Data", "Estuary Files"};
const int32_t kWykScales[4] = {25000, 10000, 5000, 0};

// The Wyk counterpart of hyd_summary, with six count columns and grouping by coverage. The two
// listings are laid out separately because titles, widths and total lines differ.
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
        lsl.push_back(kNoData);
        lss.push_back(kNoData);
        return;
    }
    // Surveys group by the first two characters of their number, not by the coverage name itself.
    const std::vector<HitGroup> groups =
        hit_groups(c, [&](int s) { return specs[static_cast<size_t>(s)].number.substr(0, 2); });
    for (const HitGroup& g : groups) {
        // The name is taken from the first hit of the group, so surveys sharing a number prefix
        // must share their entry in kCoverage.
        const std::string name = kCoverage[c.hits[g.first]];
        lsl.insert(lsl.end(), {"", std::string(32, ' ') + pad(name, 24), "",
                               " WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar  "
                               "  Alt/Sat   Features",
                               " " + std::string(86, '-')});
        for (size_t i = g.first; i < g.end; ++i) {
            const SurveySpec& s = specs[static_cast<size_t>(c.hits[i])];
            lsl.push_back(" " + pad(s.number, 8) + "  " + pad(s.survey_id, 8) + "  " +
                          six(c.counts[i]));
        }
        lss.push_back(" " + pad(name, 24) + rjust(g.surveys(), 7) + " " + six(g.sum));
        lsl.push_back(" " + std::string(86, '-'));
        // The six blanks make " Totals" as wide as " Grand Totals" further down, so both survey
        // counts end at column 19.
        lsl.push_back(" Totals" + std::string(6, ' ') + rjust(g.surveys(), 6) + "  " + six(g.sum));
    }
    const Counts grand = grand_totals(groups);
    const int64_t surveys = static_cast<int64_t>(c.hits.size());
    lss.insert(
        lss.end(),
        {" " + std::string(98, '-'),
         " Grand Totals" + std::string(13, ' ') + rjust(surveys, 6) + " " + six(grand), "", ""});
    lsl.insert(lsl.end(), {"", " " + std::string(86, '-'),
                           " Grand Totals" + rjust(surveys, 6) + "  " + six(grand), "", ""});
    const std::vector<std::string> storage = storage_lines(grand[0], kWykWords);
    lsl.insert(lsl.end(), storage.begin(), storage.end());
    lss.insert(lss.end(), storage.begin(), storage.end());
}

std::string wyk_fin(double text, double binary) {
    return fin_of(text, binary, kWykWords);
}

// Lists the Wyk searches. Survey 3 appears in the rejected-data case alone; the whole-world search
// must leave it out.
std::vector<Case> wyk_cases() {
    using G = formats::CriteriaGroup;
    // The order is that of the listing columns: bathymetry, singlebeam, multibeam, lidar, alt/sat,
    // features. In w3 the parts 300, 200, 290 and 10 add up to the 800 in front.
    const Counts w1{1200, 1200, 0, 0, 0, 0}, w2{5000, 0, 5000, 0, 0, 0},
        w3{800, 300, 0, 200, 290, 10}, w4{40, 0, 0, 0, 0, 0};
    const std::string small_fin = wyk_fin(0.11, 0.11);
    // Shared by the cases that hit surveys 1 and 2. Their common box crosses 180, so the east edge
    // of -69 is written as 291.
    const std::string two_limits =
        " 40.000-41.000 170.000 291.000    5 1500 39.900-40.900 170.100 290.900";
    std::vector<Case> cases;

    Case world{"whole world", "WORLD", "Whole Wyk world"};
    world.hits = {0, 1, 2};
    world.counts = {w1, w2, w3};
    world.limits = " 70.000-41.000 170.000 291.000    2 1500 69.900-40.900 170.100 290.900";
    // 1200 + 5000 + 800 = 7000 points, giving 0.266 MB as text and 0.098, raised to 0.11, as
    // binary.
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
        // For countries the flag "-" excludes the listed ones, so survey 1 alone remains. Its 5000
        // points make 0.19 MB as text.
        c.group(G::kCountries).flag = "-";
        c.countries = {"CA Canada"};
    };
    country.echo = {"", "  EXCLUDE COUNTRIES:", "   CA " + pad("Canada", 36)};
    country.hits = {1};
    country.counts = {w2};
    country.limits = " 40.000 39.000 -70.000 -69.000   20  400 39.900 39.100 -69.900 -69.100";
    country.fin = wyk_fin(0.19, 0.11);
    cases.push_back(country);

    // Copying country keeps its hit, counts, limits and completion file. The criteria function and
    // the echo have to be replaced, or the case would repeat the country search.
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
        // Four code slots, two of them "*". The captions run parallel to the codes, and their
        // closing "|" does not show in the echo, which mentions just the two slots with a caption.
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
        // With "-" the echo speaks of the create date, whereas the hydrographic case with "+"
        // speaks of surveys added.
        c.group(G::kDate).flag = "-";
        c.group(G::kDate).value = formats::criteria_date_value(20090101, 20151231);
    };
    created.echo = {"", "   SURVEY CREATE DATE FROM 2009/01/01 TO 2015/12/31"};
    created.hits = {1, 2};
    created.counts = {w2, w3};
    created.limits = two_limits;
    // 5000 + 800 = 5800 points, and 5800 * 38 / 1e6 = 0.2204. The copies of this case below keep
    // the figure because they find the same surveys.
    created.fin = wyk_fin(0.2204, 0.11);
    cases.push_back(created);

    Case wykids = created;
    wykids.name = "Wyk numbers";
    wykids.key = "WYKIDS";
    wykids.title = "Two numbers";
    wykids.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kVaskNumbers).flag = "+";
        // The echo repeats the numbers in the order and letter case given, while the hits stay in
        // walk order.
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
        // Both ends of the range count: survey 1 has scale 10000 and survey 2 has 5000. Survey 0
        // with 25000 is outside.
        c.group(G::kScale).value = formats::criteria_scale_value(5000, 10000);
    };
    scale.echo = {"", "   SURVEY SCALE RANGE 1:5000 to 1:10000"};
    cases.push_back(scale);

    Case poly{"polygon across 180", "POLY", "Around the dateline"};
    search_polygon(poly, {{-42, 168}, {-38, 168}, {-38, -168}, {-42, -168}});
    poly.polygon_lines = {"-42.000 168.000  1 -4  1", "-38.000 168.000  1 -4  2",
                          "-38.000 192.000  1 -4  3", "-42.000 192.000  1 -4  4"};
    poly.hits = {2};
    poly.counts = {w3};
    poly.limits = "-38.000-42.000 168.000 192.000    5 1500-40.100-40.900 170.100 189.900";
    poly.fin = small_fin;
    cases.push_back(poly);

    // The key matters beyond file names here: the test below recognises this case by "REJECTED"
    // when it picks the type line and the header word, so renaming it needs a change there too.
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
    search_years(none, 1900, 1901);
    none.limits = "-99.000 99.000   0.000   0.00020000    0-99.000 99.000   0.000   0.000";
    // wsearch reports an empty result with "ERROR" where zidorez writes "END"; the listings have
    // the same message for both.
    none.fin = "ERROR No data with these criteria found\r\n";
    cases.push_back(none);
    return cases;
}

// Needs just the inventory, since no Wyk case uses an area list or an earlier search.
class WsearchEndToEnd : public InstallationSuite<WsearchEndToEnd> {
  protected:
    static void SetUpTestSuite() {
        inst_ = new Installation(Installation::create("wsearch"));
        write_wyk_fixture(inst_->inventory);
    }
};

// Runs the Wyk cases like the hydrographic ones. w.wyk and the true given to locations_of both
// select the Wyk header layout and have to agree, or the expected headers and locations would
// belong to different files. area_key stays empty because no case is an areas run.
TEST_F(WsearchEndToEnd, CasesCompareByteForByte) {
    const std::vector<SurveySpec> specs = wyk_surveys();
    const std::vector<int32_t> locs = locations_of(specs, true);
    WorkerLayout w;
    w.program = "wsearch";
    w.database = "wyktst";
    w.database_name = kWykName;
    w.header_extension = ".h04";
    w.wyk = true;
    w.type_line = [](const Case& c) {
        return c.key == "REJECTED" ? "  Searching only for Rejected Data"
                                   : "  Searching for analog and digital data";
    };
    w.summary = [&](const Case& c, std::vector<std::string>& lss, std::vector<std::string>& lsl) {
        wyk_summary(c, specs, lss, lsl);
    };
    w.mgn_header = [](const Case& c) {
        return mgn_header_line(135, c.title, c.key, !c.polygon_lines.empty(), "100000010111",
                               c.key == "REJECTED" ? "ONLY" : "BOTH", "wyktst");
    };
    // Unlike the hydrographic line, the count is the survey's total from the fixture, whatever the
    // case expects in its listing. The fourth class code goes to column 32 and the first to column
    // 84, so a survey needs at least four codes.
    w.survey_line = [&](const Case& c, size_t i) {
        const int n = c.hits[i];
        const SurveySpec& s = specs[static_cast<size_t>(n)];
        return survey_line(s, locs[static_cast<size_t>(n)],
                           {s.total, s.class_codes.substr(3, 1), s.voldir, s.class_codes[0],
                            kCoverage[n], kWykScales[n]});
    };
    for (const Case& c : wyk_cases()) expect_search(*inst_, w, c, specs, locs);
}

}  // namespace
