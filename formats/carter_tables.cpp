/*
 * Reads, checks, builds and writes the two Carter tables, and uses them to turn a position into an
 * area and a sounding into a corrected depth. The area words map a one-degree latitude row to
 * pairs of start longitude and area; the data words map an area to its depth table. Both open with
 * an index whose neighbouring words bound one entry, but the area index counts words from 0 and
 * the data index from 1. Reading and writing files run the checks, whereas make_carter_tables does
 * not. A correction first calls carter_area, then passes the area to carter_true_depth_m.
 */
#include "formats/carter_tables.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using T = CARTER_TABLES;

std::vector<int32_t> words_of(const fs::path& path) {
    std::vector<uint8_t> bytes = read_file_bytes(path);
    // Words are four bytes, so a leftover of one to three bytes means a cut file; without this
    // test the division below would silently drop them.
    if (bytes.size() % 4 != 0) {
        throw FormatError(path.string() + ": the file of " + std::to_string(bytes.size()) +
                          " bytes ends in a part of a word");
    }
    std::vector<int32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) words[i] = get_i32(bytes.data() + 4 * i);
    return words;
}

void write_words(const fs::path& path, const std::vector<int32_t>& words) {
    ByteWriter out;
    for (int32_t w : words) out.i32(w);
    write_file_bytes(path, out.bytes());
}

// Checks the row index and the rows of cartarea.bin.
void check_area_words(const std::vector<int32_t>& a, const std::string& file) {
    const int64_t n = static_cast<int64_t>(a.size());
    if (a.size() < T::kRowIndexWords) {
        throw FormatError(file + ": " + std::to_string(a.size()) +
                          " words, too short for the row index of 181 words");
    }
    for (int r = 0; r <= T::kRows; ++r) {
        const int64_t at = a[static_cast<size_t>(r)];
        // The index is proved to lie inside the file first, so the row loop below can use its
        // words as subscripts without further tests. The value n itself is allowed because the
        // last index word is the end of the last row.
        if (at < static_cast<int64_t>(T::kRowIndexWords) || at > n) {
            throw FormatError(file + ": row index word " + std::to_string(r) + " is " +
                              std::to_string(at) + ", outside the pairs (words 181 to " +
                              std::to_string(n) + ")");
        }
    }
    for (int r = 0; r < T::kRows; ++r) {
        const int32_t begin = a[static_cast<size_t>(r)];
        const int32_t end = a[static_cast<size_t>(r) + 1];
        const std::string row = "row " + std::to_string(r);
        // Equal words are refused too, so every row holds at least one pair.
        if (end <= begin) {
            throw FormatError(file + ": row index words " + std::to_string(r) + " and " +
                              std::to_string(r + 1) + " (" + std::to_string(begin) + ", " +
                              std::to_string(end) + ") do not increase");
        }
        // With an even count, w + 1 stays below end in the loop that follows.
        if ((end - begin) % 2 != 0) {
            throw FormatError(file + ": " + row + " (words " + std::to_string(begin) + " to " +
                              std::to_string(end - 1) + ") holds a part of a pair");
        }
        // Starting one below -180 lets the first pair pass the same "east of the one before" test
        // as the others.
        int32_t previous = T::kWestLongitude - 1;
        for (int32_t w = begin; w < end; w += 2) {
            const int32_t lon = a[static_cast<size_t>(w)];
            const int32_t area = a[static_cast<size_t>(w) + 1];
            const std::string pair = row + ", pair at word " + std::to_string(w);
            if (w == begin && lon != T::kWestLongitude) {
                throw FormatError(file + ": " + pair + " starts at longitude " +
                                  std::to_string(lon) + ", not -180");
            }
            // Strictly rising longitudes also rule out duplicates; carter_area_walk relies on this
            // order when it stops at the first pair beyond its key.
            if (lon <= previous || lon > T::kEastLongitude) {
                throw FormatError(file + ": " + pair + " starts at longitude " +
                                  std::to_string(lon) + ", not east of the pair before it " +
                                  "within -180..179");
            }
            if (area < 1 || area > T::kAreas) {
                throw FormatError(file + ": " + pair + " names area " + std::to_string(area) +
                                  ", outside 1..85");
            }
            previous = lon;
        }
    }
}

// Checks the area index of cartdata.bin (word numbers counted from 1).
void check_data_words(const std::vector<int32_t>& d, const std::string& file) {
    const int64_t n = static_cast<int64_t>(d.size());
    if (d.size() < T::kAreaIndexWords) {
        throw FormatError(file + ": " + std::to_string(d.size()) +
                          " words, too short for the area index of 86 words");
    }
    for (int a = 0; a <= T::kAreas; ++a) {
        const int64_t at = d[static_cast<size_t>(a)];
        // Word numbers count from 1, so the first word after the 86 index words is number 87, and
        // n + 1 is the end just past the last word.
        if (at < static_cast<int64_t>(T::kAreaIndexWords) + 1 || at > n + 1) {
            throw FormatError(file + ": area index word " + std::to_string(a) + " is " +
                              std::to_string(at) + ", outside the tables (words 87 to " +
                              std::to_string(n + 1) + ")");
        }
        // Each table must have at least one entry, so an index word equal to its predecessor is
        // refused.
        if (a > 0 && at <= d[static_cast<size_t>(a) - 1]) {
            throw FormatError(file + ": area index words " + std::to_string(a - 1) + " and " +
                              std::to_string(a) + " (" +
                              std::to_string(d[static_cast<size_t>(a) - 1]) + ", " +
                              std::to_string(at) + ") do not increase");
        }
    }
}

void check_tables(const T& tables, const fs::path& area_file, const fs::path& data_file) {
    check_area_words(tables.area_words, area_file.string());
    check_data_words(tables.data_words, data_file.string());
}

}  // namespace

std::vector<CarterAreaPair> CARTER_TABLES::row_pairs(int row) const {
    if (row < 0 || row >= kRows) throw std::out_of_range("Carter row " + std::to_string(row));
    const int32_t begin = area_word(static_cast<size_t>(row));
    const int32_t end = area_word(static_cast<size_t>(row) + 1);
    std::vector<CarterAreaPair> pairs;
    for (int32_t w = begin; w + 1 < end; w += 2) {
        // A negative word number would become a huge subscript once cast to size_t, so it is
        // stopped here for tables that were never checked.
        if (w < 0) throw std::out_of_range("Carter row " + std::to_string(row));
        pairs.push_back({area_word(static_cast<size_t>(w)), area_word(static_cast<size_t>(w) + 1)});
    }
    return pairs;
}

// Word area - 1 is the start and word area is the end, exclusive, both still counted from 1. Area
// 1 therefore uses index words 0 and 1.
CarterTableSpan CARTER_TABLES::table_span(int area) const {
    if (area < 1 || area > kAreas) throw std::out_of_range("Carter area " + std::to_string(area));
    return {data_word(static_cast<size_t>(area) - 1), data_word(static_cast<size_t>(area))};
}

int32_t CARTER_TABLES::table_depth_m(int area, int k) const {
    const CarterTableSpan span = table_span(area);
    if (k < 1 || k > span.length()) {
        throw std::out_of_range("Carter area " + std::to_string(area) + " table entry " +
                                std::to_string(k));
    }
    // Both start and k count from 1, so 2 comes off to give a subscript from 0: start 87 and k = 1
    // give 86, the first word after the index.
    const int64_t word = static_cast<int64_t>(span.start) + k - 2;
    if (word < 0) throw std::out_of_range("Carter area " + std::to_string(area));
    return data_word(static_cast<size_t>(word));
}

int carter_row(double lat_deg) {
    // The small subtraction puts a whole-degree latitude in the row north of it and keeps the
    // south pole in range: 89.0 gives 0, 88.5 gives 1 and -90.0 gives trunc(179.9999999) = 179.
    // Latitude 90.0 truncates to row 0.
    return static_cast<int>(std::trunc(90.0 - lat_deg - 0.0000001));
}

int carter_longitude_key(double lon_deg) {
    // Truncation goes towards zero, so negative longitudes are first moved west to get the whole
    // degree at or below them: -12.3 gives trunc(-13.2999999) = -13, while -12.0 stays -12 and
    // 12.7 gives 12.
    return static_cast<int>(lon_deg >= 0 ? std::trunc(lon_deg) : std::trunc(lon_deg - 0.9999999));
}

std::optional<int> carter_area(const CARTER_TABLES& tables, double lat_deg, double lon_deg) {
    const std::optional<CarterAreaWalk> walk = carter_area_walk(tables, lat_deg, lon_deg);
    return walk ? walk->area : std::nullopt;
}

std::optional<CarterAreaWalk> carter_area_walk(const CARTER_TABLES& tables, double lat_deg,
                                               double lon_deg) {
    // Written as a negated range so that NaN fails it as well. Latitudes that pass give a row from
    // 0 to 179, which row_pairs accepts.
    if (!(lat_deg >= -90.0 && lat_deg <= 90.0)) return std::nullopt;
    // Both values name the same meridian, but pairs start no further east than 179, so 180 is
    // looked up as -180.
    if (lon_deg == 180.0) lon_deg = -180.0;
    if (!(lon_deg >= -180.0 && lon_deg <= 180.0)) return std::nullopt;
    CarterAreaWalk walk;
    walk.row = carter_row(lat_deg);
    walk.key = carter_longitude_key(lon_deg);
    const std::vector<CarterAreaPair> pairs = tables.row_pairs(walk.row);
    walk.first_word = tables.area_word(static_cast<size_t>(walk.row));
    walk.end_word = tables.area_word(static_cast<size_t>(walk.row) + 1);
    walk.last_word = walk.first_word;
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Records the pair being looked at, so after a kBeyond end last_word points at the pair
        // that stopped the walk, not at the one that gave the area.
        walk.last_word = walk.first_word + 2 * static_cast<int32_t>(i);
        // The area of the previous pair holds up to this start. With starts -180, -40 and 20 and
        // key -10, the walk takes the second area and stops at the third pair. In checked tables
        // the first pair starts at -180, so an area has been set by then.
        if (pairs[i].lon_start_deg > walk.key) {
            walk.end = CarterAreaWalk::End::kBeyond;
            return walk;
        }
        walk.area = pairs[i].area;
        if (pairs[i].lon_start_deg == walk.key) {
            walk.end = CarterAreaWalk::End::kExact;
            return walk;
        }
    }
    walk.end = CarterAreaWalk::End::kLastPair;
    return walk;
}

std::optional<int32_t> carter_true_depth_m(const CARTER_TABLES& tables, int area, int32_t h_m) {
    // Shallow depths return unchanged before the area is looked at, so an invalid area throws only
    // for deeper ones.
    if (h_m < CARTER_TABLES::kMinCorrectedDepth_m) return h_m;
    const CarterTableSpan span = tables.table_span(area);
    const int32_t k = h_m / 100;
    // Entry k belongs to 100 * k metres, and the depth is interpolated between entries k and k +
    // 1. For 1234 m with entries 1210 and 1311, 34 * 101 + 50 = 3484, divided by 100 is 34, giving
    // 1244. The 50 rounds to the nearest metre when the entries rise, and the 64-bit product
    // avoids overflow.
    if (k < span.length()) {
        const int32_t t1 = tables.table_depth_m(area, k);
        const int32_t t2 = tables.table_depth_m(area, k + 1);
        return static_cast<int32_t>(
            (static_cast<int64_t>(h_m - 100 * k) * (static_cast<int64_t>(t2) - t1) + 50) / 100 +
            t1);
    }
    // The last entry has no successor to interpolate towards, so it serves only its exact depth.
    // With 60 entries 6000 m has a result and 6001 m has none.
    if (k == span.length() && h_m % 100 == 0) return tables.table_depth_m(area, k);
    return std::nullopt;
}

CARTER_TABLES make_carter_tables(const std::array<std::vector<CarterAreaPair>, 180>& rows,
                                 const std::vector<std::vector<int32_t>>& area_tables) {
    T tables;
    tables.area_words.resize(T::kRowIndexWords);
    int32_t at = static_cast<int32_t>(T::kRowIndexWords);
    for (size_t r = 0; r < rows.size(); ++r) {
        // The running position is stored before the row's pairs are appended. If row 0 has two
        // pairs, index word 0 is 181 and word 1 is 185.
        tables.area_words[r] = at;
        for (const CarterAreaPair& pair : rows[r]) {
            tables.area_words.push_back(pair.lon_start_deg);
            tables.area_words.push_back(pair.area);
            at += 2;
        }
    }
    // The closing word marks the end of the last row, which row_pairs reads as its bound.
    tables.area_words[T::kRowIndexWords - 1] = at;

    tables.data_words.resize(T::kAreaIndexWords);
    int32_t word = static_cast<int32_t>(T::kAreaIndexWords) + 1;
    tables.data_words[0] = word;
    for (size_t a = 1; a < T::kAreaIndexWords; ++a) {
        // Areas without a table repeat the previous index word and so have length zero, which
        // check_data_words refuses on writing. Tables beyond the 85th are ignored.
        if (a - 1 < area_tables.size()) {
            const std::vector<int32_t>& table = area_tables[a - 1];
            tables.data_words.insert(tables.data_words.end(), table.begin(), table.end());
            word += static_cast<int32_t>(table.size());
        }
        tables.data_words[a] = word;
    }
    return tables;
}

CARTER_TABLES read_carter_tables(const fs::path& area_file, const fs::path& data_file) {
    T tables;
    tables.area_words = words_of(area_file);
    tables.data_words = words_of(data_file);
    check_tables(tables, area_file, data_file);
    return tables;
}

CARTER_TABLES read_carter_tables(const fs::path& folder) {
    // The name is matched without regard to case; if nothing matches, the plain joined path is
    // used, so reading is still tried under the expected name. The data file is handled alike.
    const fs::path area_file =
        platform::find_nocase(folder, kCarterAreaFileName).value_or(folder / kCarterAreaFileName);
    const fs::path data_file =
        platform::find_nocase(folder, kCarterDataFileName).value_or(folder / kCarterDataFileName);
    return read_carter_tables(area_file, data_file);
}

void write_carter_tables(const fs::path& area_file, const fs::path& data_file,
                         const CARTER_TABLES& tables) {
    // Both tables are checked before either file is written, so tables that break the rules leave
    // both files as they were.
    check_tables(tables, area_file, data_file);
    write_words(area_file, tables.area_words);
    write_words(data_file, tables.data_words);
}

}  // namespace tamvok::formats
