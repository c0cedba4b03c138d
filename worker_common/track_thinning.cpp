/*
 * Thins a track by following the directions from the last kept point that still pass near the
 * later points. thin_track feeds the points in order to XCRP, which opens a sector of directions
 * with TANGS, narrows it using CROSS, and calls keep_point when the sector becomes empty or the
 * track turns back. keep_point moves the anchor and restarts the sector, so the state carried
 * between calls always refers to the current anchor.
 */
#include "worker_common/track_thinning.h"

#include <algorithm>
#include <cmath>

namespace tamvok {

namespace {

// The coordinates are widened before subtracting, so the difference of two close points is not
// rounded to float.
double distance(PlaneVector a, PlaneVector b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

}  // namespace

// The tangent points come from the angle to the centre, alpha, and the half-angle of the cone,
// beta. For a centre 5 along x and r = 3, sin(beta) is 0.6, giving t1 = (3.2, -2.4) and t2 = (3.2,
// 2.4), both 4 from the origin.
void TANGS(float px, float py, float r, float cx, float cy, PlaneVector& t1, PlaneVector& t2) {
    const double dx = static_cast<double>(px) - cx;
    const double dy = static_cast<double>(py) - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    double alpha = std::atan2(dy, dx);
    if (alpha < 0.0) alpha += kFullTurnRad;
    // From on or inside the circle the half-angle of the cone is a right angle.
    const double ratio = d > 0.0 ? std::min(1.0, static_cast<double>(r) / d) : 1.0;
    const double beta = std::asin(ratio);
    const double a1 = alpha - beta;
    const double a2 = alpha + beta;
    t1 = {static_cast<float>(dx + r * std::sin(a1)), static_cast<float>(dy - r * std::cos(a1))};
    t2 = {static_cast<float>(dx - r * std::sin(a2)), static_cast<float>(dy + r * std::cos(a2))};
}

// Callers use only the sign. Forming the products in double keeps it reliable for nearly parallel
// vectors, where float products could cancel to zero.
float CROSS(PlaneVector a, PlaneVector b) {
    return static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
}

float ATAN3(float y, float x) {
    double angle = std::atan2(static_cast<double>(y), static_cast<double>(x));
    // atan2 returns negative angles below the x axis; ATAN3(-1, 0) changes from -1.571 to about
    // 4.712.
    if (angle < 0.0) angle += kFullTurnRad;
    return static_cast<float>(angle);
}

void TrackThinner::XCRP(float x, float y, float width, int32_t& start, int32_t& keep, float& ax,
                        float& ay, int32_t& nkept) {
    const float half_width = width * 0.5f;
    const PlaneVector current{x, y};

    // The sector edges and farthest_ are not reset, because no_sector_ and retreat_ make sure they
    // are assigned before they are next read.
    if (start < 0) {
        anchor_ = current;
        last_ = current;
        count_ = 1;
        kept_ = 0;
        no_sector_ = true;
        retreat_ = 0;
        max_distance_ = 0.0f;
        start = 1;
        keep = 1;
        ax = x;
        ay = y;
        nkept = 0;
        return;
    }

    ++count_;
    // Unless keep_point runs later in this call, ax and ay still hold the previously kept point,
    // so the caller must look at keep first.
    keep = 0;
    nkept = kept_;
    const float d = static_cast<float>(distance(current, anchor_));

    if (no_sector_) {
        if (d > half_width) {
            TANGS(x, y, half_width, anchor_.x, anchor_.y, right_edge_, left_edge_);
            max_distance_ = d;
            no_sector_ = false;
        }
        last_ = current;
        return;
    }

    if (d > max_distance_) {
        max_distance_ = d;
        retreat_ = 1;
    } else {
        // Only the first point that fails to set a new maximum records farthest_; last_ is then
        // the point that held the maximum. Later points leave it alone until a new maximum is
        // reached.
        if (retreat_ != -1) {
            retreat_ = -1;
            farthest_ = last_;
        }
        // The track has come back towards the anchor by more than the half-width.
        if (max_distance_ - d > half_width) {
            // With a half-width of 1 and distances 10, 9.5 and 8.9 along one line, the third point
            // has fallen back by 1.1, so the point at 10 is kept.
            keep_point(farthest_, current, half_width, start, keep, ax, ay, nkept);
            return;
        }
        // A point this close to the anchor is within reach of any direction, so it cannot narrow
        // the sector.
        if (d <= half_width) {
            last_ = current;
            return;
        }
    }

    // Corridor test: narrow the sector by the cone of directions passing near this point;
    // when the two no longer meet, the previous point must be kept.
    PlaneVector cone_right;
    PlaneVector cone_left;
    TANGS(x, y, half_width, anchor_.x, anchor_.y, cone_right, cone_left);
    // A negative cross product means the new right edge lies further counter-clockwise. If it is
    // also past the left edge, no direction is left. With half-width 1 and anchor (0, 0), point
    // (10, 0) allows about ±5.7 degrees; (10, 3) needs at least 11.2, so (10, 0) is kept. The left
    // edge is tested as the mirror image.
    if (CROSS(cone_right, right_edge_) < 0.0f) {
        if (CROSS(cone_right, left_edge_) < 0.0f) {
            keep_point(last_, current, half_width, start, keep, ax, ay, nkept);
            return;
        }
        right_edge_ = cone_right;
    }
    if (CROSS(cone_left, left_edge_) > 0.0f) {
        if (CROSS(cone_left, right_edge_) > 0.0f) {
            keep_point(last_, current, half_width, start, keep, ax, ay, nkept);
            return;
        }
        left_edge_ = cone_left;
    }
    last_ = current;
    start = count_;
}

// q and c are passed by value, so q stays intact when it comes from last_, which is overwritten at
// the end. The current point is measured again from the new anchor and may open the next sector at
// once.
void TrackThinner::keep_point(PlaneVector q, PlaneVector c, float half_width, int32_t& start,
                              int32_t& keep, float& ax, float& ay, int32_t& nkept) {
    keep = 1;
    ++kept_;
    nkept = kept_;
    ax = q.x;
    ay = q.y;
    anchor_ = q;
    start = count_;
    max_distance_ = 0.0f;
    retreat_ = 0;
    no_sector_ = true;
    const float d = static_cast<float>(distance(c, anchor_));
    if (d > half_width) {
        TANGS(c.x, c.y, half_width, anchor_.x, anchor_.y, right_edge_, left_edge_);
        max_distance_ = d;
        no_sector_ = false;
    }
    last_ = c;
}

std::vector<PlaneVector> thin_track(std::span<const PlaneVector> track, float width) {
    std::vector<PlaneVector> kept;
    if (track.empty()) return kept;
    TrackThinner thinner;
    int32_t start = -1;
    int32_t keep = 0;
    int32_t nkept = 0;
    float ax = 0.0f;
    float ay = 0.0f;
    for (const PlaneVector& point : track) {
        thinner.XCRP(point.x, point.y, width, start, keep, ax, ay, nkept);
        if (keep == 1) kept.push_back({ax, ay});
    }
    // After the first call XCRP reports only earlier points, so the end of the track must be added
    // here. A track of one point already has it from that first call.
    if (track.size() > 1) kept.push_back(track.back());
    return kept;
}

}  // namespace tamvok
