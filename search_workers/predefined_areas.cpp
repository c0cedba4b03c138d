/*
 * Connects a search with the predefined area polygons of an inventory, in two opposite directions.
 * GET_AREAS_FILE looks for an area that contains the search polygons and loads its stored list,
 * treating every failure as "no list". SET_UP_AREAS_RUN prepares the run that produces such a
 * list: it takes the area named by the search key, opens the list writer and makes that polygon
 * the search area, and here a failure is fatal. The inventory's sort date ties the two together,
 * being written with the list and compared when it is read.
 */
#include "search_workers/predefined_areas.h"

#include <cerrno>
#include <system_error>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "worker_common/strings.h"

namespace tamvok {

namespace fs = std::filesystem;
using formats::format_a;
using formats::format_f;
using formats::format_i;

namespace {

// Flattens the vertices into latitude, longitude pairs, the order in which area_holds also reads
// the search polygons.
std::vector<float> area_words(const formats::PredefinedArea& area) {
    std::vector<float> words;
    for (const formats::AreaVertex& v : area.vertices) {
        words.push_back(static_cast<float>(v.lat_deg));
        words.push_back(static_cast<float>(v.lon_deg));
    }
    return words;
}

// Every vertex of every search polygon inside the area.
bool area_holds(const formats::PredefinedArea& area, const SearchArea& search) {
    const std::vector<float> words = area_words(area);
    const auto n = static_cast<int16_t>(area.count_word());
    for (const PolygonEntry& polygon : walk_polygons(search.polygons)) {
        std::span<const float> v = polygon_vertices(search.polygons, polygon);
        // Steps by pairs; the bound keeps v[i + 1] inside the span even if the word count were
        // odd.
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (!POLY_PT(n, words, v[i], v[i + 1])) return false;
        }
    }
    return true;
}

}  // namespace

// Returns nothing when no area fits or a file cannot be used. The reasons are reported only in
// debug mode, so otherwise the caller sees just the empty result.
std::optional<AreaListInUse> GET_AREAS_FILE(TamvokInterface& ti, const SearchArgs& args,
                                            const SearchArea& area, int32_t date_sorted) {
    auto note = [&](const std::string& text) {
        if (args.debug) diagnostic(ti, text);
    };
    const fs::path arf = args.inventory_file(formats::kAreaPolygonExtension);
    std::unique_ptr<formats::AreaPolygonReader> reader;
    try {
        reader = std::make_unique<formats::AreaPolygonReader>(arf);
    } catch (const formats::FormatError&) {
        note("ERROR Unable to open .ARF file!");
        return std::nullopt;
    }

    formats::PredefinedArea found;
    for (;;) {
        // Declared outside the try block so that the handler can still name the key of the area
        // being read.
        formats::PredefinedArea candidate;
        try {
            if (!reader->next(candidate)) {
                note("end of .arf file");
                return std::nullopt;
            }
        } catch (const formats::FormatError& e) {
            note("ERROR in reading " + format_a(candidate.key, 8) + " poly pt, ios=1 " + e.what());
            return std::nullopt;
        }
        note(format_a(candidate.key, 8) + format_i(candidate.count_word(), 4) + " arf!");
        // The first area that fits is taken, so the order of the .arf file decides between
        // overlapping areas; no smaller one is sought.
        if (area_holds(candidate, area)) {
            found = std::move(candidate);
            break;
        }
    }

    std::string list_name;
    try {
        list_name = formats::area_list_file_name(found.key);
    } catch (const formats::FormatError& e) {
        note(std::string("ERROR, unable to open ") + e.what());
        return std::nullopt;
    }
    const fs::path are = data_file(args.PathInv, list_name);
    AreaListInUse in_use{are, {}};
    try {
        in_use.list = formats::read_area_list(are);
    } catch (const formats::FormatError& e) {
        note("ERROR, unable to open " + format_a(found.key, 8) + ".are, ios=1 " + e.what());
        return std::nullopt;
    }
    // A list made under another sort date belongs to a different state of the inventory and is
    // refused, even though it was read without error.
    if (in_use.list.date_sorted != date_sorted) {
        note("ERROR, wrong .are file, inv,are dates:" + format_i(date_sorted, 9) +
             format_i(in_use.list.date_sorted, 9));
        return std::nullopt;
    }
    note("Use AREAS file:" + format_a(found.key, 8) + ".arf.arf.are!!!");
    return in_use;
}

void SET_UP_AREAS_RUN(TamvokInterface& ti, const SearchArgs& args, int32_t date_sorted,
                      char& poly_flag, SearchArea& area, AreasRun& run,
                      StagedOutputs& staged) {
    run.area_key = args.SearchKey;
    LOWERCASE(run.area_key);
    // The lower-cased key must begin with the database name, which therefore has to be six
    // lower-case characters for the run to go on.
    if (run.area_key.compare(0, 6, args.DataBase) != 0) ti.fatal(kAreaKeyMismatch, kRerunSearch);

    const fs::path arf = args.inventory_file(formats::kAreaPolygonExtension);
    std::unique_ptr<formats::AreaPolygonReader> reader;
    try {
        reader = std::make_unique<formats::AreaPolygonReader>(arf);
    } catch (const formats::FormatError&) {
        // The code below uses reader without a test, so it depends on fatal not returning.
        ti.fatal(kNoArfFile, kWhatYouDoin);
    }

    ti.window().write_line(" AREA POLYGON:");
    formats::PredefinedArea found;
    try {
        bool have = false;
        while (!have && reader->next(found)) have = format_a(found.key, 8) == run.area_key;
        if (!have) ti.fatal(std::string(kNoArfKey) + run.area_key, kWhatYouDoin);
    } catch (const formats::FormatError& e) {
        ti.fatal(std::string(kDamagedArf) + e.what(), kWhatYouDoin);
    }

    try {
        // The writer gets a staged path rather than the work file's own name, and stores the area
        // and sort date that GET_AREAS_FILE later relies on.
        run.list = std::make_unique<formats::AreaListWriter>(
            staged.stage(args.work_file(formats::kAreaListExtension)), found, date_sorted);
    } catch (const formats::FormatError&) {
        ti.fatal(std::string(kNoResultsFile) + format_i(errno, 4), kResultsFileTitle);
    }

    poly_flag = '+';
    // Replaces any area set by the criteria with a single polygon: one count word, then two words
    // per vertex, so four vertices give nine words.
    area = SearchArea{};
    area.polygons.npoly = 1;
    area.polygons.words.push_back(static_cast<float>(found.count_word()));
    int32_t npt = 0;
    for (const formats::AreaVertex& vertex : found.vertices) {
        const auto lat = static_cast<float>(vertex.lat_deg);
        const auto lon = static_cast<float>(vertex.lon_deg);
        area.polygons.words.push_back(lat);
        area.polygons.words.push_back(lon);
        ti.window().write_line(format_f(lat, 9, 3) + format_f(lon, 10, 3));
        // The ordinal passed is incremented first, so the first vertex arrives as number 1.
        UPDATE_LIMITS(lat, lon, area.search_box, ++npt);
    }
    // Must follow the loop, because the squares are derived from the box that the vertices have
    // just completed.
    TENID(area.search_box, area.squares);
}

}  // namespace tamvok
