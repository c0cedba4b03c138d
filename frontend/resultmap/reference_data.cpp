/*
 * Reads the positions of a reference file into micro-degrees and paints them as small marks on the
 * map. The file extension picks the reader, and for .xyz files the caller's chosen form picks
 * among four more. Whatever the source, the result is one list of latitude and longitude, so
 * draw_reference_points needs to know nothing of the formats. Text lines that do not hold a
 * position stop the reading with an exception giving file and line.
 */
#include "frontend/resultmap/reference_data.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hyd93_output.h"
#include "formats/hydro_survey.h"
#include "formats/mgd77_record.h"
#include "formats/xyz_output.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;

namespace {

// Degrees to micro-degrees, refusing what no position can be.
int32_t udeg_of(double deg, const std::string& where) {
    // The isfinite test is needed because a comparison with NaN is false and would let it through.
    // The limit also keeps the product inside int32_t: 720 degrees is 720,000,000, below
    // 2,147,483,647.
    if (!std::isfinite(deg) || std::fabs(deg) > 720.0) {
        throw formats::FormatError(where + ": a position out of range");
    }
    return static_cast<int32_t>(std::llround(deg * 1e6));
}

// The whole trimmed text has to be a number: "12.5" is accepted, "12.5m" and an empty field are
// not.
std::optional<double> number_of(std::string_view text) {
    text = formats::trim(text);
    if (text.empty()) return std::nullopt;
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Treats a run of blanks, tabs and commas as one separator, so "1, ,2" gives two fields and no
// empty one. The results are views into the line, which has to outlive them.
std::vector<std::string_view> split_free(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::vector<ReferencePoint> ascii_xyz(const fs::path& path) {
    const std::vector<std::string> lines = formats::read_text_lines(path);
    std::vector<ReferencePoint> points;
    if (lines.empty()) return points;
    // The first line decides for the whole file. A file that starts without commas can still have
    // them further down, since split_free also splits at commas.
    const bool commas =
        lines.front().find(',') != std::string::npos && lines.front().find('\t') == std::string::npos;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = path.string() + ", line " + std::to_string(i + 1);
        std::string_view line = lines[i];
        if (formats::trim(line).empty()) continue;
        std::optional<double> x, y;
        if (commas) {
            const size_t a = line.find(',');
            // A missing second comma leaves b at npos, and the second field then runs to the end
            // of the line: "10.5,45.2" gives x 10.5 and y 45.2. This form does not look at a third
            // field.
            const size_t b = a == std::string_view::npos ? a : line.find(',', a + 1);
            if (a != std::string_view::npos) {
                x = number_of(line.substr(0, a));
                y = number_of(line.substr(a + 1, b == std::string_view::npos ? b : b - a - 1));
            }
        } else {
            const std::vector<std::string_view> fields = split_free(line);
            if (fields.size() >= 3) {
                x = number_of(fields[0]);
                y = number_of(fields[1]);
                // The third field has to be a number although its value is dropped, so a heading
                // line in a blank-separated file is refused here.
                if (!number_of(fields[2])) x.reset();
            }
        }
        // One unreadable line refuses the whole file; blank lines were passed over above.
        if (!x || !y) throw formats::FormatError(where + ": not a point (x, y, z)");
        // The file has x (longitude) first, while ReferencePoint has latitude first.
        points.push_back({udeg_of(*y, where), udeg_of(*x, where)});
    }
    return points;
}

std::vector<ReferencePoint> digitised(const fs::path& path) {
    std::vector<ReferencePoint> points;
    const std::vector<std::string> lines = formats::read_text_lines(path);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (formats::trim(line).empty()) continue;
        const std::optional<int64_t> lat = formats::read_int(line, 12, 8);
        const std::optional<int64_t> lon = formats::read_int(line, 20, 9);
        // The limits are 90 and 360 degrees in micro-degrees, which also makes the casts to
        // int32_t below fit. The length test refuses a line whose longitude field is cut short.
        if (!lat || !lon || line.size() < 28 || std::llabs(*lat) > 90'000'000 ||
            std::llabs(*lon) > 360'000'000) {
            throw formats::FormatError(path.string() + ", line " + std::to_string(i + 1) +
                                       ": no position in columns 12-28");
        }
        // West is positive in the file, so 70500000 is stored as -70500000.
        points.push_back({static_cast<int32_t>(*lat), static_cast<int32_t>(-*lon)});
    }
    return points;
}

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// The order has to match XyzReferenceForm, because the chosen radio button's index is cast
// straight to that enum in menuFilePlotClick.
const std::vector<std::string>& xyz_reference_items() {
    static const std::vector<std::string> items = {
        "ASCII Delimited XYZ", "Tamvok Binary 4-byte Integer XYZ",
        "Binary 8-byte Floating Point XYZ", "Binary 4-byte Floating Point XYZ"};
    return items;
}

// Case does not matter, so "LINE.A93" is read like "line.a93".
std::optional<ReferenceKind> reference_kind(const fs::path& path) {
    const std::string ext = lower(path.extension().string());
    if (ext == ".a93") return ReferenceKind::kA93;
    if (ext == ".b93") return ReferenceKind::kB93;
    if (ext == ".m93") return ReferenceKind::kM93;
    if (ext == ".a77") return ReferenceKind::kA77;
    if (ext == ".dig" || ext == ".txt") return ReferenceKind::kDigitised;
    if (ext == ".xyz") return ReferenceKind::kXyz;
    return std::nullopt;
}

// The form matters for .xyz files alone; for the other kinds it is ignored.
std::vector<ReferencePoint> read_reference_points(const fs::path& path,
                                                  std::optional<XyzReferenceForm> xyz_form) {
    const std::optional<ReferenceKind> kind = reference_kind(path);
    if (!kind) throw std::runtime_error(std::string(kUnsupportedReference));
    std::vector<ReferencePoint> points;
    switch (*kind) {
        case ReferenceKind::kA93:
            for (const formats::HYD93_ASCII_RECORD& r : formats::read_hyd93_ascii_file(path)) {
                points.push_back({r.lat_udeg, r.lon_udeg});
            }
            break;
        case ReferenceKind::kB93:
            for (const formats::B93_RECORD& r : formats::read_b93_file(path)) {
                points.push_back({r.lat_udeg, r.lon_udeg});
            }
            break;
        case ReferenceKind::kM93:
            for (const formats::M93_RECORD& r : formats::read_m93_file(path)) {
                points.push_back({r.lat_udeg, r.lon_udeg});
            }
            break;
        case ReferenceKind::kA77:
            for (const formats::MGD77_DATA_RECORD& r : formats::read_mgd77_file(path)) {
                // Brings hundred-thousandths of a degree to micro-degrees: 4512345 becomes
                // 45123450, or 45.12345 degrees.
                points.push_back({r.values.lat_e5deg * 10, r.values.lon_e5deg * 10});
            }
            break;
        case ReferenceKind::kDigitised:
            points = digitised(path);
            break;
        case ReferenceKind::kXyz: {
            // An .xyz file without a chosen form is read as text.
            const XyzReferenceForm form = xyz_form.value_or(XyzReferenceForm::kAscii);
            if (form == XyzReferenceForm::kAscii) return ascii_xyz(path);
            if (form == XyzReferenceForm::kInt32) {
                for (const formats::XYZ03_RECORD& r : formats::read_xyz03_file(path)) {
                    points.push_back({r.lat_udeg, r.lon_udeg});
                }
                break;
            }
            // Text and 4-byte integers are dealt with above, so what is left is one of the two
            // real forms.
            const formats::XyzForm f = form == XyzReferenceForm::kFloat64
                                           ? formats::XyzForm::kFloat64
                                           : formats::XyzForm::kFloat32;
            const std::string where = path.string();
            for (const formats::XyzValues& v : formats::read_xyz_file(path, f)) {
                points.push_back({udeg_of(v.lat_deg, where), udeg_of(v.lon_deg, where)});
            }
            break;
        }
    }
    return points;
}

QColor money_green() {
    return QColor(0xC0, 0xDC, 0xC0);
}

// Draws with its own pen and brush and puts the painter's former ones back at the end. The result
// counts the points inside the view, not the size of the list.
int draw_reference_points(QPainter& painter, const windowed::QvMapView& map,
                          const std::vector<ReferencePoint>& points, int style,
                          const QColor& colour) {
    const windowed::TMapLimits& view = map.ViewLimits;
    const QPen saved_pen = painter.pen();
    const QBrush saved_brush = painter.brush();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(QBrush(colour));
    int drawn = 0;
    for (const ReferencePoint& p : points) {
        int64_t lon = p.lon_udeg;
        // In a 0..360 view, -70 degrees becomes 290 degrees; without this, western points would
        // fall left of the view and be dropped.
        if (view.lon360 != 0 && lon < 0) lon += windowed::k360_udeg;
        if (p.lat_udeg < view.bottom || p.lat_udeg > view.top || lon < view.left ||
            lon > view.right) {
            continue;
        }
        const int x = map.LonToX(lon);
        const int y = map.LatToY(p.lat_udeg);
        switch (style) {
            case kRefStyleOnePixel:
                painter.fillRect(QRect(x, y, 1, 1), colour);
                break;
            case kRefStyleThreePixels:
                painter.fillRect(QRect(x - 1, y - 1, 3, 3), colour);
                break;
            // Both strokes reach two pixels each way from the centre, giving a mark five pixels
            // wide and high.
            case kRefStyleCross:
                painter.drawLine(x - 2, y, x + 2, y);
                painter.drawLine(x, y - 2, x, y + 2);
                break;
            case kRefStyleX:
                painter.drawLine(x - 2, y - 2, x + 2, y + 2);
                painter.drawLine(x - 2, y + 2, x + 2, y - 2);
                break;
            // Takes style 2 and also any number not listed above. It uses the truncated position,
            // unlike the other styles.
            default:
                painter.fillRect(QRect(map.LonToXTrunc(lon), map.LatToYTrunc(p.lat_udeg), 2, 2),
                                 colour);
                break;
        }
        ++drawn;
    }
    painter.setPen(saved_pen);
    painter.setBrush(saved_brush);
    return drawn;
}

}  // namespace tamvok::frontend
