// A whole search over a damaged inventory: the search workers (zidorez, wsearch, tsearch)
// walk the inventory in its sort order, read every survey's fields and navigation, and
// write the results, header file and listings. Every way out must be the worker's own:
// an END or an ERROR completion file.
//
// Input: the inventory, then (after the part separator) the database id ("hydzuv",
// "wykrux", "trkrux" or "aro001"), then the criteria file (a world search when empty).
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/inventory_seeds.h"
#include "search_workers/hyd_wyk_search.h"
#include "search_workers/search_args.h"
#include "search_workers/trackline_search.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// The paths in the input function spell this key out (work/FUZZ, work/FUZZ.cri,
// work/FUZZ/SEARCH.FIN), so a change here has to be made there too.
constexpr std::string_view kKey = "FUZZ";

// Throws logic_error, which the ProgramStop handler at the end of the run does not catch, so a
// failed check leaves the input function.
void check(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error("search: " + what);
}

// Builds the criteria under kKey from the start, so this text does not need with_key.
std::string world_criteria(std::string_view database) {
    return formats::format_criteria(
        formats::new_search_criteria(kKey, "Fuzz search", database, "Fuzz database"));
}

// The criteria with the harness's key, so that the worker gets past its key check.
std::string with_key(std::string criteria) {
    std::vector<std::string> lines = formats::split_lines(criteria);
    // The key stands on the line after +KEY. Stopping one line early keeps lines[i + 1] in range,
    // and writing the bound as i + 1 < size also holds for an empty text, where size - 1 would
    // wrap round.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("+KEY", 0) == 0) lines[i + 1] = std::string(kKey);
    }
    std::string out;
    // Every line is written back with CRLF, whatever ending it came with.
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

std::string inventory_bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    const fs::path cases = fuzz::source_folder() / "search_workers/tests/cases";
    for (const char* id : {"hydzuv", "wykrux"}) {
        namespace hyd = formats::hyd;
        const hyd::Kind kind = hyd::kind_for_database(id).value();
        hyd::Inventory inv =
            hyd::read_inventory(archive.inventory() / (std::string(id) + ".inv"), kind);
        // Entries are dropped first, then linked, then encoded: the links have to describe the
        // entries that remain, in the order chosen for the kind.
        fuzz::keep_small_entries(inv.entries, 3);
        hyd::link_entries(inv,
                          kind == hyd::Kind::Wyk ? hyd::Order::ByNumber : hyd::Order::BySource);
        const std::string bytes = inventory_bytes(hyd::encode_inventory(inv));
        const char* box = kind == hyd::Kind::Wyk ? "W_BOX" : "H_BOX";
        // The empty third part makes the input function write a world search for the database.
        seeds.push_back({std::string(id) + "_world", fuzz::join_parts({bytes, id, ""})});
        // The stored criteria belong to a test case with its own key, so they pass through
        // with_key before they can serve here.
        seeds.push_back(
            {std::string(id) + "_box",
             fuzz::join_parts(
                 {bytes, id, with_key(archive.bytes(cases / box / (std::string(box) + ".cri")))})});
    }
    for (const char* id : {"trkrux", "aro001"}) {
        namespace trk = formats::trk;
        trk::Inventory inv =
            trk::read_inventory(archive.inventory() / "trkrux.inv", trk::Kind::Trackline);
        fuzz::keep_small_entries(inv.entries, 3);
        // The aro001 inventory is made out of the trackline one: the kind is switched, and each
        // entry loses its counts and institution before linking and encoding.
        if (std::string(id) == "aro001") {
            inv.kind = trk::Kind::Aro88;
            for (trk::INV_SURVEY_ENTRY& e : inv.entries) {
                e.counts = trk::EntryCounts{};
                e.institution.clear();
            }
        }
        trk::link_entries(inv, trk::Order::ByNumber);
        const std::string bytes = inventory_bytes(trk::encode_inventory(inv));
        seeds.push_back({std::string(id) + "_world", fuzz::join_parts({bytes, id, ""})});
    }
    seeds.push_back(
        {"trkrux_poly",
         fuzz::join_parts(
             {seeds.back().bytes.substr(0, seeds.back().bytes.find(fuzz::kPartSeparator)), "trkrux",
              with_key(archive.bytes(cases / "T_POLY/T_POLY.cri"))})});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(3);
    // The id is the first line of the second part; a part without lines falls back to hydzuv.
    std::string database = formats::split_lines(parts[1]).empty()
                               ? std::string("hydzuv")
                               : formats::split_lines(parts[1])[0];
    const std::optional<DatabaseKind> kind = database_kind(database);
    // The id becomes part of file names below, so one that is unknown or not valid is replaced.
    // The kind is then looked up again, since the first lookup was for the replaced id.
    if (!kind || !is_valid_database_id(database)) database = "hydzuv";
    const DatabaseKind k = database_kind(database).value();

    // An installation in the run's folder: software, inventory and work folders.
    const fs::path dir = fuzz::Input::folder();
    // The last folder is where the completion file is looked for after the run.
    for (const char* sub : {"software", "inventory", "work/FUZZ"})
        fs::create_directories(dir / sub);
    fuzz::Input::write("software/tamvok_.ini", "[General]\r\nVERSION=5.0.12\r\n");
    fuzz::Input::write("inventory/" + database + ".inv", parts[0]);
    // Only this kind of database gets a .cod file beside its inventory, named after the same id.
    if (k == DatabaseKind::kWyk) {
        fuzz::Input::write("inventory/" + database + ".cod",
                           "AB   Fuzz coverage\r\nZZ   Unknown\r\n");
    }
    // This has to follow the choice of database above, so that the default criteria name the id
    // actually searched.
    fuzz::Input::write("work/FUZZ.cri", parts[2].empty() ? world_criteria(database) : parts[2]);

    // The folders are joined as plain text, so each one carries its closing slash.
    const std::string folder = dir.string() + "/";
    // The worker's console is held in memory: its input is empty, so a read meets the end of the
    // stream at once, and its output is not examined.
    std::istringstream in;
    std::ostringstream out;
    platform::Console console{in, out};
    TamvokInterface ti{{database, std::string(kKey), "survids", folder + "software/",
                        folder + "inventory/", folder + "work/"},
                       console};
    // A worker is expected to finish by throwing ProgramStop, for success as well as for an error.
    // A plain return reaches the throw after the calls and counts as a failure, and an exception
    // of another type passes out of this function.
    try {
        if (k == DatabaseKind::kHydrographic) {
            run_hyd_wyk_search(ti, SearchWorker::kZidorez);
        } else if (k == DatabaseKind::kWyk) {
            run_hyd_wyk_search(ti, SearchWorker::kWsearch);
        } else {
            // Takes every kind not named above, so trkrux and aro001 both run here.
            run_trackline_search(ti);
        }
        throw std::logic_error("search: the worker ended without its completion");
    } catch (const ProgramStop& stop) {
        const fs::path fin = dir / "work/FUZZ/SEARCH.FIN";
        // Existence is checked before reading, so that a stop without a completion file is
        // reported with its status.
        check(fs::exists(fin),
              "stopped with status " + std::to_string(stop.status) + " and no completion file");
        const std::vector<std::string> lines = formats::read_text_lines(fin);
        // The word is the first six characters, blanks included: "END" is padded with three and
        // "ERROR" with one. An empty file gives an empty word, which fails the check below.
        const std::string word = lines.empty() ? "" : lines[0].substr(0, 6);
        // Any value of the variable turns this on, even an empty one, since only its presence is
        // tested.
        if (std::getenv("TAMVOK_FUZZ_VERBOSE") != nullptr && !lines.empty()) {
            std::cerr << "    " << lines[0] << "\n";
        }
        // Status and word have to agree as a pair: kExitEnd with an ERROR completion fails just as
        // an unknown word does.
        check((stop.status == kExitEnd && word == "END   ") ||
                  (stop.status == kExitError && word == "ERROR "),
              "status " + std::to_string(stop.status) + " with the completion \"" + word + "\"");
    }
}
