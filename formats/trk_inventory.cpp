#include "formats/trk_inventory.h"

#include <limits>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/inventory_file.h"

namespace tamvok::formats::trk {

namespace fs = std::filesystem;

namespace {

using Entry = INV_SURVEY_ENTRY;

// The square lists: the trackline list fills loc+8..loc+10, the ARO88 list loc+5..loc+10.
constexpr size_t kTracklineSquareBytes = 3 * kRecordBytes;  // 72
constexpr size_t kAroSquareBytes = 6 * kRecordBytes;        // 144

using inventory::loc_text;

void encode_nav(uint8_t* p, const INV_NAV_RECORD& r) {
    put_i32(p + INV_NAV_RECORD::kAtTime, r.time_mmddhhmm);
    put_text(p + INV_NAV_RECORD::kAtFlags, r.flags, 6);
    put_i16(p + INV_NAV_RECORD::kAtSegment, r.segment_tenths_nm);
    put_i32(p + INV_NAV_RECORD::kAtLat, r.lat_e4deg);
    put_i32(p + INV_NAV_RECORD::kAtLon, r.lon_e4deg);
    put_i32(p + INV_NAV_RECORD::kAtDataRecord, r.data_record);
}

INV_NAV_RECORD decode_nav(const uint8_t* p) {
    INV_NAV_RECORD r;
    r.time_mmddhhmm = get_i32(p + INV_NAV_RECORD::kAtTime);
    r.flags = get_text(p + INV_NAV_RECORD::kAtFlags, 6);
    r.segment_tenths_nm = get_i16(p + INV_NAV_RECORD::kAtSegment);
    r.lat_e4deg = get_i32(p + INV_NAV_RECORD::kAtLat);
    r.lon_e4deg = get_i32(p + INV_NAV_RECORD::kAtLon);
    r.data_record = get_i32(p + INV_NAV_RECORD::kAtDataRecord);
    return r;
}

EntryWords decode_words(const uint8_t* p) {
    return EntryWords{get_i32(p),      get_i32(p + 4),  get_i32(p + 8),
                      get_i32(p + 12), get_i32(p + 16), get_i32(p + 20)};
}

EntryIds decode_ids(const uint8_t* p) {
    return EntryIds{get_text(p, 8), get_text(p + 8, 8), get_i32(p + 16), get_i32(p + 20)};
}

EntryLimits decode_limits(const uint8_t* p) {
    EntryLimits l;
    int16_t* v[12] = {&l.north_deg,  &l.south_deg, &l.west_deg,       &l.east_deg,
                      &l.first_year, &l.last_year, &l.value7,         &l.value8,
                      &l.nav_points, &l.value10,   &l.value11_tenths, &l.value12};
    for (int i = 0; i < 12; ++i) *v[i] = get_i16(p + 2 * i);
    return l;
}

void encode_limits(uint8_t* p, const EntryLimits& l, int16_t nav_points) {
    const int16_t v[12] = {l.north_deg,  l.south_deg, l.west_deg,       l.east_deg,
                           l.first_year, l.last_year, l.value7,         l.value8,
                           nav_points,   l.value10,   l.value11_tenths, l.value12};
    for (int i = 0; i < 12; ++i) put_i16(p + 2 * i, v[i]);
}

// Records loc+4..loc+6 (76 bytes from loc+4 byte 1 to loc+6 byte 20).
EntryCounts decode_counts(const uint8_t* p) {
    EntryCounts c;
    for (size_t k = 0; k < 5; ++k) {
        c.record_counts[k] = get_i32(p + 8 * k);
        c.mileages[k] = get_i32(p + 8 * k + 4);
    }
    c.spare[0] = get_i32(p + 40);
    c.spare[1] = get_i32(p + 44);
    c.record_mask = get_text(p + 48, 20);
    return c;
}

constexpr size_t kCountsRunBytes = Entry::kAtRecordMask + 20 - Entry::kAtSlotPairs;  // 68

void encode_counts(uint8_t* p, const EntryCounts& c) {
    for (size_t k = 0; k < 5; ++k) {
        put_i32(p + 8 * k, c.record_counts[k]);
        put_i32(p + 8 * k + 4, c.mileages[k]);
    }
    put_i32(p + 40, c.spare[0]);
    put_i32(p + 44, c.spare[1]);
    put_text(p + 48, c.record_mask, 20);
}

EntryCounts aro_counts() {
    return EntryCounts{};
}

// Decodes a square list of the given room; where() names the place for the FormatError.
template <typename Where>
std::vector<int16_t> decode_squares(const uint8_t* p, int room, const Where& where) {
    int16_t n = get_i16(p);
    if (n < 0 || n > room) {
        throw FormatError(where() + ": ten-degree square count " + std::to_string(n) +
                          " outside 0-" + std::to_string(room));
    }
    std::vector<int16_t> squares(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) squares[static_cast<size_t>(i)] = get_i16(p + 2 + 2 * i);
    return squares;
}

}  // namespace

std::optional<Kind> kind_for_database(std::string_view database_id) {
    const std::string three = inventory::kind_letters(database_id);
    if (three == "trk") return Kind::Trackline;
    if (three == "aro") return Kind::Aro88;
    return std::nullopt;
}

int32_t record_count(const INV_SURVEY_ENTRY& e, int slot) {
    if (slot == 1) return e.ids.record_count1;
    if (slot >= 2 && slot <= 6) return e.counts.record_counts[static_cast<size_t>(slot - 2)];
    return 0;
}

int32_t mileage(const INV_SURVEY_ENTRY& e, int slot) {
    if (slot == 1) return e.ids.mileage1;
    if (slot >= 2 && slot <= 6) return e.counts.mileages[static_cast<size_t>(slot - 2)];
    return 0;
}

FlatHeaderExtras flat_header_extras(const INV_SURVEY_ENTRY& e) {
    FlatHeaderExtras x;
    x.institution_skip = e.words.skip;
    x.voldir = format_a(e.voldir, 4);
    x.record_mask = format_a(e.counts.record_mask, 20);
    x.institution = format_a(e.institution, 24);
    x.parameter_summary = flat_parameter_summary(e.parameter_codes);
    x.value11_tenths = e.limits.value11_tenths;
    x.value12 = e.limits.value12;
    x.first_year = e.limits.first_year;
    x.last_year = e.limits.last_year;
    // Summary letters of parameters 4, 5, 6 and 7 are characters 5-8 of the summary.
    auto has = [&](int parameter) {
        return x.parameter_summary[static_cast<size_t>(parameter)] != 'X';
    };
    size_t i = 0;
    auto pair = [&](int slot, bool take) {
        x.counts[i++] = take ? record_count(e, slot) : 0;
        x.counts[i++] = take ? mileage(e, slot) : 0;
    };
    pair(1, true);
    pair(2, true);
    pair(3, true);
    pair(4, true);
    pair(5, has(4));
    pair(5, has(5));
    pair(6, has(6));
    pair(6, has(7));
    pair(5, true);
    return x;
}

// Layout and linking -------------------------------------------------------------------

std::vector<int32_t> lay_out(const std::vector<INV_SURVEY_ENTRY>& entries) {
    return inventory::lay_out(entries, kFirstEntryLoc);
}

int32_t end_location(const std::vector<INV_SURVEY_ENTRY>& entries) {
    return inventory::end_location(entries, kFirstEntryLoc);
}

void link_entries(Inventory& inv, Order order) {
    std::vector<Entry>& entries = inv.entries;
    const std::vector<int32_t> locs = lay_out(entries);
    const int32_t loceof = end_location(entries);
    const size_t n = entries.size();

    inventory::SortKeys keys(n);
    std::vector<std::string> block4(n);
    for (size_t i = 0; i < n; ++i) {
        keys.numbers[i] = format_a(entries[i].ids.vask, 8);
        keys.blocks[i] = keys.numbers[i].substr(0, 2);
        // An ARO88 entry has no institution: its blocks are the number's first two
        // characters.
        keys.sources[i] =
            inv.kind == Kind::Aro88 ? keys.blocks[i] : format_a(entries[i].institution, 24);
        block4[i] = keys.numbers[i].substr(0, 4);
    }
    const inventory::SortLinks links =
        inventory::sort_links(keys, locs, loceof, order == Order::ByInstitution);
    const std::vector<int32_t> word4 =
        inventory::next_group_locations(links.order, block4, locs, loceof);
    for (size_t i = 0; i < n; ++i) {
        entries[i].words.word1 = locs[i];
        entries[i].words.word2 = i + 1 < n ? locs[i + 1] : loceof;
        entries[i].words.chain = links.chain[i];
        entries[i].words.word4 = word4[i];
        entries[i].words.skip = links.skip[i];
    }

    for (Entry& e : entries) e.limits.nav_points = static_cast<int16_t>(e.nav.size());
    inv.header.loceof = loceof;
    inv.header.loc1stVask = links.number_start;
    inv.header.loc1stInst = links.source_start;
}

// Writing ----------------------------------------------------------------------------------

std::vector<uint8_t> encode_entry(const INV_SURVEY_ENTRY& e, Kind kind) {
    if (e.nav.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
        throw FormatError("survey " + e.ids.vask +
                          ": more navigation records than an int16 counts");
    }
    const int room = kind == Kind::Aro88 ? kAro88Squares : kTracklineSquares;
    if (e.squares.size() > static_cast<size_t>(room)) {
        throw FormatError("survey " + e.ids.vask + ": " + std::to_string(e.squares.size()) +
                          " ten-degree squares (room for " + std::to_string(room) + ")");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(e.records()) * kRecordBytes, 0);
    uint8_t* p = bytes.data();
    const EntryWords& w = e.words;
    const int32_t words[6] = {w.word1, w.word2, w.chain, w.word4, w.skip, w.survey_date};
    for (int i = 0; i < 6; ++i) put_i32(p + Entry::kAtWords + 4 * i, words[i]);
    put_text(p + Entry::kAtVask, e.ids.vask, 8);
    put_text(p + Entry::kAtSurveyId, e.ids.survey_id, 8);
    put_i32(p + Entry::kAtRecordCount1, e.ids.record_count1);
    put_i32(p + Entry::kAtMileage1, e.ids.mileage1);
    put_text(p + Entry::kAtParameterCodes, e.parameter_codes, 12);
    put_text(p + Entry::kAtVoldir, e.voldir, 4);
    put_text(p + Entry::kAtLoc2Text, e.loc2_text, 8);
    encode_limits(p + Entry::kAtLimits, e.limits, static_cast<int16_t>(e.nav.size()));
    uint8_t* squares = p + (kind == Kind::Aro88 ? Entry::kAtAroSquares : Entry::kAtSquares);
    if (kind == Kind::Trackline) {
        encode_counts(p + Entry::kAtSlotPairs, e.counts);
        put_text(p + Entry::kAtInstitution, e.institution, 24);
    }
    put_i16(squares, static_cast<int16_t>(e.squares.size()));
    for (size_t i = 0; i < e.squares.size(); ++i) put_i16(squares + 2 + 2 * i, e.squares[i]);
    put_text(p + Entry::kAtHeader, e.header.text(), kHeaderChars);
    uint8_t* nav = p + Entry::kFixedBytes;
    for (const INV_NAV_RECORD& r : e.nav) {
        encode_nav(nav, r);
        nav += kRecordBytes;
    }
    INV_NAV_RECORD end;
    end.flags = std::string(kNavEndFlags);
    encode_nav(nav, end);
    return bytes;
}

std::vector<uint8_t> encode_inventory(const Inventory& inv) {
    std::vector<uint8_t> bytes(INV_HEADER_RECORD::kBytes, 0);
    uint8_t* h = bytes.data();
    put_i32(h + INV_HEADER_RECORD::kAtLoceof, inv.header.loceof);
    put_i32(h + INV_HEADER_RECORD::kAtLoc1stVask, inv.header.loc1stVask);
    put_i32(h + INV_HEADER_RECORD::kAtLoc1stInst, inv.header.loc1stInst);
    put_i32(h + INV_HEADER_RECORD::kAtVersion, inv.header.Version);
    put_i32(h + INV_HEADER_RECORD::kAtDateSorted, inv.header.DateSorted);
    put_i32(h + INV_HEADER_RECORD::kAtSpare, inv.header.spare);
    return inventory::append_entries(std::move(bytes), inv, kFirstEntryLoc, encode_entry);
}

void write_inventory(const fs::path& path, const Inventory& inv) {
    write_file_bytes(path, encode_inventory(inv));
}

Inventory read_inventory(const fs::path& path, Kind kind) {
    InventoryReader reader(path, kind);
    Inventory inv;
    inv.kind = kind;
    inv.header = reader.header();
    inv.entries = inventory::read_entries<Entry>(reader, kFirstEntryLoc);
    return inv;
}

// Reading ----------------------------------------------------------------------------------

InventoryReader::InventoryReader(const fs::path& path, Kind kind)
    : file_(path, kRecordBytes), kind_(kind) {
    uint8_t h[INV_HEADER_RECORD::kBytes];
    file_.read_header(INV_HEADER_RECORD::kBytes, h);
    header_.loceof = get_i32(h + INV_HEADER_RECORD::kAtLoceof);
    header_.loc1stVask = get_i32(h + INV_HEADER_RECORD::kAtLoc1stVask);
    header_.loc1stInst = get_i32(h + INV_HEADER_RECORD::kAtLoc1stInst);
    header_.Version = get_i32(h + INV_HEADER_RECORD::kAtVersion);
    header_.DateSorted = get_i32(h + INV_HEADER_RECORD::kAtDateSorted);
    header_.spare = get_i32(h + INV_HEADER_RECORD::kAtSpare);
    if (header_.Version != kVersion) return;
    inventory::check_header_words(
        path, kFirstEntryLoc, record_count(), header_.loceof,
        {{header_.loc1stVask, "loc1stVask"}, {header_.loc1stInst, "loc1stInst"}});
}

bool InventoryReader::contains(int32_t loc, size_t offset, size_t n) const {
    return file_.contains(loc, offset, n);
}

bool InventoryReader::is_entry_start(int32_t loc) const {
    return loc >= kFirstEntryLoc && loc < header_.loceof && contains(loc, 0, Entry::kFixedBytes);
}

EntryWords InventoryReader::read_words(int32_t loc) {
    uint8_t b[24];
    file_.read_run(loc, Entry::kAtWords, 24, b, "first record");
    return decode_words(b);
}

EntryIds InventoryReader::read_ids(int32_t loc) {
    uint8_t b[24];
    file_.read_run(loc, Entry::kAtVask, 24, b, "record loc+1");
    return decode_ids(b);
}

std::string InventoryReader::read_parameter_codes(int32_t loc) {
    return file_.read_text(loc, Entry::kAtParameterCodes, 12, "parameter codes");
}

std::string InventoryReader::read_voldir(int32_t loc) {
    return file_.read_text(loc, Entry::kAtVoldir, 4, "VOLDIR");
}

std::string InventoryReader::read_loc2_text(int32_t loc) {
    return file_.read_text(loc, Entry::kAtLoc2Text, 8, "record loc+2");
}

EntryLimits InventoryReader::read_limits(int32_t loc) {
    uint8_t b[24];
    file_.read_run(loc, Entry::kAtLimits, 24, b, "record loc+3");
    return decode_limits(b);
}

EntryCounts InventoryReader::read_counts(int32_t loc) {
    if (kind_ == Kind::Aro88) return aro_counts();
    uint8_t b[kCountsRunBytes];
    file_.read_run(loc, Entry::kAtSlotPairs, kCountsRunBytes, b, "record counts and mask");
    return decode_counts(b);
}

std::string InventoryReader::read_record_mask(int32_t loc) {
    if (kind_ == Kind::Aro88) return std::string(20, ' ');
    return file_.read_text(loc, Entry::kAtRecordMask, 20, "record mask");
}

std::string InventoryReader::read_institution(int32_t loc) {
    return file_.read_text(loc, Entry::kAtInstitution, 24, "institution");
}

std::string_view InventoryReader::view_institution(int32_t loc) {
    return file_.view_text(loc, Entry::kAtInstitution, 24, "institution");
}

std::vector<int16_t> InventoryReader::read_squares(int32_t loc) {
    const bool aro = kind_ == Kind::Aro88;
    const size_t bytes = aro ? kAroSquareBytes : kTracklineSquareBytes;
    std::vector<uint8_t> b(bytes);
    file_.read_run(loc, aro ? Entry::kAtAroSquares : Entry::kAtSquares, bytes, b.data(),
                   "ten-degree squares");
    return decode_squares(b.data(), aro ? kAro88Squares : kTracklineSquares,
                          [&] { return path().string() + ": " + loc_text(loc); });
}

HEADER_RECORD_SET InventoryReader::read_header(int32_t loc) {
    return HEADER_RECORD_SET::from_text(
        file_.read_text(loc, Entry::kAtHeader, kHeaderChars, "survey header"));
}

std::string_view InventoryReader::view_header(int32_t loc) {
    return file_.view_text(loc, Entry::kAtHeader, kHeaderChars, "survey header");
}

INV_NAV_RECORD InventoryReader::read_nav_record(int32_t loc, int32_t i) {
    uint8_t b[INV_NAV_RECORD::kBytes];
    file_.read_nav_record(loc, Entry::kFixedBytes, i, b);
    return decode_nav(b);
}

std::vector<INV_NAV_RECORD> InventoryReader::read_navigation(int32_t loc) {
    std::vector<INV_NAV_RECORD> nav;
    for (int32_t i = 0;; ++i) {
        if (!contains(loc, Entry::kFixedBytes + static_cast<size_t>(i) * kRecordBytes,
                      kRecordBytes)) {
            throw FormatError(path().string() + ": " + loc_text(loc) +
                              ": navigation has no end record before the end of the file");
        }
        INV_NAV_RECORD r = read_nav_record(loc, i);
        if (r.flags == kNavEndFlags) return nav;
        nav.push_back(std::move(r));
    }
}

INV_SURVEY_ENTRY InventoryReader::read_entry(int32_t loc, bool with_navigation) {
    std::vector<uint8_t> b(Entry::kFixedBytes);
    file_.read_run(loc, 0, Entry::kFixedBytes, b.data(), "fixed part");
    const uint8_t* p = b.data();
    const std::string where = path().string() + ": " + loc_text(loc);
    Entry e;
    e.words = decode_words(p + Entry::kAtWords);
    e.ids = decode_ids(p + Entry::kAtVask);
    e.parameter_codes = get_text(p + Entry::kAtParameterCodes, 12);
    e.voldir = get_text(p + Entry::kAtVoldir, 4);
    e.loc2_text = get_text(p + Entry::kAtLoc2Text, 8);
    e.limits = decode_limits(p + Entry::kAtLimits);
    if (kind_ == Kind::Aro88) {
        e.counts = aro_counts();
        e.squares = decode_squares(p + Entry::kAtAroSquares, kAro88Squares, [&] { return where; });
    } else {
        e.counts = decode_counts(p + Entry::kAtSlotPairs);
        e.institution = get_text(p + Entry::kAtInstitution, 24);
        e.squares = decode_squares(p + Entry::kAtSquares, kTracklineSquares, [&] { return where; });
    }
    e.header = HEADER_RECORD_SET::from_text(
        std::string_view(reinterpret_cast<const char*>(p + Entry::kAtHeader), kHeaderChars));
    if (with_navigation) e.nav = read_navigation(loc);
    return e;
}

}  // namespace tamvok::formats::trk
