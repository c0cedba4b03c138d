/*
 * Drives the main window: menu choices start worker programs through Tasks, and their results end
 * up in the summary and header windows. FrontEnd() holds the one search that can be open, Paths
 * holds its folders, and NoCriteria, SummaryState and HeaderWindowsKind decide how the menus
 * stand. A search opens either from files on disk through OpenSearch, or through RunSearch, whose
 * worker reports back later by the taskEnded signal, which task_ended passes on to
 * TimerSearchTimer. Both ways read the .mgn results completely before applying them to the state.
 * CloseSearch detaches the tasks of the search, clears the key and then emits searchClosed, which
 * also ends a wait inside RunHeaders.
 */
#include "frontend/search_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <exception>
#include <system_error>

#include "formats/command_lines.h"
#include "formats/fields.h"
#include "frontend/criteria_editor.h"
#include "frontend/download_dialogs.h"
#include "frontend/listing_print.h"
#include "frontend/search_results_memory.h"
#include "frontend/summary_window.h"
#include "frontend/worker_window.h"
#include "platform/paths.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/message_windows.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;
using windowed::Answer;
using windowed::CRLF;
using windowed::IniFile;
using windowed::MyException;
using windowed::Paths;

namespace {

// Does not own the window: the constructor sets it and the destructor clears it again.
TformSearchMain* g_main = nullptr;

std::string crlf() {
    return std::string(CRLF);
}

void error_box(const std::string& heading, const std::string& message) {
    QApplication::beep();
    windowed::show_error(heading + crlf() + message);
}

// The error_code overload makes a path that cannot be examined count as absent instead of
// throwing. UpdateTaskMenu and the menu handlers call this outside any try block. A folder counts
// as existing too.
bool file_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}  // namespace

// Null before the window is constructed and after it is destroyed.
TformSearchMain* formSearchMain() {
    return g_main;
}

// ---------------------------------------------------------------------------------------------
// Start

TformSearchMain::TformSearchMain(std::vector<std::string> arguments, QWidget* parent)
    : QMainWindow(parent) {
    // Set first, so that formSearchMain() already answers while the rest of the constructor runs.
    g_main = this;
    setObjectName("formSearchMain");
    setWindowTitle(kMainCaption);
    // Qt must know the type by name before a TaskEnd can travel through a queued signal
    // connection.
    qRegisterMetaType<TaskEnd>();

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    setCentralWidget(mdiArea);
    statusPanel0 = new QLabel(this);
    statusPanel0->setMinimumWidth(120);
    statusPanel1 = new QLabel(this);
    statusBar()->addWidget(statusPanel0);
    // The stretch factor 1 gives the second panel all the width the first one leaves.
    statusBar()->addWidget(statusPanel1, 1);
    create_menus();
    Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);

    // These connections are made before any task can start, and ahead of the temporary ones in
    // WaitForTask and RunHeaders. Qt calls slots in the order of connection, so task_ended has
    // stored LastEnd before those waits are told to quit.
    connect(&Tasks, &TaskRunner::taskStarted, this, &TformSearchMain::task_started);
    connect(&Tasks, &TaskRunner::taskEnded, this, &TformSearchMain::task_ended);

    // The steps depend on their order: the folder table and the window position are read after the
    // initialisation file has been looked for. An exception skips the remaining steps and sets
    // StartFailed, but the constructor still completes.
    try {
        // 1, 2: the search named on the command line.
        const std::string file = command_line_file(arguments);
        // Without a file the key in CommandLine stays empty, and FormShow then opens nothing.
        if (!file.empty()) CommandLine = parse_command_line_file(file);
        // 3: the initialisation file.
        if (!windowed::FindIniFile(true)) {
            windowed::show_error("ERROR, cannot find Tamvok Initialization File");
            StartFailed = true;
        }
        // 5, 6: the folder table; WORK becomes the current folder when it can be written.
        const windowed::PathTableNotes notes = windowed::ReadPathTable();
        // Notes about folders are warnings only; they do not set StartFailed.
        for (const std::string& note : notes.messages) windowed::show_warning(note);
        place_window();
    } catch (const std::exception& e) {
        windowed::show_error("Tamvok SEARCH FATAL ERROR!" + crlf() + e.what());
        StartFailed = true;
    }

    // Built after a failed start as well, because the menu handlers dereference these pointers
    // without testing them.
    dialogSearchCriteria = new TdialogSearchCriteria(*this, this);
    aboutbox = new windowed::TaboutboxTamvok(this);
    dialogMyRadioGroup = new windowed::TdialogMyRadioGroup(this);
    dialogDownloadOptions = new TdialogDownloadOptions(this);
}

TformSearchMain::~TformSearchMain() {
    // The test keeps the pointer intact if a later window has already taken it over.
    if (g_main == this) g_main = nullptr;
    // The child windows go first, while the members their handlers use still exist.
    for (QMdiSubWindow* frame : mdiArea->subWindowList()) {
        // Cuts the destroyed handlers set up in show_summary and task_started, which would
        // otherwise run during the delete below and change the menu and WorkerWindows.
        if (frame->widget() != nullptr) frame->widget()->disconnect(this);
    }
    delete mdiArea;
    mdiArea = nullptr;
    // The handlers that normally reset these were disconnected above, so the pointers to deleted
    // children are dropped by hand.
    formSummary = nullptr;
    WorkerWindows.clear();
}

// Each menu has one handler, which compares the triggered action with the member pointers. A new
// item therefore needs both a member to hold it and a branch in the handler of its menu.
void TformSearchMain::create_menus() {
    menuFile = menuBar()->addMenu("File");
    menuFileNew = menuFile->addAction("New Search...");
    menuFileOpen = menuFile->addAction("Open Search...");
    menuFileClose = menuFile->addAction("Close Search...");
    menuFileDelete = menuFile->addAction("Delete Search(s)");
    menuFile->addSeparator();
    menuFilePrintSetup = menuFile->addAction("Print Setup...");
    menuFilePrint = menuFile->addAction("Print...");
    menuFile->addSeparator();
    menuFileExit = menuFile->addAction("Exit");
    connect(menuFile, &QMenu::triggered, this, &TformSearchMain::menuFileItemClick);

    menuTask = menuBar()->addMenu("Task");
    menuProgramSearch = menuTask->addAction("Search...");
    menuProgramHeaders = menuTask->addAction("Retrieve Headers");
    menuProgramPlot = menuTask->addAction("Plot Search...");
    menuProgramDownload = menuTask->addAction("Download Data...");
    connect(menuTask, &QMenu::triggered, this, &TformSearchMain::menuProgramItemClick);

    menuSummary = menuBar()->addMenu("Summary");
    menuSumConcise = menuSummary->addAction("Concise (by Source)");
    menuSumComplete = menuSummary->addAction("Complete (by Survey)");
    // A checkable item flips its own mark when clicked, so menuSummaryItemClick sets both marks
    // again to keep exactly one of them on.
    menuSumConcise->setCheckable(true);
    menuSumComplete->setCheckable(true);
    // Hidden until show_summary creates the summary window, and hidden again when that window is
    // destroyed.
    menuSummary->menuAction()->setVisible(false);
    connect(menuSummary, &QMenu::triggered, this, &TformSearchMain::menuSummaryItemClick);

    menuWindow = menuBar()->addMenu("Window");
    menuWindowCascade = menuWindow->addAction("Cascade");
    menuWindowTileVertical = menuWindow->addAction("Tile Vertical");
    menuWindowTileHorizontal = menuWindow->addAction("Tile Horizontal");
    connect(menuWindow, &QMenu::triggered, this, &TformSearchMain::menuWindowClick);

    menuHelp = menuBar()->addMenu("Help");
    menuHelpContents = menuHelp->addAction("Tamvok Data Search and Retrieval Help");
    menuHelpAbout = menuHelp->addAction("About Tamvok Data Search and Retrieval");
    connect(menuHelp, &QMenu::triggered, this, &TformSearchMain::menuHelpClick);
}

// Restores the position saved by FormClose, or takes a default from the size of the screen. For an
// available area of 1920 by 1040 the default is left 192, top 104, width 1344 and height 728.
void TformSearchMain::place_window() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int top = windowed::ReadIniInteger("Position", "QVSEARCH_TOP", -1);
    const int left = windowed::ReadIniInteger("Position", "QVSEARCH_LEFT", -1);
    const int width = windowed::ReadIniInteger("Position", "QVSEARCH_WIDTH", -1);
    const int height = windowed::ReadIniInteger("Position", "QVSEARCH_HEIGHT", -1);
    // The saved position is used only if the window fits the available area: with a width of 1024,
    // left 300 and width 800 make 1100 and are refused. Top and left may be as low as -20. A
    // missing width or height reads as -1 and fails the test against 200.
    if (top >= -20 && left >= -20 && width >= 200 && height >= 200 &&
        top + height <= area.height() && left + width <= area.width()) {
        setGeometry(left, top, width, height);
    } else {
        setGeometry(static_cast<int>(std::lround(area.width() * 0.1)),
                    static_cast<int>(std::lround(area.height() * 0.1)),
                    static_cast<int>(std::lround(area.width() * 0.7)),
                    static_cast<int>(std::lround(area.height() * 0.7)));
    }
}

void TformSearchMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events can come more than once in the life of a window, but the start-up work must run
    // once. The flag is set before the call, so a show event that arrives while FormShow has a
    // message box open does not start it again.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TformSearchMain::FormShow() {
    aboutbox->set_program(kMainCaption, IniFile().ReadString("General", "VERSION", "?"));
    windowed::set_help_folder(Paths[windowed::kPathHelp], "cont_sr.htm", "index_sr.htm");
    Databases = searchable_databases();
    // Must be set before UpdateTaskMenu, which reads it. Without a searchable database New Search
    // stays off, while Open Search remains available because it needs only the files of the
    // search.
    KnownDatabase = !Databases.ids.empty();
    ClearCriteria(FrontEnd());
    UpdateTaskMenu(false);
    if (!CommandLine.key.empty()) {
        // OpenSearch shows its own errors, so on failure the window just stays without a search.
        if (OpenSearch(CommandLine.folder, CommandLine.key)) {
            // OpenSearch starts with the complete listing. A .lss file switches to the concise one
            // and a header file goes on to the headers, both through the menu handlers so that
            // marks and item texts follow. The other extensions need nothing further.
            if (CommandLine.extension == ".lss") {
                menuSummaryItemClick(menuSumConcise);
            } else if (CommandLine.extension == ".h77" || CommandLine.extension == ".h88" ||
                       CommandLine.extension == ".h93" || CommandLine.extension == ".h04") {
                menuProgramItemClick(menuProgramHeaders);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Closing

void TformSearchMain::closeEvent(QCloseEvent* event) {
    // A false result means that the user or a running download kept the program open; ignoring the
    // event keeps the window.
    if (!FormClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Gives true when the window may close. The questions come first and the position is saved after
// them, so a refusal returns before anything is written to the initialisation file. A request to
// stop the running tasks is not taken back if a later step refuses.
bool TformSearchMain::FormClose() {
    if (Tasks.AnyRunning()) {
        std::string names;
        for (int i = 0; i < kTaskKinds; ++i) {
            const Tprogram& t = Tasks.task(static_cast<TaskKind>(i));
            // A non-null process marks a running task. With two of them the text reads like
            // "headers, plot".
            if (t.process != nullptr) names += (names.empty() ? "" : ", ") + t.name;
        }
        if (windowed::ask_yes_no(
                "Still running: " + names + crlf() + "Stop these programs and exit Tamvok?",
                Answer::kNo, Answer::kYes) != Answer::kYes) {
            return false;
        }
        for (int i = 0; i < kTaskKinds; ++i) Tasks.Stop(static_cast<TaskKind>(i));
    }
    windowed::close_help_tip();
    if (formSummary != nullptr) {
        QWidget* frame = formSummary->parentWidget();
        // close() gives false when the summary window refuses, and the exit is then given up.
        if (frame != nullptr && !frame->close()) return false;
    }
    // CloseSearch refuses while a download that is not detached still runs, and asks whether the
    // files are to be kept.
    if (FrontEnd().SearchOpen() && !CloseSearch()) return false;
    // Only the geometry of a normal window is saved. A maximized or minimized one leaves the
    // earlier values in place, so the next start does not take over a full-screen size.
    if (windowState() == Qt::WindowNoState) {
        windowed::WriteIniInteger("Position", "QVSEARCH_TOP", geometry().top());
        windowed::WriteIniInteger("Position", "QVSEARCH_LEFT", geometry().left());
        windowed::WriteIniInteger("Position", "QVSEARCH_WIDTH", geometry().width());
        windowed::WriteIniInteger("Position", "QVSEARCH_HEIGHT", geometry().height());
    }
    windowed::FlushIniFile();
    // The frames delete themselves on close by a deferred delete, so the destroyed handler that
    // erases from WorkerWindows runs after this loop and does not change the map while it is being
    // walked.
    for (auto& [kind, window] : WorkerWindows) {
        if (window != nullptr && window->parentWidget() != nullptr) {
            window->parentWidget()->close();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Menus

void TformSearchMain::UpdateTaskMenu(bool search_open) {
    TFrontEndState& state = FrontEnd();
    // The caller says whether a search is open. The closed case also resets both status panels and
    // returns early; in the open case the texts are left to the caller.
    if (!search_open) {
        menuFileNew->setEnabled(KnownDatabase);
        menuFileOpen->setEnabled(true);
        menuFileClose->setEnabled(false);
        menuFilePrint->setEnabled(false);
        menuProgramSearch->setEnabled(false);
        menuProgramHeaders->setEnabled(false);
        menuProgramPlot->setEnabled(false);
        menuProgramDownload->setEnabled(false);
        statusPanel0->setText("");
        statusPanel1->setText("Use File menu to Open a Search or to start a New Search");
        return;
    }
    menuFileNew->setEnabled(false);
    menuFileOpen->setEnabled(false);
    menuFileClose->setEnabled(true);
    menuFilePrint->setEnabled(true);
    // Without its .cri file a search can be viewed but not run again, plotted or downloaded.
    // Headers are offered only when their file is already there, since RunHeaders starts the
    // worker just for a missing file: for key AB1 of kind 5 that is AB1.h93 in the search folder.
    if (NoCriteria) {
        menuProgramSearch->setEnabled(false);
        const std::string ext = header_extension(state.DatabaseKind);
        menuProgramHeaders->setEnabled(
            !ext.empty() && file_exists(fs::path(SearchFolder()) / (state.SearchKey + ext)));
        menuProgramPlot->setEnabled(false);
        menuProgramDownload->setEnabled(false);
    } else {
        menuProgramSearch->setEnabled(true);
        menuProgramHeaders->setEnabled(true);
        menuProgramPlot->setEnabled(true);
        // This kind has no download; TimerDownloadTimer applies the same test when it turns the
        // item on again.
        menuProgramDownload->setEnabled(state.DatabaseKind != kKindTrackline2);
    }
    // A task that runs keeps its items off until it ends.
    if (Tasks.Running(TaskKind::kSearch)) menuProgramSearch->setEnabled(false);
    if (Tasks.Running(TaskKind::kHeaders)) menuProgramHeaders->setEnabled(false);
    if (Tasks.Running(TaskKind::kPlot)) menuProgramPlot->setEnabled(false);
    if (Tasks.Running(TaskKind::kDownload)) {
        // The worker writes into the search folder and its search results until it ends.
        menuProgramDownload->setEnabled(false);
        menuFileClose->setEnabled(false);
    }
    // Only state 2 means the concise listing. Every other value, 0 included, marks the complete
    // one.
    menuSumConcise->setChecked(SummaryState == 2);
    menuSumComplete->setChecked(SummaryState != 2);
}

void TformSearchMain::menuFileItemClick(QAction* item) {
    TFrontEndState& state = FrontEnd();
    if (item == menuFileNew) {
        // The identity of the search is emptied before the dialog opens, so that nothing of an
        // earlier search is carried into the new one.
        state.SearchKey.clear();
        state.DatabaseName.clear();
        state.DatabaseKind = kKindNone;
        state.SearchTitle = "Untitled";
        state.IdType = std::string(kSurvIds);
        state.Criteria.polygons.clear();
        if (windowed::run_modal(*dialogSearchCriteria) == QDialog::Accepted) {
            RunSearch();
        } else {
            // The dialog may have put a key into the state; after a cancel it must not remain
            // there as the key of a search.
            state.SearchKey.clear();
        }
    } else if (item == menuFileOpen) {
        open_search_dialog();
    } else if (item == menuFileClose) {
        // With a summary window the search is closed by way of its frame; CloseSearch is called
        // directly only when there is none.
        if (formSummary != nullptr && formSummary->parentWidget() != nullptr) {
            formSummary->parentWidget()->close();
        } else if (state.SearchOpen()) {
            CloseSearch();
        }
    } else if (item == menuFileDelete) {
        delete_searches_dialog();
    } else if (item == menuFilePrintSetup) {
        windowed::run_modal(*make_page_setup_dialog(*Printer, this));
    } else if (item == menuFilePrint) {
        PrintSearchListing();
    } else if (item == menuFileExit) {
        // Goes through closeEvent, so leaving by the menu asks the same questions as closing the
        // window.
        close();
    }
}

void TformSearchMain::open_search_dialog() {
    // Only a file with the wrong extension brings the dialog back. Cancelling ends the loop, and
    // so does an attempt to open, whether or not OpenSearch succeeds.
    for (;;) {
        QFileDialog dialog(this);
        dialog.setObjectName("OpenDialogSearch");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setWindowTitle("Open Previous Search");
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter("Tamvok Search Files (*.mgn)");
        dialog.setDirectory(QString::fromStdString(Paths[windowed::kPathWork]));
        if (windowed::run_modal(dialog) != QDialog::Accepted) return;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty()) return;
        const fs::path file(files.front().toStdString());
        // The filter limits what is listed, not what can be typed, so the name is tested again.
        // The comparison is case-sensitive: AB1.MGN is refused.
        if (file.extension() != ".mgn") {
            windowed::show_error("ERROR, Search files are named [Search Key].mgn!");
            continue;
        }
        // The file name is split into folder and key: /data/work/AB1.mgn gives /data/work/ and
        // AB1.
        OpenSearch(platform::folder_with_slash(file.parent_path().string()), file.stem().string());
        return;
    }
}

void TformSearchMain::delete_searches_dialog() {
    QFileDialog dialog(this);
    dialog.setObjectName("OpenDialogDelete");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle("Delete Tamvok Search(s)");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter("Tamvok Search files (*.mgn)");
    dialog.setDirectory(QString::fromStdString(Paths[windowed::kPathWork]));
    if (windowed::run_modal(dialog) != QDialog::Accepted) return;
    for (const QString& chosen : dialog.selectedFiles()) {
        const fs::path file(chosen.toStdString());
        if (file.extension() != ".mgn") continue;
        const std::string key = file.stem().string();
        const std::string folder = platform::folder_with_slash(file.parent_path().string());
        // The key is checked first because the later steps build paths from it. This also rules
        // out an empty key, so the comparison with the current key cannot match by accident when
        // no search is open. That comparison ignores the folder: a search of the same key
        // elsewhere is refused as well. Each refusal concerns one file, and the loop goes on with
        // the next.
        if (!is_search_key(key)) {
            windowed::show_error(file.filename().string() +
                                 " is not named by a search key (1-8 of A-Z, 0-9, _): "
                                 "nothing deleted.");
        } else if (key == FrontEnd().SearchKey) {
            windowed::show_message(key + " is Key of Current Search! Search Files not Deleted.");
        } else if (Tasks.RunningIn(search_folder_of(folder, key))) {
            windowed::show_message(key +
                                   ": a program still works in this search's folder. "
                                   "Search Files not Deleted.");
        } else {
            DeleteSearchFiles(folder, key);
        }
    }
}

void TformSearchMain::menuProgramItemClick(QAction* item) {
    TFrontEndState& state = FrontEnd();
    if (item == menuProgramSearch) {
        if (windowed::run_modal(*dialogSearchCriteria) == QDialog::Accepted) RunSearch();
    } else if (item == menuProgramHeaders) {
        // The item works as a switch: 0 means that no header windows are open, any other value is
        // the database kind they were opened for.
        if (HeaderWindowsKind == 0) {
            // Both tests are needed, because RunHeaders also gives true when the header file was
            // there but its pages could not be opened; the kind is then 0 and the text must stay.
            if (RunHeaders() && HeaderWindowsKind != 0) {
                menuProgramHeaders->setText("Close Headers");
            }
        } else {
            CloseHeaderPages();
            HeaderWindowsKind = 0;
            menuProgramHeaders->setText("Retrieve Headers");
        }
    } else if (item == menuProgramPlot) {
        ShowPlotOptions();
    } else if (item == menuProgramDownload) {
        if (state.DatabaseKind == kKindHydrographic) {
            // A hydrographic download updates the headers file, so that file has to exist before
            // the options are shown.
            if (!file_exists(fs::path(SearchFolder()) / (state.SearchKey + ".h93"))) {
                windowed::show_message(
                    "Please run Program Retrieve Headers before running Download." + crlf() +
                    "Your resulting ASCII Headers file will be updated with Horizontal Datum "
                    "Information.");
                return;
            }
            // Open header pages are closed first, as the download is going to change the file they
            // show.
            if (HeaderWindowsKind != 0) {
                CloseHeaderPages();
                HeaderWindowsKind = 0;
                menuProgramHeaders->setText("Retrieve Headers");
            }
        }
        ShowDownloadOptions();
    }
}

void TformSearchMain::menuWindowClick(QAction* item) {
    if (item == menuWindowCascade) {
        mdiArea->cascadeSubWindows();
    } else if (item == menuWindowTileVertical || item == menuWindowTileHorizontal) {
        // Tile the children side by side (vertical) or one above the other (horizontal).
        const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
        // Also keeps the divisions by the number of windows below from dividing by zero.
        if (windows.isEmpty()) return;
        const QRect area = mdiArea->viewport()->rect();
        const int n = static_cast<int>(windows.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* w = windows[i];
            // A maximized or minimized child must be made normal before it can take its place in
            // the tiling.
            w->showNormal();
            if (item == menuWindowTileVertical) {
                // Integer division: three windows in a width of 1000 get 333 each, at 0, 333 and
                // 666, and one pixel stays free at the right edge.
                const int width = area.width() / n;
                w->setGeometry(i * width, 0, width, area.height());
            } else {
                const int height = area.height() / n;
                w->setGeometry(0, i * height, area.width(), height);
            }
        }
    }
}

void TformSearchMain::menuHelpClick(QAction* item) {
    if (item == menuHelpContents) {
        windowed::FormTamvokHelp().ShowContents();
    } else if (item == menuHelpAbout) {
        windowed::run_modal(*aboutbox);
    }
}

// Called by the menu and by FormShow. Any item other than the concise one selects the complete
// listing.
void TformSearchMain::menuSummaryItemClick(QAction* item) {
    // The search folder ends with "/", so for key AB1 the base is .../AB1/AB1 and the listings are
    // .../AB1/AB1.lss and .../AB1/AB1.lsl.
    const std::string base = SearchFolder() + FrontEnd().SearchKey;
    if (item == menuSumConcise) {
        CurrentListing = base + ".lss";
        SummaryState = 2;
    } else {
        CurrentListing = base + ".lsl";
        SummaryState = 1;
    }
    menuSumConcise->setChecked(item == menuSumConcise);
    menuSumComplete->setChecked(item != menuSumConcise);
    // Without a summary window the choice is only recorded in CurrentListing and SummaryState.
    if (formSummary != nullptr) formSummary->LoadListing(CurrentListing);
}

// ---------------------------------------------------------------------------------------------
// Opening, closing, the summary

std::string TformSearchMain::SearchFolder() const {
    // Read from the shared folder table, not worked out from the current key. OpenSearch sets the
    // entry, and CloseSearch leaves it as it is.
    return Paths[windowed::kPathSearch];
}

// Creates the summary window on first use and keeps an existing one, so a search that is run again
// reloads its listing in the same window.
void TformSearchMain::show_summary() {
    if (formSummary == nullptr) {
        formSummary = new TFormSummary(*this);
        QMdiSubWindow* frame = mdiArea->addSubWindow(formSummary);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // The frame deletes itself and the summary when it is closed. This handler then resets the
        // pointer, on which the tests against nullptr elsewhere depend.
        connect(formSummary, &QObject::destroyed, this, [this] {
            formSummary = nullptr;
            menuSummary->menuAction()->setVisible(false);
        });
        frame->resize(700, 420);
        frame->show();
    }
    menuSummary->menuAction()->setVisible(true);
}

// Opens an existing search and reports every failure in a box of its own, giving false. All checks
// and the reading of the results come before the first change, so a search that is refused leaves
// state, folders and menus as they were.
bool TformSearchMain::OpenSearch(const std::string& folder_in, const std::string& key) {
    TFrontEndState& state = FrontEnd();
    try {
        const std::string folder = platform::folder_with_slash(folder_in);
        if (!is_search_key(key)) {
            throw MyException("Search keys are 1-8 characters of A-Z, 0-9 and _: " + key);
        }
        // One search at a time: the state, the folder entries and the menus have room for only
        // one.
        if (state.SearchOpen()) {
            throw MyException("Search " + state.SearchKey + " is open. Close it first.");
        }
        const std::string search_folder = search_folder_of(folder, key);
        // Both listings are required, because the Summary menu can switch to either of them at any
        // moment.
        if (!file_exists(search_folder + key + ".lss") ||
            !file_exists(search_folder + key + ".lsl")) {
            throw MyException("Search Files Missing. Re-run as New Search");
        }
        // The results are read whole before anything of the state changes.
        LoadedSearch loaded;
        try {
            // The cause is shown in a box here, and the general message thrown below then reaches
            // the outer handler, so the user sees two boxes.
            loaded = load_search_results(folder + key + ".mgn");
        } catch (const std::exception& e) {
            QApplication::beep();
            windowed::show_error("Get .mgn info ERROR!" + crlf() + e.what());
            throw MyException("Error in Search Results Info");
        }
        // Paths are built from the key, so the file name and its content must agree: an AB1.mgn
        // that holds the key XY2 is refused.
        if (loaded.key != key) {
            throw MyException("Error in Search Results Info" + crlf() + folder + key +
                              ".mgn holds the search key " + loaded.key);
        }
        // The first change. A missing .cri file does not prevent opening; it only limits the tasks
        // that UpdateTaskMenu offers.
        NoCriteria = !file_exists(folder + key + ".cri");
        // Criteria and plot options are reset before the loaded values are applied; in the
        // opposite order the reset could wipe out what was just read.
        ClearCriteria(state);
        SetDefaultPlotOptions(state);
        // A search from another folder moves the work folder there. The entry is written out at
        // once, so that later starts use the new folder too.
        if (folder != Paths[windowed::kPathWork]) {
            Paths[windowed::kPathWork] = folder;
            IniFile().WriteString("Path", "WORK", folder);
            windowed::FlushIniFile();
        }
        Paths[windowed::kPathSearch] = search_folder;
        apply_loaded_search(state, std::move(loaded));
        // Comes after the results are applied, because the defaults depend on the database kind of
        // this search.
        SetDownloadDefaults(state.DownloadOptions, state.DatabaseKind);
        state.OpenedSearchLimits = state.SearchLimits;
        statusPanel0->setText(QString::fromStdString(key));
        statusPanel1->setText("Use Task menu to choose next operation");
        // Must precede LoadListing below, since it creates formSummary when there is none.
        show_summary();
        SummaryState = 1;
        CurrentListing = search_folder + key + ".lsl";
        formSummary->LoadListing(CurrentListing);
        // Reads NoCriteria, the database kind and SummaryState, so all three must be set by now.
        UpdateTaskMenu(true);
        HeaderWindowsKind = 0;
        menuProgramHeaders->setText("Retrieve Headers");
        return true;
    } catch (const std::exception& e) {
        error_box("Open Search ERROR!", e.what());
        return false;
    }
}

// Gives true when no search is open afterwards, including when none was open before, and false
// when a running download prevents it.
bool TformSearchMain::CloseSearch() {
    TFrontEndState& state = FrontEnd();
    if (!state.SearchOpen()) return true;
    // A detached download no longer belongs to the open search and does not hold it.
    if (Tasks.Running(TaskKind::kDownload) && !Tasks.task(TaskKind::kDownload).detached) {
        windowed::show_message("The download of " + state.SearchKey + " is still running." +
                               crlf() + "Close the search when it has ended.");
        return false;
    }
    if (HeaderWindowsKind != 0) {
        CloseHeaderPages();
        HeaderWindowsKind = 0;
    }
    const std::string key = state.SearchKey;
    // Files are deleted only on the answer No; any other answer keeps them.
    if (windowed::ask_yes_no("Save " + key + " Search Files (includes user data files)?",
                             Answer::kYes, Answer::kYes) == Answer::kNo) {
        // A worker may still be using the folder; its files are then kept although the user chose
        // not to save them.
        if (Tasks.RunningIn(SearchFolder())) {
            windowed::show_message(key + ": a program still works in the search folder." + crlf() +
                                   "Search Files not Deleted.");
        } else {
            DeleteSearchFiles(Paths[windowed::kPathWork], key);
        }
    }
    // Detach while the key is still known. When such a task ends later, its end carries the
    // detached mark, and the handlers below then neither load results nor show errors for it.
    Tasks.DetachSearch(key);
    state.SearchKey.clear();
    UpdateTaskMenu(false);
    SummaryState = 0;
    HeaderWindowsKind = 0;
    menuProgramHeaders->setText("Retrieve Headers");
    // Emitted last, so that whoever waits for it, such as RunHeaders, finds the key and the menus
    // already in the closed state.
    emit searchClosed();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tasks

bool TformSearchMain::WaitForTask(TaskKind kind, int timeout_ms) {
    // Gives true once no task of this kind runs. The test comes first because the end of a
    // finished task is not signalled again, and the loop below would wait in vain.
    if (!Tasks.Running(kind)) return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto ended = connect(&Tasks, &TaskRunner::taskEnded, &loop, [&loop, kind](const TaskEnd& end) {
        // Ends of other kinds pass by without stopping the wait.
        if (end.kind == kind) loop.quit();
    });
    // A limit of 0 or less means no time limit.
    if (timeout_ms > 0) limit.start(timeout_ms);
    loop.exec();
    disconnect(ended);
    // Tested afresh, since the loop may have been left by the timer with the task still running.
    return !Tasks.Running(kind);
}

void TformSearchMain::task_started(TaskKind kind) {
    auto* window = new TformWorker(Tasks, kind);
    QMdiSubWindow* frame = mdiArea->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // A worker that failed keeps its window, and a new task of the same kind may have put its own
    // window into the map meanwhile. Comparing the pointers makes sure that closing the old window
    // does not erase the new entry.
    connect(window, &QObject::destroyed, this, [this, kind, window] {
        auto it = WorkerWindows.find(kind);
        if (it != WorkerWindows.end() && it->second == window) WorkerWindows.erase(it);
    });
    WorkerWindows[kind] = window;
    frame->show();
}

void TformSearchMain::task_ended(const TaskEnd& end) {
    // Stored before the handlers run, because RunHeaders reads it when its wait is over.
    LastEnd[static_cast<int>(end.kind)] = end;
    auto it = WorkerWindows.find(end.kind);
    if (it != WorkerWindows.end() && it->second != nullptr) {
        TformWorker* window = it->second;
        window->TaskEnded(end);
        // A worker that ended well has nothing more to show; one that failed keeps its
        // window, so that its output can be read.
        if (end.ok && window->parentWidget() != nullptr) window->parentWidget()->close();
    }
    // The handlers named after timers are plain calls, made once for each end of a task.
    switch (end.kind) {
        case TaskKind::kSearch:
            TimerSearchTimer(end);
            break;
        case TaskKind::kHeaders:
            TimerHeadersTimer(end);
            break;
        case TaskKind::kPlot:
            TimerPlotTimer(end);
            break;
        case TaskKind::kDownload:
            TimerDownloadTimer(end);
            break;
    }
}

void TformSearchMain::show_task_error(TaskKind kind, const std::string& message) {
    error_box(completed_with_errors_text(kind), message);
}

// Turns Search on again once none of the other workers runs. The kind that has just ended is left
// out of the test. If headers end while a plot runs, Search stays off, and the end of the plot
// turns it on.
void TformSearchMain::enable_search_after(TaskKind kind) {
    bool others_idle = true;
    for (TaskKind k : {TaskKind::kHeaders, TaskKind::kPlot, TaskKind::kDownload}) {
        if (k != kind && Tasks.Running(k)) others_idle = false;
    }
    if (others_idle && FrontEnd().SearchOpen() && !NoCriteria &&
        !Tasks.Running(TaskKind::kSearch)) {
        menuProgramSearch->setEnabled(true);
    }
}

// True means that the worker has been started, not that results exist; those arrive in
// TimerSearchTimer.
bool TformSearchMain::RunSearch() {
    TFrontEndState& state = FrontEnd();
    try {
        std::string inventory;
        if (!FindDatabaseFolder(Databases, state.DatabaseId, inventory)) return false;
        Paths[windowed::kPathInventory] = inventory;
        const std::string name = search_worker_for_kind(state.DatabaseKind);
        // Thrown rather than returned, so that the handler below also puts key and menus in order.
        if (name.empty()) {
            throw MyException("No search program for this database: " + state.DatabaseName + " (" +
                              state.DatabaseId + ")");
        }
        formats::SearchWorkerArgs args;
        args.database_id = state.DatabaseId;
        args.search_key = state.SearchKey;
        args.id_type = state.IdType;
        args.software_folder = Paths[windowed::kPathSoftware];
        args.inventory_folder = inventory;
        args.work_folder = Paths[windowed::kPathWork];
        // A key that begins with TIMER, such as TIMER1, switches on the time measurement;
        // TimerSearchTimer makes the same test on the key of the ended task.
        if (state.SearchKey.rfind("TIMER", 0) == 0) ShowElapsedTime(name, 1);
        Tasks.Start(TaskKind::kSearch, Paths[windowed::kPathSoftware], name, args.command_line(),
                    state.SearchKey, SearchFolder());
        statusPanel0->setText("Search Running");
        statusPanel1->setText("Program items disabled until Search is Complete");
        // The menus change only after the start has gone through, so an exception from Start
        // leaves them to the handler below. New and Open are turned off because the state already
        // holds the key of the running search.
        menuProgramSearch->setEnabled(false);
        menuFileNew->setEnabled(false);
        menuFileOpen->setEnabled(false);
        return true;
    } catch (const std::exception& e) {
        error_box("Run-Search ERROR!", e.what());
        // A new search that could not start has nothing to show, so its key is dropped. A search
        // run again from an open one keeps its key and its windows.
        if (!FrontEnd().SearchOpen() || formSummary == nullptr) {
            state.SearchKey.clear();
            UpdateTaskMenu(false);
        }
        return false;
    }
}

void TformSearchMain::TimerSearchTimer(const TaskEnd& end) {
    TFrontEndState& state = FrontEnd();
    // The search was closed while its worker ran, so its results must not be loaded into the
    // present state.
    if (end.detached) return;
    if (end.search_key.rfind("TIMER", 0) == 0) ShowElapsedTime(end.program, 2);
    // Taken before show_summary can create the window: it tells a search that is run again from a
    // new one if something fails below.
    const bool was_open = formSummary != nullptr;
    try {
        if (!end.ok) throw MyException(end.message);
        LoadedSearch loaded;
        try {
            loaded = load_search_results(Paths[windowed::kPathWork] + end.search_key + ".mgn");
        } catch (const std::exception& e) {
            QApplication::beep();
            windowed::show_error("Get .mgn info ERROR!" + crlf() + e.what());
            throw MyException("Error in Search Results Info");
        }
        statusPanel0->setText(QString::fromStdString(end.search_key));
        statusPanel1->setText("Use Task menu to choose next operation");
        // A search that has just run has its criteria, so all tasks of its kind may be offered.
        NoCriteria = false;
        // Defaults first, so that the loaded results are applied over them.
        SetDefaultPlotOptions(state);
        apply_loaded_search(state, std::move(loaded));
        show_summary();
        CurrentListing = SearchFolder() + state.SearchKey + ".lsl";
        SummaryState = 1;
        UpdateTaskMenu(true);
        formSummary->LoadListing(CurrentListing);
    } catch (const std::exception& e) {
        show_task_error(TaskKind::kSearch, e.what());
        // A new search that failed is given up together with its key. One that was run again stays
        // open, and its menu items, turned off by RunSearch, come back.
        if (!was_open) {
            state.SearchKey.clear();
            UpdateTaskMenu(false);
        } else {
            UpdateTaskMenu(true);
        }
    }
}

// Makes sure that the header file exists, then opens its pages. It returns only when the worker
// has ended or the wait was broken off, so menus and search may have changed by then.
bool TformSearchMain::RunHeaders() {
    TFrontEndState& state = FrontEnd();
    try {
        const std::string ext = header_extension(state.DatabaseKind);
        if (ext.empty()) throw MyException("Unknown database type:" + state.DatabaseName);
        const std::string key = state.SearchKey;
        const fs::path header_file = fs::path(SearchFolder()) / (key + ext);
        // An existing header file is used as it is, and no worker is started.
        if (!file_exists(header_file)) {
            std::string inventory;
            if (!FindDatabaseFolder(Databases, state.DatabaseId, inventory)) return false;
            Paths[windowed::kPathInventory] = inventory;
            formats::HeadersWorkerArgs args;
            args.search_key = key;
            args.software_folder = Paths[windowed::kPathSoftware];
            args.inventory_folder = inventory;
            args.work_folder = Paths[windowed::kPathWork];
            args.output = formats::kHeadersFile;
            Tasks.Start(TaskKind::kHeaders, Paths[windowed::kPathSoftware], "headers",
                        args.command_line(), key, SearchFolder());
            statusPanel0->setText("Headers Running");
            menuProgramSearch->setEnabled(false);
            menuProgramHeaders->setEnabled(false);
            // Wait in the event loop (the other tasks and the windows go on) until the
            // header worker ends or the search is closed.
            QEventLoop loop;
            auto on_end =
                connect(&Tasks, &TaskRunner::taskEnded, &loop, [&loop](const TaskEnd& end) {
                    if (end.kind == TaskKind::kHeaders) loop.quit();
                });
            // Without these two connections, closing the search or quitting the program would
            // leave the loop waiting for the worker.
            auto on_close = connect(this, &TformSearchMain::searchClosed, &loop, &QEventLoop::quit);
            auto on_quit = connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
            // Entered only while the worker still runs; if its end has already been signalled, no
            // further signal would stop the loop.
            if (Tasks.Running(TaskKind::kHeaders)) loop.exec();
            disconnect(on_end);
            disconnect(on_close);
            disconnect(on_quit);
            if (state.SearchKey != key) return false;  // the search was closed meanwhile
            // The loop was left for another reason than the end of the worker, for instance
            // because the program is quitting.
            if (Tasks.Running(TaskKind::kHeaders)) return false;
            // No box here: TimerHeadersTimer has already shown the error of the worker.
            if (!LastEnd[static_cast<int>(TaskKind::kHeaders)].ok) return false;
            // Catches a worker that reported success but left no header file.
            if (!file_exists(header_file)) throw MyException("Cannot Open:" + header_file.string());
        }
        HeaderWindowsKind = state.DatabaseKind;
        menuProgramHeaders->setEnabled(true);
        statusPanel0->setText(QString::fromStdString(key));
        statusPanel1->setText("Use Headers menu to view the headers");
        // The kind goes back to 0 when no pages could be opened, while the result stays true;
        // menuProgramItemClick therefore tests both.
        if (!OpenHeaderPages(state.DatabaseKind)) HeaderWindowsKind = 0;
        return true;
    } catch (const std::exception& e) {
        error_box("Run-Headers ERROR!", e.what());
        return false;
    }
}

void TformSearchMain::TimerHeadersTimer(const TaskEnd& end) {
    // Done before the test for a detached task, because the item belongs to whichever search is
    // open now, even if the ended worker served an earlier one.
    menuProgramHeaders->setEnabled(FrontEnd().SearchOpen());
    enable_search_after(TaskKind::kHeaders);
    if (end.detached) return;
    // Success needs nothing more here, since RunHeaders resumes after its wait and opens the
    // pages.
    if (!end.ok) show_task_error(TaskKind::kHeaders, end.message);
}

void TformSearchMain::TimerPlotTimer(const TaskEnd& end) {
    // The item comes back under the same conditions as in UpdateTaskMenu: an open search that has
    // its criteria.
    menuProgramPlot->setEnabled(FrontEnd().SearchOpen() && !NoCriteria);
    enable_search_after(TaskKind::kPlot);
    if (end.detached) return;
    if (!end.ok) show_task_error(TaskKind::kPlot, end.message);
}

void TformSearchMain::TimerDownloadTimer(const TaskEnd& end) {
    menuProgramDownload->setEnabled(FrontEnd().SearchOpen() && !NoCriteria &&
                                    FrontEnd().DatabaseKind != kKindTrackline2);
    // UpdateTaskMenu turns Close Search off while a download runs, so the end of the download has
    // to release it.
    menuFileClose->setEnabled(FrontEnd().SearchOpen());
    enable_search_after(TaskKind::kDownload);
    if (end.detached) return;
    // The key replaces only the text of the download; a text that another task has put there since
    // is left alone.
    if (FrontEnd().SearchOpen() && statusPanel0->text() == "Download Running") {
        statusPanel0->setText(QString::fromStdString(FrontEnd().SearchKey));
    }
    if (!end.ok) {
        show_task_error(TaskKind::kDownload, end.message);
        return;
    }
    // Reached only after a download that ended well and is not detached.
    if (!ReopenIniFile())
        windowed::show_error("ERROR, Unable to re-open Tamvok Initialization File");
}

bool TformSearchMain::ReopenIniFile() {
    // A failed re-open keeps the object in use, so later reads and writes still work.
    if (windowed::IniFileName.empty()) return false;
    return windowed::OpenIniFile(windowed::IniFileName);
}

// Kind 1 starts the clock, any other value reports the time since then.
void TformSearchMain::ShowElapsedTime(const std::string& name, int kind) {
    if (kind == 1) {
        windowed::show_message("START TIMING " + name);
        // Started after the message, so the time counts from the return of that call.
        elapsed_.start();
    } else {
        // A clock that was never started gives 0 instead of an undefined time. elapsed() counts
        // milliseconds, so 2500 becomes 2.5 seconds.
        const double seconds = elapsed_.isValid() ? elapsed_.elapsed() / 1000.0 : 0.0;
        windowed::show_message(name + " TIME ELAPSED: " +
                               std::string(formats::trim(formats::format_f(seconds, 20, 3))) +
                               " seconds");
    }
}

}  // namespace tamvok::frontend
