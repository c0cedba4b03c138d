/*
 * Splits the records of a search result into plot frames and works out the map view of one survey.
 * A frame follows from its start index: build_frame picks the records by the framing word and also
 * returns where the neighbouring frames start, so a caller steps through the plot by passing next
 * or previous back in as the new start, beginning with first_frame_start. Frames name records by
 * index, so they hold only for the results vector they were built from.
 */
#include "frontend/resultmap/plot_frames.h"

#include <algorithm>

namespace tamvok::frontend {

using windowed::k180_udeg;
using windowed::k360_udeg;
using windowed::k90_udeg;

namespace {

enum class Group { kSource, kPlatform };

const std::string& group_text(const PlotRecord& r, Group g) {
    return g == Group::kSource ? r.source : r.platform;
}

// Collects the start's group forwards, then finds the previous frame backwards in two steps. For
// sources A, A, B, B, A, all with the parameter, a start at 2 gives records 2 and 3, next 4 and
// previous 0. A group can fill several frames, since records of another group break its run.
void build_grouped(const std::vector<PlotRecord>& results, int start, int p, Group g,
                   PlotFrame& frame) {
    const int n = static_cast<int>(results.size());
    const std::string& own = group_text(results[static_cast<size_t>(start)], g);
    frame.records = {start};
    frame.next = start;
    for (int i = start + 1; i < n; ++i) {
        const PlotRecord& r = results[static_cast<size_t>(i)];
        if (!has_parameter(r, p)) continue;
        if (group_text(r, g) != own) {
            frame.next = i;
            break;
        }
        frame.records.push_back(i);
    }
    frame.previous = start;
    int r = -1;
    for (int i = start - 1; i >= 0; --i) {
        const PlotRecord& rec = results[static_cast<size_t>(i)];
        if (has_parameter(rec, p) && group_text(rec, g) != own) {
            r = i;
            break;
        }
    }
    if (r < 0) return;
    const std::string& theirs = group_text(results[static_cast<size_t>(r)], g);
    // Record r is the last one of the earlier run, so the scan goes on to the run's first record,
    // where its frame starts.
    int earliest = r;
    for (int i = r - 1; i >= 0; --i) {
        const PlotRecord& rec = results[static_cast<size_t>(i)];
        if (!has_parameter(rec, p)) continue;
        if (group_text(rec, g) != theirs) break;
        earliest = i;
    }
    frame.previous = earliest;
}

}  // namespace

bool has_parameter(const PlotRecord& record, int parameter_index) {
    // A flag string shorter than the index counts as not surveyed, which also keeps the access
    // below inside the string.
    if (parameter_index < 1 || parameter_index > static_cast<int>(record.params.size())) {
        return false;
    }
    return record.params[static_cast<size_t>(parameter_index - 1)] != '0';
}

std::optional<int> first_frame_start(const std::vector<PlotRecord>& results, int parameter_index) {
    for (size_t i = 0; i < results.size(); ++i) {
        if (has_parameter(results[i], parameter_index)) return static_cast<int>(i);
    }
    return std::nullopt;
}

PlotFrame build_frame(const std::vector<PlotRecord>& results, int start, std::string_view framing,
                      int parameter_index, std::string_view key, std::string_view parameter_word) {
    PlotFrame frame;
    frame.start = start;
    frame.previous = frame.next = start;
    const int n = static_cast<int>(results.size());
    // A start outside the results gives an empty frame without a caption, whose previous and next
    // are that same start.
    if (start < 0 || start >= n) return frame;
    const PlotRecord& own = results[static_cast<size_t>(start)];
    const std::string head = "Tamvok Key:" + std::string(key);
    const std::string tail = "   " + std::string(parameter_word);

    if (framing == "SOUR") {
        build_grouped(results, start, parameter_index, Group::kSource, frame);
        frame.caption = head + " Source:" + own.source + tail;
    } else if (framing == "PLAT") {
        build_grouped(results, start, parameter_index, Group::kPlatform, frame);
        frame.caption = head + " Platform:" + own.platform + tail;
    } else if (framing == "SURV" || framing == "SLIM") {
        frame.records = {start};
        for (int i = start - 1; i >= 0; --i) {
            if (has_parameter(results[static_cast<size_t>(i)], parameter_index)) {
                frame.previous = i;
                break;
            }
        }
        for (int i = start + 1; i < n; ++i) {
            if (has_parameter(results[static_cast<size_t>(i)], parameter_index)) {
                frame.next = i;
                break;
            }
        }
        frame.caption = head + " Survey:" + own.number + "  " + own.survey_id;
    } else {
        for (int i = 0; i < n; ++i) {
            if (has_parameter(results[static_cast<size_t>(i)], parameter_index)) {
                frame.records.push_back(i);
            }
        }
        frame.caption = head + tail;
    }
    return frame;
}

TMapLimits survey_limits_view(int32_t north, int32_t south, int32_t west, int32_t east,
                              int64_t unit_udeg) {
    // The products are formed in 64 bits so that they cannot overflow before the clamp.
    int64_t n = int64_t{north} * unit_udeg;
    int64_t s = int64_t{south} * unit_udeg;
    int64_t w = int64_t{west} * unit_udeg;
    int64_t e = int64_t{east} * unit_udeg;
    // Latitudes may come in either order, but west and east are not swapped, because west beyond
    // east means a crossing.
    if (n < s) std::swap(n, s);
    if (n == s) {
        n += unit_udeg;
        s -= unit_udeg;
    }
    n = std::clamp<int64_t>(n, -k90_udeg, k90_udeg);
    s = std::clamp<int64_t>(s, -k90_udeg, k90_udeg);
    w = std::clamp<int64_t>(w, -k180_udeg, k180_udeg);
    e = std::clamp<int64_t>(e, -k180_udeg, k180_udeg);
    uint8_t flag = 0;
    if (w == e) {
        // Both edges at -180 with a unit of one degree become -181 and -179, then 179 and 181 with
        // the flag set.
        w -= unit_udeg;
        e += unit_udeg;
        if (w < -k180_udeg) {
            w += k360_udeg;
            e += k360_udeg;
        }
        if (e > k180_udeg) flag = 1;
    } else if (w > e) {
        // West 170 and east -170 become 170 and 190.
        e += k360_udeg;
        flag = 1;
    }
    return TMapLimits{windowed::kLimitsData, static_cast<int32_t>(n), static_cast<int32_t>(s),
                      static_cast<int32_t>(w), static_cast<int32_t>(e), flag};
}

}  // namespace tamvok::frontend
