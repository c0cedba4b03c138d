/*
 * Checks the routines that edit fixed-width, blank-padded text in place, and the field helpers
 * they are used with. The inputs keep their width throughout, so the expected strings spell out
 * the trailing blanks, and text that does not fit is either cut or refused depending on the
 * routine.
 */
#include "worker_common/strings.h"

#include <gtest/gtest.h>

#include "formats/fields.h"

using namespace tamvok;

TEST(FixedStrings, CaseAndNul) {
    // The byte \xe9 lies outside ASCII and must come through both case changes untouched; only the
    // ASCII letters around it change.
    std::string text = "abc\xe9z  ";
    UPPERCASE(text);
    EXPECT_EQ(text, "ABC\xe9Z  ");
    LOWERCASE(text);
    EXPECT_EQ(text, "abc\xe9z  ");

    // The explicit length is needed because construction from a plain literal would stop at the
    // NUL. The NUL and what follows it become blanks, so the width stays 5.
    std::string withnul("AB\0CD", 5);
    C2FSTRING(withnul);
    EXPECT_EQ(withnul, "AB   ");
    std::string nonul = "ABCDE";
    C2FSTRING(nonul);
    EXPECT_EQ(nonul, "ABCDE");
}

TEST(FixedStrings, TrimAString) {
    struct Case {
        std::string in;
        std::string out;
        int16_t newlen;
    } cases[] = {
        {"  A   B  C ", "A B C      ", 5},
        {"ABC", "ABC", 3},
        {" X", "X ", 1},
        {"      ", "      ", 77},  // all blank: newlen keeps the caller's value
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        int16_t newlen = 77;
        TRIM_A_STRING(text, newlen);
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(newlen, c.newlen) << c.in;
    }
    // The input is 90 wide with 85 characters of text. Only 80 are kept, and the other 10
    // positions end up blank.
    std::string longtext = std::string(85, 'x') + "     ";
    int16_t n = 0;
    TRIM_A_STRING(longtext, n);
    EXPECT_EQ(n, 80);
    EXPECT_EQ(longtext, std::string(80, 'x') + std::string(10, ' '));
}

TEST(FixedStrings, SubstituteChar) {
    std::string text = "A B  ";
    // Replacing blanks touches the one inside the text but not the trailing padding; the second
    // case shows that another character is replaced even in the last position.
    SUBSTITUTE_CHAR(text, ' ', '_');
    EXPECT_EQ(text, "A_B  ");
    std::string q = "C:/Prog?Files/?";
    SUBSTITUTE_CHAR(q, '?', ' ');
    EXPECT_EQ(q, "C:/Prog Files/ ");
}

TEST(FixedStrings, GetFileParts) {
    // The extension starts at the last dot after the last slash, so the dot in "/a.b/noext" does
    // not count. A final dot, as in "FILE.", stays with the name and leaves the extension blank.
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    } cases[] = {
        {"/data/SURVEY.A77", "/data/", "SURVEY", ".A77"},
        {"README", "", "README", ""},
        {"FILE.", "", "FILE.", ""},
        {".CFG", "", "", ".CFG"},
        {"/a.b/c.tar.gz", "/a.b/", "c.tar", ".gz"},
        {"/a.b/noext", "/a.b/", "noext", ""},
    };
    for (const Case& c : cases) {
        // Filling with '#' exposes positions the routine fails to blank, since trim_right would
        // not remove them.
        std::string folder(96, '#'), name(49, '#'), ext(12, '#');
        GET_FILE_PARTS(c.path, folder, name, ext);
        EXPECT_EQ(formats::trim_right(folder), c.folder) << c.path;
        EXPECT_EQ(formats::trim_right(name), c.name) << c.path;
        EXPECT_EQ(formats::trim_right(ext), c.ext) << c.path;
        EXPECT_EQ(folder.size(), 96u);
    }
    // A folder too long for its field is refused, never cut.
    std::string folder(10, ' '), name(49, ' '), ext(12, ' ');
    // The folder part is 20 characters long and its field holds 10.
    EXPECT_THROW(GET_FILE_PARTS("/a/very/long/folder/x.y", folder, name, ext),
                 formats::FieldTooLong);
}

TEST(FixedStrings, AssignChecked) {
    std::string field(5, ' ');
    formats::assign_checked(field, "abc  ", "x");
    EXPECT_EQ(field, "abc  ");
    formats::assign_checked(field, "abcde   ", "x");  // trailing blanks do not count
    EXPECT_EQ(field, "abcde");
    EXPECT_THROW(formats::assign_checked(field, "abcdef", "x"), formats::FieldTooLong);
    // format_a cuts to the width without complaint, where assign_checked throws for the same kind
    // of excess.
    EXPECT_EQ(formats::format_a("abcdef", 3), "abc");
    EXPECT_EQ(formats::trim_right("ab  ").size(), 2u);
}
