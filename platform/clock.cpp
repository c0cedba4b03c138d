/*
 * Supplies the local date and time from the system clock, with a date from the environment laid
 * over it when that is valid. Both public functions go through now_local, so they follow the same
 * override.
 */
#include "platform/clock.h"

#include <cstdlib>
#include <ctime>
#include <string_view>

namespace tamvok::platform {

namespace {

// Reads TAMVOK_TODAY; false when unset or not eight digits forming a plausible date.
bool fixed_today(int& year, int& month, int& day) {
    const char* value = std::getenv("TAMVOK_TODAY");
    if (value == nullptr) return false;
    std::string_view text(value);
    if (text.size() != 8) return false;
    long date = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        date = date * 10 + (c - '0');
    }
    // For 20240315 this gives month 3, day 15 and year 2024. Month lengths are not checked, so
    // 20230231 passes.
    int m = static_cast<int>(date / 100 % 100);
    int d = static_cast<int>(date % 100);
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    year = static_cast<int>(date / 10000);
    month = m;
    day = d;
    return true;
}

}  // namespace

LocalDateTime now_local() {
    std::time_t t = std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    LocalDateTime result{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                         parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    // The result can be ignored because the arguments are assigned only after all checks have
    // passed.
    fixed_today(result.year, result.month, result.day);
    return result;
}

int32_t today_yyyymmdd() {
    LocalDateTime now = now_local();
    return now.year * 10000 + now.month * 100 + now.day;
}

}  // namespace tamvok::platform
