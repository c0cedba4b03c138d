// A driver of the retrieval frame for the tests: reads the fourteen retrieval arguments,
// orders the surveys of the search results and locates the disc volume of each survey in
// fetch order, writing what it found to <search folder><key>.frame:
//   ARGS lines (the derived arguments), COUNTS (polygons, vertices, survey lines, listed
//   surveys), then one FETCH line per survey: position in fetch order, id, survey id,
//   VOLDIR, line record, centre latitude and longitude, first and last record, volume id,
//   the volume folder and the survey's data folder.
// Without a search results file it ends after the arguments. Trackline databases run as
// Tisselm, the others as Ferrow.
#include <filesystem>
#include <fstream>

#include "formats/format_error.h"
#include "formats/search_results.h"
#include "formats/volume_marker.h"
#include "platform/paths.h"
#include "retrieval_workers/download_args.h"
#include "retrieval_workers/survey_order.h"
#include "retrieval_workers/volume_location.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval;
namespace fs = std::filesystem;

void drive(TamvokInterface& ti) {
    ti.TITLE_BOX("TAMVOK Retrieval Frame Driver", "RETRIEVAL FRAME DRIVER", "DOWNLOAD");
    RetrievalWorker worker = !ti.args().empty() && ti.args()[0].rfind("trk", 0) == 0
                                 ? RetrievalWorker::kTisselm
                                 : RetrievalWorker::kFerrow;
    DownloadState state;
    DOWNLOAD_SUBS::GET_ARGS(ti, state, worker);
    DOWNLOAD_SUBS::open_diagnostics_file(ti, state);
    const DOWNLOAD_ARGS& a = state.args;

    std::ofstream report(platform::join(state.search_folder, a.SearchKey + ".frame"),
                         std::ios::binary | std::ios::trunc);
    report << "ARGS DataBase=" << a.DataBase << "|SearchKey=" << a.SearchKey
           << "|PathSoft=" << a.PathSoft << "|PathWork=" << a.PathWork << "|PathUser=" << a.PathUser
           << "|FileUser=" << a.FileUser << "\n";
    const TDownloadOptions& o = a.options;
    report << "ARGS Carter=" << o.Carter << "|FileStyle=" << o.FileStyle
           << "|FileType=" << o.FileType << "|Fields=" << o.Fields << "|HDATUM=" << o.HDATUM
           << "|Params=" << o.Params << "|xyzSign=" << o.xyzSign << "|xyzUnits=" << o.xyzUnits
           << "\n";
    report << "ARGS korect=" << state.korect << "|parsel=" << state.parsel << "|swap=" << state.swap
           << "|debug=" << state.debug << "|chk=" << state.diagnostics_to_file
           << "|PathData=" << state.PathData << "|search=" << state.search_folder
           << "|ini=" << state.ini_path << "\n";
    report.flush();

    fs::path results = platform::join(a.PathWork, a.SearchKey + ".mgn");
    std::error_code ec;
    if (!fs::exists(results, ec)) ti.finish("FRAME ARGUMENTS READ", "TAMVOK DOWNLOAD COMPLETE!");

    std::optional<formats::MgnKind> kind = formats::mgn_kind_of_database(a.DataBase);
    std::optional<formats::MgnDirectFile> file;
    try {
        file.emplace(results, formats::mgn_line_width(*kind));
    } catch (const formats::FormatError& e) {
        ti.fatal(e.what(), "SEARCH RESULTS FILE OPEN ERROR!");
    }
    SearchResultsCounts counts = DOWNLOAD_SUBS::count_search_results(ti, state, *file);
    report << "COUNTS " << counts.polygons << " " << counts.vertices << " " << counts.polygon_words
           << " " << counts.survey_lines << " " << counts.listed_surveys << " " << counts.end_record
           << "\n";
    SURVEY_LIST list = DOWNLOAD_SUBS::SORTEM(ti, state, *file);
    report << "POLYGONS " << state.polygons.npoly;
    for (float w : state.polygons.words) report << " " << w;
    report << "\n";
    for (size_t k = 0; k < list.size(); ++k) {
        const SurveyListEntry& e = list.fetch(k);
        std::string volume = formats::volume_id_for_survey(a.DataBase, e.voldir);
        DOWNLOAD_SUBS::ensure_volume(ti, state, volume);
        report << "FETCH " << k + 1 << " " << e.id << " " << e.survey_id << " " << e.voldir << " "
               << e.line_record << " " << e.centre_lat_cdeg << " " << e.centre_lon_cdeg << " "
               << e.first_record << " " << e.last_record << " " << volume << " "
               << state.volume_folder << " " << DOWNLOAD_SUBS::path_data_for(state, e.voldir)
               << "\n";
        report.flush();
    }
    ti.finish("FRAME DONE", "TAMVOK DOWNLOAD COMPLETE!");
}

}  // namespace

int main(int argc, char** argv) {
    return tamvok::run_worker(argc, argv, drive);
}
