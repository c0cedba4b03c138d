// The coastline choice: which binary coastline file a map shows and at what resolution,
// suggested from the size of the view and of the window each time a map is drawn; where the
// coastline folder is (asking for the setup disc or a browse when the files are not where
// the initialisation file says). The dialog that lets the user override the suggestion is
// TdialogChooseCoast (choose_coast_dialog.h).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "windowed_common/general_helpers.h"
#include "windowed_common/map_limits.h"
#include "windowed_common/prompter.h"

namespace tamvok::windowed {

// Coastline sets.
inline constexpr uint8_t kCoastNone = 0;
inline constexpr uint8_t kCoastWorld = 1;      // plimex.b00
inline constexpr uint8_t kCoastShoreline = 2;  // kfs1mres.b00
inline constexpr uint8_t kCoastUs = 3;         // zuvconus.b00
inline constexpr uint8_t kCoastImported = 4;   // an imported line shapefile
inline constexpr uint8_t kCoastImportedZ = 5;  // an imported line shapefile with Z values

// Sets 4 and 5: an imported shapefile coast, which the hosts' redraws leave as it is.
inline bool IsImportedCoast(uint8_t set) {
    return set == kCoastImported || set == kCoastImportedZ;
}

// The file name and description of sets 0 to 3 ("" and "No Coastlines" for set 0).
const char* CoastSetFile(int set);
const char* CoastSetTitle(int set);

// The resolutions (Full, High, Medium-High, Medium, Medium-Low, Low, Crude) and the item of
// each in the resolution list; -1 for a value that is none of them.
inline constexpr std::array<int, 7> kCoastResolutions = {1, 2, 3, 5, 7, 11, 13};
int CoastResolutionItem(int resolution);
// The tolerance in degrees of a set at a resolution (-1: none, for set 0 and "Full").
double CoastToleranceFor(int set, int resolution);

// The area served by the US shoreline (set 3): 22 vertices.
const std::array<PolygonVertex, 22>& UsShorelinePolygon();
// A view is a US view when one of its corners lies in that area, unless it reaches north
// of 49.3 or south of 24.3 degrees, or crosses 117 degrees west south of 32.5 degrees.
bool IsUsView(const TMapLimits& view);
// The view's extent taken per 800 x 600 window, in micro-degrees: the width scaled by
// 800 / window width when the view is wider than high, else the height by 600 / window
// height. A view across 180 degrees kept without its 0..360 flag counts its real width; a
// window size of 0 or less counts as 800 x 600.
int64_t NormalisedCoastExtent(const TMapLimits& view, int32_t window_width, int32_t window_height);

struct CoastSuggestion {
    int set = kCoastNone;
    int resolution = 1;
    bool operator==(const CoastSuggestion&) const = default;
};
CoastSuggestion SuggestCoast(int64_t extent_udeg, bool us_view);

// What locating the coastline folder asks of the person.
class CoastLocatorUi {
  public:
    virtual ~CoastLocatorUi() = default;
    // "TAMVOK Coastlines Not Found! ..." with OK (the disc is in), Cancel and Browse.
    virtual Answer AskForSetupDisc() = 0;
    // An open dialog for a coastline file; nothing when cancelled.
    virtual std::optional<std::filesystem::path> BrowseForCoastFile(const std::string& title,
                                                                    const std::string& folder,
                                                                    const std::string& file) = 0;
};

// The same through the prompter seam: the message box and a file dialog run by run_modal.
class PromptedCoastLocator : public CoastLocatorUi {
  public:
    Answer AskForSetupDisc() override;
    std::optional<std::filesystem::path> BrowseForCoastFile(const std::string& title,
                                                            const std::string& folder,
                                                            const std::string& file) override;
};

// The text of the setup disc box.
std::string SetupDiscText();

// The coastline choice's state (one per program) and its two routines.
class CoastChoice {
  public:
    // Inputs: the view to draw and the map window's size.
    TMapLimits CoastView = TMapLimits::world180();
    int32_t CoastWindowWidth = 800;
    int32_t CoastWindowHeight = 600;
    // Outputs (CoastSet also set by the map window's shapefile import).
    uint8_t CoastSet = kCoastNone;
    int16_t CoastChoiceResolution = 1;
    double CoastTolerance = -1.0;
    std::string CoastChoicePath;  // CoastFolder + the set's file as found on disc; empty for set 0
    std::string CoastChoiceFile;
    std::string CoastChoiceTitle;
    // [Path] COAST (or the software folder), with "/"; and the setup disc's root.
    std::string CoastFolder;
    std::string SetupCdRoot;
    bool CoastFilesChecked = false;
    // Whether the radio button of each of sets 0..3 is enabled.
    std::array<bool, 4> SetEnabled = {true, true, true, true};

    // Reads CoastFolder ([Path] COAST, else the software folder of the folder table) and
    // SetupCdRoot ([Path] SETUPCD without its first "~").
    void ReadFolders();
    // Suggests a set and a resolution for CoastView in a window of CoastWindowWidth x
    // CoastWindowHeight, and sets the outputs (the tolerance follows the resolution). The
    // first call checks once which files are there; when the world coastline cannot be
    // located it returns false and every later call chooses set 0.
    bool ChooseCoastForView(CoastLocatorUi& ui);
    // Finds the folder that holds file (without regard to case): CoastFolder, the setup
    // disc on the mounted volumes when CoastFolder lies on it, or a folder the user browses
    // to. A new folder becomes CoastFolder and [Path] COAST. False when the user gives up
    // (or no one can answer).
    bool LocateCoastFolder(const std::string& file, CoastLocatorUi& ui);
    // The outputs for a set (file, description and path; all empty for set 0 and for a file
    // that is not there).
    void SelectSet(int set);
    // The path of file in folder as it is on disc (found without regard to case).
    static std::optional<std::filesystem::path> FindCoastFile(const std::string& folder,
                                                              const std::string& file);
};

// The program's coastline choice.
CoastChoice& TheCoastChoice();

}  // namespace tamvok::windowed
