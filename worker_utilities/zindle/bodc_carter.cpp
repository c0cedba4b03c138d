/*
 * Looks up a Carter area and corrects a depth by reading the raw words of the two tables. FINAR
 * turns a position into a row and a whole-degree longitude, then walks that row's pairs of start
 * longitude and area; DCORR takes an area and interpolates in that area's depths. Both count
 * records from 1 and read through one checked accessor, so a bad offset gives the "none" value
 * instead of a read outside the vector. They keep no state, and FINAR's text lines go to the
 * caller's vector.
 */
#include "worker_utilities/zindle/bodc_carter.h"

#include <initializer_list>
#include <optional>

namespace tamvok::utilities::zindle {

namespace {

// Record n (from 1) of a table: its word n - 1; nothing outside the table.
std::optional<int64_t> record(const std::vector<int32_t>& words, int64_t n) {
    if (n < 1 || n > static_cast<int64_t>(words.size())) return std::nullopt;
    return words[static_cast<size_t>(n - 1)];
}

int sign_of(int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

std::string numbers(std::initializer_list<int64_t> values) {
    std::string out;
    for (int64_t v : values) out += " " + std::to_string(v);
    return out;
}

}  // namespace

int FINAR(const formats::CARTER_TABLES& tables, int32_t D, int32_t m, int32_t G, int32_t n,
          bool debug, std::vector<std::string>& lines) {
    lines.push_back("Orig: latd,latm,lond,lonm=" + numbers({D, m, G, n}));
    int area = kNoArea;
    // A zero part goes with either sign, so -0.5 may come as 0 and -500000.
    if (sign_of(D) * sign_of(m) < 0 || sign_of(G) * sign_of(n) < 0) return area;
    if (D == 90 && m == 0) {
        if (debug) lines.push_back("BODC final2 irec=" + numbers({0}));
        return 1;
    }
    const int64_t T = m >= 0 ? static_cast<int64_t>(D) + 1 : static_cast<int64_t>(D) - 1;
    if (T < -90 || T > 90) return area;
    const int64_t g = static_cast<int64_t>(G) + sign_of(n);
    if (g < -540 || g > 540) return area;

    // 9.5 gives R = 9 and record 81; -9.5 gives R = -10 and record 100; a whole -10 has m = 0, so
    // R = -9 and record 99.
    const int64_t R = (D >= 0 && m >= 0) ? D : T;
    const int64_t row_record = 90 - R;
    if (debug) lines.push_back("******************* BODC ilat=" + numbers({row_record}));

    int64_t L = G;
    // One addition is enough because g is at least -540 here.
    if (L < -179 && !(L == -180 && n == 0)) {
        L += 360;
    } else {
        while (L > 179 && !(L == 180 && n < 0)) L -= 360;
    }
    // Rounds down to the whole degree: -30.25 becomes -31.
    if (n < 0) L -= 1;
    if (debug) lines.push_back("******************* BODC ilon=" + numbers({L}));

    const std::vector<int32_t>& a = tables.area_words;
    const std::optional<int64_t> a1 = record(a, row_record);
    const std::optional<int64_t> a2 = record(a, row_record + 1);
    if (!a1 || !a2) return area;
    if (debug) lines.push_back("BODC irec1,irec2,irec=" + numbers({*a1, *a2, *a1 + 1}));

    int64_t taken = 0;
    for (int64_t p = *a1 + 1; p + 1 <= *a2; p += 2) {
        const std::optional<int64_t> start = record(a, p);
        const std::optional<int64_t> pair_area = record(a, p + 1);
        if (!start || !pair_area) return kNoArea;
        // Starts ascend, so the area kept is that of the last pair not beyond L.
        if (*start > L) break;
        area = static_cast<int>(*pair_area);
        taken = p;
        if (*start == L) break;
    }
    if (debug && taken != 0) lines.push_back("BODC final1 irec=" + numbers({taken}));
    return area;
}

int32_t DCORR(const formats::CARTER_TABLES& tables, int32_t d, int area) {
    if (area < 1 || area > formats::CARTER_TABLES::kAreas) return kNoDepth;
    if (d < formats::CARTER_TABLES::kMinCorrectedDepth_m) return d;
    const std::vector<int32_t>& w = tables.data_words;
    const std::optional<int64_t> F = record(w, area);
    const std::optional<int64_t> E = record(w, area + 1);
    if (!F || !E) return kNoDepth;
    const int64_t k = d / 100;
    // The depth for 100 * k metres is record F + k - 1. For 2345 between 2330 and 2432, 45 * 102 +
    // 50 = 4640, which gives 46 and so 2376.
    if (*F + k < *E) {
        const std::optional<int64_t> v1 = record(w, *F + k - 1);
        const std::optional<int64_t> v2 = record(w, *F + k);
        if (!v1 || !v2) return kNoDepth;
        return static_cast<int32_t>(((d % 100) * (*v2 - *v1) + 50) / 100 + *v1);
    }
    // The last table depth has no right neighbour, so only its exact hundred is answered.
    if (*F + k == *E && d % 100 == 0) {
        const std::optional<int64_t> v = record(w, *F + k - 1);
        return v ? static_cast<int32_t>(*v) : kNoDepth;
    }
    return kNoDepth;
}

}  // namespace tamvok::utilities::zindle
