// What the two inventory layouts (hydrographic and Wyk: hyd_inventory.h; trackline and
// ARO88: trk_inventory.h) have in common: direct-access records numbered from 1, entries
// laid out one after another from the first entry location up to loceof, header words
// checked against the file's size, and the sort order that the chain and skip words follow.
// Each layout keeps its own records, entry fields and link words.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "formats/binary.h"
#include "formats/format_error.h"

namespace tamvok::formats::inventory {

// The first three letters of a database id in lower case ("" for a shorter id): they name
// the database's kind.
std::string kind_letters(std::string_view database_id);

// "entry at location <loc>", the place a FormatError names.
std::string loc_text(int32_t loc);

// Byte-wise comparison as unsigned characters: <0, 0 or >0.
int compare_bytes(std::string_view a, std::string_view b);

// An inventory file read by record location and byte offset, every read checked against
// the file's size; a read that leaves the file throws FormatError naming the file, the
// location and the field.
class RecordFile {
  public:
    // Throws FormatError ("Cannot Open: <path>") when the file cannot be opened.
    RecordFile(const std::filesystem::path& path, int record_bytes);

    const std::filesystem::path& path() const { return file_.path(); }
    // Whole records in the file.
    int64_t record_count() const { return static_cast<int64_t>(file_.size() / record_bytes_); }
    // Reads the whole file into memory. Throws FormatError when it cannot.
    void load() { file_.load(); }
    // True when bytes [offset, offset + n) from the first byte of record loc lie inside the
    // file.
    bool contains(int32_t loc, size_t offset, size_t n) const;

    // The first n bytes of the file, the header run.
    void read_header(size_t n, uint8_t* out);
    // n bytes at offset from the first byte of record loc; what names the field.
    void read_run(int32_t loc, size_t offset, size_t n, uint8_t* out, std::string_view what);
    std::string read_text(int32_t loc, size_t offset, size_t n, std::string_view what);
    // The same text without a copy when the file is loaded; otherwise read into a buffer of
    // the reader's own. Valid until the next view_text and while the file is open.
    std::string_view view_text(int32_t loc, size_t offset, size_t n, std::string_view what);
    int32_t read_i32(int32_t loc, size_t offset, std::string_view what);
    // Navigation record i (from 0) of the entry at loc: the record that follows the
    // entry's fixed_bytes by i records, into out (one record). Throws FormatError for a
    // negative i.
    void read_nav_record(int32_t loc, size_t fixed_bytes, int32_t i, uint8_t* out);

  private:
    BinaryFile file_;
    int record_bytes_;
    std::string scratch_;
};

// A start word of an inventory header and its name.
struct StartWord {
    int32_t loc;
    const char* name;
};
// Checks the location words of a version-50 header: loceof in first_loc .. records + 1 and
// each start word 0 or in first_loc .. loceof. Throws FormatError naming the file and word.
void check_header_words(const std::filesystem::path& path, int32_t first_loc, int64_t record_count,
                        int32_t loceof, std::initializer_list<StartWord> starts);

// The location of each entry when laid out one after another from first_loc. Throws
// FormatError when a location does not fit 32 bits.
template <typename Entry>
std::vector<int32_t> lay_out(const std::vector<Entry>& entries, int32_t first_loc) {
    std::vector<int32_t> locs;
    locs.reserve(entries.size());
    int64_t loc = first_loc;
    for (const Entry& e : entries) {
        if (loc > std::numeric_limits<int32_t>::max()) {
            throw FormatError("inventory too large for 32-bit locations");
        }
        locs.push_back(static_cast<int32_t>(loc));
        loc += e.records();
    }
    if (loc > std::numeric_limits<int32_t>::max()) {
        throw FormatError("inventory too large for 32-bit locations");
    }
    return locs;
}

// The record after the last entry: the loceof of a file holding these entries.
template <typename Entry>
int32_t end_location(const std::vector<Entry>& entries, int32_t first_loc) {
    std::vector<int32_t> locs = lay_out(entries, first_loc);
    return locs.empty() ? first_loc : locs.back() + entries.back().records();
}

// The entries' bytes appended to the header run, each encoded by encode(entry, kind).
template <typename Inventory, typename Encode>
std::vector<uint8_t> append_entries(std::vector<uint8_t> bytes, const Inventory& inv,
                                    int32_t first_loc, Encode encode) {
    lay_out(inv.entries, first_loc);  // checks that every location fits 32 bits
    for (const auto& e : inv.entries) {
        std::vector<uint8_t> eb = encode(e, inv.kind);
        bytes.insert(bytes.end(), eb.begin(), eb.end());
    }
    return bytes;
}

// Every entry laid out one after another from first_loc up to the header's loceof, read
// with reader.read_entry. Throws FormatError when the last entry runs past loceof.
template <typename Entry, typename Reader>
std::vector<Entry> read_entries(Reader& reader, int32_t first_loc) {
    const int32_t loceof = reader.header().loceof;
    std::vector<Entry> entries;
    int64_t loc = first_loc;
    while (loc < loceof) {
        Entry e = reader.read_entry(static_cast<int32_t>(loc));
        loc += e.records();
        entries.push_back(std::move(e));
    }
    if (loc != loceof) {
        throw FormatError(reader.path().string() + ": the last entry runs past loceof " +
                          std::to_string(loceof));
    }
    return entries;
}

// The keys of the sort order, one of each per entry in file order: the number (8
// characters), the source block (hyd platform, Wyk coverage, trackline institution) and the
// number's leading characters that go with one source.
struct SortKeys {
    explicit SortKeys(size_t n) : numbers(n), sources(n), blocks(n) {}
    std::vector<std::string> numbers;
    std::vector<std::string> sources;
    std::vector<std::string> blocks;
};

// The links of a sort order for entries at locs (file order).
struct SortLinks {
    std::vector<size_t> order;   // the entries in sort order
    std::vector<int32_t> chain;  // per entry: the next entry in sort order, loceof after the last
    std::vector<int32_t> skip;   // per entry: the first entry of the next group, loceof in the last
    // The first entry in number order and in source order: set for the order sorted by, and
    // for the other too when the two orders agree (numbers strictly ascending, sources
    // ascending, and the number's block changing exactly where the source changes), else 0.
    // Both are loceof when there are no entries.
    int32_t number_start = 0;
    int32_t source_start = 0;
};

// Sorts by source then number (by_source) or by number (stable), and links the entries:
// groups are the sources (by_source) or the number blocks.
SortLinks sort_links(const SortKeys& keys, const std::vector<int32_t>& locs, int32_t loceof,
                     bool by_source);

// Per entry: the first entry after it in the given order whose group key differs, loceof
// when there is none.
std::vector<int32_t> next_group_locations(const std::vector<size_t>& order,
                                          const std::vector<std::string>& group,
                                          const std::vector<int32_t>& locs, int32_t loceof);

}  // namespace tamvok::formats::inventory
