// Geometry, calendar and smooth synthetic fields of the sample builder: ship tracks on a
// sphere of 60 nautical miles a degree, WMO ten-degree squares, the point-in-polygon and
// box tests the search workers apply (so that the area lists hold what an areas run finds),
// and bathymetry, magnetic and gravity fields that vary smoothly with position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamvok::sample {

inline constexpr double kPi = 3.14159265358979323846;

struct LatLon {
    double lat = 0;
    double lon = 0;  // -180 .. 180
};

// Longitude in -180 .. 180 (180 itself stays 180).
double wrap_lon(double lon);
// The position dist_nm nautical miles from p on the heading (degrees from north).
LatLon step(LatLon p, double heading_deg, double dist_nm);
// Distance in nautical miles (locally flat; the tracks' steps are short).
double distance_nm(LatLon a, LatLon b);
// Longitude b - a in -180 .. 180.
double lon_difference(double a, double b);

// WMO ten-degree square number of the square holding the point.
int16_t ten_degree_square(double lat, double lon);
// The squares a track passes through (densified along each segment), ascending.
std::vector<int16_t> squares_along(const std::vector<LatLon>& track);
// The squares the search workers list for a box (north, south, west, east; east beyond 180
// for a box across 180), with their 0.01-degree tolerance.
std::vector<int16_t> squares_of_box(double north, double south, double west, double east);

// A polygon as the search workers hold it: its count word (negative for an area across
// 180 degrees, whose longitudes are then in 0..360) and its vertices as 32-bit reals.
struct WorkerPolygon {
    int count_word = 0;
    std::vector<float> lat;
    std::vector<float> lon;
};
// The crossing-count point-in-polygon test of the workers, in 32-bit reals.
bool point_in_polygon(const WorkerPolygon& polygon, float lat, float lon);

// A box as the workers compare them: longitudes in 0..360 when dateline is set.
struct WorkerBox {
    float north = -99;
    float south = 99;
    float west = 0;
    float east = 0;
    bool dateline = false;
};
bool boxes_meet(const WorkerBox& a, const WorkerBox& b);
// The box of a polygon's vertices as the areas run grows it.
WorkerBox box_of_polygon(const WorkerPolygon& polygon);

// Calendar: days since 1970-01-01 and back (proleptic Gregorian).
int32_t days_from_civil(int year, int month, int day);
void civil_from_days(int32_t days, int& year, int& month, int& day);
// yyyymmdd of a day number.
int32_t yyyymmdd_of_day(int32_t days);
// Day number of a yyyymmdd date.
int32_t day_of_yyyymmdd(int32_t date);

// Smooth synthetic fields.
// Deep-ocean depth in metres (positive down) at 1500 m/s: the depth an echo sounder shows.
double ocean_depth_m(double lat, double lon);
// Magnetic anomaly (residual field) in nanotesla.
double magnetic_anomaly_nt(double lat, double lon);
// Total magnetic field in nanotesla: a dipole-like regional field plus the anomaly.
double magnetic_total_nt(double lat, double lon);
// Normal gravity (1980 formula) in milligal.
double normal_gravity_mgal(double lat);
// Free-air anomaly in milligal.
double free_air_mgal(double lat, double lon);
// Eotvos correction in milligal for a ship at speed (knots) on a heading (degrees).
double eotvos_mgal(double lat, double speed_kn, double heading_deg);

// Nearest whole number, halves away from zero.
int64_t round_half_away(double value);

}  // namespace tamvok::sample
