// Tamvok's main window (TformSearchMain): the MDI frame that owns the menus, the two-panel
// status bar, the task runner with its four task timers, and the open search. It searches
// and extracts nothing itself: every search, header retrieval, plot and download runs as a
// worker process (TaskRunner), watched through its worker window (TformWorker).
//
// Where the other parts of the front-end plug in:
//   - the front-end state: FrontEnd() (frontend_state.h);
//   - tasks: Tasks.Start(...) with an argv from formats/command_lines.h; the end of a task
//     arrives at TimerSearchTimer, TimerHeadersTimer, TimerPlotTimer or TimerDownloadTimer;
//   - the Task menu's plot, download and header pages: the hooks ShowPlotOptions,
//     ShowDownloadOptions, OpenHeaderPages and CloseHeaderPages, and the criteria editor's
//     SelectSearchAreas (search_main_plot.cpp and the download and header page files);
//   - tests drive the window by its handlers (menuFileItemClick(menuFileNew), ...) under a
//     scripted prompter, and wait for a task with WaitForTask.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/database_folder.h"
#include "frontend/frontend_state.h"
#include "frontend/search_files.h"
#include "frontend/download_options.h"
#include "frontend/header_page_forms.h"
#include "frontend/task_runner.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;

namespace tamvok::windowed {
class TaboutboxTamvok;
class TdialogMyRadioGroup;
}  // namespace tamvok::windowed

namespace tamvok::frontend {

class TFormSummary;
class TformWorker;
class TdialogSearchCriteria;
class TdialogDownloadOptions;
class TdialogPlotOptions;
class TformQvMapX;

inline constexpr const char* kMainCaption = "Tamvok Data Search and Retrieval";

class TformSearchMain : public QMainWindow {
    Q_OBJECT
  public:
    // FormCreate: arguments are the program's command-line arguments (a search file to open).
    explicit TformSearchMain(std::vector<std::string> arguments = {}, QWidget* parent = nullptr);
    ~TformSearchMain() override;

    // The start failed (no initialisation file, a missing command-line file): the program
    // ends after showing why.
    bool StartFailed = false;

    // Components.
    QMdiArea* mdiArea = nullptr;
    QLabel* statusPanel0 = nullptr;  // the search key or a task state
    QLabel* statusPanel1 = nullptr;  // a hint
    QMenu *menuFile = nullptr, *menuTask = nullptr, *menuWindow = nullptr, *menuHelp = nullptr;
    QMenu* menuSummary = nullptr;  // the summary window's menu, shown while it is open
    QAction *menuFileNew, *menuFileOpen, *menuFileClose, *menuFileDelete, *menuFilePrintSetup,
        *menuFilePrint, *menuFileExit;
    QAction *menuProgramSearch, *menuProgramHeaders, *menuProgramPlot, *menuProgramDownload;
    QAction *menuWindowCascade, *menuWindowTileVertical, *menuWindowTileHorizontal;
    QAction *menuHelpContents, *menuHelpAbout;
    QAction *menuSumConcise, *menuSumComplete;
    std::unique_ptr<QPrinter> Printer;

    TaskRunner Tasks;
    TFormSummary* formSummary = nullptr;
    std::map<TaskKind, TformWorker*> WorkerWindows;

    // Dialogs created at start.
    TdialogSearchCriteria* dialogSearchCriteria = nullptr;
    windowed::TaboutboxTamvok* aboutbox = nullptr;
    windowed::TdialogMyRadioGroup* dialogMyRadioGroup = nullptr;
    TdialogDownloadOptions* dialogDownloadOptions = nullptr;
    // The header pages of the open search (HeaderWindowsKind says which kind).
    HeaderPagePair HeaderPages;
    TdialogPlotOptions* dialogPlotOptions = nullptr;  // made when first shown
    TformQvMapX* formQvMapX = nullptr;                // made when first shown (ResultMap)

    // Main-window state.
    int SummaryState = 0;           // 0 none, 1 summary open, 2 open on the concise listing
    uint8_t HeaderWindowsKind = 0;  // the kind whose header pages are open; 0 none
    bool KnownDatabase = false;     // a searchable database is configured
    bool NoCriteria = false;        // the open search has no criteria file
    CommandLineSearch CommandLine;  // the search named on the command line
    std::string CurrentListing;     // the listing the summary window shows
    DatabaseList Databases;         // the searchable databases of [DataBase]
    TaskEnd LastEnd[kTaskKinds];    // how each task last ended

    // Menu handlers.
    void menuFileItemClick(QAction* item);
    void menuProgramItemClick(QAction* item);
    void menuWindowClick(QAction* item);
    void menuHelpClick(QAction* item);
    void menuSummaryItemClick(QAction* item);

    void UpdateTaskMenu(bool search_open);
    bool OpenSearch(const std::string& folder, const std::string& key);
    bool CloseSearch();
    bool RunSearch();
    bool RunHeaders();
    bool ReopenIniFile();
    void ShowElapsedTime(const std::string& name, int kind);
    // Prints a listing or the header file after the print dialog's OK.
    void PrintSearchListing();

    // Task ends.
    void TimerSearchTimer(const TaskEnd& end);
    void TimerHeadersTimer(const TaskEnd& end);
    void TimerPlotTimer(const TaskEnd& end);
    void TimerDownloadTimer(const TaskEnd& end);

    // Hooks of the Task menu filled by the header pages, plot options and download options.
    void ShowPlotOptions();
    void ShowDownloadOptions();
    // Creates the header pages of a kind over the header file; false when it cannot.
    bool OpenHeaderPages(uint8_t kind);
    void CloseHeaderPages();
    // Starts the download task with the retrieval worker's arguments (the options dialog's
    // Download); throws windowed::MyException when it cannot.
    void StartDownload(const formats::DOWNLOAD_ARGS& args, DownloadFamily family);
    // The criteria editor's "Area...": the search areas chosen for a database kind go into the
    // polygon store and the search limits; false when the person cancelled.
    bool SelectSearchAreas(uint8_t kind);
    // The result map window (area selection and screen plot), made when first asked for.
    TformQvMapX& ResultMap();

    // Runs the event loop until the task is idle or timeout_ms passed (tests, and waits
    // such as RunHeaders'); true when the task ended.
    bool WaitForTask(TaskKind kind, int timeout_ms);
    // The search folder of the open search (path slot 6).
    std::string SearchFolder() const;

  signals:
    void searchClosed();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormShow();
    bool FormClose();
    void create_menus();
    void place_window();
    void task_started(TaskKind kind);
    void task_ended(const TaskEnd& end);
    void enable_search_after(TaskKind kind);
    void show_summary();
    void open_search_dialog();
    void delete_searches_dialog();
    void show_task_error(TaskKind kind, const std::string& message);

    bool shown_ = false;
    QElapsedTimer elapsed_;
};

// The main window of the running program (the one TformSearchMain), for the forms that
// call back into it; null before it exists.
TformSearchMain* formSearchMain();

}  // namespace tamvok::frontend
