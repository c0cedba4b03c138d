/*
 * Checks how the utilities read typed answers, turn the end of a run into an exit status and
 * replace an output file. The number readers run over tables of text and expected value. The
 * console tests feed a string stream as the typed input and compare the whole captured output, so
 * prompts, line ends and their order count as well as the returned value. The file tests work on
 * real files in a scratch folder and look at the target and its ".part" file before and after the
 * writer goes out of scope.
 */
#include "worker_utilities/utility_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok;
using namespace tamvok::utilities;
using tamvok::testing::file_bytes;
using tamvok::testing::ScratchFolderTest;
using tamvok::testing::write_bytes;
namespace fs = std::filesystem;

// One text and the value it must give; nullopt means that the text must be refused.
struct IntegerCase {
    const char* name;
    const char* text;
    std::optional<int32_t> value;
};
// GoogleTest finds this overload when it prints a parameter, so a case shows by its name and not
// as raw bytes.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(FreeInteger, ReadsTheFirstItem) {
    EXPECT_EQ(free_integer(GetParam().text), GetParam().value);
}

// The item ends at a blank, tab or comma, so "1920,4" gives 1920, but it must be a number to its
// last character, which refuses "12a" and "1.5". 2147483648 is one above the int32_t range. The
// smallest value is written as a subtraction because the literal 2147483648 does not fit an int.
// The case names become part of the test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Answers, FreeInteger,
    ::testing::Values(IntegerCase{"plain", "80", 80}, IntegerCase{"blanks", "   120  ", 120},
                      IntegerCase{"signed", "-7", -7}, IntegerCase{"plus", "+3", 3},
                      IntegerCase{"first_item", "2 3", 2}, IntegerCase{"comma", "1920,4", 1920},
                      IntegerCase{"tab", "\t5", 5}, IntegerCase{"empty", "", std::nullopt},
                      IntegerCase{"blank", "   ", std::nullopt},
                      IntegerCase{"letters", "abc", std::nullopt},
                      IntegerCase{"trailing_letters", "12a", std::nullopt},
                      IntegerCase{"real", "1.5", std::nullopt},
                      IntegerCase{"too_large", "2147483648", std::nullopt},
                      IntegerCase{"smallest", "-2147483648", -2147483647 - 1},
                      IntegerCase{"double_sign", "+-1", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct RealCase {
    const char* name;
    const char* text;
    std::optional<double> value;
};
void PrintTo(const RealCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(FreeReal, ReadsTheFirstItem) {
    EXPECT_EQ(free_real(GetParam().text), GetParam().value);
}

// The expected values are exact in binary, so plain equality is enough. A comma ends the item and
// is no decimal sign: "1,5" gives 1. "2.5D2" is read as 2.5e2, which is 250. Infinity,
// not-a-number and overflow give no value.
INSTANTIATE_TEST_SUITE_P(
    Answers, FreeReal,
    ::testing::Values(
        RealCase{"integer", "45", 45.0}, RealCase{"decimal", " -10.25 ", -10.25},
        RealCase{"plus", "+0.5", 0.5}, RealCase{"leading_dot", ".5", 0.5},
        RealCase{"trailing_dot", "5.", 5.0}, RealCase{"exponent", "2.5e2", 250.0},
        RealCase{"fortran_exponent", "2.5D2", 250.0}, RealCase{"first_item", "1.5 2.5", 1.5},
        RealCase{"empty", "", std::nullopt}, RealCase{"letters", "north", std::nullopt},
        RealCase{"infinite", "inf", std::nullopt}, RealCase{"not_a_number", "nan", std::nullopt},
        RealCase{"overflow", "1e999", std::nullopt}, RealCase{"comma_decimal", "1,5", 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// "maybe" and the empty line are no answer, so the prompt appears three times before "yes please"
// is taken by its first letter.
TEST(UtilityAnswers, YesNoAsksUntilTheFirstCharacterAnswers) {
    std::istringstream in("maybe\n\nyes please\n");
    std::ostringstream out;
    platform::Console console(in, out);
    EXPECT_TRUE(ask_yes_no(console, "Go (yes or no)? =>"));
    EXPECT_EQ(out.str(), "Go (yes or no)? =>Go (yes or no)? =>Go (yes or no)? =>");
    std::istringstream in2("N\n");
    platform::Console console2(in2, out);
    EXPECT_FALSE(ask_yes_no(console2, "?"));
}

// "x" is used up by the first question and the second meets the end of the input. The stop must
// come from there, or the loop would ask forever. A later wait_key on the same console stops as
// well.
TEST(UtilityAnswers, EndOfInputEndsTheProgramInsteadOfAskingAgain) {
    std::istringstream in("x\n");
    std::ostringstream out;
    platform::Console console(in, out);
    try {
        ask_yes_no(console, "Q =>");
        FAIL() << "no stop";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.status, kExitNoInput);
    }
    EXPECT_EQ(out.str(), "Q =>Q =>(no input)\nNo more answers: the program ends.\n");
    EXPECT_THROW(wait_key(console, "Press any Key"), ProgramStop);
}

// An empty line is an answer and gives the null character; only the end of the input throws.
TEST(UtilityAnswers, WaitKeyTakesTheFirstCharacter) {
    std::istringstream in("q\n\n");
    std::ostringstream out;
    platform::Console console(in, out);
    EXPECT_EQ(wait_key(console, "key"), 'q');
    EXPECT_EQ(wait_key(console, "key"), '\0');
}

// The end text follows an empty line, loses its carriage returns and has the status number joined
// to it. A ProgramStop adds no message of its own, while another exception is reported first as an
// ERROR line.
TEST(UtilityRun, StatusAndEndText) {
    struct Case {
        std::function<void()> body;
        int status;
        std::string lines;
    };
    const Case cases[] = {
        {[] {}, kExitDone, ""},
        {[] { throw ProgramStop{kExitFailed}; }, kExitFailed, ""},
        {[] { throw std::runtime_error("broken"); }, kExitFailed, "ERROR: broken\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in;
        std::ostringstream out;
        platform::Console console(in, out);
        console.set_end_texts("Tamvok Nembra Ended!\r\n\r\nProgram Status=", "\r\n\r\nClose?");
        EXPECT_EQ(run_utility(console, c.body), c.status);
        EXPECT_EQ(out.str(), c.lines + "\nTamvok Nembra Ended!\n\nProgram Status=" +
                                 std::to_string(c.status) + "\n");
    }
    // Before the title box sets the end texts, nothing follows.
    std::istringstream in;
    // A fresh console without end texts: even the empty line before the end text must be absent.
    std::ostringstream out;
    platform::Console console(in, out);
    EXPECT_EQ(run_utility(console, [] {}), kExitDone);
    EXPECT_EQ(out.str(), "");
}

class ReplacingFileTest : public ScratchFolderTest {};

TEST_F(ReplacingFileTest, CommitReplacesTheFileOnlyWhenComplete) {
    const fs::path file = folder_ / "grid.bin";
    write_bytes(file, "old");
    {
        // The inner scope makes the destructor run before the last checks, so they also show that
        // it leaves a committed file alone.
        ReplacingFile out(file);
        out.write("new ");
        out.write_line("line");
        EXPECT_EQ(file_bytes(file), "old");
        EXPECT_TRUE(fs::exists(file.string() + ".part"));
        out.commit();
    }
    EXPECT_EQ(file_bytes(file), "new line\r\n");
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

// Leaving the scope without a commit and calling discard must end alike: the ".part" file is gone
// and the target is as it was, with its old contents or still absent.
TEST_F(ReplacingFileTest, WithoutCommitNothingIsLeft) {
    const fs::path file = folder_ / "grid.asc";
    write_bytes(file, "old");
    {
        ReplacingFile out(file);
        out.write("half");
    }
    EXPECT_EQ(file_bytes(file), "old");
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    {
        ReplacingFile out(folder_ / "fresh.asc");
        out.discard();
    }
    EXPECT_FALSE(fs::exists(folder_ / "fresh.asc"));
    EXPECT_FALSE(fs::exists(folder_ / "fresh.asc.part"));
}

// The error comes from the constructor, before any data is written.
TEST_F(ReplacingFileTest, FolderThatCannotTakeTheFileIsAnError) {
    EXPECT_THROW(ReplacingFile(folder_ / "missing" / "x.bin"), formats::FormatError);
}

// Hard links, symbolic links and a "." in the path all lead to the same file. The names differing
// only in case need a case-sensitive file system: "depth.grd" is first missing, then a separate
// file with equal contents, and neither counts as the same.
TEST_F(ReplacingFileTest, SameFileMeansTheSameFileOnDisc) {
    const fs::path a = folder_ / "Depth.GRD";
    write_bytes(a, "x");
    fs::create_hard_link(a, folder_ / "other_name");
    fs::create_symlink(a, folder_ / "link.grd");
    EXPECT_TRUE(same_file(a, folder_ / "other_name"));
    EXPECT_TRUE(same_file(a, folder_ / "link.grd"));
    EXPECT_TRUE(same_file(a, folder_ / "." / "Depth.GRD"));
    EXPECT_FALSE(same_file(a, folder_ / "depth.grd"));  // another name: not the same file
    write_bytes(folder_ / "depth.grd", "x");
    EXPECT_FALSE(same_file(a, folder_ / "depth.grd"));
    EXPECT_FALSE(same_file(a, folder_ / "missing"));
}

}  // namespace
