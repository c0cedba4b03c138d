// The inventory <dbid>.inv of a trackline ("trk...", including "trkm") or ARO88 ("aro...")
// database: direct access, fixed records of 24 bytes numbered from 1, little-endian. A run
// of fields longer than a record continues into the next records, so a field at record r,
// byte b (from 1) lies at file offset (r-1) x 24 + (b-1).
//
// Layout of a file written here:
//   record 1     INV_HEADER_RECORD
//   record 2 on  the survey entries one after another; an entry at loc takes 91 fixed
//                records, its n navigation records and one end record (flags "999999")
//   loceof       the record after the last entry (the number of records + 1)
//
// The six words of record loc, and who follows them:
//   word 1  the entry's own location loc: FINDHEADER_BY_LOC checks it
//   word 2  next entry in file order, loceof after the last: FINDCRUZ and
//           FINDVASK_UNSORTED walk it from location 2
//   word 3  institution chain: next entry in sort order, loceof after the last: the search
//           walks it from loc1stInst; FINDVASK follows it at its 8-character level
//   word 4  first entry of the next block of the number's first 4 characters in sort
//           order, loceof in the last: FINDVASK's 4-character level
//   word 5  institution skip: first entry of the next institution in sort order, loceof in
//           the last: the search jumps there on "S"; FINDVASK's 2-character level
//   word 6  survey date, yyyymmdd
// The search and FINDVASK use the same chain and skip words, so the institution order and
// the number order must be one order: the first two characters of a Vask number name one
// institution and the institutions sort like those prefixes (link_entries tells by the
// start words it sets).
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

namespace tamvok::formats::trk {

enum class Kind { Trackline, Aro88 };

// "trk..." (including "trkm") or "aro..." (any case); nothing for other ids.
std::optional<Kind> kind_for_database(std::string_view database_id);

inline constexpr int kRecordBytes = 24;
inline constexpr int32_t kVersion = 50;
inline constexpr int32_t kFirstEntryLoc = 2;
// Records of an entry before its navigation records (loc .. loc+90).
inline constexpr int kFixedRecords = 91;
// The flags of the end record that follows the navigation records.
inline constexpr std::string_view kNavEndFlags = "999999";
// Room of the ten-degree square lists.
inline constexpr int kTracklineSquares = 30;
inline constexpr int kAro88Squares = 70;

// Offset of the field at record loc+record, byte (from 1), from the entry's first byte.
constexpr size_t entry_offset(int record, int byte) {
    return static_cast<size_t>(record) * kRecordBytes + static_cast<size_t>(byte - 1);
}

struct INV_HEADER_RECORD {
    static constexpr size_t kBytes = 24;
    static constexpr size_t kAtLoceof = 0;
    static constexpr size_t kAtLoc1stVask = 4;
    static constexpr size_t kAtLoc1stInst = 8;
    static constexpr size_t kAtVersion = 12;
    static constexpr size_t kAtDateSorted = 16;
    static constexpr size_t kAtSpare = 20;

    int32_t loceof = 0;      // record that ends every walk
    int32_t loc1stVask = 0;  // first entry in number order; 0 when never sorted by number
    int32_t loc1stInst = 0;  // first entry in institution order; 0 when never sorted so
    int32_t Version = kVersion;
    int32_t DateSorted = 0;  // yyyymmdd
    int32_t spare = 0;       // not used

    bool operator==(const INV_HEADER_RECORD&) const = default;
};

// One navigation point (24 bytes) from record loc+91 on.
struct INV_NAV_RECORD {
    static constexpr size_t kBytes = 24;
    static constexpr size_t kAtTime = 0;
    static constexpr size_t kAtFlags = 4;  // text 6
    static constexpr size_t kAtSegment = 10;
    static constexpr size_t kAtLat = 12;
    static constexpr size_t kAtLon = 16;
    static constexpr size_t kAtDataRecord = 20;

    int32_t time_mmddhhmm = 0;      // month, day, hour, minute; the year is the first year
    std::string flags = "000000";   // slots 1-6: "2"/"3" data along the segment ending here
    int16_t segment_tenths_nm = 0;  // length of the segment ending here, 0.1 nautical mile
    int32_t lat_e4deg = 0;          // latitude, degrees x 10000
    int32_t lon_e4deg = 0;          // longitude, degrees x 10000
    int32_t data_record = 0;        // number of the survey's data record at this point

    // yyyymmdd of the point, given the survey's first year.
    int32_t date(int first_year) const { return first_year * 10000 + time_mmddhhmm / 10000; }
    // hhmm of the point.
    int32_t clock() const { return time_mmddhhmm % 10000; }

    bool operator==(const INV_NAV_RECORD&) const = default;
};

// The six words of record loc.
struct EntryWords {
    int32_t word1 = 0;        // the entry's own location
    int32_t word2 = 0;        // next entry in file order
    int32_t chain = 0;        // word 3: institution chain
    int32_t word4 = 0;        // first entry of the next 4-character number block
    int32_t skip = 0;         // word 5: institution skip
    int32_t survey_date = 0;  // word 6: yyyymmdd, the date the date criterion tests
    bool operator==(const EntryWords&) const = default;
};

// Record loc+1.
struct EntryIds {
    std::string vask;           // 8
    std::string survey_id;      // 8
    int32_t record_count1 = 0;  // data records of the survey
    int32_t mileage1 = 0;       // navigation mileage, whole nautical miles
    bool operator==(const EntryIds&) const = default;
};

// Record loc+3: twelve int16.
struct EntryLimits {
    int16_t north_deg = 0;
    int16_t south_deg = 0;
    int16_t west_deg = 0;
    int16_t east_deg = 0;
    int16_t first_year = 0;
    int16_t last_year = 0;
    int16_t value7 = 0;          // not used by the searches
    int16_t value8 = 0;          // not used by the searches
    int16_t nav_points = 0;      // value 9: navigation points (the writer writes nav.size())
    int16_t value10 = 0;         // not used by the searches
    int16_t value11_tenths = 0;  // written as F5.1 / 10 in the flat header file
    int16_t value12 = 0;         // written as I2 in the flat header file
    bool operator==(const EntryLimits&) const = default;
};

// Records loc+4 to loc+6 of a trackline entry: (record count, mileage) of slots 2-6
// (bathymetry, magnetics, gravity, seismics, "ss/ref"), two unused words, the record mask.
struct EntryCounts {
    std::array<int32_t, 5> record_counts{};          // slots 2-6
    std::array<int32_t, 5> mileages{};               // slots 2-6, whole nautical miles
    std::array<int32_t, 2> spare{};                  // loc+5 bytes 17-24
    std::string record_mask = std::string(20, ' ');  // one "1" per record kind present
    bool operator==(const EntryCounts&) const = default;
};

// One survey entry: the fixed part of 91 records and the navigation records.
struct INV_SURVEY_ENTRY {
    static constexpr size_t kFixedBytes = kFixedRecords * kRecordBytes;  // 2184
    static constexpr size_t kAtWords = entry_offset(0, 1);               // six int32
    static constexpr size_t kAtVask = entry_offset(1, 1);                // text 8
    static constexpr size_t kAtSurveyId = entry_offset(1, 9);            // text 8
    static constexpr size_t kAtRecordCount1 = entry_offset(1, 17);
    static constexpr size_t kAtMileage1 = entry_offset(1, 21);
    static constexpr size_t kAtParameterCodes = entry_offset(2, 1);  // text 12
    static constexpr size_t kAtVoldir = entry_offset(2, 13);         // text 4
    static constexpr size_t kAtLoc2Text = entry_offset(2, 17);       // text 8
    static constexpr size_t kAtLimits = entry_offset(3, 1);          // twelve int16
    static constexpr size_t kAtSlotPairs = entry_offset(4, 1);       // ten int32
    static constexpr size_t kAtSpareWords = entry_offset(5, 17);     // two int32
    static constexpr size_t kAtRecordMask = entry_offset(6, 1);      // text 20
    static constexpr size_t kAtInstitution = entry_offset(7, 1);     // text 24
    static constexpr size_t kAtSquares = entry_offset(8, 1);         // int16 count + 30 int16
    static constexpr size_t kAtAroSquares = entry_offset(5, 1);      // int16 count + 70 int16
    static constexpr size_t kAtHeader = entry_offset(11, 1);         // 1920 characters
    // The 60-byte run loc+1 .. first 12 bytes of loc+3 that the survey records read.
    static constexpr size_t kIdsRunBytes = 60;

    EntryWords words;                 // loc
    EntryIds ids;                     // loc+1
    std::string parameter_codes;      // loc+2: twelve digits, position k for parameter k
    std::string voldir;               // loc+2: disc volume folder, may be blank
    std::string loc2_text;            // loc+2 bytes 17-24: not used by the searches
    EntryLimits limits;               // loc+3
    EntryCounts counts;               // loc+4..loc+6 (trackline; ARO88: zero counts, blank mask)
    std::string institution;          // loc+7: source institution, 24 (ARO88: none, kept empty)
    std::vector<int16_t> squares;     // ten-degree squares crossed, ascending (30 / 70 at most)
    HEADER_RECORD_SET header;         // loc+11..loc+90
    std::vector<INV_NAV_RECORD> nav;  // loc+91 on (the end record is not kept here)

    // Records the entry takes in the file: 91 + its navigation records + the end record.
    int32_t records() const { return kFixedRecords + static_cast<int32_t>(nav.size()) + 1; }

    bool operator==(const INV_SURVEY_ENTRY&) const = default;
};

// The slot (2-6) pairs of an entry: record_count(entry, k) and mileage(entry, k) for k 1-6.
int32_t record_count(const INV_SURVEY_ENTRY& entry, int slot);
int32_t mileage(const INV_SURVEY_ENTRY& entry, int slot);

// The extra fields of the survey's flat header line: word 5, VOLDIR, record mask,
// institution, parameter summary, values 11 and 12 and the years of loc+3, and the 18
// counts: record count 1 and mileage 1; the pairs of slots 2, 3, 4; the slot-5 pair when
// the summary letter of parameter 4 is not "X" (else zeros); the slot-5 pair again when
// that of parameter 5 is not "X"; the slot-6 pair when that of parameter 6 is not "X";
// the slot-6 pair again when that of parameter 7 is not "X"; the slot-5 pair.
FlatHeaderExtras flat_header_extras(const INV_SURVEY_ENTRY& entry);

// A whole inventory in memory; entries in file order.
struct Inventory {
    Kind kind = Kind::Trackline;
    INV_HEADER_RECORD header;
    std::vector<INV_SURVEY_ENTRY> entries;

    bool operator==(const Inventory&) const = default;
};

// The location of each entry when laid out one after another from record 2.
std::vector<int32_t> lay_out(const std::vector<INV_SURVEY_ENTRY>& entries);
// The record after the last entry: the loceof of a file holding these entries.
int32_t end_location(const std::vector<INV_SURVEY_ENTRY>& entries);

enum class Order {
    ByNumber,       // by Vask number; institution blocks by the number's first 2 characters
    ByInstitution,  // by institution, then Vask number; blocks by institution
};
// An ARO88 entry has no institution field; its blocks are always the number's first two
// characters, so both orders are the number order.
// Fills the six-word links (word 1 the entry's location, word 2 the file order, chain,
// word 4 and skip the given order; the survey date is kept) and the header words loceof,
// loc1stVask and loc1stInst for the entries laid out by lay_out. The start word of the
// given order is its first entry; the other start word too when the two orders agree
// (numbers strictly ascending, institutions ascending, and the number's first two
// characters changing exactly where the institution changes), else it is 0. An empty
// inventory gets both start words equal to loceof. Each entry's navigation count is set
// to nav.size(), as the writer writes it.
void link_entries(Inventory& inventory, Order order);

// The bytes of an entry (fixed part, navigation and end record) of the given kind. Texts
// are cut or blank-padded to their widths; unused bytes are zero. An ARO88 entry writes
// its squares over loc+5..loc+10 and no counts, mask or institution. Throws FormatError
// when the squares do not fit their room or the navigation has more records than an int16
// counts.
std::vector<uint8_t> encode_entry(const INV_SURVEY_ENTRY& entry, Kind kind);
std::vector<uint8_t> encode_inventory(const Inventory& inventory);
void write_inventory(const std::filesystem::path& path, const Inventory& inventory);
// Reads every entry laid out one after another from record 2 up to loceof.
Inventory read_inventory(const std::filesystem::path& path, Kind kind);

// Reads an inventory field by field, every read checked against the file's size; a read
// that leaves the file throws FormatError naming the file, the location and the field.
class InventoryReader {
  public:
    // Opens the file and reads record 1. When the version is 50, loceof must lie in
    // 2 .. records + 1 and each start word must be 0 or in 2 .. loceof, else FormatError.
    // Another version is left to the caller to refuse.
    InventoryReader(const std::filesystem::path& path, Kind kind);

    Kind kind() const { return kind_; }
    const std::filesystem::path& path() const { return file_.path(); }
    const INV_HEADER_RECORD& header() const { return header_; }
    int64_t record_count() const { return file_.record_count(); }
    // Reads the whole file into memory, so that a walk over most of its entries reads no
    // more from the disc. Throws FormatError when it cannot.
    void load_into_memory() { file_.load(); }
    // True when bytes [offset, offset + n) of the entry at loc lie inside the file.
    bool contains(int32_t loc, size_t offset, size_t n) const;
    // True when loc can start an entry: 2 <= loc < loceof and its fixed part lies inside
    // the file.
    bool is_entry_start(int32_t loc) const;

    EntryWords read_words(int32_t loc);
    EntryIds read_ids(int32_t loc);
    std::string read_parameter_codes(int32_t loc);
    std::string read_voldir(int32_t loc);
    std::string read_loc2_text(int32_t loc);
    EntryLimits read_limits(int32_t loc);
    // Trackline: records loc+4..loc+6; ARO88: zero counts and a blank mask (nothing read).
    EntryCounts read_counts(int32_t loc);
    std::string read_record_mask(int32_t loc);
    // Record loc+7 as the search reads it (inside the square list of an ARO88 entry).
    std::string read_institution(int32_t loc);
    // The same without a copy when the file is loaded; otherwise read into a buffer of the
    // reader's own, valid until the next view.
    std::string_view view_institution(int32_t loc);
    // The ten-degree squares (trackline: loc+8, ARO88: loc+5). Throws FormatError when the
    // count is negative or larger than the room of the list.
    std::vector<int16_t> read_squares(int32_t loc);
    HEADER_RECORD_SET read_header(int32_t loc);
    // The header's 1920 characters without a copy when the file is loaded (valid while it
    // is open); otherwise read into a buffer of the reader's own, valid until the next call.
    std::string_view view_header(int32_t loc);
    // Navigation record i (from 0): record loc+91+i.
    INV_NAV_RECORD read_nav_record(int32_t loc, int32_t i);
    // The navigation records up to the end record (not included). Throws FormatError when
    // the file ends before the end record.
    std::vector<INV_NAV_RECORD> read_navigation(int32_t loc);
    // The whole entry; with_navigation false leaves nav empty. ARO88: institution empty
    // (read_institution gives the bytes of record loc+7 that the search takes for it).
    INV_SURVEY_ENTRY read_entry(int32_t loc, bool with_navigation = true);

  private:
    inventory::RecordFile file_;
    Kind kind_;
    INV_HEADER_RECORD header_;
};

}  // namespace tamvok::formats::trk
