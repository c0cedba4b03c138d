/*
 * Picks a coastline file and resolution from the size of a frame, keeps the opened files for
 * reuse, and writes the segments that overlap the frame as PostScript paths. choose_coastline
 * learns which files exist through a callback, a role CoastlineFiles::present can fill, and its
 * chosen name can be passed to open unless it is "NONE". The reader from open then goes to
 * PLOT_COAST, with write_coast_start called beforehand to set the pen. The map of open readers is
 * the one state that lasts between calls.
 */
#include "orvelle/coastline.h"

#include <array>
#include <cmath>
#include <fstream>
#include <system_error>

#include "formats/fields.h"
#include "numerics/area_geometry.h"
#include "orvelle/path_writer.h"
#include "platform/paths.h"

namespace tamvok::orvelle {

namespace fs = std::filesystem;

namespace {

// The outline of the conterminous states: (latitude, longitude) pairs, degrees.
constexpr std::array<float, 44> kConusOutline = {
    47.07f,  -66.62f,  44.46f,  -66.62f,  42.97f,   -69.96f,  41.61f,   -69.53f, 39.93f,
    -73.74f, 36.95f,   -75.54f, 35.03f,   -75.29f,  30.68f,   -81.11f,  26.7f,   -80.0f,
    24.6f,   -80.2f,   24.4f,   -82.4f,   29.2f,    -83.78f,  28.7f,    -89.72f, 29.2f,
    -94.0f,  24.97f,   -96.97f, 32.42f,   -115.05f, 32.42f,   -118.52f, 33.91f,  -121.0f,
    40.24f,  -125.27f, 48.68f,  -124.96f, 49.12f,   -121.31f, 49.43f,   -85.45f,
};

struct SpanRow {
    int least_span;  // the row holds spans from here up to the row above
    std::string_view file;
    int16_t resolution;
};

// File coordinates are whole millionths of a degree, so 24600000 becomes 24.6.
constexpr double kMicro = 1e-6;

}  // namespace

bool in_conus_outline(const FrameLimits& l) {
    const std::array<std::pair<double, double>, 4> corners = {
        {{l.north, l.west}, {l.north, l.east}, {l.south, l.east}, {l.south, l.west}}};
    bool corner_inside = false;
    for (const auto& [lat, lon] : corners) {
        // The corners are latitude first to match the 22 pairs of the outline. Longitudes are
        // signed, west negative.
        if (POLY_PT(22, kConusOutline, static_cast<float>(lat), static_cast<float>(lon))) {
            corner_inside = true;
        }
    }
    // One corner inside is enough for the outline test, so the latitude limits are needed to
    // refuse a frame that starts inside and runs far beyond it.
    return corner_inside && l.north <= 49.3 && l.south >= 24.3 &&
           !(l.south < 32.5 && l.west < -117.0 && -117.0 < l.east);
}

CoastChoice choose_coastline(const FrameLimits& l,
                             const std::function<bool(std::string_view)>& present) {
    // This is settled once from the real limits; widening the span below does not change it.
    const bool us = present(kCoastUnitedStates) && in_conus_outline(l);
    // Truncation drops part degrees, so a span of 15.9 counts as 15 and stays in the 11 to 15
    // step.
    const int lat_span = static_cast<int>(std::trunc(l.north - l.south));
    const int lon_span = static_cast<int>(std::trunc(l.east - l.west));
    CoastChoice c;
    c.span = std::max(lat_span, lon_span);
    // Besides covering frames under one degree, this lets the widening work: zero times 1.5 stays
    // zero and the loop would not end.
    if (c.span <= 0) c.span = 1;
    for (;;) {
        const int s = c.span;
        // Widening passes 370 in the end, which is what stops the search when no file is present.
        // The resolution of 1 is just a filler there.
        if (s > 370) {
            c.name = kCoastNone;
            c.resolution = 1;
            return c;
        }
        // Within one file the resolution number rises with the span, then drops again on moving to
        // a coarser file: 120 takes the shoreline file at 6, 121 the world file at 1.
        if (s >= 351) {
            c.name = kCoastWorld, c.resolution = 5;
        } else if (s >= 251) {
            c.name = kCoastWorld, c.resolution = 3;
        } else if (s >= 151) {
            c.name = kCoastWorld, c.resolution = 2;
        } else if (s >= 121) {
            c.name = kCoastWorld, c.resolution = 1;
        } else if (s >= 91) {
            c.name = kCoastShoreline, c.resolution = 6;
        } else if (s >= 61) {
            c.name = kCoastShoreline, c.resolution = 5;
        } else if (s >= 31) {
            c.name = kCoastShoreline, c.resolution = 3;
        } else if (s >= 16) {
            c.name = us ? kCoastUnitedStates : kCoastShoreline, c.resolution = 2;
        } else if (s >= 11) {
            // The two files differ in this step: the United States file is thinned to 2 while the
            // shoreline file is drawn at 1.
            c.name = us ? kCoastUnitedStates : kCoastShoreline, c.resolution = us ? 2 : 1;
        } else {
            c.name = us ? kCoastUnitedStates : kCoastShoreline, c.resolution = 1;
        }
        if (present(c.name)) return c;
        // The next coarser choice.
        c.span = static_cast<int>(std::nearbyint(c.span * 1.5));
    }
}

fs::path CoastlineFiles::path_of(std::string_view name) const {
    // An empty folder name means the current directory for the search. When nothing matches, the
    // joined path is returned anyway, so callers must test that it exists.
    if (std::optional<fs::path> found =
            platform::find_nocase(folder_.empty() ? "." : folder_, name)) {
        return *found;
    }
    return fs::path(platform::join(folder_, name));
}

bool CoastlineFiles::present(std::string_view name) const {
    std::error_code ec;
    // The error_code form makes a missing file answer false instead of throwing.
    return fs::is_regular_file(path_of(name), ec);
}

// The returned pointer is owned by the map and stays valid as long as this object does. The key is
// the name exactly as given, so two spellings that differ in case get separate readers.
formats::CoastB00Reader* CoastlineFiles::open(std::string_view name) {
    if (auto it = open_.find(name); it != open_.end()) return it->second.get();
    const fs::path path = path_of(name);
    {
        std::error_code ec;
        // Probing first separates a file that cannot be opened, which gives nullptr, from one the
        // reader rejects by throwing. The regular-file test is needed because some platforms let a
        // stream open a directory. The inner block closes the probe before the reader is built.
        std::ifstream probe(path, std::ios::binary);
        if (!probe || !fs::is_regular_file(path, ec)) return nullptr;
    }
    auto reader =
        std::make_unique<formats::CoastB00Reader>(path, formats::CoastStopRule::kZeroCount);
    // The pointer is taken before the move, which leaves reader empty.
    formats::CoastB00Reader* raw = reader.get();
    open_.emplace(std::string(name), std::move(reader));
    return raw;
}

void write_coast_start(PsWriter& ps, std::string_view name, double line_width) {
    ps.line("%.....start coastlines:" + formats::format_a(name, 8));
    ps.line(pen_line(0));
    ps.line("[] 0 setdash " + ps_real(line_width, 4, 2) + " setlinewidth");
}

void PLOT_COAST(PsWriter& ps, formats::CoastB00Reader& file, std::string_view name,
                int16_t resolution, const FrameProjection& p) {
    ps.line(" % Start coastlines,resfactor= " + std::string(formats::trim_right(name)) + " " +
            std::to_string(resolution));
    const FrameLimits& l = p.limits();
    PathWriter path(ps, coast_path_style(p.width(), p.height()));
    path.begin();
    const std::vector<formats::COAST_B00_ENTRY>& entries = file.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const formats::COAST_B00_ENTRY& e = entries[i];
        if (e.point_count == 0) continue;
        const double south = e.south_udeg * kMicro;
        const double north = e.north_udeg * kMicro;
        double west = e.west_udeg * kMicro;
        double east = e.east_udeg * kMicro;
        // In dateline mode a segment reaching west of 0 is taken in 0..360.
        const bool shifted = l.dateline && west < 0;
        if (shifted) {
            west += 360;
            east += 360;
        }
        // The comparisons are strict, so a segment that merely touches the frame's edge is
        // skipped. Testing the stored limits first avoids reading points for segments outside the
        // frame.
        if (!(south < l.north && north > l.south && east > l.west && west < l.east)) continue;

        const std::vector<formats::COAST_B00_POINT> points = file.read_points(i);
        // Each segment starts afresh: nothing joins it to the previous one.
        bool have_previous = false;
        double previous_lon = 0;
        for (const formats::COAST_B00_POINT& point : points) {
            // A thinned-out point leaves previous_lon alone, so the step test below compares
            // points that are both drawn.
            if (!point.used_at(resolution)) continue;
            const double lat = point.lat_udeg * kMicro;
            double lon = point.lon_udeg * kMicro;
            // Zero is moved as well, so that it lands at 360 beside 359. Positive longitudes stay
            // put: a step from 359.5 to 0.5 then measures 359 degrees and starts a new line.
            if (shifted && lon <= 0) lon += 360;
            const PlotPoint at{p.x_of(lon), p.y_of(lat)};
            // A line starts at code 0; a step of more than half the globe is a line that
            // leaves one side of the map for the other, never a line across it.
            if (!have_previous || point.starts_line() || std::fabs(lon - previous_lon) > 180.0) {
                path.move(at, true);
            } else {
                path.line(at);
            }
            have_previous = true;
            previous_lon = lon;
        }
        // Stroking after each segment keeps one path from growing across many of them. The path
        // begun next is stroked by the following segment or by the final stroke after the loop.
        path.stroke();
        path.begin();
    }
    path.stroke();
}

}  // namespace tamvok::orvelle
