// The scan roots of the disc volumes: optical mounts, the default folders, the variable
// that replaces them, and their expansion into candidate folders.
#include "platform/volume_roots.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/tests/test_files.h"

namespace {

using namespace tamvok::platform;
using tamvok::testing::TempDir;
using tamvok::testing::write_bytes;

TEST(VolumeRoots, OpticalMountPoints) {
    // Only the iso9660 and udf entries may come out, in table order, and the octal escape \040
    // (32, a blank) must be decoded.
    std::string table =
        "/dev/sr0 /media/u/MY\\040DISC iso9660 ro,nosuid 0 0\n"
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "/dev/sr1 /mnt/dvd udf ro 0 0\n"
        "proc /proc proc rw 0 0\n";
    EXPECT_EQ(optical_mount_points(table),
              (std::vector<std::string>{"/media/u/MY DISC", "/mnt/dvd"}));
}

TEST(VolumeRoots, ExpandAndDefaults) {
    TempDir dir("roots");
    std::string t = dir.folder();
    dir.sub("m/b");
    dir.sub("m/a");
    write_bytes(t + "m/file", "x");
    // Sorting puts m/a before m/b although b was made first, the missing x is kept because plain
    // roots are not checked, and "m/a/" is dropped as a repeat.
    EXPECT_EQ(expand_volume_roots({t + "m/*", t + "x", t + "m/a/"}),
              (std::vector<std::string>{t + "m/a/", t + "m/b/", t + "x/"}));

    // The variable belongs to the whole process, so it is cleared before the defaults are read and
    // again at the end.
    unsetenv(kVolumeRootsVariable);
    std::vector<std::string> defaults = volume_scan_roots();
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults.back(), "/mnt/*");
    setenv(kVolumeRootsVariable, (t + "one:" + t + "two/*").c_str(), 1);
    EXPECT_EQ(volume_scan_roots(), (std::vector<std::string>{t + "one", t + "two/*"}));
    dir.sub("two/disc");
    EXPECT_EQ(volume_candidate_folders(), (std::vector<std::string>{t + "one/", t + "two/disc/"}));
    unsetenv(kVolumeRootsVariable);
}

}  // namespace
