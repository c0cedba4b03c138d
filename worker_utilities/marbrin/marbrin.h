// Marbrin, the header/data utility: takes one finished search, finds the header file of
// its surveys in the search folder, and in one pass over the headers joins each header with
// the survey's retrieved data records (one data file of the whole search, or one per
// survey), writes each header to a file of its own, or writes each header as an HTML page.
//
// The kind of headers follows the search's database id (the header line of the search
// results file): trackline searches have MGD77 headers (.h77) and data (.a77), hydrographic
// searches HYD93 headers (.h93) and data (.a93), ARO88 searches ARO88 headers (.h88), which
// can only be split. Every output is written under a temporary name and takes its own name
// only when complete; an output never replaces the header file or data file being read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "formats/header_set.h"
#include "platform/console.h"

namespace tamvok::utilities::marbrin {

// What a kind of header brings with it.
struct DataKind {
    std::string_view name;              // "MGD77", "HYD93" or "ARO88"
    std::string_view header_extension;  // ".h77", ".h93", ".h88"
    std::string_view data_extension;    // ".a77", ".a93"; empty for ARO88
    std::string_view join_extension;    // ".m77", ".c93", ".h88"
    int record_width = 0;               // 120, 37; 0 for ARO88
    int id_column = 0;                  // the survey id's first column in a data record
};

// The kind of a database id (its first three letters, any case); nothing for a database
// whose headers this program does not handle (Wyk, unknown ids).
std::optional<DataKind> data_kind_for_database(std::string_view database_id);

// The search key of a search results file name: the name must be a dot at position 2 or
// later followed by exactly ".mgn" (lower case) and nothing else; the key is the text
// before the dot (at most 8 characters).
std::optional<std::string> search_key_of(std::string_view file_name);

// A name made from header text as a plain file name: blanks cut at both ends, "/", "\" and
// control characters turned into "_", a name of dots only made of "_". Nothing when the
// text is blank.
std::optional<std::string> plain_name(std::string_view text);

// The 1920 characters of a header as lines of record_length characters (80, 120 or
// 1920), each followed by CR LF.
std::string header_records(const formats::HEADER_RECORD_SET& header, int record_length);

// The whole run, from the help page and title box to the closing lines. Ends normally when
// the job is done; stops (ProgramStop) on a cancelled dialog, at the end of input and
// after a failure written in the window.
void run_marbrin(platform::Console& console);

}  // namespace tamvok::utilities::marbrin
