// The keys of tamvok_.ini, the one initialisation file of an installation, and the
// writing of a complete installation's file (what setup leaves behind), so that a sample
// installation looks like an installed one.
//
//   [General]    VERSION, DATETIME, USER
//   [Path]       SETUPCD, SOFTWARE, HELP, WORK, GROUP, LOGS, ASSIM, VOLDIR, DBMS, LAMNAV,
//                VOL_<volume id> per disc volume, COAST, and <ID> per data set (its
//                inventory folder)
//   [Database]   <ID> = title per data set; <volume id> = title per grid volume
//   [<grid ID>]  BLOCKSIZE, LATCELLSIZE, LONCELLSIZE, VASKPREFIX
//   [<volume id>] DATABASE = <grid ID>, then one key per tile with its version
//   [Position]   window places; [State] options (GRD_* keys)
//
// Data set ids are six characters in upper case, volume ids eight. Folders end in "/".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/profile.h"

namespace tamvok::formats {

namespace ini {

// Sections.
inline constexpr std::string_view kGeneral = "General";
inline constexpr std::string_view kPath = "Path";
inline constexpr std::string_view kDatabase = "Database";
inline constexpr std::string_view kPosition = "Position";
inline constexpr std::string_view kState = "State";

// [General]
inline constexpr std::string_view kVersion = "VERSION";
inline constexpr std::string_view kDateTime = "DATETIME";
inline constexpr std::string_view kUser = "USER";

// [Path]
inline constexpr std::string_view kSoftware = "SOFTWARE";
inline constexpr std::string_view kLogs = "LOGS";
inline constexpr std::string_view kSetupCd = "SETUPCD";
inline constexpr std::string_view kHelp = "HELP";
inline constexpr std::string_view kWork = "WORK";
inline constexpr std::string_view kGroup = "GROUP";
inline constexpr std::string_view kCoast = "COAST";
inline constexpr std::string_view kAssim = "ASSIM";
inline constexpr std::string_view kVolDir = "VOLDIR";
inline constexpr std::string_view kDbms = "DBMS";
inline constexpr std::string_view kLamNav = "LAMNAV";
inline constexpr std::string_view kVolumePrefix = "VOL_";

// [<grid database id>]
inline constexpr std::string_view kBlockSize = "BLOCKSIZE";
inline constexpr std::string_view kLatCellSize = "LATCELLSIZE";
inline constexpr std::string_view kLonCellSize = "LONCELLSIZE";
inline constexpr std::string_view kVaskPrefix = "VASKPREFIX";
// [<grid volume id>]
inline constexpr std::string_view kVolumeDatabase = "DATABASE";

// [Position]
inline constexpr std::string_view kMapTop = "QVMAP_TOP";
inline constexpr std::string_view kMapLeft = "QVMAP_LEFT";
inline constexpr std::string_view kMapWidth = "QVMAP_WIDTH";
inline constexpr std::string_view kMapHeight = "QVMAP_HEIGHT";
inline constexpr std::string_view kSearchTop = "QVSEARCH_TOP";
inline constexpr std::string_view kSearchLeft = "QVSEARCH_LEFT";
inline constexpr std::string_view kSearchWidth = "QVSEARCH_WIDTH";
inline constexpr std::string_view kSearchHeight = "QVSEARCH_HEIGHT";

// [State]: grid parameter defaults
inline constexpr std::string_view kGrdLatDeg = "GRD_LATDEG";
inline constexpr std::string_view kGrdLatMin = "GRD_LATMIN";
inline constexpr std::string_view kGrdLatCellSize = "GRD_LATCELLSIZE";
inline constexpr std::string_view kGrdLatNumCells = "GRD_LATNUMCELLS";
inline constexpr std::string_view kGrdLonDeg = "GRD_LONDEG";
inline constexpr std::string_view kGrdLonMin = "GRD_LONMIN";
inline constexpr std::string_view kGrdLonCellSize = "GRD_LONCELLSIZE";
inline constexpr std::string_view kGrdLonNumCells = "GRD_LONNUMCELLS";
inline constexpr std::string_view kGrdGridRadius = "GRD_GRIDRADIUS";
inline constexpr std::string_view kGrdPrecision = "GRD_PRECISION";
inline constexpr std::string_view kGrdNanValue = "GRD_NANVALUE";
inline constexpr std::string_view kGrdNumType = "GRD_NUMTYPE";
inline constexpr std::string_view kGrdWaterDatum = "GRD_WATERDATUM";
// [State]: grid translation options
inline constexpr std::string_view kGrdFormat = "GRD_FORMAT";
inline constexpr std::string_view kGrdByteOrder = "GRD_BYTEORDER";
inline constexpr std::string_view kGrdHeadStyle = "GRD_HEADSTYLE";
inline constexpr std::string_view kGrdEmptyCells = "GRD_EMPTYCELLS";
inline constexpr std::string_view kGrdRecDelimiter = "GRD_RECDELIMITER";
inline constexpr std::string_view kGrdDataExtent = "GRD_DATAEXTENT";

// Values.
inline constexpr std::string_view kSetupVersion = "5.0.12";
inline constexpr std::string_view kMaintainerUser = "qmx";
inline constexpr std::string_view kWykUser = "wyk";
inline constexpr std::string_view kHelpSubfolder = "help/";
// The downloaded-grids set, which is no grid database of its own.
inline constexpr std::string_view kDownloadedGridsId = "GRDRTV";
// Tile files skipped by the grid inventory.
inline constexpr std::string_view kTemplateTile = "TEMPLATE";

}  // namespace ini

// [Path] VOL_<volume id>.
std::string ini_volume_key(std::string_view volume_id);
// A grid database id: six characters beginning "GRD", other than "GRDRTV".
bool is_grid_database_id(std::string_view id);
// The grid inventory key of a tile file: its first 8 characters in upper case.
std::string grid_tile_key(std::string_view file_name);
// The DATETIME stamp: "yyyy-mm-dd hh:mm:ss".
std::string ini_datetime_text(const platform::LocalDateTime& when);

struct IniGridParameters {
    int block_size = 0;     // whole degrees
    int lat_cell_size = 0;  // seconds
    int lon_cell_size = 0;
    std::string vask_prefix;  // two letters
    bool operator==(const IniGridParameters&) const = default;
};

struct IniGridTile {
    std::string key;      // grid_tile_key of the file
    std::string version;  // "V5.0", "V1.0"
    bool operator==(const IniGridTile&) const = default;
};

struct IniGridVolume {
    std::string volume_id;  // eight characters
    std::string title;      // [Database] <volume id>: the set's volume title and number
    std::vector<IniGridTile> tiles;
    bool operator==(const IniGridVolume&) const = default;
};

// One installed data set.
struct IniDataSet {
    std::string id;      // six characters, upper case ("TRKRUX")
    std::string title;   // [Database] <ID>; not written when empty
    std::string folder;  // [Path] <ID>: its inventory folder; not written when empty
    std::optional<IniGridParameters> grid;  // [<ID>] of a grid database
    std::vector<IniGridVolume> volumes;     // its grid volumes
    bool operator==(const IniDataSet&) const = default;
};

// [Path] VOL_<volume id>.
struct IniVolumeFolder {
    std::string volume_id;
    std::string folder;
    bool operator==(const IniVolumeFolder&) const = default;
};

// A whole installation's initialisation file. Folders are written with a trailing "/";
// empty folders are not written, except COAST, which setup always writes.
struct TamvokInstallation {
    std::string version{ini::kSetupVersion};
    std::string datetime;
    std::string user;

    std::string setupcd;
    std::string software;
    std::string help;
    std::string work;
    std::string group;
    std::string logs;
    std::string assim;
    std::string voldir;
    std::string dbms;
    std::string lamnav;
    std::string coast;
    std::vector<IniVolumeFolder> volumes;

    std::vector<IniDataSet> data_sets;

    std::vector<std::pair<std::string, std::string>> position;  // [Position] key, value
    std::vector<std::pair<std::string, std::string>> state;     // [State] key, value

    bool operator==(const TamvokInstallation&) const = default;
};

// An installation in one folder as setup lays it out: SOFTWARE, WORK and every data set's
// folder the install folder, HELP its "help/" sub-folder, COAST the install folder.
TamvokInstallation installation_in(std::string_view install_folder);

// Sets every key of the installation in doc (keys already there are overwritten).
void apply_installation(platform::IniDocument& doc, const TamvokInstallation& installation);
// A new document holding the installation.
platform::IniDocument installation_document(const TamvokInstallation& installation);
// Writes file (replacing it) through a temporary file. Throws platform::ProfileError.
void write_installation_ini(const std::filesystem::path& file,
                            const TamvokInstallation& installation);
// The installation a document describes.
TamvokInstallation read_installation(const platform::IniDocument& doc);

}  // namespace tamvok::formats
