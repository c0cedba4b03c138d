// The sample archive: a complete installation of the suite with three databases (trackline
// trkrux, hydrographic hydzuv, Wyk wykrux), their disc volumes, reference data, help pages
// and initialisation file, written only through the format modules, plus a manifest of
// everything written for tests that derive expected results on their own.
//
// Layout of the archive folder DIR:
//   software/     tamvok_.ini, Carter's tables, the NADCON grids, zerize.ccd, help/
//   inventory/    <dbid>.inv, the lookup lists, <dbid>.arf and the area lists <key>.are
//   volumes/      one folder per disc, each with its cdrrux.vol and the survey files
//   coast/        the binary coastlines
//   work/         empty
//   manifest/     archive.json, volumes.json and <dbid>.json (see tools/README.md)
//
// The same seed and size give the same bytes in every file (the initialisation file holds
// the archive's own folder names, so it differs between folders).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sample_model.h"
#include "tools/sample_regions.h"

namespace tamvok::sample {

struct SampleOptions {
    std::filesystem::path folder;  // DIR
    ArchiveSize size = ArchiveSize::Small;
    uint64_t seed = 1;
    std::filesystem::path refdata;  // empty: default_reference_folder()
    bool manifest = false;          // always written for the small size
    bool replace = false;           // replace an archive already in the folder
    // Told what is being done as the work goes on (a line of text each time); may be empty.
    std::function<void(const std::string&)> progress;
};

struct DatabaseSummary {
    std::string id;
    int64_t surveys = 0;
    int64_t survey_records = 0;  // data records in the survey files of the database
    uint64_t inventory_bytes = 0;
    std::vector<RegionSummary> regions;  // where its surveys lie
};

struct SampleSummary {
    std::vector<DatabaseSummary> databases;
    std::vector<std::string> volumes;
    uint64_t generated_bytes = 0;  // everything but the copied reference data
    uint64_t reference_bytes = 0;  // Carter's tables, NADCON grids, coastlines
    uint64_t files = 0;            // files in the archive folder, reference data included
};

// The inventories' sort date and the installation stamp of every sample archive.
inline constexpr int32_t kSampleDateSorted = 20261115;
inline constexpr std::string_view kSampleInstallStamp = "2026-11-16 09:30:00";

// The project's reference data: $TAMVOK_REFDATA when set, else sampledata/refdata of the
// source tree the program was built from, else of the source tree beside the program
// (<program folder>/../../sampledata/refdata).
std::filesystem::path default_reference_folder();

// "small" or "large"; throws std::invalid_argument otherwise.
ArchiveSize parse_archive_size(std::string_view text);
std::string_view archive_size_name(ArchiveSize size);

// Writes the archive and the region table (kRegionTableFile). Throws std::runtime_error (or
// formats::FormatError) with a message naming the problem: a folder that is not empty (unless
// replace), missing reference data, a file that cannot be written.
SampleSummary build_sample_archive(const SampleOptions& options);

}  // namespace tamvok::sample
