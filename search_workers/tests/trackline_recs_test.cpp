// RECS and its parts: mileages inside the polygons, the first and last data records in the
// area, the acceptance limit, the record estimate, the east limit, the navigation dates, the
// auxiliary block, the survey line and the limits it grows. Every expected figure is worked
// out by hand from the points given here.
#include "search_workers/trackline_recs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fields.h"
#include "formats/search_results.h"
#include "platform/tests/test_files.h"
#include "search_workers/tests/search_e2e.h"
#include "search_workers/tests/trackline_fixtures.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace trk = formats::trk;

// A navigation point in test units: time as mmddhhmm, one flag character for each of the six
// slots, the length in tenths of a nautical mile of the segment that ends here, the position in
// degrees and the data record number.
struct Point {
    int32_t time = 1010000;
    const char* flags = "222200";
    int16_t tenths = 0;
    double lat = 0;
    double lon = 0;
    int32_t record = 0;
};

// Converts through the fixtures' nav_record, so degrees become ten-thousandths of a degree as in
// the inventory: 42 becomes 420000.
std::vector<trk::INV_NAV_RECORD> nav_of(const std::vector<Point>& points) {
    std::vector<trk::INV_NAV_RECORD> nav;
    for (const Point& p : points) {
        nav.push_back(
            trackline_fixtures::nav_record({p.time, p.flags, p.tenths, p.lat, p.lon, p.record}));
    }
    return nav;
}

// Navigation from a list, with a count of the points given out.
struct ListNav {
    explicit ListNav(std::vector<trk::INV_NAV_RECORD> p) : points(std::move(p)) {}
    // The returned function refers to this object, which must therefore outlive it and stay where
    // it is. It copies out one point a call and returns false once the list is used up. The
    // position is kept in the object, so a second source would go on where the first one stopped.
    NavPoints source() {
        return [this](trk::INV_NAV_RECORD& point) {
            if (given >= points.size()) return false;
            point = points[given++];
            return true;
        };
    }
    std::vector<trk::INV_NAV_RECORD> points;
    // Index of the next point and at the same time the number handed out, which lets a test see
    // how far the navigation was read.
    size_t given = 0;
};

// A search area of (lat, lon) boxes given by their corners, read as the criteria reader does.
SearchArea area_of(std::vector<std::vector<std::pair<double, double>>> polygons) {
    std::vector<formats::CriteriaPolygon> criteria;
    for (const auto& p : polygons) {
        formats::CriteriaPolygon cp;
        for (auto [lat, lon] : p) {
            // Criteria vertices are whole millionths of a degree. Rounding instead of truncating
            // keeps a value such as 45.9, which has no exact binary form, from ending one unit
            // short.
            cp.push_back({static_cast<int32_t>(std::lround(lat * 1e6)),
                          static_cast<int32_t>(std::lround(lon * 1e6))});
        }
        criteria.push_back(cp);
    }
    SearchArea area;
    // CCPOLY wants listings to write to, so it gets a console on string streams, which keeps its
    // text out of the test output.
    std::istringstream in;
    std::ostringstream window;
    platform::Console console(in, window);
    SearchListings echo(console);
    CCPOLY(criteria, area, echo);
    return area;
}

// From 40 N to 44 N and from 46 W to 40 W. Of the points of track_42n, those at 49 W and 47 W lie
// outside and those at 45 W, 43 W and 41 W inside.
SearchArea box_area() {
    return area_of({{{40, -46}, {44, -46}, {44, -40}, {40, -40}}});
}

// Along 42 N from 49 W to 41 W in four segments of 10 nm; records 1, 25, 50, 75, 100.
std::vector<Point> track_42n() {
    return {{5150000, "111100", 0, 42, -49, 1},
            {5150100, "222200", 100, 42, -47, 25},
            {5150200, "222200", 100, 42, -45, 50},
            {5150300, "222200", 100, 42, -43, 75},
            {5150400, "333300", 100, 42, -41, 100}};
}

// Keeps the value of each digit, where a plain selection would need just 0 and 1, because the
// survey's codes are graded. The characters must be digits; positions the string does not reach
// stay 0.
ParameterCodes codes_of(std::string_view digits) {
    ParameterCodes p{};
    for (size_t k = 0; k < p.size() && k < digits.size(); ++k) {
        p[k] = static_cast<int16_t>(digits[k] - '0');
    }
    return p;
}

// The survey that belongs to track_42n. Its 40 miles equal the four segments of the track, and
// slot 3 has 80 records where slots 1, 2 and 4 have 100, so an estimate shows which slot gave the
// rate. It is returned by value, so a test can change its copy freely.
RecsSurvey survey_42n() {
    RecsSurvey s;
    s.loc = 2;
    s.vask = "11000001";
    s.survey_id = "AL8801  ";
    s.record_counts = {100, 100, 80, 100, 0, 0};
    s.mileages = {40, 40, 40, 40, 0, 0};
    s.voldir = "0101";
    s.limits.north_deg = 43;
    s.limits.south_deg = 41;
    s.limits.west_deg = -50;
    s.limits.east_deg = -40;
    s.limits.first_year = 1988;
    s.limits.last_year = 1988;
    s.record_mask = "11100000000000000000";
    s.codes = codes_of("222000000000");
    s.institution = formats::format_a("ALPHA MARINE LAB", 24);
    // The header is optional and has to be created before its fields can be set.
    s.header.emplace();
    s.header->set_field(2, 19, 21, "RV ALPHA ONE");
    return s;
}

// Selects parameters 1 to 9 of digital data unless told otherwise. The dig slot keeps its default
// here; tests that need another one set it themselves.
RecsSearch trackline_search(std::string_view selected = "111111111000") {
    RecsSearch s;
    s.kind = DatabaseKind::kTrackline;
    s.type = "DIGI";
    s.selected = codes_of(selected);
    return s;
}

// A segment counts when the point at its end is inside the area. On track_42n the segments ending
// at 45 W, 43 W and 41 W count, 3 x 10 = 30 miles, while the one from 49 W to 47 W does not. The
// segment that leaves the area adds no miles either, though its end point still supplies the last
// record.
TEST(TracklineRecs, AreaMiles) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        SearchArea area;
        std::array<float, 6> miles;
        int32_t first;
        int32_t last;
    } cases[] = {
        // Enters between the second and third point: the first record is the point before.
        {"enters the area", track_42n(), box_area(), {30, 30, 30, 30, 0, 0}, 25, 100},
        // Leaves before the last point: the last record is the point where it leaves.
        {"leaves the area",
         {{1010000, "111100", 0, 42, -43, 1},
          {1010100, "222200", 100, 42, -41, 10},
          {1010200, "222000", 100, 42, -39, 20},
          {1010300, "222000", 100, 42, -37, 30}},
         box_area(),
         {10, 10, 10, 10, 0, 0},
         1,
         20},
        {"every point outside",
         {{1010000, "111100", 0, 30, -43, 1}, {1010100, "222200", 100, 31, -43, 10}},
         box_area(),
         {0, 0, 0, 0, 0, 0},
         0,
         0},
        {"no polygons: every point", track_42n(), SearchArea{}, {40, 40, 40, 40, 0, 0}, 1, 100},
        // Flags 1 and 0 add nothing to a slot; 3 does.
        {"flags per slot",
         {{1010000, "100000", 0, 42, -45, 1},
          {1010100, "213021", 25, 42, -44, 2},
          {1010200, "232332", 15, 42, -43, 3}},
         box_area(),
         {4.0f, 1.5f, 4.0f, 1.5f, 4.0f, 1.5f},
         1,
         3},
    };
    for (const Case& c : cases) {
        ListNav nav(nav_of(c.points));
        const AreaMiles m = area_miles(c.area, nav.source(), false, 1988, 1988);
        EXPECT_EQ(m.miles, c.miles) << c.name;
        EXPECT_EQ(m.first_record, c.first) << c.name;
        EXPECT_EQ(m.last_record, c.last) << c.name;
        EXPECT_TRUE(m.aux_lines.empty()) << c.name;
        // The navigation is read to its end even after the track has left the area, since it could
        // enter again further on.
        EXPECT_EQ(nav.given, c.points.size()) << c.name;
    }
}

TEST(TracklineRecs, AreaMilesAcross180) {
    // Along 10 N from 177 E to 177 W; the polygon runs from 178 E to 178 W.
    const std::vector<Point> points = {{12301200, "110000", 0, 10, 177, 5},
                                       {12310600, "220000", 120, 10, 179, 10},
                                       {1011200, "220000", 120, 10, -179, 20},
                                       {1021200, "330000", 120, 10, -177, 30}};
    // The corners go from 178 E to 178 W across the 180 degree meridian. The points at 179 E and
    // 179 W are inside and end segments of 12 miles each, hence 24. Record 5 belongs to the point
    // before the entry and record 30 to the point where the track leaves.
    const SearchArea area = area_of({{{5, 178}, {15, 178}, {15, -178}, {5, -178}}});
    ListNav nav(nav_of(points));
    const AreaMiles m = area_miles(area, nav.source(), false, 2008, 2009);
    EXPECT_EQ(m.miles, (SlotMiles{24, 24, 0, 0, 0, 0}));
    EXPECT_EQ(m.first_record, 5);
    EXPECT_EQ(m.last_record, 30);
}

// A survey is wanted when the slot of a selected parameter holds at least 0.25 miles: 0.25 passes
// and 0.24 does not. Slot 1 alone never suffices in these cases, and with no parameter selected
// even 9 miles in every slot are refused. The slot of a parameter depends on the database:
// parameter 5 looks at slot 5 for trackline data but at slot 6 for ARO88, where parameter 8 does
// not look at slot 2.
TEST(TracklineRecs, WantedSlot) {
    struct Case {
        DatabaseKind kind;
        const char* selected;
        SlotMiles miles;
        bool reached;
    } cases[] = {
        {DatabaseKind::kTrackline, "100000000000", {1, 0.25f, 0, 0, 0, 0}, true},
        {DatabaseKind::kTrackline, "100000000000", {1, 0.24f, 0, 0, 0, 0}, false},
        {DatabaseKind::kTrackline, "000000010000", {1, 0.3f, 0, 0, 0, 0}, true},  // 8: slot 2
        {DatabaseKind::kTrackline, "010000000000", {1, 5, 0, 0, 0, 0}, false},    // 2: slot 3
        {DatabaseKind::kTrackline, "010000000000", {1, 0, 5, 0, 0, 0}, true},
        {DatabaseKind::kTrackline, "001000000000", {1, 0, 0, 5, 0, 0}, true},
        {DatabaseKind::kTrackline, "000100000000", {1, 0, 0, 0, 5, 0}, true},  // 4: slot 5
        {DatabaseKind::kTrackline, "000010000000", {1, 0, 0, 0, 5, 0}, true},  // 5: slot 5
        {DatabaseKind::kTrackline, "000000001000", {1, 0, 0, 0, 5, 0}, true},  // 9: slot 5
        {DatabaseKind::kTrackline, "000001000000", {1, 0, 0, 0, 0, 5}, true},  // 6: slot 6
        {DatabaseKind::kTrackline, "000000100000", {1, 0, 0, 0, 0, 5}, true},  // 7: slot 6
        {DatabaseKind::kTrackline, "000000000000", {9, 9, 9, 9, 9, 9}, false},
        {DatabaseKind::kAro88, "000010000000", {1, 0, 0, 0, 0, 5}, true},  // 5: slot 6
        {DatabaseKind::kAro88, "000000010000", {1, 5, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wanted_slot_reached(c.kind, codes_of(c.selected), c.miles), c.reached)
            << c.selected << " " << c.miles[1];
    }
}

// The estimate is count / mileage x miles + 0.1, cut to a whole number. The 0.1 makes up for float
// rates that fall just short: 30 / 36 x 24 comes to 19.99998, which would be cut to 19 without it.
// It is not rounding, as 72.6 still gives 72. A mileage of zero gives 0 instead of a division, and
// results outside int32_t stop at its limits.
TEST(TracklineRecs, EstimateRecords) {
    struct Case {
        int32_t count;
        int32_t mileage;
        float miles;
        int32_t records;
    } cases[] = {
        {100, 40, 30, 75},      // 75.1
        {30, 36, 24, 20},       // 19.99998 + 0.1
        {430, 430, 72.5f, 72},  // 72.6
        {7, 3, 0.9f, 2},        // 2.2
        {50, 0, 10, 0},         // no mileage: no rate
        {0, 10, 10, 0},         // 0.1
        {2000000000, 1, 5000, INT32_MAX},
        {-2000000000, 1, 5000, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(estimate_records(c.count, c.mileage, c.miles), c.records)
            << c.count << "/" << c.mileage << " x " << c.miles;
    }
}

// In these cases east gets 360 added when it is less than west, so that west to east is a rising
// range: -170 after 170 becomes 190. Equal limits stay as they are, and a negative east by itself
// is no reason to add anything.
TEST(TracklineRecs, AdjustedEast) {
    struct Case {
        int west;
        int east;
        int written;
    } cases[] = {
        {170, -170, 190},                   // across 180
        {176, -176, 184}, {170, 200, 200},  // already past 180
        {-14, -6, -6},                      // a survey wholly west of 0 keeps its east limit
        {-50, -40, -40},  {10, 20, 20},    {30, 30, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adjusted_east(c.west, c.east), c.written) << c.west << " " << c.east;
    }
}

// Navigation times carry no year, so the calendar supplies it, starting from the first year and
// moving on when the dates run backwards. With 1990 to 1992, November is followed by February,
// which makes 1991; December stays in 1991, and the following March makes 1992.
TEST(TracklineRecs, NavCalendar) {
    struct Case {
        const char* name;
        int16_t first_year;
        int16_t last_year;
        std::vector<int32_t> times;
        std::vector<int32_t> dates;
    } cases[] = {
        {"one year", 1988, 1988, {5150000, 5160000, 6011200}, {19880515, 19880516, 19880601}},
        {"over New Year",
         2008,
         2009,
         {12301200, 12310600, 1011200, 1021200},
         {20081230, 20081231, 20090101, 20090102}},
        // The year never passes the survey's last year.
        {"no further than the last year", 1990, 1990, {12310000, 1010000}, {19901231, 19900101}},
        {"two New Years",
         1990,
         1992,
         {11010000, 2010000, 12010000, 3010000},
         {19901101, 19910201, 19911201, 19920301}},
    };
    for (const Case& c : cases) {
        // The calendar remembers the current year between calls, so each track needs a new one and
        // its points must be given in their order along the track.
        NavCalendar calendar(c.first_year, c.last_year);
        std::vector<int32_t> dates;
        for (int32_t t : c.times) {
            trk::INV_NAV_RECORD r;
            r.time_mmddhhmm = t;
            dates.push_back(calendar.date(r));
        }
        EXPECT_EQ(dates, c.dates) << c.name;
    }
}

// The arguments are the date, the time as hhmm, latitude and longitude in ten-thousandths of a
// degree, and two flags. Time is filled with zeros to four digits, so 5 prints as 0005, and
// -423456 prints as -42.3456. The end line uses the same columns, filled with nines.
TEST(TracklineRecs, AuxPointLine) {
    EXPECT_EQ(aux_point_line(20081230, 1200, 100000, 1770000, '1', '1'),
              "20081230 1200  10.0000  177.0000 1 1");
    EXPECT_EQ(aux_point_line(19880515, 5, -423456, -491234, '3', '0'),
              "19880515 0005 -42.3456  -49.1234 3 0");
    EXPECT_EQ(std::string(kAuxEndLine), "99999999 9999  99.9999  999.9999 9 9");
}

// A results file of one search, read back after RECS wrote into it.
struct Results {
    // Finishes the file before reading it, because the end and limits lines dropped below are
    // written at that point. Call it once for a writer, after the last RECS call that uses it.
    std::vector<std::string> lines(formats::MgnWriter& writer) {
        writer.finish(formats::MgnLimits{});
        std::vector<std::string> all = formats::split_lines(search_e2e::file_text(path).value());
        return std::vector<std::string>(all.begin(), all.end() - 2);  // end and limits lines
    }
    // Has to stay declared before path, whose initial value is built from it: members are
    // initialized in order of declaration.
    tamvok::testing::TempDir scratch{"recs"};
    fs::path path = scratch.path() / "results.mgn";
};

TEST(TracklineRecs, InsideTheBoxWritesTheLineAndGrowsTheFoundBox) {
    Results file;
    formats::MgnWriter writer(file.path, formats::MgnKind::kTrackline);
    RecsSurvey s = survey_42n();
    SearchArea area = box_area();
    RecsTotals totals;
    ListNav nav(nav_of(track_42n()));
    const RecsOutcome r =
        RECS(trackline_search(), s, nav.source(), area, totals, RecsOutputs{&writer});
    EXPECT_EQ(r.result, 'y');
    EXPECT_EQ(r.miles, (SlotMiles{30, 30, 30, 30, 0, 0}));
    EXPECT_EQ(r.records, 75);  // 100 / 40 x 30 + 0.1
    // Slot 1, navigation, is flagged 1, and the codes 2 of parameters 1 to 3 give 1 in slots 2 to
    // 4.
    EXPECT_EQ(r.pp, (SlotFlags{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(r.first_record, 25);
    EXPECT_EQ(r.last_record, 100);
    // The line holds the Vask number, survey id, location 2, record count, first and last record
    // in the area, volume folder, record mask, the six slot flags, institution, platform and the
    // limits north, south, west and east.
    EXPECT_EQ(file.lines(writer),
              std::vector<std::string>{"11000001 AL8801        2    100     25    100 0101 "
                                       "11100000000000000000 111100 ALPHA MARINE LAB         "
                                       "RV ALPHA ONE          43 41 -50 -40"});
    // The found box grows by the survey's full limits and not by the part inside the polygon: west
    // is -50 although the polygon begins at -46.
    EXPECT_EQ(totals.found_box.N, 43.0f);
    EXPECT_EQ(totals.found_box.S, 41.0f);
    EXPECT_EQ(totals.found_box.W, -50.0f);
    EXPECT_EQ(totals.found_box.E, -40.0f);
    EXPECT_EQ(totals.mask_union, "11100000000000000000");
    // The search box stays the polygons' box.
    EXPECT_EQ(area.search_box.N, 44.0f);
    EXPECT_EQ(area.search_box.W, -46.0f);
}

TEST(TracklineRecs, WithoutPolygonsTheWholeSurvey) {
    Results file;
    formats::MgnWriter writer(file.path, formats::MgnKind::kTrackline);
    RecsSurvey s = survey_42n();
    // A blank volume folder is written as 9999 in the results line checked below.
    s.voldir = "    ";
    SearchArea area;
    RecsTotals totals;
    ListNav nav(nav_of(track_42n()));
    RecsSearch search = trackline_search("010000000000");
    search.slot = 3;  // "mag "
    const RecsOutcome r = RECS(search, s, nav.source(), area, totals, RecsOutputs{&writer});
    EXPECT_EQ(r.result, 'y');
    // With no polygons the survey's own mileages and its whole record range are taken, so reading
    // the navigation would add nothing.
    EXPECT_EQ(nav.given, 0u);  // no navigation read
    EXPECT_EQ(r.miles, (SlotMiles{40, 40, 40, 40, 0, 0}));
    EXPECT_EQ(r.records, 80);  // 80 / 40 x 40 + 0.1
    EXPECT_EQ(r.first_record, 1);
    EXPECT_EQ(r.last_record, 100);
    const std::vector<std::string> lines = file.lines(writer);
    ASSERT_EQ(lines.size(), 1u);
    // Skips the Vask number, a space and the eight-column survey id, 17 characters in all. The
    // next 33 are four numbers of seven columns and the folder with a space before it.
    EXPECT_EQ(lines[0].substr(17, 33), "      2    100      1    100 9999");
    // Without polygons the search box grows.
    EXPECT_EQ(area.search_box.N, 43.0f);
    EXPECT_EQ(area.search_box.E, -40.0f);
    // Without polygons the limits go into the search box, and the found box is left unset.
    EXPECT_TRUE(totals.found_box.is_unset());
}

TEST(TracklineRecs, RecordEstimateFallsBackToSlotOne) {
    // The dig slot (gravity) has no records of its own: records 1 and mileage 1 give the rate.
    RecsSurvey s = survey_42n();
    // The array counts from 0, so index 3 is slot 4, the dig slot chosen below.
    s.record_counts[3] = 0;
    SearchArea area;
    RecsTotals totals;
    ListNav nav(nav_of(track_42n()));
    RecsSearch search = trackline_search("001000000000");
    search.slot = 4;
    const RecsOutcome r = RECS(search, s, nav.source(), area, totals, RecsOutputs{});
    EXPECT_EQ(r.records, 100);  // 100 / 40 x 40 + 0.1
}

// The single segment runs from 46.5 W, outside the box, to 45.9 W, inside it, so its whole length
// counts. 0.2 miles lie below the limit of 0.25 and 0.3 above it. A refused survey must leave no
// line in the results and no trace in the found box.
TEST(TracklineRecs, AcceptanceLimit) {
    struct Case {
        int16_t tenths;
        char result;
    } cases[] = {{2, 'n'}, {3, 'y'}};
    for (const Case& c : cases) {
        RecsSurvey s = survey_42n();
        SearchArea area = box_area();
        RecsTotals totals;
        // One segment ending inside the box.
        ListNav nav(nav_of(
            {{5150000, "111100", 0, 42, -46.5, 1}, {5150100, "222200", c.tenths, 42, -45.9, 2}}));
        // Each case has a file of its own, as reading the lines finishes the writer.
        Results file;
        formats::MgnWriter writer(file.path, formats::MgnKind::kTrackline);
        const RecsOutcome r =
            RECS(trackline_search(), s, nav.source(), area, totals, RecsOutputs{&writer});
        EXPECT_EQ(r.result, c.result) << c.tenths;
        EXPECT_EQ(file.lines(writer).size(), c.result == 'y' ? 1u : 0u) << c.tenths;
        EXPECT_EQ(totals.found_box.is_unset(), c.result == 'n') << c.tenths;
    }
}

TEST(TracklineRecs, WantedSlotMustReachTheLimit) {
    // Inside for 30 miles of navigation, but no magnetics along the way.
    RecsSurvey s = survey_42n();
    s.codes = codes_of("222000000000");
    std::vector<Point> points = track_42n();
    // The third flag is 0, so slot 3 collects no miles while slots 1, 2 and 4 collect 30. Only
    // magnetics is selected, and the survey is refused in spite of its navigation miles.
    for (Point& p : points) p.flags = "220200";
    SearchArea area = box_area();
    RecsTotals totals;
    ListNav nav(nav_of(points));
    const RecsOutcome r =
        RECS(trackline_search("010000000000"), s, nav.source(), area, totals, RecsOutputs{});
    EXPECT_EQ(r.result, 'n');
    EXPECT_EQ(r.miles[0], 30.0f);
    EXPECT_EQ(r.miles[2], 0.0f);
}

TEST(TracklineRecs, ParameterFlagsClearAndCopyMiles) {
    // Bathymetry analog-and-digital of kind 4-6 (status 2) takes the navigation mileage;
    // gravity not surveyed (status 0) is cleared although its flags show data.
    RecsSurvey s = survey_42n();
    // Code 5 of parameter 1 gives status 2, code 2 of parameter 2 gives 1 and code 0 of parameter
    // 3 gives 0. The track flags below show no bathymetry but do show gravity, so the 30 miles in
    // slot 2 can only be the navigation mileage copied over, and the 0 in slot 4 only the
    // clearing.
    s.codes = codes_of("520000000000");
    std::vector<Point> points = track_42n();
    for (Point& p : points) p.flags = "202200";
    SearchArea area = box_area();
    RecsTotals totals;
    ListNav nav(nav_of(points));
    const RecsOutcome r = RECS(trackline_search(), s, nav.source(), area, totals, RecsOutputs{});
    EXPECT_EQ(r.pp, (SlotFlags{1, 2, 1, 0, 0, 0}));
    EXPECT_EQ(r.miles, (SlotMiles{30, 30, 30, 0, 0, 0}));
}

TEST(TracklineRecs, MaskUnionOfTwoHits) {
    // The totals live outside the loop because they gather over the hits of a search, while
    // survey, area and navigation are new for each call. A mask position is 1 in the union once
    // one hit has it.
    RecsTotals totals;
    for (const char* mask : {"10000000000000000000", "01000000000000000000"}) {
        RecsSurvey s = survey_42n();
        s.record_mask = mask;
        SearchArea area;
        ListNav nav(nav_of(track_42n()));
        RECS(trackline_search(), s, nav.source(), area, totals, RecsOutputs{});
    }
    EXPECT_EQ(totals.mask_union, "11000000000000000000");
}

TEST(TracklineRecs, AcrossTheDateline) {
    Results file;
    formats::MgnWriter writer(file.path, formats::MgnKind::kTrackline);
    RecsSurvey s = survey_42n();
    s.limits.north_deg = 11;
    s.limits.south_deg = 9;
    s.limits.west_deg = 176;
    s.limits.east_deg = -176;
    SearchArea area = area_of({{{5, 178}, {15, 178}, {15, -178}, {5, -178}}});
    RecsTotals totals;
    ListNav nav(nav_of({{12301200, "110000", 0, 10, 177, 5},
                        {12310600, "220000", 120, 10, 179, 10},
                        {1011200, "220000", 120, 10, -179, 20},
                        {1021200, "330000", 120, 10, -177, 30}}));
    const RecsOutcome r =
        RECS(trackline_search(), s, nav.source(), area, totals, RecsOutputs{&writer});
    EXPECT_EQ(r.result, 'y');
    // -176 lies below the west limit 176, so 360 is added and gives 184. The results line and the
    // found box carry the same value, which keeps west below east.
    EXPECT_EQ(r.east_deg, 184);
    // The limits start at column 125, counted from 0: north and south take three columns each,
    // west and east four.
    EXPECT_EQ(file.lines(writer)[0].substr(125), " 11  9 176 184");
    EXPECT_EQ(totals.found_box.W, 176.0f);
    EXPECT_EQ(totals.found_box.E, 184.0f);
    EXPECT_TRUE(totals.found_box.flag);
}

TEST(TracklineRecs, AreasRunWritesOnlyTheLocation) {
    const tamvok::testing::TempDir scratch("recs_areas");
    const fs::path path = scratch.path() / "trktst01.are";
    formats::PredefinedArea a;
    a.key = "trktst01";
    a.vertices = {{40, -46}, {44, -46}, {44, -40}, {40, -40}};
    {
        formats::AreaListWriter list(path, a, 20260101);
        RecsSurvey s = survey_42n();
        SearchArea area = box_area();
        RecsTotals totals;
        RecsSearch search = trackline_search();
        // In an areas run a hit goes to the area list instead of a results file, and the found box
        // is not grown even though the area has polygons.
        search.areas = true;
        ListNav nav(nav_of(track_42n()));
        const RecsOutcome r =
            RECS(search, s, nav.source(), area, totals, RecsOutputs{nullptr, &list});
        EXPECT_EQ(r.result, 'y');
        EXPECT_TRUE(totals.found_box.is_unset());
        // The list is closed before the file is read back below.
        list.close();
    }
    const std::vector<std::string> lines =
        formats::split_lines(search_e2e::file_text(path).value());
    ASSERT_EQ(lines.size(), 6u);
    // The location of the survey, right-aligned in seven columns, is the last line of the list.
    EXPECT_EQ(lines[5], "      2");
}

TEST(TracklineRecs, Aro88) {
    Results file;
    formats::MgnWriter writer(file.path, formats::MgnKind::kAro88);
    RecsSurvey s = survey_42n();
    SearchArea area;
    RecsTotals totals;
    RecsSearch search = trackline_search("110000000000");
    search.kind = DatabaseKind::kAro88;
    ListNav nav(nav_of(track_42n()));
    const RecsOutcome r = RECS(search, s, nav.source(), area, totals, RecsOutputs{&writer});
    EXPECT_EQ(r.result, 'y');
    // Slots 2-6 have no counts or mileages; the flags are the codes of parameters 1-5.
    EXPECT_EQ(r.miles, (SlotMiles{40, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.pp, (SlotFlags{1, 1, 1, 1, 0, 0}));
    // For ARO88 the mask's place between the folder and the flags is left blank, and the line ends
    // after the flags, without institution, platform or limits.
    EXPECT_EQ(file.lines(writer),
              std::vector<std::string>{"11000001 AL8801        2    100      1    100 0101"
                                       "                      111100"});
    // The survey has a mask with ones in it, but an ARO88 search does not add it to the union.
    EXPECT_EQ(totals.mask_union, std::string(20, '0'));
}

TEST(TracklineRecs, AuxiliaryBlock) {
    // A survey over New Year seen from outside the area, entering it and leaving it.
    RecsSurvey s = survey_42n();
    s.survey_id = "AL0901  ";
    s.limits.first_year = 2008;
    s.limits.last_year = 2009;
    s.header->set_field(2, 47, 32, "CHIEF SCIENTIST");
    s.header->set_field(4, 9, 32, "LINE 4 TEXT");
    const std::vector<Point> points = {
        {12301200, "110000", 0, 42, -49, 1},   {12310600, "220000", 100, 42, -47, 10},
        {1011200, "230000", 100, 42, -45, 20}, {1021200, "330000", 100, 42, -43, 30},
        {1031200, "220000", 100, 42, -39, 40}, {1041200, "410000", 100, 42, -37, 50}};
    SearchArea area = box_area();
    RecsTotals totals;
    std::ostringstream aux;
    RecsSearch search = trackline_search();
    search.aux = true;
    ListNav nav(nav_of(points));
    const RecsOutcome r =
        RECS(search, s, nav.source(), area, totals, RecsOutputs{nullptr, nullptr, &aux});
    EXPECT_EQ(r.result, 'y');
    const std::string blank8(8, ' ');
    // Twelve header lines come first, then the points. Of the six points, the one at 49 W is
    // dropped because the track is still outside at the next one, and the one at 37 W because the
    // track has already left. The two digits after the position come from the flags of slots 1 and
    // 2: "230000" prints as 2 3.
    const std::vector<std::string> expected = {
        "AL0901  ", "11000001", "RV ALPHA ONE         ", "ALPHA MARINE LAB                       ",
        "CHIEF SCIENTIST                 ",
        "2008    ",  // line 4 columns 1-8 were blank: the first year
        "LINE 4 TEXT                     ",
        "2009    ",  // columns 41-48: the last year
        std::string(30, ' '), std::string(40, ' '), std::string(38, ' '), std::string(40, ' '),
        // The point before the area, its flags 1 and 2 recoded 1, others 0.
        "20081231 0600  42.0000  -47.0000 1 1", "20090101 1200  42.0000  -45.0000 2 3",
        "20090102 1200  42.0000  -43.0000 3 3",
        // Leaving: flags 2 and 3 recoded 3.
        "20090103 1200  42.0000  -39.0000 3 3", "99999999 9999  99.9999  999.9999 9 9"};
    EXPECT_EQ(aux.str(), search_e2e::crlf_lines(expected));
    // The changes stay in the header the driver writes.
    EXPECT_EQ(s.header->field(1, 40, 39), formats::format_a("ALPHA MARINE LAB", 39));
    EXPECT_EQ(s.header->field(4, 1, 8), "2008    ");
    EXPECT_EQ(s.header->field(4, 41, 8), "2009    ");
}

// Both points lie outside the box, so the survey is refused. The stream has to stay empty, header
// lines included, so nothing may be written to it before the survey is accepted.
TEST(TracklineRecs, AuxiliaryBlockOfARejectedSurveyLeavesNothing) {
    RecsSurvey s = survey_42n();
    SearchArea area = box_area();
    RecsTotals totals;
    std::ostringstream aux;
    RecsSearch search = trackline_search();
    search.aux = true;
    ListNav nav(
        nav_of({{1010000, "111100", 0, 30, -43, 1}, {1010100, "222200", 100, 31, -43, 10}}));
    const RecsOutcome r =
        RECS(search, s, nav.source(), area, totals, RecsOutputs{nullptr, nullptr, &aux});
    EXPECT_EQ(r.result, 'n');
    EXPECT_EQ(aux.str(), "");
}

// The track enters the box at its second point, whose slot 1 flag is 1. The point before the entry
// is then left out, unlike in the block above, where the entry point is flagged 2.
TEST(TracklineRecs, AuxiliaryEntryAtAPointFlaggedOneWritesNoPointBefore) {
    RecsSurvey s = survey_42n();
    SearchArea area = box_area();
    RecsTotals totals;
    std::ostringstream aux;
    RecsSearch search = trackline_search();
    search.aux = true;
    ListNav nav(nav_of({{1010000, "222200", 0, 42, -47, 1},
                        {1010100, "122200", 100, 42, -45, 2},
                        {1010200, "222200", 100, 42, -43, 3}}));
    RECS(search, s, nav.source(), area, totals, RecsOutputs{nullptr, nullptr, &aux});
    const std::vector<std::string> lines = formats::split_lines(aux.str());
    // Twelve header lines, the two points inside the box and the end line; index 12 is therefore
    // the first point.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[12], "19880101 0100  42.0000  -45.0000 1 2");
    EXPECT_EQ(lines[13], "19880101 0200  42.0000  -43.0000 2 2");
}

}  // namespace
