/*
 * Turns a search results file into the front-end's open search in two stages. The file is first
 * read and converted into a separate LoadedSearch, where texts are trimmed, degrees become whole
 * millionths and the size limits are checked. Only then is the result moved into the front-end
 * state, so a file that fails to load leaves the state as it was. ReadMgnFile runs both stages and
 * turns an exception into a message and a false result.
 */
#include "frontend/search_results_memory.h"

#include <QApplication>
#include <cmath>
#include <exception>

#include "formats/search_results.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

namespace {

// Rounds to the nearest millionth instead of truncating, so a product just under a whole number
// does not lose a unit: 45.5 gives 45500000. Even 360 degrees fits in 32 bits.
int32_t udeg(double degrees) {
    return static_cast<int32_t>(std::nearbyint(degrees * 1e6));
}

// An east edge beyond 180 degrees keeps the box in 0..360.
constexpr int32_t k360FlagFrom = 180000001;

// Longitudes are not wrapped here. A box from 170 to 190 keeps right = 190000000 and gets lon360 =
// 1, while an east edge of exactly 180 gives 0.
TMapLimits limits_of(const formats::MgnBox& box, uint8_t kind) {
    TMapLimits limits;
    limits.kind = kind;
    limits.top = udeg(box.north);
    limits.bottom = udeg(box.south);
    limits.left = udeg(box.west);
    limits.right = udeg(box.east);
    limits.lon360 = limits.right >= k360FlagFrom ? 1 : 0;
    return limits;
}

// Compares exactly, without a tolerance, and looks at north and south only.
bool box_unset(const formats::MgnBox& box) {
    return box.north == formats::mgn::kUnsetNorth && box.south == formats::mgn::kUnsetSouth;
}

// Cuts before trimming, so blanks exposed by the cut go too: "ABC  DEF" at width 5 becomes "ABC".
// Leading blanks stay, and an all-blank text becomes empty.
std::string cut(std::string text, size_t width) {
    if (text.size() > width) text.resize(width);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

LoadedSearch load_search_results(const std::filesystem::path& path) {
    const formats::MgnFile file = formats::read_search_results(path);
    if (file.surveys.size() > kMaxSearchSurveys) {
        throw windowed::MyException("The search found " + std::to_string(file.surveys.size()) +
                                    " surveys; Tamvok holds the results of at most " +
                                    std::to_string(kMaxSearchSurveys) + "." +
                                    std::string(windowed::CRLF) + "Narrow the search criteria.");
    }
    LoadedSearch loaded;
    loaded.title = cut(file.header.title, 24);
    loaded.key = cut(file.header.key, 8);
    loaded.database_id = cut(file.header.database_id, 6);
    loaded.kind = database_kind_code(loaded.database_id);
    // Only a trackline search carries its id type in columns 72-78; a hydrographic or Wyk
    // search holds the retrieval worker's datum code there after a download, which is no
    // id type for the search worker.
    loaded.id_type = std::string(kSurvIds);
    if (file.kind == formats::MgnKind::kTrackline || file.kind == formats::MgnKind::kAro88) {
        const std::string id_type = cut(file.header.id_type, 7);
        // Only an exact match after trimming changes the id type; a blank or unknown text keeps
        // kSurvIds.
        if (id_type == kVaskIds) loaded.id_type = std::string(kVaskIds);
    }
    for (const formats::MgnPolygon& polygon : file.polygons) {
        formats::CriteriaPolygon p;
        for (const formats::MgnVertex& v : polygon.vertices) {
            int32_t lon = udeg(v.lon_deg);
            // Polygon vertices, unlike the limit boxes, are brought back to 180 or below: 190
            // degrees becomes -170000000, and exactly 180 stays.
            if (lon > 180000000) lon -= 360000000;
            p.push_back({udeg(v.lat_deg), lon});
        }
        loaded.polygons.push_back(std::move(p));
    }
    // The limit applies to the stored size of all polygons together, so it can be tested only
    // after the loop.
    if (polygon_store_size(loaded.polygons) > kPolygonStoreInts) {
        throw windowed::MyException("The search polygons hold more points than Tamvok keeps (" +
                                    std::to_string(kPolygonStoreInts) + " values).");
    }
    const bool trackline =
        file.kind == formats::MgnKind::kTrackline || file.kind == formats::MgnKind::kAro88;
    for (const formats::MgnSurveyLine& s : file.surveys) {
        TmgnRecord r;
        r.number = s.vask;
        r.survey_id = s.survey_id;
        r.inv_loc = s.location;
        if (trackline) {
            r.params.clear();
            // Keeps one character per parameter, the last decimal digit: 3 gives '3' and 12 gives
            // '2'.
            for (int p : s.parameters) r.params.push_back(static_cast<char>('0' + (p % 10)));
            r.source = cut(s.source, 24);
            r.platform = cut(s.platform, 21);
        } else {
            r.params = "100000";
            if (loaded.kind == kKindWyk) {
                // For this kind the file's platform text goes into source, with source's width of
                // 24, and platform is not filled.
                r.source = cut(s.platform, 24);
            } else {
                r.platform = cut(s.platform, 21);
            }
        }
        loaded.surveys.push_back(std::move(r));
    }
    loaded.search_limits = limits_of(file.limits.search, windowed::kLimitsSearch);
    // Without a found box the survey limits take over the search box, lon360 included, and only
    // the kind is changed.
    if (box_unset(file.limits.found)) {
        loaded.survey_limits = loaded.search_limits;
        loaded.survey_limits.kind = windowed::kLimitsSurvey;
    } else {
        loaded.survey_limits = limits_of(file.limits.found, windowed::kLimitsSurvey);
    }
    return loaded;
}

void apply_loaded_search(TFrontEndState& state, LoadedSearch loaded) {
    state.SearchTitle = loaded.title;
    state.SearchKey = loaded.key;
    state.DatabaseId = loaded.database_id;
    state.IdType = loaded.id_type;
    // An unrecognised database id leaves the previous DatabaseKind in place, although DatabaseId
    // itself has been replaced.
    if (loaded.kind != kKindNone) state.DatabaseKind = loaded.kind;
    state.Criteria.polygons = std::move(loaded.polygons);
    state.Results = std::move(loaded.surveys);
    state.SearchLimits = loaded.search_limits;
    state.SurveyLimits = loaded.survey_limits;
}

bool ReadMgnFile(TFrontEndState& state, const std::filesystem::path& path) {
    try {
        apply_loaded_search(state, load_search_results(path));
        return true;
    } catch (const std::exception& e) {
        QApplication::beep();
        windowed::show_error("Get .mgn info ERROR!" + std::string(windowed::CRLF) + e.what());
        return false;
    }
}

}  // namespace tamvok::frontend
