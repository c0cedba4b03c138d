// The sample archive for windowed tests, written once per build by the built tamvok-sample
// (under a lock: test processes run at once) and only read afterwards, and real searches of
// it run by the built search workers into a test's own work folder.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/criteria.h"
#include "platform/tests/test_files.h"
#include "platform/tests/test_programs.h"

namespace tamvok::windowed::testing {

namespace fs = std::filesystem;

inline fs::path built_program(const std::string& name) {
    return fs::path(TAMVOK_BIN) / name;
}

// The archive's folder; an empty path when it could not be written.
inline const fs::path& windowed_sample_archive() {
    static const fs::path root = []() -> fs::path {
        const fs::path folder = fs::path(TAMVOK_BUILD) / "test_archives" / "windowed_sample";
        fs::create_directories(folder.parent_path());
        const std::string lock_path = folder.string() + ".lock";
        const int lock = ::open(lock_path.c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        const fs::path stamp = folder / "ready";
        std::error_code ec;
        const auto program = fs::last_write_time(built_program("tamvok-sample"), ec);
        const bool fresh = !ec && fs::exists(stamp) && fs::last_write_time(stamp) >= program;
        bool ok = fresh;
        if (!fresh) {
            fs::remove_all(folder, ec);
            const tamvok::testing::RunResult r = tamvok::testing::run_program(
                built_program("tamvok-sample").string(), {folder.string(), "--size", "small"},
                fs::temp_directory_path());
            ok = r.status == 0;
            if (ok) tamvok::testing::write_bytes(stamp, "ready\n");
        }
        if (lock >= 0) {
            ::flock(lock, LOCK_UN);
            ::close(lock);
        }
        return ok ? folder : fs::path();
    }();
    return root;
}

inline std::string archive_folder(const std::string& sub) {
    return (windowed_sample_archive() / sub).string() + "/";
}

// Runs a search of the archive with the criteria into work (which gets <key>/ and <key>.cri)
// and returns the search results file; empty when the worker wrote none. (A search without
// hits writes its results and may end with an error.)
inline fs::path run_sample_search(const fs::path& work, const fs::path& ini,
                                  const formats::TSearchCriteria& criteria) {
    const std::string& db = criteria.database_id;
    const std::string program = db.starts_with("hyd")   ? "zidorez"
                                : db.starts_with("wyk") ? "wsearch"
                                                        : "tsearch";
    fs::create_directories(work / criteria.search_key);
    formats::write_criteria(work / formats::criteria_file_name(criteria.search_key), criteria);
    tamvok::testing::run_program(
        built_program(program).string(),
        {db, criteria.search_key, "survids", archive_folder("software"),
         archive_folder("inventory"), work.string() + "/"},
        work, {{"TAMVOK_INI", ini.string()}, {"TAMVOK_TODAY", "20261217"}});
    const fs::path mgn = work / (criteria.search_key + ".mgn");
    return fs::exists(mgn) ? mgn : fs::path();
}

}  // namespace tamvok::windowed::testing
