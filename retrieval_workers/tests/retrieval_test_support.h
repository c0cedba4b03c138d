// What the retrieval tests share: a temporary folder, file helpers and running a built
// program in a folder with a given environment and standard input.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace tamvok::retrieval::testing {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& name) {
        path_ = fs::temp_directory_path() / ("tamvok_" + name + "_" + std::to_string(::getpid()) +
                                             "_" + std::to_string(counter()++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    // The folder as the suite keeps folders: with a trailing "/".
    std::string folder() const { return path_.string() + "/"; }
    std::string sub(const std::string& relative) const {
        fs::create_directories(path_ / relative);
        return (path_ / relative).string() + "/";
    }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    fs::path path_;
};

inline std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_bytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct RunResult {
    int status = -1;     // exit status, or -1 when the program did not exit normally
    std::string output;  // standard output and error
};

// Runs program with args in folder cwd. env adds or replaces variables; input is standard
// input (closed, from /dev/null, when nothing is given).
inline RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                             const fs::path& cwd,
                             const std::map<std::string, std::string>& env = {},
                             const std::optional<std::string>& input = std::nullopt) {
    static int runs = 0;
    fs::path base = fs::temp_directory_path() /
                    ("tamvok_run_" + std::to_string(::getpid()) + "_" + std::to_string(runs++));
    fs::path out_file = base.string() + ".out";
    fs::path in_file = base.string() + ".in";
    if (input) write_bytes(in_file, *input);

    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        size_t eq = entry.find('=');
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

    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        int in = ::open(input ? in_file.c_str() : "/dev/null", O_RDONLY);
        int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

// The completion line a worker writes: the status word, the message and CR LF.
inline std::string completion_line(const std::string& status, const std::string& message) {
    std::string word = status;
    word.resize(6, ' ');
    return word + message + "\r\n";
}

}  // namespace tamvok::retrieval::testing
