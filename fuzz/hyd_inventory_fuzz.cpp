// Hydrographic and Wyk inventories: the whole-file reader, the field reader as the search
// and header workers use it, and the inventory id look-ups.
//
// Input: the inventory, then (after the part separator) lines of text: the database id
// ("hyd..." or "wyk..."), then the numbers and survey ids to look up; a line that is a
// whole number is also tried as an entry location.
#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/inventory_seeds.h"
#include "worker_common/inventory_lookup.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace hyd = formats::hyd;

// Every field of the entry at loc, as the workers read them one by one.
void read_fields(hyd::InventoryReader& reader, int32_t loc) {
    try {
        if (!reader.is_entry_start(loc)) return;
        reader.read_links(loc);
        reader.read_number(loc);
        reader.read_database_code(loc);
        reader.read_survey_id(loc);
        reader.read_add_date(loc);
        reader.read_loc3_text(loc);
        reader.read_voldir(loc);
        reader.read_parameter_codes(loc);
        reader.read_voldir2(loc);
        reader.read_total_points(loc);
        reader.read_counts(loc);
        reader.read_box(loc);
        reader.read_extent(loc);
        reader.read_header(loc);
        const hyd::NavSummary nav = reader.read_nav_summary(loc);
        for (int32_t i = 0; i < std::min<int32_t>(nav.nav_points, 64); ++i) {
            reader.read_nav_record(loc, i);
        }
        reader.read_navigation(loc);
    } catch (const formats::FormatError&) {
    }
}

// The first field in which two readings of an inventory differ ("" when they agree).
std::string difference(const hyd::Inventory& a, const hyd::Inventory& b) {
    if (a.header != b.header) return "the header run";
    if (a.entries.size() != b.entries.size()) return "the number of entries";
    for (size_t i = 0; i < a.entries.size(); ++i) {
        const hyd::INV_SURVEY_ENTRY& x = a.entries[i];
        const hyd::INV_SURVEY_ENTRY& y = b.entries[i];
        const std::string e = "entry " + std::to_string(i + 1) + ": ";
        if (x.links != y.links) return e + "links";
        if (x.number != y.number) return e + "number";
        if (x.database_code != y.database_code) return e + "database code";
        if (x.survey_id != y.survey_id) return e + "survey id";
        if (x.add_date != y.add_date) return e + "add date";
        if (x.loc3_text != y.loc3_text) return e + "loc+3 text";
        if (x.voldir != y.voldir) return e + "voldir";
        if (x.parameter_codes != y.parameter_codes) return e + "parameter codes";
        if (x.voldir2 != y.voldir2) return e + "voldir2";
        if (x.total_points != y.total_points) return e + "total points";
        if (x.counts != y.counts) return e + "counts";
        if (x.box != y.box) return e + "box";
        if (x.nav_summary != y.nav_summary) return e + "navigation summary";
        if (x.extent != y.extent) return e + "extent";
        if (x.header != y.header) return e + "header";
        if (x.nav != y.nav) return e + "navigation";
    }
    return "";
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    for (const char* id : {"hydzuv", "wykrux"}) {
        const fs::path file = archive.inventory() / (std::string(id) + ".inv");
        const hyd::Kind kind = hyd::kind_for_database(id).value();
        for (size_t n : {size_t{1}, size_t{3}}) {
            hyd::Inventory inv = hyd::read_inventory(file, kind);
            fuzz::keep_small_entries(inv.entries, n);
            hyd::link_entries(inv,
                              kind == hyd::Kind::Wyk ? hyd::Order::ByNumber : hyd::Order::BySource);
            std::string ids = std::string(id) + "\n";
            for (const hyd::INV_SURVEY_ENTRY& e : inv.entries)
                ids += e.number + "\n" + e.survey_id + "\n";
            ids += "NOSUCHID\n3\n";
            const std::vector<uint8_t> bytes = hyd::encode_inventory(inv);
            seeds.push_back({std::string(id) + "_" + std::to_string(n),
                             fuzz::join_parts({std::string(bytes.begin(), bytes.end()), ids})});
        }
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path file = fuzz::Input::write("fuzz.inv", parts[0]);
    const std::vector<std::string> lines = formats::split_lines(parts[1]);
    const std::string database = lines.empty() ? "hydzuv" : lines[0];
    const hyd::Kind kind = hyd::kind_for_database(database).value_or(hyd::Kind::Hydrographic);
    const std::string lookup_id = kind == hyd::Kind::Wyk ? "wykrux" : "hydzuv";

    // The whole file.
    std::vector<int32_t> locations;
    try {
        hyd::Inventory inv = hyd::read_inventory(file, kind);
        locations = hyd::lay_out(inv.entries);
        // What was read writes back and reads again the same.
        const fs::path copy = fuzz::Input::write("copy.inv", "");
        hyd::write_inventory(copy, inv);
        // The writer writes a blank database code as the kind's.
        for (hyd::INV_SURVEY_ENTRY& e : inv.entries) {
            if (e.database_code.find_first_not_of(' ') == std::string::npos) {
                e.database_code = std::string(hyd::database_code(kind));
            }
        }
        const std::string differs = difference(hyd::read_inventory(copy, kind), inv);
        if (!differs.empty()) {
            throw std::logic_error("hyd inventory: read, written and read again differs in " +
                                   differs);
        }
    } catch (const formats::FormatError&) {
    }

    // Field by field, from the header run the search reads (16 bytes for a Wyk search).
    for (size_t header_bytes : {size_t{0}, hyd::INV_HEADER_RECORD::kWykBytes}) {
        try {
            hyd::InventoryReader reader(file, kind, header_bytes);
            reader.load_into_memory();
            // The file order and the sort order, as far as they lead.
            for (int pass = 0; pass < 2; ++pass) {
                int32_t loc = pass == 0 ? hyd::kFirstEntryLoc : reader.header().loc1stship;
                for (int steps = 0; steps < 8 && reader.is_entry_start(loc); ++steps) {
                    read_fields(reader, loc);
                    const hyd::EntryLinks links = reader.read_links(loc);
                    loc = pass == 0 ? links.word1 : links.chain;
                }
            }
        } catch (const formats::FormatError&) {
        }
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
