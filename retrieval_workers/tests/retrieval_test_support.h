// What the retrieval tests share: scratch folders, file helpers and runs of the built
// programs (the suite's test support), the small sample archive of this build, fixed-width
// text and the completion line a worker writes.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "formats/search_results.h"
#include "platform/tests/test_files.h"
#include "platform/tests/test_programs.h"
#include "tools/sample_archive.h"

namespace tamvok::retrieval::testing {

namespace fs = std::filesystem;

using tamvok::testing::crlf_lines;
using tamvok::testing::file_bytes;
using tamvok::testing::have_tool;
using tamvok::testing::run_command;
using tamvok::testing::run_program;
using tamvok::testing::RunResult;
using tamvok::testing::TempDir;
using tamvok::testing::write_bytes;

// The small sample archive of this build (with its manifest), written once under a lock
// (tests run as many processes at once) and rebuilt when the generator is newer than it.
// The tests only read it.
inline const fs::path& sample_archive() {
    static const fs::path root = [] {
        const fs::path folder = fs::path(TAMVOK_BUILD) / "test_archives" / "sample_small";
        fs::create_directories(folder.parent_path());
        const std::string lock_path = folder.string() + ".lock";
        const int lock = ::open(lock_path.c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        const fs::path stamp = folder / "ready";
        std::error_code ec;
        // The archive is as old as the generator that wrote it: the build's tamvok-sample,
        // relinked whenever the generator changes (and only then, so that one test program
        // rebuilt for another reason never replaces the archive under another's feet).
        const fs::path generator = fs::path(TAMVOK_BIN) / "tamvok-sample";
        const auto program = fs::last_write_time(
            fs::exists(generator) ? generator : fs::path("/proc/self/exe"), ec);
        bool fresh = fs::exists(stamp) && !ec && fs::last_write_time(stamp) >= program;
        if (!fresh) {
            fs::remove_all(folder, ec);
            sample::SampleOptions options;
            options.folder = folder;
            options.size = sample::ArchiveSize::Small;
            options.manifest = true;
            sample::build_sample_archive(options);
            write_bytes(stamp, "ready\n");
        }
        if (lock >= 0) {
            ::flock(lock, LOCK_UN);
            ::close(lock);
        }
        return folder;
    }();
    return root;
}

// A text cut or blank-padded to width characters.
inline std::string padded(std::string_view text, size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

// The completion line a worker writes: the status word, the message and CR LF.
inline std::string completion_line(const std::string& status, const std::string& message) {
    std::string word = status;
    word.resize(6, ' ');
    return word + message + "\r\n";
}

// What a run does when a file it writes reaches the size limit of a limited run.
enum class AtFileLimit {
    kKilled,  // the system stops the program at once (as a crash would)
    kFails,   // the write fails (as on a full disc) and the program carries on
};

// Runs program as run_program does, with no file it writes allowed past limit_bytes.
inline RunResult run_program_with_file_limit(const std::string& program,
                                             const std::vector<std::string>& args,
                                             const fs::path& cwd,
                                             const std::map<std::string, std::string>& env,
                                             uint64_t limit_bytes, AtFileLimit at_limit) {
    const std::string script =
        std::string(at_limit == AtFileLimit::kFails ? "trap '' XFSZ; " : "") +
        "exec prlimit --fsize=" + std::to_string(limit_bytes) + " -- \"$@\"";
    std::vector<std::string> shell_args = {"-c", script, "sh", program};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    return run_program("/bin/sh", shell_args, cwd, env);
}

// Checks the survey counts in the search results mgn against the records a retrieval's one
// output file really holds (whole CR LF lines, the survey id in the 8 characters from
// id_column). A count never names records the file lacks; after a refused write every count
// matches the file, while a killed run may leave the surveys it wrote last uncounted.
// Returns the sum of the counts.
inline int32_t expect_counts_held(const fs::path& output, size_t id_column, const fs::path& mgn,
                                  bool killed) {
    std::map<std::string, int32_t> held;
    const std::string bytes = tamvok::testing::file_bytes(output);
    for (size_t at_line = 0;;) {
        const size_t end = bytes.find("\r\n", at_line);
        if (end == std::string::npos) break;
        ++held[bytes.substr(at_line + id_column, 8)];
        at_line = end + 2;
    }
    int32_t counted = 0;
    for (const formats::MgnSurveyLine& line : formats::read_search_results(mgn).surveys) {
        if (line.voldir == "9999") continue;  // on no volume: not fetched
        const std::string id = padded(line.survey_id, 8);
        counted += line.count;
        if (line.count > 0 || !killed) {
            EXPECT_EQ(held[id], line.count) << id;
        }
    }
    return counted;
}

}  // namespace tamvok::retrieval::testing
