#include "numerics/track_thinning.h"

#include <algorithm>
#include <cmath>

namespace tamvok {

namespace {

double distance(PlaneVector a, PlaneVector b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Squared distance from p to the segment from a to b (to a when the two coincide).
double squared_distance_to_segment(PlaneVector p, PlaneVector a, PlaneVector b) {
    const double abx = static_cast<double>(b.x) - a.x;
    const double aby = static_cast<double>(b.y) - a.y;
    const double apx = static_cast<double>(p.x) - a.x;
    const double apy = static_cast<double>(p.y) - a.y;
    const double length2 = abx * abx + aby * aby;
    const double t = length2 > 0.0 ? std::clamp((apx * abx + apy * aby) / length2, 0.0, 1.0) : 0.0;
    const double ex = apx - t * abx;
    const double ey = apy - t * aby;
    return ex * ex + ey * ey;
}

// The chord cone works with the half-width shrunk by this factor, far more than rounding.
constexpr double kConeShrink = 1.0 - 1e-9;

}  // namespace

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

float CROSS(PlaneVector a, PlaneVector b) {
    return static_cast<float>(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
}

float ATAN3(float y, float x) {
    double angle = std::atan2(static_cast<double>(y), static_cast<double>(x));
    if (angle < 0.0) angle += kFullTurnRad;
    return static_cast<float>(angle);
}

void TrackThinner::XCRP(float x, float y, float width, int32_t& start, int32_t& keep, float& ax,
                        float& ay, int32_t& nkept) {
    const float half_width = width * 0.5f;
    const PlaneVector current{x, y};

    if (start < 0) {
        anchor_ = current;
        last_ = current;
        count_ = 1;
        kept_ = 0;
        no_sector_ = true;
        retreat_ = 0;
        max_distance_ = 0.0f;
        since_anchor_.clear();
        rebuild_cone(half_width);
        start = 1;
        keep = 1;
        ax = x;
        ay = y;
        nkept = 0;
        return;
    }

    ++count_;
    keep = 0;
    nkept = kept_;
    const PlaneVector previous = last_;
    const int32_t previous_number = count_ - 1;
    // Can the current point end the segment from the anchor? Every point since the anchor
    // must lie within the half-width of the chord.
    if (cone_.half_width != static_cast<double>(half_width)) rebuild_cone(half_width);
    const bool chord_covers =
        cone_covers(current) || points_near_segment(0, anchor_, current, half_width);

    switch (sector_step(current, half_width, start)) {
        case SectorDecision::kNone:
            // The previous point is the last one that can end the segment.
            if (!chord_covers) {
                keep_point(previous, previous_number, current, half_width, start, keep, ax, ay,
                           nkept);
            }
            break;
        case SectorDecision::kKeepLast:
            keep_point(previous, previous_number, current, half_width, start, keep, ax, ay, nkept);
            break;
        case SectorDecision::kKeepFarthest:
            // The points between the farthest point and this one must lie near the segment
            // joining them, so that this point can still end the next segment.
            if (points_near_segment(farthest_number_, farthest_, current, half_width)) {
                keep_point(farthest_, farthest_number_, current, half_width, start, keep, ax, ay,
                           nkept);
            } else {
                keep_point(previous, previous_number, current, half_width, start, keep, ax, ay,
                           nkept);
            }
            break;
    }
    since_anchor_.push_back({count_, current});
    add_to_cone(current);
}

TrackThinner::SectorDecision TrackThinner::sector_step(PlaneVector c, float half_width,
                                                       int32_t& start) {
    const float d = static_cast<float>(distance(c, anchor_));

    if (no_sector_) {
        if (d > half_width) {
            TANGS(c.x, c.y, half_width, anchor_.x, anchor_.y, right_edge_, left_edge_);
            max_distance_ = d;
            no_sector_ = false;
        }
        last_ = c;
        return SectorDecision::kNone;
    }

    if (d > max_distance_) {
        max_distance_ = d;
        retreat_ = 1;
    } else {
        if (retreat_ != -1) {
            retreat_ = -1;
            farthest_ = last_;
            farthest_number_ = count_ - 1;
        }
        // The track has come back towards the anchor by more than the half-width.
        if (max_distance_ - d > half_width) return SectorDecision::kKeepFarthest;
        if (d <= half_width) {
            last_ = c;
            return SectorDecision::kNone;
        }
    }

    // Corridor test: narrow the sector by the cone of directions passing near this point;
    // when the two no longer meet, the previous point must be kept.
    PlaneVector cone_right;
    PlaneVector cone_left;
    TANGS(c.x, c.y, half_width, anchor_.x, anchor_.y, cone_right, cone_left);
    if (CROSS(cone_right, right_edge_) < 0.0f) {
        if (CROSS(cone_right, left_edge_) < 0.0f) return SectorDecision::kKeepLast;
        right_edge_ = cone_right;
    }
    if (CROSS(cone_left, left_edge_) > 0.0f) {
        if (CROSS(cone_left, right_edge_) > 0.0f) return SectorDecision::kKeepLast;
        left_edge_ = cone_left;
    }
    last_ = c;
    start = count_;
    return SectorDecision::kNone;
}

void TrackThinner::keep_point(PlaneVector q, int32_t q_number, PlaneVector c, float half_width,
                              int32_t& start, int32_t& keep, float& ax, float& ay, int32_t& nkept) {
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
    // The points after the new anchor stay: they lie between it and the points to come.
    const auto first_after =
        std::find_if(since_anchor_.begin(), since_anchor_.end(),
                     [q_number](const NumberedPoint& p) { return p.number > q_number; });
    since_anchor_.erase(since_anchor_.begin(), first_after);
    rebuild_cone(half_width);
}

bool TrackThinner::points_near_segment(int32_t after, PlaneVector a, PlaneVector b,
                                       float half_width) const {
    const double limit2 = static_cast<double>(half_width) * half_width;
    for (const NumberedPoint& p : since_anchor_) {
        if (p.number > after && squared_distance_to_segment(p.point, a, b) > limit2) return false;
    }
    return true;
}

void TrackThinner::add_to_cone(PlaneVector p) {
    const double h = cone_.half_width * kConeShrink;
    const double vx = static_cast<double>(p.x) - anchor_.x;
    const double vy = static_cast<double>(p.y) - anchor_.y;
    const double r = std::hypot(vx, vy);
    if (r <= h) return;
    const double spread = std::asin(h / r);
    if (!cone_.constrained) {
        cone_.constrained = true;
        cone_.ref_x = vx / r;
        cone_.ref_y = vy / r;
        cone_.low = -spread;
        cone_.high = spread;
        cone_.radius = r;
        return;
    }
    const double angle =
        std::atan2(cone_.ref_x * vy - cone_.ref_y * vx, cone_.ref_x * vx + cone_.ref_y * vy);
    cone_.low = std::max(cone_.low, angle - spread);
    cone_.high = std::min(cone_.high, angle + spread);
    cone_.radius = std::max(cone_.radius, r);
}

void TrackThinner::rebuild_cone(double half_width) {
    cone_ = ChordCone{};
    cone_.half_width = half_width;
    for (const NumberedPoint& p : since_anchor_) add_to_cone(p.point);
}

bool TrackThinner::cone_covers(PlaneVector c) const {
    if (!cone_.constrained) return true;
    const double vx = static_cast<double>(c.x) - anchor_.x;
    const double vy = static_cast<double>(c.y) - anchor_.y;
    // Farther out than every constraining point, each one projects onto the segment.
    if (std::hypot(vx, vy) < cone_.radius || cone_.low > cone_.high) return false;
    const double angle =
        std::atan2(cone_.ref_x * vy - cone_.ref_y * vx, cone_.ref_x * vx + cone_.ref_y * vy);
    return angle >= cone_.low && angle <= cone_.high;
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
    if (track.size() > 1) kept.push_back(track.back());
    return kept;
}

}  // namespace tamvok
