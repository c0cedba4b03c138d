// The trackline database trkrux of the sample archive: ships of several institutions on
// tracks at 8 to 12 knots, MGD77 data records every 1 to 10 minutes with travel times and
// Carter-corrected depths, magnetics and gravity from smooth synthetic fields, and an
// inventory in institution order whose Vask numbers begin with the institution's code.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/fields.h"
#include "formats/header_set.h"
#include "formats/trk_inventory.h"
#include "tools/sample_geo.h"
#include "tools/sample_model.h"
#include "tools/sample_random.h"

namespace tamvok::sample {

namespace {

using formats::C77_RECORD;
using formats::C77Mask;
using formats::HEADER_RECORD_SET;
using formats::MGD77_VALUES;
namespace trk = formats::trk;

// Each survey gets its own generator from the seed, this number and its index, so its draws do not
// shift when another survey draws more or fewer numbers. Within a survey the order of draws
// matters: a new draw in one step changes what the later steps produce.
constexpr uint64_t kStreamTrackline = 1;

// The code and the institution's code form the first four characters of a Vask number. The prefix,
// a two-digit year and a cruise number form the survey id, which may hold 8 characters: a prefix
// of three such as "MGL" leaves just enough for "10" and "100".
struct Vessel {
    const char* code;  // Vask characters 3-4
    const char* name;
    const char* prefix;  // survey id prefix
    // Both years are inclusive limits for the randomly drawn year of an ordinary survey.
    int first_year;
    int last_year;
    const char* chief;
};

// The box within which a track must stay. lat0 < lat1 and lon0 < lon1 must hold, because sail
// compares an unwrapped longitude with them: 170 to 190 means 170E to 170W.
struct Region {
    const char* name;
    double lat0, lat1, lon0, lon1;  // lon1 beyond 180 for a region across 180
    // The first port is the port of departure. A survey with an even index returns to it, one with
    // an odd index ends at the second.
    const char* ports[2];
};

// The values are used as indexes into kRegions, so both must keep the same order and length.
enum RegionId {
    kNorthAtlantic,
    kEquatorialAtlantic,
    kGulfOfMexico,
    kCentralPacific,
    kHawaiian,
    kNortheastPacific,
    kNorthwestPacific,
    kSouthPacific,
    kIndianOcean,
    kScotiaSea,
    kSouthAtlantic,
};

const std::array<Region, 11> kRegions = {{
    {"NORTH ATLANTIC", 31.0, 43.5, -61.0, -37.0, {"WOODS HOLE, MA", "HAMILTON, BERMUDA"}},
    {"EQUATORIAL ATLANTIC", -4.0, 6.0, -32.0, -17.0, {"RECIFE, BRAZIL", "DAKAR, SENEGAL"}},
    {"GULF OF MEXICO", 24.2, 26.6, -93.5, -86.5, {"GALVESTON, TX", "TAMPA, FL"}},
    {"CENTRAL PACIFIC", 24.0, 36.0, 170.0, 190.0, {"HONOLULU, HI", "YOKOHAMA, JAPAN"}},
    {"HAWAIIAN REGION", 11.0, 17.0, -162.0, -150.0, {"HONOLULU, HI", "HILO, HI"}},
    {"NORTHEAST PACIFIC", 41.5, 47.5, -136.0, -128.0, {"NEWPORT, OR", "ASTORIA, OR"}},
    {"NORTHWEST PACIFIC", 29.5, 38.0, 146.0, 160.0, {"TOKYO, JAPAN", "YOKOSUKA, JAPAN"}},
    {"SOUTH PACIFIC", -38.0, -22.0, -140.0, -112.0, {"PAPEETE, TAHITI", "VALPARAISO, CHILE"}},
    {"INDIAN OCEAN", -30.0, -9.0, 62.0, 90.0, {"PORT LOUIS, MAURITIUS", "FREMANTLE, AUSTRALIA"}},
    {"SCOTIA SEA", -59.8, -55.5, -50.0, -34.0, {"STANLEY, FALKLAND IS", "PUNTA ARENAS, CHILE"}},
    {"SOUTH ATLANTIC", -40.0, -28.0, -30.0, -6.0, {"CAPE TOWN, S AFRICA", "MONTEVIDEO, URUGUAY"}},
}};

// A draft refers to its institution and vessel by their positions in these tables, and the regions
// are those from which an ordinary survey of the institution draws.
struct Institution {
    const char* code;  // Vask characters 1-2
    const char* name;  // 24 characters at most
    const char* country;
    const char* funding;
    std::vector<Vessel> vessels;
    std::vector<int> regions;
};

// Sorted by name: the institution order of the inventory is also the order of the codes.
const std::vector<Institution>& institutions() {
    // Built on the first call and kept until the program ends, so references into it stay valid
    // for the callers that hold them.
    static const std::vector<Institution> kInstitutions = {
        {"06",
         "ALDERMOOR POLAR SURVEY",
         "UNITED KINGDOM",
         "POLAR RESEARCH FUND",
         {{"01", "RV TARNHOLM", "BF", 1971, 1998, "A.J. PELLOW"},
          {"02", "RV CALDERSHAW", "JR", 1991, 2019, "M.E. TRUSCOTT"}},
         {kScotiaSea, kSouthAtlantic}},
        {"15",
         "BRACKENFELL MARINE GEOL",
         "JAPAN",
         "GEOSCIENCE FUND",
         {{"01", "TSURUGAWA MARU", "HK", 1974, 1999, "H. MORIVAKE"},
          {"02", "TSURUGAWA MARU NO.2", "HR", 2000, 2023, "Y. HANAZOMI"}},
         {kNorthwestPacific, kCentralPacific}},
        {"21",
         "CORALHAVEN INST GEOPHYS",
         "UNITED STATES",
         "OCEAN SCIENCE FUND",
         {{"01", "NALU PALIKO", "KK", 1967, 1979, "D.K. ORTAVELLE"},
          {"02", "WAIOLA KEHU", "MW", 1974, 1999, "S.T. BRANNOCK"},
          {"03", "HOKU NALANI", "KM", 2002, 2024, "L.M. VANTERPOOL"}},
         {kHawaiian, kCentralPacific}},
        {"28",
         "DUNMERE EARTH OBS",
         "UNITED STATES",
         "MARINE RES OFFICE",
         {{"01", "VESTRALIN", "V", 1965, 1981, "R.O. HALLOWAY"},
          {"02", "ELIAS P. MARROWBY", "C", 1965, 1989, "C.F. DUNSTABLE"},
          {"03", "MARGARET ISLAY", "EW", 1990, 2005, "T.A. QUARRIEMAN"},
          {"04", "HENRIK S. ODEVANG", "MGL", 2008, 2024, "K.L. FENWYCKE"}},
         {kNorthAtlantic, kEquatorialAtlantic, kGulfOfMexico, kIndianOcean, kSouthAtlantic}},
        {"35",
         "ELMCOAST STATE UNIV",
         "UNITED STATES",
         "OCEAN SCIENCE FUND",
         {{"01", "YARROWBY", "Y", 1964, 1977, "G.H. PELTONIS"},
          {"02", "WESTRAND", "W", 1976, 2012, "B.N. OKAFORTH"}},
         {kNortheastPacific}},
        {"50",
         "FARROW INST OCEANOGR",
         "UNITED STATES",
         "OCEAN SCIENCE FUND",
         {{"01", "ARDENNE", "AG", 1965, 1970, "V.C. LOMBARDI"},
          {"02", "MERIDEN", "MV", 1970, 2014, "E.J. SORRELTON"},
          {"03", "ROSALIND CORVATH", "RR", 1996, 2030, "P.D. ASHCROVE"}},
         {kSouthPacific, kCentralPacific, kIndianOcean, kNortheastPacific}},
        {"88",
         "GREYWATER OCEANOGR INST",
         "UNITED STATES",
         "OCEAN SCIENCE FUND",
         {{"01", "AVALONE II", "A2", 1965, 1996, "R.T. WINTERBOURNE"},
          {"02", "TERNWOOD", "KN", 1970, 2014, "F.G. MADDOCKE"},
          {"03", "OCEANIDE", "OC", 1976, 2024, "J.W. CLAYBROOK"}},
         {kNorthAtlantic, kEquatorialAtlantic, kGulfOfMexico}},
    };
    return kInstitutions;
}

// The first five surveys are special, one of each kind, so that every archive of five or more
// surveys contains these cases.
enum class Special { None, Dateline, NewYear, BlankVoldir, Late, MissingFile };

// Which data a survey carries and over which records.
struct DataPlan {
    // Has no initial value here; plan_data assigns it in both of its year branches before anything
    // reads it. None is not chosen there, but the switches and has_bathy handle it.
    enum class Bathy { None, TravelTimeAndDepth, DepthOnly, TravelTimeOnly } bathy;
    bool mag = false;
    bool grav = false;
    bool seismics = false;
    bool multibeam = false;
    bool side_scan = false;
    bool refraction = false;
    // Active record ranges (0-based, inclusive) of magnetics, gravity, seismics.
    int mag_first = 0, mag_last = 0;
    int grav_first = 0, grav_last = 0;
    // The ranges are filled in even for data the survey does not carry. Readers must therefore go
    // through mag_at, grav_at and seis_at, which test the flag first.
    int seis_first = 0, seis_last = 0;
};

// A survey before its ids are known.
struct Draft {
    // The fields are filled in stages: plan_survey, sail, plan_data and choose_navigation in turn,
    // then the date and folder, and the ids last, when all surveys can be put in order of date.
    int index = 0;
    Special special = Special::None;
    int inst = 0;
    int vessel = 0;
    int region = 0;
    // A day number as days_from_civil counts it, so that days can be added across months and
    // years.
    int32_t start_day = 0;
    int start_minute = 0;
    // Minutes between two data records.
    int interval = 1;
    double speed_kn = 10;
    DataPlan data;
    std::vector<LatLon> positions;  // one per data record
    std::vector<double> headings;
    std::vector<int> line_numbers;  // seismic line of each record
    // In ascending order and with the first and last record among them; nav_flag and the mileages
    // depend on both.
    std::vector<size_t> nav;        // data records (0-based) with a navigation point
    // Empty when the survey lies on no volume.
    std::string voldir;
    int32_t survey_date = 0;
    std::string vask;
    std::string survey_id;
};

// The year of departure decides instruments, texts and codes for the whole survey. A survey that
// starts on 31 December 1987 is treated as one of 1987 throughout, although its later records are
// dated 1988.
int first_year_of(const Draft& d) {
    int y, m, dd;
    civil_from_days(d.start_day, y, m, dd);
    return y;
}

Special special_of(int index) {
    switch (index) {
        case 0:
            return Special::Dateline;
        case 1:
            return Special::NewYear;
        case 2:
            return Special::BlankVoldir;
        case 3:
            return Special::Late;
        case 4:
            return Special::MissingFile;
        default:
            return Special::None;
    }
}

const char* note_of(Special s) {
    switch (s) {
        case Special::Dateline:
            return "crosses 180 degrees";
        case Special::NewYear:
            return "runs over New Year";
        case Special::BlankVoldir:
            return "blank VOLDIR: on no volume";
        case Special::Late:
            return "survey date 2030: added after 2026-12-17";
        case Special::MissingFile:
            return "survey file deliberately missing from its volume";
        case Special::None:
            break;
    }
    return "";
}

// Compares as std::string because comparing two char pointers would compare addresses. A name that
// is not in the table throws, so a misspelt special plan stops the build and does not quietly sail
// another ship.
int vessel_index(const Institution& inst, const char* name) {
    for (size_t i = 0; i < inst.vessels.size(); ++i) {
        if (std::string(inst.vessels[i].name) == name) return static_cast<int>(i);
    }
    throw std::logic_error(std::string("no vessel ") + name);
}

int institution_index(const char* code) {
    for (size_t i = 0; i < institutions().size(); ++i) {
        if (std::string(institutions()[i].code) == code) return static_cast<int>(i);
    }
    throw std::logic_error(std::string("no institution ") + code);
}

// The institution, vessel, region and start date of each special survey.
struct SpecialPlan {
    // The month must not be 0, since plan_survey takes month 0 as the sign that the date is still
    // to be drawn.
    Special special;
    const char* institution;
    const char* vessel;
    RegionId region;
    int year, month, day;
};
// Each special kind needs a row here; without one its year would stay 0. The vessel must belong to
// the named institution, or vessel_index throws.
constexpr SpecialPlan kSpecialPlans[] = {
    {Special::Dateline, "21", "HOKU NALANI", kCentralPacific, 2006, 8, 14},
    {Special::NewYear, "88", "TERNWOOD", kNorthAtlantic, 1987, 12, 31},
    {Special::BlankVoldir, "28", "VESTRALIN", kEquatorialAtlantic, 1972, 3, 9},
    {Special::Late, "50", "ROSALIND CORVATH", kSouthPacific, 2030, 2, 10},
    {Special::MissingFile, "35", "WESTRAND", kNortheastPacific, 1992, 6, 22},
};

// Chooses institution, vessel, region, dates and sampling of a survey.
void plan_survey(Draft& d, Rng& rng, const BuildContext& context) {
    d.special = special_of(d.index);
    int year = 0;
    int month = 0, day = 0;
    if (d.special == Special::None) {
        // Ordinary surveys go round the institutions in turn. With seven of them, index 5 takes
        // the sixth, index 6 the seventh and index 7 the first again.
        d.inst = d.index % static_cast<int>(institutions().size());
        const Institution& inst = institutions()[d.inst];
        d.vessel =
            static_cast<int>(rng.int_range(0, static_cast<int64_t>(inst.vessels.size()) - 1));
        const Vessel& v = inst.vessels[d.vessel];
        // The cap holds back the vessel whose last year is 2030: its ordinary surveys end with
        // 2024, and the year 2030 is left to the Late survey.
        year = static_cast<int>(rng.int_range(v.first_year, std::min(v.last_year, 2024)));
        d.region = rng.pick(inst.regions);
    }
    // Matches no row for an ordinary survey, and at most one for a special survey, whose values
    // then replace the defaults.
    for (const SpecialPlan& p : kSpecialPlans) {
        if (p.special != d.special) continue;
        d.inst = institution_index(p.institution);
        d.vessel = vessel_index(institutions()[d.inst], p.vessel);
        d.region = p.region, year = p.year, month = p.month, day = p.day;
    }
    if (month == 0) {
        // The latest start is 17 December, or 16 December in a leap year. The longest ordinary
        // survey, 520 records at 10 minutes, lasts less than four days, so it ends before New Year
        // and the crossing is left to the special survey.
        d.start_day = days_from_civil(year, 1, 1) + static_cast<int32_t>(rng.int_range(0, 350));
    } else {
        d.start_day = days_from_civil(year, month, day);
    }

    // 5 and 10 stand here twice so that they are picked more often than 1 and 2.
    static const std::vector<int> kIntervals = {1, 2, 5, 5, 10, 10};
    int records;
    if (context.large()) {
        // The large archive has 100000 surveys, so each ordinary one is kept to 3 to 8 records, 20
        // to 60 minutes apart.
        d.interval = static_cast<int>(rng.int_range(2, 6)) * 10;
        records = static_cast<int>(rng.int_range(3, 8));
    } else {
        d.interval = rng.pick(kIntervals);
        records = static_cast<int>(rng.int_range(120, 520));
    }
    // The start falls on a multiple of the drawn interval and within the first day: at 10 minutes
    // the highest factor is 1439 / 10 = 143, which gives minute 1430 or 23:50.
    d.start_minute = static_cast<int>(rng.int_range(0, 1439 / d.interval)) * d.interval;
    if (d.special == Special::NewYear) {
        // 31 December 08:00 to 3 January.
        d.interval = 10, records = 430, d.start_minute = 480;
    } else if (d.special == Special::Dateline) {
        // At 8 knots, 519 steps of 5 minutes cover 346 miles, and the 7 steps of the short form
        // cover about 4.7. Each is enough to pass 180 degrees from the matching start longitude in
        // sail.
        d.interval = 5, records = context.large() ? 8 : 520;
    }
    d.speed_kn = rng.range(8.0, 12.0);
    // The length of this vector is the number of records from here on; the later steps read it
    // from here.
    d.positions.resize(static_cast<size_t>(records));
}

// Sails the track: legs of a few hours with course changes, kept inside the region.
void sail(Draft& d, Rng& rng) {
    const Region& r = kRegions[static_cast<size_t>(d.region)];
    const size_t n = d.positions.size();
    // The start lies in the middle 60 percent of the box, away from its edges. For latitudes 31.0
    // to 43.5 that is 33.5 to 41.0.
    double lat = rng.range(r.lat0 + 0.2 * (r.lat1 - r.lat0), r.lat1 - 0.2 * (r.lat1 - r.lat0));
    // ulon is the unwrapped longitude: it runs on past 180 so that it can be compared with the
    // region's limits. It is wrapped when a position is passed on or stored.
    double ulon = rng.range(r.lon0 + 0.2 * (r.lon1 - r.lon0), r.lon1 - 0.2 * (r.lon1 - r.lon0));
    double heading = rng.range(0.0, 360.0);
    if (d.special == Special::Dateline) {
        // Short surveys of the large archive start just west of 180 degrees.
        lat = 30.6, heading = 82.0;
        // The number of records tells the short form from the long one. From 179.93 the line is
        // 0.07 degrees away, about 3.6 miles at this latitude. From 176.3 or less it is some 190
        // to 210 miles away.
        ulon = d.positions.size() < 50 ? 179.93 : 175.9 + rng.range(0.0, 0.4);
    }
    // Nautical miles between records: 10 knots at 5 minutes gives 0.83.
    const double step_nm = d.speed_kn * d.interval / 60.0;
    // Counts records, not minutes. Starting at zero makes the first pass open a leg, so line
    // numbers begin with 1.
    int leg_left = 0;
    int line = 0;
    d.headings.resize(n);
    d.line_numbers.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (leg_left <= 0) {
            // A leg lasts 3 to 10 hours. At 10 minutes between records that is 19 to 61 records.
            leg_left = static_cast<int>(rng.range(180.0, 600.0) / d.interval) + 1;
            ++line;
            // The first leg keeps the heading drawn above; a change is applied from the second leg
            // on.
            if (i > 0) {
                heading += rng.range(-90.0, 90.0);
                // Replaces the random turn by an easterly course, so that the track keeps going
                // towards 180 degrees and over it.
                if (d.special == Special::Dateline) heading = rng.range(70.0, 105.0);
            }
        }
        --leg_left;
        if (i > 0) {
            // Tries up to eight headings until the next point lies inside the region. If none
            // does, the ship stays where it is and the record repeats the previous position, with
            // a distance of zero.
            for (int attempt = 0; attempt < 8; ++attempt) {
                const LatLon next = step(LatLon{lat, wrap_lon(ulon)}, heading, step_nm);
                // Adds the signed difference and does not take the new longitude itself. From
                // 179.98 to -179.99 the difference is 0.03, which gives 180.01 and not a jump of
                // 360 degrees.
                const double next_ulon = ulon + lon_difference(wrap_lon(ulon), next.lon);
                if (next.lat > r.lat0 && next.lat < r.lat1 && next_ulon > r.lon0 &&
                    next_ulon < r.lon1) {
                    lat = next.lat, ulon = next_ulon;
                    break;
                }
                // Turn towards the middle of the region.
                const double clat = (r.lat0 + r.lat1) / 2, clon = (r.lon0 + r.lon1) / 2;
                // A degree of longitude shrinks with the cosine of the latitude, so dx is scaled
                // to the measure of dy before the angle is taken.
                const double dx = (clon - ulon) * std::cos(lat * kPi / 180.0), dy = clat - lat;
                // With the eastward part first, atan2 gives a compass heading, clockwise from
                // north. The random 40 degrees either way keep the ship from heading for the exact
                // centre each time.
                heading = std::atan2(dx, dy) * 180.0 / kPi + rng.range(-40.0, 40.0);
                // Starts a fresh leg of 2 to 6 hours, so that the new heading is held. Each
                // rejected attempt also raises the line number, so the numbers of successive lines
                // may have gaps.
                leg_left = static_cast<int>(rng.range(120.0, 360.0) / d.interval) + 1;
                ++line;
            }
        }
        // Adding 720 first makes the value positive, since fmod keeps the sign of its argument:
        // -90 becomes 630 and then 270.
        heading = std::fmod(heading + 720.0, 360.0);
        d.positions[i] = LatLon{lat, wrap_lon(ulon)};
        // The heading on which the record was reached; make_records uses it for the Eotvos
        // correction.
        d.headings[i] = heading;
        d.line_numbers[i] = line;
    }
}

// Draws the kinds of data by year first and then overrides them for some special surveys. The
// record ranges come last because they depend on which kinds remained.
void plan_data(Draft& d, Rng& rng) {
    const int year = first_year_of(d);
    const int n = static_cast<int>(d.positions.size());
    DataPlan& p = d.data;
    const double u = rng.uniform();
    if (year < 1975) {
        // Before 1975 a survey has travel times or depths, not both: 40 percent travel times, 60
        // percent depths.
        p.bathy = u < 0.4 ? DataPlan::Bathy::TravelTimeOnly : DataPlan::Bathy::DepthOnly;
    } else {
        // One draw is split into three parts: 75 percent carry both values, 15 percent depths
        // alone and 10 percent travel times alone.
        p.bathy = u < 0.75
                      ? DataPlan::Bathy::TravelTimeAndDepth
                      : (u < 0.9 ? DataPlan::Bathy::DepthOnly : DataPlan::Bathy::TravelTimeOnly);
    }
    p.mag = rng.chance(0.85);
    p.grav = year >= 1965 && rng.chance(0.7);
    // Ensures that a survey carries magnetics or gravity besides its bathymetry.
    if (!p.mag && !p.grav) p.mag = true;
    p.seismics = rng.chance(0.3);
    p.multibeam = year >= 1988 && rng.chance(0.5);
    p.side_scan = year >= 1980 && rng.chance(0.1);
    p.refraction = rng.chance(0.08);
    switch (d.special) {
        case Special::Dateline:
            // Fixes the data of these surveys whatever was drawn, so that the case they stand for
            // does not depend on the seed.
            p.bathy = DataPlan::Bathy::TravelTimeAndDepth, p.mag = p.grav = true;
            p.multibeam = true;
            break;
        case Special::NewYear:
            p.bathy = DataPlan::Bathy::TravelTimeAndDepth, p.mag = true, p.grav = true;
            break;
        case Special::BlankVoldir:
            p.bathy = DataPlan::Bathy::TravelTimeOnly, p.mag = true, p.grav = false;
            break;
        default:
            break;
    }
    p.mag_first = 0, p.mag_last = n - 1;
    p.grav_first = 0, p.grav_last = n - 1;
    // Surveys of 20 records or fewer keep their whole range. With 300 records a late magnetometer
    // starts at record 100, and a failed gravimeter stops after record 240.
    if (n > 20 && p.mag && rng.chance(0.15)) p.mag_first = n / 3;      // magnetometer streamed late
    if (n > 20 && p.grav && rng.chance(0.1)) p.grav_last = n * 4 / 5;  // gravimeter failed
    // Seismics run over the middle half of a long survey: records 100 to 300 of 400.
    p.seis_first = n > 20 ? n / 4 : 0;
    p.seis_last = n > 20 ? n * 3 / 4 : n - 1;
}

// Bathymetry has no range of its own: when a survey carries it, every record has it. The three
// functions below also compare the record with an inclusive range.
bool has_bathy(const DataPlan& p) {
    return p.bathy != DataPlan::Bathy::None;
}
bool mag_at(const DataPlan& p, int i) {
    return p.mag && i >= p.mag_first && i <= p.mag_last;
}
bool grav_at(const DataPlan& p, int i) {
    return p.grav && i >= p.grav_first && i <= p.grav_last;
}
bool seis_at(const DataPlan& p, int i) {
    return p.seismics && i >= p.seis_first && i <= p.seis_last;
}

// Data present for a parameter slot (2-6) at record i.
bool slot_at(const DataPlan& p, int slot, int i) {
    // Slot 1 is navigation and falls under default, as every record has a position. Slots 2 and 6
    // do not depend on the record, so choose_navigation looks for changes in slots 3 to 5.
    switch (slot) {
        case 2:
            return has_bathy(p);
        case 3:
            return mag_at(p, i);
        case 4:
            return grav_at(p, i);
        case 5:
            return seis_at(p, i);
        case 6:
            return p.side_scan || p.refraction;
        default:
            return true;
    }
}

// Navigation points: the first and last records, course changes, the records where a
// parameter starts or stops, and enough in between for a smooth track.
void choose_navigation(Draft& d, bool large) {
    const int n = static_cast<int>(d.positions.size());
    // Aims at some 45 to 60 evenly spaced points: 430 records give every 9th, 120 every 2nd. The
    // lower limit of 1 prevents a remainder by zero for fewer than 45 records.
    const int every = large ? 1 : std::max(1, n / 45);
    std::vector<bool> keep(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        bool k = i == 0 || i == n - 1 || i % every == 0;
        // Marks the first record of a new line, so the corner of the track is kept.
        if (i > 0 && d.line_numbers[i] != d.line_numbers[i - 1]) k = true;
        for (int slot = 3; slot <= 5; ++slot) {
            if (i > 0 && slot_at(d.data, slot, i) != slot_at(d.data, slot, i - 1)) {
                // Keeps the records on both sides of a change, the earlier one by going back a
                // place. If magnetics start at record 100, then 99 and 100 both become points. The
                // flags and mileages look at navigation points alone, and would otherwise miss the
                // exact place.
                keep[static_cast<size_t>(i - 1)] = true;
                k = true;
            }
        }
        if (k) keep[static_cast<size_t>(i)] = true;
    }
    d.nav.clear();
    for (int i = 0; i < n; ++i) {
        if (keep[static_cast<size_t>(i)]) d.nav.push_back(static_cast<size_t>(i));
    }
}

std::string format_code(int v, int w) {
    return formats::format_zero(v, w);
}

// Corrected depth in decimetres from a two-way travel time, as the trackline retrieval
// corrects it with Carter's tables; the code is "63" (Carter) or "97" (1500 m/s).
std::pair<int32_t, std::string> carter_depth(const formats::CARTER_TABLES& tables, double lat,
                                             double lon, int32_t twt_e4s) {
    // The travel time arrives in ten-thousandths of a second. Half of 1500 m/s gives the factor
    // 750 for metres and 7500 for decimetres.
    const double twt = twt_e4s / 10000.0;
    const int32_t h = static_cast<int32_t>(round_half_away(twt * 750.0));
    const int32_t hd = static_cast<int32_t>(round_half_away(twt * 7500.0));
    // Below the smallest depth the tables correct, the depth stays as it is but still carries the
    // Carter code.
    if (h < formats::CARTER_TABLES::kMinCorrectedDepth_m) return {hd, "63"};
    const std::optional<int> area = formats::carter_area(tables, lat, lon);
    if (area && *area >= 1 && *area <= formats::CARTER_TABLES::kAreas) {
        const std::optional<int32_t> c = formats::carter_true_depth_m(tables, *area, h);
        if (c && *c > 0) {
            // The table works in whole metres, so its correction is applied to the decimetre depth
            // as a ratio. For 4.0004 s, h is 3000 and hd 30003; if the table gave 3010 m, the
            // result would be 3010 * 30003 / 3000 = 30103.01, cut to 30103.
            return {static_cast<int32_t>(std::trunc(static_cast<double>(*c) * hd / h)), "63"};
        }
    }
    // Reached when no usable area or table value is found: the depth at 1500 m/s is kept, and its
    // code says so.
    return {hd, "97"};
}

// Names the fields that the records of the survey use. It must agree with make_records: a field
// filled there without its bit here, or the reverse, would make the inventory contradict the data.
C77Mask mask_of(const Draft& d) {
    const DataPlan& p = d.data;
    C77Mask mask;
    mask.set(C77_RECORD::kDate);
    mask.set(C77_RECORD::kTime);
    mask.set(C77_RECORD::kPositionType);
    // The same limit of 1980 decides in make_records whether the time zone is filled.
    if (first_year_of(d) < 1980) mask.set(C77_RECORD::kTimeZone);
    switch (p.bathy) {
        case DataPlan::Bathy::TravelTimeAndDepth:
            mask.set(C77_RECORD::kTravelTime);
            mask.set(C77_RECORD::kCorrectedDepth);
            mask.set(C77_RECORD::kBathyCorrection);
            mask.set(C77_RECORD::kBathyType);
            break;
        case DataPlan::Bathy::DepthOnly:
            mask.set(C77_RECORD::kCorrectedDepth);
            mask.set(C77_RECORD::kBathyCorrection);
            mask.set(C77_RECORD::kBathyType);
            break;
        case DataPlan::Bathy::TravelTimeOnly:
            // Without a depth there is no correction code, so that bit stays off.
            mask.set(C77_RECORD::kTravelTime);
            mask.set(C77_RECORD::kBathyType);
            break;
        case DataPlan::Bathy::None:
            break;
    }
    // A bit stands for the survey as a whole. It is set even when the instrument ran over a part
    // of the records.
    if (p.mag) {
        mask.set(C77_RECORD::kMagTotal1);
        mask.set(C77_RECORD::kMagResidual);
        mask.set(C77_RECORD::kResidualSensor);
    }
    if (p.grav) {
        mask.set(C77_RECORD::kGravity);
        mask.set(C77_RECORD::kEotvos);
        mask.set(C77_RECORD::kFreeAir);
    }
    if (p.seismics) {
        mask.set(C77_RECORD::kSeismicLine);
        mask.set(C77_RECORD::kShotPoint);
    }
    return mask;
}

std::vector<MGD77_VALUES> make_records(const Draft& d, const formats::CARTER_TABLES& carter,
                                       Rng& rng) {
    const DataPlan& p = d.data;
    const int n = static_cast<int>(d.positions.size());
    // Fields that do not apply to a record are left as constructed. finish_survey later compares
    // them with the missing-value constants to count the records that have data.
    std::vector<MGD77_VALUES> records(static_cast<size_t>(n));
    std::vector<bool> is_nav(static_cast<size_t>(n), false);
    for (size_t i : d.nav) is_nav[i] = true;
    // One phase per survey, so the daily variation runs smoothly from record to record.
    const double diurnal_phase = rng.range(0.0, 2.0 * kPi);
    int shot = static_cast<int>(rng.int_range(100, 900));
    for (int i = 0; i < n; ++i) {
        MGD77_VALUES& v = records[static_cast<size_t>(i)];
        const LatLon pos = d.positions[static_cast<size_t>(i)];
        // Minutes since midnight of the first day; the quotient by 1440 moves the date on. Start
        // 1430 plus 10 records of 10 minutes gives 1530: the next day at minute 90.
        const int64_t minute =
            static_cast<int64_t>(d.start_minute) + static_cast<int64_t>(i) * d.interval;
        const int32_t day = d.start_day + static_cast<int32_t>(minute / 1440);
        const int minute_of_day = static_cast<int>(minute % 1440);
        v.date_yyyymmdd = yyyymmdd_of_day(day);
        // Hours followed by minutes in thousandths: 01:30 becomes 1 * 100000 + 30 * 1000 = 130000.
        v.time_hhmmmmm = (minute_of_day / 60) * 100000 + (minute_of_day % 60) * 1000;
        v.lat_e5deg = static_cast<int32_t>(round_half_away(pos.lat * 1e5));
        v.lon_e5deg = static_cast<int32_t>(round_half_away(pos.lon * 1e5));
        // '1' marks the records that are also navigation points of the inventory, '3' the others.
        v.position_type = is_nav[static_cast<size_t>(i)] ? '1' : '3';
        if (first_year_of(d) < 1980) v.time_zone_h = 0;

        if (has_bathy(p)) {
            const double h_m = ocean_depth_m(pos.lat, pos.lon) + rng.noise() * 4.0;
            // Depth to two-way time at 1500 m/s: 3000 m gives 4 s, stored as 40000.
            const int32_t twt = static_cast<int32_t>(round_half_away(h_m / 750.0 * 10000.0));
            v.bathy_type = '1';
            if (p.bathy != DataPlan::Bathy::DepthOnly) v.twt_e4s = twt;
            if (p.bathy != DataPlan::Bathy::TravelTimeOnly) {
                // The depth is derived from the rounded travel time even when that time is not
                // stored, so where both are present they agree with each other.
                auto [depth, code] = carter_depth(carter, pos.lat, pos.lon, twt);
                v.depth_dm = depth;
                v.bathy_correction = code;
            }
        }
        if (mag_at(p, i)) {
            const double anomaly = magnetic_anomaly_nt(pos.lat, pos.lon) + rng.noise() * 3.0;
            const double diurnal =
                12.0 * std::sin(2.0 * kPi * minute_of_day / 1440.0 + diurnal_phase);
            // Takes the smooth anomaly out of the total field and puts the noisy one in, so total
            // and residual share the same noise. The daily variation goes into the total alone.
            const double total = magnetic_total_nt(pos.lat, pos.lon) -
                                 magnetic_anomaly_nt(pos.lat, pos.lon) + anomaly + diurnal;
            v.mag_total1_dnt = static_cast<int32_t>(round_half_away(total * 10.0));
            v.mag_residual_dnt = static_cast<int32_t>(round_half_away(anomaly * 10.0));
            v.residual_sensor = '1';
        }
        if (grav_at(p, i)) {
            const double faa = free_air_mgal(pos.lat, pos.lon) + rng.noise() * 0.8;
            const double eotvos =
                eotvos_mgal(pos.lat, d.speed_kn, d.headings[static_cast<size_t>(i)]);
            // Observed gravity is normal gravity plus the free-air anomaly with its noise. The
            // Eotvos correction is stored beside it and is not part of this sum.
            v.gravity_dmgal =
                static_cast<int32_t>(round_half_away((normal_gravity_mgal(pos.lat) + faa) * 10.0));
            v.eotvos_dmgal = static_cast<int32_t>(round_half_away(eotvos * 10.0));
            v.free_air_dmgal = static_cast<int16_t>(round_half_away(faa * 10.0));
        }
        if (seis_at(p, i)) {
            v.seismic_line = format_code(d.line_numbers[static_cast<size_t>(i)], 5);
            // Counts on before the number is written: from 500 at 5 minutes the first two shot
            // points are 505 and 510. Records outside the seismic range do not advance it.
            shot += d.interval;  // one shot a minute
            v.shot_point = format_code(shot, 6);
        }
    }
    return records;
}

// Twelve parameter codes: 1 bathymetry, 2 magnetics, 3 gravity, 4 single-channel seismics,
// 5 CDP seismics, 6 side-scan sonar, 7 seismic refraction, 8 multibeam, 9 shot-point
// navigation; 1 or 4 analog, 2 or 5 digital, 3 or 6 both (4-6: held outside the MGD77 file).
std::string parameter_codes(const Draft& d) {
    const DataPlan& p = d.data;
    const int year = first_year_of(d);
    // The form of the bathymetry: analog before 1975, both from 1975 to 1989, digital from 1990.
    // Magnetics and gravity change straight from analog to digital in 1975.
    const char era = year < 1975 ? '1' : (year < 1990 ? '3' : '2');
    std::string codes(12, '0');
    if (has_bathy(p)) codes[0] = era;
    if (p.mag) codes[1] = year < 1975 ? '1' : '2';
    if (p.grav) codes[2] = year < 1975 ? '1' : '2';
    if (p.seismics) {
        // Position and code change together in 1985: analog single-channel before, digital CDP
        // from then on. Shot-point navigation is given with either.
        codes[year < 1985 ? 3 : 4] = year < 1985 ? '1' : '2';
        codes[8] = '2';
    }
    if (p.side_scan) codes[5] = '4';
    if (p.refraction) codes[6] = '4';
    if (p.multibeam) codes[7] = '5';
    return codes;
}

// Flags a navigation point for one slot: '0' no data, '1' start, '2' continuing, '3' end. If
// points 2 to 5 of eight have data, the flags read 00122300. A single point with data between two
// without is a start.
char nav_flag(const Draft& d, int slot, size_t j) {
    const size_t last = d.nav.size() - 1;
    // Navigation runs through the whole survey, so its ends are the first and last points.
    if (slot == 1) return j == 0 ? '1' : (j == last ? '3' : '2');
    const int r = static_cast<int>(d.nav[j]);
    if (!slot_at(d.data, slot, r)) return '0';
    if (j == 0) return '1';
    const int prev = static_cast<int>(d.nav[j - 1]);
    if (!slot_at(d.data, slot, prev)) return '1';
    if (j == last || !slot_at(d.data, slot, static_cast<int>(d.nav[j + 1]))) return '3';
    return '2';
}

// Whole degrees. West is greater than east when the track crosses 180 degrees.
struct Extent {
    int north, south, west, east;
};

Extent extent_of(const std::vector<LatLon>& positions) {
    double n = -90, s = 90, w = 0, e = 0;
    double ulon = positions.front().lon;
    w = e = ulon;
    for (size_t i = 0; i < positions.size(); ++i) {
        // Sums the signed steps so that the longitude does not jump at 180 degrees; otherwise the
        // minimum and maximum would span almost the whole globe.
        if (i > 0) ulon += lon_difference(positions[i - 1].lon, positions[i].lon);
        n = std::max(n, positions[i].lat);
        s = std::min(s, positions[i].lat);
        w = std::min(w, ulon);
        e = std::max(e, ulon);
    }
    // Brings the limits back to -180 to 180 after rounding. A track from 175.9 to 183.2 gives 175
    // and 184, which becomes -176.
    auto wrap_whole = [](int v) { return v > 180 ? v - 360 : (v < -180 ? v + 360 : v); };
    // Rounds north and east up, south and west down, so that the box holds the whole track.
    return Extent{static_cast<int>(std::ceil(n)), static_cast<int>(std::floor(s)),
                  wrap_whole(static_cast<int>(std::floor(w))),
                  wrap_whole(static_cast<int>(std::ceil(e)))};
}

std::string signed_degrees(int v, int width) {
    return formats::format_signed_zero(v, width);
}

std::string yyyymmdd_text(int32_t date) {
    return formats::format_zero(date, 8);
}

// The limits are tested in rising order and the first that fits decides, so a new period must be
// inserted in its place.
const char* navigation_text(int year) {
    if (year < 1968) return "CELESTIAL; RADAR; DEAD RECKONING";
    if (year < 1985) return "TRANSIT SATELLITE; LORAN-C";
    if (year < 1994) return "GPS (SA ON); TRANSIT SATELLITE";
    return "DIFFERENTIAL GPS";
}

const char* datum_text(int year) {
    if (year < 1985) return "WGS72 / SATELLITE FIXES";
    return "WGS84 / GPS";
}

// Multibeam is tested first because it replaces the echo sounder of the year in this line.
const char* bathy_text(int year, bool multibeam) {
    if (multibeam) return year < 2000 ? "HYDROSWEEP DS-2 MULTIBEAM" : "KONGSBERG EM122 MULTIBEAM";
    if (year < 1975) return "PRECISION DEPTH RECORDER 12 KHZ";
    return "KNUDSEN 320B 3.5/12 KHZ ECHO SOUNDER";
}

HEADER_RECORD_SET mgd77_header(const Draft& d, const std::vector<MGD77_VALUES>& records,
                               const Extent& ext, const std::vector<int16_t>& squares,
                               const C77Mask& mask) {
    const Institution& inst = institutions()[static_cast<size_t>(d.inst)];
    const Vessel& ves = inst.vessels[static_cast<size_t>(d.vessel)];
    const Region& reg = kRegions[static_cast<size_t>(d.region)];
    const DataPlan& p = d.data;
    const int year = first_year_of(d);
    const int32_t departure = records.front().date_yyyymmdd;
    const int32_t arrival = records.back().date_yyyymmdd;
    // Works on day numbers, so that month ends and leap years come out right: 95 days after 3
    // January 1988 is 7 April. It depends on the survey and not on today's date, so the same seed
    // gives the same header.
    const int32_t created = yyyymmdd_of_day(day_of_yyyymmdd(arrival) + 95);

    HEADER_RECORD_SET h;
    // set_field takes the header line, the first column counted from 1, the width and the text.
    // The next field of a line starts at column plus width or later.
    h.set_field(1, 1, 1, "4");
    h.set_field(1, 2, 8, d.survey_id);
    h.set_field(1, 10, 5, "MGD77");
    h.set_field(1, 15, 8, d.vask);
    // Parameters surveyed: bathymetry, magnetics, gravity, high-resolution and deep
    // seismics; 0 none, 1 in this file, 3 held in another file.
    std::string surveyed = "00000";
    if (has_bathy(p)) surveyed[0] = '1';
    if (p.mag) surveyed[1] = '1';
    if (p.grav) surveyed[2] = '1';
    // Seismics of any year are entered in the last place, with 3 because they are not in this
    // file.
    if (p.seismics) surveyed[4] = '3';
    h.set_field(1, 27, 5, surveyed);
    h.set_field(1, 32, 8, yyyymmdd_text(created));
    h.set_field(1, 40, 39, inst.name);

    h.set_field(2, 1, 18, inst.country);
    h.set_field(2, 19, 21, ves.name);
    h.set_field(2, 40, 1, "1");
    h.set_field(2, 41, 6, "SHIP");
    h.set_field(2, 47, 32, ves.chief);

    // The leg number runs from 1 to 3 with the index and has no influence on the data.
    h.set_field(3, 1, 58,
                std::string(reg.name) + " GEOPHYSICS, CRUISE " + d.survey_id + " LEG " +
                    std::to_string(1 + d.index % 3));
    h.set_field(3, 59, 20, inst.funding);

    h.set_field(4, 1, 8, yyyymmdd_text(departure));
    h.set_field(4, 9, 32, reg.ports[0]);
    h.set_field(4, 41, 8, yyyymmdd_text(arrival));
    h.set_field(4, 49, 30, reg.ports[d.index % 2]);

    h.set_field(5, 1, 40, navigation_text(year));
    h.set_field(5, 41, 38, datum_text(year));
    if (has_bathy(p)) {
        h.set_field(6, 1, 40, bathy_text(year, p.multibeam));
        h.set_field(6, 41, 38,
                    p.multibeam ? "MULTIBEAM GRIDS HELD SEPARATELY" : "ANALOG RECORDS ON FILM");
    }
    if (p.mag) {
        h.set_field(7, 1, 40,
                    year < 1990 ? "VARIAN V-75 PROTON PRECESSION" : "GEOMETRICS G-886 PROTON");
        h.set_field(7, 41, 38, "ANALOG CHARTS");
    }
    if (p.grav) {
        h.set_field(
            8, 1, 40,
            year < 1985 ? "LACOSTE-ROMBERG S-42 SEA GRAVIMETER" : "BELL BGM-3 MARINE GRAVIMETER");
        h.set_field(8, 41, 38, "1-MINUTE FILTERED VALUES");
    }
    if (p.seismics) {
        h.set_field(9, 1, 40,
                    year < 1985 ? "SINGLE CHANNEL AIRGUN" : "MULTICHANNEL STREAMER 2.4 KM");
        h.set_field(9, 41, 38, year < 1985 ? "ANALOG PAPER RECORDS" : "SEG-Y");
    }

    h.set_field(10, 1, 76,
                "A(I1,A8,I3,I4,3I2,F5.3,F8.5,F9.5,I1,F6.4,F6.1,I2,I1,3F6.1,I1,F5.1,F6.0,F7.1,");
    h.set_field(11, 1, 19, "F6.1,F5.1,A5,A6,I1)");
    h.set_field(11, 41, 3, signed_degrees(ext.north, 3));
    h.set_field(11, 44, 3, signed_degrees(ext.south, 3));
    h.set_field(11, 47, 4, signed_degrees(ext.west, 4));
    h.set_field(11, 51, 4, signed_degrees(ext.east, 4));

    if (has_bathy(p)) {
        // The sampling interval in tenths of a minute, three digits: 10 minutes give "100".
        h.set_field(12, 1, 3, format_code(d.interval * 10, 3));
        h.set_field(12, 4, 12, "1 SECOND");
        h.set_field(12, 16, 5, "15000");  // 1500.0 m/s
        h.set_field(12, 21, 2, "00");
        // Follows the mask, so the text speaks of a correction just when the records carry
        // corrected depths.
        h.set_field(12, 23, 56,
                    mask.has(C77_RECORD::kCorrectedDepth)
                        ? "CARTER TABLE CORRECTION; LINEAR BETWEEN PEAKS"
                        : "UNCORRECTED TRAVEL TIMES; LINEAR");
    }
    if (p.mag) {
        h.set_field(13, 1, 3, format_code(d.interval * 10, 3));
        h.set_field(13, 4, 2, "06");
        h.set_field(13, 6, 4, "0250");
        h.set_field(13, 10, 5, "00010");
        h.set_field(13, 15, 3, "   ");
        h.set_field(13, 18, 2, "88");
        // The reference field of the survey's epoch: IGRF-65 .. IGRF-20, five years each.
        const int epoch = std::clamp(year - year % 5, 1965, 2020);
        h.set_field(13, 20, 12, "IGRF-" + formats::format_zero(epoch % 100, 2));
        h.set_field(13, 32, 47, "TOTAL FIELD MINUS REFERENCE FIELD");
    }
    if (p.grav) {
        h.set_field(14, 1, 3, format_code(d.interval * 10, 3));
        h.set_field(14, 4, 2, "01");
        h.set_field(14, 6, 1, "4");
        h.set_field(14, 7, 17, "IAG 1980");
        // This code and the name of the gravity system in the next field change in the same year
        // and must be changed together.
        h.set_field(14, 24, 1, year < 1972 ? "1" : "2");
        h.set_field(14, 25, 16, year < 1972 ? "POTSDAM" : "IGSN71");
        h.set_field(14, 41, 38, "EOTVOS, DRIFT AND TARES APPLIED");
        h.set_field(15, 1, 7, "9796180");
        h.set_field(15, 8, 33, reg.ports[0]);
        h.set_field(15, 41, 7, "9796180");
        h.set_field(15, 48, 31, reg.ports[d.index % 2]);
    }

    // Identifiers separated by commas, the rest of the room filled with commas (lines 16
    // and 17 hold 75 characters each).
    h.set_field(16, 1, 2, formats::format_i(static_cast<int64_t>(squares.size()), 2));
    std::string ids;
    for (size_t i = 0; i < squares.size(); ++i) {
        if (i > 0) ids += ",";
        ids += formats::format_zero(squares[i], 4);
    }
    // Each identifier takes four characters and a comma between two. Fifteen need 74 characters
    // and fit on one line, sixteen need 79 and take both. finish_survey checks the number of
    // squares before it asks for the header.
    const size_t room = ids.size() > 75 ? 150 : 75;
    ids.resize(room, ',');
    h.set_field(16, 4, 75, ids.substr(0, 75));
    if (room > 75) h.set_field(17, 1, 75, ids.substr(75));

    h.set_field(18, 1, 78, "SAMPLE ARCHIVE SURVEY " + d.survey_id + " OF " + ves.name);
    h.set_field(19, 1, 78,
                std::string("RECORDS EVERY ") + std::to_string(d.interval) +
                    " MINUTES; SPEED ABOUT " +
                    std::to_string(static_cast<int>(std::lround(d.speed_kn))) + " KNOTS");
    if (d.special != Special::None) h.set_field(20, 1, 78, note_of(d.special));
    // Numbers every line, including those for which nothing else was set.
    for (int line = 1; line <= formats::kHeaderLines; ++line) {
        h.set_field(line, formats::header_fields::kSequenceColumn,
                    formats::header_fields::kSequenceWidth, formats::format_zero(line, 2));
    }
    return h;
}

// The inventory entry of a survey whose ids are known.
TracklineSurvey finish_survey(Draft& d, std::vector<MGD77_VALUES> records) {
    // Expects the final ids, since the header, the inventory entry and the file path contain them.
    // Counts and mileages are computed from the records and navigation points.
    TracklineSurvey s;
    const Institution& inst = institutions()[static_cast<size_t>(d.inst)];
    const int n = static_cast<int>(records.size());
    s.mask = mask_of(d);
    s.platform = inst.vessels[static_cast<size_t>(d.vessel)].name;
    s.region = kRegions[static_cast<size_t>(d.region)].name;
    s.table_region = s.region;
    s.note = note_of(d.special);

    trk::INV_SURVEY_ENTRY& e = s.entry;
    e.words.survey_date = d.survey_date;
    e.ids.vask = d.vask;
    e.ids.survey_id = d.survey_id;
    e.ids.record_count1 = n;
    e.parameter_codes = parameter_codes(d);
    e.voldir = d.voldir;
    e.loc2_text = "";
    e.institution = inst.name;

    // Navigation and mileages.
    std::vector<double> along(static_cast<size_t>(n), 0.0);  // distance from record 0
    for (int i = 1; i < n; ++i) {
        // The running sum over every record, so a segment between two navigation points follows
        // the track and not the straight line between them.
        along[static_cast<size_t>(i)] =
            along[static_cast<size_t>(i - 1)] + distance_nm(d.positions[static_cast<size_t>(i - 1)],
                                                            d.positions[static_cast<size_t>(i)]);
    }
    std::array<int64_t, 7> slot_tenths{};
    for (size_t j = 0; j < d.nav.size(); ++j) {
        const size_t r = d.nav[j];
        trk::INV_NAV_RECORD nav;
        const MGD77_VALUES& v = records[r];
        // Month, day, hour and minute in one number: 19871231 and 830000 give 12310000 + 800 + 30
        // = 12310830.
        nav.time_mmddhhmm = (v.date_yyyymmdd % 10000) * 10000 + (v.time_hhmmmmm / 100000) * 100 +
                            (v.time_hhmmmmm / 1000) % 100;
        nav.flags.clear();
        // One character per slot, in slot order, so slot k is found at position k - 1.
        for (int slot = 1; slot <= 6; ++slot) nav.flags += nav_flag(d, slot, j);
        const double seg = j == 0 ? 0.0 : along[r] - along[d.nav[j - 1]];
        nav.segment_tenths_nm = static_cast<int16_t>(round_half_away(seg * 10.0));
        nav.lat_e4deg = static_cast<int32_t>(round_half_away(d.positions[r].lat * 1e4));
        nav.lon_e4deg = static_cast<int32_t>(round_half_away(d.positions[r].lon * 1e4));
        // The inventory counts data records from 1, the drafts from 0.
        nav.data_record = static_cast<int32_t>(r) + 1;
        for (int slot = 1; slot <= 6; ++slot) {
            const char f = nav.flags[static_cast<size_t>(slot - 1)];
            // A segment belongs to the point at which it ends. It counts for a slot when that
            // point continues or ends the data, not when it starts them: flags 0123 with 5 miles
            // between points give 10 miles.
            if (slot == 1 || f == '2' || f == '3')
                slot_tenths[static_cast<size_t>(slot)] += nav.segment_tenths_nm;
        }
        e.nav.push_back(nav);
    }
    // Adds up the rounded segments as stored, so the total agrees with them, and then turns tenths
    // into whole miles.
    e.ids.mileage1 = static_cast<int32_t>(round_half_away(slot_tenths[1] / 10.0));
    // Slots 2 to 6 are stored at places 0 to 4, as slot 1 has its count and mileage in the ids.
    for (int slot = 2; slot <= 6; ++slot) {
        int32_t count = 0;
        for (int i = 0; i < n; ++i) {
            const MGD77_VALUES& v = records[static_cast<size_t>(i)];
            bool present = false;
            switch (slot) {
                case 2:
                    // Either value is enough, since some surveys carry depths alone and others
                    // travel times alone.
                    present = v.depth_dm != formats::kC77MissingDepth ||
                              v.twt_e4s != formats::kC77MissingTravelTime;
                    break;
                case 3:
                    present = v.mag_total1_dnt != formats::kC77MissingMagTotal;
                    break;
                case 4:
                    present = v.gravity_dmgal != formats::kC77MissingGravity;
                    break;
                case 5:
                    present = v.shot_point != formats::kC77MissingShotPoint;
                    break;
                case 6:
                    // The records have no field for side-scan sonar or refraction, so the plan
                    // answers: all records count or none.
                    present = slot_at(d.data, 6, i);
                    break;
            }
            if (present) ++count;
        }
        e.counts.record_counts[static_cast<size_t>(slot - 2)] = count;
        e.counts.mileages[static_cast<size_t>(slot - 2)] =
            count == 0 ? 0
                       : static_cast<int32_t>(
                             round_half_away(slot_tenths[static_cast<size_t>(slot)] / 10.0));
    }
    e.counts.record_mask = s.mask.text();

    // The same box goes into the inventory and into the header, so the two cannot differ.
    const Extent ext = extent_of(d.positions);
    e.limits.north_deg = static_cast<int16_t>(ext.north);
    e.limits.south_deg = static_cast<int16_t>(ext.south);
    e.limits.west_deg = static_cast<int16_t>(ext.west);
    e.limits.east_deg = static_cast<int16_t>(ext.east);
    // Taken from the first and last record, so the survey over New Year gets 1987 and 1988.
    e.limits.first_year = static_cast<int16_t>(records.front().date_yyyymmdd / 10000);
    e.limits.last_year = static_cast<int16_t>(records.back().date_yyyymmdd / 10000);
    e.limits.value11_tenths = static_cast<int16_t>(round_half_away(d.speed_kn * 10.0));
    e.limits.value12 = static_cast<int16_t>(d.interval);
    e.limits.nav_points = static_cast<int16_t>(e.nav.size());

    e.squares = squares_along(d.positions);
    // The entry has room for a fixed number of squares. A track that crosses more stops the build
    // before the header is made from them.
    if (e.squares.size() > static_cast<size_t>(trk::kTracklineSquares)) {
        throw std::logic_error("survey " + d.survey_id +
                               " crosses more ten-degree squares than fit");
    }
    e.header = mgd77_header(d, records, ext, e.squares, s.mask);

    // With a blank folder the file plan stays as constructed, with no volume and no path. The
    // survey still gets its entry, header and records.
    if (!d.voldir.empty()) {
        const formats::C77SurveyLocation where = formats::locate_c77_survey(d.voldir, d.survey_id);
        s.file.volume_id = where.volume_id;
        s.file.relative = where.relative_path();
        // A missing file keeps its volume and path, so the inventory points to a place where
        // nothing is to be found.
        s.file.missing = d.special == Special::MissingFile;
    }
    // Must come after the last use of records, because a vector that has been moved from no longer
    // holds the data.
    s.records = std::move(records);
    return s;
}

std::vector<VolumePlan> trackline_volumes(const BuildContext& context) {
    std::vector<VolumePlan> volumes;
    // voldir_for uses the same numbers in its first two digits: 01 to 10 for the large archive, 01
    // and 02 otherwise. Both functions must change together.
    const int count = context.large() ? 10 : 2;
    for (int v = 1; v <= count; ++v) {
        VolumePlan plan;
        plan.volume_id = "TRKRUX" + formats::format_zero(v, 2);
        plan.disc = plan.volume_id;
        plan.database = "trkrux";
        // True for the second volume alone, so the archive has both forms.
        plan.upper_case = v == 2;
        volumes.push_back(plan);
    }
    return volumes;
}

std::string voldir_for(const BuildContext& context, int index) {
    if (context.large()) {
        // The last digit of the index gives the second pair and the tens digit the first: index
        // 237 gives "0408". The 100 folders thus receive 1000 surveys each when there are 100000.
        return formats::format_zero(1 + (index / 10) % 10, 2) +
               formats::format_zero(1 + index % 10, 2);
    }
    static const char* kFolders[] = {"0101", "0102", "0103", "0201", "0202"};
    return kFolders[index % 5];
}

}  // namespace

// The size of the large archive is the same for every database; the identifier matters for the
// small one.
int survey_count(const BuildContext& context, std::string_view database_id) {
    if (context.large()) return 100000;
    if (database_id == "trkrux") return 36;
    if (database_id == "hydzuv") return 40;
    return 36;
}

TracklineDatabase build_trackline_database(const BuildContext& context) {
    // Checked before any work is done, since make_records receives the tables by reference.
    if (context.carter == nullptr) throw std::logic_error("Carter's tables are needed");
    const int count = survey_count(context, "trkrux");
    std::vector<Draft> drafts(static_cast<size_t>(count));
    // Kept apart from the drafts so that each set of records can be moved into its finished survey
    // without a copy.
    std::vector<std::vector<MGD77_VALUES>> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Draft& d = drafts[static_cast<size_t>(i)];
        d.index = i;
        Rng rng = Rng::stream(context.seed, kStreamTrackline, static_cast<uint64_t>(i));
        // The order of these calls is fixed. sail needs the region and record count, plan_data the
        // start date, choose_navigation the line numbers and data ranges, and make_records the
        // navigation points.
        plan_survey(d, rng, context);
        sail(d, rng);
        plan_data(d, rng);
        choose_navigation(d, context.large());
        data[static_cast<size_t>(i)] = make_records(d, *context.carter, rng);
        d.survey_date = data[static_cast<size_t>(i)].front().date_yyyymmdd;
        d.voldir = d.special == Special::BlankVoldir ? "" : voldir_for(context, i);
    }

    // Cruise numbers and Vask serials follow the sailing dates of each vessel.
    std::vector<size_t> by_date(drafts.size());
    for (size_t i = 0; i < by_date.size(); ++i) by_date[i] = i;
    // Sorts indexes and leaves the drafts in place, because data is addressed by the same index.
    // Surveys that start in the same minute keep their index order, so the numbering is
    // repeatable.
    std::stable_sort(by_date.begin(), by_date.end(), [&](size_t a, size_t b) {
        if (drafts[a].start_day != drafts[b].start_day)
            return drafts[a].start_day < drafts[b].start_day;
        return drafts[a].start_minute < drafts[b].start_minute;
    });
    std::map<std::string, int> serials;
    std::map<std::string, int> cruises;
    for (size_t i : by_date) {
        Draft& d = drafts[i];
        const Institution& inst = institutions()[static_cast<size_t>(d.inst)];
        const Vessel& ves = inst.vessels[static_cast<size_t>(d.vessel)];
        const std::string prefix = std::string(inst.code) + ves.code;
        // The map starts a new prefix at 0, so the first survey of a vessel gets serial 1: "21"
        // and "03" give "21030001".
        const int serial = ++serials[prefix];
        // The serial has four digits in the Vask number; a fifth would lengthen the number and
        // upset its order as text.
        if (serial > 9999) throw std::logic_error("too many surveys of vessel " + prefix);
        d.vask = prefix + formats::format_zero(serial, 4);
        const int yy = first_year_of(d) % 100;
        // Cruises are counted anew for each prefix and year. The key does not contain the
        // institution, so vessels sharing a prefix would share one count and still get different
        // ids.
        const std::string cruise_key = std::string(ves.prefix) + formats::format_zero(yy, 2);
        const int cruise = ++cruises[cruise_key];
        // Two digits up to 99 and three from 100 on: "KN8799" is followed by "KN87100".
        d.survey_id = cruise_key + formats::format_zero(cruise, cruise > 99 ? 3 : 2);
        if (d.survey_id.size() > 8) throw std::logic_error("survey id too long: " + d.survey_id);
    }

    TracklineDatabase db;
    db.volumes = trackline_volumes(context);
    for (int i = 0; i < count; ++i) {
        // Runs after the loop over dates because the ids are needed. The records are moved out, so
        // data must not be read after this loop.
        db.surveys.push_back(
            finish_survey(drafts[static_cast<size_t>(i)], std::move(data[static_cast<size_t>(i)])));
    }
    // Institution order; Vask numbers begin with the institution's code, so it is the
    // number order too.
    std::stable_sort(db.surveys.begin(), db.surveys.end(),
                     [](const TracklineSurvey& a, const TracklineSurvey& b) {
                         // The institution decides and the Vask number orders the surveys within
                         // it; comparing as text works because serials are zero-filled to one
                         // width.
                         if (a.entry.institution != b.entry.institution) {
                             return a.entry.institution < b.entry.institution;
                         }
                         return a.entry.ids.vask < b.entry.ids.vask;
                     });

    ListFilePlan sources;
    sources.extension = std::string(formats::kInstitutionListExtension);
    for (const Institution& inst : institutions()) sources.lines.push_back(inst.name);
    db.lists.push_back(sources);
    ListFilePlan platforms;
    platforms.extension = std::string(formats::kPlatformListExtension);
    for (const Institution& inst : institutions()) {
        for (const Vessel& v : inst.vessels) platforms.lines.push_back(v.name);
    }
    // The names were gathered ship by ship under each institution, so the list as a whole needs
    // sorting. The institutions are in order of name already.
    std::sort(platforms.lines.begin(), platforms.lines.end());
    db.lists.push_back(platforms);

    // Predefined areas: the North Atlantic, the Pacific across 180 and the Gulf of Mexico.
    auto area = [](std::string key, bool dateline, std::vector<formats::AreaVertex> vertices) {
        // Vertices are latitude and longitude in degrees. With across_dateline set, longitudes run
        // on past 180: 160 to 200 means 160E to 160W.
        formats::PredefinedArea a;
        a.key = std::move(key);
        a.across_dateline = dateline;
        a.vertices = std::move(vertices);
        return a;
    };
    db.areas.push_back(
        area("trkrux01", false,
             {{44.0, -66.0}, {46.0, -50.0}, {41.0, -34.0}, {29.0, -38.0}, {28.0, -64.0}}));
    db.areas.push_back(
        area("trkrux02", true, {{20.0, 160.0}, {40.0, 160.0}, {40.0, 200.0}, {20.0, 200.0}}));
    db.areas.push_back(
        area("trkrux03", false,
             {{30.5, -97.5}, {30.5, -82.0}, {24.5, -80.5}, {21.0, -86.5}, {18.5, -95.0}}));
    return db;
}

}  // namespace tamvok::sample
