/*
 * Turns plot values into PostScript text and sends it out line by line through PsWriter. The
 * number functions hold a value inside its field before it is laid out, so columns keep their
 * width, and the write_ functions join these pieces into structure comments and drawing operators.
 * The only state is the stream PsWriter refers to, so the order is up to the caller: the document
 * header must come first, because it defines m, l, inch and the pens. The frame's translate also
 * has to precede the clip path, whose outline starts again from 0 0.
 */
#include "orvelle/ps_output.h"

#include <array>
#include <cmath>

#include "formats/fields.h"

namespace tamvok::orvelle {

namespace {

using formats::format_a;
using formats::format_f;
using formats::format_i;

// Stops at 10^18, the largest power of ten an int64_t holds; n of zero or less gives 1.
int64_t power_of_ten(int n) {
    int64_t p = 1;
    for (int i = 0; i < n && i < 18; ++i) p *= 10;
    return p;
}

constexpr std::array<std::string_view, kPenCount> kPens = {
    "/pen00 {0.6 0.6 0.6 setrgbcolor} def % gray",
    "/pen01 {0.0 0.0 0.0 setrgbcolor} def % black",
    "/pen02 {1.0 0.0 0.0 setrgbcolor} def % red",
    "/pen03 {0.0 1.0 0.0 setrgbcolor} def % green",
    "/pen04 {0.0 0.0 0.9 setrgbcolor} def % blue",
    "/pen05 {1.0 0.0 1.0 setrgbcolor} def % purple",
    "/pen06 {1.0 0.5 0.0 setrgbcolor} def % orange",
    "/pen07 {0.0 1.0 1.0 setrgbcolor} def % cyan",
    "/pen08 {0.3 0.3 0.3 setrgbcolor} def % dkgray",
    "/pen09 {0.5 0.0 0.0 setrgbcolor} def % dkred",
    "/pen10 {0.0 0.5 0.0 setrgbcolor} def % dkgreen",
    "/pen11 {0.0 0.0 0.4 setrgbcolor} def % dkblue",
    "/pen12 {0.5 0.0 0.5 setrgbcolor} def % dkpurple",
    "/pen13 {0.6 0.3 0.0 setrgbcolor} def % dkorange",
    "/pen14 {0.0 0.5 0.5 setrgbcolor} def % dkcyan",
};

}  // namespace

// The minus sign takes one position: width 5 goes down to -9999 but up to 99999, and width 1 has
// no room for a negative number.
int64_t ps_int_min(int width) {
    return width <= 1 ? 0 : -(power_of_ten(width - 1) - 1);
}

int64_t ps_int_max(int width) {
    return width <= 0 ? 0 : power_of_ten(width) - 1;
}

std::string ps_int(int64_t value, int width) {
    if (value < ps_int_min(width)) value = ps_int_min(width);
    if (value > ps_int_max(width)) value = ps_int_max(width);
    return format_i(value, width);
}

std::string ps_real(double value, int width, int decimals) {
    if (std::isnan(value)) value = 0;
    std::string text = format_f(value, width, decimals);
    // Asterisks from format_f are the overflow test, so a value that only outgrows its field by
    // rounding is caught too.
    if (text.find('*') == std::string::npos) return text;
    // The widest value of the field's sign: all nines in the places it has.
    const int int_digits = width - decimals - 1 - (value < 0 ? 1 : 0);
    // Width 4 with 2 decimals leaves 1 integer digit, so 10 - 0.01 = 9.99; a negative value has 0
    // left and stops at -0.99.
    double bound = static_cast<double>(power_of_ten(std::max(int_digits, 0))) -
                   1.0 / static_cast<double>(power_of_ten(decimals));
    if (bound < 0) bound = 0;
    return format_f(value < 0 ? -bound : bound, width, decimals);
}

std::string ps_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 32 || u == 127) {
            // Three digits are written every time, so a digit that follows in the text cannot be
            // read as part of the escape: a line feed becomes \012.
            const char octal[] = {'\\', static_cast<char>('0' + ((u >> 6) & 7)),
                                  static_cast<char>('0' + ((u >> 3) & 7)),
                                  static_cast<char>('0' + (u & 7))};
            out.append(octal, 4);
        } else {
            out += c;
        }
    }
    return out;
}

std::string pen_definition(int pen) {
    if (pen < 0 || pen >= kPenCount) pen = 1;
    return format_a(kPens[static_cast<size_t>(pen)], 50);
}

// The number must be 0 to 14 to name a procedure the header defined; 3 gives "pen03".
std::string pen_line(int pen) {
    return "pen" + formats::format_i(pen, 2, 2);
}

void PsWriter::line(std::string_view text) {
    out_ << text << kLineEnd;
}

void write_document_header(PsWriter& ps, const PageSettings& page, bool arrows) {
    ps.line("%!PS-Adobe-3.0");
    ps.line("%%DocumentMedia: Default " + ps_int(page.width_pt, 5) + " " +
            ps_int(page.height_pt, 5) + " 0 () ()");
    ps.line("%%Orientation: " + page.orientation_word());
    ps.line("%%BoundingBox: 0 0 " + ps_int(page.bbox_width(), 5) + " " +
            ps_int(page.bbox_height(), 5));
    // The page count is not known yet; write_trailer supplies it.
    ps.line("%%Pages: (atend)");
    ps.line("%%EndComments");
    ps.line("%%BeginSetup");
    ps.line("/inch {72 mul} def");
    ps.line("/m /moveto load def");
    ps.line("/l /lineto load def");
    if (arrows) {
        // A relative path that needs a current point, the tip: it runs back to (-6, 6), round the
        // shaft to (-12, 2) and (-12, -2), and closes from (-6, -6).
        for (std::string_view text :
             {"/arrow", "{-6 6 rlineto", "0 -4 rlineto", "-6 0 rlineto", "0 -4 rlineto",
              "6 0 rlineto", "0 -4 rlineto", "closepath} def"}) {
            ps.line(text);
        }
    }
    for (int pen = 0; pen < kPenCount; ++pen) ps.line(pen_definition(pen));
    ps.line("%%EndSetup");
}

void write_page_header(PsWriter& ps, const PageSettings& page, int page_number) {
    const std::string n = ps_int(page_number, 4);
    const std::string s = ps_real(page.scale, 4, 2);
    ps.line("%%Page: " + n + " " + n);
    ps.line("% translate to lower left of plotting area (7.8 X 7.8 square)");
    // Turning by 90 degrees sends the page's y axis to the left, so the origin moves right first.
    // The margins follow the turn and are measured along the turned axes.
    if (page.landscape) {
        // The rotated page is moved right by the page's own width.
        ps.line(std::to_string(page.width_pt) + " 0 translate 90 rotate %landscape mode");
        ps.line("0.5 inch 0.36 inch translate");
    } else {
        ps.line("0.36 inch 2.75 inch translate");
    }
    // Scaling comes last so that the margins stay in true inches.
    ps.line(s + " " + s + " scale");
}

void write_limits_comment(PsWriter& ps, const FrameLimits& limits) {
    ps.line("% PLOTTING LIMITS:" + ps_real(limits.north, 7, 3) + ps_real(limits.south, 7, 3) +
            ps_real(limits.west, 8, 3) + ps_real(limits.east, 8, 3));
}

void write_map_outline(PsWriter& ps, const FrameProjection& p) {
    const std::string w = ps_int(p.width(), 4);
    const std::string h = ps_int(p.height(), 4);
    ps.line("newpath");
    ps.line("0 0 m");
    ps.line("0 " + h + " l");
    ps.line(w + " " + h + " l");
    ps.line(w + " 0 l");
    ps.line("0 0 l");
}

// The translate stays in force for all that follows on the page, so a second call would shift the
// map again.
void write_map_frame(PsWriter& ps, const FrameProjection& p) {
    ps.line(ps_int(p.x_offset(), 4) + " " + ps_int(p.y_offset(), 4) + " translate");
    write_map_outline(ps, p);
    ps.line("closepath");
    ps.line("1.2 setlinewidth");
    ps.line("stroke");
}

void write_clip_path(PsWriter& ps, const FrameProjection& p) {
    write_map_outline(ps, p);
    ps.line("closepath clip");
}

void write_trailer(PsWriter& ps, int pages) {
    ps.line("%%Trailer");
    ps.line("%%Pages: " + ps_int(pages, 4));
    ps.line("%%EOF");
}

}  // namespace tamvok::orvelle
