// Zindle end to end: the built program with the sample archive's tamvok_.ini and Carter
// tables, answered through standard input; every corrected depth is worked out from GMT's
// published table.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

#include "formats/fields.h"
#include "numerics/tests/gmt_carter.h"
#include "retrieval_workers/tests/retrieval_test_support.h"

namespace {

using namespace tamvok;
using tamvok::retrieval::testing::GmtCarter;
using tamvok::retrieval::testing::kGmtCarterFile;
using tamvok::retrieval::testing::sample_archive;
using tamvok::testing::file_bytes;
using tamvok::testing::run_program;
using tamvok::testing::RunResult;
using tamvok::testing::ScratchFolderTest;
using tamvok::testing::write_bytes;
namespace fs = std::filesystem;

const std::string kZindle = std::string(TAMVOK_BIN) + "/zindle";

std::string sample_ini() {
    return sample_archive().string() + "/software/tamvok_.ini";
}

// "Corrected depth is " and the depth as the tool shows it, from GMT's table: the zone's
// true depth C for the whole-metre depth by the tables' integer rounding, scaled back by
// depth / whole depth in 32-bit reals; the depth itself under 200 m; -999 beyond the table.
std::string expected_line(const GmtCarter& gmt, double lat, double lon, float depth) {
    // Rounds as the tool's whole_metres does, so 199.5 counts as 200 and is corrected, while 199.4
    // stays as it is.
    const int32_t d = static_cast<int32_t>(std::lround(depth));
    float corrected = depth;
    if (d >= 200) {
        const auto t = gmt.bracket(gmt.zone(lat, lon), d);
        if (!t) {
            corrected = -999.0f;
        } else {
            // With d = 2346 between the table depths 2330 and 2432, 46 * 102 + 50 = 4742, which
            // gives 47 and so 2377. The 50 rounds the hundredths to the nearest metre.
            const int64_t c =
                ((d - 100 * (d / 100)) * (t->second - t->first) + 50) / 100 + t->first;
            // Multiplies before it divides, all in 32-bit reals, in the same order as DEPTHCORR.
            // Another order could change the last digit shown and break the text comparison.
            corrected = static_cast<float>(c) * depth / static_cast<float>(d);
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "Corrected depth is %.2f", static_cast<double>(corrected));
    return text;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Runs the built program with folder_ as its current folder and TAMVOK_INI naming the
// initialisation file. Files that a test puts into folder_ are therefore what the program finds
// when it falls back to the current folder.
class ZindleRun : public ScratchFolderTest {
  protected:
    RunResult zindle(const std::optional<std::string>& input, std::vector<std::string> args = {},
                     const std::string& ini = sample_ini()) {
        // An input of nullopt stands for a closed standard input, which differs from an empty
        // text.
        return run_program(kZindle, args, folder_, {{"TAMVOK_INI", ini}}, input);
    }
};

// Answers one long session covering several positions and depths, then compares every "Corrected
// depth is" line, in order, with the value worked out from GMT's table.
TEST_F(ZindleRun, CorrectsDepthsAtEachPosition) {
    const std::optional<GmtCarter> gmt = GmtCarter::load(kGmtCarterFile);
    if (!gmt) GTEST_SKIP() << kGmtCarterFile << " is missing";
    struct Depth {
        const char* typed;
        float value;
    };
    struct Position {
        const char* lat;
        const char* lon;
        double lat_deg, lon_deg;
        std::vector<Depth> depths;
    };
    // The typed text and the values for GMT stand apart because they can differ: "180" is typed,
    // but its zone is looked up at -180. The depths include one under 200 m, one far down (9999)
    // and the pair 600 and 601, which lies on either side of the end of an area's table.
    const std::vector<Position> positions = {
        {"45.5", "-30.25", 45.5, -30.25, {{"2345.6", 2345.6f}, {"150", 150.0f}, {"250.4", 250.4f}}},
        {"-10.0", "20", -10.0, 20.0, {{"3000", 3000.0f}}},
        {"-33.75", "151.2", -33.75, 151.2, {{"4321.5", 4321.5f}, {"9999", 9999.0f}}},
        {"0", "-180", 0.0, -180.0, {{"5000", 5000.0f}}},
        {"+12.5", "180", 12.5, -180.0, {{"1200.5", 1200.5f}}},
        {"58", "20", 58.0, 20.0, {{"600", 600.0f}, {"601", 601.0f}}},
    };
    std::string input;
    std::vector<std::string> expected;
    for (size_t p = 0; p < positions.size(); ++p) {
        const Position& pos = positions[p];
        input += std::string(pos.lat) + "\n" + pos.lon + "\n";
        for (size_t i = 0; i < pos.depths.size(); ++i) {
            input += std::string(pos.depths[i].typed) + "\n";
            // The answer 1 keeps the position for the next depth and 0 asks for a new one. The
            // first position thus sends 45.5, -30.25, 2345.6, 1, 150, 1, 250.4, 0.
            input += i + 1 < pos.depths.size() ? "1\n" : "0\n";
            expected.push_back(expected_line(*gmt, pos.lat_deg, pos.lon_deg, pos.depths[i].value));
        }
    }
    // The last 0 led back to the latitude question, so a full position is needed before the
    // negative depth can end the program with status 0.
    input += "45\n45\n-1\n";
    const RunResult r = zindle(input);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> shown;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        // Keeps only lines that begin with the text; rfind from position 0 can match nowhere else.
        if (line.rfind("Corrected depth is ", 0) == 0) shown.push_back(line);
    }
    EXPECT_EQ(shown, expected) << r.output;
    // 150 is the only depth in the list under 200 m.
    EXPECT_EQ(count(r.output, "depth less than 200 meters; no change"), 1u);
    size_t beyond = 0;
    for (const std::string& line : expected) beyond += line.find("-999.00") != std::string::npos;
    // Without at least one depth beyond its table, the count below could agree at zero and prove
    // nothing.
    EXPECT_GE(beyond, 1u);
    EXPECT_EQ(count(r.output, "observed depth greater than table maximum"), beyond);
    EXPECT_EQ(r.output.find("fall in area"), std::string::npos);
    // FINAR writes its "Orig:" line even when its debug flag is false, so this line stays away
    // only because the program calls FINAR in debug mode alone.
    EXPECT_EQ(r.output.find("Orig:"), std::string::npos);
    EXPECT_NE(r.output.find("echo-sounding corrections......\n"
                            "depths corrected from echo-travel depths to true meters.\n"
                            "cartdata.bin and cartarea.bin must be software folder\n"),
              std::string::npos);
}

TEST_F(ZindleRun, PositionsAreCheckedByValue) {
    // 90.5 and 180.9 were once let through for their whole parts; letters are no number.
    const RunResult r = zindle("90.5\n-90.0001\nnorth\n45\n180.9\n-180.5\n\n30\n-1\n");
    EXPECT_EQ(r.status, 0) << r.output;
    // Three refused answers and the accepted 45 make four latitude questions. 180.9, -180.5 and
    // the empty line are refused before 30, which makes four for the longitude. The -1 then
    // answers the single depth question and ends the run.
    EXPECT_EQ(count(r.output, " enter latitude 90 to -90\n"), 4u) << r.output;
    EXPECT_EQ(count(r.output, " enter longitude -180 to 180 ref\n"), 4u) << r.output;
    EXPECT_EQ(count(r.output, " Enter depth in uncorr. meters\n"), 1u);
}

TEST_F(ZindleRun, DebugShowsBothLookups) {
    const std::optional<GmtCarter> gmt = GmtCarter::load(kGmtCarterFile);
    if (!gmt) GTEST_SKIP() << kGmtCarterFile << " is missing";
    // A longitude where the cells 10..9 S and 9..8 S lie in different areas: at the whole
    // latitude -10 the suite's lookup takes the first, the second lookup the other.
    int lon = -180;
    while (lon < 180 && gmt->zone(-8.5, lon + 0.5) == gmt->zone(-9.5, lon + 0.5)) ++lon;
    // Reaching 180 means that no degree cell has different areas in the two bands, and the test
    // would have nothing to tell the lookups apart.
    ASSERT_LT(lon, 180);
    const double at = lon + 0.5;
    // Six characters hold the longest value, -179.5, with its one decimal.
    const std::string input = "-10.0\n" + formats::format_f(at, 6, 1) + "\n3000\n1\n-1\n";
    const RunResult r = zindle(input, {"DEBUG"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The two blanks are right: the text ends with one and the number brings its own.
    EXPECT_NE(
        r.output.find("BODC data fall in area  " + std::to_string(gmt->zone(-8.5, at)) + "\n"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\nData fall in area  " + std::to_string(gmt->zone(-9.5, at)) + "\n"),
              std::string::npos)
        << r.output;
    // The program cuts towards zero, so a negative middle of a cell belongs to the next whole
    // degree: for lon = -180, at is -179.5 and is shown as -179 and -500000. A positive 20.5 is
    // shown as 20 and 500000.
    EXPECT_NE(
        r.output.find("Orig: latd,latm,lond,lonm= -10 0 " + std::to_string(lon + (at < 0 ? 1 : 0)) +
                      " " + (at < 0 ? "-500000" : "500000")),
        std::string::npos)
        << r.output;
    // The suite's lookup puts latitude -10 in the band 10..9 S, which is record 90 + 10 = 100.
    EXPECT_NE(r.output.find("******************* DEBUG 2 ilat= 100\n"), std::string::npos);
    EXPECT_NE(r.output.find("BODC corrected depth is "), std::string::npos);
    EXPECT_NE(r.output.find(expected_line(*gmt, -10.0, at, 3000.0f)), std::string::npos);
    // Anything but exactly "DEBUG" leaves the debug lines out.
    const RunResult quiet = zindle(input, {"DEBUGX"});
    EXPECT_EQ(quiet.output.find("fall in area"), std::string::npos);
}

// Separates the ways a session can stop. Status 2 means that a question was left without a line to
// read, status 0 that the user's answer ended the program. Refused depths and a zero depth both
// lead to a further question, so they too end with 2 once the input is used up.
TEST_F(ZindleRun, InputEnds) {
    struct Case {
        const char* name;
        std::optional<std::string> input;
        int status;
    } cases[] = {
        {"standard input closed", std::nullopt, 2},
        {"after the latitude", std::string("45\n"), 2},
        {"after a depth", std::string("45\n45\n2000\n"), 2},
        {"no number to the last question", std::string("45\n45\n2000\nstop\n"), 0},
        {"unreadable depths asked again", std::string("45\n45\nx\n\n"), 2},
        {"zero depth: a new position", std::string("45\n45\n0\n"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = zindle(c.input);
        EXPECT_EQ(r.status, c.status) << r.output;
        // The closing text must appear with the right status after every one of these endings,
        // also when not a single answer could be read.
        EXPECT_NE(
            r.output.find("Tamvok Zindle Ended!\n\nProgram Status=" + std::to_string(c.status)),
            std::string::npos)
            << r.output;
    }
}

TEST_F(ZindleRun, TablesFromTheCurrentFolderOrAStop) {
    const fs::path soft = folder_ / "soft";
    fs::create_directories(soft);
    const std::string ini = (folder_ / "tamvok_.ini").string();
    // Points SOFTWARE at a folder that is still empty, so the first attempt to read the tables
    // must fail.
    write_bytes(ini, "[General]\r\nVERSION=5.1\r\n[Path]\r\nSOFTWARE=" + soft.string() + "/\r\n");
    const fs::path tables = sample_archive() / "software";
    const std::string failure = "ERROR, unable to open carter inv files. Try in exe folder\n";

    // None anywhere: the line twice, then a stop.
    RunResult r = zindle(std::string("45\n45\n-1\n"), {}, ini);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(count(r.output, failure), 2u) << r.output;
    // The tables are read before the first question, so a stop here leaves the answers unread.
    EXPECT_EQ(r.output.find(" enter latitude"), std::string::npos);

    // In the current folder.
    fs::copy_file(tables / "cartarea.bin", folder_ / "cartarea.bin");
    fs::copy_file(tables / "cartdata.bin", folder_ / "cartdata.bin");
    r = zindle(std::string("45\n45\n-1\n"), {}, ini);
    EXPECT_EQ(r.status, 0) << r.output;
    // One failure line comes from the software folder; the second attempt then succeeds without a
    // word.
    EXPECT_EQ(count(r.output, failure), 1u) << r.output;

    // Damaged in the software folder: its reason is named, the current folder's are used.
    const std::string area = file_bytes(tables / "cartarea.bin");
    // 400 bytes are 100 words, fewer than the 181 row words that an area table begins with.
    write_bytes(soft / "cartarea.bin", area.substr(0, 400));
    // With a whole cartdata.bin beside it, only the area table can be the reason for the failure.
    // Each attempt reads both tables from one place, so this good file is not mixed with the other
    // folder's.
    fs::copy_file(tables / "cartdata.bin", soft / "cartdata.bin");
    r = zindle(std::string("45\n45\n-1\n"), {}, ini);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(failure + (soft / "cartarea.bin").string() + ": "), std::string::npos)
        << r.output;
    // Damaged in both: a stop.
    write_bytes(folder_ / "cartarea.bin", area.substr(0, 4 * 181) + std::string(8, '\x7f'));
    // The current folder's area table now keeps its 181 row words but has only two words after
    // them, too few for the pairs of 180 rows.
    r = zindle(std::string("45\n45\n-1\n"), {}, ini);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(count(r.output, failure), 2u) << r.output;
}

TEST_F(ZindleRun, WithoutAnInitialisationFileItStops) {
    const RunResult r = zindle(std::string("45\n"), {}, (folder_ / "none.ini").string());
    // Status 1 marks a failure named in the window, not an end of input: an answer was still
    // waiting.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("STOP, I could not find the tamvok_.ini file"), std::string::npos);
}

}  // namespace
