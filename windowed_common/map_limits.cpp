/*
 * Accepts an area only when its edges are ordered and fit the longitude range chosen by its flag.
 */
#include "windowed_common/map_limits.h"

namespace tamvok::windowed {

bool TMapLimits::valid() const {
    if (bottom > top || top > k90_udeg || bottom < -k90_udeg || left > right) return false;
    if (lon360 == 0) return left >= -k180_udeg && right <= k180_udeg;
    return left >= 0 && static_cast<int64_t>(right) <= k360_udeg;
}

}  // namespace tamvok::windowed
