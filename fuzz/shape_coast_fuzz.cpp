// Shapefiles as the map window opens them (an imported coastline, a data shapefile): the
// file's extent, shape type and field list, refusal of files that are not in longitudes and
// latitudes, and the walk of every shape through the coastline line rule in a few views.
//
// Input: the .shp file, part 2 the .shx index, part 3 the .dbf table (empty: none).
#include <shapefil.h>

#include <stdexcept>

#include "fuzz/fuzz_harness.h"
#include "windowed_common/shapefile/shape_coast.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// Counts what the line rule hands on.
class CountingSink : public windowed::LineSink {
  public:
    void MoveTo(int64_t, int64_t) override { ++moves; }
    void LineTo(int64_t, int64_t) override { ++lines; }
    long moves = 0, lines = 0;
};

// A shapefile of the type with the shapes, and a table of a few fields; its three files.
std::string Shapefile(const fuzz::SampleArchive& archive, const fs::path& folder,
                      const std::string& name, int type,
                      const std::vector<std::vector<std::pair<double, double>>>& shapes) {
    const fs::path base = folder / name;
    SHPHandle shp = SHPCreate((base.string() + ".shp").c_str(), type);
    for (const auto& vertices : shapes) {
        std::vector<double> x, y, z;
        for (auto [lon, lat] : vertices) {
            x.push_back(lon);
            y.push_back(lat);
            z.push_back(-5.0);
        }
        SHPObject* o = vertices.empty()
                           ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
                           : SHPCreateSimpleObject(type, static_cast<int>(x.size()), x.data(),
                                                   y.data(), z.data());
        SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
    }
    SHPClose(shp);
    DBFHandle dbf = DBFCreate((base.string() + ".dbf").c_str());
    DBFAddField(dbf, "NAME", FTString, 12, 0);
    DBFAddField(dbf, "DEPTH", FTDouble, 10, 2);
    DBFAddField(dbf, "COUNT", FTInteger, 6, 0);
    for (size_t i = 0; i < shapes.size(); ++i) {
        DBFWriteStringAttribute(dbf, static_cast<int>(i), 0, "coast");
        DBFWriteDoubleAttribute(dbf, static_cast<int>(i), 1, 12.5);
        DBFWriteIntegerAttribute(dbf, static_cast<int>(i), 2, static_cast<int>(i));
    }
    DBFClose(dbf);
    return fuzz::join_parts({archive.bytes(base.string() + ".shp"),
                             archive.bytes(base.string() + ".shx"),
                             archive.bytes(base.string() + ".dbf")});
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    const fs::path folder = archive.root() / "shape_seeds";
    fs::create_directories(folder);
    fuzz::Seeds seeds;
    seeds.push_back(
        {"lines", Shapefile(archive, folder, "lines", SHPT_ARC,
                            {{{10, 10}, {20, 20}, {30, 15}}, {{179, -20}, {-179, -20}}})});
    seeds.push_back({"lines_z", Shapefile(archive, folder, "lines_z", SHPT_ARCZ,
                                          {{{-60, -40}, {-50, -41}}, {}})});
    seeds.push_back({"polygon", Shapefile(archive, folder, "polygon", SHPT_POLYGON,
                                          {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}})});
    seeds.push_back(
        {"points", Shapefile(archive, folder, "points", SHPT_POINT, {{{5, 5}}, {{6, 7}}})});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(3);
    const fs::path shp = fuzz::Input::write("fuzz.shp", parts[0]);
    fuzz::Input::write("fuzz.shx", parts[1]);
    if (!parts[2].empty()) fuzz::Input::write("fuzz.dbf", parts[2]);
    std::unique_ptr<windowed::ShapeFile> file;
    try {
        file = windowed::ShapeFile::Open(shp);
    } catch (const std::runtime_error&) {
        return;  // refused with the map window's message
    }
    file->fields();
    const windowed::TMapLimits views[] = {
        windowed::TMapLimits::world180(),
        windowed::TMapLimits::world360(),
        {windowed::kLimitsView, 30'000'000, -10'000'000, 150'000'000, 210'000'000, 1},
        file->box()};
    for (const windowed::TMapLimits& view : views) {
        CountingSink sink;
        file->DrawAsCoastline(sink, view);
        if (sink.lines > 0 && sink.moves == 0)
            throw std::logic_error("shapefile: a line without a start");
    }
}
