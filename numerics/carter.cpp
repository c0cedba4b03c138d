#include "numerics/carter.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "formats/fields.h"

namespace tamvok {

namespace {

constexpr int32_t kMetresPerTableStep = 100;

// The 1500 m/s depth in decimetres must be an int32 for the correction to start.
bool nominal_depth_fits(float twt_s) {
    const double hd = std::round(static_cast<double>(twt_s) * 7500.0);
    return std::isfinite(hd) && hd >= std::numeric_limits<int32_t>::min() &&
           hd <= std::numeric_limits<int32_t>::max();
}

// A truncated corrected depth the depth field can carry: 0 .. kMaxCorrectedDepth_dm. Not
// finite, negative or wider than the field is a failed correction.
bool corrected_depth_fits(double corrected_dm) {
    return std::isfinite(corrected_dm) && corrected_dm >= 0.0 &&
           corrected_dm <= static_cast<double>(kMaxCorrectedDepth_dm);
}

}  // namespace

double carter_wrap_longitude(double lon_deg) {
    if (lon_deg >= -180.0 && lon_deg < 180.0) return lon_deg;
    double wrapped = std::fmod(lon_deg + 180.0, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    wrapped -= 180.0;
    // fmod of a value a hair under a whole turn can round up to 180.
    return wrapped >= 180.0 ? wrapped - 360.0 : wrapped;
}

int32_t nominal_depth_dm(float twt_s) {
    return static_cast<int32_t>(std::lround(static_cast<double>(twt_s) * 7500.0));
}

CarterCorrector::CarterCorrector(formats::CARTER_TABLES tables) : tables_(std::move(tables)) {}

CarterCorrector CarterCorrector::open(const std::filesystem::path& software_folder) {
    return CarterCorrector(formats::read_carter_tables(software_folder));
}

CarterCall CarterCorrector::CARTER(double lat_deg, double lon_deg, float twt_s) const {
    CarterCall call;
    // A travel time whose depth is not even an int32 is beyond every table: a failure.
    if (!nominal_depth_fits(twt_s)) return call;
    const int32_t h = static_cast<int32_t>(std::lround(static_cast<double>(twt_s) * 750.0));
    const int32_t hd = nominal_depth_dm(twt_s);
    if (h < formats::CARTER_TABLES::kMinCorrectedDepth_m) {
        call.corrected_dm = hd;
        return call;
    }
    const double lat = std::fmax(-90.0, std::fmin(90.0, lat_deg));
    const double lon = carter_wrap_longitude(lon_deg);
    const std::optional<int> area = std::isfinite(lat) && std::isfinite(lon)
                                        ? formats::carter_area(tables_, lat, lon)
                                        : std::nullopt;
    if (!area || *area < 1 || *area > formats::CARTER_TABLES::kAreas) {
        call.window_lines.push_back("PROGRAM ERROR impossible carter area is " +
                                    std::to_string(area.value_or(0)));
        return call;
    }
    call.area = *area;
    const std::optional<int32_t> true_m = formats::carter_true_depth_m(tables_, *area, h);
    if (!true_m) {
        call.window_lines.push_back(
            "Carter's Table Maximum exceeded by depth:" + formats::format_i(h, 6) + " meters");
        return call;
    }
    const double corrected_dm =
        std::trunc(static_cast<double>(*true_m) * static_cast<double>(hd) / h);
    // A damaged table can give a depth the field cannot hold (or not even an int32): the
    // correction then fails with kCarterFailed, and the caller falls back to 1500 m/s.
    if (!corrected_depth_fits(corrected_dm)) return call;
    call.corrected_dm = static_cast<int32_t>(corrected_dm);
    return call;
}

TravelTimeDepth CarterCorrector::depth_from_travel_time(int32_t twt_e4s, double lat_deg,
                                                        double lon_deg, std::string_view survey_id,
                                                        bool debug) const {
    const float twt = static_cast<float>(twt_e4s) / 10000.0f;
    CarterCall call = CARTER(lat_deg, lon_deg, twt);
    TravelTimeDepth out;
    out.carter_result = call.corrected_dm;
    out.window_lines = std::move(call.window_lines);
    if (call.corrected_dm > 0) {
        out.depth_dm = call.corrected_dm;
        out.code = std::string(kCarterCorrectedCode);
        return out;
    }
    out.depth_dm = nominal_depth_dm(twt);
    out.code = std::string(kNominalVelocityCode);
    const std::string id(formats::trim_right(survey_id));
    out.window_lines.push_back(id + ": Unable to Correct depth with Carter's");
    out.window_lines.push_back("Corrected value will be based on 1500 meters/sec sound velocity.");
    if (debug) {
        out.window_lines.push_back(id + ":Carter Fail. Use 1500 m/s" +
                                   formats::format_f(twt, 10, 4) +
                                   formats::format_i(call.corrected_dm, 8) +
                                   formats::format_i(out.depth_dm, 8) + " " + out.code);
    }
    out.window_lines.push_back("");
    return out;
}

}  // namespace tamvok
