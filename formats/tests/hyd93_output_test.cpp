/*
 * Checks the hyd93 output code on three levels: single lines from format_hyd93_line, records
 * converted from trackline values and soundings, and whole ASCII and binary files. The line and
 * conversion tests work purely in memory, while the Hyd93OutputFiles tests go through real files,
 * mainly under folder_, and read back what was written. A Hyd93Mask built from a string of ones
 * and zeros decides which columns a line has, so writer and reader must be given the same string.
 */
#include "formats/hyd93_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

class Hyd93OutputFiles : public ScratchFolderTest {};

// The id is padded to its eight columns here, so that a record built by hand compares equal to one
// returned by a converter or a reader.
HYD93_ASCII_RECORD record(std::string id, int32_t lat, int32_t lon, int32_t depth, int16_t digit,
                          int16_t carto) {
    HYD93_ASCII_RECORD r;
    r.id = format_a(id, 8);
    r.lat_udeg = lat;
    r.lon_udeg = lon;
    r.depth_dm = depth;
    r.water_level = digit;
    r.carto_code = carto;
    return r;
}

// Only the first six characters select fields of the record: "000000" followed by eighteen ones
// gives an empty line in the test of truncated lines.
const std::string kAll = "111111111111111111111111";

}  // namespace

TEST(Hyd93Output, StandardLinesOfBothWorkers) {
    // The columns are id 8, latitude 9, longitude 10, depth 6, digit 1 and code 3, together 37.
    // kHydrographic pads the coordinates with blanks, kTrackline writes them with a sign and
    // leading zeros. Depth is padded with blanks and the code with zeros in both styles, so -12
    // becomes "   -12" and 5 becomes "005".
    struct Case {
        HYD93_ASCII_RECORD r;
        Hyd93Style style;
        std::string line;
    } cases[] = {
        // A positive latitude of eight digits, a negative longitude of eight digits.
        {record("H12345", 12345678, -12345678, 1234, 0, 711), Hyd93Style::kHydrographic,
         "H12345   12345678 -12345678  12340711"},
        {record("H12345", 12345678, -12345678, 1234, 0, 711), Hyd93Style::kTrackline,
         "H12345  +12345678-012345678  12340711"},
        {record("W1", -5, 7, 999999, 3, 5), Hyd93Style::kHydrographic,
         "W1             -5         79999993005"},
        {record("W1", -5, 7, -12, 9, 125), Hyd93Style::kTrackline,
         "W1      -00000005+000000007   -129125"},
        // A digit of two figures does not fit its column.
        {record("X", 0, 0, 0, 12, 711), Hyd93Style::kHydrographic,
         "X               0         0     0*711"},
    };
    for (const Case& c : cases) {
        const std::string line = format_hyd93_line(c.r, c.style);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), static_cast<size_t>(HYD93_ASCII_RECORD::kWidth)) << line;
    }
}

TEST(Hyd93Output, TruncatedLinesHoldTheMaskedFields) {
    const HYD93_ASCII_RECORD r = record("H12345", 12345678, -12345678, 1234, 0, 5);
    struct Case {
        std::string fields;
        std::string line;
    } cases[] = {
        {"000111" + std::string(18, '1'), "  12340005"},
        {"000000" + std::string(18, '1'), ""},
        {"011000", "+12345678-012345678"},
        {"1", "H12345  "},
        {"100001", "H12345  005"},
    };
    for (const Case& c : cases) {
        // A string shorter than six characters leaves the remaining fields out, so "1" yields the
        // id alone.
        const Hyd93Mask mask = Hyd93Mask::from_fields(c.fields);
        EXPECT_FALSE(mask.standard());
        // The style has no effect on a truncated line: its coordinates carry sign and zeros even
        // under kHydrographic, as the "011000" case shows.
        EXPECT_EQ(format_hyd93_line(r, Hyd93Style::kHydrographic, mask), c.line) << c.fields;
        EXPECT_EQ(format_hyd93_line(r, Hyd93Style::kTrackline, mask), c.line) << c.fields;
        EXPECT_EQ(static_cast<size_t>(mask.width()), c.line.size());
    }
    EXPECT_TRUE(Hyd93Mask::from_fields("111111000000000000000000").standard());
}

TEST(Hyd93Output, TracklineRecordTakesItsDepthFromTheTravelTime) {
    // A depth of 999999 means that none is stored, and the travel time times 0.75 takes its place:
    // 40000 gives 30000. If the travel time is 999999 as well, the depth must stay 999999 and not
    // become 749999.
    struct Case {
        int32_t depth;
        int32_t twt;
        int32_t ascii_depth;
        int32_t binary_depth;
    } cases[] = {
        {999999, 40000, 30000, 30000}, {999999, 999999, 999999, 999999},
        {999999, 40001, 30001, 30000},  // 30000.75: rounded in .a93, truncated in .b93
        {999999, 40002, 30002, 30001},  // 30001.5: a half rounds away from zero
        {12345, 40000, 12345, 12345},   // a stored depth is kept
    };
    for (const Case& c : cases) {
        MGD77_VALUES v;
        v.lat_e5deg = -1234567;
        v.lon_e5deg = 12345678;
        v.depth_dm = c.depth;
        v.twt_e4s = c.twt;
        const HYD93_ASCII_RECORD a = hyd93_record_from_trackline("TRK1", v);
        EXPECT_EQ(a.depth_dm, c.ascii_depth) << c.twt;
        EXPECT_EQ(a.lat_udeg, -12345670);
        EXPECT_EQ(a.lon_udeg, 123456780);
        EXPECT_EQ(a.water_level, 0);
        EXPECT_EQ(a.carto_code, 711);
        // The id, coordinates and depth fill 8 + 9 + 10 + 6 = 33 characters, so the rest is the
        // digit 0 and the code 711.
        EXPECT_EQ(format_hyd93_line(a, Hyd93Style::kTrackline).substr(33), "0711");
        const B93_RECORD b = b93_record_from_trackline(v);
        EXPECT_EQ(b.depth_dm, c.binary_depth) << c.twt;
        EXPECT_EQ(b.code, 711);
    }
    MGD77_VALUES damaged;
    // Coordinates are multiplied by ten on conversion. Here that would be 3000000000, more than an
    // int32_t holds, so the conversion has to throw instead of wrapping around.
    damaged.lon_e5deg = 300000000;
    EXPECT_THROW(hyd93_record_from_trackline("TRK1", damaged), FormatError);
}

TEST(Hyd93Output, SoundingRecordSplitsTheCode) {
    // The thousands of the code become water_level and the last three digits carto_code: 3711
    // splits into 3 and 711.
    const HYD93_ASCII_RECORD r = hyd93_record_from_sounding("S1", B93_RECORD{1, -2, 345, 3711});
    EXPECT_EQ(r, record("S1", 1, -2, 345, 3, 711));
    EXPECT_EQ(hyd93_record_from_sounding("S1", B93_RECORD{1, 2, 3, 1505}).carto_code, 505);
}

TEST_F(Hyd93OutputFiles, AsciiFilesRoundTripInEveryForm) {
    // Several values fill their columns to the last character, such as -89999999 in nine,
    // -123456789 in ten and 999999 in six, so neighbouring fields touch and can only be separated
    // by position.
    const std::vector<HYD93_ASCII_RECORD> records = {
        record("H0001", 12345678, -123456789, 1234, 0, 711),
        record("H0001", -89999999, 179999999, 999999, 9, 125),
        record("H0001", 0, -1, -7, 1, 5),
    };
    for (Hyd93Style style : {Hyd93Style::kHydrographic, Hyd93Style::kTrackline}) {
        for (std::string fields :
             {kAll, std::string("011100"), std::string("100111"), std::string("000001")}) {
            const fs::path path = folder_ / "out.a93";
            // The same path is written again for each style and mask, so the size check below also
            // fails if old content is kept.
            write_hyd93_ascii_file(path, records, style, fields);
            const Hyd93Mask mask = Hyd93Mask::from_fields(fields);
            const std::string text = file_bytes(path);
            // mask.width() leaves out the line ending, which adds two bytes to each line.
            EXPECT_EQ(text.size(), records.size() * (static_cast<size_t>(mask.width()) + 2));
            std::vector<HYD93_ASCII_RECORD> back = read_hyd93_ascii_file(path, fields);
            ASSERT_EQ(back.size(), records.size());
            for (size_t i = 0; i < records.size(); ++i) {
                // Starts from a default record and copies only the fields in the mask, because the
                // reader must leave absent fields at their defaults.
                HYD93_ASCII_RECORD expected;
                for (int k = 0; k < HYD93_ASCII_RECORD::kFieldCount; ++k) {
                    if (!mask.present[static_cast<size_t>(k)]) continue;
                    switch (k) {
                        case 0:
                            expected.id = records[i].id;
                            break;
                        case 1:
                            expected.lat_udeg = records[i].lat_udeg;
                            break;
                        case 2:
                            expected.lon_udeg = records[i].lon_udeg;
                            break;
                        case 3:
                            expected.depth_dm = records[i].depth_dm;
                            break;
                        case 4:
                            expected.water_level = records[i].water_level;
                            break;
                        default:
                            expected.carto_code = records[i].carto_code;
                            break;
                    }
                }
                EXPECT_EQ(back[i], expected) << fields << " line " << i + 1;
            }
        }
    }
}

TEST_F(Hyd93OutputFiles, ReaderAcceptsLfAndRefusesDamagedLines) {
    const fs::path path = folder_ / "in.a93";
    const std::string good = "H12345   12345678 -12345678  12340711";
    // The last line of a file needs no line ending.
    write_file_bytes(path, std::vector<uint8_t>(good.begin(), good.end()));
    EXPECT_EQ(read_hyd93_ascii_file(path).size(), 1u);
    const std::string lf = good + "\n" + good + "\n";
    write_file_bytes(path, std::vector<uint8_t>(lf.begin(), lf.end()));
    EXPECT_EQ(read_hyd93_ascii_file(path).size(), 2u);

    // Apart from the short and the long line, these have the standard 37 characters, so they must
    // be refused for their content. The trailing blank in the last one makes up that length.
    const std::vector<std::string> damaged = {
        good.substr(0, 36),                       // short line
        good + " ",                               // long line
        "H12345   1234X678 -12345678  12340711",  // not a number
        "H12345            -12345678  12340711",  // blank latitude
        "H12345  *********-12345678  12340711 ",  // asterisks
    };
    for (const std::string& line : damaged) {
        const std::string text = good + "\r\n" + line + "\r\n";
        write_file_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        try {
            read_hyd93_ascii_file(path);
            ADD_FAILURE() << line;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}

TEST_F(Hyd93OutputFiles, BinaryOutputReadsBackAsADiscSurveyFile) {
    const fs::path path = folder_ / "out.b93";
    // The M93_RECORD is given no code; as_b93() supplies 711, which is checked again after reading
    // back.
    const std::vector<B93_RECORD> records = {{12345678, -1, 999999, 3711},
                                             M93_RECORD{45000000, -170000000, 123}.as_b93(),
                                             {-1, 1, -50, 1505}};
    Hyd93BinaryWriter writer(path);
    for (const B93_RECORD& r : records) writer.write(r);
    EXPECT_EQ(writer.records_written(), 3);
    // The file is closed before its size is taken, since records may still be buffered until then.
    writer.close();
    EXPECT_EQ(fs::file_size(path), 3 * B93_RECORD::kWidth);
    EXPECT_EQ(read_b93_file(path), records);
    EXPECT_EQ(read_b93_file(path)[1].code, 711);
}

TEST_F(Hyd93OutputFiles, FailedWritesAreErrorsNamingTheFile) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    Hyd93AsciiWriter ascii("/dev/full", Hyd93Style::kHydrographic, kAll);
    // /dev/full opens normally but refuses data for lack of space. One short record stays in the
    // buffer, so write() succeeds and the error appears only in close(); a caller that skips
    // close() would not see this exception.
    ascii.write(record("H1", 1, 2, 3, 0, 711));
    EXPECT_THROW(ascii.close(), FormatError);
    Hyd93BinaryWriter binary("/dev/full");
    binary.write(B93_RECORD{});
    EXPECT_THROW(binary.close(), FormatError);
    // The folder "missing" does not exist, so here the constructor itself must throw.
    EXPECT_THROW(Hyd93AsciiWriter(folder_ / "missing" / "x.a93", Hyd93Style::kTrackline, kAll),
                 FormatError);
}
