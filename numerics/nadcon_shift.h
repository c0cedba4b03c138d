// NADCON datum shift between the 1927 datums (and the early island datums) and NAD 83.
//
// Seven areas, each a pair of grids (.las latitude shifts, .los longitude shifts, in
// arc-seconds, formats/nadcon_grid.h) in the software folder, searched in the order of
// formats::kNadconAreas (first match wins). A point is inside an area when it lies
// strictly inside the grid's extent. The shift at a point is the bilinear interpolation
// of the four surrounding nodes; a forward shift (old datum to NAD 83) gives
// latitude + dphi / 3600 and longitude - dlam / 3600 (dlam positive west). The inverse
// iterates the forward shift until the position agrees to 1e-9 degree.
//
// The grids are read and checked once when NadconGrids opens them and stay in memory. The
// only window output goes through a line callback; nothing here waits for an answer.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/format_error.h"
#include "formats/nadcon_grid.h"

namespace tamvok {

// The direction key.
enum class NadconDirection : int32_t {
    kToNad83 = 1,     // old datum to NAD 83
    kFromNad83 = -1,  // NAD 83 to the old datum (iterated)
};

inline constexpr int kNadconAreaCount = static_cast<int>(formats::kNadconAreas.size());
inline constexpr int kNadconMaxIterations = 9;
inline constexpr double kNadconTolerance_deg = 1e-9;
// Misses of one survey listed in the window; later ones are only counted.
inline constexpr int32_t kNadconListedMisses = 5;

// Where the window lines go (the worker's window, a diagnostics file, a test's list).
using WindowLines = std::function<void(const std::string&)>;

// A datum area: code (5 characters) and name (34 characters), blank-padded.
struct DatumArea {
    std::string code;
    std::string name;

    bool operator==(const DatumArea&) const = default;
};

enum class NadconStatus {
    kShifted,
    kOutOfBounds,    // the point (or an inverse guess) lies outside every area
    kNoConvergence,  // the inverse did not converge in kNadconMaxIterations passes
};

struct NadconShift {
    NadconStatus status = NadconStatus::kOutOfBounds;
    // The shifted position; the position given when no shift was made (forward), or the
    // last guess (no convergence).
    double lon_deg = 0;
    double lat_deg = 0;
    // Longitude shift (positive west) and latitude shift (positive north), arc-seconds:
    // shifted longitude = longitude - dlam / 3600, latitude = latitude + dphi / 3600.
    // 0 when no shift was made.
    double dlam_sec = 0;
    double dphi_sec = 0;
    // Display name of the area used (15 characters); empty when none.
    std::string area_name;

    bool shifted() const { return status == NadconStatus::kShifted; }
};

// One area that could not be opened.
struct NadconOpenFailure {
    std::filesystem::path las_path;
    std::filesystem::path los_path;
    std::string reason;
};

class NadconGrids {
  public:
    // DGRIDS: reads the seven grid pairs <software folder><base>.las/.los, checking each
    // pair (header fields, spacing, the two headers agreeing, file sizes). An area that
    // cannot be read is left out; its error block goes to the window. Writes the heading,
    // the error blocks and the table of opened areas to the window.
    static NadconGrids open(const std::filesystem::path& software_folder, WindowLines window = {});
    // Areas already in memory, in the order of formats::kNadconAreas (an empty slot: an
    // area that is not open). Writes nothing.
    explicit NadconGrids(std::array<std::optional<formats::NadconArea>, 7> areas,
                         WindowLines window = {});

    void set_window(WindowLines window) { window_ = std::move(window); }

    // Number of areas opened.
    int area_count() const;
    // All seven areas are open (the hydrographic driver needs them all).
    bool complete() const { return area_count() == kNadconAreaCount; }
    const std::vector<NadconOpenFailure>& failures() const { return failures_; }
    // The opened areas' table lines, as DGRIDS lists them.
    std::vector<std::string> area_table() const;

    // FIND_HDATUM_FILE: the datum area of a point (longitude east positive; a positive
    // longitude is also tried as its western equivalent, longitude - 360, as the records
    // are); "ZUVXX" and "Undetermined Datum" outside every area, counted as a miss.
    DatumArea FIND_HDATUM_FILE(double lon_deg, double lat_deg);
    // TO83: the forward shift of one point. Outside every area: status kOutOfBounds, the
    // position unchanged, counted as a miss.
    NadconShift TO83(double lon_deg, double lat_deg);
    // TRANSF: the shift in either direction. The inverse reports kOutOfBounds as soon as a
    // forward evaluation finds no area, and kNoConvergence (with its report lines in the
    // window) when kNadconMaxIterations passes do not converge.
    NadconShift TRANSF(double lon_deg, double lat_deg, NadconDirection direction);

    // The out-of-bounds counter: misses since the last reset. The first
    // kNadconListedMisses misses are listed in the window.
    int32_t out_of_bounds() const { return misses_; }
    void reset_out_of_bounds() { misses_ = 0; }

  private:
    struct Area {
        formats::NadconAreaName name;
        formats::NadconArea grids;
    };

    const Area* area_containing(double lon_deg, double lat_deg) const;
    void miss(const std::string& prefix, double lon_deg, double lat_deg);
    void line(const std::string& text) const;

    std::vector<Area> areas_;
    std::vector<NadconOpenFailure> failures_;
    WindowLines window_;
    int32_t misses_ = 0;
};

// The error block of an area that could not be opened.
std::vector<std::string> nadcon_open_failure_block(const NadconOpenFailure& failure);
// The report of an inverse shift that did not converge.
std::vector<std::string> nadcon_max_iterations_lines(const NadconShift& shift);

// A shift in degrees: the survey's own shift or the fallback. Latitude positive north,
// longitude positive west, applied as latitude + dlat and longitude - dlon.
struct DegreeShift {
    double dlat_deg = 0;
    double dlon_deg = 0;

    bool operator==(const DegreeShift&) const = default;
};

// The survey's own shift from its search-result values (thousandths of an arc-second);
// nothing when both are 0.
std::optional<DegreeShift> survey_shift_from_values(int32_t lat_shift_msec, int32_t lon_shift_msec);

// The fallback shift of a survey: the NADCON shift at its centre in the survey's
// direction (a positive longitude taken as longitude - 360). Nothing when it cannot be
// computed (the centre outside every area, or no convergence): the driver then either
// delivers the survey's out-of-bounds records without a NADCON shift, saying so, or skips
// the survey.
std::optional<DegreeShift> nadcon_centre_fallback(NadconGrids& grids, double lon_deg,
                                                  double lat_deg, NadconDirection direction);

// How the positions of one survey are converted (set per survey by the driver).
struct SurveyDatumShift {
    bool convert = false;  // a NADCON conversion (conversion code other than "ZUV00")
    NadconDirection direction = NadconDirection::kToNad83;
    std::optional<DegreeShift> survey_shift;  // applied first, when present
    std::optional<DegreeShift> fallback;      // for records outside every area
};

struct ShiftedPosition {
    int32_t lat_udeg = 0;
    int32_t lon_udeg = 0;
    bool out_of_bounds = false;  // NADCON found no shift for the record
    bool unshifted = false;      // out of bounds and no fallback: no NADCON shift applied

    bool operator==(const ShiftedPosition&) const = default;
};

// A record whose position cannot be shifted to a position of the globe (a damaged record
// or shift): a failure of the datum conversion, not of the reading.
class DatumShiftError : public formats::FormatError {
  public:
    using formats::FormatError::FormatError;
};

// The position of one record after its survey's conversion: the survey shift; then, with a
// conversion, a positive longitude taken as longitude - 360 and the NADCON shift (the
// fallback for a record outside every area, none when there is no fallback), a longitude
// below -180 brought back by 360; rounded to millionths of a degree, halves away from
// zero. Without a conversion the longitude is not folded. grids may be null when
// convert is false. Throws DatumShiftError for a result that is no position.
ShiftedPosition shift_record_position(NadconGrids* grids, const SurveyDatumShift& shift,
                                      int32_t lat_udeg, int32_t lon_udeg);

}  // namespace tamvok
