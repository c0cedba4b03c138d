// The second Carter correction of the depth tool, kept apart from the suite's own
// (formats/carter_tables.h) so that the two can be compared: the area lookup FINAR from a
// position given as whole degrees and millionths, and the correction DCORR in whole metres.
//
// FINAR chooses the latitude row from the degree and the sign of the fraction, so that at a
// whole negative latitude it takes the row one degree further north than the suite's
// lookup; elsewhere both name the same area. Every table word it reads is checked against
// the table first: a position whose row or pairs lie outside the table gives no area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/carter_tables.h"

namespace tamvok::utilities::zindle {

// The area when none is found.
inline constexpr int kNoArea = -999;
// The corrected depth when none can be given.
inline constexpr int32_t kNoDepth = -999;

// The area of a position: latitude degrees D and fraction m (millionths, the sign of the
// latitude), longitude degrees G and fraction n. Writes "Orig: latd,latm,lond,lonm=" with
// the four values to lines, and with debug the row, the longitude, the row's words and the
// pair taken.
int FINAR(const formats::CARTER_TABLES& tables, int32_t D, int32_t m, int32_t G, int32_t n,
          bool debug, std::vector<std::string>& lines);

// The corrected depth in whole metres of a whole-metre depth d in an area: unchanged under
// 200 m, interpolated from the area's table, kNoDepth for an area outside 1..85 or a depth
// beyond the area's table.
int32_t DCORR(const formats::CARTER_TABLES& tables, int32_t d, int area);

}  // namespace tamvok::utilities::zindle
