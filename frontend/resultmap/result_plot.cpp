/*
 * Draws a frame of surveys on a painter, picks the colours and pen widths, and gives back the
 * legend and the problems met. For each record draw_frame steps the group colour, asks navigation
 * for the track points, picks the digit column with drawing_column and passes both to draw_points.
 * What draw_points returns decides whether the survey earns a legend entry or its colour step is
 * taken back. highlight sends chosen records down the same path with a thicker pen, and draw_areas
 * strokes the search areas. The painter's pen must be set before draw_points runs, since that
 * method draws with whatever pen it finds.
 */
#include "frontend/resultmap/result_plot.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>

#include "frontend/resultmap/search_areas.h"
#include "windowed_common/map_drawing.h"

namespace tamvok::frontend {

using windowed::k180_udeg;
using windowed::k360_udeg;
using windowed::TMapLimits;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Takes off trailing blanks only, not tabs or line ends; an all-blank field becomes empty.
std::string trim_right(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ') --n;
    return std::string(text.substr(0, n));
}

// The survey id as the search results lay it out (8 columns).
std::string id_field(std::string_view id) {
    // Shorter ids are padded so that text after them lines up; a longer id is kept whole, never
    // cut.
    std::string out(id);
    if (out.size() < 8) out.resize(8, ' ');
    return out;
}

// The parameter column of a survey's drawing codes (0-based), from the record's flag at the
// plotted parameter: "1" or "3" that parameter's own column, "2" or "4" the navigation
// column. Nothing for another flag.
std::optional<size_t> drawing_column(const PlotRecord& record, int parameter_index) {
    // The index is 1-based. An index of 0 wraps to a huge value here, fails the size test below
    // and ends as "no column" instead of reading out of bounds. With params "102", index 1 gives
    // column 0 by its own flag, index 3 gives column 0 through flag '2', and index 2 gives
    // nothing.
    const auto p = static_cast<size_t>(parameter_index - 1);
    const char flag = p < record.params.size() ? record.params[p] : '0';
    if (flag == '1' || flag == '3') return p;
    if (flag == '2' || flag == '4') return 0;
    return std::nullopt;
}

// Steps a colour number back by one, wrapping below 1 to 13.
int previous_colour(int c) {
    // Exact inverse of next_colour, which draw_frame relies on to take back a step: 13 steps on to
    // 1, and 1 steps back to 13.
    return c <= 1 ? kPlotColours : c - 1;
}
int next_colour(int c) {
    return c >= kPlotColours ? 1 : c + 1;
}

}  // namespace

QColor plot_colour(int number) {
    // Values are blue-green-red, so 0x0000FF is red and 0xFF0000 is blue.
    static const std::array<uint32_t, kPlotColours> bgr = {
        0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x808080, 0xFF00FF, 0x808000,
        0x800000, 0x000080, 0x00FF00, 0x008080, 0x800080, 0xFFFF00};
    // A number outside 1 to 13 falls back to black.
    if (number < 1 || number > kPlotColours) number = 1;
    return windowed::ColorFromBgr(bgr[static_cast<size_t>(number - 1)]);
}

int auto_line_width(const TMapLimits& view, int window_width, int window_height) {
    const double dlat = static_cast<double>(int64_t{view.top} - view.bottom);
    // Widened to 64 bits before subtracting, so that a full 360-degree span is computed without
    // overflow.
    const double dlon = static_cast<double>(int64_t{view.right} - view.left);
    // The span is scaled to an 800 by 600 window, so a larger window counts as a closer look. A
    // view 4 degrees wide and less high gives 4,000,000 x 800 / 1600 = 2,000,000 in a 1600-pixel
    // window, hence width 2; in an 800-pixel window it gives 4,000,000, hence width 1. Equal spans
    // use the height, and max keeps a zero-sized window from dividing by zero.
    const double x = dlat < dlon ? std::round(dlon * 800.0 / std::max(window_width, 1))
                                 : std::round(dlat * 600.0 / std::max(window_height, 1));
    return x <= 2'500'000 ? 2 : 1;
}

int area_pen_width(bool result_plot, int line_width) {
    if (!result_plot) return line_width;
    return line_width == 1 ? 2 : 1;
}

// The words must stay in step with those draw_frame tests: any other word has no title here and is
// drawn there as a plot without groups.
std::string_view legend_title(std::string_view colour_word) {
    if (colour_word == "sour") return "Sources";
    if (colour_word == "plat") return "Platforms";
    if (colour_word == "surv") return "Surveys";
    return {};
}

std::string plot_status_hint(std::string_view colour_word) {
    const std::string_view title = legend_title(colour_word);
    if (title.empty()) return "Use Menus or Buttons to manipulate plot";
    return "Click Legend items to highlight " + std::string(title) +
           ". Click Re-Plot to Un-highlight.";
}

double raw_lon_to_x(const windowed::QvMapView& map, int64_t lon_udeg) {
    return static_cast<double>(lon_udeg - map.ViewLimits.left) * map.MapScale + map.MapMargin;
}

ResultPlotDrawer::ResultPlotDrawer(const windowed::QvMapView& map, QPainter& painter,
                                   QSize picture)
    : map_(map), painter_(painter), picture_(picture) {}

std::vector<FlagPoint> ResultPlotDrawer::navigation(PlotInventory& inventory,
                                                    const PlotRecord& record, bool quiet,
                                                    std::vector<std::string>& problems) {
    if (inventory.layout() == InventoryLayout::kTrackline) {
        // This layout already yields flag points, so there are no codes to convert and nothing is
        // added to problems.
        return inventory.trackline_navigation(record.inv_loc);
    }
    CodeFlags flags = flags_from_codes(inventory.coded_navigation(record.inv_loc),
                                       inventory.layout(), record.number,
                                       id_field(record.survey_id), quiet);
    for (std::string& p : flags.problems) problems.push_back(std::move(p));
    // The move is spelled out because a member of a local object is not moved implicitly on
    // return.
    return std::move(flags.points);
}

bool ResultPlotDrawer::draw_points(const std::vector<FlagPoint>& points, size_t column,
                                   int box_half) {
    const TMapLimits& view = map_.ViewLimits;
    const bool v360 = view.lon360 != 0;
    // Longest horizontal stretch, in pixels, allowed for a piece of line at the map edge; longer
    // ones would streak across the picture.
    const double limit = 0.9 * picture_.width();
    bool inside = false;
    bool has_previous = false;
    int64_t prev_lat = 0, prev_lon = 0;
    windowed::LinePen pen(painter_, map_, picture_);
    // Longitudes are left unfolded so that a point shifted by 360 degrees lands beyond the edge,
    // as the crossing code below needs.
    auto x_of = [&](int64_t lon) { return raw_lon_to_x(map_, lon); };
    auto y_of = [&](int64_t lat) { return map_.LatToYf(lat); };

    for (const FlagPoint& point : points) {
        const char code = column < point.flags.size() ? point.flags[column] : '0';
        // Points with another digit, or with no digit in this column, are passed over without
        // breaking the track: the next line starts from the last point that was used.
        if (code != '1' && code != '2' && code != '3' && code != '4') continue;
        // From ten-thousandths of a degree to micro-degrees: 123456 (12.3456 degrees) becomes
        // 12,345,600.
        const int64_t lat = int64_t{point.lat_e4deg} * 100;
        int64_t lon = int64_t{point.lon_e4deg} * 100;
        if (v360) {
            if (lon < 0) {
                // In a 0 to 360 view, -0.5 degrees becomes 359.5. A following 0 is then read as
                // 360, so the track ends at the right edge instead of jumping to the left one.
                lon += k360_udeg;
            } else if (lon == 0 && has_previous && prev_lon > k180_udeg) {
                lon = k360_udeg;
            }
        }
        // Two tests: in_view counts the view's edges as inside and serves only code '1'; all other
        // codes need strictly.
        const bool in_view = view.bottom <= lat && lat <= view.top && view.left <= lon &&
                             lon <= view.right;
        const bool strictly = view.bottom < lat && lat < view.top && view.left < lon &&
                              lon < view.right;
        if (code == '4') {
            if (strictly) {
                // Ends the pen's pending line work before the painter is used directly for the
                // square.
                pen.Flush();
                const int x = map_.LonToX(lon);
                const int y = map_.LatToY(lat);
                // The square from (x - w, y - w) to (x + w, y + w), its right and bottom
                // edges excluded.
                painter_.drawRect(
                    QRect(x - box_half, y - box_half, 2 * box_half - 1, 2 * box_half - 1));
                inside = true;
            }
            // A square is no part of the track: the previous point stays as it was, so the next
            // line is still measured from the point before the square.
            continue;
        }
        // Code '1' lifts the pen and starts a new piece. The first usable point has nothing to
        // connect to, so it is a move whatever its code.
        if (code == '1' || !has_previous) {
            pen.MoveToPixel(x_of(lon), y_of(lat));
            if (code == '1' ? in_view : strictly) inside = true;
        } else {
            if (strictly) inside = true;
            const int64_t d = lon - prev_lon;
            // A step of more than half the globe is taken as a crossing of the map edge, not as a
            // real leg.
            if (std::llabs(d) <= k180_udeg) {
                pen.LineToPixel(x_of(lon), y_of(lat));
            } else {
                // Across the map edge: towards the point shifted to the near side, then in
                // from the previous point shifted the other way.
                const int64_t shift = d > 0 ? -k360_udeg : k360_udeg;
                // From 179 to -179 degrees, d is -358 and shift +360: the first line runs from 179
                // to 181, off the right edge, then the pen moves to -181 and draws in to -179.
                const double xs = x_of(lon + shift);
                if (std::fabs(xs - x_of(prev_lon)) < limit) pen.LineToPixel(xs, y_of(lat));
                const double xp = x_of(prev_lon - shift);
                pen.MoveToPixel(xp, y_of(prev_lat));
                if (std::fabs(x_of(lon) - xp) < limit) {
                    pen.LineToPixel(x_of(lon), y_of(lat));
                } else {
                    // The inward piece is too long, so the pen only moves to the point and the
                    // track goes on from there.
                    pen.MoveToPixel(x_of(lon), y_of(lat));
                }
            }
        }
        has_previous = true;
        prev_lat = lat;
        prev_lon = lon;
    }
    pen.Flush();
    // Only points count: a line that crosses the view between two outside points does not make the
    // survey inside.
    return inside;
}

DrawnFrame ResultPlotDrawer::draw_frame(PlotInventory* inventory,
                                        const std::vector<PlotRecord>& frame,
                                        const PlotStyle& style) {
    DrawnFrame out;
    out.groups.assign(frame.size(), -1);
    const std::string& word = style.colour_word;
    // An unknown colour word is treated as "mono": all black, no legend, every group -1.
    const bool mono = word != "sour" && word != "plat" && word != "surv";
    // Starts at the last colour so that the first group steps on to number 1.
    int c = kPlotColours;
    std::optional<std::string> prev_source, prev_platform;

    const QPen saved_pen = painter_.pen();
    const QBrush saved_brush = painter_.brush();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Fills the squares of code '4' points; lines do not use the brush.
    painter_.setBrush(QBrush(Qt::white));

    for (size_t i = 0; i < frame.size(); ++i) {
        const PlotRecord& record = frame[i];
        bool started = false;
        LegendEntry entry;
        if (mono) {
            c = 1;
        } else if (word == "sour") {
            // Only neighbouring records are compared, so the frame must come ordered by source: A,
            // B, A in view would make three groups. The comparison uses the untrimmed text.
            // Platforms work the same way.
            if (!prev_source || *prev_source != record.source) {
                c = next_colour(c);
                started = true;
                entry.text = trim_right(record.source);
            }
        } else if (word == "plat") {
            if (!prev_platform || *prev_platform != record.platform) {
                c = next_colour(c);
                started = true;
                entry.text = trim_right(record.platform);
            }
        } else {
            c = next_colour(c);
            started = true;
            entry.text = trim_right(record.number) + " " + trim_right(record.survey_id);
        }

        bool inside = false;
        try {
            // Thrown inside the try so that an unreadable database is reported survey by survey
            // and the loop still runs to its end.
            if (inventory == nullptr) {
                throw std::runtime_error("menuFilePlotClick Unknown database type:" +
                                         style.database_name);
            }
            const PlotEntry e = inventory->entry(record.inv_loc);
            if (started) entry.hint = legend_hint(e, style.database_kind, word);
            const std::optional<size_t> column = drawing_column(record, style.parameter_index);
            if (!column) {
                throw std::runtime_error("Program Error: printplot codes vs. invparams" +
                                         std::string(kCrLf) + record.number +
                                         std::string(kCrLf) + record.params + "  " +
                                         e.parameter_codes);
            }
            const std::vector<FlagPoint> points =
                navigation(*inventory, record, false, out.problems);
            painter_.setPen(QPen(plot_colour(c), style.line_width, Qt::SolidLine, Qt::SquareCap,
                                 Qt::MiterJoin));
            inside = draw_points(points, *column, style.line_width);
        } catch (const std::exception& e) {
            // One failed survey is noted and the loop goes on. It then counts as not inside and so
            // gets no legend entry.
            out.survey_failed = true;
            out.problems.push_back(record.number + " " + id_field(record.survey_id) +
                                   "SURVEY PLOT ERROR!" + std::string(kCrLf) + e.what());
            inside = false;
        }

        if (!inside) {
            // Takes back the colour, and the previous source and platform stay unchanged. If
            // source B has nothing in view after A (colour 1), B's next record starts the group
            // again with colour 2, while another A record carries on A's group.
            if (started) c = previous_colour(c);
            continue;
        }
        prev_source = record.source;
        prev_platform = record.platform;
        if (started) {
            entry.colour = plot_colour(c);
            // The first survey that was really drawn, not the first of the group in the frame.
            entry.first_index = static_cast<int>(i);
            out.legend.push_back(std::move(entry));
        }
        // The newest entry is this record's group, whether it was just added or is being
        // continued.
        if (!mono && !out.legend.empty()) out.groups[i] = static_cast<int>(out.legend.size()) - 1;
    }
    painter_.setPen(saved_pen);
    painter_.setBrush(saved_brush);
    return out;
}

std::vector<std::string> ResultPlotDrawer::highlight(PlotInventory* inventory,
                                                     const std::vector<PlotRecord>& frame,
                                                     const std::vector<int>& members,
                                                     const QColor& colour,
                                                     const PlotStyle& style) {
    std::vector<std::string> problems;
    // Widths 1, 2 and 3 become 4, 6 and 7.
    const int width = style.line_width == 1 ? 4 : style.line_width + 4;
    const QPen saved_pen = painter_.pen();
    const QBrush saved_brush = painter_.brush();
    const TMapLimits& view = map_.ViewLimits;
    const QRect region(QPoint(map_.LonToX(view.left), map_.LatToY(view.top)),
                       QPoint(map_.LonToX(view.right), map_.LatToY(view.bottom)));
    // Keeps the thick lines, and the pieces running off the map edge, out of the margins.
    painter_.setClipRect(region);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setBrush(QBrush(Qt::white));
    painter_.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (int index : members) {
        // An index that does not fit the frame is skipped without a message.
        if (index < 0 || index >= static_cast<int>(frame.size())) continue;
        const PlotRecord& record = frame[static_cast<size_t>(index)];
        try {
            if (inventory == nullptr) {
                throw std::runtime_error("menuFilePlotClick Unknown database type:" +
                                         style.database_name);
            }
            const std::optional<size_t> column = drawing_column(record, style.parameter_index);
            if (!column) throw std::runtime_error("Program Error: plot codes vs. params");
            // Code problems gathered here are dropped, because draw_frame reports them in its own
            // pass; only a survey that fails outright is returned.
            std::vector<std::string> quiet;
            const std::vector<FlagPoint> points = navigation(*inventory, record, true, quiet);
            draw_points(points, *column, 3);
        } catch (const std::exception& e) {
            problems.push_back(record.number + " " + id_field(record.survey_id) +
                               "SURVEY PLOT ERROR!" + std::string(kCrLf) + e.what());
        }
    }
    painter_.setClipping(false);
    painter_.setPen(saved_pen);
    painter_.setBrush(saved_brush);
    return problems;
}

void ResultPlotDrawer::draw_areas(const std::vector<formats::CriteriaPolygon>& areas,
                                  int pen_width) {
    const QPen saved_pen = painter_.pen();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setPen(QPen(QColor(255, 0, 0), pen_width, Qt::SolidLine, Qt::SquareCap,
                         Qt::MiterJoin));
    {
        // The inner block ends this pen's life before the painter's former pen is put back below.
        windowed::LinePen pen(painter_, map_, picture_);
        for (const AreaPathStep& step : area_path(areas, map_.ViewLimits.lon360 != 0)) {
            const double x = raw_lon_to_x(map_, step.lon_udeg);
            const double y = map_.LatToYf(step.lat_udeg);
            // A step without a line lifts the pen, which keeps separate areas from being joined.
            if (step.line) {
                pen.LineToPixel(x, y);
            } else {
                pen.MoveToPixel(x, y);
            }
        }
    }
    painter_.setPen(saved_pen);
}

}  // namespace tamvok::frontend
