// The Lamont navigation file lamnav.dat: the positions at which the photographic negatives
// of the Lamont collection were taken. Direct access, 16-byte little-endian records
// numbered from 1:
//   record 1                 last record, number of surveys, date, a spare word (int32 each)
//   records 2 .. surveys+1   the index: Vask id (8 characters), first record of the survey,
//                            number of its point records (int32 each)
//   first record of a survey Vask id (8), survey id (8)
//   the point records        date yymmdd (int32), time hhmm (int16), negative number (int16,
//                            0 = no photograph), latitude, longitude (int32, 1/10000 degree)
// Every count and record number is checked against the file's size before it is used.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/binary.h"

namespace tamvok::orvelle {

inline constexpr std::string_view kLamontNavFile = "lamnav.dat";

struct LAMNAV_HEADER {
    static constexpr size_t kWidth = 16;
    int32_t last_record = 0;
    int32_t surveys = 0;
    int32_t date = 0;
    int32_t spare = 0;
};

struct LAMNAV_INDEX {
    static constexpr size_t kWidth = 16;
    static constexpr size_t kVaskOffset = 0;
    static constexpr size_t kFirstOffset = 8;
    static constexpr size_t kCountOffset = 12;
    std::string vask;  // 8
    int32_t first_record = 0;
    int32_t points = 0;
};

struct LAMNAV_POINT {
    static constexpr size_t kWidth = 16;
    static constexpr size_t kDateOffset = 0;
    static constexpr size_t kTimeOffset = 4;
    static constexpr size_t kNegativeOffset = 6;
    static constexpr size_t kLatOffset = 8;
    static constexpr size_t kLonOffset = 12;
    int32_t date_yymmdd = 0;
    int16_t time_hhmm = 0;
    int16_t negative = 0;
    int32_t lat_e4deg = 0;
    int32_t lon_e4deg = 0;
};

// The full date of a point: a date of more than six digits is taken as yyyymmdd; a six-digit
// yymmdd is in 1950..2049 (yy 50..99 in the 1900s, 00..49 in the 2000s).
int32_t lamont_full_date(int32_t date);

class LamontNavFile {
  public:
    // Opens the file and reads record 1. Throws formats::FormatError when the file cannot be
    // opened, is shorter than its header, or its index does not fit the file.
    explicit LamontNavFile(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return file_.path(); }
    const LAMNAV_HEADER& header() const { return header_; }

    // The first index entry of the Vask id (compared over its 8 characters); nothing when the
    // survey is not in the file.
    std::optional<LAMNAV_INDEX> find(std::string_view vask);
    // The Vask id and survey id of the survey's first record. Throws formats::FormatError
    // when the entry's records do not lie inside the file.
    std::pair<std::string, std::string> survey_ids(const LAMNAV_INDEX& entry);
    // The survey's point records in order.
    std::vector<LAMNAV_POINT> points(const LAMNAV_INDEX& entry);

  private:
    void check_entry(const LAMNAV_INDEX& entry) const;
    formats::BinaryFile file_;
    LAMNAV_HEADER header_;
    uint64_t records_ = 0;
};

}  // namespace tamvok::orvelle
