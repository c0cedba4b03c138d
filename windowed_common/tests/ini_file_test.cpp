/*
 * Checks the program's shared ini file object from the search for the file to its use at start-up.
 * Writes and deletions collect in memory, and FlushIniFile merges them under a lock into the file
 * as it stands on disc at that moment. Tests name a file through TAMVOK_INI or OpenIniFile, then
 * look at it either through IniFile() or through a fresh IniDocument load, which shows what really
 * reached the disc. Results also land in globals such as IniFileName, Paths and UserClass, so a
 * test has to open its own file before it reads them.
 */
#include "windowed_common/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/file_lock.h"
#include "platform/profile.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/registry_helpers.h"
#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/windowed_env.h"

namespace tamvok::windowed {
namespace {

using testing::Script;
using testing::WindowedEnv;
namespace fs = std::filesystem;

// The text ends inside [Path], so whatever valid_file appends becomes a [Path] entry unless it
// starts with a section header of its own. The VERSION value is what makes the file acceptable.
constexpr const char* kValid = "[General]\r\nVERSION=5.0.12\r\nUSER=qmx\r\n\r\n[Path]\r\n";

class IniFileTest : public WindowedEnv {
protected:
    // A valid file named directly (TAMVOK_INI replaces the search).
    fs::path valid_file(const std::string& name = "tamvok_.ini",
                        const std::string& extra = "") {
        fs::path file = fs::path(sub("soft")) / name;
        write(file, std::string(kValid) + extra);
        return file;
    }
    // These places cannot be redirected by the test, and a real file in one of them would be found
    // instead of the test's own.
    static bool installed_file_in_the_way() {
        for (const char* place : {"/opt/tamvok/tamvok_.ini", "/usr/local/share/tamvok/tamvok_.ini"}) {
            if (fs::exists(place)) return true;
        }
        return fs::exists(fs::path(ProgramDir()) / "tamvok_.ini");
    }
};

TEST_F(IniFileTest, SearchSkipsAFileWithoutVersionAndStampsTheOneItUses) {
    if (installed_file_in_the_way()) GTEST_SKIP() << "an installed tamvok_.ini comes first";
    const std::string home = sub("home");
    setenv("TAMVOK_HOME", home.c_str(), 1);
    // Lacks only VERSION, so the search must pass over it and go on to the configuration folder.
    const std::string no_version = "[General]\r\nUSER=x\r\n";
    write(fs::path(home) / "tamvok_.ini", no_version);
    const fs::path config = fs::path(folder()) / "config" / "tamvok" / "tamvok_.ini";
    write(config, kValid);

    EXPECT_TRUE(FindIniFile(false));
    EXPECT_TRUE(IniFileFound);
    EXPECT_TRUE(IniFileWritable);
    EXPECT_EQ(IniFileName, config.string());
    // The file passed over must stay byte for byte the same; the DATETIME stamp goes only into the
    // one chosen.
    EXPECT_EQ(read(fs::path(home) / "tamvok_.ini"), no_version);
    // "yyyy-mm-dd hh:mm:ss" with the date fixed for tests.
    const std::string stamped = IniFile().ReadString("General", "DATETIME", "");
    // The first 11 characters are the ten of the date and the blank after it. The time of day is
    // left out of the comparison because it varies.
    EXPECT_EQ(stamped.substr(0, 11), "2026-12-17 ");
    EXPECT_NE(read(config).find("DATETIME=" + stamped), std::string::npos);

    // A valid file in TAMVOK_HOME comes before the configuration folder.
    write(fs::path(home) / "tamvok_.ini", kValid);
    EXPECT_TRUE(FindIniFile(false));
    EXPECT_EQ(IniFileName, (fs::path(home) / "tamvok_.ini").string());
}

TEST_F(IniFileTest, NoFileAnywhereLeavesAnEmptyObjectOnTheConfigurationFolder) {
    const fs::path missing = fs::path(folder()) / "nowhere" / "tamvok_.ini";
    setenv("TAMVOK_INI", missing.c_str(), 1);
    // A missing TAMVOK_INI file ends the search with false; no other place is tried in its stead.
    EXPECT_FALSE(FindIniFile(true));
    EXPECT_FALSE(IniFileFound);
    EXPECT_TRUE(IniFileName.empty());
    // IniFileName stays empty to say that nothing was found, yet the object already has a path, so
    // later writes have somewhere to go.
    EXPECT_EQ(IniFile().FileName(), missing);
    EXPECT_EQ(IniFile().ReadString("General", "VERSION", "none"), "none");
    IniFile().WriteString("General", "VERSION", "5.0.12");
    // The write-back has to create the folder "nowhere" as well as the file, since the test makes
    // neither.
    EXPECT_TRUE(FlushIniFile());
    EXPECT_EQ(read(missing), "[General]\r\nVERSION=5.0.12\r\n");
}

TEST_F(IniFileTest, WriteBackKeepsWhatAnotherProgramWroteMeanwhile) {
    const fs::path file = valid_file("tamvok_.ini", "WORK=/w/\r\n");
    setenv("TAMVOK_INI", file.c_str(), 1);
    ASSERT_TRUE(FindIniFile(false));
    // A retrieval worker adds a volume folder while this program holds its copy.
    ASSERT_TRUE(platform::profile_write(file, "Path", "VOL_TRKRUX01", "/media/cd/"));
    ASSERT_TRUE(platform::profile_write(file, "Path", "WORK", "/other/"));
    // This change and the deletion below are held in memory only. The two profile_write calls
    // above have already changed the file behind the object's back, so the flush has to combine
    // both sides key by key.
    IniFile().WriteString("Position", "QVMAP_TOP", "10");
    IniFile().DeleteKey("General", "USER");
    EXPECT_TRUE(IniFile().Modified());
    ASSERT_TRUE(FlushIniFile());
    EXPECT_FALSE(IniFile().Modified());

    const platform::IniDocument on_disc = platform::IniDocument::load(file);
    EXPECT_EQ(on_disc.get("Path", "VOL_TRKRUX01"), "/media/cd/");
    EXPECT_EQ(on_disc.get("Path", "WORK"), "/other/");  // not changed here: theirs stays
    EXPECT_EQ(on_disc.get("Position", "QVMAP_TOP"), "10");
    // A deletion is merged like a write: USER was still in the file on disc and is removed from it
    // by the flush.
    EXPECT_FALSE(on_disc.get("General", "USER"));
    EXPECT_EQ(on_disc.get("General", "VERSION"), "5.0.12");
    // The object sees the other program's keys after the write-back.
    EXPECT_EQ(IniFile().ReadString("Path", "VOL_TRKRUX01", ""), "/media/cd/");
}

TEST_F(IniFileTest, WriteBackWaitsForTheLock) {
    const fs::path file = valid_file();
    setenv("TAMVOK_INI", file.c_str(), 1);
    ASSERT_TRUE(FindIniFile(false));
    IniFile().WriteString("State", "GRD_FORMAT", "14");
    std::atomic<bool> done{false};
    std::thread writer;
    {
        // Held to the end of this block. The writer thread starts while the lock is taken and so
        // cannot finish its flush before the block ends.
        platform::FolderLock held(file);
        writer = std::thread([&] {
            EXPECT_TRUE(FlushIniFile());
            done = true;
        });
        // A flush that ignored the lock would be done well within this time, and the check below
        // would then see true.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(done.load());
        // Meanwhile the holder writes a key of its own, as a worker would.
        platform::IniDocument doc = platform::IniDocument::load(file);
        doc.set("Path", "VOL_HYDZUV01", "/mnt/cd/");
        // Saved after the flush was called but before it gets the lock. The key survives only if
        // the flush loads the file after taking the lock; a copy loaded earlier would overwrite
        // it.
        doc.save(file);
    }
    // Joined outside the block, because joining while the lock is held would wait forever for a
    // thread that is itself waiting for the lock.
    writer.join();
    EXPECT_TRUE(done.load());
    const platform::IniDocument on_disc = platform::IniDocument::load(file);
    EXPECT_EQ(on_disc.get("State", "GRD_FORMAT"), "14");
    EXPECT_EQ(on_disc.get("Path", "VOL_HYDZUV01"), "/mnt/cd/");
}

TEST_F(IniFileTest, AFailedWriteBackKeepsTheChangesForTheNextOne) {
    const fs::path file = valid_file();
    setenv("TAMVOK_INI", file.c_str(), 1);
    ASSERT_TRUE(FindIniFile(false));
    IniFile().WriteString("Position", "QVMAP_LEFT", "20");
    // The file's folder is gone and a plain file stands in its place.
    const fs::path moved = fs::path(folder()) / "moved";
    fs::rename(file.parent_path(), moved);
    // With a plain file where the folder should be, the ini file can be neither read nor created,
    // so the flush has to fail.
    write(file.parent_path(), "not a folder");
    EXPECT_FALSE(FlushIniFile());
    // The change stays pending after the failure, and the second flush below writes it without
    // another WriteString.
    EXPECT_TRUE(IniFile().Modified());
    fs::remove(file.parent_path());
    fs::rename(moved, file.parent_path());
    EXPECT_TRUE(FlushIniFile());
    EXPECT_EQ(platform::IniDocument::load(file).get("Position", "QVMAP_LEFT"), "20");
}

TEST_F(IniFileTest, AReadOnlyFileIsUsedWithoutWriteBackOrMigration) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    const fs::path file = valid_file();
    RegWriteString("HKEY_CURRENT_USER", std::string(kLegacySettingsKey) + "\\Path", "COAST", "/c/");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    // The folder loses its write permission too, because a read-only file can still be replaced by
    // a new one in a writable folder.
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string before = read(file);
    setenv("TAMVOK_INI", file.c_str(), 1);
    EXPECT_TRUE(FindIniFile(true));
    EXPECT_FALSE(IniFileWritable);
    // The stamp is set in the object even here, but the unchanged bytes below show that it never
    // reaches the file.
    EXPECT_FALSE(IniFile().ReadString("General", "DATETIME", "").empty());
    EXPECT_FALSE(FlushIniFile());
    EXPECT_EQ(read(file), before);
    EXPECT_TRUE(RegKeyExists("HKEY_CURRENT_USER", kLegacySettingsKey));  // not migrated
    // Files cannot be removed from a folder without write permission, so it is given back for the
    // clean-up.
    fs::permissions(file.parent_path(), fs::perms::owner_all);
}

TEST_F(IniFileTest, AFailedReOpenKeepsThePreviousObject) {
    const fs::path first = valid_file("first.ini", "SOFTWARE=/soft/\r\n");
    const fs::path broken = fs::path(folder()) / "broken.ini";
    // VERSION is present but empty, which counts as having none.
    write(broken, "[General]\r\nVERSION=\r\n");
    ASSERT_TRUE(OpenIniFile(first));
    EXPECT_FALSE(OpenIniFile(broken));
    EXPECT_FALSE(OpenIniFile(fs::path(folder()) / "missing.ini"));
    // Neither the refused file nor the missing one may disturb the open object: name, values and
    // the target of the next flush all remain those of first.ini.
    EXPECT_EQ(IniFileName, first.string());
    EXPECT_EQ(IniFile().ReadString("Path", "SOFTWARE", ""), "/soft/");
    IniFile().WriteString("Path", "WORK", "/w/");
    EXPECT_TRUE(FlushIniFile());
    EXPECT_EQ(platform::IniDocument::load(first).get("Path", "WORK"), "/w/");
    EXPECT_EQ(read(broken), "[General]\r\nVERSION=\r\n");
}

TEST_F(IniFileTest, ReadIniSectionKeepsWholeValues) {
    const std::string long_title(100, 'T');
    const fs::path file = valid_file(
        "tamvok_.ini", "\r\n[Database]\r\nTRKRUX=" + long_title + "\r\nno equals sign here\r\nHYDZUV = Hydro\r\n");
    ASSERT_TRUE(OpenIniFile(file));
    // Old contents show that the call replaces both lists and does not append to them.
    std::vector<std::string> names{"stale"};
    std::vector<std::string> values{"stale"};
    // The section is found whatever its case, and the count includes the line without an equals
    // sign.
    EXPECT_EQ(ReadIniSection("database", names, values), 3);
    // A line without "=" gives an empty name and the whole line as value, which keeps both lists
    // the same length. For "HYDZUV = Hydro" the name loses its blank while the value keeps the one
    // after the sign.
    EXPECT_EQ(names, (std::vector<std::string>{"TRKRUX", "", "HYDZUV"}));
    EXPECT_EQ(values, (std::vector<std::string>{long_title, "no equals sign here", " Hydro"}));
    EXPECT_EQ(ReadIniSection("Nothing", names, values), 0);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(values.empty());
}

TEST_F(IniFileTest, ReadIniIntegerFallsBackOnAnythingButAWholeNumber) {
    // Blanks around a number are accepted, as in B. Trailing letters, an empty value and a missing
    // key give the fallback, and so does G, whose 99999999999 does not fit in a 32-bit int.
    const fs::path file = valid_file(
        "tamvok_.ini",
        "\r\n[Position]\r\nA=12\r\nB= 7 \r\nC=abc\r\nD=\r\nE=12x\r\nF=-3\r\nG=99999999999\r\n");
    ASSERT_TRUE(OpenIniFile(file));
    const struct {
        const char* key;
        int expected;
    } cases[] = {{"A", 12}, {"B", 7},  {"C", -1}, {"D", -1},
                 {"E", -1}, {"F", -3}, {"G", -1}, {"missing", -1}};
    for (const auto& c : cases) EXPECT_EQ(ReadIniInteger("Position", c.key, -1), c.expected) << c.key;
    EXPECT_TRUE(WriteIniInteger("Position", "H", -42));
    EXPECT_EQ(ReadIniInteger("Position", "H", 0), -42);
}

TEST_F(IniFileTest, PathTableFoldersEndInASlash) {
    const std::string work = sub("work");
    // The slash is taken off so that the check on the WORK folder proves ReadPathTable puts it
    // back.
    const std::string work_no_slash = work.substr(0, work.size() - 1);
    // A leading "~" is dropped, not expanded to a home folder: "~/media/cd" becomes "/media/cd/".
    const fs::path file = valid_file(
        "tamvok_.ini", "SOFTWARE=/opt/tamvok\r\nSETUPCD=~/media/cd\r\nWORK=~" + work_no_slash +
                           "\r\nVOLDIR=/vol/\r\n");
    ASSERT_TRUE(OpenIniFile(file));
    ReadPathTable();
    EXPECT_EQ(Paths[kPathSoftware], "/opt/tamvok/");
    // No entry exists for the log folder, so it takes the software folder. Help likewise becomes
    // the software folder plus "help/", and the assimilation and database folders follow WORK.
    EXPECT_EQ(Paths[kPathLogs], "/opt/tamvok/");
    EXPECT_EQ(Paths[kPathSetupCd], "/media/cd/");
    EXPECT_EQ(Paths[kPathHelp], "/opt/tamvok/help/");
    EXPECT_EQ(Paths[kPathWork], work);
    // Filling the table also changes the current folder of the process to WORK.
    EXPECT_EQ(fs::current_path().string() + "/", work);
    EXPECT_EQ(Paths[kPathAssim], work);
    EXPECT_EQ(Paths[kPathVolDir], "/vol/");
    EXPECT_EQ(Paths[kPathDbms], work);
    EXPECT_EQ(UserCode, "qmx");
    EXPECT_FALSE(LoginName.empty());
}

TEST_F(IniFileTest, AWorkFolderThatDoesNotExistIsReportedOnceAndNotUsed) {
    const std::string here = sub("here");
    // The current folder is what the table falls back on when WORK cannot be used, so it is set to
    // a known place first.
    fs::current_path(here);
    const fs::path file = valid_file("tamvok_.ini", "WORK=/no/such/work/\r\n");
    ASSERT_TRUE(OpenIniFile(file));
    {
        Script script;
        script.answer("The WORK folder /no/such/work/ does not exist.", Answer::kOk);
        const PathTableNotes notes = ReadPathTable();
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_EQ(script.asked().at(0).kind, BoxKind::kWarning);
    }
    EXPECT_EQ(Paths[kPathWork], here);
    EXPECT_EQ(Paths[kPathAssim], here);
    EXPECT_EQ(Paths[kPathVolDir], here);
    // A second filling reports through its notes only.
    Script quiet;
    // The note is still returned each time; only the message box is left out. A script without
    // answers records that no box was asked for.
    EXPECT_EQ(ReadPathTable().messages.size(), 1u);
    EXPECT_TRUE(quiet.asked().empty());
}

TEST_F(IniFileTest, UserClassFollowsTheSystemApplicationsFolder) {
    const fs::path file = valid_file();
    setenv("TAMVOK_INI", file.c_str(), 1);
    ASSERT_TRUE(FindIniFile(false));
    EXPECT_EQ(UserClass, "USER");
    EXPECT_EQ(UserRootKeyName, "HKEY_CURRENT_USER");
    setenv("TAMVOK_SYSTEM_APPLICATIONS", sub("applications").c_str(), 1);
    // The class is worked out while the file is being found, so the new folder takes effect only
    // after another FindIniFile.
    ASSERT_TRUE(FindIniFile(false));
    EXPECT_EQ(UserClass, "POWERUSER/ADMINISTRATOR");
    EXPECT_EQ(UserRootKeyName, "HKEY_LOCAL_MACHINE");
    // Registry calls without a known root now use HKEY_LOCAL_MACHINE.
    EXPECT_TRUE(RegWriteString("", "Options", "A", "1"));
    // The relative key "Options" was written with an empty root and ends up below \Software\Tamvok
    // under the root of the current user class.
    EXPECT_EQ(RegReadString("HKEY_LOCAL_MACHINE", "\\Software\\Tamvok\\Options", "A", ""), "1");
}

TEST_F(IniFileTest, MigrationMovesTheOlderSettingsOnce) {
    const std::string old(kLegacySettingsKey);
    const std::string user = "HKEY_CURRENT_USER";
    // SOFTWARE and HYDZUV also exist in the ini file and test which side wins. COAST, TRKRUX and
    // GRDABC exist only in the registry and have to be carried over.
    ASSERT_TRUE(RegWriteString(user, old + "\\Path", "SOFTWARE", "/old/soft/"));
    ASSERT_TRUE(RegWriteString(user, old + "\\Path", "COAST", "/old/coast/"));
    ASSERT_TRUE(RegWriteString(user, old + "\\DataBase", "trkrux", "Trackline"));
    ASSERT_TRUE(RegWriteString(user, old + "\\DataBase", "GRDABC", "Grids"));
    // This id has no known database kind, so it is not carried over.
    ASSERT_TRUE(RegWriteString(user, old + "\\DataBase", "ABCDEF", "Unknown kind"));
    ASSERT_TRUE(RegWriteString(user, old + "\\DataBase", "HYDZUV", "Older title"));
    ASSERT_TRUE(RegWriteString(user, old + "\\GRDABC", "VASKPREFIX", "GA"));
    ASSERT_TRUE(RegWriteString(user, old + "\\GRDABC", "BLOCKSIZE", "5"));
    const fs::path file = valid_file(
        "tamvok_.ini", "SOFTWARE=/new/soft/\r\n\r\n[Database]\r\nHYDZUV=Hydrographic\r\n");
    setenv("TAMVOK_INI", file.c_str(), 1);
    // Passing true asks for the migration as part of the opening, and its result is already on
    // disc when the call returns.
    ASSERT_TRUE(FindIniFile(true));

    const platform::IniDocument on_disc = platform::IniDocument::load(file);
    EXPECT_EQ(on_disc.get("Path", "SOFTWARE"), "/new/soft/");  // never overwritten
    EXPECT_EQ(on_disc.get("Path", "COAST"), "/old/coast/");
    EXPECT_EQ(on_disc.get("Database", "TRKRUX"), "Trackline");
    EXPECT_EQ(on_disc.get("Database", "HYDZUV"), "Hydrographic");
    EXPECT_EQ(on_disc.get("Database", "GRDABC"), "Grids");
    EXPECT_EQ(on_disc.get("GRDABC", "VASKPREFIX"), "GA");
    EXPECT_EQ(on_disc.get("GRDABC", "BLOCKSIZE"), "5");
    EXPECT_FALSE(on_disc.get("Database", "ABCDEF"));
    // The whole old key goes, including the values that were not taken over.
    EXPECT_FALSE(RegKeyExists(user, old));
    // A second start finds nothing to move.
    EXPECT_FALSE(MigrateLegacySettings());
}

TEST_F(IniFileTest, StartUpOpensTheFileFillsTheTableAndPointsTheHelp) {
    const std::string work = sub("work");
    // HELP is written without its final slash. The help windows receive the folder from the filled
    // table, so they get it with the slash added.
    const fs::path file = valid_file("tamvok_.ini", "HELP=/opt/tamvok/help\r\nWORK=" + work + "\r\n");
    setenv("TAMVOK_INI", file.c_str(), 1);
    EXPECT_TRUE(OpenIniAndPaths("cont_sdl.htm", "index_sdl.htm"));
    EXPECT_EQ(Paths[kPathHelp], "/opt/tamvok/help/");
    EXPECT_EQ(FormTamvokHelp().pages().folder, "/opt/tamvok/help/");
    EXPECT_EQ(FormTamvokHelp().pages().contents, "cont_sdl.htm");
    EXPECT_EQ(FormTamvokHelpTip().folder(), "/opt/tamvok/help/");
}

TEST_F(IniFileTest, StartUpWithoutAFileSaysSoAndGoesOnWithDefaults) {
    setenv("TAMVOK_INI", (folder() + "none/tamvok_.ini").c_str(), 1);
    Script script;
    script.answer("No Tamvok Initialization File found.\r\nTamvok Software Suite Not Installed.",
                  Answer::kOk);
    // The result is false, but the folder table is filled all the same, with the program's own
    // folder standing in for the software folder.
    EXPECT_FALSE(OpenIniAndPaths());
    EXPECT_EQ(Paths[kPathSoftware], ProgramDir());
    EXPECT_EQ(Paths[kPathHelp], ProgramDir() + "help/");
}

}  // namespace
}  // namespace tamvok::windowed
