/*
 * Sets up a throwaway installation on disk, runs a built program against it and reads back what
 * the run left behind. Installation::create makes the folders and the ini file, and a caller then
 * adds the search folder and the criteria file under one key before starting a worker. run_search
 * and run_search_in both end in run_program, which fixes the environment and hands over to the
 * testing library. collect_outputs goes by the same key, so the key in the criteria, in the
 * arguments and in the collection must agree.
 */
#include "search_workers/tests/search_e2e.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/tests/test_programs.h"

namespace tamvok::search_e2e {

namespace fs = std::filesystem;

namespace {

// An empty path becomes "/", the root folder, so callers should pass a real folder. "/tmp/a" gives
// "/tmp/a/", and "/tmp/a/" stays as it is.
std::string with_slash(const fs::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// Binary mode keeps the CR LF in text as written. A failed open leaves the stream in a failed
// state too, so the single check covers both the open and the output.
void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

fs::path bin_folder() {
    return fs::path(TAMVOK_BIN);
}

Installation Installation::create(std::string_view name) {
    Installation inst;
    inst.root = testing::fresh_temp_folder("e2e_" + std::string(name));
    inst.software = inst.root / "soft";
    inst.inventory = inst.root / "inv";
    inst.work = inst.root / "work";
    inst.run_folder = inst.root / "run";
    // The folders have to exist before the ini file is written below, because opening an ofstream
    // creates a file but no folder.
    for (const fs::path& folder : {inst.software, inst.inventory, inst.work, inst.run_folder}) {
        fs::create_directories(folder);
    }
    inst.ini = inst.software / "tamvok_.ini";
    // The folder arguments already end in "/", so "help/" is appended directly. HELP names
    // <root>/soft/help/, which is not created here.
    write_text(inst.ini, "[General]\r\nVERSION=5.0\r\n[Path]\r\nSOFTWARE=" + inst.software_arg() +
                             "\r\nHELP=" + inst.software_arg() +
                             "help/\r\nWORK=" + inst.work_arg() + "\r\n");
    return inst;
}

// The error_code overload reports a failed deletion through ec instead of throwing, so clean-up
// cannot end a test run.
void Installation::remove() const {
    std::error_code ec;
    fs::remove_all(root, ec);
}

std::string Installation::software_arg() const {
    return with_slash(software);
}
std::string Installation::inventory_arg() const {
    return with_slash(inventory);
}
std::string Installation::work_arg() const {
    return with_slash(work);
}

fs::path Installation::search_folder(std::string_view key) const {
    fs::path folder = work / std::string(key);
    fs::create_directories(folder);
    return folder;
}

// The file name comes from criteria.search_key, which must therefore equal the key later given to
// the worker.
void Installation::write_criteria(const formats::TSearchCriteria& criteria) const {
    formats::write_criteria(work / formats::criteria_file_name(criteria.search_key), criteria);
}

RunResult run_program(const fs::path& program, const std::vector<std::string>& args,
                      const fs::path& cwd, const fs::path& ini,
                      const std::optional<std::string>& input,
                      const std::vector<std::pair<std::string, std::string>>& extra_env) {
    std::map<std::string, std::string> env{{"TAMVOK_INI", ini.string()},
                                           {"TAMVOK_TODAY", std::string(kToday)}};
    // Assigning after the two defaults lets extra_env replace TAMVOK_INI or TAMVOK_TODAY. For a
    // repeated name the last value wins.
    for (const auto& [name, value] : extra_env) env[name] = value;
    return testing::run_program(program.string(), args, cwd, env, input);
}

std::vector<std::string> search_arguments(const Installation& inst, std::string_view database_id,
                                          std::string_view key, std::string_view id_type) {
    return {std::string(database_id), std::string(key),     std::string(id_type),
            inst.software_arg(),      inst.inventory_arg(), inst.work_arg()};
}

RunResult run_search(const Installation& inst, std::string_view program,
                     std::string_view database_id, std::string_view key,
                     const std::optional<std::string>& input) {
    return run_program(bin_folder() / std::string(program),
                       search_arguments(inst, database_id, key), inst.run_folder, inst.ini, input);
}

// An id shorter than three characters is compared whole, without an exception. An unknown prefix
// falls through to tsearch.
std::string worker_for_database(std::string_view database_id) {
    const std::string_view kind = database_id.substr(0, 3);
    if (kind == "hyd") return "zidorez";
    if (kind == "wyk") return "wsearch";
    return "tsearch";
}

std::string header_extension_for_database(std::string_view database_id) {
    const std::string_view kind = database_id.substr(0, 3);
    if (kind == "hyd") return ".h93";
    if (kind == "wyk") return ".h04";
    if (kind == "trk") return ".h77";
    return "";
}

RunResult run_search_in(std::string_view database_id, std::string_view key,
                        std::string_view id_type, const fs::path& software,
                        const fs::path& inventory, const fs::path& work, const fs::path& ini,
                        const fs::path& cwd, const std::optional<std::string>& input) {
    const std::vector<std::string> args{std::string(database_id), std::string(key),
                                        std::string(id_type),     with_slash(software),
                                        with_slash(inventory),    with_slash(work)};
    return run_program(bin_folder() / worker_for_database(database_id), args, cwd, ini, input);
}

// An existing empty file gives an empty string, not nullopt, so callers can tell "written but
// empty" from "not written".
std::optional<std::string> file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SearchOutputs collect_outputs(const Installation& inst, std::string_view key,
                              std::string_view header_extension) {
    return collect_outputs(inst.work, key, header_extension);
}

SearchOutputs collect_outputs(const fs::path& work, std::string_view key,
                              std::string_view header_extension) {
    const std::string k(key);
    const fs::path folder = work / k;
    SearchOutputs out;
    out.mgn = file_text(work / (k + ".mgn"));
    out.lsl = file_text(folder / (k + ".lsl"));
    out.lss = file_text(folder / (k + ".lss"));
    // With an empty extension this looks for a file named just <key> inside the search folder.
    out.headers = file_text(folder / (k + std::string(header_extension)));
    out.fin = file_text(folder / "SEARCH.FIN");
    out.area_list = file_text(work / (k + ".are"));
    return out;
}

}  // namespace tamvok::search_e2e
