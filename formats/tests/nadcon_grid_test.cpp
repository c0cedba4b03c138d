/*
 * Checks the reading and writing of NADCON grid pairs, a .las file of latitude shifts and a .los
 * file of longitude shifts over the same nodes. The reference grids are read for their headers,
 * interpolated at known points and copied, while a small grid built in memory and damaged copies
 * of a real one exercise the refusals. A file is a run of equal records, the header in the first
 * and one row of nodes in each after it, and the sizes and byte offsets below rest on that. Rows
 * and columns count from 1, and shifts are in arc-seconds.
 */
#include "formats/nadcon_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

// The tests on real grids need the .las and .los pairs in this folder of the source tree.
const fs::path kRefData = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

class NadconGridFiles : public ScratchFolderTest {};

struct Shift {
    double dphi;  // arc-seconds, positive north
    double dlam;  // arc-seconds, positive west
};

// Bilinear interpolation of the four nodes around a point, as the datum shift does it.
std::optional<Shift> shift_at(const NadconArea& area, double lat, double lon) {
    // contains() takes the longitude first, the reverse of this function. It turns down points on
    // the border, so the nodes at row + 1 and col + 1 below exist.
    if (!area.contains(lon, lat)) return std::nullopt;
    const NadconGridHeader& h = area.header();
    // Grid coordinates count from 1, and the cast cuts them down to the node south-west of the
    // point. In the conus grid, 37.8 and -122.4 give ygrid 72.2 and xgrid 35.4, hence row 72,
    // column 35, y 0.2 and x 0.4.
    const double xgrid = (lon - h.xmin_deg) / h.dx_deg + 1;
    const double ygrid = (lat - h.ymin_deg) / h.dy_deg + 1;
    const int col = static_cast<int>(xgrid);
    const int row = static_cast<int>(ygrid);
    const double x = xgrid - col;
    const double y = ygrid - row;
    // t1 is the south-west node, t2 lies north of it, t3 east of it and t4 diagonally across. At x
    // = y = 1 the sum comes down to t4, and along a cell edge only the two nodes of that edge
    // count, so neighbouring cells meet without a step.
    auto surface = [&](const NadconGrid& g) {
        const double t1 = g.node(row, col);
        const double t2 = g.node(row + 1, col);
        const double t3 = g.node(row, col + 1);
        const double t4 = g.node(row + 1, col + 1);
        return t1 + (t3 - t1) * x + (t2 - t1) * y + (t4 - t3 - t2 + t1) * x * y;
    };
    // Both grids are read with the same cell and weights, worked out from one header, which is why
    // the headers of a pair must agree.
    return Shift{surface(area.las), surface(area.los)};
}

// A small grid of its own: 23 columns (the fewest the header fits), 3 rows.
NadconGrid small_grid(float bias) {
    NadconGrid g;
    g.header.identification = "Test area";
    // The identification is 56 characters padded with blanks, so a grid read back compares equal
    // to this one.
    g.header.identification.resize(56, ' ');
    g.header.nc = 23;
    g.header.nr = 3;
    g.header.xmin_deg = -70.0f;
    g.header.dx_deg = 0.5f;
    g.header.ymin_deg = 40.0f;
    g.header.dy_deg = 0.25f;
    // Each node differs from the one before it by 0.001, so a value read from the wrong place
    // shows, and the bias tells the two grids of a pair apart.
    for (int i = 0; i < 23 * 3; ++i) g.values.push_back(bias + 0.001f * static_cast<float>(i));
    return g;
}

}  // namespace

TEST(NadconGrid, HeadersOfTheSevenAreas) {
    // The order must follow kNadconAreas, as the two are matched by index. A record is 4 * (nc +
    // 1) bytes, so 273 columns give 1096. The spacing is a float because the header value is
    // compared exactly, and 0.05 as a double would not equal it.
    struct Case {
        const char* base;
        const char* identification;
        int32_t nc, nr;
        size_t record;
        double xmin, xmax, ymin, ymax;
        float spacing;
    } cases[] = {
        {"conus", "Conterminous United States", 273, 121, 1096, -131, -63, 20, 50, 0.25f},
        {"hawaii", "Hawaii", 281, 201, 1128, -161, -154, 18, 23, 0.025f},
        {"prvi", "Puerto Rico-Virgin Is.", 81, 41, 328, -68, -64, 17, 19, 0.05f},
        {"stlrnc", "St. Lawrence Island, AK", 81, 41, 328, -172, -168, 62, 64, 0.05f},
        {"stgeorge", "St. George Is., AK", 121, 61, 488, -171, -169, 56, 57,
         static_cast<float>(1.0 / 60.0)},
        {"stpaul", "St. Paul Island, AK", 41, 21, 168, -171, -169, 57, 58, 0.05f},
        {"alaska", "Alaska", 529, 249, 2120, -194, -128, 46, 77, 0.125f},
    };
    ASSERT_EQ(std::size(cases), kNadconAreas.size());
    for (size_t i = 0; i < kNadconAreas.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(kNadconAreas[i].base_name, c.base);
        NadconArea area = read_nadcon_area(kRefData / c.base);
        for (const NadconGrid* g : {&area.las, &area.los}) {
            const NadconGridHeader& h = g->header;
            std::string identification = c.identification;
            identification.resize(56, ' ');
            EXPECT_EQ(h.identification, identification) << c.base;
            EXPECT_EQ(h.program, "NADGRD  ") << c.base;
            EXPECT_EQ(h.nc, c.nc) << c.base;
            EXPECT_EQ(h.nr, c.nr) << c.base;
            EXPECT_EQ(h.nz, 1) << c.base;
            EXPECT_EQ(h.record_length(), c.record) << c.base;
            EXPECT_EQ(h.xmin_deg, static_cast<float>(c.xmin)) << c.base;
            EXPECT_EQ(h.ymin_deg, static_cast<float>(c.ymin)) << c.base;
            EXPECT_EQ(h.dx_deg, c.spacing) << c.base;
            EXPECT_EQ(h.dy_deg, c.spacing) << c.base;
            EXPECT_EQ(h.angle, 0.0f) << c.base;
            // The far edge lies nc - 1 steps from the near one: -131 + 272 * 0.25 = -63 for conus.
            // A spacing such as 1/60 is not exact in a float, hence the tolerance.
            EXPECT_NEAR(h.xmax_deg(), c.xmax, 1e-5) << c.base;
            EXPECT_NEAR(h.ymax_deg(), c.ymax, 1e-5) << c.base;
            EXPECT_EQ(g->values.size(), static_cast<size_t>(c.nc) * static_cast<size_t>(c.nr));
        }
        // One header record and nr rows: 1096 * 122 = 133712 bytes for conus.
        EXPECT_EQ(fs::file_size(kRefData / (std::string(c.base) + ".las")),
                  c.record * static_cast<size_t>(c.nr + 1));
    }
}

TEST(NadconGrid, ShiftsAtKnownPoints) {
    std::vector<NadconArea> areas;
    for (const NadconAreaName& name : kNadconAreas) {
        areas.push_back(read_nadcon_area(kRefData / std::string(name.base_name)));
    }
    // The last case lies at -185. The alaska grid runs west past -180 to -194, so its longitudes
    // must not be wrapped to the eastern side.
    struct Case {
        const char* area;
        double lat, lon, dphi, dlam, lat83, lon83;
    } cases[] = {
        {"conus", 39.224079, -98.541807, 0.03498, 1.24121, 39.224088718, -98.542151781},
        {"conus", 37.8, -122.4, -0.25696, 3.89564, 37.799928622, -122.401082122},
        {"conus", 42.0, -70.0, 0.37273, -1.91740, 42.000103537, -69.999467389},
        {"hawaii", 21.3, -157.85, -11.39030, -9.87304, 21.296836028, -157.847257488},
        {"prvi", 18.45, -66.1, -7.19494, -1.40210, 18.448001407, -66.099610528},
        {"stlrnc", 63.4, -170.5, -1.68944, -2.86003, 63.399530712, -170.499205548},
        {"stgeorge", 56.6, -169.55, 3.75169, 8.79753, 56.601042136, -169.552443759},
        {"stpaul", 57.15, -170.25, 2.36481, 8.24841, 57.150656892, -170.252291226},
        {"alaska", 61.2, -149.9, -1.98744, 7.93778, 61.199447934, -149.902204940},
        {"alaska", 52.0, -185.0, -5.75647, 10.74959, 51.998400980, -185.002985997},
    };
    // The order of the areas matters because their boxes overlap: 63.4, -170.5 lies in both stlrnc
    // and alaska. The island grid is the finer one and has to win, so alaska must come after it.
    for (const Case& c : cases) {
        // The first area that contains the point.
        size_t i = 0;
        while (i < areas.size() && !areas[i].contains(c.lon, c.lat)) ++i;
        // A point in no area leaves i at the end, where areas[i] would be out of range.
        ASSERT_LT(i, areas.size()) << c.lat << " " << c.lon;
        EXPECT_EQ(kNadconAreas[i].base_name, c.area) << c.lat << " " << c.lon;
        std::optional<Shift> s = shift_at(areas[i], c.lat, c.lon);
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->dphi, c.dphi, 1e-5) << c.area << " " << c.lat;
        EXPECT_NEAR(s->dlam, c.dlam, 1e-5) << c.area << " " << c.lat;
        // dphi is added, but dlam is positive west and so is taken off a longitude that grows
        // eastwards: 3.89564 / 3600 = 0.001082122 moves -122.4 to -122.401082122.
        EXPECT_NEAR(c.lat + s->dphi / 3600, c.lat83, 1e-8) << c.area;
        EXPECT_NEAR(c.lon - s->dlam / 3600, c.lon83, 1e-8) << c.area;
    }
}

TEST(NadconGrid, EdgesAreOutside) {
    NadconArea conus = read_nadcon_area(kRefData / "conus");
    // A point on the border is outside, one 0.001 degree further in is inside. At -63 the column
    // would be 273, the last, with no column 274 to interpolate towards.
    struct Case {
        double lon, lat;
        bool inside;
    } cases[] = {{-131, 30, false}, {-63, 30, false},         {-100, 20, false}, {-100, 50, false},
                 {-100, 30, true},  {-130.999, 20.001, true}, {175, 52, false}};
    for (const Case& c : cases) EXPECT_EQ(conus.contains(c.lon, c.lat), c.inside) << c.lon;
    // Rows run from 1 to 121 and columns from 1 to 273. One step outside throws, and the far
    // corner itself is still a node.
    EXPECT_THROW(conus.las.node(0, 1), std::out_of_range);
    EXPECT_THROW(conus.las.node(1, 274), std::out_of_range);
    EXPECT_THROW(conus.las.node(122, 1), std::out_of_range);
    EXPECT_NO_THROW(conus.las.node(121, 273));
}

TEST_F(NadconGridFiles, RealGridsRoundTripByteForByte) {
    for (const NadconAreaName& name : kNadconAreas) {
        for (std::string_view ext : {kNadconLatitudeExtension, kNadconLongitudeExtension}) {
            const fs::path source = kRefData / (std::string(name.base_name) + std::string(ext));
            const fs::path copy = folder_ / source.filename();
            // Whole files are compared, so the bytes that fill up the header record after its
            // fields must come out the same too.
            write_nadcon_grid(copy, read_nadcon_grid(source));
            EXPECT_EQ(read_file_bytes(copy), read_file_bytes(source)) << source;
        }
    }
}

TEST_F(NadconGridFiles, AreaRoundTrip) {
    NadconArea area{small_grid(1.0f), small_grid(-2.0f)};
    write_nadcon_area(folder_ / "test", area);
    // Four records of 96 bytes, the header and three rows.
    EXPECT_EQ(fs::file_size(folder_ / "test.las"), 96u * 4);
    NadconArea back = read_nadcon_area(folder_ / "test");
    EXPECT_EQ(back.las, area.las);
    EXPECT_EQ(back.los, area.los);
    // Row 2, column 3 is entry (2 - 1) * 23 + (3 - 1) = 25 of the values, which are stored row by
    // row.
    EXPECT_FLOAT_EQ(back.los.node(2, 3), -2.0f + 0.001f * 25);

    // Each grid is valid by itself; only their xmin values differ, and the pair is refused on
    // writing as it is on reading.
    NadconArea mismatched{small_grid(1.0f), small_grid(1.0f)};
    mismatched.los.header.xmin_deg = -69.5f;
    EXPECT_THROW(write_nadcon_area(folder_ / "bad", mismatched), FormatError);
    NadconGrid short_values = small_grid(0);
    // This leaves 68 values for 23 * 3 = 69 nodes.
    short_values.values.pop_back();
    EXPECT_THROW(write_nadcon_grid(folder_ / "bad.las", short_values), FormatError);
    NadconGrid narrow = small_grid(0);
    // The values shrink along with nc, so the count still matches and only the width is wrong: 22
    // columns make a record of 92 bytes, too short for the header.
    narrow.header.nc = 22;
    narrow.values.resize(22 * 3);
    EXPECT_THROW(write_nadcon_grid(folder_ / "bad.las", narrow), FormatError);
}

TEST_F(NadconGridFiles, DamagedGrids) {
    // The cases cut or patch copies of this grid, which has 41 rows in records of 328 bytes, 13776
    // bytes in all.
    const std::vector<uint8_t> good = read_file_bytes(kRefData / "prvi.las");
    auto with_i32 = [&](size_t offset, int32_t v) {
        std::vector<uint8_t> b = good;
        put_i32(b.data() + offset, v);
        return b;
    };
    // Patches header fields and nodes alike. Column c lies 4 * (c - 1) bytes after the first node
    // of its row, so 328 * 41 + 4 + 4 * 80 is row 41, column 81, the last four bytes of the file.
    auto with_f32 = [&](size_t offset, float v) {
        std::vector<uint8_t> b = good;
        put_f32(b.data() + offset, v);
        return b;
    };
    using H = NadconGridHeader;
    // The counts have to be held against the file length before sizes are worked out from them:
    // for the largest int32_t, 4 * (nc + 1) does not fit in 32 bits. NR 42 asks for just one row
    // more than the file holds, and a single row is refused too, as interpolation needs two.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated by a value", std::vector<uint8_t>(good.begin(), good.end() - 4)},
        {"truncated to a row", std::vector<uint8_t>(good.begin(), good.begin() + 328 * 10)},
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 50)},
        {"empty", {}},
        {"a byte too many",
         [&] {
             std::vector<uint8_t> b = good;
             b.push_back(0);
             return b;
         }()},
        {"NC past the end", with_i32(H::kNcOffset, 1000000)},
        {"NC huge", with_i32(H::kNcOffset, std::numeric_limits<int32_t>::max())},
        {"NC negative", with_i32(H::kNcOffset, -81)},
        {"NC too small for the header", with_i32(H::kNcOffset, 10)},
        {"NR past the end", with_i32(H::kNrOffset, 42)},
        {"NR huge", with_i32(H::kNrOffset, std::numeric_limits<int32_t>::max())},
        {"NR zero", with_i32(H::kNrOffset, 0)},
        {"NR one", with_i32(H::kNrOffset, 1)},
        {"DX zero", with_f32(H::kDxOffset, 0.0f)},
        {"DX negative", with_f32(H::kDxOffset, -0.05f)},
        {"DY not a number", with_f32(H::kDyOffset, std::numeric_limits<float>::quiet_NaN())},
        {"XMIN infinite", with_f32(H::kXminOffset, std::numeric_limits<float>::infinity())},
        // Nodes: prvi has 81 columns, so row r starts at byte 328 r + 4.
        {"node not a number",
         with_f32(328 * 5 + 4 + 4 * 6, std::numeric_limits<float>::quiet_NaN())},
        {"node infinite", with_f32(328 * 41 + 4 + 4 * 80, -std::numeric_limits<float>::infinity())},
        {"node absurd", with_f32(328 * 1 + 4, 1.0e30f)},
        {"node beyond a degree", with_f32(328 * 20 + 4 + 4 * 40, -3600.5f)},
    };
    for (const Case& c : cases) {
        const fs::path path = folder_ / "damaged.las";
        write_file_bytes(path, c.bytes);
        EXPECT_THROW(read_nadcon_grid(path), FormatError) << c.what;
    }
    // A file that cannot be opened gives the same exception type as a damaged one.
    EXPECT_THROW(read_nadcon_grid(folder_ / "missing.las"), FormatError);

    // A node of exactly one degree is still a shift.
    write_file_bytes(folder_ / "limit.las", with_f32(328 * 20 + 4 + 4 * 40, 3600.0f));
    // 3600 arc-seconds make one degree, and the limit itself is accepted, while the -3600.5 above
    // is refused.
    EXPECT_FLOAT_EQ(read_nadcon_grid(folder_ / "limit.las").node(20, 41), 3600.0f);
}

TEST_F(NadconGridFiles, HeadersOfAPairMustAgree) {
    // Each change touches one header value. NC and NR also resize the values, to 24 * 3 and 23 *
    // 4, so the file stays valid by itself and only the comparison with its partner can fail.
    struct Case {
        const char* what;
        void (*change)(NadconGrid&);
    } cases[] = {
        {"XMIN", [](NadconGrid& g) { g.header.xmin_deg += 0.5f; }},
        {"YMIN", [](NadconGrid& g) { g.header.ymin_deg -= 0.25f; }},
        {"DX", [](NadconGrid& g) { g.header.dx_deg = 0.25f; }},
        {"DY", [](NadconGrid& g) { g.header.dy_deg = 0.5f; }},
        {"NC",
         [](NadconGrid& g) {
             g.header.nc = 24;
             g.values.resize(24 * 3);
         }},
        {"NR",
         [](NadconGrid& g) {
             g.header.nr = 4;
             g.values.resize(23 * 4);
         }},
    };
    for (const Case& c : cases) {
        NadconGrid los = small_grid(0);
        c.change(los);
        // The halves are written one at a time, because write_nadcon_area would itself refuse a
        // mismatched pair.
        write_nadcon_grid(folder_ / "pair.las", small_grid(0));
        write_nadcon_grid(folder_ / "pair.los", los);
        EXPECT_THROW(read_nadcon_area(folder_ / "pair"), FormatError) << c.what;
    }
    // A pair with one half gone is an error, not an area with a single grid.
    fs::remove(folder_ / "pair.los");
    EXPECT_THROW(read_nadcon_area(folder_ / "pair"), FormatError);
}
