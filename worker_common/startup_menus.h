// Start-up of the console-window programs: the suite's five menus and the two help
// actions of the Help menu.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tamvok {

// What the help items need: the help folder ([Path] HELP, 96 characters) and the program's
// own help page (24 characters). Each main program fills them before its work starts.
struct HelpPages {
    std::string path_help = std::string(96, ' ');
    std::string help_page = std::string(24, ' ');
};

// Help pages of the console-window programs.
inline constexpr std::string_view kHelpSearch = "help_sea.htm";
inline constexpr std::string_view kHelpDownload = "help_dld.htm";
inline constexpr std::string_view kHelpHeaders = "help_hds.htm";
inline constexpr std::string_view kHelpPlot = "help_plt.htm";
inline constexpr std::string_view kHelpMarbrin = "help_mrb.htm";
inline constexpr std::string_view kHelpGrids = "help.htm";
inline constexpr std::string_view kHelpMenus = "help_qw.htm";

// Replaces the menu bar by File, Edit, State, Window and Help; always true.
// help must outlive the console's menus.
bool INITIALSETTINGS(platform::Console& console, const HelpPages& help);

// The path of a page in the help folder (a blank folder leaves the bare page name).
std::filesystem::path help_page_path(const HelpPages& help, std::string_view page);

// Opens the program's own help page.
void MYHELP(platform::Console& console, const HelpPages& help);
// Opens the page that explains the menus.
void QWINMENUHELP(platform::Console& console, const HelpPages& help);

}  // namespace tamvok
