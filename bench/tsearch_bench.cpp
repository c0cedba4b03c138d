// The trackline search (tsearch) on the large sample archive: a polygon search, which reads
// the navigation of every survey whose ten-degree squares meet the polygon's, and a
// whole-inventory search, each beside the time to read the inventory file itself (its bytes,
// and its entries decoded with their navigation).
//
// The inventory: TAMVOK_BENCH_INV (an inventory folder) with TAMVOK_BENCH_TRK (a trackline
// database id) when both are set; otherwise the database trkrux of the large sample archive
// of bench_support.h.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_support.h"
#include "formats/criteria.h"
#include "formats/trk_inventory.h"
#include "search_workers/trackline_search.h"

namespace {

namespace trk = tamvok::formats::trk;

using tamvok::bench::SearchSetup;

const SearchSetup& setup() {
    static const SearchSetup s =
        tamvok::bench::search_setup("tsearch", "TAMVOK_BENCH_TRK", "trkrux");
    return s;
}

// One tsearch run in this process.
void search(const SearchSetup& s, const tamvok::formats::TSearchCriteria& criteria) {
    tamvok::bench::run_search(
        s, criteria, [](tamvok::TamvokInterface& ti) { tamvok::run_trackline_search(ti); });
}

void BM_ReadInventoryFile(benchmark::State& state) {
    tamvok::bench::time_file_read(state, setup().inventory_file());
}
BENCHMARK(BM_ReadInventoryFile)->Unit(benchmark::kMillisecond);

void BM_ReadInventoryEntries(benchmark::State& state) {
    const SearchSetup& s = setup();
    for (auto _ : state) {
        trk::Inventory inv = trk::read_inventory(s.inventory_file(), trk::Kind::Trackline);
        benchmark::DoNotOptimize(inv.entries.data());
        state.counters["surveys"] = static_cast<double>(inv.entries.size());
    }
}
BENCHMARK(BM_ReadInventoryEntries)->Unit(benchmark::kMillisecond);

void BM_PolygonSearch(benchmark::State& state) {
    const SearchSetup& s = setup();
    // The western North Atlantic.
    const tamvok::formats::TSearchCriteria c =
        tamvok::bench::search_criteria(s, "BENCHPOL", "Poly",
                                       tamvok::formats::CriteriaPolygon{{30000000, -62000000},
                                                                        {45000000, -62000000},
                                                                        {45000000, -36000000},
                                                                        {30000000, -36000000}});
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_PolygonSearch)->Unit(benchmark::kMillisecond);

void BM_WholeInventorySearch(benchmark::State& state) {
    const SearchSetup& s = setup();
    const tamvok::formats::TSearchCriteria c = tamvok::bench::search_criteria(s, "BENCHALL", "All");
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_WholeInventorySearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
