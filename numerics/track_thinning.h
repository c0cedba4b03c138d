// Thinning of a track in plot coordinates, and the plane geometry it rests on.
//
// TrackThinner::XCRP is called once per track point, in order, and says when an earlier
// point must be kept so that the polyline through the kept points stays within a corridor
// of the given width around every point of the track. It keeps a sector of directions from
// the last kept point (the anchor) that pass within half the width of every point seen since,
// and checks the chord from the anchor to each new point against the points it has to cover.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tamvok {

// A plane vector or point in plot coordinates.
struct PlaneVector {
    float x = 0.0f;
    float y = 0.0f;
};

// Full turn in radians as the plot routines use it.
constexpr float kFullTurnRad = 6.2831855f;

// The tangent points, relative to (cx, cy), of the circle of radius r around (px, py):
// t1 on the clockwise side, t2 on the counter-clockwise side. (cx, cy) should lie outside
// the circle; from on or inside it both come out as the limiting case of a point on it.
void TANGS(float px, float py, float r, float cx, float cy, PlaneVector& t1, PlaneVector& t2);

// a.x * b.y - a.y * b.x: positive when b lies counter-clockwise from a.
float CROSS(PlaneVector a, PlaneVector b);

// Direction angle of (x, y) in 0..2 pi radians.
float ATAN3(float y, float x);

// The state of one track being thinned. Tracks are thinned one after another, each begun
// with start < 0; separate thinners are independent.
//
// Guarantee (one width for the whole track): every track point lies within half the width of
// the polyline through the first point, the kept points and the track's last point; more
// precisely, every point between two consecutive points of that polyline lies within half the
// width of the segment joining them (distances in double precision from the 32-bit
// coordinates).
//
// The sector of directions alone does not ensure this, since the point finally kept need not
// lie in the sector (after a U-turn the chord to it can cut a corner of the track). So the
// thinner also remembers the points since the anchor and checks, at each new point C, that
// all of them lie within half the width of the segment from the anchor to C. When they do not,
// C cannot end the current segment and the previous point, the last one that could, is kept.
// When the sector logic itself keeps the farthest point S, S is kept only if the points after
// it also lie within half the width of the segment from S to C; otherwise the previous point
// is kept instead. Every keep the sector logic asks for is made as before (bar that case);
// the check only adds keeps, each at the last point that can still end the segment. It is
// usually settled at once from a cone of directions and a radius that cover the points since
// the anchor (see ChordCone); only otherwise are those points scanned one by one.
class TrackThinner {
  public:
    // Takes the next track point (x, y) with corridor width.
    // start < 0 begins a new track with this point and sets start to 1; afterwards start
    // is the number of the last point that passed the corridor test or caused a keep.
    // keep is 1 when (ax, ay) must be added to the thinned line (the first point, and
    // whenever an earlier point must be kept), else 0. nkept is the number of points kept
    // since the track began, the first point not counted. The caller adds the track's last
    // point itself after the last call.
    void XCRP(float x, float y, float width, int32_t& start, int32_t& keep, float& ax, float& ay,
              int32_t& nkept);

  private:
    // A point since the anchor, with its number in the track.
    struct NumberedPoint {
        int32_t number = 0;
        PlaneVector point;
    };

    // What the sector logic asks for at a point.
    enum class SectorDecision { kNone, kKeepLast, kKeepFarthest };

    // The sector logic for the current point c (not the first): narrows the sector, or says
    // which earlier point it wants kept. Updates the state only when nothing is kept.
    SectorDecision sector_step(PlaneVector c, float half_width, int32_t& start);

    // Makes q, point number q_number, the anchor and starts a new sector from it with the
    // current point c; forgets the points up to and including q.
    void keep_point(PlaneVector q, int32_t q_number, PlaneVector c, float half_width,
                    int32_t& start, int32_t& keep, float& ax, float& ay, int32_t& nkept);

    // A quick sufficient test that every remembered point lies within the half-width h of the
    // segment from the anchor to a new point C. Each point X farther than h from the anchor
    // allows the directions within asin(h / |X|) of its own: along any of them the line passes
    // within h of X, beside it rather than behind the anchor. The cone keeps the intersection
    // of these ranges as an interval of angles from a fixed reference direction, and the
    // largest such |X|. A point C at least that far out whose direction lies in the interval
    // ends a segment that passes within h of every remembered point; points within h of the
    // anchor are near any segment from it. h is shrunk by a tiny factor, so that rounding
    // never lets the test pass where the exact distances would fail.
    struct ChordCone {
        double half_width = -1.0;  // the h the cone was built for
        bool constrained = false;  // some remembered point lies farther than h from the anchor
        double ref_x = 0.0;        // the reference direction, a unit vector
        double ref_y = 0.0;
        double low = 0.0;  // the allowed directions: angles low..high from the reference
        double high = 0.0;
        double radius = 0.0;  // the largest distance from the anchor of a constraining point
    };

    // Narrows the cone by point p, relative to the anchor.
    void add_to_cone(PlaneVector p);
    // Builds the cone afresh from the remembered points for half-width h.
    void rebuild_cone(double half_width);
    // True when the cone shows that the segment from the anchor to c covers every remembered
    // point; false means it does not show it, not that the segment fails.
    bool cone_covers(PlaneVector c) const;

    // True when every remembered point numbered after `after` lies within half_width of the
    // segment from a to b.
    bool points_near_segment(int32_t after, PlaneVector a, PlaneVector b, float half_width) const;

    std::vector<NumberedPoint> since_anchor_;  // the points after the anchor, up to the last
    ChordCone cone_;                           // covers since_anchor_, from the anchor

    PlaneVector anchor_;           // the last kept point
    PlaneVector last_;             // the point of the previous call
    PlaneVector farthest_;         // where the distance from the anchor last began to fall
    int32_t farthest_number_ = 0;  // its number in the track
    PlaneVector right_edge_;       // sector edge on the clockwise side, from the anchor
    PlaneVector left_edge_;        // sector edge on the counter-clockwise side, from the anchor
    int32_t count_ = 0;            // number of the current point in the track
    int32_t kept_ = 0;             // points kept since the track began, the first not counted
    bool no_sector_ = true;        // every point since the anchor lies within half the width
    float max_distance_ = 0.0f;    // largest distance from the anchor since the sector began
    int32_t retreat_ = 0;          // 1 after a new largest distance, -1 once it falls, 0 at anchor
};

// Thins a whole track: the first point, every point XCRP keeps, and the last point.
std::vector<PlaneVector> thin_track(std::span<const PlaneVector> track, float width);

}  // namespace tamvok
