/*
 * Lets the map window draw its coast from a shapefile the user picks. The menu command asks for a
 * file, checks its extension and geometry type, keeps it open in ImportedCoast and records the
 * choice in the CoastChoice that TheCoastChoice returns. DrawCoastline reads that choice at each
 * drawing and goes either to the imported lines or to draw_coast. The open file, the coast set,
 * the file name and the menu's check mark belong together, and CloseImportedCoast is the place
 * that undoes them.
 */
#include "windowed_common/shapefile/qv_map_shp.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "windowed_common/prompter.h"

namespace tamvok::windowed {

TformQvMap::TformQvMap(QWidget* parent)
    : TformQvMap_noshp(parent, MapStartup::kOpensInitialisation) {
    menuViewImportCoast = menuView->addAction(QStringLiteral("Imported Coastline"));
    menuViewImportCoast->setCheckable(true);
    connect(menuViewImportCoast, &QAction::triggered, this, [this] { menuViewImportCoastClick(); });
}

TformQvMap::~TformQvMap() = default;

std::unique_ptr<ShapeFile> TformQvMap::OpenShapeFile(const std::string& file) {
    try {
        return ShapeFile::Open(file);
    } catch (const std::exception& error) {
        QApplication::beep();
        show_error("Shape File Open/Access Error: " + file + std::string(CRLF) + error.what());
        return nullptr;
    }
}

void TformQvMap::DrawCoastline() {
    if (!IsImportedCoast(TheCoastChoice().CoastSet)) {
        draw_coast();
        return;
    }
    if (ImportedCoast && RegionsOverlap(ImportedCoast->box(), ViewLimits)) {
        DrawImportedCoast();
    } else {
        show_message("Imported coast not within map limits");
    }
}

void TformQvMap::DrawImportedCoast() {
    if (!ImportedCoast) return;
    QPainter& canvas = MapCanvas();
    canvas.save();
    canvas.setPen(QPen(MapCoastColor, 1, Qt::SolidLine));
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    std::string problem;
    {
        // The block destroys the pen before restore, so whatever the pen does up to its end
        // happens with the coast colour and mode set above.
        LinePen pen(canvas, *this, MapBitmap.size());
        problem = ImportedCoast->DrawAsCoastline(pen, ViewLimits);
    }
    canvas.restore();
    if (!problem.empty()) show_message(problem);  // one report per drawing
}

void TformQvMap::CloseImportedCoast() {
    ImportedCoast.reset();
    menuViewImportCoast->setChecked(false);
    // The set and name are cleared only when they belong to an import. A refused file also comes
    // through here, and the coastline in use then must keep both.
    CoastChoice& coast = TheCoastChoice();
    if (IsImportedCoast(coast.CoastSet)) {
        coast.CoastSet = kCoastNone;
        CoastFileName.clear();
    }
}

std::optional<std::string> TformQvMap::AskImportFile() {
    QFileDialog dialog(this, QStringLiteral("Import Coastlines (as shape file)"), QString(),
                       QStringLiteral("Shape File (*.shp)"));
    dialog.setObjectName(QStringLiteral("cDialogImportCoast"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (run_modal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

// Works as a toggle: with an import in use it closes it, otherwise it asks for a file. Nothing in
// the coast choice changes until every check has passed.
void TformQvMap::menuViewImportCoastClick() {
    CoastChoice& coast = TheCoastChoice();
    auto redraw = [this] {
        if (LastDrawnKind != 0) RedrawView([this] { return RefreshPlot(); });
    };
    if (IsImportedCoast(coast.CoastSet)) {
        CloseImportedCoast();
        redraw();
        return;
    }
    // Qt has already flipped the checkable action before this runs. Clearing it here leaves it
    // unchecked after a cancel or a refusal; only a completed import sets it again.
    menuViewImportCoast->setChecked(false);
    const std::optional<std::string> name = AskImportFile();
    if (!name) return;
    std::string ext = std::filesystem::path(*name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".shp") {
        show_message("Imported Coastline must be a Shape File (*.shp)");
        return;
    }
    std::unique_ptr<ShapeFile> file = OpenShapeFile(*name);
    if (!file) return;
    if (file->format_code() != kFormatArc && file->format_code() != kFormatArcZ) {
        show_message(
            "Stop! Coastline shape file  must be of type PolyLine or PolyLineZ (Arc or ArcZ)");
        CloseImportedCoast();
        return;
    }
    // After the move the local pointer is empty, so the format is read through ImportedCoast.
    ImportedCoast = std::move(file);
    CoastFileName = *name;
    coast.CoastSet = ImportedCoast->format_code() == kFormatArc ? kCoastImported : kCoastImportedZ;
    coast.CoastTolerance = 1.0;
    menuViewImportCoast->setChecked(true);
    redraw();
}

void TformQvMap::FormClose() {
    TformQvMap_noshp::FormClose();
    CloseImportedCoast();
}

}  // namespace tamvok::windowed
