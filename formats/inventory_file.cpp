/*
 * Reads inventory files by record location and computes the link words that thread their entries
 * into sort order. RecordFile turns a location and offset into the byte position (loc - 1) *
 * record_bytes_ + offset and takes the bytes from memory when the file is loaded. sort_links
 * orders entry indexes, which count from 0 in file order, and translates neighbours into locations
 * through locs; next_group_locations does the same for the skip links. In both lists loceof marks
 * the end.
 */
#include "formats/inventory_file.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tamvok::formats::inventory {

namespace fs = std::filesystem;

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string kind_letters(std::string_view database_id) {
    if (database_id.size() < 3) return "";
    return std::string{lower(database_id[0]), lower(database_id[1]), lower(database_id[2])};
}

std::string loc_text(int32_t loc) {
    return "entry at location " + std::to_string(loc);
}

// Where one text is the start of the other, the shorter sorts first: "AB" before "ABC". memcmp is
// skipped at length 0 because an empty view may hold a null pointer.
int compare_bytes(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Reading ----------------------------------------------------------------------------------

RecordFile::RecordFile(const fs::path& path, int record_bytes)
    : file_(path), record_bytes_(record_bytes) {}

bool RecordFile::contains(int32_t loc, size_t offset, size_t n) const {
    // Must precede the cast: location 0 would give -1, which becomes a huge unsigned position.
    if (loc < 1) return false;
    return file_.contains(static_cast<uint64_t>(loc - 1) * record_bytes_ + offset, n);
}

void RecordFile::read_header(size_t n, uint8_t* out) {
    file_.read(0, n, out, "inventory header");
}

void RecordFile::read_run(int32_t loc, size_t offset, size_t n, uint8_t* out,
                          std::string_view what) {
    if (loc >= 1) {
        const uint64_t at = static_cast<uint64_t>(loc - 1) * record_bytes_ + offset;
        // A loaded file's bytes are copied from memory at once.
        if (const uint8_t* bytes = file_.view(at, n); bytes != nullptr) {
            if (n > 0) std::memcpy(out, bytes, n);
            return;
        }
        if (file_.try_read(at, n, out)) return;
    }
    std::string place = loc_text(loc) + ", " + std::string(what);
    if (loc < 1) throw FormatError(path().string() + ": " + place + ": not a record of the file");
    // Repeats the failed read through the call that takes a place, so the error names location and
    // field. The text is built only on this path, not for reads that succeed.
    file_.read(static_cast<uint64_t>(loc - 1) * record_bytes_ + offset, n, out, place);
}

std::string RecordFile::read_text(int32_t loc, size_t offset, size_t n, std::string_view what) {
    std::string text(n, ' ');
    read_run(loc, offset, n, reinterpret_cast<uint8_t*>(text.data()), what);
    return text;
}

int32_t RecordFile::read_i32(int32_t loc, size_t offset, std::string_view what) {
    uint8_t b[4];
    read_run(loc, offset, 4, b, what);
    return get_i32(b);
}

std::string_view RecordFile::view_text(int32_t loc, size_t offset, size_t n,
                                       std::string_view what) {
    if (loc >= 1) {
        const uint8_t* p = file_.view(static_cast<uint64_t>(loc - 1) * record_bytes_ + offset, n);
        if (p != nullptr) return {reinterpret_cast<const char*>(p), n};
    }
    // The buffer needs its full length before read_run writes n bytes into it. Text from an
    // earlier call on an unloaded file is overwritten here, so comparing two fields needs a copy
    // of the first.
    scratch_.resize(n);
    read_run(loc, offset, n, reinterpret_cast<uint8_t*>(scratch_.data()), what);
    return scratch_;
}

void RecordFile::read_nav_record(int32_t loc, size_t fixed_bytes, int32_t i, uint8_t* out) {
    // Tested before the conversion to size_t, where a negative i would wrap. With 40-byte records
    // and fixed_bytes 80, record 2 starts at offset 160.
    if (i < 0) {
        throw FormatError(path().string() + ": " + loc_text(loc) + ": no navigation record " +
                          std::to_string(i));
    }
    const size_t record = static_cast<size_t>(record_bytes_);
    const size_t offset = fixed_bytes + static_cast<size_t>(i) * record;
    if (loc >= 1 &&
        file_.try_read(static_cast<uint64_t>(loc - 1) * record_bytes_ + offset, record, out)) {
        return;
    }
    read_run(loc, offset, record, out, "navigation record " + std::to_string(i + 1));
}

void check_header_words(const fs::path& path, int32_t first_loc, int64_t record_count,
                        int32_t loceof, std::initializer_list<StartWord> starts) {
    const std::string first = std::to_string(first_loc);
    // One past the last record, since loceof points behind the last entry: a file of 10 records
    // allows loceof up to 11.
    const int64_t last = record_count + 1;
    if (loceof < first_loc || loceof > last) {
        throw FormatError(path.string() + ": inventory header: loceof " + std::to_string(loceof) +
                          " lies outside records " + first + "-" + std::to_string(last));
    }
    for (const StartWord& start : starts) {
        if (start.loc != 0 && (start.loc < first_loc || start.loc > loceof)) {
            throw FormatError(path.string() + ": inventory header: " + start.name + " " +
                              std::to_string(start.loc) + " lies outside records " + first + "-" +
                              std::to_string(loceof));
        }
    }
}

// Linking ----------------------------------------------------------------------------------

std::vector<int32_t> next_group_locations(const std::vector<size_t>& order,
                                          const std::vector<std::string>& group,
                                          const std::vector<int32_t>& locs, int32_t loceof) {
    const size_t n = order.size();
    std::vector<int32_t> next(n);
    int32_t next_group = loceof;
    // Walks backwards so the next group's start is already known. Groups A, A, B at locations 5,
    // 8, 12 with loceof 20 give 12, 12, 20.
    for (size_t j = n; j-- > 0;) {
        const size_t i = order[j];
        if (j + 1 < n && group[order[j + 1]] != group[i]) next_group = locs[order[j + 1]];
        next[i] = next_group;
    }
    return next;
}

SortLinks sort_links(const SortKeys& keys, const std::vector<int32_t>& locs, int32_t loceof,
                     bool by_source) {
    const size_t n = locs.size();
    const std::vector<std::string>& numbers = keys.numbers;
    const std::vector<std::string>& sources = keys.sources;
    const std::vector<std::string>& blocks = keys.blocks;
    SortLinks links;
    std::vector<size_t>& seq = links.order;
    seq.resize(n);
    std::iota(seq.begin(), seq.end(), size_t{0});
    // Entries with equal keys keep their file order, so the links come out the same on each run.
    std::stable_sort(seq.begin(), seq.end(), [&](size_t a, size_t b) {
        if (by_source) {
            int c = compare_bytes(sources[a], sources[b]);
            if (c != 0) return c < 0;
        }
        return compare_bytes(numbers[a], numbers[b]) < 0;
    });

    links.chain.resize(n);
    // For locations 5, 8, 12 sorted as 12, 5, 8, the entry at 12 links to 5, 5 to 8, and 8 to
    // loceof.
    for (size_t j = 0; j < n; ++j) links.chain[seq[j]] = j + 1 < n ? locs[seq[j + 1]] : loceof;
    links.skip = next_group_locations(seq, by_source ? sources : blocks, locs, loceof);

    if (n == 0) {
        links.number_start = loceof;
        links.source_start = loceof;
        return links;
    }
    bool agree = true;
    // Compares neighbours only, which is enough for a whole sorted sequence. Two equal numbers
    // break the agreement, equal sources do not. Blocks 01, 01, 02 agree with sources X, X, Y but
    // not with X, Y, Y, where the source changes inside block 01.
    for (size_t j = 1; j < n && agree; ++j) {
        size_t a = seq[j - 1], b = seq[j];
        bool number_up = compare_bytes(numbers[a], numbers[b]) < 0;
        bool source_up = compare_bytes(sources[a], sources[b]) <= 0;
        bool same_block = blocks[a] == blocks[b];
        bool same_source = sources[a] == sources[b];
        agree = number_up && source_up && same_block == same_source;
    }
    const int32_t first = locs[seq.front()];
    // One chain can serve both orders only when they agree; otherwise the order not sorted by gets
    // 0, which check_header_words accepts.
    links.number_start = (!by_source || agree) ? first : 0;
    links.source_start = (by_source || agree) ? first : 0;
    return links;
}

}  // namespace tamvok::formats::inventory
