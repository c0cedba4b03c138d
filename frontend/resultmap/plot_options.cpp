/*
 * Keeps the texts and words of the plot options in one table per button, and answers questions
 * about plot limits and existing plot files. plot_choice_dialog turns a table into the list shown
 * for a database kind, and plot_choice_word turns the chosen place back into a word; both go
 * through shown_places, so they agree only when given the same kind. For a PostScript plot,
 * existing_plot_files looks in the search folder and overwrite_plot_question words the prompt from
 * the names it found.
 */
#include "frontend/resultmap/plot_options.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace tamvok::frontend {

namespace fs = std::filesystem;

namespace {

// items and words run in parallel: words[i] is the option word of items[i], and the first pair is
// the default. An item added to one needs its word at the same place in the other.
struct ChoiceTable {
    std::string_view group_caption;
    std::string_view window_caption;
    std::string_view help;
    std::vector<std::string_view> items;
    std::vector<std::string_view> words;
};

const ChoiceTable& table(PlotChoice choice) {
    static const ChoiceTable framing{
        "Select Plot Framing: ",
        "Tamvok: Plot Framing",
        "h_pltfra",
        {"Single Plot of All Surveys (default)", "Separate Plots by Source",
         "Separate Plots by Platform", "Separate Plots by Survey",
         "Separate Survey Plots (survey area limits)"},
        {"SING", "SOUR", "PLAT", "SURV", "SLIM"}};
    static const ChoiceTable colour{
        "Select Color Option: ",
        "Tamvok: Plot Colors",
        "h_pltcol",
        {"Monochrome Plot (default)", "Color Code by Source", "Color Code by Platform",
         "Color Code by Survey"},
        {"mono", "sour", "plat", "surv"}};
    static const ChoiceTable parameter{
        "Select Parameter to Plot: ",
        "Tamvok: Plot Geophysical Parameters",
        "h_pltpar",
        {"Navigation (default)", "Bathymetry", "Magnetics", "Gravity", "Seismics",
         "SideScan/Refraction"},
        {"NAVIGATION", "BATHYMETRY", "MAGNETICS", "GRAVITY", "SEISMICS", "SSCAN/REFR"}};
    switch (choice) {
        case PlotChoice::kFraming:
            return framing;
        case PlotChoice::kColour:
            return colour;
        case PlotChoice::kParameter:
            // Leaving the switch here makes the parameter table the fallback, so each path returns
            // a table.
            break;
    }
    return parameter;
}

// The places of the full list shown for a kind (framing and colour lists have the source
// item at 1 and the platform item at 2).
std::vector<int> shown_places(PlotChoice choice, uint8_t database_kind) {
    // Dropping an item moves the later ones up: a Wyk framing list has places 0, 1, 3 and 4, so
    // shown index 2 means "SURV".
    std::vector<int> places;
    const int n = static_cast<int>(table(choice).items.size());
    for (int i = 0; i < n; ++i) {
        if (choice != PlotChoice::kParameter) {
            if (i == 1 && database_kind == kPlotKindHydrographic) continue;
            if (i == 2 && database_kind == kPlotKindWyk) continue;
        }
        places.push_back(i);
    }
    return places;
}

// The parameter item of a word, the older parameter words included.
int parameter_place(std::string_view word) {
    // The row order must match the parameter items, as the row number is returned as the item's
    // place.
    static const std::array<std::array<std::string_view, 2>, 6> words = {{
        {"NAVIGATION", "NAVIGATION"},
        {"BATHYMETRY", "TOTAL-FIELD"},
        {"MAGNETICS", "XYZ-COMP"},
        {"GRAVITY", "DHZ-COMP"},
        {"SEISMICS", "RES-FIELD"},
        {"SSCAN/REFR", "RADIOMETRICS"},
    }};
    for (size_t i = 0; i < words.size(); ++i) {
        if (word == words[i][0] || word == words[i][1]) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

const std::vector<std::string_view>& plot_choice_words(PlotChoice choice) {
    return table(choice).words;
}

std::string_view plot_choice_default(PlotChoice choice) {
    return table(choice).words.front();
}

PlotChoiceDialog plot_choice_dialog(PlotChoice choice, uint8_t database_kind,
                                    std::string_view current_word) {
    const ChoiceTable& t = table(choice);
    PlotChoiceDialog d;
    d.group_caption = t.group_caption;
    d.window_caption = t.window_caption;
    d.help = t.help;
    const std::vector<int> places = shown_places(choice, database_kind);
    for (int place : places) d.items.emplace_back(t.items[static_cast<size_t>(place)]);
    if (choice == PlotChoice::kParameter) {
        // The parameter list is shown whole, so a place in the full list is also the shown place.
        // An unknown word selects the first item.
        d.preselected = parameter_place(current_word);
    } else {
        // A word whose item is left out, such as "SOUR" for a hydrographic database, matches
        // nothing and preselected stays -1.
        for (size_t i = 0; i < places.size(); ++i) {
            if (t.words[static_cast<size_t>(places[i])] == current_word) {
                d.preselected = static_cast<int>(i);
            }
        }
    }
    return d;
}

std::string plot_choice_word(PlotChoice choice, uint8_t database_kind, int shown_index) {
    const std::vector<int> places = shown_places(choice, database_kind);
    // The check is against the shortened list: a Wyk colour list has three items, so index 3 gives
    // an empty word.
    if (shown_index < 0 || shown_index >= static_cast<int>(places.size())) return {};
    return std::string(table(choice).words[static_cast<size_t>(places[static_cast<size_t>(shown_index)])]);
}

int plot_parameter_index(std::string_view word) {
    const std::vector<std::string_view>& words = table(PlotChoice::kParameter).words;
    const auto found = std::find(words.begin(), words.end(), word);
    // Positions count from 1 to suit has_parameter: "GRAVITY" is at 3 and gives 4.
    return found == words.end() ? 1 : static_cast<int>(found - words.begin()) + 1;
}

TMapLimits default_plot_limits(int area_count, uint8_t database_kind, const TMapLimits& search,
                               const TMapLimits& survey) {
    return area_count > 0 && database_kind != kPlotKindHydrographic ? search : survey;
}

std::string_view area_row_caption(int area_count, uint8_t database_kind) {
    return area_count > 0 && database_kind != kPlotKindHydrographic
               ? "Area Limits for Plot (default: Search Limits)...."
               : "Area Limits for Plot (default: Survey Limits)....";
}

bool same_plot_limits(const TMapLimits& entered, const TMapLimits& defaults) {
    return entered.top == defaults.top && entered.bottom == defaults.bottom &&
           entered.left == defaults.left && entered.right == defaults.right &&
           entered.lon360 == defaults.lon360;
}

std::vector<std::string> existing_plot_files(const fs::path& search_folder, std::string_view key,
                                             std::string_view title, std::string_view framing) {
    const std::string k(key);
    std::vector<std::string> names = {k + ".ps"};
    // The empty check must come first, since front() needs a character.
    const bool maintainer = !title.empty() && title.front() == '_';
    const bool frames = framing != "SING";
    if (maintainer) {
        names.push_back(k + ".dat");
        names.push_back(k + ".inf");
        if (frames) names.push_back(k + ".scr");
    }
    if (key.substr(0, 5) == "DEBUG") names.push_back(k + ".chk");

    std::vector<std::string> found;
    // With an error code the file checks do not throw; a missing folder or a failed check counts
    // as no file found.
    std::error_code ec;
    for (const std::string& name : names) {
        if (fs::is_regular_file(search_folder / name, ec)) found.push_back(name);
    }
    if (maintainer && frames) {
        for (fs::directory_iterator it(search_folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() != ".ps" || !it->is_regular_file(ec)) continue;
            const std::string name = p.filename().string();
            // The key's own .ps file may already have been found by name above and turns up again
            // in this scan.
            if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
        }
    }
    // Folder order is unspecified, so sorting fixes which names the question shows first.
    std::sort(found.begin(), found.end());
    return found;
}

// A lone .ps file of the key gets the short question. Other lists are spelled out up to ten names,
// so 13 files give ten lines and "and 3 more". An empty list would still ask, so call this only
// when files were found.
std::string overwrite_plot_question(std::string_view key, const std::vector<std::string>& files) {
    if (files.size() == 1 && files.front() == std::string(key) + ".ps") {
        return "A Postscript plot file for this key exists. Overwrite?";
    }
    std::string text = "Plot files for this key exist in the search folder:\r\n";
    const size_t shown = std::min<size_t>(files.size(), 10);
    for (size_t i = 0; i < shown; ++i) text += "  " + files[i] + "\r\n";
    if (files.size() > shown) {
        text += "  and " + std::to_string(files.size() - shown) + " more\r\n";
    }
    text += "Overwrite?";
    return text;
}

}  // namespace tamvok::frontend
