// Small binary grids written byte by byte from the layouts (never through the suite's grid
// writers), with the files GDAL needs to read the same cells: a VRT that places the cells
// of a GRD98 file after its 128-byte header, or an ESRI .hdr for a raw grid; and GDAL's
// statistics of a grid read back from `gdalinfo -stats -json`.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/tests/test_programs.h"
#include "tools/sample_json.h"

namespace tamvok::utilities::testing {

namespace fs = std::filesystem;
using tamvok::testing::run_command;
using tamvok::testing::write_bytes;

struct TestGrid {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t numType = 2;  // 1, 2, 4, -4, -8
    bool big_endian = false;
    int32_t empty = -32767;
    std::vector<double> cells;  // the northern row first
    int32_t registration = 0;
};

inline int cell_size(int32_t numType) {
    return numType == -8 ? 8 : (numType == 1 ? 1 : std::abs(numType) == 4 ? 4 : 2);
}

// The bytes of one cell as stored.
inline std::string cell_bytes(double value, int32_t numType, bool big_endian) {
    uint8_t b[8] = {};
    const int n = cell_size(numType);
    if (numType == -4) {
        const float f = static_cast<float>(value);
        std::memcpy(b, &f, 4);
    } else if (numType == -8) {
        std::memcpy(b, &value, 8);
    } else {
        const auto v = static_cast<int64_t>(value);
        for (int i = 0; i < n; ++i)
            b[i] = static_cast<uint8_t>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff);
    }
    std::string out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>(big_endian ? b[n - 1 - i] : b[i]);
    return out;
}

inline std::string word_bytes(int32_t v, bool big_endian) {
    return cell_bytes(v, 4, big_endian);
}

inline std::string cells_bytes(const TestGrid& g) {
    std::string out;
    for (double v : g.cells) out += cell_bytes(v, g.numType, g.big_endian);
    return out;
}

// The 32 header words: version, length, data type 1, north 45 00 00, 60-second cells, rows,
// west -30 00 00, 60-second cells, columns, min 0, max 0, radius -1, precision 1, empty
// value, number type, datum 0, limit 0, registration, ten zeros.
inline std::vector<int32_t> grd98_words(const TestGrid& g) {
    std::vector<int32_t> w = {
        1000000001, 128,       1, 45, 0,  0, 60,      g.rows,    -30, 0, 0,
        60,         g.columns, 0, 0,  -1, 1, g.empty, g.numType, 0,   0, g.registration};
    w.resize(32, 0);
    return w;
}

inline std::string grd98_bytes(const TestGrid& g) {
    std::string out;
    for (int32_t w : grd98_words(g)) out += word_bytes(w, g.big_endian);
    return out + cells_bytes(g);
}

inline std::string gdal_type(int32_t numType) {
    switch (numType) {
        case 2:
            return "Int16";
        case 4:
            return "Int32";
        case -4:
            return "Float32";
        case -8:
            return "Float64";
        default:
            return "Byte";
    }
}

// A VRT reading the cells of the grid at data (header bytes, then the rows).
inline void write_vrt(const fs::path& vrt, const fs::path& data, const TestGrid& g,
                      uint64_t header_bytes) {
    const int n = cell_size(g.numType);
    write_bytes(
        vrt, "<VRTDataset rasterXSize=\"" + std::to_string(g.columns) + "\" rasterYSize=\"" +
                 std::to_string(g.rows) + "\">\n  <GeoTransform>0, 1, 0, " +
                 std::to_string(g.rows) + ", 0, -1</GeoTransform>\n  <VRTRasterBand dataType=\"" +
                 gdal_type(g.numType) +
                 "\" band=\"1\" subClass=\"VRTRawRasterBand\">\n    <SourceFilename "
                 "relativetoVRT=\"0\">" +
                 data.string() + "</SourceFilename>\n    <ImageOffset>" +
                 std::to_string(header_bytes) + "</ImageOffset>\n    <PixelOffset>" +
                 std::to_string(n) + "</PixelOffset>\n    <LineOffset>" +
                 std::to_string(n * g.columns) + "</LineOffset>\n    <ByteOrder>" +
                 (g.big_endian ? "MSB" : "LSB") + "</ByteOrder>\n    <NoDataValue>" +
                 std::to_string(g.empty) + "</NoDataValue>\n  </VRTRasterBand>\n</VRTDataset>\n");
}

// An ESRI .hdr for a raw grid (the data file and the .hdr share their base name).
inline void write_ehdr(const fs::path& hdr, const TestGrid& g, uint64_t skip_bytes,
                       std::optional<int32_t> nodata) {
    std::string text =
        std::string("BYTEORDER ") + (g.big_endian ? "M" : "I") + "\nLAYOUT BIL\nNROWS " +
        std::to_string(g.rows) + "\nNCOLS " + std::to_string(g.columns) + "\nNBANDS 1\nNBITS " +
        std::to_string(8 * cell_size(g.numType)) + "\nPIXELTYPE " +
        (g.numType < 0 ? "FLOAT" : "SIGNEDINT") + "\nSKIPBYTES " + std::to_string(skip_bytes) +
        "\nULXMAP 0.5\nULYMAP " + std::to_string(g.rows) + ".5\nXDIM 1\nYDIM 1\n";
    if (nodata) text += "NODATA " + std::to_string(*nodata) + "\n";
    write_bytes(hdr, text);
}

// What GDAL computes for band 1.
struct GdalStats {
    int32_t rows = 0;
    int32_t columns = 0;
    double minimum = 0;
    double maximum = 0;
    int64_t valid = 0;  // cells that are not the no-data value
};

inline std::optional<GdalStats> gdal_stats(const fs::path& file) {
    const std::optional<std::string> json =
        run_command("gdalinfo -stats -json '" + file.string() + "' 2>/dev/null");
    if (!json) return std::nullopt;
    const sample::JsonValue v = sample::parse_json(*json);
    GdalStats s;
    s.columns = static_cast<int32_t>(v["size"][0].integer());
    s.rows = static_cast<int32_t>(v["size"][1].integer());
    const sample::JsonValue& band = v["bands"][0];
    s.minimum = band["minimum"].number();
    s.maximum = band["maximum"].number();
    const double percent = std::stod(band["metadata"][""]["STATISTICS_VALID_PERCENT"].string());
    s.valid = std::llround(percent * s.rows * s.columns / 100.0);
    return s;
}

// The cells of band 1 as GDAL reads them, the northern row first: gdal_translate writes
// them as an ASCII grid with 17 significant digits, read here after its header lines.
inline std::optional<std::vector<double>> gdal_cells(const fs::path& file,
                                                     const fs::path& scratch) {
    const fs::path asc = scratch / "gdal_cells.asc";
    if (!run_command("gdal_translate -q -of AAIGrid -co SIGNIFICANT_DIGITS=17 '" + file.string() +
                     "' '" + asc.string() + "' 2>/dev/null")) {
        return std::nullopt;
    }
    const std::string text = tamvok::testing::file_bytes(asc);
    std::vector<double> cells;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t first = line.find_first_not_of(" \r\t");
        if (first == std::string::npos || std::isalpha(static_cast<unsigned char>(line[first]))) {
            continue;
        }
        size_t p = first;
        while (p < line.size()) {
            const size_t start = line.find_first_not_of(" \r\t", p);
            if (start == std::string::npos) break;
            size_t stop = line.find_first_of(" \r\t", start);
            if (stop == std::string::npos) stop = line.size();
            cells.push_back(std::stod(line.substr(start, stop - start)));
            p = stop;
        }
    }
    return cells;
}

}  // namespace tamvok::utilities::testing
