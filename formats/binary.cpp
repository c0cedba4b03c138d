#include "formats/binary.h"

#include <cstring>
#include <sstream>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace fs = std::filesystem;

BinaryFile::BinaryFile(const fs::path& path) : path_(path), in_(path, std::ios::binary) {
    std::error_code ec;
    if (!in_ || fs::is_directory(path, ec)) throw FormatError("Cannot Open: " + path.string());
    size_ = fs::file_size(path, ec);
    if (ec) throw FormatError("Cannot Open: " + path.string());
}

void BinaryFile::read(uint64_t offset, size_t n, uint8_t* out, std::string_view what) {
    if (!contains(offset, n)) {
        throw FormatError(path_.string() + ": " + std::string(what) +
                          " lies outside the file (bytes " + std::to_string(offset + 1) + "-" +
                          std::to_string(offset + n) + " of " + std::to_string(size_) + ")");
    }
    if (loaded_) {
        if (n > 0) std::memcpy(out, memory_.data() + offset, n);
        return;
    }
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    if (!in_ || static_cast<size_t>(in_.gcount()) != n) {
        throw FormatError(path_.string() + ": cannot read " + std::string(what));
    }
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
    memory_ = read_all();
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
