/*
 * Drives the help window and the smaller tip window over a scratch folder of tiny HTML pages. Each
 * page carries its own base name as heading, so the first line of a browser's text tells which
 * page is showing. A test gives the window its folder first, then moves by topic, button or
 * history and compares the page path or the heading. The last test uses the program-wide windows,
 * which keep the folder between calls.
 */
#include "windowed_common/help_windows.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QResizeEvent>
#include <QTextBrowser>
#include <fstream>

#include "platform/tests/test_files.h"

namespace tamvok::windowed {
namespace {

namespace fs = std::filesystem;

class HelpWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The names cover both the default and the "_sdl" contents and index pages, so a mix-up
        // shows in the heading.
        for (const char* page : {"contents", "index", "cont_sdl", "index_sdl", "h_dlhdtm", "topic"}) {
            std::ofstream(scratch_.path() / (std::string(page) + ".htm"))
                << "<html><body><h1>" << page << "</h1><a href=\"index.htm\">index</a></body></html>";
        }
    }
    std::string title(QTextBrowser* browser) const {
        return browser->toPlainText().section('\n', 0, 0).toStdString();
    }
    tamvok::testing::TempDir scratch_{"help"};
};

TEST_F(HelpWindows, TopicsContentsAndIndex) {
    TFormTamvokHelp help;
    EXPECT_EQ(help.windowTitle().toStdString(), "TAMVOK Help");
    help.set_pages(scratch_.path().string(), "cont_sdl.htm", "index_sdl.htm");
    help.ShowTopic("topic");
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.current_page(), scratch_.folder() + "topic.htm");
    EXPECT_EQ(title(help.WebBrowserHelp), "topic");
    // An empty topic opens index.htm even though set_pages named index_sdl.htm as the index page.
    help.ShowTopic("");
    EXPECT_EQ(help.current_page(), scratch_.folder() + "index.htm");
    help.ShowContents();
    EXPECT_EQ(title(help.WebBrowserHelp), "cont_sdl");
    help.buttonIndex->click();
    EXPECT_EQ(title(help.WebBrowserHelp), "index_sdl");
    help.buttonContents->click();
    EXPECT_EQ(title(help.WebBrowserHelp), "cont_sdl");
    // Back and forward through the pages shown.
    help.buttonBack->click();
    // The pages shown so far are topic, index, cont_sdl, index_sdl and cont_sdl, so one step back
    // is index_sdl.
    EXPECT_EQ(title(help.WebBrowserHelp), "index_sdl");
    help.buttonForward->click();
    EXPECT_EQ(title(help.WebBrowserHelp), "cont_sdl");
    help.buttonExit->click();
    EXPECT_FALSE(help.isVisible());
}

TEST_F(HelpWindows, BackOnAFreshWindowStays) {
    TFormTamvokHelp help;
    // Without page names the defaults apply, and ShowContents opens contents.htm.
    help.set_pages(scratch_.path().string());
    help.ShowContents();
    help.buttonBack->click();  // a beep only
    EXPECT_EQ(title(help.WebBrowserHelp), "contents");
    EXPECT_TRUE(help.isVisible());
}

TEST_F(HelpWindows, AMissingPageSaysSo) {
    TFormTamvokHelp help;
    help.set_pages(scratch_.path().string());
    help.ShowTopic("no_such_topic");
    EXPECT_TRUE(help.WebBrowserHelp->toPlainText().startsWith("Page not found"));
}

TEST_F(HelpWindows, TheTipIsASmallFramelessWindow) {
    TFormTamvokHelpTip tip;
    EXPECT_TRUE(tip.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(tip.size(), QSize(504, 474));
    tip.set_folder(scratch_.path().string());
    tip.ShowTopic("");
    EXPECT_EQ(tip.current_page(), scratch_.folder() + "index.htm");
    tip.ShowTopic("h_dlhdtm");
    EXPECT_EQ(title(tip.WebBrowserHelpTip), "h_dlhdtm");
    tip.buttonBack->click();
    EXPECT_EQ(title(tip.WebBrowserHelpTip), "index");
    tip.buttonExit->click();
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(HelpWindows, TheBrowserKeepsItsMargins) {
    TFormTamvokHelp help;
    help.resize(700, 600);
    help.show();
    // Margins of 8 at the left, right and bottom and 64 at the top give 700 - 16 = 684 by 600 - 72
    // = 528. Qt holds back the resize event of a hidden widget until it is shown, hence show()
    // first.
    EXPECT_EQ(help.WebBrowserHelp->geometry(), QRect(8, 64, 684, 528));
    help.hide();
}

TEST_F(HelpWindows, TheProgramsWindowsShareTheFolder) {
    set_help_folder(scratch_.path().string(), "cont_sdl.htm", "index_sdl.htm");
    open_help_tip("topic");
    EXPECT_EQ(FormTamvokHelpTip().current_page(), scratch_.folder() + "topic.htm");
    EXPECT_TRUE(FormTamvokHelpTip().isVisible());
    close_help_tip();
    EXPECT_FALSE(FormTamvokHelpTip().isVisible());
    FormTamvokHelp().ShowContents();
    EXPECT_EQ(FormTamvokHelp().current_page(), scratch_.folder() + "cont_sdl.htm");
    // The shared window outlives this test, so it is hidden again.
    FormTamvokHelp().hide();
}

}  // namespace
}  // namespace tamvok::windowed
