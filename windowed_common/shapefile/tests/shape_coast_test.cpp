// Shapefiles as coastlines: format codes, the file's extent with its aspect kept, the
// field list, files refused (missing, projected), and an imported line shapefile written
// by GDAL's ogr2ogr drawn where its coordinates say, broken where it crosses 180 degrees.
#include "windowed_common/shapefile/shape_coast.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/tests/test_files.h"
#include "platform/tests/test_programs.h"

namespace {

using namespace tamvok::windowed;
namespace fs = std::filesystem;

// Map limits are whole millionths of a degree, so even 360 degrees (360,000,000) fits an int32_t.
constexpr int32_t kDeg = 1'000'000;
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGray = qRgb(128, 128, 128);

// Takes degrees in the order top, bottom, left, right, which is also the order Show prints. The
// wrap argument becomes the lon360 flag, 1 for limits counted in 0..360.
TMapLimits Box(double top, double bottom, double left, double right, uint8_t wrap = 0,
               uint8_t kind = kLimitsData) {
    // Rounded, not cut: a product such as 0.15 x 1,000,000 may land just under 150000 in binary,
    // and a plain cast would then lose one unit and fail an exact comparison.
    auto u = [](double d) { return static_cast<int32_t>(std::llround(d * kDeg)); };
    return {kind, u(top), u(bottom), u(left), u(right), wrap};
}

// Limits are compared as this text, so a failed expectation prints every value of both sides and
// not just that they differ.
std::string Show(const TMapLimits& l) {
    return "kind " + std::to_string(l.kind) + " " + std::to_string(l.top) + "/" +
           std::to_string(l.bottom) + "/" + std::to_string(l.left) + "/" + std::to_string(l.right) +
           " flag " + std::to_string(l.lon360);
}

class ShapeFiles : public tamvok::testing::ScratchFolderTest {
  protected:
    // A shapefile of the given type with one shape per vertex list (null shapes for empty
    // lists), written with shapelib.
    fs::path Write(const std::string& name, int type,
                   const std::vector<std::vector<std::pair<double, double>>>& shapes,
                   bool with_table = false) {
        const fs::path path = folder_ / name;
        // shapelib writes the .shx index beside the .shp, and DBFCreate below derives the .dbf
        // from the same path, so one name yields the whole set.
        SHPHandle shp = SHPCreate(path.c_str(), type);
        for (const auto& vertices : shapes) {
            std::vector<double> x, y, z;
            for (auto [lon, lat] : vertices) {
                x.push_back(lon);
                y.push_back(lat);
                // The depth reaches the file only for Z types; shapelib drops it for plain arcs
                // and points, so the same code serves both.
                z.push_back(-10.0);
            }
            // An empty list needs the null type spelled out: passing the file's own type with no
            // vertices would store an empty line, not a null shape.
            SHPObject* o = vertices.empty()
                               ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
                               : SHPCreateSimpleObject(type, static_cast<int>(x.size()), x.data(),
                                                       y.data(), z.data());
            // Index -1 appends, so shapes keep the order of the list. Writing does not take over
            // the object, which is why it is destroyed right after.
            SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
        }
        // Closing writes the final headers with the extent and the record count; a file opened for
        // reading before this would look unfinished.
        SHPClose(shp);
        if (with_table) {
            DBFHandle dbf = DBFCreate(path.c_str());
            DBFAddField(dbf, "NAME", FTString, 20, 0);
            DBFAddField(dbf, "COUNT", FTInteger, 8, 0);
            DBFAddField(dbf, "DEPTH", FTDouble, 30, 20);
            DBFAddField(dbf, "HEIGHT", FTDouble, 10, 0);
            // F4 to F69 follow the four fields above, so each name carries its own index and the
            // table has 70 fields in all.
            for (int i = 4; i < 70; ++i)
                DBFAddField(dbf, ("F" + std::to_string(i)).c_str(), FTInteger, 4, 0);
            // One record per shape keeps table and shapes in step. Writing the first field of
            // record i, the next free one, is enough to create that record.
            for (size_t i = 0; i < shapes.size(); ++i) {
                DBFWriteStringAttribute(dbf, static_cast<int>(i), 0, "x");
            }
            DBFClose(dbf);
        }
        return path;
    }
};

TEST(ShapeFormat, Codes) {
    // The fourteen known shape types take the codes 25 to 38 in ascending order; 2 and 99 are not
    // shape types and give 0.
    const int types[] = {0, 1, 3, 5, 8, 11, 13, 15, 18, 21, 23, 25, 28, 31, 2, 99};
    const int codes[] = {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 0, 0};
    for (size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(ShapeFormatCode(types[i]), codes[i]) << types[i];
}

TEST(ShapeFormat, Box) {
    struct Case {
        const char* what;
        double min_x, min_y, max_x, max_y;
        bool adjust;
        // Worked values: a box 10 wide must be at least 10 / 50 = 0.2 high, so 0..0.1 grows about
        // its middle 0.05 to -0.05..0.15. At the pole 90 +/- 0.1 would pass 90, so the box is
        // moved down to 89.8..90. East of 180, 190..200 loses 360 as a whole, but 170..190 holds
        // 180 itself and stays as it is with the flag set.
        TMapLimits expected;
    } cases[] = {
        {"190..200 east comes back to -170..-160", 190, 10, 200, 20, true, Box(20, 10, -170, -160)},
        {"170..190 east is kept in 0..360", 170, 10, 190, 20, true, Box(20, 10, 170, 190, 1)},
        {"10 wide, 0.1 high grows to a fiftieth", 0, 0, 10, 0.1, true, Box(0.15, -0.05, 0, 10)},
        {"one latitude", 0, 5, 10, 5, true, Box(5.1, 4.9, 0, 10)},
        {"one longitude", 3, 0, 3, 10, true, Box(10, 0, 2.9, 3.1)},
        {"a point stays a point", 3, 4, 3, 4, true, Box(4, 4, 3, 3)},
        {"one latitude at the pole", 0, 90, 10, 90, true, Box(90, 89.8, 0, 10)},
        {"without adjustment", 0, 5, 10, 5, false, Box(5, 5, 0, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(ShapeBox(c.min_x, c.min_y, c.max_x, c.max_y, c.adjust)), Show(c.expected))
            << c.what;
    }
}

TEST_F(ShapeFiles, OpenLinesWithTheirFields) {
    const fs::path path =
        Write("lines.shp", SHPT_ARC, {{{10, 10}, {20, 20}}, {{12, 11}, {13, 15}}}, true);
    std::unique_ptr<ShapeFile> f = ShapeFile::Open(path);
    EXPECT_EQ(f->shape_count(), 2);
    EXPECT_EQ(f->shape_type(), SHPT_ARC);
    EXPECT_EQ(f->format_code(), kFormatArc);
    EXPECT_TRUE(f->has_table());
    // The extent spans both lines; the second lies inside the first, so the first line's corners
    // decide it.
    EXPECT_EQ(Show(f->box()), Show(Box(20, 10, 10, 20)));
    // Every field of the table, past 67 too.
    ASSERT_EQ(f->field_count(), 70);
    EXPECT_EQ(f->fields()[0], (ShapeField{"NAME", ShapeFieldType::kString, 20, 0}));
    EXPECT_EQ(f->fields()[1], (ShapeField{"COUNT", ShapeFieldType::kInteger, 8, 0}));
    // Created 30 wide with 20 decimals, the field is expected to come back limited to 24 and 15.
    EXPECT_EQ(f->fields()[2], (ShapeField{"DEPTH", ShapeFieldType::kDouble, 24, 15}));
    // Created with no decimals, this field must still be reported as a double, with 6 decimals.
    EXPECT_EQ(f->fields()[3], (ShapeField{"HEIGHT", ShapeFieldType::kDouble, 10, 6}));
    EXPECT_EQ(f->fields()[69].name, "F69");
}

TEST_F(ShapeFiles, ArcZAndPointsAndNoTable) {
    std::unique_ptr<ShapeFile> z =
        ShapeFile::Open(Write("z.shp", SHPT_ARCZ, {{{1, 1}, {2, 3}}}, true));
    EXPECT_EQ(z->format_code(), kFormatArcZ);
    // A Z type puts its own Z-Value field before the 70 of the table, so each table field's index
    // moves up by one.
    ASSERT_EQ(z->field_count(), 71);
    EXPECT_EQ(z->fields()[0], (ShapeField{"Z-Value", ShapeFieldType::kDouble, 10, 2}));
    EXPECT_EQ(z->fields()[1].name, "NAME");

    std::unique_ptr<ShapeFile> points =
        ShapeFile::Open(Write("p.shp", SHPT_POINT, {{{1, 1}}, {{2, 2}}}));
    EXPECT_EQ(points->format_code(), 26);
    EXPECT_FALSE(points->has_table());
    EXPECT_EQ(points->field_count(), 0);
}

TEST_F(ShapeFiles, Refused) {
    // Caught by hand because the message matters too, not only the type thrown. ADD_FAILURE is
    // reached only if Open returns.
    try {
        ShapeFile::Open(folder_ / "missing.shp");
        ADD_FAILURE() << "a missing file was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to Open shape file: " + (folder_ / "missing.shp").string());
    }
    // Coordinates in metres (a projected file): refused with a clear message.
    const fs::path utm = Write("utm.shp", SHPT_ARC, {{{500000, 4500000}, {501000, 4501000}}});
    try {
        ShapeFile::Open(utm);
        ADD_FAILURE() << "a projected file was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("not in geographic coordinates"), std::string::npos)
            << e.what();
    }
    // Small numbers, but a projection file that names a projected system.
    const fs::path small = Write("small.shp", SHPT_ARC, {{{50, 40}, {51, 41}}});
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Open reads it. The coordinates would pass as degrees and the text also contains GEOGCS, so
    // finding that word alone must not be enough to accept the file.
    std::ofstream(folder_ / "small.prj") << "PROJCS[\"WGS 84 / UTM zone 31N\",GEOGCS[\"WGS 84\"]]";
    EXPECT_THROW(ShapeFile::Open(small), std::runtime_error);
    // The same shapes now open, which shows that the projection file alone caused the refusal
    // above.
    std::ofstream(folder_ / "small.prj", std::ios::trunc) << "GEOGCS[\"WGS 84\"]";
    EXPECT_NO_THROW(ShapeFile::Open(small));
    // An index cut short: its header claims more than the file holds.
    fs::resize_file(folder_ / "small.shx", fs::file_size(folder_ / "small.shx") - 8);
    // The index held a 100-byte header and one 8-byte entry. With the entry gone the header still
    // declares 108 bytes.
    try {
        ShapeFile::Open(small);
        ADD_FAILURE() << "a damaged index was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Damaged shape file"), std::string::npos) << e.what();
    }
}

TEST_F(ShapeFiles, NullShapesAreReportedOnce) {
    // Null shapes stand first and after the line, so drawing has to carry on past them.
    const fs::path path = Write("nulls.shp", SHPT_ARC, {{}, {{10, 10}, {20, 20}}, {}, {}});
    std::unique_ptr<ShapeFile> f = ShapeFile::Open(path);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QvMapView map;
    map.ViewLimits = TMapLimits::world180();
    // The placement is worked out from the view limits, so these are set first, here and in the
    // test below.
    map.SetupPlacement(100, 100);
    QPainter painter(&picture);
    LinePen pen(painter, map, picture.size());
    // Three null shapes, yet the text holds the message once.
    EXPECT_EQ(f->DrawAsCoastline(pen, map.ViewLimits), "DEBUG Null shape found!");
}

// A line shapefile written by ogr2ogr from GeoJSON draws on the pixels its vertices give
// (worked by hand: the world in 1200 x 800 with a margin of 20 is 1160 pixels for 360
// degrees), and a line across 180 degrees is broken, not drawn across the map.
TEST_F(ShapeFiles, OgrLinesDrawWhereTheirCoordinatesSay) {
    if (!tamvok::testing::have_tool("ogr2ogr --version"))
        GTEST_SKIP() << "GDAL's ogr2ogr is not installed";
    const fs::path json = folder_ / "coast.geojson";
    std::ofstream(json) << R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"square"},"geometry":{"type":"LineString",
 "coordinates":[[10,10],[30,10],[30,30],[10,30],[10,10]]}},
{"type":"Feature","properties":{"name":"dateline"},"geometry":{"type":"LineString",
 "coordinates":[[170,-20],[179,-20],[-179,-20],[-170,-20]]}},
{"type":"Feature","properties":{"name":"two parts"},"geometry":{"type":"MultiLineString",
 "coordinates":[[[-60,-40],[-50,-40]],[[-40,-40],[-30,-40]]]}}]})";
    const fs::path shp = folder_ / "coast.shp";
    // The quotes keep paths with spaces in one piece for the shell.
    ASSERT_TRUE(tamvok::testing::run_command("ogr2ogr -f 'ESRI Shapefile' '" + shp.string() +
                                             "' '" + json.string() + "' 2>&1"));
    std::unique_ptr<ShapeFile> f = ShapeFile::Open(shp);
    ASSERT_EQ(f->format_code(), kFormatArc);
    EXPECT_EQ(f->shape_count(), 3);
    EXPECT_EQ(f->fields().at(0).name, "name");

    QvMapView map;
    map.ViewLimits = TMapLimits::world180();
    map.MapMargin = 20;
    map.SetupPlacement(1200, 800);
    // X and Y below are worked out for a width of 1200; with another width every pixel check would
    // be meaningless, so the test stops here.
    ASSERT_EQ(map.Placement.width, 1200);
    // Pixels per millionth of a degree, about 3.22 pixels per degree, used for both axes.
    const double scale = 1160.0 / 360e6;
    // Rounds before adding the margin. For 10 east: 190 x 3.2222 = 612.2, so 612 + 20 = 632.
    auto X = [&](double lon) {
        return static_cast<int>(std::nearbyint((lon + 180) * 1e6 * scale)) + 20;
    };
    // Counts down from the north pole, as rows do. For 10 north: 80 x 3.2222 = 257.8, so 258 + 20
    // = 278.
    auto Y = [&](double lat) {
        return static_cast<int>(std::nearbyint((90 - lat) * 1e6 * scale)) + 20;
    };
    QImage picture(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The block ends the pen and then the painter, so drawing is finished before pixels are
        // read. Without antialiasing, QPainter's default, a pixel on a line has exactly the pen's
        // gray.
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        LinePen pen(painter, map, picture.size());
        // An empty result means there was nothing to report.
        EXPECT_EQ(f->DrawAsCoastline(pen, map.ViewLimits), "");
    }
    // Mostly vertices; 20,10 and 30,20 are midpoints of two sides of the square and show that the
    // vertices are joined.
    for (auto [lon, lat] : std::vector<std::pair<double, double>>{{10, 10},
                                                                  {30, 10},
                                                                  {30, 30},
                                                                  {10, 30},
                                                                  {20, 10},
                                                                  {30, 20},
                                                                  {170, -20},
                                                                  {179, -20},
                                                                  {-179, -20},
                                                                  {-170, -20},
                                                                  {-60, -40},
                                                                  {-50, -40},
                                                                  {-40, -40},
                                                                  {-30, -40}}) {
        EXPECT_EQ(picture.pixel(X(lon), Y(lat)), kGray) << lon << " " << lat;
    }
    // Nothing across the map from 179 east to 179 west, nor between the two parts.
    EXPECT_EQ(picture.pixel(X(0), Y(-20)), kWhite);
    EXPECT_EQ(picture.pixel(X(-100), Y(-20)), kWhite);
    // 45 west lies in the gap between the parts, which end at 50 west and begin again at 40 west.
    EXPECT_EQ(picture.pixel(X(-45), Y(-40)), kWhite);
    // The middle of the closed square stays white: coastlines are stroked, not filled.
    EXPECT_EQ(picture.pixel(X(20), Y(20)), kWhite);

    // In a 0..360 view across 180 the line is drawn whole.
    map.ViewLimits = Box(0, -40, 160, 200, 1, kLimitsView);
    // The placement must be worked out again for the new limits. X and Y hold only for the world
    // view, so the checks below use the map's own conversions.
    map.SetupPlacement(1200, 800);
    QImage pacific(map.Placement.width, map.Placement.height, QImage::Format_RGB32);
    pacific.fill(Qt::white);
    {
        QPainter painter(&pacific);
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        LinePen pen(painter, map, pacific.size());
        EXPECT_EQ(f->DrawAsCoastline(pen, map.ViewLimits), "");
    }
    // 180 lies between the vertices at 179 and -179, in the very stretch left out of the world
    // view.
    EXPECT_EQ(pacific.pixel(map.LonToX(180 * int64_t{kDeg}), map.LatToY(-20 * kDeg)), kGray);
    // 175 west is 185 in this view, so a point given as a negative longitude must land on the line
    // as well.
    EXPECT_EQ(pacific.pixel(map.LonToX(-175 * int64_t{kDeg}), map.LatToY(-20 * kDeg)), kGray);
}

}  // namespace
