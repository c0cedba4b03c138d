// ASCII raster grids: described as the grid parameter dialog describes them (their own
// header lines, or a .hdr beside them) and, when the header gives rows and columns, every
// row read.
//
// Input: the grid text, then (after the part separator) a .hdr text; an empty second part
// writes no .hdr.
#include <stdexcept>

#include "formats/ascii_grid.h"
#include "formats/format_error.h"
#include "formats/grd98_grid.h"
#include "formats/grid_description.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    fuzz::Seeds seeds;
    seeds.push_back(
        {"own_header",
         fuzz::join_parts({"ncols 4\r\nNROWS 3\r\nXllCorner -10.5\r\nyllcorner 20.25\r\n"
                           "CELLSIZE 0.25\r\nnodata_value -9999\r\nMIN_VALUE 1\r\n"
                           "MAX_VALUE 12\r\n1 2 3 4\r\n5 -9999 7 8\r\n9 10 11 12\r\n",
                           ""})});
    seeds.push_back({"reals_after_empty_rows",
                     fuzz::join_parts({"NCOLS 2\nNROWS 3\nXLLCENTER 0\nYLLCENTER 0\nCELLSIZE 1\n"
                                       "NODATA_VALUE -9999\n-9999 -9999\n1.5,2\n3e1\t4\n",
                                       ""})});
    seeds.push_back({"hdr_beside", fuzz::join_parts({" 1 2 3\n 4 5 6\n",
                                                     "NCOLS 3\nNROWS 2\nXLLCORNER 0\nYLLCORNER 0\n"
                                                     "CELLSIZE 0.5\nNODATA_VALUE -1\n"})});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path grid = fuzz::Input::write("fuzz.asc", parts[0]);
    if (!parts[1].empty()) fuzz::Input::write("fuzz.hdr", parts[1]);
    const formats::GridDescribeResult r = formats::describe_grid(grid, formats::kGridFormatAscii);
    const formats::GRD98_HEADER& p = r.description.params;
    if (p.latNumCells == formats::kGridUnknown || p.lonNumCells == formats::kGridUnknown) return;
    const uint64_t skip = r.description.format == formats::kGridFormatAsciiHeaded
                              ? static_cast<uint64_t>(p.length)
                              : 0;
    formats::AsciiGridReader reader(grid, skip, p.latNumCells, p.lonNumCells);
    for (int32_t row = 1; row <= p.latNumCells; ++row) {
        if (reader.read_row().size() != static_cast<size_t>(p.lonNumCells)) {
            throw std::logic_error("ASCII grid: a row of the wrong length");
        }
    }
}
