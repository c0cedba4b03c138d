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
#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/header_set.h"
#include "formats/hyd_inventory.h"
#include "formats/hydro_survey.h"
#include "formats/search_results.h"
#include "platform/paths.h"
#include "retrieval_workers/download_args.h"
#include "retrieval_workers/ferrow.h"

namespace fs = std::filesystem;
namespace hyd = tamvok::formats::hyd;
namespace hf = tamvok::formats::header_fields;

namespace {

using tamvok::bench::archive_folder;

fs::path bench_folder() {
    return tamvok::bench::bench_folder("ferrow");
}

struct Setup : tamvok::bench::RetrievalFolders {
    std::string results{};                  // the search results as written
    fs::path header_path{}, header_copy{};  // the header file and its pristine copy
    std::vector<fs::path> files{};          // every survey file of the search on a volume
    int64_t records = 0;                    // the records in them
};

// The search results and header file of every hydrographic survey ("ALL"), written from
// the inventory once.
const Setup& setup() {
    static const Setup s = [] {
        Setup s{tamvok::bench::retrieval_folders("ferrow")};
        const fs::path base = bench_folder();
        fs::create_directories(base / "work" / "ALL");
        const std::string ini = s.soft + "tamvok_.ini";

        hyd::InventoryReader inv(archive_folder() / "inventory" / "hydzuv.inv",
                                 hyd::Kind::Hydrographic);
        inv.load_into_memory();
        tamvok::formats::MgnFile all;
        all.header.title = "BENCH";
        all.header.key = "ALL";
        all.header.data_type = "BOTH";
        all.header.database_id = "hydzuv";
        std::vector<tamvok::formats::HEADER_RECORD_SET> headers;
        for (int32_t loc = 3; inv.is_entry_start(loc);) {
            const hyd::INV_SURVEY_ENTRY e = inv.read_entry(loc, false);
            tamvok::formats::MgnSurveyLine line;
            line.vask = e.number;
            line.survey_id = e.survey_id;
            line.location = loc;
            line.count = e.total_points;
            line.voldir = e.voldir.find_first_not_of(' ') == std::string::npos ? "9999" : e.voldir;
            const hyd::LimitsCdeg& b = e.box.box;
            line.north_cdeg = b.north_cdeg;
            line.south_cdeg = b.south_cdeg;
            line.west_cdeg = b.west_cdeg;
            line.east_cdeg = b.east_cdeg < b.west_cdeg ? b.east_cdeg + 36000 : b.east_cdeg;
            line.datum_shift_1 = e.extent.datum_shift_lat;
            line.datum_shift_2 = e.extent.datum_shift_lon;
            line.datum = tamvok::formats::get_field(e.header, hf::hyd93::kRecordsDatumCode);
            line.data_kind = "S";
            line.platform = tamvok::formats::get_field(e.header, hf::hyd93::kPlatform);
            line.vertical_datum =
                tamvok::formats::get_field(e.header, hf::hyd93::kVerticalDatum) + "    ";
            line.date_added = e.add_date;
            all.surveys.push_back(line);
            headers.push_back(e.header);
            if (line.voldir != "9999") {
                try {
                    const tamvok::formats::HydroSurveyLocation where =
                        tamvok::formats::locate_hydro_survey("hydzuv", line.voldir, e.number,
                                                             e.survey_id);
                    const std::string folder =
                        tamvok::retrieval::ini_value(ini, "Path", "VOL_" + where.volume_id);
                    if (auto file = tamvok::formats::find_hydro_survey_file(folder, where)) {
                        s.files.push_back(*file);
                        s.records += static_cast<int64_t>(
                            fs::file_size(*file) / tamvok::formats::hydro_record_width(where.kind));
                    }
                } catch (const tamvok::formats::FormatError&) {
                    // A survey that cannot lie on a volume: Ferrow skips it too.
                }
            }
            if (e.links.word1 <= loc) break;
            loc = e.links.word1;
        }
        tamvok::formats::write_search_results(s.work + "ALL.mgn", all);
        const std::vector<uint8_t> bytes = tamvok::formats::read_file_bytes(s.work + "ALL.mgn");
        s.results.assign(bytes.begin(), bytes.end());
        s.header_path = base / "work" / "ALL" / "ALL.h93";
        s.header_copy = base / "ALL.h93";
        tamvok::formats::write_header_file(s.header_copy, headers);
        return s;
    }();
    return s;
}

// One run of the worker in this process, its window discarded unless it fails.
void run_ferrow(const std::string& hdatum) {
    const Setup& s = setup();
    tamvok::bench::run_worker_to_end(
        "ferrow",
        {"hydzuv", "ALL", s.soft, s.work, s.out, "all.b93", "NOCARTER", "Single", "dfB93",
         std::string(24, '1'), hdatum, "11111111", "siNEGATIVE", "duMETERS"},
        tamvok::retrieval::run_ferrow);
}

// The search results and header file as the search left them.
void restore(const Setup& s) {
    tamvok::formats::write_file_bytes(s.work + "ALL.mgn",
                                      std::vector<uint8_t>(s.results.begin(), s.results.end()));
    fs::copy_file(s.header_copy, s.header_path, fs::copy_options::overwrite_existing);
}

void ferrow_benchmark(benchmark::State& state, const std::string& hdatum) {
    const Setup& s = setup();
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    setenv("TAMVOK_VOLUME_ROOTS", "", 1);
    for (auto _ : state) {
        state.PauseTiming();
        restore(s);
        state.ResumeTiming();
        run_ferrow(hdatum);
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
