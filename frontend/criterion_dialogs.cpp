/*
 * Implements the modal editors for search criteria: identifiers, sources and countries,
 * parameters, years, dates, scales, classification codes and a typed polygon. Apart from the
 * polygon grid, which hands its result over in Vertices, each dialog fills its widgets from the
 * shared FrontEnd() criteria in FormShow when it is shown and writes them back in buttonOkClick. A
 * criteria group is a flag plus data: an empty flag means the group is not used, and "+" or "-"
 * picks one of two modes. OK handlers check the input first and touch the criteria only
 * afterwards, so a refused entry leaves them as they were and the dialog open.
 */
#include "frontend/criterion_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

#include "formats/fields.h"
#include "frontend/criteria_rules.h"
#include "frontend/frontend_state.h"
#include "platform/clock.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::frontend {

using formats::CriteriaGroup;
using windowed::CRLF;
using windowed::RadioGroup;

namespace {

// substr cuts at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing; an empty DatabaseId matches no kind.
bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The buttons row every criterion dialog has: OK, Clear (or Default), Cancel, Help.
QHBoxLayout* button_row(windowed::TamvokDialog* dialog, QPushButton*& ok, QPushButton*& clear,
                        QPushButton*& cancel, QPushButton*& help, const char* clear_caption) {
    // The buttons come back through the reference parameters, so a constructor must call this
    // before it connects them. Only Cancel and Help are wired here; OK and Clear differ by dialog
    // and are connected by the caller.
    ok = new QPushButton("OK", dialog);
    ok->setObjectName("buttonOk");
    ok->setDefault(true);
    clear = new QPushButton(clear_caption, dialog);
    // The view makes this a comparison of characters; comparing the two char pointers would
    // compare addresses. The object name follows the caption, so a dialog passing "&Default" gets
    // "buttonDefault".
    clear->setObjectName(std::string_view(clear_caption) == "&Default" ? "buttonDefault"
                                                                       : "buttonClear");
    cancel = new QPushButton("Cancel", dialog);
    cancel->setObjectName("buttonCancel");
    help = new QPushButton("&Help", dialog);
    help->setObjectName("buttonHelp");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->connect_help(help);
    // The row has no parent yet; it gets one when the caller adds it to the dialog's layout.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(clear);
    row->addWidget(cancel);
    row->addWidget(help);
    return row;
}

// A failed check: a beep, the dialog keeps the focus, the message in an error box.
void refuse(QDialog* dialog, const std::string& message) {
    // This does not close or reject the dialog. The caller must return right after it, before
    // accept(), so that the user can correct the entry.
    QApplication::beep();
    dialog->activateWindow();
    windowed::show_error(message);
}

// A QTableWidget cell has no item until one is set or typed into, so a null item is an empty cell
// and reads as "". Text leaves the grid as Latin-1 bytes, the encoding set_cell reads back.
std::string cell_text(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toLatin1().toStdString() : std::string();
}

// Reuses the item of a cell when there is one, which keeps its flags, and creates it otherwise;
// setItem passes ownership to the grid. Writing "" therefore blanks a cell without removing its
// item.
void set_cell(QTableWidget* grid, int row, int column, const std::string& text) {
    auto* item = grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// The date is one number in the form yyyymmdd, so dividing by 10000 drops month and day: 20240315
// gives 2024.
int current_year() {
    return static_cast<int>(platform::today_yyyymmdd() / 10000);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TdialogVaskSurv

TdialogVaskSurv::TdialogVaskSurv(QWidget* parent)
    : TamvokDialog("dialogVaskSurv", "Tamvok: Enter Cruise Identifer(s)", parent) {
    // Builds the widgets once. Whatever depends on the database kind, such as the captions of the
    // identifier types and the Vask check box, is left to FormShow, because DatabaseId is read
    // there at each show.
    HelpKeyword = "h_cruzid";
    // Room for every identifier a search takes (five a row).
    const int rows = static_cast<int>((kMaxIds + 4) / 5);
    // Rounding up to whole rows gives (1111 + 4) / 5 = 223 rows, or 1115 cells. That is four more
    // than kMaxIds, so the size of the grid alone does not hold the user to the limit.
    gridIds = new QTableWidget(rows, 5, this);
    gridIds->setObjectName("gridIds");
    gridIds->horizontalHeader()->setVisible(false);
    radiogroupInclude = new RadioGroup("", this);
    radiogroupInclude->setObjectName("radiogroupInclude");
    radiogroupInclude->setItems({"INCLUDE", "EXCLUDE"});
    RadioGroupIdType = new RadioGroup("Cruise Identifier Type", this);
    RadioGroupIdType->setObjectName("RadioGroupIdType");
    checkboxVaskIds = new QCheckBox("Use Vask Numbers in Listings and File Names", this);
    checkboxVaskIds->setObjectName("checkboxVaskIds");
    auto* side = new QVBoxLayout;
    side->addWidget(radiogroupInclude);
    side->addWidget(RadioGroupIdType);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(gridIds, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(checkboxVaskIds);
    layout->addLayout(button_row(this, buttonOk, buttonClear, buttonCancel, buttonHelp, "&Clear"));
    resize(560, 420);
    connect(buttonOk, &QPushButton::clicked, this, &TdialogVaskSurv::buttonOkClick);
    connect(buttonClear, &QPushButton::clicked, this, &TdialogVaskSurv::buttonClearClick);
    connect(RadioGroupIdType, &RadioGroup::clicked, this, &TdialogVaskSurv::RadioGroupIdTypeClick);
}

// The base class handles the event first; the fields are then filled from the criteria, so a
// dialog object that is shown again starts from the current state and not from its last input.
void TdialogVaskSurv::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Lays the identifiers out row by row, five to a row: index 7 goes to row 1, column 2. Identifiers
// beyond the last cell are not shown. buttonOkClick reads the cells in this same order.
void TdialogVaskSurv::SetIds(const std::vector<std::string>& ids) {
    gridIds->clearContents();
    const int capacity = gridIds->rowCount() * 5;
    int at = 0;
    for (const std::string& id : ids) {
        if (at >= capacity) break;
        set_cell(gridIds, at / 5, at % 5, id);
        ++at;
    }
    // The cursor goes to the first free cell after the list, ready for typing. With a full grid
    // that index would lie past the end, so it is held at the last cell; with no identifiers it is
    // cell 0, 0.
    const int current = std::min(at, capacity - 1);
    gridIds->setCurrentCell(current / 5, current % 5);
}

// Reads DatabaseId and IdGroup, so the caller has to set both before showing the dialog. IdGroup 9
// selects the first identifier type and any other value the second.
void TdialogVaskSurv::FormShow() {
    const TFrontEndState& state = FrontEnd();
    const bool wyk = starts_with(DatabaseId, "wyk");
    const bool trackline = starts_with(DatabaseId, "trk");
    RadioGroupIdType->setItems(wyk ? std::vector<std::string>{"Heritage Doc Num", "Wyk Number"}
                                   : std::vector<std::string>{"Survey Id", "Vask Number"});
    // The check box is offered for trackline only. Hiding it also matters to buttonOkClick, which
    // takes a hidden box as not chosen.
    checkboxVaskIds->setVisible(trackline);
    checkboxVaskIds->setChecked(trackline && state.IdType == kVaskIds);
    RadioGroupIdType->setItemIndex(IdGroup == 9 ? 0 : 1);
    const auto& group = state.Criteria.group(IdGroup == 9 ? CriteriaGroup::kSurveyIds
                                                          : CriteriaGroup::kVaskNumbers);
    // An unused group starts as INCLUDE; EXCLUDE is shown only for a flag that is neither empty
    // nor "+".
    radiogroupInclude->setItemIndex(!group.flag.empty() && group.flag != "+" ? 1 : 0);
    // Both identifier groups share the one list Criteria.ids, so it is shown when either of them
    // is set, whichever type is selected. With neither set, the list is not in use and the grid
    // starts empty.
    const bool any_set = state.Criteria.is_set(CriteriaGroup::kSurveyIds) ||
                         state.Criteria.is_set(CriteriaGroup::kVaskNumbers);
    SetIds(any_set ? state.Criteria.ids : std::vector<std::string>{});
}

// Only remembers the type: the first button gives group 9, the other group 8. The criteria change
// when OK reads IdGroup.
void TdialogVaskSurv::RadioGroupIdTypeClick(int index) {
    IdGroup = index == 0 ? 9 : 8;
}

// Gathers the grid into one list and stores it under the chosen identifier group. An empty list is
// accepted and takes identifiers out of the search.
void TdialogVaskSurv::buttonOkClick() {
    std::vector<std::string> cells;
    for (int r = 0; r < gridIds->rowCount(); ++r) {
        for (int c = 0; c < 5; ++c) cells.push_back(cell_text(gridIds, r, c));
    }
    std::vector<std::string> ids;
    // collect_ids turns the raw cells into the list and throws on input it refuses. It runs before
    // FrontEnd() is touched, so a refusal changes nothing.
    try {
        ids = collect_ids(cells);
    } catch (const std::exception& e) {
        refuse(this, e.what());
        return;
    }
    TFrontEndState& state = FrontEnd();
    formats::TSearchCriteria& c = state.Criteria;
    const CriteriaGroup used =
        IdGroup == 9 ? CriteriaGroup::kSurveyIds : CriteriaGroup::kVaskNumbers;
    const CriteriaGroup other =
        IdGroup == 9 ? CriteriaGroup::kVaskNumbers : CriteriaGroup::kSurveyIds;
    // The list belongs to one group at a time: the chosen group gets the flag and the other is
    // cleared. Without that, switching from survey ids to the second type would leave both groups
    // claiming the same list.
    c.ids = ids;
    c.group(used).flag = ids.empty() ? "" : (radiogroupInclude->itemIndex() == 1 ? "-" : "+");
    c.group(other).flag.clear();
    // isVisible() is true only while the dialog itself is on screen, so this must be read before
    // accept() hides it. For kinds other than trackline the box is hidden and the type becomes
    // kSurvIds.
    state.IdType = std::string(
        checkboxVaskIds->isVisible() && checkboxVaskIds->isChecked() ? kVaskIds : kSurvIds);
    accept();
}

// Empties the grid only. The criteria keep their identifiers until OK, so Cancel after Clear still
// leaves them in place.
void TdialogVaskSurv::buttonClearClick() {
    gridIds->clearContents();
    gridIds->setCurrentCell(0, 0);
}

// ---------------------------------------------------------------------------------------------
// TdialogSource

TdialogSource::TdialogSource(QWidget* parent)
    : TamvokDialog("dialogSource", "Tamvok Select Sources of Data", parent) {
    // Builds one layout for three database kinds; titles, hints and the visibility of the country
    // list are settled in FormShow. Both lists use MultiSelection, where a click toggles a line
    // without dropping the others.
    HelpKeyword = "h_sour";
    labelWords = new QLabel(this);
    labelHint = new QLabel(this);
    groupSources = new QGroupBox(this);
    listboxSources = new QListWidget(groupSources);
    listboxSources->setObjectName("listboxSources");
    listboxSources->setSelectionMode(QAbstractItemView::MultiSelection);
    radiogroupInclude = new RadioGroup("", groupSources);
    radiogroupInclude->setObjectName("radiogroupInclude");
    radiogroupInclude->setItems({"INCLUDE", "EXCLUDE"});
    auto* sources_layout = new QVBoxLayout(groupSources);
    sources_layout->addWidget(listboxSources, 1);
    sources_layout->addWidget(radiogroupInclude);
    groupCountries = new QGroupBox("Country ", this);
    listboxCountries = new QListWidget(groupCountries);
    listboxCountries->setObjectName("listboxCountries");
    listboxCountries->setSelectionMode(QAbstractItemView::MultiSelection);
    radiogroupCountryInclude = new RadioGroup("", groupCountries);
    radiogroupCountryInclude->setObjectName("radiogroupCountryInclude");
    radiogroupCountryInclude->setItems({"INCLUDE", "EXCLUDE"});
    auto* countries_layout = new QVBoxLayout(groupCountries);
    countries_layout->addWidget(listboxCountries, 1);
    countries_layout->addWidget(radiogroupCountryInclude);
    // Row 0 holds project words and row 1 platform words. Column 0 is a fixed label, which leaves
    // columns 1 to 3 for the words, matching kMaxWords.
    gridWords = new QTableWidget(2, 4, this);
    gridWords->setObjectName("gridWords");
    gridWords->horizontalHeader()->setVisible(false);
    gridWords->verticalHeader()->setVisible(false);
    for (int row = 0; row < 2; ++row) {
        auto* item = new QTableWidgetItem(row == 0 ? "Project" : "Platform");
        // Takes away only the editable bit, so the label cannot be typed over but keeps its normal
        // look.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        gridWords->setItem(row, 0, item);
    }
    auto* lists = new QHBoxLayout;
    lists->addWidget(groupSources, 1);
    lists->addWidget(groupCountries, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(labelWords);
    layout->addWidget(gridWords);
    layout->addWidget(labelHint);
    layout->addLayout(button_row(this, buttonOk, buttonClear, buttonCancel, buttonHelp, "&Clear"));
    connect(buttonOk, &QPushButton::clicked, this, &TdialogSource::buttonOkClick);
    connect(buttonClear, &QPushButton::clicked, this, &TdialogSource::buttonClearClick);
}

void TdialogSource::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Adds to the selection, so FormShow can call it once per stored source. On Wyk the first two
// characters decide, so a stored text matches even if the rest of its line differs; on other kinds
// the whole line must be equal.
void TdialogSource::SelectSource(const std::string& text) {
    for (int i = 0; i < listboxSources->count(); ++i) {
        const std::string line = listboxSources->item(i)->text().toLatin1().toStdString();
        const bool match = wyk_ ? line.substr(0, 2) == text.substr(0, 2) : line == text;
        if (match) listboxSources->item(i)->setSelected(true);
    }
}

// Countries are matched on their first two characters, so either a bare code or a whole list line
// finds its entry.
void TdialogSource::SelectCountry(const std::string& code) {
    for (int i = 0; i < listboxCountries->count(); ++i) {
        const std::string line = listboxCountries->item(i)->text().toLatin1().toStdString();
        if (line.substr(0, 2) == code.substr(0, 2)) listboxCountries->item(i)->setSelected(true);
    }
}

// Sets up the dialog for the kind in DatabaseId, reloads the lists and then restores the stored
// choices. The lists must be loaded first, since a selection can only be made on lines that exist.
void TdialogSource::FormShow() {
    const TFrontEndState& state = FrontEnd();
    const formats::TSearchCriteria& c = state.Criteria;
    // Kept as a member because SelectSource, buttonOkClick and buttonClearClick depend on it
    // later; it must be set before the stored sources are selected below.
    wyk_ = starts_with(DatabaseId, "wyk");
    const bool trackline = starts_with(DatabaseId, "trk");
    const std::string line2 =
        "Criteria.  Search will use Boolean And to determine Search results.  See Help.";
    if (trackline) {
        groupSources->setTitle("Contributing Source Institution ");
        labelWords->setText(
            "Search for specific words in Platform and Project Fields of MGD77 Headers");
        labelHint->setText(QString::fromStdString(
            "Source, Project Word Search, and Platform Word Search are separate Search \n" +
            line2));
    } else if (wyk_) {
        groupSources->setTitle("Coverage Type ");
        labelWords->setText(
            "Search for specific words in Platform and Project Fields of WYK04 Headers");
        labelHint->setText(
            "Coverage, Country, Project Word Search, and Platform Word Search are separate Search "
            "Criteria.\nSearch will use Boolean And to determine Search results.  See Help.");
    } else {
        groupSources->setTitle("Platform ");
        labelWords->setText(
            "Search for specific words in Platform and Project Fields of HYD93 Headers");
        labelHint->setText(QString::fromStdString(
            "Platform, Project Word Search, and Platform Word Search are separate Search\n" +
            line2));
    }
    groupCountries->setVisible(wyk_);
    resize(wyk_ ? 718 : 385, height());
    radiogroupInclude->setItemIndex(c.group(CriteriaGroup::kSources).flag == "-" ? 1 : 0);
    // addItem appends, so without clearing, a second show would list every line twice.
    listboxSources->clear();
    listboxCountries->clear();
    // A list that cannot be read is reported and the dialog stays usable with the lines loaded up
    // to then; the word search below does not need the lists.
    try {
        for (const std::string& line : source_list_lines(DatabaseId, InventoryFolder)) {
            listboxSources->addItem(
                QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
        }
        if (wyk_) {
            for (const std::string& line : country_list_lines(DatabaseId, InventoryFolder)) {
                listboxCountries->addItem(
                    QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
            }
        }
    } catch (const std::exception& e) {
        windowed::show_error(e.what());
    }
    if (c.is_set(CriteriaGroup::kSources)) {
        for (const std::string& s : c.sources) SelectSource(s);
    }
    // The grid keeps its cells between shows, so old words are blanked before the stored ones go
    // in. Column 0 is passed over to keep the row labels.
    for (int col = 1; col < 4; ++col) {
        set_cell(gridWords, 0, col, "");
        set_cell(gridWords, 1, col, "");
    }
    // Word i goes to column i + 1, the first word beside the label; the bound of 3 keeps a longer
    // list inside the four columns.
    for (size_t i = 0; i < c.project_words.size() && i < 3; ++i) {
        set_cell(gridWords, 0, static_cast<int>(i) + 1, c.project_words[i]);
    }
    for (size_t i = 0; i < c.platform_words.size() && i < 3; ++i) {
        set_cell(gridWords, 1, static_cast<int>(i) + 1, c.platform_words[i]);
    }
    gridWords->setCurrentCell(0, 1);
    if (wyk_) {
        radiogroupCountryInclude->setItemIndex(c.group(CriteriaGroup::kCountries).flag == "-" ? 1
                                                                                              : 0);
        if (c.is_set(CriteriaGroup::kCountries)) {
            for (const std::string& country : c.countries) SelectCountry(country);
        }
    }
}

// Makes every check first and then writes sources, words and countries together, so a refusal at
// any step leaves the criteria whole.
void TdialogSource::buttonOkClick() {
    auto selected = [](const QListWidget* list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isSelected())
                lines.push_back(list->item(i)->text().toLatin1().toStdString());
        }
        return lines;
    };
    // The selected lines are stored as their full text, in list order. Away from Wyk the country
    // list is hidden and counts as empty, so the country checks below pass.
    const std::vector<std::string> sources = selected(listboxSources);
    const std::vector<std::string> countries =
        wyk_ ? selected(listboxCountries) : std::vector<std::string>{};
    // A negative index means neither button is chosen. That matters only when something is
    // selected, since an empty selection is stored with no mode at all.
    if (!sources.empty() && radiogroupInclude->itemIndex() < 0) {
        refuse(this, "Please Choose to INCLUDE or EXCLUDE Source/Coverage");
        return;
    }
    if (!countries.empty() && radiogroupCountryInclude->itemIndex() < 0) {
        refuse(this, "Please Choose to INCLUDE or EXCLUDE Country");
        return;
    }
    // The lists can offer more lines than a search accepts, so the count is checked here; exactly
    // kMaxSources lines still pass.
    if (sources.size() > kMaxSources) {
        refuse(this, std::to_string(sources.size()) + " sources chosen; a search takes at most " +
                         std::to_string(kMaxSources) + ".");
        return;
    }
    if (countries.size() > kMaxCountries) {
        refuse(this, std::to_string(countries.size()) +
                         " countries chosen; a search takes at most " +
                         std::to_string(kMaxCountries) + ".");
        return;
    }
    std::vector<std::string> project, platform;
    // Both rows are collected before anything is stored, so an error in the platform words does
    // not leave new project words behind.
    try {
        project = collect_words(
            {cell_text(gridWords, 0, 1), cell_text(gridWords, 0, 2), cell_text(gridWords, 0, 3)});
        platform = collect_words(
            {cell_text(gridWords, 1, 1), cell_text(gridWords, 1, 2), cell_text(gridWords, 1, 3)});
    } catch (const std::exception& e) {
        refuse(this, e.what());
        return;
    }
    formats::TSearchCriteria& c = FrontEnd().Criteria;
    c.sources = sources;
    c.group(CriteriaGroup::kSources).flag =
        sources.empty() ? "" : (radiogroupInclude->itemIndex() == 1 ? "-" : "+");
    c.project_words = project;
    // The word groups have no exclude mode: their flag is "+" when there are words and empty when
    // there are none.
    c.group(CriteriaGroup::kProjectWords).flag = project.empty() ? "" : "+";
    c.platform_words = platform;
    c.group(CriteriaGroup::kPlatformWords).flag = platform.empty() ? "" : "+";
    // Countries are written for Wyk only. On other kinds the stored countries and their flag are
    // left untouched instead of being cleared by a list the user never saw.
    if (wyk_) {
        c.countries = countries;
        c.group(CriteriaGroup::kCountries).flag =
            countries.empty() ? "" : (radiogroupCountryInclude->itemIndex() == 1 ? "-" : "+");
    }
    accept();
}

// Returns the widgets to an empty choice with INCLUDE selected; the criteria follow only when OK
// is pressed.
void TdialogSource::buttonClearClick() {
    radiogroupInclude->setItemIndex(0);
    listboxSources->clearSelection();
    for (int col = 1; col < 4; ++col) {
        set_cell(gridWords, 0, col, "");
        set_cell(gridWords, 1, col, "");
    }
    if (wyk_) {
        radiogroupCountryInclude->setItemIndex(0);
        listboxCountries->clearSelection();
    }
}

// ---------------------------------------------------------------------------------------------
// TdialogParam

TdialogParam::TdialogParam(QWidget* parent)
    : TamvokDialog("dialogParam", "Tamvok Geophysical Parameters Surveyed", parent) {
    HelpKeyword = "h_param";
    auto* group = new QGroupBox("Select Parameters", this);
    auto* boxes = new QVBoxLayout(group);
    // The captions given here are provisional, as FormShow sets them again for the database kind.
    // The box at index i stands for character i of the parameter value, so the order must not
    // change.
    const auto captions = parameter_captions("");
    for (size_t i = 0; i < checkParams.size(); ++i) {
        checkParams[i] = new QCheckBox(QString::fromStdString(captions[i]), group);
        checkParams[i]->setObjectName(QString("checkParam%1").arg(i + 1));
        boxes->addWidget(checkParams[i]);
    }
    radiogroupBoolean = new RadioGroup("", this);
    radiogroupBoolean->setObjectName("radiogroupBoolean");
    radiogroupBoolean->setItems({"UNION (Boolean OR)", "INTERSECTION (Boolean AND)"});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(radiogroupBoolean);
    layout->addLayout(button_row(this, buttonOk, buttonClear, buttonCancel, buttonHelp, "&Clear"));
    connect(buttonOk, &QPushButton::clicked, this, &TdialogParam::buttonOkClick);
    connect(buttonClear, &QPushButton::clicked, this, &TdialogParam::buttonClearClick);
}

void TdialogParam::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Restores the check boxes from a string with one character per parameter, "1" meaning chosen:
// "010000000000" checks only the second box.
void TdialogParam::FormShow() {
    formats::TSearchCriteria& c = FrontEnd().Criteria;
    auto& group = c.group(CriteriaGroup::kParameters);
    // In this group the flag chooses how parameters combine, not whether they are excluded: "+" is
    // the union and any other set flag the intersection.
    radiogroupBoolean->setItemIndex(!group.flag.empty() && group.flag != "+" ? 1 : 0);
    // An unused group may still hold an earlier value, so it is set to no parameters before the
    // boxes are read from it.
    if (group.flag.empty()) group.value = "000000000000";
    const auto captions = parameter_captions(DatabaseId);
    const auto offered = parameters_offered(DatabaseId);
    for (size_t i = 0; i < checkParams.size(); ++i) {
        checkParams[i]->setText(QString::fromStdString(captions[i]));
        // The length test keeps a value shorter than the number of boxes from being read past its
        // end; the missing positions count as not chosen.
        checkParams[i]->setChecked(i < group.value.size() && group.value[i] == '1');
        checkParams[i]->setEnabled(offered[i]);
        // A value chosen under another kind can hold a parameter this one does not offer. Its box
        // is unchecked as well as disabled, because OK reads disabled boxes too.
        if (!offered[i]) checkParams[i]->setChecked(false);
    }
}

// Turns the boxes back into the value string and its flag. With nothing checked the flag is
// emptied, and the union or intersection choice is not asked for.
void TdialogParam::buttonOkClick() {
    std::array<bool, formats::cri::kParameterCount> chosen{};
    bool any = false;
    for (size_t i = 0; i < checkParams.size(); ++i) {
        chosen[i] = checkParams[i]->isChecked();
        any = any || chosen[i];
    }
    // Index 7 is the eighth box, the multibeam one on hydrographic data. Any answer but OK goes
    // back to the open dialog with the criteria unchanged.
    if (starts_with(DatabaseId, "hyd") && chosen[7]) {
        const std::string nl(CRLF);
        const windowed::Answer answer = windowed::message_dlg(
            "NOTE!" + nl + "Choosing Multibeam Bathymetry will allow you to Search for ZUV" + nl +
                "Surveys which specifically collected multibeam bathymetric data." + nl +
                "However, in order to Download this multibeam data, you will need" + nl +
                "the special DVD which contains all the multibeam soundings." + nl +
                "The standard ZUV Hydrographic Surveys CD/DVDs only contain a" + nl +
                "subset of these multibeam soundings, for which you would select" + nl +
                " Bathymetric Soundings, NOT Multibeam Bathymetry",
            windowed::BoxKind::kWarning, {windowed::Answer::kOk, windowed::Answer::kCancel});
        if (answer != windowed::Answer::kOk) return;
    }
    auto& group = FrontEnd().Criteria.group(CriteriaGroup::kParameters);
    if (any && radiogroupBoolean->itemIndex() < 0) {
        refuse(this, "Please Choose UNION or INTERSECTION");
        return;
    }
    group.value = formats::criteria_parameter_value(chosen);
    group.flag = !any ? "" : (radiogroupBoolean->itemIndex() == 1 ? "-" : "+");
    accept();
}

// Leaves the union or intersection choice as it is; with no box checked OK does not use it.
void TdialogParam::buttonClearClick() {
    for (QCheckBox* box : checkParams) box->setChecked(false);
}

// ---------------------------------------------------------------------------------------------
// TdialogYear

TdialogYear::TdialogYear(QWidget* parent)
    : TamvokDialog("dialogYear", "Select Year of Survey", parent) {
    HelpKeyword = "h_year";
    editStartYear = new QSpinBox(this);
    editStartYear->setObjectName("editStartYear");
    editEndYear = new QSpinBox(this);
    editEndYear->setObjectName("editEndYear");
    // A wide range for the start; FormShow lowers the upper end to the current year at each show.
    for (QSpinBox* box : {editStartYear, editEndYear}) box->setRange(1850, 9999);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Start Year:", this), 0, 0);
    fields->addWidget(editStartYear, 0, 1);
    fields->addWidget(new QLabel("End Year:", this), 1, 0);
    fields->addWidget(editEndYear, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(
        button_row(this, buttonOk, buttonDefault, buttonCancel, buttonHelp, "&Default"));
    connect(buttonOk, &QPushButton::clicked, this, &TdialogYear::buttonOkClick);
    connect(buttonDefault, &QPushButton::clicked, this, &TdialogYear::buttonDefaultClick);
}

void TdialogYear::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// The range is set before the values because a QSpinBox forces a value into its present range. An
// unused group shows the full span from 1850 to this year, whatever its stored value says.
void TdialogYear::FormShow() {
    const int year = current_year();
    editStartYear->setRange(1850, year);
    editEndYear->setRange(1850, year);
    const auto& group = FrontEnd().Criteria.group(CriteriaGroup::kYear);
    const auto [start, end] =
        group.flag.empty() ? std::pair<int, int>{1850, year} : years_of_value(group.value, year);
    editStartYear->setValue(start);
    editEndYear->setValue(end);
}

// year_value checks the pair and builds the stored text. When it returns an empty text the group
// is switched off and its old value stays, which does no harm because FormShow ignores the value
// while the flag is empty.
void TdialogYear::buttonOkClick() {
    std::string value;
    try {
        value = year_value(editStartYear->value(), editEndYear->value(), current_year());
    } catch (const std::exception& e) {
        refuse(this, std::string("YEAR ERROR: ") + e.what());
        return;
    }
    auto& group = FrontEnd().Criteria.group(CriteriaGroup::kYear);
    group.flag = value.empty() ? "" : "+";
    if (!value.empty()) group.value = value;
    accept();
}

// Puts the full span back into the fields, the same years FormShow shows for an unused group.
void TdialogYear::buttonDefaultClick() {
    editStartYear->setValue(1850);
    editEndYear->setValue(current_year());
}

// ---------------------------------------------------------------------------------------------
// TdialogDate

TdialogDate::TdialogDate(QWidget* parent)
    : TamvokDialog("dialogDate", "Select Date Added to System", parent) {
    HelpKeyword = "h_date";
    // Builds one named spin box per date part; the dialog owns it as its parent.
    auto spin = [this](const char* name, int low, int high) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(low, high);
        return box;
    };
    editStartYear = spin("editStartYear", 1978, 9999);
    // Month and day boxes take 0 to 99 and do not know the calendar. Whether the numbers form an
    // acceptable date is left to date_value when OK is pressed.
    editStartMonth = spin("editStartMonth", 0, 99);
    editStartDay = spin("editStartDay", 0, 99);
    editEndYear = spin("editEndYear", 1978, 9999);
    editEndMonth = spin("editEndMonth", 0, 99);
    editEndDay = spin("editEndDay", 0, 99);
    radiogroupDateKind = new RadioGroup("", this);
    radiogroupDateKind->setObjectName("radiogroupDateKind");
    radiogroupDateKind->setItems({"Add Date", "Create Date"});
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Start (year, month, day):", this), 0, 0);
    fields->addWidget(editStartYear, 0, 1);
    fields->addWidget(editStartMonth, 0, 2);
    fields->addWidget(editStartDay, 0, 3);
    fields->addWidget(new QLabel("End (year, month, day):", this), 1, 0);
    fields->addWidget(editEndYear, 1, 1);
    fields->addWidget(editEndMonth, 1, 2);
    fields->addWidget(editEndDay, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(radiogroupDateKind);
    layout->addLayout(
        button_row(this, buttonOk, buttonDefault, buttonCancel, buttonHelp, "&Default"));
    connect(buttonOk, &QPushButton::clicked, this, &TdialogDate::buttonOkClick);
    connect(buttonDefault, &QPushButton::clicked, this, &TdialogDate::buttonDefaultClick);
}

void TdialogDate::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Lowers the year limits to today's year before filling in the values, then restores the stored
// range. For an unused group dates_of_value gets an empty text, so a leftover value is not shown.
void TdialogDate::FormShow() {
    const int32_t today = platform::today_yyyymmdd();
    editStartYear->setMaximum(today / 10000);
    editEndYear->setMaximum(today / 10000);
    const bool wyk = starts_with(DatabaseId, "wyk");
    // The choice between add date and create date exists for Wyk only. For other kinds it is
    // hidden and set to Add Date below, even if the stored flag is "-".
    radiogroupDateKind->setVisible(wyk);
    const auto& group = FrontEnd().Criteria.group(CriteriaGroup::kDate);
    const auto [start, end] =
        group.flag.empty() ? dates_of_value("", today) : dates_of_value(group.value, today);
    editStartYear->setValue(start.year);
    editStartMonth->setValue(start.month);
    editStartDay->setValue(start.day);
    editEndYear->setValue(end.year);
    editEndMonth->setValue(end.month);
    editEndDay->setValue(end.day);
    radiogroupDateKind->setItemIndex(wyk && group.flag == "-" ? 1 : 0);
}

// Builds the stored range from the six fields. The flag carries the kind of date: "+" is the add
// date and "-" the create date.
void TdialogDate::buttonOkClick() {
    windowed::close_help_tip();
    std::string value;
    try {
        value = date_value({editStartYear->value(), editStartMonth->value(), editStartDay->value()},
                           {editEndYear->value(), editEndMonth->value(), editEndDay->value()},
                           platform::today_yyyymmdd());
    } catch (const std::exception& e) {
        refuse(this, std::string("DATE ERROR: ") + e.what());
        return;
    }
    auto& group = FrontEnd().Criteria.group(CriteriaGroup::kDate);
    // Visibility is tested while the dialog is still open, as accept() would hide the buttons and
    // make a create date look like an add date.
    const bool create = radiogroupDateKind->isVisible() && radiogroupDateKind->itemIndex() == 1;
    // An empty text from date_value switches the group off. The old value then stays in place but
    // is not read while the flag is empty.
    group.flag = value.empty() ? "" : (create ? "-" : "+");
    if (!value.empty()) group.value = value;
    accept();
}

// Fills in 1 January 1978 to today and goes back to Add Date. The date number is split by
// division: for 20240315, / 10000 gives 2024, / 100 % 100 gives 3 and % 100 gives 15.
void TdialogDate::buttonDefaultClick() {
    const int32_t today = platform::today_yyyymmdd();
    editStartYear->setValue(1978);
    editStartMonth->setValue(1);
    editStartDay->setValue(1);
    editEndYear->setValue(today / 10000);
    editEndMonth->setValue(today / 100 % 100);
    editEndDay->setValue(today % 100);
    radiogroupDateKind->setItemIndex(0);
}

// ---------------------------------------------------------------------------------------------
// TdialogScale

TdialogScale::TdialogScale(QWidget* parent)
    : TamvokDialog("dialogScale", "Enter Range of Scales to Search", parent) {
    HelpKeyword = "h_scale";
    editFromScale = new QLineEdit(this);
    editFromScale->setObjectName("editFromScale");
    // Nine characters are just enough for "1,000,000" with its commas, the default of the upper
    // field.
    editFromScale->setMaxLength(9);
    editToScale = new QLineEdit(this);
    editToScale->setObjectName("editToScale");
    editToScale->setMaxLength(9);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("From Scale: ", this), 0, 0);
    fields->addWidget(new QLabel("1:", this), 0, 1);
    fields->addWidget(editFromScale, 0, 2);
    fields->addWidget(new QLabel("To Scale: ", this), 1, 0);
    fields->addWidget(new QLabel("1:", this), 1, 1);
    fields->addWidget(editToScale, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(button_row(this, buttonOk, buttonClear, buttonCancel, buttonHelp, "&Clear"));
    connect(buttonOk, &QPushButton::clicked, this, &TdialogScale::buttonOkClick);
    connect(buttonClear, &QPushButton::clicked, this, &TdialogScale::buttonClearClick);
}

void TdialogScale::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Splits the stored text at its first blank: "5000 80000" has it at position 4, giving "5000" and
// "80000". Further blanks around the second number are trimmed.
void TdialogScale::FormShow() {
    auto& group = FrontEnd().Criteria.group(CriteriaGroup::kScale);
    // The defaults go in first, so that both early returns below leave sensible text in the
    // fields.
    buttonClearClick();
    if (group.flag.empty()) return;
    const size_t blank = group.value.find(' ');
    // A value with no blank, or with nothing before it, cannot be split into two scales. The group
    // is then switched off in the criteria at once, without waiting for OK, and the defaults stay
    // on show.
    if (blank == std::string::npos || blank == 0) {
        group.flag.clear();
        return;
    }
    editFromScale->setText(QString::fromStdString(group.value.substr(0, blank)));
    editToScale->setText(
        QString::fromStdString(std::string(formats::trim(group.value.substr(blank + 1)))));
}

// The fields are free text, so scale_value does the parsing and throws on what it refuses. An
// empty result switches the group off and keeps the old value unused.
void TdialogScale::buttonOkClick() {
    std::string value;
    try {
        value = scale_value(editFromScale->text().toStdString(), editToScale->text().toStdString());
    } catch (const std::exception& e) {
        refuse(this, e.what());
        return;
    }
    auto& group = FrontEnd().Criteria.group(CriteriaGroup::kScale);
    group.flag = value.empty() ? "" : "+";
    if (!value.empty()) group.value = value;
    accept();
}

// Also serves FormShow as the source of the default range, so a change here alters what an unused
// group shows.
void TdialogScale::buttonClearClick() {
    editFromScale->setText("0");
    editToScale->setText("1,000,000");
}

// ---------------------------------------------------------------------------------------------
// TdialogClasWyk

TdialogClasWyk::TdialogClasWyk(QWidget* parent)
    : TamvokDialog("dialogClasWyk", "Tamvok Wyk Classification and Distribution Codes", parent) {
    HelpKeyword = "h_wykcls";
    // Builds two columns of check boxes from the table class_parts(): column 0 for data and column
    // 1 for metadata. Each part has one "any" box and a box per code, and the arrays checkAny and
    // checkCodes are indexed by column and then part.
    auto* columns = new QHBoxLayout;
    for (int column = 0; column < 2; ++column) {
        auto* box = new QGroupBox(column == 0 ? "Data Criteria" : "Meta-data Criteria", this);
        auto* parts = new QVBoxLayout(box);
        for (int part = 0; part < kClassParts; ++part) {
            if (column == 1 && part == 3) break;  // no distribution for the metadata
            const ClassPart& p = class_parts()[static_cast<size_t>(part)];
            auto* group = new QGroupBox(QString::fromStdString(std::string(p.title)), box);
            auto* inner = new QVBoxLayout(group);
            auto* any = new QCheckBox(QString::fromStdString(std::string(p.any_caption)), group);
            any->setObjectName(QString("checkAny%1%2").arg(column).arg(part));
            inner->addWidget(any);
            checkAny[static_cast<size_t>(column)][static_cast<size_t>(part)] = any;
            // The handlers hang on clicked, which Qt sends for user actions and not for
            // setChecked, so changing boxes in code does not call them. Column and part are
            // captured by value because the loop variables are gone by the time of a click.
            connect(any, &QCheckBox::clicked, this,
                    [this, column, part] { AnyClick(column, part); });
            for (const auto& [letter, caption] : p.codes) {
                auto* code = new QCheckBox(QString::fromStdString(std::string(caption)), group);
                code->setObjectName(
                    QString("check%1%2%3").arg(column).arg(part).arg(QChar(letter)));
                inner->addWidget(code);
                // The boxes are appended in the order of p.codes. set_boxes and CodesOfBoxes rely
                // on box i belonging to code i.
                checkCodes[static_cast<size_t>(column)][static_cast<size_t>(part)].push_back(code);
                connect(code, &QCheckBox::clicked, this,
                        [this, column, part] { CodeClick(column, part); });
            }
            parts->addWidget(group);
        }
        columns->addWidget(box);
    }
    CheckBoxMetaEqualsData = new QCheckBox("Meta-data Criteria same as Data Criteria", this);
    CheckBoxMetaEqualsData->setObjectName("CheckBoxMetaEqualsData");
    connect(CheckBoxMetaEqualsData, &QCheckBox::clicked, this,
            &TdialogClasWyk::CheckBoxMetaEqualsDataClick);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(CheckBoxMetaEqualsData);
    layout->addLayout(button_row(this, buttonOk, buttonClear, buttonCancel, buttonHelp, "&Clear"));
    connect(buttonOk, &QPushButton::clicked, this, &TdialogClasWyk::buttonOkClick);
    connect(buttonClear, &QPushButton::clicked, this, &TdialogClasWyk::buttonClearClick);
}

void TdialogClasWyk::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Shows a set of code lines in the boxes. A line starting with "*" checks the "any" box and no
// code; otherwise a code is checked when its letter occurs anywhere in the line.
void TdialogClasWyk::set_boxes(const ClassCodes& codes) {
    suppress_ = true;
    for (int column = 0; column < 2; ++column) {
        // The data column has four parts and the metadata column three; the boxes for a fourth
        // metadata part were never created, so going on to it would follow a null pointer.
        for (int part = 0; part < (column == 0 ? 4 : 3); ++part) {
            const std::string& line = column == 0 ? codes.data_codes[static_cast<size_t>(part)]
                                                  : codes.meta_codes[static_cast<size_t>(part)];
            checkAny[static_cast<size_t>(column)][static_cast<size_t>(part)]->setChecked(
                !line.empty() && line[0] == '*');
            const ClassPart& p = class_parts()[static_cast<size_t>(part)];
            for (size_t i = 0; i < p.codes.size(); ++i) {
                checkCodes[static_cast<size_t>(column)][static_cast<size_t>(part)][i]->setChecked(
                    line.find(p.codes[i].first) != std::string::npos && line[0] != '*');
            }
        }
    }
    // suppress_ is on only while boxes are set in code; left on, it would make AnyClick and
    // CodeClick ignore the user.
    suppress_ = false;
}

// Takes the stored lines of a group only when that group is set; otherwise the defaults of
// ClassCodes are shown.
void TdialogClasWyk::FormShow() {
    const formats::TSearchCriteria& c = FrontEnd().Criteria;
    ClassCodes codes;
    const bool data_set = c.is_set(CriteriaGroup::kDataCodes);
    const bool meta_set = c.is_set(CriteriaGroup::kMetaCodes);
    if (data_set) codes.data_codes = c.data_codes;
    if (meta_set) codes.meta_codes = c.meta_codes;
    set_boxes(codes);
    // The "same as" box is only ever unchecked here, when neither group is set or when one of the
    // three shared parts differs. Equal lines do not check it, since they may have been chosen
    // separately.
    bool differ = !data_set && !meta_set;
    for (size_t part = 0; part < 3; ++part) {
        if (codes.data_codes[part] != codes.meta_codes[part]) differ = true;
    }
    if (differ) CheckBoxMetaEqualsData->setChecked(false);
}

// Copies the three parts both columns have. Both are built from the same class_parts() entries, so
// box i means the same code on each side; the distribution part stays with the data alone.
void TdialogClasWyk::copy_data_to_meta() {
    suppress_ = true;
    for (size_t part = 0; part < 3; ++part) {
        checkAny[1][part]->setChecked(checkAny[0][part]->isChecked());
        for (size_t i = 0; i < checkCodes[0][part].size(); ++i) {
            checkCodes[1][part][i]->setChecked(checkCodes[0][part][i]->isChecked());
        }
    }
    suppress_ = false;
}

// Choosing "any" clears the codes of that part, keeping the two exclusive. A change in the data
// column is carried over to the metadata while they are tied; a change in the metadata column
// unties them.
void TdialogClasWyk::AnyClick(int column, int part) {
    if (suppress_) return;
    QCheckBox* any = checkAny[static_cast<size_t>(column)][static_cast<size_t>(part)];
    // Qt has already toggled the box when the click arrives, so finding it unchecked means the
    // user clicked a checked one.
    if (!any->isChecked()) {
        // "Any" is left only by choosing a code.
        any->setChecked(true);
        return;
    }
    for (QCheckBox* code : checkCodes[static_cast<size_t>(column)][static_cast<size_t>(part)]) {
        code->setChecked(false);
    }
    if (column == 0 && part < 3 && CheckBoxMetaEqualsData->isChecked()) copy_data_to_meta();
    if (column == 1) CheckBoxMetaEqualsData->setChecked(false);
}

// Keeps "any" checked exactly when no code of the part is. With two codes checked, removing one
// leaves "any" off; removing the second turns it on again, so a part is not left without a choice.
void TdialogClasWyk::CodeClick(int column, int part) {
    if (suppress_) return;
    bool none = true;
    for (QCheckBox* code : checkCodes[static_cast<size_t>(column)][static_cast<size_t>(part)]) {
        if (code->isChecked()) none = false;
    }
    checkAny[static_cast<size_t>(column)][static_cast<size_t>(part)]->setChecked(none);
    // Part 3, the distribution, has no metadata counterpart, so a click there is not copied.
    if (column == 0 && part < 3 && CheckBoxMetaEqualsData->isChecked()) copy_data_to_meta();
    if (column == 1) CheckBoxMetaEqualsData->setChecked(false);
}

// Checking the box copies the data choices over at once. Unchecking it leaves the metadata boxes
// as they are, as a starting point for separate choices.
void TdialogClasWyk::CheckBoxMetaEqualsDataClick() {
    if (CheckBoxMetaEqualsData->isChecked()) copy_data_to_meta();
}

// Reads the boxes back into code lines and captions through class_part_lines, which gets the
// states in the order of the part's codes. It changes neither the widgets nor the criteria.
ClassCodes TdialogClasWyk::CodesOfBoxes() const {
    ClassCodes codes;
    for (int column = 0; column < 2; ++column) {
        for (int part = 0; part < (column == 0 ? 4 : 3); ++part) {
            std::vector<bool> checked;
            for (QCheckBox* code :
                 checkCodes[static_cast<size_t>(column)][static_cast<size_t>(part)]) {
                checked.push_back(code->isChecked());
            }
            const bool any =
                checkAny[static_cast<size_t>(column)][static_cast<size_t>(part)]->isChecked();
            auto [line, captions] = class_part_lines(part, any, checked);
            if (column == 0) {
                codes.data_codes[static_cast<size_t>(part)] = line;
                codes.data_captions[static_cast<size_t>(part)] = captions;
                // One part without "any" is enough to put the whole group in use. If all four data
                // parts say "any", data_set is not raised here.
                if (!any) codes.data_set = true;
            } else {
                codes.meta_codes[static_cast<size_t>(part)] = line;
                codes.meta_captions[static_cast<size_t>(part)] = captions;
                if (!any) codes.meta_set = true;
            }
        }
    }
    return codes;
}

// Needs no check, because the click handlers keep the boxes consistent. The lines are stored even
// for a group whose flag ends up empty; FormShow reads them only when the group is set.
void TdialogClasWyk::buttonOkClick() {
    const ClassCodes codes = CodesOfBoxes();
    formats::TSearchCriteria& c = FrontEnd().Criteria;
    c.data_codes = codes.data_codes;
    c.data_captions = codes.data_captions;
    c.meta_codes = codes.meta_codes;
    c.meta_captions = codes.meta_captions;
    c.group(CriteriaGroup::kDataCodes).flag = codes.data_set ? "+" : "";
    c.group(CriteriaGroup::kMetaCodes).flag = codes.meta_set ? "+" : "";
    accept();
}

// Shows the same defaults as FormShow does when neither group is set. The "same as" box keeps its
// state.
void TdialogClasWyk::buttonClearClick() {
    set_boxes(ClassCodes{});
}

// ---------------------------------------------------------------------------------------------
// TdialogPolygonEntry

TdialogPolygonEntry::TdialogPolygonEntry(QWidget* parent)
    : TamvokDialog("dialogPolygonEntry", "Tamvok: Enter a Single Polygon", parent) {
    HelpKeyword = "h_area";
    // Row 0 carries the column titles, which leaves 100 rows for vertices.
    gridPolygon = new QTableWidget(101, 2, this);
    gridPolygon->setObjectName("gridPolygon");
    gridPolygon->horizontalHeader()->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridPolygon, 1);
    layout->addLayout(button_row(this, buttonOk, buttonClear, buttonCancel, buttonHelp, "&Clear"));
    resize(300, 480);
    connect(buttonOk, &QPushButton::clicked, this, &TdialogPolygonEntry::buttonOkClick);
    connect(buttonClear, &QPushButton::clicked, this, &TdialogPolygonEntry::buttonClearClick);
}

// Writes the titles into row 0 as read-only cells; setItem replaces and deletes the item of an
// earlier show. The vertex rows are not reset, so coordinates placed before the dialog opens, or
// left from an earlier show, stay there.
void TdialogPolygonEntry::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    for (int column = 0; column < 2; ++column) {
        auto* item = new QTableWidgetItem(column == 0 ? "Latitude" : "Longitude");
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        gridPolygon->setItem(0, column, item);
    }
}

// The row is a grid row: the first vertex belongs in row 1, since row 0 holds the titles.
void TdialogPolygonEntry::SetVertex(int row, const std::string& lat, const std::string& lon) {
    set_cell(gridPolygon, row, 0, lat);
    set_cell(gridPolygon, row, 1, lon);
}

// Passes all 100 rows on, blank ones included, and leaves it to polygon_from_rows to make a
// polygon of them or throw. Vertices is assigned only on success and is the dialog's result; the
// caller has to take it from there, as FrontEnd() is not touched.
void TdialogPolygonEntry::buttonOkClick() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int r = 1; r < gridPolygon->rowCount(); ++r) {
        rows.emplace_back(cell_text(gridPolygon, r, 0), cell_text(gridPolygon, r, 1));
    }
    try {
        Vertices = polygon_from_rows(rows);
    } catch (const std::exception& e) {
        refuse(this, "Polygon Entry ERROR!" + std::string(CRLF) + e.what());
        return;
    }
    accept();
}

// Starts at row 1 to spare the titles; clearContents would remove them too, and they are written
// again only at the next show.
void TdialogPolygonEntry::buttonClearClick() {
    for (int r = 1; r < gridPolygon->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) set_cell(gridPolygon, r, c, "");
    }
    gridPolygon->setCurrentCell(1, 0);
}

}  // namespace tamvok::frontend
