/*
 * Checks the packing, reading and finding of C77 survey records, whose layout is set by a mask of
 * 20 characters that the file itself does not hold. A record starts with latitude and longitude,
 * and each mask position holding 1 adds one field of fixed width, so lengths and offsets follow
 * from the mask. The tests build values with full_record, pass them through pack and unpack
 * directly or through files in the scratch folder, and compare whole MGD77_VALUES. A field absent
 * from the mask reads as its missing value, so records go through only_present before they are
 * compared with what a file gives back.
 */
#include "formats/c77_survey.h"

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

// Supplies folder_, where the file tests write; tests that need no disk use plain TEST.
class C77SurveyFiles : public ScratchFolderTest {};

// A record with a value other than the missing one in every field.
MGD77_VALUES full_record(int i) {
    MGD77_VALUES v;
    // The position and several other fields shift with i, so neighbouring records differ and a
    // read that lands on the wrong record fails the comparison.
    v.lat_e5deg = -1234567 + i;
    v.lon_e5deg = 12345678 - i;
    v.date_yyyymmdd = 19991231;
    v.time_hhmmmmm = 2359999 - i;
    v.twt_e4s = 26667 + i;
    v.depth_dm = 20000 + i;
    v.mag_total1_dnt = 456789;
    v.mag_total2_dnt = 456790;
    v.mag_residual_dnt = -12345;
    v.mag_sensor_depth = 250;
    v.gravity_dmgal = 9801234;
    v.eotvos_dmgal = -321;
    v.time_zone_h = -10;
    v.mag_diurnal_dnt = -42;
    // The sum is an int and is cast back to 16 bits. With i up to 5999 it runs from -1234 to 4765,
    // which fits and does not reach the missing value 9999.
    v.free_air_dmgal = static_cast<int16_t>(-1234 + i);
    v.position_type = '1';
    v.bathy_type = '2';
    v.residual_sensor = '3';
    v.nav_quality = '5';
    // The three texts fill their widths of 2, 5 and 6 characters exactly, so neither padding nor
    // cutting changes them on a round trip.
    v.bathy_correction = "63";
    v.seismic_line = "L0042";
    v.shot_point = "SP1234";
    return v;
}

// values with the fields absent from mask set back to their missing values.
MGD77_VALUES only_present(const MGD77_VALUES& values, const C77Mask& mask) {
    // Starts at the missing values, which stay in place for the fields the packed record does not
    // carry.
    MGD77_VALUES out;
    // The packed vector is a temporary that lives to the end of this statement, long enough for
    // the unpacking to read through its data pointer.
    unpack_c77_record(pack_c77_record(values, mask).data(), mask, out);
    return out;
}

// In order: no fields, a mixed set, every field, each second field, the three 16-bit numbers, the
// character and text fields, the ten 32-bit numbers, and the date with the seismic line.
const char* const kMasks[] = {
    "00000000000000000000", "10110000000000000001", "11111111111111111111", "01010101010101010101",
    "00000000001110000000", "00000000000001111111", "11111111110000000000", "10000000000000000010",
};

}  // namespace

TEST(C77Survey, RecordLengthFromMask) {
    // Latitude and longitude take 8 bytes. Mask positions 1 to 10 add 4 each, 11 to 13 add 2, 14
    // to 17 add 1, and 18, 19 and 20 add 2, 5 and 6. The first mask gives 8 + 4 + 4 + 4 + 6 = 26
    // and the full one 8 + 40 + 6 + 4 + 13 = 71. A short text counts as zeros from its end on, and
    // a 2 or a blank means absent.
    struct Case {
        const char* mask;
        size_t length;
    } cases[] = {
        {"10110000000000000001", 26},
        {"11111111111111111111", 71},
        {"00000000000000000000", 8},
        {"1", 12},
        {"", 8},
        {"00000000001110000000", 14},
        {"00000000000001111111", 25},
        {"22222222222222222222", 8},
        {"1 1 1 1 1 1 1 1 1 1 ", 39},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C77Mask::from_text(c.mask).record_length(), c.length) << c.mask;
    }
    EXPECT_EQ(C77Mask::all().record_length(), C77_RECORD::kMaxWidth);
    EXPECT_EQ(C77Mask::from_text("10110000000000000001").text(), "10110000000000000001");
    // A short mask text comes back filled up with zeros to 20 characters.
    EXPECT_EQ(C77Mask::from_text("1").text(), "10000000000000000000");
}

TEST(C77Survey, MissingValues) {
    MGD77_VALUES v;
    EXPECT_EQ(v.date_yyyymmdd, 99999999);
    EXPECT_EQ(v.time_hhmmmmm, 9999999);
    EXPECT_EQ(v.twt_e4s, 999999);
    EXPECT_EQ(v.depth_dm, 999999);
    EXPECT_EQ(v.mag_total1_dnt, 999999);
    EXPECT_EQ(v.mag_total2_dnt, 999999);
    EXPECT_EQ(v.mag_residual_dnt, 99999);
    EXPECT_EQ(v.mag_sensor_depth, 99999);
    EXPECT_EQ(v.gravity_dmgal, 9999999);
    EXPECT_EQ(v.eotvos_dmgal, 99999);
    // Zero is also a real time zone, so the value alone cannot tell a missing zone from a zone of
    // 0.
    EXPECT_EQ(v.time_zone_h, 0);
    EXPECT_EQ(v.mag_diurnal_dnt, 9999);
    EXPECT_EQ(v.free_air_dmgal, 9999);
    EXPECT_EQ(std::string({v.position_type, v.bathy_type, v.residual_sensor, v.nav_quality}),
              "9999");
    EXPECT_EQ(v.bathy_correction, "99");
    EXPECT_EQ(v.seismic_line, "99999");
    EXPECT_EQ(v.shot_point, "999999");
}

TEST(C77Survey, PacksPresentFieldsInOrder) {
    MGD77_VALUES v = full_record(0);
    v.twt_e4s = 26667;
    // The depth is in the mask but holds its missing value, and it is packed all the same: 999999
    // is 0x0F423F, the bytes 3F 42 0F 00. The mask decides what is stored, not the value.
    v.depth_dm = 999999;
    v.shot_point = "123456";
    const C77Mask mask = C77Mask::from_text("10110000000000000001");
    // Numbers go low byte first: 26667 is 0x682B and becomes 2B 68 00 00. The shot point follows
    // as plain characters, with no length or end mark.
    const std::vector<uint8_t> expected = {0x79, 0x29, 0xED, 0xFF, 0x4E, 0x61, 0xBC, 0x00, 0xBF,
                                           0x0A, 0x31, 0x01, 0x2B, 0x68, 0x00, 0x00, 0x3F, 0x42,
                                           0x0F, 0x00, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36};
    EXPECT_EQ(pack_c77_record(v, mask), expected);

    // int16 and character fields: time zone, free-air anomaly, bathymetric type, navigation
    // quality.
    const C77Mask small = C77Mask::from_text("00000000001010101000");
    // In 16 bits -10 is 0xFFF6 and -1234 is 0xFB2E, again low byte first, and the two single
    // characters follow with no filler between them.
    const std::vector<uint8_t> small_expected = {0x79, 0x29, 0xED, 0xFF, 0x4E, 0x61, 0xBC,
                                                 0x00, 0xF6, 0xFF, 0x2E, 0xFB, '2',  '5'};
    EXPECT_EQ(small.record_length(), 14u);
    EXPECT_EQ(pack_c77_record(v, small), small_expected);
    MGD77_VALUES back;
    unpack_c77_record(small_expected.data(), small, back);
    EXPECT_EQ(back.time_zone_h, -10);
    EXPECT_EQ(back.free_air_dmgal, -1234);
    EXPECT_EQ(back.bathy_type, '2');
    EXPECT_EQ(back.nav_quality, '5');
    EXPECT_EQ(back.position_type, '9');
}

TEST(C77Survey, UnpackGivesBackEveryPresentField) {
    for (const char* text : kMasks) {
        const C77Mask mask = C77Mask::from_text(text);
        const MGD77_VALUES v = full_record(3);
        const std::vector<uint8_t> bytes = pack_c77_record(v, mask);
        // Unpacking gets a bare pointer and no length, so a short vector has to stop the test
        // before the bytes are read.
        ASSERT_EQ(bytes.size(), mask.record_length()) << text;
        MGD77_VALUES back;
        unpack_c77_record(bytes.data(), mask, back);
        MGD77_VALUES expected;  // missing values where the mask has no field
        expected.lat_e5deg = v.lat_e5deg;
        expected.lon_e5deg = v.lon_e5deg;
        // Fields are numbered from 1, the leftmost character of the mask text, up to 20.
        if (mask.has(1)) expected.date_yyyymmdd = v.date_yyyymmdd;
        if (mask.has(2)) expected.time_hhmmmmm = v.time_hhmmmmm;
        if (mask.has(3)) expected.twt_e4s = v.twt_e4s;
        if (mask.has(4)) expected.depth_dm = v.depth_dm;
        if (mask.has(5)) expected.mag_total1_dnt = v.mag_total1_dnt;
        if (mask.has(6)) expected.mag_total2_dnt = v.mag_total2_dnt;
        if (mask.has(7)) expected.mag_residual_dnt = v.mag_residual_dnt;
        if (mask.has(8)) expected.mag_sensor_depth = v.mag_sensor_depth;
        if (mask.has(9)) expected.gravity_dmgal = v.gravity_dmgal;
        if (mask.has(10)) expected.eotvos_dmgal = v.eotvos_dmgal;
        if (mask.has(11)) expected.time_zone_h = v.time_zone_h;
        if (mask.has(12)) expected.mag_diurnal_dnt = v.mag_diurnal_dnt;
        if (mask.has(13)) expected.free_air_dmgal = v.free_air_dmgal;
        if (mask.has(14)) expected.position_type = v.position_type;
        if (mask.has(15)) expected.bathy_type = v.bathy_type;
        if (mask.has(16)) expected.residual_sensor = v.residual_sensor;
        if (mask.has(17)) expected.nav_quality = v.nav_quality;
        if (mask.has(18)) expected.bathy_correction = v.bathy_correction;
        if (mask.has(19)) expected.seismic_line = v.seismic_line;
        if (mask.has(20)) expected.shot_point = v.shot_point;
        EXPECT_EQ(back, expected) << text;
        EXPECT_EQ(only_present(v, mask), expected) << text;
    }
}

TEST(C77Survey, UnpackLeavesAbsentFieldsAlone) {
    const C77Mask mask = C77Mask::from_text("00100000000000000000");
    MGD77_VALUES before = full_record(0);
    MGD77_VALUES v = before;
    // Every field packed here is missing and the position is 0, so whatever unpacking writes into
    // v shows up against full_record.
    const std::vector<uint8_t> bytes = pack_c77_record(MGD77_VALUES{}, mask);
    unpack_c77_fields(bytes.data(), mask, v);
    before.twt_e4s = 999999;
    EXPECT_EQ(v, before);  // position untouched too

    // The position has its own call and needs no mask, since it fills the first 8 bytes of a
    // record under any mask.
    unpack_c77_position(bytes.data(), v);
    EXPECT_EQ(v.lat_e5deg, 0);
    EXPECT_EQ(v.lon_e5deg, 0);
}

TEST(C77Survey, TextFieldsArePaddedOrCut) {
    const C77Mask mask = C77Mask::from_text("00000000000000000111");
    MGD77_VALUES v;
    v.bathy_correction = "6";
    v.seismic_line = "1234567";
    v.shot_point = "12";
    MGD77_VALUES back;
    unpack_c77_record(pack_c77_record(v, mask).data(), mask, back);
    // Short text is filled with blanks on the right, and the blanks stay when it is read back;
    // long text loses its end.
    EXPECT_EQ(back.bathy_correction, "6 ");
    EXPECT_EQ(back.seismic_line, "12345");
    EXPECT_EQ(back.shot_point, "12    ");
}

TEST(C77Survey, SwappedRecordsReadBigEndian) {
    const C77Mask mask = C77Mask::from_text("10000000001000000100");
    // Only the numbers are stored high byte first, each turned within its own width: -10 is FF F6.
    // The two characters of the bathymetric correction keep their order.
    const std::vector<uint8_t> big = {0xFF, 0xED, 0x29, 0x79, 0x00, 0xBC, 0x61, 0x4E,
                                      0x01, 0x31, 0x0A, 0xBF, 0xFF, 0xF6, '9',  '7'};
    ASSERT_EQ(big.size(), mask.record_length());
    MGD77_VALUES v;
    unpack_c77_record(big.data(), mask, v, true);
    EXPECT_EQ(v.lat_e5deg, -1234567);
    EXPECT_EQ(v.lon_e5deg, 12345678);
    EXPECT_EQ(v.date_yyyymmdd, 19991231);
    EXPECT_EQ(v.time_zone_h, -10);
    EXPECT_EQ(v.bathy_correction, "97");
}

TEST(C77Survey, WhereASurveyLies) {
    C77SurveyLocation at = locate_c77_survey("4512", "NBP9702 ");
    EXPECT_EQ(at.volume_id, "TRKRUX45");
    // The trailing blank of the survey name must not get into the file name.
    EXPECT_EQ(at.relative_path(), "c77/4512/NBP9702.c77");
    EXPECT_THROW(locate_c77_survey("45", "NBP9702"), FormatError);
    // A name of blanks leaves nothing to build a file name from, and a name with a path step would
    // lead out of the survey's folder.
    EXPECT_THROW(locate_c77_survey("4512", "        "), FormatError);
    EXPECT_THROW(locate_c77_survey("4512", "../x"), FormatError);
}

TEST_F(C77SurveyFiles, RoundTripsEveryMask) {
    for (const char* text : kMasks) {
        const C77Mask mask = C77Mask::from_text(text);
        std::vector<MGD77_VALUES> records;
        for (int i = 0; i < 50; ++i) records.push_back(only_present(full_record(i), mask));
        const fs::path path = folder_ / "s.c77";
        write_c77_file(path, mask, records);
        // The size is exactly records times length, so there is no header and nothing in the file
        // tells which mask it was written with.
        EXPECT_EQ(fs::file_size(path), mask.record_length() * records.size()) << text;
        EXPECT_EQ(read_c77_file(path, mask), records) << text;
    }
}

TEST_F(C77SurveyFiles, RecordAccessAndTheLocationOnAVolume) {
    const C77Mask mask = C77Mask::from_text("10110000000000000001");
    std::vector<MGD77_VALUES> records;
    for (int i = 0; i < 6000; ++i) records.push_back(only_present(full_record(i), mask));
    fs::create_directories(folder_ / "C77" / "4512");
    // The names on disk are in upper case while relative_path() gives lower case, so the search
    // has to match without regard to case.
    write_c77_file(folder_ / "C77" / "4512" / "NBP9702.C77", mask, records);

    std::optional<fs::path> found =
        find_c77_survey_file(folder_, locate_c77_survey("4512", "NBP9702 "));
    ASSERT_TRUE(found);
    C77SurveyReader reader(*found, mask);
    EXPECT_EQ(reader.record_length(), 26u);
    EXPECT_EQ(reader.record_count(), 6000);
    // Record numbers start at 1, and the order jumps back and forth. At 26 bytes a record, number
    // 2521 takes bytes 65520 to 65545 and so lies across the 64 KB mark.
    for (int32_t recno : {2500, 1, 2520, 2521, 6000}) {
        MGD77_VALUES v;
        ASSERT_TRUE(reader.read(recno, v)) << recno;
        EXPECT_EQ(v, records[static_cast<size_t>(recno - 1)]) << recno;
    }
    std::array<uint8_t, C77_RECORD::kBufferWidth> buffer;
    // A filler other than 0 shows that read_raw itself clears the bytes behind the 26 of the
    // record.
    buffer.fill(0xAA);
    ASSERT_TRUE(reader.read_raw(3, buffer));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 26),
              pack_c77_record(records[2], mask));
    EXPECT_EQ(buffer[26], 0);
    EXPECT_EQ(buffer[71], 0);

    MGD77_VALUES untouched;
    // Reading past the last record is an ordinary end: it returns false and leaves the value as it
    // was. Record 0 is a caller's mistake and throws.
    EXPECT_FALSE(reader.read(6001, untouched));
    EXPECT_EQ(untouched, MGD77_VALUES{});
    EXPECT_FALSE(reader.read_raw(6001, buffer));
    EXPECT_THROW(reader.read(0, untouched), FormatError);
}

TEST_F(C77SurveyFiles, DamagedFiles) {
    const C77Mask mask = C77Mask::all();
    const fs::path path = folder_ / "cut.c77";
    std::vector<MGD77_VALUES> records = {full_record(0), full_record(1), full_record(2)};
    // Three records of 71 bytes make 213. Each cut leaves between 1 and 70 bytes of the third, so
    // two whole records still read and the third throws instead of returning false.
    for (size_t cut : {1u, 30u, 70u}) {
        write_c77_file(path, mask, records);
        fs::resize_file(path, fs::file_size(path) - cut);
        C77SurveyReader reader(path, mask);
        EXPECT_TRUE(reader.has_partial_record()) << cut;
        EXPECT_EQ(reader.record_count(), 2);
        MGD77_VALUES v;
        EXPECT_TRUE(reader.read(2, v));
        EXPECT_THROW(reader.read(3, v), FormatError) << cut;
        EXPECT_THROW(read_c77_file(path, mask), FormatError) << cut;
    }
    // A mask that does not fit the file: the last record is cut short.
    write_c77_file(path, mask, records);
    // This mask means 12 bytes a record, and 213 is 17 times 12 with 9 left over. The remainder is
    // what gives the wrong mask away.
    EXPECT_THROW(read_c77_file(path, C77Mask::from_text("1")), FormatError);
    EXPECT_THROW(read_c77_file(folder_ / "missing.c77", mask), FormatError);
}
