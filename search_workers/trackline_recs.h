// RECS: the last test a trackline or ARO88 survey passes in a search, and the routine that
// writes the survey's line into the search results file. From the survey's navigation inside
// the search polygons it decides whether enough of the wanted data lies in the area; it gives
// the survey's mileage per parameter slot and an estimate of its data records for the
// listings, the range of its data records in the area, grows the limits of the search and,
// in maintainer mode, writes the survey's block of the auxiliary file <key>.rec.
//
// Parameter slots: 1 navigation, 2 bathymetry, 3 magnetics, 4 gravity, 5 seismics, 6 "ss/ref"
// (side scan and refraction). Mileages are in nautical miles, summed as 32-bit reals.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/area_files.h"
#include "formats/header_set.h"
#include "formats/search_results.h"
#include "formats/trk_inventory.h"
#include "numerics/area_geometry.h"
#include "search_workers/matchers.h"
#include "search_workers/search_args.h"
#include "search_workers/search_polygons.h"

namespace tamvok {

inline constexpr int kSlots = 6;
using SlotMiles = std::array<float, kSlots>;
using SlotFlags = std::array<int16_t, kSlots>;

// The least mileage inside the area, nautical miles, that a survey and one of its wanted
// slots must reach.
inline constexpr float kLeastMiles = 0.25f;

// The values of one survey that RECS takes from the inventory and the driver.
struct RecsSurvey {
    int32_t loc = 0;
    std::string vask = std::string(8, ' ');
    std::string survey_id = std::string(8, ' ');
    std::array<int32_t, kSlots> record_counts{};     // slot 1: all data records of the survey
    std::array<int32_t, kSlots> mileages{};          // whole nautical miles
    std::string voldir = std::string(4, ' ');        // may be blank
    formats::trk::EntryLimits limits;                // box in whole degrees, first and last year
    std::string record_mask = std::string(20, ' ');  // ARO88: blank
    ParameterCodes codes{};                          // as the driver decoded them
    std::string institution = std::string(24, ' ');
    // The header's 1920 characters as the inventory holds them, and the header as a set of
    // lines once the auxiliary block has made one (it writes into lines 1 and 4); the
    // driver writes the set when there is one, else the text.
    std::string_view header_text;
    std::optional<formats::HEADER_RECORD_SET> header;
};

// The values of the survey at loc (records loc+1 to loc+6); the driver adds codes,
// institution and header. ARO88: zero counts and mileages in slots 2-6, a blank mask.
// Throws formats::FormatError for a damaged entry.
RecsSurvey read_recs_values(formats::trk::InventoryReader& inventory, int32_t loc);
// The same into s, whose texts keep their room from survey to survey; s's header is
// dropped and the codes, institution and header text are left as they were.
void read_recs_values(formats::trk::InventoryReader& inventory, int32_t loc, RecsSurvey& s);

// Gives the survey's next navigation point; false after the last one (at the end record).
using NavPoints = std::function<bool(formats::trk::INV_NAV_RECORD&)>;

// The navigation of the survey at loc, point by point from record loc+91. A point at or past
// loceof (the survey has no end record) throws formats::FormatError naming the place.
NavPoints inventory_nav(formats::trk::InventoryReader& inventory, int32_t loc);

// The search's side of RECS, fixed for the run.
struct RecsSearch {
    DatabaseKind kind = DatabaseKind::kTrackline;  // kTrackline or kAro88
    std::string type = "DIGI";                     // TYPE criterion
    ParameterCodes selected{};                     // selected parameters of the criteria
    int16_t slot = 1;                              // slot of the "dig" column
    bool areas = false;                            // an areas run: location lines only
    bool aux = false;                              // write the auxiliary file
};

// What RECS grows over the whole search.
struct RecsTotals {
    LIMITS_BOX found_box;                           // grown when the search has polygons
    std::string mask_union = std::string(20, '0');  // "1" where any hit's mask has one
};

// Where RECS writes; a null pointer writes nothing there.
struct RecsOutputs {
    formats::MgnWriter* results = nullptr;         // the survey line
    formats::AreaListWriter* area_list = nullptr;  // an areas run's location line
    std::ostream* aux = nullptr;                   // the survey's auxiliary block
    // The survey line, kept from hit to hit so that its texts are not made anew for each
    // (none: a line of the hit's own).
    formats::MgnSurveyLine* line = nullptr;
};

struct RecsOutcome {
    char result = 'n';    // "y" accepted, "n" rejected
    SlotMiles miles{};    // whole survey, or inside the polygons
    int32_t records = 0;  // estimated data records of the dig slot
    SlotFlags pp{};
    int32_t first_record = 0;  // first data record in the area
    int32_t last_record = 0;   // last data record in the area
    int east_deg = 0;          // the east limit as the survey line carries it
};

// RECS for the survey. With polygons (or the auxiliary file) the navigation is walked;
// without, the inventory's whole-survey counts and mileages are used. An accepted survey's
// line goes to the results file (or, in an areas run, its location to the area list), its
// box grows the found box (search with polygons) or the search box (without), its record
// mask joins the union. The auxiliary block is written only for an accepted survey. Throws
// formats::FormatError for damaged navigation.
RecsOutcome RECS(const RecsSearch& search, RecsSurvey& survey, const NavPoints& nav,
                 SearchArea& area, RecsTotals& totals, const RecsOutputs& out);

// The mileage of each slot along the navigation points inside the search polygons (every
// point when the area has none), the first and last data records in the area and, with
// aux, the auxiliary lines of the points that enter, lie in or leave the area.
struct AreaMiles {
    SlotMiles miles{};
    int32_t first_record = 0;  // 0: no point inside
    int32_t last_record = 0;
    std::vector<std::string> aux_lines;
};
AreaMiles area_miles(const SearchArea& area, const NavPoints& nav, bool aux, int16_t first_year,
                     int16_t last_year);

// The slots a survey must reach kLeastMiles in, from the selected parameters: trackline slot
// 2 for parameter 1 or 8, 3 for 2, 4 for 3, 5 for 9, 4 or 5, 6 for 6 or 7; ARO88 slots 2-6
// for parameters 1-5.
bool wanted_slot_reached(DatabaseKind kind, const ParameterCodes& selected, const SlotMiles& miles);

// trunc(count / mileage x miles + 0.1) in 32-bit reals; 0 when the mileage is 0; held to the
// range of a 32-bit integer.
int32_t estimate_records(int32_t count, int32_t mileage, float miles);

// The east limit of a survey line: a survey across 180 degrees (east below west) gets 360
// added, so that its line reads from west to east.
int adjusted_east(int west_deg, int east_deg);

// The date of each navigation point: the year is the survey's first year, and advances when
// the month goes back (a survey over New Year), never past the last year.
class NavCalendar {
  public:
    NavCalendar(int16_t first_year, int16_t last_year) : year_(first_year), last_(last_year) {}
    // yyyymmdd of the point; call point by point in navigation order.
    int32_t date(const formats::trk::INV_NAV_RECORD& point);

  private:
    int32_t year_;
    int32_t last_;
    int32_t previous_month_ = 0;
};

// One point line of the auxiliary file: date, time hhmm, latitude F8.4, longitude F9.4 and
// two flag digits, single blanks between.
std::string aux_point_line(int32_t date, int32_t clock, int32_t lat_e4deg, int32_t lon_e4deg,
                           char flag1, char flag2);
// The line that ends each survey's block.
inline constexpr std::string_view kAuxEndLine = "99999999 9999  99.9999  999.9999 9 9";

// Lines 1-12 of the survey's auxiliary block. Writes the institution into header line 1
// columns 40-78 and, when blank, the first year into line 4 columns 1-4 and the last year
// into columns 41-44; these changes stay in the header the driver writes.
std::vector<std::string> aux_head_lines(RecsSurvey& survey);

}  // namespace tamvok
