// A test's environment for the initialisation file and the key store: scratch folders,
// the environment variables that place the files, the current folder, and the unit state,
// all put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/tests/test_files.h"
#include "windowed_common/ini_file.h"

namespace tamvok::windowed::testing {

namespace fs = std::filesystem;

// A derived fixture that overrides SetUp or TearDown must call the version here: first in SetUp,
// last in TearDown.
class WindowedEnv : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TAMVOK_INI", "TAMVOK_HOME", "XDG_CONFIG_HOME",
                                 "TAMVOK_SYSTEM_APPLICATIONS", "TAMVOK_REGISTRY_ROOT"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so that
            // each can be put back as it was.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            // Cleared so that the settings of the machine running the tests cannot reach the code
            // under test.
            unsetenv(name);
        }
        cwd_ = fs::current_path();
        scratch_ = std::make_unique<tamvok::testing::TempDir>("windowed");
        setenv("XDG_CONFIG_HOME", scratch_->sub("config").c_str(), 1);
        setenv("TAMVOK_REGISTRY_ROOT", scratch_->sub("registry").c_str(), 1);
        // This folder is named but not created, so no system applications are found.
        setenv("TAMVOK_SYSTEM_APPLICATIONS", (scratch_->folder() + "no-such-folder").c_str(), 1);
        ResetIniState();
    }
    void TearDown() override {
        // The current folder is left before the scratch folder is removed, as a test may have
        // moved into it.
        fs::current_path(cwd_);
        ResetIniState();
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        scratch_.reset();
    }

    // The path ends with a separator; callers append file names to it directly.
    std::string folder() const { return scratch_->folder(); }
    std::string sub(const std::string& relative) const { return scratch_->sub(relative); }
    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text can be read
        // straight afterwards. Binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const fs::path& file) {
        // A file that cannot be opened reads as an empty text, without an error.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
    fs::path cwd_;
    std::unique_ptr<tamvok::testing::TempDir> scratch_;
};

}  // namespace tamvok::windowed::testing
