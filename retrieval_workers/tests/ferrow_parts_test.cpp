// Ferrow's parts without the program: the datum decision table, the output kinds, the
// record reader GET_REC on small survey files, the per-survey output names and the writers
// of each kind. Expected values are worked out by hand from the layouts and the table.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/format_error.h"
#include "formats/hyd93_output.h"
#include "formats/nadcon_grid.h"
#include "formats/xyz_output.h"
#include "numerics/tests/nadcon_test_grids.h"
#include "retrieval_workers/ferrow.h"
#include "retrieval_workers/tests/retrieval_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval;
using namespace tamvok::retrieval::testing;
using formats::B93_RECORD;

// Works through the steps that take a survey's records to an output file: decide what the records'
// datum needs, read, select and shift the records, choose an output kind and a file name, then
// write rows. Most tests loop over a table of cases and label a failure with the case. The reader
// tests share a fixture that supplies a temporary directory and fresh file names, and they reuse
// one open reader for several passes, so GET_REC must find a record by its number and not by where
// the last read stopped. The writer tests close an output before comparing its bytes.
const DatumArea kConus{"ZUV06", padded("North American Datum 1927", 34)};
const DatumArea kHawaii{"QMXHA", padded("Early Hawaiian Island Datums", 34)};
// An area with no usable NAD 27 datum of its own. ZUV31 records lying here cannot be taken to NAD
// 27, while records already in QMXAL pass unchanged.
const DatumArea kNowhere{"ZUVXX", padded("Undetermined Datum", 34)};
const DatumArea kNad83{"ZUV31", padded("North American Datum 1983", 34)};
// Equal to kConus in both members, but used as a result, not as an area. The ZUV33 row in kNowhere
// expects it, which shows that a shift-only result is named after the datum asked for and not
// after the area.
const DatumArea kNad27{"ZUV06", padded("North American Datum 1927", 34)};

// The name differs on purpose from the table names above, so records left unchanged can be told
// from records renamed to the same code: "ZUV31 as the header names it" is not "North American
// Datum 1983".
DatumArea in_records(const std::string& code) {
    return {code, padded(code + " as the header names it", 34)};
}

TEST(FerrowDatumDecision, TheTableRowByRow) {
    struct Case {
        DatumKind hdatum;
        std::string code;
        DatumArea area;
        // False does not by itself bring a survey shift: ZUV31 records in kConus with NAD 27 asked
        // for have false here and are still just converted.
        bool no_shift;
        DatumOutcome outcome;
        std::string conversion;
        std::optional<DatumArea> records;  // nothing: unchanged
        // True in the rows whose outcome is kShiftAndConvert or kShiftOnly and false in the
        // others. It must agree with the outcome, or a survey would be shifted without being
        // reported so.
        bool shift;
    } table[] = {
        // NAD 83 asked for.
        {DatumKind::kZUV31, "ZUV31", kConus, true, DatumOutcome::kNone, "ZUV00", {}, false},
        {DatumKind::kZUV31, "ZUV34", kNowhere, true, DatumOutcome::kNone, "ZUV00", {}, false},
        {DatumKind::kZUV31, "ZUVXX", kConus, true, DatumOutcome::kImpossible, "ZUV??", {}, false},
        {DatumKind::kZUV31, "ZUV06", kNowhere, true, DatumOutcome::kImpossible, "ZUV??", {}, false},
        {DatumKind::kZUV31, "ZUV33", kConus, true, DatumOutcome::kImpossible, "ZUV??", {}, false},
        {DatumKind::kZUV31, "ZUV01", kConus, false, DatumOutcome::kShiftAndConvert, "ZUV31", kNad83,
         true},
        {DatumKind::kZUV31, "ZUV30", kHawaii, false, DatumOutcome::kShiftAndConvert, "ZUV31",
         kNad83, true},
        {DatumKind::kZUV31, "ZUV06", kConus, true, DatumOutcome::kConvert, "ZUV31", kNad83, false},
        {DatumKind::kZUV31, "QMXHA", kHawaii, true, DatumOutcome::kConvert, "ZUV31", kNad83, false},
        // NAD 27 asked for.
        {DatumKind::kZUV06, "ZUV31", kNowhere, true, DatumOutcome::kImpossible, "ZUV??", {}, false},
        {DatumKind::kZUV06, "ZUV31", kHawaii, true, DatumOutcome::kConvert, "ZUV06", kHawaii,
         false},
        {DatumKind::kZUV06, "ZUV31", kConus, false, DatumOutcome::kConvert, "ZUV06", kConus, false},
        {DatumKind::kZUV06, "ZUVXX", kConus, true, DatumOutcome::kImpossible, "ZUV??", {}, false},
        {DatumKind::kZUV06, "ZUV05", kConus, true, DatumOutcome::kImpossible, "ZUV??", {}, false},
        {DatumKind::kZUV06, "ZUV33", kNowhere, false, DatumOutcome::kShiftOnly, "ZUV00", kNad27,
         true},
        {DatumKind::kZUV06, "ZUV06", kConus, true, DatumOutcome::kNone, "ZUV00", {}, false},
        {DatumKind::kZUV06, "ZUV34", kConus, true, DatumOutcome::kNone, "ZUV00", {}, false},
        {DatumKind::kZUV06, "QMXAL", kNowhere, true, DatumOutcome::kNone, "ZUV00", {}, false},
    };
    for (const Case& c : table) {
        const DatumArea records = in_records(c.code);
        const SurveyDatumDecision d = decide_survey_datum(c.hdatum, records, c.area, c.no_shift);
        // Both codes go into the label because the same record code occurs with different areas;
        // ZUV31 alone would not tell which of its rows failed.
        const std::string what = c.code + " in " + c.area.code;
        EXPECT_EQ(d.outcome, c.outcome) << what;
        EXPECT_EQ(d.conversion, c.conversion) << what;
        // Without an expected datum the input itself is the expectation, name included. This
        // covers the impossible requests too: they must hand back the records' datum untouched.
        EXPECT_EQ(d.records, c.records.value_or(records)) << what;
        EXPECT_EQ(d.survey_shift, c.shift) << what;
    }
}

// Names keep their full width of 34 even for kZUV00, which gives blanks and not an empty string.
// The direction follows from the datum asked for, since a grid conversion has NAD 83 at one end.
TEST(FerrowDatumDecision, NamesAndDirections) {
    EXPECT_EQ(hdatum_name(DatumKind::kZUV06), padded("North American Datum 1927", 34));
    EXPECT_EQ(hdatum_name(DatumKind::kZUV31), padded("North American Datum 1983", 34));
    EXPECT_EQ(hdatum_name(DatumKind::kZUV00), std::string(34, ' '));
    EXPECT_EQ(hdatum_direction(DatumKind::kZUV31), NadconDirection::kToNad83);
    EXPECT_EQ(hdatum_direction(DatumKind::kZUV06), NadconDirection::kFromNad83);
}

TEST(FerrowOutputKinds, EachFormat) {
    struct Case {
        // A string of 24 switches, one per field. For dfA77 a single 0 in the last place makes the
        // format truncated; for dfA93 the first six decide, so six ones and eighteen zeros are
        // still standard.
        std::string type, fields, units;
        // Matters for dfXYA alone, where it changes the extension from .xyz to .asc and selects
        // the special layout. The dfXYI row passes true to show that the flag is ignored there.
        bool two_datum;
        // The format name is exactly 12 characters, padded or cut: "MGD77" gets seven blanks and
        // "ASCII MapInfo" loses its last letter. The description has no fixed width.
        std::string extension, format_name, description;
        bool standard;
    } table[] = {
        {"dfA77", std::string(24, '1'), "duMETERS", false, ".a77", "MGD77       ",
         "Standard MGD77 Format", true},
        {"dfA77", std::string(23, '1') + "0", "duMETERS", false, ".a77", "MGD77       ",
         "Truncated MGD77 Format", false},
        {"dfA93", "111111" + std::string(18, '0'), "duMETERS", false, ".a93", "HYD93       ",
         "Standard HYD93 Format", true},
        {"dfA93", "011111" + std::string(18, '1'), "duMETERS", false, ".a93", "HYD93       ",
         "Truncated HYD93 Format", false},
        {"dfB93", std::string(24, '1'), "duMETERS", false, ".b93", "Binary HYD93",
         "Binary HYD93 Format", true},
        {"dfMID", std::string(24, '1'), "duMETERS", false, ".mid", "ASCII MapInf",
         "ASCII MapInfo Format", true},
        {"dfXYA", std::string(24, '1'), "duFEET", false, ".xyz", "X,Y,Z       ",
         "Space delimited ASCII xyz Format: lon, lat, Corrected Depth in FEET", true},
        {"dfXYA", std::string(24, '1'), "duFATHOMS", true, ".asc", "d_o,X,Y,d_t,",
         "SPECIAL Format: lonorig,latorig,lon-shifted,lat-shifted,depth in FATHOMS", true},
        {"dfXYI", std::string(24, '1'), "duMETERS", true, ".xyz", "X,Y,Z       ",
         "TAMVOK Binary Integer Format XYZ03: lon, lat, Corrected Depth in METERS", true},
        {"dfXYD", std::string(24, '1'), "duMETERS", false, ".xyz", "X,Y,Z       ",
         "Binary 8-byte Float xyz Format: lon, lat, Corrected Depth in METERS", true},
        {"dfXYS", std::string(24, '1'), "duMETERS", false, ".xyz", "X,Y,Z       ",
         "Binary 4-byte Float xyz Format: lon, lat, Corrected Depth in METERS", true},
    };
    for (const Case& c : table) {
        TDownloadOptions o;
        o.FileType = c.type;
        o.Fields = c.fields;
        // The unit reaches the description of the xyz kinds without its "du" prefix, so duFEET
        // reads FEET. The other kinds have no unit in their text.
        o.xyzUnits = c.units;
        const std::optional<FerrowOutputKind> k = ferrow_output_kind(o, c.two_datum);
        // Has to stop the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(k) << c.type;
        EXPECT_EQ(k->extension, c.extension) << c.type;
        EXPECT_EQ(k->format_name, c.format_name) << c.type;
        EXPECT_EQ(k->description, c.description) << c.type;
        EXPECT_EQ(k->standard, c.standard) << c.type;
        EXPECT_EQ(k->two_datum, c.type == "dfXYA" && c.two_datum) << c.type;
    }
    // A type without an output kind gives an empty optional, not an exception, so a caller must
    // test the result before using it.
    TDownloadOptions c77;
    c77.FileType = "dfC77";
    EXPECT_FALSE(ferrow_output_kind(c77, false));
}

// GET_REC ------------------------------------------------------------------------------

class FerrowGetRec : public ::testing::Test {
  protected:
    // Writes the records to a new file and returns its path. The extra bytes go raw behind the
    // last record, which is how a file with a broken end is made. They are passed as a string
    // literal, so a zero byte among them would cut the rest off.
    fs::path b93(const std::vector<B93_RECORD>& records, const std::string& extra = "") {
        const fs::path path = dir_.path() / ("s" + std::to_string(files_++) + ".b93");
        formats::write_b93_file(path, records);
        if (!extra.empty()) {
            std::string bytes = file_bytes(path) + extra;
            write_bytes(path, bytes);
        }
        return path;
    }
    // Every record through GET_REC: the kept ones, and how many were read.
    std::vector<FerrowRecord> kept(formats::HydroSurveyReader& file, const RecordSelection& s,
                                   int32_t* read = nullptr) {
        std::vector<FerrowRecord> out;
        // Record numbers start at 1. The loop ends at end of file alone: a rejected record is
        // skipped and reading goes on, and a FormatError leaves the function through the caller.
        int32_t recno = 1;
        for (;; ++recno) {
            GetRecResult r = GET_REC(file, recno, s);
            if (r.eof) break;
            if (r.keep) out.push_back(r.record);
        }
        // The loop stops on the number that found the end, one past the last record: four records
        // stop it at 5 and give 4, an empty file gives 0.
        if (read != nullptr) *read = recno - 1;
        return out;
    }
    TempDir dir_{"ferrow_get_rec"};
    // Numbers the files within one test, s0.b93 and so on, so a second file never overwrites one
    // that a reader still has open. Each test gets a new fixture and starts again at 0.
    int files_ = 0;
};

TEST_F(FerrowGetRec, CodesSplitAndTheParameterSelection) {
    // The thousands digit of the code is the water level and the rest the cartographic code, so
    // 3711 splits into 3 and 711. The split truncates toward zero, as C++ division does: -1711
    // gives -1 and -711.
    const std::vector<B93_RECORD> records = {
        {30000000, -80000000, 1234, 711},     // sounding
        {30000001, -80000001, 1235, 3711},    // sounding, water level 3
        {30000002, -80000002, 999999, 1505},  // feature, water level 1, no depth
        {30000003, -80000003, 1237, -1711},   // feature: digit -1, carto -711
    };
    formats::HydroSurveyReader file(b93(records), formats::HydroFileKind::kB93);
    struct Case {
        std::string params;
        // Indexes into the records above, in file order. The first switch admits soundings and the
        // second features; the other six admit nothing here, so "00111111" keeps none. The
        // one-character string "1" keeps all four.
        std::vector<size_t> kept;
    } table[] = {
        {"11111111", {0, 1, 2, 3}}, {"10000000", {0, 1}}, {"01111111", {2, 3}},
        {"00111111", {}},           {"1", {0, 1, 2, 3}},
    };
    for (const Case& c : table) {
        RecordSelection s;
        s.params = c.params;
        std::vector<FerrowRecord> got = kept(file, s);
        // Stops here on a wrong count, since the loop below uses the same index for both lists.
        ASSERT_EQ(got.size(), c.kept.size()) << c.params;
        for (size_t i = 0; i < got.size(); ++i) {
            const B93_RECORD& r = records[c.kept[i]];
            EXPECT_EQ(got[i].lat_udeg, r.lat_udeg);
            EXPECT_EQ(got[i].orig_lon_udeg, r.lon_udeg);
            EXPECT_EQ(got[i].code, r.code);
        }
    }
    // A selection left at its defaults rejects nothing, so the positions in the result match those
    // in the file and can be used directly below.
    RecordSelection all;
    std::vector<FerrowRecord> got = kept(file, all);
    EXPECT_EQ(got[1].water_level, 3);
    EXPECT_EQ(got[1].carto_code, 711);
    EXPECT_EQ(got[2].water_level, 1);
    EXPECT_EQ(got[2].carto_code, 505);
    EXPECT_EQ(got[3].water_level, -1);
    EXPECT_EQ(got[3].carto_code, -711);
    // The sign counts: -711 is not the sounding code 711, so this record is a feature and is
    // selected by the second switch.
    EXPECT_FALSE(got[3].sounding());
    // Beyond the last record: end of file.
    EXPECT_TRUE(GET_REC(file, 5, all).eof);
    // Any number past the end means end of file, not just the first one after the last record.
    EXPECT_TRUE(GET_REC(file, 500, all).eof);
}

TEST_F(FerrowGetRec, M93RecordsAreSoundingsInDecimetres) {
    const fs::path path = dir_.path() / "m.m93";
    // The stored records have no code, so the reader supplies 711 and water level 0; without that
    // the soundings-only selection below would drop them. Depths are multiplied by ten, 123 to
    // 1230, and the sign is kept, -5 to -50.
    formats::write_m93_file(path, {{34000000, -119000000, 123}, {34000001, -119000001, -5}});
    formats::HydroSurveyReader file(path, formats::HydroFileKind::kM93);
    RecordSelection s;
    s.params = "10000000";
    std::vector<FerrowRecord> got = kept(file, s);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].depth_dm, 1230);
    EXPECT_EQ(got[0].code, 711);
    EXPECT_EQ(got[0].water_level, 0);
    EXPECT_EQ(got[1].depth_dm, -50);
}

TEST_F(FerrowGetRec, APartialLastRecordIsAReadErrorThenTheEnd) {
    // One whole record followed by three bytes, too few for a second.
    formats::HydroSurveyReader file(b93({{1, 2, 3, 711}}, "\x01\x02\x03"),
                                    formats::HydroFileKind::kB93);
    RecordSelection s;
    EXPECT_TRUE(GET_REC(file, 1, s).keep);
    // The leftover bytes are reported, not passed off as a clean end, so a cut file is noticed.
    // The reader stays usable after the exception, as the next call shows.
    EXPECT_THROW(GET_REC(file, 2, s), formats::FormatError);
    EXPECT_TRUE(GET_REC(file, 3, s).eof);
}

TEST_F(FerrowGetRec, DatumShiftsOfTheRecords) {
    // One area from -131 to -63 and 20 to 50 degrees: 0.36" north and 0.72" west
    // everywhere (100 and 200 millionths of a degree).
    std::array<std::optional<formats::NadconArea>, 7> areas;
    // 69 columns and 31 rows at one degree are 68 and 30 steps, hence the eastern edge at -63 and
    // the northern at 50. The other six areas stay empty.
    areas[0] = constant_area(-131.0f, 20.0f, 1.0f, 69, 31, 0.36f, 0.72f);
    NadconGrids grids(std::move(areas));
    // Chosen around the area's edges. A position exactly on the southern edge counts as outside,
    // so the fourth record turns into an inside one as soon as a survey shift moves it 0.001
    // degrees north.
    const std::vector<B93_RECORD> records = {
        {30000000, -80000000, 10, 711},   // inside
        {30000000, 190500000, 10, 711},   // 190.5 east: -169.5, outside
        {30000000, -62000000, 10, 711},   // east of the area
        {20000000, -100000000, 10, 711},  // on the southern edge: outside
    };
    formats::HydroSurveyReader file(b93(records), formats::HydroFileKind::kB93);
    struct Case {
        std::string what;
        // In order: whether to convert by grid, the direction, the survey's own shift, and the
        // fallback for positions outside the grids. Shifts are in degrees, latitude positive north
        // and longitude positive west, so 0.002 takes 2000 from a longitude in millionths.
        SurveyDatumShift shift;
        // Fallback values are used as given, whatever the direction: 1" is 277.8 millionths,
        // rounded to 278. Asking for a conversion also brings longitudes into the west-negative
        // range, 190500000 to -169500000, even when no grid covers them; without one, 190.5 stays
        // as it is.
        std::vector<std::pair<int32_t, int32_t>> expected;  // latitude, longitude
        // Set when a conversion was asked for and no grid covered the position. It is judged after
        // the survey shift, which is why the last record is true in the forward case and false in
        // the combined one.
        std::vector<bool> out_of_bounds;
    } table[] = {
        {"no conversion",
         {false, NadconDirection::kToNad83, std::nullopt, std::nullopt},
         {{30000000, -80000000},
          {30000000, 190500000},
          {30000000, -62000000},
          {20000000, -100000000}},
         {false, false, false, false}},
        {"survey shift only (3.6\" north, 7.2\" west)",
         {false, NadconDirection::kToNad83, DegreeShift{0.001, 0.002}, std::nullopt},
         {{30001000, -80002000},
          {30001000, 190498000},
          {30001000, -62002000},
          {20001000, -100002000}},
         {false, false, false, false}},
        {"forward, fallback 1\" and 2\"",
         {true, NadconDirection::kToNad83, std::nullopt, DegreeShift{1 / 3600.0, 2 / 3600.0}},
         {{30000100, -80000200},
          {30000278, -169500556},
          {30000278, -62000556},
          {20000278, -100000556}},
         {false, true, true, true}},
        {"inverse",
         {true, NadconDirection::kFromNad83, std::nullopt, DegreeShift{-0.0001, -0.0002}},
         {{29999900, -79999800},
          {29999900, -169499800},
          {29999900, -61999800},
          {19999900, -99999800}},
         {false, true, true, true}},
        {"survey shift then forward",
         {true, NadconDirection::kToNad83, DegreeShift{0.001, 0.002}, std::nullopt},
         {{30001100, -80002200},
          {30001000, -169502000},
          {30001000, -62002000},
          {20001100, -100002200}},
         {false, true, true, false}},
    };
    for (const Case& c : table) {
        RecordSelection s;
        s.datum = c.shift;
        // The selection holds a pointer, so the grids must outlive it.
        s.grids = &grids;
        for (size_t i = 0; i < records.size(); ++i) {
            GetRecResult r = GET_REC(file, static_cast<int32_t>(i + 1), s);
            // A record outside the grids is still kept and merely flagged; what to do about it is
            // left to the caller.
            ASSERT_TRUE(r.keep) << c.what;
            EXPECT_EQ(r.record.lat_udeg, c.expected[i].first) << c.what << " " << i;
            EXPECT_EQ(r.record.lon_udeg, c.expected[i].second) << c.what << " " << i;
            EXPECT_EQ(r.out_of_bounds, c.out_of_bounds[i]) << c.what << " " << i;
            // The original position is the one in the file, before any shift and before the
            // longitude is brought into range: 190500000 stays 190500000.
            EXPECT_EQ(r.record.orig_lat_udeg, records[i].lat_udeg);
            EXPECT_EQ(r.record.orig_lon_udeg, records[i].lon_udeg);
        }
    }
}

TEST_F(FerrowGetRec, PolygonsKeepTheRecordsInsideAny) {
    // A square 10-11 N, 20-21 E, and a dateline square 10-11 N, 179.5-180.5.
    POLYGON_LIST polygons;
    // Each polygon is a corner count followed by latitude and longitude pairs, nine words for a
    // square. The square across the dateline has a negative count and longitudes running on past
    // 180, up to 180.5.
    polygons.npoly = 2;
    polygons.words = {4,        10, 20,     11, 20,     11, 21,     10, 21,
                      0 - 4.0f, 10, 179.5f, 11, 179.5f, 11, 180.5f, 10, 180.5f};
    const std::vector<B93_RECORD> records = {
        {10500000, 20500000, 1, 711},    // first square
        {10500000, 21500000, 1, 711},    // east of it
        {10500000, 179900000, 1, 711},   // second square, east longitude
        {10500000, -179900000, 1, 711},  // second square, west longitude
        {11500000, 180000000, 1, 711},   // north of it
    };
    formats::HydroSurveyReader file(b93(records), formats::HydroFileKind::kB93);
    RecordSelection s;
    // Keeps a reference to the list, which therefore has to live as long as the selection is used.
    s.use_polygons(&polygons);
    EXPECT_TRUE(s.polygon_test());
    std::vector<FerrowRecord> got = kept(file, s);
    ASSERT_EQ(got.size(), 3u);
    // The test changes no position. The record at -179.9 lies at 180.1 when counted east, inside
    // the second square, yet is delivered with its own negative longitude.
    EXPECT_EQ(got[0].lon_udeg, 20500000);
    EXPECT_EQ(got[1].lon_udeg, 179900000);
    EXPECT_EQ(got[2].lon_udeg, -179900000);
    // A list without polygons: no test at all.
    POLYGON_LIST none;
    // An empty list switches the test off, so all five records come back; treating it as "inside
    // none" would deliver nothing.
    s.use_polygons(&none);
    EXPECT_FALSE(s.polygon_test());
    EXPECT_EQ(kept(file, s).size(), records.size());
}

// Output names ------------------------------------------------------------------------

TEST(FerrowOutputNames, UniqueNonEmptyPlainNames) {
    // One object serves the whole table because it remembers the names it has given out. The order
    // of the rows therefore matters: the second H05401 becomes H05401_2, and a survey really
    // called H05401_2 must then become H05401_2_2.
    OutputNames names;
    struct Case {
        std::string name, extension;
        // Nothing for a name that is blank, contains a slash or backslash, or would come out as
        // "..". Trailing blanks are cut, and the extension is part of the comparison, so
        // H05401.mid does not clash with H05401.a93.
        std::optional<std::string> expected;
    } table[] = {
        {"H05401  ", ".a93", "H05401.a93"}, {"H05401", ".a93", "H05401_2.a93"},
        {"h05401", ".a93", "h05401_3.a93"},  // the same name on a disc that ignores case
        {"H05401", ".mid", "H05401.mid"},   {"H05401_2", ".a93", "H05401_2_2.a93"},
        {"        ", ".a93", std::nullopt}, {"", ".a93", std::nullopt},
        {"H0/5401", ".a93", std::nullopt},  {"H0\\5401", ".a93", std::nullopt},
        {"..", "", std::nullopt},           {".", ".a93", "..a93"},
    };
    for (const Case& c : table) EXPECT_EQ(names.take(c.name, c.extension), c.expected) << c.name;
}

// Writers -----------------------------------------------------------------------------

TEST(FerrowOutputWriters, WhichRecordsEachKindTakes) {
    TempDir dir("ferrow_writers");
    FerrowSurveyFields survey;
    survey.id = "H05401  ";
    survey.survey_id = "H05401  ";
    survey.records_datum = "ZUV31";
    // The datum of the original position. The two-datum row opens with it and the unshifted
    // coordinates, then gives records_datum with the shifted ones.
    survey.stored_datum = "ZUV06";
    survey.sounding_datum = "03    ";
    survey.source_letter = 'S';
    survey.scale = 20000;
    survey.platform = "BOWIE, SHIP";
    FerrowRecord sounding;
    sounding.lat_udeg = 36800000;
    sounding.lon_udeg = -121900000;
    sounding.depth_dm = 1234;
    sounding.orig_lat_udeg = 36799900;
    sounding.orig_lon_udeg = -121899000;
    FerrowRecord feature = sounding;
    // The three members are set together because nothing splits the code here; GET_REC does that
    // for records it reads. The HYD93 row prints the whole code, 1505, and the two-datum row its
    // parts, 1 and 505.
    feature.code = 1505;
    feature.water_level = 1;
    feature.carto_code = 505;
    FerrowRecord no_depth = sounding;
    // A missing depth is treated differently by kind: HYD93 and MGD77 write nines, the two-datum
    // row writes NaN, and plain xyz leaves the record out.
    no_depth.depth_dm = formats::kHydroNoDepth;

    struct Case {
        std::string type;
        bool two_datum;
        std::array<bool, 3> taken;  // sounding, feature, sounding without depth
        std::string expected;       // the file's bytes
    } table[] = {
        {"dfA93",
         false,
         {true, true, true},
         "H05401   36800000-121900000  12340711\r\n"
         "H05401   36800000-121900000  12341505\r\n"
         "H05401   36800000-1219000009999990711\r\n"},
        {"dfA77",
         false,
         {true, false, true},
         // "5", id, time zone, date and time unknown, position, unknown position type and
         // travel time, depth right-justified, then every other field unknown.
         "5H05401  +99" + std::string(15, '9') + "+3680000-12190000" + "9999999" + "  1234" +
             std::string(15, '9') + "+999999+9999+999999999999+99999+9999" + std::string(12, '9') +
             "\r\n" + "5H05401  +99" + std::string(15, '9') + "+3680000-12190000" + "9999999" +
             "999999" + std::string(15, '9') + "+999999+9999+999999999999+99999+9999" +
             std::string(12, '9') + "\r\n"},
        {"dfXYA",
         false,
         {true, true, false},
         "-121.900000 36.800000 -123.4\r\n"
         "-121.900000 36.800000 -123.4\r\n"},
        {"dfXYA",
         true,
         {true, true, true},
         "ZUV06 -121.899000 36.799900 ZUV31 -121.900000 36.800000 -123.4 0 711\r\n"
         "ZUV06 -121.899000 36.799900 ZUV31 -121.900000 36.800000 -123.4 1 505\r\n"
         "ZUV06 -121.899000 36.799900 ZUV31 -121.900000 36.800000 NaN 0 711\r\n"},
    };
    for (const Case& c : table) {
        TDownloadOptions o;
        o.FileType = c.type;
        const FerrowOutputKind kind = *ferrow_output_kind(o, c.two_datum);
        const fs::path path = dir.path() / ("out" + kind.extension);
        // The factor applies to the xyz rows: 1234 decimetres times -0.1 gives -123.4, metres with
        // depths negative. HYD93 and MGD77 keep 1234 whatever it is.
        FerrowOutput out(path, kind, o.Fields, -0.1, formats::MapInfoLayout::kHydrographic,
                         formats::kMapInfoNad83);
        // The result says whether a row was written, so a caller can count what the file really
        // holds. The byte comparison below confirms that a refused record leaves nothing behind.
        EXPECT_EQ(out.write(sounding, survey), c.taken[0]) << c.type;
        EXPECT_EQ(out.write(feature, survey), c.taken[1]) << c.type;
        EXPECT_EQ(out.write(no_depth, survey), c.taken[2]) << c.type;
        // Comes before the read so that buffered rows have reached the disc.
        out.close();
        EXPECT_EQ(file_bytes(path), c.expected) << c.type;
    }
}

TEST(FerrowOutputWriters, MapInfoRowsCarryTheDeliveredDatum) {
    TempDir dir("ferrow_writers_mid");
    FerrowSurveyFields survey;
    // Differs from survey_id so the rows show which one a layout prints: the hydrographic layout
    // takes survey_id, the Wyk layout takes id.
    survey.id = "SC001014";
    survey.survey_id = "US020012";
    survey.records_datum = "ZUV31";
    survey.sounding_datum = "MLLW  ";
    survey.source_letter = 'M';
    survey.scale = 20000;
    // The comma would split the column in a comma-separated row, so it is written as a blank,
    // which leaves two blanks before NOAA.
    survey.platform = "RONALD H. BROWN, NOAA";
    FerrowRecord r;
    r.lat_udeg = 39470000;
    r.lon_udeg = -72400000;
    r.depth_dm = 1234;
    TDownloadOptions o;
    o.FileType = "dfMID";
    const FerrowOutputKind kind = *ferrow_output_kind(o, false);
    struct Case {
        // The layouts also differ in widths and units: the sounding datum is cut to ML in one and
        // kept as MLLW in the other, and the scale 20000 appears in full or in thousands as 20.
        formats::MapInfoLayout layout;
        std::string row;
    } table[] = {
        {formats::MapInfoLayout::kHydrographic,
         " -72.400000, 39.470000,  123.4,US020012,ML,ZUV31,   20000,M-beam ,RONALD H. BROWN  NOAA  "
         " "},
        {formats::MapInfoLayout::kHydrographicWyk,
         " -72.400000, 39.470000,  123.4,SC001014,MLLW ,ZUV31   ,   20,M"},
    };
    for (const Case& c : table) {
        // Both cases use the same path, so the second also shows that opening an output replaces
        // the old contents.
        const fs::path mid = dir.path() / "out.mid";
        FerrowOutput out(mid, kind, o.Fields, 1.0, c.layout, formats::kMapInfoNad83);
        EXPECT_EQ(out.mif_path(), dir.path() / "out.mif");
        EXPECT_TRUE(out.write(r, survey));
        FerrowRecord feature = r;
        // Changing the cartographic code is enough to make the MapInfo writer refuse the record;
        // the refusal must leave both files without a second entry.
        feature.carto_code = 505;
        EXPECT_FALSE(out.write(feature, survey));
        out.close();
        EXPECT_EQ(file_bytes(mid), c.row + "\r\n");
        const std::string mif = file_bytes(dir.path() / "out.mif");
        EXPECT_NE(mif.find("Coordsys Earth Projection 1,74\r\n"), std::string::npos);
        // The point in the .mif file belongs to the row in the .mid file by position, which is why
        // the two must be written in step.
        EXPECT_NE(mif.find("Point  -72.400000  39.470000\r\nSYMBOL (49,255,6)\r\n"),
                  std::string::npos);
    }
}

}  // namespace
