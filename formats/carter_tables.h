// Carter's tables (CARTER_TABLES): cartarea.bin, the Carter area of every one-degree cell,
// and cartdata.bin, the true-depth tables of the 85 areas. Both are plain sequences of
// little-endian int32 words, read as stored. A[i] and D[i] are word i counted from 0.
//
// cartarea.bin: A[0..180] index the latitude rows (row 0 is 90..89 N, row 179 is 89..90 S):
// row r holds the words A[r] up to, not including, A[r + 1] (positions counted from 0),
// a run of (start longitude, area) pairs from west to east, the first at -180.
//
// cartdata.bin: D[0..85] index the areas: area a (1..85) has S = D[a - 1] and E = D[a],
// word numbers counted from 1; word S + k - 1 (that is D[S + k - 2]) is the true depth in
// whole metres for an uncorrected (1500 m/s) depth of k x 100 m, k = 1 .. E - S.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tamvok::formats {

inline constexpr std::string_view kCarterAreaFileName = "cartarea.bin";
inline constexpr std::string_view kCarterDataFileName = "cartdata.bin";

// One pair of a latitude row: the area applies from lon_start_deg eastward to the next
// pair's start.
struct CarterAreaPair {
    int32_t lon_start_deg = -180;
    int32_t area = 0;

    bool operator==(const CarterAreaPair&) const = default;
};

// The table words of one area: word numbers S .. E - 1, counted from 1.
struct CarterTableSpan {
    int32_t start = 0;  // S
    int32_t end = 0;    // E

    // E - S: the table reaches (E - S) x 100 m.
    int32_t length() const { return end - start; }
};

struct CARTER_TABLES {
    static constexpr int kRows = 180;
    static constexpr size_t kRowIndexWords = kRows + 1;
    static constexpr int kAreas = 85;
    static constexpr size_t kAreaIndexWords = kAreas + 1;
    static constexpr int32_t kWestLongitude = -180;
    static constexpr int32_t kEastLongitude = 179;  // the last start longitude
    // Depths under this are not corrected.
    static constexpr int32_t kMinCorrectedDepth_m = 200;

    std::vector<int32_t> area_words;  // cartarea.bin
    std::vector<int32_t> data_words;  // cartdata.bin

    // Word i (from 0) of either file. Throws std::out_of_range beyond the file.
    int32_t area_word(size_t i) const { return area_words.at(i); }
    int32_t data_word(size_t i) const { return data_words.at(i); }
    // The pairs of row r (0..179). Throws std::out_of_range for tables that were not checked.
    std::vector<CarterAreaPair> row_pairs(int row) const;
    // S and E of area a (1..85).
    CarterTableSpan table_span(int area) const;
    // The true depth in metres for k x 100 m, k = 1 .. E - S.
    int32_t table_depth_m(int area, int k) const;

    bool operator==(const CARTER_TABLES&) const = default;
};

// Row of a latitude: trunc(90 - latitude - 0.0000001); 90 gives 0, -90 gives 179.
int carter_row(double lat_deg);
// Longitude key: the whole degree at or west of the longitude, trunc(lon) for 0 or more,
// trunc(lon - 0.9999999) below 0.
int carter_longitude_key(double lon_deg);

// The Carter area of a position: the last pair of the position's row whose start
// longitude is at or west of the key. A longitude of exactly 180 counts as -180. Nothing
// for a latitude outside -90..90, a longitude outside -180..180, or a row without such a
// pair.
std::optional<int> carter_area(const CARTER_TABLES& tables, double lat_deg, double lon_deg);

// How carter_area walked a row, for diagnostics: the row and key, the row's pair words and
// the pair where the walk ended (word numbers from 0), and why it ended there.
struct CarterAreaWalk {
    enum class End {
        kExact,     // the pair starts at the key: its area
        kBeyond,    // the pair starts east of the key: the area of the pair before, if any
        kLastPair,  // the row's last pair starts west of the key: its area
    };
    std::optional<int> area;
    int row = 0;
    int key = 0;
    int32_t first_word = 0;  // the row's first pair
    int32_t end_word = 0;    // one past the row's last pair
    int32_t last_word = 0;   // the pair where the walk ended
    End end = End::kLastPair;
};
// The walk of carter_area; nothing for a position outside -90..90, -180..180.
std::optional<CarterAreaWalk> carter_area_walk(const CARTER_TABLES& tables, double lat_deg,
                                               double lon_deg);

// The true depth C in whole metres for an uncorrected depth h in whole metres in an area:
// interpolated between the table words for k x 100 and (k + 1) x 100 m (k = h div 100)
// with C = ((h - 100 k) x (T2 - T1) + 50) div 100 + T1; at the table's last word only a
// whole multiple of 100. Depths under 200 m come back unchanged. Nothing when h lies
// beyond the area's table.
std::optional<int32_t> carter_true_depth_m(const CARTER_TABLES& tables, int area, int32_t h_m);

// Builds the two files' words from the 180 rows of pairs and the 85 tables (each table
// from k = 1, 100 m).
CARTER_TABLES make_carter_tables(const std::array<std::vector<CarterAreaPair>, 180>& rows,
                                 const std::vector<std::vector<int32_t>>& area_tables);

// Reads both files and checks their indexes: the row index increasing and inside
// cartarea.bin, whole pairs in each row, the first pair of each row at -180, start
// longitudes increasing within -180..179, area numbers 1..85; the area index increasing
// and inside cartdata.bin. Throws FormatError naming the file and the place.
CARTER_TABLES read_carter_tables(const std::filesystem::path& area_file,
                                 const std::filesystem::path& data_file);
// The same with cartarea.bin and cartdata.bin in folder (found without regard to case).
CARTER_TABLES read_carter_tables(const std::filesystem::path& folder);
// Writes both files after the same checks. Throws FormatError on failure.
void write_carter_tables(const std::filesystem::path& area_file,
                         const std::filesystem::path& data_file, const CARTER_TABLES& tables);

}  // namespace tamvok::formats
