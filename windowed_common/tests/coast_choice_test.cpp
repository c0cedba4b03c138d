// The coastline choice: the set and resolution suggested for a view and a window, the
// fall-back when files are missing, finding the coastline folder (a folder without "/",
// names in any case, the setup disc on a mounted volume, a browse) without ever looping
// when no one answers, and the dialog driven through its hook.
#include "windowed_common/coast_choice.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <functional>

#include "windowed_common/choose_coast_dialog.h"
#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/map_window_env.h"

namespace {

using namespace tamvok::windowed;
using namespace tamvok::windowed::testing;

constexpr int32_t kDeg = 1'000'000;

// Builds a view from degrees, in the order top, bottom, left, right. Rounding instead of cutting
// avoids losing a unit when the product falls a hair short. wrap stays 0 unless given, also for a
// box from 170 to -170, which is what the cases across 180 degrees rely on.
TMapLimits Box(double top, double bottom, double left, double right, uint8_t wrap = 0) {
    auto u = [](double d) { return static_cast<int32_t>(std::llround(d * kDeg)); };
    return {kLimitsView, u(top), u(bottom), u(left), u(right), wrap};
}

// Scripted answers of the disc box and the browse dialog.
class FakeLocator : public CoastLocatorUi {
  public:
    std::vector<Answer> disc;
    std::vector<std::optional<fs::path>> browse;
    // Called before each disc answer with the number of questions already answered, so a test can
    // change the folders between two questions.
    std::function<void(size_t)> before_disc_answer;
    size_t disc_asked = 0, browse_asked = 0;

    Answer AskForSetupDisc() override {
        if (before_disc_answer) before_disc_answer(disc_asked);
        // The counter also grows past the end of the list, so a test can see each question that
        // was asked, prepared for or not. An answer missing from the list is a Cancel.
        return disc_asked < disc.size() ? disc[disc_asked++] : (++disc_asked, Answer::kCancel);
    }
    std::optional<fs::path> BrowseForCoastFile(const std::string& title, const std::string&,
                                               const std::string& file) override {
        EXPECT_EQ(title, "Find TAMVOK Coastlines File: " + file);
        return browse_asked < browse.size() ? browse[browse_asked++]
                                            : (++browse_asked, std::nullopt);
    }
};

class CoastChoiceTest : public MapWindowEnv {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test starts without an ini
    // file and its path table.
    void SetUp() override {
        MapWindowEnv::SetUp();
        ASSERT_TRUE(FindIniFile(false));
        ReadPathTable();
    }
    // A coastline folder with links to the sample archive's files under the names given.
    std::string CoastFolder(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& files) {
        // Each pair is the file's name in the sample archive and the name its link gets, so a test
        // can change the case or leave a set out without copying data. sub() must give a path
        // ending in "/", as the name is appended directly.
        const std::string folder = sub(name);
        for (const auto& [source, target] : files)
            fs::create_symlink(kRefData / source, folder + target);
        return folder;
    }
    // Gives a choice that has read its coastline folder from a freshly written ini file. The order
    // counts: the file is written, the state kept since SetUp is dropped, the file is found and
    // its paths are read again, and only then does ReadFolders run.
    CoastChoice Choice(const std::string& coast_folder) {
        WriteIni(coast_folder);
        ResetIniState();
        // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(FindIniFile(false));
        ReadPathTable();
        CoastChoice c;
        c.ReadFolders();
        return c;
    }
};

// The expected pair is set and resolution. A limit belongs to the lower class: 600,000,001 gives
// resolution 11 and 600,000,000 gives 7. A US view moves to set 3 from 5 degrees down, where
// another view stays with set 2.
TEST(CoastSuggestion, Table) {
    struct Case {
        int64_t extent;
        bool us;
        CoastSuggestion expected;
    } cases[] = {
        {600'000'001, false, {1, 11}}, {600'000'000, false, {1, 7}},  {500'000'000, false, {1, 5}},
        {300'000'000, false, {1, 1}},  {150'000'000, false, {2, 11}}, {90'000'000, false, {2, 7}},
        {60'000'000, false, {2, 5}},   {30'000'000, false, {2, 3}},   {15'000'000, false, {2, 2}},
        {5'000'001, true, {2, 2}},     {5'000'000, true, {3, 2}},     {1'000'001, true, {3, 2}},
        {1'000'000, true, {3, 1}},     {5'000'000, false, {2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuggestCoast(c.extent, c.us), c.expected) << c.extent << " " << c.us;
    // The tolerance depends on both set and resolution. Resolution 1 gives -1 for each set, and so
    // does set 0, no coastline, even with resolution 5.
    EXPECT_DOUBLE_EQ(CoastToleranceFor(2, 5), 0.1);
    EXPECT_DOUBLE_EQ(CoastToleranceFor(1, 13), 4.0);
    EXPECT_DOUBLE_EQ(CoastToleranceFor(3, 2), 0.005);
    for (int set : {0, 1, 2, 3}) EXPECT_DOUBLE_EQ(CoastToleranceFor(set, 1), -1.0) << set;
    EXPECT_DOUBLE_EQ(CoastToleranceFor(0, 5), -1.0);
}

TEST(CoastSuggestion, ExtentAndUsViews) {
    EXPECT_EQ(NormalisedCoastExtent(TMapLimits::world180(), 800, 600), 360'000'000);
    // A window of 800 by 600 leaves the extent as it is. In 400 pixels the 360 degrees count
    // double, 360 * 800 / 400 = 720, so a small window is treated like a wider view.
    EXPECT_EQ(NormalisedCoastExtent(TMapLimits::world180(), 400, 300), 720'000'000);
    EXPECT_EQ(NormalisedCoastExtent(TMapLimits::world180(), 0, -5),
              360'000'000);                                                      // no division by 0
    // The height is scaled to 600 and the larger of the two extents wins: 40 degrees in 300 pixels
    // make 40 * 600 / 300 = 80, against 10 for the width.
    EXPECT_EQ(NormalisedCoastExtent(Box(50, 10, 0, 10), 800, 300), 80'000'000);  // higher than wide
    // Across 180 degrees without the flag: its real width, not a negative one.
    EXPECT_EQ(NormalisedCoastExtent(Box(10, 0, 170, -170), 800, 600), 20'000'000);
    // A huge window count in 64 bits.
    EXPECT_EQ(NormalisedCoastExtent(TMapLimits::world180(), 1, 1), 288'000'000'000LL);

    EXPECT_TRUE(IsUsView(Box(40, 38, -76, -74)));     // Chesapeake Bay
    EXPECT_TRUE(IsUsView(Box(34, 33, -119, -118)));   // Los Angeles
    EXPECT_FALSE(IsUsView(Box(52, 50, 0, 2)));        // the Channel
    EXPECT_FALSE(IsUsView(Box(33, 31, -118, -116)));  // Baja: across 117 west south of 32.5
    // The last two boxes straddle a limit, 48 to 50 and 24 to 26 degrees, so lying partly inside
    // is not enough for a US view.
    EXPECT_FALSE(IsUsView(Box(50, 48, -124, -122)));  // north of 49.3
    EXPECT_FALSE(IsUsView(Box(26, 24, -82, -80)));    // south of 24.3
}

TEST_F(CoastChoiceTest, ChosenForTheView) {
    Script script;
    CoastChoice c = Choice(kRefData.string());  // a folder without a trailing "/"
    EXPECT_EQ(c.CoastFolder, kRefData.string() + "/");
    struct Case {
        const char* what;
        TMapLimits view;
        int width, height;
        int set, resolution;
        double tolerance;
    } cases[] = {
        {"the world in 800 pixels", TMapLimits::world180(), 800, 600, 1, 5, 0.5},
        {"the world in 1600 pixels", TMapLimits::world180(), 1600, 600, 1, 1, -1},
        {"2 degrees of US coast", Box(40, 38, -76, -74), 800, 600, 3, 2, 0.005},
        {"half a degree of US coast", Box(38.5, 38, -76, -75.5), 800, 600, 3, 1, -1},
        {"2 degrees of the Channel", Box(52, 50, 0, 2), 800, 600, 2, 1, -1},
        {"Baja", Box(33, 31, -118, -116), 800, 600, 2, 1, -1},
        {"10 degrees in 800 pixels", Box(60, 50, 0, 10), 800, 600, 2, 2, 0.01},
        {"10 degrees in 400 pixels", Box(60, 50, 0, 10), 400, 300, 2, 3, 0.05},
        {"across 180 without its flag", Box(10, 0, 170, -170), 800, 600, 2, 3, 0.05},
        {"no window size", Box(60, 50, 0, 10), 0, 0, 2, 2, 0.01},
    };
    FakeLocator ui;
    // One CoastChoice is reused for all views, so nothing of the last view's set, path or title
    // may survive. For the world in 1600 pixels, 360 * 800 / 1600 = 180 gives set 1 and resolution
    // 1, hence tolerance -1.
    for (const Case& k : cases) {
        c.CoastView = k.view;
        c.CoastWindowWidth = k.width;
        c.CoastWindowHeight = k.height;
        ASSERT_TRUE(c.ChooseCoastForView(ui)) << k.what;
        EXPECT_EQ(c.CoastSet, k.set) << k.what;
        EXPECT_EQ(c.CoastChoiceResolution, k.resolution) << k.what;
        EXPECT_DOUBLE_EQ(c.CoastTolerance, k.tolerance) << k.what;
        EXPECT_EQ(c.CoastChoicePath, kRefData.string() + "/" + CoastSetFile(k.set)) << k.what;
        EXPECT_EQ(c.CoastChoiceTitle, CoastSetTitle(k.set)) << k.what;
    }
    EXPECT_EQ(ui.disc_asked + ui.browse_asked, 0u);
}

TEST_F(CoastChoiceTest, FallsBackWhenFilesAreMissingAndFindsNamesInAnyCase) {
    Script script;
    FakeLocator ui;
    const TMapLimits us = Box(40, 38, -76, -74);
    {
        // Set 3 is the suggestion for this view of 2 degrees. With its file left out the choice
        // drops to set 2, and in the second block, where only the world file is present, to set 1.
        CoastChoice c = Choice(
            CoastFolder("two", {{"plimex.b00", "PLIMEX.B00"}, {"kfs1mres.b00", "Kfs1mres.b00"}}));
        c.CoastView = us;
        ASSERT_TRUE(c.ChooseCoastForView(ui));
        EXPECT_EQ(c.CoastSet, kCoastShoreline);
        // The path carries the name as spelled on disk, not the name searched for, so it also
        // opens on a file system that tells cases apart.
        EXPECT_EQ(c.CoastChoicePath, folder() + "two/Kfs1mres.b00");
        // The array is indexed by set number; entry 0, no coastline, needs no file.
        EXPECT_EQ(c.SetEnabled, (std::array<bool, 4>{true, true, true, false}));
    }
    {
        CoastChoice c = Choice(CoastFolder("one", {{"plimex.b00", "plimex.B00"}}));
        c.CoastView = us;
        ASSERT_TRUE(c.ChooseCoastForView(ui));
        EXPECT_EQ(c.CoastSet, kCoastWorld);
        EXPECT_EQ(c.CoastChoicePath, folder() + "one/plimex.B00");
    }
}

// The coastlines are to be read from the setup disc: the box asks for it until it is there.
TEST_F(CoastChoiceTest, SetupDiscOnAMountedVolume) {
    Script script;
    // The second argument is the root of the setup disc. The coastline folder lies below it, so a
    // miss leads to the disc question and not to the browse dialog.
    WriteIni(folder() + "disc/tmvk/", folder() + "disc/");
    ResetIniState();
    ASSERT_TRUE(FindIniFile(false));
    ReadPathTable();
    CoastChoice c;
    c.ReadFolders();
    EXPECT_EQ(c.SetupCdRoot, folder() + "disc/");
    FakeLocator ui;
    ui.disc = {Answer::kOk, Answer::kOk};
    // With 0 the hook does nothing, so the first OK finds no disc and the question comes again.
    // With 1 it makes the folder and the link just before the second OK is handed back.
    ui.before_disc_answer = [&](size_t n) {
        if (n == 1) {  // the disc goes in before the second OK, its names in upper case
            const std::string tmvk = sub("media/SETUP50/TMVK");
            fs::create_symlink(kRefData / "plimex.b00", tmvk + "PLIMEX.B00");
        }
    };
    c.CoastView = TMapLimits::world180();
    ASSERT_TRUE(c.ChooseCoastForView(ui));
    EXPECT_EQ(ui.disc_asked, 2u);
    EXPECT_EQ(c.CoastFolder, folder() + "media/SETUP50/TMVK/");
    EXPECT_EQ(c.CoastSet, kCoastWorld);
    EXPECT_EQ(c.CoastChoicePath, folder() + "media/SETUP50/TMVK/PLIMEX.B00");
    // The folder is remembered in tamvok_.ini.
    ResetIniState();
    ASSERT_TRUE(FindIniFile(false));
    EXPECT_EQ(IniFile().ReadString("Path", "COAST", ""), folder() + "media/SETUP50/TMVK/");
}

TEST_F(CoastChoiceTest, CancelLeavesTheMapWithoutCoastlines) {
    Script script;
    CoastChoice c = Choice(folder() + "nowhere/");
    FakeLocator ui;  // the browse dialog is cancelled
    // false reports that the search was given up just now. The refusal is remembered, so the next
    // call returns true with no coastline chosen; a caller must read CoastSet to know whether
    // there is one to draw.
    ASSERT_FALSE(c.ChooseCoastForView(ui));
    EXPECT_EQ(ui.browse_asked, 1u);
    EXPECT_EQ(c.CoastSet, kCoastNone);
    EXPECT_EQ(c.CoastChoicePath, "");
    EXPECT_EQ(c.SetEnabled, (std::array<bool, 4>{true, false, false, false}));
    // Later views: no coastline, no question.
    ASSERT_TRUE(c.ChooseCoastForView(ui));
    EXPECT_EQ(c.CoastSet, kCoastNone);
    EXPECT_EQ(ui.browse_asked, 1u);
}

TEST_F(CoastChoiceTest, BrowseTakesOnlyTheFileAskedFor) {
    Script script;
    CoastChoice c = Choice(folder() + "nowhere/");
    const std::string elsewhere =
        CoastFolder("elsewhere", {{"plimex.b00", "PLIMEX.b00"}, {"kfs1mres.b00", "kfs1mres.b00"}});
    FakeLocator ui;
    // The first pick exists but is not the world file asked for, so the browse comes again. The
    // second is taken although its name is partly in upper case.
    ui.browse = {fs::path(elsewhere) / "kfs1mres.b00", fs::path(elsewhere) / "PLIMEX.b00"};
    c.CoastView = TMapLimits::world180();
    ASSERT_TRUE(c.ChooseCoastForView(ui));
    EXPECT_EQ(ui.browse_asked, 2u);
    EXPECT_EQ(c.CoastFolder, elsewhere);
    // One accepted file opens up its whole folder: kfs1mres.b00 is enabled too, though it was
    // turned down as an answer.
    EXPECT_EQ(c.SetEnabled, (std::array<bool, 4>{true, true, true, false}));
}

// No one to answer: the disc box takes Cancel once; nothing loops.
TEST_F(CoastChoiceTest, UnattendedDiscQuestionNeverLoops) {
    WriteIni(folder() + "disc/tmvk/", folder() + "disc/");
    ResetIniState();
    ASSERT_TRUE(FindIniFile(false));
    ReadPathTable();
    CoastChoice c;
    c.ReadFolders();
    UnattendedPrompter nobody;
    ScopedPrompter scope(nobody);
    // This locator puts its questions to the prompter in force, so the same object is answered
    // first by the unattended prompter and later by the script.
    PromptedCoastLocator prompted;
    EXPECT_FALSE(c.ChooseCoastForView(prompted));
    EXPECT_EQ(c.CoastSet, kCoastNone);
    // And scripted: the box, with its three buttons, answered Cancel.
    Script script;
    script.answer("TAMVOK Coastlines Not Found!", Answer::kCancel);
    // A fresh choice is needed, because one that has been refused does not ask again.
    CoastChoice again;
    again.ReadFolders();
    EXPECT_FALSE(again.ChooseCoastForView(prompted));
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text, SetupDiscText());
    EXPECT_EQ(script.asked()[0].buttons,
              (std::vector<Answer>{Answer::kOk, Answer::kCancel, Answer::kBrowse}));
}

TEST_F(CoastChoiceTest, DialogShowsTheSuggestionAndTakesTheUsersChoice) {
    Script script;
    CoastChoice c = Choice(kRefData.string() + "/");
    c.CoastView = Box(52, 50, 0, 2);
    // The dialog works on c itself: OK leaves the set, resolution, tolerance and path there, so c
    // has to outlive the dialog.
    TdialogChooseCoast dialog(nullptr, c);
    script.on_dialog("dialogChooseCoast", [&](QDialog&) {
        EXPECT_TRUE(dialog.radioKFS->isChecked());
        EXPECT_EQ(dialog.ResolutionItem(), 0);  // Full
        EXPECT_TRUE(dialog.radioZUV->isEnabled());
        EXPECT_FALSE(dialog.labelNote->isVisible());
        dialog.radioPLIMEX->setChecked(true);
        // Items are positions, not codes: item 3 is resolution 5, as item 0 is resolution 1. With
        // set 1 that gives the tolerance 0.5.
        dialog.resolutionItems[3]->setChecked(true);  // Medium
        dialog.buttonOK->click();
    });
    EXPECT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_EQ(c.CoastSet, kCoastWorld);
    EXPECT_EQ(c.CoastChoiceResolution, 5);
    EXPECT_DOUBLE_EQ(c.CoastTolerance, 0.5);
    EXPECT_EQ(c.CoastChoicePath, kRefData.string() + "/plimex.b00");

    // OK without a resolution stays open; Default brings the suggestion back.
    script.on_dialog("dialogChooseCoast", [&](QDialog&) {
        dialog.SetResolutionItem(-1);
        dialog.buttonOK->click();
        EXPECT_TRUE(dialog.isVisible());
        // Default goes back to what is suggested for the view, not to the world set that c took
        // from the first run.
        dialog.buttonDefault->click();
        EXPECT_TRUE(dialog.radioKFS->isChecked());
        EXPECT_EQ(dialog.ResolutionItem(), 0);
        dialog.buttonCancel->click();
    });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
}

TEST_F(CoastChoiceTest, DialogWithoutCoastlineFiles) {
    Script script;
    CoastChoice c = Choice(folder() + "nowhere/");
    TdialogChooseCoast dialog(nullptr, c);
    // The test holds no variable for the open dialog, so the handler rejects it through the
    // reference passed in. The refused browse leads to the error box, and the choice dialog still
    // opens, with only its NONE radio left to use.
    script.on_dialog("cdialogOpenCoast", [](QDialog& d) { d.reject(); })
        .answer("ERROR! No TAMVOK Coastlines Files Found", Answer::kOk)
        .on_dialog("dialogChooseCoast", [&](QDialog&) {
            EXPECT_TRUE(dialog.radioNONE->isChecked());
            EXPECT_FALSE(dialog.radioPLIMEX->isEnabled());
            EXPECT_FALSE(dialog.radioKFS->isEnabled());
            EXPECT_FALSE(dialog.radioZUV->isEnabled());
            dialog.buttonCancel->click();
        });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);
    EXPECT_EQ(c.CoastSet, kCoastNone);
}

}  // namespace
