// Sequential output files of the exchange formats and the search outputs, with every write
// checked. Bytes gather in a block of the file's own and go to the system a block at a time
// (1 MiB for a file opened with large blocks), so that a writer of many short records makes
// one system call per block rather than one per record. A writer of fixed records may make
// its record in place in the block (append_space), saving a copy. A large file may be
// written behind: a thread of the file's own hands each full block to the system while the
// writer fills the next, so that a writer with work of its own between records waits for
// the disc only at the close. The file tells how many of its bytes the system has, so that
// a caller can record what the file holds only once it holds it.
//
// A write that fails (disc full included, which often shows only when the buffer is
// flushed or the file closed) throws FormatError naming the file and the reason. Writers
// close their file with close(), which reports what the last flush found; the destructor
// closes without reporting, for the paths that leave by an exception anyway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace tamvok::formats {

// An output file, the bytes handed to it so far, and how many of them the system has (the
// rest wait in the file's block).
struct FileLength {
    std::filesystem::path path;
    uint64_t bytes = 0;
    uint64_t on_file = 0;
};

// The same without the file's name, for a caller that asks after every survey.
struct OutputBytes {
    uint64_t bytes = 0;
    uint64_t on_file = 0;
};

class OutputFile {
  public:
    static constexpr size_t kBlockBytes = size_t{1} << 20;
    // The block of a file opened without a size of its own.
    static constexpr size_t kSmallBlockBytes = size_t{64} << 10;

    // Creates the file, or empties it when it exists. Throws FormatError ("Cannot Open:
    // <path> (<reason>)") when it cannot be created.
    explicit OutputFile(const std::filesystem::path& path);
    // How full blocks reach the system: from the writer's own thread, or written behind
    // (the thread starts when the first block is full; a failure of a block written behind
    // is reported by the next hand-over, flush or close).
    enum class Handover { kInline, kBehind };
    // The same with a block of block_bytes (0: kSmallBlockBytes).
    OutputFile(const std::filesystem::path& path, size_t block_bytes,
               Handover handover = Handover::kInline);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();

    const std::filesystem::path& path() const { return path_; }
    bool is_open() const { return fd_ >= 0; }
    // Bytes handed to the file so far.
    uint64_t bytes_written() const { return written_; }
    // Of those, the bytes the system has taken (a block written behind counts once its
    // thread has written it).
    uint64_t bytes_on_file() const { return on_file_; }
    FileLength length() const { return {path_, written_, on_file_}; }
    OutputBytes progress() const { return {written_, on_file_}; }

    // Appends bytes. Throws FormatError when the write fails or the file is closed.
    void write(const uint8_t* bytes, size_t n);
    void write(std::string_view text);
    // text followed by carriage return and line feed.
    void write_line(std::string_view text);
    // Room for the next n bytes of the file, in the block: the caller fills all n before
    // any other call on the file. n must not exceed the block (std::length_error). Throws
    // FormatError as write does.
    char* append_space(size_t n);
    // Hands the buffered bytes to the system. Throws FormatError on failure.
    void flush();
    // Flushes and closes. Throws FormatError when either fails. Closing a closed file does
    // nothing.
    void close();
    // Closes without reporting and deletes the file (a per-survey output that received
    // nothing, or one left incomplete).
    void discard();

  private:
    [[noreturn]] void fail(std::string_view what, int error);
    // Hands the block's bytes to the system (or to the thread writing behind); false with
    // errno set when that fails (the failure is kept: every later flush fails the same way).
    bool send_block();
    // Waits until the thread writing behind, if any, has written what it was given; false
    // with errno set when a block failed.
    bool settle();
    // settle(), then ends the thread writing behind.
    bool stop_behind();
    // Sends what is left, ends the thread and closes the descriptor, without reporting.
    void close_quietly();

    struct Behind;  // the thread writing behind and what it shares with the writer

    std::filesystem::path path_;
    int fd_ = -1;
    std::unique_ptr<char[]> block_;  // the file's block
    size_t block_bytes_ = 0;
    Handover handover_ = Handover::kInline;
    std::unique_ptr<char[]> spare_;  // written behind: the block the thread writes
    std::unique_ptr<Behind> behind_;
    size_t used_ = 0;  // bytes in the block not yet handed to the system
    int error_ = 0;    // the errno of a failed hand-over, 0 while none failed
    uint64_t written_ = 0;
    uint64_t on_file_ = 0;
    size_t in_flight_ = 0;  // written behind: the bytes of the block the thread was given
};

// The lengths of a run's output files at a point the run may have to return to: the end of
// the last survey whose record count is written into the search results. A run stopped by
// a failure in the middle of a survey cuts its files back to that point, so that the counts
// written describe exactly what the files hold.
class OutputCheckpoint {
  public:
    // Remembers these lengths in place of those remembered before.
    void record(std::vector<FileLength> lengths) { lengths_ = std::move(lengths); }
    // Once the files are closed: cuts each remembered regular file that is longer than its
    // remembered length back to it (a device, or a file a failed write left shorter, stays
    // as it is). False when a file could not be cut.
    bool cut_back() const;

  private:
    std::vector<FileLength> lengths_;
};

}  // namespace tamvok::formats
