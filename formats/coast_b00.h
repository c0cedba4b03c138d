// Binary coastline files (.b00): 10-byte little-endian records numbered from 1 (record n
// starts at byte 10 x (n - 1)); positions in micro-degrees, north and east positive.
//
// From record 1 a directory of COAST_B00_ENTRY entries of 4 records each, one per line
// block: the record number of the block's first point, its point count, an end marker, and
// the block's box. The directory ends with a terminator entry whose end marker is -1 and
// point count 0: the windowed programs stop at the marker, the plot worker at the count.
// The point records (COAST_B00_POINT) follow, block after block; a thinning code of 0
// starts a line, and a point is drawn at resolution r when its code is a multiple of r.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/binary.h"

namespace tamvok::formats {

inline constexpr size_t kCoastB00RecordWidth = 10;

struct COAST_B00_ENTRY {
    static constexpr size_t kRecords = 4;
    static constexpr size_t kWidth = kRecords * kCoastB00RecordWidth;
    // Record 1.
    static constexpr size_t kFirstPointOffset = 0;
    static constexpr size_t kPointCountOffset = 4;
    static constexpr size_t kEndMarkerOffset = 8;
    // Record 2: 10 reserved bytes (written as zeros).
    static constexpr size_t kReservedOffset = 10;
    // Record 3, then a reserved int16.
    static constexpr size_t kNorthOffset = 20;
    static constexpr size_t kWestOffset = 24;
    // Record 4, then a reserved int16.
    static constexpr size_t kSouthOffset = 30;
    static constexpr size_t kEastOffset = 34;
    static constexpr int16_t kTerminatorMarker = -1;

    int32_t first_point = 0;  // record number (from 1) of the block's first point
    int32_t point_count = 0;
    int16_t end_marker = 0;  // -1 on the terminator; the files carry the line level (1..4)
    int32_t north_udeg = 0;
    int32_t west_udeg = 0;
    int32_t south_udeg = 0;
    int32_t east_udeg = 0;

    bool operator==(const COAST_B00_ENTRY&) const = default;
};

struct COAST_B00_POINT {
    static constexpr size_t kWidth = kCoastB00RecordWidth;
    static constexpr size_t kLatOffset = 0;
    static constexpr size_t kLonOffset = 4;
    static constexpr size_t kCodeOffset = 8;
    static constexpr int16_t kLineStart = 0;

    int32_t lat_udeg = 0;
    int32_t lon_udeg = 0;
    int16_t thinning_code = 0;

    bool starts_line() const { return thinning_code == kLineStart; }
    // Drawn at resolution r (1, 2, 3, 5, 7, 11 or 13): the code is a multiple of r.
    bool used_at(int resolution) const {
        return resolution != 0 && thinning_code % resolution == 0;
    }

    bool operator==(const COAST_B00_POINT&) const = default;
};

// Where a reader's directory walk stops: at the first entry whose end marker is -1 (the
// windowed programs) or at the first whose point count is 0 (the plot worker), or at the
// first entry that carries either.
enum class CoastStopRule { kEndMarker, kZeroCount, kEither };

// What a reader does with a damaged file: refuse it (throw), or keep the entries before
// the first damage (a directory cut short, an entry whose points lie outside the file) and
// name the damage in damage().
enum class CoastDamageRule { kRefuse, kKeepPrefix };

// One line block: its directory entry and its points.
struct CoastB00Block {
    COAST_B00_ENTRY entry;
    std::vector<COAST_B00_POINT> points;

    bool operator==(const CoastB00Block&) const = default;
};

COAST_B00_ENTRY decode_coast_entry(const uint8_t* bytes);
void encode_coast_entry(const COAST_B00_ENTRY& entry, uint8_t* bytes);
COAST_B00_POINT decode_coast_point(const uint8_t* bytes);
void encode_coast_point(const COAST_B00_POINT& point, uint8_t* bytes);

// A block of points with its box set to their extent and the given end marker.
CoastB00Block make_coast_block(std::vector<COAST_B00_POINT> points, int16_t end_marker);

// A coastline file opened for reading: the directory is read and checked at open, the
// points of a block when asked for.
class CoastB00Reader {
  public:
    // Throws FormatError when the file cannot be opened, ends before the terminator entry,
    // or has an entry whose points do not lie inside the file after the directory (a first
    // point below the records following the directory, a negative count, a block running
    // past the end).
    // With CoastDamageRule::kKeepPrefix only a file that cannot be opened throws.
    explicit CoastB00Reader(const std::filesystem::path& path,
                            CoastStopRule rule = CoastStopRule::kEndMarker,
                            CoastDamageRule damage_rule = CoastDamageRule::kRefuse);

    const std::filesystem::path& path() const { return file_.path(); }
    // The entries before the terminator.
    const std::vector<COAST_B00_ENTRY>& entries() const { return entries_; }
    // The entry the walk stopped at.
    const COAST_B00_ENTRY& terminator() const { return terminator_; }
    // Under kKeepPrefix: what was wrong with the file after entries(); empty when nothing.
    const std::string& damage() const { return damage_; }
    // Records taken by the directory, terminator included.
    uint64_t directory_records() const { return (entries_.size() + 1) * COAST_B00_ENTRY::kRecords; }

    // The points of entry index (from 0), read in one block read.
    std::vector<COAST_B00_POINT> read_points(size_t index);
    // Every block.
    std::vector<CoastB00Block> read_all();

  private:
    BinaryFile file_;
    std::vector<COAST_B00_ENTRY> entries_;
    COAST_B00_ENTRY terminator_;
    std::string damage_;
};

// Reads a whole file. Throws FormatError as CoastB00Reader does.
std::vector<CoastB00Block> read_coast_b00(const std::filesystem::path& path,
                                          CoastStopRule rule = CoastStopRule::kEndMarker);
// The file's bytes: the directory (first points and counts from the blocks' places, end
// markers and boxes as given, reserved bytes zero), the terminator, then the points.
// Throws FormatError for a block without points or with the end marker -1, which would
// end a reader's walk early.
std::vector<uint8_t> encode_coast_b00(const std::vector<CoastB00Block>& blocks);
void write_coast_b00(const std::filesystem::path& path, const std::vector<CoastB00Block>& blocks);

}  // namespace tamvok::formats
