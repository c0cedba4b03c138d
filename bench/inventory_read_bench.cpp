// Reading the inventories of the large sample archive through the format readers, beside
// reading the same files' bytes. The figure to watch is the ratio printed at the end: time
// to read every entry / time to read the bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"

namespace fs = std::filesystem;
namespace trk = tamvok::formats::trk;
namespace hyd = tamvok::formats::hyd;

namespace {

fs::path inventory(const std::string& db) {
    return tamvok::bench::archive_inventory(db);
}

void BM_InventoryBytes(benchmark::State& state, std::string db) {
    tamvok::bench::time_file_read(state, inventory(db));
}

// Times one call that reads the whole inventory, opening the file included. The database id picks
// the reader: trkrux goes to the trackline one, wykrux to the hydrographic one as Wyk, and any
// other id to the same one as Hydrographic.
void BM_InventoryWhole(benchmark::State& state, std::string db) {
    const fs::path path = inventory(db);
    size_t entries = 0;
    for (auto _ : state) {
        if (db == "trkrux") {
            trk::Inventory inv = trk::read_inventory(path, trk::Kind::Trackline);
            entries = inv.entries.size();
        } else {
            hyd::Inventory inv = hyd::read_inventory(
                path, db == "wykrux" ? hyd::Kind::Wyk : hyd::Kind::Hydrographic);
            entries = inv.entries.size();
        }
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
    // Counts the file's full size per pass, as the byte benchmark does, so the two throughputs can
    // be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(path)));
}

// Entry by entry along the file order, as the look-up routines and the searches read them.
void BM_InventoryEntries(benchmark::State& state, std::string db) {
    const fs::path path = inventory(db);
    size_t entries = 0;
    for (auto _ : state) {
        // Reset on each pass so that the counter shows the entries of one pass, not the sum over
        // all iterations.
        entries = 0;
        if (db == "trkrux") {
            // Constructed inside the timed loop, so opening the inventory is part of the measured
            // time.
            trk::InventoryReader reader(path, trk::Kind::Trackline);
            // The loop has no step of its own: each entry gives the location of the next. It ends
            // only when that location equals loceof exactly, so the chain of entries has to lead
            // there.
            for (int32_t loc = trk::kFirstEntryLoc; loc != reader.header().loceof;) {
                trk::INV_SURVEY_ENTRY e = reader.read_entry(loc);
                benchmark::DoNotOptimize(e.nav.data());
                // In a trackline inventory word2 links to the next entry; the hydrographic branch
                // below follows word1 instead.
                loc = e.words.word2;
                ++entries;
            }
        } else {
            hyd::InventoryReader reader(path,
                                        db == "wykrux" ? hyd::Kind::Wyk : hyd::Kind::Hydrographic);
            for (int32_t loc = hyd::kFirstEntryLoc; loc != reader.header().loceof;) {
                hyd::INV_SURVEY_ENTRY e = reader.read_entry(loc);
                benchmark::DoNotOptimize(e.nav.data());
                loc = e.links.word1;
                ++entries;
            }
        }
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(path)));
}

// Prints, after the usual table, each reader's time over the time to read the bytes.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Skips aggregate rows such as mean and median. When a benchmark is repeated, a later
            // repetition overwrites an earlier one, so the ratio uses the last.
            if (run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nreader time / byte read time (the figure to watch):\n");
        for (const char* db : {"trkrux", "hydzuv", "wykrux"}) {
            const auto bytes = times_.find(std::string("BM_InventoryBytes/") + db);
            // A filter on the command line may have left out the byte benchmark; without its time,
            // or with a time of zero, there is nothing to divide by.
            if (bytes == times_.end() || bytes->second <= 0) continue;
            for (const char* reader : {"BM_InventoryWhole/", "BM_InventoryEntries/"}) {
                const auto t = times_.find(reader + std::string(db));
                if (t == times_.end()) continue;
                // Both times are in milliseconds per iteration, so the unit cancels: 12 ms against
                // 4 ms prints 3.0.
                std::printf("  %-28s %8.1f\n", (reader + std::string(db)).c_str(),
                            t->second / bytes->second);
            }
        }
    }

  private:
    // Real time per iteration, keyed by the full benchmark name, such as BM_InventoryWhole/trkrux.
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Built before anything is registered or run, so that the building time never falls into a
    // measurement.
    tamvok::bench::ensure_archive();
    for (const char* db : {"trkrux", "hydzuv", "wykrux"}) {
        // The names registered here must match those Finalize looks up. Adding UseRealTime would
        // append /real_time to them, and the ratios would silently disappear from the output.
        benchmark::RegisterBenchmark((std::string("BM_InventoryBytes/") + db).c_str(),
                                     BM_InventoryBytes, db)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_InventoryWhole/") + db).c_str(),
                                     BM_InventoryWhole, db)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_InventoryEntries/") + db).c_str(),
                                     BM_InventoryEntries, db)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
