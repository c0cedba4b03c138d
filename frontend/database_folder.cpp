/*
 * Builds the list of databases from the initialisation file and resolves a database id, or COAST,
 * to a folder that holds its marker file. The stored folder is tested first; a path on the set-up
 * disc is then looked for on the mounted volumes, and an open dialog is the last resort. For
 * anything but COAST the list must be built beforehand, because an id that is not in it is
 * refused. The initialisation file is the state that lasts between calls: a folder that differs
 * from the stored one is written back and flushed.
 */
#include "frontend/database_folder.h"

#include <QFileDialog>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "formats/fields.h"
#include "platform/paths.h"
#include "platform/volume_roots.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/prompter.h"

namespace tamvok::frontend {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    // std::toupper is undefined for negative values, which a plain char above 127 can give, hence
    // the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool exists_in(const std::string& folder, const std::string& file) {
    std::error_code ec;
    // A blank folder must fail here, or the bare file name would be looked up in the working
    // directory. With the error_code a missing folder gives false instead of an exception.
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / file, ec);
}

// The set-up disc's "tmvk/" folder holding the file, on the mounted volumes.
std::string find_on_volumes(const std::string& file) {
    // The first volume that has the file wins; an empty result tells the caller that none did.
    for (const std::string& root : platform::volume_candidate_folders()) {
        if (auto found = platform::find_nocase(root, "tmvk/" + file)) {
            return platform::folder_with_slash(found->parent_path().string());
        }
    }
    return {};
}

// Three letters and three letters or digits, as the suite names databases.
bool is_database_id(std::string_view id) {
    if (id.size() != 6) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(id[i]);
        // The position picks the test: "trk001" passes, while "tr1001" fails at index 2, where a
        // letter is required.
        if (i < 3 ? !std::isalpha(c) : !std::isalnum(c)) return false;
    }
    return true;
}

}  // namespace

int DatabaseList::find(std::string_view id) const {
    const std::string wanted = upper(id);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (upper(ids[i]) == wanted) return static_cast<int>(i);
    }
    return -1;
}

DatabaseList searchable_databases() {
    DatabaseList list;
    std::vector<std::string> names, values;
    windowed::ReadIniSection("DataBase", names, values);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string id = upper(formats::trim(names[i]));
        // substr(0, 3) of a shorter key gives what there is, so the prefix can be taken before the
        // length is checked.
        const std::string prefix = lower(id.substr(0, 3));
        if (!is_database_id(id)) continue;
        if (prefix != "trk" && prefix != "hyd" && prefix != "wyk" && prefix != "aro") continue;
        list.ids.push_back(id);
        list.names.push_back(values[i]);
    }
    return list;
}

bool FindDatabaseFolder(const DatabaseList& databases, std::string_view name, std::string& folder) {
    const std::string key = upper(name);
    const std::string read = windowed::RemoveTilde(windowed::IniFile().ReadString("Path", key, ""));
    // An empty setting stays empty, so that exists_in rejects it and the search goes on.
    std::string current = read.empty() ? std::string() : platform::folder_with_slash(read);
    std::string file, kind_word, description, filter;
    if (key == "COAST") {
        file = "plimex.b00";
        kind_word = "Coastlines";
        filter = "Tamvok Coastlines Files (*.b00)";
    } else {
        const int at = databases.find(key);
        if (at < 0) return false;
        file = lower(key) + ".inv";
        kind_word = "Inventory";
        description = databases.names[static_cast<size_t>(at)];
        filter = "Tamvok Inventory Files (*.inv)";
    }
    const std::string crlf(windowed::CRLF);
    if (!exists_in(current, file)) {
        const std::string setup = windowed::Paths[windowed::kPathSetupCd];
        // The disc is asked for only when the stored folder is the set-up disc's own "tmvk/",
        // compared without regard to case or a missing end slash.
        if (!setup.empty() &&
            lower(current) == lower(platform::folder_with_slash(setup) + "tmvk/")) {
            // OK without the right disc asks again; Cancel leaves the loop with the file still
            // missing, which leads on to the open dialog.
            while (!exists_in(current, file)) {
                const windowed::Answer answer = windowed::message_dlg(
                    "Tamvok " + kind_word + "Not Found!" + crlf + "Please Load " + crlf +
                        description + " Tamvok SETUP DVD Version 5.0" + crlf +
                        "Press Cancel to find with Open Dialog.",
                    windowed::BoxKind::kWarning,
                    {windowed::Answer::kOk, windowed::Answer::kCancel});
                if (answer != windowed::Answer::kOk) break;
                const std::string found = find_on_volumes(file);
                if (!found.empty()) current = found;
            }
        }
        while (!exists_in(current, file)) {
            QFileDialog dialog;
            dialog.setObjectName(kFindDatabaseDialog);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setWindowTitle(QString::fromStdString("Find Tamvok " + kind_word +
                                                         " File: " + file +
                                                         "  (CD/DVD, hard drive, or network)"));
            dialog.setDirectory(QString::fromStdString(current));
            dialog.setNameFilter(QString::fromStdString(filter));
            if (windowed::run_modal(dialog) != QDialog::Accepted) return false;
            const QStringList chosen = dialog.selectedFiles();
            if (chosen.isEmpty()) return false;
            // Only the folder of the picked file counts. The loop condition then tests it for the
            // expected name, so a wrong pick opens the dialog again.
            current = platform::folder_with_slash(
                fs::path(chosen.front().toStdString()).parent_path().string());
        }
    }
    // The stored value is normalised in the same way before comparing, so a difference in case or
    // end slash alone does not rewrite the setting.
    if (lower(current) != lower(read.empty() ? std::string() : platform::folder_with_slash(read))) {
        windowed::IniFile().WriteString("Path", key, current);
        windowed::FlushIniFile();
    }
    folder = current;
    return true;
}

}  // namespace tamvok::frontend
