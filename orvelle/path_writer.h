// Paths of moves and lines written into the plot file in plot coordinates.
//
// Points come in as real plot coordinates; every segment is clipped to a box (the map for
// coastlines, the range the number fields can show for tracks and polygons), so that what
// is drawn inside the map is the straight line between the points whatever lies outside,
// and no number ever overflows its field. Coordinates are written truncated toward zero. A
// path is stroked and restarted once it holds more than a given number of points, so that
// no path outgrows what a printer holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "orvelle/ps_output.h"

namespace tamvok::orvelle {

struct PlotPoint {
    double x = 0;
    double y = 0;
};

// The part of the segment a-b inside the box [xmin, xmax] x [ymin, ymax]; nothing when
// the segment misses the box.
struct ClipBox {
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
    bool contains(PlotPoint p) const;
};
std::optional<std::pair<PlotPoint, PlotPoint>> clip_segment(PlotPoint a, PlotPoint b,
                                                            const ClipBox& box);

struct PathStyle {
    int width = 4;              // positions of each coordinate
    bool blank_between = true;  // "x y m" or the two fields side by side
    ClipBox box;                // segments are clipped to it
    int restart_after = 989;    // a path is restarted when its count exceeds this (0: never)
};

// The style of tracks: "x y m" in four positions each, clipped to what they show.
PathStyle track_path_style();
// The style of coastlines: two fields of five positions, clipped to the map (with a margin
// of two units, the frame's own clip path doing the rest).
PathStyle coast_path_style(int32_t map_width, int32_t map_height);
// The style of search polygons: two fields of six positions.
PathStyle polygon_path_style();

// The comment that marks a restarted path.
inline constexpr std::string_view kStackFull = "%..stack full start new stack !!!";

class PathWriter {
  public:
    PathWriter(PsWriter& ps, PathStyle style) : ps_(ps), style_(style) {}

    // Starts a path: "newpath"; no current point, count 0.
    void begin();
    // Moves to p. new_path: the path drawn so far is stroked and a new one begun first
    // ("stroke", "newpath"; nothing when nothing was written since the last "newpath"), and
    // the count starts again at 0; otherwise the move counts one point. A move to a point
    // outside the box is written when a line next enters the box.
    void move(PlotPoint p, bool new_path);
    // A line from the current point to p, clipped to the box. Counts one point when written.
    void line(PlotPoint p);
    // "stroke".
    void stroke();
    // Takes the path up again after other drawing stroked it: "newpath" and a move to where
    // the path stood (when that point is inside the box).
    void resume();

    // The current point (the last point given), when there is one.
    std::optional<PlotPoint> current() const { return current_; }
    // Restarts of the path for length, in all.
    int restarts() const { return restarts_; }
    // Lines written, in all.
    int64_t lines_written() const { return lines_; }

  private:
    std::string point_text(int64_t x, int64_t y) const;
    void write_move(PlotPoint p);
    void count_point();

    PsWriter& ps_;
    PathStyle style_;
    std::optional<PlotPoint> current_;
    bool current_written_ = false;  // the current point is where the written path stands
    int64_t written_x_ = 0;
    int64_t written_y_ = 0;
    bool has_content_ = false;  // something was written since the last "newpath"
    int count_ = 0;
    int restarts_ = 0;
    int64_t lines_ = 0;
};

}  // namespace tamvok::orvelle
