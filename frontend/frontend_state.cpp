/*
 * Keeps the program's one search state and supplies the tables and defaults that go with it. A
 * database id is turned into a kind code by its prefix, and that code then selects the download
 * defaults written into an options record. FrontEnd() and ResetFrontEnd() work on the same hidden
 * instance, while the default setters change just the record passed to them.
 */
#include "frontend/frontend_state.h"

#include <cctype>

namespace tamvok::frontend {

namespace {

// Only the text is lowered, so the prefix must be given in lower case: "TRK12" matches "trk", but
// no text would match "TRK". A text shorter than the prefix never matches.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Readers depend on the order. The groups start at indexes 0, 24, 30, 34, 37 and 46, so an entry
// added or moved shifts every later group. One entry too few still compiles and leaves an empty
// name at the end.
constexpr std::array<std::string_view, kDownloadFieldNames> kFieldNames{
    // MGD77 fields: the positions of the field mask.
    "5 Record Type", "Survey Id", "Time Zone", "Date", "Time", "Latitude", "Longitude",
    "Position Type", "Bath 2-Way Travel Time", "Bath Corrected Depth", "Bath Cor. Proc. Code",
    "Bath Type Code", "Mag Total Field 1", "Mag Total Field 2", "Mag Residual Field",
    "Mag Res Sensor #", "Mag Diurnal Corr.", "Mag Sensor Depth", "Grav Observed",
    "Grav Eotvos Corr.", "Grav Free Air", "Seis Line Number", "Seis Shot Pt Num",
    "Nav Quality Code",
    // HYD93 ASCII fields.
    "Survey Id", "Latitude", "Longitude", "Corrected Depth", "Depth Type", "Cartographic Code",
    // Binary HYD93 fields.
    "Latitude", "Longitude", "Corrected Depth", "Type/Carto-Code",
    // XYZ fields of hydrographic and Wyk data.
    "Longitude", "Latitude", "Corrected Depth (meters)",
    // XYZ fields of trackline data.
    "Longitude", "Latitude", "Z Value:", "    Uncorrected Depth (meters)",
    "    Corrected Depth (meters)", "    Mag Total Field 1 (gammas)",
    "    Mag Residual Field (gammas)", "    Grav Observed (mgals)", "    Grav Free Air (mgals)",
    // Parameter names of hydrographic and Wyk data.
    "Bathymetric Soundings", "Hydrographic Features"};

// The instance is built at the first call, so code that runs before main can use it too.
TFrontEndState& state_instance() {
    static TFrontEndState state;
    return state;
}

}  // namespace

uint8_t database_kind_code(std::string_view database_id) {
    // The longer prefix must be tested first, because every "trkm" id also begins with "trk".
    if (starts_with_nocase(database_id, "trkm")) return kKindTrackline2;
    if (starts_with_nocase(database_id, "trk")) return kKindTrackline;
    if (starts_with_nocase(database_id, "aro")) return kKindAro88;
    if (starts_with_nocase(database_id, "hyd")) return kKindHydrographic;
    if (starts_with_nocase(database_id, "wyk")) return kKindWyk;
    return kKindNone;
}

size_t polygon_store_size(const std::vector<formats::CriteriaPolygon>& polygons) {
    size_t size = 0;
    // Each polygon takes one integer for its vertex count and two per vertex: polygons of 4 and 3
    // vertices take 9 + 7 = 16.
    for (const formats::CriteriaPolygon& p : polygons) size += 1 + 2 * p.size();
    return size;
}

const std::array<std::string_view, kDownloadFieldNames>& download_field_names() {
    return kFieldNames;
}

TFrontEndState& FrontEnd() {
    return state_instance();
}

void ResetFrontEnd() {
    // Assigning over the instance, rather than replacing it, keeps references obtained from
    // FrontEnd() valid.
    state_instance() = TFrontEndState{};
}

void ClearCriteria(TFrontEndState& state) {
    state.Criteria.clear_flags();
}

void SetDefaultPlotOptions(TFrontEndState& state) {
    state.PlotOptions = TPlotOptions{};
    state.PlotParameterIndex = 1;
    state.PlotLimits = TMapLimits{windowed::kLimitsPlot, windowed::k90_udeg,  -windowed::k90_udeg,
                                  -windowed::k180_udeg,  windowed::k180_udeg, 0};
}

void SetDownloadDefaults(formats::TDownloadOptions& options, uint8_t kind) {
    namespace w = formats::download_word;
    const std::string all_fields(formats::download_arg_width::kFields, '1');
    // Each case writes the same five members; the other options keep what they held.
    switch (kind) {
        case kKindTrackline:
            options.FileType = w::kA77;
            options.Fields = all_fields;
            options.HDATUM = w::kZUV00;
            options.Params = w::kAllParams;
            options.Carter = w::kCarter;
            break;
        case kKindHydrographic:
            options.FileType = w::kA93;
            options.Fields = all_fields;
            options.HDATUM = w::kZUV31;
            options.Params = w::kAllParams;
            options.Carter = w::kNoCarter;
            break;
        case kKindWyk:
            options.FileType = w::kB93;
            options.Fields = all_fields;
            options.HDATUM = w::kZUV00;
            options.Params = w::kAllParams;
            options.Carter = w::kNoCarter;
            break;
        default:
            break;
    }
}

}  // namespace tamvok::frontend
