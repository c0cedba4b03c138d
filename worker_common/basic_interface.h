// Start of the worker utilities (Marbrin, Nembra, Solvech, Zindle): end-of-program texts,
// the initialisation file, the About text and the program's text window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "worker_common/program_stop.h"

namespace tamvok {

class BasicInterface {
public:
    explicit BasicInterface(platform::Console& console) : console_(console) {}

    // Finds tamvok_.ini (the first file of the utilities' search list whose [General]
    // VERSION is present), sets the About text to the title, " Ver. " and the version, and
    // opens the text window. Without an initialisation file it reports "STOP, I could not
    // find the tamvok_.ini file" and throws ProgramStop.
    void TITLE_BOX(const std::string& title, const std::string& short_title);

    std::string ini_path = std::string(255, ' ');
    int16_t ini_path_length = 0;
    std::string version = std::string(6, ' ');
    std::string short_title = std::string(48, ' ');
    std::string about_text = std::string(81, ' ');

    platform::Console& window() { return console_; }

private:
    platform::Console& console_;
};

}  // namespace tamvok
