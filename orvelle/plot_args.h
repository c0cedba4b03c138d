// The plot worker's command line and the run settings it gives: search key, software,
// inventory, work and coastline folders, framing word, colour word, parameter word and,
// with twelve arguments, the north, south, west and east limits of every frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/command_lines.h"
#include "orvelle/projection.h"
#include "worker_common/tamvok_interface.h"

namespace tamvok::orvelle {


inline constexpr std::string_view kWrongArgumentCount =
    "ERROR, Wrong Number of Command Line Arguments!";
inline constexpr std::string_view kWrongArgumentCountTitle = "MUST HAVE EITHER 8 OR 12 ARGUMENTS!";
inline constexpr std::string_view kEmptyKey = "ERROR, EMPTY KEY!";
inline constexpr std::string_view kEmptyKeyTitle = "Go BACK and fill in Search Key field!";
inline constexpr std::string_view kDebugQuestion = "Output Diagnostics to file [KEY].chk?";
inline constexpr std::string_view kDebugTitle = "TAMVOK Search";

struct PlotSettings {
    std::string key;  // trimmed, at most 8 characters
    std::string soft_folder;
    std::string inventory_folder;
    std::string work_folder;
    std::string coast_folder;
    std::string search_folder;     // work folder + key + "/"
    std::string framing = "SING";  // 4 characters, as given
    std::string colour = "mono";   // 4 characters, as given
    std::string parameter;         // 12 characters, as given
    FrameLimits limits;            // given limits (twelve arguments)
    bool limits_given = false;
    bool debug = false;  // the key begins "DEBUG"
    bool diagnostics_to_file = false;
    // The initialisation file: the software folder's tamvok_.ini when its [General] VERSION
    // reads, else the bare name when the suite's search finds one, else empty.
    std::string ini_path;

    // The key, the framing, colour and parameter words without trailing blanks.
    std::string framing_word() const;
    std::string colour_word() const;
    std::string parameter_word() const;
};

// Reads the eight or twelve arguments into settings and sets the interface's search folder.
// Fatal errors: an argument count other than 8 or 12, a key that is longer than 8 characters
// or not a plain name, a folder longer than its field (all before the search folder is
// known), a limit that does not read as a number or limits outside the globe. A key
// beginning "DEBUG" asks where the diagnostics go ("CANCEL" stops at once, without a
// completion file). A blank key is refused after that, as "ERROR, EMPTY KEY!".
void GET_ARGS(TamvokInterface& ti, PlotSettings& settings);

// The initialisation file a worker uses, chosen from its software folder.
std::string choose_plot_ini_path(std::string_view software_folder);

}  // namespace tamvok::orvelle
