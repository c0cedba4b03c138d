#include "formats/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

OutputFile::OutputFile(const fs::path& path) : OutputFile(path, 0) {}

OutputFile::OutputFile(const fs::path& path, size_t block_bytes)
    : path_(path), block_bytes_(block_bytes > 0 ? block_bytes : kSmallBlockBytes) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        throw FormatError("Cannot Open: " + path.string() + " (it is a folder)");
    }
    errno = 0;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        const int error = errno;
        throw FormatError("Cannot Open: " + path.string() +
                          (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : ""));
    }
    block_.reset(new char[block_bytes_]);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      block_(std::move(other.block_)),
      block_bytes_(other.block_bytes_),
      used_(std::exchange(other.used_, 0)),
      error_(other.error_),
      written_(other.written_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            send_block();
            ::close(fd_);
        }
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        block_ = std::move(other.block_);
        block_bytes_ = other.block_bytes_;
        used_ = std::exchange(other.used_, 0);
        error_ = other.error_;
        written_ = other.written_;
    }
    return *this;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        send_block();
        ::close(fd_);
    }
}

void OutputFile::fail(std::string_view what, int error) {
    throw FormatError("Cannot Write: " + path_.string() + " (" + std::string(what) +
                      (error != 0 ? ": " + std::string(std::strerror(error)) : "") + ")");
}

bool OutputFile::send(const char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t sent = ::write(fd_, bytes, n);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (sent == 0) {
            errno = EIO;
            return false;
        }
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return true;
}

bool OutputFile::send_block() {
    if (error_ != 0) {
        errno = error_;
        return false;
    }
    if (used_ == 0) return true;
    const size_t n = std::exchange(used_, 0);
    if (send(block_.get(), n)) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
}

void OutputFile::write(const uint8_t* bytes, size_t n) {
    if (fd_ < 0) fail("the file is closed", 0);
    if (n == 0) return;
    if (n <= block_bytes_ - used_) {
        std::memcpy(block_.get() + used_, bytes, n);
        used_ += n;
    } else {
        if (!send_block()) fail("write failed", errno);
        if (n >= block_bytes_) {
            // Goes to the system as it is: a copy into the block would gain nothing.
            if (!send(reinterpret_cast<const char*>(bytes), n)) {
                error_ = errno != 0 ? errno : EIO;
                fail("write failed", error_);
            }
        } else {
            std::memcpy(block_.get(), bytes, n);
            used_ = n;
        }
    }
    written_ += n;
}

void OutputFile::write(std::string_view text) {
    write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void OutputFile::write_line(std::string_view text) {
    char* out = append_space(text.size() <= block_bytes_ - 2 ? text.size() + 2 : 0);
    if (out == nullptr) {
        write(text);
        write(std::string_view("\r\n"));
        return;
    }
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\r';
    out[text.size() + 1] = '\n';
}

char* OutputFile::append_space(size_t n) {
    if (fd_ < 0) fail("the file is closed", 0);
    if (n > block_bytes_) throw std::length_error("append_space: more bytes than the block");
    if (n == 0) return nullptr;
    if (n > block_bytes_ - used_ && !send_block()) fail("write failed", errno);
    char* at = block_.get() + used_;
    used_ += n;
    written_ += n;
    return at;
}

void OutputFile::flush() {
    if (fd_ < 0) fail("the file is closed", 0);
    if (!send_block()) fail("flush failed", errno);
}

void OutputFile::close() {
    if (fd_ < 0) return;
    errno = 0;
    const bool flushed = send_block();
    const int flush_error = errno;
    errno = 0;
    const bool closed = ::close(fd_) == 0;
    const int close_error = errno;
    fd_ = -1;
    block_.reset();
    if (!flushed) fail("flush failed", flush_error);
    if (!closed) fail("close failed", close_error);
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        send_block();
        ::close(fd_);
        fd_ = -1;
        block_.reset();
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
