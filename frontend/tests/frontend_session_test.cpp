// The front-end's searches over a session on the sample archive: opening, closing and
// deleting searches in the work folder (only the named search's files go), a search worker
// that ends with an error, one that is stopped, and one whose questions are answered in its
// worker window. The searches in the work folder are the search workers' oracle cases.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "frontend/criteria_editor.h"
#include "frontend/frontend_state.h"
#include "frontend/search_main.h"
#include "frontend/summary_window.h"
#include "frontend/tests/frontend_env.h"
#include "frontend/worker_window.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::windowed::Answer;
using Script = tamvok::windowed::testing::Script;

namespace {

const std::string kTrackline = "Marine Trackline Geophysics Inventory";

// Brings a listing file into the form the summary window returns: carriage returns are dropped and
// one final line feed is removed, so "A\r\nB\r\n" becomes "A\nB". Only one is removed, so a blank
// line at the end of a listing still counts in the comparison.
std::string shown_text(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        if (c != '\r') text.push_back(c);
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

class FrontEndSession : public FrontEndEnv {
  protected:
    // Puts an oracle case's search into a work folder as its worker left it: the criteria
    // (unless without_criteria), the results beside the search folder, the listings in it.
    void put_case(const std::string& key, const std::string& work, bool without_criteria = false) {
        const fs::path expected = case_folder(key) / "expected";
        // The search folder has to exist before the listings are copied into it; this call also
        // makes the work folder if need be. copy_file throws when its target is already there, so
        // a case can be put into the same folder only once.
        fs::create_directories(fs::path(work) / key);
        if (!without_criteria) {
            fs::copy_file(case_folder(key) / (key + ".cri"), fs::path(work) / (key + ".cri"));
        }
        fs::copy_file(expected / (key + ".mgn"), fs::path(work) / (key + ".mgn"));
        for (const char* ext : {".lsl", ".lss"}) {
            fs::copy_file(expected / (key + ext), fs::path(work) / key / (key + ext));
        }
    }

    // The surveys of a case's results.
    size_t case_surveys(const std::string& key) {
        const std::string mgn = file_bytes(case_folder(key) / "expected" / (key + ".mgn"));
        size_t lines = 0;
        // Counts line feeds, so the last line must end with one too: a file of eight lines gives 8
        // - 3 = 5 surveys.
        for (char c : mgn) lines += c == '\n' ? 1 : 0;
        return lines - 3;  // header, end line and limits; these cases have no polygons
    }

    void open_search(Script& script, TformSearchMain& main, const fs::path& mgn) {
        // The handler is set before the click because the dialog opens inside menuFileItemClick.
        // It holds its own copy of the path and so does not depend on the caller's argument when
        // it runs.
        script.on_dialog("OpenDialogSearch",
                         [mgn](QDialog& d) { choose_files(d, {mgn.string()}); });
        main.menuFileItemClick(main.menuFileOpen);
    }

    // A new trackline search with no criteria but the title.
    void new_search(Script& script, TformSearchMain& main, const std::string& key,
                    const std::string& title) {
        // Both dialog handlers are in place before File New is clicked, since the dialogs open
        // while that click is being handled. The criteria handler fills in key, title and database
        // and then presses Run Search, which carries the click on to the worker's start.
        script.on_dialog("dialogSearchCriteria", [key, title](QDialog& d) {
            auto& editor = static_cast<TdialogSearchCriteria&>(d);
            editor.editKey->setText(QString::fromStdString(key));
            editor.editTitle->setText(QString::fromStdString(title));
            choose_database(editor.comboboxDbase, kTrackline);
            editor.sbuttonRunSearch->click();
        });
        script.on_dialog(kWorkFolderDialog, [this](QDialog& d) { choose_folder(d, work_); });
        main.menuFileItemClick(main.menuFileNew);
    }

    // Runs the event loop until the worker's window shows text (its question), at most 30 s.
    static bool wait_for_output(TformSearchMain& main, TaskKind kind, const std::string& text) {
        // 600 rounds of 50 ms make the 30 s. QTest::qWait keeps the event loop running, which a
        // plain sleep would not, so the worker's output can reach its window meanwhile. The window
        // is looked up anew in each round, because it may be added or removed while events run.
        for (int i = 0; i < 600; ++i) {
            auto it = main.WorkerWindows.find(kind);
            // The whole output is searched, so text that was shown before the call also counts.
            // Wait for words that have not appeared earlier in the same run.
            if (it != main.WorkerWindows.end() &&
                it->second->OutputText().find(text) != std::string::npos) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }
};

TEST_F(FrontEndSession, OpenCloseAndDeleteTouchOnlyTheirSearch) {
    put_case("H_YEARS", work_);
    put_case("T_SOURCE", work_);
    put_case("W_COUNT", work_);
    write_bytes(fs::path(work_) / "T_SOURCE" / "my_notes.txt", "kept by the user\r\n");
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    EXPECT_TRUE(main.menuFileOpen->isEnabled());
    EXPECT_FALSE(main.menuFileClose->isEnabled());

    open_search(script, main, fs::path(work_) / "H_YEARS.mgn");
    // A reference to the one shared state, not a copy: the checks after closing read through it
    // and see the key cleared.
    const TFrontEndState& state = FrontEnd();
    ASSERT_EQ(state.SearchKey, "H_YEARS");
    EXPECT_EQ(state.DatabaseId, "hydzuv");
    EXPECT_EQ(state.DatabaseKind, kKindHydrographic);
    EXPECT_EQ(state.Results.size(), case_surveys("H_YEARS"));
    ASSERT_NE(main.formSummary, nullptr);
    // The summary shows the listing that lies in the work folder, compared after shown_text has
    // evened out the line ends.
    EXPECT_EQ(main.formSummary->Text(),
              shown_text(file_bytes(fs::path(work_) / "H_YEARS" / "H_YEARS.lsl")));
    EXPECT_EQ(main.statusPanel0->text().toStdString(), "H_YEARS");
    EXPECT_TRUE(main.menuProgramSearch->isEnabled());
    EXPECT_TRUE(main.menuFileClose->isEnabled());
    // While a search is open, Open and New are off and Close is on; the checks after closing
    // expect the reverse, so one search has to be closed before the next begins.
    EXPECT_FALSE(main.menuFileOpen->isEnabled());
    EXPECT_FALSE(main.menuFileNew->isEnabled());

    // Deleting the open search and another: the open one is named and kept.
    script.on_dialog("OpenDialogDelete", [this](QDialog& d) {
        // The names are joined to work_ without a separator, so work_ has to end in one; the
        // fs::path joins elsewhere work either way.
        choose_files(d, {work_ + "H_YEARS.mgn", work_ + "T_SOURCE.mgn"});
    });
    // The refusal covers the open search only. T_SOURCE, chosen in the same dialog, is still
    // deleted, as the next checks show.
    script.answer("H_YEARS is Key of Current Search! Search Files not Deleted.", Answer::kOk);
    main.menuFileItemClick(main.menuFileDelete);
    EXPECT_FALSE(fs::exists(fs::path(work_) / "T_SOURCE.mgn"));
    EXPECT_FALSE(fs::exists(fs::path(work_) / "T_SOURCE.cri"));
    EXPECT_FALSE(fs::exists(fs::path(work_) / "T_SOURCE"));
    EXPECT_TRUE(fs::exists(fs::path(work_) / "H_YEARS" / "H_YEARS.lsl"));
    EXPECT_TRUE(fs::exists(fs::path(work_) / "H_YEARS.mgn"));

    // Closing without saving deletes the search's files; the other search stays whole.
    script.answer("Save H_YEARS Search Files", Answer::kNo);
    main.menuFileItemClick(main.menuFileClose);
    // Qt carries out deleteLater only when such events are delivered, and no event loop runs
    // between these lines. This call delivers the pending deletions at once, so the checks see the
    // windows gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(state.SearchKey.empty());
    EXPECT_EQ(main.formSummary, nullptr);
    EXPECT_EQ(main.SummaryState, 0);
    EXPECT_FALSE(fs::exists(fs::path(work_) / "H_YEARS.mgn"));
    EXPECT_FALSE(fs::exists(fs::path(work_) / "H_YEARS.cri"));
    EXPECT_FALSE(fs::exists(fs::path(work_) / "H_YEARS"));
    // These are the four files put_case copied for W_COUNT, a search that was neither opened nor
    // chosen for deletion.
    for (const char* file : {"W_COUNT.mgn", "W_COUNT.cri", "W_COUNT/W_COUNT.lsl",
                             "W_COUNT/W_COUNT.lss"}) {
        EXPECT_TRUE(fs::exists(fs::path(work_) / file)) << file;
    }
    EXPECT_TRUE(main.menuFileNew->isEnabled());
    EXPECT_TRUE(main.menuFileOpen->isEnabled());
    EXPECT_FALSE(main.menuProgramSearch->isEnabled());
    EXPECT_EQ(main.statusPanel1->text().toStdString(),
              "Use File menu to Open a Search or to start a New Search");
}

TEST_F(FrontEndSession, ASearchWithoutCriteriaThenOneWithThem) {
    // The third argument leaves out the .cri file, so the results can be opened and listed but
    // there are no criteria to run, plot or download from.
    put_case("T_SOURCE", work_, true);
    put_case("W_COUNT", work_);
    Script script;
    TformSearchMain main;
    main.show();
    open_search(script, main, fs::path(work_) / "T_SOURCE.mgn");
    ASSERT_EQ(FrontEnd().SearchKey, "T_SOURCE");
    EXPECT_TRUE(main.NoCriteria);
    EXPECT_FALSE(main.menuProgramSearch->isEnabled());
    EXPECT_FALSE(main.menuProgramPlot->isEnabled());
    EXPECT_FALSE(main.menuProgramDownload->isEnabled());
    EXPECT_FALSE(main.menuProgramHeaders->isEnabled());  // no header file in the folder
    // Yes keeps the files, in contrast to the No in the test above, which deletes them.
    script.answer("Save T_SOURCE Search Files", Answer::kYes);
    main.menuFileItemClick(main.menuFileClose);
    EXPECT_TRUE(fs::exists(fs::path(work_) / "T_SOURCE.mgn"));

    open_search(script, main, fs::path(work_) / "W_COUNT.mgn");
    ASSERT_EQ(FrontEnd().SearchKey, "W_COUNT");
    // NoCriteria was set by the search before. Opening one that has its criteria must clear it, or
    // the programs would stay disabled for a search that can use them.
    EXPECT_FALSE(main.NoCriteria);
    EXPECT_TRUE(main.menuProgramSearch->isEnabled());
    EXPECT_TRUE(main.menuProgramPlot->isEnabled());
    // Closing the main window with a search open asks the same question as File Close, so the
    // answer is queued before close() is called.
    script.answer("Save W_COUNT Search Files", Answer::kYes);
    EXPECT_TRUE(main.close());
}

TEST_F(FrontEndSession, AFailedOpenLeavesEverythingAsItWas) {
    // A search in another folder whose results are cut short.
    const std::string other = sub("other");
    put_case("H_YEARS", other);
    const std::string mgn = file_bytes(fs::path(other) / "H_YEARS.mgn");
    // Only the header line is kept: find gives the position of the first line feed and + 1 takes
    // it along. Surveys and end line are gone.
    write_bytes(fs::path(other) / "H_YEARS.mgn", mgn.substr(0, mgn.find('\n') + 1));
    Script script;
    TformSearchMain main;
    main.show();
    // Two boxes come in this order: the reader reports the bad file first, then the open command
    // reports that the search was not opened.
    script.answer("Get .mgn info ERROR!", Answer::kOk);
    script.answer("Open Search ERROR!", Answer::kOk);
    open_search(script, main, fs::path(other) / "H_YEARS.mgn");
    EXPECT_TRUE(FrontEnd().SearchKey.empty());
    EXPECT_TRUE(FrontEnd().Results.empty());
    EXPECT_EQ(main.formSummary, nullptr);
    // The chosen file lies in another folder, yet the work path still names the earlier one. A
    // failed open must not leave later searches pointing at a folder whose search was never
    // loaded.
    EXPECT_EQ(tamvok::windowed::Paths[tamvok::windowed::kPathWork], work_);
    EXPECT_TRUE(main.menuFileOpen->isEnabled());
}

TEST_F(FrontEndSession, AWorkerThatEndsWithAnErrorIsReportedAndLoadsNothing) {
    // A subset of an earlier search whose results are gone.
    write_bytes(fs::path(work_) / "GONE.cri", "+KEY\r\nGONE\r\n");
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    main.show();
    script.on_dialog("dialogSearchCriteria", [](QDialog& d) {
        auto& editor = static_cast<TdialogSearchCriteria&>(d);
        editor.editKey->setText("SUBGONE");
        choose_database(editor.comboboxDbase, kTrackline);
        // This click opens the subset dialog inside the criteria dialog. Its handler is set
        // further down but still before File New is clicked, so it is in place by the time it is
        // needed. The mark is checked once the choice has been made.
        editor.buttons[kRowSubset]->click();
        EXPECT_TRUE(editor.MarkShown(kRowSubset));
        editor.sbuttonRunSearch->click();
    });
    script.on_dialog(kSubsetDialog, [this](QDialog& s) { choose_files(s, {work_ + "GONE.cri"}); });
    script.on_dialog(kWorkFolderDialog, [this](QDialog& d) { choose_folder(d, work_); });
    main.menuFileItemClick(main.menuFileNew);
    script.answer("ERROR, Unable to open previous Search subset file", Answer::kOk);
    // Waits up to two minutes for the worker to end. It is an ASSERT because LastEnd says nothing
    // of this run until then.
    ASSERT_TRUE(main.WaitForTask(TaskKind::kSearch, 120000));
    EXPECT_FALSE(main.LastEnd[0].ok);
    // An error the worker reports itself is no crash: ok and crashed are both false, and the
    // message is the worker's own text. A stopped worker, in the next test, has crashed set.
    EXPECT_FALSE(main.LastEnd[0].crashed);
    EXPECT_EQ(main.LastEnd[0].message, "ERROR, Unable to open previous Search subset file");
    const std::vector<std::string> asked = script.asked_texts();
    // back() must not be called on an empty list, hence the ASSERT. The last box shown has to be
    // the one that reports the end of the program.
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("SEARCH Program Completed with Errors!"), std::string::npos)
        << asked.back();
    EXPECT_TRUE(FrontEnd().SearchKey.empty());
    EXPECT_TRUE(FrontEnd().Results.empty());
    EXPECT_EQ(main.formSummary, nullptr);
    EXPECT_FALSE(fs::exists(fs::path(work_) / "SUBGONE" / "SEARCH.FIN"));
    // The worker's window stays open with its output.
    ASSERT_EQ(main.WorkerWindows.count(TaskKind::kSearch), 1u);
    EXPECT_NE(main.WorkerWindows[TaskKind::kSearch]->OutputText().find("subset"),
              std::string::npos);
}

TEST_F(FrontEndSession, AWorkerStoppedFromItsWindowIsReportedAsStopped) {
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    // With its input left open the worker waits at its question, so it is still running when its
    // window is closed.
    main.Tasks.CloseInputAtStart = false;
    main.show();
    // A title beginning "_" makes the worker ask its maintainer questions.
    new_search(script, main, "STOPPED", "_maintainer");
    ASSERT_TRUE(main.Tasks.Running(TaskKind::kSearch));
    // The stop is tried only once a question is on the screen, so the worker is known to be up and
    // waiting, and not still starting or already finished.
    ASSERT_TRUE(wait_for_output(main, TaskKind::kSearch, "?"));
    TformWorker* window = main.WorkerWindows.at(TaskKind::kSearch);
    // Closing the window asks; No keeps the worker and its window.
    script.answer("is still running", Answer::kNo);
    // The worker window sits inside an MDI subwindow; closing that parent is what the user's close
    // box does.
    window->parentWidget()->close();
    EXPECT_TRUE(main.Tasks.Running(TaskKind::kSearch));
    ASSERT_EQ(main.WorkerWindows.count(TaskKind::kSearch), 1u);
    // Yes to the question ends the worker, and its end brings a second box. Both answers are
    // queued before the close because that box may come at any moment afterwards.
    script.answer("is still running", Answer::kYes);
    script.answer("SEARCH Program Completed with Errors!", Answer::kOk);
    window->parentWidget()->close();
    ASSERT_TRUE(main.WaitForTask(TaskKind::kSearch, 30000));
    EXPECT_FALSE(main.LastEnd[0].ok);
    // A stopped worker counts as crashed, since it never reached its own end. The message
    // therefore speaks of an abnormal end, and no results are loaded.
    EXPECT_TRUE(main.LastEnd[0].crashed);
    EXPECT_NE(main.LastEnd[0].message.find("ended abnormally"), std::string::npos)
        << main.LastEnd[0].message;
    EXPECT_EQ(main.LastEnd[0].message.find("Cannot Open"), std::string::npos);
    EXPECT_TRUE(FrontEnd().SearchKey.empty());
    EXPECT_EQ(main.formSummary, nullptr);
}

TEST_F(FrontEndSession, QuestionsAreAnsweredInTheWorkersWindow) {
    Script script;
    TformSearchMain main;
    main.Tasks.PollInterval = 50;
    // The answers below are written to the worker's input, which must stay open for them.
    main.Tasks.CloseInputAtStart = false;
    main.show();
    new_search(script, main, "ASKED", "_maintainer");
    ASSERT_TRUE(main.Tasks.Running(TaskKind::kSearch));
    TformWorker* window = main.WorkerWindows.at(TaskKind::kSearch);
    // No to the maintainer's searches (by VOLDIR, by record mask, an areas run), then Yes
    // to the auxiliary file.
    for (const char* answer : {"N", "N", "N"}) {
        window->editAnswer->setText(answer);
        window->buttonSend->click();
        EXPECT_TRUE(window->editAnswer->text().isEmpty());
    }
    ASSERT_TRUE(wait_for_output(main, TaskKind::kSearch, "Create Auxillary File"));
    window->editAnswer->setText("Y");
    // Return in the answer field sends the line just as the Send button does, so both ways are
    // tried in this test.
    QTest::keyClick(window->editAnswer, Qt::Key_Return);
    // Its closing message waits for OK: an empty line takes the box's default button.
    ASSERT_TRUE(wait_for_output(main, TaskKind::kSearch, "Megabytes needed"));
    // The field was cleared by the send before, so Return sends an empty line. Without it the
    // worker would go on waiting and the wait below would run out.
    QTest::keyClick(window->editAnswer, Qt::Key_Return);
    ASSERT_TRUE(main.WaitForTask(TaskKind::kSearch, 20000)) << window->OutputText();
    ASSERT_TRUE(main.LastEnd[0].ok) << main.LastEnd[0].message;
    EXPECT_EQ(FrontEnd().SearchKey, "ASKED");
    EXPECT_TRUE(fs::exists(fs::path(work_) / "ASKED" / "ASKED.rec"));
    // The file must hold something: its mere presence would not show that the Yes was acted upon.
    EXPECT_GT(fs::file_size(fs::path(work_) / "ASKED" / "ASKED.rec"), 0u);
    ASSERT_NE(main.formSummary, nullptr);
    script.answer("Save ASKED Search Files", Answer::kYes);
    EXPECT_TRUE(main.close());
}

}  // namespace
