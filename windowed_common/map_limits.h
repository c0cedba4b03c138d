// TMapLimits: the windowed programs' area record (a view, a data extent, a search area),
// in micro-degrees. Used in memory only.
#pragma once

#include <cstdint>

namespace tamvok::windowed {

inline constexpr int32_t kMicroDegreesPerDegree = 1000000;
inline constexpr int32_t k90_udeg = 90 * kMicroDegreesPerDegree;
inline constexpr int32_t k180_udeg = 180 * kMicroDegreesPerDegree;
inline constexpr int64_t k360_udeg = 360LL * kMicroDegreesPerDegree;

// Kinds of area.
enum LimitsKind : uint8_t {
    kLimitsEmpty = 0,     // the first point given to UpdateExtent replaces the edges
    kLimitsData = 1,      // data or original extent
    kLimitsWorld180 = 2,  // the world from -180 to 180
    kLimitsWorld360 = 3,  // the world from 0 to 360
    kLimitsView = 4,      // any other view
    // 5 and above: a program's own areas (the front-end: 9 drawn search areas, 10 search
    // limits, 11 survey limits, 13 plot limits).
    kLimitsSearchAreas = 9,
    kLimitsSearch = 10,
    kLimitsSurvey = 11,
    kLimitsPlot = 13,
};

struct TMapLimits {
    uint8_t kind = kLimitsEmpty;
    int32_t top = 0;     // north edge, micro-degrees
    int32_t bottom = 0;  // south edge
    int32_t left = 0;    // west edge
    int32_t right = 0;   // east edge
    // 0: longitudes kept in -180..180; 1: in 0..360 (a box across 180 has right above 180).
    uint8_t lon360 = 0;

    bool operator==(const TMapLimits&) const = default;

    static constexpr TMapLimits world180() {
        return TMapLimits{kLimitsWorld180, k90_udeg, -k90_udeg, -k180_udeg, k180_udeg, 0};
    }
    static constexpr TMapLimits world360() {
        return TMapLimits{kLimitsWorld360, k90_udeg, -k90_udeg, 0,
                          static_cast<int32_t>(k360_udeg), 1};
    }
    // Whether the record keeps its invariants: bottom <= top within -90..90, left <= right,
    // edges within -180..180 (flag 0) or 0..360 (flag 1).
    bool valid() const;
};

}  // namespace tamvok::windowed
