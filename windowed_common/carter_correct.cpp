/*
 * Corrects echo-sounder depths with Carter's tables and converts depths between hydrographic
 * units, both in integer arithmetic that rounds through round_ratio. A correction finds the area
 * for the position, interpolates that area's table between 100 m steps and scales the original
 * depth by the result. Its refusals are thrown inside carter_correct and turned into a note and a
 * false answer there, so callers see no exception. CarterCorrect works on the shared g_tables,
 * which OpenCarterTables must have filled first. Unit conversion needs no tables.
 */
#include "windowed_common/carter_correct.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "windowed_common/ini_file.h"
#include "windowed_common/prompter.h"

namespace tamvok::windowed {

namespace {

// NaN is spelled out because printf's spelling of it differs between platforms. A very long number
// is cut to 63 characters, not written past the buffer.
std::string fixed(double value, int decimals) {
    if (std::isnan(value)) return "NAN";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

struct CarterFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The nearest whole number to num / den (den > 0), halves to even, in exact arithmetic.
int64_t round_ratio(__int128 num, __int128 den) {
    // Working on the magnitude makes ties behave alike on both sides of zero: 5/2 gives 2, 7/2
    // gives 4 and -5/2 gives -2.
    const bool negative = num < 0;
    if (negative) num = -num;
    __int128 q = num / den;
    const __int128 r = num % den;
    if (2 * r > den || (2 * r == den && (q % 2) != 0)) ++q;
    return static_cast<int64_t>(negative ? -q : q);
}

// Null means that no tables are open.
std::unique_ptr<formats::CARTER_TABLES> g_tables;

}  // namespace

bool carter_correct(const formats::CARTER_TABLES& tables, int32_t depth_dm,
                    int32_t& corrected_dm, std::string& note, double lat, double lon) {
    try {
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(lat >= -90.0 && lat <= 90.0)) {
            throw CarterFailure("Latitude out of (-90 to +90) Bounds:" + fixed(lat, 6));
        }
        if (lon == 180.0) {
            lon = -180.0;
        } else if (!(lon >= -180.0 && lon <= 180.0)) {
            throw CarterFailure("Longitude out of (-180 to +180) Bounds:" + fixed(lon, 6));
        }
        const std::optional<int> area = formats::carter_area(tables, lat, lon);
        if (!area || *area < 1 || *area > formats::CARTER_TABLES::kAreas) {
            throw CarterFailure("function calculated Bad Area:" + std::to_string(area.value_or(0)));
        }
        // Whole metres, with ties to even in the default rounding mode: 1995 dm becomes 200 and is
        // corrected, 1994 dm becomes 199 and is left alone. Negative depths also take the early
        // return below.
        const int64_t h = static_cast<int64_t>(std::nearbyint(depth_dm / 10.0));
        if (h < formats::CARTER_TABLES::kMinCorrectedDepth_m) {
            corrected_dm = depth_dm;
            note = "Note: Uncorrected depth less than 200. No correction applied.";
            return true;
        }
        // Adjacent words at the front of the table bound the area's run of values. As h is at
        // least 200, k is at least 2, so the first value read, at w - 2, is word s itself.
        const int64_t s = tables.data_word(static_cast<size_t>(*area - 1));
        const int64_t e = tables.data_word(static_cast<size_t>(*area));
        const int64_t k = h / 100;
        const int64_t w = s + k;
        int64_t c = 0;
        if (w > e) {
            throw CarterFailure("uncorrected depth greater than table max:" + fixed(depth_dm / 10.0, 1));
        }
        // Keeps w - 2 from going negative and turning into a huge index.
        if (w < 2) throw CarterFailure("function calculated Bad Area:" + std::to_string(*area));
        // The area's last value has no successor to interpolate towards, so it serves only a depth
        // of exactly that many hundreds of metres.
        if (w == e) {
            if (h % 100 != 0) {
                throw CarterFailure("Uncorrected depth greater than table max:" +
                                    fixed(depth_dm / 10.0, 1));
            }
            c = tables.data_word(static_cast<size_t>(w - 2));
        } else {
            const int64_t t1 = tables.data_word(static_cast<size_t>(w - 2));
            const int64_t t2 = tables.data_word(static_cast<size_t>(w - 1));
            // Linear interpolation within the 100 m step; adding 50 rounds a rising step to the
            // nearest metre. For h = 1234 with t1 = 1240 and t2 = 1342: (34 * 102 + 50) / 100 =
            // 35, so c = 1275.
            c = ((h - k * 100) * (t2 - t1) + 50) / 100 + t1;
        }
        // Scaling the original decimetres by c / h keeps the tenths that h lost. With the numbers
        // above and depth_dm = 12345, 12345 * 1275 / 1234 rounds to 12755.
        const int64_t corrected = round_ratio(static_cast<__int128>(depth_dm) * c, h);
        if (corrected < INT32_MIN || corrected > INT32_MAX) {
            throw CarterFailure("corrected depth out of range:" + std::to_string(corrected));
        }
        corrected_dm = static_cast<int32_t>(corrected);
        // An empty note with true means a correction was applied; the shallow case also returns
        // true but leaves its note.
        note.clear();
        return true;
    } catch (const std::exception& failure) {
        corrected_dm = depth_dm;
        note = std::string("Carters Correct Fail:") + failure.what();
        return false;
    }
}

bool OpenCarterTables() {
    try {
        g_tables = std::make_unique<formats::CARTER_TABLES>(
            formats::read_carter_tables(std::filesystem::path(Paths[kPathSoftware])));
        return true;
    } catch (const std::exception& e) {
        // Drops tables from an earlier opening as well, so a failed reopening leaves none in use.
        g_tables.reset();
        show_error("Error, Unable to open Carters Tables Files!" + std::string(CRLF) + e.what() +
                   std::string(CRLF) + "Depths cannot be corrected.");
        return false;
    }
}

bool CloseCarterTables() {
    g_tables.reset();
    return true;
}

bool CarterCorrect(int32_t depth_dm, int32_t& corrected_dm, std::string& note, double lat,
                   double lon) {
    if (!g_tables) {
        corrected_dm = depth_dm;
        note = "Carters Correct Fail:Carters Tables Files are not open";
        return false;
    }
    return carter_correct(*g_tables, depth_dm, corrected_dm, note, lat, lon);
}

// Holds the depth as the fraction num / den, multiplies it by the factor f_num / f_den and rounds
// once at the end. An empty result is a failure with a reason, whereas kNoDepth is a normal answer
// that sets none.
std::optional<int32_t> convert_depth_units(int32_t value, int16_t code, uint8_t kind,
                                           std::string& reason) {
    if (value == kNoDepth || code == 0) return kNoDepth;
    // Tested before the code is looked at, so an unknown code with an unknown kind gives kNoDepth
    // and no reason.
    if (kind != kDecimetres && kind != kTenthsOfFeet && kind != kTenthsOfFathoms) return kNoDepth;
    // The value as a rational number of the code's unit, and its unit.
    enum class Unit { kFathoms, kFeet, kTenthsOfFeet, kTenthsOfFathoms, kMetres, kDecimetres };
    Unit unit;
    int64_t num = value;
    int64_t den = 1;
    const int64_t v = value;
    switch (code) {
        case 125:  // fathoms and feet: F = v div 10 + (v mod 10) / 6 fathoms
            unit = Unit::kFathoms;
            // 123 is 12 fathoms 3 feet: 75 / 6 fathoms, or 228.6 dm, which rounds to 229. Division
            // and remainder both truncate towards zero, so -123 gives -75 / 6.
            num = 6 * (v / 10) + (v % 10);
            den = 6;
            break;
        case 128:  // feet and a fraction
        case 131: {  // fathoms and a fraction
            unit = code == 128 ? Unit::kFeet : Unit::kFathoms;
            // The last digit is the denominator, the one before it the numerator, and the rest the
            // whole part: 1234 is 12 and 3/4, giving 51 / 4. For a negative value n comes out
            // negative like the whole part, while d is made positive because round_ratio needs a
            // positive denominator.
            const int64_t n = (v / 10) - (v / 100) * 10;
            const int64_t d = std::abs(v - (v / 10) * 10);
            if (d == 0) {
                reason = "No fraction denominator in depth " + std::to_string(value) +
                         " (Units Carto Code " + std::to_string(code) + ")";
                return std::nullopt;
            }
            num = (v / 100) * d + n;
            den = d;
            break;
        }
        case 126: unit = Unit::kFeet; break;
        case 127: unit = Unit::kTenthsOfFeet; break;
        case 129: unit = Unit::kFathoms; break;
        case 130: unit = Unit::kTenthsOfFathoms; break;
        case 710: unit = Unit::kMetres; break;
        case 711: unit = Unit::kDecimetres; break;
        default:
            reason = "Illegal Units Carto Code: " + std::to_string(code);
            return std::nullopt;
    }
    // Factors into the kind as fractions (the suite's own constants: 1 fathom = 18.288 dm,
    // 1 foot = 3.048 dm, 1 m = 32.8084 tenths of feet = 5.46807 tenths of fathoms).
    int64_t f_num = 1;
    int64_t f_den = 1;
    // A unit that already matches the kind has no line here and keeps the factor 1.
    switch (unit) {
        case Unit::kFathoms:
            if (kind == kDecimetres) f_num = 18288, f_den = 1000;
            if (kind == kTenthsOfFeet) f_num = 60;
            if (kind == kTenthsOfFathoms) f_num = 10;
            break;
        case Unit::kFeet:
            if (kind == kDecimetres) f_num = 3048, f_den = 1000;
            if (kind == kTenthsOfFeet) f_num = 10;
            if (kind == kTenthsOfFathoms) f_num = 10, f_den = 6;
            break;
        case Unit::kTenthsOfFeet:
            if (kind == kDecimetres) f_num = 3048, f_den = 10000;
            if (kind == kTenthsOfFathoms) f_den = 6;
            break;
        case Unit::kTenthsOfFathoms:
            if (kind == kDecimetres) f_num = 18288, f_den = 10000;
            if (kind == kTenthsOfFeet) f_num = 6;
            break;
        case Unit::kMetres:
            if (kind == kDecimetres) f_num = 10;
            if (kind == kTenthsOfFeet) f_num = 328084, f_den = 10000;
            if (kind == kTenthsOfFathoms) f_num = 546807, f_den = 100000;
            break;
        case Unit::kDecimetres:
            if (kind == kTenthsOfFeet) f_num = 328084, f_den = 100000;
            if (kind == kTenthsOfFathoms) f_num = 546807, f_den = 1000000;
            break;
    }
    const int64_t result = round_ratio(static_cast<__int128>(num) * f_num,
                                       static_cast<__int128>(den) * f_den);
    // The arithmetic is wider than the result, so a large value can outgrow 32 bits: 2000000000
    // metres is ten times that in decimetres.
    if (result < INT32_MIN || result > INT32_MAX) {
        reason = "Depth out of range: " + std::to_string(value);
        return std::nullopt;
    }
    return static_cast<int32_t>(result);
}

int32_t DepthTranslation::translate_depth(int32_t value, int16_t code, uint8_t kind) {
    std::string reason;
    std::optional<int32_t> result = convert_depth_units(value, code, kind, reason);
    if (result) return *result;
    // insert reports true only for a new text. The reason for an unknown code names just the code,
    // so it shows once per code, but a zero denominator also names the value and shows once for
    // each different value.
    if (failures_.insert(reason).second) {
        show_error("translate_depth Conversion ERROR!" + std::string(CRLF) + reason);
    }
    return kNoDepth;
}

int32_t translate_depth(int32_t value, int16_t code, uint8_t kind) {
    // A fresh pass remembers nothing, so a repeated failure is shown on every call; keep one
    // DepthTranslation for a whole file instead.
    DepthTranslation pass;
    return pass.translate_depth(value, code, kind);
}

}  // namespace tamvok::windowed
