/*
 * Turns the results file of one search into survey headers read from the inventory, shown in the
 * window, written to files, or both. run_headers registers the tidy-up and hands over to
 * HeaderRun::run, which works strictly forward: arguments, first results line, maintainer
 * questions, polygon lines, inventory, then one survey per line up to the end line. The position
 * in the results passes from step to step in lines_ and next_, while Inventory hides which of two
 * record layouts is being read. Output grows in .part files, which finish closes before
 * install_outputs renames them.
 */
#include "retrieval_workers/header_worker.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/search_results.h"
#include "formats/trk_inventory.h"
#include "platform/paths.h"
#include "retrieval_workers/download_args.h"
#include "worker_common/startup_menus.h"

namespace tamvok::retrieval {

namespace {

namespace fs = std::filesystem;
using formats::HEADER_RECORD_SET;
using formats::HeaderKind;
namespace mgn = formats::mgn;

constexpr std::string_view kArgsTitle = "WIERD ERROR!";
// The longest key GET_ARGS accepts, and also the width the key is padded to in the box titles.
constexpr size_t kKeyWidth = 8;
constexpr size_t kFolderWidth = 96;
constexpr size_t kOutTypWidth = 4;
constexpr size_t kDatabaseWidth = 6;
constexpr std::string_view kQuestionTitle = "TAMVOK Headers";
constexpr std::string_view kReadError = "ERROR in .mgn file read";
// Goes with kReadError when the first line of the results is bad; kLineReadTitle goes with the
// same text for the lines after it.
constexpr std::string_view kHeaderReadTitle = "CHECK RESULTS FILE DOWNLOADING PROCEDURE!";
constexpr std::string_view kLineReadTitle = "CHECK PROCEDURE!";
constexpr std::string_view kWriteTitle = "Notify VASK!";
constexpr std::string_view kFileWriteError = "ERROR in MGD77/HYD93/ARO88/WYK04 Header File-Write";
constexpr std::string_view kFlatWriteError = "ERROR in MGD77/HYD93/WYK04 Header FlatFile-Write";
constexpr std::string_view kFlatExtension = ".hdr";
// What an output file is written as until the run completes.
constexpr std::string_view kPartSuffix = ".part";

// The file an output is written to while the run goes on: <name>.part in the same folder.
fs::path part_path_of(const fs::path& path) {
    fs::path part = path;
    // The suffix joins the name itself, so "AB12.h77" becomes "AB12.h77.part"; /= would instead
    // name an entry below it.
    part += kPartSuffix;
    return part;
}

// Because it does not return, GET_ARGS can use a value straight after its check, as it does when
// it dereferences output.
[[noreturn]] void refuse(TamvokInterface& ti, const std::string& what) {
    ti.fatal("ERROR, " + what, kArgsTitle);
}

// The inventory of either record size, read field by field with every read checked.
class Inventory {
  public:
    // Exactly one of the two readers is opened, and the other methods choose their branch by
    // testing trk_. Mgd77 and Aro88 share one reader class and differ in the Kind passed; the
    // remaining kinds use the other. A FormatError raised here is caught in open_inventory.
    Inventory(const fs::path& path, HeaderKind kind) {
        if (kind == HeaderKind::Mgd77 || kind == HeaderKind::Aro88) {
            trk_.emplace(path, kind == HeaderKind::Mgd77 ? formats::trk::Kind::Trackline
                                                         : formats::trk::Kind::Aro88);
        } else {
            hyd_.emplace(path,
                         kind == HeaderKind::Hyd93 ? formats::hyd::Kind::Hydrographic
                                                   : formats::hyd::Kind::Wyk,
                         formats::hyd::INV_HEADER_RECORD::kBytes);
        }
    }

    int32_t version() const { return trk_ ? trk_->header().Version : hyd_->header().Version; }
    // Both sort pointers 0: never sorted.
    bool sorted() const {
        if (trk_) return trk_->header().loc1stVask != 0 || trk_->header().loc1stInst != 0;
        return hyd_->header().loc1stVask != 0 || hyd_->header().loc1stship != 0;
    }
    // To be asked before any read at loc: the location comes straight from a line of the results
    // file, and survey stops the run when this is false.
    bool is_entry_start(int32_t loc) const {
        return trk_ ? trk_->is_entry_start(loc) : hyd_->is_entry_start(loc);
    }
    std::string vask(int32_t loc) {
        return trk_ ? trk_->read_ids(loc).vask : hyd_->read_number(loc);
    }
    std::string survey_id(int32_t loc) {
        return trk_ ? trk_->read_ids(loc).survey_id : hyd_->read_survey_id(loc);
    }
    HEADER_RECORD_SET header(int32_t loc) {
        return trk_ ? trk_->read_header(loc) : hyd_->read_header(loc);
    }
    // Dereferences without a test, so it may be called only when kind_ selected this reader.
    // survey keeps to that through add_date_ and counts_, which are asked for "wyk" and "hyd"
    // databases; trk() is guarded by extras_ in the same way.
    formats::hyd::InventoryReader& hyd() { return *hyd_; }
    formats::trk::InventoryReader& trk() { return *trk_; }

  private:
    std::optional<formats::trk::InventoryReader> trk_;
    std::optional<formats::hyd::InventoryReader> hyd_;
};

class HeaderRun {
  public:
    explicit HeaderRun(TamvokInterface& ti) : ti_(ti) {}

    void run();
    // Removes the .part files of a run that did not complete; the header and flat files of
    // an earlier run are left as they are.
    void remove_partial_files();

  private:
    // For the lines after the first, once read_results has accepted the file. It never returns, so
    // callers may go on to use the line or number they have just tested.
    [[noreturn]] void line_read_failure() { ti_.fatal(kReadError, kLineReadTitle); }
    void read_results();
    void maintainer_questions();
    void skip_polygons();
    void open_inventory();
    void survey(const std::string& line);
    // Gives each .part file its own name, replacing the file of an earlier run.
    void install_outputs();
    void finish();

    TamvokInterface& ti_;
    HeadersArgs args_;
    HelpPages help_;
    bool debug_ = false;

    std::vector<std::string> lines_;
    // Index in lines_ of the next line to read. read_results sets it to 1, skip_polygons moves it
    // past the polygons, and the loop in run carries on from there.
    size_t next_ = 0;
    std::string title_;
    int polygon_count_ = 0;
    std::string database_;
    // The initial value is only a placeholder: run sets the kind from database_ before the
    // inventory is opened or a file extension is chosen.
    HeaderKind kind_ = HeaderKind::Mgd77;

    bool maintainer_ = false;
    bool flat_ = false;
    bool extras_ = false;
    bool add_date_ = false;
    bool counts_ = false;

    std::optional<Inventory> inventory_;
    // The header and flat files, and the .part files they are written as until the run
    // completes.
    fs::path header_path_;
    fs::path header_part_;
    // Engaged only when headers go to a file, and tested as the flag for that by
    // remove_partial_files, install_outputs and finish. Closing the writer leaves it engaged, so
    // the rename still takes place.
    std::optional<formats::HeaderFileWriter> header_file_;
    fs::path flat_path_;
    fs::path flat_part_;
    std::ofstream flat_file_;
    // Set once the outputs have their own names; from then on remove_partial_files does nothing.
    bool complete_ = false;
};

// Called through the error closer, so it must cope with a stop at any stage: each file is touched
// only if its writer or flag shows that it was begun, and errors in removing are ignored.
void HeaderRun::remove_partial_files() {
    if (complete_) return;
    std::error_code ec;
    if (header_file_) {
        // The writer is destroyed first, because Windows does not normally delete a file that is
        // still open.
        header_file_.reset();
        fs::remove(header_part_, ec);
    }
    if (flat_) {
        flat_file_.close();
        fs::remove(flat_part_, ec);
    }
}

// Must follow the closing of both files in finish, so that what is renamed is fully written.
// Within one folder the rename puts the new file in place in one step instead of copying it.
void HeaderRun::install_outputs() {
    std::error_code ec;
    if (header_file_) {
        fs::rename(header_part_, header_path_, ec);
        if (ec) ti_.fatal(kFileWriteError, kWriteTitle);
    }
    if (flat_) {
        fs::rename(flat_part_, flat_path_, ec);
        if (ec) ti_.fatal(kFlatWriteError, kWriteTitle);
    }
}

void HeaderRun::read_results() {
    fs::path results = platform::join(args_.PathWork, args_.SearchKey + ".mgn");
    std::error_code ec;
    if (!fs::is_regular_file(results, ec)) {
        ti_.fatal("Sorry, I did not find the [Key].mgn file", "No Search Results here!");
    }
    // The whole file is read into memory at once, so later steps only index lines_. A file that
    // exists but cannot be read gets the same message as a missing one.
    try {
        lines_ = formats::read_text_lines(results);
    } catch (const formats::FormatError&) {
        ti_.fatal("Sorry, I did not find the [Key].mgn file", "No Search Results here!");
    }
    std::optional<int64_t> polygons;
    if (!lines_.empty()) {
        polygons =
            formats::read_int(lines_[0], mgn::kPolygonCount.column, mgn::kPolygonCount.width);
    }
    // An empty file leaves polygons without a value and stops here too, so lines_[0] below is
    // known to exist. A count of 0 is accepted.
    if (!polygons || *polygons < 0) ti_.fatal(kReadError, kHeaderReadTitle);
    title_ = formats::read_text(lines_[0], mgn::kTitle.column, mgn::kTitle.width);
    polygon_count_ = static_cast<int>(*polygons);
    database_ = formats::read_trimmed(lines_[0], mgn::kDatabase.column, mgn::kDatabase.width);
    next_ = 1;
}

// Leaves all four options off for an ordinary title. It runs before the database name has been
// turned into a HeaderKind, so the questions are chosen by the first three letters of the name.
void HeaderRun::maintainer_questions() {
    maintainer_ = !title_.empty() && title_[0] == '_';
    if (!maintainer_) return;
    std::string answer(6, ' ');
    // The box writes its reply into answer, which is shared by all the questions; No is the preset
    // choice, and anything but kAnswerYes counts as no.
    auto ask = [&](std::string_view question) {
        ti_.MESS_BOX(question, kQuestionTitle, "YESNO", answer, platform::BoxAnswer::kNo);
        return answer == kAnswerYes;
    };
    std::string_view kind = std::string_view(database_).substr(0, 3);
    // A flat file only where headers go to a file at all.
    if (args_.output != HeaderOutput::kList && ask("Create a Flat File of Headers?")) {
        flat_path_ =
            platform::join(args_.search_folder, args_.SearchKey + std::string(kFlatExtension));
        flat_part_ = part_path_of(flat_path_);
        flat_file_.open(flat_part_, std::ios::binary | std::ios::trunc);
        // Set before the open is checked, so that the closer also tidies up after an open that
        // failed.
        flat_ = true;
        if (!flat_file_) ti_.fatal(kFlatWriteError, kWriteTitle);
        if (kind == "trk") extras_ = ask("Include Xtra Fields in Flat File?");
    }
    if (kind == "wyk") add_date_ = ask("Place add-date in CYM header field?");
    if (kind == "hyd") counts_ = ask("Add Counts/depths to HYD93 Headers?");
}

// Moves next_ past the vertex lines of each polygon, leaving it at the first survey line. The
// vertices themselves are not used. With a polygon count of 0 nothing is skipped.
void HeaderRun::skip_polygons() {
    for (int p = 0; p < polygon_count_; ++p) {
        while (true) {
            if (next_ >= lines_.size()) line_read_failure();
            const std::string& line = lines_[next_++];
            if (formats::is_mgn_end_line(line)) line_read_failure();
            std::optional<int64_t> count =
                formats::read_int(line, mgn::kVertexCount.column, mgn::kVertexCount.width);
            std::optional<int64_t> index =
                formats::read_int(line, mgn::kVertexIndex.column, mgn::kVertexIndex.width);
            // A count of 0 is refused along with unreadable numbers.
            if (!count || !index || *count == 0) line_read_failure();
            // A polygon ends at the line whose index equals its count, the sign of the count being
            // ignored: with a count of -4, the lines with index 1, 2 and 3 are passed over and the
            // one with index 4 ends it.
            if (*index == std::llabs(*count)) break;
        }
    }
}

void HeaderRun::open_inventory() {
    std::string name = database_ + ".inv";
    if (debug_) ti_.window().write_line("open INV file:'" + args_.PathInv + name);
    fs::path path = platform::join(args_.PathInv, name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        // The exact name is tried first; only then is the folder searched without regard to case,
        // so that "trk.inv" also finds "TRK.INV". An empty folder means the current one.
        std::optional<fs::path> other =
            platform::find_nocase(args_.PathInv.empty() ? "." : args_.PathInv, name);
        if (!other || !fs::is_regular_file(*other, ec)) {
            ti_.fatal("Sorry, I did not find the Inventory", "SETUP ERROR!");
        }
        path = *other;
    }
    try {
        inventory_.emplace(path, kind_);
    } catch (const formats::FormatError& e) {
        ti_.fatal(e.what(), "SETUP ERROR!");
    }
    // The version is tested before the sort pointers, so an inventory of another version is
    // reported as that and not as unsorted.
    if (inventory_->version() != formats::hyd::kVersion) {
        ti_.fatal("STOP! 5.0 Inventory!", "Inventory must be Version 5.0!");
    }
    if (!inventory_->sorted()) ti_.fatal("Sorry, Inventory not sorted", "RUN Quillak!");
}

// Handles one line of the results: the location leads to the inventory entry, whose two
// identifiers must match the line before its header is used. The header is then edited in memory
// as the maintainer asked, and the same edited copy goes to the window, the header file and the
// flat file.
void HeaderRun::survey(const std::string& line) {
    std::string vask = formats::read_text(line, mgn::kVask.column, mgn::kVask.width);
    std::string survey_id = formats::read_text(line, mgn::kSurveyId.column, mgn::kSurveyId.width);
    std::optional<int64_t> location =
        formats::read_int(line, mgn::kLocation.column, mgn::kLocation.width);
    if (!location) line_read_failure();
    const int32_t loc = static_cast<int32_t>(*location);

    if (!inventory_->is_entry_start(loc)) {
        std::string message = "ERROR " + vask + " " + survey_id + " INVENTORY LOCATION " +
                              std::to_string(loc) + " IS OUTSIDE THE INVENTORY";
        ti_.window().write_line(message);
        ti_.fatal(formats::format_a(message, kHeadersMessageWidth), "INVENTORY LOCATION ERROR!");
    }
    HEADER_RECORD_SET header;
    try {
        std::string inv_vask = formats::format_a(inventory_->vask(loc), 8);
        std::string inv_survey_id = formats::format_a(inventory_->survey_id(loc), 8);
        // The comparison counts blanks, which is why the inventory's values are brought to eight
        // characters first. A mismatch stops the whole run: the results and the inventory no
        // longer agree, so the other locations cannot be relied on either.
        if (inv_vask != vask || inv_survey_id != survey_id) {
            std::string message =
                "ERROR " + vask + " " + inv_vask + " " + survey_id + " " + inv_survey_id;
            ti_.window().write_line(message);
            ti_.fatal(formats::format_a(message, kHeadersMessageWidth),
                      "VASK Number or Survey Id MISMATCH!");
        }
        header = inventory_->header(loc);
        if (add_date_) {
            formats::set_field(header, formats::header_fields::wyk04::kAddDate,
                               formats::format_i(inventory_->hyd().read_add_date(loc), 8, 8));
        }
        if (counts_) {
            formats::hyd::InventoryReader& inv = inventory_->hyd();
            std::array<int32_t, 12> counts = inv.read_counts(loc);
            formats::hyd::NavSummary nav = inv.read_nav_summary(loc);
            // The order here is the order of the columns in the header line, and the array size
            // ties the number of values to kCountsNumber.
            const int64_t values[formats::header_fields::hyd93::kCountsNumber] = {
                inv.read_total_points(loc),
                counts[0],
                counts[7],
                counts[9],
                nav.nav_points,
                nav.min_depth};
            std::string text;
            for (int64_t v : values) {
                text += formats::format_i(v, formats::header_fields::hyd93::kCountsWidth);
            }
            // The joined numbers are written from position 1 of the line, over as many characters
            // as they take up.
            header.set_field(formats::header_fields::hyd93::kCountsLine, 1,
                             static_cast<int>(text.size()), text);
        }
    } catch (const formats::FormatError& e) {
        ti_.fatal(e.what(), "INVENTORY READ ERROR!");
    }

    // Tested by exclusion, so kBoth passes this test and the next one.
    if (args_.output != HeaderOutput::kFile) HEADERS_SUBS::HEAD_LIST(ti_, kind_, header);
    if (args_.output != HeaderOutput::kList) {
        HEADERS_SUBS::HEAD_FILE(ti_, *header_file_, header);
        if (flat_) {
            // The extras stay empty unless asked for, and the encoder then gets the header alone.
            formats::FlatHeaderLine flat{header, std::nullopt};
            if (extras_) {
                try {
                    flat.extras =
                        formats::trk::flat_header_extras(inventory_->trk().read_entry(loc, false));
                } catch (const formats::FormatError& e) {
                    ti_.fatal(e.what(), "INVENTORY READ ERROR!");
                }
            }
            HEADERS_SUBS::HEAD_FLATFILE(ti_, flat_file_, flat);
        }
    }
}

// Closes, renames, marks the run complete and only then reports, so the user is not told of a
// saved file before it carries its own name.
void HeaderRun::finish() {
    std::string extension(formats::header_file_extension(kind_));
    std::string message = args_.output == HeaderOutput::kList
                              ? "Headers listed for key " + args_.SearchKey
                              : "Headers saved in file " + args_.SearchKey + extension;
    if (header_file_) {
        try {
            header_file_->close();
        } catch (const formats::FormatError&) {
            ti_.fatal(kFileWriteError, kWriteTitle);
        }
    }
    if (flat_) {
        flat_file_.close();
        // Closing writes out what is still buffered, so an error such as a full disc may show only
        // now; the stream is therefore tested after close.
        if (!flat_file_) ti_.fatal(kFlatWriteError, kWriteTitle);
    }
    install_outputs();
    // Set before the boxes below, as the run may end inside them and the closer must then find
    // nothing left to remove.
    complete_ = true;
    if (flat_) {
        ti_.MESS_BOX("Header Flat File: " + args_.SearchKey + std::string(kFlatExtension),
                     kQuestionTitle, "OK");
    }
    // Padding gives the title fixed columns: 6 for the database, 4 for the output kind and 8 for
    // the key.
    std::string title = formats::format_a(database_, kDatabaseWidth) +
                        formats::format_a(args_.out_typ, kOutTypWidth) +
                        formats::format_a(args_.SearchKey, kKeyWidth) + " HEADER PROGRAM COMPLETE!";
    ti_.finish(formats::format_a(message, kHeadersMessageWidth), title);
}

void HeaderRun::run() {
    // The text is fitted to the size the field already has, so the length of help_page does not
    // change.
    help_.help_page = formats::format_a(kHelpHeaders, help_.help_page.size());
    INITIALSETTINGS(ti_.window(), help_);
    ti_.TITLE_BOX("TAMVOK Header Listing Program", "TAMVOK HEADER LISTING PROGRAM", "HEAD");
    HEADERS_SUBS::GET_ARGS(ti_, args_);

    // GET_ARGS lets an empty key through, so it is refused here, before the key is used to name
    // the results file.
    if (args_.SearchKey.empty()) {
        ti_.fatal("ERROR, EMPTY KEY!", "Go BACK and fill in Search Key field!");
    }
    // Only a key that begins with DEBUG turns on the extra window lines: "DEBUG1" does, "XDEBUG"
    // does not.
    debug_ = args_.SearchKey.rfind("DEBUG", 0) == 0;
    if (debug_) {
        platform::Console& w = ti_.window();
        w.write_line("SearchKey=" + args_.SearchKey);
        w.write_line("inv path=" + args_.PathInv);
        w.write_line("work path=" + args_.PathWork);
        w.write_line("out_typ=" + args_.out_typ);
        w.write_line("ini pathfile=" + args_.ini_path);
    }
    help_.path_help = ini_value(args_.ini_path, "Path", "HELP", " ");

    read_results();
    maintainer_questions();
    ti_.MESS_BOX("SURVEY HEADERS FOR KEY: " + formats::format_a(args_.SearchKey, kKeyWidth),
                 "TAMVOK HEADERS", "TITLE");
    std::optional<HeaderKind> kind = formats::header_kind_for_database(database_);
    if (!kind) ti_.fatal("ERROR, IMPOSSIBLE DATABASE IS " + database_, "NOTIFY VASK!");
    kind_ = *kind;

    skip_polygons();
    open_inventory();
    // The header file is begun only after the results and the inventory have been accepted, so a
    // setup error leaves no header .part file behind.
    if (args_.output != HeaderOutput::kList) {
        header_path_ =
            platform::join(args_.search_folder,
                           args_.SearchKey + std::string(formats::header_file_extension(kind_)));
        header_part_ = part_path_of(header_path_);
        try {
            header_file_.emplace(header_part_);
        } catch (const formats::FormatError&) {
            ti_.fatal(kFileWriteError, kWriteTitle);
        }
    }

    while (true) {
        // Running out of lines before the end line is an error, so a results file cut short does
        // not pass for a complete one. An end line straight after the polygons is accepted and
        // gives a run with no surveys.
        if (next_ >= lines_.size()) line_read_failure();
        const std::string& line = lines_[next_++];
        if (formats::is_mgn_end_line(line)) break;
        survey(line);
    }
    finish();
}

}  // namespace

// The match is exact, case included: "list" gives nothing, and GET_ARGS then refuses it.
std::optional<HeaderOutput> header_output_kind(std::string_view word) {
    if (word == formats::kHeadersList) return HeaderOutput::kList;
    if (word == formats::kHeadersFile) return HeaderOutput::kFile;
    if (word == formats::kHeadersBoth) return HeaderOutput::kBoth;
    return std::nullopt;
}

namespace HEADERS_SUBS {

void GET_ARGS(TamvokInterface& ti, HeadersArgs& args) {
    int16_t count = 0;
    ti.NUM_ARGS(count);
    if (count != kHeadersArgumentCount) {
        ti.fatal("ERROR, NEED 5 COMMAND LINE ARGUMENTS", kArgsTitle);
    }
    args.SearchKey = read_argument(ti, 1);
    if (args.SearchKey.size() > kKeyWidth) {
        refuse(ti, argument_too_long(1, "SEARCH KEY", kKeyWidth, args.SearchKey));
    }
    if (!args.SearchKey.empty() && !platform::is_plain_file_name(args.SearchKey)) {
        refuse(ti, "SEARCH KEY IS NOT A PLAIN NAME: " + args.SearchKey);
    }
    const std::string_view names[] = {"SOFTWARE FOLDER", "INVENTORY FOLDER", "WORK FOLDER"};
    std::string* folders[] = {&args.PathSoft, &args.PathInv, &args.PathWork};
    // Folders are arguments 2 to 4, hence i + 2. The length is tested after folder_argument has
    // put the folder into its final form, since that is the text which gets used.
    for (int i = 0; i < 3; ++i) {
        *folders[i] = formats::folder_argument(read_argument(ti, i + 2));
        if (folders[i]->size() > kFolderWidth) {
            refuse(ti, argument_too_long(i + 2, names[i], kFolderWidth, *folders[i]));
        }
    }
    // PathWork already ends in a slash, so plain joining is enough: "/work/" and "AB12" give
    // "/work/AB12/". The result is measured again because the key may take it past the limit that
    // PathWork alone met.
    args.search_folder = platform::folder_with_slash(args.PathWork + args.SearchKey);
    if (args.search_folder.size() > kFolderWidth) {
        refuse(ti, "SEARCH FOLDER LONGER THAN " + std::to_string(kFolderWidth) +
                       " CHARACTERS: " + args.search_folder);
    }
    // Errors raised from here on leave their completion file in the search folder, so this has to
    // come after the checks on key and folders and before those on the output kind.
    ti.search_folder = args.search_folder;

    args.out_typ = read_argument(ti, 5);
    if (args.out_typ.size() > kOutTypWidth) {
        refuse(ti, argument_too_long(5, "OUTPUT KIND", kOutTypWidth, args.out_typ));
    }
    std::optional<HeaderOutput> output = header_output_kind(args.out_typ);
    if (!output) refuse(ti, "UNKNOWN OUTPUT KIND: " + args.out_typ + " (LIST, FILE or BOTH)");
    args.output = *output;
    args.ini_path = choose_ini_path(args.PathSoft);
}

void HEAD_LIST(TamvokInterface& ti, HeaderKind kind, const HEADER_RECORD_SET& header) {
    // Header lines are numbered from 1, not 0.
    for (int k = 1; k <= formats::kHeaderLines; ++k) {
        if (formats::has_header_caption(kind, k))
            ti.PRINT_HEADING(formats::header_caption(kind, k));
        ti.PRINT_DATA(header.line(k));
    }
    ti.window().write_line("");
}

void HEAD_FILE(TamvokInterface& ti, formats::HeaderFileWriter& file,
               const HEADER_RECORD_SET& header) {
    try {
        file.write(header);
    } catch (const formats::FormatError&) {
        ti.fatal(kFileWriteError, kWriteTitle);
    }
}

void HEAD_FLATFILE(TamvokInterface& ti, std::ofstream& flat, const formats::FlatHeaderLine& line) {
    // CR LF is spelled out because the stream is opened in binary mode, where no line ending is
    // translated.
    std::string text = formats::encode_flat_header_line(line) + "\r\n";
    flat.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!flat) ti.fatal(kFlatWriteError, kWriteTitle);
}

}  // namespace HEADERS_SUBS

void run_headers(TamvokInterface& ti) {
    // The closer keeps the run alive for as long as the interface may call it.
    auto run = std::make_shared<HeaderRun>(ti);
    // Registered before the run starts, so that an error at any later point finds the tidy-up in
    // place.
    ti.on_error_close([run] { run->remove_partial_files(); });
    try {
        run->run();
    } catch (const std::exception& failure) {
        ti.fatal(failure.what(), "ERROR");
    }
}

}  // namespace tamvok::retrieval
