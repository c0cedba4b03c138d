/*
 * Checks the one-line status text that tells how a task ended: a status word in columns 1 to 6,
 * the message from column 7, then CR LF. line() builds the text and write() stores it; parse()
 * splits it again and read() returns the same two parts from a file. The cases up to the parse
 * table work on strings alone, the later ones on files in a scratch folder.
 */
#include "formats/completion_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/tests/test_files.h"

namespace {

using tamvok::formats::TaskStatusFile;
using tamvok::formats::TaskStatusLine;
using tamvok::testing::file_bytes;
using tamvok::testing::write_bytes;

TEST(CompletionFile, LineIsStatusWordMessageAndCrLf) {
    EXPECT_EQ(TaskStatusFile::line(TaskStatusFile::kEnd, "Search done"), "END   Search done\r\n");
    EXPECT_EQ(TaskStatusFile::line("ERROR", "x"), "ERROR x\r\n");
    // The word is padded or cut to six characters, so a long one cannot push the message out of
    // column 7.
    EXPECT_EQ(TaskStatusFile::line("TOOLONGWORD", ""), "TOOLON\r\n");
}

struct ParseCase {
    std::string name;
    std::string bytes;
    std::string status;
    std::string message;
    bool end;
    bool error;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class CompletionFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CompletionFileParse, ReadsStatusWordAndMessageFromColumn7) {
    const ParseCase& c = GetParam();
    TaskStatusLine line = TaskStatusFile::parse(c.bytes);
    EXPECT_EQ(line.status, c.status);
    EXPECT_EQ(line.message, c.message);
    EXPECT_EQ(line.is_end(), c.end);
    EXPECT_EQ(line.is_error(), c.error);
}

// The status keeps its padding, down to six blanks for an empty line, and the message keeps its
// trailing blanks. An unknown word is neither an end nor an error. Text after the first line end
// is ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, CompletionFileParse,
    ::testing::Values(
        ParseCase{"crlf", "END   3 Surveys found\r\n", "END   ", "3 Surveys found", true, false},
        ParseCase{"lf", "ERROR Cannot Open: x\n", "ERROR ", "Cannot Open: x", false, true},
        ParseCase{"no_line_end", "END   done", "END   ", "done", true, false},
        ParseCase{"first_line_only", "END   done\r\n2 Surveys SKIPPED\r\n", "END   ", "done", true,
                  false},
        ParseCase{"padded_message", "END   done   \r\n", "END   ", "done   ", true, false},
        ParseCase{"status_only", "END\r\n", "END   ", "", true, false},
        ParseCase{"unknown_word", "MAYBE ?\n", "MAYBE ", "?", false, false},
        ParseCase{"empty_line", "\r\n", "      ", "", false, false}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

class CompletionFileOnDisc : public tamvok::testing::ScratchFolderTest {};

TEST_F(CompletionFileOnDisc, WrittenFileReadsBack) {
    const auto file = folder_ / "DOWNLOAD.FIN";
    ASSERT_TRUE(TaskStatusFile::write(file, TaskStatusFile::kError, "Output folder full"));
    EXPECT_EQ(file_bytes(file), "ERROR Output folder full\r\n");
    std::optional<TaskStatusLine> line = TaskStatusFile::read(file);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, (TaskStatusLine{"ERROR ", "Output folder full"}));
}

TEST_F(CompletionFileOnDisc, MissingOrEmptyFileReadsNothing) {
    EXPECT_FALSE(TaskStatusFile::read(folder_ / "SEARCH.FIN").has_value());
    // An empty file counts as no status at all, unlike a bare line end, which parse() turns into a
    // blank status.
    write_bytes(folder_ / "HEAD.FIN", "");
    EXPECT_FALSE(TaskStatusFile::read(folder_ / "HEAD.FIN").has_value());
}

TEST_F(CompletionFileOnDisc, WriteIntoMissingFolderFails) {
    // The missing folder is not created, and the failure comes back as false.
    EXPECT_FALSE(TaskStatusFile::write(folder_ / "no" / "PLOT.FIN", TaskStatusFile::kEnd, "x"));
}

}  // namespace
