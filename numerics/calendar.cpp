/*
 * Converts dates between packed yyyymmdd and hhmm numbers, minutes from the start of a century,
 * and days of the year, and turns month/day/year text into yyyymmdd. The minute count does not
 * hold its century, so the way back needs it as an argument; that way finds the year first and
 * leaves month and day to JULIANDAY_TO_MONTHDAY. All conversions use the same leap rule and must
 * keep doing so to agree. Only MODAYR2YYYYMMDD reads the clock; the other results depend on their
 * arguments alone.
 */
#include "numerics/calendar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/clock.h"

namespace tamvok {

namespace {

constexpr int32_t kMinutesPerDay = 1440;

// Days before each month in a common year.
constexpr std::array<int32_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                      181, 212, 243, 273, 304, 334};
constexpr std::array<int32_t, 12> kMonthLength = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The text is read as a field of this many characters.
constexpr std::size_t kDateTextWidth = 18;
// The month may be written in at most this many characters.
constexpr std::size_t kMonthTextWidth = 6;

// The (yy + 3) / 4 terms below count leap days by this same rule, with year 0 of a century as a
// leap year, so a change here has to be made there too.
bool is_leap(int64_t year) {
    return year % 4 == 0;
}

// Rounds down where C++ division rounds towards zero: -1 / 4 is 0, but this gives -1. Years before
// the century need that: for yy = -4 the start is -1461 days, not -1460.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Minutes from the start of the century to 1 January 00:00 of year yy of it.
int64_t year_start_minutes(int64_t yy) {
    return (365 * yy + floor_div(yy + 3, 4)) * kMinutesPerDay;
}

// A whole number written as digits, with blanks allowed around it.
std::optional<int32_t> read_integer(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view digits = text.substr(first, last - first + 1);
    // Nine digits at most keep the value within int32_t.
    if (digits.size() > 9) return std::nullopt;
    int32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// 20000301 at 1230 gives 59 days before March, 1 leap day and 1 - 1 for the day: 60 days, or 86400
// minutes, plus 750, which is 87150.
int32_t MINS_SINCE_CENTURY(int32_t date, int32_t time) {
    const int64_t yy = (static_cast<int64_t>(date) % 1000000) / 10000;
    const int64_t yyyy = date / 10000;
    const int64_t month = (date / 100) % 100;
    const int64_t day = date % 100;
    const int64_t hh = time / 100;
    const int64_t mm = time % 100;
    // The clamp keeps the table index in range for a bad month; month 0 counts as January.
    const std::size_t month_index = static_cast<std::size_t>(std::clamp<int64_t>(month, 1, 12) - 1);
    // Covers this year's own 29 February, once it has passed; (yy + 3) / 4 counts only those of
    // earlier years.
    const int64_t leap_day = (is_leap(yyyy) && month >= 3) ? 1 : 0;
    const int64_t days =
        365 * yy + (yy + 3) / 4 + kDaysBeforeMonth[month_index] + leap_day + day - 1;
    return static_cast<int32_t>(days * kMinutesPerDay + hh * 60 + mm);
}

void MINS_SINCE_CENTURY_TO_DATE_TIME(int32_t century, int32_t minutes, int32_t& date,
                                     int32_t& time) {
    // Estimate the year from the mean year, then settle on the last year begun.
    int64_t yy = floor_div(minutes, 525960);
    while (year_start_minutes(yy) > minutes) --yy;
    while (year_start_minutes(yy + 1) <= minutes) ++yy;
    // The loops leave rest at zero or more and within the year. For 87150 it gives day 61 and
    // minute 750, so 1 March 1230 in year 0.
    const int64_t rest = minutes - year_start_minutes(yy);
    const int32_t day_of_year = static_cast<int32_t>(rest / kMinutesPerDay) + 1;
    const int32_t minute_of_day = static_cast<int32_t>(rest % kMinutesPerDay);
    // yy may fall outside 0..99 and then runs into the neighbouring century: century 20 with
    // minutes -1 gives 19991231 at 2359.
    const int64_t year = static_cast<int64_t>(century) * 100 + yy;
    int32_t month = 0;
    int32_t day = 0;
    JULIANDAY_TO_MONTHDAY(static_cast<int32_t>(year), day_of_year, month, day);
    date = static_cast<int32_t>(year * 10000 + month * 100 + day);
    time = (minute_of_day / 60) * 100 + minute_of_day % 60;
}

int32_t YEARMONTHDAY_TO_JULIANDAY(int32_t year, int32_t month, int32_t day) {
    int32_t total = day;
    // A month above 12 adds all twelve months, and one below 1 adds none. The day is added as
    // given.
    const int32_t full_months = std::clamp(month - 1, 0, 12);
    for (int32_t m = 0; m < full_months; ++m) {
        total += kMonthLength[static_cast<std::size_t>(m)];
        if (m == 1 && is_leap(year)) ++total;
    }
    return total;
}

void JULIANDAY_TO_MONTHDAY(int32_t year, int32_t dayofyear, int32_t& month, int32_t& day) {
    const bool leap = is_leap(year);
    const int32_t year_length = leap ? 366 : 365;
    // A day outside the year is reported as 99/99, so callers have to test for that.
    if (dayofyear <= 0 || dayofyear > year_length) {
        month = 99;
        day = 99;
        return;
    }
    int32_t before = 0;
    for (int32_t m = 0; m < 12; ++m) {
        int32_t length = kMonthLength[static_cast<std::size_t>(m)];
        if (m == 1 && leap) ++length;
        // Day 60 is 29 February in a leap year, as 31 + 29 reaches it; in a common year it falls
        // to March, 60 - 59 = 1.
        if (dayofyear <= before + length) {
            month = m + 1;
            day = dayofyear - before;
            return;
        }
        before += length;
    }
}

// Text that is refused gives eight blanks, so the result is eight characters wide either way.
std::string modayr_to_yyyymmdd(std::string_view text, int32_t current_year) {
    const std::string blank(8, ' ');
    std::string field(text.substr(0, std::min(text.size(), kDateTextWidth)));
    field.resize(kDateTextWidth, ' ');

    // Positions below are 0-based: the first "/" in 2..16 counted from 1 is 1..15 here.
    const std::size_t slash1 = field.find('/');
    if (slash1 == std::string::npos || slash1 < 1 || slash1 > 15) return blank;
    const std::size_t slash2 = field.find('/', slash1 + 1);
    // At least one character must stand between the slashes.
    if (slash2 == std::string::npos || slash2 < slash1 + 2 || slash2 > 15) return blank;
    const std::size_t last = field.find_last_not_of(' ');
    if (last <= slash2) return blank;

    const std::string_view view(field);
    if (slash1 > kMonthTextWidth) return blank;
    const std::optional<int32_t> month = read_integer(view.substr(0, slash1));
    if (!month || *month < 1 || *month > 12) return blank;
    const std::optional<int32_t> day = read_integer(view.substr(slash1 + 1, slash2 - slash1 - 1));
    if (!day || *day < 1 || *day > 31) return blank;
    const std::optional<int32_t> year_read = read_integer(view.substr(slash2 + 1, last - slash2));
    if (!year_read) return blank;

    int32_t year = *year_read;
    // With current_year 2024, 24 becomes 2024 and 25 becomes 1925, so a two-digit year does not
    // land in the future.
    if (year <= 99) year += (year <= current_year - 2000) ? 2000 : 1900;
    if (year < 1800 || year > current_year) return blank;

    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", static_cast<int>(year),
                  static_cast<int>(*month), static_cast<int>(*day));
    return std::string(digits, 8);
}

void MODAYR2YYYYMMDD(std::string_view text, std::string& date) {
    date = modayr_to_yyyymmdd(text, platform::now_local().year);
}

}  // namespace tamvok
