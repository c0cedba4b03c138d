// The windowed programs' small shared routines: text parsing and fixed character fields,
// byte swapping, date, time and time-zone checks, point-in-area tests on TMapLimits boxes
// and polygons, the growth of a data extent point by point, file and folder routines, and
// the facts about the running program and user.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "windowed_common/map_limits.h"

namespace tamvok::windowed {

// The windowed programs' own exception: a user-visible failure with its message. The
// handler that owns the operation catches it and shows the message in an error box.
class MyException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr double kMissingReal = -999999.0;
inline constexpr int32_t kLargestInt32 = 2147483647;
// The all-on and all-off flag strings.
inline constexpr std::string_view kMaskAllOn = "11111111111111111111";
inline constexpr std::string_view kMaskAllOff = "00000000000000000000";

// --- Text ---------------------------------------------------------------------------------

// Splits text at delimiter into high + 1 reals (values must hold them). Each field is
// trimmed; a field that is not a number (an empty one too) raises
// "parse_str_of_singles Error, Non-numeric Found"; the values already stored stay.
void parse_str_of_singles(std::string_view text, std::span<float> values, int high,
                          char delimiter);
// The same for 32-bit integers: "parse_str_of_integers Error, Non-integer Found".
void parse_str_of_integers(std::string_view text, std::span<int32_t> values, int high,
                           char delimiter);
// The first high + 1 characters as text, trailing blanks cut.
std::string CharArrayToStr(std::span<const char> chars, int high);
// Copies text into the field, blank-padded. Text longer than the field raises
// "str2charray Error, String Too Large:" and the text, unless truncate is set.
void str2charray(std::string_view text, std::span<char> field, bool truncate);

// --- Bytes --------------------------------------------------------------------------------

void SwapInt16(int16_t& value);
void SwapInt32(int32_t& value);
void SwapFloat32(float& value);

// --- Checks -------------------------------------------------------------------------------

// A time zone: -14..13, or 99 (no zone). Otherwise zone := 99 and false.
bool CheckTimeZone(std::string_view text, int32_t& zone);
// yyyymmdd := year x 10000 + month x 100 + day; true for 99999999 (no date) or a year from
// 1800 to the current year, month 1..12 and day 1..31. Otherwise 99999999 and false.
bool CheckDate(int32_t year, int32_t month, int32_t day, int32_t& yyyymmdd);
// hhmmmmm := hour x 100000 + minutes in thousandths; true for 9999999 (no time) or hour
// 0..23 and minutes 0..59999 thousandths. Otherwise 9999999 and false.
bool CheckTime(int32_t hour, int32_t minutes_e3, int32_t& hhmmmmm);

// --- Areas --------------------------------------------------------------------------------

// One polygon vertex in micro-degrees.
struct PolygonVertex {
    int32_t lat = 0;
    int32_t lon = 0;
};

// Whether a point (micro-degrees) lies inside the polygon (the last vertex joins the first),
// by counting crossings of the edges west of the point. Each edge covers its lower end and
// not its upper one, so a vertex at the point's latitude counts once. A polygon with a
// vertex east of 180 degrees is kept in 0..360: its negative longitudes and the point's are
// taken +360 degrees; otherwise a point east of 180 degrees is taken -360 degrees.
bool PointInPolygon(std::span<const PolygonVertex> vertices, int32_t lat, int32_t lon);
// Whether a point lies in the box, edges included, with the point's longitude brought into
// the box's range (0..360 or -180..180).
bool InExtent(const TMapLimits& box, int32_t lat, int32_t lon);

// What UpdateExtent remembers of the track it grows a box along: the previous longitude and
// whether the track crossed longitude 0 and the 180 line. One per box.
struct ExtentCrossing {
    int32_t previous_lon = 0;
    bool crossed_0 = false;
    bool crossed_180 = false;
};

// Grows box by the point (micro-degrees), the n-th of a track (from 1). An empty box
// (kind 0) takes the point and the given kind. A track that crosses 180 degrees switches
// the box to 0..360; one that crosses both 0 and 180 spans all longitudes.
void UpdateExtent(int32_t lat, int32_t lon, TMapLimits& box, uint8_t kind, int32_t n,
                  ExtentCrossing& crossing);

// --- Files and folders --------------------------------------------------------------------

// The path without its first "~".
std::string RemoveTilde(std::string_view path);
// The file name without folder and extension (what precedes its last "."); a name without
// a "." is the whole name.
std::string FileNameNoExt(std::string_view path);
// The last folder or file name (one trailing separator dropped).
std::string LastPathComponent(std::string_view path);
// Whether the folder exists and this user may create files in it.
bool CanWriteDir(std::string_view folder);
// Deletes a file even when it is read-only; false when missing or on failure.
bool DeleteFileForced(std::string_view file);
// Deletes every file of the folder that is not read-only, then removes the folder; the
// result is whether the folder could be removed. False for a missing folder.
bool PurgeDir(std::string_view folder);

// The account name of the running user.
std::string GetLoginName();
// The running program's folder, with "/".
std::string ProgramDir();
// The suite's per-user configuration folder (where a missing tamvok_.ini would be made), with
// "/": the place of the Windows folder in the search for the initialisation file.
std::string WindowsDir();

}  // namespace tamvok::windowed
