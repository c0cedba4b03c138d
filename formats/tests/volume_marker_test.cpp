/*
 * Checks the text format of a volume marker and the questions asked of it. A line decodes into a
 * fixed-width id, a version and a title; decoded lines are gathered in a marker, which then tells
 * which volumes it lists and whether it describes a custom set. The tests that touch the disk work
 * in the scratch folder of their fixture, so they do not depend on each other's files.
 */
#include "formats/volume_marker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

// A scratch folder of its own for each test, removed at the end.
class VolumeMarkerFiles : public ScratchFolderTest {};

}  // namespace

// The id fills columns 1 to 8, the version 10 to 12, and the title starts at column 14 and loses
// its trailing blanks. Short text is read as if filled with blanks, not refused: "TRKRUX03" gets a
// version of three blanks. The volume number is the last two id columns, so "AB" yields two
// blanks.
TEST(VolumeMarker, DecodesLines) {
    struct Case {
        const char* text;
        const char* id;
        const char* version;
        const char* title;
        const char* volume_number;
        bool version5;
    } cases[] = {
        {"TRKRUX01 V50", "TRKRUX01", "V50", "", "01", true},
        {"TRKRUX02 V40", "TRKRUX02", "V40", "", "02", false},
        {"TRKRUX03", "TRKRUX03", "   ", "", "03", false},
        {"HYDZUV00 V50 Zuv Custom Set  ", "HYDZUV00", "V50", "Zuv Custom Set", "00", true},
        {"GRDABC01 V42 Relief tiles", "GRDABC01", "V42", "Relief tiles", "01", false},
        {"", "        ", "   ", "", "  ", false},
        {"AB", "AB      ", "   ", "", "  ", false},
    };
    for (const Case& c : cases) {
        VolumeMarkerLine line = decode_volume_marker_line(c.text);
        EXPECT_EQ(line.volume_id, c.id) << c.text;
        EXPECT_EQ(line.version, c.version) << c.text;
        EXPECT_EQ(line.title, c.title) << c.text;
        EXPECT_EQ(line.volume_number(), c.volume_number) << c.text;
        EXPECT_EQ(line.is_version5(), c.version5) << c.text;
    }
    EXPECT_EQ(decode_volume_marker_line("GRDABC01 V42").grid_version_digits(), "42");
    EXPECT_EQ(decode_volume_marker_line("GRDABC01 V42").database_code(), "GRDABC");
}

// Without a title the line stops after the version, with no separating blank. Short fields are
// filled to their width, so "TRK" alone becomes three letters and nine blanks.
TEST(VolumeMarker, EncodesTwelveColumnsOrTitle) {
    EXPECT_EQ(encode_volume_marker_line({"TRKRUX01", "V50", ""}), "TRKRUX01 V50");
    EXPECT_EQ(encode_volume_marker_line({"TRKRUX01", "V50", ""}).size(),
              static_cast<size_t>(VolumeMarkerLine::kVolumeLineWidth));
    EXPECT_EQ(encode_volume_marker_line({"HYDZUV00", "V50", "Zuv Set"}), "HYDZUV00 V50 Zuv Set");
    EXPECT_EQ(encode_volume_marker_line({"TRK", "", ""}), "TRK         ");
}

// A volume id has eight characters in upper case, letters in the first three places and digits in
// the last two; GRD2A901 shows that digits may stand between. A suite id ends in XX instead of a
// number.
TEST(VolumeMarker, ValidityRules) {
    struct Case {
        const char* text;
        bool volume_id;
        bool suite_id;
        bool version;
    } cases[] = {
        {"TRKRUX01", true, false, false},  {"HYDZUV00", true, false, false},
        {"GRD2A901", true, false, false},  {"trkrux01", false, false, false},
        {"TRKRUX1", false, false, false},  {"TRKRUX012", false, false, false},
        {"TRKRUXA1", false, false, false}, {"TR1RUX01", false, false, false},
        {"CDCRUXXX", false, true, false},  {"RTVRUXXX", false, true, false},
        {"GRDRTVXX", false, true, false},  {"V50", false, false, true},
        {"V5", false, false, false},       {"v50", false, false, false},
        {"V5A", false, false, false},      {"        ", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_volume_id(c.text), c.volume_id) << c.text;
        EXPECT_EQ(is_suite_volume_id(c.text), c.suite_id) << c.text;
        EXPECT_EQ(is_valid_data_version(c.text), c.version) << c.text;
    }
}

// Being in the marker is not enough: TRKRUX02 carries V40 and TRKRUX03 a blank version, so neither
// counts. Ids must match in full and in case.
TEST(VolumeMarker, ListsOnlyVersion5Volumes) {
    VOLUME_MARKER_FILE marker;
    for (const char* text : {"TRKRUX00 V50", "TRKRUX01 V50", "TRKRUX02 V40", "TRKRUX03", ""}) {
        marker.lines.push_back(decode_volume_marker_line(text));
    }
    struct Case {
        const char* id;
        bool listed;
    } cases[] = {{"TRKRUX01", true},  {"TRKRUX00", true},   {"TRKRUX02", false},
                 {"TRKRUX03", false}, {"TRKRUX04", false},  {"trkrux01", false},
                 {"TRKRUX0", false},  {"TRKRUX011", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(marker.lists_volume(c.id), c.listed) << c.id;
}

// A 00 line makes a custom set only if it has a title and its id starts with a known kind such as
// HYD or GRD; TRKRUX00 lacks the title and XYZABC00 the kind. volume_list leaves the 00 line out,
// listed_volume_ids keeps it. Both skip blank lines, and both take V42 lines, so neither filters
// by version.
TEST(VolumeMarker, MultiVolumeDiscsAndCustomSets) {
    struct Case {
        std::vector<const char*> lines;
        bool multi;
        std::optional<VolumeMarkerCustomSet> custom;
        std::vector<std::string> volumes;
        std::vector<std::string> listed;
    } cases[] = {
        {{"TRKRUX01 V50"}, false, std::nullopt, {"TRKRUX01"}, {"TRKRUX01"}},
        {{"CDCRUXXX V50"}, false, std::nullopt, {"CDCRUXXX"}, {"CDCRUXXX"}},
        {{"TRKRUX00 V50", "TRKRUX01 V50", "", "TRKRUX02 V50"},
         true,
         std::nullopt,
         {"TRKRUX01", "TRKRUX02"},
         {"TRKRUX00", "TRKRUX01", "TRKRUX02"}},
        {{"HYDABC00 V50 Harbour Set", "HYDABC01 V50"},
         true,
         VolumeMarkerCustomSet{"HYDABC", "Harbour Set"},
         {"HYDABC01"},
         {"HYDABC00", "HYDABC01"}},
        {{"GRDXYZ00 V42 Relief", "GRDXYZ01 V42 Tile set one"},
         true,
         VolumeMarkerCustomSet{"GRDXYZ", "Relief"},
         {"GRDXYZ01"},
         {"GRDXYZ00", "GRDXYZ01"}},
        {{"XYZABC00 V50 Not a kind", "XYZABC01 V50"},
         true,
         std::nullopt,
         {"XYZABC01"},
         {"XYZABC00", "XYZABC01"}},
        {{}, false, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        VOLUME_MARKER_FILE marker;
        for (const char* text : c.lines) marker.lines.push_back(decode_volume_marker_line(text));
        const std::string what = c.lines.empty() ? "(empty)" : c.lines.front();
        EXPECT_EQ(marker.is_multi_volume(), c.multi) << what;
        std::optional<VolumeMarkerCustomSet> custom = marker.custom_set();
        // Has to stop the test on a mismatch, because the block below dereferences both optionals
        // after testing only one.
        ASSERT_EQ(custom.has_value(), c.custom.has_value()) << what;
        if (custom) {
            EXPECT_EQ(custom->database_code, c.custom->database_code);
            EXPECT_EQ(custom->title, c.custom->title);
        }
        EXPECT_EQ(marker.volume_list(), c.volumes) << what;
        EXPECT_EQ(marker.listed_volume_ids(), c.listed) << what;
    }
}

// The id joins the first three letters of the database in upper case, RUX and the first two
// characters of voldir: "hydzuv" and "0123" give HYD, RUX, 01.
TEST(VolumeMarker, VolumeOfASurveyAndIniKey) {
    struct Case {
        const char* database;
        const char* voldir;
        const char* volume;
    } cases[] = {{"hydzuv", "0123", "HYDRUX01"},
                 {"trkrux", "4512", "TRKRUX45"},
                 {"wykunc", "EZ01", "WYKRUXEZ"},
                 {"TRKM01", "0000", "TRKRUX00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(volume_id_for_survey(c.database, c.voldir), c.volume) << c.database;
    }
    EXPECT_EQ(volume_ini_key("TRKRUX01"), "VOL_TRKRUX01");

    // A voldir needs exactly four characters, a survey name may be shorter or longer. Both refuse
    // empty text, ".." and either slash.
    struct NameCase {
        const char* text;
        bool voldir;
        bool name;
    } names[] = {{"0123", true, true},    {"EZ01", true, true},     {"012", false, true},
                 {"01/3", false, false},  {"..", false, false},     {"", false, false},
                 {"01\\3", false, false}, {"H1234567", false, true}};
    for (const NameCase& c : names) {
        EXPECT_EQ(is_usable_voldir(c.text), c.voldir) << c.text;
        EXPECT_EQ(is_usable_survey_name(c.text), c.name) << c.text;
    }
}

// The last line ends in CR LF too, and the reader must strip both characters or the markers would
// differ.
TEST_F(VolumeMarkerFiles, RoundTripWithCrLf) {
    VOLUME_MARKER_FILE marker;
    marker.lines = {
        {"TRKRUX00", "V50", "Trackline Set"}, {"TRKRUX01", "V50", ""}, {"TRKRUX02", "V50", ""}};
    const fs::path path = folder_ / "cdrrux.vol";
    write_volume_marker(path, marker);
    EXPECT_EQ(file_bytes(path), "TRKRUX00 V50 Trackline Set\r\nTRKRUX01 V50\r\nTRKRUX02 V50\r\n");
    EXPECT_EQ(read_volume_marker(path), marker);
}

// The path found keeps the spelling on disk, and a last line without a line end still counts.
TEST_F(VolumeMarkerFiles, ReadsLfLinesAndFindsUpperCaseName) {
    write_bytes(folder_ / "CDRRUX.VOL", "HYDZUV00 V50\nHYDZUV01 V50\nHYDZUV02 V50");
    std::optional<fs::path> found = find_volume_marker(folder_);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "CDRRUX.VOL");
    VOLUME_MARKER_FILE marker = read_volume_marker(*found);
    ASSERT_EQ(marker.lines.size(), 3u);
    EXPECT_TRUE(marker.lists_volume("HYDZUV02"));
    EXPECT_EQ(marker.volume_list(), (std::vector<std::string>{"HYDZUV01", "HYDZUV02"}));
}

// A folder that does not exist gives an empty result, not an exception, and a directory with the
// marker's name is no marker. Reading a missing file does throw.
TEST_F(VolumeMarkerFiles, MissingMarker) {
    EXPECT_FALSE(find_volume_marker(folder_));
    EXPECT_FALSE(find_volume_marker(folder_ / "no such folder"));
    fs::create_directories(folder_ / "cdrrux.vol");
    EXPECT_FALSE(find_volume_marker(folder_));
    EXPECT_THROW(read_volume_marker(folder_ / "none.vol"), FormatError);
}

// Written as it stands, this title would split the record, and "lines" would be read back as the
// id of another line.
TEST_F(VolumeMarkerFiles, WriterRefusesLineEndsInAField) {
    VOLUME_MARKER_FILE marker;
    marker.lines = {{"TRKRUX00", "V50", "two\r\nlines"}};
    EXPECT_THROW(write_volume_marker(folder_ / "cdrrux.vol", marker), FormatError);
}
