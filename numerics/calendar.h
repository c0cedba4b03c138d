// Calendar routines of the worker library: minutes since the start of a century and back,
// day of the year and back, and an M/D/Y date text to yyyymmdd.
//
// Dates are yyyymmdd and times of day hhmm, as 32-bit integers. Every year divisible by 4
// is a leap year.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamvok {

// Minutes since 00:00 on 1 January of year 00 of the date's century (2000 for 20070504).
// Nothing is checked; a month outside 1..12 counts the days before month 1 or 12.
int32_t MINS_SINCE_CENTURY(int32_t date, int32_t time);

// The inverse of MINS_SINCE_CENTURY: century is the first two digits of the year.
// A negative minute count gives a date before the century began.
void MINS_SINCE_CENTURY_TO_DATE_TIME(int32_t century, int32_t minutes, int32_t& date,
                                     int32_t& time);

// Day of the year, 1 for 1 January. Month and day are not checked; a month above 12 counts
// the whole year before the day.
int32_t YEARMONTHDAY_TO_JULIANDAY(int32_t year, int32_t month, int32_t day);

// Month and day of a day of the year; 99 and 99 when the day lies outside the year.
void JULIANDAY_TO_MONTHDAY(int32_t year, int32_t dayofyear, int32_t& month, int32_t& day);

// An M/D/Y date text (two-digit or four-digit year) as the eight digits yyyymmdd, or 8
// blanks when it does not read as a date from 1800 to today. Uses today's local date.
void MODAYR2YYYYMMDD(std::string_view text, std::string& date);

// As MODAYR2YYYYMMDD with the current year given: two-digit years up to the current year's
// last two digits are of the 2000s, the others of the 1900s.
std::string modayr_to_yyyymmdd(std::string_view text, int32_t current_year);

}  // namespace tamvok
