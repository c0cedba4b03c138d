/*
 * Checks the ini routines against a small file written afresh for each test, so that the test that
 * writes an entry cannot disturb the others. The reading tests pass fields of chosen widths and
 * check the value, its padding and its length together. Between them they cover found, empty,
 * missing and oversized values, the listing of a whole section and the current folder.
 */
#include "worker_common/ini_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/fields.h"
#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok;

namespace {

class IniRoutines : public tamvok::testing::ScratchFolderTest {
  protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        ini_ = (folder_ / "tamvok_.ini").string();
        // The lines end in CR LF, so a reader that kept the CR would fail the length checks. The
        // [Odd] section holds blanks around a key and its value, and a line without "=".
        std::ofstream(ini_) << "[General]\r\nVERSION=5.0\r\nEMPTY=\r\nFAILED=iniFAILed\r\n"
                            << "LONG=" << std::string(100, 'L') << "\r\n"
                            << "[Path]\r\nHELP=/opt/tamvok/help/\r\n"
                            << "[Odd]\r\n key = value \r\nno equals\r\nk2=v2\r\n";
    }
    std::string ini_;
};

}  // namespace

TEST_F(IniRoutines, GetIniString) {
    struct Case {
        const char* section;
        const char* key;
        size_t width;
        bool found;
        const char* value;
        int16_t length;
    } cases[] = {
        {"General", "VERSION", 6, true, "5.0", 3},
        {"general  ", "version ", 6, true, "5.0", 3},  // trailing blanks of the names do not count
        {"General", "EMPTY", 6, true, "", 0},
        {"General", "FAILED", 6, false, "dflt", 4},  // the not-found marker reads as missing
        {"General", "MISSING", 6, false, "dflt", 4},
        {"NoSuch", "VERSION", 6, false, "dflt", 4},
        {"General", "LONG", 100, true, "", 100},
    };
    for (const Case& c : cases) {
        // The "#" filler and the length -5 cannot come from the file or the default, so they show
        // up if the routine leaves an output unset.
        std::string value(c.width, '#');
        int16_t length = -5;
        EXPECT_EQ(GET_INI_STRING(ini_, c.section, c.key, "dflt", value, length), c.found) << c.key;
        if (std::string(c.key) != "LONG") {
            EXPECT_EQ(value, formats::format_a(c.value, c.width)) << c.key;
        }
        EXPECT_EQ(length, c.length) << c.key;
        EXPECT_EQ(value.size(), c.width);
    }
    // A missing file gives the default.
    std::string value(8, ' ');
    int16_t length = 0;
    EXPECT_FALSE(GET_INI_STRING((folder_ / "none.ini").string(), "General", "VERSION", "5.0", value,
                                length));
    EXPECT_EQ(formats::trim_right(value), "5.0");
}

TEST_F(IniRoutines, ValueLongerThanFieldIsAnErrorNotACut) {
    // LONG has 100 characters against a field of 96, and "5.0" has three against two. Both must
    // throw rather than return a shortened value that looks valid.
    std::string value(96, ' ');
    int16_t length = 0;
    EXPECT_THROW(GET_INI_STRING(ini_, "General", "LONG", " ", value, length),
                 formats::FieldTooLong);
    std::string small(2, ' ');
    EXPECT_THROW(GET_INI_STRING(ini_, "General", "VERSION", " ", small, length),
                 formats::FieldTooLong);
}

TEST_F(IniRoutines, PutIniStringThenRead) {
    // The padding of the section and of the value must not reach the file: the value reads back
    // with length 10, the size of "/media/cd/".
    ASSERT_TRUE(PUT_INI_STRING(ini_, "Path   ", "VOL_HYDRUX01", "/media/cd/     "));
    std::string value(64, ' ');
    int16_t length = 0;
    ASSERT_TRUE(GET_INI_STRING(ini_, "Path", "VOL_HYDRUX01", " ", value, length));
    EXPECT_EQ(formats::trim_right(value), "/media/cd/");
    EXPECT_EQ(length, 10);
    // Other entries are kept.
    ASSERT_TRUE(GET_INI_STRING(ini_, "Path", "HELP", " ", value, length));
    EXPECT_EQ(formats::trim_right(value), "/opt/tamvok/help/");
}

TEST_F(IniRoutines, GetIniStrings) {
    // Both lists are sized to the capacity passed below, and their strings fix the widths to which
    // keys and values are padded.
    std::vector<std::string> keys(5, std::string(8, ' ')), values(5, std::string(8, ' '));
    int32_t count = 0;
    EXPECT_TRUE(GET_INI_STRINGS(ini_, "Odd", keys, values, 5, count));
    // Three lines stand in the section, but the one without "=" is not counted. The key loses its
    // leading blank while the value keeps its own.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(keys[0], "key     ");
    EXPECT_EQ(values[0], " value  ");
    EXPECT_EQ(keys[1], "k2      ");
    EXPECT_EQ(values[1], "v2      ");
    // Capacity bounds the stored entries.
    EXPECT_TRUE(GET_INI_STRINGS(ini_, "Odd", keys, values, 1, count));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(GET_INI_STRINGS(ini_, "Nothing", keys, values, 5, count));
    EXPECT_EQ(count, 0);
}

TEST_F(IniRoutines, CurrentDir) {
    std::string folder(4096, ' ');
    EXPECT_TRUE(GET_CURRENT_DIR(folder));
    EXPECT_EQ(formats::trim_right(folder), fs::current_path().string());
    // A path that does not fit gives false and a blank field, so the old "x" cannot be mistaken
    // for a folder.
    std::string tiny(1, 'x');
    EXPECT_FALSE(GET_CURRENT_DIR(tiny));
    EXPECT_EQ(tiny, " ");
}
