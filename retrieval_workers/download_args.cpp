/*
 * Turns a worker's command line into checked run state and holds the helpers that work from that
 * state. GET_ARGS reads through ArgumentReader, where the first unsound argument ends the run by
 * ti.fatal, so later steps can rely on the earlier ones. Its order matters: the search folder is
 * set early so that errors can be reported there, and the initialisation file is chosen before the
 * output is compared with the run's inputs. The helpers for inputs, diagnostics and initialisation
 * values expect a DownloadState that GET_ARGS has filled.
 */
#include "retrieval_workers/download_args.h"

#include <sys/stat.h>

#include <array>
#include <utility>

#include "formats/fields.h"
#include "formats/header_set.h"
#include "formats/search_results.h"
#include "formats/volume_marker.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "worker_common/ini_routines.h"

namespace tamvok::retrieval {

namespace {

namespace fs = std::filesystem;
namespace ow = option_word;

constexpr std::string_view kArgsTitle = "TAMVOK Search";
constexpr std::string_view kArgsPrefix = "ERROR (DOWNLOAD) ";
// Room for an initialisation-file value read here; folders are never cut.
constexpr size_t kIniValueRoom = 4096;

// An empty mask passes here; ArgumentReader::mask has checked the length before it asks.
bool is_mask(std::string_view mask) {
    for (char c : mask) {
        if (c != '0' && c != '1') return false;
    }
    return true;
}

// Each reading method either returns a value that passed its checks or does not return at all, so
// GET_ARGS stores the results without testing them again.
class ArgumentReader {
  public:
    explicit ArgumentReader(TamvokInterface& ti) : ti_(ti) {}

    // The attribute holds only because ti.fatal does not come back; the readers depend on that, as
    // they go on to return the value after a refusal.
    [[noreturn]] void refuse(const std::string& what) {
        ti_.fatal(std::string(kArgsPrefix) + what, kArgsTitle);
    }

    // The argument is read at its full length and measured afterwards, so an over-long value is
    // refused and shown whole instead of being cut silently. A value of exactly width characters
    // is accepted.
    std::string text(int32_t position, std::string_view name, size_t width) {
        std::string value = read_argument(ti_, position);
        if (value.size() > width) refuse(argument_too_long(position, name, width, value));
        return value;
    }

    // The width applies to what folder_argument returns, the text that is stored, and not to the
    // raw argument.
    std::string folder(int32_t position, std::string_view name) {
        std::string value = formats::folder_argument(read_argument(ti_, position));
        if (value.size() > arg_width::kFolder) {
            refuse(argument_too_long(position, name, arg_width::kFolder, value));
        }
        return value;
    }

    // A word that kind_of (one of formats' option-word readers) knows.
    template <typename KindOf>
    std::string word(int32_t position, std::string_view name, size_t width, KindOf kind_of) {
        std::string value = text(position, name, width);
        if (!kind_of(value)) {
            refuse("UNKNOWN " + std::string(name) + ": " + value);
        }
        return value;
    }

    // A mask has one "0" or "1" for each of its width positions: a shorter one would leave
    // positions undefined, as a longer one would name positions that do not exist.
    std::string mask(int32_t position, std::string_view name, size_t width) {
        std::string value = text(position, name, width);
        // text has already refused anything longer, so past this test the mask has exactly width
        // characters.
        if (value.size() < width) {
            refuse("ARGUMENT " + std::to_string(position) + " (" + std::string(name) +
                   ") SHORTER THAN " + std::to_string(width) + " CHARACTERS: " + value);
        }
        if (!is_mask(value)) refuse(std::string(name) + " IS NOT A MASK OF 0 AND 1: " + value);
        return value;
    }

  private:
    TamvokInterface& ti_;
};

// The path made absolute, its existing part resolved (links included) and normalised.
fs::path normalised_path(const fs::path& path) {
    // Each step falls back on the previous path when it fails, so the caller gets something to
    // compare in every case. weakly_canonical is used because the output file usually does not
    // exist yet, which canonical would report as an error.
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) resolved = absolute;
    return resolved.lexically_normal();
}

// Only the first three characters count, so "trkm" is accepted as "trk". A shorter id is compared
// whole and matches nothing.
bool database_fits_worker(std::string_view database, RetrievalWorker worker) {
    std::string_view kind = database.substr(0, std::min<size_t>(3, database.size()));
    if (worker == RetrievalWorker::kTisselm) return kind == "trk";
    return kind == "hyd" || kind == "wyk";
}

}  // namespace

// equivalent also recognises one file under two names, such as a hard link, which comparing paths
// cannot. The paths decide when either file is missing or equivalent reports an error.
bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    return normalised_path(a) == normalised_path(b);
}

// stat follows links, so a link to the open file counts as that file. Device and inode are
// compared with those of the open file, so the path it was opened by plays no part.
bool names_file(const fs::path& path, const formats::BinaryFile& file) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return static_cast<uint64_t>(st.st_dev) == file.device() &&
           static_cast<uint64_t>(st.st_ino) == file.inode();
}

std::string read_argument(const TamvokInterface& ti, int32_t position) {
    // Positions count from 1 and args() from 0: position 3 takes its room from args()[2]. A
    // position below 1 or past the last argument gets a field of length 0.
    size_t room = position > 0 && ti.args().size() >= static_cast<size_t>(position)
                      ? ti.args()[static_cast<size_t>(position) - 1].size()
                      : 0;
    std::string field(room, ' ');
    int16_t length = 0;
    ti.GETTHEMARGS(position, "", field, length);
    return std::string(formats::trim_right(field));
}

std::string argument_too_long(int32_t position, std::string_view name, size_t width,
                              std::string_view value) {
    return "ARGUMENT " + std::to_string(position) + " (" + std::string(name) + ") LONGER THAN " +
           std::to_string(width) + " CHARACTERS: " + std::string(value);
}

// The software folder's file is tried first, then the bare name. What counts is whether VERSION
// can be read, not its text, which is thrown away; an empty result stands for no file.
std::string choose_ini_path(std::string_view software_folder) {
    auto has_version = [](const std::string& file) {
        std::string value(kIniValueRoom, ' ');
        int16_t length = 0;
        try {
            return GET_INI_STRING(file, "General", "VERSION", " ", value, length);
        } catch (const formats::FieldTooLong&) {
            return true;  // a VERSION that is there, only too long for the field
        }
    };
    std::string in_software = platform::join(software_folder, platform::kIniFileName);
    if (has_version(in_software)) return in_software;
    std::string bare(platform::kIniFileName);
    if (has_version(bare)) return bare;
    return "";
}

// The default is used here for an empty path and for a value too long for the field, which is not
// cut to fit; for a missing key it is handed on to GET_INI_STRING.
std::string ini_value(const std::string& ini_path, std::string_view section, std::string_view key,
                      std::string_view default_value) {
    if (ini_path.empty()) return std::string(default_value);
    std::string value(kIniValueRoom, ' ');
    int16_t length = 0;
    try {
        GET_INI_STRING(ini_path, std::string(section), std::string(key), std::string(default_value),
                       value, length);
    } catch (const formats::FieldTooLong&) {
        return std::string(default_value);
    }
    return std::string(formats::trim_right(value));
}

namespace {

// "\r\n<n> Survey(s)<what>(<ids>)", "" for no ids.
std::string surveys_text(const std::vector<std::string>& ids, std::string_view what) {
    // The closing message can append these notes unconditionally, since an empty list adds
    // nothing.
    if (ids.empty()) return "";
    // For the ids A1 and B2 and the records-missing note, the text after the line break is "2
    // Surveys delivered in part, records missing: (A1 B2)".
    std::string text = "\r\n" + std::to_string(ids.size()) +
                       (ids.size() == 1 ? " Survey" : " Surveys") + std::string(what) + "(";
    for (size_t k = 0; k < ids.size(); ++k) text += (k > 0 ? " " : "") + ids[k];
    return text + ")";
}

}  // namespace

std::string surveys_read_in_part_text(const std::vector<std::string>& ids) {
    return surveys_text(ids, " delivered in part, records unreadable: ");
}

std::string surveys_cut_short_text(const std::vector<std::string>& ids) {
    return surveys_text(ids, " delivered in part, records missing: ");
}

std::string surveys_bad_positions_text(const std::vector<std::string>& ids) {
    return surveys_text(ids, " delivered in part, records with impossible positions left out: ");
}

std::string surveys_damaged_text_text(const std::vector<std::string>& ids) {
    return surveys_text(ids, " delivered in part, damaged text fields blanked: ");
}

std::string surveys_shift_failed_text(const std::vector<std::string>& ids) {
    return surveys_text(ids, " delivered in part, records not shifted to the datum left out: ");
}

std::string surveys_not_found_text(const std::vector<std::string>& ids) {
    // The number appears twice, once from surveys_text and once here: one id A1 gives "1 Survey
    // SKIPPED: 1 not found on TAMVOK CD/DVD (A1)".
    return surveys_text(ids,
                        " SKIPPED: " + std::to_string(ids.size()) + " not found on TAMVOK CD/DVD ");
}

namespace DOWNLOAD_SUBS {

void GET_ARGS(TamvokInterface& ti, DownloadState& state, RetrievalWorker worker) {
    int16_t count = 0;
    ti.NUM_ARGS(count);
    // The reads below use fixed positions from 1 to 14, so the count has to be right before any of
    // them.
    if (count != kDownloadArgumentCount) {
        ti.fatal("ERROR (DOWNLOAD) INCORRECT NUMBER OF ARGUMENTS", kArgsTitle);
    }
    ArgumentReader reader(ti);
    DOWNLOAD_ARGS& args = state.args;

    std::string swap(6, ' ');
    int16_t swap_length = 0;
    // Position 0 with a name asks for a built-in value instead of a command-line argument.
    ti.GETTHEMARGS(0, "Swap", swap, swap_length);
    state.swap = formats::trim_right(swap) == "SWAP";

    // The key and the work folder first: they make the search folder, after which every
    // error reaches the front-end through the completion file.
    args.SearchKey = reader.text(2, "SEARCH KEY", arg_width::kSearchKey);
    if (args.SearchKey.empty()) reader.refuse("BLANK SEARCH KEY");
    // The key names the search folder and several files, such as the key with ".mgn", so it has to
    // be a single name and not a path.
    if (!platform::is_plain_file_name(args.SearchKey)) {
        reader.refuse("SEARCH KEY IS NOT A PLAIN NAME: " + args.SearchKey);
    }
    args.PathSoft = reader.folder(3, "SOFTWARE FOLDER");
    args.PathWork = reader.folder(4, "WORK FOLDER");
    // PathWork and SearchKey are joined without a separator, so PathWork must already end in its
    // slash. Each fits its own width, but the joined name can still be too long, hence the second
    // length check.
    std::string search_folder = platform::folder_with_slash(args.PathWork + args.SearchKey);
    if (search_folder.size() > arg_width::kFolder) {
        reader.refuse("SEARCH FOLDER LONGER THAN " + std::to_string(arg_width::kFolder) +
                      " CHARACTERS: " + search_folder);
    }
    state.search_folder = search_folder;
    ti.search_folder = search_folder;

    args.DataBase = reader.text(1, "DATABASE ID", arg_width::kDataBase);
    if (args.DataBase.empty()) reader.refuse("BLANK DATABASE ID");
    if (!database_fits_worker(args.DataBase, worker)) {
        reader.refuse("DATABASE " + args.DataBase + " IS NOT A " +
                      (worker == RetrievalWorker::kTisselm ? "TRACKLINE" : "HYDROGRAPHIC OR WYK") +
                      " DATABASE");
    }
    ti.database_id = formats::format_a(args.DataBase, arg_width::kDataBase);

    args.PathUser = reader.folder(5, "OUTPUT FOLDER");
    args.FileUser = reader.text(6, "OUTPUT FILE NAME", arg_width::kFileUser);
    // The check applies whatever the file style, which is read only further down, so "NOTUSED" has
    // to pass it too.
    if (!platform::is_plain_file_name(args.FileUser)) {
        reader.refuse("OUTPUT FILE NAME IS NOT A PLAIN FILE NAME: " + args.FileUser);
    }

    TDownloadOptions& options = args.options;
    // Tells known words from unknown ones in the form that ArgumentReader::word expects of its
    // kind_of.
    auto carter_word = [](std::string_view word) {
        return word == ow::kCarter || word == ow::kNoCarter;
    };
    options.Carter = reader.word(7, "CARTER WORD", arg_width::kCarter, carter_word);
    state.korect = options.Carter == ow::kCarter ? 'y' : 'n';

    options.FileStyle =
        reader.word(8, "FILE STYLE", arg_width::kFileStyle, formats::file_style_kind);
    options.FileType = reader.word(9, "FORMAT", arg_width::kFileType, formats::file_type_kind);
    // file_type_kind knows nothing of the worker, so the format that belongs to one worker needs
    // this second check; it is refused in the same words as an unknown format.
    if (options.FileType == ow::kC77 && worker != RetrievalWorker::kTisselm) {
        reader.refuse("UNKNOWN FORMAT: " + options.FileType);
    }
    // A MapInfo output is a pair, NAME.mid and NAME.mif: the file name is the data file's,
    // given with ".mid" or without an extension.
    if (options.FileType == ow::kMID && options.FileStyle == ow::kSingle) {
        // "LINE" becomes "LINE.mid", "LINE.MID" stays as it is, and "LINE.txt" or "LINE.Mid" is
        // refused. The added four characters can push a name that fitted past its width, so the
        // length is checked again.
        const std::string extension = fs::path(args.FileUser).extension().string();
        if (extension.empty()) {
            args.FileUser += ".mid";
            if (args.FileUser.size() > arg_width::kFileUser) {
                reader.refuse(argument_too_long(6, "OUTPUT FILE NAME", arg_width::kFileUser,
                                                args.FileUser));
            }
        } else if (extension != ".mid" && extension != ".MID") {
            reader.refuse("MAPINFO OUTPUT FILE NAME MUST END IN .mid OR HAVE NO EXTENSION "
                          "(NAME.mid AND NAME.mif ARE WRITTEN): " +
                          args.FileUser);
        }
    }
    options.Fields = reader.mask(10, "FIELD MASK", arg_width::kFields);
    options.HDATUM = reader.word(11, "DATUM", arg_width::kHDatum, formats::datum_kind);
    options.Params = reader.mask(12, "PARAMETER MASK", arg_width::kParams);
    state.parsel = options.Params == ow::kAllParams ? 'n' : 'y';
    options.xyzSign = reader.word(13, "SIGN", arg_width::kXyzSign, formats::depth_sign_kind);
    options.xyzUnits = reader.word(14, "UNITS", arg_width::kXyzUnits, formats::depth_unit_kind);

    std::string path_data(arg_width::kFolder, ' ');
    int16_t path_data_length = 0;
    ti.GETTHEMARGS(0, "PathData", path_data, path_data_length);
    // The padding of the field is trimmed first; otherwise the slash would be placed after the
    // blanks.
    state.PathData = platform::folder_with_slash(formats::trim_right(path_data));

    // This has to come before single_output_input, because the chosen initialisation file is one
    // of the inputs that the output is compared with.
    state.ini_path = choose_ini_path(args.PathSoft);

    // Before any output exists: a single output named like one of the run's inputs would
    // destroy it, and an output folder on a disc volume could replace the survey files the
    // run reads (the maintainer's .c77 re-write goes to a root of its own).
    if (std::optional<fs::path> input = single_output_input(state)) {
        ti.fatal("Output file is an input of this run: " + input->string(),
                 "OUTPUT FILE OPEN ERROR!");
    }
    if (options.FileType != ow::kC77) {
        // The folder is checked for each file style, whereas single_output_input looks at "Single"
        // outputs alone.
        if (std::optional<fs::path> marker = volume_marker_above(args.PathUser)) {
            ti.fatal(
                "Output folder is on a disc volume (" + marker->string() + "): " + args.PathUser,
                "OUTPUT FILE OPEN ERROR!");
        }
    }

    // Diagnostics, asked once every argument is known to be sound.
    state.debug = args.SearchKey.rfind("DEBUG", 0) == 0;
    if (state.debug) {
        std::string answer(6, ' ');
        ti.MESS_BOX("Output Diagnostics to file [KEY].chk?", kArgsTitle, "YESNOCANCELBUTTON2",
                    answer);
        // Cancel ends the run; of the other answers only Yes selects the file, so anything else
        // leaves the diagnostics in the window.
        if (answer == kAnswerCancel) ti.fatal("cancelled by user", kArgsTitle);
        state.diagnostics_to_file = answer == kAnswerYes;
    }
}

std::vector<fs::path> run_input_files(const DownloadState& state) {
    const DOWNLOAD_ARGS& a = state.args;
    std::vector<fs::path> inputs;
    inputs.emplace_back(platform::join(a.PathWork, a.SearchKey + ".mgn"));
    // A database id without a header kind adds no such file to the list; the others are listed all
    // the same. No entry is tested for existence.
    if (std::optional<formats::HeaderKind> kind = formats::header_kind_for_database(a.DataBase)) {
        inputs.emplace_back(platform::join(
            state.search_folder, a.SearchKey + std::string(formats::header_file_extension(*kind))));
    }
    inputs.emplace_back(platform::join(state.search_folder, a.SearchKey + ".hdr"));
    // The chosen path may be the bare file name, so it is resolved to the file it stands for
    // before anyone compares it.
    if (!state.ini_path.empty()) inputs.push_back(platform::resolve_ini_name(state.ini_path));
    return inputs;
}

std::optional<fs::path> volume_marker_above(const fs::path& folder) {
    std::error_code ec;
    // The folder need not exist yet: weakly_canonical resolves the part that does, and the climb
    // passes over the missing levels.
    fs::path at = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) return std::nullopt;
    for (;;) {
        if (fs::is_directory(at, ec)) {
            if (std::optional<fs::path> marker =
                    platform::find_nocase(at, formats::kVolumeMarkerFileName)) {
                // A directory that bears the marker's name does not count, and the search goes on
                // above it.
                if (fs::is_regular_file(*marker, ec)) return marker;
            }
        }
        // The root itself has been looked at by now. For "/mnt/dvd/out" the order is out, dvd, mnt
        // and "/", after which no relative part is left and the loop ends.
        if (!at.has_relative_path()) return std::nullopt;
        at = at.parent_path();
    }
}

// The first match in the order of run_input_files is returned, and GET_ARGS names that file in its
// error message.
std::optional<fs::path> single_output_input(const DownloadState& state) {
    const DOWNLOAD_ARGS& a = state.args;
    if (a.options.file_style() != FileStyleKind::kSingle) return std::nullopt;
    const fs::path output = platform::join(a.PathUser, a.FileUser);
    for (const fs::path& input : run_input_files(state)) {
        if (same_file(output, input)) return input;
    }
    return std::nullopt;
}

void check_results_database(TamvokInterface& ti, const DownloadState& state,
                            std::string first_line) {
    // A line read from a file with CR LF ends keeps its CR. The line is taken by value so that it
    // can be cut here.
    if (!first_line.empty() && first_line.back() == '\r') first_line.pop_back();
    const std::string database = formats::mgn_header_database(first_line);
    if (database != state.args.DataBase) {
        ti.fatal("This program is " + state.args.DataBase + ", SEARCH was " + database,
                 "ERROR, SEARCH WAS DIFFERENT DATABASE");
    }
}

bool open_diagnostics_file(TamvokInterface& ti, DownloadState& state) {
    // Not having asked for a file counts as success, so false means just one thing: the file could
    // not be opened.
    if (!state.diagnostics_to_file) return true;
    fs::path file = platform::join(state.search_folder, state.args.SearchKey + ".chk");
    auto out = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) return false;
    // The state takes ownership before ti receives the bare pointer. The state must therefore
    // outlive the writing of diagnostics, and replacing diagnostics_file would leave ti with a
    // dangling pointer.
    state.diagnostics_file = std::move(out);
    ti.set_diagnostics(state.diagnostics_file.get());
    return true;
}

std::string ini_get(const DownloadState& state, std::string_view section, std::string_view key,
                    std::string_view default_value) {
    return ini_value(state.ini_path, section, key, default_value);
}

bool ini_put(const DownloadState& state, std::string_view section, std::string_view key,
             std::string_view value) {
    // Without an initialisation file the value is not stored, and the caller learns of it only
    // through the result.
    if (state.ini_path.empty()) return false;
    return PUT_INI_STRING(state.ini_path, std::string(section), std::string(key),
                          std::string(value));
}

}  // namespace DOWNLOAD_SUBS

}  // namespace tamvok::retrieval
