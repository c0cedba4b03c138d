/*
 * Turns survey navigation and search polygons into PostScript path commands, and decides
 * beforehand whether a survey concerns the plotted area. A track runs through one loop in
 * draw_track: each point is shifted into the longitude range of the frame, projected, and then
 * handled as a cross, a first point, a line or a new start by its code. Thinning, outline closing
 * and the labels of negative numbers are state carried from point to point in that loop. LABEL_LAM
 * interrupts the open path to write its arrow, so it shares both the output and the PathWriter
 * with the loop.
 */
#include "orvelle/tracks.h"

#include <cmath>
#include <optional>

#include "formats/fields.h"
#include "numerics/track_thinning.h"

namespace tamvok::orvelle {

namespace {

struct IndexWord {
    std::string_view word;
    int index;
};

// Two vocabularies share one index range, so the index alone does not tell which word was given:
// "MAGNETICS" and "XYZ-COMP" both yield 3.
constexpr IndexWord kIndexWords[] = {
    {"NAVIGATION", 1}, {"BATHYMETRY", 2}, {"MAGNETICS", 3},    {"GRAVITY", 4},
    {"SEISMICS", 5},   {"SSCAN/REFR", 6}, {"TOTAL-FIELD", 2},  {"XYZ-COMP", 3},
    {"DHZ-COMP", 4},   {"RES-FIELD", 5},  {"RADIOMETRICS", 6},
};

std::string i4(int64_t v) {
    return ps_int(v, 4);
}

}  // namespace

int parameter_index(std::string_view word, int previous) {
    const std::string_view w = formats::trim(word);
    for (const IndexWord& iw : kIndexWords) {
        if (iw.word == w) return iw.index;
    }
    return previous;
}

// Digits are counted from 1, and one beyond the end of a short string counts as not set. For
// "000000000100" digit 10 gives {1, 0, 2, 0, 0, 0}; flags 4 to 6 stay 0 for any input.
std::array<int, 6> hydro_flags(std::string_view digits) {
    auto set = [&](size_t n) { return n <= digits.size() && digits[n - 1] != '0'; };
    std::array<int, 6> flags{};
    flags[0] = 1;
    flags[1] = (set(11) || set(12) || set(1) || set(8)) ? 2 : 0;
    flags[2] = set(10) ? 2 : 0;
    return flags;
}

bool is_start_code(int code) {
    return code == 1 || code == 5;
}

bool is_line_code(int code) {
    return code == 2 || code == 3 || code == 6 || code == 7 || code == 8;
}

bool CHECK_AREA(const std::vector<NavPoint>& navigation, const FrameLimits& l) {
    for (const NavPoint& n : navigation) {
        if (n.code < 1 || n.code > 8) continue;
        double lon = n.lon;
        // Only the point is shifted, so the limits must already run past 180 in dateline mode:
        // with west 170 and east 190, a point at -175 becomes 185 and lies inside.
        if (l.dateline && lon < 0) lon += 360;
        if (l.west <= lon && lon <= l.east && l.south <= n.lat && n.lat <= l.north) return true;
    }
    return false;
}

int16_t GET_DIRECTION(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Widening to double before subtracting keeps far apart int32 coordinates from overflowing.
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    if (dx == 0 && dy == 0) return 360;
    // The arcsine covers only -90 to 90 degrees, so the left half is mirrored and the lower right
    // quarter lifted by a full turn. A step of (-1, -1) gives -45 and becomes 225; (1, -1) gives
    // -45 and becomes 315.
    double a = std::asin(dy / std::sqrt(dx * dx + dy * dy));
    if (dx < 0) {
        a = 3.14159 - a;
    } else if (dy < 0) {
        a = a + 6.28318;
    }
    long degrees = std::lround(a * 57.29583);
    // A direction just short of a full turn is east, not the "no direction" value.
    degrees %= 360;
    if (degrees < 0) degrees += 360;
    return static_cast<int16_t>(degrees);
}

bool LABEL_LAM(PsWriter& ps, PathWriter& path, const FrameProjection& p, int32_t x, int32_t y,
               int16_t previous, int16_t direction, std::string_view id, int number, int pen) {
    if (direction == 360) return false;
    if (x < 0 || x > p.width() || y < 0 || y > p.height()) return false;
    // The arrow follows the direction in which the track reached the point, while the text below
    // follows the one in which it leaves. Without an arriving direction (360) both use the leaving
    // one.
    const int a = previous == 360 ? direction : previous;
    const std::string at = i4(x) + " " + i4(y) + " m";
    // The track drawn so far has to be painted first, because the newpath that follows would
    // discard it.
    ps.line("stroke");
    ps.line("newpath");
    ps.line(at);
    ps.line(ps_int(a, 3) + " rotate");
    ps.line("arrow");
    ps.line("fill");
    ps.line(ps_int(-a, 4) + " rotate");
    ps.line("stroke");
    ps.line(pen_line(1));
    // A fill empties the current path in PostScript, so the arrow is built a second time for its
    // outline in pen 1. Each rotate is paired with its negative, which leaves the axes as they
    // were for the rest of the track.
    ps.line("newpath");
    ps.line(at);
    ps.line(ps_int(a, 3) + " rotate");
    ps.line("arrow");
    ps.line("stroke");
    ps.line(ps_int(-a, 4) + " rotate");
    ps.line(pen_line(pen));
    ps.line("/Courier-Bold findfont 10 scalefont setfont");
    const std::string label =
        std::string(formats::trim(id)) + "#" + std::to_string(number < 0 ? -number : number);
    // A longer label is left out but its arrow stays, and the result is still true. An 8-character
    // id leaves room for three digits after the "#".
    if (label.size() <= 12) {
        // Text heading left would stand on its head, so it is turned by 180 degrees and begun 7
        // units per character further back. Direction 200 with the six characters "AB12#7" gives a
        // turn of 20 and a start of -42.
        const bool backward = direction >= 91 && direction <= 269;
        const int turn = backward ? direction - 180 : direction;
        const int start = backward ? -7 * static_cast<int>(label.size()) : 1;
        ps.line(at);
        ps.line(ps_int(turn, 4) + " rotate");
        ps.line(ps_int(start, 3) + " 4 rmoveto");
        ps.line("(" + ps_text(label) + ") show");
        ps.line(ps_int(-turn, 4) + " rotate");
    }
    ps.line("/Courier-Bold findfont 20 scalefont setfont");
    path.resume();
    return true;
}

int draw_track(PsWriter& ps, const FrameProjection& p, const std::vector<TrackPoint>& points,
               const TrackOptions& opt) {
    const bool dateline = p.limits().dateline;
    const bool thinning = opt.thinning_width_deg > 0;
    const float width = static_cast<float>(opt.thinning_width_deg);
    PathWriter path(ps, track_path_style());
    TrackThinner thinner;
    path.begin();

    auto plot = [&](double lon, double lat) { return PlotPoint{p.x_of(lon), p.y_of(lat)}; };
    // The last point given to the thinning and not yet drawn: the caller of the thinning
    // draws it when its line ends, so that every line keeps both its ends.
    // (Plain flags beside the points rather than std::optional: GCC 12 at -O3 reports the
    // optional's point as maybe uninitialized.)
    bool has_undrawn = false;
    TrackPoint undrawn;
    // A start of -1 opens a new corridor at this point, where thin_to passes 1 to continue one.
    // The undrawn point is dropped here, so callers that still need it call draw_undrawn first.
    auto restart_thinning = [&](const TrackPoint& at) {
        has_undrawn = false;
        if (!thinning) return;
        int32_t start = -1, keep = 0, kept = 0;
        float ax = 0, ay = 0;
        thinner.XCRP(static_cast<float>(at.lon), static_cast<float>(at.lat), width, start, keep, ax,
                     ay, kept);
    };
    auto thin_to = [&](const TrackPoint& at) {
        int32_t start = 1, keep = 0, kept = 0;
        float ax = 0, ay = 0;
        thinner.XCRP(static_cast<float>(at.lon), static_cast<float>(at.lat), width, start, keep, ax,
                     ay, kept);
        // The line goes to the position handed back in ax and ay, not to the point just passed in,
        // which becomes the undrawn one.
        if (keep == 1) path.line(plot(ax, ay));
        undrawn = at;
        has_undrawn = true;
    };
    auto draw_undrawn = [&] {
        if (has_undrawn) path.line(plot(undrawn.lon, undrawn.lat));
        has_undrawn = false;
    };

    bool first = true;
    bool has_outline_start = false;
    TrackPoint outline_start;
    bool has_closing = false;
    TrackPoint closing;
    double previous_lon = 0;
    int32_t previous_x = 0;
    int32_t previous_y = 0;
    int16_t direction = 360;
    int16_t previous_direction = 360;
    bool label_pending = false;
    int current_number = 0;

    size_t next = 0;
    for (;;) {
        TrackPoint pt;
        // The closing point is taken before the next input point, so an outline that ends the
        // input is closed too. Its longitude was shifted when the outline start was stored and
        // needs no second shift.
        if (has_closing) {
            pt = closing;
            has_closing = false;
        } else {
            if (next >= points.size()) break;
            pt = points[next++];
            if (dateline && pt.lon < 0) pt.lon += 360;
        }
        if (pt.code == 1) {
            outline_start = pt;
            has_outline_start = true;
        }
        const PlotPoint at = plot(pt.lon, pt.lat);
        // Whole plot units serve the directions and labels only; the path itself uses the
        // unrounded position.
        const int32_t x = truncate_plot(at.x);
        const int32_t y = truncate_plot(at.y);

        // Tested ahead of the first-point case, so a survey may begin with a cross. The final move
        // returns to the centre, from where a following line code continues. Without the option,
        // code 4 adds nothing to the path unless it is the first point.
        if (pt.code == kSinglePointCode && opt.mark_single_points) {
            first = false;
            draw_undrawn();
            path.move({at.x - kSinglePointArm, at.y}, false);
            path.line({at.x + kSinglePointArm, at.y});
            path.move({at.x, at.y - kSinglePointArm}, false);
            path.line({at.x, at.y + kSinglePointArm});
            path.move(at, false);
            restart_thinning(pt);
        } else if (first) {
            first = false;
            path.move(at, false);
            restart_thinning(pt);
            if (opt.lamont) {
                // An arrow needs a direction, which a single point cannot give, so the label waits
                // until a later point is reached.
                direction = 360;
                current_number = pt.negative;
                label_pending = true;
                if (opt.lamont_events && opt.lamont_events->number_changed) {
                    opt.lamont_events->number_changed(pt.negative);
                }
            }
        } else if (is_line_code(pt.code)) {
            const double dlon = pt.lon - previous_lon;
            if (std::fabs(dlon) <= 350) {
                if (opt.lamont) {
                    previous_direction = direction;
                    direction = GET_DIRECTION(previous_x, previous_y, x, y);
                    // The pending label belongs to the previous point and is written before the
                    // number is compared below; the other order would put the new number at the
                    // old point. When LABEL_LAM refuses, for points that coincide or lie outside
                    // the map, the label stays pending and moves on to a later point.
                    if (label_pending) {
                        label_pending =
                            !LABEL_LAM(ps, path, p, previous_x, previous_y, previous_direction,
                                       direction, opt.label_id, current_number, opt.pen);
                    }
                    if (pt.negative != current_number) {
                        if (opt.lamont_events && opt.lamont_events->number_changed) {
                            opt.lamont_events->number_changed(pt.negative);
                        }
                        label_pending = true;
                        current_number = pt.negative;
                    }
                }
                if (!thinning) {
                    path.line(at);
                } else if (pt.code == kCloseOutlineCode) {
                    // The end of an outline is drawn as it is.
                    thin_to(pt);
                    // The point is drawn explicitly on the next line, so the flag is cleared to
                    // keep it from being drawn twice.
                    has_undrawn = false;
                    path.line(at);
                    restart_thinning(pt);
                } else {
                    thin_to(pt);
                }
            } else {
                // The track crossed 180 degrees: a line out to the edge, a move back in.
                draw_undrawn();
                // From 179 to -179 the difference is -358, so the line runs to 181 at the new
                // latitude and the track resumes at -179. In dateline mode the same test catches
                // Greenwich, where 359 is followed by 1.
                const double beyond = dlon > 350 ? pt.lon - 360 : pt.lon + 360;
                path.line(plot(beyond, pt.lat));
                path.move(at, false);
                restart_thinning(pt);
            }
        } else if (is_start_code(pt.code)) {
            draw_undrawn();
            path.move(at, true);
            restart_thinning(pt);
        }
        // For a point that brings a new number, number_changed has already been called, so a list
        // can open its new group before it receives the point.
        if (opt.lamont && opt.lamont_events && opt.lamont_events->point_drawn) {
            opt.lamont_events->point_drawn(pt, pt.lon);
        }
        previous_lon = pt.lon;
        previous_x = x;
        previous_y = y;
        if (pt.code == kCloseOutlineCode && opt.close_outlines && has_outline_start) {
            // Code 8 continues the line without being a closing code itself, so the added point
            // cannot queue another. It keeps the negative number of the outline's end and has
            // record -1.
            closing = TrackPoint{8, outline_start.lat, outline_start.lon, pt.negative};
            has_closing = true;
        }
    }
    draw_undrawn();
    // A number that changed at the last point has no leaving direction, so the last known one
    // serves for both arrow and text. A track of one point still has 360 and gets no label.
    if (opt.lamont && label_pending) {
        LABEL_LAM(ps, path, p, previous_x, previous_y, direction, direction, opt.label_id,
                  current_number, opt.pen);
    }
    path.stroke();
    return path.restarts();
}

void draw_search_polygons(PsWriter& ps, const FrameProjection& p,
                          const std::vector<formats::MgnPolygon>& polygons, double line_width,
                          bool at_end) {
    ps.line(at_end ? "%.....Draw search polygons:" : "%.....draw search polygons:");
    ps.line("[] 0 setdash " + ps_real(line_width, 5, 2) + " setlinewidth");
    ps.line(pen_line(2));
    const bool dateline = p.limits().dateline;
    for (const formats::MgnPolygon& polygon : polygons) {
        // Each polygon has its own path and stroke, so no line joins one to the next. One without
        // vertices adds no moves or lines.
        PathWriter path(ps, polygon_path_style());
        path.begin();
        std::optional<PlotPoint> first;
        for (const formats::MgnVertex& v : polygon.vertices) {
            double lon = v.lon_deg;
            if (dateline && lon < 0) lon += 360;
            const PlotPoint at{p.x_of(lon), p.y_of(v.lat_deg)};
            if (!first) {
                first = at;
                path.move(at, false);
            } else {
                path.line(at);
            }
        }
        if (first) path.line(*first);
        path.stroke();
    }
}

}  // namespace tamvok::orvelle
