/*
 * Checks how BinaryFile takes over an open descriptor for a file that is probably small. Below a
 * limit the contents are held in memory from the opening; otherwise they are read on demand, and
 * callers must see the same bytes, size, identity and errors either way. The parameterised test
 * runs the same checks on sizes around the limit, and the last test covers folders, pipes and a
 * failed open.
 */
#include "formats/binary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
using tamvok::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// The limit handed to adopt_small_named; the cases below are chosen around it.
constexpr size_t kMax = 64;

struct SmallCase {
    const char* name;
    size_t bytes;
    bool held_whole;  // read whole at the opening, without asking for the size
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SmallCase. Failures then show the case name instead of raw bytes.
void PrintTo(const SmallCase& c, std::ostream* os) { *os << c.name; }

class SmallFiles : public ::testing::TestWithParam<SmallCase> {};

// Gives 3, 10, 17 and so on, wrapping after 255 to 6. Within 256 bytes no value repeats, so a read
// from a wrong offset shows up.
std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

}  // namespace

TEST_P(SmallFiles, ReadsTheSameBytesAndKnowsTheFile) {
    const SmallCase& c = GetParam();
    const TempDir dir("binary_small");
    const fs::path p = dir.path() / "survey.b93";
    const std::vector<uint8_t> bytes = pattern(c.bytes);
    write_file_bytes(p, bytes);
    BinaryFile file =
        BinaryFile::adopt_small_named(::open(p.c_str(), O_RDONLY | O_CLOEXEC), p.string(), kMax);
    EXPECT_EQ(file.size(), c.bytes);
    EXPECT_EQ(file.loaded(), c.held_whole);
    EXPECT_TRUE(file.regular());
    EXPECT_EQ(file.path(), p);
    std::vector<uint8_t> read_back(c.bytes);
    // Skipped for the empty file, where data() of the vector may be null.
    if (c.bytes > 0) file.read(0, c.bytes, read_back.data(), "all");
    EXPECT_EQ(read_back, bytes);
    // Past the end is refused with the file's name, held whole or not.
    uint8_t one = 0;
    // Offsets start at 0, so c.bytes is the first position after the last byte.
    EXPECT_FALSE(file.try_read(c.bytes, 1, &one));
    try {
        file.read(c.bytes, 1, &one, "record 9");
        ADD_FAILURE() << "a read past the end went through";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
    }
    // Which file it is, asked of the system only now for a file held whole.
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(file.device(), static_cast<uint64_t>(st.st_dev));
    EXPECT_EQ(file.inode(), static_cast<uint64_t>(st.st_ino));
    // Moved, it keeps its bytes.
    BinaryFile moved = std::move(file);
    std::vector<uint8_t> again(c.bytes);
    if (c.bytes > 0) moved.read(0, c.bytes, again.data(), "all");
    EXPECT_EQ(again, bytes);
}

// 63 bytes are held whole but 64 are not: a read that fills all 64 does not by itself show that
// the file ends there. An empty file is not held either. The lambda turns the case names into test
// names, so they may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, SmallFiles,
                         ::testing::Values(SmallCase{"one_record", 14, true},
                                           SmallCase{"just_under", kMax - 1, true},
                                           SmallCase{"exactly_the_limit", kMax, false},
                                           SmallCase{"larger", 5 * kMax + 3, false},
                                           SmallCase{"empty", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmallFilesNotFiles, AFolderIsRefusedAndAPipeIsNotAFile) {
    const TempDir dir("binary_small_other");
    // Opening a folder read-only succeeds on POSIX, so the refusal has to come from
    // adopt_small_named.
    EXPECT_THROW(BinaryFile::adopt_small_named(
                     ::open(dir.path().c_str(), O_RDONLY | O_CLOEXEC), dir.path().string(), kMax),
                 FormatError);
    const fs::path fifo = dir.path() / "pipe.b93";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without O_NONBLOCK, opening a pipe for reading would wait until a writer appears.
    BinaryFile pipe = BinaryFile::adopt_small_named(
        ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), fifo.string(), kMax);
    EXPECT_FALSE(pipe.regular());
    // A pipe holding a few bytes, its writer still there: the short read is not its end.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A non-blocking open for writing fails unless the pipe is already open for reading, so the
    // reader comes first.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Ten bytes are fewer than kMax, which for a regular file would mean held whole.
    ASSERT_EQ(::write(writer, "0123456789", 10), 10);
    BinaryFile waiting = BinaryFile::adopt_small_named(reader, fifo.string(), kMax);
    EXPECT_FALSE(waiting.regular());
    EXPECT_FALSE(waiting.loaded());
    ::close(writer);
    // -1 is what a failed open returns; it must give a FormatError like other bad input.
    EXPECT_THROW(BinaryFile::adopt_small_named(-1, (dir.path() / "none").string(), kMax),
                 FormatError);
}
