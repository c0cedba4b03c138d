// The front-end's test environment: an installation on the sample archive (written once per
// build by tamvok-sample) whose [Path] SOFTWARE is the folder of the built workers, a work
// folder of the test's own, TAMVOK_INI pointing at the test's tamvok_.ini, and the
// front-end state, the initialisation object and the folder table reset before and after.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QComboBox>
#include <QFileDialog>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "frontend/frontend_state.h"
#include "platform/tests/test_files.h"
#include "platform/tests/test_programs.h"
#include "windowed_common/ini_file.h"

namespace tamvok::frontend::testing {

namespace fs = std::filesystem;

inline std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The sample archive, written once per build by the built tamvok-sample (under a lock: test
// processes run at once) and only read afterwards; empty when it could not be written.
inline const fs::path& sample_archive() {
    static const fs::path root = []() -> fs::path {
        const fs::path program = fs::path(TAMVOK_BIN) / "tamvok-sample";
        const fs::path folder = fs::path(TAMVOK_BUILD) / "test_archives" / "frontend_sample";
        fs::create_directories(folder.parent_path());
        const std::string lock_path = folder.string() + ".lock";
        const int lock = ::open(lock_path.c_str(), O_CREAT | O_RDWR, 0644);
        if (lock >= 0) ::flock(lock, LOCK_EX);
        const fs::path stamp = folder / "ready";
        std::error_code ec;
        const auto built = fs::last_write_time(program, ec);
        bool ok = !ec && fs::exists(stamp) && fs::last_write_time(stamp) >= built;
        if (!ok) {
            fs::remove_all(folder, ec);
            const tamvok::testing::RunResult r = tamvok::testing::run_program(
                program.string(), {folder.string(), "--size", "small"}, fs::temp_directory_path());
            ok = r.status == 0;
            if (ok) write_bytes(stamp, "ready\n");
        }
        if (lock >= 0) {
            ::flock(lock, LOCK_UN);
            ::close(lock);
        }
        return ok ? folder : fs::path();
    }();
    return root;
}

// An oracle case of the search workers' tests: its criteria file and expected files.
inline fs::path case_folder(const std::string& key) {
    return fs::path(TAMVOK_SOURCE) / "search_workers" / "tests" / "cases" / key;
}

class FrontEndEnv : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"TAMVOK_INI", "TAMVOK_HOME", "XDG_CONFIG_HOME", "TAMVOK_SYSTEM_APPLICATIONS",
              "TAMVOK_REGISTRY_ROOT", "TAMVOK_VOLUME_ROOTS"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        cwd_ = fs::current_path();
        scratch_ = std::make_unique<tamvok::testing::TempDir>("frontend");
        archive_ = sample_archive();
        ASSERT_FALSE(archive_.empty()) << "the sample archive could not be written";
        work_ = scratch_->sub("work");
        software_ = std::string(TAMVOK_BIN) + "/";
        inventory_ = (archive_ / "inventory").string() + "/";
        ini_ = scratch_->path() / "soft" / "tamvok_.ini";
        write_ini();
        setenv("TAMVOK_INI", ini_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", scratch_->sub("config").c_str(), 1);
        setenv("TAMVOK_REGISTRY_ROOT", scratch_->sub("registry").c_str(), 1);
        setenv("TAMVOK_SYSTEM_APPLICATIONS", (scratch_->folder() + "no-such-folder").c_str(), 1);
        setenv("TAMVOK_VOLUME_ROOTS", scratch_->sub("no-volumes").c_str(), 1);
        windowed::ResetIniState();
        ResetFrontEnd();
    }
    void TearDown() override {
        fs::current_path(cwd_);
        windowed::ResetIniState();
        ResetFrontEnd();
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        scratch_.reset();
    }

    // The test's tamvok_.ini: the archive's databases and folders, SOFTWARE the built
    // programs, WORK the test's work folder.
    void write_ini(const std::string& extra = {}) {
        const std::string a = archive_.string() + "/";
        write_bytes(ini_, "[General]\r\nVERSION=5.0.12\r\n\r\n[Path]\r\nSOFTWARE=" + software_ +
                              "\r\nHELP=" + a + "software/help/\r\nWORK=" + work_ + "\r\nCOAST=" +
                              a + "coast/\r\nTRKRUX=" + inventory_ + "\r\nHYDZUV=" + inventory_ +
                              "\r\nWYKRUX=" + inventory_ + "\r\n" + extra +
                              "\r\n[Database]\r\n"
                              "TRKRUX=Marine Trackline Geophysics Inventory\r\n"
                              "HYDZUV=Zuv Hydrographic Surveys Inventory\r\n"
                              "WYKRUX=Wyk Master Bathymetry Database\r\n");
    }

    std::string folder() const { return scratch_->folder(); }
    std::string sub(const std::string& relative) const { return scratch_->sub(relative); }

    fs::path archive_;
    std::string work_;
    std::string software_;
    std::string inventory_;
    fs::path ini_;

  private:
    std::map<std::string, std::optional<std::string>> saved_;
    fs::path cwd_;
    std::unique_ptr<tamvok::testing::TempDir> scratch_;
};

// Chooses a folder in a folder dialog (directory mode) as a person would, and accepts.
inline void choose_folder(QDialog& dialog, const std::string& folder) {
    auto& files = static_cast<QFileDialog&>(dialog);
    files.setDirectory(QString::fromStdString(folder));
    static_cast<QDialog&>(files).done(QDialog::Accepted);
}

// Chooses files in a file dialog and accepts.
inline void choose_files(QDialog& dialog, const std::vector<std::string>& files) {
    auto& chooser = static_cast<QFileDialog&>(dialog);
    const fs::path first(files.front());
    chooser.setDirectory(QString::fromStdString(first.parent_path().string()));
    QString names;
    for (const std::string& f : files)
        names += "\"" + QString::fromStdString(fs::path(f).filename().string()) + "\" ";
    chooser.selectFile(files.size() == 1 ? QString::fromStdString(first.filename().string())
                                         : names.trimmed());
    static_cast<QDialog&>(chooser).done(QDialog::Accepted);
}

// Picks the database of an id in a combo box listing the database names.
inline void choose_database(QComboBox* combo, const std::string& name) {
    const int index = combo->findText(QString::fromStdString(name));
    ASSERT_GE(index, 0) << name;
    combo->setCurrentIndex(index);
}

}  // namespace tamvok::frontend::testing
