// tisselm end to end on the sample archive's trackline database. The archive is the
// build's small sample archive, written once through the sample library; the searches are
// written here from its manifest (what the generator put into every survey) through the
// format module; every expected output is worked out from the manifest with the layouts
// written out in this file and Carter's correction from GMT's published table. Independent tools
// read the outputs too: GMT's mgd77 tools (the .a77 with its .h77 header), Python's struct module
// (binary XYZ) and GDAL/OGR (MapInfo).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fields.h"
#include "formats/search_results.h"
#include "retrieval_workers/tests/retrieval_test_support.h"
#include "retrieval_workers/tests/tisselm_test_support.h"
#include "tools/sample_json.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval::testing;
using namespace tamvok::retrieval::tisselm_testing;
using formats::MgnKind;

// A point of a survey's navigation, in ten-thousandths of a degree, whereas the data records use
// hundred-thousandths. make_search decides on these points which records a search hits.
struct NavPoint {
    int32_t lat_e4, lon_e4;
    int32_t record;  // the data record at this point, from 1
};

// One survey as the generator wrote it, the source of every expected value. Record numbers in
// searches count from 1, so record k is records[k - 1]. A blank voldir means that the survey is on
// no volume.
struct ArchiveSurvey {
    int32_t loc = 0;
    std::string vask, survey_id, voldir, mask, institution, platform;
    // The survey is on a volume by its VOLDIR, but its data file is absent: a run has to skip it
    // and name it in DOWNLOAD.FIN.
    bool file_missing = false;
    std::vector<TrackRecord> records;
    std::vector<NavPoint> nav;
    std::vector<std::string> header;
    std::array<int, 4> limits{};  // north, south, west, east (whole degrees)
};

struct Polygon {
    bool dateline = false;  // longitudes in 0..360
    // Latitude first, then longitude. The closing edge from the last vertex back to the first is
    // implied, so the first vertex need not be repeated.
    std::vector<std::pair<double, double>> vertices;
};

// The whole manifest in memory. Hits refer to surveys by index and Delivered holds pointers into
// them, so the vector must not change once it is built.
struct Archive {
    std::string root;  // with a trailing "/"
    std::vector<ArchiveSurvey> surveys;
    std::map<std::string, Polygon> areas;
};

// The sample archive of this build, read back from its manifest once per test process.
const Archive& archive() {
    // Built on the first call and shared by all tests of the process, since parsing the manifest
    // for each case would be repeated work. It is const, so one test cannot disturb the next.
    static const Archive a = [] {
        Archive out;
        out.root = sample_archive().string() + "/";
        const sample::JsonValue m =
            sample::parse_json(file_bytes(out.root + "manifest/trkrux.json"));
        // The records are read by column number further down. Checking the names first turns a
        // reordered manifest into an error here instead of values silently landing in the wrong
        // fields.
        const std::vector<std::string> fields = {
            "lat_e5deg",        "lon_e5deg",        "date_yyyymmdd",  "time_hhmmmmm",
            "twt_e4s",          "depth_dm",         "mag_total1_dnt", "mag_total2_dnt",
            "mag_residual_dnt", "mag_sensor_depth", "gravity_dmgal",  "eotvos_dmgal",
            "time_zone_h",      "mag_diurnal_dnt",  "free_air_dmgal", "position_type",
            "bathy_type",       "residual_sensor",  "nav_quality",    "bathy_correction",
            "seismic_line",     "shot_point"};
        for (size_t i = 0; i < fields.size(); ++i) {
            if (m["record_fields"][i].string() != fields[i]) {
                throw std::runtime_error("manifest record fields changed: " + fields[i]);
            }
        }
        for (const sample::JsonValue& area : m["areas"].array()) {
            Polygon p;
            // A count word of zero or less marks an area whose longitudes run from 0 to 360, the
            // same sign convention as in the polygon list of SORTEM.
            p.dateline = area["count_word"].integer() <= 0;
            for (const sample::JsonValue& v : area["vertices"].array()) {
                p.vertices.emplace_back(v[0].number(), v[1].number());
            }
            out.areas[area["key"].string()] = p;
        }
        // Two areas of the tests' own that cut through surveys, so that the area drops
        // records of the surveys it hits: one off the Pacific coast of North America among
        // travel-time surveys, one across 180 degrees.
        out.areas["cut"] = {false,
                            {{43.95, -136.7}, {45.07, -131.93}, {44.61, -129.33}, {42.9, -133.1}}};
        // Longitudes beyond 180 are meant as they stand: 182.17 is 177.83 west. The flag makes
        // inside() move western longitudes into the same range.
        out.areas["cut180"] = {true,
                               {{29.9, 178.43}, {31.2, 179.61}, {30.7, 182.17}, {29.3, 180.9}}};
        for (const sample::JsonValue& s : m["surveys"].array()) {
            ArchiveSurvey a;
            a.loc = static_cast<int32_t>(s["loc"].integer());
            a.vask = s["vask"].string();
            a.survey_id = s["survey_id"].string();
            a.voldir = s["voldir"].string();
            a.mask = s["record_mask"].string();
            a.institution = s["institution"].string();
            a.platform = s["platform"].string();
            a.file_missing = s["file_missing"].boolean();
            const sample::JsonValue& l = s["limits"];
            // The order north, south, west, east is relied on by write_search, which picks the
            // limits by index.
            a.limits = {static_cast<int>(l["north_deg"].integer()),
                        static_cast<int>(l["south_deg"].integer()),
                        static_cast<int>(l["west_deg"].integer()),
                        static_cast<int>(l["east_deg"].integer())};
            for (const sample::JsonValue& h : s["header"].array()) a.header.push_back(h.string());
            for (const sample::JsonValue& r : s["records"].array()) {
                // Reads column k of the current record as a whole number. The columns 0 to 14 are
                // numeric, 15 to 21 text, in the order of the name table above.
                auto i = [&](size_t k) { return static_cast<int32_t>(r[k].integer()); };
                TrackRecord t;
                t.lat = i(0), t.lon = i(1), t.date = i(2), t.time = i(3), t.twt = i(4);
                t.depth = i(5), t.mag1 = i(6), t.mag2 = i(7), t.magres = i(8), t.msd = i(9);
                t.grav = i(10), t.eot = i(11), t.tz = i(12), t.diu = i(13), t.faa = i(14);
                t.pt = r[15].string(), t.bt = r[16].string(), t.rs = r[17].string();
                t.nq = r[18].string(), t.bc = r[19].string(), t.sl = r[20].string();
                t.sp = r[21].string();
                a.records.push_back(t);
            }
            for (const sample::JsonValue& n : s["nav"].array()) {
                // Just elements 3, 4 and 5 of a navigation entry are needed: latitude, longitude
                // and the data record at that point.
                a.nav.push_back({static_cast<int32_t>(n[3].integer()),
                                 static_cast<int32_t>(n[4].integer()),
                                 static_cast<int32_t>(n[5].integer())});
            }
            out.surveys.push_back(std::move(a));
        }
        return out;
    }();
    return a;
}

// Point in polygon by crossings, in double precision; a dateline polygon takes western
// longitudes as longitude + 360. distance: the smallest distance (degrees) of the point to
// an edge, so that a case can make sure no point lies where rounding could decide.
bool inside(const Polygon& p, double lat, double lon, double* distance = nullptr) {
    // Brings the point into the polygon's range, for example -177.83 to 182.17. Without it a track
    // east of the 180 degree line would count as outside.
    if (p.dateline && lon < 0) lon += 360;
    bool in = false;
    double nearest = 1e9;
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        auto [y1, x1] = p.vertices[i];
        auto [y2, x2] = p.vertices[(i + 1) % n];
        // One end counts as above and the other as not above, so a vertex exactly at the point's
        // latitude is not counted twice, and a horizontal edge is passed over, which also keeps
        // the division below from dividing by zero.
        if ((y1 > lat) != (y2 > lat)) {
            const double x = x1 + (lat - y1) * (x2 - x1) / (y2 - y1);
            // Counts crossings to the west of the point; an odd number means inside.
            if (x < lon) in = !in;
        }
        // Distance to the segment in degrees (plane).
        const double dx = x2 - x1, dy = y2 - y1;
        // The place of the nearest point along the edge, 0 at its first end and 1 at its second.
        // Neighbouring vertices must differ, or the division has no value.
        double t = ((lon - x1) * dx + (lat - y1) * dy) / (dx * dx + dy * dy);
        // Beyond either end the nearest point is the vertex itself.
        t = std::clamp(t, 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x1 + t * dx - lon, y1 + t * dy - lat));
    }
    if (distance != nullptr) *distance = nearest;
    return in;
}

// A search: the surveys picked and their record ranges.
struct Hit {
    // An index into archive().surveys, not a survey number. The range that follows counts records
    // from 1 and includes both ends.
    size_t survey;
    int32_t first, last;
};

struct Search {
    std::string key;
    // When empty, the search has no polygon, its file no vertex lines and every range covers the
    // whole survey.
    std::optional<std::string> area;  // manifest area key of its polygon
    // Decides how per-survey output files are named: "vaskids" uses the VASK, anything else the
    // survey id.
    std::string id_type = "survids";
    std::vector<Hit> hits;
};

// Every survey (VOLDIR blank on no volume), or those whose navigation enters the area,
// with the record range the trackline search gives: from the data record of the point
// before the first inside point to that of the point where the track leaves the area.
Search make_search(const std::string& key, std::optional<std::string> area,
                   const std::string& id_type = "survids",
                   std::function<bool(const ArchiveSurvey&)> pick = {}) {
    const Archive& a = archive();
    Search s{key, area, id_type, {}};
    for (size_t i = 0; i < a.surveys.size(); ++i) {
        const ArchiveSurvey& v = a.surveys[i];
        // An empty pick takes every survey.
        if (pick && !pick(v)) continue;
        const int32_t n = static_cast<int32_t>(v.records.size());
        if (!area) {
            s.hits.push_back({i, 1, n});
            continue;
        }
        const Polygon& p = a.areas.at(*area);
        // Example: points at records 1, 20, 40, 60 and 80, with those at 40 and 60 inside, give
        // the range 20 to 80. If the track comes back into the area later, first stays and last
        // moves on, so the range also covers the stretch outside.
        int32_t first = 0, last = 0;
        bool was_inside = false;
        for (size_t k = 0; k < v.nav.size(); ++k) {
            const bool in = inside(p, v.nav[k].lat_e4 / 1e4, v.nav[k].lon_e4 / 1e4);
            if (in) {
                // Starts one point early, as the track may enter the area between two navigation
                // points. A track that begins inside has no earlier point and starts at its own.
                if (first == 0) first = k > 0 ? v.nav[k - 1].record : v.nav[k].record;
                last = v.nav[k].record;
            } else if (was_inside) {
                // The first point outside after an inside one closes the range; further outside
                // points leave it alone.
                last = v.nav[k].record;
            }
            was_inside = in;
        }
        // Records count from 1, so 0 can mean that no point was inside and the survey is not hit.
        if (first == 0) continue;
        s.hits.push_back({i, std::max(first, 1), std::max(last, first)});
    }
    return s;
}

// A blank volume folder becomes 9999, the mark in search results for a survey on no volume.
// Writing the search and working out the delivery both go through here, so they agree on which
// surveys are left out.
std::string voldir_of(const ArchiveSurvey& s) {
    std::string v(formats::trim(s.voldir));
    return v.empty() ? "9999" : v;
}

// Writes the search as the worker will find it: header, polygon and one line per hit, in the order
// of the hits. File names are joined directly to work, so it has to end in a slash.
void write_search(const Search& search, const std::string& work) {
    const Archive& a = archive();
    formats::MgnFile f;
    f.kind = MgnKind::kTrackline;
    f.header.title = "SAMPLE " + search.key;
    f.header.key = search.key;
    f.header.parameters = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    f.header.search_date = 20261217;
    f.header.data_type = "BOTH";
    f.header.database_id = "trkrux";
    f.header.id_type = search.id_type;
    if (search.area) {
        const Polygon& p = a.areas.at(*search.area);
        formats::MgnPolygon poly;
        poly.in_0_360 = p.dateline;
        for (auto [lat, lon] : p.vertices) poly.vertices.push_back({lat, lon});
        f.polygons.push_back(poly);
    }
    for (const Hit& h : search.hits) {
        const ArchiveSurvey& s = a.surveys[h.survey];
        formats::MgnSurveyLine line;
        line.vask = s.vask;
        line.survey_id = s.survey_id;
        line.location = s.loc;
        // The size of the whole survey, whatever the range. The run replaces it by the number of
        // records delivered, except for surveys on no volume, whose lines keep this value.
        line.count = static_cast<int32_t>(s.records.size());
        line.first_record = h.first;
        line.last_record = h.last;
        line.voldir = voldir_of(s);
        line.record_mask = s.mask;
        line.parameters = {1, 2, 2, 2, 0, 0};
        line.source = s.institution;
        line.platform = s.platform;
        line.north_deg = s.limits[0];
        line.south_deg = s.limits[1];
        line.west_deg = s.limits[2];
        // East limits below 180 are stored with 360 added, so -120 becomes 240 and 10 becomes 370,
        // while 180 stays as it is.
        line.east_deg = s.limits[3] < 180 ? s.limits[3] + 360 : s.limits[3];
        f.surveys.push_back(line);
    }
    // The run's DOWNLOAD.FIN is read back from this folder named after the key.
    fs::create_directories(work + search.key);
    formats::write_search_results(work + search.key + ".mgn", f);
}

// The options of one run.
struct Options {
    // The defaults describe a plain MGD77 run with every field and every parameter. Tests build
    // Options by position, so the order of the members matters.
    std::string carter = "NOCARTER";
    std::string style = "Single";
    std::string type = "dfA77";
    // The name of the one output file of a "Single" run. The other styles name their files after
    // the surveys and pass this placeholder.
    std::string file = "NOTUSED";
    // One character for each of 24 output fields, "1" when wanted. XYZ and MapInfo take their
    // value from the first of certain positions, see value_position.
    std::string fields = kAll24;
    // One character for each of the eight quantities that selected() tests. All ones means no
    // selection at all, so records without any value are kept too.
    std::string params = "11111111";
    std::string sign = "siNEGATIVE";
    std::string units = "duMETERS";
};

// One survey as delivered: its hit and the records written, in order.
struct Delivered {
    // Points into the static archive, which outlives every test.
    const ArchiveSurvey* survey;
    Hit hit;
    bool missing = false;
    std::vector<TrackRecord> records;
};

// Loaded once per process. It stays empty when the table cannot be loaded, and tests that need it
// skip on that.
std::optional<GmtCarter>& gmt_carter() {
    static std::optional<GmtCarter> t = GmtCarter::load();
    return t;
}

// A record is kept if at least one wanted quantity is both carried by the survey (its mask) and
// present in the record, that is, not equal to its missing value. With params "00100001" a record
// needs the first magnetic total or a shot point.
bool selected(const TrackRecord& r, const std::string& mask, const std::string& params) {
    // Positions count from 1, as in the masks' own numbering, so mask must have at least 20
    // characters and params 8.
    auto has = [&](int k) { return mask[static_cast<size_t>(k - 1)] == '1'; };
    auto want = [&](int p) { return params[static_cast<size_t>(p - 1)] == '1'; };
    return (want(1) && has(3) && r.twt != 999999) || (want(2) && has(4) && r.depth != 999999) ||
           (want(3) && has(5) && r.mag1 != 999999) || (want(4) && has(6) && r.mag2 != 999999) ||
           (want(5) && has(7) && r.magres != 99999) || (want(6) && has(9) && r.grav != 9999999) ||
           (want(7) && has(13) && r.faa != 9999) || (want(8) && has(20) && r.sp != "999999");
}

// What a correct run delivers: surveys on a volume in the order of their volume folders
// (file order among equal ones), the records of the hit's range (of the whole survey for
// "Surveys") inside the area, selected by the parameter mask, travel-time records given
// Carter's depth from GMT's table.
std::vector<Delivered> expected(const Search& search, const Options& o) {
    const Archive& a = archive();
    std::vector<Delivered> out;
    for (const Hit& h : search.hits) {
        if (voldir_of(a.surveys[h.survey]) != "9999")
            out.push_back({&a.surveys[h.survey], h, false, {}});
    }
    // Has to be stable: surveys with the same volume folder are delivered in file order, and in a
    // "Single" file that order decides the bytes.
    std::stable_sort(out.begin(), out.end(), [](const Delivered& x, const Delivered& y) {
        return voldir_of(*x.survey) < voldir_of(*y.survey);
    });
    // Whole surveys ignore both the range and the polygon, even when the search has an area.
    const bool whole = o.style == "Surveys";
    const bool parsel = o.params != "11111111";
    for (Delivered& d : out) {
        const ArchiveSurvey& s = *d.survey;
        if (s.file_missing) {
            // The survey stays in the list without records, so that its count is expected to be 0
            // and its name appears in the completion message.
            d.missing = true;
            continue;
        }
        const int32_t n = static_cast<int32_t>(s.records.size());
        const int32_t first = whole ? 1 : d.hit.first;
        const int32_t last = whole ? n : std::min(d.hit.last, n);
        for (int32_t k = first; k <= last; ++k) {
            // A copy, because the correction code and the depth may be changed below while the
            // archive must stay as generated.
            TrackRecord r = s.records[static_cast<size_t>(k - 1)];
            // Position 18 of the mask covers the bathymetric correction. Without it the record's
            // own code does not count and "99" is expected in its place.
            if (s.mask[17] != '1') r.bc = "99";
            if (search.area && !whole) {
                // The worker's arithmetic may round differently from this one. Points closer than
                // 0.0001 degrees to an edge therefore fail the test outright instead of leaving
                // the outcome to rounding.
                double distance = 0;
                const bool in =
                    inside(a.areas.at(*search.area), r.lat / 1e5, r.lon / 1e5, &distance);
                if (distance < 1e-4) {
                    ADD_FAILURE() << s.survey_id << " record " << k
                                  << " lies on the polygon's edge: choose another area";
                }
                if (!in) continue;
            }
            // Decided before Carter's depth is filled in, so a record with travel time alone does
            // not yet count as having a depth.
            bool keep = !parsel || selected(r, s.mask, o.params);
            if (o.carter == "CARTER" && r.twt != 999999 && r.depth == 999999) {
                // The table must be loaded by now. Records that already have a depth keep it; just
                // those with a travel time and no depth come here.
                GmtCarter::Depth c = gmt_carter()->depth(r.lat / 1e5, r.lon / 1e5, r.twt);
                r.depth = c.depth_dm;
                r.bc = c.code;
                // A computed depth satisfies a request for depth. With params "01000000" a
                // travel-time record is turned down above and taken back here.
                if (o.params[1] == '1') keep = true;
            }
            if (keep) d.records.push_back(r);
        }
    }
    return out;
}

// Fw.d with ties rounded away from zero on the exact binary value.
std::string real_away(double v, int w, int d) {
    // Example: 0.25 with one decimal has the exact digits 0.2500, so "02" is followed by a 5 and
    // becomes "0.3", where printf's own rounding of the tie gives 0.2.
    char b[512];
    std::snprintf(b, sizeof b, "%.60f", std::fabs(v));
    std::string exact = b;
    const size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<size_t>(d));
    // One digit is enough to decide, since the text holds the binary value's own digits and a 5
    // here means a half or more.
    if (exact[point + 1 + static_cast<size_t>(d)] >= '5') {
        // Going through a number handles the carry (0.96 gives 09, then 10) but drops leading
        // zeros; the loop that follows puts them back so that a digit remains before the point.
        long long n = std::stoll(digits) + 1;
        digits = std::to_string(n);
    }
    while (digits.size() < static_cast<size_t>(d) + 1) digits.insert(0, 1, '0');
    std::string text = digits.substr(0, digits.size() - static_cast<size_t>(d)) + "." +
                       digits.substr(digits.size() - static_cast<size_t>(d));
    // No minus sign when all digits are zero: -0.04 with one decimal is written 0.0.
    if (v < 0 && text.find_first_not_of("0.") != std::string::npos) text.insert(0, 1, '-');
    // A number too wide for its field becomes a row of asterisks, as Fortran writes it.
    if (static_cast<int>(text.size()) > w) return std::string(static_cast<size_t>(w), '*');
    return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

// The value column of XYZ and MapInfo: the first of positions 9, 10, 13, 15, 19, 21.
int value_position(const std::string& fields) {
    // Positions count from 1, so "000000001000000000000000" gives 9. When several are asked for
    // the earliest in this list wins, and 0 says that none is.
    for (int p : {9, 10, 13, 15, 19, 21}) {
        if (fields[static_cast<size_t>(p - 1)] == '1') return p;
    }
    return 0;
}

// The value of the field at position p, nothing when missing: travel time and depth
// through the form's own conversion, magnetics and gravity in their units.
std::optional<double> field_value(const TrackRecord& r, int p,
                                  const std::function<double(int32_t)>& twt_value,
                                  const std::function<double(int32_t)>& depth_value) {
    // Each quantity has its own missing value, and a missing one yields no value instead of a
    // number, so that callers leave the point out. Only travel time and depth go through the
    // callbacks; the others are stored in tenths.
    switch (p) {
        case 9:
            return r.twt == 999999 ? std::nullopt : std::optional<double>(twt_value(r.twt));
        case 10:
            return r.depth == 999999 ? std::nullopt : std::optional<double>(depth_value(r.depth));
        case 13:
            return r.mag1 == 999999 ? std::nullopt : std::optional<double>(r.mag1 / 10.0);
        case 15:
            return r.magres >= 99999 ? std::nullopt : std::optional<double>(r.magres / 10.0);
        case 19:
            return r.grav == 9999999 ? std::nullopt : std::optional<double>(r.grav / 10.0);
        default:
            return r.faa >= 9999 ? std::nullopt : std::optional<double>(r.faa / 10.0);
    }
}

// The XYZ value, nothing when missing: depths times the float32 unit factor and the sign.
std::optional<double> xyz_value(const TrackRecord& r, const Options& o) {
    const int p = value_position(o.fields);
    const double sign = o.sign == "siNEGATIVE" ? -1.0 : 1.0;
    auto factor = [&](float depth_factor, float twt_factor) {
        // The factor is a float widened to double, so 0.1f is not quite 0.1. The exact comparisons
        // of binary XYZ depend on this being the same single-precision value that the expected
        // output is built on.
        return sign * static_cast<double>(p == 9 ? twt_factor : depth_factor);
    };
    // Depths are in tenths of a metre. Travel times are in units of 0.0001 s at 1500 m/s there and
    // back, hence 0.075 m each: 20000, which is 2 s, gives 1500 m. Any unit other than metres and
    // fathoms is taken as feet.
    double scale = o.units == "duMETERS"    ? factor(0.1f, 0.075f)
                   : o.units == "duFATHOMS" ? factor(0.05468066f, 0.0410105f)
                                            : factor(0.328084f, 0.246063f);
    // One function serves both callbacks, because scale was already chosen by the value position.
    // Magnetics and gravity do not pass through it and keep their sign.
    const auto scaled = [scale](int32_t v) { return v * scale; };
    return field_value(r, p, scaled, scaled);
}

// MapInfo's value: depths in metres, positive down, without sign or unit words.
std::optional<double> mid_value(const TrackRecord& r, int p) {
    // Computed in double precision with 0.075 and a division by 10, unlike the XYZ values, and
    // with no regard to the sign and unit options.
    return field_value(
        r, p, [](int32_t twt) { return twt * 0.075; }, [](int32_t depth) { return depth / 10.0; });
}

// A comma inside a name would start a new column in the comma-separated line, so it becomes a
// blank and the text keeps its width.
std::string no_commas(std::string text) {
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

// The bytes of one output file for the records, and the number of records counted.
std::pair<std::string, int32_t> output_bytes(const Delivered& d, const Options& o) {
    // Turns delivered records into the bytes expected on disc. The count is returned separately
    // because XYZ and MapInfo leave out records that lack the value, and the search results must
    // show the points written, not the records looked at.
    std::string bytes;
    int32_t count = 0;
    for (const TrackRecord& r : d.records) {
        if (o.type == "dfA77") {
            bytes += a77_line(d.survey->survey_id, r, o.fields) + "\r\n";
        } else if (o.type == "dfA93") {
            bytes += a93_line(d.survey->survey_id, r, o.fields) + "\r\n";
        } else if (o.type == "dfB93") {
            int64_t depth = r.depth;
            // A record without depth gets one from its travel time in whole tenths of a metre:
            // 20001 * 3 / 4 gives 15000, the fraction cut off.
            if (depth == 999999 && r.twt != 999999) depth = r.twt * 3 / 4;  // truncated
            // Hundred-thousandths of a degree become millionths; 180 degrees gives 180000000,
            // which fits in four bytes. The cast keeps the bit pattern of negative values. A point
            // takes 14 bytes in all and has no line end.
            put_le(bytes, static_cast<uint32_t>(r.lat * 10), 4);
            put_le(bytes, static_cast<uint32_t>(r.lon * 10), 4);
            put_le(bytes, static_cast<uint32_t>(depth), 4);
            put_le(bytes, 711, 2);
        } else if (o.type == "dfXYA") {
            std::optional<double> v = xyz_value(r, o);
            if (!v) continue;
            // Formatted at full width first, then read back word by word to reduce the blanks to
            // single ones: -70.5, 41.25 and -12.3 give "-70.50000 41.25000 -12.3".
            std::istringstream words(real_away(r.lon / 1e5, 10, 5) + " " +
                                     real_away(r.lat / 1e5, 9, 5) + " " + real_away(*v, 8, 1));
            std::string w, line;
            while (words >> w) line += (line.empty() ? "" : " ") + w;
            bytes += line + "\r\n";
        } else if (o.type == "dfMID") {
            const int p = value_position(o.fields);
            std::optional<double> v = mid_value(r, p);
            if (!v) continue;
            // The width of the value column depends on the quantity: 8 for gravity, 6 for free air
            // and 7 for the rest. MapInfoReadByOgr expects the matching 7.1 for depth.
            const int width = p == 19 ? 8 : p == 21 ? 6 : 7;
            bytes += real_away(r.lon / 1e5, 10, 5) + "," + real_away(r.lat / 1e5, 9, 5) + "," +
                     real_away(*v, width, 1) + "," + padded(d.survey->survey_id, 8) + "," +
                     padded(no_commas(d.survey->platform), 21) + "," +
                     padded(no_commas(d.survey->institution), 24) + "\r\n";
        } else {
            // The bytes stay empty for these formats, but the count is still needed for the search
            // results' lines.
            if (!xyz_value(r, o)) continue;  // binary XYZ: checked through Python
        }
        ++count;
    }
    return {bytes, count};
}

// Runs the built tisselm in scratch folders and compares everything it leaves with what expected()
// and output_bytes() work out. run() does a single run; check_run() adds the comparisons.
class TisselmArchive : public ::testing::Test {
  protected:
    // The folder strings are used as prefixes of file names. Tests with several runs replace work_
    // and out_ before each one.
    void SetUp() override {
        work_ = dir_.sub("work");
        out_ = dir_.sub("out");
        cwd_ = dir_.sub("cwd");
    }

    RunResult run(const Search& search, const Options& o,
                  const std::optional<std::string>& input = std::nullopt) {
        write_search(search, work_);
        // Kept from before the run, because the worker rewrites the counts in this very file;
        // results_with_counts starts from these bytes.
        original_ = file_bytes(work_ + search.key + ".mgn");
        const std::string soft = archive().root + "software/";
        // The day is fixed, so nothing depends on the clock. The volume roots name a folder that
        // is not created here, which leaves the initialisation file as the way to the volumes.
        return run_program(kTisselm,
                           {"trkrux", search.key, soft, work_, out_, o.file, o.carter, o.style,
                            o.type, o.fields, "ZUV00", o.params, o.sign, o.units},
                           cwd_,
                           {{"TAMVOK_INI", soft + "tamvok_.ini"},
                            {"TAMVOK_TODAY", "20261217"},
                            {"TAMVOK_VOLUME_ROOTS", dir_.folder() + "no-such-root"}},
                           input);
    }

    // The search results with each hit's count, in file order.
    std::string results_with_counts(const Search& search, const std::vector<Delivered>& done,
                                    const std::map<std::string, int32_t>& counts) {
        // Changes just the seven count characters in the lines from before the run, so that
        // comparing whole files also shows any other byte the worker altered.
        std::vector<std::string> lines = formats::split_lines(original_);
        // Survey lines start after the header and one line per polygon vertex: index 5 for an area
        // of four vertices.
        const size_t first =
            1 + (search.area ? archive().areas.at(*search.area).vertices.size() : 0);
        for (size_t i = 0; i < search.hits.size(); ++i) {
            const ArchiveSurvey& s = archive().surveys[search.hits[i].survey];
            auto it = counts.find(s.survey_id);
            if (it == counts.end()) continue;  // on no volume: the search's count stays
            // The count sits right-justified in characters 25 to 31. Equal width in and out keeps
            // the line length.
            lines[first + i].replace(24, 7, right(it->second, 7));
        }
        (void)done;
        return crlf_lines(lines);
    }

    // Runs and checks the text outputs byte for byte, the search results' counts and
    // DOWNLOAD.FIN; returns what was delivered.
    std::vector<Delivered> check_run(const Search& search, const Options& o) {
        // The run comes first; what it should have done is then worked out from the manifest
        // alone, without looking at its output.
        RunResult r = run(search, o);
        EXPECT_EQ(r.status, 0) << r.output;
        std::vector<Delivered> done = expected(search, o);
        const std::string ext = o.type == "dfA77"   ? ".a77"
                                : o.type == "dfA93" ? ".a93"
                                : o.type == "dfB93" ? ".b93"
                                : o.type == "dfMID" ? ".mid"
                                                    : ".xyz";
        // dfB93 is binary but belongs here, since output_bytes builds its bytes in full. The
        // binary XYZ formats do not, and of them just the existence of per-survey files is
        // checked.
        const bool text = o.type == "dfA77" || o.type == "dfA93" || o.type == "dfB93" ||
                          o.type == "dfXYA" || o.type == "dfMID";
        std::map<std::string, int32_t> counts;
        std::string single;
        int delivered = 0;
        for (const Delivered& d : done) {
            auto [bytes, count] = output_bytes(d, o);
            // Surveys that deliver nothing, missing ones included, are entered with 0, as their
            // lines must have the earlier count replaced. Surveys on no volume are not entered.
            counts[d.survey->survey_id] = count;
            if (count > 0) ++delivered;
            if (o.style == "Single") {
                // One file takes all surveys, joined in fetch order, and is compared after the
                // loop.
                single += bytes;
                continue;
            }
            const std::string name = std::string(
                formats::trim(search.id_type == "vaskids" ? d.survey->vask : d.survey->survey_id));
            const std::string path = out_ + name + ext;
            if (count > 0) keep_for_review(name + ext, bytes);
            if (count == 0) {
                // A survey that yields no record must not leave an empty file behind.
                EXPECT_FALSE(fs::exists(path)) << path;
            } else if (text) {
                EXPECT_EQ(file_bytes(path), bytes) << path;
            } else {
                EXPECT_TRUE(fs::exists(path)) << path;
            }
        }
        if (o.style == "Single" && text) {
            keep_for_review(o.file, single);
            EXPECT_EQ(file_bytes(out_ + o.file), single);
        }
        EXPECT_EQ(file_bytes(work_ + search.key + ".mgn"),
                  results_with_counts(search, done, counts));
        const std::string name = o.type == "dfA77"   ? "MGD77"
                                 : o.type == "dfA93" ? "HYD93"
                                 : o.type == "dfB93" ? "Binary HYD93"
                                 : o.type == "dfMID" ? "ASCII MapInf"
                                                     : "X,Y,Z";
        // Three forms: nothing delivered at all, one file by its full name, or files by survey
        // with their extension. The last pads the format name to 12 characters, the single-file
        // form does not.
        std::string message = delivered == 0 ? "Sorry, No Data from Search found on the TAMVOK CD"
                              : o.style == "Single"
                                  ? name + " data can be found in " + out_ + o.file
                                  : padded(name, 12) + " data can be found in files [Cruise-Id]" +
                                        ext + " in subdirectory " + out_;
        // A survey whose file is not on its disc is skipped and named after the message.
        std::vector<std::string> missing;
        for (const Delivered& d : done) {
            if (d.missing) missing.emplace_back(formats::trim(d.survey->survey_id));
        }
        // The message is padded to 240 characters before the note on skipped surveys is added on a
        // line of its own. Two missing surveys A and B give " 2 Surveys SKIPPED: 2 not found on
        // TAMVOK CD/DVD (A B)".
        std::string fin_message = padded(message, 240);
        if (!missing.empty()) {
            fin_message += "\r\n" + std::to_string(missing.size()) +
                           (missing.size() == 1 ? " Survey" : " Surveys") +
                           " SKIPPED: " + std::to_string(missing.size()) +
                           " not found on TAMVOK CD/DVD (";
            for (size_t k = 0; k < missing.size(); ++k) fin_message += (k ? " " : "") + missing[k];
            fin_message += ")";
        }
        keep_for_review("DOWNLOAD.FIN", completion_line("END", fin_message));
        keep_for_review(search.key + ".mgn", results_with_counts(search, done, counts));
        // Compared whole, so the status word, padded to six characters, the padding of the message
        // and the final CR LF all count.
        EXPECT_EQ(file_bytes(work_ + search.key + "/DOWNLOAD.FIN"),
                  completion_line("END", fin_message));
        return done;
    }

    // With TAMVOK_TISSELM_EXPECTED set to a folder, the expected files of each run are
    // kept there (one folder per run: key, style, format) for review.
    void keep_for_review(const std::string& name, const std::string& bytes) {
        const char* folder = std::getenv("TAMVOK_TISSELM_EXPECTED");
        // Nothing is written unless the variable is set and the test has named its run, so
        // ordinary runs leave no files outside the scratch folders.
        if (folder == nullptr || review_case_.empty()) return;
        write_bytes(fs::path(folder) / review_case_ / name, bytes);
    }

    TempDir dir_{"tisselm_arc"};
    std::string review_case_;
    std::string work_, out_;
    fs::path cwd_;
    std::string original_;
};

// Asks the shell to look the tool up on the path without running it; a status of 0 means that it
// was found.
bool has_tool(const std::string& tool) {
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

TEST_F(TisselmArchive, TableOfOptions) {
    // Many rows ask for Carter's correction, and their expected depths need GMT's table.
    if (!gmt_carter()) GTEST_SKIP() << kGmtCarterFile << " (package gmt-common) is missing";
    struct Case {
        Search search;
        Options o;
    };
    // Fills in the options that most rows share, so that a row shows what is special about it.
    auto opt = [](std::string carter, std::string style, std::string type, std::string file,
                  std::string fields = kAll24, std::string params = "11111111",
                  std::string sign = "siNEGATIVE", std::string units = "duMETERS") {
        return Options{carter, style, type, file, fields, params, sign, units};
    };
    const Search all = make_search("ALL", std::nullopt);
    const Search poly = make_search("POLY", "trkrux01");
    const Search datel = make_search("DATEL", "trkrux02");
    const Search cut = make_search("CUT", "cut");
    const Search cut180 = make_search("CUT180", "cut180");
    // A search by VASK for the surveys whose VASK begins with 21 or 35; rfind from position 0
    // tests the beginning. Its per-survey files are named by VASK.
    const Search vask = make_search("VASK", std::nullopt, "vaskids", [](const ArchiveSurvey& s) {
        return s.vask.rfind("21", 0) == 0 || s.vask.rfind("35", 0) == 0;
    });
    // Each row pairs a search with a set of options: the three output styles, the text formats and
    // binary HYD93, both Carter settings, areas on either side of 180 degrees, and masks for
    // fields and parameters.
    const std::vector<Case> cases = {
        {all, opt("NOCARTER", "Single", "dfA77", "all.a77")},
        {cut, opt("CARTER", "Multiple", "dfA77", "NOTUSED")},
        {cut, opt("CARTER", "Single", "dfA93", "cut.a93")},
        {cut180, opt("CARTER", "Multiple", "dfA77", "NOTUSED", "111111111111111111110000")},
        {cut180, opt("NOCARTER", "Surveys", "dfA77", "NOTUSED")},
        {cut180, opt("CARTER", "Single", "dfXYA", "cut.xyz", "000000000100000000000000", "11111111",
                     "siPOSITIVE", "duFATHOMS")},
        {cut, opt("CARTER", "Multiple", "dfMID", "NOTUSED", "000000001000000000000000")},
        {all, opt("CARTER", "Surveys", "dfA77", "NOTUSED")},
        {poly, opt("CARTER", "Multiple", "dfA77", "NOTUSED")},
        {poly, opt("CARTER", "Surveys", "dfA93", "NOTUSED")},
        {poly, opt("NOCARTER", "Single", "dfA93", "poly.a93", "000111111111111111111111")},
        {datel,
         opt("CARTER", "Multiple", "dfA77", "NOTUSED", "111111111110000000000000", "01000000")},
        {datel, opt("NOCARTER", "Single", "dfB93", "datel.b93")},
        {vask, opt("CARTER", "Surveys", "dfB93", "NOTUSED")},
        {vask, opt("NOCARTER", "Multiple", "dfA77", "NOTUSED", kAll24, "00100001")},
        {poly, opt("CARTER", "Single", "dfXYA", "poly.xyz", "000000000100000000000000")},
        {all, opt("NOCARTER", "Multiple", "dfXYA", "NOTUSED", "000000001000000000000000",
                  "11111111", "siPOSITIVE", "duFEET")},
        {datel, opt("CARTER", "Multiple", "dfXYA", "NOTUSED", "000000000000000000001000")},
        {poly, opt("CARTER", "Multiple", "dfMID", "NOTUSED", "000000000100000000000000")},
        {all, opt("NOCARTER", "Single", "dfMID", "all.mid", "000000001000000000000000")},
        {vask, opt("NOCARTER", "Single", "dfMID", "grav.mid", "000000000000000000100000")},
    };
    // The table must exercise what it claims: an area that drops records, travel-time
    // surveys in it, a missing survey file and a survey on no volume.
    ASSERT_LT(poly.hits.size(), archive().surveys.size());
    // An empty search would let its rows compare nothing with nothing.
    ASSERT_FALSE(poly.hits.empty());
    ASSERT_FALSE(datel.hits.empty());
    size_t dropped = 0, carter = 0, fallback = 0, missing = 0;
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.key + " " + c.o.carter + " " + c.o.style + " " + c.o.type + " " +
                     c.o.fields + " " + c.o.params);
        // Each run in fresh folders.
        work_ = dir_.sub("work" + std::to_string(k));
        out_ = dir_.sub("out" + std::to_string(k));
        ++k;
        // Numbered after the increment, so review folders start at 1 while the work and out
        // folders start at 0.
        review_case_ = std::to_string(k) + "_" + c.search.key + "_" + c.o.style + "_" + c.o.type;
        size_t records = 0;
        for (const Delivered& d : check_run(c.search, c.o)) {
            records += d.records.size();
            missing += d.missing ? 1 : 0;
            if (c.search.area && c.o.style != "Surveys") {
                // The length of the range less what was delivered. Records turned down by a
                // parameter mask and those of a missing survey are part of this number too.
                // "Surveys" rows are left out because they ignore the range.
                dropped += static_cast<size_t>(d.hit.last - d.hit.first + 1) - d.records.size();
            }
            for (const TrackRecord& t : d.records) {
                // Position 4 of the mask is 0 for a survey without depths of its own, so a depth
                // in its records can only have come from the travel time.
                if (c.o.carter == "CARTER" && t.bc == "63" && d.survey->mask[3] == '0') ++carter;
                if (t.bc == "97") ++fallback;
            }
        }
        EXPECT_GT(records, 0u);
    }
    // What the table claims to exercise.
    EXPECT_GT(dropped, 100u);
    // These lower bounds keep the table honest: if the sample archive changed so that no
    // travel-time survey lay in the searches, the byte comparisons could still pass while testing
    // far less.
    EXPECT_GT(carter, 500u);
    EXPECT_GT(missing, 0u);
    std::cout << "records dropped by the areas " << dropped << ", Carter depths " << carter
              << ", 1500 m/s depths " << fallback << ", missing surveys " << missing << "\n";
}

// Binary XYZ read back with Python's struct module, compared with the manifest's values.
TEST_F(TisselmArchive, BinaryXyzReadByPython) {
    // check_run cannot compare these formats byte for byte, so an independent reader unpacks them
    // here.
    if (!has_tool("python3")) GTEST_SKIP() << "python3 is missing";
    const Search all = make_search("XYZB", std::nullopt);
    // The "<" in each format means little-endian without padding, which makes a point 12 bytes for
    // iii and fff and 24 for ddd. The tolerance is zero where the numbers must match exactly.
    struct Case {
        std::string type, fields, sign, units;
        std::string format;  // struct format of one point
        double tolerance;
    } cases[] = {
        {"dfXYI", "000000001000000000000000", "siPOSITIVE", "duFEET", "<iii", 0},
        {"dfXYD", "000000000000000000100000", "siNEGATIVE", "duMETERS", "<ddd", 0},
        {"dfXYS", "000000000000000000001000", "siNEGATIVE", "duMETERS", "<fff", 1e-6},
        {"dfXYD", "000000000100000000000000", "siNEGATIVE", "duFATHOMS", "<ddd", 0},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.fields);
        work_ = dir_.sub("work" + std::to_string(k));
        out_ = dir_.sub("out" + std::to_string(k));
        ++k;
        Options o{"NOCARTER", "Single", c.type, "all.xyz", c.fields, "11111111", c.sign, c.units};
        RunResult r = run(all, o);
        ASSERT_EQ(r.status, 0) << r.output;
        const std::string script = dir_.folder() + "read_xyz.py";
        // The script refuses a file that ends in the middle of a point. It prints each number with
        // repr, whose digits read back to the same double, so the exact comparisons below are not
        // spoilt by the text in between.
        write_bytes(script,
                    "import struct, sys\n"
                    "fmt = sys.argv[2]\n"
                    "size = struct.calcsize(fmt)\n"
                    "data = open(sys.argv[1], 'rb').read()\n"
                    "assert len(data) % size == 0, 'partial point'\n"
                    "for i in range(0, len(data), size):\n"
                    "    print(' '.join(repr(float(v)) for v in struct.unpack(fmt, "
                    "data[i:i + size])))\n");
        const std::string listing = dir_.folder() + "xyz.txt";
        ASSERT_EQ(std::system(
                      ("python3 " + script + " " + out_ + "all.xyz '" + c.format + "' > " + listing)
                          .c_str()),
                  0);
        std::istringstream in(file_bytes(listing));
        size_t points = 0;
        // The listing is read in step with the expected records, so the order of surveys and
        // records is checked along with the values.
        for (const Delivered& d : expected(all, o)) {
            for (const TrackRecord& t : d.records) {
                std::optional<double> v = xyz_value(t, o);
                // Points without the value are absent from the file, so nothing may be read from
                // the listing for them.
                if (!v) continue;
                double x = 0, y = 0, z = 0;
                // Stops the test, since every later comparison would be made against the wrong
                // point.
                ASSERT_TRUE(in >> x >> y >> z) << "point " << points;
                ++points;
                if (c.type == "dfXYI") {
                    // Whole-number points hold millionths of a degree and tenths of the value, so
                    // 1234.5 is stored as 12345. lround takes halves away from zero.
                    EXPECT_EQ(x, t.lon * 10.0);
                    EXPECT_EQ(y, t.lat * 10.0);
                    EXPECT_EQ(z, static_cast<double>(std::lround(*v * 10)));
                } else if (c.type == "dfXYD") {
                    // Equality is meant: the same division of the same whole number gives the same
                    // double.
                    EXPECT_EQ(x, t.lon / 1e5);
                    EXPECT_EQ(y, t.lat / 1e5);
                    EXPECT_EQ(z, *v);
                } else {
                    // Between 128 and 256 neighbouring float32 values are about 0.000015 apart, so
                    // longitudes cannot be held any closer than this tolerance allows for.
                    EXPECT_NEAR(x, t.lon / 1e5, 2e-5);
                    EXPECT_NEAR(y, t.lat / 1e5, 2e-5);
                    EXPECT_NEAR(z, *v, std::fabs(*v) * c.tolerance + 1e-6);
                }
            }
        }
        // The listing must be used up; a further number would be a point that no record accounts
        // for.
        double extra = 0;
        EXPECT_FALSE(in >> extra) << "more points than expected";
        EXPECT_GT(points, 1000u);
    }
}

// MapInfo pairs opened by GDAL/OGR: every point with its columns.
TEST_F(TisselmArchive, MapInfoReadByOgr) {
    // The .mid bytes are compared in TableOfOptions; this test shows that each .mid works together
    // with its .mif, which describes the columns, in a reader that knows nothing of this program.
    if (!has_tool("ogrinfo")) GTEST_SKIP() << "ogrinfo (package gdal-bin) is missing";
    const Search poly = make_search("MIDOGR", "trkrux01");
    Options o{"CARTER", "Multiple", "dfMID", "NOTUSED", "000000000100000000000000"};
    RunResult r = run(poly, o);
    ASSERT_EQ(r.status, 0) << r.output;
    size_t files = 0;
    for (const Delivered& d : expected(poly, o)) {
        auto [bytes, count] = output_bytes(d, o);
        // No pair is expected for a survey without points. Past this line the records cannot be
        // empty, which front() below relies on.
        if (count == 0) continue;
        ++files;
        const std::string mif = out_ + std::string(formats::trim(d.survey->survey_id)) + ".mif";
        const std::string listing = dir_.folder() + "ogr.txt";
        ASSERT_EQ(std::system(("ogrinfo -ro -al " + mif + " > " + listing + " 2>&1").c_str()), 0);
        const std::string text = file_bytes(listing);
        EXPECT_NE(text.find("Feature Count: " + std::to_string(count)), std::string::npos) << text;
        // The widths repeat those that output_bytes uses for the .mid line; a .mif that declared
        // others would describe the data wrongly.
        for (const std::string column :
             {"Lon: Real (10.5)", "Lat: Real (9.5)", "Corr_Depth_meters: Real (7.1)",
              "Cruise_Id: String (8.0)", "Platform: String (21.0)", "Institution: String (24.0)"}) {
            EXPECT_NE(text.find(column), std::string::npos) << column << "\n"
                                                            << text.substr(0, 2000);
        }
        // The first point where the first record lies.
        const TrackRecord& t = d.records.front();
        // Writes a coordinate the way ogrinfo lists it, without trailing zeros: -70.50000 becomes
        // -70.5 and 41.00000 becomes 41. The decimal point stops the loop, so zeros before it are
        // kept.
        auto shortest = [](double v) {
            std::string t = real_away(v, 20, 5);
            t = t.substr(t.find_first_not_of(' '));
            while (t.back() == '0') t.pop_back();
            if (t.back() == '.') t.pop_back();
            return t;
        };
        const std::string point =
            "POINT (" + shortest(t.lon / 1e5) + " " + shortest(t.lat / 1e5) + ")";
        EXPECT_NE(text.find(point), std::string::npos) << point << "\n" << text.substr(0, 3000);
    }
    // Without this the test would pass if no survey had delivered anything.
    EXPECT_GT(files, 0u);
}

// GMT's mgd77 tools join each .a77 with its .h77 header and list the times, positions and
// depths the generator put into the survey (the depths of travel-time surveys as Carter's
// correction from GMT's table gives them).
TEST_F(TisselmArchive, Mgd77ReadByGmt) {
    if (!has_tool("gmt") || !gmt_carter()) GTEST_SKIP() << "GMT (package gmt) is missing";
    // A handful of surveys picked by id, so that GMT is started a few times instead of once for
    // each survey in the archive.
    const Search all = make_search("GMT", std::nullopt, "survids", [](const ArchiveSurvey& s) {
        const std::string id(formats::trim(s.survey_id));
        return id == "BF8901" || id == "KK6901" || id == "KM0601" || id == "JR9901" ||
               id == "KN8701";
    });
    Options o{"CARTER", "Surveys", "dfA77", "NOTUSED"};
    RunResult r = run(all, o);
    ASSERT_EQ(r.status, 0) << r.output;
    // GMT reads its Carter table skipping four comment lines; the packaged file has three.
    const std::string gmt = dir_.sub("gmt");
    write_bytes(gmt + "carter.d",
                "# one more comment line for GMT's reader\n" + file_bytes(kGmtCarterFile));
    // GMT looks in this file, found through MGD77_HOME, for the folders that hold the cruise
    // files.
    write_bytes(gmt + "mgd77_paths.txt", gmt + "\n");
    std::vector<Delivered> done = expected(all, o);
    // Fails if one of the five ids has left the archive or is on no volume, instead of quietly
    // checking fewer surveys.
    ASSERT_EQ(done.size(), 5u);
    for (const Delivered& d : done) {
        const std::string id(formats::trim(d.survey->survey_id));
        SCOPED_TRACE(id);
        // GMT wants the data and header files side by side under one name. The header comes from
        // the manifest, as the run is asked for the data alone.
        fs::copy_file(out_ + id + ".a77", gmt + id + ".a77", fs::copy_options::overwrite_existing);
        write_bytes(gmt + id + ".h77", crlf_lines(d.survey->header));
        // Changes into the folder first, so that the files GMT writes and the redirected texts
        // land there, and sets the variable for the gmt command alone.
        const std::string env = "cd " + gmt + " && MGD77_HOME=" + gmt + " ";
        ASSERT_EQ(std::system((env + "gmt mgd77convert " + id + " -C > convert.txt 2>&1").c_str()),
                  0)
            << file_bytes(gmt + "convert.txt");
        // Checked apart from the exit status, so that a conversion which ends normally without
        // writing its file is reported with its own messages.
        ASSERT_TRUE(fs::exists(gmt + id + ".mgd77")) << file_bytes(gmt + "convert.txt");
        ASSERT_EQ(std::system((env + "gmt mgd77list " + id +
                               " -Fyear,month,day,hour,min,lat,lon,twt,depth > " + id +
                               ".txt 2> list.err")
                                  .c_str()),
                  0)
            << file_bytes(gmt + "list.err");
        std::istringstream in(file_bytes(gmt + id + ".txt"));
        size_t n = 0;
        for (const TrackRecord& t : d.records) {
            std::string y, mo, da, h, mi, la, lo, tw, de;
            // Nine words per record, in the order of the -F list above; a change there has to be
            // made here too.
            ASSERT_TRUE(in >> y >> mo >> da >> h >> mi >> la >> lo >> tw >> de) << "record " << n;
            ++n;
            // The date is one number, yyyymmdd: 20261217 gives 2026, 12 and 17.
            EXPECT_EQ(std::stoi(y), t.date / 10000);
            EXPECT_EQ(std::stoi(mo), t.date / 100 % 100);
            EXPECT_EQ(std::stoi(da), t.date % 100);
            // The time is hhmmmmm with minutes in thousandths: 1234567 is 12 hours and 34.567
            // minutes.
            EXPECT_EQ(std::stoi(h), t.time / 100000);
            EXPECT_NEAR(std::stod(mi), (t.time % 100000) / 1000.0, 1e-6);
            EXPECT_NEAR(std::stod(la), t.lat / 1e5, 1e-9);
            EXPECT_NEAR(std::stod(lo), t.lon / 1e5, 1e-9);
            if (t.twt == 999999) {
                // GMT lists a missing travel time as NaN, so the text is compared, not a number.
                EXPECT_EQ(tw, "NaN");
            } else {
                EXPECT_NEAR(std::stod(tw), t.twt / 1e4, 1e-9);
            }
            // The generator's depth, or Carter's for a travel-time survey.
            EXPECT_NEAR(std::stod(de), t.depth / 10.0, 1e-6) << "record " << n;
        }
        std::string extra;
        EXPECT_FALSE(in >> extra);
        // "Surveys" delivers whole surveys, so the count is that of the manifest's records, not of
        // a range.
        EXPECT_EQ(n, d.survey->records.size());
    }
}

// Two runs of the same search and options give the same files (nothing depends on the
// folder the worker runs in or on earlier runs), and the volumes are located through the
// initialisation file, which stays as it was.
// A count in the search results never says more than the output holds, however the run
// stops: killed when its output reaches a size limit (as a crash would), or refused the
// write there (as on a full disc: the run ends with ERROR and cuts its file back).
TEST_F(TisselmArchive, CountsNeverSayMoreThanTheOutputHolds) {
    // The size limit is set through prlimit, see run_program_with_file_limit.
    if (!have_tool("prlimit --version")) GTEST_SKIP() << "no prlimit (util-linux) here";
    const Search all = make_search("LIMIT", std::nullopt);
    Options o;
    o.file = "all.a77";
    // An unlimited run first, to learn the full size from which the limits are worked out.
    ASSERT_EQ(run(all, o).status, 0);
    const uint64_t whole = fs::file_size(out_ + o.file);
    const std::string soft = archive().root + "software/";
    // The limit holds for each file the program writes, the search results among them. The output
    // has to be much the larger one, so that it is the output that reaches the limit.
    ASSERT_GT(whole / 2, fs::file_size(work_ + all.key + ".mgn"));

    for (const AtFileLimit at : {AtFileLimit::kKilled, AtFileLimit::kFails}) {
        // Early, in the middle and just before the end, where nearly everything is written and
        // just the last 100 bytes do not fit.
        for (const uint64_t limit : {whole / 3, whole / 2, whole - 100}) {
            const bool killed = at == AtFileLimit::kKilled;
            SCOPED_TRACE((killed ? "killed at " : "write refused at ") + std::to_string(limit));
            // Puts back the search's own counts, which the previous run replaced. They are the
            // full sizes of the surveys, so a run that stopped without clearing them would claim
            // more than its output holds.
            write_search(all, work_);
            // Makes sure that the file looked at below was written by this run.
            fs::remove(out_ + o.file);
            // The same arguments and environment as run() uses, but started through the shell with
            // the limit; a change in run() belongs here as well.
            const RunResult r = run_program_with_file_limit(
                kTisselm,
                {"trkrux", all.key, soft, work_, out_, o.file, o.carter, o.style, o.type, o.fields,
                 "ZUV00", o.params, o.sign, o.units},
                cwd_,
                {{"TAMVOK_INI", soft + "tamvok_.ini"},
                 {"TAMVOK_TODAY", "20261217"},
                 {"TAMVOK_VOLUME_ROOTS", dir_.folder() + "no-such-root"}},
                limit, at);
            // A run ended by the signal reports -1, a run that met the refused write and ended by
            // itself reports 1.
            EXPECT_EQ(r.status, killed ? -1 : 1) << r.output;

            EXPECT_LE(fs::file_size(out_ + o.file), limit);
            // In an MGD77 line the survey id follows one leading character, hence column 1 counted
            // from 0.
            const int32_t counted = expect_counts_held(out_ + o.file, 1, work_ + all.key + ".mgn", killed);
            if (!killed) {
                // The status word fills six characters, so the blank after ERROR is part of it.
                EXPECT_EQ(file_bytes(work_ + all.key + "/DOWNLOAD.FIN").substr(0, 6), "ERROR ");
                EXPECT_GT(counted, 0) << "the surveys written before the limit keep their counts";
            }
        }
    }
}

TEST_F(TisselmArchive, RunsAreRepeatable) {
    // Needs an area and Carter's correction so that both calculations are part of what must
    // repeat.
    const Search poly = make_search("AGAIN", "trkrux01");
    Options o{"CARTER", "Single", "dfA77", "again.a77"};
    const std::string ini = archive().root + "software/tamvok_.ini";
    const std::string ini_before = file_bytes(ini);
    RunResult r1 = run(poly, o);
    ASSERT_EQ(r1.status, 0) << r1.output;
    const std::string first = file_bytes(out_ + "again.a77");
    // Uses the same folders again: run() writes a fresh search, and the output must replace the
    // earlier file, not be added to it.
    RunResult r2 = run(poly, o);
    ASSERT_EQ(r2.status, 0) << r2.output;
    EXPECT_EQ(file_bytes(out_ + "again.a77"), first);
    // The initialisation file belongs to the shared archive, which other test processes read, so a
    // run must leave its bytes alone.
    EXPECT_EQ(file_bytes(ini), ini_before);
    // Two empty files would also be equal, so the comparison counts only if something was
    // delivered.
    EXPECT_FALSE(first.empty());
}

}  // namespace
