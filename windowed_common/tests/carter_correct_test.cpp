/*
 * Checks depth correction by the Carter tables and the translation of charted depths between
 * units. The correction is tested as a plain function on tables passed in, both real ones compared
 * with an independent table from GMT and small ones worked by hand, and then through the shared
 * tables that are opened from the software folder. Those shared tables and the paths outlive a
 * test, so their fixture puts them back. Message boxes are answered by a Script, which has to be
 * set up before the call that asks.
 */
#include "windowed_common/carter_correct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "numerics/tests/gmt_carter.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/testing/windowed_testing.h"

namespace tamvok::windowed {
namespace {

using retrieval::testing::GmtCarter;
using testing::Script;
namespace fs = std::filesystem;

const fs::path kRefdata = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

const formats::CARTER_TABLES& real_tables() {
    // Read on first use and kept, so the 4000 rounds of the comparison do not read the files
    // again.
    static const formats::CARTER_TABLES tables = formats::read_carter_tables(kRefdata);
    return tables;
}

// Small tables: every row all area 1; area 1 reaches 400 m (T = 0 for 100 m, 251, 377, 480).
formats::CARTER_TABLES small_tables() {
    // One row per degree of latitude, each with a single pair that starts area 1 at -180 and so
    // covers all longitudes.
    std::array<std::vector<formats::CarterAreaPair>, 180> rows;
    for (auto& row : rows) row = {{-180, 1}};
    // Areas count from 1 but are stored from 0, so areas[0] is area 1. The other 84 are filler
    // that no row refers to.
    std::vector<std::vector<int32_t>> areas(85, std::vector<int32_t>{100, 200, 300});
    areas[0] = {100, 251, 377, 480};
    return formats::make_carter_tables(rows, areas);
}

TEST(CarterCorrect, AgreesWithGmtsPublishedTable) {
    const std::optional<GmtCarter> gmt = GmtCarter::load();
    if (!gmt) GTEST_SKIP() << retrieval::testing::kGmtCarterFile << " is missing";
    // A fixed seed gives the same points on every run, so a failure can be repeated.
    uint64_t seed = 13;
    const auto next = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping 11 bits leaves 53, as many as a double holds exactly, so the result is at least
        // 0 and below 1.
        return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
    };
    size_t corrected = 0, beyond = 0;
    for (int i = 0; i < 4000; ++i) {
        // Away from whole degrees, where the two cell rules part by design.
        const double lat = -89.0 + std::floor(next() * 178.0) + 0.05 + 0.9 * next();
        const double lon = -180.0 + std::floor(next() * 360.0) + 0.05 + 0.9 * next();
        // From 200.0 m up to 10199.9 m, so no draw falls under the 200 m limit below which depths
        // are left alone.
        const int32_t depth_dm = 2000 + static_cast<int32_t>(next() * 100000);
        const int h = static_cast<int>(std::nearbyint(depth_dm / 10.0));
        int32_t ours = 0;
        std::string note;
        const bool ok = carter_correct(real_tables(), depth_dm, ours, note, lat, lon);
        const auto t = gmt->bracket(gmt->zone(lat, lon), h);
        if (!t) {
            EXPECT_FALSE(ok) << lat << " " << lon << " " << h;
            // A failed correction still writes the output: the depth as it came in.
            EXPECT_EQ(ours, depth_dm);
            EXPECT_TRUE(note.starts_with("Carters Correct Fail:")) << note;
            // The search leaves out the start of the message, whose first letter is a capital just
            // past the table's end and small further on, as the cases below show.
            EXPECT_NE(note.find("greater than table max:"), std::string::npos) << note;
            ++beyond;
            continue;
        }
        const auto [t1, t2] = *t;
        // Linear between the two table values in whole numbers; the added 50 turns the division's
        // cut into rounding. With h = 230, t1 = 251 and t2 = 377: (30 x 126 + 50) / 100 = 38, so C
        // = 289.
        const int64_t c = ((h - 100 * (h / 100)) * (t2 - t1) + 50) / 100 + t1;
        // depth x C / h to the nearest decimetre, halves to even.
        const double exact = static_cast<double>(depth_dm) * static_cast<double>(c) / h;
        const int32_t expected = static_cast<int32_t>(std::nearbyint(exact));
        ASSERT_TRUE(ok) << lat << " " << lon << " " << h << " " << note;
        EXPECT_EQ(ours, expected) << lat << " " << lon << " " << h;
        ++corrected;
    }
    // Without these floors the test could pass with one of its two branches hardly visited.
    EXPECT_GT(corrected, 2500u);
    EXPECT_GT(beyond, 50u);
}

struct CarterCase {
    const char* name;
    int32_t depth_dm;
    double lat;
    double lon;
    bool ok;
    int32_t corrected;
    const char* note;
};
// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as raw bytes.
void PrintTo(const CarterCase& c, std::ostream* os) { *os << c.name; }

class CarterCases : public ::testing::TestWithParam<CarterCase> {};

TEST_P(CarterCases, BoundsMessagesAndRounding) {
    const CarterCase& c = GetParam();
    // Neither start value is a valid result, so each case also proves that both outputs are
    // written, with the note emptied on success.
    int32_t corrected = -1;
    std::string note = "stale";
    EXPECT_EQ(carter_correct(small_tables(), c.depth_dm, corrected, note, c.lat, c.lon), c.ok);
    EXPECT_EQ(corrected, c.corrected);
    EXPECT_EQ(note, c.note);
}

// Compares false with any bound, so a check written as below -90 or above 90 would let it through;
// the cases expect a bounds message.
const double kNaN = std::nan("");

// Edges worth knowing: 1994 dm rounds to 199 m and counts as success, uncorrected but with a note.
// 4000 dm gives 4000 x 480 / 400 = 4800. A longitude of -180.0000001 is refused although six
// decimals print it as -180.000000.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarterCases,
    ::testing::Values(
        // h = 250: C = (50 x 126 + 50) div 100 + 251 = 314; 2500 x 314 / 250 = 3140.
        CarterCase{"interpolated", 2500, 10.5, 20.5, true, 3140, ""},
        // 199.5 m rounds to 200 (halves to even): C = 251, 1995 x 251 / 200 = 2503.6.
        CarterCase{"h_200_by_rounding", 1995, 0.5, 0.5, true, 2504, ""},
        CarterCase{"under_200", 1994, 0.5, 0.5, true, 1994,
                   "Note: Uncorrected depth less than 200. No correction applied."},
        // 2001 dm: h = 200, C = 251: 2001 x 251 / 200 = 2511.255.
        CarterCase{"rounds_to_nearest", 2001, 0.5, 0.5, true, 2511, ""},
        // The table's last depth (400 m) uses its last word; one metre more fails.
        CarterCase{"last_table_depth", 4000, 0.5, 0.5, true, 4800, ""},
        CarterCase{"beyond_last_by_a_metre", 4010, 0.5, 0.5, false, 4010,
                   "Carters Correct Fail:Uncorrected depth greater than table max:401.0"},
        CarterCase{"beyond_table", 5000, 0.5, 0.5, false, 5000,
                   "Carters Correct Fail:uncorrected depth greater than table max:500.0"},
        CarterCase{"lon_180_is_minus_180", 2500, 0.5, 180.0, true, 3140, ""},
        CarterCase{"lon_below_minus_180", 2500, 0.5, -180.0000001, false, 2500,
                   "Carters Correct Fail:Longitude out of (-180 to +180) Bounds:-180.000000"},
        CarterCase{"lat_above_90", 2500, 90.5, 0.5, false, 2500,
                   "Carters Correct Fail:Latitude out of (-90 to +90) Bounds:90.500000"},
        CarterCase{"lat_90_row_0", 2500, 90.0, 0.5, true, 3140, ""},
        CarterCase{"lat_minus_90_row_179", 2500, -90.0, 0.5, true, 3140, ""},
        CarterCase{"nan_latitude", 2500, kNaN, 0.5, false, 2500,
                   "Carters Correct Fail:Latitude out of (-90 to +90) Bounds:NAN"},
        CarterCase{"nan_longitude", 2500, 0.5, kNaN, false, 2500,
                   "Carters Correct Fail:Longitude out of (-180 to +180) Bounds:NAN"}),
    [](const ::testing::TestParamInfo<CarterCase>& info) { return info.param.name; });

TEST(CarterCorrect, ProductsDoNotWrap) {
    // A long table: area 1 reaches 100,000 m with T = k x 100 (C = h).
    std::array<std::vector<formats::CarterAreaPair>, 180> rows;
    for (auto& row : rows) row = {{-180, 1}};
    std::vector<std::vector<int32_t>> areas(85, std::vector<int32_t>{100, 200});
    // The filler has to go first, or the new values would be appended behind it and stand for the
    // wrong depths.
    areas[0].clear();
    for (int k = 1; k <= 1000; ++k) areas[0].push_back(k * 100);
    const formats::CARTER_TABLES tables = formats::make_carter_tables(rows, areas);
    int32_t corrected = 0;
    std::string note;
    // 950,000 dm x C (95,000) passes 2^31.
    ASSERT_TRUE(carter_correct(tables, 950000, corrected, note, 0.5, 0.5)) << note;
    // C equals h in this table, so the depth must come back unchanged: 950,000 x 95,000 =
    // 90,250,000,000, divided by 95,000. A 32-bit product would give something else.
    EXPECT_EQ(corrected, 950000);
}

class CarterTablesOpen : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so open tables or a changed path do not leak into the
    // next test.
    void TearDown() override {
        CloseCarterTables();
        ResetIniState();
    }
};

TEST_F(CarterTablesOpen, FromTheSoftwareFolder) {
    Paths[kPathSoftware] = kRefdata.string() + "/";
    ASSERT_TRUE(OpenCarterTables());
    int32_t corrected = 0;
    std::string note;
    EXPECT_TRUE(CarterCorrect(1994, corrected, note, 10.5, 20.5));
    CloseCarterTables();
    // 3000 m needs the tables, so once they are closed the call fails and hands the depth back
    // unchanged.
    EXPECT_FALSE(CarterCorrect(30000, corrected, note, 10.5, 20.5));
    EXPECT_EQ(corrected, 30000);
    EXPECT_TRUE(note.starts_with("Carters Correct Fail:"));
}

TEST_F(CarterTablesOpen, MissingTablesAreReported) {
    Paths[kPathSoftware] = "/no/such/software/";
    Script script;
    script.answer("Error, Unable to open Carters Tables Files!", Answer::kOk);
    EXPECT_FALSE(OpenCarterTables());
    // The scripted answer names only part of the box's text; this checks that the user is also
    // told the consequence.
    EXPECT_NE(script.asked().at(0).text.find("Depths cannot be corrected."), std::string::npos);
}

// Some codes pack a fraction into the digits: 53 under 125 is 5 fathoms 3 feet, or 5.5 fathoms,
// and 1234 under 128 is 12 3/4 feet. Results are in tenths: of a metre for kind 2, of a foot for
// 3, of a fathom for 4.
struct UnitCase {
    int32_t value;
    int16_t code;
    uint8_t kind;
    int32_t expected;
};
// The kind is printed as an int because a uint8_t would come out as a character.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.value << "_code" << c.code << "_kind" << int(c.kind);
}

class TranslateDepth : public ::testing::TestWithParam<UnitCase> {};

// The last three cases expect 999999: for that value itself, for code 0 and for kind 7. No script
// is installed, so a message box here would fail the test.
TEST_P(TranslateDepth, ByTheUnitTable) {
    const UnitCase& c = GetParam();
    EXPECT_EQ(translate_depth(c.value, c.code, c.kind), c.expected);
}

// Expectations by hand from the unit table.
INSTANTIATE_TEST_SUITE_P(
    Codes, TranslateDepth,
    ::testing::Values(
        UnitCase{53, 125, 2, 101},       // 5.5 fathoms x 18.288 = 100.584
        UnitCase{53, 125, 3, 330},       // 5.5 x 60
        UnitCase{53, 125, 4, 55},        // 5.5 x 10
        UnitCase{10, 126, 2, 30},        // 30.48
        UnitCase{10, 126, 3, 100},
        UnitCase{10, 126, 4, 17},        // 16.67
        UnitCase{3, 126, 4, 5},          // 5.0 exactly
        UnitCase{9, 126, 4, 15},         // 15.0 exactly
        UnitCase{100, 127, 2, 30},       // 30.48
        UnitCase{100, 127, 3, 100},
        UnitCase{15, 127, 4, 2},         // 2.5 -> 2 (halves to even)
        UnitCase{21, 127, 4, 4},         // 3.5 -> 4
        UnitCase{1234, 128, 3, 128},     // 12 3/4 feet = 127.5 -> 128
        UnitCase{1234, 128, 2, 39},      // 12.75 x 3.048 = 38.862
        UnitCase{10, 129, 2, 183},       // 182.88
        UnitCase{10, 129, 3, 600},
        UnitCase{10, 129, 4, 100},
        UnitCase{25, 130, 2, 46},        // 45.72
        UnitCase{25, 130, 3, 150},
        UnitCase{25, 130, 4, 25},
        UnitCase{312, 131, 4, 35},       // 3 1/2 fathoms x 10
        UnitCase{100, 710, 2, 1000},
        UnitCase{100, 710, 3, 3281},     // 3280.84
        UnitCase{100, 710, 4, 547},      // 546.807
        UnitCase{1000, 711, 2, 1000},
        UnitCase{1000, 711, 3, 3281},    // 3280.84
        UnitCase{1000, 711, 4, 547},     // 546.807
        UnitCase{999999, 125, 2, 999999},
        UnitCase{120, 0, 2, 999999},
        UnitCase{120, 710, 7, 999999}));

TEST(TranslateDepthPass, AnUnknownCodeIsReportedOncePerPass) {
    Script script;
    script.answer("Illegal Units Carto Code: 42", Answer::kOk)
        .answer("No fraction denominator in depth 120", Answer::kOk);
    // Remembers what it has reported, so it has to outlive the loop; one object per record would
    // ask every time.
    DepthTranslation pass;
    for (int record = 0; record < 50; ++record) {
        // The depth differs in each round while the code stays 42, so reports must be matched by
        // code and not by value.
        EXPECT_EQ(pass.translate_depth(100 + record, 42, kDecimetres), kNoDepth);
        EXPECT_EQ(pass.translate_depth(120, 128, kDecimetres), kNoDepth);  // 1 and 2/0 feet
    }
    // 100 failed translations lead to two boxes, one for each cause.
    EXPECT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked().at(0).text,
              "translate_depth Conversion ERROR!\r\nIllegal Units Carto Code: 42");
    EXPECT_EQ(pass.failures().size(), 2u);
}

}  // namespace
}  // namespace tamvok::windowed
