// The map window's area selection, driven offscreen: polygons and boxes by mouse and by
// dialog, the messages of points too close, areas too small and a full store, Undo, Clear
// All, Accept and Cancel, and a polygon being clicked that survives a resize of the window.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <cmath>

#include "frontend/resultmap/result_map.h"
#include "windowed_common/tests/map_window_env.h"
#include "windowed_common/testing/windowed_testing.h"

namespace {

using namespace tamvok::frontend;
using tamvok::formats::CriteriaPolygon;
using tamvok::formats::CriteriaVertex;
using tamvok::windowed::Answer;
using tamvok::windowed::TMapLimits;
using tamvok::windowed::testing::Script;
using tamvok::windowed::testing::WaitUntil;

// The degrees are rounded to micro-degrees, so a product that falls just under a whole number
// isn't cut to the one below. East may exceed 180, as in the view from 170 to 190 used further
// down.
TMapLimits search_limits(double n, double s, double w, double e, uint8_t flag = 0) {
    return TMapLimits{10, static_cast<int32_t>(std::lround(n * 1e6)),
                      static_cast<int32_t>(std::lround(s * 1e6)),
                      static_cast<int32_t>(std::lround(w * 1e6)),
                      static_cast<int32_t>(std::lround(e * 1e6)), flag};
}

// Shared setup and mouse helpers for the tests. The helpers call the map's handlers directly with
// pixel positions, so each step has taken effect when the call returns. At goes from degrees to a
// pixel and Vertex from a pixel back to degrees.
class AreaSelection : public tamvok::windowed::testing::MapWindowEnv {
  protected:
    // A map over the North Atlantic (trackline kind), prepared as the criteria editor does.
    std::unique_ptr<TformQvMapX> Map(std::vector<CriteriaPolygon> areas = {}, uint8_t kind = 3,
                                     TMapLimits limits = search_limits(50, 30, -60, -20)) {
        // The front-end opens the initialisation file before it makes its map window.
        EXPECT_TRUE(tamvok::windowed::FindIniFile(true));
        tamvok::windowed::ReadPathTable();
        auto map = std::make_unique<TformQvMapX>();
        map->setGeometry(40, 40, 900, 700);
        // The areas and limits are in place before a test calls ShowModal. The caller owns the
        // map, so its areas and accepted extent can still be read after the dialog has closed.
        map->PrepareAreaSelection(limits, std::move(areas), kind);
        return map;
    }
    static void Press(TformQvMapX& m, QPoint p) {
        m.imageMapMouseDown(Qt::LeftButton, {}, p.x(), p.y());
    }
    // No button is held by default, as between the clicks of a polygon; dragging a box passes the
    // left button.
    static void Move(TformQvMapX& m, QPoint p, Qt::MouseButtons b = Qt::NoButton) {
        m.imageMapMouseMove(b, {}, p.x(), p.y());
    }
    static void Release(TformQvMapX& m, QPoint p) {
        m.imageMapMouseUp(Qt::LeftButton, {}, p.x(), p.y());
    }
    // A double click as the image delivers it: press and release, the double click, the
    // second press, the release.
    static void DoubleClick(TformQvMapX& m, QPoint p) {
        Press(m, p);
        Release(m, p);
        m.imageMapDblClick();
        Press(m, p);
        Release(m, p);
    }
    // The result is a whole pixel, so converting it back need not give the same degrees. It also
    // depends on the map's current scale and has to be worked out again after a resize.
    static QPoint At(const TformQvMapX& m, double lat, double lon) {
        return QPoint(m.LonToX(std::llround(lon * 1e6)), m.LatToY(std::llround(lat * 1e6)));
    }
    // Expected vertices are built from the clicked pixel with the map's own conversions, which
    // allows exact comparison despite the rounding to pixels.
    static CriteriaVertex Vertex(const TformQvMapX& m, QPoint p) {
        return CriteriaVertex{m.YToLat(p.y()), m.XToLon(p.x())};
    }
};

TEST_F(AreaSelection, APolygonByMouseIsStoredAndAccepted) {
    Script script;
    auto map = Map();
    TformQvMapX& m = *map;
    EXPECT_EQ(m.windowTitle(), "Tamvok Search Area Selection");
    std::vector<QPoint> clicks;
    // The callback runs while ShowModal is open further down, so the checks inside it see the live
    // window and those after ShowModal see what is left once it has closed.
    script.on_dialog("formQvMapX", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Tamvok Search Area Selection");
        EXPECT_TRUE(m.sbuttonSelectPolyMouse->isVisible());
        EXPECT_FALSE(m.sbuttonFirstPlot->isVisible());
        m.sbuttonSelectPolyMouse->click();
        EXPECT_EQ(m.SelectionState, kSelectPolygonArmed);
        // The four corners go round from the north-west by way of north-east and south-east to
        // south-west. They are worked out with the dialog open, when its scale applies.
        clicks = {At(m, 45, -50), At(m, 45, -30), At(m, 35, -30), At(m, 35, -50)};
        Press(m, clicks[0]);
        Release(m, clicks[0]);
        EXPECT_EQ(m.SelectionState, kSelectPolygonClicking);
        // The loop stops before the last corner, which the double click both adds and uses to
        // finish the polygon.
        for (size_t i = 1; i + 1 < clicks.size(); ++i) {
            Move(m, clicks[i]);
            Press(m, clicks[i]);
            Release(m, clicks[i]);
        }
        Move(m, clicks[3]);
        DoubleClick(m, clicks[3]);
        EXPECT_EQ(m.SelectionState, kSelectIdle);
        ASSERT_EQ(m.Areas.count(), 1);
        m.sbuttonAccept->click();
    });
    EXPECT_EQ(m.ShowModal(), kMapOk);
    ASSERT_EQ(m.Areas.count(), 1);
    CriteriaPolygon expected;
    // The pixels are converted after the dialog has closed, which relies on the map still having
    // the scale it had during the clicks.
    for (QPoint p : clicks) expected.push_back(Vertex(m, p));
    EXPECT_EQ(m.Areas.areas()[0], expected);
    EXPECT_EQ(m.AcceptedExtent.kind, tamvok::windowed::kLimitsSearchAreas);
    // The first corner supplies the north and west limits and the second one the east limit.
    EXPECT_EQ(m.AcceptedExtent.top, expected[0].lat_udeg);
    EXPECT_EQ(m.AcceptedExtent.left, expected[0].lon_udeg);
    EXPECT_EQ(m.AcceptedExtent.right, expected[1].lon_udeg);
}

TEST_F(AreaSelection, CloseAndDuplicatePointsAreDiscarded) {
    Script script;
    auto map = Map();
    TformQvMapX& m = *map;
    script.answer("TOO CLOSE! Point Discarded!", Answer::kOk)
        .answer("TOO CLOSE TO 1ST PT! Point Discarded!", Answer::kOk)
        .on_dialog("formQvMapX", [&](QDialog&) {
            m.SelectItemClick(TformQvMapX::SelectItem::kPolygonMouse);
            const QPoint a = At(m, 45, -50), b = At(m, 45, -30), c = At(m, 35, -30);
            Press(m, a);
            Press(m, a);  // the same place again
            // The repeated press brings up the first scripted message and leaves one point.
            EXPECT_EQ(m.ClickedPoints.size(), 1u);
            Press(m, b);
            Press(m, c);
            // The last point is c, far from a, so the message is the one about the first point.
            // The polygon stays open with its three points instead of being closed.
            DoubleClick(m, a + QPoint(0, 0));  // ends on the first point: that point goes
            EXPECT_EQ(m.SelectionState, kSelectPolygonClicking);
            EXPECT_EQ(m.ClickedPoints.size(), 3u);
            DoubleClick(m, At(m, 35, -50));
            EXPECT_EQ(m.Areas.count(), 1);
            // The double click delivers two presses at one place, yet the area has four points:
            // the second press adds none.
            EXPECT_EQ(m.Areas.areas()[0].size(), 4u);
            m.FileItemClick(TformQvMapX::FileItem::kAccept);
        });
    EXPECT_EQ(m.ShowModal(), kMapOk);
}

TEST_F(AreaSelection, APolygonBeingClickedSurvivesAResize) {
    Script script;
    auto map = Map();
    TformQvMapX& m = *map;
    script.on_dialog("formQvMapX", [&](QDialog& d) {
        m.SelectItemClick(TformQvMapX::SelectItem::kPolygonMouse);
        Press(m, At(m, 45, -50));
        Press(m, At(m, 45, -30));
        // The clicked points are kept in micro-degrees and not in pixels, which is why they can be
        // compared unchanged after the scale has changed.
        const std::vector<AreaPoint> before = m.ClickedPoints;
        const double scale = m.MapScale;
        m.FormPaint();  // the window has been painted: resizes redraw
        d.resize(d.width() - 200, d.height() - 150);
        // The new scale may come some time after the resize call, so the test waits for it. It
        // stops here if the scale does not change, because the later clicks are placed with it.
        ASSERT_TRUE(WaitUntil([&] { return m.MapScale != scale; }));
        EXPECT_EQ(m.SelectionState, kSelectPolygonClicking);
        EXPECT_EQ(m.ClickedPoints, before);
        // The drawing goes on in the new scale.
        Press(m, At(m, 35, -30));
        DoubleClick(m, At(m, 35, -50));
        ASSERT_EQ(m.Areas.count(), 1);
        EXPECT_EQ(m.Areas.areas()[0].size(), 4u);
        // The first vertex was clicked at the old scale and must come out of the finished area
        // with the same latitude.
        EXPECT_EQ(m.Areas.areas()[0][0].lat_udeg, before[0].lat_udeg);
        m.FileItemClick(TformQvMapX::FileItem::kAccept);
    });
    EXPECT_EQ(m.ShowModal(), kMapOk);
}

TEST_F(AreaSelection, AViewChangeEndsAPolygonBeingClicked) {
    Script script;
    auto map = Map();
    TformQvMapX& m = *map;
    script.on_dialog("formQvMapX", [&](QDialog&) {
        m.SelectItemClick(TformQvMapX::SelectItem::kPolygonMouse);
        Press(m, At(m, 45, -50));
        Press(m, At(m, 45, -30));
        // Unlike a resize, zooming out drops the clicked points and releases the tool button.
        m.menuViewZoomOutClick();
        EXPECT_EQ(m.SelectionState, kSelectIdle);
        EXPECT_TRUE(m.ClickedPoints.empty());
        EXPECT_FALSE(m.sbuttonSelectPolyMouse->isChecked());
        m.FileItemClick(TformQvMapX::FileItem::kAccept);
    });
    // Accepting with no areas still closes the map with kMapOk.
    EXPECT_EQ(m.ShowModal(), kMapOk);
    EXPECT_EQ(m.Areas.count(), 0);
}

TEST_F(AreaSelection, ABoxByMouseAndTheSmallAreaQuestion) {
    Script script;
    auto map = Map();
    TformQvMapX& m = *map;
    // The scripted text is just the beginning of the small-area question. Answering no discards
    // the box.
    script.answer("Wait! This Area may be too small", Answer::kNo)
        .answer("Area too small! Try Again!", Answer::kOk)
        .on_dialog("formQvMapX", [&](QDialog&) {
            // A box of 0.2 degrees: asked, and refused.
            m.sbuttonSelectBoxMouse->click();
            EXPECT_EQ(m.SelectionState, kSelectBoxArmed);
            Press(m, At(m, 40, -40));
            // Both sides are about 0.2 degrees, under the limit of 0.5, so the question comes up.
            Move(m, At(m, 39.8, -39.8), Qt::LeftButton);
            Release(m, At(m, 39.8, -39.8));
            EXPECT_EQ(m.Areas.count(), 0);
            EXPECT_EQ(m.SelectionState, kSelectIdle);
            // A box of no size.
            m.sbuttonSelectBoxMouse->click();
            Press(m, At(m, 40, -40));
            // Press and release on one pixel give a box without size, which is refused outright
            // with the second message and no question.
            Release(m, At(m, 40, -40));
            EXPECT_EQ(m.Areas.count(), 0);
            // A box of ten degrees.
            m.sbuttonSelectBoxMouse->click();
            // Ten degrees of latitude, and about 7.7 of width after scaling by the cosine of 40
            // degrees, are well over the limit. No further answer is scripted.
            const QPoint a = At(m, 45, -50), b = At(m, 35, -40);
            Press(m, a);
            Move(m, b, Qt::LeftButton);
            Release(m, b);
            ASSERT_EQ(m.Areas.count(), 1);
            const CriteriaVertex va = Vertex(m, a), vb = Vertex(m, b);
            // The corners start at the pressed one, go along its latitude, then to the released
            // corner and back along that latitude. Each limit comes from one of the two pixels, so
            // the sides are exactly straight.
            EXPECT_EQ(m.Areas.areas()[0],
                      (CriteriaPolygon{va, {va.lat_udeg, vb.lon_udeg}, vb, {vb.lat_udeg, va.lon_udeg}}));
            m.FileItemClick(TformQvMapX::FileItem::kCancel);
        });
    EXPECT_EQ(m.ShowModal(), kMapCancel);
    // The box was stored in the map's copy, but Cancel leaves the accepted extent empty.
    EXPECT_EQ(m.AcceptedExtent.kind, tamvok::windowed::kLimitsEmpty);
}

// The same 0.2 degree box as above is stored at once for database kind 5. The script holds no
// answer because no question is expected.
TEST_F(AreaSelection, HydrographicAreasAreNeverTooSmall) {
    Script script;
    auto map = Map({}, 5);
    TformQvMapX& m = *map;
    script.on_dialog("formQvMapX", [&](QDialog&) {
        m.sbuttonSelectBoxMouse->click();
        Press(m, At(m, 40, -40));
        Release(m, At(m, 39.8, -39.8));
        EXPECT_EQ(m.Areas.count(), 1);
        // Exit ends the dialog with kMapOk here, just as Accept does.
        m.FileItemClick(TformQvMapX::FileItem::kExit);
    });
    EXPECT_EQ(m.ShowModal(), kMapOk);
}

TEST_F(AreaSelection, BoxesAndPolygonsTypedInTheirDialogs) {
    Script script;
    auto map = Map();
    TformQvMapX& m = *map;
    // Functions stand in for the two entry dialogs and return fixed values, so triggering the menu
    // items needs no typing. The box is 200 degrees wide, which calls for middle points.
    m.BoxEntry = [](const TMapLimits&) { return std::optional<AreaBoxEntry>({10, -10, -100, 100}); };
    m.PolygonEntry = [](bool, uint8_t) {
        return std::optional<std::vector<CriteriaVertex>>({{-20'000'000, 170'000'000},
                                                           {-20'000'000, -170'000'000},
                                                           {-22'000'000, -175'000'000}});
    };
    script.on_dialog("formQvMapX", [&](QDialog&) {
        // The box is entered first and is therefore area 0; the polygon becomes area 1.
        m.menuSelectBoxDialog->trigger();
        m.menuSelectPolyDialog->trigger();
        m.menuFileAccept->trigger();
    });
    EXPECT_EQ(m.ShowModal(), kMapOk);
    ASSERT_EQ(m.Areas.count(), 2);
    EXPECT_EQ(m.Areas.areas()[0].size(), 6u);  // middle points on both long edges
    // The middle longitude is -100 + 200 / 2 = 0, on the north edge right after the north-west
    // corner.
    EXPECT_EQ(m.Areas.areas()[0][1], (CriteriaVertex{10'000'000, 0}));
    // The polygon across 180 degrees as typed.
    EXPECT_EQ(m.Areas.areas()[1], (CriteriaPolygon{{-20'000'000, 170'000'000},
                                                   {-20'000'000, -170'000'000},
                                                   {-22'000'000, -175'000'000}}));
}

TEST_F(AreaSelection, UndoClearAndAFullStore) {
    Script script;
    // Eleven areas of nine points leave room for one area of six points.
    std::vector<CriteriaPolygon> areas(11, CriteriaPolygon(9, CriteriaVertex{40'000'000, -40'000'000}));
    // Each area takes 2 x 9 + 1 = 19 integers, so eleven take 209 of the 222 and leave 13.
    auto map = Map(areas);
    TformQvMapX& m = *map;
    script.answer("No room for another point!", Answer::kOk)
        .answer("No room for this Area!", Answer::kOk)
        .on_dialog("formQvMapX", [&](QDialog&) {
            EXPECT_EQ(m.Areas.count(), 11);
            // A box by mouse fits (4 points).
            m.sbuttonSelectBoxMouse->click();
            Press(m, At(m, 45, -50));
            Release(m, At(m, 35, -40));
            ASSERT_EQ(m.Areas.count(), 12);
            // The four points of the box take 9 integers, which leaves 4.
            EXPECT_EQ(m.Areas.room(), 13u - 9u);
            // A polygon: its second point does not fit.
            m.sbuttonSelectPolyMouse->click();
            Press(m, At(m, 45, -50));
            Press(m, At(m, 45, -30));
            // One point needs 3 of the 4 integers left and two would need 5, so the second press
            // is refused and the first point stays.
            EXPECT_EQ(m.ClickedPoints.size(), 1u);
            // Undo drops the polygon being clicked, then the last area.
            m.sbUttonSelectUndo->click();
            EXPECT_EQ(m.Areas.count(), 12);
            m.sbUttonSelectUndo->click();
            EXPECT_EQ(m.Areas.count(), 11);
            // A typed box of 200 degrees (6 points) fits, a second does not.
            m.BoxEntry = [](const TMapLimits&) {
                return std::optional<AreaBoxEntry>({10, -10, -100, 100});
            };
            m.menuSelectBoxDialog->trigger();
            EXPECT_EQ(m.Areas.count(), 12);
            // The first typed box took 2 x 6 + 1 = 13 integers and filled the store to the last
            // one. The second finds no room and leaves the count as it was.
            m.menuSelectBoxDialog->trigger();
            EXPECT_EQ(m.Areas.count(), 12);
            EXPECT_EQ(m.Areas.used(), kAreaStoreInts);
            m.menuFileClearAll->trigger();
            EXPECT_EQ(m.Areas.count(), 0);
            m.FileItemClick(TformQvMapX::FileItem::kCancel);
        });
    EXPECT_EQ(m.ShowModal(), kMapCancel);
}

TEST_F(AreaSelection, AreasAcross180AreDrawnWholeInA0To360View) {
    Script script;
    // The area spans 175 to 185 degrees in a view from 170 to 190, so its western vertices, stored
    // as -175, have to be drawn at 185 for the edges to join.
    auto map = Map({{{-20'000'000, 175'000'000}, {-20'000'000, -175'000'000},
                     {-24'000'000, -175'000'000}, {-24'000'000, 175'000'000}}},
                   6, search_limits(-15, -30, 170, 190, 1));
    TformQvMapX& m = *map;
    // The picture is read without ShowModal, so the areas must already be drawn when
    // PrepareAreaSelection returns.
    const QImage& picture = m.imageMap->Picture();
    const QColor red(255, 0, 0);
    // The north edge in red across 180 degrees, nothing in the middle of the area.
    EXPECT_EQ(picture.pixelColor(At(m, -20, 180)), red);
    // One sample lies on each side of 180 degrees, and the eastern one is asked for by its
    // negative longitude. An edge broken at 180 would miss one of them.
    EXPECT_EQ(picture.pixelColor(At(m, -20, 178)), red);
    EXPECT_EQ(picture.pixelColor(At(m, -20, -178)), red);
    // Latitude -22 is halfway between the two edges, so red here would mean a filled area or a
    // stray line.
    EXPECT_NE(picture.pixelColor(At(m, -22, 178)), red);
}

}  // namespace
