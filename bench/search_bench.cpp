// The Wyk search (wsearch) on the large sample archive: a whole-inventory search and a
// polygon search, each beside the time to read the inventory file itself (its bytes, and
// its entries decoded).
//
// The inventory: TAMVOK_BENCH_INV (an inventory folder) with TAMVOK_BENCH_WYK (a Wyk
// database id, its .cod beside it) when both are set; otherwise the Wyk database wykrux of
// the large sample archive of bench_support.h.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_support.h"
#include "formats/criteria.h"
#include "formats/hyd_inventory.h"
#include "search_workers/hyd_wyk_search.h"

namespace {

namespace hyd = tamvok::formats::hyd;

using tamvok::bench::SearchSetup;

const SearchSetup& setup() {
    static const SearchSetup s =
        tamvok::bench::search_setup("search", "TAMVOK_BENCH_WYK", "wykrux");
    return s;
}

// One wsearch run in this process.
void search(const SearchSetup& s, const tamvok::formats::TSearchCriteria& criteria) {
    tamvok::bench::run_search(s, criteria, [](tamvok::TamvokInterface& ti) {
        tamvok::run_hyd_wyk_search(ti, tamvok::SearchWorker::kWsearch);
    });
}

void BM_ReadInventoryFile(benchmark::State& state) {
    const SearchSetup& s = setup();
    tamvok::bench::time_file_read(state, s.inventory_file());
}
BENCHMARK(BM_ReadInventoryFile)->Unit(benchmark::kMillisecond);

void BM_ReadInventoryEntries(benchmark::State& state) {
    const SearchSetup& s = setup();
    for (auto _ : state) {
        hyd::Inventory inv = hyd::read_inventory(s.inventory_file(), hyd::Kind::Wyk);
        benchmark::DoNotOptimize(inv.entries.data());
        state.counters["surveys"] = static_cast<double>(inv.entries.size());
    }
}
BENCHMARK(BM_ReadInventoryEntries)->Unit(benchmark::kMillisecond);

void BM_WholeInventorySearch(benchmark::State& state) {
    const SearchSetup& s = setup();
    const tamvok::formats::TSearchCriteria c = tamvok::bench::search_criteria(s, "BENCHALL", "All");
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_WholeInventorySearch)->Unit(benchmark::kMillisecond);

void BM_PolygonSearch(benchmark::State& state) {
    const SearchSetup& s = setup();
    // Eastern Australia, the Tasman Sea and New Zealand.
    const tamvok::formats::TSearchCriteria c =
        tamvok::bench::search_criteria(s, "BENCHPOL", "Poly",
                                       tamvok::formats::CriteriaPolygon{{-50000000, 140000000},
                                                                        {-25000000, 140000000},
                                                                        {-25000000, 179000000},
                                                                        {-50000000, 179000000}});
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_PolygonSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
