// Inventory id look-up: find a survey of an open database inventory by its Vask (Wyk)
// number in number order, by survey id or number walking the file order, or check an
// entry's location. The state the routines share (database id, first location in number
// order, loceof, last entry read) is held in an InventoryLookup object that the caller
// owns; it is set from the inventory header when the object is made and may be changed.
//
// Words of an entry's first record used here (see formats/trk_inventory.h and
// formats/hyd_inventory.h, whose writers fill them the same way):
//
//   trackline, ARO88 ("TRK", "ARO"; 24-byte records, entries from location 2):
//     word 1 the entry's own location (FINDHEADER_BY_LOC), word 2 next entry in file
//     order (FINDCRUZ, FINDVASK_UNSORTED), word 3 next entry in number order, word 4
//     first entry of the next 4-character block, word 5 first entry of the next
//     2-character block (FINDVASK)
//   hydrographic, Wyk ("HYD", "WYK"; 12-byte records, entries from location 3):
//     word 1 next entry in file order (FINDCRUZ, FINDVASK_UNSORTED), word 2 next entry in
//     number order, word 3 first entry of the next block of 4 (HYD) or 2 (WYK)
//     characters (FINDVASK); record loc+1 bytes 9-12 the database code (FINDHEADER_BY_LOC)
//
// FINDVASK levels, each comparing a longer prefix of the number as unsigned bytes and
// moving through its link word while the entry's prefix is smaller than the wanted one:
//   "TRK", "ARO": 2 characters (word 5), 4 (word 4), 8 (word 3)
//   "HYD":        4 characters (word 3), 8 (word 2)
//   "WYK":        2 characters (word 3), 8 (word 2)
//
// Every walk is bounded by the number of records in the file and every location is checked
// against the file before it is read: a walk that would loop or leave the file ends with
// false.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tamvok::formats::hyd {
class InventoryReader;
}
namespace tamvok::formats::trk {
class InventoryReader;
}

namespace tamvok {

// The entry read last: the run of the entry's first bytes.
struct InventoryLookupEntry {
    int32_t loc = 0;
    // Trackline and ARO88: the six words; hydrographic and Wyk: words 1-3, then word 4 is
    // the int32 after the survey id (the add date) and words 5-6 are 0.
    std::array<int32_t, 6> words{};
    std::string number;         // Vask or Wyk number, 8 characters
    std::string database_code;  // hydrographic and Wyk: 4 characters; else empty
    std::string survey_id;      // 8 characters
};

class InventoryLookup {
  public:
    // Opens the inventory and reads its header. database_id's first three letters (any
    // case) choose the layout: "TRK", "ARO", "HYD" or "WYK"; another id throws
    // std::invalid_argument. The first location becomes loc1stVask and loceof the
    // header's. Throws formats::FormatError when the file cannot be opened or its header
    // is damaged.
    InventoryLookup(const std::filesystem::path& inventory, std::string_view database_id);
    ~InventoryLookup();
    InventoryLookup(InventoryLookup&&) noexcept;
    InventoryLookup& operator=(InventoryLookup&&) noexcept;

    // "TRK", "ARO", "HYD" or "WYK".
    const std::string& database() const { return database_; }
    int32_t first_location() const { return first_; }
    void set_first_location(int32_t loc) { first_ = loc; }
    int32_t loceof() const { return loceof_; }
    void set_loceof(int32_t loc) { loceof_ = loc; }
    // The entry read last (words 0 and texts empty before the first read).
    const InventoryLookupEntry& last_entry() const { return last_; }

    // True when an entry with the 8-character number id (cut or blank-padded) exists in
    // number order; survey := its survey id (8 characters). survey is left unchanged
    // when false.
    bool FINDVASK(const std::string& id, std::string& survey);
    // True when an entry with the 8-character survey id exists, walking the file order;
    // id := its Vask or Wyk number (8 characters).
    bool FINDCRUZ(const std::string& survey, std::string& id);
    // As FINDVASK, walking the file order (for an inventory not sorted by number).
    bool FINDVASK_UNSORTED(const std::string& id, std::string& survey);
    // True when the entry at loc can be read and belongs to this inventory: trackline and
    // ARO88 word 1 is loc; hydrographic and Wyk database code begins "HYD" or "WYK".
    bool FINDHEADER_BY_LOC(int32_t loc);

  private:
    bool trackline() const { return trk_ != nullptr; }
    // Reads the entry's first run at loc into last_; false when loc is not a location
    // whose run lies inside the file (nothing is read then).
    bool read_at(int32_t loc);
    // Walks the file order until match(last_) holds; false at loceof, at a bad location or
    // when the walk runs longer than the file has records.
    template <typename Match>
    bool walk_file_order(Match match);
    int64_t step_budget() const;

    std::string database_;
    std::unique_ptr<formats::trk::InventoryReader> trk_;
    std::unique_ptr<formats::hyd::InventoryReader> hyd_;
    int32_t first_ = 0;
    int32_t loceof_ = 0;
    InventoryLookupEntry last_;
};

}  // namespace tamvok
