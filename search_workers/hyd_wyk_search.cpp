/*
 * Runs one search of a survey inventory from start to finish: it walks the linked entries, tests
 * the surveys it reaches against the criteria and records the hits in the listings, the summary
 * and the results file. One class serves both workers, and wyk_ picks the start word, the series
 * of tests and the layout of the output. The steps have a fixed order, because the questions
 * depend on the criteria, the outputs on the answers and the walk on both. A survey is read piece
 * by piece as the tests ask for it; the tests may also move the walk, and a survey that passes
 * goes to hit. The boxes, depth limits and totals gathered there are written at the end, which
 * leaves by throwing ProgramStop.
 */
#include "search_workers/hyd_wyk_search.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/search_results.h"
#include "search_workers/criteria_reader.h"
#include "search_workers/matchers.h"
#include "search_workers/predefined_areas.h"
#include "search_workers/search_driver.h"
#include "search_workers/search_listings.h"
#include "search_workers/search_polygons.h"
#include "worker_common/startup_menus.h"

namespace tamvok {

namespace hyd = formats::hyd;
namespace hf = formats::header_fields;
using formats::format_a;
using formats::format_f;
using formats::format_i;

namespace {

// The highest scale the readers below return; larger numbers are cut to it, so that they still
// compare as very large and fit 32 bits.
constexpr int32_t kMaxScale = 10000000;

// A header field of the header's characters into text, followed by blanks blanks; text
// keeps its room from hit to hit.
void field_text(std::string& text, std::string_view header, formats::HeaderField f, size_t blanks) {
    // The assign both clears the text of the hit before and makes the room that copy_text_field
    // writes into, so it must come first. The extra blanks stay behind the field.
    text.assign(static_cast<size_t>(f.width) + blanks, ' ');
    formats::copy_text_field(header, f, text.data());
}

// A character of a survey line: a zero byte (or any control byte) becomes a blank.
std::string one_char(char c) {
    return std::string(1, static_cast<unsigned char>(c) < ' ' ? ' ' : c);
}

std::string number(int64_t value) {
    return std::to_string(value);
}

// Hundredths of a degree to degrees: -17950 becomes -179.5.
float cdeg(int16_t value) {
    return static_cast<float>(value) / 100.0f;
}

// The survey under test. The words every test may need are read at once; the rest of the
// entry (header, boxes, counts) when a test or the hit first asks for it, so that a walk
// that rejects most surveys early reads little of them.
class Survey {
  public:
    // platform_room: where platform() makes its text, kept from survey to survey.
    Survey(hyd::InventoryReader& inventory, int32_t at, std::string& platform_room)
        : loc(at),
          links(inventory.read_links(at)),
          number(inventory.read_number(at)),
          survey_id(inventory.read_survey_id(at)),
          add_date(inventory.read_add_date(at)),
          voldir(inventory.read_voldir(at)),
          codes(parameter_codes(inventory.read_parameter_codes(at), 12)),
          inventory_(inventory),
          platform_(platform_room) {}

    // The constructor fills these members from its own parameter, not from inventory_, because
    // inventory_ is declared after them and is not yet bound when they are initialised.
    const int32_t loc;
    const hyd::EntryLinks links;
    const std::string number;  // Vask or Wyk number
    const std::string survey_id;
    const int32_t add_date;
    const std::string voldir;
    ParameterCodes codes;  // zidorez: late codes already replaced
    char data_kind = ' ';  // zidorez: survey line column 84

    // The header as a set of lines, for the word tests.
    const formats::HEADER_RECORD_SET& header() {
        // Read once and kept, so that several word tests on the same survey cost one read. The
        // other accessors below work in the same way.
        if (!header_) header_ = inventory_.read_header(loc);
        return *header_;
    }
    // The header's 1920 characters where the inventory holds them.
    std::string_view header_text() {
        // A view, not a copy: the text belongs to the inventory reader, which must outlive every
        // use of it.
        if (!header_text_) header_text_ = inventory_.view_header(loc);
        return *header_text_;
    }
    const hyd::BoxAndYears& box() {
        if (!box_) box_ = inventory_.read_box(loc);
        return *box_;
    }
    const hyd::ExtentAndShift& extent() {
        if (!extent_) extent_ = inventory_.read_extent(loc);
        return *extent_;
    }
    const hyd::NavSummary& nav_summary() {
        if (!nav_summary_) nav_summary_ = inventory_.read_nav_summary(loc);
        return *nav_summary_;
    }
    // zidorez: header line 2 columns 19-39 and three blanks.
    const std::string& platform() {
        // The text lies in the string shared by successive surveys, so the returned reference
        // holds this survey's platform until a later Survey makes its own. The flag belongs to
        // this Survey, which is why an old text is not taken for the new one.
        if (!platform_made_) {
            const formats::HeaderField f = hf::hyd93::kPlatform;
            platform_.assign(static_cast<size_t>(f.width) + 3, ' ');
            formats::copy_text_field(header_text(), f, platform_.data());
            platform_made_ = true;
        }
        return platform_;
    }
    // The scale of the survey line, and (zidorez) the smaller of two scales, 0 when one.
    std::pair<int32_t, int32_t> scales(bool wyk) {
        // Both workers share this cache, so wyk must have the same value in every call for one
        // survey; the callers pass the worker's kind.
        if (!scales_) {
            scales_ =
                wyk ? std::pair<int32_t, int32_t>{wyk_scale(formats::get_text_field(
                                                      header_text(), hf::wyk04::kScale)),
                                                  0}
                    : hyd_scales(formats::get_text_field(header_text(), hf::hyd93::kScaleText));
        }
        return *scales_;
    }
    hyd::InventoryReader& inventory() { return inventory_; }

  private:
    hyd::InventoryReader& inventory_;
    std::optional<formats::HEADER_RECORD_SET> header_;
    std::optional<std::string_view> header_text_;
    std::optional<hyd::BoxAndYears> box_;
    std::optional<hyd::ExtentAndShift> extent_;
    std::optional<hyd::NavSummary> nav_summary_;
    std::string& platform_;
    bool platform_made_ = false;
    std::optional<std::pair<int32_t, int32_t>> scales_;
};

// The state of one search, used for a single run. The member order matters: summary_ is built on
// files_.listings and walk_ on criteria_, so those must be declared before them.
class HydWykSearch {
  public:
    HydWykSearch(TamvokInterface& ti, SearchWorker worker)
        : ti_(ti),
          worker_(worker),
          wyk_(worker == SearchWorker::kWsearch),
          files_(ti.window()),
          summary_(files_.listings, wyk_),
          walk_(ti, criteria_) {}

    ~HydWykSearch() { ti_.window().clear_menus(); }  // the menus refer to help_

    // Does not return normally, since end throws ProgramStop on both of its ways out. The
    // destructor then runs as the stack unwinds.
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
        ti_.TITLE_BOX(wyk_ ? kWsearchTitle : kZidorezTitle,
                      wyk_ ? kWsearchHeading : kZidorezHeading, "SEARCH");
        // The arguments come before everything that depends on them: the debug switches, the help
        // folder and the files. Diagnostics are sent to their file before the first line is
        // written, so that the file holds them all.
        today_ = GET_ARGS(ti_, worker_, args_);
        if (args_.debug && args_.diagnostics_to_file) open_diagnostics_file(ti_, args_, files_);
        if (args_.debug) {
            diagnostic(ti_, "DataBase=" + args_.DataBase);
            diagnostic(ti_, "SearchKey=" + args_.SearchKey);
            diagnostic(ti_, std::string(wyk_ ? "Inv path=" : "inv path=") + args_.PathInv);
            diagnostic(ti_, "work path=" + args_.PathWork);
            diagnostic(ti_, "ini pathfile=" + args_.ini_path);
        }
        read_help_folder(args_, help_);
        if (args_.debug)
            diagnostic(ti_, "help path=" + std::string(formats::trim_right(help_.path_help)));

        // OPENEM must come first, as the inventory path and the criteria lines are taken from
        // files_ after it. The criteria are read last, once the inventory has proved to be usable.
        OPENEM(ti_, args_, files_);
        open_inventory();
        INPUT_CRITERIA(ti_, worker_, args_, files_, today_, criteria_, values_);
    }

    void open_inventory() {
        try {
            // The header size differs between the two kinds of inventory, so kind and byte count
            // must be chosen together.
            inventory_ = std::make_unique<hyd::InventoryReader>(
                files_.inventory_path, wyk_ ? hyd::Kind::Wyk : hyd::Kind::Hydrographic,
                wyk_ ? hyd::INV_HEADER_RECORD::kWykBytes : hyd::INV_HEADER_RECORD::kBytes);
        } catch (const formats::FormatError& e) {
            // Must not return, because inventory_ would still be null and is used directly below.
            damaged_inventory(ti_, e.what());
        }
        const hyd::INV_HEADER_RECORD& h = inventory_->header();
        if (args_.debug) {
            std::string line =
                "loceof=" + number(h.loceof) + " loc1stvask=" + number(h.loc1stVask) +
                " DateSorted=" + number(h.DateSorted) + " Version=" + number(h.Version);
            if (!wyk_) line += " loc1stship=" + number(h.loc1stship);
            diagnostic(ti_, line);
        }
        if (h.Version != hyd::kVersion) ti_.fatal(kNotVersion50, kMustBeVersion50);
        // wsearch enters the chain at the Vask word and zidorez at the ship word, so the two
        // workers meet the surveys in different orders. This decides which of their tests may
        // jump. A zero word means that the chain has not been made, and the search stops.
        start_ = wyk_ ? h.loc1stVask : h.loc1stship;
        if (start_ == 0) ti_.fatal(wyk_ ? kWykNotSorted : kHydNotSorted, kRunQuillak);
    }

    // Maintainer questions ---------------------------------------------------------------

    void special(const std::string& line) {
        // The special lines go to the listings in wsearch alone; zidorez asks the same questions
        // without noting the answers there.
        if (!wyk_) return;
        files_.listings.everywhere(line);
        files_.listings.everywhere("");
    }

    void questions() {
        // criteria_.maintainer is set from the title, so this must run after INPUT_CRITERIA. For
        // other users the answers keep their blank or false defaults, which switch the extra tests
        // off.
        if (!criteria_.maintainer) return;
        MaintainerQuestions q(ti_);
        if (q.ask("Search for Non-Zero Horiz Datum Shifts?", kSayNo, "YESNO")) {
            datum_shift_ = true;
            special("  SPECIAL SEARCH: Non-Zero Horiz Datum Shifts");
        }
        if (q.ask("Search for VOLDIR?", kSayNo, "YESNO")) {
            voldir_asked_ =
                q.read_answer(" Enter VOLDIR or VOL to Search for (e.g. 0101 or 03) =>", 4);
            special("  SPECIAL SEARCH: VOLDIR = " + voldir_asked_);
        }
        if (q.ask("Search by Horizontal Datum?", kSayNo, "YESNO")) {
            datum_asked_ =
                q.read_answer(wyk_ ? " Enter H-DATUM Code (ZUV06=NAD27, ZUV31=NAD83, etc) =>"
                                   : " Enter H-DATUM Code (ZUV06=NAD27, ZUV31=NAD83) =>",
                              5);
            special("  SPECIAL SEARCH: Horiz Datum = " + datum_asked_);
        }
        if (wyk_ && q.ask("Search by Z00 value?", kSayNo, "YESNO")) {
            z00_asked_ = q.read_answer(" Search for value or : 0=Blank   1=Not-Blank", 1);
            // Padded to nine characters because the tests compare it with the nine-character words
            // below and with a padded header value. A blank answer stays blank and leaves the test
            // off.
            z00_asked_ = formats::format_a(z00_asked_, 9);
            if (z00_asked_[0] == '0') z00_asked_ = "Blank    ";
            if (z00_asked_[0] == '1') z00_asked_ = "Not-Blank";
            special("  SPECIAL SEARCH: Z00 value = " + z00_asked_);
        }
        if (q.ask("Is this an AREAS run?", "SAY NO UNLESS YOU ARE DEVELOPING AREA FILES!",
                  "YESNO")) {
            // An areas run has no place for polygons of its own, so the two together end the
            // program before any output is set up.
            if (criteria_.area.has_polygons()) ti_.fatal(kAreasWithPolygons, kRerunWithoutAreas);
            areas_run_ = true;
        }
        q.auxiliary_file(args_, files_.staged, aux_);
    }

    // Output set-up ----------------------------------------------------------------------

    void output_setup() {
        // An areas run gets its own outputs and leaves mgn_ null. Code that writes results must
        // therefore test areas_run_ first, as hit and finish_results do.
        if (areas_run_) {
            SET_UP_AREAS_RUN(ti_, args_, inventory_->header().DateSorted, criteria_.flags.POLY,
                             criteria_.area, areas_, files_.staged);
        } else {
            try {
                mgn_ = std::make_unique<formats::MgnWriter>(
                    files_.staged.stage(args_.work_file(".mgn")), formats::MgnKind::kHydrographic);
            } catch (const formats::FormatError&) {
                // errno is put into the message at once, before another call can change it.
                ti_.fatal(std::string(kNoResultsFile) + format_i(errno, 4), kResultsFileTitle);
            }
            // The header must be complete now, as it is written before the first survey is tested.
            // What depends on the hits, such as boxes and depth limits, follows in finish_results.
            const formats::MgnHeader header = results_header(args_, criteria_, values_, today_);
            write_results(ti_, [&] {
                mgn_->write_header(header);
                mgn_->write_polygons(mgn_polygons(criteria_.area));
            });
        }
        summary_.write_headings();
        // A list of surveys by area is fetched just for an inclusive polygon search over the
        // inventory. With a subset search, an areas run, or a polygon flag of "-" or blank,
        // area_list_ stays empty and the walk is given no such list.
        if (criteria_.flags.POLY == '+' && !areas_run_ && criteria_.flags.SUBS != '+') {
            area_list_ =
                GET_AREAS_FILE(ti_, args_, criteria_.area, inventory_->header().DateSorted);
        }
        if (wyk_ && args_.debug) diagnostic(ti_, "START SEARCHIN HEADERS");
    }

    // Walk -------------------------------------------------------------------------------

    void walk() {
        // The walk decides which location comes next and calls back for two things: whether a
        // location is the start of an entry, and the visit itself. The start word's name is passed
        // along with its value.
        walk_.run(
            *inventory_, area_list_, start_,
            wyk_ ? "the start word loc1stVask" : "the start word loc1stship", hyd::kFixedRecords,
            [this](int32_t loc) { return inventory_->is_entry_start(loc); },
            [this](int32_t loc) { visit(loc); });
    }

    void visit(int32_t loc) {
        Survey s(*inventory_, loc, platform_room_);
        // The next location is set before any test, so that a plain rejection simply carries on
        // along the chain. A later "S" or "X" replaces it, which works only in this order.
        walk_.go_to(s.links.chain, "the chain", loc);
        char result = 'y';
        if (wyk_ && args_.debug) {
            diagnostic(ti_,
                       "START " + s.number + " " + s.survey_id + " add date=" + number(s.add_date));
            diagnostic(ti_, "locs=(" + number(loc) + ")" + format_i(s.links.word1, 8) +
                                format_i(s.links.chain, 8) + format_i(s.links.skip, 8));
        }
        if (!wyk_) {
            const ParameterCodes& c = s.codes;
            // Taken from the original codes, so it must come before mark_late_codes changes them.
            // The first match wins: with codes 1 and 8 both present the letter is "M", because
            // code 8 is tested before code 1.
            s.data_kind = c[11] != 0                 ? 'A'
                          : c[10] != 0               ? 'L'
                          : c[7] != 0                ? 'M'
                          : (c[9] != 0 || c[0] != 0) ? 'S'
                                                     : ' ';
            mark_late_codes(s.codes, s.add_date, today_, criteria_.type);
        }
        // The two series differ in their tests and in their order, not just in field positions.
        // Either one may already have moved the walk when it returns "n".
        result = wyk_ ? wsearch_tests(s, result) : zidorez_tests(s, result);
        if (result == 'n') return;
        hit(s);
    }

    // Applies an "S" or "X" of a sorted-list matcher to the walk.
    bool jump(char r, const Survey& s, std::string_view what) {
        // Returns true when the survey is rejected. "S" and "X" reject it as well as moving the
        // walk: "S" follows the entry's skip link instead of its chain link, and "X" ends the
        // walk. "n" rejects and leaves the chain link set by visit.
        if (r == 'S') {
            walk_.go_to(s.links.skip, "the skip", s.loc);
            if (args_.debug && wyk_) {
                diagnostic(
                    ti_, std::string(what) + " S Jump " + s.number + " to:" + number(walk_.next()));
            }
            return true;
        }
        if (r == 'X') {
            walk_.stop();
            if (args_.debug && wyk_)
                diagnostic(ti_, "EOF Jump " + s.number + " to:" + number(walk_.next()));
            return true;
        }
        return r == 'n';
    }

    bool years_fail(Survey& s) const {
        // Two ranges overlap unless one ends before the other begins. With 1970 to 1980 asked for,
        // a survey of 1965 to 1972 is kept and one of 1950 to 1969 fails.
        const hyd::BoxAndYears& b = s.box();
        return b.last_year < values_.first_year || b.first_year > values_.last_year;
    }

    bool polygon_fails(Survey& s) {
        const hyd::LimitsCdeg& b = s.box().box;
        LIMITS_BOX box;
        box.N = cdeg(b.north_cdeg);
        box.S = cdeg(b.south_cdeg);
        box.W = cdeg(b.west_cdeg);
        box.E = cdeg(b.east_cdeg);
        // A box whose west is greater than its east crosses the 180 degree meridian. Adding 360
        // makes it run upwards again: west 179.5 and east -179 become 179.5 to 181. The flag tells
        // the later code of the shift.
        if (box.W > box.E) {
            box.E += 360.0f;
            box.flag = true;
        }
        // The box test uses words that are already at hand and spares the closer polygon match for
        // surveys that lie well outside. It must follow the shift above, or a crossing box would
        // look inside out.
        if (!LIMITS_INTERSECT(box, criteria_.area.search_box)) return true;
        const char r = POLYMAT(ti_, s.inventory(), s.loc, criteria_.area, 'y');
        if (args_.debug && wyk_) diagnostic(ti_, std::string("polymat match=") + r);
        return r == 'n';
    }

    // Tests 14-16 of wsearch, 8 of zidorez.
    bool maintainer_tests_fail(Survey& s) const {
        // Both shifts must be zero to fail; a shift in latitude or longitude alone is enough to
        // keep the survey.
        if (datum_shift_ && s.extent().datum_shift_lat == 0 && s.extent().datum_shift_lon == 0) {
            return true;
        }
        if (voldir_fails(voldir_asked_, s.voldir)) return true;
        // A blank answer means no datum test. Otherwise the whole field must equal the answer,
        // without folding case or trimming.
        if (!formats::trim_right(datum_asked_).empty() &&
            formats::get_text_field(s.header_text(), hf::hyd93::kOriginalDatumCode) != datum_asked_)
            return true;
        return false;
    }

    char wsearch_tests(Survey& s, char result) {
        const CriteriaState& c = criteria_;
        const GroupFlags& f = c.flags;
        // Stands first because its answer can move the walk past many surveys; the later tests
        // then have nothing to read for this one.
        if (f.SOUR != ' ' && jump(IDENMAT(s.number, f.SOUR, c.source_codes, DatabaseKind::kWyk), s,
                                  "source (coverage)")) {
            return 'n';
        }
        if (f.COUN != ' ' && CNTRYMAT(s.survey_id, f.COUN, c.countries) == 'n') return 'n';
        // The walk started from the Vask word, so the answer on a number may be used to jump, as
        // with the source above.
        if (f.VASK != ' ' &&
            jump(IDENMAT(s.number, f.VASK, c.vask_ids, DatabaseKind::kWyk), s, "wyk number")) {
            return 'n';
        }
        // The three blanks bring the header's survey field to the eight characters that the ids in
        // the criteria have.
        if (f.SURV != ' ' && SURVMAT(formats::get_text_field(s.header_text(), {3, 1, 5}) + "   ",
                                     f.SURV, c.survey_ids, false) == 'n') {
            return 'n';
        }
        // HEADMAT passes on "y" alone, unlike the matchers that are compared with "n". Any other
        // answer rejects the survey.
        if (f.PROJ != ' ' &&
            HEADMAT("PROJ", c.project_words, f.PROJ, s.header(), DatabaseKind::kWyk) != 'y') {
            return 'n';
        }
        if (f.PLAT != ' ' &&
            HEADMAT("PLAT", c.platform_words, f.PLAT, s.header(), DatabaseKind::kWyk) != 'y') {
            return 'n';
        }
        if (f.SCAL != ' ' &&
            !in_range(s.scales(true).first, values_.smallest_scale, values_.largest_scale)) {
            return 'n';
        }
        // Four codes here and three for the metadata below: the count must match both the header
        // field and the array of wanted texts.
        if (f.CLSD != ' ' && classification_fails(formats::get_text_field(
                                                      s.header_text(), hf::wyk04::kDataClassCodes),
                                                  values_.data_codes.data(), 4)) {
            return 'n';
        }
        if (f.CLSM != ' ' && classification_fails(formats::get_text_field(
                                                      s.header_text(), hf::wyk04::kMetaClassCodes),
                                                  values_.meta_codes.data(), 3)) {
            return 'n';
        }
        if (f.YEAR != ' ' && years_fail(s)) return 'n';
        // INPUT_CRITERIA clears this flag for type "INCL" in wsearch, so such a search goes by
        // without a parameter test.
        if (f.PARA != ' ') {
            const char r = PARAMAT(result, f.PARA, c.type, c.selected, s.codes, worker_);
            if (args_.debug) {
                std::string line = "paramat:" + std::string(1, f.PARA) + c.type + " ";
                for (int16_t code : s.codes) line += format_i(code, 1);
                line += " ";
                for (int16_t on : c.selected) line += format_i(on, 1);
                diagnostic(ti_, line + " match=" + std::string(1, r));
            }
            if (r == 'n') return 'n';
        }
        // The sign chooses which date is tested, not whether a match keeps or rejects. "+" tests
        // the date of adding from the entry, and "-" the creation date from the header below.
        if (f.DATE == '+' && !in_range(s.add_date, values_.first_date, values_.last_date)) {
            return 'n';
        }
        if (f.DATE == '-') {
            std::optional<int64_t> created =
                formats::read_int(formats::header_text_line(s.header_text(), 1), 34, 8);
            // An unreadable date ends the search instead of rejecting the survey, so that damage
            // in the inventory does not pass as a miss.
            if (!created) ti_.fatal("Error in Create Date for " + s.number, kInventoryError);
            if (!in_range(*created, values_.first_date, values_.last_date)) return 'n';
        }
        if (f.POLY != ' ' && polygon_fails(s)) return 'n';
        if (maintainer_tests_fail(s)) return 'n';
        if (!formats::trim_right(z00_asked_).empty()) {
            // The blanks in "Blank    " below are part of the comparison, as the answer is always
            // kept nine characters long. An answer of "A" matches a field holding just "A" and not
            // one holding "AB".
            const std::string value =
                formats::get_text_field(s.header_text(), hf::wyk04::kZ00Value);
            const bool blank = formats::trim_right(value).empty();
            if (z00_asked_ == "Blank    ") {
                if (!blank) return 'n';
            } else if (z00_asked_ == "Not-Blank") {
                if (blank) return 'n';
            } else if (formats::format_a(value, 9) != z00_asked_) {
                return 'n';
            }
        }
        return result;
    }

    // A survey's classification codes against the criteria texts: each code whose text is
    // not "*" must occur among the text's twelve characters (a blank code counts as "-").
    static bool classification_fails(const std::string& survey_codes, const std::string* wanted,
                                     size_t n) {
        // survey_codes must hold at least n characters and wanted must point to n texts.
        for (size_t i = 0; i < n; ++i) {
            const std::string text = formats::format_a(wanted[i], 12);
            if (text == formats::format_a("*", 12)) continue;
            // The change to "-" matters because the wanted text is padded with blanks: without it
            // a blank code would match the padding of nearly any text. With "AB-" wanted, codes
            // "A" and blank pass and "C" fails.
            const char code = survey_codes[i] == ' ' ? '-' : survey_codes[i];
            if (text.find(code) == std::string::npos) return true;
        }
        return false;
    }

    char zidorez_tests(Survey& s, char result) {
        const CriteriaState& c = criteria_;
        const GroupFlags& f = c.flags;
        if (f.SOUR != ' ' && jump(SOURCEMAT(s.platform(), f.SOUR, c.sources), s, "source")) {
            return 'n';
        }
        // Answers other than "n" do not move the walk here. zidorez follows the chain from the
        // ship word, where the source test above does the jumping.
        if (f.VASK != ' ' &&
            IDENMAT(s.number, f.VASK, c.vask_ids, DatabaseKind::kHydrographic) == 'n') {
            return 'n';
        }
        // For these databases the ids in the criteria were put into normal form, so SURVMAT is
        // told to treat the survey's own id accordingly.
        const bool hydzuv = args_.DataBase.compare(0, 4, "hydz") == 0;
        if (f.SURV != ' ' && SURVMAT(s.survey_id, f.SURV, c.survey_ids, hydzuv) == 'n') return 'n';
        if (f.PROJ != ' ' && HEADMAT("PROJ", c.project_words, f.PROJ, s.header(),
                                     DatabaseKind::kHydrographic) != 'y') {
            return 'n';
        }
        if (f.PLAT != ' ' && HEADMAT("PLAT", c.platform_words, f.PLAT, s.header(),
                                     DatabaseKind::kHydrographic) != 'y') {
            return 'n';
        }
        if (f.YEAR != ' ' && years_fail(s)) return 'n';
        if (f.PARA != ' ' && PARAMAT(result, f.PARA, c.type, c.selected, s.codes, worker_) == 'n') {
            return 'n';
        }
        // Tested without looking at the flag: when the DATE group is absent the values keep their
        // defaults, 0 and 99999999, which span the eight-digit dates.
        if (!in_range(s.add_date, values_.first_date, values_.last_date)) return 'n';
        if (f.POLY != ' ' && polygon_fails(s)) return 'n';
        if (maintainer_tests_fail(s)) return 'n';
        if (f.SCAL != ' ') {
            // A survey with two scales passes if either lies in the range. With 10000 to 15000
            // asked for, the pair 20000 and 10000 passes on the second. A second scale of 0 means
            // there is none and must not count, even when the range starts at 0.
            const auto [larger, smaller] = s.scales(false);
            const bool first = in_range(larger, values_.smallest_scale, values_.largest_scale);
            const bool second =
                smaller > 0 && in_range(smaller, values_.smallest_scale, values_.largest_scale);
            if (!first && !second) return 'n';
        }
        return result;
    }

    // Hit --------------------------------------------------------------------------------

    bool counts_parameter(const Survey& s, int parameter) const {
        // Parameters are numbered from 1 and the codes are stored from 0, hence the subtraction.
        // The type of the search decides which code values count.
        return PAR_PP(criteria_.type, s.codes[static_cast<size_t>(parameter - 1)]) != 0;
    }

    // Records a survey that passed all tests, in this order: header copy, depth limits, counts,
    // summary, then the areas list or the results line, and last the auxiliary file. A failed
    // write is fatal, so no later survey is recorded after one.
    void hit(Survey& s) {
        const std::string_view h = s.header_text();
        const std::string_view line1 = formats::header_text_line(h, 1);
        ++hits_;
        if (wyk_ && args_.debug) diagnostic(ti_, " --- hit --- " + s.number + " " + s.survey_id);
        if (files_.headers) {
            try {
                files_.headers->write_text(h);
            } catch (const formats::FormatError& ex) {
                ti_.fatal(std::string(kCannotCreate) + ex.what(), kSetupError);
            }
        }
        const hyd::NavSummary& nav = s.nav_summary();
        low_value_ = std::min<int32_t>(low_value_, nav.min_depth);
        high_value_ = std::max<int32_t>(high_value_, nav.max_depth);

        // Counts.
        HydWykSummary::Counts counts{};
        // A copy, because zidorez may replace it below while the survey's own value must stay as
        // read.
        std::string voldir = s.voldir;
        const std::array<int32_t, 12> point_counts = inventory_->read_counts(s.loc);
        const int32_t total = inventory_->read_total_points(s.loc);
        const auto value = [&](int k) -> int64_t {
            return point_counts[static_cast<size_t>(k - 1)];
        };
        if (wyk_) {
            counts[0] = total;
            counts[1] = counts_parameter(s, 1) ? value(1) : 0;
            counts[2] = counts_parameter(s, 8) ? value(8) : 0;
            counts[3] = counts_parameter(s, 11) ? value(11) : 0;
            counts[4] = counts_parameter(s, 12) ? value(12) : 0;
            counts[5] = counts_parameter(s, 10) ? value(10) : 0;
        } else {
            const ParameterCodes& selected = criteria_.selected;
            counts[0] = total;
            // True when parameter 8 was chosen without parameter 1. The count of parameter 1 is
            // then left at 0 even if the survey has such data.
            const bool second_kind_only = selected[7] == 1 && selected[0] != 1;
            counts[1] = counts_parameter(s, 1) && !second_kind_only ? value(1) : 0;
            counts[2] = counts_parameter(s, 10) ? value(10) : 0;
            // Parameter 8 takes over the first two counts and the volume. With 200 points of
            // parameter 8 and 30 of parameter 10, counts[1] becomes 200 and counts[0] 230,
            // whatever the total in the entry says.
            if (counts_parameter(s, 8) && selected[7] == 1) {
                counts[1] = value(8);
                counts[0] = value(8) + value(10);
                voldir = inventory_->read_voldir2(s.loc);
                if (!voldir.empty() && voldir[0] == 'A') {
                    // Keeps the character after the "A": a second volume of "A512" becomes "EZ05".
                    voldir = formats::format_a("EZ0" + voldir.substr(1, 1), 4);
                }
            }
        }

        // Listings.
        // The group: the coverage code (its name looked up once per group) or the platform.
        if (wyk_) {
            const std::string_view code = std::string_view(s.number).substr(0, 2);
            // The name is looked up again when the two-character code changes, so a run of hits
            // with the same code costs one lookup. group_named_ covers the first hit, when no name
            // has been fetched yet.
            if (!group_named_ || group_ != code) {
                group_.assign(code);
                group_name_ = formats::coverage_name(*files_.coverage_codes, group_);
                group_named_ = true;
            }
        } else {
            group_ = s.platform();
            group_name_ = group_;
        }
        const std::string& name = group_name_;
        summary_.add_hit(group_, name, s.number, s.survey_id, counts);

        // An areas run keeps just the location of the hit, as mgn_ does not exist then.
        if (areas_run_) {
            try {
                areas_.list->add_location(s.loc);
            } catch (const formats::FormatError& ex) {
                ti_.fatal(std::string(kCannotCreate) + ex.what(), kSetupError);
            }
        } else {
            const hyd::LimitsCdeg& x = s.extent().extent;
            // A box is added as two corners, first north-west with 1 and then south-east with 2.
            // found_box_ grows from the surveys' extents, while the search box below grows from
            // their boxes.
            UPDATE_LIMITS(cdeg(x.north_cdeg), cdeg(x.west_cdeg), found_box_, 1);
            UPDATE_LIMITS(cdeg(x.south_cdeg), cdeg(x.east_cdeg), found_box_, 2);
            const hyd::LimitsCdeg& b = s.box().box;
            // Without polygons the criteria give no search box, so the one written at the end is
            // built up from the hits. With polygons it is left alone, because it is the user's
            // area and is still being tested against.
            if (!criteria_.area.has_polygons()) {
                UPDATE_LIMITS(cdeg(b.north_cdeg), cdeg(b.west_cdeg), criteria_.area.search_box, 1);
                UPDATE_LIMITS(cdeg(b.south_cdeg), cdeg(b.east_cdeg), criteria_.area.search_box, 2);
            }
            // The line is reused, so a field added to the output must also be set here on every
            // path, or it will carry the value of the hit before.
            formats::MgnSurveyLine& line = mgn_line_;  // every field used is set below
            line.vask = s.number;
            line.survey_id = s.survey_id;
            line.location = s.loc;
            line.count = static_cast<int32_t>(counts[0]);
            line.distribution = wyk_ ? one_char(line1[25]) : " ";
            line.voldir =
                formats::trim_right(voldir).empty() ? std::string(formats::mgn::kNoVoldir) : voldir;
            line.north_cdeg = b.north_cdeg;
            line.south_cdeg = b.south_cdeg;
            line.west_cdeg = b.west_cdeg;
            // The same unwrapping as in polygon_fails, in hundredths: west 17950 and east -17900
            // give an east of 18100. The results line thus has east at or above west.
            line.east_cdeg = b.east_cdeg < b.west_cdeg ? b.east_cdeg + 36000 : b.east_cdeg;
            line.min_depth = nav.min_depth;
            line.max_depth = nav.max_depth;
            line.datum_shift_1 = s.extent().datum_shift_lat;
            line.datum_shift_2 = s.extent().datum_shift_lon;
            field_text(line.datum, h, hf::hyd93::kRecordsDatumCode, 0);
            line.data_kind = wyk_ ? one_char(line1[22]) : one_char(s.data_kind);
            line.platform = wyk_ ? name : s.platform();
            if (wyk_) {
                field_text(line.vertical_datum, h, hf::wyk04::kSoundingDatum, 0);
            } else {
                field_text(line.vertical_datum, h, hf::hyd93::kVerticalDatum, 4);
            }
            line.scale = s.scales(wyk_).first;
            line.date_added = s.add_date;
            write_results(ti_, [&] { mgn_->write_survey(line); });
            if (wyk_ && args_.SearchKey == "DEBUGMGN") {
                // Kept out of the results file, whose lines every later reader takes as
                // fixed records.
                const std::string text =
                    formats::format_mgn_survey_line(line, formats::MgnKind::kHydrographic)
                        .substr(0, 108);
                diagnostic(ti_, text);
                diagnostic(ti_, text);
            }
        }
        // The file is open when the maintainer asked for one, and it is written in areas runs too.
        if (aux_.is_open()) auxiliary(s);
    }

    // The auxiliary file: the survey's identity, some header fields and its navigation.
    void auxiliary(Survey& s) {
        const formats::HEADER_RECORD_SET& h = s.header();
        auto put = [&](const std::string& line) { aux_ << line << "\r\n"; };
        put(format_a(s.survey_id, 8));
        put(format_a(s.number, 8));
        put(wyk_ ? formats::get_field(h, hf::wyk04::kPlatform) : s.platform());
        put(h.field(1, 40, 39));
        put(format_i(s.box().first_year, 4));
        put(format_i(s.box().last_year, 4));
        put(formats::get_field(h, hf::hyd93::kScaleText));
        put(h.field(6, 1, 78));
        // Positions are held in ten-thousandths of a degree: 123456 is written as 12.3456. The
        // points follow the header fields directly, with no count before them.
        for (const hyd::INV_NAV_RECORD& point : inventory_->read_navigation(s.loc)) {
            put(format_f(point.lat_e4deg / 10000.0, 8, 4) + " " +
                format_f(point.lon_e4deg / 10000.0, 9, 4) + " " + format_i(point.code, 1));
        }
    }

    // End --------------------------------------------------------------------------------

    void finish_results() {
        // mgn_ is null in an areas run, so this must be checked before anything is written.
        if (areas_run_) return;
        formats::MgnLimits limits;
        // Taken after the walk, as the search box may have grown with the last hit.
        limits.search = mgn_box(criteria_.area.search_box);
        limits.low_value = low_value_;
        limits.high_value = high_value_;
        limits.found = mgn_box(found_box_);
        write_results(ti_, [&] { mgn_->finish(limits); });
    }

    void end() {
        if (hits_ == 0) {
            summary_.write_no_hits();
        } else {
            summary_.write_totals();
        }
        // The closing limits must be in the results before close_search_files deals with the files
        // of the search.
        finish_results();
        close_search_files(ti_, args_, files_, aux_, areas_);
        if (wyk_ && args_.debug) write_square_list(ti_.diagnostics(), criteria_.area.squares);

        if (hits_ == 0) {
            // The outputs are already closed at this point, so a search without hits leaves
            // complete files too. The two workers then differ in the exit code: wsearch reports an
            // error and zidorez a normal end.
            ti_.MESS_BOX(kNoDataFound, args_.SearchKey, wyk_ ? "ERROR" : "END");
            hit_return();
            throw ProgramStop{wyk_ ? kExitError : kExitEnd};
        }
        const StorageEstimate mb = summary_.estimate();
        std::string message;
        if (wyk_) {
            message = format_f(mb.ascii_mb, 6, 1) + " MB needed for ASCII HYD93\r\n" +
                      format_f(mb.binary_mb, 6, 1) + " MB needed for Binary HYD93";
            if (args_.debug && args_.diagnostics_to_file) {
                message += "\r\nDiagnostics in file:" + args_.key() + ".chk";
            }
            message = std::string(formats::trim_right(message));
        } else {
            message = format_a(format_f(mb.ascii_mb, 6, 1) + " MB needed for standard HYD93\r\n" +
                                   format_f(mb.binary_mb, 6, 1) + " MB needed for binary HYD93",
                               70);
        }
        ti_.MESS_BOX(message, args_.SearchKey, "END");
        hit_return();
        throw ProgramStop{kExitEnd};
    }

    void hit_return() {
        // Waits when diagnostics went to the window, which would otherwise close before they could
        // be read.
        if (wyk_ && args_.debug && !args_.diagnostics_to_file) {
            ti_.window().wait_for_enter("Hit Return to Close this Program");
        }
    }

    TamvokInterface& ti_;
    SearchWorker worker_;
    bool wyk_;
    HelpPages help_;
    SearchArgs args_;
    SearchFiles files_;
    HydWykSummary summary_;
    int32_t today_ = 0;
    std::unique_ptr<hyd::InventoryReader> inventory_;
    int32_t start_ = 0;
    CriteriaState criteria_;
    CriteriaValues values_;

    // Maintainer answers.
    bool datum_shift_ = false;
    std::string voldir_asked_ = std::string(4, ' ');
    std::string datum_asked_ = std::string(5, ' ');
    std::string z00_asked_ = std::string(9, ' ');
    bool areas_run_ = false;
    std::ofstream aux_;

    // Outputs.
    std::unique_ptr<formats::MgnWriter> mgn_;
    AreasRun areas_;
    std::optional<AreaListInUse> area_list_;

    // The hit's group and results line, kept from hit to hit so that their texts are not
    // made anew for each.
    std::string group_;
    std::string group_name_;
    std::string platform_room_;
    bool group_named_ = false;
    formats::MgnSurveyLine mgn_line_;

    // Walk state.
    SurveyWalk walk_;
    int64_t hits_ = 0;
    // The depth limits start at opposite ends so that the first hit can replace both: depths 12 to
    // 340 turn 20000 and 0 into 12 and 340. Without hits they stay as set.
    int32_t low_value_ = 20000;
    int32_t high_value_ = 0;
    LIMITS_BOX found_box_;
};

// Digits collected up to a "/" or the end of the text: blanks, commas and other characters
// are skipped, ":" throws away the digits so far.
int32_t collect_scale(std::string_view text, size_t& at, bool& at_slash) {
    // Leaves at just behind the slash, so that a second call goes on with the next scale. In
    // "1:5,000/2500" the colon drops the 1 and the comma is skipped, giving 5000 with at_slash
    // set; the second call gives 2500.
    int64_t value = 0;
    at_slash = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ':') {
            value = 0;
        } else if (c == '/') {
            at_slash = true;
            ++at;
            break;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            // Also keeps value from overflowing on a long run of digits, since it is brought back
            // after each one.
            if (value > kMaxScale) value = kMaxScale + 1;  // stays above the cut
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(value, kMaxScale));
}

}  // namespace

std::pair<int32_t, int32_t> hyd_scales(std::string_view scale_text) {
    // Only the first twelve characters count as scale text; a shorter text is taken whole.
    const std::string_view text = scale_text.substr(0, std::min<size_t>(scale_text.size(), 12));
    size_t at = 0;
    bool at_slash = false;
    int32_t first = collect_scale(text, at, at_slash);
    int32_t second = 0;
    if (at_slash) second = collect_scale(text, at, at_slash);
    // The larger scale number comes first whatever the order in the text, so "2500/5000" and
    // "5000/2500" both give 5000 and 2500. A single scale gives 0 as the second.
    if (second > first) std::swap(first, second);
    return {first, second};
}

int32_t wyk_scale(std::string_view scale_text) {
    std::optional<int64_t> value = formats::read_int(scale_text, 1, 9);
    // An unreadable number counts as 0, while one that is negative or above the limit becomes the
    // limit. A scale range is thus tested against a definite value in every case.
    if (!value) return 0;
    if (*value < 0 || *value > kMaxScale) return kMaxScale;
    return static_cast<int32_t>(*value);
}

void run_hyd_wyk_search(TamvokInterface& ti, SearchWorker worker) {
    // The search lives for this one call. Its ProgramStop passes through to the caller, after the
    // destructor has cleared the menus.
    HydWykSearch(ti, worker).run();
}

}  // namespace tamvok
