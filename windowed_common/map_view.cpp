/*
 * Turns positions in micro-degrees into picture pixels and back, and works out the views that the
 * view commands ask for. SetupPlacement fits ViewLimits into a map area and sets MapScale and
 * Placement; the conversions read that scale, so it has to run before them. ZoomOutLimits,
 * MovePlotLimits and ZoomBoxLimits compute a new area and leave the object unchanged. ApplyView,
 * ApplyUndo and RedrawView run a caller's refresh function and restore a snapshot when it returns
 * false. Free functions handle area overlap, degree-minute-second forms and distances.
 */
#include "windowed_common/map_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tamvok::windowed {

namespace {

// Rounds to the nearest integer, halves to even, saturating at the ends of int64.
int64_t RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    // Kept below the int64 maximum of about 9.22e18, because converting a double outside that
    // range to int64_t is undefined.
    constexpr double kMax = 9.0e18;
    if (v >= kMax) return static_cast<int64_t>(kMax);
    if (v <= -kMax) return -static_cast<int64_t>(kMax);
    // nearbyint follows the current rounding mode, which by default takes halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(v));
}

// Drops the fraction toward zero, so 70.6 gives 70 and -0.6 gives 0; NaN and huge values are
// handled as in RoundHalfEven.
int64_t Trunc(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kMax = 9.0e18;
    if (v >= kMax) return static_cast<int64_t>(kMax);
    if (v <= -kMax) return -static_cast<int64_t>(kMax);
    return static_cast<int64_t>(std::trunc(v));
}

int ClampPixel(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -kPixelLimit, kPixelLimit));
}

int32_t ClampInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t ClampLat(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -k90_udeg, k90_udeg));
}

// Grows [low, high] around its centre to at least kMinimumViewExtentUdeg and keeps it
// inside [floor, ceiling].
void GrowRange(int64_t& low, int64_t& high, int64_t floor, int64_t ceiling) {
    if (high - low >= kMinimumViewExtentUdeg) return;
    const int64_t centre = low + (high - low) / 2;
    low = centre - kMinimumViewExtentUdeg / 2;
    high = low + kMinimumViewExtentUdeg;
    // Shifts the range instead of cutting it, so the minimum extent survives at a limit. A point
    // at 89,999,900 first becomes 89,999,400..90,000,400, then 89,999,000..90,000,000.
    if (high > ceiling) {
        low -= high - ceiling;
        high = ceiling;
    }
    if (low < floor) {
        high += floor - low;
        low = floor;
    }
}

// Overlap of longitude ranges [a_left, a_right] and [b_left, b_right] (strict).
bool LonOverlap(int64_t a_left, int64_t a_right, int64_t b_left, int64_t b_right) {
    return a_right > b_left && a_left < b_right;
}

// An area's longitude range in 0..360: negative edges get +360 degrees. A range that then
// runs backwards straddles 0 and is two pieces: [left, 360] and [0, right].
bool OverlapIn360(int64_t left, int64_t right, int64_t other_left, int64_t other_right) {
    // For example, -10..10 degrees becomes 350..10 and is tested as 350..360 and 0..10.
    if (left < 0) left += k360_udeg;
    if (right < 0) right += k360_udeg;
    if (left <= right) return LonOverlap(left, right, other_left, other_right);
    return LonOverlap(left, k360_udeg, other_left, other_right) ||
           LonOverlap(0, right, other_left, other_right);
}

}  // namespace

TMapLimits WithMinimumExtent(TMapLimits view) {
    int64_t top = view.top, bottom = view.bottom;
    if (bottom > top) std::swap(top, bottom);
    GrowRange(bottom, top, -k90_udeg, k90_udeg);
    int64_t left = view.left, right = view.right;
    // Must come before the swap below: 170..-170 becomes 170..190 here, while swapping it would
    // give -170..170, the rest of the globe.
    if (view.lon360 == 0 && right < left) {
        // A view across 180 degrees kept without its flag: keep it in 0..360.
        right += k360_udeg;
        view.lon360 = 1;
    }
    if (left > right) std::swap(left, right);
    // The longitude range of the view's kind, widened to hold a view that lies beyond it.
    const int64_t floor = std::min<int64_t>(view.lon360 ? 0 : -k180_udeg, left);
    const int64_t ceiling = std::max<int64_t>(view.lon360 ? k360_udeg : k180_udeg, right);
    GrowRange(left, right, floor, ceiling);
    view.top = ClampInt32(top);
    view.bottom = ClampInt32(bottom);
    view.left = ClampInt32(left);
    view.right = ClampInt32(right);
    return view;
}

bool RegionsOverlap(TMapLimits a, TMapLimits b) {
    if (a.bottom >= b.top || a.top <= b.bottom) return false;
    // OverlapIn360 converts only its first range, so the area kept in -180..180 is passed first in
    // both mixed cases.
    if (b.lon360 != 0 && a.lon360 == 0) return OverlapIn360(a.left, a.right, b.left, b.right);
    if (a.lon360 != 0 && b.lon360 == 0) return OverlapIn360(b.left, b.right, a.left, a.right);
    return LonOverlap(a.left, a.right, b.left, b.right);
}

DegMinSec MicrodegToDMS(int32_t value_udeg) {
    const int64_t v = value_udeg;
    const int64_t sign = v < 0 ? -1 : 1;
    // Integer division truncates toward zero, so each part takes the sign of the value. 12,345,678
    // gives 12 degrees, rest 345,678, 20 minutes, and (345,678 - 333,333) x 0.36 = 4,444
    // hundredths. The factor is 360,000 hundredths of a second per 1,000,000 micro-degrees.
    int64_t degrees = v / kMicroDegreesPerDegree;
    const int64_t rest = v - degrees * kMicroDegreesPerDegree;
    int64_t minutes = rest * 6 / 100'000;
    int64_t hundredths =
        RoundHalfEven(static_cast<double>(rest - RoundHalfEven(minutes * 100'000 / 6.0)) * 0.36);
    // Multiplying by sign compares magnitudes, so one test serves both signs. 999,999 splits into
    // 59 minutes and 6,000 hundredths, carries to 60 minutes, and ends as 1 degree exactly; the
    // minutes must therefore be carried after the hundredths.
    if (hundredths * sign >= 6'000) {
        hundredths -= sign * 6'000;
        minutes += sign;
    }
    if (minutes * sign >= 60) {
        minutes -= sign * 60;
        degrees += sign;
    }
    return {static_cast<int16_t>(degrees), static_cast<int16_t>(minutes),
            static_cast<int16_t>(hundredths)};
}

int32_t DMSToMicrodeg(int16_t degrees, int16_t minutes, int16_t hundredths) {
    // The fractions are added before the single rounding: 20 minutes and 4,444 hundredths give
    // 333,333.33 + 12,344.44, rounded to 345,678.
    return ClampInt32(RoundHalfEven(minutes * 100'000 / 6.0 + hundredths * 100 / 36.0) +
                      int64_t{degrees} * kMicroDegreesPerDegree);
}

double FlatDistanceNm(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg) {
    constexpr double k = 0.0174533;
    // fmod leaves a difference between -360 and 360, so one correction is enough: from 170 to -170
    // is -340, which becomes 20.
    double dlon_deg = std::fmod(lon2_deg - lon1_deg, 360.0);
    if (dlon_deg > 180.0) dlon_deg -= 360.0;
    if (dlon_deg < -180.0) dlon_deg += 360.0;
    const double dlat = (lat2_deg - lat1_deg) * k;
    // Only the first latitude scales the longitude difference, so swapping two points at different
    // latitudes can change the result.
    const double dlon = dlon_deg * k * std::cos(lat1_deg * k);
    return std::sqrt(dlat * dlat + dlon * dlon) / k * 60.0;
}

double GreatCircleRadiusMeters() {
    // One minute of arc times the 10,800 minutes in half a circle, divided by pi: about 6,366,707
    // m.
    return 1852.0 * 60.0 * 180.0 / std::numbers::pi;
}

double GreatCircleMeters(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg) {
    constexpr double k = std::numbers::pi / 180.0;
    const double p1 = lat1_deg * k, p2 = lat2_deg * k, dl = (lon2_deg - lon1_deg) * k;
    const double a = std::cos(p2) * std::sin(dl);
    const double b = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
    // atan2 of the sine and cosine parts stays accurate for very close and nearly opposite points,
    // where an arc cosine alone loses digits.
    const double angle = std::atan2(std::hypot(a, b), c);
    return angle * GreatCircleRadiusMeters();
}

// With a scale of 0.00001 and a margin of 20, a point 5 degrees east of the left edge lands at
// 5,000,000 x 0.00001 + 20 = 70.
double QvMapView::LonToXf(int64_t lon_udeg) const {
    if (ViewLimits.lon360 != 0 && lon_udeg < 0) lon_udeg += k360_udeg;
    return static_cast<double>(lon_udeg - ViewLimits.left) * MapScale + MapMargin;
}

double QvMapView::LatToYf(int64_t lat_udeg) const {
    // Pixel rows grow downward while latitude grows north, hence the subtraction from the top
    // edge.
    return static_cast<double>(ViewLimits.top - lat_udeg) * MapScale + MapMargin;
}

int QvMapView::LonToX(int64_t lon_udeg) const {
    return ClampPixel(RoundHalfEven(LonToXf(lon_udeg)));
}
int QvMapView::LatToY(int64_t lat_udeg) const {
    return ClampPixel(RoundHalfEven(LatToYf(lat_udeg)));
}
int QvMapView::LonToXTrunc(int64_t lon_udeg) const {
    return ClampPixel(Trunc(LonToXf(lon_udeg)));
}
int QvMapView::LatToYTrunc(int64_t lat_udeg) const {
    return ClampPixel(Trunc(LatToYf(lat_udeg)));
}

int QvMapView::MinutesToX(int64_t minutes) const {
    const double udeg = static_cast<double>(minutes) * kMicroDegreesPerDegree / 60.0;
    // The margin is added after rounding, unlike in LonToX. With an odd margin a half can go the
    // other way: 2.5 and 21 give 23 here, but 23.5 rounds to 24 there.
    return ClampPixel(RoundHalfEven((udeg - ViewLimits.left) * MapScale) + MapMargin);
}

int QvMapView::MinutesToY(int64_t minutes) const {
    const double udeg = static_cast<double>(minutes) * kMicroDegreesPerDegree / 60.0;
    return ClampPixel(RoundHalfEven((ViewLimits.top - udeg) * MapScale) + MapMargin);
}

int32_t QvMapView::XToLonRaw(int x) const {
    // MapScale is 0 until SetupPlacement has run; the negated test also catches NaN and avoids the
    // division.
    if (!(MapScale > 0)) return ViewLimits.left;
    return ClampInt32(RoundHalfEven((x - MapMargin) / MapScale) + ViewLimits.left);
}

int32_t QvMapView::XToLon(int x) const {
    const int64_t lon = XToLonRaw(x);
    // Only values above 180 are folded, so 190 becomes -170 and exactly 180 stays.
    return ClampInt32(lon > k180_udeg ? lon - k360_udeg : lon);
}

int32_t QvMapView::YToLat(int y) const {
    if (!(MapScale > 0)) return ViewLimits.top;
    return ClampInt32(ViewLimits.top - RoundHalfEven((y - MapMargin) / MapScale));
}

double QvMapView::XToLonDeg(int x) const {
    const double shift = MapScale > 0 ? (x - MapMargin) / MapScale : 0.0;
    const double lon = (shift + ViewLimits.left) / kMicroDegreesPerDegree;
    return lon > 180.0 ? lon - 360.0 : lon;
}

double QvMapView::YToLatDeg(int y) const {
    const double shift = MapScale > 0 ? (y - MapMargin) / MapScale : 0.0;
    return (ViewLimits.top - shift) / kMicroDegreesPerDegree;
}

void QvMapView::SetupPlacement(int area_width, int area_height) {
    // Has to precede the divisions below: it keeps both extents above zero, so the aspect and the
    // scale are finite.
    ViewLimits = WithMinimumExtent(ViewLimits);
    const double lat_extent = static_cast<double>(int64_t{ViewLimits.top} - ViewLimits.bottom);
    const double lon_extent = static_cast<double>(int64_t{ViewLimits.right} - ViewLimits.left);
    const int margin = std::max(MapMargin, 0);
    // At least one pixel remains even when the margins use up the whole area, which keeps the
    // aspect division valid.
    const int inner_w = std::max(area_width - 2 * margin, 1);
    const int inner_h = std::max(area_height - 2 * margin, 1);
    const double g = lon_extent / lat_extent;                 // data aspect
    const double a = static_cast<double>(inner_w) / inner_h;  // inner aspect
    MapPlacement p;
    // In a 1040 x 540 area with margin 20 the inner size is 1000 x 500, aspect 2. A view of 90 x
    // 30 degrees has aspect 3, so the plot is 333 pixels high, the picture 373, and its top is
    // 83.5 rounded to 84.
    if (g > a) {
        // The view is wider than the area: full width, centred vertically.
        const int plot_h =
            static_cast<int>(std::min<int64_t>(RoundHalfEven(a / g * inner_h), inner_h));
        p.width = inner_w + 2 * margin;
        p.height = plot_h + 2 * margin;
        p.left = 0;
        p.top = static_cast<int>(RoundHalfEven((area_height - p.height) / 2.0));
        MapScale = inner_w / lon_extent;
        p.grid_lon_extent_udeg = static_cast<int64_t>(lon_extent);
        // The latitude span the full inner height would cover at this scale, about 45 degrees in
        // that example. The floor of 1 guards against a plot height that rounds to zero.
        p.grid_lat_extent_udeg =
            RoundHalfEven(static_cast<double>(inner_h) / std::max(plot_h, 1) * lat_extent);
    } else {
        // A narrower view fills the height and is centred sideways: 30 x 30 degrees in the same
        // area gives a plot 500 wide, a picture 540 wide and a left of 250.
        const int plot_w =
            static_cast<int>(std::min<int64_t>(RoundHalfEven(g / a * inner_w), inner_w));
        p.height = inner_h + 2 * margin;
        p.width = plot_w + 2 * margin;
        p.top = 0;
        p.left = static_cast<int>(RoundHalfEven((area_width - p.width) / 2.0));
        MapScale = inner_h / lat_extent;
        p.grid_lon_extent_udeg =
            RoundHalfEven(static_cast<double>(inner_w) / std::max(plot_w, 1) * lon_extent);
        p.grid_lat_extent_udeg = static_cast<int64_t>(lat_extent);
    }
    Placement = p;
}

TMapLimits QvMapView::ZoomOutLimits() const {
    const TMapLimits& v = ViewLimits;
    int64_t top = v.top, bottom = v.bottom, left = v.left, right = v.right;
    uint8_t wrap = v.lon360;
    // The step is a fifth of the longer side and moves all four edges: a 20 x 10 degree view grows
    // by 4 degrees per edge to 28 x 18.
    const int64_t e =
        RoundHalfEven(0.2 * static_cast<double>(std::max(top - bottom, right - left)));
    top = std::min<int64_t>(top + e, k90_udeg);
    bottom = std::max<int64_t>(bottom - e, -k90_udeg);
    left -= e;
    right += e;
    if (wrap != 0) {
        left = std::max<int64_t>(left, 0);
        right = std::min<int64_t>(right, k360_udeg);
    } else if (left >= 0) {
        // An eastern view that grows past 180 switches to the 0..360 form instead of being cut.
        if (right > k180_udeg) wrap = 1;
    } else {
        right = std::min<int64_t>(right, k180_udeg);
        if (left < -k180_udeg) {
            // A box wholly west of 0 can move to 0..360 in one piece: -183..-145 becomes 177..215.
            // One that reaches 0 cannot, so it is cut at -180.
            if (right < 0) {
                left += k360_udeg;
                right += k360_udeg;
                wrap = 1;
            } else {
                left = -k180_udeg;
            }
        }
    }
    TMapLimits n{kLimitsView,   ClampLat(top),     ClampLat(bottom),
                 ClampInt32(left), ClampInt32(right), wrap};
    // The world kinds are given only when all four edges sit on the limits.
    if (n.top == k90_udeg && n.bottom == -k90_udeg) {
        if (n.left == -k180_udeg && n.right == k180_udeg) n.kind = kLimitsWorld180;
        if (n.left == 0 && n.right == k360_udeg) n.kind = kLimitsWorld360;
    }
    return n;
}

TMapLimits QvMapView::MovePlotLimits(int x, int y) const {
    const TMapLimits& v = ViewLimits;
    const int64_t lat = YToLat(y);
    int64_t lon = XToLon(x);
    // XToLon folds into -180..180, so the centre has to be brought back to the view's own range.
    if (v.lon360 != 0 && lon < 0) lon += k360_udeg;
    const int64_t hl = RoundHalfEven((int64_t{v.top} - v.bottom) / 2.0);
    const int64_t hw = RoundHalfEven((int64_t{v.right} - v.left) / 2.0);
    uint8_t wrap = v.lon360;
    int64_t top = lat + hl, bottom = lat - hl;
    // The clicked point stays the centre: what passes the pole is trimmed from the opposite edge
    // too, so 65..95 becomes 70..90. The longitude limits below trim in the same way.
    if (top > k90_udeg) {
        bottom += top - k90_udeg;
        top = k90_udeg;
    } else if (bottom < -k90_udeg) {
        top -= -k90_udeg - bottom;
        bottom = -k90_udeg;
    }
    int64_t left = lon - hw, right = lon + hw;
    if (wrap != 0) {
        if (left < 0) {
            right -= -left;
            left = 0;
        } else if (right > k360_udeg) {
            left += right - k360_udeg;
            right = k360_udeg;
        }
    } else if (left >= 0) {
        if (right > k180_udeg) wrap = 1;
    } else if (right > k180_udeg) {
        left += right - k180_udeg;
        right = k180_udeg;
    } else if (left < -k180_udeg) {
        if (right >= 0) {
            right -= -k180_udeg - left;
            left = -k180_udeg;
        } else {
            left += k360_udeg;
            right += k360_udeg;
            wrap = 1;
        }
    }
    return {kLimitsView,   ClampLat(top),     ClampLat(bottom),
            ClampInt32(left), ClampInt32(right), wrap};
}

std::optional<TMapLimits> QvMapView::ZoomBoxLimits(int x0, int y0, int x1, int y1) const {
    // Only the second corner is held to the picture; the empty-box test follows, so a drag
    // flattened by this clamp also gives nothing.
    x1 = std::clamp(x1, 0, std::max(Placement.width, 0));
    y1 = std::clamp(y1, 0, std::max(Placement.height, 0));
    if (x1 == x0 || y1 == y0) return std::nullopt;
    const TMapLimits& v = ViewLimits;
    TMapLimits n;
    n.kind = kLimitsView;
    n.top = std::min(YToLat(std::min(y0, y1)), v.top);
    n.bottom = std::max(YToLat(std::max(y0, y1)), v.bottom);
    // Uses the unfolded longitudes, since folding would put the right edge of a box across 180
    // below its left edge. Taking the inner edge drops any part of the box in the margin.
    int64_t left = std::max(XToLonRaw(std::min(x0, x1)), v.left);
    int64_t right = std::min(XToLonRaw(std::max(x0, x1)), v.right);
    n.lon360 = 0;
    if (v.lon360 != 0) {
        // Prefers the -180..180 form: 200..220 becomes -160..-140, and only a box with 180
        // strictly inside keeps the flag.
        if (right <= k180_udeg) {
            n.lon360 = 0;
        } else if (left >= k180_udeg) {
            left -= k360_udeg;
            right -= k360_udeg;
        } else {
            n.lon360 = 1;
        }
    }
    n.left = ClampInt32(left);
    n.right = ClampInt32(right);
    return n;
}

void QvMapView::Restore(const Snapshot& s) {
    ViewLimits = s.view;
    UndoLimits = s.undo;
    MapScale = s.scale;
    Placement = s.placement;
}

bool QvMapView::ApplyView(const TMapLimits& next, const std::function<bool()>& refresh) {
    const Snapshot saved = Save();
    // Overwrites UndoLimits before next is read, so next must not be a reference to UndoLimits;
    // ApplyUndo serves that case.
    UndoLimits = ViewLimits;
    ViewLimits = WithMinimumExtent(next);
    const bool drawn = refresh();
    if (!drawn) Restore(saved);
    return drawn;
}

bool QvMapView::ApplyUndo(const std::function<bool()>& refresh) {
    const Snapshot saved = Save();
    // UndoLimits is not exchanged with the current view, so a second undo asks for the same view
    // again.
    ViewLimits = WithMinimumExtent(UndoLimits);
    const bool drawn = refresh();
    if (!drawn) Restore(saved);
    return drawn;
}

bool QvMapView::RedrawView(const std::function<bool()>& refresh) {
    // The snapshot matters even though the view stays: a refresh that calls SetupPlacement
    // rewrites the scale and placement.
    const Snapshot saved = Save();
    const bool drawn = refresh();
    if (!drawn) Restore(saved);
    return drawn;
}

}  // namespace tamvok::windowed
