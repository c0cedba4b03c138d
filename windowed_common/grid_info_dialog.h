// The grid parameter dialog (TdialogGridInfo, "Grid Parameters") and the grid header reader
// get_info. The dialog shows the description of one grid (GridInfoState, its unit state) and
// lets the person complete or change it: corners, cell size and counts, radius, value range,
// precision, number type, empty-cell value, water datum, registration, byte order and the
// size of an embedded header. GridDialogMode chooses its purpose: 0 free entry (1 is taken as
// 0), 2 a new mosaicked grid, 3 the parameters of an input grid, 4 the output grid of a
// translation (inside the input grid).
//
// Callers: set GridFileName and GridFormat and call get_info (unless the grid is new); set
// GridDialogMode (and for a new grid GridUseDefaults, GridSaveDefaults, GridMinCellSize), the
// caption, and optionally EnableGridFields and single controls' states; run_modal; on OK read
// GridParams, GridFormat, the south and east edges, GridEast360, GridSwapped, GridByteOrder,
// GridUnits and GridUnitsCode. Cancel leaves them as they were before the showing.
#pragma once

#include <string>
#include <vector>

#include "windowed_common/grid_parameters.h"
#include "windowed_common/tamvok_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tamvok::windowed {

class RadioGroup;

class TdialogGridInfo : public TamvokDialog, public GridInfoState {
    Q_OBJECT
  public:
    // FormCreate: builds the form and loads the defaults from [State].
    explicit TdialogGridInfo(QWidget* parent = nullptr);

    // Reads the header of GridFileName for GridFormat (formats::describe_grid) into the unit
    // state. False when the grid cannot be described (an error box "ERROR in grid get_info
    // routine" and the reason was shown) or the person gave up at the question about a
    // missing .hdr; the unit state is then unchanged.
    bool get_info();
    // The 32 header words in the other byte order.
    static void SwapGridHeader(TGridInfo& header);

    // LoadGridDefaults: GridParamDefaults from [State] over the current defaults.
    void LoadGridDefaults();
    // SaveGridDefaults: writes the thirteen keys and the file back; false when that failed.
    bool SaveGridDefaults(const TGridInfo& params);
    void ClearGridFields();
    void EnableGridFields();
    void ShowGridFields();
    void reset_numcells();
    void comboboxPrecisionChange();
    void comboboxNumberTypeChange();
    void buttonOKClick();

    // What the controls hold, as OK reads them.
    GridEntry entry() const;

    // Corner controls: north, south, west and east.
    QSpinBox *spineditLatDeg, *spineditLatMin, *spineditLatDeg2, *spineditLatMin2;
    QSpinBox *spineditLonDeg, *spineditLonMin, *spineditLonDeg2, *spineditLonMin2;
    QComboBox *comboboxLatHem, *comboboxLatHem2, *comboBoxLonHem, *comboboxLonHem2;
    QComboBox* comboboxCellSize;
    QLineEdit *editLatNumCells, *editLonNumCells;
    QSpinBox* spineditGridRadius;
    QLineEdit *editMinValue, *editMaxValue;
    QLabel* labelMinMaxUnits;
    QComboBox* comboboxPrecision;
    QComboBox* comboboxNumberType;
    QLineEdit* editNaN;
    QComboBox* comboboxDatum;
    QComboBox* ComboBoxCellRegType;
    RadioGroup* radiogroupByteOrder;
    QLabel* labelHeaderSize;
    QLineEdit* EditHeaderSize;
    QLabel* labelHeaderUnits;
    QPushButton *buttonOK, *buttonCancel, *buttonHelp, *buttonEnableFields;

    // The cell sizes the list offers, in its order.
    const std::vector<CellSizeItem>& listed_cell_sizes() const { return listed_sizes_; }
    int32_t chosen_cell_seconds() const;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void lock(QWidget* widget);
    void set_edge(QSpinBox* deg, QSpinBox* min, QComboBox* hem, const EdgeEntry& e);
    EdgeEntry edge(const QSpinBox* deg, const QSpinBox* min, const QComboBox* hem) const;

    std::vector<CellSizeItem> listed_sizes_;
    // The controls the last showing disabled for its mode, enabled again when it closes.
    std::vector<QWidget*> locked_;
    // The unit state as the showing found it, put back by Cancel.
    GridInfoState before_show_;
};

}  // namespace tamvok::windowed
