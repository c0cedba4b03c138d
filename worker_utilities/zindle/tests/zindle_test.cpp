// The depth tool's two lookups and corrections on the real Carter tables, against GMT's
// published table (read by the tests' own reader of GMT's layout), and the debug lines of
// the lookup on small tables whose words are known.
#include "worker_utilities/zindle/zindle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "numerics/tests/gmt_carter.h"
#include "worker_utilities/zindle/bodc_carter.h"

namespace {

using namespace tamvok;
using namespace tamvok::utilities::zindle;
using tamvok::retrieval::testing::GmtCarter;
using tamvok::retrieval::testing::kGmtCarterFile;

// Reads the tables at the first call and keeps them for the rest of the process, so the tests
// share one copy and the reference stays valid.
const formats::CARTER_TABLES& real_tables() {
    static const formats::CARTER_TABLES tables = formats::read_carter_tables(
        std::filesystem::path(TAMVOK_SOURCE) / "sampledata" / "refdata");
    return tables;
}

// GMT's whole-metre true depth C for a whole-metre depth h by the tables' integer rounding,
// nothing beyond the zone's table.
std::optional<int64_t> gmt_true_depth(const GmtCarter& gmt, int zone, int32_t h) {
    // Mirrors the tool's limit: below 200 m the depth is its own answer, and the zone is not
    // looked at.
    if (h < 200) return h;
    const auto t = gmt.bracket(zone, h);
    if (!t) return std::nullopt;
    // 2346 between 2330 and 2432 gives (46 * 102 + 50) / 100 = 47, so 2377.
    return ((h - 100 * (h / 100)) * (t->second - t->first) + 50) / 100 + t->first;
}

// Walks a grid over the globe and compares both lookups, and both corrections at each depth, with
// GMT's table. Each correction is checked with the area of its own lookup, since the two areas may
// differ.
TEST(ZindleCarter, BothMethodsAgreeWithGmtsTable) {
    const std::optional<GmtCarter> gmt = GmtCarter::load(kGmtCarterFile);
    if (!gmt) GTEST_SKIP() << kGmtCarterFile << " (Debian package gmt-common) is missing";
    const formats::CARTER_TABLES& t = real_tables();
    // 199.4 rounds to 199 and stays unchanged, while 999.5 rounds up to 1000 and so starts a new
    // hundred of the table.
    const float depths[] = {150.0f, 199.4f, 250.4f, 999.5f, 2345.6f, 4000.0f, 5210.3f, 7777.7f};
    int compared = 0;
    int differing_rows = 0;
    // Steps of 2.5 and 7.25 are exact in binary, so adding them up brings no error and whole
    // degrees are met exactly. The test for a zero fraction below depends on that.
    for (double lat = -90.0; lat <= 90.0; lat += 2.5) {
        for (double lon = -180.0; lon <= 180.0; lon += 7.25) {
            SCOPED_TRACE(::testing::Message() << lat << " " << lon);
            std::vector<std::string> lines;
            // FINDAREA may change the longitude it is given, so it gets a copy and the loop
            // variable stays intact.
            double l = lon;
            const int area = FINDAREA(t, lat, l, false, lines);
            const int zone = gmt->zone(lat, lon == 180.0 ? -180.0 : lon);
            EXPECT_EQ(area, zone);
            EXPECT_TRUE(lines.empty());

            // The second lookup takes the row one degree further north at whole negative
            // latitudes (and area 1 at the pole).
            const double D = std::trunc(lat);
            const double G = std::trunc(lon);
            // Cutting towards zero gives both parts the sign of the value, as FINAR requires: -2.5
            // becomes -2 and -500000.
            const auto m = static_cast<int32_t>(std::lround((lat - D) * 1e6));
            const auto n = static_cast<int32_t>(std::lround((lon - G) * 1e6));
            // At -10 the second lookup reads the row of -9, so GMT is asked one degree further
            // north.
            const bool whole_negative = lat < 0 && m == 0;
            const int bodc_zone = lat == 90.0 ? 1
                                              : gmt->zone(whole_negative ? lat + 1.0 : lat,
                                                          lon == 180.0 ? -180.0 : lon);
            EXPECT_EQ(
                FINAR(t, static_cast<int32_t>(D), m, static_cast<int32_t>(G), n, false, lines),
                bodc_zone);
            if (bodc_zone != zone) ++differing_rows;

            for (float depth : depths) {
                const int32_t d = static_cast<int32_t>(std::lround(depth));
                const std::optional<int64_t> c = gmt_true_depth(*gmt, zone, d);
                // FINAR has added its "Orig:" line even without debug; it must go before the lines
                // of DEPTHCORR are compared.
                lines.clear();
                const float corrected = DEPTHCORR(t, depth, area, lines);
                if (d < 200) {
                    EXPECT_EQ(corrected, depth);
                } else if (c) {
                    // Exact equality holds because both sides do the same 32-bit steps in the same
                    // order.
                    EXPECT_EQ(corrected, static_cast<float>(*c) * depth / static_cast<float>(d))
                        << depth;
                } else {
                    EXPECT_EQ(corrected, kNoCorrection) << depth;
                    EXPECT_EQ(lines, std::vector<std::string>{
                                         "observed depth greater than table maximum"});
                }
                const std::optional<int64_t> cb = gmt_true_depth(*gmt, bodc_zone, d);
                EXPECT_EQ(DCORR(t, d,
                                FINAR(t, static_cast<int32_t>(D), m, static_cast<int32_t>(G), n,
                                      false, lines)),
                          cb ? *cb : kNoDepth)
                    << depth;
                ++compared;
            }
        }
    }
    // The grid has 73 latitudes, 50 longitudes and 8 depths, 29200 comparisons in all; the bound
    // guards against a loop that hardly runs.
    EXPECT_GT(compared, 10000);
    // At least one point must show the two lookups apart, or the special case for whole negative
    // latitudes would be untested.
    EXPECT_GT(differing_rows, 0);
}

TEST(ZindleCarter, DepthCorrectionEdges) {
    const formats::CARTER_TABLES& t = real_tables();
    std::vector<std::string> lines;
    // Area 7 (58 N 20 E) reaches 600 m: its last table depth, then 1 m more.
    double lon = 20;
    const int area = FINDAREA(t, 58, lon, false, lines);
    ASSERT_EQ(area, 7);
    // Index 6 is the depth for 600 m, as each step of the index is 100 m.
    const int32_t last = t.table_depth_m(7, 6);
    EXPECT_EQ(DEPTHCORR(t, 600.0f, 7, lines), static_cast<float>(last));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(DEPTHCORR(t, 601.0f, 7, lines), kNoCorrection);
    EXPECT_EQ(lines, std::vector<std::string>{"observed depth greater than table maximum"});
    // 600 has no right neighbour in the table and is read directly; 601 would need one and gets
    // none.
    EXPECT_EQ(DCORR(t, 600, 7), last);
    EXPECT_EQ(DCORR(t, 601, 7), kNoDepth);

    lines.clear();
    EXPECT_EQ(DEPTHCORR(t, 150.0f, 7, lines), 150.0f);
    EXPECT_EQ(lines, std::vector<std::string>{"depth less than 200 meters; no change"});
    // 199.5 m rounds to 200: corrected from the table, scaled back by 199.5 / 200.
    lines.clear();
    EXPECT_EQ(DEPTHCORR(t, 199.5f, 7, lines),
              static_cast<float>(t.table_depth_m(7, 2)) * 199.5f / 200.0f);

    // The value for no area, and the numbers just below and just above the range 1..85.
    for (int bad : {kNoArea, 0, 86}) {
        lines.clear();
        EXPECT_EQ(DEPTHCORR(t, 2000.0f, bad, lines), kNoCorrection);
        EXPECT_EQ(lines, std::vector<std::string>{"bad area: " + std::to_string(bad)});
        EXPECT_EQ(DCORR(t, 2000, bad), kNoDepth);
    }
    EXPECT_EQ(DCORR(t, 150, 7), 150);
    // Halves round away from zero, on both sides of it.
    EXPECT_EQ(whole_metres(250.5f), 251);
    EXPECT_EQ(whole_metres(-0.5f), -1);
    EXPECT_EQ(depth_text(kNoCorrection), "-999.00");
    EXPECT_EQ(depth_text(150.0f), "150.00");
}

// Tables with area 1 everywhere but the band 10..9 N east of 0 (area 2 from 0, area 1 again
// from 90): row 80's pairs stand at words 341, 343, 345 (records 342, 344, 346).
formats::CARTER_TABLES small_tables() {
    std::array<std::vector<formats::CarterAreaPair>, 180> rows;
    for (auto& row : rows) row = {{-180, 1}};
    // 181 row words come first, then two words for each of the 80 rows before this one: 181 + 160
    // = 341. Three pairs fill six words, so the row ends before word 347.
    rows[80] = {{-180, 1}, {0, 2}, {90, 1}};
    // Every one of the 85 areas needs a table, but the lookups tested here never read the depths.
    std::vector<std::vector<int32_t>> tables(85, std::vector<int32_t>{100, 200});
    return formats::make_carter_tables(rows, tables);
}

// Goes through each way the walk over a row can end. At -0.5 it stops at the pair starting at 0,
// so record 344 is shown though the area comes from the pair before; 0 and 180 meet a start
// exactly; 120 runs past the last pair.
TEST(ZindleCarter, DebugLinesOfBothLookups) {
    const formats::CARTER_TABLES t = small_tables();
    struct Case {
        double lon;
        int area;
        std::string final_line;
    } cases[] = {{-0.5, 1, "DEBUG final3 irec= 344"},
                 {0.0, 2, "DEBUG final2 irec= 344"},
                 {120.0, 1, "DEBUG final1 irec= 346"},
                 {180.0, 1, "DEBUG final2 irec= 342"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon);
        std::vector<std::string> lines;
        double lon = c.lon;
        EXPECT_EQ(FINDAREA(t, 9.5, lon, true, lines), c.area);
        // The key is the longitude rounded down, but the cast cuts towards zero; -0.5 must
        // therefore be given as -1, and 180 as its other name -180.
        const int key = c.lon == -0.5 ? -1 : (c.lon == 180.0 ? -180 : static_cast<int>(c.lon));
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "******************* DEBUG 2 ilat= 81",
                             "   ********************  DEBUG 2 ilon= " + std::to_string(key),
                             "DEBUG irec1,irec2,irec= 341 347 342", c.final_line}));
        if (c.lon == 180.0) {
            EXPECT_EQ(lon, -180.0);
        }
    }
    std::vector<std::string> lines;
    // The second lookup names the pair taken with "final1" even when the start is met exactly,
    // unlike the first.
    EXPECT_EQ(FINAR(t, 9, 500000, 0, 0, true, lines), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Orig: latd,latm,lond,lonm= 9 500000 0 0",
                         "******************* BODC ilat= 81", "******************* BODC ilon= 0",
                         "BODC irec1,irec2,irec= 341 347 342", "BODC final1 irec= 344"}));
    lines.clear();
    EXPECT_EQ(FINAR(t, 90, 0, 10, 0, true, lines), 1);
    // The pole is answered before a row is chosen, so no row or longitude lines come before this
    // one.
    EXPECT_EQ(lines.back(), "BODC final2 irec= 0");
    // Opposite signs of degrees and fraction give no area.
    EXPECT_EQ(FINAR(t, 9, -5, 0, 0, false, lines), kNoArea);
    // The latitude parts agree here, so it is the longitude that is refused.
    EXPECT_EQ(FINAR(t, 9, 5, -3, 7, false, lines), kNoArea);
}

}  // namespace
