// Raw binary grids with their .hdr text header (the suite's keywords and the ESRI
// band-interleaved ones): described as the grid parameter dialog describes them and, when the
// header gives the whole layout, every row read.
//
// Input: the .hdr text, then (after the part separator) the grid's bytes; the first byte
// chooses the extension .bin or .flt.
#include <stdexcept>

#include "formats/format_error.h"
#include "formats/grd98_grid.h"
#include "formats/grid_cells.h"
#include "formats/grid_description.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// Every fifth cell, counting from the first, is the -9999 that the headers name as no data; the
// others follow i * 3 - 20, so n = 12 starts its values at -17 and ends on 13. All rows are
// encoded in one call, so n has to be rows times columns of the header it goes with.
std::string cells(int32_t numType, bool big, int n) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i) values.push_back(i % 5 == 0 ? -9999 : i * 3 - 20);
    const std::vector<uint8_t> bytes = formats::encode_grid_row(values, numType, big);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    fuzz::Seeds seeds;
    // The byte order passed to cells has to agree with the header's BYTEORDER, here true for
    // MSBFIRST; 3 rows of 4 columns give the 12 cells.
    seeds.push_back(
        {"suite_int16",
         fuzz::join_parts({"NCOLS 4\r\nNROWS 3\r\nXLLCENTER -10.5\r\nYLLCENTER 20.25\r\n"
                           "CELLSIZE 0.25\r\nNODATA_VALUE -9999\r\nBYTEORDER MSBFIRST\r\n"
                           "NUMBERTYPE 2_BYTE_INTEGER\r\nUNITS TENTHS_OF_METERS\r\n"
                           "MIN_VALUE -20\r\nMAX_VALUE 13\r\n",
                           cells(2, true, 12)})});
    // No NUMBERTYPE line here, so the header text alone does not state the cell type. The lines
    // end in a bare LF, where the seed above has CRLF.
    seeds.push_back(
        {"flt_no_type",
         fuzz::join_parts({"ncols 3\nnrows 2\nxllcorner 170\nyllcorner -10\ncellsize 5\n"
                           "NODATA_value -9999\nbyteorder LSBFIRST\nUNITS METERS\n"
                           "MIN_VALUE -1\nMAX_VALUE 6.04\n",
                           cells(-4, false, 6)})});
    // The row sizes follow from the other keywords: 4 columns of 32 bits in one band make 16
    // bytes.
    seeds.push_back(
        {"esri_bil",
         fuzz::join_parts({"BYTEORDER      I\nLAYOUT         BIL\nNROWS          3\n"
                           "NCOLS          4\nNBANDS         1\nNBITS          32\n"
                           "BANDROWBYTES   16\nTOTALROWBYTES  16\nPIXELTYPE      SIGNEDINT\n"
                           "ULXMAP         -10.375\nULYMAP         20.875\nXDIM 0.25\n"
                           "YDIM 0.25\nNODATA         -9999\nSKIPBYTES 0\n",
                           cells(4, false, 12)})});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    // An odd byte gives .flt. The same byte opens the header text, so the seeds, which begin with
    // N (78), n (110) or B (66), all run as .bin until that letter changes.
    const std::string name = fuzz::input_byte(input, 0) & 1 ? "fuzz.flt" : "fuzz.bin";
    fuzz::Input::write("fuzz.hdr", parts[0]);
    const fs::path grid = fuzz::Input::write(name, parts[1]);
    const formats::GridDescribeResult r = formats::describe_grid(grid, formats::kGridFormatRaw);
    // The header was written under the grid's own stem just above, so any other outcome is a
    // failure of the lookup and not a property of the input.
    if (r.outcome != formats::GridDescribeOutcome::kDescribed) {
        throw std::logic_error("raw grid: the .hdr beside the grid was not found");
    }
    const formats::GRD98_HEADER& p = r.description.params;
    // A header may leave the layout incomplete, which is a valid end of the run. The length must
    // be refused when negative because the cast below would turn -1 into a huge unsigned number.
    if (p.latNumCells == formats::kGridUnknown || p.lonNumCells == formats::kGridUnknown ||
        !formats::is_grid_number_type(p.numType) || p.length < 0) {
        return;
    }
    formats::BinaryGridReader reader(grid, {static_cast<uint64_t>(p.length), p.latNumCells,
                                            p.lonNumCells, p.numType, r.description.swapped});
    // Rows are numbered from 1, and the last one is latNumCells itself; a count of zero or less
    // reads nothing.
    for (int32_t row = 1; row <= p.latNumCells; ++row) reader.read_row(row);
}
