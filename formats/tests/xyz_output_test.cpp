/*
 * Checks how survey points become xyz output, from choosing the value to reading the finished file
 * back. For trackline data a string of field flags selects one value, the sign and unit words give
 * its scale, and the scaled value, if present, goes to a writer that knows its form and style. The
 * style fixes the unit of the integer positions, 1e-5 degree for trackline and 1e-6 for
 * hydrographic points. Files are closed before they are read back, since a writer may still hold
 * output until then.
 */
#include "formats/xyz_output.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/tests/test_programs.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

class XyzOutputFiles : public ScratchFolderTest {};

// Tries the struct module as well as the interpreter, because the independent reading needs both.
bool have_python() {
    return run_command("python3 -c 'import struct' 2>/dev/null").has_value();
}

// Latitude comes first here, while XyzPoint and XyzWriter::write take longitude first. Both are
// plain integers, so the compiler will not notice a swap.
MGD77_VALUES point(int32_t lat_e5, int32_t lon_e5) {
    MGD77_VALUES v;
    v.lat_e5deg = lat_e5;
    v.lon_e5deg = lon_e5;
    return v;
}

// A point at 0, 0 with one field set.
template <typename Field>
MGD77_VALUES point_with(Field MGD77_VALUES::*field, std::type_identity_t<Field> value) {
    // type_identity_t keeps the value out of template deduction: Field comes from the member
    // pointer alone, and a plain int such as 12345 converts to the field's type.
    MGD77_VALUES v = point(0, 0);
    v.*field = value;
    return v;
}

// Positions count from 1, so position 10 is the character at index 9.
const std::string kDepth = "000000000100000000000000";       // position 10
const std::string kTravelTime = "000000001000000000000000";  // position 9

}  // namespace

TEST(XyzOutput, FormWords) {
    for (XyzForm form : {XyzForm::kAscii, XyzForm::kInt32, XyzForm::kFloat64, XyzForm::kFloat32}) {
        EXPECT_EQ(xyz_form_of(xyz_format_word(form)), form);
    }
    EXPECT_FALSE(xyz_form_of("dfA77"));
    EXPECT_EQ(xyz_point_width(XyzForm::kInt32), 12u);
    EXPECT_EQ(xyz_point_width(XyzForm::kFloat64), 24u);
    EXPECT_EQ(xyz_point_width(XyzForm::kFloat32), 12u);
}

// Sign and unit words act on depths only: 10000 dm is 1000 m or 546.8 fathoms, while a free-air
// value of -123 stays -12.3 under siNEGATIVE and a total field ignores duFEET.
TEST(XyzOutput, TracklineValuesAndScales) {
    struct Case {
        std::string fields, sign, units;
        MGD77_VALUES values;
        std::optional<std::string> text;  // the value as the text form writes it
    } cases[] = {
        // Corrected depth 12345 dm in metres, negative.
        {kDepth, "siNEGATIVE", "duMETERS  ", point_with(&MGD77_VALUES::depth_dm, 12345), "-1234.5"},
        // Travel time 26667: 0.075 x 26667 = 2000.025 m.
        {kTravelTime, "siPOSITIVE", "duMETERS  ", point_with(&MGD77_VALUES::twt_e4s, 26667),
         "2000.0"},
        // 1000 m in fathoms.
        {kDepth, "siPOSITIVE", "duFATHOMS ", point_with(&MGD77_VALUES::depth_dm, 10000), "546.8"},
        {kDepth, "siPOSITIVE", "duFEET    ", point_with(&MGD77_VALUES::depth_dm, 10000), "3280.8"},
        // No corrected depth: no point.
        {kDepth, "siPOSITIVE", "duMETERS  ", point(0, 0), std::nullopt},
        // Free-air anomaly 9999 is missing.
        {"000000000000000000001000", "siPOSITIVE", "duMETERS  ",
         point_with(&MGD77_VALUES::free_air_dmgal, 9999), std::nullopt},
        {"000000000000000000001000", "siNEGATIVE", "duMETERS  ",
         point_with(&MGD77_VALUES::free_air_dmgal, -123), "-12.3"},
        // The total field keeps its own sign and unit.
        {"000000000000100000000000", "siNEGATIVE", "duFEET    ",
         point_with(&MGD77_VALUES::mag_total1_dnt, 453218), "45321.8"},
        {"000000000000001000000000", "siPOSITIVE", "duMETERS  ",
         point_with(&MGD77_VALUES::mag_residual_dnt, -99), "-9.9"},
        {"000000000000000000100000", "siPOSITIVE", "duMETERS  ",
         point_with(&MGD77_VALUES::gravity_dmgal, 9801234), "980123.4"},
    };
    // The scale depends on the value chosen, so the selection has to come first. The trim removes
    // the padding of the eight-column field, which 980123.4 fills completely.
    for (const Case& c : cases) {
        const std::optional<TracklineValue> value = select_trackline_value(c.fields);
        ASSERT_TRUE(value) << c.fields;
        const double scale = trackline_xyz_depth_scale(c.sign, c.units, *value);
        const std::optional<double> v = trackline_value(c.values, *value, scale);
        ASSERT_EQ(v.has_value(), c.text.has_value()) << c.fields;
        if (v) {
            EXPECT_EQ(std::string(trim(format_f(*v, 8, 1))), *c.text) << c.fields;
        }
    }
}

// When both depth positions are set, 9 wins over 10, giving the uncorrected depth. Position 14
// alone selects nothing. A string shorter than 24 characters is accepted: the flag at position 13
// is found in one of just 13.
TEST(XyzOutput, OneChoiceServesAnnouncementAndWriter) {
    struct Case {
        std::string fields;
        std::optional<TracklineValue> value;
    } cases[] = {
        {"000000001100000000000000", TracklineValue::kUncorrectedDepth},
        {"000000000100000000000000", TracklineValue::kCorrectedDepth},
        // The second sensor is not a value of its own: with 14 and 19 both the announcement
        // and the points are observed gravity.
        {"000000000000010000100000", TracklineValue::kGravity},
        {"000000000000010000000000", std::nullopt},
        {"000000000000000000000000", std::nullopt},
        {"0000000000001", TracklineValue::kMagTotal},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(select_trackline_value(c.fields), c.value) << c.fields;

    EXPECT_EQ(xyz_unit_word("duMETERS  "), "METERS");
    EXPECT_EQ(xyz_unit_word("duFATHOMS "), "FATHOMS");
    struct Line {
        XyzForm form;
        TracklineValue value;
        std::string text;
    } lines[] = {
        {XyzForm::kAscii, TracklineValue::kCorrectedDepth,
         "Space delimited ASCII xyz Format: lon, lat, Corrected Depth in METERS"},
        {XyzForm::kAscii, TracklineValue::kUncorrectedDepth,
         "Space delimited ASCII xyz Format: lon, lat, Uncorrected Depth in METERS"},
        {XyzForm::kAscii, TracklineValue::kMagTotal,
         "Space delimited XYZ ASCII Format: lon, lat, total field magnetics in gammas"},
        {XyzForm::kAscii, TracklineValue::kFreeAir,
         "Space delimited ASCII xyz Format: lon, lat, free-air gravity in mgals"},
        {XyzForm::kInt32, TracklineValue::kCorrectedDepth,
         "TAMVOK Binary Integer Format XYZ03: lon, lat, Corrected Depth in METERS"},
        {XyzForm::kFloat64, TracklineValue::kMagResidual,
         "Binary 8-byte Float xyz Format: lon, lat, residual field magnetics in gammas"},
        {XyzForm::kFloat32, TracklineValue::kGravity,
         "Binary 4-byte Float xyz Format: lon, lat, observed gravity in mgals"},
    };
    // METERS is passed for each line but appears only with depths; magnetics are announced in
    // gammas and gravity in mgals.
    for (const Line& l : lines) EXPECT_EQ(xyz_announcement(l.form, l.value, "METERS"), l.text);
}

// Raw depths are tenths of a metre, hence -0.1 for negative metres. The fathom and foot factors
// are expected with their own rounding: a more exact 0.1 / 1.8288 = 0.0546806649 differs from the
// ninth significant digit on, and EXPECT_DOUBLE_EQ would reject it. An unknown unit word gives
// 1.0, and a raw depth of 999999 means no value.
TEST(XyzOutput, HydrographicDepthFactor) {
    EXPECT_DOUBLE_EQ(hydro_xyz_depth_factor("siNEGATIVE", "duMETERS  "), -0.1);
    EXPECT_DOUBLE_EQ(hydro_xyz_depth_factor("siPOSITIVE", "duFATHOMS "), 0.05468066409230232);
    EXPECT_DOUBLE_EQ(hydro_xyz_depth_factor("siPOSITIVE", "duFEET    "), 0.32808399200439453);
    EXPECT_DOUBLE_EQ(hydro_xyz_depth_factor("siPOSITIVE", "duOTHER   "), 1.0);
    EXPECT_FALSE(hydro_xyz_value(999999, 0.1));
    EXPECT_DOUBLE_EQ(*hydro_xyz_value(1234, -0.1), -123.4);
}

// Position 5 in hydrographic units prints as 0.000005, with all six decimals and a leading zero.
// Values keep one decimal, so 0.04 becomes 0.0.
TEST(XyzOutput, TextLinesOfBothWorkers) {
    EXPECT_EQ(format_xyz_line({-12345678, 4512345, -1234.50001}, XyzStyle::kTrackline),
              "-123.45678 45.12345 -1234.5");
    EXPECT_EQ(format_xyz_line({-123456789, 45123456, 1234.5}, XyzStyle::kHydrographic),
              "-123.456789 45.123456 1234.5");
    EXPECT_EQ(format_xyz_line({5, -5, 0.04}, XyzStyle::kHydrographic), "0.000005 -0.000005 0.0");
}

// The integer form stores positions in 1e-6 degree and values in tenths, whatever the style. A
// trackline longitude of -12345678 is therefore multiplied by 10, and -1234.5 m becomes -12345.
TEST_F(XyzOutputFiles, TracklineIntegerPointOfTheExample) {
    const fs::path path = folder_ / "out.xyz";
    XyzWriter writer(path, XyzForm::kInt32, XyzStyle::kTrackline);
    auto v = point(4512345, -12345678);
    v.depth_dm = 12345;
    const TracklineValue value = *select_trackline_value(kDepth);
    EXPECT_TRUE(writer.write(
        v.lon_e5deg, v.lat_e5deg,
        trackline_value(v, value, trackline_xyz_depth_scale("siNEGATIVE", "duMETERS", value))));
    // The missing depth yields an empty value, so write returns false, adds no record and leaves
    // the count at 1.
    v.depth_dm = kC77MissingDepth;
    EXPECT_FALSE(writer.write(v.lon_e5deg, v.lat_e5deg, trackline_value(v, value, -0.1)));
    EXPECT_EQ(writer.points_written(), 1);
    writer.close();
    EXPECT_EQ(read_xyz03_file(path), (std::vector<XYZ03_RECORD>{{-123456780, 45123450, -12345}}));
}

TEST_F(XyzOutputFiles, EveryFormRoundTripsAndAnIndependentReaderAgrees) {
    const std::vector<XyzPoint> trk = {
        {-12345678, 4512345, -1234.5}, {17999999, -8999999, 0.25}, {0, 0, 45321.8}};
    const std::vector<XyzPoint> hyd = {
        {-123456789, 45123456, 1234.5}, {179999999, -89999999, -0.05}, {-1, 1, 10.0}};
    const bool python = have_python();
    for (XyzStyle style : {XyzStyle::kTrackline, XyzStyle::kHydrographic}) {
        const std::vector<XyzPoint>& points = style == XyzStyle::kTrackline ? trk : hyd;
        const double unit = style == XyzStyle::kTrackline ? 1e5 : 1e6;
        for (XyzForm form :
             {XyzForm::kAscii, XyzForm::kInt32, XyzForm::kFloat64, XyzForm::kFloat32}) {
            // All eight combinations reuse this path, so the size check also shows that a new
            // writer replaces the old content instead of appending to it.
            const fs::path path = folder_ / "out.xyz";
            XyzWriter writer(path, form, style);
            for (const XyzPoint& p : points) writer.write(p);
            writer.close();
            if (form != XyzForm::kAscii) {
                EXPECT_EQ(fs::file_size(path), points.size() * xyz_point_width(form));
            }
            const std::vector<XyzValues> back = read_xyz_file(path, form);
            ASSERT_EQ(back.size(), points.size());
            // Text keeps 5 or 6 decimals and 1 for the value; float32 about 7 digits.
            const double position_tolerance = form == XyzForm::kFloat32 ? 2e-5 : 0.6 / unit;
            // One decimal can be off by 0.05: 0.25 is stored as 3 tenths in the integer form. In
            // float32, 45321.8 lies between neighbours about 0.004 apart, well within 1e-2.
            const double value_tolerance = form == XyzForm::kFloat32 ? 1e-2 : 0.051;
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_NEAR(back[i].lon_deg, points[i].lon / unit, position_tolerance);
                EXPECT_NEAR(back[i].lat_deg, points[i].lat / unit, position_tolerance);
                EXPECT_NEAR(back[i].value, points[i].value, value_tolerance);
            }
            if (form == XyzForm::kAscii || !python) continue;
            // Python's struct module decodes the little-endian stream on its own.
            const std::string code = form == XyzForm::kInt32     ? "<iii"
                                     : form == XyzForm::kFloat64 ? "<ddd"
                                                                 : "<fff";
            // The "<" in the code means little-endian without alignment padding, so the step
            // equals the size of one point, 12 or 24 bytes.
            const std::optional<std::string> listed = run_command(
                "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
                "n=struct.calcsize('" +
                code +
                "'); "
                "[print(*struct.unpack_from('" +
                code + "', d, i), sep=' ') for i in range(0, len(d), n)]\" '" + path.string() +
                "'");
            ASSERT_TRUE(listed);
            std::istringstream in(*listed);
            for (size_t i = 0; i < points.size(); ++i) {
                double x = 0, y = 0, z = 0;
                ASSERT_TRUE(in >> x >> y >> z);
                if (form == XyzForm::kInt32) {
                    const double factor = style == XyzStyle::kTrackline ? 10 : 1;
                    EXPECT_EQ(x, points[i].lon * factor);
                    EXPECT_EQ(y, points[i].lat * factor);
                    // std::round goes away from zero on a half, and the writer must agree: -0.05
                    // gives -0.5 tenths and is stored as -1.
                    EXPECT_EQ(z, std::round(points[i].value * 10));
                } else {
                    EXPECT_NEAR(x, points[i].lon / unit, position_tolerance);
                    EXPECT_NEAR(y, points[i].lat / unit, position_tolerance);
                    EXPECT_NEAR(z, points[i].value, form == XyzForm::kFloat64 ? 1e-12 : 1e-2);
                }
            }
            double extra;
            EXPECT_FALSE(in >> extra);
        }
    }
    // Comes after the loops so that the checks that need no Python still run.
    if (!python) GTEST_SKIP() << "python3 is missing: the independent reading was not done";
}

// The integer is turned into a float before the division, so precision is lost twice. -17123457 is
// beyond 2^24 = 16777216, where floats are 2 apart, and becomes -17123456. Dividing in double and
// narrowing afterwards could give another last bit, which the exact comparison would catch.
TEST_F(XyzOutputFiles, FloatPositionsOfTheTracklineWorkerAreSinglePrecision) {
    const fs::path path = folder_ / "out.xyz";
    XyzWriter writer(path, XyzForm::kFloat32, XyzStyle::kTrackline);
    writer.write({-17123457, 4512345, 1.0});
    writer.close();
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    EXPECT_EQ(get_f32(bytes.data()), -17123457.0f / 100000.0f);
    EXPECT_EQ(get_f32(bytes.data() + 4), 4512345.0f / 100000.0f);
}

TEST_F(XyzOutputFiles, DamagedFilesAreRefused) {
    const fs::path path = folder_ / "in.xyz";
    // 25 bytes leave one over after whole points of 12 or 24 bytes, so one file serves all three
    // binary forms.
    write_file_bytes(path, std::vector<uint8_t>(25, 0));
    for (XyzForm form : {XyzForm::kInt32, XyzForm::kFloat64, XyzForm::kFloat32}) {
        EXPECT_THROW(read_xyz_file(path, form), FormatError);
    }
    EXPECT_THROW(read_xyz03_file(path), FormatError);
    // Too few numbers, too many, a word and a field of stars: each line must hold exactly three
    // readable numbers.
    for (std::string text : {"1.0 2.0\r\n", "1.0 2.0 3.0 4.0\n", "1.0 x 3.0\n", "1 2 ********\n"}) {
        write_file_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        EXPECT_THROW(read_xyz_file(path, XyzForm::kAscii), FormatError) << text;
    }
    const std::string good = "-123.45678 45.12345 -1234.5\n";
    write_file_bytes(path, std::vector<uint8_t>(good.begin(), good.end()));
    EXPECT_EQ(read_xyz_file(path, XyzForm::kAscii),
              (std::vector<XyzValues>{{-123.45678, 45.12345, -1234.5}}));
}

// A missing depth is written as NaN and read back as an empty optional, which lets the points
// compare equal; a real NaN would differ even from itself. The last number is filled to three
// digits, so 5 becomes 005.
TEST_F(XyzOutputFiles, TwoDatumFormWritesMissingDepthsAsNaN) {
    const std::vector<XyzTwoDatumPoint> points = {
        {"ZUV06", -98541807, 39224079, "ZUV31", -98542152, 39224089, -1234.5, 3, 711},
        {"QMXHA", -157850000, 21300000, "ZUV31", -157847257, 21296836, std::nullopt, 0, 5},
    };
    EXPECT_EQ(format_xyz_two_datum_line(points[0]),
              "ZUV06 -98.541807 39.224079 ZUV31 -98.542152 39.224089 -1234.5 3 711");
    EXPECT_EQ(format_xyz_two_datum_line(points[1]),
              "QMXHA -157.850000 21.300000 ZUV31 -157.847257 21.296836 NaN 0 005");
    const fs::path path = folder_ / "out.asc";
    XyzTwoDatumWriter writer(path);
    for (const XyzTwoDatumPoint& p : points) writer.write(p);
    writer.close();
    EXPECT_EQ(read_xyz_two_datum_file(path), points);
    // Eight fields where a line needs nine: the last number is left out.
    const std::string bad = "ZUV06 -98.541807 39.224079 ZUV31 -98.542152 39.224089 -1234.5 3\r\n";
    write_file_bytes(path, std::vector<uint8_t>(bad.begin(), bad.end()));
    EXPECT_THROW(read_xyz_two_datum_file(path), FormatError);
}

// Writing to /dev/full fails for lack of space. A single small point may wait in a buffer, so the
// error is expected from close, and a caller that skips close could miss it.
TEST_F(XyzOutputFiles, FailedWritesAreErrors) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    for (XyzForm form : {XyzForm::kAscii, XyzForm::kInt32, XyzForm::kFloat64, XyzForm::kFloat32}) {
        XyzWriter writer("/dev/full", form, XyzStyle::kHydrographic);
        writer.write({1, 2, 3.0});
        EXPECT_THROW(writer.close(), FormatError);
    }
    XyzWriter writer(folder_ / "x.xyz", XyzForm::kInt32, XyzStyle::kHydrographic);
    // In tenths this value is 1e13, far above the int32 limit of 2147483647. It is refused in
    // write itself, not stored wrapped or cut.
    EXPECT_THROW(writer.write({1, 2, 1e12}), FormatError);
}
