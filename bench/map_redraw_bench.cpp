// A full redraw of the base map window offscreen, beside QPainter drawing the same track
// points alone. The map area is 1200 x 800; a test host draws the graticule, the sample
// archive's intermediate coastline (kfs1mres.b00, every point) and 1,000,000 track points
// through the window's drawing services. The figures to watch: the redraw under 100 ms, and
// the redraw over the bare drawing at most 1.5.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "windowed_common/qv_map.h"

namespace {

using namespace tamvok::windowed;

constexpr int kAreaWidth = 1200;
constexpr int kAreaHeight = 800;
constexpr int kPoints = 1'000'000;
constexpr int kPointsPerTrack = 2'000;
// The North Atlantic off North America: dense coastline and room for the tracks.
constexpr TMapLimits kView{kLimitsData, 50'000'000, 25'000'000, -82'000'000, -45'000'000, 0};

struct TrackPoint {
    int32_t lat_udeg;
    int32_t lon_udeg;
};

// Survey tracks: ships steaming at about 10 knots with a fix a minute (about 300 m apart),
// turning now and then, each track starting somewhere in the view.
const std::vector<TrackPoint>& Tracks() {
    static const std::vector<TrackPoint> points = [] {
        std::vector<TrackPoint> p;
        p.reserve(kPoints);
        std::mt19937 random(20261218);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double lat = 0, lon = 0, heading = 0;
        for (int i = 0; i < kPoints; ++i) {
            if (i % kPointsPerTrack == 0) {
                lat = kView.bottom + unit(random) * (kView.top - double(kView.bottom));
                lon = kView.left + unit(random) * (kView.right - double(kView.left));
                heading = unit(random) * 6.283;
            }
            heading += (unit(random) - 0.5) * 0.2;
            lat += 2'700 * std::cos(heading);
            lon += 2'700 * std::sin(heading) / std::cos(lat * 1.745329e-8);
            p.push_back({static_cast<int32_t>(lat), static_cast<int32_t>(lon)});
        }
        return p;
    }();
    return points;
}

// The test host: the whole redraw with its track points on the map.
class BenchHost : public TformQvMap_noshp {
  public:
    BenchHost() : TformQvMap_noshp(nullptr, MapStartup::kHostOpensInitialisation) {}

    bool RefreshPlot() override {
        // The coastline as a user chooses it in the coastline dialog: the intermediate
        // shoreline at full resolution.
        CoastFileName = std::string(TAMVOK_SOURCE) + "/sampledata/refdata/kfs1mres.b00";
        CoastResolution = 1;
        DrawMapSetup();
        DrawCoastline();
        QPainter& canvas = MapCanvas();
        canvas.setPen(QPen(QColor(0, 0, 128), 1));
        {
            std::unique_ptr<LinePen> pen = MapLinePen();
            const std::vector<TrackPoint>& tracks = Tracks();
            for (size_t i = 0; i < tracks.size(); ++i) {
                if (i % kPointsPerTrack == 0) {
                    pen->MoveTo(tracks[i].lat_udeg, tracks[i].lon_udeg);
                } else {
                    pen->LineTo(tracks[i].lat_udeg, tracks[i].lon_udeg);
                }
            }
        }
        FillMargins();
        LastDrawnKind = ViewLimits.kind;
        return true;
    }
};

BenchHost& Host() {
    static BenchHost* host = [] {
        auto* h = new BenchHost();
        h->resize(kAreaWidth + 100, kAreaHeight + 200);
        h->show();
        QApplication::processEvents();
        // Size the window so that the map area is exactly 1200 x 800.
        const QSize extra = h->size() - h->mapArea->size();
        h->resize(kAreaWidth + extra.width(), kAreaHeight + extra.height());
        QApplication::processEvents();
        h->OriginalLimits = kView;
        h->ViewLimits = kView;
        return h;
    }();
    return *host;
}

void BM_MapRedraw(benchmark::State& state) {
    BenchHost& h = Host();
    if (h.mapArea->width() != kAreaWidth || h.mapArea->height() != kAreaHeight) {
        state.SkipWithError("the map area is not 1200 x 800");
        return;
    }
    for (auto _ : state) {
        h.ViewLimits = kView;
        benchmark::DoNotOptimize(h.RefreshPlot());
    }
    state.counters["points"] = kPoints;
    state.counters["picture_w"] = h.imageMap->width();
    state.counters["picture_h"] = h.imageMap->height();
}
BENCHMARK(BM_MapRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// QPainter alone: the same points, already in pixels, as polylines on a picture of the
// same size.
void BM_BarePointDrawing(benchmark::State& state) {
    BenchHost& h = Host();
    h.ViewLimits = kView;
    h.SetupPlacement(kAreaWidth, kAreaHeight);
    const std::vector<TrackPoint>& tracks = Tracks();
    std::vector<QPoint> pixels;
    pixels.reserve(tracks.size());
    for (const TrackPoint& p : tracks)
        pixels.emplace_back(h.LonToX(p.lon_udeg), h.LatToY(p.lat_udeg));
    QImage picture(h.Placement.width, h.Placement.height, QImage::Format_RGB32);
    for (auto _ : state) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(0, 0, 128), 1));
        for (size_t i = 0; i < pixels.size(); i += kPointsPerTrack) {
            painter.drawPolyline(pixels.data() + i, kPointsPerTrack);
        }
    }
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_BarePointDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times_ms_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto redraw = times_ms_.find("BM_MapRedraw/real_time");
        const auto bare = times_ms_.find("BM_BarePointDrawing/real_time");
        if (redraw == times_ms_.end() || bare == times_ms_.end() || bare->second <= 0) return;
        std::printf(
            "\nfull redraw %.1f ms (goal under 100 ms); redraw / bare point drawing %.2f (goal at "
            "most 1.5)\n",
            redraw->second, redraw->second / bare->second);
    }

  private:
    std::map<std::string, double> times_ms_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TAMVOK_UNATTENDED", "1", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
