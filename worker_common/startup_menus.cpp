/*
 * Builds the menu bar shared by the console programs and opens their help pages. INITIALSETTINGS
 * binds two Help items to MYHELP and QWINMENUHELP; both form their path with help_page_path and
 * hand it to the platform to open, with the console's output stream alongside.
 */
#include "worker_common/startup_menus.h"

#include "formats/fields.h"
#include "platform/paths.h"

namespace tamvok {

using platform::MenuAction;

bool INITIALSETTINGS(platform::Console& console, const HelpPages& help) {
    // Clearing first lets the routine be called again without doubling the items.
    console.clear_menus();
    console.append_menu_item(1, "&File", MenuAction::kTitle);
    console.append_menu_item(1, "E&xit     Ctrl+C", MenuAction::kExit);
    console.append_menu_item(2, "&Edit", MenuAction::kTitle);
    console.append_menu_item(2, "Select &Text", MenuAction::kSelectText);
    console.append_menu_item(2, "Select &All", MenuAction::kSelectAll);
    console.append_menu_item(2, "&Copy", MenuAction::kCopy);
    console.append_menu_item(2, "&Paste", MenuAction::kPaste);
    console.append_menu_item(3, "&State", MenuAction::kTitle);
    console.append_menu_item(3, "&Pause     Ctrl+S", MenuAction::kPause);
    console.append_menu_item(4, "&Window", MenuAction::kTitle);
    console.append_menu_item(4, "&Cascade", MenuAction::kCascade);
    console.append_menu_item(4, "&Tile", MenuAction::kTile);
    console.append_menu_item(4, "&Arrange Icons", MenuAction::kArrangeIcons);
    console.append_menu_item(5, "&Help", MenuAction::kTitle);
    // The lambdas hold references, not copies: the help texts are read when the item is chosen, so
    // values filled in after this call still take effect.
    console.append_menu_item(5, "&Help", MenuAction::kRoutine,
                             [&console, &help] { MYHELP(console, help); });
    console.append_menu_item(5, "&Menu Help", MenuAction::kRoutine,
                             [&console, &help] { QWINMENUHELP(console, help); });
    console.append_menu_item(5, "&About", MenuAction::kAbout);
    return true;
}

std::filesystem::path help_page_path(const HelpPages& help, std::string_view page) {
    std::string_view folder = formats::trim_right(help.path_help);
    size_t first = folder.find_first_not_of(' ');
    // substr would throw for npos, so a blank folder is turned into an empty view first. "
    // /suite/help  " comes out as "/suite/help".
    folder = first == std::string_view::npos ? std::string_view{} : folder.substr(first);
    return platform::join(folder, formats::trim_right(page));
}

void MYHELP(platform::Console& console, const HelpPages& help) {
    platform::open_help_page(help_page_path(help, help.help_page), console.out());
}

void QWINMENUHELP(platform::Console& console, const HelpPages& help) {
    platform::open_help_page(help_page_path(help, kHelpMenus), console.out());
}

}  // namespace tamvok
