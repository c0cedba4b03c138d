/*
 * Turns moves and lines into PostScript paths clipped to a box. PathWriter keeps the last point
 * given, which may lie outside the box, apart from the last position written, and so knows when a
 * line needs a move before it. Call begin first, then move and line, and stroke at the end; stroke
 * and resume also enclose other drawing in the middle of a path. The style functions choose the
 * field width, the box and the restart limit.
 */
#include "orvelle/path_writer.h"

#include <array>
#include <cmath>

namespace tamvok::orvelle {

namespace {

bool finite(PlotPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The coordinates a field shows with a blank before them: a field of width positions whose
// values never fill it, so that two fields side by side stay two numbers.
ClipBox field_box(int width) {
    // One position is held back for the blank, so width 5 gets the range of four positions, -999
    // to 9999.
    const double lo = static_cast<double>(ps_int_min(width - 1));
    const double hi = static_cast<double>(ps_int_max(width - 1));
    return {lo, hi, lo, hi};
}

}  // namespace

bool ClipBox::contains(PlotPoint p) const {
    return p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax;
}

std::optional<std::pair<PlotPoint, PlotPoint>> clip_segment(PlotPoint a, PlotPoint b,
                                                            const ClipBox& box) {
    if (!finite(a) || !finite(b)) return std::nullopt;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const std::array<double, 4> p = {-dx, dx, -dy, dy};
    const std::array<double, 4> q = {a.x - box.xmin, box.xmax - a.x, a.y - box.ymin,
                                     box.ymax - a.y};
    const std::array<double, 4> edge = {box.xmin, box.xmax, box.ymin, box.ymax};
    double t0 = 0.0;
    double t1 = 1.0;
    int enter = -1;  // the edge the segment enters by, when it starts outside
    int leave = -1;  // the edge it leaves by, when it ends outside
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return std::nullopt;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            if (r > t1) return std::nullopt;
            if (r > t0) t0 = r, enter = i;
        } else {
            if (r < t0) return std::nullopt;
            if (r < t1) t1 = r, leave = i;
        }
    }
    // Points on an edge are put on it exactly, whatever the rounding of the parameter.
    auto at = [&](double t, int on_edge) {
        PlotPoint c{a.x + t * dx, a.y + t * dy};
        if (on_edge == 0 || on_edge == 1) c.x = edge[static_cast<size_t>(on_edge)];
        if (on_edge == 2 || on_edge == 3) c.y = edge[static_cast<size_t>(on_edge)];
        return c;
    };
    // An end that was not cut is returned as given, not recomputed, so that line finds it equal to
    // the position already written.
    const PlotPoint from = enter < 0 ? a : at(t0, enter);
    const PlotPoint to = leave < 0 ? b : at(t1, leave);
    return std::make_pair(from, to);
}

PathStyle track_path_style() {
    // Tracks write "x y" with a blank between, so the whole of four positions is usable.
    PathStyle s;
    s.width = 4;
    s.blank_between = true;
    s.box = {-999.0, 9999.0, -999.0, 9999.0};
    return s;
}

PathStyle coast_path_style(int32_t map_width, int32_t map_height) {
    PathStyle s;
    s.width = 5;
    s.blank_between = false;
    s.box = {-2.0, map_width + 2.0, -2.0, map_height + 2.0};
    // A map 12000 wide would reach 12002, but the fields stop at 9999, so the box is cut there.
    const ClipBox fields = field_box(5);
    s.box.xmin = std::max(s.box.xmin, fields.xmin);
    s.box.xmax = std::min(s.box.xmax, fields.xmax);
    s.box.ymin = std::max(s.box.ymin, fields.ymin);
    s.box.ymax = std::min(s.box.ymax, fields.ymax);
    return s;
}

PathStyle polygon_path_style() {
    PathStyle s;
    s.width = 6;
    s.blank_between = false;
    s.box = field_box(6);
    s.restart_after = 0;
    return s;
}

std::string PathWriter::point_text(int64_t x, int64_t y) const {
    return ps_int(x, style_.width) + (style_.blank_between ? " " : "") + ps_int(y, style_.width);
}

void PathWriter::begin() {
    ps_.line("newpath");
    has_content_ = false;
    current_.reset();
    current_written_ = false;
    count_ = 0;
}

void PathWriter::count_point() {
    ++count_;
    // The new path starts at the last written position, so the drawing has no gap. With a limit of
    // 989, a count of 990 triggers it.
    if (style_.restart_after > 0 && count_ > style_.restart_after && current_written_) {
        ps_.line(kStackFull);
        ps_.line("stroke");
        ps_.line("newpath");
        ps_.line(point_text(written_x_, written_y_) + " m");
        count_ = 0;
        ++restarts_;
    }
}

void PathWriter::write_move(PlotPoint p) {
    written_x_ = static_cast<int64_t>(std::trunc(p.x));
    written_y_ = static_cast<int64_t>(std::trunc(p.y));
    ps_.line(point_text(written_x_, written_y_) + " m");
    current_written_ = true;
    has_content_ = true;
}

void PathWriter::move(PlotPoint p, bool new_path) {
    if (!finite(p)) return;
    if (new_path) {
        if (has_content_) {
            ps_.line("stroke");
            ps_.line("newpath");
            has_content_ = false;
        }
        count_ = 0;
    }
    current_ = p;
    current_written_ = false;
    if (style_.box.contains(p)) {
        write_move(p);
        if (!new_path) count_point();
    }
}

void PathWriter::line(PlotPoint p) {
    if (!finite(p)) return;
    if (!current_) {
        move(p, false);
        return;
    }
    const auto seg = clip_segment(*current_, p, style_.box);
    // The true point is kept even when the segment misses the box, since the next segment must be
    // clipped from there and not from the edge.
    current_ = p;
    if (!seg) {
        current_written_ = false;
        return;
    }
    const auto [from, to] = *seg;
    const int64_t fx = static_cast<int64_t>(std::trunc(from.x));
    const int64_t fy = static_cast<int64_t>(std::trunc(from.y));
    // Segments that join inside the box need no move; one that comes in from outside does.
    if (!current_written_ || fx != written_x_ || fy != written_y_) {
        write_move(from);
        count_point();
    }
    written_x_ = static_cast<int64_t>(std::trunc(to.x));
    written_y_ = static_cast<int64_t>(std::trunc(to.y));
    ps_.line(point_text(written_x_, written_y_) + " l");
    ++lines_;
    // True for the moment, so that count_point may restart at the end just written. Afterwards the
    // flag tells whether the path reached p itself or was cut at the edge.
    current_written_ = true;
    count_point();
    current_written_ = style_.box.contains(p);
}

void PathWriter::stroke() {
    ps_.line("stroke");
}

void PathWriter::resume() {
    ps_.line("newpath");
    has_content_ = false;
    // The earlier stroke cleared the PostScript path and its current point, so the move sets it
    // again. If the path stood outside the box, the next line to enter it writes its own move.
    if (current_ && current_written_) {
        ps_.line(point_text(written_x_, written_y_) + " m");
        has_content_ = true;
    }
}

}  // namespace tamvok::orvelle
