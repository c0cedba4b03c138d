// The inventory database choice (TdialogInvCentral, "Select TAMVOK Database"): the installed
// databases of the wanted kind from [DataBase] of the initialisation file, the one chosen,
// its binary inventory <[Path] id><id>.inv opened and its header checked. Programs that never
// show the dialog filter the list (FilterDatabaseList) or look a database up by its id
// (SelectDatabaseById); the dialog's members then describe the chosen database.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "windowed_common/tamvok_dialog.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QPushButton;

namespace tamvok::windowed {

// Database kinds, and the group codes used for filtering.
inline constexpr uint8_t kDbAll = 1;
inline constexpr uint8_t kDbTrackline = 3;
inline constexpr uint8_t kDbHydrographic = 5;
inline constexpr uint8_t kDbWyk = 6;
inline constexpr uint8_t kDbGrid = 7;
inline constexpr uint8_t kDbAnyTrackline = 8;
inline constexpr uint8_t kDbAnyHydrographic = 9;  // hydrographic and Wyk
inline constexpr uint8_t kDbAnyGrid = 10;
inline constexpr uint8_t kDbTracklineOrHydrographic = 11;

// A database id as the suite names databases: three letters and three letters or digits.
// Only such ids are ever listed or made into a file name.
bool is_database_id(std::string_view id);
// The kind of a database id by its first three letters in upper case (TRK 3, HYD 5, WYK 6,
// GRD 7); 0 for any other id.
uint8_t database_kind_of(std::string_view id);
// Whether a database of the id is listed for the wanted kind or group.
bool database_wanted(std::string_view id, uint8_t wanted);

// The inventory header words the dialog reads (the layouts' header records), with whether the
// inventory is sorted: its first entry in sorted order is set (trackline loc1stInst,
// hydrographic loc1stship, Wyk loc1stvask).
struct InventoryHeaderWords {
    int32_t loceof = 0, loc1stvask = 0, loc1stInst = 0, loc1stship = 0, DateSorted = 0, Version = 0;
    bool sorted = false;
};
// Reads and checks the header of an inventory of a kind (3, 5, 6) through the inventory
// formats. Throws formats::FormatError for a damaged inventory.
InventoryHeaderWords read_inventory_header_words(const std::string& path, uint8_t kind);

class TdialogInvCentral : public TamvokDialog {
    Q_OBJECT
  public:
    // FormCreate: reads [DataBase]; a missing or empty section shows "Note: No Installed
    // TAMVOK Database Inventories".
    explicit TdialogInvCentral(QWidget* parent = nullptr);
    ~TdialogInvCentral() override;

    uint8_t InvWantedKind = 0;     // in: the kinds to list; 0 decides at the first showing
    bool InvRequireSorted = true;  // in
    bool InvReadOnly = true;       // open the inventory read-only
    uint8_t InvKind = 1;           // out: 3, 5, 6; 0 after a failed choice
    std::string InvDatabaseId;     // out: the chosen id (upper case, as listed)
    std::string InvDatabaseName;   // out: its description
    std::string InvFolder;         // out: [Path] <id>
    std::string InvFileName;       // out: InvFolder + lower-case id + ".inv"
    bool InvFileOpen = false;
    InventoryHeaderWords InvHeader;  // out: the header words read
    bool InvSorted = false;
    // The second inventory file some programs keep beside the first.
    std::string Inv2DatabaseId, Inv2DatabaseName, Inv2Folder, Inv2FileName;
    bool Inv2FileOpen = false;

    // Every installed database ([DataBase] in file order), and those of the wanted kind.
    std::vector<std::string> DatabaseIds, DatabaseNames;
    std::vector<std::string> FilteredIds, FilteredNames;

    QComboBox* comboboxDataBase = nullptr;
    QCheckBox* chkbxWriteProtect = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    // For the programs that locate or create inventories themselves.
    QFileDialog* OpenDialog1();
    QFileDialog* SaveDialog1();

    void FormCreate();
    void FormShow();
    void FilterDatabaseList();
    void buttonOKClick();
    // Opens the chosen inventory when it is not open and checks its header. Throws
    // MyException with the suite's message.
    void OpenInventory();
    // Closes the first (1) or second (2) inventory when it is open.
    void CloseInventory(int which = 1);
    // Looks the id up in the filtered list (exactly, or the listed id in lower case): found,
    // it becomes the chosen database and the result is true; not found, false and nothing
    // changes. Throws MyException when its inventory cannot be found or its kind is not one
    // of the three; the chosen database then stays as it was.
    bool SelectDatabaseById(std::string_view id);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The folder and inventory path of a listed id. Throws MyException.
    std::pair<std::string, std::string> locate_inventory(const std::string& id) const;

    std::unique_ptr<std::fstream> inventory_;
    std::unique_ptr<std::fstream> inventory2_;
    QFileDialog* open_dialog_ = nullptr;
    QFileDialog* save_dialog_ = nullptr;
};

}  // namespace tamvok::windowed
