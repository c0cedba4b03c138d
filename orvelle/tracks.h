// Survey tracks and search polygons: which surveys are drawn (their flag for the plotted
// parameter and, with given limits, whether a point lies in the area), and the drawing of a
// track from its navigation points as moves and lines, split at the 180-degree meridian,
// optionally thinned to a corridor, hydrographic outlines closed back to their first point,
// Wyk single points marked, and in Lamont-negative mode arrows and labels at every change of
// negative number.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/search_results.h"
#include "orvelle/path_writer.h"
#include "orvelle/plot_inventory.h"
#include "orvelle/projection.h"
#include "orvelle/ps_output.h"

namespace tamvok::orvelle {

// The parameter index of a parameter word (trackline "NAVIGATION" 1 .. "SSCAN/REFR" 6, the
// ARO88 words "TOTAL-FIELD" 2 .. "RADIOMETRICS" 6); previous for another word.
int parameter_index(std::string_view word, int previous);

// The six parameter flags of a hydrographic or Wyk survey from its twelve parameter digits:
// flag 1 is 1; flag 2 is 2 when digit 11, 12, 1 or 8 is not "0"; flag 3 is 2 unless digit
// 10 is "0".
std::array<int, 6> hydro_flags(std::string_view digits);

// The drawing codes: 1 and 5 start a line, 2, 3, 6, 7, 8 continue it, 3 also closes a
// hydrographic or Wyk outline, 4 is a single point of a Wyk survey, 9 ends the survey.
bool is_start_code(int code);
bool is_line_code(int code);
inline constexpr int kSinglePointCode = 4;
inline constexpr int kCloseOutlineCode = 3;

// True when a point of the track (any drawing code, 1 to 8) lies inside the limits
// (inclusive); in dateline mode negative longitudes are taken + 360.
bool CHECK_AREA(const std::vector<NavPoint>& navigation, const FrameLimits& limits);

// Direction from (x1, y1) to (x2, y2) in whole degrees counter-clockwise from east,
// 0..359; 360 when the points are the same.
int16_t GET_DIRECTION(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// One point of a track: drawing code and position in degrees; in Lamont-negative mode the
// point's negative number (and its date and time for the lists).
struct TrackPoint {
    int code = 0;
    double lat = 0;
    double lon = 0;
    int negative = 0;
    int32_t record = -1;  // the caller's own number of the point
};

// What the track drawing tells the Lamont-negative lists.
struct LamontEvents {
    // Every drawn point, with the longitude as plotted.
    std::function<void(const TrackPoint& point, double plotted_lon)> point_drawn;
    // The first point and every change of negative number.
    std::function<void(int negative)> number_changed;
};

struct TrackOptions {
    bool close_outlines = false;      // hydrographic and Wyk: code 3 closes back to the first point
    bool mark_single_points = false;  // hydrographic and Wyk: code 4 is marked with a cross
    double thinning_width_deg = -1;   // above 0: corridor thinning of the lines
    bool lamont = false;              // arrows and labels at changes of negative number
    std::string label_id;             // Lamont labels: the survey id
    int pen = 1;                      // Lamont arrows restore this pen
    const LamontEvents* lamont_events = nullptr;
};

// Half the arm of the cross that marks a single point, plot units.
inline constexpr double kSinglePointArm = 5.0;

// Draws one survey's track (the points up to, not including, its end code) into the open
// page: "newpath", the moves and lines, "stroke". In dateline mode negative longitudes are
// taken + 360. Returns the number of path restarts.
int draw_track(PsWriter& ps, const FrameProjection& projection,
               const std::vector<TrackPoint>& points, const TrackOptions& options);

// The arrow and label of a change of negative number at the plot point (x, y) of the map,
// writing in the given pen; false (nothing written) when the direction is 360 or the point
// lies outside the map. The path is taken up again at the point afterwards.
bool LABEL_LAM(PsWriter& ps, PathWriter& path, const FrameProjection& projection, int32_t x,
               int32_t y, int16_t previous, int16_t direction, std::string_view id, int number,
               int pen);

// The search polygons in red, each closed back to its first vertex. at_end: the comment of
// the run's end ("Draw") rather than of a frame's end ("draw").
void draw_search_polygons(PsWriter& ps, const FrameProjection& projection,
                          const std::vector<formats::MgnPolygon>& polygons, double line_width,
                          bool at_end);

}  // namespace tamvok::orvelle
