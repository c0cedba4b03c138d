// The plot worker's reading of a database inventory: the header words it checks, and for
// each entry its ids, header, parameter digits, box and the navigation walk under every
// parameter index, as the worker reads them for a plot (record by record and from memory).
//
// Input: the inventory, then (after the part separator) lines of text: the database id
// ("trk...", "aro...", "hyd..." or "wyk..."), then entry locations to read.
#include <charconv>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/inventory_seeds.h"
#include "orvelle/plot_inventory.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace trk = formats::trk;
namespace hyd = formats::hyd;

// Everything the worker reads of the entry at loc.
void read_entry(orvelle::PlotInventory& inventory, int32_t loc) {
    try {
        inventory.ids(loc);
        inventory.header(loc);
        inventory.parameter_codes(loc);
        inventory.box(loc);
    } catch (const formats::FormatError&) {
    }
    for (int index = 1; index <= 6; ++index) {
        try {
            inventory.navigation(loc, index);
        } catch (const formats::FormatError&) {
        }
    }
}

std::string locations_text(const std::vector<int32_t>& locations) {
    std::string text;
    for (int32_t loc : locations) text += std::to_string(loc) + "\n";
    return text;
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    for (size_t n : {size_t{1}, size_t{3}}) {
        trk::Inventory inv =
            trk::read_inventory(archive.inventory() / "trkrux.inv", trk::Kind::Trackline);
        fuzz::keep_small_entries(inv.entries, n);
        trk::link_entries(inv, trk::Order::ByNumber);
        const std::vector<int32_t> locations = trk::lay_out(inv.entries);
        const std::vector<uint8_t> bytes = trk::encode_inventory(inv);
        seeds.push_back({"trkrux_" + std::to_string(n),
                         fuzz::join_parts({std::string(bytes.begin(), bytes.end()),
                                           "trkrux\n" + locations_text(locations)})});
    }
    for (const char* id : {"hydzuv", "wykrux"}) {
        const hyd::Kind kind = hyd::kind_for_database(id).value();
        for (size_t n : {size_t{1}, size_t{3}}) {
            hyd::Inventory inv =
                hyd::read_inventory(archive.inventory() / (std::string(id) + ".inv"), kind);
            fuzz::keep_small_entries(inv.entries, n);
            hyd::link_entries(inv,
                              kind == hyd::Kind::Wyk ? hyd::Order::ByNumber : hyd::Order::BySource);
            const std::vector<int32_t> locations = hyd::lay_out(inv.entries);
            const std::vector<uint8_t> bytes = hyd::encode_inventory(inv);
            seeds.push_back({std::string(id) + "_" + std::to_string(n),
                             fuzz::join_parts({std::string(bytes.begin(), bytes.end()),
                                               std::string(id) + "\n" + locations_text(locations)})});
        }
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path file = fuzz::Input::write("fuzz.inv", parts[0]);
    const std::vector<std::string> lines = formats::split_lines(parts[1]);
    const orvelle::PlotKind kind =
        orvelle::plot_kind_of(lines.empty() ? "" : lines[0]).value_or(orvelle::PlotKind::kTrackline);
    std::vector<int32_t> locations;
    for (size_t i = 1; i < lines.size() && locations.size() < 8; ++i) {
        int32_t loc = 0;
        const char* end = lines[i].data() + lines[i].size();
        if (std::from_chars(lines[i].data(), end, loc).ptr == end) locations.push_back(loc);
    }
    for (bool in_memory : {false, true}) {
        try {
            orvelle::PlotInventory inventory(file, kind);
            inventory.version();
            inventory.loceof();
            inventory.header_words_text();
            const int32_t start = inventory.sort_start();
            if (in_memory) inventory.load_into_memory();
            read_entry(inventory, start);
            for (int32_t loc : locations) read_entry(inventory, loc);
        } catch (const formats::FormatError&) {
        }
    }
}
