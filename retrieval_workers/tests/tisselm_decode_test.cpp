// Tisselm's pieces without a run: the output chosen from the options, the window lines,
// the output names, the re-write layout, and UNCOMPACT on records packed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/fields.h"
#include "formats/output_file.h"
#include "numerics/carter.h"
#include "retrieval_workers/tests/tisselm_test_support.h"
#include "retrieval_workers/tisselm.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval;
using namespace tamvok::retrieval::tisselm_testing;
using formats::C77Mask;
using formats::MGD77_VALUES;
using formats::TracklineValue;
namespace fs = std::filesystem;

// TAMVOK_SOURCE is a macro the build must define as the root of the source tree. The Carter tables
// are read from there directly, so the corrected depths expected below hold for those table files
// and change if the files do.
const fs::path kRefdata = fs::path(TAMVOK_SOURCE) / "sampledata" / "refdata";

// The tables are opened once, on first use, and stay for the life of the program, because
// Uncompactor is handed a pointer to them. Tests that leave the correction off may pass nullptr
// instead.
const CarterCorrector& real_tables() {
    static const CarterCorrector corrector = CarterCorrector::open(kRefdata);
    return corrector;
}

// Fields holds 24 characters of 0 and 1, one per output field, with positions counted from 1. A
// test names only what it varies; members not set here keep the defaults of TDownloadOptions.
TDownloadOptions options(const std::string& type, const std::string& fields = kAll24,
                         const std::string& sign = "siNEGATIVE",
                         const std::string& units = "duMETERS") {
    TDownloadOptions o;
    o.FileType = type;
    o.Fields = fields;
    o.xyzSign = sign;
    o.xyzUnits = units;
    return o;
}

TEST(TisselmOutput, ChosenFromTheFormatAndTheFields) {
    // rec_typ is 's' for a standard and 't' for a truncated record, and the text formats judge it
    // differently. MGD77 with only its first seven fields is truncated, while HYD93 with only its
    // first six is still standard and becomes truncated when the first three are missing. The
    // names are 12 characters wide, padded with blanks or cut, as in "ASCII MapInf".
    struct Case {
        std::string type, fields;
        std::string extension, name;
        char rec_typ;
        std::vector<std::string> lines;
    } cases[] = {
        {"dfA77", kAll24, ".a77", "MGD77       ", 's', {"Standard MGD77 Format"}},
        {"dfA77",
         "111111100000000000000000",
         ".a77",
         "MGD77       ",
         't',
         {"Truncated MGD77 Format"}},
        {"dfA93", kAll24, ".a93", "HYD93       ", 's', {"Standard HYD93 Format"}},
        {"dfA93",
         "111111000000000000000000",
         ".a93",
         "HYD93       ",
         's',
         {"Standard HYD93 Format"}},
        {"dfA93",
         "000111111111111111111111",
         ".a93",
         "HYD93       ",
         't',
         {"Truncated HYD93 Format"}},
        {"dfB93", kAll24, ".b93", "Binary HYD93", 's', {"Binary HYD93 DVD Format"}},
        {"dfC77",
         kAll24,
         ".c77",
         "Compressed M",
         's',
         {"Binary Comressed MGD77 DVD Format in VolDir Folder"}},
        {"dfMID",
         "000000000100000000000000",
         ".mid",
         "ASCII MapInf",
         's',
         {"ASCII MapInfo Format", "ASCII MapInfo Format: Corrected Depth in meters"}},
        {"dfMID",
         "000000000000000000100000",
         ".mid",
         "ASCII MapInf",
         's',
         {"ASCII MapInfo Format", "ASCII MapInfo Format: Observed Gravity in mgals"}},
        {"dfXYA",
         "000000001000000000000000",
         ".xyz",
         "X,Y,Z       ",
         's',
         {"Space delimited ASCII xyz Format: lon, lat, Uncorrected Depth in METERS"}},
        {"dfXYA",
         "000000000000100000000000",
         ".xyz",
         "X,Y,Z       ",
         's',
         {"Space delimited XYZ ASCII Format: lon, lat, total field magnetics in gammas"}},
        {"dfXYI",
         "000000000100000000000000",
         ".xyz",
         "X,Y,Z       ",
         's',
         {"TAMVOK Binary Integer Format XYZ03: lon, lat, Corrected Depth in METERS"}},
        {"dfXYD",
         "000000000000000000001000",
         ".xyz",
         "X,Y,Z       ",
         's',
         {"Binary 8-byte Float xyz Format: lon, lat, free-air gravity in mgals"}},
        {"dfXYS",
         "000000000000001000000000",
         ".xyz",
         "X,Y,Z       ",
         's',
         {"Binary 4-byte Float xyz Format: lon, lat, residual field magnetics in gammas"}},
        // The second sensor's field (position 14) is no value: the gravity is announced
        // and written.
        {"dfXYA",
         "000000000000010000100000",
         ".xyz",
         "X,Y,Z       ",
         's',
         {"Space delimited ASCII xyz Format: lon, lat, observed gravity in mgals"}},
    };
    for (const Case& c : cases) {
        std::optional<TisselmOutput> out = tisselm_output(options(c.type, c.fields));
        // An empty result must end the test here, since the checks below dereference it.
        ASSERT_TRUE(out) << c.type << " " << c.fields;
        EXPECT_EQ(out->extension, c.extension) << c.type;
        EXPECT_EQ(out->format_name, c.name) << c.type;
        EXPECT_EQ(out->rec_typ, c.rec_typ) << c.type << " " << c.fields;
        // Comparing the whole vector fixes the number and order of the lines as well as their
        // text: MapInfo gives two lines where the other formats give one.
        EXPECT_EQ(out->window_lines, c.lines) << c.type << " " << c.fields;
    }
}

TEST(TisselmOutput, AFormWithoutAValueIsRefused) {
    // These five forms write one value beside each position, so they need one of the fields 9, 10,
    // 13, 15, 19 or 21. Both ways of having none are tried before the fields that count.
    for (const std::string type : {"dfXYA", "dfXYI", "dfXYD", "dfXYS", "dfMID"}) {
        EXPECT_FALSE(tisselm_output(options(type, std::string(24, '0')))) << type;
        // The second sensor's total field alone is not a value either.
        EXPECT_FALSE(tisselm_output(options(type, "000000000000010000000000"))) << type;
        // Every value position alone is one.
        for (int p : {9, 10, 13, 15, 19, 21}) {
            std::string fields(24, '0');
            // Field positions count from 1 and the string from 0: position 9, the uncorrected
            // depth, is fields[8].
            fields[static_cast<size_t>(p - 1)] = '1';
            std::optional<TisselmOutput> out = tisselm_output(options(type, fields));
            ASSERT_TRUE(out) << type << " " << p;
            EXPECT_EQ(static_cast<int>(*out->value), p);
        }
    }
    // An MGD77 record has no single value to choose, so an empty field list still yields an
    // output.
    EXPECT_TRUE(tisselm_output(options("dfA77", std::string(24, '0'))));
}

TEST(TisselmOutput, DepthScaleFollowsSignUnitAndValue) {
    struct Case {
        std::string fields, sign, units;
        // Stored depths are decimetres, so a corrected depth scales by 0.1 to metres and by
        // 0.328084 to feet. The uncorrected depth comes from the two-way travel time in 1/10000 s:
        // at 1500 m/s the factor is 1500 / 2 / 10000 = 0.075 for metres, and 0.075 x 0.546807 =
        // 0.0410105 for fathoms. A value that is not a depth gets the sign alone.
        double scale;
    } cases[] = {
        {"000000000100000000000000", "siNEGATIVE", "duMETERS", -0.1},
        {"000000000100000000000000", "siPOSITIVE", "duFEET", 0.328084},
        {"000000001100000000000000", "siPOSITIVE", "duMETERS", 0.075},  // 9 wins
        {"000000001000000000000000", "siNEGATIVE", "duFATHOMS", -0.0410105},
        {"000000000000100000000000", "siNEGATIVE", "duMETERS", -1.0},  // bare sign
    };
    for (const Case& c : cases) {
        std::optional<TisselmOutput> out =
            tisselm_output(options("dfXYA", c.fields, c.sign, c.units));
        ASSERT_TRUE(out);
        // The expected factors are written with six or seven decimals, so they can match the
        // computed ones only within that rounding.
        EXPECT_NEAR(out->depth_scale, c.scale, 1e-7) << c.fields << " " << c.units;
    }
}

TEST(TisselmWindow, ParameterSelectionAndFileStyleLines) {
    // Flags 2 and 8 are set, and their names follow the heading in flag order.
    EXPECT_EQ(parameter_selection_lines("01000001"),
              (std::vector<std::string>{
                  "Downloading only records containing:", "    Bathymetry Corrected Depth",
                  "    Seismics Shot Pt Number"}));
    // Six flags are set, which with the heading makes seven lines.
    EXPECT_EQ(parameter_selection_lines("10111110").size(), 7u);
    EXPECT_EQ(file_style_line(FileStyleKind::kSingle), "Output Single File with all Survey Data");
    EXPECT_EQ(file_style_line(FileStyleKind::kMultiple),
              "Output Multiple Survey Files of Data in Search Area");
    EXPECT_EQ(file_style_line(FileStyleKind::kSurveys), "Output Multiple Complete Survey Files");
}

TEST(TisselmNames, VaskNumbersOrSurveyIds) {
    SurveyListEntry s;
    s.id = "06010001";
    // The id is held padded to 8 characters; the blanks must not reach a file name.
    s.survey_id = "BF8901  ";
    EXPECT_EQ(survey_output_name(s, "survids", false), "BF8901");
    EXPECT_EQ(survey_output_name(s, "vaskids", false), "06010001");
    // The re-written disc files are always named by survey id.
    EXPECT_EQ(survey_output_name(s, "vaskids", true), "BF8901");
}

TEST(TisselmRewriteMask, EveryFieldWhenCarterMustFitADepth) {
    // Position 3 of the mask is the travel time and position 4 the depth. Only a layout with a
    // travel time and no depth lacks room for the depth Carter supplies, and it is widened to all
    // 20 fields. A layout that already has a depth is kept, as is any layout here when the
    // correction is off. The letter counts in either case.
    struct Case {
        std::string mask;
        char korect;
        std::string out;
    } cases[] = {
        {"11100000000000000000", 'y', std::string(20, '1')},
        {"11100000000000000000", 'Y', std::string(20, '1')},
        {"11100000000000000000", 'n', "11100000000000000000"},
        {"11110000000000000000", 'y', "11110000000000000000"},
        {"11010000000000000000", 'y', "11010000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c77_rewrite_mask(C77Mask::from_text(c.mask), c.korect).text(), c.out) << c.mask;
    }
}

// A record of the mask with the given values (the rest missing).
std::vector<uint8_t> packed(const MGD77_VALUES& v, const std::string& mask) {
    return formats::pack_c77_record(v, C77Mask::from_text(mask));
}

// Positions are whole numbers of 1/100000 degree. The product is rounded because a value such as
// 30.41255 x 100000 need not come out whole in binary, and a plain cast could then lose one unit.
MGD77_VALUES at(double lat, double lon) {
    MGD77_VALUES v;
    v.lat_e5deg = static_cast<int32_t>(std::lround(lat * 100000));
    v.lon_e5deg = static_cast<int32_t>(std::lround(lon * 100000));
    return v;
}

// Eight ones mean that no selection was made, so parsel is 'n'; with any other pattern a record
// must carry one of the flagged parameters to be kept.
UncompactSettings settings(char korect = 'n', const std::string& params = "11111111") {
    UncompactSettings s;
    s.korect = korect;
    s.params = params;
    s.parsel = params == "11111111" ? 'n' : 'y';
    return s;
}

TEST(TisselmUncompact, TravelTimesGetADepthOnlyWhenAsked) {
    const std::string mask = "11100000000000000000";  // date, time, travel time
    // The expected depths are decimetres. A travel time of 26667 is 2000 m at 1500 m/s and 2000 is
    // 150 m. For the Baltic row 8014 x 0.75 = 6010.5, rounded up to 6011. Code "63" marks a depth
    // by Carter, "97" the 1500 m/s fallback and "99" no correction. The fallback leaves three
    // notes, and a fourth when the table's maximum is exceeded.
    struct Case {
        double lat, lon;
        int32_t twt;
        char korect;
        int32_t depth;
        std::string code;
        size_t notes;
    } cases[] = {
        // Carter off: no depth.
        {30, -40, 26667, 'n', 999999, "99", 0},
        // 2000 m in area 18: ten times its table's 2005 m, no interpolation.
        {30, -40, 26667, 'y', 20050, "63", 0},
        // 150 m: the 1500 m/s depth without the tables.
        {30, -40, 2000, 'y', 1500, "63", 0},
        // Travel time 0: Carter gives 0, so the 1500 m/s fallback with its note.
        {30, -40, 0, 'y', 0, "97", 3},
        // Beyond the Baltic's 600 m table: the fallback.
        {58, 20, 8014, 'y', 6011, "97", 4},
    };
    for (const Case& c : cases) {
        MGD77_VALUES v = at(c.lat, c.lon);
        v.date_yyyymmdd = 19990101;
        v.time_hhmmmmm = 1230000;
        v.twt_e4s = c.twt;
        const std::vector<uint8_t> rec = packed(v, mask);
        // The tables are passed in the uncorrected case too, so korect alone decides whether they
        // are used.
        TISSELM_SUBS::Uncompactor u(settings(c.korect), &real_tables());
        MGD77_VALUES out;
        std::vector<std::string> notes;
        EXPECT_TRUE(u.UNCOMPACT("TRK00001", C77Mask::from_text(mask), rec.data(), out, notes));
        EXPECT_EQ(out.depth_dm, c.depth) << c.twt;
        EXPECT_EQ(out.bathy_correction, c.code) << c.twt;
        EXPECT_EQ(out.twt_e4s, c.twt);
        EXPECT_EQ(out.date_yyyymmdd, 19990101);
        EXPECT_EQ(notes.size(), c.notes) << c.twt;
        if (c.code == "97") {
            // The message opens the last three notes. Counting from the end finds it whether or
            // not the note about the table's maximum comes first.
            EXPECT_EQ(notes[notes.size() - 3], "TRK00001: Unable to Correct depth with Carter's");
        }
    }
}

TEST(TisselmUncompact, AStoredDepthIsNeverReplaced) {
    const std::string mask = "00110000000000000100";  // travel time, depth, correction code
    MGD77_VALUES v = at(30, -40);
    v.twt_e4s = 26667;
    v.depth_dm = 12345;
    v.bathy_correction = "01";
    // The correction is on and the travel time would give 20050, so the stored 12345 and its code
    // survive only because the record already has a depth.
    TISSELM_SUBS::Uncompactor u(settings('y'), &real_tables());
    MGD77_VALUES out;
    std::vector<std::string> notes;
    const std::vector<uint8_t> rec = packed(v, mask);
    EXPECT_TRUE(u.UNCOMPACT("T", C77Mask::from_text(mask), rec.data(), out, notes));
    EXPECT_EQ(out.depth_dm, 12345);
    EXPECT_EQ(out.bathy_correction, "01");
    // The next record without a stored correction code starts from "99" again.
    const std::string mask2 = "00110000000000000000";
    const std::vector<uint8_t> rec2 = packed(v, mask2);
    // out still holds "01" from the call above. A decoder that left uncarried fields untouched
    // would hand the previous record's code on to this one.
    EXPECT_TRUE(u.UNCOMPACT("T", C77Mask::from_text(mask2), rec2.data(), out, notes));
    EXPECT_EQ(out.bathy_correction, "99");
}

TEST(TisselmUncompact, ParameterSelection) {
    // Flag 1 selects on the travel time, flag 2 on the corrected depth and flag 8 on the shot
    // point; 999999 means missing. The selection is judged after Carter has run: the same travel
    // time is dropped under "01000000" with the correction off and kept with it on, because a
    // depth then exists.
    struct Case {
        std::string params;
        char korect;
        int32_t twt, depth;
        std::string shot;
        bool keep;
    } cases[] = {
        {"11111111", 'n', 999999, 999999, "999999", true},  // no selection keeps all
        {"01000000", 'n', 26667, 999999, "999999", false},  // a travel time only
        {"01000000", 'y', 26667, 999999, "999999", true},   // Carter supplied the depth
        {"01000000", 'y', 0, 999999, "999999", true},       // so did the fallback
        {"10000000", 'n', 26667, 999999, "999999", true},
        {"10000000", 'n', 999999, 999999, "999999", false},
        {"00000001", 'n', 999999, 999999, "000123", true},
        {"00000001", 'n', 999999, 999999, "999999", false},
        {"01000000", 'n', 999999, 4000, "999999", true},
    };
    const std::string mask = "00110000000000000001";
    for (const Case& c : cases) {
        MGD77_VALUES v = at(30, -40);
        v.twt_e4s = c.twt;
        v.depth_dm = c.depth;
        v.shot_point = c.shot;
        TISSELM_SUBS::Uncompactor u(settings(c.korect, c.params), &real_tables());
        MGD77_VALUES out;
        std::vector<std::string> notes;
        const std::vector<uint8_t> rec = packed(v, mask);
        EXPECT_EQ(u.UNCOMPACT("T", C77Mask::from_text(mask), rec.data(), out, notes), c.keep)
            << c.params << " " << c.twt << " " << c.shot;
    }
    // A field the survey does not carry never selects, whatever its missing value.
    MGD77_VALUES v = at(30, -40);
    // Flag 7 selects on free-air gravity, which this mask does not carry. No tables are needed
    // while korect is 'n'.
    TISSELM_SUBS::Uncompactor u(settings('n', "00000010"), nullptr);
    MGD77_VALUES out;
    out.free_air_dmgal = 12;  // left from elsewhere; not in the mask
    std::vector<std::string> notes;
    const std::vector<uint8_t> rec = packed(v, mask);
    EXPECT_FALSE(u.UNCOMPACT("T", C77Mask::from_text(mask), rec.data(), out, notes));
}

// Damaged records: a position no survey can have is left out before anything else is
// decoded; a control or non-ASCII byte in a text field becomes a blank; both are reported.
TEST(TisselmUncompact, DamagedRecords) {
    const std::string mask = "00110000000001111111";  // every text field carried
    // The limits are inclusive: 9000000 is 90 degrees and is kept, 9000001 is dropped. Text damage
    // only changes characters and the record stays. The non-ASCII literal is split before "23"
    // because a hex escape would otherwise take those digits as its own.
    struct Case {
        const char* what;
        int32_t lat_e5deg, lon_e5deg;
        char position_type;
        std::string shot;
        bool keep, position, text;
        std::string shot_out;
    } cases[] = {
        {"sound", 3000000, -4000000, '1', "000123", true, false, false, "000123"},
        {"on the pole and 180", 9000000, -18000000, '1', "000123", true, false, false, "000123"},
        {"latitude 90.00001", 9000001, 0, '1', "000123", false, true, false, ""},
        {"latitude -95", -9500000, 0, '1', "000123", false, true, false, ""},
        {"longitude 180.00001", 0, 18000001, '1', "000123", false, true, false, ""},
        {"control byte", 0, 0, '\x07', "000123", true, false, true, "000123"},
        {"non-ASCII bytes", 0, 0, '1', "00\xff\x80" "23", true, false, true, "00  23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MGD77_VALUES v = at(0, 0);
        v.lat_e5deg = c.lat_e5deg;
        v.lon_e5deg = c.lon_e5deg;
        v.position_type = c.position_type;
        v.shot_point = c.shot;
        TISSELM_SUBS::Uncompactor u(settings('n'), nullptr);
        MGD77_VALUES out;
        std::vector<std::string> notes;
        RecordDamage damage;
        const std::vector<uint8_t> rec = packed(v, mask);
        // The damage report is an optional last argument, which the other tests leave out.
        EXPECT_EQ(u.UNCOMPACT("T", C77Mask::from_text(mask), rec.data(), out, notes, &damage),
                  c.keep);
        EXPECT_EQ(damage.position, c.position);
        EXPECT_EQ(damage.text_fields, c.text);
        // A record with a bad position is left before its other fields are decoded, so out has
        // nothing to compare.
        if (c.keep) {
            EXPECT_EQ(out.shot_point, c.shot_out);
            // Text damage may come from either field. The position type is expected blank only in
            // the row where it was the damaged one; with a damaged shot point it must pass through
            // unchanged.
            EXPECT_EQ(out.position_type, c.text && c.position_type != '1' ? ' ' : c.position_type);
        }
    }
}

// Builds the flat word list that the area check reads: the vertex count, then latitude and
// longitude for each vertex, so a box takes 1 + 4 x 2 = 9 words. A negative count marks a polygon
// across the dateline, whose longitudes run 0 to 360. The first vertex is not repeated at the end.
POLYGON_LIST polygon(std::vector<std::pair<float, float>> vertices, bool dateline = false) {
    POLYGON_LIST p;
    p.npoly = 1;
    const float n = static_cast<float>(vertices.size());
    p.words.push_back(dateline ? -n : n);
    for (auto [lat, lon] : vertices) {
        p.words.push_back(lat);
        p.words.push_back(lon);
    }
    return p;
}

TEST(TisselmUncompact, RecordsOutsideThePolygonsAreDroppedUndecoded) {
    const std::string mask = "10000000000000000000";
    // In the dateline box of 170 to 190, longitude -175 becomes 185 and lies inside, while -165
    // becomes 195 and lies outside.
    struct Case {
        bool dateline;
        double lat, lon;
        bool keep;
    } cases[] = {
        {false, 5, 5, true},   {false, 5, 15, false}, {false, 15, 5, false},
        {true, 5, -175, true},  // 185 in the dateline polygon's 0..360
        {true, 5, 175, true},  {true, 5, 165, false}, {true, 5, -165, false},
    };
    for (const Case& c : cases) {
        // The flag asks for a travel time, but the mask carries only a date. Records inside are
        // therefore refused as well, and the return value alone cannot tell the two refusals
        // apart.
        UncompactSettings s = settings('n', "10000000");
        s.polygons = c.dateline ? polygon({{0, 170}, {0, 190}, {10, 190}, {10, 170}}, true)
                                : polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
        TISSELM_SUBS::Uncompactor u(s, nullptr);
        MGD77_VALUES v = at(c.lat, c.lon);
        v.date_yyyymmdd = 20010203;
        MGD77_VALUES out;
        // The 1 is a marker: it survives only if the record was given up before its date was
        // decoded.
        out.date_yyyymmdd = 1;
        std::vector<std::string> notes;
        const std::vector<uint8_t> rec = packed(v, mask);
        // Parameter selection cannot bring a record outside back: the date is not even read.
        const bool keep = u.UNCOMPACT("T", C77Mask::from_text(mask), rec.data(), out, notes);
        EXPECT_EQ(u.inside_area(v.lat_e5deg, v.lon_e5deg), c.keep) << c.lat << " " << c.lon;
        if (c.keep) {
            EXPECT_EQ(out.date_yyyymmdd, 20010203);
            EXPECT_FALSE(keep);  // nothing selected is present
        } else {
            EXPECT_FALSE(keep);
            EXPECT_EQ(out.date_yyyymmdd, 1);
        }
    }
}

TEST(TisselmUncompact, SwappedRecordsReadBigEndian) {
    const std::string mask = "00100000001000000000";     // travel time, time-zone correction
    // The bytes are written by hand, most significant first, because packed() makes records for
    // reading without a swap. Latitude and longitude lead the record and have no mask flag; the
    // two masked fields follow in 4 and 2 bytes.
    std::vector<uint8_t> rec = {0x00, 0x2d, 0xc6, 0xc0,  // 3000000: 30 N
                                0xff, 0xc2, 0xf7, 0x00,  // -4000000: 40 W
                                0x00, 0x00, 0x68, 0x2b,  // 26667
                                0xff, 0xf6};             // -10
    UncompactSettings s = settings();
    s.swap = true;
    TISSELM_SUBS::Uncompactor u(s, nullptr);
    MGD77_VALUES out;
    std::vector<std::string> notes;
    EXPECT_TRUE(u.UNCOMPACT("T", C77Mask::from_text(mask), rec.data(), out, notes));
    EXPECT_EQ(out.lat_e5deg, 3000000);
    EXPECT_EQ(out.lon_e5deg, -4000000);
    EXPECT_EQ(out.twt_e4s, 26667);
    EXPECT_EQ(out.time_zone_h, -10);
}

// Corrected depths of a table of positions and travel times agree with the correction
// computed from GMT's published table by the same rounding.
TEST(TisselmUncompact, CarterDepthsAgreeWithGmtsTable) {
    const std::optional<GmtCarter> gmt = GmtCarter::load();
    if (!gmt) GTEST_SKIP() << kGmtCarterFile << " (Debian package gmt-common) is missing";
    // The points cover both hemispheres, places near the poles and the dateline, and travel times
    // around a limit: 8000 is 600 m, the end of the Baltic's table, and 8014 is 601 m, just beyond
    // it.
    struct Case {
        double lat, lon;
        int32_t twt;
    } cases[] = {
        {30.5, -40.5, 26667},         {30.5, -40.5, 27333},   {20.5, 38.5, 30000},
        {35.5, 18.5, 57613},          {43.5, 34.5, 26653},    {85.5, 0.5, 46080},
        {-60.5, 90.5, 74067},         {58.5, 20.5, 8000},     {58.5, 20.5, 8014},
        {0.5, -179.5, 3333},          {-10.5, -0.5, 103693},  {-33.3, 151.7, 65432},
        {12.25, 144.75, 99999},       {-45.1, -170.2, 80000}, {61.2, -150.3, 2667},
        {30.41255, 177.94971, 53466}, {-0.5, 0.5, 2999},      {89.9, 179.9, 40000},
        {-89.9, -179.9, 40000},       {50.5, -30.5, 0},
    };
    for (const Case& c : cases) {
        MGD77_VALUES v = at(c.lat, c.lon);
        v.twt_e4s = c.twt;
        const std::string mask = "00100000000000000000";
        TISSELM_SUBS::Uncompactor u(settings('y'), &real_tables());
        MGD77_VALUES out;
        std::vector<std::string> notes;
        const std::vector<uint8_t> rec = packed(v, mask);
        u.UNCOMPACT("T", C77Mask::from_text(mask), rec.data(), out, notes);
        // The position is taken back from the rounded integers, so both sides look up exactly the
        // same point.
        const GmtCarter::Depth expected = gmt->depth(v.lat_e5deg / 1e5, v.lon_e5deg / 1e5, c.twt);
        EXPECT_EQ(out.depth_dm, expected.depth_dm) << c.lat << " " << c.lon << " " << c.twt;
        EXPECT_EQ(out.bathy_correction, expected.code) << c.lat << " " << c.lon << " " << c.twt;
    }
}

TEST(TisselmWriteC77, RecordsFollowOneAnotherInTheOutputLayout) {
    const tamvok::testing::TempDir scratch("write_c77");
    const fs::path file = scratch.path() / "TRK1.c77";
    // The record takes 26 bytes: two 4-byte coordinates, the 4-byte date, travel time and depth,
    // and 6 characters of shot point.
    const C77Mask mask = C77Mask::from_text("10110000000000000001");
    MGD77_VALUES v = at(-12.34567, 123.45678);
    v.date_yyyymmdd = 19870605;
    v.twt_e4s = 26667;
    v.depth_dm = 20050;
    v.shot_point = "000042";
    {
        formats::OutputFile out(file);
        std::string line;
        EXPECT_TRUE(TISSELM_SUBS::WRITE_C77("TRK1    ", 1, mask, 26, v, out, line));
        EXPECT_TRUE(TISSELM_SUBS::WRITE_C77("TRK1    ", 2, mask, 26, v, out, line));
        // A length that is not the mask's, or a record that is not the next one.
        EXPECT_FALSE(TISSELM_SUBS::WRITE_C77("TRK1    ", 3, mask, 30, v, out, line));
        // The length from the mask comes first, then the one passed in.
        EXPECT_EQ(line,
                  " Program ERROR! TRK1     Output record length not equal to mask-calculated:"
                  "  26  30");
        // Two records have been written, so only number 3 may follow.
        EXPECT_FALSE(TISSELM_SUBS::WRITE_C77("TRK1    ", 5, mask, 26, v, out, line));
        out.close();
    }
    // The file has no header that describes its layout, so the reader needs the mask it was
    // written with. The writer was closed above so that its data is on disk.
    const std::vector<MGD77_VALUES> back = formats::read_c77_file(file, mask);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], v);
    // Two records of 26 bytes: the refused calls added nothing.
    EXPECT_EQ(fs::file_size(file), 52u);
}

}  // namespace
