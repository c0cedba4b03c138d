// Ferrow on the large sample archive's hydrographic data as records per second: every
// survey of the database into one binary HYD93 file, as recorded and shifted to NAD 83
// with the NADCON grids; beside it, copying the same survey files (the floor any
// retrieval stands on).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/retrieval_setups.h"

namespace fs = std::filesystem;

namespace {

fs::path bench_folder() {
    return tamvok::bench::bench_folder("ferrow");
}

using Setup = tamvok::bench::FerrowSetup;

const Setup& setup() {
    return tamvok::bench::ferrow_setup();
}

void ferrow_benchmark(benchmark::State& state, const std::string& hdatum) {
    const Setup& s = setup();
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    setenv("TAMVOK_VOLUME_ROOTS", "", 1);
    for (auto _ : state) {
        state.PauseTiming();
        tamvok::bench::restore_ferrow(s);
        state.ResumeTiming();
        tamvok::bench::run_ferrow_single(hdatum);
    }
    state.SetItemsProcessed(state.iterations() * s.records);
    state.counters["records"] = static_cast<double>(s.records);
    state.counters["surveys"] = static_cast<double>(s.files.size());
}

void BM_FerrowAsRecorded(benchmark::State& state) {
    ferrow_benchmark(state, "ZUV00");
}

void BM_FerrowToNad83(benchmark::State& state) {
    ferrow_benchmark(state, "ZUV31");
}

// Copying the same survey files, one by one.
void BM_CopySurveyFiles(benchmark::State& state) {
    const Setup& s = setup();
    const fs::path copies = bench_folder() / "copies";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(copies);
        fs::create_directories(copies);
        state.ResumeTiming();
        size_t n = 0;
        for (const fs::path& file : s.files) {
            fs::copy_file(file, copies / (std::to_string(n++) + file.extension().string()));
        }
    }
    state.SetItemsProcessed(state.iterations() * s.records);
    state.counters["records"] = static_cast<double>(s.records);
    state.counters["surveys"] = static_cast<double>(s.files.size());
}

}  // namespace

BENCHMARK(BM_FerrowAsRecorded)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FerrowToNad83)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopySurveyFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
