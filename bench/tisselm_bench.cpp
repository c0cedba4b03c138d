// Tisselm on the large sample archive's trackline data, with Carter's correction, as
// records per second: every survey of the database into one MGD77 file, and its largest
// survey alone; beside it, GMT's mgd77convert joining that same survey's .a77 and .h77 (the
// peer figure; it includes GMT's process start).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/search_results.h"
#include "formats/trk_inventory.h"
#include "retrieval_workers/tisselm.h"

namespace fs = std::filesystem;
namespace trk = tamvok::formats::trk;

namespace {

using tamvok::bench::archive_folder;

fs::path bench_folder() {
    return tamvok::bench::bench_folder("tisselm");
}

struct Setup : tamvok::bench::RetrievalFolders {
    int64_t surveys = 0;    // surveys on a volume
    std::string largest{};  // survey id of the largest survey
    int64_t largest_records = 0;
    tamvok::formats::HEADER_RECORD_SET largest_header{};
};

// The search results of every trackline survey ("ALL") and of the largest one ("ONE"),
// written from the inventory, once.
const Setup& setup() {
    static const Setup s = [] {
        Setup s{tamvok::bench::retrieval_folders("tisselm")};
        const fs::path base = bench_folder();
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
        tamvok::formats::MgnFile one = all;
        one.header.key = "ONE";
        int32_t largest_loc = 0;
        for (int32_t loc = 2; inv.is_entry_start(loc);) {
            const trk::EntryWords words = inv.read_words(loc);
            const trk::EntryIds ids = inv.read_ids(loc);
            tamvok::formats::MgnSurveyLine line;
            line.vask = ids.vask;
            line.survey_id = ids.survey_id;
            line.location = loc;
            line.count = ids.record_count1;
            line.first_record = 1;
            line.last_record = std::max(ids.record_count1, 1);
            std::string voldir = inv.read_voldir(loc);
            line.voldir = voldir.find_first_not_of(' ') == std::string::npos ? "9999" : voldir;
            line.record_mask = inv.read_record_mask(loc);
            line.source = inv.read_institution(loc);
            line.platform = tamvok::formats::get_field(
                inv.read_header(loc), tamvok::formats::header_fields::mgd77::kPlatform);
            all.surveys.push_back(line);
            if (line.voldir != "9999") {
                ++s.surveys;
                if (ids.record_count1 > s.largest_records) {
                    s.largest_records = ids.record_count1;
                    s.largest = std::string(tamvok::formats::trim_right(ids.survey_id));
                    one.surveys = {line};
                    largest_loc = loc;
                }
            }
            if (words.word2 <= loc) break;
            loc = words.word2;
        }
        s.largest_header = inv.read_header(largest_loc);
        fs::create_directories(base / "work" / "ALL");
        fs::create_directories(base / "work" / "ONE");
        tamvok::formats::write_search_results(s.work + "ALL.mgn", all);
        tamvok::formats::write_search_results(s.work + "ONE.mgn", one);
        return s;
    }();
    return s;
}

// One run of the worker in this process, its window discarded unless it fails.
void run_tisselm(const std::string& key, const std::string& style, const std::string& file) {
    const Setup& s = setup();
    tamvok::bench::run_worker_to_end(
        "tisselm",
        {"trkrux", key, s.soft, s.work, s.out, file, "CARTER", style, "dfA77", std::string(24, '1'),
         "ZUV00", "11111111", "siNEGATIVE", "duMETERS"},
        tamvok::retrieval::run_tisselm);
}

void BM_TisselmAllTracklineSurveys(benchmark::State& state) {
    const Setup& s = setup();
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    for (auto _ : state) run_tisselm("ALL", "Single", "all.a77");
    // The records delivered, as the run wrote them into the search results.
    int64_t delivered = 0;
    for (const auto& line : tamvok::formats::read_search_results(s.work + "ALL.mgn").surveys) {
        if (line.voldir != "9999") delivered += line.count;
    }
    state.SetItemsProcessed(state.iterations() * delivered);
    state.counters["records"] = static_cast<double>(delivered);
    state.counters["surveys"] = static_cast<double>(s.surveys);
}

void BM_TisselmLargestSurvey(benchmark::State& state) {
    const Setup& s = setup();
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    for (auto _ : state) run_tisselm("ONE", "Surveys", "NOTUSED");
    state.SetItemsProcessed(state.iterations() * s.largest_records);
    state.counters["records"] = static_cast<double>(s.largest_records);
}

// GMT's mgd77convert -C on the same survey: the .a77 Tisselm wrote and the survey's header.
void BM_GmtMgd77ConvertLargestSurvey(benchmark::State& state) {
    if (std::system("command -v gmt > /dev/null 2>&1") != 0) {
        state.SkipWithError("GMT is not installed (Debian package gmt)");
        return;
    }
    const Setup& s = setup();
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    run_tisselm("ONE", "Surveys", "NOTUSED");
    const fs::path gmt = bench_folder() / "gmt";
    fs::create_directories(gmt);
    fs::copy_file(s.out + s.largest + ".a77", gmt / (s.largest + ".a77"),
                  fs::copy_options::overwrite_existing);
    std::string header;
    for (const std::string& line : s.largest_header.lines) header += line + "\r\n";
    tamvok::formats::write_file_bytes(gmt / (s.largest + ".h77"),
                                      std::vector<uint8_t>(header.begin(), header.end()));
    {
        std::ofstream paths(gmt / "mgd77_paths.txt");
        paths << gmt.string() << "\n";
    }
    const std::string command = "cd " + gmt.string() + " && MGD77_HOME=" + gmt.string() +
                                " gmt mgd77convert " + s.largest + " -C > /dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(gmt / (s.largest + ".mgd77"));
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gmt mgd77convert failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * s.largest_records);
    state.counters["records"] = static_cast<double>(s.largest_records);
}

}  // namespace

// Wall-clock time throughout: GMT's work happens in a child process.
BENCHMARK(BM_TisselmAllTracklineSurveys)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_TisselmLargestSurvey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GmtMgd77ConvertLargestSurvey)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
