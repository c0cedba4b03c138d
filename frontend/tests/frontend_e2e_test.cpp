// The front-end end to end on the sample archive: the criteria composed in the criteria
// editor and its dialogs, the real search worker started by the front-end, the summary
// window on its listings and the results in memory. The files the search writes must equal
// the expected files of the search workers' oracle cases (derived from the archive's
// manifest), and the criteria file the editor writes must equal the case's.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <string>

#include "formats/completion_file.h"
#include "frontend/criteria_editor.h"
#include "frontend/criterion_dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/search_main.h"
#include "frontend/summary_window.h"
#include "frontend/tests/frontend_env.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::windowed::Answer;
using Script = tamvok::windowed::testing::Script;

namespace {

// The listing text as the summary window shows it: Latin-1, lines without CR.
std::string shown_text(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        if (c != '\r') text.push_back(c);
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

class FrontEndSearch : public FrontEndEnv {
  protected:
    // Runs a new search through the editor: fill sets the criteria in the editor (it may
    // click criterion buttons, whose dialogs the script drives).
    void new_search(Script& script, TformSearchMain& main, const std::string& key,
                    const std::string& title, const std::string& database,
                    const std::function<void(TdialogSearchCriteria&)>& fill) {
        script.on_dialog("dialogSearchCriteria", [&](QDialog& d) {
            auto& editor = static_cast<TdialogSearchCriteria&>(d);
            editor.editKey->setText(QString::fromStdString(key));
            editor.editTitle->setText(QString::fromStdString(title));
            choose_database(editor.comboboxDbase, database);
            fill(editor);
            editor.sbuttonRunSearch->click();
        });
        script.on_dialog(kWorkFolderDialog, [&](QDialog& d) { choose_folder(d, work_); });
        main.menuFileItemClick(main.menuFileNew);
        ASSERT_TRUE(main.WaitForTask(TaskKind::kSearch, 120000)) << "the search did not end";
    }

    // The files of the search equal the oracle case's expected files.
    void expect_case_files(const std::string& key) {
        const fs::path expected = case_folder(key) / "expected";
        EXPECT_EQ(file_bytes(fs::path(work_) / (key + ".cri")),
                  file_bytes(case_folder(key) / (key + ".cri")))
            << "the criteria file differs from the case's";
        for (const auto& entry : fs::directory_iterator(expected)) {
            const std::string name = entry.path().filename().string();
            if (name == "SEARCH.FIN") continue;  // read and removed by the front-end
            const fs::path actual =
                name == key + ".mgn" ? fs::path(work_) / name : fs::path(work_) / key / name;
            EXPECT_EQ(file_bytes(actual), file_bytes(entry.path())) << key << ": " << name;
        }
    }
};

}  // namespace

TEST_F(FrontEndSearch, YearsOnTheHydrographicDatabase) {
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    script.on_dialog("dialogYear", [](QDialog& d) {
        auto& year = static_cast<TdialogYear&>(d);
        year.editStartYear->setValue(1970);
        year.editEndYear->setValue(1989);
        year.buttonOk->click();
    });
    new_search(script, main, "H_YEARS", "Surveyed 1970-1989", "Zuv Hydrographic Surveys Inventory",
               [](TdialogSearchCriteria& editor) { editor.buttons[kRowYear]->click(); });
    EXPECT_EQ(tamvok::windowed::Paths[tamvok::windowed::kPathWork], work_);
    expect_case_files("H_YEARS");
    const TFrontEndState& state = FrontEnd();
    EXPECT_EQ(state.SearchKey, "H_YEARS");
    EXPECT_EQ(state.DatabaseId, "hydzuv");
    EXPECT_EQ(state.Results.size(), 12u);
    ASSERT_NE(main.formSummary, nullptr);
    EXPECT_EQ(main.formSummary->Text(),
              shown_text(file_bytes(case_folder("H_YEARS") / "expected" / "H_YEARS.lsl")));
    const std::optional<tamvok::formats::TaskStatusLine> fin =
        tamvok::formats::TaskStatusFile::read(case_folder("H_YEARS") / "expected" / "SEARCH.FIN");
    ASSERT_TRUE(fin.has_value());
    EXPECT_TRUE(main.LastEnd[0].ok);
    EXPECT_EQ(main.LastEnd[0].message, fin->message);
    EXPECT_FALSE(fs::exists(fs::path(work_) / "H_YEARS" / "SEARCH.FIN"));
    EXPECT_TRUE(main.menuProgramSearch->isEnabled());
    EXPECT_FALSE(main.menuFileNew->isEnabled());
    script.answer("Save H_YEARS Search Files", Answer::kYes);
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(fs::exists(fs::path(work_) / "H_YEARS.mgn"));
}
