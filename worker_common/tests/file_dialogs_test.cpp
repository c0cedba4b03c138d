/*
 * Drives the open and save-as dialogs through a console built on string streams: each input line
 * is one answer of the user, and the output stream collects the messages. Folder, file and
 * extension go in as blank-padded fields and are checked afterwards, since the dialogs use them
 * both as defaults and as results. The files that the answers name come from the fixture's scratch
 * folder.
 */
#include "worker_common/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/fields.h"
#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok;

namespace {

// Gives each test a folder "E" with one file that has an extension and one that has none, the two
// cases the extension rules tell apart.
class FileDialogs : public tamvok::testing::ScratchFolderTest {
  protected:
    void SetUp() override {
        // The base set-up must come first, because folder_ is used on the next line.
        ScratchFolderTest::SetUp();
        fs::create_directories(folder_ / "E");
        std::ofstream(folder_ / "E" / "cdrrux.vol") << "HYDRUX01 V50\r\n";
        std::ofstream(folder_ / "E" / "README") << "x";
    }
};

}  // namespace

TEST_F(FileDialogs, OpenChoosesAnExistingFile) {
    // The first answer names a missing file, so the dialog must complain and ask again; only the
    // second line can be accepted.
    std::istringstream in("/no/such/cdrrux.vol\n" + (folder_ / "E" / "cdrrux.vol").string() + "\n");
    std::ostringstream out;
    platform::Console console(in, out);
    std::string folder = formats::format_a("/work/", 96),
                file = formats::format_a("cdrrux.vol", 48), ext = ".vol";
    EXPECT_TRUE(OPEN_FILE_DIALOG(console, folder, file, "TAMVOK CD/DVD Id Files (*.vol)", ext,
                                 "Find the volume"));
    EXPECT_EQ(formats::trim_right(folder), (folder_ / "E").string() + "/");
    EXPECT_EQ(formats::trim_right(file), "cdrrux.vol");
    EXPECT_EQ(ext, ".vol");
    EXPECT_NE(out.str().find("File not found: /no/such/cdrrux.vol"), std::string::npos);
}

TEST_F(FileDialogs, RelativeToFolderAndExtensionRules) {
    // A bare name is looked up in the folder passed in, not in the current folder of the test.
    std::istringstream in("README\n");
    std::ostringstream out;
    platform::Console console(in, out);
    std::string folder = formats::format_a((folder_ / "E").string() + "/", 96), file(48, ' '),
                ext = "    ";
    EXPECT_TRUE(OPEN_FILE_DIALOG(console, folder, file, "All files", ext, " "));
    EXPECT_EQ(formats::trim_right(file), "README");
    EXPECT_EQ(ext, ".*  ");  // blank ext became ".*"; a name without extension leaves it
}

TEST_F(FileDialogs, CancelAndNoInput) {
    // An empty line is a cancel, and the empty string is input that has already ended. Both must
    // return false and leave all three fields as they were.
    for (const char* input : {"\n", ""}) {
        std::istringstream in(input);
        std::ostringstream out;
        platform::Console console(in, out);
        std::string folder = formats::format_a("/work/", 96),
                    file = formats::format_a("cdrrux.vol", 48), ext = ".vol";
        EXPECT_FALSE(OPEN_FILE_DIALOG(console, folder, file, "Id Files (*.vol)", ext, "T"));
        EXPECT_EQ(formats::trim_right(folder), "/work/");
        EXPECT_EQ(formats::trim_right(file), "cdrrux.vol");
        EXPECT_EQ(ext, ".vol");
    }
}

TEST_F(FileDialogs, BadExtensionIsReportedButShown) {
    std::istringstream in("\n");
    std::ostringstream out;
    platform::Console console(in, out);
    // "vol " lacks its leading dot. The message does not stop the dialog: the false result comes
    // from the empty answer line.
    std::string folder(96, ' '), file(48, ' '), ext = "vol ";
    EXPECT_FALSE(OPEN_FILE_DIALOG(console, folder, file, "Id", ext, "T"));
    EXPECT_NE(out.str().find("ERROR in common dialog extension"), std::string::npos);
}

TEST_F(FileDialogs, SaveAsAsksBeforeReplacing) {
    std::string target = (folder_ / "E" / "README").string();
    // README exists, so it draws a question, and "n" declines the replacement. The dialog then
    // takes the next line as a new path, which is free and needs no question.
    std::istringstream in(target + "\nn\n" + (folder_ / "E" / "new.grd").string() + "\n");
    std::ostringstream out;
    platform::Console console(in, out);
    std::string folder(96, ' '), file(48, ' '), ext = ".grd      ";
    EXPECT_TRUE(SAVEAS_FILE_DIALOG(console, folder, file, "Grids", ext, "Save grid"));
    EXPECT_EQ(formats::trim_right(file), "new.grd");
    EXPECT_EQ(ext, ".grd      ");
}
