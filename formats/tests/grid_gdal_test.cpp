// The grid readers against GDAL: grids written by gdal_translate in the ESRI .hdr raw binary
// (EHdr) and ASCII grid (AAIGrid) layouts are described and read by our modules and compared
// with what gdalinfo -json reports of them and the cells gdal_translate lists; GRD98 grids
// our writer makes are read by GDAL as raw binary at offset 128 through a VRT.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "formats/ascii_grid.h"
#include "formats/grd98_grid.h"
#include "formats/grid_cells.h"
#include "formats/grid_description.h"
#include "platform/tests/test_files.h"
#include "platform/tests/test_programs.h"

using namespace tamvok::formats;
using namespace tamvok::testing;
namespace fs = std::filesystem;

namespace {

// What gdalinfo -json says of a grid.
struct GdalInfo {
    // Zeros until gdal_info has read the tool's answer; callers get a GdalInfo only when the whole
    // answer was readable.
    int columns = 0;
    int rows = 0;
    // GDAL's geotransform in degrees: [0] and [3] are the outer north-west corner, [1] the cell
    // width, [5] the cell height, negative because rows run south. For kSource it is -10.5, 0.25,
    // 0, 21, 0, -0.25, the north edge being 20.25 + 3 * 0.25.
    double gt[6] = {};
    std::string nodata;  // "none" when the band has none
    std::string type;
};

// Has Python flatten the JSON into one line of ten blank-separated words, which stream extraction
// then takes in the order printed. The path goes to the shell in single quotes, so it must not
// hold one itself.
std::optional<GdalInfo> gdal_info(const fs::path& path) {
    const auto out =
        run_command("gdalinfo -json '" + path.string() +
                    "' | python3 -c 'import json,sys; d=json.load(sys.stdin); b=d[\"bands\"][0]; "
                    "print(d[\"size\"][0], d[\"size\"][1], *d[\"geoTransform\"], "
                    "b.get(\"noDataValue\", \"none\"), b[\"type\"])'");
    if (!out) return std::nullopt;
    std::istringstream in(*out);
    GdalInfo info;
    in >> info.columns >> info.rows;
    for (double& g : info.gt) in >> g;
    in >> info.nodata >> info.type;
    // One test after the last read is enough: once an extraction fails, those after it fail too,
    // so a short or garbled answer ends here as nullopt.
    if (!in) return std::nullopt;
    return info;
}

struct XyzCell {
    double x, y, z;
};

// The cells of a grid as gdal_translate lists them: x y value, the northern row first.
std::vector<XyzCell> gdal_cells(const fs::path& path) {
    // /vsistdout/ is GDAL's name for standard output. With -q no progress text gets in among the
    // numbers, where it would end the reading loop early.
    const auto out = run_command("gdal_translate -q -of XYZ '" + path.string() + "' /vsistdout/");
    std::vector<XyzCell> cells;
    // A failed command gives an empty list, which the callers notice as a wrong number of cells.
    if (!out) return cells;
    std::istringstream in(*out);
    XyzCell c;
    while (in >> c.x >> c.y >> c.z) cells.push_back(c);
    return cells;
}

// Python counts as well as GDAL, because gdal_info pipes the JSON through it.
bool gdal_missing() {
    return !have_tool("gdalinfo --version") || !have_tool("python3 --version");
}

// The source grid: 4 columns, 3 rows of 15-minute cells, corner at 10 30' W, 20 15' N.
const char* kSource =
    "ncols 4\nnrows 3\nxllcorner -10.5\nyllcorner 20.25\ncellsize 0.25\nNODATA_value -9999\n"
    "1 2 3 4\n5 -9999 7 8\n9 10 11 -1200\n";

// The description against gdalinfo: size, corner, cell size and empty value.
void expect_same_header(const GridDescription& d, const GdalInfo& g, const std::string& name) {
    // The description keeps cell sizes in seconds and its corner in degrees and minutes, while
    // GDAL gives degrees, so both are brought to one unit before they are compared.
    const GRD98_HEADER& p = d.params;
    EXPECT_EQ(p.lonNumCells, g.columns) << name;
    EXPECT_EQ(p.latNumCells, g.rows) << name;
    // A quarter-degree cell is 0.25 * 3600 = 900 seconds.
    EXPECT_NEAR(p.lonCellSize, g.gt[1] * 3600, 1e-6) << name;
    // The sign is turned because GDAL's row step points south and latCellSize is positive.
    EXPECT_NEAR(p.latCellSize, -g.gt[5] * 3600, 1e-6) << name;
    // GDAL gives the outer corner; a gridline-registered description lies half a cell in.
    const double half = p.registration == kGridlineRegistered ? p.lonCellSize / 7200.0 : 0;
    // With 900-second cells half is 900 / 7200 = 0.125 degrees for a gridline grid and 0 for a
    // cell-registered one. The west edge moves east by it and the north edge moves south.
    EXPECT_NEAR(static_cast<double>(join_arcmin(p.lonDeg, p.lonMin)) / 60, g.gt[0] + half, 1e-9)
        << name;
    // The latitude in the header is that of the northern edge, so it is held against gt[3] and not
    // against the yllcorner of the text file.
    EXPECT_NEAR(static_cast<double>(join_arcmin(p.latDeg, p.latMin)) / 60, g.gt[3] - half, 1e-9)
        << name;
    // This has to stop the function before the next line, since std::stod throws on the word
    // "none".
    ASSERT_NE(g.nodata, "none") << name;
    EXPECT_EQ(p.NaNvalue, std::stod(g.nodata)) << name;
}

// Both lists must run row by row from the north, west to east, because cells are matched by
// position alone. Values are compared exactly, the empty cell's -9999 included.
void expect_same_cells(const std::vector<double>& ours, const std::vector<XyzCell>& gdal,
                       const std::string& name) {
    ASSERT_EQ(ours.size(), gdal.size()) << name;
    for (size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], gdal[i].z) << name << " cell " << i;
}

// Gives each test a scratch folder with kSource written into it, or skips the test when the tools
// are not there.
class GridsAgainstGdal : public ScratchFolderTest {
  protected:
    void SetUp() override {
        // The base class goes first, as folder_ is used a few lines down.
        ScratchFolderTest::SetUp();
        if (gdal_missing()) GTEST_SKIP() << "gdalinfo (gdal-bin) or python3 is missing";
        source_ = folder_ / "source.asc";
        write_bytes(source_, kSource);
    }
    // The grid from which every test in this file starts, directly or through gdal_translate.
    fs::path source_;
};

}  // namespace

// Lets GDAL write the same cells as whole numbers and as floats, so that the description has to
// tell number type 4 from -4 by the text file itself.
TEST_F(GridsAgainstGdal, AsciiGridsWrittenByGdal) {
    struct Case {
        const char* type;
        int32_t numType;
    } cases[] = {{"Int32", 4}, {"Float32", -4}};
    for (const Case& c : cases) {
        const fs::path path = folder_ / (std::string("gdal_") + c.type + ".asc");
        ASSERT_TRUE(run_command("gdal_translate -q -of AAIGrid -ot " + std::string(c.type) + " '" +
                                source_.string() + "' '" + path.string() + "'"));
        const GridDescription d = describe_grid(path, kGridFormatAscii).description;
        const auto info = gdal_info(path);
        ASSERT_TRUE(info) << c.type;
        expect_same_header(d, *info, c.type);
        EXPECT_EQ(d.format, kGridFormatAsciiHeaded) << c.type;
        EXPECT_EQ(d.params.numType, c.numType) << c.type;
        // The second argument is the description's length; for kSource the later tests pass 6
        // there, its count of keyword lines.
        AsciiGridReader reader(path, static_cast<uint64_t>(d.params.length), d.params.latNumCells,
                               d.params.lonNumCells);
        std::vector<double> cells;
        // This reader hands out rows in file order and takes no row number, so it must be called
        // once per row from the top.
        for (int32_t r = 0; r < d.params.latNumCells; ++r) {
            const auto row = reader.read_row();
            cells.insert(cells.end(), row.begin(), row.end());
        }
        expect_same_cells(cells, gdal_cells(path), c.type);
    }
}

// Each type goes through the EHdr driver, which puts a .hdr text file beside the cells; the
// description is expected to draw on it, hence kGridFormatRawWithHdr.
TEST_F(GridsAgainstGdal, RawBinaryGridsWrittenByGdal) {
    struct Case {
        const char* type;
        const char* extension;
        int32_t numType;
    } cases[] = {{"Int16", ".bin", 2}, {"Int32", ".bin", 4}, {"Float32", ".flt", -4}};
    for (const Case& c : cases) {
        const fs::path path = folder_ / (std::string("gdal_") + c.type + c.extension);
        ASSERT_TRUE(run_command("gdal_translate -q -of EHdr -ot " + std::string(c.type) + " '" +
                                source_.string() + "' '" + path.string() + "'"));
        const GridDescribeResult r = describe_grid(path, kGridFormatRaw);
        // The outcome is settled before the description is used, so a refused file fails here and
        // not in the header comparison.
        ASSERT_EQ(r.outcome, GridDescribeOutcome::kDescribed) << c.type;
        // A reference into r, which lives to the end of this pass of the loop.
        const GridDescription& d = r.description;
        const auto info = gdal_info(path);
        ASSERT_TRUE(info) << c.type;
        expect_same_header(d, *info, c.type);
        EXPECT_EQ(d.format, kGridFormatRawWithHdr) << c.type;
        EXPECT_EQ(d.params.numType, c.numType) << c.type;
        EXPECT_EQ(d.byte_order, kGridByteOrderLittle) << c.type;
        // Everything the reader needs comes from the description, so a wrong number type, start or
        // byte order would show up as wrong cells below.
        BinaryGridReader reader(path, {static_cast<uint64_t>(d.params.length), d.params.latNumCells,
                                       d.params.lonNumCells, d.params.numType, d.swapped});
        std::vector<double> cells;
        // Rows are asked for by number here, counted from 1. The counter hides the description
        // result of the same name, but d still refers to that outer one.
        for (int32_t r = 1; r <= d.params.latNumCells; ++r) {
            const auto row = reader.read_row(r);
            cells.insert(cells.end(), row.begin(), row.end());
        }
        expect_same_cells(cells, gdal_cells(path), c.type);
    }
}

// Takes the source cells through our writer in six combinations of number type and byte order,
// then has GDAL read them back. Positions and values must both equal what GDAL reads from the text
// grid.
TEST_F(GridsAgainstGdal, Grd98GridsReadByGdalThroughAVrt) {
    const GridDescription source = describe_grid(source_, kGridFormatAscii).description;
    const std::vector<XyzCell> expected = gdal_cells(source_);
    // Six keyword lines, then three rows of four cells, as kSource is laid out.
    AsciiGridReader reader(source_, 6, 3, 4);
    std::vector<double> cells;
    for (int r = 0; r < 3; ++r) {
        const auto row = reader.read_row();
        cells.insert(cells.end(), row.begin(), row.end());
    }
    struct Case {
        int32_t numType;
        const char* gdal_type;
        bool big;
    } cases[] = {{2, "Int16", false}, {2, "Int16", true},    {4, "Int32", false},
                 {4, "Int32", true},  {-4, "Float32", true}, {-8, "Float64", false}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.gdal_type) + (c.big ? " big-endian" : "");
        // Copied afresh for each case; the corner, cell size and empty value stay those of the
        // source.
        GRD98_HEADER h = source.params;
        h.numType = c.numType;
        // The range leaves out the empty cell: -1200 is the lowest real value in kSource, -9999
        // being its NODATA_value.
        h.minValue = -1200;
        h.maxValue = 11;
        const fs::path grid =
            folder_ / ("grid" + std::to_string(c.numType) + (c.big ? "b" : "l") + ".g98");
        write_grd98_grid(grid, h, cells, c.big);

        // The VRT is built from what our reader says of the GRD98 file.
        const GridDescription d = describe_grid(grid, kGridFormatGrd98).description;
        // The ByteOrder element below is picked from d.swapped, so it has to agree with the order
        // the file was written in.
        ASSERT_EQ(d.swapped, c.big) << name;
        const GRD98_HEADER& p = d.params;
        // Used for both directions in the VRT, which holds because the source has square cells.
        const double cell = p.lonCellSize / 3600.0;
        const double half = p.registration == kGridlineRegistered ? cell / 2 : 0;
        std::ostringstream vrt;
        // Seventeen significant digits carry a double through text unchanged; the stream's default
        // of six could shift a corner.
        vrt.precision(17);
        // The offsets step through the file after its 128 header bytes: for Int16, 2 bytes to the
        // next cell and 4 * 2 = 8 to the next row, for Float64 8 and 32. The corner is moved out
        // by half a cell when the grid is gridline-registered, as GDAL counts from the outer edge.
        vrt << "<VRTDataset rasterXSize=\"" << p.lonNumCells << "\" rasterYSize=\"" << p.latNumCells
            << "\"><GeoTransform>" << static_cast<double>(grid_west_arcmin(p)) / 60 - half << ","
            << cell << ",0," << static_cast<double>(grid_north_arcmin(p)) / 60 + half << ",0,"
            << -cell << "</GeoTransform><VRTRasterBand dataType=\"" << c.gdal_type
            << "\" band=\"1\" subClass=\"VRTRawRasterBand\"><SourceFilename relativetoVRT=\"0\">"
            << grid.string() << "</SourceFilename><ImageOffset>128</ImageOffset><PixelOffset>"
            << grid_cell_bytes(p.numType) << "</PixelOffset><LineOffset>"
            << grid_cell_bytes(p.numType) * p.lonNumCells << "</LineOffset><ByteOrder>"
            << (d.swapped ? "MSB" : "LSB") << "</ByteOrder><NoDataValue>" << p.NaNvalue
            << "</NoDataValue></VRTRasterBand></VRTDataset>";
        const fs::path vrt_path = grid.string() + ".vrt";
        write_bytes(vrt_path, vrt.str());

        const auto info = gdal_info(vrt_path);
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->columns, 4) << name;
        EXPECT_EQ(info->rows, 3) << name;
        const std::vector<XyzCell> got = gdal_cells(vrt_path);
        ASSERT_EQ(got.size(), expected.size()) << name;
        // The coordinates show that the geotransform was built rightly, the values that offsets
        // and byte order were.
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << name << " cell " << i;
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << name << " cell " << i;
            EXPECT_EQ(got[i].z, expected[i].z) << name << " cell " << i;
        }
    }
}

// Writes a raw float grid with our own .hdr text beside it and has both GDAL and our reader
// describe the pair.
TEST_F(GridsAgainstGdal, GdalReadsTheTextHeaderWeWrite) {
    const GridDescription source = describe_grid(source_, kGridFormatAscii).description;
    AsciiGridReader reader(source_, 6, 3, 4);
    std::vector<double> cells;
    for (int r = 0; r < 3; ++r) {
        const auto row = reader.read_row();
        cells.insert(cells.end(), row.begin(), row.end());
    }
    GRD98_HEADER h = source.params;
    h.numType = -4;
    // With precision 10 the range is held in tenths, so -12000 and 110 stand for the -1200 and 11
    // of the cells.
    h.precision = 10;
    h.minValue = -12000;
    h.maxValue = 110;
    const fs::path grid = folder_ / "ours.flt";
    write_raw_grid(grid, 3, 4, cells, -4);
    // The header shares the stem "ours" with the .flt file, which is how it is found. The false
    // asks for little-endian, matching the cells written above.
    write_text_lines(folder_ / "ours.hdr", arc_header_lines({18, h, false, "meters", true}));
    const auto info = gdal_info(grid);
    ASSERT_TRUE(info);
    const auto gdal_source = gdal_info(source_);
    ASSERT_TRUE(gdal_source);
    // Both sides are GDAL's reading, of our header and of the source text, so the six numbers can
    // be compared without converting units.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(info->gt[i], gdal_source->gt[i], 1e-9) << i;
    EXPECT_EQ(std::stod(info->nodata), -9999);
    const std::vector<XyzCell> got = gdal_cells(grid);
    const std::vector<XyzCell> expected = gdal_cells(source_);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].z, expected[i].z) << i;
    // And our own reader agrees.
    const GridDescription back = describe_grid(grid, kGridFormatRaw).description;
    EXPECT_EQ(back.params.version, kGridDescribedVersion);
    // The range comes back in tenths, as it was in h, though the text carries it in whole units.
    EXPECT_EQ(back.params.minValue, -12000);
    EXPECT_EQ(back.params.maxValue, 110);
    // The text header gives the southern edge, so the northern latitude has to be worked out
    // again: 20.25 + 3 * 0.25 = 21 degrees.
    EXPECT_EQ(back.params.latDeg, h.latDeg);
    EXPECT_EQ(back.params.latMin, h.latMin);
}
