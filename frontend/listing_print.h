// Printing a search's listings and header file: the lines to print (a header file gets a
// caption line in italics before each of its lines, chosen by the line's sequence number in
// columns 79-80), the font size that fits the page, and the pages written through QPainter
// onto a printer (a PDF file when printing headless).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;
class QPageSetupDialog;
class QWidget;

namespace tamvok::frontend {

// The caption of a header line by its sequence number (1-24) for a header file kind
// (".h77", ".h88", ".h93", ".h04"); empty when the number has none.
std::string_view header_caption(std::string_view extension, int number);

struct PrintLine {
    enum class Style { kPlain, kCaption, kHeader };
    std::string text;
    Style style = Style::kPlain;
    bool operator==(const PrintLine&) const = default;
};

// A listing's lines as they print.
std::vector<PrintLine> listing_print_lines(const std::vector<std::string>& lines);
// A header file's lines as they print: before each line its caption (italic), the line
// itself (bold), four empty lines after each line numbered 24. Throws windowed::MyException
// naming the line when columns 79-80 of a line are not a number.
std::vector<PrintLine> header_print_lines(const std::vector<std::string>& lines,
                                          std::string_view extension);

// The lines a page must hold: 5 for listings; 35 (.h88), 41 (.h77), 37 (.h93), 38 (.h04).
int minimum_lines_per_page(std::string_view extension);

// The font fitted to the page.
struct PrintFit {
    int point_size = 16;
    int lines_per_page = 0;
    int chars_per_line = 0;
    int line_step = 0;  // pixels from one line to the next
};
// Measures a font size: its line height and average character width in device pixels.
using FontMeasure = std::function<void(int point_size, int& line_height, int& average_width)>;
// From 16 points down (to 4), the first size whose page holds at least min_lines lines and
// 90 characters a line: lines = page height div trunc(1.03 x line height), one less when
// the page height is not a whole multiple of the line height; characters = page width div
// the average character width.
PrintFit fit_print_font(int page_width, int page_height, int min_lines, const FontMeasure& measure);

// Prints the lines on the printer, in "Courier New" at the fitted size. False when the
// printer could not be started.
bool print_lines(QPrinter& printer, const std::vector<PrintLine>& lines, int min_lines);

// Reads a text file's lines (CR LF or LF, Latin-1 bytes kept). Throws windowed::MyException
// "Cannot Open:" when the file cannot be read.
std::vector<std::string> read_text_file_lines(const std::string& path);

// The printer set-up dialog of the File menu.
QPageSetupDialog* make_page_setup_dialog(QPrinter& printer, QWidget* parent);

}  // namespace tamvok::frontend
