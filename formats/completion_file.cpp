/*
 * Builds, writes and reads a task's status line. write puts the bytes from line under a temporary
 * name and renames it, so the final name never shows a half-written file. read takes a bounded
 * piece from the start of the file and passes it to parse, which pads the status word just as line
 * does; is_end and is_error rely on that padding.
 */
#include "formats/completion_file.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "formats/fields.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

constexpr int kStatusWidth = 6;

}  // namespace

bool TaskStatusLine::is_end() const {
    return status == TaskStatusFile::kEnd;
}
bool TaskStatusLine::is_error() const {
    return status == TaskStatusFile::kError;
}

std::string TaskStatusFile::line(std::string_view status, std::string_view message) {
    return format_a(status, kStatusWidth) + std::string(message) + "\r\n";
}

bool TaskStatusFile::write(const fs::path& file, std::string_view status,
                           std::string_view message) {
    fs::path temp = file;
    // The process id keeps two writers' temporary files apart, and the same folder lets the rename
    // work.
    temp += ".tmp" + std::to_string(::getpid());
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        std::string text = line(status, message);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Buffered bytes may fail only here, so the stream is tested after the flush.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

TaskStatusLine TaskStatusFile::parse(std::string_view first_line) {
    std::string_view text = first_line.substr(0, first_line.find('\n'));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    TaskStatusLine result;
    // A short word is padded: "END" becomes "END   " and still equals kEnd.
    result.status = format_a(text.substr(0, kStatusWidth), kStatusWidth);
    if (text.size() > kStatusWidth) result.message = std::string(text.substr(kStatusWidth));
    return result;
}

std::optional<TaskStatusLine> TaskStatusFile::read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(kMaxLineBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail state, but gcount still gives the
    // bytes read.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.empty()) return std::nullopt;
    return parse(text);
}

}  // namespace tamvok::formats
