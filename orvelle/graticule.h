// The graticule of a frame, drawn right after the map frame and before the clip path:
// dashed degree lines across the map (unless grid lines are off), degree labels on all four
// sides, minute ticks along the edges and, on maps that span less than two degree lines,
// minute labels.
#pragma once

#include <cstdint>

#include "orvelle/projection.h"
#include "orvelle/ps_output.h"

namespace tamvok::orvelle {

// The steps of one axis: degrees (1, 2, 5, 10, 15, 30) and arc-minutes (1 .. 600).
struct GridSteps {
    int16_t degrees = 1;
    int16_t minutes = 1;
    bool operator==(const GridSteps&) const = default;
};

// The steps of an axis from its actual span a and its span scaled to the map square b.
GridSteps grid_steps(double a, double b);

// Font sizes and label offsets by user scale.
struct GridFonts {
    int degree_size = 18;
    int minute_size = 14;
    int degree_offset = 6;          // degree font size / 3, rounded
    int minute_offset_across = 21;  // minute font size x 1.5, rounded
    int minute_offset_along = 5;    // minute font size / 3, rounded
};
GridFonts grid_fonts(double scale);

// Writes the graticule of the frame into the open page.
void DRAW_GRID(PsWriter& ps, const FrameProjection& projection, double scale, bool gridlines);

}  // namespace tamvok::orvelle
