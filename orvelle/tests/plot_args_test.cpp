// The plot worker's command line: eight or twelve arguments, folders, words and limits, and
// the arguments it refuses.
#include "orvelle/plot_args.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"

namespace {

using namespace tamvok;
using namespace tamvok::orvelle;

// Runs GET_ARGS on hand-built argument lists, with string streams standing in for the console, and
// checks either the settings it filled in or the text it printed. Every test goes through read(),
// which turns a stop into an Outcome without settings but with its window text kept. eight()
// builds a list that is accepted as it stands and twelve() appends plot limits to it, so a case
// need state just the part it changes.
struct Outcome {
    std::optional<PlotSettings> settings;  // nothing when the worker stopped
    std::string window;
};

// A refusal arrives as a ProgramStop exception, which is swallowed here and leaves settings empty;
// an exception of another type would escape and fail the test. With the default empty input, a
// question put to the console meets the end of input at once.
Outcome read(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti(args, console);
    Outcome o;
    PlotSettings s;
    try {
        GET_ARGS(ti, s);
        // Copied after GET_ARGS has returned, so settings half filled before a stop cannot pass
        // for a result.
        o.settings = s;
    } catch (const ProgramStop&) {
    }
    o.window = out.str();
    return o;
}

// The second and fifth arguments lack the closing slash that the third and fourth have, so both
// ways of writing a folder are covered.
std::vector<std::string> eight(const std::string& key = "KEY1") {
    return {key,           "/opt/t?soft", "/data/inv/", "/data/work/",
            "/data/coast", "SURV",        "surv",       "BATHYMETRY"};
}

std::vector<std::string> twelve(const std::string& n, const std::string& s, const std::string& w,
                                const std::string& e) {
    std::vector<std::string> args = eight();
    args.insert(args.end(), {n, s, w, e});
    return args;
}

TEST(PlotArgs, EightArguments) {
    const Outcome o = read(eight());
    ASSERT_TRUE(o.settings) << o.window;
    const PlotSettings& s = *o.settings;
    EXPECT_EQ(s.key, "KEY1");
    EXPECT_EQ(s.soft_folder, "/opt/t soft/");  // "?" stands for a blank; "/" added
    EXPECT_EQ(s.inventory_folder, "/data/inv/");
    EXPECT_EQ(s.coast_folder, "/data/coast/");
    // Joined from two arguments: the work folder /data/work/, then the key KEY1 and a closing
    // slash.
    EXPECT_EQ(s.search_folder, "/data/work/KEY1/");
    EXPECT_EQ(s.framing, "SURV");
    EXPECT_EQ(s.colour, "surv");
    // Padded with blanks: the ten letters of BATHYMETRY become twelve characters.
    EXPECT_EQ(s.parameter, "BATHYMETRY  ");
    EXPECT_FALSE(s.limits_given);
    EXPECT_FALSE(s.debug);
}

struct LimitCase {
    std::vector<std::string> limits;
    double north, south, west, east;
    bool dateline;
    friend void PrintTo(const LimitCase& c, std::ostream* os) {
        for (const std::string& l : c.limits) *os << l << " ";
    }
};

class GivenLimits : public ::testing::TestWithParam<LimitCase> {};

// East is expected to stay above west: 170 to -170 comes back as 170 to 190, with 360 added. The
// dateline flag is set past 180 but not at it, as the cases 180 and 180.001 show.
TEST_P(GivenLimits, AreReadAsReals) {
    const LimitCase& c = GetParam();
    const Outcome o = read(twelve(c.limits[0], c.limits[1], c.limits[2], c.limits[3]));
    ASSERT_TRUE(o.settings) << o.window;
    const FrameLimits& l = o.settings->limits;
    EXPECT_TRUE(o.settings->limits_given);
    EXPECT_DOUBLE_EQ(l.north, c.north);
    EXPECT_DOUBLE_EQ(l.south, c.south);
    EXPECT_DOUBLE_EQ(l.west, c.west);
    EXPECT_DOUBLE_EQ(l.east, c.east);
    EXPECT_EQ(l.dateline, c.dateline);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GivenLimits,
    ::testing::Values(
        LimitCase{{"45.500", "-12.250", "-170.000", "190.000"}, 45.5, -12.25, -170, 190, true},
        LimitCase{{"45", "40", "170", "180"}, 45, 40, 170, 180, false},
        LimitCase{{"45", "40", "170", "180.001"}, 45, 40, 170, 180.001, true},
        // East before west: across 180.
        LimitCase{{"10", "0", "170", "-170"}, 10, 0, 170, 190, true},
        // Cut to the field: seven characters for latitudes.
        LimitCase{{"45.50001", "40", "-70", "-60"}, 45.5, 40, -70, -60, false}));

TEST(PlotArgs, RefusedArguments) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::vector<std::string> too_long_folder = eight();
    // Index 3 is argument 4 in the message, which counts from 1. The slash and 120 letters make
    // 121 characters, over the limit of 96.
    too_long_folder[3] = "/" + std::string(120, 'w');
    const std::vector<Case> cases = {
        {{"KEY1", "a", "b", "c", "d", "SING", "mono"},
         "ERROR, Wrong Number of Command Line Arguments!"},
        {std::vector<std::string>(13, "X"), "ERROR, Wrong Number of Command Line Arguments!"},
        {eight("TOOLONGKEY"), "ERROR, Bad Search Key (more than 8 characters): TOOLONGKEY"},
        {eight("../x"), "ERROR, Bad Search Key (not a plain name): ../x"},
        {too_long_folder, "ERROR, ARGUMENT 4 (PathWork) LONGER THAN 96 CHARACTERS"},
        {twelve("4x", "40", "-70", "-60"), "ERROR, Bad Plot Limit TOP: 4x"},
        {twelve("40", "45", "-70", "-60"), "ERROR, Bad Plot Limits"},
        {twelve("95", "45", "-70", "-60"), "ERROR, Bad Plot Limits"},
        {eight(" "), "ERROR, EMPTY KEY!"},
    };
    for (const Case& c : cases) {
        const Outcome o = read(c.args);
        EXPECT_FALSE(o.settings) << c.message;
        EXPECT_NE(o.window.find(c.message), std::string::npos) << o.window;
    }
}

// Y sends the diagnostics to a file, the end of input counts as No, and C stops the worker, so the
// last read() has no settings.
TEST(PlotArgs, DebugKeyAsksWhereDiagnosticsGo) {
    Outcome o = read(eight("DEBUG1"), "Y\n");
    ASSERT_TRUE(o.settings);
    EXPECT_TRUE(o.settings->debug);
    EXPECT_TRUE(o.settings->diagnostics_to_file);
    EXPECT_NE(o.window.find("Output Diagnostics to file [KEY].chk?"), std::string::npos);
    o = read(eight("DEBUG1"));  // no one to answer: No
    ASSERT_TRUE(o.settings);
    EXPECT_FALSE(o.settings->diagnostics_to_file);
    o = read(eight("DEBUG1"), "C\n");
    EXPECT_FALSE(o.settings);
}

}  // namespace
