// The trackline retrieval worker Tisselm (TISSELM_SUBS): fetches the surveys of a trackline
// search from the disc volumes, unpacks their compressed .c77 records, keeps those inside
// the search polygons that carry the wanted parameters, gives records that have a two-way
// travel time but no corrected depth a depth from Carter's tables (or 1500 m/s), writes
// them as MGD77, HYD93 (ASCII or binary), MapInfo interchange or XYZ, and writes the number
// of records delivered into columns 25-31 of each survey's line of the search results.
// In maintainer mode (a search title beginning "_") it can instead re-write the compressed
// disc files under a copy of a disc volume.
//
// Command line: the fourteen arguments of the retrieval workers (download_args.h). The run
// ends through DOWNLOAD.FIN in the search folder.
//
// Beyond the bare routine:
//   - Carter's tables and the search results (with every survey's record range and output
//     name) are opened and checked before any output file is created;
//   - every output write is checked, at flush and close too: a failure ends the run with
//     ERROR naming the file and the survey, never with the closing message;
//   - the value of an XYZ or MapInfo output is chosen once (select_trackline_value) for the
//     announcement, the check at start and the writers; a form without a value is refused;
//   - per-survey output names are plain file names and unique within the run;
//   - the maintainer re-write names its files by survey id, writes each file anew through a
//     temporary file that replaces the old one only when complete, names the re-write folder
//     in its closing message, and a dry run ("Skip writing Output Files?") leaves the search
//     results untouched; with no one to answer, the maintainer questions take "No".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/c77_survey.h"
#include "formats/output_file.h"
#include "formats/xyz_output.h"
#include "numerics/area_geometry.h"
#include "numerics/carter.h"
#include "retrieval_workers/download_args.h"
#include "retrieval_workers/survey_order.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok::retrieval {

// The closing message is held in a field of this width (padded, never cut).
inline constexpr size_t kTisselmMessageWidth = 240;
// The volume id of the trackline disc volumes, without its two-digit number.
inline constexpr std::string_view kTracklineVolumePrefix = "TRKRUX";
// A search made with this id type names per-survey outputs by Vask number.
inline constexpr std::string_view kVaskIdType = "vaskids";

// Refusals at start of a form that has no value column.
inline constexpr std::string_view kXyzFieldsError = "XYZ Fields Error, Please contact VASK!";
inline constexpr std::string_view kMapInfoFieldsError =
    "MapInfo Fields Error, Please contact VASK!";
inline constexpr std::string_view kProgramErrorTitle = "TAMVOK PROGRAM ERROR!";

// The output of a run, chosen once from the format word and the field mask.
struct TisselmOutput {
    FileTypeKind type = FileTypeKind::kA77;
    std::string extension;    // ".a77", ".a93", ".b93", ".mid", ".xyz", ".c77"
    std::string format_name;  // 12 characters, blank-padded: "MGD77       "
    char rec_typ = 's';       // 's' standard record, 't' truncated (MGD77, HYD93 ASCII)
    // The window lines that announce the form.
    std::vector<std::string> window_lines;
    // XYZ and MapInfo: the value written, and for XYZ the depth scale (sign and unit).
    std::optional<formats::TracklineValue> value;
    double depth_scale = 1.0;
};

// The output for the options; nothing for an XYZ or MapInfo form whose field mask selects
// no value (kXyzFieldsError, kMapInfoFieldsError). The maintainer re-write ("dfC77")
// takes the options as the driver has set them for it.
std::optional<TisselmOutput> tisselm_output(const TDownloadOptions& options);

// The window lines of a parameter selection: "Downloading only records containing:" and
// one line per selected position of the 8-character parameter mask.
std::vector<std::string> parameter_selection_lines(std::string_view params);
// "Output Single File with all Survey Data" and its siblings.
std::string file_style_line(FileStyleKind style);

// The name of a survey's own output file (without extension): the Vask number for a search
// made with the id type "vaskids", else the survey id; always the survey id for the
// maintainer re-write. Trailing blanks cut.
std::string survey_output_name(const SurveyListEntry& survey, std::string_view id_type,
                               bool rewrite);

// The layout of a re-written .c77 file: the survey's own, except that a survey with travel
// times and no corrected depths gets every field when Carter's correction is on, so that
// the computed depth and its correction code fit.
formats::C77Mask c77_rewrite_mask(const formats::C77Mask& survey_mask, char korect);

// What UNCOMPACT needs besides the record; fixed for the run.
struct UncompactSettings {
    POLYGON_LIST polygons;  // no polygon: no area test
    std::string params = std::string(option_word::kAllParams);
    char parsel = 'n';  // 'n': no parameter selection
    char korect = 'n';  // 'n': no Carter correction
    bool swap = false;  // the byte-swap switch
    bool debug = false;
};

// What UNCOMPACT found wrong with a record of a damaged survey file.
struct RecordDamage {
    bool position = false;     // a latitude beyond 90 or a longitude beyond 180 degrees
    bool text_fields = false;  // control or non-ASCII bytes in a text field (blanked)
};

namespace TISSELM_SUBS {

// UNCOMPACT for one run: the search polygons walked once, Carter's tables when the
// correction is on.
class Uncompactor {
  public:
    // carter must be given (and outlive this) when settings.korect is not 'n'.
    Uncompactor(UncompactSettings settings, const CarterCorrector* carter);

    const UncompactSettings& settings() const { return settings_; }

    // Is the position (1/100000 degree) inside one of the search polygons? Always true
    // without polygons.
    bool inside_area(int32_t lat_e5deg, int32_t lon_e5deg) const;

    // Unpacks record (mask.record_length() bytes) into values: the corrected depth and its
    // correction code are reset first; a record whose position cannot be one (damage) or
    // that lies outside every polygon returns false with nothing more decoded; the present
    // fields are read, a text field's control or non-ASCII bytes blanked (damage); the
    // record is kept when there is no parameter selection or a selected value is present;
    // a travel time without a corrected depth gets Carter's depth (code "63") or the
    // 1500 m/s depth (code "97", with its note appended to window). Returns keep; what was
    // damaged goes to damage when given.
    bool UNCOMPACT(std::string_view cruise_id, const formats::C77Mask& mask, const uint8_t* record,
                   formats::MGD77_VALUES& values, std::vector<std::string>& window,
                   RecordDamage* damage = nullptr) const;

  private:
    UncompactSettings settings_;
    std::vector<PolygonEntry> polygons_;
    const CarterCorrector* carter_;
};

// WRITE_C77: appends record recno of a re-written .c77 file, packed from values in the
// layout of mask. False, with the window line in window and nothing written, when the
// packed length differs from reclen or recno is not the file's next record. Throws
// formats::FormatError when the write fails.
bool WRITE_C77(std::string_view cruise_id, int32_t recno, const formats::C77Mask& mask,
               size_t reclen, const formats::MGD77_VALUES& values, formats::OutputFile& out,
               std::string& window);

}  // namespace TISSELM_SUBS

// The whole run of Tisselm, from the help page to the closing box (which ends it with
// ProgramStop).
void run_tisselm(TamvokInterface& ti);

}  // namespace tamvok::retrieval
