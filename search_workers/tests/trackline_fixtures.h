// A small trackline inventory for the tsearch tests, built through the formats writer: five
// surveys of three institutions whose hits, mileages and records each test knows by
// construction. Written as a trackline database ("trktst") or, the same surveys, as an
// ARO88 database ("arotst").
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/fields.h"
#include "formats/header_set.h"
#include "formats/trk_inventory.h"

namespace tamvok::trackline_fixtures {

namespace trk = formats::trk;

struct NavPoint {
    int32_t time = 0;  // mmddhhmm
    std::string flags;
    int16_t tenths = 0;
    double lat = 0;
    double lon = 0;
    int32_t record = 0;
};

struct TrkSurveySpec {
    std::string vask;
    std::string survey_id;
    std::string institution;
    std::string platform;  // header line 2 columns 19-39
    std::string project;   // header line 3 columns 1-58
    std::string codes;     // twelve digits
    std::string voldir;
    int32_t survey_date = 0;
    int16_t first_year = 0, last_year = 0;
    int16_t north = 0, south = 0, west = 0, east = 0;  // whole degrees
    std::array<int32_t, 6> counts{};                   // record counts of slots 1-6
    std::array<int32_t, 6> mileages{};                 // nautical miles of slots 1-6
    std::string mask;
    std::vector<int16_t> squares;
    std::vector<NavPoint> nav;
};

// The header of a fixture survey: the line number in columns 79-80 of every line, the
// survey id in line 1 columns 2-9, the platform and the project.
inline formats::HEADER_RECORD_SET trk_header_of(const TrkSurveySpec& s) {
    formats::HEADER_RECORD_SET h;
    for (int n = 1; n <= formats::kHeaderLines; ++n) {
        h.set_field(n, 79, 2, formats::format_i(n, 2, 2));
    }
    h.set_field(1, 2, 8, s.survey_id);
    h.set_field(2, 19, 21, s.platform);
    h.set_field(3, 1, 58, s.project);
    return h;
}

// The inventory's navigation record of a point.
inline trk::INV_NAV_RECORD nav_record(const NavPoint& p) {
    trk::INV_NAV_RECORD r;
    r.time_mmddhhmm = p.time;
    r.flags = p.flags;
    r.segment_tenths_nm = p.tenths;
    r.lat_e4deg = static_cast<int32_t>(std::lround(p.lat * 10000));
    r.lon_e4deg = static_cast<int32_t>(std::lround(p.lon * 10000));
    r.data_record = p.record;
    return r;
}

inline trk::INV_SURVEY_ENTRY trk_entry_of(const TrkSurveySpec& s) {
    trk::INV_SURVEY_ENTRY e;
    e.words.survey_date = s.survey_date;
    e.ids.vask = s.vask;
    e.ids.survey_id = s.survey_id;
    e.ids.record_count1 = s.counts[0];
    e.ids.mileage1 = s.mileages[0];
    e.parameter_codes = s.codes;
    e.voldir = s.voldir;
    e.limits.north_deg = s.north;
    e.limits.south_deg = s.south;
    e.limits.west_deg = s.west;
    e.limits.east_deg = s.east;
    e.limits.first_year = s.first_year;
    e.limits.last_year = s.last_year;
    for (size_t k = 1; k < 6; ++k) {
        e.counts.record_counts[k - 1] = s.counts[k];
        e.counts.mileages[k - 1] = s.mileages[k];
    }
    e.counts.record_mask = s.mask;
    e.institution = s.institution;
    e.squares = s.squares;
    e.header = trk_header_of(s);
    for (const NavPoint& p : s.nav) e.nav.push_back(nav_record(p));
    return e;
}

// The five surveys, in institution order (Vask numbers begin with the institution's code).
inline std::vector<TrkSurveySpec> trk_surveys() {
    std::vector<TrkSurveySpec> s(5);
    // Along 42 N from 49 W to 41 W, four segments of 10 nm.
    s[0] = {"11000001",
            "AL8801",
            "ALPHA MARINE LAB",
            "RV ALPHA ONE",
            "GRAVITY AND MAGNETICS",
            "222000000000",
            "0101",
            19880515,
            1988,
            1988,
            43,
            41,
            -50,
            -40,
            {100, 100, 80, 100, 0, 0},
            {40, 40, 40, 40, 0, 0},
            "11100000000000000000",
            {7404},
            {{5150000, "111100", 0, 42, -49, 1},
             {5150100, "222200", 100, 42, -47, 25},
             {5150200, "222200", 100, 42, -45, 50},
             {5150300, "222200", 100, 42, -43, 75},
             {5150400, "333300", 100, 42, -41, 100}}};
    // Along 10 N across 180 degrees, over New Year 2008-2009.
    s[1] = {"11000002",
            "AL0901",
            "ALPHA MARINE LAB",
            "RV ALPHA TWO",
            "DATELINE TRANSIT",
            "200000000000",
            "0102",
            20081230,
            2008,
            2009,
            11,
            9,
            176,
            -176,
            {30, 30, 0, 0, 0, 0},
            {36, 36, 0, 0, 0, 0},
            "11000000000000000000",
            {1017, 1117, 7017, 7117},
            {{12301200, "110000", 0, 10, 177, 5},
             {12310600, "220000", 120, 10, 179, 10},
             {1011200, "220000", 120, 10, -179, 20},
             {1021200, "330000", 120, 10, -177, 30}}};
    s[2] = {"22000001",
            "BR9501",
            "BRAVO OCEAN INST",
            "RV BRAVO",
            "SOUTH PACIFIC SEISMIC",
            "220100000000",
            "0201",
            19950610,
            1995,
            1995,
            -30,
            -32,
            150,
            152,
            {50, 50, 50, 0, 10, 0},
            {30, 30, 30, 0, 30, 0},
            "11010000000000000000",
            {3315},
            {{6100000, "111010", 0, -31, 150.5, 1}, {6101200, "222020", 300, -31, 151.5, 50}}};
    // Dated after the day of the search (20261217).
    s[3] = {"22000002",
            "BR2701",
            "BRAVO OCEAN INST",
            "RV BRAVO",
            "NEXT YEAR",
            "220000000000",
            "0202",
            20270105,
            2027,
            2027,
            22,
            20,
            -60,
            -58,
            {20, 20, 20, 0, 0, 0},
            {10, 10, 10, 0, 0, 0},
            "11000000000000000000",
            {7205},
            {{1050000, "111000", 0, 21, -59.5, 1}, {1050100, "222000", 100, 21, -58.5, 20}}};
    // No disc volume folder.
    s[4] = {"33000001",
            "CH8201",
            "CHARLIE GEO SURVEY",
            "KNORR",
            "REEF SHOT POINTS",
            "000200002000",
            "",
            19820704,
            1982,
            1982,
            7,
            5,
            10,
            12,
            {60, 0, 0, 0, 60, 0},
            {20, 0, 0, 0, 20, 0},
            "10001000000000000000",
            {1001},
            {{7040000, "100020", 0, 6, 10.5, 1}, {7040200, "200020", 200, 6, 11.5, 60}}};
    return s;
}

inline constexpr int32_t kTrkDateSorted = 20260101;

inline trk::Inventory trk_inventory(trk::Kind kind) {
    trk::Inventory inv;
    inv.kind = kind;
    for (const TrkSurveySpec& s : trk_surveys()) inv.entries.push_back(trk_entry_of(s));
    inv.header.DateSorted = kTrkDateSorted;
    inv.header.Version = trk::kVersion;
    trk::link_entries(inv, trk::Order::ByInstitution);
    return inv;
}

inline void write_trk_fixture(const std::filesystem::path& folder,
                              const std::string& id = "trktst") {
    trk::write_inventory(folder / (id + ".inv"), trk_inventory(trk::Kind::Trackline));
}
inline void write_aro_fixture(const std::filesystem::path& folder,
                              const std::string& id = "arotst") {
    trk::write_inventory(folder / (id + ".inv"), trk_inventory(trk::Kind::Aro88));
}

// The locations of the fixture surveys.
inline std::vector<int32_t> trk_locations() {
    std::vector<trk::INV_SURVEY_ENTRY> entries;
    for (const TrkSurveySpec& s : trk_surveys()) entries.push_back(trk_entry_of(s));
    return trk::lay_out(entries);
}

}  // namespace tamvok::trackline_fixtures
