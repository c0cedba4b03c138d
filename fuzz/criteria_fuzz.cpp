// The criteria file as the search workers read it: INPUT_CRITERIA over the file's lines,
// with the earlier search's results beside it for a subset search.
//
// Input: the criteria file, then (after the part separator) the earlier search's .mgn.
// A damaged file must end the worker through its fatal path: ProgramStop with the error
// status and an ERROR completion file.
#include <sstream>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"
#include "search_workers/criteria_reader.h"
#include "search_workers/search_args.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// The database id and key the file names (for the worker's arguments), so that the reader
// gets past its key and database checks; fallbacks for a file that names none.
struct Names {
    std::string database = "hydzuv";
    std::string key = "FUZZ";
    std::string subset_key;
};

Names names_of(const std::vector<std::string>& lines) {
    Names n;
    try {
        formats::TSearchCriteria c = formats::parse_criteria(lines, "criteria");
        if (database_kind(c.database_id) && is_valid_database_id(c.database_id)) {
            n.database = c.database_id;
        }
        if (is_valid_search_key(c.search_key)) n.key = c.search_key;
        std::string subset = c.group(formats::CriteriaGroup::kSubset).value;
        subset = subset.substr(0, subset.find(' '));
        if (is_valid_search_key(subset)) n.subset_key = subset;
    } catch (const formats::FormatError&) {
    }
    return n;
}

SearchWorker worker_for(DatabaseKind kind, uint8_t choice) {
    switch (kind) {
        case DatabaseKind::kTrackline:
            return SearchWorker::kTsearch;
        case DatabaseKind::kAro88:
            return choice & 1 ? SearchWorker::kZidorez : SearchWorker::kTsearch;
        case DatabaseKind::kHydrographic:
            return SearchWorker::kZidorez;
        case DatabaseKind::kWyk:
            return SearchWorker::kWsearch;
    }
    return SearchWorker::kZidorez;
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    fuzz::Seeds seeds;
    const fs::path cases = fuzz::source_folder() / "search_workers/tests/cases";
    for (const fs::path& cri : archive.files(cases, ".cri")) {
        const std::string name = cri.stem().string();
        std::vector<std::string> parts{archive.bytes(cri)};
        // A subset search gets the earlier search's expected results.
        const Names n = names_of(formats::read_text_lines(cri));
        if (!n.subset_key.empty()) {
            const fs::path earlier = cases / n.subset_key / "expected" / (n.subset_key + ".mgn");
            if (fs::exists(earlier)) parts.push_back(archive.bytes(earlier));
        }
        seeds.push_back({name, fuzz::join_parts(parts)});
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path criteria_path = fuzz::Input::write("FUZZ.cri", parts[0]);
    const std::vector<std::string> lines = formats::read_text_lines(criteria_path);
    const Names n = names_of(lines);
    if (!n.subset_key.empty()) fuzz::Input::write(n.subset_key + ".mgn", parts[1]);

    const fs::path dir = fuzz::Input::folder();
    std::istringstream in;
    std::ostringstream out;
    platform::Console console{in, out};
    TamvokInterface ti{{}, console};
    ti.search_folder = dir.string() + "/";
    ti.completion_name = formats::format_a("SEARCH.FIN", 12);

    SearchArgs args;
    args.DataBase = formats::format_a(n.database, 6);
    args.SearchKey = formats::format_a(n.key, 8);
    args.key_length = static_cast<int16_t>(n.key.size());
    args.kind = database_kind(n.database).value();
    args.PathWork = dir.string() + "/";
    args.search_folder = args.PathWork;
    SearchFiles files{console};
    files.criteria_path = criteria_path;
    files.criteria_lines = lines;
    if (args.kind == DatabaseKind::kWyk) files.coverage_codes = formats::CodeList{};
    files.listings.open(dir / "FUZZ.lsl", dir / "FUZZ.lss");

    CriteriaState state;
    CriteriaValues values;
    try {
        INPUT_CRITERIA(ti, worker_for(args.kind, fuzz::input_byte(input, 0)), args, files, 20261217,
                       state, values);
    } catch (const ProgramStop& stop) {
        // The worker's fatal path: an ERROR box that wrote the completion file.
        if (stop.status != kExitError) {
            throw std::logic_error("criteria: stopped with status " + std::to_string(stop.status));
        }
        const std::vector<std::string> fin = formats::read_text_lines(dir / "SEARCH.FIN");
        if (fin.empty() || fin[0].rfind("ERROR ", 0) != 0) {
            throw std::logic_error("criteria: stopped without an ERROR completion file");
        }
    }
}
