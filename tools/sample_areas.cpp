/*
 * Turns an area and an inventory into the list of survey locations a search would return, holding
 * coordinates as 32-bit reals so that borderline points fall as they do in the workers. Both
 * location functions round the area into a WorkerPolygon, follow the inventory's chain with walk,
 * and put each survey through the single-survey test for its kind. No state is kept between calls,
 * but the chain links must be filled beforehand, since walk throws on one that matches no entry.
 */
#include "tools/sample_areas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tamvok::sample {

namespace {

// Ten-thousandths of a degree to degrees: 423456 gives 42.3456. The division runs in double and is
// narrowed once, at the end.
float degrees_e4(int32_t v) {
    return static_cast<float>(v / 10000.0);
}

// Status of one parameter code for the type of data "INCL".
int par_pp_incl(int code) {
    // The result tells trackline_survey_in_area how to credit a slot: 1 and 3 count only the miles
    // whose navigation flag is set, 2 and 4 count all miles inside the area, 0 counts none.
    if (code >= 1 && code <= 3) return 1;
    if (code >= 4 && code <= 6) return 2;
    if (code == 7) return 3;
    if (code == 8) return 4;
    return 0;
}

// Follows the chain from start to loceof and returns indices into entries, not locations, so locs
// must run parallel to entries. A start equal to loceof gives an empty result.
template <typename Entry, typename Next>
std::vector<size_t> walk(const std::vector<Entry>& entries, const std::vector<int32_t>& locs,
                         int32_t start, int32_t loceof, Next next_of) {
    std::vector<size_t> order;
    int32_t loc = start;
    while (loc != loceof) {
        // Locations are laid out in ascending order.
        const auto it = std::lower_bound(locs.begin(), locs.end(), loc);
        // A location that is no entry's start is refused, and the size test stops a chain that
        // loops back on itself and would never reach loceof.
        if (it == locs.end() || *it != loc || order.size() > entries.size()) {
            throw std::runtime_error("inventory walk leaves the entries at location " +
                                     std::to_string(loc));
        }
        const size_t i = static_cast<size_t>(it - locs.begin());
        order.push_back(i);
        loc = next_of(entries[i]);
    }
    return order;
}

}  // namespace

WorkerPolygon worker_polygon(const formats::PredefinedArea& area) {
    WorkerPolygon polygon;
    polygon.count_word = area.count_word();
    for (const formats::AreaVertex& v : area.vertices) {
        // The files hold three decimals; the workers read them as 32-bit reals.
        polygon.lat.push_back(static_cast<float>(std::round(v.lat_deg * 1000.0) / 1000.0));
        polygon.lon.push_back(static_cast<float>(std::round(v.lon_deg * 1000.0) / 1000.0));
    }
    return polygon;
}

bool trackline_survey_in_area(const formats::trk::INV_SURVEY_ENTRY& entry,
                              const WorkerPolygon& polygon, const std::vector<int16_t>& squares) {
    bool square_found = false;
    for (int16_t s : squares) {
        for (int16_t own : entry.squares) {
            if (own == s) square_found = true;
        }
    }
    if (!square_found) return false;

    // Parameter flags of the six slots with every parameter selected; a survey dated after
    // the day of the run has its codes 1-3 as 7 and 4-6 as 8.
    std::array<int, 12> codes{};
    // Missing or non-digit codes count as 0, which par_pp_incl gives no status.
    for (size_t k = 0; k < 12 && k < entry.parameter_codes.size(); ++k) {
        const char c = entry.parameter_codes[k];
        int code = c >= '0' && c <= '9' ? c - '0' : 0;
        if (entry.words.survey_date > kArchiveToday) {
            if (code >= 1 && code <= 3) code = 7;
            if (code >= 4 && code <= 6) code = 8;
        }
        codes[k] = code;
    }
    // Parameter numbers start at 1. The highest status in the group wins: codes 2 and 5 have
    // statuses 1 and 2, so the slot gets 2.
    const auto group = [&](std::initializer_list<int> params) {
        int flag = 0;
        for (int p : params) flag = std::max(flag, par_pp_incl(codes[static_cast<size_t>(p - 1)]));
        return flag;
    };
    const std::array<int, 7> pp = {
        0, 1, group({1, 8}), group({2}), group({3}), group({4, 5, 9}), group({6, 7})};

    // miles[1] collects all miles inside the area, miles[2] to miles[6] those of the parameter
    // slots. A segment counts in full or not at all, by whether its own navigation point is
    // inside; a stored 12 adds 1.2.
    std::array<double, 7> miles{};
    for (const formats::trk::INV_NAV_RECORD& nav : entry.nav) {
        if (!point_in_polygon(polygon, degrees_e4(nav.lat_e4deg), degrees_e4(nav.lon_e4deg)))
            continue;
        const double seg = nav.segment_tenths_nm / 10.0;
        miles[1] += seg;
        for (int k = 2; k <= 6; ++k) {
            const char f = nav.flags.size() >= static_cast<size_t>(k)
                               ? nav.flags[static_cast<size_t>(k - 1)]
                               : '0';
            if (f == '2' || f == '3') miles[static_cast<size_t>(k)] += seg;
        }
    }
    // Must follow the summing, because it needs the final miles[1]. With 3.0 miles inside and 0.4
    // flagged, status 1 keeps 0.4, status 2 gives 3.0 and status 0 gives 0.
    for (int k = 2; k <= 6; ++k) {
        if (pp[static_cast<size_t>(k)] == 0) miles[static_cast<size_t>(k)] = 0;
        if (pp[static_cast<size_t>(k)] == 2 || pp[static_cast<size_t>(k)] == 4) {
            miles[static_cast<size_t>(k)] = miles[1];
        }
    }
    if (miles[1] < 0.25) return false;
    for (int k = 2; k <= 6; ++k) {
        if (miles[static_cast<size_t>(k)] >= 0.25) return true;
    }
    return false;
}

// The result keeps the chain's order, so the locations need not ascend. The polygon and its
// squares depend on the area alone and are worked out once for all surveys.
std::vector<int32_t> trackline_area_locations(const formats::trk::Inventory& inventory,
                                              const formats::PredefinedArea& area) {
    const WorkerPolygon polygon = worker_polygon(area);
    const WorkerBox box = box_of_polygon(polygon);
    const std::vector<int16_t> squares = squares_of_box(box.north, box.south, box.west, box.east);
    const std::vector<int32_t> locs = formats::trk::lay_out(inventory.entries);
    const std::vector<size_t> order =
        walk(inventory.entries, locs, inventory.header.loc1stInst, inventory.header.loceof,
             [](const formats::trk::INV_SURVEY_ENTRY& e) { return e.words.chain; });
    std::vector<int32_t> found;
    for (size_t i : order) {
        if (trackline_survey_in_area(inventory.entries[i], polygon, squares))
            found.push_back(locs[i]);
    }
    return found;
}

bool hydro_survey_in_area(const formats::hyd::INV_SURVEY_ENTRY& entry,
                          const WorkerPolygon& polygon) {
    // A survey with no parameter code from 1 to 9 is left out before any geometry is done.
    bool any_code = false;
    for (char c : entry.parameter_codes) any_code = any_code || (c >= '1' && c <= '9');
    if (!any_code) return false;

    WorkerBox survey;
    survey.north = static_cast<float>(entry.box.box.north_cdeg / 100.0);
    survey.south = static_cast<float>(entry.box.box.south_cdeg / 100.0);
    survey.west = static_cast<float>(entry.box.box.west_cdeg / 100.0);
    survey.east = static_cast<float>(entry.box.box.east_cdeg / 100.0);
    // West greater than east means the box crosses the 180th meridian: 170 to -170 becomes 170 to
    // 190, so that west stays below east.
    if (survey.west > survey.east) {
        survey.east += 360.0f;
        survey.dateline = true;
    }
    if (!boxes_meet(survey, box_of_polygon(polygon))) return false;

    // The navigation as segments ended by the codes 3, 4 and 7.
    std::vector<WorkerPolygon> segments;
    WorkerPolygon current;
    for (const formats::hyd::INV_NAV_RECORD& nav : entry.nav) {
        current.lat.push_back(degrees_e4(nav.lat_e4deg));
        current.lon.push_back(degrees_e4(nav.lon_e4deg));
        if (nav.code == formats::hyd::kNavCloseOutline ||
            nav.code == formats::hyd::kNavSinglePoint || nav.code == formats::hyd::kNavTrackEnd) {
            // count_word carries the segment's form: 1000 is added when it is not a closed
            // outline, and the sign turns negative when it crosses the 180th meridian. A
            // five-point track is 1005, or -1005 if it crosses, with a longitude of -179.5
            // rewritten as 180.5.
            int count = static_cast<int>(current.lat.size());
            if (nav.code != formats::hyd::kNavCloseOutline) count += 1000;
            bool across = false;
            for (float lon : current.lon)
                across = across || std::fabs(lon - current.lon.front()) > 180.0f;
            if (across) {
                count = -count;
                for (float& lon : current.lon) {
                    if (lon < 0.0f) lon += 360.0f;
                }
            }
            current.count_word = count;
            segments.push_back(current);
            current = WorkerPolygon{};
        }
    }
    for (const WorkerPolygon& segment : segments) {
        for (size_t i = 0; i < segment.lat.size(); ++i) {
            if (point_in_polygon(polygon, segment.lat[i], segment.lon[i])) return true;
        }
    }
    // Catches an area lying wholly within a survey's coverage, where no navigation point falls
    // inside the area. Only closed outlines enclose anything, so segments marked with the added
    // 1000 are passed over.
    for (size_t v = 0; v < polygon.lat.size(); ++v) {
        for (const WorkerPolygon& segment : segments) {
            if (std::abs(segment.count_word) >= 1000) continue;
            if (point_in_polygon(segment, polygon.lat[v], polygon.lon[v])) return true;
        }
    }
    return false;
}

std::vector<int32_t> hydro_area_locations(const formats::hyd::Inventory& inventory,
                                          const formats::PredefinedArea& area) {
    const WorkerPolygon polygon = worker_polygon(area);
    const std::vector<int32_t> locs = formats::hyd::lay_out(inventory.entries);
    // The kind decides only where the walk begins; both kinds then follow links.chain.
    const int32_t start = inventory.kind == formats::hyd::Kind::Wyk ? inventory.header.loc1stVask
                                                                    : inventory.header.loc1stship;
    const std::vector<size_t> order =
        walk(inventory.entries, locs, start, inventory.header.loceof,
             [](const formats::hyd::INV_SURVEY_ENTRY& e) { return e.links.chain; });
    std::vector<int32_t> found;
    for (size_t i : order) {
        if (hydro_survey_in_area(inventory.entries[i], polygon)) found.push_back(locs[i]);
    }
    return found;
}

}  // namespace tamvok::sample
