// The road the Marbrin tests run on, made once per build on the build's sample archive by
// the suite's own workers: a hydrographic search (HMAR), two trackline searches by survey
// id (TMAR) and by Vask number (TVASK) and a Wyk search (WMAR), each with its header file;
// the hydrographic and trackline surveys downloaded as one file of the search (HYD93
// <work>/HMAR/HMAR.a93, MGD77 <work>/TMAR/TMAR.a77) and as one file per survey (HYD93
// files named by survey id in hydro/, MGD77 files named by Vask number in track/).
//
// Each test copies what it needs into its own folder: Marbrin writes into the search
// folder.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "retrieval_workers/tests/retrieval_test_support.h"
#include "search_workers/tests/search_e2e.h"

namespace tamvok::utilities::marbrin::testing {

namespace fs = std::filesystem;
using retrieval::testing::sample_archive;
using tamvok::testing::file_bytes;
using tamvok::testing::run_program;
using tamvok::testing::RunResult;
using tamvok::testing::write_bytes;

inline std::string software_folder() {
    return sample_archive().string() + "/software/";
}
inline std::string sample_ini() {
    return software_folder() + "tamvok_.ini";
}

// A criteria file as the front-end writes it: one box polygon.
inline void write_box_criteria(const fs::path& work, const std::string& key,
                               const std::string& database, const std::string& name, double north,
                               double south, double west, double east) {
    char vertex[4][40];
    const double corners[4][2] = {{north, west}, {north, east}, {south, east}, {south, west}};
    std::string text = "+KEY\r\n" + key + "\r\n+TITLE: \r\nMARBRIN ROAD\r\n+DATABASE: \r\n" +
                       database + ":" + name + "\r\n+TYPE OF DATA\r\nDIGITAL DATA (DEFAULT)\r\n" +
                       "+POLYGONS:\r\n";
    for (int i = 0; i < 4; ++i) {
        std::snprintf(vertex[i], sizeof vertex[i], "%7.3f%9.3f\r\n", corners[i][0], corners[i][1]);
        text += vertex[i];
    }
    text +=
        "+99.000 +999.000 END OF POLYGON\r\n+99.000 +999.000 END OF POLYGONS\r\n"
        "+END OF CRITERIA\r\n";
    write_bytes(work / (key + ".cri"), text);
    fs::create_directories(work / key);
}

inline void expect_completion(const fs::path& fin, const RunResult& run) {
    const std::string line = file_bytes(fin);
    if (line.rfind("END", 0) != 0) {
        throw std::runtime_error("the road's run did not end well: " + fin.string() + ": " + line +
                                 "\n" + run.output);
    }
}

inline void build_road(const fs::path& root) {
    const fs::path work = root / "work";
    const fs::path run = root / "run";
    fs::create_directories(work);
    fs::create_directories(run);
    fs::create_directories(root / "hydro");
    fs::create_directories(root / "track");
    const fs::path archive = sample_archive();
    const fs::path soft = archive / "software";
    const fs::path inv = archive / "inventory";

    struct Search {
        const char* key;
        const char* database;
        const char* name;
        const char* id_type;
        double north, south, west, east;
    };
    const Search searches[] = {
        {"HMAR", "hydzuv", "Zuv Hydrographic Surveys Inventory", "survids", 41, 36, -76, -71},
        {"TMAR", "trkrux", "Marine Trackline Geophysics Inventory", "survids", 45, 35, -49, -41},
        {"TVASK", "trkrux", "Marine Trackline Geophysics Inventory", "vaskids", 45, 35, -49, -41},
        {"WMAR", "wykrux", "Wyk Surveys", "survids", 89, -89, -179, 179},
    };
    for (const Search& s : searches) {
        write_box_criteria(work, s.key, s.database, s.name, s.north, s.south, s.west, s.east);
        const RunResult r = search_e2e::run_search_in(s.database, s.key, s.id_type, soft, inv, work,
                                                      sample_ini(), run);
        expect_completion(work / s.key / "SEARCH.FIN", r);
    }

    struct Download {
        const char* program;
        const char* database;
        const char* key;
        std::string output;
        const char* file;
        const char* style;
        const char* format;
    };
    const std::string w = work.string() + "/";
    const Download downloads[] = {
        {"ferrow", "hydzuv", "HMAR", w + "HMAR/", "HMAR.a93", "Single", "dfA93"},
        {"ferrow", "hydzuv", "HMAR", (root / "hydro").string() + "/", "NOTUSED", "Surveys",
         "dfA93"},
        {"tisselm", "trkrux", "TMAR", w + "TMAR/", "TMAR.a77", "Single", "dfA77"},
        {"tisselm", "trkrux", "TVASK", (root / "track").string() + "/", "NOTUSED", "Surveys",
         "dfA77"},
    };
    for (const Download& d : downloads) {
        const RunResult r = run_program(
            std::string(TAMVOK_BIN) + "/" + d.program,
            {d.database, d.key, soft.string() + "/", w, d.output, d.file, "NOCARTER", d.style,
             d.format, "111111111111111111111111", "ZUV00", "11111111", "siNEGATIVE", "duMETERS"},
            run,
            {{"TAMVOK_INI", sample_ini()},
             {"TAMVOK_TODAY", "20261217"},
             {"TAMVOK_VOLUME_ROOTS", ""}});
        expect_completion(work / d.key / "DOWNLOAD.FIN", r);
    }
}

// The road of this build, made once (under a lock: tests run as many processes at once)
// and again when the test program is newer than it.
inline const fs::path& road() {
    static const fs::path root = [] {
        sample_archive();
        const fs::path folder = fs::path(TAMVOK_BUILD) / "test_archives" / "marbrin_road";
        fs::create_directories(folder.parent_path());
        const std::string lock_path = folder.string() + ".lock";
        const int lock = ::open(lock_path.c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        const fs::path stamp = folder / "ready";
        std::error_code ec;
        const auto program = fs::last_write_time("/proc/self/exe", ec);
        const bool fresh = fs::exists(stamp) && !ec && fs::last_write_time(stamp) >= program;
        if (!fresh) {
            fs::remove_all(folder, ec);
            build_road(folder);
            write_bytes(stamp, "ready\n");
        }
        if (lock >= 0) {
            ::flock(lock, LOCK_UN);
            ::close(lock);
        }
        return folder;
    }();
    return root;
}

// Text lines of a file, without their line ends (CR LF or LF).
inline std::vector<std::string> text_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace tamvok::utilities::marbrin::testing
