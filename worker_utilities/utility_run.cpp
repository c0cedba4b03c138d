/*
 * Runs a utility's body and gives it console answers, number parsing and output files that appear
 * only when complete. Questions go through answer, which throws ProgramStop when the input ends;
 * run_utility catches that and turns it into the exit status, so a body needs no check for missing
 * input. The number readers share first_item and return nullopt for text they refuse.
 * ReplacingFile writes beside the target and needs a commit, or its destructor drops the data.
 */
#include "worker_utilities/utility_run.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::utilities {

namespace fs = std::filesystem;

namespace {

// The end-of-program text as the window shows it: its line breaks as line ends.
std::string window_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

// The first item of a free-format line: leading blanks skipped, ended by a blank, a tab or
// a comma.
std::string_view first_item(std::string_view text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    // A comma in first place gives an empty item, so both number readers refuse ",5".
    size_t end = text.find_first_of(" \t,", start);
    if (end == std::string_view::npos) end = text.size();
    return text.substr(start, end - start);
}

}  // namespace

int run_utility(platform::Console& console, const std::function<void()>& body) {
    int status = kExitDone;
    try {
        body();
    } catch (const ProgramStop& stop) {
        status = stop.status;
    } catch (const std::exception& failure) {
        console.write_line(std::string("ERROR: ") + failure.what());
        status = kExitFailed;
    }
    // The end text stays empty until the console is given one; a run that stops before that prints
    // no status.
    if (!console.end_text().empty()) {
        console.write_line("");
        console.write_line(window_text(console.end_text()) + std::to_string(status));
    }
    return status;
}

std::string answer(platform::Console& console, std::string_view prompt) {
    std::optional<std::string> line = console.prompt(prompt);
    // No line means the end of the input; an empty line is a valid answer and is returned.
    if (!line) {
        console.write_line("No more answers: the program ends.");
        throw ProgramStop{kExitNoInput};
    }
    return *line;
}

char wait_key(platform::Console& console, std::string_view prompt) {
    return first_character(answer(console, prompt));
}

bool ask_yes_no(platform::Console& console, std::string_view prompt) {
    // The loop ends without a yes or no only through the ProgramStop thrown by answer.
    while (true) {
        const char c = first_character(answer(console, prompt));
        if (c == 'Y' || c == 'y') return true;
        if (c == 'N' || c == 'n') return false;
    }
}

char first_character(std::string_view text) {
    return text.empty() ? '\0' : text.front();
}

std::optional<int32_t> free_integer(std::string_view text) {
    std::string_view item = first_item(text);
    // One sign at most: a leading "+" is dropped, since from_chars takes only "-".
    if (!item.empty() && item.front() == '+') {
        item.remove_prefix(1);
        if (!item.empty() && (item.front() == '-' || item.front() == '+')) return std::nullopt;
    }
    if (item.empty()) return std::nullopt;
    // Read in 64 bits so that a value just outside int32_t, such as 2147483648, is parsed and then
    // refused by the range check.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // Parsing stops at the first character that does not fit, so "12a" ends early and is refused.
    if (error != std::errc() || end != item.data() + item.size()) return std::nullopt;
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::optional<double> free_real(std::string_view text) {
    std::string item(first_item(text));
    if (!item.empty() && item.front() == '+') {
        item.erase(0, 1);
        if (!item.empty() && (item.front() == '-' || item.front() == '+')) return std::nullopt;
    }
    if (item.empty()) return std::nullopt;
    // A Fortran exponent may be written with D.
    for (char& c : item) {
        if (c == 'd' || c == 'D') c = 'e';
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(item.data(), item.data() + item.size(), value, std::chars_format::general);
    // from_chars accepts "inf" and "nan" as numbers, so they are refused here.
    if (error != std::errc() || end != item.data() + item.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// stat follows symbolic links, and device and inode together identify a file. A path that cannot
// be read by stat equals nothing, not even itself.
bool same_file(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The ".part" file lies in the target's folder, so the rename in commit stays within one folder.
ReplacingFile::ReplacingFile(const fs::path& path)
    : path_(path), file_(fs::path(path.string() + ".part")) {}

ReplacingFile::~ReplacingFile() {
    if (!done_) file_.discard();
}

void ReplacingFile::commit() {
    // Closed before the rename, so that the target name never refers to a file still being
    // written. done_ is still false here, so an exception leaves the clean-up to the destructor.
    file_.close();
    std::error_code ec;
    fs::rename(file_.path(), path_, ec);
    if (ec) {
        file_.discard();
        // Set before the throw, so that the destructor does not discard a second time.
        done_ = true;
        throw formats::FormatError("Cannot Write: " + path_.string() + " (" + ec.message() + ")");
    }
    done_ = true;
}

void ReplacingFile::discard() {
    file_.discard();
    done_ = true;
}

}  // namespace tamvok::utilities
