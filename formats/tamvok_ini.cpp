/*
 * Turns an installation description into the sections and keys of an INI document, and such a
 * document back into a description. apply_installation sets the keys; installation_document runs
 * it on an empty document and write_installation_ini saves the result. read_installation goes the
 * other way and has no list of data sets to start from, so it recovers them from key lengths, key
 * prefixes and the DATABASE link that each grid volume section carries. Both directions walk
 * kPathEntries, so the plain folder keys stay in step.
 */
#include "formats/tamvok_ini.h"

#include <charconv>
#include <cstdio>

#include "platform/paths.h"

namespace tamvok::formats {

namespace {

using platform::IniDocument;

// Changes ASCII letters only and does not depend on the locale; other bytes pass through
// unchanged.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

// Section and key names are compared without regard to ASCII case.
bool same_name(std::string_view a, std::string_view b) {
    return upper_text(a) == upper_text(b);
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    // The length is tested first, so "GR" is not taken to begin with "GRD".
    return text.size() >= prefix.size() && same_name(text.substr(0, prefix.size()), prefix);
}

// A [Path] folder entry; empty folders are left out.
struct PathEntry {
    std::string_view key;
    // A pointer to member, so that one table serves both for reading a folder out of an
    // installation and for storing one into it.
    std::string TamvokInstallation::*folder;
};
// A folder added here is written, read back and kept from being mistaken for a data set id, all at
// once. COAST stays out because it is written even when empty.
constexpr PathEntry kPathEntries[] = {
    {ini::kSetupCd, &TamvokInstallation::setupcd}, {ini::kSoftware, &TamvokInstallation::software},
    {ini::kHelp, &TamvokInstallation::help},       {ini::kWork, &TamvokInstallation::work},
    {ini::kGroup, &TamvokInstallation::group},     {ini::kLogs, &TamvokInstallation::logs},
    {ini::kAssim, &TamvokInstallation::assim},     {ini::kVolDir, &TamvokInstallation::voldir},
    {ini::kDbms, &TamvokInstallation::dbms},       {ini::kLamNav, &TamvokInstallation::lamnav},
};

bool is_known_path_key(std::string_view key) {
    if (same_name(key, ini::kCoast)) return true;
    for (const PathEntry& entry : kPathEntries) {
        if (same_name(key, entry.key)) return true;
    }
    return false;
}

// Gives 0 for a missing key, for text that does not begin with a number and for a number too large
// for int, since from_chars then leaves value alone. Leading blanks are not skipped, and text
// after the digits is ignored: "15x" gives 15.
int int_value(const IniDocument& doc, std::string_view section, std::string_view key) {
    std::optional<std::string> text = doc.get(section, key);
    int value = 0;
    if (!text) return 0;
    std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

std::vector<std::pair<std::string, std::string>> section_pairs(const IniDocument& doc,
                                                               std::string_view section) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& key : doc.keys(section)) {
        pairs.emplace_back(key, doc.get(section, key).value_or(""));
    }
    return pairs;
}

}  // namespace

std::string ini_volume_key(std::string_view volume_id) {
    return std::string(ini::kVolumePrefix) + std::string(volume_id);
}

bool is_grid_database_id(std::string_view id) {
    // "GRDRTV" has the right length and prefix too, so it has to be excluded by name.
    return id.size() == 6 && starts_with_nocase(id, "GRD") &&
           !same_name(id, ini::kDownloadedGridsId);
}

std::string grid_tile_key(std::string_view file_name) {
    // substr takes what there is of a shorter name. The dot counts as a character: "n30w090.grd"
    // gives "N30W090.".
    return upper_text(file_name.substr(0, 8));
}

std::string ini_datetime_text(const platform::LocalDateTime& when) {
    char text[32];
    // The usual stamp takes 19 characters and the terminator; snprintf cuts anything that would
    // overrun the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", when.year, when.month,
                  when.day, when.hour, when.minute, when.second);
    return text;
}

// Folders not set here stay empty, so apply_installation leaves their keys out; version keeps its
// default.
TamvokInstallation installation_in(std::string_view install_folder) {
    TamvokInstallation installation;
    std::string folder = platform::folder_with_slash(install_folder);
    installation.software = folder;
    installation.help = folder + std::string(ini::kHelpSubfolder);
    installation.work = folder;
    installation.coast = folder;
    return installation;
}

// An empty field that is skipped here does not clear its key: a document that already has the key
// keeps the old value.
void apply_installation(IniDocument& doc, const TamvokInstallation& inst) {
    using platform::folder_with_slash;
    if (!inst.datetime.empty()) doc.set(ini::kGeneral, ini::kDateTime, inst.datetime);
    if (!inst.user.empty()) doc.set(ini::kGeneral, ini::kUser, inst.user);
    if (!inst.version.empty()) doc.set(ini::kGeneral, ini::kVersion, inst.version);

    for (const PathEntry& entry : kPathEntries) {
        const std::string& folder = inst.*entry.folder;
        if (!folder.empty()) doc.set(ini::kPath, entry.key, folder_with_slash(folder));
    }
    for (const IniVolumeFolder& volume : inst.volumes) {
        doc.set(ini::kPath, ini_volume_key(volume.volume_id), folder_with_slash(volume.folder));
    }
    // Set without a test for empty, unlike the folders of the table.
    doc.set(ini::kPath, ini::kCoast, folder_with_slash(inst.coast));
    for (const IniDataSet& set : inst.data_sets) {
        if (!set.folder.empty()) doc.set(ini::kPath, set.id, folder_with_slash(set.folder));
    }

    for (const IniDataSet& set : inst.data_sets) {
        for (const IniGridVolume& volume : set.volumes) {
            // Written even when the title is empty, because read_installation finds grid volumes
            // by walking the [Database] keys.
            doc.set(ini::kDatabase, volume.volume_id, volume.title);
        }
        if (!set.title.empty()) doc.set(ini::kDatabase, set.id, set.title);
    }

    for (const IniDataSet& set : inst.data_sets) {
        if (set.grid) {
            // BLOCKSIZE also marks the set as a grid database: read_installation fills in grid
            // only when this key is there.
            doc.set(set.id, ini::kBlockSize, std::to_string(set.grid->block_size));
            doc.set(set.id, ini::kLatCellSize, std::to_string(set.grid->lat_cell_size));
            doc.set(set.id, ini::kLonCellSize, std::to_string(set.grid->lon_cell_size));
            doc.set(set.id, ini::kVaskPrefix, set.grid->vask_prefix);
        }
        for (const IniGridVolume& volume : set.volumes) {
            // The link from a volume back to its set; without it read_installation would not
            // attach the volume to any set.
            doc.set(volume.volume_id, ini::kVolumeDatabase, set.id);
            for (const IniGridTile& tile : volume.tiles) {
                doc.set(volume.volume_id, tile.key, tile.version);
            }
        }
    }

    for (const auto& [key, value] : inst.position) doc.set(ini::kPosition, key, value);
    for (const auto& [key, value] : inst.state) doc.set(ini::kState, key, value);
}

IniDocument installation_document(const TamvokInstallation& installation) {
    IniDocument doc;
    apply_installation(doc, installation);
    return doc;
}

// Starts from an empty document, so keys that only the old file had are gone afterwards. To keep
// them, use apply_installation on the loaded document.
void write_installation_ini(const std::filesystem::path& file,
                            const TamvokInstallation& installation) {
    installation_document(installation).save(file);
}

TamvokInstallation read_installation(const IniDocument& doc) {
    TamvokInstallation inst;
    // The empty fallback replaces the default version of a new TamvokInstallation, so a document
    // without VERSION does not appear to have one.
    inst.version = doc.get(ini::kGeneral, ini::kVersion).value_or("");
    inst.datetime = doc.get(ini::kGeneral, ini::kDateTime).value_or("");
    inst.user = doc.get(ini::kGeneral, ini::kUser).value_or("");
    for (const PathEntry& entry : kPathEntries) {
        inst.*entry.folder = doc.get(ini::kPath, entry.key).value_or("");
    }
    inst.coast = doc.get(ini::kPath, ini::kCoast).value_or("");

    std::vector<std::string> set_ids;
    for (const std::string& key : doc.keys(ini::kDatabase)) {
        // Length tells the two kinds of [Database] key apart: six characters for a data set, eight
        // for a grid volume.
        if (key.size() == 6) set_ids.push_back(key);
    }
    for (const std::string& key : doc.keys(ini::kPath)) {
        // Tested before the length, since a key such as "VOL_AB" also has six characters and would
        // pass for a data set.
        if (starts_with_nocase(key, ini::kVolumePrefix)) {
            inst.volumes.push_back(
                {key.substr(ini::kVolumePrefix.size()), doc.get(ini::kPath, key).value_or("")});
            continue;
        }
        // VOLDIR and LAMNAV are six characters long as well, so length alone does not make a key a
        // data set id.
        if (key.size() != 6 || is_known_path_key(key)) continue;
        bool listed = false;
        // A set may have a folder but no title, or both. One already found in [Database] is not
        // added again, whatever its case, and keeps the spelling used there.
        for (const std::string& id : set_ids) listed = listed || same_name(id, key);
        if (!listed) set_ids.push_back(key);
    }

    for (const std::string& id : set_ids) {
        IniDataSet set;
        set.id = id;
        set.title = doc.get(ini::kDatabase, id).value_or("");
        set.folder = doc.get(ini::kPath, id).value_or("");
        if (doc.get(id, ini::kBlockSize)) {
            IniGridParameters grid;
            grid.block_size = int_value(doc, id, ini::kBlockSize);
            grid.lat_cell_size = int_value(doc, id, ini::kLatCellSize);
            grid.lon_cell_size = int_value(doc, id, ini::kLonCellSize);
            grid.vask_prefix = doc.get(id, ini::kVaskPrefix).value_or("");
            set.grid = grid;
        }
        for (const std::string& key : doc.keys(ini::kDatabase)) {
            if (key.size() != 8) continue;
            std::optional<std::string> owner = doc.get(key, ini::kVolumeDatabase);
            // Volumes of other sets are passed over here. One whose DATABASE names none of the
            // collected ids ends up in no set.
            if (!owner || !same_name(*owner, id)) continue;
            IniGridVolume volume;
            volume.volume_id = key;
            volume.title = doc.get(ini::kDatabase, key).value_or("");
            for (const auto& [tile, version] : section_pairs(doc, key)) {
                // Apart from the link to the set, each key of a volume section is taken as a tile.
                if (same_name(tile, ini::kVolumeDatabase)) continue;
                volume.tiles.push_back({tile, version});
            }
            set.volumes.push_back(std::move(volume));
        }
        inst.data_sets.push_back(std::move(set));
    }

    inst.position = section_pairs(doc, ini::kPosition);
    inst.state = section_pairs(doc, ini::kState);
    return inst;
}

}  // namespace tamvok::formats
