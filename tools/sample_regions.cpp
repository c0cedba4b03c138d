/*
 * Condenses the surveys of a database into one box and one range of years per region and prints
 * the result as a text table. The two region functions walk surveys and inventory entries in step
 * and feed a RegionCollector: row finds or creates the region and counts the survey, then points
 * or boxes widen it. Trackline boxes grow from record positions, hydrographic ones from the
 * entries' own boxes. Longitudes are gathered in two frames and settled only in done, once every
 * span is known.
 */
#include "tools/sample_regions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tamvok::sample {

namespace {

// The longitudes of a region in two frames: -180..180 and 0..360. The region's box is the
// frame in which its span is the smaller, so a region across 180 degrees gets the short way.
struct LongitudeSpan {
    // The limits start inside out, so the first span replaces them. At least one add is needed
    // before box gives a meaningful answer.
    double west180 = 1e9, east180 = -1e9;  // frame -180..180
    double west360 = 1e9, east360 = -1e9;  // frame 0..360

    // A span from west to east (east below west: across 180 degrees).
    void add(double west, double east) {
        if (east >= west) {
            west180 = std::min(west180, west), east180 = std::max(east180, east);
        } else {
            // A span across 180 degrees breaks in two in this frame and so takes all of it. From
            // 170 to -170 this frame holds 360 degrees, while the other holds 170 to 190, just 20.
            west180 = -180, east180 = 180;
        }
        const double w = west < 0 ? west + 360 : west;
        const double e = east < 0 ? east + 360 : east;
        if (e >= w) {
            west360 = std::min(west360, w), east360 = std::max(east360, e);
        } else {
            // The same happens here to a span across 0 degrees: -10 to 10 becomes 350 to 10.
            west360 = 0, east360 = 360;
        }
    }
    // West and east in -180..180 (west above east when the box crosses 180 degrees).
    std::pair<double, double> box() const {
        // A tie goes to the -180..180 frame, which needs no conversion back. Otherwise 170 to 190
        // wraps to 170 and -170, west above east.
        if (east180 - west180 <= east360 - west360) return {west180, east180};
        auto wrap = [](double lon) { return lon > 180 ? lon - 360 : lon; };
        return {wrap(west360), wrap(east360)};
    }
};

class RegionCollector {
  public:
    explicit RegionCollector(std::string database) : database_(std::move(database)) {}

    struct Row {
        RegionSummary summary;
        LongitudeSpan lon;
    };

    // Call once per survey, as each call counts one. The reference points into rows_ and holds
    // only until the next call, which may add a row and move the others.
    Row& row(const std::string& region, int first_year, int last_year) {
        auto it = std::find_if(rows_.begin(), rows_.end(),
                               [&](const Row& r) { return r.summary.region == region; });
        if (it == rows_.end()) {
            Row r;
            r.summary.database = database_;
            r.summary.region = region;
            // Latitudes start at the opposite poles so that any real latitude replaces them.
            r.summary.north_deg = -90;
            r.summary.south_deg = 90;
            r.summary.first_year = first_year;
            r.summary.last_year = last_year;
            rows_.push_back(r);
            // push_back may have moved the rows, so the iterator is taken afresh.
            it = rows_.end() - 1;
        }
        ++it->summary.surveys;
        it->summary.first_year = std::min(it->summary.first_year, first_year);
        it->summary.last_year = std::max(it->summary.last_year, last_year);
        return *it;
    }
    static void add_point(Row& r, double lat, double lon) { add_box(r, lat, lat, lon, lon); }
    static void add_box(Row& r, double north, double south, double west, double east) {
        r.summary.north_deg = std::max(r.summary.north_deg, north);
        r.summary.south_deg = std::min(r.summary.south_deg, south);
        r.lon.add(west, east);
    }

    // The rows in the order of their region names.
    std::vector<RegionSummary> done() {
        std::sort(rows_.begin(), rows_.end(),
                  [](const Row& a, const Row& b) { return a.summary.region < b.summary.region; });
        std::vector<RegionSummary> out;
        for (Row& r : rows_) {
            const auto [west, east] = r.lon.box();
            r.summary.west_deg = west;
            r.summary.east_deg = east;
            out.push_back(r.summary);
        }
        return out;
    }

  private:
    std::string database_;
    std::vector<Row> rows_;
};

// The letter replaces the sign: -12.5 with N and S gives 12.50S. Zero takes the positive letter.
std::string degrees(double value, char positive, char negative) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f%c", std::fabs(value), value < 0 ? negative : positive);
    return text;
}

}  // namespace

// Stops at the shorter of the two lists. Years come from the entry's limits, the box from the
// records.
std::vector<RegionSummary> trackline_regions(
    const std::string& database, const std::vector<TracklineSurvey>& surveys,
    const std::vector<formats::trk::INV_SURVEY_ENTRY>& entries) {
    RegionCollector regions(database);
    for (size_t i = 0; i < surveys.size() && i < entries.size(); ++i) {
        const formats::trk::EntryLimits& limits = entries[i].limits;
        RegionCollector::Row& row =
            regions.row(surveys[i].table_region, limits.first_year, limits.last_year);
        for (const formats::MGD77_VALUES& r : surveys[i].records) {
            // Positions are in 1e-5 degree: 4512345 becomes 45.12345.
            RegionCollector::add_point(row, r.lat_e5deg / 1e5, r.lon_e5deg / 1e5);
        }
    }
    return regions.done();
}

std::vector<RegionSummary> hydro_regions(
    const std::string& database, const std::vector<HydroSurvey>& surveys,
    const std::vector<formats::hyd::INV_SURVEY_ENTRY>& entries) {
    RegionCollector regions(database);
    for (size_t i = 0; i < surveys.size() && i < entries.size(); ++i) {
        const formats::hyd::BoxAndYears& box = entries[i].box;
        RegionCollector::Row& row =
            regions.row(surveys[i].table_region, box.first_year, box.last_year);
        // Dividing by 100.0 rather than 100 keeps the fraction. East may lie below west here.
        RegionCollector::add_box(row, box.box.north_cdeg / 100.0, box.box.south_cdeg / 100.0,
                                 box.box.west_cdeg / 100.0, box.box.east_cdeg / 100.0);
    }
    return regions.done();
}

std::string region_table_text(const std::vector<RegionSummary>& regions) {
    std::string text =
        "Where the surveys lie: the box that holds each region's surveys (degrees) and their "
        "years\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-8s %-28s %7s %8s %8s %9s %9s  %s\n", "database", "region",
                  "surveys", "north", "south", "west", "east", "years");
    text += line;
    for (const RegionSummary& r : regions) {
        // The widths repeat those of the heading line and must change with them. The temporary
        // strings from degrees live until the call ends, so their c_str pointers stay valid.
        std::snprintf(line, sizeof line, "%-8s %-28s %7lld %8s %8s %9s %9s  %d-%d\n",
                      r.database.c_str(), r.region.c_str(), static_cast<long long>(r.surveys),
                      degrees(r.north_deg, 'N', 'S').c_str(),
                      degrees(r.south_deg, 'N', 'S').c_str(), degrees(r.west_deg, 'E', 'W').c_str(),
                      degrees(r.east_deg, 'E', 'W').c_str(), r.first_year, r.last_year);
        text += line;
    }
    return text;
}

}  // namespace tamvok::sample
