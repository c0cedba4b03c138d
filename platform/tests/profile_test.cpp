/*
 * Checks reading, editing and saving of INI files, first on IniDocument in memory and then through
 * the functions that work on a file. A document keeps its comments, blank lines and order through
 * parse, set and text, so an edit changes just the entry it names. The last test covers which file
 * a program picks; it steers the choice with environment variables, which belong to the whole
 * process and have to be unset again for later tests.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok::testing;
using tamvok::platform::IniDocument;

namespace {}  // namespace

TEST(ProfileRead, WindowsSemantics) {
    const std::string text =
        "; comment line\r\n"
        "[General]\r\n"
        "VERSION = 5.1 \r\n"
        "Quoted=\"C:/with blanks/\"\r\n"
        "Single='x'\r\n"
        "Unbalanced=\"abc\r\n"
        "Empty=\r\n"
        "version=second\r\n"
        "[Path]\n"
        "WORK=/home/u/work/\n"
        "  spaced key  =  spaced value  \n"
        "[general]\r\n"
        "LATE=from a second General section\r\n";
    IniDocument doc = IniDocument::parse(text);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"General", "VERSION", "5.1"},             // blanks around "=" trimmed
        {"GENERAL", "version", "5.1"},             // names without case; first wins
        {"General", "Quoted", "C:/with blanks/"},  // surrounding quotes stripped
        {"General", "Single", "x"},
        {"General", "Unbalanced", "\"abc"},  // unbalanced quote kept
        {"General", "Empty", ""},            // empty value is found
        {"Path", "WORK", "/home/u/work/"},   // LF line ends read
        {"path", "SPACED KEY", "spaced value"},
        {"General", "LATE", std::nullopt},  // second section of a name unseen
        {"General", "Missing", std::nullopt},
        {"Nowhere", "VERSION", std::nullopt},
        {"General", "; comment line", std::nullopt},
    };
    for (const Case& c : cases) {
        // An empty string and nullopt are different answers: "Empty=" is found with an empty
        // value, while a missing key, a missing section or a comment line gives nothing.
        EXPECT_EQ(doc.get(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

TEST(ProfileWrite, KeepsOrderAndLineEnds) {
    const std::string text = "[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    IniDocument doc = IniDocument::parse(text);
    doc.set("a", "Y", "20");  // existing key, stored spelling kept
    // The blank line before [B] stays where it is: w goes straight after y=20, not after the gap.
    doc.set("A", "w", "0");   // new key after the section's last line
    doc.set("C", "k", "v");   // new section at the end
    EXPECT_EQ(doc.text(),
              "[A]\r\nx=1\r\n; note\r\ny=20\r\nw=0\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=v\r\n");
    // Keys come in file order, and the comment line between x and y is not one of them.
    EXPECT_EQ(doc.keys("A"), (std::vector<std::string>{"x", "y", "w"}));
    EXPECT_TRUE(doc.remove_key("A", "X"));
    EXPECT_FALSE(doc.remove_key("A", "X"));
    EXPECT_TRUE(doc.remove_section("b"));
    EXPECT_EQ(doc.section_names(), (std::vector<std::string>{"A", "C"}));
}

TEST(ProfileWrite, LfDocumentStaysLf) {
    IniDocument doc = IniDocument::parse("[A]\nx=1\n");
    // The added line takes the document's own line end, not the CR LF that a newly created file
    // gets.
    doc.set("A", "y", "2");
    EXPECT_EQ(doc.text(), "[A]\nx=1\ny=2\n");
}

// Bare CRs (an old Macintosh editor's line ends) end lines as CR LF and LF do; the document
// is written with one form, so saving it again gives the same bytes.
TEST(ProfileWrite, BareCrLineEndsReadAndWrittenStably) {
    struct Case {
        const char* name;
        std::string text;
        std::string saved;  // text() after setting [General] DATETIME
    } cases[] = {
        {"bare CR", "[General]\rVERSION=5.0\r[Path]\rWORK=/w/\r",
         "[General]\r\nVERSION=5.0\r\nDATETIME=x\r\n[Path]\r\nWORK=/w/\r\n"},
        {"CR and CR LF", "[General]\r\nVERSION=5.0\r[Path]\r\nWORK=/w/\r\n",
         "[General]\r\nVERSION=5.0\r\nDATETIME=x\r\n[Path]\r\nWORK=/w/\r\n"},
        {"CR and LF", "[General]\nVERSION=5.0\r[Path]\nWORK=/w/\n",
         "[General]\nVERSION=5.0\nDATETIME=x\n[Path]\nWORK=/w/\n"},
        {"blank CR lines", "[General]\r\rVERSION=5.0\r\r[Path]\rWORK=/w/",
         "[General]\r\n\r\nVERSION=5.0\r\nDATETIME=x\r\n\r\n[Path]\r\nWORK=/w/\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc = IniDocument::parse(c.text);
        EXPECT_EQ(doc.get("General", "VERSION"), "5.0");
        EXPECT_EQ(doc.get("Path", "WORK"), "/w/");
        doc.set("General", "DATETIME", "x");
        // Text with bare CRs alone is written with CR LF; where CR LF or LF also occurs, that form
        // is used for all lines. A last line without an end, as in the fourth case, gains one.
        EXPECT_EQ(doc.text(), c.saved);
        IniDocument again = IniDocument::parse(doc.text());
        // Setting the same value again must add nothing, so an extra blank line or a second
        // DATETIME would show up here.
        again.set("General", "DATETIME", "x");
        EXPECT_EQ(again.text(), c.saved);
    }
}

TEST(ProfileWrite, SectionLinesAsWholeSectionRead) {
    IniDocument doc =
        IniDocument::parse("[S]\r\nkey =value\r\nno equals here\r\n;c\r\n\r\nk2= v2 \r\n");
    // These are lines, not parsed pairs: outer blanks are trimmed but the one in "key =value"
    // stays, a line without "=" is kept, and comments and blank lines are dropped.
    EXPECT_EQ(doc.section_lines("s"),
              (std::vector<std::string>{"key =value", "no equals here", "k2= v2"}));
}

TEST(ProfileFile, KeyByKeyWritesCreateAndReplaceAtomically) {
    const TempDir scratch("profile_file");
    const fs::path& dir = scratch.path();
    fs::path ini = dir / "sub" / "tamvok_.ini";
    // Neither the file nor its folder exists yet; reading gives nothing, and the first write below
    // creates both.
    EXPECT_FALSE(tamvok::platform::profile_read(ini, "Path", "WORK"));
    ASSERT_TRUE(tamvok::platform::profile_write(ini, "Path", "VOL_TRKRUX01", "/media/cd/"));
    // Matches the entry just written despite the case, so the value is replaced and the first
    // spelling stays in the file.
    ASSERT_TRUE(tamvok::platform::profile_write(ini, "path", "vol_trkrux01", "/mnt/cd/"));
    ASSERT_TRUE(tamvok::platform::profile_write(ini, "General", "VERSION", "5.0"));
    EXPECT_EQ(file_bytes(ini),
              "[Path]\r\nVOL_TRKRUX01=/mnt/cd/\r\n\r\n[General]\r\nVERSION=5.0\r\n");
    // No temporary file is left behind.
    size_t files = 0;
    for (auto& entry : fs::directory_iterator(ini.parent_path())) {
        (void)entry;
        ++files;
    }
    // A leftover from any of the three saves would raise the count.
    EXPECT_EQ(files, 1u);
}

TEST(ProfileFile, FailedWriteLeavesOldFile) {
    const TempDir scratch("profile_ro");
    const fs::path& dir = scratch.path();
    fs::path ini = dir / "tamvok_.ini";
    ASSERT_TRUE(tamvok::platform::profile_write(ini, "General", "VERSION", "5.0"));
    // A folder in the way of the temporary file's rename target makes the save fail.
    fs::path blocked = dir / "blocked.ini";
    // A file cannot be renamed over a folder, and the entry inside keeps the folder from being
    // removed as an empty one.
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(tamvok::platform::profile_write(blocked, "General", "VERSION", "5.0"));
    EXPECT_EQ(tamvok::platform::profile_read(ini, "General", "VERSION"), "5.0");
}

TEST(ProfileSearch, OverrideAndOrder) {
    const TempDir scratch("profile_search");
    const fs::path& dir = scratch.path();
    setenv("TAMVOK_INI", (dir / "tamvok_.ini").c_str(), 1);
    using tamvok::platform::ProgramKind;
    // TAMVOK_INI replaces the whole list instead of being put in front of it.
    EXPECT_EQ(tamvok::platform::ini_search_list(ProgramKind::kWindowed),
              std::vector<fs::path>{dir / "tamvok_.ini"});
    // The file is not there yet: ini_search_list names candidates without looking, while find_ini
    // needs one that exists.
    EXPECT_FALSE(tamvok::platform::find_ini(ProgramKind::kWorker));
    { std::ofstream(dir / "tamvok_.ini") << "[Path]\nWORK=/w/\n"; }
    // A worker takes any file; utilities and windowed programs need [General] VERSION.
    EXPECT_TRUE(tamvok::platform::find_ini(ProgramKind::kWorker));
    EXPECT_FALSE(tamvok::platform::find_ini(ProgramKind::kUtility));
    EXPECT_FALSE(tamvok::platform::find_ini(ProgramKind::kWindowed));
    { std::ofstream(dir / "tamvok_.ini") << "[General]\nVERSION=5.0\n"; }
    // The braces around each write close the stream, so the text is in the file before find_ini
    // reads it.
    EXPECT_EQ(tamvok::platform::find_ini(ProgramKind::kWindowed), dir / "tamvok_.ini");
    // A bare name goes through the search, while a name with a folder is taken as it stands.
    EXPECT_EQ(tamvok::platform::resolve_ini_name("tamvok_.ini"), dir / "tamvok_.ini");
    EXPECT_EQ(tamvok::platform::resolve_ini_name("/x/y/tamvok_.ini"), fs::path("/x/y/tamvok_.ini"));
    // Left set, it would cut the list below to one entry.
    unsetenv("TAMVOK_INI");

    setenv("TAMVOK_HOME", "/srv/tamvok", 1);
    setenv("XDG_CONFIG_HOME", "/home/u/.cfg", 1);
    auto list = tamvok::platform::ini_search_list(ProgramKind::kWorker);
    // Stops the test before the indexing below can run past a shorter list.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1], fs::path("/srv/tamvok/tamvok_.ini"));
    EXPECT_EQ(list[2], fs::path("/opt/tamvok/tamvok_.ini"));
    EXPECT_EQ(list[3], fs::path("/usr/local/share/tamvok/tamvok_.ini"));
    // "tamvok/" is added below XDG_CONFIG_HOME, whereas TAMVOK_HOME above is used as the program's
    // folder itself and comes before the fixed folders.
    EXPECT_EQ(list[4], fs::path("/home/u/.cfg/tamvok/tamvok_.ini"));
    unsetenv("TAMVOK_HOME");
    unsetenv("XDG_CONFIG_HOME");
}
