// The plot options: the choices each button offers by database kind and the words they map
// back to, the default plot limits, and the files of a PostScript plot run that exist.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "frontend/resultmap/plot_options.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok::frontend;
using tamvok::windowed::TMapLimits;

// One button's choice for one kind of database: how many items it should offer and which word a
// picked item should give.
struct ChoiceCase {
    const char* name;
    PlotChoice choice;
    // Database kind: 3 and 4 are the trackline kinds, 5 is hydrographic and 6 is Wyk.
    uint8_t kind;
    size_t items;
    // 0-based place of the picked item, with -1 when nothing is picked.
    int index;
    // The expected word, empty when the index has no item behind it.
    const char* word;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlotChoices : public ::testing::TestWithParam<ChoiceCase> {};

// The item count comes from the dialog and the word from the reverse lookup, so the two have to
// agree on the list for each kind. The dialog is opened with no current word because preselection
// is checked elsewhere.
TEST_P(PlotChoices, ShownItemsMapBackToTheirWords) {
    const ChoiceCase& c = GetParam();
    const PlotChoiceDialog d = plot_choice_dialog(c.choice, c.kind, "");
    EXPECT_EQ(d.items.size(), c.items);
    EXPECT_EQ(plot_choice_word(c.choice, c.kind, c.index), c.word);
}

// The same index means different things by kind: framing item 1 is PLAT for kind 5 but SOUR for
// kind 6, and SLIM is item 3 of four there but item 4 of five for trackline data. An index must
// therefore be turned into its word with the kind that built the list. Index 4 in a list of four
// is one past the end and gives an empty word, as -1 does. Framing words are in capitals, colour
// words in small letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotChoices,
    ::testing::Values(
        ChoiceCase{"hyd_framing_second_is_platform", PlotChoice::kFraming, 5, 4, 1, "PLAT"},
        ChoiceCase{"hyd_framing_last_is_slim", PlotChoice::kFraming, 5, 4, 3, "SLIM"},
        ChoiceCase{"wyk_framing_second_is_source", PlotChoice::kFraming, 6, 4, 1, "SOUR"},
        ChoiceCase{"wyk_framing_third_is_survey", PlotChoice::kFraming, 6, 4, 2, "SURV"},
        ChoiceCase{"trk_framing_all_five", PlotChoice::kFraming, 3, 5, 2, "PLAT"},
        ChoiceCase{"trkm_framing_all_five", PlotChoice::kFraming, 4, 5, 4, "SLIM"},
        ChoiceCase{"hyd_colour_second_is_platform", PlotChoice::kColour, 5, 3, 1, "plat"},
        ChoiceCase{"wyk_colour_third_is_survey", PlotChoice::kColour, 6, 3, 2, "surv"},
        ChoiceCase{"trk_colour_source", PlotChoice::kColour, 3, 4, 1, "sour"},
        ChoiceCase{"parameter_gravity", PlotChoice::kParameter, 3, 6, 3, "GRAVITY"},
        ChoiceCase{"parameter_on_hyd_all_six", PlotChoice::kParameter, 5, 6, 5, "SSCAN/REFR"},
        ChoiceCase{"outside_the_list", PlotChoice::kFraming, 5, 4, 4, ""},
        ChoiceCase{"no_choice", PlotChoice::kColour, 3, 4, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlotChoiceDialog, CaptionsAndPreselection) {
    // Kind 6 has no platform item, so SURV is at place 2; a trackline list has PLAT in that place.
    PlotChoiceDialog d = plot_choice_dialog(PlotChoice::kFraming, 6, "SURV");
    EXPECT_EQ(d.group_caption, "Select Plot Framing: ");
    EXPECT_EQ(d.window_caption, "Tamvok: Plot Framing");
    EXPECT_EQ(d.help, "h_pltfra");
    EXPECT_EQ(d.items, (std::vector<std::string>{"Single Plot of All Surveys (default)",
                                                 "Separate Plots by Source",
                                                 "Separate Plots by Survey",
                                                 "Separate Survey Plots (survey area limits)"}));
    EXPECT_EQ(d.preselected, 2);
    d = plot_choice_dialog(PlotChoice::kColour, 5, "plat");
    EXPECT_EQ(d.window_caption, "Tamvok: Plot Colors");
    EXPECT_EQ(d.help, "h_pltcol");
    EXPECT_EQ(d.preselected, 1);
    // The older parameter words preselect their place.
    for (auto [word, place] : {std::pair{"NAVIGATION", 0}, {"TOTAL-FIELD", 1}, {"XYZ-COMP", 2},
                               {"GRAVITY", 3}, {"RES-FIELD", 4}, {"RADIOMETRICS", 5},
                               {"OTHER", 0}}) {
        // A word that is in neither the present nor the older list, such as OTHER, preselects the
        // first item.
        d = plot_choice_dialog(PlotChoice::kParameter, 3, word);
        EXPECT_EQ(d.preselected, place) << word;
    }
    // Reads the dialog left by the last turn of the loop.
    EXPECT_EQ(d.window_caption, "Tamvok: Plot Geophysical Parameters");
}

// These numbers count from 1, while places in the dialog count from 0: SSCAN/REFR is item 5 there
// and parameter 6 here. An unknown word falls back to 1, navigation.
TEST(PlotParameter, IndexOfEachWord) {
    EXPECT_EQ(plot_parameter_index("NAVIGATION"), 1);
    EXPECT_EQ(plot_parameter_index("BATHYMETRY"), 2);
    EXPECT_EQ(plot_parameter_index("SSCAN/REFR"), 6);
    EXPECT_EQ(plot_parameter_index("WHATEVER"), 1);
}

// The first argument is the number of search areas. With none, the limits come from the surveys.
// With one or more, kinds 3 and 6 take the search limits, but hydrographic data, kind 5, keeps the
// survey limits. The row caption names the same default, so both have to follow one rule.
TEST(PlotLimits, DefaultsBySearchAreasAndKind) {
    const TMapLimits search{10, 40'000'000, 30'000'000, -50'000'000, -40'000'000, 0};
    const TMapLimits survey{11, 45'000'000, 25'000'000, -55'000'000, -35'000'000, 0};
    EXPECT_EQ(default_plot_limits(1, 3, search, survey), search);
    EXPECT_EQ(default_plot_limits(0, 3, search, survey), survey);
    EXPECT_EQ(default_plot_limits(2, 5, search, survey), survey);
    EXPECT_EQ(default_plot_limits(2, 6, search, survey), search);
    EXPECT_EQ(area_row_caption(1, 3), "Area Limits for Plot (default: Search Limits)....");
    EXPECT_EQ(area_row_caption(1, 5), "Area Limits for Plot (default: Survey Limits)....");
    // Entered limits equal to the defaults whatever their kind.
    TMapLimits entered = survey;
    // The kind is left out of the comparison, but the longitude flag counts: the same numbers with
    // another flag are different limits.
    entered.kind = 13;
    EXPECT_TRUE(same_plot_limits(entered, survey));
    entered.lon360 = 1;
    EXPECT_FALSE(same_plot_limits(entered, survey));
}

// GoogleTest builds a new fixture for each test, so each starts with its own temporary folder and
// sees no files from the test before.
class ExistingPlotFiles : public ::testing::Test {
  protected:
    // The stream is a temporary that closes at the end of the statement, so the file is on disk
    // before the next call looks for it.
    void touch(const std::string& name) { std::ofstream(dir_.folder() + name) << "x"; }
    std::filesystem::path folder() const { return dir_.folder(); }
    tamvok::testing::TempDir dir_{"plotfiles"};
};

TEST_F(ExistingPlotFiles, OnlyTheKeysPlotForAPlainSearch) {
    EXPECT_TRUE(existing_plot_files(folder(), "KEY1", "Title", "SURV").empty());
    touch("KEY1.ps");
    touch("H12345.ps");
    touch("KEY1.scr");
    // With an ordinary title only the plot named after the key counts. The other plot and the
    // script are there too but are not reported.
    EXPECT_EQ(existing_plot_files(folder(), "KEY1", "Title", "SURV"),
              std::vector<std::string>{"KEY1.ps"});
    EXPECT_EQ(overwrite_plot_question("KEY1", {"KEY1.ps"}),
              "A Postscript plot file for this key exists. Overwrite?");
}

TEST_F(ExistingPlotFiles, AMaintainersSearchCoversFrameFilesScriptAndLists) {
    touch("H12345.ps");
    touch("KEY1.scr");
    touch("KEY1.dat");
    touch("KEY1.lsl");
    // The title "_Maintainer" widens the search to plots not named after the key, such as
    // H12345.ps, and to the key's .dat and .scr files. KEY1.lsl exists but is not in the result.
    // The comparison is exact, so the order of the names matters as well.
    EXPECT_EQ(existing_plot_files(folder(), "KEY1", "_Maintainer", "SURV"),
              (std::vector<std::string>{"H12345.ps", "KEY1.dat", "KEY1.scr"}));
    // One plot file for a single frame: no frame files, no script.
    EXPECT_EQ(existing_plot_files(folder(), "KEY1", "_Maintainer", "SING"),
              std::vector<std::string>{"KEY1.dat"});
    // The question names each file when there are several. Only the names and the ending are
    // checked, which leaves the wording between them free.
    const std::string q = overwrite_plot_question("KEY1", {"H12345.ps", "KEY1.dat"});
    EXPECT_NE(q.find("H12345.ps"), std::string::npos);
    EXPECT_NE(q.find("KEY1.dat"), std::string::npos);
    // "Overwrite?" is ten characters long.
    EXPECT_EQ(q.substr(q.size() - 10), "Overwrite?");
}

// The title is an ordinary one here, so it is the key DEBUGK that brings in the .chk file.
TEST_F(ExistingPlotFiles, ADebugKeyCoversItsDiagnostics) {
    touch("DEBUGK.chk");
    EXPECT_EQ(existing_plot_files(folder(), "DEBUGK", "Title", "SING"),
              std::vector<std::string>{"DEBUGK.chk"});
}

}  // namespace
