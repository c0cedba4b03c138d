/*
 * Checks how a grid file of one of three formats, GRD98 binary, ASCII or raw binary, is turned
 * into a common description: header values, edges, byte order, number type and where the header
 * came from. The caller names the format, and the code in the result can be more exact, for
 * instance when an ASCII grid brings its own header lines. Damaged grids throw a FormatError,
 * while a raw grid without its .hdr file gives an outcome that carries a question for the user.
 * Each test writes its files to a scratch folder first and then describes them.
 */
#include "formats/grid_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/format_error.h"
#include "formats/grid_cells.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
using namespace tamvok::testing;
namespace fs = std::filesystem;

namespace {

class GridDescriptionFiles : public ScratchFolderTest {
  protected:
    GridDescription described(const fs::path& path, uint8_t format) {
        const GridDescribeResult r = describe_grid(path, format);
        // A wrong outcome is recorded but does not stop the test, since a fatal gtest assertion
        // cannot be used in a function that returns a value. The checks that follow then run on
        // whatever description came back.
        EXPECT_EQ(r.outcome, GridDescribeOutcome::kDescribed) << path;
        return r.description;
    }

    // Fields not set here keep the defaults of the header type. With 1200 rows and 2 columns the
    // grid needs 2400 cells; tests that change a count must pass a matching number of cells.
    GRD98_HEADER header_10n() {
        GRD98_HEADER h;
        h.latDeg = 10;
        h.latMin = 0;
        h.latCellSize = 3;
        h.latNumCells = 1200;
        h.lonDeg = 20;
        h.lonMin = 0;
        h.lonCellSize = 3;
        h.lonNumCells = 2;
        h.numType = 1;
        h.precision = 1;
        h.NaNvalue = -128;
        h.minValue = 0;
        h.maxValue = 1;
        return h;
    }
};

}  // namespace

TEST_F(GridDescriptionFiles, Grd98InBothByteOrders) {
    for (bool big : {false, true}) {
        GRD98_HEADER h = header_10n();
        // The registration changes along with the byte order, so the two passes also cover both
        // ways of finding the south edge.
        h.registration = big ? 1 : 0;
        const auto path = folder_ / "tile.g98";
        write_grd98_grid(path, h, std::vector<double>(2400, 0.0), big);
        const GridDescription d = described(path, kGridFormatGrd98);
        EXPECT_EQ(d.params, h);
        EXPECT_EQ(d.swapped, big);
        EXPECT_EQ(d.byte_order, big ? kGridByteOrderBig : kGridByteOrderLittle);
        EXPECT_EQ(d.format, kGridFormatGrd98);
        // 1199 x 3 seconds is 59 whole minutes; 1200 x 3 is 60.
        EXPECT_EQ(d.south, big ? (DegMin{9, 0}) : (DegMin{9, 1}));
        EXPECT_EQ(d.east, big ? (DegMin{20, 0}) : (DegMin{20, 0}));
        // North, south, west and east are in whole minutes. West and east are equal because the
        // columns span at most 6 seconds, which is no full minute.
        EXPECT_EQ(d.extent, (GridExtent{600, big ? 540 : 541, 1200, 1200, false}));
        EXPECT_EQ(d.format_word, kGrd98Version);
        EXPECT_EQ(d.type_word, 1);
        // The folder keeps its closing slash, so folder and base name can be joined directly.
        EXPECT_EQ(d.folder, folder_.string() + "/");
        EXPECT_EQ(d.base_name, "tile.g98");
        EXPECT_EQ(d.extension, ".g98");
        EXPECT_EQ(d.units, "units");
        EXPECT_EQ(d.units_code, 0);
        EXPECT_FALSE(d.on_volume);
    }
}

TEST_F(GridDescriptionFiles, Grd98DataTypeDecidesTheCode) {
    // The sign of the data type is ignored, so -2 gives the same code as 2. A type without a code
    // of its own, such as 7, falls back to 14.
    struct Case {
        int32_t type;
        uint8_t code;
    } cases[] = {{1, 14}, {2, 15}, {3, 16}, {-1, 14}, {-2, 15}, {7, 14}};
    for (const Case& c : cases) {
        GRD98_HEADER h = header_10n();
        h.dataType = c.type;
        const auto path = folder_ / "typed.g98";
        write_grd98_grid(path, h, std::vector<double>(2400, 0.0));
        EXPECT_EQ(described(path, kGridFormatGrd98).format, c.code) << c.type;
    }
}

TEST_F(GridDescriptionFiles, CorruptGrd98) {
    const auto path = folder_ / "bad.g98";
    // The byte 'x' is 0x78, and four of them read the same in both orders, which is why the
    // message repeats one number.
    write_bytes(path, std::string(200, 'x'));
    try {
        describe_grid(path, kGridFormatGrd98);
        ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
        EXPECT_EQ(std::string(e.what()), "Corrupt GRD98 Grid File: " + path.string() +
                                             "\r\ngrid version:2021161080 or 2021161080");
    }
}

TEST_F(GridDescriptionFiles, EastBeyond180) {
    GRD98_HEADER h = header_10n();
    h.lonDeg = 179;
    h.lonMin = 59;
    h.lonNumCells = 41;  // 40 x 3 seconds: 2 minutes
    h.latNumCells = 2;
    const auto path = folder_ / "east.g98";
    write_grd98_grid(path, h, std::vector<double>(82, 0.0));
    const GridDescription d = described(path, kGridFormatGrd98);
    // 179 59' plus 2 minutes is kept as 180 1', not turned into a western longitude. The flag
    // tells users of the edges that the grid runs past the 180th meridian.
    EXPECT_EQ(d.east, (DegMin{180, 1}));
    EXPECT_TRUE(d.east360);
    EXPECT_TRUE(d.extent.east360);
    EXPECT_EQ(d.extent.east, 10801);
}

TEST_F(GridDescriptionFiles, OnAVolumeByRealFolderLevels) {
    GRD98_HEADER h = header_10n();
    h.latNumCells = 2;
    // A grid is on a volume when its own folder is griddata or grids_ds and the marker file lies
    // two levels above that folder, beside the volume folder. Upper case names are accepted too,
    // and the name of the volume folder itself does not matter. A marker inside the volume folder
    // is one level too low.
    struct Case {
        const char* name;
        const char* marker;  // relative to the scratch folder; empty for none
        const char* grid;
        bool on_volume;
    } cases[] = {
        {"tile folder", "disc/cdrrux.vol", "disc/GRDRUX01/griddata/a.g98", true},
        {"upper case disc", "disc/CDRRUX.VOL", "disc/GRDRUX01/GRIDDATA/A.G98", true},
        {"local datum tiles", "disc/cdrrux.vol", "disc/GRDRUX01/grids_ds/a.g98", true},
        {"long volume folder name", "disc/cdrrux.vol", "disc/my_grid_volume/griddata/a.g98", true},
        {"no marker", "", "disc/GRDRUX01/griddata/a.g98", false},
        {"marker one level too low", "disc/GRDRUX01/cdrrux.vol", "disc/GRDRUX01/griddata/a.g98",
         false},
        {"not a tile folder", "disc/cdrrux.vol", "disc/GRDRUX01/mydata/a.g98", false},
        {"short names", "cdrrux.vol", "x/griddata/a.g98", true},
    };
    for (const Case& c : cases) {
        // Every case has a root of its own, so a marker written for one case cannot be found by
        // another.
        const fs::path root = folder_ / c.name;
        if (*c.marker != '\0') write_bytes(root / c.marker, "GRDRUX01 V50\r\n");
        const fs::path grid = root / c.grid;
        fs::create_directories(grid.parent_path());
        write_grd98_grid(grid, h, std::vector<double>(4, 0.0));
        EXPECT_EQ(described(grid, kGridFormatGrd98).on_volume, c.on_volume) << c.name;
    }
}

TEST_F(GridDescriptionFiles, AsciiGridWithItsOwnHeader) {
    const auto path = folder_ / "own.asc";
    // Keywords count in any letter case. The cell size of 0.25 degrees becomes 900 seconds, and a
    // corner position, unlike a centre position, gives registration 1.
    write_bytes(path,
                "ncols 4\r\nNROWS 3\r\nXllCorner -10.5\r\nyllcorner 20.25\r\nCELLSIZE 0.25\r\n"
                "nodata_value -9999\r\n1 2 3 4\r\n5 -9999 7 8\r\n9 10 11 12\r\n");
    const GridDescription d = described(path, kGridFormatAscii);
    const GRD98_HEADER& p = d.params;
    EXPECT_EQ(d.format, kGridFormatAsciiHeaded);
    // For an ASCII grid the length is the number of header lines before the values, not a number
    // of bytes.
    EXPECT_EQ(p.length, 6);
    EXPECT_EQ(p.numType, 4);
    EXPECT_EQ(p.precision, 1);
    EXPECT_EQ(p.registration, 1);
    EXPECT_EQ(p.version, -1);  // no MIN_VALUE and MAX_VALUE
    EXPECT_EQ(p.lonNumCells, 4);
    EXPECT_EQ(p.latNumCells, 3);
    EXPECT_EQ(p.latCellSize, 900);
    EXPECT_EQ(p.NaNvalue, -9999);
    EXPECT_EQ(p.lonDeg, -10);
    EXPECT_EQ(p.lonMin, -30);
    EXPECT_EQ(d.south, (DegMin{20, 15}));
    EXPECT_EQ(p.latDeg, 21);  // 20 15' + 3 x 15'
    EXPECT_EQ(p.latMin, 0);
    EXPECT_EQ(d.east, (DegMin{-9, -30}));
    // The file gives the south-west corner, so north is computed: 1215 + 3 x 15 = 1260 minutes.
    // East is -630 + 4 x 15 = -570.
    EXPECT_EQ(d.extent, (GridExtent{1260, 1215, -630, -570, false}));
    EXPECT_EQ(d.byte_order, kGridByteOrderAscii);
    EXPECT_EQ(d.header_file, path.string());
    EXPECT_EQ(d.format_word, -1);
}

TEST_F(GridDescriptionFiles, AsciiNumberTypeFromAllValues) {
    // The number type depends on the values throughout the grid, so judging by the first row would
    // fail in the third case, where that row holds only empty cells. A decimal point or an
    // exponent makes the grid real, even for 4e1, which is a whole number. Real grids get
    // precision 10 and integer grids 1.
    struct Case {
        const char* name;
        const char* data;
        int32_t type;
        int32_t precision;
    } cases[] = {
        {"integers", "1 2\n3 4\n", 4, 1},
        {"points", "1.5 2\n3 4\n", -4, 10},
        {"empty integer rows before reals", "-9999 -9999\n3 4.25\n", -4, 10},
        {"exponents", "1 2\n3 4e1\n", -4, 10},
    };
    for (const Case& c : cases) {
        const auto path = folder_ / "values.asc";
        write_bytes(path, std::string("NCOLS 2\nNROWS 2\nXLLCENTER 0\nYLLCENTER 0\nCELLSIZE 1\n"
                                      "NODATA_VALUE -9999\nMIN_VALUE 1\nMAX_VALUE 40\n") +
                              c.data);
        const GridDescription d = described(path, kGridFormatAscii);
        EXPECT_EQ(d.params.numType, c.type) << c.name;
        EXPECT_EQ(d.params.precision, c.precision) << c.name;
        // The range is multiplied by the precision; the description is complete.
        EXPECT_EQ(d.params.minValue, c.precision) << c.name;
        // The range comes from the header and not from the values: in the first case the largest
        // cell is 4, yet the maximum is 40. For real grids it is stored as 400.
        EXPECT_EQ(d.params.maxValue, 40 * c.precision) << c.name;
        EXPECT_EQ(d.params.version, kGridDescribedVersion) << c.name;
        EXPECT_EQ(d.params.registration, 0) << c.name;
        EXPECT_EQ(d.east, (DegMin{1, 0})) << c.name;
    }
}

TEST_F(GridDescriptionFiles, AsciiWithoutHeaderAndWithAHdrBeside) {
    const auto bare = folder_ / "bare.asc";
    // With no header to be found, an ASCII grid is still described, and its size and position stay
    // unknown. This differs from a raw grid, which asks for its header file.
    write_bytes(bare, "1 2\n3 4\n");
    GridDescription d = described(bare, kGridFormatAscii);
    EXPECT_EQ(d.format, kGridFormatAscii);
    EXPECT_EQ(d.header_file, "");
    EXPECT_EQ(d.params.length, 0);
    EXPECT_EQ(d.params.numType, 4);
    EXPECT_EQ(d.params.version, -1);

    // The header length stays 0 with a .hdr file, because there are no header lines to skip in the
    // grid file itself.
    write_bytes(folder_ / "bare.hdr", "NCOLS 2\nNROWS 2\nXLLCORNER 0\nYLLCORNER 0\nCELLSIZE 1\n");
    d = described(bare, kGridFormatAscii);
    EXPECT_EQ(d.format, kGridFormatAscii);
    EXPECT_EQ(d.header_file, (folder_ / "bare.hdr").string());
    EXPECT_EQ(d.params.length, 0);
    EXPECT_EQ(d.params.lonNumCells, 2);
    EXPECT_EQ(d.east, (DegMin{2, 0}));

    // A grid with its own header lines takes those, not the .hdr beside it.
    write_bytes(bare, "NCOLS 1\nNROWS 4\n1\n2\n3\n4\n");
    d = described(bare, kGridFormatAscii);
    EXPECT_EQ(d.format, kGridFormatAsciiHeaded);
    EXPECT_EQ(d.params.lonNumCells, 1);
    EXPECT_EQ(d.params.length, 2);
}

TEST_F(GridDescriptionFiles, AsciiValuesMustFillTheGrid) {
    const auto path = folder_ / "short.asc";
    // The total is compared with rows times columns: 6 cells are needed and 5 are there.
    write_bytes(path, "NCOLS 3\nNROWS 2\n1 2 3\n4 5\n");
    try {
        describe_grid(path, kGridFormatAscii);
        ADD_FAILURE() << "no error";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged grid: 5 values for 2 rows of 3 columns"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(GridDescriptionFiles, FltWithHdrWithoutNumberType) {
    const auto path = folder_ / "depth.flt";
    write_raw_grid(path, 2, 3, {1, 2, 3, 4, 5, 6}, -4);
    // There is no NUMBERTYPE keyword here, and the description must still arrive at 4-byte floats.
    write_bytes(folder_ / "depth.hdr",
                "ncols 3\nnrows 2\nxllcorner 170\nyllcorner -10\ncellsize 5\nNODATA_value -9999\n"
                "byteorder LSBFIRST\nUNITS METERS\nMIN_VALUE -1\nMAX_VALUE 6.04\n");
    const GridDescription d = described(path, kGridFormatRaw);
    const GRD98_HEADER& p = d.params;
    EXPECT_EQ(d.format, kGridFormatRawWithHdr);
    EXPECT_EQ(p.numType, -4);
    EXPECT_EQ(p.precision, 10);
    EXPECT_EQ(p.minValue, -10);
    // 6.04 times the precision of 10 is 60.4, which is stored as the whole number 60.
    EXPECT_EQ(p.maxValue, 60);
    EXPECT_EQ(p.length, 0);
    EXPECT_EQ(d.units, "meters");
    EXPECT_EQ(d.units_code, 2);
    EXPECT_EQ(d.byte_order, kGridByteOrderLittle);
    // Three columns of 5 degrees from 170 reach 185.
    EXPECT_EQ(d.east, (DegMin{185, 0}));
    EXPECT_TRUE(d.east360);
    EXPECT_EQ(p.version, kGridDescribedVersion);
    EXPECT_EQ(d.header_file, (folder_ / "depth.hdr").string());

    // Without MIN_VALUE and MAX_VALUE the unknown markers stay.
    write_bytes(folder_ / "depth.hdr", "ncols 3\nnrows 2\n");
    const GridDescription u = described(path, kGridFormatRaw);
    // The markers must not be multiplied by the precision as real limits are, or later comparisons
    // with them would fail.
    EXPECT_EQ(u.params.minValue, kGridUnknownMinValue);
    EXPECT_EQ(u.params.maxValue, kGridUnknownMaxValue);
    EXPECT_EQ(u.params.version, -1);
}

TEST_F(GridDescriptionFiles, RawGridWithoutHdrAsksForIt) {
    const auto path = folder_ / "raw.bin";
    write_raw_grid(path, 2, 2, {1, 2, 3, 4}, 2);
    // A missing .hdr is not an exception, so callers must look at the outcome before they use the
    // description. A missing grid file, tested at the end, does throw.
    const GridDescribeResult r = describe_grid(path, kGridFormatRaw);
    EXPECT_EQ(r.outcome, GridDescribeOutcome::kHeaderFileMissing);
    EXPECT_EQ(r.missing_header_question,
              "Unable to find grid header file raw.hdr\r\nfor grid:" + path.string());
    GRD98_HEADER expected = unknown_grid_header();
    // The water datum is reported as 0 even when nothing else about the grid is known.
    expected.waterDatum = 0;
    EXPECT_EQ(r.description.params, expected);
    EXPECT_EQ(r.description.format, kGridFormatRaw);
    EXPECT_EQ(r.description.header_file, "");
    EXPECT_THROW(describe_grid(folder_ / "missing.bin", kGridFormatRaw), FormatError);
}

TEST_F(GridDescriptionFiles, RawGridSizeIsCheckedAgainstItsHeader) {
    const auto path = folder_ / "raw.bin";
    write_raw_grid(path, 2, 3, {1, 2, 3, 4, 5, 6}, 2);
    // The file has 12 bytes, and the size check needs rows, columns and a number type, so the
    // incomplete header passes unchecked. Bytes to skip count towards the size: 4 + 2 x 2 x 2 =
    // 12. Rows of 8 bytes do not match the 6 bytes that three 2-byte cells take, and are refused.
    // The huge header would overflow a 64-bit size and must still fail.
    struct Case {
        const char* name;
        const char* hdr;
        bool ok;
    } cases[] = {
        {"matching", "NCOLS 3\nNROWS 2\nNUMBERTYPE 2_BYTE_INTEGER\n", true},
        {"incomplete", "NCOLS 3\nNROWS 2\n", true},
        {"too many rows", "NCOLS 3\nNROWS 3\nNUMBERTYPE 2_BYTE_INTEGER\n", false},
        {"wrong type", "NCOLS 3\nNROWS 2\nNUMBERTYPE 4_BYTE_INTEGER\n", false},
        {"huge", "NCOLS 2147483647\nNROWS 2147483647\nNUMBERTYPE 8_BYTE_FLOAT\n", false},
        {"header beyond the file", "SKIPBYTES 100\n", false},
        {"embedded header", "NCOLS 2\nNROWS 2\nNBITS 16\nPIXELTYPE SIGNEDINT\nSKIPBYTES 4\n", true},
        {"row padding", "NCOLS 3\nNROWS 2\nNUMBERTYPE 2_BYTE_INTEGER\nTOTALROWBYTES 8\n", false},
        {"bad value", "NCOLS 3\nNROWS many\n", false},
    };
    for (const Case& c : cases) {
        write_bytes(folder_ / "raw.hdr", c.hdr);
        if (c.ok) {
            EXPECT_NO_THROW(describe_grid(path, kGridFormatRaw)) << c.name;
        } else {
            EXPECT_THROW(describe_grid(path, kGridFormatRaw), FormatError) << c.name;
        }
    }
}

TEST_F(GridDescriptionFiles, WholeWorldCellCentredEndsAt180) {
    const auto path = folder_ / "world.asc";
    std::string text =
        "NCOLS 21600\nNROWS 1\nXLLCORNER -180\nYLLCORNER 0\nCELLSIZE 0.016666666667\n";
    for (int i = 0; i < 21600; ++i) text += "1 ";
    write_bytes(path, text + "\n");
    const GridDescription d = described(path, kGridFormatAscii);
    EXPECT_EQ(d.params.lonCellSize, 60);
    EXPECT_EQ(d.east, (DegMin{180, 0}));
    EXPECT_FALSE(d.east360);
    EXPECT_EQ(d.extent.east, 10800);
}

TEST_F(GridDescriptionFiles, MinutesOfSixtyCarryIntoTheDegrees) {
    // The angle is rounded as a total of minutes: 20.99999 degrees are 1259.9994 minutes, which
    // become 1260. Rounding the minutes apart from the degrees would give 20 degrees and 60
    // minutes.
    EXPECT_EQ(degrees_to_arcmin(20.99999), 21 * 60);
    EXPECT_EQ(degrees_to_arcmin(-10.5), -630);
    EXPECT_EQ(degrees_to_arcmin(-0.15), -9);
}
