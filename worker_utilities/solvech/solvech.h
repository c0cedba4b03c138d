// Solvech, the grid header stripper: drops the header of a binary grid described by hand
// and writes its rows either as a headerless binary grid (.bin, optionally in the other
// byte order) or as an ASCII grid of one text line per row (.asc, optionally turning integer
// tenths into units), then reports the grid's size and value range. Then the next grid,
// until the user quits.
//
// The layout is checked against the input's size before a row is read. The output is a new
// file written under a temporary name and renamed when complete; an output that is the
// input file itself (the same file on disc, under whatever name) is refused. ASCII fields
// are never run together: a value wider than its field keeps a blank before it. The range
// starts from the first value read; values that are not numbers are left out of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/console.h"

namespace tamvok::utilities::solvech {

// Fields of an ASCII row line: at most this many per text line.
inline constexpr size_t kFieldsPerLine = 9601;

// One cell as an ASCII field of its number type: 2-byte integers in 7 characters (8 with
// one decimal as tenths), 4-byte integers in 9 (11 with one decimal), 4-byte reals in 14
// with five decimals, 8-byte reals in 16 with seven. A value wider than its field is
// written whole after one blank.
std::string ascii_field(double value, int32_t numType, bool tenths);

// The text lines of one row (without line ends): kFieldsPerLine fields a line.
std::vector<std::string> ascii_row_lines(std::span<const double> values, int32_t numType,
                                         bool tenths);

// The name proposed for the output: the input name up to its first "." followed by
// "_stripped" and the extension; empty when the name has no ".".
std::string proposed_name(const std::string& input_name, const std::string& extension);

// The whole run.
void run_solvech(platform::Console& console);

}  // namespace tamvok::utilities::solvech
