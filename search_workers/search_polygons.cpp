/*
 * Turns the polygons of a search into an area and tests surveys against it. CCPOLY fills the
 * SearchArea with the vertex list, the enclosing box and the ten-degree squares, which TENID
 * derives from each polygon's own box. The matchers only read that area, so CCPOLY has to run
 * before them. POLYMAT loads a survey's navigation, has nav_segments cut it into outlines and
 * tracks, and leaves the test to polygon_match; ID10MAT compares square numbers alone.
 */
#include "search_workers/search_polygons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok {

using formats::format_f;
using formats::format_i;
namespace hyd = formats::hyd;

namespace {

// Multiples of 10 taken with a tolerance of 0.001 of a step: the truncations the square
// routine has always used.
int ceil_tens(double value) {
    // Adding 0.999 before cutting off the fraction rounds up unless the excess is under 0.001 of a
    // step: 30.02 gives 40, but 30.005 gives 30. Below zero truncation already rounds up, so -35
    // gives -30.
    const double q = value / 10.0;
    return 10 * static_cast<int>(q > 0 ? std::trunc(q + 0.999) : std::trunc(q - 0.001));
}
int floor_tens(double value) {
    // The mirror case: 29.995 counts as 30, while 29.9 gives 20. Below zero, 0.999 is taken off
    // first, so -35 gives -40.
    const double q = value / 10.0;
    return 10 * static_cast<int>(q > 0 ? std::trunc(q + 0.001) : std::trunc(q - 0.999));
}

// The result lies in -180..179, so 180 becomes -180 and both names of that meridian compare equal.
int wrap_longitude(int lon) {
    while (lon >= 180) lon -= 360;
    while (lon < -180) lon += 360;
    return lon;
}

// Keeps the order in which squares were first met, which is not ascending. Polygons that share a
// square add it once.
void add_square(std::vector<int16_t>& squares, int16_t square) {
    if (std::find(squares.begin(), squares.end(), square) == squares.end()) {
        squares.push_back(square);
    }
}

float e4_to_deg(int32_t value) {
    return static_cast<float>(value) / 10000.0f;
}

}  // namespace

// South and west of zero the corner is the edge farther from zero, hence the -1: the row from -10
// to 0 has latitude digit 0. Corner (-40, -70) gives quadrant 5, a = 3 and b = 6, so 5306; corner
// (30, -80) gives 7307.
int16_t ten_degree_square(int lat, int lon) {
    int quadrant, a, b;
    if (lat >= 0 && lon >= 0) {
        quadrant = 1, a = lat / 10, b = lon / 10;
    } else if (lat < 0 && lon >= 0) {
        quadrant = 3, a = -lat / 10 - 1, b = lon / 10;
    } else if (lat < 0) {
        quadrant = 5, a = -lat / 10 - 1, b = -lon / 10 - 1;
    } else {
        quadrant = 7, a = lat / 10, b = -lon / 10 - 1;
    }
    return static_cast<int16_t>(quadrant * 1000 + 100 * a + b);
}

void TENID(const LIMITS_BOX& box, std::vector<int16_t>& squares) {
    if (box.is_unset()) return;
    // Each edge is first drawn 0.01 degree inward, so a box that barely passes a multiple of 10
    // does not take the next row or column. N 42 and S 31 give top 50 and bottom 30, hence the
    // rows 30 and 40.
    int top = ceil_tens(static_cast<double>(box.N) - 0.01);
    int bottom = floor_tens(static_cast<double>(box.S) + 0.01);
    int left = floor_tens(static_cast<double>(box.W) + 0.01);
    int right = ceil_tens(static_cast<double>(box.E) - 0.01);
    if (right >= 181) right -= 360;

    // Rows: south-west corners from bottom up to below top, within -90..80.
    if (top <= bottom) {
        // The box lies along one multiple of 10: the rows on both sides of it.
        top = bottom + 10;
        // Comes after top is set, which needs the old bottom. With both at 30, top becomes 40 and
        // bottom 20, giving the rows 20 and 30.
        bottom -= 10;
    }
    // Keeps the rows on the globe: a box along the south pole would otherwise start at -100.
    bottom = std::max(bottom, -90);
    top = std::min(top, 90);

    left = wrap_longitude(left);
    right = wrap_longitude(right);
    int column = left;
    // Walks east from left and stops before right. Left 170 and right -170 give the columns 170
    // and -180. The bound of 36 steps is one full circle.
    for (int n = 0; n < 36; ++n) {
        for (int row = bottom; row < top; row += 10) {
            add_square(squares, ten_degree_square(row, column));
        }
        const int next = wrap_longitude(column + 10);
        if (next == right) break;
        column = next;
    }
}

void write_square_list(std::ostream& out, const std::vector<int16_t>& squares) {
    out << " Search Id10s:" << format_i(static_cast<int64_t>(squares.size()), 3) << '\n';
    for (int16_t square : squares) out << ' ' << format_i(square, 4) << '\n';
    out.flush();
}

void CCPOLY(const std::vector<formats::CriteriaPolygon>& polygons, SearchArea& area,
            SearchListings& echo, std::ostream* id10_diagnostics) {
    area.polygons = POLYGON_LIST{};
    area.search_box = LIMITS_BOX{};
    std::vector<float>& words = area.polygons.words;
    for (const formats::CriteriaPolygon& polygon : polygons) {
        // An empty polygon leaves just this blank line in the echo; it adds no words and is not
        // counted.
        echo.everywhere("");
        if (polygon.empty()) continue;
        const size_t count_at = words.size();
        // Holds the place of the vertex count, whose sign is known only once the box is complete.
        // A polygon of four vertices takes nine words: the count, then four pairs of latitude and
        // longitude. The place is kept as an index because push_back may move the words.
        words.push_back(0.0f);
        LIMITS_BOX polygon_box;
        for (const formats::CriteriaVertex& vertex : polygon) {
            const float lat = static_cast<float>(vertex.lat_udeg / 1e6);
            const float lon = static_cast<float>(vertex.lon_udeg / 1e6);
            words.push_back(lat);
            words.push_back(lon);
            echo.WRITE_OUT(0, "  " + format_f(lat, 7, 3) + format_f(lon, 8, 3));
        }
        // The vertices are run through twice: for this polygon's own box, then for the search box
        // shared by all polygons. The point number starts again at 1 for each run.
        int32_t npt = 0;
        for (size_t i = count_at + 1; i < words.size(); i += 2) {
            UPDATE_LIMITS(words[i], words[i + 1], polygon_box, ++npt);
        }
        npt = 0;
        for (size_t i = count_at + 1; i < words.size(); i += 2) {
            UPDATE_LIMITS(words[i], words[i + 1], area.search_box, ++npt);
        }
        // Tested before npoly grows, hence the + 1 in the message. The number counts non-empty
        // polygons only. After the throw the area is half built and not for use.
        if (polygon_box.flag &&
            polygon.size() > static_cast<size_t>(formats::cri::kMaxDatelinePolygonVertices)) {
            throw formats::FormatError("polygon " + std::to_string(area.polygons.npoly + 1) +
                                       " lies across 180 degrees and has " +
                                       std::to_string(polygon.size()) +
                                       " vertices: such a polygon has at most " +
                                       std::to_string(formats::cri::kMaxDatelinePolygonVertices));
        }
        ++area.polygons.npoly;
        // Takes the polygon's own box, not the search box, so two polygons far apart do not bring
        // in the squares between them.
        TENID(polygon_box, area.squares);
        if (id10_diagnostics != nullptr) write_square_list(*id10_diagnostics, area.squares);
        const float n = static_cast<float>(polygon.size());
        words[count_at] = polygon_box.flag ? -n : n;
    }
    // The closing line ("END OF POLYGONS") comes after one more empty polygon.
    echo.everywhere("");
    // Comes last, when every count carries the sign that marks a polygon across 180 degrees.
    FIXPOLY(area.polygons);
}

std::vector<formats::MgnPolygon> mgn_polygons(const SearchArea& area) {
    std::vector<formats::MgnPolygon> out;
    for (const PolygonEntry& entry : walk_polygons(area.polygons)) {
        formats::MgnPolygon polygon;
        // The longitudes are passed on as stored, and this flag tells the reader which range they
        // use.
        polygon.in_0_360 = entry.dateline;
        std::span<const float> v = polygon_vertices(area.polygons, entry);
        for (size_t i = 0; i + 1 < v.size(); i += 2) polygon.vertices.push_back({v[i], v[i + 1]});
        out.push_back(std::move(polygon));
    }
    return out;
}

// Two floats make one point: eight floats give 4, or -4 for a dateline segment.
int16_t NavSegment::count_word() const {
    const auto n = static_cast<int16_t>(vertices.size() / 2);
    return dateline ? static_cast<int16_t>(-n) : n;
}

std::vector<NavSegment> nav_segments(std::span<const hyd::INV_NAV_RECORD> nav, int segments) {
    std::vector<NavSegment> out;
    size_t at = 0;
    // The position runs on from segment to segment, and each pass takes at least one point, so the
    // loop ends. Fewer segments come back when the points run out first; a count of zero or less
    // gives none.
    while (static_cast<int>(out.size()) < segments && at < nav.size()) {
        NavSegment segment;
        float first_lon = 0;
        for (; at < nav.size(); ++at) {
            const hyd::INV_NAV_RECORD& point = nav[at];
            const float lat = e4_to_deg(point.lat_e4deg);
            const float lon = e4_to_deg(point.lon_e4deg);
            if (segment.vertices.empty()) first_lon = lon;
            if (std::fabs(lon - first_lon) > 180.0f) segment.dateline = true;
            segment.vertices.push_back(lat);
            segment.vertices.push_back(lon);
            if (point.code == hyd::kNavCloseOutline || point.code == hyd::kNavSinglePoint ||
                point.code == hyd::kNavTrackEnd) {
                segment.closed = point.code == hyd::kNavCloseOutline;
                // The break skips the loop's own step; without this the next segment would start
                // with this segment's end point.
                ++at;
                break;
            }
        }
        // Waits for the whole segment, since a late point may be the one that sets the flag.
        // Points at 179 and -179 differ by 358, so the second becomes 181 and the two lie side by
        // side.
        if (segment.dateline) {
            for (size_t i = 1; i < segment.vertices.size(); i += 2) {
                if (segment.vertices[i] < 0) segment.vertices[i] += 360.0f;
            }
        }
        out.push_back(std::move(segment));
    }
    return out;
}

// Tests points in both directions and stops at the first one inside. The second pass finds a small
// polygon that lies within a survey's area but holds none of its navigation points.
char polygon_match(const std::vector<NavSegment>& segments, const SearchArea& area, char result) {
    const std::vector<PolygonEntry> polygons = walk_polygons(area.polygons);
    // Navigation points inside a search polygon.
    for (const NavSegment& segment : segments) {
        for (size_t i = 0; i + 1 < segment.vertices.size(); i += 2) {
            for (const PolygonEntry& polygon : polygons) {
                if (POLY_PT(polygon.n, polygon_vertices(area.polygons, polygon),
                            segment.vertices[i], segment.vertices[i + 1])) {
                    return result;
                }
            }
        }
    }
    // A search polygon inside a survey's coverage area.
    for (const PolygonEntry& polygon : polygons) {
        std::span<const float> v = polygon_vertices(area.polygons, polygon);
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            for (const NavSegment& segment : segments) {
                // A track or single point encloses nothing.
                if (!segment.closed) continue;
                if (POLY_PT(segment.count_word(), segment.vertices, v[i], v[i + 1])) return result;
            }
        }
    }
    return 'n';
}

char POLYMAT(TamvokInterface& ti, hyd::InventoryReader& inventory, int32_t loc,
             const SearchArea& area, char result) {
    const hyd::NavSummary summary = inventory.read_nav_summary(loc);
    // The limit is checked from the summary, before the navigation is read. Exactly 2700 points
    // pass.
    if (summary.nav_points > kMaxSurveyPoints) {
        ti.fatal("STOP! " + inventory.read_number(loc) + " exceeds Inv Pts Maximum:" +
                     std::to_string(kMaxSurveyPoints) + "\r\nContact VASK",
                 "TAMVOK Search Error");
    }
    const std::vector<hyd::INV_NAV_RECORD> nav = inventory.read_navigation(loc);
    return polygon_match(nav_segments(nav, summary.nav_segments), area, result);
}

char ID10MAT(const std::vector<int16_t>& search_squares, std::span<const int16_t> survey_squares) {
    for (int16_t square : search_squares) {
        for (int16_t own : survey_squares) {
            if (own == square) return 'y';
            // Relies on the survey's squares being ascending: looking for 1200 in 1000, 1305, 7307
            // stops at 1305. The search's squares may be in any order, and an empty list on either
            // side gives 'n'.
            if (own > square) break;
        }
    }
    return 'n';
}

}  // namespace tamvok
