#include "formats/binary.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <limits>
#include <mutex>
#include <sstream>
#include <utility>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

namespace {

// The copy with a mapping under way on this thread: where a bus error returns to.
thread_local sigjmp_buf* mapping_copy_jump = nullptr;
struct sigaction bus_before {};

// A bus error in a copy with a mapping returns to the copy, which reports it; any other
// goes to the handling there was before.
void on_bus_error(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* jump = mapping_copy_jump) {
        mapping_copy_jump = nullptr;
        siglongjmp(*jump, 1);
    }
    if ((bus_before.sa_flags & SA_SIGINFO) != 0 && bus_before.sa_sigaction != nullptr) {
        bus_before.sa_sigaction(signal, info, context);
        return;
    }
    if (bus_before.sa_handler != SIG_DFL && bus_before.sa_handler != SIG_IGN &&
        bus_before.sa_handler != nullptr) {
        bus_before.sa_handler(signal);
        return;
    }
    // Otherwise what the system does with a bus error: the process ends (ignoring one
    // would run the faulting instruction again for ever).
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

}  // namespace

bool copy_mapped(void* to, const void* from, size_t n) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        // Not blocked while handled: the jump out of the handler leaves the mask as it was.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &bus_before);
    });
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) return false;
    mapping_copy_jump = &jump;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    mapping_copy_jump = nullptr;
    return true;
}

BinaryFile::BinaryFile(const fs::path& path) : path_text_(path.string()), path_(path) {
    adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

BinaryFile::BinaryFile(int fd, const fs::path& path) : path_text_(path.string()), path_(path) {
    adopt(fd);
}

BinaryFile BinaryFile::adopt_named(int fd, std::string path) {
    BinaryFile file;
    file.path_text_ = std::move(path);
    file.adopt(fd);
    return file;
}

BinaryFile BinaryFile::adopt_small_named(int fd, std::string path, size_t max_bytes) {
    if (fd < 0 || max_bytes == 0) return adopt_named(fd, std::move(path));
    // One buffer per thread for the first read of every file.
    thread_local std::vector<uint8_t> first;
    if (first.size() < max_bytes) first.resize(max_bytes);
    auto read_some = [fd](uint8_t* out, size_t n) {
        ssize_t got = 0;
        do {
            got = ::read(fd, out, n);
        } while (got < 0 && errno == EINTR);
        return got;
    };
    const ssize_t n = read_some(first.data(), max_bytes);
    if (n <= 0 || static_cast<size_t>(n) >= max_bytes) return adopt_named(fd, std::move(path));
    // A read shorter than asked for may end at the end of the file, or at a place that could
    // not be read (a damaged disc), or at what a pipe holds for now: only a next read that
    // gives nothing says it is the end. Anything else is taken as adopt_named takes it, and
    // read by its places.
    uint8_t more = 0;
    if (read_some(&more, 1) != 0) return adopt_named(fd, std::move(path));
    BinaryFile file;
    file.path_text_ = std::move(path);
    file.fd_ = fd;
    file.size_ = static_cast<uint64_t>(n);
    file.regular_ = true;
    file.copy_.assign(first.data(), first.data() + n);
    file.memory_ = file.copy_.data();
    file.loaded_ = true;
    return file;
}

void BinaryFile::identify() const {
    if (identified_ || fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return;
    device_ = static_cast<uint64_t>(st.st_dev);
    inode_ = static_cast<uint64_t>(st.st_ino);
    identified_ = true;
}

void BinaryFile::adopt(int fd) {
    // One descriptor for the whole life of the object: its size and identity from one
    // fstat, its bytes read at their offsets.
    struct stat st {};
    if (fd < 0) throw FormatError("Cannot Open: " + path_text_);
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FormatError("Cannot Open: " + path_text_);
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
    device_ = static_cast<uint64_t>(st.st_dev);
    inode_ = static_cast<uint64_t>(st.st_ino);
    identified_ = true;
    regular_ = S_ISREG(st.st_mode);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : path_text_(std::move(other.path_text_)),
      path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      device_(other.device_),
      inode_(other.inode_),
      identified_(other.identified_),
      regular_(other.regular_),
      memory_(std::exchange(other.memory_, nullptr)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      copy_(std::move(other.copy_)),  // its bytes stay where memory_ points
      loaded_(std::exchange(other.loaded_, false)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (mapped_ != nullptr) ::munmap(mapped_, static_cast<size_t>(size_));
        if (fd_ >= 0) ::close(fd_);
        path_text_ = std::move(other.path_text_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        device_ = other.device_;
        inode_ = other.inode_;
        identified_ = other.identified_;
        regular_ = other.regular_;
        memory_ = std::exchange(other.memory_, nullptr);
        mapped_ = std::exchange(other.mapped_, nullptr);
        copy_ = std::move(other.copy_);
        loaded_ = std::exchange(other.loaded_, false);
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    if (mapped_ != nullptr) ::munmap(mapped_, static_cast<size_t>(size_));
    if (fd_ >= 0) ::close(fd_);
}

bool pread_exact(int fd, uint64_t offset, void* out, size_t n) {
    auto* to = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, to + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

namespace {

// Hands the bytes to put (a write or a pwrite at the given position) until all are taken.
template <typename Put>
bool put_all(const void* bytes, size_t n, Put&& put, uint64_t* taken = nullptr) {
    const auto* from = static_cast<const uint8_t*>(bytes);
    size_t done = 0;
    while (done < n) {
        const ssize_t put_now = put(from + done, n - done, done);
        if (put_now < 0 && errno == EINTR) continue;
        if (put_now < 0) return false;
        if (put_now == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(put_now);
        if (taken != nullptr) *taken += static_cast<uint64_t>(put_now);
    }
    return true;
}

}  // namespace

bool pwrite_all(int fd, uint64_t offset, const void* bytes, size_t n) {
    return put_all(bytes, n, [&](const uint8_t* from, size_t left, size_t done) {
        return ::pwrite(fd, from, left, static_cast<off_t>(offset + done));
    });
}

bool write_all(int fd, const void* bytes, size_t n, uint64_t* taken) {
    return put_all(
        bytes, n, [&](const uint8_t* from, size_t left, size_t) { return ::write(fd, from, left); },
        taken);
}

bool BinaryFile::try_read(uint64_t offset, size_t n, uint8_t* out) {
    if (!contains(offset, n)) return false;
    if (loaded_) {
        if (n > 0) std::memcpy(out, memory_ + offset, n);
        return true;
    }
    return pread_exact(fd_, offset, out, n);
}

void BinaryFile::read(uint64_t offset, size_t n, uint8_t* out, std::string_view what) {
    if (try_read(offset, n, out)) return;
    if (!contains(offset, n)) {
        throw FormatError(path_text_ + ": " + std::string(what) +
                          " lies outside the file (bytes " + std::to_string(offset + 1) + "-" +
                          std::to_string(offset + n) + " of " + std::to_string(size_) + ")");
    }
    throw FormatError(path_text_ + ": cannot read " + std::string(what));
}

std::vector<uint8_t> BinaryFile::read(uint64_t offset, size_t n, std::string_view what) {
    std::vector<uint8_t> out(n);
    read(offset, n, out.data(), what);
    return out;
}

std::vector<uint8_t> BinaryFile::read_all() {
    return read(0, static_cast<size_t>(size_), "the file");
}

void BinaryFile::load() {
    if (loaded_) return;
    // A mapping costs no copy and no memory of the process's own: the pages are the page
    // cache's, dropped by the kernel when memory is short.
    struct stat st {};
    if (size_ > 0 && size_ <= std::numeric_limits<size_t>::max() && ::fstat(fd_, &st) == 0 &&
        static_cast<uint64_t>(st.st_size) == size_) {
        // Pages of a file that memory holds easily are mapped at once, which costs far less
        // than a fault per page as the reader goes.
        const int populate = size_ <= (uint64_t{1} << 30) ? MAP_POPULATE : 0;
        void* p =
            ::mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE | populate, fd_, 0);
        if (p != MAP_FAILED) {
            mapped_ = p;
            memory_ = static_cast<const uint8_t*>(p);
        }
    }
    if (mapped_ == nullptr) {
        copy_ = read_all();
        memory_ = copy_.data();
    }
    loaded_ = true;
}

std::vector<uint8_t> read_file_bytes(const fs::path& path) {
    return BinaryFile(path).read_all();
}

void write_file_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw FormatError("Cannot Write: " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw FormatError("Cannot Write: " + path.string());
}

void write_encoded_file(const fs::path& path, const std::function<std::vector<uint8_t>()>& encode) {
    std::vector<uint8_t> bytes;
    try {
        bytes = encode();
    } catch (const FormatError& e) {
        throw FormatError(path.string() + ": " + e.what());
    }
    write_file_bytes(path, bytes);
}

void write_text_lines(const fs::path& path, const std::vector<std::string>& lines) {
    constexpr std::string_view kLineEnd = "\r\n";
    std::vector<uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.insert(bytes.end(), kLineEnd.begin(), kLineEnd.end());
    }
    write_file_bytes(path, bytes);
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> read_text_lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || fs::is_directory(path, ec)) throw FormatError("Cannot Open: " + path.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw FormatError("Cannot Read: " + path.string());
    return split_lines(buffer.str());
}

}  // namespace tamvok::formats
