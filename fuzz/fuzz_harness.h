// What every fuzz harness is made of. A harness is one source file, <name>_fuzz.cpp, that
// defines two things with the macros below:
//
//   TAMVOK_FUZZ_SEEDS(archive) { ... }   the seed inputs, made from a small sample archive
//   TAMVOK_FUZZ_INPUT(input) { ... }     one run of the reader over one input
//
// and one line in fuzz/CMakeLists.txt, tamvok_fuzz_harness(<name> DEPS <libraries>). The
// fuzz build turns it into a libFuzzer program; the ordinary build into a check that runs it
// over its seeds and the saved reproducers in fuzz/regressions/<name>/.
//
// A run passes when the reader either reads the input or refuses it with the suite's own
// format error (formats::FormatError; harnesses that go through another documented error
// path catch that error themselves). Any other exception escapes and fails the run, as do a
// sanitizer report and a timeout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::fuzz {

// One seed input: a name (its file name in the seed folder) and its bytes.
struct Seed {
    std::string name;
    std::string bytes;
};
using Seeds = std::vector<Seed>;

// The small sample archive the seeds are made from, written once per process.
class SampleArchive {
  public:
    // The archive's folder (software/, inventory/, volumes/, ...).
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path software() const { return root_ / "software"; }
    std::filesystem::path inventory() const { return root_ / "inventory"; }
    std::filesystem::path volumes() const { return root_ / "volumes"; }
    std::filesystem::path coast() const { return root_ / "coast"; }
    // A file's bytes. Throws std::runtime_error when it cannot be read.
    std::string bytes(const std::filesystem::path& file) const;
    // Every regular file below folder (recursively) whose name ends in suffix (any case),
    // sorted by path.
    std::vector<std::filesystem::path> files(const std::filesystem::path& folder,
                                             std::string_view suffix) const;

    // The archive of this process, built on first use in a temporary folder that is
    // removed at exit.
    static const SampleArchive& get();

  private:
    std::filesystem::path root_;
};

// The source tree the program was built from (fixtures of the tests, such as criteria files,
// serve as seeds where the sample archive has no file of the kind).
std::filesystem::path source_folder();

// One input of a run: its bytes, with helpers to hand them to readers that read files.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::string_view text() const { return {reinterpret_cast<const char*>(data_), size_}; }

    // The input split into n parts at the separator kPartSeparator (missing parts are empty;
    // the last part keeps any further separators).
    std::vector<std::string> parts(size_t n) const;

    // A folder of this process for the run's files, emptied at the start of every run.
    static const std::filesystem::path& folder();
    // Writes bytes into the run's folder under name and returns its path.
    static std::filesystem::path write(std::string_view name, std::string_view bytes);
    // Writes the whole input under name.
    std::filesystem::path file(std::string_view name) const { return write(name, text()); }

  private:
    const uint8_t* data_;
    size_t size_;
};

// Separates the files of a harness whose input is several files (a grid pair, two tables,
// an inventory and the ids looked up in it).
inline constexpr std::string_view kPartSeparator = "\n=====TAMVOK-FUZZ-PART=====\n";

// The parts joined with the separator: the seed form of a multi-part input.
std::string join_parts(const std::vector<std::string>& parts);

// Small integers taken from the input's bytes, for choices a harness makes (which field,
// which record): the byte at index i (wrapping), or 0 for an empty input.
uint8_t input_byte(const Input& input, size_t i);

}  // namespace tamvok::fuzz

// The two functions each harness defines (through the macros).
tamvok::fuzz::Seeds tamvok_fuzz_seeds(const tamvok::fuzz::SampleArchive& archive);
void tamvok_fuzz_input(tamvok::fuzz::Input& input);

#define TAMVOK_FUZZ_SEEDS(archive) \
    tamvok::fuzz::Seeds tamvok_fuzz_seeds(const tamvok::fuzz::SampleArchive& archive)
#define TAMVOK_FUZZ_INPUT(input) void tamvok_fuzz_input(tamvok::fuzz::Input& input)
