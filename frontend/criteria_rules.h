// The rules of the search criteria editor and its dialogs, without windows: the set-up of
// the editor for a database kind, a new criteria set, the folder chosen for a search, the
// capacities of the criteria lists (those the search workers accept), and the criteria file
// written and read through the suite's one criteria module (formats/criteria.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/frontend_state.h"

namespace tamvok::frontend {

using formats::CriteriaGroup;

// The rows of the editor by database kind.
struct EditorSetup {
    bool type_on = true;
    bool scale_on = false;
    bool codes_on = false;
    std::string id_label;
    std::string source_label;
    int id_group = 9;  // the id group the id dialog edits: 9 survey ids, 8 Vask/Wyk numbers
};
// Trackline (3), hydrographic (5) and Wyk (6); nothing for the kinds the editor does not
// handle (ARO88, the second trackline kind).
std::optional<EditorSetup> editor_setup(uint8_t kind);

// What changing the editor's database kind does to the criteria: a create-date choice
// (group 12 "-") is dropped; trackline drops groups 13-15; hydrographic resets the type of
// data to the default and drops groups 14-15; hydrographic and Wyk take the id type
// "survids"; the download defaults of the kind.
void apply_database_kind(TFrontEndState& state, uint8_t kind);

// A new criteria set: the type of data "+" with "DIGITAL DATA (DEFAULT)", no other group,
// no ids, sources or polygons, search limits the world box, id type "survids".
void start_new_criteria(TFrontEndState& state);

// The items of the type-of-data choice for a kind, and the item of a type value ("ANAL" 0,
// "DIGI" 1, "BOTH" 2, "INCL" 3, "ONLY" 4, anything else 1).
std::vector<std::string> type_items(uint8_t kind);
int type_item_of(std::string_view value);

// The work folder a person picked for a search: with a trailing "/", and the search folder
// itself (<work>/<key>/) taken back to <work>/.
std::string picked_work_folder(std::string_view picked, std::string_view key);

// The files the search workers and tasks write into a search folder, which a new run of
// the search replaces: the listings, the header files, diagnostics and completion files.
bool is_search_own_file(std::string_view file_name, std::string_view key);
// The files of a search folder that the search did not write itself (downloads, plots,
// the user's files), by name.
std::vector<std::string> user_files_in_search_folder(std::string_view work_folder,
                                                     std::string_view key);

// The capacities of the criteria as the search workers accept them.
inline constexpr size_t kMaxSources = formats::cri::kMaxSources;      // 199
inline constexpr size_t kMaxIds = formats::cri::kMaxIds;              // 1111
inline constexpr size_t kMaxCountries = formats::cri::kMaxCountries;  // 300
inline constexpr size_t kMaxWords = formats::cri::kMaxWords;          // 3

// Why the criteria cannot be written as they are (a list over its capacity, polygons that
// do not fit the polygon store); empty when they can.
std::string criteria_capacity_problem(const formats::TSearchCriteria& criteria);

// The criteria as the file carries them: the state's criteria with its key, title, database
// id and name.
formats::TSearchCriteria criteria_for_file(const TFrontEndState& state);

// SaveCriteria: writes <WORK><key>.cri. Throws formats::FormatError when it cannot.
void SaveCriteria(const TFrontEndState& state, const std::string& work_folder);

// load_criteria: reads <WORK><key>.cri into the state's criteria (the polygon store too).
// Throws (formats::FormatError, windowed::MyException for lists over their capacities) and
// then leaves the criteria as they were.
void load_criteria(TFrontEndState& state, const std::string& work_folder);

// Whether the editor shows a criterion's mark.
bool source_mark(const TFrontEndState& state, uint8_t kind);  // groups 4, 6, 7; 5 on Wyk
bool id_mark(const TFrontEndState& state);  // groups 8 or 9, or the id type "vaskids"

}  // namespace tamvok::frontend
