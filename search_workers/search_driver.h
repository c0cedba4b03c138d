// The pieces the search drivers share (hyd_wyk_search.cpp for zidorez and wsearch,
// trackline_search.cpp for tsearch): the walk over the inventory's survey entries, the
// maintainer's questions, the search results file's header and writes, and the closing of
// the search's files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "formats/format_error.h"
#include "formats/search_results.h"
#include "numerics/area_geometry.h"
#include "search_workers/criteria_reader.h"
#include "search_workers/matchers.h"
#include "search_workers/predefined_areas.h"
#include "search_workers/search_args.h"
#include "worker_common/startup_menus.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok {

inline constexpr std::string_view kDamagedInventory = "STOP! Damaged Inventory: ";
inline constexpr std::string_view kInventoryError = "TAMVOK Inv ERROR";

// Ends the search with an ERROR box on a damaged inventory; what names the place.
[[noreturn]] void damaged_inventory(TamvokInterface& ti, const std::string& what);

// The walk of a search over the survey entries of its inventory: the surveys of the
// earlier search for a subset search, else the locations of the predefined area's list,
// else the sort order from the start word, each survey naming the next (go_to) by its chain
// or, on a source test's "S", its skip word. A location that is not an entry, a chain that
// meets more entries than the file can hold and a FormatError of the visit end the search
// as a damaged inventory.
class SurveyWalk {
  public:
    SurveyWalk(TamvokInterface& ti, const CriteriaState& criteria) : ti_(ti), criteria_(criteria) {}

    // The walk goes on at loc, which word (a literal: "the chain", "the skip") of the entry
    // at entry points to. The place is put into words only when a message needs it.
    void go_to(int32_t loc, std::string_view word, int32_t entry) {
        next_ = loc;
        from_word_ = word;
        from_entry_ = entry;
    }
    // The walk ends after the survey under test.
    void stop() { next_ = loceof_; }
    // Where the walk goes next.
    int32_t next() const { return next_; }

    // Walks the inventory from start (the start word named by start_word), passing every
    // location that is_entry accepts to visit. The inventory is mapped into memory first;
    // entry_records bounds the entries the file can hold.
    template <typename Reader, typename IsEntry, typename Visit>
    void run(Reader& inventory, const std::optional<AreaListInUse>& area_list, int32_t start,
             std::string start_word, int64_t entry_records, IsEntry is_entry, Visit visit) {
        loceof_ = inventory.header().loceof;
        next_ = start;
        start_word_ = std::move(start_word);
        from_word_ = start_word_;
        from_entry_ = kNoEntry;
        const std::string path = inventory.path().string();
        // A walk along the chain meets each entry once: more steps than the file can hold
        // entries means the chain (or a skip) loops.
        const bool along_chain = criteria_.flags.SUBS != '+' && !area_list;
        const int64_t most_steps = inventory.record_count() / entry_records + 1;
        // The file is mapped into memory (nothing copied): entries are read where they lie.
        try {
            inventory.load_into_memory();
        } catch (const formats::FormatError& e) {
            damaged_inventory(ti_, e.what());
        }
        int64_t steps = 0;
        for (;;) {
            std::string from;
            int32_t loc = 0;
            const bool listed = from_list(area_list, loc, from);
            if (!listed) {
                if (next_ != loceof_ && !is_entry(next_)) not_an_entry(path);
                loc = next_;
            }
            if (loc == loceof_) break;
            if (along_chain && ++steps > most_steps) chain_loops(path, loc);
            if (listed && !is_entry(loc)) {
                damaged_inventory(ti_, from + ": location " + std::to_string(loc) +
                                           " is not an entry of the inventory " + path);
            }
            try {
                visit(loc);
            } catch (const formats::FormatError& e) {
                damaged_inventory(ti_, e.what());
            }
        }
    }

  private:
    static constexpr int32_t kNoEntry = -1;
    // The word that led to next_: "the start word ..." or "<word> of the entry at <n>
    // points to".
    std::string from_text() const;
    // False for a walk along the chain. Else loc := the next location of the subset or the
    // area list (from names the line or list), or loceof at its end.
    bool from_list(const std::optional<AreaListInUse>& area_list, int32_t& loc, std::string& from);
    // The chain or skip word that led to next_ does not point to an entry.
    [[noreturn]] void not_an_entry(const std::string& path);
    [[noreturn]] void chain_loops(const std::string& path, int32_t loc);

    TamvokInterface& ti_;
    const CriteriaState& criteria_;
    int32_t loceof_ = 0;
    int32_t next_ = 0;
    std::string start_word_;
    std::string_view from_word_;
    int32_t from_entry_ = kNoEntry;
    size_t subset_at_ = 0;
    size_t area_at_ = 0;
};

// [Path] HELP of the worker's initialisation file into help.path_help (96 blanks when it
// does not fit); unchanged when the worker found no initialisation file.
void read_help_folder(const SearchArgs& args, HelpPages& help);

// The title of the maintainer's questions that restrict the search.
inline constexpr std::string_view kSayNo = "SAY NO UNLESS YOU WANT TO RESTRICT SEARCH!";

// The maintainer's questions of a search (a title beginning "_"): boxes whose unattended
// answer is No, and lines typed in answer.
class MaintainerQuestions {
  public:
    explicit MaintainerQuestions(TamvokInterface& ti) : ti_(ti) {}

    // True when the answer is Yes.
    bool ask(std::string_view question, std::string_view title, std::string_view kind);
    // The line typed after the prompt, cut or blank-padded to width.
    std::string read_answer(std::string_view prompt, size_t width);
    // The last question: "Create Auxillary File of Inventory Records and Headers?"; Yes
    // creates <search folder><key>.rec (staged among the search's outputs) into aux, Cancel
    // kills the search.
    void auxiliary_file(const SearchArgs& args, StagedOutputs& staged, std::ofstream& aux);

  private:
    TamvokInterface& ti_;
    std::string last_answer_ = std::string(6, ' ');
};

// The maintainer's VOLDIR test: false when nothing was asked; else true when the survey's
// volume folder differs from the one asked in its first 2 characters (asked "nn  ") or 4.
bool voldir_fails(std::string_view asked, std::string_view voldir);

// The first count parameter digits as codes; another character reads 0, the rest stay 0.
ParameterCodes parameter_codes(std::string_view digits, size_t count);
// A survey dated after today holds data not yet released: for the types "ONLY" and
// "INCL" its codes 1-3 become 7 and 4-6 become 8.
void mark_late_codes(ParameterCodes& codes, int32_t date, int32_t today, std::string_view type);

inline bool in_range(int64_t value, int64_t low, int64_t high) {
    return value >= low && value <= high;
}

// The header line of the search results file (the id type left to the trackline search).
formats::MgnHeader results_header(const SearchArgs& args, const CriteriaState& criteria,
                                  const CriteriaValues& values, int32_t today);

// A box as the limits line of the search results file carries it.
formats::MgnBox mgn_box(const LIMITS_BOX& box);

// Runs a write of the search results file: a FormatError ends the search with errno.
void write_results(TamvokInterface& ti, const std::function<void()>& write);

// Closes the listings, the header file, the auxiliary file and the area list of an areas
// run, then gives every output of the search its own name (files.staged); a failed write,
// close or rename ends the search naming the file. Call once the results file is finished.
void close_search_files(TamvokInterface& ti, const SearchArgs& args, SearchFiles& files,
                        std::ofstream& aux, AreasRun& areas);

}  // namespace tamvok
