/*
 * Prints the mileage summary of a search as accepted surveys arrive one at a time, holding only
 * running sums. Title and source heads come first, then one add_survey call per survey, then
 * write_totals, or write_no_hits when none was accepted. A change of institution closes the
 * current group: its totals go to the window, summary and survey listing and are added to the
 * grand sums. The source heads must precede the surveys because their dig label is reused in the
 * survey heads.
 */
#include "search_workers/trackline_listings.h"

#include <cmath>

#include "formats/fields.h"

namespace tamvok {

using formats::blanks;
using formats::format_a;
using formats::format_f;
using formats::format_i;

namespace {

constexpr std::string_view kTitle = "Geophysical Data Summary in nautical miles";
constexpr std::string_view kSourceHeads =
    "Source                             Nav     Bath      Mag     Grav     Seis   ss/ref  dig ";
constexpr std::string_view kVaskHeads =
    "VASK-Id  Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig ";
constexpr std::string_view kSurveyHeads =
    "Survey        Nav     Bath      Mag     Grav Seismics   ss/ref  dig ";
constexpr std::string_view kStorage =
    " Megabytes needed to store standard MGD77 data from this SEARCH";
// The rules match the row widths. A source row is 24 for the name, 5 for the count, six mileage
// columns of 9 and 10 for records: 93. A survey row is 8 + 54 + 10 = 72, and the Vask number with
// its blank adds 9 to make 81. Change a column width and its rule and heads must follow.
constexpr int kSourceRule = 93;
constexpr int kVaskRule = 81;
constexpr int kSurveyRule = 72;
constexpr int kMilesWidth = 9;
constexpr int kRecordsWidth = 10;
constexpr int kCountWidth = 5;
constexpr int kNameWidth = 24;
// Beyond this a mileage no longer fits its column: the column shows asterisks.
constexpr double kLargestMiles = 1.0e15;

}  // namespace

DigColumn dig_column(const ParameterCodes& selected, std::string_view type) {
    struct Choice {
        int parameter;
        int16_t slot;
        const char* label;
    };
    static constexpr Choice kChoices[] = {
        {1, 2, "bath"}, {2, 3, "mag "}, {3, 4, "grav"}, {9, 5, "s-pt"}};
    const Choice* chosen = nullptr;
    int set = 0;
    // The last match overwrites chosen, which is harmless because chosen is read only when exactly
    // one matched; that also keeps it from being null there.
    for (const Choice& c : kChoices) {
        if (selected[static_cast<size_t>(c.parameter - 1)] == 1) {
            chosen = &c;
            ++set;
        }
    }
    if (set != 1 || type == "ANAL") return DigColumn{};
    return DigColumn{chosen->slot, chosen->label};
}

float mgd77_megabytes(int64_t records) {
    constexpr float kLeast = 0.11f;
    // The floor keeps a small search from printing as 0.0: 100 records make 0.0121, raised to 0.11
    // and shown as 0.1, while 10000 records make 1.21.
    const float mb = static_cast<float>(records) * 121.0f / 1000000.0f;
    return mb < kLeast ? kLeast : mb;
}

std::string mgd77_storage_text(int64_t records) {
    return format_f(mgd77_megabytes(records), 6, 1) + std::string(kStorage);
}

int64_t printed_miles(float miles) {
    const double value = miles;
    // llround has no defined result for NaN, infinity or values beyond its range, so these are
    // replaced first. NaN fails the test below zero and takes the positive limit.
    if (!std::isfinite(value) || std::fabs(value) >= kLargestMiles) {
        return value < 0 ? -static_cast<int64_t>(kLargestMiles)
                         : static_cast<int64_t>(kLargestMiles);
    }
    return std::llround(value);
}

std::string TracklineSummary::row(const SlotMiles& miles, int64_t records) const {
    std::string text;
    append_row(text, miles, records);
    return text;
}

void TracklineSummary::append_row(std::string& text, const SlotMiles& miles,
                                  int64_t records) const {
    for (float m : miles) formats::append_i(text, printed_miles(m), kMilesWidth);
    formats::append_i(text, records, kRecordsWidth);
}

std::string TracklineSummary::rule() const {
    return std::string(vaskids_ ? kVaskRule : kSurveyRule, '-');
}

void TracklineSummary::write_title() {
    out_.everywhere("");
    out_.everywhere(blanks(22) + std::string(kTitle));
}

void TracklineSummary::write_source_heads(std::string_view dig_label) {
    dig_label_ = std::string(dig_label);
    out_.window_and_summary("");
    out_.window_and_summary(std::string(kSourceHeads) + dig_label_);
    out_.window_and_summary(std::string(kSourceRule, '-'));
}

void TracklineSummary::survey_totals(const Sums& sums) {
    out_.survey(rule());
    // The lead puts the survey count at the end of the id columns, so the mileages line up with
    // the rows above: 12 + 5 = 8 + 1 + 8 with Vask numbers, 3 + 5 = 8 without.
    const std::string lead = vaskids_ ? blanks(12) : blanks(3);
    out_.survey(lead + format_i(sums.surveys, kCountWidth) + row(sums.miles, sums.records));
}

// Needs institution_ to be set. The group is printed and added to the grand sums before it is
// cleared; institution_ itself stays, and add_survey replaces it.
void TracklineSummary::close_institution() {
    out_.window_and_summary(format_a(*institution_, kNameWidth) +
                            format_i(group_.surveys, kCountWidth) +
                            row(group_.miles, group_.records));
    survey_totals(group_);
    for (size_t k = 0; k < group_.miles.size(); ++k) grand_miles_[k] += group_.miles[k];
    grand_surveys_ += group_.surveys;
    grand_records_ += group_.records;
    group_ = Sums{};
}

void TracklineSummary::add_survey(std::string_view institution, std::string_view vask,
                                  std::string_view survey_id, const SlotMiles& miles,
                                  int64_t records) {
    // Only the previous survey's institution is compared, so one that returns after another opens
    // a second group with its own heads and totals.
    if (!institution_ || *institution_ != institution) {
        if (institution_) close_institution();
        institution_ = std::string(institution);
        out_.survey("");
        out_.survey(blanks(26) + format_a(institution, kNameWidth));
        out_.survey(std::string(vaskids_ ? kVaskHeads : kSurveyHeads) + dig_label_);
        out_.survey(rule());
    }
    line_.clear();
    if (vaskids_) {
        formats::append_a(line_, vask, 8);
        line_ += ' ';
    }
    formats::append_a(line_, survey_id, 8);
    append_row(line_, miles, records);
    out_.survey(line_);
    for (size_t k = 0; k < miles.size(); ++k) group_.miles[k] += miles[k];
    ++group_.surveys;
    group_.records += records;
}

void TracklineSummary::write_totals() {
    // The last group is still outside the grand sums until it is closed here. Miles are summed
    // unrounded, so a total can differ from the sum of its printed rows: 1.4 and 1.4 print as 1
    // and 1, their total 2.8 as 3.
    if (institution_) close_institution();
    out_.window_and_summary(std::string(kSourceRule, '-'));
    out_.window_and_summary("Grand Totals" + blanks(12) + format_i(grand_surveys_, kCountWidth) +
                            row(grand_miles_, grand_records_));
    out_.window_and_summary("");
    out_.window_and_summary("");
    out_.survey("");
    survey_totals(Sums{grand_miles_, grand_surveys_, grand_records_});
    out_.survey("");
    out_.survey("");
    const std::string estimate = " " + mgd77_storage_text(grand_records_);
    out_.survey(estimate);
    out_.summary(estimate);
}

void TracklineSummary::write_no_hits() {
    out_.everywhere(" " + std::string(kNoDataFound));
}

}  // namespace tamvok
