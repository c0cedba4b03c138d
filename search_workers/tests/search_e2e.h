// End-to-end harness of the search workers: an installation folder (software folder with its
// tamvok_.ini, inventory folder, work folder), criteria files written through
// formats/criteria.h, a run of a built worker in a folder of its own with TAMVOK_INI pointing
// at the installation's tamvok_.ini, TAMVOK_TODAY fixed and standard input closed (or fed
// the given answers), and the files the search wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/criteria.h"
#include "platform/tests/test_programs.h"

namespace tamvok::search_e2e {

// The date every end-to-end run takes as today.
inline constexpr std::string_view kToday = "20261217";

// The folder of the built programs.
std::filesystem::path bin_folder();

struct Installation {
    std::filesystem::path root;        // removed by remove()
    std::filesystem::path software;    // <root>/soft/: tamvok_.ini
    std::filesystem::path inventory;   // <root>/inv/: inventories, code lists, area files
    std::filesystem::path work;        // <root>/work/: criteria files, search results
    std::filesystem::path run_folder;  // <root>/run/: the workers' current folder
    std::filesystem::path ini;         // <software>tamvok_.ini

    // A fresh installation under the temporary folder (name must be unique per test
    // process); tamvok_.ini holds [General] VERSION=5.0 and [Path] SOFTWARE, HELP, WORK.
    static Installation create(std::string_view name);
    void remove() const;

    // Folder arguments as the front-end passes them: with a trailing "/".
    std::string software_arg() const;
    std::string inventory_arg() const;
    std::string work_arg() const;

    // <work><key>/, created when missing (the front-end creates it before a search).
    std::filesystem::path search_folder(std::string_view key) const;
    // Writes <work><key>.cri.
    void write_criteria(const formats::TSearchCriteria& criteria) const;
};

// Exit status (-1 when the program did not exit normally) and standard output and error.
using testing::RunResult;

// Runs program (a path) with args in folder cwd, environment TAMVOK_INI=ini and
// TAMVOK_TODAY=kToday (plus extra), standard input /dev/null or, when given, fed from input.
RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd, const std::filesystem::path& ini,
                      const std::optional<std::string>& input = std::nullopt,
                      const std::vector<std::pair<std::string, std::string>>& extra_env = {});

// The six search arguments: database id, key, id type, software, inventory, work folder.
std::vector<std::string> search_arguments(const Installation& inst, std::string_view database_id,
                                          std::string_view key,
                                          std::string_view id_type = "survids");

// Runs a built search worker ("zidorez", "wsearch", "tsearch") on the installation with the
// six search arguments, in the installation's run folder.
RunResult run_search(const Installation& inst, std::string_view program,
                     std::string_view database_id, std::string_view key,
                     const std::optional<std::string>& input = std::nullopt);

// The search worker of a database ("zidorez" for hyd..., "wsearch" for wyk..., "tsearch"
// for trk... and aro...) and the extension of its header file (".h93", ".h04", ".h77", none
// for ARO88).
std::string worker_for_database(std::string_view database_id);
std::string header_extension_for_database(std::string_view database_id);

// Runs a built search worker as the front-end does, on folders of one's own (a sample
// archive's software and inventory folders, a work folder holding <key>.cri and the search
// folder <key>/): six arguments, current folder cwd, TAMVOK_INI=ini, TAMVOK_TODAY fixed,
// standard input closed unless input is given.
RunResult run_search_in(std::string_view database_id, std::string_view key,
                        std::string_view id_type, const std::filesystem::path& software,
                        const std::filesystem::path& inventory, const std::filesystem::path& work,
                        const std::filesystem::path& ini, const std::filesystem::path& cwd,
                        const std::optional<std::string>& input = std::nullopt);

// The bytes of a file; nothing when it does not exist.
std::optional<std::string> file_text(const std::filesystem::path& path);

// The files of a search, each nothing when the search did not write it.
struct SearchOutputs {
    std::optional<std::string> mgn;        // <work><key>.mgn
    std::optional<std::string> lsl;        // <work><key>/<key>.lsl
    std::optional<std::string> lss;        // <work><key>/<key>.lss
    std::optional<std::string> headers;    // <work><key>/<key><header extension>
    std::optional<std::string> fin;        // <work><key>/SEARCH.FIN
    std::optional<std::string> area_list;  // <work><key>.are (areas run)
};
SearchOutputs collect_outputs(const Installation& inst, std::string_view key,
                              std::string_view header_extension);
// The same for a work folder of one's own.
SearchOutputs collect_outputs(const std::filesystem::path& work, std::string_view key,
                              std::string_view header_extension);

// Text lines joined, each followed by CR LF.
using testing::crlf_lines;

}  // namespace tamvok::search_e2e
