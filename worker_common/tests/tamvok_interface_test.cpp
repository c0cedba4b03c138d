/*
 * Checks how a program talks to its caller and user through TamvokInterface: arguments come in,
 * boxes and printed lines go to a string-stream console, and END or ERROR messages also go to a
 * completion file. TITLE_BOX supplies the name of that file and search_folder its place, so tests
 * that expect a file set both before calling MESS_BOX. Questions are answered from the input
 * stream, and stops are observed as ProgramStop exceptions. The fixture gives the tests a scratch
 * folder and points TAMVOK_INI into it.
 */
#include "worker_common/tamvok_interface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/fields.h"
#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok;

namespace {

using tamvok::testing::file_bytes;

// Gives each test a scratch folder with a KEY1 subfolder for completion files. The base SetUp runs
// first because folder_ is used right after it, and TearDown undoes the steps in reverse order.
class Interface : public tamvok::testing::ScratchFolderTest {
  protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fs::create_directories(folder_ / "KEY1");
        // Only the path is set here; no ini file exists until a test writes one, so most tests run
        // without a configured version.
        ini_ = folder_ / "tamvok_.ini";
        setenv("TAMVOK_INI", ini_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TAMVOK_INI");
        ScratchFolderTest::TearDown();
    }
    fs::path ini_;
};

}  // namespace

TEST_F(Interface, TitleBoxReadsVersionAndNamesCompletionFile) {
    std::ofstream(ini_) << "[General]\r\nVERSION=5.2\r\n";
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti({}, console);
    // The name field is 12 wide: "NOFILE" is padded with six blanks, "SEARCH.FIN" with two, and
    // "DOWNLOAD.FIN" fills it exactly.
    EXPECT_EQ(ti.completion_name, "NOFILE      ");
    ti.TITLE_BOX("TAMVOK Hydrographic Surveys SEARCH Program", "TAMVOK HYDROGRAPHIC SURVEYS SEARCH",
                 "SEARCH");
    EXPECT_EQ(ti.completion_name, "SEARCH.FIN  ");
    EXPECT_EQ(console.about_text(), "TAMVOK Hydrographic Surveys SEARCH Program Ver 5.2");
    EXPECT_EQ(console.window_title(), "TAMVOK HYDROGRAPHIC SURVEYS SEARCH");
    EXPECT_TRUE(console.exit_without_prompt());

    // Removing the ini file tests the fallback. Unlike TITLE_BOX of BasicInterface, this one
    // carries on without a version. The console is shared, so the second call must also replace
    // the first about text.
    fs::remove(ini_);
    TamvokInterface t2({}, console);
    t2.TITLE_BOX("T", "H", "DOWNLOAD");
    EXPECT_EQ(console.about_text(), "T Ver 5.0");  // no VERSION: "5.0"
    EXPECT_EQ(t2.completion_name, "DOWNLOAD.FIN");
}

TEST_F(Interface, GetTheArgs) {
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    // Position 1 is the first entry of this list. A "?" stands for a blank inside an argument, so
    // "/Prog?Files/Tamvok/" comes back with a blank and still counts 19 characters.
    TamvokInterface ti({"hydrux", "KEY1", "/Prog?Files/Tamvok/", "abcdefghij?"}, console);
    struct Case {
        int32_t position;
        size_t width;
        std::string value;
        int16_t length;
    } cases[] = {
        {1, 6, "hydrux", 6},
        {2, 8, "KEY1    ", 4},
        {3, 96, formats::format_a("/Prog Files/Tamvok/", 96), 19},
        {4, 5, "abcde", 11},  // longer than its field: the full length is told; "?" beyond kept out
        {4, 11, "abcdefghij ", 11},
        {5, 4, "    ", -1},
    };
    for (const Case& c : cases) {
        // The field width is taken from the string passed in, and '#' reveals any position left
        // unfilled. Position 5 lies past the four arguments and gives blanks with length -1.
        std::string value(c.width, '#');
        int16_t length = 0;
        ti.GETTHEMARGS(c.position, "x", value, length);
        EXPECT_EQ(value, c.value) << c.position;
        EXPECT_EQ(length, c.length) << c.position;
    }
    int16_t count = 0;
    ti.NUM_ARGS(count);
    EXPECT_EQ(count, 4);

    struct Default {
        const char* dbid;
        const char* name;
        const char* value;
        int16_t length;
    } defaults[] = {
        {"trkrux", "PathData", "c:/c77/0000/", 12}, {"hydzuv", "PathData", "c:/b93/0000/", 12},
        {"wykrux", "PathData", "c:/b93/0000/", 12}, {"arorux", "PathData", "unchanged   ", 12},
        {"trkrux", "Swap", "NOSWAP      ", 6},      {"trkrux", "swap", "unchanged   ", 99},
    };
    // Position 0 asks for a default chosen by database_id and the argument name. The preset value
    // and length show what was left alone: "arorux" keeps the value but gets length 12, while
    // "swap" in lower case matches nothing and leaves both as they were.
    for (const Default& d : defaults) {
        ti.database_id = d.dbid;
        std::string value = "unchanged   ";
        int16_t length = 99;
        ti.GETTHEMARGS(0, d.name, value, length);
        EXPECT_EQ(value, d.value) << d.dbid << d.name;
        EXPECT_EQ(length, d.length) << d.dbid << d.name;
    }
}

TEST_F(Interface, CompletionFileBytes) {
    struct Case {
        const char* kind;
        const char* title;
        std::string message;
        std::string expected;
        bool box_shown;
    } cases[] = {
        {"END", "SEARCH", "END 3 surveys found", "END   END 3 surveys found\r\n", true},
        {"END ", "TIMER01", "Done   ", "END   Done   \r\n", false},  // trailing blanks kept
        {"ERROR", "hydrux", "No data with these criteria found",
         "ERROR No data with these criteria found\r\n", true},
        {"ERROR", "x", std::string(300, 'm'), "ERROR " + std::string(300, 'm') + "\r\n", true},
    };
    // The kind is padded to six characters in front of the message, so "END" is followed by three
    // blanks and "ERROR" by one. A message of 300 characters must be written whole.
    for (const Case& c : cases) {
        std::istringstream in;
        std::ostringstream out;
        platform::Console console(in, out);
        TamvokInterface ti({}, console);
        ti.TITLE_BOX("T", "H", "SEARCH");
        ti.search_folder = (folder_ / "KEY1").string() + "/";
        std::string answer(6, ' ');
        ti.MESS_BOX(c.message, c.title, c.kind, answer);
        // The cases share one folder and one file name, so an exact byte match also shows that a
        // later message replaces the earlier file instead of being appended.
        EXPECT_EQ(file_bytes(folder_ / "KEY1" / "SEARCH.FIN"), c.expected) << c.kind << c.title;
        // The text "+-- " is looked for as the mark of a drawn box. The TIMER01 case expects none,
        // although its completion file is still written.
        EXPECT_EQ(out.str().find("+-- ") != std::string::npos, c.box_shown) << c.title;
        // No temporary file remains.
        size_t files = 0;
        for (auto& e : fs::directory_iterator(folder_ / "KEY1"))
            files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, 1u);
    }
}

TEST_F(Interface, ErrorBeforeSearchFolderGoesToCurrentFolderAndNoFileBeforeTitleBox) {
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti({}, console);
    // The blanks that pad completion_name are not part of the path. Without a search folder the
    // path is relative, which means the current folder.
    EXPECT_EQ(ti.completion_path(), fs::path("NOFILE"));
    ti.MESS_BOX("too early", "x", "ERROR");  // no completion-file name yet: nothing written
    EXPECT_FALSE(fs::exists("NOFILE"));
    ti.TITLE_BOX("T", "H", "SEARCH");
    EXPECT_EQ(ti.completion_path(), fs::path("SEARCH.FIN"));
    ti.search_folder = (folder_ / "KEY1").string() + "/";
    EXPECT_EQ(ti.completion_path(), folder_ / "KEY1" / "SEARCH.FIN");
}

TEST_F(Interface, UnknownKindStopsWithoutCompletionFile) {
    // The kinds are matched whole and by case: "end" differs only in case, and "ENDX" merely
    // begins with a known kind.
    for (const char* kind : {"end", "ENDX", "BOGUS"}) {
        std::istringstream in;
        std::ostringstream out;
        platform::Console console(in, out);
        TamvokInterface ti({}, console);
        ti.TITLE_BOX("T", "H", "HEAD");
        ti.search_folder = (folder_ / "KEY1").string() + "/";
        // Catching the exception by hand gives access to its status; ADD_FAILURE reports the case
        // in which MESS_BOX returns normally.
        try {
            ti.MESS_BOX("m", "t", kind);
            ADD_FAILURE() << kind;
        } catch (const ProgramStop& stop) {
            EXPECT_EQ(stop.status, kExitUnknownKind);
        }
        EXPECT_NE(out.str().find(std::string(kind) + " NOT ENABLED IN MESS_BOX!"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(folder_ / "KEY1" / "HEAD.FIN"));
    }
}

TEST_F(Interface, BoxKindsAndAnswers) {
    // Empty input or an empty line selects the default button: the first one, or NO for the kinds
    // containing BUTTON2. The answers are padded to six characters, the length of "CANCEL".
    struct Case {
        const char* kind;
        const char* input;
        const char* answer;
    } cases[] = {
        {"YESNO", "", "YES   "},
        {"YESNOBUTTON2", "", "NO    "},
        {"YESNOBUTTON2", "y\n", "YES   "},
        {"YESNOCANCEL", "c\n", "CANCEL"},
        {"YESNOCANCELBUTTON2", "\n", "NO    "},
        {"YESNOCANCELBUTTON2STOP", "", "NO    "},
        {"YESNOCANCELSTOP", "", "YES   "},
        {"OKCANCEL", "c\n", "CANCEL"},
        {"OK", "", "OK    "},
        {"EXCLAMATION", "", "OK    "},
        {"QUESTION", "", "OK    "},
        {"STOP", "", "OK    "},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        platform::Console console(in, out);
        TamvokInterface ti({}, console);
        std::string answer(6, '#');
        ti.MESS_BOX("Question?", "t", c.kind, answer);
        EXPECT_EQ(answer, c.answer) << c.kind;
    }
    // A maintainer question names its unattended answer.
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti({}, console);
    std::string answer(6, ' ');
    // The last argument sets the answer used when there is no input. It gives NO here, where
    // YESNOCANCELSTOP in the table above gives YES for empty input.
    ti.MESS_BOX("Maintainer?", "_t", "YESNOCANCEL", answer, platform::BoxAnswer::kNo);
    EXPECT_EQ(answer, "NO    ");
}

TEST_F(Interface, TitleKindWritesLineAndErrorClosesFiles) {
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti({}, console);
    ti.MESS_BOX("A title line  ", "x", "TITLE");
    // The comparison covers the whole output, so a TITLE message draws no box, keeps its trailing
    // blanks and is followed by an empty line.
    EXPECT_EQ(out.str(), "A title line  \n\n");

    int closed = 0;
    ti.on_error_close([&] { ++closed; });
    ti.TITLE_BOX("T", "H", "DOWNLOAD");
    ti.search_folder = (folder_ / "KEY1").string() + "/";
    // fatal must run the registered callback once and write the ERROR line before the exception
    // leaves it, since both are checked after the throw.
    EXPECT_THROW(ti.fatal("Cannot Open: x", "t"), ProgramStop);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(file_bytes(folder_ / "KEY1" / "DOWNLOAD.FIN"), "ERROR Cannot Open: x\r\n");
}

TEST_F(Interface, PrintLines) {
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti({}, console);
    ti.PRINT_HEADING(std::string(90, 'h'));
    ti.PRINT_DATA(std::string(90, 'd'));
    // Both lines start with one blank. The heading keeps all 90 characters, while the data line is
    // cut to 80.
    EXPECT_EQ(out.str(), " " + std::string(90, 'h') + "\n " + std::string(80, 'd') + "\n");
    // This variable replaces the clock, so the date is fixed; its eight digits come back as one
    // integer.
    setenv("TAMVOK_TODAY", "20070504", 1);
    EXPECT_EQ(ti.GETTHEDATE(), 20070504);
}
