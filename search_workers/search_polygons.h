// The search area of a search: the polygons of the criteria file, the search box that holds
// them, and the WMO ten-degree squares their boxes touch; and the two area matchers,
// POLYMAT (navigation and coverage areas of a hydrographic or Wyk survey against the
// polygons) and ID10MAT (ten-degree squares of a trackline or ARO88 survey against the
// search's squares).
//
// Ten-degree square number: quadrant x 1000 + 100 x latitude tens + longitude tens, the
// quadrants 1 north-east, 3 south-east, 5 south-west, 7 north-west; 0-10 N 0-10 E is 1000.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "formats/criteria.h"
#include "formats/hyd_inventory.h"
#include "formats/search_results.h"
#include "numerics/area_geometry.h"
#include "search_workers/search_listings.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok {

struct SearchArea {
    POLYGON_LIST polygons;  // dateline polygons (count <= 0) in 0..360 after CCPOLY
    LIMITS_BOX search_box;  // grown by every vertex; unset without polygons
    std::vector<int16_t> squares;

    bool has_polygons() const { return polygons.npoly > 0; }
};

// The number of the ten-degree square whose south-west corner is (lat, lon), both multiples
// of 10 with -90 <= lat < 90 and -180 <= lon < 180.
int16_t ten_degree_square(int lat, int lon);

// Appends the ten-degree squares the box touches (edges taken with a tolerance of 0.01
// degree) to squares, each once. A box that rounds to no latitude span (it lies along a
// multiple of 10) covers the two rows that meet there; a longitude span that rounds to none
// covers all 36 columns. Ends on any box.
void TENID(const LIMITS_BOX& box, std::vector<int16_t>& squares);

// Turns the polygons of the criteria file into the search area: each polygon with its
// vertex count (negated for a polygon whose box crosses 180 degrees, whose negative
// longitudes then get 360 added), the search box and the ten-degree squares. Echoes each
// polygon after an empty line, one line per vertex, and one more empty line at the end.
// With id10_diagnostics (zidorez's debug flag) the square list is written after each
// polygon: "Search Id10s:" and the count, then one square a line. A polygon across 180
// degrees of more than formats::cri::kMaxDatelinePolygonVertices vertices (the most the
// search results file can carry) throws formats::FormatError.
void CCPOLY(const std::vector<formats::CriteriaPolygon>& polygons, SearchArea& area,
            SearchListings& echo, std::ostream* id10_diagnostics = nullptr);

// The square list as the diagnostics show it.
void write_square_list(std::ostream& out, const std::vector<int16_t>& squares);

// The polygons as the search results file carries them.
std::vector<formats::MgnPolygon> mgn_polygons(const SearchArea& area);

// The most navigation points a survey may have for POLYMAT.
inline constexpr int kMaxSurveyPoints = 2700;

// One navigation segment of a survey, ready for POLY_PT.
struct NavSegment {
    std::vector<float> vertices;  // (lat, lon) pairs; a dateline segment in 0..360
    bool closed = false;          // ended by point code 3: a coverage area
    bool dateline = false;        // a point lies more than 180 degrees from the first
    int16_t count_word() const;   // the POLY_PT count: negative for a dateline segment
};

// The segments of a survey's navigation: at most `segments` of them, each running to a
// point coded 3, 4 or 7 (or to the last point).
std::vector<NavSegment> nav_segments(std::span<const formats::hyd::INV_NAV_RECORD> nav,
                                     int segments);

// result unchanged when a navigation point lies in a search polygon or a search polygon's
// vertex lies in a closed segment; else "n".
char polygon_match(const std::vector<NavSegment>& segments, const SearchArea& area, char result);

// POLYMAT for the survey at loc of a hydrographic or Wyk inventory. More than 2700 points
// is fatal ("STOP! <id> exceeds Inv Pts Maximum:2700", "Contact VASK"). Damaged entries
// throw formats::FormatError.
char POLYMAT(TamvokInterface& ti, formats::hyd::InventoryReader& inventory, int32_t loc,
             const SearchArea& area, char result);

// "y" when one of the search's squares is among the survey's squares (ascending), else "n".
char ID10MAT(const std::vector<int16_t>& search_squares, std::span<const int16_t> survey_squares);

}  // namespace tamvok
