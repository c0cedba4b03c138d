// The task runner: workers started without a shell in the search folder, the completion
// file read once the process has ended, crashes and kills reported as such, a second start
// of a running task refused, answers sent to the worker's standard input.
#include "frontend/task_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tests/test_files.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using tamvok::testing::TempDir;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& file, const std::string& text) {
    // Missing parent folders are made first, since opening a stream for writing would not make
    // them.
    fs::create_directories(file.parent_path());
    // Binary mode keeps the \r\n of the completion lines as written. The stream is a temporary, so
    // the file is closed before the function returns and a worker started next finds it complete.
    std::ofstream(file, std::ios::binary) << text;
}

// A stand-in worker: a small script in the software folder.
void write_worker(const std::string& software, const std::string& name, const std::string& body) {
    const fs::path path = fs::path(software) / name;
    // The first line names the interpreter, so that with the mode set below the script can be
    // started by its path, like a compiled program.
    write_file(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

// Waits in the event loop until the task has ended (at most 20 s); the end it reported.
TaskEnd wait_end(TaskRunner& runner, TaskKind kind) {
    TaskEnd got;
    bool ended = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The loop is the context object: the connection goes when the loop is destroyed, so the
    // handler cannot be called later with references to locals that no longer exist.
    QObject::connect(&runner, &TaskRunner::taskEnded, &loop, [&](const TaskEnd& end) {
        if (end.kind != kind) return;
        got = end;
        ended = true;
        loop.quit();
    });
    limit.start(20000);
    // A task that has already ended would leave the loop waiting for the whole limit. If no end of
    // this kind arrives, ended stays false, the expectation fails and the default TaskEnd is
    // returned.
    if (runner.Running(kind)) loop.exec();
    EXPECT_TRUE(ended) << "the task did not end";
    return got;
}

class TaskRunnerTest : public ::testing::Test {
  protected:
    // dir comes first because the two folders are made from it; being destroyed in reverse order,
    // the runner goes while dir still exists.
    TempDir dir{"task_runner"};
    std::string software = dir.sub("soft ware");  // a blank in the program's folder
    // The tests join file names to software and search with a plain +, so both have to end in a
    // separator.
    std::string search = dir.sub("work/KEY");
    TaskRunner runner;

    void SetUp() override {
        runner.PollInterval = 20;
        // With its input closed, a worker that reads gets the end of file instead of waiting for
        // an answer. A test that sends answers has to turn this off before Start.
        runner.CloseInputAtStart = true;
    }
};

}  // namespace

struct EndCase {
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
    std::string name;
    // An absent value and an empty string are different cases: the first writes no file, the
    // second an empty one.
    std::optional<std::string> file;  // the completion file's bytes; nothing: no file
    bool ok;
    std::string message;
};

class CompletionLine : public ::testing::TestWithParam<EndCase> {};

TEST_P(CompletionLine, DecidesTheEnd) {
    TempDir dir("completion");
    const fs::path fin = dir.path() / "SEARCH.FIN";
    if (GetParam().file) write_file(fin, *GetParam().file);
    // No process is involved: with the crash flag false, the completion file alone decides ok and
    // the message.
    const TaskEnd end = judge_task_end(TaskKind::kSearch, "zidorez", false, 0, fin);
    EXPECT_EQ(end.ok, GetParam().ok);
    // The folder's path is known only at run time, so the table holds a marker for the message
    // that contains it.
    EXPECT_EQ(end.message, GetParam().message == "<missing>" ? "Cannot Open:" + fin.string()
                                                             : GetParam().message);
    EXPECT_FALSE(fs::exists(fin));  // read once, then gone
}

// The status word fills six columns and the message starts at the seventh: "ERR   x" is three
// letters and three blanks, leaving "x", while "ERROR" is five characters long and leaves an empty
// message.
INSTANTIATE_TEST_SUITE_P(
    Lines, CompletionLine,
    ::testing::Values(EndCase{"End", "END   SEARCH Complete. 4 Surveys Found\r\n", true,
                              "SEARCH Complete. 4 Surveys Found"},
                      EndCase{"Error", "ERROR ERROR, Key Mismatch in .cri file\r\n", false,
                              "ERROR, Key Mismatch in .cri file"},
                      EndCase{"ErrorOnlyThreeLetters", "ERR   x\r\n", false, "x"},
                      EndCase{"ShortLine", "ERROR\r\n", false, ""},
                      EndCase{"SecondLineIgnored", "END   first\r\nsecond\r\n", true, "first"},
                      EndCase{"Missing", std::nullopt, false, "<missing>"}));

TEST(CompletionLine, ACrashIsReportedAsSuchAndAnOldFileDropped) {
    TempDir dir("completion_crash");
    const fs::path fin = dir.path() / "HEAD.FIN";
    // The old line says END, so if it were believed, ok would be true; the crash flag has to win
    // over it.
    write_file(fin, "END   from an earlier run\r\n");
    const TaskEnd end = judge_task_end(TaskKind::kHeaders, "headers", true, 0, fin);
    EXPECT_FALSE(end.ok);
    EXPECT_TRUE(end.crashed);
    EXPECT_NE(end.message.find("headers program ended abnormally"), std::string::npos)
        << end.message;
    EXPECT_FALSE(fs::exists(fin));
}

TEST_F(TaskRunnerTest, StartsTheWorkerInTheSearchFolderWithItsArguments) {
    // The script records its folder and puts each argument on a line of its own, so an argument
    // that was split, expanded or lost shows in args.txt.
    write_worker(software, "zidorez",
                 "pwd > cwd.txt\nfor a in \"$@\"; do echo \"$a\"; done > args.txt\n"
                 "printf 'END   done\\r\\n' > SEARCH.FIN\n");
    // A stale completion file of an earlier run is removed before the worker starts.
    write_file(search + "SEARCH.FIN", "ERROR stale\r\n");
    // The question mark in "a?b/" and the blank in the software folder would both be open to
    // interpretation if a shell stood in between.
    runner.Start(TaskKind::kSearch, software, "zidorez", {"hydzuv", "KEY", "survids", "a?b/"},
                 "KEY", search);
    EXPECT_TRUE(runner.Running(TaskKind::kSearch));
    EXPECT_EQ(runner.task(TaskKind::kSearch).path, software + "zidorez");
    const TaskEnd end = wait_end(runner, TaskKind::kSearch);
    EXPECT_TRUE(end.ok) << end.message;
    EXPECT_EQ(end.message, "done");
    EXPECT_EQ(end.search_key, "KEY");
    EXPECT_FALSE(runner.Running(TaskKind::kSearch));
    std::string cwd = read_file(fs::path(search) / "cwd.txt");
    // pwd ends its output with a newline, which is not part of the path.
    if (!cwd.empty() && cwd.back() == '\n') cwd.pop_back();
    // Both sides are resolved because the temporary folder may be reached through a symbolic link,
    // which pwd can report differently.
    EXPECT_EQ(fs::canonical(cwd), fs::canonical(search));
    EXPECT_EQ(read_file(fs::path(search) / "args.txt"), "hydzuv\nKEY\nsurvids\na?b/\n");
}

TEST_F(TaskRunnerTest, AWorkerThatCannotStartIsReported) {
    try {
        // No script was written to the software folder, so Start itself has to throw; no taskEnded
        // is waited for.
        runner.Start(TaskKind::kHeaders, software, "headers", {"KEY"}, "KEY", search);
        FAIL() << "started";
    } catch (const tamvok::windowed::MyException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to Run HEADERS Program:" + software + "headers");
    }
    // A failed start must not leave the task marked as running, or the next start would be
    // refused.
    EXPECT_FALSE(runner.Running(TaskKind::kHeaders));
}

TEST_F(TaskRunnerTest, ASecondStartOfARunningTaskIsRefused) {
    // The sleep is longer than the 20 s limit of wait_end, so an end seen within that limit comes
    // from Stop.
    write_worker(software, "tsearch", "sleep 30\n");
    runner.Start(TaskKind::kSearch, software, "tsearch", {}, "KEY", search);
    EXPECT_THROW(runner.Start(TaskKind::kSearch, software, "tsearch", {}, "KEY", search),
                 tamvok::windowed::MyException);
    runner.Stop(TaskKind::kSearch);
    const TaskEnd end = wait_end(runner, TaskKind::kSearch);
    // A worker stopped on request is reported in the same way as one that crashed.
    EXPECT_TRUE(end.crashed);
    EXPECT_FALSE(end.ok);
    EXPECT_NE(end.message.find("tsearch program ended abnormally"), std::string::npos);
}

TEST_F(TaskRunnerTest, AWorkerThatDiesByASignalIsNotACannotOpen) {
    // $$ is the script's own process id, so the very process the runner started dies by the
    // signal, without writing a completion file.
    write_worker(software, "orvelle", "kill -SEGV $$\n");
    runner.Start(TaskKind::kPlot, software, "orvelle", {}, "KEY", search);
    const TaskEnd end = wait_end(runner, TaskKind::kPlot);
    EXPECT_TRUE(end.crashed);
    EXPECT_EQ(end.message.find("Cannot Open"), std::string::npos);
}

TEST_F(TaskRunnerTest, TheCompletionFileIsTheOneOfTheSearchTheTaskStartedFor) {
    const std::string other = dir.sub("work/OTHER");
    // The delay keeps the worker running while the other search's file is written below. Were that
    // file read, its ERROR line would make ok false.
    write_worker(software, "ferrow", "sleep 0.3\nprintf 'END   ok\\r\\n' > DOWNLOAD.FIN\n");
    runner.Start(TaskKind::kDownload, software, "ferrow", {}, "KEY", search);
    // Another search becoming current meanwhile changes nothing of the task.
    write_file(other + "DOWNLOAD.FIN", "ERROR not this one\r\n");
    const TaskEnd end = wait_end(runner, TaskKind::kDownload);
    EXPECT_TRUE(end.ok) << end.message;
    // Reading a completion file removes it, so its presence shows that it was left alone.
    EXPECT_TRUE(fs::exists(other + "DOWNLOAD.FIN"));
}

TEST_F(TaskRunnerTest, AnswersGoToTheWorkersStandardInput) {
    runner.CloseInputAtStart = false;
    write_worker(software, "headers",
                 "echo 'Continue? (Y/N)'\nread answer\nprintf 'END   answer %s\\r\\n' \"$answer\" "
                 "> HEAD.FIN\n");
    QString output;
    QObject::connect(&runner, &TaskRunner::output,
                     [&](TaskKind, const QString& text) { output += text; });
    runner.Start(TaskKind::kHeaders, software, "headers", {}, "KEY", search);
    // The text is passed without a line end, while the script's read waits for one or for the end
    // of the input; supplying that is up to WriteInput. The answer may be sent before the question
    // appears, since the pipe holds it.
    runner.WriteInput(TaskKind::kHeaders, "Y");
    const TaskEnd end = wait_end(runner, TaskKind::kHeaders);
    EXPECT_TRUE(end.ok);
    EXPECT_EQ(end.message, "answer Y");
    EXPECT_TRUE(output.contains("Continue? (Y/N)")) << output.toStdString();
}

TEST_F(TaskRunnerTest, ClosedInputAnswersNothing) {
    // read fails at the end of the input, which selects eof; had any line arrived, the message
    // would be "got".
    write_worker(
        software, "headers",
        "if read answer; then r=got; else r=eof; fi\nprintf 'END   %s\\r\\n' $r > HEAD.FIN\n");
    runner.Start(TaskKind::kHeaders, software, "headers", {}, "KEY", search);
    EXPECT_EQ(wait_end(runner, TaskKind::kHeaders).message, "eof");
}

TEST_F(TaskRunnerTest, ATaskOfAClosedSearchLoadsNothing) {
    // The short sleep lets DetachSearch run while the worker is still busy.
    write_worker(software, "zidorez", "sleep 0.2\nprintf 'END   ok\\r\\n' > SEARCH.FIN\n");
    runner.Start(TaskKind::kSearch, software, "zidorez", {}, "KEY", search);
    runner.DetachSearch("KEY");
    const TaskEnd end = wait_end(runner, TaskKind::kSearch);
    EXPECT_TRUE(end.detached);
    // The worker still runs to its end and writes the file, but a detached task's file is neither
    // read nor removed.
    EXPECT_TRUE(fs::exists(search + "SEARCH.FIN"));
}
