// What the plot worker reads of a database inventory, through the inventory format modules:
// the ids of an entry, its 24 header lines, its parameter digits (hydrographic and Wyk), its
// box and years, and its navigation points with the drawing code of each. Every walk of the
// navigation stops at the entry's end record and never runs past the inventory's last entry
// or the end of the file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_set.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"

namespace tamvok::orvelle {

// The kinds of database the worker plots, by the first three letters of the id.
enum class PlotKind { kTrackline, kAro88, kHydrographic, kWyk };
// "trk", "aro", "hyd" or "wyk" (any case); nothing for another id.
std::optional<PlotKind> plot_kind_of(std::string_view database_id);
bool is_trackline_kind(PlotKind kind);  // trk and aro

// One navigation point: its drawing code and position in degrees.
struct NavPoint {
    int code = 0;
    double lat = 0;
    double lon = 0;
};

// Box of an entry in degrees and, for trackline kinds, the survey's first and last year.
struct EntryBox {
    double north = 0;
    double south = 0;
    double west = 0;
    double east = 0;
    int first_year = 0;
    int last_year = 0;
};

// The ids of an entry: Vask or Wyk number and survey id, 8 characters each.
struct EntryIds {
    std::string vask;
    std::string survey_id;
};

class PlotInventory {
  public:
    // Opens <dbid>.inv of the kind. Throws formats::FormatError when the file cannot be
    // opened or its header is damaged.
    PlotInventory(const std::filesystem::path& path, PlotKind kind);
    ~PlotInventory();

    PlotKind kind() const { return kind_; }
    const std::filesystem::path& path() const;
    // Header words.
    int32_t version() const;
    int32_t loceof() const;
    // The start word of the sort order the plot follows (trackline loc1stInst, hydrographic
    // loc1stship, Wyk loc1stVask); 0 for an inventory never sorted.
    int32_t sort_start() const;
    // The header words as "INV:" lists them for trackline kinds.
    std::string header_words_text() const;
    // Reads the whole file into memory for plots of many surveys.
    void load_into_memory();

    // The reads below throw formats::FormatError naming the file and the entry when the
    // entry's bytes do not lie inside the file.
    EntryIds ids(int32_t loc);
    formats::HEADER_RECORD_SET header(int32_t loc);
    // The twelve parameter digits (hydrographic and Wyk; blank for trackline kinds).
    std::string parameter_codes(int32_t loc);
    // Trackline kinds: loc+3 in whole degrees with the years; hydrographic and Wyk: loc+14
    // in hundredths of a degree.
    EntryBox box(int32_t loc);
    // The navigation points up to the end record (not included), each with the drawing code
    // of the parameter index (trackline kinds: the flag digit of the index, -1 for a
    // character that is not a digit; hydrographic and Wyk: the point code). Throws
    // formats::FormatError when no end record comes before the inventory's last entry ends.
    std::vector<NavPoint> navigation(int32_t loc, int index);

  private:
    PlotKind kind_;
    std::unique_ptr<formats::trk::InventoryReader> trk_;
    std::unique_ptr<formats::hyd::InventoryReader> hyd_;
};

}  // namespace tamvok::orvelle
