// The base map's view arithmetic, free of any window: the view records, the place and
// scale of the map picture, the conversions between positions (micro-degrees) and picture
// pixels, the view commands (zoom out, move, zoom box, the world views, undo), the overlap
// of two areas, degree-minute-second forms and the two distances.
//
// The map is equirectangular: MapScale pixels per micro-degree on both axes, north up, a
// margin of MapMargin pixels around the plot. The base map window derives from QvMapView,
// so a host window reads and writes ViewLimits, OriginalLimits and the rest directly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "windowed_common/map_limits.h"

namespace tamvok::windowed {

// The smallest extent of a view on either axis (about 110 m): a point survey or a line
// along one parallel or meridian still gets a plot with a finite scale.
inline constexpr int32_t kMinimumViewExtentUdeg = 1'000;
// Pixel positions are clamped to this range, far outside any picture; drawing clips its
// lines before it meets the clamp, so the direction of a line is kept.
inline constexpr int kPixelLimit = 1'000'000;

// The view grown around its centre to at least kMinimumViewExtentUdeg on each axis, kept
// on the globe (shifted back from a pole or from the ends of its longitude range).
TMapLimits WithMinimumExtent(TMapLimits view);

// True when the two areas overlap (edges that only touch do not); an area kept in
// -180..180 is compared with one kept in 0..360 after its negative edges get +360 degrees.
bool RegionsOverlap(TMapLimits a, TMapLimits b);

// Degrees, minutes and hundredths of seconds, each carrying the sign of the value.
struct DegMinSec {
    int16_t degrees = 0;
    int16_t minutes = 0;
    int16_t hundredths = 0;
    bool operator==(const DegMinSec&) const = default;
};
// Splits micro-degrees into degrees, minutes and hundredths of seconds; 60.00 seconds carry
// into the minutes and 60 minutes into the degrees.
DegMinSec MicrodegToDMS(int32_t value_udeg);
// round(minutes x 100,000 / 6 + hundredths x 100 / 36) + degrees x 1,000,000; the three
// parts carry the same sign.
int32_t DMSToMicrodeg(int16_t degrees, int16_t minutes, int16_t hundredths);

// A flat-earth distance in nautical miles between two positions in degrees: the longitude
// difference (taken the short way across 180 degrees) scaled at the first latitude.
double FlatDistanceNm(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg);
// The great-circle distance in metres on the sphere on which one minute of arc is 1852 m.
double GreatCircleMeters(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg);
// The radius of that sphere in metres.
double GreatCircleRadiusMeters();

// Where DrawMapSetup puts the map picture in the map area, and the extents the graticule
// intervals are chosen from.
struct MapPlacement {
    int left = 0;  // the picture's place in the map area
    int top = 0;
    int width = 0;  // the picture's size, margins included
    int height = 0;
    int64_t grid_lon_extent_udeg = 0;  // effective extents for the graticule
    int64_t grid_lat_extent_udeg = 0;
    bool operator==(const MapPlacement&) const = default;
};

class QvMapView {
  public:
    // The area shown; every conversion and drawing uses it.
    TMapLimits ViewLimits = TMapLimits::world180();
    // Work record of the view commands.
    TMapLimits NewLimits = {kLimitsView, 0, 0, 0, 0, 0};
    // The data extent, set by the host when it opens a file.
    TMapLimits OriginalLimits = {kLimitsData, k90_udeg, -k90_udeg,
                                 -k180_udeg,  k180_udeg,    0};
    // The view before the last change.
    TMapLimits UndoLimits = {};
    // Kind of the view last drawn by the host; 0 = nothing drawn yet.
    uint8_t LastDrawnKind = 0;
    // Position read-out: 1 decimal degrees, 2 degrees, minutes and seconds.
    uint8_t ReadoutMode = 2;
    // Margin around the plot in pixels.
    int MapMargin = 20;
    // Pixels per micro-degree, the same on both axes; set by SetupPlacement.
    double MapScale = 0;
    // The picture's place and size; set by SetupPlacement.
    MapPlacement Placement;

    // Position to pixel, rounded (halves to even) or truncated, clamped to kPixelLimit. In a
    // view kept in 0..360 a negative longitude is taken plus 360 degrees.
    int LonToX(int64_t lon_udeg) const;
    int LatToY(int64_t lat_udeg) const;
    int LonToXTrunc(int64_t lon_udeg) const;
    int LatToYTrunc(int64_t lat_udeg) const;
    // The same unrounded, for drawing code that clips its lines itself.
    double LonToXf(int64_t lon_udeg) const;
    double LatToYf(int64_t lat_udeg) const;
    // Minutes of arc to pixel (no 0..360 adjustment).
    int MinutesToX(int64_t minutes) const;
    int MinutesToY(int64_t minutes) const;
    // Pixel to position: XToLonRaw in the view's own longitude range, XToLon folded into
    // -180..180; the degree forms as reals.
    int32_t XToLonRaw(int x) const;
    int32_t XToLonUnfolded(int x) const { return XToLonRaw(x); }  // the front-end's name for it
    int32_t XToLon(int x) const;
    int32_t YToLat(int y) const;
    double XToLonDeg(int x) const;
    double YToLatDeg(int y) const;

    // DrawMapSetup's arithmetic: the picture's place and size in a map area of the given
    // size, and MapScale. ViewLimits gets its minimum extent first.
    void SetupPlacement(int area_width, int area_height);

    // The view commands' new views, computed from ViewLimits (and the click or the box in
    // picture pixels). ZoomBoxLimits gives nothing for a box of no width or no height.
    TMapLimits ZoomOutLimits() const;
    TMapLimits MovePlotLimits(int x, int y) const;
    std::optional<TMapLimits> ZoomBoxLimits(int x0, int y0, int x1, int y1) const;

    // Applies a new view: UndoLimits := ViewLimits, ViewLimits := next (grown to the
    // minimum extent), then refresh(). When refresh returns false the view, the undo view,
    // the scale and the placement are put back as they were. Returns refresh's result.
    bool ApplyView(const TMapLimits& next, const std::function<bool()>& refresh);
    // Goes back to UndoLimits (which stays as it is), with the same rollback.
    bool ApplyUndo(const std::function<bool()>& refresh);
    // Redraws the same view (a resize): refresh() with the scale and placement put back
    // when it returns false.
    bool RedrawView(const std::function<bool()>& refresh);

  private:
    struct Snapshot {
        TMapLimits view;
        TMapLimits undo;
        double scale;
        MapPlacement placement;
    };
    Snapshot Save() const { return {ViewLimits, UndoLimits, MapScale, Placement}; }
    void Restore(const Snapshot& s);
};

}  // namespace tamvok::windowed
