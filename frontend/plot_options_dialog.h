// The plot options of the open search (TdialogPlotOptions, "Tamvok Plot Options"): framing,
// colours, the parameter plotted and the plot limits, and the two ways to plot the search
// results: "&Screen Plot" shows the result map in plot mode, "&Postscript Plot" starts the
// plot worker orvelle as the plot task, whose end the main window's plot timer watches.
// The options and limits live in the front-end state and stay set for the open search.
#pragma once

#include <string>

#include "formats/command_lines.h"
#include "frontend/frontend_state.h"
#include "windowed_common/map_limits.h"
#include "windowed_common/tamvok_dialog.h"

class QLabel;
class QPushButton;

namespace tamvok::frontend {

class TformSearchMain;
class TformQvMapX;

// The plot worker's arguments for the open search: its key, the SOFTWARE, WORK and COAST
// folders of [Path], the inventory folder, the three option words and, when the limits
// marker is "SET", the plot limits.
formats::PlotWorkerArgs plot_worker_arguments(const TFrontEndState& state,
                                              const std::string& inventory_folder);

class TdialogPlotOptions : public windowed::TamvokDialog {
    Q_OBJECT
  public:
    // main: the window whose plot task, status panel and Task items the dialog uses.
    explicit TdialogPlotOptions(TformSearchMain& main, QWidget* parent = nullptr);

    QLabel* labelKey = nullptr;
    QLabel *labelFrame = nullptr, *labelColor = nullptr, *labelParam = nullptr,
           *LabelArea = nullptr;
    // The marks shown when an option differs from its default.
    QLabel *imageFrame = nullptr, *ImageColor = nullptr, *ImageParam = nullptr,
           *ImageArea = nullptr;
    QPushButton *buttonFrame = nullptr, *ButtonColor = nullptr, *ButtonParam = nullptr,
                *ButtonArea = nullptr;
    QPushButton *BitBtnPostScript = nullptr, *BitBtnScreen = nullptr, *BitBtnExit = nullptr,
                *BitBtnHelp = nullptr;

    // The default plot limits of the open search (set on showing).
    windowed::TMapLimits DefaultPlotLimits;

    void FormShow();
    void buttonPlotOptionsClick(QPushButton* button);
    void BitBtnScreenClick();
    void BitBtnPostScriptClick();
    void BitBtnExitClick();
    // Prepares the result map for plot mode and builds its first frame; false (after saying
    // why) when there is nothing to plot or the inventory cannot be read.
    bool ShowScreenPlot();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ShowMarks();
    TformSearchMain& main_;
};

}  // namespace tamvok::frontend
