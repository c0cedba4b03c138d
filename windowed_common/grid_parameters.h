// The grid description shared by the grid parameter dialog and its callers (the unit state
// of the grid header reader), and the window-free rules of the dialog: the cell sizes it
// offers, the cell counts of an area, the defaults kept in [State], and the checks and
// stores of its OK.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/grd98_grid.h"
#include "formats/grid_description.h"

namespace tamvok::windowed {

using formats::DegMin;
using formats::GridExtent;
using formats::TGridInfo;

// GridDialogMode values. Mode 1, which some callers pass, is taken as free entry.
inline constexpr uint8_t kGridModeFree = 0;
inline constexpr uint8_t kGridModeMosaic = 2;
inline constexpr uint8_t kGridModeInput = 3;
inline constexpr uint8_t kGridModeOutput = 4;
// The mode the dialog works in: 1 and any value it does not know are free entry.
uint8_t effective_grid_mode(uint8_t mode);

// The defaults of a new grid, kept in [State] GRD_* keys.
struct GridDefaults {
    TGridInfo params;
    DegMin south{0, 0};
    DegMin east{0, 0};
    bool east360 = false;
};
// The unit state of the grid header reader and the grid parameter dialog: what get_info
// fills, what the dialog shows and completes, and what callers read after OK.
struct GridInfoState {
    std::string GridFileName;  // in: path of the grid
    uint8_t GridFormat = 0;    // in and out: grid format code, 0 unknown
    TGridInfo GridParams = initial_grid_params();
    int32_t GridSouthDeg = formats::kGridUnknownDegrees;
    int32_t GridSouthMin = formats::kGridUnknownDegrees;
    int32_t GridEastDeg = formats::kGridUnknownDegrees;
    int32_t GridEastMin = formats::kGridUnknownDegrees;
    bool GridEast360 = false;        // the east edge lies beyond 180 degrees
    formats::GridExtent GridExtent;  // edges in arc-minutes; the whole world when not derived
    bool GridSwapped = false;
    uint8_t GridByteOrder = 0;  // 0 unknown, 1 little-endian, 2 big-endian, 3 ASCII
    bool GridOnVolume = false;
    std::string GridUnits = "units";
    uint8_t GridUnitsCode = 0;
    std::string GridHeaderFileName;
    std::string GridFolder, GridBaseName, GridFileExt;
    int32_t GridFormatWord = 0;
    int32_t GridTypeWord = 0;
    // The empty-cell value as the header wrote it when it is no whole 32-bit number.
    std::optional<double> GridNoDataAsWritten;

    // The dialog's own inputs and state.
    uint8_t GridDialogMode = kGridModeFree;
    bool GridUseDefaults = false;
    bool GridSaveDefaults = false;
    int32_t GridMinCellSize = 3;  // seconds: the smallest cell size offered
    bool GridRecalcLock = false;
    int32_t GridMinuteStep = 1;
    GridDefaults GridParamDefaults;  // loaded at the dialog's creation

    // What the parameters are at program start: format word 1000000001, length 128, dataType
    // -1, 30-second cells, radius -1, tenths, empty value -32768, 2-byte integers, mean sea
    // level.
    static TGridInfo initial_grid_params();
    // InitGridHeader: the record and the derived values unknown.
    void InitGridHeader();
    // Takes a description read by formats::describe_grid.
    void take(const formats::GridDescription& d);
};

// The thirteen [State] keys with their fields and defaults, in file order.
struct GridDefaultKey {
    const char* key;
    int32_t TGridInfo::*field;
    int32_t fallback;
};
const std::vector<GridDefaultKey>& grid_default_keys();
// LoadGridDefaults: the keys read through read (key, fallback) -> value, over current (whose
// minimum, maximum and registration are kept); format word 1000000001, length 128, dataType 1,
// seconds, data limit and reserved words 0; the south and east edges derived with the
// registration; the 0..360 flag when the east edge lies beyond 180 degrees.
GridDefaults load_grid_defaults(const std::function<int32_t(std::string_view, int32_t)>& read,
                                const TGridInfo& current);
// SaveGridDefaults: the thirteen keys through write (key, value); false when a write fails.
bool save_grid_defaults(const TGridInfo& params,
                        const std::function<bool(std::string_view, int32_t)>& write);

// The cell sizes of the list, in seconds, with their captions.
struct CellSizeItem {
    const char* caption;
    int32_t seconds;
};
const std::vector<CellSizeItem>& all_cell_sizes();
// The sizes offered for a smallest cell size: when it is one of the twelve, only the whole
// multiples of it; otherwise all.
std::vector<CellSizeItem> offered_cell_sizes(int32_t min_cell_seconds);
// The minute spins' step for a cell size: 2, 5, 4, 5, 10 for 2, 2.5, 4, 5, 10 minutes, else 1.
int32_t minute_step_for(int32_t cell_seconds);

// A corner control set: degrees, minutes and hemisphere (index 0: "N" or "W"; 1: "S" or "E").
struct EdgeEntry {
    int32_t deg = 0;
    int32_t min = 0;
    int hemisphere = 0;
    bool operator==(const EdgeEntry&) const = default;
};
// Signed arc-minutes of the four edges as the dialog reads them: north and south negative for
// "S"; west negative for "W" and at 180 degrees (-180); east negative for "W" unless at 180
// degrees (+180).
int64_t latitude_arcmin(const EdgeEntry& e);
int64_t west_arcmin(const EdgeEntry& e);
int64_t east_arcmin(const EdgeEntry& e);
// Minutes of 60 and more carried into the degrees, then degrees clamped to 0..limit and
// minutes below 0 to 0, and minutes rounded down to a multiple of step; the number of
// corrections made (one beep each).
int correct_edge(EdgeEntry& e, int32_t degree_limit, int32_t minute_step);
// The cell counts of an area (registration 0 gridline, 1 cell-centred): (north - south) x 60
// / cell + 1 - registration, in 64 bits; nothing when the cell size is unknown or the area
// is empty.
std::optional<int64_t> cell_count(int64_t high_arcmin, int64_t low_arcmin, int32_t cell_seconds,
                                  int32_t registration);

// Number type items of the dialog and their codes.
inline const std::vector<std::string> kNumberTypeItems = {
    "1-byte integers", "2-byte integers", "4-byte integers", "4-byte floats", "8-byte floats"};
int number_type_index(int32_t numType);   // -1 when none
int32_t number_type_of_index(int index);  // 0 when none
inline bool is_float_type_index(int index) {
    return index == 3 || index == 4;
}

// What the dialog's controls hold when OK is pressed.
struct GridEntry {
    EdgeEntry north, south, west, east;
    int32_t cell_seconds = -1;  // the chosen size, -1 none
    std::string lat_cells, lon_cells;
    int32_t radius = -1;
    std::string min_value, max_value;
    bool min_max_enabled = true;  // both edits enabled
    int precision_index = -1;     // 0 whole units, 1 tenths
    std::string nan_value;
    int number_type_index = -1;
    int datum_index = -1;
    std::string header_size;
    int registration_index = -1;
    int byte_order_index = -1;
    uint64_t file_size = 0;  // size of the grid file, when there is one
    bool file_known = false;
};

// A failure of OK: the context line and the message (shown together in an error box).
struct GridEntryError {
    std::string context;
    std::string message;
    std::string text() const;  // context + CRLF + message
};

// The outcome of OK's checks.
struct GridEntryOutcome {
    enum class Kind { kStored, kError, kCancelled } kind = Kind::kStored;
    GridEntryError error;  // kError
};

// Checks the entry and, when it passes, stores it in state (buttonOKClick steps 1 to 15):
// nothing is stored unless every check passes. ask_cancel asks a "... Cancel Operation?"
// question (true: Yes, cancel). beep is called where the dialog beeps.
GridEntryOutcome apply_grid_entry(const GridEntry& entry, GridInfoState& state,
                                  const std::function<bool(const std::string&)>& ask_cancel,
                                  const std::function<void()>& beep = {});

// A whole number as the dialog reads an edit (blanks around it allowed); the conversion
// error text otherwise ("'<text>' is not a valid integer value").
std::optional<int32_t> read_integer(std::string_view text);
std::string integer_error(std::string_view text);

}  // namespace tamvok::windowed
