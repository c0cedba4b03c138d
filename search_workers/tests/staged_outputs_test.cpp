/*
 * Checks that output files are written beside their final names and put in place by a rename. Each
 * test stages final names in a folder of its own, writes to the ".part" paths that stage returns,
 * then commits, discards or lets the StagedOutputs object go out of scope. The results are judged
 * from the folder itself, by reading files back and counting entries. Staging comes before writing
 * because stage supplies the path to write to.
 */
#include "search_workers/staged_outputs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/format_error.h"

namespace tamvok {
namespace {

namespace fs = std::filesystem;

class Staged : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tamvok_staged_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so leftovers of an earlier process could be here and would upset
        // the counts of entries().
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    size_t entries() const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) {
            (void)e;
            ++n;
        }
        return n;
    }

    fs::path dir_;
};

TEST_F(Staged, CommitReplacesTheEarlierFiles) {
    write(dir_ / "A.mgn", "earlier results");
    StagedOutputs staged;
    const fs::path a = staged.stage(dir_ / "A.mgn");
    const fs::path b = staged.stage(dir_ / "A.lsl");
    EXPECT_EQ(a, dir_ / "A.mgn.part");
    EXPECT_EQ(b, dir_ / "A.lsl.part");
    write(a, "new results");
    write(b, "new listing");
    EXPECT_EQ(read(dir_ / "A.mgn"), "earlier results");
    staged.commit();
    EXPECT_EQ(read(dir_ / "A.mgn"), "new results");
    EXPECT_EQ(read(dir_ / "A.lsl"), "new listing");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(Staged, ANotCommittedRunLeavesTheEarlierFilesAndNoTemporaryOne) {
    write(dir_ / "A.mgn", "earlier results");
    {
        // The inner scope ends the object's life without a commit, so its cleanup has run before
        // the checks below.
        StagedOutputs staged;
        write(staged.stage(dir_ / "A.mgn"), "half a result");
        write(staged.stage(dir_ / "A.lss"), "half a listing");
    }
    EXPECT_EQ(read(dir_ / "A.mgn"), "earlier results");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(Staged, AFolderAtTheFinalNameIsRefusedWhenStaged) {
    fs::create_directory(dir_ / "A.mgn");
    StagedOutputs staged;
    // Cleared so that the EISDIR seen in the handler comes from stage and not from an earlier
    // call.
    errno = 0;
    try {
        staged.stage(dir_ / "A.mgn");
        FAIL() << "a folder at the final name was staged";
    } catch (const formats::FormatError& e) {
        EXPECT_EQ(errno, EISDIR);
        EXPECT_NE(std::string(e.what()).find((dir_ / "A.mgn").string()), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir_ / "A.mgn.part"));
}

TEST_F(Staged, AFailedRenameNamesTheFileAndRemovesTheRest) {
    StagedOutputs staged;
    write(staged.stage(dir_ / "A.mgn"), "results");
    // Never written: its rename fails.
    staged.stage(dir_ / "A.lsl");
    write(staged.stage(dir_ / "A.lss"), "listing");
    try {
        staged.commit();
        FAIL() << "commit succeeded";
    } catch (const formats::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("A.lsl"), std::string::npos) << e.what();
    }
    staged.discard();
    // A.mgn was renamed before A.lsl failed and keeps its new content: a failed commit does not
    // roll back.
    EXPECT_EQ(read(dir_ / "A.mgn"), "results");
    EXPECT_FALSE(fs::exists(dir_ / "A.lss.part"));
    EXPECT_FALSE(fs::exists(dir_ / "A.lss"));
}

}  // namespace
}  // namespace tamvok
