// The inventory database choice on the sample archive's databases and on damaged inventories,
// driven through the dialog hook.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <functional>

#include "formats/binary.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/inv_central.h"
#include "windowed_common/testing/windowed_testing.h"
#include "windowed_common/tests/sample_searches.h"
#include "windowed_common/tests/windowed_env.h"

namespace tamvok::windowed {
namespace {

using testing::Script;
namespace fs = std::filesystem;

// Opens a private copy of the sample archive's ini file for each test, so entries can be changed
// without touching the archive. Tests choose a database through the dialog or by id and then check
// the Inv fields that the choice leaves behind. A choice that fails in the dialog must leave
// InvKind at 0 and no inventory open.
class InventoryChoice : public testing::WindowedEnv {
  protected:
    void SetUp() override {
        WindowedEnv::SetUp();
        // GTEST_SKIP returns from this SetUp only, so a derived SetUp has to test IsSkipped()
        // before going on.
        if (testing::windowed_sample_archive().empty()) GTEST_SKIP() << "no sample archive";
        ini_ = folder() + "tamvok_.ini";
        std::string text = read(testing::windowed_sample_archive() / "software" / "tamvok_.ini");
        write(ini_, text);
        ASSERT_TRUE(OpenIniFile(ini_));
    }

    // A copy of a sample inventory in a folder of its own, changed by damage, named in
    // [Path] of the database.
    void damaged_copy(const std::string& id, const std::function<void(std::string&)>& damage) {
        std::string name = id;
        // The inventory files have lower-case names while the ids are upper case. The cast to
        // unsigned char is needed because tolower is undefined for negative char values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string bytes =
            read(testing::windowed_sample_archive() / "inventory" / (name + ".inv"));
        // Works on the bytes in memory, so the sample file itself is never altered.
        damage(bytes);
        const std::string folder_copy = sub("damaged_" + name);
        write(folder_copy + name + ".inv", bytes);
        // From here on the database is looked up in the copy's folder, until a test sets the entry
        // back.
        IniFile().WriteString("Path", id, folder_copy);
    }

    // Chooses the database with the description in the shown dialog and presses OK.
    int choose(TdialogInvCentral& dialog, const std::string& name, Script& script) {
        // The hook is registered before run_modal, which returns only once the dialog has closed.
        // The name is captured by value and the dialog by reference, so the dialog has to outlive
        // the showing.
        script.on_dialog("dialogInvCentral", [&dialog, name](QDialog&) {
            const int index = dialog.comboboxDataBase->findText(QString::fromStdString(name));
            EXPECT_GE(index, 0) << name;
            dialog.comboboxDataBase->setCurrentIndex(index);
            dialog.buttonOK->click();
            // A refused choice leaves the dialog open. Cancel then closes it, so run_modal returns
            // Rejected instead of waiting for input that never comes.
            if (dialog.isVisible()) dialog.buttonCancel->click();
        });
        return run_modal(dialog);
    }

    std::string ini_;
};

constexpr const char* kTrk = "Marine Trackline Geophysics Inventory";
constexpr const char* kHyd = "Zuv Hydrographic Surveys Inventory";
constexpr const char* kWyk = "Wyk Master Bathymetry Database";

TEST_F(InventoryChoice, EverySampleDatabaseOpens) {
    struct Case {
        const char* name;
        const char* id;
        uint8_t kind;
    } cases[] = {{kTrk, "TRKRUX", 3}, {kHyd, "HYDZUV", 5}, {kWyk, "WYKRUX", 6}};
    TdialogInvCentral dialog;
    // This wanted kind takes in the Wyk database too, so one dialog can open all three in turn.
    dialog.InvWantedKind = kDbTracklineOrHydrographic;
    for (const Case& c : cases) {
        Script script;
        ASSERT_EQ(choose(dialog, c.name, script), QDialog::Accepted) << c.id;
        EXPECT_EQ(dialog.InvKind, c.kind);
        EXPECT_EQ(dialog.InvDatabaseId, c.id);
        // The stored name holds at most 36 characters. The trackline title has 37 and loses its
        // last letter, while the other two, with 34 and 30, are kept whole.
        EXPECT_EQ(dialog.InvDatabaseName, std::string(c.name).substr(0, 36));
        EXPECT_EQ(dialog.InvFolder, testing::archive_folder("inventory"));
        EXPECT_EQ(fs::path(dialog.InvFileName),
                  testing::windowed_sample_archive() / "inventory" /
                      (std::string(c.id) == "TRKRUX"   ? "trkrux.inv"
                       : std::string(c.id) == "HYDZUV" ? "hydzuv.inv"
                                                       : "wykrux.inv"));
        EXPECT_TRUE(dialog.InvFileOpen);
        // Write protection is on unless the user unchecks it, so a plain choice opens the
        // inventory read-only.
        EXPECT_TRUE(dialog.InvReadOnly);
        EXPECT_EQ(dialog.InvHeader.Version, 50);
        EXPECT_TRUE(dialog.InvSorted);
        EXPECT_GT(dialog.InvHeader.loceof, 1);
    }
}

// Adds entries to [Database] that the filter has to sort out. Of the four, only GRDRUX can appear
// in a list: the volume and the malformed name are not database ids, and ARORUX has no known kind.
class InventoryChoiceKinds : public InventoryChoice {
  protected:
    void SetUp() override {
        InventoryChoice::SetUp();
        // After a skip no ini file has been opened for this test, so the entries must not be
        // written.
        if (IsSkipped()) return;
        // A grid database and a grid volume, a name that is no database id, another kind.
        IniFile().WriteString("Database", "GRDRUX", "Gridded Bathymetry");
        IniFile().WriteString("Database", "GRDRUX01", "Grid volume 1");
        IniFile().WriteString("Database", "TRK/..", "Not a database");
        IniFile().WriteString("Database", "ARORUX", "ARO88 surveys");
    }
};

TEST_F(InventoryChoiceKinds, WantedKindsFilterTheList) {
    struct Case {
        uint8_t wanted;
        std::vector<std::string> ids;
    } cases[] = {
        {kDbTracklineOrHydrographic, {"TRKRUX", "HYDZUV", "WYKRUX"}},
        {kDbAnyHydrographic, {"HYDZUV", "WYKRUX"}},
        {kDbAll, {"TRKRUX", "HYDZUV", "WYKRUX", "GRDRUX"}},
        {kDbAnyGrid, {"GRDRUX"}},
        {kDbWyk, {"WYKRUX"}},
        {kDbAnyTrackline, {"TRKRUX"}},
    };
    TdialogInvCentral dialog;
    for (const Case& c : cases) {
        dialog.InvWantedKind = c.wanted;
        // Fills FilteredIds and FilteredNames from the wanted kind without showing the dialog, and
        // replaces the result of the case before.
        dialog.FilterDatabaseList();
        EXPECT_EQ(dialog.FilteredIds, c.ids) << int(c.wanted);
        // The names come from the same lines, without a showing.
        ASSERT_EQ(dialog.FilteredNames.size(), c.ids.size());
    }
    // The list is made again at each showing.
    for (uint8_t wanted : {kDbAnyHydrographic, kDbAll}) {
        dialog.InvWantedKind = wanted;
        Script script;
        script.on_dialog("dialogInvCentral", [&](QDialog&) {
            // The two showings expect 2 and then 4 entries. A list that was added to instead of
            // made again would hold 6 at the second.
            EXPECT_EQ(dialog.comboboxDataBase->count(), wanted == kDbAll ? 4 : 2);
            dialog.buttonCancel->click();
        });
        run_modal(dialog);
    }
}

TEST_F(InventoryChoice, SelectDatabaseById) {
    TdialogInvCentral dialog;
    dialog.InvWantedKind = kDbTracklineOrHydrographic;
    // The list is filtered first, since no showing of the dialog does it here.
    dialog.FilterDatabaseList();
    // The id is accepted in any case and stored in upper case.
    EXPECT_TRUE(dialog.SelectDatabaseById("wykrux"));
    EXPECT_EQ(dialog.InvDatabaseId, "WYKRUX");
    EXPECT_EQ(dialog.InvDatabaseName, kWyk);
    EXPECT_EQ(dialog.InvKind, 6);
    // Well formed but not installed; this and the malformed id below return false without an error
    // and leave the earlier choice alone.
    EXPECT_FALSE(dialog.SelectDatabaseById("hydrux"));
    EXPECT_FALSE(dialog.SelectDatabaseById("../../x"));
    EXPECT_EQ(dialog.InvDatabaseId, "WYKRUX");

    // A database whose inventory is missing: an error, and the chosen one stays.
    IniFile().WriteString("Path", "HYDZUV", sub("empty"));
    try {
        // An installed database without its inventory file throws, unlike an unknown id, which
        // only returns false.
        dialog.SelectDatabaseById("HYDZUV");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to Locate HYDZUV Inventory File!\r\n Check tamvok_.ini");
    }
    EXPECT_EQ(dialog.InvDatabaseId, "WYKRUX");
    EXPECT_EQ(dialog.InvKind, 6);
}

TEST_F(InventoryChoice, MissingPathEntryIsReportedNotLookedUpHere) {
    // An inventory of the name in the current folder is never taken.
    const std::string here = sub("here");
    // A lookup with an empty folder name would find this copy in the current folder and wrongly
    // succeed.
    fs::copy_file(testing::windowed_sample_archive() / "inventory" / "hydzuv.inv",
                  here + "hydzuv.inv");
    fs::current_path(here);
    // The entry is removed altogether, which adds the line naming the missing [Path] key to the
    // message.
    IniFile().DeleteKey("Path", "HYDZUV");
    TdialogInvCentral dialog;
    dialog.InvWantedKind = kDbAnyHydrographic;
    Script script;
    script.answer(
        "TAMVOK Inventory Error\r\nUnable to Locate HYDZUV Inventory File!\r\n Check "
        "tamvok_.ini\r\n"
        " [Path] HYDZUV is missing",
        Answer::kOk);
    EXPECT_EQ(choose(dialog, kHyd, script), QDialog::Rejected);
    EXPECT_EQ(dialog.InvKind, 0);
    EXPECT_FALSE(dialog.InvFileOpen);
}

TEST_F(InventoryChoice, DamagedAndRefusedInventories) {
    // Each case changes one thing in a good inventory. Byte 12 of the hydrographic header holds
    // the version. Zeroing four bytes at 16 for hydrographic, 4 for Wyk or 8 for trackline makes
    // the inventory count as unsorted. The first four bytes of the trackline file hold its end; ff
    // ff ff 0f, low byte first, is 268435455, far beyond the real size. The messages may be just a
    // part of the text shown.
    struct Case {
        const char* name;
        const char* id;
        const char* description;
        std::function<void(std::string&)> damage;
        const char* message;
    } cases[] = {
        {"version 49", "HYDZUV", kHyd, [](std::string& b) { b[12] = 49; },
         "TAMVOK Inventory Error\r\nSorry, Inventory file is NOT VERSION 5.0!\r\n Use Ver 5.0 "
         "Inventory"},
        {"not sorted", "HYDZUV", kHyd,
         [](std::string& b) { b.replace(16, 4, std::string(4, '\0')); },
         "TAMVOK Inventory Error\r\nSorry, Inventory file is NOT SORTED!\r\n Run Program Quillak"},
        {"Wyk not sorted", "WYKRUX", kWyk,
         [](std::string& b) { b.replace(4, 4, std::string(4, '\0')); },
         "Sorry, Inventory file is NOT SORTED!"},
        {"trackline not sorted", "TRKRUX", kTrk,
         [](std::string& b) { b.replace(8, 4, std::string(4, '\0')); },
         "Sorry, Inventory file is NOT SORTED!"},
        {"end beyond the file", "TRKRUX", kTrk,
         [](std::string& b) { b.replace(0, 4, std::string("\xff\xff\xff\x0f", 4)); },
         "TAMVOK Inventory Error\r\n"},
        {"cut in its header", "WYKRUX", kWyk, [](std::string& b) { b.resize(10); },
         "TAMVOK Inventory Error\r\n"},
        {"empty", "HYDZUV", kHyd, [](std::string& b) { b.clear(); }, "TAMVOK Inventory Error\r\n"},
    };
    for (const Case& c : cases) {
        damaged_copy(c.id, c.damage);
        // A new dialog for each case, so InvKind 0 cannot be left over from the one before.
        TdialogInvCentral dialog;
        dialog.InvWantedKind = kDbTracklineOrHydrographic;
        Script script;
        script.answer(c.message, Answer::kOk);
        EXPECT_EQ(choose(dialog, c.description, script), QDialog::Rejected) << c.name;
        EXPECT_EQ(dialog.InvKind, 0) << c.name;
        EXPECT_FALSE(dialog.InvFileOpen) << c.name;
        // Exactly one box: a damaged file must not set off a second error after the first.
        ASSERT_EQ(script.asked().size(), 1u) << c.name;
        EXPECT_EQ(script.asked()[0].kind, BoxKind::kError) << c.name;
        // Restore the sample's folder for the next case.
        IniFile().WriteString("Path", c.id, testing::archive_folder("inventory"));
    }
}

TEST_F(InventoryChoice, UnsortedTakenWhenNotRequired) {
    // The same bytes that are refused as "not sorted" when sorting is required.
    damaged_copy("HYDZUV", [](std::string& b) { b.replace(16, 4, std::string(4, '\0')); });
    TdialogInvCentral dialog;
    dialog.InvWantedKind = kDbAnyHydrographic;
    dialog.InvRequireSorted = false;
    Script script;
    ASSERT_EQ(choose(dialog, kHyd, script), QDialog::Accepted);
    EXPECT_FALSE(dialog.InvSorted);
    // The zeroed four bytes at 16 are this field, and its value of 0 is what marks the inventory
    // as unsorted.
    EXPECT_EQ(dialog.InvHeader.loc1stship, 0);
}

TEST_F(InventoryChoice, UncheckedWriteProtectionOpensForWriting) {
    // An unchanged copy, because this inventory is opened for writing and the archive must not be.
    damaged_copy("WYKRUX", [](std::string&) {});
    TdialogInvCentral dialog;
    dialog.InvWantedKind = kDbTracklineOrHydrographic;
    Script script;
    script.on_dialog("dialogInvCentral", [&](QDialog&) {
        dialog.comboboxDataBase->setCurrentIndex(dialog.comboboxDataBase->findText(kWyk));
        dialog.chkbxWriteProtect->setChecked(false);
        // No Cancel follows as in choose(), since this choice has to succeed and close the dialog
        // by itself.
        dialog.buttonOK->click();
    });
    ASSERT_EQ(run_modal(dialog), QDialog::Accepted);
    EXPECT_FALSE(dialog.InvReadOnly);
    EXPECT_TRUE(dialog.InvFileOpen);

    // Another choice that fails leaves no inventory open.
    damaged_copy("HYDZUV", [](std::string& b) { b[12] = 49; });
    script.answer("NOT VERSION 5.0", Answer::kOk);
    // The Wyk inventory is still open when this choice starts and has to be closed although the
    // new one is refused.
    EXPECT_EQ(choose(dialog, kHyd, script), QDialog::Rejected);
    EXPECT_FALSE(dialog.InvFileOpen);
    EXPECT_EQ(dialog.InvKind, 0);
}

TEST_F(InventoryChoice, ReadOnlyInventoryIsNotOpenedForWriting) {
    damaged_copy("WYKRUX", [](std::string&) {});
    TdialogInvCentral dialog;
    dialog.InvWantedKind = kDbTracklineOrHydrographic;
    Script script;
    // Leaves the hydrographic inventory open, so the failure further down has something to close.
    ASSERT_EQ(choose(dialog, kHyd, script), QDialog::Accepted);
    // The unchecked box stays as it is for the next showing, where choose() does not touch it.
    dialog.chkbxWriteProtect->setChecked(false);
    dialog.FilterDatabaseList();
    // Selecting by id fills InvFileName with the path of the copy, which the permission change
    // below needs.
    ASSERT_TRUE(dialog.SelectDatabaseById("WYKRUX"));
    // A read-only inventory cannot be opened for writing; the one open before is closed.
    fs::permissions(dialog.InvFileName,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Root may write whatever the permissions say, so the refusal could not be seen.
    if (::access(dialog.InvFileName.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
    script.answer("for writing", Answer::kOk);
    EXPECT_EQ(choose(dialog, kWyk, script), QDialog::Rejected);
    EXPECT_FALSE(dialog.InvFileOpen);
    EXPECT_EQ(dialog.InvKind, 0);
}

TEST_F(InventoryChoice, NoChoiceAndNoDatabases) {
    TdialogInvCentral dialog;
    dialog.InvWantedKind = kDbAnyGrid;  // none installed
    Script script;
    // OK on an empty list reports the error and leaves the dialog open, which is why the hook also
    // presses Cancel.
    script.answer("TAMVOK Inventory Error\r\nError!  You must choose a DataBase!", Answer::kOk)
        .on_dialog("dialogInvCentral", [&](QDialog&) {
            EXPECT_EQ(dialog.comboboxDataBase->count(), 0);
            dialog.buttonOK->click();
            dialog.buttonCancel->click();
        });
    EXPECT_EQ(run_modal(dialog), QDialog::Rejected);

    IniFile().EraseSection("Database");
    // The answer has to be ready before the next dialog is constructed, because the constructor
    // itself reads the list and shows the note.
    script.answer("Note: No Installed TAMVOK Database Inventories", Answer::kOk);
    TdialogInvCentral none;
    EXPECT_TRUE(none.DatabaseIds.empty());
}

TEST(DatabaseIds, FormAndKind) {
    // An id is six characters, letters or digits, starting with a letter, in either case. Eight
    // characters, as in GRDRUX01, is the form of a volume and is refused.
    EXPECT_TRUE(is_database_id("TRKRUX"));
    EXPECT_TRUE(is_database_id("wyk012"));
    EXPECT_FALSE(is_database_id("TRK/.."));
    EXPECT_FALSE(is_database_id("GRDRUX01"));
    EXPECT_FALSE(is_database_id("1RKRUX"));
    EXPECT_FALSE(is_database_id("TR"));
    EXPECT_EQ(database_kind_of("hydzuv"), 5);
    // A well-formed id may still have no known kind. It then gives 0, and even kDbAll does not
    // want it.
    EXPECT_EQ(database_kind_of("ARORUX"), 0);
    EXPECT_TRUE(database_wanted("GRDRUX", kDbAll));
    EXPECT_FALSE(database_wanted("GRDRUX", kDbTracklineOrHydrographic));
    EXPECT_FALSE(database_wanted("ARORUX", kDbAll));
}

}  // namespace
}  // namespace tamvok::windowed
