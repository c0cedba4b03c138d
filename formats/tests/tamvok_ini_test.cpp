/*
 * Checks how an installation record becomes the suite's INI file and comes back from it. A
 * TamvokInstallation is turned into an IniDocument by installation_document, written by
 * write_installation_ini or merged into an existing document by apply_installation, and rebuilt by
 * read_installation. The tests fix the order of sections and keys as well as the values, the
 * trailing slash on folders, and which empty values are left out. One filled sample serves both
 * the content test and the round trip.
 */
#include "formats/tamvok_ini.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok::testing;
using namespace tamvok::formats;
using tamvok::platform::IniDocument;

namespace {

// installation_in fills the software, help and work folders from the one path. The rest is set by
// hand, with folders already ending in a slash, because the round trip compares against this
// record and writing would add the slash.
TamvokInstallation sample_installation() {
    TamvokInstallation inst = installation_in("/opt/tamvok");
    inst.datetime = ini_datetime_text({2026, 12, 17, 9, 5, 3});
    inst.user = "wyk";
    inst.setupcd = "/media/cdrom/";
    inst.group = "/home/u/.local/share/applications/tamvok/";
    inst.voldir = "/srv/volumes/";
    inst.volumes = {{"TRKRUX01", "/media/cdrom/"}, {"GRDXYZ01", "/srv/grids/"}};
    IniDataSet trk{"TRKRUX", "Marine Trackline Geophysics", "/opt/tamvok/", std::nullopt, {}};
    IniDataSet hyd{"HYDZUV", "Zuv Hydrographic Surveys", "/opt/tamvok/", std::nullopt, {}};
    // The one data set with grid parameters and a volume list. These become sections of their own,
    // [GRDXYZ] for the parameters and [GRDXYZ01] for the volume and its tiles, while TRKRUX and
    // HYDZUV get only keys in [Path] and [Database].
    IniDataSet grid{"GRDXYZ",
                    "Relief Grids",
                    "/media/cdrom/tmvk/",
                    IniGridParameters{10, 3, 3, "NR"},
                    {{"GRDXYZ01", "Relief Grids 01", {{"N10W020A", "V5.0"}, {"A1.G98", "V1.0"}}}}};
    // Without a title this set has no [Database] key. Its [Path] key still records it, and the
    // round trip must bring it back.
    IniDataSet online{"SOFONL", "", "/opt/tamvok/", std::nullopt, {}};
    inst.data_sets = {trk, hyd, grid, online};
    inst.position = {{std::string(ini::kSearchTop), "10"}, {std::string(ini::kSearchLeft), "20"}};
    inst.state = {{std::string(ini::kGrdFormat), "14"}, {std::string(ini::kGrdByteOrder), "1"}};
    return inst;
}

}  // namespace

TEST(TamvokIni, HelpersFollowTheSuiteRules) {
    EXPECT_EQ(ini_volume_key("TRKRUX01"), "VOL_TRKRUX01");
    struct Case {
        const char* id;
        bool grid;
    } ids[] = {{"GRDXYZ", true},
               {"grdxyz", true},
               {"GRDRTV", false},
               {"GRDXYZ01", false},
               {"TRKRUX", false}};
    for (const Case& c : ids) EXPECT_EQ(is_grid_database_id(c.id), c.grid) << c.id;
    // The key is in upper case and loses .G98 here, but the next check keeps the ending for
    // A1.G98, so the ending is not dropped from just any name.
    EXPECT_EQ(grid_tile_key("n10w020a.g98"), "N10W020A");
    EXPECT_EQ(grid_tile_key("A1.G98"), "A1.G98");
    EXPECT_EQ(ini_datetime_text({2026, 1, 2, 3, 4, 5}), "2026-01-02 03:04:05");
}

TEST(TamvokIni, WritesACompleteInstallation) {
    IniDocument doc = installation_document(sample_installation());
    struct Case {
        std::string_view section;
        std::string key;
        const char* value;
    } cases[] = {
        {ini::kGeneral, "VERSION", "5.0.12"},
        {ini::kGeneral, "DATETIME", "2026-12-17 09:05:03"},
        {ini::kGeneral, "USER", "wyk"},
        {ini::kPath, "SOFTWARE", "/opt/tamvok/"},
        {ini::kPath, "HELP", "/opt/tamvok/help/"},
        {ini::kPath, "WORK", "/opt/tamvok/"},
        {ini::kPath, "COAST", "/opt/tamvok/"},
        {ini::kPath, "SETUPCD", "/media/cdrom/"},
        {ini::kPath, "VOLDIR", "/srv/volumes/"},
        {ini::kPath, "VOL_TRKRUX01", "/media/cdrom/"},
        {ini::kPath, "TRKRUX", "/opt/tamvok/"},
        {ini::kPath, "SOFONL", "/opt/tamvok/"},
        {ini::kDatabase, "TRKRUX", "Marine Trackline Geophysics"},
        {ini::kDatabase, "GRDXYZ01", "Relief Grids 01"},
        {"GRDXYZ", "BLOCKSIZE", "10"},
        {"GRDXYZ", "VASKPREFIX", "NR"},
        {"GRDXYZ01", "DATABASE", "GRDXYZ"},
        {"GRDXYZ01", "N10W020A", "V5.0"},
        {ini::kPosition, "QVSEARCH_TOP", "10"},
        {ini::kState, "GRD_FORMAT", "14"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.get(c.section, c.key), c.value) << c.section << " " << c.key;
    }
    EXPECT_FALSE(doc.get(ini::kPath, "LOGS"));        // empty folders are not written
    EXPECT_FALSE(doc.get(ini::kDatabase, "SOFONL"));  // no title, no [Database] entry
    // Compares the sections in file order. A data set section is followed by the sections of its
    // volumes.
    EXPECT_EQ(doc.section_names(),
              (std::vector<std::string>{"General", "Path", "Database", "GRDXYZ", "GRDXYZ01",
                                        "Position", "State"}));
    // The fixed folders come first, then the volumes, the coast folder and the data sets. Volumes
    // and data sets keep the order of their lists.
    EXPECT_EQ(doc.keys(ini::kPath),
              (std::vector<std::string>{"SETUPCD", "SOFTWARE", "HELP", "WORK", "GROUP", "VOLDIR",
                                        "VOL_TRKRUX01", "VOL_GRDXYZ01", "COAST", "TRKRUX", "HYDZUV",
                                        "GRDXYZ", "SOFONL"}));
}

TEST(TamvokIni, FoldersGetATrailingSlash) {
    TamvokInstallation inst;
    inst.software = "/opt/tamvok";
    inst.work = "/home/u/work";
    inst.volumes = {{"HYDZUV01", "/mnt/cd"}};
    inst.data_sets = {{"HYDZUV", "Zuv", "/opt/data", std::nullopt, {}}};
    IniDocument doc = installation_document(inst);
    EXPECT_EQ(doc.get(ini::kPath, "SOFTWARE"), "/opt/tamvok/");
    EXPECT_EQ(doc.get(ini::kPath, "WORK"), "/home/u/work/");
    EXPECT_EQ(doc.get(ini::kPath, "VOL_HYDZUV01"), "/mnt/cd/");
    EXPECT_EQ(doc.get(ini::kPath, "HYDZUV"), "/opt/data/");
    // Unlike LOGS, which has no key when empty, COAST is present with an empty value, so get
    // returns an empty text and not nothing.
    EXPECT_EQ(doc.get(ini::kPath, "COAST"), "");  // written even when empty
}

TEST(TamvokIni, FileRoundTrip) {
    const TempDir scratch("ini_round");
    const fs::path& dir = scratch.path();
    fs::path file = dir / "tamvok_.ini";
    const TamvokInstallation inst = sample_installation();
    write_installation_ini(file, inst);
    std::string text = file_bytes(file);
    // Twenty characters are the 11 of the section line with its CR LF plus the 9 of the first key,
    // which shows that DATETIME comes first.
    EXPECT_EQ(text.substr(0, 20), "[General]\r\nDATETIME=");
    EXPECT_NE(text.find("\r\n\r\n[Path]\r\nSETUPCD=/media/cdrom/\r\n"), std::string::npos);
    EXPECT_EQ(read_installation(IniDocument::load(file)), inst);

    // Written over an older file, the file holds only the new installation.
    TamvokInstallation other;
    // Only this folder is set, so volumes, data sets or positions left over from the first write
    // would show up as a difference after reading.
    other.software = "/usr/local/tamvok/";
    write_installation_ini(file, other);
    EXPECT_EQ(read_installation(IniDocument::load(file)), other);

    // Applied to an existing document, other keys are kept.
    IniDocument doc = IniDocument::parse("[General]\r\nVERSION=4.9.99\r\nEXTRA=1\r\n");
    apply_installation(doc, other);
    // The old version number gives way to the current one although the record sets nothing but the
    // software folder.
    EXPECT_EQ(doc.get(ini::kGeneral, "VERSION"), "5.0.12");
    EXPECT_EQ(doc.get(ini::kGeneral, "EXTRA"), "1");
}
