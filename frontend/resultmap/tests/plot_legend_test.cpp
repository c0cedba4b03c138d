// The plot legend window: entries in their colours with their hints, a click that makes an
// entry bold and asks for the highlight, a long list that scrolls, and clearing.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "frontend/resultmap/plot_legend.h"

namespace {

using tamvok::frontend::TformSearchPlotLegend;

TEST(PlotLegend, EntriesKeepTextColourIndexAndHint) {
    TformSearchPlotLegend legend;
    EXPECT_EQ(legend.windowTitle(), "Legend");
    // The number after the colour is the entry's own index and is independent of its row: the
    // second entry sits in row 1 but carries index 3.
    legend.ShowLegend("WHOI", QColor(0, 0, 0), 0, "UNITED STATES\r\nWOODS HOLE");
    legend.ShowLegend("LDEO", QColor(255, 0, 0), 3, "");
    ASSERT_EQ(legend.LegendCount(), 2);
    EXPECT_EQ(legend.EntryText(1), "LDEO");
    EXPECT_EQ(legend.EntryColour(1), QColor(255, 0, 0));
    EXPECT_EQ(legend.EntryIndex(1), 3);
    EXPECT_EQ(legend.EntryHint(0), "UNITED STATES\r\nWOODS HOLE");
    EXPECT_EQ(legend.EntryHint(1), "");
    legend.ClearLegend();
    EXPECT_EQ(legend.LegendCount(), 0);
}

TEST(PlotLegend, AClickMakesTheEntryBoldAndHighlightsItsGroup) {
    TformSearchPlotLegend legend;
    std::vector<std::pair<int, QColor>> asked;
    // The callback has to be in place before the click, since the click is what calls it.
    legend.OnHighlight = [&](int first, const QColor& colour) { asked.emplace_back(first, colour); };
    legend.ShowLegend("01000001 CRUISE1", QColor(0, 0, 0), 0, "");
    legend.ShowLegend("01000003 CRUISE3", QColor(255, 0, 0), 2, "");
    // The list needs a size and has to be shown before the rectangle of an item can be used as a
    // click target.
    legend.resize(159, 448);
    legend.show();
    QListWidgetItem* item = legend.listLegend->item(1);
    const QRect r = legend.listLegend->visualItemRect(item);
    // The click goes to the viewport because visualItemRect gives viewport coordinates and item
    // views take their mouse events there.
    QTest::mouseClick(legend.listLegend->viewport(), Qt::LeftButton, {}, r.center());
    // Fatal, since the next lines read asked[0].
    ASSERT_EQ(asked.size(), 1u);
    // The callback receives the index given to ShowLegend, 2, and not the clicked row, 1.
    EXPECT_EQ(asked[0].first, 2);
    EXPECT_EQ(asked[0].second, QColor(255, 0, 0));
    EXPECT_TRUE(legend.EntryBold(1));
    EXPECT_FALSE(legend.EntryBold(0));
}

TEST(PlotLegend, TwentyEntriesScrollAndNoneOverlaps) {
    TformSearchPlotLegend legend;
    for (int i = 0; i < 20; ++i) {
        legend.ShowLegend("Survey " + std::to_string(i + 1), QColor(0, 0, 0), i, "");
    }
    legend.resize(159, 200);
    legend.show();
    // Lets pending layout work finish before the item rectangles are measured.
    QApplication::processEvents();
    int previous_bottom = -1;
    for (int i = 0; i < 20; ++i) {
        const QRect r = legend.listLegend->visualItemRect(legend.listLegend->item(i));
        EXPECT_GE(r.top(), previous_bottom) << i;
        // QRect::bottom() is the last pixel row inside the rectangle, so one more is the first row
        // the next item may use.
        previous_bottom = r.bottom() + 1;
    }
    // Twenty rows do not fit in 200 pixels, so the scroll bar must have somewhere to go.
    EXPECT_GT(legend.listLegend->verticalScrollBar()->maximum(), 0);
    legend.listLegend->scrollToItem(legend.listLegend->item(19));
    EXPECT_TRUE(legend.listLegend->viewport()->rect().intersects(
        legend.listLegend->visualItemRect(legend.listLegend->item(19))));
    // Closing the window also empties it, without a call to ClearLegend.
    legend.close();
    EXPECT_EQ(legend.LegendCount(), 0);
}

}  // namespace
