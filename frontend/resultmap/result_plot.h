// The drawing of the result plot on the map picture, free of any window: the surveys of a
// frame read from the inventory and drawn track by track in their group colours with the
// legend entries they make, a legend group drawn again thickly (the highlight), and the
// search areas over them. Positions go to pixels through the base map's view (QvMapView).
//
// Problems met while drawing (bad navigation codes, a survey that cannot be read) never stop
// the plot: they are gathered and reported once per plot by the caller.
#pragma once

#include <QColor>
#include <QPainter>
#include <QSize>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/criteria.h"
#include "frontend/resultmap/plot_frames.h"
#include "frontend/resultmap/plot_surveys.h"
#include "windowed_common/map_view.h"

namespace tamvok::frontend {

// The plot colour table, numbers 1 to 13: black, red, green, blue, gray, fuchsia, teal,
// navy, maroon, lime, olive, purple, aqua.
QColor plot_colour(int number);
inline constexpr int kPlotColours = 13;

// The automatic line width of a view in a window: x = round(dlon x 800 / width) when the
// view is wider than high, else round(dlat x 600 / height) (micro-degrees); 2 when
// x <= 2,500,000, else 1.
int auto_line_width(const windowed::TMapLimits& view, int window_width, int window_height);

// The pen width of the search areas: in the result plot 2 for line width 1 and 1 for wider
// lines; in the area selection the line width itself.
int area_pen_width(bool result_plot, int line_width);

// One legend group: its text, colour, the index in the frame of its first survey and the
// hint made from that survey's inventory entry.
struct LegendEntry {
    std::string text;
    QColor colour;
    int first_index = 0;
    std::string hint;
    bool operator==(const LegendEntry&) const = default;
};

// How a frame is drawn.
struct PlotStyle {
    std::string colour_word{"mono"};  // "mono", "sour", "plat", "surv"
    int parameter_index = 1;          // 1..6
    uint8_t database_kind = 0;        // the front-end's kind code
    std::string database_name;
    int line_width = 1;
};

// "Sources", "Platforms", "Surveys"; empty for "mono".
std::string_view legend_title(std::string_view colour_word);
// The status hint after a frame is drawn.
std::string plot_status_hint(std::string_view colour_word);

// What a drawing pass made.
struct DrawnFrame {
    std::vector<LegendEntry> legend;
    // Per record of the frame: the legend entry of its group, -1 for none (a "mono" plot, a
    // survey with nothing in the view, a survey that could not be drawn).
    std::vector<int> groups;
    std::vector<std::string> problems;
    bool survey_failed = false;  // a survey could not be drawn (the caller beeps)
};

class ResultPlotDrawer {
  public:
    // Draws on painter (a picture of the given size) through the view of map.
    ResultPlotDrawer(const windowed::QvMapView& map, QPainter& painter, QSize picture);

    // Draws the surveys of the frame (records of results) with the pen width of the style.
    // inventory may be null for a database kind the plot cannot read: every survey then
    // fails with "menuFilePlotClick Unknown database type:" and the database name.
    DrawnFrame draw_frame(PlotInventory* inventory, const std::vector<PlotRecord>& frame,
                          const PlotStyle& style);

    // Draws the given surveys of the frame again with the highlight pen (width 4 for line
    // width 1, else the line width + 4) in the colour, clipped to the plotting region.
    // Returns the problems met.
    std::vector<std::string> highlight(PlotInventory* inventory,
                                       const std::vector<PlotRecord>& frame,
                                       const std::vector<int>& members, const QColor& colour,
                                       const PlotStyle& style);

    // The search areas in red (the path of area_path) with the pen width.
    void draw_areas(const std::vector<formats::CriteriaPolygon>& areas, int pen_width);

  private:
    // The survey's navigation as flag points (bad codes reported in problems unless quiet).
    // Throws formats::FormatError for a damaged entry.
    std::vector<FlagPoint> navigation(PlotInventory& inventory, const PlotRecord& record,
                                      bool quiet, std::vector<std::string>& problems);
    // Draws the points by the column; true when a point counted as inside the view.
    bool draw_points(const std::vector<FlagPoint>& points, size_t column, int box_half);

    const windowed::QvMapView& map_;
    QPainter& painter_;
    QSize picture_;
};

// The pixel column of a longitude in the view without folding it into the view's range
// (a point shifted by 360 degrees lies off the map).
double raw_lon_to_x(const windowed::QvMapView& map, int64_t lon_udeg);

}  // namespace tamvok::frontend
