// Chart-sheet plots: the box files, the sheets and charts a track touches in their orders,
// and the block that lists them beside the map.
#include "orvelle/chart_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"

namespace {

using namespace tamvok::orvelle;
namespace formats = tamvok::formats;

// Writes north, south, west, east in columns of 7, 7, 8 and 8, with no separator; the longitudes
// get the wider fields because -170.000 needs eight characters.
std::string box_line(double n, double s, double w, double e) {
    return formats::format_f(n, 7, 3) + formats::format_f(s, 7, 3) + formats::format_f(w, 8, 3) +
           formats::format_f(e, 8, 3);
}

// Closes a group. A north edge of 99 lies beyond the pole, so it cannot be mistaken for a real
// box.
const std::string kEnd = box_line(99, 0, 0, 0);

// The two groups hold two boxes and one, and all three land in a single list in file order. Each
// box carries its group's id, which is how boxes[1] is still known as 5.08.
TEST(ChartBoxes, GroupsAndTheirBoxes) {
    const ChartBoxFile file =
        parse_chart_box_file({"GEBCO SHEETS", "5.08 North Atlantic West",
                              box_line(50, 40, -70, -50), box_line(40, 30, -70, -60), kEnd,
                              "5.09 Pacific across 180", box_line(30, 10, 170, -170), kEnd},
                             "gbco.grp");
    ASSERT_EQ(file.groups.size(), 2u);
    EXPECT_EQ(file.groups[0].id, "5.08");
    EXPECT_EQ(file.groups[0].name, formats::format_a("North Atlantic West", 24));
    ASSERT_EQ(file.boxes.size(), 3u);
    EXPECT_EQ(file.boxes[1].id, "5.08");
    EXPECT_DOUBLE_EQ(file.boxes[1].south, 30);
    EXPECT_EQ(file.boxes[2].id, "5.09");
    // West 170 is greater than east -170, so the box runs across 180: 179 and -175 are inside and
    // 160 is not. A plain test for west <= lon <= east would reject all three.
    EXPECT_TRUE(file.boxes[2].contains(20, 179));
    EXPECT_TRUE(file.boxes[2].contains(20, -175));
    EXPECT_FALSE(file.boxes[2].contains(20, 160));
    EXPECT_TRUE(file.boxes[0].contains(50, -70));  // edges are inside
    // A line that should hold four numbers but does not is an error, not the end of the group.
    EXPECT_THROW(parse_chart_box_file({"H", "5.10 X", "   abc"}, "gbco.grp"), formats::FormatError);
}

TEST(ChartBoxes, SheetsInCharacterOrderChartsByNumber) {
    const std::vector<ChartBox> gebco = {
        {"5.09", 50, 40, -60, -50}, {"5.08", 50, 40, -70, -60}, {"5.07", 45, 35, -65, -55}};
    const std::vector<ChartBox> admiralty = {{"120 ", 50, 40, -70, -60},
                                             {"95  ", 50, 40, -60, -50},
                                             {"4011", 50, 40, -70, -50},
                                             {"2A  ", 10, 0, 0, 1}};
    // Two points: one in sheets 5.08 only, one where 5.09 and 5.07 overlap; the second lies
    // in charts 95 and 4011 but only the first in file order counts.
    const ChartsFound found = GRPCHK(gebco, admiralty, {{1, 48, -65}, {2, 42, -58}, {2, 0.5, 0.5}});
    EXPECT_EQ(found.gebco, (std::vector<std::string>{"5.07", "5.08", "5.09"}));
    // By characters "120 " would come first; by value the order is 2.65, 95, 120.
    EXPECT_EQ(found.admiralty, (std::vector<std::string>{"2A  ", "95  ", "120 "}));
}

TEST(ChartBoxes, AdmiraltyOrderValues) {
    EXPECT_EQ(admiralty_order_value("95  "), 95.0);
    EXPECT_EQ(admiralty_order_value("4011"), 4011.0);
    // The letter counts as its character code in hundredths: A is 65, so 2A becomes 2.65 and sorts
    // between charts 2 and 3.
    EXPECT_DOUBLE_EQ(*admiralty_order_value("2A  "), 2 + 65 / 100.0);
    EXPECT_FALSE(admiralty_order_value("AB12"));
    // Each point finds one chart, which gives the sort a pair to compare. The unreadable number
    // comes first here and second below, and the two messages differ only in their capitals. FAIL
    // returns from the test, so the catch does not hide a missing exception.
    const std::vector<ChartBox> first_bad = {{"AB12", 10, 0, 0, 10}, {"95  ", 10, 0, 10, 20}};
    try {
        GRPCHK({}, first_bad, {{1, 5, 5}, {1, 5, 15}});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error in Brit Adm sort!");
    }
    const std::vector<ChartBox> second_bad = {{"95  ", 10, 0, 0, 10}, {"AB12", 10, 0, 10, 20}};
    try {
        GRPCHK({}, second_bad, {{1, 5, 5}, {1, 5, 15}});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Error in brit adm sort!");
    }
}

TEST(ChartBlock, ElevenChartsMoveTheSheetsDown) {
    ChartBlockTexts t;
    t.header.set_field(2, 1, 18, "SCRIPPS INSTITUTIO");
    // The month is 99, which means unknown, so line D shows it as two blanks between the slashes:
    // 15/  /1987.
    t.header.set_field(4, 1, 8, "19879915");
    t.header.set_field(4, 41, 8, "19870720");
    t.header.set_field(5, 1, 40, "PROJECT LINE F");
    t.header.set_field(6, 1, 40, "FUNDING NSF");
    t.source = "SCRIPPS";
    t.platform = "R/V MELVILLE";
    t.survey_id = "MV8701";
    t.first_year = 1987;
    t.last_year = 1987;
    ChartsFound found;
    // Eight charts fit on a row, so eleven need a second one at 570. Heading H then stands 35
    // below that last row, at 535, the same step as between the other headings.
    for (int n = 1; n <= 11; ++n)
        found.admiralty.push_back(formats::format_a(std::to_string(n), 4));
    found.gebco = {"5.08", "5.09"};
    std::ostringstream out;
    PsWriter ps(out);
    write_chart_block(ps, t, found);
    const std::vector<std::string> lines = formats::split_lines(out.str());
    // Builds a row as the block prints it: missing ids are filled with blanks up to eight places
    // of six characters, so a short row is as long as a full one.
    auto row = [](std::vector<std::string> ids) {
        std::string text;
        ids.resize(8);
        for (const std::string& id : ids) text += formats::format_a(id, 4) + "  ";
        return "(" + text + ") show";
    };
    const std::vector<std::string> expected = {
        "/Times-Roman findfont 14 scalefont setfont",
        "1135 800 m (A:  SCRIPPS INSTITUTIO) show",
        "1135 765 m (B:  SCRIPPS                 ) show",
        "1135 730 m (C:  " + formats::format_a("R/V MELVILLE", 21) + "    MV8701  ) show",
        "1135 695 m (D:  15/  /1987 - 20/07/1987) show",
        "1135 660 m (E:  " + formats::format_a("FUNDING NSF", 40) + ") show",
        "1135 625 m (F:  " + formats::format_a("PROJECT LINE F", 40) + ") show",
        "1135 590 m (G:) show",
        "1160 590 m " + row({"1", "2", "3", "4", "5", "6", "7", "8"}),
        "1160 570 m " + row({"9", "10", "11"}),
        "1135 535 m (H:) show",
        "1160 535 m " + row({"5.08", "5.09"}),
    };
    EXPECT_EQ(lines, expected);
    // Both 99 and 00 stand for an unknown day or month and print as blanks, which keeps the date's
    // width.
    EXPECT_EQ(date_part("99"), "  ");
    EXPECT_EQ(date_part("00"), "  ");
    EXPECT_EQ(date_part("07"), "07");
}

}  // namespace
