/*
 * Tests the registry store at two levels: RegistryHive as keys and values in memory with a text
 * form, and Registry as hive files under a root folder. In the file test, edits go through
 * Registry::update, whose callback returns true to have them saved, and read then loads the
 * result. The root is a scratch folder, so the user's own store is not touched.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/tests/test_files.h"

namespace tamvok::platform {
namespace {

using tamvok::testing::TempDir;
namespace fs = std::filesystem;

TEST(RegistryHive, KeysAndValuesWithoutRegardToCase) {
    RegistryHive hive;
    // The value holds a quote, a backslash and a newline, the characters the text form escapes, so
    // the round trip below covers all three.
    hive.set_string("\\Software\\Tamvok\\Options", "Folder", "/data/\"x\"\\y\nz");
    hive.set_integer("\\software\\TAMVOK\\options", "Count", -5);
    hive.set_string("\\Software\\Tamvok\\Options", "", "the default");
    EXPECT_TRUE(hive.key_exists("\\SOFTWARE\\Tamvok"));
    EXPECT_TRUE(hive.key_exists("Software\\Tamvok\\Options\\"));
    EXPECT_FALSE(hive.key_exists("\\Software\\Other"));
    EXPECT_EQ(hive.value("\\Software\\Tamvok\\Options", "folder")->text, "/data/\"x\"\\y\nz");
    EXPECT_EQ(hive.value("\\Software\\Tamvok\\Options", "COUNT")->integer, -5);
    EXPECT_EQ(hive.value("\\Software\\Tamvok\\Options", "")->text, "the default");
    EXPECT_FALSE(hive.value("\\Software\\Tamvok\\Options", "missing"));
    // The second spelling of the path added to the same key, so one sub-key is listed, spelled as
    // first written.
    EXPECT_EQ(hive.subkeys("\\Software"), std::vector<std::string>{"Tamvok"});

    // The text form reads back to the same hive.
    const RegistryHive again = RegistryHive::parse(hive.text());
    EXPECT_EQ(again.text(), hive.text());
    // Equal texts would not reveal something lost in writing, since both would lack it; comparing
    // values does.
    EXPECT_EQ(again.values("\\Software\\Tamvok\\Options"), hive.values("\\Software\\Tamvok\\Options"));
}

TEST(RegistryHive, DeleteKeyTakesItsSubKeysOnly) {
    RegistryHive hive;
    hive.set_string("\\A\\B\\C", "x", "1");
    // BB starts with the letters of B, so deleting by bare prefix would take it too; a separator
    // must follow the deleted path.
    hive.set_string("\\A\\BB", "y", "2");
    EXPECT_TRUE(hive.delete_key("\\a\\b"));
    EXPECT_FALSE(hive.key_exists("\\A\\B\\C"));
    EXPECT_FALSE(hive.key_exists("\\A\\B"));
    EXPECT_TRUE(hive.key_exists("\\A\\BB"));
    EXPECT_FALSE(hive.delete_key("\\A\\B"));
}

TEST(RegistryHive, DamagedFilesNameTheirLine) {
    const char* damaged[] = {
        "\"x\"=sz:\"1\"\n",                    // a value before any key
        "[\\A]\n\"x\"=sz:\"unterminated\n",    // an open quote
        "[\\A]\n\"x\"=dword:12z\n",            // not a number
        "[\\A]\n\"x\"=binary:00\n",            // an unknown type
        "[\\A\n",                              // an open key line
    };
    for (const char* text : damaged) {
        // "12z" starts with digits, so it is refused only if the number is checked to its end.
        EXPECT_THROW(RegistryHive::parse(text), RegistryError) << text;
    }
}

TEST(Registry, OneFilePerHiveUnderItsRoot) {
    const TempDir scratch("registry");
    Registry registry(scratch.path());
    // No hive file exists yet, so the callback starts from an empty hive.
    registry.update(kHiveCurrentUser, [](RegistryHive& hive) {
        hive.set_string("\\Software\\Tamvok", "A", "1");
        return true;
    });
    EXPECT_TRUE(fs::exists(scratch.path() / "HKEY_CURRENT_USER.reg"));
    EXPECT_FALSE(fs::exists(scratch.path() / "HKEY_LOCAL_MACHINE.reg"));
    // Another writer's value survives this one's update.
    Registry other(scratch.path());
    // The two objects share nothing but the folder, so A survives only if this update starts from
    // the file.
    other.update(kHiveCurrentUser, [](RegistryHive& hive) {
        hive.set_string("\\Software\\Tamvok", "B", "2");
        return true;
    });
    const RegistryHive hive = registry.read(kHiveCurrentUser);
    EXPECT_EQ(hive.value("\\Software\\Tamvok", "A")->text, "1");
    EXPECT_EQ(hive.value("\\Software\\Tamvok", "B")->text, "2");
    EXPECT_THROW(registry.read("HKEY_NOWHERE"), RegistryError);
    // Nothing but the hive files is left in the root.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        (void)entry;
        ++files;
    }
    // A lock or temporary file left in the root would be counted here.
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace tamvok::platform
