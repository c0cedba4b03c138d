/*
 * Checks a buffered output file that passes its block to the system either inline or from a thread
 * of its own. Text, raw bytes, CR LF lines and space reserved in the block are mixed, and their
 * order and the byte counts are compared with what ends up on disc. Because bytes wait in the
 * block, a full disc may show only at a later call, so the error tests go on to flush() or
 * close(). /dev/full plays the full disc, and tests that need it are skipped where it does not
 * exist.
 */
#include "formats/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

class OutputFileTest : public ScratchFolderTest {};

}  // namespace

TEST_F(OutputFileTest, WritesLinesWithCrLfAndBytesAsGiven) {
    const fs::path path = folder_ / "out.txt";
    OutputFile out(path);
    out.write_line("first");
    const uint8_t bytes[] = {0, 1, 255};
    out.write(bytes, 3);
    out.write("x");
    // Five letters, CR LF, three bytes and the x make 11. The expected string below needs that
    // length spelled out, as its zero byte would otherwise end it.
    EXPECT_EQ(out.bytes_written(), 11u);
    out.close();
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(file_bytes(path), std::string("first\r\n\x00\x01\xff"
                                            "x",
                                            11));
}

TEST_F(OutputFileTest, ReplacesAnOlderFile) {
    const fs::path path = folder_ / "out.txt";
    // The old file is longer than the new text, so old bytes that were not cut off would show
    // after it.
    write_file_bytes(path, std::vector<uint8_t>(100, 'z'));
    OutputFile out(path);
    out.write("new");
    out.close();
    EXPECT_EQ(file_bytes(path), "new");
}

TEST_F(OutputFileTest, RefusesAFileThatCannotBeCreated) {
    // The second path is an existing folder, which cannot be opened for writing either. Both
    // errors must come from the constructor and name the path.
    for (const fs::path& path : {folder_ / "no_such_folder" / "out.txt", folder_}) {
        try {
            OutputFile out(path);
            ADD_FAILURE() << path;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

TEST_F(OutputFileTest, AFullDiscIsReportedAtFlushOrClose) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    OutputFile out("/dev/full");
    // This stands outside the try block because a line this short must not fail yet.
    out.write_line("a short line stays in the buffer");
    try {
        out.close();
        ADD_FAILURE() << "the full disc went unnoticed";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
    }
    // A large write fails at once.
    OutputFile big("/dev/full");
    std::string block(1 << 20, 'x');
    EXPECT_THROW(
        {
            big.write(block);
            big.flush();
        },
        FormatError);
    // discard() deletes an ordinary file, but the device has to stay, and the failed write before
    // it must not make this call throw.
    big.discard();
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(OutputFileTest, WritingAfterCloseIsAnError) {
    OutputFile out(folder_ / "out.txt");
    out.close();
    // A second close() must do nothing, unlike a write after closing, which throws.
    out.close();
    EXPECT_THROW(out.write("late"), FormatError);
}

TEST_F(OutputFileTest, DiscardDeletesTheFile) {
    const fs::path path = folder_ / "out.txt";
    OutputFile out(path);
    out.write("partial");
    // No flush or close comes first: the text still waiting goes along with the file.
    out.discard();
    EXPECT_FALSE(fs::exists(path));
}

// Files written behind and inline hold the same bytes, whatever mix of writes, lines,
// places made in the block and writes larger than the block made them.
TEST_F(OutputFileTest, WrittenBehindHoldsTheSameBytesAsWrittenInline) {
    // A small block makes handovers frequent: one fill comes to 189303 bytes, about 46 blocks.
    constexpr size_t kBlock = 4096;
    std::string expected;
    const auto fill = [&](OutputFile& out, bool note) {
        for (int i = 0; i < 3000; ++i) {
            // Lengths run from 0 to 96, so empty lines occur and the end of the block falls at
            // changing places in the text.
            const std::string text(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26));
            out.write_line(text);
            // The pointer leads into the block itself, so the five bytes are filled in before the
            // next call, which may hand the block over.
            char* at = out.append_space(5);
            std::memcpy(at, "12345", 5);
            // These 4103 bytes exceed a block even when nothing is waiting. It happens six times a
            // fill, from i = 0 to i = 2500.
            if (i % 500 == 0) out.write(std::string(kBlock + 7, 'Z'));
            if (note) {
                expected += text + "\r\n12345";
                if (i % 500 == 0) expected += std::string(kBlock + 7, 'Z');
            }
        }
    };
    for (const auto handover : {OutputFile::Handover::kInline, OutputFile::Handover::kBehind}) {
        const fs::path path = folder_ / "out.txt";
        // Each mode starts from an empty expectation. The second fill adds to it, so writing has
        // to carry on in the right place after a flush.
        expected.clear();
        OutputFile out(path, kBlock, handover);
        fill(out, true);
        // Taken before the flush, so bytes still waiting must be counted too.
        EXPECT_EQ(out.bytes_written(), expected.size());
        out.flush();
        EXPECT_EQ(file_bytes(path), expected);
        fill(out, true);
        out.close();
        EXPECT_EQ(file_bytes(path), expected);
    }
}

TEST_F(OutputFileTest, AFullDiscIsReportedWhenWrittenBehind) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    for (const bool flush : {false, true}) {
        OutputFile out("/dev/full", 4096, OutputFile::Handover::kBehind);
        try {
            // These 100000 bytes make many blocks, and a failure on the thread may come out at a
            // later write, at flush() or at close(), so all three sit in the try block.
            for (int i = 0; i < 100; ++i) out.write(std::string(1000, 'x'));
            if (flush) out.flush();
            out.close();
            ADD_FAILURE() << "the full disc went unnoticed";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
        }
        // Once failed, the file keeps failing.
        if (out.is_open()) {
            EXPECT_THROW(out.flush(), FormatError);
        }
    }
}

TEST_F(OutputFileTest, APlaceLargerThanTheBlockIsRefused) {
    OutputFile out(folder_ / "out.txt", 64);
    // A place has to lie in one piece inside the block, so 65 bytes cannot be granted, while 64
    // fill it exactly. Asking for too much is a std::length_error, not the FormatError of a failed
    // write.
    EXPECT_THROW(out.append_space(65), std::length_error);
    EXPECT_NE(out.append_space(64), nullptr);
}

// A file written behind keeps its thread and its bytes in order when it is moved.
TEST_F(OutputFileTest, AFileWrittenBehindMayBeMoved) {
    const fs::path path = folder_ / "out.txt";
    const fs::path other = folder_ / "other.txt";
    std::string expected;
    // The 5000 bytes pass through blocks of 1024, so at the move some have gone to the thread and
    // others still wait in the block; "end" must land after them all.
    OutputFile first(path, 1024, OutputFile::Handover::kBehind);
    for (int i = 0; i < 100; ++i) {
        const std::string text(50, static_cast<char>('a' + i % 26));
        first.write(text);
        expected += text;
    }
    OutputFile moved(std::move(first));
    moved.write("end");
    expected += "end";
    OutputFile assigned(other, 1024, OutputFile::Handover::kBehind);
    assigned.write(std::string(3000, 'o'));
    assigned = std::move(moved);  // the other file is finished and closed first
    assigned.close();
    EXPECT_EQ(file_bytes(path), expected);
    EXPECT_EQ(file_bytes(other), std::string(3000, 'o'));
}

// The file tells how many of its bytes the system has: none while they wait in the block,
// all of them once the block is handed over, after a flush and after close; a file written
// behind counts a block once its thread has written it.
TEST_F(OutputFileTest, TellsWhichBytesAreInTheFile) {
    for (const OutputFile::Handover handover :
         {OutputFile::Handover::kInline, OutputFile::Handover::kBehind}) {
        const bool behind = handover == OutputFile::Handover::kBehind;
        SCOPED_TRACE(behind ? "written behind" : "written inline");
        const fs::path path = folder_ / "out.txt";
        // With a block of 8, the first five bytes fit and wait, and the next five would make ten.
        OutputFile out(path, 8, handover);
        out.write("abcde");
        EXPECT_EQ(out.bytes_written(), 5u);
        EXPECT_EQ(out.bytes_on_file(), 0u);
        EXPECT_EQ(file_bytes(path), "");
        out.write("fghij");  // the block would overflow: the first five go out
        // The thread may not have written the block yet, so only an upper bound holds in both
        // modes.
        EXPECT_LE(out.bytes_on_file(), 5u);
        if (!behind) {
            EXPECT_EQ(file_bytes(path), "abcde");
        }
        out.write("0123456789");  // longer than a block: written at once, after what waits
        // That is 5 + 5 + 10 bytes. The count must be exact for the thread too, so a write longer
        // than the block returns only when everything before it is in the file.
        EXPECT_EQ(out.bytes_on_file(), 20u);
        EXPECT_EQ(file_bytes(path), "abcdefghij0123456789");
        out.write("z");
        out.flush();
        EXPECT_EQ(out.bytes_on_file(), 21u);
        out.write("!");
        out.close();
        // length() must still answer once the file is closed, and by then its two counts agree.
        const FileLength length = out.length();
        EXPECT_EQ(length.bytes, 22u);
        EXPECT_EQ(length.on_file, 22u);
        EXPECT_EQ(file_bytes(path), "abcdefghij0123456789z!");
    }
}
