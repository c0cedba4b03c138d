/*
 * Checks the text that the search listings send to the console window and to two listing files,
 * mainly against expected output spelled out in full. Every test works on a Listings object of its
 * own, writing through its out member and reading the results back through window, lss and lsl.
 * The summary tests follow the order of a search: headings, hits, then either the totals or the
 * line for no hits. The storage estimate is tested apart, as formatted numbers.
 */
#include "search_workers/search_listings.h"

#include <gtest/gtest.h>

#include "formats/fields.h"
#include "search_workers/tests/listings_files.h"

namespace {

using namespace tamvok;

using search_fixtures::Listings;

TEST(SearchListings, WriteOut) {
    struct Case {
        // Flag 1 puts an empty line before the text. Lines end in CR LF in both files but in LF
        // alone in the window.
        int32_t flag;
        std::string file;
        std::string window;
    } cases[] = {
        {0, " text\r\n", " text\n"},
        {1, "\r\n text\r\n", "\n text\n"},
    };
    for (const Case& c : cases) {
        // A new object for each case, since the files and window would otherwise still hold the
        // text of the case before.
        Listings l;
        l.out.WRITE_OUT(c.flag, "text");
        EXPECT_EQ(l.window.str(), c.window);
        EXPECT_EQ(l.lss(), c.file);
        EXPECT_EQ(l.lsl(), c.file);
    }
}

TEST(SearchListings, StorageEstimate) {
    struct Case {
        // The case of ten million points shows the rates, 38 and 14 bytes a point. 5000 points
        // then give 0.19 and 0.07, printed as 0.2 and 0.1. Five billion give 190000.0 and 70000.0,
        // too wide for six columns, hence the asterisks.
        int64_t points;
        const char* ascii;
        const char* binary;
    } cases[] = {
        {0, "   0.1", "   0.1"},
        {1000, "   0.1", "   0.1"},  // 0.038 and 0.014 raised to 0.11
        {10000000, " 380.0", " 140.0"},
        {5000, "   0.2", "   0.1"},
        {5000000000, "******", "******"},  // beyond the field
    };
    for (const Case& c : cases) {
        StorageEstimate e = storage_estimate(c.points);
        // Compares at one decimal as the listing prints it, so 0.11 and 0.1 count as equal here.
        EXPECT_EQ(formats::format_f(e.ascii_mb, 6, 1), c.ascii) << c.points;
        EXPECT_EQ(formats::format_f(e.binary_mb, 6, 1), c.binary) << c.points;
    }
}

TEST(SearchListings, WykOneCoverage) {
    Listings l;
    HydWykSummary summary(l.out, true);
    summary.write_headings();
    summary.add_hit("AB", "Arctic Basin", "AB000001", "CA000001", {10, 1, 2, 3, 4, 5});
    summary.add_hit("AB", "Arctic Basin", "AB000002", "CA000002", {20, 2, 3, 4, 5, 6});
    summary.write_totals();
    // Sums of the two hits, 10 + 20 = 30, 1 + 2 = 3 and so on. With a single coverage the same
    // figures serve for its row, its totals and the grand totals.
    const std::string six1 = "         30          3          5          7          9         11";
    EXPECT_EQ(l.lss(),
              "\r\n          Wyk Bathymetry Summary - Numbers of (complete) Survey points\r\n\r\n"
              " Coverage               Num-Surv  Bathymetry Singlebeam  Multibeam      Lidar    "
              "Alt/Sat   Features\r\n"
              " " +
                  std::string(98, '-') +
                  "\r\n"
                  " Arctic Basin                  2 " +
                  six1 +
                  "\r\n"
                  " " +
                  std::string(98, '-') +
                  "\r\n"
                  " Grand Totals" +
                  std::string(13, ' ') + "     2 " + six1 +
                  "\r\n\r\n\r\n"
                  "    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   \r\n"
                  "    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH\r\n");
    // This file has a row for each survey under its coverage name, where the other has one row for
    // each coverage.
    EXPECT_EQ(l.lsl(),
              "\r\n          Wyk Bathymetry Summary - Numbers of (complete) Survey points\r\n"
              "\r\n" +
                  std::string(32, ' ') +
                  "Arctic Basin            \r\n\r\n"
                  " WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   "
                  "Features\r\n"
                  " " +
                  std::string(86, '-') +
                  "\r\n"
                  " AB000001  CA000001           10          1          2          3          4    "
                  "      5\r\n"
                  " AB000002  CA000002           20          2          3          4          5    "
                  "      6\r\n"
                  " " +
                  std::string(86, '-') +
                  "\r\n"
                  " Totals           2  " +
                  six1 +
                  "\r\n\r\n"
                  " " +
                  std::string(86, '-') +
                  "\r\n"
                  " Grand Totals     2  " +
                  six1 +
                  "\r\n\r\n\r\n"
                  "    0.1 Megabytes needed to store ASCII HYD93 data from this SEARCH   \r\n"
                  "    0.1 Megabytes needed to store Binary HYD93 data from this SEARCH\r\n");
}

TEST(SearchListings, CountsBeyond32Bits) {
    Listings l;
    HydWykSummary summary(l.out, false);
    // A hydrographic hit has three figures, not six. Each 3000000000 is already above the signed
    // 32-bit limit of 2147483647, and the sum of two is above the unsigned limit of 4294967295 as
    // well.
    summary.add_hit("P", "P", "V1", "S1", {3000000000, 3000000000, 0});
    summary.add_hit("P", "P", "V2", "S2", {3000000000, 3000000000, 0});
    summary.write_totals();
    EXPECT_EQ(summary.grand_totals()[0], 6000000000);
    EXPECT_NE(l.lss().find("   6000000000   6000000000"), std::string::npos);
}

TEST(SearchListings, NoHits) {
    Listings l;
    HydWykSummary summary(l.out, false);
    summary.write_headings();
    // Takes the place of write_totals when nothing was added.
    summary.write_no_hits();
    // No column headings are expected here: in this file they come beneath a coverage name, and no
    // hit supplied one.
    EXPECT_EQ(l.lsl(),
              "\r\n   Hydrographic Data Summary (numbers of points)\r\n No data with these "
              "criteria found\r\n");
    EXPECT_EQ(l.lss(),
              "\r\n   Hydrographic Data Summary (numbers of points)\r\n\r\n"
              " Platform            Surveys    Navigation    Soundings     Features\r\n"
              " " +
                  std::string(67, '-') + "\r\n No data with these criteria found\r\n");
}

}  // namespace
