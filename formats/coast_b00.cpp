/*
 * Reads, checks and writes coastline files held as a directory of line blocks followed by point
 * records. The reader's constructor walks the directory to its stopping entry and then tests where
 * the points lie, so read_points can later turn an entry into a file position without testing it
 * again. Under CoastDamageRule::kKeepPrefix damage shortens entries_ instead of throwing. In the
 * other direction make_coast_block computes a block's box, and encode_coast_b00 assigns the record
 * numbers, which depend on the size of the whole directory.
 */
#include "formats/coast_b00.h"

#include <algorithm>
#include <limits>
#include <string>

#include "formats/format_error.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using E = COAST_B00_ENTRY;
using P = COAST_B00_POINT;

// kEndMarker ignores the count, so an entry with marker 1 and count 0 stays in the directory;
// kZeroCount ignores the marker in the same way.
bool stops(const E& entry, CoastStopRule rule) {
    switch (rule) {
        case CoastStopRule::kEndMarker:
            return entry.end_marker == E::kTerminatorMarker;
        case CoastStopRule::kZeroCount:
            return entry.point_count == 0;
        case CoastStopRule::kEither:
            break;
    }
    return entry.end_marker == E::kTerminatorMarker || entry.point_count == 0;
}

}  // namespace

COAST_B00_ENTRY decode_coast_entry(const uint8_t* bytes) {
    E e;
    e.first_point = get_i32(bytes + E::kFirstPointOffset);
    e.point_count = get_i32(bytes + E::kPointCountOffset);
    e.end_marker = get_i16(bytes + E::kEndMarkerOffset);
    e.north_udeg = get_i32(bytes + E::kNorthOffset);
    e.west_udeg = get_i32(bytes + E::kWestOffset);
    e.south_udeg = get_i32(bytes + E::kSouthOffset);
    e.east_udeg = get_i32(bytes + E::kEastOffset);
    return e;
}

void encode_coast_entry(const COAST_B00_ENTRY& e, uint8_t* bytes) {
    // The fields do not cover bytes 10-19, 28-29 and 38-39; without the fill these would keep
    // whatever the caller's buffer held before.
    std::fill(bytes, bytes + E::kWidth, uint8_t{0});
    put_i32(bytes + E::kFirstPointOffset, e.first_point);
    put_i32(bytes + E::kPointCountOffset, e.point_count);
    put_i16(bytes + E::kEndMarkerOffset, e.end_marker);
    put_i32(bytes + E::kNorthOffset, e.north_udeg);
    put_i32(bytes + E::kWestOffset, e.west_udeg);
    put_i32(bytes + E::kSouthOffset, e.south_udeg);
    put_i32(bytes + E::kEastOffset, e.east_udeg);
}

COAST_B00_POINT decode_coast_point(const uint8_t* bytes) {
    return P{get_i32(bytes + P::kLatOffset), get_i32(bytes + P::kLonOffset),
             get_i16(bytes + P::kCodeOffset)};
}

void encode_coast_point(const COAST_B00_POINT& p, uint8_t* bytes) {
    put_i32(bytes + P::kLatOffset, p.lat_udeg);
    put_i32(bytes + P::kLonOffset, p.lon_udeg);
    put_i16(bytes + P::kCodeOffset, p.thinning_code);
}

// The entry's first_point stays 0, as the place is known only once encode_coast_b00 lays out the
// blocks. An empty list gives a zero box, and that encoder refuses such a block.
CoastB00Block make_coast_block(std::vector<COAST_B00_POINT> points, int16_t end_marker) {
    CoastB00Block block;
    block.entry.end_marker = end_marker;
    if (!points.empty()) {
        // The box starts from the first point, not from the zero defaults: for latitudes 50000000
        // and 52000000 a start at 0 would leave south at 0 instead of 50000000.
        block.entry.north_udeg = block.entry.south_udeg = points.front().lat_udeg;
        block.entry.west_udeg = block.entry.east_udeg = points.front().lon_udeg;
        for (const P& p : points) {
            block.entry.north_udeg = std::max(block.entry.north_udeg, p.lat_udeg);
            block.entry.south_udeg = std::min(block.entry.south_udeg, p.lat_udeg);
            block.entry.east_udeg = std::max(block.entry.east_udeg, p.lon_udeg);
            block.entry.west_udeg = std::min(block.entry.west_udeg, p.lon_udeg);
        }
    }
    // The count has to be taken before the move, which hands the vector's contents to the block.
    block.entry.point_count = static_cast<int32_t>(points.size());
    block.points = std::move(points);
    return block;
}

CoastB00Reader::CoastB00Reader(const fs::path& path, CoastStopRule rule,
                               CoastDamageRule damage_rule)
    : file_(path) {
    const std::string where = path.string() + ": ";
    // Refuses the file, or keeps the entries before index and records the damage.
    auto damaged = [&](size_t index, const std::string& what) {
        if (damage_rule == CoastDamageRule::kRefuse) throw FormatError(where + what);
        // Callers build their message from the entry before this shrink destroys it, and leave
        // their loop right after the call. The second pass may shorten entries_ further, but the
        // first message stays.
        entries_.resize(index);
        if (damage_.empty()) damage_ = where + what;
    };
    // The contains test bounds the walk even when no entry stops it. Numbers in messages count
    // from 1: offset 80 is entry 3 at record 9.
    for (uint64_t offset = 0;; offset += E::kWidth) {
        const uint64_t number = offset / E::kWidth + 1;
        if (!file_.contains(offset, E::kWidth)) {
            damaged(entries_.size(), "the directory ends before its terminator entry (entry " +
                                         std::to_string(number) + " at record " +
                                         std::to_string(offset / kCoastB00RecordWidth + 1) +
                                         " lies outside the file)");
            break;
        }
        uint8_t bytes[E::kWidth];
        file_.read(offset, E::kWidth, bytes, "directory entry " + std::to_string(number));
        const E entry = decode_coast_entry(bytes);
        if (stops(entry, rule)) {
            terminator_ = entry;
            break;
        }
        entries_.push_back(entry);
    }
    // A partial record at the end is not counted: 125 bytes give 12 records.
    const uint64_t records = file_.size() / kCoastB00RecordWidth;
    // Points lie after the whole directory as read (the terminator's records included when
    // it was reached).
    const uint64_t directory_end =
        damage_.empty() ? directory_records() : entries_.size() * COAST_B00_ENTRY::kRecords;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const E& e = entries_[i];
        const std::string entry = "directory entry " + std::to_string(i + 1);
        if (e.point_count < 0) {
            damaged(i,
                    entry + " has a negative point count (" + std::to_string(e.point_count) + ")");
            break;
        }
        // An entry without points has no records to place, so its first_point is not tested;
        // read_points returns before using it.
        if (e.point_count == 0) continue;
        // The test below 1 comes first because a negative number cast to uint64_t would turn huge
        // and pass the second test. With two entries and a terminator the directory takes 12
        // records, so a first point at 12 is refused and 13 is accepted.
        if (e.first_point < 1 || static_cast<uint64_t>(e.first_point) <= directory_end) {
            damaged(i, entry + " puts its first point at record " + std::to_string(e.first_point) +
                           ", inside the directory");
            break;
        }
        const uint64_t last = static_cast<uint64_t>(e.first_point) + e.point_count - 1;
        if (last > records) {
            damaged(i, entry + " has points in records " + std::to_string(e.first_point) + "-" +
                           std::to_string(last) + ", past the end of the file (" +
                           std::to_string(records) + " records)");
            break;
        }
    }
}

std::vector<COAST_B00_POINT> CoastB00Reader::read_points(size_t index) {
    // Throws std::out_of_range for an index past the kept entries. The count cannot be negative
    // here, because the constructor refuses or cuts off such entries.
    const E& e = entries_.at(index);
    std::vector<COAST_B00_POINT> points(static_cast<size_t>(e.point_count));
    if (points.empty()) return points;
    std::vector<uint8_t> bytes =
        file_.read(static_cast<uint64_t>(e.first_point - 1) * kCoastB00RecordWidth,
                   points.size() * kCoastB00RecordWidth,
                   "points of directory entry " + std::to_string(index + 1));
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = decode_coast_point(bytes.data() + i * kCoastB00RecordWidth);
    }
    return points;
}

std::vector<CoastB00Block> CoastB00Reader::read_all() {
    std::vector<CoastB00Block> blocks;
    blocks.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) blocks.push_back({entries_[i], read_points(i)});
    return blocks;
}

std::vector<CoastB00Block> read_coast_b00(const fs::path& path, CoastStopRule rule) {
    return CoastB00Reader(path, rule).read_all();
}

std::vector<uint8_t> encode_coast_b00(const std::vector<CoastB00Block>& blocks) {
    uint64_t total = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string block = "coastline block " + std::to_string(i + 1);
        if (blocks[i].points.empty()) throw FormatError(block + " has no points");
        if (blocks[i].entry.end_marker == E::kTerminatorMarker) {
            throw FormatError(block + " carries the terminator's end marker -1");
        }
        total += blocks[i].points.size();
    }
    const uint64_t directory = (blocks.size() + 1) * E::kRecords;
    // Checked before anything is narrowed: record numbers and counts are stored as int32, and the
    // casts below rely on this limit.
    if (directory + total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw FormatError("coastline of " + std::to_string(total) +
                          " points exceeds the record numbers of a .b00 file");
    }
    std::vector<uint8_t> bytes((directory + total) * kCoastB00RecordWidth, 0);
    int32_t next = static_cast<int32_t>(directory) + 1;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Works on a copy, so the caller's blocks stay as they are. With two blocks next starts at
        // 13; if the first has 5 points, the second starts at 18.
        E entry = blocks[i].entry;
        entry.first_point = next;
        entry.point_count = static_cast<int32_t>(blocks[i].points.size());
        encode_coast_entry(entry, bytes.data() + i * E::kWidth);
        for (const P& p : blocks[i].points) {
            encode_coast_point(p,
                               bytes.data() + static_cast<size_t>(next - 1) * kCoastB00RecordWidth);
            ++next;
        }
    }
    // The count keeps its default 0, so together with the -1 marker this entry stops a reader
    // under any CoastStopRule.
    E terminator;
    terminator.end_marker = E::kTerminatorMarker;
    encode_coast_entry(terminator, bytes.data() + blocks.size() * E::kWidth);
    return bytes;
}

void write_coast_b00(const fs::path& path, const std::vector<CoastB00Block>& blocks) {
    write_encoded_file(path, [&] { return encode_coast_b00(blocks); });
}

}  // namespace tamvok::formats
