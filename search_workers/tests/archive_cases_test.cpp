// The search workers on the sample archive: every search case of tools/oracle/cases.txt is
// run with its criteria file, and every file the search writes is compared byte for byte
// with the case's expected files, which the independent oracle (tools/oracle) derived from
// the archive's manifest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/test_files.h"
#include "search_workers/tests/search_e2e.h"
#include "tools/sample_archive.h"

namespace fs = std::filesystem;
using namespace tamvok;

namespace {

struct SearchCase {
    friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.key; }
    std::string key;
    std::string database_id;
    std::string id_type;
    std::string depends_on;
};

std::vector<SearchCase> read_cases() {
    std::vector<SearchCase> cases;
    std::ifstream in(fs::path(TAMVOK_SOURCE) / "tools" / "oracle" / "cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        SearchCase c;
        if (fields >> c.key >> c.database_id >> c.id_type >> c.depends_on) cases.push_back(c);
    }
    return cases;
}

fs::path case_folder(const std::string& key) {
    return fs::path(TAMVOK_SOURCE) / "search_workers" / "tests" / "cases" / key;
}

// One sample archive for the whole test program, with every case run once, in the order
// of the case list (a subset case reads the results of the case it depends on).
class Archive {
  public:
    static Archive& get() {
        static Archive archive;
        return archive;
    }
    const fs::path& work() const { return work_; }
    const search_e2e::RunResult* result(const std::string& key) const {
        auto it = results_.find(key);
        return it == results_.end() ? nullptr : &it->second;
    }
    ~Archive() { fs::remove_all(root_); }

    // Runs the header worker on a copy of a case's search results in a work folder of its
    // own, so that the search's files stay as the search wrote them. Returns the run and
    // the header file it wrote.
    std::pair<search_e2e::RunResult, fs::path> run_headers(const SearchCase& c) const {
        fs::path work = root_ / "headers_work";
        fs::create_directories(work / c.key);
        fs::copy_file(work_ / (c.key + ".mgn"), work / (c.key + ".mgn"),
                      fs::copy_options::overwrite_existing);
        fs::path header =
            work / c.key / (c.key + search_e2e::header_extension_for_database(c.database_id));
        fs::remove(header);
        std::string folder_end(1, '/');
        search_e2e::RunResult run = search_e2e::run_program(
            search_e2e::bin_folder() / "headers",
            {c.key, software_.string() + folder_end, inventory_.string() + folder_end,
             work.string() + folder_end, "FILE"},
            root_ / "run", software_ / "tamvok_.ini");
        return {run, header};
    }

  private:
    Archive() {
        root_ = tamvok::testing::fresh_temp_folder("archive_cases");
        sample::SampleOptions options;
        options.folder = root_ / "archive";
        sample::build_sample_archive(options);
        fs::path software = options.folder / "software";
        software_ = software;
        inventory_ = options.folder / "inventory";
        work_ = options.folder / "work";
        fs::create_directories(root_ / "run");
        for (const SearchCase& c : read_cases()) {
            fs::path program =
                search_e2e::bin_folder() / search_e2e::worker_for_database(c.database_id);
            if (!fs::exists(program)) continue;
            fs::copy_file(case_folder(c.key) / (c.key + ".cri"), work_ / (c.key + ".cri"),
                          fs::copy_options::overwrite_existing);
            fs::create_directories(work_ / c.key);
            results_[c.key] = search_e2e::run_search_in(c.database_id, c.key, c.id_type, software,
                                                        options.folder / "inventory", work_,
                                                        software / "tamvok_.ini", root_ / "run");
        }
    }
    fs::path root_;
    fs::path software_;
    fs::path inventory_;
    fs::path work_;
    std::map<std::string, search_e2e::RunResult> results_;
};

class SampleArchiveSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SampleArchiveSearch, WritesTheExpectedFiles) {
    const SearchCase& c = GetParam();
    const search_e2e::RunResult* run = Archive::get().result(c.key);
    if (run == nullptr)
        GTEST_SKIP() << search_e2e::worker_for_database(c.database_id) << " is not built";
    fs::path expected = case_folder(c.key) / "expected";
    // A search that ends with an ERROR completion (wsearch without hits) exits with 1.
    std::optional<std::string> fin = search_e2e::file_text(expected / "SEARCH.FIN");
    ASSERT_TRUE(fin.has_value()) << c.key;
    EXPECT_EQ(run->status, fin->rfind("ERROR", 0) == 0 ? 1 : 0) << run->output;
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(expected)) {
        std::string name = entry.path().filename().string();
        fs::path actual = name == c.key + ".mgn" ? Archive::get().work() / name
                                                 : Archive::get().work() / c.key / name;
        std::optional<std::string> want = search_e2e::file_text(entry.path());
        std::optional<std::string> got = search_e2e::file_text(actual);
        ASSERT_TRUE(got.has_value()) << c.key << ": the search wrote no " << name << "\n"
                                     << run->output;
        EXPECT_EQ(*got, *want) << c.key << ": " << name << " differs from " << entry.path();
        ++compared;
    }
    EXPECT_GE(compared, 4u) << c.key;
    // Nothing beyond the expected files lands in the search folder.
    for (const auto& entry : fs::directory_iterator(Archive::get().work() / c.key)) {
        EXPECT_TRUE(fs::exists(expected / entry.path().filename()))
            << c.key << ": unexpected file " << entry.path().filename();
    }
}

// The header worker fetches the same headers again from the inventory: its header file
// equals the one the search wrote, which the oracle derived from the manifest (1968 bytes
// per survey, in the order of the survey lines).
TEST_P(SampleArchiveSearch, HeaderWorkerWritesTheSameHeaders) {
    const SearchCase& c = GetParam();
    if (Archive::get().result(c.key) == nullptr) GTEST_SKIP() << "the search did not run";
    if (!fs::exists(search_e2e::bin_folder() / "headers")) GTEST_SKIP() << "headers is not built";
    fs::path expected = case_folder(c.key) / "expected" /
                        (c.key + search_e2e::header_extension_for_database(c.database_id));
    std::optional<std::string> want = search_e2e::file_text(expected);
    ASSERT_TRUE(want.has_value()) << expected;
    if (want->empty()) GTEST_SKIP() << "no hits";
    auto [run, header] = Archive::get().run_headers(c);
    EXPECT_EQ(run.status, 0) << run.output;
    std::optional<std::string> got = search_e2e::file_text(header);
    ASSERT_TRUE(got.has_value()) << c.key << ": headers wrote no " << header << "\n" << run.output;
    EXPECT_EQ(got->size() % 1968, 0u);
    EXPECT_EQ(*got, *want) << c.key << ": " << header;
    std::optional<std::string> fin = search_e2e::file_text(header.parent_path() / "HEAD.FIN");
    ASSERT_TRUE(fin.has_value());
    EXPECT_EQ(fin->rfind("END   Headers saved in file " + header.filename().string(), 0), 0u)
        << *fin;
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleArchiveSearch, ::testing::ValuesIn(read_cases()),
                         [](const ::testing::TestParamInfo<SearchCase>& info) {
                             return info.param.key;
                         });

}  // namespace
