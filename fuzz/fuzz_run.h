// The parts of a fuzz harness's program that drive it: one run over one input, and the
// seeds. Used by the libFuzzer entry (fuzz_entry.cpp) and the regression check
// (check_main.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/fuzz_harness.h"

namespace tamvok::fuzz {

// Runs the harness over one input: a FormatError is the reader's accepted answer, anything
// else escapes.
void run_one(const uint8_t* data, size_t size);
// The harness's seeds, from the sample archive of this process.
Seeds make_seeds();
// Writes the seeds into folder (created), one file each.
void write_seeds(const std::filesystem::path& folder);

}  // namespace tamvok::fuzz
