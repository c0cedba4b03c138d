/*
 * Lets the user view, complete and correct the description of a grid: its four edges, cell size,
 * value range, number type and file layout. The description lives in the dialog's GridInfoState
 * base; get_info can fill it from a grid file, ShowGridFields copies it into the controls when the
 * window is shown, and on OK entry() collects the controls for apply_grid_entry to check and
 * store. Changing an edge, the cell size or the registration runs reset_numcells, which corrects
 * the edges and works out the cell counts. GridRecalcLock holds that routine back while code is
 * setting controls. Widgets closed for the current mode are remembered in locked_, so that done()
 * can open them again for the next use.
 */
#include "windowed_common/grid_info_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "formats/format_error.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::windowed {

namespace {

using formats::kGridUnknown;
using formats::kGridUnknownDegrees;

// Section of the initialisation file that both LoadGridDefaults and SaveGridDefaults use; the two
// must agree or saved defaults are not found again.
constexpr const char* kStateSection = "State";

QSpinBox* spin(QWidget* parent, const char* name, int low, int high) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(low, high);
    return s;
}

// Qt selects the first item when items are added to an empty combo box, so the index is put back
// to -1. Callers read -1 as "nothing chosen yet".
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Takes 64 bits so that a range value multiplied by ten in comboboxPrecisionChange still fits.
QString number(int64_t v) {
    return QString::number(v);
}

// Works on its own copy and changes only A to Z, so the result does not depend on the locale and
// other bytes, UTF-8 sequences included, stay as they are.
std::string lower_case(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// One unknown part is enough to make the whole edge unknown. ShowGridFields then leaves that edge
// at its cleared value and, in input mode, open for typing.
bool known(int32_t deg, int32_t min) {
    return deg != kGridUnknownDegrees && min != kGridUnknownDegrees;
}

}  // namespace

// Builds the controls first and connects their signals last, because reset_numcells reads nearly
// every edge and size control and must not be called while some of them do not exist yet. The
// widgets and layouts belong to the dialog through Qt's parent ownership, so nothing is deleted
// here.
TdialogGridInfo::TdialogGridInfo(QWidget* parent)
    : TamvokDialog("dialogGridInfo", "Grid Parameters", parent) {
    HelpKeyword = "h_grdpar";
    auto* layout = new QVBoxLayout(this);

    auto* corners = new QGridLayout;
    corners->addWidget(new QLabel("Lat / Lon Bounds (degrees,minutes):", this), 0, 0, 1, 4);
    // The 0..999 ranges are wider than a valid edge on purpose of entry: reset_numcells brings the
    // values down to 90 or 180 degrees and beeps for the correction. The hemisphere lists fix the
    // indexes used throughout: N is 0 and S is 1, W is 0 and E is 1.
    spineditLatDeg = spin(this, "spineditLatDeg", 0, 999);
    spineditLatMin = spin(this, "spineditLatMin", 0, 999);
    comboboxLatHem = combo(this, "comboboxLatHem", {"N", "S"});
    spineditLatDeg2 = spin(this, "spineditLatDeg2", 0, 999);
    spineditLatMin2 = spin(this, "spineditLatMin2", 0, 999);
    comboboxLatHem2 = combo(this, "comboboxLatHem2", {"N", "S"});
    spineditLonDeg = spin(this, "spineditLonDeg", 0, 999);
    spineditLonMin = spin(this, "spineditLonMin", 0, 999);
    comboBoxLonHem = combo(this, "comboBoxLonHem", {"W", "E"});
    spineditLonDeg2 = spin(this, "spineditLonDeg2", 0, 999);
    spineditLonMin2 = spin(this, "spineditLonMin2", 0, 999);
    comboboxLonHem2 = combo(this, "comboboxLonHem2", {"W", "E"});
    const struct {
        const char* label;
        QSpinBox* deg;
        QSpinBox* min;
        QComboBox* hem;
    } rows[] = {{"North", spineditLatDeg, spineditLatMin, comboboxLatHem},
                {"South", spineditLatDeg2, spineditLatMin2, comboboxLatHem2},
                {"West", spineditLonDeg, spineditLonMin, comboBoxLonHem},
                {"East", spineditLonDeg2, spineditLonMin2, comboboxLonHem2}};
    int r = 1;
    for (const auto& row : rows) {
        corners->addWidget(new QLabel(row.label, this), r, 0);
        corners->addWidget(row.deg, r, 1);
        corners->addWidget(row.min, r, 2);
        corners->addWidget(row.hem, r, 3);
        ++r;
    }
    layout->addLayout(corners);

    auto* form = new QGridLayout;
    // f is the current form row. It is advanced in the call that adds the last widget of a row, so
    // a widget appended to a row has to take over the f++.
    int f = 0;
    comboboxCellSize = combo(this, "comboboxCellSize", {});
    form->addWidget(new QLabel("GRID CELL SIZE", this), f, 0);
    form->addWidget(comboboxCellSize, f++, 1, 1, 3);
    editLatNumCells = edit(this, "editLatNumCells");
    editLonNumCells = edit(this, "editLonNumCells");
    // The two counts are results of reset_numcells, not input. EnableGridFields leaves them out
    // for the same reason, so they stay disabled in every mode.
    editLatNumCells->setEnabled(false);
    editLonNumCells->setEnabled(false);
    form->addWidget(new QLabel("NUMBER OF CELLS  (LAT X LON)", this), f, 0);
    form->addWidget(editLatNumCells, f, 1);
    form->addWidget(new QLabel("X", this), f, 2);
    form->addWidget(editLonNumCells, f++, 3);
    spineditGridRadius = spin(this, "spineditGridRadius", -1, 126);
    form->addWidget(new QLabel("GRID RADIUS:", this), f, 0);
    form->addWidget(spineditGridRadius, f++, 1);
    editMinValue = edit(this, "editMinValue");
    editMaxValue = edit(this, "editMaxValue");
    labelMinMaxUnits = new QLabel("10ths of units", this);
    labelMinMaxUnits->setObjectName("labelMinMaxUnits");
    form->addWidget(new QLabel("Minimum", this), f, 0);
    form->addWidget(editMinValue, f, 1);
    form->addWidget(new QLabel("Maximum", this), f, 2);
    form->addWidget(editMaxValue, f, 3);
    form->addWidget(labelMinMaxUnits, f++, 4);
    // Index 0 is whole units and index 1 is tenths; ShowGridFields and the two change handlers set
    // and test these numbers directly.
    comboboxPrecision = combo(this, "comboboxPrecision", {"whole units", "tenths of units"});
    form->addWidget(new QLabel("Precision:", this), f, 0);
    form->addWidget(comboboxPrecision, f++, 1, 1, 3);
    QStringList types;
    for (const std::string& t : kNumberTypeItems) types << QString::fromStdString(t);
    // The order of kNumberTypeItems matters: comboboxNumberTypeChange uses the index of the chosen
    // item to pick the matching empty-cell value.
    comboboxNumberType = combo(this, "comboboxNumberType", types);
    form->addWidget(new QLabel("Number Type:", this), f, 0);
    form->addWidget(comboboxNumberType, f++, 1, 1, 3);
    editNaN = edit(this, "editNaN");
    form->addWidget(new QLabel("Empty Grid-Cell Value:", this), f, 0);
    form->addWidget(editNaN, f++, 1);
    comboboxDatum = combo(this, "comboboxDatum", {"Mean Sea Level", "Local Vertical Datum"});
    form->addWidget(new QLabel("Water Datum:", this), f, 0);
    form->addWidget(comboboxDatum, f++, 1, 1, 3);
    ComboBoxCellRegType =
        combo(this, "ComboBoxCellRegType", {"Gridline Registered", "Cell Centered"});
    form->addWidget(new QLabel("Cell Registration:", this), f, 0);
    form->addWidget(ComboBoxCellRegType, f++, 1, 1, 3);
    layout->addLayout(form);

    radiogroupByteOrder = new RadioGroup("Byte Order", this);
    radiogroupByteOrder->setObjectName("radiogroupByteOrder");
    // The order follows GridByteOrder, which counts from 1: values 1, 2 and 3 select items 0, 1
    // and 2.
    radiogroupByteOrder->setItems(
        {"Little Endian (Windows, Linux-X86)", "Big Endian (SUN, Mac, etc.)", "ASCII"});
    layout->addWidget(radiogroupByteOrder);
    auto* header = new QHBoxLayout;
    labelHeaderSize = new QLabel("Embedded File Header Size:", this);
    EditHeaderSize = edit(this, "EditHeaderSize");
    labelHeaderUnits = new QLabel("bytes", this);
    labelHeaderUnits->setObjectName("labelHeaderUnits");
    header->addWidget(labelHeaderSize);
    header->addWidget(EditHeaderSize);
    header->addWidget(labelHeaderUnits);
    layout->addLayout(header);

    auto* buttons = new QHBoxLayout;
    buttonOK = button(this, "buttonOK", "OK");
    buttonOK->setDefault(true);
    buttonCancel = button(this, "buttonCancel", "Cancel");
    buttonHelp = button(this, "buttonHelp", "Help");
    buttonEnableFields = button(this, "buttonEnableFields", "&Enable Most Fields");
    for (QPushButton* b : {buttonOK, buttonCancel, buttonHelp, buttonEnableFields}) {
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    for (QSpinBox* s : {spineditLatDeg, spineditLatMin, spineditLatDeg2, spineditLatMin2,
                        spineditLonDeg, spineditLonMin, spineditLonDeg2, spineditLonMin2}) {
        // valueChanged also fires when code sets a value, not only when the user does. This is why
        // code that fills these boxes has to hold GridRecalcLock.
        connect(s, &QSpinBox::valueChanged, this, &TdialogGridInfo::reset_numcells);
    }
    for (QComboBox* c : {comboboxLatHem, comboboxLatHem2, comboBoxLonHem, comboboxLonHem2,
                         comboboxCellSize, ComboBoxCellRegType}) {
        connect(c, &QComboBox::currentIndexChanged, this, &TdialogGridInfo::reset_numcells);
    }
    // activated fires for a choice by the user and not for setCurrentIndex. ShowGridFields can
    // therefore select the precision and number type without these handlers overwriting the range
    // and empty-cell value it displays.
    connect(comboboxPrecision, &QComboBox::activated, this,
            &TdialogGridInfo::comboboxPrecisionChange);
    connect(comboboxNumberType, &QComboBox::activated, this,
            &TdialogGridInfo::comboboxNumberTypeChange);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogGridInfo::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonEnableFields, &QPushButton::clicked, this, &TdialogGridInfo::EnableGridFields);
    connect_help(buttonHelp);

    LoadGridDefaults();
}

// --- Reading headers ----------------------------------------------------------------------

bool TdialogGridInfo::get_info() {
    // Returns true only once a description has been taken over. If a header file is missing the
    // user may go on with what describe_grid could supply; any answer but OK returns false before
    // take(), so the present description is kept. A standard exception ends in a beep, an error
    // box and false rather than reaching the caller.
    try {
        const formats::GridDescribeResult r = formats::describe_grid(GridFileName, GridFormat);
        if (r.outcome == formats::GridDescribeOutcome::kHeaderFileMissing) {
            const Answer a = message_dlg(r.missing_header_question, BoxKind::kInformation,
                                         {Answer::kOk, Answer::kCancel});
            if (a != Answer::kOk) return false;
        }
        take(r.description);
        return true;
    } catch (const std::exception& e) {
        QApplication::beep();
        show_error("ERROR in grid get_info routine" + std::string(CRLF) + e.what());
        return false;
    }
}

void TdialogGridInfo::SwapGridHeader(TGridInfo& header) {
    formats::swap_grid_header(header);
}

// --- Defaults -----------------------------------------------------------------------------

void TdialogGridInfo::LoadGridDefaults() {
    // The reader passed in turns each key and fallback into a lookup in the State section, which
    // keeps load_grid_defaults itself free of the initialisation file.
    GridParamDefaults = load_grid_defaults(
        [](std::string_view key, int32_t fallback) {
            return ReadIniInteger(kStateSection, key, fallback);
        },
        GridParamDefaults.params);
}

bool TdialogGridInfo::SaveGridDefaults(const TGridInfo& params) {
    const bool written = save_grid_defaults(params, [](std::string_view key, int32_t value) {
        return WriteIniInteger(kStateSection, key, value);
    });
    // FlushIniFile stands first so that it runs even when a value could not be written; with the
    // operands exchanged, one failed key would keep the others from being flushed. The result is
    // true only if both steps succeeded.
    return FlushIniFile() && written;
}

// --- The controls -------------------------------------------------------------------------

void TdialogGridInfo::ClearGridFields() {
    // Each setValue here can emit a change signal, so ShowGridFields sets GridRecalcLock before
    // calling. Otherwise reset_numcells would run many times on half-cleared controls.
    for (QSpinBox* s : {spineditLatDeg, spineditLatMin, spineditLatDeg2, spineditLatMin2,
                        spineditLonDeg, spineditLonMin, spineditLonDeg2, spineditLonMin2}) {
        s->setValue(0);
    }
    comboboxLatHem->setCurrentIndex(0);
    comboboxLatHem2->setCurrentIndex(0);
    comboBoxLonHem->setCurrentIndex(0);
    comboboxLonHem2->setCurrentIndex(0);
    comboboxCellSize->clear();
    // listed_sizes_ and the combo box must hold the same entries in the same order, since
    // chosen_cell_seconds uses the combo index to look up the list. Change the two together.
    listed_sizes_ = all_cell_sizes();
    for (const CellSizeItem& c : listed_sizes_) comboboxCellSize->addItem(c.caption);
    comboboxCellSize->setCurrentIndex(-1);
    editLatNumCells->clear();
    editLonNumCells->clear();
    editMinValue->setText("0");
    editMaxValue->setText("0");
    // Undoes the narrower radius range that an earlier show may have set. The range comes before
    // the value because QSpinBox forces a value into its current range.
    spineditGridRadius->setRange(-1, 126);
    spineditGridRadius->setValue(-1);
    comboboxPrecision->setCurrentIndex(-1);
    comboboxNumberType->setCurrentIndex(-1);
    ComboBoxCellRegType->setCurrentIndex(-1);
    radiogroupByteOrder->setItemIndex(-1);
    editNaN->clear();
    EditHeaderSize->clear();
}

// Opens the fields that the mode had locked, so that the user can overrule what the file's header
// says. locked_ is left alone: done() enables the same widgets once more, which changes nothing.
void TdialogGridInfo::EnableGridFields() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             spineditLatDeg,      spineditLatMin,      comboboxLatHem,  spineditLatDeg2,
             spineditLatMin2,     comboboxLatHem2,     spineditLonDeg,  spineditLonMin,
             comboBoxLonHem,      spineditLonDeg2,     spineditLonMin2, comboboxLonHem2,
             comboboxCellSize,    spineditGridRadius,  editMinValue,    editMaxValue,
             comboboxPrecision,   comboboxNumberType,  editNaN,         comboboxDatum,
             ComboBoxCellRegType, radiogroupByteOrder, EditHeaderSize}) {
        w->setEnabled(true);
    }
}

void TdialogGridInfo::lock(QWidget* widget) {
    // Records only widgets that this call really disables. A second lock of the same widget adds
    // no entry, and done() does not open a widget that was disabled for another reason.
    if (!widget->isEnabled()) return;
    widget->setEnabled(false);
    locked_.push_back(widget);
}

void TdialogGridInfo::set_edge(QSpinBox* deg, QSpinBox* min, QComboBox* hem, const EdgeEntry& e) {
    deg->setValue(e.deg);
    min->setValue(e.min);
    hem->setCurrentIndex(e.hemisphere);
}

EdgeEntry TdialogGridInfo::edge(const QSpinBox* deg, const QSpinBox* min,
                                const QComboBox* hem) const {
    // An empty hemisphere choice (-1) is taken as index 0, so the calculations receive 0 or 1.
    return EdgeEntry{deg->value(), min->value(), std::max(0, hem->currentIndex())};
}

// Returns the chosen cell size in seconds, or -1 when nothing is chosen or the index lies outside
// listed_sizes_. Callers pass the -1 on as "no size".
int32_t TdialogGridInfo::chosen_cell_seconds() const {
    const int i = comboboxCellSize->currentIndex();
    if (i < 0 || i >= static_cast<int>(listed_sizes_.size())) return -1;
    return listed_sizes_[static_cast<size_t>(i)].seconds;
}

void TdialogGridInfo::showEvent(QShowEvent* event) {
    // The copy has to be taken before ShowGridFields, which may replace GridParams and the south
    // and east edges with the defaults. Taken later, Cancel would bring back the defaults instead
    // of the caller's description.
    before_show_ = static_cast<const GridInfoState&>(*this);
    ShowGridFields();
    TamvokDialog::showEvent(event);
}

// Fills the controls from the description in a fixed order: clear, choose the source, set values,
// then lock by mode. The locks come last because many of them depend on whether a control has
// received a value. GridRecalcLock is held throughout, and one recalculation at the end replaces
// those the signals would have started.
void TdialogGridInfo::ShowGridFields() {
    GridRecalcLock = true;
    const uint8_t mode = effective_grid_mode(GridDialogMode);
    ClearGridFields();
    if (GridUseDefaults) {
        // The parameters carry just the north and west edges; south, east and the 0..360 flag are
        // kept beside them and must be copied as well, or the box would mix two grids.
        GridParams = GridParamDefaults.params;
        GridSouthDeg = GridParamDefaults.south.deg;
        GridSouthMin = GridParamDefaults.south.min;
        GridEastDeg = GridParamDefaults.east.deg;
        GridEastMin = GridParamDefaults.east.min;
        GridEast360 = GridParamDefaults.east360;
    } else {
        // A described grid sets its own cell size as the smallest one on offer. With the defaults
        // in use, GridMinCellSize stays as it was set before.
        GridMinCellSize = GridParams.latCellSize;
    }
    // Keeps the base for the multiples at 1 second or more when the cell size is zero or negative.
    if (GridMinCellSize < 1) GridMinCellSize = 1;
    const TGridInfo& p = GridParams;

    // North and west edges.
    const bool north_known = known(p.latDeg, p.latMin);
    if (north_known) {
        // The sign is split off into the hemisphere, and either part may carry it: -12 degrees -30
        // minutes becomes 12, 30, S, and 0 degrees 30 minutes becomes 0, 30, N. A north edge
        // exactly on the equator is shown as S, and a south edge there as N; both mean latitude 0.
        set_edge(spineditLatDeg, spineditLatMin, comboboxLatHem,
                 EdgeEntry{std::abs(p.latDeg), std::abs(p.latMin),
                           (p.latDeg > 0 || p.latMin > 0) ? 0 : 1});
    }
    const bool west_known = known(p.lonDeg, p.lonMin);
    if (west_known) {
        set_edge(spineditLonDeg, spineditLonMin, comboBoxLonHem,
                 EdgeEntry{std::abs(p.lonDeg), std::abs(p.lonMin),
                           (p.lonDeg < 0 || p.lonMin < 0) ? 0 : 1});
    }

    // Cell sizes: the multiples of the smallest one.
    listed_sizes_ = offered_cell_sizes(GridMinCellSize);
    comboboxCellSize->clear();
    for (const CellSizeItem& c : listed_sizes_) comboboxCellSize->addItem(c.caption);
    comboboxCellSize->setCurrentIndex(-1);
    for (size_t i = 0; i < listed_sizes_.size(); ++i) {
        // A size that is not among those offered matches nothing and leaves the combo box empty,
        // which also keeps it open in input mode.
        if (listed_sizes_[i].seconds == p.latCellSize)
            comboboxCellSize->setCurrentIndex(static_cast<int>(i));
    }

    // Counts and radius.
    if (p.latNumCells != kGridUnknown) editLatNumCells->setText(number(p.latNumCells));
    if (p.lonNumCells != kGridUnknown) editLonNumCells->setText(number(p.lonNumCells));
    if (p.gridRadius != kGridUnknown && !GridUseDefaults) {
        // A known radius of a described grid becomes the upper limit, so the user can reduce it
        // but not raise it: radius 5 gives the range 0..5. With an unknown radius or with defaults
        // the range starts at -1 and reaches at least 126. The range must be set before the value,
        // which would be cut to the old range otherwise.
        spineditGridRadius->setRange(0, std::max(0, p.gridRadius));
    } else {
        spineditGridRadius->setRange(-1, std::max(126, p.gridRadius));
    }
    spineditGridRadius->setValue(p.gridRadius);

    // Range, precision and number type.
    editMinValue->setText(number(p.minValue));
    editMaxValue->setText(number(p.maxValue));
    if (p.precision != kGridUnknown) {
        // Data types 2 and 3 are labelled as points and cells and shown in whole numbers whatever
        // their precision says. For the others, precision 10 means that the stored range is in
        // tenths.
        if (p.dataType == 2) {
            labelMinMaxUnits->setText("points");
            comboboxPrecision->setCurrentIndex(0);
        } else if (p.dataType == 3) {
            labelMinMaxUnits->setText("cells");
            comboboxPrecision->setCurrentIndex(0);
        } else if (p.precision == 10) {
            labelMinMaxUnits->setText(QString::fromStdString("10ths of " + GridUnits));
            comboboxPrecision->setCurrentIndex(1);
        } else {
            labelMinMaxUnits->setText(QString::fromStdString(GridUnits));
            comboboxPrecision->setCurrentIndex(0);
        }
    }
    if (p.numType != kGridUnknown)
        comboboxNumberType->setCurrentIndex(number_type_index(p.numType));

    // Empty value and datum.
    if (p.NaNvalue != kGridUnknown || p.dataType == 2 || p.dataType == 3) {
        editNaN->setText(number(p.NaNvalue));
    }
    if (p.waterDatum == 0 || p.waterDatum == 1) comboboxDatum->setCurrentIndex(p.waterDatum);

    // South and east edges.
    const bool south_known = known(GridSouthDeg, GridSouthMin);
    if (south_known) {
        set_edge(spineditLatDeg2, spineditLatMin2, comboboxLatHem2,
                 EdgeEntry{std::abs(GridSouthDeg), std::abs(GridSouthMin),
                           (GridSouthDeg < 0 || GridSouthMin < 0) ? 1 : 0});
    }
    const bool east_known = known(GridEastDeg, GridEastMin);
    if (east_known) {
        if (GridEast360) {
            // An east edge counted in 0..360 is brought back by 360 degrees for display: 190
            // degrees becomes -170 and is shown as 170 W. The hemisphere is fixed at W here, and
            // reset_numcells adds the 360 degrees again when it computes the width.
            const int64_t shown =
                formats::join_arcmin(GridEastDeg, GridEastMin) - 2 * formats::kArcMin180;
            const DegMin d = formats::split_arcmin(shown);
            set_edge(spineditLonDeg2, spineditLonMin2, comboboxLonHem2,
                     EdgeEntry{std::abs(d.deg), std::abs(d.min), 0});
        } else {
            set_edge(spineditLonDeg2, spineditLonMin2, comboboxLonHem2,
                     EdgeEntry{std::abs(GridEastDeg), std::abs(GridEastMin),
                               (GridEastDeg > 0 || GridEastMin > 0) ? 1 : 0});
        }
    }

    // Registration.
    if (p.registration == 0 || p.registration == 1)
        ComboBoxCellRegType->setCurrentIndex(p.registration);

    // Byte order and embedded header.
    const bool new_grid = mode == kGridModeMosaic || mode == kGridModeOutput;
    for (QWidget* w :
         std::initializer_list<QWidget*>{radiogroupByteOrder, EditHeaderSize, labelHeaderSize,
                                         labelHeaderUnits, buttonEnableFields}) {
        w->setVisible(!new_grid);
    }
    if (new_grid) {
        EditHeaderSize->clear();
    } else {
        radiogroupByteOrder->setItemIndex(
            GridByteOrder >= 1 && GridByteOrder <= 3 ? GridByteOrder - 1 : -1);
        // Locked in input mode even when no byte order is selected; the user then reaches it
        // through the "Enable Most Fields" button.
        if (mode == kGridModeInput) lock(radiogroupByteOrder);
        EditHeaderSize->setEnabled(true);
        const bool lines = GridFormat == formats::kGridFormatAscii ||
                           GridFormat == formats::kGridFormatAsciiHeaded;
        labelHeaderUnits->setText(lines ? "records" : "bytes");
        if (p.length != kGridUnknown) {
            EditHeaderSize->setText(number(p.length));
            lock(EditHeaderSize);
        }
    }

    // What the mode keeps from being changed.
    if (mode == kGridModeInput) {
        if (north_known) {
            for (QWidget* w :
                 {static_cast<QWidget*>(spineditLatDeg), static_cast<QWidget*>(spineditLatMin),
                  static_cast<QWidget*>(comboboxLatHem)}) {
                lock(w);
            }
        }
        if (west_known) {
            for (QWidget* w :
                 {static_cast<QWidget*>(spineditLonDeg), static_cast<QWidget*>(spineditLonMin),
                  static_cast<QWidget*>(comboBoxLonHem)}) {
                lock(w);
            }
        }
        if (south_known) {
            for (QWidget* w :
                 {static_cast<QWidget*>(spineditLatDeg2), static_cast<QWidget*>(spineditLatMin2),
                  static_cast<QWidget*>(comboboxLatHem2)}) {
                lock(w);
            }
        }
        if (east_known) {
            for (QWidget* w :
                 {static_cast<QWidget*>(spineditLonDeg2), static_cast<QWidget*>(spineditLonMin2),
                  static_cast<QWidget*>(comboboxLonHem2)}) {
                lock(w);
            }
        }
        if (comboboxCellSize->currentIndex() >= 0) lock(comboboxCellSize);
        lock(spineditGridRadius);
        // Only a minimum below the maximum counts as a known range. Equal values, such as 0 and 0,
        // leave both fields open.
        if (p.minValue < p.maxValue) {
            lock(editMinValue);
            lock(editMaxValue);
        }
        if (comboboxPrecision->currentIndex() >= 0) lock(comboboxPrecision);
        if (comboboxNumberType->currentIndex() >= 0) lock(comboboxNumberType);
        if (!editNaN->text().isEmpty()) lock(editNaN);
        if (comboboxDatum->currentIndex() >= 0) lock(comboboxDatum);
        if (ComboBoxCellRegType->currentIndex() >= 0) lock(ComboBoxCellRegType);
    } else if (mode == kGridModeOutput) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{spineditGridRadius, editMinValue, editMaxValue,
                                             comboboxDatum, ComboBoxCellRegType}) {
            lock(w);
        }
        // Registration 1 is "Cell Centered"; in output mode the cell size is then fixed too.
        if (p.registration == 1) lock(comboboxCellSize);
    } else if (mode == kGridModeMosaic) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{editMinValue, editMaxValue, ComboBoxCellRegType}) {
            lock(w);
        }
    }
    // Precision and number type depend on each other, since a floating-point type forces tenths.
    // If either one is open, both are opened, so the user is not left with a pair that cannot be
    // made consistent.
    if (comboboxPrecision->isEnabled() || comboboxNumberType->isEnabled()) {
        comboboxPrecision->setEnabled(true);
        comboboxNumberType->setEnabled(true);
    }
    // The flag has to be cleared before the call, because reset_numcells returns at once while it
    // is set. If no registration is known, this call ends in that routine's message and blank
    // counts.
    GridRecalcLock = false;
    reset_numcells();
}

// OK and Cancel both pass through here, as QDialog's accept() and reject() call done(). The locks
// must be undone at this point: a later show does not enable every field itself, so a widget
// locked for one grid could stay closed for the next.
void TdialogGridInfo::done(int result) {
    if (result == QDialog::Rejected) {
        // Cancel leaves the description as it was given.
        static_cast<GridInfoState&>(*this) = before_show_;
    }
    for (QWidget* w : locked_) w->setEnabled(true);
    locked_.clear();
    GridRecalcLock = false;
    TamvokDialog::done(result);
}

// Corrects the four edges and recomputes the numbers of rows and columns. Holding GridRecalcLock
// stops the setValue calls below from starting the routine again through their own signals; each
// way out has to clear it, or later changes would be ignored.
void TdialogGridInfo::reset_numcells() {
    if (GridRecalcLock) return;
    GridRecalcLock = true;
    const int32_t cell = chosen_cell_seconds();
    // The step follows the chosen cell size and serves twice: as the increment of the minute
    // arrows and as an argument to correct_edge.
    GridMinuteStep = minute_step_for(cell);
    for (QSpinBox* s : {spineditLatMin, spineditLatMin2, spineditLonMin, spineditLonMin2}) {
        s->setSingleStep(GridMinuteStep);
    }
    // Clamp the corners, a beep for each correction.
    const struct {
        QSpinBox* deg;
        QSpinBox* min;
        QComboBox* hem;
        int32_t limit;
    } corners[] = {{spineditLatDeg, spineditLatMin, comboboxLatHem, 90},
                   {spineditLatDeg2, spineditLatMin2, comboboxLatHem2, 90},
                   {spineditLonDeg, spineditLonMin, comboBoxLonHem, 180},
                   {spineditLonDeg2, spineditLonMin2, comboboxLonHem2, 180}};
    for (const auto& c : corners) {
        EdgeEntry e = edge(c.deg, c.min, c.hem);
        // correct_edge changes e in place and returns how many corrections it made. Only degrees
        // and minutes are written back, so the hemisphere remains the user's choice.
        const int corrections = correct_edge(e, c.limit, GridMinuteStep);
        for (int i = 0; i < corrections; ++i) QApplication::beep();
        c.deg->setValue(e.deg);
        c.min->setValue(e.min);
    }
    const int64_t north = latitude_arcmin(edge(spineditLatDeg, spineditLatMin, comboboxLatHem));
    const int64_t south = latitude_arcmin(edge(spineditLatDeg2, spineditLatMin2, comboboxLatHem2));
    const int64_t west = west_arcmin(edge(spineditLonDeg, spineditLonMin, comboBoxLonHem));
    int64_t east = east_arcmin(edge(spineditLonDeg2, spineditLonMin2, comboboxLonHem2));
    // Lets a grid run across the 180 line. West 170 E and east 170 W are 10200 and -10200 minutes;
    // adding 21600 makes east 11400, a width of 1200 minutes or 20 degrees. When both edges are 0
    // the width becomes the full circle.
    if (west >= 0 && east <= 0) east += 2 * formats::kArcMin180;
    const int registration = ComboBoxCellRegType->currentIndex();
    // The counts depend on the registration, so without one they are blanked instead of showing
    // old numbers. The flag is cleared before the message box opens, as this path returns early.
    if (registration < 0) {
        editLatNumCells->clear();
        editLonNumCells->clear();
        GridRecalcLock = false;
        QApplication::beep();
        show_error("Please Determine Cell Registration First!");
        return;
    }
    const auto rows = cell_count(north, south, cell, registration);
    const auto columns = cell_count(east, west, cell, registration);
    // cell_count may give no result, and the field is then left blank.
    editLatNumCells->setText(rows ? number(*rows) : QString());
    editLonNumCells->setText(columns ? number(*columns) : QString());
    GridRecalcLock = false;
}

void TdialogGridInfo::comboboxNumberTypeChange() {
    // Indexed by the position in comboboxNumberType, so the entries must keep the order of that
    // list. An index outside 0..4, such as -1 for no choice, leaves the field unchanged.
    static const char* const kEmpty[] = {"-128", "-32768", "999999", "999999", "999999"};
    const int i = comboboxNumberType->currentIndex();
    if (i >= 0 && i < 5) editNaN->setText(kEmpty[i]);
    if (is_float_type_index(i)) {
        comboboxPrecision->setCurrentIndex(1);
        // Called directly because setCurrentIndex does not emit activated; without it the unit
        // label and range would still show the former precision.
        comboboxPrecisionChange();
    }
}

// Recalculates the range from GridParams and not from the text fields, so switching back and forth
// adds up no rounding errors. Numbers typed into the two fields are replaced by it.
void TdialogGridInfo::comboboxPrecisionChange() {
    // With a floating-point type the choice of whole units is turned back to tenths at once.
    if (is_float_type_index(comboboxNumberType->currentIndex()))
        comboboxPrecision->setCurrentIndex(1);
    const TGridInfo& p = GridParams;
    const std::string units = lower_case(GridUnits);
    if (comboboxPrecision->currentIndex() == 1) {
        labelMinMaxUnits->setText(QString::fromStdString("10ths of " + units));
        // Scales up only if the stored values are whole units: a stored 12 becomes 120 tenths,
        // while values already in tenths are shown unchanged.
        const int64_t f = p.precision == 1 ? 10 : 1;
        editMinValue->setText(number(p.minValue * f));
        editMaxValue->setText(number(p.maxValue * f));
    } else {
        labelMinMaxUnits->setText(QString::fromStdString(units));
        if (p.precision == 10) {
            // Rounds to the nearest whole unit, halves away from zero: -125 tenths become -13.
            editMinValue->setText(number(std::lround(p.minValue / 10.0)));
            editMaxValue->setText(number(std::lround(p.maxValue / 10.0)));
        } else {
            editMinValue->setText(number(p.minValue));
            editMaxValue->setText(number(p.maxValue));
        }
    }
}

// Collects the controls without judging them: numbers stay as typed text and an open choice stays
// -1, so that apply_grid_entry does the checking and can report the field at fault.
GridEntry TdialogGridInfo::entry() const {
    GridEntry e;
    e.north = edge(spineditLatDeg, spineditLatMin, comboboxLatHem);
    e.south = edge(spineditLatDeg2, spineditLatMin2, comboboxLatHem2);
    e.west = edge(spineditLonDeg, spineditLonMin, comboBoxLonHem);
    e.east = edge(spineditLonDeg2, spineditLonMin2, comboboxLonHem2);
    e.cell_seconds = chosen_cell_seconds();
    e.lat_cells = editLatNumCells->text().toStdString();
    e.lon_cells = editLonNumCells->text().toStdString();
    e.radius = spineditGridRadius->value();
    e.min_value = editMinValue->text().toStdString();
    e.max_value = editMaxValue->text().toStdString();
    // Tells apply_grid_entry whether the user was able to edit the range; one locked field of the
    // two is enough to make it false.
    e.min_max_enabled = editMinValue->isEnabled() && editMaxValue->isEnabled();
    e.precision_index = comboboxPrecision->currentIndex();
    e.nan_value = editNaN->text().toStdString();
    e.number_type_index = comboboxNumberType->currentIndex();
    e.datum_index = comboboxDatum->currentIndex();
    e.header_size = EditHeaderSize->text().toStdString();
    e.registration_index = ComboBoxCellRegType->currentIndex();
    e.byte_order_index = radiogroupByteOrder->itemIndex();
    std::error_code ec;
    if (!GridFileName.empty() && std::filesystem::is_regular_file(GridFileName, ec)) {
        // The error_code forms keep file problems from throwing. If the size cannot be read,
        // file_known is false and file_size must not be used.
        e.file_size = std::filesystem::file_size(GridFileName, ec);
        e.file_known = !ec;
    }
    return e;
}

// The dialog closes only when the entry was stored. An error is shown and a declined question ends
// quietly; in both cases the window stays open with the user's input intact.
void TdialogGridInfo::buttonOKClick() {
    close_help_tip();
    const GridEntryOutcome outcome = apply_grid_entry(
        entry(), *this,
        [](const std::string& question) {
            return message_dlg(question, BoxKind::kError, {Answer::kYes, Answer::kNo}, Answer::kYes,
                               Answer::kYes) == Answer::kYes;
        },
        [] { QApplication::beep(); });
    switch (outcome.kind) {
        case GridEntryOutcome::Kind::kError:
            QApplication::beep();
            show_error(outcome.error.text());
            return;
        case GridEntryOutcome::Kind::kCancelled:
            return;
        case GridEntryOutcome::Kind::kStored:
            break;
    }
    // Failing to save the defaults brings a warning but does not hold up the dialog, since the
    // description itself has already been stored.
    if (GridSaveDefaults && !SaveGridDefaults(GridParamDefaults.params)) {
        show_warning("The grid defaults could not be saved in " + IniFileName);
    }
    accept();
}

}  // namespace tamvok::windowed
