// The pieces of the sample builder: random numbers, geometry, the workers' polygon and box
// tests as the area lists use them, the calendar and the manifest's JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/sample_areas.h"
#include "tools/sample_geo.h"
#include "tools/sample_json.h"
#include "tools/sample_random.h"

using namespace tamvok::sample;

namespace {

// Checks the sample builder's helpers against values worked out by hand, with no shared fixture,
// so the tests can run in any order. The geometry cases crowd around the awkward places: the 180
// degree meridian, cell edges, and the two ways a polygon or box can write longitudes that cross
// 180. Random numbers are checked for repeatability and range, the calendar by converting there
// and back, and the JSON writer by feeding its text to the parser. ASSERT stops a test at the
// first failure, while EXPECT lets it go on.
TEST(SampleRandom, SameSeedSameSequenceOtherSeedOther) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint64_t x = a.next();
        EXPECT_EQ(x, b.next());
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(SampleRandom, StreamsAreIndependentAndStable) {
    // s3 repeats the arguments of s1 and is read after s1 has moved on, so equal first values show
    // that streams keep separate state and depend on their arguments alone.
    Rng s1 = Rng::stream(7, 1, 0), s2 = Rng::stream(7, 1, 1), s3 = Rng::stream(7, 1, 0);
    const uint64_t first = s1.next();
    EXPECT_NE(first, s2.next());
    EXPECT_EQ(first, s3.next());
}

TEST(SampleRandom, RangesStayInside) {
    Rng r(1);
    for (int i = 0; i < 10000; ++i) {
        const double u = r.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // Both ends belong to the range, so -3 and 5 are legal results, whereas uniform() must
        // stay below 1.
        const int64_t k = r.int_range(-3, 5);
        ASSERT_GE(k, -3);
        ASSERT_LE(k, 5);
        const double n = r.noise();
        ASSERT_GE(n, -1.0);
        ASSERT_LE(n, 1.0);
    }
}

struct SquareCase {
    double lat, lon;
    int16_t square;
};

TEST(SampleGeo, TenDegreeSquares) {
    // The thousands digit is the quadrant (1 north-east, 3 south-east, 5 south-west, 7
    // north-west), then one digit for tens of latitude and two for tens of longitude. So -15, 45
    // gives 3, 1 and 04, which is 3104. Latitude -10 exactly gives 3000, not 3100.
    const SquareCase cases[] = {
        {5, 5, 1000},          {-15, 45, 3104}, {15, 42, 1104},   {-5, -5, 5000},
        {5, -175, 7017},       {5, 175, 1017},  {-10.0, 5, 3000}, {89.9, 179.9, 1817},
        {-89.9, -179.9, 5817}, {0, 0, 1000},
    };
    for (const SquareCase& c : cases) {
        EXPECT_EQ(ten_degree_square(c.lat, c.lon), c.square) << c.lat << " " << c.lon;
    }
}

TEST(SampleGeo, SquaresOfBoxesAsTheSearchListsThem) {
    EXPECT_EQ(squares_of_box(18, 12, 40, 45), (std::vector<int16_t>{1104}));
    // A northern limit only 0.005 degrees past 20 must not bring in the next row, 1204.
    EXPECT_EQ(squares_of_box(20.005, 12, 40, 45), (std::vector<int16_t>{1104}));
    // Across 180 (east given beyond 180): the columns 170 and -180.
    EXPECT_EQ(squares_of_box(8, 2, 170, 190), (std::vector<int16_t>{1017, 7017}));
}

TEST(SampleGeo, SquaresAlongATrackAreAscendingAndDistinct) {
    // The first leg crosses 180 the short way, from 1017 to 7017. Taken the long way round it
    // would add the squares in between.
    const std::vector<int16_t> squares = squares_along({{5, 178}, {5.5, -178}, {12, -175}});
    EXPECT_EQ(squares, (std::vector<int16_t>{1017, 7017, 7117}));
}

TEST(SampleGeo, StepAndDistanceAgree) {
    const LatLon start{30, 179.9};
    // Twelve miles east at latitude 30 is about 0.23 degrees of longitude, so the end wraps to
    // about -179.87.
    const LatLon end = step(start, 90, 12);
    EXPECT_LT(end.lon, 0);  // across 180
    EXPECT_NEAR(distance_nm(start, end), 12.0, 0.01);
}

TEST(SampleGeo, PointInPolygonFollowsTheWorkersTest) {
    // With a positive count the longitudes are taken as written, so this ring spans -170 to 170
    // through 0 and leaves out -175.
    WorkerPolygon ring{4, {0, 0, 10, 10}, {170, -170, -170, 170}};
    EXPECT_TRUE(point_in_polygon(ring, 5, 0));
    EXPECT_FALSE(point_in_polygon(ring, 5, -175));
    // A negative count marks longitudes that run beyond 180, so -175 is tested as 185 and falls
    // between 170 and 190.
    WorkerPolygon dateline{-4, {0, 0, 10, 10}, {170, 190, 190, 170}};
    EXPECT_TRUE(point_in_polygon(dateline, 5, -175));
    EXPECT_FALSE(point_in_polygon(dateline, 5, 0));
    WorkerPolygon square{4, {0, 0, 10, 10}, {0, 10, 10, 0}};
    EXPECT_FALSE(point_in_polygon(square, 0, 5));  // southern edge
    EXPECT_TRUE(point_in_polygon(square, 10, 5));  // northern edge
}

TEST(SampleGeo, BoxesMeetAcross180) {
    // The last field marks a box whose east limit lies beyond 180. The other box's -175 to -170
    // then has to be compared as 185 to 190.
    WorkerBox a{10, 0, 170, 190, true};
    WorkerBox b{10, 0, -175, -170, false};
    EXPECT_TRUE(boxes_meet(a, b));
    WorkerBox c{10, 0, 0, 10, false};
    EXPECT_FALSE(boxes_meet(a, c));
    WorkerBox far{50, 40, -175, -170, false};
    EXPECT_FALSE(boxes_meet(a, far));
}

TEST(SampleGeo, CalendarRoundTrips) {
    // The dates cover a year's end, a leap day in a century year and a day before 1970, whose day
    // number is negative.
    const int32_t dates[] = {19700101, 19871231, 19880101, 20000229, 20301231, 19591015};
    for (int32_t d : dates) EXPECT_EQ(yyyymmdd_of_day(day_of_yyyymmdd(d)), d);
    EXPECT_EQ(day_of_yyyymmdd(19880101) - day_of_yyyymmdd(19871231), 1);
    EXPECT_EQ(day_of_yyyymmdd(19700101), 0);
}

TEST(SampleGeo, FieldsAreSmoothAndPlausible) {
    for (double lat = -60; lat <= 60; lat += 7.3) {
        for (double lon = -180; lon < 180; lon += 11.1) {
            const double d = ocean_depth_m(lat, lon);
            ASSERT_GE(d, 250.0);
            ASSERT_LE(d, 7400.0);
            // A kilometre further the depth changes by far less than the depth itself.
            EXPECT_LT(std::fabs(ocean_depth_m(lat + 0.01, lon) - d), 200.0);
            const double f = magnetic_total_nt(lat, lon);
            EXPECT_GT(f, 20000.0);
            EXPECT_LT(f, 70000.0);
            const double g = normal_gravity_mgal(lat);
            EXPECT_GT(g, 978000.0);
            EXPECT_LT(g, 983300.0);
        }
    }
    // Continuous across 180 degrees.
    EXPECT_NEAR(ocean_depth_m(20, 179.99999), ocean_depth_m(20, -179.99999), 1.0);
    EXPECT_NEAR(magnetic_total_nt(20, 179.99999), magnetic_total_nt(20, -179.99999), 1.0);
}

TEST(SampleJson, WritesAndReadsBack) {
    JsonWriter w;
    w.begin_object();
    w.member("name", "a \"quoted\" \\ text");
    // This value needs more than 32 bits, so a narrowing anywhere on the way out or back would
    // show.
    w.member("big", static_cast<int64_t>(1234567890123));
    w.member("negative", static_cast<int32_t>(-42));
    w.member("real", 160.125);
    w.key("flag");
    w.boolean(true);
    w.key("nothing");
    w.null();
    w.key("rows");
    w.begin_array();
    w.begin_array(true);
    w.value(static_cast<int64_t>(1));
    w.value("x");
    w.end_array();
    w.begin_array(true);
    w.end_array();
    w.end_array();
    w.key("empty");
    w.begin_object();
    w.end_object();
    w.end_object();

    const JsonValue v = parse_json(w.text());
    EXPECT_EQ(v["name"].string(), "a \"quoted\" \\ text");
    EXPECT_EQ(v["big"].integer(), 1234567890123);
    EXPECT_EQ(v["negative"].integer(), -42);
    EXPECT_DOUBLE_EQ(v["real"].number(), 160.125);
    EXPECT_TRUE(v["flag"].boolean());
    EXPECT_TRUE(v["nothing"].is_null());
    ASSERT_EQ(v["rows"].size(), 2u);
    EXPECT_EQ(v["rows"][0][1].string(), "x");
    EXPECT_EQ(v["rows"][1].size(), 0u);
    EXPECT_EQ(v["empty"].size(), 0u);
    EXPECT_FALSE(v.has("missing"));
    // A missing key throws out_of_range, which is a logic_error, while damaged text throws
    // runtime_error, so one handler for either type does not catch the other.
    EXPECT_THROW(v["missing"], std::out_of_range);
}

TEST(SampleJson, RejectsDamagedText) {
    // In order: an unclosed object, an array cut off after its comma, a missing colon, an unclosed
    // string, text after a complete value, and a key without a value.
    const char* damaged[] = {"{", "[1,", "{\"a\" 1}", "\"open", "[1] 2", "{\"a\":}"};
    for (const char* text : damaged) EXPECT_THROW(parse_json(text), std::runtime_error) << text;
}

}  // namespace
