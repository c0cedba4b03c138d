#include "formats/output_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

OutputFile::OutputFile(const fs::path& path) : OutputFile(path, 0) {}

OutputFile::OutputFile(const fs::path& path, size_t block_bytes) : path_(path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        throw FormatError("Cannot Open: " + path.string() + " (it is a folder)");
    }
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        const int error = errno;
        throw FormatError("Cannot Open: " + path.string() +
                          (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : ""));
    }
    if (block_bytes > 0) {
        buffer_.reset(new char[block_bytes]);
        std::setvbuf(file_, buffer_.get(), _IOFBF, block_bytes);
    }
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, nullptr)),
      buffer_(std::move(other.buffer_)),
      written_(other.written_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (file_ != nullptr) std::fclose(file_);
        path_ = std::move(other.path_);
        file_ = std::exchange(other.file_, nullptr);
        buffer_ = std::move(other.buffer_);
        written_ = other.written_;
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::fail(std::string_view what, int error) {
    throw FormatError("Cannot Write: " + path_.string() + " (" + std::string(what) +
                      (error != 0 ? ": " + std::string(std::strerror(error)) : "") + ")");
}

void OutputFile::write(const uint8_t* bytes, size_t n) {
    if (file_ == nullptr) fail("the file is closed", 0);
    if (n == 0) return;
    errno = 0;
    if (std::fwrite(bytes, 1, n, file_) != n) fail("write failed", errno);
    written_ += n;
}

void OutputFile::write(std::string_view text) {
    write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void OutputFile::write_line(std::string_view text) {
    write(text);
    write(std::string_view("\r\n"));
}

void OutputFile::flush() {
    if (file_ == nullptr) fail("the file is closed", 0);
    errno = 0;
    if (std::fflush(file_) != 0) fail("flush failed", errno);
}

void OutputFile::close() {
    if (file_ == nullptr) return;
    errno = 0;
    const bool flushed = std::fflush(file_) == 0;
    const int flush_error = errno;
    errno = 0;
    const bool closed = std::fclose(file_) == 0;
    const int close_error = errno;
    file_ = nullptr;
    if (!flushed) fail("flush failed", flush_error);
    if (!closed) fail("close failed", close_error);
}

void OutputFile::discard() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    // Only a regular file is removed: an output named by the user may be a device.
    std::error_code ec;
    if (fs::is_regular_file(path_, ec)) fs::remove(path_, ec);
}

bool OutputCheckpoint::cut_back() const {
    bool cut = true;
    for (const FileLength& file : lengths_) {
        std::error_code ec;
        if (file.path.empty() || !fs::is_regular_file(file.path, ec)) continue;
        const uintmax_t size = fs::file_size(file.path, ec);
        if (ec || size <= file.bytes) continue;
        fs::resize_file(file.path, file.bytes, ec);
        if (ec) cut = false;
    }
    return cut;
}

}  // namespace tamvok::formats
