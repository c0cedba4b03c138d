/*
 * Shows the groups of a plot as coloured lines in a small tool window and passes clicks on them
 * back to its owner. Each line carries its text, colour, tool tip and the index of the group's
 * first survey, so no second list has to be kept in step. A click makes the line bold and calls
 * OnHighlight with that index and colour. Closing the window empties the list, so the lines must
 * be added again before the next showing.
 */
#include "frontend/resultmap/plot_legend.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "windowed_common/help_windows.h"

namespace tamvok::frontend {

namespace {
// Item data slot written by ShowLegend and read back on a click and by EntryIndex.
constexpr int kIndexRole = Qt::UserRole;
}

TformSearchPlotLegend::TformSearchPlotLegend(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName("formSearchPlotLegend");
    setWindowTitle("Legend");
    resize(159, 448);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    listLegend = new QListWidget(this);
    listLegend->setObjectName("listLegend");
    // Clicks still arrive without selection, and no selection colours cover the colour of the
    // group.
    listLegend->setSelectionMode(QAbstractItemView::NoSelection);
    listLegend->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = listLegend->palette();
    palette.setColor(QPalette::Base, Qt::white);
    listLegend->setPalette(palette);
    layout->addWidget(listLegend);
    QPalette own = this->palette();
    own.setColor(QPalette::Window, Qt::white);
    setPalette(own);
    setAutoFillBackground(true);
    connect(listLegend, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { LegendLabelClick(item); });
}

void TformSearchPlotLegend::ShowLegend(const std::string& text, const QColor& colour,
                                       int first_index, const std::string& hint) {
    // Given the list as parent, the item appends itself and is owned and deleted by the list.
    auto* item = new QListWidgetItem(QString::fromLatin1(text.c_str()), listLegend);
    item->setForeground(colour);
    item->setData(kIndexRole, first_index);
    if (!hint.empty()) item->setToolTip(QString::fromLatin1(hint.c_str()));
}

void TformSearchPlotLegend::ClearLegend() {
    listLegend->clear();
}

int TformSearchPlotLegend::LegendCount() const {
    return listLegend->count();
}

// Here and in the other Entry methods n must be from 0 to LegendCount() - 1, because item()
// returns null outside that range.
std::string TformSearchPlotLegend::EntryText(int n) const {
    return listLegend->item(n)->text().toLatin1().toStdString();
}

QColor TformSearchPlotLegend::EntryColour(int n) const {
    return listLegend->item(n)->foreground().color();
}

int TformSearchPlotLegend::EntryIndex(int n) const {
    return listLegend->item(n)->data(kIndexRole).toInt();
}

std::string TformSearchPlotLegend::EntryHint(int n) const {
    return listLegend->item(n)->toolTip().toLatin1().toStdString();
}

bool TformSearchPlotLegend::EntryBold(int n) const {
    return listLegend->item(n)->font().bold();
}

void TformSearchPlotLegend::LegendLabelClick(QListWidgetItem* item) {
    if (item == nullptr) return;
    QFont font = item->font();
    // Lines clicked earlier stay bold too, until the list is cleared.
    font.setBold(true);
    item->setFont(font);
    if (OnHighlight) OnHighlight(item->data(kIndexRole).toInt(), item->foreground().color());
}

void TformSearchPlotLegend::FormClose() {
    ClearLegend();
}

void TformSearchPlotLegend::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TformSearchPlotLegend::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        windowed::open_help_tip(HelpKeyword);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace tamvok::frontend
