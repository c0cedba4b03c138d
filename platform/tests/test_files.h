// What every test program shares for files: a scratch folder of its own, removed at the
// end, and whole files read and written as bytes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace tamvok::testing {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder: "tamvok_<name>_<process id>_<n>",
// so that tests running at once never share one. The caller removes it.
inline fs::path fresh_temp_folder(const std::string& name) {
    static int count = 0;
    const fs::path folder =
        fs::temp_directory_path() /
        ("tamvok_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
  public:
    explicit TempDir(const std::string& name) : path_(fresh_temp_folder(name)) {}
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    // The folder as the suite keeps folders: with a trailing "/".
    std::string folder() const { return path_.string() + "/"; }
    // A sub-folder, created, with a trailing "/".
    std::string sub(const std::string& relative) const {
        fs::create_directories(path_ / relative);
        return (path_ / relative).string() + "/";
    }

  private:
    fs::path path_;
};

// A fixture whose every test gets a fresh scratch folder, folder_, named after the test.
class ScratchFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';  // parameterised tests are named "Suite/Test/n"
        }
        scratch_ = std::make_unique<TempDir>(name);
        folder_ = scratch_->path();
    }
    void TearDown() override { scratch_.reset(); }

    fs::path folder_;

  private:
    std::unique_ptr<TempDir> scratch_;
};

// The bytes of a file; empty when it cannot be read.
inline std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes a file with exactly these bytes, creating its folder when missing.
inline void write_bytes(const fs::path& file, const std::string& bytes) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Text lines joined, each followed by CR LF.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace tamvok::testing
