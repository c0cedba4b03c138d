// The initialisation object of a windowed program and its folder table.
//
// Every windowed program holds tamvok_.ini as one in-memory object (IniFile()) for its whole
// run: reading never touches the disc, writing changes the object, and UpdateFile (or
// FlushIniFile) writes back. The write-back keeps what other programs wrote meanwhile (a
// retrieval worker adds [Path] VOL_ keys while the front-end holds its copy): only the keys
// this program changed are applied to a fresh read of the file, under the suite's advisory
// lock, and saved through a temporary file renamed over the old one.
//
// FindIniFile searches the places of platform::ini_search_list, stamps [General] DATETIME,
// decides the user class and runs the one-time settings migration; ReadPathTable fills the
// folder table Paths from [Path]. Every folder in Paths ends in "/".
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace tamvok::windowed {

// The in-memory initialisation object (the programs' TMemIniFile).
class MemIniFile {
public:
    // An empty object whose write-back would create file.
    explicit MemIniFile(std::filesystem::path file = {});
    // Reads file (a missing file gives an empty object). Throws platform::ProfileError when
    // an existing file cannot be read.
    static MemIniFile load(const std::filesystem::path& file);

    const std::filesystem::path& FileName() const { return file_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view default_value) const;
    // Throws platform::ProfileError for a name or value holding a line end.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool ValueExists(std::string_view section, std::string_view key) const;
    void DeleteKey(std::string_view section, std::string_view key);
    bool SectionExists(std::string_view section) const;
    void EraseSection(std::string_view section);
    // The key names of a section, in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The entries of a section as "key=value" lines (lines without "=" as they stand).
    std::vector<std::string> ReadSectionValues(std::string_view section) const;

    // Writes the changes made since the last write-back into the file as it is now (see
    // above). Throws platform::ProfileError when the file cannot be written; the changes
    // then stay pending for a later write-back.
    void UpdateFile();
    // Whether changes wait for a write-back.
    bool Modified() const { return !changes_.empty(); }

    const platform::IniDocument& document() const { return doc_; }

private:
    struct Change {
        enum class Kind { kSet, kDeleteKey, kEraseSection } kind;
        std::string section;
        std::string key;
        std::string value;
    };
    static void apply(platform::IniDocument& doc, const Change& change);

    std::filesystem::path file_;
    platform::IniDocument doc_;
    std::vector<Change> changes_;
};

// Slots of the folder table.
enum PathSlot : int {
    kPathSoftware = 0,
    kPathLogs = 1,
    kPathSetupCd = 2,
    kPathHelp = 3,
    kPathWork = 4,
    kPathVexmold = 5,
    kPathSearch = 6,
    kPathInventory = 7,
    kPathCoast = 8,
    kPathAssim = 9,
    kPathVolDir = 10,
    kPathDbms = 11,
};
inline constexpr int kPathSlots = 16;

inline constexpr std::string_view kUserClassPower = "POWERUSER/ADMINISTRATOR";
inline constexpr std::string_view kUserClassUser = "USER";

// The unit state of the initialisation object, one per program.
MemIniFile& IniFile();
extern std::string IniFileName;  // the file in use; empty while none was opened
extern bool IniFileFound;        // a valid file was found
extern bool IniFileWritable;     // the last open could write the file back
extern std::string UserClass;    // kUserClassPower or kUserClassUser
extern std::string UserRootKeyName;  // "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"
extern std::string LoginName;        // the account name of the running user
extern std::string UserCode;         // [General] USER
extern std::array<std::string, kPathSlots> Paths;  // the folder table

// Searches, opens and stamps tamvok_.ini, decides the user class and, with migrate and a
// writable file, runs the settings migration. False when no valid file (one with a non-empty
// [General] VERSION) was found: IniFile() is then an empty object on the configuration
// folder's tamvok_.ini, whose write-back creates it. Always leaves a usable object.
bool FindIniFile(bool migrate);
// Opens one candidate; true when it holds a non-empty [General] VERSION. On success the
// object is replaced, DATETIME stamped and written back (IniFileWritable tells whether that
// worked). On failure the object in use and IniFileName stay as they were.
bool OpenIniFile(const std::filesystem::path& path);
// The key's value as a whole number; default_value when missing or not a whole number.
int ReadIniInteger(std::string_view section, std::string_view key, int default_value);
// Writes the decimal text into the object (no write-back); false on failure.
bool WriteIniInteger(std::string_view section, std::string_view key, int value);
// Fills names and values with the section's entries split at the first "=" (a line without
// one gives an empty name and the whole line); values are never cut. The number of
// entries: 0 when the section is missing or empty.
int ReadIniSection(std::string_view section, std::vector<std::string>& names,
                   std::vector<std::string>& values);
// Writes the object back; false on failure (a read-only file, for example).
bool FlushIniFile();

// The user class of this machine and account: "POWERUSER/ADMINISTRATOR" when the
// system-wide applications folder (where shortcuts for all users go) is writable.
std::string decide_user_class();
// The system-wide applications folder, with "/": TAMVOK_SYSTEM_APPLICATIONS when set (for
// tests), else /usr/share/applications/.
std::string system_applications_folder();

// What filling the folder table found worth telling the user.
struct PathTableNotes {
    std::vector<std::string> messages;
};

// Fills the folder table from [Path] of IniFile() (SOFTWARE, LOGS, SETUPCD, HELP, WORK, ASSIM,
// VOLDIR, DBMS with their defaults), UserCode and LoginName, and makes WORK the current folder
// when it is writable (a WORK folder that cannot be written gives the current folder). A
// WORK folder that does not exist is not kept: the current folder takes its place as for a
// missing key, and a note says so (shown once per process as a warning box). Every folder
// gets a trailing "/".
PathTableNotes ReadPathTable();

// What every windowed program's main window does first: FindIniFile with the migration
// (showing "No Tamvok Initialization File found." and "Tamvok Software Suite Not
// Installed." as an error box when none is found; the program goes on with defaults), the
// folder table, and the help windows' folder (Paths[kPathHelp]) with the program's contents
// and index pages. Returns whether a valid file was found.
bool OpenIniAndPaths(std::string_view contents_page = "contents.htm",
                     std::string_view index_page = "index.htm");

// Clears the unit state (tests).
void ResetIniState();

}  // namespace tamvok::windowed
