/*
 * These tests drive the key and value helpers, then the shortcut writer, against files in a
 * scratch folder. The WindowedEnv fixture points the key store at a new folder for each test, so a
 * key written in one test is absent in the next. A test first writes a key or a damaged store file
 * and then reads it back through the public calls. Where a call raises a message, its answer is
 * queued in a Script beforehand.
 */
#include "windowed_common/registry_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/registry.h"
#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/windowed_env.h"

namespace tamvok::windowed {
namespace {

using testing::Script;
using testing::WindowedEnv;
namespace fs = std::filesystem;

class RegistryHelpers : public WindowedEnv {};

TEST_F(RegistryHelpers, RelativeKeysLieBelowThePrefix) {
    // A relative key gets the prefix, an empty one gives the prefix without a trailing backslash,
    // and one with a leading backslash is taken as it stands.
    EXPECT_EQ(full_key("Options"), "\\Software\\Tamvok\\Options");
    EXPECT_EQ(full_key(""), "\\Software\\Tamvok");
    EXPECT_EQ(full_key("\\Software\\Other"), "\\Software\\Other");
    ASSERT_TRUE(RegWriteInteger("HKEY_CURRENT_USER", "Options", "Count", 12));
    // The key is now absolute and in another case, and so is the value name: lookups ignore case
    // in both, and the relative write landed below the prefix.
    EXPECT_EQ(RegReadInteger("HKEY_CURRENT_USER", "\\SOFTWARE\\tamvok\\options", "count", -1), 12);
    EXPECT_EQ(RegReadInteger("HKEY_CURRENT_USER", "Options", "missing", -1), -1);
    EXPECT_TRUE(RegValueExists("HKEY_CURRENT_USER", "Options", "Count"));
    EXPECT_FALSE(RegValueExists("HKEY_LOCAL_MACHINE", "Options", "Count"));
}

TEST_F(RegistryHelpers, AnEmptyValueNameWritesTheDefaultValueCreatingParentAndKey) {
    ASSERT_TRUE(RegWriteString("HKEY_CLASSES_ROOT", "\\Tamvok_Kartvex\\DefaultIcon", "", "kartvex,0"));
    // The parent was never written on its own; it exists because the write below it created it.
    EXPECT_TRUE(RegKeyExists("HKEY_CLASSES_ROOT", "\\Tamvok_Kartvex"));
    EXPECT_EQ(RegReadString("HKEY_CLASSES_ROOT", "\\Tamvok_Kartvex\\DefaultIcon", "", "none"),
              "kartvex,0");
}

TEST_F(RegistryHelpers, AnEmptyTextReadsAsTheDefault) {
    ASSERT_TRUE(RegWriteString("HKEY_CURRENT_USER", "Options", "Empty", ""));
    // The write succeeded, yet the result is the same as for the missing key on the next line, so
    // a caller cannot tell an empty text from an absent one.
    EXPECT_EQ(RegReadString("HKEY_CURRENT_USER", "Options", "Empty", "dflt"), "dflt");
    EXPECT_EQ(RegReadString("HKEY_CURRENT_USER", "NoKey", "x", "dflt"), "dflt");
}

TEST_F(RegistryHelpers, ReadValuesTellsOfNonTextValues) {
    ASSERT_TRUE(RegWriteString("HKEY_CURRENT_USER", "Mixed", "Name", "text"));
    ASSERT_TRUE(RegWriteInteger("HKEY_CURRENT_USER", "Mixed", "Number", 3));
    Script script;
    script.answer("Non-string value for:Number", Answer::kOk);
    std::vector<std::string> names;
    std::vector<std::string> values;
    EXPECT_TRUE(RegReadValues("HKEY_CURRENT_USER", "Mixed", names, values));
    // The number is left out of both lists, which keeps names and values paired by index.
    EXPECT_EQ(names, std::vector<std::string>{"Name"});
    EXPECT_EQ(values, std::vector<std::string>{"text"});
    EXPECT_NE(script.asked().at(0).text.find("TAMVOK Registry Alert!"), std::string::npos);
    EXPECT_FALSE(RegReadValues("HKEY_CURRENT_USER", "NoSuchKey", names, values));
}

TEST_F(RegistryHelpers, DeleteKeyTakesTheSubKeys) {
    ASSERT_TRUE(RegWriteString("HKEY_CURRENT_USER", "A\\B", "x", "1"));
    EXPECT_TRUE(RegDeleteKey("HKEY_CURRENT_USER", "A"));
    EXPECT_FALSE(RegKeyExists("HKEY_CURRENT_USER", "A\\B"));
    // The key is gone by now, and deleting an absent key reports false.
    EXPECT_FALSE(RegDeleteKey("HKEY_CURRENT_USER", "A"));
}

TEST_F(RegistryHelpers, UnknownRootsUseTheDefaultRoot) {
    set_default_root("HKEY_LOCAL_MACHINE");
    EXPECT_EQ(RootKeyFromName("HKEY_WHATEVER"), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(RootKeyFromName(""), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(RootKeyFromName("HKEY_USERS"), "HKEY_USERS");
    // The checks above are EXPECTs, which carry on after a failure, so the default root is set
    // back even then.
    set_default_root("HKEY_CURRENT_USER");
}

TEST_F(RegistryHelpers, ADamagedHiveIsReportedAndReadAsMissing) {
    // The bad value stands on the second line of the file, which is the line number the queued
    // message names.
    write(fs::path(folder()) / "registry" / "HKEY_CURRENT_USER.reg", "[\\A]\n\"x\"=what\n");
    Script script;
    script.answer("Damaged registry file, line 2", Answer::kOk)
        .answer("Error in KeyExists:\\A", Answer::kOk);
    EXPECT_EQ(RegReadString("HKEY_CURRENT_USER", "\\A", "x", "d"), "d");
    EXPECT_FALSE(RegKeyExists("HKEY_CURRENT_USER", "\\A"));
    EXPECT_FALSE(RegWriteString("HKEY_CURRENT_USER", "\\A", "x", "1"));
}

TEST_F(RegistryHelpers, ShortcutsAreLaunchersThatValidate) {
    const std::string apps = sub("applications");
    // The target holds a space, quotes, a dollar, a percent sign and a backslash. Exec is escaped
    // twice: quoting turns " into \" and the string rule doubles that backslash, giving \\"; one
    // backslash therefore ends as four. The percent sign is doubled because a single one starts a
    // field code.
    const std::string target = "/opt/tamvok dir/bin/\"kart\"$vex%1\\x";
    ASSERT_TRUE(CreateShortcut(target, apps + "Kartvex.lnk", "Kartvex", "/home/u/work dir/"));
    const fs::path file = fs::path(apps) / "Kartvex.desktop";
    ASSERT_TRUE(fs::exists(file));
    // The .lnk ending is replaced, not extended; the name without an ending further down gets
    // .desktop appended.
    EXPECT_FALSE(fs::exists(fs::path(apps) / "Kartvex.lnk"));
    const std::string text = read(file);
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Kartvex\n"
              "Exec=\"/opt/tamvok dir/bin/\\\\\"kart\\\\\"\\\\$vex%%1\\\\\\\\x\"\n"
              "Path=/home/u/work dir/\nTerminal=false\nCategories=Science;Geoscience;\n");
    ASSERT_TRUE(CreateShortcut("/opt/tamvok/bin/tamvok", apps + "tamvok-search", "Tamvok Search", ""));
    EXPECT_TRUE(fs::exists(fs::path(apps) / "tamvok-search.desktop"));
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    for (const char* name : {"Kartvex.desktop", "tamvok-search.desktop"}) {
        // The single quotes keep a path with spaces whole, and 2>&1 is needed because popen reads
        // standard output alone.
        const std::string command =
            "desktop-file-validate '" + (fs::path(apps) / name).string() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        EXPECT_EQ(::pclose(pipe), 0) << output;
        // A zero status is not enough: a warning or hint from the validator fails the test too.
        EXPECT_EQ(output, "") << name;
    }
    // No folder can be created below /proc, so the writer has to report false.
    EXPECT_FALSE(CreateShortcut("/bin/x", "/proc/no/such.desktop", "x", ""));
}

}  // namespace
}  // namespace tamvok::windowed
