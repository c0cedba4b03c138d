#include "numerics/carter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "numerics/tests/gmt_carter.h"
#include "platform/tests/test_files.h"

using namespace tamvok;
using namespace tamvok::retrieval;
using tamvok::retrieval::testing::GmtCarter;
using tamvok::retrieval::testing::kGmtCarterFile;
using tamvok::testing::TempDir;
namespace fs = std::filesystem;
namespace formats = tamvok::formats;

namespace {

const fs::path kRefdata = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

const CarterCorrector& real_tables() {
    static const CarterCorrector corrector = CarterCorrector::open(kRefdata);
    return corrector;
}

}  // namespace

TEST(Carter, WrapsLongitudes) {
    struct Case {
        double in, out;
    } cases[] = {{0, 0},      {-180, -180},  {180, -180},   {190, -170},        {-190, 170},
                 {540, -180}, {359.5, -0.5}, {-359.5, 0.5}, {179.999, 179.999}, {-725, -5}};
    for (const Case& c : cases) EXPECT_NEAR(carter_wrap_longitude(c.in), c.out, 1e-9) << c.in;
}

TEST(Carter, PublishedSampleCorrections) {
    // True depths C for whole-metre depths h (computed by the table's rules and checked
    // against GMT); the travel time giving h is h / 750 s, so hd = 10 h and the corrected
    // depth is 10 C decimetres.
    struct Case {
        double lat, lon;
        int h;
        int area;
        std::optional<int> c;
    } cases[] = {
        {30, -40, 2000, 18, 2005},
        {30, -40, 2050, 18, 2055},
        {20, 38.5, 2250, 75, 2330},
        {35, 18, 4321, 45, 4450},
        {43, 34, 1999, 46, 1979},
        {85, 0, 3456, 1, 3398},
        {-60, 90, 5555, 34, 5545},
        {58, 20, 600, 7, 577},
        {58, 20, 601, 7, std::nullopt},
        {0, -180, 250, 53, 256},
        {-10.5, -0.5, 7777, 24, std::nullopt},
        {90, 0, 250, 1, 241},
        {-90, 0, 250, 32, 241},
    };
    for (const Case& c : cases) {
        const int32_t twt_e4s = static_cast<int32_t>(std::lround(c.h / 0.075));
        const float twt = static_cast<float>(twt_e4s) / 10000.0f;
        ASSERT_EQ(std::lround(twt * 750.0), c.h);
        const CarterCall call = real_tables().CARTER(c.lat, c.lon, twt);
        EXPECT_EQ(call.area, c.area) << c.lat << " " << c.lon;
        const int32_t hd = nominal_depth_dm(twt);
        if (c.c) {
            EXPECT_EQ(call.corrected_dm, static_cast<int32_t>(std::trunc(double(*c.c) * hd / c.h)));
            EXPECT_TRUE(call.window_lines.empty());
        } else {
            EXPECT_EQ(call.corrected_dm, kCarterFailed);
            EXPECT_EQ(call.window_lines,
                      std::vector<std::string>{"Carter's Table Maximum exceeded by depth:" +
                                               formats::format_i(c.h, 6) + " meters"});
        }
    }
}

TEST(Carter, DepthsFromTravelTimes) {
    struct Case {
        int32_t twt;
        double lat, lon;
        int32_t depth;
        std::string code;
        size_t lines;
    } cases[] = {
        // 2000 m in area 18: ten times the table's 2005 m.
        {26667, 30, -40, 20050, "63", 0},
        // 150 m: no table is read.
        {2000, 30, -40, 1500, "63", 0},
        // Travel time 0: Carter gives 0, so the 1500 m/s depth, code 97, with its note.
        {0, 30, -40, 0, "97", 3},
        // Beyond the Baltic's 600 m table.
        {8014, 58, 20, 6011, "97", 4},
        // A longitude beyond 180 is wrapped, not clamped: 220 E is 140 W (area 52, not 53's -180).
        {26667, 20, 200, 19880, "63", 0},
    };
    for (const Case& c : cases) {
        const TravelTimeDepth d =
            real_tables().depth_from_travel_time(c.twt, c.lat, c.lon, "TRK00001");
        EXPECT_EQ(d.depth_dm, c.depth) << c.twt;
        EXPECT_EQ(d.code, c.code) << c.twt;
        EXPECT_EQ(d.corrected(), c.code == "63");
        EXPECT_EQ(d.window_lines.size(), c.lines) << c.twt;
        if (c.code == "97") {
            const size_t n = d.window_lines.size();
            EXPECT_EQ(d.window_lines[n - 3], "TRK00001: Unable to Correct depth with Carter's");
            EXPECT_EQ(d.window_lines[n - 2],
                      "Corrected value will be based on 1500 meters/sec sound velocity.");
            EXPECT_EQ(d.window_lines[n - 1], "");
        }
    }
    const TravelTimeDepth debug = real_tables().depth_from_travel_time(0, 0, 0, "TRK1    ", true);
    ASSERT_EQ(debug.window_lines.size(), 4u);
    EXPECT_EQ(debug.window_lines[2], "TRK1:Carter Fail. Use 1500 m/s    0.0000       0       0 97");
    // The wrapped longitude finds the same area as its equivalent.
    EXPECT_EQ(real_tables().CARTER(20, 200, 2.6667f).area,
              real_tables().CARTER(20, -160, 2.6667f).area);
    EXPECT_EQ(real_tables().CARTER(20, 200, 2.6667f).area, 52);
}

TEST(Carter, APositionWithoutAnAreaFailsWhateverCameBefore) {
    // Tables whose rows start at 0 E: positions west of 0 have no area.
    std::array<std::vector<formats::CarterAreaPair>, 180> rows;
    for (auto& row : rows) row = {{0, 2}, {90, 1}};
    std::vector<std::vector<int32_t>> tables(85);
    for (int a = 0; a < 85; ++a) {
        for (int k = 1; k <= 30; ++k) tables[static_cast<size_t>(a)].push_back(k * 100 + (a + 1));
    }
    const CarterCorrector corrector(formats::make_carter_tables(rows, tables));
    const CarterCall east = corrector.CARTER(10, 45, 4.0f);  // 3000 m in area 2
    EXPECT_EQ(east.area, 2);
    EXPECT_EQ(east.corrected_dm, 30020);
    const CarterCall west = corrector.CARTER(10, -45, 4.0f);
    EXPECT_EQ(west.area, 0);
    EXPECT_EQ(west.corrected_dm, kCarterFailed);
    EXPECT_EQ(west.window_lines,
              std::vector<std::string>{"PROGRAM ERROR impossible carter area is 0"});
    const TravelTimeDepth d = corrector.depth_from_travel_time(40000, 10, -45, "T");
    EXPECT_EQ(d.depth_dm, 30000);
    EXPECT_EQ(d.code, "97");
}

// Tables whose last word (3000 m, k = 30) of each area is the given true depth; area a
// covers longitudes -180 + 10 (a - 1) .. -170 + 10 (a - 1) in every row.
CarterCorrector corrector_with_last_words(const std::vector<int32_t>& last_words) {
    std::array<std::vector<formats::CarterAreaPair>, 180> rows;
    for (auto& row : rows) {
        for (size_t a = 0; a < last_words.size(); ++a) {
            row.push_back({-180 + 10 * static_cast<int32_t>(a), static_cast<int32_t>(a + 1)});
        }
    }
    std::vector<std::vector<int32_t>> tables(85);
    for (size_t a = 0; a < tables.size(); ++a) {
        for (int k = 1; k < 30; ++k) tables[a].push_back(k * 100);
        tables[a].push_back(a < last_words.size() ? last_words[a] : 3000);
    }
    return CarterCorrector(formats::make_carter_tables(rows, tables));
}

TEST(Carter, ACorrectedDepthTheFieldCannotHoldFails) {
    // 4 s: h = 3000 m and hd = 30000 dm, so the corrected depth is ten times the true depth.
    // 3.9996 s: h = 3000 m and hd = 29997 dm.
    struct Case {
        std::string name;
        int32_t twt_e4s;
        int32_t true_m;
        int32_t corrected_dm;
    } cases[] = {
        {"ordinary", 40000, 3002, 30020},
        {"largest the field holds", 40000, 99999, 999990},
        {"one beyond the field", 40000, 100000, kCarterFailed},
        {"the field's no-depth value", 39996, 100010, kCarterFailed},  // 999999.99
        {"just under it", 39996, 100009, 999989},
        {"beyond int32 once scaled", 40000, 2147483000, kCarterFailed},
        {"int32 maximum", 40000, std::numeric_limits<int32_t>::max(), kCarterFailed},
        {"negative", 40000, -5, kCarterFailed},
        {"int32 minimum", 40000, std::numeric_limits<int32_t>::min(), kCarterFailed},
        {"zero", 40000, 0, 0},
    };
    std::vector<int32_t> last_words;
    for (const Case& c : cases) last_words.push_back(c.true_m);
    const CarterCorrector corrector = corrector_with_last_words(last_words);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const double lon = -175.0 + 10.0 * static_cast<double>(i);
        const float twt = static_cast<float>(c.twt_e4s) / 10000.0f;
        const CarterCall call = corrector.CARTER(10, lon, twt);
        EXPECT_EQ(call.area, static_cast<int>(i + 1)) << c.name;
        EXPECT_EQ(call.corrected_dm, c.corrected_dm) << c.name;
        EXPECT_TRUE(call.window_lines.empty()) << c.name;

        // A record falls back to 1500 m/s whenever the correction failed.
        const TravelTimeDepth d = corrector.depth_from_travel_time(c.twt_e4s, 10, lon, "T1", true);
        EXPECT_EQ(d.carter_result, c.corrected_dm) << c.name;
        if (c.corrected_dm > 0) {
            EXPECT_EQ(d.depth_dm, c.corrected_dm) << c.name;
            EXPECT_EQ(d.code, "63") << c.name;
        } else {
            const int32_t hd = nominal_depth_dm(twt);
            EXPECT_EQ(d.depth_dm, hd) << c.name;
            EXPECT_EQ(d.code, "97") << c.name;
            ASSERT_EQ(d.window_lines.size(), 4u) << c.name;
            EXPECT_EQ(d.window_lines[2],
                      "T1:Carter Fail. Use 1500 m/s" + formats::format_f(twt, 10, 4) +
                          formats::format_i(c.corrected_dm, 8) + formats::format_i(hd, 8) + " 97")
                << c.name;
        }
    }
}

TEST(Carter, ATravelTimeWhoseDepthIsNotAnInt32Fails) {
    const CarterCorrector corrector = corrector_with_last_words({3001});
    struct Case {
        float twt_s;
        int32_t corrected_dm;
    } cases[] = {
        {4.0f, 30010},
        // 1500 m/s depth of the largest int32 travel time in 1/10000 s: still an int32.
        {214748.36f, kCarterFailed},  // beyond the table
        {3.0e5f, kCarterFailed},
        {1.0e30f, kCarterFailed},
        {-1.0e30f, kCarterFailed},
        {std::numeric_limits<float>::infinity(), kCarterFailed},
        {std::numeric_limits<float>::quiet_NaN(), kCarterFailed},
    };
    for (const Case& c : cases) {
        const CarterCall call = corrector.CARTER(10, -175, c.twt_s);
        EXPECT_EQ(call.corrected_dm, c.corrected_dm) << c.twt_s;
    }
    // Only the travel time within int32 reaches the table (and overruns it).
    EXPECT_EQ(corrector.CARTER(10, -175, 214748.36f).window_lines.size(), 1u);
    EXPECT_TRUE(corrector.CARTER(10, -175, 3.0e5f).window_lines.empty());
    EXPECT_EQ(corrector.CARTER(10, -175, 3.0e5f).area, 0);
}

TEST(Carter, TablesAreCheckedWhenOpened) {
    const TempDir scratch("carter");
    const fs::path& folder = scratch.path();
    EXPECT_THROW(CarterCorrector::open(folder), formats::FormatError);
    fs::copy_file(kRefdata / "cartarea.bin", folder / "cartarea.bin");
    fs::copy_file(kRefdata / "cartdata.bin", folder / "cartdata.bin");
    fs::permissions(folder / "cartarea.bin", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_NO_THROW(CarterCorrector::open(folder));
    // A row index pointing past the file.
    std::vector<uint8_t> area = formats::read_file_bytes(folder / "cartarea.bin");
    formats::put_i32(area.data() + 4 * 7, 999999);
    formats::write_file_bytes(folder / "cartarea.bin", area);
    EXPECT_THROW(CarterCorrector::open(folder), formats::FormatError);
}

// Corrected depths agree with a correction computed independently from GMT's published
// table, to the rounding of the suite's rule: the true depth rounded half up, then the
// 1500 m/s depth in decimetres scaled by it and truncated.
TEST(Carter, AgreesWithGmtsPublishedTable) {
    const std::optional<GmtCarter> gmt = GmtCarter::load(kGmtCarterFile);
    if (!gmt) GTEST_SKIP() << kGmtCarterFile << " (Debian package gmt-common) is missing";
    size_t corrected = 0, beyond = 0;
    uint64_t seed = 77;
    const auto next = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
    };
    for (int i = 0; i < 4000; ++i) {
        // Away from whole degrees, where the two cell rules part by design.
        const double lat = -89.0 + std::floor(next() * 178.0) + 0.05 + 0.9 * next();
        const double lon = -180.0 + std::floor(next() * 360.0) + 0.05 + 0.9 * next();
        const int32_t twt_e4s = 2700 + static_cast<int32_t>(next() * 130000);  // about 200-10000 m
        const float twt = static_cast<float>(twt_e4s) / 10000.0f;
        const int h = static_cast<int>(std::lround(twt * 750.0));
        const int32_t hd = static_cast<int32_t>(std::lround(twt * 7500.0));
        if (h < 200) continue;
        // The same position given east of 180 must give the same depth.
        for (double shown_lon : {lon, lon + 360.0}) {
            const TravelTimeDepth ours =
                real_tables().depth_from_travel_time(twt_e4s, lat, shown_lon, "GMT");
            const std::optional<double> c = gmt->true_depth(gmt->zone(lat, lon), h);
            if (!c) {
                EXPECT_EQ(ours.code, "97") << lat << " " << lon << " " << h;
                EXPECT_EQ(ours.depth_dm, hd);
                ++beyond;
                continue;
            }
            const double rounded = std::floor(*c + 0.5);
            const int32_t expected = static_cast<int32_t>(std::trunc(rounded * hd / h));
            EXPECT_EQ(ours.code, "63") << lat << " " << lon << " " << h;
            EXPECT_EQ(ours.depth_dm, expected) << lat << " " << lon << " " << h << " GMT " << *c;
            ++corrected;
        }
    }
    EXPECT_GT(corrected, 4000u);
    EXPECT_GT(beyond, 100u);
}
