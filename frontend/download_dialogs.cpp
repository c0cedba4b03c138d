/*
 * Lets a person set the format, parameters, datum and output files of a download, then hands the
 * finished arguments to the Start callback. The options dialog keeps its state in Model: it copies
 * values into a sub-dialog before running it and applies them to Model only when the sub-dialog
 * was accepted. The format and parameter dialogs load their widgets from their public fields each
 * time they are shown, so those fields must be set first. In the same way the search and database
 * fields must be set before Prepare, which fills Model and the widgets. Pressing Download goes
 * through the warnings, the commit of the options, the choice of output and a check of the
 * arguments, and a cancel or failure on the way leaves the dialog open.
 */
#include "frontend/download_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

#include "platform/paths.h"
#include "windowed_common/choose_units.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/message_windows.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::frontend {

namespace {

namespace dw = formats::download_word;
namespace fs = std::filesystem;
using windowed::CRLF;

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    // The Qt parent owns the button and deletes it, so the raw pointers kept by the dialogs need
    // no delete.
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The star is created once and then only shown or hidden by ShowModel.
QLabel* mark(const char* name, QWidget* parent) {
    auto* l = new QLabel("*", parent);
    l->setObjectName(name);
    l->setToolTip("Changed from the default");
    return l;
}

// Index k of the result is row k of the list, the same order that set_list_selection expects back.
std::vector<bool> list_selection(const QListWidget* list) {
    std::vector<bool> s;
    for (int k = 0; k < list->count(); ++k) s.push_back(list->item(k)->isSelected());
    return s;
}

void set_list_selection(QListWidget* list, const std::vector<bool>& selected) {
    // Setting rows one by one would emit itemSelectionChanged with the selection half done, and in
    // the parameter dialog that signal leads back to this function. The former blocking state is
    // restored at the end instead of plain false, so a caller that had already blocked the list
    // keeps it blocked.
    const bool blocked = list->blockSignals(true);
    for (int k = 0; k < list->count(); ++k) {
        // Rows beyond the end of the vector are unselected, so a short or empty vector clears the
        // rest of the list.
        list->item(k)->setSelected(static_cast<size_t>(k) < selected.size() && selected[k]);
    }
    list->blockSignals(blocked);
}

void fill_list(QListWidget* list, const std::vector<std::string>& names) {
    // Clearing a list with selected rows can emit a selection change, which a handler would see
    // while the list is still being filled.
    const bool blocked = list->blockSignals(true);
    list->clear();
    for (const std::string& n : names) list->addItem(QString::fromStdString(n));
    list->blockSignals(blocked);
}

}  // namespace

// --- Format -----------------------------------------------------------------------------------

TdialogDownloadFormat::TdialogDownloadFormat(QWidget* parent)
    : TamvokDialog("dialogDownloadFormat", "Tamvok: Format of Downloaded Data Files", parent) {
    HelpKeyword = "h_dlfrmt";
    radiogroupFormat = new windowed::RadioGroup("Format: ", this);
    radiogroupFormat->setObjectName("radiogroupFormat");
    std::vector<std::string> items(kFormatCaptions.begin(), kFormatCaptions.end());
    radiogroupFormat->setItems(items);
    listFields = new QListWidget(this);
    listFields->setObjectName("listFields");
    // MultiSelection toggles one row for each click without a modifier key and leaves the other
    // rows as they are.
    listFields->setSelectionMode(QAbstractItemView::MultiSelection);
    buttonSelectAll = button("buttonSelectAll", "&Select All Fields", this);
    buttonUnselectAll = button("buttonUnselectAll", "&Unselect All Fields", this);
    buttonDefault = button("buttonDefault", "&Default", this);
    buttonOK = button("buttonOK", "OK", this);
    buttonOK->setDefault(true);
    buttonCancel = button("buttonCancel", "Cancel", this);
    buttonHelp = button("buttonHelp", "Help", this);

    auto* side = new QVBoxLayout;
    side->addWidget(radiogroupFormat);
    side->addWidget(buttonDefault);
    side->addStretch();
    auto* fields = new QVBoxLayout;
    fields->addWidget(new QLabel("Fields:", this));
    fields->addWidget(listFields);
    auto* select = new QHBoxLayout;
    select->addWidget(buttonSelectAll);
    select->addWidget(buttonUnselectAll);
    fields->addLayout(select);
    auto* top = new QHBoxLayout;
    top->addLayout(side);
    top->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonHelp);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);

    // Both follow-up dialogs are made once, owned by this dialog and used again for each OK;
    // buttonOKClick sets their texts and preset values before each run.
    dialogXyzForm = new windowed::TdialogMyRadioGroup(this);
    dialogXyzForm->setObjectName("dialogXyzFormat");
    dialogUnits = new windowed::TdialogChooseUnits(this);

    connect(radiogroupFormat, &windowed::RadioGroup::clicked, this,
            &TdialogDownloadFormat::radiogroupFormatClick);
    // itemClicked comes after the view has toggled the row, so listFieldsClick reads a selection
    // that already includes the click. Selections set by code do not emit it.
    connect(listFields, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { listFieldsClick(listFields->row(item)); });
    connect(buttonSelectAll, &QPushButton::clicked, this, [this] { buttonSelectClick(true); });
    connect(buttonUnselectAll, &QPushButton::clicked, this, [this] { buttonSelectClick(false); });
    connect(buttonDefault, &QPushButton::clicked, this, &TdialogDownloadFormat::buttonDefaultClick);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogDownloadFormat::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect_help(buttonHelp);
}

void TdialogDownloadFormat::showEvent(QShowEvent* event) {
    // The object is reused between runs, so reloading at each show drops what a cancelled run left
    // in the widgets.
    FormShow();
    TamvokDialog::showEvent(event);
}

void TdialogDownloadFormat::keyPressEvent(QKeyEvent* event) {
    // Enter would otherwise reach QDialog and press the default button OK. While the list has the
    // focus it is treated as a list click with no row (-1), and the return keeps the dialog open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        listFields->hasFocus()) {
        listFieldsClick(-1);
        return;
    }
    TamvokDialog::keyPressEvent(event);
}

void TdialogDownloadFormat::FormShow() {
    const int item = format_item_of_code(FormatCode);
    radiogroupFormat->setItemIndex(item);
    // The click handler is called directly because the field list depends on the format and has to
    // be filled before the dialog appears.
    radiogroupFormatClick(item);
}

void TdialogDownloadFormat::radiogroupFormatClick(int item) {
    const FormatFieldList list = format_fields(item, Family);
    // The names go in first, since a selection can only be set on rows that exist. Changing the
    // format thus replaces the earlier picks with the selection that format_fields gives.
    fill_list(listFields, list.names);
    set_list_selection(listFields, list.selected);
    buttonSelectAll->setEnabled(list.select_buttons);
    buttonUnselectAll->setEnabled(list.select_buttons);
}

void TdialogDownloadFormat::listFieldsClick(int row) {
    // format_list_click gets the selection as it stands after the click and returns the whole
    // selection to show, so a rule may change rows other than the clicked one.
    SetSelection(format_list_click(radiogroupFormat->itemIndex(), Family, Selection(), row));
}

void TdialogDownloadFormat::buttonSelectClick(bool select) {
    // The size comes from the present row count, so the list must already be filled for the chosen
    // format.
    SetSelection(std::vector<bool>(static_cast<size_t>(listFields->count()), select));
}

void TdialogDownloadFormat::buttonDefaultClick() {
    const int item = default_format_item(Family);
    radiogroupFormat->setItemIndex(item);
    // This refills the list for the default format and has to come before the selection, which
    // would otherwise be sized and set on the old rows.
    radiogroupFormatClick(item);
    buttonSelectClick(true);
}

std::vector<bool> TdialogDownloadFormat::Selection() const {
    return list_selection(listFields);
}

void TdialogDownloadFormat::SetSelection(const std::vector<bool>& selected) {
    set_list_selection(listFields, selected);
}

void TdialogDownloadFormat::buttonOKClick() {
    // The chosen item and rows are turned into a code and a field mask, along with flags for the
    // follow-up questions. On an error the dialog stays open and its result fields are unchanged.
    FormatChoice c = format_ok(radiogroupFormat->itemIndex(), Family, Selection());
    if (!c.error.empty()) {
        QApplication::beep();
        windowed::show_error(c.error);
        return;
    }
    // These values stand when the format asks no units question, so an earlier sign or unit is not
    // carried over to it.
    uint8_t sign = kSignNegative;
    uint8_t unit = kUnitMeters;
    if (c.ask_xyz_form) {
        dialogXyzForm->setWindowTitle("Tamvok");
        dialogXyzForm->labelNote->setText("Please choose Format of XYZ file");
        dialogXyzForm->radiogroupOptions->setTitle("");
        dialogXyzForm->radiogroupOptions->setItems(
            std::vector<std::string>(kXyzFormCaptions.begin(), kXyzFormCaptions.end()));
        // -1 leaves the options without a preset choice when the present format is not one of the
        // XYZ forms. Otherwise the index into kXyzFormCodes is also the index of the caption.
        int preselected = -1;
        for (size_t k = 0; k < kXyzFormCodes.size(); ++k) {
            if (kXyzFormCodes[k] == FormatCode) preselected = static_cast<int>(k);
        }
        dialogXyzForm->radiogroupOptions->setItemIndex(preselected);
        dialogXyzForm->HelpKeyword = "h_dlfrmt";
        // Cancelling a follow-up question goes back to the format dialog, which is still open,
        // with nothing stored.
        if (windowed::run_modal(*dialogXyzForm) != QDialog::Accepted) return;
        const int choice = dialogXyzForm->RadioChoiceIndex;
        // The index is checked before it is used on the code table, since the dialog may be
        // accepted with no option chosen.
        if (choice < 0 || choice >= static_cast<int>(kXyzFormCodes.size())) return;
        c.code = kXyzFormCodes[static_cast<size_t>(choice)];
    }
    if (c.ask_units) {
        dialogUnits->UnitsMode = windowed::kUnitsModeDepth;
        dialogUnits->labelNote->setText("Please choose Units of your XYZ File");
        // The units dialog starts from the unit and sign that the caller passed in, not from the
        // fallback values above.
        dialogUnits->UnitsCode = UnitCode;
        dialogUnits->UnitsDepthSign = SignCode;
        if (windowed::run_modal(*dialogUnits) != QDialog::Accepted) return;
        unit = dialogUnits->UnitsCode;
        // The shared units dialog has its own sign constants; anything other than its positive
        // value becomes kSignNegative.
        sign = dialogUnits->UnitsDepthSign == windowed::kDepthsPositive ? kSignPositive
                                                                         : kSignNegative;
    }
    // The result fields are written together, only after each question has been answered, so the
    // caller never sees a new format with an old unit or sign.
    FormatCode = c.code;
    FieldMask = c.fields;
    SignCode = sign;
    UnitCode = unit;
    accept();
}

// --- Parameters ---------------------------------------------------------------------------

TdialogDownloadParam::TdialogDownloadParam(QWidget* parent)
    : TamvokDialog("dialogDownloadParam", "Tamvok: Download Geophysical Parameters", parent) {
    HelpKeyword = "h_dlparm";
    radiogroupOption = new windowed::RadioGroup("Select Downloading Option: ", this);
    radiogroupOption->setObjectName("radiogroupOption");
    radiogroupOption->setItems(
        std::vector<std::string>(kParamChoiceCaptions.begin(), kParamChoiceCaptions.end()));
    listParams = new QListWidget(this);
    listParams->setObjectName("listParams");
    listParams->setSelectionMode(QAbstractItemView::MultiSelection);
    buttonOK = button("buttonOK", "OK", this);
    buttonOK->setDefault(true);
    buttonCancel = button("buttonCancel", "Cancel", this);
    buttonHelp = button("buttonHelp", "Help", this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonHelp);
    auto* all = new QVBoxLayout(this);
    all->addWidget(radiogroupOption);
    all->addWidget(listParams);
    all->addLayout(buttons);

    connect(radiogroupOption, &windowed::RadioGroup::clicked, this,
            &TdialogDownloadParam::radiogroupOptionClick);
    // Unlike the field list, this one listens to itemSelectionChanged, which also reports changes
    // made with the keyboard.
    connect(listParams, &QListWidget::itemSelectionChanged, this,
            &TdialogDownloadParam::listParamsClick);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogDownloadParam::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect_help(buttonHelp);
}

void TdialogDownloadParam::showEvent(QShowEvent* event) {
    FormShow();
    TamvokDialog::showEvent(event);
}

void TdialogDownloadParam::FormShow() {
    // The rows must exist before SetSelection marks them. The radio option and the selected rows
    // both come from the same mask, so they agree when the dialog opens.
    fill_list(listParams, parameter_names(Family));
    const ParameterChoice p = parameter_show(Family, ParamMask);
    radiogroupOption->setItemIndex(p.choice);
    SetSelection(p.selected);
}

void TdialogDownloadParam::radiogroupOptionClick(int item) {
    // Option 0 selects each row; another option clears the list so that the person can pick. With
    // 5 parameters, item 0 gives five true values and item 1 five false ones.
    SetSelection(std::vector<bool>(static_cast<size_t>(listParams->count()), item == 0));
}

void TdialogDownloadParam::listParamsClick() {
    // "All Records" keeps everything selected.
    if (radiogroupOption->itemIndex() == 0) {
        // A row unselected under option 0 is put back at once. SetSelection blocks the list's
        // signals, so this does not call the handler again.
        SetSelection(std::vector<bool>(static_cast<size_t>(listParams->count()), true));
    }
}

std::vector<bool> TdialogDownloadParam::Selection() const {
    return list_selection(listParams);
}

void TdialogDownloadParam::SetSelection(const std::vector<bool>& selected) {
    set_list_selection(listParams, selected);
}

void TdialogDownloadParam::buttonOKClick() {
    // The option and the rows are judged together. An error keeps the dialog open, and ParamMask
    // changes only on success.
    const ParameterResult r = parameter_ok(Family, radiogroupOption->itemIndex(), Selection());
    if (!r.error.empty()) {
        QApplication::beep();
        windowed::show_error(r.error);
        return;
    }
    ParamMask = r.mask;
    accept();
}

// --- Options ----------------------------------------------------------------------------------

TdialogDownloadOptions::TdialogDownloadOptions(QWidget* parent)
    : TamvokDialog("dialogDownloadOptions", "Tamvok Download Options", parent) {
    HelpKeyword = "h_dl";
    labelKey = new QLabel("Search Key:", this);
    labelKey->setObjectName("labelKey");
    radiogroupMode = new windowed::RadioGroup("Output Files", this);
    radiogroupMode->setObjectName("radiogroupMode");
    radiogroupMode->setItems(std::vector<std::string>(kModeCaptions.begin(), kModeCaptions.end()));
    labelFormat = new QLabel(this);
    labelFormat->setObjectName("labelFormat");
    buttonFormat = button("buttonFormat", "Format...", this);
    labelFormatMark = mark("labelFormatMark", this);
    buttonParams = button("buttonParams", "Parameters...", this);
    labelParamsMark = mark("labelParamsMark", this);
    buttonDatum = button("buttonDatum", "Horizontal Datum...", this);
    labelDatumMark = mark("labelDatumMark", this);
    CheckBoxCarter = new QCheckBox("Correct Depths with Carter's Tables", this);
    CheckBoxCarter->setObjectName("CheckBoxCarter");
    buttonDownload = button("buttonDownload", "Download", this);
    buttonDownload->setDefault(true);
    buttonCancel = button("buttonCancel", "Cancel", this);
    buttonHelp = button("buttonHelp", "Help", this);

    auto* grid = new QGridLayout;
    grid->addWidget(labelFormat, 0, 0);
    grid->addWidget(buttonFormat, 0, 1);
    grid->addWidget(labelFormatMark, 0, 2);
    grid->addWidget(new QLabel("Parameters (default: All Records)..........", this), 1, 0);
    grid->addWidget(buttonParams, 1, 1);
    grid->addWidget(labelParamsMark, 1, 2);
    grid->addWidget(new QLabel("Horizontal Datum (default: NAD 83)........", this), 2, 0);
    grid->addWidget(buttonDatum, 2, 1);
    grid->addWidget(labelDatumMark, 2, 2);
    grid->addWidget(CheckBoxCarter, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonDownload);
    buttons->addWidget(buttonCancel);
    buttons->addWidget(buttonHelp);
    auto* all = new QVBoxLayout(this);
    all->addWidget(labelKey);
    all->addWidget(radiogroupMode);
    all->addLayout(grid);
    all->addLayout(buttons);

    // The sub-dialogs live as long as this dialog, so each opening must set their fields afresh,
    // as buttonOptionClick does.
    dialogDownloadFormat = new TdialogDownloadFormat(this);
    dialogDownloadParam = new TdialogDownloadParam(this);
    dialogMyRadioGroup = new windowed::TdialogMyRadioGroup(this);
    dialogMyRadioGroup->setObjectName("dialogDatum");
    dialogWarning = new windowed::TdialogWarning(this);

    for (QPushButton* b : {buttonFormat, buttonParams, buttonDatum}) {
        // The button is captured by value because the loop variable is gone by the time of the
        // click.
        connect(b, &QPushButton::clicked, this, [this, b] { buttonOptionClick(b); });
    }
    connect(radiogroupMode, &windowed::RadioGroup::clicked, this, [this](int index) {
        // When the model refuses the mode, the radio group has already moved, so it is set back to
        // the index the model still holds.
        if (!Model.SetMode(index)) radiogroupMode->setItemIndex(Model.ModeIndex);
    });
    // clicked is emitted for the person's action only, so the setChecked in ShowModel does not
    // write back into the model.
    connect(CheckBoxCarter, &QCheckBox::clicked, this,
            &TdialogDownloadOptions::CheckBoxCarterClick);
    connect(buttonDownload, &QPushButton::clicked, this,
            &TdialogDownloadOptions::buttonDownloadClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect_help(buttonHelp);
}

void TdialogDownloadOptions::Prepare(const formats::TDownloadOptions& options) {
    // The model takes copies of the key, the database and the polygon count from the public fields
    // at this moment; a later change to them needs another Prepare to reach the model's state.
    Model.Show(SearchKey, DatabaseId, DatabaseName, PolygonCount, options);
    ShowModel();
}

// Data goes one way here, from the model to the widgets. It runs after each sub-dialog because one
// choice can change what the others offer.
void TdialogDownloadOptions::ShowModel() {
    labelKey->setText(QString::fromStdString("Search Key:  " + SearchKey));
    radiogroupMode->button(2)->setEnabled(Model.MultipleInAreaEnabled);
    radiogroupMode->setItemIndex(Model.ModeIndex);
    labelFormat->setText(QString::fromStdString(Model.FormatLabel));
    buttonDatum->setEnabled(Model.DatumEnabled);
    // The star needs both conditions, so a datum that cannot be chosen shows no mark of a change.
    labelDatumMark->setVisible(Model.DatumEnabled && Model.DatumMark);
    labelFormatMark->setVisible(Model.FormatMark);
    labelParamsMark->setVisible(Model.ParameterMark);
    CheckBoxCarter->setEnabled(Model.CarterEnabled);
    CheckBoxCarter->setChecked(Model.CarterChecked);
}

void TdialogDownloadOptions::buttonOptionClick(QPushButton* sender) {
    windowed::close_help_tip();
    if (sender == buttonFormat) {
        TdialogDownloadFormat& d = *dialogDownloadFormat;
        // The options hold words while the format dialog works with codes, so format, sign and
        // unit are translated on the way in. ApplyFormat takes the codes back.
        d.FormatCode = format_code_of_word(Model.Options.FileType);
        d.FieldMask = Model.Options.Fields;
        d.Family = Model.Family;
        d.SignCode = sign_code_of_word(Model.Options.xyzSign);
        d.UnitCode = unit_code_of_word(Model.Options.xyzUnits);
        if (windowed::run_modal(d) == QDialog::Accepted) {
            Model.ApplyFormat(d.FormatCode, d.FieldMask, d.SignCode, d.UnitCode);
        }
    } else if (sender == buttonParams) {
        TdialogDownloadParam& d = *dialogDownloadParam;
        d.Family = Model.Family;
        d.ParamMask = Model.Options.Params;
        // The dialog changes ParamMask only on OK, and the model is told only then, so a cancel
        // leaves the options alone.
        if (windowed::run_modal(d) == QDialog::Accepted) Model.ApplyParameters(d.ParamMask);
    } else if (sender == buttonDatum) {
        windowed::TdialogMyRadioGroup& d = *dialogMyRadioGroup;
        d.setWindowTitle("Tamvok: Horizontal Datum Conversion");
        d.radiogroupOptions->setTitle("Horzontal Datum of Output Records:");
        d.labelNote->setText("");
        d.HelpKeyword = "h_dlhdtm";
        d.radiogroupOptions->setItems(
            std::vector<std::string>(kDatumCaptions.begin(), kDatumCaptions.end()));
        d.radiogroupOptions->setItemIndex(datum_index_of_word(Model.Options.HDATUM));
        // An accepted dialog can still report no choice, and the index has to lie inside
        // kDatumWords, which stands in the same order as the captions.
        if (windowed::run_modal(d) == QDialog::Accepted && d.RadioChoiceIndex >= 0 &&
            d.RadioChoiceIndex < static_cast<int>(kDatumWords.size())) {
            Model.ApplyDatum(kDatumWords[static_cast<size_t>(d.RadioChoiceIndex)]);
        }
    }
    // The redraw also follows a cancel; the model was not changed then, so the widgets show the
    // same values again.
    ShowModel();
}

void TdialogDownloadOptions::CheckBoxCarterClick() {
    Model.SetCarter(CheckBoxCarter->isChecked());
}

bool TdialogDownloadOptions::warnings_accepted() {
    // Only hydrographic data has warnings to accept; for the other families the download goes
    // straight on.
    if (Model.Family != DownloadFamily::kHydrographic) return true;
    if (!windowed::WarningNavDismissed) {
        // One dialog serves both warnings and the shared WarningKind tells it which to show, so it
        // must be set before each run.
        windowed::WarningKind = windowed::kWarningNavigation;
        if (windowed::run_modal(*dialogWarning) != QDialog::Accepted) return false;
    }
    // The datum warning is asked only for an output datum other than kZUV00. With both warnings
    // due, cancelling the first ends the download before the second appears.
    if (Model.Options.HDATUM != dw::kZUV00 && !windowed::WarningDatumDismissed) {
        windowed::WarningKind = windowed::kWarningDatum;
        if (windowed::run_modal(*dialogWarning) != QDialog::Accepted) return false;
    }
    return true;
}

bool TdialogDownloadOptions::choose_output(std::string& folder, std::string& file) {
    const std::string& format = Model.Options.FileType;
    // Every style but the single one writes several files, so only a folder is asked for and the
    // file argument gets the word kNotUsed.
    if (Model.Options.FileStyle != dw::kSingle) {
        QFileDialog d(this, "Folder for saving Downloaded Files",
                      QString::fromStdString(SearchFolder));
        d.setObjectName("dialogDownloadFolder");
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setOption(QFileDialog::ShowDirsOnly);
        d.setFileMode(QFileDialog::Directory);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        if (windowed::run_modal(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) {
            return false;
        }
        folder = platform::folder_with_slash(d.selectedFiles().front().toStdString());
        file = std::string(dw::kNotUsed);
        return true;
    }
    QFileDialog d(this, "Save Downloaded Data", QString::fromStdString(SearchFolder));
    d.setObjectName("dialogDownloadSave");
    d.setOption(QFileDialog::DontUseNativeDialog);
    // The question about replacing files is asked below, for every file the download writes.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.selectFile(QString::fromStdString(single_file_name(SearchKey, format)));
    if (windowed::run_modal(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    const fs::path chosen(d.selectedFiles().front().toStdString());
    folder = platform::folder_with_slash(chosen.parent_path().string());
    // The name actually written comes from single_output_name and may differ from the one typed.
    // The replace check below therefore uses this result and not the name in the file dialog.
    file = single_output_name(chosen.filename().string(), format);
    // One choice can lead to more than one file, and each existing one is asked about. Any answer
    // but Yes gives up the whole choice, even after a Yes for an earlier file; nothing has been
    // written at that point.
    for (const std::string& name : single_output_files(file, format)) {
        const std::string path = platform::join(folder, name);
        std::error_code ec;
        if (!fs::exists(path, ec)) continue;
        if (windowed::ask_yes_no(path + " already exists." + std::string(CRLF) +
                                     "Do you want to replace it?",
                                 windowed::Answer::kNo, windowed::Answer::kNo,
                                 "Confirm Save As") != windowed::Answer::kYes) {
            return false;
        }
    }
    return true;
}

void TdialogDownloadOptions::buttonDownloadClick() {
    windowed::close_help_tip();
    // Failures of the steps below end in one message box, and the dialog stays open so that the
    // person can correct the options and try again.
    try {
        if (!warnings_accepted()) return;
        const formats::TDownloadOptions options = Model.Commit();
        // The options are stored before the output is chosen, so they are kept even when the file
        // dialog is cancelled. The Store callback is optional.
        if (Store) Store(options);

        std::string folder = SearchFolder;
        std::string file;
        if (!choose_output(folder, file)) return;

        // The arguments use the committed copy of the options, the same values that were just
        // stored.
        const formats::DOWNLOAD_ARGS args = download_args(
            DatabaseId, SearchKey, SoftwareFolder, WorkFolder, folder, file, options);
        if (std::optional<std::string> problem = download_args_problem(args)) {
            // Throwing sends the problem text through the handler below, so it gets the same
            // heading as other errors.
            throw windowed::MyException(*problem);
        }
        // Unlike Store, Start is required, because without it there is nothing to carry out the
        // download.
        if (!Start) throw windowed::MyException("No download task to start");
        Start(args, Model.Family);
        // The dialog closes only after Start has returned; if Start throws, it stays open with the
        // options in place.
        accept();
    } catch (const std::exception& e) {
        QApplication::beep();
        windowed::show_error("Download Options ERROR!" + std::string(CRLF) + e.what());
    }
}

}  // namespace tamvok::frontend
