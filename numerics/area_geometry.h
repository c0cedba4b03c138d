// Search areas of the console-window programs: latitude/longitude boxes and polygons,
// either of which may lie across the 180-degree meridian.
//
// A box keeps its longitudes in -180..180 degrees, or in 0..360 when it lies across
// 180 degrees (flag true). A polygon list holds its polygons one after another as
// 32-bit reals: a count word, then the (latitude, longitude) pairs. A positive count is a
// polygon in -180..180; a count of zero or less is a dateline polygon of |count| vertices
// with longitudes in 0..360. A count whose magnitude is above 1000 carries a marker of 1000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tamvok {

// A latitude/longitude box and the state of its growth along a track.
// A box with N < S is unset; a default box is unset (N -99, S 99, W = E = 0, flag false).
struct LIMITS_BOX {
    float N = -99.0f;   // northern limit, degrees
    float S = 99.0f;    // southern limit, degrees
    float W = 0.0f;     // western limit, degrees
    float E = 0.0f;     // eastern limit, degrees
    bool flag = false;  // true: W and E in 0..360 (the box lies across 180 degrees)

    // Growth state of UPDATE_LIMITS; reset whenever the box is grown from unset.
    float prev_lon_deg = 0.0f;  // longitude of the previous track point, -180..180
    bool crossed_180 = false;   // the track has crossed the 180-degree meridian
    bool crossed_0 = false;     // the track has crossed the 0-degree meridian

    bool is_unset() const { return N < S; }
};

// Polygons packed one after another; npoly is the number of polygons in words.
struct POLYGON_LIST {
    int16_t npoly = 0;
    std::vector<float> words;
};

// Magnitude of the marker a polygon count word may carry.
constexpr int32_t kPolygonCountMarker = 1000;

// One polygon found by walking a POLYGON_LIST.
struct PolygonEntry {
    std::size_t count_index = 0;  // index of the count word in words
    int16_t stored_count = 0;     // the count word as a whole number, marker kept
    int16_t n = 0;                // count word for POLY_PT: marker stripped, sign kept
    int32_t vertex_count = 0;     // |n|
    bool dateline = false;        // n <= 0: longitudes in 0..360
};

// The polygons of the list in order, at most npoly of them. The walk stops at the first
// count word that is missing, not finite, not a 16-bit whole number after rounding, or
// whose vertices would run past the end of words; that polygon and those after it are
// left out.
std::vector<PolygonEntry> walk_polygons(const POLYGON_LIST& list);

// The (latitude, longitude) words of one polygon found by walk_polygons.
std::span<const float> polygon_vertices(const POLYGON_LIST& list, const PolygonEntry& entry);

// Is the point (lat, lon) inside the polygon? n is the polygon's count word (marker
// stripped): n > 0 a polygon in -180..180, n <= 0 a dateline polygon in 0..360.
// vertices holds the (lat, lon) pairs; only the pairs present are used when it holds fewer
// than |n|. A point on an edge's crossing longitude is outside for that edge; a point on
// a vertex latitude counts the edge having that vertex as its upper end.
bool POLY_PT(int16_t n, std::span<const float> vertices, float lat, float lon);

// Do the two boxes overlap? Handles a 0..360 box against a -180..180 one.
bool LIMITS_INTERSECT(const LIMITS_BOX& a, const LIMITS_BOX& b);

// Grows box by the track point (lat, lon); npt is the point's number in its track
// (1 for the first). Call point by point in track order. An unset box becomes the point
// and its growth state is reset. The box moves to 0..360 when the track crosses 180
// degrees, and becomes -180..180 with all longitudes once the track has crossed both
// meridians.
void UPDATE_LIMITS(float lat, float lon, LIMITS_BOX& box, int32_t npt);

// Moves the negative longitudes of every dateline polygon into 0..360 (adds 360); other
// polygons and the count words are untouched. Walks at most npoly polygons as
// walk_polygons does and returns the number of polygons walked.
int16_t FIXPOLY(POLYGON_LIST& list);

}  // namespace tamvok
