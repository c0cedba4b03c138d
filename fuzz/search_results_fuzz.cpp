// Search results (.mgn): the whole-file reader (subset searches, the windowed programs), and
// the retrieval workers' path: the file as fixed records, the polygon and survey walk that
// lists the surveys to fetch, and the in-place count and datum rewrites. After the
// rewrites the file must keep its layout and read back with the values written.
//
// Input: the search results file.
#include <sstream>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/search_results.h"
#include "fuzz/fuzz_harness.h"
#include "retrieval_workers/survey_order.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace mgn = formats::mgn;

void check(bool ok, const std::string& what) {
    if (!ok) throw std::logic_error("search results: " + what);
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    const fs::path cases = fuzz::source_folder() / "search_workers/tests/cases";
    for (const fs::path& file : archive.files(cases, ".mgn")) {
        seeds.push_back({file.stem().string(), archive.bytes(file)});
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file("FUZZ.mgn");
    std::optional<formats::MgnFile> before;
    try {
        before = formats::read_search_results(file);
    } catch (const formats::FormatError&) {
    }

    const std::string database = formats::mgn_header_database(
        formats::split_lines(input.text()).empty() ? std::string()
                                                   : formats::split_lines(input.text())[0]);
    const std::optional<formats::MgnKind> kind = formats::mgn_kind_of_database(database);
    if (!kind) return;
    const bool hydrographic = *kind == formats::MgnKind::kHydrographic;
    formats::MgnDirectFile results(file, formats::mgn_line_width(*kind));

    std::istringstream in;
    std::ostringstream out;
    platform::Console console{in, out};
    TamvokInterface ti{{}, console};
    ti.search_folder = fuzz::Input::folder().string() + "/";
    ti.completion_name = formats::format_a("DOWNLOAD.FIN", 12);
    retrieval::DownloadState state;
    state.args.DataBase = database;
    state.args.SearchKey = "FUZZ";
    if (fuzz::input_byte(input, 7) & 1) state.args.options.FileStyle = "Surveys";

    retrieval::SURVEY_LIST list;
    try {
        retrieval::DOWNLOAD_SUBS::count_search_results(ti, state, results);
        list = retrieval::DOWNLOAD_SUBS::SORTEM(ti, state, results);
    } catch (const ProgramStop& stop) {
        // The workers' fatal path: an ERROR box that wrote the completion file.
        check(stop.status == kExitError, "stopped with status " + std::to_string(stop.status));
        const std::vector<std::string> fin = formats::read_text_lines(ti.completion_path());
        check(!fin.empty() && fin[0].rfind("ERROR ", 0) == 0, "no ERROR completion file");
        return;
    }

    // The rewrites of a delivery: a count (and the datum delivered) on every listed survey.
    std::vector<std::pair<int32_t, int32_t>> written;
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t record = list.entries[i].line_record;
        const int32_t count = static_cast<int32_t>((i * 7919 + input.size()) % 10000000);
        formats::rewrite_mgn_count(results, record, count);
        if (hydrographic) formats::rewrite_mgn_output_datum(results, record, "ZUV31");
        written.emplace_back(record, count);
    }
    if (hydrographic) formats::rewrite_mgn_header_datum(results, "ZUV31");
    results.flush();

    // The layout is kept and every count reads back.
    formats::MgnDirectFile again(file, formats::mgn_line_width(*kind));
    check(again.fixed_records() == results.fixed_records(), "the rewrites changed the records");
    for (const auto& [record, count] : written) {
        const std::optional<int64_t> read =
            formats::read_int(again.read(record), mgn::kCount.column, mgn::kCount.width);
        check(read && *read == count, "a rewritten count does not read back");
    }
    // A file that read before reads after, with the new counts and datums.
    if (before) {
        formats::MgnFile after = formats::read_search_results(file);
        check(after.surveys.size() == before->surveys.size(), "survey lines lost");
        check(!hydrographic || after.header.datum == "ZUV31", "header datum not read back");
    }
}
