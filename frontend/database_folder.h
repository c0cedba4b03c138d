// Where a database's inventory and code lists lie: [Path] <DBID> of the initialisation file,
// checked before a search or header worker starts or a code list is read, and asked for
// (on the set-up disc, then with an open dialog) when the inventory is not there. A folder
// found elsewhere is written back to [Path] <DBID>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamvok::frontend {

// The databases the front-end lists: ids in upper case and their names, in the order of
// [DataBase].
struct DatabaseList {
    std::vector<std::string> ids;
    std::vector<std::string> names;
    // The index of an id (any case); -1 when not listed.
    int find(std::string_view id) const;
};

// The searchable databases of [DataBase] (trackline, hydrographic and Wyk kinds, and the
// ARO88 ones that the menu rules know of).
DatabaseList searchable_databases();

// The object name of the open dialog that asks for a database's folder.
inline constexpr const char* kFindDatabaseDialog = "dialogFindDatabaseFile";

// FindDatabaseFolder: name is a database id (any case) or "COAST". True with folder set
// (ending in "/") when the inventory (<id>.inv) or the coastline file (plimex.b00) is
// there; false when the id is not listed or the person cancelled.
bool FindDatabaseFolder(const DatabaseList& databases, std::string_view name, std::string& folder);

}  // namespace tamvok::frontend
