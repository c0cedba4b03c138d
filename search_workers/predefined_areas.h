// Predefined areas of a database (<dbid>.arf in the inventory folder, each with an area list
// <area key>.are naming the surveys of the area by inventory location). GET_AREAS_FILE finds
// an area that holds every vertex of the search polygons, so that the search walks only the
// surveys of its list; SET_UP_AREAS_RUN sets up the maintainer's areas run, which takes the
// area named by the search key as its only polygon and writes the locations of the matching
// surveys into a new area list <WORK><key>.are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "formats/area_files.h"
#include "search_workers/search_args.h"
#include "search_workers/search_polygons.h"

namespace tamvok {

// The area list found by GET_AREAS_FILE.
struct AreaListInUse {
    std::filesystem::path path;
    formats::AreaList list;
};

// The first area of the area polygon file that holds every vertex of every search polygon,
// when its area list can be read and belongs to the inventory's sort date (date_sorted).
// Never fatal: nothing when the file, the area or its list is missing, damaged or of
// another sort date, or when the area's key does not name a file of the inventory folder
// (the search then walks the whole inventory). With the debug flag the
// steps are written to the diagnostics.
std::optional<AreaListInUse> GET_AREAS_FILE(TamvokInterface& ti, const SearchArgs& args,
                                            const SearchArea& area, int32_t date_sorted);

// The area list an areas run writes in place of the search results file.
struct AreasRun {
    std::string area_key;  // the search key in lower case, 8 characters
    std::unique_ptr<formats::AreaListWriter> list;
};

// Fatal messages of the areas run.
inline constexpr std::string_view kAreaKeyMismatch = "SORRY, Search Key(1-6) must match database!";
inline constexpr std::string_view kRerunSearch = "RERUN THE SEARCH!";
inline constexpr std::string_view kNoArfFile = "ERRRRORRRR!, cannot open .arf file!";
inline constexpr std::string_view kNoArfKey = "ERROR!, cannot find .arf key:";
inline constexpr std::string_view kDamagedArf = "ERROR!, damaged .arf file: ";
inline constexpr std::string_view kWhatYouDoin = "WHAT-YOU-DOIN?";
inline constexpr std::string_view kNoResultsFile = "STOP! Unable to open Search Results file! ios=";
inline constexpr std::string_view kResultsFileTitle = "TAMVOK Program Error, Contact VASK";

// Sets up the areas run: the area named by the search key becomes the only search polygon
// (its count word as the file gives it), the POLY flag "+", the search box its box and the
// ten-degree squares those of that box; creates the area list <work folder><key>.are
// (under its temporary name in staged until the search ends) with its first lines.
void SET_UP_AREAS_RUN(TamvokInterface& ti, const SearchArgs& args, int32_t date_sorted,
                      char& poly_flag, SearchArea& area, AreasRun& run, StagedOutputs& staged);

}  // namespace tamvok
