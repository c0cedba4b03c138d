// The batch workers' interface: their window, their command-line arguments, today's date,
// window lines, and the one message routine through which they report to the user and,
// with the kinds "END" and "ERROR", to the front-end through the task's completion file.
//
// Linked by every worker the front-end starts: zidorez, tsearch, wsearch, headers, ferrow,
// tisselm and orvelle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/completion_file.h"
#include "platform/console.h"
#include "worker_common/program_stop.h"

namespace tamvok {

// Message-box answers: six blank-padded characters.
inline constexpr std::string_view kAnswerOk = "OK    ";
inline constexpr std::string_view kAnswerCancel = "CANCEL";
inline constexpr std::string_view kAnswerYes = "YES   ";
inline constexpr std::string_view kAnswerNo = "NO    ";

// Exit statuses of the workers.
inline constexpr int kExitEnd = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUnknownKind = 3;

class TamvokInterface {
  public:
    // args: the command-line arguments after the program name.
    TamvokInterface(std::vector<std::string> args, platform::Console& console);

    // Names the completion file <task>.FIN, reads [General] VERSION, sets the About text and
    // opens the worker's window.
    void TITLE_BOX(std::string_view title, std::string_view heading, std::string_view task);

    // position >= 1: value := that argument, cut or blank-padded to value's width, every "?"
    // in the stored value turned into a blank; length := the argument's own length (which
    // can exceed the width: callers then refuse it), or -1 when there is no such argument.
    // position 0: the built-in default named by name ("Swap", "PathData").
    void GETTHEMARGS(int32_t position, std::string_view name, std::string& value,
                     int16_t& length) const;
    void NUM_ARGS(int16_t& count) const;
    // Today's local date, yyyymmdd.
    int32_t GETTHEDATE() const;
    // The line at its full length, after one blank.
    void PRINT_HEADING(std::string_view line);
    // The first 80 characters of the line, after one blank.
    void PRINT_DATA(std::string_view line);
    // folder := the current folder (cut or padded to its width); length := its used length.
    bool GET_CURRENT_DIRECTORY(std::string& folder, int16_t& length) const;

    // Reports through a box of the given kind; answer := "OK    ", "CANCEL", "YES   " or
    // "NO    " for boxes with buttons. "END" and "ERROR" write the completion file (once
    // a completion-file name is set). An unknown kind writes "<kind> NOT ENABLED IN
    // MESS_BOX!" and throws ProgramStop. unattended: the answer when no one can answer
    // (the default button otherwise).
    void MESS_BOX(std::string_view message, std::string_view title, std::string_view kind,
                  std::string& answer,
                  std::optional<platform::BoxAnswer> unattended = std::nullopt);
    // The same without an answer.
    void MESS_BOX(std::string_view message, std::string_view title, std::string_view kind);

    // A fatal error: an "ERROR" box, then ProgramStop{kExitError}.
    [[noreturn]] void fatal(std::string_view message, std::string_view title);
    // The end of the work: an "END" box, then ProgramStop{kExitEnd}.
    [[noreturn]] void finish(std::string_view message, std::string_view title);

    // Routines that close the open search results file and data output; an "ERROR" box
    // runs them (once) before it writes the completion file.
    void on_error_close(std::function<void()> close);

    // The completion file's path: the search folder followed by the completion-file name,
    // or the bare name (current folder) while the search folder is unknown.
    std::filesystem::path completion_path() const;

    platform::Console& window() { return console_; }
    std::ostream& diagnostics() { return *diagnostics_; }
    void set_diagnostics(std::ostream* out) {
        diagnostics_ = out != nullptr ? out : &console_.out();
    }

    // Module state shared with the argument readers.
    std::string database_id = std::string(6, ' ');
    std::string search_folder;                     // <WORK><key>/ once known; empty before
    std::string completion_name = "NOFILE      ";  // 12 characters
    std::string version = std::string(6, ' ');
    std::string about_text;

    const std::vector<std::string>& args() const { return args_; }

  private:
    std::vector<std::string> args_;
    platform::Console& console_;
    std::ostream* diagnostics_;
    std::vector<std::function<void()>> closers_;
};

// Runs a worker's main program: body gets the interface over the process's window. A
// ProgramStop ends with its status; any other failure that escapes the body is reported
// as a fatal error (an ERROR completion file once its name is known).
int run_worker(int argc, char** argv, const std::function<void(TamvokInterface&)>& body);

}  // namespace tamvok
