/*
 * Holds the rules behind the criteria editor, free of widgets: what a database kind allows, how a
 * search starts, what fits in it, and how it is saved and loaded. The functions work on the state
 * they are given, mainly its Criteria, in which a group's flag tells whether it is set while its
 * lists are kept apart. The same capacity check guards both directions: load_criteria applies it
 * itself, whereas a caller of SaveCriteria has to run it beforehand.
 */
#include "frontend/criteria_rules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "frontend/search_files.h"
#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;

namespace {

// Unsets a group by its flag alone; its value and the lists that belong to it remain in memory.
void clear_group(formats::TSearchCriteria& c, CriteriaGroup g) {
    c.group(g).flag.clear();
}

// Sets the type group to the default instead of clearing it, so it always leaves here with a flag,
// a label and a value.
void reset_type(formats::TSearchCriteria& c) {
    auto& type = c.group(CriteriaGroup::kType);
    type.flag = "+";
    type.label = "TYPE OF DATA:";
    type.value = std::string(formats::cri::kDefaultType);
}

}  // namespace

// Tells the editor which rows a kind can use, their captions and the id group to begin with. An
// unknown kind gives nothing, and the caller must then leave its rows alone.
std::optional<EditorSetup> editor_setup(uint8_t kind) {
    EditorSetup s;
    switch (kind) {
        case kKindTrackline:
            s.type_on = true;
            s.scale_on = false;
            s.codes_on = false;
            s.id_label = "Survey Ids, Vask Numbers.......................";
            s.source_label = "Source Inst, Project, Platform.................";
            s.id_group = 9;
            return s;
        case kKindHydrographic:
            s.type_on = false;
            s.scale_on = true;
            s.codes_on = false;
            s.id_label = "Survey Ids, Vask Numbers.....................";
            s.source_label = "Platform (ship), Project.....................";
            s.id_group = 9;
            return s;
        case kKindWyk:
            s.type_on = true;
            s.scale_on = true;
            s.codes_on = true;
            s.id_label = "Wyk Numbers, Heritage Doc Numbers............";
            s.source_label = "Coverage, Country, Project, Platform.........";
            s.id_group = 8;
            return s;
        default:
            return std::nullopt;
    }
}

// Removes criteria that the new kind cannot use. Their rows are switched off by editor_setup, so
// the user could no longer see or clear them there, yet they would still go into the criteria
// file. The cases here must therefore agree with the rows switched off there.
void apply_database_kind(TFrontEndState& state, uint8_t kind) {
    formats::TSearchCriteria& c = state.Criteria;
    // Comes before the switch, so it applies to an unknown kind as well.
    if (c.group(CriteriaGroup::kDate).flag == "-") clear_group(c, CriteriaGroup::kDate);
    switch (kind) {
        case kKindTrackline:
            clear_group(c, CriteriaGroup::kScale);
            clear_group(c, CriteriaGroup::kDataCodes);
            clear_group(c, CriteriaGroup::kMetaCodes);
            break;
        case kKindHydrographic:
            // The type row is off for this kind, so an earlier choice such as "ANALOG DATA"
            // returns to the default.
            reset_type(c);
            clear_group(c, CriteriaGroup::kDataCodes);
            clear_group(c, CriteriaGroup::kMetaCodes);
            state.IdType = std::string(kSurvIds);
            break;
        case kKindWyk:
            state.IdType = std::string(kSurvIds);
            break;
        default:
            // An unknown kind leaves the download options as they are.
            return;
    }
    SetDownloadDefaults(state.DownloadOptions, kind);
}

void start_new_criteria(TFrontEndState& state) {
    formats::TSearchCriteria& c = state.Criteria;
    c.clear_flags();
    // Must follow clear_flags, which would otherwise take away the flag set here.
    reset_type(c);
    c.ids.clear();
    c.sources.clear();
    c.countries.clear();
    c.project_words.clear();
    c.platform_words.clear();
    c.polygons.clear();
    // A new search covers the whole world box until areas are chosen.
    state.SearchLimits = state.WorldBox;
    state.IdType = std::string(kSurvIds);
}

// The order is tied to type_item_of, which returns positions in this list, and the first four
// letters are what it recognises. The last two items differ by kind but begin with INCL and ONLY
// in both cases.
std::vector<std::string> type_items(uint8_t kind) {
    std::vector<std::string> items{"ANALOG DATA", "DIGITAL DATA (DEFAULT)",
                                   "BOTH ANALOG AND DIGITAL DATA"};
    if (kind == kKindWyk) {
        items.insert(items.end(), {"INCLUDE REJECTED DATA", "ONLY REJECTED DATA"});
    } else {
        items.insert(items.end(), {"INCLUDE DATA NOT AT VASK", "ONLY DATA NOT AT VASK"});
    }
    return items;
}

// Finds the list position from the first four letters: "ONLY REJECTED DATA" gives ONLY and so 4. A
// short, empty or unknown value gives 1, the digital default.
int type_item_of(std::string_view value) {
    const std::string_view code = value.substr(0, 4);
    if (code == "ANAL") return 0;
    if (code == "DIGI") return 1;
    if (code == "BOTH") return 2;
    if (code == "INCL") return 3;
    if (code == "ONLY") return 4;
    return 1;
}

// Removes one trailing folder named like the key. For "/data/ABC" and key ABC, the 10 characters
// of "/data/ABC/" lose the 5 of "/ABC/" but keep the first slash, which leaves the 6 of "/data/".
// The comparison is case-sensitive, and a path that consists of nothing but the tail stays whole.
std::string picked_work_folder(std::string_view picked, std::string_view key) {
    std::string folder = with_slash(picked);
    const std::string tail = "/" + std::string(key) + "/";
    if (!key.empty() && folder.size() > tail.size() &&
        folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0) {
        folder.resize(folder.size() - tail.size() + 1);
    }
    return folder;
}

// Compares whole names and case. For key ABC, "ABC.lsl" and "PLOT.FIN" belong to the search, but
// "ABC.txt" and "XYZ.lsl" count as the user's.
bool is_search_own_file(std::string_view file_name, std::string_view key) {
    const std::string k(key);
    for (const char* ext : {".lsl", ".lss", ".h77", ".h88", ".h93", ".h04", ".chk"}) {
        if (file_name == k + ext) return true;
    }
    for (const char* fin : {"SEARCH.FIN", "HEAD.FIN", "PLOT.FIN", "DOWNLOAD.FIN"}) {
        if (file_name == fin) return true;
    }
    return false;
}

std::vector<std::string> user_files_in_search_folder(std::string_view work_folder,
                                                     std::string_view key) {
    std::vector<std::string> names;
    // The key becomes part of the folder path, so an invalid one ends here with an empty list.
    if (!is_search_key(key)) return names;
    const fs::path folder(search_folder_of(work_folder, key));
    std::error_code ec;
    // A symbolic link is not followed; like a folder that does not exist, it gives an empty list.
    if (fs::is_symlink(folder, ec) || !fs::is_directory(folder, ec)) return names;
    // Looks at one level: a subfolder is listed by its name and not entered. If the folder cannot
    // be opened, the error code leaves the loop without entries.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!is_search_own_file(name, key)) names.push_back(name);
    }
    // Directory order is unspecified, and the editor shows just the first ten names.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the message for the first limit exceeded, or an empty text when the criteria fit. A
// count equal to its limit passes.
std::string criteria_capacity_problem(const formats::TSearchCriteria& c) {
    const std::string crlf = "\r\n";
    if (c.sources.size() > kMaxSources) {
        return std::to_string(c.sources.size()) + " sources chosen; a search takes at most " +
               std::to_string(kMaxSources) + "." + crlf + "Choose fewer sources.";
    }
    if (c.ids.size() > kMaxIds) {
        return std::to_string(c.ids.size()) +
               " cruise identifiers entered; a search takes at most " + std::to_string(kMaxIds) +
               "." + crlf + "Enter fewer identifiers.";
    }
    if (c.countries.size() > kMaxCountries) {
        return std::to_string(c.countries.size()) + " countries chosen; a search takes at most " +
               std::to_string(kMaxCountries) + ".";
    }
    if (c.project_words.size() > kMaxWords || c.platform_words.size() > kMaxWords) {
        return "At most 3 project words and 3 platform words.";
    }
    // This limit is in stored values, not in points or areas, so the message gives values too.
    if (polygon_store_size(c.polygons) > kPolygonStoreInts) {
        return "The search areas hold too many points (" +
               std::to_string(polygon_store_size(c.polygons)) + " values; at most " +
               std::to_string(kPolygonStoreInts) + ")." + crlf + "Use fewer or simpler areas.";
    }
    return {};
}

// Works on a copy and overwrites its header items with those of the state, so the state's own
// values are what reaches the file.
formats::TSearchCriteria criteria_for_file(const TFrontEndState& state) {
    formats::TSearchCriteria c = state.Criteria;
    c.search_key = state.SearchKey;
    c.title = state.SearchTitle;
    c.database_id = state.DatabaseId;
    c.database_name = state.DatabaseName;
    return c;
}

// The file lies directly under the work folder path and is named after the state's key, which must
// be set before the call. Errors from writing go on to the caller.
void SaveCriteria(const TFrontEndState& state, const std::string& work_folder) {
    formats::write_criteria(
        fs::path(with_slash(work_folder)) / formats::criteria_file_name(state.SearchKey),
        criteria_for_file(state));
}

// Merges a criteria file into the state. Reading and the capacity check come first, so a bad file
// throws before the state has changed. Title and database of the file are not taken over.
void load_criteria(TFrontEndState& state, const std::string& work_folder) {
    const fs::path path =
        fs::path(with_slash(work_folder)) / formats::criteria_file_name(state.SearchKey);
    formats::TSearchCriteria read = formats::read_criteria(path);
    const std::string problem = criteria_capacity_problem(read);
    if (!problem.empty()) throw windowed::MyException(path.string() + ": " + problem);
    // The groups the file holds replace the state's; the others keep their state.
    formats::TSearchCriteria& c = state.Criteria;
    // Group numbers start at 1, and the last one is included. This copies the group entries
    // themselves; the lists beside them follow below.
    for (int g = 1; g <= formats::kCriteriaGroupCount; ++g) {
        const auto group = static_cast<CriteriaGroup>(g);
        if (read.is_set(group)) c.group(group) = read.group(group);
    }
    // Both id groups use the one ids list, so either of them brings it in.
    if (read.is_set(CriteriaGroup::kVaskNumbers) || read.is_set(CriteriaGroup::kSurveyIds)) {
        c.ids = read.ids;
    }
    if (read.is_set(CriteriaGroup::kSources)) c.sources = read.sources;
    if (read.is_set(CriteriaGroup::kCountries)) c.countries = read.countries;
    if (read.is_set(CriteriaGroup::kProjectWords)) c.project_words = read.project_words;
    if (read.is_set(CriteriaGroup::kPlatformWords)) c.platform_words = read.platform_words;
    // Codes and captions are replaced together, so that the captions still belong to their codes.
    if (read.is_set(CriteriaGroup::kDataCodes)) {
        c.data_codes = read.data_codes;
        c.data_captions = read.data_captions;
    }
    if (read.is_set(CriteriaGroup::kMetaCodes)) {
        c.meta_codes = read.meta_codes;
        c.meta_captions = read.meta_captions;
    }
    if (read.is_set(CriteriaGroup::kPolygons)) c.polygons = read.polygons;
}

// Chosen countries count for kKindWyk alone, the one kind whose source caption offers them. A
// country choice left over from it gives no mark under another kind.
bool source_mark(const TFrontEndState& state, uint8_t kind) {
    const formats::TSearchCriteria& c = state.Criteria;
    return c.is_set(CriteriaGroup::kSources) || c.is_set(CriteriaGroup::kProjectWords) ||
           c.is_set(CriteriaGroup::kPlatformWords) ||
           (c.is_set(CriteriaGroup::kCountries) && kind == kKindWyk);
}

// Choosing kVaskIds as the id type shows the mark even when no ids are set.
bool id_mark(const TFrontEndState& state) {
    const formats::TSearchCriteria& c = state.Criteria;
    return c.is_set(CriteriaGroup::kVaskNumbers) || c.is_set(CriteriaGroup::kSurveyIds) ||
           state.IdType == kVaskIds;
}

}  // namespace tamvok::frontend
