/*
 * Decides which coastline file a map draws and how finely, and finds the folder that holds the
 * files. ChooseCoastForView runs the whole path: its first call locates the folder and notes which
 * sets exist, then each call measures the view, takes a suggestion, steps down to a set that is
 * there and fills the outputs through SelectSet. ReadFolders has to run before that, since no file
 * is found in an empty CoastFolder. Questions to the person go through CoastLocatorUi, and a newly
 * found folder is written to the initialisation file.
 */
#include "windowed_common/coast_choice.h"

#include <QFileDialog>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/paths.h"
#include "platform/volume_roots.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/message_windows.h"

namespace tamvok::windowed {

namespace {

namespace fs = std::filesystem;

struct SetInfo {
    const char* file;
    const char* title;
};
// The index is the set number, so the order must match kCoastNone to kCoastUs.
constexpr SetInfo kSets[4] = {{"", "No Coastlines"},
                              {"plimex.b00", "Plimexs World Coastline"},
                              {"kfs1mres.b00", "Kelp Fringe Shoreline"},
                              {"zuvconus.b00", "ZUV U.S. Shoreline"}};

// Tolerance in degrees by resolution item (rows) and set 1..3 (columns).
constexpr double kTolerance[7][3] = {
    {-1, -1, -1},    {0.1, 0.01, 0.005}, {0.2, 0.05, 0.01}, {0.5, 0.1, 0.05},
    {1.0, 0.5, 0.1}, {2.0, 1.0, 0.5},    {4.0, 2.0, 1.0},
};

// The cast cuts toward zero, so half a unit is first added away from zero. This way -66.62 gives
// -66620000 even when the product falls just short of it.
constexpr int32_t Udeg(double degrees) {
    return static_cast<int32_t>(degrees * 1'000'000 + (degrees < 0 ? -0.5 : 0.5));
}

// Each vertex is latitude, then longitude. The first vertex is not repeated at the end, because
// PointInPolygon joins the last one to it.
constexpr std::array<PolygonVertex, 22> kUsShoreline = {{
    {Udeg(47.07), Udeg(-66.62)},  {Udeg(44.46), Udeg(-66.62)},  {Udeg(42.97), Udeg(-69.96)},
    {Udeg(41.61), Udeg(-69.53)},  {Udeg(39.93), Udeg(-73.74)},  {Udeg(36.95), Udeg(-75.54)},
    {Udeg(35.03), Udeg(-75.29)},  {Udeg(30.68), Udeg(-81.11)},  {Udeg(26.70), Udeg(-80.00)},
    {Udeg(24.60), Udeg(-80.20)},  {Udeg(24.40), Udeg(-82.40)},  {Udeg(29.20), Udeg(-83.78)},
    {Udeg(28.70), Udeg(-89.72)},  {Udeg(29.20), Udeg(-94.00)},  {Udeg(24.97), Udeg(-96.97)},
    {Udeg(32.42), Udeg(-115.05)}, {Udeg(32.42), Udeg(-118.52)}, {Udeg(33.91), Udeg(-121.00)},
    {Udeg(40.24), Udeg(-125.27)}, {Udeg(48.68), Udeg(-124.96)}, {Udeg(49.12), Udeg(-121.31)},
    {Udeg(49.43), Udeg(-85.45)},
}};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool SameFolder(std::string_view a, std::string_view b) {
    return Lower(platform::folder_with_slash(a)) == Lower(platform::folder_with_slash(b));
}

std::string ParentFolder(const fs::path& file) {
    return platform::folder_with_slash(file.parent_path().string());
}

}  // namespace

// Numbers outside 0 to 3 give an empty name, which includes the imported sets 4 and 5.
const char* CoastSetFile(int set) {
    return set >= 0 && set <= 3 ? kSets[set].file : "";
}
const char* CoastSetTitle(int set) {
    return set >= 0 && set <= 3 ? kSets[set].title : "";
}

int CoastResolutionItem(int resolution) {
    for (size_t i = 0; i < kCoastResolutions.size(); ++i) {
        if (kCoastResolutions[i] == resolution) return static_cast<int>(i);
    }
    return -1;
}

double CoastToleranceFor(int set, int resolution) {
    const int item = CoastResolutionItem(resolution);
    if (set < 1 || set > 3 || item < 0) return -1.0;
    // Set 0 has no column, hence the shift by one: set 2 at resolution 5 is item 3, so row 3,
    // column 1 gives 0.1 degrees.
    return kTolerance[item][set - 1];
}

const std::array<PolygonVertex, 22>& UsShorelinePolygon() {
    return kUsShoreline;
}

bool IsUsView(const TMapLimits& v) {
    if (v.top > 49'300'000 || v.bottom < 24'300'000) return false;
    if (v.left < -117'000'000 && v.right > -117'000'000 && v.bottom < 32'500'000) return false;
    const std::pair<int32_t, int32_t> corners[4] = {
        {v.top, v.left}, {v.top, v.right}, {v.bottom, v.right}, {v.bottom, v.left}};
    // Only the corners are tested, so a view that overlaps the area without having a corner in it
    // is not a US view.
    for (auto [lat, lon] : corners) {
        if (PointInPolygon(kUsShoreline, lat, lon)) return true;
    }
    return false;
}

int64_t NormalisedCoastExtent(const TMapLimits& view, int32_t window_width, int32_t window_height) {
    const int64_t h = int64_t{view.top} - view.bottom;
    int64_t w = int64_t{view.right} - view.left;
    // A view from 170 to -170 degrees gives -340 million, which becomes 20 million, its real width
    // of 20 degrees.
    if (w < 0) w += k360_udeg;  // across 180 degrees without its flag
    const double width = window_width > 0 ? window_width : 800.0;
    const double height = window_height > 0 ? window_height : 600.0;
    // A view 40 degrees wide and 20 high in a window 1600 wide counts as 40 * 800 / 1600 = 20
    // degrees: the larger window shows more detail. Equal sides use the height.
    const double e =
        h < w ? static_cast<double>(w) * 800.0 / width : static_cast<double>(h) * 600.0 / height;
    return static_cast<int64_t>(std::nearbyint(std::min(e, 9.0e18)));
}

// The limits are tested from the largest down and are exclusive, so exactly 90 degrees falls to
// the next line and gives resolution 7. The US set comes into play only at 5 degrees or less: a 3
// degree US view gives set 3 at resolution 2, the same view elsewhere set 2 at resolution 1.
CoastSuggestion SuggestCoast(int64_t e, bool us_view) {
    if (e > 600'000'000) return {kCoastWorld, 11};
    if (e > 500'000'000) return {kCoastWorld, 7};
    if (e > 300'000'000) return {kCoastWorld, 5};
    if (e > 150'000'000) return {kCoastWorld, 1};
    if (e > 90'000'000) return {kCoastShoreline, 11};
    if (e > 60'000'000) return {kCoastShoreline, 7};
    if (e > 30'000'000) return {kCoastShoreline, 5};
    if (e > 15'000'000) return {kCoastShoreline, 3};
    if (e > 5'000'000) return {kCoastShoreline, 2};
    if (us_view) return {kCoastUs, e > 1'000'000 ? 2 : 1};
    return {kCoastShoreline, 1};
}

std::string SetupDiscText() {
    return std::string("TAMVOK Coastlines Not Found!") + std::string(CRLF) +
           "Please Load TAMVOK SETUP CD/DVD Version 4.1 or 5.0" + std::string(CRLF) +
           std::string(CRLF) + "( Or use Browse to locate Coastline files with Dialog)";
}

Answer PromptedCoastLocator::AskForSetupDisc() {
    return message_dlg(SetupDiscText(), BoxKind::kWarning,
                       {Answer::kOk, Answer::kCancel, Answer::kBrowse}, Answer::kOk,
                       Answer::kCancel);
}

std::optional<fs::path> PromptedCoastLocator::BrowseForCoastFile(const std::string& title,
                                                                 const std::string& folder,
                                                                 const std::string& file) {
    QFileDialog dialog(nullptr, QString::fromStdString(title), QString::fromStdString(folder),
                       QStringLiteral("TAMVOK Coastlines Files (*.b00)"));
    dialog.setObjectName(QStringLiteral("cdialogOpenCoast"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.selectFile(QString::fromStdString(file));
    if (run_modal(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return fs::path(chosen.first().toStdString());
}

std::optional<fs::path> CoastChoice::FindCoastFile(const std::string& folder,
                                                   const std::string& file) {
    if (folder.empty() || file.empty()) return std::nullopt;
    std::optional<fs::path> found = platform::find_nocase(folder, file);
    std::error_code ec;
    // The error code form turns a failed check into "not found" instead of an exception, and a
    // folder that bears the file's name is refused.
    if (found && fs::is_regular_file(*found, ec)) return found;
    return std::nullopt;
}

void CoastChoice::ReadFolders() {
    std::string coast = IniFile().ReadString("Path", "COAST", "");
    // Without a COAST entry the files are expected in the software folder.
    if (coast.empty()) coast = Paths[kPathSoftware];
    CoastFolder = platform::folder_with_slash(coast);
    std::string setup = RemoveTilde(IniFile().ReadString("Path", "SETUPCD", ""));
    setup = platform::folder_with_slash(setup);
    // A setup folder given as the disc's "tmvk/" folder stands for the disc's root.
    if (setup.size() > 5 && Lower(setup.substr(setup.size() - 5)) == "tmvk/" &&
        setup[setup.size() - 6] == '/') {
        // "/media/disc/tmvk/" becomes "/media/disc/", while "/media/mytmvk/" stays whole because
        // no slash stands before the last five characters. LocateCoastFolder adds "tmvk/" itself,
        // so leaving it here would double it.
        setup = setup.substr(0, setup.size() - 5);
    }
    SetupCdRoot = setup;
}

// Nothing is asked when the file is already in CoastFolder. Otherwise the disc is asked for if the
// folder lies on it, and in all other cases, or when the person answers Browse, a file dialog
// opens.
bool CoastChoice::LocateCoastFolder(const std::string& file, CoastLocatorUi& ui) {
    std::string folder = CoastFolder;
    if (!FindCoastFile(folder, file)) {
        bool browse = true;
        if (!SetupCdRoot.empty() && SameFolder(folder, SetupCdRoot + "tmvk/")) {
            // The coastlines are read from the setup disc: ask for it until it is there.
            browse = false;
            bool found = false;
            while (!found) {
                const Answer answer = ui.AskForSetupDisc();
                if (answer == Answer::kBrowse) {
                    browse = true;
                    break;
                }
                if (answer != Answer::kOk) return false;
                std::vector<std::string> places = platform::volume_candidate_folders();
                // The configured root is tried before the mounted volumes. When no place has the
                // file, the outer loop asks again.
                places.insert(places.begin(), SetupCdRoot);
                for (const std::string& place : places) {
                    if (std::optional<fs::path> f = platform::find_nocase(place, "tmvk/" + file)) {
                        folder = ParentFolder(*f);
                        found = true;
                        break;
                    }
                }
            }
        }
        if (browse) {
            for (;;) {
                std::optional<fs::path> chosen =
                    ui.BrowseForCoastFile("Find TAMVOK Coastlines File: " + file, folder, file);
                if (!chosen) return false;
                // A file with another name reopens the dialog. The loop ends only with the wanted
                // file or a cancel.
                if (Lower(chosen->filename().string()) != Lower(file)) continue;
                folder = ParentFolder(*chosen);
                if (FindCoastFile(folder, file)) break;
            }
        }
    }
    // The entry is written only when the folder differs by more than letter case, so a normal
    // start leaves the initialisation file alone.
    if (!SameFolder(folder, CoastFolder)) {
        CoastFolder = platform::folder_with_slash(folder);
        if (!CoastFolder.empty()) {
            IniFile().WriteString("Path", "COAST", CoastFolder);
            FlushIniFile();
        }
    }
    return true;
}

void CoastChoice::SelectSet(int set) {
    // Clamping comes before the narrowing, as -1 would otherwise wrap to 255 instead of becoming
    // set 0.
    CoastSet = static_cast<uint8_t>(std::clamp(set, 0, 3));
    CoastChoiceFile = CoastSetFile(CoastSet);
    CoastChoiceTitle = CoastSetTitle(CoastSet);
    // The path is cleared first, so a missing file leaves it empty while the file name and title
    // are still those of the set.
    CoastChoicePath.clear();
    if (CoastSet != kCoastNone) {
        if (std::optional<fs::path> found = FindCoastFile(CoastFolder, CoastChoiceFile)) {
            CoastChoicePath = found->string();
        }
    }
}

bool CoastChoice::ChooseCoastForView(CoastLocatorUi& ui) {
    if (!CoastFilesChecked) {
        // Marked before the search, so a person who gives up is not asked again at the next
        // drawing. Later calls find only set 0 enabled and end there.
        CoastFilesChecked = true;
        if (!LocateCoastFolder(CoastSetFile(kCoastWorld), ui)) {
            CoastSet = kCoastNone;
            CoastChoicePath.clear();
            SetEnabled = {true, false, false, false};
            return false;
        }
        // The world set needs no check, since the folder was just located by its file.
        SetEnabled[kCoastShoreline] =
            FindCoastFile(CoastFolder, CoastSetFile(kCoastShoreline)).has_value();
        SetEnabled[kCoastUs] = FindCoastFile(CoastFolder, CoastSetFile(kCoastUs)).has_value();
    }
    // The missing file is considered before the suggestion: a 3 degree US view then gets the
    // shoreline set at resolution 1, where stepping down from set 3 would have kept resolution 2.
    const bool us = SetEnabled[kCoastUs] && IsUsView(CoastView);
    const CoastSuggestion s =
        SuggestCoast(NormalisedCoastExtent(CoastView, CoastWindowWidth, CoastWindowHeight), us);
    // A set whose file is missing gives way to the next lower one, ending at 0 at the latest.
    int set = s.set;
    while (set > 0 && !SetEnabled[set]) --set;
    SelectSet(set);
    CoastChoiceResolution = static_cast<int16_t>(s.resolution);
    // The tolerance belongs to the set after stepping down. A 40 degree view suggests set 2 at
    // resolution 5 (0.1 degrees), but if set 1 has to serve, it is 0.5.
    CoastTolerance = CoastToleranceFor(set, s.resolution);
    return true;
}

CoastChoice& TheCoastChoice() {
    // Created at the first call and shared by all callers, so the folder check and the outputs
    // carry over from one map to the next.
    static CoastChoice choice;
    return choice;
}

}  // namespace tamvok::windowed
