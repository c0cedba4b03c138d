/*
 * Checks the fixed-column text of predefined area files (.arf) and area lists (.are): single lines
 * first, then whole files written and read back, then input with other number and line forms, and
 * last damaged files. Two sample areas, gulf and aleutians, serve most of the tests and differ in
 * the flag that decides the sign of the written vertex count. Files are made in a temporary folder
 * of each test, and errors are expected as FormatError.
 */
#include "formats/area_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/format_error.h"
#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok::testing;
using namespace tamvok::formats;

namespace {

// With the flag false the count is written as it is: four vertices give 4.
PredefinedArea gulf() {
    return {"hydzuv01", false, {{30.5, -90.25}, {30.5, -80.0}, {18.125, -80.0}, {18.125, -97.5}}};
}

// With the flag true the count is written negative: three vertices give -3. The longitude of 190
// runs on past 180 and has to come back unchanged.
PredefinedArea aleutians() {
    return {"hydzuv02", true, {{55.0, 170.0}, {55.0, 190.0}, {50.0, 190.0}}};
}

}  // namespace

TEST(AreaFiles, LinesHaveTheirColumns) {
    // Eight columns of key and twelve of count, right-aligned.
    EXPECT_EQ(format_area_header(gulf()), "hydzuv01           4");
    EXPECT_EQ(format_area_header(aleutians()), "hydzuv02          -3");
    // The list header is 20 columns long as well, but fits the date in, which leaves three columns
    // for the count.
    EXPECT_EQ(format_area_list_header(aleutians(), 20240315), "hydzuv02 20240315 -3");
    // Latitude takes seven columns and longitude eight. Wide values touch without a blank, so a
    // reader has to cut by column and cannot split on spaces.
    EXPECT_EQ(format_area_vertex({-12.5, -170.25}), "-12.500-170.250");
    EXPECT_EQ(format_area_vertex({5.0, 0.0}), "  5.000   0.000");
    EXPECT_EQ(format_area_location(1234), "   1234");
    EXPECT_EQ(area_polygon_file_name("hydzuv"), "hydzuv.arf");
    // The padding of an eight-column key does not get into the file name.
    EXPECT_EQ(area_list_file_name("hyd01   "), "hyd01.are");
    // Keys that would leave the inventory folder, or name none.
    for (const char* key : {"../../x", "../x    ", "a/b", "/etc/pw", "..      ", ".", "        "}) {
        EXPECT_THROW(area_list_file_name(key), FormatError) << key;
    }
}

TEST(AreaFiles, PolygonFileRoundTrip) {
    const TempDir scratch("areas_arf");
    const fs::path& dir = scratch.path();
    fs::path file = dir / "hydzuv.arf";
    // The third area has no vertices, so its header is followed directly by the end of the file.
    const std::vector<PredefinedArea> areas = {gulf(), aleutians(), {"empty", false, {}}};
    write_area_polygon_file(file, areas);
    // 44 bytes are the header with its line end (20 + 2), the first vertex line (15 + 2) and five
    // characters of the second.
    EXPECT_EQ(file_bytes(file).substr(0, 44), "hydzuv01           4\r\n 30.500 -90.250\r\n 30.5");
    EXPECT_EQ(read_area_polygon_file(file), areas);

    PredefinedArea found;
    ASSERT_TRUE(find_predefined_area(file, "hydzuv02", found));
    EXPECT_EQ(found, aleutians());
    EXPECT_EQ(found.count_word(), -3);
    EXPECT_FALSE(find_predefined_area(file, "hydzuv03", found));
    EXPECT_FALSE(find_predefined_area(file, "hydzuv0", found));  // keys compare in 8 columns
}

TEST(AreaFiles, AreaListRoundTripAndStreamingWriter) {
    const TempDir scratch("areas_are");
    const fs::path& dir = scratch.path();
    // The locations are deliberately out of order: they must come back as given, not sorted.
    AreaList list{aleutians(), 20240315, {17, 1, 99999}};
    write_area_list(dir / "a.are", list);
    EXPECT_EQ(read_area_list(dir / "a.are"), list);

    // Adding locations one at a time has to give the same bytes as writing the whole list. The
    // writer is closed before the file is compared.
    AreaListWriter writer(dir / "b.are", aleutians(), 20240315);
    for (int32_t location : list.locations) writer.add_location(location);
    writer.close();
    EXPECT_EQ(file_bytes(dir / "b.are"), file_bytes(dir / "a.are"));
    EXPECT_EQ(file_bytes(dir / "b.are"),
              "hydzuv02 20240315 -3\r\n 55.000 170.000\r\n 55.000 190.000\r\n 50.000 190.000\r\n"
              "     17\r\n      1\r\n  99999\r\n");

    // An area list without locations visits no survey.
    AreaList none{gulf(), 20240101, {}};
    write_area_list(dir / "c.are", none);
    EXPECT_TRUE(read_area_list(dir / "c.are").locations.empty());
}

TEST(AreaFiles, LinesWithoutPointAndLfEnds) {
    const TempDir scratch("areas_lf");
    const fs::path& dir = scratch.path();
    // F7.3 input: digits without a point carry three implied decimals.
    write_bytes(dir / "x.arf", "area0001          2\n  12500 -45000\n 13.000 -46.000\n");
    std::vector<PredefinedArea> areas = read_area_polygon_file(dir / "x.arf");
    ASSERT_EQ(areas.size(), 1u);
    // 12500 is read as 12.500 and -45000 as -45.000, while the second line has its points and is
    // taken as it stands.
    EXPECT_EQ(areas[0].vertices[0], (AreaVertex{12.5, -45.0}));
}

TEST(AreaFiles, DamagedFilesGiveFormatError) {
    const TempDir scratch("areas_bad");
    const fs::path& dir = scratch.path();
    // area_list selects the reader. The location cases give a vertex count of 0, so that the line
    // after the header is already a location.
    struct Case {
        const char* name;
        const char* text;
        bool area_list;
    } cases[] = {
        {"count past the end", "hydzuv01           4\r\n 30.500 -90.250\r\n", false},
        {"negative count past the end", "hydzuv01          -3\r\n 30.500 -90.250\r\n", false},
        {"count not a number", "hydzuv01          x4\r\n", false},
        {"vertex not a number", "hydzuv01           1\r\n 30.5x0 -90.250\r\n", false},
        {"second area damaged",
         "hydzuv01           1\r\n 30.500 -90.250\r\nhydzuv02          99\r\n", false},
        {"empty area list", "", true},
        {"list date not a number", "hydzuv01 2024031x  1\r\n 30.500 -90.250\r\n", true},
        {"list count past the end", "hydzuv01 20240315  2\r\n 30.500 -90.250\r\n", true},
        {"location not a number", "hydzuv01 20240315  0\r\n  12x4\r\n", true},
        {"location zero", "hydzuv01 20240315  0\r\n      0\r\n", true},
    };
    for (const Case& c : cases) {
        fs::path file = dir / "bad.txt";
        write_bytes(file, c.text);
        if (c.area_list) {
            EXPECT_THROW(read_area_list(file), FormatError) << c.name;
        } else {
            EXPECT_THROW(read_area_polygon_file(file), FormatError) << c.name;
        }
    }
    // A file that cannot be opened is reported with the same exception as a damaged one.
    EXPECT_THROW(read_area_list(dir / "missing.are"), FormatError);

    // The streaming reader gives the areas before a damaged one.
    write_bytes(dir / "part.arf",
                "hydzuv01           1\r\n 30.500 -90.250\r\nhydzuv02          99\r\n");
    AreaPolygonReader reader(dir / "part.arf");
    PredefinedArea area;
    ASSERT_TRUE(reader.next(area));
    EXPECT_EQ(area.key, "hydzuv01");
    EXPECT_THROW(reader.next(area), FormatError);
    try {
        read_area_polygon_file(dir / "part.arf");
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("part.arf: line 3"), std::string::npos) << e.what();
    }
}
