// Drawing on the map picture without a window: the coastline line rule, the block test and
// walk of the binary coastline files, clipped lines at deep zoom, real GSHHG coastline
// points on the pixels the view arithmetic gives (worked in the test from the placement
// rules), the graticule, the frame, the margins and the labels.
#include "windowed_common/map_drawing.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "formats/binary.h"
#include "formats/coast_b00.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok::windowed;
namespace fs = std::filesystem;
namespace formats = tamvok::formats;

constexpr int32_t kDeg = 1'000'000;
const fs::path kRefData = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGray = qRgb(128, 128, 128);
const QRgb kBlack = qRgb(0, 0, 0);

TMapLimits Box(double top, double bottom, double left, double right, uint8_t wrap = 0) {
    auto u = [](double d) { return static_cast<int32_t>(std::llround(d * kDeg)); };
    return {kLimitsView, u(top), u(bottom), u(left), u(right), wrap};
}

// Records moves and lines as text: "M lat lon" and "L lat lon" in degrees.
class RecordingSink : public LineSink {
  public:
    void MoveTo(int64_t lat, int64_t lon) override { Add('M', lat, lon); }
    void LineTo(int64_t lat, int64_t lon) override { Add('L', lat, lon); }
    std::string text() const { return out_.str(); }

  private:
    void Add(char c, int64_t lat, int64_t lon) {
        out_ << c << " " << lat / kDeg << " " << lon / kDeg << "; ";
    }
    std::ostringstream out_;
};

struct P {
    int lat, lon, code;
};

std::string RunRule(const TMapLimits& view, const std::vector<P>& points) {
    RecordingSink sink;
    CoastLineRule rule(sink, view);
    for (const P& p : points) rule.Point(int64_t{p.lat} * kDeg, int64_t{p.lon} * kDeg, p.code);
    return sink.text();
}

TEST(CoastLineRule, Table) {
    const TMapLimits view = Box(10, 0, 0, 10);
    struct Case {
        const char* what;
        std::vector<P> points;
        const char* drawn;
    } cases[] = {
        {"a line inside", {{1, 1, 0}, {2, 2, 5}, {3, 3, 5}}, "M 1 1; L 2 2; L 3 3; "},
        {"out to the first point beyond and back in from the last",
         {{1, 1, 0}, {2, 20, 5}, {3, 30, 5}, {4, 4, 5}, {5, 5, 5}},
         "M 1 1; L 2 20; M 3 30; L 4 4; L 5 5; "},
        {"entering from outside moves to the previous point",
         {{1, 20, 0}, {2, 30, 5}, {3, 3, 5}},
         "M 2 30; L 3 3; "},
        {"a line start outside draws nothing",
         {{1, 1, 0}, {2, 20, 0}, {3, 3, 5}},
         "M 1 1; M 2 20; L 3 3; "},
        {"a new line inside",
         {{1, 1, 0}, {2, 2, 5}, {3, 3, 0}, {4, 4, 5}},
         "M 1 1; L 2 2; M 3 3; L 4 4; "},
        {"edges are inside", {{0, 0, 0}, {10, 10, 5}}, "M 0 0; L 10 10; "},
    };
    for (const Case& c : cases) EXPECT_EQ(RunRule(view, c.points), c.drawn) << c.what;

    // A step of more than 180 degrees in longitude breaks the line.
    const TMapLimits world = TMapLimits::world180();
    EXPECT_EQ(RunRule(world, {{10, 179, 0}, {11, -179, 5}, {12, -178, 5}}),
              "M 10 179; M 11 -179; L 12 -178; ");
    EXPECT_EQ(RunRule(world, {{10, 170, 0}, {11, 180, 5}}), "M 10 170; L 11 180; ");
    // Leaving the view by a jump: no line out, and none back in across the map.
    EXPECT_EQ(RunRule(Box(20, 0, 170, 180), {{10, 175, 0}, {11, -175, 5}, {12, 176, 5}}),
              "M 10 175; M 12 176; ");
    EXPECT_EQ(
        RunRule(Box(20, 0, 170, 180), {{10, 175, 0}, {11, -175, 5}, {12, -176, 5}, {13, 177, 5}}),
        "M 10 175; M 13 177; ");
}

TEST(CoastBlocks, BoxTest) {
    struct Case {
        const char* what;
        TMapLimits view;
        double north, west, south, east;
        bool drawn;
        double shifted_west;
    } cases[] = {
        {"in a 0..360 view at its own longitudes", Box(30, 0, 160, 200, 1), 20, 170, 10, 179, true,
         170},
        {"west of 180 shifted by 360", Box(30, 0, 160, 200, 1), 20, -179, 10, -170, true, 181},
        {"touching the view's top only", Box(30, 0, 160, 200, 1), 40, 170, 30, 179, false, 170},
        {"touching the view's bottom only", Box(30, 0, 160, 200, 1), 0, 170, -10, 179, false, 170},
        {"beyond the view's right", Box(30, 0, 160, 200, 1), 20, -150, 10, -140, false, 210},
        {"-180..180 view", Box(30, 0, -20, 20), 20, 10, 10, 30, true, 10},
        {"straddling 0 in a 0..360 view", Box(30, 0, 5, 40, 1), 20, -10, 10, 10, true, 350},
    };
    for (const Case& c : cases) {
        CoastBlockTest t =
            TestCoastBlock(c.view, c.north * kDeg, c.west * kDeg, c.south * kDeg, c.east * kDeg);
        EXPECT_EQ(t.drawn, c.drawn) << c.what;
        EXPECT_EQ(t.shifted_west, std::llround(c.shifted_west * kDeg)) << c.what;
    }
}

class CoastFiles : public tamvok::testing::ScratchFolderTest {};

TEST_F(CoastFiles, WalkResolutionShiftAndStops) {
    // Block 1 east of 170, block 2 west of -170 (shifted in a 0..360 view), block 3 far away.
    std::vector<formats::CoastB00Block> blocks = {
        formats::make_coast_block({{10 * kDeg, 170 * kDeg, 0},
                                   {11 * kDeg, 171 * kDeg, 13},
                                   {12 * kDeg, 172 * kDeg, 7},
                                   {13 * kDeg, 173 * kDeg, 26}},
                                  1),
        formats::make_coast_block({{10 * kDeg, -179 * kDeg, 0}, {11 * kDeg, -178 * kDeg, 30030}},
                                  1),
        formats::make_coast_block({{-50 * kDeg, 10 * kDeg, 0}, {-51 * kDeg, 11 * kDeg, 30030}}, 1),
    };
    const fs::path file = folder_ / "walk.b00";
    formats::write_coast_b00(file, blocks);
    RecordingSink r13;
    EXPECT_EQ(DrawCoastB00(r13, Box(20, 0, 160, 200, 1), file, 13), "");
    EXPECT_EQ(r13.text(), "M 10 170; L 11 171; L 13 173; M 10 181; L 11 182; ");
    RecordingSink r1;
    EXPECT_EQ(DrawCoastB00(r1, Box(20, 0, 160, 180), file, 1), "");
    EXPECT_EQ(r1.text(), "M 10 170; L 11 171; L 12 172; L 13 173; ");

    // A file damaged after its first block: the first block is drawn, the damage named.
    std::vector<uint8_t> bytes = formats::read_file_bytes(file);
    formats::put_i32(bytes.data() + formats::COAST_B00_ENTRY::kWidth + 4, 1000);
    formats::write_file_bytes(file, bytes);
    RecordingSink damaged;
    const std::string problem = DrawCoastB00(damaged, Box(20, 0, 160, 200, 1), file, 1);
    EXPECT_NE(problem.find("past the end of the file"), std::string::npos) << problem;
    EXPECT_EQ(damaged.text(), "M 10 170; L 11 171; L 12 172; L 13 173; ");
    RecordingSink missing;
    EXPECT_NE(DrawCoastB00(missing, Box(20, 0, 160, 200, 1), folder_ / "none.b00", 1), "");
}

// The placement worked by hand for an area, a margin and a view: scale and the pixel of
// a position (rounded halves to even), as the placement rules give them.
struct HandPlacement {
    double scale;
    int margin;
    TMapLimits view;
    int width, height;
    int X(int64_t lon) const {
        return static_cast<int>(std::nearbyint((lon - view.left) * scale)) + margin;
    }
    int Y(int64_t lat) const {
        return static_cast<int>(std::nearbyint((view.top - lat) * scale)) + margin;
    }
};

HandPlacement ByHand(const TMapLimits& view, int area_w, int area_h, int margin) {
    const double e_lat = view.top - double(view.bottom), e_lon = view.right - double(view.left);
    const double inner_w = area_w - 2 * margin, inner_h = area_h - 2 * margin;
    if (e_lon / e_lat > inner_w / inner_h) {
        const int plot_h =
            static_cast<int>(std::nearbyint(inner_w / inner_h / (e_lon / e_lat) * inner_h));
        return {inner_w / e_lon, margin, view, area_w, plot_h + 2 * margin};
    }
    const int plot_w =
        static_cast<int>(std::nearbyint((e_lon / e_lat) / (inner_w / inner_h) * inner_w));
    return {inner_h / e_lat, margin, view, plot_w + 2 * margin, area_h};
}

// Real GSHHG coastline points of the sample archive's intermediate coastline land on the
// pixels worked out by hand; pixels away from every point stay white.
TEST(GshhgCoast, PointsLandOnTheirPixels) {
    struct Case {
        const char* what;
        TMapLimits view;
    } cases[] = {
        {"British Isles", Box(61, 49, -11, 3)},
        {"Gulf of Maine", Box(45.5, 41, -71.5, -65)},
        {"Fiji across 180 in a 0..360 view", Box(-15, -20, 176, 182, 1)},
    };
    const fs::path file = kRefData / "kfs1mres.b00";
    formats::CoastB00Reader reader(file);
    for (const Case& c : cases) {
        QvMapView map;
        map.MapMargin = 30;
        map.ViewLimits = c.view;
        map.SetupPlacement(1200, 800);
        const HandPlacement hand = ByHand(c.view, 1200, 800, 30);
        ASSERT_EQ(map.Placement.width, hand.width) << c.what;
        ASSERT_EQ(map.Placement.height, hand.height) << c.what;

        QImage picture(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setPen(QPen(ColorFromBgr(0x808080), 1));
            LinePen pen(painter, map, picture.size());
            EXPECT_EQ(DrawCoastB00(pen, c.view, file, 1), "") << c.what;
        }
        // Every point of the file inside the view (a pixel in from the edges).
        std::vector<QPoint> expected;
        for (size_t i = 0; i < reader.entries().size(); ++i) {
            const formats::COAST_B00_ENTRY& e = reader.entries()[i];
            if (e.south_udeg > c.view.top || e.north_udeg < c.view.bottom) continue;
            for (const formats::COAST_B00_POINT& p : reader.read_points(i)) {
                int64_t lon = p.lon_udeg;
                if (c.view.lon360 && lon < 0) lon += 360LL * kDeg;
                if (p.lat_udeg <= c.view.bottom + 10'000 || p.lat_udeg >= c.view.top - 10'000 ||
                    lon <= c.view.left + 10'000 || lon >= c.view.right - 10'000) {
                    continue;
                }
                expected.emplace_back(hand.X(lon), hand.Y(p.lat_udeg));
            }
        }
        ASSERT_GT(expected.size(), 100u) << c.what;
        size_t wrong = 0;
        for (const QPoint& q : expected) {
            if (picture.pixel(q) != kGray) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << c.what << ": " << wrong << " of " << expected.size();
        // Far from every point (more than 40 pixels): white.
        QImage near(picture.size(), QImage::Format_Grayscale8);
        near.fill(0);
        {
            QPainter p(&near);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            for (const QPoint& q : expected) p.drawEllipse(q, 40, 40);
        }
        size_t stray = 0;
        for (int y = 31; y < picture.height() - 31; ++y) {
            for (int x = 31; x < picture.width() - 31; ++x) {
                if (qGray(near.pixel(x, y)) == 0 && picture.pixel(x, y) != kWhite) ++stray;
            }
        }
        EXPECT_EQ(stray, 0u) << c.what;
    }
}

TEST(LinePen, DeepZoomKeepsTheDirectionOfLongLines) {
    QvMapView map;
    map.MapMargin = 20;
    map.ViewLimits = Box(0.01, 0, 0, 0.01);
    map.SetupPlacement(400, 400);
    QImage picture(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const int y = map.LatToY(5'000);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::black, 1));
        LinePen pen(painter, map, picture.size());
        // From the centre to a point 100 degrees east on the same parallel, and on to the
        // far side of the globe and back: one straight row to the right edge.
        pen.MoveTo(5'000, 5'000);
        pen.LineTo(5'000, 100 * int64_t{kDeg});
        pen.LineTo(5'000, 5'000);
    }
    for (int x = map.LonToX(5'000); x < picture.width(); ++x) {
        ASSERT_EQ(picture.pixel(x, y), kBlack) << x;
        EXPECT_EQ(picture.pixel(x, y - 1), kWhite) << x;
        EXPECT_EQ(picture.pixel(x, y + 1), kWhite) << x;
    }
    EXPECT_EQ(picture.pixel(map.LonToX(5'000) - 2, y), kWhite);
}

TEST(MapPicture, GraticuleFrameAndMargins) {
    QvMapView map;
    map.MapMargin = 30;
    map.ViewLimits = Box(1, 0, 0, 1);
    map.SetupPlacement(500, 500);
    QImage picture(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 255));
    const GraticuleAxis lon = LongitudeAxis(map), lat = LatitudeAxis(map);
    {
        QPainter painter(&picture);
        DrawGraticule(painter, map, lon, lat);
    }
    FillMargins(picture, map.MapMargin, Qt::white);
    // The frame lies on the plot's outer pixels: x 30 and 470, y 30 and 470.
    for (int i = 40; i <= 460; i += 20) {
        EXPECT_EQ(picture.pixel(30, i), kBlack) << i;
        EXPECT_EQ(picture.pixel(470, i), kBlack) << i;
        EXPECT_EQ(picture.pixel(i, 30), kBlack) << i;
        EXPECT_EQ(picture.pixel(i, 470), kBlack) << i;
    }
    // Margins beyond the frame are white; inside the plot the picture's own colour stays.
    EXPECT_EQ(picture.pixel(5, 250), kWhite);
    EXPECT_EQ(picture.pixel(495, 250), kWhite);
    EXPECT_EQ(picture.pixel(250, 5), kWhite);
    EXPECT_EQ(picture.pixel(250, 495), kWhite);
    EXPECT_EQ(picture.pixel(250, 250), qRgb(200, 200, 255));
    // Minute ticks every 5 minutes, 6 pixels long, inward from the frame: 5' at x 67.
    EXPECT_EQ(picture.pixel(67, 468), kBlack);
    EXPECT_EQ(picture.pixel(67, 465), kBlack);
    EXPECT_EQ(picture.pixel(67, 462), qRgb(200, 200, 255));
    EXPECT_EQ(picture.pixel(67, 32), kBlack);
    EXPECT_EQ(picture.pixel(32, 67), kBlack);
    // A dashed degree line: view 0..3 east shows the lines at 1 and 2 degrees.
    map.ViewLimits = Box(3, 0, 0, 3);
    map.SetupPlacement(500, 500);
    QImage grid(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
    grid.fill(Qt::white);
    {
        QPainter painter(&grid);
        DrawGraticule(painter, map, LongitudeAxis(map), LatitudeAxis(map));
    }
    const int x1 = 30 + static_cast<int>(std::nearbyint(440.0 / 3));
    int black = 0, white = 0;
    for (int y = 40; y < 460; ++y) (grid.pixel(x1, y) == kBlack ? black : white)++;
    EXPECT_GT(black, 250);  // dashes of 18 on, 6 off
    EXPECT_GT(white, 60);
    EXPECT_EQ(grid.pixel(x1 + 1, 250), kWhite);
}

TEST(MapPicture, LabelsStayOutsideThePlot) {
    QvMapView map;
    QFont font("DejaVu Sans", 9);
    font.setBold(true);
    const LabelMetrics metrics = MetricsOf(font);
    map.MapMargin = metrics.width("99N", false) + 20;
    map.ViewLimits = Box(10.8, 10.2, -0.9, 0.1);
    map.SetupPlacement(700, 500);
    QImage picture(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const std::vector<MapLabel> labels =
        GraticuleLabels(map, LongitudeAxis(map), LatitudeAxis(map), metrics);
    ASSERT_FALSE(labels.empty());
    {
        QPainter painter(&picture);
        DrawLabels(painter, labels, font);
    }
    const int m = map.MapMargin;
    int ink_outside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool inside =
                x > m && x < picture.width() - m && y > m && y < picture.height() - m;
            if (picture.pixel(x, y) == kWhite) continue;
            EXPECT_FALSE(inside) << x << "," << y;
            ++ink_outside;
        }
    }
    EXPECT_GT(ink_outside, 100);
}

TEST(MapPicture, InvertingGlyphsVanishWhenDrawnTwice) {
    QImage picture(60, 60, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    const QImage before = picture.copy();
    for (const char* kind : {"mark", "highlight", "add", "edited", "locate"}) {
        {
            QPainter p(&picture);
            DrawSymbolOn(p, 30, 30, kind, 1);
        }
        EXPECT_NE(picture, before) << kind;
        {
            QPainter p(&picture);
            DrawSymbolOn(p, 30, 30, kind, 1);
        }
        EXPECT_EQ(picture, before) << kind;
    }
    // "delete" is a black cross of 2-pixel strokes; an unknown kind draws nothing.
    {
        QPainter p(&picture);
        DrawSymbolOn(p, 30, 30, "nothing", 1);
    }
    EXPECT_EQ(picture, before);
    {
        QPainter p(&picture);
        DrawSymbolOn(p, 30, 30, "delete", 1);
    }
    EXPECT_EQ(picture.pixel(30, 30), kBlack);
    EXPECT_EQ(picture.pixel(34, 34), kBlack);
}

TEST(MapColours, BgrConstants) {
    EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(255, 0, 0));    // $0000FF is red
    EXPECT_EQ(ColorFromBgr(0xFF0000), QColor(0, 0, 255));    // $FF0000 is blue
    EXPECT_EQ(ColorFromBgr(0x808000), QColor(0, 128, 128));  // teal
    EXPECT_EQ(TenColor(0), QColor(0, 0, 0));
    EXPECT_EQ(TenColor(1), QColor(255, 0, 0));
    EXPECT_EQ(TenColor(8), QColor(0, 0, 128));  // navy
    EXPECT_EQ(TenColor(9), QColor(0, 0, 255));  // blue
}

}  // namespace
