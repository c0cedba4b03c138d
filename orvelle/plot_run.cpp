/*
 * Carries out one plot run, from the command line to the finished PostScript file. run reads the
 * settings, the search results and the inventory header and asks the maintainer's questions;
 * frame_loop then checks each survey against the inventory, begins a new frame where the framing
 * word calls for one, and draws the track. These steps share the members of PlotRun, so the order
 * of the calls in run matters: later steps use what earlier ones stored. Errors that must end the
 * run go to ti_.fatal, which does not return.
 */
#include "orvelle/plot_run.h"

#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <tuple>
#include <vector>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/search_results.h"
#include "orvelle/chart_sheets.h"
#include "orvelle/coastline.h"
#include "orvelle/graticule.h"
#include "orvelle/lamont_nav.h"
#include "orvelle/plot_args.h"
#include "orvelle/plot_files.h"
#include "orvelle/plot_inventory.h"
#include "orvelle/projection.h"
#include "orvelle/ps_output.h"
#include "orvelle/title_legend.h"
#include "orvelle/tracks.h"
#include "platform/paths.h"
#include "worker_common/ini_routines.h"

namespace tamvok::orvelle {

namespace {

namespace fs = std::filesystem;
using formats::format_a;
using formats::format_f;
using formats::format_i;

constexpr std::string_view kMaintainerTitle = "TAMVOK ORVELLE";
constexpr std::string_view kKilledTitle = "PROGRAM KILLED";
constexpr std::string_view kContactTitle = "CONTACT VASK!";
constexpr std::string_view kLamontTitle = "YOU ARE OUTA HERE!";
constexpr std::string_view kCrLf = "\r\n";
// A search of more surveys than this has its inventory read into memory at once.
constexpr size_t kSurveysToLoadInventory = 200;

// The inventory is damaged where the plot reads it.
constexpr std::string_view kDamagedInventory = "STOP! Damaged Inventory: ";
constexpr std::string_view kInventoryErrorTitle = "TAMVOK Inv ERROR";

// One survey line of the search results, with its texts brought to the fixed widths noted. Equal
// widths matter because the ids are compared with those of the inventory, and source and platform
// with those of the previous survey.
struct Survey {
    std::string vask;       // 8
    std::string survey_id;  // 8
    int32_t location = 0;
    std::array<int, 6> flags{};
    std::string source;    // 24
    std::string platform;  // 21
};

struct Pens {
    int counter = 0;  // the last pen taken in the frame; 0 before the first
};

// Holds the state of a single run. The projection, pen and legend belong to the current frame and
// are set anew by start_frame; the maintainer choices hold for the whole run.
class PlotRun {
  public:
    explicit PlotRun(TamvokInterface& ti) : ti_(ti) {}
    void run();

  private:
    // Start-up.
    void list_arguments();
    void read_help_folder();
    void read_results();
    void open_inventory();
    void list_limits();
    void maintainer_questions();
    std::string ask(std::string_view question, std::string_view title, std::string_view kind);
    double ask_real(std::string_view prompt, int field, double fallback);
    void ask_coastline();
    void set_up_chart_sheets();
    void set_up_lamont();
    [[noreturn]] void killed(std::string_view message);

    // The frame loop.
    void frame_loop();
    Survey survey_of(const formats::MgnSurveyLine& line) const;
    std::vector<TrackPoint> lamont_points(const Survey& survey, bool& found);
    void start_frame(const Survey& survey, const formats::HEADER_RECORD_SET& header,
                     const std::array<int, 6>& flags);
    void open_plot_file(const Survey& survey);
    void close_frame(bool at_end);
    void close_plot_file(int pages);
    void draw_coastline(const FrameProjection& projection);
    void draw_survey(const Survey& survey, const std::vector<TrackPoint>& points);
    void finish();

    // Because this does not return, code after a catch block that calls it can rely on the values
    // read in the try block.
    [[noreturn]] void damaged_inventory(const formats::FormatError& e) {
        ti_.fatal(std::string(kDamagedInventory) + e.what(), kInventoryErrorTitle);
    }
    std::ostream& diag() { return ti_.diagnostics(); }
    void diag_line(const std::string& text) { diag() << " " << text << '\n'; }
    // For other words, "mono" among them, the plot uses pen 1 throughout and writes no legend.
    bool coded_colours() const {
        const std::string c = settings_.colour_word();
        return c == "sour" || c == "plat" || c == "surv";
    }

    TamvokInterface& ti_;
    PlotSettings settings_;
    std::ofstream diagnostics_file_;
    std::string help_folder_;

    formats::MgnFile results_;
    std::string title_;  // 24, without a leading "_"
    bool maintainer_ = false;
    PlotKind kind_ = PlotKind::kTrackline;
    std::unique_ptr<PlotInventory> inventory_;

    // Maintainer choices.
    bool chart_sheets_ = false;
    bool file_per_frame_ = false;
    bool gridlines_ = true;
    bool coast_chosen_ = false;
    bool tracks_ = true;
    bool lamont_ = false;
    double scale_ = 0.5;
    // A width in degrees; -1.0 when no positive resolution was entered.
    double thinning_deg_ = -1.0;
    // The two widths get their values from the database kind in read_results. The maintainer can
    // change the track width afterwards but not the polygon width.
    double track_width_ = 0;
    double polygon_width_ = 0;
    double coast_width_ = 1.20;
    std::string coast_name_;  // blank: chosen for the frame
    int16_t coast_resolution_ = 1;

    // Chart sheets and Lamont negatives.
    std::vector<ChartBox> gebco_;
    std::vector<ChartBox> admiralty_;
    std::unique_ptr<LamontNavFile> lamnav_;
    std::vector<LAMNAV_POINT> lamont_records_;  // the drawn points of the current survey
    OutputFile lamont_dat_;
    OutputFile lamont_inf_;

    // Files and frames.
    PageSettings page_;
    OutputFile script_;
    OutputFile plot_file_;
    std::unique_ptr<PsWriter> ps_;
    FrameFileNames frame_names_;
    std::vector<std::string> frame_files_;
    // Replaced in run once the coastline folder is known.
    CoastlineFiles coast_files_{""};
    std::optional<FrameProjection> projection_;
    // Counts frames over the whole run, while pages_ counts the pages of the plot file now open
    // and starts again with each file.
    int frames_ = 0;
    int pages_ = 0;
    int pen_ = 0;
    bool frame_has_pen_ = false;
    Legend legend_;
    bool legend_warned_ = false;
    // Kept from survey to survey, because parameter_index is given the former value along with the
    // parameter word.
    int index_ = 1;
    std::string previous_source_ = std::string(24, ' ');
    std::string previous_platform_ = std::string(21, ' ');
};

// GET_ARGS must come first, as the folders and the key come from it. read_results sets kind_ and
// maintainer_, which open_inventory and maintainer_questions need, and the page settings wait for
// the questions because they depend on chart_sheets_ and scale_.
void PlotRun::run() {
    ti_.TITLE_BOX(kProgramTitle, kWindowHeading, kTaskName);
    GET_ARGS(ti_, settings_);
    coast_files_ = CoastlineFiles(settings_.coast_folder);
    if (settings_.debug && settings_.diagnostics_to_file) {
        const std::string chk = platform::join(settings_.search_folder, settings_.key + ".chk");
        diagnostics_file_.open(chk, std::ios::trunc);
        if (diagnostics_file_) {
            ti_.set_diagnostics(&diagnostics_file_);
        } else {
            ti_.window().write_line("Cannot create " + chk + "; diagnostics go to the window");
        }
    }
    if (settings_.debug) list_arguments();
    read_help_folder();
    read_results();
    ti_.MESS_BOX("Postscript Plots for key " + settings_.key, "TAMVOK Postscript Plots", "TITLE");
    const std::string framing = settings_.framing_word();
    for (const auto& [word, text] : {std::pair{"SING", "Single Plot of all Surveys"},
                                     {"SOUR", "Separate Plots by Source"},
                                     {"PLAT", "Separate Plots by Platform"},
                                     {"SURV", "Separate Plots by Survey"},
                                     {"SLIM", "Separate Survey Plots"}}) {
        if (framing == word) ti_.window().write_line(text);
    }
    const std::string colour = settings_.colour_word();
    for (const auto& [word, text] : {std::pair{"mono", "Monochrome Plot"},
                                     {"sour", "Color code by Source"},
                                     {"plat", "Color code by Platform"},
                                     {"surv", "Color code by Survey"}}) {
        if (colour == word) ti_.window().write_line(text);
    }
    ti_.window().write_line("Plot parameter: " + settings_.parameter);
    open_inventory();
    if (!settings_.limits_given) {
        // Without limits on the command line the plot covers the box of the search. An east limit
        // above 180 marks a box across the 180 degree meridian: west 170 with east 190 sets the
        // dateline flag.
        const formats::MgnBox& box = results_.limits.search;
        settings_.limits = {box.north, box.south, box.west, box.east, box.east > 180};
    }
    list_limits();
    maintainer_questions();
    page_ = PageSettings::choose(chart_sheets_, scale_);
    frame_loop();
    finish();
}

void PlotRun::list_arguments() {
    const PlotSettings& s = settings_;
    const FrameLimits& l = s.limits;
    diag_line("SearchKey=" + s.key);
    diag_line("inv path=" + s.inventory_folder);
    diag_line("work path=" + s.work_folder);
    diag_line("coast path=" + s.coast_folder);
    diag_line("framing=" + s.framing);
    diag_line("parameter=" + s.parameter);
    diag_line("color=" + s.colour);
    diag_line(std::string("zero_in=") + (s.limits_given ? "T" : "F"));
    diag_line("tber=" + format_f(l.north, 9, 3) + format_f(l.south, 9, 3) + format_f(l.west, 9, 3) +
              format_f(l.east, 9, 3) + (l.dateline ? " T" : " F"));
    diag_line("ini pathfile=" + s.ini_path);
}

// A missing initialisation file or a path too long for the buffer is not an error: help_folder_
// stays empty and the run goes on. The value is used only in the diagnostics.
void PlotRun::read_help_folder() {
    if (settings_.ini_path.empty()) return;
    std::string value(4096, ' ');
    int16_t length = 0;
    try {
        GET_INI_STRING(settings_.ini_path, "Path", "HELP", " ", value, length);
    } catch (const formats::FieldTooLong&) {
        return;
    }
    help_folder_ = std::string(formats::trim_right(value));
    if (settings_.debug) diag_line("Help path=" + help_folder_);
}

// Reads <key>.mgn and takes from it what steers the rest of the run: the title, the maintainer
// switch, the database kind and the default line widths. A missing file, a file that does not
// parse and an unknown database each end the run here, before the inventory is touched.
void PlotRun::read_results() {
    const fs::path path = platform::join(settings_.work_folder, settings_.key + ".mgn");
    std::error_code ec;
    // With the error code argument a path that cannot be examined counts as not being a file,
    // instead of throwing past the message below.
    if (!fs::is_regular_file(path, ec)) {
        ti_.window().write_line("No-open:" + path.string());
        ti_.fatal("Sorry, I did not find the [Key].mgn file", "No SEARCH Results file here!");
    }
    try {
        results_ = formats::read_search_results(path);
    } catch (const formats::FormatError& e) {
        ti_.fatal(std::string("ERROR in .mgn file read: ") + e.what(),
                  "CHECK RESULTS FILE DOWNLOADING PROCEDURE!");
    }
    title_ = format_a(results_.header.title, 24);
    // A leading "_" in the search title turns on the maintainer questions. It is cut off and a
    // blank is added at the end, so the title keeps its 24 characters and the mark does not appear
    // on the plot.
    if (title_.front() == '_') {
        title_ = title_.substr(1) + " ";
        maintainer_ = true;
    }
    const std::optional<PlotKind> kind = plot_kind_of(results_.header.database_id);
    if (!kind) {
        ti_.fatal("ERROR in .mgn file read: unknown database " + results_.header.database_id,
                  "CHECK RESULTS FILE DOWNLOADING PROCEDURE!");
    }
    kind_ = *kind;
    ti_.database_id = formats::format_a(results_.header.database_id, 6);
    // Lines for tracks are thinner than those for the outlines of the other kinds, and the search
    // polygons are drawn thicker than either, to stand out from the surveys.
    if (is_trackline_kind(kind_)) {
        track_width_ = 0.60;
        polygon_width_ = 4.0;
    } else {
        track_width_ = 2.00;
        polygon_width_ = 6.0;
    }
}

// Needs the database id and kind_ from read_results. The version and sort checks come before the
// surveys are read, so an unsuitable inventory stops the run before a plot file is created.
void PlotRun::open_inventory() {
    const std::string id(formats::trim(results_.header.database_id));
    const fs::path path = platform::join(settings_.inventory_folder, id + ".inv");
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        ti_.fatal("Sorry, I could not open the Inventory", "SETUP ERROR!");
    }
    try {
        inventory_ = std::make_unique<PlotInventory>(path, kind_);
    } catch (const formats::FormatError& e) {
        ti_.fatal(std::string("Sorry, I could not open the Inventory: ") + e.what(),
                  "SETUP ERROR!");
    }
    if (settings_.debug) {
        diag_line("open INV file:" + path.string());
        if (is_trackline_kind(kind_)) diag_line("INV: " + inventory_->header_words_text());
    }
    // The header holds the version times ten, so 50 is Version 5.0.
    if (inventory_->version() != 50) {
        ti_.fatal("STOP! Not a Version 5.0 Inventory!", "Inventory must be Version 5.0!");
    }
    if (inventory_->sort_start() == 0) ti_.fatal("Sorry, Inventory not sorted", "RUN Quillak!");
    // Loading is only for speed: 200 surveys are still read from the file, 201 load it whole. A
    // failure to load is therefore ignored.
    if (results_.surveys.size() > kSurveysToLoadInventory) {
        try {
            inventory_->load_into_memory();
        } catch (const formats::FormatError&) {
            // Read record by record instead.
        }
    }
}

void PlotRun::list_limits() {
    const FrameLimits& l = settings_.limits;
    if (settings_.debug) {
        ti_.window().write_line("PlotLimits:" + format_f(l.north, 9, 3) + format_f(l.south, 9, 3) +
                                format_f(l.west, 9, 3) + format_f(l.east, 9, 3) +
                                (l.dateline ? " T" : " F"));
    }
    // With SLIM framing each frame takes its limits from the survey's own box, so there is no
    // common set of limits to show.
    if (settings_.framing_word() == "SLIM") return;
    std::string north_line;
    // The values are laid out like a compass. West fills columns 13 to 20 and east 28 to 35, which
    // leaves 21 to 27 between them for north on the line above and south on the line below.
    formats::put_field(north_line, 21, 7, format_f(l.north, 7, 3));
    std::string west_east;
    formats::put_field(west_east, 13, 8, format_f(l.west, 8, 3));
    formats::put_field(west_east, 28, 8, format_f(l.east, 8, 3));
    std::string south_line;
    formats::put_field(south_line, 21, 7, format_f(l.south, 7, 3));
    ti_.window().write_line("");
    ti_.window().write_line(" PLOTTING LIMITS");
    ti_.window().write_line(north_line);
    ti_.window().write_line(west_east);
    ti_.window().write_line(south_line);
}

// Maintainer questions ----------------------------------------------------------------------

std::string PlotRun::ask(std::string_view question, std::string_view title, std::string_view kind) {
    std::string answer(6, ' ');
    // Nobody to answer: every maintainer question takes "No".
    ti_.MESS_BOX(question, title, kind, answer, platform::BoxAnswer::kNo);
    return answer;
}

void PlotRun::killed(std::string_view message) {
    ti_.fatal(message, kKilledTitle);
}

// Asks until the text reads as a finite number. The end of the input gives the fallback, and so
// does a value of 0.0001 or less: for the scale, -3 gives 0.5 while 2 gives 2. The answer is first
// brought to the width of the field, so characters beyond it do not count.
double PlotRun::ask_real(std::string_view prompt, int field, double fallback) {
    for (;;) {
        std::optional<std::string> line = ti_.window().prompt(prompt);
        if (!line) return fallback;
        const std::string text = formats::format_a(*line, static_cast<size_t>(field));
        const std::optional<double> value = formats::read_real(text, 1, field);
        if (!value || !std::isfinite(*value)) continue;  // asked again
        if (*value <= 0.0001) return fallback;
        return *value;
    }
}

// Fills coast_name_ and coast_resolution_ for the whole run. The end of the input is taken as
// "none" at the first question and as full resolution at the second, so neither loop can run
// forever without a user.
void PlotRun::ask_coastline() {
    ti_.window().write_line("");
    for (std::string_view name : {kCoastNone, kCoastWorld, kCoastShoreline, kCoastUnitedStates}) {
        ti_.window().write_line(name);
    }
    for (;;) {
        std::optional<std::string> line = ti_.window().prompt(" Enter Coastline  Filename =>");
        if (!line) {
            coast_name_ = kCoastNone;
            break;
        }
        std::string name(formats::trim(*line));
        // The typed name is put in lower case, so capitals make no difference to the comparisons
        // below.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "none") {
            // The constant is stored, not the typed word, because draw_coastline compares the name
            // with kCoastNone.
            coast_name_ = kCoastNone;
            break;
        }
        if (name == kCoastWorld || name == kCoastShoreline || name == kCoastUnitedStates) {
            coast_name_ = name;
            break;
        }
    }
    coast_resolution_ = 1;
    if (coast_name_ == kCoastNone) return;
    for (;;) {
        std::optional<std::string> line = ti_.window().prompt(" Enter Res 1=Full to 7=Crude =>");
        if (!line) return;
        const std::string text(formats::trim(*line));
        const std::optional<int64_t> value =
            formats::read_int(text, 1, static_cast<int>(text.size()));
        // Text that is empty, not a number or outside 1 to 7 brings the question again.
        if (!text.empty() && value && *value >= 1 && *value <= 7) {
            coast_resolution_ = static_cast<int16_t>(*value);
            return;
        }
    }
}

// Runs only for a title that began with "_"; other runs keep the defaults set in the members and
// in read_results. Cancel at a yes-or-no question ends the run through killed. The files opened by
// the answers stay open until finish commits them.
void PlotRun::maintainer_questions() {
    if (!maintainer_) return;
    const std::string framing = settings_.framing_word();
    // Chart sheets are offered only where each survey has a frame of its own, because the chart
    // block written by start_frame describes a single survey.
    if (kind_ == PlotKind::kTrackline && framing == "SLIM") {
        const std::string a = ask("Create IHO B5 pub plots?", kMaintainerTitle, "YESNOCANCEL");
        if (a == kAnswerCancel) killed("Kill (iho) ORVELLE Program");
        if (a == kAnswerYes) set_up_chart_sheets();
    }
    // A SING plot has one frame, so there is nothing to divide into files.
    if (framing != "SING") {
        const std::string a = ask("Create a File for each Plot Frame?" + std::string(kCrLf) +
                                      "UNIX Convert Script may also be created!",
                                  kMaintainerTitle, "YESNOCANCELBUTTON2");
        if (a == kAnswerCancel) killed("Kill (frame=file) ORVELLE Program");
        if (a == kAnswerYes) {
            file_per_frame_ = true;
            ti_.window().write_line("UNIX Convert Script [key].scr will be created!");
            const fs::path path = platform::join(settings_.search_folder, settings_.key + ".scr");
            if (!script_.open(path)) {
                ti_.window().write_line("Script File OPEN ERR:" + path.string());
                ti_.fatal("Sorry, Unable to open Script File [Key].scr file", kContactTitle);
            }
            // The heading must be the first line of the script; the convert lines follow one by
            // one as open_plot_file creates the plot files.
            script_.stream() << kScriptHeading << '\n';
        }
    }
    scale_ = ask_real("Enter x,y Scale (greater=larger) [0.5] =>", 6, 0.5);
    if (scale_ > kLargestScale) scale_ = kLargestScale;
    const double resolution_nm =
        ask_real("Enter Excerpolate Resolution in n.m. (0.1 to 40) [-1.0] =>", 6, -1.0);
    // A nautical mile is one minute of latitude, so 6 n.m. becomes 0.1 degree. A fallback of -1.0
    // passes through as -1.0.
    thinning_deg_ = resolution_nm > 0 ? resolution_nm / 60.0 : -1.0;
    // The fallbacks repeat the widths set in read_results, so the two places must be changed
    // together.
    if (is_trackline_kind(kind_)) {
        track_width_ = ask_real("Enter track line-width [0.60] =>", 8, 0.60);
    } else {
        track_width_ = ask_real("Enter polygon line-width [2.00] =>", 8, 2.00);
    }
    coast_width_ = ask_real("Enter coast line-width [1.20] =>", 8, 1.20);
    {
        const std::string a = ask("Include gridlines on Plot?", kMaintainerTitle, "YESNOCANCEL");
        if (a == kAnswerCancel) killed("Kill (gridlines) ORVELLE Program");
        if (a == kAnswerNo) gridlines_ = false;
    }
    {
        const std::string a =
            ask("Pre-determine Coastline File/Resolution?", kMaintainerTitle, "YESNOCANCELBUTTON2");
        if (a == kAnswerCancel) killed("Kill (user-coast) ORVELLE Program");
        if (a == kAnswerYes) {
            ask_coastline();
            // Keeps frame_loop from clearing the chosen name, which would make draw_coastline
            // choose one by itself.
            coast_chosen_ = true;
            const std::string b = ask("Plot Search Tracks/Polygons?" + std::string(kCrLf) +
                                          "(hit No for coastlines only)",
                                      kMaintainerTitle, "YESNOCANCEL");
            if (b == kAnswerCancel) killed("Kill (coast) ORVELLE Program");
            // Frames are still begun for the surveys, but neither the tracks nor the search
            // polygons are drawn in them.
            if (b == kAnswerNo) tracks_ = false;
        }
    }
    {
        const std::string a = ask("Is this a Lamont-Negative Plot?",
                                  "Search should be Lamont only!!", "YESNOCANCELBUTTON2");
        if (a == kAnswerCancel) killed("Kill Lamont Negative ORVELLE Program");
        if (a == kAnswerYes) set_up_lamont();
    }
}

// Reads both lists of chart boundaries from the inventory folder. A list that is missing or
// damaged ends the run, since GRPCHK compares a survey with both.
void PlotRun::set_up_chart_sheets() {
    chart_sheets_ = true;
    const std::array<std::pair<std::string_view, std::string_view>, 2> files = {
        {{kGebcoBoxFile, "Error in GEBCO boundaries file open:"},
         {kAdmiraltyBoxFile, "Error in BRIT ADM boundaries file open:"}}};
    // The first pass fills gebco_ and the second admiralty_, so the order of the files array must
    // stay as it is.
    for (size_t k = 0; k < files.size(); ++k) {
        const fs::path path = platform::join(settings_.inventory_folder, files[k].first);
        ChartBoxFile file;
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            ti_.fatal(std::string(files[k].second) + path.string(), "PROGRAM ERROR!");
        }
        try {
            file = read_chart_box_file(path);
        } catch (const formats::FormatError& e) {
            ti_.fatal(std::string(files[k].second) + " " + e.what(), "PROGRAM ERROR!");
        }
        if (settings_.debug) {
            diag_line(file.heading);
            for (const ChartGroup& g : file.groups) diag_line(g.id + " " + g.name);
        }
        (k == 0 ? gebco_ : admiralty_) = std::move(file.boxes);
    }
}

// Finds the navigation folder in the initialisation file, opens the Lamont file there and starts
// the two lists <key>.dat and <key>.inf in the search folder. A failure at any of these steps ends
// the run.
void PlotRun::set_up_lamont() {
    std::string folder(4096, ' ');
    int16_t length = 0;
    bool found = false;
    if (!settings_.ini_path.empty()) {
        try {
            found = GET_INI_STRING(settings_.ini_path, "Path", "LAMNAV", " ", folder, length);
        } catch (const formats::FieldTooLong&) {
            found = false;
        }
    }
    // An entry that is there but blank counts as not found.
    if (!found || formats::trim_right(folder).empty()) {
        ti_.fatal("SOORRRRY, cannot find Lamont Nav Path in TAMVOK.INI!", kLamontTitle);
    }
    const std::string lamnav_folder(formats::trim_right(folder));
    if (settings_.debug) diag_line("LAMNAV path=" + lamnav_folder);
    const fs::path path = platform::join(lamnav_folder, kLamontNavFile);
    try {
        lamnav_ = std::make_unique<LamontNavFile>(path);
    } catch (const formats::FormatError& e) {
        ti_.window().write_line(std::string("LAMNAV OPEN, ios=") + e.what());
        ti_.fatal("ERROR, cannot open Lamont Nav File!" + std::string(kCrLf) + std::string(kCrLf) +
                      path.string(),
                  kLamontTitle);
    }
    if (settings_.debug) {
        const LAMNAV_HEADER& h = lamnav_->header();
        ti_.window().write_line("LamEof,numsurv,date=" + std::to_string(h.last_record) + " " +
                                std::to_string(h.surveys) + " " + std::to_string(h.date));
    }
    for (auto [file, ext, what] :
         {std::tuple{&lamont_dat_, ".dat", "Nav"}, std::tuple{&lamont_inf_, ".inf", "Inf"}}) {
        const fs::path list = platform::join(settings_.search_folder, settings_.key + ext);
        if (!file->open(list)) {
            ti_.window().write_line(std::string("Lamont Negative ") + what +
                                    " OPEN ERR:" + list.string());
            ti_.fatal("Sorry, Unable to open Lamont Neg [Key]" + std::string(ext) + " file",
                      kContactTitle);
        }
    }
    // Set last, when the navigation file and both lists are open, so that the frame loop can use
    // them without testing each.
    lamont_ = true;
}

// The frame loop ---------------------------------------------------------------------------

Survey PlotRun::survey_of(const formats::MgnSurveyLine& line) const {
    Survey s;
    s.vask = format_a(line.vask, 8);
    s.survey_id = format_a(line.survey_id, 8);
    s.location = line.location;
    switch (kind_) {
        case PlotKind::kTrackline:
        case PlotKind::kAro88:
            // For these kinds the flags come with the search results. The other kinds leave them
            // at 0 here, and frame_loop fills its own copy from the inventory.
            for (size_t k = 0; k < 6; ++k) s.flags[k] = line.parameters[k];
            s.source = format_a(line.source, 24);
            s.platform = format_a(line.platform, 21);
            break;
        case PlotKind::kHydrographic:
            // One fixed source for the whole database means that SOUR framing puts the surveys
            // into a single frame and "sour" colours give them one pen.
            s.source = format_a("Quorvane", 24);
            s.platform = format_a(line.platform, 21);
            break;
        case PlotKind::kWyk:
            // The Wyk coverage name stands for the source; there is no platform.
            s.source = format_a(line.platform, 24);
            // Equal blanks for each survey, so PLAT framing never sees a change of platform.
            s.platform = std::string(21, ' ');
            break;
    }
    return s;
}

// Looks the survey up by its vask number and returns the points that have a negative number, in
// file order. found tells a survey that is not in the file, which the caller skips, from one that
// is there but has no such points, for which the list is merely empty.
std::vector<TrackPoint> PlotRun::lamont_points(const Survey& survey, bool& found) {
    std::vector<TrackPoint> points;
    found = false;
    // Cleared before the lookup, so that records of the previous survey cannot remain when this
    // one is not found.
    lamont_records_.clear();
    std::optional<LAMNAV_INDEX> entry;
    try {
        entry = lamnav_->find(survey.vask);
    } catch (const formats::FormatError& e) {
        ti_.fatal(std::string("LAMNAV FILE ERROR: ") + e.what(), "LAMNAV FILE ERROR!");
    }
    // A survey that is not in the Lamont file costs only itself: the user is told and the run
    // continues. Damage to the file ends the run.
    if (!entry) {
        const std::string text = "NOFIND LAMNAV survey " + survey.vask + " " + survey.survey_id;
        ti_.window().write_line(text);
        ti_.MESS_BOX(text, "Survey not in LAMNAV File!", "EXCLAMATION");
        return points;
    }
    std::pair<std::string, std::string> ids;
    std::vector<LAMNAV_POINT> records;
    try {
        ids = lamnav_->survey_ids(*entry);
        records = lamnav_->points(*entry);
    } catch (const formats::FormatError& e) {
        ti_.fatal(std::string("LAMNAV FILE ERROR: ") + e.what(), "LAMNAV FILE ERROR!");
    }
    // The index was searched by vask number alone. The ids stored with the survey must agree as
    // well, or the track of another survey would be drawn under this name.
    if (ids.first != survey.vask || ids.second != survey.survey_id) {
        ti_.fatal("ERROR LAM survey mismatch " + survey.vask + " " + survey.survey_id + " " +
                      ids.first + " " + ids.second,
                  "LAMNAV FILE ERROR!");
    }
    if (settings_.debug) {
        ti_.window().write_line("LAMNAV Found:" + survey.vask + " " + survey.survey_id);
    }
    found = true;
    for (const LAMNAV_POINT& r : records) {
        // Points without a negative number are left out, so the first point kept need not be the
        // first of the survey. With numbers 0, 0, 5, 5 two points remain, and their codes are 1
        // and 2.
        if (r.negative == 0) continue;
        TrackPoint p;
        p.code = points.empty() ? 1 : 2;
        p.lat = r.lat_e4deg / 1e4;
        p.lon = r.lon_e4deg / 1e4;
        p.negative = r.negative;
        // The size before the push is the position the record is about to take. The two pushes
        // must stay together, as draw_survey uses this number to find the date and time of a drawn
        // point.
        p.record = static_cast<int32_t>(lamont_records_.size());
        points.push_back(p);
        lamont_records_.push_back(r);
    }
    return points;
}

// Takes the surveys in the order of the results. A survey is skipped when the Lamont file lacks
// it, when its flag for the parameter is 0 or when the area check refuses it; these tests come
// before a frame is begun, so a skipped survey leaves no empty frame.
void PlotRun::frame_loop() {
    const std::string framing = settings_.framing_word();
    if (!coast_chosen_) coast_name_.clear();
    // A survey outside the given limits would still take a pen and a legend entry under coded
    // colours, or a frame of its own under SURV framing. In the other cases the check is left out.
    const bool check_area =
        settings_.limits_given && (settings_.colour_word() != "mono" || framing == "SURV");
    for (const formats::MgnSurveyLine& line : results_.surveys) {
        const Survey survey = survey_of(line);
        if (settings_.debug) diag_line("MGN Start:" + survey.vask + " " + survey.survey_id);
        std::vector<TrackPoint> lamont;
        if (lamont_) {
            bool found = false;
            lamont = lamont_points(survey, found);
            if (!found) continue;
        }
        if (settings_.debug) diag_line("begin " + survey.vask + " " + survey.survey_id);

        formats::HEADER_RECORD_SET header;
        std::array<int, 6> flags = survey.flags;
        std::vector<NavPoint> navigation;
        int index = 1;
        try {
            const EntryIds ids = inventory_->ids(survey.location);
            // The location in the results points into the inventory. Other ids at that place mean
            // that the two files do not belong together, and reading on would plot the wrong
            // survey.
            if (ids.vask != survey.vask || ids.survey_id != survey.survey_id) {
                ti_.fatal(
                    survey.vask + " " + ids.vask + " " + survey.survey_id + " " + ids.survey_id,
                    "MIS-MATCH IDS!");
            }
            header = inventory_->header(survey.location);
            if (is_trackline_kind(kind_)) {
                index_ = parameter_index(settings_.parameter, index_);
                index = index_;
            } else {
                // The index stays 1 for these kinds, so the first of the flags derived from the
                // parameter digits decides whether the survey is plotted.
                flags = hydro_flags(inventory_->parameter_codes(survey.location));
            }
            const int flag = flags[static_cast<size_t>(index - 1)];
            if (flag == 0) continue;
            // The parameter runs along the whole navigation: draw all of it.
            if (flag == 2 || flag == 4) index = 1;
            // In a Lamont plot the points were already taken from the Lamont file, so the
            // inventory's navigation is not read; the flag test above still applies.
            if (!lamont_) navigation = inventory_->navigation(survey.location, index);
        } catch (const formats::FormatError& e) {
            damaged_inventory(e);
        }
        // With SLIM framing each survey has other limits, so the coastline is chosen again for
        // each frame. The other framings share one set of limits and keep the first choice.
        if (framing == "SLIM" && !coast_chosen_) coast_name_.clear();

        std::vector<TrackPoint> points;
        if (lamont_) {
            points = std::move(lamont);
        } else {
            points.reserve(navigation.size());
            // The record number -1 marks a point that has no Lamont record behind it.
            for (const NavPoint& n : navigation) points.push_back({n.code, n.lat, n.lon, 0, -1});
        }
        if (check_area) {
            std::vector<NavPoint> check;
            if (lamont_) {
                // CHECK_AREA takes navigation points, so the Lamont points are copied into that
                // form for the test.
                for (const TrackPoint& p : points) check.push_back({p.code, p.lat, p.lon});
            }
            if (!CHECK_AREA(lamont_ ? check : navigation, settings_.limits)) continue;
        }

        // PLAT and SOUR compare only with the survey plotted just before, so the results need to
        // be grouped: platforms A, A, B, A give three frames, not two.
        const bool new_frame = frames_ == 0 || framing == "SURV" || framing == "SLIM" ||
                               (framing == "PLAT" && survey.platform != previous_platform_) ||
                               (framing == "SOUR" && survey.source != previous_source_);
        if (new_frame) {
            // The old frame is closed first, because its polygons need the projection that
            // start_frame is about to replace.
            if (frames_ > 0) close_frame(false);
            start_frame(survey, header, flags);
        }
        if (tracks_) draw_survey(survey, points);
        // Stored after draw_survey, which still compares with the previous survey to decide on a
        // new pen. Skipped surveys do not get here and so do not count as previous.
        previous_source_ = survey.source;
        previous_platform_ = survey.platform;
    }
}

// Called by start_frame whenever no plot file is open: once in a run that writes <key>.ps, or for
// each frame when every frame has its own file. In the second case the name comes from whatever
// the framing word separates by.
void PlotRun::open_plot_file(const Survey& survey) {
    std::string name = settings_.key + ".ps";
    if (file_per_frame_) {
        const std::string framing = settings_.framing_word();
        if (framing == "PLAT") {
            name = frame_names_.next(survey.platform);
        } else if (framing == "SOUR") {
            name = frame_names_.next(survey.source);
        } else {
            name = frame_names_.next(survey.survey_id);
        }
    }
    const fs::path path = platform::join(settings_.search_folder, name);
    if (!plot_file_.open(path)) {
        ti_.window().write_line(".ps OPEN ERR:" + settings_.search_folder);
        ti_.fatal("Sorry, Unable to open .ps file", kContactTitle);
    }
    frame_files_.push_back(name);
    ps_ = std::make_unique<PsWriter>(plot_file_.stream());
    write_document_header(*ps_, page_, lamont_);
    pages_ = 0;
    const std::string framing = settings_.framing_word();
    // Convert lines are written for SURV and SLIM framing; with PLAT or SOUR the script holds just
    // its heading.
    if (file_per_frame_ && script_.is_open() && (framing == "SURV" || framing == "SLIM")) {
        script_.stream() << conversion_line(name) << '\n';
    }
}

// Fixes the limits and the projection, then writes the page from its header to the map frame, grid
// and coastline, and leaves the pen and legend ready for draw_survey. The pieces go straight to
// the PostScript stream, so the order of the calls is the order on the page.
void PlotRun::start_frame(const Survey& survey, const formats::HEADER_RECORD_SET& header,
                          const std::array<int, 6>& flags) {
    ++frames_;
    FrameLimits limits = settings_.limits;
    EntryBox box;
    const std::string framing = settings_.framing_word();
    // The box gives a SLIM frame its limits and the chart block its years. Other frames do without
    // this read.
    if (framing == "SLIM" || chart_sheets_) {
        try {
            box = inventory_->box(survey.location);
        } catch (const formats::FormatError& e) {
            damaged_inventory(e);
        }
    }
    if (framing == "SLIM") {
        limits = {box.north, box.south, box.west, box.east, false};
        // A box whose east lies before its west crosses 180 degrees; one whose east is its
        // west is a single meridian, widened when drawn.
        if (limits.east < limits.west) {
            // East is carried past 180 so that it is again larger than west: a box from west 170
            // to east -170 becomes 170 to 190.
            limits.dateline = true;
            limits.east += 360;
        }
    }
    projection_.emplace(limits);
    const FrameProjection& p = *projection_;

    if (!plot_file_.is_open()) open_plot_file(survey);
    PsWriter& ps = *ps_;
    // Raised after the file is opened, because open_plot_file sets the count to 0; the first page
    // of each file is thus page 1.
    ++pages_;
    write_page_header(ps, page_, pages_);
    write_limits_comment(ps, p.limits());
    write_title_heading(ps, {settings_.key, title_, settings_.parameter, p.name()});
    if (chart_sheets_) {
        std::vector<NavPoint> navigation;
        try {
            // Read afresh from the inventory with index 1, so the charts are found from the
            // survey's navigation whatever parameter is being plotted.
            navigation = inventory_->navigation(survey.location, 1);
        } catch (const formats::FormatError& e) {
            damaged_inventory(e);
        }
        if (settings_.debug) {
            diag_line("call grpchk(" + std::to_string(gebco_.size()) + " " +
                      std::to_string(admiralty_.size()) + ")");
        }
        ChartsFound found;
        try {
            found = GRPCHK(gebco_, admiralty_, navigation);
        } catch (const std::runtime_error& e) {
            ti_.fatal(e.what(), "TAMVOK Program ERROR");
        }
        if (settings_.debug) {
            diag_line("return from grpchk:" + std::to_string(gebco_.size()) + " " +
                      std::to_string(admiralty_.size()) + " " + std::to_string(found.gebco.size()) +
                      " " + std::to_string(found.admiralty.size()));
        }
        write_chart_block(ps,
                          {header, survey.source, survey.platform, survey.survey_id, box.first_year,
                           box.last_year},
                          found);
    }
    write_title_framing(ps, framing,
                        {survey.source, survey.platform, survey_dates(kind_, header), survey.vask,
                         survey.survey_id, parameter_list(kind_, flags)});
    write_map_frame(ps, p);
    DRAW_GRID(ps, p, page_.scale, gridlines_);
    // A PostScript clip acts on what is drawn after it, so it follows the title and grid and comes
    // before the coastline and tracks.
    write_clip_path(ps, p);
    draw_coastline(p);
    // Set after the coastline, which is drawn with its own width. The dash pattern is cleared as
    // well, so that tracks are solid lines.
    ps.line("[] 0 setdash " + ps_real(track_width_, 5, 2) + " setlinewidth");
    if (!coded_colours()) ps.line(pen_line(1));
    pen_ = 0;
    // Makes the first survey of the frame take a pen and a legend entry under coded colours, even
    // when its platform or source is the one that ended the frame before.
    frame_has_pen_ = false;
    legend_.reset();
}

void PlotRun::draw_coastline(const FrameProjection& p) {
    // An empty name means that none was chosen. The choice is kept in the members, so later frames
    // use it until frame_loop clears the name.
    if (coast_name_.empty()) {
        const CoastChoice choice = choose_coastline(
            p.limits(), [this](std::string_view name) { return coast_files_.present(name); });
        coast_name_ = choice.name;
        coast_resolution_ = choice.resolution;
        if (settings_.debug) {
            diag_line("start Coastline file:" + coast_name_ + " " + std::to_string(choice.span) +
                      " " + std::to_string(coast_resolution_));
        }
    }
    write_coast_start(*ps_, coast_name_, coast_width_);
    if (coast_name_ == kCoastNone) return;
    formats::CoastB00Reader* file = nullptr;
    try {
        file = coast_files_.open(coast_name_);
    } catch (const formats::FormatError& e) {
        ti_.window().write_line(std::string("ERROR in coastlines Header read at ") + e.what());
        ti_.fatal("Error in Header read of coastlines file", "TAMVOK SETUP ERROR!");
    }
    // The user may go on without a coastline. The name is then set to kCoastNone, so that frames
    // sharing this choice do not ask again.
    if (file == nullptr) {
        std::string answer(6, ' ');
        ti_.MESS_BOX("Sorry, could not open coastlines file", "TAMVOK ERROR!", "OKCANCEL", answer);
        if (answer == kAnswerCancel) {
            ti_.fatal("Sorry, could not open coastlines file " +
                          coast_files_.path_of(coast_name_).string(),
                      "TAMVOK ERROR!");
        }
        coast_name_ = kCoastNone;
        return;
    }
    try {
        PLOT_COAST(*ps_, *file, coast_name_, coast_resolution_, p);
    } catch (const formats::FormatError& e) {
        ti_.fatal(std::string("Error in coastlines file read: ") + e.what(), "TAMVOK SETUP ERROR!");
    }
}

// Writes a comment line with the ids, changes the pen if the colour word calls for it, and hands
// the points to draw_track. It needs the frame that start_frame prepared, and the previous source
// and platform as they were before this survey.
void PlotRun::draw_survey(const Survey& survey, const std::vector<TrackPoint>& points) {
    PsWriter& ps = *ps_;
    const std::string heading =
        "%.....start tracks for....." + survey.vask + " " + survey.survey_id;
    ps.line(heading);
    if (settings_.debug) diag_line(heading);
    if (coded_colours()) {
        const std::string colour = settings_.colour_word();
        const bool next_pen = !frame_has_pen_ || colour == "surv" ||
                              (colour == "plat" && survey.platform != previous_platform_) ||
                              (colour == "sour" && survey.source != previous_source_);
        if (next_pen) {
            // Pens run from 1 to 14 and then start again: after 13 comes 14, after 14 comes 1.
            // Beyond 14 changes in a frame a colour therefore stands for more than one legend
            // entry.
            pen_ = pen_ >= 14 ? 1 : pen_ + 1;
            frame_has_pen_ = true;
            ps.line(pen_line(pen_));
            bool written = true;
            if (colour == "surv") {
                // Wyk entries are listed by their number, the other kinds by survey id.
                const std::string& id = kind_ == PlotKind::kWyk ? survey.vask : survey.survey_id;
                written = legend_.WRITE_LEGEND(ps, *projection_, format_a(id, 8), 8);
            } else if (colour == "plat") {
                written = legend_.WRITE_LEGEND(ps, *projection_, survey.platform, 21);
            } else {
                written = legend_.WRITE_LEGEND(ps, *projection_, survey.source, 24);
            }
            // Told once in a run, because the note waits for the Enter key and would otherwise
            // stop the plot at each further entry.
            if (!written && !legend_warned_) {
                legend_warned_ = true;
                ti_.window().write_line("Note: Too much legend (printing off bottom of page)");
                ti_.window().wait_for_enter("Hit Enter (CR) to Continue");
            }
        }
    }
    if (settings_.debug) diag_line("Now do points " + survey.vask + " " + survey.survey_id);

    TrackOptions options;
    // Hydrographic and Wyk entries are outlines, so they are closed and a lone point is marked;
    // tracklines are left open.
    options.close_outlines = !is_trackline_kind(kind_);
    options.mark_single_points = !is_trackline_kind(kind_);
    options.thinning_width_deg = thinning_deg_;
    options.pen = coded_colours() ? pen_ : 1;
    // Declared outside the block below because options keeps a pointer to it, which must stay
    // valid until draw_track returns.
    LamontEvents events;
    if (lamont_) {
        options.lamont = true;
        options.label_id = survey.survey_id;
        // Writes one line to the .dat list for each point reported as drawn. Date, time and
        // negative number come from the Lamont record behind the point, while the longitude is the
        // one plotted, which can differ from the stored one.
        events.point_drawn = [&](const TrackPoint& point, double plotted_lon) {
            // The number is tested before it is used as an index, so a point without a record
            // writes no line.
            if (point.record < 0 || static_cast<size_t>(point.record) >= lamont_records_.size()) {
                return;
            }
            const LAMNAV_POINT& r = lamont_records_[static_cast<size_t>(point.record)];
            lamont_dat_.stream() << survey.vask << " " << survey.survey_id << " "
                                 << format_i(lamont_full_date(r.date_yymmdd), 8, 8) << " "
                                 << format_i(r.time_hhmm, 4, 4) << " " << format_f(point.lat, 9, 5)
                                 << " " << format_f(plotted_lon, 10, 5) << " #"
                                 << format_i(r.negative, 3) << kLineEnd;
        };
        // Reports a change of negative number both in the window and in the .inf list, with the
        // same text.
        events.number_changed = [&](int negative) {
            const std::string text = " " + survey.vask + " " + survey.survey_id + " Lamont Neg.#" +
                                     format_i(negative, 3);
            ti_.window().write_line(text);
            lamont_inf_.stream() << text << kLineEnd;
        };
        options.lamont_events = &events;
    }
    draw_track(ps, *projection_, points, options);
}

// The trailer needs the number of pages, so it can be written only when the last page is done. The
// writer is released before the commit, since it works on the stream that commit closes.
void PlotRun::close_plot_file(int pages) {
    write_trailer(*ps_, pages);
    ps_.reset();
    if (!plot_file_.commit()) {
        ti_.fatal("Sorry, Unable to write " + plot_file_.path().string(), kContactTitle);
    }
}

// Ends the current page. The search polygons are drawn last, over the tracks, and must come before
// showpage, which puts out the page and clears it. They are left out with chart sheets and when
// only coastlines were asked for.
void PlotRun::close_frame(bool at_end) {
    if (!results_.polygons.empty() && !chart_sheets_ && tracks_) {
        draw_search_polygons(*ps_, *projection_, results_.polygons, polygon_width_, at_end);
    }
    ps_->line("showpage");
    if (settings_.debug) {
        diag_line("Legend num_row,num_col:" + std::to_string(legend_.row()) + " " +
                  std::to_string(legend_.column()));
    }
    // Such a file holds a single page. Once it is closed, the next start_frame finds no open file
    // and begins another; otherwise the file stays open for further pages.
    if (file_per_frame_) {
        close_plot_file(1);
        pages_ = 0;
    }
}

void PlotRun::finish() {
    // Tested first, because without a frame there is no writer or projection for close_frame to
    // use.
    if (frames_ == 0) {
        ti_.fatal("Sorry, No surveys with these parameters to plot", "NOTHING TO PLOT!");
    }
    close_frame(true);
    // With a file for each frame, close_frame has already closed the last one.
    if (!file_per_frame_) close_plot_file(pages_);
    // The script and the two Lamont lists are open only if the maintainer asked for them. They
    // take their names here, after the plot itself has been written.
    for (OutputFile* file : {&script_, &lamont_dat_, &lamont_inf_}) {
        if (file->is_open() && !file->commit()) {
            ti_.fatal("Sorry, Unable to write " + file->path().string(), kContactTitle);
        }
    }
    // At least two digits in a field of three: 7 frames are shown as " 07".
    const std::string frames = format_i(frames_, 3, 2);
    std::string message;
    if (file_per_frame_) {
        message = "Plot Files: " + frame_files_.front() + " .. " + frame_files_.back() + " (" +
                  frames + " Frames)";
    } else {
        message = "Plot File: " + settings_.key + ".ps (" + frames + " Frames)";
    }
    ti_.finish(message, format_a(settings_.key, 8) + " POSTSCRIPT PLOT PROGRAM COMPLETE!");
}

}  // namespace

void run_orvelle(TamvokInterface& ti) {
    // Made anew for each run, because counters, choices and used file names are not set back at
    // the end.
    PlotRun run(ti);
    run.run();
}

}  // namespace tamvok::orvelle
