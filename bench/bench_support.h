// What the benchmarks share: the large sample archive, built once per build folder and kept
// in <build>/bench-data/sample-large (delete the folder to rebuild it); a folder of each
// benchmark's own beside it; the time to read a file's bytes, the floor any reader of the
// file stands on; and a worker run in this process with its window kept in a string.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/fields.h"
#include "platform/console.h"
#include "tools/sample_archive.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok::bench {

namespace fs = std::filesystem;

inline fs::path bench_data() {
    return fs::path(TAMVOK_BIN).parent_path() / "bench-data";
}

inline fs::path archive_folder() {
    return bench_data() / "sample-large";
}

// <build>/bench-data/<name>: a benchmark's own work and output folders.
inline fs::path bench_folder(const std::string& name) {
    return bench_data() / name;
}

// The inventory file of a database of the large archive.
inline fs::path archive_inventory(const std::string& database) {
    return archive_folder() / "inventory" / (database + ".inv");
}

// Builds the large archive unless a complete one is there already, and says what it built.
inline void ensure_archive() {
    const fs::path folder = archive_folder();
    const fs::path done = folder.parent_path() / "sample-large.complete";
    if (fs::exists(done)) return;
    std::printf("Building the large sample archive in %s (once)...\n", folder.c_str());
    std::fflush(stdout);
    fs::create_directories(folder);
    sample::SampleOptions options;
    options.folder = folder;
    options.size = sample::ArchiveSize::Large;
    options.seed = 1;
    options.replace = true;
    const sample::SampleSummary summary = sample::build_sample_archive(options);
    for (const sample::DatabaseSummary& d : summary.databases) {
        std::printf("  %s: %lld surveys, %lld survey records, inventory %.1f MB\n", d.id.c_str(),
                    static_cast<long long>(d.surveys), static_cast<long long>(d.survey_records),
                    d.inventory_bytes / 1e6);
    }
    formats::write_file_bytes(done, {'o', 'k', '\n'});
}

// The folders a retrieval benchmark passes its worker, with a trailing "/": the large
// archive's software folder (the archive built first when missing), and a work and an
// output folder of the benchmark's own under <build>/bench-data/<name>.
struct RetrievalFolders {
    std::string soft;
    std::string work;
    std::string out;
};

inline RetrievalFolders retrieval_folders(const std::string& name) {
    ensure_archive();
    const fs::path base = bench_folder(name);
    fs::create_directories(base / "work");
    fs::create_directories(base / "out");
    return {(archive_folder() / "software").string() + "/", (base / "work").string() + "/",
            (base / "out").string() + "/"};
}

// Reads the file's bytes once per iteration.
inline void time_file_read(benchmark::State& state, const fs::path& file) {
    for (auto _ : state) {
        std::vector<uint8_t> bytes = formats::read_file_bytes(file);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file)));
}

struct WorkerRun {
    int status = kExitEnd;  // the status the worker stopped with
    std::string window;     // what it showed
};

// One run of a worker in this process on these arguments, with no input.
inline WorkerRun run_worker(const std::vector<std::string>& args,
                            const std::function<void(TamvokInterface&)>& worker) {
    std::istringstream no_input;
    std::ostringstream window;
    platform::Console console(no_input, window);
    TamvokInterface ti(args, console);
    WorkerRun run;
    try {
        worker(ti);
    } catch (const ProgramStop& stop) {
        run.status = stop.status;
    }
    run.window = window.str();
    return run;
}

// The same for a run that must end normally: any other end stops the benchmarks, showing
// the worker's window.
inline void run_worker_to_end(const char* name, const std::vector<std::string>& args,
                              const std::function<void(TamvokInterface&)>& worker) {
    const WorkerRun run = run_worker(args, worker);
    if (run.status != kExitEnd) {
        std::fprintf(stderr, "%s stopped:\n%s\n", name, run.window.c_str());
        std::abort();
    }
}

// A search benchmark's installation: a folder of its own holding tamvok_.ini (named by
// TAMVOK_INI for the whole run) and the work folder, and an inventory: the folder
// TAMVOK_BENCH_INV with the database id in the variable id_variable when both are set,
// otherwise the database default_id of the large archive.
struct SearchSetup {
    fs::path root;
    fs::path inventory;
    std::string id;
    fs::path work;
    fs::path ini;

    fs::path inventory_file() const { return inventory / (id + ".inv"); }
};

inline SearchSetup search_setup(const std::string& name, const char* id_variable,
                                const std::string& default_id) {
    SearchSetup s;
    s.root = bench_folder(name);
    s.work = s.root / "work";
    fs::create_directories(s.work);
    s.ini = s.root / "tamvok_.ini";
    std::ofstream(s.ini) << "[General]\r\nVERSION=5.0\r\n";
    setenv("TAMVOK_INI", s.ini.c_str(), 1);
    const char* folder = std::getenv("TAMVOK_BENCH_INV");
    const char* id = std::getenv(id_variable);
    if (folder != nullptr && id != nullptr) {
        s.inventory = folder;
        s.id = id;
    } else {
        ensure_archive();
        s.inventory = archive_folder() / "inventory";
        s.id = default_id;
    }
    return s;
}

// The criteria of a benchmark search: every type of data; one polygon when given.
inline formats::TSearchCriteria search_criteria(
    const SearchSetup& s, const std::string& key, const std::string& title,
    const std::optional<formats::CriteriaPolygon>& polygon = std::nullopt) {
    formats::TSearchCriteria c = formats::new_search_criteria(key, title, s.id, "Bench");
    c.group(formats::CriteriaGroup::kType).value = "BOTH";
    if (polygon) {
        c.group(formats::CriteriaGroup::kPolygons).flag = "+";
        c.polygons = {*polygon};
    }
    return c;
}

// One search run in this process: the criteria file and search folder written, then the
// worker on the six search arguments; its window is dropped.
inline void run_search(const SearchSetup& s, const formats::TSearchCriteria& criteria,
                       const std::function<void(TamvokInterface&)>& worker) {
    fs::create_directories(s.work / criteria.search_key);
    formats::write_criteria(s.work / (criteria.search_key + ".cri"), criteria);
    const std::string slash = "/";
    run_worker({s.id, criteria.search_key, "survids", s.root.string() + slash,
                s.inventory.string() + slash, s.work.string() + slash},
               worker);
}

}  // namespace tamvok::bench
