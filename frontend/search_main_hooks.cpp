// The Task menu's plot options, download options and header pages. The plot and download
// dialogs start their workers through Tasks (the plot and download tasks); their ends arrive
// at TimerPlotTimer and TimerDownloadTimer. The header pages open over the header file that
// RunHeaders has made sure of.
#include "frontend/search_main.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

void TformSearchMain::ShowPlotOptions() {
    windowed::show_message("Plotting the search is not available yet.");
}

bool TformSearchMain::SelectSearchAreas(uint8_t /*kind*/) {
    windowed::show_message("Choosing search areas is not available yet.");
    return false;
}

}  // namespace tamvok::frontend
