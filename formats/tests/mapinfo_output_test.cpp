/*
 * Checks the writer that turns trackline and hydrographic values into a pair of MapInfo text
 * files, the .mif with header and point objects and the .mid with one comma-separated row per
 * point. Helper functions build sample points, which pass through the line and row formatters
 * directly or through MapInfoWriter to disk. The files are then read back with read_mapinfo_pair
 * and, where it is installed, by GDAL's ogrinfo. A writer must be closed before its files are
 * read. The last tests cover refused requests, damaged pairs and a full device.
 */
#include "formats/mapinfo_output.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_programs.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;
using L = MapInfoLayout;

namespace {

class MapInfoOutputFiles : public ScratchFolderTest {};

// The fields are scaled integers: 4512345 stands for 45.12345 degrees and 12345 for 1234.5 metres.
// The tests below compare exact text derived from these numbers, so a change here reaches many
// expected strings.
MGD77_VALUES trackline_point() {
    MGD77_VALUES v;
    v.lat_e5deg = 4512345;
    v.lon_e5deg = -12345678;
    v.depth_dm = 12345;
    // Gives the uncorrected depth: 1.6667 seconds of two-way time at 750 metres per second is
    // 1250.025, written as 1250.0. It differs from the 1234.5 of the depth field, so mixing up the
    // two sources would show.
    v.twt_e4s = 16667;
    v.mag_total1_dnt = 453218;
    v.mag_residual_dnt = -1234;
    v.gravity_dmgal = 9801234;
    v.free_air_dmgal = -456;
    return v;
}

// Depth is in tenths of a metre and positions are in millionths of a degree. The platform name
// contains a comma on purpose, since a comma is also the field delimiter. The text fields arrive
// padded with blanks.
MIDMIF_POINT sounding(int32_t depth_dm, char letter = 'M') {
    return mapinfo_point_from_sounding(45123456, -123456789, depth_dm, "H0001   ", "MLLW  ",
                                       "ZUV31", letter, 20000, "R/V SURVEYOR, NOAA      ");
}

// One layout with points that fit it. The value is empty for the hydrographic layouts, whose depth
// column is fixed, and set for the trackline layouts, where it names the third column.
struct LayoutCase {
    L layout;
    std::optional<TracklineValue> value;
    std::vector<MIDMIF_POINT> points;
    std::vector<std::string> names;  // the columns GDAL must find
};

// Covers all four layouts with both signs of depth and several source letters, including one with
// no known meaning, so that the round trip and the GDAL test meet the same variety.
std::vector<LayoutCase> layout_cases() {
    const MGD77_VALUES v = trackline_point();
    return {
        {L::kHydrographic,
         std::nullopt,
         {sounding(12345), sounding(-20, 'S'), sounding(1, 'X')},
         {"Lon", "Lat", "Depth_meters", "Survey_Id", "Vertical_datum_code", "Horizontal_datum_code",
          "Scale_primary", "Data_source", "Platform"}},
        {L::kHydrographicWyk,
         std::nullopt,
         {sounding(12345, 'S'), sounding(7, 'L')},
         {"Lon", "Lat", "Depth_meters", "Source_Id", "Sounding_datum", "Horizontal_datum",
          "Scale_thousands", "Classification"}},
        {L::kTrackline,
         TracklineValue::kGravity,
         {mapinfo_point_from_trackline(v, TracklineValue::kGravity, "TRK00001",
                                       "R/V X, Y             ", "LAMONT, COLUMBIA UNIV   ")},
         {"Lon", "Lat", "Observed_Gravity", "Cruise_Id", "Platform", "Institution"}},
        {L::kTracklineWyk,
         TracklineValue::kUncorrectedDepth,
         {mapinfo_point_from_trackline(v, TracklineValue::kUncorrectedDepth, "TRK00001",
                                       "R/V X, Y             ", "LAMONT, COLUMBIA UNIV   ")},
         {"Lon", "Lat", "Uncorr_Depth_meters", "Cruise_Id", "Platform", "Institution", "Eval",
          "Classification"}},
    };
}

}  // namespace

// One datum shared by all positions is named in the header. Mixed or unknown codes give the
// unnamed datum, because no single name would be true for every point, while an empty set falls
// back to WGS 84.
TEST(MapInfoOutput, DatumOfTheDeliveredPositions) {
    EXPECT_EQ(mapinfo_datum_of("ZUV06"), kMapInfoNad27);
    EXPECT_EQ(mapinfo_datum_of("ZUV31"), kMapInfoNad83);
    EXPECT_EQ(mapinfo_datum_of("ZUV34"), kMapInfoWgs84);
    EXPECT_FALSE(mapinfo_datum_of("QMXHA"));
    EXPECT_EQ(mapinfo_datum_for({"ZUV31", "ZUV31"}), kMapInfoNad83);
    EXPECT_EQ(mapinfo_datum_for({"ZUV31", "ZUV06"}), kMapInfoUnnamedDatum);
    EXPECT_EQ(mapinfo_datum_for({"QMXHA"}), kMapInfoUnnamedDatum);
    EXPECT_EQ(mapinfo_datum_for({}), kMapInfoWgs84);
    // Index 4 is the fifth header line, the one that carries the datum number.
    EXPECT_EQ(mapinfo_header_lines(L::kHydrographic, std::nullopt, kMapInfoNad27)[4],
              "Coordsys Earth Projection 1,62");
}

// Either the first argument or a database name beginning with "wyk" selects the special
// hydrographic layout. For tracklines the value matters too: corrected depth takes the special
// layout, but total magnetics stays with the standard one even for the same first argument.
// Trailing blanks are ignored.
TEST(MapInfoOutput, LayoutChoice) {
    EXPECT_EQ(hydrographic_mapinfo_layout("wyk     ", "hydrux"), L::kHydrographicWyk);
    EXPECT_EQ(hydrographic_mapinfo_layout("USER    ", "wyktst"), L::kHydrographicWyk);
    EXPECT_EQ(hydrographic_mapinfo_layout("USER    ", "hydzuv"), L::kHydrographic);
    EXPECT_EQ(trackline_mapinfo_layout("wyk", TracklineValue::kCorrectedDepth), L::kTracklineWyk);
    EXPECT_EQ(trackline_mapinfo_layout("wyk", TracklineValue::kMagTotal), L::kTrackline);
    EXPECT_EQ(trackline_mapinfo_layout("USER", TracklineValue::kCorrectedDepth), L::kTrackline);
    EXPECT_EQ(mapinfo_announcement(TracklineValue::kFreeAir),
              (std::vector<std::string>{"ASCII MapInfo Format",
                                        "ASCII MapInfo Format: Free-air Gravity in mgals"}));
}

TEST(MapInfoOutput, TracklineStandardPointOfTheExample) {
    const MIDMIF_POINT p =
        mapinfo_point_from_trackline(trackline_point(), TracklineValue::kCorrectedDepth, "TRK00001",
                                     "R/V X, Y             ", "LAMONT, COLUMBIA UNIV   ");
    // The point line carries six decimals while the row carries five, so the two files hold the
    // same position in different widths.
    EXPECT_EQ(
        mapinfo_point_lines(L::kTrackline, p),
        (std::vector<std::string>{"   Point -123.456780   45.123450", "     SYMBOL (49,255,6)"}));
    // The commas inside the platform and institution become blanks. Left in, they would split the
    // fields and give more columns than the header declares. Replacing them one for one keeps the
    // declared text widths.
    EXPECT_EQ(
        mapinfo_row(L::kTrackline, TracklineValue::kCorrectedDepth, p),
        "-123.45678, 45.12345, 1234.5,TRK00001,R/V X  Y             ,LAMONT  COLUMBIA UNIV   ");
    const std::vector<std::string> header =
        mapinfo_header_lines(L::kTrackline, TracklineValue::kCorrectedDepth, kMapInfoWgs84);
    // Seven fixed lines surround the six column lines, 13 in all. The number after "Columns" must
    // match the declarations that follow, since a reader relies on it.
    EXPECT_EQ(header, (std::vector<std::string>{
                          "Version 300", "Charset \"WindowsLatin1\"", "Delimiter \",\"", "Index 3",
                          "Coordsys Earth Projection 1,104", "Columns 6", "   Lon Decimal (10,5)",
                          "   Lat Decimal (9,5)", "   Corr_Depth_meters Decimal(7,1)",
                          "   Cruise_Id Char(8)", "   Platform Char(21)", "   Institution Char(24)",
                          "   Data"}));
}

// A value must fill exactly the width its column declares: Decimal(8,1) for gravity takes
// "980123.4", while Decimal(6,1) for free air takes " -45.6" with one leading blank.
TEST(MapInfoOutput, TracklineValueWidthsFollowTheirDeclarations) {
    const MGD77_VALUES v = trackline_point();
    struct Case {
        TracklineValue value;
        std::string column;
        std::string field;
    } cases[] = {
        {TracklineValue::kUncorrectedDepth, "   Uncorr_Depth_meters Decimal(7,1)", " 1250.0"},
        {TracklineValue::kMagTotal, "   Tot_Field_Magnetics Decimal(7,1)", "45321.8"},
        {TracklineValue::kMagResidual, "   Res_Field_Magnetics Decimal(7,1)", " -123.4"},
        {TracklineValue::kGravity, "   Observed_Gravity Decimal(8,1)", "980123.4"},
        {TracklineValue::kFreeAir, "   Free_air_Gravity Decimal(6,1)", " -45.6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapinfo_column_lines(L::kTrackline, c.value)[2], c.column);
        const MIDMIF_POINT p = mapinfo_point_from_trackline(v, c.value, "T", "P", "I");
        const std::string row = mapinfo_row(L::kTrackline, c.value, p);
        // The value starts at offset 21, after ten characters of longitude, nine of latitude and
        // their two commas. Including the next comma in the comparison proves that the field is
        // not wider than expected.
        EXPECT_EQ(row.substr(21, c.field.size() + 1), c.field + ",") << row;
    }
    MGD77_VALUES missing = v;
    // For free-air gravity 9999 means that no value was recorded, so the point has an empty value
    // instead of 999.9.
    missing.free_air_dmgal = 9999;
    EXPECT_FALSE(
        mapinfo_point_from_trackline(missing, TracklineValue::kFreeAir, "T", "P", "I").value);
}

TEST(MapInfoOutput, HydrographicRows) {
    EXPECT_EQ(mapinfo_point_lines(L::kHydrographic, sounding(12345)),
              (std::vector<std::string>{"Point -123.456789  45.123456", "SYMBOL (49,255,6)"}));
    // The vertical datum is cut to two characters, "MLLW" becoming "ML", and the source letter is
    // expanded to a word seven characters wide.
    EXPECT_EQ(mapinfo_row(L::kHydrographic, std::nullopt, sounding(12345)),
              "-123.456789, 45.123456, 1234.5,H0001   ,ML,ZUV31,   20000,M-beam ,R/V SURVEYOR  "
              "NOAA      ");
    // The same sounding in the other layout keeps four letters of the datum in a field of five,
    // pads the horizontal datum to eight, divides the scale by a thousand and writes the source
    // letter itself.
    EXPECT_EQ(mapinfo_row(L::kHydrographicWyk, std::nullopt, sounding(12345, 'S')),
              "-123.456789, 45.123456, 1234.5,H0001   ,MLLW ,ZUV31   ,   20,S");
    // A depth of 999999 means none was recorded. It must not appear as 99999.9 metres.
    EXPECT_FALSE(sounding(999999).value);
    EXPECT_EQ(mapinfo_data_source('A'), "Alt/Sat");
    EXPECT_EQ(mapinfo_data_source('L'), "Lidar  ");
    EXPECT_EQ(mapinfo_data_source('?'), "Unknown");
    // The platform column is declared as wide as it is written.
    EXPECT_EQ(mapinfo_column_lines(L::kHydrographic, std::nullopt).back(), "   Platform Char(24)");
}

// Only the last extension is replaced, and one is added where there is none. A name that already
// ends in .mif is refused in any case of letters, because both files of the pair would then claim
// the same name.
TEST(MapInfoOutput, MifNameReplacesTheExtension) {
    EXPECT_EQ(mif_path_for("/out/data.mid"), fs::path("/out/data.mif"));
    EXPECT_EQ(mif_path_for("/out/data.dat.mid"), fs::path("/out/data.dat.mif"));
    EXPECT_EQ(mif_path_for("/out/data"), fs::path("/out/data.mif"));
    EXPECT_EQ(mif_path_for("/out/ab.x"), fs::path("/out/ab.mif"));
    EXPECT_THROW(mif_path_for("/out/data.mif"), FormatError);
    EXPECT_THROW(mif_path_for("/out/data.MIF"), FormatError);
}

TEST_F(MapInfoOutputFiles, EveryLayoutRoundTrips) {
    for (const LayoutCase& c : layout_cases()) {
        const fs::path mid = folder_ / "out.mid";
        // Every pass uses the same file name, so a new writer must also replace the longer or
        // shorter pair left by the previous layout.
        MapInfoWriter writer(mid, c.layout, c.value, kMapInfoNad83);
        for (const MIDMIF_POINT& p : c.points) EXPECT_TRUE(writer.write(p));
        writer.close();
        EXPECT_EQ(writer.mif_path(), folder_ / "out.mif");
        const MapInfoFile back = read_mapinfo_pair(mid, c.layout, c.value);
        EXPECT_EQ(back.datum, kMapInfoNad83);
        EXPECT_EQ(back.column_lines, mapinfo_column_lines(c.layout, c.value));
        ASSERT_EQ(back.points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            const MIDMIF_POINT& p = c.points[i];
            const MIDMIF_POINT& b = back.points[i];
            // Half a unit of the sixth decimal, the most that rounding in the point line can move
            // a coordinate.
            EXPECT_NEAR(b.lon_deg, p.lon_deg, 5e-7);
            EXPECT_NEAR(b.lat_deg, p.lat_deg, 5e-7);
            // Must stop the test on a mismatch, because the next step dereferences both values.
            ASSERT_EQ(b.value.has_value(), p.value.has_value());
            if (p.value) {
                // One decimal allows a rounding error of 0.05; the extra thousandth absorbs
                // floating-point noise. The uncorrected depth 1250.025, for example, comes back as
                // 1250.0.
                EXPECT_NEAR(*b.value, *p.value, 0.051);
            }
            // The row written from what was read back is the row written first.
            EXPECT_EQ(mapinfo_row(c.layout, c.value, b), mapinfo_row(c.layout, c.value, p));
        }
    }
}

// An independent reader checks that the files follow the real format and not just what this
// library's own reader accepts. Without ogrinfo on the system the test is skipped, not failed.
TEST_F(MapInfoOutputFiles, GdalReadsEveryLayout) {
    if (!run_command("ogrinfo --version >/dev/null 2>&1"))
        GTEST_SKIP() << "ogrinfo (gdal-bin) is missing";
    for (const LayoutCase& c : layout_cases()) {
        const fs::path mid = folder_ / "layout.mid";
        MapInfoWriter writer(mid, c.layout, c.value, kMapInfoNad27);
        for (const MIDMIF_POINT& p : c.points) writer.write(p);
        writer.close();
        // The summary lists the feature count, coordinate system and columns of all layers without
        // printing the features. Error output is merged in, so a failed assertion shows GDAL's own
        // message.
        const std::optional<std::string> summary =
            run_command("ogrinfo -ro -al -so '" + writer.mif_path().string() + "' 2>&1");
        ASSERT_TRUE(summary);
        EXPECT_NE(summary->find("Feature Count: " + std::to_string(c.points.size())),
                  std::string::npos)
            << *summary;
        EXPECT_NE(summary->find("North American Datum 1927"), std::string::npos) << *summary;
        for (const std::string& name : c.names) {
            // The line break before the name ties the match to the start of a line. Without it
            // "Depth_meters" would also be found inside "Uncorr_Depth_meters".
            EXPECT_NE(summary->find("\n" + name + ": "), std::string::npos) << name << "\n"
                                                                            << *summary;
        }
        // Every feature carries its point and fields as written.
        const std::optional<std::string> features =
            run_command("ogrinfo -ro -al -q '" + writer.mif_path().string() + "' 2>&1");
        ASSERT_TRUE(features);
        // GDAL can report an error and still print the features it managed to read, so the text is
        // searched for errors before the points are counted.
        EXPECT_EQ(features->find("ERROR"), std::string::npos) << *features;
        size_t count = 0;
        // Resuming one character past each match moves the search on; starting again at the same
        // place would find the same point for ever.
        for (size_t at = features->find("POINT ("); at != std::string::npos;
             at = features->find("POINT (", at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, c.points.size()) << *features;
    }
    // The platform is read whole (24 characters).
    const fs::path mid = folder_ / "hydro.mid";
    MapInfoWriter writer(mid, L::kHydrographic, std::nullopt, kMapInfoNad83);
    writer.write(sounding(12345));
    writer.close();
    const std::optional<std::string> feature =
        run_command("ogrinfo -ro -al -q '" + writer.mif_path().string() + "'");
    ASSERT_TRUE(feature);
    // The six trailing blanks are part of the expected text: a column declared narrower than 24
    // characters would lose some of them.
    EXPECT_NE(feature->find("Platform (String) = R/V SURVEYOR  NOAA      "), std::string::npos)
        << *feature;
    EXPECT_NE(feature->find("Depth_meters (Real) = 1234.5"), std::string::npos) << *feature;
    EXPECT_NE(feature->find("Scale_primary (Integer) = 20000"), std::string::npos) << *feature;
}

// A point without its value is skipped, and write says so by returning false. Nothing goes to
// either file, because a point object without a row, or the reverse, would shift all later pairs.
TEST_F(MapInfoOutputFiles, PointsWithoutTheirValueAreNotWritten) {
    MGD77_VALUES v = trackline_point();
    v.free_air_dmgal = 9999;
    MapInfoWriter writer(folder_ / "t.mid", L::kTrackline, TracklineValue::kFreeAir, kMapInfoWgs84);
    EXPECT_FALSE(
        writer.write(mapinfo_point_from_trackline(v, TracklineValue::kFreeAir, "T", "P", "I")));
    EXPECT_EQ(writer.points_written(), 0);
    writer.close();
    // Closing after no points still leaves a readable pair: an empty .mid and a .mif with just its
    // 13 header lines.
    EXPECT_EQ(read_text_lines(folder_ / "t.mid").size(), 0u);
    EXPECT_EQ(read_text_lines(folder_ / "t.mif").size(), 13u);
    // A sounding without depth is no point either.
    MapInfoWriter hydro(folder_ / "h.mid", L::kHydrographic, std::nullopt, kMapInfoNad83);
    EXPECT_FALSE(hydro.write(sounding(999999)));
    // Zero is a real depth and must be written; only the marker for a missing depth is left out.
    EXPECT_TRUE(hydro.write(sounding(0)));
    hydro.close();
    EXPECT_EQ(read_text_lines(folder_ / "h.mid").size(), 1u);
    // The header has seven fixed lines and nine columns, and the single point adds its position
    // line and its symbol line.
    EXPECT_EQ(read_text_lines(folder_ / "h.mif").size(), 16u + 2u);
}

TEST_F(MapInfoOutputFiles, RefusedRequests) {
    // A trackline layout needs its value column; the .mid and .mif must differ. Nothing is
    // created for a refused request.
    EXPECT_THROW(MapInfoWriter(folder_ / "a.mid", L::kTrackline, std::nullopt, kMapInfoWgs84),
                 FormatError);
    EXPECT_THROW(MapInfoWriter(folder_ / "b.MIF", L::kHydrographic, std::nullopt, kMapInfoWgs84),
                 FormatError);
    // Both requests fail on their arguments alone, so the check must come before any file is
    // opened.
    EXPECT_TRUE(fs::is_empty(folder_));
    // Here the arguments are valid but the parent folder does not exist; the writer must report
    // this and not create the folder.
    EXPECT_THROW(MapInfoWriter(folder_ / "none" / "c.mid", L::kHydrographic, std::nullopt, 104),
                 FormatError);
    // A .mid that cannot be created takes its new .mif with it.
    fs::create_directories(folder_ / "d.mid");
    EXPECT_THROW(MapInfoWriter(folder_ / "d.mid", L::kHydrographic, std::nullopt, 104),
                 FormatError);
    EXPECT_FALSE(fs::exists(folder_ / "d.mif"));
}

TEST_F(MapInfoOutputFiles, DamagedPairsAreRefused) {
    const fs::path mid = folder_ / "d.mid";
    MapInfoWriter writer(mid, L::kHydrographic, std::nullopt, kMapInfoNad83);
    writer.write(sounding(12345));
    writer.write(sounding(23456));
    writer.close();
    const std::vector<uint8_t> good_mid = read_file_bytes(mid);
    const std::vector<uint8_t> good_mif = read_file_bytes(folder_ / "d.mif");
    // Checks that the current pair is refused, then puts both good files back. Each damage is
    // therefore tested alone and must be written to disk just before the call.
    auto expect_refused = [&](const std::string& what) {
        EXPECT_THROW(read_mapinfo_pair(mid, L::kHydrographic, std::nullopt), FormatError) << what;
        write_file_bytes(mid, good_mid);
        write_file_bytes(folder_ / "d.mif", good_mif);
    };
    std::string text(good_mid.begin(), good_mid.end());
    // Keeps just the first row while the .mif still describes two points, so the counts disagree.
    write_file_bytes(mid, std::vector<uint8_t>(
                              text.begin(), text.begin() + static_cast<long>(text.find('\n') + 1)));
    expect_refused("a row missing");
    std::string fewer = text;
    // Removing the last comma joins the final two fields of the second row, leaving eight where
    // the layout has nine.
    fewer.erase(fewer.rfind(','), 1);
    write_file_bytes(mid, std::vector<uint8_t>(fewer.begin(), fewer.end()));
    expect_refused("a field missing");
    std::string mif(good_mif.begin(), good_mif.end());
    std::string other = mif;
    // Both texts are nine characters long, so nothing else in the header moves and the column
    // count is the sole difference.
    other.replace(other.find("Columns 9"), 9, "Columns 8");
    write_file_bytes(folder_ / "d.mif", std::vector<uint8_t>(other.begin(), other.end()));
    expect_refused("another layout");
    // Dropping five bytes takes the line end and the close of the last symbol, so the final object
    // is incomplete though both points have their positions.
    write_file_bytes(folder_ / "d.mif", std::vector<uint8_t>(good_mif.begin(), good_mif.end() - 5));
    expect_refused("a point object cut short");
    // The last call restored the pair, so it must read normally again. This shows that the
    // refusals came from the damage and not from the starting files.
    EXPECT_EQ(read_mapinfo_pair(mid, L::kHydrographic, std::nullopt).points.size(), 2u);
}

// On Linux, /dev/full accepts being opened but fails writes for lack of space. The link puts it in
// place of the .mif, so an ordinary writer runs into a full disk.
TEST_F(MapInfoOutputFiles, FailedWritesAreErrors) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    // The .mif is written first; its failure shows at close at the latest.
    fs::create_symlink("/dev/full", folder_ / "full.mif");
    MapInfoWriter writer(folder_ / "full.mid", L::kHydrographic, std::nullopt, kMapInfoNad83);
    writer.write(sounding(1));
    // A single small point may still sit in a buffer after write, so close has to flush and check
    // the result; otherwise lost data would pass as success.
    EXPECT_THROW(writer.close(), FormatError);
    // Whatever is done about the failed output may affect the link, but not the device it points
    // to.
    EXPECT_TRUE(fs::exists("/dev/full"));
}
