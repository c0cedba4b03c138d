/*
 * Tests the start of a search worker, from checking keys and database IDs to reading the arguments
 * and opening the files. GET_ARGS turns the argument list into SearchArgs, and OPENEM then uses
 * those to open the inventory, the criteria and the outputs, so the two are called in that order.
 * Each fixture test has an installation of its own, found through TAMVOK_INI. Outputs carry a
 * ".part" name until they are closed and committed.
 */
#include "search_workers/search_args.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fields.h"
#include "search_workers/tests/search_e2e.h"
#include "search_workers/tests/search_fixtures.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;

// A key is one to eight capitals, digits or underscores. It becomes part of folder and file names,
// such as ABC/ and ABC.cri, so "/" and ".." must be refused. A database ID is exactly six
// lower-case letters or digits: hydts is too short and hydtst1 too long.
TEST(SearchArgs, KeysAndDatabaseIds) {
    struct Key {
        const char* key;
        bool valid;
    } keys[] = {{"A", true},   {"KEY_1", true},    {"ABCDEFGH", true}, {"ABCDEFGHI", false},
                {"", false},   {"key", false},     {"A B", false},     {"A/B", false},
                {"..", false}, {"DEBUG123", true}, {"A-B", false}};
    for (const Key& k : keys) EXPECT_EQ(is_valid_search_key(k.key), k.valid) << k.key;
    struct Id {
        const char* id;
        bool valid;
    } ids[] = {{"hydtst", true},   {"wyk001", true},  {"HYDTST", false}, {"hydts", false},
               {"hydtst1", false}, {"hyd/ts", false}, {"hyd ts", false}};
    for (const Id& i : ids) EXPECT_EQ(is_valid_database_id(i.id), i.valid) << i.id;
    // The kind follows from the first three letters, whatever comes after them. An unknown prefix
    // gives no value rather than a default kind, so callers have to check.
    EXPECT_EQ(database_kind("trkmxx"), DatabaseKind::kTrackline);
    EXPECT_EQ(database_kind("aro001"), DatabaseKind::kAro88);
    EXPECT_EQ(database_kind("hydzuv"), DatabaseKind::kHydrographic);
    EXPECT_EQ(database_kind("wykrux"), DatabaseKind::kWyk);
    EXPECT_FALSE(database_kind("abcdef").has_value());
}

class GetArgs : public ::testing::Test {
  protected:
    void SetUp() override {
        inst_ = search_e2e::Installation::create("getargs");
        // Set for the whole process and unset in TearDown, so no later test reads the settings of
        // a removed folder.
        setenv("TAMVOK_INI", inst_.ini.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TAMVOK_INI");
        inst_.remove();
    }
    search_e2e::Installation inst_;
};

// The work folder may be sent with or without its closing "/", and both forms give the same paths.
// Arguments after the sixth are ignored.
TEST_F(GetArgs, FoldersKeysAndExtraArguments) {
    const std::string work = inst_.work.string();  // without its "/"
    struct Case {
        // The order is database, key, output style, software folder, inventory folder and work
        // folder.
        std::vector<std::string> args;
        std::string work;
        std::string search_folder;
        std::string criteria;
    } cases[] = {
        {{"hydtst", "ABC", "survids", inst_.software_arg(), inst_.inventory_arg(), work},
         work + "/",
         work + "/ABC/",
         work + "/ABC.cri"},
        {{"hydtst", "ABC", "survids", inst_.software_arg(), inst_.inventory_arg(), work + "/",
          "extra", "more"},
         work + "/",
         work + "/ABC/",
         work + "/ABC.cri"},
    };
    for (const Case& c : cases) {
        std::istringstream in;
        std::ostringstream out;
        platform::Console console(in, out);
        TamvokInterface ti(c.args, console);
        SearchArgs args;
        EXPECT_EQ(GET_ARGS(ti, SearchWorker::kZidorez, args), 20261217);
        EXPECT_EQ(args.PathWork, c.work);
        EXPECT_EQ(args.search_folder, c.search_folder);
        // The search folder is also handed to the interface object, and the two have to agree.
        EXPECT_EQ(ti.search_folder, c.search_folder);
        // Work files are named after the key directly in the work folder, beside the search folder
        // and not inside it.
        EXPECT_EQ(args.work_file(".cri").string(), c.criteria);
        EXPECT_EQ(args.key(), "ABC");
        // The stored key is padded with blanks to eight characters; key() gives it without them,
        // as file names need.
        EXPECT_EQ(args.SearchKey, "ABC     ");
        EXPECT_EQ(args.DataBase, "hydtst");
        EXPECT_EQ(args.OutStyle, formats::format_a("survids", 12));
        EXPECT_EQ(args.ini_path, inst_.software_arg() + "tamvok_.ini");
        EXPECT_FALSE(args.debug);
    }
}

// A folder such as "my work" is sent as "my?work", and GET_ARGS has to turn each "?" back into a
// blank. The folder is created under its real name first. The relative "soft" shows that the
// closing "/" is added to the software folder too.
TEST_F(GetArgs, BlanksSentAsQuestionMarks) {
    const fs::path spaced = inst_.root / "my work";
    fs::create_directories(spaced);
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    std::string sent = spaced.string() + "/";
    for (char& c : sent) {
        if (c == ' ') c = '?';
    }
    TamvokInterface ti({"hydtst", "K", "survids", "soft", "inv", sent}, console);
    SearchArgs args;
    GET_ARGS(ti, SearchWorker::kZidorez, args);
    EXPECT_EQ(args.PathWork, spaced.string() + "/");
    EXPECT_EQ(args.PathSoft, "soft/");
}

// The key DEBUG1 turns debugging on and makes GET_ARGS ask where the diagnostics go. Y sends them
// to the file, N does not, and C stops the program. When the input ends without an answer the
// search goes on as if Y had been given, so an unattended run does not hang.
TEST_F(GetArgs, DebugKey) {
    struct Case {
        std::string input;  // empty: no one answers
        bool stops;
        bool to_file;
    } cases[] = {
        {"", false, true}, {"N\n", false, false}, {"Y\n", false, true}, {"C\n", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::ostringstream out;
        platform::Console console(in, out);
        TamvokInterface ti(search_e2e::search_arguments(inst_, "hydtst", "DEBUG1"), console);
        ti.TITLE_BOX("T", "H", "SEARCH");
        SearchArgs args;
        if (c.stops) {
            EXPECT_THROW(GET_ARGS(ti, SearchWorker::kZidorez, args), ProgramStop);
            // Stopping at the question must not leave a SEARCH.FIN behind. The path is relative,
            // so the current folder is the one looked at.
            EXPECT_FALSE(fs::exists("SEARCH.FIN"));
            continue;
        }
        GET_ARGS(ti, SearchWorker::kZidorez, args);
        EXPECT_TRUE(args.debug);
        EXPECT_EQ(args.diagnostics_to_file, c.to_file);
        EXPECT_NE(out.str().find("Output Diagnostics to file [KEY].chk?"), std::string::npos);
    }
}

// The kind of database decides the record length, 12 for hydrographic and 24 for ARO88 and
// trackline, and whether there is a header file. ARO88 has none, so files.headers stays null and
// must be tested before use.
TEST_F(GetArgs, OpenemByDatabaseKind) {
    search_fixtures::write_hyd_fixture(inst_.inventory);
    struct Case {
        const char* database;
        SearchWorker worker;
        int32_t record_length;
        const char* header_file;  // empty: none
    } cases[] = {
        {"hydtst", SearchWorker::kZidorez, 12, "OPEN.h93"},
        {"aro001", SearchWorker::kTsearch, 24, ""},
        {"trkrux", SearchWorker::kTsearch, 24, "OPEN.h77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        // All three cases share the key OPEN, so files committed by the case before would make the
        // checks for absent final names fail.
        fs::remove_all(inst_.work / "OPEN");
        const fs::path folder = inst_.search_folder("OPEN");
        // One byte is enough for OPENEM to open the inventory. The temporary stream closes at the
        // end of the statement, so the file is complete before it is opened.
        std::ofstream(inst_.inventory / (std::string(c.database) + ".inv")) << "x";
        inst_.write_criteria(formats::new_search_criteria("OPEN", "t", c.database, "n"));
        std::istringstream in;
        std::ostringstream out;
        platform::Console console(in, out);
        TamvokInterface ti(search_e2e::search_arguments(inst_, c.database, "OPEN"), console);
        SearchArgs args;
        GET_ARGS(ti, c.worker, args);
        SearchFiles files(console);
        OPENEM(ti, args, files);
        EXPECT_EQ(args.inventory_record_length, c.record_length);
        // The listings and the header file are written under temporary names until the
        // search ends.
        std::vector<std::string> names = {"OPEN.lsl", "OPEN.lss"};
        if (std::string(c.header_file) != "") names.push_back(c.header_file);
        for (const std::string& name : names) {
            EXPECT_TRUE(fs::exists(folder / (name + ".part"))) << name;
            EXPECT_FALSE(fs::exists(folder / name)) << name;
        }
        EXPECT_EQ(files.headers != nullptr, std::string(c.header_file) != "");
        EXPECT_FALSE(files.criteria_lines.empty());
        // The listings and headers are closed before the commit, which then renames each ".part"
        // file to its final name.
        files.listings.close();
        if (files.headers) files.headers->close();
        files.staged.commit();
        for (const std::string& name : names) {
            EXPECT_FALSE(fs::exists(folder / (name + ".part"))) << name;
            EXPECT_TRUE(fs::exists(folder / name)) << name;
        }
    }
}

// The inventory is renamed to capitals while the database ID stays lower-case. OPENEM still finds
// it, and inventory_path keeps the name as it is on disk, not the one built from the ID.
TEST_F(GetArgs, InventoryFoundWithoutRegardToCase) {
    search_fixtures::write_hyd_fixture(inst_.inventory);
    fs::rename(inst_.inventory / "hydtst.inv", inst_.inventory / "HYDTST.INV");
    inst_.search_folder("CASE");
    inst_.write_criteria(formats::new_search_criteria("CASE", "t", "hydtst", "n"));
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti(search_e2e::search_arguments(inst_, "hydtst", "CASE"), console);
    SearchArgs args;
    GET_ARGS(ti, SearchWorker::kZidorez, args);
    SearchFiles files(console);
    OPENEM(ti, args, files);
    EXPECT_EQ(files.inventory_path, inst_.inventory / "HYDTST.INV");
}

}  // namespace
