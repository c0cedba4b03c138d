/*
 * Checks in-place byte swaps and calendar conversions against fixed expected values and by
 * converting there and back. The swap tests build values from raw bytes or bit patterns and mostly
 * compare them in that form, so NaNs and signs are judged exactly. The calendar tests run tables
 * of cases; where a conversion has two directions, one table feeds both. Dates travel as yyyymmdd
 * integers and times as hhmm integers, while the M/D/Y tests expect text. The last test sets the
 * environment variable TAMVOK_TODAY to choose the current year and restores it at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "numerics/byte_order.h"
#include "numerics/calendar.h"

namespace tamvok {
namespace {

// ---------------------------------------------------------------------------------------
// Byte order

template <typename T, std::size_t N>
T from_bytes(const std::array<unsigned char, N>& bytes) {
    // A byte list of the wrong length fails to compile, so the copy can neither overrun the value
    // nor leave part of it unset.
    static_assert(sizeof(T) == N);
    T value;
    std::memcpy(&value, bytes.data(), N);
    return value;
}

// Gives the bytes in memory order, the inverse of from_bytes, so expected arrays read the same on
// little-endian and big-endian hosts.
template <typename T>
std::array<unsigned char, sizeof(T)> to_bytes(const T& value) {
    std::array<unsigned char, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// The value with its bytes in reverse order, by shifts.
template <typename T>
T reversed(T value) {
    T out = 0;
    // Takes bytes from the low end and pushes them in at the bottom of out. 0x01020304 gives 0x04,
    // 0x0403, 0x040302 and then 0x04030201. Shifts work on the value, not on memory, so the result
    // doesn't depend on the host's byte order.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out = static_cast<T>((out << 8) | ((value >> (8 * i)) & 0xFF));
    }
    return out;
}

TEST(ByteOrderSwap, I2ExchangesBytes) {
    int16_t v = from_bytes<int16_t>(std::array<unsigned char, 2>{0x01, 0x02});
    SWAP_I2(v);
    EXPECT_EQ(to_bytes(v), (std::array<unsigned char, 2>{0x02, 0x01}));
}

TEST(ByteOrderSwap, I4ReversesBytes) {
    int32_t v = from_bytes<int32_t>(std::array<unsigned char, 4>{0x01, 0x02, 0x03, 0x04});
    SWAP_I4(v);
    EXPECT_EQ(to_bytes(v), (std::array<unsigned char, 4>{0x04, 0x03, 0x02, 0x01}));
}

TEST(ByteOrderSwap, F4ReversesBytes) {
    // 1.0f is 3F 80 00 00 in big-endian order.
    float v = from_bytes<float>(std::array<unsigned char, 4>{0x3F, 0x80, 0x00, 0x00});
    SWAP_F4(v);
    EXPECT_EQ(to_bytes(v), (std::array<unsigned char, 4>{0x00, 0x00, 0x80, 0x3F}));
    // On a little-endian host the starting bytes read as 0x0000803F and the swap makes them
    // 0x3F800000, which is 1.0f. On a big-endian host the value starts as 1.0f and the swap takes
    // it away, so the numeric check applies to one order.
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ(v, 1.0f);
    }
}

TEST(ByteOrderSwap, F8ReversesBytes) {
    double v = from_bytes<double>(
        std::array<unsigned char, 8>{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
    SWAP_F8(v);
    EXPECT_EQ(to_bytes(v),
              (std::array<unsigned char, 8>{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
}

TEST(ByteOrderSwap, I4KnownValues) {
    struct Case {
        uint32_t in, out;
    };
    // The high-bit cases catch sign extension: as an int32_t, 0xFF000000 shifted right by 24
    // without a mask becomes 0xFFFFFFFF, not 0x000000FF.
    for (const Case& c : {Case{0x01020304u, 0x04030201u}, Case{0xFF000000u, 0x000000FFu},
                          Case{0x80000000u, 0x00000080u}, Case{0u, 0u}}) {
        int32_t v = std::bit_cast<int32_t>(c.in);
        SWAP_I4(v);
        EXPECT_EQ(std::bit_cast<uint32_t>(v), c.out) << std::hex << c.in;
    }
}

// A swap that did nothing would pass here too, so this relies on the tests above to show that the
// bytes really move.
TEST(ByteOrderSwap, TwiceGivesBackIntegers) {
    for (int16_t value : {int16_t{0}, int16_t{1}, int16_t{-1}, int16_t{0x1234}, int16_t{-32768}}) {
        int16_t v = value;
        SWAP_I2(v);
        SWAP_I2(v);
        EXPECT_EQ(v, value);
    }
    // The minimum is spelled as a subtraction because 2147483648 doesn't fit an int; its negated
    // literal would have a wider type and break the list's type deduction.
    for (int32_t value : {0, 1, -1, 0x12345678, -2147483647 - 1}) {
        int32_t v = value;
        SWAP_I4(v);
        SWAP_I4(v);
        EXPECT_EQ(v, value);
    }
}

// Floats and doubles come back bit for bit, NaN payloads (signalling included),
// infinities and denormals too.
TEST(ByteOrderSwap, TwiceGivesBackFloatBits) {
    for (uint32_t bits : {0x7FA00001u, 0xFFA12345u, 0x7FC00000u, 0x7F800000u, 0x00000001u,
                          0x80000000u, 0x3F800000u, 0x01000000u}) {
        float v = std::bit_cast<float>(bits);
        SWAP_F4(v);
        // Checking the halfway state rules out a swap that does nothing. Bits are compared because
        // a NaN never equals itself and -0.0f (0x80000000) equals 0.0f.
        EXPECT_EQ(std::bit_cast<uint32_t>(v), reversed(bits)) << std::hex << bits;
        SWAP_F4(v);
        EXPECT_EQ(std::bit_cast<uint32_t>(v), bits) << std::hex << bits;
    }
    for (uint64_t bits : {0x7FF4000000000001ull, 0x7FF8000000000000ull, 0x0000000000000001ull,
                          0x3FF0000000000000ull, 0x00F0000000000000ull}) {
        double v = std::bit_cast<double>(bits);
        SWAP_F8(v);
        EXPECT_EQ(std::bit_cast<uint64_t>(v), reversed(bits)) << std::hex << bits;
        SWAP_F8(v);
        EXPECT_EQ(std::bit_cast<uint64_t>(v), bits) << std::hex << bits;
    }
}

// ---------------------------------------------------------------------------------------
// Minutes since the century

struct MinutesCase {
    // The time is hhmm as a plain number, so 100 means 01:00 and gives 60 minutes. Minutes count
    // from 1 January 00:00 of the date's own century: 20000301 is 31 + 29 = 60 days in, so 60 *
    // 1440 = 86400.
    int32_t date, time, minutes;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter when a case
// fails.
void PrintTo(const MinutesCase& c, std::ostream* os) {
    *os << c.date << " " << c.time;
}

class CalendarMinutes : public testing::TestWithParam<MinutesCase> {};

TEST_P(CalendarMinutes, Forward) {
    const MinutesCase& c = GetParam();
    EXPECT_EQ(MINS_SINCE_CENTURY(c.date, c.time), c.minutes);
}

TEST_P(CalendarMinutes, Back) {
    const MinutesCase& c = GetParam();
    int32_t date = 0;
    int32_t time = 0;
    // The minute count doesn't say which century it belongs to, so the caller supplies it:
    // 19991231 / 1000000 is 19 and 20040301 / 1000000 is 20.
    MINS_SINCE_CENTURY_TO_DATE_TIME(c.date / 1000000, c.minutes, date, time);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(time, c.time);
}

// Day counts worked by hand: 2000 and 2004 are leap years, 366 days each.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarMinutes,
    testing::Values(MinutesCase{20000101, 0, 0}, MinutesCase{20000101, 1, 1},
                    MinutesCase{20000101, 100, 60}, MinutesCase{20000102, 0, 1440},
                    MinutesCase{20000301, 0, 86400}, MinutesCase{20001231, 2359, 527039},
                    MinutesCase{20010101, 0, 527040},
                    // 2001..2003 add 365 days each.
                    MinutesCase{20040101, 0, (366 + 3 * 365) * 1440},
                    // 2004 is leap: 1 March is day 61.
                    MinutesCase{20040301, 1230, ((366 + 3 * 365) + 60) * 1440 + 12 * 60 + 30},
                    // 2005 is not: 1 March is day 60.
                    MinutesCase{20050301, 0, ((2 * 366 + 3 * 365) + 59) * 1440},
                    // 1999 in the 1900s: 25 leap years among 1900..1998.
                    MinutesCase{19991231, 2359, (99 * 365 + 25 + 364) * 1440 + 1439}));

// One minute before the start of 2000 crosses the day, the year and the century at once, though
// the century passed in is still 20.
TEST(CalendarMinutesBack, NegativeCountGivesTheYearBefore) {
    int32_t date = 0;
    int32_t time = 0;
    MINS_SINCE_CENTURY_TO_DATE_TIME(20, -1, date, time);
    EXPECT_EQ(date, 19991231);
    EXPECT_EQ(time, 2359);
}

TEST(CalendarMinutesRoundTrip, EveryDayOfACenturyStart) {
    for (int32_t yy : {0, 1, 3, 4, 7, 50, 99}) {
        // Testing yy % 4 is enough for 2000 to 2099, where 2000 itself is a leap year.
        for (int32_t doy = 1; doy <= (yy % 4 == 0 ? 366 : 365); ++doy) {
            int32_t month = 0;
            int32_t day = 0;
            JULIANDAY_TO_MONTHDAY(2000 + yy, doy, month, day);
            const int32_t date = (2000 + yy) * 10000 + month * 100 + day;
            const int32_t minutes = MINS_SINCE_CENTURY(date, 1745);
            int32_t back_date = 0;
            int32_t back_time = 0;
            MINS_SINCE_CENTURY_TO_DATE_TIME(20, minutes, back_date, back_time);
            // Stops at the first mismatch, since one wrong month length would otherwise report a
            // failure for many following days.
            ASSERT_EQ(back_date, date);
            ASSERT_EQ(back_time, 1745);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Day of the year

struct JulianCase {
    int32_t year, month, day, dayofyear;
};

void PrintTo(const JulianCase& c, std::ostream* os) {
    *os << c.year << "-" << c.month << "-" << c.day;
}

class CalendarJulianDay : public testing::TestWithParam<JulianCase> {};

TEST_P(CalendarJulianDay, Forward) {
    const JulianCase& c = GetParam();
    EXPECT_EQ(YEARMONTHDAY_TO_JULIANDAY(c.year, c.month, c.day), c.dayofyear);
}

TEST_P(CalendarJulianDay, Back) {
    const JulianCase& c = GetParam();
    int32_t month = 0;
    int32_t day = 0;
    JULIANDAY_TO_MONTHDAY(c.year, c.dayofyear, month, day);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
}

// The cases cluster at month ends and around the leap day: day 60 is 1 March in 2005 but 29
// February in 2004. The 1900 row expects 1 March as day 61, so that year is counted with a 29
// February. 2007-05-04 is 31 + 28 + 31 + 30 + 4 = 124.
INSTANTIATE_TEST_SUITE_P(Cases, CalendarJulianDay,
                         testing::Values(JulianCase{2005, 1, 1, 1}, JulianCase{2005, 1, 31, 31},
                                         JulianCase{2005, 2, 1, 32}, JulianCase{2005, 2, 28, 59},
                                         JulianCase{2005, 3, 1, 60}, JulianCase{2004, 2, 29, 60},
                                         JulianCase{2004, 3, 1, 61}, JulianCase{2005, 12, 31, 365},
                                         JulianCase{2004, 12, 31, 366}, JulianCase{1900, 3, 1, 61},
                                         JulianCase{2007, 5, 4, 124}));

// The order matters: a February length changed for 2004 and kept would make the 2005 call give 61,
// and one reset wrongly would spoil the third call.
TEST(CalendarJulianDayState, LeapYearDoesNotCarryIntoTheNextCall) {
    EXPECT_EQ(YEARMONTHDAY_TO_JULIANDAY(2004, 3, 1), 61);
    EXPECT_EQ(YEARMONTHDAY_TO_JULIANDAY(2005, 3, 1), 60);
    EXPECT_EQ(YEARMONTHDAY_TO_JULIANDAY(2004, 3, 1), 61);
}

struct OutsideYearCase {
    int32_t year, dayofyear;
};

void PrintTo(const OutsideYearCase& c, std::ostream* os) {
    *os << c.year << " day " << c.dayofyear;
}

class CalendarJulianDayOutside : public testing::TestWithParam<OutsideYearCase> {};

// A day number outside the year is reported as 99 in both outputs, values no real month or day can
// take. Day 366 is rejected for 2005, while in 2004 it is 31 December.
TEST_P(CalendarJulianDayOutside, Gives99) {
    int32_t month = 0;
    int32_t day = 0;
    JULIANDAY_TO_MONTHDAY(GetParam().year, GetParam().dayofyear, month, day);
    EXPECT_EQ(month, 99);
    EXPECT_EQ(day, 99);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalendarJulianDayOutside,
                         testing::Values(OutsideYearCase{2005, 366}, OutsideYearCase{2004, 367},
                                         OutsideYearCase{2005, 0}, OutsideYearCase{2005, -3}));

// ---------------------------------------------------------------------------------------
// M/D/Y text

struct ModayrCase {
    // The expected date is yyyymmdd text, or eight blanks when the text is rejected.
    std::string text;
    int32_t current_year;
    std::string date;
};

void PrintTo(const ModayrCase& c, std::ostream* os) {
    *os << "'" << c.text << "' in " << c.current_year;
}

class CalendarModayr : public testing::TestWithParam<ModayrCase> {};

TEST_P(CalendarModayr, Date) {
    const ModayrCase& c = GetParam();
    EXPECT_EQ(modayr_to_yyyymmdd(c.text, c.current_year), c.date) << "'" << c.text << "'";
}

const std::string kBlank8(8, ' ');

// A two-digit year takes the current century unless that lies after the current year, then the one
// before: in 2007, 07 gives 2007 and 08 gives 1908. A four-digit year isn't moved, so 2008 is
// rejected in 2007; 1800 passes and 1750 doesn't. The day is checked against 31 whatever the
// month, so 2/31 is accepted. Blanks around a number are ignored, and a month padded to six digits
// passes where seven fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarModayr,
    testing::Values(
        ModayrCase{"5/4/07", 2007, "20070504"}, ModayrCase{"5/4/08", 2007, "19080504"},
        ModayrCase{"12/31/99", 2007, "19991231"}, ModayrCase{"1/1/00", 2007, "20000101"},
        ModayrCase{"05/04/2007", 2007, "20070504"}, ModayrCase{"5/4/2008", 2007, kBlank8},
        ModayrCase{"5/4/1800", 2007, "18000504"}, ModayrCase{"5/4/1750", 2007, kBlank8},
        ModayrCase{"13/1/2000", 2007, kBlank8}, ModayrCase{"0/1/2000", 2007, kBlank8},
        ModayrCase{"2/31/2000", 2007, "20000231"}, ModayrCase{"2/32/2000", 2007, kBlank8},
        ModayrCase{"2/0/2000", 2007, kBlank8}, ModayrCase{"5/4", 2007, kBlank8},
        ModayrCase{"5/4/", 2007, kBlank8}, ModayrCase{"5/4/   ", 2007, kBlank8},
        ModayrCase{"5//07", 2007, kBlank8}, ModayrCase{"/4/07", 2007, kBlank8},
        ModayrCase{"", 2007, kBlank8}, ModayrCase{"a/4/07", 2007, kBlank8},
        ModayrCase{"5/4/0x", 2007, kBlank8}, ModayrCase{"5/4/07/", 2007, kBlank8},
        ModayrCase{" 5 / 4 / 07 ", 2007, "20070504"}, ModayrCase{"  5/4/07", 2007, "20070504"},
        ModayrCase{"0000005/4/07", 2007, kBlank8}, ModayrCase{"000005/4/07", 2007, "20070504"},
        // The text is read as 18 characters: the year is cut off, or cut to its first digit.
        ModayrCase{"5/4/              2007", 2007, kBlank8},
        ModayrCase{"5/4/             2007", 2007, "20020504"},
        // The second "/" must not lie after position 16.
        ModayrCase{"5/            4/7", 2007, "20070504"},
        ModayrCase{"5/             4/7", 2007, kBlank8}, ModayrCase{"5/4/26", 2026, "20260504"},
        ModayrCase{"5/4/27", 2026, "19270504"}));

TEST(CalendarModayrToday, UsesTodaysYear) {
    const char* old = std::getenv("TAMVOK_TODAY");
    // Copied before the first setenv, which may invalidate the pointer from getenv. The optional
    // keeps an unset variable apart from one set to an empty string.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    std::string date;
    setenv("TAMVOK_TODAY", "20070615", 1);
    MODAYR2YYYYMMDD("5/4/07", date);
    EXPECT_EQ(date, "20070504");
    MODAYR2YYYYMMDD("5/4/08", date);
    EXPECT_EQ(date, "19080504");
    // date still holds the previous result here, so this also shows that rejected text overwrites
    // it with blanks.
    MODAYR2YYYYMMDD("5/4", date);
    EXPECT_EQ(date, kBlank8);
    // The same text 5/4/08 now falls in 2008, which shows that the year is read again on a later
    // call and not kept from the first.
    setenv("TAMVOK_TODAY", "20261217", 1);
    MODAYR2YYYYMMDD("5/4/08", date);
    EXPECT_EQ(date, "20080504");
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this restore and
    // later tests see the original environment.
    if (saved) {
        setenv("TAMVOK_TODAY", saved->c_str(), 1);
    } else {
        unsetenv("TAMVOK_TODAY");
    }
}

}  // namespace
}  // namespace tamvok
