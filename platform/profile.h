// The initialisation file (tamvok_.ini) with the profile semantics the suite relies on:
// section and key names compared without case, the first occurrence of a section or key
// wins, blanks around "=" are trimmed, surrounding quotes are stripped on read, the order
// of sections, keys and other lines is kept on write, and CR LF, LF or bare CR line ends
// are read (written back as CR LF, or LF for a file of LF line ends).
//
// Console-window programs read and write key by key (profile_read, profile_write); the
// windowed programs hold one IniDocument for their whole run. Every save goes to a
// temporary file that is renamed over the old one.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamvok::platform {

class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniDocument {
public:
    IniDocument() = default;

    // Parses text; never fails (lines that are neither section, key nor comment are kept).
    static IniDocument parse(std::string_view text);
    // Reads a file; a missing file gives an empty document. Throws ProfileError when an
    // existing file cannot be read.
    static IniDocument load(const std::filesystem::path& file);

    // The value of section/key, trimmed and with surrounding quotes stripped.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Sets section/key (creating the section at the end, the key at the end of its section).
    // Throws ProfileError when a name or the value holds a line end.
    void set(std::string_view section, std::string_view key, std::string_view value);
    bool remove_key(std::string_view section, std::string_view key);
    bool remove_section(std::string_view section);

    bool has_section(std::string_view section) const;
    std::vector<std::string> section_names() const;
    std::vector<std::string> keys(std::string_view section) const;
    // The entries of a section as the whole-section profile read gives them: every line
    // that is not blank or a comment, with its outer blanks trimmed.
    std::vector<std::string> section_lines(std::string_view section) const;

    // The document's text: CR LF line ends, or LF when the text read ended its lines with
    // LF only.
    std::string text() const;
    // Writes the document through a temporary file renamed over file (over the file a link
    // names, keeping its permissions). When the folder cannot take the temporary file but
    // the file itself is writable, the file is rewritten in place.
    // Throws ProfileError on failure; the old file is then unchanged.
    void save(const std::filesystem::path& file) const;

private:
    struct Line {
        std::string raw;      // the line as read, without its line end
        std::string section;  // for a section line: its name
        std::string key;      // for a key line: its trimmed key
        enum class Kind { kOther, kSection, kKey } kind = Kind::kOther;
    };
    // Index of the section line, or -1; "" names the lines before the first section.
    long find_section(std::string_view section) const;
    // Index one past the last line of the section that starts at index start.
    size_t section_end(size_t start) const;
    long find_key(long section_index, std::string_view key) const;

    std::vector<Line> lines_;
    bool crlf_ = true;
};

// Changes a file on disc under the suite's advisory lock: takes the lock, reads the file as
// it is now (a missing file gives an empty document), lets change edit it, and saves it
// through a temporary file. Programs that change the shared file this way never lose keys
// another program wrote meanwhile. The lock is an flock() on the folder holding the file
// (the folder a link leads to); it waits for the other holder.
// Throws ProfileError when the file cannot be read or written; the file is then unchanged.
void update_profile(const std::filesystem::path& file,
                    const std::function<void(IniDocument&)>& change);

// Key-by-key access to an initialisation file on disc.
std::optional<std::string> profile_read(const std::filesystem::path& file,
                                        std::string_view section, std::string_view key);
// Writes section/key = value, creating the file, section or key as needed (through
// update_profile, under the lock).
// False when the file could not be written.
bool profile_write(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view value);

// The name of the suite's initialisation file.
inline constexpr std::string_view kIniFileName = "tamvok_.ini";

// Kind of program that looks for tamvok_.ini.
enum class ProgramKind { kWorker, kUtility, kWindowed };

// The places searched for tamvok_.ini, in order: the program folder; $TAMVOK_HOME when set;
// /opt/tamvok/; /usr/local/share/tamvok/; ${XDG_CONFIG_HOME:-~/.config}/tamvok/.
// TAMVOK_INI (a file path) replaces the whole list, so tests never see an installed file.
std::vector<std::filesystem::path> ini_search_list(ProgramKind kind);

// The first file of the search list that counts as found: for utilities and windowed
// programs a file whose [General] VERSION is present, for workers any existing file.
std::optional<std::filesystem::path> find_ini(ProgramKind kind);

// Where the suite's initialisation file lives when none is found (the last place of the
// search list; TAMVOK_INI when set).
std::filesystem::path fallback_ini_path();

// Resolves an initialisation-file name as the workers pass it: a name with a folder is
// taken as it is; the bare name "tamvok_.ini" is looked up through find_ini(kWorker) and
// otherwise stands for fallback_ini_path().
std::filesystem::path resolve_ini_name(std::string_view name);

}  // namespace tamvok::platform
