// The Lamont navigation file (with every count checked against the file) and the names and
// script of per-frame plot files.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "orvelle/lamont_nav.h"
#include "orvelle/plot_files.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok::orvelle;
namespace formats = tamvok::formats;

// A survey as the test file stores it: two names of eight characters and its points.
struct LamontSurvey {
    std::string vask, survey_id;
    std::vector<LAMNAV_POINT> points;
};

// The bytes of a lamnav.dat holding the surveys one after another after the index.
std::vector<uint8_t> lamnav_bytes(const std::vector<LamontSurvey>& surveys) {
    // Every record is 16 bytes long: the header's four integers, an index entry of 8 + 4 + 4, a
    // survey's two names, or a point of 4 + 2 + 2 + 4 + 4.
    formats::ByteWriter w;
    // Records count from 1. The header is record 1 and the index follows it, so with two surveys
    // the first one starts at record 4. If it has one point, the next starts at 6.
    int32_t record = 2 + static_cast<int32_t>(surveys.size());
    std::vector<int32_t> firsts;
    for (const LamontSurvey& s : surveys) {
        firsts.push_back(record);
        record += 1 + static_cast<int32_t>(s.points.size());
    }
    // The counter stands one past the end, so the last record is one less.
    w.i32(record - 1);
    w.i32(static_cast<int32_t>(surveys.size()));
    w.i32(20261115);
    w.i32(0);
    for (size_t i = 0; i < surveys.size(); ++i) {
        w.text(surveys[i].vask, 8);
        w.i32(firsts[i]);
        w.i32(static_cast<int32_t>(surveys[i].points.size()));
    }
    for (const LamontSurvey& s : surveys) {
        w.text(s.vask, 8);
        w.text(s.survey_id, 8);
        for (const LAMNAV_POINT& p : s.points) {
            w.i32(p.date_yymmdd);
            w.i16(p.time_hhmm);
            w.i16(p.negative);
            w.i32(p.lat_e4deg);
            w.i32(p.lon_e4deg);
        }
    }
    return w.bytes();
}

class LamontFile : public tamvok::testing::ScratchFolderTest {};

TEST_F(LamontFile, FindsSurveysAndTheirPoints) {
    const std::vector<LamontSurvey> surveys = {
        {"V1001   ", "V10-01  ", {{560712, 1230, 12, 412345, -601234}}},
        {"V1002   ", "V10-02  ", {{560713, 5, 0, 10000, 20000}, {560713, 15, 13, 10100, 20100}}}};
    formats::write_file_bytes(folder_ / "lamnav.dat", lamnav_bytes(surveys));
    LamontNavFile file(folder_ / "lamnav.dat");
    EXPECT_EQ(file.header().surveys, 2);
    EXPECT_EQ(file.header().date, 20261115);
    // The key is given without the blanks that pad it to eight characters in the file.
    const std::optional<LAMNAV_INDEX> entry = file.find("V1002");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->points, 2);
    EXPECT_EQ(file.survey_ids(*entry),
              std::make_pair(std::string("V1002   "), std::string("V10-02  ")));
    const std::vector<LAMNAV_POINT> points = file.points(*entry);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].negative, 13);
    // Hours and minutes in one number: 15 is a quarter past midnight.
    EXPECT_EQ(points[1].time_hhmm, 15);
    EXPECT_EQ(points[1].lat_e4deg, 10100);
    EXPECT_FALSE(file.find("V9999"));
}

// One way to damage a sound file of one survey and one point, which is four records or 64 bytes.
// Offset 4 is the survey count; 16 + 8 and 16 + 12 are the first record and the point count in the
// index entry.
struct DamageCase {
    const char* name;
    size_t at;      // byte offset to overwrite
    int32_t value;  // with this int32
    size_t cut;     // or cut the file to this many bytes (0: not)
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class LamontDamage : public tamvok::testing::ScratchFolderTest,
                     public ::testing::WithParamInterface<DamageCase> {};

TEST_P(LamontDamage, IsRefusedBeforeUse) {
    const DamageCase& c = GetParam();
    std::vector<uint8_t> bytes =
        lamnav_bytes({{"V1001   ", "V10-01  ", {{560712, 1230, 12, 412345, -601234}}}});
    if (c.cut > 0) bytes.resize(c.cut);
    // A case either cuts the file or overwrites a number, not both.
    if (c.at + 4 <= bytes.size() && c.cut == 0) formats::put_i32(bytes.data() + c.at, c.value);
    formats::write_file_bytes(folder_ / "lamnav.dat", bytes);
    // Different damage shows at different moments, so opening, finding and reading all stand
    // inside the check. An entry that is quietly not found would fail the test, because nothing is
    // thrown then.
    EXPECT_THROW(
        {
            LamontNavFile file(folder_ / "lamnav.dat");
            std::optional<LAMNAV_INDEX> entry = file.find("V1001");
            if (entry) file.points(*entry);
        },
        formats::FormatError);
}

// The sound values are 1 survey, first record 3 and 1 point. Record 1 exists but is the header, so
// being inside the file is not enough. The last case cuts at 56 bytes, in the middle of the only
// point.
INSTANTIATE_TEST_SUITE_P(Table, LamontDamage,
                         ::testing::Values(DamageCase{"ShorterThanItsHeader", 0, 0, 10},
                                           DamageCase{"MoreSurveysThanRecords", 4, 1000, 0},
                                           DamageCase{"NegativeSurveyCount", 4, -1, 0},
                                           DamageCase{"FirstRecordPastTheEnd", 16 + 8, 99, 0},
                                           DamageCase{"FirstRecordInTheIndex", 16 + 8, 1, 0},
                                           DamageCase{"PointsPastTheEnd", 16 + 12, 5, 0},
                                           DamageCase{"NegativePointCount", 16 + 12, -3, 0},
                                           DamageCase{"PointsCutOff", 0, 0, 16 * 3 + 8}));

TEST(LamontDates, CenturyOfASixDigitDate) {
    EXPECT_EQ(lamont_full_date(560712), 19560712);
    EXPECT_EQ(lamont_full_date(991231), 19991231);
    // The leading zero is lost in a number: 50101 is 05-01-01 and belongs to 2005. A date that
    // already has eight digits passes unchanged.
    EXPECT_EQ(lamont_full_date(50101), 20050101);
    EXPECT_EQ(lamont_full_date(20050101), 20050101);
}

TEST(FrameFiles, PlainNamesFromData) {
    EXPECT_EQ(frame_file_stem("H12345  "), "H12345");
    EXPECT_EQ(frame_file_stem("NOAA/NOS: \"FAIRWEATHER\""), "NOAA_NOS_ _FAIRWEATHER_");
    // Only a leading dot is replaced, so the second one stays, while the slash is replaced
    // wherever it stands. A leading hyphen goes too, so that no command takes the name for an
    // option.
    EXPECT_EQ(frame_file_stem("../etc"), "_._etc");
    EXPECT_EQ(frame_file_stem("-rf"), "_rf");
    EXPECT_EQ(frame_file_stem("   "), "_");
    EXPECT_EQ(frame_file_stem("R/V KILO MOANA"), "R_V KILO MOANA");
}

TEST(FrameFiles, RecurringNamesGetNumbers) {
    FrameFileNames names;
    EXPECT_EQ(names.next("SCRIPPS"), "SCRIPPS.ps");
    EXPECT_EQ(names.next("WHOI"), "WHOI.ps");
    // Names are counted after cleaning: trailing blanks do not make a new name, and the empty and
    // the blank name both become "_", so the second of them is "__2".
    EXPECT_EQ(names.next("SCRIPPS  "), "SCRIPPS_2.ps");
    EXPECT_EQ(names.next(""), "_.ps");
    EXPECT_EQ(names.next("   "), "__2.ps");
    EXPECT_EQ(names.next("SCRIPPS"), "SCRIPPS_3.ps");
}

TEST(FrameFiles, ScriptQuotesEveryName) {
    // A single quote cannot stand inside single quotes in the shell, so the text is closed, an
    // escaped quote is added, and the text is opened again.
    EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
    EXPECT_EQ(conversion_line("H12345.ps"), "convert 'H12345.ps' 'H12345.pdf'");
    EXPECT_EQ(conversion_line("A B_2.ps"), "convert 'A B_2.ps' 'A B_2.pdf'");
}

class OutputFiles : public tamvok::testing::ScratchFolderTest {};

TEST_F(OutputFiles, TakeTheirNameOnlyWhenComplete) {
    tamvok::testing::write_bytes(folder_ / "KEY.ps", "earlier plot");
    {
        // The inner block ends the file's life without a commit, so its cleanup has run before the
        // checks that follow.
        OutputFile file;
        ASSERT_TRUE(file.open(folder_ / "KEY.ps"));
        file.stream() << "half";
        // Dropped without commit: the earlier file stays, no temporary is left.
    }
    EXPECT_EQ(tamvok::testing::file_bytes(folder_ / "KEY.ps"), "earlier plot");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "KEY.ps.part"));
    OutputFile file;
    ASSERT_TRUE(file.open(folder_ / "KEY.ps"));
    file.stream() << "new plot";
    // Only the commit puts the new text under the final name; until then the earlier plot is what
    // a reader finds.
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(tamvok::testing::file_bytes(folder_ / "KEY.ps"), "new plot");
    OutputFile nowhere;
    // A folder that does not exist is reported through the return value, not by an exception.
    EXPECT_FALSE(nowhere.open(folder_ / "missing" / "KEY.ps"));
}

}  // namespace
