// The Wyk search (wsearch) on the large sample archive: a whole-inventory search and a
// polygon search, each beside the time to read the inventory file itself (its bytes, and
// its entries decoded).
//
// The inventory: TAMVOK_BENCH_INV (an inventory folder) with TAMVOK_BENCH_WYK (a Wyk
// database id, its .cod beside it) when both are set; otherwise the Wyk database wykrux of a
// `tamvok-sample --size large` archive, built through the sample library on first use into
// the temporary folder (tamvok_bench_large/) and kept there for later runs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/hyd_inventory.h"
#include "search_workers/hyd_wyk_search.h"
#include "tools/sample_archive.h"
#include "worker_common/fixed_text.h"

namespace {

namespace fs = std::filesystem;
namespace hyd = tamvok::formats::hyd;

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
        s.root = fs::temp_directory_path() / "tamvok_search_bench";
        fs::create_directories(s.root / "work");
        s.work = s.root / "work";
        s.ini = s.root / "tamvok_.ini";
        std::ofstream(s.ini) << "[General]\r\nVERSION=5.0\r\n";
        setenv("TAMVOK_INI", s.ini.c_str(), 1);
        const char* folder = std::getenv("TAMVOK_BENCH_INV");
        const char* id = std::getenv("TAMVOK_BENCH_WYK");
        if (folder != nullptr && id != nullptr) {
            s.inventory = folder;
            s.id = id;
        } else {
            const fs::path archive = fs::temp_directory_path() / "tamvok_bench_large";
            s.inventory = archive / "inventory";
            s.id = "wykrux";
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

// One wsearch run in this process; its window goes to a string.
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
        tamvok::run_hyd_wyk_search(ti, tamvok::SearchWorker::kWsearch);
    } catch (const tamvok::ProgramStop&) {
    }
}

void BM_ReadInventoryFile(benchmark::State& state) {
    const Setup& s = setup();
    const fs::path file = s.inventory / (s.id + ".inv");
    for (auto _ : state) {
        std::vector<uint8_t> bytes = tamvok::formats::read_file_bytes(file);
        benchmark::DoNotOptimize(bytes.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(bytes.size()));
    }
}
BENCHMARK(BM_ReadInventoryFile)->Unit(benchmark::kMillisecond);

void BM_ReadInventoryEntries(benchmark::State& state) {
    const Setup& s = setup();
    for (auto _ : state) {
        hyd::Inventory inv = hyd::read_inventory(s.inventory / (s.id + ".inv"), hyd::Kind::Wyk);
        benchmark::DoNotOptimize(inv.entries.data());
        state.counters["surveys"] = static_cast<double>(inv.entries.size());
    }
}
BENCHMARK(BM_ReadInventoryEntries)->Unit(benchmark::kMillisecond);

void BM_WholeInventorySearch(benchmark::State& state) {
    const Setup& s = setup();
    tamvok::formats::TSearchCriteria c =
        tamvok::formats::new_search_criteria("BENCHALL", "All", s.id, "Bench");
    c.group(tamvok::formats::CriteriaGroup::kType).value = "BOTH";
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_WholeInventorySearch)->Unit(benchmark::kMillisecond);

void BM_PolygonSearch(benchmark::State& state) {
    const Setup& s = setup();
    tamvok::formats::TSearchCriteria c =
        tamvok::formats::new_search_criteria("BENCHPOL", "Poly", s.id, "Bench");
    c.group(tamvok::formats::CriteriaGroup::kType).value = "BOTH";
    c.group(tamvok::formats::CriteriaGroup::kPolygons).flag = "+";
    // Eastern Australia, the Tasman Sea and New Zealand.
    c.polygons = {{{-50000000, 140000000},
                   {-25000000, 140000000},
                   {-25000000, 179000000},
                   {-50000000, 179000000}}};
    for (auto _ : state) search(s, c);
}
BENCHMARK(BM_PolygonSearch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
