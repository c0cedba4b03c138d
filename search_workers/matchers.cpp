/*
 * Compares one survey's codes, ids, country, source and header text with the search criteria and
 * answers with a letter that can also steer the inventory walk. The id, country and source tests
 * first bring both sides to one width, and those on ids and sources leave their list at the first
 * entry beyond the survey's value, so they need ascending lists. PARAMAT decides whether the
 * survey passes on its parameters, while PAR_PP and PARAM_PP turn the same codes into status flags
 * through a separate table. No state is kept between calls.
 */
#include "search_workers/matchers.h"

#include <algorithm>

#include "formats/fields.h"

namespace tamvok {

namespace hf = formats::header_fields;

namespace {

// Only the first four characters count, so longer type text still matches; text shorter than four
// characters matches none of the codes.
bool is_type(std::string_view type, std::string_view code) {
    return type.substr(0, 4) == code;
}

// Code 3 passes for both ANAL and DIGI, and so does 6, while 1 and 4 need ANAL and 2 and 5 need
// DIGI. known_type tells a failed code from an unrecognized type, which PARAMAT must skip rather
// than count as a failure.
bool parameter_passes(std::string_view type, int16_t c, SearchWorker worker, bool& known_type) {
    known_type = true;
    if (is_type(type, "ANAL")) return c == 1 || c == 3 || c == 4 || c == 6;
    if (is_type(type, "DIGI")) return c == 2 || c == 3 || c == 5 || c == 6;
    if (is_type(type, "BOTH")) return c >= 1 && c <= 6;
    if (is_type(type, "INCL")) return c != 0;
    if (is_type(type, "ONLY")) {
        return c == 7 || c == 8 || (worker == SearchWorker::kWsearch && c == 9);
    }
    known_type = false;
    return false;
}

// Folds only A to Z, independent of the locale; every other byte compares as it stands.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The rows of the status table: code, status, and when the type lets it count.
struct StatusRow {
    int16_t code;
    int16_t status;
    bool (*counts)(std::string_view type);
};
bool not_digital_only(std::string_view t) {
    return !is_type(t, "DIGI") && !is_type(t, "ONLY");
}
bool not_analog_only(std::string_view t) {
    return !is_type(t, "ANAL") && !is_type(t, "ONLY");
}
bool not_only(std::string_view t) {
    return !is_type(t, "ONLY");
}
bool late_data(std::string_view t) {
    return is_type(t, "INCL") || is_type(t, "ONLY");
}
// Each code has one row, and the rows ascend in status. PARAM_PP's group flag depends on this
// order when none of the group's parameters is selected, because the first matching row wins.
constexpr StatusRow kStatusRows[] = {
    {1, 1, not_digital_only}, {2, 1, not_analog_only}, {3, 1, not_only},  {4, 2, not_digital_only},
    {5, 2, not_analog_only},  {6, 2, not_only},        {7, 3, late_data}, {8, 4, late_data},
};

}  // namespace

char PARAMAT(char result, char para_flag, std::string_view type, const ParameterCodes& selected,
             const ParameterCodes& codes, SearchWorker worker) {
    char outcome = result;
    for (size_t k = 0; k < selected.size(); ++k) {
        if (selected[k] != 1) continue;
        bool known = false;
        const bool pass = parameter_passes(type, codes[k], worker, known);
        // An unrecognized type leaves the outcome untouched, so the loop then decides nothing and
        // the answer is "n" for "+", "y" for "-" and result otherwise.
        if (!known) continue;
        outcome = pass ? 'y' : 'n';
        if (para_flag == '+' && pass) return 'y';
        if (para_flag == '-' && !pass) return 'n';
    }
    // Reached with "+" only if no selected parameter passed, and with "-" only if none failed;
    // with nothing selected, "+" therefore fails the survey and "-" passes it.
    if (para_flag == '+') return 'n';
    if (para_flag == '-') return 'y';
    return outcome;
}

char IDENMAT(std::string_view id_in, char flag, const std::vector<std::string>& list,
             DatabaseKind kind) {
    const std::string id = formats::format_a(id_in, 8);
    const bool include = flag == '+';
    for (const std::string& entry_in : list) {
        const std::string entry = formats::format_a(entry_in, 8);
        if (kind == DatabaseKind::kWyk) {
            const int first = id.compare(0, 2, entry, 0, 2);
            // The list ascends, so no later entry can match this two-character prefix either. With
            // "+" and entries "06" and "08", an id starting "07" passes over the first entry and
            // gets "S" at the second.
            if (first < 0) return include ? 'S' : 'y';
            if (first > 0) continue;
            // An entry of at most two characters stands for its whole block, so the prefix match
            // alone decides.
            if (formats::trim_right(entry).size() <= 2) return include ? 'y' : 'n';
        }
        const int whole = id.compare(entry);
        if (whole < 0) return include ? 'n' : 'y';
        if (whole == 0) return include ? 'y' : flag == '-' ? 'n' : ' ';
    }
    // The id lies beyond the last entry. "X" relies on the walk visiting ids in ascending order,
    // since every later one is then beyond the list too. An empty list with "+" also ends here.
    if (kind == DatabaseKind::kWyk) return include ? 'X' : 'y';
    return include ? 'n' : 'y';
}

char SURVMAT(std::string_view survey_id, char flag, const std::vector<std::string>& list,
             bool hydzuv) {
    const std::string id = formats::format_a(survey_id, 8);
    const bool include = flag == '+';
    for (const std::string& entry_in : list) {
        const std::string entry = formats::format_a(entry_in, 8);
        // Equality is tested before order. A six-character entry such as "HX1234" is padded with
        // blanks and sorts before "HX123407", so the early exit below cannot fire ahead of the
        // prefix match.
        const bool equal = entry == id || (hydzuv && formats::trim_right(entry).size() == 6 &&
                                           id.compare(0, 6, entry, 0, 6) == 0);
        if (equal) return include ? 'y' : flag == '-' ? 'n' : ' ';
        if (entry > id) return include ? 'n' : 'y';
    }
    return include ? 'n' : 'y';
}

char CNTRYMAT(std::string_view field, char flag, const std::vector<std::string>& countries) {
    const std::string code = formats::format_a(field, 2);
    const bool include = flag == '+';
    // There is no early exit on order here, so the country list may stand in any sequence.
    for (const std::string& country : countries) {
        if (formats::format_a(country, 2) == code) return include ? 'y' : 'n';
    }
    return include ? 'n' : 'y';
}

char SOURCEMAT(std::string_view source_in, char flag, const std::vector<std::string>& sources) {
    const std::string source = formats::format_a(source_in, 24);
    const bool include = flag == '+';
    for (const std::string& entry_in : sources) {
        const std::string entry = formats::format_a(entry_in, 24);
        // With "+" and sources "B" and "D", a survey from "C" gets "S" here, because no later
        // entry can match its block; one from "E" runs off the list and gets "X".
        if (entry > source) return include ? 'S' : 'y';
        if (entry == source) return include ? 'y' : 'n';
    }
    return include ? 'X' : 'y';
}

// Any kind other than "PROJ" reads the platform. The fixed width of 78 lets HEADMAT take the first
// eight characters even of a blank field.
std::string headmat_field(std::string_view kind, const formats::HEADER_RECORD_SET& header,
                          DatabaseKind database) {
    std::string text;
    if (kind == "PROJ") {
        switch (database) {
            case DatabaseKind::kTrackline:
                text = formats::get_field(header, hf::mgd77::kProject);
                break;
            case DatabaseKind::kAro88:
                text = formats::get_field(header, hf::aro88::kProject);
                break;
            case DatabaseKind::kHydrographic:
                text = formats::get_field(header, hf::hyd93::kProject);
                break;
            case DatabaseKind::kWyk:
                text = formats::get_field(header, hf::wyk04::kProject);
                break;
        }
    } else {
        text = database == DatabaseKind::kWyk ? formats::get_field(header, hf::wyk04::kPlatformName)
                                              : formats::get_field(header, hf::mgd77::kPlatform);
    }
    return formats::format_a(text, 78);
}

char HEADMAT(std::string_view kind, const std::vector<std::string>& words, char flag,
             const formats::HEADER_RECORD_SET& header, DatabaseKind database) {
    const std::string text = headmat_field(kind, header, database);
    const bool include = flag == '+';
    if (kind == "PROJ" && database == DatabaseKind::kWyk && !words.empty()) {
        const std::string_view first = formats::trim_right(words.front());
        const bool blank_start = formats::trim_right(std::string_view(text).substr(0, 8)).empty();
        if (first == "*" && !blank_start) return 'y';
        if (first == "-" && blank_start) return 'y';
    }
    const std::string_view body = formats::trim_right(text);
    for (const std::string& word_in : words) {
        // Only trailing blanks are dropped: a leading blank remains part of the word and must be
        // found in the text as well.
        const std::string_view word = formats::trim_right(std::string_view(word_in).substr(0, 12));
        if (word.empty()) continue;
        // The bound is written as a sum so that a word longer than the text gives no pass at all,
        // where an unsigned subtraction would wrap around.
        for (size_t i = 0; i + word.size() <= body.size(); ++i) {
            if (equal_nocase(body.substr(i, word.size()), word)) return include ? 'y' : 'n';
        }
    }
    return include ? 'n' : 'y';
}

// A known code that the type does not admit gives 0 just like an unknown one: code 4 is 2 under
// "BOTH" but 0 under "DIGI".
int16_t PAR_PP(std::string_view type, int16_t code) {
    for (const StatusRow& row : kStatusRows) {
        if (row.code == code) return row.counts(type) ? row.status : 0;
    }
    return 0;
}

std::array<int16_t, 6> PARAM_PP(std::string_view type, const ParameterCodes& selected,
                                const ParameterCodes& codes, DatabaseKind database) {
    std::array<int16_t, 6> flags{1, 0, 0, 0, 0, 0};
    if (database == DatabaseKind::kAro88) {
        // ARO88 codes 1 to 5 fill flags 1 to 5 directly, whatever is selected; flag 0 stays 1 for
        // every database.
        for (size_t k = 1; k < flags.size(); ++k) flags[k] = PAR_PP(type, codes[k - 1]);
        return flags;
    }
    if (database != DatabaseKind::kTrackline) return flags;

    // A group's flag: the largest status among its selected parameters, or, with none
    // selected, the first status row that any of its codes meets.
    auto group_flag = [&](std::initializer_list<int> parameters) -> int16_t {
        bool any_selected = false;
        int16_t largest = 0;
        for (int p : parameters) {
            const size_t k = static_cast<size_t>(p - 1);
            if (selected[k] != 1) continue;
            any_selected = true;
            largest = std::max(largest, PAR_PP(type, codes[k]));
        }
        // Once a parameter of the group is selected, the unselected ones are ignored, even if the
        // result is 0.
        if (any_selected) return largest;
        // Rows form the outer loop, so the lowest status wins here, not the largest. Under "INCL",
        // codes 2 and 7 give 1 when neither is selected, but 3 when both are.
        for (const StatusRow& row : kStatusRows) {
            for (int p : parameters) {
                if (codes[static_cast<size_t>(p - 1)] == row.code && row.counts(type))
                    return row.status;
            }
        }
        return 0;
    };
    flags[1] = group_flag({1, 8});
    flags[2] = PAR_PP(type, codes[1]);
    flags[3] = PAR_PP(type, codes[2]);
    flags[4] = group_flag({4, 5, 9});
    flags[5] = group_flag({6, 7});
    return flags;
}

}  // namespace tamvok
