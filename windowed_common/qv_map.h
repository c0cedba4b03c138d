// The base map window (form formQvMap, "TAMVOK Map"): the zoomable map on which the
// programs draw. A program derives its map window from it and overrides RefreshPlot, which
// the window calls after every change of view; a false result puts the view (and its scale)
// back. TformQvMap_noshp is the window without the shapefile coast import (the front-end's
// base); TformQvMap (windowed_common/shapefile/qv_map_shp.h) adds the import.
//
// The window draws into an off-screen picture (MapBitmap) that FillMargins hands to the map
// image. The view arithmetic is QvMapView's, which the window derives from, so hosts read and
// write ViewLimits, OriginalLimits, MapScale and the rest directly.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPoint>
#include <memory>
#include <optional>
#include <string>

#include "windowed_common/coast_choice.h"
#include "windowed_common/map_drawing.h"
#include "windowed_common/map_graticule.h"
#include "windowed_common/map_view.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolButton;

namespace tamvok::windowed {

class TformQvMap_noshp;

// The map image (imageMap): shows the map picture and hands the mouse to the window's tools
// in the order the tools expect, whatever order Qt delivers a double click in: the double
// click first, then the press that belongs to it (never a press of its own before it).
class MapImage : public QWidget {
    Q_OBJECT
  public:
    MapImage(TformQvMap_noshp& map, QWidget* parent);

    // The picture shown; tools draw on it (then call update()).
    QImage& Picture() { return picture_; }
    void SetPicture(QImage picture);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct Press {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint pos;
    };
    void DispatchPendingPress();

    TformQvMap_noshp& map_;
    QImage picture_;
    std::optional<Press> pending_;
};

// Whether the map window's creation finds the initialisation file and fills the folder
// table (once per process): the plotting program and the coastline extractor leave it to
// their map window; the front-end opens the file from its own main window.
enum class MapStartup { kOpensInitialisation, kHostOpensInitialisation };

// Who asks LocatePosition: a command (the speed button or the menu item) toggles the marker;
// the host redraws it after a refresh.
enum class LocateSender { kCommand, kHost };

class TformQvMap_noshp : public QMainWindow, public QvMapView {
    Q_OBJECT
  public:
    explicit TformQvMap_noshp(QWidget* parent = nullptr,
                              MapStartup startup = MapStartup::kHostOpensInitialisation);
    ~TformQvMap_noshp() override;

    // --- The host's redraw ----------------------------------------------------------------
    // Redraws the whole map for ViewLimits and returns whether it was drawn. The window calls
    // it after every change of view (ViewLimits already holds the new view), after a resize
    // and after an imported coastline was opened or closed; false puts the previous view and
    // scale back. A host draws: ChooseCoastForRefresh(), DrawMapSetup(), DrawCoastline(), its
    // data on MapCanvas(), FillMargins(), LocatePosition(kHost) when LocateMarkerShown, and
    // LastDrawnKind := ViewLimits.kind. This base redraw draws the map with its coastline.
    virtual bool RefreshPlot();

    // --- Drawing services -------------------------------------------------------------------
    // The coastline choice steps of a redraw: unless an imported coastline is in use (sets 4
    // and 5), the view and the map area's size go to the coastline choice and its file and
    // resolution become CoastFileName and CoastResolution (no coastline when it finds none,
    // reported once per run).
    void ChooseCoastForRefresh();
    // A fresh picture for ViewLimits in the map area: scale, placement, graticule and frame.
    void DrawMapSetup();
    // The coastline in use: the binary coastline file, or (sets 4 and 5) the imported one.
    virtual void DrawCoastline();
    void draw_coast();
    // Paints the margins, hands the picture to the image and draws the graticule labels.
    void FillMargins();
    // The painter of the picture being drawn (between DrawMapSetup and FillMargins).
    QPainter& MapCanvas();
    // A pen for lines in micro-degrees on MapCanvas() in the painter's current pen.
    std::unique_ptr<LinePen> MapLinePen();
    // The locator: asks for a position (command) and toggles the marker there, or draws the
    // marker again at the stored position (host). False when cancelled or on a bad entry.
    bool LocatePosition(LocateSender sender);
    // A glyph on the image (see DrawSymbolOn); always true.
    bool DrawSymbol(int x, int y, const QString& kind, int size);
    void ClearMap();
    void DisableViewControls();
    void EnableViewControls();

    // --- Drawing state ----------------------------------------------------------------------
    QImage MapBitmap;  // the picture being drawn; null outside a drawing pass
    QColor MapBackgroundColor{255, 255, 255};  // margins
    QColor MapCoastColor{128, 128, 128};       // coastline pen
    std::string CoastFileName;                 // binary coastline (or imported shapefile) to draw
    int16_t CoastResolution = 1;
    GraticuleAxis LonAxis, LatAxis;  // the graticule of the last DrawMapSetup
    QFont LabelFont;

    // --- Tool state -------------------------------------------------------------------------
    bool ZoomBoxArmed = false;
    bool MovePlotArmed = false;
    int DistanceState = 0;  // 0 off, 1 armed, 2 measuring, 3 ending
    bool LocateMarkerShown = false;
    QPoint BoxStart;       // zoom box corner; distance segment start
    QPoint CurrentCorner;  // the rubber band's end
    QPoint DistanceOrigin;
    double TotalDistanceNm = 0;
    int64_t TotalDistanceM = 0;
    int32_t LocatedLat = 0, LocatedLon = 0;
    // Set while a resize redraws the map: no question may be asked then.
    bool ResizeRedrawing = false;

    // --- Distances (degrees in, nautical miles or metres out) ---------------------------------
    static double FlatDistanceNm(double lat1, double lon1, double lat2, double lon2) {
        return windowed::FlatDistanceNm(lat1, lon1, lat2, lon2);
    }
    static double GreatCircleMeters(double lat1, double lon1, double lat2, double lon2) {
        return windowed::GreatCircleMeters(lat1, lon1, lat2, lon2);
    }

    // --- Widgets, under their established names -------------------------------------------
    QWidget* panelSpeedButtons = nullptr;
    QToolButton* sbuttonZoom = nullptr;
    QToolButton* sbuttonZoomOut = nullptr;
    QToolButton* sbuttonViewUndo = nullptr;
    QToolButton* sbuttonMovePlot = nullptr;
    QToolButton* sbuttonLocatePos = nullptr;
    QToolButton* sbuttonCalculateDistance = nullptr;
    QWidget* mapArea = nullptr;  // the client area between the speed buttons and the status bar
    MapImage* imageMap = nullptr;
    QStatusBar* statusbarMap = nullptr;
    QLabel* statusbarPos = nullptr;
    QLabel* statusbarHint = nullptr;
    QMenu* menuFile = nullptr;  // hidden; for the host
    QMenu* menuView = nullptr;
    QAction* menuViewUndo = nullptr;
    QMenu* menuViewZoom = nullptr;
    QAction* menuViewZoomMouse = nullptr;
    QAction* menuViewZoomDialog = nullptr;
    QAction* menuViewZoomOut = nullptr;
    QAction* menuViewMovePlot = nullptr;
    QAction* menuViewLocatePos = nullptr;
    QAction* menuViewCalculateDistance = nullptr;
    QAction* menuViewWorld180180 = nullptr;
    QAction* menuViewWorld0360 = nullptr;
    QAction* menuViewOriginal = nullptr;
    QMenu* menuOptions = nullptr;  // empty; for the host
    QMenu* menuHelp = nullptr;
    QAction* menuHelpHelp = nullptr;
    QAction* menuHelpAbout = nullptr;
    QMenu* popupQvMap = nullptr;
    QAction* popupDegMinSec = nullptr;
    QAction* popupDegDec = nullptr;
    QTimer* timerResizing = nullptr;
    QTimer* TimerEndDistance = nullptr;

    // --- Handlers (a host re-implements one and calls the base first) -----------------------
    virtual void menuViewWorld180180Click();
    virtual void menuViewWorld0360Click();
    virtual void menuViewZoomOutClick();
    virtual void menuViewUndoClick();
    virtual void menuViewZoomDialogClick();
    virtual void menuViewOriginalClick();
    virtual void menuViewZoomClick();
    virtual void menuViewMovePlotClick();
    virtual void menuViewCalculateDistanceClick();
    virtual void menuViewLocatePosClick();
    virtual void menuHelpClick(QAction* item);
    virtual void popupDegMinSecClick();
    virtual void popupDegDecClick();
    virtual void imageMapMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                   int y);
    virtual void imageMapMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                                   int y);
    virtual void imageMapMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void imageMapDblClick();
    virtual void TimerEndDistanceTimer();
    virtual void timerResizingTimer();
    virtual void FormResize();
    virtual void FormShow();
    virtual void FormClose();

    // The zoom dialog's limits (the lat/lon box TdialogLatLonBox in mode 2 over ViewLimits);
    // nothing when the user cancels.
    virtual std::optional<TMapLimits> AskZoomLimits();

    // The position read-out for a pixel in the current ReadoutMode.
    QString ReadoutText(int x, int y) const;

  protected:
    // Finds the initialisation file and fills the folder table once per process (when the
    // window opens it), reads the coastline folders once; places the window from [Position]
    // QVMAP_*.
    void InitialiseFromIni(MapStartup startup);
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Applies a view command's new view (every view command ends this way): true when the
    // host drew it.
    bool ApplyNewView(const TMapLimits& next);
    // Switches the zoom box and the move-plot tool off (every view command does first).
    void DisarmViewTools();
    void SetUndoEnabled(bool enabled);
    void CheckViews(bool world180, bool world360, bool original);
    void SetDistanceOff();
    // Rubber band and glyph drawing on the image (inverting).
    void InvertLine(QPoint a, QPoint b, int width);
    void InvertBox(QPoint a, QPoint b, int width);
    void InvertCircle(QPoint centre, int radius, int width);
    void DrawLocateGlyph();

  private:
    void BuildWidgets();
    // The check marks of the three views as the commands set them (a checkable menu item
    // toggles itself when chosen; a declined redraw must leave the marks as they were).
    bool checked_world180_ = false;
    bool checked_world360_ = false;
    bool checked_original_ = false;
    std::unique_ptr<QPainter> map_painter_;
    LabelMetrics metrics_;
    bool coast_failure_reported_ = false;
};

// Forgets that a map window initialised the program (the initialisation file search and the
// coastline choice run again at the next creation); for tests.
void ResetMapWindowState();

}  // namespace tamvok::windowed
