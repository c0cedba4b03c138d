// The trackline search's mileage summary: the dig column, the storage estimate and the
// listing lines, checked against lines written out by hand.
#include "search_workers/trackline_listings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "search_workers/tests/listings_files.h"

namespace {

using namespace tamvok;
using tamvok::testing::crlf_lines;

using search_fixtures::Listings;

// Turns a string of digits into selection flags: '1' selects the parameter at that position, any
// other character does not. A short string leaves the remaining parameters unselected, and digits
// past the array's size are ignored.
ParameterCodes selection(std::string_view digits) {
    ParameterCodes p{};
    for (size_t k = 0; k < p.size() && k < digits.size(); ++k) p[k] = digits[k] == '1' ? 1 : 0;
    return p;
}

const std::string kTitle = "                      Geophysical Data Summary in nautical miles";
// Ends after "dig " because the four-character label of the dig column follows it; the tests
// append "recs" or "mag " themselves.
const std::string kSourceHeads =
    "Source                             Nav     Bath      Mag     Grav     Seis   ss/ref  dig ";

// A single selected parameter among 1, 2, 3 and 9 picks its own slot: 1 gives 2, 2 gives 3, 3
// gives 4 and 9 gives 5. None or several of them fall back to slot 1. For example "100100000000"
// selects 1 and 4; 4 is passed over, so 1 stands alone and gives slot 2, "bath".
TEST(TracklineListings, DigColumn) {
    struct Case {
        const char* selected;
        const char* type;
        int16_t slot;
        const char* label;
    } cases[] = {
        {"111111111000", "DIGI", 1, "recs"},  // the defaults: four of 1, 2, 3, 9
        {"010000000000", "DIGI", 3, "mag "},
        {"011000000000", "DIGI", 1, "recs"},  // parameters 2 and 3
        {"100000000000", "BOTH", 2, "bath"},
        {"001000000000", "INCL", 4, "grav"},
        {"000000001000", "ONLY", 5, "s-pt"},
        {"010000000000", "ANAL", 1, "recs"},  // never for analog data
        {"000110110000", "DIGI", 1, "recs"},  // none of 1, 2, 3, 9
        {"100100000000", "DIGI", 2, "bath"},  // parameter 4 does not count
    };
    for (const Case& c : cases) {
        const DigColumn d = dig_column(selection(c.selected), c.type);
        EXPECT_EQ(d.slot, c.slot) << c.selected << " " << c.type;
        EXPECT_EQ(d.label, c.label) << c.selected << " " << c.type;
    }
}

// The estimate is 0.000121 megabytes a record, printed in six columns with one decimal. 1312
// records give 0.158752 and print as 0.2. 100000000000 records would give 12100000.0, too wide for
// the field, which is then filled with asterisks.
TEST(TracklineListings, StorageEstimate) {
    struct Case {
        int64_t records;
        const char* text;
    } cases[] = {
        {0, "   0.1"},
        {500, "   0.1"},  // 0.0605 raised to 0.11
        {1000000, " 121.0"},
        {1312, "   0.2"},  // 0.158752
        {100000000000, "******"},
    };
    for (const Case& c : cases) {
        const std::string text = mgd77_storage_text(c.records);
        EXPECT_EQ(text, std::string(c.text) +
                            " Megabytes needed to store standard MGD77 data from this SEARCH");
        EXPECT_EQ(text.size(), 69u);
    }
}

// Halves round away from zero, so 2.5 prints as 3 and -2.5 as -3. Huge values stop at 10 to the
// 15th, since converting a float beyond the range of int64_t is undefined.
TEST(TracklineListings, PrintedMiles) {
    struct Case {
        float miles;
        int64_t printed;
    } cases[] = {{0.0f, 0},   {2.4f, 2},   {2.5f, 3},
                 {-2.5f, -3}, {72.5f, 73}, {1.0e20f, 1000000000000000}};
    for (const Case& c : cases) EXPECT_EQ(printed_miles(c.miles), c.printed) << c.miles;
}

TEST(TracklineListings, OneSurveyIsOneBlockAndTheGrandTotals) {
    Listings l;
    // The second argument chooses the Vask column of the detailed listing; false leaves it out.
    TracklineSummary s(l.out, false);
    s.write_title();
    s.write_source_heads("recs");
    s.add_survey("ALPHA MARINE LAB", "11000001", "AL8801", {30, 30, 30, 30, 0, 0}, 75);
    s.write_totals();
    EXPECT_EQ(s.surveys(), 1);
    // Six mileages of nine columns and a record count of ten. With one survey the same figures
    // serve as survey row, institution total and grand total.
    const std::string row = "       30       30       30       30        0        0        75";
    // 75 records come to 0.009075 megabytes, which is raised to the minimum and prints as 0.1. The
    // listing puts one more space before the text than mgd77_storage_text returns.
    const std::string storage =
        "    0.1 Megabytes needed to store standard MGD77 data from this SEARCH";
    // The rule of 93 dashes matches the row: 29 columns for institution and survey count, 54 for
    // the mileages and 10 for the records.
    EXPECT_EQ(l.lss(), crlf_lines({"", kTitle, "", kSourceHeads + "recs", std::string(93, '-'),
                                   "ALPHA MARINE LAB            1" + row, std::string(93, '-'),
                                   "Grand Totals                1" + row, "", "", storage}));
    // The detailed listing has a block for the institution with its own heads, rows and subtotal,
    // and then the grand totals. Here the rule is 72 wide, as the survey id takes just 8 columns
    // before the figures.
    EXPECT_EQ(
        l.lsl(),
        crlf_lines({"", kTitle, "", std::string(26, ' ') + "ALPHA MARINE LAB        ",
                    "Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig recs",
                    std::string(72, '-'), "AL8801  " + row, std::string(72, '-'), "       1" + row,
                    "", std::string(72, '-'), "       1" + row, "", "", storage}));
}

TEST(TracklineListings, InstitutionsInWalkOrderWithVaskColumn) {
    Listings l;
    TracklineSummary s(l.out, true);
    s.write_title();
    s.write_source_heads("mag ");
    s.add_survey("ALPHA", "11000001", "AL8801", {10.5f, 10.5f, 0, 0, 0, 0}, 100);
    s.add_survey("ALPHA", "11000002", "AL0901", {2.25f, 2.25f, 0, 0, 0, 0}, 20);
    // The new institution name starts a second block: in the listing, ALPHA's subtotal of two
    // surveys stands before BRAVO's heads.
    s.add_survey("BRAVO", "22000001", "BR9501", {30, 0, 30, 0, 0, 0}, 50);
    s.write_totals();
    EXPECT_EQ(s.surveys(), 3);
    EXPECT_EQ(s.grand_records(), 170);
    const std::string heads =
        "VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig mag ";
    // Nine columns wider than the rule without Vask numbers: eight digits and a space.
    const std::string rule(81, '-');
    // 10.5 + 2.25 = 12.75 prints 13; the grand 42.75 prints 43.
    EXPECT_EQ(
        l.lsl(),
        crlf_lines(
            {"",
             kTitle,
             "",
             std::string(26, ' ') + "ALPHA                   ",
             heads,
             rule,
             "11000001 AL8801         11       11        0        0        0        0       100",
             "11000002 AL0901          2        2        0        0        0        0        20",
             rule,
             "                2       13       13        0        0        0        0       120",
             "",
             std::string(26, ' ') + "BRAVO                   ",
             heads,
             rule,
             "22000001 BR9501         30        0       30        0        0        0        50",
             rule,
             "                1       30        0       30        0        0        0        50",
             "",
             rule,
             "                3       43       13       30        0        0        0       170",
             "",
             "",
             "    0.1 Megabytes needed to store standard MGD77 data from this SEARCH"}));
    EXPECT_EQ(
        l.lss(),
        crlf_lines(
            {"", kTitle, "", kSourceHeads + "mag ", std::string(93, '-'),
             "ALPHA                       2       13       13        0        0        0        0 "
             "      120",
             "BRAVO                       1       30        0       30        0        0        0 "
             "       50",
             std::string(93, '-'),
             "Grand Totals                3       43       13       30        0        0        0 "
             "      170",
             "", "", "    0.1 Megabytes needed to store standard MGD77 data from this SEARCH"}));
    // The window gets the summary's lines.
    EXPECT_NE(l.window.str().find("Grand Totals                3"), std::string::npos);
}

// write_no_hits takes the place of write_totals. In the detailed listing the message follows the
// title directly, so the blank line seen there in the other tests belongs to the institution block
// and not to the title. The summary has its column heads already, because write_source_heads goes
// to that listing alone.
TEST(TracklineListings, NoHits) {
    Listings l;
    TracklineSummary s(l.out, false);
    s.write_title();
    s.write_source_heads("recs");
    s.write_no_hits();
    EXPECT_EQ(s.surveys(), 0);
    EXPECT_EQ(l.lsl(), crlf_lines({"", kTitle, " No data with these criteria found"}));
    EXPECT_EQ(l.lss(), crlf_lines({"", kTitle, "", kSourceHeads + "recs", std::string(93, '-'),
                                   " No data with these criteria found"}));
}

}  // namespace
