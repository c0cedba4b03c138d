#include "search_workers/search_listings.h"

#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok {

namespace fs = std::filesystem;
using formats::blanks;
using formats::format_a;
using formats::format_f;
using formats::format_i;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string rule(int n) {
    return " " + std::string(static_cast<size_t>(n), '-');
}

// Wyk layout.
constexpr std::string_view kWykTitle =
    "Wyk Bathymetry Summary - Numbers of (complete) Survey points";
constexpr std::string_view kWykHeads =
    " Coverage               Num-Surv  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat"
    "   Features";
constexpr std::string_view kWykSurveyHeads =
    " WYK-Num   Survey-Id  Bathymetry Singlebeam  Multibeam      Lidar    Alt/Sat   Features";
constexpr int kWykRule = 98;
constexpr int kWykSurveyRule = 86;
constexpr int kWykCountWidth = 11;
constexpr std::string_view kWykAscii =
    " Megabytes needed to store ASCII HYD93 data from this SEARCH";
constexpr std::string_view kWykBinary =
    " Megabytes needed to store Binary HYD93 data from this SEARCH";

// Hydrographic layout.
constexpr std::string_view kHydTitle = "   Hydrographic Data Summary (numbers of points)";
constexpr std::string_view kHydHeads =
    " Platform            Surveys    Navigation    Soundings     Features";
constexpr std::string_view kHydSurveyHeads = " Survey      Navigation    Soundings     Features";
constexpr int kHydRule = 67;
constexpr int kHydSurveyRule = 48;
constexpr int kHydCountWidth = 13;
constexpr int kPlatformWidth = 21;
constexpr std::string_view kHydAscii =
    " Megabytes needed to store standard HYD93 data from this SEARCH";
constexpr std::string_view kHydBinary =
    " Megabytes needed to store binary HYD93 data from this SEARCH";

constexpr int kEstimateLineWidth = 69;
constexpr int kNameWidth = 24;

}  // namespace

void SearchListings::open(const fs::path& survey_listing, const fs::path& summary_listing) {
    survey_path_ = survey_listing;
    summary_path_ = summary_listing;
    survey_.open(survey_listing, std::ios::binary | std::ios::trunc);
    if (!survey_) throw formats::FormatError("Cannot Write: " + survey_listing.string());
    summary_.open(summary_listing, std::ios::binary | std::ios::trunc);
    if (!summary_) throw formats::FormatError("Cannot Write: " + summary_listing.string());
}

void SearchListings::close() {
    // A write that failed on the way (a full disc included) leaves the stream failed; the
    // close flushes what is left and fails the same way.
    const bool survey_open = survey_.is_open();
    const bool summary_open = summary_.is_open();
    if (survey_open) survey_.close();
    if (summary_open) summary_.close();
    if (survey_open && !survey_)
        throw formats::FormatError("Cannot Write: " + survey_path_.string());
    if (summary_open && !summary_) {
        throw formats::FormatError("Cannot Write: " + summary_path_.string());
    }
}

void SearchListings::put(std::ofstream& out, std::string_view line) {
    if (!out.is_open()) return;
    out << line << kLineEnd;
}

void SearchListings::WRITE_OUT(int32_t flag, std::string_view line) {
    if (flag == 1) everywhere("");
    everywhere(" " + std::string(line));
}

void SearchListings::window(std::string_view line) {
    window_.write_line(line);
}
void SearchListings::summary(std::string_view line) {
    put(summary_, line);
}
void SearchListings::survey(std::string_view line) {
    put(survey_, line);
}

void SearchListings::window_and_summary(std::string_view line) {
    window(line);
    summary(line);
}

void SearchListings::everywhere(std::string_view line) {
    window(line);
    summary(line);
    survey(line);
}

StorageEstimate storage_estimate(int64_t points) {
    constexpr float kFloor = 0.11f;
    StorageEstimate e;
    e.ascii_mb = static_cast<float>(static_cast<double>(points) * 38.0 / 1.0e6);
    e.binary_mb = static_cast<float>(static_cast<double>(points) * 14.0 / 1.0e6);
    if (e.ascii_mb < kFloor) e.ascii_mb = kFloor;
    if (e.binary_mb < kFloor) e.binary_mb = kFloor;
    return e;
}

std::string HydWykSummary::sums(const Counts& counts) const {
    std::string text;
    const int width = wyk_ ? kWykCountWidth : kHydCountWidth;
    for (int k = 0; k < count_fields(); ++k)
        text += format_i(counts[static_cast<size_t>(k)], width);
    return text;
}

void HydWykSummary::write_headings() {
    out_.everywhere("");
    if (wyk_) {
        out_.everywhere(blanks(10) + std::string(kWykTitle));
        out_.window_and_summary("");
        out_.window_and_summary(kWykHeads);
        out_.window_and_summary(rule(kWykRule));
    } else {
        out_.everywhere(kHydTitle);
        out_.window_and_summary("");
        out_.window_and_summary(kHydHeads);
        out_.window_and_summary(rule(kHydRule));
    }
}

void HydWykSummary::close_group() {
    if (wyk_) {
        out_.window_and_summary(" " + format_a(group_name_, kNameWidth) +
                                format_i(group_surveys_, 7) + " " + sums(group_sums_));
        out_.survey(rule(kWykSurveyRule));
        out_.survey(" Totals" + blanks(6) + format_i(group_surveys_, 6) + "  " + sums(group_sums_));
    } else {
        out_.window_and_summary(" " + format_a(group_name_, kPlatformWidth) +
                                format_i(group_surveys_, 6) + " " + sums(group_sums_));
        out_.survey(rule(kHydSurveyRule));
        out_.survey(blanks(3) + format_i(group_surveys_, 6) + " " + sums(group_sums_));
    }
    for (int k = 0; k < kWykCounts; ++k)
        grand_[static_cast<size_t>(k)] += group_sums_[static_cast<size_t>(k)];
    grand_surveys_ += group_surveys_;
    group_sums_ = Counts{};
    group_surveys_ = 0;
}

void HydWykSummary::add_hit(std::string_view group, std::string_view name, std::string_view id,
                            std::string_view survey_id, const Counts& counts) {
    if (!group_ || *group_ != group) {
        if (group_) close_group();
        group_ = std::string(group);
        group_name_ = std::string(name);
        out_.survey("");
        if (wyk_) {
            out_.survey(blanks(32) + format_a(name, kNameWidth));
            out_.survey("");
            out_.survey(kWykSurveyHeads);
            out_.survey(rule(kWykSurveyRule));
        } else {
            out_.survey(blanks(17) + format_a(name, kPlatformWidth));
            out_.survey(kHydSurveyHeads);
            out_.survey(rule(kHydSurveyRule));
        }
    }
    if (wyk_) {
        out_.survey(" " + format_a(id, 8) + "  " + format_a(survey_id, 8) + "  " + sums(counts));
    } else {
        out_.survey(" " + format_a(survey_id, 8) + " " + sums(counts));
    }
    for (int k = 0; k < kWykCounts; ++k)
        group_sums_[static_cast<size_t>(k)] += counts[static_cast<size_t>(k)];
    ++group_surveys_;
}

void HydWykSummary::write_totals() {
    if (group_) close_group();
    if (wyk_) {
        out_.window_and_summary(rule(kWykRule));
        out_.window_and_summary(" Grand Totals" + blanks(13) + format_i(grand_surveys_, 6) + " " +
                                sums(grand_));
    } else {
        out_.window_and_summary(rule(kHydRule));
        out_.window_and_summary(" Grand Totals" + blanks(9) + format_i(grand_surveys_, 6) + " " +
                                sums(grand_));
    }
    out_.window_and_summary("");
    out_.window_and_summary("");
    out_.survey("");
    if (wyk_) {
        out_.survey(rule(kWykSurveyRule));
        out_.survey(" Grand Totals" + format_i(grand_surveys_, 6) + "  " + sums(grand_));
    } else {
        out_.survey(rule(kHydSurveyRule));
        out_.survey(blanks(3) + format_i(grand_surveys_, 6) + " " + sums(grand_));
    }
    out_.survey("");
    out_.survey("");

    const StorageEstimate mb = estimate();
    const std::string ascii =
        " " + format_a(format_f(mb.ascii_mb, 6, 1) + std::string(wyk_ ? kWykAscii : kHydAscii),
                       kEstimateLineWidth);
    const std::string binary =
        " " + format_f(mb.binary_mb, 6, 1) + std::string(wyk_ ? kWykBinary : kHydBinary);
    out_.survey(ascii);
    out_.survey(binary);
    out_.summary(ascii);
    out_.summary(binary);
}

void HydWykSummary::write_no_hits() {
    out_.everywhere(" " + std::string(kNoDataFound));
}

}  // namespace tamvok
