// The graticule of the base map: the degree and minute-tick intervals chosen from the
// view's extents, the degree lines and minute ticks that lie in the view, and the labels
// around the frame with their places.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windowed_common/map_view.h"

namespace tamvok::windowed {

struct GraticuleInterval {
    int degrees = 1;  // between degree lines
    int minutes = 1;  // between minute ticks
    bool operator==(const GraticuleInterval&) const = default;
};

// The intervals for an axis from its effective extent (the extent the picture would show
// on that axis if it filled the map area) and the view's own extent, both in micro-degrees:
// the first row of the table, read from the widest row down, whose two conditions hold.
GraticuleInterval ChooseGraticuleInterval(int64_t effective_extent_udeg, int64_t extent_udeg,
                                          bool latitude);

// One axis of the graticule: its intervals, the whole degrees of its first and last degree
// line and the minutes of its first and last minute tick that lie in the view (edges
// included; last < first when there is none).
struct GraticuleAxis {
    GraticuleInterval interval;
    int64_t first_degree = 0;
    int64_t last_degree = -1;
    int64_t first_tick_min = 0;
    int64_t last_tick_min = -1;
    // Minute labels are added when the degree lines are one degree apart and at most two
    // of them lie in the view.
    bool minute_labels() const { return interval.degrees == 1 && last_degree - first_degree <= 1; }
};

// The axes of the view as placed by SetupPlacement.
GraticuleAxis LongitudeAxis(const QvMapView& map);
GraticuleAxis LatitudeAxis(const QvMapView& map);

// Label texts (UTF-8): "0", "180", "<d>W" and "<d>E" (a degree line beyond 180 in a 0..360
// view is labelled west of Greenwich; 360 is "0"); "0", "<d>N", "<d>S"; minute labels
// "<m>'"; the degree mark "<n>°".
std::string LongitudeLabel(int64_t degree);
std::string LatitudeLabel(int64_t degree);

// A label to draw: its text and the top-left corner of its text box in picture pixels;
// small labels are drawn one point smaller and not bold.
struct MapLabel {
    std::string text;
    int x = 0;
    int y = 0;
    bool small = false;
    bool operator==(const MapLabel&) const = default;
};

// What the label layout needs of the font.
struct LabelMetrics {
    std::function<int(const std::string& text, bool small)> width;
    int height_99n = 0;  // height of "99N"
    int height_999 = 0;  // height of "999"
};

// The labels of both axes around the frame of the picture placed in map.
std::vector<MapLabel> GraticuleLabels(const QvMapView& map, const GraticuleAxis& lon,
                                      const GraticuleAxis& lat, const LabelMetrics& metrics);

}  // namespace tamvok::windowed
