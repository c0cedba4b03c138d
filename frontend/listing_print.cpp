/*
 * Turns the lines of a listing or header file into styled print lines and draws them page after
 * page on a printer. Text read by read_text_file_lines goes through listing_print_lines or
 * header_print_lines, which fix each line's text and style, and print_lines then places the
 * result. The page layout is settled once per print: minimum_lines_per_page gives the line count
 * to aim for, and fit_print_font picks the size from measurements that print_lines takes on the
 * printer itself. The functions share only the constant caption tables, so a caller hands the
 * result of one step to the next.
 */
#include "frontend/listing_print.h"

#include <QFont>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <array>
#include <cmath>
#include <fstream>

#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {

namespace {

using Captions = std::array<std::string_view, 25>;

// The index is the sequence number itself, so slot 0 is a filler and the 24 header lines use slots
// 1 to 24. Blanks inside a caption count: it is drawn from the same left edge in the same
// fixed-pitch font as the header line, so each word stands above its columns. An empty entry means
// the line prints without a caption, here 17 and 19 to 24.
const Captions kMgd77Captions{
    "",
    " cruise  frmt Vask-Num    bmghd c-date contributing institution",
    "country           platform             p-type chief scientist(s)",
    "project, cruise and leg                                   funding",
    "date    departure port                  date    arrival port",
    "navigation instrumentation              geodetic datum/positon determination",
    "bathymetry instrumentation              additonal forms of bathymetry data",
    "magnetics instrumentation               additional forms of magnetics data",
    "gravity instrumentation                 additional forms of gravity data",
    "seismic instrumentation                 formats of seismic data",
    "          data format description in FORTRAN",
    "                         survey limits->topbotleftright",
    "dr.samp.rate   svel.d.bathymetry interpolation scheme",
    "dr.s.tow sdep ss.reference fld.method of deriving magnetics residual field",
    "dr.s.theor.grav.form.  reference system gravity corrections applied",
    "base-g dep. base station description    base-g arr. base stationdescription",
    "no.            10 degree area identifiers",
    "",
    "               additional documentation",
    "",
    "",
    "",
    "",
    "",
    ""};

const Captions kAro88Captions{
    "",
    " cruise  frmt Vask-Num    fxdro_date contributing institution",
    "country           platform             pl.typ chief scientist(s)\n",
    "project, cruise and leg",
    "date  departure airport                 ",
    "flight line spacings                    magnetometer(s) used",
    "aircraft altitude   aircraft vel. samp tow-dist ref.field tot-obs  mag sensitivity",
    "data parameter format (in Fortran) and units description",
    "",
    "",
    "",
    "",
    "no.            10 degree area identifiers",
    "",
    "",
    "",
    "                  survey limits->topbotleftright",
    "tape locations",
    "               additional documentation",
    "",
    "",
    "",
    "",
    "",
    ""};

const Captions kHyd93Captions{
    "",
    " survey  frmt Vask-Num    sf   c-date contributing institution",
    "country           platform             pl-typ chief hydrographer",
    "project                      type of survey               syr eyr scale",
    "area-general              area-specific",
    "quality of survey                         processing status",
    "position determination",
    "horizontal datum in records            horizontal datum (original)",
    "vertical datum                                       tide Orig sounding units",
    "sounding method",
    "sound velocity correction",
    "data processing methodology",
    "format of HYD93 data records         survey limits->top   bot   left   right",
    "               additional documentation",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    ""};

// Fourteen captions here. Adding or removing one also changes the line count that
// minimum_lines_per_page has to return for this kind.
const Captions kWyk04Captions{
    "",
    " survey  frmt Wyk-Num Dclas Mclas par    sf      c-date contributing institution",
    "   collector country                      platform             pl-typ",
    "hdoc dc draft    type of coverage             type of survey      sdate edate scale",
    "ac     area-general              area-specific",
    "e poserr dptherr proj-id    project name             sheet id",
    "co  grid name              co  projection name",
    "horizontal datum in records            horizontal datum (original)",
    "code  sounding datum                z00 val Orig sounding units",
    "           position determination (navigation system)",
    "               sounding method",
    "sound velocity correction           original sounding velocity",
    "data processing mehtodolgy      horiz. datum trans deltas->  X   Y   Z",
    "media type, file format       survey limits->top   bot   left   right",
    "               additional documentation",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    ""};

// The match is exact: the dot is part of the extension and case matters, so ".H77" finds no table
// and its header lines would print without captions.
const Captions* captions_of(std::string_view extension) {
    if (extension == ".h77") return &kMgd77Captions;
    if (extension == ".h88") return &kAro88Captions;
    if (extension == ".h93") return &kHyd93Captions;
    if (extension == ".h04") return &kWyk04Captions;
    return nullptr;
}

}  // namespace

// A sequence number of two digits can be anything from 0 to 99, so the range is checked before it
// becomes an index. The returned view points into a string literal and stays valid for the whole
// run.
std::string_view header_caption(std::string_view extension, int number) {
    const Captions* captions = captions_of(extension);
    if (captions == nullptr || number < 1 || number > 24) return {};
    return (*captions)[static_cast<size_t>(number)];
}

std::vector<PrintLine> listing_print_lines(const std::vector<std::string>& lines) {
    std::vector<PrintLine> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) out.push_back({line, PrintLine::Style::kPlain});
    return out;
}

std::vector<PrintLine> header_print_lines(const std::vector<std::string>& lines,
                                          std::string_view extension) {
    std::vector<PrintLine> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Columns 79-80 are offsets 78 and 79. A line shorter than 80 characters, an empty one
        // included, leaves the sequence empty and ends in the exception below.
        const std::string sequence = line.size() >= 80 ? line.substr(78, 2) : std::string();
        int number = -1;
        // One blank beside a digit is accepted, so " 7" and "7 " both give 7. Two blanks pass the
        // first search but fail the second, which keeps std::stoi from throwing its own exception
        // on them.
        if (sequence.size() == 2 &&
            sequence.find_first_not_of(" 0123456789") == std::string::npos &&
            sequence.find_first_of("0123456789") != std::string::npos) {
            number = std::stoi(sequence);
        }
        if (number < 0) {
            throw windowed::MyException(
                "Header line " + std::to_string(i + 1) +
                " has no sequence number in columns 79-80:" + std::string("\r\n") + line);
        }
        std::string_view caption = header_caption(extension, number);
        if (!caption.empty()) {
            // A caption may carry an empty line after it.
            const size_t nl = caption.find('\n');
            // Without a newline nl is npos, and substr then takes the whole caption.
            out.push_back({std::string(caption.substr(0, nl)), PrintLine::Style::kCaption});
            if (nl != std::string_view::npos) out.push_back({"", PrintLine::Style::kPlain});
        }
        out.push_back({line, PrintLine::Style::kHeader});
        if (number == 24) {
            for (int k = 0; k < 4; ++k) out.push_back({"", PrintLine::Style::kPlain});
        }
    }
    return out;
}

// A header's figure is its 24 lines plus one for each caption: .h77 has 17 captions, so 24 + 17 =
// 41, and .h93 has 13, so 37. Empty lines are not counted.
int minimum_lines_per_page(std::string_view extension) {
    if (extension == ".h88") return 35;
    if (extension == ".h77") return 41;
    if (extension == ".h93") return 37;
    if (extension == ".h04") return 38;
    return 5;
}

// Tries the sizes downwards and stops at the first that meets both limits. When none does, the
// last size measured is returned, not an error. With page height 3050 and line height 100, the
// step is 103, 3050 / 103 gives 29 lines, and the remainder of 3050 / 100 takes one off: 28.
PrintFit fit_print_font(int page_width, int page_height, int min_lines,
                        const FontMeasure& measure) {
    PrintFit fit;
    for (int size = 16; size >= 4; --size) {
        int line_height = 0, average_width = 0;
        measure(size, line_height, average_width);
        // A size that cannot be measured is passed over, which also avoids dividing by zero. If no
        // size can be measured, the default PrintFit comes back with 0 lines per page.
        if (line_height <= 0 || average_width <= 0) continue;
        // Truncation means the extra 3% shows only from a line height of 34 pixels, where 35.02
        // becomes 35; at 33 the step is still 33.
        const int step = std::max(1, static_cast<int>(std::trunc(1.03 * line_height)));
        int lines = page_height / step;
        // On a page lower than one step this goes to -1, which print_lines raises to 1.
        if (page_height % line_height != 0) --lines;
        fit = PrintFit{size, lines, page_width / average_width, step};
        if (fit.lines_per_page >= min_lines && fit.chars_per_line >= 90) break;
    }
    return fit;
}

bool print_lines(QPrinter& printer, const std::vector<PrintLine>& lines, int min_lines) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = painter.viewport();
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Measuring all characters from 32 to 255 together makes the line height cover accented
    // capitals and descenders, so neighbouring lines do not run into each other.
    QString all_chars;
    for (int c = 32; c <= 255; ++c) all_chars.append(QChar(c));
    const PrintFit fit = fit_print_font(page.width(), page.height(), min_lines,
                                        [&](int size, int& height, int& width) {
                                            QFont f = font;
                                            f.setPointSize(size);
                                            // Metrics tied to the printer are in its pixels, like
                                            // the viewport size; without the device they would
                                            // follow the screen's resolution and the fit would be
                                            // wrong.
                                            const QFontMetrics metrics(f, &printer);
                                            height = metrics.boundingRect(all_chars).height();
                                            width = metrics.averageCharWidth();
                                        });
    // The size has to be set before the italic and bold fonts are copied from this one, as they
    // take it over.
    font.setPointSize(fit.point_size);
    QFont caption_font = font;
    caption_font.setItalic(true);
    QFont header_font = font;
    header_font.setBold(true);
    // With 0 the comparison in the loop would start a new page before the first line, and with -1
    // it would never start one.
    const int per_page = std::max(1, fit.lines_per_page);
    int on_page = 0;
    const QFontMetrics metrics(font, &printer);
    for (const PrintLine& line : lines) {
        // Testing before drawing means that a last line which just fills its page leaves no empty
        // page behind it.
        if (on_page == per_page) {
            printer.newPage();
            on_page = 0;
        }
        painter.setFont(line.style == PrintLine::Style::kCaption  ? caption_font
                        : line.style == PrintLine::Style::kHeader ? header_font
                                                                  : font);
        // drawText takes the baseline, so the ascent is added to keep the top line on the page.
        // The plain font's ascent serves all three styles, which keeps the line spacing even.
        painter.drawText(
            0, on_page * fit.line_step + metrics.ascent(),
            QString::fromLatin1(line.text.data(), static_cast<qsizetype>(line.text.size())));
        ++on_page;
    }
    return painter.end();
}

// Binary mode leaves the line ends as they are, and one CR before each LF is dropped by hand. A
// last line without a line end is kept, a final LF adds no empty line, and an empty file gives no
// lines.
std::vector<std::string> read_text_file_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw windowed::MyException("Cannot Open:" + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The dialog works on the caller's printer, which must outlive it. It deletes itself when closed,
// so the pointer must not be used after that.
QPageSetupDialog* make_page_setup_dialog(QPrinter& printer, QWidget* parent) {
    auto* dialog = new QPageSetupDialog(&printer, parent);
    dialog->setObjectName("PrinterSetupDialog1");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

}  // namespace tamvok::frontend
