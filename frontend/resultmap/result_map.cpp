/*
 * Runs the map window in two modes: selecting search areas (MapMode 1) and showing found surveys
 * frame by frame (MapMode 2). A Prepare method sets the mode, its limits and controls and draws a
 * first picture; ShowModal then hosts the window in a dialog until an answer ends it. Menu items
 * and speed buttons lead to shared handlers, which change the state and call RefreshPlot to redraw
 * the whole map. Mouse events in area mode drive SelectionState, and a finished box or polygon
 * goes into Areas. In plot mode, BuildFrame picks the records of a frame and printplot draws them
 * and fills the separate legend window.
 */
#include "frontend/resultmap/result_map.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/resultmap/result_plot.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/map_drawing.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::frontend {

using windowed::Answer;
using windowed::BoxKind;
using windowed::TMapLimits;

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Problems listed in the one report of a plot.
constexpr size_t kProblemsListed = 12;

double deg(int64_t udeg) {
    return static_cast<double>(udeg) / 1e6;
}

}  // namespace

// The widgets have to be built before ShowItemsOfMode, which sets the visibility of each one it
// lists.
TformQvMapX::TformQvMapX(QWidget* parent) : TformQvMap_noshp(parent) {
    setObjectName(QStringLiteral("formQvMapX"));
    setWindowTitle(QStringLiteral("Tamvok"));
    AcceptedExtent.kind = windowed::kLimitsEmpty;
    BuildResultWidgets();
    ShowItemsOfMode();
}

// The legend window was created without a parent, so Qt does not delete it along with this window.
TformQvMapX::~TformQvMapX() {
    if (formSearchPlotLegend != nullptr) formSearchPlotLegend->close();
    delete formSearchPlotLegend;
}

// Builds the controls of both modes once; ShowItemsOfMode later shows those of the current mode. A
// menu item and its speed button call the same handler with the same command, so a change to a
// command is made in one place.
void TformQvMapX::BuildResultWidgets() {
    menuHelpAbout->setVisible(false);

    // File menu.
    menuFile->menuAction()->setVisible(true);
    menuFileClearAll = menuFile->addAction(QStringLiteral("Clear All"));
    menuFileAccept = menuFile->addAction(QStringLiteral("Accept"));
    menuFileAreaSeparator = menuFile->addSeparator();
    menuFileFirstPlot = menuFile->addAction(QStringLiteral("First Plot"));
    menuFilePreviousPlot = menuFile->addAction(QStringLiteral("Previous Plot"));
    menuFileNextPlot = menuFile->addAction(QStringLiteral("Next Plot"));
    menuFileRePlot = menuFile->addAction(QStringLiteral("Re-Plot"));
    menuFileReferenceData = menuFile->addAction(QStringLiteral("Reference Data"));
    menuFilePlotSeparator = menuFile->addSeparator();
    menuFileCancel = menuFile->addAction(QStringLiteral("&Cancel"));
    menuFileExit = menuFile->addAction(QStringLiteral("E&xit"));
    // The tick shows that the frame on screen is the first one; EnableFrameButtons sets it again
    // after each frame is chosen, which also corrects the toggle Qt makes on a click.
    menuFileFirstPlot->setCheckable(true);
    connect(menuFileClearAll, &QAction::triggered, this, [this] { FileItemClick(FileItem::kClearAll); });
    connect(menuFileAccept, &QAction::triggered, this, [this] { FileItemClick(FileItem::kAccept); });
    connect(menuFileCancel, &QAction::triggered, this, [this] { FileItemClick(FileItem::kCancel); });
    connect(menuFileExit, &QAction::triggered, this, [this] { FileItemClick(FileItem::kExit); });
    connect(menuFileFirstPlot, &QAction::triggered, this, [this] { menuFilePlotClick(PlotCommand::kFirst); });
    connect(menuFilePreviousPlot, &QAction::triggered, this,
            [this] { menuFilePlotClick(PlotCommand::kPrevious); });
    connect(menuFileNextPlot, &QAction::triggered, this, [this] { menuFilePlotClick(PlotCommand::kNext); });
    connect(menuFileRePlot, &QAction::triggered, this, [this] { menuFilePlotClick(PlotCommand::kRePlot); });
    connect(menuFileReferenceData, &QAction::triggered, this,
            [this] { menuFilePlotClick(PlotCommand::kReferenceData); });

    // Select Area(s), after the File menu.
    menuSelect = new QMenu(QStringLiteral("Select Area(s)"), this);
    menuSelect->setObjectName(QStringLiteral("menuSelect"));
    menuBar()->insertMenu(menuView->menuAction(), menuSelect);
    menuSelectUndo = menuSelect->addAction(QStringLiteral("&Undo"));
    QMenu* box = menuSelect->addMenu(QStringLiteral("Lat/Lon Box(s)"));
    menuSelectBoxMouse = box->addAction(QStringLiteral("Drag Box(s) w/&Mouse"));
    menuSelectBoxDialog = box->addAction(QStringLiteral("&Dialog Lat/Lon Entry"));
    QMenu* poly = menuSelect->addMenu(QStringLiteral("&Polygon(s)"));
    menuSelectPolyMouse = poly->addAction(QStringLiteral("Define Polygon(s) w/ &Mouse"));
    menuSelectPolyDialog = poly->addAction(QStringLiteral("&Dialog Lat/Lon Entry"));
    connect(menuSelectUndo, &QAction::triggered, this, [this] { SelectItemClick(SelectItem::kUndo); });
    connect(menuSelectBoxMouse, &QAction::triggered, this, [this] { SelectItemClick(SelectItem::kBoxMouse); });
    connect(menuSelectBoxDialog, &QAction::triggered, this, [this] { SelectItemClick(SelectItem::kBoxDialog); });
    connect(menuSelectPolyMouse, &QAction::triggered, this,
            [this] { SelectItemClick(SelectItem::kPolygonMouse); });
    connect(menuSelectPolyDialog, &QAction::triggered, this,
            [this] { SelectItemClick(SelectItem::kPolygonDialog); });

    // Options: line width and reference points.
    QMenu* width = menuOptions->addMenu(QStringLiteral("Line Width"));
    auto* widths = new QActionGroup(this);
    menuOptionsLineAuto = width->addAction(QStringLiteral("Auto"));
    menuOptionsLine1 = width->addAction(QStringLiteral("1"));
    menuOptionsLine2 = width->addAction(QStringLiteral("2"));
    menuOptionsLine3 = width->addAction(QStringLiteral("3"));
    // Each lambda copies the current w, so Auto passes 0 and the others pass their width of 1 to
    // 3. The order of the list is therefore part of the meaning.
    int w = 0;
    for (QAction* a : {menuOptionsLineAuto, menuOptionsLine1, menuOptionsLine2, menuOptionsLine3}) {
        a->setCheckable(true);
        widths->addAction(a);
        connect(a, &QAction::triggered, this, [this, w] { OptionsLineWidthClick(w); });
        ++w;
    }
    menuOptionsLineAuto->setChecked(true);
    QMenu* refs = menuOptions->addMenu(QStringLiteral("Reference Data Pts"));
    auto* ref_group = new QActionGroup(this);
    // Copied into each lambda as the index into the styles table of OptionsRefPointsClick; texts
    // and table have to keep the same order.
    int item = 0;
    for (const char* text : {"1x1 pixels - black", "2x2 pixels - black", "2x2 pixels - greenish",
                             "3x3 pixels - greenish", "cross - black", "X - black"}) {
        QAction* a = refs->addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        ref_group->addAction(a);
        connect(a, &QAction::triggered, this, [this, item] { OptionsRefPointsClick(item); });
        menuOptionsRefPoints.push_back(a);
        ++item;
    }
    // Sets the tick alone: setChecked does not emit triggered, so OptionsRefPointsClick does not
    // run here.
    menuOptionsRefPoints[2]->setChecked(true);

    // Speed buttons, before the stretch of the base panel.
    auto* layout = static_cast<QHBoxLayout*>(panelSpeedButtons->layout());
    // The last item of the layout is the stretch, so inserting at count - 1 lands before it. Each
    // insertion then moves the index on, which keeps the buttons in the order they are made.
    int at = layout->count() - 1;
    auto button = [&](const char* name, const char* hint, bool stays_down) {
        auto* b = new QToolButton(panelSpeedButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(hint));
        b->setToolTip(QString::fromLatin1(hint));
        b->setCheckable(stays_down);
        layout->insertWidget(at++, b);
        return b;
    };
    sbuttonFirstPlot = button("sbuttonFirstPlot", "First Plot", false);
    sbuttonPreviousPlot = button("sbuttonPreviousPlot", "Previous Plot", false);
    sbuttonNextPlot = button("sbuttonNextPlot", "Next Plot", false);
    sbuttonRePlot = button("sbuttonRePlot", "Re-Plot", false);
    // The two mouse tools stay pressed while armed; the other buttons act once and spring back.
    sbuttonSelectBoxMouse = button("sbuttonSelectBoxMouse", "Select Lat/Lon Box w/ Mouse", true);
    sbuttonSelectPolyMouse = button("sbuttonSelectPolyMouse", "Select Polygon w/ Mouse", true);
    sbUttonSelectUndo = button("sbUttonSelectUndo", "Undo Last Area", false);
    sbuttonAccept = button("sbuttonAccept", "Accept Areas", false);
    connect(sbuttonFirstPlot, &QToolButton::clicked, this, [this] { menuFilePlotClick(PlotCommand::kFirst); });
    connect(sbuttonPreviousPlot, &QToolButton::clicked, this,
            [this] { menuFilePlotClick(PlotCommand::kPrevious); });
    connect(sbuttonNextPlot, &QToolButton::clicked, this, [this] { menuFilePlotClick(PlotCommand::kNext); });
    connect(sbuttonRePlot, &QToolButton::clicked, this, [this] { menuFilePlotClick(PlotCommand::kRePlot); });
    connect(sbuttonSelectBoxMouse, &QToolButton::clicked, this,
            [this] { SelectItemClick(SelectItem::kBoxMouse); });
    connect(sbuttonSelectPolyMouse, &QToolButton::clicked, this,
            [this] { SelectItemClick(SelectItem::kPolygonMouse); });
    connect(sbUttonSelectUndo, &QToolButton::clicked, this, [this] { SelectItemClick(SelectItem::kUndo); });
    connect(sbuttonAccept, &QToolButton::clicked, this, [this] { FileItemClick(FileItem::kAccept); });

    // Without a parent the legend is a window of its own beside the map. Its callback holds this
    // pointer, which is one more reason the destructor has to remove it.
    formSearchPlotLegend = new TformSearchPlotLegend(nullptr);
    formSearchPlotLegend->OnHighlight = [this](int first, const QColor& colour) {
        PlotHighlighted(first, colour);
    };
}

// Shows one set of controls and hides the other. Re-Plot is in neither list and so stays available
// in both modes.
void TformQvMapX::ShowItemsOfMode() {
    const bool area = MapMode == 1;
    for (QAction* a : {menuFileClearAll, menuFileCancel, menuFileAccept, menuFileAreaSeparator,
                       menuSelect->menuAction()}) {
        a->setVisible(area);
    }
    for (QToolButton* b : {sbuttonSelectBoxMouse, sbuttonSelectPolyMouse, sbUttonSelectUndo,
                           sbuttonAccept}) {
        b->setVisible(area);
    }
    for (QAction* a : {menuFileFirstPlot, menuFilePreviousPlot, menuFileNextPlot,
                       menuFileReferenceData, menuFileExit, menuFilePlotSeparator}) {
        a->setVisible(!area);
    }
    for (QToolButton* b : {sbuttonFirstPlot, sbuttonPreviousPlot, sbuttonNextPlot}) {
        b->setVisible(!area);
    }
}

// Forces the pending layouts to take effect at once, from the outer window inwards. Qt would
// otherwise do it in a later event, and a picture drawn before that would use the old size of the
// map area.
void TformQvMapX::LayOutNow() {
    if (QLayout* l = window()->layout()) l->activate();
    if (QLayout* l = layout()) l->activate();
    if (centralWidget() != nullptr && centralWidget()->layout() != nullptr) {
        centralWidget()->layout()->activate();
    }
}

// While ShowModal runs, the frame the user sees is the host dialog, so its title has to follow as
// well.
void TformQvMapX::SetCaption(const std::string& caption) {
    const QString text = QString::fromLatin1(caption.c_str());
    setWindowTitle(text);
    if (host_ != nullptr) host_->setWindowTitle(text);
}

// --- Preparing the modes ---------------------------------------------------------------------

void TformQvMapX::PrepareAreaSelection(const TMapLimits& search_limits,
                                       std::vector<formats::CriteriaPolygon> areas,
                                       uint8_t database_kind) {
    TMapLimits data = search_limits;
    data.kind = windowed::kLimitsData;
    // The original view and the undo view both begin at the search limits, so there is no earlier
    // view to go back to from a previous use of the window.
    OriginalLimits = data;
    UndoLimits = data;
    MapMode = 1;
    MapBackgroundColor = QColor(197, 223, 255);
    MapCoastColor = QColor(128, 128, 128);
    Areas = SearchAreas(std::move(areas));
    // Stays at this default unless Accept is chosen with at least one area stored.
    AcceptedExtent = TMapLimits{};
    DatabaseKind = database_kind;
    SelectionState = kSelectIdle;
    // Points and builder are cleared together because they describe the same unfinished polygon.
    ClickedPoints.clear();
    clicking_.reset();
    SetCaption("Tamvok Search Area Selection");
    HelpKeyword = "h_area";
    // Reads MapMode, so it has to come after the mode is set above.
    ShowItemsOfMode();
    ViewLimits = data;
    EnableViewControls();
    // The layout has to be settled before the drawing, which takes its size from the map area.
    LayOutNow();
    RefreshPlot();
    LastDrawnKind = 0;
}

// Opens the inventory and draws the first frame. DatabaseKind, Results and the plot options have
// to be set before the call. Returns false when there is no frame to show; a failure to open the
// inventory or to build the first frame reaches the caller as an exception.
bool TformQvMapX::PrepareScreenPlot(const std::filesystem::path& inventory_path) {
    // The old inventory goes first, so an exception below leaves none open instead of one that
    // belongs to an earlier search.
    CloseInventory();
    const std::optional<InventoryLayout> layout = inventory_layout(DatabaseKind);
    if (!layout) throw windowed::MyException("ERROR, Bad INV Database Type");
    Inventory = std::make_unique<PlotInventory>(inventory_path, *layout);
    MapMode = 2;
    MapBackgroundColor = windowed::ColorFromBgr(0xF7D4FE);
    MapCoastColor = windowed::ColorFromBgr(0xC0C0C0);
    SelectionState = kSelectIdle;
    SetCaption("Tamvok Search Plot");
    HelpKeyword = "h_pltscr";
    ShowItemsOfMode();
    ClearMap();
    LayOutNow();
    // This command, unlike the others, lets exceptions out of the frame building, so the caller
    // learns that the plot failed.
    menuFilePlotClick(PlotCommand::kFromOptions);
    if (FrameCount == 0) return false;
    LastDrawnKind = 0;
    return true;
}

// Moves this window into a dialog on the stack, runs it, and moves it back. ModalResult carries
// the answer and is also the return value.
int TformQvMapX::ShowModal() {
    QDialog host(nullptr);
    host.setObjectName(QStringLiteral("formQvMapX"));
    host.setWindowTitle(windowTitle());
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Taken before the change of parent, so that the dialog opens where the window was.
    const QRect g = geometry();
    // The window goes into the modal frame and back to its owner (if any) afterwards.
    QWidget* owner = parentWidget();
    setParent(&host);
    // Turns the window into a plain child that the layout can hold. Changing parent and flags
    // hides a widget in Qt, hence the show() further down.
    setWindowFlags(Qt::Widget);
    layout->addWidget(this);
    host.setGeometry(g);
    show();
    // From here until the dialog ends, FileItemClick can close it through this pointer and
    // SetCaption can set its title.
    host_ = &host;
    // Drawn again in the map area as the frame lays it out.
    LayOutNow();
    // In plot mode there is nothing to draw again when no frame holds records.
    if (MapMode == 1 || FrameCount > 0) {
        RefreshPlot();
        LastDrawnKind = 0;
    }
    ModalResult = 0;
    const int result = windowed::run_modal(host);
    host_ = nullptr;
    // Any result other than Accepted counts as cancel, including a dialog closed from its title
    // bar.
    ModalResult = result == QDialog::Accepted ? kMapOk : kMapCancel;
    const QRect hg = host.geometry();
    hide();
    // The window has to leave the dialog before this function returns: the dialog is destroyed
    // then and would delete its children, this object among them.
    layout->removeWidget(this);
    setParent(owner, Qt::Window);
    setGeometry(hg);
    // Runs after ModalResult is set, because FormClose replaces a zero result with cancel.
    FormClose();
    return ModalResult;
}

// --- Window handlers ---------------------------------------------------------------------------

void TformQvMapX::FormShow() {
    TformQvMap_noshp::FormShow();
    ModalResult = 0;
    if (MapMode == 2) {
        HelpKeyword = "h_pltscr";
        formSearchPlotLegend->HelpKeyword = HelpKeyword;
        // A one-colour plot has no legend window to show.
        if (ColourWord != "mono") {
            const QRect frame = window()->frameGeometry();
            int screen_width = 1024;
            if (QScreen* s = QGuiApplication::primaryScreen()) screen_width = s->geometry().width();
            // The legend lines up with the top of the map when that is within 60 pixels of the
            // screen top, else it goes to 20.
            const int top = frame.top() <= 60 ? frame.top() : 20;
            // Right beside the map, or further left if it would leave the screen. With a screen
            // 1920 wide, a legend 300 wide and the map ending at 1800, the smaller of 1801 and
            // 1620 is used, and the legend overlaps the map.
            const int left = std::min(frame.right() + 1, screen_width - formSearchPlotLegend->width());
            formSearchPlotLegend->move(left, top);
            formSearchPlotLegend->show();
        }
    } else {
        HelpKeyword = "h_area";
    }
}

// Returns the window to its resting state. In plot mode the inventory is closed too, so
// PrepareScreenPlot has to run again before another plot.
void TformQvMapX::FormClose() {
    TformQvMap_noshp::FormClose();
    windowed::close_help_tip();
    if (MapMode == 2) {
        CloseInventory();
        formSearchPlotLegend->close();
    }
    LineWidthSetting = 1;
    LineWidthAuto = true;
    SetLineWidthChecks();
    // An answer already given is kept; a window closed without one counts as cancelled.
    if (ModalResult == 0) ModalResult = kMapCancel;
}

// Notes the kind of limits now on screen; the drawing code sets LastDrawnKind to 0 after a redraw,
// and the next paint fills it in here.
void TformQvMapX::FormPaint() {
    LastDrawnKind = ViewLimits.kind;
}

void TformQvMapX::paintEvent(QPaintEvent* event) {
    TformQvMap_noshp::paintEvent(event);
    FormPaint();
}

// F1 is used up here and does not reach the base class; other keys do.
void TformQvMapX::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        windowed::open_help_tip(HelpKeyword);
        return;
    }
    TformQvMap_noshp::keyPressEvent(event);
}

void TformQvMapX::menuHelpClick(QAction*) {
    windowed::open_help_tip(HelpKeyword);
}

void TformQvMapX::CloseInventory() {
    Inventory.reset();
}

// Auto also keeps the width setting at 1, so the items for 1 to 3 test LineWidthAuto as well;
// otherwise "Auto" and "1" would both ask to be ticked.
void TformQvMapX::SetLineWidthChecks() {
    if (menuOptionsLineAuto == nullptr) return;
    menuOptionsLineAuto->setChecked(LineWidthAuto);
    menuOptionsLine1->setChecked(!LineWidthAuto && LineWidthSetting == 1);
    menuOptionsLine2->setChecked(!LineWidthAuto && LineWidthSetting == 2);
    menuOptionsLine3->setChecked(!LineWidthAuto && LineWidthSetting == 3);
}

// Width 0 stands for Auto. The setting still becomes 1 then, because area mode draws its outlines
// from LineWidthSetting without looking at LineWidthAuto.
void TformQvMapX::OptionsLineWidthClick(int width) {
    LineWidthAuto = width == 0;
    LineWidthSetting = width == 0 ? 1 : width;
    SetLineWidthChecks();
    RefreshPlot();
}

// Stores the choice without redrawing; it takes effect the next time reference points are drawn.
// The second value of a pair selects the greenish colour over black.
void TformQvMapX::OptionsRefPointsClick(int item) {
    static const std::array<std::pair<int, bool>, 6> styles = {
        {{kRefStyleOnePixel, false},
         {kRefStyleTwoPixels, false},
         {kRefStyleTwoPixels, true},
         {kRefStyleThreePixels, true},
         {kRefStyleCross, false},
         {kRefStyleX, false}}};
    if (item < 0 || item >= static_cast<int>(styles.size())) return;
    RefPointStyle = styles[static_cast<size_t>(item)].first;
    RefPointColour = styles[static_cast<size_t>(item)].second ? money_green() : QColor(0, 0, 0);
    menuOptionsRefPoints[static_cast<size_t>(item)]->setChecked(true);
}

// --- Redraw -------------------------------------------------------------------------------------

bool TformQvMapX::RefreshPlot() {
    // Every redraw ends an unfinished area and disarms the tools, except a redraw after a
    // resize: the area being clicked is drawn again on the new picture.
    const bool keep = MapMode == 1 && ResizeRedrawing;
    if (MapMode == 1 && !keep) {
        SelectionState = kSelectIdle;
        ReleaseSelectionButtons();
        ClickedPoints.clear();
        clicking_.reset();
    }
    // Override cursors are stacked in Qt, so each one set needs its own restore. The catch block
    // does that for the failing path, or the wait cursor would stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ChooseCoastForRefresh();
        DrawMapSetup();
        DrawCoastline();
        if (MapMode == 2) {
            // Has to come before draw_polygons, which in plot mode uses the LineWidthDrawn worked
            // out here.
            printplot();
            if (!ReferenceFile.empty()) PlotReferenceData();
        }
        draw_polygons();
        FillMargins();
        if (LocateMarkerShown) LocatePosition(windowed::LocateSender::kHost);
        // The unfinished polygon exists on the picture as inverted marks, which the redraw has
        // wiped out; they are put on the new picture once.
        if (keep && SelectionState == kSelectPolygonClicking) DrawClickedArea();
        // A half-dragged box is given up, but the tool stays armed, so the user can press and drag
        // again.
        if (keep && SelectionState == kSelectBoxDragging) SelectionState = kSelectBoxArmed;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

// Errors are shown here and not passed on, so the rest of the redraw still takes place.
void TformQvMapX::draw_polygons() {
    try {
        // In plot mode the outlines follow the width the surveys were drawn with; in area mode
        // they follow the menu setting.
        const int width = MapMode == 2 ? area_pen_width(true, LineWidthDrawn)
                                       : area_pen_width(false, LineWidthSetting);
        QPainter& canvas = MapCanvas();
        ResultPlotDrawer drawer(*this, canvas, MapBitmap.size());
        drawer.draw_areas(Areas.areas(), width);
        if (MapMode == 1) {
            statusbarHint->setText(QStringLiteral("Use Menus or Buttons to Select Area(s)"));
        }
    } catch (const std::exception& e) {
        windowed::show_error(std::string("draw_polygons ") + e.what());
    }
}

// Draws the records of the frame and refills the legend from the result. Everything the drawer
// needs beyond the map itself travels in the PlotStyle.
void TformQvMapX::printplot() {
    // Each redraw adds its legend lines again, so the old ones have to go first or they would pile
    // up.
    formSearchPlotLegend->ClearLegend();
    // Kept in a member because draw_polygons and PlotHighlighted have to use the same width as
    // this drawing.
    LineWidthDrawn = LineWidthAuto ? auto_line_width(ViewLimits, mapArea->width(), mapArea->height())
                                   : LineWidthSetting;
    const PlotStyle style{ColourWord, ParameterIndex, DatabaseKind, DatabaseName, LineWidthDrawn};
    QPainter& canvas = MapCanvas();
    ResultPlotDrawer drawer(*this, canvas, MapBitmap.size());
    const DrawnFrame drawn = drawer.draw_frame(Inventory.get(), FrameRecords, style);
    for (const LegendEntry& e : drawn.legend) {
        formSearchPlotLegend->ShowLegend(e.text, e.colour, e.first_index, e.hint);
    }
    // One group number per record of the frame; PlotHighlighted uses it to find the records that
    // belong to a legend line.
    FrameGroups = drawn.groups;
    if (!drawn.problems.empty()) {
        PlotProblems = drawn.problems;
        ReportPlotProblems(drawn.survey_failed);
    }
    statusbarHint->setText(QString::fromStdString(plot_status_hint(ColourWord)));
}

// Reports at most once per frame. BuildFrame resets the flag, so redraws of the same frame, for
// instance after a change of line width, do not bring the message up again.
void TformQvMapX::ReportPlotProblems(bool beep) {
    if (frame_problems_reported_ || PlotProblems.empty()) return;
    frame_problems_reported_ = true;
    if (beep) QApplication::beep();
    std::string text = std::to_string(PlotProblems.size()) +
                       (PlotProblems.size() == 1 ? " problem" : " problems") +
                       " while drawing this plot:";
    // With 15 problems the first 12 are listed, followed by "... and 3 more".
    for (size_t i = 0; i < PlotProblems.size() && i < kProblemsListed; ++i) {
        text += std::string(kCrLf) + PlotProblems[i];
    }
    if (PlotProblems.size() > kProblemsListed) {
        text += std::string(kCrLf) + "... and " +
                std::to_string(PlotProblems.size() - kProblemsListed) + " more";
    }
    windowed::show_error(text, "SURVEY PLOT ERROR!");
}

// Redraws in the given colour the records that share a legend line. The index counts within
// FrameRecords: with groups 0, 1, 0 and index 2, records 0 and 2 are drawn. A record without a
// group is drawn alone.
void TformQvMapX::PlotHighlighted(int first_index, const QColor& colour) {
    std::vector<int> members;
    const int group = first_index >= 0 && first_index < static_cast<int>(FrameGroups.size())
                          ? FrameGroups[static_cast<size_t>(first_index)]
                          : -1;
    if (group < 0) {
        members.push_back(first_index);
    } else {
        for (size_t i = 0; i < FrameGroups.size(); ++i) {
            if (FrameGroups[i] == group) members.push_back(static_cast<int>(i));
        }
    }
    std::vector<std::string> problems;
    {
        // Paints straight onto the picture being shown, so no full redraw is needed. The inner
        // block ends the painter before update() asks for the picture to be painted on screen.
        QPainter painter(&imageMap->Picture());
        ResultPlotDrawer drawer(*this, painter, imageMap->Picture().size());
        const PlotStyle style{ColourWord, ParameterIndex, DatabaseKind, DatabaseName,
                              LineWidthDrawn};
        problems = drawer.highlight(Inventory.get(), FrameRecords, members, colour, style);
    }
    imageMap->update();
    // Shares the once-per-frame flag with printplot, so a frame whose problems were already
    // reported stays quiet here.
    if (!problems.empty() && !frame_problems_reported_) {
        PlotProblems = problems;
        ReportPlotProblems(true);
    }
}

// Reads the file again at each redraw that has one set; no points are kept in between. An error is
// shown and the redraw goes on without the marks, and this is also how an unsupported extension is
// reported.
void TformQvMapX::PlotReferenceData() {
    try {
        const std::vector<ReferencePoint> points =
            read_reference_points(ReferenceFile, ReferenceXyzForm);
        draw_reference_points(MapCanvas(), *this, points, RefPointStyle, RefPointColour);
    } catch (const std::exception& e) {
        QApplication::beep();
        windowed::show_error(std::string("Plot Reference Data: ") + e.what());
    }
}

// --- Frames ----------------------------------------------------------------------------------

void TformQvMapX::EnableFrameButtons() {
    const bool at_first = Frame.previous == Frame.start;
    for (QAction* a : {menuFileFirstPlot, menuFilePreviousPlot}) a->setEnabled(!at_first);
    for (QToolButton* b : {sbuttonFirstPlot, sbuttonPreviousPlot}) b->setEnabled(!at_first);
    menuFileFirstPlot->setChecked(at_first);
    const bool at_last = Frame.next == Frame.start;
    menuFileNextPlot->setEnabled(!at_last);
    sbuttonNextPlot->setEnabled(!at_last);
}

// Builds and draws the frame that begins at Frame.start, which the caller sets beforehand. The
// other values of Frame come from build_frame.
void TformQvMapX::BuildFrame() {
    const int start = Frame.start;
    ViewLimits = PlotLimits;
    ViewLimits.kind = windowed::kLimitsData;
    OriginalLimits = SearchLimits;
    OriginalLimits.kind = windowed::kLimitsData;
    Frame = build_frame(Results, start, Framing, ParameterIndex, SearchKey, ParameterWord);
    FrameRecords.clear();
    // Copies the chosen results so that a position in FrameRecords, in FrameGroups and in the
    // legend callback means the same record.
    for (int i : Frame.records) FrameRecords.push_back(Results[static_cast<size_t>(i)]);
    FrameCount = static_cast<int>(FrameRecords.size());
    // -1 means no group; printplot replaces the list with the real groups.
    FrameGroups.assign(FrameRecords.size(), -1);
    SetCaption(Frame.caption);
    // In this framing the view is taken from the limits of the frame's first survey as stored in
    // the inventory, in place of the general plot limits set above.
    if (Framing == "SLIM" && !FrameRecords.empty()) {
        if (!Inventory) {
            throw windowed::MyException("menuFilePlotClick Unknown database type:" + DatabaseName);
        }
        const PlotEntry e = Inventory->entry(FrameRecords.front().inv_loc);
        ViewLimits = survey_limits_view(e.north, e.south, e.west, e.east, e.limits_unit_udeg);
    }
    // Set after the view is final, so that the undo view is this frame's own view.
    UndoLimits = ViewLimits;
    // A new frame may report its problems once more.
    frame_problems_reported_ = false;
    PlotProblems.clear();
    EnableFrameButtons();
    // A width chosen from the menu holds for one frame; the next one starts at Auto again.
    LineWidthAuto = true;
    LineWidthSetting = 1;
    SetLineWidthChecks();
    EnableViewControls();
    // Comes last because the drawing uses the records, view limits and line width set above.
    RefreshPlot();
}

// Handles all plot commands. Those that change the frame set Frame.start and rebuild; Re-Plot and
// Reference Data redraw the present frame.
void TformQvMapX::menuFilePlotClick(PlotCommand sender) {
    // Every command starts by forgetting the reference file, Re-Plot included, so the marks are
    // gone from the next redraw on. Cancelling the file dialog leaves it forgotten too.
    ReferenceFile.clear();
    ReferenceXyzForm.reset();
    // With propagate the exception goes to PrepareScreenPlot and its caller; the other commands
    // come from the user, who gets a message instead.
    auto build = [this](bool propagate) {
        if (propagate) {
            BuildFrame();
            return;
        }
        try {
            BuildFrame();
        } catch (const std::exception& e) {
            QApplication::beep();
            windowed::show_error(std::string("menuFilePlotClick ") + e.what());
        }
    };
    switch (sender) {
        case PlotCommand::kFromOptions:
        case PlotCommand::kFirst: {
            const std::optional<int> first =
                Results.empty() ? std::nullopt : first_frame_start(Results, ParameterIndex);
            // No frame can start: the navigation is disabled and FrameCount becomes 0, which
            // PrepareScreenPlot reads as "nothing to show".
            if (!first) {
                if (Results.empty()) {
                    ViewLimits.kind = 0;
                    LastDrawnKind = 0;
                }
                for (QAction* a : {menuFileFirstPlot, menuFilePreviousPlot, menuFileNextPlot}) {
                    a->setEnabled(false);
                }
                for (QToolButton* b : {sbuttonFirstPlot, sbuttonPreviousPlot, sbuttonNextPlot}) {
                    b->setEnabled(false);
                }
                FrameCount = 0;
                FrameRecords.clear();
                return;
            }
            FirstStart = *first;
            Frame.start = *first;
            build(sender == PlotCommand::kFromOptions);
            return;
        }
        case PlotCommand::kPrevious:
            // The current frame already knows where its neighbours start, so moving is a matter of
            // copying that start and building again.
            Frame.start = Frame.previous;
            build(false);
            return;
        case PlotCommand::kNext:
            Frame.start = Frame.next;
            build(false);
            return;
        case PlotCommand::kRePlot:
            RefreshPlot();
            return;
        case PlotCommand::kReferenceData: {
            QFileDialog dialog(this, QStringLiteral("Open Reference Data"));
            dialog.setObjectName(QStringLiteral("cdialogOpenRef"));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilters({QStringLiteral("Tamvok Data (*.a93;*.b93;*.a77;*.xyz)"),
                                   QStringLiteral("All Files (*)")});
            if (windowed::run_modal(dialog) != QDialog::Accepted ||
                dialog.selectedFiles().isEmpty()) {
                return;
            }
            const std::filesystem::path file = dialog.selectedFiles().front().toStdString();
            // The extension .xyz does not tell which of four forms the file has, so the user is
            // asked. Cancelling or choosing nothing plots no reference data.
            if (reference_kind(file) == ReferenceKind::kXyz) {
                windowed::TdialogMyRadioGroup ask;
                ask.setWindowTitle(QStringLiteral("Tamvok"));
                ask.labelNote->setText(QStringLiteral("Please choose Format of XYZ file"));
                ask.radiogroupOptions->setItems(xyz_reference_items());
                ask.buttonHelp->setProperty("helpKeyword", QStringLiteral("h_fileqv"));
                if (windowed::run_modal(ask) != QDialog::Accepted || ask.RadioChoiceIndex < 0) {
                    return;
                }
                // Relies on the items of xyz_reference_items being in the order of the enum.
                ReferenceXyzForm = static_cast<XyzReferenceForm>(ask.RadioChoiceIndex);
            }
            // Set after the questions are answered; RefreshPlot then reads and draws the file
            // because the path is no longer empty.
            ReferenceFile = file.string();
            RefreshPlot();
            return;
        }
    }
}

// --- Area selection ------------------------------------------------------------------------------

void TformQvMapX::FileItemClick(FileItem item) {
    switch (item) {
        case FileItem::kAccept:
            // With no area stored, AcceptedExtent keeps the default that PrepareAreaSelection gave
            // it.
            if (Areas.count() > 0) AcceptedExtent = Areas.accepted_extent();
            windowed::close_help_tip();
            ModalResult = kMapOk;
            // Ends the dialog loop inside ShowModal. When the window is not running in a dialog,
            // ModalResult alone holds the answer.
            if (host_ != nullptr) host_->done(kMapOk);
            return;
        case FileItem::kClearAll:
            // Removes all stored areas without asking; the redraw also drops a polygon still being
            // clicked.
            Areas.clear();
            RefreshPlot();
            return;
        case FileItem::kCancel:
            windowed::close_help_tip();
            ModalResult = kMapCancel;
            if (host_ != nullptr) host_->done(kMapCancel);
            return;
        // Leaving a plot counts as OK and does not touch AcceptedExtent.
        case FileItem::kExit:
            windowed::close_help_tip();
            ModalResult = kMapOk;
            if (host_ != nullptr) host_->done(kMapOk);
            return;
    }
}

// Turns off zoom, move and distance measuring of the base class, which use the same mouse clicks
// as the area tools.
void TformQvMapX::EndBaseTools() {
    ZoomBoxArmed = false;
    MovePlotArmed = false;
    DistanceState = 0;
    imageMap->unsetCursor();
    sbuttonCalculateDistance->setChecked(false);
    menuViewCalculateDistance->setChecked(false);
}

void TformQvMapX::ReleaseSelectionButtons() {
    sbuttonSelectPolyMouse->setChecked(false);
    sbuttonSelectBoxMouse->setChecked(false);
}

// Areas that are large enough pass without a question; for a small one the user has to answer Yes.
bool TformQvMapX::AskApproval(const TMapLimits& extent) {
    if (!small_area(extent, DatabaseKind)) return true;
    return windowed::message_dlg(area_text::kSmallArea, BoxKind::kConfirmation,
                                 {Answer::kYes, Answer::kNo}) == Answer::kYes;
}

// Arms a mouse tool, runs a typed entry or undoes. The mouse tools just set the state here; the
// mouse handlers do the work and store the area.
void TformQvMapX::SelectItemClick(SelectItem item) {
    EndBaseTools();
    switch (item) {
        case SelectItem::kUndo:
            // While a polygon is being clicked, Undo drops that whole polygon and leaves the
            // stored areas alone. Otherwise the last stored area goes.
            if (SelectionState == kSelectPolygonClicking) {
                ClickedPoints.clear();
                clicking_.reset();
            } else {
                Areas.undo_last();
            }
            RefreshPlot();
            return;
        case SelectItem::kPolygonMouse:
            // A tool can be armed from idle or in place of the other armed tool, but not in the
            // middle of a polygon or a box. Qt has already toggled the clicked button by then, so
            // its pressed look is set back to match the state.
            if (SelectionState != kSelectIdle && SelectionState != kSelectBoxArmed) {
                sbuttonSelectPolyMouse->setChecked(SelectionState == kSelectPolygonArmed ||
                                                   SelectionState == kSelectPolygonClicking);
                return;
            }
            SelectionState = kSelectPolygonArmed;
            sbuttonSelectBoxMouse->setChecked(false);
            sbuttonSelectPolyMouse->setChecked(true);
            statusbarHint->setText(QStringLiteral(
                " Click each pt of Polygon.  Double-Click last pt (do not repeat 1st pt)."));
            ClickedPoints.clear();
            clicking_.reset();
            return;
        case SelectItem::kBoxMouse:
            // The same rule as for the polygon tool, with the roles of the two tools exchanged.
            if (SelectionState != kSelectIdle && SelectionState != kSelectPolygonArmed) {
                sbuttonSelectBoxMouse->setChecked(SelectionState == kSelectBoxArmed ||
                                                  SelectionState == kSelectBoxDragging);
                return;
            }
            SelectionState = kSelectBoxArmed;
            sbuttonSelectPolyMouse->setChecked(false);
            sbuttonSelectBoxMouse->setChecked(true);
            statusbarHint->setText(
                QStringLiteral(" Drag box to define rectangular limits to zoom to"));
            return;
        case SelectItem::kBoxDialog: {
            windowed::close_help_tip();
            SelectionState = kSelectIdle;
            statusbarHint->setText(QStringLiteral(" Enter latitude and longitude limits for area"));
            // BoxEntry is a callback supplied from outside; when none is set, the command behaves
            // as if the entry had been cancelled.
            const std::optional<AreaBoxEntry> box = BoxEntry ? BoxEntry(ViewLimits) : std::nullopt;
            if (box) {
                if (small_area(box->north, box->south, box->west, box->east, DatabaseKind) &&
                    windowed::message_dlg(area_text::kSmallArea, BoxKind::kConfirmation,
                                          {Answer::kYes, Answer::kNo}) != Answer::kYes) {
                    return;
                }
                // A false result means the area did not fit and was not stored; the user is told
                // and the map is still redrawn.
                if (!Areas.store_points(
                        box_area_points(box->north, box->south, box->west, box->east))) {
                    windowed::show_message(area_text::kNoRoomForArea);
                }
            }
            statusbarHint->setText(QStringLiteral(" "));
            RefreshPlot();
            return;
        }
        case SelectItem::kPolygonDialog: {
            windowed::close_help_tip();
            SelectionState = kSelectIdle;
            statusbarHint->setText(QStringLiteral(
                " Enter Polygon Pts (latitude and longitude). Do not Close the Polygon."));
            // The callback learns whether the view runs 0..360, so that it can deal with
            // longitudes in the same range.
            const std::optional<std::vector<formats::CriteriaVertex>> typed =
                PolygonEntry ? PolygonEntry(ViewLimits.lon360 != 0, DatabaseKind) : std::nullopt;
            if (!typed || typed->empty()) return;
            // The builder is limited to the space left in Areas, so a polygon that is too long is
            // noticed before anything is stored.
            AreaBuilder builder(Areas.room());
            bool fits = true;
            // After the first refused point the && stops further additions, and close() below is
            // skipped as well.
            for (const AreaPoint& p : typed_area_points(*typed)) fits = fits && builder.add(p);
            fits = fits && builder.close();
            if (!fits) {
                windowed::show_message(area_text::kNoRoomForArea);
                return;
            }
            if (!AskApproval(builder.extent())) return;
            Areas.store(builder.stored());
            RefreshPlot();
            return;
        }
    }
}

// Keeps a position inside the map margins: with a margin of 40 and a picture 800 wide, x 5 becomes
// 40 and x 790 becomes 760. The inner std::max covers a picture narrower than two margins, where
// std::clamp would get its bounds the wrong way round, which is undefined.
QPoint TformQvMapX::ClampToPlot(int x, int y) const {
    const int w = imageMap->Picture().width(), h = imageMap->Picture().height();
    return QPoint(std::clamp(x, MapMargin, std::max(MapMargin, w - MapMargin)),
                  std::clamp(y, MapMargin, std::max(MapMargin, h - MapMargin)));
}

// Uses the raw longitude of the pixel; PointOf goes back with raw_lon_to_x, so the two have to be
// changed together.
AreaPoint TformQvMapX::AreaPointAt(QPoint p) const {
    return AreaPoint{YToLat(p.y()), XToLonRaw(p.x())};
}

// Clicked points are kept as positions and their pixels worked out when needed, so the marks still
// fit after a resize changes the scale.
QPoint TformQvMapX::PointOf(const AreaPoint& p) const {
    return QPoint(static_cast<int>(std::lround(raw_lon_to_x(*this, p.lon_udeg))), LatToY(p.lat_udeg));
}

// Replays the remaining points into a new builder; used after the last point has been taken back.
void TformQvMapX::RebuildClickedArea() {
    clicking_ = std::make_unique<AreaBuilder>(Areas.room());
    for (const AreaPoint& p : ClickedPoints) clicking_->add(p);
}

// Puts circles and lines on by inverting. Doing it twice on the same picture would remove them
// again, so it runs once on a fresh picture.
void TformQvMapX::DrawClickedArea() {
    for (size_t i = 0; i < ClickedPoints.size(); ++i) {
        const QPoint p = PointOf(ClickedPoints[i]);
        InvertCircle(p, 5, 2);
        if (i > 0) InvertLine(PointOf(ClickedPoints[i - 1]), p, 2);
    }
    // The moving line starts out with no length, at the last point, since no line to the mouse is
    // on the new picture.
    if (!ClickedPoints.empty()) rubber_end_ = PointOf(ClickedPoints.back());
}

// Starts a box, starts a polygon or adds a point to it, depending on SelectionState, after the
// base class has had its turn with the click.
void TformQvMapX::imageMapMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                    int y) {
    // Read before the base handler runs, because that handler may finish a tool and change these
    // values; the tests below need to know who owned this click.
    const bool zooming = ZoomBoxArmed, moving = MovePlotArmed;
    const int distance = DistanceState;
    TformQvMap_noshp::imageMapMouseDown(button, shift, x, y);
    if (MapMode != 1) return;
    // imageMapDblClick sets this flag, so the press that follows it is swallowed and adds no point
    // to the polygon.
    if (skip_double_click_press_) {
        skip_double_click_press_ = false;
        return;
    }
    // Using zoom or move gives up the armed area tool and releases its button.
    if (zooming || moving) {
        SelectionState = kSelectIdle;
        ReleaseSelectionButtons();
        return;
    }
    // The click belongs to the distance tool.
    if (distance != 0) return;
    const QPoint p = ClampToPlot(x, y);
    if (SelectionState == kSelectBoxArmed) {
        // Both corners begin at the same pixel; the move handler then shifts box_corner_ while
        // box_start_ stays.
        box_start_ = box_corner_ = p;
        SelectionState = kSelectBoxDragging;
        return;
    }
    if (SelectionState == kSelectPolygonArmed) {
        const AreaPoint point = AreaPointAt(p);
        auto builder = std::make_unique<AreaBuilder>(Areas.room());
        // The first point is tried before any state changes, so a full area list leaves the tool
        // armed with nothing half begun.
        if (!builder->add(point)) {
            windowed::show_message(area_text::kNoRoomForPoint);
            return;
        }
        clicking_ = std::move(builder);
        ClickedPoints = {point};
        InvertCircle(p, 5, 2);
        rubber_end_ = p;
        SelectionState = kSelectPolygonClicking;
        return;
    }
    if (SelectionState == kSelectPolygonClicking && !ClickedPoints.empty()) {
        const AreaPoint point = AreaPointAt(p);
        const AreaPoint last = ClickedPoints.back();
        const QPoint last_px = PointOf(last);
        const double nm = FlatDistanceNm(deg(last.lat_udeg), deg(last.lon_udeg),
                                         deg(point.lat_udeg), deg(point.lon_udeg));
        // A point too near the last one is refused. The moving line is taken off the picture and
        // shrunk to the last point, so the next mouse move starts from a consistent state.
        if (nm < kMinimumPointDistanceNm) {
            InvertLine(last_px, rubber_end_, 2);
            rubber_end_ = last_px;
            windowed::show_message(area_text::kTooClose);
            return;
        }
        // Refused for lack of room: ClickedPoints is not changed, and so still matches the
        // builder.
        if (!clicking_->add(point)) {
            InvertLine(last_px, rubber_end_, 2);
            rubber_end_ = last_px;
            windowed::show_message(area_text::kNoRoomForPoint);
            return;
        }
        ClickedPoints.push_back(point);
        // The line to the last mouse position is already on the picture. If the click came at
        // another pixel, that line is removed and drawn to the click; otherwise it simply stays as
        // the polygon's edge.
        if (rubber_end_ != p) {
            InvertLine(last_px, rubber_end_, 2);
            InvertLine(last_px, p, 2);
        }
        InvertCircle(p, 5, 2);
        rubber_end_ = p;
    }
}

void TformQvMapX::imageMapMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                                    int y) {
    TformQvMap_noshp::imageMapMouseMove(buttons, shift, x, y);
    if (MapMode != 1) return;
    const QPoint p = ClampToPlot(x, y);
    if (SelectionState == kSelectPolygonClicking && !ClickedPoints.empty()) {
        const QPoint last = PointOf(ClickedPoints.back());
        // Inverting the old line a second time removes it, then the new one is drawn. rubber_end_
        // has to hold exactly where the last line ended, or remains would stay on the map.
        InvertLine(last, rubber_end_, 2);
        InvertLine(last, p, 2);
        rubber_end_ = p;
        return;
    }
    // A box follows the mouse just while a left or right button is held, whereas the polygon line
    // above follows without one.
    if (SelectionState == kSelectBoxDragging && (buttons & (Qt::LeftButton | Qt::RightButton))) {
        InvertBox(box_start_, box_corner_, 2);
        InvertBox(box_start_, p, 2);
        box_corner_ = p;
    }
}

// Finishes a dragged box. Each way out ends in RefreshPlot, which sets the state to idle and
// releases the button, so the tool has to be armed again for another box.
void TformQvMapX::imageMapMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y) {
    TformQvMap_noshp::imageMapMouseUp(button, shift, x, y);
    if (MapMode != 1 || SelectionState != kSelectBoxDragging) return;
    InvertBox(box_start_, box_corner_, 2);
    const QPoint b = ClampToPlot(x, y);
    const AreaPoint a1 = AreaPointAt(box_start_);
    const AreaPoint b1 = AreaPointAt(b);
    // Measured along the diagonal from the first to the last corner, so a plain click without
    // dragging is refused as too small.
    const double nm = FlatDistanceNm(deg(a1.lat_udeg), deg(a1.lon_udeg), deg(b1.lat_udeg),
                                     deg(b1.lon_udeg));
    if (nm < kMinimumPointDistanceNm) {
        windowed::show_message(area_text::kAreaTooSmall);
        RefreshPlot();
        return;
    }
    // Sorting the corners makes the direction of the drag irrelevant: from latitude 10 to 40 or
    // from 40 to 10, north is 40 and south is 10.
    const double north = deg(std::max(a1.lat_udeg, b1.lat_udeg));
    const double south = deg(std::min(a1.lat_udeg, b1.lat_udeg));
    const double west = deg(std::min(a1.lon_udeg, b1.lon_udeg));
    const double east = deg(std::max(a1.lon_udeg, b1.lon_udeg));
    if (small_area(north, south, west, east, DatabaseKind) &&
        windowed::message_dlg(area_text::kSmallArea, BoxKind::kConfirmation,
                              {Answer::kYes, Answer::kNo}) != Answer::kYes) {
        RefreshPlot();
        return;
    }
    // The corners go round the box, changing one coordinate at a time; in another order the sides
    // would cross.
    const std::vector<AreaPoint> corners = {{a1.lat_udeg, a1.lon_udeg},
                                            {a1.lat_udeg, b1.lon_udeg},
                                            {b1.lat_udeg, b1.lon_udeg},
                                            {b1.lat_udeg, a1.lon_udeg}};
    if (!Areas.store_points(corners)) windowed::show_message(area_text::kNoRoomForArea);
    RefreshPlot();
}

// Ends a polygon at its last clicked point: checks it, closes it, asks about a small area and
// stores it. The double click itself adds no point here.
void TformQvMapX::imageMapDblClick() {
    TformQvMap_noshp::imageMapDblClick();
    if (MapMode != 1 || SelectionState != kSelectPolygonClicking) return;
    skip_double_click_press_ = true;
    // An area needs at least three points. With fewer, the polygon stays open and clicking goes
    // on.
    if (ClickedPoints.size() <= 2) return;
    const AreaPoint first = ClickedPoints.front();
    const AreaPoint last = ClickedPoints.back();
    const QPoint last_px = PointOf(last);
    InvertLine(last_px, rubber_end_, 2);
    rubber_end_ = last_px;
    // The closing side has to be long enough too, which is why the user is told not to repeat the
    // first point.
    const double nm = FlatDistanceNm(deg(last.lat_udeg), deg(last.lon_udeg), deg(first.lat_udeg),
                                     deg(first.lon_udeg));
    if (nm < kMinimumPointDistanceNm) {
        windowed::show_message(area_text::kTooCloseToFirst);
        // The last point goes; the polygon stays open at the one before.
        InvertCircle(last_px, 5, 2);
        // At least two points are left, because more than two were required above, so back() is
        // valid.
        ClickedPoints.pop_back();
        const QPoint previous = PointOf(ClickedPoints.back());
        InvertLine(previous, last_px, 2);
        rubber_end_ = previous;
        // The builder still holds the removed point and is made again to match ClickedPoints.
        RebuildClickedArea();
        return;
    }
    if (!clicking_->close()) {
        windowed::show_message(area_text::kNoRoomForArea);
        RefreshPlot();
        return;
    }
    // The closing side is drawn before the question, so the user sees the complete outline while
    // deciding.
    InvertLine(last_px, PointOf(first), 2);
    if (!AskApproval(clicking_->extent())) {
        RefreshPlot();
        return;
    }
    // Once stored, the polygon is drawn from Areas; the redraw clears the clicked points and
    // returns the tool to idle.
    Areas.store(clicking_->stored());
    RefreshPlot();
}

}  // namespace tamvok::frontend
