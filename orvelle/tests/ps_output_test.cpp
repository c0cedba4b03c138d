// The plot file's text: document header, pens, page headers, frame and clip path, number
// fields that never overflow into asterisks, and PostScript strings.
#include "orvelle/ps_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/binary.h"

namespace {

using namespace tamvok::orvelle;

// The PostScript text is compared line by line. The expected strings carry no CR LF, so line
// endings need a separate look at the raw text.
std::vector<std::string> lines_of(const std::string& text) {
    return tamvok::formats::split_lines(text);
}

// Ten fixed lines come first, then fifteen pens and the closing setup line, 26 in all. Pen n
// therefore stands at index 10 + n: pen02 at 12 and pen14 at 24. Extra setup lines placed before
// the pens would shift these indexes.
TEST(PsOutput, DocumentHeaderOfALetterPage) {
    std::ostringstream out;
    PsWriter ps(out);
    write_document_header(ps, PageSettings::choose(false, 0.5), false);
    const std::vector<std::string> lines = lines_of(out.str());
    // This must stop the test when it fails, because the lines below index up to 25.
    ASSERT_EQ(lines.size(), 10u + 15u + 1u);
    EXPECT_EQ(lines[0], "%!PS-Adobe-3.0");
    EXPECT_EQ(lines[1], "%%DocumentMedia: Default   612   792 0 () ()");
    EXPECT_EQ(lines[2], "%%Orientation: Portrait ");
    EXPECT_EQ(lines[3], "%%BoundingBox: 0 0   612   792");
    EXPECT_EQ(lines[4], "%%Pages: (atend)");
    EXPECT_EQ(lines[5], "%%EndComments");
    EXPECT_EQ(lines[6], "%%BeginSetup");
    EXPECT_EQ(lines[7], "/inch {72 mul} def");
    EXPECT_EQ(lines[8], "/m /moveto load def");
    EXPECT_EQ(lines[9], "/l /lineto load def");
    EXPECT_EQ(lines[10], "/pen00 {0.6 0.6 0.6 setrgbcolor} def % gray       ");
    EXPECT_EQ(lines[12], "/pen02 {1.0 0.0 0.0 setrgbcolor} def % red        ");
    EXPECT_EQ(lines[24], "/pen14 {0.0 0.5 0.5 setrgbcolor} def % dkcyan     ");
    EXPECT_EQ(lines[25], "%%EndSetup");
    // Pen definitions have one length because the colour name is padded to 11 characters: 39
    // characters up to the name, then "gray" and seven blanks, give 50.
    for (int pen = 0; pen < kPenCount; ++pen) EXPECT_EQ(pen_definition(pen).size(), 50u);
    // Every line ends with CR LF.
    EXPECT_EQ(out.str().substr(0, 16), "%!PS-Adobe-3.0\r\n");
    // The arrow procedure is left out when the last argument of write_document_header is false.
    // The next test covers the other case.
    EXPECT_EQ(out.str().find("/arrow"), std::string::npos);
}

// Landscape swaps only the bounding box, to 842 by 595. The media line still names the sheet as it
// is fed, 595 by 842.
TEST(PsOutput, ArrowProcedureOnlyForLamontPlots) {
    std::ostringstream out;
    PsWriter ps(out);
    write_document_header(ps, PageSettings::choose(true, 0.5), true);
    const std::vector<std::string> lines = lines_of(out.str());
    EXPECT_EQ(lines[1], "%%DocumentMedia: Default   595   842 0 () ()");
    EXPECT_EQ(lines[2], "%%Orientation: Landscape");
    EXPECT_EQ(lines[3], "%%BoundingBox: 0 0   842   595");
    // The procedure takes eight lines, indexes 10 to 17, directly after the ten fixed lines and so
    // ahead of the pens.
    const std::vector<std::string> arrow(lines.begin() + 10, lines.begin() + 18);
    EXPECT_EQ(arrow, (std::vector<std::string>{"/arrow", "{-6 6 rlineto", "0 -4 rlineto",
                                               "-6 0 rlineto", "0 -4 rlineto", "6 0 rlineto",
                                               "0 -4 rlineto", "closepath} def"}));
}

// The translation is written before the scale, so the margins in inches are not themselves scaled.
// The word "inch" in these lines is the procedure that the document header defines, so the pages
// depend on that header. The page number appears twice, each time in a field of five.
TEST(PsOutput, PageHeaders) {
    std::ostringstream portrait;
    PsWriter p(portrait);
    write_page_header(p, PageSettings::choose(false, 0.5), 3);
    EXPECT_EQ(
        lines_of(portrait.str()),
        (std::vector<std::string>{"%%Page:    3    3",
                                  "% translate to lower left of plotting area (7.8 X 7.8 square)",
                                  "0.36 inch 2.75 inch translate", "0.50 0.50 scale"}));
    std::ostringstream scaled;
    PsWriter s(scaled);
    // A scale above 1 uses the same 4-wide, 2-decimal field. Only the last line is compared, since
    // the scale is the only page setting changed here.
    write_page_header(s, PageSettings::choose(false, 1.25), 1);
    EXPECT_EQ(lines_of(scaled.str()).back(), "1.25 1.25 scale");
    // Landscape on A4: the rotated page moves right by the A4 width.
    std::ostringstream landscape;
    PsWriter l(landscape);
    write_page_header(l, PageSettings::choose(true, 0.5), 1);
    EXPECT_EQ(
        lines_of(landscape.str()),
        (std::vector<std::string>{"%%Page:    1    1",
                                  "% translate to lower left of plotting area (7.8 X 7.8 square)",
                                  "595 0 translate 90 rotate %landscape mode",
                                  "0.5 inch 0.36 inch translate", "0.50 0.50 scale"}));
}

// The frame is stroked before the clip path is set. In the other order the clip would cut away the
// outer half of the 1.2 wide frame line. Stroking also uses up the current path, which is why the
// same rectangle is built a second time for the clip.
TEST(PsOutput, FrameClipAndTrailer) {
    std::ostringstream out;
    PsWriter ps(out);
    FrameProjection p({10, 0, -100, -60, false});
    // Latitudes take seven columns and longitudes eight, so -100.000 fills its field and touches
    // the number before it.
    write_limits_comment(ps, p.limits());
    write_map_frame(ps, p);
    write_clip_path(ps, p);
    write_trailer(ps, 3);
    // Height and vertical offset follow from the projection, so they are read from it and padded
    // to four columns by hand, without relying on the number formatting that is under test. The
    // width of 1000 and the horizontal offset of 60 are fixed expectations for these limits.
    const std::string h = std::to_string(p.height());
    const std::string hh = std::string(4 - h.size(), ' ') + h;
    const std::string y = std::to_string(p.y_offset());
    const std::string yy = std::string(4 - y.size(), ' ') + y;
    EXPECT_EQ(lines_of(out.str()),
              (std::vector<std::string>{"% PLOTTING LIMITS: 10.000  0.000-100.000 -60.000",
                                        "  60 " + yy + " translate",
                                        "newpath",
                                        "0 0 m",
                                        "0 " + hh + " l",
                                        "1000 " + hh + " l",
                                        "1000 0 l",
                                        "0 0 l",
                                        "closepath",
                                        "1.2 setlinewidth",
                                        "stroke",
                                        "newpath",
                                        "0 0 m",
                                        "0 " + hh + " l",
                                        "1000 " + hh + " l",
                                        "1000 0 l",
                                        "0 0 l",
                                        "closepath clip",
                                        "%%Trailer",
                                        "%%Pages:    3",
                                        "%%EOF"}));
}

// One integer, its field width and the exact text expected. PrintTo is a friend so that GoogleTest
// finds it by argument lookup and names a failing case, for example "10000 in 4", rather than
// dumping its bytes.
struct FieldCase {
    int64_t value;
    int width;
    std::string text;
    friend void PrintTo(const FieldCase& c, std::ostream* os) {
        *os << c.value << " in " << c.width;
    }
};

class IntegerFields : public ::testing::TestWithParam<FieldCase> {};

// A value too wide for its field becomes the largest magnitude that fits. The sign takes a column,
// so in width 4 the range is -999 to 9999: 10000 becomes 9999, and -1000 becomes -999. Smaller
// values are padded on the left.
TEST_P(IntegerFields, NeverAsterisks) {
    EXPECT_EQ(ps_int(GetParam().value, GetParam().width), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerFields,
                         ::testing::Values(FieldCase{12, 4, "  12"}, FieldCase{-999, 4, "-999"},
                                           FieldCase{9999, 4, "9999"}, FieldCase{10000, 4, "9999"},
                                           FieldCase{-1000, 4, "-999"},
                                           FieldCase{-123456, 5, "-9999"},
                                           FieldCase{1234567, 6, "999999"}));

// Reals are held to the field in the same way, with the decimals kept. Width 8 with three decimals
// leaves four columns before the point, one of them for the sign, so -1234.5 becomes -999.999. In
// width 5 with two decimals 250 becomes 99.99.
TEST(PsOutput, RealFieldsHoldTheirWidestValue) {
    EXPECT_EQ(ps_real(0.5, 4, 2), "0.50");
    EXPECT_EQ(ps_real(1.2, 4, 2), "1.20");
    EXPECT_EQ(ps_real(9.995, 4, 2), "9.99");  // would round to 10.00
    EXPECT_EQ(ps_real(250.0, 5, 2), "99.99");
    EXPECT_EQ(ps_real(-12.25, 7, 3), "-12.250");
    EXPECT_EQ(ps_real(-1234.5, 8, 3), "-999.999");
    EXPECT_EQ(ps_real(190.0, 8, 3), " 190.000");
}

// An unescaped parenthesis or backslash would change where a PostScript string ends or what it
// holds, so each gets a backslash. Control characters become three octal digits: CR is 13, written
// \015, and 0x7f is 127, written \177.
TEST(PsOutput, TextCannotEndItsString) {
    EXPECT_EQ(ps_text("R/V (NEW) A\\B"), "R/V \\(NEW\\) A\\\\B");
    EXPECT_EQ(ps_text(std::string("A\rB\nC\x7f", 6)), "A\\015B\\012C\\177");
    // Pen numbers have two digits, so the name used on a page matches the one defined in the
    // document header.
    EXPECT_EQ(pen_line(0), "pen00");
    EXPECT_EQ(pen_line(14), "pen14");
}

}  // namespace
