// GRD98 grids: the header in either byte order, checked against the file and described as
// the grid parameter dialog describes it, then every row read; the header bytes encode back
// the same.
//
// Input: the grid file.
#include <stdexcept>
#include <vector>

#include "formats/format_error.h"
#include "formats/grd98_grid.h"
#include "formats/grid_cells.h"
#include "formats/grid_description.h"
#include "fuzz/fuzz_harness.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// Builds one seed file: the header, then 3 rows of 5 cells in the same byte order. A mosaic
// request gets the header alone, the form the input check below accepts without reading rows.
std::string grid_bytes(int32_t numType, bool big, int32_t registration, int32_t dataType) {
    formats::GRD98_HEADER h;
    h.dataType = dataType;
    h.latDeg = -12;
    h.latMin = -30;
    h.latCellSize = 30;
    h.latNumCells = 3;
    h.lonDeg = 179;
    h.lonMin = 58;
    h.lonCellSize = 30;
    h.lonNumCells = 5;
    h.minValue = -7;
    h.maxValue = 90;
    h.NaNvalue = -99;
    h.numType = numType;
    h.registration = registration;
    std::vector<uint8_t> bytes(formats::GRD98_HEADER::kWidth);
    formats::encode_grd98_header(h, bytes.data(), big);
    if (dataType != formats::kGridTypeMosaicRequest) {
        std::vector<double> cells;
        // Cells 0, 4, 8 and 12 hold -99, the header's NaNvalue; the others run from -1 (i = 1) to
        // 77 (i = 14), inside the header's range of -7 to 90.
        for (int i = 0; i < 15; ++i) cells.push_back(i % 4 == 0 ? -99 : i * 6 - 7);
        const std::vector<uint8_t> body = formats::encode_grid_row(cells, numType, big);
        bytes.insert(bytes.end(), body.begin(), body.end());
    }
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    fuzz::Seeds seeds;
    // Ten seeds, five number types in two byte orders; the big ones also carry registration 1, so
    // both registrations occur.
    for (int32_t type : {1, 2, 4, -4, -8}) {
        for (bool big : {false, true}) {
            seeds.push_back({"grid" + std::to_string(type) + (big ? "_big" : "_little"),
                             grid_bytes(type, big, big ? 1 : 0, 1)});
        }
    }
    seeds.push_back({"density", grid_bytes(2, false, 0, 2)});
    seeds.push_back({"mosaic_request", grid_bytes(2, false, 0, formats::kGridTypeMosaicRequest)});
    return seeds;
}

TAMVOK_FUZZ_INPUT(input) {
    const fs::path file = input.file("fuzz.g98");
    // The decoder needs a full header's bytes; a shorter input skips this check but still goes to
    // describe_grid.
    if (input.size() >= formats::GRD98_HEADER::kWidth) {
        // With no answer about the byte order, false is used. Decoding and encoding must share the
        // flag, or the bytes could not match.
        const std::optional<bool> swapped = formats::grd98_swapped(input.data());
        const formats::GRD98_HEADER h =
            formats::decode_grd98_header(input.data(), swapped.value_or(false));
        uint8_t back[formats::GRD98_HEADER::kWidth];
        formats::encode_grd98_header(h, back, swapped.value_or(false));
        // A logic_error is no FormatError, so it escapes run_one as a failure instead of counting
        // as a refusal.
        if (!std::equal(back, back + sizeof back, input.data())) {
            throw std::logic_error("GRD98: the header does not encode back to its bytes");
        }
    }
    const formats::GridDescribeResult r = formats::describe_grid(file, formats::kGridFormatGrd98);
    const formats::GridDescription& d = r.description;
    // Only a request of exactly the header's size stops here; with further bytes it is read like a
    // grid.
    if (d.params.dataType == formats::kGridTypeMosaicRequest &&
        input.size() == formats::GRD98_HEADER::kWidth) {
        return;
    }
    formats::BinaryGridReader reader(file, {formats::GRD98_HEADER::kWidth, d.params.latNumCells,
                                            d.params.lonNumCells, d.params.numType, d.swapped});
    // Rows count from 1, so the last is latNumCells itself.
    for (int32_t row = 1; row <= d.params.latNumCells; ++row) {
        if (reader.read_row(row).size() != static_cast<size_t>(d.params.lonNumCells)) {
            throw std::logic_error("GRD98: a row of the wrong length");
        }
    }
}
