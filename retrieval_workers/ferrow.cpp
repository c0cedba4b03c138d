/*
 * Delivers the hydrographic surveys listed in a search's results file as output files of one
 * chosen format, either a single file for the run or one file per survey. Control enters at
 * run_ferrow and passes to FerrowRun::run, which reads the arguments and results, fixes the output
 * kind, opens headers and shift grids when a datum is requested, and then calls survey() for each
 * list entry. survey() settles the datum, then loops: GET_REC reads, filters and shifts a record,
 * and FerrowOutput::write hands it to the writer of the format. The survey's count and datum go
 * back to the results file only once its records have left the output's buffers. That is why the
 * single output is opened before the count lines are set up and closed before the last counts are
 * written; close_on_error keeps the same order when a run stops early.
 */
#include "retrieval_workers/ferrow.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/header_set.h"
#include "formats/hyd93_output.h"
#include "formats/mgd77_record.h"
#include "formats/output_file.h"
#include "formats/search_results.h"
#include "formats/xyz_output.h"
#include "platform/paths.h"
#include "retrieval_workers/survey_counts.h"
#include "retrieval_workers/survey_order.h"
#include "retrieval_workers/volume_location.h"
#include "worker_common/startup_menus.h"

namespace tamvok::retrieval {

namespace {

namespace fs = std::filesystem;
namespace mgn = formats::mgn;
namespace dc = datum_code;
using formats::format_a;
using formats::format_i;
using formats::FormatError;

constexpr std::string_view kNad27Name = "North American Datum 1927";
constexpr std::string_view kNad83Name = "North American Datum 1983";

// The codes of the local datums whose surveys carry their own shift to NAD 27.
constexpr std::string_view kLocalDatums[] = {"ZUV01", "ZUV02", "ZUV03", "ZUV04",
                                             "ZUV05", "ZUV30", "ZUV33"};

// Status of a record cut short by the end of its file.
constexpr int kShortRecordStatus = 67;

constexpr std::string_view kIncompleteTitle = "OUTPUT FILES INCOMPLETE!";
constexpr std::string_view kWriteErrorTitle = "Error in writing to Output file !";
constexpr std::string_view kHeadersOpenTitle = "SEARCH HEADERS FILE OPEN ERROR!";
constexpr std::string_view kRerunHeaders =
    "Please Re-Run TAMVOK Program Headers in Main TAMVOK Window";

std::string trimmed(std::string_view text) {
    return std::string(formats::trim(text));
}

std::string lower(std::string text) {
    // The cast to unsigned char is required: std::tolower is undefined for a negative value other
    // than EOF, which a plain char above 127 can become.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Compares exactly, so a blank-padded code would not match; decide_survey_datum passes the trimmed
// code.
bool is_local_datum(std::string_view code) {
    return std::find(std::begin(kLocalDatums), std::end(kLocalDatums), code) !=
           std::end(kLocalDatums);
}

// A datum given only by its code: the code, blank-padded, is also its name.
DatumArea datum_of_code(std::string_view code) {
    return {format_a(code, kDatumCodeWidth), format_a(code, kDatumNameWidth)};
}

// kZUV00, no datum requested, leaves the switch and yields the "none" code, the same code survey()
// tests for to leave the conversion off.
std::string hdatum_code(DatumKind hdatum) {
    switch (hdatum) {
        case DatumKind::kZUV06:
            return std::string(dc::kNad27);
        case DatumKind::kZUV31:
            return std::string(dc::kNad83);
        case DatumKind::kZUV00:
            break;
    }
    return std::string(dc::kNone);
}

// Gives the number alone for 0, and otherwise the number followed by the system's text in
// parentheses, so a failure that set no errno reads just "0".
std::string system_reason(int error) {
    return std::to_string(error) +
           (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : "");
}

}  // namespace

// The result is kDatumNameWidth characters long in each case, blank for kZUV00, so it can stand
// beside names made by datum_of_code.
std::string hdatum_name(DatumKind hdatum) {
    switch (hdatum) {
        case DatumKind::kZUV06:
            return format_a(kNad27Name, kDatumNameWidth);
        case DatumKind::kZUV31:
            return format_a(kNad83Name, kDatumNameWidth);
        case DatumKind::kZUV00:
            break;
    }
    return std::string(kDatumNameWidth, ' ');
}

// The direction says nothing about whether to convert: kZUV00 also gives kToNad83.
// RecordSelection's datum.convert is the separate switch for that.
NadconDirection hdatum_direction(DatumKind hdatum) {
    return hdatum == DatumKind::kZUV06 ? NadconDirection::kFromNad83 : NadconDirection::kToNad83;
}

// Returns nullopt for an unrecognised file type and for kC77, and choose_output stops the run on
// it. two_datum has an effect for kXYA alone; with other types it is ignored.
std::optional<FerrowOutputKind> ferrow_output_kind(const TDownloadOptions& options,
                                                   bool two_datum) {
    std::optional<FileTypeKind> type = options.file_type();
    if (!type) return std::nullopt;
    FerrowOutputKind k;
    k.type = *type;
    const std::string unit = formats::xyz_unit_word(options.xyzUnits);
    auto xyz = [&](formats::XyzForm form) {
        k.extension = ".xyz";
        k.format_name = "X,Y,Z";
        k.description =
            formats::xyz_announcement(form, formats::TracklineValue::kCorrectedDepth, unit);
    };
    switch (*type) {
        case FileTypeKind::kA77:
            k.extension = ".a77";
            k.format_name = "MGD77";
            // The field mask decides between the standard and the truncated wording: it is
            // standard when the fields chosen leave the MGD77 mask in its standard form.
            k.standard = formats::Mgd77Mask::from_fields(options.Fields).standard();
            k.description = k.standard ? "Standard MGD77 Format" : "Truncated MGD77 Format";
            break;
        case FileTypeKind::kA93:
            k.extension = ".a93";
            k.format_name = "HYD93";
            k.standard = formats::Hyd93Mask::from_fields(options.Fields).standard();
            k.description = k.standard ? "Standard HYD93 Format" : "Truncated HYD93 Format";
            break;
        case FileTypeKind::kB93:
            k.extension = ".b93";
            k.format_name = "Binary HYD93";
            k.description = "Binary HYD93 Format";
            break;
        case FileTypeKind::kMID:
            k.extension = ".mid";
            k.format_name = "ASCII MapInf";
            k.description = "ASCII MapInfo Format";
            break;
        case FileTypeKind::kXYA:
            // The two-datum form takes the .asc extension instead of .xyz, and FerrowOutput later
            // picks its own writer for it from k.two_datum.
            if (two_datum) {
                k.two_datum = true;
                k.extension = ".asc";
                k.format_name = "d_o,X,Y,d_t,";
                k.description =
                    "SPECIAL Format: lonorig,latorig,lon-shifted,lat-shifted,depth in " + unit;
            } else {
                xyz(formats::XyzForm::kAscii);
            }
            break;
        case FileTypeKind::kXYI:
            xyz(formats::XyzForm::kInt32);
            break;
        case FileTypeKind::kXYD:
            xyz(formats::XyzForm::kFloat64);
            break;
        case FileTypeKind::kXYS:
            xyz(formats::XyzForm::kFloat32);
            break;
        case FileTypeKind::kC77:
            return std::nullopt;
    }
    // Padding to 12 makes "MGD77" five letters and seven blanks. closing_message trims these
    // blanks for a single file and keeps them for one file per survey.
    k.format_name = format_a(k.format_name, 12);
    return k;
}

// Weighs the requested datum against the datum of the records, the datum area at the survey's
// centre and whether the survey has a shift of its own. Example: NAD 83 requested, records in
// ZUV05 and a nonzero shift gives kShiftAndConvert with survey_shift set; the same survey with
// no_shift gives kImpossible. Whatever returns early keeps d.records as the records' own datum.
SurveyDatumDecision decide_survey_datum(DatumKind hdatum, const DatumArea& records,
                                        const DatumArea& area, bool no_shift) {
    SurveyDatumDecision d;
    d.records = records;
    const std::string c = trimmed(records.code);
    const bool area_unknown = trimmed(area.code) == dc::kUndetermined;
    // Leaves d.records alone, so the caller can still name or deliver the survey in its original
    // datum.
    auto impossible = [&] {
        d.outcome = DatumOutcome::kImpossible;
        d.conversion = std::string(dc::kImpossible);
    };
    // Marks the records as ending in the requested datum, by code and by padded name.
    auto convert = [&](DatumOutcome outcome) {
        d.outcome = outcome;
        d.conversion = hdatum_code(hdatum);
        d.records = {hdatum_code(hdatum), hdatum_name(hdatum)};
    };
    if (hdatum == DatumKind::kZUV31) {
        // WGS 84 records count as already in NAD 83. They pass through unconverted and keep their
        // own WGS 84 code and name in the output.
        if (c == dc::kNad83 || c == dc::kWgs84) return d;
        if (c == dc::kUndetermined || area_unknown) {
            impossible();
        } else if (is_local_datum(c)) {
            // A local datum reaches NAD 83 in two steps, by the survey's own shift to NAD 27 and
            // then by the grids. Without the first shift the second has nothing valid to start
            // from.
            if (no_shift) {
                impossible();
            } else {
                convert(DatumOutcome::kShiftAndConvert);
                d.survey_shift = true;
            }
        } else {
            // Each code not tested above is converted like NAD 27, so a code added to the system
            // needs its own case here if it must not go through the grids.
            convert(DatumOutcome::kConvert);
        }
        return d;
    }
    // Codes with no case in this branch, NAD 27 itself among them, return the decision as it
    // began, with the records' own datum.
    if (hdatum == DatumKind::kZUV06) {
        if (c == dc::kNad83) {
            if (area_unknown) {
                impossible();
            } else {
                d.outcome = DatumOutcome::kConvert;
                d.conversion = hdatum_code(hdatum);
                // The delivered datum is that of the area found at the survey's centre, not the
                // fixed NAD 27 code and name that convert() would set. The output and the header
                // line therefore carry the area's code.
                d.records = area;
            }
        } else if (c == dc::kUndetermined) {
            impossible();
        } else if (is_local_datum(c)) {
            if (no_shift) {
                impossible();
            } else {
                // The conversion code is not set here: the survey's own shift already ends in NAD
                // 27, so the NADCON grids have no part in it.
                d.outcome = DatumOutcome::kShiftOnly;
                d.records = {hdatum_code(hdatum), hdatum_name(hdatum)};
                d.survey_shift = true;
            }
        }
    }
    return d;
}

// A null list or one without polygons clears the selection, and GET_REC then keeps records
// wherever they lie. The pointer is stored, not the list, so the list must outlive this object.
// The walk is made once here so that GET_REC need not repeat it for every record.
void RecordSelection::use_polygons(const POLYGON_LIST* list) {
    polygons_ = list != nullptr && list->npoly >= 1 ? list : nullptr;
    entries_ = polygons_ != nullptr ? walk_polygons(*polygons_) : std::vector<PolygonEntry>{};
}

// Reads record recno, counted from 1, and reports one of three states: eof past the last record,
// keep for a record to deliver, or neither for one filtered out. Errors from the reader and from
// the datum shift pass through to the caller, which decides whether to go on with the next record.
GetRecResult GET_REC(formats::HydroSurveyReader& file, int32_t recno,
                     const RecordSelection& selection) {
    GetRecResult r;
    std::optional<formats::B93_RECORD> stored = file.read(recno);
    if (!stored) {
        r.eof = true;
        return r;
    }
    FerrowRecord& rec = r.record;
    // The stored position is kept beside the working one because the shift below overwrites
    // lat_udeg and lon_udeg, and the two-datum output needs both.
    rec.orig_lat_udeg = rec.lat_udeg = stored->lat_udeg;
    rec.orig_lon_udeg = rec.lon_udeg = stored->lon_udeg;
    rec.depth_dm = stored->depth_dm;
    rec.code = stored->code;
    rec.water_level = stored->water_level();
    rec.carto_code = stored->carto_code();

    // Parameter selection: character 1 soundings, character 2 features.
    const size_t which = rec.sounding() ? 0 : 1;
    // Only a '0' rejects; a missing character accepts. With params "10" soundings pass and
    // features are dropped, while with "1" or an empty text features pass too. Testing before the
    // shift keeps rejected records out of the shift failures that survey() reports.
    if (which < selection.params.size() && selection.params[which] == '0') return r;

    // The shift comes before the polygon test, so the search area is compared with the delivered
    // position and not with the stored one.
    const ShiftedPosition p =
        shift_record_position(selection.grids, selection.datum, rec.lat_udeg, rec.lon_udeg);
    rec.lat_udeg = p.lat_udeg;
    rec.lon_udeg = p.lon_udeg;
    r.out_of_bounds = p.out_of_bounds;

    if (selection.polygons_ != nullptr) {
        // Microdegrees become degrees, 41500000 giving 41.5, and are then narrowed to float. Near
        // 122 degrees neighbouring floats lie about 0.0000076 degrees apart, so a point closer
        // than that to a polygon's edge may fall on either side.
        const float lat = static_cast<float>(rec.lat_udeg / 1e6);
        const float lon = static_cast<float>(rec.lon_udeg / 1e6);
        // The first polygon that holds the point settles it, so a record inside two overlapping
        // polygons is still delivered once. A point in none of them returns with keep unset.
        for (const PolygonEntry& polygon : selection.entries_) {
            if (POLY_PT(polygon.n, polygon_vertices(*selection.polygons_, polygon), lat, lon)) {
                r.keep = true;
                return r;
            }
        }
        return r;
    }
    r.keep = true;
    return r;
}

// The writers ------------------------------------------------------------------------------

struct FerrowOutput::Writers {
    // The constructor fills one of these optionals and leaves the others empty. The methods below
    // find the writer in use by testing them, so a new format needs a member here and a branch in
    // each method.
    std::optional<formats::Hyd93AsciiWriter> a93;
    std::optional<formats::Hyd93BinaryWriter> b93;
    std::optional<formats::Mgd77Writer> a77;
    std::optional<formats::MapInfoWriter> mid;
    std::optional<formats::XyzWriter> xyz;
    std::optional<formats::XyzTwoDatumWriter> two;
};

// Opens the output at once by creating the one writer that fits the kind; a failure to open comes
// out as a FormatError, which FerrowRun::open_output turns into a message. The path and kind are
// copied, so the caller's objects need not outlive this one.
FerrowOutput::FerrowOutput(const fs::path& path, const FerrowOutputKind& kind,
                           std::string_view fields, double depth_factor,
                           formats::MapInfoLayout mapinfo_layout, int mapinfo_datum,
                           size_t block_bytes)
    : path_(path),
      kind_(kind),
      depth_factor_(depth_factor),
      mapinfo_layout_(mapinfo_layout),
      writers_(std::make_unique<Writers>()) {
    Writers& w = *writers_;
    switch (kind.type) {
        case FileTypeKind::kA93:
            w.a93.emplace(path, formats::Hyd93Style::kHydrographic, fields, block_bytes);
            break;
        case FileTypeKind::kB93:
            w.b93.emplace(path, block_bytes);
            break;
        case FileTypeKind::kA77:
            w.a77.emplace(path, formats::Mgd77Style::kHydrographic, fields, block_bytes);
            break;
        case FileTypeKind::kMID:
            w.mid.emplace(path, mapinfo_layout, std::nullopt, mapinfo_datum, block_bytes);
            // Kept apart from the writer so that finish() can find the .mif after the close. It
            // stays empty for the other formats, and finish() uses that to tell whether there is a
            // MapInfo datum to correct.
            mif_path_ = w.mid->mif_path();
            break;
        case FileTypeKind::kXYA:
            if (kind.two_datum) {
                w.two.emplace(path, block_bytes);
            } else {
                w.xyz.emplace(path, formats::XyzForm::kAscii, formats::XyzStyle::kHydrographic,
                              block_bytes);
            }
            break;
        case FileTypeKind::kXYI:
            w.xyz.emplace(path, formats::XyzForm::kInt32, formats::XyzStyle::kHydrographic,
                          block_bytes);
            break;
        case FileTypeKind::kXYD:
            w.xyz.emplace(path, formats::XyzForm::kFloat64, formats::XyzStyle::kHydrographic,
                          block_bytes);
            break;
        case FileTypeKind::kXYS:
            w.xyz.emplace(path, formats::XyzForm::kFloat32, formats::XyzStyle::kHydrographic,
                          block_bytes);
            break;
        case FileTypeKind::kC77:
            // Throwing keeps the promise that a constructed FerrowOutput has a writer.
            // ferrow_output_kind already refuses this type, so a normal run does not come here.
            throw FormatError("Cannot Write: " + path.string() +
                              " (dfC77 is not a hydrographic output format)");
    }
}

// Defined here, where Writers is a complete type, because std::unique_ptr must see the whole type
// to delete it; defaulting it in the header would not compile.
FerrowOutput::~FerrowOutput() = default;

// Returns whether the record went into the output, and survey() counts by that answer. Features
// return false for MGD77 and MapInfo, which take soundings only, so they do not inflate the count.
// Write errors leave as FormatError.
bool FerrowOutput::write(const FerrowRecord& r, const FerrowSurveyFields& survey) {
    Writers& w = *writers_;
    // Rebuilt from the working position, so the HYD93 formats receive the shifted latitude and
    // longitude with the stored depth and code.
    const formats::B93_RECORD b93{r.lat_udeg, r.lon_udeg, r.depth_dm, r.code};
    switch (kind_.type) {
        case FileTypeKind::kA93:
            w.a93->write(formats::hyd93_record_from_sounding(survey.id, b93));
            return true;
        case FileTypeKind::kB93:
            w.b93->write(b93);
            return true;
        case FileTypeKind::kA77:
            if (!r.sounding()) return false;
            w.a77->write(
                formats::mgd77_record_from_sounding(survey.id, r.lat_udeg, r.lon_udeg, r.depth_dm));
            return true;
        case FileTypeKind::kMID: {
            if (!r.sounding()) return false;
            // The layout decides which identifier labels the point: the hydrographic Wyk layout
            // uses the id chosen for the run, the other layouts the survey id.
            const std::string_view id = mapinfo_layout_ == formats::MapInfoLayout::kHydrographicWyk
                                        ? survey.id
                                        : survey.survey_id;
            return w.mid->write(formats::mapinfo_point_from_sounding(
                r.lat_udeg, r.lon_udeg, r.depth_dm, id, survey.sounding_datum, survey.records_datum,
                survey.source_letter, survey.scale, survey.platform));
        }
        case FileTypeKind::kXYA:
        case FileTypeKind::kXYI:
        case FileTypeKind::kXYD:
        case FileTypeKind::kXYS:
            // Only kXYA can have filled w.two, so testing the writer is enough to tell the
            // two-datum form from the plain one.
            if (w.two) {
                formats::XyzTwoDatumPoint p;
                // Each position travels with its own datum code: the code the records were stored
                // in beside the original position, the delivered code beside the shifted one.
                p.original_datum = format_a(survey.stored_datum, kDatumCodeWidth);
                p.original_lon_udeg = r.orig_lon_udeg;
                p.original_lat_udeg = r.orig_lat_udeg;
                p.delivered_datum = format_a(survey.records_datum, kDatumCodeWidth);
                p.lon_udeg = r.lon_udeg;
                p.lat_udeg = r.lat_udeg;
                p.value = formats::hydro_xyz_value(r.depth_dm, depth_factor_);
                p.water_level = r.water_level;
                p.carto_code = r.carto_code;
                w.two->write(p);
                return true;
            }
            // The XYZ writers take longitude first, unlike the HYD93, MGD77 and MapInfo calls
            // above. Swapping the arguments would compile, since both are integers. The writer's
            // own answer is returned, so a point it declines is not counted.
            return w.xyz->write(r.lon_udeg, r.lat_udeg,
                                formats::hydro_xyz_value(r.depth_dm, depth_factor_));
        case FileTypeKind::kC77:
            break;
    }
    return false;
}

// Ends the writer's output and may throw FormatError. The caller must treat that as a failed
// write, since records accepted by write() may still have been waiting in a buffer.
void FerrowOutput::close() {
    Writers& w = *writers_;
    if (w.a93) w.a93->close();
    if (w.b93) w.b93->close();
    if (w.a77) w.a77->close();
    if (w.mid) w.mid->close();
    if (w.xyz) w.xyz->close();
    if (w.two) w.two->close();
}

// Gives the lengths of the writer's output files. The count lines take them as their starting
// point at the beginning of a single-file run.
std::vector<formats::FileLength> FerrowOutput::lengths() const {
    const Writers& w = *writers_;
    if (w.a93) return w.a93->lengths();
    if (w.b93) return w.b93->lengths();
    if (w.a77) return w.a77->lengths();
    if (w.mid) return w.mid->lengths();
    if (w.xyz) return w.xyz->lengths();
    if (w.two) return w.two->lengths();
    return {};
}

// Fills the caller's vector instead of returning a new one, so that a run can ask after each
// survey and reuse the same storage. Without a writer the vector is emptied, which leaves no old
// figures behind.
void FerrowOutput::progress(std::vector<formats::OutputBytes>& into) const {
    const Writers& w = *writers_;
    if (w.a93) return w.a93->progress(into);
    if (w.b93) return w.b93->progress(into);
    if (w.a77) return w.a77->progress(into);
    if (w.mid) return w.mid->progress(into);
    if (w.xyz) return w.xyz->progress(into);
    if (w.two) return w.two->progress(into);
    into.clear();
}

// Abandons the output instead of completing it. survey() uses it for a survey that delivered no
// records, and close_on_error for one that was interrupted.
void FerrowOutput::discard() {
    Writers& w = *writers_;
    if (w.a93) w.a93->discard();
    if (w.b93) w.b93->discard();
    if (w.a77) w.a77->discard();
    if (w.mid) w.mid->discard();
    if (w.xyz) w.xyz->discard();
    if (w.two) w.two->discard();
}

// Output names -----------------------------------------------------------------------------

bool OutputNames::usable(std::string_view name, std::string_view extension) {
    // Trailing blanks are dropped because the ids come from fixed-width fields. Separators are
    // refused, as a name holding one would point into another folder, and the platform's test is
    // applied to the whole name with its extension.
    const std::string base(formats::trim_right(name));
    return !base.empty() && base.find_first_of("/\\") == std::string::npos &&
           platform::is_plain_file_name(base + std::string(extension));
}

// Reserves a file name not yet used in this run. Taking "H1" with ".xyz" three times gives H1.xyz,
// H1_2.xyz and H1_3.xyz. An unusable name gives nullopt and reserves nothing.
std::optional<std::string> OutputNames::take(std::string_view name, std::string_view extension) {
    if (!usable(name, extension)) return std::nullopt;
    const std::string base(formats::trim_right(name));
    const std::string ext(extension);
    std::string file = base + ext;
    // Names are compared in lower case because on Windows "H1.xyz" and "h1.xyz" are the same file,
    // and the second would overwrite the first. The loop also tests the numbered names, since a
    // survey's real id may already look like one.
    for (int k = 2; std::find(taken_.begin(), taken_.end(), lower(file)) != taken_.end(); ++k) {
        file = base + "_" + std::to_string(k) + ext;
    }
    taken_.push_back(lower(file));
    return file;
}

// The run ----------------------------------------------------------------------------------

namespace {

// Why a survey delivered nothing.
enum class SkipReason { kNotOnDisc, kImpossibleDatum, kFileName };

// The answer memory of the impossible-conversion questions.
enum class ImpossibleAnswers { kAsk, kYesToAll, kNoToAll };

// Holds the state of one download. Resources that exist for part of the run are optionals or
// pointers, because close_on_error may be called at any stage and acts on those it finds set.
class FerrowRun {
  public:
    // Keeps a reference, so the interface must outlive the run.
    explicit FerrowRun(TamvokInterface& ti) : ti_(ti) {}

    void run();
    // What an ERROR box runs before it writes the completion file: an unfinished survey's
    // own output is removed, the counts of the surveys whose records reached the single
    // file are written and the file is cut back to them.
    void close_on_error();

  private:
    void line(const std::string& text) { ti_.window().write_line(text); }
    void diag(const std::string& text) { ti_.diagnostics() << text << '\n'; }

    void start();
    void list_diagnostics();
    void open_results();
    void start_rewrites();
    void choose_output();
    void announce();
    void open_header_file();
    void open_grids();
    void check_header_count();
    std::unique_ptr<FerrowOutput> open_output(const std::string& path, bool per_survey,
                                              int mapinfo_datum);
    int single_mapinfo_datum_guess() const;

    // p is the survey's place in the sorted list, counted from 1, and serves only the line printed
    // when the survey is done.
    void survey(int p, const SurveyListEntry& e);
    void not_on_disc(const SurveyListEntry& e, const std::string& file_name,
                     const std::string& looked_for);
    bool impossible_delivered_unconverted(const SurveyListEntry& e, const DatumArea& records);
    void skip(const SurveyListEntry& e, SkipReason reason);
    void read_error(int32_t recno, const FormatError& error);
    [[noreturn]] void write_failure(const std::string& survey, const FormatError& error);
    void rewrite_survey_line(const SurveyListEntry& e, int32_t count, std::string_view datum);
    std::vector<formats::FileLength> output_lengths() const;
    // The bytes of the run's output files now (none for one file per survey).
    const std::vector<formats::OutputBytes>& output_progress();
    void finish();
    std::string closing_message() const;

    static std::string label(const SurveyListEntry& e) {
        return format_a(e.id, 8) + " " + format_a(e.survey_id, 8);
    }

    TamvokInterface& ti_;
    // Filled by GET_ARGS in start(); the later steps read the arguments, folders and polygons from
    // here.
    DownloadState state_;
    HelpPages help_;
    std::string user_class_;

    DatumKind hdatum_ = DatumKind::kZUV00;
    // Set from the start of the database name. It makes e.id, not e.survey_id, the name of a
    // survey's output file and the identifier written in its records.
    bool wyk_ = false;
    bool hyd_ = false;
    // Set when the title of the search results begins with an underscore; it lets choose_output
    // offer the two-datum format.
    bool maintainer_ = false;
    int polygon_count_ = 0;  // of the search results' header
    FerrowOutputKind kind_;
    double depth_factor_ = 1;
    formats::MapInfoLayout mapinfo_layout_ = formats::MapInfoLayout::kHydrographic;

    // Declared before count_lines_, which is built on this file. Members are destroyed in reverse
    // order, so the count lines go first, as they also do in finish().
    std::optional<formats::MgnDirectFile> results_;
    SearchResultsCounts counts_;
    SURVEY_LIST list_;

    fs::path header_path_;
    // The header file, open for the run: its datum lines are rewritten in place.
    std::optional<formats::HeaderFileEditor> header_file_;
    std::string header_extension_;
    // Header line 7 of every survey line, one after another (one place in memory rather
    // than one per line: the surveys visit them all over).
    std::string datum_lines_;
    size_t datum_count_ = 0;
    // The datum line of header number n (from 1); std::out_of_range outside them.
    std::string_view datum_line(int64_t n) const {
        if (n < 1 || static_cast<size_t>(n) > datum_count_) {
            throw std::out_of_range("no header " + std::to_string(n));
        }
        // Lines lie end to end with no separators, so with 80-character lines header 3 starts at
        // (3 - 1) x 80 = 160. The view points into datum_lines_; copy it before changing that
        // text.
        return std::string_view(datum_lines_).substr((static_cast<size_t>(n) - 1) * kLine,
                                                     kLine);
    }
    static constexpr size_t kLine = formats::kHeaderLineWidth;
    // Set only when a datum was requested. Otherwise the record selection gets a null pointer for
    // the grids.
    std::optional<NadconGrids> grids_;

    bool single_style_ = false;  // one file for every survey
    std::unique_ptr<FerrowOutput> single_;
    // The surveys' counts and datums, written once their records are in the output.
    std::optional<SurveyCountLines> count_lines_;
    // Set only while a survey's own file is open. close_on_error takes a non-null pointer to mean
    // an unfinished file and discards it.
    std::unique_ptr<FerrowOutput> current_;
    std::vector<formats::OutputBytes> progress_;  // kept for output_progress
    std::string line_text_;                       // a survey's last window line
    OutputNames names_;
    VolumeFileFinder finder_;
    // Names a survey in the message if closing the single file fails. By then no survey is
    // current, and the failed bytes may belong to earlier records.
    std::string last_written_;  // the survey last written to the single file

    // Stays at kAsk until a "for all" answer is given, and then holds for the rest of the run.
    ImpossibleAnswers answers_ = ImpossibleAnswers::kAsk;
    int delivered_ = 0;
    std::vector<std::string> delivered_datums_;
    // Grouped by reason in the closing message; within a group the names keep the order of the
    // run.
    std::vector<std::pair<SkipReason, std::string>> skipped_;
    int32_t read_errors_ = 0;                // of the survey being read
    std::vector<std::string> read_in_part_;  // surveys read past read errors
    std::vector<std::string> cut_short_;     // surveys whose file holds fewer records
    std::vector<std::string> shift_failed_;  // surveys with records the datum shift failed
};

// Each step catches its own FormatError and reports it as a line, so one failure does not stop the
// steps after it. The order matters: the single file is closed first so that its buffered records
// are counted, then the counts are written, then the file is cut back, and last the results are
// flushed.
void FerrowRun::close_on_error() {
    if (current_) current_->discard();
    if (single_) {
        try {
            single_->close();
        } catch (const FormatError& e) {
            line(e.what());
        }
    }
    if (count_lines_) {
        // The counts of the surveys whose records the files hold by now.
        try {
            count_lines_->write_ready(output_progress());
        } catch (const FormatError& e) {
            line(e.what());
        }
        // Cutting back must follow write_ready, which settles how far the completed surveys reach.
        // Done earlier, it could remove records whose counts are about to be written.
        if (single_ && !count_lines_->checkpoint().cut_back()) {
            line("Unable to cut " + single_->path().string() + " back to the surveys completed");
        }
    }
    if (results_) {
        try {
            results_->flush();
        } catch (const FormatError& e) {
            line(e.what());
        }
    }
}

// Empty when each survey has its own file: the count lines then have no shared output to follow.
std::vector<formats::FileLength> FerrowRun::output_lengths() const {
    return single_ ? single_->lengths() : std::vector<formats::FileLength>{};
}

// Returns a reference to progress_, which the next call overwrites, so use the answer before
// asking again. rewrite_survey_line does so by passing one answer to both add() and write_ready().
const std::vector<formats::OutputBytes>& FerrowRun::output_progress() {
    if (single_) {
        single_->progress(progress_);
    } else {
        progress_.clear();
    }
    return progress_;
}

// The order of the steps is fixed by what they hand on: the arguments name the results file, the
// counts are needed to check the headers and to number them, and the single output and the sorted
// list must exist before start_rewrites.
void FerrowRun::run() {
    start();
    open_results();
    choose_output();
    announce();
    // Without a requested datum neither the header file nor the grids are needed, so a plain copy
    // runs even when they are absent.
    if (hdatum_ != DatumKind::kZUV00) {
        open_header_file();
        open_grids();
    }
    counts_ = DOWNLOAD_SUBS::count_search_results(ti_, state_, *results_);
    if (hdatum_ != DatumKind::kZUV00) check_header_count();

    const DOWNLOAD_ARGS& a = state_.args;
    single_style_ = a.options.file_style() == FileStyleKind::kSingle;
    // Opened before start_rewrites, which hands the lengths of this output to the count lines as
    // their starting point.
    if (single_style_) {
        single_ = open_output(platform::join(a.PathUser, a.FileUser), false,
                              single_mapinfo_datum_guess());
    }
    list_ = DOWNLOAD_SUBS::SORTEM(ti_, state_, *results_);
    start_rewrites();

    // The list is indexed from 0, while the position shown to the user starts at 1.
    for (size_t k = 0; k < list_.size(); ++k) survey(static_cast<int>(k) + 1, list_.fetch(k));
    finish();
}

void FerrowRun::start_rewrites() {
    // The requested datum in the header line, and every listed survey without the count and
    // datum of an earlier run: a run that stops half-way then leaves the lines of the
    // surveys it did not reach as its output holds them, empty. The lines are changed in
    // memory and written together.
    try {
        formats::rewrite_mgn_header_datum(*results_, state_.args.options.HDATUM);
        const std::string blank(kDatumCodeWidth, ' ');
        for (const SurveyListEntry& e : list_.entries) {
            formats::rewrite_mgn_count(*results_, e.line_record, 0);
            formats::rewrite_mgn_output_datum(*results_, e.line_record, blank);
        }
        // One flush for the whole set puts the cleared lines into the file before any survey is
        // read.
        results_->flush();
    } catch (const FormatError& error) {
        ti_.fatal(error.what(), "SEARCH RESULTS FILE WRITE ERROR!");
    }
    // Made after the lines are blanked, so later counts are written over cleared fields and not
    // wiped by them.
    count_lines_.emplace(*results_, output_lengths());
}

void FerrowRun::start() {
    help_.help_page = formats::format_a(kHelpDownload, help_.help_page.size());
    INITIALSETTINGS(ti_.window(), help_);
    ti_.TITLE_BOX(kFerrowTitle, kFerrowHeading, kFerrowTask);
    // Fills state_. What follows reads the arguments from it, so nothing that depends on them may
    // move above this call.
    DOWNLOAD_SUBS::GET_ARGS(ti_, state_, RetrievalWorker::kFerrow);
    const DOWNLOAD_ARGS& a = state_.args;
    if (state_.debug) {
        // Failing to open the diagnostics file is reported but does not stop the download.
        if (!DOWNLOAD_SUBS::open_diagnostics_file(ti_, state_)) {
            line("Cannot Open: " + platform::join(state_.search_folder, a.SearchKey + ".chk"));
        }
        list_diagnostics();
    }
    help_.path_help = DOWNLOAD_SUBS::ini_get(state_, "Path", "HELP", " ");
    user_class_ = DOWNLOAD_SUBS::ini_get(state_, "General", "USER", "");
    if (state_.debug) {
        diag("Help path=" + help_.path_help);
        diag("UserType=" + user_class_);
    }
    // A datum that is missing or not recognised counts as kZUV00, so the surveys are delivered in
    // their own datums.
    hdatum_ = a.options.datum().value_or(DatumKind::kZUV00);
    // rfind with position 0 looks at the start of the text only, so this is a prefix test: a name
    // with "wyk" further in does not match.
    wyk_ = a.DataBase.rfind("wyk", 0) == 0;
    hyd_ = a.DataBase.rfind("hyd", 0) == 0;
    mapinfo_layout_ = formats::hydrographic_mapinfo_layout(user_class_, a.DataBase);
    line("Hydro Surveys Download for Key:" + a.SearchKey);
    line("");
}

void FerrowRun::list_diagnostics() {
    const DOWNLOAD_ARGS& a = state_.args;
    const TDownloadOptions& o = a.options;
    // substr stops at the end of a shorter name. A database beginning with "wyk" is listed as
    // vol_cd=WYKRUX00.
    std::string volume = a.DataBase.substr(0, 3);
    for (char& c : volume) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    diag("Swap=" + std::string(state_.swap ? "T" : "F"));
    diag("filestyle=" + o.FileStyle + " parsel=" + std::string(1, state_.parsel) +
         " file_typ=" + o.FileType);
    diag("fields=" + o.Fields);
    diag("params=" + o.Params);
    diag("PathData=" + state_.PathData);
    diag("PathWork=" + a.PathWork);
    diag("PathAux=" + state_.search_folder);
    diag("korect=" + std::string(1, state_.korect));
    diag("hdatum=" + o.HDATUM);
    diag("vol_cd=" + volume + "RUX00");
    diag("key=" + a.SearchKey);
    diag("ini pathfile=" + state_.ini_path);
}

// Opens the results file twice: first as a plain stream, to report an open failure in system terms
// and to check the database from its first line, then as a direct file of fixed-width lines for
// reading and rewriting.
void FerrowRun::open_results() {
    const DOWNLOAD_ARGS& a = state_.args;
    const std::string path = platform::join(a.PathWork, a.SearchKey + ".mgn");
    std::string first;
    {
        // Cleared so that the value read after the open belongs to this attempt, and copied at
        // once because later library calls may change it. An empty file opens well and then fails
        // at getline, so it can be reported with ios=0.
        errno = 0;
        // The stream lives in its own block so that it is closed before the file is opened again
        // for rewriting.
        std::ifstream probe(path, std::ios::binary);
        const int error = errno;
        if (!probe || !std::getline(probe, first)) {
            line(".mgn FILE OPEN ERROR, ios=" + system_reason(error) + " " + path);
            ti_.fatal("Sorry, Unable to open file: [key].mgn", "SEARCH RESULTS FILE OPEN ERROR!");
        }
    }
    DOWNLOAD_SUBS::check_results_database(ti_, state_, first);
    try {
        results_.emplace(path, formats::mgn_line_width(formats::MgnKind::kHydrographic));
        const std::string header = results_->read(1);
        const std::string title = formats::read_text(header, mgn::kTitle.column, mgn::kTitle.width);
        maintainer_ = !title.empty() && title[0] == '_';
        // A blank or unreadable count becomes 0. It affects only the wording in announce(); the
        // polygons used for selection come from state_.
        polygon_count_ = static_cast<int>(
            formats::read_int(header, mgn::kPolygonCount.column, mgn::kPolygonCount.width)
                .value_or(0));
    } catch (const FormatError& e) {
        line(e.what());
        ti_.fatal("ERROR in .mgn file read", "RE-RUN SEARCH!");
    }
}

void FerrowRun::choose_output() {
    const TDownloadOptions& o = state_.args.options;
    bool two_datum = false;
    // The question is put only for an ASCII XYZ output of a results file whose title is marked
    // with an underscore; other runs keep the standard format without being asked.
    if (o.file_type() == FileTypeKind::kXYA && maintainer_) {
        std::string answer(6, ' ');
        ti_.MESS_BOX("Output special format with 2 Horiz. Datums?",
                     "CHANGE STANDARD OUPUT XYZ FORMAT?", "YESNOCANCELBUTTON2", answer,
                     platform::BoxAnswer::kNo);
        if (answer == kAnswerCancel) ti_.fatal("Download Canceled!", kIncompleteTitle);
        two_datum = answer == kAnswerYes;
    }
    std::optional<FerrowOutputKind> kind = ferrow_output_kind(o, two_datum);
    if (!kind) ti_.fatal("ERROR (DOWNLOAD) UNKNOWN FORMAT: " + o.FileType, "TAMVOK Search");
    kind_ = *kind;
    depth_factor_ = formats::hydro_xyz_depth_factor(o.xyzSign, o.xyzUnits);
}

void FerrowRun::announce() {
    const TDownloadOptions& o = state_.args.options;
    line(kind_.description);
    if (state_.parsel == 'y') {
        line("Downloading only records containing");
        // The length is tested first because Params may be shorter than two characters, and
        // indexing past its end would be undefined.
        if (o.Params.size() > 0 && o.Params[0] == '1') line("    Bathymetric Soundings");
        if (o.Params.size() > 1 && o.Params[1] == '1') line("    Hydrographic Features");
    }
    switch (o.file_style().value_or(FileStyleKind::kSingle)) {
        case FileStyleKind::kSingle:
            line(polygon_count_ > 0 ? "Output Single File of Data in Search Area"
                                    : "Output Single File of Data");
            break;
        case FileStyleKind::kMultiple:
            line("Output Multiple Survey Files of Data in Search Area");
            break;
        case FileStyleKind::kSurveys:
            line("Output Multiple Complete Survey Files");
            break;
    }
    switch (hdatum_) {
        case DatumKind::kZUV00:
            line("No Horizontal Datum Conversions applied to surveys");
            break;
        case DatumKind::kZUV06:
            line("Surveys output in " + std::string(kNad27Name));
            break;
        case DatumKind::kZUV31:
            line("Surveys output in " + std::string(kNad83Name));
            break;
    }
    line("");
}

void FerrowRun::open_header_file() {
    const DOWNLOAD_ARGS& a = state_.args;
    const formats::HeaderKind kind =
        formats::header_kind_for_database(a.DataBase).value_or(formats::HeaderKind::Hyd93);
    header_extension_ = std::string(formats::header_file_extension(kind));
    header_path_ = platform::join(state_.search_folder, a.SearchKey + header_extension_);
    const std::string window = header_extension_ + " FILE OPEN ERROR, ios=";
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as missing.
    // The call gives no errno to report, so ENOENT is named directly.
    if (!fs::exists(header_path_, ec)) {
        line(window + system_reason(ENOENT) + " " + header_path_.string());
        ti_.fatal("Please Run TAMVOK Program Headers before Download",
                  "SEARCH HEADERS FILE NOT FOUND!");
    }
    header_file_.emplace(header_path_);
    if (!header_file_->is_open()) {
        line(window + system_reason(header_file_->error()) + " " + header_path_.string());
        ti_.fatal("Please Exit Header windows in Main TAMVOK Window", kHeadersOpenTitle);
    }
    // Every header whole, of 24 lines of 80 characters and CR LF, with its datum line
    // numbered 7: the datum lines are then rewritten where they belong. The file is read
    // once, in large blocks.
    try {
        const std::vector<std::string> lines =
            header_file_->line_of_every_survey(formats::header_fields::hyd93::kDatumLine);
        datum_lines_.clear();
        datum_lines_.reserve(lines.size() * kLine);
        for (size_t k = 0; k < lines.size(); ++k) {
            // A wrong sequence number means the lines are not where their position says. Rewriting
            // by position would then damage another line of the header, so the run stops before
            // anything is changed.
            if (formats::read_text(lines[k], formats::header_fields::kSequenceColumn,
                                   formats::header_fields::kSequenceWidth) != "07") {
                throw FormatError(header_path_.string() + ": line 7 of survey " +
                                  std::to_string(k + 1) + " is not numbered 07");
            }
            // Pads or cuts to exactly kLine characters. datum_line() finds a header by
            // multiplication alone, so one line of another length would shift all those after it.
            formats::append_a(datum_lines_, lines[k], static_cast<int>(kLine));
        }
        datum_count_ = lines.size();
    } catch (const FormatError& e) {
        line(window + e.what());
        ti_.fatal(kRerunHeaders, kHeadersOpenTitle);
    }
    // The datum lines are rewritten through a mapping of the file when it can be mapped.
    header_file_->map_for_rewrites();
}

// Headers and survey lines are paired by position, so their numbers must agree. With one header
// too few, a survey could be given the datum of a different one and rewrite its line.
void FerrowRun::check_header_count() {
    const auto lines = static_cast<size_t>(counts_.survey_lines);
    if (datum_count_ != lines) {
        line(header_extension_ + " FILE OPEN ERROR, ios=0 " + header_path_.string() + " holds " +
             std::to_string(datum_count_) + " headers for " + std::to_string(lines) +
             " surveys");
        ti_.fatal(kRerunHeaders, kHeadersOpenTitle);
    }
}

void FerrowRun::open_grids() {
    grids_.emplace(NadconGrids::open(fs::path(state_.args.PathSoft),
                                     [this](const std::string& l) { line(l); }));
    if (!grids_->complete()) {
        // The number shown as ios is how many grid areas are missing, not a system error code.
        line("HORIZONTAL DATUM FILES OPEN ERROR, ios=" +
             std::to_string(kNadconAreaCount - grids_->area_count()));
        ti_.fatal("Sorry, Unable to open Horizontal Datum Files" + std::string(kMessageLineEnd) +
                      "Re-Install TAMVOK",
                  "HORIZONTAL DATUM FILES ERROR!");
    }
}

// finish() calls this again and compares it with the datum worked out from the delivered surveys.
// The .mif is rewritten only when the two differ.
int FerrowRun::single_mapinfo_datum_guess() const {
    if (hdatum_ != DatumKind::kZUV00) return formats::mapinfo_datum_for({hdatum_code(hdatum_)});
    // Without a conversion every survey keeps its own datum; the list is not read yet, so
    // the datum is set at the end (finish) from the surveys delivered.
    return formats::kMapInfoWgs84;
}

// Never hands back a null pointer: the output is either open or the run ends in ti_.fatal. A block
// size of 0 selects the files' own default.
std::unique_ptr<FerrowOutput> FerrowRun::open_output(const std::string& path, bool per_survey,
                                                     int mapinfo_datum) {
    try {
        // The one file of a run takes large blocks; a survey's own file, mostly small,
        // the files' own.
        return std::make_unique<FerrowOutput>(
            path, kind_, state_.args.options.Fields, depth_factor_, mapinfo_layout_,
            mapinfo_datum, per_survey ? 0 : formats::OutputFile::kBlockBytes);
    } catch (const FormatError& e) {
        line("Output FILE OPEN ERROR, ios=" + std::string(e.what()));
        ti_.fatal(
            (per_survey ? "Sorry, Unable to open file: " : "Sorry, Unable to open file:") + path,
            "OUTPUT FILE OPEN ERROR!");
    }
}

void FerrowRun::rewrite_survey_line(const SurveyListEntry& e, int32_t count,
                                    std::string_view datum) {
    // The line waits until the survey's records are in the single file (a survey's own
    // file is closed already).
    const std::vector<formats::OutputBytes>& outputs = output_progress();
    // The line is queued with the output's current position, and write_ready then writes the
    // queued lines whose records have left the buffers. A survey's count may therefore reach the
    // results file only when a later survey is done, or in finish().
    count_lines_->add(e.line_record, count, std::string(datum), outputs);
    try {
        count_lines_->write_ready(outputs);
    } catch (const FormatError& error) {
        ti_.fatal(std::string(error.what()) + " (survey " + label(e) + ")",
                  "SEARCH RESULTS FILE WRITE ERROR!");
    }
}

// Records the reason for the closing message and writes a zero count with a blank datum, so the
// results file shows that the survey delivered nothing.
void FerrowRun::skip(const SurveyListEntry& e, SkipReason reason) {
    line(label(e) + " SKIPPED!");
    skipped_.emplace_back(reason, trimmed(wyk_ ? e.id : e.survey_id));
    rewrite_survey_line(e, 0, std::string(kDatumCodeWidth, ' '));
}

// OK skips the survey and the run goes on; any other answer ends the run, unless the input has
// already ended.
void FerrowRun::not_on_disc(const SurveyListEntry& e, const std::string& file_name,
                            const std::string& looked_for) {
    if (state_.debug) diag("WHAT? Unable to find file: " + looked_for);
    std::string answer(6, ' ');
    ti_.MESS_BOX("Sorry, Unable to find file: " + file_name, "THIS SURVEY IS NOT ON TAMVOK CD/DVD!",
                 "OKCANCEL", answer, platform::BoxAnswer::kOk);
    // An answer taken after the end of input was no one's: the survey is skipped.
    if (answer != kAnswerOk && !ti_.window().input_ended()) {
        ti_.fatal("SORRY, Unsuccessful Download", kIncompleteTitle);
    }
    skip(e, SkipReason::kNotOnDisc);
}

// Returns true to deliver the survey in its original datum and false to skip it. Yes and No answer
// for this survey alone; Cancel leads to a second question whose answer is kept in answers_ for
// the surveys that follow.
bool FerrowRun::impossible_delivered_unconverted(const SurveyListEntry& e,
                                                 const DatumArea& records) {
    if (answers_ == ImpossibleAnswers::kYesToAll) return true;
    if (answers_ == ImpossibleAnswers::kNoToAll) return false;
    const std::string name = trimmed(records.name);
    const std::string end(kMessageLineEnd);
    std::string answer(6, ' ');
    // Unattended, the first question is cancelled and the second answered No: no to all.
    ti_.MESS_BOX("Survey:" + e.id + " " + e.survey_id + end +
                     "Unable to Transform Horizontal Datum:" + name + end +
                     "Do you wish to Download this Survey in Original Horizontal Datum?" + end +
                     "(Use Cancel to Stop Warnings, and then choose Yes or No for All surveys)",
                 "STOP! HORIZONTAL DATUM TRANSFORMATION FAILED!", "YESNOCANCELSTOP", answer,
                 platform::BoxAnswer::kCancel);
    if (answer == kAnswerYes) return true;
    if (answer == kAnswerNo) return false;
    ti_.MESS_BOX("Unable to Transform some Surveys to Horizontal Datum:" + name + end +
                     "Do you wish to Download these Surveys in Original Horizontal Datum?" + end +
                     "(Click No to skip these surveys)",
                 "HORIZONTAL DATUM TRANSFORMATIONS OPTION!", "YESNOCANCELSTOP", answer,
                 platform::BoxAnswer::kNo);
    if (answer == kAnswerYes) {
        answers_ = ImpossibleAnswers::kYesToAll;
        return true;
    }
    // Input that has ended counts as No, so an unattended run skips these surveys instead of
    // stopping at a cancelled box.
    if (answer == kAnswerNo || ti_.window().input_ended()) {
        answers_ = ImpossibleAnswers::kNoToAll;
        return false;
    }
    ti_.fatal("Download Canceled!", kIncompleteTitle);
}

// Returning means the caller goes on with the next record number; a Cancel from the user ends the
// run. The count gathered here later puts the survey on the list of those read in part.
void FerrowRun::read_error(int32_t recno, const FormatError& error) {
    ++read_errors_;
    diag("read ERROR, ios=" + std::to_string(kShortRecordStatus) + " " + error.what());
    const std::string message =
        ".b93 READ ERROR AT REC=" + format_i(recno, 7) + " ios=" + format_i(kShortRecordStatus, 5);
    std::string answer(6, ' ');
    ti_.MESS_BOX(message, "ZERIZE DOWNLOAD ERROR !", "OKCANCEL", answer, platform::BoxAnswer::kOk);
    if (answer == kAnswerOk || ti_.window().input_ended()) return;
    ti_.fatal(message, "ZERIZE DOWNLOAD BOMBED !");
}

// Declared noreturn because ti_.fatal does not come back, so callers need no code after it.
void FerrowRun::write_failure(const std::string& survey, const FormatError& error) {
    ti_.fatal(kind_.extension + " WRITE ERROR for survey " + survey + ": " + error.what(),
              kWriteErrorTitle);
}

// Takes one survey through its stages: name, source file, datum, output, header line, records,
// closing and count line. Each early return goes through skip(), directly or by way of
// not_on_disc(), so a survey left out still gets its zero count.
void FerrowRun::survey(int p, const SurveyListEntry& e) {
    const DOWNLOAD_ARGS& a = state_.args;
    const std::string name = trimmed(wyk_ ? e.id : e.survey_id);

    // The name gives the survey's file on the disc and its own output file.
    if (!OutputNames::usable(name, kind_.extension)) {
        line(label(e) + ": its id cannot name a file");
        skip(e, SkipReason::kFileName);
        return;
    }

    // The survey's file on its disc volume.
    std::optional<formats::HydroSurveyLocation> location;
    try {
        location = formats::locate_hydro_survey(a.DataBase, e.voldir, e.id, e.survey_id);
    } catch (const FormatError& error) {
        line(label(e) + ": " + error.what());
    }
    std::optional<formats::HydroSurveyReader> reader;
    if (location) {
        // Must come before the lookup: the finder searches state_.volume_folder, which has to
        // belong to the volume this survey is on.
        DOWNLOAD_SUBS::ensure_volume(ti_, state_, location->volume_id);
        try {
            if (std::optional<formats::BinaryFile> file = finder_.open(
                    state_.volume_folder, location->folder, location->file_name)) {
                reader.emplace(std::move(*file), location->kind, state_.swap);
            }
        } catch (const FormatError& error) {
            line(error.what());
        }
    }
    // Three failures meet here: no location could be worked out, the file was not found, or it
    // could not be opened as a survey. Without a location the survey's name stands in for the file
    // name in the message.
    if (!reader) {
        const std::string file_name = location ? location->file_name : name;
        const std::string looked_for =
            location ? platform::join(state_.volume_folder, location->relative_path()) : name;
        not_on_disc(e, file_name, looked_for);
        return;
    }
    if (hyd_ && formats::trim(e.datum).empty()) {
        const std::string message =
            "Blank Horiz Datum in Search Results file. First try re-running Search!";
        line(message);
        ti_.fatal(message, "TAMVOK Download STOP!");
    }

    // The datum the survey is delivered in.
    const DatumArea stored = datum_of_code(e.datum);
    SurveyDatumDecision decision;
    decision.records = stored;
    DatumArea records = stored;  // the datum in the records, as the header corrects it
    std::optional<DegreeShift> fallback;
    bool unconverted = false;
    int64_t header_number = 0;
    if (hdatum_ != DatumKind::kZUV00) {
        // The results file holds one header line, then the polygon vertices, then the surveys.
        // With 4 vertices the first survey is on record 6, and 6 - 1 - 4 = 1 gives header 1.
        header_number = e.line_record - 1 - counts_.vertices;
        const std::string_view line7 = datum_line(header_number);
        records = {formats::read_text(line7, 1, 5), formats::read_text(line7, 6, 34)};
        // The header's code and name are used only when its code agrees with the results line.
        // After an earlier run has rewritten the header to a delivered datum the codes differ, and
        // the stored datum still describes the records.
        if (records.code != stored.code) records = stored;
        // The centre is held in hundredths of a degree: -7125 becomes -71.25. It decides the datum
        // area and the fallback shift for the whole survey.
        const double lon = e.centre_lon_cdeg / 100.0;
        const double lat = e.centre_lat_cdeg / 100.0;
        const DatumArea area = grids_->FIND_HDATUM_FILE(lon, lat);
        decision = decide_survey_datum(hdatum_, records, area,
                                       e.datum_shift_1 == 0 && e.datum_shift_2 == 0);
        if (decision.conversion != dc::kNone && decision.conversion != dc::kImpossible) {
            // The shift at the centre is fetched before any record is read. If even the centre has
            // none, the survey joins the impossible ones and the user is asked, instead of failing
            // record by record.
            fallback = nadcon_centre_fallback(*grids_, lon, lat, hdatum_direction(hdatum_));
            if (!fallback) {
                line("No NADCON datum shift at the centre of survey " + label(e) +
                     ": its datum cannot be converted");
                decision = SurveyDatumDecision{};
                decision.outcome = DatumOutcome::kImpossible;
                decision.conversion = std::string(dc::kImpossible);
                decision.records = records;
            }
        }
        if (decision.outcome == DatumOutcome::kImpossible) {
            if (!impossible_delivered_unconverted(e, records)) {
                skip(e, SkipReason::kImpossibleDatum);
                return;
            }
            // The decision is reset so that no conversion or survey shift is left over, and the
            // flag keeps the header line from being rewritten for a survey that was not converted.
            unconverted = true;
            decision = SurveyDatumDecision{};
            decision.records = records;
        }
    }

    // The survey's own output.
    if (!single_) {
        const std::string file_name = *names_.take(name, kind_.extension);
        if (file_name != name + kind_.extension) {
            line("Output file " + name + kind_.extension +
                 " is already written in this run; survey " + label(e) + " goes to " + file_name);
        }
        const fs::path output = platform::join(a.PathUser, file_name);
        // Opening the output empties it: it must never be the survey file being read.
        if (names_file(output, reader->file())) {
            ti_.fatal("Output file is the survey file being read: " + output.string(),
                      "OUTPUT FILE OPEN ERROR!");
        }
        current_ = open_output(output, true, formats::mapinfo_datum_for({decision.records.code}));
    }

    // Comes after the output is open, so a failure to open it ends the run with this survey's
    // header line still unchanged.
    if (hdatum_ != DatumKind::kZUV00 && !unconverted) {
        std::string line7(datum_line(header_number));
        formats::put_field(line7, 1, 5, decision.records.code);
        formats::put_field(line7, 6, 34, decision.records.name);
        formats::put_field(line7, formats::header_fields::kSequenceColumn,
                           formats::header_fields::kSequenceWidth, "07");
        // A line that already says so is left as it is.
        if (line7 != datum_line(header_number)) {
            try {
                header_file_->rewrite_line(header_number,
                                           formats::header_fields::hyd93::kDatumLine, line7);
            } catch (const FormatError& error) {
                ti_.fatal(std::string(error.what()) + " (survey " + label(e) + ")",
                          "SEARCH HEADERS FILE WRITE ERROR!");
            }
            // The copy in memory follows the file, so a later comparison sees what the file now
            // holds. The replacement has the same length, which keeps the offsets of the other
            // lines valid.
            datum_lines_.replace((static_cast<size_t>(header_number) - 1) * kLine, kLine,
                                 std::string_view(line7).substr(0, kLine));
        }
    }

    RecordSelection selection;
    selection.params = a.options.Params;
    selection.datum.convert = decision.conversion != dc::kNone;
    selection.datum.direction = hdatum_direction(hdatum_);
    if (decision.survey_shift) {
        selection.datum.survey_shift = survey_shift_from_values(e.datum_shift_1, e.datum_shift_2);
    }
    selection.datum.fallback = fallback;
    selection.grids = grids_ ? &*grids_ : nullptr;
    // In the complete-survey style no polygons are set, so records are kept wherever they lie; the
    // other styles limit them to the search area.
    if (a.options.file_style() != FileStyleKind::kSurveys) selection.use_polygons(&state_.polygons);
    // The grids are shared by the whole run, so their counter must start from zero for the message
    // below to speak of this survey alone.
    if (grids_) grids_->reset_out_of_bounds();

    // The texts as the writers take them, most already of their width: a text of another
    // width is padded or cut in a store of its own.
    std::string stores[5];
    // The view points either into the given text or into stores, and both outlive the record loop.
    // Each field needs its own store number: reusing one would change the text under an earlier
    // view.
    auto width = [&stores](std::string_view text, size_t n, int store) -> std::string_view {
        if (text.size() == n) return text;
        return stores[store] = format_a(text, static_cast<int>(n));
    };
    FerrowSurveyFields fields;
    fields.id = width(wyk_ ? e.id : e.survey_id, 8, 0);
    fields.survey_id = width(e.survey_id, 8, 1);
    fields.wyk_number = width(e.id, 8, 2);
    fields.records_datum = width(decision.records.code, kDatumCodeWidth, 3);
    fields.stored_datum = width(records.code, kDatumCodeWidth, 4);
    fields.sounding_datum = e.code;
    fields.source_letter = e.flag.empty() ? ' ' : e.flag[0];
    fields.scale = e.scale;
    fields.platform = e.platform;

    FerrowOutput& out = single_ ? *single_ : *current_;
    int32_t count = 0;
    read_errors_ = 0;
    int32_t shift_failures = 0;
    // The file holds at least the points the search results count (a Wyk file adds its
    // features; an .m93 file holds the soundings only, so only an empty one is short).
    const int32_t held = reader->record_count();
    // With 480 records held for 500 points counted, an ordinary file is short, while a kM93 file
    // is not, because the missing points may be features it never holds.
    const bool short_file =
        location->kind == formats::HydroFileKind::kM93 ? held == 0 && e.point_count > 0
                                                       : held < e.point_count;
    // The loop has no upper limit and ends only when GET_REC reports the end of the file. The
    // error paths use continue, so the record number still advances and the same bad record is not
    // tried twice.
    for (int32_t recno = 1;; ++recno) {
        GetRecResult r;
        try {
            r = GET_REC(*reader, recno, selection);
        } catch (const DatumShiftError& error) {
            // A position the conversion cannot shift is a datum failure: the record is left
            // out and the survey named.
            if (shift_failures++ == 0) line(label(e) + ": " + error.what());
            continue;
        } catch (const FormatError& error) {
            read_error(recno, error);
            continue;
        }
        if (r.eof) break;
        if (!r.keep) continue;
        try {
            if (out.write(r.record, fields)) ++count;
        } catch (const FormatError& error) {
            write_failure(label(e), error);
        }
    }
    // Closes the source file before the output is completed and before the next survey may need
    // another volume.
    reader.reset();
    if (read_errors_ > 0) read_in_part_.push_back(name);
    if (short_file) {
        line(label(e) + ": its file holds " + std::to_string(held) + " records for " +
             std::to_string(e.point_count) + " points");
        cut_short_.push_back(name);
    }
    if (shift_failures > 0) {
        line(label(e) + ":" + format_i(shift_failures, 7) + " records not shifted to " +
             trimmed(decision.records.name));
        shift_failed_.push_back(name);
    }

    if (grids_ && grids_->out_of_bounds() > 0) {
        line(".....");
        line("No Horizontal Datum Translation for" + format_i(grids_->out_of_bounds(), 7) +
             " Out-Of-Bound " + e.survey_id + " lat/lons");
    }
    // The survey's line, made in a text kept for the run.
    std::string& done = line_text_;
    done.clear();
    char number[16];
    // std::to_chars writes no terminating null, so the text is appended up to the returned end
    // pointer. 16 characters are ample for any 32-bit int.
    done.append(number, std::to_chars(number, number + sizeof number, p).ptr);
    done += ". ";
    formats::append_a(done, e.id, 8);
    done += ' ';
    formats::append_a(done, e.survey_id, 8);
    formats::append_i(done, count, 9);
    done += " Records Downloaded";
    line(done);
    if (current_) {
        // A survey that delivered nothing leaves no file behind. Closing comes before the count
        // line is written, since that line states that the records are in the file.
        if (count > 0) {
            try {
                current_->close();
            } catch (const FormatError& error) {
                write_failure(label(e), error);
            }
        } else {
            current_->discard();
        }
        // Must follow the close: a pointer still set would make close_on_error discard a finished
        // survey. If the close fails, it is still set and the file is discarded.
        current_.reset();
    }
    if (count > 0) {
        ++delivered_;
        // The datums delivered, each once in a row (the MapInfo datum asks only which).
        if (delivered_datums_.empty() || delivered_datums_.back() != decision.records.code) {
            delivered_datums_.push_back(decision.records.code);
        }
        if (single_) last_written_ = label(e);
    }
    rewrite_survey_line(e, count, decision.records.code);
}

// Builds the final text from what the run recorded: where the data is, the surveys skipped by
// reason, then those read in part, cut short or not fully shifted.
std::string FerrowRun::closing_message() const {
    const DOWNLOAD_ARGS& a = state_.args;
    // The format name without its trailing blanks for one file, as its 12 characters for
    // one file per survey.
    std::string message;
    if (delivered_ == 0) {
        message = std::string(kFerrowNoData);
    } else if (single_style_) {
        message = std::string(formats::trim_right(kind_.format_name)) + " data can be found in file " +
                  a.PathUser + a.FileUser;
    } else if (wyk_ || hyd_) {
        message = kind_.format_name + " data can be found in files " +
                  (wyk_ ? "[WYK-Num]" : "[Survey-Id]") + kind_.extension + " in subdirectory " +
                  a.PathUser;
    }
    if (hyd_) message += std::string(kMessageLineEnd) + std::string(kFerrowCheckHeaders);
    if (!skipped_.empty()) {
        struct Group {
            SkipReason reason;
            std::string_view why;
        };
        constexpr Group kGroups[] = {
            {SkipReason::kNotOnDisc, " not found on TAMVOK CD/DVD"},
            {SkipReason::kImpossibleDatum, " with an impossible horizontal datum conversion"},
            {SkipReason::kFileName, " whose id cannot name a file"},
        };
        message += std::string(kMessageLineEnd) + std::to_string(skipped_.size()) +
                   (skipped_.size() == 1 ? " Survey SKIPPED: " : " Surveys SKIPPED: ");
        bool first = true;
        // Reasons without surveys are left out. Three skipped surveys may read "3 Surveys SKIPPED:
        // 2 not found on TAMVOK CD/DVD (A B); 1 with an impossible horizontal datum conversion
        // (C)".
        for (const Group& g : kGroups) {
            std::string ids;
            int n = 0;
            for (const auto& [reason, id] : skipped_) {
                if (reason != g.reason) continue;
                ids += (n++ > 0 ? " " : "") + id;
            }
            if (n == 0) continue;
            message +=
                (first ? "" : "; ") + std::to_string(n) + std::string(g.why) + " (" + ids + ")";
            first = false;
        }
    }
    message += surveys_read_in_part_text(read_in_part_) + surveys_cut_short_text(cut_short_) +
               surveys_shift_failed_text(shift_failed_);
    return message;
}

// Completes the files in a fixed order: header size check, single output closed, MapInfo datum
// corrected, waiting counts written, results flushed. The completion message comes last, when
// nothing can fail any more for want of a write.
void FerrowRun::finish() {
    // A header file cut short by someone else during the run lost datum lines.
    if (header_file_) {
        try {
            header_file_->check_size();
        } catch (const FormatError& error) {
            ti_.fatal(error.what(), "SEARCH HEADERS FILE WRITE ERROR!");
        }
    }
    line("");
    line(std::to_string(delivered_) + " Surveys Downloaded");
    if (single_) {
        try {
            // Closing comes before the .mif is touched, because its datum is rewritten in the
            // finished file.
            single_->close();
            if (!single_->mif_path().empty()) {
                const int datum = formats::mapinfo_datum_for(delivered_datums_);
                // Without a conversion the file was opened as WGS 84, so a run that delivered only
                // NAD 27 surveys is corrected here. With nothing delivered there is no datum to
                // take, and the guess stays.
                if (delivered_ > 0 && datum != single_mapinfo_datum_guess()) {
                    formats::rewrite_mif_datum(single_->mif_path(), datum);
                }
            }
        } catch (const FormatError& error) {
            write_failure(last_written_.empty() ? "(none)" : last_written_, error);
        }
    }
    // Every record is in the file now: the counts still waiting are written.
    try {
        count_lines_->write_ready(output_progress());
        results_->flush();
    } catch (const FormatError& error) {
        ti_.fatal(error.what(), "SEARCH RESULTS FILE WRITE ERROR!");
    }
    single_.reset();
    // The count lines are built on results_, so they are released first. With these members empty,
    // a late call to close_on_error finds nothing to close or cut back.
    count_lines_.reset();
    results_.reset();
    ti_.finish(closing_message(), kFerrowCompleteTitle);
}

}  // namespace

void run_ferrow(TamvokInterface& ti) {
    // The closer keeps the run alive for as long as the interface may call it.
    auto run = std::make_shared<FerrowRun>(ti);
    // Registered before run() starts, so an error in the very first step is covered as well. The
    // lambda copies the shared pointer and so shares ownership of the run.
    ti.on_error_close([run] { run->close_on_error(); });
    run->run();
}

}  // namespace tamvok::retrieval
