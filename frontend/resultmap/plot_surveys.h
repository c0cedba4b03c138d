// What the result plot reads of a database inventory: one survey entry's ids, parameter
// codes, header lines and limits, and its navigation points with a six-character flag
// string each (one drawing code per parameter), through the inventory format modules. Every
// count and location is checked against the file before it is used; a damaged entry throws
// formats::FormatError naming the file and the entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_set.h"

namespace tamvok::formats::trk {
class InventoryReader;
}
namespace tamvok::formats::hyd {
class InventoryReader;
}

namespace tamvok::frontend {

// The inventory layouts the plot reads: ARO88 and both trackline kinds share the 24-byte
// trackline layout, hydrographic and Wyk inventories the 12-byte one.
enum class InventoryLayout { kTrackline, kHydrographic, kWyk };
// The layout of a front-end database kind (2, 3, 4 trackline; 5 hydrographic; 6 Wyk).
std::optional<InventoryLayout> inventory_layout(uint8_t database_kind);

// The fixed part of a survey entry as the plot uses it.
struct PlotEntry {
    std::string number;             // Vask or Wyk number, 8 characters
    std::string survey_id;          // trailing blanks removed
    std::string parameter_codes;    // twelve digits
    formats::HEADER_RECORD_SET header;
    // North, south, west, east in units of limits_unit_udeg (trackline kinds whole degrees,
    // hydrographic and Wyk hundredths of a degree, record loc+14).
    int32_t north = 0, south = 0, west = 0, east = 0;
    int64_t limits_unit_udeg = 1'000'000;
    int first_year = 0, last_year = 0;  // hydrographic and Wyk: record loc+12
    int32_t nav_count = 0;              // navigation points the entry counts
};

// One navigation point: a drawing code per parameter and the position in ten-thousandths of
// a degree.
struct FlagPoint {
    std::string flags = "000000";
    int32_t lat_e4deg = 0;
    int32_t lon_e4deg = 0;
    bool operator==(const FlagPoint&) const = default;
};

// One point of a hydrographic or Wyk entry: its point code and position.
struct CodePoint {
    int16_t code = 0;
    int32_t lat_e4deg = 0;
    int32_t lon_e4deg = 0;
};

// The flag strings made from the point codes of a hydrographic or Wyk entry, read up to the
// first point whose code makes a flag beginning "9":
//   hydrographic: codes 1 to 9 as they are;
//   Wyk: 1 and 5 start a line ("1"), 2, 6 and 8 continue it ("2"), 7 ends it ("3"), 4 is a
//   single point, 9 the end;
//   in both, code 3 closes an outline: a line to the point ("2") and one more point ("3") at
//   the position of the outline's first point (the last code-1 point).
// Another code gives "000000" and a problem line ("<number> <survey id> Bad start/stop
// code: <code>", for Wyk "<number> Bad start/stop code: <code>"); with quiet, it keeps its own
// digit and nothing is reported.
struct CodeFlags {
    std::vector<FlagPoint> points;
    std::vector<std::string> problems;
};
CodeFlags flags_from_codes(const std::vector<CodePoint>& points, InventoryLayout layout,
                           std::string_view number, std::string_view survey_id, bool quiet);

// An open inventory of one layout.
class PlotInventory {
  public:
    // Opens <folder><id>.inv. Throws formats::FormatError when it cannot be opened or its
    // header words do not fit the file.
    PlotInventory(const std::filesystem::path& path, InventoryLayout layout);
    ~PlotInventory();
    PlotInventory(const PlotInventory&) = delete;
    PlotInventory& operator=(const PlotInventory&) = delete;

    InventoryLayout layout() const { return layout_; }
    const std::filesystem::path& path() const { return path_; }

    // The fixed part of the entry at the record. Throws formats::FormatError.
    PlotEntry entry(int32_t loc);
    // The entry's navigation points, count of them (the entry's own count), stopping at an
    // end record. Trackline layouts give each point's six flag digits; hydrographic and Wyk
    // layouts their codes (use flags_from_codes). Throws formats::FormatError when the count
    // is negative or the points run past the file.
    std::vector<FlagPoint> trackline_navigation(int32_t loc);
    std::vector<CodePoint> coded_navigation(int32_t loc);

  private:
    std::filesystem::path path_;
    InventoryLayout layout_;
    std::unique_ptr<formats::trk::InventoryReader> trk_;
    std::unique_ptr<formats::hyd::InventoryReader> hyd_;
};

// The legend hint of a survey, made from its inventory entry: lines joined with CR LF, each
// field trimmed at the right. colour_word "sour", "plat" or "surv"; database_kind the
// front-end's kind code.
std::string legend_hint(const PlotEntry& entry, uint8_t database_kind, std::string_view colour_word);

}  // namespace tamvok::frontend
