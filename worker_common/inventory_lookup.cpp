/*
 * Finds surveys in an inventory file by following the location links stored in its entries. The
 * constructor opens one of two readers, and which pointer is set decides the layout everywhere
 * else. Every routine reads through read_at, which leaves the entry in last_; the searches then
 * test last_ and copy their answer from it. FINDVASK skips along the number order in ever smaller
 * blocks, while FINDCRUZ and FINDVASK_UNSORTED share walk_file_order. Since last_ is shared, a
 * failed search also changes what last_entry() returns.
 */
#include "worker_common/inventory_lookup.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"

namespace tamvok {

namespace {

// One level of the number-order search: prefix length and link word (1-based).
struct Level {
    size_t prefix;
    int word;
};

// The levels must run from short to long prefix: each starts where the coarser one stopped, and
// the links only lead forward.
constexpr Level kTracklineLevels[] = {{2, 5}, {4, 4}, {8, 3}};
constexpr Level kHydLevels[] = {{4, 3}, {8, 2}};
constexpr Level kWykLevels[] = {{2, 3}, {8, 2}};

// Bytes the trackline look-up reads: the first record and record loc+1 (words, Vask number,
// survey id and the two counts that follow them).
constexpr size_t kTracklineRun = 2 * formats::trk::kRecordBytes;
// The hydrographic and Wyk run: three words, number, code, survey id, add date.
constexpr size_t kHydRun = 36;

// Only a to z are raised, independent of the locale. "trk_old" gives "TRK"; an id shorter than
// three letters stays short and is refused by the constructor.
std::string upper3(std::string_view id) {
    std::string s;
    for (size_t i = 0; i < 3 && i < id.size(); ++i) {
        char c = id[i];
        s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return s;
}

// Unsigned-byte comparison of the first n characters of a and b.
int compare_prefix(std::string_view a, std::string_view b, size_t n) {
    return std::memcmp(a.data(), b.data(), std::min({n, a.size(), b.size()}));
}

}  // namespace

InventoryLookup::InventoryLookup(const std::filesystem::path& inventory,
                                 std::string_view database_id)
    : database_(upper3(database_id)) {
    if (database_ == "TRK" || database_ == "ARO") {
        trk_ = std::make_unique<formats::trk::InventoryReader>(
            inventory,
            database_ == "ARO" ? formats::trk::Kind::Aro88 : formats::trk::Kind::Trackline);
        first_ = trk_->header().loc1stVask;
        loceof_ = trk_->header().loceof;
    } else if (database_ == "HYD" || database_ == "WYK") {
        hyd_ = std::make_unique<formats::hyd::InventoryReader>(
            inventory,
            database_ == "WYK" ? formats::hyd::Kind::Wyk : formats::hyd::Kind::Hydrographic);
        first_ = hyd_->header().loc1stVask;
        loceof_ = hyd_->header().loceof;
    } else {
        throw std::invalid_argument("inventory look-up: unknown database id " +
                                    std::string(database_id));
    }
}

// The destructor and moves are defined here because unique_ptr needs the complete reader types,
// which the header only declares.
InventoryLookup::~InventoryLookup() = default;
InventoryLookup::InventoryLookup(InventoryLookup&&) noexcept = default;
InventoryLookup& InventoryLookup::operator=(InventoryLookup&&) noexcept = default;

int64_t InventoryLookup::step_budget() const {
    // An entry takes more than one record, so no walk meets more entries than records.
    return (trackline() ? trk_->record_count() : hyd_->record_count()) + 1;
}

bool InventoryLookup::read_at(int32_t loc) {
    try {
        // The entry is built aside and moved into last_ at the end, so a failed read leaves the
        // previous entry whole.
        InventoryLookupEntry e;
        e.loc = loc;
        if (trackline()) {
            // The lower bound keeps out locations before the first entry, so a zero or negative
            // link ends the walk as a miss.
            if (loc < formats::trk::kFirstEntryLoc || !trk_->contains(loc, 0, kTracklineRun)) {
                return false;
            }
            formats::trk::EntryWords w = trk_->read_words(loc);
            formats::trk::EntryIds ids = trk_->read_ids(loc);
            e.words = {w.word1, w.word2, w.chain, w.word4, w.skip, w.survey_date};
            e.number = ids.vask;
            e.survey_id = ids.survey_id;
        } else {
            if (loc < formats::hyd::kFirstEntryLoc || !hyd_->contains(loc, 0, kHydRun)) {
                return false;
            }
            formats::hyd::EntryLinks l = hyd_->read_links(loc);
            e.words = {l.word1, l.chain, l.skip, hyd_->read_add_date(loc), 0, 0};
            e.number = hyd_->read_number(loc);
            e.database_code = hyd_->read_database_code(loc);
            e.survey_id = hyd_->read_survey_id(loc);
        }
        last_ = std::move(e);
        return true;
    } catch (const formats::FormatError&) {
        // A read that fails (the file changed under us or cannot be read) is a miss.
        return false;
    }
}

template <typename Match>
bool InventoryLookup::walk_file_order(Match match) {
    int32_t loc = trackline() ? formats::trk::kFirstEntryLoc : formats::hyd::kFirstEntryLoc;
    const int file_order_word = trackline() ? 2 : 1;
    // loceof_ is tested before reading because it marks the end and is not an entry itself. The
    // step count stops links that form a loop.
    for (int64_t steps = step_budget(); loc != loceof_; --steps) {
        if (steps <= 0 || !read_at(loc)) return false;
        if (match(last_)) return true;
        loc = last_.words[static_cast<size_t>(file_order_word - 1)];
    }
    return false;
}

// Example for "TRK" with 01010001, 01010002, 01020004 and 02010001, looking for 01020004: the
// 2-character level stops at once on the first entry, as "01" is not below "01". At 4 characters
// "0101" is below "0102", so word 4 leads to 01020004, and the 8-character level finds nothing
// smaller. Two entries are read instead of three.
bool InventoryLookup::FINDVASK(const std::string& id, std::string& survey) {
    const std::string want = formats::format_a(id, 8);
    const Level* begin = nullptr;
    const Level* end = nullptr;
    if (trackline()) {
        begin = std::begin(kTracklineLevels);
        end = std::end(kTracklineLevels);
    } else if (database_ == "HYD") {
        begin = std::begin(kHydLevels);
        end = std::end(kHydLevels);
    } else {
        begin = std::begin(kWykLevels);
        end = std::end(kWykLevels);
    }
    // The walk starts before the first entry, whose empty number is smaller than any.
    bool at_entry = false;
    // One budget serves all levels together, so a loop across levels is caught as well.
    int64_t steps = step_budget();
    for (const Level* level = begin; level != end; ++level) {
        while (!at_entry || compare_prefix(last_.number, want, level->prefix) < 0) {
            int32_t next = at_entry ? last_.words[static_cast<size_t>(level->word - 1)] : first_;
            // This ends only the current level. The entry reached is still too small, and the next
            // level goes on from it in finer steps.
            if (next == loceof_) break;
            if (--steps < 0 || !read_at(next)) return false;
            at_entry = true;
        }
    }
    // The walk stops at the first number not below the wanted one, which may be larger, so
    // equality has to be checked here.
    if (!at_entry || last_.number != want) return false;
    survey = last_.survey_id;
    return true;
}

bool InventoryLookup::FINDCRUZ(const std::string& survey, std::string& id) {
    const std::string want = formats::format_a(survey, 8);
    // With duplicate survey ids the first in file order wins; id is untouched when none matches.
    if (!walk_file_order([&](const InventoryLookupEntry& e) { return e.survey_id == want; })) {
        return false;
    }
    id = last_.number;
    return true;
}

bool InventoryLookup::FINDVASK_UNSORTED(const std::string& id, std::string& survey) {
    const std::string want = formats::format_a(id, 8);
    if (!walk_file_order([&](const InventoryLookupEntry& e) { return e.number == want; })) {
        return false;
    }
    survey = last_.survey_id;
    return true;
}

bool InventoryLookup::FINDHEADER_BY_LOC(int32_t loc) {
    if (!read_at(loc)) return false;
    // A location inside an entry can be readable too, so the entry must name its own location in
    // word 1.
    if (trackline()) return last_.words[0] == loc;
    std::string_view code(last_.database_code);
    // Either code is accepted, whichever of the two layouts was opened.
    return code.substr(0, 3) == "HYD" || code.substr(0, 3) == "WYK";
}

}  // namespace tamvok
