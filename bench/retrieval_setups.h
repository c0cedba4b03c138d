// The retrieval benchmarks' set-ups on the large sample archive, shared by ferrow_bench and
// speed_goals: the search results and header file of every hydrographic survey ("ALL"),
// written from the inventory once, with the survey files they name on the volumes; and the
// search results of the first trackline surveys on a volume ("TRK"), with their headers.
#pragma once

#include <unistd.h>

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
#include "retrieval_workers/download_args.h"
#include "retrieval_workers/ferrow.h"
#include "retrieval_workers/tisselm.h"
#include "formats/trk_inventory.h"

namespace tamvok::bench {

struct FerrowSetup : RetrievalFolders {
    std::string results{};                               // the search results as written
    std::filesystem::path header_path{}, header_copy{};  // the header file and its pristine copy
    std::vector<std::filesystem::path> files{};          // every survey file of the search
    int64_t records = 0;                                 // the records in them
};

inline const FerrowSetup& ferrow_setup() {
    namespace fs = std::filesystem;
    namespace hyd = formats::hyd;
    namespace hf = formats::header_fields;
    static const FerrowSetup s = [] {
        FerrowSetup s{retrieval_folders("ferrow")};
        const fs::path base = bench_folder("ferrow");
        fs::create_directories(base / "work" / "ALL");
        const std::string ini = s.soft + "tamvok_.ini";

        hyd::InventoryReader inv(archive_folder() / "inventory" / "hydzuv.inv",
                                 hyd::Kind::Hydrographic);
        inv.load_into_memory();
        formats::MgnFile all;
        all.header.title = "BENCH";
        all.header.key = "ALL";
        all.header.data_type = "BOTH";
        all.header.database_id = "hydzuv";
        std::vector<formats::HEADER_RECORD_SET> headers;
        for (int32_t loc = 3; inv.is_entry_start(loc);) {
            const hyd::INV_SURVEY_ENTRY e = inv.read_entry(loc, false);
            formats::MgnSurveyLine line;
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
            line.datum = formats::get_field(e.header, hf::hyd93::kRecordsDatumCode);
            line.data_kind = "S";
            line.platform = formats::get_field(e.header, hf::hyd93::kPlatform);
            line.vertical_datum = formats::get_field(e.header, hf::hyd93::kVerticalDatum) + "    ";
            line.date_added = e.add_date;
            all.surveys.push_back(line);
            headers.push_back(e.header);
            if (line.voldir != "9999") {
                try {
                    const formats::HydroSurveyLocation where =
                        formats::locate_hydro_survey("hydzuv", line.voldir, e.number, e.survey_id);
                    const std::string folder =
                        retrieval::ini_value(ini, "Path", "VOL_" + where.volume_id);
                    if (auto file = formats::find_hydro_survey_file(folder, where)) {
                        s.files.push_back(*file);
                        s.records += static_cast<int64_t>(fs::file_size(*file) /
                                                          formats::hydro_record_width(where.kind));
                    }
                } catch (const formats::FormatError&) {
                    // A survey that cannot lie on a volume: Ferrow skips it too.
                }
            }
            if (e.links.word1 <= loc) break;
            loc = e.links.word1;
        }
        formats::write_search_results(s.work + "ALL.mgn", all);
        const std::vector<uint8_t> bytes = formats::read_file_bytes(s.work + "ALL.mgn");
        s.results.assign(bytes.begin(), bytes.end());
        s.header_path = base / "work" / "ALL" / "ALL.h93";
        s.header_copy = base / "ALL.h93";
        formats::write_header_file(s.header_copy, headers);
        return s;
    }();
    return s;
}

// The search results and header file as the search left them. The copies (the header file
// is 200 MB) are on the disc before the next run is timed, so that writing them back does
// not fall into it.
inline void restore_ferrow(const FerrowSetup& s) {
    formats::write_file_bytes(s.work + "ALL.mgn",
                              std::vector<uint8_t>(s.results.begin(), s.results.end()));
    std::filesystem::copy_file(s.header_copy, s.header_path,
                               std::filesystem::copy_options::overwrite_existing);
    ::sync();
}

// One run of ferrow in this process: every survey into one binary HYD93 file with the
// horizontal datum hdatum (ZUV00 as recorded, ZUV31 NAD 83); its window discarded unless it
// fails.
inline void run_ferrow_single(const std::string& hdatum) {
    const FerrowSetup& s = ferrow_setup();
    run_worker_to_end("ferrow",
                      {"hydzuv", "ALL", s.soft, s.work, s.out, "all.b93", "NOCARTER", "Single",
                       "dfB93", std::string(24, '1'), hdatum, "11111111", "siNEGATIVE", "duMETERS"},
                      retrieval::run_ferrow);
}

struct TisselmSetup : RetrievalFolders {
    std::vector<std::string> survey_ids{};  // the surveys, in the order of the search results
    std::vector<std::string> headers{};     // their headers' 1920 characters
    int64_t records = 0;                    // the records the inventory counts for them
};

// The search results "TRK" of the first surveys of the trackline database that lie on a
// volume, written from the inventory once.
inline const TisselmSetup& tisselm_setup(size_t surveys) {
    namespace fs = std::filesystem;
    namespace trk = formats::trk;
    static const TisselmSetup s = [surveys] {
        TisselmSetup s{retrieval_folders("tisselm-goals")};
        trk::InventoryReader inv(archive_folder() / "inventory" / "trkrux.inv",
                                 trk::Kind::Trackline);
        inv.load_into_memory();
        formats::MgnFile results;
        results.kind = formats::MgnKind::kTrackline;
        results.header.title = "BENCH";
        results.header.key = "TRK";
        results.header.data_type = "BOTH";
        results.header.database_id = "trkrux";
        results.header.id_type = "survids";
        for (int32_t loc = 2; inv.is_entry_start(loc) && s.survey_ids.size() < surveys;) {
            const trk::EntryWords words = inv.read_words(loc);
            const trk::EntryIds ids = inv.read_ids(loc);
            const std::string voldir = inv.read_voldir(loc);
            if (voldir.find_first_not_of(' ') != std::string::npos && ids.record_count1 > 0) {
                formats::MgnSurveyLine line;
                line.vask = ids.vask;
                line.survey_id = ids.survey_id;
                line.location = loc;
                line.count = ids.record_count1;
                line.first_record = 1;
                line.last_record = ids.record_count1;
                line.voldir = voldir;
                line.record_mask = inv.read_record_mask(loc);
                line.source = inv.read_institution(loc);
                line.platform = formats::get_text_field(inv.view_header(loc),
                                                        formats::header_fields::mgd77::kPlatform);
                results.surveys.push_back(line);
                s.survey_ids.emplace_back(formats::trim_right(ids.survey_id));
                s.headers.emplace_back(inv.view_header(loc));
                s.records += ids.record_count1;
            }
            if (words.word2 <= loc) break;
            loc = words.word2;
        }
        fs::create_directories(bench_folder("tisselm-goals") / "work" / "TRK");
        formats::write_search_results(s.work + "TRK.mgn", results);
        return s;
    }();
    return s;
}

// One run of tisselm in this process over the surveys of "TRK", as recorded and without
// Carter's correction: style Surveys (one MGD77 file per survey) or Single (file).
inline void run_tisselm_trk(const std::string& style, const std::string& file) {
    const TisselmSetup& s = tisselm_setup(0);
    run_worker_to_end("tisselm",
                      {"trkrux", "TRK", s.soft, s.work, s.out, file, "NOCARTER", style, "dfA77",
                       std::string(24, '1'), "ZUV00", "11111111", "siNEGATIVE", "duMETERS"},
                      retrieval::run_tisselm);
}

}  // namespace tamvok::bench
