/*
 * Checks how settings for the workers turn into argv words and back. Each argument struct writes
 * itself with command_line(), and the static from_command_line() rebuilds a struct from such
 * words, so the cases compare the words with a literal list and then the rebuilt struct with the
 * first one. Blanks travel as '?', which leaves no blank inside a path. The helpers for blanks,
 * folders, option words and plot limits are checked separately.
 */
#include "formats/command_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/format_error.h"

namespace {

using namespace tamvok::formats;
using Argv = std::vector<std::string>;

TEST(CommandLines, QueriesStandForBlanks) {
    EXPECT_EQ(blanks_as_queries("/home/a user/My Work/"), "/home/a?user/My?Work/");
    EXPECT_EQ(queries_as_blanks("/home/a?user/My?Work/"), "/home/a user/My Work/");
    // Queries at the end turn into blanks and are dropped, while the one inside the name stays as
    // a blank.
    EXPECT_EQ(text_argument("my?file.a93??"), "my file.a93");
    // The folder gets a closing slash only if it has none. An empty folder stays empty, since a
    // slash added to it would make it the root.
    EXPECT_EQ(folder_argument("/a?b"), "/a b/");
    EXPECT_EQ(folder_argument("/a?b/"), "/a b/");
    EXPECT_EQ(folder_argument(""), "");
    EXPECT_EQ(folder_argument(folder_argument("/x?y")), "/x y/");
}

TEST(CommandLines, SearchArgv) {
    SearchWorkerArgs a{
        "hydzuv", "KEY1", "survids", "/opt/tamvok/", "/data/My Inventory/", "/home/u/Tamvok Work/"};
    EXPECT_EQ(a.command_line(), (Argv{"hydzuv", "KEY1", "survids", "/opt/tamvok/",
                                      "/data/My?Inventory/", "/home/u/Tamvok?Work/"}));
    EXPECT_EQ(SearchWorkerArgs::from_command_line(a.command_line()), a);
    // Words after the sixth are ignored, but too few words are an error.
    Argv extra = a.command_line();
    extra.push_back("ignored");
    EXPECT_EQ(SearchWorkerArgs::from_command_line(extra), a);
    EXPECT_THROW(SearchWorkerArgs::from_command_line(Argv{"hydzuv", "KEY1"}), FormatError);
}

TEST(CommandLines, HeadersArgv) {
    HeadersWorkerArgs a{"KEY1", "/s w/", "/i/", "/w o r k/", "BOTH"};
    EXPECT_EQ(a.command_line(), (Argv{"KEY1", "/s?w/", "/i/", "/w?o?r?k/", "BOTH"}));
    EXPECT_EQ(HeadersWorkerArgs::from_command_line(a.command_line()), a);
    EXPECT_THROW(HeadersWorkerArgs::from_command_line(Argv{"KEY1", "/s/", "/i/", "/w/"}),
                 FormatError);
}

TEST(CommandLines, DownloadArgv) {
    // Seven fields are set here. The other seven words expected below, from "Single" to
    // "duMETERS", are defaults, so a changed default shows up in this test.
    DOWNLOAD_ARGS a;
    a.DataBase = "trkrux";
    a.SearchKey = "T_BOX";
    a.PathSoft = "/opt/tamvok/";
    a.PathWork = "/home/u/Tamvok Work/";
    a.PathUser = "/home/u/My Output/";
    a.FileUser = "box out.a77";
    a.options.Carter = "CARTER";
    EXPECT_EQ(a.command_line(),
              (Argv{"trkrux", "T_BOX", "/opt/tamvok/", "/home/u/Tamvok?Work/", "/home/u/My?Output/",
                    "box?out.a77", "CARTER", "Single", "dfA77", std::string(24, '1'), "ZUV00",
                    "11111111", "siNEGATIVE", "duMETERS"}));
    EXPECT_EQ(DOWNLOAD_ARGS::from_command_line(a.command_line()), a);
    Argv short_line = a.command_line();
    // With thirteen of the fourteen words, reading does not fall back on the default for the last
    // one.
    short_line.pop_back();
    EXPECT_THROW(DOWNLOAD_ARGS::from_command_line(short_line), FormatError);
}

TEST(CommandLines, DownloadWords) {
    EXPECT_EQ(file_style_kind("Multiple"), FileStyleKind::kMultiple);
    EXPECT_EQ(file_type_kind("dfXYS"), FileTypeKind::kXYS);
    EXPECT_EQ(datum_kind("ZUV31"), DatumKind::kZUV31);
    EXPECT_EQ(depth_sign_kind("siPOSITIVE"), DepthSign::kPositive);
    EXPECT_EQ(depth_unit_kind("duFATHOMS"), DepthUnit::kFathoms);
    // Words must match in case too, and an unknown or empty word gives no value rather than a
    // default.
    EXPECT_FALSE(file_style_kind("single").has_value());
    EXPECT_FALSE(file_type_kind("dfA78").has_value());
    EXPECT_FALSE(datum_kind("").has_value());
}

struct LimitCase {
    std::string name;
    double deg;
    std::string text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name of the case in
// place of its bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotLimitText : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PlotLimitText, ThreeDecimalsFixed) {
    EXPECT_EQ(plot_limit_argument(GetParam().deg), GetParam().text);
}

// Values are rounded, not cut: -12.3456 gives "-12.346". A value that rounds to zero loses its
// minus sign, so -0.0001 gives "0.000".
INSTANTIATE_TEST_SUITE_P(Limits, PlotLimitText,
                         ::testing::Values(LimitCase{"north", 45.5, "45.500"},
                                           LimitCase{"south_negative", -12.3456, "-12.346"},
                                           LimitCase{"west_wide", -179.999, "-179.999"},
                                           LimitCase{"east_over_180", 200.25, "200.250"},
                                           LimitCase{"whole", 10.0, "10.000"},
                                           LimitCase{"negative_zero", -0.0001, "0.000"}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) {
                             // This becomes part of the test name, so the names of the cases must
                             // be unique and hold only letters, digits and underscores.
                             return info.param.name;
                         });

TEST(CommandLines, PlotLimitRead) {
    // The second argument is the width of the field in characters: "-179.999" needs 8. A '?' in
    // front stands for a blank and is skipped.
    EXPECT_EQ(plot_limit_from_argument("45.500", 7), 45.5);
    EXPECT_EQ(plot_limit_from_argument("-179.999", 8), -179.999);
    EXPECT_EQ(plot_limit_from_argument("12", 7), 12.0);
    EXPECT_EQ(plot_limit_from_argument("+5.25", 7), 5.25);
    EXPECT_EQ(plot_limit_from_argument("?12.5", 7), 12.5);
    // Cut to the field: the eighth character of a latitude is not read.
    EXPECT_EQ(plot_limit_from_argument("-12.3456", 7), -12.345);
    EXPECT_FALSE(plot_limit_from_argument("", 7).has_value());
    EXPECT_FALSE(plot_limit_from_argument("north", 7).has_value());
    EXPECT_FALSE(plot_limit_from_argument("1.2.3", 7).has_value());
}

TEST(CommandLines, PlotArgv) {
    PlotWorkerArgs a{"KEY1",      "/opt/tamvok/", "/data/inv/", "/home/u/Tamvok Work/",
                     "/coast/",   "SOUR",         "plat",       "BATHYMETRY",
                     std::nullopt};
    EXPECT_EQ(a.command_line(), (Argv{"KEY1", "/opt/tamvok/", "/data/inv/", "/home/u/Tamvok?Work/",
                                      "/coast/", "SOUR", "plat", "BATHYMETRY"}));
    EXPECT_EQ(PlotWorkerArgs::from_command_line(a.command_line()), a);

    a.framing = "SLIM";
    // Limits are given in millionths of a degree, so 45500000 is written "45.500". They add four
    // words to the eight of a line without limits.
    a.limits = PlotLimits::from_udeg(45500000, -12345000, 170000000, 200250000);
    EXPECT_EQ(a.command_line(),
              (Argv{"KEY1", "/opt/tamvok/", "/data/inv/", "/home/u/Tamvok?Work/", "/coast/", "SLIM",
                    "plat", "BATHYMETRY", "45.500", "-12.345", "170.000", "200.250"}));
    EXPECT_EQ(PlotWorkerArgs::from_command_line(a.command_line()), a);

    Argv nine = a.command_line();
    // A line with just one of the four limits is an error; the ninth word is not ignored as a
    // surplus word is for the search worker.
    nine.resize(9);
    EXPECT_THROW(PlotWorkerArgs::from_command_line(nine), FormatError);
    Argv bad = a.command_line();
    bad[10] = "west";
    EXPECT_THROW(PlotWorkerArgs::from_command_line(bad), FormatError);
}

}  // namespace
