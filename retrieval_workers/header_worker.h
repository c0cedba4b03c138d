// The header worker headers (HEADERS_SUBS): writes the header file of a finished search,
// <search folder><key>.h77 / .h88 / .h93 / .h04, from the search results <WORK><key>.mgn
// and the database inventory, survey by survey in the order of the results file, after
// checking that each inventory entry belongs to its listed survey. It can also list the
// headers in its window, and in maintainer mode (a search title beginning "_") write the
// flat header file <key>.hdr and edit the headers (Wyk add date, hydrographic counts).
//
// Command line: search key, software folder, inventory folder, work folder, output kind
// ("LIST" window only, "FILE" header file only, "BOTH"); blanks in folders sent as "?".
// The run ends through the completion file HEAD.FIN in the search folder.
//
// Beyond the bare routine: the output kind "LIST" leaves any header file alone; an unknown
// output kind, an argument longer than its field and a search key that is not a plain name
// are argument errors; an inventory location that lies outside the inventory is an error;
// the header (and flat) file is written as <name>.part in the search folder and takes its
// own name only once the run has completed, so that no partial file is taken for a complete
// one: a run that stops removes its .part files and leaves the files of an earlier run as
// they were.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "formats/command_lines.h"
#include "formats/header_set.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok::retrieval {

// The output kinds of headers.
enum class HeaderOutput { kList, kFile, kBoth };
// "LIST", "FILE", "BOTH"; nothing for any other word.
std::optional<HeaderOutput> header_output_kind(std::string_view word);

// The command line itself: formats/command_lines.h (HeadersWorkerArgs).
using formats::kHeadersArgumentCount;
// The closing and mismatch messages are held in a field of this width, so the completion
// file carries them blank-padded to it.
inline constexpr size_t kHeadersMessageWidth = 240;

// The arguments and what HEADERS_SUBS::GET_ARGS derives from them. Folders keep one
// trailing "/" (at most 96 characters with it); the key at most 8 characters.
struct HeadersArgs {
    std::string SearchKey;
    std::string PathSoft;
    std::string PathInv;
    std::string PathWork;
    std::string out_typ;  // as given, at most 4 characters
    HeaderOutput output = HeaderOutput::kFile;
    std::string search_folder;  // PathWork + key + "/" (PathWork for a blank key)
    // PathSoft + "tamvok_.ini" when its [General] VERSION reads, else "tamvok_.ini" when
    // that one's does, else empty.
    std::string ini_path;
};

namespace HEADERS_SUBS {

// Reads the five arguments and sets ti.search_folder. Fatal (ERROR box, ProgramStop):
// "ERROR, NEED 5 COMMAND LINE ARGUMENTS" under "WIERD ERROR!" (completion file in the
// current folder); a key or folder longer than its field or a key that is not a plain name
// (current folder too); an out_typ longer than 4 characters or other than LIST, FILE, BOTH
// (in the search folder).
void GET_ARGS(TamvokInterface& ti, HeadersArgs& args);

// Writes the header to the window under the captions of its layout: for every line with a
// caption the caption (PRINT_HEADING) then the line (PRINT_DATA), the other lines bare;
// then an empty line.
void HEAD_LIST(TamvokInterface& ti, formats::HeaderKind kind,
               const formats::HEADER_RECORD_SET& header);

// Appends the 24 lines to the header file. A write error: ERROR "ERROR in
// MGD77/HYD93/ARO88/WYK04 Header File-Write" under "Notify VASK!".
void HEAD_FILE(TamvokInterface& ti, formats::HeaderFileWriter& file,
               const formats::HEADER_RECORD_SET& header);

// Appends the survey's flat line (with the trackline extra fields when given) and CR LF.
// A write error: ERROR "ERROR in MGD77/HYD93/WYK04 Header FlatFile-Write" under
// "Notify VASK!".
void HEAD_FLATFILE(TamvokInterface& ti, std::ofstream& flat, const formats::FlatHeaderLine& line);

}  // namespace HEADERS_SUBS

// The whole run of headers, from the help page to the closing box (which ends it with
// ProgramStop).
void run_headers(TamvokInterface& ti);

}  // namespace tamvok::retrieval
