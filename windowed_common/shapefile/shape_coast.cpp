/*
 * Reads shapefiles through shapelib and turns them into map areas and coastline strokes. Open
 * checks the headers, opens the file, rejects bounds that are not degrees, builds the field list
 * and stores an extent widened by ShapeBox. DrawAsCoastline then reads one shape at a time, drops
 * those whose own box misses the view and hands the remaining vertices to a CoastLineRule.
 * Geographic is applied to file bounds, shape bounds and single vertices before they are converted
 * to whole micro-degrees.
 */
#include "windowed_common/shapefile/shape_coast.h"

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

#include "windowed_common/map_view.h"

namespace tamvok::windowed {

namespace {

constexpr int64_t kAspectStepUdeg = 10'000;

// The class holds its handles as void*, so its header does not need shapefil.h; this cast and the
// next give the types back.
SHPHandle Shp(void* h) {
    return static_cast<SHPHandle>(h);
}
DBFHandle Dbf(void* h) {
    return static_cast<DBFHandle>(h);
}

// Rounds to the nearest micro-degree instead of cutting off, so 5.25 gives 5'250'000. The value
// must be finite, because converting NaN or infinity to an integer is undefined; callers here test
// with Geographic first.
int64_t Udeg(double degrees) {
    return static_cast<int64_t>(std::nearbyint(degrees * kMicroDegreesPerDegree));
}

ShapeFieldType FieldType(DBFFieldType type) {
    switch (type) {
        case FTString:
            return ShapeFieldType::kString;
        case FTInteger:
            return ShapeFieldType::kInteger;
        case FTDouble:
            return ShapeFieldType::kDouble;
        case FTLogical:
            return ShapeFieldType::kLogical;
        default:
            return ShapeFieldType::kInvalid;
    }
}

// Bounds that can be longitudes and latitudes in degrees (longitudes up to 360 for files
// kept in 0..360).
bool Geographic(double min_x, double min_y, double max_x, double max_y) {
    auto finite = [](double v) { return std::isfinite(v); };
    if (!finite(min_x) || !finite(min_y) || !finite(max_x) || !finite(max_y)) return false;
    // A single vertex passes as a box of no size. Metres such as x = 500000 fail the 360 limit,
    // but a projected file close to its origin could pass, which is why Open also asks
    // ProjectedPrj.
    return min_x >= -180.0 && max_x <= 360.0 && min_y >= -90.0 && max_y <= 90.0 && min_x <= max_x &&
           min_y <= max_y;
}

// A projection file that names a projected coordinate system.
bool ProjectedPrj(const std::filesystem::path& shp) {
    // The first projection file that opens decides. With none, the answer is false and the bounds
    // alone settle the matter.
    for (const char* ext : {".prj", ".PRJ"}) {
        std::filesystem::path prj = shp;
        prj.replace_extension(ext);
        std::ifstream in(prj);
        if (!in) continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = text.find_first_not_of(" \t\r\n");
        return start != std::string::npos && text.compare(start, 6, "PROJCS") == 0;
    }
    return false;
}

// The sibling of a shapefile with the extension in lower or upper case.
std::optional<std::filesystem::path> Sibling(const std::filesystem::path& shp, const char* lower,
                                             const char* upper) {
    for (const char* ext : {lower, upper}) {
        std::filesystem::path p = shp;
        p.replace_extension(ext);
        // The error_code overload reports an unreadable path as false instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

// Checks the main file and the index against their own headers before shapelib reads them:
// the file code 9994 and a declared length (big-endian, in 16-bit words) of at least the
// header and at most the file, so that no count read from a header reaches past the file.
void CheckShapeHeaders(const std::filesystem::path& shp) {
    for (auto [lower, upper] : {std::pair{".shp", ".SHP"}, std::pair{".shx", ".SHX"}}) {
        const std::optional<std::filesystem::path> file = Sibling(shp, lower, upper);
        if (!file) continue;  // shapelib reports what is missing
        std::ifstream in(*file, std::ios::binary);
        unsigned char header[28] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        std::error_code ec;
        const uint64_t size = std::filesystem::file_size(*file, ec);
        auto be32 = [&](int at) {
            return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
                   (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
        };
        // The product is taken in 64 bits so that a large word count cannot wrap. A file with only
        // its header declares 50 words, which gives the minimum of 100 bytes.
        const uint64_t declared = uint64_t{be32(24)} * 2;
        // A file shorter than 28 bytes fails the read, so the stream test refuses it before its
        // zero-filled header could matter.
        if (!in || ec || be32(0) != 9994 || declared < 100 || declared > size) {
            throw std::runtime_error("Damaged shape file: " + file->string() +
                                     " does not hold what its header says");
        }
    }
}

}  // namespace

// The codes run on without gaps in the order of the shape types. The Z types 11, 13, 15 and 18
// therefore land on 30 to 33, the range Open tests for its "Z-Value" field.
int ShapeFormatCode(int shape_type) {
    switch (shape_type) {
        case 0:
            return 25;
        case 1:
            return 26;
        case 3:
            return 27;
        case 5:
            return 28;
        case 8:
            return 29;
        case 11:
            return 30;
        case 13:
            return 31;
        case 15:
            return 32;
        case 18:
            return 33;
        case 21:
            return 34;
        case 23:
            return 35;
        case 25:
            return 36;
        case 28:
            return 37;
        case 31:
            return 38;
        default:
            return 0;
    }
}

TMapLimits ShapeBox(double min_x, double min_y, double max_x, double max_y, bool aspect_adjust) {
    int64_t top = Udeg(max_y), bottom = Udeg(min_y), left = Udeg(min_x), right = Udeg(max_x);
    uint8_t wrap = 0;
    // Three cases: 170 to -170 becomes 170 to 190 with wrap set; 190 to 200 moves down to -170 to
    // -160 without wrap; 170 to 190 stays as it is with wrap set.
    if (right < left) {
        right += k360_udeg;
        wrap = 1;
    } else if (left > k180_udeg) {
        left -= k360_udeg;
        right -= k360_udeg;
    } else if (right > k180_udeg) {
        wrap = 1;
    }
    // Both edges move in each pass. A box 30 degrees wide on one latitude gains 0.02 degrees of
    // height a pass and stops after 30 passes, at 0.6 degrees, where 50 times the height equals
    // the width.
    if (aspect_adjust) {
        const int64_t lon_ceiling = wrap ? k360_udeg : k180_udeg;
        // Wider than 50 times its height (a box of one latitude too): grow the latitudes.
        while (right - left > 50 * (top - bottom)) {
            bool grew = false;
            if (top + kAspectStepUdeg <= k90_udeg) top += kAspectStepUdeg, grew = true;
            if (bottom - kAspectStepUdeg >= -k90_udeg) bottom -= kAspectStepUdeg, grew = true;
            // An edge at its limit stays put while the other goes on; when neither can move,
            // leaving here keeps the loop from running forever.
            if (!grew) break;
        }
        // Narrower than a fiftieth of its height: grow the longitudes.
        while (50 * (right - left) < top - bottom) {
            bool grew = false;
            if (left - kAspectStepUdeg >= -k180_udeg) left -= kAspectStepUdeg, grew = true;
            if (right + kAspectStepUdeg <= lon_ceiling) right += kAspectStepUdeg, grew = true;
            if (!grew) break;
        }
    }
    return {kLimitsData,
            static_cast<int32_t>(top),
            static_cast<int32_t>(bottom),
            static_cast<int32_t>(left),
            static_cast<int32_t>(right),
            wrap};
}

ShapeFile::~ShapeFile() {
    if (shp_ != nullptr) SHPClose(Shp(shp_));
    if (dbf_ != nullptr) DBFClose(Dbf(dbf_));
}

std::unique_ptr<ShapeFile> ShapeFile::Open(const std::filesystem::path& file) {
    // The object owns its handles from the start, so a throw further down runs the destructor,
    // which closes whatever is open by then.
    std::unique_ptr<ShapeFile> f(new ShapeFile());
    f->path_ = file;
    CheckShapeHeaders(file);
    f->shp_ = SHPOpen(file.c_str(), "rb");
    if (f->shp_ == nullptr) throw std::runtime_error("Unable to Open shape file: " + file.string());
    double min_bound[4] = {0, 0, 0, 0}, max_bound[4] = {0, 0, 0, 0};
    SHPGetInfo(Shp(f->shp_), &f->shape_count_, &f->shape_type_, min_bound, max_bound);
    f->format_code_ = ShapeFormatCode(f->shape_type_);
    if (!Geographic(min_bound[0], min_bound[1], max_bound[0], max_bound[1]) || ProjectedPrj(file)) {
        throw std::runtime_error(
            "The shape file is not in geographic coordinates (longitude and latitude in "
            "degrees); its bounds are x " +
            std::to_string(min_bound[0]) + " to " + std::to_string(max_bound[0]) + ", y " +
            std::to_string(min_bound[1]) + " to " + std::to_string(max_bound[1]) + ".");
    }
    // A missing attribute table is no error: the handle stays null and the table adds no fields.
    f->dbf_ = DBFOpen(file.c_str(), "rb");
    // For Z types this entry shifts the list, so table field i is at index i + 1 of fields(); for
    // the others it is at index i.
    if (f->format_code_ >= 30 && f->format_code_ <= 33) {
        f->fields_.push_back({"Z-Value", ShapeFieldType::kDouble, 10, 2});
    }
    if (f->dbf_ != nullptr) {
        const int count = DBFGetFieldCount(Dbf(f->dbf_));
        for (int i = 0; i < count; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0, decimals = 0;
            ShapeField field;
            field.type = FieldType(DBFGetFieldInfo(Dbf(f->dbf_), i, name, &width, &decimals));
            field.name = name;
            // Only doubles are adjusted. One 30 wide with no decimals is listed as 24 wide with 6.
            if (field.type == ShapeFieldType::kDouble) {
                if (decimals <= 0) decimals = 6;
                if (decimals > 15) decimals = 15;
                if (width <= 0) width = 12;
                if (width > 24) width = 24;
            }
            field.width = width;
            field.decimals = decimals;
            f->fields_.push_back(field);
        }
    }
    f->box_ = ShapeBox(min_bound[0], min_bound[1], max_bound[0], max_bound[1], true);
    return f;
}

std::string ShapeFile::DrawAsCoastline(LineSink& pen, const TMapLimits& view) const {
    std::string problem;
    // Keeps the first problem only; later ones are dropped while drawing goes on with the next
    // shape.
    auto note = [&](const std::string& what) {
        if (problem.empty()) problem = what;
    };
    CoastLineRule rule(pen, view);
    for (int i = 0; i < shape_count_; ++i) {
        SHPObject* shape = SHPReadObject(Shp(shp_), i);
        if (shape == nullptr) {
            note("Shape " + std::to_string(i + 1) + " of " + path_.string() + " cannot be read.");
            continue;
        }
        if (shape->nSHPType == SHPT_NULL) {
            note("DEBUG Null shape found!");
            SHPDestroyObject(shape);
            continue;
        }
        const bool drawable =
            Geographic(shape->dfXMin, shape->dfYMin, shape->dfXMax, shape->dfYMax);
        // ShapeBox runs only for drawable bounds, thanks to the short circuit. Shapes skipped here
        // are not reported as problems. Each object read must be destroyed on every way out of the
        // loop body.
        if (!drawable || !RegionsOverlap(ShapeBox(shape->dfXMin, shape->dfYMin, shape->dfXMax,
                                                  shape->dfYMax, false),
                                         view)) {
            SHPDestroyObject(shape);
            continue;
        }
        int next_part = 0;
        for (int v = 0; v < shape->nVertices; ++v) {
            int code = 1;
            // Code 0 marks the first vertex of a part, 1 a vertex that continues it. The inner
            // loop passes over repeated starts: with starts 0, 5, 5 the counter goes from 1 to 3
            // at vertex 5. Stopping at the second 5 would hide every later part start.
            if (next_part < shape->nParts && shape->panPartStart[next_part] == v) {
                code = 0;
                while (next_part < shape->nParts && shape->panPartStart[next_part] <= v)
                    ++next_part;
            }
            const double x = shape->padfX[v], y = shape->padfY[v];
            // A vertex out of range is not passed on; the rule is reset in its place and the rest
            // of the shape is still drawn.
            if (!Geographic(x, y, x, y)) {
                rule.Reset();
                continue;
            }
            int64_t lon = Udeg(x);
            // A view in 0..360 needs western longitudes moved up: -10 becomes 350, and 0 itself
            // becomes 360.
            if (view.lon360 != 0 && lon <= 0) lon += k360_udeg;
            // Shapefiles store x as longitude and y as latitude; the rule takes latitude first.
            rule.Point(Udeg(y), lon, code);
        }
        SHPDestroyObject(shape);
    }
    return problem;
}

}  // namespace tamvok::windowed
