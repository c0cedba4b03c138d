// Reference data over the result plot: the positions of a survey data file (HYD93 text or
// binary, multibeam .m93, MGD77, digitised .dig/.txt, XYZ in its four forms) read through
// the format modules, and their drawing as small marks in the view.
#pragma once

#include <QColor>
#include <QPainter>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windowed_common/map_view.h"

namespace tamvok::frontend {

// The four XYZ forms of the format question, in its order.
enum class XyzReferenceForm { kAscii, kInt32, kFloat64, kFloat32 };
// The items of that question.
const std::vector<std::string>& xyz_reference_items();

// The kinds of reference file, by the lower-case extension.
enum class ReferenceKind { kA93, kB93, kM93, kA77, kDigitised, kXyz };
// Nothing for an extension the plot does not read.
std::optional<ReferenceKind> reference_kind(const std::filesystem::path& path);

inline constexpr std::string_view kUnsupportedReference =
    "UnSupported Data Format for Reference Data!";

struct ReferencePoint {
    int32_t lat_udeg = 0;
    int32_t lon_udeg = 0;
    bool operator==(const ReferencePoint&) const = default;
};

// The positions of the file, micro-degrees:
//   .a93  latitude and longitude of each HYD93 line
//   .b93, .m93  the first two integers of each record
//   .a77  the MGD77 latitude and longitude (1/100000 degree) times 10
//   .dig, .txt  lines of 58 characters: columns 12-19 latitude, columns 20-28 the longitude
//         negated (west positive), both integers in micro-degrees
//   .xyz  by the form: text lines split at commas when the first line holds a comma and no
//         tab (x and y the first two fields), else three numbers x, y, z; 4-byte integers
//         x, y, z (micro-degrees); reals x, y, z in degrees (rounded to micro-degrees)
// Throws std::runtime_error (formats::FormatError for a damaged file) with the message; an
// unsupported extension gives kUnsupportedReference.
std::vector<ReferencePoint> read_reference_points(const std::filesystem::path& path,
                                                  std::optional<XyzReferenceForm> xyz_form);

// Draws the points that lie in the view (edges included; in a 0..360 view a negative
// longitude + 360 degrees) with a one-pixel pen in the colour: style 1 one pixel, 2 a 2x2
// square at the truncated position, 3 a 3x3 square centred on the rounded position, 6 a cross
// and 9 an X reaching 2 pixels from the rounded position. Returns the points drawn.
int draw_reference_points(QPainter& painter, const windowed::QvMapView& map,
                          const std::vector<ReferencePoint>& points, int style,
                          const QColor& colour);

// The reference point styles and colours of the options menu.
inline constexpr int kRefStyleOnePixel = 1;
inline constexpr int kRefStyleTwoPixels = 2;
inline constexpr int kRefStyleThreePixels = 3;
inline constexpr int kRefStyleCross = 6;
inline constexpr int kRefStyleX = 9;
// Money green ($C0DCC0).
QColor money_green();

}  // namespace tamvok::frontend
