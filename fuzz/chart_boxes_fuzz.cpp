// The chart-sheet box files gbco.grp and brad.grp of the plot worker (kept beside the
// inventory): groups and their boxes, and the sheets and charts a track touches, sorted. An
// Admiralty id that the sort cannot read ends the plot with its own error message, the
// documented answer besides a format error.
//
// Input: the box file.
#include <stdexcept>
#include <string>

#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"
#include "orvelle/chart_sheets.h"

namespace {

using namespace tamvok;

const std::string kSeed =
    "BRITISH ADMIRALTY CHARTS\n"
    "120  NORTH ATLANTIC WEST\n"
    " 45.000 35.000 -49.000 -45.000\n"
    " 99.000  0.000   0.000   0.000\n"
    "95   NORTH ATLANTIC EAST\n"
    " 45.000 35.000 -45.000 -41.000\n"
    " 40.000 30.000 179.000-179.000\n"
    " 99.000  0.000   0.000   0.000\n";

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    return {{"boxes", kSeed},
            {"across_180", "H\r\n5.09 PACIFIC\r\n 30.000 10.000 170.000-170.000\r\n"}};
}

TAMVOK_FUZZ_INPUT(input) {
    const orvelle::ChartBoxFile file = orvelle::read_chart_box_file(input.file("brad.grp"));
    const std::vector<orvelle::NavPoint> track = {
        {1, 40, -47}, {2, 38, -43}, {2, 20, 179.5}, {2, 20, -179.5}, {3, 0, 0}};
    try {
        orvelle::GRPCHK(file.boxes, file.boxes, track);
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        if (what != "Error in Brit Adm sort!" && what != "Error in brit adm sort!") throw;
    }
}
