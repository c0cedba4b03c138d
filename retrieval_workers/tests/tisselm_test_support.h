// What the Tisselm tests share: GMT's published Carter table (gmt_carter.h) and the
// expected output lines written from the layouts, independently of the format modules.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/tests/gmt_carter.h"
#include "retrieval_workers/tests/retrieval_test_support.h"

namespace tamvok::retrieval::tisselm_testing {

using testing::GmtCarter;
using testing::kGmtCarterFile;
using testing::padded;

inline const std::string kTisselm = TAMVOK_BIN "/tisselm";
// Every field of an output record.
inline const std::string kAll24(24, '1');

// One decoded trackline record, in the units of the compressed files.
struct TrackRecord {
    int32_t lat = 0, lon = 0;  // 1/100000 degree
    int32_t date = 99999999, time = 9999999, twt = 999999, depth = 999999;
    int32_t mag1 = 999999, mag2 = 999999, magres = 99999, msd = 99999;
    int32_t grav = 9999999, eot = 99999;
    int32_t tz = 0, diu = 9999, faa = 9999;
    std::string pt = "9", bt = "9", rs = "9", nq = "9", bc = "99", sl = "99999", sp = "999999";
};

// Fixed-width pieces, written with printf as the layouts describe them.
inline std::string digits(int64_t v, int w) {  // zero-filled, no sign; asterisks when too wide
    char b[64];
    std::snprintf(b, sizeof b, "%0*lld", w, static_cast<long long>(v));
    std::string s = b;
    return v < 0 || static_cast<int>(s.size()) > w ? std::string(static_cast<size_t>(w), '*') : s;
}
inline std::string signed_digits(int64_t v, int w) {  // sign always, zero-filled
    char b[64];
    std::snprintf(b, sizeof b, "%+0*lld", w, static_cast<long long>(v));
    std::string s = b;
    return static_cast<int>(s.size()) > w ? std::string(static_cast<size_t>(w), '*') : s;
}
inline std::string right(int64_t v, int w) {
    char b[64];
    std::snprintf(b, sizeof b, "%*lld", w, static_cast<long long>(v));
    std::string s = b;
    return static_cast<int>(s.size()) > w ? std::string(static_cast<size_t>(w), '*') : s;
}
inline std::string real(double v, int w, int d) {
    char b[64];
    std::snprintf(b, sizeof b, "%*.*f", w, d, v);
    return b;
}

// The 24 fields of an MGD77 data record; a truncated line keeps the fields whose mask
// character is "1".
inline std::string a77_line(std::string_view survey_id, const TrackRecord& r,
                            std::string_view fields = "111111111111111111111111") {
    const std::string f[24] = {"5",
                               padded(survey_id, 8),
                               signed_digits(r.tz, 3),
                               digits(r.date, 8),
                               digits(r.time, 7),
                               signed_digits(r.lat, 8),
                               signed_digits(r.lon, 9),
                               r.pt,
                               digits(r.twt, 6),
                               digits(r.depth, 6),
                               r.bc,
                               r.bt,
                               digits(r.mag1, 6),
                               digits(r.mag2, 6),
                               signed_digits(r.magres, 6),
                               r.rs,
                               signed_digits(r.diu, 5),
                               signed_digits(r.msd, 6),
                               digits(r.grav, 7),
                               signed_digits(r.eot, 6),
                               signed_digits(r.faa, 5),
                               r.sl,
                               r.sp,
                               r.nq};
    std::string line;
    for (size_t p = 0; p < 24; ++p) {
        if (p < fields.size() && fields[p] == '1') line += f[p];
    }
    return line;
}

// HYD93 line of a trackline record: id, latitude and longitude in millionths with sign and
// zero fill, the depth (the travel time x 0.75, rounded, when there is none), "0", "711".
inline std::string a93_line(std::string_view survey_id, const TrackRecord& r,
                            std::string_view fields = "111111111111111111111111") {
    int64_t depth = r.depth;
    if (depth == 999999 && r.twt != 999999) depth = std::llround(r.twt * 0.75);
    const std::string f[6] = {padded(survey_id, 8),
                              signed_digits(int64_t{r.lat} * 10, 9),
                              signed_digits(int64_t{r.lon} * 10, 10),
                              right(depth, 6),
                              "0",
                              "711"};
    std::string line;
    for (size_t p = 0; p < 6; ++p) {
        if (p < fields.size() && fields[p] == '1') line += f[p];
    }
    return line;
}

// Little-endian pieces of the binary outputs.
inline void put_le(std::string& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace tamvok::retrieval::tisselm_testing
