// Depths from two-way travel times, corrected with Carter's tables (formats/carter_tables.h)
// for the trackline retrieval worker.
//
// The uncorrected depth at 1500 m/s is h = travel time x 750 metres (hd = x 7500
// decimetres), both rounded to the nearest whole number. Under 200 m it is taken as it is.
// Otherwise the Carter area of the position (its one-degree cell) and the area's table give
// the true depth C for h, and the corrected depth is C x hd / h decimetres, truncated:
// correction code "63". A position without an area, or a depth beyond its area's table,
// fails: the depth is then hd with code "97" (1500 m/s). So does a corrected depth that is
// not finite, negative or wider than the six-digit MGD77 depth field (a damaged table), and a
// travel time whose 1500 m/s depth is not an int32. No area is ever carried over from an
// earlier position.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/carter_tables.h"

namespace tamvok {

// MGD77 bathymetric correction codes.
inline constexpr std::string_view kCarterCorrectedCode = "63";
inline constexpr std::string_view kNominalVelocityCode = "97";
// CARTER's result when it could not correct.
inline constexpr int32_t kCarterFailed = -999;
// The largest corrected depth: the MGD77 depth field has six digits, and 999999 is its
// "no depth" value.
inline constexpr int32_t kMaxCorrectedDepth_dm = 999998;

// The result of one CARTER call.
struct CarterCall {
    int32_t corrected_dm = kCarterFailed;   // decimetres, or kCarterFailed
    int area = 0;                           // the Carter area used; 0 when none was needed or found
    std::vector<std::string> window_lines;  // what the failure writes to the window
};

// A depth for a record that has a travel time but no corrected depth.
struct TravelTimeDepth {
    int32_t depth_dm = 0;
    std::string code;  // "63" (Carter) or "97" (1500 m/s)
    int32_t carter_result = kCarterFailed;
    // CARTER's own lines and, on the 1500 m/s fallback, its note (with a diagnostics line
    // when asked for) and an empty line.
    std::vector<std::string> window_lines;

    bool corrected() const { return code == kCarterCorrectedCode; }
};

// A longitude brought into -180 (included) .. 180 (excluded) by whole turns.
double carter_wrap_longitude(double lon_deg);
// The depth at 1500 m/s: nearest decimetre of twt x 7500, halves away from zero.
int32_t nominal_depth_dm(float twt_s);

class CarterCorrector {
  public:
    // Tables already read and checked (formats::read_carter_tables checks both indexes).
    explicit CarterCorrector(formats::CARTER_TABLES tables);
    // Reads and checks cartarea.bin and cartdata.bin in the software folder. Throws
    // formats::FormatError naming the file and the place.
    static CarterCorrector open(const std::filesystem::path& software_folder);

    const formats::CARTER_TABLES& tables() const { return tables_; }

    // CARTER: the corrected depth for a travel time in seconds at a position in degrees
    // (latitude held to -90..90, longitude wrapped into -180..180). kCarterFailed when it
    // cannot correct: no area, a depth beyond the area's table (each with its window line),
    // a travel time whose 1500 m/s depth is not an int32, or a corrected depth outside
    // 0 .. kMaxCorrectedDepth_dm (both without one).
    CarterCall CARTER(double lat_deg, double lon_deg, float twt_s) const;

    // The depth of a record with travel time twt_e4s (1/10000 s) and no corrected depth:
    // CARTER's result when above 0 (code "63"), else the 1500 m/s depth (code "97") with the
    // note naming the survey; debug adds the diagnostics line.
    TravelTimeDepth depth_from_travel_time(int32_t twt_e4s, double lat_deg, double lon_deg,
                                           std::string_view survey_id, bool debug = false) const;

  private:
    formats::CARTER_TABLES tables_;
};

}  // namespace tamvok
