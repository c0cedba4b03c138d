/*
 * Searches one trackline or ARO88 inventory in a single pass: start-up, maintainer questions,
 * output preparation, the walk and the closing totals run once each, and each stage relies on the
 * members the earlier ones filled. An entry reached by the walk is wrapped in a reader that
 * fetches its larger parts on demand, then goes through a chain of tests that stops at the first
 * failure. A survivor is copied into a reused record and passed to RECS; its outcome feeds the
 * header file, the listings and the hit count. That count decides how the search ends.
 */
#include "search_workers/trackline_search.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/search_results.h"
#include "formats/trk_inventory.h"
#include "search_workers/criteria_reader.h"
#include "search_workers/hyd_wyk_search.h"
#include "search_workers/matchers.h"
#include "search_workers/predefined_areas.h"
#include "search_workers/search_driver.h"
#include "search_workers/search_listings.h"
#include "search_workers/search_polygons.h"
#include "search_workers/trackline_listings.h"
#include "search_workers/trackline_recs.h"
#include "worker_common/startup_menus.h"

namespace tamvok {

namespace fs = std::filesystem;
namespace trk = formats::trk;
using formats::format_a;
using formats::format_i;

namespace {

// The parameter codes the search reads as one-digit integers (codes 10-12 stay 0).
constexpr size_t kCodesRead = 9;

std::string number(int64_t value) {
    return std::to_string(value);
}

// The survey under test. What the early tests need is read at once; the header, the limits
// and the squares when a test or the hit first asks for them.
class Survey {
  public:
    // institution_room: where the institution's text is kept, from survey to survey.
    Survey(trk::InventoryReader& inventory, int32_t at, bool aro, std::string& institution_room)
        : loc(at),
          words(inventory.read_words(at)),
          ids(inventory.read_ids(at)),
          codes(parameter_codes(inventory.read_parameter_codes(at), kCodesRead)),
          voldir(inventory.read_voldir(at)),
          institution(aro ? institution_room.assign(aro_institution(ids.vask))
                          : institution_room.assign(inventory.view_institution(at))),
          inventory_(inventory) {}

    // Members are initialised in the order declared here. The institution of an ARO88 survey is
    // made from ids.vask, so ids must stay above institution.
    const int32_t loc;
    const trk::EntryWords words;
    const trk::EntryIds ids;
    ParameterCodes codes;  // late codes already replaced
    const std::string voldir;
    // Refers to the caller's string, which the next Survey built on the same room overwrites. Only
    // one Survey may therefore be in use at a time.
    const std::string& institution;

    // The header as a set of lines, for the word tests.
    formats::HEADER_RECORD_SET& header() {
        // The project and platform tests may both ask for the header, so the first reading is kept
        // for the second.
        if (!header_) header_ = inventory_.read_header(loc);
        return *header_;
    }
    // The header's 1920 characters where the inventory holds them.
    std::string_view header_text() { return inventory_.view_header(loc); }
    const trk::EntryLimits& limits() {
        // The year test looks at the limits up to twice, so they are read once and kept.
        if (!limits_) limits_ = inventory_.read_limits(loc);
        return *limits_;
    }
    std::vector<int16_t> squares() { return inventory_.read_squares(loc); }
    std::string record_mask() { return inventory_.read_record_mask(loc); }

  private:
    trk::InventoryReader& inventory_;
    std::optional<formats::HEADER_RECORD_SET> header_;
    std::optional<trk::EntryLimits> limits_;
};

// Holds the whole state of one search. criteria_ is declared above walk_, so it exists when walk_
// is constructed with it, though INPUT_CRITERIA fills it only later, in start().
class TracklineSearch {
  public:
    explicit TracklineSearch(TamvokInterface& ti)
        : ti_(ti), files_(ti.window()), walk_(ti, criteria_) {}

    ~TracklineSearch() { ti_.window().clear_menus(); }  // the menus refer to help_

    // The order matters: questions() needs the criteria that start() reads, output_setup() needs
    // the answers in areas_run_ and aux_, and walk() needs the outputs and the RECS settings made
    // there.
    void run() {
        start();
        questions();
        output_setup();
        walk();
        end();
    }

  private:
    // Start ------------------------------------------------------------------------------

    void start() {
        help_.help_page = formats::format_a(kHelpSearch, 24);
        INITIALSETTINGS(ti_.window(), help_);
        ti_.TITLE_BOX(kTsearchTitle, kTsearchHeading, "SEARCH");
        today_ = GET_ARGS(ti_, SearchWorker::kTsearch, args_);
        // The inventory layout, the source test and the kind of results file all follow from this
        // flag, so it is set before the inventory is opened.
        aro_ = args_.kind == DatabaseKind::kAro88;
        if (args_.debug && args_.diagnostics_to_file) open_diagnostics_file(ti_, args_, files_);
        if (args_.debug) {
            diagnostic(ti_, "DataBase=" + args_.DataBase);
            diagnostic(ti_, "SearchKey=" + args_.SearchKey);
            diagnostic(ti_, "OutSyle=" + args_.OutStyle);
            diagnostic(ti_, "inv path=" + args_.PathInv);
            diagnostic(ti_, "work path=" + args_.PathWork);
            diagnostic(ti_, "aux path=" + args_.search_folder);
            diagnostic(ti_, "ini pathfile=" + args_.ini_path);
        }
        read_help_folder(args_, help_);
        if (args_.debug)
            diagnostic(ti_, "Help path=" + std::string(formats::trim_right(help_.path_help)));

        OPENEM(ti_, args_, files_);
        open_inventory();
        INPUT_CRITERIA(ti_, SearchWorker::kTsearch, args_, files_, today_, criteria_, values_);
        if (args_.debug) {
            ti_.MESS_BOX("SEARCH Criteria have been sucessfully read!", "CRITERIA ARE IN!", "OK");
        }
    }

    void open_inventory() {
        try {
            inventory_ = std::make_unique<trk::InventoryReader>(
                files_.inventory_path, aro_ ? trk::Kind::Aro88 : trk::Kind::Trackline);
        } catch (const formats::FormatError& e) {
            // inventory_ is still null here and is used straight after the handler, so this call
            // must not return.
            damaged_inventory(ti_, e.what());
        }
        const trk::INV_HEADER_RECORD& h = inventory_->header();
        if (args_.debug) {
            diagnostic(ti_, "loceof=" + number(h.loceof) + " loc1stVask=" + number(h.loc1stVask) +
                                " loc1stInst=" + number(h.loc1stInst));
            diagnostic(ti_,
                       "Inv Version=" + number(h.Version) + " DateSorted=" + number(h.DateSorted));
        }
        if (h.Version != trk::kVersion) {
            if (args_.debug) diagnostic(ti_, kNotVersion50);
            ti_.fatal(kNotVersion50, kMustBeVersion50);
        }
        // loc1stInst is the head of the institution chain and the start of the walk; with zero
        // there is no chain to follow.
        if (h.loc1stInst == 0) ti_.fatal(kTrkNotSorted, kRunQuillak);
    }

    // Maintainer questions ---------------------------------------------------------------

    void questions() {
        // Outside maintainer mode the answers stay blank, areas_run_ stays false and aux_ stays
        // closed, so mask_fails lets every survey through and an ordinary results file is made.
        if (!criteria_.maintainer) return;
        MaintainerQuestions q(ti_);
        if (q.ask("Search for VOLDIR?", kSayNo, "YESNOBUTTON2")) {
            voldir_asked_ =
                q.read_answer(" Enter VOLDIR or VOL to Search for (e.g. 0101 or 03) =>", 4);
        }
        if (q.ask("Search via record mask?", kSayNo, "YESNOBUTTON2")) {
            mask_asked_ = q.read_answer(
                " Enter 20-char Mask (0=ignore  +=must-have  -=must-not-have) =>", 20);
        }
        if (q.ask("Is this an AREAS run?", "SAY NO UNLESS YOU ARE DEVELOPING AREA FILES!",
                  "YESNOBUTTON2")) {
            if (criteria_.area.has_polygons()) ti_.fatal(kAreasWithPolygons, kRerunWithoutAreas);
            areas_run_ = true;
        }
        // Asked in areas runs too. output_setup() learns of an opened file only through
        // aux_.is_open(), so this must come before it.
        q.auxiliary_file(args_, files_.staged, aux_);
    }

    // Output set-up ----------------------------------------------------------------------

    formats::MgnKind mgn_kind() const {
        return aro_ ? formats::MgnKind::kAro88 : formats::MgnKind::kTrackline;
    }

    // An areas run makes area lists and no results file: mgn_ then stays null, which is why end()
    // skips the limits and finish in such a run.
    void output_setup() {
        if (areas_run_) {
            SET_UP_AREAS_RUN(ti_, args_, inventory_->header().DateSorted, criteria_.flags.POLY,
                             criteria_.area, areas_, files_.staged);
        } else {
            const fs::path path = args_.work_file(".mgn");
            if (args_.debug) diagnostic(ti_, "open:" + path.string());
            try {
                mgn_ = std::make_unique<formats::MgnWriter>(files_.staged.stage(path), mgn_kind());
            } catch (const formats::FormatError&) {
                // The message is put together before the diagnostic is written, because that call
                // could change errno.
                const std::string message = std::string(kNoResultsFile) + format_i(errno, 4);
                if (args_.debug) diagnostic(ti_, message);
                ti_.fatal(message, kResultsFileTitle);
            }
            formats::MgnHeader header = results_header(args_, criteria_, values_, today_);
            // The same seven characters choose the identifiers of the listings below: an OutStyle
            // of "vaskids" with any tail gives "vaskids" in both places.
            header.id_type = args_.OutStyle.substr(0, 7);
            write_results(ti_, [&] {
                // The header and the polygons are written before the walk adds survey lines;
                // finish() in end() closes the sequence with the limits.
                mgn_->write_header(header);
                mgn_->write_polygons(mgn_polygons(criteria_.area));
            });
        }

        summary_.emplace(files_.listings, args_.OutStyle.compare(0, 7, "vaskids") == 0);
        summary_->write_title();
        dig_ = dig_column(criteria_.selected, criteria_.type);
        summary_->write_source_heads(dig_.label);

        recs_.kind = args_.kind;
        recs_.type = criteria_.type;
        recs_.selected = criteria_.selected;
        recs_.slot = dig_.slot;
        recs_.areas = areas_run_;
        recs_.aux = aux_.is_open();
        // outputs_ holds plain pointers into members of this object. mgn_, areas_.list, aux_ and
        // mgn_line_ must not be replaced or moved once they are set here.
        outputs_.results = mgn_.get();
        outputs_.area_list = areas_.list.get();
        outputs_.aux = aux_.is_open() ? &aux_ : nullptr;
        outputs_.line = &mgn_line_;

        // Only a "+" polygon search without a "+" SUBS flag, outside an areas run, looks for an
        // area list. In the other cases area_list_ reaches the walk empty.
        if (criteria_.flags.POLY == '+' && criteria_.flags.SUBS != '+' && !areas_run_) {
            area_list_ =
                GET_AREAS_FILE(ti_, args_, criteria_.area, inventory_->header().DateSorted);
        }
    }

    // Walk -------------------------------------------------------------------------------

    // An entry starts at loc: the location lies before loceof, the entry's fixed part inside
    // the file, and its first word holds its own location.
    bool is_entry(int32_t loc) {
        if (!inventory_->is_entry_start(loc)) return false;
        try {
            // A location in the middle of an entry could still pass the bounds check. The
            // self-reference catches it: location 500 is accepted only when the word read there is
            // 500.
            return inventory_->read_words(loc).word1 == loc;
        } catch (const formats::FormatError&) {
            return false;
        }
    }

    void walk() {
        // The walk gets its start here, but the way along the chain comes from visit(), which
        // names the next location with go_to or ends the walk with stop.
        walk_.run(
            *inventory_, area_list_, inventory_->header().loc1stInst, "the start word loc1stInst",
            trk::kFixedRecords + 1, [this](int32_t loc) { return is_entry(loc); },
            [this](int32_t loc) { visit(loc); });
    }

    // Applies the source test's "S" or "X" to the walk.
    bool source_fails(char r, const Survey& s) {
        if (r == 'S') {
            // visit() has already set the chain location; this later go_to replaces it, so the
            // rest of the institution is passed over.
            walk_.go_to(s.words.skip, "the institution skip", s.loc);
            return true;
        }
        if (r == 'X') {
            walk_.stop();
            return true;
        }
        // Any other letter passes, a blank included. aro_source_match gives only "y", "n" or a
        // blank, so an ARO88 search neither skips nor stops here.
        return r == 'n';
    }

    bool mask_fails(Survey& s) {
        if (formats::trim_right(mask_asked_).empty()) return false;
        // Padding keeps the 20 subscripts below inside the text. An answer beginning "+0-" wants a
        // "1" in the first place and none in the third; a blank mask thus fails every "+" and
        // passes every "-".
        const std::string mask = formats::format_a(s.record_mask(), 20);
        for (size_t k = 0; k < 20; ++k) {
            if (mask_asked_[k] == '+' && mask[k] != '1') return true;
            if (mask_asked_[k] == '-' && mask[k] == '1') return true;
        }
        return false;
    }

    // The tests of the survey in their order; "y" when every one passes.
    char tests(Survey& s) {
        // The source test comes first because it alone can redirect or end the walk. A blank flag
        // skips its group's test, and the first failure returns, so parts of the entry that only
        // later tests need are not read.
        const CriteriaState& c = criteria_;
        const GroupFlags& f = c.flags;
        const DatabaseKind kind = args_.kind;
        if (f.SOUR != ' ') {
            const char r = aro_ ? aro_source_match(s.ids.vask, f.SOUR, c.source_codes)
                                : SOURCEMAT(s.institution, f.SOUR, c.sources);
            if (source_fails(r, s)) return 'n';
        }
        if (f.VASK != ' ' && IDENMAT(s.ids.vask, f.VASK, c.vask_ids, kind) == 'n') return 'n';
        if (f.SURV != ' ' && IDENMAT(s.ids.survey_id, f.SURV, c.survey_ids, kind) == 'n') {
            return 'n';
        }
        // The two header tests demand a "y", while the identifier tests above reject only on "n";
        // a blank result would fail here but pass there.
        if (f.PROJ != ' ' && HEADMAT("PROJ", c.project_words, f.PROJ, s.header(), kind) != 'y') {
            return 'n';
        }
        if (f.PLAT != ' ' && HEADMAT("PLAT", c.platform_words, f.PLAT, s.header(), kind) != 'y') {
            return 'n';
        }
        // Two year ranges that share a single year are enough. For a search of 1975 to 1980, a
        // survey of 1970 to 1975 passes and one of 1981 to 1983 fails.
        if (f.YEAR != ' ' && (s.limits().last_year < values_.first_year ||
                              s.limits().first_year > values_.last_year)) {
            return 'n';
        }
        if (f.PARA != ' ' &&
            PARAMAT('y', f.PARA, c.type, c.selected, s.codes, SearchWorker::kTsearch) == 'n') {
            return 'n';
        }
        // This test has no flag in front of it, so the dates in values_ must be usable bounds in
        // every search.
        if (!in_range(s.words.survey_date, values_.first_date, values_.last_date)) return 'n';
        // A shared square only makes the survey a candidate; RECS then measures its navigation
        // inside the polygons themselves.
        if (f.POLY != ' ' && ID10MAT(c.area.squares, s.squares()) == 'n') return 'n';
        if (voldir_fails(voldir_asked_, s.voldir)) return 'n';
        if (mask_fails(s)) return 'n';
        return 'y';
    }

    void visit(int32_t loc) {
        Survey s(*inventory_, loc, aro_, institution_room_);
        // The next location is set before the tests, so that a rejected survey, which returns
        // early, still moves the walk on, and so that an institution skip can override it.
        walk_.go_to(s.words.chain, "the chain", loc);
        // Late codes must be replaced before the parameter test reads them and before they are
        // copied for RECS.
        mark_late_codes(s.codes, s.words.survey_date, today_, criteria_.type);
        if (tests(s) != 'y') return;

        RecsSurvey& values = recs_values_;
        read_recs_values(*inventory_, loc, values);
        // read_recs_values leaves these three fields alone in the reused record, so without the
        // assignments the previous hit's values would remain.
        values.codes = s.codes;
        values.institution = s.institution;
        values.header_text = s.header_text();
        // A failure of the navigation is a damaged inventory; any other is a write of the
        // results file or the area list. The navigation is walked only for polygons or the
        // auxiliary file.
        bool nav_failed = false;
        // Stays empty when there are neither polygons nor an auxiliary file. RECS must not call it
        // then, since calling an empty std::function throws.
        NavPoints points;
        if (criteria_.area.has_polygons() || outputs_.aux != nullptr) {
            points = [&, nav = inventory_nav(*inventory_, loc)](trk::INV_NAV_RECORD& point) {
                try {
                    return nav(point);
                } catch (const formats::FormatError&) {
                    // The flag is needed because both kinds of failure reach the outer handler as
                    // the same exception type.
                    nav_failed = true;
                    throw;
                }
            };
        }
        RecsOutcome r;
        try {
            r = RECS(recs_, values, points, criteria_.area, totals_, outputs_);
        } catch (const formats::FormatError& e) {
            if (nav_failed) throw;
            ti_.fatal(std::string(kNoResultsFile) + format_i(errno, 4) + " " + e.what(),
                      kResultsFileTitle);
        }
        if (r.result != 'y') return;

        if (files_.headers) {
            try {
                // When RECS made a header set, it carries the institution and years written for
                // the auxiliary block, so it takes precedence over the raw text.
                if (values.header) {
                    files_.headers->write(*values.header);
                } else {
                    files_.headers->write_text(values.header_text);
                }
            } catch (const formats::FormatError& ex) {
                ti_.fatal(std::string(kCannotCreate) + ex.what(), kSetupError);
            }
        }
        summary_->add_survey(s.institution, s.ids.vask, s.ids.survey_id, r.miles, r.records);
        ++hits_;
    }

    // End --------------------------------------------------------------------------------

    void end() {
        formats::MgnLimits limits;
        if (hits_ == 0) {
            summary_->write_no_hits();
        } else {
            summary_->write_totals();
            // Without polygons RECS grows the search box and leaves found_box untouched, so the
            // box is copied before the found limits are taken from it below.
            if (!criteria_.area.has_polygons()) totals_.found_box = criteria_.area.search_box;
            limits.mask_union = totals_.mask_union;
        }
        if (!areas_run_) {
            limits.search = mgn_box(criteria_.area.search_box);
            limits.found = mgn_box(totals_.found_box);
            write_results(ti_, [&] { mgn_->finish(limits); });
        }
        // The files are completed and closed before either closing box, because finish ends the
        // program and nothing after it would run.
        close_search_files(ti_, args_, files_, aux_, areas_);
        // The key titles the closing box: a timing run ("TIMER...") shows none.
        if (hits_ == 0) ti_.finish(kNoDataFound, args_.SearchKey);
        ti_.finish(summary_->storage_text(), args_.SearchKey);
    }

    TamvokInterface& ti_;
    HelpPages help_;
    SearchArgs args_;
    SearchFiles files_;
    std::optional<TracklineSummary> summary_;  // once the id type is known
    bool aro_ = false;
    int32_t today_ = 0;
    std::unique_ptr<trk::InventoryReader> inventory_;
    CriteriaState criteria_;
    CriteriaValues values_;

    // Maintainer answers.
    std::string voldir_asked_ = std::string(4, ' ');
    std::string mask_asked_ = std::string(20, ' ');
    bool areas_run_ = false;
    std::ofstream aux_;

    // Outputs.
    std::unique_ptr<formats::MgnWriter> mgn_;
    AreasRun areas_;
    std::optional<AreaListInUse> area_list_;
    DigColumn dig_;
    RecsSearch recs_;
    RecsOutputs outputs_;
    // The hit's values and results line, kept from hit to hit so that their texts are not
    // made anew for each.
    RecsSurvey recs_values_;
    std::string institution_room_;
    formats::MgnSurveyLine mgn_line_;
    RecsTotals totals_;

    // Walk state.
    SurveyWalk walk_;
    int64_t hits_ = 0;
};

}  // namespace

char aro_source_match(std::string_view vask, char flag, const std::vector<std::string>& codes) {
    if (flag != '+' && flag != '-') return ' ';
    bool found = false;
    for (const std::string& code : codes) {
        const std::string_view wanted = formats::trim_right(code);
        // A blank code is passed over, since an empty prefix would match every number. The code
        // "06  " is trimmed to "06" and matches "06AB1234"; a code longer than the number cannot
        // match.
        if (!wanted.empty() && vask.substr(0, wanted.size()) == wanted) {
            found = true;
            break;
        }
    }
    // A found code gives "y" under "+" and "n" under "-"; a code not found gives the reverse. With
    // an empty code list "+" therefore rejects every survey and "-" accepts every one.
    return found == (flag == '+') ? 'y' : 'n';
}

std::string aro_institution(std::string_view vask) {
    return format_a(vask.substr(0, std::min<size_t>(vask.size(), 2)), 24);
}

void run_trackline_search(TamvokInterface& ti) {
    TracklineSearch(ti).run();
}

}  // namespace tamvok
