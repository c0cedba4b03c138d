// Coastlines: the automatic choice of file and resolution, and the drawing of a small
// coastline file written through the format module: lines clipped where they cross the
// frame, every segment started afresh, the resolution's points only, the dateline shift.
#include "orvelle/coastline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok::orvelle;
namespace formats = tamvok::formats;

// One frame, the files that are present, and the choice expected from them. PrintTo makes a
// failing test report the case by name instead of by its bytes.
struct ChoiceCase {
    const char* name;
    FrameLimits limits;
    std::set<std::string> files;
    CoastChoice choice;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

const std::set<std::string> kAll = {"plimex.b00", "kfs1mres.b00", "zuvconus.b00"};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, BySpanAndPlace) {
    const ChoiceCase& c = GetParam();
    // Presence is answered from the case's own set, so no file on disk takes part in the choice.
    const CoastChoice got = choose_coastline(
        c.limits, [&](std::string_view name) { return c.files.count(std::string(name)) > 0; });
    EXPECT_EQ(got.name, c.choice.name);
    EXPECT_EQ(got.resolution, c.choice.resolution);
    EXPECT_EQ(got.span, c.choice.span);
}

// Limits are north, south, west, east, and the expected span is the larger side: 45 to 37 by -72
// to -62 is 8 by 10 degrees, so 10. The two frames of 13 degrees differ only in longitude, which
// shows that place as well as span decides. When no file will do, the name is NONE and the span is
// no longer the frame's: 450 for a frame 200 degrees wide. A frame of 0.3 by 0.5 degrees still
// gets a span of 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Choice,
    ::testing::Values(
        ChoiceCase{"GulfOfMaine", {45, 37, -72, -62, false}, kAll, {"zuvconus.b00", 1, 10}},
        ChoiceCase{"GulfOfMaineWithoutUs",
                   {45, 37, -72, -62, false},
                   {"plimex.b00", "kfs1mres.b00"},
                   {"kfs1mres.b00", 1, 10}},
        ChoiceCase{
            "AcrossTheMexicanBorder", {35, 25, -120, -110, false}, kAll, {"kfs1mres.b00", 1, 10}},
        ChoiceCase{"UsThirteenDegrees", {45, 32, -80, -70, false}, kAll, {"zuvconus.b00", 2, 13}},
        ChoiceCase{
            "OceanThirteenDegrees", {45, 32, -50, -40, false}, kAll, {"kfs1mres.b00", 1, 13}},
        ChoiceCase{"UsTwentyDegrees", {48, 28, -100, -85, false}, kAll, {"zuvconus.b00", 2, 20}},
        ChoiceCase{"Forty", {40, 0, -40, 0, false}, kAll, {"kfs1mres.b00", 3, 40}},
        ChoiceCase{"Hundred", {50, -50, 0, 100, false}, kAll, {"kfs1mres.b00", 6, 100}},
        ChoiceCase{"TwoHundred", {60, -60, -100, 100, false}, kAll, {"plimex.b00", 2, 200}},
        ChoiceCase{"TwoHundredWithoutWorld",
                   {60, -60, -100, 100, false},
                   {"kfs1mres.b00", "zuvconus.b00"},
                   {"NONE", 1, 450}},
        ChoiceCase{"World", {90, -90, -180, 180, false}, kAll, {"plimex.b00", 5, 360}},
        ChoiceCase{"SmallMissingEverything", {1, 0, 0, 1, false}, {}, {"NONE", 1, 546}},
        ChoiceCase{"ZeroSpan", {10.5, 10.2, 20.1, 20.6, false}, kAll, {"kfs1mres.b00", 1, 1}}));

// A coastline file of the given lines in the test's folder.
class CoastDrawing : public tamvok::testing::ScratchFolderTest {
  protected:
    // Each inner list becomes one block, that is, one segment of the coastline. The files are kept
    // in files_ because the returned reader is used after this function ends; a second call
    // replaces files_, so finish with one reader before asking for the next.
    formats::CoastB00Reader& file(const std::vector<std::vector<formats::COAST_B00_POINT>>& lines) {
        std::vector<formats::CoastB00Block> blocks;
        for (const auto& points : lines) blocks.push_back(formats::make_coast_block(points, 1));
        formats::write_coast_b00(folder_ / "test.b00", blocks);
        files_ = std::make_unique<CoastlineFiles>(folder_.string() + "/");
        formats::CoastB00Reader* reader = files_->open("test.b00");
        EXPECT_NE(reader, nullptr);
        return *reader;
    }
    // Returns the drawing as separate lines, so that the tests compare the whole output and a
    // stray or missing operator fails them too.
    std::vector<std::string> draw(formats::CoastB00Reader& reader, const FrameProjection& p,
                                  int16_t resolution = 1) {
        std::ostringstream out;
        PsWriter ps(out);
        PLOT_COAST(ps, reader, "test.b00", resolution, p);
        return formats::split_lines(out.str());
    }
    std::unique_ptr<CoastlineFiles> files_;
};

// The file stores millionths of a degree. Rounding, not cutting off, keeps a product that falls
// just below a whole number from losing one unit.
formats::COAST_B00_POINT pt(double lat, double lon, int16_t code) {
    return {static_cast<int32_t>(std::lround(lat * 1e6)),
            static_cast<int32_t>(std::lround(lon * 1e6)), code};
}

// Pads to the five columns of a plotted coordinate; the number must not be longer than that.
std::string i5(int64_t v) {
    std::string s = std::to_string(v);
    return std::string(5 - s.size(), ' ') + s;
}

// Takes longitude before latitude, in the order of x and y, while pt takes latitude first.
std::string at(const FrameProjection& p, double lon, double lat, const char* op) {
    return i5(p.LON2USER(lon)) + i5(p.LAT2USER(lat)) + " " + op;
}

TEST_F(CoastDrawing, LinesAreClippedAtTheFrame) {
    const FrameProjection p({10, 0, 0, 10, false});
    formats::CoastB00Reader& reader =
        file({{pt(5, 5, 0), pt(5, 15, 1), pt(6, 15, 1), pt(6, 5, 1)}});
    // The cut lies 2 units beyond the frame's right side, not on it. The line leaves at latitude 5
    // and comes back at latitude 6; the part between is not drawn, so the return starts with a
    // move. The closing "newpath", "stroke" pair is there because each segment ends by opening a
    // new path, which after the last one stays empty.
    const std::string edge = i5(p.width() + 2);
    EXPECT_EQ(draw(reader, p),
              (std::vector<std::string>{" % Start coastlines,resfactor= test.b00 1", "newpath",
                                        at(p, 5, 5, "m"), edge + i5(p.LAT2USER(5)) + " l",
                                        edge + i5(p.LAT2USER(6)) + " m", at(p, 5, 6, "l"), "stroke",
                                        "newpath", "stroke"}));
}

TEST_F(CoastDrawing, EverySegmentStartsAfresh) {
    const FrameProjection p({10, 0, 0, 10, false});
    // The second segment begins with a point of rank 1: it is not joined to the first.
    formats::CoastB00Reader& reader =
        file({{pt(1, 1, 0), pt(2, 2, 1)}, {pt(3, 3, 1), pt(4, 4, 1)}});
    EXPECT_EQ(draw(reader, p),
              (std::vector<std::string>{" % Start coastlines,resfactor= test.b00 1", "newpath",
                                        at(p, 1, 1, "m"), at(p, 2, 2, "l"), "stroke", "newpath",
                                        at(p, 3, 3, "m"), at(p, 4, 4, "l"), "stroke", "newpath",
                                        "stroke"}));
}

// At resolution 2 the points with codes 0, 2 and 4 are kept and joined directly. Code 3 is dropped
// although it is greater than 2, so a plain "at least" comparison would not pass.
TEST_F(CoastDrawing, OnlyTheResolutionsPoints) {
    const FrameProjection p({10, 0, 0, 10, false});
    formats::CoastB00Reader& reader =
        file({{pt(1, 1, 0), pt(2, 2, 1), pt(3, 3, 2), pt(4, 4, 3), pt(5, 5, 4)}});
    EXPECT_EQ(draw(reader, p, 2),
              (std::vector<std::string>{" % Start coastlines,resfactor= test.b00 2", "newpath",
                                        at(p, 1, 1, "m"), at(p, 3, 3, "l"), at(p, 5, 5, "l"),
                                        "stroke", "newpath", "stroke"}));
}

TEST_F(CoastDrawing, SegmentsOutsideAreSkippedAndDatelineShifts) {
    const FrameProjection p({10, 0, 170, 190, true});
    formats::CoastB00Reader& reader = file({
        {pt(5, 175, 0), pt(5, 179.5, 1)},    // east of 180
        {pt(5, -179.5, 0), pt(6, -175, 1)},  // west of 180: taken + 360
        {pt(5, 100, 0), pt(6, 101, 1)},      // far away: skipped
        {pt(7, 179, 0), pt(7, -179, 1)},     // across 180 in one segment
    });
    // With the frame running from 170 to 190, -179.5 becomes 180.5 and -175 becomes 185. The shift
    // works point by point: the last segment goes from 179 to 181 as one short line. The segment
    // at longitude 100 leaves no trace, not even an empty path.
    const std::vector<std::string> lines = draw(reader, p);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         " % Start coastlines,resfactor= test.b00 1", "newpath", at(p, 175, 5, "m"),
                         at(p, 179.5, 5, "l"), "stroke", "newpath", at(p, 180.5, 5, "m"),
                         at(p, 185, 6, "l"), "stroke", "newpath", at(p, 179, 7, "m"),
                         at(p, 181, 7, "l"), "stroke", "newpath", "stroke"}));
}

TEST_F(CoastDrawing, HalfTheGlobeIsNeverALine) {
    // Without the dateline shift a line leaving 180 for -180 is broken, not drawn across.
    const FrameProjection p({10, 0, -180, 180, false});
    // From 179 to -179 is a step of 358 degrees. The path is stroked with its single point and a
    // new one starts at -179, so no line runs across the whole map.
    formats::CoastB00Reader& reader = file({{pt(7, 179, 0), pt(7, -179, 1), pt(8, -178, 1)}});
    EXPECT_EQ(draw(reader, p), (std::vector<std::string>{
                                   " % Start coastlines,resfactor= test.b00 1", "newpath",
                                   at(p, 179, 7, "m"), "stroke", "newpath", at(p, -179, 7, "m"),
                                   at(p, -178, 8, "l"), "stroke", "newpath", "stroke"}));
}

TEST_F(CoastDrawing, FilesAreOpenedOnce) {
    formats::CoastB00Reader& reader = file({{pt(1, 1, 0), pt(2, 2, 1)}});
    // The same address must come back: a second open hands out the reader that already exists.
    EXPECT_EQ(files_->open("test.b00"), &reader);
    EXPECT_TRUE(files_->present("test.b00"));
    EXPECT_FALSE(files_->present("plimex.b00"));
    // A missing file gives a null pointer and no exception, so a caller can tell it from a damaged
    // file, which throws.
    EXPECT_EQ(files_->open("plimex.b00"), nullptr);
    // A damaged directory is an error, not a missing file.
    tamvok::testing::write_bytes(folder_ / "kfs1mres.b00", std::string(25, '\1'));
    EXPECT_THROW(files_->open("kfs1mres.b00"), formats::FormatError);
}

TEST(CoastStart, GreyPenAndTheCoastWidth) {
    std::ostringstream out;
    PsWriter ps(out);
    write_coast_start(ps, "kfs1mres.b00", 1.2);
    // The comment shows the file's name without its extension. The empty dash array makes the line
    // solid again whatever dash was set before, and the width is written with two decimals.
    EXPECT_EQ(formats::split_lines(out.str()),
              (std::vector<std::string>{"%.....start coastlines:kfs1mres", "pen00",
                                        "[] 0 setdash 1.20 setlinewidth"}));
}

}  // namespace
