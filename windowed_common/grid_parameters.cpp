/*
 * Turns the text and list choices of the grid dialog into checked header words and unit state, and
 * reads and writes the stored defaults through functions the caller passes in. Edges travel as
 * signed arc minutes, north and east positive, and are split into degrees and minutes when stored;
 * an area over the 180 degree meridian has an east edge above 180 degrees instead of a negative
 * one. apply_grid_entry ties the helpers together: it works on local values through a fixed series
 * of checks and writes the shared GridInfoState after the last one has passed. A failed check is
 * thrown as GridEntryError inside it and handed back as an outcome.
 */
#include "windowed_common/grid_parameters.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "windowed_common/prompter.h"

namespace tamvok::windowed {

using formats::kArcMin180;
using formats::kArcMin90;
using formats::kGrd98Version;
using formats::kGridUnknown;
using formats::kGridUnknownDegrees;

namespace {

// A full turn in arc minutes, added to a negative longitude so that west stays below east across
// the 180 degree meridian.
constexpr int64_t kArcMin360 = 2 * kArcMin180;

// The throw ends apply_grid_entry at the failing check, before anything is stored; its catch turns
// the error into a kError outcome. The context becomes the first line of GridEntryError::text and
// the message the second.
[[noreturn]] void fail(const std::string& context, const std::string& message) {
    throw GridEntryError{context, message};
}

// Narrows a 64-bit result to a header word, failing instead of wrapping. A maximum of 300000000
// scaled to tenths is 3000000000, above 2147483647, and is refused.
int32_t word(int64_t value, const std::string& context) {
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        fail(context, "Value " + std::to_string(value) + " is too large");
    }
    return static_cast<int32_t>(value);
}

// The separator goes in once the text is no longer empty, so an empty part in the middle gives a
// blank line while empty parts at the start vanish.
std::string lines(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view p : parts) {
        if (!text.empty()) text += CRLF;
        text += p;
    }
    return text;
}

}  // namespace

// Any value outside the three named modes falls back to free entry, so code that switches on the
// result need not handle unknown modes.
uint8_t effective_grid_mode(uint8_t mode) {
    switch (mode) {
        case kGridModeMosaic:
        case kGridModeInput:
        case kGridModeOutput:
            return mode;
        default:
            return kGridModeFree;
    }
}

// Starting header before stored defaults are read. The empty value -32768 is the lowest number the
// 2-byte type chosen here can hold, so the two belong together; load_grid_defaults later replaces
// both with its own pair.
TGridInfo GridInfoState::initial_grid_params() {
    TGridInfo p;
    p.version = kGrd98Version;
    p.length = formats::kGrd98HeaderLength;
    p.dataType = -1;
    p.latDeg = p.latMin = p.latSec = p.lonDeg = p.lonMin = p.lonSec = 0;
    p.latCellSize = p.lonCellSize = 30;
    p.latNumCells = p.lonNumCells = 0;
    p.minValue = p.maxValue = 0;
    p.gridRadius = -1;
    p.precision = 10;
    p.NaNvalue = -32768;
    p.numType = 2;
    p.waterDatum = 0;
    p.dataLimit = 0;
    p.registration = 0;
    return p;
}

// Clears the header, edges, byte order flags and smallest cell size. The format, extent, units,
// file names and defaults are not touched and keep what an earlier grid left in them.
void GridInfoState::InitGridHeader() {
    GridParams = formats::unknown_grid_header();
    GridSwapped = false;
    GridOnVolume = false;
    GridSouthDeg = GridSouthMin = GridEastDeg = GridEastMin = kGridUnknownDegrees;
    GridEast360 = false;
    GridByteOrder = 0;
    GridMinCellSize = -1;
}

// Copies a finished description field by field. The dialog mode and the defaults are not part of a
// description and stay as the caller set them.
void GridInfoState::take(const formats::GridDescription& d) {
    GridParams = d.params;
    GridFormat = d.format;
    GridSouthDeg = d.south.deg;
    GridSouthMin = d.south.min;
    GridEastDeg = d.east.deg;
    GridEastMin = d.east.min;
    GridEast360 = d.east360;
    GridExtent = d.extent;
    GridSwapped = d.swapped;
    GridByteOrder = d.byte_order;
    GridOnVolume = d.on_volume;
    GridUnits = d.units;
    GridUnitsCode = d.units_code;
    GridHeaderFileName = d.header_file;
    GridFolder = d.folder;
    GridBaseName = d.base_name;
    GridFileExt = d.extension;
    GridFormatWord = d.format_word;
    GridTypeWord = d.type_word;
    GridNoDataAsWritten = d.nodata_as_written;
    // -1 matches no listed cell size, so offered_cell_sizes gives the whole list again after a new
    // grid had limited it.
    GridMinCellSize = -1;
}

// Loading and saving both walk this table, so a key added here takes part in both. The fallbacks
// belong together: 999999 as the empty value needs the 4-byte number type, and 1201 cells of 3
// seconds span one degree when registration is 0.
const std::vector<GridDefaultKey>& grid_default_keys() {
    static const std::vector<GridDefaultKey> keys = {
        {"GRD_LATDEG", &TGridInfo::latDeg, 0},
        {"GRD_LATMIN", &TGridInfo::latMin, 0},
        {"GRD_LATCELLSIZE", &TGridInfo::latCellSize, 3},
        {"GRD_LATNUMCELLS", &TGridInfo::latNumCells, 1201},
        {"GRD_LONDEG", &TGridInfo::lonDeg, 0},
        {"GRD_LONMIN", &TGridInfo::lonMin, 0},
        {"GRD_LONCELLSIZE", &TGridInfo::lonCellSize, 3},
        {"GRD_LONNUMCELLS", &TGridInfo::lonNumCells, 1201},
        {"GRD_GRIDRADIUS", &TGridInfo::gridRadius, -1},
        {"GRD_PRECISION", &TGridInfo::precision, 10},
        {"GRD_NANVALUE", &TGridInfo::NaNvalue, 999999},
        {"GRD_NUMTYPE", &TGridInfo::numType, 4},
        {"GRD_WATERDATUM", &TGridInfo::waterDatum, 0},
    };
    return keys;
}

// Starts from the current header so that fields without a key, such as the value range and
// registration, survive. The keyed fields are then overwritten, and the version, length, data type
// and seconds are forced to fixed values whatever the current header held.
GridDefaults load_grid_defaults(const std::function<int32_t(std::string_view, int32_t)>& read,
                                const TGridInfo& current) {
    GridDefaults d;
    d.params = current;
    for (const GridDefaultKey& k : grid_default_keys()) d.params.*k.field = read(k.key, k.fallback);
    TGridInfo& p = d.params;
    p.version = kGrd98Version;
    p.length = formats::kGrd98HeaderLength;
    p.dataType = formats::kGridTypeData;
    p.latSec = p.lonSec = 0;
    p.dataLimit = 0;
    p.reserved.fill(0);
    // Counts and cell sizes from the file may be anything: the edges are derived in 64 bits
    // and kept only when they fit.
    try {
        d.south = formats::split_arcmin(formats::grid_south_arcmin(p));
        const int64_t east = formats::grid_east_arcmin(p);
        d.east = formats::split_arcmin(east);
        // The east edge is derived from the west edge and the columns, so it can pass 180 degrees;
        // the flag is taken from the unsplit arc minutes.
        d.east360 = east > kArcMin180;
    } catch (const std::exception&) {
        // A failure in either derivation marks both edges unknown, even if the south edge had
        // already been worked out, so no half-known pair is returned.
        d.south = DegMin{kGridUnknownDegrees, kGridUnknownDegrees};
        d.east = DegMin{kGridUnknownDegrees, kGridUnknownDegrees};
        d.east360 = false;
    }
    return d;
}

bool save_grid_defaults(const TGridInfo& params,
                        const std::function<bool(std::string_view, int32_t)>& write) {
    bool ok = true;
    // The write stands before && so that it still runs after an earlier key has failed; with the
    // operands swapped, the first failure would skip all later keys.
    for (const GridDefaultKey& k : grid_default_keys()) ok = write(k.key, params.*k.field) && ok;
    return ok;
}

const std::vector<CellSizeItem>& all_cell_sizes() {
    static const std::vector<CellSizeItem> sizes = {
        {"1 second", 1},      {"2 seconds", 2},   {"3 seconds", 3},   {"6 seconds", 6},
        {"15 seconds", 15},   {"30 seconds", 30}, {"1 minute", 60},   {"2 minutes", 120},
        {"2.5 minutes", 150}, {"4 minutes", 240}, {"5 minutes", 300}, {"10 minutes", 600}};
    return sizes;
}

// Keeps the sizes that are whole multiples of the smallest one. For 60 seconds that leaves 1, 2,
// 4, 5 and 10 minutes; 2.5 minutes drops out because 150 % 60 is 30.
std::vector<CellSizeItem> offered_cell_sizes(int32_t min_cell_seconds) {
    const auto& all = all_cell_sizes();
    bool listed = false;
    for (const CellSizeItem& c : all) listed = listed || c.seconds == min_cell_seconds;
    // An unlisted minimum, including -1 and 0, means no limit. This return also keeps zero away
    // from the remainder below.
    if (!listed) return all;
    std::vector<CellSizeItem> out;
    for (const CellSizeItem& c : all) {
        if (c.seconds % min_cell_seconds == 0) out.push_back(c);
    }
    return out;
}

// Smallest whole number of minutes that holds a whole number of cells, so edges can be kept on
// cell borders. A 150 second cell is 2.5 minutes, so two cells are needed and the step is 5; sizes
// up to one minute fit a step of 1.
int32_t minute_step_for(int32_t cell_seconds) {
    switch (cell_seconds) {
        case 120:
            return 2;
        case 150:
            return 5;
        case 240:
            return 4;
        case 300:
            return 5;
        case 600:
            return 10;
        default:
            return 1;
    }
}

// The sign is applied after the minutes are added, so 0 degrees 30 minutes south becomes -30 and
// does not lose its hemisphere. Index 1 is the negative side here, while for longitudes it is
// index 0.
int64_t latitude_arcmin(const EdgeEntry& e) {
    const int64_t v = static_cast<int64_t>(e.deg) * 60 + e.min;
    return e.hemisphere == 1 ? -v : v;
}

// A west edge of exactly 180 degrees counts as -180 in either hemisphere. Together with
// east_arcmin this lets a whole-world grid run from -10800 to 10800 instead of collapsing to zero
// width.
int64_t west_arcmin(const EdgeEntry& e) {
    const int64_t v = static_cast<int64_t>(e.deg) * 60 + e.min;
    return (e.hemisphere == 0 || v == kArcMin180) ? -v : v;
}

// The mirror of west_arcmin: exactly 180 degrees is +180 here, whichever hemisphere is chosen.
int64_t east_arcmin(const EdgeEntry& e) {
    const int64_t v = static_cast<int64_t>(e.deg) * 60 + e.min;
    return (e.hemisphere == 0 && v != kArcMin180) ? -v : v;
}

// Repairs an entry in place and returns how many repairs were made. Minutes are carried first so
// that the degree limit sees the carried value: 45 degrees 75 minutes becomes 46 degrees 15
// minutes and counts as one.
int correct_edge(EdgeEntry& e, int32_t degree_limit, int32_t minute_step) {
    int corrections = 0;
    if (e.min >= 60) {
        e.deg += e.min / 60;
        e.min %= 60;
        ++corrections;
    }
    if (e.deg < 0) {
        e.deg = 0;
        ++corrections;
    } else if (e.deg > degree_limit) {
        e.deg = degree_limit;
        ++corrections;
    }
    if (e.min < 0) {
        e.min = 0;
        ++corrections;
    }
    // Rounds down to the step, 17 minutes with a step of 5 becoming 15. This is not counted as a
    // correction, and it needs the minutes to be non-negative, which the clamp above ensures.
    if (minute_step > 1) e.min -= e.min % minute_step;
    return corrections;
}

// Registration 1 counts the cells between the edges; otherwise one more is added because both
// edges carry a value. One degree at 3 seconds is 60 * 60 / 3 = 1200, so 1200 or 1201. The
// division drops a partial cell.
std::optional<int64_t> cell_count(int64_t high_arcmin, int64_t low_arcmin, int32_t cell_seconds,
                                  int32_t registration) {
    // Gives no count when no cell size is chosen, which also prevents division by zero, or when
    // the edges are equal or reversed.
    if (cell_seconds < 1 || high_arcmin <= low_arcmin) return std::nullopt;
    return (high_arcmin - low_arcmin) * 60 / cell_seconds + (1 - (registration == 1 ? 1 : 0));
}

// Maps the header word to its place in the list; negative words are the real types. An unknown
// word gives -1, no choice, which apply_grid_entry refuses. The order must match
// number_type_of_index and the switch in apply_grid_entry.
int number_type_index(int32_t numType) {
    switch (numType) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case -4:
            return 3;
        case -8:
            return 4;
        default:
            return -1;
    }
}

// Inverse of number_type_index; 0 stands for no valid choice, since it is not one of the type
// words.
int32_t number_type_of_index(int index) {
    static constexpr int32_t kTypes[] = {1, 2, 4, -4, -8};
    return index >= 0 && index < 5 ? kTypes[index] : 0;
}

std::optional<int32_t> read_integer(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12a" and "1.5" are refused, as are empty text and
    // numbers beyond 32 bits.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string integer_error(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

std::string GridEntryError::text() const {
    return context + std::string(CRLF) + message;
}

namespace {

int32_t integer_or_fail(std::string_view text, const std::string& context) {
    const std::optional<int32_t> v = read_integer(text);
    if (!v) fail(context, integer_error(text));
    return *v;
}

// The range question of a too small integer type: Yes cancels (nothing stored); No takes
// the type's whole range as minimum and maximum.
bool range_fits(int32_t& min, int32_t& max, int32_t low, int32_t high, int bytes,
                const std::string& range_text,
                const std::function<bool(const std::string&)>& ask_cancel,
                const std::function<void()>& beep) {
    if (min >= low && max <= high) return true;
    // The beep function may be empty and is tested before use; ask_cancel is called without such a
    // test and must be set.
    if (beep) beep();
    const std::string n = std::to_string(bytes);
    if (ask_cancel(lines({n + "-byte integer Number Type not large enough to",
                          "accommodate data, as shown by Min/Max Values", range_text, "",
                          "Cancel Operation?"}))) {
        return false;
    }
    // Both bounds are replaced even if one of them fitted: 0 to 300 as 1-byte values becomes -128
    // to 127. They are references, so the caller stores the new range.
    min = low;
    max = high;
    return true;
}

}  // namespace

// Nothing in the state changes before step 15, so a cancelled or failed entry leaves it as it was
// and the person can correct the controls and try again. The order of the steps decides which of
// several errors is reported.
GridEntryOutcome apply_grid_entry(const GridEntry& entry, GridInfoState& state,
                                  const std::function<bool(const std::string&)>& ask_cancel,
                                  const std::function<void()>& beep) {
    const uint8_t mode = effective_grid_mode(state.GridDialogMode);
    // For a new grid there is no file to describe, so the header size and byte order controls are
    // not read; length stays -1 and the byte order 0.
    const bool new_grid = mode == kGridModeMosaic || mode == kGridModeOutput;
    try {
        // 1. Latitudes.
        const int64_t north = latitude_arcmin(entry.north);
        const int64_t south = latitude_arcmin(entry.south);
        if (std::abs(north) > kArcMin90 || std::abs(south) > kArcMin90) {
            fail("Latitude Error", "Latitudes must be between -90 and 90 degrees");
        }
        if (south >= north)
            fail("Latitude Error", "Upper Latitude must be greater than Lower Latitude");

        // 2. Longitudes; an east edge west of the west edge crosses 180 degrees.
        int64_t west = west_arcmin(entry.west);
        int64_t east = east_arcmin(entry.east);
        if (std::abs(west) > kArcMin180 || std::abs(east) > kArcMin180) {
            fail("Longitude Error", "Longitudes must be between -180 and 180 degrees");
        }
        bool crosses = false;
        // An edge pair from 170 east to 170 west is 10200 and -10200; adding a full turn makes the
        // east edge 11400, so the comparison below holds. Two edges on the same side are not
        // shifted, so 20 east to 10 east is refused.
        if (west >= 0 && east <= 0) {
            east += kArcMin360;
            crosses = true;
        }
        if (west >= east)
            fail("Longitude Error", "Left Longitude must be less than Right longitude");

        // 3. The output of a translation lies inside the input grid.
        if (mode == kGridModeOutput) {
            // The extent comes from take or from an earlier accepted showing in input mode, so the
            // input grid has to be handled in this same state before its output grid.
            const formats::GridExtent& in = state.GridExtent;
            const std::string outside =
                "Output Grid Area appears to be outside bounds of Input Grid Area";
            // An input grid that ends at or before 180 degrees cannot contain an area that crosses
            // it.
            if (crosses && !in.east360) fail("Latitude/Longitude Error", outside);
            if (in.east360 && !crosses) {
                if (west < 0) west += kArcMin360;
                if (east <= 0) east += kArcMin360;
            }
            if (north > in.north || south < in.south || west < in.west || east > in.east) {
                fail("Latitude/Longitude Error", outside);
            }
            // A west edge moved beyond 180 degrees goes back into -180..180 with its east edge.
            if (west >= kArcMin180) {
                west -= kArcMin360;
                east -= kArcMin360;
            }
        }

        // 4. Cell size.
        if (entry.cell_seconds < 1) fail("Cell Size Error", "Please Choose Grid Cell Size");

        // 5. Counts.
        const int32_t rows = integer_or_fail(entry.lat_cells, "Number of Cells Error");
        const int32_t columns = integer_or_fail(entry.lon_cells, "Number of Cells Error");

        // 6. Radius.
        const int32_t radius = entry.radius < -1 ? -1 : entry.radius;

        // 7. Range.
        int32_t min = integer_or_fail(entry.min_value, "Min/Max Value Error");
        int32_t max = integer_or_fail(entry.max_value, "Min/Max Value Error");
        if (max < min) {
            if (beep) beep();
            // A reversed range is an error when the person can edit the fields. When they are
            // locked it cannot be corrected there, so the question is asked instead.
            if (entry.min_max_enabled) {
                fail("Min/Max Value Error", lines({"Stop! Max Values is less than Min Value.",
                                                   "Enter approximate values if unknown."}));
            }
            if (ask_cancel(lines({"Found Grid with Maximum value less than Minimum!", "Empty Grid?",
                                  "", "Cancel Operation?"}))) {
                return GridEntryOutcome{GridEntryOutcome::Kind::kCancelled, {}};
            }
            // Continuing with an empty grid takes the 1-byte range, which fits every integer type
            // below and so raises no second range question.
            min = -128;
            max = 127;
        }

        // 8. Precision.
        int32_t precision = entry.precision_index == 1 ? 10 : 1;

        // 9. Empty-cell value.
        const int32_t nan = integer_or_fail(entry.nan_value, "Empty Grid-Cell Value ERROR");

        // 10. Number type, with the range each integer type holds.
        int32_t numType = 0;
        switch (entry.number_type_index) {
            case 0:
                numType = 1;
                if (!range_fits(min, max, -128, 127, 1,
                                "Valid 1-byte integers must be between -128 and 127", ask_cancel,
                                beep)) {
                    return GridEntryOutcome{GridEntryOutcome::Kind::kCancelled, {}};
                }
                if (nan < -128 || nan > 127) {
                    fail("Empty Grid Cell Value ERROR!",
                         lines({"Value is too large for 1-byte integer Number Type",
                                "Valid 1-byte integers must be between -128 and 127"}));
                }
                break;
            case 1:
                numType = 2;
                if (!range_fits(min, max, -32768, 32767, 2,
                                "Valid 2-byte integers must be between -32,768 and 32,767",
                                ask_cancel, beep)) {
                    return GridEntryOutcome{GridEntryOutcome::Kind::kCancelled, {}};
                }
                if (nan < -32768 || nan > 32767) {
                    fail("Empty Grid Cell Value ERROR!",
                         lines({"Value is too large for 2-byte integer Number Type",
                                "Valid 2-byte integers must be between -32,768 and 32,767"}));
                }
                break;
            case 2:
                // No range check is needed: the values were read as 32-bit integers and therefore
                // fit.
                numType = 4;
                break;
            case 3:
            case 4:
                // Both real types share the scaling below; only the word differs.
                numType = entry.number_type_index == 3 ? -4 : -8;
                // Reals are kept in tenths: a range entered in whole units becomes tenths.
                if (precision == 1) {
                    // A range of -5 to 250 in whole units becomes -50 to 2500. The product is
                    // formed in 64 bits so that word can refuse it if it no longer fits.
                    min = word(static_cast<int64_t>(min) * 10, "Min/Max Value Error");
                    max = word(static_cast<int64_t>(max) * 10, "Min/Max Value Error");
                }
                // Set after the test above, which needs the precision as chosen; setting it
                // earlier would leave a whole-unit range unscaled.
                precision = 10;
                break;
            default:
                fail("Number Type ERROR!", "Please choose Number Type for output grid values");
        }

        // 11. Water datum.
        if (entry.datum_index != 0 && entry.datum_index != 1) {
            fail("Water Datum ERROR!", "Please choose Water Datum for output grid");
        }
        const int32_t datum = entry.datum_index;

        // 12. Embedded header size, within the file.
        int32_t length = -1;
        if (!new_grid) {
            const std::optional<int32_t> size = read_integer(entry.header_size);
            if (!size || *size < 0) {
                fail("Embedded Header Size ERROR!", "Please Determine Binary Header Size");
            }
            // The size is known to be non-negative here, so the conversion to unsigned keeps its
            // value. The limit applies when the file size is known, and a header as long as the
            // file is accepted.
            if (entry.file_known && static_cast<uint64_t>(*size) > entry.file_size) {
                fail("Embedded Header Size ERROR!",
                     "Header size " + std::to_string(*size) + " is larger than the grid file (" +
                         std::to_string(entry.file_size) + " bytes)");
            }
            length = *size;
        }

        // 13. Registration.
        if (entry.registration_index != 0 && entry.registration_index != 1) {
            fail("Cell Registration Type ERROR!", "Please Determine Cell Registration");
        }

        // 14. Byte order.
        uint8_t byte_order = 0;
        bool swapped = false;
        if (!new_grid) {
            switch (entry.byte_order_index) {
                case 0:
                    byte_order = 1;
                    break;
                case 1:
                    byte_order = 2;
                    // Only this choice marks the grid as swapped; the third one has its own code
                    // and leaves the flag false.
                    swapped = true;
                    break;
                case 2:
                    byte_order = 3;
                    break;
                default:
                    fail("Byte Order ERROR!", "Please Determine Byte Order");
            }
        }

        // 15. Store.
        const DegMin n = formats::split_arcmin(north);
        const DegMin w = formats::split_arcmin(west);
        const DegMin s = formats::split_arcmin(south);
        const DegMin e = formats::split_arcmin(east);
        // Starts from the existing header so that words the dialog does not set, such as the data
        // type and data limit, are carried over.
        TGridInfo p = state.GridParams;
        p.version = kGrd98Version;
        p.length = length;
        p.latDeg = n.deg;
        p.latMin = n.min;
        p.latSec = 0;
        p.latCellSize = entry.cell_seconds;
        p.latNumCells = rows;
        p.lonDeg = w.deg;
        p.lonMin = w.min;
        p.lonSec = 0;
        p.lonCellSize = entry.cell_seconds;
        p.lonNumCells = columns;
        p.minValue = min;
        p.maxValue = max;
        p.gridRadius = radius;
        p.precision = precision;
        p.NaNvalue = nan;
        p.numType = numType;
        p.waterDatum = datum;
        p.registration = entry.registration_index;
        p.reserved.fill(0);

        // Must be read before GridFormatWord is overwritten below, or every grid would look as if
        // it had been described by a GRD98 header.
        const bool described_grd98 = state.GridFormatWord == kGrd98Version;
        state.GridParams = p;
        state.GridSouthDeg = s.deg;
        state.GridSouthMin = s.min;
        state.GridEastDeg = e.deg;
        state.GridEastMin = e.min;
        // Uses the unsplit east edge, after any shift back in step 3, so the flag agrees with the
        // stored degrees.
        state.GridEast360 = east > kArcMin180;
        state.GridByteOrder = byte_order;
        state.GridSwapped = swapped;
        // A format already set is kept; 0 means it is still to be settled. An existing grid
        // without a GRD98 header becomes user described, and otherwise the data type picks the
        // GRD98 variant.
        if (state.GridFormat == 0) {
            if (!new_grid && !described_grd98) {
                state.GridFormat = formats::kGridFormatUserDescribed;
            } else {
                // The sign of the data type does not matter here: 2 and -2 both select the density
                // format.
                const int32_t type = p.dataType < 0 ? -p.dataType : p.dataType;
                state.GridFormat = type == 2   ? formats::kGridFormatGrd98Density
                                   : type == 3 ? formats::kGridFormatGrd98Radius
                                               : formats::kGridFormatGrd98;
            }
        }
        state.GridFormatWord = p.version;
        state.GridTypeWord = p.dataType;
        if (state.GridSaveDefaults) {
            // Takes the header as just stored, edges included. This changes the defaults in
            // memory; writing them out is the work of save_grid_defaults.
            state.GridParamDefaults = GridDefaults{p, s, e, state.GridEast360};
        }
        if (mode == kGridModeInput) {
            // Records the accepted area for a later output showing to be checked against. The east
            // edge stays above 10800 for a crossing grid, matching how step 3 compares it.
            state.GridExtent = formats::GridExtent{
                static_cast<int32_t>(north), static_cast<int32_t>(south),
                static_cast<int32_t>(west), static_cast<int32_t>(east), state.GridEast360};
        }
        return GridEntryOutcome{};
    } catch (const GridEntryError& error) {
        // Only entry errors become an outcome; any other exception passes on to the caller.
        return GridEntryOutcome{GridEntryOutcome::Kind::kError, error};
    }
}

}  // namespace tamvok::windowed
