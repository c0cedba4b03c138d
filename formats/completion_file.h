// The completion file of a worker's task, <search folder><TASK>.FIN (SEARCH.FIN,
// HEAD.FIN, DOWNLOAD.FIN, PLOT.FIN): the six-character status word "END   " or "ERROR ",
// then the message from column 7, ended by CR LF. A worker writes it once, at its end; the
// front-end reads its first line once the worker's process has ended. The message may go
// on over further lines (a retrieval worker's notes of skipped surveys).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamvok::formats {

// The first line of a completion file.
struct TaskStatusLine {
    std::string status;   // columns 1-6, blank-padded to 6 characters
    std::string message;  // from column 7 to the end of the line, without the line end

    bool is_end() const;
    bool is_error() const;

    bool operator==(const TaskStatusLine&) const = default;
};

struct TaskStatusFile {
    static constexpr std::string_view kEnd = "END   ";
    static constexpr std::string_view kError = "ERROR ";
    // The first line reads at most this many bytes; the rest of a longer line is ignored.
    static constexpr size_t kMaxLineBytes = 65536;

    // The line's bytes: the status word cut or blank-padded to 6 characters, the message,
    // CR LF.
    static std::string line(std::string_view status, std::string_view message);
    // Writes the file through a temporary name renamed over it; false when it failed.
    static bool write(const std::filesystem::path& file, std::string_view status,
                      std::string_view message);

    // The status word and message of a first line (ended by CR LF, LF or nothing).
    static TaskStatusLine parse(std::string_view first_line);
    // The first line of the file; nothing when it cannot be opened or is empty.
    static std::optional<TaskStatusLine> read(const std::filesystem::path& file);
};

}  // namespace tamvok::formats
