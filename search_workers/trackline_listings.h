// The geophysical data summary of the trackline search, in nautical miles per parameter slot,
// written to the worker's window, the source summary <key>.lss and the survey listing
// <key>.lsl. Accepted surveys are grouped by source institution in the order the walk meets
// them; the summary ends with grand totals and the storage the search's MGD77 data need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search_workers/matchers.h"
#include "search_workers/search_listings.h"
#include "search_workers/trackline_recs.h"

namespace tamvok {

// The "dig" column: slot 1 "recs", unless exactly one of the selected parameters 1, 2, 3 and
// 9 is set and the type of data is not "ANAL": then 2 "bath", 3 "mag ", 4 "grav" or 5 "s-pt".
struct DigColumn {
    int16_t slot = 1;
    std::string label = "recs";
};
DigColumn dig_column(const ParameterCodes& selected, std::string_view type);

// Megabytes of standard MGD77 data for this many records (121 characters each), at least
// 0.11, in 32-bit reals.
float mgd77_megabytes(int64_t records);
// The storage estimate text (69 characters): the megabytes F6.1 and " Megabytes needed to
// store standard MGD77 data from this SEARCH".
std::string mgd77_storage_text(int64_t records);

// A mileage as the listings print it: rounded to the nearest integer, halves away from zero.
int64_t printed_miles(float miles);

class TracklineSummary {
  public:
    // vaskids: the survey listing carries the Vask number (id type "vaskids").
    TracklineSummary(SearchListings& out, bool vaskids) : out_(out), vaskids_(vaskids) {}

    // Before the walk: the summary title (window, both listings).
    void write_title();
    // The source heads and rule (window, summary) under the dig column's label.
    void write_source_heads(std::string_view dig_label);
    // An accepted survey: closes the previous institution and opens the next when the
    // institution differs from the previous survey's, then the survey's line.
    void add_survey(std::string_view institution, std::string_view vask, std::string_view survey_id,
                    const SlotMiles& miles, int64_t records);
    // After the walk with surveys: the last institution, the grand totals and the storage
    // estimate.
    void write_totals();
    // After the walk without surveys.
    void write_no_hits();

    int64_t surveys() const { return grand_surveys_ + group_.surveys; }
    int64_t grand_records() const { return grand_records_; }
    // The storage estimate text of the search (after write_totals).
    std::string storage_text() const { return mgd77_storage_text(grand_records_); }

  private:
    struct Sums {
        SlotMiles miles{};
        int64_t surveys = 0;
        int64_t records = 0;
    };
    std::string row(const SlotMiles& miles, int64_t records) const;
    void append_row(std::string& text, const SlotMiles& miles, int64_t records) const;
    std::string rule() const;
    void survey_totals(const Sums& sums);
    void close_institution();

    SearchListings& out_;
    bool vaskids_;
    std::string dig_label_ = "recs";
    std::optional<std::string> institution_;  // none before the first survey
    Sums group_;
    SlotMiles grand_miles_{};
    int64_t grand_surveys_ = 0;
    int64_t grand_records_ = 0;
    std::string line_;  // a survey's line, built in place
};

}  // namespace tamvok
