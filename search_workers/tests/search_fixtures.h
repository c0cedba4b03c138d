// Small inventories for the search tests, built through the formats writers: a handful of
// hydrographic and Wyk surveys whose hits each test knows by construction.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/fields.h"
#include "formats/header_set.h"
#include "formats/hyd_inventory.h"
#include "formats/lookup_lists.h"

namespace tamvok::search_fixtures {

namespace hyd = formats::hyd;

// Turns survey descriptions into inventory entries, links the entries into an inventory and hands
// it to the formats writers. A description passes through entry_of, which has header_of compose
// the fixed-column header, and then through inventory_of, which links the entries once they are
// all in place. The wyk flag travels down this whole path and must be the same at every step,
// because it picks both the header columns and the inventory kind. No state is shared, so a test
// can take a copy of a description, change it and build again. The remaining helpers give entry
// locations and compose expected text.
struct NavPoint {
    // Decimal degrees, south and west negative; entry_of scales them to ten-thousandths of a
    // degree.
    double lat = 0;
    double lon = 0;
    // Says how the point continues or ends its segment. In this data 1 and 5 keep a segment open,
    // 3 ends a closed outline, 7 ends a track and 4 stands for a single point.
    int16_t code = 5;
};

// What a test says about one survey.
struct SurveySpec {
    std::string number;     // Vask or Wyk number
    std::string survey_id;  // survey id (Wyk: its first two characters are the country)
    std::string platform;   // header line 2 columns 19-39
    // One digit for each of twelve parameters, the k-th digit belonging to key k of counts.
    // "100000000100" goes with counts for 1 and 10. Nothing here derives one from the other, so
    // change both together.
    std::string codes = "000000000000";
    int32_t add_date = 20000101;
    std::string voldir;
    std::string voldir2;
    // Stored as given, not summed from counts: the first hydrographic survey has 500 beside counts
    // of 1000 and 50.
    int32_t total = 0;
    // Keys start at 1, because entry_of stores key k at index k - 1.
    std::map<int, int32_t> counts;                     // parameter -> count
    // West is greater than east when the box crosses 180 degrees: 17500 and -17500 mean 175 E to
    // 175 W.
    int16_t north = 0, south = 0, west = 0, east = 0;  // hundredths of a degree
    int16_t first_year = 2000, last_year = 2000;
    int16_t min_depth = 0, max_depth = 0;
    int16_t shift_lat = 0, shift_lon = 0;
    int16_t extent_inset = 10;         // the extent: the box shrunk by this on every side
    std::string datum = "ZUV31";       // header line 7 columns 1-5
    std::string original_datum;        // header line 7 columns 40-44
    std::string vertical = "MW";       // header line 8 (hyd columns 1-2, Wyk 1-6)
    std::string z00;                   // Wyk: header line 8 columns 52-57
    std::string scale_text;            // hyd line 3 columns 67-78, Wyk line 3 columns 70-78
    std::string project;               // hyd line 3 columns 1-29, Wyk line 5 columns 15-66
    std::string wyk_platform;          // Wyk: header line 2 columns 37-71
    std::string class_codes = "    ";  // Wyk: header line 1 columns 23-26
    std::string meta_codes = "   ";    // Wyk: header line 1 columns 27-29
    std::string create_date;           // Wyk: header line 1 columns 34-41
    std::string heritage;              // Wyk: header line 3 columns 1-5
    std::vector<NavPoint> nav;
    // Copied into the navigation summary without looking at nav. Set it whenever a test gives nav
    // more than one segment, since nav_segments returns no more segments than the count it is
    // handed.
    int16_t segments = 1;
};

// Writes each field by line, first column and width. Fields shared by both kinds go in first, then
// those whose place depends on the kind.
inline formats::HEADER_RECORD_SET header_of(const SurveySpec& s, bool wyk) {
    formats::HEADER_RECORD_SET h;
    // The line number takes columns 79-80 of every line, directly after column 78, the last one
    // any field below reaches.
    for (int n = 1; n <= formats::kHeaderLines; ++n) {
        h.set_field(n, 79, 2, formats::format_i(n, 2, 2));
    }
    h.set_field(1, 2, 8, s.survey_id);
    h.set_field(1, 15, 8, s.number);
    h.set_field(2, 19, 21, s.platform);
    h.set_field(7, 1, 5, s.datum);
    h.set_field(7, 40, 5, s.original_datum);
    if (wyk) {
        h.set_field(1, 23, 4, s.class_codes);
        h.set_field(1, 27, 3, s.meta_codes);
        h.set_field(1, 34, 8, s.create_date);
        // Starts at column 37, inside the platform field written above (19 + 21 - 1 = 39). Keep
        // this write after that one, so that columns 37-39 belong to the Wyk platform when both
        // are given.
        h.set_field(2, 37, 35, s.wyk_platform);
        h.set_field(3, 1, 5, s.heritage);
        h.set_field(3, 70, 9, s.scale_text);
        h.set_field(5, 15, 52, s.project);
        h.set_field(8, 1, 6, s.vertical);
        h.set_field(8, 52, 6, s.z00);
    } else {
        h.set_field(3, 1, 29, s.project);
        // Ends at column 78 as in the Wyk layout, though it starts earlier: 67 + 12 - 1 here, 70 +
        // 9 - 1 there.
        h.set_field(3, 67, 12, s.scale_text);
        h.set_field(8, 1, 2, s.vertical);
    }
    return h;
}

// Copies one description into an entry without checking that its parts agree, so a test may give a
// total, codes or segment count that does not follow from the rest. Linking is left to
// inventory_of.
inline hyd::INV_SURVEY_ENTRY entry_of(const SurveySpec& s, bool wyk) {
    hyd::INV_SURVEY_ENTRY e;
    e.number = s.number;
    e.survey_id = s.survey_id;
    e.add_date = s.add_date;
    e.voldir = s.voldir;
    e.parameter_codes = s.codes;
    e.voldir2 = s.voldir2;
    e.total_points = s.total;
    // Parameter 10 lands at index 9. Parameters missing from the map keep the value a new entry
    // starts with.
    for (const auto& [k, v] : s.counts) e.counts[static_cast<size_t>(k - 1)] = v;
    e.box.box = {s.north, s.south, s.west, s.east};
    e.box.first_year = s.first_year;
    e.box.last_year = s.last_year;
    e.nav_summary.nav_segments = s.segments;
    e.nav_summary.min_depth = s.min_depth;
    e.nav_summary.max_depth = s.max_depth;
    const int16_t in = s.extent_inset;
    // Moves every side inwards: 4500, 4400, -6500, -6400 with an inset of 10 gives 4490, 4410,
    // -6490, -6410. A box across 180 works the same way, 17500 and -17500 becoming 17510 and
    // -17510, but nothing wraps a value that passes 18000. The casts are needed because int16_t
    // arithmetic yields int, which braces will not narrow.
    e.extent.extent = {static_cast<int16_t>(s.north - in), static_cast<int16_t>(s.south + in),
                       static_cast<int16_t>(s.west + in), static_cast<int16_t>(s.east - in)};
    e.extent.datum_shift_lat = s.shift_lat;
    e.extent.datum_shift_lon = s.shift_lon;
    e.header = header_of(s, wyk);
    for (const NavPoint& p : s.nav) {
        hyd::INV_NAV_RECORD r;
        r.code = p.code;
        // Rounds instead of truncating, since a product such as 44.8 * 10000 may fall just below
        // the whole number and would then lose one unit.
        r.lat_e4deg = static_cast<int32_t>(std::lround(p.lat * 10000));
        r.lon_e4deg = static_cast<int32_t>(std::lround(p.lon * 10000));
        e.nav.push_back(r);
    }
    return e;
}

// An inventory of the surveys in file order, linked in the given order.
inline hyd::Inventory inventory_of(const std::vector<SurveySpec>& specs, bool wyk, hyd::Order order,
                                   int32_t date_sorted = 20260101) {
    hyd::Inventory inv;
    inv.kind = wyk ? hyd::Kind::Wyk : hyd::Kind::Hydrographic;
    // The order of specs becomes the file order; the order argument affects only the links.
    for (const SurveySpec& s : specs) inv.entries.push_back(entry_of(s, wyk));
    inv.header.DateSorted = date_sorted;
    inv.header.Version = hyd::kVersion;
    // Must follow the loop, because an entry added after this call would have no part in the
    // linking.
    hyd::link_entries(inv, order);
    return inv;
}

// The five surveys of the hydrographic fixture "hydtst", in platform order.
inline std::vector<SurveySpec> hyd_surveys() {
    // Fields not assigned below keep the SurveySpec defaults, for example a datum shift of zero.
    std::vector<SurveySpec> s(5);
    s[0].number = "V0000001", s[0].survey_id = "H10001", s[0].platform = "ALPHA";
    s[0].codes = "100000000100", s[0].add_date = 20000101, s[0].voldir = "0101";
    s[0].total = 500, s[0].counts = {{1, 1000}, {10, 50}};
    s[0].north = 4500, s[0].south = 4400, s[0].west = -6500, s[0].east = -6400;
    s[0].first_year = 1990, s[0].last_year = 1991, s[0].min_depth = 10, s[0].max_depth = 200;
    s[0].datum = "ZUV31", s[0].original_datum = "ZUV06", s[0].vertical = "MW";
    s[0].scale_text = "1:20,000", s[0].project = "COASTAL CHARTING";
    // Code 3 on the last point makes this outline a closed area, so it can match a polygon lying
    // wholly inside it.
    s[0].nav = {{44.2, -64.8, 1}, {44.8, -64.8, 1}, {44.8, -64.2, 1}, {44.2, -64.2, 3}};

    s[1].number = "V0000002", s[1].survey_id = "H10002", s[1].platform = "ALPHA";
    s[1].codes = "200000000000", s[1].add_date = 20050615, s[1].voldir = "0102";
    s[1].total = 300, s[1].counts = {{1, 2000}};
    s[1].north = 4600, s[1].south = 4550, s[1].west = -6300, s[1].east = -6250;
    s[1].first_year = 1995, s[1].last_year = 1995, s[1].min_depth = 5, s[1].max_depth = 80;
    // The only hydrographic survey with a datum shift.
    s[1].shift_lat = 12, s[1].shift_lon = -7;
    s[1].datum = "ZUV06", s[1].original_datum = "ZUV06", s[1].vertical = "LW";
    s[1].scale_text = "1:5000", s[1].project = "HARBOUR REEF SURVEY";
    s[1].nav = {{45.6, -62.9, 5}, {45.7, -62.7, 5}, {45.9, -62.6, 7}};

    s[2].number = "V0000003", s[2].survey_id = "H20001", s[2].platform = "BRAVO";
    // An empty voldir, with voldir2 filled in its place.
    s[2].codes = "300000020000", s[2].add_date = 20100301, s[2].voldir = "";
    s[2].voldir2 = "A7";
    s[2].total = 700, s[2].counts = {{1, 3000}, {8, 4000}};
    // Lies across 180 degrees, from 175 E to 175 W, and its navigation changes sign in the same
    // way.
    s[2].north = 1000, s[2].south = 500, s[2].west = 17500, s[2].east = -17500;
    s[2].first_year = 2001, s[2].last_year = 2002, s[2].min_depth = 0, s[2].max_depth = 3000;
    s[2].datum = "ZUV31", s[2].original_datum = "ZUV31", s[2].vertical = "CD";
    s[2].scale_text = "10,000/20000", s[2].project = "DATELINE";
    s[2].nav = {{6, 176, 1}, {9, 176, 1}, {9, -176, 1}, {6, -176, 3}};

    // Added on 20270101, later than the default sort date 20260101 of inventory_of; the other four
    // were added before it.
    s[3].number = "V0000004", s[3].survey_id = "H20002", s[3].platform = "BRAVO";
    s[3].codes = "400000000000", s[3].add_date = 20270101, s[3].voldir = "0201";
    s[3].total = 100, s[3].counts = {{1, 400}};
    s[3].north = -1000, s[3].south = -2000, s[3].west = 3000, s[3].east = 4000;
    s[3].first_year = 1980, s[3].last_year = 1985, s[3].min_depth = 1, s[3].max_depth = 50;
    s[3].datum = "ZUV00", s[3].original_datum = "ZUV00", s[3].vertical = "MS";
    s[3].scale_text = "50000", s[3].project = "OFFSHORE";
    s[3].nav = {{-15, 35, 4}};

    s[4].number = "V0000005", s[4].survey_id = "H30001", s[4].platform = "CHARLIE";
    s[4].codes = "100000000100", s[4].add_date = 20200101, s[4].voldir = "0301";
    s[4].total = 250, s[4].counts = {{1, 900}, {10, 20}};
    s[4].north = -3000, s[4].south = -3100, s[4].west = 15000, s[4].east = 15100;
    s[4].first_year = 2015, s[4].last_year = 2016, s[4].min_depth = 3, s[4].max_depth = 40;
    s[4].datum = "ZUV31", s[4].original_datum = "ZUV31", s[4].vertical = "MW";
    s[4].scale_text = "1:10,000", s[4].project = "REEF PASSAGE";
    s[4].nav = {{-30.5, 150.2, 5}, {-30.6, 150.8, 7}};
    return s;
}

// The four surveys of the Wyk fixture "wyktst", in number order.
inline std::vector<SurveySpec> wyk_surveys() {
    // The first two letters of each number are a code listed in wyk_codes. AB occurs twice, so one
    // coverage holds two surveys.
    std::vector<SurveySpec> s(4);
    s[0].number = "AB000001", s[0].survey_id = "CA000001", s[0].codes = "200000000000";
    s[0].add_date = 20010101, s[0].voldir = "0101", s[0].total = 1200, s[0].counts = {{1, 1200}};
    s[0].north = 7000, s[0].south = 6900, s[0].west = -12000, s[0].east = -11800;
    s[0].first_year = 2000, s[0].last_year = 2001, s[0].min_depth = 2, s[0].max_depth = 90;
    s[0].class_codes = "UD-A", s[0].meta_codes = "UD-", s[0].create_date = "19991231";
    s[0].scale_text = "25000", s[0].heritage = "HD001", s[0].vertical = "CD";
    s[0].wyk_platform = "CCGS AMUNDSEN", s[0].project = "ARCTIC MAPPING";
    s[0].z00 = "";
    s[0].nav = {{69.2, -119.8, 1}, {69.8, -119.8, 1}, {69.8, -118.2, 1}, {69.2, -118.2, 3}};

    s[1].number = "AB000002", s[1].survey_id = "US000002", s[1].codes = "000000020000";
    s[1].add_date = 20110101, s[1].voldir = "0102", s[1].total = 5000, s[1].counts = {{8, 5000}};
    s[1].north = 4000, s[1].south = 3900, s[1].west = -7000, s[1].east = -6900;
    s[1].first_year = 2010, s[1].last_year = 2010, s[1].min_depth = 20, s[1].max_depth = 400;
    s[1].class_codes = "CO-B", s[1].meta_codes = "C--", s[1].create_date = "20091010";
    s[1].scale_text = "10000", s[1].heritage = "HD002", s[1].vertical = "LAT";
    s[1].wyk_platform = "NOAA SHIP RAINIER", s[1].project = "";
    s[1].z00 = "0.5";
    s[1].nav = {{39.5, -69.5, 5}, {39.6, -69.4, 7}};

    s[2].number = "CD000001", s[2].survey_id = "CA000003", s[2].codes = "200000000222";
    s[2].add_date = 20160101, s[2].voldir = "", s[2].total = 800;
    // Adds up to the total, 300 + 10 + 200 + 290 = 800, as the counts of the other Wyk surveys do
    // to theirs.
    s[2].counts = {{1, 300}, {10, 10}, {11, 200}, {12, 290}};
    s[2].north = -4000, s[2].south = -4100, s[2].west = 17000, s[2].east = -17000;
    s[2].first_year = 2015, s[2].last_year = 2016, s[2].min_depth = 5, s[2].max_depth = 1500;
    s[2].shift_lat = 3, s[2].shift_lon = 4;
    s[2].class_codes = "SD-D", s[2].meta_codes = "S-C", s[2].create_date = "20150505";
    s[2].scale_text = "5000", s[2].heritage = "HD003", s[2].vertical = "MSL";
    s[2].wyk_platform = "HMNZS RESOLUTION", s[2].project = "DATELINE LIDAR";
    s[2].nav = {{-40.5, 171, 1}, {-40.2, 171, 1}, {-40.2, -171, 1}, {-40.5, -171, 3}};

    s[3].number = "EF000001", s[3].survey_id = "NZ000004", s[3].codes = "900000000000";
    s[3].add_date = 19990101, s[3].voldir = "0401", s[3].total = 40, s[3].counts = {{1, 40}};
    s[3].north = -4500, s[3].south = -4600, s[3].west = 16800, s[3].east = 16900;
    s[3].first_year = 1970, s[3].last_year = 1970, s[3].min_depth = 1, s[3].max_depth = 30;
    // The only Wyk survey with no creation date and no scale text.
    s[3].class_codes = "U--U", s[3].meta_codes = "U--", s[3].create_date = "";
    s[3].scale_text = "", s[3].heritage = "HD004", s[3].vertical = "MSL";
    s[3].wyk_platform = "LAUNCH", s[3].project = "REJECTED";
    s[3].nav = {{-45.5, 168.5, 4}};
    return s;
}

// The coverage code list of "wyktst".
inline formats::CodeList wyk_codes() {
    formats::CodeList list;
    list.entries = {{"AB", "Arctic Basin"}, {"CD", "Coastal Data"}, {"EF", "Estuary Files"}};
    // Held apart from the entries; no fixture survey number begins with ZZ.
    list.terminator = formats::CodeEntry{"ZZ", "Unknown coverage"};
    return list;
}

// Writes the fixture inventories (and the Wyk code list) into folder.
inline void write_hyd_fixture(const std::filesystem::path& folder,
                              const std::string& id = "hydtst") {
    hyd::write_inventory(folder / (id + ".inv"),
                         inventory_of(hyd_surveys(), false, hyd::Order::BySource));
}
inline void write_wyk_fixture(const std::filesystem::path& folder,
                              const std::string& id = "wyktst") {
    hyd::write_inventory(folder / (id + ".inv"),
                         inventory_of(wyk_surveys(), true, hyd::Order::ByNumber));
    // Shares the inventory's base name, so both files change together when a test passes another
    // id.
    formats::write_code_list(folder / (id + ".cod"), formats::kCoverageCodeList, wyk_codes());
}

// The locations of the fixture surveys (file order).
inline std::vector<int32_t> locations_of(const std::vector<SurveySpec>& specs, bool wyk) {
    // Builds the entries as inventory_of does, unlinked. The result fits a written file only if
    // specs and wyk are those it was written with.
    std::vector<hyd::INV_SURVEY_ENTRY> entries;
    for (const SurveySpec& s : specs) entries.push_back(entry_of(s, wyk));
    return hyd::lay_out(entries);
}

// A line of fixed columns for expected texts: put(column, text), num(column, width, value).
class Columns {
  public:
    explicit Columns(int width) : text_(static_cast<size_t>(width), ' ') {}
    Columns& put(int column, std::string_view value) {
        // Overwrites in place and never lengthens the line: at() throws std::out_of_range when the
        // text runs past the width or the column is below 1.
        for (size_t i = 0; i < value.size(); ++i)
            text_.at(static_cast<size_t>(column - 1) + i) = value[i];
        return *this;
    }
    Columns& num(int column, int width, int64_t value) {
        // Right-aligns the number: num(10, 5, 42) starts at 10 + 5 - 2 = 13 and fills columns
        // 13-14. A number wider than its field spills to the left.
        std::string digits = std::to_string(value);
        return put(column + width - static_cast<int>(digits.size()), digits);
    }
    // The reference lives only as long as the Columns object, so copy the string when the object
    // is a temporary.
    const std::string& str() const { return text_; }

  private:
    std::string text_;
};

}  // namespace tamvok::search_fixtures
