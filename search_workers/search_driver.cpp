/*
 * Supplies the steps around a search: it hands locations to SurveyWalk::run, words the fatal
 * messages for a damaged inventory, puts the maintainer's questions, tests single surveys and
 * finishes the outputs. from_list decides where each step of the walk comes from; when it returns
 * false, run follows next_, which the visit moves with go_to. Failures that cannot be passed over
 * end in ti.fatal, which does not return. close_search_files comes last, since it gives the
 * outputs their final names.
 */
#include "search_workers/search_driver.h"

#include <cerrno>

#include "formats/fields.h"
#include "worker_common/ini_routines.h"

namespace tamvok {

namespace fs = std::filesystem;

void damaged_inventory(TamvokInterface& ti, const std::string& what) {
    ti.fatal(std::string(kDamagedInventory) + what, kInventoryError);
}

// Walk ---------------------------------------------------------------------------------------

bool SurveyWalk::from_list(const std::optional<AreaListInUse>& area_list, int32_t& loc,
                           std::string& from) {
    // A subset search takes precedence over an area list and keeps to the order of its own list,
    // without looking at next_. At the end loceof_ is handed out as the mark on which run leaves
    // its loop.
    if (criteria_.flags.SUBS == '+') {
        if (subset_at_ >= criteria_.subset.size()) {
            loc = loceof_;
            return true;
        }
        const SubsetSurvey& s = criteria_.subset[subset_at_++];
        from = criteria_.subset_path.string() + ": line " + std::to_string(s.line);
        loc = s.location;
        return true;
    }
    if (area_list) {
        // Each location of the list is read once, so the walk ends whatever the chain.
        const std::vector<int32_t>& list = area_list->list.locations;
        // Each call uses up at least one location and passes over those before next_: with the
        // list 10, 40, 70 and next_ at 50 after the visit to 10, 40 is dropped and 70 returned.
        do {
            if (area_at_ >= list.size()) {
                loc = loceof_;
                return true;
            }
            loc = list[area_at_++];
        } while (loc < next_);
        from = area_list->path.string() + ": location " + std::to_string(loc);
        return true;
    }
    return false;
}

std::string SurveyWalk::from_text() const {
    if (from_entry_ == kNoEntry) return std::string(from_word_);
    return std::string(from_word_) + " of the entry at " + std::to_string(from_entry_) +
           " points to";
}

void SurveyWalk::not_an_entry(const std::string& path) {
    damaged_inventory(ti_, path + ": " + from_text() + " " + std::to_string(next_) +
                               ", which is not an entry of the inventory");
}

void SurveyWalk::chain_loops(const std::string& path, int32_t loc) {
    damaged_inventory(ti_, path + ": the chain loops: the walk meets the entry at " +
                               std::to_string(loc) + " after more entries than the file holds");
}

// Start and questions ------------------------------------------------------------------------

void read_help_folder(const SearchArgs& args, HelpPages& help) {
    if (args.ini_path.empty()) return;
    int16_t length = 0;
    try {
        GET_INI_STRING(args.ini_path, "Path", "HELP", " ", help.path_help, length);
    } catch (const formats::FieldTooLong&) {
        // Whatever the failed read left is replaced by blanks; a help folder that does not fit
        // does not stop the search.
        help.path_help = std::string(96, ' ');
    }
}

bool MaintainerQuestions::ask(std::string_view question, std::string_view title,
                              std::string_view kind) {
    std::string answer(6, ' ');
    ti_.MESS_BOX(question, title, kind, answer, platform::BoxAnswer::kNo);
    // The result is false for No and Cancel alike; the kept answer lets auxiliary_file tell them
    // apart.
    last_answer_ = answer;
    return answer == kAnswerYes;
}

std::string MaintainerQuestions::read_answer(std::string_view prompt, size_t width) {
    std::optional<std::string> line = ti_.window().prompt(prompt);
    return formats::format_a(line ? std::string_view(*line).substr(0, width) : std::string_view(),
                             width);
}

void MaintainerQuestions::auxiliary_file(const SearchArgs& args, StagedOutputs& staged,
                                         std::ofstream& aux) {
    const bool wanted = ask("Create Auxillary File of Inventory Records and Headers?",
                            "Special output file!!", "YESNOCANCELBUTTON2");
    if (last_answer_ == kAnswerCancel) ti_.fatal("Kill SEARCH Program", "PROGRAM KILLED");
    if (!wanted) return;
    const fs::path path = args.search_file(".rec");
    try {
        aux.open(staged.stage(path), std::ios::binary | std::ios::trunc);
    } catch (const formats::FormatError&) {
        // a folder stands at the file's name: aux stays closed
    }
    // Reached both when stage threw and when the stream failed to open, so one test serves the two
    // failures.
    if (!aux.is_open()) {
        ti_.window().write_line(" Auxillary File OPEN ERR:" + path.string());
        ti_.fatal("Sorry, Unable to open Auxillary File [Key].rec file", "CONTACT VASK!");
    }
}

// Tests ----------------------------------------------------------------------------------------

bool voldir_fails(std::string_view asked, std::string_view voldir) {
    if (formats::trim_right(asked).empty()) return false;
    const std::string padded = formats::format_a(voldir, 4);
    const std::string wanted = formats::format_a(asked, 4);
    // When the second half of the request is blank, only the first two characters are compared:
    // "12" accepts "1203", while "1204" does not.
    const size_t n = formats::trim_right(std::string_view(wanted).substr(2, 2)).empty() ? 2 : 4;
    return padded.compare(0, n, wanted, 0, n) != 0;
}

ParameterCodes parameter_codes(std::string_view digits, size_t count) {
    ParameterCodes codes{};
    for (size_t k = 0; k < count && k < codes.size() && k < digits.size(); ++k) {
        const char c = digits[k];
        // "3x5" with count 3 gives 3, 0, 5: a character that is no digit keeps its place, so the
        // later codes do not shift.
        codes[k] = c >= '0' && c <= '9' ? static_cast<int16_t>(c - '0') : 0;
    }
    return codes;
}

void mark_late_codes(ParameterCodes& codes, int32_t date, int32_t today, std::string_view type) {
    if (date <= today || (type != "ONLY" && type != "INCL")) return;
    for (int16_t& code : codes) {
        // The new values 7 and 8 lie outside 4-6, so the second test cannot change a code the
        // first has just set; 0 and codes above 6 stay as they are.
        if (code >= 1 && code <= 3) code = 7;
        if (code >= 4 && code <= 6) code = 8;
    }
}

// Outputs ------------------------------------------------------------------------------------

formats::MgnHeader results_header(const SearchArgs& args, const CriteriaState& criteria,
                                  const CriteriaValues& values, int32_t today) {
    formats::MgnHeader header;
    header.title = values.title;
    header.key = args.SearchKey;
    header.polygon_count = criteria.area.polygons.npoly;
    for (size_t k = 0; k < header.parameters.size(); ++k) {
        header.parameters[k] = criteria.selected[k];
    }
    header.search_date = today;
    header.data_type = criteria.type;
    header.database_id = args.DataBase;
    return header;
}

formats::MgnBox mgn_box(const LIMITS_BOX& box) {
    // Filled by position in the order N, S, W, E; reordering the members of MgnBox could swap
    // limits without a compile error.
    return formats::MgnBox{box.N, box.S, box.W, box.E};
}

void write_results(TamvokInterface& ti, const std::function<void()>& write) {
    try {
        write();
    } catch (const formats::FormatError& e) {
        ti.fatal(std::string(kNoResultsFile) + formats::format_i(errno, 4) + " " + e.what(),
                 kResultsFileTitle);
    }
}

// The outputs are closed before commit because buffered data may reach the disk only then, and
// because some systems refuse to rename an open file. A failed close ends the search before commit
// is reached, so a damaged output does not take its final name here.
void close_search_files(TamvokInterface& ti, const SearchArgs& args, SearchFiles& files,
                        std::ofstream& aux, AreasRun& areas) {
    try {
        files.listings.close();
    } catch (const formats::FormatError& e) {
        ti.fatal(std::string(kCannotCreate) + e.what(), kSetupError);
    }
    // Null for an ARO88 database, for which OPENEM creates no header file.
    if (files.headers) {
        try {
            files.headers->close();
        } catch (const formats::FormatError& e) {
            ti.fatal(std::string(kCannotCreate) + e.what(), kSetupError);
        }
    }
    if (aux.is_open()) {
        aux.close();
        // By default a stream reports a failed last write through its state and does not throw, so
        // the state is tested after close.
        if (!aux) {
            ti.fatal(std::string(kCannotCreate) + args.search_file(".rec").string(), kSetupError);
        }
    }
    if (areas.list) {
        try {
            areas.list->close();
        } catch (const formats::FormatError& e) {
            ti.fatal(std::string(kCannotCreate) + e.what(), kSetupError);
        }
    }
    try {
        files.staged.commit();
    } catch (const formats::FormatError& e) {
        ti.fatal(std::string(kCannotCreate) + e.what(), kSetupError);
    }
}

}  // namespace tamvok
