// GMT's published Carter table, read as GMT lays it out, for checking the suite's Carter
// correction against a table it does not read itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamvok::retrieval::testing {

inline const std::filesystem::path kGmtCarterFile = "/usr/share/gmt/mgg/carter.d";

// GMT's carter.d: comment lines, the count of true depths and the depths (0, 100, 200 ... m
// per zone), "Carter Offset Table", the count and the 86 zone offsets (counted from 1),
// "Carter Zone Table", the count and the 64800 zone numbers by bin = 360 x floor(lat + 90)
// + floor(lon mod 360).
class GmtCarter {
  public:
    static std::optional<GmtCarter> load(const std::filesystem::path& path = kGmtCarterFile) {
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

    // The zone's true depths T1 and T2 in metres for k x 100 and (k + 1) x 100 m around a
    // whole-metre uncorrected depth h, k = h div 100 (both the last one when h is the
    // table's last depth), or nothing beyond the zone's table.
    std::optional<std::pair<int64_t, int64_t>> bracket(int zone, int h) const {
        const int first = offset_.at(static_cast<size_t>(zone - 1)) - 1;  // 0 m, from 0
        const int count =
            offset_.at(static_cast<size_t>(zone)) - offset_.at(static_cast<size_t>(zone - 1));
        const int k = h / 100;
        if (k + 1 < count) {
            return std::pair<int64_t, int64_t>{depth_.at(static_cast<size_t>(first + k)),
                                               depth_.at(static_cast<size_t>(first + k + 1))};
        }
        if (k + 1 == count && h % 100 == 0) {
            const int64_t last = depth_.at(static_cast<size_t>(first + k));
            return std::pair<int64_t, int64_t>{last, last};
        }
        return std::nullopt;
    }

    // GMT's true depth in metres for a whole-metre uncorrected depth h (h >= 100): linear
    // between T1 and T2; nothing beyond the zone's table.
    std::optional<double> true_depth(int zone, int h) const {
        const auto t = bracket(zone, h);
        if (!t) return std::nullopt;
        const double t1 = static_cast<double>(t->first);
        const double t2 = static_cast<double>(t->second);
        return t1 + 0.01 * (h - 100 * (h / 100)) * (t2 - t1);
    }

    // The depth in decimetres of a record with travel time twt_e4s (1/10000 s) and no
    // corrected depth at (lat, lon), with its correction code, by the trackline worker's
    // rounding: with T1 and T2 around the whole-metre 1500 m/s depth h,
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
        const auto t = bracket(zone(lat, lon), h);
        if (!t) return {hd, "97"};
        const auto [t1, t2] = *t;
        const int64_t c = ((h - 100 * (h / 100)) * (t2 - t1) + 50) / 100 + t1;
        const int32_t d = static_cast<int32_t>(std::trunc(static_cast<double>(c) * hd / h));
        if (d <= 0) return {hd, "97"};
        return {d, "63"};
    }

  private:
    std::vector<int> depth_;
    std::vector<int> offset_;
    std::vector<int> zone_;
};

}  // namespace tamvok::retrieval::testing
