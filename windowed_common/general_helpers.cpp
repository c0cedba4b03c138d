/*
 * Collects small helpers: reading numbers from text, fixed-width character fields, byte swapping,
 * checks of time zone, date and time, longitude-aware geometry, and work on files and folders. The
 * parsers throw MyException on bad input, while the checks return false and store an all-nines
 * filler. The geometry works in micro-degrees and brings longitudes into either the -180..180 or
 * the 0..360 form before comparing them. UpdateExtent keeps its state between calls in the box and
 * the crossing record, so a track's points must be passed in order with the same two objects.
 */
#include "windowed_common/general_helpers.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace tamvok::windowed {

namespace fs = std::filesystem;

namespace {

// A carriage return is cut only at the end, where a line with CR LF endings leaves one.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole text must be a number: "12x" fails, though value may by then hold 12, so callers use
// it only on success. The plus sign is removed because std::from_chars does not accept one.
template <typename T>
bool parse_number(std::string_view text, T& value) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// high is the last index, not a count: 2 reads three fields. Text after the last field is ignored,
// too few fields throw, and values read before a bad field stay stored.
template <typename T>
void parse_fields(std::string_view text, std::span<T> values, int high, char delimiter,
                  const char* message) {
    if (high < 0) return;
    if (static_cast<size_t>(high) >= values.size()) throw MyException(message);
    std::string_view rest = text;
    for (int i = 0; i <= high; ++i) {
        // Trimming before the search lets a run of blanks act as one delimiter when the delimiter
        // is a blank. With a comma, "1,,2" still has an empty field and throws.
        rest = trim(rest);
        size_t at = rest.find(delimiter);
        std::string_view field = rest.substr(0, at);
        T value{};
        if (!parse_number(field, value)) throw MyException(message);
        values[static_cast<size_t>(i)] = value;
        rest = at == std::string_view::npos ? std::string_view{} : rest.substr(at + 1);
    }
}

// Rounds to the nearest whole number, halves to even.
int64_t round_even(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

}  // namespace

void parse_str_of_singles(std::string_view text, std::span<float> values, int high,
                          char delimiter) {
    parse_fields(text, values, high, delimiter, "parse_str_of_singles Error, Non-numeric Found");
}

// A field such as "1.5" is refused, because reading stops at the point and leaves text over.
void parse_str_of_integers(std::string_view text, std::span<int32_t> values, int high,
                           char delimiter) {
    parse_fields(text, values, high, delimiter,
                 "parse_str_of_integers Error, Non-integer Found");
}

std::string CharArrayToStr(std::span<const char> chars, int high) {
    // high is inclusive, so 4 takes five characters, but never more than the span holds.
    size_t count = high < 0 ? 0 : std::min(chars.size(), static_cast<size_t>(high) + 1);
    std::string text(chars.data(), count);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void str2charray(std::string_view text, std::span<char> field, bool truncate) {
    if (text.size() > field.size()) {
        if (!truncate) throw MyException("str2charray Error, String Too Large:" + std::string(text));
        text = text.substr(0, field.size());
    }
    std::memcpy(field.data(), text.data(), text.size());
    // The rest of the field is filled with blanks and no terminating zero is written: "AB" in a
    // field of four becomes "AB" and two blanks.
    std::memset(field.data() + text.size(), ' ', field.size() - text.size());
}

void SwapInt16(int16_t& value) {
    value = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(value)));
}

void SwapInt32(int32_t& value) {
    value = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value)));
}

void SwapFloat32(float& value) {
    // The bits are swapped through an integer of the same size, since a conversion by value would
    // change the number.
    value = std::bit_cast<float>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
}

// 99 is accepted as input and is also the filler after a failure, so only the return value tells
// the two apart.
bool CheckTimeZone(std::string_view text, int32_t& zone) {
    int32_t value = 0;
    if (parse_number(text, value) && (value == 99 || (value >= -14 && value <= 13))) {
        zone = value;
        return true;
    }
    zone = 99;
    return false;
}

bool CheckDate(int32_t year, int32_t month, int32_t day, int32_t& yyyymmdd) {
    // Computed in 64 bits so that a wild year cannot overflow before it is checked. 1999, 12, 31
    // gives 19991231, and 9999, 99, 99 gives the accepted filler.
    const int64_t value = int64_t{year} * 10000 + int64_t{month} * 100 + day;
    if (value == 99999999) {
        yyyymmdd = 99999999;
        return true;
    }
    const int32_t this_year = platform::now_local().year;
    if (year >= 1800 && year <= this_year && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        yyyymmdd = static_cast<int32_t>(value);
        return true;
    }
    yyyymmdd = 99999999;
    return false;
}

// Minutes come in thousandths: hour 12 with 30500 (30.5 minutes) gives 1230500. Hour 99 with 99999
// gives the filler, which is accepted.
bool CheckTime(int32_t hour, int32_t minutes_e3, int32_t& hhmmmmm) {
    const int64_t value = int64_t{hour} * 100000 + minutes_e3;
    if (value == 9999999 ||
        (hour >= 0 && hour <= 23 && minutes_e3 >= 0 && minutes_e3 <= 59999)) {
        hhmmmmm = static_cast<int32_t>(value);
        return true;
    }
    hhmmmmm = 9999999;
    return false;
}

// Counts the edges that cross the point's latitude to the west of it; an odd count means inside.
// Fewer than three vertices enclose nothing.
bool PointInPolygon(std::span<const PolygonVertex> vertices, int32_t lat, int32_t lon) {
    if (vertices.size() < 3) return false;
    bool in_0_360 = false;
    // One vertex above 180 degrees marks the polygon as 0..360, and fold then brings the point and
    // all vertices into that form: -170 becomes 190.
    for (const PolygonVertex& v : vertices) in_0_360 = in_0_360 || v.lon > k180_udeg;
    auto fold = [&](int32_t value) -> int64_t {
        if (in_0_360) return value < 0 ? value + k360_udeg : value;
        return value > k180_udeg ? value - k360_udeg : value;
    };
    const int64_t x0 = fold(lon);
    bool inside = false;
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
        PolygonVertex a = vertices[i];
        PolygonVertex b = vertices[(i + 1) % n];
        if (a.lat > b.lat) std::swap(a, b);
        // Half-open: the lower end belongs to the edge, the upper end does not.
        if (!(a.lat <= lat && lat < b.lat)) continue;
        const int64_t a_lon = fold(a.lon);
        const int64_t b_lon = fold(b.lon);
        // The half-open test has already dropped edges of constant latitude, so the divisor is
        // never 0.
        const int64_t x =
            a_lon + round_even(static_cast<double>(int64_t{lat} - a.lat) *
                               static_cast<double>(b_lon - a_lon) /
                               static_cast<double>(int64_t{b.lat} - a.lat));
        if (x < x0) inside = !inside;
    }
    return inside;
}

// All four edges count as inside. The longitude first takes the box's form: in a 0..360 box from
// 170 to 200, a point at -170 is tested as 190.
bool InExtent(const TMapLimits& box, int32_t lat, int32_t lon) {
    int64_t x = lon;
    if (box.lon360 != 0) {
        if (x < 0) x += k360_udeg;
    } else if (x > k180_udeg) {
        x -= k360_udeg;
    }
    return box.bottom <= lat && lat <= box.top && box.left <= x && x <= box.right;
}

namespace {

// Keeps the box's longitudes in 0..360 from now on. False when the box then has no
// consistent edges (its west edge lay west of 0 and its east edge east of 0).
bool switch_to_0_360(TMapLimits& box) {
    // A box from -175 to -170 becomes 185 to 190. One from -10 to 20 becomes 350 to 20 and gives
    // false; the box is already changed by then, so callers replace it with span_all.
    box.lon360 = 1;
    if (box.left < 0) box.left = static_cast<int32_t>(box.left + k360_udeg);
    if (box.right < 0) box.right = static_cast<int32_t>(box.right + k360_udeg);
    return box.left <= box.right;
}

// The longitude must already be in the box's form, or the box would grow the wrong way round.
void widen(TMapLimits& box, int64_t lon) {
    box.left = static_cast<int32_t>(std::min<int64_t>(box.left, lon));
    box.right = static_cast<int32_t>(std::max<int64_t>(box.right, lon));
}

void span_all(TMapLimits& box) {
    box.left = -k180_udeg;
    box.right = k180_udeg;
    box.lon360 = 0;
}

}  // namespace

void UpdateExtent(int32_t lat, int32_t lon, TMapLimits& box, uint8_t kind, int32_t n,
                  ExtentCrossing& crossing) {
    if (box.kind == kLimitsEmpty) {
        box = TMapLimits{kind, lat, lat, lon, lon, 0};
        crossing = ExtentCrossing{lon, false, false};
        return;
    }
    box.top = std::max(box.top, lat);
    box.bottom = std::min(box.bottom, lat);
    // With both meridians crossed the box already spans all longitudes, so only the latitudes can
    // still grow.
    if (crossing.crossed_0 && crossing.crossed_180) return;

    if (n >= 2 && ((lon < 0) != (crossing.previous_lon < 0))) {
        // A change of sign alone does not tell which meridian was passed. From 179 to -179 the
        // jump is 358 degrees, so it was 180; from 1 to -1 it is 2, so it was 0.
        const int64_t jump = std::abs(int64_t{lon} - crossing.previous_lon);
        if (jump > k180_udeg) {
            crossing.crossed_180 = true;
        } else {
            crossing.crossed_0 = true;
        }
        if (crossing.crossed_0 && crossing.crossed_180) {
            span_all(box);
            return;
        }
    }
    int64_t x = lon;
    if (box.lon360 != 0) {
        if (x < 0) x += k360_udeg;
    } else if (crossing.crossed_180) {
        // First crossing of 180 with the box still in -180..180: a box from 170 to 179 that meets
        // -179 switches form and grows to 181.
        if (!switch_to_0_360(box)) {
            span_all(box);
            crossing.crossed_0 = true;
            return;
        }
        crossing.previous_lon = lon;
        if (x < 0) x += k360_udeg;
        widen(box, x);
        return;
    }
    // Catches a point on the far side of 180 where no crossing was noted. A box from -170 to -160
    // that meets 170 becomes 190 to 200 and then grows to 170 to 200, not the long way round.
    if (std::abs(x - box.left) > k180_udeg && std::abs(x - box.right) > k180_udeg) {
        if (box.lon360 != 0) {
            span_all(box);
            crossing.crossed_0 = crossing.crossed_180 = true;
            return;
        }
        if (crossing.crossed_0) {
            span_all(box);
            crossing.crossed_180 = true;
        } else {
            crossing.crossed_180 = true;
            if (!switch_to_0_360(box)) {
                span_all(box);
                crossing.crossed_0 = true;
                return;
            }
            if (x < 0) x += k360_udeg;
        }
    }
    widen(box, x);
    // Stored in the -180..180 form, 190 as -170, because the next call's crossing test compares
    // signs.
    crossing.previous_lon = static_cast<int32_t>(x > k180_udeg ? x - k360_udeg : x);
}

std::string RemoveTilde(std::string_view path) {
    std::string out(path);
    size_t at = out.find('~');
    if (at != std::string::npos) out.erase(at, 1);
    return out;
}

// The folder is cut off first, so a dot in a folder name is not taken for an extension. Only the
// last extension goes: "a.b.c" gives "a.b".
std::string FileNameNoExt(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    return std::string(name.substr(0, dot));
}

std::string LastPathComponent(std::string_view path) {
    // One closing slash is dropped first, so "/a/b/" gives "b" and not an empty name.
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
    size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool CanWriteDir(std::string_view folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const std::string name(folder);
    if (!fs::is_directory(name, ec)) return false;
    // Creating a file in a folder takes both write and search permission on it.
    return ::access(name.c_str(), W_OK | X_OK) == 0;
}

bool DeleteFileForced(std::string_view file) {
    std::error_code ec;
    const fs::path path{std::string(file)};
    // The link itself is examined, not its target, so a link to a folder passes and is removed as
    // a link, while a real folder is refused.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) && !fs::is_symlink(path, ec)) {
        return false;
    }
    // A failure here does not end the attempt: the removal sets ec anew and alone decides the
    // result.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    return fs::remove(path, ec) && !ec;
}

// Deletes the writable files directly in the folder, then the folder itself. Subfolders and
// read-only files are left, and the last removal then fails and gives false.
bool PurgeDir(std::string_view folder) {
    std::error_code ec;
    const fs::path path{std::string(folder)};
    if (!fs::is_directory(path, ec)) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
        std::error_code entry_ec;
        if (entry.is_directory(entry_ec)) continue;
        const fs::perms perms = entry.symlink_status(entry_ec).permissions();
        if ((perms & fs::perms::owner_write) == fs::perms::none) continue;  // read-only
        fs::remove(entry.path(), entry_ec);
    }
    return fs::remove(path, ec) && !ec;
}

std::string GetLoginName() {
    // The account of the effective user comes first; the environment variables serve only when it
    // has no entry, and an empty text is the last resort.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) {
        return pw->pw_name;
    }
    for (const char* variable : {"LOGNAME", "USER"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

std::string ProgramDir() { return platform::program_folder(); }

std::string WindowsDir() {
    return platform::folder_with_slash(platform::fallback_ini_path().parent_path().string());
}

}  // namespace tamvok::windowed
