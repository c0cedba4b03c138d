/*
 * Holds a program's settings as an in-memory document plus a list of pending changes, and derives
 * the start-up state from it. A write alters the document and appends to the list; UpdateFile
 * replays the list on a fresh read of the file and adopts the merged result. At start-up
 * OpenIniAndPaths first has FindIniFile choose the object, then ReadPathTable turn its [Path] keys
 * into folders, and then passes the help folder on; each step needs the one before. The object and
 * the other globals are shared without a lock.
 */
#include "windowed_common/ini_file.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "formats/tamvok_ini.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/prompter.h"
#include "windowed_common/registry_helpers.h"

namespace tamvok::windowed {

namespace fs = std::filesystem;
namespace ini = formats::ini;

// --- MemIniFile ---------------------------------------------------------------------------

MemIniFile::MemIniFile(fs::path file) : file_(std::move(file)) {}

// Loading records no change, so Modified() is false afterwards.
MemIniFile MemIniFile::load(const fs::path& file) {
    MemIniFile object(file);
    object.doc_ = platform::IniDocument::load(file);
    return object;
}

// The default stands in only when the document gives no value at all; an empty value it does give
// is returned as empty.
std::string MemIniFile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view default_value) const {
    std::optional<std::string> value = doc_.get(section, key);
    return value ? *value : std::string(default_value);
}

void MemIniFile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
    // The document is changed first: if set throws, no change is recorded and a later write-back
    // is not blocked by the bad entry.
    doc_.set(section, key, value);
    // Repeated writes of one key are all kept in order, so the last one wins in the replay.
    changes_.push_back(
        Change{Change::Kind::kSet, std::string(section), std::string(key), std::string(value)});
}

bool MemIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return doc_.get(section, key).has_value();
}

void MemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    doc_.remove_key(section, key);
    // Recorded even when this copy lacks the key, because another program may have added it to the
    // file since.
    changes_.push_back(Change{Change::Kind::kDeleteKey, std::string(section), std::string(key), {}});
}

bool MemIniFile::SectionExists(std::string_view section) const {
    return doc_.has_section(section);
}

void MemIniFile::EraseSection(std::string_view section) {
    // Repeats until nothing is removed, so a section that occurs more than once goes completely.
    while (doc_.remove_section(section)) {
    }
    changes_.push_back(Change{Change::Kind::kEraseSection, std::string(section), {}, {}});
}

std::vector<std::string> MemIniFile::ReadSection(std::string_view section) const {
    return doc_.keys(section);
}

std::vector<std::string> MemIniFile::ReadSectionValues(std::string_view section) const {
    return doc_.section_lines(section);
}

// Replays one change on another document. Order matters: erasing a section and then setting a key
// leaves just that key, while the reverse leaves nothing.
void MemIniFile::apply(platform::IniDocument& doc, const Change& change) {
    switch (change.kind) {
        case Change::Kind::kSet: doc.set(change.section, change.key, change.value); break;
        case Change::Kind::kDeleteKey: doc.remove_key(change.section, change.key); break;
        case Change::Kind::kEraseSection:
            while (doc.remove_section(change.section)) {
            }
            break;
    }
}

void MemIniFile::UpdateFile() {
    // An object made without a file name, such as the initial one, can be read and changed but not
    // written back.
    if (file_.empty()) throw platform::ProfileError("No initialisation file to write");
    platform::IniDocument merged;
    // The result is copied out within the callback, after the changes are applied. If
    // update_profile throws, doc_ and changes_ are both still untouched.
    platform::update_profile(file_, [&](platform::IniDocument& fresh) {
        for (const Change& change : changes_) apply(fresh, change);
        merged = fresh;
    });
    // The object now also holds what other programs wrote.
    doc_ = std::move(merged);
    // Reached only after a successful write, which is what keeps failed changes pending.
    changes_.clear();
}

// --- Unit state ---------------------------------------------------------------------------

namespace {
// Never null: it starts as an empty object without a file and is only ever replaced by another
// object.
std::unique_ptr<MemIniFile> g_ini = std::make_unique<MemIniFile>();
bool g_work_note_shown = false;
}  // namespace

std::string IniFileName = std::string(platform::kIniFileName);
bool IniFileFound = false;
bool IniFileWritable = false;
std::string UserClass = std::string(kUserClassUser);
std::string UserRootKeyName = "HKEY_CURRENT_USER";
std::string LoginName;
std::string UserCode;
std::array<std::string, kPathSlots> Paths;

// Do not keep this reference across OpenIniFile, FindIniFile or ResetIniState; they can replace
// the object and leave it dangling.
MemIniFile& IniFile() { return *g_ini; }

void ResetIniState() {
    g_ini = std::make_unique<MemIniFile>();
    IniFileName = std::string(platform::kIniFileName);
    IniFileFound = false;
    IniFileWritable = false;
    UserClass = std::string(kUserClassUser);
    UserRootKeyName = "HKEY_CURRENT_USER";
    LoginName.clear();
    UserCode.clear();
    Paths = {};
    g_work_note_shown = false;
}

bool OpenIniFile(const fs::path& path) {
    // The candidate is built aside, so either early return leaves the object in use as it was.
    std::unique_ptr<MemIniFile> candidate;
    try {
        candidate = std::make_unique<MemIniFile>(MemIniFile::load(path));
    } catch (const platform::ProfileError&) {
        return false;
    }
    // A missing file also ends here, since it loads as an empty object without a version.
    if (candidate->ReadString(ini::kGeneral, ini::kVersion, "").empty()) return false;
    g_ini = std::move(candidate);
    IniFileName = path.string();
    // A failed write does not reject the file. The stamp then stays among the pending changes, and
    // a later FlushIniFile tries it again.
    try {
        g_ini->WriteString(ini::kGeneral, ini::kDateTime,
                           formats::ini_datetime_text(platform::now_local()));
        g_ini->UpdateFile();
        IniFileWritable = true;
    } catch (const platform::ProfileError&) {
        // A read-only file is used as it is; the stamp stays in memory.
        IniFileWritable = false;
    }
    return true;
}

std::string system_applications_folder() {
    const char* fixed = std::getenv("TAMVOK_SYSTEM_APPLICATIONS");
    if (fixed != nullptr && *fixed != '\0') return platform::folder_with_slash(fixed);
    return "/usr/share/applications/";
}

std::string decide_user_class() {
    return std::string(CanWriteDir(system_applications_folder()) ? kUserClassPower
                                                                 : kUserClassUser);
}

bool FindIniFile(bool migrate) {
    IniFileWritable = false;
    UserClass = std::string(kUserClassUser);
    bool found = false;
    // The order of the list is the priority: the first candidate that opens wins and the rest are
    // not looked at.
    for (const fs::path& candidate : platform::ini_search_list(platform::ProgramKind::kWindowed)) {
        if (OpenIniFile(candidate)) {
            found = true;
            break;
        }
    }
    // The class and the default root are settled before the not-found return, so they hold with or
    // without a file.
    UserClass = decide_user_class();
    UserRootKeyName =
        UserClass == kUserClassPower ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    set_default_root(UserRootKeyName);
    if (!found) {
        IniFileFound = false;
        IniFileName.clear();
        // OpenIniFile would accept a file created from this object only once a [General] VERSION
        // has been written to it.
        g_ini = std::make_unique<MemIniFile>(platform::fallback_ini_path());
        return false;
    }
    if (migrate && IniFileWritable) MigrateLegacySettings();
    IniFileFound = true;
    return true;
}

namespace {

// from_chars accepts neither blanks nor a leading "+", so both are removed first. " +12 " gives
// 12; "12a" fails because parsing stops before the end, and 3000000000 fails as too large for a
// 32-bit int. On failure value is left unchanged.
bool parse_int(std::string_view text, int& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int ReadIniInteger(std::string_view section, std::string_view key, int default_value) {
    int value = 0;
    // Reading with an empty default makes a missing key fail to parse just as an empty one does.
    if (!parse_int(IniFile().ReadString(section, key, ""), value)) return default_value;
    return value;
}

bool WriteIniInteger(std::string_view section, std::string_view key, int value) {
    try {
        // A number's text holds no line end, so a line end in the section or key name is what can
        // make this fail.
        IniFile().WriteString(section, key, std::to_string(value));
        return true;
    } catch (const platform::ProfileError&) {
        return false;
    }
}

int ReadIniSection(std::string_view section, std::vector<std::string>& names,
                   std::vector<std::string>& values) {
    names.clear();
    values.clear();
    for (const std::string& line : IniFile().ReadSectionValues(section)) {
        // Only the first "=" splits, and only the name loses its trailing blanks: "A = b=c" gives
        // the name "A" and the value " b=c", leading blank included.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            // The empty name keeps both lists the same length, so an index means the same entry in
            // each.
            names.emplace_back();
            values.push_back(line);
            continue;
        }
        std::string name = line.substr(0, eq);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        names.push_back(name);
        values.push_back(line.substr(eq + 1));
    }
    return static_cast<int>(names.size());
}

bool FlushIniFile() {
    try {
        IniFile().UpdateFile();
        return true;
    } catch (const platform::ProfileError&) {
        return false;
    }
}

namespace {

std::string current_folder() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string("./") : platform::folder_with_slash(cwd.string());
}

// An empty value counts as missing. The fallback is returned as given, with no slash added, so the
// caller must pass one that already ends in "/".
std::string folder_or(std::string_view key, const std::string& fallback) {
    std::string value = IniFile().ReadString(ini::kPath, key, "");
    return value.empty() ? fallback : platform::folder_with_slash(value);
}

}  // namespace

// The order of the steps matters because later folders default to earlier ones: LOGS and HELP to
// SOFTWARE, ASSIM and VOLDIR to WORK, DBMS to ASSIM. With only WORK set to a usable /data, the
// slots for ASSIM, VOLDIR and DBMS all become /data/. Slots without a key here are left as they
// are.
PathTableNotes ReadPathTable() {
    PathTableNotes notes;
    Paths[kPathSoftware] = folder_or(ini::kSoftware, platform::program_folder());
    Paths[kPathLogs] = folder_or(ini::kLogs, Paths[kPathSoftware]);
    Paths[kPathSetupCd] =
        platform::folder_with_slash(RemoveTilde(IniFile().ReadString(ini::kPath, ini::kSetupCd, "")));
    Paths[kPathHelp] =
        folder_or(ini::kHelp, platform::join(Paths[kPathSoftware], ini::kHelpSubfolder));

    // Taken before chdir below, as the folder to fall back on.
    const std::string here = current_folder();
    std::string work = RemoveTilde(IniFile().ReadString(ini::kPath, ini::kWork, ""));
    Paths[kPathWork] = here;
    if (!work.empty()) {
        work = platform::folder_with_slash(work);
        std::error_code ec;
        // With the error code form, a path that cannot be examined counts as not existing instead
        // of throwing.
        if (!fs::is_directory(work, ec)) {
            notes.messages.push_back("The WORK folder " + work + " does not exist." +
                                     std::string(CRLF) + "Using " + here);
        } else if (CanWriteDir(work) && ::chdir(work.c_str()) == 0) {
            Paths[kPathWork] = work;
        }
    }
    Paths[kPathAssim] = folder_or(ini::kAssim, Paths[kPathWork]);
    Paths[kPathVolDir] = folder_or(ini::kVolDir, Paths[kPathWork]);
    Paths[kPathDbms] = folder_or(ini::kDbms, Paths[kPathAssim]);
    UserCode = IniFile().ReadString(ini::kGeneral, ini::kUser, "");
    LoginName = GetLoginName();
    // Only the box is limited to one showing; the returned notes carry the message on every call.
    if (!notes.messages.empty() && !g_work_note_shown) {
        g_work_note_shown = true;
        for (const std::string& message : notes.messages) show_warning(message);
    }
    return notes;
}

bool OpenIniAndPaths(std::string_view contents_page, std::string_view index_page) {
    const bool found = FindIniFile(true);
    if (!found) {
        show_error("No Tamvok Initialization File found." + std::string(CRLF) +
                   "Tamvok Software Suite Not Installed.");
    }
    // Runs without a file too: the empty object then gives every folder its default.
    ReadPathTable();
    // This creates the help windows, so the QApplication must exist by now.
    set_help_folder(Paths[kPathHelp], contents_page, index_page);
    return found;
}

}  // namespace tamvok::windowed
