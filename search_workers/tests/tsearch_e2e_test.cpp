// End-to-end runs of the built tsearch on the fixture inventories of trackline_fixtures.h.
// The expected files are written here from what each case knows of the fixture: which
// surveys must hit, their mileages (sums of the segments inside the area, worked out by
// hand), records, first and last records, parameter flags and the boxes the hits grow.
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
#include "search_workers/tests/search_e2e.h"
#include "search_workers/tests/search_fixtures.h"
#include "search_workers/tests/trackline_fixtures.h"

namespace {

using namespace tamvok;
using namespace tamvok::search_e2e;
using namespace tamvok::trackline_fixtures;
using search_fixtures::Columns;
namespace fs = std::filesystem;
using G = formats::CriteriaGroup;

// A line of 139 columns closed by "|".
std::string closed(std::string_view text) {
    // The width is fixed here for the trackline results file. The namespace must be spelled out
    // because this one-argument function hides the two-argument helper from a plain call.
    return search_e2e::closed(text, 139);
}
std::string crlf(const std::vector<std::string>& lines) {
    return crlf_lines(lines);
}

const std::string kTrkName = "Test trackline";
const std::string kAroName = "Test ARO88";
const std::string kTitleLine = "                      Geophysical Data Summary in nautical miles";
const std::string kNoData = " No data with these criteria found";

// One hit as the case expects it.
struct Hit {
    // Index into both trk_surveys() and trk_locations(), which run in parallel; it is not the
    // survey's location in the inventory.
    int survey;
    // In the order of the listing columns: Nav, Bath, Mag, Grav, Seis, ss/ref.
    std::array<int64_t, 6> miles;
    // The number printed in the last listing column and summed for the storage estimate. It need
    // not equal last - first + 1: the MAG case expects 80 for a survey whose records run from 1 to
    // 100.
    int64_t records;
    int32_t first;
    int32_t last;
    std::string pp;
};

// The defaults describe a plain search of the trackline database, so a case sets only what
// differs. What the program is given (criteria, input) and what it must write (echo, hits, limits,
// mask, aux) are set separately and have to be kept in step by hand.
struct Case {
    Case(std::string n, std::string k, std::string t)
        : name(std::move(n)), key(std::move(k)), title(std::move(t)) {}
    std::string name;
    std::string key;
    std::string title;
    std::string database = "trktst";
    std::string id_type = "survids";
    // Applied on top of the fresh default criteria; left empty, the search runs without further
    // restrictions.
    std::function<void(formats::TSearchCriteria&)> criteria;
    std::string type_line = "  Searching for digital data only";
    std::string type = "DIGI";
    std::string parameters = "111111111000";
    std::vector<std::string> echo;  // the lines of the criteria groups after the type of data
    // Also decides the polygon flag in the header line of the results file, which is set when this
    // list is not empty.
    std::vector<std::string> polygon_lines;  // without their "|"
    // The order matters: the listings group neighbouring hits of one institution, and the header
    // file and results file are compared in this same sequence.
    std::vector<Hit> hits;                   // in walk order
    std::string dig = "recs";
    std::string limits;  // the first 70 columns of the limits line
    std::string mask;    // the record-mask union
    // The answers fed to the program's questions, one per line. The cases that set it have a title
    // starting with an underscore.
    std::optional<std::string> input;
    bool areas_run = false;
    std::vector<std::string> aux;  // the auxiliary file's lines, when the case writes one
    bool headers_changed = false;  // maintainer mode: institution and years in the header
};

bool aro(const Case& c) {
    return c.database.rfind("aro", 0) == 0;
}

// The padded text serves both as the printed heading and as the key that listings() groups by.
// ARO88 surveys are grouped under the first two characters of the Vask id instead of an
// institution.
std::string institution_of(const Case& c, const TrkSurveySpec& s) {
    return aro(c) ? pad(s.vask.substr(0, 2), 24) : pad(s.institution, 24);
}

// A record counts as 121 bytes, with a floor of 0.11 megabytes. The 260 records of the whole
// inventory give 0.03146, so the floor is printed; it takes 910 records (0.11011) to rise above
// it.
std::string storage(int64_t records) {
    return megabytes(std::max(records * 121 / 1e6, 0.11)) +
           " Megabytes needed to store standard MGD77 data from this SEARCH";
}

int64_t total_records(const Case& c) {
    int64_t n = 0;
    for (const Hit& h : c.hits) n += h.records;
    return n;
}

// The text after the six characters of "END   " is also what the test looks for in the closing box
// on the screen, so the prefix length must stay six.
std::string fin_of(const Case& c) {
    return c.hits.empty() ? "END   No data with these criteria found\r\n"
                          : "END   " + storage(total_records(c)) + "\r\n";
}

// The criteria echo, the summary title and the mileage summary of both listings.
void listings(const Case& c, std::vector<std::string>& lss, std::vector<std::string>& lsl) {
    const std::vector<TrkSurveySpec> specs = trk_surveys();
    std::vector<std::string> echo =
        criteria_echo(c.title, c.key, aro(c) ? kAroName : kTrkName, c.type_line, c.echo);
    echo.insert(echo.end(), {"", kTitleLine});
    // Both listings share the echo and part ways here: the short one gets a single table heading
    // at once, while the long one repeats a heading for each institution group.
    lss = lsl = echo;
    lss.insert(lss.end(), {"",
                           "Source                             Nav     Bath      Mag     Grav     "
                           "Seis   ss/ref  dig " +
                               c.dig,
                           std::string(93, '-')});
    // Without hits the short listing still shows its table heading above the message, but the long
    // one does not, since its headings come with the groups.
    if (c.hits.empty()) {
        lsl.push_back(kNoData);
        lss.push_back(kNoData);
        return;
    }
    const bool vaskids = c.id_type == "vaskids";
    // The rule is as wide as a survey row: 8 for the survey id, 6 x 9 for the mileages and 10 for
    // the records make 72; the Vask id and a blank add 9 for 81.
    const std::string rule(vaskids ? 81 : 72, '-');
    auto row = [](const std::array<int64_t, 6>& miles, int64_t records) {
        std::string t;
        for (int64_t m : miles) t += rjust(m, 9);
        return t + rjust(records, 10);
    };
    // The survey count is right-aligned under the id columns: 3 + 5 fills the 8 of the survey id,
    // 12 + 5 the 17 of Vask id, blank and survey id.
    auto totals = [&](int64_t n, const std::array<int64_t, 6>& miles, int64_t records) {
        return (vaskids ? std::string(12, ' ') : std::string(3, ' ')) + rjust(n, 5) +
               row(miles, records);
    };
    std::array<int64_t, 6> grand{};
    int64_t grand_records = 0;
    size_t i = 0;
    // One pass handles one institution. The inner loop moves i on and takes at least the hit the
    // group was opened with, so the outer loop ends. An institution that came back after another
    // one would open a second group.
    while (i < c.hits.size()) {
        const std::string inst = institution_of(c, specs[static_cast<size_t>(c.hits[i].survey)]);
        lsl.insert(lsl.end(),
                   {"", std::string(26, ' ') + inst,
                    (vaskids ? "VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   "
                               "ss/ref  dig "
                             : "Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  "
                               "dig ") +
                        c.dig,
                    rule});
        std::array<int64_t, 6> sums{};
        int64_t records = 0;
        int64_t n = 0;
        for (; i < c.hits.size() &&
               institution_of(c, specs[static_cast<size_t>(c.hits[i].survey)]) == inst;
             ++i) {
            const Hit& h = c.hits[i];
            const TrkSurveySpec& s = specs[static_cast<size_t>(h.survey)];
            lsl.push_back(
                (vaskids ? pad(s.vask, 8) + " " + pad(s.survey_id, 8) : pad(s.survey_id, 8)) +
                row(h.miles, h.records));
            for (size_t k = 0; k < 6; ++k) sums[k] += h.miles[k];
            records += h.records;
            ++n;
        }
        // The short listing gets one row per group: 24 columns of institution, 5 of count and 64
        // of sums make the 93 of its rule.
        lss.push_back(inst + rjust(n, 5) + row(sums, records));
        lsl.insert(lsl.end(), {rule, totals(n, sums, records)});
        for (size_t k = 0; k < 6; ++k) grand[k] += sums[k];
        grand_records += records;
    }
    const int64_t n = static_cast<int64_t>(c.hits.size());
    // "Grand Totals" and 12 blanks fill the 24 institution columns, which keeps the totals under
    // the group rows.
    lss.insert(lss.end(),
               {std::string(93, '-'),
                "Grand Totals" + std::string(12, ' ') + rjust(n, 5) + row(grand, grand_records), "",
                "", " " + storage(grand_records)});
    lsl.insert(lsl.end(),
               {"", rule, totals(n, grand, grand_records), "", "", " " + storage(grand_records)});
}

// loc is the survey's location in the inventory, taken from trk_locations(); the area list of the
// areas run names surveys by the same numbers.
std::string survey_line(const Case& c, const Hit& h, int32_t loc) {
    const TrkSurveySpec s = trk_surveys()[static_cast<size_t>(h.survey)];
    // An ARO88 line stops after the six parameter flags, columns 73 to 78; the trackline line goes
    // on with institution, platform and bounds.
    Columns line(aro(c) ? 78 : 139);
    line.put(1, s.vask).put(10, s.survey_id).num(18, 7, loc).num(25, 7, s.counts[0]);
    // first and last depend on the search, unlike counts[0] before them, which is the survey's
    // own. A survey without a volume folder reads "9999".
    line.num(32, 7, h.first).num(39, 7, h.last).put(47, s.voldir.empty() ? "9999" : s.voldir);
    line.put(73, h.pp);
    // This return has to stay ahead of the puts below, which reach past the 78 columns of an ARO88
    // line.
    if (aro(c)) return line.str();
    line.put(52, s.mask).put(80, s.institution).put(105, s.platform);
    // A survey across 180 degrees reads from west to east.
    line.num(126, 3, s.north).num(129, 3, s.south).num(132, 4, s.west);
    // West 176 with east -176 is written as 176 and 184, so east does not fall below west.
    line.num(136, 4, s.east < s.west ? s.east + 360 : s.east);
    return line.str();
}

std::string headers_of(const Case& c) {
    std::string text;
    for (const Hit& h : c.hits) {
        const TrkSurveySpec s = trk_surveys()[static_cast<size_t>(h.survey)];
        formats::HEADER_RECORD_SET header = trk_header_of(s);
        // Only the maintainer case with a volume folder expects the header's institution and years
        // to be replaced by those of the inventory entry.
        if (c.headers_changed) {
            header.set_field(1, 40, 39, s.institution);
            header.set_field(4, 1, 8, std::to_string(s.first_year));
            header.set_field(4, 41, 8, std::to_string(s.last_year));
        }
        for (const std::string& line : header.lines) text += line + "\r\n";
    }
    return text;
}

// The auxiliary block of a survey whose every point is written (no polygons).
std::vector<std::string> aux_block(int survey, const std::vector<std::string>& points) {
    const TrkSurveySpec s = trk_surveys()[static_cast<size_t>(survey)];
    // Twelve header lines come before the points, blank ones included, and their widths count
    // because the file is compared byte for byte.
    std::vector<std::string> lines{pad(s.survey_id, 8),  s.vask,
                                   pad(s.platform, 21),  pad(s.institution, 39),
                                   std::string(32, ' '), pad(std::to_string(s.first_year), 8),
                                   std::string(32, ' '), pad(std::to_string(s.last_year), 8),
                                   std::string(30, ' '), std::string(40, ' '),
                                   std::string(38, ' '), std::string(40, ' ')};
    lines.insert(lines.end(), points.begin(), points.end());
    // The closing line follows each survey's points, so a file with two surveys holds it twice.
    lines.push_back("99999999 9999  99.9999  999.9999 9 9");
    return lines;
}

// Whole-survey mileages. Survey 0 has five points and so four segments of 10 nm, which gives 40;
// survey 1 has four points and three segments of 12 nm, which gives 36.
const std::array<int64_t, 6> kS0{40, 40, 40, 40, 0, 0};
const std::array<int64_t, 6> kS1{36, 36, 0, 0, 0, 0};
const std::array<int64_t, 6> kS2{30, 30, 30, 0, 0, 0};
const std::array<int64_t, 6> kS3{10, 10, 10, 0, 0, 0};
const std::array<int64_t, 6> kS4{20, 0, 0, 0, 20, 0};

// The folder is needed only by the subset case, which refers to the results of an earlier search.
std::vector<Case> trk_cases(const fs::path& work) {
    std::vector<Case> cases;
    const std::vector<std::string> box_lines = {
        " 40.000 -46.000  1  4  1", " 44.000 -46.000  1  4  2", " 44.000 -40.000  1  4  3",
        " 40.000 -40.000  1  4  4"};
    // The five surveys as a search without criteria sees them: whole-survey mileages, the
    // first record 1 and the last the survey's record count.
    const Hit h0{0, kS0, 100, 1, 100, "111100"}, h1{1, kS1, 30, 1, 30, "110000"},
        h2{2, kS2, 50, 1, 50, "111000"}, h3{3, kS3, 20, 1, 20, "111000"},
        h4{4, kS4, 60, 1, 60, "100010"};

    Case world{"whole inventory", "WORLD", "Whole inventory"};
    world.hits = {h0, h1, h2, h3, h4};
    // The search box grown by every hit's box in walk order (across 180 with the second).
    world.limits = " 43.000-32.000  10.000 320.000    0    0 43.000-32.000  10.000 320.000";
    // The union of the hits' masks. Survey 0 brings 111, survey 2 brings 1101 and survey 4 brings
    // 10001, which together give 11111; the cases that hit one survey alone show its own mask.
    world.mask = "11111000000000000000";
    cases.push_back(world);

    // The hits are those of the whole inventory. The key alone makes the difference: one starting
    // with TIMER must suppress the closing box.
    Case timer = world;
    timer.name = "timer key";
    timer.key = "TIMER1";
    cases.push_back(timer);

    // Survey 0 has points at 49, 47, 45, 43 and 41 W. The segment from 47 to 45 crosses the edge
    // at 46 and counts in full, so 30 of 40 nm lie inside and 30 / 40 x 100 gives 75 records.
    Case box{"box", "BOX", "Box at 42 N"};
    box.id_type = "vaskids";
    search_polygon(box, {{40, -46}, {44, -46}, {44, -40}, {40, -40}});
    box.polygon_lines = box_lines;
    // Three segments of 10 nm inside; it enters after record 25.
    box.hits = {{0, {30, 30, 30, 30, 0, 0}, 75, 25, 100, "111100"}};
    // With a polygon the first four numbers stay the polygon's north, south, west and east; the
    // last four are the box of the hits. Without a polygon both halves are the same.
    box.limits = " 44.000 40.000 -46.000 -40.000    0    0 43.000 41.000 -50.000 -40.000";
    box.mask = "11100000000000000000";
    cases.push_back(box);

    // Longitudes past 180 are written as 182 rather than -178. Of survey 1's segments the two
    // ending at 179 and -179 count; the one ending at -177, outside the polygon, does not.
    Case dateline{"polygon across 180", "DATEL", "Across the dateline"};
    search_polygon(dateline, {{5, 178}, {15, 178}, {15, -178}, {5, -178}});
    dateline.polygon_lines = {"  5.000 178.000  1 -4  1", " 15.000 178.000  1 -4  2",
                              " 15.000 182.000  1 -4  3", "  5.000 182.000  1 -4  4"};
    // Two segments of 12 nm inside: 30 / 36 x 24 + 0.1 records; it leaves at record 30.
    dateline.hits = {{1, {24, 24, 0, 0, 0, 0}, 20, 5, 30, "110000"}};
    dateline.limits = " 15.000  5.000 178.000 182.000    0    0 11.000  9.000 176.000 184.000";
    dateline.mask = "11000000000000000000";
    cases.push_back(dateline);

    Case sources{"sources: skip and end of the walk", "SOURCES", "Bravo only"};
    sources.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kSources).flag = "+";
        c.sources = {"BRAVO OCEAN INST"};
    };
    sources.echo = {"", "  INCLUDE SOURCES:", "   " + pad("BRAVO OCEAN INST", 24)};
    sources.hits = {h2, h3};
    // Beside a survey from 150 to 152, the one from -60 to -58 is taken as 300 to 302, so the box
    // runs across 180.
    sources.limits = " 22.000-32.000 150.000 302.000    0    0 22.000-32.000 150.000 302.000";
    sources.mask = "11010000000000000000";
    cases.push_back(sources);

    Case years{"years", "YEARS", "2005 to 2030"};
    search_years(years, 2005, 2030);
    years.hits = {h1, h3};
    years.limits = " 22.000  9.000 176.000 302.000    0    0 22.000  9.000 176.000 302.000";
    years.mask = "11000000000000000000";
    cases.push_back(years);

    // The wider type of data changes three outputs: the echo line, the type in the results header
    // and the parameter flags of the hit, which read 111000 in the other cases.
    Case incl{"type INCL: a survey after today", "INCL", "All data"};
    incl.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kType).value = "INCLUDE ALL DATA";
        c.group(G::kYear).flag = "+";
        c.group(G::kYear).value = formats::criteria_year_value(2020, 2030);
    };
    incl.type_line = "   Searching for all data including data not at VASK";
    incl.type = "INCL";
    incl.echo = {"", "   INCLUDE DATA SURVEYED FROM 2020 TO 2030"};
    // Codes 2 become 7: status 3.
    incl.hits = {{3, kS3, 20, 1, 20, "133000"}};
    incl.limits = " 22.000 20.000 -60.000 -58.000    0    0 22.000 20.000 -60.000 -58.000";
    incl.mask = "11000000000000000000";
    cases.push_back(incl);

    // The records are now those with magnetics, while first and last still span the whole survey.
    Case mag{"parameter 2 only: the mag column", "MAG", "Magnetics"};
    mag.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kParameters).flag = "+";
        c.group(G::kParameters).value = "010000000000";
    };
    mag.echo = {"", "  UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):", "  magnetics"};
    mag.parameters = "010000000000";
    mag.dig = "mag ";
    // Records at each survey's magnetics rate: 80 / 40 x 40, 50 / 30 x 30, 20 / 10 x 10.
    mag.hits = {{0, kS0, 80, 1, 100, "111100"},
                {2, kS2, 50, 1, 50, "111000"},
                {3, kS3, 20, 1, 20, "111000"}};
    mag.limits = " 43.000-32.000 150.000 320.000    0    0 43.000-32.000 150.000 320.000";
    mag.mask = "11110000000000000000";
    cases.push_back(mag);

    // Three ids are asked for but two surveys are hit: an id that matches nothing is echoed all
    // the same. The echo keeps the ids as typed, padded to 8.
    Case ids{"survey ids with the Vask column", "IDS", "Two surveys"};
    ids.id_type = "vaskids";
    ids.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kSurveyIds).flag = "+";
        c.ids = {"ch8201", "al0901", "ZZ9999"};
    };
    ids.echo = {"", "  INCLUDE SURVEY IDS:", "   ch8201  ", "   al0901  ", "   ZZ9999  "};
    ids.hits = {h1, h4};
    ids.limits = " 11.000  5.000  10.000 184.000    0    0 11.000  5.000  10.000 184.000";
    ids.mask = "11001000000000000000";
    cases.push_back(ids);

    Case words{"project words", "WORDS", "Reef"};
    words.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kProjectWords).flag = "+";
        c.project_words = {"reef"};
    };
    words.echo = {"", "  INCLUDE Project Words in MGD77 Header:", "   reef        "};
    words.hits = {h4};
    words.limits = "  7.000  5.000  10.000  12.000    0    0  7.000  5.000  10.000  12.000";
    words.mask = "10001000000000000000";
    cases.push_back(words);

    // The earlier search names surveys 0, 1 and 3; survey 3 then drops out because its years lie
    // after 2010.
    Case subset{"subset of an earlier search", "SUBSET", "Subset 1980-2010"};
    search_subset_years(subset, work, 1980, 2010);
    subset.hits = {h0, h1};
    subset.limits = " 43.000  9.000 176.000 320.000    0    0 43.000  9.000 176.000 320.000";
    subset.mask = "11100000000000000000";
    cases.push_back(subset);

    // The polygon lies within the square of trktst02, whose list is empty. A hit here would mean
    // the inventory was walked instead of the list. The last four limits therefore keep their
    // starting values.
    Case area{"polygon served by an empty area list", "GETAREA", "Inside area trktst02"};
    search_polygon(area, {{-35, 148}, {-28, 148}, {-28, 155}, {-35, 155}});
    area.polygon_lines = {"-35.000 148.000  1  4  1", "-28.000 148.000  1  4  2",
                          "-28.000 155.000  1  4  3", "-35.000 155.000  1  4  4"};
    // BR9501 lies inside, but the area list names no survey.
    area.limits = "-28.000-35.000 148.000 155.000    0    0-99.000 99.000   0.000   0.000";
    cases.push_back(area);

    Case maint{"maintainer: volume folder and auxiliary file", "MAINT", "_Maintainer"};
    // The questions come in the order volume folder, record mask, areas run, auxiliary file. A yes
    // to either of the first two is followed by its value, here folder 01.
    maint.input = "Y\n01\nN\nN\nY\n";
    // With the auxiliary file every point is read: the first record is the first point's.
    maint.hits = {h0, {1, kS1, 30, 5, 30, "110000"}};
    maint.limits = " 43.000  9.000 176.000 320.000    0    0 43.000  9.000 176.000 320.000";
    maint.mask = "11100000000000000000";
    maint.headers_changed = true;
    {
        // The two numbers closing a point are 1 at the survey's first point, 2 in between and 3 at
        // its last.
        std::vector<std::string> aux = aux_block(
            0, {"19880515 0000  42.0000  -49.0000 1 1", "19880515 0100  42.0000  -47.0000 2 2",
                "19880515 0200  42.0000  -45.0000 2 2", "19880515 0300  42.0000  -43.0000 2 2",
                "19880515 0400  42.0000  -41.0000 3 3"});
        // Over New Year: the January points carry 2009.
        const std::vector<std::string> second = aux_block(
            1, {"20081230 1200  10.0000  177.0000 1 1", "20081231 0600  10.0000  179.0000 2 2",
                "20090101 1200  10.0000 -179.0000 2 2", "20090102 1200  10.0000 -177.0000 3 3"});
        aux.insert(aux.end(), second.begin(), second.end());
        maint.aux = aux;
    }
    cases.push_back(maint);

    Case mask{"maintainer: record mask", "MASK", "_Mask"};
    // The plus asks for the fourth mask position, which only survey 2 has set (1101). The zeros do
    // not exclude its other positions.
    mask.input = "N\nY\n000+\nN\nN\n";
    mask.hits = {h2};
    mask.limits = "-30.000-32.000 150.000 152.000    0    0-30.000-32.000 150.000 152.000";
    mask.mask = "11010000000000000000";
    cases.push_back(mask);

    // The key names the predefined area trktst01, whose square is that of the box case, so the
    // same hit is expected without a polygon in the criteria. Limits and mask stay empty because
    // no results file is written.
    Case areas_run{"areas run", "TRKTST01", "_Areas run"};
    areas_run.input = "N\nN\nY\nN\n";
    areas_run.areas_run = true;
    areas_run.hits = {{0, {30, 30, 30, 30, 0, 0}, 75, 25, 100, "111100"}};
    cases.push_back(areas_run);

    Case none{"no hits", "NONE", "Nothing"};
    search_years(none, 1900, 1901);
    // North starts at -99 and south at 99, so the first box to be added replaces both; with no
    // hits they remain as they are.
    none.limits = "-99.000 99.000   0.000   0.000    0    0-99.000 99.000   0.000   0.000";
    cases.push_back(none);

    // The same parameter flags and source group are worded differently for this database: field
    // and component names in the echo, and platforms padded to 20 columns instead of sources
    // padded to 24.
    Case aro88{"ARO88 database: platform codes", "ARO", "ARO88 platforms"};
    aro88.database = "arotst";
    aro88.criteria = [](formats::TSearchCriteria& c) {
        c.group(G::kParameters).flag = "+";
        c.group(G::kParameters).value = "110000000000";
        c.group(G::kSources).flag = "+";
        c.sources = {"22   BRAVO SHIPS"};
    };
    aro88.echo = {"",
                  "  UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):",
                  "  Total Field Magnetics",
                  "  x,y,z components",
                  "",
                  "  INCLUDE PLATFORMS:",
                  "   22   BRAVO SHIPS    "};
    aro88.parameters = "110000000000";
    // No counts or mileages of slots 2-6 in an ARO88 entry.
    aro88.hits = {{2, {30, 0, 0, 0, 0, 0}, 50, 1, 50, "111000"},
                  {3, {10, 0, 0, 0, 0, 0}, 20, 1, 20, "111000"}};
    aro88.limits = sources.limits;
    aro88.mask = std::string(20, '0');
    cases.push_back(aro88);
    return cases;
}

class TsearchEndToEnd : public InstallationSuite<TsearchEndToEnd> {
  protected:
    static void SetUpTestSuite() {
        // The cases share this one installation, so each needs a key of its own to keep its files
        // apart.
        inst_ = new Installation(Installation::create("tsearch"));
        write_trk_fixture(inst_->inventory);
        write_aro_fixture(inst_->inventory);
        // Two predefined areas: trktst01 (the areas run's) has no list in the inventory
        // folder; trktst02's list names no survey.
        formats::PredefinedArea first;
        // The square must match the box case, because the areas run expects that case's mileages
        // and records.
        first.key = "trktst01";
        first.vertices = {{40, -46}, {44, -46}, {44, -40}, {40, -40}};
        formats::PredefinedArea second;
        second.key = "trktst02";
        second.vertices = {{-40, 140}, {-25, 140}, {-25, 160}, {-40, 160}};
        formats::write_area_polygon_file(inst_->inventory / "trktst.arf", {first, second});
        formats::write_area_list(inst_->inventory / "trktst02.are",
                                 formats::AreaList{second, kTrkDateSorted, {}});
        // The results of an earlier search naming the first, second and fourth surveys.
        const std::vector<int32_t> locs = trk_locations();
        std::vector<EarlierSurvey> named;
        // Survey 3 is named on purpose although the subset case rejects it: it shows that the
        // years are still applied to the earlier hits.
        for (size_t i : {0, 1, 3}) {
            named.push_back({trk_surveys()[i].vask, trk_surveys()[i].survey_id, locs[i]});
        }
        write_earlier_search(*inst_, formats::MgnKind::kTrackline, "trktst", "DIGI", named);
    }
};

TEST_F(TsearchEndToEnd, CasesCompareByteForByte) {
    const std::vector<int32_t> locs = trk_locations();
    for (const Case& c : trk_cases(inst_->work)) {
        SCOPED_TRACE(c.name);
        inst_->search_folder(c.key);
        formats::TSearchCriteria cri =
            formats::new_search_criteria(c.key, c.title, c.database, aro(c) ? kAroName : kTrkName);
        // The case's changes go on after the defaults and before the file is written, as the
        // program reads its criteria from there.
        if (c.criteria) c.criteria(cri);
        inst_->write_criteria(cri);
        const std::vector<std::string> args =
            search_arguments(*inst_, c.database, c.key, c.id_type);
        RunResult run =
            run_program(bin_folder() / "tsearch", args, inst_->run_folder, inst_->ini, c.input);
        // Expectations rather than assertions are used throughout, so a failing case does not keep
        // the later ones from running.
        EXPECT_EQ(run.status, 0) << run.output;
        SearchOutputs out = collect_outputs(*inst_, c.key, aro(c) ? "" : ".h77");

        std::vector<std::string> lss, lsl;
        listings(c, lss, lsl);
        EXPECT_EQ(out.lsl, crlf(lsl)) << run.output;
        EXPECT_EQ(out.lss, crlf(lss));
        if (aro(c)) {
            EXPECT_FALSE(fs::exists(inst_->search_folder(c.key) / (c.key + ".h88")));
        } else {
            EXPECT_EQ(out.headers, headers_of(c));
        }
        EXPECT_EQ(out.fin, fin_of(c)) << run.output;
        const fs::path rec = inst_->search_folder(c.key) / (c.key + ".rec");
        if (c.aux.empty()) {
            // The file must be absent unless the case asked for it, which catches a program that
            // writes it unprompted.
            EXPECT_FALSE(fs::exists(rec));
        } else {
            EXPECT_EQ(file_text(rec), crlf(c.aux));
        }
        // The closing box is titled with the key: a timing run shows none.
        const bool box = run.output.find("| " + fin_of(c).substr(6, 20)) != std::string::npos;
        // The search text is 20 characters after the prefix, such as "No data with these c". The
        // comparison works both ways: the box must be there for ordinary keys and missing for a
        // TIMER key.
        EXPECT_EQ(box, c.key.rfind("TIMER", 0) != 0) << run.output;

        // An areas run writes a list of locations in place of the results file, so the comparison
        // below does not apply to it.
        if (c.areas_run) {
            EXPECT_FALSE(out.mgn.has_value());
            std::vector<int32_t> hit_locations;
            for (const Hit& h : c.hits)
                hit_locations.push_back(locs[static_cast<size_t>(h.survey)]);
            EXPECT_EQ(out.area_list, crlf(area_list_lines("trktst01",
                                                          {" 40.000 -46.000", " 44.000 -46.000",
                                                           " 44.000 -40.000", " 40.000 -40.000"},
                                                          hit_locations)));
            continue;
        }
        std::vector<std::string> mgn;
        // The order of the file is header, polygon vertices, hits, a line of nines that ends the
        // hits, and the limits.
        mgn.push_back(mgn_header_line(139, c.title, c.key, !c.polygon_lines.empty(), c.parameters,
                                      c.type, c.database, c.id_type));
        for (const std::string& p : c.polygon_lines) mgn.push_back(closed(p));
        for (const Hit& h : c.hits) {
            mgn.push_back(survey_line(c, h, locs[static_cast<size_t>(h.survey)]));
        }
        mgn.push_back(closed("99999999 99999999"));
        // Without hits the limits line stays at its 70 columns, with neither mask nor closing bar.
        mgn.push_back(c.hits.empty() ? c.limits : closed(c.limits + " " + c.mask));
        EXPECT_EQ(out.mgn, crlf(mgn));
    }
}

}  // namespace
