// The download dialogs: the options dialog (TdialogDownloadOptions, "Tamvok Download
// Options") with its format dialog (TdialogDownloadFormat) and parameter dialog
// (TdialogDownloadParam). Their rules live in download_options.h; these forms hold the
// widgets and the handlers.
//
// The options dialog's Download button asks where the files go and hands the retrieval
// worker's fourteen arguments to Start (the main window starts the download task with them);
// the dialog closes when the task has started.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "formats/command_lines.h"
#include "frontend/download_options.h"
#include "windowed_common/tamvok_dialog.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace tamvok::windowed {
class RadioGroup;
class TdialogChooseUnits;
class TdialogMyRadioGroup;
class TdialogWarning;
}  // namespace tamvok::windowed

namespace tamvok::frontend {

// --- Format -----------------------------------------------------------------------------------

class TdialogDownloadFormat : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogDownloadFormat(QWidget* parent = nullptr);

    // Inputs, and the outputs after OK.
    uint8_t FormatCode = kFormatA77;
    std::string FieldMask = kAllFields;
    DownloadFamily Family = DownloadFamily::kTrackline;
    uint8_t SignCode = kSignNegative;
    uint8_t UnitCode = kUnitMeters;

    windowed::RadioGroup* radiogroupFormat = nullptr;
    QListWidget* listFields = nullptr;
    QPushButton* buttonSelectAll = nullptr;
    QPushButton* buttonUnselectAll = nullptr;
    QPushButton* buttonDefault = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;
    // The XYZ sub-format question and the units question.
    windowed::TdialogMyRadioGroup* dialogXyzForm = nullptr;
    windowed::TdialogChooseUnits* dialogUnits = nullptr;

    void FormShow();
    // A format chosen: the item's field list.
    void radiogroupFormatClick(int item);
    // A click in the list (row -1: Enter).
    void listFieldsClick(int row);
    void buttonSelectClick(bool select);
    void buttonDefaultClick();
    void buttonOKClick();

    // The selection of the field list.
    std::vector<bool> Selection() const;
    void SetSelection(const std::vector<bool>& selected);

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// --- Parameters ---------------------------------------------------------------------------

class TdialogDownloadParam : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogDownloadParam(QWidget* parent = nullptr);

    DownloadFamily Family = DownloadFamily::kTrackline;  // input
    std::string ParamMask{formats::download_word::kAllParams};  // input, and output after OK

    windowed::RadioGroup* radiogroupOption = nullptr;
    QListWidget* listParams = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

    void FormShow();
    void radiogroupOptionClick(int item);
    void listParamsClick();
    void buttonOKClick();

    std::vector<bool> Selection() const;
    void SetSelection(const std::vector<bool>& selected);

  protected:
    void showEvent(QShowEvent* event) override;
};

// --- Options ----------------------------------------------------------------------------------

class TdialogDownloadOptions : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    explicit TdialogDownloadOptions(QWidget* parent = nullptr);

    // Inputs: the open search (FormShow takes the options from the front-end state).
    std::string SearchKey;
    std::string DatabaseId;
    std::string DatabaseName;
    int PolygonCount = 0;
    std::string SoftwareFolder;
    std::string WorkFolder;
    std::string SearchFolder;
    // Starts the download task with the arguments; throws windowed::MyException when it
    // cannot ("Unable to Run DOWNLOAD Program:" ...).
    std::function<void(const formats::DOWNLOAD_ARGS&, DownloadFamily)> Start;
    // The options stored on Download (the front-end's options).
    std::function<void(const formats::TDownloadOptions&)> Store;

    DownloadOptionsModel Model;

    QLabel* labelKey = nullptr;
    windowed::RadioGroup* radiogroupMode = nullptr;
    QLabel* labelFormat = nullptr;
    QPushButton* buttonFormat = nullptr;
    QLabel* labelFormatMark = nullptr;
    QPushButton* buttonParams = nullptr;
    QLabel* labelParamsMark = nullptr;
    QPushButton* buttonDatum = nullptr;
    QLabel* labelDatumMark = nullptr;
    QCheckBox* CheckBoxCarter = nullptr;
    QPushButton* buttonDownload = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

    TdialogDownloadFormat* dialogDownloadFormat = nullptr;
    TdialogDownloadParam* dialogDownloadParam = nullptr;
    windowed::TdialogMyRadioGroup* dialogMyRadioGroup = nullptr;
    windowed::TdialogWarning* dialogWarning = nullptr;

    // FormShow with the working copy of the options; throws windowed::MyException
    // "Download: Unknown database type:" for a database without a retrieval worker.
    void Prepare(const formats::TDownloadOptions& options);
    void buttonOptionClick(QPushButton* sender);
    void CheckBoxCarterClick();
    void buttonDownloadClick();

    // The controls from the model.
    void ShowModel();

  private:
    bool warnings_accepted();
    bool choose_output(std::string& folder, std::string& file);
};

}  // namespace tamvok::frontend
