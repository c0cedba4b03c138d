// The "Imported Coastline" command of the map window: a line shapefile (sets 4 and 5)
// drawn in place of the binary coastline, left alone by the host's coastline choice, refused
// when it holds no lines, and closed again by the command or with the window.
#include "windowed_common/shapefile/qv_map_shp.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <QAction>
#include <QFileDialog>
#include <QTest>

#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/map_window_env.h"

namespace {

using namespace tamvok::windowed;
using namespace tamvok::windowed::testing;

// Map limits are whole micro-degrees, so 20 * kDeg is 20 degrees.
constexpr int32_t kDeg = 1'000'000;

// Counts the redraws while still doing them, so a test can tell one redraw from none or several
// and also look at the picture.
class Host : public TformQvMap {
  public:
    int refreshes = 0;
    bool RefreshPlot() override {
        ++refreshes;
        return TformQvMap::RefreshPlot();
    }
};

// Writes its own shapefiles and opens a window that has already been drawn. No attribute table or
// projection file is written beside the shapes, so opening depends on the bounds alone.
class ImportCoast : public MapWindowEnv {
  protected:
    // A shapefile of lines (or of the given type) in the scratch folder, written with shapelib.
    std::string WriteShapes(const std::string& name, int type,
                            const std::vector<std::vector<std::pair<double, double>>>& shapes) {
        const std::string path = folder() + name;
        SHPHandle shp = SHPCreate(path.c_str(), type);
        for (const auto& vertices : shapes) {
            std::vector<double> x, y, z;
            for (auto [lon, lat] : vertices) {
                x.push_back(lon);
                y.push_back(lat);
                z.push_back(0);
            }
            // Each vertex list becomes one shape with a single part. The zero Z values matter only
            // for the Z types; shapelib ignores them for the others.
            SHPObject* o = SHPCreateSimpleObject(type, static_cast<int>(x.size()), x.data(),
                                                 y.data(), z.data());
            // Shape number -1 appends a new shape.
            SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
        }
        // Closing writes the final lengths and bounds into the headers, which the window's header
        // and coordinate checks read.
        SHPClose(shp);
        return path;
    }
    std::unique_ptr<Host> OpenHost(const TMapLimits& view) {
        auto host = std::make_unique<Host>();
        host->resize(900, 700);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        host->OriginalLimits = view;
        host->ViewLimits = view;
        EXPECT_TRUE(host->RefreshPlot());
        host->EnableViewControls();
        // Forgets the drawings made while setting up, so the count holds only what the test itself
        // causes.
        host->refreshes = 0;
        return host;
    }
    static void ChooseFile(Script& script, const std::string& path) {
        // The path is captured by value because the handler runs later, when the command is
        // triggered, and some callers pass a temporary string.
        script.on_dialog("cDialogImportCoast", [path](QDialog& d) {
            auto& dialog = static_cast<QFileDialog&>(d);
            EXPECT_EQ(dialog.windowTitle(), "Import Coastlines (as shape file)");
            dialog.selectFile(QString::fromStdString(path));
            d.accept();  // as OK does
        });
    }
};

TEST_F(ImportCoast, LinesReplaceTheBinaryCoastline) {
    Script script;
    // The limits are given as top, bottom, left and right: here the equator to 20 north and 0 to
    // 30 east.
    const TMapLimits view{kLimitsData, 20 * kDeg, 0, 0, 30 * kDeg, 0};
    std::unique_ptr<Host> host = OpenHost(view);
    Host& h = *host;
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastShoreline);
    const std::string shp = WriteShapes("coast.shp", SHPT_ARC, {{{5, 5}, {25, 5}, {25, 15}}});
    ChooseFile(script, shp);
    h.menuViewImportCoast->trigger();
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastImported);
    EXPECT_DOUBLE_EQ(TheCoastChoice().CoastTolerance, 1.0);
    EXPECT_TRUE(h.menuViewImportCoast->isChecked());
    EXPECT_EQ(h.refreshes, 1);
    // The host's coastline choice leaves the imported coastline alone.
    EXPECT_EQ(h.CoastFileName, shp);
    const HandMap hand =
        HandMap::For(h.ViewLimits, h.mapArea->width(), h.mapArea->height(), h.MapMargin);
    // The three corners of the line and a point in the middle of each leg, (15, 5) and (25, 10),
    // so that the segments are tested and not just their ends.
    for (auto [lon, lat] :
         std::vector<std::pair<double, double>>{{5, 5}, {15, 5}, {25, 5}, {25, 10}, {25, 15}}) {
        EXPECT_EQ(h.imageMap->Picture().pixel(hand.X(lon), hand.Y(lat)), qRgb(128, 128, 128))
            << lon << "," << lat;
    }
    // A view elsewhere: the window says so, once per redraw.
    script.answer("Imported coast not within map limits", Answer::kOk);
    h.menuViewWorld0360->trigger();  // still overlaps (0..360 takes 0..30 east)
    EXPECT_EQ(script.asked().size(), 0u);
    // 40 to 60 south and 100 to 120 east lies clear of the coast, which spans 5 to 15 north and 5
    // to 25 east.
    h.ViewLimits = TMapLimits{kLimitsView, -40 * kDeg, -60 * kDeg, 100 * kDeg, 120 * kDeg, 0};
    EXPECT_TRUE(h.RefreshPlot());
    EXPECT_EQ(script.asked().size(), 1u);
    // The command again closes it.
    h.menuViewImportCoast->trigger();
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastShoreline);  // chosen again at the redraw
    EXPECT_FALSE(h.menuViewImportCoast->isChecked());
    EXPECT_FALSE(h.ImportedCoast);
}

// Lines with Z values are set 5, and just as exempt from the coastline choice.
TEST_F(ImportCoast, LinesWithZValues) {
    Script script;
    std::unique_ptr<Host> host = OpenHost(TMapLimits{kLimitsData, 20 * kDeg, 0, 0, 30 * kDeg, 0});
    Host& h = *host;
    // SHPT_ARCZ is shape type 13, which gives format code 31, kFormatArcZ, and so the set
    // kCoastImportedZ.
    const std::string shp = WriteShapes("z.shp", SHPT_ARCZ, {{{5, 5}, {25, 15}}});
    ChooseFile(script, shp);
    h.menuViewImportCoast->trigger();
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastImportedZ);
    // Zooming changes the view after the import; the set and file name must come through it
    // unchanged.
    h.menuViewZoomOut->trigger();
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastImportedZ);
    EXPECT_EQ(h.CoastFileName, shp);
    ASSERT_TRUE(h.ImportedCoast);
    // With no attribute table written, this is the field Open adds for Z types.
    EXPECT_EQ(h.ImportedCoast->fields().at(0).name, "Z-Value");
    // Closing the window closes the shapefile.
    h.close();
    EXPECT_FALSE(h.ImportedCoast);
    // Unlike the command, closing the window is not followed by a redraw that would choose a
    // coastline again, so the set stays at none.
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastNone);
}

TEST_F(ImportCoast, Refusals) {
    // One window takes all four attempts, so anything a refusal left behind would show in the next
    // one or in the final checks. Each attempt has its own Script, which keeps its list of
    // messages separate.
    std::unique_ptr<Host> host = OpenHost(TMapLimits{kLimitsData, 20 * kDeg, 0, 0, 30 * kDeg, 0});
    Host& h = *host;
    {
        Script script;
        // Points at 5 and 6 degrees are valid coordinates, so the file opens and is refused only
        // for its geometry type.
        ChooseFile(script, WriteShapes("points.shp", SHPT_POINT, {{{5, 5}}, {{6, 6}}}));
        script.answer(
            "Stop! Coastline shape file  must be of type PolyLine or PolyLineZ (Arc or ArcZ)",
            Answer::kOk);
        h.menuViewImportCoast->trigger();
    }
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastShoreline);
    EXPECT_FALSE(h.ImportedCoast);
    EXPECT_FALSE(h.menuViewImportCoast->isChecked());
    {
        Script script;
        // Coordinates in metres: x = 500000 is far beyond 360, so Open throws and the window shows
        // the reason in its error box.
        WriteShapes("utm.shp", SHPT_ARC, {{{500000, 4500000}, {501000, 4501000}}});
        ChooseFile(script, folder() + "utm.shp");
        script.answer("Shape File Open/Access Error: ", Answer::kOk);
        h.menuViewImportCoast->trigger();
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_NE(script.asked()[0].text.find("not in geographic coordinates"), std::string::npos);
    }
    {
        Script script;
        // The extension is tested before the file is opened, so the content does not matter and
        // the message is the one about the file type.
        std::ofstream(folder() + "coast.txt") << "x";
        ChooseFile(script, folder() + "coast.txt");
        script.answer("Imported Coastline must be a Shape File (*.shp)", Answer::kOk);
        h.menuViewImportCoast->trigger();
    }
    {
        Script script;
        // A cancelled dialog ends the command with no message.
        script.on_dialog("cDialogImportCoast", [](QDialog& d) { d.reject(); });
        h.menuViewImportCoast->trigger();
    }
    // None of the four attempts may redraw the map or change the coast set.
    EXPECT_EQ(h.refreshes, 0);
    EXPECT_EQ(TheCoastChoice().CoastSet, kCoastShoreline);
}

}  // namespace
