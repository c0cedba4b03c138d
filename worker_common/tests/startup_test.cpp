/*
 * Checks the menus and help pages set up by INITIALSETTINGS and the ini lookup and window texts of
 * TITLE_BOX. Each test drives a console built on string streams, so results are read back from the
 * output text and the console's own accessors. The title-box tests write an ini file into a
 * temporary folder and point TAMVOK_INI at it before calling TITLE_BOX. That variable belongs to
 * the whole process, so they unset it at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/fields.h"
#include "platform/tests/test_files.h"
#include "worker_common/basic_interface.h"
#include "worker_common/startup_menus.h"

namespace fs = std::filesystem;
using namespace tamvok;
using platform::MenuAction;
using tamvok::testing::TempDir;

TEST(StartupMenus, FiveMenusInOrder) {
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    HelpPages help;
    EXPECT_TRUE(INITIALSETTINGS(console, help));
    struct Item {
        int menu;
        const char* text;
        MenuAction action;
    } expected[] = {
        {1, "&File", MenuAction::kTitle},
        {1, "E&xit     Ctrl+C", MenuAction::kExit},
        {2, "&Edit", MenuAction::kTitle},
        {2, "Select &Text", MenuAction::kSelectText},
        {2, "Select &All", MenuAction::kSelectAll},
        {2, "&Copy", MenuAction::kCopy},
        {2, "&Paste", MenuAction::kPaste},
        {3, "&State", MenuAction::kTitle},
        {3, "&Pause     Ctrl+S", MenuAction::kPause},
        {4, "&Window", MenuAction::kTitle},
        {4, "&Cascade", MenuAction::kCascade},
        {4, "&Tile", MenuAction::kTile},
        {4, "&Arrange Icons", MenuAction::kArrangeIcons},
        {5, "&Help", MenuAction::kTitle},
        {5, "&Help", MenuAction::kRoutine},
        {5, "&Menu Help", MenuAction::kRoutine},
        {5, "&About", MenuAction::kAbout},
    };
    // An ASSERT, because the loop below indexes menus() up to the size of the table; a shorter
    // menu list must end the test before it is read out of range.
    ASSERT_EQ(console.menus().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(console.menus()[i].menu, expected[i].menu) << i;
        EXPECT_EQ(console.menus()[i].text, expected[i].text) << i;
        EXPECT_EQ(console.menus()[i].action, expected[i].action) << i;
    }
}

TEST(StartupMenus, HelpItemsOpenPagesWithoutChangingFolder) {
    // With neither display variable set, the help routines are expected to print the page path to
    // the console, which is what the text comparison below relies on.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    HelpPages help;
    // Both fields are blank-padded, to 96 and 24 characters. The expected output has no blanks
    // between folder and page or after the page, so the padding must be dropped on joining.
    help.path_help = formats::format_a("/opt/tamvok/help/", 96);
    help.help_page = formats::format_a("help_sea.htm", 24);
    INITIALSETTINGS(console, help);
    fs::path before = fs::current_path();
    // Indexes count from zero over the whole menu table, titles included: 14 is the second "&Help"
    // entry of menu 5. Adding an item ahead of it shifts both indexes.
    console.menus()[14].routine();  // Help
    console.menus()[15].routine();  // Menu Help
    EXPECT_EQ(
        out.str(),
        "Help page: /opt/tamvok/help/help_sea.htm\nHelp page: /opt/tamvok/help/help_qw.htm\n");
    EXPECT_EQ(fs::current_path(), before);

    // A blank help folder leaves the bare page name; a full 24-character page is kept whole.
    HelpPages bare;
    bare.help_page = std::string(24, 'p');
    EXPECT_EQ(help_page_path(bare, bare.help_page), fs::path(std::string(24, 'p')));
}

TEST(UtilityTitleBox, FindsIniWithVersion) {
    const TempDir scratch("util");
    const fs::path& dir = scratch.path();
    fs::path ini = dir / "tamvok_.ini";
    setenv("TAMVOK_INI", ini.c_str(), 1);

    {
        // Without [General] VERSION the file is passed over: the program stops.
        std::ofstream(ini) << "[Path]\r\nWORK=/w/\r\n";
        std::istringstream in;
        std::ostringstream out;
        platform::Console console(in, out);
        BasicInterface basic(console);
        EXPECT_THROW(basic.TITLE_BOX("Grid Lister", "NEMBRA"), ProgramStop);
        EXPECT_NE(out.str().find("INSTALL ERROR!"), std::string::npos);
        EXPECT_NE(out.str().find("STOP, I could not find the tamvok_.ini file\nINSTALL ERROR\n"),
                  std::string::npos);
        EXPECT_EQ(console.window_title(), "");  // stopped before the window opened
    }
    {
        // Opening the stream again truncates the file, so the [Path] section is gone. The
        // temporary stream closes at the end of the statement, which puts the text on disk before
        // TITLE_BOX reads it.
        std::ofstream(ini) << "[General]\r\nVERSION=5.1\r\n";
        std::istringstream in;
        std::ostringstream out;
        platform::Console console(in, out);
        BasicInterface basic(console);
        basic.TITLE_BOX("Grid Lister   ", "NEMBRA");
        EXPECT_EQ(console.about_text(), "Grid Lister Ver. 5.1");
        // The path is held with trailing blanks, so it is trimmed for comparison, while
        // ini_path_length counts only the path itself.
        EXPECT_EQ(formats::trim_right(basic.ini_path), ini.string());
        EXPECT_EQ(basic.ini_path_length, static_cast<int16_t>(ini.string().size()));
        EXPECT_EQ(formats::trim_right(basic.version), "5.1");
        EXPECT_EQ(console.window_title(), "NEMBRA");
        EXPECT_EQ(console.end_text(), "NEMBRA Ended!\r\n\r\nProgram Status=");
        EXPECT_EQ(console.close_question(), "\r\n\r\nClose Program Window Now?");
    }
    unsetenv("TAMVOK_INI");
}

TEST(UtilityTitleBox, LongVersionIsCutToItsField) {
    const TempDir scratch("util_v");
    const fs::path& dir = scratch.path();
    fs::path ini = dir / "tamvok_.ini";
    setenv("TAMVOK_INI", ini.c_str(), 1);
    std::ofstream(ini) << "[General]\r\nVERSION=5.0.123\r\n";
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    BasicInterface basic(console);
    basic.TITLE_BOX("Grid Lister", "NEMBRA");
    // The seven characters of "5.0.123" lose their last one in a field of six. The cut value fills
    // the field, so no trimming is needed here, and the about text is built from the same cut
    // value.
    EXPECT_EQ(basic.version, "5.0.12");
    EXPECT_EQ(console.about_text(), "Grid Lister Ver. 5.0.12");
    unsetenv("TAMVOK_INI");
}
