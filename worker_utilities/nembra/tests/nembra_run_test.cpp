// Nembra end to end: grids written byte by byte in the tests, listed by the built program
// with scripted answers; rows, columns, minimum, maximum and empty cells checked against
// GDAL's statistics of the same cells (a VRT at the GRD98 header's end, or an ESRI .hdr).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/tests/test_programs.h"
#include "worker_utilities/tests/grid_test_files.h"

namespace {

using namespace tamvok::utilities::testing;
using tamvok::testing::file_bytes;
using tamvok::testing::have_tool;
using tamvok::testing::run_program;
using tamvok::testing::RunResult;
using tamvok::testing::ScratchFolderTest;

const std::string kNembra = std::string(TAMVOK_BIN) + "/nembra";

// What a run's summary says.
struct Summary {
    // Counts start at -1, which no run prints, so a line missing from the output fails the
    // comparison instead of passing as zero.
    int64_t rows = -1, columns = -1, points = -1;
    std::string min_max;
    int64_t empty = -1;
};

// Scans the whole output and overwrites earlier finds, so after several grids the last one's
// figures are returned. The rows line is required: without it the result is nullopt, while a
// missing range or empty count keeps its initial value.
std::optional<Summary> summary_of(const std::string& output) {
    Summary s;
    bool found = false;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("rows,cols,points: ", 0) == 0) {
            std::istringstream v(line.substr(18));
            v >> s.rows >> s.columns >> s.points;
            found = true;
        } else if (line.rfind("Min,Max: ", 0) == 0) {
            s.min_max = line.substr(9);
        } else if (line.rfind("Number of Empty Cells: ", 0) == 0) {
            s.empty = std::stoll(line.substr(23));
        }
    }
    if (!found) return std::nullopt;
    return s;
}

// A grid of rows x columns whose cells run through values of every sign, with every
// seventh cell empty.
TestGrid make_grid(int32_t rows, int32_t columns, int32_t numType, bool big_endian,
                   int32_t empty = -32767) {
    TestGrid g;
    g.rows = rows;
    g.columns = columns;
    g.numType = numType;
    g.big_endian = big_endian;
    g.empty = empty;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const int k = r * columns + c;
            // 37 and 201 share no factor, so 201 cells in a row give each whole number from -100
            // to 100 once: k = 0 gives -100, k = 1 gives -63. With empty = 0, k = 19 gives 703 %
            // 201 - 100 = 0, a cell that equals the empty value without being one of the sevenths.
            double v = (k * 37 % 201) - 100;
            if (numType == 4) v *= 100003;
            // Steps of a quarter shifted by an eighth are exact in a 4-byte real, so storing the
            // cell loses nothing: -100 becomes -24.875.
            if (numType < 0) v = v * 0.25 + 0.125;
            if (numType == 1) v = (k * 37 % 255) - 127;
            // Cells 3, 10, 17 and so on are empty. A 7 by 9 grid has 63 cells, so 9 are empty and
            // 54 carry values.
            g.cells.push_back(k % 7 == 3 ? empty : v);
        }
    }
    return g;
}

class NembraRun : public ScratchFolderTest {
  protected:
    // Runs the program in the scratch folder with TAMVOK_INI pointing at the test's own settings.
    // An input of nullopt stands for a closed standard input, as EndOfInputEndsTheProgram uses it.
    RunResult nembra(const std::vector<std::string>& args,
                     const std::optional<std::string>& input) {
        const fs::path ini = folder_ / "tamvok_.ini";
        if (!fs::exists(ini)) {
            write_bytes(ini, "[General]\r\nVERSION=5.0\r\n[Path]\r\nWORK=" + folder_.string() +
                                 "/\r\nHELP=" + folder_.string() + "/help/\r\n");
        }
        return run_program(kNembra, args, folder_, {{"TAMVOK_INI", ini.string()}}, input);
    }
};

TEST_F(NembraRun, SummariesAgreeWithGdal) {
    if (!have_tool("gdalinfo --version")) GTEST_SKIP() << "gdalinfo is not installed";
    struct Case {
        const char* name;
        const char* file;
        bool grd98;             // written with the GRD98 header, else raw
        uint64_t header_bytes;  // raw grids: bytes before the cells
        TestGrid grid;
    };
    // The cases vary header, cell type, byte order and empty value together. depth.bin holds a
    // GRD98 header under an ordinary extension and gets no layout answers, so its script works
    // only if the program recognises the format from the contents.
    const Case cases[] = {
        {"grd98 int16", "depth.g98", true, 0, make_grid(7, 9, 2, false)},
        {"grd98 int32 big-endian, upper-case name", "DEPTH.G98", true, 0,
         make_grid(5, 13, 4, true)},
        {"grd98 real4 without a GRD98 name", "depth.bin", true, 0,
         make_grid(11, 6, -4, false, -9999)},
        {"grd98 real8 big-endian radius grid", "radius.rad", true, 0,
         make_grid(4, 23, -8, true, -1)},
        {"raw int16 big-endian behind 10 bytes", "raw16.grd", false, 10, make_grid(8, 8, 2, true)},
        {"raw real4", "raw4.flt", false, 0, make_grid(6, 17, -4, false, -9999)},
        {"raw int32 behind 64 bytes", "raw32.dat", false, 64, make_grid(12, 5, 4, false, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestGrid& g = c.grid;
        const fs::path grid = folder_ / c.file;
        // The first line answers the start prompt. What follows depends on the kind of grid, and a
        // line too many or too few would shift the later answers to the wrong questions.
        std::string input = "\n";
        fs::path gdal_file;
        if (c.grd98) {
            write_bytes(grid, grd98_bytes(g));
            gdal_file = folder_ / (std::string(c.file) + ".vrt");
            write_vrt(gdal_file, grid, g, 128);
            input += "\n";  // after the header listing
        } else {
            write_bytes(grid, std::string(c.header_bytes, 'H') + cells_bytes(g));
            gdal_file = grid;
            // GDAL finds an .hdr by the grid's base name, so raw4.flt needs raw4.hdr beside it.
            // The header bytes are passed on so that both readers skip the same filler.
            write_ehdr(grid.parent_path() / (grid.stem().string() + ".hdr"), g, c.header_bytes,
                       g.empty);
            // A raw grid is described by answers, in the order header bytes, rows, columns, bytes
            // per cell, kind of number, byte order, empty value. The sign of numType becomes the
            // kind: -4 is sent as 4 and then float.
            input += std::to_string(c.header_bytes) + "\n" + std::to_string(g.rows) + "\n" +
                     std::to_string(g.columns) + "\n" + std::to_string(std::abs(g.numType)) + "\n" +
                     (g.numType < 0 ? "float" : "integer") + "\n" + (g.big_endian ? "yes" : "no") +
                     "\n" + std::to_string(g.empty) + "\n";
        }
        input += "0\ny\nq\n";
        const RunResult r = nembra({grid.string()}, input);
        EXPECT_EQ(r.status, 0) << r.output;
        const std::optional<Summary> s = summary_of(r.output);
        ASSERT_TRUE(s) << r.output;
        const std::optional<GdalStats> gdal = gdal_stats(gdal_file);
        ASSERT_TRUE(gdal) << gdal_file;
        EXPECT_EQ(s->rows, gdal->rows);
        EXPECT_EQ(s->columns, gdal->columns);
        EXPECT_EQ(s->points, static_cast<int64_t>(gdal->rows) * gdal->columns);
        EXPECT_EQ(s->empty, static_cast<int64_t>(gdal->rows) * gdal->columns - gdal->valid);
        std::istringstream mm(s->min_max);
        double minimum = 0, maximum = 0;
        mm >> minimum >> maximum;
        EXPECT_DOUBLE_EQ(minimum, gdal->minimum) << s->min_max;
        EXPECT_DOUBLE_EQ(maximum, gdal->maximum) << s->min_max;
        EXPECT_NE(r.output.find(std::string("Needed Swap = ") + (g.big_endian ? "T" : "F")),
                  std::string::npos);
        if (c.grd98) {
            EXPECT_NE(r.output.find(g.big_endian ? "Swap Bytes: Yes, Grid is BigEndian (MSB)"
                                                 : "Swap Bytes: No, Grid is LittleEndian (LSB)"),
                      std::string::npos);
            EXPECT_NE(r.output.find("Grid is gridline-registered"), std::string::npos);
        } else {
            EXPECT_EQ(r.output.find("GRD98 Header:"), std::string::npos);
        }
    }
}

TEST_F(NembraRun, HeaderWordsAreListedWithTheirLabels) {
    TestGrid g = make_grid(3, 4, 2, true);
    g.registration = 1;
    write_bytes(folder_ / "cells.den", grd98_bytes(g));
    const RunResult r = nembra({(folder_ / "cells.den").string()}, std::string("\n\n0\nn\nq\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<int32_t> words = grd98_words(g);
    char expected[64];
    // The value is right-aligned in 12 characters before its label. The vector counts from 0 and
    // the labels from 1, so words[0] is label 01 and words[17] is label 18.
    std::snprintf(expected, sizeof expected, "%12d 01  version 1,000,000,001\n", words[0]);
    EXPECT_NE(r.output.find(std::string("GRD98 Header:\n") + expected), std::string::npos)
        << r.output;
    std::snprintf(expected, sizeof expected, "%12d 08  latNumCells\n", words[7]);
    EXPECT_NE(r.output.find(expected), std::string::npos);
    std::snprintf(expected, sizeof expected, "%12d 18  NaNvalue\n", words[17]);
    EXPECT_NE(r.output.find(expected), std::string::npos);
    // Word 22 carries the registration set above. The line after it must hold a bare 0, so the
    // check also pins that the next word is printed without a label.
    std::snprintf(expected, sizeof expected, "%12d 22  Grid-reg=0 Cell-reg=1\n%12d\n", 1, 0);
    EXPECT_NE(r.output.find(expected), std::string::npos);
    EXPECT_NE(r.output.find("Grid is pixel-registered (cell-centered)"), std::string::npos);
    // Nothing read: no range.
    EXPECT_NE(r.output.find("rows,cols,points: 0 4 0\nMin,Max: none"), std::string::npos)
        << r.output;
}

// Answers 5 and 6 list those two rows, and no ends the reading there. The rows before them still
// count: 6 rows of 12 cells make 72 points.
TEST_F(NembraRun, ListedRowsShowTheFileRows) {
    const TestGrid g = make_grid(9, 12, 2, false);
    write_bytes(folder_ / "list.g98", grd98_bytes(g));
    const RunResult r = nembra({(folder_ / "list.g98").string()}, std::string("\n\n5\n6\nno\nq\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    std::string expected = "display row: 5\n";
    for (int row : {5, 6}) {
        if (row == 6) expected += "display row: 6\n";
        // Ten cells go on a line, so 12 columns need two lines, labelled with their 1-based first
        // columns, 1 and 11.
        for (int first = 0; first < 12; first += 10) {
            char text[32];
            std::snprintf(text, sizeof text, " ->%8d:", first + 1);
            expected += text;
            for (int c = first; c < std::min(12, first + 10); ++c) {
                // Two-byte integers take 6 characters. Row 5 starts at cell 48, so its first field
                // is 68 (1776 % 201 - 100), and its fifth, cell 52, is the empty value -32767,
                // which fills the field exactly.
                std::snprintf(text, sizeof text, "%6d",
                              static_cast<int>(g.cells[static_cast<size_t>((row - 1) * 12 + c)]));
                expected += text;
            }
            expected += "\n";
        }
    }
    EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("rows,cols,points: 6 12 72"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("display row: 4"), std::string::npos);
    EXPECT_EQ(r.output.find("display row: 7"), std::string::npos);
    EXPECT_EQ(r.output.find("Row: 1\n"), std::string::npos);  // row 1 was stepped over
}

// 250 rows are enough for three progress lines, at 1, 101 and 201. They must stand directly before
// the end line, so a further line after 201 would fail the match.
TEST_F(NembraRun, ProgressLinesEveryHundredRows) {
    const TestGrid g = make_grid(250, 2, 2, false);
    write_bytes(folder_ / "tall.g98", grd98_bytes(g));
    const RunResult r = nembra({(folder_ / "tall.g98").string()}, std::string("\n\n0\ny\nq\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Row: 1\nRow: 101\nRow: 201\nEND-O-FILE:"), std::string::npos)
        << r.output;
}

TEST_F(NembraRun, RefusedGrids) {
    const TestGrid g = make_grid(4, 5, 2, false);
    std::string bad_word = grd98_bytes(g);
    // Changes the lowest byte of the little-endian version word, turning 1,000,000,001 into
    // 1,000,000,007.
    bad_word[0] = 7;
    std::string short_body = grd98_bytes(g);
    short_body.resize(short_body.size() - 2);
    std::string unknown_type = grd98_bytes(g);
    // Byte 72 is where word 19 starts, after 18 words of 4 bytes; 3 is no cell type the program
    // accepts.
    unknown_type.replace(72, 4, word_bytes(3, false));
    // The raw case describes 5 x 5 cells of 2 bytes, 50 bytes in all, for a file of 40.
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        std::string input;
        std::string message;
    } cases[] = {
        {"GRD98 name without the format word", "bad.g98", bad_word, "\n", "\nERROR, Bad Version: "},
        {"shorter than its header", "short.RAD", std::string(100, '\0'), "\n",
         "ERROR in Header read, ios="},
        {"rows beyond the file", "cut.g98", short_body, "\n\n",
         "ERROR, the grid does not fit its file:\nCorrupt GRD98 Grid File: "},
        {"unknown number type", "type.g98", unknown_type, "\n\n",
         "ERROR, the grid does not fit its file:"},
        {"raw grid larger than its file", "raw.bin", std::string(40, '\0'),
         "\n0\n5\n5\n2\ni\nn\n-1\n", "ERROR, the grid does not fit its file:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder_ / c.file, c.bytes);
        // The answers for a complete run follow, so a program that wrongly went on would finish
        // normally and not stop for lack of input.
        const RunResult r = nembra({(folder_ / c.file).string()}, c.input + "0\ny\nq\n");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("END-O-FILE:"), std::string::npos);
        EXPECT_EQ(r.output.find("display row"), std::string::npos);
    }
}

TEST_F(NembraRun, LayoutQuestionsAskAgain) {
    const TestGrid g = make_grid(3, 3, 4, false, 0);
    write_bytes(folder_ / "q.bin", cells_bytes(g));
    // Header: letters, negative, then empty (0). Rows: 0 then 3. Bytes: 8 as integer, then
    // 2 as float (type asked again), then "x" (bytes again), then 4 integer.
    const std::string input =
        "\nabc\n-4\n\n0\n3\n3\n8\ni\n2\nf\nx\n4\ni\nmaybe\nn\nempty\n0\n0\ny\nq\n";
    const RunResult r = nembra({(folder_ / "q.bin").string()}, input);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Header length=0"), std::string::npos);
    EXPECT_NE(r.output.find("rows,cols,points: 3 3 9"), std::string::npos) << r.output;
    // The question appears for 8, for 2 and for 4. The f after 2 repeats the type question alone,
    // so it adds nothing to the count.
    size_t bytes_questions = 0;
    for (size_t at = r.output.find("bytes in cell-values"); at != std::string::npos;
         at = r.output.find("bytes in cell-values", at + 1)) {
        ++bytes_questions;
    }
    EXPECT_EQ(bytes_questions, 3u);
}

TEST_F(NembraRun, NextGridAndUnopenableOnes) {
    write_bytes(folder_ / "one.g98", grd98_bytes(make_grid(2, 2, 2, false)));
    write_bytes(folder_ / "two.g98", grd98_bytes(make_grid(3, 3, 2, true)));
    // The argument cannot be opened, so the dialog asks for one.g98. The x at the resume question
    // is ignored, r starts the next grid without a new start prompt, and Q shows that a capital is
    // accepted.
    const std::string input = "\n" + (folder_ / "one.g98").string() + "\n\n0\ny\nx\nr\n" +
                              (folder_ / "two.g98").string() + "\n\n0\ny\nQ\n";
    const RunResult r = nembra({(folder_ / "missing.g98").string()}, input);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("command arg:" + (folder_ / "missing.g98").string() + "|"),
              std::string::npos);
    EXPECT_NE(r.output.find("*** UNABLE TO OPEN:" + (folder_ / "missing.g98").string()),
              std::string::npos);
    EXPECT_NE(r.output.find("rows,cols,points: 2 2 4"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("rows,cols,points: 3 3 9"), std::string::npos) << r.output;
}

// Input that runs out at any of the tested questions gives status 2, while an empty answer to the
// dialog is a cancel with status 0. The closing line must appear either way.
TEST_F(NembraRun, EndOfInputEndsTheProgram) {
    write_bytes(folder_ / "one.g98", grd98_bytes(make_grid(2, 2, 2, false)));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> input;
        int status;
    } cases[] = {
        {"standard input closed", {}, std::nullopt, 2},
        {"at the dialog", {}, std::string("\n"), 2},
        {"cancelled dialog", {}, std::string("\n\n"), 0},
        {"at the rows question", {(folder_ / "one.g98").string()}, std::string("\n\n"), 2},
        {"at resume or quit", {(folder_ / "one.g98").string()}, std::string("\n\n0\ny\n"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = nembra(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find("Tamvok Nembra Ended!"), std::string::npos);
    }
}

}  // namespace
