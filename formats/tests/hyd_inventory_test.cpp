/*
 * Tests the survey inventory: its layout in 12-byte records, the links between entries, access by
 * location and the refusal of damaged files. sample_inventory builds five entries, link_entries
 * fills in their links and the header's start words, write_inventory stores the result, and
 * InventoryReader or read_inventory brings it back for comparison. Locations count records from 1;
 * the header takes records 1 and 2, so the first entry lies at 3, and loceof is the location just
 * past the last entry. Linking has to follow any change to the entries, since each navigation
 * point moves the entries behind it.
 */
#include "formats/hyd_inventory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace hy = tamvok::formats::hyd;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

class HydInventoryFiles : public ScratchFolderTest {};

// A survey entry with every field set; platform goes to header line 2 columns 19-39.
hy::INV_SURVEY_ENTRY make_entry(const std::string& number, const std::string& survey,
                                const std::string& platform, int nav_points, int salt) {
    // The salt shifts many of the numbers, so entries with different salts differ and a read at
    // the wrong location shows up. A salt divisible by three also gives a blank voldir.
    hy::INV_SURVEY_ENTRY e;
    e.number = number;
    e.database_code = "HYD ";
    e.survey_id = survey;
    e.add_date = 20010101 + salt;
    e.loc3_text = "UNUSED" + std::to_string(salt % 10) + " ";
    e.voldir = salt % 3 == 0 ? "    " : "0301";
    e.parameter_codes = "200000020100";
    e.voldir2 = "A3  ";
    e.total_points = 1000 + salt;
    for (size_t k = 0; k < e.counts.size(); ++k) e.counts[k] = static_cast<int32_t>(k * 10 + salt);
    e.box = hy::BoxAndYears{{static_cast<int16_t>(4000 + salt), 3900, 17000, -17500}, 1990, 1992};
    e.nav_summary = hy::NavSummary{1, 2, 1, static_cast<int16_t>(nav_points), 5, 250};
    e.extent = hy::ExtentAndShift{{4010, 3890, 16990, -17490}, static_cast<int16_t>(salt), -3};
    for (int k = 1; k <= 24; ++k) {
        e.header.set_field(k, 1, 18, "HYD LINE " + std::to_string(k));
        e.header.set_field(k, 79, 2, (k < 10 ? "0" : "") + std::to_string(k));
    }
    e.header.set_field(1, 2, 8, survey);
    e.header.set_field(1, 15, 8, number);
    e.header.set_field(2, 19, 21, platform);
    e.header.set_field(7, 1, 5, "ZUV06");
    for (int i = 0; i < nav_points; ++i) {
        hy::INV_NAV_RECORD r;
        // The test for the last point comes first, so a track of a single point gets code 3 and
        // not 1.
        r.code = static_cast<int16_t>(i + 1 == nav_points ? 3 : (i == 0 ? 1 : 2));
        r.lat_e4deg = 400000 + 10 * i + salt;
        r.lon_e4deg = -1700000 - 10 * i;
        e.nav.push_back(r);
    }
    return e;
}

// Platforms aligned with the first four characters of the Vask numbers.
hy::Inventory sample_inventory() {
    hy::Inventory inv;
    inv.kind = hy::Kind::Hydrographic;
    inv.header.DateSorted = 20240105;
    // File order differs from number order.
    inv.entries = {
        make_entry("BBBB0002", "S0000004", "BRAVO SHIP", 3, 4),
        make_entry("AAAA0001", "S0000001", "ALPHA SHIP", 2, 1),
        make_entry("CCCC0001", "S0000005", "CHARLIE SHIP", 0, 5),
        make_entry("AAAA0007", "S0000002", "ALPHA SHIP", 4, 2),
        make_entry("BBBB0001", "S0000003", "BRAVO SHIP", 1, 3),
    };
    // Must be the last step: the links and loceof depend on the lengths of all the entries.
    hy::link_entries(inv, hy::Order::ByNumber);
    return inv;
}

void put_i32_at(std::vector<uint8_t>& b, size_t offset, int32_t v) {
    put_i32(&b[offset], v);
}

size_t at(int32_t loc, size_t offset) {
    // Locations start at 1, so at(3, 4) is 2 * 12 + 4 = 28.
    return static_cast<size_t>(loc - 1) * hy::kRecordBytes + offset;
}

}  // namespace

TEST(HydInventory, RecordLayout) {
    using E = hy::INV_SURVEY_ENTRY;
    // Byte offsets from the entry's first byte: record loc+r, byte b at 12 r + b - 1.
    struct Case {
        // The navigation count, for example, is byte 7 of record loc+13: 12 * 13 + 7 - 1 = 162.
        // The fixed part of 2100 bytes makes exactly 175 records, so navigation starts on a record
        // boundary.
        size_t offset;
        size_t expected;
        const char* name;
    } cases[] = {
        {E::kAtChain, 4, "chain"},
        {E::kAtSkip, 8, "skip"},
        {E::kAtNumber, 12, "number"},
        {E::kAtDatabaseCode, 20, "code"},
        {E::kAtSurveyId, 24, "survey id"},
        {E::kAtAddDate, 32, "add date"},
        {E::kAtVoldir, 44, "VOLDIR"},
        {E::kAtParameterCodes, 48, "parameters"},
        {E::kAtVoldir2, 72, "second folder"},
        {E::kAtTotalPoints, 80, "total"},
        {E::kAtCounts, 84, "counts"},
        {E::kAtBox, 144, "box"},
        {E::kAtNavSummary + 6, 162, "navigation count (byte 163)"},
        {E::kAtExtent, 168, "extent"},
        {E::kAtHeader, 180, "header"},
        {E::kFixedBytes, 2100, "fixed part"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.name;
}

TEST(HydInventory, LaysOutEntriesOneAfterAnother) {
    hy::Inventory inv = sample_inventory();
    // The first entry has 3 points and takes 175 + 3 + 1 = 179 records. With 2, 0, 4 and 1 points
    // in the others, the locations are 3, 182, 360, 536 and 716, and the end is 893.
    std::vector<int32_t> locs = hy::lay_out(inv.entries);
    // 175 fixed records + navigation + the end record.
    std::vector<int32_t> expected = {3, 3 + 179, 3 + 179 + 178, 3 + 179 + 178 + 176,
                                     3 + 179 + 178 + 176 + 180};
    EXPECT_EQ(locs, expected);
    EXPECT_EQ(hy::end_location(inv.entries), expected.back() + 177);
    // Without entries the end lies directly behind the two header records.
    EXPECT_EQ(hy::end_location({}), 3);
}

TEST(HydInventory, LinksInNumberOrder) {
    hy::Inventory inv = sample_inventory();
    // Locations come in file order, so loc[i] belongs to inv.entries[i] whatever order the links
    // follow.
    std::vector<int32_t> loc = hy::lay_out(inv.entries);
    const int32_t eof = inv.header.loceof;
    EXPECT_EQ(eof, hy::end_location(inv.entries));
    // Number order: AAAA0001 (1), AAAA0007 (3), BBBB0001 (4), BBBB0002 (0), CCCC0001 (2).
    EXPECT_EQ(inv.header.loc1stVask, loc[1]);
    EXPECT_EQ(inv.header.loc1stship, loc[1]);  // platforms sort like the prefixes
    struct Case {
        size_t entry;
        // The three links are the next entry in the file, the next one in the chosen order (chain)
        // and the first entry of the next platform (skip). AAAA0001 is entry 1: entry 2 follows it
        // in the file, entry 3 in number order, and BRAVO SHIP starts at entry 4. A link with no
        // successor holds loceof.
        hy::EntryLinks links;
    } cases[] = {
        {1, {loc[2], loc[3], loc[4]}}, {3, {loc[4], loc[4], loc[4]}}, {4, {eof, loc[0], loc[2]}},
        {0, {loc[1], loc[2], loc[2]}}, {2, {loc[3], eof, eof}},
    };
    for (const Case& c : cases) EXPECT_EQ(inv.entries[c.entry].links, c.links) << c.entry;
    for (const hy::INV_SURVEY_ENTRY& e : inv.entries) {
        EXPECT_EQ(e.nav_summary.nav_points, static_cast<int16_t>(e.nav.size()));
    }
}

TEST(HydInventory, StartWordsTellWhetherTheOrdersAgree) {
    // Platform names that do not sort like the numbers: platform order only.
    hy::Inventory inv;
    inv.entries = {make_entry("AAAA0001", "S1", "ZULU", 1, 1),
                   make_entry("BBBB0001", "S2", "ALPHA", 1, 2)};
    hy::link_entries(inv, hy::Order::BySource);
    std::vector<int32_t> loc = hy::lay_out(inv.entries);
    // ALPHA belongs to the second entry, so platform order starts there. The start word of an
    // order that the links do not follow is 0.
    EXPECT_EQ(inv.header.loc1stship, loc[1]);
    EXPECT_EQ(inv.header.loc1stVask, 0);
    // Linking again replaces both start words. The locations in loc still hold, because the
    // entries keep their lengths.
    hy::link_entries(inv, hy::Order::ByNumber);
    EXPECT_EQ(inv.header.loc1stVask, loc[0]);
    EXPECT_EQ(inv.header.loc1stship, 0);

    // One platform over two number blocks: the skips would differ.
    inv.entries = {make_entry("AAAA0001", "S1", "ALPHA", 1, 1),
                   make_entry("AAAB0001", "S2", "ALPHA", 1, 2)};
    hy::link_entries(inv, hy::Order::ByNumber);
    EXPECT_EQ(inv.header.loc1stship, 0);

    // Wyk: the source is the number's first two characters, always in agreement.
    hy::Inventory wyk;
    wyk.kind = hy::Kind::Wyk;
    // Number order is entry 1, entry 2, entry 0.
    wyk.entries = {make_entry("AB000002", "S1", "X", 1, 1), make_entry("AA000001", "S2", "Y", 1, 2),
                   make_entry("AB000001", "S3", "Z", 1, 3)};
    hy::link_entries(wyk, hy::Order::BySource);
    std::vector<int32_t> wl = hy::lay_out(wyk.entries);
    EXPECT_EQ(wyk.header.loc1stVask, wl[1]);
    EXPECT_EQ(wyk.header.loc1stship, wl[1]);
    EXPECT_EQ(wyk.entries[1].links.skip, wl[2]);  // AA -> first of AB
    // Entry 0 is an AB number too, so no other source follows and the skip goes to the end.
    EXPECT_EQ(wyk.entries[2].links.skip, wyk.header.loceof);

    // Empty: both start words equal loceof.
    hy::Inventory empty;
    hy::link_entries(empty, hy::Order::ByNumber);
    EXPECT_EQ(empty.header.loceof, 3);
    EXPECT_EQ(empty.header.loc1stVask, 3);
    EXPECT_EQ(empty.header.loc1stship, 3);
}

TEST_F(HydInventoryFiles, WritesTheLayout) {
    hy::Inventory inv = sample_inventory();
    fs::path p = folder_ / "hydzuv.inv";
    hy::write_inventory(p, inv);
    std::vector<uint8_t> b = read_file_bytes(p);
    // loceof is one more than the number of records, hence the subtraction.
    ASSERT_EQ(b.size(), static_cast<size_t>(inv.header.loceof - 1) * 12);
    // Header run of 20 bytes, the rest of record 2 zero.
    EXPECT_EQ(get_i32(&b[0]), inv.header.loceof);
    EXPECT_EQ(get_i32(&b[4]), inv.header.loc1stVask);
    EXPECT_EQ(get_i32(&b[8]), 20240105);
    // The version word; the sample does not set it, so 50 comes from the library.
    EXPECT_EQ(get_i32(&b[12]), 50);
    EXPECT_EQ(get_i32(&b[16]), inv.header.loc1stship);
    EXPECT_EQ(get_i32(&b[20]), 0);

    std::vector<int32_t> locs = hy::lay_out(inv.entries);
    // Entry 0 was made with salt 4, which explains the numbers expected below, such as the date
    // 20010101 + 4 and the total 1000 + 4.
    const int32_t loc = locs[0];  // BBBB0002, 3 navigation points
    EXPECT_EQ(get_i32(&b[at(loc, 4)]), inv.entries[0].links.chain);
    EXPECT_EQ(get_text(&b[at(loc + 1, 0)], 12), "BBBB0002HYD ");
    EXPECT_EQ(get_text(&b[at(loc + 2, 0)], 8), "S0000004");
    EXPECT_EQ(get_i32(&b[at(loc + 2, 8)]), 20010105);
    EXPECT_EQ(get_text(&b[at(loc + 3, 8)], 4), "0301");
    EXPECT_EQ(get_text(&b[at(loc + 4, 0)], 12), "200000020100");
    EXPECT_EQ(get_i32(&b[at(loc + 6, 8)]), 1004);
    // This is byte 12 * 8 + 4 = 100 of the entry. The counts start at byte 84 with four bytes
    // each, so it is index 4, holding 4 * 10 + 4.
    EXPECT_EQ(get_i32(&b[at(loc + 8, 4)]), 44);  // count of parameter 5
    // The fourth two-byte value of the box, which starts at the beginning of record loc+12.
    EXPECT_EQ(get_i16(&b[at(loc + 12, 6)]), -17500);
    EXPECT_EQ(get_i16(&b[at(loc + 13, 6)]), 3);
    // The H is left over from the filler text; the survey id starts in column 2.
    EXPECT_EQ(get_text(&b[at(loc + 15, 0)], 9), "HS0000004");
    EXPECT_EQ(get_text(&b[at(loc + 15, 80 * 23 + 78)], 2), "24");
    // Navigation follows the 175 fixed records, one record per point.
    EXPECT_EQ(get_i16(&b[at(loc + 175, 0)]), 1);
    // The third point: 400000 + 10 * 2 + 4.
    EXPECT_EQ(get_i32(&b[at(loc + 177, 4)]), 400024);
    EXPECT_EQ(get_i16(&b[at(loc + 178, 0)]), hy::kNavEndCode);
    // A blank database code gets the kind's.
    hy::INV_SURVEY_ENTRY e = make_entry("X", "Y", "Z", 0, 0);
    e.database_code = "";
    // The vector returned by encode_entry lives until the end of this full expression, so the
    // address stays valid while get_text and the comparison run.
    EXPECT_EQ(get_text(&hy::encode_entry(e, hy::Kind::Wyk)[20], 4), "WYK ");
}

TEST_F(HydInventoryFiles, RoundTrip) {
    for (hy::Kind kind : {hy::Kind::Hydrographic, hy::Kind::Wyk}) {
        hy::Inventory inv = sample_inventory();
        inv.kind = kind;
        // The links need no renewal for the other kind: the first two characters of the sample
        // numbers form the same groups as the first four. Only the database code is changed to
        // match.
        if (kind == hy::Kind::Wyk) {
            for (auto& e : inv.entries) e.database_code = "WYK ";
        }
        fs::path p = folder_ / "round.inv";
        hy::write_inventory(p, inv);
        EXPECT_EQ(hy::read_inventory(p, kind), inv);
    }
    hy::Inventory empty;
    hy::link_entries(empty, hy::Order::ByNumber);
    fs::path p = folder_ / "empty.inv";
    hy::write_inventory(p, empty);
    // An empty inventory is just the two header records, 2 * 12 bytes.
    EXPECT_EQ(fs::file_size(p), 24u);
    EXPECT_EQ(hy::read_inventory(p, hy::Kind::Hydrographic), empty);
}

TEST_F(HydInventoryFiles, ReadsFieldsAtALocation) {
    hy::Inventory inv = sample_inventory();
    fs::path p = folder_ / "hydzuv.inv";
    hy::write_inventory(p, inv);
    hy::InventoryReader r(p, hy::Kind::Hydrographic);
    EXPECT_EQ(r.header(), inv.header);
    EXPECT_EQ(r.record_count(), inv.header.loceof - 1);
    std::vector<int32_t> locs = hy::lay_out(inv.entries);
    for (size_t i = 0; i < locs.size(); ++i) {
        const hy::INV_SURVEY_ENTRY& e = inv.entries[i];
        int32_t loc = locs[i];
        EXPECT_TRUE(r.is_entry_start(loc));
        EXPECT_EQ(r.read_links(loc), e.links);
        EXPECT_EQ(r.read_number(loc), e.number);
        EXPECT_EQ(r.read_database_code(loc), "HYD ");
        EXPECT_EQ(r.read_survey_id(loc), format_a(e.survey_id, 8));
        EXPECT_EQ(r.read_add_date(loc), e.add_date);
        EXPECT_EQ(r.read_loc3_text(loc), e.loc3_text);
        EXPECT_EQ(r.read_voldir(loc), e.voldir);
        EXPECT_EQ(r.read_parameter_codes(loc), e.parameter_codes);
        EXPECT_EQ(r.read_voldir2(loc), e.voldir2);
        EXPECT_EQ(r.read_total_points(loc), e.total_points);
        EXPECT_EQ(r.read_counts(loc), e.counts);
        EXPECT_EQ(r.read_box(loc), e.box);
        EXPECT_EQ(r.read_nav_summary(loc), e.nav_summary);
        EXPECT_EQ(r.read_extent(loc), e.extent);
        EXPECT_EQ(r.read_header(loc), e.header);
        EXPECT_EQ(r.read_navigation(loc), e.nav);
        // The end record follows the n points (read as the auxiliary file lists them).
        EXPECT_EQ(r.read_nav_record(loc, static_cast<int32_t>(e.nav.size())).code, hy::kNavEndCode);
        // With false the navigation is left out, while the fixed part is still read in full.
        hy::INV_SURVEY_ENTRY fixed = r.read_entry(loc, false);
        EXPECT_TRUE(fixed.nav.empty());
        EXPECT_EQ(fixed.header, e.header);
    }
    // A location counts as an entry start only if all 175 fixed records fit behind it. loceof - 10
    // is 883, inside the file's 892 records, but an entry there would run to 1057.
    struct Bad {
        int32_t loc;
        const char* why;
    } bad[] = {{1, "header"},
               {2, "header"},
               {inv.header.loceof, "loceof"},
               {inv.header.loceof - 10, "fixed part outside"},
               {0, "zero"},
               {-5, "negative"}};
    for (const Bad& b : bad) EXPECT_FALSE(r.is_entry_start(b.loc)) << b.why;

    // A walk in platform order from loc1stship, and a skip over a platform.
    std::vector<std::string> walked;
    // The walk can start at loc1stship because platform and number order agree in this sample;
    // otherwise the word would be 0. It stops because the last chain link equals loceof.
    for (int32_t loc = r.header().loc1stship; loc != r.header().loceof;
         loc = r.read_links(loc).chain) {
        walked.push_back(r.read_number(loc));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"AAAA0001", "AAAA0007", "BBBB0001", "BBBB0002",
                                                "CCCC0001"}));
    EXPECT_EQ(r.read_number(r.read_links(r.header().loc1stship).skip), "BBBB0001");
}

TEST_F(HydInventoryFiles, WykHeaderRunOf16Bytes) {
    hy::Inventory inv = sample_inventory();
    inv.kind = hy::Kind::Wyk;
    inv.header.loc1stship = 0;
    hy::link_entries(inv, hy::Order::ByNumber);
    // Set after linking, which writes this word itself. The value lies far beyond the 892 records
    // of the file.
    inv.header.loc1stship = 12345;  // beyond the 16 bytes the Wyk search reads
    fs::path p = folder_ / "wykrux.inv";
    hy::write_inventory(p, inv);
    hy::InventoryReader sixteen(p, hy::Kind::Wyk);
    // The word occupies bytes 16-19, just past the run read for this kind, so it stays 0 and the
    // bad value goes unnoticed.
    EXPECT_EQ(sixteen.header().loc1stship, 0);
    EXPECT_EQ(sixteen.header().loc1stVask, inv.header.loc1stVask);
    // The third argument sets the length of the header run. With 20 bytes the start word is read
    // and checked against the file.
    EXPECT_THROW(hy::InventoryReader(p, hy::Kind::Wyk, 20), FormatError);  // 12345 is outside
}

TEST_F(HydInventoryFiles, DamagedInventories) {
    hy::Inventory inv = sample_inventory();
    fs::path good = folder_ / "good.inv";
    hy::write_inventory(good, inv);
    const std::vector<uint8_t> bytes = read_file_bytes(good);
    const std::vector<int32_t> locs = hy::lay_out(inv.entries);
    const int32_t loc = locs[0];

    using Bytes = std::vector<uint8_t>;
    // Each case damages a copy of an intact file, and its action must throw a FormatError, either
    // on opening or on a later read. The intact loceof is b.size() / 12 + 1: the case with + 2
    // points one record too far, and the last case, with nothing added, cuts off the end record of
    // the last entry.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::function<void(const fs::path&)> action;
    } cases[] = {
        {"file shorter than the header run", [](Bytes& b) { b.resize(14); },
         [](const fs::path& p) { hy::InventoryReader(p, hy::Kind::Hydrographic); }},
        {"header loceof past the end",
         [](Bytes& b) { put_i32_at(b, 0, static_cast<int32_t>(b.size() / 12 + 2)); },
         [](const fs::path& p) { hy::InventoryReader(p, hy::Kind::Hydrographic); }},
        {"header loceof before the first entry", [](Bytes& b) { put_i32_at(b, 0, 1); },
         [](const fs::path& p) { hy::InventoryReader(p, hy::Kind::Hydrographic); }},
        {"start word outside the file", [](Bytes& b) { put_i32_at(b, 16, 99999999); },
         [](const fs::path& p) { hy::InventoryReader(p, hy::Kind::Hydrographic); }},
        {"truncated file", [](Bytes& b) { b.resize(b.size() - 500); },
         [](const fs::path& p) { hy::read_inventory(p, hy::Kind::Hydrographic); }},
        {"truncated entry",
         [loc](Bytes& b) {
             // Keeps only records 1 to 22, so the entry at location 3 loses most of its header
             // text.
             b.resize(at(loc + 20, 0));
             // loceof is adapted to the shorter file and both start words are set to 0, which the
             // reader accepts. Opening therefore succeeds and the error has to come from
             // read_header.
             put_i32_at(b, 0, static_cast<int32_t>(b.size() / 12 + 1));
             put_i32_at(b, 4, 0);
             put_i32_at(b, 16, 0);
         },
         [loc](const fs::path& p) {
             hy::InventoryReader r(p, hy::Kind::Hydrographic);
             EXPECT_FALSE(r.is_entry_start(loc));
             EXPECT_EQ(r.read_number(loc), "BBBB0002");  // still inside the file
             r.read_header(loc);
         }},
        {"chain pointing outside the file",
         [loc](Bytes& b) { put_i32_at(b, at(loc, 4), 99999999); },
         [loc](const fs::path& p) {
             hy::InventoryReader r(p, hy::Kind::Hydrographic);
             // Reading the link itself succeeds, because the stored value is not checked at that
             // point. Callers can test it with is_entry_start before following it; a read at the
             // bad location throws.
             int32_t next = r.read_links(loc).chain;
             EXPECT_FALSE(r.is_entry_start(next));
             r.read_survey_id(next);
         }},
        {"negative location", [](Bytes&) {},
         [](const fs::path& p) {
             hy::InventoryReader r(p, hy::Kind::Hydrographic);
             r.read_links(-7);
         }},
        {"navigation count past the end", [loc](Bytes& b) { put_i16(&b[at(loc + 13, 6)], 32000); },
         [loc](const fs::path& p) {
             hy::InventoryReader r(p, hy::Kind::Hydrographic);
             r.read_navigation(loc);
         }},
        {"negative navigation count", [loc](Bytes& b) { put_i16(&b[at(loc + 13, 6)], -2); },
         [loc](const fs::path& p) {
             hy::InventoryReader r(p, hy::Kind::Hydrographic);
             r.read_entry(loc);
         }},
        {"navigation record past the end", [](Bytes&) {},
         [loc](const fs::path& p) {
             hy::InventoryReader r(p, hy::Kind::Hydrographic);
             r.read_nav_record(loc, 1000000);
         }},
        {"entries running past loceof",
         [](Bytes& b) { put_i32_at(b, 0, static_cast<int32_t>(b.size() / 12)); },
         [](const fs::path& p) { hy::read_inventory(p, hy::Kind::Hydrographic); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that damage does not add up.
        Bytes b = bytes;
        c.damage(b);
        fs::path p = folder_ / "damaged.inv";
        write_file_bytes(p, b);
        EXPECT_THROW(c.action(p), FormatError) << c.name;
    }
    EXPECT_THROW(hy::InventoryReader(folder_ / "missing.inv", hy::Kind::Hydrographic), FormatError);

    // Another version is opened without checks; the caller refuses it by its own message.
    Bytes other = bytes;
    // Byte 12 is the version word. The loceof set next would be refused in a version 50 file, yet
    // here the constructor must not throw.
    put_i32_at(other, 12, 40);
    put_i32_at(other, 0, 99999999);
    fs::path p = folder_ / "v40.inv";
    write_file_bytes(p, other);
    hy::InventoryReader r(p, hy::Kind::Hydrographic);
    EXPECT_EQ(r.header().Version, 40);
}

TEST(HydInventory, KindsOfDatabaseIds) {
    EXPECT_EQ(hy::kind_for_database("hydzuv"), hy::Kind::Hydrographic);
    // Upper and lower case are both accepted, and an id of neither kind gives an empty optional.
    EXPECT_EQ(hy::kind_for_database("WYKRUX"), hy::Kind::Wyk);
    EXPECT_EQ(hy::kind_for_database("trkrux"), std::nullopt);
    EXPECT_EQ(hy::database_code(hy::Kind::Wyk), "WYK ");
    hy::INV_SURVEY_ENTRY e = make_entry("AB123456", "S", "PLATFORM NAME", 0, 0);
    EXPECT_EQ(hy::source_of(e, hy::Kind::Wyk), "AB");
    // The platform source is 24 characters wide, three more than the 21 columns make_entry fills;
    // the remainder is blank.
    EXPECT_EQ(hy::source_of(e, hy::Kind::Hydrographic), format_a("PLATFORM NAME", 24));
}

TEST_F(HydInventoryFiles, ReadsTheSameFromMemory) {
    hy::Inventory inv = sample_inventory();
    fs::path p = folder_ / "memory.inv";
    hy::write_inventory(p, inv);
    hy::InventoryReader r(p, hy::Kind::Hydrographic);
    // After this call the reads must give the same entries as from the file, navigation included.
    r.load_into_memory();
    std::vector<int32_t> locs = hy::lay_out(inv.entries);
    for (size_t i = 0; i < locs.size(); ++i) EXPECT_EQ(r.read_entry(locs[i]), inv.entries[i]);
    // Reads outside the file still throw.
    EXPECT_THROW(r.read_links(static_cast<int32_t>(r.record_count()) + 1), FormatError);
    // The last entry is at 716, so this read starts inside the file, at record 831, but its 160
    // records of header text run past record 892.
    EXPECT_THROW(r.read_header(locs.back() + 100), FormatError);
}
