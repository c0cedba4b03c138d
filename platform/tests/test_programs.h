// What the tests share for running other programs: a built program started without a
// shell in a folder of its own, with a given environment and standard input, and a shell
// command whose standard output a test reads (the independent tools: GDAL, PROJ, GMT,
// Python).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/tests/test_files.h"

extern char** environ;

namespace tamvok::testing {

struct RunResult {
    int status = -1;     // exit status, or -1 when the program did not exit normally
    std::string output;  // standard output and error
};

// Runs program with args in folder cwd. env adds or replaces variables of this process's
// environment; input is standard input (closed, from /dev/null, when nothing is given).
// Leak detection is off in the child: the programs end through exit() by design.
inline RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                             const fs::path& cwd,
                             const std::map<std::string, std::string>& env = {},
                             const std::optional<std::string>& input = std::nullopt) {
    static int runs = 0;
    const fs::path base = fs::temp_directory_path() / ("tamvok_run_" + std::to_string(::getpid()) +
                                                       "_" + std::to_string(runs++));
    const fs::path out_file = base.string() + ".out";
    const fs::path in_file = base.string() + ".in";
    if (input) write_bytes(in_file, *input);

    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars["ASAN_OPTIONS"] = "detect_leaks=0";
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> env_text;
    for (const auto& [k, v] : vars) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argv_text) argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        const int in = ::open(input ? in_file.c_str() : "/dev/null", O_RDONLY);
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    RunResult result;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.output = file_bytes(out_file);
    std::error_code ec;
    fs::remove(out_file, ec);
    fs::remove(in_file, ec);
    return result;
}

// A shell command's standard output; nothing when it could not run or failed.
inline std::optional<std::string> run_command(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    if (::pclose(pipe) != 0) return std::nullopt;
    return out;
}

// Whether a probe command runs and succeeds (its output discarded).
inline bool have_tool(const std::string& probe) {
    return run_command(probe + " >/dev/null 2>&1").has_value();
}

}  // namespace tamvok::testing
