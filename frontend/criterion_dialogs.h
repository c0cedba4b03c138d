// The criterion dialogs of the search criteria editor. Each reads its criteria groups from
// the front-end state when shown and writes them back on OK; a value it cannot take beeps,
// shows why and keeps the dialog open; Clear (or Default) resets the fields only. Their
// checks are plain functions (criterion_rules.h), tested without the windows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/criterion_rules.h"
#include "windowed_common/tamvok_dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;

namespace tamvok::windowed {
class RadioGroup;
}

namespace tamvok::frontend {

// Cruise identifiers (groups 8 and 9, the id type).
class TdialogVaskSurv : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogVaskSurv(QWidget* parent = nullptr);

    std::string DatabaseId;  // in
    int IdGroup = 9;         // in, out: 9 survey ids, 8 Vask or Wyk numbers

    QTableWidget* gridIds = nullptr;  // 5 columns; rows for every id a search takes
    windowed::RadioGroup* radiogroupInclude = nullptr;
    windowed::RadioGroup* RadioGroupIdType = nullptr;
    QCheckBox* checkboxVaskIds = nullptr;
    QPushButton *buttonOk, *buttonClear, *buttonCancel, *buttonHelp;

    void FormShow();
    void RadioGroupIdTypeClick(int index);
    void buttonOkClick();
    void buttonClearClick();
    // Puts ids into the grid, five a row, from the first cell.
    void SetIds(const std::vector<std::string>& ids);

  protected:
    void showEvent(QShowEvent* event) override;
};

// Sources, countries and words (groups 4-7).
class TdialogSource : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogSource(QWidget* parent = nullptr);

    std::string DatabaseId;       // in
    std::string InventoryFolder;  // in: where the code lists lie

    QLabel* labelWords = nullptr;
    QLabel* labelHint = nullptr;
    QGroupBox* groupSources = nullptr;
    QListWidget* listboxSources = nullptr;
    windowed::RadioGroup* radiogroupInclude = nullptr;
    QTableWidget* gridWords = nullptr;  // 4 columns x 2 rows; column 0 "Project", "Platform"
    QGroupBox* groupCountries = nullptr;
    QListWidget* listboxCountries = nullptr;
    windowed::RadioGroup* radiogroupCountryInclude = nullptr;
    QPushButton *buttonOk, *buttonClear, *buttonCancel, *buttonHelp;

    void FormShow();
    void buttonOkClick();
    void buttonClearClick();
    // Selects the list lines equal to text (trackline, hydrographic) or of the code (Wyk).
    void SelectSource(const std::string& text);
    void SelectCountry(const std::string& code);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool wyk_ = false;
};

// Parameters surveyed (group 3).
class TdialogParam : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogParam(QWidget* parent = nullptr);

    std::string DatabaseId;  // in

    std::array<QCheckBox*, 12> checkParams{};
    windowed::RadioGroup* radiogroupBoolean = nullptr;  // UNION, INTERSECTION
    QPushButton *buttonOk, *buttonClear, *buttonCancel, *buttonHelp;

    void FormShow();
    void buttonOkClick();
    void buttonClearClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

// Year of survey (group 11).
class TdialogYear : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogYear(QWidget* parent = nullptr);

    QSpinBox* editStartYear = nullptr;
    QSpinBox* editEndYear = nullptr;
    QPushButton *buttonOk, *buttonDefault, *buttonCancel, *buttonHelp;

    void FormShow();
    void buttonOkClick();
    void buttonDefaultClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

// Date added, or for Wyk the date created (group 12).
class TdialogDate : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogDate(QWidget* parent = nullptr);

    std::string DatabaseId;  // in

    QSpinBox *editStartYear, *editStartMonth, *editStartDay;
    QSpinBox *editEndYear, *editEndMonth, *editEndDay;
    windowed::RadioGroup* radiogroupDateKind = nullptr;  // "Add Date", "Create Date" (Wyk)
    QPushButton *buttonOk, *buttonDefault, *buttonCancel, *buttonHelp;

    void FormShow();
    void buttonOkClick();
    void buttonDefaultClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

// Range of scales (group 13).
class TdialogScale : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogScale(QWidget* parent = nullptr);

    QLineEdit* editFromScale = nullptr;
    QLineEdit* editToScale = nullptr;
    QPushButton *buttonOk, *buttonClear, *buttonCancel, *buttonHelp;

    void FormShow();
    void buttonOkClick();
    void buttonClearClick();

  protected:
    void showEvent(QShowEvent* event) override;
};

// Wyk classification and distribution codes (groups 14 and 15).
class TdialogClasWyk : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogClasWyk(QWidget* parent = nullptr);

    // [column 0 data, 1 metadata][part]: the "Any" box and the code boxes in table order.
    std::array<std::array<QCheckBox*, kClassParts>, 2> checkAny{};
    std::array<std::array<std::vector<QCheckBox*>, kClassParts>, 2> checkCodes{};
    QCheckBox* CheckBoxMetaEqualsData = nullptr;
    QPushButton *buttonOk, *buttonClear, *buttonCancel, *buttonHelp;

    void FormShow();
    void buttonOkClick();
    void buttonClearClick();
    void CheckBoxMetaEqualsDataClick();
    void AnyClick(int column, int part);
    void CodeClick(int column, int part);
    // The boxes of the codes (data column first, metadata after).
    ClassCodes CodesOfBoxes() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void set_boxes(const ClassCodes& codes);
    void copy_data_to_meta();
    bool suppress_ = false;
};

// One polygon typed in (for the area selection).
class TdialogPolygonEntry : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogPolygonEntry(QWidget* parent = nullptr);

    QTableWidget* gridPolygon = nullptr;  // header row, then 100 vertex rows
    QPushButton *buttonOk, *buttonClear, *buttonCancel, *buttonHelp;

    // Out: the vertices in micro-degrees, latitude and longitude, in the order entered.
    formats::CriteriaPolygon Vertices;

    void buttonOkClick();
    void buttonClearClick();
    // Fills the grid (tests, and a polygon to correct).
    void SetVertex(int row, const std::string& lat, const std::string& lon);

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tamvok::frontend
