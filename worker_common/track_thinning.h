// Thinning of a track in plot coordinates, and the plane geometry it rests on.
//
// TrackThinner::XCRP is called once per track point, in order, and says when an earlier
// point must be kept so that the polyline through the kept points stays within a corridor
// of the given width around every point of the track. It keeps a sector of directions from
// the last kept point (the anchor) that pass within half the width of every point seen since.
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
    // Makes q the anchor and starts a new sector from it with the current point c.
    void keep_point(PlaneVector q, PlaneVector c, float half_width, int32_t& start, int32_t& keep,
                    float& ax, float& ay, int32_t& nkept);

    PlaneVector anchor_;         // the last kept point
    PlaneVector last_;           // the point of the previous call
    PlaneVector farthest_;       // where the distance from the anchor last began to fall
    PlaneVector right_edge_;     // sector edge on the clockwise side, from the anchor
    PlaneVector left_edge_;      // sector edge on the counter-clockwise side, from the anchor
    int32_t count_ = 0;          // number of the current point in the track
    int32_t kept_ = 0;           // points kept since the track began, the first not counted
    bool no_sector_ = true;      // every point since the anchor lies within half the width
    float max_distance_ = 0.0f;  // largest distance from the anchor since the sector began
    int32_t retreat_ = 0;        // 1 after a new largest distance, -1 once it falls, 0 at anchor
};

// Thins a whole track: the first point, every point XCRP keeps, and the last point.
std::vector<PlaneVector> thin_track(std::span<const PlaneVector> track, float width);

}  // namespace tamvok
