/*
 * Checks fixed-width 120-column MGD77 data lines from both ends: values become a record, the
 * record becomes text, and text in a file becomes records again. Records come from trackline
 * values or from single soundings, and two styles print them, which pad the depth differently. A
 * field mask, a string of 0 and 1 digits, picks the fields a line carries, so the reader must be
 * given the same mask as the writer. The tests share one full sample record and a column helper,
 * and those that touch files work in a scratch folder.
 */
#include "formats/mgd77_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;
using R = MGD77_DATA_RECORD;

namespace {

// Tests that need folder_ go under this fixture. GoogleTest does not allow TEST and TEST_F in one
// suite, so the name has to differ from Mgd77Record.
class Mgd77RecordFiles : public ScratchFolderTest {};

// A record with every field carried.
MGD77_VALUES full_values() {
    // Several values are negative or shorter than their field, so a lost sign or pad shows, and
    // the two mag totals differ by one, so a swap shows too. A changed value also needs new
    // expected text in the tests that spell the line out.
    MGD77_VALUES v;
    v.lat_e5deg = 4512345;
    v.lon_e5deg = -12345678;
    v.date_yyyymmdd = 19870412;
    v.time_hhmmmmm = 1234567;
    v.twt_e4s = 26667;
    v.depth_dm = 20050;
    v.mag_total1_dnt = 453218;
    v.mag_total2_dnt = 453219;
    v.mag_residual_dnt = -1234;
    v.mag_sensor_depth = 150;
    v.gravity_dmgal = 9801234;
    v.eotvos_dmgal = -567;
    v.time_zone_h = -8;
    v.mag_diurnal_dnt = 12;
    v.free_air_dmgal = -456;
    v.position_type = '1';
    v.bathy_type = '1';
    v.residual_sensor = '1';
    v.nav_quality = '5';
    v.bathy_correction = "63";
    v.seismic_line = "00012";
    v.shot_point = "000345";
    return v;
}

// Columns count from 1 and both ends are included, so 10 to 12 becomes substr(9, 3). A line that
// ends inside the range gives a shorter string, and one that ends well before it makes substr
// throw.
std::string column(const std::string& line, int first, int last) {
    return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

const std::string kAll(24, '1');

}  // namespace

TEST(Mgd77Record, ColumnTableCoversTheLine) {
    // The running column starts at 1 and grows by each width: a field at column 2 that is 8 wide
    // puts the next one at 10. After the last field it stands one past the line, at 121, so a gap,
    // an overlap or a wrong total fails.
    int col = 1;
    for (int p = 1; p <= R::kFieldCount; ++p) {
        EXPECT_EQ(R::kColumns[static_cast<size_t>(p - 1)], col) << p;
        col += R::kWidths[static_cast<size_t>(p - 1)];
    }
    EXPECT_EQ(col, R::kWidth + 1);
    EXPECT_EQ(Mgd77Mask::all().width(), R::kWidth);
}

TEST(Mgd77Record, TracklineStandardFieldsInTheirColumns) {
    const std::string line = format_mgd77_line(
        mgd77_record_from_trackline("TRK12345", full_values()), Mgd77Style::kTrackline);
    // A shorter line would make column() throw or cut the text, so the length is asserted first.
    ASSERT_EQ(line.size(), 120u);
    // The sign takes the first column of a signed field and zeros fill the gap: -1234 in columns
    // 73 to 78 is -01234. Unsigned fields use all their columns for digits, so the depth 20050 is
    // 020050.
    struct Case {
        int first, last;
        std::string text;
    } cases[] = {
        {1, 1, "5"},         {2, 9, "TRK12345"},   {10, 12, "-08"},       {13, 20, "19870412"},
        {21, 27, "1234567"}, {28, 35, "+4512345"}, {36, 44, "-12345678"}, {45, 45, "1"},
        {46, 51, "026667"},  {52, 57, "020050"},   {58, 59, "63"},        {60, 60, "1"},
        {61, 66, "453218"},  {67, 72, "453219"},   {73, 78, "-01234"},    {79, 79, "1"},
        {80, 84, "+0012"},   {85, 90, "+00150"},   {91, 97, "9801234"},   {98, 103, "-00567"},
        {104, 108, "-0456"}, {109, 113, "00012"},  {114, 119, "000345"},  {120, 120, "5"},
    };
    for (const Case& c : cases) EXPECT_EQ(column(line, c.first, c.last), c.text) << c.first;
}

TEST(Mgd77Record, TracklineRecordWithOnlyAPosition) {
    // Fields left unset print as nines, with a plus in front where the field is signed. The time
    // zone is the exception and prints +00.
    MGD77_VALUES v;
    v.lat_e5deg = -1234567;
    v.lon_e5deg = 12345678;
    const std::string line =
        format_mgd77_line(mgd77_record_from_trackline("T1", v), Mgd77Style::kTrackline);
    EXPECT_EQ(column(line, 28, 44), "-1234567+12345678");
    EXPECT_EQ(column(line, 10, 12), "+00");
    EXPECT_EQ(column(line, 13, 20), "99999999");
    // Every other field holds its missing value.
    EXPECT_EQ(line, std::string("5") + "T1      " + "+00" + "99999999" + "9999999" + "-1234567" +
                        "+12345678" + "9" + "999999" + "999999" + "99" + "9" + "999999" + "999999" +
                        "+99999" + "9" + "+9999" + "+99999" + "9999999" + "+99999" + "+9999" +
                        "99999" + "999999" + "9");
}

TEST(Mgd77Record, TruncatedLinesAndEdits) {
    const R trk = mgd77_record_from_trackline("TRK12345", full_values());
    // A line is as wide as its selected fields: the first seven take 1+8+3+8+7+8+9 = 44 columns.
    // Fields left out leave no gap, so the depth and its correction join to 02005063. That mask
    // has only 12 digits, and the fields past its end count as not selected.
    struct Case {
        std::string fields;
        size_t length;
        std::string line;
    } cases[] = {
        {"111111100000000000000000", 44u, "5TRK12345-08198704121234567+4512345-12345678"},
        {std::string(24, '0'), 0u, ""},
        {"000000000110", 8u, "02005063"},
    };
    for (const Case& c : cases) {
        const std::string line =
            format_mgd77_line(trk, Mgd77Style::kTrackline, Mgd77Mask::from_fields(c.fields));
        EXPECT_EQ(line.size(), c.length) << c.fields;
        EXPECT_EQ(line, c.line) << c.fields;
    }
    EXPECT_EQ(format_mgd77_line(trk, Mgd77Style::kTrackline, Mgd77Mask::from_fields(kAll)),
              format_mgd77_line(trk, Mgd77Style::kTrackline));
}

TEST(Mgd77Record, ValuesThatDoNotFitAreAsterisks) {
    MGD77_VALUES v = full_values();
    v.depth_dm = -5;              // negative in an unsigned field
    v.mag_residual_dnt = 123456;  // too wide for its five digits
    const R r = mgd77_record_from_trackline("T", v);
    // Asterisks fill the whole field, sign column included, so the fields after it keep their
    // columns and no clipped number gets out.
    const std::string line = format_mgd77_line(r, Mgd77Style::kTrackline);
    EXPECT_EQ(column(line, 52, 57), "******");
    EXPECT_EQ(column(line, 73, 78), "******");
    // The hydrographic worker's depth shows its sign.
    EXPECT_EQ(format_mgd77_field(r, R::kDepth, Mgd77Style::kHydrographic), "    -5");
}

TEST(Mgd77Record, SoundingsOfTheHydrographicWorker) {
    // Positions come in ten times finer than the line prints them and are rounded, halves away
    // from zero: -98765435 is -9876543.5 in line units and prints as -09876544. Rounding may carry
    // up to 18000000, as 179999999 does.
    struct Case {
        int32_t lat_udeg, lon_udeg, depth_dm;
        std::string lat, lon, depth;
    } cases[] = {
        {12345679, -98765435, 1234, "+1234568", "-09876544", "  1234"},
        {-15, 14, 999999, "-0000002", "+00000001", "999999"},
        {0, 179999999, 0, "+0000000", "+18000000", "     0"},
    };
    for (const Case& c : cases) {
        const R r = mgd77_record_from_sounding("H0001", c.lat_udeg, c.lon_udeg, c.depth_dm);
        const std::string line = format_mgd77_line(r, Mgd77Style::kHydrographic);
        ASSERT_EQ(line.size(), 120u);
        EXPECT_EQ(column(line, 28, 35), c.lat);
        EXPECT_EQ(column(line, 36, 44), c.lon);
        EXPECT_EQ(column(line, 52, 57), c.depth);
        // For a sounding even the time zone is missing, +99 and not the +00 of a trackline record.
        EXPECT_EQ(column(line, 1, 27), "5H0001   +99999999999999999");
        EXPECT_EQ(column(line, 45, 51), "9999999");
        EXPECT_EQ(column(line, 58, 120),
                  "999999999999999+999999+9999+999999999999+99999+9999999999999999");
    }
    // The style decides the padding, not the source of the record: this depth gets zeros here and
    // blanks above.
    EXPECT_EQ(format_mgd77_field(mgd77_record_from_sounding("H", 0, 0, 1234), R::kDepth,
                                 Mgd77Style::kTrackline),
              "001234");
}

TEST_F(Mgd77RecordFiles, FilesRoundTripInEveryForm) {
    MGD77_VALUES second;
    second.lat_e5deg = -8999999;
    second.lon_e5deg = 17999999;
    std::vector<R> records = {mgd77_record_from_trackline("TRK12345", full_values()),
                              mgd77_record_from_trackline("TRK12345", second),
                              mgd77_record_from_sounding("H0001", 1, -1, 999999)};
    for (Mgd77Style style : {Mgd77Style::kTrackline, Mgd77Style::kHydrographic}) {
        for (const std::string& fields :
             {kAll, std::string("111111100000000000000000"), std::string("000000001110000001"),
              std::string("0000000000000000000000001")}) {
            const fs::path path = folder_ / "out.a77";
            write_mgd77_file(path, records, style, fields);
            const Mgd77Mask mask = Mgd77Mask::from_fields(fields);
            // Two bytes of line ending follow each line, so a full line takes 122.
            EXPECT_EQ(fs::file_size(path),
                      records.size() * (static_cast<size_t>(mask.width()) + 2));
            const std::vector<R> back = read_mgd77_file(path, fields);
            ASSERT_EQ(back.size(), records.size());
            const R missing;
            for (size_t i = 0; i < records.size(); ++i) {
                // What the line carries comes back; the other fields read as missing.
                for (int p = 1; p <= R::kFieldCount; ++p) {
                    const R& expected = mask.has(p) ? records[i] : missing;
                    EXPECT_EQ(format_mgd77_field(back[i], p, style),
                              format_mgd77_field(expected, p, style))
                        << fields << " record " << i << " field " << p;
                }
            }
            if (mask.standard()) {
                EXPECT_EQ(back, records);
            }
        }
    }
}

TEST_F(Mgd77RecordFiles, AsterisksReadAsMissingAndDamagedLinesAreRefused) {
    const fs::path path = folder_ / "in.a77";
    MGD77_VALUES v = full_values();
    v.depth_dm = -5;
    const std::string good =
        format_mgd77_line(mgd77_record_from_trackline("T", v), Mgd77Style::kTrackline);
    // The only line has no line ending and must still be read.
    write_file_bytes(path, std::vector<uint8_t>(good.begin(), good.end()));
    std::vector<R> back = read_mgd77_file(path);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].values.depth_dm, kC77MissingDepth);
    EXPECT_EQ(back[0].values.twt_e4s, 26667);

    // Index 50 is column 51, the last of the field in columns 46 to 51, and the blanks cover that
    // same field. Asterisks mean missing, but a letter or blanks are errors, as is a line of 119
    // or 121 columns.
    std::string bad_number = good;
    bad_number[50] = 'x';
    std::string blank = good;
    blank.replace(45, 6, "      ");
    for (const std::string& line : {good.substr(0, 119), good + "9", bad_number, blank}) {
        const std::string text = good + "\n" + line + "\n";
        write_file_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        try {
            read_mgd77_file(path);
            ADD_FAILURE() << line;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST_F(Mgd77RecordFiles, FailedWritesAreErrors) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    // Writes to /dev/full fail for lack of space. The short line waits in a buffer, so write() has
    // to pass and the failure comes out at close().
    Mgd77Writer writer("/dev/full", Mgd77Style::kHydrographic, kAll);
    writer.write(mgd77_record_from_sounding("H", 0, 0, 0));
    EXPECT_THROW(writer.close(), FormatError);
}
