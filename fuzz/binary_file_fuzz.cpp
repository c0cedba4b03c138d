// Survey files opened as the retrieval workers open them: read whole at the opening when
// shorter than a limit, otherwise by their places. Whatever the bytes and the limit, the
// file must read the same as when opened by its path, record by record included.
//
// Input: the file; its first byte chooses the limit.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fixed_records.h"
#include "formats/format_error.h"
#include "formats/hydro_survey.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// With limit 1 only an empty file is short enough to be read whole; 4096 and above take in every
// seed, as those are cut to 2000 bytes.
constexpr size_t kLimits[] = {1, 14, 64, 4096, 64 * 1024};

// A difference is thrown as a logic_error, not a FormatError, so it is not mistaken for a damaged
// file.
void same(bool equal, const char* what) {
    if (!equal) throw std::logic_error(std::string("binary file read whole: ") + what);
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    fuzz::Seeds seeds;
    int n = 0;
    for (const fs::path& file : archive.files(archive.volumes(), ".b93")) {
        std::string bytes = archive.bytes(file);
        // The minimum makes resize cut long files only; it would otherwise pad short ones with
        // zero bytes.
        bytes.resize(std::min<size_t>(bytes.size(), 2000));
        seeds.push_back({"b93_" + std::to_string(++n), bytes});
        if (n == 3) break;
    }
    seeds.push_back({"empty", ""});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    // The byte remains part of the file as well. A value of 7 gives 7 % 5 = 2, so the limit is 64.
    const size_t limit = kLimits[fuzz::input_byte(input, 0) % std::size(kLimits)];
    const fs::path file = input.file("FUZZ.b93");
    formats::BinaryFile by_path(file);
    formats::BinaryFile small = formats::BinaryFile::adopt_small_named(
        ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), file.string(), limit);
    same(small.size() == by_path.size(), "size");
    same(small.regular() && small.device() == by_path.device() &&
             small.inode() == by_path.inode(),
         "which file");
    same(small.read_all() == by_path.read_all(), "bytes");
    uint8_t a[16];
    uint8_t b[16];
    // For a 20-byte file, 16 bytes fit at 0 but not at 10, 20 or 21; both files must refuse the
    // same places.
    for (uint64_t at : {uint64_t{0}, small.size() / 2, small.size(), small.size() + 1}) {
        const bool read_a = small.try_read(at, sizeof a, a);
        same(read_a == by_path.try_read(at, sizeof b, b), "a read past the end");
        if (read_a) same(std::equal(a, a + sizeof a, b), "bytes at a place");
    }
    const size_t width = formats::hydro_record_width(formats::HydroFileKind::kB93);
    // small is moved from here, so its checks have to come before this.
    formats::FixedRecordFile records(std::move(small), width);
    formats::FixedRecordFile expected(file, width);
    // Records count from 1. The loop goes one beyond the last, so an empty file still gets one
    // request and both must answer it alike.
    for (int32_t r = 1; r <= expected.record_count() + 1; ++r) {
        const uint8_t* got = nullptr;
        const uint8_t* want = nullptr;
        bool got_error = false;
        bool want_error = false;
        try {
            got = records.record(r);
        } catch (const formats::FormatError&) {
            got_error = true;
        }
        try {
            want = expected.record(r);
        } catch (const formats::FormatError&) {
            want_error = true;
        }
        same(got_error == want_error && (got == nullptr) == (want == nullptr), "a record");
        if (got != nullptr) same(std::equal(got, got + width, want), "a record's bytes");
    }
}
