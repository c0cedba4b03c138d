/*
 * Feeds text header lines one by one to read_grid_header_line and checks what gathers in a
 * GridTextHeader, then checks the lines that arc_header_lines makes from a GRD98 header. The
 * GridTextHeader is the state the lines share: a keyword fills its fields, and numType() and
 * nan_value() work out their answers from whatever has been filled so far. What no line has given
 * stays an empty optional in the cases that look for it, while a value that makes no sense is a
 * FormatError. The last test joins the two halves by reading back what was written.
 */
#include "formats/grid_text_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/format_error.h"

using namespace tamvok::formats;

namespace {

// All lines go into one header, so later lines add to what earlier ones set. A FormatError from a
// bad line passes through to the test.
GridTextHeader read_lines(const std::vector<std::string>& lines) {
    GridTextHeader h;
    for (const std::string& line : lines) read_grid_header_line(line, h);
    return h;
}

}  // namespace

// The three forms say the same thing, so one set of expectations serves them all. The untidy one
// brings in tabs, leading and trailing blanks, a carriage return, a plus sign and a number without
// its leading zero.
TEST(GridTextHeader, KeywordsInAnyCaseAndAnyColumns) {
    // As this suite writes them, as GDAL's ASCII grid driver writes them, and untidy.
    const std::vector<std::vector<std::string>> forms = {
        {"NCOLS 4", "NROWS 3", "XLLCORNER -10.500000", "YLLCORNER 20.250000",
         "CELLSIZE 0.25000000000", "NODATA_VALUE -9999"},
        {"ncols        4", "nrows        3", "xllcorner    -10.500000000000",
         "yllcorner    20.250000000000", "cellsize     0.250000000000", "NODATA_value -9999"},
        {"  NcOlS\t4  ", "nrows 3\r", "XllCorner\t\t-10.5", "yllcorner +20.25", "cellsize .25",
         "nodata_value   -9999.0   "},
    };
    for (const auto& lines : forms) {
        const GridTextHeader h = read_lines(lines);
        EXPECT_EQ(h.columns, 4) << lines[0];
        EXPECT_EQ(h.rows, 3) << lines[0];
        EXPECT_EQ(h.west_deg, -10.5) << lines[0];
        EXPECT_EQ(h.south_deg, 20.25) << lines[0];
        // The corner keywords mean cell registration, 1.
        EXPECT_EQ(h.registration, 1) << lines[0];
        // One CELLSIZE sets both directions, in seconds: 0.25 * 3600 = 900.
        EXPECT_EQ(h.lat_cell_sec, 900) << lines[0];
        EXPECT_EQ(h.lon_cell_sec, 900) << lines[0];
        EXPECT_EQ(h.nan_value(), -9999) << lines[0];
    }
}

// A line that starts with a digit, sign or point is data, which lets a caller find where the cells
// begin. Blank lines, comments and unknown words are kOther and no error; NCOLSX shows that a
// keyword must match as a whole word.
TEST(GridTextHeader, LineKinds) {
    struct Case {
        const char* line;
        GridHeaderLine kind;
    } cases[] = {{"NCOLS 4", GridHeaderLine::kKeyword},  {" 1 2 3", GridHeaderLine::kData},
                 {"-9999 1", GridHeaderLine::kData},     {".5 1", GridHeaderLine::kData},
                 {"12 13", GridHeaderLine::kData},       {"+1 2", GridHeaderLine::kData},
                 {"", GridHeaderLine::kOther},           {"   ", GridHeaderLine::kOther},
                 {"LAYOUT BIL", GridHeaderLine::kOther}, {"NCOLSX 4", GridHeaderLine::kOther},
                 {"# comment", GridHeaderLine::kOther}};
    for (const Case& c : cases) {
        // A new header for each line, so no case depends on the one before it.
        GridTextHeader h;
        EXPECT_EQ(read_grid_header_line(c.line, h), c.kind) << c.line;
    }
}

// The centre keywords fill the same west and south fields as the corner ones; registration 0 is
// what tells the two meanings apart.
TEST(GridTextHeader, CentreKeywordsMeanGridlineRegistration) {
    const GridTextHeader h = read_lines({"XLLCENTER 170", "YLLCENTER -5.5"});
    EXPECT_EQ(h.registration, 0);
    EXPECT_EQ(h.west_deg, 170);
    EXPECT_EQ(h.south_deg, -5.5);
}

// Unlike the ASCII form, this one places the grid by its upper left cell and gives the two cell
// sizes apart.
TEST(GridTextHeader, EsriBandInterleavedHeaderAsGdalWritesIt) {
    const GridTextHeader h = read_lines(
        {"BYTEORDER      I", "LAYOUT         BIL", "NROWS          3", "NCOLS          4",
         "NBANDS         1", "NBITS          16", "BANDROWBYTES   8", "TOTALROWBYTES  8",
         "PIXELTYPE      SIGNEDINT", "ULXMAP         -10.375", "ULYMAP         20.875",
         "XDIM           0.25", "YDIM           0.5", "NODATA         -9999"});
    EXPECT_EQ(h.big_endian, false);
    EXPECT_EQ(h.rows, 3);
    EXPECT_EQ(h.columns, 4);
    // Worked out from two lines together: 16 bits and SIGNEDINT make the two-byte integer type.
    EXPECT_EQ(h.numType(), 2);
    // Four columns of two bytes each.
    EXPECT_EQ(h.row_bytes, 8);
    // The upper left position is kept as given, in fields of its own and not turned into west_deg
    // and south_deg.
    EXPECT_EQ(h.ul_x_deg, -10.375);
    EXPECT_EQ(h.ul_y_deg, 20.875);
    EXPECT_EQ(h.registration, 1);
    // XDIM 0.25 gives 900 seconds of longitude and YDIM 0.5 gives 1800 of latitude, so a mix-up of
    // the two would be seen.
    EXPECT_EQ(h.lon_cell_sec, 900);
    EXPECT_EQ(h.lat_cell_sec, 1800);
    EXPECT_EQ(h.nan_value(), -9999);
}

// The type is the number of bytes in a cell, negative for floats. It can come from NUMBERTYPE
// alone or from NBITS with PIXELTYPE, and NUMBERTYPE wins where both are given. Unsigned cells
// have no type, and NBITS without a PIXELTYPE counts as unsigned.
TEST(GridTextHeader, NumberTypes) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<int32_t> type;
    } cases[] = {
        {{"NUMBERTYPE 1_BYTE_INTEGER"}, 1},
        {{"NUMBERTYPE 2_BYTE_INTEGER"}, 2},
        {{"numbertype 4_byte_integer"}, 4},
        {{"NUMBERTYPE 4_BYTE_FLOAT"}, -4},
        {{"NUMBERTYPE  8_BYTE_FLOAT  "}, -8},
        {{"NBITS 32", "PIXELTYPE FLOAT"}, -4},
        {{"NBITS 64", "PIXELTYPE FLOAT"}, -8},
        {{"NBITS 8", "PIXELTYPE SIGNEDINT"}, 1},
        {{"NBITS 32", "PIXELTYPE SIGNEDINT"}, 4},
        {{"NBITS 16"}, std::nullopt},  // unsigned
        {{"NBITS 16", "PIXELTYPE UNSIGNEDINT"}, std::nullopt},
        {{"NBITS 16", "PIXELTYPE SIGNEDINT", "NUMBERTYPE 4_BYTE_FLOAT"}, -4},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The case without lines has no first line to show in the message.
        EXPECT_EQ(read_lines(c.lines).numType(), c.type)
            << (c.lines.empty() ? std::string("none") : c.lines[0]);
    }
}

TEST(GridTextHeader, ByteOrder) {
    EXPECT_EQ(read_lines({"BYTEORDER MSBFIRST"}).big_endian, true);
    EXPECT_EQ(read_lines({"byteorder lsbfirst"}).big_endian, false);
    EXPECT_EQ(read_lines({"BYTEORDER M"}).big_endian, true);
    EXPECT_EQ(read_lines({"BYTEORDER I"}).big_endian, false);
    EXPECT_FALSE(read_lines({"BYTEORDER VAX"}).big_endian.has_value());
}

// nodata keeps the number as a double, while nan_value() gives it only when it is whole and fits a
// signed 32-bit word. The limits are tried from both sides: -2147483648 is the lowest that fits,
// 2147483648 is one too many.
TEST(GridTextHeader, NoDataValuesThatAreNoWholeWord) {
    // GDAL writes the lowest float as the no-data value of float grids.
    const GridTextHeader h = read_lines({"NODATA_value -3.4028234663852886e+38"});
    EXPECT_EQ(h.nodata, -3.4028234663852886e+38);
    EXPECT_FALSE(h.nan_value().has_value());
    EXPECT_FALSE(read_lines({"NODATA_VALUE -9999.5"}).nan_value().has_value());
    EXPECT_EQ(read_lines({"NODATA_VALUE -2147483648"}).nan_value(), -2147483648);
    EXPECT_FALSE(read_lines({"NODATA_VALUE 2147483648"}).nan_value().has_value());
}

// The header keeps the units text as it stands; grid_units_of splits it later into a lower-case
// word and a precision.
TEST(GridTextHeader, UnitsAndRange) {
    const GridTextHeader h =
        read_lines({"UNITS TENTHS_OF_METERS", "MIN_VALUE -1", "MAX_VALUE 5.5"});
    EXPECT_EQ(h.units, "TENTHS_OF_METERS");
    EXPECT_EQ(h.min_value, -1);
    EXPECT_EQ(h.max_value, 5.5);
    // TENTHS_OF_ is taken off the word and turned into precision 10. Words for the same unit share
    // a code, as nanoteslas and gammas share 5, and an unknown word such as furlongs gets 9.
    struct Case {
        const char* value;
        const char* word;
        int32_t precision;
        int code;
    } cases[] = {{"TENTHS_OF_METERS", "meters", 10, 2},
                 {"FEET", "feet", 1, 3},
                 {"fathoms", "fathoms", 1, 4},
                 {"NANOTESLAS", "nanoteslas", 1, 5},
                 {"GAMMAS", "gammas", 1, 5},
                 {"MILLIGALS", "milligals", 1, 6},
                 {"MGALS", "mgals", 1, 6},
                 {"POINTS", "points", 1, 7},
                 {"CELLS", "cells", 1, 8},
                 {"SECONDS", "seconds", 1, 1},
                 {"SECS", "secs", 1, 1},
                 {"FURLONGS", "furlongs", 1, 9},
                 {"TENTHS_OF_FEET", "feet", 10, 3}};
    for (const Case& c : cases) {
        const GridUnits u = grid_units_of(c.value);
        EXPECT_EQ(u.word, c.word) << c.value;
        EXPECT_EQ(u.precision, c.precision) << c.value;
        // The code is looked up from the word already split off, so TENTHS_OF_FEET and FEET both
        // come to 3.
        EXPECT_EQ(grid_units_code(u.word), c.code) << c.value;
    }
}

// Messages show the value in capitals, as in "NCOLS FOUR", and a missing value leaves two blanks
// in a row. Several limits are hit on purpose: 3000000000 is beyond a signed 32-bit count, and a
// cell of 0.0001 degrees is 0.36 seconds, under the least of one second.
TEST(GridTextHeader, BadValuesAreErrorsNamingTheKeyword) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"NCOLS four", "NCOLS FOUR is not a number"},
        {"NCOLS", "NCOLS  is not a number"},
        {"NROWS 0", "NROWS 0 is not a count of cells"},
        {"NROWS 2.5", "is not a count of cells"},
        {"NCOLS 3000000000", "is not a count of cells"},
        {"XLLCORNER 400", "XLLCORNER 400 is out of range"},
        {"YLLCENTER -91", "is out of range"},
        {"ULYMAP 1e300", "is out of range"},
        {"CELLSIZE 0", "is not a cell size"},
        {"CELLSIZE -1", "is not a cell size"},
        {"CELLSIZE 0.0001", "is smaller than one second"},
        {"CELLSIZE nan", "is not a number"},
        {"NODATA_VALUE inf", "is not a number"},
        {"NUMBERTYPE 3_BYTE_INTEGER", "is not a number type"},
        {"NBITS 12", "is not a cell size"},
        {"NBANDS 3", "only one band"},
        {"MIN_VALUE low", "MIN_VALUE LOW is not a number"},
        {"SKIPBYTES -1", "is not a number of bytes"},
    };
    for (const Case& c : cases) {
        GridTextHeader h;
        try {
            read_grid_header_line(c.line, h);
            // Reached only when the line was accepted, which is a failure for each of these cases.
            ADD_FAILURE() << c.line << ": no error";
        } catch (const FormatError& e) {
            // The expected text need only be part of the message, so the cases can name the
            // telling words alone.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.line << ": " << e.what();
        }
    }
}

TEST(GridTextHeader, ArcHeaderLines) {
    GRD98_HEADER h;
    h.latDeg = 10;
    h.latMin = 30;
    h.latCellSize = 30;
    h.latNumCells = 121;
    // West is negative in both parts: -20 degrees and -15 minutes make -20.25. A positive 15 here
    // would give -19.75.
    h.lonDeg = -20;
    h.lonMin = -15;
    h.lonCellSize = 30;
    h.lonNumCells = 241;
    h.NaNvalue = -32768;
    h.numType = 2;
    // The range below is in tenths, so -1234 means -123.4.
    h.precision = 10;
    h.minValue = -1234;
    h.maxValue = 56;
    h.registration = 0;
    ArcHeaderRequest r{18, h, true, "meters", true};
    // For integer cells the range stays as stored and the units line says TENTHS_OF_. The south
    // edge is worked out from the north one: 121 gridlines span 120 steps of 30 seconds, one
    // degree, so 10.5 becomes 9.5.
    EXPECT_EQ(arc_header_lines(r),
              (std::vector<std::string>{"NCOLS 241", "NROWS 121", "XLLCENTER -20.250000",
                                        "YLLCENTER 9.500000", "CELLSIZE 0.00833333333",
                                        "NODATA_VALUE -32768", "BYTEORDER MSBFIRST",
                                        "NUMBERTYPE 2_BYTE_INTEGER", "UNITS TENTHS_OF_meters",
                                        "MIN_VALUE -1234", "MAX_VALUE 56"}));
    h.registration = 1;
    h.numType = -4;
    r = ArcHeaderRequest{18, h, false, "meters", true};
    const auto floats = arc_header_lines(r);
    EXPECT_EQ(floats[2], "XLLCORNER -20.250000");
    // With cell registration all 121 rows count: 121 * 30 / 3600 = 1.008333 degrees below 10.5.
    EXPECT_EQ(floats[3], "YLLCORNER 9.491667");
    // Float cells carry real units, so the range is divided by the precision, -1234 to -123.4, and
    // TENTHS_OF_ goes.
    EXPECT_EQ(std::vector<std::string>(floats.begin() + 6, floats.end()),
              (std::vector<std::string>{"BYTEORDER LSBFIRST", "NUMBERTYPE 4_BYTE_FLOAT",
                                        "UNITS METERS", "MIN_VALUE -123.4", "MAX_VALUE 5.6"}));
    r.format = 21;
    const auto xyz = arc_header_lines(r);
    // Format 21 has no byte order or number type lines, as these would say nothing about text.
    EXPECT_EQ(std::vector<std::string>(xyz.begin() + 6, xyz.end()),
              (std::vector<std::string>{"UNITS meters", "MIN_VALUE -123.4", "MAX_VALUE 5.6"}));
    r.format = 20;
    const auto ascii = arc_header_lines(r);
    // In format 20 the range is cut to whole numbers toward zero: -123.4 becomes -123 and 5.6
    // becomes 5.
    EXPECT_EQ(std::vector<std::string>(ascii.begin() + 6, ascii.end()),
              (std::vector<std::string>{"UNITS meters", "MIN_VALUE -123", "MAX_VALUE 5"}));
    r.write_range = false;
    // The six placing lines and UNITS remain when the range is left out.
    EXPECT_EQ(arc_header_lines(r).size(), 7u);
    r.format = 19;
    // Format 19 has no such header and is refused, not answered with an empty list.
    EXPECT_THROW(arc_header_lines(r), FormatError);

    // What the writer writes, the reader reads.
    r.format = 18;
    // Starts empty, so what is checked below can only come from the written lines. The range is
    // still switched off here.
    GridTextHeader back;
    for (const std::string& line : arc_header_lines(r)) read_grid_header_line(line, back);
    EXPECT_EQ(back.columns, 241);
    EXPECT_EQ(back.rows, 121);
    EXPECT_EQ(back.registration, 1);
    EXPECT_EQ(back.lat_cell_sec, 30);
    EXPECT_EQ(back.numType(), -4);
    EXPECT_EQ(back.nan_value(), -32768);
    EXPECT_EQ(back.big_endian, false);
}
