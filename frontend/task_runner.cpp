/*
 * Runs up to four worker programs side by side, one for each task kind, and reports how they
 * ended. Start fills the task's record, launches the process and sets its timer going; Poll
 * notices the end, hands on the last output, judges the run by its completion file and emits
 * taskEnded. The process pointer in the record is the shared state: it is set only once a worker
 * has really started and is cleared before its end is announced, so a null pointer means idle
 * throughout.
 */
#include "frontend/task_runner.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <system_error>

#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;

// The return after the switch serves a value outside the enumerators, which would otherwise run
// off the end of the function.
std::string_view task_word(TaskKind kind) {
    switch (kind) {
        case TaskKind::kSearch:
            return "SEARCH";
        case TaskKind::kHeaders:
            return "HEADERS";
        case TaskKind::kPlot:
            return "POSTSCRIPT PLOT";
        case TaskKind::kDownload:
            return "DOWNLOAD";
    }
    return "SEARCH";
}

// These names differ from task_word for two kinds: a headers task is judged by HEAD.FIN and a plot
// by PLOT.FIN.
std::string_view completion_name(TaskKind kind) {
    switch (kind) {
        case TaskKind::kSearch:
            return "SEARCH";
        case TaskKind::kHeaders:
            return "HEAD";
        case TaskKind::kPlot:
            return "PLOT";
        case TaskKind::kDownload:
            return "DOWNLOAD";
    }
    return "SEARCH";
}

std::string unable_to_run_text(TaskKind kind) {
    return "Unable to Run " + std::string(task_word(kind)) + " Program:";
}

std::string completed_with_errors_text(TaskKind kind) {
    return std::string(task_word(kind)) + " Program Completed with Errors!";
}

// The result starts with ok false, and only a completion line whose status does not begin with
// "ERR" turns it true. The exit code is passed on for the caller but has no say in ok.
TaskEnd judge_task_end(TaskKind kind, std::string_view program, bool crashed, int exit_code,
                       const fs::path& completion_file) {
    TaskEnd end;
    end.kind = kind;
    end.program = std::string(program);
    end.crashed = crashed;
    end.exit_code = exit_code;
    std::error_code ec;
    if (crashed) {
        // A completion file left by a worker that was stopped afterwards says nothing of this
        // run's end; it goes, so that it cannot be taken for the next run's.
        fs::remove(completion_file, ec);
        end.message = "The " + std::string(program) +
                      " program ended abnormally (it crashed or was stopped) before it "
                      "finished its task.";
        return end;
    }
    const std::optional<formats::TaskStatusLine> line =
        formats::TaskStatusFile::read(completion_file);
    // An absent line has two causes, a missing file or one without a line to read; the existence
    // test tells them apart for the message, and the second kind is deleted too.
    if (!line) {
        if (!fs::exists(completion_file, ec)) {
            end.message = "Cannot Open:" + completion_file.string();
        } else {
            fs::remove(completion_file, ec);
            end.message = "Empty completion file:" + completion_file.string();
        }
        return end;
    }
    fs::remove(completion_file, ec);
    end.message = line->message;
    // rfind with position 0 matches only at the start of the status: "ERROR" gives 0 and is a
    // failure, while "END" gives npos and is a success.
    end.ok = line->status.rfind("ERR", 0) != 0;
    return end;
}

bool unattended_session() {
    const char* unattended = std::getenv("TAMVOK_UNATTENDED");
    // An empty value or "0" does not count as set; the session is then judged by its application
    // and platform below.
    if (unattended != nullptr && *unattended != '\0' && std::string_view(unattended) != "0") {
        return true;
    }
    // The cast gives null both when there is no application object and when it is a console one;
    // neither can show a dialog.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

TaskRunner::TaskRunner(QObject* parent) : QObject(parent) {
    CloseInputAtStart = unattended_session();
    // The names stand in the order of the TaskKind values, because the loop index serves as the
    // name's index, the timer's slot and the kind.
    static const char* const names[kTaskKinds] = {"TimerSearch", "TimerHeaders", "TimerPlot",
                                                  "TimerDownload"};
    for (int i = 0; i < kTaskKinds; ++i) {
        auto* timer = new QTimer(this);
        timer->setObjectName(names[i]);
        timer->setInterval(PollInterval);
        const TaskKind kind = static_cast<TaskKind>(i);
        connect(timer, &QTimer::timeout, this, [this, kind] { Poll(kind); });
        timers_[static_cast<size_t>(i)] = timer;
    }
}

TaskRunner::~TaskRunner() {
    // A worker still running when the front-end ends is stopped (its process belongs to
    // the front-end, which reads its output and feeds its input).
    for (Tprogram& t : tasks_) {
        if (t.process != nullptr) {
            // Disconnecting first keeps the dying worker's signals from reaching a runner that is
            // being destroyed. The wait is bounded at three seconds, so closing the front-end
            // cannot hang on it for longer.
            t.process->disconnect(this);
            t.process->kill();
            t.process->waitForFinished(3000);
            delete t.process;
            t.process = nullptr;
        }
    }
}

bool TaskRunner::AnyRunning() const {
    for (const Tprogram& t : tasks_) {
        if (t.process != nullptr) return true;
    }
    return false;
}

bool TaskRunner::RunningIn(const fs::path& search_folder) const {
    std::error_code ec;
    for (const Tprogram& t : tasks_) {
        if (t.process == nullptr) continue;
        // The plain comparison comes first; equivalent then catches two spellings of one existing
        // folder, such as with and without a final slash. If it fails, the error code overload
        // gives false and the search goes on.
        if (t.search_folder == search_folder ||
            fs::equivalent(t.search_folder, search_folder, ec)) {
            return true;
        }
    }
    return false;
}

void TaskRunner::Start(TaskKind kind, const std::string& software_folder, const std::string& name,
                       std::vector<std::string> arguments, const std::string& search_key,
                       const fs::path& search_folder) {
    Tprogram& t = task(kind);
    if (t.process != nullptr) {
        throw windowed::MyException("The " + std::string(task_word(kind)) + " program " + t.name +
                                    " is still running." + "\r\n" +
                                    "Wait until it has ended before you start it again.");
    }
    // A fresh record clears the detached mark and the paths of the previous run, so a closed
    // search's mark cannot silence the new one.
    t = Tprogram{};
    t.name = name;
    std::string folder = software_folder;
    // "/opt/bin" becomes "/opt/bin/" before the name is added. An empty folder gets no slash,
    // which would make the path start at the root.
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    t.path = folder + name;
    t.arguments = std::move(arguments);
    t.search_key = search_key;
    t.search_folder = search_folder;
    t.completion_file = search_folder / (std::string(completion_name(kind)) + ".FIN");
    std::error_code ec;
    fs::remove(t.completion_file, ec);

    auto* process = new QProcess(this);
    process->setProgram(QString::fromStdString(t.path));
    QStringList args;
    for (const std::string& a : t.arguments) args << QString::fromStdString(a);
    process->setArguments(args);
    process->setWorkingDirectory(QString::fromStdString(search_folder.string()));
    // The worker's error output is merged into its standard output, so the one connection below
    // delivers both.
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, kind] { read_output(kind); });
    process->start(QIODevice::ReadWrite);
    // This blocks for up to ten seconds. The record's pointer is set only afterwards, so a failed
    // start leaves the task idle; output arriving meanwhile is left in the process's buffer by
    // read_output and collected by a later read, at the latest by Poll.
    if (!process->waitForStarted(10000)) {
        delete process;
        throw windowed::MyException(unable_to_run_text(kind) + t.path);
    }
    if (CloseInputAtStart) process->closeWriteChannel();
    t.process = process;
    emit taskStarted(kind);
    QTimer* timer = Timer(kind);
    // The interval is taken anew at each start, so a changed PollInterval counts from the next
    // task on.
    timer->setInterval(PollInterval);
    timer->start();
}

// The line comes without its own line end: "yes" is sent as "yes\n". For an idle task the call
// does nothing.
void TaskRunner::WriteInput(TaskKind kind, std::string_view line) {
    Tprogram& t = task(kind);
    if (t.process == nullptr) return;
    std::string bytes(line);
    bytes.push_back('\n');
    t.process->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

void TaskRunner::CloseInput(TaskKind kind) {
    Tprogram& t = task(kind);
    if (t.process != nullptr) t.process->closeWriteChannel();
}

// This only asks for the end. The record stays busy until Poll sees that the process is gone, so a
// new Start right after Stop can still be refused.
void TaskRunner::Stop(TaskKind kind) {
    Tprogram& t = task(kind);
    if (t.process != nullptr) t.process->kill();
}

void TaskRunner::DetachSearch(const std::string& search_key) {
    for (Tprogram& t : tasks_) {
        if (t.process != nullptr && t.search_key == search_key) t.detached = true;
    }
}

void TaskRunner::read_output(TaskKind kind) {
    Tprogram& t = task(kind);
    if (t.process == nullptr) return;
    const QByteArray bytes = t.process->readAllStandardOutput();
    if (!bytes.isEmpty()) emit output(kind, QString::fromLatin1(bytes));
}

void TaskRunner::Poll(TaskKind kind) {
    Tprogram& t = task(kind);
    if (t.process == nullptr) {
        Timer(kind)->stop();
        return;
    }
    // While the worker runs, the timer is left going and the next tick looks again.
    if (t.process->state() != QProcess::NotRunning) return;
    Timer(kind)->stop();
    // The last output is read while the record still holds the process, since read_output does
    // nothing without it; listeners thus get all output before taskEnded.
    read_output(kind);
    QProcess* process = t.process;
    const bool crashed = process->exitStatus() == QProcess::CrashExit;
    const int exit_code = process->exitCode();
    // The record is freed before taskEnded goes out, so a slot may start the same kind again at
    // once. What is reported is held in the local end, which such a restart does not touch.
    t.process = nullptr;
    t.status = 0;
    process->deleteLater();
    TaskEnd end;
    // For a detached task the completion file is neither read nor deleted; ok stays false and the
    // message empty, so receivers must look at detached first.
    if (t.detached) {
        end.kind = kind;
        end.program = t.name;
        end.crashed = crashed;
        end.exit_code = exit_code;
        end.detached = true;
    } else {
        end = judge_task_end(kind, t.name, crashed, exit_code, t.completion_file);
    }
    end.search_key = t.search_key;
    emit taskEnded(end);
}

}  // namespace tamvok::frontend
