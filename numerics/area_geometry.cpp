/*
 * Finds the polygons in a packed word list, tests points against them, and compares and grows
 * latitude/longitude boxes. walk_polygons is the way into a list: its entries tell
 * polygon_vertices which words to cut out and FIXPOLY which longitudes to change. POLY_PT takes
 * dateline vertices as already in 0..360, so FIXPOLY has to run first on a list with negative
 * ones. UPDATE_LIMITS keeps its track state in the box itself, while LIMITS_INTERSECT reads only
 * the edges and the flag.
 */
#include "numerics/area_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamvok {

namespace {

// Latitude difference below which an edge counts as level and crosses no latitude.
constexpr float kLevelEdgeDeg = 0.00005f;

// Sets the box to all longitudes in -180..180 and marks both meridians crossed.
void set_all_longitudes(LIMITS_BOX& box) {
    box.W = -180.0f;
    box.E = 180.0f;
    box.flag = false;
    box.crossed_180 = true;
    box.crossed_0 = true;
}

// Moves W and E of a -180..180 box into 0..360.
void move_box_to_0_360(LIMITS_BOX& box) {
    // Both edges must lie on the same side of 0, or W ends up above E: -10..10 would become
    // 350..10.
    box.flag = true;
    if (box.W < 0.0f) box.W += 360.0f;
    if (box.E < 0.0f) box.E += 360.0f;
}

}  // namespace

std::vector<PolygonEntry> walk_polygons(const POLYGON_LIST& list) {
    std::vector<PolygonEntry> entries;
    const std::size_t size = list.words.size();
    std::size_t index = 0;
    for (int32_t p = 0; p < list.npoly; ++p) {
        if (index >= size) break;
        const float word = list.words[index];
        // NaN would pass both range comparisons below and reach the cast to int16_t, which is
        // undefined for it.
        if (!std::isfinite(word)) break;
        const double rounded = std::round(static_cast<double>(word));
        if (rounded < std::numeric_limits<int16_t>::min() ||
            rounded > std::numeric_limits<int16_t>::max()) {
            break;
        }
        PolygonEntry entry;
        entry.count_index = index;
        entry.stored_count = static_cast<int16_t>(rounded);
        int32_t count = entry.stored_count;
        // 1004 becomes 4 and -1004 becomes -4. The comparison is strict, so exactly 1000 stays a
        // count of 1000 vertices.
        if (count > kPolygonCountMarker) {
            count -= kPolygonCountMarker;
        } else if (count < -kPolygonCountMarker) {
            count += kPolygonCountMarker;
        }
        entry.n = static_cast<int16_t>(count);
        entry.vertex_count = count < 0 ? -count : count;
        entry.dateline = count <= 0;
        const std::size_t vertex_words = 2 * static_cast<std::size_t>(entry.vertex_count);
        // The walk ends here instead of skipping, because the next count word can only be located
        // through this one. index is below size, so the subtraction cannot wrap.
        if (vertex_words > size - index - 1) break;
        entries.push_back(entry);
        index += 1 + vertex_words;
    }
    return entries;
}

// The span is a view into list.words and lasts only until those words are reallocated. The entry
// must come from the same list, as subspan does not check its bounds.
std::span<const float> polygon_vertices(const POLYGON_LIST& list, const PolygonEntry& entry) {
    return std::span<const float>(list.words)
        .subspan(entry.count_index + 1, 2 * static_cast<std::size_t>(entry.vertex_count));
}

// Counts the edges that cross the point's latitude west of it; an odd number means inside. For the
// square with corners 0 and 10, point (5, 5) has the edge at longitude 0 to its west and the one
// at 10 to its east, so one flip gives true.
bool POLY_PT(int16_t n, std::span<const float> vertices, float lat, float lon) {
    float x = lon;
    if (n > 0 && x > 180.0f) x -= 360.0f;
    if (n <= 0 && x < 0.0f) x += 360.0f;

    const std::size_t edges = std::min<std::size_t>(
        static_cast<std::size_t>(std::abs(static_cast<int32_t>(n))), vertices.size() / 2);
    // Crossings towards the west are counted as they are found; each flips the answer.
    bool inside = false;
    for (std::size_t i = 0; i < edges; ++i) {
        // The last vertex joins back to the first, so the polygon need not repeat it. If it does,
        // the extra edge is level and is skipped.
        const std::size_t j = (i + 1 == edges) ? 0 : i + 1;
        const float lat_i = vertices[2 * i];
        const float lon_i = vertices[2 * i + 1];
        const float lat_j = vertices[2 * j];
        const float lon_j = vertices[2 * j + 1];
        if (std::fabs(lat_i - lat_j) <= kLevelEdgeDeg) continue;
        const bool j_is_low = lat_i >= lat_j;
        const float lat_lo = j_is_low ? lat_j : lat_i;
        const float lon_lo = j_is_low ? lon_j : lon_i;
        const float lat_hi = j_is_low ? lat_i : lat_j;
        const float lon_hi = j_is_low ? lon_i : lon_j;
        // Open below and closed above, so where two edges climb through a shared vertex only the
        // lower one counts. Counting both would flip the answer twice.
        if (!(lat_lo < lat && lat <= lat_hi)) continue;
        float crossing = lon_lo;
        if (lon_hi != lon_lo) {
            const float slope = (lat_hi - lat_lo) / (lon_hi - lon_lo);
            crossing = (lat - lat_lo) / slope + lon_lo;
        }
        if (crossing < x) inside = !inside;
    }
    return inside;
}

bool LIMITS_INTERSECT(const LIMITS_BOX& a, const LIMITS_BOX& b) {
    if (a.S > b.N || a.N < b.S) return false;
    if (a.W <= b.E && a.E >= b.W) return true;
    // With both boxes in the same range the direct comparison was already final.
    if (a.flag == b.flag) return false;
    // One box is in 0..360: compare with the other moved by a full turn.
    if (a.flag) return b.E + 360.0f >= a.W && b.W + 360.0f <= a.E;
    return a.E + 360.0f >= b.W && a.W + 360.0f <= b.E;
}

void UPDATE_LIMITS(float lat, float lon, LIMITS_BOX& box, int32_t npt) {
    float x = lon;
    if (x > 180.0f) x -= 360.0f;
    // A track coming from the west side reaches 180 as -180.
    if (x == 180.0f && npt >= 2 && box.prev_lon_deg < 0.0f) x = -180.0f;

    if (box.is_unset()) {
        box.N = lat;
        box.S = lat;
        box.W = x;
        box.E = x;
        box.flag = false;
        box.prev_lon_deg = x;
        box.crossed_180 = false;
        box.crossed_0 = false;
        return;
    }

    box.N = std::max(box.N, lat);
    box.S = std::min(box.S, lat);
    // Already all longitudes: only the latitudes move.
    if (box.crossed_180 && box.crossed_0) return;

    // A change of sign is a crossing, and the size of the jump tells which: 179 to -179 differs by
    // 358 and crosses 180, while 5 to -5 differs by 10 and crosses 0.
    if (npt >= 2 && x * box.prev_lon_deg < 0.0f) {
        if (std::fabs(x - box.prev_lon_deg) > 180.0f) {
            box.crossed_180 = true;
        } else {
            box.crossed_0 = true;
        }
        if (box.crossed_180 && box.crossed_0) {
            box.W = -180.0f;
            box.E = 180.0f;
            box.flag = false;
            return;
        }
    }

    if (box.flag) {
        if (x < 0.0f) x += 360.0f;
    } else if (box.crossed_180) {
        // From 175 to -175 the box 175..175 keeps its edges, x becomes 185 and the box grows to
        // 175..185.
        move_box_to_0_360(box);
        // Stored before 360 is added, since the sign test of the next call needs -180..180.
        box.prev_lon_deg = x;
        if (x < 0.0f) x += 360.0f;
        box.W = std::min(box.W, x);
        box.E = std::max(box.E, x);
        return;
    }

    // A point more than half a turn from both edges: the box goes round the other way.
    if (std::fabs(x - box.W) > 180.0f && std::fabs(x - box.E) > 180.0f) {
        if (box.flag) {
            set_all_longitudes(box);
            return;
        }
        if (box.crossed_0) {
            box.W = -180.0f;
            box.E = 180.0f;
            box.crossed_180 = true;
            return;
        }
        // Reached, for example, when a new track starts (npt 1) across 180 from the box: 170..175
        // with x = -170 becomes 170..190.
        move_box_to_0_360(box);
        box.crossed_180 = true;
        if (x < 0.0f) x += 360.0f;
    }

    box.W = std::min(box.W, x);
    box.E = std::max(box.E, x);
    if (!box.flag && box.W < 0.0f && box.E > 0.0f) box.crossed_0 = true;
    box.prev_lon_deg = x > 180.0f ? x - 360.0f : x;
}

int16_t FIXPOLY(POLYGON_LIST& list) {
    const std::vector<PolygonEntry> entries = walk_polygons(list);
    for (const PolygonEntry& entry : entries) {
        if (!entry.dateline) continue;
        for (int32_t v = 0; v < entry.vertex_count; ++v) {
            // The 2 skips the count word and the first latitude: with count_index 0 the longitudes
            // are words 2, 4, 6 and so on.
            float& lon = list.words[entry.count_index + 2 + 2 * static_cast<std::size_t>(v)];
            if (lon < 0.0f) lon += 360.0f;
        }
    }
    return static_cast<int16_t>(entries.size());
}

}  // namespace tamvok
