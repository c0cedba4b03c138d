/*
 * Formats the point-count report of a search and sends its lines to the worker's window and two
 * listing files. File lines pass through put, which records a failed write instead of throwing;
 * close then reports it. HydWykSummary works in a fixed order: write_headings, add_hit for each
 * survey with the hits of a group next to each other, then write_totals, or write_no_hits when
 * nothing was found. Counts go from the survey line into the group sums, and close_group moves
 * those into the grand totals.
 */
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
// The rules are as wide as the rows they separate, so a changed field width needs a changed rule.
// A coverage row is 1 blank, 24 for the name, 7 for the surveys, 1 blank and 6 x 11 for the
// counts: 99 characters, the same as rule()'s blank and 98 dashes.
constexpr int kWykRule = 98;
// A survey row is 1 + 8 + 2 + 8 + 2 + 66 = 87 characters, again one blank and 86 dashes.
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
// A platform row is 1 + 21 + 6 + 1 + 3 x 13 = 68 characters: one blank and 67 dashes. The survey
// row below it is 1 + 8 + 1 + 39 = 49.
constexpr int kHydRule = 67;
constexpr int kHydSurveyRule = 48;
constexpr int kHydCountWidth = 13;
constexpr int kPlatformWidth = 21;
constexpr std::string_view kHydAscii =
    " Megabytes needed to store standard HYD93 data from this SEARCH";
constexpr std::string_view kHydBinary =
    " Megabytes needed to store binary HYD93 data from this SEARCH";

// Holds the longer of the two ASCII lines exactly: 6 characters of number and the 63 of kHydAscii.
// The Wyk line needs only 66.
constexpr int kEstimateLineWidth = 69;
constexpr int kNameWidth = 24;

}  // namespace

namespace {

// Creates a listing; false when it cannot be created.
bool create_listing(std::optional<formats::OutputFile>& file, const fs::path& path) {
    try {
        file.emplace(path, formats::OutputFile::kBlockBytes);
        return true;
    } catch (const formats::FormatError&) {
        // Leaves no file object behind, which put and close_listing take as a listing that is not
        // open.
        file.reset();
        return false;
    }
}

// Closes a listing: false when a write or the close failed.
bool close_listing(std::optional<formats::OutputFile>& file, bool failed) {
    // A listing that is not open has nothing to close, so only an earlier failed write counts
    // against it.
    if (!file || !file->is_open()) return !failed;
    try {
        file->close();
    } catch (const formats::FormatError&) {
        return false;
    }
    // A close that works does not make up for a line lost earlier.
    return !failed;
}

}  // namespace

// Both paths are stored before either file is created, because close names them in its errors.
// When neither file can be created, the error names the survey listing, which is tried first.
void SearchListings::open(const fs::path& survey_listing, const fs::path& summary_listing) {
    survey_path_ = survey_listing;
    summary_path_ = summary_listing;
    if (!create_listing(survey_.file, survey_listing)) {
        throw formats::FormatError("Cannot Write: " + survey_listing.string());
    }
    if (!create_listing(summary_.file, summary_listing)) {
        throw formats::FormatError("Cannot Write: " + summary_listing.string());
    }
}

void SearchListings::close() {
    // A write that failed on the way (a full disc included) is kept; the close sends what is
    // left and fails the same way.
    const bool survey_open = survey_.file && survey_.file->is_open();
    // The open states are read before closing changes them; a listing that was not open is never
    // reported.
    const bool summary_open = summary_.file && summary_.file->is_open();
    // Both listings are closed before either failure is thrown, so a failed survey listing does
    // not keep the summary from being closed. If both fail, only the survey listing is named.
    const bool survey_ok = close_listing(survey_.file, survey_.failed);
    const bool summary_ok = close_listing(summary_.file, summary_.failed);
    if (survey_open && !survey_ok) {
        throw formats::FormatError("Cannot Write: " + survey_path_.string());
    }
    if (summary_open && !summary_ok) {
        throw formats::FormatError("Cannot Write: " + summary_path_.string());
    }
}

void SearchListings::put(Listing& out, std::string_view line) {
    // Lines for a listing that is not open are dropped without an error. After the first failed
    // write the later lines are dropped too, so the file does not go on past a gap.
    if (!out.file || !out.file->is_open() || out.failed) return;
    try {
        out.file->write_line(line);
    } catch (const formats::FormatError&) {
        out.failed = true;
    }
}

void SearchListings::WRITE_OUT(int32_t flag, std::string_view line) {
    // Any flag other than 1 leaves out the empty line.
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

// Works in double and narrows to float at the end. 100,000 points give 3.8 and 1.4; 1,000 points
// would give 0.038 and 0.014, so both become 0.11. The floor holds up to 2,894 points for ASCII
// and 7,857 for binary.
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
    append_sums(text, counts);
    return text;
}

// Writes only the counts the layout has: six fields of 11 characters for Wyk, or the first three
// slots in fields of 13. The other slots of a hydrographic count are summed but not shown.
void HydWykSummary::append_sums(std::string& text, const Counts& counts) const {
    const int width = wyk_ ? kWykCountWidth : kHydCountWidth;
    for (int k = 0; k < count_fields(); ++k)
        formats::append_i(text, counts[static_cast<size_t>(k)], width);
}

// The survey listing gets only the title here, since add_hit repeats its column heads for each
// group.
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

// Prints the group's row in the window and summary and its totals under the surveys in the survey
// listing, then moves the sums on. Needs a group opened by add_hit. group_ itself stays set; the
// next add_hit replaces it.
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
    // The grand totals grow only here, so hits(), grand_totals() and estimate() leave out the
    // current group until it is closed.
    for (int k = 0; k < kWykCounts; ++k)
        grand_[static_cast<size_t>(k)] += group_sums_[static_cast<size_t>(k)];
    grand_surveys_ += group_surveys_;
    // The next group has to start from zero, or these surveys would be counted again.
    group_sums_ = Counts{};
    group_surveys_ = 0;
}

void HydWykSummary::add_hit(std::string_view group, std::string_view name, std::string_view id,
                            std::string_view survey_id, const Counts& counts) {
    // Compares with the previous hit only. Hits in the order A, B, A give three blocks, two of
    // them for A.
    if (!group_ || *group_ != group) {
        if (group_) close_group();
        // Copies are kept because the views belong to the caller, and close_group needs the name
        // after this call has ended. The name is that of the group's first hit.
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
    // The same string is refilled for each hit, which lets it reuse its storage during a long
    // walk.
    line_.assign(1, ' ');
    if (wyk_) {
        formats::append_a(line_, id, 8);
        line_ += "  ";
        formats::append_a(line_, survey_id, 8);
        line_ += "  ";
    } else {
        formats::append_a(line_, survey_id, 8);
        line_ += ' ';
    }
    append_sums(line_, counts);
    out_.survey(line_);
    for (int k = 0; k < kWykCounts; ++k)
        group_sums_[static_cast<size_t>(k)] += counts[static_cast<size_t>(k)];
    ++group_surveys_;
}

// Closes the last group first, as no later hit will do it and the grand totals would lack its
// surveys. Meant to be called once: group_ stays set, so a second call would print that group
// again with zero counts.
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

    // Uses slot 0 of the grand totals alone, navigation or bathymetry by layout, so it has to
    // follow close_group.
    const StorageEstimate mb = estimate();
    const std::string ascii =
        " " + format_a(format_f(mb.ascii_mb, 6, 1) + std::string(wyk_ ? kWykAscii : kHydAscii),
                       kEstimateLineWidth);
    const std::string binary =
        " " + format_f(mb.binary_mb, 6, 1) + std::string(wyk_ ? kWykBinary : kHydBinary);
    // The estimate goes to the two files and not to the window.
    out_.survey(ascii);
    out_.survey(binary);
    out_.summary(ascii);
    out_.summary(binary);
}

void HydWykSummary::write_no_hits() {
    out_.everywhere(" " + std::string(kNoDataFound));
}

}  // namespace tamvok
