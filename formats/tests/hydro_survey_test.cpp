/*
 * Exercises the two fixed-width binary survey record formats, starting with single records in
 * memory and ending with whole files on disk. The record tests pin the exact bytes in both byte
 * orders and the way a record code splits into its parts. The location tests turn database fields
 * into a relative path, which the file search then resolves under a root folder. The file tests
 * write the shared record tables into a scratch folder, read them back whole or by number, and cut
 * them short to see that damage is reported.
 */
#include "formats/hydro_survey.h"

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

class HydroSurveyFiles : public ScratchFolderTest {};

// The first row also serves both byte-layout tests, so changing it means recomputing their byte
// tables. The other rows bring negative and near-limit coordinates, a zero and a negative depth,
// and a negative code.
const std::vector<B93_RECORD> kB93Records = {
    {12345678, -1, 999999, 3711},
    {-45000000, 179999999, 1234, 711},
    {0, -180000000, -50, 1505},
    {89999999, 123456789, 0, -1711},
};

// The third field is stored in two bytes, so 32767 is the largest value it can hold; the negative
// rows check that the sign survives that narrower field.
const std::vector<M93_RECORD> kM93Records = {
    {12345678, -98765432, 123},
    {-1, 1, -7},
    {45000000, 170000000, 32767},
};

}  // namespace

// A code is water level times 1000 plus a cartographic code. C++ division truncates toward zero,
// so -1711 gives -1 and -711, both negative; rounding down would give -2 and 289 instead. Because
// both parts keep the sign, hydro_record_code can rebuild the code from them.
TEST(HydroSurvey, RecordCodeSplitsByTruncatingDivision) {
    struct Case {
        int16_t code;
        int16_t water_level;
        int16_t carto;
        // Expected to be true for the cartographic part 711 whatever the water level, but not for
        // -711: the sign counts.
        bool sounding;
    } cases[] = {{711, 0, 711, true},      {3711, 3, 711, true}, {1505, 1, 505, false},
                 {-1711, -1, -711, false}, {0, 0, 0, false},     {2125, 2, 125, false}};
    for (const Case& c : cases) {
        B93_RECORD r;
        r.code = c.code;
        EXPECT_EQ(r.water_level(), c.water_level) << c.code;
        EXPECT_EQ(r.carto_code(), c.carto) << c.code;
        EXPECT_EQ(r.is_sounding(), c.sounding) << c.code;
        EXPECT_EQ(hydro_record_code(c.water_level, c.carto), c.code) << c.code;
    }
}

TEST(HydroSurvey, RecordBytes) {
    uint8_t bytes[B93_RECORD::kWidth];
    encode_b93(kB93Records[0], bytes);
    // Little-endian fields of 4, 4, 4 and 2 bytes with no padding: 12345678 is 0x00BC614E, -1 is
    // all ones, 999999 is 0x000F423F and 3711 is 0x0E7F.
    const uint8_t expected[] = {0x4E, 0x61, 0xBC, 0x00, 0xFF, 0xFF, 0xFF,
                                0xFF, 0x3F, 0x42, 0x0F, 0x00, 0x7F, 0x0E};
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 14),
              std::vector<uint8_t>(expected, expected + 14));
    EXPECT_EQ(decode_b93(bytes), kB93Records[0]);

    uint8_t m93[M93_RECORD::kWidth];
    encode_m93({1, -2, 123}, m93);
    // The shorter record drops the code and narrows the depth to two bytes, which makes 4 + 4 + 2
    // = 10.
    const uint8_t expected_m93[] = {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 123, 0};
    EXPECT_EQ(std::vector<uint8_t>(m93, m93 + 10),
              std::vector<uint8_t>(expected_m93, expected_m93 + 10));
}

// With the flag set, each field is reversed on its own while the order of the fields stays the
// same. The result must equal the record that the little-endian bytes give.
TEST(HydroSurvey, SwappedRecordsReadBigEndian) {
    const uint8_t big[] = {0x00, 0xBC, 0x61, 0x4E, 0xFF, 0xFF, 0xFF,
                           0xFF, 0x00, 0x0F, 0x42, 0x3F, 0x0E, 0x7F};
    EXPECT_EQ(decode_b93(big, true), kB93Records[0]);
    const uint8_t big_m93[] = {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 0, 123};
    EXPECT_EQ(decode_m93(big_m93, true), (M93_RECORD{1, -2, 123}));
}

// Widening a short record multiplies its depth by ten, 123 becoming 1230, and supplies the code
// 711. That code splits into water level 0 and cartographic code 711, so the result counts as a
// sounding.
TEST(HydroSurvey, M93RecordsAreSoundings) {
    B93_RECORD r = M93_RECORD{5, 6, 123}.as_b93();
    EXPECT_EQ(r, (B93_RECORD{5, 6, 1230, 711}));
    EXPECT_EQ(r.water_level(), 0);
    EXPECT_TRUE(r.is_sounding());
}

// The first two characters of the volume directory complete the volume name, so "0123" gives
// HYDRUX01 and "EZ07" gives HYDRUXEZ. The EZ directory also selects the short record format here.
// The file is named after the survey id for the hydzuv database and after the wyk field for the
// wyk databases, with trailing blanks removed in both cases.
TEST(HydroSurvey, WhereASurveyLies) {
    struct Case {
        const char* database;
        const char* voldir;
        const char* wyk;
        const char* id;
        const char* volume;
        HydroFileKind kind;
        const char* relative;
    } cases[] = {
        {"hydzuv", "0123", "00001234", "H12345  ", "HYDRUX01", HydroFileKind::kB93,
         "b93/0123/H12345.b93"},
        {"hydzuv", "EZ07", "00001234", "H9", "HYDRUXEZ", HydroFileKind::kM93, "m93/EZ07/H9.m93"},
        {"wykrux", "0201", "W0001234", "SURV01  ", "WYKRUX02", HydroFileKind::kB93,
         "b93/0201/W0001234.b93"},
        {"WYKTST", "0305", "77      ", "X", "WYKRUX03", HydroFileKind::kB93, "b93/0305/77.b93"},
    };
    for (const Case& c : cases) {
        HydroSurveyLocation at = locate_hydro_survey(c.database, c.voldir, c.wyk, c.id);
        EXPECT_EQ(at.volume_id, c.volume) << c.relative;
        EXPECT_EQ(at.kind, c.kind) << c.relative;
        EXPECT_EQ(at.relative_path(), c.relative);
    }
    struct BadCase {
        const char* voldir;
        // These values become parts of a path, so a directory of the wrong length, a blank id, and
        // anything with a separator or parent reference must be refused before a path is built.
        const char* id;
    } bad[] = {{"012", "H1"},     {"../x", "H1"}, {"0123", "        "},
               {"0123", "../H1"}, {"0123", ".."}, {"0123", "a/b"}};
    for (const BadCase& c : bad) {
        EXPECT_THROW(locate_hydro_survey("hydzuv", c.voldir, "", c.id), FormatError) << c.id;
    }
}

TEST(HydroSurvey, KindFromExtension) {
    EXPECT_EQ(hydro_kind_of("a/b/H1.b93"), HydroFileKind::kB93);
    EXPECT_EQ(hydro_kind_of("H1.M93"), HydroFileKind::kM93);
    // An unknown extension yields an empty result instead of an exception, so a caller can test
    // for it.
    EXPECT_FALSE(hydro_kind_of("H1.a93"));
    EXPECT_EQ(hydro_record_width(HydroFileKind::kB93), 14u);
    EXPECT_EQ(hydro_record_width(HydroFileKind::kM93), 10u);
}

// The folder and file are created in upper case while the location asks for b93/0123/H12345.b93.
// The path returned has to be usable for opening the file, and a survey that is absent gives an
// empty result, not an error.
TEST_F(HydroSurveyFiles, FindsTheFileWithoutRegardToCase) {
    fs::create_directories(folder_ / "B93" / "0123");
    write_b93_file(folder_ / "B93" / "0123" / "H12345.B93", kB93Records);
    HydroSurveyLocation at = locate_hydro_survey("hydzuv", "0123", "", "H12345");
    std::optional<fs::path> found = find_hydro_survey_file(folder_, at);
    ASSERT_TRUE(found);
    EXPECT_EQ(read_b93_file(*found), kB93Records);
    EXPECT_FALSE(find_hydro_survey_file(folder_, locate_hydro_survey("hydzuv", "0123", "", "H2")));
}

TEST_F(HydroSurveyFiles, RoundTrips) {
    const fs::path b93 = folder_ / "s.b93";
    const fs::path m93 = folder_ / "s.m93";
    write_b93_file(b93, kB93Records);
    write_m93_file(m93, kM93Records);
    // The size is exactly records times width, 56 and 30 bytes here, so the files carry no header
    // or trailer.
    EXPECT_EQ(fs::file_size(b93), 14u * kB93Records.size());
    EXPECT_EQ(fs::file_size(m93), 10u * kM93Records.size());
    EXPECT_EQ(read_b93_file(b93), kB93Records);
    EXPECT_EQ(read_m93_file(m93), kM93Records);

    // The reader hands out the wide record type for either format, so short records must arrive
    // already converted as as_b93 does it.
    HydroSurveyReader reader(m93, HydroFileKind::kM93);
    std::vector<B93_RECORD> soundings = reader.read_all();
    ASSERT_EQ(soundings.size(), kM93Records.size());
    for (size_t i = 0; i < soundings.size(); ++i) EXPECT_EQ(soundings[i], kM93Records[i].as_b93());

    // Writing no records over an existing file must leave it empty, and an empty file is valid
    // input.
    write_b93_file(b93, {});
    EXPECT_TRUE(read_b93_file(b93).empty());
}

TEST_F(HydroSurveyFiles, RecordAccessEndsAtTheLastRecord) {
    const fs::path path = folder_ / "s.b93";
    std::vector<B93_RECORD> many;
    // The remainder keeps the code within 16 bits, and every record differs, so a read from the
    // wrong offset shows up as a mismatch.
    for (int i = 0; i < 10000; ++i) many.push_back({i, -i, i * 10, static_cast<int16_t>(i % 4000)});
    write_b93_file(path, many);
    HydroSurveyReader reader(path, HydroFileKind::kB93);
    EXPECT_EQ(reader.record_count(), 10000);
    EXPECT_FALSE(reader.has_partial_record());
    // Record numbers start at 1. The order jumps forwards and backwards so that no read can depend
    // on the one before it. Record 4681 ends at byte 65534, so record 4682 lies across the 65536
    // boundary.
    for (int32_t recno : {1, 9000, 2, 10000, 4681, 4682}) {
        std::optional<B93_RECORD> r = reader.read(recno);
        ASSERT_TRUE(r) << recno;
        EXPECT_EQ(*r, many[static_cast<size_t>(recno - 1)]);
    }
    EXPECT_FALSE(reader.read(10001));
    // The byte offset of this record is about 28 thousand million, beyond 32 bits; an offset that
    // wrapped round could land inside the file and return a record.
    EXPECT_FALSE(reader.read(2000000000));
    // Past the end is an ordinary empty result, but a number below 1 is an error, and so is asking
    // for a short record from a file opened as the wide kind.
    EXPECT_THROW(reader.read(0), FormatError);
    EXPECT_THROW(reader.read(-3), FormatError);
    EXPECT_THROW(reader.read_m93(1), FormatError);
}

TEST_F(HydroSurveyFiles, DamagedFiles) {
    struct Case {
        const char* name;
        HydroFileKind kind;
        // Each cut is less than one record wide, so exactly one record is damaged. Cutting 13 of
        // 56 bytes leaves three whole records and one stray byte.
        size_t cut;  // bytes removed from the end of a good file
    } cases[] = {{"cut.b93", HydroFileKind::kB93, 1},
                 {"cut.b93", HydroFileKind::kB93, 13},
                 {"cut.m93", HydroFileKind::kM93, 3},
                 {"cut.m93", HydroFileKind::kM93, 9}};
    for (const Case& c : cases) {
        const fs::path path = folder_ / c.name;
        if (c.kind == HydroFileKind::kB93) {
            write_b93_file(path, kB93Records);
        } else {
            write_m93_file(path, kM93Records);
        }
        fs::resize_file(path, fs::file_size(path) - c.cut);
        HydroSurveyReader reader(path, c.kind);
        EXPECT_TRUE(reader.has_partial_record()) << c.cut;
        const int32_t whole = reader.record_count();
        EXPECT_TRUE(reader.read(whole)) << c.cut;  // the records before it are sound
        // The fragment takes up the next record number and must raise an error, while the number
        // after it is simply past the end. Treating both alike would hide the truncation.
        EXPECT_THROW(reader.read(whole + 1), FormatError) << c.cut;
        EXPECT_FALSE(reader.read(whole + 2)) << c.cut;
        EXPECT_THROW(reader.read_all(), FormatError) << c.cut;
        if (c.kind == HydroFileKind::kB93) {
            EXPECT_THROW(read_b93_file(path), FormatError);
        } else {
            EXPECT_THROW(read_m93_file(path), FormatError);
        }
    }
    EXPECT_THROW(read_b93_file(folder_ / "missing.b93"), FormatError);
    // A directory can exist and still not be a readable survey, so the constructor itself must
    // refuse it.
    EXPECT_THROW(HydroSurveyReader(folder_, HydroFileKind::kB93), FormatError);
}
