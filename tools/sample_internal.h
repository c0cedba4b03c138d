// Pieces of the sample archive writer shared between its source files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/area_files.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "tools/sample_model.h"

namespace tamvok::sample::detail {

// An area list as written.
struct WrittenArea {
    formats::PredefinedArea area;
    std::vector<int32_t> locations;
    std::string list_file;  // relative to the archive folder
};

// A survey file as written: paths relative to the archive folder, "/" separated.
struct WrittenFile {
    std::string path;  // empty when nothing was written (no volume, or deliberately missing)
    std::string expected_path;  // where the retrieval workers look; empty without a volume
};

// One disc folder below volumes/.
struct Disc {
    std::string folder;  // folder name
    bool upper_case = false;
    std::vector<std::string> volume_ids;
    std::vector<std::string> marker_lines;
    std::string database;
};

// Installation files of the software folder.
void write_help_pages(const std::filesystem::path& help_folder);
// Checks the reference data through the format readers and installs it; returns its bytes.
uint64_t install_reference_data(const std::filesystem::path& refdata,
                                const std::filesystem::path& software,
                                const std::filesystem::path& coast);
// The reference files the archive needs, relative to the reference folder.
std::vector<std::string> reference_file_names();
void write_initialisation_file(const std::filesystem::path& root, const std::vector<Disc>& discs);

// Manifest documents.
std::string trackline_manifest(const TracklineDatabase& db,
                               const formats::trk::Inventory& inventory,
                               const std::vector<WrittenArea>& areas,
                               const std::vector<WrittenFile>& files);
std::string hydro_manifest(const HydroDatabase& db, const formats::hyd::Inventory& inventory,
                           const std::vector<WrittenArea>& areas,
                           const std::vector<WrittenFile>& files);
std::string volumes_manifest(const std::vector<Disc>& discs, const std::vector<VolumePlan>& volumes,
                             const std::vector<std::pair<std::string, int>>& files_per_volume);

}  // namespace tamvok::sample::detail
