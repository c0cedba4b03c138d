// The search criteria editor (TdialogSearchCriteria, "Tamvok Select Search Criteria"): the
// search key, title and database of a search, and one row per criterion with its mark and
// the button that opens its dialog. Run Search chooses the work folder, makes the search
// folder, writes the criteria file and closes with OK; the main window then starts the
// search worker.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "windowed_common/tamvok_dialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvok::frontend {

class TformSearchMain;
class TdialogVaskSurv;
class TdialogSource;
class TdialogParam;
class TdialogYear;
class TdialogDate;
class TdialogScale;
class TdialogClasWyk;

// The criterion rows, in order.
enum CriterionRow : int {
    kRowType = 0,
    kRowSubset,
    kRowParameters,
    kRowSource,
    kRowIds,
    kRowArea,
    kRowYear,
    kRowDate,
    kRowScale,
    kRowCodes,
};
inline constexpr int kCriterionRows = 10;

inline constexpr const char* kWorkFolderDialog = "dialogWorkFolder";
inline constexpr const char* kSubsetDialog = "dialogSubsetSearch";

class TdialogSearchCriteria : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    TdialogSearchCriteria(TformSearchMain& main, QWidget* parent = nullptr);

    // Editor state.
    std::string ChosenId;    // lower case
    uint8_t EditorKind = 0;  // the chosen database's kind
    uint8_t KindSetUp = 0;   // the kind the rows were last set up for
    int IdGroup = 9;         // the id group the id dialog edits (8 or 9)

    QLineEdit* editKey = nullptr;
    QLineEdit* editTitle = nullptr;
    QComboBox* comboboxDbase = nullptr;
    QGroupBox* groupCriteria = nullptr;
    std::array<QLabel*, kCriterionRows> marks{};
    std::array<QLabel*, kCriterionRows> labels{};
    std::array<QPushButton*, kCriterionRows> buttons{};
    QPushButton* sbuttonRunSearch = nullptr;
    QPushButton* sbuttonCancel = nullptr;
    QPushButton* sbuttonHelp = nullptr;

    // The criterion dialogs.
    TdialogVaskSurv* dialogVaskSurv = nullptr;
    TdialogSource* dialogSource = nullptr;
    TdialogParam* dialogParam = nullptr;
    TdialogYear* dialogYear = nullptr;
    TdialogDate* dialogDate = nullptr;
    TdialogScale* dialogScale = nullptr;
    TdialogClasWyk* dialogClasWyk = nullptr;

    void FormShow();
    void comboboxDbaseChange();
    void buttonCriteriaClick(int row);
    void sbuttonRunSearchClick();
    void sbuttonCancelClick();
    // The key field's filter: letters in upper case, digits and "_" kept, anything else
    // dropped with a beep (typed or pasted).
    void editKeyEdited(const QString& text);
    // Shows or hides each row's mark from the criteria.
    void UpdateMarks();
    bool MarkShown(int row) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool require_key_and_database();
    TformSearchMain& main_;
};

}  // namespace tamvok::frontend
