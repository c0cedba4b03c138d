/*
 * Turns micro-degree lines, labels and glyphs into pixels on a QImage through a QPainter. Coast
 * points run from the block reader through the line rule, which chooses between a move and a line,
 * into a pen that converts them to pixels, clips them and either writes into the image or gathers
 * polylines. The pen keeps its position and last lit pixel between calls. Gathered points appear
 * only on a flush, which the destructor also does, so flush or destroy a pen before drawing over
 * its lines. Graticule, labels and glyphs are drawn at once and leave the painter's state as it
 * was.
 */
#include "windowed_common/map_drawing.h"

#include <QFontMetrics>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <exception>

#include "formats/coast_b00.h"
#include "formats/format_error.h"

namespace tamvok::windowed {

namespace {

// Lines clipped to the picture grown by this many pixels, so that the pen's width at the
// edge is drawn as on a larger picture.
constexpr double kClipSlack = 4.0;
// Polylines are handed to the painter in pieces of at most this many points.
constexpr size_t kRunPoints = 8192;
// A step of more than this in longitude is a jump across the map, not a line.
constexpr int64_t kLongestStepUdeg = 180'000'000;

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// The value has to fit an int, so LineToPixel rounds only after its NaN test and its clipping.
int RoundPixel(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// A line from (x0, y0) to (x1, y1) as GDI draws it: the end point itself is left out.
void GdiLine(QPainter& p, int x0, int y0, int x1, int y1) {
    // dx and dy are the signs of the direction. QPainter lights its end point, so the end is moved
    // back by one step: (3, 5) to (7, 5) is drawn as (3, 5) to (6, 5), four pixels.
    const int dx = (x1 > x0) - (x1 < x0);
    const int dy = (y1 > y0) - (y1 < y0);
    // Without this a line of no length would still light one pixel.
    if (dx == 0 && dy == 0) return;
    // One step back stays on the line only when it is horizontal, vertical or at 45 degrees. At
    // any other slope it would tilt the line, so there the end point stays in.
    if (x0 == x1 || y0 == y1 || std::abs(x1 - x0) == std::abs(y1 - y0)) {
        p.drawLine(x0, y0, x1 - dx, y1 - dy);
    } else {
        p.drawLine(x0, y0, x1, y1);
    }
}

// Qt draws the outline half a pen outside the rectangle on each side, so a one-pixel pen with r =
// 3 spans seven pixels, centred on x and y.
void Circle(QPainter& p, int x, int y, int r) {
    p.drawEllipse(QRect(x - r, y - r, 2 * r, 2 * r));
}

}  // namespace

// QColor takes red first, so the low byte is passed first: 0x800000 gives red 0, green 0, blue
// 128.
QColor ColorFromBgr(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// An index outside 0..9 takes the nearest end of the table: -1 gives black and 12 gives blue.
QColor TenColor(int index) {
    static constexpr uint32_t kTable[10] = {0x000000, 0x0000FF, 0x008000, 0x808080, 0x000080,
                                            0x00FF00, 0x008080, 0x800080, 0x800000, 0xFF0000};
    return ColorFromBgr(kTable[std::clamp(index, 0, 9)]);
}

// The painter's pen and state are read once, here. A pen or mode set on the painter later does not
// reach the direct path, so set the painter up first. Painter and view are held by reference and
// must outlive this object.
LinePen::LinePen(QPainter& painter, const QvMapView& map, QSize picture)
    : painter_(painter),
      map_(map),
      clip_left_(-kClipSlack),
      clip_top_(-kClipSlack),
      clip_right_(picture.width() + kClipSlack),
      clip_bottom_(picture.height() + kClipSlack) {
    const QPen pen = painter.pen();
    QPaintDevice* device = painter.device();
    // Plot overwrites a pixel without blending, clipping or transforming. The direct path is
    // therefore taken only when the painter would do the same: opaque colour, plain source-over,
    // no clip region, no transform and no antialiasing.
    const bool plain = pen.style() == Qt::SolidLine && pen.widthF() <= 1.0 &&
                       pen.color().alpha() == 255 &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                       !painter.hasClipping() && painter.transform().isIdentity() &&
                       !painter.testRenderHint(QPainter::Antialiasing);
    if (plain && device != nullptr && device->devType() == QInternal::Image) {
        // Plot stores one 32-bit ARGB word per pixel, so only these three layouts fit. At alpha
        // 255 the premultiplied and the straight form of a colour are the same word. The pointer
        // to the bits is kept, so the image must not be reassigned or detached while the pen
        // lives.
        QImage* image = static_cast<QImage*>(device);
        if (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
            image->format() == QImage::Format_ARGB32_Premultiplied) {
            image_ = image;
            bits_ = image->bits();  // the painter has the picture to itself: no copy here
            bytes_per_line_ = image->bytesPerLine();
            width_ = image->width();
            height_ = image->height();
            colour_ = pen.color().rgba();
        }
    }
    run_.reserve(1024);
}

// Draws the last gathered polyline, so the painter must still be active when the pen goes out of
// scope.
LinePen::~LinePen() {
    Flush();
}

void LinePen::MoveTo(int64_t lat_udeg, int64_t lon_udeg) {
    MoveToPixel(map_.LonToXf(lon_udeg), map_.LatToYf(lat_udeg));
}

void LinePen::LineTo(int64_t lat_udeg, int64_t lon_udeg) {
    LineToPixel(map_.LonToXf(lon_udeg), map_.LatToYf(lat_udeg));
}

// Nothing is flushed on a move. LineToPixel notices a new start by comparing its first pixel with
// the end of the run, so a move to the place already reached keeps the polyline whole.
void LinePen::MoveToPixel(double x, double y) {
    x_ = x;
    y_ = y;
}

void LinePen::LineToPixel(double x, double y) {
    const double x0 = x_, y0 = y_;
    // The position moves on before any early return, so that the next line starts at the right
    // place even when this one is rejected.
    x_ = x;
    y_ = y;
    // NaN compares false with everything and would slip through the clipping tests into the
    // integer conversion. The next line is dropped too, as it starts at this position.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x) || std::isnan(y)) {
        Flush();
        return;
    }
    // Liang-Barsky clipping against the grown picture.
    const double dx = x - x0, dy = y - y0;
    // The visible part of the line is the stretch from t0 to t1, where 0 is the start and 1 the
    // end. Each edge can only narrow it.
    double t0 = 0.0, t1 = 1.0;
    auto edge = [&](double p, double q) {
        // A line parallel to an edge has no crossing: it is kept when it lies on the inner side
        // and rejected otherwise.
        if (p == 0.0) return q >= 0.0;
        const double r = q / p;
        // Negative p means the line enters across this edge, positive p that it leaves. From x =
        // -10 to 10 against the left edge at -4, p is -20 and q is -6, so t0 becomes 0.3 and the
        // line starts at -10 + 0.3 x 20 = -4.
        if (p < 0.0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!(edge(-dx, x0 - clip_left_) && edge(dx, clip_right_ - x0) && edge(-dy, y0 - clip_top_) &&
          edge(dy, clip_bottom_ - y0))) {
        Flush();
        return;
    }
    const QPoint a = t0 == 0.0 ? QPoint(RoundPixel(x0), RoundPixel(y0))
                               : QPoint(RoundPixel(x0 + t0 * dx), RoundPixel(y0 + t0 * dy));
    // An unclipped end is rounded from x and y themselves. x0 + 1.0 * dx can differ in the last
    // bit and round to another pixel, and the next line would then not join this one.
    const QPoint b = t1 == 1.0 ? QPoint(RoundPixel(x), RoundPixel(y))
                               : QPoint(RoundPixel(x0 + t1 * dx), RoundPixel(y0 + t1 * dy));
    if (image_ != nullptr) {
        Segment(a, b);
        return;
    }
    // A start that differs from the run's last pixel means a move or a clipped entry, so the old
    // polyline is drawn and a new one begun.
    if (run_.empty() || run_.back() != a) {
        Flush();
        run_.push_back(a);
    }
    // An end on the same pixel adds nothing. A run that stays at one point is dropped by Flush,
    // which needs two.
    if (b != a) run_.push_back(b);
    if (run_.size() >= kRunPoints) {
        // The last point is carried into the new run, otherwise a gap would open between the
        // pieces.
        const QPoint last = run_.back();
        Flush();
        run_.push_back(last);
    }
}

void LinePen::Plot(int x, int y) {
    // As unsigned, a negative coordinate becomes a huge number, so one comparison checks both
    // bounds. Such points do arrive, since clipping allows a few pixels beyond the picture.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) {
        return;
    }
    reinterpret_cast<uint32_t*>(bits_ + static_cast<ptrdiff_t>(y) * bytes_per_line_)[x] = colour_;
}

// Bresenham's line from a to b, both end points included; a point already lit as the end
// of the previous line is not lit again.
void LinePen::Segment(QPoint a, QPoint b) {
    int x = a.x(), y = a.y();
    if (!(has_last_ && last_ == a)) Plot(x, y);
    const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
    // err holds the balance of both axes, with dy kept negative. From (0, 0) to (3, 1) it starts
    // at 3 - 1 = 2 and the loop lights (1, 0), (2, 1) and (3, 1); both tests may pass in one turn,
    // which gives the diagonal step.
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
        Plot(x, y);
    }
    has_last_ = true;
    last_ = b;
}

void LinePen::Flush() {
    // On the direct path run_ stays empty, so this is the only effect there: the next line lights
    // its first pixel again.
    has_last_ = false;
    if (run_.size() >= 2) painter_.drawPolyline(run_.data(), static_cast<int>(run_.size()));
    run_.clear();
}

// state_ tells where the line stands: -1 when the pen is not at the previous point, 0 after a
// fresh start, the point's code after a line inside, and -30030 after the line has run out to a
// point beyond the view.
void CoastLineRule::Point(int64_t lat, int64_t lon, int code) {
    const bool inside =
        view_.bottom <= lat && lat <= view_.top && view_.left <= lon && lon <= view_.right;
    // A step from 179 to -179 degrees measures 358, so it counts as a jump although the places are
    // close.
    const bool jump = has_previous_ && std::llabs(lon - prev_lon_) > kLongestStepUdeg;
    if (inside) {
        if (code == 0) {
            pen_.MoveTo(lat, lon);
            state_ = 0;
        } else {
            if (jump || !has_previous_) {
                pen_.MoveTo(lat, lon);
            } else {
                // Points outside were skipped, so the pen is first taken to the last of them. For
                // A inside, B and C outside and D inside, the lines drawn are A to B and C to D.
                // After -30030 the pen already stands at the previous point and no move is needed.
                if (state_ == -1) pen_.MoveTo(prev_lat_, prev_lon_);
                pen_.LineTo(lat, lon);
            }
            state_ = code;
        }
    } else if (code == 0 || state_ < 0 || jump) {
        state_ = -1;
    } else {
        pen_.LineTo(lat, lon);
        state_ = -30030;
    }
    // The previous point is stored for skipped points as well, since a later line may come back in
    // from it.
    prev_lat_ = lat;
    prev_lon_ = lon;
    has_previous_ = true;
}

CoastBlockTest TestCoastBlock(const TMapLimits& view, int32_t north, int32_t west, int32_t south,
                              int32_t east) {
    CoastBlockTest test;
    int64_t w = west, e = east;
    // Both edges move together, so the block keeps its width: -10..20 becomes 350..380. The
    // shifted west edge is set even when the block is not drawn.
    if (view.lon360 != 0 && w < 0) {
        w += k360_udeg;
        e += k360_udeg;
    }
    test.shifted_west = w;
    // Strict comparisons: a block that only touches the view's edge is not drawn.
    if (!(south < view.top && north > view.bottom)) return test;
    test.drawn = e > view.left && w < view.right;
    // A block that straddles 0 lies in a 0..360 view in two pieces; its eastern piece
    // [0, east] keeps its longitudes.
    if (!test.drawn && view.lon360 != 0 && west < 0 && east > 0) {
        test.drawn = east > view.left && 0 < view.right;
    }
    return test;
}

std::string DrawCoastB00(LineSink& pen, const TMapLimits& view, const std::filesystem::path& file,
                         int resolution) {
    if (resolution < 1) resolution = 1;
    try {
        formats::CoastB00Reader reader(file, formats::CoastStopRule::kEither,
                                       formats::CoastDamageRule::kKeepPrefix);
        // One rule serves the whole file, so the previous point carries over from block to block.
        CoastLineRule rule(pen, view);
        const std::vector<formats::COAST_B00_ENTRY>& entries = reader.entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const formats::COAST_B00_ENTRY& e = entries[i];
            const CoastBlockTest test =
                TestCoastBlock(view, e.north_udeg, e.west_udeg, e.south_udeg, e.east_udeg);
            if (!test.drawn) continue;
            for (const formats::COAST_B00_POINT& p : reader.read_points(i)) {
                if (!p.used_at(resolution)) continue;
                int64_t lon = p.lon_udeg;
                // In a block from -10 to 20 the shifted west edge is 350, so -5 becomes 355 while
                // 5 stays. A block that starts at 0 has a west edge of 0, so its points at 0 stay
                // on the left and are not sent to 360.
                if (view.lon360 != 0 && lon <= 0 && test.shifted_west >= k180_udeg) {
                    lon += k360_udeg;
                }
                rule.Point(p.lat_udeg, lon, p.thinning_code);
            }
        }
        return reader.damage();
    } catch (const std::exception& error) {
        // Failures come back as text, not as an exception; lines already handed to the pen remain.
        return error.what();
    }
}

void DrawGraticule(QPainter& painter, const QvMapView& map, const GraticuleAxis& lon,
                   const GraticuleAxis& lat) {
    const TMapLimits& v = map.ViewLimits;
    const int x_left = map.LonToX(v.left), x_right = map.LonToX(v.right);
    const int y_top = map.LatToY(v.top), y_bottom = map.LatToY(v.bottom);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen dashed(Qt::black);
    dashed.setWidth(1);
    // Dash lengths count in pen widths, so at width 1 this is 18 pixels drawn and 6 left free.
    dashed.setDashPattern({18.0, 6.0});
    painter.setPen(dashed);
    // An axis without lines has its last value below its first, so the loop does not run. The
    // interval must be positive or it would not end.
    for (int64_t d = lon.first_degree; d <= lon.last_degree; d += lon.interval.degrees) {
        const int x = map.LonToX(d * kMicroDegreesPerDegree);
        painter.drawLine(x, y_bottom, x, y_top);
    }
    for (int64_t d = lat.first_degree; d <= lat.last_degree; d += lat.interval.degrees) {
        const int y = map.LatToY(d * kMicroDegreesPerDegree);
        painter.drawLine(x_left, y, x_right, y);
    }
    QPen solid(Qt::black);
    solid.setWidth(1);
    painter.setPen(solid);
    // Ticks point inwards from both edges and are six pixels long, as GdiLine leaves out the end.
    for (int64_t t = lon.first_tick_min; t <= lon.last_tick_min; t += lon.interval.minutes) {
        const int x = map.MinutesToX(t);
        GdiLine(painter, x, y_bottom, x, y_bottom - 6);
        GdiLine(painter, x, y_top, x, y_top + 6);
    }
    for (int64_t t = lat.first_tick_min; t <= lat.last_tick_min; t += lat.interval.minutes) {
        const int y = map.MinutesToY(t);
        GdiLine(painter, x_left, y, x_left + 6, y);
        GdiLine(painter, x_right, y, x_right - 6, y);
    }
    QPen frame(Qt::black);
    frame.setWidth(2);
    // A miter join keeps the corners square. The frame comes last and so covers the feet of the
    // ticks and the ends of the dashed lines.
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    const QPoint corners[5] = {{x_left, y_top},
                               {x_right, y_top},
                               {x_right, y_bottom},
                               {x_left, y_bottom},
                               {x_left, y_top}};
    painter.drawPolyline(corners, 5);
    painter.restore();
}

void FillMargins(QImage& picture, int margin, const QColor& colour) {
    const int w = picture.width(), h = picture.height();
    // One pixel less than the margin, since the two-pixel frame reaches outside its line. With
    // margin 40 and width 600, columns 0..38 and 561..599 are filled; a margin of 0 or 1 fills
    // nothing.
    const int m = std::max(margin - 1, 0);
    // Qt allows one active painter per image, so a caller's own painter on this picture must have
    // ended.
    QPainter p(&picture);
    p.fillRect(QRect(0, 0, m, h), colour);
    p.fillRect(QRect(0, 0, w, m), colour);
    p.fillRect(QRect(w - m, 0, m, h), colour);
    p.fillRect(QRect(0, h - m, w, m), colour);
}

namespace {

QFont SmallFont(QFont font) {
    // A font sized in pixels reports a point size of -1, so it is reduced by its pixel size
    // instead. A size of 1 or less stays as it is.
    if (font.pointSizeF() > 1.0) {
        font.setPointSizeF(font.pointSizeF() - 1.0);
    } else if (font.pixelSize() > 1) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    font.setBold(false);
    return font;
}

}  // namespace

LabelMetrics MetricsOf(const QFont& font) {
    LabelMetrics m;
    const QFontMetrics normal(font);
    const QFontMetrics small(SmallFont(font));
    // The metrics are captured by value, so the function stays usable after the font is gone. Both
    // heights come from the normal font, even where small labels are placed with them.
    m.width = [normal, small](const std::string& text, bool is_small) {
        return (is_small ? small : normal).horizontalAdvance(QString::fromUtf8(text));
    };
    m.height_99n = normal.height();
    m.height_999 = normal.height();
    return m;
}

void DrawLabels(QPainter& painter, const std::vector<MapLabel>& labels, const QFont& font) {
    painter.save();
    painter.setPen(Qt::black);
    const QFont small = SmallFont(font);
    const QFontMetrics normal_metrics(font), small_metrics(small);
    for (const MapLabel& label : labels) {
        painter.setFont(label.small ? small : font);
        // drawText expects the baseline while a label gives the top of its box, so the ascent of
        // the font in use is added.
        const int ascent = (label.small ? small_metrics : normal_metrics).ascent();
        painter.drawText(label.x, label.y + ascent, QString::fromUtf8(label.text));
    }
    painter.restore();
}

void DrawSymbolOn(QPainter& p, int x, int y, const QString& kind, int size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    // White XORed with a pixel inverts its colour, and a second pass restores it. Within one
    // glyph, too, a pixel covered by two separate strokes comes back, which is why the arms of the
    // marks stop short of the centre.
    auto invert = [&](int width) {
        pen.setColor(Qt::white);
        pen.setWidth(width);
        p.setPen(pen);
        p.setCompositionMode(kInvertMode);
    };
    auto copy = [&](const QColor& colour, int width) {
        pen.setColor(colour);
        pen.setWidth(width);
        p.setPen(pen);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    if (kind == "mark") {
        invert(1);
        GdiLine(p, x - 7, y, x - 3, y);
        GdiLine(p, x + 7, y, x + 3, y);
        GdiLine(p, x, y - 7, x, y - 3);
        GdiLine(p, x, y + 7, x, y + 3);
    } else if (kind == "interpolate") {
        copy(Qt::black, 1);
        GdiLine(p, x - 1, y, x + 2, y);
        GdiLine(p, x, y - 1, x, y + 2);
    } else if (kind == "highlight") {
        invert(1);
        GdiLine(p, x - 6, y - 6, x - 2, y - 2);
        GdiLine(p, x + 6, y - 6, x + 2, y - 2);
        GdiLine(p, x - 6, y + 6, x - 2, y + 2);
        GdiLine(p, x + 6, y + 6, x + 2, y + 2);
    } else if (kind == "delete") {
        copy(Qt::black, 2);
        p.drawLine(x - 4, y - 4, x + 4, y + 4);
        p.drawLine(x + 4, y - 4, x - 4, y + 4);
    } else if (kind == "add") {
        invert(1);
        // The fill must be white as well, because XOR with black would leave the inside unchanged.
        p.setBrush(Qt::white);
        Circle(p, x, y, 3);
    } else if (kind == "undo") {
        copy(ColorFromBgr(0x808080), 1);
        p.setBrush(ColorFromBgr(0x808080));
        Circle(p, x, y, 6);
    } else if (kind == "seed") {
        copy(Qt::black, 1);
        p.setBrush(Qt::NoBrush);
        Circle(p, x, y, 4);
    } else if (kind == "edited") {
        invert(1);
        p.setBrush(Qt::NoBrush);
        Circle(p, x, y, 7);
    } else if (kind == "locate") {
        invert(2);
        p.setBrush(Qt::NoBrush);
        Circle(p, x, y, 16);
        invert(1);
        p.drawLine(x - 16, y, x + 16, y);
        p.drawLine(x, y - 16, x, y + 16);
    } else if (kind == "marker") {
        // Only this glyph uses size: size 5 gives a pen of 3 and a radius of 8, while 0 or a
        // negative size still gives a pen of 1 and a radius of 4.
        const int width = std::max((size - 1) / 2 + 1, 1);
        copy(Qt::red, width);
        p.setBrush(Qt::NoBrush);
        Circle(p, x, y, 2 * width + 2);
    }
    p.restore();
}

}  // namespace tamvok::windowed
