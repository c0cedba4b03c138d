// Title block and legend: the key label, survey dates and parameter names from a header,
// the texts of each framing, and the legend's rows and columns.
#include "orvelle/title_legend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"

namespace {

using namespace tamvok::orvelle;
namespace formats = tamvok::formats;

std::vector<std::string> lines_of(const std::ostringstream& out) {
    return formats::split_lines(out.str());
}

// Both results are 12 characters long: "KEY " plus the key padded to eight, or all blanks for a
// key that begins with an underscore.
TEST(Title, KeyLabel) {
    EXPECT_EQ(key_label("DEMO"), "KEY DEMO    ");
    EXPECT_EQ(key_label("_MAINT"), std::string(12, ' '));
}

// Each kind keeps its dates in a different record and column, yet every result is 17 characters
// long, so the title column stays aligned. Hydrographic surveys have only two four-digit years,
// and eight trailing blanks make up the length.
TEST(Title, SurveyDatesByKind) {
    formats::HEADER_RECORD_SET trk;
    trk.set_field(4, 1, 8, "19870615");
    trk.set_field(4, 41, 8, "19870720");
    formats::HEADER_RECORD_SET hyd;
    // One write of eight characters fills columns 59 to 66, which are read back as two years, from
    // 59 and from 63.
    hyd.set_field(3, 59, 8, "19871988");
    formats::HEADER_RECORD_SET wyk;
    // The 16 characters from column 54 hold both dates back to back, the second starting at column
    // 62.
    wyk.set_field(3, 54, 16, "2001010120011231");
    EXPECT_EQ(survey_dates(PlotKind::kTrackline, trk), "19870615 19870720");
    EXPECT_EQ(survey_dates(PlotKind::kHydrographic, hyd), "1987 1988        ");
    EXPECT_EQ(survey_dates(PlotKind::kWyk, wyk), "20010101 20011231");
}

// The first flag has no name in the list; flags 1 to 5 select the five names in order. Any nonzero
// value counts, so the 2 for sidescan/refrac shows it just as a 1 would. Columns count from 1, so
// gravity at column 24 is found at offset 23.
TEST(Title, ParameterNamesAtTheirColumns) {
    const std::string trk = parameter_list(PlotKind::kTrackline, {1, 1, 0, 1, 0, 2});
    EXPECT_EQ(trk.size(), 60u);
    EXPECT_EQ(trk.substr(0, 10), "bathymetry");
    // Magnetics has flag 0, and its place stays blank rather than being closed up, so the later
    // names keep their columns.
    EXPECT_EQ(trk.substr(12, 9), "         ");
    EXPECT_EQ(trk.substr(23, 7), "gravity");
    EXPECT_EQ(trk.substr(42, 15), "sidescan/refrac");
    const std::string aro = parameter_list(PlotKind::kAro88, {1, 0, 1, 0, 1, 0});
    EXPECT_EQ(aro.substr(13, 8), "xyz-comp");
    EXPECT_EQ(aro.substr(33, 9), "res-field");
    // Hydrographic plots know only two names. Bathymetry ends at column 10 and features starts at
    // 13, hence the two blanks between them.
    const std::string hyd = parameter_list(PlotKind::kHydrographic, {1, 2, 2, 0, 0, 0});
    EXPECT_EQ(hyd, formats::format_a("bathymetry  features", 60));
}

// The texts are padded before they are escaped. "Gulf (north) box" has 16 characters and gets
// eight blanks to reach 24; the two backslashes come on top and do not use up the width.
TEST(Title, HeadingAndFramingTexts) {
    std::ostringstream out;
    PsWriter ps(out);
    write_title_heading(ps, {"DEMO", "Gulf (north) box", "NAVIGATION", "Mercator projection"});
    SurveyTexts s{
        "SCRIPPS",  "R/V MELVILLE", "19870615 19870720",
        "01000012", "MV8701",       parameter_list(PlotKind::kTrackline, {1, 1, 0, 0, 0, 0})};
    write_title_framing(ps, "SURV", s);
    write_title_framing(ps, "SOUR", s);
    write_title_framing(ps, "PLAT", s);
    // A framing without a branch of its own adds nothing, so the expected lines end with those of
    // PLAT.
    write_title_framing(ps, "SING", s);
    const std::vector<std::string> lines = lines_of(out);
    const std::vector<std::string> expected = {
        "pen01",
        "/Times-Roman findfont 30 scalefont setfont",
        "0 1104 m (KEY DEMO    ) show",
        "300 1104 m (Gulf \\(north\\) box        ) show",
        "900 1104 m (NAVIGATION  ) show",
        "/Times-Roman findfont 16 scalefont setfont",
        "0 5 m (Mercator projection) show",
        "/Times-Roman findfont 20 scalefont setfont",
        "184 0 m (SCRIPPS                 ) show",
        "430 0 m (R/V MELVILLE         ) show",
        "668 0 m (19870615 19870720) show",
        "886 0 m (01000012) show",
        "1020 0 m (MV8701  ) show",
        "1120 72 m 90 rotate",
        "(" + formats::format_a("bathymetry", 60) + ") show",
        "-90 rotate",
        "/Times-Roman findfont 20 scalefont setfont",
        "880 0 m (SCRIPPS                 ) show",
        "/Times-Roman findfont 20 scalefont setfont",
        "580 0 m (SCRIPPS                 ) show",
        "880 0 m (R/V MELVILLE         ) show",
    };
    EXPECT_EQ(lines, expected);
}

// Pads to four columns independently of ps_int, so that the expected positions do not come from
// the function under test.
std::string i4(int64_t v) {
    std::string s = std::to_string(v);
    return std::string(s.size() < 4 ? 4 - s.size() : 0, ' ') + s;
}

// An eight-character id takes nine columns with its gap, and 98 / 9 gives ten to a row. The
// eleventh id therefore moves to row 2, column 1.
TEST(Legend, TenIdsARowThenTheNextRow) {
    const FrameProjection p({10, 0, -100, -60, false});
    Legend legend;
    legend.reset();
    std::ostringstream out;
    PsWriter ps(out);
    for (int n = 1; n <= 11; ++n) {
        EXPECT_TRUE(legend.WRITE_LEGEND(ps, p, formats::format_a("ID" + std::to_string(n), 8), 8));
    }
    EXPECT_EQ(legend.row(), 2);
    EXPECT_EQ(legend.column(), 1);
    const std::vector<std::string> lines = lines_of(out);
    // The first entry at the plotting area's origin, one row below it.
    EXPECT_EQ(lines[0], "initclip");
    EXPECT_EQ(lines[1], "/Courier-Bold findfont 20 scalefont setfont");
    // Both offsets are subtracted because positions count from the map's corner, while the legend
    // is laid out from the plotting area's origin. Row 1 lies 25 units below that origin.
    EXPECT_EQ(lines[2], i4(-p.x_offset()) + " " + i4(-(25 + p.y_offset())) + " m (ID1     ) show");
    EXPECT_EQ(lines[3], "newpath");
    // Each entry ends by setting the map's clip path again, so tracks drawn after it are still cut
    // at the frame.
    EXPECT_EQ(lines.back(), "closepath clip");
    // The tenth at column 10, the eleventh back at column 1, row 2.
    const std::string tenth =
        i4(9 * 9 * 13 - p.x_offset()) + " " + i4(-(25 + p.y_offset())) + " m (ID10    ) show";
    // The second row starts at the same x as the first and lies another 25 units lower, 50 in all.
    const std::string eleventh =
        i4(-p.x_offset()) + " " + i4(-(50 + p.y_offset())) + " m (ID11    ) show";
    EXPECT_NE(std::find(lines.begin(), lines.end(), tenth), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), eleventh), lines.end());
}

// A width of 24 takes 25 columns with the gap, and 98 / 25 gives three to a row, so 15 rows hold
// 45 entries.
TEST(Legend, FullAfterFifteenRows) {
    const FrameProjection p({10, 0, -100, -60, false});
    Legend legend;
    legend.reset();
    std::ostringstream out;
    PsWriter ps(out);
    // Three sources a row: the 46th starts row 16, below the page.
    for (int n = 1; n <= 45; ++n) {
        EXPECT_TRUE(legend.WRITE_LEGEND(ps, p, formats::format_a("SOURCE", 24), 24)) << n;
    }
    // A refused entry must leave no output at all, not even the clip reset. The row counter still
    // moves on to 16.
    const std::string before = out.str();
    EXPECT_FALSE(legend.WRITE_LEGEND(ps, p, formats::format_a("SOURCE", 24), 24));
    EXPECT_EQ(out.str(), before);
    EXPECT_EQ(legend.row(), 16);
    // Only a reset makes a full legend usable again. The text "X" is shorter than its width of 21,
    // which is allowed because the width only sets the spacing.
    legend.reset();
    EXPECT_TRUE(legend.WRITE_LEGEND(ps, p, "X", 21));
}

}  // namespace
