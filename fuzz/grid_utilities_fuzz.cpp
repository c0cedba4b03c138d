// The grid lister and the grid header stripper as the user runs them on a grid from outside,
// with answers of the fuzzer's choosing: GRD98 grids known by their format word, and any
// other binary grid as the answers describe it. The runs end through their own paths: a stop
// after a message in the window (ProgramStop) is an accepted answer, as is a format error.
//
// Input: the grid file, then the answers (one per line; the first line chooses the program
// and the grid's name).
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "formats/format_error.h"
#include "fuzz/fuzz_harness.h"
#include "platform/console.h"
#include "worker_common/program_stop.h"
#include "worker_utilities/nembra/nembra.h"
#include "worker_utilities/solvech/solvech.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

std::string le32(int32_t v) {
    std::string out(4, '\0');
    for (int b = 0; b < 4; ++b)
        out[b] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xff);
    return out;
}

std::string be32(int32_t v) {
    std::string out = le32(v);
    return {out.rbegin(), out.rend()};
}

// A GRD98 grid of 3 x 4 cells of 2-byte integers.
std::string grd98(bool big_endian) {
    const int32_t words[22] = {1000000001, 128, 1, 45, 0,  0, 60,     3, -30, 0, 0,
                               60,         4,   0, 0,  -1, 1, -32767, 2, 0,   0, 0};
    std::string out;
    for (int i = 0; i < 32; ++i)
        out += big_endian ? be32(i < 22 ? words[i] : 0) : le32(i < 22 ? words[i] : 0);
    for (int k = 0; k < 12; ++k) {
        const auto v = static_cast<uint16_t>(k * 37 - 200);
        const char lo = static_cast<char>(v & 0xff);
        const char hi = static_cast<char>(v >> 8);
        out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

}  // namespace

TAMVOK_FUZZ_SEEDS(archive) {
    (void)archive;
    std::string raw;
    for (int k = 0; k < 24; ++k) raw += le32(k * 1001 - 9000);
    return {
        {"list_grd98", fuzz::join_parts({grd98(false), "0\n\n1\n3\ny\nr\ngrid.g98\n\n0\nn\nq\n"})},
        {"list_raw", fuzz::join_parts({raw, "2\n0\n4\n6\n4\ni\nn\n0\n2\n2\nno\nq\n"})},
        {"strip_ascii",
         fuzz::join_parts({grd98(true), "1\n128\n3\n4\n2\ni\ny\ny\ny\nout.asc\nq\n"})},
        {"strip_binary", fuzz::join_parts({raw, "3\n0\n6\n4\n4\nf\nn\nn\ny\nout.bin\ny\nq\n"})},
    };
}

TAMVOK_FUZZ_INPUT(input) {
    const std::vector<std::string> parts = input.parts(2);
    const fs::path folder = fuzz::Input::folder();
    const fs::path ini = fuzz::Input::write(
        "tamvok_.ini", "[General]\r\nVERSION=5.0\r\n[Path]\r\nWORK=" + folder.string() + "/\r\n");
    ::setenv("TAMVOK_INI", ini.c_str(), 1);
    // The first character of the answers: bit 0 the program, bit 1 the grid's name (a
    // GRD98 name or another).
    const unsigned choice = parts[1].empty() ? 0u : static_cast<unsigned char>(parts[1][0]);
    const bool lister = (choice & 1u) == 0;
    const fs::path grid = fuzz::Input::write((choice & 2u) ? "grid.bin" : "grid.g98", parts[0]);
    // The answers after the first line, without any that names a path outside the folder.
    std::string script = "\n";
    if (!lister) script += grid.string() + "\n";
    std::istringstream lines(parts[1]);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line.find('/') == std::string::npos) script += line + "\n";
    }
    std::istringstream in(script);
    std::ostringstream out;
    platform::Console console(in, out);
    try {
        if (lister) {
            utilities::nembra::run_nembra(console, {grid.string()});
        } else {
            utilities::solvech::run_solvech(console);
        }
    } catch (const ProgramStop&) {
    } catch (const formats::FormatError&) {
    }
    if (std::getenv("TAMVOK_FUZZ_VERBOSE") != nullptr) std::cerr << out.str();
}
