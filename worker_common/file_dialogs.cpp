/*
 * Replaces the open and save file dialogs by one question-and-answer loop in the console window.
 * Both public functions go through run_dialog and differ only in the DialogKind, which selects the
 * default flags and heading, the handling of a blank extension, the overwrite question and the
 * extension's cut. Each refused answer leads back to the prompt. The folder and file texts are
 * written only after every check has passed, so a Cancel after several refusals still leaves them
 * as they were.
 */
#include "worker_common/file_dialogs.h"

#include <filesystem>
#include <system_error>

#include "formats/fields.h"
#include "platform/paths.h"

namespace tamvok {

namespace fs = std::filesystem;

namespace {

enum class DialogKind { kOpen, kSave };

bool run_dialog(DialogKind kind, platform::Console& console, std::string& folder,
                std::string& file, const std::string& description, std::string& ext,
                const std::string& title, int32_t flags, const std::string& filter) {
    if (filter.empty()) {
        if (kind == DialogKind::kOpen && formats::trim_right(ext).empty())
            ext = formats::format_a(".*", ext.size());
        // The emptiness test must come first, because front() on an empty view is undefined. A bad
        // extension is only reported; the prompt still follows.
        if (formats::trim_right(ext).empty() || formats::trim_right(ext).front() != '.') {
            console.write_line("ERROR in common dialog extension");
        }
    }
    // Zero means "use the defaults", so a caller cannot ask for no checks by passing 0. The open
    // default 0x1004 contains kOfnFileMustExist; the save default 0x802 is kOfnPathMustExist +
    // kOfnOverwritePrompt.
    if (flags == 0) flags = kind == DialogKind::kOpen ? kOpenFileDefaultFlags : kSaveAsDefaultFlags;

    std::string heading(formats::trim_right(title));
    if (heading.empty()) heading = kind == DialogKind::kOpen ? "Open" : "Save As";
    std::string start(formats::trim_right(folder));
    console.write_line("");
    console.write_line(heading);
    if (filter.empty()) {
        console.write_line("  Files: " + std::string(formats::trim_right(description)) + "  *" +
                           std::string(formats::trim_right(ext)));
    }
    if (!start.empty()) console.write_line("  Folder: " + start);
    if (!formats::trim_right(file).empty())
        console.write_line("  File name: " + std::string(formats::trim_right(file)));

    while (true) {
        std::optional<std::string> answer = console.prompt("Path of the file (empty line cancels): ");
        if (!answer) return false;
        std::string typed(formats::trim_right(*answer));
        // Leading blanks are dropped too, while inner ones stay: "  my data.trk " becomes "my
        // data.trk".
        size_t first = typed.find_first_not_of(' ');
        if (first == std::string::npos) return false;
        typed = typed.substr(first);

        fs::path chosen(typed);
        // With folder "/data/", the answer "a.trk" becomes "/data/a.trk". With a blank folder it
        // stays relative to the process's current directory.
        if (chosen.is_relative() && !start.empty()) chosen = fs::path(start) / chosen;
        // The error_code overloads turn a file system failure into a plain false instead of an
        // exception, so an unreadable path counts as not found.
        std::error_code ec;
        if ((flags & kOfnFileMustExist) != 0 && !fs::is_regular_file(chosen, ec)) {
            console.write_line("File not found: " + chosen.string());
            continue;
        }
        // A bare name has no parent path, so there is no folder to check.
        if ((flags & kOfnPathMustExist) != 0 && chosen.has_parent_path() &&
            !fs::is_directory(chosen.parent_path(), ec)) {
            console.write_line("Folder not found: " + chosen.parent_path().string());
            continue;
        }
        std::string name = chosen.filename().string();
        // A path ending in a slash, such as "/data/", has an empty file name.
        if (name.empty()) {
            console.write_line("Not a file: " + chosen.string());
            continue;
        }
        if (kind == DialogKind::kSave && (flags & kOfnOverwritePrompt) != 0 && fs::exists(chosen, ec)) {
            platform::MessageBoxRequest box;
            box.title = heading;
            box.text = chosen.string() + " already exists.\nDo you want to replace it?";
            box.buttons = platform::BoxButtons::kYesNo;
            box.icon = platform::BoxIcon::kExclamation;
            // An unattended run is given No as its answer, and anything but Yes goes back to the
            // prompt.
            box.unattended = platform::BoxAnswer::kNo;
            if (console.message_box(box) != platform::BoxAnswer::kYes) continue;
        }
        std::string chosen_folder = platform::folder_with_slash(chosen.parent_path().string());
        // Both widths are tested before either output changes, so folder and file can never come
        // from different answers.
        if (chosen_folder.size() > folder.size() || name.size() > file.size()) {
            console.write_line("The path is too long for this program: " + chosen.string());
            continue;
        }
        folder = formats::format_a(chosen_folder, folder.size());
        file = formats::format_a(name, file.size());
        size_t dot = name.rfind('.');
        // The last dot counts: "x.tar.gz" gives ".gz". A name without a dot, or ending in one,
        // leaves ext alone.
        if (dot != std::string::npos && dot + 1 < name.size()) {
            std::string_view extension = std::string_view(name).substr(dot);
            // Opening keeps at most the dot and three characters even in a wider field: ".html"
            // becomes ".htm". Saving keeps as much as ext can hold.
            size_t width = kind == DialogKind::kOpen ? std::min<size_t>(4, ext.size()) : ext.size();
            ext = formats::format_a(extension.substr(0, width), ext.size());
        }
        return true;
    }
}

}  // namespace

bool OPEN_FILE_DIALOG(platform::Console& console, std::string& folder, std::string& file,
                      const std::string& description, std::string& ext, const std::string& title,
                      int32_t flags, const std::string& filter) {
    return run_dialog(DialogKind::kOpen, console, folder, file, description, ext, title, flags,
                      filter);
}

bool SAVEAS_FILE_DIALOG(platform::Console& console, std::string& folder, std::string& file,
                        const std::string& description, std::string& ext,
                        const std::string& title, int32_t flags, const std::string& filter) {
    return run_dialog(DialogKind::kSave, console, folder, file, description, ext, title, flags,
                      filter);
}

}  // namespace tamvok
