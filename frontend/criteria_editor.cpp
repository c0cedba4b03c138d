/*
 * Lets the user compose a search and turns it into a search folder and a criteria file. Showing
 * the window fills it from the shared FrontEnd() state, then sets up the rows for the kind of the
 * chosen database. The row buttons work on the criteria in that shared state, and the marks are
 * drawn from it again after each click. Key, title and database stay in the widgets and in
 * ChosenId until Run Search has written the file; they reach the shared state after that. The
 * folders come from Paths, which Run Search updates as well.
 */
#include "frontend/criteria_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <system_error>

#include "formats/criteria.h"
#include "frontend/criteria_rules.h"
#include "frontend/criterion_dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/search_files.h"
#include "frontend/search_main.h"
#include "platform/paths.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;
using formats::CriteriaGroup;
using windowed::Answer;
using windowed::CRLF;
using windowed::Paths;

namespace {

// Texts of one criterion row: the caption, the button text and the object name given to the
// button.
struct RowText {
    const char* label;
    const char* button;
    const char* name;
};
// Indexed by CriterionRow, so the entries must keep the order of that enum. The captions of the
// source and id rows are start values; comboboxDbaseChange replaces them with those of the
// database kind.
constexpr RowText kRows[kCriterionRows] = {
    {"Type of Data (default is Digital) ..............", "Type...", "buttonType"},
    {"Subset of Previous Search .....................", "Subset...", "buttonSubset"},
    {"Geophysical Parameters Surveyed .........", "Parameters...", "buttonParam"},
    {"Data Source, Project, Platform...............", "Source...", "buttonSource"},
    {"Cruise Identifier(s) ...................................", "Cruise Id(s)...", "buttonIds"},
    {"Search Area(s) ........................................", "Area...", "buttonArea"},
    {"Year of Survey ........................................", "Year...", "buttonYear"},
    {"Date Added to System ............................", "Date...", "buttonDate"},
    {"Scale of Surveys .....................................", "Scale...", "buttonScale"},
    {"Classification and Distribution Codes........", "Codes...", "buttonCodes"},
};

// The cast to unsigned char is needed because std::tolower is undefined for negative char values,
// which Latin-1 letters can be.
std::string to_lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Builds the widgets and connections but reads no search data; FormShow does that when the window
// appears. The new widgets belong to their Qt parents, so there is no destructor work for them.
TdialogSearchCriteria::TdialogSearchCriteria(TformSearchMain& main, QWidget* parent)
    : TamvokDialog("dialogSearchCriteria", "Tamvok Select Search Criteria", parent), main_(main) {
    HelpKeyword = "h_crit";
    editKey = new QLineEdit(this);
    editKey->setObjectName("editKey");
    editKey->setMaxLength(static_cast<int>(kMaxKeyLength));
    editTitle = new QLineEdit(this);
    editTitle->setObjectName("editTitle");
    editTitle->setMaxLength(24);
    comboboxDbase = new QComboBox(this);
    comboboxDbase->setObjectName("comboboxDbase");
    auto* head = new QGridLayout;
    head->addWidget(new QLabel("Search KEY:", this), 0, 0);
    head->addWidget(editKey, 0, 1);
    head->addWidget(new QLabel("Title:", this), 1, 0);
    head->addWidget(editTitle, 1, 1);
    head->addWidget(new QLabel("Database:", this), 2, 0);
    head->addWidget(comboboxDbase, 2, 1);

    groupCriteria = new QGroupBox("Select Search Criteria", this);
    auto* rows = new QGridLayout(groupCriteria);
    for (int row = 0; row < kCriterionRows; ++row) {
        marks[static_cast<size_t>(row)] = new QLabel(QString::fromUtf8("\u2714"), groupCriteria);
        // Hidden until UpdateMarks finds the row's criterion set.
        marks[static_cast<size_t>(row)]->setVisible(false);
        labels[static_cast<size_t>(row)] = new QLabel(kRows[row].label, groupCriteria);
        buttons[static_cast<size_t>(row)] = new QPushButton(kRows[row].button, groupCriteria);
        buttons[static_cast<size_t>(row)]->setObjectName(kRows[row].name);
        rows->addWidget(marks[static_cast<size_t>(row)], row, 0);
        rows->addWidget(labels[static_cast<size_t>(row)], row, 1);
        rows->addWidget(buttons[static_cast<size_t>(row)], row, 2);
        // The row is captured by value because the loop variable no longer exists when the button
        // is clicked.
        connect(buttons[static_cast<size_t>(row)], &QPushButton::clicked, this,
                [this, row] { buttonCriteriaClick(row); });
    }
    sbuttonRunSearch = new QPushButton("Run Search", this);
    sbuttonRunSearch->setObjectName("sbuttonRunSearch");
    // Makes Enter in the key or title field start the search.
    sbuttonRunSearch->setDefault(true);
    sbuttonCancel = new QPushButton("Cancel", this);
    sbuttonCancel->setObjectName("sbuttonCancel");
    sbuttonHelp = new QPushButton("Help", this);
    sbuttonHelp->setObjectName("sbuttonHelp");
    connect_help(sbuttonHelp);
    auto* buttons_row = new QHBoxLayout;
    buttons_row->addStretch(1);
    buttons_row->addWidget(sbuttonRunSearch);
    buttons_row->addWidget(sbuttonCancel);
    buttons_row->addWidget(sbuttonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(groupCriteria);
    layout->addLayout(buttons_row);

    // textEdited reports changes by the user and not those by setText, so the corrected text that
    // editKeyEdited puts back does not call it again.
    connect(editKey, &QLineEdit::textEdited, this, &TdialogSearchCriteria::editKeyEdited);
    // Unlike textEdited, this signal also comes when the program changes the index. FormShow
    // therefore blocks it while it fills the list.
    connect(comboboxDbase, &QComboBox::currentIndexChanged, this,
            [this] { comboboxDbaseChange(); });
    connect(sbuttonRunSearch, &QPushButton::clicked, this,
            &TdialogSearchCriteria::sbuttonRunSearchClick);
    connect(sbuttonCancel, &QPushButton::clicked, this, &TdialogSearchCriteria::sbuttonCancelClick);

    // The criterion dialogs are made once and used again at each click. Those that depend on the
    // database get its id, and where needed a folder or id group, in buttonCriteriaClick just
    // before they run.
    dialogVaskSurv = new TdialogVaskSurv(this);
    dialogSource = new TdialogSource(this);
    dialogParam = new TdialogParam(this);
    dialogYear = new TdialogYear(this);
    dialogDate = new TdialogDate(this);
    dialogScale = new TdialogScale(this);
    dialogClasWyk = new TdialogClasWyk(this);
}

// Refills the window at each show event, so a dialog that is opened again starts from the present
// state and not from its old field contents.
void TdialogSearchCriteria::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Order matters here: the criteria must be loaded or reset before comboboxDbaseChange runs,
// because that call adapts them to the database kind. The marks come last, when the criteria are
// settled.
void TdialogSearchCriteria::FormShow() {
    TFrontEndState& state = FrontEnd();
    editKey->setText(QString::fromStdString(state.SearchKey));
    editTitle->setText(QString::fromLatin1(state.SearchTitle.c_str()));
    // Blocks the list's signals up to the end of the function. Otherwise clearing and filling it
    // would call comboboxDbaseChange with half a list and with the earlier criteria; the call near
    // the end does that work once.
    const QSignalBlocker quiet(comboboxDbase);
    comboboxDbase->clear();
    const DatabaseList& databases = main_.Databases;
    int selected = 0;
    for (size_t i = 0; i < databases.ids.size(); ++i) {
        comboboxDbase->addItem(QString::fromLatin1(databases.names[i].c_str()));
        // The listed id is lowered for the comparison, and the state's id is expected in lower
        // case already, as ChosenId is. Without a match the first database stays selected.
        if (to_lower(databases.ids[i]) == state.DatabaseId) selected = static_cast<int>(i);
    }
    comboboxDbase->setCurrentIndex(databases.ids.empty() ? -1 : selected);
    // Forgets the last set-up, so that comboboxDbaseChange goes through its full work for a
    // non-zero kind even if the same database is selected as at the last show. The criteria are
    // about to be replaced and need adapting again.
    KindSetUp = 0;
    if (!state.SearchKey.empty()) {
        try {
            // load_criteria reads and checks the file before it changes the state. After such a
            // failure the message appears and the window opens with the criteria the state already
            // held.
            load_criteria(state, Paths[windowed::kPathWork]);
        } catch (const std::exception& e) {
            QApplication::beep();
            windowed::show_error("load_criteria ERROR!" + std::string(CRLF) + e.what());
        }
    } else {
        // An empty key means a new search, so nothing is read and the criteria go back to their
        // defaults.
        start_new_criteria(state);
    }
    comboboxDbaseChange();
    UpdateMarks();
}

// Takes over the selected database. ChosenId and EditorKind follow the selection at once, while
// the rows and criteria are adapted when the kind differs from the one last set up.
void TdialogSearchCriteria::comboboxDbaseChange() {
    const int index = comboboxDbase->currentIndex();
    const DatabaseList& databases = main_.Databases;
    // Covers the index -1 of an empty list as well.
    if (index < 0 || static_cast<size_t>(index) >= databases.ids.size()) return;
    ChosenId = to_lower(databases.ids[static_cast<size_t>(index)]);
    const uint8_t kind = database_kind_code(ChosenId);
    EditorKind = kind;
    // Two databases of the same kind share one set-up. Repeating it would reset the download
    // options and, for some kinds, criteria the user has already chosen.
    if (kind == KindSetUp) return;
    const std::optional<EditorSetup> setup = editor_setup(kind);
    TFrontEndState& state = FrontEnd();
    if (!setup) {
        windowed::show_error("Criteria: Unknown database Type:" + state.DatabaseId);
        return;
    }
    // Changes the shared criteria immediately, not at Run Search. Going from a kind with codes to
    // the trackline kind, for example, drops the code and scale criteria.
    apply_database_kind(state, kind);
    buttons[kRowType]->setEnabled(setup->type_on);
    buttons[kRowScale]->setEnabled(setup->scale_on);
    buttons[kRowCodes]->setEnabled(setup->codes_on);
    labels[kRowIds]->setText(QString::fromStdString(setup->id_label));
    labels[kRowSource]->setText(QString::fromStdString(setup->source_label));
    IdGroup = setup->id_group;
    // Recorded after the set-up is complete. A kind that was refused above is not recorded, so it
    // is tried again at the next change.
    KindSetUp = kind;
    // The adaptation may have cleared criteria whose marks are still showing.
    UpdateMarks();
}

// Asks whether the mark would be visible inside this dialog. A plain isVisible would answer false
// for a set mark while the dialog itself is hidden.
bool TdialogSearchCriteria::MarkShown(int row) const {
    return marks[static_cast<size_t>(row)]->isVisibleTo(const_cast<TdialogSearchCriteria*>(this));
}

// Derives the marks from the criteria alone, so it can be called after any change and as often as
// wanted.
void TdialogSearchCriteria::UpdateMarks() {
    const TFrontEndState& state = FrontEnd();
    const formats::TSearchCriteria& c = state.Criteria;
    auto show = [this](int row, bool on) { marks[static_cast<size_t>(row)]->setVisible(on); };
    const auto& type = c.group(CriteriaGroup::kType);
    // The default type gets no mark. rfind at position 0 is a prefix test: "DIGITAL DATA
    // (DEFAULT)" starts with DIGI and stays unmarked, "ANALOG DATA" is marked.
    show(kRowType, !type.flag.empty() && type.value.rfind("DIGI", 0) != 0);
    show(kRowSubset, c.is_set(CriteriaGroup::kSubset));
    show(kRowParameters, c.is_set(CriteriaGroup::kParameters));
    show(kRowSource, source_mark(state, EditorKind));
    show(kRowIds, id_mark(state));
    show(kRowArea, c.is_set(CriteriaGroup::kPolygons));
    show(kRowYear, c.is_set(CriteriaGroup::kYear));
    show(kRowDate, c.is_set(CriteriaGroup::kDate));
    show(kRowScale, c.is_set(CriteriaGroup::kScale));
    // Two groups share this row; either one is enough for the mark.
    show(kRowCodes, c.is_set(CriteriaGroup::kDataCodes) || c.is_set(CriteriaGroup::kMetaCodes));
}

// Puts the filtered key back into the field and keeps the cursor beside the same character. With
// "AB-1" pasted into an empty field the key is "AB1", one character is refused, and the cursor
// moves from 4 to 3. Characters outside Latin-1 arrive as "?" and are refused like other signs.
void TdialogSearchCriteria::editKeyEdited(const QString& text) {
    const std::string typed = text.toLatin1().toStdString();
    const std::string key = filter_key_text(typed);
    size_t refused = 0;
    for (char c : typed) {
        if (!key_character(c)) ++refused;
    }
    if (refused > 0) QApplication::beep();
    // The field is rewritten only when filtering changed it, since setText clears the undo history
    // and sends the cursor to the end.
    if (QString::fromStdString(key) != text) {
        const int cursor = editKey->cursorPosition() - static_cast<int>(refused);
        editKey->setText(QString::fromStdString(key));
        editKey->setCursorPosition(std::max(0, cursor));
    }
}

// Shared gate of the row buttons and Run Search. It reports the first thing that is missing and
// returns false, so the user sees one message at a time.
bool TdialogSearchCriteria::require_key_and_database() {
    if (editKey->text().isEmpty()) {
        windowed::show_error("Please enter a Search Key!");
        return false;
    }
    if (comboboxDbase->currentIndex() < 0 || ChosenId.empty()) {
        windowed::show_error("Please choose a Database!");
        return false;
    }
    return true;
}

// Opens what belongs to the row and refreshes the marks afterwards. The cases leave by break and
// not by return, so the marks are redrawn after a cancelled dialog too.
void TdialogSearchCriteria::buttonCriteriaClick(int row) {
    if (!require_key_and_database()) return;
    windowed::close_help_tip();
    TFrontEndState& state = FrontEnd();
    formats::TSearchCriteria& c = state.Criteria;
    switch (row) {
        case kRowType: {
            windowed::TdialogMyRadioGroup& radio = *main_.dialogMyRadioGroup;
            radio.setWindowTitle("Tamvok: Type of Data");
            radio.radiogroupOptions->setTitle("Searching For: ");
            radio.labelNote->setText("");
            radio.HelpKeyword = "h_type";
            // The radio dialog belongs to the main window, so its texts are set anew each time.
            // The items come before the index, which counts within them: for "BOTH ANALOG AND
            // DIGITAL DATA" it is 2.
            radio.radiogroupOptions->setItems(type_items(EditorKind));
            radio.radiogroupOptions->setItemIndex(
                type_item_of(c.group(CriteriaGroup::kType).value));
            if (windowed::run_modal(radio) == QDialog::Accepted && radio.RadioChoiceIndex >= 0) {
                auto& type = c.group(CriteriaGroup::kType);
                // The whole item text is stored, and later code tells the types apart by its first
                // four letters. A cancelled dialog leaves the earlier type alone.
                type.flag = "+";
                type.value = radio.RadioChoiceText;
            }
            break;
        }
        case kRowSubset: {
            QFileDialog dialog(this);
            dialog.setObjectName(kSubsetDialog);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setWindowTitle("Subset Search File (Hit Cancel to Clear Subset Search)");
            dialog.setNameFilter("Tamvok Search Files (*.mgn)");
            dialog.setFileMode(QFileDialog::ExistingFile);
            // With a subset set, the dialog opens at that search; otherwise it starts in the work
            // folder.
            if (c.is_set(CriteriaGroup::kSubset)) {
                dialog.setDirectory(QString::fromStdString(formats::criteria_subset_folder(c)));
                dialog.selectFile(
                    QString::fromStdString(c.group(CriteriaGroup::kSubset).value + ".cri"));
            } else {
                dialog.setDirectory(QString::fromStdString(Paths[windowed::kPathWork]));
            }
            if (windowed::run_modal(dialog) == QDialog::Accepted &&
                !dialog.selectedFiles().isEmpty()) {
                const fs::path file(dialog.selectedFiles().front().toStdString());
                const std::string earlier = file.stem().string();
                // The file's stem must be a valid search key, as it is stored as the key of the
                // earlier search. After a refusal the former subset stays as it was.
                if (!is_search_key(earlier)) {
                    windowed::show_error(file.filename().string() + " does not name a search.");
                    break;
                }
                formats::set_criteria_subset(c, file.parent_path().string(), earlier);
            } else {
                // Cancel is the way to remove the subset, as the window title says. The flag alone
                // is cleared; the value text stays behind.
                c.group(CriteriaGroup::kSubset).flag.clear();
            }
            break;
        }
        case kRowParameters:
            dialogParam->DatabaseId = ChosenId;
            windowed::run_modal(*dialogParam);
            break;
        case kRowSource: {
            std::string folder;
            // Without a folder for the database the source dialog is not opened, because it gets
            // its inventory folder from here.
            if (!FindDatabaseFolder(main_.Databases, ChosenId, folder)) break;
            dialogSource->DatabaseId = ChosenId;
            dialogSource->InventoryFolder = folder;
            windowed::run_modal(*dialogSource);
            break;
        }
        case kRowIds:
            dialogVaskSurv->DatabaseId = ChosenId;
            dialogVaskSurv->IdGroup = IdGroup;
            if (windowed::run_modal(*dialogVaskSurv) == QDialog::Accepted) {
                // The dialog can switch between the id groups. Its choice is kept on OK, so the
                // next opening starts with the same group until another database kind sets its
                // own.
                IdGroup = dialogVaskSurv->IdGroup;
            }
            break;
        case kRowArea:
            main_.SelectSearchAreas(EditorKind);
            break;
        case kRowYear:
            windowed::run_modal(*dialogYear);
            break;
        case kRowDate:
            dialogDate->DatabaseId = ChosenId;
            windowed::run_modal(*dialogDate);
            break;
        case kRowScale:
            windowed::run_modal(*dialogScale);
            break;
        case kRowCodes:
            windowed::run_modal(*dialogClasWyk);
            break;
        default:
            break;
    }
    UpdateMarks();
}

// Goes from checks to questions to changes on disk, and copies the key and the other header items
// to the shared state last. Where a step refuses or the user declines, it returns with the dialog
// still open.
void TdialogSearchCriteria::sbuttonRunSearchClick() {
    if (!require_key_and_database()) return;
    windowed::close_help_tip();
    TFrontEndState& state = FrontEnd();
    const std::string key = editKey->text().toStdString();
    // The key is tested again because FormShow may have put it in the field, and text set that way
    // does not pass through editKeyEdited.
    if (!is_search_key(key)) {
        windowed::show_error("Please enter a Search Key!");
        return;
    }
    // Done before a folder is chosen, so criteria that are too large cannot cost the user the
    // files of an earlier search.
    const std::string problem = criteria_capacity_problem(state.Criteria);
    if (!problem.empty()) {
        QApplication::beep();
        windowed::show_error(problem);
        return;
    }
    // The work folder.
    QFileDialog dialog(this);
    dialog.setObjectName(kWorkFolderDialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setWindowTitle(
        QString::fromStdString("Work folder for Searches. (Folder named " + key +
                               " will automatically be created under this folder)"));
    dialog.setDirectory(QString::fromStdString(Paths[windowed::kPathWork]));
    if (windowed::run_modal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The user may pick the search's own folder instead of the one above it. For key ABC,
    // /data/ABC then becomes /data/, which avoids a folder /data/ABC/ABC.
    const std::string folder =
        picked_work_folder(dialog.selectedFiles().front().toStdString(), key);

    // Comes before the files of an existing search are deleted below. Nothing in this function
    // takes it back if the user then declines.
    if (main_.HeaderWindowsKind != 0) main_.menuProgramItemClick(main_.menuProgramHeaders);

    const std::string search_folder = search_folder_of(folder, key);
    if (search_files_exist(folder, key)) {
        // Checked before the overwrite question, since the files must not be deleted while a
        // program is working in that folder.
        if (main_.Tasks.RunningIn(search_folder)) {
            windowed::show_error("A program still works in the folder of search " + key + "." +
                                 std::string(CRLF) + "Wait until it has ended.");
            return;
        }
        if (windowed::ask_yes_no("Search Files for Key " + key + " already Exist. Overwrite?",
                                 Answer::kYes, Answer::kNo) != Answer::kYes) {
            return;
        }
        // Files the search did not write need a second consent of their own. The question names at
        // most ten but gives the full count: for 12 files it lists ten names and a line of dots.
        const std::vector<std::string> user_files = user_files_in_search_folder(folder, key);
        if (!user_files.empty()) {
            std::string names;
            for (size_t i = 0; i < user_files.size() && i < 10; ++i)
                names += "  " + user_files[i] + std::string(CRLF);
            if (user_files.size() > 10) names += "  ..." + std::string(CRLF);
            if (windowed::ask_yes_no("The folder " + search_folder + " also holds " +
                                         std::to_string(user_files.size()) +
                                         " file(s) the search did not write (downloads, plots, "
                                         "your own files):" +
                                         std::string(CRLF) + names + "Delete them too?",
                                     Answer::kNo, Answer::kNo) != Answer::kYes) {
                return;
            }
        }
        DeleteSearchFiles(folder, key);
    }
    // The chosen work folder is remembered at once, also in the ini file, and stays so even if a
    // later step fails. The next folder dialog starts there.
    if (folder != Paths[windowed::kPathWork]) {
        Paths[windowed::kPathWork] = folder;
        windowed::IniFile().WriteString("Path", "WORK", folder);
        windowed::FlushIniFile();
    }
    std::error_code ec;
    // The return value is not used, because it is false for a folder that exists already. The
    // is_directory test decides, and the error code keeps both calls from throwing.
    fs::create_directories(search_folder, ec);
    if (!fs::is_directory(search_folder, ec)) {
        windowed::show_error("ERROR, Cannot Create Folder: " + search_folder + std::string(CRLF) +
                             "Read Only?");
        return;
    }
    // The search's header items change only when its criteria file is written: a file that
    // cannot be written leaves no half-made search behind (the main window would take the
    // key for an open search).
    TFrontEndState composed = state;
    // SaveCriteria takes the file name and the header items from the state it is given, so the
    // copy must be complete before the call.
    composed.SearchKey = key;
    composed.DatabaseId = ChosenId;
    composed.DatabaseName = comboboxDbase->currentText().toLatin1().toStdString();
    composed.SearchTitle = editTitle->text().toLatin1().toStdString();
    composed.DatabaseKind = EditorKind;
    try {
        SaveCriteria(composed, folder);
    } catch (const std::exception& e) {
        windowed::show_error(e.what());
        return;
    }
    // Reached only after the file is written. The criteria need no copying back, as they were
    // edited in the shared state and the copy did not change them.
    Paths[windowed::kPathSearch] = search_folder;
    state.SearchKey = composed.SearchKey;
    state.DatabaseId = composed.DatabaseId;
    state.DatabaseName = composed.DatabaseName;
    state.SearchTitle = composed.SearchTitle;
    state.DatabaseKind = composed.DatabaseKind;
    accept();
}

// Drops the typed key and title and the chosen database by not copying them to the state. Criteria
// already changed through the rows are not touched here.
void TdialogSearchCriteria::sbuttonCancelClick() {
    windowed::close_help_tip();
    reject();
}

}  // namespace tamvok::frontend
