// The search listings: the survey listing <key>.lsl and the summary listing <key>.lss in
// the search folder, text files of lines ended by CR LF. The summary lines also go to the
// worker's window. WRITE_OUT writes the criteria echo at the top of both; HydWykSummary
// writes the point-count summary of the hydrographic and Wyk searches, grouped by platform
// (zidorez) or coverage (wsearch).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/output_file.h"
#include "platform/console.h"

namespace tamvok {

class SearchListings {
  public:
    explicit SearchListings(platform::Console& window) : window_(window) {}

    // Creates (replaces) the survey listing, then the summary. Throws formats::FormatError
    // ("Cannot Write: <path>") naming the file that cannot be created.
    void open(const std::filesystem::path& survey_listing,
              const std::filesystem::path& summary_listing);
    bool is_open() const { return survey_.file && survey_.file->is_open(); }
    // Closes both listings. Throws formats::FormatError ("Cannot Write: <path>") naming a
    // listing whose writes or close failed.
    void close();

    // flag 1: an empty line first to the window, the summary and the survey listing; then
    // the line after one blank to the window, the summary and the survey listing.
    void WRITE_OUT(int32_t flag, std::string_view line);

    // One line to the window, the summary listing or the survey listing, as given.
    void window(std::string_view line);
    void summary(std::string_view line);
    void survey(std::string_view line);
    // The same line to the window and the summary.
    void window_and_summary(std::string_view line);
    // The same line to the window, the summary and the survey listing.
    void everywhere(std::string_view line);

    platform::Console& console() { return window_; }

  private:
    // A listing file; a failed write is kept and reported by close().
    struct Listing {
        std::optional<formats::OutputFile> file;
        bool failed = false;
    };
    static void put(Listing& out, std::string_view line);
    platform::Console& window_;
    Listing survey_;
    Listing summary_;
    std::filesystem::path survey_path_;
    std::filesystem::path summary_path_;
};

// The storage an extract of the search would need: N x 38 (ASCII) and N x 14 (binary)
// bytes in megabytes, each raised to 0.11 when smaller so that no listing shows less than
// 0.1.
struct StorageEstimate {
    float ascii_mb = 0;
    float binary_mb = 0;
};
StorageEstimate storage_estimate(int64_t points);

// The point-count summary of a hydrographic (three counts) or Wyk (six counts) search.
class HydWykSummary {
  public:
    static constexpr int kHydCounts = 3;  // navigation, soundings, features
    static constexpr int kWykCounts = 6;  // bathymetry, singlebeam, multibeam, lidar,
                                          // altimetry and satellite, features
    using Counts = std::array<int64_t, kWykCounts>;

    HydWykSummary(SearchListings& out, bool wyk) : out_(out), wyk_(wyk) {}

    // The heading lines before the walk.
    void write_headings();
    // A hit: closes the previous group and opens a new one when group differs from the
    // previous hit's (name: the group's name in the listings), then the survey's line.
    // Wyk: id the Wyk number; hydrographic: the platform names the group.
    void add_hit(std::string_view group, std::string_view name, std::string_view id,
                 std::string_view survey_id, const Counts& counts);
    // After the walk with hits: the last group, the grand totals and the storage estimate.
    void write_totals();
    // After the walk without hits.
    void write_no_hits();

    int64_t hits() const { return grand_surveys_; }
    const Counts& grand_totals() const { return grand_; }
    StorageEstimate estimate() const { return storage_estimate(grand_[0]); }

  private:
    int count_fields() const { return wyk_ ? kWykCounts : kHydCounts; }
    std::string sums(const Counts& counts) const;
    void append_sums(std::string& text, const Counts& counts) const;
    void close_group();

    SearchListings& out_;
    bool wyk_;
    std::optional<std::string> group_;  // none before the first hit
    std::string group_name_;
    Counts group_sums_{};
    int64_t group_surveys_ = 0;
    Counts grand_{};
    int64_t grand_surveys_ = 0;
    std::string line_;  // a survey's line, built in place
};

// The "No data with these criteria found" message.
inline constexpr std::string_view kNoDataFound = "No data with these criteria found";

}  // namespace tamvok
