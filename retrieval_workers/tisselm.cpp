/*
 * Turns the survey list of a finished search into output files. For each listed survey it finds
 * the .c77 file, decodes the listed record range, keeps the records that pass the area and
 * parameter tests, and writes them in the chosen format. TisselmRun drives this in a fixed order:
 * arguments, search results, questions, inputs and checks, and only then outputs, surveys and the
 * closing message. Uncompactor decides which records are kept and fills their values, while
 * RecordSink puts all formats behind one write call. The number of records delivered per survey
 * goes back into the .mgn search results, held back until those records are in the output.
 */
#include "retrieval_workers/tisselm.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hyd93_output.h"
#include "formats/mapinfo_output.h"
#include "formats/mgd77_record.h"
#include "formats/output_file.h"
#include "formats/search_results.h"
#include "platform/paths.h"
#include "retrieval_workers/survey_counts.h"
#include "retrieval_workers/volume_location.h"
#include "worker_common/startup_menus.h"

namespace tamvok::retrieval {

namespace {

namespace fs = std::filesystem;
namespace ow = option_word;
using formats::C77Mask;
using formats::FormatError;
using formats::MGD77_VALUES;

constexpr std::string_view kTitle = "TAMVOK Trackline CD Download Program";
constexpr std::string_view kHeading = "MARINE TRACKLINE GEOPHYSICS DOWNLOAD";
constexpr std::string_view kTask = "DOWNLOAD";
constexpr std::string_view kMaintainerTitle = "CREATE NEW .c77 DVD FILES?";
constexpr std::string_view kIncompleteTitle = "OUTPUT FILES INCOMPLETE!";
constexpr std::string_view kOpenErrorTitle = "OUTPUT FILE OPEN ERROR!";
constexpr std::string_view kWriteErrorTitle = "Error in writing to Output file !";
constexpr std::string_view kReadErrorTitle = "RE-RUN SEARCH!";
constexpr std::string_view kReadError = "ERROR in .mgn file read";
constexpr std::string_view kNoData = "Sorry, No Data from Search found on the TAMVOK CD";
// The status reported for a failure the system gives no number for.
constexpr int kUnknownStatus = 5;
// Positions are whole numbers of 1/100000 degree, so 45.5 degrees is 4550000 and the largest
// longitude, 180 degrees, is 18000000, which fits an int32_t.
constexpr int32_t kCoordinateScale = 100000;

std::string trimmed(std::string_view text) {
    return std::string(formats::trim_right(text));
}

// The closing and failure messages travel in a field of 240 characters.
std::string message_field(const std::string& text) {
    // Shorter text is padded to the field width; longer text is passed on whole rather than cut,
    // so a long path stays readable.
    return text.size() >= kTisselmMessageWidth ? text
                                               : formats::format_a(text, kTisselmMessageWidth);
}

// A parameter position whose value is present in the record.
bool selected_value_present(const MGD77_VALUES& v, const C77Mask& mask, std::string_view params) {
    // Positions count from 1, as the parameter list does. A position beyond the end of a short
    // params string counts as not wanted.
    auto wanted = [&](size_t position) {
        return position <= params.size() && params[position - 1] == '1';
    };
    using R = formats::C77_RECORD;
    // One parameter is enough, but it must pass three tests: it was asked for, the survey's mask
    // carries the field, and the value is not the missing mark. With params "01000000" a record is
    // selected only when it holds a corrected depth.
    return (wanted(1) && mask.has(R::kTravelTime) && v.twt_e4s != formats::kC77MissingTravelTime) ||
           (wanted(2) && mask.has(R::kCorrectedDepth) && v.depth_dm != formats::kC77MissingDepth) ||
           (wanted(3) && mask.has(R::kMagTotal1) &&
            v.mag_total1_dnt != formats::kC77MissingMagTotal) ||
           (wanted(4) && mask.has(R::kMagTotal2) &&
            v.mag_total2_dnt != formats::kC77MissingMagTotal) ||
           (wanted(5) && mask.has(R::kMagResidual) &&
            v.mag_residual_dnt != formats::kC77MissingMagResidual) ||
           (wanted(6) && mask.has(R::kGravity) && v.gravity_dmgal != formats::kC77MissingGravity) ||
           (wanted(7) && mask.has(R::kFreeAir) &&
            v.free_air_dmgal != formats::kC77MissingFreeAir) ||
           (wanted(8) && mask.has(R::kShotPoint) && v.shot_point != formats::kC77MissingShotPoint);
}

// How a failed write of each form is reported.
struct WriteFailureText {
    // The message starts the text given to fatal, which adds the file and survey; the title heads
    // the box.
    std::string message;
    std::string title;
    std::string window;  // a window line before the box, when the form has one
};

WriteFailureText write_failure_text(FileTypeKind type, bool mif) {
    // The mif flag matters only for kMID, the one format here with two files. Types without a case
    // of their own are the .xyz forms.
    switch (type) {
        case FileTypeKind::kA77:
            return {".a77 WRITE ERROR", std::string(kWriteErrorTitle), ""};
        case FileTypeKind::kA93:
            return {".a93 WRITE ERROR", "Error in writing to ZERIZE Output file !", ""};
        case FileTypeKind::kB93:
            return {".b93 WRITE ERROR", std::string(kWriteErrorTitle), ""};
        case FileTypeKind::kMID:
            if (mif) {
                return {"MapInfo WRITE ERROR", "Error in writing to .mif Output file !",
                        "Error in writing to .mif Output file!"};
            }
            return {"MapInfo WRITE ERROR", "Error in writing to .mid Output file !",
                    "Error in writing to .mid Output file!"};
        case FileTypeKind::kC77:
            return {".c77 WRITE ERROR", std::string(kWriteErrorTitle), ""};
        default:
            return {".xyz WRITE ERROR", std::string(kWriteErrorTitle), ""};
    }
}

// The .mif beside a .mid; empty when the two names would coincide.
std::string mif_path_of(const fs::path& mid_path) {
    // Used while another error is being reported, so a FormatError here becomes an empty string
    // instead of replacing the first error. Callers must test for empty before searching a message
    // for the result.
    try {
        return formats::mif_path_for(mid_path).string();
    } catch (const FormatError&) {
        return "";
    }
}

// The output file(s) of one survey, or of the whole run for the file style "Single".
class RecordSink {
  public:
    // Creates the output. Throws FormatError when a file cannot be created.
    // block_bytes: the files' block (0: the output files' own choice).
    RecordSink(const TisselmOutput& output, const fs::path& path, const std::string& user_class,
               const std::string& fields, const C77Mask& c77_mask, size_t block_bytes)
        : output_(output), path_(path), c77_mask_(c77_mask) {
        // One writer is created, the one that matches output.type, and the other optionals stay
        // empty. The write call dereferences the writer by type without a further check, so a new
        // type needs a case in both switches.
        switch (output.type) {
            case FileTypeKind::kA77:
                a77_.emplace(path, formats::Mgd77Style::kTrackline, fields, block_bytes);
                break;
            case FileTypeKind::kA93:
                a93_.emplace(path, formats::Hyd93Style::kTrackline, fields, block_bytes);
                break;
            case FileTypeKind::kB93:
                b93_.emplace(path, block_bytes);
                break;
            case FileTypeKind::kMID:
                // The dereference relies on tisselm_output, which gives no output at all for this
                // type unless a value was selected.
                mid_.emplace(path, formats::trackline_mapinfo_layout(user_class, *output.value),
                             output.value, formats::kMapInfoWgs84, block_bytes);
                break;
            case FileTypeKind::kC77:
                // Written under a temporary name that replaces the file only when complete.
                temp_ = path.string() + ".part";
                c77_.emplace(temp_, block_bytes);
                break;
            default:
                xyz_.emplace(path, xyz_form(output.type), formats::XyzStyle::kTrackline,
                             block_bytes);
                break;
        }
    }
    // The sink owns open files and deletes unfinished ones in its destructor, so a copy would act
    // on the same files twice.
    RecordSink(const RecordSink&) = delete;
    RecordSink& operator=(const RecordSink&) = delete;
    ~RecordSink() {
        // A sink destroyed without close or discard removes its files, so an exception on the way
        // leaves no half-written output behind.
        if (!closed_) discard();
    }

    const fs::path& path() const { return path_; }

    // Writes one kept record; true when it counts as delivered. Throws FormatError when a
    // write fails.
    bool write(const MGD77_VALUES& v, const SurveyListEntry& survey) {
        // Each case converts the decoded values to the format's own record. The .a77, .a93, .b93
        // and .c77 cases count each written record; the MapInfo and .xyz writers decide by their
        // return value whether the record counts.
        switch (output_.type) {
            case FileTypeKind::kA77:
                a77_->write(formats::mgd77_record_from_trackline(survey.survey_id, v));
                return true;
            case FileTypeKind::kA93:
                a93_->write(formats::hyd93_record_from_trackline(survey.survey_id, v));
                return true;
            case FileTypeKind::kB93:
                b93_->write(formats::b93_record_from_trackline(v));
                return true;
            case FileTypeKind::kMID:
                return mid_->write(formats::mapinfo_point_from_trackline(
                    v, *output_.value, survey.survey_id, survey.platform, survey.source));
            case FileTypeKind::kC77: {
                std::string line;
                // The number is raised before the call, so the first record is 1, the base from
                // which WRITE_C77 works out the file offset. The length passed comes from the same
                // mask, so the two lengths compared there agree.
                if (!TISSELM_SUBS::WRITE_C77(survey.survey_id, ++c77_records_, c77_mask_,
                                             c77_mask_.record_length(), v, *c77_, line)) {
                    // WRITE_C77 reports by return value and text; turning that into a FormatError
                    // gives callers one way to handle a failed write in all formats.
                    throw FormatError(line);
                }
                return true;
            }
            default:
                // Forms of the .xyz type share this call. The depth scale was fixed from the sign
                // and unit options when the output was described.
                return xyz_->write(
                    v.lon_e5deg, v.lat_e5deg,
                    formats::trackline_value(v, *output_.value, output_.depth_scale));
        }
    }

    // Completes the output. Throws FormatError when it cannot be completed.
    void close() {
        // Set before the writers are closed: if one of them throws, the destructor will not
        // discard as well, and the caller decides what becomes of the files.
        closed_ = true;
        if (a77_) a77_->close();
        if (a93_) a93_->close();
        if (b93_) b93_->close();
        if (xyz_) xyz_->close();
        if (mid_) mid_->close();
        if (c77_) {
            // The temporary file must be closed, with its last bytes written, before it takes the
            // final name. It lies beside its target, so the rename stays inside one folder, and
            // the old disc file remains in place until this step.
            c77_->close();
            std::error_code ec;
            fs::rename(temp_, path_, ec);
            if (ec) {
                fs::remove(temp_, ec);
                throw FormatError("Cannot Write: " + path_.string() + " (" + ec.message() + ")");
            }
        }
    }

    // The output files and the bytes written to each so far.
    std::vector<formats::FileLength> lengths() const {
        // At most one writer exists, so the first one found gives the whole answer.
        if (a77_) return a77_->lengths();
        if (a93_) return a93_->lengths();
        if (b93_) return b93_->lengths();
        if (xyz_) return xyz_->lengths();
        if (mid_) return mid_->lengths();
        if (c77_) return {c77_->length()};
        return {};
    }
    // The bytes of the same files, into a vector the caller keeps.
    void progress(std::vector<formats::OutputBytes>& into) const {
        if (a77_) return a77_->progress(into);
        if (a93_) return a93_->progress(into);
        if (b93_) return b93_->progress(into);
        if (xyz_) return xyz_->progress(into);
        if (mid_) return mid_->progress(into);
        // assign reuses the vector's storage, which matters because progress is asked for after
        // each survey.
        if (c77_) return into.assign(1, c77_->progress());
        into.clear();
    }

    // Closes and deletes what was written (a re-written disc file stays as it was).
    void discard() {
        // Marks the sink as dealt with, so the destructor does not discard a second time.
        closed_ = true;
        if (a77_) a77_->discard();
        if (a93_) a93_->discard();
        if (b93_) b93_->discard();
        if (xyz_) xyz_->discard();
        if (mid_) mid_->discard();
        // For .c77 this removes only the temporary file, since the final name is touched by the
        // rename in close and nowhere else.
        if (c77_) c77_->discard();
    }

  private:
    static formats::XyzForm xyz_form(FileTypeKind type) {
        switch (type) {
            case FileTypeKind::kXYI:
                return formats::XyzForm::kInt32;
            case FileTypeKind::kXYD:
                return formats::XyzForm::kFloat64;
            case FileTypeKind::kXYS:
                return formats::XyzForm::kFloat32;
            // Types other than the three binary forms are written as text.
            default:
                return formats::XyzForm::kAscii;
        }
    }

    // Held by reference, so the description must outlive the sink and stay unchanged while it is
    // open. TisselmRun declares output_ before its sinks, which are therefore destroyed first.
    const TisselmOutput& output_;
    fs::path path_;
    C77Mask c77_mask_;
    bool closed_ = false;
    std::optional<formats::Mgd77Writer> a77_;
    std::optional<formats::Hyd93AsciiWriter> a93_;
    std::optional<formats::Hyd93BinaryWriter> b93_;
    std::optional<formats::XyzWriter> xyz_;
    std::optional<formats::MapInfoWriter> mid_;
    std::optional<formats::OutputFile> c77_;
    // Set for .c77 output only; the other formats write straight to path_.
    fs::path temp_;
    // The number of the last .c77 record handed to WRITE_C77, counted from 1 within this sink.
    int32_t c77_records_ = 0;
};

// One run of the download from start to finish. The private steps pass their results through the
// members, so they work only in the order that run calls them. The order of the members matters
// too, since later ones refer to earlier ones and must be destroyed before them.
class TisselmRun {
  public:
    explicit TisselmRun(TamvokInterface& ti) : ti_(ti) {}

    void run();

  private:
    std::ostream& diag() { return ti_.diagnostics(); }
    void window(const std::string& line) { ti_.window().write_line(line); }

    void start();
    void open_results();
    void maintainer_questions();
    void announce();
    void open_carter();
    void build_list();
    void check_list();
    std::unique_ptr<RecordSink> open_sink(const fs::path& path, const C77Mask& c77_mask,
                                          bool single);
    void survey(size_t n, const SurveyListEntry& s);
    void missing_survey(const SurveyListEntry& s, const std::string& shown_path, int status);
    void read_failure(int32_t recno, int status);
    // Ends in ti_.fatal, which does not return, so callers need no code after it.
    [[noreturn]] void write_failure(const RecordSink& sink, const FormatError& e,
                                    const SurveyListEntry* s);
    void rewrite_count(const SurveyListEntry& s, int32_t count);
    fs::path rewrite_path(const SurveyListEntry& s, const std::string& name);
    void abandon_outputs();
    std::vector<formats::FileLength> output_lengths() const;
    // The bytes of the run's output files now (none for one file per survey).
    const std::vector<formats::OutputBytes>& output_progress();
    void finish();

    TamvokInterface& ti_;
    DownloadState state_;
    HelpPages help_;
    std::string vol_cd_;
    std::string user_class_;
    std::string results_path_;
    // Stays open for the whole run: the survey list is read from it first and the delivered counts
    // are written back into it.
    std::optional<formats::MgnDirectFile> results_;
    formats::MgnHeader header_;
    formats::MgnKind kind_ = formats::MgnKind::kTrackline;
    bool maintainer_ = false;
    // Dry run: surveys are read and decoded, but no output files are made and the counts in the
    // search results stay as they are.
    bool skip_output_ = false;
    // Empty unless the maintainer chose to re-write the disc files; announce takes a non-empty
    // value as proof of that choice.
    std::string rewrite_root_;
    TisselmOutput output_;
    FileStyleKind style_ = FileStyleKind::kSingle;
    std::optional<CarterCorrector> carter_;
    // Holds a pointer into carter_, so it is declared after it and destroyed before it.
    std::optional<TISSELM_SUBS::Uncompactor> uncompactor_;
    SURVEY_LIST list_;
    // The one output for file style "Single"; null for one file per survey and in a dry run.
    std::unique_ptr<RecordSink> single_;
    // The surveys' counts, written once their records are in the output.
    std::optional<SurveyCountLines> count_lines_;
    std::vector<formats::OutputBytes> progress_;  // kept for output_progress
    // The output of the survey in progress. It is a member, not a local of survey, so that
    // abandon_outputs can reach it when the run stops in the middle of a survey.
    std::unique_ptr<RecordSink> current_;
    VolumeFileFinder finder_;
    // Counts the surveys that gave at least one record, not all the surveys read.
    int32_t delivered_ = 0;
    std::vector<std::string> not_found_;     // surveys skipped: no file on the disc
    std::vector<std::string> read_in_part_;  // surveys whose records could not all be read
    std::vector<std::string> cut_short_;     // surveys whose file ends before their records
    std::vector<std::string> bad_positions_;  // surveys with records at impossible positions
    std::vector<std::string> damaged_text_;   // surveys with damaged text fields (blanked)
};

void TisselmRun::start() {
    // The page is set at its fixed width before INITIALSETTINGS receives it.
    help_.help_page = formats::format_a(kHelpDownload, help_.help_page.size());
    INITIALSETTINGS(ti_.window(), help_);
    ti_.TITLE_BOX(kTitle, kHeading, kTask);
    DOWNLOAD_SUBS::GET_ARGS(ti_, state_, RetrievalWorker::kTisselm);
    const std::string& data = state_.PathData;
    // Takes the two characters that start four places from the end of the data path: a path ending
    // in "05a/" gives "05". A path shorter than four characters gives "00", which also keeps
    // substr within range.
    vol_cd_ = std::string(kTracklineVolumePrefix) +
              (data.size() >= 4 ? data.substr(data.size() - 4, 2) : std::string("00"));

    if (!DOWNLOAD_SUBS::open_diagnostics_file(ti_, state_)) {
        // The file was asked for; say so through the completion file rather than leave none.
        ti_.fatal(".chk diagnostic FILE OPEN ERROR, ios=" + std::to_string(kUnknownStatus) + " " +
                      platform::join(state_.search_folder, state_.args.SearchKey + ".chk"),
                  "TAMVOK Search");
    }
    const DOWNLOAD_ARGS& a = state_.args;
    const TDownloadOptions& o = a.options;
    if (state_.debug) {
        diag() << "Start Tisselm\n";
        diag() << "swap=" << (state_.swap ? "T" : "F") << "\n";
        diag() << "filestyle=" << o.FileStyle << " parsel=" << state_.parsel
               << " file_typ=" << o.FileType << " korect=" << state_.korect << "\n";
        // Shows 's' when all fields were asked for and 't' otherwise, the same test that
        // tisselm_output makes for .a77.
        diag() << "rec_typ=" << (o.Fields == std::string(arg_width::kFields, '1') ? 's' : 't')
               << "\n";
        diag() << "fields=" << o.Fields << "\n";
        diag() << "params=" << o.Params << "\n";
        diag() << "PathData=" << state_.PathData << "\n";
        diag() << "PathWork=" << a.PathWork << "\n";
        diag() << "PathUser=" << a.PathUser << "\n";
        diag() << "PathSoft=" << a.PathSoft << "\n";
        diag() << "vol_cd=" << vol_cd_ << "\n";
        diag() << "key=" << a.SearchKey << "\n";
        diag() << "hdatum (not used here) " << o.HDATUM << "\n";
        diag() << "ini pathfile=" << state_.ini_path << "\n";
    }
    help_.path_help = DOWNLOAD_SUBS::ini_get(state_, "Path", "HELP", " ");
    // Padded or cut to eight characters; open_sink hands it on to the MapInfo layout.
    user_class_ = formats::format_a(DOWNLOAD_SUBS::ini_get(state_, "General", "USER", " "), 8);
    if (state_.debug) {
        diag() << "Help path=" << help_.path_help << "\n";
        diag() << "UserType=" << user_class_ << "\n";
    }
    window("Marine Trackline Geophysics Download for Key:" + a.SearchKey);
    window("");
}

void TisselmRun::open_results() {
    results_path_ = platform::join(state_.args.PathWork, state_.args.SearchKey + ".mgn");
    std::ifstream in(results_path_, std::ios::binary);
    std::string first;
    // An empty file fails here just as one that cannot be opened does, because the first line is
    // needed for the database check below.
    if (!in || !std::getline(in, first)) {
        const int status = in ? kUnknownStatus : errno;
        if (state_.debug) {
            diag() << ".mgn FILE OPEN ERROR, ios=" << status << "\n";
            diag() << "file:" << results_path_ << "\n";
        }
        ti_.fatal("Sorry, Unable to open file:" + results_path_,
                  "SEARCH RESULTS FILE OPEN ERROR !");
    }
    // Closed before MgnDirectFile opens the same file for the reads and count updates of the run.
    in.close();
    DOWNLOAD_SUBS::check_results_database(ti_, state_, first);
    try {
        results_.emplace(results_path_, formats::mgn_line_width(kind_));
        header_ = formats::parse_mgn_header(results_->read(1), kind_, results_path_ + ": line 1");
    } catch (const FormatError& e) {
        window(e.what());
        ti_.fatal(kReadError, kReadErrorTitle);
    }
    // A search title that begins with an underscore turns on the maintainer's questions; an empty
    // title leaves them off.
    maintainer_ = !header_.title.empty() && header_.title[0] == '_';
}

void TisselmRun::maintainer_questions() {
    if (!maintainer_) return;
    std::string answer(6, ' ');
    ti_.MESS_BOX("Output to Compressed Format .c77 (to proper voldir)?", kMaintainerTitle,
                 "YESNOCANCEL", answer, platform::BoxAnswer::kNo);
    if (answer == kAnswerCancel) ti_.fatal("Download Canceled!", kIncompleteTitle);
    if (answer == kAnswerYes) {
        window("*** Enter Path to the DVD root");
        // No input and a blank line are treated alike: both give an empty folder and end the run.
        std::optional<std::string> root = ti_.window().prompt("");
        std::string folder = root ? std::string(formats::trim(*root)) : std::string();
        if (folder.empty()) ti_.fatal("Sorry, no path to the DVD root was given", kMaintainerTitle);
        folder = platform::folder_with_slash(folder);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            ti_.fatal("Sorry, Unable to find folder:" + folder, kMaintainerTitle);
        }
        // The format folder as the disc shows it ("c77" or "C77").
        std::optional<fs::path> c77 = platform::find_nocase(folder, "c77");
        // A missing format folder is not an error yet. The joined name is kept, and rewrite_path
        // stops the run when it finds no volume folder below it.
        rewrite_root_ =
            platform::folder_with_slash(c77 ? c77->string() : platform::join(folder, "c77"));
        // A disc file must be replaced whole, so the user's choices are overridden: all fields,
        // complete surveys and no parameter selection. The surveys style also makes build_list
        // drop the search area. This has to happen before announce, which derives the output and
        // the style from these options.
        TDownloadOptions& o = state_.args.options;
        o.FileType = std::string(ow::kC77);
        o.FileStyle = std::string(ow::kSurveys);
        o.Fields = std::string(arg_width::kFields, '1');
        state_.parsel = 'n';
    }
    // Asked whichever way the first question was answered, so a re-write can be tried as a dry run
    // too.
    ti_.MESS_BOX("Skip writing Output Files?", kMaintainerTitle, "YESNOCANCEL", answer,
                 platform::BoxAnswer::kNo);
    if (answer == kAnswerCancel) ti_.fatal("Download Canceled!", kIncompleteTitle);
    skip_output_ = answer == kAnswerYes;
}

void TisselmRun::announce() {
    const TDownloadOptions& o = state_.args.options;
    // The compressed disc files are re-written only through the maintainer's question,
    // which names the copy of the disc they go to.
    if (o.file_type() == FileTypeKind::kC77 && rewrite_root_.empty()) {
        ti_.fatal("Sorry, .c77 files are re-written only in maintainer mode", kProgramErrorTitle);
    }
    // No result means that the chosen fields give no single value to write, which only the MapInfo
    // and .xyz types need; hence the two messages. An unknown format throws instead and is
    // reported by run_tisselm.
    std::optional<TisselmOutput> output = tisselm_output(o);
    if (!output) {
        ti_.fatal(o.file_type() == FileTypeKind::kMID ? kMapInfoFieldsError : kXyzFieldsError,
                  kProgramErrorTitle);
    }
    output_ = std::move(*output);
    for (const std::string& line : output_.window_lines) window(line);
    if (state_.parsel == 'y') {
        for (const std::string& line : parameter_selection_lines(o.Params)) window(line);
    }
    // An absent or unknown style is treated as one single file.
    style_ = o.file_style().value_or(FileStyleKind::kSingle);
    window(file_style_line(style_));
    if (state_.korect == 'y') window("Uncorrected Depths (only) Corrected using Carter's Tables");
    window("");
}

void TisselmRun::open_carter() {
    if (state_.korect != 'y') return;
    try {
        // The tables are loaded into a member because the Uncompactor keeps a pointer to them for
        // the rest of the run.
        carter_.emplace(CarterCorrector::open(state_.args.PathSoft));
    } catch (const FormatError& e) {
        window(e.what());
        // The cause goes with the message, so that the completion file names it.
        ti_.fatal("Sorry, Unable to open Carter Correction file. " + std::string(e.what()),
                  "TAMVOK Setup ERROR!");
    }
}

void TisselmRun::build_list() {
    SearchResultsCounts counts = DOWNLOAD_SUBS::count_search_results(ti_, state_, *results_);
    if (state_.args.SearchKey == "DEBUG") {
        window("poly ndx=" + std::to_string(counts.polygon_words));
        window("vask,etc. ndx=" + std::to_string(counts.listed_surveys));
    }
    list_ = DOWNLOAD_SUBS::SORTEM(ti_, state_, *results_);
    // Complete surveys ignore the search area: with an empty polygon list inside_area accepts each
    // position. The list must be cleared before it is copied into the settings below.
    if (style_ == FileStyleKind::kSurveys) state_.polygons = POLYGON_LIST{};

    UncompactSettings settings;
    settings.polygons = state_.polygons;
    settings.params = state_.args.options.Params;
    settings.parsel = state_.parsel;
    settings.korect = state_.korect;
    settings.swap = state_.swap;
    settings.debug = state_.debug;
    // carter_ must not be emplaced again after this, since the Uncompactor has taken its address.
    // Without the correction it gets a null pointer, which its constructor accepts only when
    // korect is 'n'.
    uncompactor_.emplace(std::move(settings), carter_ ? &*carter_ : nullptr);
}

void TisselmRun::check_list() {
    // Record ranges: a range that cannot be one is a damaged search.
    for (const SurveyListEntry& s : list_.entries) {
        // Ranges count from 1 and include both ends, so 5 to 5 is one record while 5 to 4 is
        // refused. The whole list is checked before an output is created, so a damaged search
        // leaves no files behind.
        if (s.first_record < 1 || s.last_record < s.first_record) {
            window("Survey " + trimmed(s.survey_id) + ": records " +
                   std::to_string(s.first_record) + " to " + std::to_string(s.last_record));
            ti_.fatal(std::string(kReadError) + ": survey " + trimmed(s.survey_id) +
                          " has no valid record range",
                      kReadErrorTitle);
        }
    }
    // A single file takes its name from the arguments, and a dry run writes nothing, so neither
    // needs survey names.
    if (style_ == FileStyleKind::kSingle || skip_output_) return;
    // Per-survey names: plain file names, never shared by two surveys.
    const bool rewrite = output_.type == FileTypeKind::kC77;
    std::set<std::string> names;
    for (const SurveyListEntry& s : list_.entries) {
        std::string name = survey_output_name(s, trimmed(header_.id_type), rewrite);
        // The name comes from the search results and is joined to a folder, so it must not carry a
        // path of its own that would lead out of that folder.
        if (!platform::is_plain_file_name(name)) {
            ti_.fatal("Sorry, survey " + trimmed(s.survey_id) + " cannot name an output file: '" +
                          name + "'",
                      kOpenErrorTitle);
        }
        // Re-written files go to their own volume folders, so one name may appear in two volumes.
        // All other files share the user's folder, where the name alone must be unique.
        std::string key = rewrite ? s.voldir + "/" + name : name;
        // insert reports false for a name already present. Without this stop the second survey
        // would empty the finished file of the first.
        if (!names.insert(key).second) {
            ti_.fatal("Sorry, two surveys would write the same file: " + name + output_.extension,
                      kOpenErrorTitle);
        }
    }
}

std::unique_ptr<RecordSink> TisselmRun::open_sink(const fs::path& path, const C77Mask& c77_mask,
                                                  bool single) {
    try {
        // The one file of a run takes large blocks; a survey's own file the files' own.
        return std::make_unique<RecordSink>(output_, path, user_class_, state_.args.options.Fields,
                                            c77_mask,
                                            single ? formats::OutputFile::kBlockBytes : 0);
    } catch (const FormatError& e) {
        const std::string mif_path = output_.type == FileTypeKind::kMID ? mif_path_of(path) : "";
        // Which of the two MapInfo files failed is read from the error text. The empty test is
        // needed because a search for an empty string succeeds at position 0, which would blame
        // the .mif for each failure.
        const bool mif = !mif_path.empty() &&
                         std::string_view(e.what()).find(mif_path) != std::string_view::npos;
        const std::string shown = mif ? mif_path : path.string();
        window(e.what());
        if (single && !mif) ti_.fatal("Sorry, Unable to Open file:" + shown, kOpenErrorTitle);
        window(
            std::string(single ? "Output FILE OPEN ERROR, ios=" : "Output File OPEN ERROR, ios=") +
            std::to_string(kUnknownStatus));
        // Both paths through this handler end in fatal, which does not return; that is why the
        // function has no return statement here.
        ti_.fatal("Sorry, Unable to open file:" + shown, kOpenErrorTitle);
    }
}

fs::path TisselmRun::rewrite_path(const SurveyListEntry& s, const std::string& name) {
    // The volume folder and an existing file as the disc copy names them.
    std::optional<fs::path> folder = platform::find_nocase(rewrite_root_, s.voldir);
    std::error_code ec;
    // The volume folder is never created: if it is absent, the path given is not a copy of the
    // right disc and the run stops.
    if (!folder || !fs::is_directory(*folder, ec)) {
        const std::string shown = platform::join(rewrite_root_, s.voldir);
        window("Output File OPEN ERROR, ios=" + std::to_string(ENOENT));
        ti_.fatal("Sorry, Unable to open file:" + platform::join(shown, name + ".c77"),
                  kOpenErrorTitle);
    }
    // Taking the name as the disc spells it lets the final rename replace that file; a name in
    // other case could leave a second file beside it on a file system that tells case apart.
    std::optional<fs::path> existing = platform::find_nocase(*folder, name + ".c77");
    return existing ? *existing : *folder / (name + ".c77");
}

void TisselmRun::rewrite_count(const SurveyListEntry& s, int32_t count) {
    // A dry run leaves the search results as they are.
    if (skip_output_) return;
    // The count waits until the survey's records are in the single file (a survey's own
    // file is closed already).
    const std::vector<formats::OutputBytes>& outputs = output_progress();
    // The same progress figures serve both calls, so the new count is registered and tested
    // against one state of the output. The write may also release counts of earlier surveys that
    // were still waiting.
    count_lines_->add(s.line_record, count, std::nullopt, outputs);
    try {
        count_lines_->write_ready(outputs);
    } catch (const std::exception& e) {
        window(e.what());
        ti_.fatal("Sorry, Unable to write file:" + results_path_,
                  "SEARCH RESULTS FILE WRITE ERROR !");
    }
}

std::vector<formats::FileLength> TisselmRun::output_lengths() const {
    return single_ ? single_->lengths() : std::vector<formats::FileLength>{};
}

const std::vector<formats::OutputBytes>& TisselmRun::output_progress() {
    if (single_) {
        // The result refers to progress_, which the next call refills, so a caller must not keep
        // it across calls.
        single_->progress(progress_);
    } else {
        progress_.clear();
    }
    return progress_;
}

void TisselmRun::missing_survey(const SurveyListEntry& s, const std::string& shown_path,
                                int status) {
    if (state_.debug) {
        diag() << "WHAT? Unable to find file:" << shown_path << "\n";
        diag() << "ios=" << status << "\n";
    }
    std::string answer(6, ' ');
    ti_.MESS_BOX("Sorry, Unable to find file: " + shown_path, "THIS SURVEY IS NOT ON TAMVOK DVD!",
                 "OKCANCEL", answer);
    // Only OK goes on. The answer starts as blanks, so a box that leaves it unset stops the run
    // just as Cancel does.
    if (answer != kAnswerOk) {
        ti_.fatal("Sorry, Unable to find file:" + shown_path, "TAMVOK DVD FILE MISSING!");
    }
    // The survey is skipped but not forgotten: it is named in the closing message and its count is
    // set to 0.
    not_found_.push_back(trimmed(s.survey_id));
    rewrite_count(s, 0);
}

void TisselmRun::read_failure(int32_t recno, int status) {
    diag() << "read ERROR, ios=" << status << "\n";
    const std::string message = ".c77 READ ERROR AT REC=" + formats::format_i(recno, 7) +
                                " ios=" + formats::format_i(status, 5);
    std::string answer(6, ' ');
    ti_.MESS_BOX(message, "Trackline DOWNLOAD ERROR !", "OKCANCEL", answer);
    // Returning means that the user chose to go on, and survey then tries the next record.
    if (answer != kAnswerOk) ti_.fatal(message, "Trackline DOWNLOAD BOMBED!");
}

void TisselmRun::write_failure(const RecordSink& sink, const FormatError& e,
                               const SurveyListEntry* s) {
    // The sink knows only the .mid path, so the .mif name is derived again and looked for in the
    // error text, as in open_sink.
    const std::string mif = output_.type == FileTypeKind::kMID ? mif_path_of(sink.path()) : "";
    const bool in_mif =
        !mif.empty() && std::string_view(e.what()).find(mif) != std::string_view::npos;
    const WriteFailureText text = write_failure_text(output_.type, in_mif);
    window(e.what());
    if (!text.window.empty()) window(text.window);
    if (output_.type == FileTypeKind::kC77) {
        diag() << ".c77 WRITE ERROR\n";
        diag() << "Error in writing to Output file !\n";
    }
    std::string message = text.message + " in file " + (in_mif ? mif : sink.path().string());
    // The survey is null when the single file fails at its final close, since no one survey is to
    // blame there.
    if (s != nullptr) message += ", survey " + trimmed(s->survey_id);
    ti_.fatal(message, text.title);
}

void TisselmRun::abandon_outputs() {
    // An unfinished survey output is removed (its count is not written); the counts of the
    // surveys whose records reached the single file are written, and the file is cut back
    // to where the unfinished survey began.
    if (current_) current_->discard();
    current_.reset();
    if (single_) {
        try {
            // Closing first brings buffered bytes into the file, so that the progress read below
            // counts as many completed surveys as possible.
            single_->close();
        } catch (const FormatError&) {
        }
    }
    if (count_lines_) {
        try {
            // single_ must still exist here, because output_progress reads the bytes from it; it
            // is released only after the cut.
            count_lines_->write_ready(output_progress());
        } catch (const std::exception& e) {
            window(e.what());
        }
        // The cut comes after the counts are written, so that the file and the counts end at the
        // same survey.
        if (single_ && !count_lines_->checkpoint().cut_back()) {
            window("Unable to cut the output file back to the surveys completed");
        }
    }
    single_.reset();
    if (results_) {
        // Last, so that the counts written above are part of what is flushed.
        try {
            results_->flush();
        } catch (const FormatError&) {
        }
    }
}

void TisselmRun::survey(size_t n, const SurveyListEntry& s) {
    const bool rewrite = output_.type == FileTypeKind::kC77;
    const std::string id = trimmed(s.survey_id);
    const std::string name = survey_output_name(s, trimmed(header_.id_type), rewrite);
    const C77Mask mask = C77Mask::from_text(s.record_mask);

    // The survey's volume, then its file, found without regard to case.
    std::optional<formats::C77SurveyLocation> location;
    // A volume or survey name that cannot be turned into a location is shown in the window and
    // then handled like a missing file, so one bad entry does not end the run by itself.
    try {
        location = formats::locate_c77_survey(s.voldir, s.survey_id);
    } catch (const FormatError& e) {
        window(e.what());
    }
    // The volume is made ready before the open below uses state_.volume_folder.
    if (location) DOWNLOAD_SUBS::ensure_volume(ti_, state_, location->volume_id);
    // For messages only; the file is opened by the names in location.
    const std::string shown_path =
        platform::join(DOWNLOAD_SUBS::path_data_for(state_, s.voldir), id + ".c77");
    std::optional<formats::C77SurveyReader> reader;
    // The status for a file that is simply not there. It changes only when an open was tried and
    // failed with an error.
    int status = ENOENT;
    if (location) {
        try {
            if (std::optional<formats::BinaryFile> file = finder_.open(
                    state_.volume_folder, location->folder, location->file_name)) {
                reader.emplace(std::move(*file), mask, state_.swap);
            }
        } catch (const FormatError& e) {
            status = errno != 0 ? errno : kUnknownStatus;
            window(e.what());
        }
    }
    if (!reader) {
        missing_survey(s, shown_path, status);
        return;
    }

    // The survey's own output.
    const C77Mask out_mask = c77_rewrite_mask(mask, state_.korect);
    // The output is opened only after the survey file was found, so a missing survey creates no
    // empty file. out_mask may have more fields than the mask used for reading, when corrected
    // depths are to be added.
    if (style_ != FileStyleKind::kSingle && !skip_output_) {
        fs::path path =
            rewrite ? rewrite_path(s, name)
                    : fs::path(platform::join(state_.args.PathUser, name + output_.extension));
        // Opening the output empties it: it must never be the survey file being read (the
        // maintainer's re-write replaces the file only once it is complete).
        if (!rewrite && names_file(path, reader->file())) {
            ti_.fatal("Output file is the survey file being read: " + path.string(),
                      kOpenErrorTitle);
        }
        current_ = open_sink(path, out_mask, false);
    }
    // Null in a dry run, and tested before each write.
    RecordSink* sink = current_ ? current_.get() : single_.get();

    MGD77_VALUES values;
    int32_t count = 0;
    std::vector<std::string> notes;
    std::array<uint8_t, formats::C77_RECORD::kBufferWidth> record{};
    // A partial record at the end is included, so that the loop meets it and reports the failed
    // read. A file of 100 whole records and a part gives 101.
    const int64_t readable =
        static_cast<int64_t>(reader->record_count()) + (reader->has_partial_record() ? 1 : 0);
    // For a listed range of 90 to 120 and 101 readable records the loop runs from 90 to 101. The
    // 64-bit counter cannot overflow even if the listed end is the largest int32_t.
    const int64_t last = std::min<int64_t>(s.last_record, readable);
    // A record that cannot be read (a damaged file's partial record) leaves the survey
    // delivered in part; so do records the file does not hold and damaged records.
    bool in_part = false;
    RecordDamage damage;
    int32_t bad_positions = 0;
    for (int64_t recno = s.first_record; recno <= last; ++recno) {
        bool read = false;
        try {
            read = reader->read_raw(static_cast<int32_t>(recno), record);
        } catch (const FormatError& e) {
            window(e.what());
            read_failure(static_cast<int32_t>(recno), kUnknownStatus);
            in_part = true;
            continue;
        }
        if (!read) break;
        notes.clear();
        // Fresh for each record, while damage gathers the flags of the whole survey; otherwise one
        // bad position would be counted again for each record after it.
        RecordDamage record_damage;
        const bool keep = uncompactor_->UNCOMPACT(s.survey_id, mask, record.data(), values, notes,
                                                  &record_damage);
        for (const std::string& line : notes) window(line);
        if (record_damage.position) ++bad_positions;
        damage.position |= record_damage.position;
        damage.text_fields |= record_damage.text_fields;
        // Notes and damage are taken in before this test, so a dry run still reports them. Its
        // count stays 0 for each survey, and finish then gives the kNoData message.
        if (!keep || skip_output_ || sink == nullptr) continue;
        try {
            // Only records that the sink reports as delivered are counted, so the count matches
            // the output and not the records read.
            if (sink->write(values, s)) ++count;
        } catch (const FormatError& e) {
            write_failure(*sink, e, &s);
        }
    }

    window(formats::format_i(static_cast<int64_t>(n), 5) + ". " + s.id + " " + s.survey_id +
           formats::format_i(count, 8) + " Records Downloaded");
    if (in_part) read_in_part_.push_back(trimmed(s.survey_id));
    // The survey's listed end is compared here, not the end of the loop. A list naming record 120
    // of a file with 101 readable records puts the survey among those cut short.
    if (s.listed_last_record > readable) {
        window("Survey " + id + ": its file holds " + std::to_string(readable) +
               " records where the search results name records up to " +
               std::to_string(s.listed_last_record));
        cut_short_.push_back(id);
    }
    if (damage.position) {
        window("Survey " + id + ": " + std::to_string(bad_positions) +
               " records with impossible positions left out");
        bad_positions_.push_back(id);
    }
    if (damage.text_fields) {
        window("Survey " + id + ": damaged text fields blanked");
        damaged_text_.push_back(id);
    }
    if (count > 0) ++delivered_;
    // Closed before the output is completed: in a re-write the file just read is the one to be
    // replaced, and some systems refuse to replace an open file.
    reader.reset();
    if (current_) {
        // A survey without kept records leaves no empty file, and in a re-write the disc file
        // stays as it was.
        if (count == 0) {
            current_->discard();
        } else {
            try {
                current_->close();
            } catch (const FormatError& e) {
                // current_ is still set at this point, so abandon_outputs can discard the
                // incomplete file when the run stops.
                write_failure(*current_, e, &s);
            }
        }
        current_.reset();
    }
    // Comes after the survey's own file is closed, so a failed close never leaves a count for
    // records that were lost.
    rewrite_count(s, count);
}

void TisselmRun::finish() {
    window("");
    window(formats::format_i(delivered_, 5) + " Surveys Downloaded");
    const DOWNLOAD_ARGS& a = state_.args;
    std::string message;
    // Chosen from the surveys that gave records, so a run whose surveys were all missing or empty
    // says so instead of pointing to a file.
    if (delivered_ == 0) {
        message = std::string(kNoData);
    } else if (style_ == FileStyleKind::kSingle) {
        message = trimmed(output_.format_name) + " data can be found in " + a.PathUser + a.FileUser;
    } else {
        const std::string& folder = output_.type == FileTypeKind::kC77 ? rewrite_root_ : a.PathUser;
        message = output_.format_name + " data can be found in files [Cruise-Id]" +
                  output_.extension + " in subdirectory " + folder;
    }
    if (single_) {
        try {
            single_->close();
        } catch (const FormatError& e) {
            // The failure concerns the whole file, so no survey is named.
            write_failure(*single_, e, nullptr);
        }
    }
    // Every record is in the file now: the counts still waiting are written.
    try {
        count_lines_->write_ready(output_progress());
        results_->flush();
    } catch (const std::exception& e) {
        window(e.what());
        ti_.fatal("Sorry, Unable to write file:" + results_path_,
                  "SEARCH RESULTS FILE WRITE ERROR !");
    }
    single_.reset();
    // count_lines_ writes into the search results, so it is released before them. All files are
    // let go before the run is reported as complete.
    count_lines_.reset();
    results_.reset();
    // The main message is padded to its fixed width first, so the lists of troubled surveys follow
    // after the field instead of being cut by it.
    ti_.finish(message_field(message) + surveys_not_found_text(not_found_) +
                   surveys_read_in_part_text(read_in_part_) + surveys_cut_short_text(cut_short_) +
                   surveys_bad_positions_text(bad_positions_) +
                   surveys_damaged_text_text(damaged_text_),
               "TAMVOK DOWNLOAD COMPLETE!");
}

void TisselmRun::run() {
    start();
    // Registered before the search results are opened, so that failures in the later steps clean
    // up. start opens no output and has nothing to abandon.
    ti_.on_error_close([this] { abandon_outputs(); });
    open_results();
    maintainer_questions();
    announce();
    // Inputs first: Carter's tables and the survey list, before any output is created.
    open_carter();
    build_list();
    check_list();
    if (style_ == FileStyleKind::kSingle && !skip_output_) {
        // The mask matters to .c77 output only, and that never goes to a single file, because
        // choosing it sets the surveys style; any mask would serve here.
        single_ = open_sink(platform::join(state_.args.PathUser, state_.args.FileUser),
                            C77Mask::all(), true);
    }
    // The counts of an earlier run go first: a run that stops half-way then leaves 0 for
    // every survey it did not reach, as its output holds nothing of them. The lines are
    // changed in memory and written together; a dry run leaves them as they are.
    if (!skip_output_) {
        try {
            for (const SurveyListEntry& s : list_.entries) {
                formats::rewrite_mgn_count(*results_, s.line_record, 0);
            }
            results_->flush();
        } catch (const std::exception& e) {
            window(e.what());
            ti_.fatal("Sorry, Unable to write file:" + results_path_,
                      "SEARCH RESULTS FILE WRITE ERROR !");
        }
    }
    // Takes the lengths of the output before the first survey, so it must come after the single
    // file is opened and before a record is written.
    count_lines_.emplace(*results_, output_lengths());
    // Surveys are numbered from 1 in the window and from 0 in the list.
    for (size_t k = 0; k < list_.size(); ++k) survey(k + 1, list_.fetch(k));
    finish();
}

}  // namespace

// Works out all that depends on the output type before a file is touched. An unknown format
// throws, while known formats whose fields select no value return nothing, so the caller can give
// a message that fits the type.
std::optional<TisselmOutput> tisselm_output(const TDownloadOptions& options) {
    std::optional<FileTypeKind> type = options.file_type();
    if (!type) throw std::invalid_argument("unknown output format: " + options.FileType);
    TisselmOutput out;
    out.type = *type;
    const std::string& fields = options.Fields;
    // Names are held at 12 characters, which is why "ASCII MapInf" and "Compressed M" stop where
    // they do.
    auto name = [](std::string_view text) { return formats::format_a(text, 12); };
    switch (*type) {
        case FileTypeKind::kA77: {
            const bool standard = fields == std::string(arg_width::kFields, '1');
            out.extension = ".a77";
            out.format_name = name("MGD77");
            out.rec_typ = standard ? 's' : 't';
            out.window_lines = {standard ? "Standard MGD77 Format" : "Truncated MGD77 Format"};
            return out;
        }
        case FileTypeKind::kA93: {
            // A prefix test: only the first six fields decide. "11111100" is standard and
            // "11111000" is truncated, whereas .a77 needs all its fields set.
            const bool standard = fields.rfind("111111", 0) == 0;
            out.extension = ".a93";
            out.format_name = name("HYD93");
            out.rec_typ = standard ? 's' : 't';
            out.window_lines = {standard ? "Standard HYD93 Format" : "Truncated HYD93 Format"};
            return out;
        }
        case FileTypeKind::kB93:
            out.extension = ".b93";
            out.format_name = name("Binary HYD93");
            out.window_lines = {"Binary HYD93 DVD Format"};
            return out;
        case FileTypeKind::kMID:
            out.extension = ".mid";
            out.format_name = name("ASCII MapInf");
            out.value = formats::select_trackline_value(fields);
            if (!out.value) return std::nullopt;
            out.window_lines = formats::mapinfo_announcement(*out.value);
            return out;
        case FileTypeKind::kC77:
            out.extension = ".c77";
            out.format_name = name("Compressed M");
            out.window_lines = {"Binary Comressed MGD77 DVD Format in VolDir Folder"};
            return out;
        // All .xyz forms share this extension, the binary ones too; RecordSink picks the form from
        // the type.
        default: {
            out.extension = ".xyz";
            out.format_name = name("X,Y,Z");
            out.value = formats::select_trackline_value(fields);
            if (!out.value) return std::nullopt;
            std::optional<formats::XyzForm> form = formats::xyz_form_of(options.FileType);
            // Worked out once for the run and applied to each value in RecordSink::write.
            out.depth_scale =
                formats::trackline_xyz_depth_scale(options.xyzSign, options.xyzUnits, *out.value);
            out.window_lines = {formats::xyz_announcement(
                *form, *out.value, formats::xyz_unit_word(options.xyzUnits))};
            return out;
        }
    }
}

std::vector<std::string> parameter_selection_lines(std::string_view params) {
    static constexpr std::array<std::string_view, 8> kLines = {"    Bathymetry 2-way Travel Time",
                                                               "    Bathymetry Corrected Depth",
                                                               "    Magnetics Total Field 1",
                                                               "    Magnetics Total Field 2",
                                                               "    Magnetics Residual Field",
                                                               "    Gravity Observed",
                                                               "    Gravity Free Air",
                                                               "    Seismics Shot Pt Number"};
    std::vector<std::string> lines{"Downloading only records containing:"};
    // The lines stand in the order of the positions tested in selected_value_present, so the two
    // must change together. Params "10000100" gives travel time and observed gravity. Both bounds
    // are checked, so a short or long params string is harmless.
    for (size_t k = 0; k < kLines.size() && k < params.size(); ++k) {
        if (params[k] == '1') lines.emplace_back(kLines[k]);
    }
    return lines;
}

std::string file_style_line(FileStyleKind style) {
    switch (style) {
        case FileStyleKind::kSingle:
            return "Output Single File with all Survey Data";
        case FileStyleKind::kMultiple:
            return "Output Multiple Survey Files of Data in Search Area";
        case FileStyleKind::kSurveys:
            return "Output Multiple Complete Survey Files";
    }
    // Reached only by a value outside the enumeration; the cases above return for each named
    // style.
    return "";
}

std::string survey_output_name(const SurveyListEntry& survey, std::string_view id_type,
                               bool rewrite) {
    // One id type names its files by the entry's id instead of the survey id. A re-write always
    // uses the survey id, because that is the name under which the survey file is found on the
    // disc.
    if (!rewrite && formats::trim_right(id_type) == kVaskIdType) return trimmed(survey.id);
    return trimmed(survey.survey_id);
}

C77Mask c77_rewrite_mask(const C77Mask& survey_mask, char korect) {
    using R = formats::C77_RECORD;
    // Corrected depths need a place in the record. If the survey has travel times but no depth
    // field and the correction is on, the re-written file gets the full mask and so longer
    // records; otherwise it keeps the survey's own layout.
    if (survey_mask.has(R::kTravelTime) && !survey_mask.has(R::kCorrectedDepth) &&
        (korect == 'y' || korect == 'Y')) {
        return C77Mask::all();
    }
    return survey_mask;
}

namespace {

// The text fields of a decoded record carry printable ASCII only: a control or non-ASCII
// byte (damage) becomes a blank. True when one was found.
bool blank_damaged_text(MGD77_VALUES& values) {
    bool damaged = false;
    auto clean = [&](char& c) {
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII runs from blank (0x20) to tilde (0x7e): a tab (0x09) becomes a blank, a
        // letter stays. The text is changed in place and keeps its length.
        if (byte < 0x20 || byte > 0x7e) {
            c = ' ';
            damaged = true;
        }
    };
    for (char* c : {&values.position_type, &values.bathy_type, &values.residual_sensor,
                    &values.nav_quality}) {
        clean(*c);
    }
    for (std::string* text : {&values.bathy_correction, &values.seismic_line, &values.shot_point}) {
        for (char& c : *text) clean(c);
    }
    return damaged;
}

}  // namespace

namespace TISSELM_SUBS {

Uncompactor::Uncompactor(UncompactSettings settings, const CarterCorrector* carter)
    : settings_(std::move(settings)), carter_(carter) {
    // Reads the member, not the parameter, which has been moved from. The polygon entries are
    // walked once here and used again for each record.
    if (settings_.polygons.npoly >= 1) polygons_ = walk_polygons(settings_.polygons);
    // Any letter but 'n' switches the correction on in UNCOMPACT, so the tables are demanded here,
    // before the pointer is first used there.
    if (settings_.korect != 'n' && carter_ == nullptr) {
        throw std::invalid_argument("the Carter correction needs Carter's tables");
    }
}

bool Uncompactor::inside_area(int32_t lat_e5deg, int32_t lon_e5deg) const {
    // Without polygons there is no area limit, and each position counts as inside.
    if (settings_.polygons.npoly < 1) return true;
    const float lat = static_cast<float>(lat_e5deg) / static_cast<float>(kCoordinateScale);
    const float lon = static_cast<float>(lon_e5deg) / static_cast<float>(kCoordinateScale);
    // One polygon that holds the point is enough; overlapping polygons do not matter.
    for (const PolygonEntry& p : polygons_) {
        if (POLY_PT(p.n, polygon_vertices(settings_.polygons, p), lat, lon)) return true;
    }
    return false;
}

// Decodes one record in stages, the position first, so that records out of range or outside the
// area are dropped before their other fields are unpacked. When it returns false the values may be
// only partly filled and should not be used.
bool Uncompactor::UNCOMPACT(std::string_view cruise_id, const C77Mask& mask, const uint8_t* record,
                            MGD77_VALUES& values, std::vector<std::string>& window,
                            RecordDamage* damage) const {
    values.bathy_correction = std::string(formats::kC77MissingBathyCorrection);
    // The caller uses one values object for all records. Setting the depth to missing keeps an
    // earlier record's depth from passing for this one's when the mask has no depth field, and the
    // correction below depends on that test.
    values.depth_dm = formats::kC77MissingDepth;
    formats::unpack_c77_position(record, values, settings_.swap);
    // A position no survey can have: the record is damaged and left out.
    if (std::abs(static_cast<int64_t>(values.lat_e5deg)) > 90 * kCoordinateScale ||
        std::abs(static_cast<int64_t>(values.lon_e5deg)) > 180 * kCoordinateScale) {
        // The limits themselves are allowed: a latitude of 9000000 passes and 9000001 does not.
        // The values are widened before abs because the smallest int32_t has no positive
        // counterpart. The damage pointer is optional.
        if (damage != nullptr) damage->position = true;
        return false;
    }
    if (!inside_area(values.lat_e5deg, values.lon_e5deg)) return false;

    // Without a parameter selection each record inside the area is kept; with one, the record must
    // earn it below.
    bool keep = settings_.parsel == 'n';
    formats::unpack_c77_fields(record, mask, values, settings_.swap);
    // Done before the selection, so that the shot point is compared with its missing mark after
    // blanking, in the form in which it would be written.
    if (blank_damaged_text(values) && damage != nullptr) damage->text_fields = true;
    if (!keep) keep = selected_value_present(values, mask, settings_.params);

    // Only fills a gap: a travel time must be present and the depth missing, so a depth stored in
    // the survey is never replaced. It runs for records not yet selected as well, since the result
    // may select them.
    if (settings_.korect != 'n' && values.twt_e4s != formats::kC77MissingTravelTime &&
        values.depth_dm == formats::kC77MissingDepth) {
        TravelTimeDepth d = carter_->depth_from_travel_time(
            values.twt_e4s, static_cast<double>(values.lat_e5deg) / kCoordinateScale,
            static_cast<double>(values.lon_e5deg) / kCoordinateScale, cruise_id, settings_.debug);
        values.depth_dm = d.depth_dm;
        values.bathy_correction = d.code;
        // The second parameter is the corrected depth, which was still missing when the selection
        // was tested. With params "01000000" a record holding only a travel time is therefore kept
        // once its depth is worked out.
        if (settings_.params.size() >= 2 && settings_.params[1] == '1') keep = true;
        for (std::string& line : d.window_lines) window.push_back(std::move(line));
    }
    return keep;
}

bool WRITE_C77(std::string_view cruise_id, int32_t recno, const C77Mask& mask, size_t reclen,
               const MGD77_VALUES& values, formats::OutputFile& out, std::string& window) {
    // The buffer has the greatest record width; only the first length bytes, as the mask gives
    // them, go to the file.
    std::array<uint8_t, formats::C77_RECORD::kBufferWidth> record{};
    formats::pack_c77_record(values, mask, record.data());
    const size_t length = mask.record_length();
    // Records lie end to end from offset 0: with a length of 20, record 1 starts at 0 and record 3
    // at 40.
    const uint64_t at = static_cast<uint64_t>(recno - 1) * reclen;
    // The output is written in sequence, so the expected offset must equal the bytes written so
    // far; a skipped or repeated number fails here. A number below 1 would wrap to a huge offset
    // and has its own test. Nothing is written when a check fails.
    if (length != reclen || recno < 1 || out.bytes_written() != at) {
        window = " Program ERROR! " + std::string(cruise_id) +
                 " Output record length not equal to mask-calculated:" +
                 formats::format_i(static_cast<int64_t>(length), 4) +
                 formats::format_i(static_cast<int64_t>(reclen), 4);
        return false;
    }
    out.write(record.data(), length);
    return true;
}

}  // namespace TISSELM_SUBS

void run_tisselm(TamvokInterface& ti) {
    // Created outside the try block so that it still exists in the handlers: the function
    // registered for an error close refers to this object.
    TisselmRun run(ti);
    try {
        run.run();
    } catch (const ProgramStop&) {
        // The stop has been dealt with where it was raised, so it passes through and is not
        // reported again as a failure. It is caught ahead of the general handler so that one
        // cannot take it.
        throw;
    } catch (const std::exception& e) {
        // Reported while the run's files can still be closed.
        ti.fatal(e.what(), "Trackline DOWNLOAD BOMBED!");
    }
}

}  // namespace tamvok::retrieval
