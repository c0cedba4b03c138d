/*
 * Serves the records of a fixed-width binary file out of a buffer that holds a run of consecutive
 * records. Both constructors derive the record count from the file size; record() uses that count
 * to bound its reads, and first_ and loaded_ to tell whether the buffer already covers a request.
 */
#include "formats/fixed_records.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace {

// Bytes read from the file at a time (whole records).
constexpr size_t kChunkBytes = 64 * 1024;

}  // namespace

// A width of 0 becomes 1, because the width divides the file size here and in later calls.
FixedRecordFile::FixedRecordFile(const std::filesystem::path& path, size_t width)
    : file_(path), width_(width == 0 ? 1 : width) {
    count_records();
}

FixedRecordFile::FixedRecordFile(BinaryFile file, size_t width)
    : file_(std::move(file)), width_(width == 0 ? 1 : width) {
    count_records();
}

void FixedRecordFile::count_records() {
    const uint64_t whole = file_.size() / width_;
    if (whole > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw FormatError(file_.path().string() +
                          ": more records than a record number can reach (" +
                          std::to_string(whole) + ")");
    }
    count_ = static_cast<int32_t>(whole);
}

void FixedRecordFile::require_whole_records() const {
    if (!has_partial_record()) return;
    throw FormatError(file_.path().string() + ": record " + std::to_string(count_ + 1) +
                      " is cut short (" + std::to_string(file_.size() % width_) + " of " +
                      std::to_string(width_) + " bytes)");
}

const uint8_t* FixedRecordFile::record(int32_t recno) {
    if (recno < 1) {
        throw FormatError(file_.path().string() + ": record " + std::to_string(recno) +
                          " does not exist (records are numbered from 1)");
    }
    if (recno > count_) {
        // Only the number right after the last whole record can name the cut one: with width 100
        // and 1050 bytes, record 11 throws (50 of 100 bytes) and record 12 gives nullptr.
        if (recno == count_ + 1) require_whole_records();
        return nullptr;
    }
    // A chunk starts at the requested record, so rising record numbers reuse it, while stepping
    // backwards past its start reads again.
    if (recno < first_ || recno >= first_ + loaded_) {
        const int32_t per_chunk = static_cast<int32_t>(std::max<size_t>(1, kChunkBytes / width_));
        // Width 100 gives 655 records a chunk, but record 1000 of 1200 loads just the 201 that
        // remain.
        const int32_t n = std::min(per_chunk, count_ - recno + 1);
        // Marked empty first, so that a read that throws leaves no range claiming the overwritten
        // buffer.
        loaded_ = 0;
        chunk_.resize(static_cast<size_t>(n) * width_);
        const uint64_t offset = static_cast<uint64_t>(recno - 1) * width_;
        // The message naming the record is made only when the read fails.
        if (!file_.try_read(offset, chunk_.size(), chunk_.data())) {
            file_.read(offset, chunk_.size(), chunk_.data(), "record " + std::to_string(recno));
        }
        first_ = recno;
        loaded_ = n;
    }
    return chunk_.data() + static_cast<size_t>(recno - first_) * width_;
}

}  // namespace tamvok::formats
