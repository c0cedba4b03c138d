/*
 * Gathers a file's bytes in a block and hands full blocks to the system, from the caller's thread
 * or through a second thread that writes one block while the caller fills another. write,
 * write_line and append_space fill the block, send_block empties it, settle waits for the block in
 * flight, and stop_behind ends the thread before the descriptor is closed. The first failure stays
 * in error_ and later hand-overs fail with it, while errno carries the reason to the callers that
 * throw. The two threads share the fields of Behind under its mutex; a non-null bytes marks a
 * block in flight.
 */
#include "formats/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "formats/binary.h"
#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

// The thread writing behind: it writes the block it is given, one at a time, and keeps the
// first failure.
struct OutputFile::Behind {
    explicit Behind(int descriptor) : fd(descriptor), thread([this] { run(); }) {}

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stop || bytes != nullptr; });
            if (bytes == nullptr) return;  // stopped while idle
            const char* const block = bytes;
            const size_t n = count;
            lock.unlock();
            // error can be read without the lock here because this thread alone changes it. After
            // a failure a further block is dropped unwritten, so that no bytes land behind a gap.
            const bool sent = error == 0 && write_all(fd, block, n);
            // A failure that left errno at 0 counts as EIO, since 0 means no failure.
            const int failure = sent || error != 0 ? 0 : (errno != 0 ? errno : EIO);
            lock.lock();
            if (failure != 0) error = failure;
            // Must follow the write: once wait_idle sees nullptr, the writer takes this block back
            // and fills it.
            bytes = nullptr;
            changed.notify_all();
        }
    }

    // Waits until the block given before is written; the first failure, 0 when none.
    int wait_idle(std::unique_lock<std::mutex>& lock) {
        changed.wait(lock, [this] { return bytes == nullptr; });
        return error;
    }

    const int fd;
    std::mutex mutex;
    std::condition_variable changed;
    const char* bytes = nullptr;  // the block to write, nullptr while idle
    size_t count = 0;
    bool stop = false;
    int error = 0;
    std::thread thread;  // last: it starts once the rest is made
};

OutputFile::OutputFile(const fs::path& path) : OutputFile(path, 0) {}

OutputFile::OutputFile(const fs::path& path, size_t block_bytes, Handover handover)
    : path_(path),
      block_bytes_(block_bytes > 0 ? block_bytes : kSmallBlockBytes),
      handover_(handover) {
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

// A running thread survives the move: Behind lives on the heap with its own copy of the
// descriptor, and the blocks keep their addresses. The fd_ of -1 left in other makes its
// destructor do nothing.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      block_(std::move(other.block_)),
      block_bytes_(other.block_bytes_),
      handover_(other.handover_),
      spare_(std::move(other.spare_)),
      behind_(std::move(other.behind_)),
      used_(std::exchange(other.used_, 0)),
      error_(other.error_),
      written_(other.written_),
      on_file_(other.on_file_),
      in_flight_(std::exchange(other.in_flight_, 0)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The file held until now is sent and closed first; a failure there goes unreported.
        close_quietly();
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        block_ = std::move(other.block_);
        block_bytes_ = other.block_bytes_;
        handover_ = other.handover_;
        spare_ = std::move(other.spare_);
        behind_ = std::move(other.behind_);
        used_ = std::exchange(other.used_, 0);
        error_ = other.error_;
        written_ = other.written_;
        on_file_ = other.on_file_;
        in_flight_ = std::exchange(other.in_flight_, 0);
    }
    return *this;
}

OutputFile::~OutputFile() {
    close_quietly();
}

void OutputFile::close_quietly() {
    if (fd_ < 0) return;
    send_block();
    // The thread writes to the same descriptor, so it must be joined before the close.
    stop_behind();
    ::close(fd_);
    fd_ = -1;
    block_.reset();
}

void OutputFile::fail(std::string_view what, int error) {
    throw FormatError("Cannot Write: " + path_.string() + " (" + std::string(what) +
                      (error != 0 ? ": " + std::string(std::strerror(error)) : "") + ")");
}

bool OutputFile::send_block() {
    if (error_ != 0) {
        errno = error_;
        return false;
    }
    if (used_ == 0) return true;
    if (handover_ == Handover::kBehind) {
        if (!behind_) {
            try {
                spare_.reset(new char[block_bytes_]);
                behind_ = std::make_unique<Behind>(fd_);
            } catch (const std::exception&) {
                // No thread (or no room for a second block): the writer hands its blocks
                // over itself.
                handover_ = Handover::kInline;
                spare_.reset();
                // handover_ is kInline by now, so this call takes the path at the end and cannot
                // recurse again. used_ is untouched, so the block's bytes are still sent.
                return send_block();
            }
        }
        std::unique_lock<std::mutex> lock(behind_->mutex);
        if (const int failure = behind_->wait_idle(lock); failure != 0) {
            error_ = failure;
            used_ = 0;
            errno = error_;
            return false;
        }
        // The thread is idle without an error, so the block given before is wholly written. With
        // two full blocks of 1 MiB, the first hand-over leaves on_file_ at 0 and in_flight_ at
        // 1048576; the second moves that amount into on_file_.
        on_file_ += std::exchange(in_flight_, 0);
        // The thread writes the full block; the writer goes on in the other.
        std::swap(block_, spare_);
        behind_->bytes = spare_.get();
        behind_->count = std::exchange(used_, 0);
        in_flight_ = behind_->count;
        behind_->changed.notify_all();
        return true;
    }
    // Cleared before the write, so a block that failed is not sent a second time by a later flush
    // or the destructor.
    const size_t n = std::exchange(used_, 0);
    if (write_all(fd_, block_.get(), n, &on_file_)) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
}

bool OutputFile::settle() {
    // Once error_ is set the thread has no block in hand, so there is nothing to wait for.
    if (error_ == 0 && behind_) {
        std::unique_lock<std::mutex> lock(behind_->mutex);
        error_ = behind_->wait_idle(lock);
        if (error_ == 0) on_file_ += std::exchange(in_flight_, 0);
    }
    errno = error_;
    return error_ == 0;
}

bool OutputFile::stop_behind() {
    const bool settled = settle();
    if (behind_) {
        {
            std::lock_guard<std::mutex> lock(behind_->mutex);
            behind_->stop = true;
            behind_->changed.notify_all();
        }
        behind_->thread.join();
        behind_.reset();
        spare_.reset();
    }
    // Joining and freeing may change errno, which close reads as the reason of the failure.
    errno = error_;
    return settled;
}

void OutputFile::write(const uint8_t* bytes, size_t n) {
    if (fd_ < 0) fail("the file is closed", 0);
    if (n == 0) return;
    // A block filled to the last byte stays until the next bytes come. With a block of 65536 and
    // 65000 used, 536 bytes still fit; 600 bytes send the 65000 first and then start the emptied
    // block.
    if (n <= block_bytes_ - used_) {
        std::memcpy(block_.get() + used_, bytes, n);
        used_ += n;
    } else {
        if (!send_block()) fail("write failed", errno);
        // send_block may just have given a block to the thread. settle waits for it, or the direct
        // write could get ahead of it in the file.
        if (n >= block_bytes_) {
            // Goes to the system as it is: a copy into the block would gain nothing.
            if (!settle()) fail("write failed", errno);
            if (!write_all(fd_, reinterpret_cast<const char*>(bytes), n, &on_file_)) {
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
    // A line that cannot fit the block with its two end bytes asks for 0 bytes and gets nullptr,
    // which leads to the plain writes. With a block of 65536, a text of 65534 is still built in
    // place.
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
    // Counted before the caller has filled them: a send_block in between would hand the bytes over
    // as they stand and, when writing behind, swap the block away from the returned pointer.
    used_ += n;
    written_ += n;
    return at;
}

void OutputFile::flush() {
    if (fd_ < 0) fail("the file is closed", 0);
    if (!send_block() || !settle()) fail("flush failed", errno);
}

void OutputFile::close() {
    if (fd_ < 0) return;
    errno = 0;
    const bool sent = send_block();
    // stop_behind stands first so that the thread is ended even when send_block failed.
    const bool flushed = stop_behind() && sent;
    const int flush_error = errno;
    errno = 0;
    const bool closed = ::close(fd_) == 0;
    const int close_error = errno;
    // The file counts as closed before either failure is thrown, so the destructor does not close
    // the descriptor again.
    fd_ = -1;
    block_.reset();
    if (!flushed) fail("flush failed", flush_error);
    if (!closed) fail("close failed", close_error);
}

void OutputFile::discard() {
    close_quietly();
    // Only a regular file is removed: an output named by the user may be a device.
    std::error_code ec;
    if (fs::is_regular_file(path_, ec)) fs::remove(path_, ec);
}

bool OutputCheckpoint::cut_back() const {
    bool cut = true;
    // One file that cannot be cut does not keep the others from being cut. With 8000 bytes
    // remembered, a file of 9500 is cut to 8000 and one of 7200 is left alone.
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
