// The hydrographic database hydzuv and the Wyk database wykrux of the sample archive:
// dense soundings and features in small survey areas, hydrographic surveys off the US
// coasts (inside the conus datum-shift grid) sorted by platform, Wyk surveys around the
// world sorted by Wyk number with coverage areas, tracks and single points.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/fields.h"
#include "formats/header_set.h"
#include "formats/hyd_inventory.h"
#include "formats/hydro_survey.h"
#include "tools/sample_features.h"
#include "tools/sample_geo.h"
#include "tools/sample_model.h"
#include "tools/sample_random.h"

namespace tamvok::sample {

namespace {

using formats::B93_RECORD;
using formats::HEADER_RECORD_SET;
using formats::M93_RECORD;
namespace hyd = formats::hyd;

// These numbers follow the seed in the Rng::stream calls and keep the two databases apart where
// their survey indexes are equal. Within one database, index i is used for a survey's content and
// 1000000 + i for its numbering.
constexpr uint64_t kStreamHydrographic = 2;
constexpr uint64_t kStreamWyk = 3;

std::string zero(int64_t v, int w) {
    return formats::format_zero(v, w);
}

// A survey area: a small rectangle of sounding lines.
struct SurveyArea {
    double clat = 0, clon = 0;  // centre; clon may pass 180 (Wyk tracks)
    // Half the height and half the width in degrees: the area reaches from clat - half_lat to clat
    // + half_lat, and likewise in longitude. Sounding lines, outlines and tracks are all laid out
    // from these four numbers.
    double half_lat = 0, half_lon = 0;
};

// Depth in metres at a point of a survey: shoaling towards the coast, with sand waves.
struct DepthField {
    // Depth at the centre of the area, before the waves are added.
    double base_m = 20;
    double gradient_m_per_deg = 100;  // deepening in the direction below
    double direction_deg = 90;        // seaward, degrees from north
    // Height of the sand waves in metres above and below the slope. The phase is in radians and
    // shifts the pattern, so that surveys with the same slope still differ.
    double wave_m = 1.5;
    double phase = 0;

    // Treats the sea floor as a tilted plane through base_m at the centre. The offset is projected
    // on the seaward direction: with direction 90, gradient 100 and a point 0.02 scaled degrees to
    // the east, the plane is 2 m deeper than base_m. lon_difference lets the centre lie at or
    // beyond 180 while the point is given in the wrapped range.
    double at(double lat, double lon, double clat, double clon) const {
        const double dy = lat - clat;
        const double dx = lon_difference(clon, lon) * std::cos(clat * kPi / 180.0);
        const double seaward =
            dx * std::sin(direction_deg * kPi / 180.0) + dy * std::cos(direction_deg * kPi / 180.0);
        const double waves = wave_m * std::sin(dx * 900.0 + phase) * std::cos(dy * 700.0 - phase);
        // The floor of 0.8 m keeps the landward side of a shallow area from coming out as dry land
        // or as a negative depth.
        return std::max(0.8, base_m + gradient_m_per_deg * seaward + waves);
    }
};

// Soundings along parallel lines over the area, every record a B93_RECORD with code 711.
std::vector<B93_RECORD> sounding_lines(const SurveyArea& area, const DepthField& field, int count,
                                       Rng& rng) {
    std::vector<B93_RECORD> out;
    // The number of lines grows with half the square root of the count: 400 soundings give 10
    // lines of 40. At least two lines are planned, so for a count of 1 the size checks in the
    // loops do the stopping.
    const int lines = std::max(2, static_cast<int>(std::sqrt(static_cast<double>(count)) / 2.0));
    // The division drops the remainder, so fewer soundings than asked for can come back: 1300
    // gives 18 lines of 72, which is 1296. Callers therefore take their totals from the size of
    // the returned vector, not from count.
    const int per_line = std::max(1, count / lines);
    for (int l = 0; l < lines && static_cast<int>(out.size()) < count; ++l) {
        // The half step places each line in the middle of its strip, so none lies on the edge of
        // the area.
        const double lat = area.clat - area.half_lat + (2.0 * area.half_lat) * (l + 0.5) / lines;
        for (int k = 0; k < per_line && static_cast<int>(out.size()) < count; ++k) {
            // Lines are run back and forth.
            const double f = (k + 0.5) / per_line;
            const double along = l % 2 == 0 ? f : 1.0 - f;
            const double lon =
                area.clon - area.half_lon + 2.0 * area.half_lon * along + rng.noise() * 0.00004;
            const double plat = lat + rng.noise() * 0.00003;
            B93_RECORD r;
            r.lat_udeg = static_cast<int32_t>(round_half_away(plat * 1e6));
            // The longitude is wrapped only when it is stored. The depth below uses the unwrapped
            // value, which works because DepthField::at takes a wrapped difference from the
            // centre.
            r.lon_udeg = static_cast<int32_t>(round_half_away(wrap_lon(lon) * 1e6));
            const double depth = field.at(plat, lon, area.clat, area.clon) + rng.noise() * 0.3;
            // Stored in decimetres, so 12.34 m becomes 123. The noise is added after the floor
            // inside DepthField::at, so a second floor of 0.5 m is needed here.
            r.depth_dm = static_cast<int32_t>(round_half_away(std::max(0.5, depth) * 10.0));
            r.code = formats::kSoundingCartoCode;
            out.push_back(r);
        }
    }
    return out;
}

// Features of the survey, with the codes of the feature table.
std::vector<B93_RECORD> features(const SurveyArea& area, const DepthField& field, int count,
                                 Rng& rng) {
    // Holds pointers into the table that feature_definitions() returns by reference, and they are
    // used only during this call. Definitions that are merely listed are left out.
    std::vector<const FeatureDefinition*> usable;
    for (const FeatureDefinition& f : feature_definitions()) {
        if (f.in_surveys) usable.push_back(&f);
    }
    std::vector<B93_RECORD> out;
    // count is the number of features, not of records, because a line feature adds several
    // records. Code that fills in record counts has to use the size of the result.
    for (int i = 0; i < count; ++i) {
        const FeatureDefinition& f = *rng.pick(usable);
        const double lat = area.clat + rng.range(-0.9, 0.9) * area.half_lat;
        const double lon = area.clon + rng.range(-0.9, 0.9) * area.half_lon;
        // A line feature is given as a few points along it.
        const int points = f.line_feature ? static_cast<int>(rng.int_range(3, 6)) : 1;
        // The heading is drawn for point features too, although a step of zero miles ignores it.
        // Drawing it only for lines would change all the later random values of the survey.
        const double heading = rng.range(0.0, 360.0);
        for (int p = 0; p < points; ++p) {
            // Points of a line feature lie 0.15 nautical miles apart on one straight heading, and
            // the first is the drawn position itself. The longitude is wrapped first because the
            // area's centre may pass 180.
            const LatLon at = step(LatLon{lat, wrap_lon(lon)}, heading, 0.15 * p);
            B93_RECORD r;
            r.lat_udeg = static_cast<int32_t>(round_half_away(at.lat * 1e6));
            r.lon_udeg = static_cast<int32_t>(round_half_away(at.lon * 1e6));
            // The factor of 0.55 to 0.95 makes the feature stand above the sea floor around it: at
            // 20 m the field gives 200 dm, and a factor of 0.8 stores 160. A feature without a
            // depth gets the marker value that depth_stats passes over.
            r.depth_dm = f.has_depth ? static_cast<int32_t>(round_half_away(
                                           field.at(at.lat, at.lon, area.clat, area.clon) * 10.0 *
                                           rng.range(0.55, 0.95)))
                                     : formats::kHydroNoDepth;
            r.code = formats::hydro_record_code(f.water_level, f.code);
            out.push_back(r);
        }
    }
    return out;
}

// An outline of the area: first point code 1, then 2, the last point code 3 (not repeating
// the first).
std::vector<hyd::INV_NAV_RECORD> outline(const SurveyArea& a, double shrink = 1.0) {
    // shrink scales the outline about the centre of the area, so a value below 1 gives a second
    // outline lying inside the first.
    const double h = a.half_lat * shrink, w = a.half_lon * shrink;
    // Runs clockwise from the north-west corner. The south-west corner is cut off by two points,
    // which makes five corners in place of four and an outline that is not simply its own box.
    const double corners[5][2] = {{a.clat + h, a.clon - w},
                                  {a.clat + h, a.clon + w},
                                  {a.clat - h, a.clon + w},
                                  {a.clat - h, a.clon - w * 0.4},
                                  {a.clat - h * 0.6, a.clon - w}};
    std::vector<hyd::INV_NAV_RECORD> nav;
    for (int i = 0; i < 5; ++i) {
        hyd::INV_NAV_RECORD r;
        r.code = static_cast<int16_t>(i == 0 ? 1 : (i == 4 ? 3 : 2));
        r.lat_e4deg = static_cast<int32_t>(round_half_away(corners[i][0] * 1e4));
        // Corners may pass 180 while they are computed from the centre, so the longitude is
        // wrapped on storing, at a resolution of 0.0001 degree.
        r.lon_e4deg = static_cast<int32_t>(round_half_away(wrap_lon(corners[i][1]) * 1e4));
        nav.push_back(r);
    }
    return nav;
}

// Box (degrees x 100) around records and navigation; east below west crosses 180.
hyd::LimitsCdeg limits_of(const std::vector<B93_RECORD>& records,
                          const std::vector<hyd::INV_NAV_RECORD>& nav) {
    // Records and navigation points are put into one list in degrees, since they use different
    // scales. At least one point must be present, because the first one seeds the longitudes
    // below.
    std::vector<LatLon> points;
    for (const B93_RECORD& r : records)
        points.push_back(LatLon{r.lat_udeg / 1e6, r.lon_udeg / 1e6});
    for (const hyd::INV_NAV_RECORD& n : nav)
        points.push_back(LatLon{n.lat_e4deg / 1e4, n.lon_e4deg / 1e4});
    double north = -90, south = 90;
    double west = points.front().lon, east = west;
    // Longitudes relative to the first point, so that a survey across 180 keeps one box.
    for (const LatLon& p : points) {
        north = std::max(north, p.lat);
        south = std::min(south, p.lat);
        // Longitudes are unrolled from the first point and may leave -180 .. 180: with a first
        // point at 179.9, one at -179.9 becomes 180.1. Plain minimum and maximum would otherwise
        // stretch the box almost round the globe.
        const double u = points.front().lon + lon_difference(points.front().lon, p.lon);
        west = std::min(west, u);
        east = std::max(east, u);
    }
    // Brings an unrolled edge back into range after the extremes are known: 18010 becomes -17990.
    // This is what leaves east below west for a box across 180.
    auto wrap_cdeg = [](int64_t v) { return v > 18000 ? v - 36000 : (v < -18000 ? v + 36000 : v); };
    hyd::LimitsCdeg box;
    // Edges are rounded outward so that the box still holds its points: a north of 42.351 becomes
    // 4236, and a south of 42.351 becomes 4235. The 1e-9 absorbs floating-point error, which could
    // otherwise push an exact hundredth out by one.
    box.north_cdeg = static_cast<int16_t>(std::ceil(north * 100.0 - 1e-9));
    box.south_cdeg = static_cast<int16_t>(std::floor(south * 100.0 + 1e-9));
    box.west_cdeg =
        static_cast<int16_t>(wrap_cdeg(static_cast<int64_t>(std::floor(west * 100.0 + 1e-9))));
    box.east_cdeg =
        static_cast<int16_t>(wrap_cdeg(static_cast<int64_t>(std::ceil(east * 100.0 - 1e-9))));
    return box;
}

// Counts the codes that end a piece of navigation, so an outline or track adds one however many
// points it has, and a single point adds one by itself. A piece without its ending code would not
// be counted.
int count_segments(const std::vector<hyd::INV_NAV_RECORD>& nav) {
    int segments = 0;
    for (const hyd::INV_NAV_RECORD& r : nav) {
        if (r.code == hyd::kNavCloseOutline || r.code == hyd::kNavSinglePoint ||
            r.code == hyd::kNavTrackEnd) {
            ++segments;
        }
    }
    return segments;
}

// Hundredths of a degree as text with two decimals, so 4236 gives 42.36. The callers use width 6
// for latitudes and 7 for longitudes, which is what -179.50 needs.
std::string cdeg_text(int v, int width) {
    return formats::format_f(v / 100.0, width, 2);
}

// Numbers all header lines, including those to which a builder gave no other field. Both header
// builders call it as their last step.
void set_sequence_numbers(HEADER_RECORD_SET& h) {
    for (int line = 1; line <= formats::kHeaderLines; ++line) {
        h.set_field(line, formats::header_fields::kSequenceColumn,
                    formats::header_fields::kSequenceWidth, zero(line, 2));
    }
}

// Whole metres. Both values stay 0 when no record carries a depth, so a result of 0 and 0 can also
// mean that there was nothing to measure.
struct DepthStats {
    int16_t min_m = 0;
    int16_t max_m = 0;
};

DepthStats depth_stats(const std::vector<B93_RECORD>& records) {
    DepthStats s;
    // Marks that no depth has been seen yet. Without it the initial 0 would win as the minimum for
    // a survey whose depths are all positive.
    bool first = true;
    for (const B93_RECORD& r : records) {
        if (r.depth_dm == formats::kHydroNoDepth) continue;
        // Integer division cuts off the decimetres: 127 dm counts as 12 m, for the minimum as well
        // as for the maximum.
        const int16_t m = static_cast<int16_t>(r.depth_dm / 10);
        if (first || m < s.min_m) s.min_m = m;
        if (first || m > s.max_m) s.max_m = m;
        first = false;
    }
    return s;
}

// Hydrographic -----------------------------------------------------------------------------

struct Platform {
    const char* name;
    const char* prefix;  // Vask characters 1-4: they sort as the names do
    int first_year;
    // The two years bound the draw of a survey year in plan_hyd, which also caps it at 2024. A
    // later last_year therefore has no effect on the ordinary surveys.
    int last_year;
    // Bits can be combined: 3 means Atlantic and Gulf, 5 means Atlantic and Pacific. plan_hyd
    // tests them against the coast of a site, so at least one site must exist for the bits given
    // here.
    int coasts;  // bit 1 Atlantic, 2 Gulf, 4 Pacific
    const char* chief;
};

// Sorted by name.
const std::vector<Platform>& platforms() {
    // The position in this table matters as well as the order. Drafts store it as a number, and
    // plan_hyd names the rows 3, 8 and 11 directly, so a new row in the middle has to be matched
    // there.
    static const std::vector<Platform> kPlatforms = {
        {"BOWISTEAD", "BOWI", 1946, 1967, 4, "CDR A.N. TALLISKER"},
        {"DAVINTRY", "DAVI", 1967, 1989, 4, "CDR R.M. HOLLINSHEAD"},
        {"EXPLORANT", "EXPL", 1940, 1968, 5, "CAPT E.V. MARLOCK"},
        {"FAIRHOLME", "FAIR", 1968, 2024, 4, "CDR M.J. CASTERBY"},
        {"HECKSWORTH", "HECK", 1967, 1995, 3, "LT J.A. KNEVETT"},
        {"HYDROMEL", "HYDR", 1931, 1969, 3, "CAPT R.F. LUSBY"},
        {"LYDOVALE", "LYDO", 1930, 1947, 1, "LCDR P.C. DOYNTON"},
        {"MT MIRRENFORD", "MTMI", 1968, 1995, 3, "CDR K.W. PERRIVALE"},
        {"PEIRSTOW", "PEIR", 1963, 1992, 3, "CDR D.B. MACFARREN"},
        {"RAINSHIER", "RAIN", 1968, 2024, 4, "CDR G.E. HALLORAN"},
        {"RUDESMERE", "RUDE", 1967, 2008, 3, "LT C.M. WILSTROP"},
        {"THOMASINA GREY", "THOM", 2003, 2029, 3, "CDR L.A. EVANSBY"},
        {"WHITSEND", "WHIT", 1963, 2003, 3, "CDR E.R. PAGETT"},
    };
    return kPlatforms;
}

struct Site {
    const char* general;
    const char* specific;
    double lat, lon;
    // One bit, not a combination. It is tested against the platform's coasts and also chooses the
    // project letter, the vertical datum and other texts in the header.
    int coast;  // 1 Atlantic, 2 Gulf, 4 Pacific
    // plan_hyd varies this depth by up to 15 percent and the direction after it by up to 20
    // degrees, so surveys at one site do not repeat the same sea floor.
    double base_m;
    double seaward_deg;
};

const std::vector<Site>& hydro_sites() {
    // A draft refers to its site by position in this table, and the project number in the header
    // is computed from that position. Reordering the rows changes the generated headers.
    static const std::vector<Site> kSites = {
        {"GULF OF MAINE", "APPROACHES TO PORTLAND", 43.45, -69.90, 1, 45, 135},
        {"MASSACHUSETTS", "MASSACHUSETTS BAY", 42.35, -70.62, 1, 35, 90},
        {"RHODE ISLAND", "SOUTH OF BLOCK ISLAND", 40.95, -71.45, 1, 38, 180},
        {"NEW YORK", "APPROACHES TO NEW YORK HARBOR", 40.33, -73.70, 1, 22, 150},
        {"NEW JERSEY", "OFF ATLANTIC CITY", 39.22, -74.12, 1, 18, 120},
        {"DELAWARE", "APPROACHES TO DELAWARE BAY", 38.74, -74.85, 1, 16, 110},
        {"VIRGINIA", "APPROACHES TO CHESAPEAKE BAY", 36.90, -75.82, 1, 14, 90},
        {"NORTH CAROLINA", "OFF CAPE HATTERAS", 35.08, -75.33, 1, 25, 120},
        {"NORTH CAROLINA", "ONSLOW BAY", 34.05, -77.33, 1, 20, 140},
        {"SOUTH CAROLINA", "APPROACHES TO CHARLESTON", 32.58, -79.62, 1, 12, 120},
        {"FLORIDA", "OFF JACKSONVILLE", 30.35, -81.18, 1, 15, 90},
        {"FLORIDA", "OFF MIAMI", 25.75, -80.04, 1, 30, 90},
        {"FLORIDA", "OFF TAMPA BAY", 27.55, -83.05, 2, 12, 270},
        {"FLORIDA", "OFF CAPE SAN BLAS", 29.45, -85.22, 2, 20, 200},
        {"ALABAMA", "APPROACHES TO MOBILE BAY", 30.05, -88.10, 2, 14, 180},
        {"LOUISIANA", "OFF CHANDELEUR ISLANDS", 29.45, -88.60, 2, 22, 150},
        {"TEXAS", "APPROACHES TO GALVESTON BAY", 29.10, -94.60, 2, 13, 160},
        {"TEXAS", "OFF CORPUS CHRISTI", 27.65, -97.02, 2, 18, 100},
        {"CALIFORNIA", "APPROACHES TO SAN DIEGO", 32.65, -117.36, 4, 40, 250},
        {"CALIFORNIA", "SANTA BARBARA CHANNEL", 34.23, -119.85, 4, 120, 200},
        {"CALIFORNIA", "MONTEREY BAY", 36.80, -121.95, 4, 60, 270},
        {"CALIFORNIA", "GULF OF THE FARALLONES", 37.70, -122.75, 4, 45, 240},
        {"CALIFORNIA", "OFF HUMBOLDT BAY", 40.85, -124.32, 4, 40, 270},
        {"OREGON", "APPROACHES TO COLUMBIA RIVER", 46.20, -124.25, 4, 30, 270},
        {"WASHINGTON", "OFF GRAYS HARBOR", 46.95, -124.35, 4, 35, 270},
    };
    return kSites;
}

enum class HydSpecial { None, Multibeam, BlankVoldir, Late, MissingFile, DatumShift, LongId };

// Gives each special case to one fixed survey index, so a database built with fewer than six
// surveys lacks the later ones. The index is that of creation, not the place in the final sorted
// list.
HydSpecial hyd_special(int index) {
    switch (index) {
        case 0:
            return HydSpecial::Multibeam;
        case 1:
            return HydSpecial::BlankVoldir;
        case 2:
            return HydSpecial::Late;
        case 3:
            return HydSpecial::MissingFile;
        case 4:
            return HydSpecial::DatumShift;
        case 5:
            return HydSpecial::LongId;
        default:
            return HydSpecial::None;
    }
}

const char* hyd_note(HydSpecial s) {
    switch (s) {
        case HydSpecial::Multibeam:
            return "multibeam soundings in an .m93 file (VOLDIR EZ01)";
        case HydSpecial::BlankVoldir:
            return "blank VOLDIR: on no volume";
        case HydSpecial::Late:
            return "added 2030: after 2026-12-17";
        case HydSpecial::MissingFile:
            return "survey file deliberately missing from its volume";
        case HydSpecial::DatumShift:
            return "datum shift in loc+14 values 5 and 6";
        case HydSpecial::LongId:
            return "seven-character survey id";
        case HydSpecial::None:
            break;
    }
    return "";
}

// Carries the choices for one survey from the first pass to the numbering pass. The header is
// written only then, because it contains the survey id and number, which depend on the years of
// all surveys.
struct HydDraft {
    int index = 0;
    HydSpecial special = HydSpecial::None;
    int platform = 0;
    int site = 0;
    int first_year = 0, last_year = 0;
    int32_t add_date = 0;
    SurveyArea area;
    DepthField field;
    // The datum the records are in and the datum of the original survey. They differ when an older
    // survey is taken as converted.
    std::string datum_records, datum_original;
    std::string scale;
    // Two characters for the volume, then two for the folder. An empty string means that the
    // survey gets no file location.
    std::string voldir;
};

// A code with its text. Despite its name it also serves the area, grid, projection and sounding
// datum tables.
struct DatumName {
    const char* code;
    const char* name;
};

// The name of code in the list; fallback for a code not in it.
const char* named(const std::vector<DatumName>& list, const std::string& code,
                  const char* fallback = "") {
    // Compares the characters, not the pointers, and returns the first match. The result points to
    // a string literal or to the caller's fallback, so nothing has to be freed.
    for (const DatumName& d : list) {
        if (code == d.code) return d.name;
    }
    return fallback;
}

// A code list of the given layout: the entries, then the terminator line.
ListFilePlan code_list(const formats::CodeListLayout& layout, const std::vector<DatumName>& entries,
                       formats::CodeEntry terminator) {
    ListFilePlan list;
    list.extension = std::string(layout.extension);
    list.layout = layout;
    // Entries keep the order of the table. The terminator goes into its own field below and is not
    // appended here, so a table must not contain it.
    for (const DatumName& d : entries) list.codes.entries.push_back({d.code, d.name});
    list.codes.terminator = std::move(terminator);
    return list;
}

const std::vector<DatumName>& hyd_datums() {
    static const std::vector<DatumName> kDatums = {
        {"ZUV01", "United States Standard Datum"},
        {"ZUV02", "North American Datum 1913"},
        {"ZUV03", "Local Astronomic Datum"},
        {"ZUV04", "Local Triangulation Datum"},
        {"ZUV05", "Local Island Datum"},
        {"ZUV06", "North American Datum 1927"},
        {"ZUV30", "Local Datum, Unspecified"},
        {"ZUV31", "North American Datum of 1983"},
        {"ZUV33", "World Geodetic System (WGS) 1972"},
        {"ZUV34", "World Geodetic System (WGS) 1984"},
        {"QMXHA", "Early Hawaiian Island Datums"},
        {"QMXPR", "Early Puerto Rico Island Datums"},
        {"QMXSL", "Early St. Laurence Island Datums"},
        {"QMXSG", "Early St. George Island Datums"},
        {"QMXSP", "Early St. Paul Island Datums"},
        {"QMXAL", "Early Alaska Datums"},
    };
    return kDatums;
}

const char* datum_name(const std::string& code) {
    // A code missing from the table gives the same text as the terminator entry of the horizontal
    // datum list, so the two are to be changed together.
    return named(hyd_datums(), code, "Undetermined Datum");
}

const std::vector<DatumName>& hyd_vertical_datums() {
    // The hydrographic header uses codes 02 and 03 and writes their names out itself. A change to
    // those two names here has to be made there as well.
    static const std::vector<DatumName> kVertical = {
        {"00", "Undetermined vertical datum"},
        {"01", "Mean sea level"},
        {"02", "Mean low water"},
        {"03", "Mean lower low water"},
        {"04", "Mean low water springs"},
        {"05", "Lowest normal low water"},
        {"06", "Mean lower low water springs"},
        {"07", "Lowest astronomical tide"},
        {"10", "Mean high water"},
        {"11", "Mean higher high water"},
        {"20", "Low water datum, Great Lakes"},
        {"21", "River low water reference plane"},
    };
    return kVertical;
}

void plan_hyd(HydDraft& d, Rng& rng, const BuildContext& context) {
    // The special cases do not get a path of their own. The general choices are drawn first and
    // single values are then replaced, so most of a special survey is made like any other.
    d.special = hyd_special(d.index);
    const std::vector<Platform>& ps = platforms();
    // Platforms are taken in turn, so with 13 surveys or more each row of the table has been used
    // once before the special cases below replace some.
    d.platform = d.index % static_cast<int>(ps.size());
    const Platform& p = ps[static_cast<size_t>(d.platform)];
    d.first_year = static_cast<int>(rng.int_range(p.first_year, std::min(p.last_year, 2024)));
    // The fixed years lie within the service years of the chosen rows. Row 3 runs from 1968 to
    // 2024, row 11 to 2029 and row 8 from 1963 to 1992.
    if (d.special == HydSpecial::Multibeam) d.platform = 3, d.first_year = 2012;  // FAIRWEATHER
    if (d.special == HydSpecial::Late) d.platform = 11, d.first_year = 2029;  // THOMAS JEFFERSON
    if (d.special == HydSpecial::DatumShift) d.platform = 8, d.first_year = 1978;  // PEIRCE
    // Read again because a special case may have changed the platform. p above served the year
    // draw, while the sites must fit the coasts of the final platform.
    const Platform& plat = ps[static_cast<size_t>(d.platform)];
    d.last_year = d.first_year + (rng.chance(0.3) ? 1 : 0);
    std::vector<int> sites;
    for (size_t i = 0; i < hydro_sites().size(); ++i) {
        // A bitwise test: coasts of 3 accept sites with coast 1 or 2 and refuse those with 4.
        if (hydro_sites()[i].coast & plat.coasts) sites.push_back(static_cast<int>(i));
    }
    d.site = rng.pick(sites);
    const Site& s = hydro_sites()[static_cast<size_t>(d.site)];
    d.area.clat = s.lat + rng.range(-0.02, 0.02);
    d.area.clon = s.lon + rng.range(-0.02, 0.02);
    d.area.half_lat = rng.range(0.010, 0.030);
    d.area.half_lon = rng.range(0.012, 0.040);
    d.field.base_m = s.base_m * rng.range(0.85, 1.15);
    d.field.gradient_m_per_deg = rng.range(80.0, 260.0);
    d.field.direction_deg = s.seaward_deg + rng.range(-20.0, 20.0);
    d.field.wave_m = rng.range(0.3, 2.0);
    d.field.phase = rng.range(0.0, 6.0);

    // The survey enters the archive some years after it ended, but no later than 2026. A survey
    // ending in 2024 with a delay of 4 years is therefore dated 2026, not 2028.
    const int add_year = std::min(d.last_year + static_cast<int>(rng.int_range(1, 4)), 2026);
    d.add_date = add_year * 10000 + static_cast<int32_t>(rng.int_range(1, 12)) * 100 +
                 static_cast<int32_t>(rng.int_range(1, 28));
    // Keeps ordinary surveys at or before 30 November 2026, ahead of the date named in the note of
    // the late survey. The next line then sets that one survey to 2030.
    if (add_year == 2026 && d.add_date > 20261130) d.add_date = 20261130;
    if (d.special == HydSpecial::Late) d.add_date = 20300115;

    // Surveys before 1986 start on ZUV06, and about three in ten of them have their records
    // converted to ZUV31. From 1986 on both datums are ZUV31, so no conversion appears.
    if (d.first_year < 1986) {
        d.datum_original = "ZUV06";
        d.datum_records = rng.chance(0.3) ? "ZUV31" : "ZUV06";
    } else {
        d.datum_original = d.datum_records = "ZUV31";
    }
    if (d.special == HydSpecial::DatumShift) d.datum_original = d.datum_records = "ZUV33";

    // A scale that is listed twice has two chances in the draw. The mixed forms, with and without
    // the leading 1:, vary the text that a reader of the header field meets.
    static const std::vector<std::string> kOldScales = {"1:10,000", "1:20,000",     "1:20,000",
                                                        "1:40,000", "1:5000/10000", "10000/20000"};
    static const std::vector<std::string> kNewScales = {"1:5,000", "1:10,000", "1:10,000",
                                                        "1:20,000", "1:5000/10000"};
    // One draw is made whichever list is used, so the choice of list does not shift later draws of
    // the survey.
    d.scale = d.first_year < 1970 ? rng.pick(kOldScales) : rng.pick(kNewScales);

    if (context.large()) {
        // The last digit of the index chooses the folder and the tens digit the volume: index 23
        // gives volume 03 and folder 04, so 0304. Volumes 01 to 10 are the ones volumes_for makes
        // for the large archive.
        d.voldir = zero(1 + (d.index / 10) % 10, 2) + zero(1 + d.index % 10, 2);
    } else {
        static const char* kFolders[] = {"0101", "0102", "0103", "0104", "0201", "0202", "0203"};
        // These folders name volumes 01 and 02 only, which are the two that volumes_for makes for
        // the small archive. A new volume number here needs a volume there.
        d.voldir = kFolders[d.index % 7];
    }
    // EZ is the volume appended separately in build_hydrographic_database. Both overrides come
    // after the general choice, which would otherwise overwrite them.
    if (d.special == HydSpecial::Multibeam) d.voldir = "EZ01";
    if (d.special == HydSpecial::BlankVoldir) d.voldir.clear();
}

// Needs an entry whose survey id, number, add date and box are already filled, since it copies
// them into fixed columns. Each set_field call names the line, the first column, the width and the
// text.
HEADER_RECORD_SET hyd93_header(const HydDraft& d, const hyd::INV_SURVEY_ENTRY& e, bool soundings,
                               bool has_features) {
    const Platform& p = platforms()[static_cast<size_t>(d.platform)];
    const Site& s = hydro_sites()[static_cast<size_t>(d.site)];
    HEADER_RECORD_SET h;
    h.set_field(1, 1, 1, "4");
    h.set_field(1, 2, 8, e.survey_id);
    h.set_field(1, 10, 5, "HYD93");
    h.set_field(1, 15, 8, e.number);
    // Becomes S, F or SF, depending on which kinds of record the survey holds.
    h.set_field(1, 27, 5, std::string(soundings ? "S" : "") + (has_features ? "F" : ""));
    // Takes the earlier of the add date and the last day of the final survey year. A survey ending
    // in 1978 and added in 1980 shows 19781231.
    h.set_field(1, 32, 8, zero(std::min<int32_t>(e.add_date, d.last_year * 10000 + 1231), 8));
    h.set_field(
        1, 40, 39,
        d.first_year < 1970 ? "ZUV COAST AND GEODETIC OFFICE" : "ZUV NATIONAL OCEAN OFFICE");
    h.set_field(2, 1, 18, "UNITED STATES");
    h.set_field(2, 19, 21, p.name);
    h.set_field(2, 40, 1, "1");
    h.set_field(2, 41, 6, "SHIP");
    h.set_field(2, 47, 32, p.chief);
    // Builds the project number from coast, site, platform and year. Site 2 on the Atlantic,
    // surveyed by the RUDE platform in 1978, gives OPR-D114-RUDE-78, because 100 + 2 * 7 is 114.
    h.set_field(3, 1, 29,
                "OPR-" + std::string(s.coast == 4 ? "L" : (s.coast == 2 ? "K" : "D")) +
                    zero(100 + d.site * 7 % 900, 3) + "-" + p.prefix + "-" +
                    zero(d.first_year % 100, 2));
    h.set_field(3, 30, 29,
                d.special == HydSpecial::Multibeam ? "FULL COVERAGE MULTIBEAM SURVEY"
                                                   : "BASIC HYDROGRAPHIC SURVEY");
    h.set_field(3, 59, 4, zero(d.first_year, 4));
    h.set_field(3, 63, 4, zero(d.last_year, 4));
    h.set_field(3, 67, 12, d.scale);
    h.set_field(4, 1, 26, s.general);
    h.set_field(4, 27, 52, s.specific);
    h.set_field(5, 1, 42, d.first_year < 1950 ? "ADEQUATE; SUPERSEDES PRIOR SURVEYS" : "ADEQUATE");
    h.set_field(5, 43, 36, "VERIFIED AND SMOOTH SHEET COMPLETE");
    // The first true condition decides, so the years must stay in ascending order. A survey of
    // 1978 passes the first two tests and gets the text for years before 1993.
    h.set_field(6, 1, 78,
                d.first_year < 1945   ? "THREE-POINT SEXTANT FIXES ON SHORE SIGNALS"
                : d.first_year < 1975 ? "RAYDIST; THREE-POINT SEXTANT FIXES"
                : d.first_year < 1993 ? "MINI-RANGER MICROWAVE POSITIONING"
                                      : "DIFFERENTIAL GPS");
    h.set_field(7, 1, 5, d.datum_records);
    h.set_field(7, 6, 34, datum_name(d.datum_records));
    h.set_field(7, 40, 5, d.datum_original);
    h.set_field(7, 45, 34, datum_name(d.datum_original));
    // Code 03 goes to Pacific sites and to surveys from 1980 on, 02 to the others. The name below
    // is chosen from the second digit of the same string, so code and name cannot disagree.
    const char* vd = (s.coast == 4 || d.first_year >= 1980) ? "03" : "02";
    h.set_field(8, 1, 2, vd);
    h.set_field(8, 3, 51, vd[1] == '3' ? "Mean lower low water" : "Mean low water");
    h.set_field(8, 54, 4, s.coast == 4 ? "1.7" : (s.coast == 2 ? "0.5" : "1.2"));
    // The unit is header text only. The stored records use the same units whatever the year of the
    // survey.
    h.set_field(8, 58, 21, d.first_year < 1980 ? "FEET" : "METERS");
    h.set_field(9, 1, 78,
                d.first_year < 1940                  ? "LEAD LINE"
                : d.special == HydSpecial::Multibeam ? "MULTIBEAM ECHO SOUNDER"
                                                     : "SINGLE BEAM ECHO SOUNDER");
    h.set_field(10, 1, 1, d.first_year < 1940 ? "5" : "1");
    h.set_field(
        10, 2, 77,
        d.first_year < 1940 ? "NON-ACOUSTIC DEPTH MEASUREMENT" : "CORRECTED, VELOCITY CASTS");
    h.set_field(11, 1, 78, "TIDE AND SETTLEMENT CORRECTED; SMOOTH SHEET DIGITIZED");
    h.set_field(12, 1, 52, "SURV,LAT,LON,DEPTH,TYP,CCODE(A8,F9.6,F10.6,I6,I1,I3)");
    // The box is computed in the first pass from records and navigation. Calling this function
    // before that would print empty limits.
    h.set_field(12, 53, 6, cdeg_text(e.box.box.north_cdeg, 6));
    h.set_field(12, 59, 6, cdeg_text(e.box.box.south_cdeg, 6));
    h.set_field(12, 65, 7, cdeg_text(e.box.box.west_cdeg, 7));
    h.set_field(12, 72, 7, cdeg_text(e.box.box.east_cdeg, 7));
    h.set_field(13, 1, 78, "SAMPLE ARCHIVE SURVEY " + e.survey_id + " BY " + p.name);
    if (d.special != HydSpecial::None) h.set_field(14, 1, 78, hyd_note(d.special));
    set_sequence_numbers(h);
    return h;
}

std::vector<VolumePlan> volumes_for(const std::string& database, const std::string& prefix,
                                    const BuildContext& context) {
    std::vector<VolumePlan> volumes;
    // Must cover the volume digits that plan_hyd gives out: 01 to 10 for the large archive, 01 and
    // 02 for the small one.
    const int count = context.large() ? 10 : 2;
    for (int v = 1; v <= count; ++v) {
        VolumePlan plan;
        plan.volume_id = prefix + zero(v, 2);
        plan.disc = plan.volume_id;
        plan.database = database;
        // Only volume 02 sets this flag, so both settings occur even in the small archive. A copy
        // made from that volume inherits it.
        plan.upper_case = v == 2;
        volumes.push_back(plan);
    }
    return volumes;
}

}  // namespace

// Works in two passes over drafts and surveys, which share an index. The first makes the records,
// navigation, box and counts; the second assigns ids and numbers in order of year and then writes
// the headers. Sorting comes after both, because it breaks the match between the two vectors.
// Volumes, code lists and areas are added at the end.
HydroDatabase build_hydrographic_database(const BuildContext& context) {
    HydroDatabase db;
    db.id = "hydzuv";
    db.kind = hyd::Kind::Hydrographic;
    const int count = survey_count(context, db.id);
    std::vector<HydDraft> drafts(static_cast<size_t>(count));
    std::vector<HydroSurvey> surveys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        HydDraft& d = drafts[static_cast<size_t>(i)];
        d.index = i;
        // Each survey draws from its own stream, so an extra draw in one leaves the content of the
        // others as it was.
        Rng rng = Rng::stream(context.seed, kStreamHydrographic, static_cast<uint64_t>(i));
        plan_hyd(d, rng, context);
        HydroSurvey& s = surveys[static_cast<size_t>(i)];
        int soundings;
        int feature_count;
        // The large archive gives its surveys only a handful of soundings and at most one feature,
        // which keeps its size down while the number of surveys grows.
        if (context.large()) {
            soundings = static_cast<int>(rng.int_range(1, 4));
            feature_count = rng.chance(0.3) ? 1 : 0;
        } else {
            soundings = static_cast<int>(d.first_year < 1950 ? rng.int_range(200, 500)
                                                             : rng.int_range(300, 1300));
            feature_count = static_cast<int>(rng.int_range(2, 14));
        }
        std::vector<B93_RECORD> records = sounding_lines(d.area, d.field, soundings, rng);
        std::vector<B93_RECORD> feats = features(d.area, d.field, feature_count, rng);
        // The multibeam survey reuses the ordinary soundings and converts them to whole metres,
        // rounding 127 dm to 13 m. Its features are dropped, so feature count and feature code
        // stay zero for it.
        if (d.special == HydSpecial::Multibeam) {
            s.file_kind = formats::HydroFileKind::kM93;
            for (const B93_RECORD& r : records) {
                M93_RECORD m;
                m.lat_udeg = r.lat_udeg, m.lon_udeg = r.lon_udeg;
                m.depth_m = static_cast<int16_t>(round_half_away(r.depth_dm / 10.0));
                s.m93.push_back(m);
            }
            feats.clear();
        } else {
            s.b93 = records;
            // Features follow the soundings in the one record list. The two counts further down
            // therefore come from the separate vectors, not from this one.
            s.b93.insert(s.b93.end(), feats.begin(), feats.end());
        }
        s.region = hydro_sites()[static_cast<size_t>(d.site)].specific;
        s.table_region = hydro_sites()[static_cast<size_t>(d.site)].general;
        s.note = hyd_note(d.special);

        hyd::INV_SURVEY_ENTRY& e = s.entry;
        e.add_date = d.add_date;
        e.voldir = d.voldir;
        // Twelve characters, one per kind of data, with 0 for a kind that is absent. Position k
        // belongs to e.counts[k], so a code and its count have to be set at the same index.
        std::string codes(12, '0');
        const char kind = d.first_year < 1960 ? '1' : '2';
        if (d.special == HydSpecial::Multibeam) {
            codes[7] = '2';
            e.voldir2 = "A1";
            e.counts[7] = static_cast<int32_t>(s.m93.size());
            e.total_points = static_cast<int32_t>(s.m93.size());
        } else {
            codes[0] = kind;
            e.counts[0] = static_cast<int32_t>(records.size());
            // The code is set only when features exist, and the count is then 0 as well when there
            // are none. Both stay consistent without a separate case.
            if (!feats.empty()) codes[9] = kind;
            e.counts[9] = static_cast<int32_t>(feats.size());
            e.total_points = static_cast<int32_t>(s.b93.size());
        }
        e.parameter_codes = codes;
        e.nav = outline(d.area);
        // Every fourth survey of the small archive, from index 1 on, gets a second outline. Its
        // navigation then has 2 segments and 10 points in place of 1 and 5.
        if (!context.large() && i % 4 == 1) {
            // A second sheet: an inner outline of the same survey.
            std::vector<hyd::INV_NAV_RECORD> inner = outline(d.area, 0.45);
            e.nav.insert(e.nav.end(), inner.begin(), inner.end());
        }
        // Collects both record kinds in one form, so that limits and depth statistics need a
        // single path. For the multibeam survey the depths are those already rounded to metres.
        std::vector<B93_RECORD> all = s.b93;
        for (const M93_RECORD& m : s.m93) all.push_back(m.as_b93());
        // The navigation has to be complete by now, since the box covers both the records and the
        // outline points.
        e.box.box = limits_of(all, e.nav);
        e.box.first_year = static_cast<int16_t>(d.first_year);
        e.box.last_year = static_cast<int16_t>(d.last_year);
        const DepthStats stats = depth_stats(all);
        e.nav_summary.nav_segments = static_cast<int16_t>(count_segments(e.nav));
        e.nav_summary.nav_points = static_cast<int16_t>(e.nav.size());
        e.nav_summary.min_depth = stats.min_m;
        e.nav_summary.max_depth = stats.max_m;
        e.extent.extent = e.box.box;
        // Only this survey fills the two shift fields. plan_hyd has set both of its datums to
        // ZUV33 to go with them.
        if (d.special == HydSpecial::DatumShift) {
            e.extent.datum_shift_lat = 148;
            e.extent.datum_shift_lon = 523;
        }
    }

    // Survey ids in order of the survey years, Vask serials per platform likewise.
    std::vector<size_t> by_year(drafts.size());
    for (size_t i = 0; i < by_year.size(); ++i) by_year[i] = i;
    // The stable sort keeps surveys of the same year in index order, so the ids come out the same
    // on each run.
    std::stable_sort(by_year.begin(), by_year.end(), [&](size_t a, size_t b) {
        return drafts[a].first_year < drafts[b].first_year;
    });
    // Counts the surveys of each platform, keyed by its position in platforms(). A missing key
    // starts at 0, so the first serial is 1.
    std::map<int, int> serials;
    for (size_t rank = 0; rank < by_year.size(); ++rank) {
        const size_t i = by_year[rank];
        HydDraft& d = drafts[i];
        hyd::INV_SURVEY_ENTRY& e = surveys[i].entry;
        // The numbering pass uses separate streams, so its draws do not disturb the content made
        // above. The offset keeps the two sets of indexes apart as long as there are no more than
        // a million surveys.
        Rng rng = Rng::stream(context.seed, kStreamHydrographic, 1000000 + i);
        std::string id;
        if (context.large()) {
            // Five digits starting at 10000 run out near rank 90000, so the prefix changes there:
            // rank 89989 is H99989 and rank 89990 is W10000.
            id = rank < 89990 ? "H" + zero(static_cast<int64_t>(10000 + rank), 5)
                              : "W" + zero(static_cast<int64_t>(10000 + rank - 89990), 5);
        } else {
            // The random part is smaller than the step of 210, so ids rise with the year and
            // cannot repeat: rank 0 gives at most H04150 and rank 1 at least H04210.
            id = "H" + zero(static_cast<int64_t>(4000 + rank * 210 + rng.int_range(0, 150)), 5);
        }
        if (d.special == HydSpecial::LongId) id += "A";
        e.survey_id = id;
        const int serial = ++serials[d.platform];
        // The number is the four-character prefix with four digits, and it fills a header field of
        // eight. A fifth digit would not fit, so the build stops instead.
        if (serial > 9999) throw std::logic_error("too many surveys of one platform");
        e.number =
            std::string(platforms()[static_cast<size_t>(d.platform)].prefix) + zero(serial, 4);
        const bool soundings = e.counts[0] > 0 || e.counts[7] > 0;
        // Comes after the id and the number have been set, because the header copies both. The
        // counts, not the drafts, decide which record kinds it names.
        e.header = hyd93_header(d, e, soundings, e.counts[9] > 0);
        // A survey with a blank voldir keeps its file fields at their defaults. The missing-file
        // survey does get a location and is only marked as missing.
        if (!d.voldir.empty()) {
            const formats::HydroSurveyLocation where =
                formats::locate_hydro_survey(db.id, d.voldir, e.number, e.survey_id);
            surveys[i].file.volume_id = where.volume_id;
            surveys[i].file.relative = where.relative_path();
            surveys[i].file.missing = d.special == HydSpecial::MissingFile;
        }
    }

    // Platform order; the Vask numbers begin with the platform's code, so it is the number
    // order too.
    db.surveys = std::move(surveys);
    // Surveys of one source are ordered by number. After this step the positions in db.surveys no
    // longer match those in drafts, so nothing that needs a draft may follow.
    std::stable_sort(db.surveys.begin(), db.surveys.end(),
                     [](const HydroSurvey& a, const HydroSurvey& b) {
                         const std::string sa = hyd::source_of(a.entry, hyd::Kind::Hydrographic);
                         const std::string sb = hyd::source_of(b.entry, hyd::Kind::Hydrographic);
                         if (sa != sb) return sa < sb;
                         return a.entry.number < b.entry.number;
                     });

    db.volumes = volumes_for(db.id, "HYDRUX", context);
    // The multibeam volume lies on the disc of volume 02.
    VolumePlan ez = db.volumes[1];
    // A copy of volume 02 with only the id replaced, so it keeps that volume's disc and upper-case
    // flag. It relies on volumes_for having made at least two volumes.
    ez.volume_id = "HYDRUXEZ";
    db.volumes.push_back(ez);

    ListFilePlan plats;
    plats.extension = std::string(formats::kPlatformListExtension);
    // The platform list consists of plain lines without codes, unlike the lists made by code_list.
    // The order is that of the table, hence by name.
    for (const Platform& p : platforms()) plats.lines.push_back(p.name);
    db.lists.push_back(plats);
    db.lists.push_back(
        code_list(formats::kHydHorizontalDatumList, hyd_datums(), {"ZUVXX", "Undetermined Datum"}));
    db.lists.push_back(code_list(formats::kHydVerticalDatumList, hyd_vertical_datums(),
                                 {"99", "Unknown vertical datum"}));

    // Leaves the dateline flag at its default, as these three areas lie wholly in western
    // longitudes.
    auto area = [](std::string key, std::vector<formats::AreaVertex> vertices) {
        formats::PredefinedArea a;
        a.key = std::move(key);
        a.vertices = std::move(vertices);
        return a;
    };
    // Vertices are given as latitude and longitude, and the last one does not repeat the first.
    // The three areas follow the Atlantic, Gulf and Pacific coasts where the survey sites lie.
    db.areas.push_back(area("hydzuv01", {{45.500, -71.500},
                                         {44.500, -66.500},
                                         {40.000, -68.500},
                                         {35.500, -73.500},
                                         {31.000, -78.500},
                                         {24.500, -79.000},
                                         {24.500, -81.000},
                                         {31.500, -82.000},
                                         {36.000, -77.500},
                                         {40.000, -75.500},
                                         {42.000, -72.500}}));
    db.areas.push_back(area("hydzuv02", {{31.000, -98.000},
                                         {31.000, -82.500},
                                         {24.500, -81.500},
                                         {24.500, -90.000},
                                         {25.500, -97.800}}));
    db.areas.push_back(area("hydzuv03", {{49.000, -126.500},
                                         {49.000, -122.000},
                                         {32.000, -116.800},
                                         {31.500, -119.000},
                                         {40.000, -126.500}}));
    return db;
}

// Wyk --------------------------------------------------------------------------------------

namespace {

// The code is what a WykSite refers to. The name is looked up by it when the header is written.
struct Country {
    const char* code;
    const char* name;
};

const std::vector<Country>& countries() {
    // Each country code used in wyk_sites() has a row here. A code without one would leave the
    // country name in the header empty.
    static const std::vector<Country> kCountries = {
        {"AU", "AUSTRALIA"},      {"CA", "CANADA"},        {"CL", "CHILE"},  {"FJ", "FIJI"},
        {"GB", "UNITED KINGDOM"}, {"JP", "JAPAN"},         {"MX", "MEXICO"}, {"NO", "NORWAY"},
        {"NZ", "NEW ZEALAND"},    {"US", "UNITED STATES"},
    };
    return kCountries;
}

struct WykSite {
    const char* country;  // code
    const char* area_code;
    const char* general;
    const char* specific;
    double lat, lon;
    double base_m;
    double seaward_deg;
    const char* platform;
    const char* datum;  // horizontal datum code of modern surveys
    const char* grid;   // grid code
    const char* projection;
    const char* sounding_datum;
};

const std::vector<WykSite>& wyk_sites() {
    // Surveys take these sites in turn by position. build_wyk_database names position 9, the site
    // near 180 degrees, by number, so rows may be added only after it or with a change there.
    static const std::vector<WykSite> kSites = {
        {"US", "GM", "GULF OF MEXICO", "OFFSHORE LOUISIANA", 27.50, -90.50, 180, 160,
         "RV GULLHAVEN", "ZUV31", "SP", "LC", "MLLW"},
        {"US", "AT", "NORTH ATLANTIC", "HUDSON CANYON", 39.50, -72.40, 140, 130,
         "RV CALVIN P. ROOKE", "ZUV31", "UT", "TM", "MLLW"},
        {"CA", "AT", "NOVA SCOTIA", "OFF HALIFAX", 44.20, -63.00, 80, 150, "CGV TERNCLIFF", "ZUV31",
         "UT", "TM", "LLWLT"},
        {"CA", "SL", "GULF OF ST LAWRENCE", "LAURENTIAN CHANNEL", 48.55, -62.10, 250, 120,
         "CGV ANSELM T. BREDIN", "ZUV31", "UT", "TM", "LLWLT"},
        {"MX", "GM", "BAY OF CAMPECHE", "OFF COATZACOALCOS", 19.60, -94.20, 200, 0, "BI ALBATRESCA",
         "ZUV34", "UT", "TM", "MLLW"},
        {"MX", "GC", "GULF OF CALIFORNIA", "GUAYMAS BASIN", 27.20, -111.30, 900, 220,
         "BI RIO TEMPESTAD", "ZUV34", "UT", "TM", "MLLW"},
        {"JP", "PA", "PACIFIC COAST OF JAPAN", "OFF BOSO PENINSULA", 34.60, 140.30, 300, 135,
         "NAGISORA", "ZUV41", "UT", "TM", "LAT"},
        {"JP", "PA", "PACIFIC COAST OF JAPAN", "TOSA BAY", 33.20, 133.60, 150, 180, "TOSAKAZE",
         "ZUV41", "UT", "TM", "LAT"},
        {"NZ", "PA", "EAST COAST NORTH ISLAND", "HAWKE BAY", -39.30, 177.30, 60, 90,
         "RV PUKEKO TAI", "ZUV43", "NZ", "TM", "MLWS"},
        {"FJ", "PA", "SOUTH OF FIJI", "ACROSS 180 DEGREES", -21.50, 179.70, 2500, 180,
         "RV VATUKORO", "ZUV34", "GE", "ME", "MSL"},
        {"AU", "PA", "TASMAN SEA", "OFF SYDNEY", -33.90, 151.55, 120, 90, "ASV WOLLEMBI", "ZUV42",
         "UT", "TM", "LAT"},
        {"NO", "NS", "NORTH SEA", "OFF BERGEN", 60.40, 3.80, 250, 270, "MS HAVLODDEN", "ZUV40",
         "UT", "TM", "LAT"},
        {"GB", "NS", "NORTH SEA", "DOGGER BANK", 55.20, 1.60, 30, 45, "SV DOGGERMARK", "ZUV44",
         "BN", "TM", "LAT"},
        {"CL", "PA", "CENTRAL CHILE", "OFF VALPARAISO", -33.00, -72.10, 400, 270, "BI CERRO ALBAR",
         "ZUV45", "UT", "TM", "MLWS"},
    };
    return kSites;
}

struct Coverage {
    const char* code;
    const char* name;
};

const std::vector<Coverage>& coverages() {
    // The constants of CoverageUse are positions in this table: 7 is SU and 8 is TR. A row
    // inserted before them would silently give surveys another coverage code.
    static const std::vector<Coverage> kCoverages = {
        {"CO", "CONTOURS"},        {"DC", "DIGITAL CHARTS"}, {"DP", "DISCRETE POINTS"},
        {"HC", "HARDCOPY CHARTS"}, {"RP", "REPORTS"},        {"SC", "SOUNDINGS WITH CONTOURS"},
        {"SF", "NAV SURFACE"},     {"SU", "SURVEYS"},        {"TR", "TRACKLINES"},
        {"UN", "UNKNOWN"},         {"XX", "IN PROCESS"},
    };
    return kCoverages;
}

const std::vector<DatumName>& wyk_datums() {
    static const std::vector<DatumName> kDatums = {
        {"ZUV06", "North American Datum 1927"},
        {"ZUV31", "North American Datum of 1983"},
        {"ZUV33", "World Geodetic System (WGS) 1972"},
        {"ZUV34", "World Geodetic System (WGS) 1984"},
        {"ZUV40", "European Datum 1950"},
        {"ZUV41", "Tokyo Datum"},
        {"ZUV42", "Australian Geodetic Datum 1966"},
        {"ZUV43", "New Zealand Geodetic Datum 1949"},
        {"ZUV44", "Ordnance Survey of Great Britain 1936"},
        {"ZUV45", "Provisional South American Datum 1956"},
    };
    return kDatums;
}

const char* wyk_datum_name(const std::string& code) {
    // The fallback has the same text as the terminator of the horizontal datum list written at the
    // end of build_wyk_database.
    return named(wyk_datums(), code, "Unknown horizontal datum");
}

const std::vector<DatumName>& wyk_sounding_datums() {
    static const std::vector<DatumName> kDatums = {
        {"CD", "Chart datum, unspecified"},  {"ISLW", "Indian spring low water"},
        {"LAT", "Lowest astronomical tide"}, {"LLWLT", "Lower low water large tide"},
        {"MLLW", "Mean lower low water"},    {"MLW", "Mean low water"},
        {"MLWS", "Mean low water springs"},  {"MSL", "Mean sea level"},
    };
    return kDatums;
}

const std::vector<DatumName>& wyk_area_codes() {
    // Holds codes that no site uses, such as IN and SA, so the list file is longer than the set of
    // codes found in the surveys.
    static const std::vector<DatumName> kAreas = {
        {"AT", "North Atlantic Ocean"}, {"GC", "Gulf of California"},  {"GM", "Gulf of Mexico"},
        {"IN", "Indian Ocean"},         {"NS", "North Sea"},           {"PA", "Pacific Ocean"},
        {"SA", "South Atlantic Ocean"}, {"SL", "Gulf of St Lawrence"},
    };
    return kAreas;
}

const std::vector<DatumName>& wyk_grid_codes() {
    static const std::vector<DatumName> kGrids = {
        {"BN", "British National Grid"},         {"GE", "Geographic coordinates"},
        {"NZ", "New Zealand Map Grid"},          {"SP", "State Plane Coordinate System"},
        {"UT", "Universal Transverse Mercator"},
    };
    return kGrids;
}

const std::vector<DatumName>& wyk_projection_codes() {
    static const std::vector<DatumName> kProjections = {
        {"LC", "Lambert Conformal Conic"}, {"ME", "Mercator"},    {"PO", "Polyconic"},
        {"TM", "Transverse Mercator"},     {"UN", "Unprojected"},
    };
    return kProjections;
}

// The four special cases belong to survey indexes 0 to 3 and are assigned in build_wyk_database.
// Most of them replace a few values; the mixed case also adds navigation.
enum class WykSpecial { None, Dateline, Mixed, BlankProject, Confidential };

// Keeps what the header needs until the numbering pass, as HydDraft does for the hydrographic
// surveys.
struct WykDraft {
    int index = 0;
    WykSpecial special = WykSpecial::None;
    int site = 0;
    int coverage = 0;  // index into coverages()
    // All four dates are yyyymmdd numbers. Comparing two of them is valid, but adding days has to
    // go through day numbers.
    int32_t start_date = 0, end_date = 0, create_date = 0, add_date = 0;
    SurveyArea area;
    DepthField field;
    std::string voldir;
};

// The coverage codes the surveys use, by how they are navigated.
enum CoverageUse { kUseDC = 1, kUseDP = 2, kUseSC = 5, kUseSF = 6, kUseSU = 7, kUseTR = 8 };

const char* wyk_note(WykSpecial s) {
    switch (s) {
        case WykSpecial::Dateline:
            return "track crosses 180 degrees";
        case WykSpecial::Mixed:
            return "coverage area, track and single points";
        case WykSpecial::BlankProject:
            return "blank project fields";
        case WykSpecial::Confidential:
            return "confidential classification";
        case WykSpecial::None:
            break;
    }
    return "";
}

// Accepts a longitude past 180 and wraps it before scaling: 180.6 becomes -179.4 and is stored as
// -1794000.
hyd::INV_NAV_RECORD nav_point(int16_t code, double lat, double lon) {
    hyd::INV_NAV_RECORD r;
    r.code = code;
    r.lat_e4deg = static_cast<int32_t>(round_half_away(lat * 1e4));
    r.lon_e4deg = static_cast<int32_t>(round_half_away(wrap_lon(lon) * 1e4));
    return r;
}

// A track of soundings from one side of the area to the other: navigation codes 5, 6, 7.
void track(const SurveyArea& a, const DepthField& field, int soundings, Rng& rng, bool large,
           std::vector<B93_RECORD>& records, std::vector<hyd::INV_NAV_RECORD>& nav) {
    // The track starts south of the centre on the western side and ends north of it on the eastern
    // side. The end longitudes are left unwrapped, so the straight interpolation below also works
    // across 180.
    const double lat0 = a.clat - a.half_lat * rng.range(0.2, 0.9);
    const double lat1 = a.clat + a.half_lat * rng.range(0.2, 0.9);
    const double lon0 = a.clon - a.half_lon, lon1 = a.clon + a.half_lon;
    // At least two points are needed, because the next loop divides by nav_points - 1. With two,
    // the codes are just 5 and 7.
    const int nav_points = large ? 2 : static_cast<int>(rng.int_range(6, 14));
    for (int k = 0; k < nav_points; ++k) {
        const double f = static_cast<double>(k) / (nav_points - 1);
        const int16_t code = static_cast<int16_t>(k == 0 ? 5 : (k == nav_points - 1 ? 7 : 6));
        nav.push_back(nav_point(code, lat0 + (lat1 - lat0) * f + rng.noise() * 0.002,
                                lon0 + (lon1 - lon0) * f));
    }
    // Soundings are spaced evenly on the same line and do not coincide with the navigation points.
    // Both vectors are appended to, so a second call adds another track to the survey.
    for (int k = 0; k < soundings; ++k) {
        const double f = (k + 0.5) / soundings;
        const double lat = lat0 + (lat1 - lat0) * f + rng.noise() * 0.0003;
        const double lon = lon0 + (lon1 - lon0) * f;
        B93_RECORD r;
        r.lat_udeg = static_cast<int32_t>(round_half_away(lat * 1e6));
        r.lon_udeg = static_cast<int32_t>(round_half_away(wrap_lon(lon) * 1e6));
        r.depth_dm =
            static_cast<int32_t>(round_half_away(field.at(lat, lon, a.clat, a.clon) * 10.0));
        records.push_back(r);
    }
}

// Adds one navigation point and one sounding at the same position for each step, so the two
// numbers grow together. Each of these points also counts as a segment of its own in
// count_segments.
void single_points(const SurveyArea& a, const DepthField& field, int points, Rng& rng,
                   std::vector<B93_RECORD>& records, std::vector<hyd::INV_NAV_RECORD>& nav) {
    for (int k = 0; k < points; ++k) {
        const double lat = a.clat + rng.range(-0.9, 0.9) * a.half_lat;
        const double lon = a.clon + rng.range(-0.9, 0.9) * a.half_lon;
        nav.push_back(nav_point(hyd::kNavSinglePoint, lat, lon));
        B93_RECORD r;
        r.lat_udeg = static_cast<int32_t>(round_half_away(lat * 1e6));
        r.lon_udeg = static_cast<int32_t>(round_half_away(wrap_lon(lon) * 1e6));
        r.depth_dm =
            static_cast<int32_t>(round_half_away(field.at(lat, lon, a.clat, a.clon) * 10.0));
        records.push_back(r);
    }
}

HEADER_RECORD_SET wyk04_header(const WykDraft& d, const hyd::INV_SURVEY_ENTRY& e,
                               const std::string& params, Rng& rng) {
    const WykSite& s = wyk_sites()[static_cast<size_t>(d.site)];
    const Coverage& c = coverages()[static_cast<size_t>(d.coverage)];
    // A linear search by code, comparing characters. The empty string is the result for a country
    // missing from the table.
    const std::string country_name = [&] {
        for (const Country& k : countries()) {
            if (std::string(k.code) == s.country) return std::string(k.name);
        }
        return std::string();
    }();
    const bool confidential = d.special == WykSpecial::Confidential;
    const int year = d.start_date / 10000;
    // Surveys in the United States before 1985 get ZUV06, and all other cases take the datum of
    // the site. The year is that of the start date.
    const std::string datum = year < 1985 && std::string(s.country) == "US" ? "ZUV06" : s.datum;

    HEADER_RECORD_SET h;
    h.set_field(1, 1, 1, "4");
    h.set_field(1, 2, 8, e.survey_id);
    h.set_field(1, 10, 5, "WYK04");
    h.set_field(1, 15, 8, e.number);
    // Classification, compartment, caveat, distribution; metadata without the compartment.
    h.set_field(1, 23, 4, confidential ? "CO B" : (d.index % 5 == 3 ? "UD A" : "U  A"));
    h.set_field(1, 27, 3, confidential ? "C B" : "U A");
    h.set_field(1, 30, 4, params);
    h.set_field(1, 34, 8, zero(d.create_date, 8));
    h.set_field(1, 42, 37, std::string(country_name) + " MARINE DATA BUREAU");
    h.set_field(2, 1, 36, country_name);
    h.set_field(2, 37, 35, s.platform);
    h.set_field(2, 72, 1, "1");
    h.set_field(2, 73, 6, "SHIP");
    // The remainder keeps the value between 10000 and 99998, so it has five digits for any index.
    h.set_field(3, 1, 5, zero(10000 + d.index * 37 % 89999, 5));
    h.set_field(3, 6, 2, "SH");
    h.set_field(3, 8, 5, formats::format_f(rng.range(3.0, 6.5), 5, 1));
    // Code, blank and name. The longest combination, SC with SOUNDINGS WITH CONTOURS, is 26
    // characters and exactly fills the field.
    h.set_field(3, 13, 26, std::string(c.code) + " " + c.name);
    h.set_field(3, 39, 15, d.coverage == kUseTR ? "PASSAGE SURVEY" : "CHARTING SURVEY");
    h.set_field(3, 54, 8, zero(d.start_date, 8));
    h.set_field(3, 62, 8, zero(d.end_date, 8));
    static const std::vector<int> kScales = {5000, 10000, 20000, 25000, 50000, 100000, 250000};
    // The scale is drawn even when the next line replaces it, so the later random values do not
    // depend on the coverage.
    int scale = rng.pick(kScales);
    if (d.coverage == kUseSF) scale = 1000000;
    h.set_field(3, 70, 9, formats::format_i(scale, 9));
    h.set_field(4, 1, 2, s.area_code);
    h.set_field(4, 3, 24, s.general);
    h.set_field(4, 27, 52, s.specific);
    h.set_field(5, 1, 1, "A");
    h.set_field(5, 2, 6, formats::format_f(rng.range(1.0, 25.0), 6, 1));
    h.set_field(5, 8, 7, formats::format_f(rng.range(0.2, 2.5), 7, 2));
    // Without project data three fields are simply not written. The branch makes no random draw,
    // so the rest of the header is the same either way.
    if (d.special != WykSpecial::BlankProject) {
        // Index 15 gives US-1195 with a trailing blank, because 15 * 13 + 1000 is 1195. That makes
        // the eight characters of the field.
        h.set_field(5, 15, 8,
                    std::string(s.country) + "-" + zero(d.index * 13 % 9000 + 1000, 4) + " ");
        h.set_field(
            5, 23, 44,
            std::string(s.specific) + (d.coverage == kUseTR ? " PASSAGE" : " CHARTING PROJECT"));
        h.set_field(5, 67, 12, std::string(s.area_code) + zero(d.index + 100, 4));
    }
    h.set_field(6, 1, 2, s.grid);
    h.set_field(6, 3, 36, named(wyk_grid_codes(), s.grid));
    h.set_field(6, 39, 2, s.projection);
    h.set_field(6, 41, 38, named(wyk_projection_codes(), s.projection));
    // The same datum is written for the records and for the original survey, so this database
    // shows no converted surveys.
    h.set_field(7, 1, 5, datum);
    h.set_field(7, 6, 34, wyk_datum_name(datum));
    h.set_field(7, 40, 5, datum);
    h.set_field(7, 45, 34, wyk_datum_name(datum));
    h.set_field(8, 1, 6, s.sounding_datum);
    h.set_field(8, 7, 45, named(wyk_sounding_datums(), s.sounding_datum));
    // Filled for every third survey only. It is the last random draw of the header, so leaving it
    // out shifts nothing after it.
    if (d.index % 3 == 0) h.set_field(8, 52, 6, formats::format_f(rng.range(0.1, 1.8), 6, 2));
    h.set_field(8, 58, 21, "METERS");
    h.set_field(9, 1, 78, year < 1990 ? "RADIO POSITIONING SYSTEM" : "DIFFERENTIAL GPS");
    // The second character of params names the instrument, so the string needs at least two
    // characters. Values without a case of their own, such as E, T, P or G, give the single beam
    // text.
    h.set_field(10, 1, 78,
                params[1] == 'M'   ? "MULTIBEAM ECHO SOUNDER"
                : params[1] == 'L' ? "AIRBORNE LIDAR BATHYMETRY"
                : params[1] == 'A' ? "SATELLITE ALTIMETRY PREDICTED DEPTHS"
                : params[1] == 'C' ? "DIGITIZED FROM NAUTICAL CHARTS"
                                   : "SINGLE BEAM ECHO SOUNDER");
    h.set_field(11, 1, 39, "SOUND VELOCITY PROFILES APPLIED");
    h.set_field(11, 40, 39, "1500 M/S");
    h.set_field(12, 1, 66, "TIDES APPLIED; OUTLIERS REMOVED; THINNED TO SCALE");
    h.set_field(12, 67, 4, formats::format_i(0, 4));
    h.set_field(12, 71, 4, formats::format_i(0, 4));
    h.set_field(12, 75, 4, formats::format_i(0, 4));
    h.set_field(13, 1, 52, "DVD, WYK04 BINARY");
    h.set_field(13, 53, 6, cdeg_text(e.box.box.north_cdeg, 6));
    h.set_field(13, 59, 6, cdeg_text(e.box.box.south_cdeg, 6));
    h.set_field(13, 65, 7, cdeg_text(e.box.box.west_cdeg, 7));
    h.set_field(13, 72, 7, cdeg_text(e.box.box.east_cdeg, 7));
    h.set_field(14, 1, 78, "SAMPLE ARCHIVE SURVEY " + e.number + " (" + c.name + ")");
    if (d.special != WykSpecial::None) h.set_field(15, 1, 78, wyk_note(d.special));
    set_sequence_numbers(h);
    return h;
}

}  // namespace

// Follows the same two passes as the hydrographic builder: content first, then numbers and headers
// in order of creation date. The parameter string of each survey is kept in survey_params, at the
// index of its draft, because the header needs it in the second pass. The final sort by number
// comes last.
HydroDatabase build_wyk_database(const BuildContext& context) {
    HydroDatabase db;
    db.id = "wykrux";
    db.kind = hyd::Kind::Wyk;
    const int count = survey_count(context, db.id);
    std::vector<WykDraft> drafts(static_cast<size_t>(count));
    std::vector<HydroSurvey> surveys(static_cast<size_t>(count));
    std::vector<std::string> survey_params(static_cast<size_t>(count));
    // Repeated entries weight the draw: three of the nine are SU and two are TR. The other
    // coverages have one each.
    static const std::vector<int> kUses = {kUseSU, kUseSU, kUseSU, kUseTR, kUseTR,
                                           kUseDP, kUseDC, kUseSC, kUseSF};
    for (int i = 0; i < count; ++i) {
        WykDraft& d = drafts[static_cast<size_t>(i)];
        d.index = i;
        Rng rng = Rng::stream(context.seed, kStreamWyk, static_cast<uint64_t>(i));
        d.special = i == 0   ? WykSpecial::Dateline
                    : i == 1 ? WykSpecial::Mixed
                    : i == 2 ? WykSpecial::BlankProject
                    : i == 3 ? WykSpecial::Confidential
                             : WykSpecial::None;
        d.site = i % static_cast<int>(wyk_sites().size());
        // Drawn for all surveys, and only then replaced for special ones, so the draws that follow
        // stay in step.
        d.coverage = rng.pick(kUses);
        if (d.special == WykSpecial::Dateline) d.site = 9, d.coverage = kUseTR;
        if (d.special == WykSpecial::Mixed) d.coverage = kUseSC;
        // The site next to 180 degrees gets tracks in ordinary surveys too, and no outlines.
        if (d.site == 9 && d.special != WykSpecial::Dateline) d.coverage = kUseTR;
        const WykSite& s = wyk_sites()[static_cast<size_t>(d.site)];
        const int year = static_cast<int>(rng.int_range(1978, 2023));
        const int32_t start_day =
            days_from_civil(year, 1, 1) + static_cast<int32_t>(rng.int_range(0, 330));
        d.start_date = yyyymmdd_of_day(start_day);
        // The end can fall in the year after the start, so the first and last year of the entry
        // may differ.
        d.end_date = yyyymmdd_of_day(start_day + static_cast<int32_t>(rng.int_range(2, 40)));
        // Creation comes at least 120 days after the start and the end at most about 40, so a
        // survey is finished before it is created.
        d.create_date = yyyymmdd_of_day(start_day + static_cast<int32_t>(rng.int_range(120, 700)));
        // The date is turned into a day number for the addition and back again. Adding days
        // directly to a yyyymmdd value would run past the end of a month.
        d.add_date = yyyymmdd_of_day(day_of_yyyymmdd(d.create_date) +
                                     static_cast<int32_t>(rng.int_range(10, 200)));
        // The caps keep both dates in order. With the present ranges the latest add date falls in
        // May 2026, so they take effect only if a range is made longer.
        if (d.add_date > 20261130) d.add_date = 20261130;
        if (d.create_date > d.add_date) d.create_date = d.add_date;
        d.area.clat = s.lat + rng.range(-0.03, 0.03);
        d.area.clon = s.lon + rng.range(-0.03, 0.03);
        d.area.half_lat = rng.range(0.015, 0.05);
        d.area.half_lon = rng.range(0.02, 0.06);
        // Centres the track on 180 with 0.6 degrees to each side, so it runs from 179.4 to 180.6
        // before wrapping. It is placed after the general draws, which it overrides.
        if (d.special == WykSpecial::Dateline)
            d.area.clon = 180.0, d.area.half_lon = 0.6, d.area.clat = -21.5;
        d.field.base_m = s.base_m * rng.range(0.8, 1.2);
        d.field.gradient_m_per_deg = rng.range(100.0, 600.0);
        d.field.direction_deg = s.seaward_deg;
        d.field.wave_m = rng.range(0.5, 4.0);
        d.field.phase = rng.range(0.0, 6.0);
        if (context.large()) {
            d.voldir = zero(1 + (i / 10) % 10, 2) + zero(1 + i % 10, 2);
        } else {
            static const char* kFolders[] = {"0101", "0102", "0201", "0301"};
            // Refers to volumes 01, 02 and 03, which are the ones set up for the small archive
            // further down.
            d.voldir = kFolders[i % 4];
        }

        HydroSurvey& sv = surveys[static_cast<size_t>(i)];
        hyd::INV_SURVEY_ENTRY& e = sv.entry;
        std::vector<B93_RECORD> soundings;
        std::vector<hyd::INV_NAV_RECORD> nav;
        const bool large = context.large();
        const int n = large ? static_cast<int>(rng.int_range(1, 3))
                            : static_cast<int>(rng.int_range(200, 1000));
        // Four characters that the cases below replace. Position 1 chooses the instrument text in
        // the header, and position 2 is overwritten when features are added.
        std::string params = "DE  ";
        std::string codes(12, '0');
        const char digital = year < 1985 ? '3' : '2';
        switch (d.coverage) {
            case kUseSU: {
                // One number splits these surveys into about 45, 40 and 15 percent. The soundings
                // are made the same way in all three; only the parameter string and the index of
                // code and count differ.
                const double u = rng.uniform();
                soundings = sounding_lines(d.area, d.field, n, rng);
                nav = outline(d.area);
                if (u < 0.45) {
                    codes[0] = digital, params = "DE  ";
                    e.counts[0] = static_cast<int32_t>(soundings.size());
                } else if (u < 0.85) {
                    codes[7] = '2', params = "DM  ";
                    e.counts[7] = static_cast<int32_t>(soundings.size());
                } else {
                    codes[10] = '2', params = "DL  ";
                    e.counts[10] = static_cast<int32_t>(soundings.size());
                }
                break;
            }
            case kUseTR:
                track(d.area, d.field, n, rng, large, soundings, nav);
                // The size test comes first, so the large archive does not make this draw at all.
                // In the small one, about four in ten get a second track.
                if (!large && rng.chance(0.4)) {
                    // The second track is shifted north by a quarter of the area's height and
                    // appended to the first. Its length of n / 3 + 1 is never zero.
                    SurveyArea second = d.area;
                    second.clat += d.area.half_lat * 0.5;
                    track(second, d.field, n / 3 + 1, rng, large, soundings, nav);
                }
                codes[0] = digital, params = year < 1985 ? "BEG " : "DE M";
                // Taken after the optional second track, so it covers the soundings of both.
                e.counts[0] = static_cast<int32_t>(soundings.size());
                break;
            case kUseDP:
                // Few points are used, as each brings its own navigation record and its own
                // segment.
                single_points(d.area, d.field, large ? n : static_cast<int>(rng.int_range(5, 25)),
                              rng, soundings, nav);
                codes[0] = '1', params = "AP  ";
                e.counts[0] = static_cast<int32_t>(soundings.size());
                break;
            case kUseDC:
            case kUseSF:
                soundings = sounding_lines(d.area, d.field, n, rng);
                nav = outline(d.area);
                // The two coverages share soundings and outline and differ only in where code and
                // count are stored.
                if (d.coverage == kUseSF) {
                    codes[11] = '2', params = "DA  ";
                    e.counts[11] = static_cast<int32_t>(soundings.size());
                } else {
                    codes[0] = '5', params = "DC  ";
                    e.counts[0] = static_cast<int32_t>(soundings.size());
                }
                break;
            case kUseSC:
            default:
                soundings = sounding_lines(d.area, d.field, n, rng);
                nav = outline(d.area);
                // Adds a track over the outlined area. The mixed survey then gets three single
                // points as well, which gives it 1 + 1 + 3 = 5 segments.
                track(d.area, d.field, large ? 1 : n / 4, rng, large, soundings, nav);
                if (d.special == WykSpecial::Mixed)
                    single_points(d.area, d.field, 3, rng, soundings, nav);
                codes[0] = digital, params = "BT  ";
                e.counts[0] = static_cast<int32_t>(soundings.size());
                break;
        }
        std::vector<B93_RECORD> feats;
        // Only two coverages can have features, and none in the large archive. The third parameter
        // character becomes F, so the string DE with two blanks turns into DEF with one.
        if (!large && (d.coverage == kUseSU || d.coverage == kUseDC) && rng.chance(0.5)) {
            feats = features(d.area, d.field, static_cast<int>(rng.int_range(2, 10)), rng);
            codes[9] = '2';
            params[2] = 'F';
            e.counts[9] = static_cast<int32_t>(feats.size());
        }
        sv.b93 = soundings;
        // Features go after the soundings, and both are used for the box and the depth range
        // below.
        sv.b93.insert(sv.b93.end(), feats.begin(), feats.end());
        sv.region = s.specific;
        sv.table_region = s.general;
        sv.note = wyk_note(d.special);

        e.survey_id = "";  // set below
        e.add_date = d.add_date;
        e.voldir = d.voldir;
        e.parameter_codes = codes;
        e.total_points = static_cast<int32_t>(soundings.size());
        e.nav = nav;
        e.box.box = limits_of(sv.b93, nav);
        e.box.first_year = static_cast<int16_t>(d.start_date / 10000);
        e.box.last_year = static_cast<int16_t>(d.end_date / 10000);
        const DepthStats stats = depth_stats(sv.b93);
        e.nav_summary.nav_segments = static_cast<int16_t>(count_segments(nav));
        e.nav_summary.nav_points = static_cast<int16_t>(nav.size());
        e.nav_summary.min_depth = stats.min_m;
        e.nav_summary.max_depth = stats.max_m;
        e.extent.extent = e.box.box;
        survey_params[static_cast<size_t>(i)] = params;
    }

    // Wyk numbers per coverage code and survey ids per country, in order of creation.
    std::vector<size_t> by_date(drafts.size());
    for (size_t i = 0; i < by_date.size(); ++i) by_date[i] = i;
    // Numbers follow the creation date. Surveys created on the same day keep their index order
    // because the sort is stable.
    std::stable_sort(by_date.begin(), by_date.end(), [&](size_t a, size_t b) {
        return drafts[a].create_date < drafts[b].create_date;
    });
    std::map<std::string, int> numbers, ids;
    for (size_t i : by_date) {
        WykDraft& d = drafts[i];
        HydroSurvey& sv = surveys[i];
        hyd::INV_SURVEY_ENTRY& e = sv.entry;
        const WykSite& s = wyk_sites()[static_cast<size_t>(d.site)];
        const std::string cov = coverages()[static_cast<size_t>(d.coverage)].code;
        // Each coverage code has its own counter, and numbers advance by 7: the first two SU
        // surveys get SU001007 and SU001014. The increment takes place before the multiplication,
        // so 001000 is not used.
        e.number = cov + zero(static_cast<int64_t>(1000 + ++numbers[cov] * 7), 6);
        // Counted per country in steps of 3, so the first survey of the United States is US020003.
        // The ids are independent of the coverage.
        e.survey_id =
            std::string(s.country) + zero(static_cast<int64_t>(20000 + ++ids[s.country] * 3), 6);
        const std::string& params = survey_params[i];
        Rng rng = Rng::stream(context.seed, kStreamWyk, 1000000 + i);
        // Needs the number and id set just above, and the box from the first pass.
        e.header = wyk04_header(d, e, params, rng);
        const formats::HydroSurveyLocation where =
            formats::locate_hydro_survey(db.id, d.voldir, e.number, e.survey_id);
        sv.file.volume_id = where.volume_id;
        sv.file.relative = where.relative_path();
    }

    db.surveys = std::move(surveys);
    // The number starts with the coverage code, so surveys are grouped by coverage and, within a
    // group, stand in order of creation.
    std::stable_sort(
        db.surveys.begin(), db.surveys.end(),
        [](const HydroSurvey& a, const HydroSurvey& b) { return a.entry.number < b.entry.number; });

    // Volume 01 on a disc of its own; 02 and 03 on one disc that lists both ("00").
    VolumePlan v1{"WYKRUX01", "WYKRUX01", db.id, false};
    db.volumes.push_back(v1);
    if (context.large()) {
        // In the large archive each of the volumes 02 to 10 has a disc of its own. As in
        // volumes_for, only 02 has the last flag set.
        for (int v = 2; v <= 10; ++v) {
            const std::string id = "WYKRUX" + zero(v, 2);
            db.volumes.push_back(VolumePlan{id, id, db.id, v == 2});
        }
    } else {
        db.volumes.push_back(VolumePlan{"WYKRUX02", "WYKRUX00", db.id, false});
        db.volumes.push_back(VolumePlan{"WYKRUX03", "WYKRUX00", db.id, false});
    }

    ListFilePlan cod;
    cod.extension = std::string(formats::kCoverageCodeList.extension);
    cod.layout = formats::kCoverageCodeList;
    for (const Coverage& c : coverages()) {
        cod.codes.entries.push_back({c.code, c.name});
        // The two longer codes are added right after SU in the list file only. They are not rows
        // of coverages(), so the positions that the surveys rely on are unaffected.
        if (std::string(c.code) == "SU") {
            cod.codes.entries.push_back({"SUMB", "SURVEYS, MULTIBEAM"});
            cod.codes.entries.push_back({"SUSB", "SURVEYS, SINGLE BEAM"});
        }
    }
    cod.codes.terminator = formats::CodeEntry{"ZZ", "OTHER COVERAGE"};
    db.lists.push_back(cod);

    ListFilePlan cou;
    cou.extension = std::string(formats::kCountryCodeList.extension);
    cou.layout = formats::kCountryCodeList;
    // Filled by hand because the table holds Country values, while code_list takes DatumName.
    for (const Country& c : countries()) cou.codes.entries.push_back({c.code, c.name});
    cou.codes.terminator = formats::CodeEntry{"ZZ", "OTHER COUNTRIES"};
    db.lists.push_back(cou);

    db.lists.push_back(code_list(formats::kWykHorizontalDatumList, wyk_datums(),
                                 {"ZZZZZ", "Unknown horizontal datum"}));
    db.lists.push_back(code_list(formats::kWykSoundingDatumList, wyk_sounding_datums(),
                                 {"ZZZZZZ", "Unknown sounding datum"}));

    // Area, grid and projection codes: two-character codes, the name from column 4, ended
    // by "ZZ" (the layout of the country list).
    const auto two_letter = [](const char* extension, const std::vector<DatumName>& entries,
                               const char* other) {
        // ZZ is given twice, once in the layout and once as the terminator entry, and the two have
        // to agree.
        return code_list(formats::CodeListLayout{extension, 2, 4, "ZZ"}, entries, {"ZZ", other});
    };
    db.lists.push_back(two_letter(".car", wyk_area_codes(), "Other area"));
    db.lists.push_back(two_letter(".cgr", wyk_grid_codes(), "Unknown grid"));
    db.lists.push_back(two_letter(".cpr", wyk_projection_codes(), "Unknown projection"));

    auto area = [](std::string key, bool dateline, std::vector<formats::AreaVertex> vertices) {
        formats::PredefinedArea a;
        a.key = std::move(key);
        a.across_dateline = dateline;
        a.vertices = std::move(vertices);
        return a;
    };
    // With the dateline flag set, longitudes are given in 0..360, so 190 stands for 170 W. The
    // rectangle holds the sites off New Zealand and south of Fiji.
    db.areas.push_back(
        area("wykrux01", true,
             {{-10.000, 160.000}, {-10.000, 190.000}, {-45.000, 190.000}, {-45.000, 160.000}}));
    db.areas.push_back(area("wykrux02", false,
                            {{50.000, -70.000},
                             {50.000, -55.000},
                             {38.000, -55.000},
                             {25.000, -75.000},
                             {17.000, -90.000},
                             {18.000, -97.000},
                             {31.000, -97.000},
                             {36.000, -76.000}}));
    // A plain rectangle that contains both Japanese sites, so it needs no dateline flag.
    db.areas.push_back(
        area("wykrux03", false,
             {{40.000, 128.000}, {40.000, 146.000}, {28.000, 146.000}, {28.000, 128.000}}));
    return db;
}

}  // namespace tamvok::sample
