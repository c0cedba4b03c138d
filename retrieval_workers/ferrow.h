// The hydrographic retrieval worker Ferrow (FERROW_SUBS): fetches the surveys of a
// hydrographic or Wyk search from the disc volumes, converts their positions to the
// requested horizontal datum (NAD 27 or NAD 83, through the NADCON grids and the surveys'
// own datum shifts), writes them as HYD93 (ASCII or binary), MGD77, MapInfo interchange
// or one of the four XYZ forms, and writes back into the search results how many records
// each survey delivered and in which datum, and into the header file the datum line of
// each survey.
//
// Command line: the fourteen retrieval arguments (download_args.h). The run ends through
// the completion file DOWNLOAD.FIN in the search folder.
//
// Beyond the bare routine:
//   - every output write is checked, flush and close included; a failed write ends the run
//     with ERROR naming the file and the survey; the unfinished survey's own file is
//     removed and a "Single" file is cut back to the surveys whose counts are written;
//   - the NADCON grids are read (and checked) only when a datum shift is asked for;
//   - the header file is the one of the database's kind (.h93 or .h04) and is checked for
//     its size (one header per survey line) and layout before the first survey;
//   - a survey whose NADCON shift at its centre (the shift of its records outside every
//     grid) cannot be computed is an impossible conversion, like a survey outside every
//     grid: nothing is delivered with an invented shift;
//   - per-survey output names are non-empty plain file names, unique within the run (a
//     repeated name gets "_2", "_3"... before its extension); a survey whose id holds a path
//     separator is skipped;
//   - the MapInfo header states the datum of the positions delivered, and each row the
//     datum code of its delivered positions; the first datum of the two-datum XYZ form is
//     the datum of the positions as stored;
//   - points without a depth are never written as numbers;
//   - with no one to answer, a missing survey file is skipped (count 0), the impossible
//     conversions are answered "no to all", and the END message lists what was skipped and
//     why; the maintainer question of the two-datum form takes No.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/hydro_survey.h"
#include "formats/mapinfo_output.h"
#include "formats/output_file.h"
#include "numerics/area_geometry.h"
#include "numerics/nadcon_shift.h"
#include "retrieval_workers/download_args.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok::retrieval {

// Window texts of the run.
inline constexpr std::string_view kFerrowTitle = "TAMVOK Hydrographic CD Download Program";
inline constexpr std::string_view kFerrowHeading = "HYDROGRAPHIC SURVEYS DOWNLOAD";
inline constexpr std::string_view kFerrowTask = "DOWNLOAD";
inline constexpr std::string_view kFerrowCompleteTitle = "TAMVOK DOWNLOAD COMPLETE!";
inline constexpr std::string_view kFerrowNoData =
    "Sorry, No Data from Search found on TAMVOK CD/DVD";
inline constexpr std::string_view kFerrowCheckHeaders =
    "Check All Headers for Horizontal Datum of Output Records!";
// Line end inside a message.
inline constexpr std::string_view kMessageLineEnd = "\r\n";

// Horizontal datum codes the driver decides with.
namespace datum_code {
inline constexpr std::string_view kNone = "ZUV00";        // no NADCON conversion
inline constexpr std::string_view kImpossible = "ZUV??";  // conversion impossible
inline constexpr std::string_view kNad27 = "ZUV06";
inline constexpr std::string_view kNad83 = "ZUV31";
inline constexpr std::string_view kWgs84 = "ZUV34";
inline constexpr std::string_view kUndetermined = "ZUVXX";
}  // namespace datum_code

inline constexpr size_t kDatumCodeWidth = 5;
inline constexpr size_t kDatumNameWidth = 34;

// The name of a requested datum (34 characters): "North American Datum 1927" for ZUV06,
// "North American Datum 1983" for ZUV31, blanks for ZUV00.
std::string hdatum_name(DatumKind hdatum);
// The direction of the NADCON shift towards a requested datum (ZUV31 forward, ZUV06
// inverse; ZUV00 needs none).
NadconDirection hdatum_direction(DatumKind hdatum);

// One output kind: the file type word with its file extension, its format name (as the
// closing message shows it, 12 characters), its form and the line that announces it.
struct FerrowOutputKind {
    FileTypeKind type = FileTypeKind::kA93;
    bool two_datum = false;  // dfXYA in the maintainer's two-datum form
    std::string extension;   // ".a93", ".b93", ".a77", ".mid", ".xyz", ".asc"
    std::string format_name;
    bool standard = true;  // standard or truncated record (dfA77, dfA93)
    std::string description;
};
// The kind of the options (FileType, Fields, xyzUnits); nothing for a format Ferrow does
// not write (dfC77).
std::optional<FerrowOutputKind> ferrow_output_kind(const TDownloadOptions& options, bool two_datum);

// The datum decision of one survey.
enum class DatumOutcome {
    kNone,             // delivered in its own datum
    kConvert,          // NADCON in the request's direction
    kShiftAndConvert,  // the survey's own shift, then NADCON forward
    kShiftOnly,        // the survey's own shift only (to NAD 27)
    kImpossible,
};

struct SurveyDatumDecision {
    DatumOutcome outcome = DatumOutcome::kNone;
    // "ZUV00" (no NADCON), "ZUV??" (impossible) or the requested datum.
    std::string conversion{datum_code::kNone};
    DatumArea records;  // the datum the records are delivered in (code 5, name 34)
    bool survey_shift = false;

    bool operator==(const SurveyDatumDecision&) const = default;
};

// The decision table: hdatum is ZUV06 or ZUV31; records = the datum in the survey's records
// (code and name); area = the datum area of the survey's centre (FIND_HDATUM_FILE);
// no_shift = both of the survey's shift values are 0.
SurveyDatumDecision decide_survey_datum(DatumKind hdatum, const DatumArea& records,
                                        const DatumArea& area, bool no_shift);

// One record as the writers take it.
struct FerrowRecord {
    int32_t lat_udeg = 0;  // after the datum conversion, millionths of a degree
    int32_t lon_udeg = 0;
    int32_t depth_dm = formats::kHydroNoDepth;
    int16_t code = formats::kSoundingCartoCode;  // as stored (711 for .m93 records)
    int16_t water_level = 0;
    int16_t carto_code = formats::kSoundingCartoCode;
    int32_t orig_lat_udeg = 0;  // as stored
    int32_t orig_lon_udeg = 0;

    bool sounding() const { return carto_code == formats::kSoundingCartoCode; }
    bool operator==(const FerrowRecord&) const = default;
};

struct GetRecResult {
    bool eof = false;   // recno lies beyond the last record
    bool keep = false;  // the record is to be written
    FerrowRecord record;
    bool out_of_bounds = false;  // NADCON found no shift for it (the fallback was used)
};

// What GET_REC does to each record of a survey (set per survey by the driver).
struct RecordSelection {
    std::string params = "11111111";  // character 1 soundings, 2 features
    SurveyDatumShift datum;           // survey shift, NADCON conversion and fallback
    NadconGrids* grids = nullptr;     // needed when datum.convert

    // The search polygons a kept record must lie in; none (or a list without polygons):
    // no polygon test. The list must outlive the selection.
    void use_polygons(const POLYGON_LIST* list);
    bool polygon_test() const { return polygons_ != nullptr; }

  private:
    friend GetRecResult GET_REC(formats::HydroSurveyReader&, int32_t, const RecordSelection&);
    const POLYGON_LIST* polygons_ = nullptr;
    std::vector<PolygonEntry> entries_;
};

// GET_REC: reads record recno (from 1) of the open survey file, splits its code, applies
// the parameter selection, the datum conversion and the polygon test. Throws
// formats::FormatError for a record that cannot be read (a partial record at the end).
GetRecResult GET_REC(formats::HydroSurveyReader& file, int32_t recno,
                     const RecordSelection& selection);

// The fields of a survey's search-result line that the writers carry: views of texts that
// outlive the survey's records (the survey's list entry and the run's own).
struct FerrowSurveyFields {
    std::string_view id;              // records' id: Wyk number (Wyk database) or survey id, 8
    std::string_view survey_id;       // 8
    std::string_view wyk_number;      // 8
    std::string_view records_datum;   // datum code of the delivered positions, 5
    std::string_view stored_datum;    // datum code of the positions as stored, 5
    std::string_view sounding_datum;  // columns 109-114
    char source_letter = ' ';         // column 84
    int32_t scale = 0;                // columns 115-122
    std::string_view platform;        // columns 85-108
};

// One open output (a single file or one survey's), writing the records of its kind.
class FerrowOutput {
  public:
    // Creates the file (for dfMID the .mif with its header, then the .mid). mapinfo_layout
    // and mapinfo_datum serve dfMID only; block_bytes is the files' block (0: the output
    // files' own choice). Throws formats::FormatError when a file cannot be created.
    FerrowOutput(const std::filesystem::path& path, const FerrowOutputKind& kind,
                 std::string_view fields, double depth_factor,
                 formats::MapInfoLayout mapinfo_layout, int mapinfo_datum, size_t block_bytes = 0);
    ~FerrowOutput();
    FerrowOutput(const FerrowOutput&) = delete;
    FerrowOutput& operator=(const FerrowOutput&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The .mif beside a dfMID output; empty otherwise.
    const std::filesystem::path& mif_path() const { return mif_path_; }

    // Writes a kept record when its kind takes it: dfA77 and dfMID soundings only, the
    // XYZ forms records with a depth, the others every record. True when written. Throws
    // formats::FormatError when the write fails.
    bool write(const FerrowRecord& record, const FerrowSurveyFields& survey);
    // Closes (reporting a failed flush or close through formats::FormatError).
    void close();
    // Closes and deletes the files.
    void discard();
    // The files and the bytes written to each so far.
    std::vector<formats::FileLength> lengths() const;
    // The bytes of the same files, into a vector the caller keeps.
    void progress(std::vector<formats::OutputBytes>& into) const;

  private:
    struct Writers;
    std::filesystem::path path_;
    std::filesystem::path mif_path_;
    FerrowOutputKind kind_;
    double depth_factor_;
    formats::MapInfoLayout mapinfo_layout_;
    std::unique_ptr<Writers> writers_;
};

// Per-survey output names: the record's name (Wyk number or survey id, trailing blanks
// cut) and the extension. A name that is empty or holds "/" or "\" is refused; a name
// already given in the run (compared without regard to case) gets "_2", "_3", ... before
// the extension.
class OutputNames {
  public:
    // The file name, or nothing when refused.
    std::optional<std::string> take(std::string_view name, std::string_view extension);
    // Whether name can name an output file at all.
    static bool usable(std::string_view name, std::string_view extension);

  private:
    std::vector<std::string> taken_;  // lower case
};

// The whole run of Ferrow, from the help page to the closing box (which ends it with
// ProgramStop).
void run_ferrow(TamvokInterface& ti);

}  // namespace tamvok::retrieval
