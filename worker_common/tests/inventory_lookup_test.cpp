/*
 * Tests lookups by number, by survey id and by location in inventory files that the test writes
 * itself. build makes the entries, links and writes them, and returns their ids and locations as
 * the expected answers for InventoryLookup. The first test compares every entry in four databases,
 * the second changes the lookup's starting points, and the third overwrites links in the file's
 * bytes. Numbers come from seeded generators, so a failure repeats with the same data.
 */
#include "worker_common/inventory_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "platform/tests/test_files.h"

using tamvok::InventoryLookup;
using tamvok::formats::FormatError;
namespace fmt = tamvok::formats;
namespace hy = tamvok::formats::hyd;
namespace tk = tamvok::formats::trk;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

// An inventory written for a test: the ids of its entries in file order and their places.
struct Built {
    // The three vectors run in parallel: index i is the same entry in numbers, surveys and locs. A
    // location counts records from 1, and loceof is the header's end location for the file order.
    fs::path path;
    std::string database;
    std::vector<std::string> numbers;  // 8 characters each, file order
    std::vector<std::string> surveys;  // 8 characters each, file order
    std::vector<int32_t> locs;
    int32_t loceof = 0;
    size_t record_bytes = 0;
    bool trackline = false;
};

// Distinct numbers from a small alphabet, so that many share their first 2 and 4 characters.
// The first two always follow each other in number order inside one block of 4.
std::vector<std::string> make_numbers(size_t n, unsigned seed) {
    // The generator's raw output is used with a remainder instead of a library distribution, whose
    // results may differ between standard libraries. The same seed thus gives the same numbers
    // everywhere.
    std::mt19937 rng(seed);
    const std::string alphabet = "AB01";
    // Nothing the alphabet can form sorts between these two, so they stay neighbours whatever the
    // seed adds.
    std::vector<std::string> out = {"AB01AB00", "AB01AB01"};
    std::set<std::string> seen(out.begin(), out.end());
    // Duplicates are dropped and drawn again. Four letters in eight places allow 65536 numbers, so
    // n must not exceed that or the loop would not end; the tests use at most 120.
    while (out.size() < n) {
        std::string s;
        for (int i = 0; i < 8; ++i) s += alphabet[rng() % alphabet.size()];
        if (seen.insert(s).second) out.push_back(s);
    }
    return out;
}

std::string survey_name(size_t i) {
    // Index 0 gives "0001SRV", seven characters, so that padding to eight always adds one blank.
    // The running number makes every id unique.
    return fmt::format_zero(static_cast<int64_t>(i) + 1, 4) + "SRV";
}

// Writes <database>.inv into dir and returns what a lookup should find there. The database name
// picks one of two inventory formats, and both branches do the same steps in the same order. n
// must be at least 2, because make_numbers always returns its two fixed numbers.
Built build(const fs::path& dir, const std::string& database, size_t n, unsigned seed) {
    Built b;
    b.database = database;
    b.path = dir / (database + ".inv");
    b.numbers = make_numbers(n, seed);
    for (size_t i = 0; i < n; ++i) b.surveys.push_back(fmt::format_a(survey_name(i), 8));
    if (auto kind = tk::kind_for_database(database)) {
        tk::Inventory inv;
        inv.kind = *kind;
        for (size_t i = 0; i < n; ++i) {
            tk::INV_SURVEY_ENTRY e;
            e.ids.vask = b.numbers[i];
            e.ids.survey_id = b.surveys[i];
            // One institution per two-character block, sorting like the blocks.
            if (*kind == tk::Kind::Trackline) e.institution = "INST " + b.numbers[i].substr(0, 2);
            // The count cycles through 0, 1 and 2, so entries with and without navigation data
            // follow each other.
            e.nav.resize(i % 3);
            inv.entries.push_back(e);
        }
        // Linking fills in the chains and the header, so it has to come before the header is
        // checked and the file is written.
        tk::link_entries(inv, tk::Order::ByNumber);
        // Checks the fixture itself: a zero would mean that no institution order was linked.
        EXPECT_NE(inv.header.loc1stInst, 0);
        tk::write_inventory(b.path, inv);
        b.locs = tk::lay_out(inv.entries);
        b.loceof = inv.header.loceof;
        b.record_bytes = tk::kRecordBytes;
        b.trackline = true;
    } else {
        hy::Inventory inv;
        // The result is used without a test, so a database that neither format knows must not be
        // passed to build.
        inv.kind = *hy::kind_for_database(database);
        for (size_t i = 0; i < n; ++i) {
            hy::INV_SURVEY_ENTRY e;
            e.number = b.numbers[i];
            e.survey_id = b.surveys[i];
            e.add_date = 20200101;
            // One platform per four-character block, sorting like the blocks.
            e.header.set_field(2, 19, 21, "SHIP " + b.numbers[i].substr(0, 4));
            e.nav.resize(i % 3);
            inv.entries.push_back(e);
        }
        hy::link_entries(inv, hy::Order::ByNumber);
        EXPECT_NE(inv.header.loc1stship, 0);
        hy::write_inventory(b.path, inv);
        b.locs = hy::lay_out(inv.entries);
        b.loceof = inv.header.loceof;
        b.record_bytes = hy::kRecordBytes;
    }
    return b;
}

// Numbers near the real ones that are not in the inventory: changed last characters, a
// shared prefix with an unknown tail, and numbers before and after all others.
std::vector<std::string> absent_numbers(const Built& b) {
    std::set<std::string> have(b.numbers.begin(), b.numbers.end());
    // The fixed probes include a blank number, which sorts before all real ones, "ZZZZZZZZ", which
    // sorts after them, and short numbers that need padding.
    std::vector<std::string> probes = {"00000000", "        ", "ZZZZZZZZ",
                                       "A",        "BBBBBBBC", "0000000 "};
    for (size_t i = 0; i < b.numbers.size(); i += 7) {
        std::string s = b.numbers[i];
        // C, 2 and Z are not in the alphabet, so these probes cannot be real numbers. "AB01AB00"
        // yields "AB01AB0C", "AB012222" and "ABZ", which part from it after seven, four and two
        // characters.
        s[7] = 'C';
        probes.push_back(s);
        s = b.numbers[i].substr(0, 4) + "2222";
        probes.push_back(s);
        s = b.numbers[i].substr(0, 2) + "Z";
        probes.push_back(s);
    }
    std::vector<std::string> out;
    for (const std::string& p : probes) {
        // The filter is needed for "00000000", which the generator can also produce. Probes are
        // compared at their padded width, like the stored numbers.
        if (!have.count(fmt::format_a(p, 8))) out.push_back(p);
    }
    return out;
}

class InventoryLookupFiles : public ScratchFolderTest {};

const char* const kDatabases[] = {"trkrux", "arotst", "hydzuv", "wykrux"};

}  // namespace

TEST_F(InventoryLookupFiles, FindsEverySurveyInEveryLayout) {
    unsigned seed = 1;
    for (const char* db : kDatabases) {
        // The seed rises with each database, so each one is tested with a different set of
        // numbers.
        Built b = build(folder_, db, 120, seed++);
        InventoryLookup look(b.path, db);
        EXPECT_EQ(look.loceof(), b.loceof) << db;
        for (size_t i = 0; i < b.numbers.size(); ++i) {
            // The question marks are put back before each lookup; otherwise a lookup that returned
            // true without storing an id could pass on the previous result.
            std::string survey = "????????";
            ASSERT_TRUE(look.FINDVASK(b.numbers[i], survey)) << db << " " << b.numbers[i];
            EXPECT_EQ(survey, b.surveys[i]);
            // Checks that the search stopped at the right entry and did not merely return the
            // right id.
            EXPECT_EQ(look.last_entry().loc, b.locs[i]);

            survey = "????????";
            ASSERT_TRUE(look.FINDVASK_UNSORTED(b.numbers[i], survey)) << db;
            EXPECT_EQ(survey, b.surveys[i]);

            std::string id = "????????";
            ASSERT_TRUE(look.FINDCRUZ(b.surveys[i], id)) << db;
            EXPECT_EQ(id, b.numbers[i]);

            EXPECT_TRUE(look.FINDHEADER_BY_LOC(b.locs[i])) << db;
            // One record past the start of an entry is not a start, so the location must be
            // refused although it may lie inside the file.
            EXPECT_FALSE(look.FINDHEADER_BY_LOC(b.locs[i] + 1)) << db;
        }
        for (const std::string& n : absent_numbers(b)) {
            // A failed search must leave the caller's string alone, which this marker proves for
            // both ways of searching.
            std::string survey = "UNCHANGD";
            EXPECT_FALSE(look.FINDVASK(n, survey)) << db << " '" << n << "'";
            EXPECT_FALSE(look.FINDVASK_UNSORTED(n, survey)) << db << " '" << n << "'";
            EXPECT_EQ(survey, "UNCHANGD");
        }
        std::string id;
        EXPECT_FALSE(look.FINDCRUZ("NOSUCH", id)) << db;
        // A survey id given without its trailing blanks is padded to 8 characters.
        EXPECT_TRUE(look.FINDCRUZ(survey_name(3), id)) << db;
        // These are the edges on both sides: below the first record, the header, the end and
        // beyond. With the largest value, a byte offset worked out in 32 bits would overflow.
        for (int32_t loc : {-1, 0, 1, b.loceof, b.loceof + 5, 2147483647}) {
            EXPECT_FALSE(look.FINDHEADER_BY_LOC(loc)) << db << " " << loc;
        }
        if (!b.trackline) {
            EXPECT_FALSE(look.FINDHEADER_BY_LOC(2)) << db;
        }
    }
}

TEST_F(InventoryLookupFiles, StateIsTheCallers) {
    Built b = build(folder_, "wykrux", 20, 7);
    // The name is given in capitals and with its last three letters, while database() returns just
    // the three-letter kind.
    InventoryLookup look(b.path, "WYKRUX");
    EXPECT_EQ(look.database(), "WYK");
    std::string survey;
    // Without a first location in number order FINDVASK finds nothing; the unsorted walk
    // still does.
    look.set_first_location(0);
    EXPECT_FALSE(look.FINDVASK(b.numbers[0], survey));
    EXPECT_TRUE(look.FINDVASK_UNSORTED(b.numbers[0], survey));
    // loceof as the first location: an empty number order.
    look.set_first_location(b.loceof);
    EXPECT_FALSE(look.FINDVASK(b.numbers[0], survey));
    // loceof moved to the second entry: the file order ends there.
    look.set_loceof(b.locs[1]);
    std::string id;
    EXPECT_TRUE(look.FINDCRUZ(b.surveys[0], id));
    EXPECT_FALSE(look.FINDCRUZ(b.surveys[1], id));

    // The two failures are kept apart: an unknown kind of database is a bad argument, while a file
    // that cannot be read is a format error.
    EXPECT_THROW(InventoryLookup(b.path, "grdabc"), std::invalid_argument);
    EXPECT_THROW(InventoryLookup(folder_ / "missing.inv", "trkrux"), FormatError);

    // An inventory without entries is still a valid file. It must open normally, and each of the
    // four lookups must then return false.
    hy::Inventory empty;
    empty.kind = hy::Kind::Hydrographic;
    hy::link_entries(empty, hy::Order::ByNumber);
    hy::write_inventory(folder_ / "hydnil.inv", empty);
    InventoryLookup none(folder_ / "hydnil.inv", "hydnil");
    EXPECT_FALSE(none.FINDVASK("AAAA0001", survey));
    EXPECT_FALSE(none.FINDCRUZ("S", id));
    EXPECT_FALSE(none.FINDVASK_UNSORTED("AAAA0001", survey));
    EXPECT_FALSE(none.FINDHEADER_BY_LOC(3));
}

// Each case overwrites a few link words in an otherwise good file and expects the search to end
// with false, not with a crash or an endless loop. The damage always starts from an intact copy,
// so the cases do not add up. Where the damaged order is not the one a lookup walks, that lookup
// must still succeed.
TEST_F(InventoryLookupFiles, DamagedInventoriesEndWithFalse) {
    using Bytes = std::vector<uint8_t>;
    for (const char* db : {"trkrux", "hydzuv"}) {
        // Size and seed are the same for both databases, so they hold the same numbers and differ
        // only in layout.
        const Built b = build(folder_, db, 40, 11);
        const Bytes good = fmt::read_file_bytes(b.path);
        // Entries in number order.
        std::vector<size_t> order(b.numbers.size());
        // Positions are sorted instead of the numbers themselves, so that an element of order can
        // index both numbers and locs.
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t x, size_t y) { return b.numbers[x] < b.numbers[y]; });
        const size_t first = order.front(), last = order.back();
        // Word offsets within the first record (from 0).
        const size_t file_word = b.trackline ? 4 : 0;    // file order
        const size_t chain_word = b.trackline ? 8 : 4;   // 8-character level
        const size_t block_word = b.trackline ? 16 : 8;  // first level
        auto word_at = [&](size_t entry, size_t word) {
            // Locations count from 1, so an entry at location 3 starts after two whole records, at
            // byte 2 * record_bytes, and the word offset is added to that.
            return static_cast<size_t>(b.locs[entry] - 1) * b.record_bytes + word;
        };
        const size_t last_in_file = b.numbers.size() - 1;

        struct Case {
            const char* name;
            std::function<void(Bytes&)> damage;
            std::string want;  // a number the walk looks for, absent or past the damage
        } cases[] = {
            // "AB01AB01" follows "AB01AB00" inside one block: reaching it takes a chain step.
            {"chain pointing outside the file",
             [&](Bytes& x) {
                 for (size_t e = 0; e < b.numbers.size(); ++e) {
                     fmt::put_i32(&x[word_at(e, chain_word)], 99999999);
                 }
             },
             "AB01AB01"},
            {"chain pointing back to the first entry",
             [&](Bytes& x) { fmt::put_i32(&x[word_at(last, chain_word)], b.locs[first]); },
             "ZZZZZZZZ"},
            {"chain pointing to itself",
             [&](Bytes& x) {
                 for (size_t e = 0; e < b.numbers.size(); ++e) {
                     fmt::put_i32(&x[word_at(e, chain_word)], b.locs[e]);
                 }
             },
             "AB01AB01"},
            {"block link into the header",
             [&](Bytes& x) {
                 for (size_t e = 0; e < b.numbers.size(); ++e) {
                     // Location 1 belongs to the header, so it lies inside the file but is not an
                     // entry. Looking for the greatest number makes the search depend on these
                     // links.
                     fmt::put_i32(&x[word_at(e, block_word)], 1);
                 }
             },
             b.numbers[last]},
            {"negative block link",
             [&](Bytes& x) {
                 for (size_t e = 0; e < b.numbers.size(); ++e) {
                     // A negative location would give an offset before the start of the data, so
                     // it must be refused before it is used.
                     fmt::put_i32(&x[word_at(e, block_word)], -3);
                 }
             },
             b.numbers[last]},
        };
        for (const Case& c : cases) {
            Bytes x = good;
            c.damage(x);
            fmt::write_file_bytes(b.path, x);
            InventoryLookup look(b.path, db);
            std::string survey;
            EXPECT_FALSE(look.FINDVASK(c.want, survey)) << db << ": " << c.name;
            // The file order is intact.
            EXPECT_TRUE(look.FINDVASK_UNSORTED(c.want.substr(0, 8), survey) || c.want == "ZZZZZZZZ")
                << db << ": " << c.name;
        }

        struct FileOrderCase {
            const char* name;
            int32_t link;
        } file_cases[] = {
            {"file order looping back", b.locs[0]},
            {"file order outside the file", 123456789},
            {"file order to the entry itself", b.locs[last_in_file]},
        };
        for (const FileOrderCase& c : file_cases) {
            Bytes x = good;
            // Only the last entry's link is changed. A search for a missing id reads every entry
            // and then meets the bad link, whereas the last entry itself is found before its link
            // is followed.
            fmt::put_i32(&x[word_at(last_in_file, file_word)], c.link);
            fmt::write_file_bytes(b.path, x);
            InventoryLookup look(b.path, db);
            std::string out;
            EXPECT_FALSE(look.FINDCRUZ("NOSUCH", out)) << db << ": " << c.name;
            EXPECT_FALSE(look.FINDVASK_UNSORTED("ZZZZZZZZ", out)) << db << ": " << c.name;
            EXPECT_TRUE(look.FINDCRUZ(b.surveys[last_in_file], out)) << db << ": " << c.name;
        }

        // A truncated last entry: the header is made consistent with the shorter file, and
        // the entry's first run no longer fits.
        {
            Bytes x = good;
            // Keeps everything before the last entry and only 20 bytes of the entry itself.
            x.resize(static_cast<size_t>(b.locs[last_in_file] - 1) * b.record_bytes + 20);
            const int32_t records = static_cast<int32_t>(x.size() / b.record_bytes);
            // loceof is set to one more than the number of whole records left. Without this the
            // constructor would refuse the file for its length, and the lookups would never meet
            // the cut entry.
            fmt::put_i32(&x[0], records + 1);
            if (b.trackline) {
                // The first entry in number order is kept as the start only if it still lies
                // within the shortened file; otherwise 0 marks an absent number order.
                fmt::put_i32(&x[4], b.locs[first] <= records ? b.locs[first] : 0);
                fmt::put_i32(&x[8], 0);
            } else {
                fmt::put_i32(&x[4], b.locs[first] <= records ? b.locs[first] : 0);
                fmt::put_i32(&x[16], 0);
            }
            fmt::write_file_bytes(b.path, x);
            InventoryLookup look(b.path, db);
            std::string out;
            EXPECT_FALSE(look.FINDHEADER_BY_LOC(b.locs[last_in_file])) << db;
            EXPECT_FALSE(look.FINDVASK_UNSORTED(b.numbers[last_in_file], out)) << db;
            EXPECT_FALSE(look.FINDCRUZ(b.surveys[last_in_file], out)) << db;
            // The cut must cost only the last entry; the first one is whole and still has to be
            // found.
            EXPECT_TRUE(look.FINDHEADER_BY_LOC(b.locs[0])) << db;
        }

        // A header whose loceof lies past the end of the file is refused at once.
        {
            Bytes x = good;
            // The 50 records beyond the real end make the header contradict the file's size, which
            // the constructor has to notice before any lookup is made.
            fmt::put_i32(&x[0], static_cast<int32_t>(x.size() / b.record_bytes) + 50);
            fmt::write_file_bytes(b.path, x);
            EXPECT_THROW(InventoryLookup(b.path, db), FormatError) << db;
        }
    }
}
