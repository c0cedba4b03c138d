// The plot worker's run: arguments, the search results and the inventory, the maintainer
// questions of a search whose title begins "_", and the loop over the surveys that writes
// one frame for the whole search or one per source, platform or survey, into <key>.ps in the
// search folder or, when the maintainer asks for it, into one file per frame. The run ends
// through the completion file PLOT.FIN.
#pragma once

#include "worker_common/tamvok_interface.h"

namespace tamvok::orvelle {

// The worker's program title, window heading and completion-file name.
inline constexpr std::string_view kProgramTitle = "TAMVOK Postscript Plotting Program";
inline constexpr std::string_view kWindowHeading = "TAMVOK Postscipt Plot Program";
inline constexpr std::string_view kTaskName = "PLOT";

// The whole run of the worker on its arguments; ends with ProgramStop (an END or ERROR
// completion file written) or returns after the closing END box.
void run_orvelle(TamvokInterface& ti);

}  // namespace tamvok::orvelle
