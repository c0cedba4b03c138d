// The inventory <dbid>.inv of a hydrographic ("hyd...") or Wyk ("wyk...") database:
// direct access, fixed records of 12 bytes numbered from 1, little-endian. A run of
// fields longer than a record continues into the next records, so a field at record r,
// byte b (from 1) lies at file offset (r-1) x 12 + (b-1).
//
// Layout of a file written here:
//   records 1-2   INV_HEADER_RECORD (a run of 20 bytes; the rest of record 2 is zero)
//   record 3 on   the survey entries one after another; an entry at loc takes 175 fixed
//                 records, its n navigation records and one end record (point code 9)
//   loceof        the record after the last entry (the number of records + 1)
//
// Link words of an entry (record loc), and who follows them:
//   word 1  next entry in file order, loceof after the last: FINDCRUZ and
//           FINDVASK_UNSORTED walk it from location 3
//   word 2  chain: next entry in sort order, loceof after the last: the searches walk it
//           from their start word (hyd: loc1stship, Wyk: loc1stVask); FINDVASK follows it
//           at its 8-character level
//   word 3  skip: first entry of the next source block in sort order (hyd: the next
//           platform, Wyk: the next coverage code, the Wyk number's first two
//           characters), loceof in the last block: the searches jump there on "S";
//           FINDVASK follows it at its first level (hyd: 4 characters, Wyk: 2)
// Record loc+1 bytes 9-12 hold the database code "HYD " or "WYK ", which FINDHEADER_BY_LOC
// checks. The searches and FINDVASK use the same chain and skip words, so the number order
// and the source order must be one order: a hydrographic inventory linked in number order
// serves its search only when the first four characters of a Vask number name one platform
// and the platforms sort like those prefixes (link_entries tells by the start words it
// sets). A Wyk inventory always agrees: its source is the number's first two characters.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_set.h"
#include "formats/inventory_file.h"

namespace tamvok::formats::hyd {

enum class Kind { Hydrographic, Wyk };

// "hyd..." or "wyk..." (any case); nothing for other ids.
std::optional<Kind> kind_for_database(std::string_view database_id);
// The database code of record loc+1 bytes 9-12: "HYD " or "WYK ".
std::string_view database_code(Kind kind);

inline constexpr int kRecordBytes = 12;
inline constexpr int32_t kVersion = 50;
// The first entry follows the header run (record 1 and the first 8 bytes of record 2).
inline constexpr int32_t kFirstEntryLoc = 3;
// Records of an entry before its navigation records (loc .. loc+174).
inline constexpr int kFixedRecords = 175;
// Point code of the end record that follows the navigation records.
inline constexpr int16_t kNavEndCode = 9;
// Point codes that end a segment for the polygon matcher.
inline constexpr int16_t kNavCloseOutline = 3;
inline constexpr int16_t kNavSinglePoint = 4;
inline constexpr int16_t kNavTrackEnd = 7;

// Offset of the field at record loc+record, byte (from 1), from the entry's first byte.
constexpr size_t entry_offset(int record, int byte) {
    return static_cast<size_t>(record) * kRecordBytes + static_cast<size_t>(byte - 1);
}

struct INV_HEADER_RECORD {
    static constexpr size_t kBytes = 20;     // the run zidorez and the header worker read
    static constexpr size_t kWykBytes = 16;  // the run the Wyk search reads
    static constexpr size_t kAtLoceof = 0;
    static constexpr size_t kAtLoc1stVask = 4;
    static constexpr size_t kAtDateSorted = 8;
    static constexpr size_t kAtVersion = 12;
    static constexpr size_t kAtLoc1stship = 16;

    int32_t loceof = 0;      // record that ends every walk
    int32_t loc1stVask = 0;  // first entry in number order; 0 when never sorted by number
    int32_t DateSorted = 0;  // yyyymmdd
    int32_t Version = kVersion;
    int32_t loc1stship = 0;  // first entry in platform order; 0 when never sorted so

    bool operator==(const INV_HEADER_RECORD&) const = default;
};

// One navigation point (12 bytes) from record loc+175 on.
struct INV_NAV_RECORD {
    static constexpr size_t kBytes = 12;
    static constexpr size_t kAtCode = 0;
    static constexpr size_t kAtValue2 = 2;
    static constexpr size_t kAtLat = 4;
    static constexpr size_t kAtLon = 8;

    int16_t code = 0;       // 1-3 outline, 4 single point, 5-7 track, 8 continuation
    int16_t value2 = 0;     // not used
    int32_t lat_e4deg = 0;  // latitude, degrees x 10000
    int32_t lon_e4deg = 0;  // longitude, degrees x 10000

    bool operator==(const INV_NAV_RECORD&) const = default;
};

// The link words of record loc.
struct EntryLinks {
    int32_t word1 = 0;  // next entry in file order
    int32_t chain = 0;  // next entry in sort order
    int32_t skip = 0;   // first entry of the next source block
    bool operator==(const EntryLinks&) const = default;
};

// North, south, west, east in degrees x 100.
struct LimitsCdeg {
    int16_t north_cdeg = 0;
    int16_t south_cdeg = 0;
    int16_t west_cdeg = 0;
    int16_t east_cdeg = 0;
    bool operator==(const LimitsCdeg&) const = default;
};

// Record loc+12: the survey box (east below west crosses 180 degrees) and its years.
struct BoxAndYears {
    LimitsCdeg box;
    int16_t first_year = 0;
    int16_t last_year = 0;
    bool operator==(const BoxAndYears&) const = default;
};

// Record loc+13.
struct NavSummary {
    int16_t value1 = 0;        // not used by the searches
    int16_t value2 = 0;        // not used by the searches
    int16_t nav_segments = 0;  // number of navigation segments
    int16_t nav_points = 0;    // number n of navigation records (the writer writes nav.size())
    int16_t min_depth = 0;     // value 5: reported per survey; the smallest over the hits
    int16_t max_depth = 0;     // value 6: reported per survey; the largest over the hits
    bool operator==(const NavSummary&) const = default;
};

// Record loc+14: the extent from which the search grows its found box, and the horizontal
// datum shift (thousandths of an arc-second; both 0 for a survey without a shift).
struct ExtentAndShift {
    LimitsCdeg extent;
    int16_t datum_shift_lat = 0;
    int16_t datum_shift_lon = 0;
    bool operator==(const ExtentAndShift&) const = default;
};

// One survey entry: the fixed part of 175 records and the navigation records.
struct INV_SURVEY_ENTRY {
    static constexpr size_t kFixedBytes = kFixedRecords * kRecordBytes;  // 2100
    static constexpr size_t kAtWord1 = entry_offset(0, 1);
    static constexpr size_t kAtChain = entry_offset(0, 5);
    static constexpr size_t kAtSkip = entry_offset(0, 9);
    static constexpr size_t kAtNumber = entry_offset(1, 1);        // text 8
    static constexpr size_t kAtDatabaseCode = entry_offset(1, 9);  // text 4
    static constexpr size_t kAtSurveyId = entry_offset(2, 1);      // text 8
    static constexpr size_t kAtAddDate = entry_offset(2, 9);
    static constexpr size_t kAtLoc3Text = entry_offset(3, 1);        // text 8
    static constexpr size_t kAtVoldir = entry_offset(3, 9);          // text 4
    static constexpr size_t kAtParameterCodes = entry_offset(4, 1);  // text 12
    static constexpr size_t kAtVoldir2 = entry_offset(6, 1);         // text 4
    static constexpr size_t kAtTotalPoints = entry_offset(6, 9);
    static constexpr size_t kAtCounts = entry_offset(7, 1);       // twelve int32
    static constexpr size_t kAtBox = entry_offset(12, 1);         // six int16
    static constexpr size_t kAtNavSummary = entry_offset(13, 1);  // six int16
    static constexpr size_t kAtExtent = entry_offset(14, 1);      // six int16
    static constexpr size_t kAtHeader = entry_offset(15, 1);      // 1920 characters

    EntryLinks links;
    std::string number;           // loc+1: Vask (hyd) or Wyk number, 8 characters
    std::string database_code;    // loc+1: "HYD " or "WYK " (blank: the writer puts the kind's)
    std::string survey_id;        // loc+2: 8 characters
    int32_t add_date = 0;         // loc+2: date added to the data set, yyyymmdd
    std::string loc3_text;        // loc+3 bytes 1-8: not used by the searches
    std::string voldir;           // loc+3: disc volume folder, 4 characters, may be blank
    std::string parameter_codes;  // loc+4: twelve digits, position k for parameter k
    std::string voldir2;          // loc+6: hyd second volume folder (parameter-8 data); Wyk unused
    int32_t total_points = 0;     // loc+6: Wyk bathymetry points, hyd navigation points
    std::array<int32_t, 12> counts{};  // loc+7..loc+10: point count of parameter k
    BoxAndYears box;                   // loc+12
    NavSummary nav_summary;            // loc+13
    ExtentAndShift extent;             // loc+14
    HEADER_RECORD_SET header;          // loc+15..loc+174
    std::vector<INV_NAV_RECORD> nav;   // loc+175 on (the end record is not kept here)

    // Records the entry takes in the file: 175 + its navigation records + the end record.
    int32_t records() const { return kFixedRecords + static_cast<int32_t>(nav.size()) + 1; }

    bool operator==(const INV_SURVEY_ENTRY&) const = default;
};

// The source that the sort order groups by: hyd the platform (header line 2 columns 19-39
// followed by three blanks), Wyk the coverage code (the number's first two characters).
std::string source_of(const INV_SURVEY_ENTRY& entry, Kind kind);
// Characters of the number compared at FINDVASK's first level: 4 (hyd) or 2 (Wyk).
int number_block_length(Kind kind);

// A whole inventory in memory; entries in file order.
struct Inventory {
    Kind kind = Kind::Hydrographic;
    INV_HEADER_RECORD header;
    std::vector<INV_SURVEY_ENTRY> entries;

    bool operator==(const Inventory&) const = default;
};

// The location of each entry when laid out one after another from record 3.
std::vector<int32_t> lay_out(const std::vector<INV_SURVEY_ENTRY>& entries);
// The record after the last entry: the loceof of a file holding these entries.
int32_t end_location(const std::vector<INV_SURVEY_ENTRY>& entries);

enum class Order {
    ByNumber,  // by number; source blocks by the number's first 4 (hyd) or 2 (Wyk) characters
    BySource,  // by source (hyd platform, Wyk coverage), then number; blocks by source
};
// Fills the link words and the header words loceof, loc1stVask and loc1stship for the
// entries laid out by lay_out: word 1 the file order, chain and skip the given order.
// The start word of that order is set to its first entry; the other start word too when
// the two orders agree (numbers strictly ascending, sources ascending, and the number's
// block changing exactly where the source changes), else it is 0. An empty inventory gets
// both start words equal to loceof. Each entry's navigation count is set to nav.size(), as
// the writer writes it. DateSorted and Version are left as they are.
void link_entries(Inventory& inventory, Order order);

// The bytes of an entry (fixed part, navigation and end record) of the given kind. Texts
// are cut or blank-padded to their widths; unused bytes are zero. Throws FormatError when
// the navigation has more records than an int16 counts.
std::vector<uint8_t> encode_entry(const INV_SURVEY_ENTRY& entry, Kind kind);
// The bytes of a whole file: the header run, then the entries at their lay_out locations.
// The header is written as given.
std::vector<uint8_t> encode_inventory(const Inventory& inventory);
void write_inventory(const std::filesystem::path& path, const Inventory& inventory);
// Reads the 20-byte header run (of either kind) and every entry laid out one after another
// from record 3 up to loceof. Throws FormatError for a damaged file.
Inventory read_inventory(const std::filesystem::path& path, Kind kind);

// Reads an inventory field by field, every read checked against the file's size; a read
// that leaves the file throws FormatError naming the file, the location and the field.
class InventoryReader {
  public:
    // Opens the file and reads the header run: header_bytes 20 or 16 (0: 20 for a
    // hydrographic, 16 for a Wyk inventory; a 16-byte run leaves loc1stship 0). When the
    // version is 50, loceof must lie in 3 .. records + 1 and each start word must be 0 or
    // in 3 .. loceof, else FormatError. Another version is left to the caller to refuse.
    InventoryReader(const std::filesystem::path& path, Kind kind, size_t header_bytes = 0);

    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return file_.path(); }
    const INV_HEADER_RECORD& header() const { return header_; }
    // Whole records in the file.
    int64_t record_count() const { return file_.record_count(); }
    // Reads the whole file into memory, so that a walk over most of its entries reads no
    // more from the disc. Throws FormatError when it cannot.
    void load_into_memory() { file_.load(); }
    // True when bytes [offset, offset + n) of the entry at loc lie inside the file.
    bool contains(int32_t loc, size_t offset, size_t n) const;
    // True when loc can start an entry: 3 <= loc < loceof and its fixed part lies inside
    // the file.
    bool is_entry_start(int32_t loc) const;

    EntryLinks read_links(int32_t loc);
    std::string read_number(int32_t loc);
    std::string read_database_code(int32_t loc);
    std::string read_survey_id(int32_t loc);
    int32_t read_add_date(int32_t loc);
    std::string read_loc3_text(int32_t loc);
    std::string read_voldir(int32_t loc);
    std::string read_parameter_codes(int32_t loc);
    std::string read_voldir2(int32_t loc);
    int32_t read_total_points(int32_t loc);
    std::array<int32_t, 12> read_counts(int32_t loc);
    BoxAndYears read_box(int32_t loc);
    NavSummary read_nav_summary(int32_t loc);
    ExtentAndShift read_extent(int32_t loc);
    HEADER_RECORD_SET read_header(int32_t loc);
    // The header's 1920 characters without a copy when the file is loaded (valid while it
    // is open); otherwise read into a buffer of the reader's own, valid until the next call.
    std::string_view view_header(int32_t loc);
    // Navigation record i (from 0): record loc+175+i.
    INV_NAV_RECORD read_nav_record(int32_t loc, int32_t i);
    // The n navigation records (n from loc+13 value 4). Throws FormatError when n is
    // negative or the records run past the end of the file.
    std::vector<INV_NAV_RECORD> read_navigation(int32_t loc);
    // The whole entry; with_navigation false leaves nav empty.
    INV_SURVEY_ENTRY read_entry(int32_t loc, bool with_navigation = true);

  private:
    inventory::RecordFile file_;
    Kind kind_;
    INV_HEADER_RECORD header_;
};

}  // namespace tamvok::formats::hyd
