// The search areas of the result map's area selection: the polygon store the criteria
// editor hands to the map and takes back on Accept. The map edits a copy (SearchAreas), so
// Cancel leaves the criteria's polygons as they were.
//
// The store holds at most 222 integers: per area its point count and its latitude and
// longitude pairs (an area of n points takes 2n + 1). An area that would not fit is refused
// with a message; nothing is ever written past the store.
//
// Longitudes are stored in -180..180 degrees (micro-degrees). While an area is built its
// points carry their longitudes unfolded (continuous along the area, as the user drew or
// typed them), and wherever two consecutive points lie 180 degrees or more apart in
// longitude, points are inserted between them, so that no stored edge spans 180 degrees and
// every reader of the polygon (the search workers, the plot worker, the map) takes each edge
// the way it was drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/criteria.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/map_limits.h"

namespace tamvok::frontend {

using formats::CriteriaPolygon;
using formats::CriteriaVertex;
using windowed::TMapLimits;

// The room of the polygon store, in integers.
inline constexpr size_t kAreaStoreInts = 222;
// The smallest distance between two points of an area, nautical miles.
inline constexpr double kMinimumPointDistanceNm = 0.1;

// Integers an area of n points takes in the store.
constexpr size_t area_store_ints(size_t points) {
    return 2 * points + 1;
}
// Integers the areas take in the store.
size_t areas_store_ints(const std::vector<CriteriaPolygon>& areas);

// The longitude folded into -180..180 degrees (180 stays 180).
int32_t fold_longitude(int64_t lon_udeg);

// The messages of the area selection.
namespace area_text {
inline constexpr std::string_view kSmallArea =
    "Wait! This Area may be too small to find all\r\nSurvey tracks going through it!\r\n"
    "Inventory points can be up to 30 nautical miles apart.\r\nDo you want to Approve this Area?";
inline constexpr std::string_view kTooClose = "TOO CLOSE! Point Discarded!";
inline constexpr std::string_view kTooCloseToFirst = "TOO CLOSE TO 1ST PT! Point Discarded!";
inline constexpr std::string_view kAreaTooSmall = "Area too small! Try Again!";
inline constexpr std::string_view kNoRoomForArea =
    "No room for this Area!\r\nThe search areas hold 222 numbers in all: 2 for each point and "
    "1 for each area.\r\nUndo an area or draw one with fewer points.";
inline constexpr std::string_view kNoRoomForPoint =
    "No room for another point!\r\nThe search areas hold 222 numbers in all: 2 for each point "
    "and 1 for each area.\r\nPoint Discarded!";
}  // namespace area_text

// Whether an area of this extent asks the small-area question: h = north - south and
// w = cos(middle latitude) x (east - west), in degrees (0.0174533 radians a degree), one of
// them below 0.5 degrees. Hydrographic (5) and Wyk (6) databases never ask.
bool small_area(double north_deg, double south_deg, double west_deg, double east_deg,
                uint8_t database_kind);
// The same for the extent of an area being built (kind 9).
bool small_area(const TMapLimits& extent, uint8_t database_kind);

// One point of an area being built: latitude and unfolded longitude in micro-degrees.
struct AreaPoint {
    int32_t lat_udeg = 0;
    int64_t lon_udeg = 0;
    bool operator==(const AreaPoint&) const = default;
};

// The points between a and b (not a or b themselves) that keep every edge under 180
// degrees: n = |b.lon - a.lon| div 180 degrees points, the k-th at a + k x round(d / (n + 1))
// in latitude and in longitude (d the difference of each).
std::vector<AreaPoint> intermediate_points(const AreaPoint& a, const AreaPoint& b);

// An area being built point by point.
class AreaBuilder {
  public:
    // room: the integers left in the store for this area.
    explicit AreaBuilder(size_t room = kAreaStoreInts);

    // Adds a point after the intermediate points from the last one. False (nothing added)
    // when the points would not fit the room.
    bool add(const AreaPoint& point);
    // The intermediate points from the last point back to the first. False (nothing added)
    // when they would not fit the room.
    bool close();

    size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    const AreaPoint& first() const { return points_.front(); }
    const AreaPoint& last() const { return points_.back(); }
    const std::vector<AreaPoint>& points() const { return points_; }
    // The extent of the points (kind 9), grown by each stored point.
    const TMapLimits& extent() const { return extent_; }
    // The area as stored: longitudes folded into -180..180.
    CriteriaPolygon stored() const;

  private:
    bool fits(size_t more) const { return area_store_ints(points_.size() + more) <= room_; }
    void push(const AreaPoint& point);

    size_t room_;
    std::vector<AreaPoint> points_;
    TMapLimits extent_;
    windowed::ExtentCrossing crossing_;
};

// The north, south, west, east of a box by the lat/lon dialog (degrees, east above west,
// east above 180 for a box across 180 degrees) as the points of its area: each limit rounded
// to micro-degrees through thousandths of a degree; (north, west), (north, middle) when the
// box is 180 degrees wide or more, (north, east), (south, east), (south, middle) in that
// case, (south, west), with middle = west + round((east - west) / 2). Longitudes unfolded.
std::vector<AreaPoint> box_area_points(double north_deg, double south_deg, double west_deg,
                                       double east_deg);

// Typed polygon vertices (longitudes in -180..180) as the points of an area: each edge is
// taken the short way round, as every reader of a stored polygon takes an edge, so a polygon
// typed across 180 degrees stays across 180 degrees (and one typed across 0 stays across 0)
// whichever way the map shows longitudes.
std::vector<AreaPoint> typed_area_points(const std::vector<CriteriaVertex>& vertices);

// The areas being edited: a copy of the criteria's polygons, bounded by the store.
class SearchAreas {
  public:
    SearchAreas() = default;
    explicit SearchAreas(std::vector<CriteriaPolygon> areas) : areas_(std::move(areas)) {}

    const std::vector<CriteriaPolygon>& areas() const { return areas_; }
    int count() const { return static_cast<int>(areas_.size()); }
    // Integers used and left in the store.
    size_t used() const { return areas_store_ints(areas_); }
    size_t room() const { return used() >= kAreaStoreInts ? 0 : kAreaStoreInts - used(); }
    // Whether an area of n points fits.
    bool fits(size_t points) const { return area_store_ints(points) <= room(); }

    // Stores a complete area (at least one point); false when it does not fit.
    bool store(const CriteriaPolygon& area);
    // Builds and stores an area from its points (intermediate points added, the area
    // closed); false when it does not fit.
    bool store_points(const std::vector<AreaPoint>& points);
    // Removes the last area (nothing when there is none).
    void undo_last();
    void clear() { areas_.clear(); }

    // The extent of every stored point (kind 9), each area's points given to UpdateExtent
    // with the area's point count as the point number; empty (kind 0) without areas.
    TMapLimits accepted_extent() const;

  private:
    std::vector<CriteriaPolygon> areas_;
};

// A move or a line of the drawn search areas, longitudes as drawn (beyond the view's range
// where a line runs off the map edge).
struct AreaPathStep {
    bool line = false;  // false: move
    int32_t lat_udeg = 0;
    int64_t lon_udeg = 0;
    bool operator==(const AreaPathStep&) const = default;
};

// The path of the areas in a view: for each area a move to its first point, a line to each
// further point and back to the first. In a view kept in 0..360 a negative longitude is
// drawn at +360 degrees, and a longitude of exactly 0 at 360 degrees when the next non-zero
// longitude of the area is negative (first point) or the previous point lies east of 180
// degrees (other points). Between two points more than 180 degrees apart the line is split
// at the map edge: a line to the second point shifted by 360 degrees towards the first, a
// move to the first point shifted the other way, and a line to the second point.
std::vector<AreaPathStep> area_path(const std::vector<CriteriaPolygon>& areas, bool view_0_360);

}  // namespace tamvok::frontend
