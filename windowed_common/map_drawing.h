// Drawing on the base map's picture (a QImage), free of any window: lines in
// micro-degrees clipped and batched for QPainter, the coastline line rule, the binary
// coastline walk, the graticule and frame, the margins, the labels and the small glyphs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "windowed_common/map_graticule.h"
#include "windowed_common/map_view.h"

namespace tamvok::windowed {

// A colour written as the suite's $BBGGRR constants: blue in the high byte, red in the low.
QColor ColorFromBgr(uint32_t bgr);

// The ten-colour table of the windowed programs: black, red, green, grey, maroon, lime
// green, olive, purple, navy, blue.
QColor TenColor(int index);

// Where moves and lines in micro-degrees go.
class LineSink {
  public:
    virtual ~LineSink() = default;
    virtual void MoveTo(int64_t lat_udeg, int64_t lon_udeg) = 0;
    virtual void LineTo(int64_t lat_udeg, int64_t lon_udeg) = 0;
};

// Draws lines given in micro-degrees through the view's conversions: each line is clipped
// to the picture (in real numbers, so that a far end point keeps the line's direction) and
// lines that round to one pixel are left out. Pixel positions are those of
// QvMapView::LonToX and LatToY, and every point of a line lights its own pixel. A solid
// one-pixel pen drawn over a QImage is rasterised here (each pixel of a line once); any
// other pen goes through the painter as polylines.
class LinePen : public LineSink {
  public:
    LinePen(QPainter& painter, const QvMapView& map, QSize picture);
    ~LinePen() override;
    LinePen(const LinePen&) = delete;
    LinePen& operator=(const LinePen&) = delete;

    void MoveTo(int64_t lat_udeg, int64_t lon_udeg) override;
    void LineTo(int64_t lat_udeg, int64_t lon_udeg) override;
    // The same in picture pixels (unrounded).
    void MoveToPixel(double x, double y);
    void LineToPixel(double x, double y);
    // Draws what is gathered.
    void Flush();

  private:
    void Plot(int x, int y);
    void Segment(QPoint a, QPoint b);

    QPainter& painter_;
    const QvMapView& map_;
    double clip_left_, clip_top_, clip_right_, clip_bottom_;
    double x_ = 0, y_ = 0;
    std::vector<QPoint> run_;
    // The fast path: the picture's pixels and the pen's colour.
    QImage* image_ = nullptr;
    uchar* bits_ = nullptr;
    qsizetype bytes_per_line_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint32_t colour_ = 0;
    bool has_last_ = false;
    QPoint last_;
};

// The line rule of the coastlines: a line runs out to the first point beyond the view and
// back in from the last one; a point with code 0 starts a new line; a step of more than 180
// degrees in longitude breaks the line instead of crossing the map.
class CoastLineRule {
  public:
    CoastLineRule(LineSink& pen, const TMapLimits& view) : pen_(pen), view_(view) {}
    // One point (longitude already in the view's range) with its thinning code.
    void Point(int64_t lat_udeg, int64_t lon_udeg, int code);
    // The next point starts afresh (a new file or shapefile).
    void Reset() { state_ = -1, has_previous_ = false; }

  private:
    LineSink& pen_;
    TMapLimits view_;
    int state_ = -1;
    bool has_previous_ = false;
    int64_t prev_lat_ = 0;
    int64_t prev_lon_ = 0;
};

// Walks a binary coastline file for the view at the resolution (1, 2, 3, 5, 7, 11, 13) and
// draws its lines with the pen. The walk stops at the first directory entry marked -1 or
// counting 0 and at the end of the file, and checks every block against the file. Returns
// an empty text when the file was drawn whole, else what went wrong (what was drawn
// before stays).
std::string DrawCoastB00(LineSink& pen, const TMapLimits& view, const std::filesystem::path& file,
                         int resolution);

// Whether a coastline block with the box north/south/west/east lies in the view, and the
// shift (0 or +360 degrees) its longitudes take in a view kept in 0..360.
struct CoastBlockTest {
    bool drawn = false;
    int64_t shifted_west = 0;
};
CoastBlockTest TestCoastBlock(const TMapLimits& view, int32_t north, int32_t west, int32_t south,
                              int32_t east);

// The dashed degree lines, the minute ticks and the solid frame of the view, in black.
void DrawGraticule(QPainter& painter, const QvMapView& map, const GraticuleAxis& lon,
                   const GraticuleAxis& lat);

// Fills the four margins of the picture with the colour, leaving the frame's pixels.
void FillMargins(QImage& picture, int margin, const QColor& colour);

// The label metrics of a font (widths of small labels in the font one point smaller and
// not bold).
LabelMetrics MetricsOf(const QFont& font);
// Draws the labels (black) in the font; small labels one point smaller and not bold.
void DrawLabels(QPainter& painter, const std::vector<MapLabel>& labels, const QFont& font);

// The glyphs of DrawSymbol: "mark", "interpolate", "highlight", "delete", "add", "undo",
// "seed", "edited", "locate", "marker"; any other kind draws nothing. Inverting glyphs
// vanish when drawn twice. The painter's pen and brush are restored.
void DrawSymbolOn(QPainter& painter, int x, int y, const QString& kind, int size);

// The composition mode that stands for an inverting pen (pixels drawn twice come back).
inline constexpr QPainter::CompositionMode kInvertMode = QPainter::RasterOp_SourceXorDestination;

}  // namespace tamvok::windowed
