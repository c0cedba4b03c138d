/*
 * Checks the shared helpers on plain values and in a scratch folder, from parsing and packing of
 * fields to map boxes, polygons and file names. The polygon and box checks are table-driven: a
 * case struct holds a name, the input and the expected result, one test body runs over the table,
 * and the name becomes part of the test's name. Positions are latitude first and are written as
 * whole degrees times D. UpdateExtent is the one helper with memory between calls: the box, its
 * crossing record and a point count starting at 1 must travel together along one track.
 */
#include "windowed_common/general_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <ostream>

#include "platform/tests/test_files.h"

namespace tamvok::windowed {
namespace {

constexpr int32_t D = kMicroDegreesPerDegree;

TEST(ParseStr, IntegersAndSingles) {
    std::array<int32_t, 4> ints{};
    // The third argument is the last index to fill, not a count: 2 reads three fields and leaves
    // the fourth value alone.
    parse_str_of_integers(" 1, 2,3", ints, 2, ',');
    EXPECT_EQ(ints, (std::array<int32_t, 4>{1, 2, 3, 0}));
    std::array<int32_t, 4> more{9, 9, 9, 9};
    EXPECT_THROW(parse_str_of_integers(" 1, 2,3", more, 3, ','), MyException);
    EXPECT_EQ(more, (std::array<int32_t, 4>{1, 2, 3, 9}));  // values stored before stay
    try {
        parse_str_of_integers("1,x", more, 1, ',');
    } catch (const MyException& e) {
        EXPECT_STREQ(e.what(), "parse_str_of_integers Error, Non-integer Found");
    }
    std::array<float, 3> reals{};
    parse_str_of_singles("1.5; -2 ;3e2", reals, 2, ';');
    EXPECT_EQ(reals, (std::array<float, 3>{1.5f, -2.0f, 300.0f}));
    // An empty field is an error and does not count as 0, while blanks around a number are
    // accepted.
    EXPECT_THROW(parse_str_of_singles("1.5;;3", reals, 2, ';'), MyException);
    // More fields asked for than the array holds.
    EXPECT_THROW(parse_str_of_singles("1;2;3;4", reals, 3, ';'), MyException);
}

TEST(CharFields, PaddedCopiesAndTrimmedTexts) {
    std::array<char, 6> field{};
    str2charray("ab", field, false);
    // The field is filled with blanks to its full width and has no closing zero, so its size has
    // to be given to build the string.
    EXPECT_EQ(std::string(field.data(), field.size()), "ab    ");
    // The second argument is again a last index: 5 takes all six characters, and the trailing
    // blanks are then dropped.
    EXPECT_EQ(CharArrayToStr(field, 5), "ab");
    // The last argument decides about text that is too long: false throws, true cuts it to the
    // width of the field.
    EXPECT_THROW(str2charray("abcdefg", field, false), MyException);
    str2charray("abcdefg", field, true);
    EXPECT_EQ(std::string(field.data(), field.size()), "abcdef");
    EXPECT_EQ(CharArrayToStr(field, 2), "abc");
}

TEST(Swaps, ReverseBytes) {
    int16_t a = 0x0102;
    SwapInt16(a);
    EXPECT_EQ(a, 0x0201);
    int32_t b = 1000000001;
    SwapInt32(b);
    // 1000000001 is 0x3B9ACA01, whose bytes in reverse order are 0x01CA9A3B.
    EXPECT_EQ(static_cast<uint32_t>(b), 0x01CA9A3Bu);
    float f = 1.0f;
    SwapFloat32(f);
    SwapFloat32(f);
    EXPECT_EQ(f, 1.0f);
}

TEST(Checks, ZonesDatesAndTimes) {
    int32_t zone = 0;
    EXPECT_FALSE(CheckTimeZone("14", zone));
    // A refused zone overwrites the result with 99, so no earlier value is left behind; 99 itself
    // is accepted as input.
    EXPECT_EQ(zone, 99);
    EXPECT_TRUE(CheckTimeZone("-14", zone));
    EXPECT_EQ(zone, -14);
    EXPECT_TRUE(CheckTimeZone("99", zone));
    EXPECT_FALSE(CheckTimeZone("x", zone));
    int32_t date = 0;
    EXPECT_TRUE(CheckDate(2008, 2, 30, date));
    // The date is packed into one number: 2008 * 10000 + 2 * 100 + 30 = 20080230. A refused date
    // gives eight nines instead.
    EXPECT_EQ(date, 20080230);
    EXPECT_FALSE(CheckDate(1799, 1, 1, date));
    EXPECT_EQ(date, 99999999);
    EXPECT_TRUE(CheckDate(9999, 99, 99, date));  // the no-date value
    EXPECT_FALSE(CheckDate(2027, 1, 1, date));    // after this year (fixed at 2026 for tests)
    int32_t time = 0;
    EXPECT_TRUE(CheckTime(23, 59999, time));
    // The time is packed as 23 * 100000 + 59999 = 2359999. Seven nines mark a refused time, and
    // the same value passes when it is given as input.
    EXPECT_EQ(time, 2359999);
    EXPECT_FALSE(CheckTime(24, 0, time));
    EXPECT_EQ(time, 9999999);
    EXPECT_TRUE(CheckTime(99, 99999, time));
}

// A vertex is latitude, then longitude. The polygons do not repeat their first vertex at the end,
// so the closing edge is implied.
struct PolygonCase {
    const char* name;
    std::vector<PolygonVertex> polygon;
    int32_t lat;
    int32_t lon;
    bool inside;
};
// GoogleTest finds this overload by the argument's namespace and prints the case's name on a
// failure instead of its raw bytes.
void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

class PointInPolygonTable : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PointInPolygonTable, CountsCrossings) {
    const PolygonCase& c = GetParam();
    EXPECT_EQ(PointInPolygon(c.polygon, c.lat, c.lon), c.inside);
}

const std::vector<PolygonVertex> kSquare = {{10 * D, 10 * D}, {10 * D, 20 * D}, {0, 20 * D}, {0, 10 * D}};
// A diamond whose side vertices lie at the test latitude 5.
const std::vector<PolygonVertex> kDiamond = {{10 * D, 0}, {5 * D, 5 * D}, {0, 0}, {5 * D, -5 * D}};
// Across longitude 0.
const std::vector<PolygonVertex> kAcross0 = {{5 * D, -5 * D}, {5 * D, 5 * D}, {-5 * D, 5 * D}, {-5 * D, -5 * D}};
// Across 180, kept in 0..360.
const std::vector<PolygonVertex> kAcross180 = {
    {10 * D, 170 * D}, {10 * D, 190 * D}, {-10 * D, 190 * D}, {-10 * D, 170 * D}};
// The same box kept in -180..180 on one side of the line.
const std::vector<PolygonVertex> kWestOf180 = {
    {10 * D, 160 * D}, {10 * D, 179 * D}, {-10 * D, 179 * D}, {-10 * D, 160 * D}};

// The diamond tests crossings at vertices. At latitude 5 the side vertices at -5 and 5 must each
// count once, or longitude 0 would come out wrong; at latitude 10 only the apex is touched, which
// must not make a point beside it inside. Across 180, -175 is the same as 185 and so lies between
// 170 and 190.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointInPolygonTable,
    ::testing::Values(
        PolygonCase{"square_inside", kSquare, 5 * D, 15 * D, true},
        PolygonCase{"square_outside_east", kSquare, 5 * D, 25 * D, false},
        PolygonCase{"square_outside_north", kSquare, 15 * D, 15 * D, false},
        PolygonCase{"diamond_at_vertex_latitude_inside", kDiamond, 5 * D, 0, true},
        PolygonCase{"diamond_at_vertex_latitude_east", kDiamond, 5 * D, 6 * D, false},
        PolygonCase{"diamond_at_vertex_latitude_west", kDiamond, 5 * D, -6 * D, false},
        PolygonCase{"diamond_apex_latitude_outside", kDiamond, 10 * D, 1 * D, false},
        PolygonCase{"across_0_west_part", kAcross0, 0, -1 * D, true},
        PolygonCase{"across_0_east_part", kAcross0, 0, 1 * D, true},
        PolygonCase{"across_0_outside", kAcross0, 0, 6 * D, false},
        PolygonCase{"across_180_east_side_negative", kAcross180, 0, -175 * D, true},
        PolygonCase{"across_180_west_side", kAcross180, 0, 175 * D, true},
        PolygonCase{"across_180_east_side_in_0_360", kAcross180, 0, 185 * D, true},
        PolygonCase{"across_180_outside", kAcross180, 0, -165 * D, false},
        PolygonCase{"test_longitude_190_is_minus_170", kWestOf180, 0, 190 * D, false},
        PolygonCase{"west_of_180_inside", kWestOf180, 0, 170 * D, true}),
    [](const ::testing::TestParamInfo<PolygonCase>& info) { return info.param.name; });

TEST(PointInPolygon, ATestLongitudeEastOf180IsTakenWestOfIt) {
    // The point at 190 E is 170 W: inside a box around 170 W.
    const std::vector<PolygonVertex> box = {
        {10 * D, -175 * D}, {10 * D, -165 * D}, {-10 * D, -165 * D}, {-10 * D, -175 * D}};
    EXPECT_TRUE(PointInPolygon(box, 0, 190 * D));
    EXPECT_FALSE(PointInPolygon(box, 0, 170 * D));
}

struct ExtentCase {
    const char* name;
    TMapLimits box;
    int32_t lat;
    int32_t lon;
    bool inside;
};
void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.name; }

class InExtentTable : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(InExtentTable, EdgesIncluded) {
    const ExtentCase& c = GetParam();
    EXPECT_EQ(InExtent(c.box, c.lat, c.lon), c.inside);
}

// After the kind come top, bottom, left and right, then the flag for a box across 180. With the
// flag set the east side runs on past 180, so 190 means 170 west.
constexpr TMapLimits kBox0{kLimitsData, 10 * D, -10 * D, -10 * D, 10 * D, 0};
constexpr TMapLimits kBox180{kLimitsData, 10 * D, -10 * D, 170 * D, 190 * D, 1};

// The test longitude is moved by 360 where needed to meet the box: 350 becomes -10, the west edge
// of kBox0, and -170 becomes 190, the east edge of kBox180. -169 becomes 191 and falls outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, InExtentTable,
    ::testing::Values(ExtentCase{"across_0_inside", kBox0, 0, -5 * D, true},
                      ExtentCase{"across_0_west_edge", kBox0, 0, -10 * D, true},
                      ExtentCase{"across_0_north_edge", kBox0, 10 * D, 0, true},
                      ExtentCase{"across_0_outside", kBox0, 0, 11 * D, false},
                      ExtentCase{"across_0_350_is_minus_10", kBox0, 0, 350 * D, true},
                      ExtentCase{"across_180_negative", kBox180, 0, -175 * D, true},
                      ExtentCase{"across_180_positive", kBox180, 0, 175 * D, true},
                      ExtentCase{"across_180_east_edge", kBox180, 0, -170 * D, true},
                      ExtentCase{"across_180_outside", kBox180, 0, -169 * D, false},
                      ExtentCase{"across_180_south_of_it", kBox180, -11 * D, 180 * D, false},
                      ExtentCase{"world_180", TMapLimits::world180(), 90 * D, 180 * D, true},
                      ExtentCase{"world_360", TMapLimits::world360(), -90 * D, -180 * D, true}),
    [](const ::testing::TestParamInfo<ExtentCase>& info) { return info.param.name; });

struct TrackCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> track;  // lat, lon in degrees
    TMapLimits expected;
};
void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class UpdateExtentTable : public ::testing::TestWithParam<TrackCase> {};

TEST_P(UpdateExtentTable, GrowsTheBoxAlongTheTrack) {
    const TrackCase& c = GetParam();
    TMapLimits box;
    ExtentCrossing crossing;
    int32_t n = 0;
    // The count is raised before the call, so the first point arrives as 1 and makes a box of no
    // size around itself, as in one_point. crossing lives outside the loop because it carries what
    // was met so far to the next point.
    for (const auto& [lat, lon] : c.track) UpdateExtent(lat * D, lon * D, box, kLimitsData, ++n, crossing);
    EXPECT_EQ(box, c.expected);
    EXPECT_TRUE(box.valid());
}

// From 179 to -179 is taken as a step of 2 degrees, not 358, so the right side becomes 181 and the
// flag 1. Going westward the first point, -179, is rewritten as 181 once 178 follows. A track
// across both 0 and 180 gets the whole range from -180 to 180 with flag 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateExtentTable,
    ::testing::Values(
        TrackCase{"one_point", {{5, 7}}, {kLimitsData, 5 * D, 5 * D, 7 * D, 7 * D, 0}},
        TrackCase{"east_of_0", {{5, 7}, {-3, 12}, {1, 9}}, {kLimitsData, 5 * D, -3 * D, 7 * D, 12 * D, 0}},
        TrackCase{"across_0", {{0, -2}, {0, 3}, {1, 4}}, {kLimitsData, 1 * D, 0, -2 * D, 4 * D, 0}},
        TrackCase{"across_180_eastward", {{0, 179}, {1, -179}}, {kLimitsData, 1 * D, 0, 179 * D, 181 * D, 1}},
        TrackCase{"across_180_westward", {{0, -179}, {1, 178}, {2, 175}},
                  {kLimitsData, 2 * D, 0, 175 * D, 181 * D, 1}},
        TrackCase{"across_180_then_on", {{0, 170}, {0, 179}, {0, -179}, {0, -170}},
                  {kLimitsData, 0, 0, 170 * D, 190 * D, 1}},
        TrackCase{"across_0_and_180", {{0, -10}, {0, 10}, {0, 179}, {0, -179}},
                  {kLimitsData, 0, 0, -180 * D, 180 * D, 0}}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return info.param.name; });

TEST(UpdateExtent, EachBoxKeepsItsOwnCrossings) {
    // Two boxes grown in turn: one track crosses 180, the other stays near 0.
    TMapLimits a;
    TMapLimits b;
    ExtentCrossing ca;
    ExtentCrossing cb;
    // The calls alternate between the boxes, and each box has its own point count and crossing
    // record. If that record were shared, the crossing of 180 by the first track would spill into
    // the second box.
    UpdateExtent(0, 179 * D, a, kLimitsData, 1, ca);
    UpdateExtent(0, -1 * D, b, kLimitsData, 1, cb);
    UpdateExtent(0, -179 * D, a, kLimitsData, 2, ca);
    UpdateExtent(0, 1 * D, b, kLimitsData, 2, cb);
    EXPECT_EQ(a, (TMapLimits{kLimitsData, 0, 0, 179 * D, 181 * D, 1}));
    EXPECT_EQ(b, (TMapLimits{kLimitsData, 0, 0, -1 * D, 1 * D, 0}));
}

TEST(MapLimits, WorldViews) {
    EXPECT_EQ(TMapLimits::world180(), (TMapLimits{2, 90 * D, -90 * D, -180 * D, 180 * D, 0}));
    EXPECT_EQ(TMapLimits::world360(), (TMapLimits{3, 90 * D, -90 * D, 0, 360 * D, 1}));
    EXPECT_TRUE(TMapLimits::world360().valid());
    // The top, 0, lies below the bottom, 1, which makes the box invalid.
    EXPECT_FALSE((TMapLimits{4, 0, 1, 0, 0, 0}).valid());
}

TEST(FileNames, NamesAndComponents) {
    EXPECT_EQ(FileNameNoExt("/data/survey.a77"), "survey");
    // Only the last extension goes. A dot in a folder name, as in /data.d/name, must not be taken
    // for the start of one.
    EXPECT_EQ(FileNameNoExt("/data/survey.v2.a77"), "survey.v2");
    EXPECT_EQ(FileNameNoExt("/data/name"), "name");
    EXPECT_EQ(FileNameNoExt("name"), "name");
    EXPECT_EQ(FileNameNoExt("/data.d/name"), "name");
    // The closing "/" is ignored, so a folder path gives the folder's name and not an empty text.
    EXPECT_EQ(LastPathComponent("/data/work/"), "work");
    EXPECT_EQ(LastPathComponent("/data/work/file.txt"), "file.txt");
    EXPECT_EQ(LastPathComponent("plain"), "plain");
    // Only the leading tilde is removed; one further on may be part of a name.
    EXPECT_EQ(RemoveTilde("~/a/~b"), "/a/~b");
}

TEST(Folders, CanWriteDeleteAndPurge) {
    const tamvok::testing::TempDir scratch("helpers");
    const std::string folder = scratch.sub("f");
    EXPECT_TRUE(CanWriteDir(folder));
    EXPECT_FALSE(CanWriteDir(scratch.folder() + "missing"));
    EXPECT_FALSE(CanWriteDir(""));
    // An access check only: nothing is created in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    const std::string file = folder + "x.txt";
    std::ofstream(file) << "x";
    // The file is made read-only, which DeleteFileForced has to get over. The second call finds no
    // file and reports false.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_TRUE(DeleteFileForced(file));
    EXPECT_FALSE(DeleteFileForced(file));

    std::ofstream(folder + "a") << "a";
    std::ofstream(folder + "b") << "b";
    // PurgeDir removes the files and then the folder itself, so a second call on the same path has
    // nothing to do and returns false.
    EXPECT_TRUE(PurgeDir(folder));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(PurgeDir(folder));

    // A read-only file stays, so the folder cannot be removed.
    const std::string kept = scratch.sub("kept");
    std::ofstream(kept + "ro") << "r";
    std::filesystem::permissions(kept + "ro", std::filesystem::perms::owner_read);
    // Unlike DeleteFileForced, PurgeDir does not override the read-only state, so a false result
    // can leave files in the folder.
    EXPECT_FALSE(PurgeDir(kept));
    EXPECT_TRUE(std::filesystem::exists(kept + "ro"));
}

TEST(Facts, ProgramAndUser) {
    // Both folders end in "/", so a file name can be appended directly.
    EXPECT_EQ(ProgramDir().back(), '/');
    EXPECT_EQ(WindowsDir().back(), '/');
    EXPECT_FALSE(GetLoginName().empty());
}

}  // namespace
}  // namespace tamvok::windowed
