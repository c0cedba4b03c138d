// Reference data over the result plot: positions of each kind of data file, files that are
// not reference data, and the marks drawn in the view.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>
#include <ostream>

#include "formats/hyd93_output.h"
#include "formats/hydro_survey.h"
#include "formats/mgd77_record.h"
#include "frontend/resultmap/reference_data.h"
#include "frontend/resultmap/tests/plot_fixtures.h"
#include "platform/tests/test_files.h"

namespace tamvok::frontend {
// Prints latitude first, in micro-degrees, in the same order as the expected values are written.
void PrintTo(const ReferencePoint& p, std::ostream* os) {
    *os << "(" << p.lat_udeg << ", " << p.lon_udeg << ")";
}
}  // namespace tamvok::frontend

namespace {

using namespace tamvok::frontend;
namespace formats = tamvok::formats;
namespace fs = std::filesystem;
using tamvok::testing::write_bytes;

// Each test gets a folder of its own, so file names can be reused between tests.
class Reference : public ::testing::Test {
  protected:
    fs::path file(const std::string& name) const { return dir_.path() / name; }
    tamvok::testing::TempDir dir_{"refdata"};
};

// Shifts the bytes out one at a time, lowest first, so the result does not depend on the byte
// order of the machine. The cast to unsigned makes the shift work on the plain bit pattern of a
// negative value.
std::string le32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
// Copies the value as this machine holds it in memory, so the floating-point files below are
// written in the machine's own byte order.
template <typename T>
std::string raw(T v) {
    std::string s(sizeof v, '\0');
    std::memcpy(s.data(), &v, sizeof v);
    return s;
}

TEST_F(Reference, HydrographicTextAndBinary) {
    formats::HYD93_ASCII_RECORD a;
    a.id = "H10001  ";
    a.lat_udeg = 41'250'000;
    a.lon_udeg = -70'125'000;
    a.depth_dm = 123;
    formats::write_hyd93_ascii_file(file("s.a93"), {a, a}, formats::Hyd93Style::kHydrographic);
    // The extension picks the format. The second argument is needed for .xyz files only, as their
    // name does not tell which of four forms they hold.
    EXPECT_EQ(read_reference_points(file("s.a93"), std::nullopt),
              (std::vector<ReferencePoint>{{41'250'000, -70'125'000}, {41'250'000, -70'125'000}}));
    formats::B93_RECORD b;
    // The odd last digits show that a position survives to the single micro-degree. The capital
    // letters in the .B93 name also have to be accepted.
    b.lat_udeg = -12'000'001;
    b.lon_udeg = 179'999'999;
    formats::write_b93_file(file("s.B93"), {b});
    EXPECT_EQ(read_reference_points(file("s.B93"), std::nullopt),
              (std::vector<ReferencePoint>{{-12'000'001, 179'999'999}}));
    // A record of ten bytes: latitude, longitude and two more bytes. Latitude comes first here,
    // unlike in the XYZ files.
    write_bytes(file("s.m93"), le32(10'000'000) + le32(20'000'000) + std::string(2, '\0'));
    EXPECT_EQ(read_reference_points(file("s.m93"), std::nullopt),
              (std::vector<ReferencePoint>{{10'000'000, 20'000'000}}));
}

TEST_F(Reference, Mgd77PositionsInHundredThousandths) {
    formats::MGD77_DATA_RECORD r;
    r.survey_id = "CRUISE1 ";
    // Hundred-thousandths of a degree times ten are micro-degrees: 4'123'456 becomes 41'234'560.
    r.values.lat_e5deg = 4'123'456;
    r.values.lon_e5deg = -5'012'345;
    formats::write_mgd77_file(file("c.a77"), {r}, formats::Mgd77Style::kTrackline);
    EXPECT_EQ(read_reference_points(file("c.a77"), std::nullopt),
              (std::vector<ReferencePoint>{{41'234'560, -50'123'450}}));
}

TEST_F(Reference, DigitisedLinesGiveWestPositive) {
    // 58 characters: latitude in columns 12-19, the longitude (west positive) in 20-28.
    const std::string line = "ABCDEFGHIJK" "41250000" " 70125000" + std::string(30, ' ');
    ASSERT_EQ(line.size(), 58u);
    write_bytes(file("d.dig"), line + "\r\n" + line + "\r\n");
    EXPECT_EQ(read_reference_points(file("d.dig"), std::nullopt),
              (std::vector<ReferencePoint>{{41'250'000, -70'125'000}, {41'250'000, -70'125'000}}));
    write_bytes(file("e.txt"), "short line\r\n");
    EXPECT_THROW(read_reference_points(file("e.txt"), std::nullopt), std::runtime_error);
}

TEST_F(Reference, XyzInItsFourForms) {
    // XYZ files put the longitude first, while a ReferencePoint starts with the latitude, so the
    // two values change places. Commas, blanks and tabs all separate, and lines may end with or
    // without a carriage return.
    write_bytes(file("a.xyz"), "-70.5,41.25,12.5\r\n-70.25,41.5,13\r\n");
    EXPECT_EQ(read_reference_points(file("a.xyz"), XyzReferenceForm::kAscii),
              (std::vector<ReferencePoint>{{41'250'000, -70'500'000}, {41'500'000, -70'250'000}}));
    write_bytes(file("b.xyz"), "-70.5 41.25 12.5\n-70.25\t41.5\t13\n");
    EXPECT_EQ(read_reference_points(file("b.xyz"), XyzReferenceForm::kAscii),
              (std::vector<ReferencePoint>{{41'250'000, -70'500'000}, {41'500'000, -70'250'000}}));
    // The third value is required even though a reference point does not keep it.
    write_bytes(file("c.xyz"), "-70.5 41.25\n");
    EXPECT_THROW(read_reference_points(file("c.xyz"), XyzReferenceForm::kAscii), std::runtime_error);
    // Integer files already hold micro-degrees, while both floating-point forms hold degrees and
    // have to be scaled.
    write_bytes(file("i.xyz"), le32(-70'500'000) + le32(41'250'000) + le32(125));
    EXPECT_EQ(read_reference_points(file("i.xyz"), XyzReferenceForm::kInt32),
              (std::vector<ReferencePoint>{{41'250'000, -70'500'000}}));
    write_bytes(file("d.xyz"), raw(-70.5) + raw(41.25) + raw(12.5));
    EXPECT_EQ(read_reference_points(file("d.xyz"), XyzReferenceForm::kFloat64),
              (std::vector<ReferencePoint>{{41'250'000, -70'500'000}}));
    // -70.5 and 41.25 are exact in binary even as 4-byte floats, so the comparison needs no
    // tolerance.
    write_bytes(file("s.xyz"), raw(-70.5f) + raw(41.25f) + raw(12.5f));
    EXPECT_EQ(read_reference_points(file("s.xyz"), XyzReferenceForm::kFloat32),
              (std::vector<ReferencePoint>{{41'250'000, -70'500'000}}));
    // A part of a record at the end.
    write_bytes(file("p.xyz"), raw(-70.5) + raw(41.25));
    EXPECT_THROW(read_reference_points(file("p.xyz"), XyzReferenceForm::kFloat64),
                 std::runtime_error);
}

TEST_F(Reference, OtherFilesAreNotReferenceData) {
    write_bytes(file("x.grd"), "whatever");
    // Caught by hand so that the text of the message can be compared. FAIL reports the case in
    // which nothing is thrown.
    try {
        read_reference_points(file("x.grd"), std::nullopt);
        FAIL() << "read a grid as reference data";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "UnSupported Data Format for Reference Data!");
    }
    EXPECT_THROW(read_reference_points(file("missing.b93"), std::nullopt), std::runtime_error);
    // One item for each form a user can choose, with the integer form at place 1.
    EXPECT_EQ(xyz_reference_items().size(), 4u);
    EXPECT_EQ(xyz_reference_items()[1], "Tamvok Binary 4-byte Integer XYZ");
}

TEST(ReferenceDrawing, EachStyleAtItsPixels) {
    using tamvok::frontend::testing::Canvas;
    const tamvok::windowed::TMapLimits view{4, 42'000'000, 40'000'000, -51'000'000, -48'000'000, 0};
    // The second point is at 45 degrees north, above the view's limit of 42. It must not be drawn
    // or counted, so the expected result is 1.
    const std::vector<ReferencePoint> points = {{41'000'000, -50'000'000},
                                                {45'000'000, -50'000'000}};  // outside
    const QColor black(0, 0, 0);
    // Offsets in pixels from the point's own pixel: those that must take the colour and those that
    // must not.
    struct Case {
        int style;
        std::vector<QPoint> lit;
        std::vector<QPoint> unlit;
    };
    // Three pixels make a filled square from -1 to 1, and the cross and the X reach two pixels
    // from the centre. The unlit offsets tell the shapes apart: (1, 1) is empty in the cross and
    // (1, 0) in the X.
    for (const Case& c : std::vector<Case>{
             {kRefStyleOnePixel, {{0, 0}}, {{1, 0}, {0, 1}, {-1, 0}}},
             {kRefStyleThreePixels, {{-1, -1}, {1, 1}, {0, 0}}, {{2, 0}, {-2, 0}}},
             {kRefStyleCross, {{-2, 0}, {2, 0}, {0, -2}, {0, 2}}, {{1, 1}, {-1, -1}}},
             {kRefStyleX, {{-2, -2}, {2, 2}, {-2, 2}, {2, -2}, {0, 0}}, {{0, 1}, {1, 0}}}}) {
        Canvas canvas(view);
        QPainter painter(&canvas.image);
        EXPECT_EQ(draw_reference_points(painter, canvas.map, points, c.style, black), 1);
        // The painter has to finish before the pixels are read, and before the image it paints on
        // goes away.
        painter.end();
        const int x = canvas.x(-50), y = canvas.y(41);
        for (QPoint p : c.lit) {
            EXPECT_EQ(canvas.image.pixelColor(x + p.x(), y + p.y()), black)
                << "style " << c.style << " at " << p.x() << "," << p.y();
        }
        for (QPoint p : c.unlit) {
            EXPECT_NE(canvas.image.pixelColor(x + p.x(), y + p.y()), black)
                << "style " << c.style << " at " << p.x() << "," << p.y();
        }
    }
    // The 2 x 2 square at the truncated position, in money green.
    Canvas canvas(view);
    QPainter painter(&canvas.image);
    draw_reference_points(painter, canvas.map, points, kRefStyleTwoPixels, money_green());
    painter.end();
    // This style starts from the truncated position, so the test uses the same truncating
    // functions; a rounded position could be one pixel off. They take micro-degrees, while
    // canvas.x and canvas.y above take degrees.
    const int x = canvas.map.LonToXTrunc(-50'000'000), y = canvas.map.LatToYTrunc(41'000'000);
    // The square grows right and down from its first pixel, so the column at x + 2 stays free.
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(canvas.image.pixelColor(x + dx, y + dy), money_green());
    }
    EXPECT_NE(canvas.image.pixelColor(x + 2, y), money_green());
}

TEST(ReferenceDrawing, NegativeLongitudesIn0To360Views) {
    using tamvok::frontend::testing::Canvas;
    // The view runs from 170 to 190 with the 0 to 360 flag set. Longitude -175 has to be taken as
    // 185 to fall inside, and 175 stays as it is, so both points are counted.
    Canvas canvas({4, 10'000'000, -10'000'000, 170'000'000, 190'000'000, 1});
    QPainter painter(&canvas.image);
    EXPECT_EQ(draw_reference_points(painter, canvas.map, {{0, -175'000'000}, {0, 175'000'000}},
                                    kRefStyleOnePixel, QColor(0, 0, 0)),
              2);
}

}  // namespace
