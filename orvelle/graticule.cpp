/*
 * Writes a map's latitude and longitude grid as PostScript text. The spans of each axis pick its
 * steps, the user scale picks the fonts, and the map limits become whole degree and minute numbers
 * for the loops to step through. The projection turns each number into a plot coordinate for a
 * line, tick or label. Degree labels must come before minute labels, because the page has one
 * current font and it is changed in between.
 */
#include "orvelle/graticule.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tamvok::orvelle {

namespace {

// A row applies when the scaled span is above b and the actual span is at least a. Degrees 0 means
// that the row sets the minute step alone.
struct StepRow {
    double b;
    double a;
    int16_t degrees;  // 0: unchanged
    int16_t minutes;
};

// Keep the rows in rising order: grid_steps lets the last row that applies win.
constexpr StepRow kStepRows[] = {
    {0.25, 0.125, 0, 2}, {0.5, 0.25, 0, 5}, {1, 0.5, 0, 10},   {2, 1, 0, 15},     {6, 3, 2, 30},
    {15, 10, 5, 60},     {30, 20, 10, 120}, {45, 30, 15, 300}, {90, 60, 30, 600},
};

std::string i4(int64_t v) {
    return ps_int(v, 4);
}

// Whole multiples of step at or inside [low, high]: the first and the last (first > last
// when there is none).
struct Range {
    int64_t first = 0;
    int64_t last = -1;
};

// Values within this of a limit count as on it, so that a limit such as 45.2 degrees, whose
// binary value lies a hair above 2712 minutes, keeps its tick.
constexpr double kOnLimit = 1e-9;

// Truncation goes toward zero, so a positive low can land below its limit and a negative high
// above it; one step moves either back inside. For -7.5 to -3.2 with step 2, low gives -6, already
// inside, and high gives -2, which becomes -4. For 10.2 to 10.8 with step 1 the result is 11 and
// 10, and loops over it do not run.
Range inside_multiples(double low, double high, int step) {
    Range r;
    r.first = step * static_cast<int64_t>(std::trunc(low / step));
    if (static_cast<double>(r.first) < low - kOnLimit) r.first += step;
    r.last = step * static_cast<int64_t>(std::trunc(high / step));
    if (static_cast<double>(r.last) > high + kOnLimit) r.last -= step;
    return r;
}

}  // namespace

// A scaled span of 20 with an actual span of 4 passes the row for 6 but not the one for 15, which
// wants 10 actual, so the steps are 2 degrees and 30 minutes. Spans too small for the first row
// keep 1 and 1.
GridSteps grid_steps(double a, double b) {
    GridSteps steps;
    for (const StepRow& row : kStepRows) {
        if (b > row.b && a >= row.a) {
            if (row.degrees != 0) steps.degrees = row.degrees;
            steps.minutes = row.minutes;
        }
    }
    return steps;
}

GridFonts grid_fonts(double scale) {
    GridFonts f;
    if (scale <= 0.5) {
        f.degree_size = 18;
        f.minute_size = 14;
    } else if (scale <= 1.5) {
        f.degree_size = 15;
        f.minute_size = 12;
    } else {
        f.degree_size = 12;
        f.minute_size = 10;
    }
    // None of the sizes above gives a half, so the tie rule of nearbyint does not matter: 14 / 3
    // is 4.67 and becomes 5.
    f.degree_offset = static_cast<int>(std::nearbyint(f.degree_size / 3.0));
    f.minute_offset_across = static_cast<int>(std::nearbyint(f.minute_size * 1.5));
    f.minute_offset_along = static_cast<int>(std::nearbyint(f.minute_size / 3.0));
    return f;
}

void DRAW_GRID(PsWriter& ps, const FrameProjection& p, double scale, bool gridlines) {
    const FrameLimits& l = p.limits();
    const GridSpans spans = p.spans();
    const GridSteps lat_steps = grid_steps(spans.a_lat, spans.b_lat);
    const GridSteps lon_steps = grid_steps(spans.a_lon, spans.b_lon);
    const GridFonts fonts = grid_fonts(scale);
    const int64_t w = p.width();
    const int64_t h = p.height();

    const Range lat_degrees = inside_multiples(l.south, l.north, lat_steps.degrees);
    const Range lon_degrees = inside_multiples(l.west, l.east, lon_steps.degrees);

    // This width and dash stay in force for the ticks too. The m and l used below are not
    // PostScript operators, so the page must have defined them already.
    ps.line("0.6 setlinewidth [10 8] 0 setdash");
    ps.line("/Times-Roman findfont " + ps_int(fonts.degree_size, 3) + " scalefont setfont");

    for (int64_t lat = lat_degrees.first; lat <= lat_degrees.last; lat += lat_steps.degrees) {
        const int64_t y = p.LAT2USER(static_cast<double>(lat));
        const std::string label = ps_int(std::llabs(lat), 2) + (lat < 0 ? "S" : "N");
        if (gridlines) {
            ps.line("newpath");
            ps.line("0 " + i4(y) + " m");
            ps.line(i4(w) + " " + i4(y) + " l");
            ps.line("stroke");
        }
        // show puts the baseline at the current point; going down a third of the type size roughly
        // centres the digits on the line.
        const std::string ly = i4(y - fonts.degree_offset);
        ps.line("-40 " + ly + " m (" + label + ") show");
        ps.line(i4(w + 8) + " " + ly + " m (" + label + ") show");
    }

    for (int64_t lon = lon_degrees.first; lon <= lon_degrees.last; lon += lon_steps.degrees) {
        const int64_t x = p.LON2USER(static_cast<double>(lon));
        // 190 becomes -170 and is labelled 170W, while 180 itself stays 180E.
        const int64_t value = lon > 180 ? lon - 360 : lon;
        const std::string label = ps_int(std::llabs(value), 4) + (value < 0 ? "W" : "E");
        if (gridlines) {
            ps.line("newpath");
            ps.line(i4(x) + " 0 m");
            ps.line(i4(x) + " " + i4(h) + " l");
            ps.line("stroke");
        }
        ps.line(i4(x - 18) + " -22 m (" + label + ") show");
        ps.line(i4(x - 18) + " " + i4(h + 10) + " m (" + label + ") show");
    }

    const Range lat_minutes = inside_multiples(l.south * 60, l.north * 60, lat_steps.minutes);
    const Range lon_minutes = inside_multiples(l.west * 60, l.east * 60, lon_steps.minutes);
    ps.line(" % lon tics: " + std::to_string(lon_minutes.first) + " " +
            std::to_string(lon_minutes.last) + " " + std::to_string(lon_steps.minutes));

    // With a step of 1, last - first is -1, 0 or 1 for no, one or two degree lines. With more
    // lines the ticks stay unlabelled.
    const bool lon_labels = lon_steps.degrees == 1 && lon_degrees.last - lon_degrees.first < 2;
    const bool lat_labels = lat_steps.degrees == 1 && lat_degrees.last - lat_degrees.first < 2;
    // With no degree line on the axis nothing has named the degree yet, so its number goes at the
    // first tick, still in the degree font. From 10.2 to 10.8 in steps of 5 minutes that tick is
    // 615, and 615 / 60 gives 10.
    if (lon_labels && lon_degrees.last < lon_degrees.first &&
        lon_minutes.first <= lon_minutes.last) {
        const int64_t x = p.LON2USER(static_cast<double>(lon_minutes.first) / 60.0);
        int64_t degrees = std::llabs(lon_minutes.first / 60);
        if (degrees > 180) degrees = 360 - degrees;
        ps.line(i4(x - 36) + " -20 m (" + ps_int(degrees, 3) + ") show");
    }
    if (lat_labels && lat_degrees.last < lat_degrees.first &&
        lat_minutes.first <= lat_minutes.last) {
        const int64_t y = p.LAT2USER(static_cast<double>(lat_minutes.first) / 60.0);
        const int64_t degrees = std::llabs(lat_minutes.first / 60);
        ps.line(" -42 " + i4(y - 6) + " m (" + ps_int(degrees, 2) + ") show");
    }
    if (lon_labels || lat_labels) {
        // The sizes have two digits, so the field of three positions supplies the blank after
        // findfont.
        ps.line("/Times-Roman findfont" + ps_int(fonts.minute_size, 3) + " scalefont setfont");
    }

    for (int64_t minutes = lon_minutes.first; minutes <= lon_minutes.last;
         minutes += lon_steps.minutes) {
        const int64_t x = p.LON2USER(static_cast<double>(minutes) / 60.0);
        ps.line("newpath");
        ps.line(i4(x) + " 0 m");
        ps.line(i4(x) + " 15 l");
        ps.line(i4(x) + " " + i4(h) + " m");
        ps.line(i4(x) + " " + i4(h - 15) + " l");
        ps.line("stroke");
        // Whole degrees are left to the degree labels. The remainder keeps the sign of minutes,
        // hence llabs: -615 leaves -15 and shows 15'.
        if (lon_labels && minutes % 60 != 0) {
            const std::string label = ps_int(std::llabs(minutes % 60), 2) + "'";
            const std::string lx = i4(x - fonts.minute_offset_across);
            ps.line(lx + " -18 m (" + label + ") show");
            ps.line(lx + " " + i4(h + 6) + " m (" + label + ") show");
        }
    }

    ps.line(" % lat tics: " + std::to_string(lat_minutes.first) + " " +
            std::to_string(lat_minutes.last) + " " + std::to_string(lat_steps.minutes));
    for (int64_t minutes = lat_minutes.first; minutes <= lat_minutes.last;
         minutes += lat_steps.minutes) {
        const int64_t y = p.LAT2USER(static_cast<double>(minutes) / 60.0);
        ps.line("newpath");
        ps.line("0 " + i4(y) + " m");
        ps.line("15 " + i4(y) + " l");
        ps.line(i4(w) + " " + i4(y) + " m");
        ps.line(i4(w - 15) + " " + i4(y) + " l");
        ps.line("stroke");
        if (lat_labels && minutes % 60 != 0) {
            const std::string label = ps_int(std::llabs(minutes % 60), 2) + "'";
            const std::string ly = i4(y - fonts.minute_offset_along);
            ps.line("-20 " + ly + " m (" + label + ") show");
            ps.line(i4(w + 6) + " " + ly + " m (" + label + ") show");
        }
    }
}

}  // namespace tamvok::orvelle
