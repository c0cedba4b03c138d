/*
 * Runs a map window: it draws a latitude/longitude view with graticule, coastline and labels, and
 * lets the user zoom, move, measure and locate on it. A view command builds new limits and hands
 * them to ApplyNewView, which passes RefreshPlot as the drawing step; RefreshPlot fills MapBitmap
 * and then moves it into the MapImage child. Mouse events come back from MapImage, and
 * ZoomBoxArmed, MovePlotArmed and DistanceState decide what they mean. Rubber bands and the
 * locator mark are inverted into the displayed picture, so drawing the same shape twice removes
 * it. LastDrawnKind is 0 while nothing is drawn, which holds back the read-out and the redraw
 * after a resize.
 */
#include "windowed_common/qv_map.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/lat_lon_box.h"
#include "windowed_common/message_windows.h"
#include "windowed_common/prompter.h"

namespace tamvok::windowed {

namespace {

// InitialiseFromIni reads the window placement from this section and FormClose writes it back,
// with the same four keys; change both sides together.
constexpr const char* kPositionSection = "Position";
constexpr int kPanelHeight = 38;
constexpr int kStatusHeight = 30;
constexpr int kPosPanelWidth = 216;
// In pixels, for both the circle and the arms of the cross in DrawLocateGlyph.
constexpr int kLocateRadius = 20;

// Numbers shown are formatted in the C locale.
std::string Fixed(double v, int decimals) {
    // snprintf cuts a text that does not fit instead of writing past the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

std::string Rounded(double v) {
    // With the default rounding mode a half goes to the even neighbour: 2.5 gives "2" and 3.5
    // gives "4".
    return std::to_string(static_cast<long long>(std::nearbyint(v)));
}

// The degrees of a position, "-0" for a position just west or south of 0.
std::string DegreesText(int32_t value, const DegMinSec& dms) {
    // An integer 0 cannot carry a minus. For -500000, half a degree west or south, the degrees are
    // 0 and the sign would be lost without this case.
    if (value < 0 && dms.degrees == 0) return "-0";
    return std::to_string(dms.degrees);
}

// Degrees, minutes and seconds with every part carrying the sign (the read-out).
std::string SignedDms(int32_t value) {
    const DegMinSec d = MicrodegToDMS(value);
    // The seconds are held as whole hundredths, so 1234 is shown as "12.34".
    return DegreesText(value, d) + " " + std::to_string(d.minutes) + " " +
           Fixed(d.hundredths / 100.0, 2);
}

// Degrees with their sign, minutes and seconds without (the locator's proposal).
std::string ProposalDms(int32_t value) {
    const DegMinSec d = MicrodegToDMS(value);
    // Since the degrees alone keep the sign, ParseLocatePart reads an unedited proposal back with
    // the right sign: -500000 becomes "-0 30 0.00", and its leading "-" marks the whole value as
    // negative.
    return DegreesText(value, d) + " " + std::to_string(std::abs(d.minutes)) + " " +
           Fixed(std::abs(d.hundredths) / 100.0, 2);
}

std::string Trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t");
    // A text of blanks has no first character to keep, and substr would throw if it were given
    // npos as its start.
    if (a == std::string_view::npos) return "";
    const size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

// Reads the whole text as one finite number and throws otherwise; the error names the field
// through `what`. Parsing with from_chars does not depend on the locale, so the decimal sign is a
// point.
double ParseNumber(const std::string& text, const char* what) {
    double v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // `ptr != last` refuses trailing characters such as "12x". The isfinite test is needed because
    // from_chars takes "inf" and "nan" as valid numbers.
    if (ec != std::errc() || ptr != last || text.empty() || !std::isfinite(v)) {
        throw std::runtime_error("'" + text + "' is not a valid " + what);
    }
    return v;
}

// Splits at spaces and tabs; a run of them counts as one separator, so no word in the result is
// empty. ParseLocatePart relies on that when it looks at the first character of a field.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Trailing blanks leave i equal to start, and then there is no word to add.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// One part of a locator entry in micro-degrees. Mode 2: "degrees minutes seconds", the sign
// taken from the degrees ("-0" too); mode 1: decimal degrees. Latitudes within -90..90,
// longitudes within -180..360.
int32_t ParseLocatePart(const std::string& part, int mode, bool latitude) {
    const char* axis = latitude ? "latitude" : "longitude";
    // The longitude range covers both ways of counting, so 190 and -170 are both accepted and kept
    // as entered.
    const double low = latitude ? -90.0 : -180.0, high = latitude ? 90.0 : 360.0;
    auto out_of_range = [&] {
        return std::runtime_error(std::string(latitude ? "Latitude" : "Longitude") +
                                  " out of range: " + part);
    };
    if (mode == 1) {
        const double v = ParseNumber(Trim(part), axis);
        if (v < low || v > high) throw out_of_range();
        // The range check above keeps the product within 360 million in size, so it fits an
        // int32_t.
        return static_cast<int32_t>(std::nearbyint(v * kMicroDegreesPerDegree));
    }
    const std::vector<std::string> fields = Words(Trim(part));
    if (fields.size() != 3) {
        throw std::runtime_error(std::string("The ") + axis +
                                 " needs degrees, minutes and seconds: " + Trim(part));
    }
    const double degrees = ParseNumber(fields[0], "number of degrees");
    double minutes = ParseNumber(fields[1], "number of minutes");
    double seconds = ParseNumber(fields[2], "number of seconds");
    if (degrees != std::trunc(degrees) || minutes != std::trunc(minutes)) {
        throw std::runtime_error("Degrees and minutes are whole numbers: " + Trim(part));
    }
    // The sign is read from the text because a parsed -0 compares equal to 0. "-0 30 0" is
    // therefore negative and ends up as -500000.
    const bool negative = fields[0][0] == '-';
    // "-12 30 15" and "-12 -30 -15" mean the same position, while "12 -30 15" contradicts itself
    // and is refused.
    if (!negative && (minutes < 0 || seconds < 0)) {
        throw std::runtime_error("Minutes and seconds take the sign of the degrees: " + Trim(part));
    }
    // From here on the sizes are checked without sign; the sign is put back on both parts further
    // down.
    minutes = std::abs(minutes);
    seconds = std::abs(seconds);
    if (minutes > 59) throw std::runtime_error("Minutes must be 0 to 59: " + Trim(part));
    if (seconds >= 60) throw std::runtime_error("Seconds must be below 60: " + Trim(part));
    // This has to come before the conversion to int16_t, which a large number of degrees would not
    // fit.
    if (degrees < low || degrees > high) throw out_of_range();
    // Seconds just under 60 can round up to 6000 hundredths, which still fits an int16_t.
    int hundredths = static_cast<int>(std::nearbyint(seconds * 100));
    int m = static_cast<int>(minutes);
    // All three parts must carry the same sign when they are combined, otherwise the minutes would
    // pull a western or southern position back toward 0.
    if (negative) {
        m = -m;
        hundredths = -hundredths;
    }
    const int64_t value = int64_t{DMSToMicrodeg(
        static_cast<int16_t>(degrees), static_cast<int16_t>(m), static_cast<int16_t>(hundredths))};
    // Degrees within range are not enough: "90 0 1" passes the first check with 90 but lies one
    // second beyond the pole, so the combined value is checked again.
    if (value < low * kMicroDegreesPerDegree || value > high * kMicroDegreesPerDegree)
        throw out_of_range();
    return static_cast<int32_t>(value);
}

// During a resize redraw: every box takes its unattended answer without being shown, every
// dialog is rejected; debug lines go where they always go.
class NoQuestionsPrompter : public Prompter {
  public:
    // Keeps a reference for passing on debug lines, so the outer prompter must outlive this
    // object.
    explicit NoQuestionsPrompter(Prompter& outer) : outer_(outer) {}
    Answer ask(const Prompt& prompt) override { return prompt.unattended_answer(); }
    std::optional<std::string> ask_text(const TextPrompt&) override { return std::nullopt; }
    // 0 is the value of QDialog::Rejected, so callers take the same path as after a cancel.
    int run_dialog(QDialog&) override { return 0; }
    void debug(std::string_view line) override { outer_.debug(line); }

  private:
    Prompter& outer_;
};

}  // namespace

// --- MapImage --------------------------------------------------------------------------------

MapImage::MapImage(TformQvMap_noshp& map, QWidget* parent) : QWidget(parent), map_(map) {
    setObjectName(QStringLiteral("imageMap"));
    // Moves must arrive with no button held too, for the position read-out and for the distance
    // line that follows the mouse between clicks.
    setMouseTracking(true);
    // Qt may skip erasing the background, which holds because paintEvent fills the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapImage::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    // This schedules a repaint for the next pass of the event loop; nothing is painted yet when
    // SetPicture returns.
    update();
}

void MapImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background comes first because the picture may be null, as after ClearMap, or may not
    // cover the widget.
    p.fillRect(rect(), palette().window());
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

void MapImage::DispatchPendingPress() {
    if (!pending_) return;
    const Press p = *pending_;
    // The press is copied and cleared before the call. Its handler can redraw the map and report
    // errors, and if events are processed meanwhile the timer finds nothing left to hand on a
    // second time.
    pending_.reset();
    map_.imageMapMouseDown(p.button, p.modifiers, p.pos.x(), p.pos.y());
}

// A press is handed on once the event that follows it has told whether it begins a double
// click's second half: a double click coming right behind it goes first.
void MapImage::mousePressEvent(QMouseEvent* event) {
    // A press still waiting is the older one and goes out first, so the order of clicks is kept.
    DispatchPendingPress();
    pending_ = Press{event->button(), event->modifiers(), event->position().toPoint()};
    // A timer of 0 ms fires once the event loop has worked through what is queued, so a press with
    // no event behind it is still delivered. With `this` as context the call is dropped if the
    // widget is gone.
    QTimer::singleShot(0, this, [this] { DispatchPendingPress(); });
}

void MapImage::mouseDoubleClickEvent(QMouseEvent* event) {
    // If a press is still waiting it is the first half of this double click, and its button and
    // place are used. Otherwise, as when the release in between has already delivered it, the
    // press is built from this event.
    const Press p = pending_
                        ? *pending_
                        : Press{event->button(), event->modifiers(), event->position().toPoint()};
    pending_.reset();
    // The double click must be told first: it moves DistanceState from 2 to 3, and the press after
    // it then ends the measurement instead of adding one more point.
    map_.imageMapDblClick();
    map_.imageMapMouseDown(p.button, p.modifiers, p.pos.x(), p.pos.y());
}

void MapImage::mouseReleaseEvent(QMouseEvent* event) {
    // The press sets BoxStart, which the release handler compares with, so it has to be delivered
    // before the release.
    DispatchPendingPress();
    const QPoint pos = event->position().toPoint();
    map_.imageMapMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
}

void MapImage::mouseMoveEvent(QMouseEvent* event) {
    // A drag must not be seen before the press that starts it, or the box would be drawn from an
    // old corner.
    DispatchPendingPress();
    const QPoint pos = event->position().toPoint();
    map_.imageMapMouseMove(event->buttons(), event->modifiers(), pos.x(), pos.y());
}

void MapImage::contextMenuEvent(QContextMenuEvent* event) {
    // The read-out menu, unless a tool uses the button.
    if (map_.ZoomBoxArmed || map_.MovePlotArmed || map_.DistanceState != 0) return;
    // popup() returns at once, unlike exec(), so the mouse handling is not held up while the menu
    // is open.
    map_.popupQvMap->popup(event->globalPos());
}

// --- TformQvMap_noshp ----------------------------------------------------------------------------

TformQvMap_noshp::TformQvMap_noshp(QWidget* parent, MapStartup startup) : QMainWindow(parent) {
    setObjectName(QStringLiteral("formQvMap"));
    setWindowTitle(QStringLiteral("TAMVOK Map"));
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    // The widgets must exist before the steps below, which tick, disable and resize them.
    BuildWidgets();

    LabelFont = QApplication::font();
    LabelFont.setBold(true);
    metrics_ = MetricsOf(LabelFont);
    // The margin follows the width of a label in the bold font. The same value later frames the
    // picture in FillMargins and limits where a zoom box may start.
    MapMargin = metrics_.width("99N", false) + 20;

    InitialiseFromIni(startup);
    // setChecked does not emit triggered, so this sets the tick without running
    // popupDegMinSecClick and leaves ReadoutMode as it is.
    popupDegMinSec->setChecked(true);
    SetUndoEnabled(false);
    DisableViewControls();
}

TformQvMap_noshp::~TformQvMap_noshp() = default;

// Creates the menus, buttons, map area, status bar and timers and connects them. Each has a Qt
// parent, which deletes it. Menu items and buttons for the same command call the same handler, so
// the two ways in behave alike.
void TformQvMap_noshp::BuildWidgets() {
    QMenuBar* bar = menuBar();
    menuFile = bar->addMenu(QStringLiteral("&File"));
    menuFile->menuAction()->setVisible(false);
    menuView = bar->addMenu(QStringLiteral("&View"));
    menuViewUndo = menuView->addAction(QStringLiteral("&Undo"));
    menuViewZoom = menuView->addMenu(QStringLiteral("&Zoom"));
    menuViewZoomMouse = menuViewZoom->addAction(QStringLiteral("Drag Box w/&Mouse"));
    menuViewZoomDialog = menuViewZoom->addAction(QStringLiteral("&Dialog Lat/Lon Entry"));
    menuViewZoomOut = menuViewZoom->addAction(QStringLiteral("Zoom &Out"));
    menuViewMovePlot = menuView->addAction(QStringLiteral("&Move Plot"));
    menuViewLocatePos = menuView->addAction(QStringLiteral("&Locate Position"));
    menuViewCalculateDistance = menuView->addAction(QStringLiteral("Calculate &Distance"));
    menuViewWorld180180 = menuView->addAction(QStringLiteral("World (180-180)"));
    menuViewWorld0360 = menuView->addAction(QStringLiteral("World (0-360)"));
    menuViewOriginal = menuView->addAction(QStringLiteral("&Original"));
    for (QAction* a : {menuViewLocatePos, menuViewCalculateDistance, menuViewWorld180180,
                       menuViewWorld0360, menuViewOriginal}) {
        // A click flips the tick of a checkable action before triggered arrives. Each of these
        // handlers therefore sets the ticks again to what really holds.
        a->setCheckable(true);
    }
    menuOptions = bar->addMenu(QStringLiteral("&Options"));
    menuHelp = bar->addMenu(QStringLiteral("&Help"));
    menuHelpHelp = menuHelp->addAction(QStringLiteral("&Help"));
    menuHelpAbout = menuHelp->addAction(QStringLiteral("&About"));

    connect(menuViewUndo, &QAction::triggered, this, [this] { menuViewUndoClick(); });
    connect(menuViewZoomMouse, &QAction::triggered, this, [this] { menuViewZoomClick(); });
    connect(menuViewZoomDialog, &QAction::triggered, this, [this] { menuViewZoomDialogClick(); });
    connect(menuViewZoomOut, &QAction::triggered, this, [this] { menuViewZoomOutClick(); });
    connect(menuViewMovePlot, &QAction::triggered, this, [this] { menuViewMovePlotClick(); });
    connect(menuViewLocatePos, &QAction::triggered, this, [this] { menuViewLocatePosClick(); });
    connect(menuViewCalculateDistance, &QAction::triggered, this,
            [this] { menuViewCalculateDistanceClick(); });
    connect(menuViewWorld180180, &QAction::triggered, this, [this] { menuViewWorld180180Click(); });
    connect(menuViewWorld0360, &QAction::triggered, this, [this] { menuViewWorld0360Click(); });
    connect(menuViewOriginal, &QAction::triggered, this, [this] { menuViewOriginalClick(); });
    connect(menuHelpHelp, &QAction::triggered, this, [this] { menuHelpClick(menuHelpHelp); });
    connect(menuHelpAbout, &QAction::triggered, this, [this] { menuHelpClick(menuHelpAbout); });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    panelSpeedButtons = new QWidget(central);
    panelSpeedButtons->setObjectName(QStringLiteral("panelSpeedButtons"));
    panelSpeedButtons->setFixedHeight(kPanelHeight);
    auto* buttons = new QHBoxLayout(panelSpeedButtons);
    buttons->setContentsMargins(4, 2, 4, 2);
    // A button with stays_down is checkable and flips itself on a click, as the menu items do; the
    // handler sets its final state.
    auto button = [&](const char* name, const char* text, const char* hint, bool stays_down) {
        auto* b = new QToolButton(panelSpeedButtons);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        b->setToolTip(QString::fromLatin1(hint));
        b->setCheckable(stays_down);
        buttons->addWidget(b);
        return b;
    };
    sbuttonZoom = button("sbuttonZoom", "Zoom-In", "Zoom-In", false);
    sbuttonZoomOut = button("sbuttonZoomOut", "Zoom-Out", "Zoom-Out", false);
    sbuttonViewUndo = button("sbuttonViewUndo", "Undo", "Undo Last View", false);
    sbuttonMovePlot = button("sbuttonMovePlot", "Move", "Move Plot", false);
    sbuttonLocatePos = button("sbuttonLocatePos", "Locate", "Locate Lat/Lon Position", true);
    sbuttonCalculateDistance =
        button("sbuttonCalculateDistance", "Distance", "Calculate Distance between pts", true);
    buttons->addStretch(1);
    connect(sbuttonZoom, &QToolButton::clicked, this, [this] { menuViewZoomClick(); });
    connect(sbuttonZoomOut, &QToolButton::clicked, this, [this] { menuViewZoomOutClick(); });
    connect(sbuttonViewUndo, &QToolButton::clicked, this, [this] { menuViewUndoClick(); });
    connect(sbuttonMovePlot, &QToolButton::clicked, this, [this] { menuViewMovePlotClick(); });
    connect(sbuttonLocatePos, &QToolButton::clicked, this, [this] { menuViewLocatePosClick(); });
    connect(sbuttonCalculateDistance, &QToolButton::clicked, this,
            [this] { menuViewCalculateDistanceClick(); });

    mapArea = new QWidget(central);
    mapArea->setObjectName(QStringLiteral("mapArea"));
    mapArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The filter watches the map area and not the window, because the area's size is what
    // SetupPlacement works from.
    mapArea->installEventFilter(this);
    layout->addWidget(panelSpeedButtons);
    layout->addWidget(mapArea, 1);
    setCentralWidget(central);
    // The image is deliberately in no layout: FillMargins positions it inside mapArea from
    // Placement.
    imageMap = new MapImage(*this, mapArea);

    statusbarMap = statusBar();
    statusbarMap->setObjectName(QStringLiteral("statusbarMap"));
    statusbarMap->setFixedHeight(kStatusHeight);
    statusbarMap->setSizeGripEnabled(false);
    statusbarPos = new QLabel(statusbarMap);
    statusbarPos->setObjectName(QStringLiteral("statusbarPos"));
    // A fixed width keeps the hint beside it from jumping sideways as the read-out changes length.
    statusbarPos->setFixedWidth(kPosPanelWidth);
    statusbarHint = new QLabel(statusbarMap);
    statusbarHint->setObjectName(QStringLiteral("statusbarHint"));
    QFont bold = statusbarPos->font();
    bold.setBold(true);
    statusbarPos->setFont(bold);
    statusbarHint->setFont(bold);
    statusbarHint->setStyleSheet(QStringLiteral("color: #800000"));
    statusbarMap->addWidget(statusbarPos);
    statusbarMap->addWidget(statusbarHint, 1);

    popupQvMap = new QMenu(this);
    popupQvMap->setObjectName(QStringLiteral("popupQvMap"));
    popupDegMinSec = popupQvMap->addAction(QStringLiteral("Show Deg,Min,Sec"));
    popupDegDec = popupQvMap->addAction(QStringLiteral("Show Decimal Deg"));
    popupDegMinSec->setCheckable(true);
    popupDegDec->setCheckable(true);
    connect(popupDegMinSec, &QAction::triggered, this, [this] { popupDegMinSecClick(); });
    connect(popupDegDec, &QAction::triggered, this, [this] { popupDegDecClick(); });

    timerResizing = new QTimer(this);
    timerResizing->setObjectName(QStringLiteral("timerResizing"));
    // Single shot, and start() on a running timer begins the interval again; FormResize depends on
    // both.
    timerResizing->setSingleShot(true);
    timerResizing->setTimerType(Qt::PreciseTimer);
    timerResizing->setInterval(250);
    connect(timerResizing, &QTimer::timeout, this, [this] { timerResizingTimer(); });
    TimerEndDistance = new QTimer(this);
    TimerEndDistance->setObjectName(QStringLiteral("TimerEndDistance"));
    TimerEndDistance->setSingleShot(true);
    TimerEndDistance->setInterval(200);
    connect(TimerEndDistance, &QTimer::timeout, this, [this] { TimerEndDistanceTimer(); });
}

namespace {
// Shared by all map windows of the process: the ini search and the folder reading happen for the
// first window and are skipped for later ones.
bool map_window_initialised = false;
}  // namespace

// Puts the shared state back to that of a fresh process, so the next window initialises again and
// starts with an empty coast choice.
void ResetMapWindowState() {
    map_window_initialised = false;
    TheCoastChoice() = CoastChoice();
}

void TformQvMap_noshp::InitialiseFromIni(MapStartup startup) {
    bool& initialised = map_window_initialised;
    if (!initialised) {
        // Set before the work, so a missing ini file is reported once and not again for each
        // further window.
        initialised = true;
        if (startup == MapStartup::kOpensInitialisation) {
            // The message does not stop the start: the path table and the folders are read in
            // either case.
            if (!FindIniFile(true)) {
                show_message(std::string("No TAMVOK Initialization File found.") +
                             std::string(CRLF) + "TAMVOK Software Suite Not Installed.");
            }
            ReadPathTable();
        }
        TheCoastChoice().ReadFolders();
    }
    // A missing key gives -1. For width and height that fails the test against 200 below, so a
    // first start takes the default placement.
    const int top = ReadIniInteger(kPositionSection, "QVMAP_TOP", -1);
    const int left = ReadIniInteger(kPositionSection, "QVMAP_LEFT", -1);
    const int width = ReadIniInteger(kPositionSection, "QVMAP_WIDTH", -1);
    const int height = ReadIniInteger(kPositionSection, "QVMAP_HEIGHT", -1);
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    // A stored placement is used if it still fits the present screen, with up to 20 pixels of
    // overhang at the top and left. The sums are taken in 64 bits because edited ini values could
    // overflow an int.
    if (top >= -20 && left >= -20 && width >= 200 && height >= 200 &&
        int64_t{top} + height <= screen.height() && int64_t{left} + width <= screen.width()) {
        setGeometry(left, top, width, height);
    } else {
        // Without a usable stored placement the window starts at a tenth of the screen and covers
        // 0.66 of it each way: on 1024 x 768 that is left 102, top 77, width 676, height 507.
        setGeometry(static_cast<int>(std::nearbyint(0.1 * screen.width())),
                    static_cast<int>(std::nearbyint(0.1 * screen.height())),
                    static_cast<int>(std::nearbyint(0.66 * screen.width())),
                    static_cast<int>(std::nearbyint(0.66 * screen.height())));
    }
}

// --- Redraw --------------------------------------------------------------------------------

bool TformQvMap_noshp::RefreshPlot() {
    // The order matters. The coast file is chosen first, DrawMapSetup makes the bitmap the coast
    // is drawn on, and FillMargins comes after both because it covers what ran into the margins
    // and gives the bitmap away to the display.
    ChooseCoastForRefresh();
    DrawMapSetup();
    DrawCoastline();
    FillMargins();
    // The new picture does not contain the mark yet, so one inversion makes it visible. kHost
    // draws without changing LocateMarkerShown, and the position is converted anew for the present
    // view.
    if (LocateMarkerShown) LocatePosition(LocateSender::kHost);
    LastDrawnKind = ViewLimits.kind;
    return true;
}

void TformQvMap_noshp::ChooseCoastForRefresh() {
    CoastChoice& coast = TheCoastChoice();
    // With an imported coast nothing is chosen, and the file name is left alone because
    // DrawCoastline skips drawing for it.
    if (IsImportedCoast(coast.CoastSet)) return;
    // The choice is made from the view together with the size of the map area, so both are handed
    // over before asking.
    coast.CoastView = ViewLimits;
    coast.CoastWindowWidth = mapArea->width();
    coast.CoastWindowHeight = mapArea->height();
    PromptedCoastLocator locator;
    if (coast.ChooseCoastForView(locator)) {
        CoastFileName = coast.CoastChoicePath;
        CoastResolution = coast.CoastChoiceResolution;
        return;
    }
    // Clearing the name makes draw_coast do nothing, so the map appears without a coast instead of
    // with the file of an earlier view.
    CoastFileName.clear();
    // The flag belongs to this window and is not reset here, so the error appears once and not at
    // each zoom or resize.
    if (!coast_failure_reported_) {
        coast_failure_reported_ = true;
        show_error("ERROR! No TAMVOK Coastlines Files Found");
    }
}

void TformQvMap_noshp::DrawMapSetup() {
    // The painter must end before MapBitmap is replaced, since a QPainter may not outlive the
    // image it paints on.
    map_painter_.reset();
    // Must precede the bitmap, whose size is taken from Placement.
    SetupPlacement(mapArea->width(), mapArea->height());
    // At least one pixel each way, because a QPainter cannot work on a null image and a very small
    // window could give a size of 0.
    MapBitmap =
        QImage(std::max(Placement.width, 1), std::max(Placement.height, 1), QImage::Format_RGB32);
    MapBitmap.fill(Qt::white);
    map_painter_ = std::make_unique<QPainter>(&MapBitmap);
    // The axes are kept as members: FillMargins needs the same ones later, so that the labels
    // match the grid lines.
    LonAxis = LongitudeAxis(*this);
    LatAxis = LatitudeAxis(*this);
    // A failure in the graticule is reported but does not stop the redraw, so coast and margins
    // still follow.
    try {
        DrawGraticule(*map_painter_, *this, LonAxis, LatAxis);
    } catch (const std::exception& error) {
        QApplication::beep();
        show_error(std::string("draw_draw_map_setup ") + error.what());
    }
}

// Returns the open painter on MapBitmap or opens one. After FillMargins the bitmap is null, so a
// caller then gets a new white one, which is displayed when FillMargins next runs. The reference
// is good until DrawMapSetup or FillMargins closes the painter.
QPainter& TformQvMap_noshp::MapCanvas() {
    if (!map_painter_) {
        if (MapBitmap.isNull()) {
            MapBitmap = QImage(std::max(Placement.width, 1), std::max(Placement.height, 1),
                               QImage::Format_RGB32);
            MapBitmap.fill(Qt::white);
        }
        map_painter_ = std::make_unique<QPainter>(&MapBitmap);
    }
    return *map_painter_;
}

std::unique_ptr<LinePen> TformQvMap_noshp::MapLinePen() {
    QPainter& canvas = MapCanvas();
    return std::make_unique<LinePen>(canvas, *this, MapBitmap.size());
}

void TformQvMap_noshp::DrawCoastline() {
    if (IsImportedCoast(TheCoastChoice().CoastSet)) return;  // no import in this window
    draw_coast();
}

void TformQvMap_noshp::draw_coast() {
    // An empty name means that no coast file was found; that was already reported when the file
    // was chosen.
    if (CoastFileName.empty()) return;
    QPainter& canvas = MapCanvas();
    // The painter is shared by the whole redraw, so the coast's pen and mode are put back
    // afterwards.
    canvas.save();
    canvas.setPen(QPen(MapCoastColor, 1, Qt::SolidLine));
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    std::string problem;
    {
        // The inner block ends the line pen before restore() takes the coast colour off the
        // canvas.
        LinePen pen(canvas, *this, MapBitmap.size());
        problem = DrawCoastB00(pen, ViewLimits, CoastFileName, CoastResolution);
    }
    canvas.restore();
    // DrawCoastB00 gives back a text, empty on success; whatever was drawn before a problem stays
    // on the map.
    if (!problem.empty()) {
        QApplication::beep();
        show_error("draw_coast " + problem);
    }
}

void TformQvMap_noshp::FillMargins() {
    // Ends the painter before the bitmap is moved away beneath it.
    map_painter_.reset();
    if (MapBitmap.isNull()) return;
    // The namespace is needed because the member of the same name would otherwise hide the free
    // function.
    windowed::FillMargins(MapBitmap, MapMargin, MapBackgroundColor);
    imageMap->setGeometry(Placement.left, Placement.top, MapBitmap.width(), MapBitmap.height());
    // The pixels are moved, not copied. The next line leaves MapBitmap null, which MapCanvas tests
    // for.
    imageMap->SetPicture(std::move(MapBitmap));
    MapBitmap = QImage();
    try {
        // The labels stand in the margins, so they are painted after the fill that would have
        // covered them, straight onto the displayed picture.
        QPainter p(&imageMap->Picture());
        DrawLabels(p, GraticuleLabels(*this, LonAxis, LatAxis, metrics_), LabelFont);
    } catch (const std::exception& error) {
        QApplication::beep();
        show_error(std::string("draw_grid_labels ") + error.what());
    }
    // Painting through Picture() does not tell the widget anything, so the repaint is asked for
    // here.
    imageMap->update();
}

bool TformQvMap_noshp::DrawSymbol(int x, int y, const QString& kind, int size) {
    {
        // The symbol goes into the displayed picture, so the next redraw loses it. The block ends
        // the painter before the repaint is requested.
        QPainter p(&imageMap->Picture());
        DrawSymbolOn(p, x, y, kind, size);
    }
    imageMap->update();
    return true;
}

void TformQvMap_noshp::ClearMap() {
    ZoomBoxArmed = false;
    MovePlotArmed = false;
    LocateMarkerShown = false;
    imageMap->unsetCursor();
    imageMap->SetPicture(QImage());
    // repaint() paints at once, so the old map is gone from the screen even if the caller goes on
    // with long work.
    imageMap->repaint();
}

void TformQvMap_noshp::DisableViewControls() {
    // Zoom is switched through the submenu's own action, which takes all its entries along.
    for (QAction* a :
         {menuViewUndo, menuViewZoom->menuAction(), menuViewMovePlot, menuViewLocatePos,
          menuViewCalculateDistance, menuViewOriginal, menuViewWorld180180, menuViewWorld0360}) {
        a->setEnabled(false);
    }
    for (QToolButton* b : {sbuttonZoom, sbuttonZoomOut, sbuttonViewUndo, sbuttonMovePlot,
                           sbuttonLocatePos, sbuttonCalculateDistance}) {
        b->setEnabled(false);
    }
    menuViewCalculateDistance->setChecked(false);
    CheckViews(false, false, false);
    sbuttonCalculateDistance->setChecked(false);
}

// Undo is left out on purpose: whether there is a view to go back to is known by the command
// handlers, which use SetUndoEnabled. The tick goes to Original.
void TformQvMap_noshp::EnableViewControls() {
    for (QAction* a :
         {menuViewZoom->menuAction(), menuViewMovePlot, menuViewLocatePos,
          menuViewCalculateDistance, menuViewOriginal, menuViewWorld180180, menuViewWorld0360}) {
        a->setEnabled(true);
    }
    for (QToolButton* b : {sbuttonZoom, sbuttonZoomOut, sbuttonMovePlot, sbuttonLocatePos,
                           sbuttonCalculateDistance}) {
        b->setEnabled(true);
    }
    menuViewCalculateDistance->setChecked(false);
    sbuttonCalculateDistance->setChecked(false);
    CheckViews(false, false, true);
}

// --- View commands ---------------------------------------------------------------------------

void TformQvMap_noshp::DisarmViewTools() {
    // The click has already flipped the tick of a checkable item, so the remembered state is put
    // back. If the new view then fails, the menu still shows the view that is on screen.
    CheckViews(checked_world180_, checked_world360_, checked_original_);
    ZoomBoxArmed = false;
    // The cursor is reset just for this tool, because the distance tool uses the same hand and may
    // still be active.
    if (MovePlotArmed) {
        MovePlotArmed = false;
        imageMap->unsetCursor();
    }
}

void TformQvMap_noshp::SetUndoEnabled(bool enabled) {
    menuViewUndo->setEnabled(enabled);
    sbuttonViewUndo->setEnabled(enabled);
}

void TformQvMap_noshp::CheckViews(bool world180, bool world360, bool original) {
    // Remembered apart from the actions, since Qt changes those by itself on a click.
    checked_world180_ = world180;
    checked_world360_ = world360;
    checked_original_ = original;
    menuViewWorld180180->setChecked(world180);
    menuViewWorld0360->setChecked(world360);
    menuViewOriginal->setChecked(original);
}

// Hands the limits on together with RefreshPlot as the drawing step. On false the callers return
// at once and leave the ticks and Undo as they were.
bool TformQvMap_noshp::ApplyNewView(const TMapLimits& next) {
    NewLimits = next;
    return ApplyView(next, [this] { return RefreshPlot(); });
}

void TformQvMap_noshp::menuViewWorld180180Click() {
    DisarmViewTools();
    // Has to be read before ApplyNewView, because RefreshPlot sets LastDrawnKind. For the first
    // map there is no earlier view, and Undo stays off.
    const bool drawn_before = LastDrawnKind != 0;
    if (!ApplyNewView(TMapLimits::world180())) return;
    CheckViews(true, false, false);
    SetUndoEnabled(drawn_before);
    LastDrawnKind = ViewLimits.kind;
}

void TformQvMap_noshp::menuViewWorld0360Click() {
    DisarmViewTools();
    const bool drawn_before = LastDrawnKind != 0;
    if (!ApplyNewView(TMapLimits::world360())) return;
    CheckViews(false, true, false);
    SetUndoEnabled(drawn_before);
    LastDrawnKind = ViewLimits.kind;
}

void TformQvMap_noshp::menuViewZoomOutClick() {
    DisarmViewTools();
    if (!ApplyNewView(ZoomOutLimits())) return;
    // Zooming out can end at a whole-world view, so the ticks follow the kind that resulted.
    CheckViews(ViewLimits.kind == kLimitsWorld180, ViewLimits.kind == kLimitsWorld360, false);
    SetUndoEnabled(true);
    LastDrawnKind = ViewLimits.kind;
}

void TformQvMap_noshp::menuViewUndoClick() {
    DisarmViewTools();
    if (!ApplyUndo([this] { return RefreshPlot(); })) return;
    const uint8_t kind = ViewLimits.kind;
    // The restored view may be of any kind, so the ticks are worked out from it and not
    // remembered.
    CheckViews(kind == kLimitsWorld180, kind == kLimitsWorld360, kind == kLimitsData);
    // Undo goes back one step; it becomes available again with the next view command.
    SetUndoEnabled(false);
    LastDrawnKind = kind;
}

void TformQvMap_noshp::menuViewOriginalClick() {
    DisarmViewTools();
    const bool drawn_before = LastDrawnKind != 0;
    if (!ApplyNewView(OriginalLimits)) return;
    CheckViews(false, false, true);
    SetUndoEnabled(drawn_before);
    LastDrawnKind = ViewLimits.kind;
}

std::optional<TMapLimits> TformQvMap_noshp::AskZoomLimits() {
    // The box takes degrees while the limits are in micro-degrees, hence the divisions by 1e6. A
    // left edge of 200 degrees is entered as (200000000 - 360000000) / 1e6 = -160.
    TdialogLatLonBox box(this);
    box.LatLonMode = 2;
    box.LatLonTop = ViewLimits.top / 1e6;
    box.LatLonBottom = ViewLimits.bottom / 1e6;
    // Edges east of 180 degrees are shown as west longitudes, as the box takes them.
    box.LatLonLeft =
        ViewLimits.left > k180_udeg ? (ViewLimits.left - k360_udeg) / 1e6 : ViewLimits.left / 1e6;
    box.LatLonRight = ViewLimits.right / 1e6;
    box.LatLonWrap = ViewLimits.lon360 != 0;
    // The field works both ways: it starts with the present view and holds the chosen limits once
    // the box is accepted.
    box.LatLonLimits = ViewLimits;
    if (run_modal(box) != QDialog::Accepted) return std::nullopt;
    return box.LatLonLimits;
}

void TformQvMap_noshp::menuViewZoomDialogClick() {
    DisarmViewTools();
    close_help_tip();
    NewLimits = ViewLimits;
    statusbarHint->setText(QStringLiteral(" Enter latitude and longitude limits for area"));
    // The hint stays up while the modal box is open and is cleared on either outcome, before the
    // cancel is looked at.
    const std::optional<TMapLimits> limits = AskZoomLimits();
    statusbarHint->clear();
    if (!limits) return;
    const bool drawn_before = LastDrawnKind != 0;
    if (!ApplyNewView(*limits)) return;
    CheckViews(ViewLimits.kind == kLimitsWorld180, ViewLimits.kind == kLimitsWorld360, false);
    SetUndoEnabled(drawn_before);
    LastDrawnKind = ViewLimits.kind;
}

// --- Tools -----------------------------------------------------------------------------------

void TformQvMap_noshp::SetDistanceOff() {
    // Cursor and hint are left to the callers, because what comes next differs: nothing, another
    // tool's hint or a box.
    DistanceState = 0;
    sbuttonCalculateDistance->setChecked(false);
    menuViewCalculateDistance->setChecked(false);
}

void TformQvMap_noshp::menuViewZoomClick() {
    if (MovePlotArmed) {
        MovePlotArmed = false;
        imageMap->unsetCursor();
    }
    statusbarHint->setText(QStringLiteral(" Click Mouse on one corner of rectangle to zoom to"));
    // DistanceState is left alone. The mouse handlers test ZoomBoxArmed first, so the box has the
    // mouse until it is finished.
    ZoomBoxArmed = true;
}

void TformQvMap_noshp::menuViewMovePlotClick() {
    ZoomBoxArmed = false;
    SetDistanceOff();
    statusbarHint->setText(QStringLiteral(" Click Mouse at Center of desired Plot"));
    imageMap->setCursor(Qt::PointingHandCursor);
    MovePlotArmed = true;
}

void TformQvMap_noshp::menuViewCalculateDistanceClick() {
    ZoomBoxArmed = false;
    MovePlotArmed = false;
    // The command is a switch: used during a measurement it ends it, and the segments already
    // drawn stay until the next redraw.
    if (DistanceState != 0) {
        statusbarHint->clear();
        SetDistanceOff();
        imageMap->unsetCursor();
        return;
    }
    sbuttonCalculateDistance->setChecked(true);
    menuViewCalculateDistance->setChecked(true);
    statusbarHint->setText(QStringLiteral(" Click Mouse at Points, Double-Click Last Pt"));
    imageMap->setCursor(Qt::PointingHandCursor);
    // DistanceState runs 0 off, 1 waiting for the first point, 2 measuring, 3 double click seen,
    // and back to 0 by TimerEndDistance.
    DistanceState = 1;
}

void TformQvMap_noshp::menuViewLocatePosClick() {
    ZoomBoxArmed = false;
    if (MovePlotArmed) {
        MovePlotArmed = false;
        imageMap->unsetCursor();
    }
    SetDistanceOff();
    LocatePosition(LocateSender::kCommand);
    // Both controls are set from the flag, because the click flipped one of them and a cancelled
    // entry or a bad one leaves no mark on the map.
    menuViewLocatePos->setChecked(LocateMarkerShown);
    sbuttonLocatePos->setChecked(LocateMarkerShown);
}

void TformQvMap_noshp::popupDegMinSecClick() {
    // The mode also decides how LocatePosition words its proposal and reads the answer, not just
    // the read-out.
    ReadoutMode = 2;
    popupDegMinSec->setChecked(true);
    popupDegDec->setChecked(false);
}

void TformQvMap_noshp::popupDegDecClick() {
    ReadoutMode = 1;
    popupDegMinSec->setChecked(false);
    popupDegDec->setChecked(true);
}

// One handler serves both help entries and tells them apart by the action passed in.
void TformQvMap_noshp::menuHelpClick(QAction* item) {
    if (item == menuHelpHelp) {
        FormTamvokHelp().ShowContents();
    } else if (item == menuHelpAbout) {
        TaboutboxTamvok about(this);
        about.set_program(QApplication::applicationDisplayName().toStdString(),
                          IniFile().ReadString("General", "VERSION", ""));
        run_modal(about);
    }
}

void TformQvMap_noshp::InvertLine(QPoint a, QPoint b, int width) {
    // A line without length is skipped both when drawn and when erased. Right after a click
    // BoxStart equals CurrentCorner, so the first erase of the next move rightly changes nothing.
    if (a == b) return;
    {
        QPainter p(&imageMap->Picture());
        p.setCompositionMode(kInvertMode);
        p.setPen(QPen(Qt::white, width, Qt::SolidLine));
        p.drawLine(a, b);
    }
    imageMap->update();
}

void TformQvMap_noshp::InvertBox(QPoint a, QPoint b, int width) {
    // Skipped when both corners coincide, as they do straight after the press, so that erasing
    // matches what was drawn.
    if (a.x() == b.x() && a.y() == b.y()) return;
    {
        QPainter p(&imageMap->Picture());
        p.setCompositionMode(kInvertMode);
        p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        const QPoint corners[4] = {a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y())};
        // Drawn as one outline: with four separate lines the corner pixels would be inverted twice
        // and come out unchanged.
        p.drawPolygon(corners, 4);
    }
    imageMap->update();
}

void TformQvMap_noshp::InvertCircle(QPoint centre, int radius, int width) {
    {
        QPainter p(&imageMap->Picture());
        p.setCompositionMode(kInvertMode);
        p.setPen(QPen(Qt::white, width, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
    }
    imageMap->update();
}

void TformQvMap_noshp::DrawLocateGlyph() {
    // The place comes from the stored position and the present view. The mark is thus erased
    // correctly as long as the view is the one it was drawn in; a new view brings a new picture.
    const int x = LonToX(LocatedLon), y = LatToY(LocatedLat);
    {
        QPainter p(&imageMap->Picture());
        p.setCompositionMode(kInvertMode);
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(
            QRect(x - kLocateRadius, y - kLocateRadius, 2 * kLocateRadius, 2 * kLocateRadius));
        // The cross's arms, each pixel once.
        p.drawLine(x - kLocateRadius, y, x - 1, y);
        // The two horizontal arms stop one pixel short of the centre, which the vertical line
        // covers. At x = 100 they span 80 to 99 and 101 to 120; overlapping lines would invert the
        // centre back.
        p.drawLine(x + 1, y, x + kLocateRadius, y);
        p.drawLine(x, y - kLocateRadius, x, y + kLocateRadius);
    }
    imageMap->update();
}

bool TformQvMap_noshp::LocatePosition(LocateSender sender) {
    // With the mark shown, no question is asked: a command draws it again, which removes it, and a
    // redraw puts it into the new picture. Without a mark a redraw has nothing to do.
    if (!LocateMarkerShown) {
        if (sender != LocateSender::kCommand) return false;
        // The proposal is the middle of the view, so left 170 and right 190 degrees propose 180.
        // Adding half the difference avoids adding two large values, and the longitude difference
        // is taken in 64 bits.
        const int32_t lat = ViewLimits.bottom + (ViewLimits.top - ViewLimits.bottom) / 2;
        const int32_t lon = static_cast<int32_t>(ViewLimits.left +
                                                 (int64_t{ViewLimits.right} - ViewLimits.left) / 2);
        std::string value, label;
        if (ReadoutMode == 2) {
            value = ProposalDms(lat) + "  |  " + ProposalDms(lon);
            label = "Enter lat,lon as dd mm ss.ss | ddd mm ss.ss";
        } else {
            value = Fixed(lat / 1e6, 6) + "  |  " + Fixed(lon / 1e6, 6);
            label = "Enter lat,lon as dd.dddddd | ddd.dddddd";
        }
        // A cancel leaves both the position and the flag untouched.
        if (!input_query("Locate a Postion on Map", label, value)) return false;
        try {
            const size_t bar = value.find('|');
            if (bar == std::string::npos) {
                throw std::runtime_error("Latitude and longitude are separated by \"|\": " + value);
            }
            const int mode = ReadoutMode == 2 ? 2 : 1;
            const int32_t new_lat = ParseLocatePart(value.substr(0, bar), mode, true);
            const int32_t new_lon = ParseLocatePart(value.substr(bar + 1), mode, false);
            // Stored once both parts have been read, so an error in the longitude cannot leave a
            // new latitude with an old longitude.
            LocatedLat = new_lat;
            LocatedLon = new_lon;
        } catch (const std::exception& error) {
            QApplication::beep();
            show_error(std::string("Locate Pointer Error:") + std::string(CRLF) + error.what());
            return false;
        }
    }
    DrawLocateGlyph();
    // Each drawing by command turns the mark on or off, so the flag flips with it.
    if (sender == LocateSender::kCommand) LocateMarkerShown = !LocateMarkerShown;
    return true;
}

QString TformQvMap_noshp::ReadoutText(int x, int y) const {
    if (ReadoutMode == 1) {
        // Both forms put the latitude, taken from y, before the longitude, taken from x.
        return QString::fromStdString(Fixed(YToLatDeg(y), 6) + "," + Fixed(XToLonDeg(x), 6));
    }
    return QString::fromStdString(SignedDms(YToLat(y)) + " , " + SignedDms(XToLon(x)));
}

void TformQvMap_noshp::imageMapMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    const int w = imageMap->Picture().width(), h = imageMap->Picture().height();
    // The tools are tried in a fixed order: zoom box, move plot, distance. The button is not
    // looked at, so the right one works as well.
    if (ZoomBoxArmed) {
        // The start is held inside the margins. std::clamp needs its upper bound not below the
        // lower one, hence the max: with a margin of 50 and a width of 80 the bound would be 30,
        // so 50 is used.
        const int cx = std::clamp(x, MapMargin, std::max(MapMargin, w - MapMargin));
        const int cy = std::clamp(y, MapMargin, std::max(MapMargin, h - MapMargin));
        // Both corners start out equal, so the first drag has no old box to erase.
        BoxStart = CurrentCorner = QPoint(cx, cy);
        statusbarHint->setText(QStringLiteral(" Drag box to define rectangular limits to zoom to"));
        return;
    }
    if (MovePlotArmed) {
        // Worked out before anything is redrawn, because x and y refer to the view now on screen.
        const TMapLimits next = MovePlotLimits(x, y);
        imageMap->unsetCursor();
        // The tool is put away before the redraw, so it is off even if the new view fails.
        MovePlotArmed = false;
        if (!ApplyNewView(next)) return;
        CheckViews(false, false, false);
        SetUndoEnabled(true);
        LastDrawnKind = ViewLimits.kind;
        return;
    }
    const QPoint here(x, y);
    if (DistanceState == 1) {
        DistanceOrigin = BoxStart = CurrentCorner = here;
        // This ring marks the point and is not erased; it goes with the next redraw.
        InvertCircle(here, 3, 1);
        TotalDistanceNm = 0;
        TotalDistanceM = 0;
        DistanceState = 2;
        return;
    }
    if (DistanceState == 2) {
        // The rubber band becomes the segment: it runs to this point.
        if (CurrentCorner != here) {
            // The last move normally ended here already. If not, the band is erased and drawn
            // again to this point, so that what stays in the picture is the measured segment.
            InvertLine(BoxStart, CurrentCorner, 1);
            InvertLine(BoxStart, here, 1);
        }
        const double seg = FlatDistanceNm(YToLatDeg(BoxStart.y()), XToLonDeg(BoxStart.x()),
                                          YToLatDeg(y), XToLonDeg(x));
        TotalDistanceNm += seg;
        // The metres come from the running total and not from rounded segments. Two segments of
        // 0.0002 nm would each round to 0 m, while their total of 0.0004 nm x 1852 = 0.74 gives 1
        // m.
        TotalDistanceM = static_cast<int64_t>(std::nearbyint(TotalDistanceNm * 1852));
        statusbarHint->setText(QString::fromStdString(
            "Seg:" + Fixed(seg, 2) + " nm, " + Rounded(seg * 1852) + " meters  " + "Tot:" +
            Fixed(TotalDistanceNm, 2) + " nm, " + std::to_string(TotalDistanceM) + " meters"));
        // The next segment starts at this point. The finished line is no longer the band, so later
        // moves leave it in the picture.
        BoxStart = CurrentCorner = here;
        InvertCircle(here, 3, 1);
        return;
    }
    // The second press of the double click adds no point, since the first one already did. The
    // controls show the tool as off at once, while the state follows with the timer.
    if (DistanceState == 3) {
        TimerEndDistance->start();
        sbuttonCalculateDistance->setChecked(false);
        menuViewCalculateDistance->setChecked(false);
        imageMap->unsetCursor();
    }
}

void TformQvMap_noshp::imageMapDblClick() {
    // In other states a double click means nothing to the map and counts as an ordinary press.
    if (DistanceState == 2) DistanceState = 3;
}

void TformQvMap_noshp::TimerEndDistanceTimer() {
    TimerEndDistance->stop();
    // For the 200 ms until now the state was 3, so moves drew no band and contextMenuEvent opened
    // no menu on the closing double click.
    DistanceState = 0;
}

void TformQvMap_noshp::imageMapMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, int x,
                                         int y) {
    // Before the first map is drawn there is no view to turn pixels into a position.
    if (LastDrawnKind != 0) statusbarPos->setText(ReadoutText(x, y));
    const QPoint here(x, y);
    if (!ZoomBoxArmed && DistanceState == 2) {
        // The old band is inverted away before the new one is drawn; CurrentCorner must be the end
        // that was last drawn, or a trace would remain.
        InvertLine(BoxStart, CurrentCorner, 1);
        InvertLine(BoxStart, here, 1);
        CurrentCorner = here;
        // Within 5 pixels of the last point the hint is left as it is, so the totals from the
        // click stay readable until the mouse really moves on.
        if (std::abs(x - BoxStart.x()) > 5 || std::abs(y - BoxStart.y()) > 5) {
            const double seg = FlatDistanceNm(YToLatDeg(BoxStart.y()), XToLonDeg(BoxStart.x()),
                                              YToLatDeg(y), XToLonDeg(x));
            statusbarHint->setText(QString::fromStdString(
                "Running Seg Dist:" + Fixed(seg, 2) + " nm, " + Rounded(seg * 1852) + " meters  "));
        }
        return;
    }
    // The box follows the mouse during a drag with the left or right button; a mere move leaves it
    // alone.
    if (ZoomBoxArmed && (buttons & (Qt::LeftButton | Qt::RightButton))) {
        const int w = imageMap->Picture().width(), h = imageMap->Picture().height();
        // Held inside the margins as the start corner is, so the band stays on the plot when the
        // mouse leaves it.
        const QPoint corner(std::clamp(x, MapMargin, std::max(MapMargin, w - MapMargin)),
                            std::clamp(y, MapMargin, std::max(MapMargin, h - MapMargin)));
        InvertBox(BoxStart, CurrentCorner, 3);
        InvertBox(BoxStart, corner, 3);
        CurrentCorner = corner;
    }
}

void TformQvMap_noshp::imageMapMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    if (!ZoomBoxArmed) return;
    const int cx = std::clamp(x, 0, imageMap->Picture().width());
    const int cy = std::clamp(y, 0, imageMap->Picture().height());
    // A plain click or a flat drag encloses no area. The tool stays armed, so the user can drag
    // again.
    if (cx == BoxStart.x() || cy == BoxStart.y()) return;
    const std::optional<TMapLimits> next = ZoomBoxLimits(BoxStart.x(), BoxStart.y(), cx, cy);
    // Limits that cannot be formed also leave the tool armed.
    if (!next) return;
    InvertBox(BoxStart, CurrentCorner, 3);  // the rubber band goes
    CurrentCorner = BoxStart;
    // Cleared before the redraw, so the tool is finished whether or not the new view succeeds. The
    // band is already gone too, which matters when the old picture stays on screen.
    ZoomBoxArmed = false;
    statusbarHint->clear();
    if (!ApplyNewView(*next)) return;
    SetUndoEnabled(true);
    CheckViews(false, false, false);
    LastDrawnKind = kLimitsView;
}

// --- Window events -------------------------------------------------------------------------

bool TformQvMap_noshp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mapArea && event->type() == QEvent::Resize) FormResize();
    // The event is passed on after it was noted, so the map area still handles its own resize.
    return QMainWindow::eventFilter(watched, event);
}

void TformQvMap_noshp::FormResize() {
    // Before the first map there is nothing to fit to the new size; this also covers the resizes
    // while the window is being set up.
    if (LastDrawnKind == 0) return;
    timerResizing->start();  // restarted by every resize: one redraw 250 ms after the last
}

void TformQvMap_noshp::timerResizingTimer() {
    timerResizing->stop();
    // The state can have changed while the timer ran: a minimised window has nothing to show, and
    // closing sets LastDrawnKind to 0.
    if (isMinimized() || LastDrawnKind == 0) return;
    // Wraps the prompter that is current now, before the scope below replaces it. Declared first,
    // it is destroyed after the scope, which therefore never refers to a dead object.
    NoQuestionsPrompter quiet(prompter());
    ScopedPrompter scope(quiet);
    // Marks the redraw as caused by a resize for as long as it lasts. The view itself does not
    // change, so ticks and Undo are not touched here.
    ResizeRedrawing = true;
    RedrawView([this] { return RefreshPlot(); });
    ResizeRedrawing = false;
}

void TformQvMap_noshp::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; those must keep the drawn map and its state.
    if (!event->spontaneous()) FormShow();
}

void TformQvMap_noshp::FormShow() {
    // Each fresh opening counts as undrawn: resizes start no redraw, and the next command for a
    // world or original view leaves Undo off.
    LastDrawnKind = 0;
}

void TformQvMap_noshp::closeEvent(QCloseEvent* event) {
    // Runs while the window still has its geometry and state, which are saved there.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TformQvMap_noshp::FormClose() {
    close_help_tip();
    LastDrawnKind = 0;
    // A redraw still waiting from a resize must not run on the closed window.
    timerResizing->stop();
    // A maximised or minimised window has no useful geometry to keep, so the placement stored
    // earlier remains.
    if (!isMaximized() && !isMinimized()) {
        // geometry() leaves out the window frame, as setGeometry does when the values are read
        // back, so the window does not creep from one session to the next.
        const QRect g = geometry();
        WriteIniInteger(kPositionSection, "QVMAP_TOP", g.top());
        WriteIniInteger(kPositionSection, "QVMAP_LEFT", g.left());
        WriteIniInteger(kPositionSection, "QVMAP_WIDTH", g.width());
        WriteIniInteger(kPositionSection, "QVMAP_HEIGHT", g.height());
        FlushIniFile();
    }
}

}  // namespace tamvok::windowed
