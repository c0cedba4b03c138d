// The front-end's worker tasks: search, headers, plot and download each have one task
// record (Tprogram) and one timer. A task starts its worker program from [Path] SOFTWARE
// as a process of its own (no shell), in the search folder of the search it works for, and
// the timer polls once a second whether the process has ended; then the task's completion
// file (<search folder><TASK>.FIN, its path fixed when the task started) tells how it went.
//
// While a task runs, its worker's output is handed on as it comes (output()), and lines
// typed for it go to its standard input (WriteInput): the worker asks its questions there.
//
//   TaskRunner runner;
//   runner.Start(TaskKind::kSearch, "zidorez", args.command_line(), key, search_folder);
//   connect(&runner, &TaskRunner::taskEnded, ...);   // TaskEnd: ok, or the error message
#pragma once

#include <QObject>
#include <QProcess>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/completion_file.h"

class QTimer;

namespace tamvok::frontend {

enum class TaskKind : int { kSearch = 0, kHeaders = 1, kPlot = 2, kDownload = 3 };
inline constexpr int kTaskKinds = 4;

// "SEARCH", "HEADERS", "POSTSCRIPT PLOT", "DOWNLOAD": the task's word in its messages.
std::string_view task_word(TaskKind kind);
// "SEARCH", "HEAD", "PLOT", "DOWNLOAD": the completion file is <search folder><name>.FIN.
std::string_view completion_name(TaskKind kind);
// "Unable to Run SEARCH Program:" ...
std::string unable_to_run_text(TaskKind kind);
// "SEARCH Program Completed with Errors!" ...
std::string completed_with_errors_text(TaskKind kind);

// The task record.
struct Tprogram {
    std::string name;                       // the worker program, as built ("zidorez")
    std::string path;                       // [Path] SOFTWARE + name
    std::vector<std::string> arguments;     // the worker's argv after the program
    std::string search_key;                 // the search the task works for
    std::filesystem::path search_folder;    // <WORK><key>/: the worker's current folder
    std::filesystem::path completion_file;  // <search folder><TASK>.FIN, fixed at the start
    QProcess* process = nullptr;            // the running worker; null when the task is idle
    int16_t status = 0;                     // zero when the task ends
    bool detached = false;                  // its search was closed while it ran
};

// How a worker ended, read once its process has ended.
struct TaskEnd {
    TaskKind kind = TaskKind::kSearch;
    std::string program;
    std::string search_key;
    bool ok = false;
    // The worker's message: on success the text after "END   ", else the error message (the
    // text from column 7 after "ERROR ", "Cannot Open:" and the completion file, or what
    // happened to a worker that crashed or was stopped).
    std::string message;
    bool crashed = false;   // stopped by a signal (crashed or killed)
    int exit_code = 0;      // the exit status of a worker that exited
    bool detached = false;  // its search was closed meanwhile: nothing is loaded
};

// What a worker's end means: a crashed or killed worker is reported as such; otherwise the
// first line of its completion file decides ("ERR" in columns 1-3: the message from column
// 7 is the error; a missing file: "Cannot Open:" and its path). The completion file is
// deleted once read.
TaskEnd judge_task_end(TaskKind kind, std::string_view program, bool crashed, int exit_code,
                       const std::filesystem::path& completion_file);

class TaskRunner : public QObject {
    Q_OBJECT
  public:
    explicit TaskRunner(QObject* parent = nullptr);
    ~TaskRunner() override;

    // Timer interval in milliseconds (1000; tests poll faster).
    int PollInterval = 1000;
    // Close the worker's standard input as soon as it starts, so that every question takes
    // its unattended answer: on by default when no one can answer (no display, or
    // TAMVOK_UNATTENDED set).
    bool CloseInputAtStart = false;

    Tprogram& task(TaskKind kind) { return tasks_[static_cast<size_t>(kind)]; }
    const Tprogram& task(TaskKind kind) const { return tasks_[static_cast<size_t>(kind)]; }
    bool Running(TaskKind kind) const { return task(kind).process != nullptr; }
    bool AnyRunning() const;
    // Whether a running task works in this search folder.
    bool RunningIn(const std::filesystem::path& search_folder) const;
    QTimer* Timer(TaskKind kind) const { return timers_[static_cast<size_t>(kind)]; }

    // Starts a task: deletes an earlier completion file of the task, starts
    // software_folder + name with the arguments in the search folder, and enables the
    // task's timer. Throws windowed::MyException when the task already runs ("... is still
    // running") or the program cannot be started (unable_to_run_text and the path).
    void Start(TaskKind kind, const std::string& software_folder, const std::string& name,
               std::vector<std::string> arguments, const std::string& search_key,
               const std::filesystem::path& search_folder);

    // Sends a line (and a line end) to the running worker's standard input.
    void WriteInput(TaskKind kind, std::string_view line);
    // Closes the running worker's standard input: its questions take their unattended answers.
    void CloseInput(TaskKind kind);
    // Stops the running worker (it ends as killed).
    void Stop(TaskKind kind);
    // The tasks of the search key that run now no longer belong to an open search: their
    // end loads nothing and their completion files stay.
    void DetachSearch(const std::string& search_key);

    // One poll of the task's timer (the timer calls it; tests may too).
    void Poll(TaskKind kind);

  signals:
    void taskStarted(tamvok::frontend::TaskKind kind);
    // Output of the worker as it comes (Latin-1).
    void output(tamvok::frontend::TaskKind kind, const QString& text);
    void taskEnded(const tamvok::frontend::TaskEnd& end);

  private:
    void read_output(TaskKind kind);

    std::array<Tprogram, kTaskKinds> tasks_;
    std::array<QTimer*, kTaskKinds> timers_{};
};

// Whether no one can answer the program's questions (offscreen or minimal platform, or
// TAMVOK_UNATTENDED set).
bool unattended_session();

}  // namespace tamvok::frontend

Q_DECLARE_METATYPE(tamvok::frontend::TaskEnd)
