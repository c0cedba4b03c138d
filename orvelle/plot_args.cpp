#include "orvelle/plot_args.h"

#include <cmath>

#include "formats/command_lines.h"
#include "formats/fields.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "worker_common/ini_routines.h"

namespace tamvok::orvelle {

namespace {

namespace width = plot_arg_width;

constexpr std::string_view kArgsTitle = "TAMVOK Postscript Plots";
// Room for a VERSION read while choosing the initialisation file.
constexpr size_t kIniValueRoom = 4096;

// Argument position (from 1) in full, every "?" turned into a blank, trailing blanks cut.
std::string argument(const TamvokInterface& ti, int32_t position) {
    const size_t room = ti.args().size() >= static_cast<size_t>(position)
                            ? ti.args()[static_cast<size_t>(position) - 1].size()
                            : 0;
    std::string field(room, ' ');
    int16_t length = 0;
    ti.GETTHEMARGS(position, "", field, length);
    return std::string(formats::trim_right(field));
}

[[noreturn]] void refuse(TamvokInterface& ti, const std::string& message) {
    ti.fatal(message, kArgsTitle);
}

std::string folder_argument(TamvokInterface& ti, int32_t position, std::string_view name) {
    std::string folder = formats::folder_argument(argument(ti, position));
    if (folder.size() > width::kFolder) {
        refuse(ti, "ERROR, ARGUMENT " + std::to_string(position) + " (" + std::string(name) +
                       ") LONGER THAN " + std::to_string(width::kFolder) +
                       " CHARACTERS: " + folder);
    }
    return folder;
}

// A limit argument cut to its field and read as a real (an explicit point honoured).
double limit_argument(TamvokInterface& ti, int32_t position, std::string_view name, size_t field) {
    const std::string text = formats::format_a(argument(ti, position), field);
    const std::optional<double> value = formats::read_real(text, 1, static_cast<int>(field));
    if (!value || !std::isfinite(*value) || formats::trim(text).empty()) {
        refuse(ti, "ERROR, Bad Plot Limit " + std::string(name) + ": " +
                       std::string(formats::trim(text)));
    }
    return *value;
}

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

    // The key and the work folder first: they make the search folder, after which every
    // error reaches the front-end through the completion file.
    s.key = argument(ti, 1);
    if (s.key.size() > width::kKey) {
        refuse(ti, "ERROR, Bad Search Key (more than 8 characters): " + s.key);
    }
    if (!s.key.empty() && !platform::is_plain_file_name(s.key)) {
        refuse(ti, "ERROR, Bad Search Key (not a plain name): " + s.key);
    }
    s.soft_folder = folder_argument(ti, 2, "PathSoft");
    s.inventory_folder = folder_argument(ti, 3, "PathInv");
    s.work_folder = folder_argument(ti, 4, "PathWork");
    s.coast_folder = folder_argument(ti, 5, "PathCoast");
    s.search_folder = platform::folder_with_slash(s.work_folder + s.key);
    if (s.search_folder.size() > width::kFolder) {
        refuse(ti, "ERROR, SEARCH FOLDER LONGER THAN " + std::to_string(width::kFolder) +
                       " CHARACTERS: " + s.search_folder);
    }
    ti.search_folder = s.search_folder;

    s.framing = formats::format_a(argument(ti, 6), width::kFraming);
    s.colour = formats::format_a(argument(ti, 7), width::kColour);
    s.parameter = formats::format_a(argument(ti, 8), width::kParameter);

    s.limits_given = count == 12;
    if (s.limits_given) {
        FrameLimits& l = s.limits;
        l.north = limit_argument(ti, 9, "TOP", width::kLatitude);
        l.south = limit_argument(ti, 10, "BOT", width::kLatitude);
        l.west = limit_argument(ti, 11, "EFT", width::kLongitude);
        l.east = limit_argument(ti, 12, "RIT", width::kLongitude);
        // A box given east before west lies across 180 degrees.
        if (l.east < l.west) l.east += 360;
        if (l.north < l.south || l.north > 90 || l.south < -90 || l.west < -360 || l.east > 720 ||
            l.east - l.west > 360) {
            refuse(ti, "ERROR, Bad Plot Limits: north " + formats::format_f(l.north, 8, 3) +
                           " south " + formats::format_f(l.south, 8, 3) + " west " +
                           formats::format_f(l.west, 8, 3) + " east " +
                           formats::format_f(l.east, 8, 3));
        }
        l.dateline = l.east > 180;
    }

    s.debug = s.key.rfind("DEBUG", 0) == 0;
    if (s.debug) {
        std::string answer(6, ' ');
        ti.MESS_BOX(kDebugQuestion, kDebugTitle, "YESNOCANCELBUTTON2", answer);
        if (answer == kAnswerCancel) throw ProgramStop{kExitError};
        s.diagnostics_to_file = answer == kAnswerYes;
    }
    s.ini_path = choose_plot_ini_path(s.soft_folder);
    if (s.key.empty()) ti.fatal(kEmptyKey, kEmptyKeyTitle);
}

}  // namespace tamvok::orvelle
