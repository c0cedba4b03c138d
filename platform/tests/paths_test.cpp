/*
 * Checks the path helpers: joining folders and names, finding files whose case differs on disc,
 * and telling a plain file name from a path. The lookup tests need real files, so they build a
 * small tree in a scratch folder.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
namespace p = tamvok::platform;

TEST(Paths, FolderWithSlashAndJoin) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},       {"/", "/"},      {"/a", "/a/"},
                 {"/a/", "/a/"}, {"/a//", "/a/"}, {"a b", "a b/"}};
    // An empty folder stays empty: adding a slash would turn a relative path into one from the
    // root.
    for (const Case& c : cases) EXPECT_EQ(p::folder_with_slash(c.in), c.out) << c.in;
    EXPECT_EQ(p::join("/work", "KEY.mgn"), "/work/KEY.mgn");
    EXPECT_EQ(p::join("/work/", "KEY.mgn"), "/work/KEY.mgn");
    EXPECT_EQ(p::join("", "KEY.mgn"), "KEY.mgn");
}

TEST(Paths, FindWithoutCase) {
    const tamvok::testing::TempDir scratch("paths");
    const fs::path& root = scratch.path();
    fs::create_directories(root / "C77" / "0101");
    std::ofstream(root / "CDRRUX.VOL") << "x";
    std::ofstream(root / "C77" / "0101" / "SURVEY01.C77") << "x";
    EXPECT_EQ(p::find_nocase(root, "cdrrux.vol"), root / "CDRRUX.VOL");
    // Folder parts are matched without case as well as the file name.
    EXPECT_EQ(p::find_nocase(root, "c77/0101/survey01.c77"),
              root / "C77" / "0101" / "SURVEY01.C77");
    EXPECT_EQ(p::find_nocase(root, "C77/0101/SURVEY01.C77"),
              root / "C77" / "0101" / "SURVEY01.C77");
    // A missing folder part and a missing starting folder both give an empty result, not an
    // exception.
    EXPECT_FALSE(p::find_nocase(root, "c77/0102/survey01.c77"));
    EXPECT_FALSE(p::find_nocase(root / "missing", "x"));
}

TEST(Paths, PlainFileNames) {
    EXPECT_TRUE(p::is_plain_file_name("my file.a93"));
    EXPECT_FALSE(p::is_plain_file_name(""));
    EXPECT_FALSE(p::is_plain_file_name("."));
    EXPECT_FALSE(p::is_plain_file_name(".."));
    EXPECT_FALSE(p::is_plain_file_name("../x"));
    EXPECT_FALSE(p::is_plain_file_name("a/b"));
}

TEST(Paths, ProgramFolderEndsWithSlash) {
    std::string folder = p::program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::is_directory(folder));
}
