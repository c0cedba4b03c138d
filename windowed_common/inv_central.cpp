/*
 * Lists the installed databases of a wanted kind, takes the user's choice, and opens and checks
 * the inventory behind it. The initialisation section is read at construction into DatabaseIds and
 * DatabaseNames; each showing filters them into FilteredIds and FilteredNames, whose order the
 * combo box shares, so one index serves all three. A choice goes through locate_inventory for its
 * path and then into the Inv members, which OpenInventory works from, so they must be filled
 * before it is called. SelectDatabaseById fills the same members but leaves the opening to its
 * caller.
 */
#include "windowed_common/inv_central.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"
#include "platform/paths.h"
#include "windowed_common/general_helpers.h"
#include "windowed_common/help_windows.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/prompter.h"

namespace tamvok::windowed {

namespace fs = std::filesystem;

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Maps a kind to the group code it is filtered under. The 0 for unknown kinds never takes part in
// a match, because database_wanted turns kind 0 away first.
uint8_t group_of(uint8_t kind) {
    switch (kind) {
        case kDbTrackline:
            return kDbAnyTrackline;
        case kDbHydrographic:
        case kDbWyk:
            return kDbAnyHydrographic;
        case kDbGrid:
            return kDbAnyGrid;
        default:
            return 0;
    }
}

const std::string kDatabaseSection = "DataBase";

}  // namespace

// The length is tested first, which keeps the indexing here and the three-letter prefix in
// database_kind_of within range. ABC12D passes; AB1234 fails at index 2, where a digit is not yet
// allowed.
bool is_database_id(std::string_view id) {
    if (id.size() != 6) return false;
    for (size_t i = 0; i < 6; ++i) {
        if (!is_letter(id[i]) && (i < 3 || !is_digit(id[i]))) return false;
    }
    return true;
}

// The prefix is compared in upper case, so trk001 and TRK001 both give 3. A well-formed id with
// another prefix, such as ABC001, gives 0 just as a malformed one does.
uint8_t database_kind_of(std::string_view id) {
    if (!is_database_id(id)) return 0;
    const std::string prefix = upper_case(id.substr(0, 3));
    if (prefix == "TRK") return kDbTrackline;
    if (prefix == "HYD") return kDbHydrographic;
    if (prefix == "WYK") return kDbWyk;
    if (prefix == "GRD") return kDbGrid;
    return 0;
}

// WYK001 has kind 6 and group 9, so it is listed for 1, 6, 9 and 11 but not for 5. A wanted value
// of 0 matches nothing, since a known kind has neither kind nor group 0.
bool database_wanted(std::string_view id, uint8_t wanted) {
    const uint8_t kind = database_kind_of(id);
    if (kind == 0) return false;
    const uint8_t group = group_of(kind);
    return wanted == kDbAll || wanted == kind || wanted == group ||
           (wanted == kDbTracklineOrHydrographic &&
            (group == kDbAnyTrackline || group == kDbAnyHydrographic));
}

// A kind other than trackline or Wyk is read with the hydrographic layout, so callers check the
// kind beforehand. Words that a layout does not supply stay 0: loc1stship for trackline,
// loc1stInst for the other two.
InventoryHeaderWords read_inventory_header_words(const std::string& path, uint8_t kind) {
    InventoryHeaderWords w;
    if (kind == kDbTrackline) {
        const formats::trk::InventoryReader reader(path, formats::trk::Kind::Trackline);
        const auto& h = reader.header();
        w.loceof = h.loceof;
        w.loc1stvask = h.loc1stVask;
        w.loc1stInst = h.loc1stInst;
        w.Version = h.Version;
        w.DateSorted = h.DateSorted;
        w.sorted = h.loc1stInst != 0;
    } else {
        const bool wyk = kind == kDbWyk;
        const formats::hyd::InventoryReader reader(
            path, wyk ? formats::hyd::Kind::Wyk : formats::hyd::Kind::Hydrographic);
        const auto& h = reader.header();
        w.loceof = h.loceof;
        w.loc1stvask = h.loc1stVask;
        w.DateSorted = h.DateSorted;
        w.Version = h.Version;
        w.loc1stship = h.loc1stship;
        // Wyk and hydrographic share a reader but differ in which first-entry word shows that the
        // inventory is sorted.
        w.sorted = wyk ? h.loc1stVask != 0 : h.loc1stship != 0;
    }
    return w;
}

TdialogInvCentral::TdialogInvCentral(QWidget* parent)
    : TamvokDialog("dialogInvCentral", "Select TAMVOK Database", parent) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Database:", this));
    comboboxDataBase = new QComboBox(this);
    comboboxDataBase->setObjectName("comboboxDataBase");
    row->addWidget(comboboxDataBase, 1);
    layout->addLayout(row);
    chkbxWriteProtect = new QCheckBox("Write Protected", this);
    chkbxWriteProtect->setObjectName("chkbxWriteProtect");
    // Starts checked, so the inventory is opened read-only unless the user clears the box.
    chkbxWriteProtect->setChecked(true);
    layout->addWidget(chkbxWriteProtect);
    auto* buttons = new QHBoxLayout;
    buttonOK = new QPushButton("OK", this);
    buttonOK->setObjectName("buttonOK");
    buttonOK->setDefault(true);
    buttonCancel = new QPushButton("Cancel", this);
    buttonCancel->setObjectName("buttonCancel");
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    connect(buttonOK, &QPushButton::clicked, this, &TdialogInvCentral::buttonOKClick);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The installed list must exist before a caller filters it or selects by id, which can happen
    // without a showing.
    FormCreate();
}

TdialogInvCentral::~TdialogInvCentral() {
    CloseInventory(1);
    CloseInventory(2);
}

void TdialogInvCentral::FormCreate() {
    InvFileOpen = false;
    InvRequireSorted = true;
    DatabaseIds.clear();
    DatabaseNames.clear();
    ReadIniSection(kDatabaseSection, DatabaseIds, DatabaseNames);
    if (DatabaseIds.empty()) show_message("Note: No Installed TAMVOK Database Inventories");
}

// Made at the first call and the same object afterwards, so settings a caller makes on it persist.
// The dialog is its Qt parent and deletes it.
QFileDialog* TdialogInvCentral::OpenDialog1() {
    if (open_dialog_ == nullptr) {
        open_dialog_ = new QFileDialog(this, "Open");
        open_dialog_->setOption(QFileDialog::DontUseNativeDialog);
        open_dialog_->setObjectName("OpenDialog1");
    }
    return open_dialog_;
}

QFileDialog* TdialogInvCentral::SaveDialog1() {
    if (save_dialog_ == nullptr) {
        save_dialog_ = new QFileDialog(this, "Create New Inventory As:");
        save_dialog_->setOption(QFileDialog::DontUseNativeDialog);
        save_dialog_->setAcceptMode(QFileDialog::AcceptSave);
        save_dialog_->setNameFilter("TAMVOK Inventory Files (*.inv)");
        save_dialog_->setObjectName("SaveDialog1");
    }
    return save_dialog_;
}

// Rebuilds both filtered lists from the full ones, so it can be repeated after InvWantedKind
// changes.
void TdialogInvCentral::FilterDatabaseList() {
    FilteredIds.clear();
    FilteredNames.clear();
    for (size_t i = 0; i < DatabaseIds.size(); ++i) {
        if (!database_wanted(DatabaseIds[i], InvWantedKind)) continue;
        FilteredIds.push_back(DatabaseIds[i]);
        // Ids and names must stay parallel, so an id without a name gets an empty one instead of
        // being skipped.
        FilteredNames.push_back(i < DatabaseNames.size() ? DatabaseNames[i] : std::string());
    }
}

void TdialogInvCentral::showEvent(QShowEvent* event) {
    // The list is filled before the base class handles the event, so the combo box is ready when
    // the dialog appears.
    FormShow();
    TamvokDialog::showEvent(event);
}

// InvKind starts at 1, so a caller that sets neither member gets every known kind at the first
// showing. If InvWantedKind is still 0 while InvKind is 0, nothing matches and the list is empty.
void TdialogInvCentral::FormShow() {
    // The list is made again at every showing: the wanted kind may have changed.
    if (InvWantedKind == 0 && InvKind != 0) InvWantedKind = kDbAll;
    FilterDatabaseList();
    comboboxDataBase->clear();
    for (const std::string& name : FilteredNames)
        comboboxDataBase->addItem(QString::fromStdString(name));
    // With no entries the index is -1, which buttonOKClick refuses as no choice made.
    comboboxDataBase->setCurrentIndex(FilteredNames.empty() ? -1 : 0);
}

// The folder comes from the Path section under the id as listed, while the file name is the id in
// lower case: TRK001 gives trk001.inv.
std::pair<std::string, std::string> TdialogInvCentral::locate_inventory(
    const std::string& id) const {
    const std::string missing =
        "Unable to Locate " + id + " Inventory File!" + std::string(CRLF) + " Check tamvok_.ini";
    const std::string folder = IniFile().ReadString("Path", id, "");
    if (folder.empty()) {
        throw MyException(missing + std::string(CRLF) + " [Path] " + id + " is missing");
    }
    const std::string name = lower_case(id) + ".inv";
    std::string path = platform::join(folder, name);
    // The error_code form of the file test returns false for an unreadable or absent path instead
    // of throwing, so such failures also end in the MyException below.
    std::error_code ec;
    // The exact name is tried first; the search that ignores case helps where file names are
    // case-sensitive and the file is, say, TRK001.INV. The returned path then keeps the spelling
    // found on disk.
    if (!fs::is_regular_file(path, ec)) {
        const auto found = platform::find_nocase(folder, name);
        if (!found || !fs::is_regular_file(*found, ec)) throw MyException(missing);
        path = found->string();
    }
    return {platform::folder_with_slash(folder), path};
}

// For a listed TRK001, both TRK001 and trk001 match, but Trk001 does not. Only the filtered list
// is searched, so FilterDatabaseList or a showing must come first.
bool TdialogInvCentral::SelectDatabaseById(std::string_view id) {
    for (size_t i = 0; i < FilteredIds.size(); ++i) {
        const std::string& listed = FilteredIds[i];
        if (listed != id && lower_case(listed) != id) continue;
        // Location and kind are settled before any member is written, so an exception here leaves
        // the former choice whole.
        const auto [folder, path] = locate_inventory(listed);
        const uint8_t kind = database_kind_of(listed);
        if (kind != kDbTrackline && kind != kDbHydrographic && kind != kDbWyk) {
            throw MyException("Sorry, Wrong Inventory Type!");
        }
        InvDatabaseId = listed;
        InvDatabaseName = FilteredNames[i];
        InvFolder = folder;
        InvFileName = path;
        InvKind = kind;
        return true;
    }
    return false;
}

// Any value other than 2 means the first inventory. Closing one that is not open does no harm, as
// resetting an empty pointer does nothing.
void TdialogInvCentral::CloseInventory(int which) {
    if (which == 2) {
        inventory2_.reset();
        Inv2FileOpen = false;
        return;
    }
    inventory_.reset();
    InvFileOpen = false;
}

// A stream that is already open is kept and only the header is read again. To move to another
// file, CloseInventory has to come first, as in buttonOKClick.
void TdialogInvCentral::OpenInventory() {
    if (!InvFileOpen) {
        if (InvFileName.empty()) throw MyException("ERROR, No Path to Inventory Database!");
        if (InvKind != kDbTrackline && InvKind != kDbHydrographic && InvKind != kDbWyk) {
            throw MyException("ERROR, Bad INV Database Type");
        }
        // Opening with in and out together neither creates nor empties the file, and it fails if
        // the file cannot be written.
        const auto mode = InvReadOnly ? std::ios::in | std::ios::binary
                                      : std::ios::in | std::ios::out | std::ios::binary;
        auto stream = std::make_unique<std::fstream>(InvFileName, mode);
        if (!*stream) {
            throw MyException("Cannot Open: " + InvFileName +
                              (InvReadOnly ? std::string() : std::string(" for writing")));
        }
        // The stream becomes a member only once it is known to be good, so a failed open leaves
        // InvFileOpen false.
        inventory_ = std::move(stream);
        InvFileOpen = true;
    }
    try {
        // The header is read through a separate reader given the path, not through inventory_.
        InvHeader = read_inventory_header_words(InvFileName, InvKind);
        InvSorted = InvHeader.sorted;
        // One version constant, taken from the hydrographic format, is applied to all three kinds.
        if (InvHeader.Version != formats::hyd::kVersion) {
            throw MyException("Sorry, Inventory file is NOT VERSION 5.0!" + std::string(CRLF) +
                              " Use Ver 5.0 Inventory");
        }
        if (InvRequireSorted && !InvSorted) {
            throw MyException("Sorry, Inventory file is NOT SORTED!" + std::string(CRLF) +
                              " Run Program Quillak");
        }
    } catch (const formats::FormatError& e) {
        // Format errors become MyException, the only type buttonOKClick catches. Both handlers
        // close the stream, so a rejected inventory is never left open.
        CloseInventory(1);
        throw MyException(e.what());
    } catch (...) {
        CloseInventory(1);
        throw;
    }
}

// Accepts the dialog only after the inventory has been opened and checked. On failure the dialog
// stays up for another choice.
void TdialogInvCentral::buttonOKClick() {
    InvKind = 0;
    // Another choice closes the open inventory first, so that a failed choice leaves none open.
    CloseInventory(1);
    try {
        const int index = comboboxDataBase->currentIndex();
        if (index < 0 || index >= static_cast<int>(FilteredIds.size())) {
            throw MyException("Error!  You must choose a DataBase!");
        }
        const std::string id = FilteredIds[static_cast<size_t>(index)].substr(0, 6);
        const std::string name = comboboxDataBase->currentText().toStdString().substr(0, 36);
        const auto [folder, path] = locate_inventory(id);
        const uint8_t kind = database_kind_of(id);
        if (kind != kDbTrackline && kind != kDbHydrographic && kind != kDbWyk) {
            throw MyException("Sorry, Wrong Inventory Type!");
        }
        // Must be set before OpenInventory, which takes the open mode from it.
        InvReadOnly = chkbxWriteProtect->isChecked();
        InvDatabaseId = id;
        InvDatabaseName = name;
        InvFolder = folder;
        InvFileName = path;
        InvKind = kind;
        OpenInventory();
    } catch (const MyException& e) {
        QApplication::beep();
        show_error("TAMVOK Inventory Error" + std::string(CRLF) + e.what());
        // InvKind may already hold the new kind if OpenInventory was what failed, so it is cleared
        // again. The id, name and paths are not restored; InvKind is what tells a caller that the
        // choice failed.
        InvKind = 0;
        return;
    }
    accept();
}

}  // namespace tamvok::windowed
