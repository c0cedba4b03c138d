// Trackline and ARO88 inventories: the whole-file reader, the field reader as the search
// and header workers use it, and the inventory id look-ups.
//
// Input: the inventory, then (after the part separator) lines of text: the database id
// ("trk..." or "aro..."), then the numbers and survey ids to look up; a line that is a
// whole number is also tried as an entry location.
#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "formats/format_error.h"
#include "formats/trk_inventory.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/inventory_seeds.h"
#include "worker_common/inventory_lookup.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace trk = formats::trk;

// Every field of the entry at loc, as the workers read them one by one.
void read_fields(trk::InventoryReader& reader, int32_t loc) {
    try {
        if (!reader.is_entry_start(loc)) return;
        reader.read_words(loc);
        reader.read_ids(loc);
        reader.read_parameter_codes(loc);
        reader.read_voldir(loc);
        reader.read_loc2_text(loc);
        reader.read_counts(loc);
        reader.read_record_mask(loc);
        reader.read_institution(loc);
        reader.read_header(loc);
        const trk::EntryLimits limits = reader.read_limits(loc);
        for (int32_t i = 0; i < std::min<int32_t>(limits.nav_points, 64); ++i) {
            reader.read_nav_record(loc, i);
        }
        reader.read_squares(loc);
    } catch (const formats::FormatError&) {
    }
    try {
        reader.read_navigation(loc);
    } catch (const formats::FormatError&) {
    }
}

// The first field in which two readings of an inventory differ ("" when they agree).
std::string difference(const trk::Inventory& a, const trk::Inventory& b) {
    if (a.header != b.header) return "the header record";
    if (a.entries.size() != b.entries.size()) return "the number of entries";
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const trk::INV_SURVEY_ENTRY& x = a.entries[i];
        const trk::INV_SURVEY_ENTRY& y = b.entries[i];
        const std::string e = "entry " + std::to_string(i + 1) + ": ";
        if (x.words != y.words) return e + "words";
        if (x.ids != y.ids) return e + "ids";
        if (x.parameter_codes != y.parameter_codes) return e + "parameter codes";
        if (x.voldir != y.voldir) return e + "voldir";
        if (x.loc2_text != y.loc2_text) return e + "loc+2 text";
        if (x.limits != y.limits) return e + "limits";
        if (x.counts != y.counts) return e + "counts";
        if (x.institution != y.institution) return e + "institution";
        if (x.squares != y.squares) return e + "squares";
        if (x.header != y.header) return e + "header";
        if (x.nav != y.nav) return e + "navigation";
    }
    return "";
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    const fs::path file = archive.inventory() / "trkrux.inv";
    for (trk::Kind kind : {trk::Kind::Trackline, trk::Kind::Aro88}) {
        const std::string id = kind == trk::Kind::Aro88 ? "aro001" : "trkrux";
        for (size_t n : {size_t{1}, size_t{3}}) {
            trk::Inventory inv = trk::read_inventory(file, trk::Kind::Trackline);
            fuzz::keep_small_entries(inv.entries, n);
            if (kind == trk::Kind::Aro88) {
                // An ARO88 entry keeps no counts, mask or institution.
                inv.kind = trk::Kind::Aro88;
                for (trk::INV_SURVEY_ENTRY& e : inv.entries) {
                    e.counts = trk::EntryCounts{};
                    e.institution.clear();
                }
            }
            trk::link_entries(inv, trk::Order::ByNumber);
            std::string ids = id + "\n";
            for (const trk::INV_SURVEY_ENTRY& e : inv.entries) {
                ids += e.ids.vask + "\n" + e.ids.survey_id + "\n";
            }
            ids += "NOSUCHID\n2\n";
            const std::vector<uint8_t> bytes = trk::encode_inventory(inv);
            seeds.push_back({id + "_" + std::to_string(n),
                             fuzz::join_parts({std::string(bytes.begin(), bytes.end()), ids})});
        }
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path file = fuzz::Input::write("fuzz.inv", parts[0]);
    const std::vector<std::string> lines = formats::split_lines(parts[1]);
    const std::string database = lines.empty() ? "trkrux" : lines[0];
    const trk::Kind kind = trk::kind_for_database(database).value_or(trk::Kind::Trackline);
    const std::string lookup_id = kind == trk::Kind::Aro88 ? "aro001" : "trkrux";

    // The whole file.
    std::vector<int32_t> locations;
    try {
        trk::Inventory inv = trk::read_inventory(file, kind);
        locations = trk::lay_out(inv.entries);
        // What was read writes back and reads again the same.
        const fs::path copy = fuzz::Input::write("copy.inv", "");
        trk::write_inventory(copy, inv);
        // The writer writes the navigation count of each entry as it has records.
        for (trk::INV_SURVEY_ENTRY& e : inv.entries) {
            e.limits.nav_points = static_cast<int16_t>(e.nav.size());
        }
        const std::string differs = difference(trk::read_inventory(copy, kind), inv);
        if (!differs.empty()) {
            throw std::logic_error("trk inventory: read, written and read again differs in " +
                                   differs);
        }
    } catch (const formats::FormatError&) {
    }

    // Field by field.
    try {
        trk::InventoryReader reader(file, kind);
        reader.load_into_memory();
        // The file order and the sort order, as far as they lead.
        for (int pass = 0; pass < 2; ++pass) {
            int32_t loc = pass == 0 ? trk::kFirstEntryLoc : reader.header().loc1stInst;
            for (int steps = 0; steps < 8 && reader.is_entry_start(loc); ++steps) {
                read_fields(reader, loc);
                const trk::EntryWords words = reader.read_words(loc);
                loc = pass == 0 ? words.word2 : words.chain;
            }
        }
    } catch (const formats::FormatError&) {
    }

    // The look-ups.
    InventoryLookup lookup(file, lookup_id);
    std::string answer;
    for (size_t i = 1; i < lines.size() && i < 16; ++i) {
        lookup.FINDVASK(lines[i], answer);
        lookup.FINDCRUZ(lines[i], answer);
        lookup.FINDVASK_UNSORTED(lines[i], answer);
        int32_t loc = 0;
        const char* end = lines[i].data() + lines[i].size();
        if (std::from_chars(lines[i].data(), end, loc).ptr == end) lookup.FINDHEADER_BY_LOC(loc);
    }
    for (size_t i = 0; i < locations.size() && i < 8; ++i) {
        lookup.FINDHEADER_BY_LOC(locations[i]);
        lookup.set_first_location(locations[i]);
        lookup.FINDVASK("", answer);
    }
}
