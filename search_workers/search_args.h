// The first two steps of every search worker (zidorez, wsearch, tsearch): GET_ARGS reads
// the six command-line arguments the front-end starts the worker with, and OPENEM opens the
// files that exist before the search runs (criteria file, inventory, the Wyk code list) and
// creates the listings and the header file.
//
// Command line: database id, search key, id type ("survids" or "vaskids"), software folder,
// inventory folder, work folder; further arguments are ignored. The criteria file and the
// search results file lie in the work folder, everything else of the search in the search
// folder <WORK><key>/, which the front-end creates before it starts the worker.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/header_set.h"
#include "formats/lookup_lists.h"
#include "search_workers/search_listings.h"
#include "search_workers/staged_outputs.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok {

// The three search workers; the shared routines differ in a few points between them.
enum class SearchWorker { kZidorez, kWsearch, kTsearch };

// The kind of a database by the first three letters of its id.
enum class DatabaseKind { kTrackline, kAro88, kHydrographic, kWyk };
std::optional<DatabaseKind> database_kind(std::string_view database_id);

// A search key the front-end can produce: 1-8 of 0-9, A-Z and "_".
bool is_valid_search_key(std::string_view key);
// A database id the front-end can produce: six lower-case letters or digits.
bool is_valid_database_id(std::string_view database_id);

// Fatal messages of the argument reader and OPENEM.
inline constexpr std::string_view kNeedSixArguments = "ERROR, NEED 6 COMMAND LINE ARGUMENTS";
inline constexpr std::string_view kWierdError = "WIERD ERROR!";
inline constexpr std::string_view kSetupError = "SETUP ERROR!";
inline constexpr std::string_view kBadSearchKey = "ERROR, Bad Search Key:";
inline constexpr std::string_view kBadDatabaseId = "ERROR, Bad DATABASE Id:";
inline constexpr std::string_view kBadIdType = "ERROR, Bad ID Type (survids or vaskids):";
inline constexpr std::string_view kNoCriteriaFile = "Sorry, Cannot find criteria file:";
inline constexpr std::string_view kNoInventory = "Sorry, I did not find the Inventory:";
inline constexpr std::string_view kNoCodes = "Sorry, I did not find the Codes";
inline constexpr std::string_view kCannotCreate = "Sorry, Cannot create file:";
inline constexpr std::string_view kDebugQuestion = "Output Diagnostics to file [KEY].chk?";
inline constexpr std::string_view kDebugTitle = "TAMVOK Search";

// The arguments and what is derived from them. Folders end in "/" (an empty folder
// argument stays empty: the current folder).
struct SearchArgs {
    std::string DataBase = std::string(6, ' ');   // argument 1, six characters
    std::string SearchKey = std::string(8, ' ');  // argument 2, blank-padded to 8
    int16_t key_length = 0;                       // the key's actual length
    std::string OutStyle = std::string(12, ' ');  // argument 3
    std::string PathSoft;                         // argument 4
    std::string PathInv;                          // argument 5
    std::string PathWork;                         // argument 6
    std::string search_folder;                    // PathWork + key + "/"
    std::string ini_path;                         // where [General] VERSION was read; may be empty
    bool debug = false;                           // the key begins "DEBUG"
    bool diagnostics_to_file = false;             // "YES" to the debug question
    int32_t inventory_record_length = 0;          // 24 (trk, aro) or 12 (hyd, wyk)
    DatabaseKind kind = DatabaseKind::kHydrographic;

    // The key without trailing blanks.
    std::string key() const;
    // The database id without trailing blanks.
    std::string database() const;
    // PathWork + key + extension (the criteria file, the search results file).
    std::filesystem::path work_file(std::string_view extension) const;
    // search folder + key + extension (listings, header file, diagnostics, auxiliary file).
    std::filesystem::path search_file(std::string_view extension) const;
    // PathInv + database id + extension (inventory, code list, area polygon file).
    std::filesystem::path inventory_file(std::string_view extension) const;
};

// Reads the arguments into args and returns today (yyyymmdd). Fatal errors: fewer than six
// arguments, a key the front-end cannot produce (both before the search folder is known, so
// their completion file lands in the current folder), a database id the front-end cannot
// produce or of a kind the worker does not search (in the search folder). A key beginning
// "DEBUG" asks where the diagnostics go (unattended: to the diagnostics file); "CANCEL"
// stops the worker without a completion file.
int32_t GET_ARGS(TamvokInterface& ti, SearchWorker worker, SearchArgs& args);

// The files of a search that OPENEM opens; they stay open until the worker stops.
struct SearchFiles {
    std::filesystem::path criteria_path;
    std::vector<std::string> criteria_lines;
    std::filesystem::path inventory_path;
    std::optional<formats::CodeList> coverage_codes;  // Wyk databases
    SearchListings listings;
    std::unique_ptr<formats::HeaderFileWriter> headers;  // none for ARO88 databases
    std::ofstream diagnostics_file;                      // <key>.chk when asked for
    // The search's outputs under their temporary names until the search ends.
    StagedOutputs staged;

    explicit SearchFiles(platform::Console& window) : listings(window) {}
};

// Opens the criteria file, the inventory and (Wyk) the code list, creates the listings and
// the header file (under their temporary names, files.staged). Every failure is fatal.
void OPENEM(TamvokInterface& ti, SearchArgs& args, SearchFiles& files);

// Creates <key>.chk in the search folder and sends the diagnostics there; fatal when it
// cannot be created.
void open_diagnostics_file(TamvokInterface& ti, const SearchArgs& args, SearchFiles& files);

// One free-format diagnostics line: a blank, then the text.
void diagnostic(TamvokInterface& ti, std::string_view text);

// A file of a data folder: the path as named, or the same name found without regard to
// case (disc volumes show upper-case names); the path as named when neither exists.
std::filesystem::path data_file(std::string_view folder, std::string_view name);

}  // namespace tamvok
