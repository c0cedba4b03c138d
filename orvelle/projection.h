// Where a frame's map lies on the plot page and how latitudes and longitudes become plot
// coordinates.
//
// Pages are US Letter (612 x 792 points) in portrait, or A4 (595 x 842) in landscape for
// the chart-sheet plots. After the page header's scale one plot unit is 1/72 inch times the
// user scale (1/144 inch at the default 0.5). Every frame fits its map into a square of
// 1000 x 1000 plot units placed 60 units from the plotting area's origin, in the Mercator
// projection, or the cylindrical equidistant one when the frame reaches beyond 80 degrees
// of latitude.
#pragma once

#include <cstdint>
#include <string>

namespace tamvok::orvelle {

// Degrees to radians as the plot routines take it.
inline constexpr double kRadPerDeg = 0.0174533;
// The map square and its offset from the plotting area's origin, plot units.
inline constexpr int kMapSquare = 1000;
inline constexpr int kMapOffset = 60;
// The largest user scale whose fields (two decimals in four positions) hold it.
inline constexpr double kLargestScale = 9.99;

struct PageSettings {
    int width_pt = 612;  // unscaled page, points
    int height_pt = 792;
    bool landscape = false;
    double scale = 0.5;

    // Letter portrait, or A4 landscape for the chart-sheet plots; the scale is kept in
    // (0, 9.99] so that every field that carries it holds it.
    static PageSettings choose(bool chart_sheets, double scale);
    // "Portrait " or "Landscape".
    std::string orientation_word() const;
    // The bounding box: twice the page times the scale, width and height exchanged in
    // landscape, rounded to whole points.
    int bbox_width() const;
    int bbox_height() const;
};

// The limits of a frame in degrees. In dateline mode longitudes are kept in 0..360 and east
// may exceed 180.
struct FrameLimits {
    double north = -99.0;
    double south = 99.0;
    double west = 999.0;
    double east = -999.0;
    bool dateline = false;
};

// The smallest extent a frame is drawn with, degrees: a frame whose limits meet (a survey
// of one point, a line along a parallel or a meridian) is widened to it around its centre.
inline constexpr double kLeastFrameSpan = 0.05;

// The limits made drawable: north and south in order and inside -90..90, and each extent at
// least kLeastFrameSpan, widened evenly around the centre (latitudes kept inside -90..90).
FrameLimits drawable_limits(FrameLimits limits);

// Spans handed to the graticule: the actual latitude and longitude spans in degrees and the
// same scaled to the map square.
struct GridSpans {
    double a_lat = 0;
    double b_lat = 0;
    double a_lon = 0;
    double b_lon = 0;
};

// The projection state of one frame.
class FrameProjection {
  public:
    // Fits the (drawable) limits into the map square.
    explicit FrameProjection(const FrameLimits& limits);

    const FrameLimits& limits() const { return limits_; }
    // 'M' Mercator or 'C' cylindrical equidistant.
    char letter() const { return letter_; }
    // "Mercator projection" or "Cylindrical Equidis".
    std::string name() const;

    // The map's lower-left corner within the plotting area and its extent, plot units.
    int32_t x_offset() const { return x_offset_; }
    int32_t y_offset() const { return y_offset_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // Plot units per radian.
    double k() const { return k_; }
    GridSpans spans() const { return spans_; }

    // Projected y of a latitude (radians for the cylindrical projection, the Mercator
    // ordinate otherwise). Latitudes are taken inside -89.99..89.99 so that the Mercator
    // ordinate stays finite.
    double projected_y(double lat_deg) const;
    // Plot x and y relative to the map's lower-left corner, before truncation.
    double x_of(double lon_deg) const;
    double y_of(double lat_deg) const;
    // The same truncated toward zero; values beyond +-1e9 are held there.
    int32_t LON2USER(double lon_deg) const;
    int32_t LAT2USER(double lat_deg) const;

  private:
    FrameLimits limits_;
    char letter_ = 'M';
    double west_rad_ = 0;
    double y_south_ = 0;
    double k_ = 1;
    int32_t x_offset_ = kMapOffset;
    int32_t y_offset_ = kMapOffset;
    int32_t width_ = kMapSquare;
    int32_t height_ = kMapSquare;
    GridSpans spans_;
};

// A plot coordinate truncated toward zero, held inside +-1e9 (and 0 for NaN).
int32_t truncate_plot(double value);

}  // namespace tamvok::orvelle
