// INPUT_CRITERIA: the criteria file of a search read into the criteria state that the
// matchers and drivers test every survey against, each criterion echoed in words to the
// window and both listings. Checks that the file belongs to this search (key and database
// id), reads the earlier search's results for a subset search, and leaves the id lists
// upper-cased, normalised (hydzuv survey ids) and sorted.
//
// The three search workers differ in three points: "INCL" clears the PARA flag in wsearch
// and tsearch, not in zidorez; the "INCL" and "ONLY" wording speaks of "Rejected Data" in
// wsearch for a Wyk database and of "data not at VASK" otherwise; an ARO88 database's
// default selected parameters are 1-5 in zidorez and none in the others.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/search_results.h"
#include "search_workers/matchers.h"
#include "search_workers/search_args.h"
#include "search_workers/search_polygons.h"

namespace tamvok {

// One flag per criteria group: "+", "-" or blank (group absent).
struct GroupFlags {
    char SUBS = ' ';
    char SOUR = ' ';
    char PROJ = ' ';
    char PLAT = ' ';
    char VASK = ' ';
    char SURV = ' ';
    char YEAR = ' ';
    char POLY = ' ';
    char PARA = '+';
    char DATE = ' ';
    char COUN = ' ';
    char SCAL = ' ';
    char CLSD = ' ';
    char CLSM = ' ';
};

// A survey line of the earlier search of a subset search: the id (columns 1-8) and the
// inventory location (columns 18-24).
struct SubsetSurvey {
    std::string id;
    int32_t location = 0;
    size_t line = 0;  // line number in the earlier results file, from 1
};

// What a search keeps of its criteria file for the whole search.
struct CriteriaState {
    std::string type = std::string(4, ' ');  // "ANAL", "DIGI", "BOTH", "INCL", "ONLY"
    GroupFlags flags;
    ParameterCodes selected{};                // 1 = selected
    std::vector<std::string> sources;         // SOUR, trk and hyd: 24-character names
    std::vector<std::string> source_codes;    // SOUR, aro and wyk: 8 characters, the code in 1-4
    std::vector<std::string> countries;       // COUN: two-character codes
    std::vector<std::string> project_words;   // PROJ: 12 characters each
    std::vector<std::string> platform_words;  // PLAT: 12 characters each
    std::vector<std::string> vask_ids;        // VASK: 8 characters, upper case, sorted
    std::vector<std::string> survey_ids;      // SURV: 8 characters, upper case, sorted
    SearchArea area;                          // POLY
    std::filesystem::path subset_path;        // SUBS: the earlier search's results file
    std::vector<SubsetSurvey> subset;         // SUBS: its survey lines in order
    bool maintainer = false;                  // the title begins "_"
};

// Values INPUT_CRITERIA hands back; each keeps its default when its group is absent.
struct CriteriaValues {
    std::string title = std::string(24, ' ');
    std::string subset_key = std::string(8, ' ');
    int16_t first_year = 0;
    int16_t last_year = 9999;
    int32_t first_date = 0;
    int32_t last_date = 99999999;
    int32_t smallest_scale = 0;
    int32_t largest_scale = 0;
    // Classification, compartment, caveat, distribution; then the metadata's first three.
    std::array<std::string, 4> data_codes{std::string(12, ' '), std::string(12, ' '),
                                          std::string(12, ' '), std::string(12, ' ')};
    std::array<std::string, 3> meta_codes{std::string(12, ' '), std::string(12, ' '),
                                          std::string(12, ' ')};
};

// The parameters a database kind knows: the default selected parameters.
ParameterCodes default_parameters(DatabaseKind kind, SearchWorker worker);

// The room of the id lists, a limit the user sees ("Too Many IDs").
inline constexpr size_t kMaxCriteriaIds = 1111;

// Fatal messages of the criteria reader.
inline constexpr std::string_view kKeyMismatch = "ERROR, Key Mismatch in .cri file";
inline constexpr std::string_view kDatabaseMismatch = "ERROR, DATABASE Mismatch in .cri file";
inline constexpr std::string_view kNoSubsetFile =
    "ERROR, Unable to open previous Search subset file";
inline constexpr std::string_view kSubsetTitle = "SUBDIRECTORIE'S MUST BE THE SAME!";
inline constexpr std::string_view kSubsetOtherDatabase =
    "ERROR, DATABASE Mismatch in previous Search subset file";
inline constexpr std::string_view kSubsetDamaged = "ERROR, Damaged previous Search subset file: ";
inline constexpr std::string_view kTooManyVask =
    "ERROR, Too Many VASK/WYK Numbers. Program Upgrade needed.";
inline constexpr std::string_view kTooManyIds = "ERROR, Too Many IDs. Program Upgrade needed.";
inline constexpr std::string_view kContactVask = "TAMVOK Search: Contact VASK";
inline constexpr std::string_view kCriteriaError = "ERROR IN CRITERIA SELECTION FILE";
inline constexpr std::string_view kRedoCriteria = "RE-DO CRITERIA SELECTION!";
inline constexpr std::string_view kUnknownCriteria = "STOP! Unknown Criteria:";
inline constexpr std::string_view kProgramError = "TAMVOK Program Error!";
inline constexpr std::string_view kDamagedCriteria = "ERROR, Damaged criteria file: ";

// Reads files.criteria_lines (opened by OPENEM) into criteria and values. Every failure is
// fatal (ERROR box and ProgramStop).
void INPUT_CRITERIA(TamvokInterface& ti, SearchWorker worker, const SearchArgs& args,
                    SearchFiles& files, int32_t today, CriteriaState& criteria,
                    CriteriaValues& values);

// A hydzuv survey id in its normal form: "H-123" and "h123" become "H00123", "FE-45"
// "F00045", "H1234 A" "H01234 A"; an id whose number does not read as a 16-bit integer
// is left as it is. id is 8 characters, upper case.
std::string normalise_hydzuv_id(std::string_view id);

// The heading line of a search: title, "* TAMVOK SEARCH *   KEY:", key, today as yyyy/mm/dd.
std::string search_heading(std::string_view title, std::string_view key, int32_t today);

}  // namespace tamvok
