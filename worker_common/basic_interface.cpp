/*
 * Prepares a program's console before its work starts: the end texts, the initialisation file, the
 * About text and then the window. TITLE_BOX tries the utilities' search list through
 * GET_INI_STRING and settles on the first file that yields a VERSION, leaving its path and version
 * in the object's public fields. If none does, it throws ProgramStop, so the window is opened only
 * after a successful search.
 */
#include "worker_common/basic_interface.h"

#include "formats/fields.h"
#include "platform/profile.h"
#include "worker_common/ini_routines.h"

namespace tamvok {

void BasicInterface::TITLE_BOX(const std::string& title, const std::string& short_title_in) {
    short_title = formats::format_a(short_title_in, 48);
    // Set ahead of the search, so the end texts are already in place if the search ends in
    // ProgramStop.
    console_.set_end_texts(
        std::string(formats::trim_right(short_title)) + " Ended!\r\n\r\nProgram Status=",
        "\r\n\r\nClose Program Window Now?");

    bool found = false;
    for (const auto& candidate : platform::ini_search_list(platform::ProgramKind::kUtility)) {
        // The version is a six-character field: a longer VERSION is cut, as the profile
        // read into its answer buffer cuts it.
        std::string value(80, ' ');
        int16_t length = 0;
        try {
            // The default "5.0" never reaches version: GET_INI_STRING returns false when it falls
            // back on it, and the loop moves to the next file.
            if (GET_INI_STRING(candidate.string(), "General", "VERSION", "5.0", value, length)) {
                formats::assign_checked(ini_path, candidate.string(),
                                        "The initialisation file's path");
                ini_path_length = static_cast<int16_t>(formats::trim_right(ini_path).size());
                version = formats::format_a(value, 6);
                found = true;
                break;
            }
        } catch (const formats::FieldTooLong&) {
            // A path too long for its field is not a usable initialisation file.
        }
    }
    if (!found) {
        platform::MessageBoxRequest box;
        box.title = "INSTALL ERROR!";
        box.text = "STOP, I could not find the tamvok_.ini file";
        box.icon = platform::BoxIcon::kStop;
        console_.message_box(box);
        console_.write_line("STOP, I could not find the tamvok_.ini file");
        console_.write_line("INSTALL ERROR");
        throw ProgramStop{1};
    }

    // The 81 characters hold a title of up to 69: 69 + 6 for " Ver. " + 6 for the version. A
    // longer title pushes the end of the version out.
    about_text =
        formats::format_a(std::string(formats::trim_right(title)) + " Ver. " + version, 81);
    console_.set_about_text(formats::trim_right(about_text));
    console_.open_window(formats::trim_right(short_title));
}

}  // namespace tamvok
