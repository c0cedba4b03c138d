// What the Tisselm tests share: GMT's published Carter table read as GMT lays it out, the
// correction it gives by the trackline worker's rounding, and the expected output lines
// written from the layouts, independently of the format modules.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::retrieval::tisselm_testing {

namespace fs = std::filesystem;

inline const fs::path kGmtCarterFile = "/usr/share/gmt/mgg/carter.d";

// GMT's carter.d: comment lines, the count of true depths and the depths (0, 100, 200 ... m
// per zone), "Carter Offset Table", the count and the 86 zone offsets (counted from 1),
// "Carter Zone Table", the count and the 64800 zone numbers by bin = 360 x floor(lat + 90)
// + floor(lon mod 360).
class GmtCarter {
  public:
    static std::optional<GmtCarter> load(const fs::path& path = kGmtCarterFile) {
        std::ifstream in(path);
        if (!in) return std::nullopt;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '#') continue;
            lines.push_back(line);
        }
        GmtCarter t;
        size_t at = 0;
        auto section = [&](std::vector<int>& into) {
            const int n = std::stoi(lines.at(at++));
            for (int i = 0; i < n; ++i) into.push_back(std::stoi(lines.at(at++)));
        };
        section(t.depth_);
        if (lines.at(at++) != "Carter Offset Table") return std::nullopt;
        section(t.offset_);
        if (lines.at(at++) != "Carter Zone Table") return std::nullopt;
        section(t.zone_);
        if (t.offset_.size() != 86 || t.zone_.size() != 64800) return std::nullopt;
        return t;
    }

    int zone(double lat, double lon) const {
        int ilat = static_cast<int>(std::floor(lat + 90.0));
        if (ilat > 179) ilat = 179;
        double l = std::fmod(lon, 360.0);
        if (l < 0) l += 360.0;
        int ilon = static_cast<int>(std::floor(l));
        if (ilon > 359) ilon = 359;
        return zone_.at(static_cast<size_t>(360 * ilat + ilon));
    }

    // The depth in decimetres of a record with travel time twt_e4s (1/10000 s) and no
    // corrected depth at (lat, lon), with its correction code: the zone's true depths T1
    // and T2 for k x 100 and (k + 1) x 100 m around the whole-metre 1500 m/s depth h give
    // C = ((h - 100 k)(T2 - T1) + 50) div 100 + T1, and the depth is the 1500 m/s depth in
    // decimetres scaled by C / h, truncated ("63"); under 200 m the 1500 m/s depth ("63");
    // beyond the zone's table, or no depth at all, the 1500 m/s depth with "97".
    struct Depth {
        int32_t depth_dm;
        std::string code;
    };
    Depth depth(double lat, double lon, int32_t twt_e4s) const {
        const float twt = static_cast<float>(twt_e4s) / 10000.0f;
        const int32_t h = static_cast<int32_t>(std::lround(twt * 750.0));
        const int32_t hd = static_cast<int32_t>(std::lround(twt * 7500.0));
        if (h < 200) return {hd, hd > 0 ? "63" : "97"};
        const int z = zone(lat, lon);
        const int first = offset_.at(static_cast<size_t>(z - 1)) - 1;  // 0 m, from 0
        const int count =
            offset_.at(static_cast<size_t>(z)) - offset_.at(static_cast<size_t>(z - 1));
        const int k = h / 100;
        int64_t c = 0;
        if (k + 1 < count) {
            const int64_t t1 = depth_.at(static_cast<size_t>(first + k));
            const int64_t t2 = depth_.at(static_cast<size_t>(first + k + 1));
            c = ((h - 100 * k) * (t2 - t1) + 50) / 100 + t1;
        } else if (k + 1 == count && h % 100 == 0) {
            c = depth_.at(static_cast<size_t>(first + k));
        } else {
            return {hd, "97"};
        }
        const int32_t d = static_cast<int32_t>(std::trunc(static_cast<double>(c) * hd / h));
        if (d <= 0) return {hd, "97"};
        return {d, "63"};
    }

  private:
    std::vector<int> depth_;
    std::vector<int> offset_;
    std::vector<int> zone_;
};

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
inline std::string padded(std::string_view text, size_t w) {
    std::string s(text.substr(0, std::min(text.size(), w)));
    s.resize(w, ' ');
    return s;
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

inline std::string with_crlf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

// Little-endian pieces of the binary outputs.
inline void put_le(std::string& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace tamvok::retrieval::tisselm_testing
