// The search workers of the hydrographic databases (zidorez) and the Wyk databases
// (wsearch): one search per process. Reads the arguments and the criteria, walks the
// database inventory in its sort order (zidorez from loc1stship, wsearch from loc1stVask),
// tests every survey against the criteria and writes, for each hit, its line to the search
// results file <WORK><key>.mgn, its header to the header file and its counts to the
// listings; ends with the storage estimate and the completion file SEARCH.FIN.
//
// A damaged inventory (a location outside the file or not at an entry, a chain that loops)
// ends the search with an ERROR naming the place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "search_workers/search_args.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok {

// Title box of each worker.
inline constexpr std::string_view kZidorezTitle = "TAMVOK Hydrographic Surveys SEARCH Program";
inline constexpr std::string_view kZidorezHeading = "TAMVOK HYDROGRAPHIC SURVEYS SEARCH";
inline constexpr std::string_view kWsearchTitle = "Tamvok Wyk Survey-set SEARCH Program";
inline constexpr std::string_view kWsearchHeading = "TAMVOK WYK SURVEY-SET SEARCH";

// Fatal messages of the driver.
inline constexpr std::string_view kNotVersion50 = "STOP! Not a Version 5.0 Inventory!";
inline constexpr std::string_view kMustBeVersion50 = "Inventory must be Version 5.0!";
inline constexpr std::string_view kWykNotSorted = "Sorry, Inventory not sorted";
inline constexpr std::string_view kHydNotSorted = "Sorry, Inventory not sorted by ship";
inline constexpr std::string_view kRunQuillak = "RUN Quillak!";
inline constexpr std::string_view kAreasWithPolygons =
    "Sorry, AREAS run can only use .ARF polygons!";
inline constexpr std::string_view kRerunWithoutAreas = "RERUN THE SEARCH WITHOUT AREA-SELECTION!";

// Runs zidorez (worker kZidorez) or wsearch (kWsearch) on the worker's arguments. Every way
// out is an END or ERROR box followed by ProgramStop (or a ProgramStop without a box where
// the worker stops without a completion file).
void run_hyd_wyk_search(TamvokInterface& ti, SearchWorker worker);

// The two scales of a hydrographic header's scale text (line 3 columns 67-78), the larger
// first; the second is 0 when the text holds one. Each is cut to 10 000 000.
std::pair<int32_t, int32_t> hyd_scales(std::string_view scale_text);
// The scale of a Wyk header (line 3 columns 70-78): 0 when it does not read, 10 000 000
// for a larger or negative value.
int32_t wyk_scale(std::string_view scale_text);

}  // namespace tamvok
