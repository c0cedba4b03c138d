// The search results in memory: <WORK><key>.mgn read into the front-end state (title, key,
// database, id type and kind, the search polygons, one TmgnRecord per matching survey, the
// search and survey limits). The file is read whole first and the state changes only when
// it was read without error, so a damaged file never leaves half a search loaded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/frontend_state.h"

namespace tamvok::frontend {

// What a search results file gives the front-end.
struct LoadedSearch {
    std::string title;        // columns 1-24, trailing blanks cut
    std::string key;          // columns 26-33
    std::string database_id;  // columns 65-70
    std::string id_type;      // trackline: columns 72-78 ("survids" when blank); else "survids"
    uint8_t kind = kKindNone;
    std::vector<formats::CriteriaPolygon> polygons;  // micro-degrees, longitudes in -180..180
    std::vector<TmgnRecord> surveys;
    TMapLimits search_limits;  // kind 10
    TMapLimits survey_limits;  // kind 11
};

// Reads a search results file. Throws formats::FormatError (damaged file) or
// windowed::MyException (more surveys than the front-end holds, polygons that do not fit
// the polygon store).
LoadedSearch load_search_results(const std::filesystem::path& path);

// Puts a loaded search into the state: key, title, database id, id type, kind (kept when the
// file's id names no known kind), polygons, results and both limits.
void apply_loaded_search(TFrontEndState& state, LoadedSearch loaded);

// ReadMgnFile: reads the file into the state; on failure shows "Get .mgn info ERROR!" and
// the message after a beep, leaves the state as it was and gives false.
bool ReadMgnFile(TFrontEndState& state, const std::filesystem::path& path);

}  // namespace tamvok::frontend
