// The search plot legend (TformSearchPlotLegend, "Legend"): the groups of a result plot in
// their colours, one line each in a list that scrolls, with the group's description as the
// line's tool tip. Clicking a line makes it bold and asks the map to highlight the group.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>

class QKeyEvent;
class QListWidget;
class QListWidgetItem;

namespace tamvok::frontend {

class TformSearchPlotLegend : public QWidget {
    Q_OBJECT
  public:
    explicit TformSearchPlotLegend(QWidget* parent = nullptr);

    // PlotHighlighted of the map window: the index in the frame of the group's first
    // survey, and the group's colour.
    std::function<void(int first_index, const QColor& colour)> OnHighlight;
    // The help topic of F1 (the map sets "h_pltscr").
    std::string HelpKeyword;

    QListWidget* listLegend = nullptr;

    // Adds a group at the end of the list.
    void ShowLegend(const std::string& text, const QColor& colour, int first_index,
                    const std::string& hint);
    // Empties the list.
    void ClearLegend();
    int LegendCount() const;
    // The text, colour, first index, hint and boldness of entry n (from 0).
    std::string EntryText(int n) const;
    QColor EntryColour(int n) const;
    int EntryIndex(int n) const;
    std::string EntryHint(int n) const;
    bool EntryBold(int n) const;

    void LegendLabelClick(QListWidgetItem* item);
    void FormClose();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tamvok::frontend
