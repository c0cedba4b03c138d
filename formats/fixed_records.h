// Binary files of fixed-length records numbered from 1 (the direct-access files of the
// survey data), read in chunks with every record checked against the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "formats/binary.h"

namespace tamvok::formats {

// A stored int32 or int16, little-endian, or big-endian when swapped (the workers'
// byte-swap switch).
inline int32_t get_i32_stored(const uint8_t* p, bool swapped) {
    if (!swapped) return get_i32(p);
    const uint8_t r[4] = {p[3], p[2], p[1], p[0]};
    return get_i32(r);
}
inline int16_t get_i16_stored(const uint8_t* p, bool swapped) {
    if (!swapped) return get_i16(p);
    const uint8_t r[2] = {p[1], p[0]};
    return get_i16(r);
}

class FixedRecordFile {
  public:
    // Throws FormatError ("Cannot Open: <path>") when the file cannot be opened, and when
    // it holds more records than an int32 record number can reach.
    FixedRecordFile(const std::filesystem::path& path, size_t width);
    // The same over a file already open. Throws FormatError as above.
    FixedRecordFile(BinaryFile file, size_t width);

    const std::filesystem::path& path() const { return file_.path(); }
    const BinaryFile& file() const { return file_; }
    size_t width() const { return width_; }
    uint64_t size() const { return file_.size(); }
    // Number of whole records.
    int32_t record_count() const { return count_; }
    // The file ends in a part of a record.
    bool has_partial_record() const { return file_.size() % width_ != 0; }

    // The bytes of record recno (valid until the next call), or nullptr beyond the last
    // whole record. Throws FormatError for a record number below 1 and for the partial
    // record at the end of a damaged file.
    const uint8_t* record(int32_t recno);
    // Throws FormatError when the file ends in a partial record.
    void require_whole_records() const;

  private:
    void count_records();
    BinaryFile file_;
    size_t width_;
    int32_t count_ = 0;
    // Records [first_, first_ + loaded_) in chunk_.
    std::vector<uint8_t> chunk_;
    int32_t first_ = 0;
    int32_t loaded_ = 0;
};

}  // namespace tamvok::formats
