// The plot worker on the large sample archive: one map of every survey of the trackline
// inventory (a whole-inventory search, written from the inventory through the format
// module), with coastline, graticule and title; beside it GMT's `gmt plot` drawing the same
// track points, written once to a text file, to PostScript (the peer figure; it includes
// GMT's process start). Both are timed by wall clock and their ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "formats/fields.h"
#include "formats/search_results.h"
#include "formats/trk_inventory.h"
#include "orvelle/plot_run.h"

namespace fs = std::filesystem;
namespace trk = tamvok::formats::trk;

namespace {

using tamvok::bench::archive_folder;

struct Setup {
    std::string soft, inv, work, coast;
    fs::path points;  // the track points for GMT
    int64_t surveys = 0;
    int64_t nav_points = 0;  // points drawn
    int north = -90, south = 90;
};

// The search results of every trackline survey ("ALL") and the same track points as text,
// written once.
const Setup& setup() {
    static const Setup s = [] {
        tamvok::bench::ensure_archive();
        Setup s;
        const fs::path base = tamvok::bench::bench_folder("orvelle");
        fs::create_directories(base / "work" / "ALL");
        s.soft = (archive_folder() / "software").string() + "/";
        s.inv = (archive_folder() / "inventory").string() + "/";
        s.coast = (archive_folder() / "coast").string() + "/";
        s.work = (base / "work").string() + "/";
        s.points = base / "points.txt";

        trk::InventoryReader inv(archive_folder() / "inventory" / "trkrux.inv",
                                 trk::Kind::Trackline);
        inv.load_into_memory();
        tamvok::formats::MgnFile all;
        all.kind = tamvok::formats::MgnKind::kTrackline;
        all.header.title = "BENCH";
        all.header.key = "ALL";
        all.header.data_type = "BOTH";
        all.header.database_id = "trkrux";
        all.header.id_type = "survids";
        std::ofstream points(s.points);
        for (int32_t loc = 2; inv.is_entry_start(loc);) {
            const trk::EntryWords words = inv.read_words(loc);
            const trk::EntryIds ids = inv.read_ids(loc);
            const trk::EntryLimits limits = inv.read_limits(loc);
            tamvok::formats::MgnSurveyLine line;
            line.vask = ids.vask;
            line.survey_id = ids.survey_id;
            line.location = loc;
            line.count = ids.record_count1;
            line.first_record = 1;
            line.last_record = std::max(ids.record_count1, 1);
            line.voldir = "9999";
            line.record_mask = inv.read_record_mask(loc);
            line.parameters = {1, 1, 1, 1, 1, 1};
            line.source = inv.read_institution(loc);
            line.platform = inv.read_header(loc).field(2, 19, 21);
            all.surveys.push_back(line);
            s.north = std::max<int>(s.north, limits.north_deg);
            s.south = std::min<int>(s.south, limits.south_deg);
            ++s.surveys;
            // The points the plot draws: those of the navigation flag 1, 2 or 3, a new line
            // at every 1.
            bool started = false;
            for (const trk::INV_NAV_RECORD& n : inv.read_navigation(loc)) {
                const char code = n.flags[0];
                if (code < '1' || code > '3') continue;
                if (code == '1' || !started) points << ">\n";
                started = true;
                points << n.lon_e4deg / 1e4 << " " << n.lat_e4deg / 1e4 << "\n";
                ++s.nav_points;
            }
            if (words.word2 <= loc) break;
            loc = words.word2;
        }
        s.north = std::min(s.north, 80);
        s.south = std::max(s.south, -80);
        all.limits.search = {static_cast<double>(s.north), static_cast<double>(s.south), -180, 180};
        all.limits.found = all.limits.search;
        tamvok::formats::write_search_results(s.work + "ALL.mgn", all);
        return s;
    }();
    return s;
}

double orvelle_seconds = 0;
double gmt_seconds = 0;

void BM_OrvelleWholeTracklineInventory(benchmark::State& state) {
    const Setup& s = setup();
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tamvok::bench::run_worker_to_end(
            "orvelle", {"ALL", s.soft, s.inv, s.work, s.coast, "SING", "mono", "NAVIGATION"},
            tamvok::orvelle::run_orvelle);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    orvelle_seconds = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * s.nav_points);
    state.counters["surveys"] = static_cast<double>(s.surveys);
    state.counters["points"] = static_cast<double>(s.nav_points);
    state.counters["ps_MB"] = static_cast<double>(fs::file_size(s.work + "ALL/ALL.ps")) / 1e6;
}

// gmt plot of the same points to PostScript, on the same map: Mercator, 6.5 inches wide.
void BM_GmtPlotSameTrackPoints(benchmark::State& state) {
    if (std::system("command -v gmt > /dev/null 2>&1") != 0) {
        state.SkipWithError("GMT is not installed (Debian package gmt)");
        return;
    }
    const Setup& s = setup();
    const fs::path folder = s.points.parent_path() / "gmt";
    fs::create_directories(folder);
    const std::string command = "cd " + folder.string() + " && gmt plot " + s.points.string() +
                                " -R-180/180/" + std::to_string(s.south) + "/" +
                                std::to_string(s.north) +
                                " -JM6.5i -W0.3p -Bafg -ps tracks > /dev/null 2>&1";
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gmt plot failed");
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gmt_seconds = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * s.nav_points);
    state.counters["points"] = static_cast<double>(s.nav_points);
    state.counters["ps_MB"] = static_cast<double>(fs::file_size(folder / "tracks.ps")) / 1e6;
}

}  // namespace

// Wall-clock time throughout: GMT's work happens in a child process.
BENCHMARK(BM_OrvelleWholeTracklineInventory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_GmtPlotSameTrackPoints)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (orvelle_seconds > 0 && gmt_seconds > 0) {
        std::printf("orvelle %.0f ms, gmt plot %.0f ms: orvelle takes %.2f times GMT's time\n",
                    orvelle_seconds * 1e3, gmt_seconds * 1e3, orvelle_seconds / gmt_seconds);
    }
    return 0;
}
