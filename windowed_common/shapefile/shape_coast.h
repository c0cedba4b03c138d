// Shapefiles on the base map: opening a shapefile with its attribute table (the file's
// extent, shape type, data format code and field list), and drawing an imported line
// shapefile as a coastline through the coastline line rule.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "windowed_common/map_drawing.h"
#include "windowed_common/map_limits.h"

namespace tamvok::windowed {

// The data format code of a shapefile by its shape type (25 null ... 38 multipatch; 0 for
// a type the suite does not know).
int ShapeFormatCode(int shape_type);
inline constexpr int kFormatArc = 27;   // polyline
inline constexpr int kFormatArcZ = 31;  // polyline with Z values

// Field types as the attribute table gives them.
enum class ShapeFieldType { kString, kInteger, kDouble, kLogical, kInvalid };

struct ShapeField {
    std::string name;
    ShapeFieldType type = ShapeFieldType::kInvalid;
    int width = 0;
    int decimals = 0;
    bool operator==(const ShapeField&) const = default;
};

// The extent of shapefile bounds in degrees as a map area (kind 1): rounded to
// micro-degrees, a box beyond 180 degrees kept in 0..360 or brought back to -180..180.
// With aspect_adjust the box is grown in 0.01-degree steps until its width is at most 50
// times its height and at least a fiftieth of it (a box of one latitude or one longitude
// grows too; a point stays a point).
TMapLimits ShapeBox(double min_x, double min_y, double max_x, double max_y, bool aspect_adjust);

// An open shapefile and its attribute table (when there is one); closed on destruction.
class ShapeFile {
  public:
    ~ShapeFile();
    ShapeFile(const ShapeFile&) = delete;
    ShapeFile& operator=(const ShapeFile&) = delete;

    // Opens the shapefile read-only. Throws std::runtime_error with the suite's message
    // ("Unable to Open shape file: <name>") or, for bounds that are not longitudes and
    // latitudes in degrees (a projected file), a message saying so.
    static std::unique_ptr<ShapeFile> Open(const std::filesystem::path& file);

    const std::filesystem::path& path() const { return path_; }
    int shape_count() const { return shape_count_; }
    int shape_type() const { return shape_type_; }
    int format_code() const { return format_code_; }
    // "Z-Value" (double, width 10, decimals 2) first for the Z types, then every field of
    // the attribute table in order (doubles with width 1..24 and decimals 1..15).
    const std::vector<ShapeField>& fields() const { return fields_; }
    int field_count() const { return static_cast<int>(fields_.size()); }
    // The file's extent (kind 1), kept neither a line nor a sliver.
    const TMapLimits& box() const { return box_; }
    bool has_table() const { return dbf_ != nullptr; }
    // The shapelib handles, for callers that read shapes and attributes themselves.
    void* shp_handle() const { return shp_; }
    void* dbf_handle() const { return dbf_; }

    // Draws every line shape that overlaps the view through the coastline line rule (a
    // part's first vertex starts a line). Returns the first problem met (a null shape, a
    // shape that cannot be read), empty when there was none: one report per drawing.
    std::string DrawAsCoastline(LineSink& pen, const TMapLimits& view) const;

  private:
    ShapeFile() = default;
    std::filesystem::path path_;
    void* shp_ = nullptr;
    void* dbf_ = nullptr;
    int shape_count_ = 0;
    int shape_type_ = 0;
    int format_code_ = 0;
    std::vector<ShapeField> fields_;
    TMapLimits box_;
};

}  // namespace tamvok::windowed
