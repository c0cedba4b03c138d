/*
 * Checks the binary trackline and ARO88 inventories: 24-byte records counted from 1, a header
 * record first, then survey entries that point to each other by record number. Entries are built
 * in memory, link_entries fills their link words and the header's start words, and only then are
 * they written; InventoryReader follows the links and reads single fields, while read_inventory
 * loads everything. An entry takes 91 fixed records, its navigation records and one end record
 * flagged 999999, so each location depends on the navigation counts before it. Sample values carry
 * a salt, which makes a field read from the wrong entry or slot show up.
 */
#include "formats/trk_inventory.h"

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
namespace tk = tamvok::formats::trk;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

class TrkInventoryFiles : public ScratchFolderTest {};

// The salt goes into dates, counts, limits and latitudes to keep entries apart. Links and the
// navigation count stay unset until link_entries runs.
tk::INV_SURVEY_ENTRY make_entry(const std::string& vask, const std::string& survey,
                                const std::string& institution, int nav_points, int salt,
                                tk::Kind kind = tk::Kind::Trackline) {
    tk::INV_SURVEY_ENTRY e;
    e.words.survey_date = 19870512 + salt;
    e.ids = tk::EntryIds{vask, survey, 5000 + salt, 300 + salt};
    e.parameter_codes = "222000000200";
    e.voldir = salt % 2 ? "0102" : "    ";
    // The last digit alone keeps the text at eight characters, the room between VOLDIR at byte 60
    // and the limits at byte 72.
    e.loc2_text = "SPARE" + std::to_string(salt % 10) + "  ";
    e.limits.north_deg = static_cast<int16_t>(40 + salt);
    e.limits.south_deg = 30;
    e.limits.west_deg = 170;
    e.limits.east_deg = -170;
    e.limits.first_year = 1987;
    e.limits.last_year = 1988;
    e.limits.value7 = 7;
    e.limits.value8 = 8;
    e.limits.value10 = 10;
    e.limits.value11_tenths = 125;
    e.limits.value12 = 12;
    if (kind == tk::Kind::Trackline) {
        for (size_t k = 0; k < 5; ++k) {
            // The five array places stand for slots 2 to 6, and slot 1 is part of the ids. The
            // value names its slot: with salt 4, slot 3 has 304 records and slot 6 has 64 miles.
            e.counts.record_counts[k] = static_cast<int32_t>(100 * (k + 2) + salt);
            e.counts.mileages[k] = static_cast<int32_t>(10 * (k + 2) + salt);
        }
        e.counts.spare = {-1, -2};
        e.counts.record_mask = "11100000000000000001";
        e.institution = format_a(institution, 24);
        e.squares = {1017, 7017};
    } else {
        // Seventy squares are the most an ARO88 entry accepts. The entry has no counts, mask or
        // institution, as the longer list takes up their bytes.
        for (int16_t s = 0; s < 70; ++s) e.squares.push_back(static_cast<int16_t>(1000 + s));
    }
    for (int k = 1; k <= 24; ++k) {
        // The header is 24 lines of 80 columns, 1920 bytes, which fill the fixed part from byte
        // 264 to 2184. Columns 79-80 carry the line number with two digits.
        e.header.set_field(k, 1, 20, "MGD77 LINE " + std::to_string(k));
        e.header.set_field(k, 79, 2, (k < 10 ? "0" : "") + std::to_string(k));
    }
    e.header.set_field(1, 2, 8, survey);
    e.header.set_field(1, 15, 8, vask);
    for (int i = 0; i < nav_points; ++i) {
        tk::INV_NAV_RECORD r;
        // Month, day, hour and minute in one number without a year: 5121030 is 12 May, 10:30.
        r.time_mmddhhmm = 5121030 + i;
        r.flags = i == 0 ? "122000" : "222000";
        r.segment_tenths_nm = static_cast<int16_t>(i * 3);
        // Positions are in ten-thousandths of a degree, so 350000 is 35 degrees. The third point
        // of the entry with salt 4 has 350000 + 200 + 4 = 350204, which the layout test looks for.
        r.lat_e4deg = 350000 + 100 * i + salt;
        r.lon_e4deg = 1750000 + 100 * i;
        r.data_record = 1 + 10 * i;
        e.nav.push_back(r);
    }
    return e;
}

// Institutions aligned with the first two characters of the Vask numbers.
tk::Inventory sample_inventory() {
    tk::Inventory inv;
    inv.header.DateSorted = 20230301;
    // The entries are out of number order on purpose, so that file order and chain order give
    // different links. The navigation counts differ too, which gives the entries different
    // lengths.
    inv.entries = {
        make_entry("CD120001", "CRU00005", "CHARLIE UNIV", 2, 5),
        make_entry("AA000005", "CRU00002", "ALPHA INST", 0, 2),
        make_entry("AB130002", "CRU00004", "BRAVO LAB", 3, 4),
        make_entry("AA000001", "CRU00001", "ALPHA INST", 1, 1),
        make_entry("AB120001", "CRU00003", "BRAVO LAB", 4, 3),
    };
    tk::link_entries(inv, tk::Order::ByNumber);
    return inv;
}

// Byte offset of a record: record 2 begins at byte 24. The offset may exceed 24 to reach into the
// records that follow.
size_t at(int32_t loc, size_t offset) {
    return static_cast<size_t>(loc - 1) * tk::kRecordBytes + offset;
}

void put_i32_at(std::vector<uint8_t>& b, size_t offset, int32_t v) {
    put_i32(&b[offset], v);
}

}  // namespace

// Offsets count from the first byte of an entry, and 24 bytes make a record: the institution at
// 168 is record loc+7 and the header at 264 is loc+11. The square list starts at 192 for
// tracklines but already at 120 for ARO88.
TEST(TrkInventory, RecordLayout) {
    using E = tk::INV_SURVEY_ENTRY;
    struct Case {
        size_t offset;
        size_t expected;
        const char* name;
    } cases[] = {
        {E::kAtVask, 24, "Vask"},
        {E::kAtSurveyId, 32, "survey id"},
        {E::kAtRecordCount1, 40, "record count 1"},
        {E::kAtParameterCodes, 48, "parameters"},
        {E::kAtVoldir, 60, "VOLDIR"},
        {E::kAtLimits, 72, "limits"},
        {E::kAtLimits + 16, 88, "navigation count (byte 89)"},
        {E::kAtSlotPairs, 96, "slot pairs"},
        {E::kAtSpareWords, 136, "unused words"},
        {E::kAtRecordMask, 144, "record mask"},
        {E::kAtInstitution, 168, "institution"},
        {E::kAtSquares, 192, "squares"},
        {E::kAtAroSquares, 120, "ARO88 squares"},
        {E::kAtHeader, 264, "header"},
        {E::kFixedBytes, 2184, "fixed part"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.name;
}

TEST(TrkInventory, LinksAllSixWords) {
    tk::Inventory inv = sample_inventory();
    std::vector<int32_t> loc = tk::lay_out(inv.entries);
    // The first entry follows the header record, and each takes 91 records, its navigation and the
    // end record: two points make 94, none make 92. The locations are 2, 96, 188, 283 and 376, and
    // the end is 472.
    EXPECT_EQ(loc, (std::vector<int32_t>{2, 2 + 94, 2 + 94 + 92, 2 + 94 + 92 + 95,
                                         2 + 94 + 92 + 95 + 93}));
    const int32_t eof = inv.header.loceof;
    EXPECT_EQ(eof, loc[4] + 96);
    // Number order: AA000001 (3), AA000005 (1), AB120001 (4), AB130002 (2), CD120001 (0).
    EXPECT_EQ(inv.header.loc1stVask, loc[3]);
    EXPECT_EQ(inv.header.loc1stInst, loc[3]);
    // word2 goes to the next entry in the file, chain to the next in number order. skip passes
    // over the rest of an institution, so AB120001 leads to CD120001. word4 takes smaller steps:
    // from AB120001 it stops at AB130002, yet from AA000001 it passes AA000005. Where nothing
    // follows, the word holds the end location.
    struct Case {
        size_t entry;
        int32_t word2, chain, word4, skip;
    } cases[] = {
        {3, loc[4], loc[1], loc[4], loc[4]},  // AA000001
        {1, loc[2], loc[4], loc[4], loc[4]},  // AA000005
        {4, eof, loc[2], loc[2], loc[0]},     // AB120001
        {2, loc[3], loc[0], loc[0], loc[0]},  // AB130002
        {0, loc[1], eof, eof, eof},           // CD120001
    };
    for (const Case& c : cases) {
        const tk::EntryWords& w = inv.entries[c.entry].words;
        EXPECT_EQ(w.word1, loc[c.entry]) << c.entry;
        EXPECT_EQ(w.word2, c.word2) << c.entry;
        EXPECT_EQ(w.chain, c.chain) << c.entry;
        EXPECT_EQ(w.word4, c.word4) << c.entry;
        EXPECT_EQ(w.skip, c.skip) << c.entry;
        // make_entry leaves this count alone, so it is link_entries that takes it from the
        // navigation list.
        EXPECT_EQ(inv.entries[c.entry].limits.nav_points,
                  static_cast<int16_t>(inv.entries[c.entry].nav.size()));
    }
    EXPECT_EQ(inv.entries[0].words.survey_date, 19870517);  // kept

    // Institutions that do not sort like the numbers.
    tk::Inventory mixed;
    // There is one chain, so it can follow only one order here. The start word of the other order
    // is 0, whereas in the sample above both orders agree and both start words are set.
    mixed.entries = {make_entry("AA000001", "C1", "ZULU", 0, 1),
                     make_entry("BB000001", "C2", "ALPHA", 0, 2)};
    tk::link_entries(mixed, tk::Order::ByInstitution);
    EXPECT_EQ(mixed.header.loc1stInst, tk::lay_out(mixed.entries)[1]);
    EXPECT_EQ(mixed.header.loc1stVask, 0);
    tk::link_entries(mixed, tk::Order::ByNumber);
    EXPECT_EQ(mixed.header.loc1stVask, 2);
    EXPECT_EQ(mixed.header.loc1stInst, 0);
}

TEST(TrkInventory, FlatHeaderExtras) {
    tk::INV_SURVEY_ENTRY e = make_entry("AA000001", "CRU00001", "ALPHA INST", 0, 1);
    // A value that no link would give, to show that the skip word is passed on unchanged.
    e.words.skip = 777;
    struct Case {
        const char* codes;
        // Nine pairs of record count and mileage. The first four are slots 1 to 4. In these cases
        // pairs five to eight follow codes four to seven: codes four and five bring in slot 5,
        // codes six and seven slot 6, and a code of 0 leaves zeros. The ninth pair is slot 5 each
        // time.
        std::array<int32_t, 18> counts;
    } cases[] = {
        // Parameters 1-3 digital: slots 5 and 6 only in the last pair.
        {"222000000000", {5001, 301, 201, 21, 301, 31, 401, 41, 0, 0, 0, 0, 0, 0, 0, 0, 501, 51}},
        // Parameter 4 and 6 analog, 7 both: the slot-5 pair once, the slot-6 pair twice.
        {"000401300000",
         {5001, 301, 201, 21, 301, 31, 401, 41, 501, 51, 0, 0, 601, 61, 601, 61, 501, 51}},
        // Parameter 5 digital.
        {"000020000000",
         {5001, 301, 201, 21, 301, 31, 401, 41, 0, 0, 501, 51, 0, 0, 0, 0, 501, 51}},
    };
    for (const Case& c : cases) {
        e.parameter_codes = c.codes;
        FlatHeaderExtras x = tk::flat_header_extras(e);
        EXPECT_EQ(x.counts, c.counts) << c.codes;
        EXPECT_EQ(x.parameter_summary, flat_parameter_summary(c.codes));
    }
    // The remaining fields do not depend on the parameter codes, so the codes left by the last
    // case do no harm.
    FlatHeaderExtras x = tk::flat_header_extras(e);
    EXPECT_EQ(x.institution_skip, 777);
    EXPECT_EQ(x.voldir, "0102");
    EXPECT_EQ(x.record_mask, "11100000000000000001");
    EXPECT_EQ(x.institution, format_a("ALPHA INST", 24));
    EXPECT_EQ(x.value11_tenths, 125);
    EXPECT_EQ(x.value12, 12);
    EXPECT_EQ(x.first_year, 1987);
    EXPECT_EQ(x.last_year, 1988);
}

TEST(TrkInventory, NavigationTime) {
    tk::INV_NAV_RECORD r;
    r.time_mmddhhmm = 5121030;
    // The record has no year, so the caller supplies it: 5121030 splits into 512 and 1030, and
    // 1987 in front of 512 gives 19870512.
    EXPECT_EQ(r.date(1987), 19870512);
    EXPECT_EQ(r.clock(), 1030);
}

TEST_F(TrkInventoryFiles, WritesTheLayout) {
    tk::Inventory inv = sample_inventory();
    fs::path p = folder_ / "trkrux.inv";
    tk::write_inventory(p, inv);
    std::vector<uint8_t> b = read_file_bytes(p);
    // loceof is the first record after the last entry, so the file holds one record less: 471
    // records of 24 bytes.
    ASSERT_EQ(b.size(), static_cast<size_t>(inv.header.loceof - 1) * 24);
    EXPECT_EQ(get_i32(&b[0]), inv.header.loceof);
    EXPECT_EQ(get_i32(&b[4]), inv.header.loc1stVask);
    EXPECT_EQ(get_i32(&b[8]), inv.header.loc1stInst);
    EXPECT_EQ(get_i32(&b[12]), 50);
    EXPECT_EQ(get_i32(&b[16]), 20230301);

    // The third entry has salt 4, which explains the numbers below, such as the date 19870512 + 4.
    // An even salt also leaves VOLDIR blank.
    const int32_t loc = tk::lay_out(inv.entries)[2];  // AB130002, 3 points
    EXPECT_EQ(get_i32(&b[at(loc, 0)]), loc);
    EXPECT_EQ(get_i32(&b[at(loc, 20)]), 19870516);
    // The 60-byte run from loc+1.
    EXPECT_EQ(get_text(&b[at(loc + 1, 0)], 16), "AB130002CRU00004");
    EXPECT_EQ(get_i32(&b[at(loc + 1, 16)]), 5004);
    EXPECT_EQ(get_i32(&b[at(loc + 1, 20)]), 304);
    EXPECT_EQ(get_text(&b[at(loc + 2, 0)], 16), "222000000200    ");
    EXPECT_EQ(get_i16(&b[at(loc + 3, 6)]), -170);
    EXPECT_EQ(get_i16(&b[at(loc + 3, 16)]), 3);   // navigation count
    // Slot pairs begin at loc+4 with slot 2, four bytes of count and four of mileage. Slot 3 is
    // therefore at byte 8, and slot 6 falls into the next record with its mileage at byte 12.
    EXPECT_EQ(get_i32(&b[at(loc + 4, 8)]), 304);  // record count of slot 3
    EXPECT_EQ(get_i32(&b[at(loc + 5, 12)]), 64);  // mileage of slot 6
    EXPECT_EQ(get_text(&b[at(loc + 6, 0)], 20), "11100000000000000001");
    EXPECT_EQ(get_text(&b[at(loc + 7, 0)], 24), format_a("BRAVO LAB", 24));
    // The list starts with its own length, so the second square is at byte 4 and not at byte 2.
    EXPECT_EQ(get_i16(&b[at(loc + 8, 0)]), 2);
    EXPECT_EQ(get_i16(&b[at(loc + 8, 4)]), 7017);
    EXPECT_EQ(get_text(&b[at(loc + 11, 1)], 8), "CRU00004");
    EXPECT_EQ(get_text(&b[at(loc + 91, 4)], 6), "122000");
    EXPECT_EQ(get_i32(&b[at(loc + 93, 12)]), 350204);
    // Three points occupy loc+91 to loc+93, and the end record comes right after them.
    EXPECT_EQ(get_text(&b[at(loc + 94, 4)], 6), "999999");
}

TEST_F(TrkInventoryFiles, RoundTripAndFieldReads) {
    tk::Inventory inv = sample_inventory();
    fs::path p = folder_ / "trkrux.inv";
    tk::write_inventory(p, inv);
    EXPECT_EQ(tk::read_inventory(p, tk::Kind::Trackline), inv);

    tk::InventoryReader r(p, tk::Kind::Trackline);
    EXPECT_EQ(r.header(), inv.header);
    std::vector<int32_t> locs = tk::lay_out(inv.entries);
    for (size_t i = 0; i < locs.size(); ++i) {
        const tk::INV_SURVEY_ENTRY& e = inv.entries[i];
        int32_t loc = locs[i];
        EXPECT_TRUE(r.is_entry_start(loc));
        // A start record holds its own number in word1. The next record begins with the Vask text,
        // so the same test does not hold there, and this is what tells an entry start from other
        // records.
        EXPECT_NE(r.read_words(loc + 1).word1, loc + 1);
        EXPECT_EQ(r.read_words(loc), e.words);
        EXPECT_EQ(r.read_ids(loc), e.ids);
        EXPECT_EQ(r.read_parameter_codes(loc), e.parameter_codes);
        EXPECT_EQ(r.read_voldir(loc), e.voldir);
        EXPECT_EQ(r.read_loc2_text(loc), e.loc2_text);
        EXPECT_EQ(r.read_limits(loc), e.limits);
        EXPECT_EQ(r.read_counts(loc), e.counts);
        EXPECT_EQ(r.read_record_mask(loc), e.counts.record_mask);
        EXPECT_EQ(r.read_institution(loc), format_a(e.institution, 24));
        EXPECT_EQ(r.read_squares(loc), e.squares);
        EXPECT_EQ(r.read_header(loc), e.header);
        EXPECT_EQ(r.read_navigation(loc), e.nav);
        // Navigation records count from 0, so the number of points is the index of the end record.
        EXPECT_EQ(r.read_nav_record(loc, static_cast<int32_t>(e.nav.size())).flags, "999999");
    }
    // The institution walk and an institution skip.
    std::vector<std::string> walked;
    // Follows the chain until it reaches the end location. The walk can start at loc1stInst
    // because the sample's institutions sort like its numbers.
    for (int32_t loc = r.header().loc1stInst; loc != r.header().loceof;
         loc = r.read_words(loc).chain) {
        walked.push_back(r.read_ids(loc).vask);
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"AA000001", "AA000005", "AB120001", "AB130002",
                                                "CD120001"}));
    EXPECT_EQ(r.read_ids(r.read_words(r.header().loc1stInst).skip).vask, "AB120001");

    tk::Inventory empty;
    tk::link_entries(empty, tk::Order::ByInstitution);
    tk::write_inventory(p, empty);
    // Only the header record remains. The start word equals the end location, so a walk like the
    // one above stops before its first step.
    EXPECT_EQ(fs::file_size(p), 24u);
    EXPECT_EQ(empty.header.loc1stInst, empty.header.loceof);
    EXPECT_EQ(tk::read_inventory(p, tk::Kind::Trackline), empty);
}

TEST_F(TrkInventoryFiles, Aro88Entries) {
    tk::Inventory inv;
    inv.kind = tk::Kind::Aro88;
    inv.entries = {make_entry("AR000002", "FLIGHT02", "", 2, 2, tk::Kind::Aro88),
                   make_entry("AR000001", "FLIGHT01", "", 0, 1, tk::Kind::Aro88)};
    tk::link_entries(inv, tk::Order::ByNumber);
    fs::path p = folder_ / "arotst.inv";
    tk::write_inventory(p, inv);
    EXPECT_EQ(tk::read_inventory(p, tk::Kind::Aro88), inv);

    std::vector<uint8_t> b = read_file_bytes(p);
    const int32_t loc = 2;
    // Here the slot-pair bytes are zero, and the square list begins one record later, right where
    // a trackline entry keeps slot 5.
    EXPECT_EQ(get_i32(&b[at(loc + 4, 0)]), 0);  // no counts
    EXPECT_EQ(get_i16(&b[at(loc + 5, 0)]), 70);
    EXPECT_EQ(get_i16(&b[at(loc + 5, 2)]), 1000);
    // The last of the 70 squares: 120 bytes to the list, 2 for the count and 69 * 2 for the
    // squares before it make byte 260, which is byte 20 of record loc+10.
    EXPECT_EQ(get_i16(&b[at(loc + 10, 20)]), 1069);

    tk::InventoryReader r(p, tk::Kind::Aro88);
    EXPECT_EQ(r.read_counts(loc), tk::EntryCounts{});
    EXPECT_EQ(r.read_record_mask(loc), std::string(20, ' '));
    // The search takes record loc+7 for the institution: here it lies in the square list.
    EXPECT_EQ(r.read_institution(loc), get_text(&b[at(loc + 7, 0)], 24));
    EXPECT_EQ(r.read_squares(loc).size(), 70u);

    // One square above the limit must be refused on encoding and not cut off. For a trackline
    // entry the limit is 30, hence the 31 below.
    inv.entries[0].squares.push_back(1070);
    EXPECT_THROW(tk::encode_entry(inv.entries[0], tk::Kind::Aro88), FormatError);
    tk::INV_SURVEY_ENTRY trk = make_entry("T", "T", "T", 0, 0);
    trk.squares.assign(31, 1000);
    EXPECT_THROW(tk::encode_entry(trk, tk::Kind::Trackline), FormatError);
}

TEST_F(TrkInventoryFiles, DamagedInventories) {
    tk::Inventory inv = sample_inventory();
    fs::path good = folder_ / "good.inv";
    tk::write_inventory(good, inv);
    const std::vector<uint8_t> bytes = read_file_bytes(good);
    const std::vector<int32_t> locs = tk::lay_out(inv.entries);
    const int32_t loc = locs[0];
    const int32_t last = locs[4];

    using Bytes = std::vector<uint8_t>;
    struct Case {
        const char* name;
        // damage changes a fresh copy of the good bytes, and action is the read that must throw.
        // They are separate because some faults stop the constructor while others show only when a
        // certain field is read.
        std::function<void(Bytes&)> damage;
        std::function<void(const fs::path&)> action;
    } cases[] = {
        {"file shorter than the header record", [](Bytes& b) { b.resize(20); },
         [](const fs::path& p) { tk::InventoryReader(p, tk::Kind::Trackline); }},
        {"header loceof past the end",
         [](Bytes& b) { put_i32_at(b, 0, static_cast<int32_t>(b.size() / 24 + 2)); },
         [](const fs::path& p) { tk::InventoryReader(p, tk::Kind::Trackline); }},
        {"start word outside the file", [](Bytes& b) { put_i32_at(b, 8, -4); },
         [](const fs::path& p) { tk::InventoryReader(p, tk::Kind::Trackline); }},
        {"truncated file", [](Bytes& b) { b.resize(b.size() - 30); },
         [](const fs::path& p) { tk::read_inventory(p, tk::Kind::Trackline); }},
        {"truncated entry",
         [last](Bytes& b) {
             // The cut falls inside the 91 fixed records of the last entry. The header is adjusted
             // to the new length, as otherwise the reader would already refuse the file when
             // opened.
             b.resize(at(last + 50, 0));
             put_i32_at(b, 0, static_cast<int32_t>(b.size() / 24 + 1));
         },
         [last](const fs::path& p) {
             tk::InventoryReader r(p, tk::Kind::Trackline);
             // An entry that is not complete does not count as a start although its word1 is
             // intact. Its ids can still be read, since they lie before the cut; reading the whole
             // entry must throw.
             EXPECT_FALSE(r.is_entry_start(last));
             EXPECT_EQ(r.read_ids(last).vask, "AB120001");
             r.read_entry(last);
         }},
        {"chain pointing outside the file", [loc](Bytes& b) { put_i32_at(b, at(loc, 8), 4000000); },
         [loc](const fs::path& p) {
             tk::InventoryReader r(p, tk::Kind::Trackline);
             r.read_words(r.read_words(loc).chain);
         }},
        {"navigation without its end record",
         [last](Bytes& b) {
             // Five records are the four points and the end record, whose 999999 is overwritten as
             // well. It has to be the last entry, so that the search for the end runs out of the
             // file and not into another entry.
             for (int i = 0; i < 5; ++i) put_text(&b[at(last + 91 + i, 4)], "222000", 6);
         },
         [last](const fs::path& p) {
             tk::InventoryReader r(p, tk::Kind::Trackline);
             r.read_navigation(last);
         }},
        {"square count past the room", [loc](Bytes& b) { put_i16(&b[at(loc + 8, 0)], 31); },
         [loc](const fs::path& p) {
             tk::InventoryReader r(p, tk::Kind::Trackline);
             r.read_squares(loc);
         }},
        {"negative square count", [loc](Bytes& b) { put_i16(&b[at(loc + 8, 0)], -1); },
         [loc](const fs::path& p) {
             tk::InventoryReader r(p, tk::Kind::Trackline);
             r.read_entry(loc, false);
         }},
        {"location 0", [](Bytes&) {},
         [](const fs::path& p) {
             tk::InventoryReader r(p, tk::Kind::Trackline);
             r.read_ids(0);
         }},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one kind of damage out of the next.
        Bytes b = bytes;
        c.damage(b);
        fs::path p = folder_ / "damaged.inv";
        write_file_bytes(p, b);
        EXPECT_THROW(c.action(p), FormatError) << c.name;
    }
}

TEST(TrkInventory, KindsOfDatabaseIds) {
    EXPECT_EQ(tk::kind_for_database("trkrux"), tk::Kind::Trackline);
    // Upper and lower case count the same. The hydrographic id gives no kind, as it has no
    // inventory of this form.
    EXPECT_EQ(tk::kind_for_database("TRKMAB"), tk::Kind::Trackline);
    EXPECT_EQ(tk::kind_for_database("aroabc"), tk::Kind::Aro88);
    EXPECT_EQ(tk::kind_for_database("hydzuv"), std::nullopt);
}
