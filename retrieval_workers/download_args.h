// The retrieval workers' shared arguments and run state (DOWNLOAD_SUBS): the fourteen
// command-line arguments DOWNLOAD_ARGS that the front-end passes to Ferrow and Tisselm,
// the eight download option words TDownloadOptions among them, and what GET_ARGS derives
// from them for the rest of the run (search folder, diagnostics choice, flags, the data
// folder on the disc volumes and the initialisation file).
//
// Command line: database id, search key, software folder, work folder, output folder,
// output file name ("NOTUSED" unless the file style is "Single"), Carter word, file style,
// output format, field mask, horizontal datum, parameter mask, depth sign, depth unit.
// Blanks inside the folder and file-name arguments arrive as "?".
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/binary.h"
#include "formats/command_lines.h"
#include "numerics/area_geometry.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok::retrieval {

// The two workers that share the routines; each accepts the database kinds and output
// formats of its own.
enum class RetrievalWorker {
    kFerrow,   // hydrographic ("hyd") and Wyk ("wyk") databases
    kTisselm,  // trackline databases ("trk", including "trkm")
};

// The command line itself (DOWNLOAD_ARGS, TDownloadOptions, the option words and the
// argument widths) is shared with the front-end in formats/command_lines.h.
namespace arg_width = formats::download_arg_width;
namespace option_word = formats::download_word;
using formats::DatumKind;
using formats::DepthSign;
using formats::DepthUnit;
using formats::DOWNLOAD_ARGS;
using formats::FileStyleKind;
using formats::FileTypeKind;
using formats::kDownloadArgumentCount;
using formats::TDownloadOptions;

// The module state of DOWNLOAD_SUBS: written by GET_ARGS, SORTEM and LOAD_CD, read by the
// drivers.
struct DownloadState {
    DOWNLOAD_ARGS args;
    std::string search_folder;         // PathWork + SearchKey + "/"
    bool debug = false;                // the search key begins "DEBUG"
    bool diagnostics_to_file = false;  // the user chose <key>.chk
    bool swap = false;                 // byte-swap switch: the built-in "Swap" reads "SWAP"
    char korect = 'n';                 // 'y' when the Carter word is "CARTER"
    char parsel = 'n';                 // 'y' unless the parameter mask is "11111111"
    // The folder of the survey files: at first the built-in "c:/c77/0000/" (trackline) or
    // "c:/b93/0000/" (hydrographic, Wyk); LOAD_CD puts the volume's folder in front of its
    // last nine characters (the format folder and the 4-character volume folder).
    std::string PathData;
    // The initialisation file for the rest of the run: PathSoft + "tamvok_.ini" when its
    // [General] VERSION can be read, else "tamvok_.ini" (found in the suite's usual
    // places) when VERSION can be read there, else empty: no file, every read gives its
    // default and every write fails.
    std::string ini_path;

    // Set by LOAD_CD: the volume located last and the folder that holds its marker.
    std::optional<std::string> current_volume;
    std::string volume_folder;

    // Set by SORTEM.
    POLYGON_LIST polygons;

    // The diagnostics file while open (open_diagnostics_file).
    std::unique_ptr<std::ofstream> diagnostics_file;
};

// True when a and b are one file: std::filesystem::equivalent when both exist, else their
// absolute, normalised paths with links resolved are equal.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);
// True when path names the open file (the same device and inode); a path that names no
// file names none.
bool names_file(const std::filesystem::path& path, const formats::BinaryFile& file);

// The closing message's note of the surveys delivered in part because records could not be
// read ("\r\n<n> Survey(s) delivered in part, records unreadable: (<ids>)"); "" for none.
std::string surveys_read_in_part_text(const std::vector<std::string>& ids);
// The closing message's notes of the surveys delivered in part because their file ends
// before the records the search results name ("records missing"), because records lie at
// positions no survey can have ("records with impossible positions left out"), or because
// text fields held damaged bytes ("damaged text fields blanked"); "" for none. Each reads
// "\r\n<n> Survey(s) delivered in part, <why>: (<ids>)".
std::string surveys_cut_short_text(const std::vector<std::string>& ids);
std::string surveys_bad_positions_text(const std::vector<std::string>& ids);
std::string surveys_damaged_text_text(const std::vector<std::string>& ids);
// The same for surveys with records whose position the datum conversion could not shift
// ("records not shifted to the datum left out").
std::string surveys_shift_failed_text(const std::vector<std::string>& ids);
// The closing message's note of the surveys skipped because their file is not on the disc
// ("\r\n<n> Survey(s) SKIPPED: <n> not found on TAMVOK CD/DVD (<ids>)"); "" for none.
std::string surveys_not_found_text(const std::vector<std::string>& ids);

namespace DOWNLOAD_SUBS {

// Reads the fourteen arguments into state (the nine option results of the routine:
// FileStyle, parsel, Params, FileType, Fields, korect, HDATUM, xyzSign and xyzUnits are
// state.args.options, state.parsel and state.korect). Also sets ti.database_id and
// ti.search_folder, so that the completion file goes into the search folder from then on.
// Call right after TITLE_BOX.
//
// Fatal argument errors (an ERROR box and ProgramStop), messages under "TAMVOK Search":
//   "ERROR (DOWNLOAD) INCORRECT NUMBER OF ARGUMENTS" for anything but 14 arguments;
//   a search key that is blank, too long or not a plain name, a software or work folder or
//   a search folder too long; these come before the search folder is known, so their
//   completion file lands in the current folder; then, with the completion file in the
//   search folder: a blank, over-long or foreign
//   database id (Ferrow: "hyd"/"wyk", Tisselm: "trk"), an output file name that is not a
//   plain file name, an argument longer than its field, an unknown Carter word, file
//   style, format (dfC77 for Tisselm only), datum, sign or unit, a mask that is not made of
//   "0" and "1" or is shorter than its field, a "Single" MapInfo file name with an
//   extension other than ".mid" (one without an extension gets ".mid": NAME.mid and
//   NAME.mif are written).
// A "Single" output that would overwrite one of the run's own input files (see
// single_output_input) is refused with an ERROR "Output file is an input of this run:
// <input file>" before anything is written.
// A search key beginning "DEBUG" asks "Output Diagnostics to file [KEY].chk?" (default
// No): Yes sends diagnostics to the file (the driver opens it, open_diagnostics_file), No
// keeps them in the window, Cancel ends with an ERROR completion "cancelled by user".
void GET_ARGS(TamvokInterface& ti, DownloadState& state, RetrievalWorker worker);

// The files the run reads that an output must never overwrite: the search results
// <work folder><key>.mgn, the header file of the database's kind <search folder><key>.h77
// (.h93, .h04...) and the flat header file <key>.hdr beside it, and the initialisation
// file in use (when there is one).
std::vector<std::filesystem::path> run_input_files(const DownloadState& state);

// The input of the run (run_input_files) that the "Single" output file would overwrite;
// nothing when none, or when the file style is not "Single". Files are the same when
// std::filesystem::equivalent says so (both exist) or when their absolute, normalised
// paths, links resolved, are equal (either does not exist yet).
std::optional<std::filesystem::path> single_output_input(const DownloadState& state);

// The disc volume marker (cdrrux.vol, any case) in folder or the nearest folder above it
// that holds one; nothing when folder lies on no disc volume.
std::optional<std::filesystem::path> volume_marker_above(const std::filesystem::path& folder);

// The first line of the search results file (a CR at its end cut) must name the worker's
// database in its header; else an ERROR "This program is <id>, SEARCH was <id>".
void check_results_database(TamvokInterface& ti, const DownloadState& state,
                            std::string first_line);

// Opens <search folder><key>.chk (created or replaced) and sends the diagnostics there when
// the user chose the file. False when it cannot be opened (diagnostics stay in the window).
bool open_diagnostics_file(TamvokInterface& ti, DownloadState& state);

// [section] key of the run's initialisation file (trailing blanks cut); default_value when
// there is no file, no such key or the value cannot be read.
std::string ini_get(const DownloadState& state, std::string_view section, std::string_view key,
                    std::string_view default_value = "");
// Writes [section] key = value into the run's initialisation file; false when there is no
// file or it cannot be written.
bool ini_put(const DownloadState& state, std::string_view section, std::string_view key,
             std::string_view value);

}  // namespace DOWNLOAD_SUBS

// Argument position (from 1) read through GETTHEMARGS into a field as wide as the argument
// itself, so that nothing is cut here (the callers check the widths); trailing blanks cut.
std::string read_argument(const TamvokInterface& ti, int32_t position);
// The refusal of an argument longer than its field: "ARGUMENT <position> (<name>) LONGER
// THAN <width> CHARACTERS: <value>".
std::string argument_too_long(int32_t position, std::string_view name, size_t width,
                              std::string_view value);

// The initialisation file a worker uses, chosen from its software folder as GET_ARGS does.
std::string choose_ini_path(std::string_view software_folder);
// [section] key of an initialisation file as chosen by choose_ini_path (trailing blanks
// cut, never cut to a width); default_value when the path is empty, the key is missing or
// the value cannot be read.
std::string ini_value(const std::string& ini_path, std::string_view section, std::string_view key,
                      std::string_view default_value = "");

}  // namespace tamvok::retrieval
