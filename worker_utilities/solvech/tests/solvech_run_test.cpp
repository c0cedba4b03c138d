// Solvech end to end: grids written byte by byte in the tests, stripped by the built
// program with scripted answers; the binary outputs read by GDAL through an ESRI .hdr the
// tests write, the ASCII outputs read as numbers, both compared with the cells written.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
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

const std::string kSolvech = std::string(TAMVOK_BIN) + "/solvech";

TestGrid make_grid(int32_t rows, int32_t columns, int32_t numType, bool big_endian) {
    TestGrid g;
    g.rows = rows;
    g.columns = columns;
    g.numType = numType;
    g.big_endian = big_endian;
    for (int32_t k = 0; k < rows * columns; ++k) {
        // 53 and 301 share no factor, so 301 cells in a row give each whole number from -150 to
        // 150 once: k = 0 gives -150, k = 1 gives -97.
        double v = (k * 53 % 301) - 150;
        if (numType == 4) v *= 7001;
        // Quarters are exact in a 4-byte real and in five decimals, so outputs can be compared
        // with the cells without rounding: -150 becomes -74.75.
        if (numType < 0) v = v * 0.5 + 0.25;
        g.cells.push_back(v);
    }
    return g;
}

// A number in its shortest exact text.
std::string shortest(double v) {
    // Must give the same text as the program's own range output, which is also formed by to_chars,
    // because the tests search for it literally.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// The numbers of a text file, in order.
std::vector<double> numbers_of(const std::string& text) {
    // Splits at white space. Fields run together would come out as too few items, which is why the
    // caller compares the counts first.
    std::vector<double> out;
    std::istringstream in(text);
    for (std::string item; in >> item;) out.push_back(std::stod(item));
    return out;
}

// The answers describing a grid: header size, rows, columns, bytes, type, byte order.
std::string layout_answers(const TestGrid& g, uint64_t header) {
    // The order is that of the program's questions. A 3 by 4 two-byte little-endian grid without a
    // header gives 0, 3, 4, 2, I, n; the answers about the output are added by each test.
    return std::to_string(header) + "\n" + std::to_string(g.rows) + "\n" +
           std::to_string(g.columns) + "\n" + std::to_string(cell_size(g.numType)) + "\n" +
           (g.numType < 0 ? "F" : "I") + "\n" + (g.big_endian ? "y" : "n") + "\n";
}

class SolvechRun : public ScratchFolderTest {
  protected:
    // The program is started without arguments, so the input's name is part of the script. The
    // settings file is written at the first run of a test and reused by later ones.
    RunResult solvech(const std::optional<std::string>& input) {
        const fs::path ini = folder_ / "tamvok_.ini";
        if (!fs::exists(ini)) {
            write_bytes(ini,
                        "[General]\r\nVERSION=5.0\r\n[Path]\r\nWORK=" + folder_.string() + "/\r\n");
        }
        return run_program(kSolvech, {}, folder_, {{"TAMVOK_INI", ini.string()}}, input);
    }
    // Writes a GRD98 grid (header of 128 bytes) or a raw grid behind header bytes.
    fs::path write_grid(const std::string& name, const TestGrid& g, uint64_t header) {
        // The value 128 itself selects the GRD98 header, so a raw grid behind 128 filler bytes
        // cannot be made here.
        const fs::path path = folder_ / name;
        write_bytes(path,
                    header == 128 ? grd98_bytes(g) : std::string(header, 'h') + cells_bytes(g));
        return path;
    }
};

// Checks each output twice: byte for byte against the cells in the expected order, and as numbers
// through GDAL, an independent reader.
TEST_F(SolvechRun, BinaryOutputsHoldTheSameCellsForGdal) {
    if (!have_tool("gdalinfo --version")) GTEST_SKIP() << "GDAL is not installed";
    struct Case {
        const char* name;
        TestGrid grid;
        uint64_t header;
        bool swap;
    } cases[] = {
        {"GRD98 int16 big-endian, swapped", make_grid(6, 7, 2, true), 128, true},
        {"GRD98 int16 big-endian, kept", make_grid(6, 7, 2, true), 128, false},
        {"raw int32 behind 20 bytes", make_grid(5, 4, 4, false), 20, false},
        {"raw real4 swapped", make_grid(3, 9, -4, false), 0, true},
        {"GRD98 real8", make_grid(4, 4, -8, false), 128, false},
    };
    // Each case gets its own file names; an output left by an earlier case would raise the replace
    // question and shift the answers.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = "grid" + std::to_string(n++);
        const fs::path input = write_grid(base + ".grd", c.grid, c.header);
        const fs::path output = folder_ / (base + "_stripped.bin");
        // After the layout, n declines ASCII, which brings the swap question; then come the output
        // name and q at the resume question.
        const RunResult r =
            solvech("\n" + input.string() + "\n" + layout_answers(c.grid, c.header) + "n\n" +
                    (c.swap ? "y" : "n") + "\n" + output.string() + "\nq\n");
        EXPECT_EQ(r.status, 0) << r.output;
        TestGrid written = c.grid;
        // Swapping turns the order round, so the output is big-endian when exactly one of the two
        // flags is set: big-endian swapped is little-endian, little-endian swapped is big-endian.
        written.big_endian = c.grid.big_endian != c.swap;
        EXPECT_EQ(file_bytes(output), cells_bytes(written));
        // GDAL reads 8-byte reals of a raw grid through a VRT (its ESRI .hdr reader takes
        // no 64-bit cells), every other type through the .hdr.
        fs::path gdal_file = output;
        if (written.numType == -8) {
            gdal_file = folder_ / (base + "_stripped.vrt");
            write_vrt(gdal_file, output, written, 0);
        } else {
            write_ehdr(folder_ / (base + "_stripped.hdr"), written, 0, std::nullopt);
        }
        const std::optional<std::vector<double>> gdal = gdal_cells(gdal_file, folder_);
        ASSERT_TRUE(gdal) << output;
        // Exact comparison works because the values from make_grid are representable in their cell
        // types.
        EXPECT_EQ(*gdal, c.grid.cells);
        // The range is right whatever the output's byte order.
        const auto [lo, hi] = std::minmax_element(c.grid.cells.begin(), c.grid.cells.end());
        EXPECT_NE(r.output.find("Min,Max: " + shortest(*lo) + " " + shortest(*hi) + "\n"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("rows,cols,points: " + std::to_string(c.grid.rows) + " " +
                                std::to_string(c.grid.columns) + " " +
                                std::to_string(c.grid.rows * c.grid.columns) + "\n"),
                  std::string::npos);
        // The program reports the input's order even when the output was swapped.
        EXPECT_NE(r.output.find(std::string("isBigEndian = ") + (c.grid.big_endian ? "T" : "F")),
                  std::string::npos);
    }
}

// Both integer sizes are tried with tenths, and both byte orders occur, since text output has to
// be decoded from the input's own order.
TEST_F(SolvechRun, AsciiOutputsHoldTheSameValues) {
    struct Case {
        const char* name;
        TestGrid grid;
        uint64_t header;
        bool tenths;
    } cases[] = {
        {"int16 big-endian", make_grid(5, 6, 2, true), 128, false},
        {"int16 tenths", make_grid(4, 3, 2, false), 0, true},
        {"int32 tenths big-endian", make_grid(3, 5, 4, true), 16, true},
        {"real4", make_grid(2, 8, -4, true), 0, false},
        {"real8", make_grid(3, 3, -8, false), 128, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = "ascii" + std::to_string(n++);
        const fs::path input = write_grid(base + ".dat", c.grid, c.header);
        const fs::path output = folder_ / (base + "_stripped.asc");
        // Reals are not asked about tenths; an answer sent anyway would be taken as the output
        // name.
        const std::string tenths = c.grid.numType > 0 ? (c.tenths ? "yes\n" : "no\n") : "";
        const RunResult r =
            solvech("\n" + input.string() + "\n" + layout_answers(c.grid, c.header) + "y\n" +
                    tenths + output.string() + "\nq\n");
        EXPECT_EQ(r.status, 0) << r.output;
        const std::string text = file_bytes(output);
        // One line per row, each ended by CR LF.
        size_t lines = 0;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++lines;
        EXPECT_EQ(lines, static_cast<size_t>(c.grid.rows));
        const std::vector<double> values = numbers_of(text);
        ASSERT_EQ(values.size(), c.grid.cells.size());
        for (size_t i = 0; i < values.size(); ++i) {
            const double expected = c.tenths ? c.grid.cells[i] / 10.0 : c.grid.cells[i];
            // The tolerance is a hundredth of the smallest decimal written, seven places for
            // 8-byte reals, so a wrong digit in the text still fails.
            EXPECT_NEAR(values[i], expected, 1e-9) << i;
        }
    }
    // 1234 tenths is 123.4.
    TestGrid g = make_grid(1, 2, 2, false);
    // Two-byte tenths take 8 characters each, so the line is 16 characters long before its CR LF.
    g.cells = {1234, -7};
    const fs::path input = write_grid("tenths.g", g, 0);
    const RunResult r = solvech("\n" + input.string() + "\n" + layout_answers(g, 0) + "y\ny\n" +
                                (folder_ / "tenths.asc").string() + "\nq\n");
    EXPECT_EQ(file_bytes(folder_ / "tenths.asc"), "   123.4    -0.7\r\n");
    EXPECT_NE(r.output.find("Min,Max: -0.7 123.4\n"), std::string::npos) << r.output;
}

TEST_F(SolvechRun, WideRowsAndProgress) {
    // 10000 columns exceed the 9601 fields a line may hold, so each row takes two lines; 201 rows
    // are enough for the progress line at 200.
    TestGrid g = make_grid(201, 10000, 2, false);
    const fs::path input = write_grid("wide.raw", g, 0);
    const RunResult r = solvech("\n" + input.string() + "\n" + layout_answers(g, 0) + "y\nn\n" +
                                (folder_ / "wide.asc").string() + "\nq\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Start row 1\nStart row 100\nStart row 200\nEND:"), std::string::npos)
        << r.output.substr(0, 2000);
    const std::string text = file_bytes(folder_ / "wide.asc");
    const size_t first = text.find("\r\n");
    const size_t second = text.find("\r\n", first + 2);
    // 9601 fields of 7 characters are 67207. The rest of the row is 399 fields, 2793 characters,
    // measured after the 2 bytes of the first CR LF.
    EXPECT_EQ(first, 9601u * 7);
    EXPECT_EQ(second - first - 2, 399u * 7);
}

TEST_F(SolvechRun, TheInputIsNeverTheOutput) {
    const TestGrid g = make_grid(3, 4, 2, false);
    const fs::path input = write_grid("Depth.GRD", g, 0);
    const std::string before = file_bytes(input);
    // The link gives the same file a second name, so comparing the paths as text would not catch
    // it.
    fs::create_hard_link(input, folder_ / "alias.bin");
    // The input itself (after saying yes to replacing it), then a hard link to it: both the
    // same file. Then a name that differs only in case: another file, written.
    const std::string answers = "\n" + input.string() + "\n" + layout_answers(g, 0) + "n\nn\n" +
                                input.string() + "\ny\n" + (folder_ / "alias.bin").string() +
                                "\ny\n" + (folder_ / "depth.grd").string() + "\nq\n";
    const RunResult r = solvech(answers);
    EXPECT_EQ(r.status, 0) << r.output;
    size_t refused = 0;
    for (size_t at = r.output.find("Input and Output files are the same!"); at != std::string::npos;
         at = r.output.find("Input and Output files are the same!", at + 1)) {
        ++refused;
    }
    // Two refusals and no third: depth.grd is accepted, which needs a file system that tells upper
    // from lower case.
    EXPECT_EQ(refused, 2u);
    EXPECT_EQ(file_bytes(input), before);
    EXPECT_EQ(file_bytes(folder_ / "depth.grd"), cells_bytes(g));
    EXPECT_NE(r.output.find("rows,cols,points: 3 4 12\n"), std::string::npos);
}

TEST_F(SolvechRun, AnEarlierOutputIsReplacedWhole) {
    const TestGrid g = make_grid(2, 2, 2, false);
    const fs::path input = write_grid("small.g", g, 0);
    // Much longer than the 8 bytes of the new grid, so a file overwritten in place would keep some
    // x bytes at its end.
    write_bytes(folder_ / "small_stripped.bin", std::string(1000, 'x'));
    // "No" to replacing asks again; then yes.
    const RunResult r = solvech("\n" + input.string() + "\n" + layout_answers(g, 0) + "n\nn\n" +
                                (folder_ / "small_stripped.bin").string() + "\nn\n" +
                                (folder_ / "small_stripped.bin").string() + "\ny\nq\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(folder_ / "small_stripped.bin"), cells_bytes(g));
    EXPECT_NE(r.output.find("  File name: small_stripped.bin"), std::string::npos);
}

TEST_F(SolvechRun, RefusalsLeaveNoOutput) {
    const TestGrid g = make_grid(3, 4, 2, false);
    const fs::path input = write_grid("nodot", g, 0);
    // The input is 24 bytes long. 4 x 4 cells of 2 bytes need 32, and a header of 30 bytes is
    // longer than the file, so both layouts are refused. The remaining cases stop at a dialog or
    // when the output is put in place.
    struct Case {
        const char* name;
        std::string answers;
        int status;
        std::string message;
    } cases[] = {
        {"grid larger than its file", "\n" + input.string() + "\n0\n4\n4\n2\ni\nn\nn\nn\n", 1,
         "ERROR, the grid does not fit its file:"},
        {"header beyond the file", "\n" + input.string() + "\n30\n3\n4\n2\ni\nn\nn\nn\n", 1,
         "ERROR, the grid does not fit its file:"},
        {"unopenable input, then cancel", "\n" + (folder_ / "missing").string() + "\n\n", 0,
         "File not found: " + (folder_ / "missing").string()},
        {"cancelled save dialog", "\n" + input.string() + "\n" + layout_answers(g, 0) + "n\nn\n\n",
         0, "Save Header-stripped Grid File As"},
        {"an output that cannot replace what has its name",
         "\n" + input.string() + "\n" + layout_answers(g, 0) + "n\nn\n" +
             (folder_ / "sub").string() + "\ny\n",
         1, "ERROR in output write, ios="},
    };
    // A folder bearing the output's name lets the rows be written but not the result be put in
    // place, so the failure comes at the commit.
    fs::create_directories(folder_ / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = solvech(c.answers);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        std::vector<std::string> left;
        // Anything beyond the input, the settings and the folder is a leftover, which includes a
        // temporary file under whatever name.
        for (const auto& e : fs::directory_iterator(folder_)) {
            const std::string name = e.path().filename().string();
            if (name != "nodot" && name != "tamvok_.ini" && name != "sub") left.push_back(name);
        }
        EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    }
    // An input name without a dot proposes no name.
    const RunResult r = solvech("\n" + input.string() + "\n" + layout_answers(g, 0) + "n\nn\n\n");
    EXPECT_EQ(r.output.find("  File name:"), std::string::npos);
}

TEST_F(SolvechRun, EndOfInputEndsTheProgram) {
    const TestGrid g = make_grid(2, 2, 2, false);
    const fs::path input = write_grid("g.bin", g, 0);
    // Each script ends just before the answer to a different question. In the last one the output
    // is already complete, yet the status is still 2 because no q could be read.
    struct Case {
        const char* name;
        std::optional<std::string> input;
    } cases[] = {
        {"standard input closed", std::nullopt},
        {"at the dialog", std::string("\n")},
        {"at the layout", "\n" + input.string() + "\n0\n"},
        {"at the save dialog", "\n" + input.string() + "\n" + layout_answers(g, 0) + "n\nn\n"},
        {"at resume or quit", "\n" + input.string() + "\n" + layout_answers(g, 0) + "n\nn\n" +
                                  (folder_ / "out.bin").string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = solvech(c.input);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("Tamvok Solvech Ended!\n\nProgram Status=2"), std::string::npos);
    }
}

}  // namespace
