/*
 * Chooses the spacing of degree lines and minute ticks, finds the first and last of each inside
 * the view, and lays out the label texts around the frame. An axis is made first from the placed
 * map, and the label layout then walks it with the same loops a drawing routine would use.
 * Positions inside the view are worked out in whole micro-degrees, so a line exactly on an edge is
 * not lost to rounding. Nothing is kept between calls, so axes and labels must be made again when
 * the view or its placement changes.
 */
#include "windowed_common/map_graticule.h"

#include <cmath>

namespace tamvok::windowed {

namespace {

// Both bounds are exclusive, so an extent bound such as 19'999'999 lets an extent of exactly 20
// degrees through.
struct IntervalRow {
    int64_t effective_above;
    int64_t extent_above;
    GraticuleInterval interval;
};

// Widest first; a row holds when both extents are above its bounds.
constexpr IntervalRow kIntervalRows[] = {
    {90'000'000, 59'999'999, {30, 600}}, {45'000'000, 29'999'999, {15, 300}},
    {30'000'000, 19'999'999, {10, 120}}, {15'000'000, 9'999'999, {5, 60}},
    {6'000'000, 2'999'999, {2, 30}},     {2'000'000, 999'999, {1, 15}},
    {1'000'000, 499'999, {1, 10}},       {500'000, 249'999, {1, 5}},
    {250'000, 124'999, {1, 2}},
};
// The latitude axis takes its 2-minute row from a smaller extent.
constexpr int64_t kLatitudeTwoMinuteExtent = 119'999;

// C++ division drops the fraction towards zero, which is wrong for western and southern values: -7
// / 2 gives -3, and the correction makes it -4. CeilDiv(-7, 2) gives -3. The divisor has to be
// positive.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

GraticuleAxis MakeAxis(GraticuleInterval interval, int64_t low_udeg, int64_t high_udeg) {
    GraticuleAxis axis;
    axis.interval = interval;
    const int64_t step = int64_t{interval.degrees} * kMicroDegreesPerDegree;
    axis.first_degree = CeilDiv(low_udeg, step) * interval.degrees;
    axis.last_degree = FloorDiv(high_udeg, step) * interval.degrees;
    // Minute k x T lies in the view when k x T x 1,000,000 is within 60 x the edges.
    const int64_t tick = int64_t{interval.minutes} * kMicroDegreesPerDegree;
    // Multiplying the edges by 60 avoids a fraction. For -12.5..33 degrees and 120-minute ticks,
    // -750 / 120 rounds up to -6 and 1980 / 120 down to 16, so the ticks run from -720 to 1920
    // minutes. The products exceed 32 bits.
    axis.first_tick_min = CeilDiv(low_udeg * 60, tick) * interval.minutes;
    axis.last_tick_min = FloorDiv(high_udeg * 60, tick) * interval.minutes;
    return axis;
}

int64_t Round(double v) {
    return static_cast<int64_t>(std::nearbyint(v));
}

std::string MinuteText(int64_t tick_min) {
    // The remainder takes the sign of the minutes, so -75 gives -15 and is shown as 15'.
    int64_t m = tick_min % 60;
    if (m < 0) m = -m;
    return std::to_string(m) + "'";
}

const char* const kDegreeSign = "\xC2\xB0";

// The whole degrees of the first tick as the degree mark shows them.
std::string DegreeMark(int64_t first_tick_min) {
    // Truncation towards zero is wanted here: -640 minutes is 10 degrees 40 minutes, and the mark
    // shows 10. Beyond 180 it counts back from 360, so 200 shows as 160.
    int64_t n = first_tick_min / 60;
    if (n < 0) n = -n;
    if (n > 180) n = 360 - n;
    return std::to_string(n) + kDegreeSign;
}

}  // namespace

// An effective extent of 100 degrees with a view of 20 fails the first two rows on the view's
// extent and takes the third: lines every 10 degrees, ticks every 120 minutes. Below the last row
// both intervals are 1.
GraticuleInterval ChooseGraticuleInterval(int64_t effective_extent_udeg, int64_t extent_udeg,
                                          bool latitude) {
    for (const IntervalRow& row : kIntervalRows) {
        int64_t extent_above = row.extent_above;
        // A view of 0.12 degrees thus gets 2-minute ticks in latitude, but 1-minute ticks in
        // longitude.
        if (latitude && row.interval.minutes == 2) extent_above = kLatitudeTwoMinuteExtent;
        if (effective_extent_udeg > row.effective_above && extent_udeg > extent_above) {
            return row.interval;
        }
    }
    return {1, 1};
}

GraticuleAxis LongitudeAxis(const QvMapView& map) {
    const TMapLimits& v = map.ViewLimits;
    const GraticuleInterval interval = ChooseGraticuleInterval(map.Placement.grid_lon_extent_udeg,
                                                               int64_t{v.right} - v.left, false);
    return MakeAxis(interval, v.left, v.right);
}

GraticuleAxis LatitudeAxis(const QvMapView& map) {
    const TMapLimits& v = map.ViewLimits;
    const GraticuleInterval interval = ChooseGraticuleInterval(map.Placement.grid_lat_extent_udeg,
                                                               int64_t{v.top} - v.bottom, true);
    return MakeAxis(interval, v.bottom, v.top);
}

std::string LongitudeLabel(int64_t d) {
    // The values without a letter are tested first, so the branches below cannot produce "0W" or
    // "180E".
    if (d == 0 || d == 360 || d == -360) return "0";
    if (d == 180 || d == -180) return "180";
    if (d < 0) return std::to_string(-d) + "W";
    if (d < 180) return std::to_string(d) + "E";
    return std::to_string(360 - d) + "W";
}

std::string LatitudeLabel(int64_t d) {
    if (d == 0) return "0";
    if (d < 0) return std::to_string(-d) + "S";
    return std::to_string(d) + "N";
}

std::vector<MapLabel> GraticuleLabels(const QvMapView& map, const GraticuleAxis& lon,
                                      const GraticuleAxis& lat, const LabelMetrics& metrics) {
    std::vector<MapLabel> labels;
    const int margin = map.MapMargin;
    const int width = map.Placement.width;
    const int height = map.Placement.height;
    const int h99n = metrics.height_99n;
    const int h999 = metrics.height_999;

    for (int64_t d = lon.first_degree; d <= lon.last_degree; d += lon.interval.degrees) {
        const std::string text = LongitudeLabel(d);
        // Half the text width is taken off to centre the label on its line. The same x serves the
        // labels below and above the frame.
        const int x = map.LonToX(d * kMicroDegreesPerDegree) -
                      static_cast<int>(Round(metrics.width(text, false) / 2.0));
        labels.push_back({text, x, height - margin + 5, false});
        labels.push_back({text, x, margin - h99n - 5, false});
    }
    if (lon.minute_labels()) {
        // With no whole degree in view the minutes alone would not tell the place, so the degree
        // is written once, left of the first minute label with room for that label's text.
        if (lon.last_degree < lon.first_degree && lon.first_tick_min <= lon.last_tick_min) {
            const std::string mark = DegreeMark(lon.first_tick_min);
            const int x = map.MinutesToX(lon.first_tick_min) - metrics.width(mark, false) -
                          metrics.width(" X'", false);
            labels.push_back({mark, x, height - margin + 3, false});
        }
        for (int64_t t = lon.first_tick_min; t <= lon.last_tick_min; t += lon.interval.minutes) {
            // The tick on a whole degree already has its degree label.
            if (t % 60 == 0) continue;
            const std::string text = MinuteText(t);
            const int x =
                map.MinutesToX(t) - static_cast<int>(Round(metrics.width(text, true) / 2.0));
            labels.push_back({text, x, height - margin + 3, true});
            labels.push_back({text, x, margin - h999 - 3, true});
        }
    }
    for (int64_t d = lat.first_degree; d <= lat.last_degree; d += lat.interval.degrees) {
        const std::string text = LatitudeLabel(d);
        const int y = map.LatToY(d * kMicroDegreesPerDegree) - static_cast<int>(Round(h99n / 2.0));
        // Labels on the left end three pixels before the frame, so their own width is taken off;
        // those on the right start three pixels after it.
        labels.push_back({text, margin - metrics.width(text, false) - 3, y, false});
        labels.push_back({text, width - margin + 3, y, false});
    }
    if (lat.minute_labels()) {
        if (lat.last_degree < lat.first_degree && lat.first_tick_min <= lat.last_tick_min) {
            const std::string mark = DegreeMark(lat.first_tick_min);
            // Room is left for a two-digit minute label between the mark and the frame, since both
            // stand on the same row.
            const int x = margin - metrics.width(mark, false) - metrics.width(" 45'", false) - 3;
            const int y = map.MinutesToY(lat.first_tick_min) - static_cast<int>(Round(h999 / 2.0));
            labels.push_back({mark, x, y, false});
        }
        for (int64_t t = lat.first_tick_min; t <= lat.last_tick_min; t += lat.interval.minutes) {
            if (t % 60 == 0) continue;
            const std::string text = MinuteText(t);
            const int y = map.MinutesToY(t) - static_cast<int>(Round(h999 / 2.0));
            labels.push_back({text, margin - metrics.width(text, true) - 3, y, true});
            labels.push_back({text, width - margin + 3, y, true});
        }
    }
    return labels;
}

}  // namespace tamvok::windowed
