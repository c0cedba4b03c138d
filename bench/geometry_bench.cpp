// Throughput of the point-in-polygon test and of track thinning.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "numerics/area_geometry.h"
#include "numerics/track_thinning.h"

namespace {

// A star-shaped polygon of the given number of vertices around (0, 0), radii 5 to 10 degrees.
std::vector<float> star_polygon(int vertices) {
    // The result is flat, two floats per vertex with the sine term first. The ring is left open:
    // the first vertex is not repeated at the end.
    std::vector<float> v;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * std::numbers::pi * i / vertices;
        // Alternating radii make the outline concave. With 100 vertices, vertex 0 lies at (0, 10)
        // and vertex 1, 3.6 degrees on, at about (0.31, 4.99).
        const double radius = (i % 2 == 0) ? 10.0 : 5.0;
        v.push_back(static_cast<float>(radius * std::sin(angle)));
        v.push_back(static_cast<float>(radius * std::cos(angle)));
    }
    return v;
}

void BM_PolyPt100Vertices(benchmark::State& state) {
    const std::vector<float> polygon = star_polygon(100);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> coord(-12.0f, 12.0f);
    // 4096 points as interleaved pairs, drawn before the timed loop so that the random generator
    // costs it nothing. The range of 12 exceeds the largest radius, so some points fall outside.
    std::vector<float> points(2 * 4096);
    for (float& p : points) p = coord(rng);
    std::size_t i = 0;
    int64_t inside = 0;
    for (auto _ : state) {
        inside += tamvok::POLY_PT(100, polygon, points[i], points[i + 1]) ? 1 : 0;
        // Steps by whole pairs and wraps from 8190 to 0, so i stays even and i + 1 stays within
        // the vector.
        i = (i + 2) % points.size();
    }
    benchmark::DoNotOptimize(inside);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PolyPt100Vertices);

void BM_XcrpThinning(benchmark::State& state) {
    // A wandering track of small steps, thinned with a corridor five steps wide.
    std::mt19937 rng(2);
    std::normal_distribution<double> turn(0.0, 0.05);
    std::vector<tamvok::PlaneVector> track;
    double x = 0, y = 0, heading = 0;
    for (int i = 0; i < 100000; ++i) {
        track.push_back({static_cast<float>(x), static_cast<float>(y)});
        heading += turn(rng);
        x += 0.2 * std::cos(heading);
        y += 0.2 * std::sin(heading);
    }
    for (auto _ : state) {
        // The thinner and its running values start afresh on every pass, so each pass thins the
        // same track from the same state.
        tamvok::TrackThinner thinner;
        int32_t start = -1;
        int32_t keep = 0;
        int32_t nkept = 0;
        float ax = 0;
        float ay = 0;
        for (const tamvok::PlaneVector& p : track) {
            thinner.XCRP(p.x, p.y, 1.0f, start, keep, ax, ay, nkept);
        }
        benchmark::DoNotOptimize(nkept);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(track.size()));
}
BENCHMARK(BM_XcrpThinning);

}  // namespace

BENCHMARK_MAIN();
