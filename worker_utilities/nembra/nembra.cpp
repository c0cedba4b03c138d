/*
 * Lists binary grids on the console in one loop: a path comes from the argument or the file
 * dialog, the file is opened and described, and its rows are read and summarized. Decoding a GRD98
 * header and asking the user for the layout both fill the same Grid, so the reading step works
 * from one layout and one empty value either way. The description has to come first, since it
 * checks the layout against the file size before a row is read. The loop ends by a thrown
 * ProgramStop carrying the exit code, on quitting, a cancelled dialog or a failed check; a file
 * that cannot be opened only leads to the next choice.
 */
#include "worker_utilities/nembra/nembra.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/grd98_grid.h"
#include "formats/grid_cells.h"
#include "platform/paths.h"
#include "worker_common/basic_interface.h"
#include "worker_common/file_dialogs.h"
#include "worker_common/ini_routines.h"
#include "worker_common/startup_menus.h"
#include "worker_utilities/grid_questions.h"
#include "worker_utilities/utility_run.h"

namespace tamvok::utilities::nembra {

namespace fs = std::filesystem;

namespace {

using formats::format_f;
using formats::format_i;

constexpr int kCellsPerLine = 10;

// The labels of the header words 1 to 22.
constexpr const char* kWordLabels[] = {
    " 01  version 1,000,000,001",
    " 02  length",
    " 03  dataType  1=data  2=data-density  3=grid-radius",
    " 04  latDeg",
    " 05  latMin",
    " 06  latSec",
    " 07  latCellSize",
    " 08  latNumCells",
    " 09  lonDeg",
    " 10  lonMin",
    " 11  lonSec",
    " 12  lonCellSize",
    " 13  lonNumCells",
    " 14  minValue",
    " 15  maxValue",
    " 16  gridRadius",
    " 17  precision   1=whole units  10=tenths of units",
    " 18  NaNvalue",
    " 19  numType 1=int*1 2=int*2 4=int*4 -4=real*4",
    " 20  waterDatum 0=Mean Sea Level 1=Local Datum",
    " 21  dataLimit Maximum cell value",
    " 22  Grid-reg=0 Cell-reg=1",
};

// A value of the grid as the summary shows it: integers whole, reals with the digits that
// give them back.
std::string value_text(double v, int32_t numType) {
    // 64 bytes hold the longest text made here: 20 characters for a 64-bit integer, about 24 for a
    // real with 17 digits.
    char text[64];
    if (numType > 0) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
    } else {
        // Nine significant digits identify a 4-byte real and 17 an 8-byte one. A 4-byte 0.1,
        // widened to 0.10000000149011612, shows as 0.100000001 instead of trailing digits the file
        // does not hold.
        std::snprintf(text, sizeof text, numType == -4 ? "%.9g" : "%.17g", v);
    }
    return text;
}

// Turns the four bytes of a word end for end: 0x01020304 becomes 0x04030201. The shifts work on
// the unsigned value so that a negative word does not drag its sign bit along.
int32_t reversed(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) |
                                (u << 24));
}

// What is known of the grid being listed.
struct Grid {
    // Filled by grd98_description or raw_description and then only read. For a raw grid the header
    // keeps its initial state, so grd98 has to be tested before the header is used.
    fs::path path;
    bool grd98 = false;
    formats::GRD98_HEADER header;
    formats::BinaryGridLayout layout;
    int32_t empty_value = 0;
    // False only for a GRD98 file that ends with its header; read_rows then takes the row count as
    // 0 and opens no reader.
    bool has_cells = true;
};

class Nembra {
  public:
    // Only a reference to args is kept, so the caller's vector must outlive this object.
    Nembra(platform::Console& console, const std::vector<std::string>& args)
        : console_(console), title_(console), args_(args) {}

    void run() {
        help_.help_page = formats::format_a(kHelpGrids, 24);
        INITIALSETTINGS(console_, help_);
        title_.TITLE_BOX("Tamvok GRD98 Grid Listing Program", "Tamvok Nembra");
        dialog_folder_ = ini_folder("WORK");
        help_.path_help = ini_folder("HELP");
        line("WELCOME TO GRD98 Format Grid Listing Program");
        line("");
        line("Click Help for Operating Procedures");
        line("");
        wait_key(console_, "Press any Key to Start");
        line("");

        std::optional<std::string> given;
        if (!args_.empty()) {
            line("command arg:" + args_[0] + "|");
            line("");
            given = args_[0];
        }
        while (true) {
            const std::string path = given ? *given : choose_grid();
            // The argument serves once. Without the reset, an argument that cannot be opened would
            // be tried again forever, and R would list the same grid again.
            given.reset();
            line("File:" + path);
            // Declared outside the try block so that it outlives it, and inside the loop so that
            // each grid's file is closed before the next one is chosen.
            std::unique_ptr<formats::BinaryFile> file;
            try {
                file = std::make_unique<formats::BinaryFile>(path);
            } catch (const formats::FormatError&) {
                line("*** UNABLE TO OPEN:" + path);
                continue;
            }
            list(*file);
            while (true) {
                line("");
                // Any key other than Q or R, in either case, repeats the question.
                const char key = wait_key(console_, " WHEN READY..... press R=resume  Q=quit =>");
                if (key == 'Q' || key == 'q') throw ProgramStop{kExitDone};
                if (key == 'R' || key == 'r') break;
            }
        }
    }

  private:
    void line(const std::string& s) { console_.write_line(s); }

    // Ends the whole program after showing the lines, not just the current grid: nothing in this
    // class catches ProgramStop.
    [[noreturn]] void fail(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) line(l);
        throw ProgramStop{kExitFailed};
    }

    // A format error's message as window lines (it may hold line breaks).
    static std::vector<std::string> message_lines(const std::string& message) {
        std::vector<std::string> out;
        size_t start = 0;
        // The <= lets an empty message give one empty line, and a final line break give a last
        // empty one. With "a\r\nb" the pieces are "a\r", cut to "a", and "b"; start then becomes
        // 5, past the size of 4, and the loop ends.
        while (start <= message.size()) {
            size_t end = message.find('\n', start);
            if (end == std::string::npos) end = message.size();
            std::string piece = message.substr(start, end - start);
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            out.push_back(piece);
            start = end + 1;
        }
        return out;
    }

    // Returns the folder as a field of 96 characters padded with blanks, the form dialog_folder_
    // starts in. A value too long for the field counts as no folder: the field is blanked again,
    // whatever the failed call left in it.
    std::string ini_folder(const char* key) {
        std::string value(96, ' ');
        int16_t length = 0;
        try {
            GET_INI_STRING(title_.ini_path, "Path", key, " ", value, length);
        } catch (const formats::FieldTooLong&) {
            value = std::string(96, ' ');
        }
        return value;
    }

    std::string choose_grid() {
        while (true) {
            std::string folder = dialog_folder_;
            std::string name(46, ' ');
            std::string ext(4, ' ');
            const std::string description = "GRD98 Grid Files (*.g98,*.den,*.rad)";
            // Labels and patterns alternate, each closed by a NUL, and one more NUL ends the list.
            // The expression must begin with a std::string: adding '\0' to a plain literal would
            // be pointer arithmetic and append nothing.
            const std::string filter = description + '\0' + "*.g98;*.den;*.rad" + '\0' +
                                       "Other Binary Grid Files" + '\0' + "*.*" + '\0' + '\0';
            if (!OPEN_FILE_DIALOG(console_, folder, name, description, ext, "Open Next Grid File",
                                  kOpenFileDefaultFlags, filter)) {
                // No file chosen is a normal end when the user cancelled, but gets its own exit
                // code when the console input has run out.
                throw ProgramStop{console_.input_ended() ? kExitNoInput : kExitDone};
            }
            // Kept so that the dialog for the next grid opens in the folder just used.
            dialog_folder_ = folder;
            return std::string(formats::trim_right(folder)) + std::string(formats::trim(name));
        }
    }

    void list(formats::BinaryFile& file) {
        Grid grid;
        grid.path = file.path();
        uint8_t probe[8] = {};
        // The size test comes first, so the probe is decoded only after 8 real bytes were read.
        // The comma expression makes the read count as true and leaves the decision to
        // grd98_swapped. A shorter file is judged by its name alone.
        const bool has_word = file.size() >= 8 && (file.read(0, 8, probe, "format word"), true) &&
                              formats::grd98_swapped(probe).has_value();
        if (has_word || grd98_file_name(grid.path.filename().string())) {
            grd98_description(file, grid);
        } else {
            raw_description(file, grid);
        }
        read_rows(grid);
    }

    void grd98_description(formats::BinaryFile& file, Grid& grid) {
        grid.grd98 = true;
        uint8_t bytes[formats::GRD98_HEADER::kWidth];
        try {
            file.read(0, sizeof bytes, bytes, "GRD98 header");
        } catch (const formats::FormatError& e) {
            std::vector<std::string> lines{"ERROR in Header read, ios= -1"};
            for (const std::string& l : message_lines(e.what())) lines.push_back(l);
            fail(lines);
        }
        const std::optional<bool> swapped = formats::grd98_swapped(bytes);
        if (!swapped) {
            line("");
            fail({"ERROR, Bad Version: " + std::to_string(reversed(formats::get_i32(bytes)))});
        }
        // Swapped is relative to little-endian order, so a true value means the file is
        // big-endian.
        line(*swapped ? "Swap Bytes: Yes, Grid is BigEndian (MSB)"
                      : "Swap Bytes: No, Grid is LittleEndian (LSB)");
        grid.header = formats::decode_grd98_header(bytes, *swapped);
        const std::array<int32_t, 32> words = grid.header.words();
        line("");
        line("GRD98 Header:");
        // There are 32 words but 22 labels; words 23 to 32 are shown as bare numbers.
        for (size_t i = 0; i < words.size(); ++i) {
            line(format_i(words[i], 12) + (i < std::size(kWordLabels) ? kWordLabels[i] : ""));
        }
        line("");
        line("");
        wait_key(console_, "Press any Key to Continue");
        line("");
        // Checked only after the header was shown, so the user can see the words of a grid that is
        // then refused.
        try {
            formats::check_grd98_header(grid.header, file.size(), grid.path);
        } catch (const formats::FormatError& e) {
            std::vector<std::string> lines{"ERROR, the grid does not fit its file:"};
            for (const std::string& l : message_lines(e.what())) lines.push_back(l);
            fail(lines);
        }
        // The cells begin right after the header, so its width is the offset of the first row.
        grid.layout = {formats::GRD98_HEADER::kWidth, grid.header.latNumCells,
                       grid.header.lonNumCells, grid.header.numType, *swapped};
        grid.empty_value = grid.header.NaNvalue;
        // A mosaic request may be a header alone.
        grid.has_cells = file.size() > formats::GRD98_HEADER::kWidth;
    }

    void raw_description(formats::BinaryFile& file, Grid& grid) {
        int32_t header = 0;
        while (true) {
            const std::string text =
                answer(console_, " Enter header size in bytes [" + format_i(0, 5) + "] =>");
            // Only this question has a default: an empty answer means no header. Text that is not
            // an integer, or a negative number, asks again.
            if (formats::trim(text).empty()) {
                header = 0;
                break;
            }
            const std::optional<int32_t> n = free_integer(text);
            if (n && *n >= 0) {
                header = *n;
                break;
            }
        }
        line("Header length=" + std::to_string(header));
        const int32_t rows = ask_at_least(console_, " Enter number of rows =>", 1);
        const int32_t columns = ask_at_least(console_, " Enter number of columns =>", 1);
        const int32_t numType = ask_number_type(console_);
        const bool swapped = ask_yes_no(console_, " Is grid BigEndian (yes or no)? =>");
        // A whole number is asked for real grids too; read_rows compares it with the cells as a
        // double.
        std::optional<int32_t> empty;
        while (!empty) empty = free_integer(answer(console_, " Enter Empty Grid Cell Value =>"));
        grid.layout = {static_cast<uint64_t>(header), rows, columns, numType, swapped};
        grid.empty_value = *empty;
        try {
            formats::check_binary_grid_layout(grid.layout, file.size(), grid.path);
        } catch (const formats::FormatError& e) {
            fail({"ERROR, the grid does not fit its file:", e.what()});
        }
    }

    // Asks for the rows to list, reads them and prints the summary. A start below 1 skips the
    // second question and leaves end at 0, so that no row counts as listed.
    void read_rows(const Grid& grid) {
        int32_t start = 0;
        int32_t end = 0;
        while (true) {
            const std::optional<int32_t> n =
                free_integer(answer(console_, " Enter start row to display (0=None) =>"));
            if (n) {
                start = *n;
                break;
            }
        }
        if (start >= 1) {
            while (true) {
                const std::optional<int32_t> n =
                    free_integer(answer(console_, " Enter end row to display =>"));
                if (n) {
                    end = *n;
                    break;
                }
            }
        }
        const bool read_all = ask_yes_no(console_, " Read in non-displayed rows (yes or no)? =>");

        CellSummary summary;
        int32_t reached = 0;
        const int32_t rows = grid.has_cells ? grid.layout.rows : 0;
        // Without the other rows, reading can stop at the end row, cut to the grid's height. For
        // 100 rows with 20 to 30 listed, the loop stops at 30 and skips 1 to 19, so the summary
        // covers 11 rows; with the other rows read it covers all 100.
        const int32_t last = read_all ? rows : std::min(rows, end);
        if (last >= 1) {
            formats::BinaryGridReader reader(grid.path, grid.layout);
            // A double holds each 32-bit integer exactly, so the equality test in CellSummary::add
            // loses nothing here.
            const double empty = static_cast<double>(grid.empty_value);
            for (int32_t r = 1; r <= last; ++r) {
                // Set before the skip below, so it is the last row the loop came to, counting rows
                // passed over unread.
                reached = r;
                const bool listed = r >= start && r <= end;
                if (!read_all && !listed) continue;
                std::vector<double> cells;
                try {
                    cells = reader.read_row(r);
                } catch (const formats::FormatError& e) {
                    fail({"ERROR in data read, ios= -1", e.what()});
                }
                // A sign of progress at rows 1, 101, 201 and so on, as far as these are read.
                if (r % 100 == 1) line("Row: " + std::to_string(r));
                for (double cell : cells) summary.add(cell, empty);
                if (listed) {
                    line("display row: " + std::to_string(r));
                    for (const std::string& l : row_lines(cells, grid.layout.numType)) line(l);
                }
            }
        }

        const int32_t columns = grid.layout.columns;
        line("END-O-FILE:" + grid.path.string());
        line(std::string("Needed Swap = ") + (grid.layout.swapped ? "T" : "F"));
        // Widened before multiplying: 50,000 rows of 50,000 columns make 2,500,000,000 points,
        // more than 32 bits can hold.
        line("rows,cols,points: " + std::to_string(reached) + " " + std::to_string(columns) + " " +
             std::to_string(static_cast<int64_t>(reached) * columns));
        // CellSummary::add sets both ends with the first cell that has a value, so testing the
        // minimum covers the maximum as well.
        if (summary.minimum) {
            line("Min,Max: " + value_text(*summary.minimum, grid.layout.numType) + " " +
                 value_text(*summary.maximum, grid.layout.numType));
        } else {
            line("Min,Max: none (no cell read holds a value)");
        }
        line("Number of Empty Cells: " + std::to_string(summary.empty));
        // Only a GRD98 header tells the registration. A raw grid, or another registration value,
        // gets no line.
        if (grid.grd98 && grid.header.registration == formats::kGridlineRegistered) {
            line("Grid is gridline-registered");
        } else if (grid.grd98 && grid.header.registration == formats::kCellCentred) {
            line("Grid is pixel-registered (cell-centered)");
        }
        line("");
        line("");
    }

    platform::Console& console_;
    BasicInterface title_;
    const std::vector<std::string>& args_;
    HelpPages help_;
    std::string dialog_folder_ = std::string(96, ' ');
};

}  // namespace

void CellSummary::add(double cell, double empty_value) {
    // NaN needs its own test because it equals nothing, not even itself. Let through as the first
    // cell it would become both minimum and maximum and stay there, since each later comparison
    // with it is false.
    if (std::isnan(cell) || cell == empty_value) {
        ++empty;
        return;
    }
    // The first value sets both ends. Cells 5, -9999 and 2 with the empty value -9999 give minimum
    // 2, maximum 5 and one empty cell.
    if (!minimum || cell < *minimum) minimum = cell;
    if (!maximum || cell > *maximum) maximum = cell;
}

std::vector<std::string> row_lines(std::span<const double> cells, int32_t numType) {
    std::vector<std::string> lines;
    // A row of 23 cells gives lines starting at cells 0, 10 and 20, the last with three cells; an
    // empty row gives no lines.
    for (size_t first = 0; first < cells.size(); first += kCellsPerLine) {
        std::string text;
        if (numType == 1 || numType == 2)
            text = " ->" + format_i(static_cast<int64_t>(first + 1), 8) + ":";
        const size_t last = std::min(cells.size(), first + kCellsPerLine);
        for (size_t i = first; i < last; ++i) {
            switch (numType) {
                case 1:
                    text += format_i(static_cast<int64_t>(cells[i]), 4);
                    break;
                case 2:
                    text += format_i(static_cast<int64_t>(cells[i]), 6);
                    break;
                case 4:
                    text += format_i(static_cast<int64_t>(cells[i]), 8);
                    break;
                default:
                    // Reached by both real types, -4 and -8.
                    text += format_f(cells[i], 9, 1);
            }
        }
        lines.push_back(text);
    }
    return lines;
}

bool grd98_file_name(std::string_view name) {
    // The last dot counts: "a.den.bak" is not a grid name, "A.B.DEN" is. The caller passes the
    // name without its folder, so a dot in a folder name cannot mislead this.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot));
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".g98" || ext == ".den" || ext == ".rad";
}

void run_nembra(platform::Console& console, const std::vector<std::string>& args) {
    // run has no normal return, so the caller has to catch ProgramStop to get the exit code.
    Nembra(console, args).run();
}

}  // namespace tamvok::utilities::nembra
