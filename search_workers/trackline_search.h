// The search worker of the trackline databases ("trk", including "trkm") and ARO88
// databases ("aro"), tsearch: one search per process. Reads the arguments and the criteria,
// walks the database inventory in institution order (from loc1stInst along the institution
// chain, jumping a whole institution on the source test's "S"), tests every survey against
// the criteria and passes the survivors through RECS, which writes each hit's line to the
// search results file <WORK><key>.mgn; writes each hit's header to <key>.h77 and its
// mileages to the listings; ends with the storage estimate and the completion file
// SEARCH.FIN.
//
// A damaged inventory (a location outside the file or not at an entry, a chain that loops,
// navigation without its end record) ends the search with an ERROR naming the place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search_workers/search_args.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok {

// Title box of tsearch.
inline constexpr std::string_view kTsearchTitle = "TAMVOK Marine Trackline SEARCH Program";
inline constexpr std::string_view kTsearchHeading = "TAMVOK MARINE TRACKLINE GEOPHYSICS SEARCH";

// Fatal message of an inventory never sorted by institution.
inline constexpr std::string_view kTrkNotSorted = "Sorry, Inventory not Inv-Sorted";

// Runs tsearch on the worker's arguments. Every way out is an END or ERROR box followed by
// ProgramStop (or a ProgramStop without a box where the worker stops without a completion
// file). The closing box's title is the search key: a key beginning "TIMER" shows no box.
void run_trackline_search(TamvokInterface& ti);

// The source test of an ARO88 survey: its entry holds no institution, so the source codes
// of the criteria (platform codes) name the first characters of the Vask number, which head
// the inventory's blocks. "+": "y" when the number begins with a code, else "n"; "-" the
// other way round; another flag: blank.
char aro_source_match(std::string_view vask, char flag, const std::vector<std::string>& codes);

// The institution by which an ARO88 survey is grouped in the listings: the first two
// characters of its Vask number, blank-padded to 24.
std::string aro_institution(std::string_view vask);

}  // namespace tamvok
