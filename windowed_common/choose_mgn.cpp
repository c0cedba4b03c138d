/*
 * Reads a search results file into survey records and lets the person pick all of them, one or
 * several. read_mgn_search parses the text in one forward pass: header, polygon lines, survey
 * lines up to an end line, then the limits line. ReadSearchFile runs it on MgnFileName and fills
 * records and list in the same order, so a list row is also an index into MgnSurveys, and
 * buttonOKClick returns such indexes in MgnSelected. Damaged text raises FormatError, which the
 * button handlers show as a message; a direct caller of ReadSearchFile must catch it.
 */
#include "windowed_common/choose_mgn.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/search_results.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/inv_central.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::windowed {

namespace fs = std::filesystem;
using formats::FormatError;

namespace {

constexpr std::string_view kUnknownWykDatum = "ZUV00";
constexpr std::string_view kWykDatumCode = "ZZZZZ";
constexpr std::string_view kWykDatumName = "UNKNOWN. NON-MARK 90";

std::string trimmed(std::string_view text) {
    return std::string(formats::trim(text));
}
std::string trimmed_right(std::string_view text) {
    return std::string(formats::trim_right(text));
}

std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A value times a factor as micro-degrees; a value no 32-bit word can hold is damage.
int32_t micro_degrees(double value, double factor, const std::string& where) {
    const double v = std::nearbyint(value * factor);
    // The negated <= also refuses NaN, for which the comparison is false. The check must come
    // before the cast, because converting a double outside the int32_t range is undefined.
    if (!(std::fabs(v) <= std::numeric_limits<int32_t>::max())) {
        throw FormatError(where + ": a limit of " + formats::format_f(value, 12, 3) +
                          " lies beyond the globe");
    }
    return static_cast<int32_t>(v);
}

// The horizontal datum code and name; an unknown Wyk datum has its own code and name.
std::pair<std::string, std::string> datum_pair(std::string code, bool wyk) {
    if (wyk && code == kUnknownWykDatum)
        return {std::string(kWykDatumCode), std::string(kWykDatumName)};
    return {code, code};
}

}  // namespace

// The index i is the one read position for all sections, and each section must leave it where the
// next begins. The result is built in a local, so an exception hands nothing partial to the
// caller.
MgnSearch read_mgn_search(const fs::path& path, bool include_zero_count, bool include_off_disc) {
    const std::vector<std::string> lines = formats::read_text_lines(path);
    const auto where = [&](size_t index) {
        return path.string() + ": line " + std::to_string(index + 1);
    };
    if (lines.empty()) throw FormatError(path.string() + ": no header line");
    const std::string database = formats::mgn_header_database(lines[0]);
    const std::optional<formats::MgnKind> kind = formats::mgn_kind_of_database(database);
    if (!kind) throw FormatError(where(0) + ": unknown database id \"" + database + "\"");
    const formats::MgnHeader header = formats::parse_mgn_header(lines[0], *kind, where(0));

    MgnSearch search;
    TMGNsearchInfo& info = search.info;
    info.searchKey = trimmed_right(header.key);
    info.databaseId = header.database_id;
    info.numPolygons = header.polygon_count;
    // Wyk counts as hydrographic and shares its columns, but differs in datum names, platform text
    // and list entry. A kind that is neither hydrographic nor trackline gets just location,
    // number, id and point count from its survey lines.
    const std::string kind3 = lower_case(database.substr(0, 3));
    const bool wyk = kind3 == "wyk";
    const bool hydrographic = kind3 == "hyd" || wyk;
    const bool trackline = kind3 == "trk";
    // Only hydrographic and Wyk headers carry a datum (a trackline header has its id type
    // in those columns).
    const std::string header_datum = hydrographic ? trimmed_right(header.datum) : std::string();
    std::tie(info.horzDatumCode, info.horzDatumName) = datum_pair(header_datum, wyk);

    size_t i = 1;
    if (info.numPolygons < 0) throw FormatError(where(0) + ": a polygon count below 0");
    // Polygon lines are parsed to find where they end and are not kept. The last one has the last
    // polygon's number and an index equal to its count without the sign: with 2 polygons, a line
    // with polygon 2, index 4 and count -4 closes the block. A count of 0 means there are none to
    // skip.
    if (info.numPolygons > 0) {
        for (;;) {
            if (i >= lines.size()) {
                throw FormatError(path.string() + ": the file ends in its polygon lines");
            }
            const formats::MgnPolygonLine p = formats::parse_mgn_polygon_line(lines[i], where(i));
            ++i;
            if (p.polygon == info.numPolygons && p.index == std::abs(p.count)) break;
        }
    }

    for (;; ++i) {
        if (i >= lines.size()) throw FormatError(path.string() + ": no end line");
        const std::string& line = lines[i];
        if (formats::is_mgn_end_line(line)) break;
        const formats::MgnSurveyLine s = formats::parse_mgn_survey_line(line, *kind, where(i));
        TMGNsurvRec r;
        r.invLoc = s.location;
        r.surveyNumber = s.vask;
        r.surveyId = trimmed_right(s.survey_id);
        r.numPoints = s.count;
        if (hydrographic) {
            r.volDir = s.voldir;
            // These limits are in hundredths of a degree, so 4512 times 10000 gives 45120000
            // micro-degrees; the trackline limits below are in degrees and take 1000000.
            r.north = micro_degrees(s.north_cdeg, 10000, where(i));
            r.south = micro_degrees(s.south_cdeg, 10000, where(i));
            r.west = micro_degrees(s.west_cdeg, 10000, where(i));
            r.east = micro_degrees(s.east_cdeg, 10000, where(i));
            r.minDepth = s.min_depth;
            r.maxDepth = s.max_depth;
            r.sourceText = trimmed_right(s.platform);
            r.platformText = wyk ? r.surveyId.substr(0, 2) : std::string();
            // With no datum in the header each survey brings its own; otherwise the survey's
            // output datum is used.
            const std::string code = trimmed_right(header_datum.empty() ? s.datum : s.output_datum);
            std::tie(r.horzDatumCode, r.horzDatumName) = datum_pair(code, wyk);
            r.vertDatumCode = r.vertDatumName = trimmed_right(s.vertical_datum);
            r.typeCode = s.data_kind;
            r.releaseCode = s.distribution;
            r.scale = trimmed(
                formats::read_text(line, formats::mgn::kScale.column, formats::mgn::kScale.width));
        } else if (trackline) {
            r.volDir = s.voldir;
            r.north = micro_degrees(s.north_deg, 1000000, where(i));
            r.south = micro_degrees(s.south_deg, 1000000, where(i));
            r.west = micro_degrees(s.west_deg, 1000000, where(i));
            r.east = micro_degrees(s.east_deg, 1000000, where(i));
            r.sourceText = trimmed_right(s.source);
            r.platformText = trimmed_right(s.platform);
            r.recordMask = formats::format_a(s.record_mask, 20);
        }
        // Exactly 180 degrees gives 0; 190 degrees, stored as 190000000, gives 1.
        r.east360 = r.east > 180000000 ? 1 : 0;
        // A survey with no points, or with kNoVoldir as its volume, is dropped unless the matching
        // flag lets it in. This comes after parsing, so a damaged line throws even when its survey
        // would be dropped.
        const bool counted = include_zero_count || r.numPoints != 0;
        const bool on_disc = include_off_disc || r.volDir != formats::mgn::kNoVoldir;
        if (!counted || !on_disc) continue;
        // Entry and record are added together, past the continue, to keep both vectors the same
        // length and order. The entry is taken first because the move may empty r.
        search.list_entries.push_back(wyk ? trimmed_right(r.surveyNumber) : r.surveyId);
        search.surveys.push_back(std::move(r));
    }
    // The loop stops on the end line itself, so one more step is needed to reach the limits line.
    ++i;

    // One datum for every kept survey: it becomes the search's.
    if (!search.surveys.empty()) {
        // Only kept surveys are compared, each with the one before it, so a single survey passes
        // with no comparison. With mixed datums the header's datum stays.
        bool same = true;
        for (size_t k = 1; k < search.surveys.size(); ++k) {
            same = same && search.surveys[k].horzDatumCode == search.surveys[k - 1].horzDatumCode;
        }
        if (same) {
            info.horzDatumCode = search.surveys.back().horzDatumCode;
            info.horzDatumName = search.surveys.back().horzDatumName;
        }
    }

    if (i >= lines.size()) throw FormatError(path.string() + ": no limits line");
    const formats::MgnLimits limits = formats::parse_mgn_limits_line(lines[i], *kind, where(i));
    // A search without hits leaves the found box unset (north below south): it is empty.
    const bool found_set = limits.found.north >= limits.found.south;
    const auto box = [&](const formats::MgnBox& b, int32_t& n, int32_t& s, int32_t& w, int32_t& e,
                         uint8_t& flag) {
        if (b.north < b.south) {
            n = s = w = e = 0;
            flag = 0;
            return;
        }
        n = micro_degrees(b.north, 1000000, where(i));
        s = micro_degrees(b.south, 1000000, where(i));
        w = micro_degrees(b.west, 1000000, where(i));
        e = micro_degrees(b.east, 1000000, where(i));
        flag = e > 180000000 ? 1 : 0;
    };
    // With no polygons the found limits stand in for the search box, so both boxes come out equal.
    box(info.numPolygons < 1 ? limits.found : limits.search, info.north, info.south, info.west,
        info.east, info.east360);
    box(limits.found, info.foundNorth, info.foundSouth, info.foundWest, info.foundEast,
        info.found360);
    info.minDepth = found_set ? limits.low_value : 0;
    info.maxDepth = found_set ? limits.high_value : 0;
    // Other kinds, and trackline limits without a mask, get 20 blanks rather than an empty string.
    info.recordMask = trackline && limits.mask_union ? formats::format_a(*limits.mask_union, 20)
                                                     : std::string(20, ' ');
    return search;
}

TdialogMGNPick::TdialogMGNPick(TdialogInvCentral& inventory, QWidget* parent)
    : TamvokDialog("dialogMGNPick", "Choose Search Survey(s)", parent), inventory_(inventory) {
    HelpKeyword = "h_mgnpik";
    auto* layout = new QVBoxLayout(this);
    CheckBoxSingleFile = new QCheckBox("Select Single File with All Survey Data", this);
    CheckBoxSingleFile->setObjectName("CheckBoxSingleFile");
    layout->addWidget(CheckBoxSingleFile);
    layout->addWidget(new QLabel("OR", this));
    layout->addWidget(new QLabel("Select Individual Survey(s):", this));
    listboxMGN = new QListWidget(this);
    listboxMGN->setObjectName("listboxMGN");
    listboxMGN->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    listboxMGN->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(listboxMGN);
    RadioGroupAllorNone = new RadioGroup("", this);
    RadioGroupAllorNone->setObjectName("RadioGroupAllorNone");
    RadioGroupAllorNone->setItems({"Select All", "Select None"});
    layout->addWidget(RadioGroupAllorNone);
    CheckBoxUseAnalog = new QCheckBox("Include Analog-only Surveys", this);
    CheckBoxUseAnalog->setObjectName("CheckBoxUseAnalog");
    layout->addWidget(CheckBoxUseAnalog);
    auto* buttons = new QHBoxLayout;
    // Each row points at the member that receives its button, so one loop makes them all, in this
    // order from left to right. The last three start hidden but are connected below like the
    // others, so showing them is enough to put them to use.
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        bool shown;
    } made[] = {{&buttonOK, "buttonOK", "OK", true},
                {&buttonCancel, "buttonCancel", "Cancel", true},
                {&buttonHelp, "buttonHelp", "Help", true},
                {&buttonInputMGN, "buttonInputMGN", "Input Search", false},
                {&buttonClear, "buttonClear", "C&lear", false},
                {&buttonClose, "buttonClose", "&Close", false}};
    for (const auto& m : made) {
        *m.button = new QPushButton(m.caption, this);
        (*m.button)->setObjectName(m.name);
        (*m.button)->setVisible(m.shown);
        buttons->addWidget(*m.button);
    }
    buttonOK->setDefault(true);
    layout->addLayout(buttons);
    connect(CheckBoxSingleFile, &QCheckBox::clicked, this,
            &TdialogMGNPick::CheckBoxSingleFileClick);
    // The clicked signal does not fire for setChecked. ReadSearchFile unticks this box itself, and
    // with toggled that would start a second read inside the first.
    connect(CheckBoxUseAnalog, &QCheckBox::clicked, this, &TdialogMGNPick::CheckBoxUseAnalogClick);
    connect(listboxMGN, &QListWidget::itemClicked, this, &TdialogMGNPick::listboxMGNClick);
    connect(listboxMGN, &QListWidget::itemDoubleClicked, this, &TdialogMGNPick::listboxMGNDblClick);
    connect(RadioGroupAllorNone, &RadioGroup::clicked, this,
            &TdialogMGNPick::RadioGroupAllorNoneClick);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogMGNPick::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttonInputMGN, &QPushButton::clicked, this, &TdialogMGNPick::buttonInputMGNClick);
    connect(buttonClear, &QPushButton::clicked, this, &TdialogMGNPick::buttonClearClick);
    connect(buttonClose, &QPushButton::clicked, this, &TdialogMGNPick::buttonCloseClick);
    connect_help(buttonHelp);
}

// MgnFileName and the analog settings are left alone, because ReadSearchFile calls this before it
// uses them.
void TdialogMGNPick::clear_search() {
    MgnSelected.clear();
    MgnSelectedCount = 0;
    MgnSurveys.clear();
    MgnSurveyCount = 0;
    MgnSearchInfo = TMGNsearchInfo{};
    MgnFileLoaded = false;
    listboxMGN->clear();
}

// The last file's data is cleared first, and again if parsing fails, so the dialog holds a full
// search or none. FormatError is passed on for the caller to report.
void TdialogMGNPick::ReadSearchFile() {
    clear_search();
    try {
        // The header first: the search's database decides what may be offered.
        const std::vector<std::string> head = formats::read_text_lines(MgnFileName);
        const std::string database =
            head.empty() ? std::string() : formats::mgn_header_database(head[0]);
        MgnDatabaseKnown = 0;
        try {
            MgnDatabaseKnown = inventory_.SelectDatabaseById(database) ? 1 : 0;
        } catch (const MyException&) {
            // Its inventory is not installed: the search is still read, without the analog
            // choice.
            MgnDatabaseKnown = 0;
        }
        // The analog choice needs both the caller's MgnOfferAnalog and a known database. Without
        // them the box is unticked before it is read below, so a tick left from an earlier file
        // cannot bring analog surveys in.
        const bool offer = MgnOfferAnalog && MgnDatabaseKnown == 1;
        CheckBoxUseAnalog->setEnabled(offer);
        if (!offer) CheckBoxUseAnalog->setChecked(false);
        MgnIncludeZeroCount = MgnIncludeOffDisc = CheckBoxUseAnalog->isChecked();

        MgnSearch search = read_mgn_search(MgnFileName, MgnIncludeZeroCount, MgnIncludeOffDisc);
        MgnSearchInfo = search.info;
        MgnSurveys = std::move(search.surveys);
        for (const std::string& entry : search.list_entries) {
            listboxMGN->addItem(QString::fromStdString(entry));
        }
        MgnSurveyCount = static_cast<int32_t>(MgnSurveys.size());
        MgnFileLoaded = true;
    } catch (const FormatError&) {
        clear_search();
        throw;
    }
}

// A single file rules out individual picks, so the selection goes and the group moves to Select
// None (index 1) and is locked. Unticking unlocks it but does not bring the old selection back.
void TdialogMGNPick::CheckBoxSingleFileClick() {
    if (CheckBoxSingleFile->isChecked()) {
        listboxMGN->clearSelection();
        RadioGroupAllorNone->setItemIndex(1);
        RadioGroupAllorNone->setEnabled(false);
    } else {
        RadioGroupAllorNone->setEnabled(true);
    }
}

// Surveys are filtered while the file is read, so a change means reading it again from disk, which
// also drops the selection. If that raises FormatError, the list is left empty.
void TdialogMGNPick::CheckBoxUseAnalogClick() {
    MgnIncludeOffDisc = CheckBoxUseAnalog->isChecked();
    try {
        ReadSearchFile();
    } catch (const FormatError& e) {
        show_error(e.what());
    }
}

void TdialogMGNPick::listboxMGNClick() {
    // The list stays enabled while the single file is ticked, so a click can still highlight a
    // row; this undoes it.
    if (CheckBoxSingleFile->isChecked()) listboxMGN->clearSelection();
}

void TdialogMGNPick::listboxMGNDblClick() {
    if (!CheckBoxSingleFile->isChecked()) buttonOKClick();
}

void TdialogMGNPick::RadioGroupAllorNoneClick() {
    if (RadioGroupAllorNone->itemIndex() == 0) {
        listboxMGN->selectAll();
    } else {
        listboxMGN->clearSelection();
    }
}

void TdialogMGNPick::buttonOKClick() {
    MgnSelected.clear();
    if (CheckBoxSingleFile->isChecked()) {
        MgnPickKind = 1;
        // The whole file is returned as the indexes from 0 to the count less 1, so a caller can
        // walk MgnSelected the same way for each pick kind.
        for (int32_t k = 0; k < MgnSurveyCount; ++k) MgnSelected.push_back(k);
    } else if (listboxMGN->selectionMode() == QAbstractItemView::SingleSelection) {
        const QList<QListWidgetItem*> chosen = listboxMGN->selectedItems();
        if (chosen.isEmpty()) {
            QApplication::beep();
            show_message("Please select All Search Data or a Single Survey");
            return;
        }
        MgnPickKind = 2;
        const int32_t index = listboxMGN->row(chosen.front());
        MgnSelected.push_back(index);
        MgnChosenSurvey = MgnSurveys[static_cast<size_t>(index)];
    } else {
        // Rows are scanned from the top, so indexes come out in list order whatever the order of
        // clicks: picking row 2 and then row 0 gives 0, 2.
        for (int row = 0; row < listboxMGN->count(); ++row) {
            if (listboxMGN->item(row)->isSelected()) MgnSelected.push_back(row);
        }
        if (MgnSelected.empty()) {
            QApplication::beep();
            show_message("Please select All Search Data or Individual Survey(s)");
            return;
        }
        MgnPickKind = 3;
    }
    MgnSelectedCount = static_cast<int32_t>(MgnSelected.size());
    accept();
}

void TdialogMGNPick::buttonInputMGNClick() {
    QFileDialog open(this, "Open TAMVOK Search Results File");
    open.setObjectName("OpenDialogMGN");
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setNameFilter("TAMVOK Search Files (*.mgn)");
    open.setFileMode(QFileDialog::ExistingFile);
    if (run_modal(open) != QDialog::Accepted || open.selectedFiles().isEmpty()) return;
    const std::string file = open.selectedFiles().front().toStdString();
    // The name filter governs just what the dialog lists, and a typed name can have another
    // extension, so it is checked here; ".MGN" passes as well.
    if (lower_case(fs::path(file).extension().string()) != ".mgn") {
        show_error(fs::path(file).filename().string() + " is not a Search File!");
        return;
    }
    MgnFileName = file;
    try {
        ReadSearchFile();
    } catch (const FormatError& e) {
        show_error(e.what());
    }
}

// The file name is kept, unlike in buttonCloseClick, which forgets it and rejects the dialog.
void TdialogMGNPick::buttonClearClick() {
    listboxMGN->clear();
    MgnFileLoaded = false;
}

void TdialogMGNPick::buttonCloseClick() {
    listboxMGN->clear();
    MgnFileName.clear();
    MgnFileLoaded = false;
    reject();
}

}  // namespace tamvok::windowed
