/*
 * Turns the worker's command line into a checked SearchArgs and then opens the files named from
 * it. GET_ARGS has to run first, because OPENEM and open_diagnostics_file build on the folders,
 * the key and the database kind it fills in. The key and the database id, which become file names,
 * are tested before the first file is opened, and a failed test ends in ti.fatal, which does not
 * return. OPENEM reads its inputs before it creates an output, so a missing input leaves no new
 * listing or header file behind.
 */
#include "search_workers/search_args.h"

#include <system_error>

#include "formats/binary.h"
#include "formats/command_lines.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "worker_common/ini_routines.h"

namespace tamvok {

namespace fs = std::filesystem;

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Room for a folder argument: a value longer than this is refused as a key would be.
constexpr size_t kFolderRoom = 4096;

std::string folder_argument(TamvokInterface& ti, int32_t position) {
    std::string value(kFolderRoom, ' ');
    int16_t length = 0;
    ti.GETTHEMARGS(position, "", value, length);
    return formats::folder_argument(value);
}

// A well-formed database id can still belong to another worker: "trk93a" is accepted for kTsearch
// but not for kZidorez.
bool kind_fits_worker(DatabaseKind kind, SearchWorker worker) {
    switch (worker) {
        case SearchWorker::kZidorez:
            return kind == DatabaseKind::kHydrographic;
        case SearchWorker::kWsearch:
            return kind == DatabaseKind::kWyk;
        case SearchWorker::kTsearch:
            return kind == DatabaseKind::kTrackline || kind == DatabaseKind::kAro88;
    }
    return false;
}

// True when [General] VERSION can be read from the file.
bool has_version(const std::string& inifile) {
    std::string value(96, ' ');
    int16_t length = 0;
    try {
        return GET_INI_STRING(inifile, "General", "VERSION", " ", value, length);
    } catch (const formats::FieldTooLong&) {
        // Too long for the 96 characters still means that VERSION is there, which is all the
        // caller asks; the value itself is thrown away.
        return true;
    }
}

}  // namespace

// Looks at the prefix only, and case counts: "hyd" alone gives kHydrographic, "HYD93a" gives
// nothing. Length and the other characters are left to is_valid_database_id, so GET_ARGS needs
// both tests.
std::optional<DatabaseKind> database_kind(std::string_view id) {
    if (starts_with(id, "trk")) return DatabaseKind::kTrackline;
    if (starts_with(id, "aro")) return DatabaseKind::kAro88;
    if (starts_with(id, "hyd")) return DatabaseKind::kHydrographic;
    if (starts_with(id, "wyk")) return DatabaseKind::kWyk;
    return std::nullopt;
}

bool is_valid_search_key(std::string_view key) {
    if (key.empty() || key.size() > 8) return false;
    for (char c : key) {
        // Blanks, dots and slashes fall outside these ranges, so a key joined to PathWork cannot
        // name another folder.
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
    }
    return true;
}

bool is_valid_database_id(std::string_view id) {
    if (id.size() != 6) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// File names are built from this trimmed form; with SearchKey itself, "ABC" would give names with
// five blanks before the extension.
std::string SearchArgs::key() const {
    return std::string(formats::trim_right(SearchKey));
}
std::string SearchArgs::database() const {
    return std::string(formats::trim_right(DataBase));
}

fs::path SearchArgs::work_file(std::string_view extension) const {
    return fs::path(platform::join(PathWork, key() + std::string(extension)));
}

fs::path SearchArgs::search_file(std::string_view extension) const {
    return fs::path(platform::join(search_folder, key() + std::string(extension)));
}

fs::path SearchArgs::inventory_file(std::string_view extension) const {
    return data_file(PathInv, database() + std::string(extension));
}

fs::path data_file(std::string_view folder, std::string_view name) {
    fs::path named(platform::join(folder, name));
    std::error_code ec;
    // The error code form keeps exists from throwing; a path that cannot be examined counts as
    // absent and goes on to the lookup without case.
    if (fs::exists(named, ec)) return named;
    fs::path root = folder.empty() ? fs::path(".") : fs::path(std::string(folder));
    if (std::optional<fs::path> found = platform::find_nocase(root, name)) return *found;
    return named;
}

void diagnostic(TamvokInterface& ti, std::string_view text) {
    ti.diagnostics() << ' ' << text << '\n';
    ti.diagnostics().flush();
}

int32_t GET_ARGS(TamvokInterface& ti, SearchWorker worker, SearchArgs& args) {
    const int32_t today = ti.GETTHEDATE();

    int16_t count = 0;
    ti.NUM_ARGS(count);
    // The checks below index ti.args() directly, from 0 where GETTHEMARGS counts from 1, and rely
    // on this test for their bounds.
    if (count < 6) ti.fatal(kNeedSixArguments, kWierdError);

    // The key becomes file and folder names: only what the front-end can produce.
    int16_t length = 0;
    std::string key(8, ' ');
    ti.GETTHEMARGS(2, "", key, length);
    // Tests the raw argument, since the padded copy of a short key holds blanks, which
    // is_valid_search_key refuses.
    if (!is_valid_search_key(ti.args()[1])) {
        ti.fatal(std::string(kBadSearchKey) + " " + ti.args()[1], kWierdError);
    }
    args.SearchKey = key;
    args.key_length = length;

    if (key.compare(0, 5, "DEBUG") == 0) {
        args.debug = true;
        std::string answer(6, ' ');
        ti.MESS_BOX(kDebugQuestion, kDebugTitle, "YESNOCANCELBUTTON2", answer,
                    platform::BoxAnswer::kYes);
        if (answer == kAnswerCancel) throw ProgramStop{kExitEnd};
        args.diagnostics_to_file = answer == kAnswerYes;
    }

    std::string out_style(12, ' ');
    ti.GETTHEMARGS(3, "", out_style, length);
    args.OutStyle = out_style;
    args.PathSoft = folder_argument(ti, 4);
    args.PathInv = folder_argument(ti, 5);
    args.PathWork = folder_argument(ti, 6);

    // Needs SearchKey and PathWork already set. ti gets the folder before the database id is
    // tested, so that a refusal from here on is reported in the search folder.
    args.search_folder = platform::folder_with_slash(args.PathWork + args.key());
    ti.search_folder = args.search_folder;

    // The database id names the inventory and the code lists: six lower-case letters or
    // digits, of a kind this worker searches.
    const std::string& id = ti.args()[0];
    std::optional<DatabaseKind> kind = database_kind(id);
    // The order matters: kind is dereferenced only once it is known to hold a value.
    if (!is_valid_database_id(id) || !kind || !kind_fits_worker(*kind, worker)) {
        ti.fatal(std::string(kBadDatabaseId) + " " + id, kWierdError);
    }
    ti.GETTHEMARGS(1, "", args.DataBase, length);
    args.kind = *kind;
    ti.database_id = args.DataBase;

    // The id type names the search results' ids: "survids" or "vaskids", nothing else.
    const std::string& id_type = ti.args()[2];
    if (id_type != formats::kSurveyIds && id_type != formats::kVaskIds) {
        ti.fatal(std::string(kBadIdType) + " " + id_type, kWierdError);
    }

    const std::string soft_ini = platform::join(args.PathSoft, platform::kIniFileName);
    // The software folder wins over the current folder when both files have a VERSION. An empty
    // PathSoft already means the current folder, which the next branch tries.
    if (!args.PathSoft.empty() && has_version(soft_ini)) {
        args.ini_path = soft_ini;
    } else if (has_version(std::string(platform::kIniFileName))) {
        args.ini_path = std::string(platform::kIniFileName);
    } else {
        // An empty path is what read_help_folder tests to leave the help folder as it was.
        args.ini_path.clear();
    }
    return today;
}

void open_diagnostics_file(TamvokInterface& ti, const SearchArgs& args, SearchFiles& files) {
    const fs::path path = args.search_file(".chk");
    // Opened under its own name, not through files.staged, so the trace remains when the search
    // ends before the outputs are renamed.
    files.diagnostics_file.open(path, std::ios::binary | std::ios::trunc);
    if (!files.diagnostics_file) ti.fatal(std::string(kCannotCreate) + path.string(), kSetupError);
    // ti is given a pointer to this stream, so files has to outlive the diagnostics written
    // through it.
    ti.set_diagnostics(&files.diagnostics_file);
}

void OPENEM(TamvokInterface& ti, SearchArgs& args, SearchFiles& files) {
    files.criteria_path = args.work_file(".cri");
    try {
        files.criteria_lines = formats::read_text_lines(files.criteria_path);
    } catch (const formats::FormatError&) {
        ti.window().write_line(" NO-FIND:" + files.criteria_path.string());
        ti.fatal(std::string(kNoCriteriaFile) + files.criteria_path.string(), kWierdError);
    }

    if (args.debug) {
        diagnostic(
            ti, "open INV file:'" + platform::join(args.PathInv, args.database() + ".inv") + "|");
    }
    const bool trackline =
        args.kind == DatabaseKind::kTrackline || args.kind == DatabaseKind::kAro88;
    args.inventory_record_length = trackline ? 24 : 12;

    files.inventory_path = args.inventory_file(".inv");
    {
        std::error_code ec;
        std::ifstream probe(files.inventory_path, std::ios::binary);
        // Both tests are needed: on some systems a folder can be opened as a stream, and a regular
        // file may still refuse to open.
        if (!probe || !fs::is_regular_file(files.inventory_path, ec)) {
            ti.fatal(std::string(kNoInventory) + "\r\n" + files.inventory_path.string(),
                     kSetupError);
        }
    }

    if (args.kind == DatabaseKind::kWyk) {
        const fs::path codes = args.inventory_file(formats::kCoverageCodeList.extension);
        std::error_code ec;
        if (!fs::is_regular_file(codes, ec)) ti.fatal(kNoCodes, kSetupError);
        try {
            files.coverage_codes = formats::read_code_list(codes, formats::kCoverageCodeList);
        } catch (const formats::FormatError&) {
            ti.fatal(kNoCodes, kSetupError);
        }
    }

    const fs::path lsl = args.search_file(".lsl");
    const fs::path lss = args.search_file(".lss");
    try {
        files.listings.open(files.staged.stage(lsl), files.staged.stage(lss));
    } catch (const formats::FormatError&) {
        // Works out which listing to name: for key ABC, an ABC.lsl.part on disk is taken to mean
        // that .lsl was created and .lss failed; otherwise .lsl is named.
        fs::path failed_part = lsl;
        failed_part += ".part";
        const fs::path& failed = fs::exists(failed_part) ? lss : lsl;
        ti.fatal(std::string(kCannotCreate) + failed.string(), kSetupError);
    }

    if (args.kind != DatabaseKind::kAro88) {
        std::optional<formats::HeaderKind> kind =
            formats::header_kind_for_database(args.database());
        // An id that gives no header kind still needs a file name, so it takes the Hyd93
        // extension.
        const fs::path header_path = args.search_file(
            formats::header_file_extension(kind.value_or(formats::HeaderKind::Hyd93)));
        try {
            files.headers =
                std::make_unique<formats::HeaderFileWriter>(files.staged.stage(header_path));
        } catch (const formats::FormatError&) {
            ti.fatal(std::string(kCannotCreate) + header_path.string(), kSetupError);
        }
    }
}

}  // namespace tamvok
