// The frames of the result plot: which search-result records one plot shows, where the
// frames before and after it start, its caption, and the view of a frame on a survey's own
// limits. Free of any window: the map window keeps the frame state and draws each frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windowed_common/map_limits.h"

namespace tamvok::frontend {

using windowed::TMapLimits;

// One matching survey of the search results as the plot reads it.
struct PlotRecord {
    std::string number;     // Vask or Wyk number
    std::string survey_id;  // the second id of the line
    int32_t inv_loc = 0;    // record of the survey's inventory entry
    std::string params;     // six parameter flags, "0" = not surveyed
    std::string source;
    std::string platform;
    bool operator==(const PlotRecord&) const = default;
};

// Whether the record has the plotted parameter (index 1..6): its flag there is not "0".
bool has_parameter(const PlotRecord& record, int parameter_index);

// The first record with the parameter; nothing when none has it.
std::optional<int> first_frame_start(const std::vector<PlotRecord>& results, int parameter_index);

// A frame: the records it draws (indexes into the results), the starts of the frames before
// and after it (the frame's own start when there is none) and the window caption.
struct PlotFrame {
    std::vector<int> records;
    int start = 0;
    int previous = 0;
    int next = 0;
    std::string caption;
    bool operator==(const PlotFrame&) const = default;
};

// Builds the frame that starts at the record (which has the parameter) by the framing word:
//   "SING"  every record with the parameter, each once, in result order; no other frame
//   "SOUR"  from the start on, every record with the parameter and the start's source; the
//           scan goes on over records without the parameter and stops at the first record
//           with the parameter and another source, which starts the next frame. The
//           previous frame starts where a scan would start that ends at the nearest earlier
//           record with the parameter and another source, so Previous and Next walk the
//           same frames.
//   "PLAT"  the same by platform
//   "SURV", "SLIM"  the record alone; the nearest earlier and later records with the
//           parameter start the frames around it
// Any other framing word frames as "SING".
PlotFrame build_frame(const std::vector<PlotRecord>& results, int start, std::string_view framing,
                      int parameter_index, std::string_view key, std::string_view parameter_word);

// The view of a frame on a survey's own limits, from the inventory entry's north, south,
// west and east in units of unit_udeg micro-degrees (whole degrees for trackline and ARO88
// entries, hundredths of a degree for hydrographic and Wyk ones). A west beyond the east
// crosses 180 degrees (east + 360, 0..360 flag set). An edge pair that meets (a survey along
// one meridian or one parallel, or inside one step of the limits' unit) is widened by one
// unit on either side, so the view shows the survey instead of the whole globe. Kind 1.
TMapLimits survey_limits_view(int32_t north, int32_t south, int32_t west, int32_t east,
                              int64_t unit_udeg);

}  // namespace tamvok::frontend
