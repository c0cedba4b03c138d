// What the result plot reads of an inventory: drawing flags made from hydrographic and Wyk
// point codes, entries and navigation read through the format modules with their counts
// checked, and the legend hints.
#include <gtest/gtest.h>

#include <ostream>

#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "frontend/resultmap/plot_surveys.h"
#include "platform/tests/test_files.h"

namespace tamvok::frontend {
// Has to be in the namespace of FlagPoint for GoogleTest to find it; it prints the flags and then
// the position in ten-thousandths of a degree.
void PrintTo(const FlagPoint& p, std::ostream* os) {
    *os << p.flags << " " << p.lat_e4deg << " " << p.lon_e4deg;
}
}  // namespace tamvok::frontend

namespace {

using namespace tamvok::frontend;
namespace hyd = tamvok::formats::hyd;
namespace trk = tamvok::formats::trk;

// Gives point i the position (100 + i, 200 + i), so each position occurs once and a copied point
// can be traced back to its source.
std::vector<CodePoint> coded(std::initializer_list<int> codes) {
    std::vector<CodePoint> out;
    int i = 0;
    for (int c : codes) {
        out.push_back({static_cast<int16_t>(c), 100 + i, 200 + i});
        ++i;
    }
    return out;
}

// Keeps just the first flag of each point, the one made from the code.
std::vector<std::string> flags_of(const CodeFlags& f) {
    std::vector<std::string> out;
    for (const FlagPoint& p : f.points) out.push_back(p.flags.substr(0, 1));
    return out;
}

// Codes as an inventory stores them, the first flag expected for each resulting point, and the
// number of messages. The flags can be more than the codes when closing points are added, or fewer
// when an end code stops the reading.
struct CodeCase {
    const char* name;
    InventoryLayout layout;
    std::vector<int> codes;
    std::vector<std::string> flags;
    size_t problems;
};
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class CodeFlagsTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeFlagsTest, MakesTheDrawingFlags) {
    const CodeCase& c = GetParam();
    std::vector<CodePoint> points;
    int i = 0;
    // The comma joins both steps into one loop body, so i advances with every point.
    for (int code : c.codes) points.push_back({static_cast<int16_t>(code), i, i}), ++i;
    const CodeFlags f = flags_from_codes(points, c.layout, "NUMBER01", "SURVEY01", false);
    EXPECT_EQ(flags_of(f), c.flags);
    EXPECT_EQ(f.problems.size(), c.problems);
    // A flag string is six characters long, and just the first depends on the code.
    for (const FlagPoint& p : f.points) EXPECT_EQ(p.flags.substr(1), "00000");
}

// A closing code 3 turns into a 2 on its own point plus an added point with 3, so 1 2 2 3 gives 1
// 2 2 2 3. With no start before it there is nothing to close to, and 2 3 gives 2 2. Hydrographic
// codes 4, 5 and 8 pass unchanged, and 9 drops its point and all after it. Wyk codes 5, 6 and 7
// become 1, 2 and 3 with no added point, and 8 becomes 2. A bad code gives 0 and one message, and
// the reading goes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeFlagsTest,
    ::testing::Values(
        CodeCase{"hyd_outline", InventoryLayout::kHydrographic, {1, 2, 2, 3}, {"1", "2", "2", "2", "3"}, 0},
        CodeCase{"hyd_two_outlines", InventoryLayout::kHydrographic, {1, 2, 3, 1, 2, 3},
                 {"1", "2", "2", "3", "1", "2", "2", "3"}, 0},
        CodeCase{"hyd_codes_as_they_are", InventoryLayout::kHydrographic, {1, 5, 8, 4},
                 {"1", "5", "8", "4"}, 0},
        CodeCase{"hyd_end_code_stops", InventoryLayout::kHydrographic, {1, 2, 9, 2}, {"1", "2"}, 0},
        CodeCase{"hyd_bad_code", InventoryLayout::kHydrographic, {1, 12, 2}, {"1", "0", "2"}, 1},
        CodeCase{"wyk_track", InventoryLayout::kWyk, {5, 6, 8, 6, 7}, {"1", "2", "2", "2", "3"}, 0},
        CodeCase{"wyk_points", InventoryLayout::kWyk, {4, 4}, {"4", "4"}, 0},
        CodeCase{"wyk_outline", InventoryLayout::kWyk, {1, 2, 3}, {"1", "2", "2", "3"}, 0},
        CodeCase{"wyk_bad_code", InventoryLayout::kWyk, {5, 0, -3, 7}, {"1", "0", "0", "3"}, 2},
        CodeCase{"close_without_start", InventoryLayout::kWyk, {2, 3}, {"2", "2"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodeFlags, TheClosingPointLiesOnTheOutlinesFirstPoint) {
    const CodeFlags f =
        flags_from_codes(coded({1, 2, 3, 1, 2, 2, 3}), InventoryLayout::kHydrographic, "N", "S", false);
    // Seven codes hold two outlines, and each gains one closing point, which makes nine.
    ASSERT_EQ(f.points.size(), 9u);
    EXPECT_EQ(f.points[3], (FlagPoint{"300000", 100, 200}));
    // The second outline starts at the fourth code, position (103, 203), so its closing point must
    // return there and not to the start of the first outline.
    EXPECT_EQ(f.points[8], (FlagPoint{"300000", 103, 203}));
}

TEST(CodeFlags, BadCodeMessages) {
    CodeFlags f = flags_from_codes(coded({1, 11}), InventoryLayout::kHydrographic, "HYDR0001",
                                   "H10001  ", false);
    ASSERT_EQ(f.problems.size(), 1u);
    // The survey id is printed with its padding: two blanks from the id and one separator make the
    // three before "Bad". The Wyk message leaves the survey id out.
    EXPECT_EQ(f.problems[0], "HYDR0001 H10001   Bad start/stop code: 11");
    f = flags_from_codes(coded({1, 11}), InventoryLayout::kWyk, "DC000001", "JP0001  ", false);
    EXPECT_EQ(f.problems[0], "DC000001 Bad start/stop code: 11");
    // Quiet (the highlight): no message and the code keeps its digit.
    f = flags_from_codes(coded({1, 0}), InventoryLayout::kWyk, "N", "S", true);
    EXPECT_TRUE(f.problems.empty());
    EXPECT_EQ(f.points[1].flags, "000000");
}

TEST(InventoryLayoutOf, EveryTracklineKindReadsTheTracklineLayout) {
    EXPECT_EQ(inventory_layout(2), InventoryLayout::kTrackline);
    EXPECT_EQ(inventory_layout(3), InventoryLayout::kTrackline);
    EXPECT_EQ(inventory_layout(4), InventoryLayout::kTrackline);
    EXPECT_EQ(inventory_layout(5), InventoryLayout::kHydrographic);
    EXPECT_EQ(inventory_layout(6), InventoryLayout::kWyk);
    // A kind with no known layout gives no value, so the caller has to check before opening an
    // inventory.
    EXPECT_EQ(inventory_layout(0), std::nullopt);
}

// A small trackline inventory of one entry.
trk::Inventory trackline_inventory(int nav_points) {
    trk::Inventory inv;
    inv.kind = trk::Kind::Trackline;
    trk::INV_SURVEY_ENTRY e;
    e.ids.vask = "01000001";
    e.ids.survey_id = "CRUISE1 ";
    // Both 1 and 2 count as present: the survey hint below lists Bathymetry for the first digit
    // and Magnetics for the second.
    e.parameter_codes = "120000000000";
    e.limits.north_deg = 41;
    e.limits.south_deg = 40;
    e.limits.west_deg = -50;
    e.limits.east_deg = -50;
    e.header.set_field(1, 40, 39, "WOODS HOLE");
    e.header.set_field(2, 1, 18, "UNITED STATES");
    e.header.set_field(2, 19, 21, "KNORR");
    e.header.set_field(3, 1, 58, "MID-ATLANTIC RIDGE");
    e.header.set_field(4, 1, 8, "19850102");
    e.header.set_field(4, 9, 32, "WOODS HOLE");
    e.header.set_field(4, 41, 8, "19850203");
    e.header.set_field(4, 49, 30, "BERMUDA");
    for (int i = 0; i < nav_points; ++i) {
        trk::INV_NAV_RECORD r;
        // The first record gets other flags than the rest, so a reader that mixed up the order
        // would be noticed.
        r.flags = i == 0 ? "110000" : "220000";
        // Steps of 1000 ten-thousandths are 0.1 degree, so the third point lies at 402000.
        r.lat_e4deg = 400000 + i * 1000;
        r.lon_e4deg = -500000;
        e.nav.push_back(r);
    }
    inv.entries.push_back(e);
    // Linking comes after the entry is in the list, since it works on the entries that are there.
    trk::link_entries(inv, trk::Order::ByNumber);
    return inv;
}

TEST(PlotInventoryRead, ATracklineEntryAndItsNavigation) {
    tamvok::testing::TempDir dir("plotinv");
    const std::filesystem::path path = dir.path() / "trkone.inv";
    trk::write_inventory(path, trackline_inventory(3));
    PlotInventory inv(path, InventoryLayout::kTrackline);
    // The argument is a record number in the file, not a place in a list. The only entry is at
    // record 2 here and at record 3 in the hydrographic file below.
    const PlotEntry e = inv.entry(2);
    EXPECT_EQ(e.number, "01000001");
    // Stored with a padding blank to eight characters and read back without it.
    EXPECT_EQ(e.survey_id, "CRUISE1");
    EXPECT_EQ(e.west, -50);
    // The limits are whole degrees, so -50 stands for -50'000'000 micro-degrees.
    EXPECT_EQ(e.limits_unit_udeg, 1'000'000);
    EXPECT_EQ(e.nav_count, 3);
    const std::vector<FlagPoint> nav = inv.trackline_navigation(2);
    ASSERT_EQ(nav.size(), 3u);
    EXPECT_EQ(nav[0], (FlagPoint{"110000", 400000, -500000}));
    EXPECT_EQ(nav[2], (FlagPoint{"220000", 402000, -500000}));
    // The hint grows with the colouring: by source it gives country and institution, by platform
    // it adds the ship, and by survey the project, dates, ports and parameters. Any other word,
    // such as "mono", gives none.
    EXPECT_EQ(legend_hint(e, 3, "sour"), "UNITED STATES\r\nWOODS HOLE");
    EXPECT_EQ(legend_hint(e, 3, "plat"), "UNITED STATES\r\nWOODS HOLE\r\nKNORR");
    EXPECT_EQ(legend_hint(e, 3, "surv"),
              "UNITED STATES\r\nWOODS HOLE\r\nKNORR\r\nMID-ATLANTIC RIDGE\r\n"
              "Start:1985 01 02 WOODS HOLE\r\n End:1985 02 03 BERMUDA\r\nBathymetry\r\nMagnetics");
    EXPECT_EQ(legend_hint(e, 3, "mono"), "");
}

TEST(PlotInventoryRead, ANavigationCountPastTheFileIsRefused) {
    tamvok::testing::TempDir dir("plotinv");
    const std::filesystem::path path = dir.path() / "trkone.inv";
    // The inventory is encoded in memory so that the count can be changed before a reader sees the
    // file.
    std::vector<uint8_t> bytes = trk::encode_inventory(trackline_inventory(3));
    // Count 30000 points at byte 89 of the fixed part (record loc+3, int16 9).
    const size_t at = 24 + trk::INV_SURVEY_ENTRY::kAtLimits + 16;
    // Little-endian bytes: 0x7530 is 30000, while the file holds three points.
    bytes[at] = 0x30;
    bytes[at + 1] = 0x75;
    tamvok::testing::write_bytes(path, std::string(bytes.begin(), bytes.end()));
    // Opening is expected to succeed. The count is checked when the navigation is read, and a
    // record number beyond the file is refused in the same way.
    PlotInventory inv(path, InventoryLayout::kTrackline);
    EXPECT_THROW(inv.trackline_navigation(2), tamvok::formats::FormatError);
    EXPECT_THROW(inv.entry(100000), tamvok::formats::FormatError);
}

TEST(PlotInventoryRead, AHydrographicEntryWithItsYearsAndHint) {
    tamvok::testing::TempDir dir("plotinv");
    hyd::Inventory inv;
    inv.kind = hyd::Kind::Hydrographic;
    hyd::INV_SURVEY_ENTRY e;
    e.number = "ABCD0001";
    e.survey_id = "H10001  ";
    e.parameter_codes = "100000000100";
    // Hundredths of a degree, so 4125 is 41.25. The unit of 10'000 micro-degrees checked below
    // goes with this.
    e.extent.extent = {4125, 4050, -7010, -6995};
    e.box.first_year = 1950;
    e.box.last_year = 1951;
    e.header.set_field(1, 40, 39, "US COAST AND GEODETIC SURVEY");
    e.header.set_field(2, 19, 21, "RUDE");
    e.header.set_field(3, 1, 29, "CHARTING");
    e.header.set_field(3, 59, 4, "1950");
    e.header.set_field(3, 63, 4, "1951");
    e.header.set_field(3, 67, 12, "1:10,000");
    for (int c : {1, 2, 2, 3}) e.nav.push_back({static_cast<int16_t>(c), 0, 410000, -700000});
    inv.entries.push_back(e);
    hyd::link_entries(inv, hyd::Order::ByNumber);
    const std::filesystem::path path = dir.path() / "hydone.inv";
    hyd::write_inventory(path, inv);
    PlotInventory p(path, InventoryLayout::kHydrographic);
    const PlotEntry pe = p.entry(3);
    EXPECT_EQ(pe.north, 4125);
    EXPECT_EQ(pe.limits_unit_udeg, 10'000);
    EXPECT_EQ(pe.first_year, 1950);
    // Four points, as stored. The reading adds no closing point; that is left to flags_from_codes.
    EXPECT_EQ(p.coded_navigation(3).size(), 4u);
    // Hydrographic data has no hint by source. Its survey hint ends with the scale and names no
    // parameters, although two of the codes are set.
    EXPECT_EQ(legend_hint(pe, 5, "sour"), "");
    EXPECT_EQ(legend_hint(pe, 5, "plat"), "US COAST AND GEODETIC SURVEY\r\nRUDE");
    EXPECT_EQ(legend_hint(pe, 5, "surv"),
              "US COAST AND GEODETIC SURVEY\r\nRUDE\r\nCHARTING\r\nStart Year:1950 End "
              "Year:1951\r\nScale:1:10,000");
}

TEST(LegendHint, WykSurveys) {
    // The hint needs no file, so the entry is filled in by hand with just the fields it prints.
    PlotEntry e;
    // Digits 1, 8 and 11 are set and give the last three lines of the hint, in that order.
    e.parameter_codes = "100000010010";
    e.header.set_field(1, 34, 8, "20010203");
    e.header.set_field(2, 37, 35, "HMNZS TAKAPU");
    e.header.set_field(3, 54, 8, "19990101");
    e.header.set_field(3, 62, 8, "19991231");
    // The leading blanks are kept and show up after "Scale:". Dates are split with slashes here,
    // but with blanks in trackline hints.
    e.header.set_field(3, 70, 9, "   25000");
    e.header.set_field(5, 15, 8, "NZ123456");
    EXPECT_EQ(legend_hint(e, 6, "sour"), "");
    EXPECT_EQ(legend_hint(e, 6, "surv"),
              "Create Date:2001/02/03\r\nHMNZS TAKAPU\r\nProject Id:NZ123456\r\n"
              "Start:1999/01/01 End:1999/12/31\r\nScale:   25000\r\n"
              "Shipborne Soundings (single beam)\r\nMultibeam Bathymetry\r\nLidar");
}

}  // namespace
