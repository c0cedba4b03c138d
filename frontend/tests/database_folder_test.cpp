// Where a database's inventory lies: [Path] <DBID> used as it stands when the inventory is
// there (nothing asked, nothing written), asked for with the open dialog until a folder
// holding it is chosen (and then written back), and no folder for an unknown id or a
// person who cancels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/database_folder.h"
#include "frontend/search_main.h"
#include "frontend/tests/frontend_env.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using Script = tamvok::windowed::testing::Script;

namespace {

class DatabaseFolder : public FrontEndEnv {
  protected:
    // The test's tamvok_.ini with [Path] HYDZUV pointing at a folder without the inventory.
    void move_hydzuv(const std::string& folder) {
        std::string ini = file_bytes(ini_);
        const std::string line = "HYDZUV=" + inventory_ + "\r\n";
        ini.replace(ini.find(line), line.size(), "HYDZUV=" + folder + "\r\n");
        write_bytes(ini_, ini);
    }
};

TEST_F(DatabaseFolder, AFolderHoldingTheInventoryIsTakenAsItStands) {
    Script script;
    TformSearchMain main;
    main.show();
    const std::string before = file_bytes(ini_);
    std::string folder;
    EXPECT_TRUE(FindDatabaseFolder(main.Databases, "hydzuv", folder));
    EXPECT_EQ(folder, inventory_);
    EXPECT_EQ(file_bytes(ini_), before);
    EXPECT_TRUE(script.dialogs_run().empty());
}

TEST_F(DatabaseFolder, TheOpenDialogComesAgainUntilTheInventoryIsChosen) {
    const std::string empty = sub("empty");
    write_bytes(fs::path(empty) / "other.inv", "not this one");
    move_hydzuv(empty);
    Script script;
    TformSearchMain main;
    main.show();
    script.on_dialog(kFindDatabaseDialog,
                     [&](QDialog& d) { choose_files(d, {empty + "other.inv"}); });
    script.on_dialog(kFindDatabaseDialog,
                     [&](QDialog& d) { choose_files(d, {inventory_ + "hydzuv.inv"}); });
    std::string folder;
    EXPECT_TRUE(FindDatabaseFolder(main.Databases, "HYDZUV", folder));
    EXPECT_EQ(folder, inventory_);
    EXPECT_NE(file_bytes(ini_).find("HYDZUV=" + inventory_ + "\r\n"), std::string::npos);
}

TEST_F(DatabaseFolder, UnknownIdsAndCancelGiveNoFolder) {
    move_hydzuv(sub("empty"));
    Script script;
    TformSearchMain main;
    main.show();
    std::string folder;
    EXPECT_FALSE(FindDatabaseFolder(main.Databases, "trkzzz", folder));
    EXPECT_TRUE(script.dialogs_run().empty());
    script.on_dialog(kFindDatabaseDialog, [](QDialog& d) { d.reject(); });
    EXPECT_FALSE(FindDatabaseFolder(main.Databases, "hydzuv", folder));
    EXPECT_EQ(file_bytes(ini_).find("HYDZUV=" + inventory_), std::string::npos);
}

}  // namespace
