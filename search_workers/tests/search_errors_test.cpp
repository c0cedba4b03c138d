// The fatal errors of the built search workers: the exact SEARCH.FIN text and the folder it
// lands in (the search folder once the arguments have named it, the worker's current
// folder before).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/search_results.h"
#include "search_workers/tests/search_e2e.h"
#include "search_workers/tests/search_fixtures.h"
#include "search_workers/tests/trackline_fixtures.h"

namespace {

using namespace tamvok;
using namespace tamvok::search_fixtures;
using search_e2e::Installation;
namespace fs = std::filesystem;

// Names the folder that must hold SEARCH.FIN. The test also derives from it the other folder,
// which must stay without the file, so each value states two expectations.
enum class Lands { kSearchFolder, kCurrentFolder };

// One run of one program and the way it must fail. The cases fill this struct by position in
// braced lists, so the order of the fields matters, and a new field belongs at the end with a
// default. A case that gives input must spell out lands as well, even where it is the default.
struct ErrorCase {
    // Only shown in the trace of a failed check; nothing looks a case up by it.
    std::string name;
    // File name of the program, joined to the folder of the built binaries.
    std::string program;
    // A list given here is passed as it stands: the folder markers of fin are not expanded in it,
    // and database is then ignored.
    std::vector<std::string> args;  // empty: the six search arguments of database and key
    // Goes into the command line only. The database inside the criteria file is set by prepare,
    // which lets a case make the two differ.
    std::string database;
    // Needed even when args is given, because the test also finds the search folder by it.
    std::string key;
    // Prepares the installation (inventory, criteria) for the case.
    std::function<void(const Installation&)> prepare;
    // Compared byte for byte, CR LF included. Every text starts with the word ERROR and a space,
    // followed by the message; a message that itself begins with ERROR therefore gives "ERROR
    // ERROR, ...". The markers are followed directly by a file name, so the folder texts put in
    // their place have to bring their own trailing separator.
    std::string fin;  // SEARCH.FIN; "<inv>" and "<work>" stand for the folders
    Lands lands = Lands::kSearchFolder;
    std::optional<std::string> input = std::nullopt;  // answers to the maintainer's questions
};

// Writes a criteria file that holds nothing but the defaults, a key and a database. The database
// need not be the one on the command line. Cases whose file name must differ from the key inside
// call formats::write_criteria with a path instead.
void write_criteria(const Installation& inst, const std::string& key, const std::string& database) {
    formats::TSearchCriteria c = formats::new_search_criteria(key, "Errors", database, "Test");
    inst.write_criteria(c);
}

// Rewrites four bytes of a file at offset.
void patch_i32(const fs::path& file, size_t offset, int32_t value) {
    // The file is read whole, changed in memory and written back, so its length and all other
    // bytes stay as they were. The caller must keep offset + 4 within the file.
    std::vector<uint8_t> bytes = formats::read_file_bytes(file);
    formats::put_i32(bytes.data() + offset, value);
    formats::write_file_bytes(file, bytes);
}

// Rewrites two bytes of a file at offset.
void patch_i16(const fs::path& file, size_t offset, int16_t value) {
    // Separate from patch_i32 because a four-byte write to a two-byte field would also overwrite
    // the two bytes after it. Here offset + 2 must lie within the file.
    std::vector<uint8_t> bytes = formats::read_file_bytes(file);
    formats::put_i16(bytes.data() + offset, value);
    formats::write_file_bytes(file, bytes);
}

// Works on its own copy of text and continues behind each inserted piece, so a replacement that
// contains the searched text is not replaced again: "aba" with "a" to "aa" becomes "aabaa" and the
// loop ends. The searched text must not be empty, since an empty string is found at every position
// and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// tsearch on the trackline fixture "trktst" (tests/trackline_fixtures.h).
std::vector<ErrorCase> tsearch_error_cases() {
    namespace trk = formats::trk;
    using namespace tamvok::trackline_fixtures;
    // Record numbers at which the entries start. The code below relies on locs and specs having
    // the same order, so that the last element of both means the same survey.
    const std::vector<int32_t> locs = trk_locations();
    const std::vector<TrkSurveySpec> specs = trk_surveys();
    // Turns a record number and a byte position within that record into a position in the file.
    // Records count from 1, so record 1 starts at byte 0 and record 3 at 2 * kRecordBytes. The
    // cast comes before the multiplication, which keeps the product in size_t. Fields of the
    // header record need no conversion and are patched at their plain offsets.
    auto offset = [](int32_t record, size_t byte_offset) {
        return static_cast<size_t>(record - 1) * trk::kRecordBytes + byte_offset;
    };
    // The chain is the link to the next entry, held as a record number; it sits 8 bytes into the
    // words of the entry.
    const size_t chain_of_first = offset(locs[0], trk::INV_SURVEY_ENTRY::kAtWords + 8);
    // The link that leads past the entries of an institution that is not wanted, 16 bytes into the
    // same words.
    const size_t skip_of_first = offset(locs[0], trk::INV_SURVEY_ENTRY::kAtWords + 16);
    // Pointing this link back at an earlier entry closes the chain into a ring.
    const size_t chain_of_last = offset(locs.back(), trk::INV_SURVEY_ENTRY::kAtWords + 8);
    // A two-byte count, hence patch_i16 in the case that uses it.
    const size_t squares_of_first = offset(locs[0], trk::INV_SURVEY_ENTRY::kAtSquares);
    // The end record of the last survey: its flags become data flags.
    const int32_t last_end =
        locs.back() + trk::kFixedRecords + static_cast<int32_t>(specs.back().nav.size());
    // First record number behind the data. An entry at L with F fixed records and n navigation
    // records has its end record at L + F + n, because the navigation fills L + F to L + F + n -
    // 1; loceof is one more for the last entry. The expected texts are built from this value, so
    // they follow changes to the fixture's surveys.
    const int32_t loceof = last_end + 1;
    // Builds a prepare function that writes the sound trackline inventory and matching criteria.
    // The optional set changes the criteria after the defaults are in place and before they are
    // written.
    auto fixture = [](const std::string& key,
                      std::function<void(formats::TSearchCriteria&)> set = nullptr) {
        // Key and set are captured by copy because the returned function runs in the test, long
        // after this call has ended.
        return [key, set](const Installation& inst) {
            write_trk_fixture(inst.inventory);
            formats::TSearchCriteria c = formats::new_search_criteria(key, "Errors", "trktst", "T");
            if (set) set(c);
            inst.write_criteria(c);
        };
    };
    // Like fixture, but then overwrites four bytes of the inventory. The position counts from the
    // start of the file, so positions inside an entry have to come from offset().
    auto patched = [fixture](const std::string& key, size_t at, int32_t value,
                             std::function<void(formats::TSearchCriteria&)> set = nullptr) {
        return [=](const Installation& inst) {
            // Has to run before the patch, which reads the inventory back from disc.
            fixture(key, set)(inst);
            patch_i32(inst.inventory / "trktst.inv", at, value);
        };
    };
    // This title makes the program ask its questions, so the cases that use it also supply input.
    auto maintainer = [](formats::TSearchCriteria& c) { c.title = "_maintainer"; };
    // Selects by one box from 4 N to 8 N and 9 E to 13 E. Corners are pairs of latitude and
    // longitude in millionths of a degree, so 4000000 is 4 degrees, and the first corner is not
    // repeated at the end.
    auto polygon = [](formats::TSearchCriteria& c) {
        c.group(formats::CriteriaGroup::kPolygons).flag = "+";
        // Around CH8201 (6 N, 10.5 E to 11.5 E), and AL8801's square 7404 is not in it.
        c.polygons = {
            {{4000000, 9000000}, {8000000, 9000000}, {8000000, 13000000}, {4000000, 13000000}}};
    };
    // A box from 80 S to 80 N and 179 W to 179 E, wide enough for the search to look at the
    // squares of the first entry, which is the one that gets patched.
    auto whole_world = [](formats::TSearchCriteria& c) {
        c.group(formats::CriteriaGroup::kPolygons).flag = "+";
        c.polygons = {{{-80000000, -179000000},
                       {80000000, -179000000},
                       {80000000, 179000000},
                       {-80000000, 179000000}}};
    };

    std::vector<ErrorCase> cases;
    // Five arguments, one short of the six. Since args is given, the empty database is never used.
    // The program stops before it has a search folder, so the file lands in the current folder.
    cases.push_back({"tsearch: too few arguments",
                     "tsearch",
                     {"trktst", "FEW", "survids", "a/", "b/"},
                     "",
                     "FEW",
                     nullptr,
                     "ERROR ERROR, NEED 6 COMMAND LINE ARGUMENTS\r\n",
                     Lands::kCurrentFolder});
    // The dot makes the key unusable, and without a usable key there is no search folder to write
    // to. Nothing is prepared, so the key must be refused before a missing inventory or criteria
    // file is reported.
    cases.push_back({"tsearch: bad search key",
                     "tsearch",
                     {},
                     "trktst",
                     "a.b",
                     nullptr,
                     "ERROR ERROR, Bad Search Key: a.b\r\n",
                     Lands::kCurrentFolder});
    // The key is good here, so the search folder is already known when the database is refused.
    // With no inventory and no criteria present, the text also pins this check ahead of both
    // files.
    cases.push_back({"tsearch: database of another kind",
                     "tsearch",
                     {},
                     "hydtst",
                     "OTHERDB",
                     nullptr,
                     "ERROR ERROR, Bad DATABASE Id: hydtst\r\n"});
    // The inventory is written so that the criteria file is the one thing lacking.
    cases.push_back({"tsearch: missing criteria file",
                     "tsearch",
                     {},
                     "trktst",
                     "NOCRI",
                     [](const Installation& inst) { write_trk_fixture(inst.inventory); },
                     "ERROR Sorry, Cannot find criteria file:<work>NOCRI.cri\r\n"});
    cases.push_back({"tsearch: missing inventory",
                     "tsearch",
                     {},
                     "trkmis",
                     "NOINV",
                     [](const Installation& inst) {
                         // The criteria name the same absent database as the command line;
                         // otherwise a mismatch between the two could be reported instead of the
                         // missing inventory.
                         formats::TSearchCriteria c =
                             formats::new_search_criteria("NOINV", "t", "trkmis", "n");
                         inst.write_criteria(c);
                     },
                     "ERROR Sorry, I did not find the Inventory:\r\n<inv>trkmis.inv\r\n"});
    cases.push_back({"tsearch: key mismatch in criteria",
                     "tsearch",
                     {},
                     "trktst",
                     "KEYA",
                     [](const Installation& inst) {
                         write_trk_fixture(inst.inventory);
                         // The file must be called KEYA.cri to be found at all, while the key
                         // inside it is KEYB. That takes the variant with an explicit path.
                         formats::write_criteria(
                             inst.work / "KEYA.cri",
                             formats::new_search_criteria("KEYB", "t", "trktst", "n"));
                     },
                     "ERROR ERROR, Key Mismatch in .cri file\r\n"});
    // Only the version field of the header changes; the rest of the inventory stays valid, so no
    // other check can produce the error.
    cases.push_back({"tsearch: wrong inventory version",
                     "tsearch",
                     {},
                     "trktst",
                     "VERSION",
                     patched("VERSION", trk::INV_HEADER_RECORD::kAtVersion, 49),
                     "ERROR STOP! Not a Version 5.0 Inventory!\r\n"});
    // A zero location of the first institution is how an inventory says that it has no such order.
    cases.push_back({"tsearch: inventory not sorted by institution",
                     "tsearch",
                     {},
                     "trktst",
                     "UNSORTED",
                     patched("UNSORTED", trk::INV_HEADER_RECORD::kAtLoc1stInst, 0),
                     "ERROR Sorry, Inventory not Inv-Sorted\r\n"});
    cases.push_back({"tsearch: truncated inventory",
                     "tsearch",
                     {},
                     "trktst",
                     "SHORT",
                     [=](const Installation& inst) {
                         fixture("SHORT")(inst);
                         std::vector<uint8_t> bytes =
                             formats::read_file_bytes(inst.inventory / "trktst.inv");
                         // Cuts at a whole record and leaves the header alone, so its loceof still
                         // describes the full file. As loceof is one behind the last record, the
                         // highest value allowed for 300 records is 301, which gives the range
                         // 2-301 in the text.
                         bytes.resize(300 * trk::kRecordBytes);
                         formats::write_file_bytes(inst.inventory / "trktst.inv", bytes);
                     },
                     "ERROR STOP! Damaged Inventory: <inv>trktst.inv: inventory header: loceof " +
                         std::to_string(loceof) + " lies outside records 2-301\r\n"});
    // The target lies far beyond the last record. The text names both the entry that holds the
    // link and the value found in it.
    cases.push_back({"tsearch: chain outside the file",
                     "tsearch",
                     {},
                     "trktst",
                     "CHAIN",
                     patched("CHAIN", chain_of_first, 999999),
                     "ERROR STOP! Damaged Inventory: <inv>trktst.inv: the chain of the entry at " +
                         std::to_string(locs[0]) +
                         " points to 999999, which is not an entry of the inventory\r\n"});
    // The target is three records into the second entry and thus inside the file. A check against
    // the file size alone would let it pass; only a comparison with the starts of the entries
    // finds it.
    cases.push_back({"tsearch: chain into an entry's middle",
                     "tsearch",
                     {},
                     "trktst",
                     "MIDDLE",
                     patched("MIDDLE", chain_of_first, locs[1] + 3),
                     "ERROR STOP! Damaged Inventory: <inv>trktst.inv: the chain of the entry at " +
                         std::to_string(locs[0]) + " points to " + std::to_string(locs[1] + 3) +
                         ", which is not an entry of the inventory\r\n"});
    // 476 records hold at most 476 / 92 + 1 = 6 entries: the seventh step meets the second.
    cases.push_back({"tsearch: chain that loops",
                     "tsearch",
                     {},
                     "trktst",
                     "LOOP",
                     patched("LOOP", chain_of_last, locs[0]),
                     "ERROR STOP! Damaged Inventory: <inv>trktst.inv: the chain loops: the walk "
                     "meets the entry at " +
                         std::to_string(locs[1]) + " after more entries than the file holds\r\n"});
    // Only CHARLIE wanted: the first entry's skip leads back to itself.
    cases.push_back({"tsearch: institution skip that loops",
                     "tsearch",
                     {},
                     "trktst",
                     "SKIPLOOP",
                     patched("SKIPLOOP", skip_of_first, locs[0],
                             [](formats::TSearchCriteria& c) {
                                 // Selecting a single institution makes the walk use the skip link
                                 // for the entries of others, so the patched link is followed. As
                                 // it leads to its own entry, each step meets locs[0] again, and
                                 // that is the location reported.
                                 c.group(formats::CriteriaGroup::kSources).flag = "+";
                                 c.sources = {"CHARLIE GEO SURVEY"};
                             }),
                     "ERROR STOP! Damaged Inventory: <inv>trktst.inv: the chain loops: the walk "
                     "meets the entry at " +
                         std::to_string(locs[0]) + " after more entries than the file holds\r\n"});
    // 31 is the first value above the limit of 30. The sound fixture is written first, then the
    // count in the first entry is replaced.
    cases.push_back({"tsearch: too many ten-degree squares",
                     "tsearch",
                     {},
                     "trktst",
                     "SQUARES",
                     [=](const Installation& inst) {
                         fixture("SQUARES", whole_world)(inst);
                         patch_i16(inst.inventory / "trktst.inv", squares_of_first, 31);
                     },
                     "ERROR STOP! Damaged Inventory: <inv>trktst.inv: entry at location " +
                         std::to_string(locs[0]) +
                         ": ten-degree square count 31 outside 0-30\r\n"});
    cases.push_back(
        {"tsearch: navigation without its end record",
         "tsearch",
         {},
         "trktst",
         "NAVEND",
         [=](const Installation& inst) {
             // The polygon is what makes the search read navigation; without a selection by
             // position the altered end record might never be looked at.
             fixture("NAVEND", polygon)(inst);
             std::vector<uint8_t> bytes = formats::read_file_bytes(inst.inventory / "trktst.inv");
             // The altered entry is the last one, so no later end record can stop the reading: it
             // runs on until loceof, which the text quotes.
             const size_t at = offset(last_end, trk::INV_NAV_RECORD::kAtFlags);
             for (size_t i = 0; i < 6; ++i) bytes[at + i] = '2';
             formats::write_file_bytes(inst.inventory / "trktst.inv", bytes);
         },
         "ERROR STOP! Damaged Inventory: <inv>trktst.inv: entry at location " +
             std::to_string(locs.back()) + ": navigation has no end record before loceof " +
             std::to_string(loceof) + "\r\n"});
    cases.push_back({"tsearch: results file cannot be created",
                     "tsearch",
                     {},
                     "trktst",
                     "NOMGN",
                     [=](const Installation& inst) {
                         fixture("NOMGN")(inst);
                         // A directory under the name of the results file makes opening it for
                         // writing fail. On Linux that error is EISDIR, number 21, and the text
                         // prints it padded to four places. The results file belongs in the work
                         // folder, not in the search folder.
                         fs::create_directories(inst.work / "NOMGN.mgn");
                     },
                     "ERROR STOP! Unable to open Search Results file! ios=  21\r\n"});
    // The third answer, Y, asks for the areas run. The run ends there because the criteria already
    // carry a polygon of their own.
    cases.push_back({"tsearch: areas run with polygons",
                     "tsearch",
                     {},
                     "trktst",
                     "AREASPOL",
                     fixture("AREASPOL",
                             [=](formats::TSearchCriteria& c) {
                                 // The two setters touch different fields, so their order does not
                                 // matter.
                                 maintainer(c);
                                 polygon(c);
                             }),
                     "ERROR Sorry, AREAS run can only use .ARF polygons!\r\n",
                     Lands::kSearchFolder,
                     "N\nN\nY\n"});
    // The key passes the general key check with its eight characters, but its first six, HYDZUV,
    // do not match the database trktst. Without a polygon the run gets past the third question, so
    // a fourth answer is supplied.
    cases.push_back({"tsearch: areas run of a key of another database",
                     "tsearch",
                     {},
                     "trktst",
                     "HYDZUV01",
                     fixture("HYDZUV01", maintainer),
                     "ERROR SORRY, Search Key(1-6) must match database!\r\n",
                     Lands::kSearchFolder,
                     "N\nN\nY\nN\n"});
    // The third answer, N, declines the areas run and leads to the question about the auxiliary
    // file, where C cancels. Cancelling counts as an error too: the test expects exit status 1 and
    // a SEARCH.FIN.
    cases.push_back({"tsearch: maintainer cancels the auxiliary file",
                     "tsearch",
                     {},
                     "trktst",
                     "KILL",
                     fixture("KILL", maintainer),
                     "ERROR Kill SEARCH Program\r\n",
                     Lands::kSearchFolder,
                     "N\nN\nN\nC\n"});
    // Same answers as the cancelled run except for the last, Y, which goes on to create the file.
    cases.push_back({"tsearch: auxiliary file cannot be created",
                     "tsearch",
                     {},
                     "trktst",
                     "NOAUX",
                     [=](const Installation& inst) {
                         fixture("NOAUX", maintainer)(inst);
                         // The directory takes the name of the auxiliary file, which goes into the
                         // search folder, unlike the .mgn file in the work folder.
                         // create_directories also makes the search folder if it is not there yet.
                         fs::create_directories(inst.search_folder("NOAUX") / "NOAUX.rec");
                     },
                     "ERROR Sorry, Unable to open Auxillary File [Key].rec file\r\n",
                     Lands::kSearchFolder,
                     "N\nN\nN\nY\n"});
    return cases;
}

// Builds the hydrographic and wyk cases, then the full-disc cases for two drivers, and appends the
// trackline cases. Expected locations are mostly computed from the fixtures; the literal 3 and 183
// in some texts depend on the present layout and surveys.
std::vector<ErrorCase> error_cases() {
    const int32_t first = hyd::kFirstEntryLoc;
    // Record numbers count from 1 here as well, hence first - 1.
    const size_t chain_of_first = (first - 1) * hyd::kRecordBytes + hyd::INV_SURVEY_ENTRY::kAtChain;
    // The flag is false for the hydrographic surveys and true for the wyk ones, here and in the
    // other fixture calls.
    const std::vector<int32_t> locs = locations_of(hyd_surveys(), false);
    const size_t chain_of_last =
        static_cast<size_t>(locs.back() - 1) * hyd::kRecordBytes + hyd::INV_SURVEY_ENTRY::kAtChain;
    // Counterpart of the trackline fixture, without a hook for changing the criteria. The key is
    // copied into the returned function, which outlives this call.
    auto hyd_fixture = [](const std::string& key) {
        return [key](const Installation& inst) {
            write_hyd_fixture(inst.inventory);
            write_criteria(inst, key, "hydtst");
        };
    };

    std::vector<ErrorCase> cases;
    // The argument count is checked per program, so zidorez gets the same five arguments as
    // tsearch.
    cases.push_back({"too few arguments",
                     "zidorez",
                     {"hydtst", "FEW", "survids", "a/", "b/"},
                     "",
                     "FEW",
                     nullptr,
                     "ERROR ERROR, NEED 6 COMMAND LINE ARGUMENTS\r\n",
                     Lands::kCurrentFolder});
    // The hyphen is what makes this key unusable.
    cases.push_back({"bad search key",
                     "zidorez",
                     {},
                     "hydtst",
                     "bad-key",
                     nullptr,
                     "ERROR ERROR, Bad Search Key: bad-key\r\n",
                     Lands::kCurrentFolder});
    // Nine characters are refused, while the eight of HYDZUV01 in the trackline cases are
    // accepted.
    cases.push_back({"search key too long",
                     "wsearch",
                     {},
                     "wyktst",
                     "NINECHARS",
                     nullptr,
                     "ERROR ERROR, Bad Search Key: NINECHARS\r\n",
                     Lands::kCurrentFolder});
    // Six characters, letters and one digit: neither the length nor punctuation can be the reason
    // for the refusal.
    cases.push_back({"lower-case debug key",
                     "zidorez",
                     {},
                     "hydtst",
                     "debug1",
                     nullptr,
                     "ERROR ERROR, Bad Search Key: debug1\r\n",
                     Lands::kCurrentFolder});
    // Differs from the valid hydtst in case only, so the comparison of database ids must respect
    // case. The key is good, and the file lands in the search folder.
    cases.push_back({"bad database id",
                     "zidorez",
                     {},
                     "HYDTST",
                     "BADID",
                     nullptr,
                     "ERROR ERROR, Bad DATABASE Id: HYDTST\r\n"});
    // The id is one that wsearch accepts; zidorez must still refuse it.
    cases.push_back({"database of another kind",
                     "zidorez",
                     {},
                     "wyktst",
                     "OTHERDB",
                     nullptr,
                     "ERROR ERROR, Bad DATABASE Id: wyktst\r\n"});
    cases.push_back({"missing criteria file",
                     "zidorez",
                     {},
                     "hydtst",
                     "NOCRI",
                     [](const Installation& inst) { write_hyd_fixture(inst.inventory); },
                     "ERROR Sorry, Cannot find criteria file:<work>NOCRI.cri\r\n"});
    // The criteria name hydmis too, so the two databases agree and the search gets as far as
    // opening the inventory.
    cases.push_back({"missing inventory",
                     "zidorez",
                     {},
                     "hydmis",
                     "NOINV",
                     [](const Installation& inst) { write_criteria(inst, "NOINV", "hydmis"); },
                     "ERROR Sorry, I did not find the Inventory:\r\n<inv>hydmis.inv\r\n"});
    cases.push_back({"missing code list",
                     "wsearch",
                     {},
                     "wykmis",
                     "NOCOD",
                     [](const Installation& inst) {
                         // The inventory is written directly instead of through write_wyk_fixture,
                         // so that it stands there without a code list of its own.
                         hyd::write_inventory(
                             inst.inventory / "wykmis.inv",
                             inventory_of(wyk_surveys(), true, hyd::Order::ByNumber));
                         write_criteria(inst, "NOCOD", "wykmis");
                     },
                     "ERROR Sorry, I did not find the Codes\r\n"});
    cases.push_back({"wrong inventory version",
                     "zidorez",
                     {},
                     "hydtst",
                     "VERSION",
                     [=](const Installation& inst) {
                         // The sound files come first; the patch then works on the inventory just
                         // written.
                         hyd_fixture("VERSION")(inst);
                         patch_i32(inst.inventory / "hydtst.inv",
                                   hyd::INV_HEADER_RECORD::kAtVersion, 49);
                     },
                     "ERROR STOP! Not a Version 5.0 Inventory!\r\n"});
    cases.push_back({"inventory not sorted by ship",
                     "zidorez",
                     {},
                     "hydtst",
                     "UNSORTED",
                     [=](const Installation& inst) {
                         // Sets the location of the first ship to zero, the mark of an inventory
                         // without that order.
                         hyd_fixture("UNSORTED")(inst);
                         patch_i32(inst.inventory / "hydtst.inv",
                                   hyd::INV_HEADER_RECORD::kAtLoc1stship, 0);
                     },
                     "ERROR Sorry, Inventory not sorted by ship\r\n"});
    cases.push_back({"inventory not sorted",
                     "wsearch",
                     {},
                     "wyktst",
                     "UNSORTED",
                     [](const Installation& inst) {
                         // wsearch depends on another order than zidorez, so a different header
                         // field is cleared and the text does not mention ships.
                         write_wyk_fixture(inst.inventory);
                         write_criteria(inst, "UNSORTED", "wyktst");
                         patch_i32(inst.inventory / "wyktst.inv",
                                   hyd::INV_HEADER_RECORD::kAtLoc1stVask, 0);
                     },
                     "ERROR Sorry, Inventory not sorted\r\n"});
    cases.push_back({"chain outside the file",
                     "zidorez",
                     {},
                     "hydtst",
                     "CHAIN",
                     [=](const Installation& inst) {
                         // The patched link belongs to the entry at record 3, the first one, which
                         // is why the text can name it literally.
                         hyd_fixture("CHAIN")(inst);
                         patch_i32(inst.inventory / "hydtst.inv", chain_of_first, 999999);
                     },
                     "ERROR STOP! Damaged Inventory: <inv>hydtst.inv: the chain of the entry at 3 "
                     "points to 999999, which is not an entry of the inventory\r\n"});
    cases.push_back(
        {"chain into an entry's middle",
         "zidorez",
         {},
         "hydtst",
         "MIDDLE",
         [=](const Installation& inst) {
             hyd_fixture("MIDDLE")(inst);
             // No entry starts behind the last one, so a target 100 records after its start cannot
             // be an entry.
             patch_i32(inst.inventory / "hydtst.inv", chain_of_first, locs.back() + 100);
         },
         "ERROR STOP! Damaged Inventory: <inv>hydtst.inv: the chain of the entry at 3 "
         "points to " +
             std::to_string(locs.back() + 100) + ", which is not an entry of the inventory\r\n"});
    cases.push_back({"chain that loops",
                     "zidorez",
                     {},
                     "hydtst",
                     "LOOP",
                     [=](const Installation& inst) {
                         // Linking the last entry to the first closes a ring. The walk notices
                         // this by counting steps against the number of entries the file could
                         // hold, not by remembering where it has been. The reported 183 is
                         // therefore the place where the count runs out, not the place where the
                         // ring closes, and it shifts if the fixture gets more or longer surveys.
                         hyd_fixture("LOOP")(inst);
                         patch_i32(inst.inventory / "hydtst.inv", chain_of_last, first);
                     },
                     "ERROR STOP! Damaged Inventory: <inv>hydtst.inv: the chain loops: the walk "
                     "meets the entry at 183 after more entries than the file holds\r\n"});
    cases.push_back({"truncated inventory",
                     "zidorez",
                     {},
                     "hydtst",
                     "SHORT",
                     [=](const Installation& inst) {
                         hyd_fixture("SHORT")(inst);
                         std::vector<uint8_t> bytes =
                             formats::read_file_bytes(inst.inventory / "hydtst.inv");
                         // Keeps 600 whole records under a header that still describes the full
                         // file. The range in the text starts at 3, the first entry location, and
                         // ends at 600 + 1.
                         bytes.resize(600 * hyd::kRecordBytes);
                         formats::write_file_bytes(inst.inventory / "hydtst.inv", bytes);
                     },
                     "ERROR STOP! Damaged Inventory: <inv>hydtst.inv: inventory header: loceof " +
                         std::to_string(hyd::end_location([] {
                             // Rebuilds the entries from the same specs as the fixture to get the
                             // loceof its header holds, so the text stays right when surveys are
                             // added.
                             std::vector<hyd::INV_SURVEY_ENTRY> e;
                             for (const SurveySpec& s : hyd_surveys())
                                 e.push_back(entry_of(s, false));
                             return e;
                         }())) +
                         " lies outside records 3-601\r\n"});
    cases.push_back({"key mismatch in criteria",
                     "zidorez",
                     {},
                     "hydtst",
                     "KEYA",
                     [](const Installation& inst) {
                         write_hyd_fixture(inst.inventory);
                         formats::TSearchCriteria c =
                             formats::new_search_criteria("KEYB", "t", "hydtst", "n");
                         // The explicit path gives the file the name the command line asks for,
                         // although the key inside is another.
                         formats::write_criteria(inst.work / "KEYA.cri", c);
                     },
                     "ERROR ERROR, Key Mismatch in .cri file\r\n"});
    cases.push_back({"database mismatch in criteria",
                     "zidorez",
                     {},
                     "hydtst",
                     "DBMIS",
                     [](const Installation& inst) {
                         write_hyd_fixture(inst.inventory);
                         // The key agrees with the file name, leaving the database inside as the
                         // only difference from the command line.
                         write_criteria(inst, "DBMIS", "hydxxx");
                     },
                     "ERROR ERROR, DATABASE Mismatch in .cri file\r\n"});
    cases.push_back({"subset of another database's results",
                     "zidorez",
                     {},
                     "hydtst",
                     "SUBOTHER",
                     [](const Installation& inst) {
                         write_hyd_fixture(inst.inventory);
                         // A readable results file without surveys: the refusal can only come from
                         // the database id in its header.
                         formats::MgnFile earlier;
                         earlier.header.key = "WYKRES";
                         earlier.header.database_id = "wyktst";
                         formats::write_search_results(inst.work / "WYKRES.mgn", earlier);
                         formats::TSearchCriteria c =
                             formats::new_search_criteria("SUBOTHER", "t", "hydtst", "n");
                         // Makes the criteria refer to the earlier results in the work folder by
                         // their key; the search then starts from that list instead of the whole
                         // inventory.
                         formats::set_criteria_subset(c, inst.work.string(), "WYKRES");
                         inst.write_criteria(c);
                     },
                     "ERROR ERROR, DATABASE Mismatch in previous Search subset file\r\n"});
    cases.push_back({"subset without its earlier results",
                     "zidorez",
                     {},
                     "hydtst",
                     "SUBNONE",
                     [](const Installation& inst) {
                         write_hyd_fixture(inst.inventory);
                         formats::TSearchCriteria c =
                             formats::new_search_criteria("SUBNONE", "t", "hydtst", "n");
                         // No GONE.mgn is ever written, so opening it fails.
                         formats::set_criteria_subset(c, inst.work.string(), "GONE");
                         inst.write_criteria(c);
                     },
                     "ERROR ERROR, Unable to open previous Search subset file\r\n"});
    cases.push_back(
        {"subset location outside the inventory",
         "zidorez",
         {},
         "hydtst",
         "SUBLOC",
         [](const Installation& inst) {
             write_hyd_fixture(inst.inventory);
             formats::MgnFile earlier;
             earlier.header.key = "BADLOC";
             // The database must match this time, or the run would end with the mismatch error
             // before any location is looked at.
             earlier.header.database_id = "hydtst";
             formats::MgnSurveyLine line;
             line.vask = "V0000001";
             line.location = 5000000;
             earlier.surveys.push_back(line);
             formats::write_search_results(inst.work / "BADLOC.mgn", earlier);
             formats::TSearchCriteria c =
                 formats::new_search_criteria("SUBLOC", "t", "hydtst", "n");
             formats::set_criteria_subset(c, inst.work.string(), "BADLOC");
             inst.write_criteria(c);
         },
         "ERROR STOP! Damaged Inventory: <work>BADLOC.mgn: line 2: location 5000000 is not "
         "an entry of the inventory <inv>hydtst.inv\r\n"});
    cases.push_back({"unknown criteria group",
                     "zidorez",
                     {},
                     "hydtst",
                     "UNKNOWN",
                     [](const Installation& inst) {
                         write_hyd_fixture(inst.inventory);
                         // Written as raw text, because the point is a group line the search does
                         // not know. The lambda is called on the spot to turn the string into the
                         // byte vector that the writer takes. Only the first word of the group
                         // line, WHAT, is quoted in the error.
                         formats::write_file_bytes(inst.work / "UNKNOWN.cri", [] {
                             std::string t =
                                 "+KEY\r\nUNKNOWN\r\n+WHAT IS THIS\r\n+END OF CRITERIA\r\n";
                             return std::vector<uint8_t>(t.begin(), t.end());
                         }());
                     },
                     "ERROR STOP! Unknown Criteria:WHAT\r\n"});
    cases.push_back({"criteria error group",
                     "zidorez",
                     {},
                     "hydtst",
                     "ERRO",
                     [](const Installation& inst) {
                         write_hyd_fixture(inst.inventory);
                         // This group line is a known one, unlike the previous case, and its
                         // presence alone ends the search. The first ERROR of the expected text is
                         // the common prefix, the second belongs to the message.
                         formats::write_file_bytes(inst.work / "ERRO.cri", [] {
                             std::string t =
                                 "+KEY\r\nERRO\r\n+ERROR IN CRITERIA\r\n+END OF CRITERIA\r\n";
                             return std::vector<uint8_t>(t.begin(), t.end());
                         }());
                     },
                     "ERROR ERROR IN CRITERIA SELECTION FILE\r\n"});
    cases.push_back({"criteria file without end",
                     "zidorez",
                     {},
                     "hydtst",
                     "NOEND",
                     [](const Installation& inst) {
                         write_hyd_fixture(inst.inventory);
                         formats::write_file_bytes(inst.work / "NOEND.cri", [] {
                             // The file stops right after the heading of the year group, so the
                             // reader is waiting for a year line when it runs out. The text names
                             // what was expected as well as the missing end line.
                             std::string t = "+KEY\r\nNOEND\r\n+YEAR OF SURVEY: \r\n";
                             return std::vector<uint8_t>(t.begin(), t.end());
                         }());
                     },
                     "ERROR ERROR, Damaged criteria file: <work>NOEND.cri: the file ends before a "
                     "year line (no \"+END OF CRITERIA\")\r\n"});
    // A listing whose writes fail (a full disc) ends the search naming the listing, for the
    // hydrographic and the trackline driver alike.
    auto full_listing = [](std::function<void(const Installation&)> fixture, std::string key,
                           std::string extension) {
        // On Linux /dev/full can be opened, but every write to it fails with "no space left". The
        // link takes the listing's temporary name, so the program opens it in place of a new file.
        // The fixture runs first, and the search folder must exist by then, as create_symlink
        // makes no parent folders.
        return [=](const Installation& inst) {
            fixture(inst);
            // The listing is written under its temporary name until the search ends.
            fs::create_symlink("/dev/full", inst.search_folder(key) / (key + extension + ".part"));
        };
    };
    // The text carries the .part ending because the search stops before the listing gets its final
    // name.
    cases.push_back(
        {"zidorez: survey listing on a full disc",
         "zidorez",
         {},
         "hydtst",
         "FULLLSL",
         full_listing(hyd_fixture("FULLLSL"), "FULLLSL", ".lsl"),
         "ERROR Sorry, Cannot create file:Cannot Write: <work>FULLLSL/FULLLSL.lsl.part\r\n"});
    // Stands here and not among the other tsearch cases because full_listing is local to this
    // function.
    cases.push_back(
        {"tsearch: summary listing on a full disc",
         "tsearch",
         {},
         "trktst",
         "FULLLSS",
         full_listing(
             [](const Installation& inst) {
                 // Qualified by its namespace, since the using directive for the trackline
                 // fixtures holds only inside tsearch_error_cases.
                 trackline_fixtures::write_trk_fixture(inst.inventory);
                 write_criteria(inst, "FULLLSS", "trktst");
             },
             "FULLLSS", ".lss"),
         "ERROR Sorry, Cannot create file:Cannot Write: <work>FULLLSS/FULLLSS.lss.part\r\n"});
    // The temporary vector lives until the loop ends and is then dropped, so its elements can be
    // moved out; that needs the non-const reference.
    for (ErrorCase& c : tsearch_error_cases()) cases.push_back(std::move(c));
    return cases;
}

// Runs every case as a separate process and checks three things: the text of SEARCH.FIN, its
// absence from the other folder, and the exit status. The checks are EXPECTs, so one failing case
// does not keep the later ones from running.
TEST(SearchErrors, CompletionFileTextAndPlace) {
    for (const ErrorCase& c : error_cases()) {
        // Adds the name of the case to each failure reported within this round of the loop.
        SCOPED_TRACE(c.name);
        // A new installation per case keeps patched inventories, blocking directories and links
        // from reaching the next one.
        Installation inst = Installation::create("errors");
        // A nullptr in the table gives an empty std::function, and calling that would throw.
        if (c.prepare) c.prepare(inst);
        // Also worked out for keys the program refuses; there it only serves as the folder that
        // must not hold the file.
        const fs::path search_folder = inst.search_folder(c.key);
        const std::vector<std::string> args =
            c.args.empty() ? search_e2e::search_arguments(inst, c.database, c.key) : c.args;
        search_e2e::RunResult run = search_e2e::run_program(
            search_e2e::bin_folder() / c.program, args, inst.run_folder, inst.ini, c.input);
        // The markers can only be replaced now, because the folders differ with each installation.
        // The same forms of the paths are used as in the arguments.
        const std::string expected = replace_all(replace_all(c.fin, "<inv>", inst.inventory_arg()),
                                                 "<work>", inst.work_arg());
        const fs::path here = c.lands == Lands::kSearchFolder ? search_folder : inst.run_folder;
        // The exact opposite of the choice above; the two lines have to be changed together.
        const fs::path there = c.lands == Lands::kSearchFolder ? inst.run_folder : search_folder;
        // The program's own output is attached to a failure, which helps when it ended for another
        // reason than the one intended.
        EXPECT_EQ(search_e2e::file_text(here / "SEARCH.FIN"), expected) << run.output;
        EXPECT_FALSE(fs::exists(there / "SEARCH.FIN"));
        // Every error has to end with status 1, including the maintainer's own cancellation.
        EXPECT_EQ(run.status, 1) << run.output;
        // Comes last because the checks above read from these folders. Failed EXPECTs do not leave
        // the loop, so the folders are removed after a failing case too.
        inst.remove();
    }
}

}  // namespace
