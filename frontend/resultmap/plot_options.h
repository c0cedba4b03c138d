// The plot options of the open search and what the plot-options dialog does with them,
// free of any window: the option words, the choices each button offers for a database kind
// and how a choice maps back to the word, the default plot limits and the limits marker,
// and the files a PostScript plot run may write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "windowed_common/map_limits.h"

namespace tamvok::frontend {

using windowed::TMapLimits;

// Database kind codes of the front-end.
inline constexpr uint8_t kPlotKindAro88 = 2;
inline constexpr uint8_t kPlotKindTrackline = 3;
inline constexpr uint8_t kPlotKindTrackline2 = 4;
inline constexpr uint8_t kPlotKindHydrographic = 5;
inline constexpr uint8_t kPlotKindWyk = 6;

// The three option buttons that choose through the radio dialog.
enum class PlotChoice { kFraming, kColour, kParameter };

// What the radio dialog shows for a button.
struct PlotChoiceDialog {
    std::string group_caption;
    std::string window_caption;
    std::string help;
    std::vector<std::string> items;  // as shown (the source or platform item left out)
    int preselected = -1;            // the current option's place in the shown list
};

// The option words in the order of the full item lists.
const std::vector<std::string_view>& plot_choice_words(PlotChoice choice);
// The default word of each option ("SING", "mono", "NAVIGATION").
std::string_view plot_choice_default(PlotChoice choice);

// The radio dialog of a button for a database kind, with the current word preselected.
// Framing and colour leave out the source item for hydrographic databases and the platform
// item for Wyk databases.
PlotChoiceDialog plot_choice_dialog(PlotChoice choice, uint8_t database_kind,
                                    std::string_view current_word);
// The word of the item chosen in the shown list (index from 0), mapped back to the full
// list; empty for an index outside the list.
std::string plot_choice_word(PlotChoice choice, uint8_t database_kind, int shown_index);

// The plotted-parameter index (1..6) of a parameter word; 1 for a word not in the list.
int plot_parameter_index(std::string_view word);

// The default plot limits: the search limits when there is at least one search area and the
// database is not hydrographic, else the survey limits.
TMapLimits default_plot_limits(int area_count, uint8_t database_kind, const TMapLimits& search,
                               const TMapLimits& survey);
// The caption of the area row for those defaults.
std::string_view area_row_caption(int area_count, uint8_t database_kind);
// Whether entered plot limits equal the default ones (edges and 0..360 flag): the limits
// marker is then cleared, else it becomes "SET".
bool same_plot_limits(const TMapLimits& entered, const TMapLimits& defaults);

// The limits marker word.
inline constexpr std::string_view kLimitsSet = "SET";

// The files of a PostScript plot run that exist already in the search folder and that the
// run may write over: <key>.ps; for a maintainer's search (its title begins "_") the
// Lamont-negative lists <key>.dat and <key>.inf and, unless the framing is "SING", the
// conversion script <key>.scr and every other .ps file of the folder (frame files are named
// by survey, platform or source); for a key beginning "DEBUG" the diagnostics <key>.chk.
// Names only, sorted.
std::vector<std::string> existing_plot_files(const std::filesystem::path& search_folder,
                                             std::string_view key, std::string_view title,
                                             std::string_view framing);
// The question before such files are written over.
std::string overwrite_plot_question(std::string_view key, const std::vector<std::string>& files);

}  // namespace tamvok::frontend
