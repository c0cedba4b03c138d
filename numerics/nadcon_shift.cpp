/*
 * Moves positions between the old datums and NAD 83 by interpolating arc-second shifts from grids
 * held in memory. Opening reads the grid pairs and keeps those that could be read, in their search
 * order. A record then enters through shift_record_position, which applies the survey's own shift,
 * folds the longitude west, and calls TRANSF; that calls TO83 once for a forward shift or
 * repeatedly for an inverse one. Both TO83 and FIND_HDATUM_FILE add to one miss counter, which
 * runs on until reset_out_of_bounds is called. Window text goes through the line method.
 */
#include "numerics/nadcon_shift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok {

namespace {

namespace fs = std::filesystem;
using formats::format_f;
using formats::format_i;

constexpr double kSecondsPerDegree = 3600.0;

// The western equivalent of a positive longitude: the grids (Alaska reaches -194) lie
// west of 0.
double western(double lon_deg) {
    // 170 becomes -190, which a grid reaching -194 can hold; 0 and negative longitudes pass
    // unchanged.
    return lon_deg > 0 ? lon_deg - 360.0 : lon_deg;
}

int32_t nearest_whole(double value) {
    return static_cast<int32_t>(std::lround(value));
}

// Degrees to millionths of a degree, halves away from zero. A damaged position that
// cannot be one is refused rather than wrapped.
int32_t to_udeg(double deg) {
    const double udeg = std::round(deg * 1e6);
    // The negated form also refuses NaN, for which both comparisons are false; converting NaN or
    // an out-of-range double to int32 would be undefined.
    if (!(udeg >= INT32_MIN && udeg <= INT32_MAX)) {
        throw DatumShiftError("position " + std::to_string(deg) +
                              " degrees lies outside any latitude or longitude");
    }
    return static_cast<int32_t>(udeg);
}

// Bilinear interpolation of one grid at the fractional node position (xgrid, ygrid),
// counted from 1, as the published NADCON COEFF and SURF do.
double interpolate(const formats::NadconGrid& grid, double xgrid, double ygrid) {
    const formats::NadconGridHeader& h = grid.header;
    // A point strictly inside lies in a cell whose east and north nodes exist; rounding at
    // the far edge is kept inside the last cell.
    const int32_t jcol = std::clamp(static_cast<int32_t>(xgrid), 1, h.nc - 1);
    // Truncation picks the cell and the remainder is the place in it: xgrid 3.25 gives column 3
    // and x 0.25. If rounding makes xgrid equal to nc, the column is nc - 1 and x is 1, which
    // yields the eastern nodes. The clamp needs at least two rows and two columns.
    const int32_t irow = std::clamp(static_cast<int32_t>(ygrid), 1, h.nr - 1);
    // Rows count northward and columns eastward, so tee1 is the south-west node, tee3 south-east,
    // tee2 north-west and tee4 north-east.
    const double tee1 = grid.node(irow, jcol);
    const double tee3 = grid.node(irow, jcol + 1);
    const double tee2 = grid.node(irow + 1, jcol);
    const double tee4 = grid.node(irow + 1, jcol + 1);
    const double ay = tee1;
    const double bee = tee3 - tee1;
    const double cee = tee2 - tee1;
    const double dee = tee4 - tee3 - tee2 + tee1;
    const double x = xgrid - jcol;
    const double y = ygrid - irow;
    // With nodes tee1 = 1, tee3 = 2, tee2 = 3 and tee4 = 5 the terms are 1, 1, 2 and 1; at the
    // cell's middle this gives 1 + 0.5 + 1 + 0.25 = 2.75, the mean of the four.
    return ay + bee * x + cee * y + dee * x * y;
}

}  // namespace

// The text is collected first because the window callback belongs to the object, which is built
// only after all areas were tried. Only a FormatError is turned into a left-out area; another
// exception ends the opening.
NadconGrids NadconGrids::open(const fs::path& software_folder, WindowLines window) {
    std::array<std::optional<formats::NadconArea>, 7> areas;
    std::vector<NadconOpenFailure> failures;
    std::vector<std::string> lines = {"      NADCON Horizontal Datum Grids", std::string(79, '=')};
    for (size_t i = 0; i < formats::kNadconAreas.size(); ++i) {
        const fs::path base = software_folder / std::string(formats::kNadconAreas[i].base_name);
        try {
            areas[i] = formats::read_nadcon_area(base);
        } catch (const formats::FormatError& e) {
            NadconOpenFailure failure{fs::path(base.string() + ".las"),
                                      fs::path(base.string() + ".los"), e.what()};
            for (const std::string& l : nadcon_open_failure_block(failure)) lines.push_back(l);
            // Moved only after its block was built, since the move empties the paths the block
            // prints.
            failures.push_back(std::move(failure));
        }
    }
    NadconGrids grids(std::move(areas), std::move(window));
    grids.failures_ = std::move(failures);
    for (const std::string& l : lines) grids.line(l);
    for (const std::string& l : grids.area_table()) grids.line(l);
    return grids;
}

// Slot i takes its names from kNadconAreas[i], so the array must keep that order. Empty slots are
// dropped, and the remaining areas stay in order because the search returns the first match.
NadconGrids::NadconGrids(std::array<std::optional<formats::NadconArea>, 7> areas,
                         WindowLines window)
    : window_(std::move(window)) {
    for (size_t i = 0; i < areas.size(); ++i) {
        if (areas[i]) areas_.push_back({formats::kNadconAreas[i], std::move(*areas[i])});
    }
}

int NadconGrids::area_count() const {
    return static_cast<int>(areas_.size());
}

std::vector<std::string> NadconGrids::area_table() const {
    std::vector<std::string> lines = {
        std::string(25, ' ') + "Latitude" + std::string(7, ' ') + "Longitude",
        "     Area Name     " + std::string("     MIN    MAX ") + "     MIN    MAX " + "(degrees)"};
    for (const Area& a : areas_) {
        const formats::NadconGridHeader& h = a.grids.header();
        // Longitudes are printed positive west, so the signs are turned and the eastern edge comes
        // first: a grid from -194 to -128 shows 128 and 194.
        lines.push_back(" '" + formats::format_a(a.name.display_name, 15) + "'" + "  " +
                        format_i(nearest_whole(h.ymin_deg), 7) +
                        format_i(nearest_whole(h.ymax_deg()), 7) + "  " +
                        format_i(nearest_whole(-h.xmax_deg()), 7) +
                        format_i(nearest_whole(-static_cast<double>(h.xmin_deg)), 7));
    }
    return lines;
}

void NadconGrids::line(const std::string& text) const {
    // Calling an empty std::function would throw, so without a callback the text is dropped.
    if (window_) window_(text);
}

const NadconGrids::Area* NadconGrids::area_containing(double lon_deg, double lat_deg) const {
    for (const Area& a : areas_) {
        // The pointer refers into areas_ and is good only while that vector is unchanged. A failed
        // search is not counted here; the callers do that through miss.
        if (a.grids.contains(lon_deg, lat_deg)) return &a;
    }
    return nullptr;
}

void NadconGrids::miss(const std::string& prefix, double lon_deg, double lat_deg) {
    ++misses_;
    // The count is raised first, so the fifth miss is still listed and the sixth is not. A point
    // asked for twice counts twice.
    if (misses_ <= kNadconListedMisses) {
        line(prefix + format_f(lat_deg, 11, 6) + format_f(lon_deg, 11, 6));
    }
}

DatumArea NadconGrids::FIND_HDATUM_FILE(double lon_deg, double lat_deg) {
    // Only the search uses the folded longitude; a miss line shows the longitude as it was given.
    if (const Area* a = area_containing(western(lon_deg), lat_deg)) {
        return {std::string(a->name.datum_code), std::string(a->name.datum_name)};
    }
    miss(" * Lat/Lon Point is out of NADCON bounds:", lon_deg, lat_deg);
    return {std::string(formats::kNadconNoAreaCode), std::string(formats::kNadconNoAreaName)};
}

// Positive longitudes are not folded here, so callers must pass them already west of 0. The early
// return relies on NadconShift starting as kOutOfBounds with zero shifts.
NadconShift NadconGrids::TO83(double lon_deg, double lat_deg) {
    NadconShift shift;
    shift.lon_deg = lon_deg;
    shift.lat_deg = lat_deg;
    const Area* a = area_containing(lon_deg, lat_deg);
    if (a == nullptr) {
        miss("** Lat/Lon Point is out of NADCON bounds:", lon_deg, lat_deg);
        return shift;
    }
    const formats::NadconGridHeader& h = a->grids.header();
    // Node positions start at 1: longitude -99.5 in a grid from -100 with spacing 0.25 gives 0.5 /
    // 0.25 + 1 = 3.
    const double xgrid = (lon_deg - h.xmin_deg) / std::fabs(static_cast<double>(h.dx_deg)) + 1.0;
    const double ygrid = (lat_deg - h.ymin_deg) / std::fabs(static_cast<double>(h.dy_deg)) + 1.0;
    shift.dphi_sec = interpolate(a->grids.las, xgrid, ygrid);
    shift.dlam_sec = interpolate(a->grids.los, xgrid, ygrid);
    shift.lat_deg = lat_deg + shift.dphi_sec / kSecondsPerDegree;
    shift.lon_deg = lon_deg - shift.dlam_sec / kSecondsPerDegree;
    shift.area_name = std::string(a->name.display_name);
    shift.status = NadconStatus::kShifted;
    return shift;
}

// The inverse calls TO83 on guesses, so a guess outside every area also adds a miss, listed with
// the guess's coordinates.
NadconShift NadconGrids::TRANSF(double lon_deg, double lat_deg, NadconDirection direction) {
    if (direction == NadconDirection::kToNad83) return TO83(lon_deg, lat_deg);

    // Find the old-datum position whose forward shift gives (lon_deg, lat_deg).
    double xt = lon_deg;
    double yt = lat_deg;
    NadconShift last;
    for (int pass = 1; pass <= kNadconMaxIterations; ++pass) {
        last = TO83(xt, yt);
        if (!last.shifted()) {
            // A fresh result, because last holds the guess, which may have moved away from the
            // caller's position.
            NadconShift out;
            out.lon_deg = lon_deg;
            out.lat_deg = lat_deg;
            return out;
        }
        const double dx = lon_deg - last.lon_deg;
        const double dy = lat_deg - last.lat_deg;
        if (std::fabs(dx) <= kNadconTolerance_deg && std::fabs(dy) <= kNadconTolerance_deg) {
            NadconShift out;
            out.status = NadconStatus::kShifted;
            out.lon_deg = xt;
            out.lat_deg = yt;
            // Signs follow the forward convention: input latitude + dphi / 3600 gives yt, and
            // input longitude - dlam / 3600 gives xt.
            out.dphi_sec = (yt - lat_deg) * kSecondsPerDegree;
            out.dlam_sec = (lon_deg - xt) * kSecondsPerDegree;
            out.area_name = last.area_name;
            return out;
        }
        // For a target of -100 and dlam 3.6 the forward result is -100.001, so the next guess is
        // -99.999. Later passes subtract the remaining error from the guess; an axis already
        // within tolerance stays put.
        if (pass == 1) {
            // The first guess undoes the forward shift at the point itself.
            if (std::fabs(dx) > kNadconTolerance_deg)
                xt = lon_deg + last.dlam_sec / kSecondsPerDegree;
            if (std::fabs(dy) > kNadconTolerance_deg)
                yt = lat_deg - last.dphi_sec / kSecondsPerDegree;
        } else {
            if (std::fabs(dx) > kNadconTolerance_deg) xt -= last.lon_deg - lon_deg;
            if (std::fabs(dy) > kNadconTolerance_deg) yt -= last.lat_deg - lat_deg;
        }
    }
    // The position is the guess as corrected after the last pass, not evaluated again; both shifts
    // stay 0.
    NadconShift out;
    out.status = NadconStatus::kNoConvergence;
    out.lon_deg = xt;
    out.lat_deg = yt;
    out.area_name = last.area_name;
    for (const std::string& l : nadcon_max_iterations_lines(out)) line(l);
    return out;
}

std::vector<std::string> nadcon_open_failure_block(const NadconOpenFailure& failure) {
    return {"",
            "      *********** ERROR ***********",
            "      The default horizontal datum grid files",
            "      " + failure.las_path.string(),
            "      " + failure.los_path.string(),
            "      do not exist or are corrupt!",
            "      ********RE-INSTALL TAMVOK************",
            ""};
}

std::vector<std::string> nadcon_max_iterations_lines(const NadconShift& shift) {
    return {" *** MAXIMUM ITERATIONS EXCEEDED!! ***", " *** CALL PROGRAMMER FOR HELP ***",
            " LATITUDE =" + format_f(shift.lat_deg, 14, 9),
            " LONGITUDE =" + format_f(shift.lon_deg, 14, 9), " GRID AREA =" + shift.area_name};
}

std::optional<DegreeShift> survey_shift_from_values(int32_t lat_shift_msec,
                                                    int32_t lon_shift_msec) {
    // Both must be 0 to mean no shift; a single 0 is a valid component. 3600000 thousandths make a
    // degree, so 1800 becomes 0.0005 degree.
    if (lat_shift_msec == 0 && lon_shift_msec == 0) return std::nullopt;
    return DegreeShift{lat_shift_msec / 3600000.0, lon_shift_msec / 3600000.0};
}

std::optional<DegreeShift> nadcon_centre_fallback(NadconGrids& grids, double lon_deg,
                                                  double lat_deg, NadconDirection direction) {
    // A centre outside every area adds a miss to the counter of grids, as a record would.
    const NadconShift shift = grids.TRANSF(western(lon_deg), lat_deg, direction);
    if (!shift.shifted()) return std::nullopt;
    return DegreeShift{shift.dphi_sec / kSecondsPerDegree, shift.dlam_sec / kSecondsPerDegree};
}

ShiftedPosition shift_record_position(NadconGrids* grids, const SurveyDatumShift& s,
                                      int32_t lat_udeg, int32_t lon_udeg) {
    double lat = lat_udeg / 1e6;
    double lon = lon_udeg / 1e6;
    if (s.survey_shift) {
        lat += s.survey_shift->dlat_deg;
        // Subtracted because longitude shifts are positive west, as in TO83.
        lon -= s.survey_shift->dlon_deg;
    }
    ShiftedPosition out;
    if (s.convert) {
        if (grids == nullptr) throw std::logic_error("a datum conversion without NADCON grids");
        // Must come before TRANSF, which searches with the longitude as given.
        lon = western(lon);
        const NadconShift shift = grids->TRANSF(lon, lat, s.direction);
        if (shift.shifted()) {
            lat = shift.lat_deg;
            lon = shift.lon_deg;
        } else {
            // Set for an inverse that did not converge too, as shifted() is false for both
            // outcomes. The fallback is added to the position before TRANSF, with the survey shift
            // already in it.
            out.out_of_bounds = true;
            if (s.fallback) {
                lat += s.fallback->dlat_deg;
                lon -= s.fallback->dlon_deg;
            } else {
                out.unshifted = true;
            }
        }
        // Undoes the fold: 170 was searched as -190 and returns as about 170. Exactly -180 is
        // kept.
        if (lon < -180.0) lon += 360.0;
    }
    out.lat_udeg = to_udeg(lat);
    out.lon_udeg = to_udeg(lon);
    return out;
}

}  // namespace tamvok
