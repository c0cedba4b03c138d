/*
 * Looks up surveys in a file of fixed-size records and reads their points. Opening the file checks
 * that the index fits; find then searches the index, and the entry it returns leads survey_ids and
 * points to the survey's own records. Those two check the entry against the file first, as find
 * hands it out unchecked. The index is not kept in memory but read again by each find.
 */
#include "orvelle/lamont_nav.h"

#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::orvelle {

namespace {

constexpr uint64_t kRecord = 16;

// Record 3 starts at byte 32. The record must be at least 1, or the unsigned result wraps to a
// huge offset.
uint64_t offset_of(int64_t record) {
    return static_cast<uint64_t>(record - 1) * kRecord;
}

}  // namespace

// A leading zero lost in the number does no harm: 50101 gives yy 5 and so 20050101. Negative dates
// come back unchanged.
int32_t lamont_full_date(int32_t date) {
    if (date > 999999 || date < 0) return date;
    const int32_t yy = date / 10000;
    return (yy >= 50 ? 19000000 : 20000000) + date;
}

LamontNavFile::LamontNavFile(const std::filesystem::path& path) : file_(path) {
    // The division drops a partial record at the end.
    records_ = file_.size() / kRecord;
    uint8_t b[kRecord];
    file_.read(0, kRecord, b, "header record");
    header_.last_record = formats::get_i32(b);
    header_.surveys = formats::get_i32(b + 4);
    header_.date = formats::get_i32(b + 8);
    header_.spare = formats::get_i32(b + 12);
    // The sign is tested before the cast, which would turn a negative count into a huge one. The
    // added 1 is the header: 3 surveys need at least 4 records.
    if (header_.surveys < 0 || static_cast<uint64_t>(header_.surveys) + 1 > records_) {
        throw formats::FormatError(path.string() + ": " + std::to_string(header_.surveys) +
                                   " surveys in the header, but the file holds " +
                                   std::to_string(records_) + " records");
    }
}

// Reads one index record at a time up to the first match, so a missing id costs a read for each
// survey.
std::optional<LAMNAV_INDEX> LamontNavFile::find(std::string_view vask) {
    const std::string wanted = formats::format_a(vask, 8);
    uint8_t b[kRecord];
    for (int64_t record = 2; record <= static_cast<int64_t>(header_.surveys) + 1; ++record) {
        file_.read(offset_of(record), kRecord, b, "index record " + std::to_string(record));
        LAMNAV_INDEX entry;
        entry.vask = formats::get_text(b + LAMNAV_INDEX::kVaskOffset, 8);
        if (entry.vask != wanted) continue;
        entry.first_record = formats::get_i32(b + LAMNAV_INDEX::kFirstOffset);
        entry.points = formats::get_i32(b + LAMNAV_INDEX::kCountOffset);
        return entry;
    }
    return std::nullopt;
}

// With 3 surveys and 20 records a survey can start at record 5 at the earliest, and from there it
// has room for 15 points, since last is then 20. The first two tests also keep last from being
// negative when it is cast.
void LamontNavFile::check_entry(const LAMNAV_INDEX& entry) const {
    const int64_t first = entry.first_record;
    const int64_t last = first + static_cast<int64_t>(entry.points);
    if (first < static_cast<int64_t>(header_.surveys) + 2 || entry.points < 0 ||
        static_cast<uint64_t>(last) > records_) {
        throw formats::FormatError(
            file_.path().string() + ": survey " + entry.vask + " at record " +
            std::to_string(first) + " with " + std::to_string(entry.points) +
            " points does not lie inside the file (" + std::to_string(records_) + " records)");
    }
}

std::pair<std::string, std::string> LamontNavFile::survey_ids(const LAMNAV_INDEX& entry) {
    check_entry(entry);
    uint8_t b[kRecord];
    file_.read(offset_of(entry.first_record), kRecord, b, "survey record");
    return {formats::get_text(b, 8), formats::get_text(b + 8, 8)};
}

std::vector<LAMNAV_POINT> LamontNavFile::points(const LAMNAV_INDEX& entry) {
    check_entry(entry);
    std::vector<LAMNAV_POINT> out;
    // A survey without points may be the last thing in the file, with no record after it to read.
    if (entry.points == 0) return out;
    const std::vector<uint8_t> bytes =
        file_.read(offset_of(static_cast<int64_t>(entry.first_record) + 1),
                   static_cast<size_t>(entry.points) * kRecord, "point records");
    out.reserve(static_cast<size_t>(entry.points));
    for (size_t i = 0; i < static_cast<size_t>(entry.points); ++i) {
        const uint8_t* p = bytes.data() + i * kRecord;
        LAMNAV_POINT point;
        point.date_yymmdd = formats::get_i32(p + LAMNAV_POINT::kDateOffset);
        point.time_hhmm = formats::get_i16(p + LAMNAV_POINT::kTimeOffset);
        point.negative = formats::get_i16(p + LAMNAV_POINT::kNegativeOffset);
        point.lat_e4deg = formats::get_i32(p + LAMNAV_POINT::kLatOffset);
        point.lon_e4deg = formats::get_i32(p + LAMNAV_POINT::kLonOffset);
        out.push_back(point);
    }
    return out;
}

}  // namespace tamvok::orvelle
