// What the four utilities (Marbrin, Nembra, Solvech, Zindle) share: their run from the title
// box to the end-of-program text, and the answers they read in their window.
//
// Every question reads one line. When standard input has ended no answer can come: the
// program then ends (ProgramStop with kExitNoInput) instead of asking again, so that no
// utility ever loops or waits for input that cannot come.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "formats/output_file.h"
#include "platform/console.h"
#include "worker_common/program_stop.h"

namespace tamvok::utilities {

// Exit statuses of the utilities.
inline constexpr int kExitDone = 0;     // the user quit, cancelled or finished the job
inline constexpr int kExitFailed = 1;   // a failure written in the window
inline constexpr int kExitNoInput = 2;  // standard input ended before the job was done

// Runs a utility's main program on the console. A ProgramStop ends with its status; any
// other failure is written as a line ("ERROR: " and its message) and ends with kExitFailed.
// Once the title box has set them, the end-of-program text and the status follow.
int run_utility(platform::Console& console, const std::function<void()>& body);

// One answer line after the prompt (which stays on the line). End of input ends the
// program with kExitNoInput.
std::string answer(platform::Console& console, std::string_view prompt);
// Waits for a key (one line; its first character, '\0' for an empty line). End of input
// ends the program with kExitNoInput.
char wait_key(platform::Console& console, std::string_view prompt);
// Asks until the first character of the answer is Y, y, N or n; true for yes.
bool ask_yes_no(platform::Console& console, std::string_view prompt);

// The first character of an answer, '\0' when it is empty.
char first_character(std::string_view text);

// Numbers read in free format, as a list-directed read takes them: the first item of the
// line (items end at a blank, tab or comma). Nothing when the line holds no item or the
// item is not a number of that kind (an integer must fit 32 bits).
std::optional<int32_t> free_integer(std::string_view text);
std::optional<double> free_real(std::string_view text);

// True when a and b name the same file on disc (device and inode); false when either
// does not exist.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// A file written under a temporary name in its own folder ("<name>.part") and given its
// own name only by commit(), so that a failed run never leaves a half-written file and an
// earlier file of that name stays until the new one is complete. Destroyed without
// commit() it removes the temporary file.
class ReplacingFile {
  public:
    // Creates the temporary file. Throws formats::FormatError when it cannot be created.
    explicit ReplacingFile(const std::filesystem::path& path);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    const std::filesystem::path& path() const { return path_; }
    // Appends bytes. Throws formats::FormatError when the write fails.
    void write(std::string_view bytes) { file_.write(bytes); }
    // text followed by CR LF.
    void write_line(std::string_view text) { file_.write_line(text); }
    // Flushes, closes and renames the file over path. Throws formats::FormatError.
    void commit();
    // Closes and removes the temporary file.
    void discard();

  private:
    std::filesystem::path path_;
    formats::OutputFile file_;
    bool done_ = false;
};

}  // namespace tamvok::utilities
