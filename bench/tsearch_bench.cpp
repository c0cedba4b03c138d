// The trackline search (tsearch) on the large sample archive: a polygon search, which reads
// the navigation of every survey whose ten-degree squares meet the polygon's, and a
// whole-inventory search, each beside the time to read the inventory file itself (its bytes,
// and its entries decoded with their navigation).
//
// The inventory: TAMVOK_BENCH_INV (an inventory folder) with TAMVOK_BENCH_TRK (a trackline
// database id) when both are set; otherwise the database trkrux of a `tamvok-sample --size
// large` archive, built through the sample library on first use into the temporary folder
// (tamvok_bench_large/) and kept there for later runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/trk_inventory.h"
#include "search_workers/trackline_search.h"
#include "tools/sample_archive.h"
#include "worker_common/fixed_text.h"

namespace {

namespace fs = std::filesystem;
namespace trk = tamvok::formats::trk;

struct Setup {
    fs::path root;
    fs::path inventory;
    std::string id;
    fs::path work;
    fs::path ini;
};

const Setup& setup() {
    static const Setup s = [] {
        Setup s;
        s.root = fs::temp_directory_path() / "tamvok_tsearch_bench";
        fs::create_directories(s.root / "work");
        s.work = s.root / "work";
        s.ini = s.root / "tamvok_.ini";
        std::ofstream(s.ini) << "[General]\r\nVERSION=5.0\r\n";
        setenv("TAMVOK_INI", s.ini.c_str(), 1);
        const char* folder = std::getenv("TAMVOK_BENCH_INV");
        const char* id = std::getenv("TAMVOK_BENCH_TRK");
        if (folder != nullptr && id != nullptr) {
            s.inventory = folder;
            s.id = id;
        } else {
            const fs::path archive = fs::temp_directory_path() / "tamvok_bench_large";
            s.inventory = archive / "inventory";
            s.id = "trkrux";
            // The archive is complete once its last file, the Wyk code list, is there.
            if (!fs::exists(s.inventory / "wykrux.cod")) {
                tamvok::sample::SampleOptions options;
                options.folder = archive;
                options.size = tamvok::sample::ArchiveSize::Large;
                options.replace = true;
                tamvok::sample::build_sample_archive(options);
            }
        }
        return s;
    }();
    return s;
}

// One tsearch run in this process; its window goes to a string.
void search(const Setup& s, const tamvok::formats::TSearchCriteria& criteria) {
    fs::create_directories(s.work / criteria.search_key);
    tamvok::formats::write_criteria(s.work / (criteria.search_key + ".cri"), criteria);
    std::istringstream in;
    std::ostringstream window;
    tamvok::platform::Console console(in, window);
    const std::string slash = "/";
    tamvok::TamvokInterface ti({s.id, criteria.search_key, "survids", s.root.string() + slash,
                                s.inventory.string() + slash, s.work.string() + slash},
                               console);
    try {
        tamvok::run_trackline_search(ti);
    } catch (const tamvok::ProgramStop&) {
    }
}

fs::path inventory_file(const Setup& s) {
    return s.inventory / (s.id + ".inv");
}

void BM_ReadInventoryFile(benchmark::State& state) {
    const Setup& s = setup();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = tamvok::formats::read_file_bytes(inventory_file(s));
        benchmark::DoNotOptimize(bytes.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(bytes.size()));
    }
}
BENCHMARK(BM_ReadInventoryFile)->Unit(benchmark::kMillisecond);

void BM_ReadInventoryEntries(benchmark::State& state) {
    const Setup& s = setup();
    for (auto _ : state) {
        trk::Inventory inv = trk::read_inventory(inventory_file(s), trk::Kind::Trackline);
        benchmark::DoNotOptimize(inv.entries.data());
        state.counters["surveys"] = static_cast<double>(inv.entries.size());
    }
}
BENCHMARK(BM_ReadInventoryEntries)->Unit(benchmark::kMillisecond);

void BM_PolygonSearch(benchmark::State& state) {
    const Setup& s = setup();
    tamvok::formats::TSearchCriteria c =
        tamvok::formats::new_search_criteria("BENCHPOL", "Poly", s.id, "Bench");
    c.group(tamvok::formats::CriteriaGroup::kType).value = "BOTH";
    c.group(tamvok::formats::CriteriaGroup::kPolygons).flag = "+";
    // The western North Atlantic.
    c.polygons = {{{30000000, -62000000},
                   {45000000, -62000000},
                   {45000000, -36000000},
                   {30000000, -36000000}}};
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_PolygonSearch)->Unit(benchmark::kMillisecond);

void BM_WholeInventorySearch(benchmark::State& state) {
    const Setup& s = setup();
    tamvok::formats::TSearchCriteria c =
        tamvok::formats::new_search_criteria("BENCHALL", "All", s.id, "Bench");
    c.group(tamvok::formats::CriteriaGroup::kType).value = "BOTH";
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_WholeInventorySearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
