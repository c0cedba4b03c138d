// Today's date and the time of day, through one seam.
//
// TAMVOK_TODAY=yyyymmdd fixes the date (not the time) so that outputs carrying the
// date can be compared byte for byte in tests.
#pragma once

#include <cstdint>

namespace tamvok::platform {

struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local date and time; the date part follows TAMVOK_TODAY when it is set and valid.
LocalDateTime now_local();

// Today's local date as yyyymmdd.
int32_t today_yyyymmdd();

}  // namespace tamvok::platform
