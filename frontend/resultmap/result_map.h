// The front-end's map window (TformQvMapX, "Tamvok"), derived from the base map window
// without shapefile import. It is shown modally in one of two modes:
//   mode 1, area selection: the search criteria editor opens it so that the user draws or
//           types the search areas (boxes and polygons) of the criteria;
//   mode 2, result plot: the plot options open it to draw the surveys of the search results
//           from the database inventory, frame by frame, coloured by source, platform or
//           survey, with a legend and optional reference data.
// The window takes its inputs and gives its outputs through plain members; the caller copies
// them from and to the front-end state (PrepareAreaSelection, PrepareScreenPlot). The search
// areas are edited on a copy: Cancel leaves the caller's polygons as they were.
//
// ShowModal runs the window through the prompter seam inside a small dialog named
// "formQvMapX", so tests drive it with on_dialog("formQvMapX", ...).
#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/criteria.h"
#include "frontend/resultmap/plot_frames.h"
#include "frontend/resultmap/plot_legend.h"
#include "frontend/resultmap/plot_surveys.h"
#include "frontend/resultmap/reference_data.h"
#include "frontend/resultmap/search_areas.h"
#include "windowed_common/qv_map.h"

class QAction;
class QActionGroup;
class QFileDialog;
class QToolButton;

namespace tamvok::frontend {

// The modal results the window gives (the suite's mrOk and mrCancel).
inline constexpr int kMapOk = QDialog::Accepted;
inline constexpr int kMapCancel = QDialog::Rejected;

// Selection states of the area selection.
enum SelectionState : uint8_t {
    kSelectIdle = 1,
    kSelectPolygonArmed = 2,
    kSelectPolygonClicking = 3,
    kSelectBoxArmed = 5,
    kSelectBoxDragging = 6,
};

// The plot commands (menu items, speed buttons, and the plot options' first frame).
enum class PlotCommand { kFromOptions, kFirst, kPrevious, kNext, kRePlot, kReferenceData };

// A box typed in the lat/lon dialog: north, south, west, east in degrees, east above west
// (above 180 for a box across 180 degrees).
struct AreaBoxEntry {
    double north = 0, south = 0, west = 0, east = 0;
};

class TformQvMapX : public windowed::TformQvMap_noshp {
    Q_OBJECT
  public:
    explicit TformQvMapX(QWidget* parent = nullptr);
    ~TformQvMapX() override;

    // --- Inputs and outputs -------------------------------------------------------------------
    uint8_t MapMode = 1;  // 1 area selection, 2 result plot
    uint8_t DatabaseKind = 0;
    std::string DatabaseName;
    std::string SearchKey;
    // The search areas: edited in mode 1, drawn over the plot in mode 2.
    SearchAreas Areas;
    // Mode 1 output on Accept: the extent of every stored point (kind 9).
    windowed::TMapLimits AcceptedExtent;
    // Mode 2: the search results, plot options and limits.
    std::vector<PlotRecord> Results;
    std::string Framing{"SING"};
    std::string ColourWord{"mono"};
    std::string ParameterWord{"NAVIGATION"};
    int ParameterIndex = 1;
    windowed::TMapLimits PlotLimits = windowed::TMapLimits::world180();
    windowed::TMapLimits SearchLimits = windowed::TMapLimits::world180();
    // The inventory the plot reads (opened by PrepareScreenPlot, closed when the window
    // closes).
    std::unique_ptr<PlotInventory> Inventory;
    // The dialogs the window asks through, set by the front-end: a typed box (the lat/lon
    // dialog in mode 3 over the given view) and a typed polygon (the polygon entry dialog,
    // given the view's 0..360 flag and the database kind). Nothing: cancelled.
    std::function<std::optional<AreaBoxEntry>(const windowed::TMapLimits& view)> BoxEntry;
    std::function<std::optional<std::vector<formats::CriteriaVertex>>(bool view_0_360,
                                                                      uint8_t kind)>
        PolygonEntry;
    // The result of the last ShowModal.
    int ModalResult = 0;

    // --- Window state -------------------------------------------------------------------------
    uint8_t SelectionState = kSelectIdle;
    int LineWidthSetting = 1;  // 1, 2 or 3
    bool LineWidthAuto = true;
    int LineWidthDrawn = 1;  // the width of the last drawing (Auto resolved)
    int RefPointStyle = kRefStyleTwoPixels;
    QColor RefPointColour = money_green();
    std::string HelpKeyword;
    // Frame state.
    PlotFrame Frame;
    std::vector<PlotRecord> FrameRecords;  // copies of the records drawn in the frame
    int FrameCount = 0;
    int FirstStart = 0;
    std::string ReferenceFile;
    std::optional<XyzReferenceForm> ReferenceXyzForm;
    // Per record of the frame: its legend group (-1 none), from the last drawing.
    std::vector<int> FrameGroups;
    // Problems of the last drawing of the frame, reported once per frame.
    std::vector<std::string> PlotProblems;
    // The search area being clicked (mode 1): the points clicked, unfolded.
    std::vector<AreaPoint> ClickedPoints;

    // --- Widgets under their established names ---------------------------------------------
    TformSearchPlotLegend* formSearchPlotLegend = nullptr;
    QToolButton* sbuttonFirstPlot = nullptr;
    QToolButton* sbuttonPreviousPlot = nullptr;
    QToolButton* sbuttonNextPlot = nullptr;
    QToolButton* sbuttonRePlot = nullptr;
    QToolButton* sbuttonSelectBoxMouse = nullptr;
    QToolButton* sbuttonSelectPolyMouse = nullptr;
    QToolButton* sbUttonSelectUndo = nullptr;
    QToolButton* sbuttonAccept = nullptr;
    QAction* menuFileClearAll = nullptr;
    QAction* menuFileAccept = nullptr;
    QAction* menuFileFirstPlot = nullptr;
    QAction* menuFilePreviousPlot = nullptr;
    QAction* menuFileNextPlot = nullptr;
    QAction* menuFileRePlot = nullptr;
    QAction* menuFileReferenceData = nullptr;
    QAction* menuFileCancel = nullptr;
    QAction* menuFileExit = nullptr;
    QAction* menuFileAreaSeparator = nullptr;
    QAction* menuFilePlotSeparator = nullptr;
    QMenu* menuSelect = nullptr;
    QAction* menuSelectUndo = nullptr;
    QAction* menuSelectBoxMouse = nullptr;
    QAction* menuSelectBoxDialog = nullptr;
    QAction* menuSelectPolyMouse = nullptr;
    QAction* menuSelectPolyDialog = nullptr;
    QAction* menuOptionsLineAuto = nullptr;
    QAction* menuOptionsLine1 = nullptr;
    QAction* menuOptionsLine2 = nullptr;
    QAction* menuOptionsLine3 = nullptr;
    std::vector<QAction*> menuOptionsRefPoints;  // the six reference point items

    // --- Preparing the two modes (the callers' map-side steps) -----------------------------
    // Area selection over the search limits: mode 1, its colours, caption and items, the areas
    // to edit, the view reset to the search limits and drawn.
    void PrepareAreaSelection(const windowed::TMapLimits& search_limits,
                              std::vector<formats::CriteriaPolygon> areas, uint8_t database_kind);
    // The result plot: mode 2, its colours, caption and items, the inventory opened, the map
    // cleared and the first frame built. False when no survey has the parameter (FrameCount
    // 0). Throws (formats::FormatError, windowed::MyException) when the inventory cannot be
    // opened or a frame cannot be built.
    bool PrepareScreenPlot(const std::filesystem::path& inventory_path);
    // Shows the window modally; the modal result (kMapOk, kMapCancel).
    int ShowModal();

    // --- Drawing --------------------------------------------------------------------------
    bool RefreshPlot() override;
    void draw_polygons();
    void printplot();
    void PlotReferenceData();
    void PlotHighlighted(int first_index, const QColor& colour);

    // --- Handlers ---------------------------------------------------------------------------
    void menuFilePlotClick(PlotCommand sender);
    enum class FileItem { kClearAll, kAccept, kCancel, kExit };
    void FileItemClick(FileItem item);
    enum class SelectItem { kUndo, kBoxMouse, kBoxDialog, kPolygonMouse, kPolygonDialog };
    void SelectItemClick(SelectItem item);
    // Line width 0 (Auto), 1, 2, 3; or a reference point item (index 0..5).
    void OptionsLineWidthClick(int width);
    void OptionsRefPointsClick(int item);
    void menuHelpClick(QAction* item) override;
    void FormShow() override;
    void FormClose() override;
    void FormPaint();
    void imageMapMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                           int y) override;
    void imageMapMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                           int y) override;
    void imageMapMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                         int y) override;
    void imageMapDblClick() override;

    // The caption of the window (and of its modal frame).
    void SetCaption(const std::string& caption);
    // The image point of a position (longitude unfolded).
    QPoint PointOf(const AreaPoint& p) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildResultWidgets();
    // Lays out the window's widgets now, so that the map area has its size before drawing.
    void LayOutNow();
    void ShowItemsOfMode();
    void BuildFrame();
    void EnableFrameButtons();
    void CloseInventory();
    void ReportPlotProblems(bool beep);
    // Mode 1 helpers.
    void EndBaseTools();
    void ReleaseSelectionButtons();
    bool AskApproval(const windowed::TMapLimits& extent);
    bool StoreArea(const std::vector<AreaPoint>& points, bool closed_already);
    void RebuildClickedArea();
    void DrawClickedArea();
    QPoint ClampToPlot(int x, int y) const;
    AreaPoint AreaPointAt(QPoint p) const;
    void SetLineWidthChecks();

    QDialog* host_ = nullptr;  // the modal frame while ShowModal runs
    bool frame_problems_reported_ = false;
    bool skip_double_click_press_ = false;
    QPoint box_start_, box_corner_, rubber_end_;
    std::unique_ptr<AreaBuilder> clicking_;
};

}  // namespace tamvok::frontend
