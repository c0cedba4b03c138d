// Saving the initialisation file where it is shared: through a link, with its permissions,
// and never with lines injected through a value; names from data files never leave their
// folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "platform/profile.h"

namespace fs = std::filesystem;
using namespace tamvok::platform;

namespace {

fs::path fresh_folder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("tamvok_safety_" + name + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(ProfileSafety, WritesThroughALinkKeepingPermissions) {
    fs::path dir = fresh_folder("link");
    fs::path real = dir / "real.ini";
    std::ofstream(real) << "[General]\r\nVERSION=5.0\r\n";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read);
    fs::path link = dir / "tamvok_.ini";
    fs::create_symlink(real, link);

    ASSERT_TRUE(profile_write(link, "Path", "VOL_TRKRUX01", "/media/cd/"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_all(real), "[General]\r\nVERSION=5.0\r\n\r\n[Path]\r\nVOL_TRKRUX01=/media/cd/\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write | fs::perms::others_read);
    fs::remove_all(dir);
}

TEST(ProfileSafety, LineEndsInEntriesAreRefused) {
    fs::path dir = fresh_folder("eol");
    fs::path ini = dir / "tamvok_.ini";
    std::ofstream(ini) << "[Path]\r\nWORK=/w/\r\n";
    EXPECT_FALSE(profile_write(ini, "Path", "VOL_X", "/a/\r\n[General]\r\nVERSION=9"));
    EXPECT_FALSE(profile_write(ini, "Path\n", "K", "v"));
    EXPECT_FALSE(profile_write(ini, "Path", "K\r", "v"));
    EXPECT_EQ(read_all(ini), "[Path]\r\nWORK=/w/\r\n");
    IniDocument doc;
    EXPECT_THROW(doc.set("A", "k", "x\ny"), ProfileError);
    fs::remove_all(dir);
}

TEST(PathSafety, NamesFromFilesStayInsideTheirFolder) {
    fs::path dir = fresh_folder("dots");
    fs::create_directories(dir / "inv");
    std::ofstream(dir / "secret.are") << "x";
    std::ofstream(dir / "inv" / "area.are") << "x";
    EXPECT_TRUE(find_nocase(dir / "inv", "AREA.ARE"));
    for (const char* name : {"../secret.are", "./area.are", "sub/../../secret.are", ".."}) {
        EXPECT_FALSE(find_nocase(dir / "inv", name)) << name;
    }
    fs::remove_all(dir);
}
