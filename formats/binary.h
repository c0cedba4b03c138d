// Little-endian binary values and checked access to binary files.
//
// Values are decoded byte by byte (never by casting a buffer to a struct), and every read
// of a file is checked against the file's size first.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::formats {

inline int16_t get_i16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline uint16_t get_u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int32_t get_i32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}
inline float get_f32(const uint8_t* p) {
    uint32_t bits = static_cast<uint32_t>(get_i32(p));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline double get_f64(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}
inline std::string get_text(const uint8_t* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

inline void put_i16(uint8_t* p, int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xff);
    p[1] = static_cast<uint8_t>(u >> 8);
}
inline void put_i32(uint8_t* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xff);
}
inline void put_f32(uint8_t* p, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    put_i32(p, static_cast<int32_t>(bits));
}
inline void put_f64(uint8_t* p, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xff);
}
// Writes text into n bytes, cut or blank-padded.
inline void put_text(uint8_t* p, std::string_view text, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

// Appending little-endian values to a byte buffer.
class ByteWriter {
  public:
    void i16(int16_t v) {
        grow(2, [&](uint8_t* p) { put_i16(p, v); });
    }
    void i32(int32_t v) {
        grow(4, [&](uint8_t* p) { put_i32(p, v); });
    }
    void f32(float v) {
        grow(4, [&](uint8_t* p) { put_f32(p, v); });
    }
    void f64(double v) {
        grow(8, [&](uint8_t* p) { put_f64(p, v); });
    }
    void text(std::string_view t, size_t n) {
        grow(n, [&](uint8_t* p) { put_text(p, t, n); });
    }
    void zeros(size_t n) { bytes_.resize(bytes_.size() + n, 0); }
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    template <typename F>
    void grow(size_t n, F&& fill) {
        size_t at = bytes_.size();
        bytes_.resize(at + n);
        fill(bytes_.data() + at);
    }
    std::vector<uint8_t> bytes_;
};

// Reads exactly n bytes at offset of an open file, carrying on after a signal; false when
// the file ends first or the read fails (errno says why, EIO at the end of the file).
bool pread_exact(int fd, uint64_t offset, void* out, size_t n);
// Writes all n bytes at offset of an open file, or at its current position, carrying on
// after a signal and after a short write; false when the system takes no more (errno says
// why, EIO when it took nothing and gave no reason). write_all adds the bytes the system
// took, failure or not, to *taken when given.
bool pwrite_all(int fd, uint64_t offset, const void* bytes, size_t n);
bool write_all(int fd, const void* bytes, size_t n, uint64_t* taken = nullptr);
// Copies n bytes into or out of the shared mapping of a file (the system's own pages of the
// file: bytes copied in are the file's at once, without a write call). False, with nothing
// else happening, when the pages can no longer be had (the file was cut short since it was
// mapped, or a page could not be read), which the system reports with a bus error that
// would otherwise end the process.
bool copy_mapped(void* to, const void* from, size_t n);

// A binary file opened for reading, with every read checked against its size.
class BinaryFile {
  public:
    // Throws FormatError ("Cannot Open: <path>") when the file cannot be opened.
    explicit BinaryFile(const std::filesystem::path& path);
    // The file open on descriptor fd (which the object owns from now on, and closes),
    // known as path. Throws FormatError ("Cannot Open: <path>") when it is not a file.
    BinaryFile(int fd, const std::filesystem::path& path);
    // The same with the path as text: the path object is made only when asked for (a
    // reader opening many small files pays for it only in a message).
    static BinaryFile adopt_named(int fd, std::string path);
    // The same for a file that is mostly small: one read of up to max_bytes, and a file
    // that proves shorter is held whole in memory without asking the system for its size
    // (a reader of many small files saves a system call on each). A file of max_bytes or
    // more, an empty one and one that cannot be read are taken as adopt_named takes them.
    static BinaryFile adopt_small_named(int fd, std::string path, size_t max_bytes);

    const std::filesystem::path& path() const {
        if (!path_) path_.emplace(path_text_);
        return *path_;
    }
    const std::string& path_text() const { return path_text_; }
    uint64_t size() const { return size_; }
    // True when bytes [offset, offset + n) lie inside the file.
    bool contains(uint64_t offset, uint64_t n) const {
        return offset <= size_ && n <= size_ - offset;
    }
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    ~BinaryFile();

    // Reads n bytes at offset into out. Throws FormatError naming the file and the place
    // (what) when the bytes do not lie inside the file or cannot be read.
    void read(uint64_t offset, size_t n, uint8_t* out, std::string_view what);
    std::vector<uint8_t> read(uint64_t offset, size_t n, std::string_view what);
    // The same without a message: false when the bytes do not lie inside the file or cannot
    // be read. Readers that name the place in their message build it only then.
    bool try_read(uint64_t offset, size_t n, uint8_t* out);
    // The whole file.
    std::vector<uint8_t> read_all();
    // Makes the whole file readable from memory once (mapped read-only, or read when it
    // cannot be mapped); later reads are served from there, for readers that visit much of
    // a file in an order of their own. Throws FormatError when it cannot.
    void load();
    bool loaded() const { return loaded_; }
    // Bytes [offset, offset + n) of a loaded file in memory; nullptr when the file is not
    // loaded or the bytes do not lie inside it. Valid while the file is open.
    const uint8_t* view(uint64_t offset, uint64_t n) const {
        return loaded_ && contains(offset, n) ? memory_ + offset : nullptr;
    }
    // The file's device and inode (which file it is, whatever its name).
    uint64_t device() const {
        identify();
        return device_;
    }
    uint64_t inode() const {
        identify();
        return inode_;
    }
    // A regular file (not a device, a pipe or a socket).
    bool regular() const { return regular_; }

  private:
    void adopt(int fd);
    BinaryFile() = default;
    std::string path_text_;
    mutable std::optional<std::filesystem::path> path_;  // made from path_text_ when asked
    int fd_ = -1;
    uint64_t size_ = 0;
    // Asks the system for the device and inode when they are not known yet.
    void identify() const;
    mutable uint64_t device_ = 0;
    mutable uint64_t inode_ = 0;
    mutable bool identified_ = false;
    bool regular_ = false;
    const uint8_t* memory_ = nullptr;  // the loaded file: mapped_, or copy_'s bytes
    void* mapped_ = nullptr;
    std::vector<uint8_t> copy_;
    bool loaded_ = false;
};

// Reads a whole file. Throws FormatError when it cannot be read.
std::vector<uint8_t> read_file_bytes(const std::filesystem::path& path);
// Writes bytes to a file (created or replaced). Throws FormatError on failure.
void write_file_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Writes the bytes that encode returns; a FormatError of encode is prefixed with the path.
void write_encoded_file(const std::filesystem::path& path,
                        const std::function<std::vector<uint8_t>()>& encode);
// Writes lines to a file (created or replaced), each followed by CR LF. Throws FormatError
// on failure.
void write_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The lines of a text file, CR LF or LF ended (the line ends removed; a last line without
// a line end is kept). Throws FormatError when the file cannot be read.
std::vector<std::string> read_text_lines(const std::filesystem::path& path);
// Splits text into lines the same way.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace tamvok::formats
