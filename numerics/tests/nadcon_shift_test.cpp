/*
 * Checks the NADCON datum shifts between NAD27 and NAD83: loading the grid pairs, finding the area
 * that holds a point, shifting in both directions, and applying the result to stored survey
 * positions. Tests that read the real grids take them from the source tree; those that damage or
 * delete files work on copies in a scratch folder. A NadconGrids object carries state between
 * calls, namely the loaded areas, the count of points out of bounds and the window callback that
 * receives its messages, so the order of calls matters wherever counts or messages are compared.
 * The last test compares the shifts with PROJ's.
 */
#include "numerics/nadcon_shift.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/format_error.h"
#include "formats/nadcon_grid.h"
#include "numerics/tests/nadcon_test_grids.h"
#include "numerics/tests/proj_shift.h"
#include "platform/tests/test_programs.h"

using namespace tamvok;
using namespace tamvok::retrieval;
namespace fs = std::filesystem;
using namespace tamvok::testing;
using tamvok::retrieval::testing::cct_listing;
using tamvok::retrieval::testing::grid_area;
using tamvok::retrieval::testing::have_proj_and_gdal;
using tamvok::retrieval::testing::write_ntv2;
namespace formats = tamvok::formats;

namespace {

const fs::path kRefdata = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

// Tests that truncate, overwrite or delete grid files use this fixture, so that the reference data
// itself stays untouched.
class NadconShiftFiles : public ScratchFolderTest {
  protected:
    // Copies the grid pairs of the named areas into the test folder.
    void copy_areas(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            for (const char* ext : {".las", ".los"}) {
                fs::copy_file(kRefdata / (name + ext), folder_ / (name + ext));
                // The copy can inherit read-only permissions from the source tree, and truncating
                // or overwriting it later needs write access.
                fs::permissions(folder_ / (name + ext), fs::perms::owner_write,
                                fs::perm_options::add);
            }
        }
    }
};

// Keeps the order of kNadconAreas, which is also the order of priority where areas overlap.
// Callers rely on it both for picking a name by index and for telling earlier areas from later
// ones.
std::vector<std::string> all_area_names() {
    std::vector<std::string> names;
    for (const formats::NadconAreaName& a : formats::kNadconAreas) names.emplace_back(a.base_name);
    return names;
}

// Absolute difference of two longitudes in degrees, from 0 to 180, whatever turn each is given in.
// For 179.5 and -179.5, fmod leaves 359, the wrap makes it -1 and the result is 1; a plain
// subtraction would report almost a full circle.
double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
}

}  // namespace

TEST_F(NadconShiftFiles, OpensTheSevenAreasAndListsThem) {
    std::vector<std::string> window;
    NadconGrids grids =
        NadconGrids::open(kRefdata, [&](const std::string& l) { window.push_back(l); });
    EXPECT_EQ(grids.area_count(), 7);
    EXPECT_TRUE(grids.complete());
    EXPECT_TRUE(grids.failures().empty());
    // Two title lines, two column headings and one line per area.
    ASSERT_EQ(window.size(), 2u + 2u + 7u);
    EXPECT_EQ(window[0], "      NADCON Horizontal Datum Grids");
    EXPECT_EQ(window[1], std::string(79, '='));
    EXPECT_EQ(window[2], std::string(25, ' ') + "Latitude       Longitude");
    EXPECT_EQ(window[3], "     Area Name          MIN    MAX      MIN    MAX (degrees)");
    // The listing gives longitudes as positive degrees west, so Alaska's 194 is -194 in the calls
    // below, beyond the 180th meridian.
    EXPECT_EQ(window[4], " 'Conus          '       20     50       63    131");
    EXPECT_EQ(window[10], " 'Alaska         '       46     77      128    194");
}

// Three of the seven pairs are spoiled in different ways: one absent, one truncated, one whose two
// files do not match. Opening must still succeed with the other four.
TEST_F(NadconShiftFiles, AMissingOrDamagedPairIsLeftOutWithItsErrorBlock) {
    std::vector<std::string> names = all_area_names();
    // The index depends on the order of kNadconAreas; a change there would drop another area and
    // break the path checks below.
    names.erase(names.begin() + 2);  // prvi
    copy_areas(names);
    // stpaul's longitude grid cut short; hawaii's headers disagree.
    fs::resize_file(folder_ / "stpaul.los", fs::file_size(folder_ / "stpaul.los") - 4);
    // The replacement is an intact grid file, so reading it alone shows nothing wrong; the fault
    // appears when its header is compared with that of hawaii.las.
    fs::copy_file(folder_ / "stlrnc.los", folder_ / "hawaii.los",
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> window;
    NadconGrids grids =
        NadconGrids::open(folder_, [&](const std::string& l) { window.push_back(l); });
    EXPECT_EQ(grids.area_count(), 4);
    EXPECT_FALSE(grids.complete());
    // Failures follow the area order, not the order of the damage: hawaii, then prvi, then stpaul.
    // That is why prvi is at index 1 and hawaii's block comes first in the window.
    ASSERT_EQ(grids.failures().size(), 3u);
    EXPECT_EQ(grids.failures()[1].las_path, folder_ / "prvi.las");
    EXPECT_EQ(window[2], "");
    EXPECT_EQ(window[3], "      *********** ERROR ***********");
    EXPECT_EQ(window[4], "      The default horizontal datum grid files");
    EXPECT_EQ(window[5], "      " + (folder_ / "hawaii.las").string());
    EXPECT_EQ(window[6], "      " + (folder_ / "hawaii.los").string());
    EXPECT_EQ(window[7], "      do not exist or are corrupt!");
    EXPECT_EQ(window[8], "      ********RE-INSTALL TAMVOK************");
    // Two title lines, three error blocks of eight lines, two column headings and the four areas
    // that loaded: 32 lines.
    EXPECT_EQ(window.size(), 2u + 3u * 8u + 2u + 4u);
    // Points of a missing area are out of bounds.
    EXPECT_EQ(grids.TO83(-66.1, 18.45).status, NadconStatus::kOutOfBounds);
}

TEST_F(NadconShiftFiles, GridsAreReadOnceAndKeptInMemory) {
    copy_areas(all_area_names());
    NadconGrids grids = NadconGrids::open(folder_);
    // With the files gone, a shift that went back to the disk for its grid rows could not succeed.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    EXPECT_TRUE(grids.TO83(-98.541807, 39.224079).shifted());
}

TEST(NadconShift, ForwardShiftsOfThePublishedSamples) {
    // Shifts checked against PROJ (hgridshift on the same grids), to 5e-7 arc-second.
    struct Case {
        // Shifts are in arc-seconds, with dphi positive north and dlam positive west, so lon83 =
        // lon - dlam / 3600. In the first case 1.24121 / 3600 = 0.000344781, which takes
        // -98.541807 to -98.542151781.
        double lat, lon, dphi, dlam, lat83, lon83;
        // Area names are compared with their padding to 15 characters.
        std::string area;
    } cases[] = {
        {39.224079, -98.541807, 0.03498, 1.24121, 39.224088718, -98.542151781, "Conus          "},
        {37.8, -122.4, -0.25696, 3.89564, 37.799928622, -122.401082122, "Conus          "},
        {42.0, -70.0, 0.37273, -1.91740, 42.000103537, -69.999467389, "Conus          "},
        {21.3, -157.85, -11.39030, -9.87304, 21.296836028, -157.847257488, "Hawaii         "},
        {18.45, -66.1, -7.19494, -1.40210, 18.448001407, -66.099610528, "P.R. and V.I.  "},
        {63.4, -170.5, -1.68944, -2.86003, 63.399530712, -170.499205548, "St. Laurence I."},
        {56.6, -169.55, 3.75169, 8.79753, 56.601042136, -169.552443759, "St. George I.  "},
        {57.15, -170.25, 2.36481, 8.24841, 57.150656892, -170.252291226, "St. Paul I.    "},
        {61.2, -149.9, -1.98744, 7.93778, 61.199447934, -149.902204940, "Alaska         "},
        {52.0, -185.0, -5.75647, 10.74959, 51.998400980, -185.002985997, "Alaska         "},
    };
    NadconGrids grids = NadconGrids::open(kRefdata);
    for (const Case& c : cases) {
        // TO83 and TRANSF towards NAD83 must give the same answer. Both take longitude before
        // latitude, the reverse of the order in Case.
        for (const NadconShift& s :
             {grids.TO83(c.lon, c.lat), grids.TRANSF(c.lon, c.lat, NadconDirection::kToNad83)}) {
            ASSERT_TRUE(s.shifted()) << c.lat << " " << c.lon;
            // The expected positions carry nine decimals, so 2e-9 degree leaves room for their
            // rounding and little else.
            EXPECT_NEAR(s.lat_deg, c.lat83, 2e-9) << c.area;
            EXPECT_NEAR(s.lon_deg, c.lon83, 2e-9) << c.area;
            EXPECT_NEAR(s.dphi_sec, c.dphi, 1e-5) << c.area;
            EXPECT_NEAR(s.dlam_sec, c.dlam, 1e-5) << c.area;
            EXPECT_EQ(s.area_name, c.area);
        }
        // The inverse leads back.
        const NadconShift back = grids.TRANSF(c.lon83, c.lat83, NadconDirection::kFromNad83);
        ASSERT_TRUE(back.shifted()) << c.area;
        EXPECT_NEAR(back.lat_deg, c.lat, 2e-9) << c.area;
        EXPECT_NEAR(back.lon_deg, c.lon, 2e-9) << c.area;
        // Its shifts carry the forward convention: lon = lon83 - dlam/3600.
        EXPECT_NEAR(back.lon_deg, c.lon83 - back.dlam_sec / 3600, 1e-12);
        // The inverse therefore reports shifts of opposite sign to the forward ones: for the first
        // sample dlam is about -1.24121 and dphi about -0.03498.
        EXPECT_NEAR(back.lat_deg, c.lat83 + back.dphi_sec / 3600, 1e-12);
    }
    // Neither the forward shifts nor the inverses may have counted a miss.
    EXPECT_EQ(grids.out_of_bounds(), 0);
}

TEST(NadconShift, EdgesAreOutsideAndTheFirstAreaWins) {
    std::vector<std::string> window;
    NadconGrids grids = NadconGrids::open(kRefdata);
    grids.set_window([&](const std::string& l) { window.push_back(l); });
    struct Edge {
        // Each point lies exactly on a limit and must count as outside. Conus spans 20 to 50 N and
        // 63 to 131 W, so the first four are on its four sides; the last two are on Alaska's
        // western and northern limits. Longitude comes first here.
        double lon, lat;
    } edges[] = {{-131.0, 30.0}, {-63.0, 30.0},  {-100.0, 20.0}, {-100.0, 50.0},
                 {-161.0, 20.0}, {-194.0, 60.0}, {-150.0, 77.0}};
    for (const Edge& e : edges) {
        EXPECT_EQ(grids.TO83(e.lon, e.lat).status, NadconStatus::kOutOfBounds)
            << e.lon << " " << e.lat;
        EXPECT_EQ(grids.FIND_HDATUM_FILE(e.lon, e.lat).code, "ZUVXX");
    }
    // Both calls in the loop count their own miss, so seven points give 14.
    EXPECT_EQ(grids.out_of_bounds(), 14);
    // Only the first five misses are listed.
    EXPECT_EQ(window.size(), 5u);
    // The first two messages concern the same point, once from each call, and differ in their
    // opening characters. Coordinates are printed 11 characters wide, so -131.000000 fills its
    // field and touches the latitude.
    EXPECT_EQ(window[0], "** Lat/Lon Point is out of NADCON bounds:  30.000000-131.000000");
    EXPECT_EQ(window[1], " * Lat/Lon Point is out of NADCON bounds:  30.000000-131.000000");
    grids.reset_out_of_bounds();
    EXPECT_EQ(grids.out_of_bounds(), 0);

    // Conus and Alaska overlap west of 128 W between 46 and 50 N: Conus is used.
    EXPECT_EQ(grids.FIND_HDATUM_FILE(-129.5, 48.0),
              (DatumArea{"ZUV06", "North American Datum 1927         "}));
    EXPECT_EQ(grids.TO83(-129.5, 48.0).area_name, "Conus          ");
    // St. Paul lies inside Alaska's extent but has its own grid.
    EXPECT_EQ(grids.FIND_HDATUM_FILE(-170.25, 57.15).code, "QMXSP");
    // The Aleutians east of 180 are found in the Alaska grid (which reaches -194).
    EXPECT_EQ(grids.FIND_HDATUM_FILE(175.0, 52.0).code, "QMXAL");
    // No lookup since the reset missed. The point at 175 E is matched as -185, which lies within
    // Alaska's 128 to 194 W.
    EXPECT_EQ(grids.out_of_bounds(), 0);
}

// When the starting point is in no area, the inverse hands back the input position with a zero
// shift. The single miss counted shows that it does not go on iterating.
TEST(NadconShift, InverseOutsideEveryAreaStopsAtTheFirstEvaluation) {
    NadconGrids grids = NadconGrids::open(kRefdata);
    const NadconShift s = grids.TRANSF(-40.0, 30.0, NadconDirection::kFromNad83);
    EXPECT_EQ(s.status, NadconStatus::kOutOfBounds);
    EXPECT_EQ(s.lon_deg, -40.0);
    EXPECT_EQ(s.lat_deg, 30.0);
    EXPECT_EQ(s.dlam_sec, 0.0);
    EXPECT_EQ(grids.out_of_bounds(), 1);
}

TEST(NadconShift, InverseThatDoesNotConvergeReportsWithoutWaiting) {
    // A longitude shift of -3600 x (lon + 101) arc-seconds makes the forward shift
    // lon -> 2 lon + 101, whose iteration swings between two guesses for ever.
    std::array<std::optional<formats::NadconArea>, 7> areas;
    // The nodes start at 101 W, 30 N and are 0.1 degree apart; the point tried below is well
    // inside. An exact inverse exists, since 2 x (-100.45) + 101 = -99.9, so the failure comes
    // from the iteration and not from a lack of solution.
    areas[0] = grid_area(
        "synthetic", -101.0f, 30.0f, 0.1f, 23, 5, [](double, double) { return 0.0; },
        [](double lon, double) { return -3600.0 * (lon + 101.0); });
    std::vector<std::string> window;
    // Unlike open(), this constructor writes no listing, so the five lines expected below all come
    // from the inverse.
    NadconGrids grids(std::move(areas), [&](const std::string& l) { window.push_back(l); });
    EXPECT_EQ(grids.area_count(), 1);
    const NadconShift s = grids.TRANSF(-99.9, 30.2, NadconDirection::kFromNad83);
    EXPECT_EQ(s.status, NadconStatus::kNoConvergence);
    // The name goes with the slot in the array, not with the name given to the synthetic grid:
    // index 0 is Conus.
    EXPECT_EQ(s.area_name, "Conus          ");
    ASSERT_EQ(window.size(), 5u);
    EXPECT_EQ(window[0], " *** MAXIMUM ITERATIONS EXCEEDED!! ***");
    EXPECT_EQ(window[1], " *** CALL PROGRAMMER FOR HELP ***");
    // rfind with position 0 tests for a prefix, leaving the printed number unchecked.
    EXPECT_EQ(window[2].rfind(" LATITUDE =", 0), 0u);
    EXPECT_EQ(window[4], " GRID AREA =Conus          ");
    // The same lines can be rebuilt from the returned shift alone, without the window.
    EXPECT_EQ(nadcon_max_iterations_lines(s), window);
    // No fallback can come from such a centre.
    EXPECT_FALSE(nadcon_centre_fallback(grids, -99.9, 30.2, NadconDirection::kFromNad83));
}

TEST(NadconShift, RecordPositionsOfASurvey) {
    NadconGrids grids = NadconGrids::open(kRefdata);
    // Positions are stored as whole micro-degrees, rounded to nearest: 12.3456789 becomes
    // 12345679.
    const auto udeg = [](double deg) { return static_cast<int32_t>(std::lround(deg * 1e6)); };
    const std::optional<DegreeShift> fallback =
        nadcon_centre_fallback(grids, -98.5, 39.2, NadconDirection::kToNad83);
    ASSERT_TRUE(fallback);
    const NadconShift centre = grids.TO83(-98.5, 39.2);
    // The fallback is the shift at the survey's centre converted to degrees, with the same signs:
    // latitude adds it and longitude subtracts it.
    EXPECT_DOUBLE_EQ(fallback->dlat_deg, centre.dphi_sec / 3600);
    EXPECT_DOUBLE_EQ(fallback->dlon_deg, centre.dlam_sec / 3600);

    struct Case {
        SurveyDatumShift shift;
        double lat, lon;
        double lat_out, lon_out;
        // out_of_bounds says that no area held the position, even when the fallback then moved it;
        // unshifted says that there was no fallback either.
        bool out_of_bounds, unshifted;
    } cases[] = {
        // No conversion: the position as stored, no folding.
        {{}, 12.3456789, 190.5, 12.345679, 190.5, false, false},
        // The survey's own shift (latitude + north, longitude + west) then no conversion.
        {{false, NadconDirection::kToNad83, DegreeShift{0.001, 0.002}, std::nullopt},
         10.0,
         -50.0,
         10.001,
         -50.002,
         false,
         false},
        // Forward in Conus.
        {{true, NadconDirection::kToNad83, std::nullopt, fallback},
         39.224079,
         -98.541807,
         39.224088718,
         -98.542151781,
         false,
         false},
        // A positive longitude is shifted as its western equivalent and brought back.
        {{true, NadconDirection::kToNad83, std::nullopt, fallback},
         52.0,
         175.0,
         51.998401,
         174.997014,
         false,
         false},
        // Outside every area: the fallback.
        {{true, NadconDirection::kToNad83, std::nullopt, fallback},
         30.0,
         -40.0,
         30.0 + fallback->dlat_deg,
         -40.0 - fallback->dlon_deg,
         true,
         false},
        // Outside every area without a fallback: no invented shift.
        {{true, NadconDirection::kToNad83, std::nullopt, std::nullopt},
         30.0,
         -40.0,
         30.0,
         -40.0,
         true,
         true},
        // With a conversion, a longitude of 190.5 is taken as -169.5.
        {{true, NadconDirection::kToNad83, std::nullopt, std::nullopt},
         0.0,
         190.5,
         0.0,
         -169.5,
         true,
         true},
    };
    for (const Case& c : cases) {
        const ShiftedPosition p = shift_record_position(&grids, c.shift, udeg(c.lat), udeg(c.lon));
        EXPECT_EQ(p.lat_udeg, udeg(c.lat_out)) << c.lat << " " << c.lon;
        EXPECT_EQ(p.lon_udeg, udeg(c.lon_out)) << c.lat << " " << c.lon;
        EXPECT_EQ(p.out_of_bounds, c.out_of_bounds) << c.lat << " " << c.lon;
        EXPECT_EQ(p.unshifted, c.unshifted) << c.lat << " " << c.lon;
    }
    // Grids may be null only when no conversion is asked for. The next check passes null
    // legitimately and fails for another reason: 1e7 degrees is no position.
    EXPECT_THROW(shift_record_position(nullptr, {true, NadconDirection::kToNad83, {}, {}}, 0, 0),
                 std::logic_error);
    // A survey shift that carries a record off any position is a failure of the datum
    // conversion, not of the reading.
    EXPECT_THROW(shift_record_position(
                     nullptr, {false, NadconDirection::kToNad83, DegreeShift{1e7, 0}, {}}, 0, 0),
                 DatumShiftError);
    // A pair of zeros means that the survey has no shift of its own, which differs from having a
    // shift of zero.
    EXPECT_EQ(survey_shift_from_values(0, 0), std::nullopt);
    // The values are thousandths of an arc-second: 3600 is 3.6 arc-seconds, or 0.001 degree.
    EXPECT_EQ(survey_shift_from_values(3600, -7200), (DegreeShift{0.001, -0.002}));
    // An inverse survey round-trips a forward one.
    const SurveyDatumShift inverse{true, NadconDirection::kFromNad83, std::nullopt, std::nullopt};
    const ShiftedPosition back =
        shift_record_position(&grids, inverse, udeg(39.224088718), udeg(-98.542151781));
    // Input and output are both rounded to whole micro-degrees, so the round trip may be off by
    // one.
    EXPECT_NEAR(back.lat_udeg, udeg(39.224079), 1);
    EXPECT_NEAR(back.lon_udeg, udeg(-98.541807), 1);
}

// The shifts agree with PROJ's hgridshift on NTv2 copies of the same grids that GDAL
// writes, forward and inverse, to 1e-6 degree.
TEST_F(NadconShiftFiles, AgreesWithProj) {
    if (!have_proj_and_gdal()) {
        GTEST_SKIP() << "GDAL (gdal-bin) or PROJ (proj-bin) is missing";
    }
    NadconGrids grids = NadconGrids::open(kRefdata);
    std::vector<formats::NadconGridHeader> headers;
    for (const std::string& name : all_area_names()) {
        headers.push_back(formats::read_nadcon_area(kRefdata / name).header());
    }
    // A positive margin shrinks the area and a negative one widens it.
    const auto inside = [](const formats::NadconGridHeader& h, double lon, double lat,
                           double margin) {
        return lon > h.xmin_deg + margin && lon < h.xmax_deg() - margin &&
               lat > h.ymin_deg + margin && lat < h.ymax_deg() - margin;
    };
    // A fixed seed gives the same points on each run, so a failure can be repeated. The top 53
    // bits of the state become a fraction from 0 up to, but not including, 1.
    uint64_t seed = 12345;
    const auto next = [&seed]() {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
    };
    size_t compared = 0;
    for (size_t a = 0; a < headers.size(); ++a) {
        const std::string name = all_area_names()[a];
        // The NTv2 grid: latitude and longitude shifts, and two error bands.
        const fs::path gsb = folder_ / (name + ".gsb");
        ASSERT_TRUE(write_ntv2(kRefdata / (name + ".las"), kRefdata / (name + ".los"), gsb))
            << name;
        // Points of this area that no earlier area holds.
        const formats::NadconGridHeader& h = headers[a];
        std::vector<std::pair<double, double>> points;
        while (points.size() < 40) {
            // Staying 0.02 degree from the limits keeps points off the edges, which count as
            // outside, and leaves room for shifts of several arc-seconds.
            const double lon = h.xmin_deg + 0.02 + next() * (h.xmax_deg() - h.xmin_deg - 0.04);
            const double lat = h.ymin_deg + 0.02 + next() * (h.ymax_deg() - h.ymin_deg - 0.04);
            bool earlier = false;
            // TRANSF uses the first area that holds a point, while cct is given this area's grid
            // alone, so a point shared with an earlier area would compare two different grids. The
            // margin of -0.05 also rejects points just outside an earlier area. The loop ends only
            // if some part of the area remains uncovered.
            for (size_t b = 0; b < a; ++b) earlier = earlier || inside(headers[b], lon, lat, -0.05);
            if (!earlier) points.emplace_back(lon, lat);
        }
        for (NadconDirection direction : {NadconDirection::kToNad83, NadconDirection::kFromNad83}) {
            const std::optional<std::string> listed = cct_listing(
                gsb, points, direction == NadconDirection::kFromNad83, folder_ / (name + ".txt"));
            ASSERT_TRUE(listed) << name;
            std::istringstream in(*listed);
            for (const auto& [lon, lat] : points) {
                // The listing has four columns per point, in the order of the points. All four
                // must be read to stay in step, though only longitude and latitude are compared.
                double x = 0, y = 0, z = 0, t = 0;
                ASSERT_TRUE(in >> x >> y >> z >> t) << name << "\n" << *listed;
                const NadconShift s = grids.TRANSF(lon, lat, direction);
                ASSERT_TRUE(s.shifted()) << name << " " << lon << " " << lat;
                // Alaska reaches past 180 degrees, where the two programs may write one meridian
                // as -185 or 175.
                EXPECT_LT(angle_difference(s.lon_deg, x), 1e-6) << name << " " << lon << " " << lat;
                EXPECT_LT(std::fabs(s.lat_deg - y), 1e-6) << name << " " << lon << " " << lat;
                ++compared;
            }
        }
    }
    // Seven areas, 40 points and two directions make 560 comparisons, which proves that no loop
    // was passed over empty.
    EXPECT_EQ(compared, 7u * 40u * 2u);
}
