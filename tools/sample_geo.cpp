/*
 * Supplies the positions, square numbers, dates and field values of the sample builder as
 * functions without shared state. Angles arrive in degrees and go through rad, and longitude
 * differences go through wrap_lon, so a track over 180 degrees takes the short way. step and
 * distance_nm share one flat model, with longitude scaled by the cosine of the mean latitude. The
 * fields are sums of sines and cosines: free-air gravity is derived from the depth and the total
 * magnetic field contains the anomaly, so changing one changes the other.
 */
#include "tools/sample_geo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamvok::sample {

namespace {

double rad(double deg) {
    return deg * kPi / 180.0;
}

// A wave in longitude with a whole number of periods round the globe, so that every field
// is continuous across 180 degrees.
double lon_wave(double lon, int periods, double phase) {
    return std::sin(rad(lon) * periods + phase);
}

}  // namespace

int64_t round_half_away(double value) {
    return static_cast<int64_t>(std::llround(value));
}

// Subtracts or adds whole turns until the value fits, so 190 becomes -170. The argument must be
// finite, because infinity would never leave the loop.
double wrap_lon(double lon) {
    while (lon > 180.0) lon -= 360.0;
    while (lon < -180.0) lon += 360.0;
    return lon;
}

// Positive when b lies east of a: from 179 to -179 the raw difference is -358, which wraps to 2.
double lon_difference(double a, double b) {
    return wrap_lon(b - a);
}

LatLon step(LatLon p, double heading_deg, double dist_nm) {
    const double h = rad(heading_deg);
    LatLon q;
    q.lat = p.lat + dist_nm * std::cos(h) / 60.0;
    // The mean latitude sets the length of a degree of longitude: at 60 N, 30 miles due east is
    // about 30 / (60 * 0.5) = 1 degree.
    const double mean = rad((p.lat + q.lat) / 2.0);
    q.lon = wrap_lon(p.lon + dist_nm * std::sin(h) / (60.0 * std::cos(mean)));
    return q;
}

double distance_nm(LatLon a, LatLon b) {
    const double dy = (b.lat - a.lat) * 60.0;
    // The same mean-latitude scale as in step, so a short step measured back gives its own length
    // apart from rounding.
    const double dx = lon_difference(a.lon, b.lon) * 60.0 * std::cos(rad((a.lat + b.lat) / 2.0));
    return std::sqrt(dx * dx + dy * dy);
}

int16_t ten_degree_square(double lat, double lon) {
    // The clamp keeps a pole inside the last band, and 180 is moved to -180 below, so neither
    // opens a tenth band or a nineteenth column.
    lat = std::clamp(lat, -89.999999, 89.999999);
    lon = wrap_lon(lon);
    if (lon >= 180.0) lon = -180.0;
    const int south = static_cast<int>(std::floor(lat / 10.0)) * 10;
    const int west = static_cast<int>(std::floor(lon / 10.0)) * 10;
    int quadrant, a, b;
    if (south >= 0 && west >= 0) {
        quadrant = 1, a = south / 10, b = west / 10;
    } else if (south < 0 && west >= 0) {
        quadrant = 3, a = -south / 10 - 1, b = west / 10;
    } else if (south < 0) {
        // Bands count away from the equator and Greenwich, hence the -1 on negative edges:
        // latitude -33.9 has the edge -40, giving 4 - 1 = 3, and with longitude 151.55 the number
        // is 3315.
        quadrant = 5, a = -south / 10 - 1, b = -west / 10 - 1;
    } else {
        quadrant = 7, a = south / 10, b = -west / 10 - 1;
    }
    return static_cast<int16_t>(quadrant * 1000 + 100 * a + b);
}

std::vector<int16_t> squares_along(const std::vector<LatLon>& track) {
    std::vector<int16_t> squares;
    for (size_t i = 0; i < track.size(); ++i) {
        squares.push_back(ten_degree_square(track[i].lat, track[i].lon));
        if (i == 0) continue;
        const LatLon a = track[i - 1];
        const double dlat = track[i].lat - a.lat;
        const double dlon = lon_difference(a.lon, track[i].lon);
        // Samples at most 0.02 degrees apart on the longer axis: a difference of 0.05 gives 3
        // steps, so two points between the ends.
        const int steps = static_cast<int>(std::max(std::fabs(dlat), std::fabs(dlon)) / 0.02) + 1;
        for (int k = 1; k < steps; ++k) {
            const double f = static_cast<double>(k) / steps;
            squares.push_back(ten_degree_square(a.lat + f * dlat, wrap_lon(a.lon + f * dlon)));
        }
    }
    std::sort(squares.begin(), squares.end());
    squares.erase(std::unique(squares.begin(), squares.end()), squares.end());
    return squares;
}

std::vector<int16_t> squares_of_box(double north, double south, double west, double east) {
    const auto down = [](double v) { return static_cast<int>(std::floor(v / 10.0)) * 10; };
    const auto up = [](double v) { return static_cast<int>(std::ceil(v / 10.0)) * 10; };
    const int top = up(north - 0.01);
    const int bottom = down(south + 0.01);
    const int left = down(west + 0.01);
    int right = up(east - 0.01);
    // Columns run in -180 .. 180, so an edge of 190 must become -170 to be met by the walk below.
    if (right >= 181) right -= 360;
    std::vector<int16_t> squares;
    int column = left;
    for (int guard = 0; guard < 36; ++guard) {
        for (int row = bottom; row != top && row < 90; row += 10) {
            // The centre of the square is used, which is clear of its edges, so rounding cannot
            // pick a neighbour.
            const int16_t sq = ten_degree_square(row + 5.0, column + 5.0);
            if (std::find(squares.begin(), squares.end(), sq) == squares.end()) {
                squares.push_back(sq);
            }
        }
        int next = column + 10;
        if (next >= 180) next -= 360;
        if (next == right) break;
        column = next;
    }
    return squares;
}

bool point_in_polygon(const WorkerPolygon& polygon, float lat, float lon) {
    float x = lon;
    // The point must use the polygon's own longitude range, and a count word of zero is treated
    // like a negative one.
    if (polygon.count_word > 0 && x > 180.0f) x -= 360.0f;
    if (polygon.count_word <= 0 && x < 0.0f) x += 360.0f;
    const size_t n = polygon.lat.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (std::fabs(polygon.lat[i] - polygon.lat[j]) <= 0.00005f) continue;
        const size_t lo = polygon.lat[i] >= polygon.lat[j] ? j : i;
        const size_t hi = lo == i ? j : i;
        // The lower end is excluded and the upper included, so a vertex shared by two rising edges
        // counts once, not twice.
        if (!(polygon.lat[lo] < lat && lat <= polygon.lat[hi])) continue;
        float c;
        if (polygon.lon[hi] == polygon.lon[lo]) {
            c = polygon.lon[lo];
        } else {
            const float s =
                (polygon.lat[hi] - polygon.lat[lo]) / (polygon.lon[hi] - polygon.lon[lo]);
            c = (lat - polygon.lat[lo]) / s + polygon.lon[lo];
        }
        if (c < x) inside = !inside;
    }
    return inside;
}

bool boxes_meet(const WorkerBox& a, const WorkerBox& b) {
    if (a.south > b.north || a.north < b.south) return false;
    if (a.west <= b.east && a.east >= b.west) return true;
    if (a.dateline == b.dateline) return false;
    // Only one box is in 0..360 here, so the other is moved up a turn: -175 is compared as 185.
    if (a.dateline) return b.east + 360.0f >= a.west && b.west + 360.0f <= a.east;
    return a.east + 360.0f >= b.west && a.west + 360.0f <= b.east;
}

WorkerBox box_of_polygon(const WorkerPolygon& polygon) {
    WorkerBox box;
    box.dateline = polygon.count_word <= 0;
    for (size_t i = 0; i < polygon.lat.size(); ++i) {
        float lon = polygon.lon[i];
        if (box.dateline && lon < 0.0f) lon += 360.0f;
        // The first vertex replaces the defaults, whose zero west and east would otherwise stretch
        // the box to Greenwich.
        if (i == 0) {
            box.north = box.south = polygon.lat[i];
            box.west = box.east = lon;
        } else {
            box.north = std::max(box.north, polygon.lat[i]);
            box.south = std::min(box.south, polygon.lat[i]);
            box.west = std::min(box.west, lon);
            box.east = std::max(box.east, lon);
        }
    }
    return box;
}

int32_t days_from_civil(int year, int month, int day) {
    // The year is counted from March, which puts the leap day at its end. For 1970-01-01 this
    // gives year 1969 and day-of-year 306, and the result is 0.
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int32_t days, int& year, int& month, int& day) {
    days += 719468;
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int doe = days - era * 146097;
    // Removes the leap days before dividing by 365. Day 0 gives year 369 of its era and day 306,
    // which leads back to 1970-01-01.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp + (mp < 10 ? 3 : -9);
    year = yoe + era * 400 + (month <= 2);
}

int32_t yyyymmdd_of_day(int32_t days) {
    int y, m, d;
    civil_from_days(days, y, m, d);
    return y * 10000 + m * 100 + d;
}

int32_t day_of_yyyymmdd(int32_t date) {
    return days_from_civil(date / 10000, date / 100 % 100, date % 100);
}

double ocean_depth_m(double lat, double lon) {
    const double regional = 900.0 * lon_wave(lon, 7, 0.3) * std::cos(rad(lat * 2.3 + 10.0));
    const double ridges = 420.0 * lon_wave(lon + 13.0 * std::sin(rad(lat * 4.0)), 41, 1.1) *
                          std::sin(rad(lat * 9.0 + 20.0));
    const double hills = 140.0 * lon_wave(lon, 173, 0.7) * std::cos(rad(lat * 37.0));
    const double fine = 45.0 * lon_wave(lon, 611, 2.1) * std::sin(rad(lat * 113.0 + 5.0));
    const double depth = 4250.0 + regional + ridges + hills + fine - 600.0 * std::cos(rad(lat));
    // With these amplitudes the sum stays between 2145 and 5755, so the limits matter only if the
    // terms are made larger.
    return std::clamp(depth, 250.0, 7400.0);
}

double magnetic_anomaly_nt(double lat, double lon) {
    // Stripes along the ridges with the wavelength of sea-floor spreading anomalies.
    const double stripes = 260.0 * lon_wave(lon + 3.0 * std::sin(rad(lat * 3.0)), 151, 0.4);
    const double broad = 90.0 * lon_wave(lon, 23, 1.9) * std::cos(rad(lat * 5.0));
    const double short_ = 35.0 * lon_wave(lon, 523, 0.2) * std::sin(rad(lat * 71.0));
    return stripes + broad + short_;
}

double magnetic_total_nt(double lat, double lon) {
    // A dipole tilted to the geomagnetic pole (80.7 N, 72.7 W).
    const double pole_lat = rad(80.7), pole_lon = rad(-72.7);
    const double s = std::sin(rad(lat)) * std::sin(pole_lat) +
                     std::cos(rad(lat)) * std::cos(pole_lat) * std::cos(rad(lon) - pole_lon);
    // s is the sine of the latitude from the tilted pole, so the first term runs from 30000 at its
    // equator to 60000 at the pole.
    const double regional = 30000.0 * std::sqrt(1.0 + 3.0 * s * s) + 1200.0 * lon_wave(lon, 2, 0.8);
    return regional + magnetic_anomaly_nt(lat, lon);
}

double normal_gravity_mgal(double lat) {
    // The 1980 formula (GRS 80, closed form).
    const double s = std::sin(rad(lat));
    const double s2 = s * s;
    return 978032.67715 * (1.0 + 0.001931851353 * s2) / std::sqrt(1.0 - 0.0066943800229 * s2);
}

double free_air_mgal(double lat, double lon) {
    // Follows the bathymetry's ridges, as free-air anomalies do over the sea floor.
    const double ridges = -0.018 * (ocean_depth_m(lat, lon) - 4250.0);
    const double broad = 22.0 * lon_wave(lon, 11, 2.6) * std::cos(rad(lat * 3.1));
    return ridges + broad;
}

double eotvos_mgal(double lat, double speed_kn, double heading_deg) {
    return 7.503 * speed_kn * std::cos(rad(lat)) * std::sin(rad(heading_deg)) +
           0.004154 * speed_kn * speed_kn;
}

}  // namespace tamvok::sample
