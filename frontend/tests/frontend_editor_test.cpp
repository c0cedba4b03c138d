// The criteria editor and the closing of a search where they could lose the user's files:
// the key field takes only the key alphabet (typed or pasted), running a search over an
// existing key asks before anything is deleted, and a search whose folder a worker still
// writes into is not deleted when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "frontend/criteria_editor.h"
#include "frontend/frontend_state.h"
#include "frontend/search_main.h"
#include "frontend/tests/frontend_env.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::windowed::Answer;
using Script = tamvok::windowed::testing::Script;

namespace {

const std::string kTrackline = "Marine Trackline Geophysics Inventory";

class FrontEndEditor : public FrontEndEnv {
  protected:
    // The files of the oracle search T_SOURCE in the work folder, and a file of the user's.
    void put_search() {
        const fs::path expected = case_folder("T_SOURCE") / "expected";
        fs::create_directories(fs::path(work_) / "T_SOURCE");
        fs::copy_file(case_folder("T_SOURCE") / "T_SOURCE.cri", fs::path(work_) / "T_SOURCE.cri");
        fs::copy_file(expected / "T_SOURCE.mgn", fs::path(work_) / "T_SOURCE.mgn");
        for (const char* ext : {".lsl", ".lss"}) {
            fs::copy_file(expected / ("T_SOURCE" + std::string(ext)),
                          fs::path(work_) / "T_SOURCE" / ("T_SOURCE" + std::string(ext)));
        }
        write_bytes(fs::path(work_) / "T_SOURCE" / "my_download.a77", "the user's\r\n");
    }
    void expect_search_whole() {
        for (const char* file : {"T_SOURCE.cri", "T_SOURCE.mgn", "T_SOURCE/T_SOURCE.lsl",
                                 "T_SOURCE/T_SOURCE.lss", "T_SOURCE/my_download.a77"}) {
            EXPECT_TRUE(fs::exists(fs::path(work_) / file)) << file;
        }
        EXPECT_EQ(file_bytes(fs::path(work_) / "T_SOURCE.cri"),
                  file_bytes(case_folder("T_SOURCE") / "T_SOURCE.cri"));
    }
};

TEST_F(FrontEndEditor, TheKeyFieldTakesOnlyTheKeyAlphabet) {
    Script script;
    TformSearchMain main;
    main.show();
    script.on_dialog("dialogSearchCriteria", [](QDialog& d) {
        auto& editor = static_cast<TdialogSearchCriteria&>(d);
        editor.editKey->clear();
        QTest::keyClicks(editor.editKey, "ab-1");
        EXPECT_EQ(editor.editKey->text().toStdString(), "AB1");
        editor.editKey->clear();
        QApplication::clipboard()->setText("x/y.z_9 long key");
        editor.editKey->paste();
        // The field takes 8 characters of the paste, then drops what a key cannot hold.
        EXPECT_EQ(editor.editKey->text().toStdString(), "XYZ_9");
        editor.sbuttonCancel->click();
    });
    main.menuFileItemClick(main.menuFileNew);
    EXPECT_TRUE(FrontEnd().SearchKey.empty());
}

TEST_F(FrontEndEditor, OverwritingASearchAsksBeforeAnythingIsDeleted) {
    put_search();
    Script script;
    TformSearchMain main;
    main.show();
    script.on_dialog("dialogSearchCriteria", [&](QDialog& d) {
        auto& editor = static_cast<TdialogSearchCriteria&>(d);
        editor.editKey->setText("T_SOURCE");
        choose_database(editor.comboboxDbase, kTrackline);
        // No to the overwrite: nothing changes and the editor stays open.
        script.answer("Search Files for Key T_SOURCE already Exist. Overwrite?", Answer::kNo);
        editor.sbuttonRunSearch->click();
        EXPECT_TRUE(editor.isVisible());
        expect_search_whole();
        // Yes, but not to the user's own file in the search folder: still nothing changes.
        script.answer("Search Files for Key T_SOURCE already Exist. Overwrite?", Answer::kYes);
        script.answer("my_download.a77", Answer::kNo);
        editor.sbuttonRunSearch->click();
        EXPECT_TRUE(editor.isVisible());
        expect_search_whole();
        editor.sbuttonCancel->click();
    });
    // The work folder is asked for at each Run Search.
    script.on_dialog(kWorkFolderDialog, [this](QDialog& f) { choose_folder(f, work_); });
    script.on_dialog(kWorkFolderDialog, [this](QDialog& f) { choose_folder(f, work_); });
    main.menuFileItemClick(main.menuFileNew);
    EXPECT_TRUE(FrontEnd().SearchKey.empty());
    EXPECT_FALSE(main.Tasks.Running(TaskKind::kSearch));
    expect_search_whole();
}

TEST_F(FrontEndEditor, ACriteriaFileThatCannotBeWrittenStartsNoSearch) {
    // A folder where the criteria file would go.
    fs::create_directories(fs::path(work_) / "DIRCRI.cri");
    Script script;
    TformSearchMain main;
    main.show();
    script.on_dialog("dialogSearchCriteria", [&](QDialog& d) {
        auto& editor = static_cast<TdialogSearchCriteria&>(d);
        editor.editKey->setText("DIRCRI");
        choose_database(editor.comboboxDbase, kTrackline);
        script.answer("Search Files for Key DIRCRI already Exist. Overwrite?", Answer::kYes);
        script.answer("DIRCRI.cri", Answer::kOk);
        editor.sbuttonRunSearch->click();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(FrontEnd().SearchKey.empty());
        editor.sbuttonCancel->click();
    });
    script.on_dialog(kWorkFolderDialog, [this](QDialog& f) { choose_folder(f, work_); });
    main.menuFileItemClick(main.menuFileNew);
    EXPECT_TRUE(FrontEnd().SearchKey.empty());
    EXPECT_FALSE(main.Tasks.Running(TaskKind::kSearch));
    EXPECT_FALSE(main.menuFileClose->isEnabled());
    EXPECT_TRUE(main.menuFileNew->isEnabled());
}

TEST_F(FrontEndEditor, ASearchAWorkerStillWritesIntoIsNotDeletedOnClosing) {
    put_search();
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    script.on_dialog("OpenDialogSearch",
                     [this](QDialog& d) { choose_files(d, {work_ + "T_SOURCE.mgn"}); });
    main.menuFileItemClick(main.menuFileOpen);
    ASSERT_EQ(FrontEnd().SearchKey, "T_SOURCE");
    // A long task working in the search folder (as a download writing its files would):
    // the search does not close under it.
    main.Tasks.Start(TaskKind::kDownload, "/bin/", "sleep", {"30"}, "T_SOURCE",
                     fs::path(work_) / "T_SOURCE");
    ASSERT_TRUE(main.Tasks.Running(TaskKind::kDownload));
    script.answer("is still running", Answer::kOk);
    main.menuFileItemClick(main.menuFileClose);
    EXPECT_EQ(FrontEnd().SearchKey, "T_SOURCE");
    expect_search_whole();
    script.answer("DOWNLOAD Program Completed with Errors!", Answer::kOk);
    main.Tasks.Stop(TaskKind::kDownload);
    EXPECT_TRUE(main.WaitForTask(TaskKind::kDownload, 30000));
    expect_search_whole();
    // Once it has ended the search closes as usual.
    script.answer("Save T_SOURCE Search Files", Answer::kYes);
    main.menuFileItemClick(main.menuFileClose);
    EXPECT_TRUE(FrontEnd().SearchKey.empty());
    expect_search_whole();
}

}  // namespace
