/*
 * Packs a survey inventory into its file image and reads it back, whole or one field at a time. On
 * the way out link_entries computes the entry locations and sets the link and start words, then
 * encode_inventory writes the header run and has encode_entry pack the entries. Those words are
 * written as held, so a change to the entries or their navigation calls for linking again first.
 * On the way in InventoryReader takes the header run and then answers reads by entry location. The
 * offsets inside the small int16 groups are spelled out separately in encode_entry, decode_fixed
 * and the single-field readers, so they must change together.
 */
#include "formats/hyd_inventory.h"

#include <limits>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/inventory_file.h"

namespace tamvok::formats::hyd {

namespace fs = std::filesystem;

namespace {

using Entry = INV_SURVEY_ENTRY;
using inventory::loc_text;

void put_limits(uint8_t* p, const LimitsCdeg& l) {
    put_i16(p, l.north_cdeg);
    put_i16(p + 2, l.south_cdeg);
    put_i16(p + 4, l.west_cdeg);
    put_i16(p + 6, l.east_cdeg);
}

// The initialisers follow the member order of LimitsCdeg; reordering those members would swap
// limits without a compile error.
LimitsCdeg get_limits(const uint8_t* p) {
    return LimitsCdeg{get_i16(p), get_i16(p + 2), get_i16(p + 4), get_i16(p + 6)};
}

void encode_nav(uint8_t* p, const INV_NAV_RECORD& r) {
    put_i16(p + INV_NAV_RECORD::kAtCode, r.code);
    put_i16(p + INV_NAV_RECORD::kAtValue2, r.value2);
    put_i32(p + INV_NAV_RECORD::kAtLat, r.lat_e4deg);
    put_i32(p + INV_NAV_RECORD::kAtLon, r.lon_e4deg);
}

INV_NAV_RECORD decode_nav(const uint8_t* p) {
    INV_NAV_RECORD r;
    r.code = get_i16(p + INV_NAV_RECORD::kAtCode);
    r.value2 = get_i16(p + INV_NAV_RECORD::kAtValue2);
    r.lat_e4deg = get_i32(p + INV_NAV_RECORD::kAtLat);
    r.lon_e4deg = get_i32(p + INV_NAV_RECORD::kAtLon);
    return r;
}

// Decodes the fixed part (2100 bytes) of an entry.
Entry decode_fixed(const uint8_t* p) {
    // Nothing is checked here: p must have all 2100 bytes behind it, which read_entry ensures by
    // reading the fixed part first. The navigation stays empty.
    Entry e;
    e.links.word1 = get_i32(p + Entry::kAtWord1);
    e.links.chain = get_i32(p + Entry::kAtChain);
    e.links.skip = get_i32(p + Entry::kAtSkip);
    e.number = get_text(p + Entry::kAtNumber, 8);
    e.database_code = get_text(p + Entry::kAtDatabaseCode, 4);
    e.survey_id = get_text(p + Entry::kAtSurveyId, 8);
    e.add_date = get_i32(p + Entry::kAtAddDate);
    e.loc3_text = get_text(p + Entry::kAtLoc3Text, 8);
    e.voldir = get_text(p + Entry::kAtVoldir, 4);
    e.parameter_codes = get_text(p + Entry::kAtParameterCodes, 12);
    e.voldir2 = get_text(p + Entry::kAtVoldir2, 4);
    e.total_points = get_i32(p + Entry::kAtTotalPoints);
    // The twelve counts run on across record borders without gaps: they start at byte 84, so index
    // 3 lies at 96, the first byte of the next record.
    for (size_t k = 0; k < e.counts.size(); ++k)
        e.counts[k] = get_i32(p + Entry::kAtCounts + 4 * k);
    const uint8_t* b = p + Entry::kAtBox;
    e.box = BoxAndYears{get_limits(b), get_i16(b + 8), get_i16(b + 10)};
    const uint8_t* s = p + Entry::kAtNavSummary;
    // The fourth value, at byte 6, is the navigation count on which read_navigation depends.
    e.nav_summary = NavSummary{get_i16(s),     get_i16(s + 2), get_i16(s + 4),
                               get_i16(s + 6), get_i16(s + 8), get_i16(s + 10)};
    const uint8_t* x = p + Entry::kAtExtent;
    e.extent = ExtentAndShift{get_limits(x), get_i16(x + 8), get_i16(x + 10)};
    e.header = HEADER_RECORD_SET::from_text(
        std::string_view(reinterpret_cast<const char*>(p + Entry::kAtHeader), kHeaderChars));
    return e;
}

}  // namespace

// The comparison knows lower-case letters only, so folding the case is left to kind_letters.
std::optional<Kind> kind_for_database(std::string_view database_id) {
    const std::string three = inventory::kind_letters(database_id);
    if (three == "hyd") return Kind::Hydrographic;
    if (three == "wyk") return Kind::Wyk;
    return std::nullopt;
}

std::string_view database_code(Kind kind) {
    return kind == Kind::Wyk ? "WYK " : "HYD ";
}

// The three blanks are part of the hydrographic source; text compared with it for equality must
// carry them too.
std::string source_of(const INV_SURVEY_ENTRY& entry, Kind kind) {
    if (kind == Kind::Wyk) return format_a(entry.number, 2);
    return get_field(entry.header, header_fields::hyd93::kPlatform) + "   ";
}

int number_block_length(Kind kind) {
    return kind == Kind::Wyk ? 2 : 4;
}

// Layout and linking -------------------------------------------------------------------

std::vector<int32_t> lay_out(const std::vector<INV_SURVEY_ENTRY>& entries) {
    return inventory::lay_out(entries, kFirstEntryLoc);
}

// An entry with 2 navigation records takes 175 + 2 + 1 = 178 records, so alone in a file it starts
// at 3 and the end location is 181.
int32_t end_location(const std::vector<INV_SURVEY_ENTRY>& entries) {
    return inventory::end_location(entries, kFirstEntryLoc);
}

// Works in place and leaves the entries in file order; only their link words express the sort.
// Locations depend on each nav.size(), so navigation must be complete before this runs.
void link_entries(Inventory& inv, Order order) {
    std::vector<Entry>& entries = inv.entries;
    // With navigation counts 2 and 0 the locations are 3 and 181, and loceof is 181 + 176 = 357.
    const std::vector<int32_t> locs = lay_out(entries);
    const int32_t loceof = end_location(entries);
    const size_t block = static_cast<size_t>(number_block_length(inv.kind));
    const size_t n = entries.size();

    inventory::SortKeys keys(n);
    for (size_t i = 0; i < n; ++i) {
        keys.numbers[i] = format_a(entries[i].number, 8);
        keys.sources[i] = source_of(entries[i], inv.kind);
        // The block is cut from the formatted number, not the raw one, so it agrees with the sort
        // key. Number 12345678 gives block 1234 in a hydrographic inventory and 12 in a Wyk one.
        keys.blocks[i] = keys.numbers[i].substr(0, block);
    }
    // The locations go in with the keys, so the links come back as record numbers ready to store,
    // indexed like the entries and not in sorted order.
    const inventory::SortLinks links =
        inventory::sort_links(keys, locs, loceof, order == Order::BySource);
    for (size_t i = 0; i < n; ++i) {
        // File order, then the sort order: chain to the next, skip to the next group.
        entries[i].links.word1 = i + 1 < n ? locs[i + 1] : loceof;
        entries[i].links.chain = links.chain[i];
        entries[i].links.skip = links.skip[i];
    }

    // Brings the count in memory into line with what encode_entry derives from nav.size(), so that
    // an inventory compares equal after being written and read back.
    for (Entry& e : entries) e.nav_summary.nav_points = static_cast<int16_t>(e.nav.size());
    inv.header.loceof = loceof;
    inv.header.loc1stVask = links.number_start;
    inv.header.loc1stship = links.source_start;
}

// Writing ----------------------------------------------------------------------------------

std::vector<uint8_t> encode_entry(const INV_SURVEY_ENTRY& e, Kind kind) {
    // Comes before the allocation and makes the later cast of nav.size() to int16 exact: 32767
    // records pass, 32768 throw.
    if (e.nav.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
        throw FormatError("survey " + e.number + ": more navigation records than an int16 counts");
    }
    // The zero fill supplies the bytes no field covers, such as records loc+5 and loc+11. Two
    // navigation records give 178 x 12 = 2136 bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(e.records()) * kRecordBytes, 0);
    uint8_t* p = bytes.data();
    put_i32(p + Entry::kAtWord1, e.links.word1);
    put_i32(p + Entry::kAtChain, e.links.chain);
    put_i32(p + Entry::kAtSkip, e.links.skip);
    put_text(p + Entry::kAtNumber, e.number, 8);
    // Only a blank code is replaced; any other is written as given, even if it differs from the
    // kind. The view refers to a literal or to the entry's own string, and both outlive its use
    // here.
    std::string_view code = trim(e.database_code).empty() ? database_code(kind) : e.database_code;
    put_text(p + Entry::kAtDatabaseCode, code, 4);
    put_text(p + Entry::kAtSurveyId, e.survey_id, 8);
    put_i32(p + Entry::kAtAddDate, e.add_date);
    put_text(p + Entry::kAtLoc3Text, e.loc3_text, 8);
    put_text(p + Entry::kAtVoldir, e.voldir, 4);
    put_text(p + Entry::kAtParameterCodes, e.parameter_codes, 12);
    put_text(p + Entry::kAtVoldir2, e.voldir2, 4);
    put_i32(p + Entry::kAtTotalPoints, e.total_points);
    for (size_t k = 0; k < e.counts.size(); ++k) put_i32(p + Entry::kAtCounts + 4 * k, e.counts[k]);
    uint8_t* b = p + Entry::kAtBox;
    put_limits(b, e.box.box);
    put_i16(b + 8, e.box.first_year);
    put_i16(b + 10, e.box.last_year);
    uint8_t* s = p + Entry::kAtNavSummary;
    put_i16(s, e.nav_summary.value1);
    put_i16(s + 2, e.nav_summary.value2);
    put_i16(s + 4, e.nav_summary.nav_segments);
    // Taken from the vector and not from nav_summary.nav_points, which may be stale if navigation
    // changed after linking.
    put_i16(s + 6, static_cast<int16_t>(e.nav.size()));
    put_i16(s + 8, e.nav_summary.min_depth);
    put_i16(s + 10, e.nav_summary.max_depth);
    uint8_t* x = p + Entry::kAtExtent;
    put_limits(x, e.extent.extent);
    put_i16(x + 8, e.extent.datum_shift_lat);
    put_i16(x + 10, e.extent.datum_shift_lon);
    // The header starts at byte 180 and takes 1920 characters, so it ends at 2100, exactly where
    // the navigation begins.
    put_text(p + Entry::kAtHeader, e.header.text(), kHeaderChars);
    uint8_t* nav = p + Entry::kFixedBytes;
    for (const INV_NAV_RECORD& r : e.nav) {
        encode_nav(nav, r);
        nav += kRecordBytes;
    }
    // The end record has zero position and is not included in the navigation count, though
    // records() allows room for it.
    INV_NAV_RECORD end;
    end.code = kNavEndCode;
    encode_nav(nav, end);
    return bytes;
}

std::vector<uint8_t> encode_inventory(const Inventory& inv) {
    // Two records make 24 bytes: the 20-byte header run and 4 bytes that stay zero.
    std::vector<uint8_t> bytes(static_cast<size_t>(kFirstEntryLoc - 1) * kRecordBytes, 0);
    uint8_t* h = bytes.data();
    put_i32(h + INV_HEADER_RECORD::kAtLoceof, inv.header.loceof);
    put_i32(h + INV_HEADER_RECORD::kAtLoc1stVask, inv.header.loc1stVask);
    put_i32(h + INV_HEADER_RECORD::kAtDateSorted, inv.header.DateSorted);
    put_i32(h + INV_HEADER_RECORD::kAtVersion, inv.header.Version);
    put_i32(h + INV_HEADER_RECORD::kAtLoc1stship, inv.header.loc1stship);
    return inventory::append_entries(std::move(bytes), inv, kFirstEntryLoc, encode_entry);
}

// The whole image is built before the file is touched, so an entry that cannot be encoded leaves
// an existing file as it was.
void write_inventory(const fs::path& path, const Inventory& inv) {
    write_file_bytes(path, encode_inventory(inv));
}

Inventory read_inventory(const fs::path& path, Kind kind) {
    // Asks for 20 bytes whatever the kind. The default for a Wyk inventory is 16, which would lose
    // loc1stship when the inventory is written again.
    InventoryReader reader(path, kind, INV_HEADER_RECORD::kBytes);
    Inventory inv;
    inv.kind = kind;
    inv.header = reader.header();
    inv.entries = inventory::read_entries<Entry>(reader, kFirstEntryLoc);
    return inv;
}

// Reading ----------------------------------------------------------------------------------

InventoryReader::InventoryReader(const fs::path& path, Kind kind, size_t header_bytes)
    : file_(path, kRecordBytes), kind_(kind) {
    if (header_bytes == 0) {
        header_bytes = kind == Kind::Wyk ? INV_HEADER_RECORD::kWykBytes : INV_HEADER_RECORD::kBytes;
    }
    // Also keeps the read within the 20-byte buffer below.
    if (header_bytes != INV_HEADER_RECORD::kBytes && header_bytes != INV_HEADER_RECORD::kWykBytes) {
        throw FormatError(path.string() + ": header run of " + std::to_string(header_bytes) +
                          " bytes (16 or 20)");
    }
    // Zeroed because a 16-byte run does not reach loc1stship, which must then read as 0.
    uint8_t h[INV_HEADER_RECORD::kBytes] = {};
    file_.read_header(header_bytes, h);
    header_.loceof = get_i32(h + INV_HEADER_RECORD::kAtLoceof);
    header_.loc1stVask = get_i32(h + INV_HEADER_RECORD::kAtLoc1stVask);
    header_.DateSorted = get_i32(h + INV_HEADER_RECORD::kAtDateSorted);
    header_.Version = get_i32(h + INV_HEADER_RECORD::kAtVersion);
    header_.loc1stship = get_i32(h + INV_HEADER_RECORD::kAtLoc1stship);
    // The header is already filled in, so a caller can inspect the version; in this case loceof
    // and the start words are unchecked.
    if (header_.Version != kVersion) return;
    // The 0 left by a 16-byte run passes, since a start word may be 0.
    inventory::check_header_words(
        path, kFirstEntryLoc, record_count(), header_.loceof,
        {{header_.loc1stVask, "loc1stVask"}, {header_.loc1stship, "loc1stship"}});
}

bool InventoryReader::contains(int32_t loc, size_t offset, size_t n) const {
    return file_.contains(loc, offset, n);
}

// True means that an entry would fit at loc, not that one begins there. In a file with a single
// entry without navigation, loceof is 179 and location 4 passes too, as records 4 to 178 exist.
bool InventoryReader::is_entry_start(int32_t loc) const {
    return loc >= kFirstEntryLoc && loc < header_.loceof && contains(loc, 0, Entry::kFixedBytes);
}

// The three words fill record loc, so one read fetches them together.
EntryLinks InventoryReader::read_links(int32_t loc) {
    uint8_t b[12];
    file_.read_run(loc, Entry::kAtWord1, 12, b, "link words");
    return EntryLinks{get_i32(b), get_i32(b + 4), get_i32(b + 8)};
}

// This and the single-field readers below fetch just their own bytes, so a walk can test an entry
// without reading its 2100-byte fixed part. Widths must match those in encode_entry and
// decode_fixed.
std::string InventoryReader::read_number(int32_t loc) {
    return file_.read_text(loc, Entry::kAtNumber, 8, "number");
}

std::string InventoryReader::read_database_code(int32_t loc) {
    return file_.read_text(loc, Entry::kAtDatabaseCode, 4, "database code");
}

std::string InventoryReader::read_survey_id(int32_t loc) {
    return file_.read_text(loc, Entry::kAtSurveyId, 8, "survey id");
}

int32_t InventoryReader::read_add_date(int32_t loc) {
    return file_.read_i32(loc, Entry::kAtAddDate, "add date");
}

std::string InventoryReader::read_loc3_text(int32_t loc) {
    return file_.read_text(loc, Entry::kAtLoc3Text, 8, "record loc+3");
}

std::string InventoryReader::read_voldir(int32_t loc) {
    return file_.read_text(loc, Entry::kAtVoldir, 4, "VOLDIR");
}

std::string InventoryReader::read_parameter_codes(int32_t loc) {
    return file_.read_text(loc, Entry::kAtParameterCodes, 12, "parameter codes");
}

std::string InventoryReader::read_voldir2(int32_t loc) {
    return file_.read_text(loc, Entry::kAtVoldir2, 4, "second volume folder");
}

int32_t InventoryReader::read_total_points(int32_t loc) {
    return file_.read_i32(loc, Entry::kAtTotalPoints, "total points");
}

std::array<int32_t, 12> InventoryReader::read_counts(int32_t loc) {
    uint8_t b[48];
    file_.read_run(loc, Entry::kAtCounts, 48, b, "point counts");
    std::array<int32_t, 12> counts{};
    for (size_t k = 0; k < counts.size(); ++k) counts[k] = get_i32(b + 4 * k);
    return counts;
}

BoxAndYears InventoryReader::read_box(int32_t loc) {
    uint8_t b[12];
    file_.read_run(loc, Entry::kAtBox, 12, b, "survey box");
    return BoxAndYears{get_limits(b), get_i16(b + 8), get_i16(b + 10)};
}

NavSummary InventoryReader::read_nav_summary(int32_t loc) {
    uint8_t s[12];
    file_.read_run(loc, Entry::kAtNavSummary, 12, s, "record loc+13");
    return NavSummary{get_i16(s),     get_i16(s + 2), get_i16(s + 4),
                      get_i16(s + 6), get_i16(s + 8), get_i16(s + 10)};
}

ExtentAndShift InventoryReader::read_extent(int32_t loc) {
    uint8_t x[12];
    file_.read_run(loc, Entry::kAtExtent, 12, x, "survey extent");
    return ExtentAndShift{get_limits(x), get_i16(x + 8), get_i16(x + 10)};
}

HEADER_RECORD_SET InventoryReader::read_header(int32_t loc) {
    return HEADER_RECORD_SET::from_text(
        file_.read_text(loc, Entry::kAtHeader, kHeaderChars, "survey header"));
}

std::string_view InventoryReader::view_header(int32_t loc) {
    return file_.view_text(loc, Entry::kAtHeader, kHeaderChars, "survey header");
}

// The index is not compared with the navigation count. In a file written here, i equal to that
// count gives the end record, so a walk can stop on kNavEndCode.
INV_NAV_RECORD InventoryReader::read_nav_record(int32_t loc, int32_t i) {
    uint8_t b[INV_NAV_RECORD::kBytes];
    file_.read_nav_record(loc, Entry::kFixedBytes, i, b);
    return decode_nav(b);
}

std::vector<INV_NAV_RECORD> InventoryReader::read_navigation(int32_t loc) {
    int16_t n = read_nav_summary(loc).nav_points;
    // Must come before the cast to size_t, which would turn -1 into a huge length.
    if (n < 0) {
        throw FormatError(path().string() + ": " + loc_text(loc) + ": navigation count " +
                          std::to_string(n));
    }
    const size_t bytes = static_cast<size_t>(n) * kRecordBytes;
    // Tested before the buffer is allocated, so a damaged count is reported as such and never
    // sizes the vector.
    if (!contains(loc, Entry::kFixedBytes, bytes)) {
        throw FormatError(path().string() + ": " + loc_text(loc) + ": navigation count " +
                          std::to_string(n) + " runs past the end of the file");
    }
    std::vector<uint8_t> b(bytes);
    // With no navigation there is nothing to read, and data() of an empty vector may be null.
    if (bytes > 0) file_.read_run(loc, Entry::kFixedBytes, bytes, b.data(), "navigation records");
    std::vector<INV_NAV_RECORD> nav;
    nav.reserve(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        nav.push_back(decode_nav(&b[i * kRecordBytes]));
    return nav;
}

// Without navigation the entry still holds the file's count in nav_summary, but records() returns
// 176 and encode_entry would write a count of 0. Such an entry is for looking at, not for laying
// out or writing back.
INV_SURVEY_ENTRY InventoryReader::read_entry(int32_t loc, bool with_navigation) {
    std::vector<uint8_t> fixed(Entry::kFixedBytes);
    file_.read_run(loc, 0, Entry::kFixedBytes, fixed.data(), "fixed part");
    Entry e = decode_fixed(fixed.data());
    if (with_navigation) e.nav = read_navigation(loc);
    return e;
}

}  // namespace tamvok::formats::hyd
