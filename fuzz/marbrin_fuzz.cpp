// The header/data utility as the user runs it, on a search of its own: the search results
// file (whose header line names the database and so the kind of headers), the header file,
// the retrieved data records (the search's one data file and each survey's own), and the
// answers to its questions. The run ends through its own paths: a stop after a message in
// its window (ProgramStop) is an accepted answer, as is a format error.
//
// Input: the .mgn, the header file, the data file, the answers (one per line, after the
// key press and the file name).
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/header_set.h"
#include "fuzz/fuzz_harness.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "worker_common/program_stop.h"
#include "worker_utilities/marbrin/marbrin.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

const fs::path kCases = fuzz::source_folder() / "search_workers/tests/cases";

// Two surveys' headers of a case and three data records of each, width wide with the
// survey id from column id_column.
std::vector<std::string> case_files(const fuzz::SampleArchive& archive, const std::string& name,
                                    const std::string& header_ext, int width, int id_column) {
    const std::string mgn = archive.bytes(kCases / name / "expected" / (name + ".mgn"));
    std::string headers = archive.bytes(kCases / name / "expected" / (name + header_ext));
    headers.resize(std::min<size_t>(headers.size(), 2 * formats::kHeaderFileSurveyBytes));
    std::string data;
    for (size_t at = 0; at + formats::kHeaderFileSurveyBytes <= headers.size();
         at += formats::kHeaderFileSurveyBytes) {
        const std::string id = headers.substr(at + 1, 8);
        for (int k = 0; k < 3; ++k) {
            std::string record(static_cast<size_t>(id_column - 1), '5');
            record += id;
            record.resize(static_cast<size_t>(width), static_cast<char>('0' + k));
            data += record + "\r\n";
        }
    }
    return {mgn, headers, data};
}

// The lines of the data whose first ten characters hold the survey id: a survey's own file.
std::string survey_records(const std::string& data, const std::string& id) {
    const std::string wanted(formats::trim_right(id));
    std::string out;
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);) {
        if (!wanted.empty() && line.substr(0, 10).find(wanted) != std::string::npos) {
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    const std::vector<std::string> hyd = case_files(archive, "H_BOX", ".h93", 37, 1);
    const std::vector<std::string> trk = case_files(archive, "T_BOX", ".h77", 120, 2);
    const std::pair<const char*, const char*> answers[] = {{"single", "S\n80\n"},
                                                           {"multiple", "M\n\n120\n"},
                                                           {"headers", "H\ny\n1920\n"},
                                                           {"pages", "W\nn\n3\n"}};
    for (const auto& [name, script] : answers) {
        seeds.push_back(
            {std::string("hyd_") + name, fuzz::join_parts({hyd[0], hyd[1], hyd[2], script})});
        seeds.push_back(
            {std::string("trk_") + name, fuzz::join_parts({trk[0], trk[1], trk[2], script})});
    }
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(4);
    const fs::path folder = fuzz::Input::folder();
    const fs::path ini = fuzz::Input::write("tamvok_.ini", "[General]\r\nVERSION=5.0\r\n");
    ::setenv("TAMVOK_INI", ini.c_str(), 1);
    fs::create_directories(folder / "FUZZ");
    const fs::path mgn = fuzz::Input::write("FUZZ.mgn", parts[0]);
    for (const char* ext : {".h77", ".h93", ".h88"}) {
        fuzz::Input::write(std::string("FUZZ/FUZZ") + ext, parts[1]);
    }
    for (const char* ext : {".a77", ".a93"}) {
        fuzz::Input::write(std::string("FUZZ/FUZZ") + ext, parts[2]);
        // Each of the first surveys' own data files, named by Vask number and survey id.
        for (size_t at = 0; at + 22 <= parts[1].size() && at < 4 * 1968; at += 1968) {
            for (const std::string& raw :
                 {parts[1].substr(at + 1, 8), parts[1].substr(at + 14, 8)}) {
                const std::string name = std::string(formats::trim_right(raw)) + ext;
                if (platform::is_plain_file_name(name) && name.find_first_not_of(' ') == 0 &&
                    name.find('\n') == std::string::npos && name.find('\r') == std::string::npos) {
                    fuzz::Input::write("FUZZ/" + name,
                                       survey_records(parts[2], parts[1].substr(at + 1, 8)));
                }
            }
        }
    }
    // The answers, without any line that names a path outside the run's folder.
    std::string script = "\n" + mgn.string() + "\n";
    std::istringstream lines(parts[3]);
    for (std::string line; std::getline(lines, line);) {
        if (line.find('/') == std::string::npos) script += line + "\n";
    }
    std::istringstream in(script);
    std::ostringstream out;
    platform::Console console(in, out);
    try {
        utilities::marbrin::run_marbrin(console);
    } catch (const ProgramStop&) {
    } catch (const formats::FormatError&) {
    }
    if (std::getenv("TAMVOK_FUZZ_VERBOSE") != nullptr) std::cerr << out.str();
}
