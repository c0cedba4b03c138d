// Sequential output files of the exchange formats, with every write checked.
//
// A write that fails (disc full included, which often shows only when the buffer is
// flushed or the file closed) throws FormatError naming the file and the reason. Writers
// close their file with close(), which reports what the last flush found; the destructor
// closes without reporting, for the paths that leave by an exception anyway.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace tamvok::formats {

class OutputFile {
  public:
    // Creates the file, or empties it when it exists. Throws FormatError ("Cannot Open:
    // <path> (<reason>)") when it cannot be created.
    explicit OutputFile(const std::filesystem::path& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();

    const std::filesystem::path& path() const { return path_; }
    bool is_open() const { return file_ != nullptr; }
    // Bytes handed to the file so far.
    uint64_t bytes_written() const { return written_; }

    // Appends bytes. Throws FormatError when the write fails or the file is closed.
    void write(const uint8_t* bytes, size_t n);
    void write(std::string_view text);
    // text followed by carriage return and line feed.
    void write_line(std::string_view text);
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

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    uint64_t written_ = 0;
};

}  // namespace tamvok::formats
