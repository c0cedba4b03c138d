// Carter's depth correction as the windowed programs apply it (when the data plotting program
// saves corrected MGD77 depths), over Carter's tables (formats/carter_tables.h), and the
// translation of hydrographic depth-unit codes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "formats/carter_tables.h"

namespace tamvok::windowed {

// The value that means "no depth" everywhere in the suite.
inline constexpr int32_t kNoDepth = 999999;

// Corrects an uncorrected depth in decimetres at a position in degrees with the tables.
// True with the corrected depth (rounded to the nearest decimetre, halves to even) or, under
// 200 m, the depth unchanged and a note saying so. False with the input depth and a note
// "Carters Correct Fail:" and the reason: a latitude outside -90..90 or a longitude outside
// -180..180 (180 is taken as -180; NaN is outside both), no Carter area, a depth beyond the
// area's table.
bool carter_correct(const formats::CARTER_TABLES& tables, int32_t depth_dm,
                    int32_t& corrected_dm, std::string& note, double lat_deg, double lon_deg);

// The program's open tables (read from the software folder, Paths[kPathSoftware]).
// OpenCarterTables shows "Error, Unable to open Carters Tables Files!" with the reason and
// "Depths cannot be corrected." and answers false when they cannot be read.
bool OpenCarterTables();
bool CloseCarterTables();
// carter_correct with the open tables; fails (with a note) when none are open.
bool CarterCorrect(int32_t depth_dm, int32_t& corrected_dm, std::string& note, double lat_deg,
                   double lon_deg);

// Depth-unit kinds of translate_depth.
enum DepthKind : uint8_t { kDecimetres = 2, kTenthsOfFeet = 3, kTenthsOfFathoms = 4 };

// Converts value, written in the unit a depth-unit code names (125-131 fathoms and feet
// forms, 710 metres, 711 decimetres, 0 none), into decimetres, tenths of feet or tenths of
// fathoms, rounded to the nearest whole number with halves to even, in exact arithmetic.
// 999999 stays 999999; code 0 and a kind other than 2, 3 or 4 give 999999. An unknown code,
// or a feet or fathoms fraction whose denominator is 0, gives 999999 and is reported through
// the pass (see DepthTranslation).
class DepthTranslation {
public:
    // One pass over a file: each failure is shown once ("translate_depth Conversion ERROR!"
    // and the reason) the first time it occurs in the pass, not once per record.
    int32_t translate_depth(int32_t value, int16_t code, uint8_t kind);
    // The reasons met in this pass, each once.
    const std::set<std::string>& failures() const { return failures_; }

private:
    std::set<std::string> failures_;
};

// A single conversion (its own pass).
int32_t translate_depth(int32_t value, int16_t code, uint8_t kind);

// The conversion without any box: nothing for an unknown code or a zero denominator (the
// reason in reason).
std::optional<int32_t> convert_depth_units(int32_t value, int16_t code, uint8_t kind,
                                           std::string& reason);

}  // namespace tamvok::windowed
