// The title block around the map square (search key, title, plotted parameter and
// projection; for per-survey frames the survey's source, platform, dates, ids and
// parameters; for source and platform frames the source and platform) and the legend of a
// colour-coded plot below the map. Texts are placed in plot units of the page, before the
// map's own translate.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/header_set.h"
#include "orvelle/plot_inventory.h"
#include "orvelle/projection.h"
#include "orvelle/ps_output.h"

namespace tamvok::orvelle {

// "KEY " and the 8-character key, or 12 blanks for a key beginning "_".
std::string key_label(std::string_view key);
// The survey's dates (17 characters) from its header lines.
std::string survey_dates(PlotKind kind, const formats::HEADER_RECORD_SET& header);
// The names of the survey's parameters at their columns (60 characters), from flags 2-6.
std::string parameter_list(PlotKind kind, const std::array<int, 6>& flags);

struct TitleTexts {
    std::string key;         // 8
    std::string title;       // 24
    std::string parameter;   // 12
    std::string projection;  // 19
};

struct SurveyTexts {
    std::string source;      // 24
    std::string platform;    // 21
    std::string dates;       // 17
    std::string vask;        // 8
    std::string survey_id;   // 8
    std::string parameters;  // 60
};

// The heading of every frame: key, title, parameter word and projection name.
void write_title_heading(PsWriter& ps, const TitleTexts& texts);
// The survey, source or platform texts of the framing ("SURV" and "SLIM", "SOUR", "PLAT";
// nothing for "SING" or another word).
void write_title_framing(PsWriter& ps, std::string_view framing, const SurveyTexts& survey);

// The legend of a frame: entries in rows below the map, in the pen of their track.
class Legend {
  public:
    // The legend's rows end above the page's bottom edge.
    static constexpr int kRows = 16;

    // A new frame: row 1, column 0.
    void reset() {
        row_ = 1;
        column_ = 0;
    }
    // One entry: text as passed (written in full), width its significant characters (8 for
    // ids, 21 for platforms, 24 for sources). False when the legend is full and nothing was
    // written.
    bool WRITE_LEGEND(PsWriter& ps, const FrameProjection& projection, std::string_view text,
                      int width);
    int row() const { return row_; }
    int column() const { return column_; }

  private:
    int row_ = 1;
    int column_ = 0;
};

}  // namespace tamvok::orvelle
