/*
 * Turns initialisation-file text into a list of lines, edits that list and writes it back, so that
 * untouched lines keep their raw text. Lookups run from find_section to find_key, which stays
 * within the range section_end gives. On disc, update_profile wraps load, change and save in the
 * folder lock and profile_write goes through it, while profile_read loads without the lock. The
 * search functions at the end all draw on the order of ini_search_list.
 */
#include "platform/profile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "platform/file_lock.h"
#include "platform/paths.h"

namespace tamvok::platform {

namespace fs = std::filesystem;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's text, which must outlive it. A CR is dropped at the end only.
std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Bytes outside A to Z pass unchanged whatever the locale, so accented letters still differ by
// case.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Removes one pair, and only when both ends hold the same quote character; a single quote
// character on its own stays, as do quotes inside the value.
std::string strip_quotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

bool is_comment(std::string_view trimmed) { return !trimmed.empty() && trimmed.front() == ';'; }

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    // Written back with CR LF unless the file ends its lines with bare LFs only; a file of
    // bare CRs (or with no line end at all) gets CR LF, so a save is stable from then on.
    doc.crlf_ =
        text.find('\n') == std::string_view::npos || text.find("\r\n") != std::string_view::npos;
    size_t start = 0;
    // A line end at the very end of the text adds no empty line: "a" and "a" with a line end both
    // give one line.
    while (start < text.size()) {
        // A line ends at CR LF, LF or a bare CR.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        size_t next = end + 1;
        // Takes CR LF as one line end; otherwise each such line would be followed by an empty one.
        if (end < text.size() && text[end] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        }
        Line line;
        line.raw = std::string(raw);
        std::string_view trimmed = trim(raw);
        if (!trimmed.empty() && trimmed.front() == '[') {
            // In "[General] x" the bracket is at index 8, so 7 characters from index 1 give
            // "General". Without a closing bracket the rest of the line is the name.
            size_t close = trimmed.find(']');
            line.kind = Line::Kind::kSection;
            line.section = std::string(trim(trimmed.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        } else if (!is_comment(trimmed)) {
            // The first "=" splits the line, so "a=b=c" has key "a" and value "b=c". A line
            // without one stays kOther and is kept as text.
            size_t eq = trimmed.find('=');
            if (eq != std::string_view::npos) {
                line.kind = Line::Kind::kKey;
                line.key = std::string(trim(trimmed.substr(0, eq)));
            }
        }
        doc.lines_.push_back(std::move(line));
        start = next;
    }
    return doc;
}

IniDocument IniDocument::load(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return IniDocument{};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ProfileError("Cannot Open: " + file.string());
    std::ostringstream buffer;
    // An empty file inserts nothing and sets failbit on buffer, not on in, so it goes on to parse
    // as empty text.
    buffer << in.rdbuf();
    if (in.bad()) throw ProfileError("Cannot Read: " + file.string());
    return parse(buffer.str());
}

// Returns the first match, so a later section of the same name is out of reach for get, set and
// keys while this one exists.
long IniDocument::find_section(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::kSection && same_name(lines_[i].section, section)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

// start must be the index of a section line. For the last section the result is lines_.size(),
// which makes it usable as an exclusive bound.
size_t IniDocument::section_end(size_t start) const {
    size_t i = start + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::kSection) ++i;
    return i;
}

long IniDocument::find_key(long section_index, std::string_view key) const {
    // Lets callers pass the result of find_section straight in, with a missing section ending as a
    // missing key.
    if (section_index < 0) return -1;
    size_t end = section_end(static_cast<size_t>(section_index));
    for (size_t i = static_cast<size_t>(section_index) + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Kind::kKey && same_name(lines_[i].key, key)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    long k = find_key(find_section(section), key);
    if (k < 0) return std::nullopt;
    std::string_view trimmed = trim(lines_[static_cast<size_t>(k)].raw);
    // The value is cut from the raw line on each call: Name = "a b" leaves "a b" after the first
    // "=", and the quotes then go. A kKey line has an "=" from both parse and set, so find cannot
    // miss. A key with nothing after "=" gives an empty string, not nullopt.
    return strip_quotes(trim(trimmed.substr(trimmed.find('=') + 1)));
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    // A line end inside a name or value would add lines of its own to the file.
    for (std::string_view part : {section, key, value}) {
        if (part.find_first_of("\r\n") != std::string_view::npos) {
            throw ProfileError("Line end in an initialisation-file entry: [" + std::string(section) +
                               "] " + std::string(key));
        }
    }
    Line line;
    line.kind = Line::Kind::kKey;
    line.key = std::string(key);
    // The value is written as given; a caller that wants it quoted must add the quotes.
    line.raw = std::string(key) + "=" + std::string(value);
    long s = find_section(section);
    // The default Line is an empty kOther line, which text() writes as a blank one.
    if (s < 0) {
        // A new section goes at the end, after a blank line when the file has text.
        if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(Line{});
        Line header;
        header.kind = Line::Kind::kSection;
        header.section = std::string(section);
        header.raw = "[" + std::string(section) + "]";
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(line));
        return;
    }
    long k = find_key(s, key);
    if (k >= 0) {
        line.key = lines_[static_cast<size_t>(k)].key;  // keep the stored spelling of the key
        line.raw = line.key + "=" + std::string(value);
        // The whole line is replaced in its place, so "Key = 1" set to 2 becomes "Key=2" and
        // blanks around the "=" are not kept.
        lines_[static_cast<size_t>(k)] = std::move(line);
        return;
    }
    // After the section's last non-blank line.
    size_t end = section_end(static_cast<size_t>(s));
    // Steps back over blank lines so that they go on separating this section from the next. With
    // the header at 4, a key at 5, blanks at 6 and 7 and the next header at 8, at goes from 8 to
    // 6. The bound keeps the new line below the header even in a section of blanks.
    size_t at = end;
    while (at > static_cast<size_t>(s) + 1 && trim(lines_[at - 1].raw).empty()) --at;
    lines_.insert(lines_.begin() + static_cast<long>(at), std::move(line));
}

// Removes the first occurrence only; a repeated key further down in the section is then the one
// get finds.
bool IniDocument::remove_key(std::string_view section, std::string_view key) {
    long k = find_key(find_section(section), key);
    if (k < 0) return false;
    lines_.erase(lines_.begin() + k);
    return true;
}

bool IniDocument::remove_section(std::string_view section) {
    long s = find_section(section);
    if (s < 0) return false;
    size_t end = section_end(static_cast<size_t>(s));
    // Takes the header and everything up to the next header, comments and blank lines included. A
    // second section of the same name becomes visible afterwards.
    lines_.erase(lines_.begin() + s, lines_.begin() + static_cast<long>(end));
    return true;
}

bool IniDocument::has_section(std::string_view section) const { return find_section(section) >= 0; }

// Repeated names are listed once, in file order and in the spelling of their first occurrence.
std::vector<std::string> IniDocument::section_names() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind != Line::Kind::kSection) continue;
        bool seen = false;
        for (const std::string& name : names) seen = seen || same_name(name, line.section);
        if (!seen) names.push_back(line.section);
    }
    return names;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> result;
    long s = find_section(section);
    if (s < 0) return result;
    size_t end = section_end(static_cast<size_t>(s));
    for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i) {
        if (lines_[i].kind != Line::Kind::kKey) continue;
        bool seen = false;
        for (const std::string& key : result) seen = seen || same_name(key, lines_[i].key);
        if (!seen) result.push_back(lines_[i].key);
    }
    return result;
}

// Unlike keys, this keeps repeated entries and lines without "=", and leaves quotes in place.
std::vector<std::string> IniDocument::section_lines(std::string_view section) const {
    std::vector<std::string> result;
    long s = find_section(section);
    if (s < 0) return result;
    size_t end = section_end(static_cast<size_t>(s));
    for (size_t i = static_cast<size_t>(s) + 1; i < end; ++i) {
        std::string_view trimmed = trim(lines_[i].raw);
        if (trimmed.empty() || is_comment(trimmed)) continue;
        result.emplace_back(trimmed);
    }
    return result;
}

// Each line gets the same line end, the last one too, so a file with mixed line ends comes out
// uniform.
std::string IniDocument::text() const {
    std::string out;
    const char* eol = crlf_ ? "\r\n" : "\n";
    for (const Line& line : lines_) {
        out += line.raw;
        out += eol;
    }
    return out;
}

void IniDocument::save(const fs::path& file) const {
    std::error_code ec;
    // Write through a link to the file it names, beside that file, so that a shared
    // initialisation file reached through a link is the one updated.
    fs::path target = file;
    if (fs::is_symlink(file, ec)) {
        fs::path resolved = fs::weakly_canonical(file, ec);
        if (!ec) target = resolved;
    }
    fs::path folder = target.parent_path();
    // A bare file name has an empty parent and needs no folder. A failure here is not tested,
    // because opening the temporary file below will show it.
    if (!folder.empty()) fs::create_directories(folder, ec);
    std::string body = text();
    bool existed = fs::exists(target, ec);
    // Read before the rename, since the temporary file is created with default permissions and
    // would otherwise pass those on.
    fs::perms old_perms = existed ? fs::status(target, ec).permissions() : fs::perms::unknown;

    // Placed beside the target so that the rename stays within one file system and replaces the
    // file in one step. The process id keeps two programs from sharing a temporary file.
    fs::path temp = target;
    temp += ".tmp" + std::to_string(::getpid());
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        // A folder the user may not write in (a shared installation) holding a file the
        // user may write: rewrite the file in place.
        if (!existed) throw ProfileError("Cannot Write: " + file.string());
        std::ofstream in_place(target, std::ios::binary | std::ios::trunc);
        if (!in_place) throw ProfileError("Cannot Write: " + file.string());
        in_place.write(body.data(), static_cast<std::streamsize>(body.size()));
        in_place.close();
        if (!in_place) throw ProfileError("Cannot Write: " + file.string());
        return;
    }
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Buffered data may reach the disc only on close, so the stream is tested after it and not
    // after write.
    out.close();
    if (!out) {
        fs::remove(temp, ec);
        throw ProfileError("Cannot Write: " + file.string());
    }
    // Done before the rename, so the file does not appear under its own name with other
    // permissions.
    if (existed && old_perms != fs::perms::unknown) fs::permissions(temp, old_perms, ec);
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw ProfileError("Cannot Write: " + file.string());
    }
}

// A missing file, section or key and a file that cannot be read all give nothing; the caller
// cannot tell them apart.
std::optional<std::string> profile_read(const fs::path& file, std::string_view section,
                                        std::string_view key) {
    try {
        return IniDocument::load(file).get(section, key);
    } catch (const ProfileError&) {
        return std::nullopt;
    }
}

void update_profile(const fs::path& file, const std::function<void(IniDocument&)>& change) {
    // Must come before load, or another program could save between the read and the write and lose
    // its keys. The lock lasts until return or a throw. change must not update a file in the same
    // folder itself: a second FolderLock has its own descriptor and would wait for this one for
    // ever.
    FolderLock lock(file);
    IniDocument doc = IniDocument::load(file);
    change(doc);
    doc.save(file);
}

bool profile_write(const fs::path& file, std::string_view section, std::string_view key,
                   std::string_view value) {
    try {
        update_profile(file, [&](IniDocument& doc) { doc.set(section, key, value); });
        return true;
    } catch (const ProfileError&) {
        return false;
    }
}

namespace {

// An empty variable counts as unset here and in the search list.
fs::path config_folder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0') return fs::path(xdg) / "tamvok";
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/") / ".config" / "tamvok";
}

}  // namespace

std::vector<fs::path> ini_search_list(ProgramKind /*kind*/) {
    const char* fixed = std::getenv("TAMVOK_INI");
    if (fixed != nullptr && *fixed != '\0') return {fs::path(fixed)};
    std::vector<fs::path> list;
    list.push_back(fs::path(program_folder()) / kIniFileName);
    const char* home = std::getenv("TAMVOK_HOME");
    if (home != nullptr && *home != '\0') list.push_back(fs::path(home) / kIniFileName);
    list.push_back(fs::path("/opt/tamvok") / kIniFileName);
    list.push_back(fs::path("/usr/local/share/tamvok") / kIniFileName);
    // Has to stay last, because fallback_ini_path takes the back of the list as the user's own
    // file.
    list.push_back(config_folder() / kIniFileName);
    return list;
}

std::optional<fs::path> find_ini(ProgramKind kind) {
    for (const fs::path& candidate : ini_search_list(kind)) {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        if (kind == ProgramKind::kWorker) return candidate;
        // The presence of the key is enough, even with an empty value; a file without it is passed
        // over and the search goes on.
        if (profile_read(candidate, "General", "VERSION")) return candidate;
    }
    return std::nullopt;
}

// The list holds at least one path in both of its forms, so back() is valid.
fs::path fallback_ini_path() { return ini_search_list(ProgramKind::kWorker).back(); }

fs::path resolve_ini_name(std::string_view name) {
    if (name.find(kSeparator) != std::string_view::npos) return fs::path(std::string(name));
    // Any other bare name is placed beside the fallback file without a check that it exists. The
    // comparison is exact, so a different case of the suite's name also lands here.
    if (name != kIniFileName) return fallback_ini_path().parent_path() / std::string(name);
    if (auto found = find_ini(ProgramKind::kWorker)) return *found;
    return fallback_ini_path();
}

}  // namespace tamvok::platform
