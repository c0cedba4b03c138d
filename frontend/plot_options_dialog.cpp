/*
 * Lets the user choose how a search's surveys are plotted and starts the plot, on the screen or as
 * a PostScript task. Choices are written straight into the state shared through FrontEnd(), so
 * closing the dialog does not undo them. Each show runs FormShow, which works out the default area
 * and forces the parameter where a database kind allows only one; the option buttons then change
 * the state and ShowMarks flags what differs from the defaults. The screen plot copies the state
 * into the main window's result map, while the PostScript plot packs it into worker arguments and
 * hands them to the main window's task list.
 */
#include "frontend/plot_options_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "frontend/database_folder.h"
#include "frontend/resultmap/plot_options.h"
#include "frontend/resultmap/result_map.h"
#include "frontend/search_main.h"
#include "platform/paths.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/lat_lon_box.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/prompter.h"
#include "windowed_common/radio_group.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;
using windowed::TMapLimits;

namespace {

constexpr const char* kCrLf = "\r\n";

// The 16x16 mark of an option that differs from its default.
QPixmap option_mark() {
    QPixmap mark(16, 16);
    // A new pixmap has undefined content, so it is cleared before the circle is drawn. The circle
    // is 10 pixels wide and starts at 3, which leaves 3 pixels free on each side.
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 0, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(3, 3, 10, 10);
    return mark;
}

// Made hidden; ShowMarks alone decides later whether it is seen.
QLabel* mark_label(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(16, 16);
    label->setPixmap(option_mark());
    label->hide();
    return label;
}

QPushButton* option_button(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(name);
    return button;
}

// Makes one plot record per search result, in the same order. The six values are passed by
// position, so their order has to follow PlotRecord's.
std::vector<PlotRecord> plot_records(const std::vector<TmgnRecord>& results) {
    std::vector<PlotRecord> records;
    records.reserve(results.size());
    for (const TmgnRecord& r : results) {
        records.push_back(
            PlotRecord{r.number, r.survey_id, r.inv_loc, r.params, r.source, r.platform});
    }
    return records;
}

}  // namespace

// Gathers what the worker needs from the search state and the program's paths. The inventory
// folder is passed in because finding it can fail, and the caller deals with that before any
// arguments are built.
formats::PlotWorkerArgs plot_worker_arguments(const TFrontEndState& state,
                                              const std::string& inventory_folder) {
    formats::PlotWorkerArgs args;
    args.search_key = state.SearchKey;
    args.software_folder = windowed::Paths[windowed::kPathSoftware];
    args.inventory_folder = inventory_folder;
    args.work_folder = windowed::Paths[windowed::kPathWork];
    // [Path] COAST, else the software folder, as the map windows find their coastlines.
    std::string coast = windowed::IniFile().ReadString("Path", "COAST", "");
    if (coast.empty()) coast = windowed::Paths[windowed::kPathSoftware];
    args.coast_folder = platform::folder_with_slash(coast);
    args.framing = state.PlotOptions.framing;
    args.colour = state.PlotOptions.colour;
    args.parameter = state.PlotOptions.parameter;
    // Limits are handed over only when the user has set an area. Otherwise args.limits keeps its
    // initial value, even though state.PlotLimits holds the default area by then.
    if (state.PlotOptions.limits_marker == kLimitsSet) {
        const TMapLimits& l = state.PlotLimits;
        args.limits = formats::PlotLimits::from_udeg(l.top, l.bottom, l.left, l.right);
    }
    return args;
}

// Only builds and connects the widgets. The search key, the area caption and the marks depend on
// the current search and are filled in by FormShow.
TdialogPlotOptions::TdialogPlotOptions(TformSearchMain& main, QWidget* parent)
    : TamvokDialog("dialogPlotOptions", "Tamvok Plot Options", parent), main_(main) {
    HelpKeyword = "h_pltopt";
    auto* layout = new QVBoxLayout(this);

    auto* key_row = new QHBoxLayout;
    auto* key_caption = new QLabel(QStringLiteral("Search Key:"), this);
    QFont bold = key_caption->font();
    bold.setBold(true);
    key_caption->setFont(bold);
    labelKey = new QLabel(this);
    labelKey->setObjectName("labelKey");
    labelKey->setFont(bold);
    key_row->addWidget(key_caption);
    key_row->addWidget(labelKey, 1);
    layout->addLayout(key_row);

    auto* group = new QGroupBox(QStringLiteral("Select Plotting Options "), this);
    auto* grid = new QGridLayout(group);
    labelFrame = new QLabel(
        QStringLiteral("Plot Framing (default: Single Plot) ................."), group);
    labelColor = new QLabel(
        QStringLiteral("Colors (default: Monochrome) ......................."), group);
    labelParam =
        new QLabel(QStringLiteral("Geophysical Parameter to Plot ..................."), group);
    LabelArea = new QLabel(group);
    LabelArea->setObjectName("LabelArea");
    imageFrame = mark_label(group, "imageFrame");
    ImageColor = mark_label(group, "ImageColor");
    ImageParam = mark_label(group, "ImageParam");
    ImageArea = mark_label(group, "ImageArea");
    buttonFrame = option_button(group, "buttonFrame", "Framing...");
    ButtonColor = option_button(group, "ButtonColor", "Colors...");
    ButtonParam = option_button(group, "ButtonParam", "Parameter...");
    ButtonArea = option_button(group, "ButtonArea", "Area...");
    // Each entry becomes one grid row, in this order. A further option needs an entry here, a
    // branch in buttonPlotOptionsClick and a test in ShowMarks.
    const struct {
        QLabel* mark;
        QLabel* caption;
        QPushButton* button;
    } rows[] = {{imageFrame, labelFrame, buttonFrame},
                {ImageColor, labelColor, ButtonColor},
                {ImageParam, labelParam, ButtonParam},
                {ImageArea, LabelArea, ButtonArea}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(r.mark, row, 0);
        grid->addWidget(r.caption, row, 1);
        grid->addWidget(r.button, row, 2);
        grid->setRowMinimumHeight(row, 28);
        // The button is captured by value because the table is local to the constructor and is
        // gone by the time a click arrives.
        connect(r.button, &QPushButton::clicked, this,
                [this, b = r.button] { buttonPlotOptionsClick(b); });
        ++row;
    }
    // Hidden marks take no room in the layout, so a fixed width for their column keeps the
    // captions from shifting when marks come and go.
    grid->setColumnMinimumWidth(0, 16);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    BitBtnPostScript = option_button(this, "BitBtnPostScript", "&Postscript Plot");
    BitBtnScreen = option_button(this, "BitBtnScreen", "&Screen Plot");
    BitBtnExit = option_button(this, "BitBtnExit", "&Close");
    BitBtnHelp = option_button(this, "BitBtnHelp", "&Help");
    for (QPushButton* b : {BitBtnPostScript, BitBtnScreen, BitBtnExit, BitBtnHelp}) {
        // Push buttons in a QDialog are auto-default, so without this the Enter key could start a
        // plot or close the dialog through one of these.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(BitBtnPostScript, &QPushButton::clicked, this,
            &TdialogPlotOptions::BitBtnPostScriptClick);
    connect(BitBtnScreen, &QPushButton::clicked, this, &TdialogPlotOptions::BitBtnScreenClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &TdialogPlotOptions::BitBtnExitClick);
    connect_help(BitBtnHelp, "h_pltopt");
}

// Refreshing on each show, not once in the constructor, lets a dialog that is shown again pick up
// a new search.
void TdialogPlotOptions::showEvent(QShowEvent* event) {
    TamvokDialog::showEvent(event);
    FormShow();
}

// Brings the dialog and the shared plot options in line with the current search. ShowMarks comes
// last because the steps before it may change the options it compares.
void TdialogPlotOptions::FormShow() {
    TFrontEndState& state = FrontEnd();
    labelKey->setText(QString::fromStdString(state.SearchKey));
    // Kept as a member because the Area button later compares the user's limits with it.
    DefaultPlotLimits = default_plot_limits(state.PolygonCount(), state.DatabaseKind,
                                            state.SearchLimits, state.SurveyLimits);
    LabelArea->setText(QString::fromLatin1(
        std::string(area_row_caption(state.PolygonCount(), state.DatabaseKind)).c_str()));
    // An empty marker means that no area was chosen, so the plot limits follow the defaults of the
    // present search. A chosen area is left alone. The copy overwrites kind as well, which is why
    // kind is set after it.
    if (state.PlotOptions.limits_marker.empty()) {
        state.PlotLimits = DefaultPlotLimits;
        state.PlotLimits.kind = windowed::kLimitsPlot;
    }
    const bool one_parameter =
        state.DatabaseKind == kKindHydrographic || state.DatabaseKind == kKindWyk;
    // These two kinds plot navigation only, so an earlier choice is replaced. The word and its
    // index must change together, as the result map receives both; the caption and button are then
    // disabled so that the choice stays.
    if (one_parameter) {
        state.PlotOptions.parameter = "NAVIGATION";
        state.PlotParameterIndex = 1;
    }
    labelParam->setEnabled(!one_parameter);
    ButtonParam->setEnabled(!one_parameter);
    ShowMarks();
}

// Framing, colour and parameter are compared with their default words. The area has no such word,
// so its marker stands in for the comparison.
void TdialogPlotOptions::ShowMarks() {
    const TFrontEndState& state = FrontEnd();
    imageFrame->setVisible(state.PlotOptions.framing != plot_choice_default(PlotChoice::kFraming));
    ImageColor->setVisible(state.PlotOptions.colour != plot_choice_default(PlotChoice::kColour));
    ImageParam->setVisible(state.PlotOptions.parameter !=
                           plot_choice_default(PlotChoice::kParameter));
    ImageArea->setVisible(!state.PlotOptions.limits_marker.empty());
}

// Serves all four option buttons. Area has its own box and returns early; the others share one
// radio group dialog and differ only in the choice they pass and the state field they write.
// Cancelling either dialog leaves the state as it was.
void TdialogPlotOptions::buttonPlotOptionsClick(QPushButton* button) {
    windowed::close_help_tip();
    TFrontEndState& state = FrontEnd();
    if (button == ButtonArea) {
        windowed::TdialogLatLonBox box(this);
        box.LatLonMode = 3;
        box.LatLonLimits = state.PlotLimits;
        box.LatLonDefaultLimits = state.SearchLimits;
        box.LatLonDefault2Limits = state.SurveyLimits;
        box.buttonDefault->setText(QStringLiteral("Search Limits"));
        box.buttonDefault->setToolTip(QStringLiteral("Set to your current Search Limits"));
        // The search limits can be picked only when the search has at least one polygon.
        box.buttonDefault->setEnabled(state.PolygonCount() > 0);
        box.buttonDefault2->setText(QStringLiteral("Survey Limits"));
        box.buttonDefault2->setToolTip(
            QStringLiteral("Set to the limits of the surveys found by your Search"));
        box.buttonDefault2->show();
        if (windowed::run_modal(box) == QDialog::Accepted) {
            state.PlotLimits = box.LatLonLimits;
            state.PlotLimits.kind = windowed::kLimitsPlot;
            // Entering the default area again clears the marker instead of setting it. The mark
            // then disappears, the limits follow the defaults at the next show, and the worker
            // gets no limits.
            state.PlotOptions.limits_marker =
                same_plot_limits(state.PlotLimits, DefaultPlotLimits) ? "" : std::string(kLimitsSet);
        }
        ShowMarks();
        return;
    }
    PlotChoice choice = PlotChoice::kFraming;
    // Points into the shared state, so the assignment further down changes the option itself. Each
    // branch must set choice and word as a pair, or a word of one option would land in another.
    std::string* word = &state.PlotOptions.framing;
    if (button == ButtonColor) {
        choice = PlotChoice::kColour;
        word = &state.PlotOptions.colour;
    } else if (button == ButtonParam) {
        choice = PlotChoice::kParameter;
        word = &state.PlotOptions.parameter;
    } else if (button != buttonFrame) {
        return;
    }
    const PlotChoiceDialog shown = plot_choice_dialog(choice, state.DatabaseKind, *word);
    windowed::TdialogMyRadioGroup dialog(this);
    dialog.setResult(0);
    dialog.setWindowTitle(QString::fromLatin1(shown.window_caption.c_str()));
    dialog.labelNote->setText(QString());
    dialog.radiogroupOptions->setTitle(QString::fromLatin1(shown.group_caption.c_str()));
    dialog.radiogroupOptions->setItems(shown.items);
    // A negative index means that no item matches the current word, and no item is selected here.
    if (shown.preselected >= 0) dialog.radiogroupOptions->setItemIndex(shown.preselected);
    dialog.HelpKeyword = shown.help;
    dialog.buttonHelp->setProperty("helpKeyword", QString::fromStdString(shown.help));
    if (windowed::run_modal(dialog) != QDialog::Accepted) return;
    const std::string chosen = plot_choice_word(choice, state.DatabaseKind, dialog.RadioChoiceIndex);
    // An index without a word for this choice and database kind keeps the old option.
    if (chosen.empty()) return;
    *word = chosen;
    // Only the parameter has an index beside its word, and it has to follow each change.
    if (choice == PlotChoice::kParameter) state.PlotParameterIndex = plot_parameter_index(chosen);
    ShowMarks();
}

// Loads the result map from the search state and prepares it, but leaves showing it to the caller.
// It returns false when the database folder is not found or the preparation fails; the second case
// also shows an error.
bool TdialogPlotOptions::ShowScreenPlot() {
    TFrontEndState& state = FrontEnd();
    std::string folder;
    if (!FindDatabaseFolder(main_.Databases, state.DatabaseId, folder)) return false;
    TformQvMapX& map = main_.ResultMap();
    // Override cursors are stacked, so each way out from here restores this one exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool shown = false;
    try {
        // The map's inputs are all set before PrepareScreenPlot, so it works on this search and
        // not on values left from an earlier plot.
        map.DatabaseKind = state.DatabaseKind;
        map.DatabaseName = state.DatabaseName;
        map.SearchKey = state.SearchKey;
        map.Results = plot_records(state.Results);
        map.Framing = state.PlotOptions.framing;
        map.ColourWord = state.PlotOptions.colour;
        map.ParameterWord = state.PlotOptions.parameter;
        map.ParameterIndex = state.PlotParameterIndex;
        map.PlotLimits = state.PlotLimits;
        map.SearchLimits = state.SearchLimits;
        map.Areas = SearchAreas(state.Criteria.polygons);
        // The inventory file is named after the database: the id "abc" gives abc.inv in its
        // folder. A false result is thrown so that it takes the same clean-up path as a real
        // failure.
        if (!map.PrepareScreenPlot(fs::path(folder) / (state.DatabaseId + ".inv"))) {
            throw windowed::MyException("Sorry, No surveys with these parameters to plot");
        }
        shown = true;
    } catch (const std::exception& e) {
        // The normal cursor comes back before the error box opens, since the user has to answer
        // it. The inventory is dropped as well, so a failed attempt leaves none loaded in the map.
        QApplication::restoreOverrideCursor();
        QApplication::beep();
        map.Inventory.reset();
        activateWindow();
        windowed::show_error(std::string("PLOT-SEARCH MAP: ") + e.what());
        return false;
    }
    QApplication::restoreOverrideCursor();
    return shown;
}

void TdialogPlotOptions::BitBtnScreenClick() {
    windowed::close_help_tip();
    if (ShowScreenPlot()) main_.ResultMap().ShowModal();
}

// Starts the PostScript plot as a background task. The order matters: the folder is found and the
// user asked about existing files before anything starts, and the main window changes only after
// that. Declining leaves the dialog open with nothing changed.
void TdialogPlotOptions::BitBtnPostScriptClick() {
    windowed::close_help_tip();
    TFrontEndState& state = FrontEnd();
    try {
        std::string inventory;
        if (!FindDatabaseFolder(main_.Databases, state.DatabaseId, inventory)) return;
        const fs::path search_folder = main_.SearchFolder();
        const std::vector<std::string> existing = existing_plot_files(
            search_folder, state.SearchKey, state.SearchTitle, state.PlotOptions.framing);
        // The question comes up only when plot files for this key already exist, and any answer
        // but yes stops here.
        if (!existing.empty() &&
            windowed::ask_yes_no(overwrite_plot_question(state.SearchKey, existing)) !=
                windowed::Answer::kYes) {
            return;
        }
        const formats::PlotWorkerArgs args = plot_worker_arguments(state, inventory);
        main_.Tasks.Start(TaskKind::kPlot, windowed::Paths[windowed::kPathSoftware], "orvelle",
                          args.command_line(), state.SearchKey, search_folder);
        // Reached only when Start did not throw. The search and plot menu items are turned off
        // while the task runs, and this dialog does not turn them on again.
        main_.statusPanel0->setText(QStringLiteral("Postscript Plot Running"));
        main_.menuProgramSearch->setEnabled(false);
        main_.menuProgramPlot->setEnabled(false);
        windowed::close_help_tip();
        accept();
    } catch (const std::exception& e) {
        // A failed start leaves the dialog open with its options intact, so the user can try
        // again.
        QApplication::beep();
        windowed::show_error(std::string("Run-Postscript Plot ERROR!") + kCrLf + e.what());
    }
}

// Gives the rejected result but restores nothing: options changed while the dialog was open stay
// in the shared state.
void TdialogPlotOptions::BitBtnExitClick() {
    windowed::close_help_tip();
    reject();
}

}  // namespace tamvok::frontend
