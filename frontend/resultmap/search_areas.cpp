/*
 * Polygons come in here as mouse points, typed vertices or box limits, and leave as stored areas
 * or as a path to draw. box_area_points and typed_area_points give points whose longitudes run on
 * past 180 degrees, and SearchAreas::store_points passes them one by one to an AreaBuilder, which
 * divides long edges and then closes the area. Longitudes stay unfolded until AreaBuilder::stored,
 * because the length and direction of an edge can't be told from folded values. Room is checked
 * before points are added, so a refused step leaves the builder and the store unchanged. area_path
 * goes the other way and unfolds stored longitudes for a view.
 */
#include "frontend/resultmap/search_areas.h"

#include <cmath>
#include <cstdlib>

namespace tamvok::frontend {

using windowed::k180_udeg;
using windowed::k360_udeg;
using windowed::kLimitsEmpty;
using windowed::kLimitsSearchAreas;

namespace {

constexpr double kRadiansPerDegree = 0.0174533;

// Round half away from zero.
int64_t round_div(int64_t value, int64_t divisor) {
    // The quotient is rounded, not truncated: -5 / 2 gives -2.5 and then -3.
    const double q = static_cast<double>(value) / static_cast<double>(divisor);
    return static_cast<int64_t>(std::llround(q));
}

// A difference of longitudes taken the short way round: -180 < d <= 180 degrees.
int64_t short_way(int64_t d) {
    while (d > k180_udeg) d -= k360_udeg;
    while (d <= -k180_udeg) d += k360_udeg;
    // Exactly half a turn comes out as +180 whichever sign it had, so such an edge runs east. A
    // difference of 350 becomes -10.
    return d;
}

// Degrees through thousandths of a degree to micro-degrees.
int64_t thousandths_udeg(double deg) {
    // Digits past the third decimal are lost here: 12.34567 becomes 12346 thousandths and then
    // 12346000.
    return std::llround(deg * 1000.0) * 1000;
}

}  // namespace

size_t areas_store_ints(const std::vector<CriteriaPolygon>& areas) {
    size_t n = 0;
    for (const CriteriaPolygon& area : areas) n += area_store_ints(area.size());
    return n;
}

// Both ends of the range are kept, so -180 and 180 stay two different values for one meridian. 190
// becomes -170, and the result fits 32 bits.
int32_t fold_longitude(int64_t lon_udeg) {
    while (lon_udeg > k180_udeg) lon_udeg -= k360_udeg;
    while (lon_udeg < -k180_udeg) lon_udeg += k360_udeg;
    return static_cast<int32_t>(lon_udeg);
}

bool small_area(double north_deg, double south_deg, double west_deg, double east_deg,
                uint8_t database_kind) {
    if (database_kind == 5 || database_kind == 6) return false;
    const double h = north_deg - south_deg;
    // Limits 60.5 and 59.5 with a width of 0.9 degrees give h = 1 but w = 0.5 x 0.9 = 0.45, which
    // is small. The east limit must run on from the west one, since an east below west makes w
    // negative and the area small.
    const double w = std::cos((south_deg + h / 2) * kRadiansPerDegree) * (east_deg - west_deg);
    return h < 0.5 || w < 0.5;
}

bool small_area(const TMapLimits& extent, uint8_t database_kind) {
    return small_area(extent.top / 1e6, extent.bottom / 1e6, extent.left / 1e6,
                      extent.right / 1e6, database_kind);
}

std::vector<AreaPoint> intermediate_points(const AreaPoint& a, const AreaPoint& b) {
    std::vector<AreaPoint> out;
    const int64_t dlon = b.lon_udeg - a.lon_udeg;
    // Whole division makes 180 degrees the first distance that needs a point. From -100 to 100 the
    // distance is 200, so n = 1, the step is 100 and the point lands at 0; 360 degrees gives two
    // points 120 apart.
    const int64_t n = std::llabs(dlon) / k180_udeg;
    if (n == 0) return out;
    const int64_t dlat = int64_t{b.lat_udeg} - a.lat_udeg;
    const int64_t step_lon = round_div(dlon, n + 1);
    const int64_t step_lat = round_div(dlat, n + 1);
    for (int64_t k = 1; k <= n; ++k) {
        out.push_back({static_cast<int32_t>(a.lat_udeg + k * step_lat), a.lon_udeg + k * step_lon});
    }
    return out;
}

AreaBuilder::AreaBuilder(size_t room) : room_(room) {
    extent_.kind = kLimitsEmpty;
}

void AreaBuilder::push(const AreaPoint& point) {
    // The point is appended first because UpdateExtent takes its number counted from 1. The extent
    // gets the folded longitude, while points_ keeps the unfolded one for measuring the next edge.
    points_.push_back(point);
    windowed::UpdateExtent(point.lat_udeg, fold_longitude(point.lon_udeg), extent_,
                           kLimitsSearchAreas, static_cast<int32_t>(points_.size()), crossing_);
}

bool AreaBuilder::add(const AreaPoint& point) {
    if (points_.empty()) {
        if (!fits(1)) return false;
        push(point);
        return true;
    }
    const std::vector<AreaPoint> between = intermediate_points(points_.back(), point);
    // The inserted points and the new one are checked together, so an edge is added whole or not
    // at all. With a room of 4 the first point fits (3 integers) and a second does not (5).
    if (!fits(between.size() + 1)) return false;
    for (const AreaPoint& p : between) push(p);
    push(point);
    return true;
}

bool AreaBuilder::close() {
    // One point has no edge to close, and on an empty vector back() and front() would be
    // undefined.
    if (points_.size() < 2) return true;
    const std::vector<AreaPoint> between = intermediate_points(points_.back(), points_.front());
    if (!fits(between.size())) return false;
    for (const AreaPoint& p : between) push(p);
    return true;
}

CriteriaPolygon AreaBuilder::stored() const {
    CriteriaPolygon out;
    out.reserve(points_.size());
    for (const AreaPoint& p : points_) out.push_back({p.lat_udeg, fold_longitude(p.lon_udeg)});
    return out;
}

std::vector<AreaPoint> box_area_points(double north_deg, double south_deg, double west_deg,
                                       double east_deg) {
    const auto north = static_cast<int32_t>(thousandths_udeg(north_deg));
    const auto south = static_cast<int32_t>(thousandths_udeg(south_deg));
    const int64_t west = thousandths_udeg(west_deg);
    const int64_t east = thousandths_udeg(east_deg);
    // The limit matches the one in intermediate_points. A box 360 degrees wide has halves of
    // exactly 180, which the builder divides again at 90.
    const bool wide = east - west >= k180_udeg;
    const int64_t middle = west + round_div(east - west, 2);
    std::vector<AreaPoint> points;
    points.push_back({north, west});
    if (wide) points.push_back({north, middle});
    points.push_back({north, east});
    points.push_back({south, east});
    if (wide) points.push_back({south, middle});
    points.push_back({south, west});
    return points;
}

std::vector<AreaPoint> typed_area_points(const std::vector<CriteriaVertex>& vertices) {
    std::vector<AreaPoint> points;
    points.reserve(vertices.size());
    for (const CriteriaVertex& v : vertices) {
        if (points.empty()) {
            points.push_back({v.lat_udeg, v.lon_udeg});
            continue;
        }
        // The previous longitude is folded to compare it with the typed one, and the short
        // difference is then added to the unfolded value. Typed 160, -160, 150 becomes 160, 200,
        // 150.
        const int64_t previous = fold_longitude(points.back().lon_udeg);
        points.push_back({v.lat_udeg, points.back().lon_udeg + short_way(v.lon_udeg - previous)});
    }
    return points;
}

bool SearchAreas::store(const CriteriaPolygon& area) {
    if (area.empty() || !fits(area.size())) return false;
    areas_.push_back(area);
    return true;
}

bool SearchAreas::store_points(const std::vector<AreaPoint>& points) {
    // The builder gets the room left now, so it stops at the first point that would overflow. An
    // empty list passes the builder and is refused by store.
    AreaBuilder builder(room());
    for (const AreaPoint& p : points) {
        if (!builder.add(p)) return false;
    }
    if (!builder.close()) return false;
    return store(builder.stored());
}

void SearchAreas::undo_last() {
    if (!areas_.empty()) areas_.pop_back();
}

TMapLimits SearchAreas::accepted_extent() const {
    TMapLimits extent;
    extent.kind = kLimitsEmpty;
    // One crossing state and one extent serve all the areas, so both are declared outside the
    // loops.
    windowed::ExtentCrossing crossing;
    for (const CriteriaPolygon& area : areas_) {
        for (const CriteriaVertex& v : area) {
            windowed::UpdateExtent(v.lat_udeg, v.lon_udeg, extent, kLimitsSearchAreas,
                                   static_cast<int32_t>(area.size()), crossing);
        }
    }
    return extent;
}

std::vector<AreaPathStep> area_path(const std::vector<CriteriaPolygon>& areas, bool view_0_360) {
    std::vector<AreaPathStep> path;
    for (const CriteriaPolygon& area : areas) {
        if (area.empty()) continue;
        // The longitudes as the view draws them.
        std::vector<int64_t> lon(area.size());
        for (size_t i = 0; i < area.size(); ++i) {
            int64_t x = area[i].lon_udeg;
            if (view_0_360) {
                if (x < 0) {
                    x += k360_udeg;
                } else if (x == 0) {
                    // Zero degrees may lie on either edge of this view, so its neighbours decide:
                    // 0, -10 is drawn as 360, 350. If all longitudes are 0 they stay 0.
                    if (i == 0) {
                        for (size_t j = 1; j < area.size(); ++j) {
                            if (area[j].lon_udeg != 0) {
                                if (area[j].lon_udeg < 0) x = k360_udeg;
                                break;
                            }
                        }
                    } else if (lon[i - 1] > k180_udeg) {
                        // This reads the converted value, so the points must be handled in order.
                        // A run -10, 0, 0 becomes 350, 360, 360.
                        x = k360_udeg;
                    }
                }
            }
            lon[i] = x;
        }
        path.push_back({false, area[0].lat_udeg, lon[0]});
        // k runs up to the size, where i wraps to 0 and gives the closing edge.
        for (size_t k = 1; k <= area.size(); ++k) {
            const size_t i = k % area.size();
            const size_t p = k - 1;
            const int64_t d = lon[i] - lon[p];
            if (std::llabs(d) > k180_udeg) {
                // From 175 to -175, d is -350 and shift is +360: a line to 185, a move to -185, a
                // line to -175.
                const int64_t shift = d > 0 ? -k360_udeg : k360_udeg;
                path.push_back({true, area[i].lat_udeg, lon[i] + shift});
                path.push_back({false, area[p].lat_udeg, lon[p] - shift});
            }
            path.push_back({true, area[i].lat_udeg, lon[i]});
        }
    }
    return path;
}

}  // namespace tamvok::frontend
