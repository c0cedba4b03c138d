/*
 * Turns a frame's limits into a map position and scale on the plot page, and converts latitudes
 * and longitudes to plot units. Constructing a FrameProjection first makes the limits drawable,
 * then picks the projection, then fits the longer projected side to the map square and centres the
 * shorter one. The conversions afterwards only read that state, and the integer results all go
 * through truncate_plot. Page size and scale are settled separately in PageSettings.
 */
#include "orvelle/projection.h"

#include <algorithm>
#include <cmath>

namespace tamvok::orvelle {

namespace {

// The Mercator ordinate is taken no closer to a pole than this.
constexpr double kMercatorLatitudeLimit = 89.99;
// Within the int32_t range, so the cast after clamping is always defined.
constexpr double kPlotLimit = 1e9;
// The map's extent is 1000 units along its long side by construction; a hair of rounding in
// the scale must not make it 999.
constexpr double kExtentRounding = 1e-9;

}  // namespace

PageSettings PageSettings::choose(bool chart_sheets, double scale) {
    PageSettings page;
    if (chart_sheets) {
        page.width_pt = 595;
        page.height_pt = 842;
        page.landscape = true;
    }
    // The negated test also catches NaN, which a plain scale <= 0 would let through.
    if (!(scale > 0.0)) scale = 0.5;
    page.scale = std::min(scale, kLargestScale);
    return page;
}

std::string PageSettings::orientation_word() const {
    // The trailing blank keeps both words nine characters long.
    return landscape ? "Landscape" : "Portrait ";
}

int PageSettings::bbox_width() const {
    // At scale 0.5 the factor is 1, so a Letter page gives 612 x 792 and landscape A4 842 x 595.
    return static_cast<int>(std::lround(2.0 * (landscape ? height_pt : width_pt) * scale));
}

int PageSettings::bbox_height() const {
    return static_cast<int>(std::lround(2.0 * (landscape ? width_pt : height_pt) * scale));
}

FrameLimits drawable_limits(FrameLimits l) {
    if (l.north < l.south) std::swap(l.north, l.south);
    l.north = std::clamp(l.north, -90.0, 90.0);
    l.south = std::clamp(l.south, -90.0, 90.0);
    if (l.north - l.south < kLeastFrameSpan) {
        double centre = (l.north + l.south) / 2;
        // Shifts the centre off the pole: limits of 90 and 90 give 89.975, hence 89.95..90.
        centre = std::clamp(centre, -90.0 + kLeastFrameSpan / 2, 90.0 - kLeastFrameSpan / 2);
        l.north = centre + kLeastFrameSpan / 2;
        l.south = centre - kLeastFrameSpan / 2;
    }
    if (l.east - l.west < kLeastFrameSpan) {
        const double centre = (l.east + l.west) / 2;
        l.east = centre + kLeastFrameSpan / 2;
        l.west = centre - kLeastFrameSpan / 2;
    }
    return l;
}

int32_t truncate_plot(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -kPlotLimit, kPlotLimit));
}

FrameProjection::FrameProjection(const FrameLimits& limits) : limits_(drawable_limits(limits)) {
    const FrameLimits& l = limits_;
    // Must precede every projected_y call, which branches on it.
    letter_ = (l.north > 80.0 || l.south < -80.0) ? 'C' : 'M';
    west_rad_ = l.west * kRadPerDeg;
    y_south_ = projected_y(l.south);
    const double dx = l.east * kRadPerDeg - l.west * kRadPerDeg;
    const double dy = projected_y(l.north) - y_south_;
    spans_.a_lat = l.north - l.south;
    spans_.a_lon = l.east - l.west;
    // For latitudes 80..90 and longitudes 0..20, dx is twice dy: the width is 1000, the height
    // 500, y_offset_ 250 + 60 = 310 and b_lat 20.
    if (dy <= dx) {
        k_ = kMapSquare / dx;
        x_offset_ = kMapOffset;
        y_offset_ = truncate_plot((kMapSquare - dy * k_) * 0.5 + kMapOffset + kExtentRounding);
        spans_.b_lat = (l.north - l.south) * dx / dy;
        spans_.b_lon = spans_.a_lon;
    } else {
        k_ = kMapSquare / dy;
        y_offset_ = kMapOffset;
        x_offset_ = truncate_plot((kMapSquare - dx * k_) * 0.5 + kMapOffset + kExtentRounding);
        spans_.b_lon = (l.east - l.west) * dy / dx;
        spans_.b_lat = spans_.a_lat;
    }
    height_ = truncate_plot(dy * k_ + kExtentRounding);
    width_ = truncate_plot(dx * k_ + kExtentRounding);
}

std::string FrameProjection::name() const {
    return letter_ == 'C' ? "Cylindrical Equidis" : "Mercator projection";
}

double FrameProjection::projected_y(double lat_deg) const {
    if (letter_ == 'C') return lat_deg * kRadPerDeg;
    // At 90 degrees the rounded constants push the tangent's argument just past a right angle, and
    // the logarithm would be NaN.
    const double phi = std::clamp(lat_deg, -kMercatorLatitudeLimit, kMercatorLatitudeLimit);
    const double r = phi * kRadPerDeg;
    const double y = std::log(std::tan(std::fabs(r) * 0.5 + 0.7854));
    return phi < 0 ? -y : y;
}

double FrameProjection::x_of(double lon_deg) const {
    return (lon_deg * kRadPerDeg - west_rad_) * k_;
}

double FrameProjection::y_of(double lat_deg) const {
    return (projected_y(lat_deg) - y_south_) * k_;
}

int32_t FrameProjection::LON2USER(double lon_deg) const {
    return truncate_plot(x_of(lon_deg));
}

int32_t FrameProjection::LAT2USER(double lat_deg) const {
    return truncate_plot(y_of(lat_deg));
}

}  // namespace tamvok::orvelle
