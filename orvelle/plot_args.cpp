/*
 * Fills the plot settings from a command line of 8 or 12 arguments and refuses values that do not
 * fit. The arguments are parsed together, then the key and folders are checked and give the search
 * folder, which the interface receives before the limits are judged. The debug question and the
 * choice of initialisation file follow. Errors found here end the run through fatal, so later
 * steps can rely on earlier checks.
 */
#include "orvelle/plot_args.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "formats/command_lines.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "worker_common/ini_routines.h"

namespace tamvok::orvelle {

namespace {

namespace width = formats::plot_arg_width;

constexpr std::string_view kArgsTitle = "TAMVOK Postscript Plots";
// Room for a VERSION read while choosing the initialisation file.
constexpr size_t kIniValueRoom = 4096;

// The noreturn mark holds only as long as fatal does not come back.
[[noreturn]] void refuse(TamvokInterface& ti, const std::string& message) {
    ti.fatal(message, kArgsTitle);
}

// Hands the folder back unchanged; position and name serve the message alone.
std::string checked_folder(TamvokInterface& ti, const std::string& folder, int position,
                           std::string_view name) {
    if (folder.size() > width::kFolder) {
        refuse(ti, "ERROR, ARGUMENT " + std::to_string(position) + " (" + std::string(name) +
                       ") LONGER THAN " + std::to_string(width::kFolder) +
                       " CHARACTERS: " + folder);
    }
    return folder;
}

struct LimitArgument {
    const char* name;
    size_t width;
};
// The order must match the last four arguments, as GET_ARGS uses k for both.
constexpr LimitArgument kLimitArguments[4] = {{"TOP", width::kLatitude},
                                              {"BOT", width::kLatitude},
                                              {"EFT", width::kLongitude},
                                              {"RIT", width::kLongitude}};

}  // namespace

std::string PlotSettings::framing_word() const {
    return std::string(formats::trim_right(framing));
}
std::string PlotSettings::colour_word() const {
    return std::string(formats::trim_right(colour));
}
std::string PlotSettings::parameter_word() const {
    return std::string(formats::trim_right(parameter));
}

// Only the presence of VERSION counts; its value is dropped. The software folder is tried before
// the bare file name, and an empty result means that neither has it.
std::string choose_plot_ini_path(std::string_view software_folder) {
    auto has_version = [](const std::string& file) {
        std::string value(kIniValueRoom, ' ');
        int16_t length = 0;
        try {
            return GET_INI_STRING(file, "General", "VERSION", " ", value, length);
        } catch (const formats::FieldTooLong&) {
            return true;  // a VERSION that is there, only too long for the field
        }
    };
    const std::string in_software = platform::join(software_folder, platform::kIniFileName);
    if (has_version(in_software)) return in_software;
    const std::string bare(platform::kIniFileName);
    if (has_version(bare)) return bare;
    return "";
}

void GET_ARGS(TamvokInterface& ti, PlotSettings& s) {
    int16_t count = 0;
    ti.NUM_ARGS(count);
    if (count != 8 && count != 12) ti.fatal(kWrongArgumentCount, kWrongArgumentCountTitle);

    // The arguments read through the command-line structure the front-end builds them from.
    // A limit that is no number is refused once the search folder is known.
    formats::PlotWorkerArgs a;
    std::optional<std::string> bad_limit;
    try {
        a = formats::PlotWorkerArgs::from_command_line(ti.args());
    } catch (const formats::FormatError&) {
        // A bad limit makes the whole parse fail, so the first eight arguments are parsed again
        // for the key and folders. The loop then looks for the first limit that does not read,
        // such as BOT at k = 1, and keeps its name and text for the message.
        const std::vector<std::string> first_eight(ti.args().begin(), ti.args().begin() + 8);
        a = formats::PlotWorkerArgs::from_command_line(first_eight);
        for (size_t k = 0; k < 4 && !bad_limit; ++k) {
            const std::string& arg = ti.args()[8 + k];
            if (!formats::plot_limit_from_argument(arg, kLimitArguments[k].width)) {
                const std::string field =
                    formats::queries_as_blanks(std::string_view(arg).substr(
                        0, std::min(arg.size(), kLimitArguments[k].width)));
                bad_limit = std::string(kLimitArguments[k].name) + ": " +
                            std::string(formats::trim(field));
            }
        }
    }

    // The key and the work folder first: they make the search folder, after which every
    // error reaches the front-end through the completion file.
    s.key = a.search_key;
    if (s.key.size() > width::kSearchKey) {
        refuse(ti, "ERROR, Bad Search Key (more than 8 characters): " + s.key);
    }
    // An empty key is let through here and gets its own message at the end of the routine.
    if (!s.key.empty() && !platform::is_plain_file_name(s.key)) {
        refuse(ti, "ERROR, Bad Search Key (not a plain name): " + s.key);
    }
    s.soft_folder = checked_folder(ti, a.software_folder, 2, "PathSoft");
    s.inventory_folder = checked_folder(ti, a.inventory_folder, 3, "PathInv");
    s.work_folder = checked_folder(ti, a.work_folder, 4, "PathWork");
    s.coast_folder = checked_folder(ti, a.coast_folder, 5, "PathCoast");
    // Folder and key are joined without a separator, so the work folder must bring its own: work/
    // and AB12 give work/AB12/.
    s.search_folder = platform::folder_with_slash(s.work_folder + s.key);
    // Two parts that fit alone can be too long together.
    if (s.search_folder.size() > width::kFolder) {
        refuse(ti, "ERROR, SEARCH FOLDER LONGER THAN " + std::to_string(width::kFolder) +
                       " CHARACTERS: " + s.search_folder);
    }
    ti.search_folder = s.search_folder;

    // These are kept at fixed widths; the _word methods give them without the trailing blanks.
    s.framing = formats::format_a(a.framing, width::kFraming);
    s.colour = formats::format_a(a.colour, width::kColour);
    s.parameter = formats::format_a(a.parameter, width::kParameter);

    if (bad_limit) refuse(ti, "ERROR, Bad Plot Limit " + *bad_limit);
    s.limits_given = a.limits.has_value();
    if (s.limits_given) {
        FrameLimits& l = s.limits;
        l.north = a.limits->north_deg;
        l.south = a.limits->south_deg;
        l.west = a.limits->west_deg;
        l.east = a.limits->east_deg;
        // A box given east before west lies across 180 degrees.
        if (l.east < l.west) l.east += 360;
        // This comes after the shift, so 170 to -170 is judged as 170 to 190, a width of 20.
        // Comparisons with NaN are false, so the range tests alone would let it pass; hence
        // isfinite.
        if (!std::isfinite(l.north) || !std::isfinite(l.south) || !std::isfinite(l.west) ||
            !std::isfinite(l.east) || l.north < l.south || l.north > 90 || l.south < -90 ||
            l.west < -360 || l.east > 720 || l.east - l.west > 360) {
            refuse(ti, "ERROR, Bad Plot Limits: north " + formats::format_f(l.north, 8, 3) +
                           " south " + formats::format_f(l.south, 8, 3) + " west " +
                           formats::format_f(l.west, 8, 3) + " east " +
                           formats::format_f(l.east, 8, 3));
        }
        // Also true for limits given beyond 180 directly, such as 185 to 200.
        l.dateline = l.east > 180;
    }

    // A test of the first five letters, so DEBUG1 counts too.
    s.debug = s.key.rfind("DEBUG", 0) == 0;
    if (s.debug) {
        std::string answer(6, ' ');
        ti.MESS_BOX(kDebugQuestion, kDebugTitle, "YESNOCANCELBUTTON2", answer);
        // Cancel ends the run with an error exit. Of the other answers, yes turns
        // diagnostics_to_file on and the rest leave it off.
        if (answer == kAnswerCancel) throw ProgramStop{kExitError};
        s.diagnostics_to_file = answer == kAnswerYes;
    }
    s.ini_path = choose_plot_ini_path(s.soft_folder);
    if (s.key.empty()) ti.fatal(kEmptyKey, kEmptyKeyTitle);
}

}  // namespace tamvok::orvelle
