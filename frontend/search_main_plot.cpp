// The main window's result map: the criteria editor's search areas chosen on the map (area
// selection) and the Task menu's plot options, whose screen plot shows the same map in plot
// mode and whose PostScript plot runs as the plot task.
#include <QApplication>

#include "frontend/criterion_dialogs.h"
#include "frontend/plot_options_dialog.h"
#include "frontend/resultmap/result_map.h"
#include "frontend/search_main.h"
#include "windowed_common/lat_lon_box.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

TformQvMapX& TformSearchMain::ResultMap() {
    if (formQvMapX == nullptr) {
        formQvMapX = new TformQvMapX(this);
        formQvMapX->setWindowFlag(Qt::Window, true);
        // A box typed over the view: the lat/lon dialog loaded with the view's limits.
        formQvMapX->BoxEntry =
            [map = formQvMapX](const TMapLimits& view) -> std::optional<AreaBoxEntry> {
            windowed::TdialogLatLonBox box(map);
            box.LatLonMode = 3;
            box.LatLonLimits = view;
            box.LatLonDefaultLimits = view;
            box.LatLonDefault2Limits = view;
            if (windowed::run_modal(box) != QDialog::Accepted) return std::nullopt;
            return AreaBoxEntry{box.LatLonTop, box.LatLonBottom, box.LatLonLeft, box.LatLonRight};
        };
        formQvMapX->PolygonEntry = [map = formQvMapX](bool, uint8_t)
            -> std::optional<std::vector<formats::CriteriaVertex>> {
            TdialogPolygonEntry entry(map);
            if (windowed::run_modal(entry) != QDialog::Accepted) return std::nullopt;
            return entry.Vertices;
        };
    }
    return *formQvMapX;
}

bool TformSearchMain::SelectSearchAreas(uint8_t kind) {
    TFrontEndState& state = FrontEnd();
    try {
        TformQvMapX& map = ResultMap();
        map.PrepareAreaSelection(state.SearchLimits, state.Criteria.polygons, kind);
        if (map.ShowModal() != kMapOk) return false;
        formats::TSearchCriteria& c = state.Criteria;
        c.polygons = map.Areas.areas();
        if (c.polygons.empty()) {
            c.group(formats::CriteriaGroup::kPolygons).flag.clear();
        } else {
            c.group(formats::CriteriaGroup::kPolygons).flag = "+";
            state.SearchLimits = map.AcceptedExtent;
            state.SearchLimits.kind = windowed::kLimitsSearch;
        }
        return true;
    } catch (const std::exception& e) {
        QApplication::beep();
        windowed::show_error(std::string("SEARCH AREA MAP: ") + e.what());
        return false;
    }
}

void TformSearchMain::ShowPlotOptions() {
    if (dialogPlotOptions == nullptr) dialogPlotOptions = new TdialogPlotOptions(*this, this);
    windowed::run_modal(*dialogPlotOptions);
}

}  // namespace tamvok::frontend
