/*
 * Leads the user through stripping one grid after another, until a ProgramStop thrown from some
 * step ends the run with its exit status. For each grid the answers become a layout, which the
 * reader checks against the file before an output is chosen. Rows then pass one at a time through
 * decoding, the running range and either ASCII formatting or an optional byte swap. The output
 * gets its final name by a commit after the last row, so an error on the way leaves whatever stood
 * there before. The folder last chosen is carried over to the next grid's dialog.
 */
#include "worker_utilities/solvech/solvech.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/grid_cells.h"
#include "worker_common/basic_interface.h"
#include "worker_common/file_dialogs.h"
#include "worker_common/ini_routines.h"
#include "worker_common/startup_menus.h"
#include "worker_utilities/grid_questions.h"
#include "worker_utilities/utility_run.h"

namespace tamvok::utilities::solvech {

namespace fs = std::filesystem;

namespace {

// A value of the range as the summary shows it: the shortest text that gives it back.
std::string range_text(double v) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// The running range of the values read.
struct Range {
    // The first number sets both bounds, so testing one of them is enough to know that the other
    // is set; the summary relies on this.
    std::optional<double> minimum;
    std::optional<double> maximum;
    void add(double v) {
        // Without this, a NaN arriving first would stay as both bounds, because comparisons with
        // it are false.
        if (std::isnan(v)) return;
        if (!minimum || v < *minimum) minimum = v;
        if (!maximum || v > *maximum) maximum = v;
    }
};

class Solvech {
  public:
    explicit Solvech(platform::Console& console) : console_(console), title_(console) {}

    // Has no normal return: the outer loop is left by a ProgramStop, thrown here on Q, in fail or
    // in stop_dialog.
    void run() {
        help_.help_page = formats::format_a(kHelpGrids, 24);
        INITIALSETTINGS(console_, help_);
        title_.TITLE_BOX("Tamvok Grid Header Strip Program", "Tamvok Solvech");
        dialog_folder_ = ini_folder("WORK");
        help_.path_help = ini_folder("HELP");
        line("WELCOME TO Solvech Program");
        line("Program will strip header from binary grid file");
        line("");
        wait_key(console_, "Press any Key to Start");
        line("");
        while (true) {
            one_grid();
            while (true) {
                line("");
                const char key = wait_key(console_, " WHEN READY..... press R=resume  Q=quit =>");
                if (key == 'Q' || key == 'q') throw ProgramStop{kExitDone};
                if (key == 'R' || key == 'r') break;
            }
        }
    }

  private:
    void line(const std::string& s) { console_.write_line(s); }

    // The throw unwinds one_grid, so an output that is not yet committed is dropped together with
    // its temporary file.
    [[noreturn]] void fail(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) line(l);
        throw ProgramStop{kExitFailed};
    }

    // Returns a 96-character field. A setting too long for it is treated like a blank one, so such
    // an entry does not stop the program.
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

    // The dialogs return false both for a cancel and for exhausted input. input_ended tells them
    // apart: a cancel is a normal end, exhausted input gives its own exit status.
    [[noreturn]] void stop_dialog() {
        throw ProgramStop{console_.input_ended() ? kExitNoInput : kExitDone};
    }

    // The input: chosen until it can be opened.
    std::unique_ptr<formats::BinaryFile> choose_input(std::string& folder, std::string& name) {
        while (true) {
            folder = dialog_folder_;
            std::string file(46, ' ');
            std::string ext = formats::format_a(".*", 4);
            if (!OPEN_FILE_DIALOG(console_, folder, file, "Binary Grid Files (*.*)", ext,
                                  "Open Next Grid File", kOpenFileDefaultFlags)) {
                stop_dialog();
            }
            // Remembered before the file is opened, so a name that fails still brings the user
            // back to the same folder.
            dialog_folder_ = folder;
            name = std::string(formats::trim(file));
            const std::string path = std::string(formats::trim_right(folder)) + name;
            line("File:" + path);
            try {
                return std::make_unique<formats::BinaryFile>(path);
            } catch (const formats::FormatError&) {
                line("* UNABLE TO OPEN:" + std::string(formats::trim_right(folder)) + name);
            }
        }
    }

    void one_grid() {
        std::string folder;
        std::string name;
        const std::unique_ptr<formats::BinaryFile> input = choose_input(folder, name);

        const int32_t header = ask_at_least(console_, " Enter header size in bytes =>", 0);
        const int32_t rows = ask_at_least(console_, " Enter number of rows =>", 1);
        const int32_t columns = ask_at_least(console_, " Enter number of columns =>", 1);
        const int32_t numType = ask_number_type(console_);
        const bool big_endian = ask_yes_no(console_, " Is grid BigEndian (yes or no) =>");
        const bool ascii = ask_yes_no(console_, " Convert to ASCII (yes or no)? =>");
        bool tenths = false;
        bool swap = false;
        if (ascii) {
            swap = big_endian;
            if (numType > 0) {
                tenths =
                    ask_yes_no(console_, " Is Integer Grid in tenths-of-units (yes or no)? =>");
            }
        } else {
            // The answer is relative to the input: yes turns big-endian cells into little-endian
            // ones and little-endian cells into big-endian ones.
            swap = ask_yes_no(console_, " Swap Bytes (yes or no)? =>");
        }
        const formats::BinaryGridLayout layout{static_cast<uint64_t>(header), rows, columns,
                                               numType, big_endian};
        std::unique_ptr<formats::BinaryGridReader> reader;
        // Checking here, before the save dialog, means a wrong layout ends the run with no output
        // begun. 4 x 4 cells of 2 bytes need 32 bytes, so a file of 24 is refused.
        try {
            reader = std::make_unique<formats::BinaryGridReader>(input->path(), layout);
        } catch (const formats::FormatError& e) {
            fail({"ERROR, the grid does not fit its file:", e.what()});
        }

        const std::string extension = ascii ? ".asc" : ".bin";
        const std::string description = ascii ? "ASCII Grid (*.asc)" : "Binary Grid (*.bin)";
        fs::path output;
        while (true) {
            std::string out_folder = folder;
            std::string out_name = formats::format_a(proposed_name(name, extension), 46);
            std::string out_ext = extension;
            if (!SAVEAS_FILE_DIALOG(console_, out_folder, out_name, description, out_ext,
                                    "Save Header-stripped Grid File As")) {
                stop_dialog();
            }
            output =
                std::string(formats::trim_right(out_folder)) + std::string(formats::trim(out_name));
            // Compared as files and not as text, so a hard link to the input is caught too.
            // Without this, choosing the input would let the commit replace it with the stripped
            // grid.
            if (same_file(output, input->path())) {
                line("Input and Output files are the same!");
                continue;
            }
            break;
        }
        std::unique_ptr<ReplacingFile> out;
        try {
            out = std::make_unique<ReplacingFile>(output);
        } catch (const formats::FormatError&) {
            fail({"* UNABLE TO OPEN:" + output.string()});
        }
        line("");

        Range range;
        const int n = formats::grid_cell_bytes(numType);
        for (int32_t r = 1; r <= rows; ++r) {
            if (r == 1 || r % 100 == 0) line("Start row " + std::to_string(r));
            std::vector<uint8_t> bytes;
            try {
                bytes = reader->read_row_bytes(r);
            } catch (const formats::FormatError& e) {
                fail({"ERROR in input read, ios= -1", e.what()});
            }
            // Values in the input's own byte order, as numbers.
            std::vector<double> values(static_cast<size_t>(columns));
            for (size_t i = 0; i < values.size(); ++i) {
                // Decoding must come before the swap further down, which reverses the same bytes
                // in place; this way the range is right whichever order is written.
                values[i] = formats::decode_grid_cell(bytes.data() + i * n, numType, big_endian);
                if (tenths) values[i] /= 10.0;
                range.add(values[i]);
            }
            try {
                if (ascii) {
                    for (const std::string& text : ascii_row_lines(values, numType, tenths)) {
                        out->write_line(text);
                    }
                } else {
                    if (swap) {
                        // Reverses each cell by itself: with n = 4 the bytes 1 2 3 4 become 4 3 2
                        // 1, while the cells keep their places in the row.
                        for (size_t i = 0; i < bytes.size(); i += static_cast<size_t>(n)) {
                            std::reverse(bytes.begin() + static_cast<long>(i),
                                         bytes.begin() + static_cast<long>(i) + n);
                        }
                    }
                    out->write(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                bytes.size()));
                }
            } catch (const formats::FormatError& e) {
                fail({"ERROR in output write, ios= -1", e.what()});
            }
        }
        // Until this succeeds the chosen name is untouched. It has its own handler because
        // replacing can fail after the rows were written, for example when the name belongs to a
        // folder.
        try {
            out->commit();
        } catch (const formats::FormatError& e) {
            fail({"ERROR in output write, ios= -1", e.what()});
        }
        line("END:" + output.string());
        line(std::string("isBigEndian = ") + (big_endian ? "T" : "F"));
        line("rows,cols,points: " + std::to_string(rows) + " " + std::to_string(columns) + " " +
             std::to_string(static_cast<int64_t>(rows) * columns));
        if (range.minimum) {
            line("Min,Max: " + range_text(*range.minimum) + " " + range_text(*range.maximum));
        } else {
            line("Min,Max: none (no value is a number)");
        }
        line("");
        line("");
    }

    platform::Console& console_;
    BasicInterface title_;
    HelpPages help_;
    std::string dialog_folder_ = std::string(96, ' ');
};

}  // namespace

std::string ascii_field(double value, int32_t numType, bool tenths) {
    // 400 characters hold the longest case, a huge real in fixed notation: 309 digits, a sign, a
    // point and 7 decimals.
    char text[400];
    int width = 0;
    if (numType > 0 && !tenths) {
        width = numType == 2 ? 7 : 9;
        std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
    } else if (numType > 0) {
        width = numType == 2 ? 8 : 11;
        std::snprintf(text, sizeof text, "%*.1f", width, value);
    } else if (numType == -4) {
        width = 14;
        std::snprintf(text, sizeof text, "%*.5f", width, value);
    } else {
        width = 16;
        std::snprintf(text, sizeof text, "%*.7f", width, value);
    }
    std::string field(text);
    // The widths are minimums, so a long value is printed in full: -123456789 takes 10 characters
    // in a field of 9 and becomes 11 with the blank. Without the blank it would join its
    // neighbour.
    if (field.front() != ' ') field.insert(field.begin(), ' ');
    return field;
}

std::vector<std::string> ascii_row_lines(std::span<const double> values, int32_t numType,
                                         bool tenths) {
    std::vector<std::string> lines;
    // A row of 10000 cells gives lines of 9601 and 399 fields; an empty row gives no line.
    for (size_t first = 0; first < values.size(); first += kFieldsPerLine) {
        std::string text;
        const size_t last = std::min(values.size(), first + kFieldsPerLine);
        for (size_t i = first; i < last; ++i) text += ascii_field(values[i], numType, tenths);
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string proposed_name(const std::string& input_name, const std::string& extension) {
    // The first dot counts, so "a.b.grd" becomes "a_stripped.bin". An empty result leaves the save
    // dialog without a proposal.
    const size_t dot = input_name.find('.');
    if (dot == std::string::npos) return "";
    return input_name.substr(0, dot) + "_stripped" + extension;
}

void run_solvech(platform::Console& console) {
    Solvech(console).run();
}

}  // namespace tamvok::utilities::solvech
