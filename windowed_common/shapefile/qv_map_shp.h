// The base map window with the shapefile coast import ("Imported Coastline"): the window
// from which the plotting program and the coastline extractor derive their map windows.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "windowed_common/qv_map.h"
#include "windowed_common/shapefile/shape_coast.h"

namespace tamvok::windowed {

class TformQvMap : public TformQvMap_noshp {
    Q_OBJECT
  public:
    // Finds the initialisation file and fills the folder table at the first creation in the
    // process.
    explicit TformQvMap(QWidget* parent = nullptr);
    ~TformQvMap() override;

    QAction* menuViewImportCoast = nullptr;  // "Imported Coastline"

    // The imported coastline (sets 4 and 5), open from a successful import until the
    // command is given again or the window closes.
    std::unique_ptr<ShapeFile> ImportedCoast;

    // Opens a shapefile with its attribute table; on failure a beep and the error box
    // "Shape File Open/Access Error: " with the name and the reason, and nothing.
    static std::unique_ptr<ShapeFile> OpenShapeFile(const std::string& file);

    // Sets 4 and 5: the imported coastline when it overlaps the view; otherwise the binary
    // coastline file.
    void DrawCoastline() override;
    void DrawImportedCoast();
    void CloseImportedCoast();

    virtual void menuViewImportCoastClick();
    void FormClose() override;

    // The import's open dialog (cDialogImportCoast); nothing when cancelled.
    virtual std::optional<std::string> AskImportFile();
};

}  // namespace tamvok::windowed
