// Saving the initialisation file where it is shared: through a link, with its permissions,
// and never with lines injected through a value; names from data files never leave their
// folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok::platform;

namespace {

using tamvok::testing::file_bytes;
using tamvok::testing::TempDir;

}  // namespace

// Renaming a new file over the link would replace the link itself, so the write has to land in the
// file it points to.
TEST(ProfileSafety, WritesThroughALinkKeepingPermissions) {
    const TempDir scratch("safety_link");
    const fs::path& dir = scratch.path();
    fs::path real = dir / "real.ini";
    std::ofstream(real) << "[General]\r\nVERSION=5.0\r\n";
    // Group write is a bit that a umask of 022 takes from a new file, so finding it afterwards
    // shows the old permissions were carried over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read);
    fs::path link = dir / "tamvok_.ini";
    fs::create_symlink(real, link);

    ASSERT_TRUE(profile_write(link, "Path", "VOL_TRKRUX01", "/media/cd/"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(file_bytes(real),
              "[General]\r\nVERSION=5.0\r\n\r\n[Path]\r\nVOL_TRKRUX01=/media/cd/\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read);
}

TEST(ProfileSafety, LineEndsInEntriesAreRefused) {
    const TempDir scratch("safety_eol");
    const fs::path& dir = scratch.path();
    fs::path ini = dir / "tamvok_.ini";
    std::ofstream(ini) << "[Path]\r\nWORK=/w/\r\n";
    // Written as given, this value would add a [General] section with VERSION=9. The next two
    // calls put the line end in the section name and in the key.
    EXPECT_FALSE(profile_write(ini, "Path", "VOL_X", "/a/\r\n[General]\r\nVERSION=9"));
    EXPECT_FALSE(profile_write(ini, "Path\n", "K", "v"));
    EXPECT_FALSE(profile_write(ini, "Path", "K\r", "v"));
    EXPECT_EQ(file_bytes(ini), "[Path]\r\nWORK=/w/\r\n");
    IniDocument doc;
    // IniDocument::set throws where profile_write returns false.
    EXPECT_THROW(doc.set("A", "k", "x\ny"), ProfileError);
}

TEST(PathSafety, NamesFromFilesStayInsideTheirFolder) {
    const TempDir scratch("safety_dots");
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "inv");
    // This file exists, so a lookup that followed ".." would find it.
    std::ofstream(dir / "secret.are") << "x";
    std::ofstream(dir / "inv" / "area.are") << "x";
    EXPECT_TRUE(find_nocase(dir / "inv", "AREA.ARE"));
    // "./area.are" would stay inside the folder and is refused all the same: a dot part fails the
    // lookup wherever it leads.
    for (const char* name : {"../secret.are", "./area.are", "sub/../../secret.are", ".."}) {
        EXPECT_FALSE(find_nocase(dir / "inv", name)) << name;
    }
}
