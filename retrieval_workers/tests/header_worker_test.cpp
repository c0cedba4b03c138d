// headers end to end: a small installation (inventories of each kind, search results),
// the built program run with standard input closed (or with typed answers), and the header
// files and HEAD.FIN compared byte for byte with what the fixture knows.
#include "retrieval_workers/header_worker.h"

#include <gtest/gtest.h>

#include "formats/fields.h"
#include "formats/hyd_inventory.h"
#include "formats/search_results.h"
#include "formats/trk_inventory.h"
#include "retrieval_workers/tests/retrieval_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval;
using namespace tamvok::retrieval::testing;
using formats::MgnKind;
namespace tk = formats::trk;
namespace hy = formats::hyd;

// TAMVOK_BIN has to be a string literal, because it is joined to "/headers" by literal
// concatenation.
const std::string kHeaders = TAMVOK_BIN "/headers";

// Header line k of survey s: its own text, 80 characters, the sequence number in 79-80.
std::string header_line(const std::string& survey, int k) {
    std::string line = formats::format_a(survey + " HEADER LINE " + std::to_string(k), 78);
    line += (k < 10 ? "0" : "") + std::to_string(k);
    return line;
}

formats::HEADER_RECORD_SET header_of(const std::string& survey) {
    formats::HEADER_RECORD_SET h;
    // Header lines are numbered from 1, so k goes to set_line unchanged.
    for (int k = 1; k <= 24; ++k) h.set_line(k, header_line(survey, k));
    return h;
}

// The .part files (written until a run completes) left in a folder.
std::vector<std::string> part_files_in(const std::string& folder) {
    std::vector<std::string> parts;
    std::error_code ec;
    // With the error_code form a missing folder yields an empty list instead of an exception. The
    // error cases need this, since some of them stop before a key folder exists.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() == ".part") parts.push_back(e.path().filename().string());
    }
    return parts;
}

// The bytes a header file holds for these surveys: 24 lines of 80 characters + CR LF each.
std::string header_file_of(const std::vector<std::string>& surveys) {
    std::string bytes;
    for (const std::string& s : surveys) {
        // One survey takes 24 * (80 + 2) = 1968 bytes, the figure the size checks below use. An
        // empty list gives an empty string, which is what a search without surveys must produce.
        for (int k = 1; k <= 24; ++k) bytes += header_line(s, k) + "\r\n";
    }
    return bytes;
}

std::string padded(const std::string& message) {
    return formats::format_a(message, 240);
}

// The id pair that is written to both the inventory and the search results. The worker compares
// the two sides, so both must be built from surveys_of.
struct Survey {
    std::string vask;
    std::string survey_id;
};

// Three surveys per database: vask and survey ids carry the database's letter.
std::vector<Survey> surveys_of(char letter) {
    // Ids count from 1 but the vector counts from 0: for 'T', index 1 is TV000002 / TS000002. The
    // picks in the tests are these indexes.
    std::vector<Survey> s;
    for (int i = 1; i <= 3; ++i) {
        s.push_back({std::string(1, letter) + "V00000" + std::to_string(i),
                     std::string(1, letter) + "S00000" + std::to_string(i)});
    }
    return s;
}

// Fixture for running the built program against inventories made on the spot. SetUp writes four
// inventories and notes where their entries lie, write_results makes a search that points at those
// entries, and run or run_key starts the program. An inventory must therefore be written before
// the results that refer to it.
class HeaderWorker : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folders come first because the inventory writers below use inv_. Paths are made by
        // plain concatenation, here and in the tests, so these strings must end in a separator.
        t_ = dir_.folder();
        soft_ = dir_.sub("soft");
        inv_ = dir_.sub("inv");
        work_ = dir_.sub("work");
        cwd_ = dir_.sub("cwd");
        write_bytes(soft_ + "tamvok_.ini",
                    "[General]\r\nVERSION=5.0.12\r\n[Path]\r\nHELP=" + soft_ + "help/\r\n");
        // The letter must be the upper-case first letter of the database id, because write_results
        // derives it from the id. A different letter would make the ids in the search results
        // disagree with the inventory.
        write_trackline("trkrux", tk::Kind::Trackline, 'T');
        write_trackline("arorux", tk::Kind::Aro88, 'A');
        write_hydrographic("hydzuv", hy::Kind::Hydrographic, 'H');
        write_hydrographic("wykrux", hy::Kind::Wyk, 'W');
    }

    // Writes a trackline or Aro88 inventory of three surveys. The defaults give one the worker
    // accepts; the Errors test passes version 40 or sorted = false to get inventories it must
    // refuse.
    void write_trackline(const std::string& id, tk::Kind kind, char letter, int32_t version = 50,
                         bool sorted = true) {
        tk::Inventory inv;
        inv.kind = kind;
        // salt is the survey's index, 0 to 2. Added to numbers and texts it makes the entries
        // differ, so values taken from a neighbouring entry are noticed.
        int salt = 0;
        for (const Survey& s : surveys_of(letter)) {
            tk::INV_SURVEY_ENTRY e;
            e.ids = tk::EntryIds{s.vask, s.survey_id, 5000 + salt, 300 + salt};
            // The first survey has all its codes set and the other two have none. The flat file
            // test relies on this to see that the summary letter of one survey does not carry over
            // to the next.
            e.parameter_codes = salt == 0 ? "111111111111" : "000000000000";
            e.voldir = "010" + std::to_string(salt);
            e.limits.first_year = 1987;
            e.limits.last_year = 1988;
            e.limits.value11_tenths = 125;
            e.limits.value12 = 12;
            if (kind == tk::Kind::Trackline) {
                e.counts.record_mask = "11100000000000000001";
                e.institution = "INSTITUTION " + std::to_string(salt);
            }
            e.header = header_of(s.survey_id);
            inv.entries.push_back(e);
            ++salt;
        }
        // Linking comes before the header is changed, so the version and the zeroed locations set
        // below are what reaches the file.
        tk::link_entries(inv, tk::Order::ByNumber);
        inv.header.Version = version;
        // With both first locations at 0 the worker must answer "Sorry, Inventory not sorted".
        if (!sorted) inv.header.loc1stVask = inv.header.loc1stInst = 0;
        tk::write_inventory(inv_ + id + ".inv", inv);
        // Keeps the entry locations in survey order, so locations_[id][2] is where the third
        // survey lies. write_results puts them into the survey lines.
        locations_[id] = tk::lay_out(inv.entries);
    }

    // Writes a hydrographic or Wyk inventory of three surveys. The maintainer test repeats the
    // numbers made here as literals, so a change to them must be made there too.
    void write_hydrographic(const std::string& id, hy::Kind kind, char letter) {
        hy::Inventory inv;
        inv.kind = kind;
        int salt = 0;
        for (const Survey& s : surveys_of(letter)) {
            hy::INV_SURVEY_ENTRY e;
            e.number = s.vask;
            e.survey_id = s.survey_id;
            e.add_date = 20240315 + salt;
            e.voldir = "0001";
            e.parameter_codes = "100000010100";
            e.total_points = 123456 + salt;
            for (size_t k = 0; k < 12; ++k)
                e.counts[k] = static_cast<int32_t>(1000 * (k + 1) + salt);
            e.nav_summary.min_depth = static_cast<int16_t>(15 + salt);
            e.nav_summary.max_depth = 250;
            e.nav = {hy::INV_NAV_RECORD{1, 0, 300000, -800000},
                     hy::INV_NAV_RECORD{3, 0, 300100, -800100}};
            e.header = header_of(s.survey_id);
            inv.entries.push_back(e);
            ++salt;
        }
        hy::link_entries(inv, hy::Order::ByNumber);
        hy::write_inventory(inv_ + id + ".inv", inv);
        locations_[id] = hy::lay_out(inv.entries);
    }

    // The search results of key: the surveys at the given indexes (0-2) of the database, in
    // that order; location_of replaces a survey's location.
    void write_results(const std::string& key, const std::string& database,
                       const std::vector<int>& picks, const std::string& title = "A SEARCH",
                       int polygons = 0, const std::map<int, int32_t>& location_of = {}) {
        // An id that belongs to no database has no kind. The hydrographic kind then stands in, so
        // that a results file can still be written for the "impossible database" case.
        std::optional<MgnKind> kind = formats::mgn_kind_of_database(database);
        formats::MgnFile f;
        f.kind = kind.value_or(MgnKind::kHydrographic);
        f.header.title = title;
        f.header.key = key;
        f.header.data_type = "BOTH";
        f.header.database_id = database;
        f.header.id_type = "survids";
        for (int p = 0; p < polygons; ++p) {
            formats::MgnPolygon poly;
            poly.vertices = {{30.0, -90.0}, {31.0, -90.0}, {31.0, -89.0}};
            f.polygons.push_back(poly);
        }
        // Only the first letter of the id matters here, so databases such as "trkold" or "trkzzz"
        // get the same survey ids as "trkrux".
        std::vector<Survey> all = surveys_of(static_cast<char>(std::toupper(database[0])));
        for (size_t i = 0; i < picks.size(); ++i) {
            int pick = picks[i];
            formats::MgnSurveyLine s;
            s.vask = all[static_cast<size_t>(pick)].vask;
            s.survey_id = all[static_cast<size_t>(pick)].survey_id;
            auto known = locations_.find(database);
            // A database without an inventory has no known locations, so 2 is written as a filler.
            // The missing inventory and impossible database cases stop with errors about the
            // database itself.
            s.location = known != locations_.end() ? known->second[static_cast<size_t>(pick)] : 2;
            // The key of location_of is the position in picks, not the survey index. With picks
            // {2, 0}, an entry for 0 would move the third survey. The two agree in the present
            // callers because their picks start {0} or {0, 1}.
            if (auto it = location_of.find(static_cast<int>(i)); it != location_of.end()) {
                s.location = it->second;
            }
            s.voldir = "0001";
            f.surveys.push_back(s);
        }
        // The key's folder must exist before the test puts an earlier file in it or the worker
        // writes its output there. The .mgn file itself lies beside that folder, directly in
        // work_.
        dir_.sub("work/" + key);
        formats::write_search_results(work_ + key + ".mgn", f);
    }

    // Passes the arguments unchanged, so a test can send too few or wrong ones. The environment
    // fixes the date and the initialisation file, which keeps the result independent of the
    // machine.
    RunResult run(const std::vector<std::string>& args,
                  const std::optional<std::string>& input = std::nullopt) {
        return run_program(kHeaders, args, cwd_,
                           {{"TAMVOK_INI", soft_ + "tamvok_.ini"}, {"TAMVOK_TODAY", "20261217"}},
                           input);
    }
    RunResult run_key(const std::string& key, const std::string& kind = "FILE",
                      const std::optional<std::string>& input = std::nullopt) {
        // The program takes its arguments by position: key, software folder, inventory folder,
        // work folder, output kind.
        return run({key, soft_, inv_, work_, kind}, input);
    }
    // Reads the completion file from the key's folder. Runs that fail before the key is accepted
    // leave it elsewhere, so the Errors test gives the folder itself.
    std::string fin(const std::string& key) { return file_bytes(work_ + key + "/HEAD.FIN"); }

    TempDir dir_{"headers"};
    std::string t_, soft_, inv_, work_;
    fs::path cwd_;
    // Entry locations by database id, in the order of surveys_of; filled by the two inventory
    // writers.
    std::map<std::string, std::vector<int32_t>> locations_;
};

TEST_F(HeaderWorker, HeaderFileOfEachDatabaseKind) {
    // Several picks are out of inventory order, such as {2, 0}, to show that the header file
    // follows the order of the search results.
    struct Case {
        std::string key, database, extension;
        std::vector<int> picks;
        int polygons;
    } table[] = {
        {"KEYT", "trkrux", ".h77", {2, 0}, 0},
        {"KEYP", "trkrux", ".h77", {1}, 2},  // polygon lines are skipped
        {"KEYA", "arorux", ".h88", {0, 1, 2}, 0},
        {"KEYH", "hydzuv", ".h93", {1, 2}, 1},
        {"KEYW", "wykrux", ".h04", {2, 1, 0}, 0},
        {"KEY0", "hydzuv", ".h93", {}, 0},  // no survey lines: an empty header file
    };
    for (const Case& c : table) {
        write_results(c.key, c.database, c.picks, "A SEARCH", c.polygons);
        RunResult r = run_key(c.key);
        ASSERT_EQ(r.status, 0) << c.key << r.output;
        std::vector<std::string> ids;
        std::vector<Survey> all = surveys_of(static_cast<char>(std::toupper(c.database[0])));
        for (int p : c.picks) ids.push_back(all[static_cast<size_t>(p)].survey_id);
        std::string bytes = file_bytes(work_ + c.key + "/" + c.key + c.extension);
        // The size is checked apart from the content because it tells at once whether whole
        // surveys are missing: three picks must give 5904 bytes, none must give 0.
        EXPECT_EQ(bytes.size(), 1968u * c.picks.size()) << c.key;
        EXPECT_EQ(bytes, header_file_of(ids)) << c.key;
        EXPECT_EQ(fin(c.key),
                  completion_line("END", padded("Headers saved in file " + c.key + c.extension)))
            << c.key;
        EXPECT_NE(r.output.find(c.database + "FILE" + formats::format_a(c.key, 8) +
                                " HEADER PROGRAM COMPLETE!"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("SURVEY HEADERS FOR KEY: " + formats::format_a(c.key, 8)),
                  std::string::npos);
        // The .hdr flat file belongs to maintainer searches, and the title "A SEARCH" is not one.
        EXPECT_FALSE(fs::exists(work_ + c.key + "/" + c.key + ".hdr"));
        EXPECT_EQ(part_files_in(work_ + c.key), std::vector<std::string>{}) << c.key;
    }
}

TEST_F(HeaderWorker, ACompletedRunReplacesTheFileOfAnEarlierRun) {
    // The first and last cases leave more bytes on disk than the new run writes: 5904 against
    // 1968, and 1968 against 0. A worker that wrote over the old file without shortening it would
    // leave a tail behind.
    struct Case {
        std::string key, database, extension;
        std::vector<int> picks;
        std::string earlier;
    } table[] = {
        {"KEYR", "trkrux", ".h77", {1}, header_file_of({"TS000001", "TS000002", "TS000003"})},
        {"KEYS", "hydzuv", ".h93", {0, 2}, "older file"},
        {"KEYZ", "wykrux", ".h04", {}, header_file_of({"WS000001"})},
    };
    for (const Case& c : table) {
        write_results(c.key, c.database, c.picks);
        const std::string path = work_ + c.key + "/" + c.key + c.extension;
        // This must follow write_results, which creates the folder.
        write_bytes(path, c.earlier);
        RunResult r = run_key(c.key);
        ASSERT_EQ(r.status, 0) << c.key << r.output;
        std::vector<std::string> ids;
        std::vector<Survey> all = surveys_of(static_cast<char>(std::toupper(c.database[0])));
        for (int p : c.picks) ids.push_back(all[static_cast<size_t>(p)].survey_id);
        EXPECT_EQ(file_bytes(path), header_file_of(ids)) << c.key;
        EXPECT_EQ(part_files_in(work_ + c.key), std::vector<std::string>{}) << c.key;
    }
}

TEST_F(HeaderWorker, ARunThatStopsHalfWayLeavesTheEarlierFilesAlone) {
    // A good run first, then the same key with its second survey's location pointing at
    // another survey: the run stops after the first survey has been written.
    struct Case {
        std::string key, database, extension, title, answers;
        bool flat;
        std::string message;
    } table[] = {
        {"KEYG", "trkrux", ".h77", "A SEARCH", "", false,
         "ERROR TV000002 TV000003 TS000002 TS000003"},
        {"KEYH", "hydzuv", ".h93", "_MAINT", "y\ny\n", true,
         "ERROR HV000002 HV000003 HS000002 HS000003"},
    };
    for (const Case& c : table) {
        const std::string folder = work_ + c.key + "/";
        const std::string header = folder + c.key + c.extension;
        const std::string flat = folder + c.key + ".hdr";
        write_results(c.key, c.database, {0, 1}, c.title);
        // The same answers go to both runs. For KEYH they ask for the flat file and the edits, so
        // two output files are at stake there instead of one.
        RunResult good = run_key(c.key, "FILE", c.answers);
        ASSERT_EQ(good.status, 0) << c.key << good.output;
        const std::string header_bytes = file_bytes(header);
        ASSERT_EQ(header_bytes.size(), 2u * 1968u) << c.key;
        std::string flat_bytes;
        if (c.flat) {
            flat_bytes = file_bytes(flat);
            // A flat file record joins the 24 lines without line ends, 24 * 80 = 1920 characters,
            // and closes with one CR LF.
            ASSERT_EQ(flat_bytes.size(), 2u * (1920u + 2u)) << c.key;
        }

        // The second survey line keeps the ids of survey 2 but gets the location of survey 3. The
        // worker finds the conflict when it reads that entry, with the first survey already
        // handled.
        write_results(c.key, c.database, {0, 1}, c.title, 0, {{1, locations_[c.database][2]}});
        RunResult failed = run_key(c.key, "FILE", c.answers);
        EXPECT_EQ(failed.status, 1) << c.key << failed.output;
        // HEAD.FIN is the one file that must change: it said END after the good run and must now
        // say ERROR. The message gives the number from the search results, then the one found in
        // the inventory, and the survey ids in the same order.
        EXPECT_EQ(fin(c.key), completion_line("ERROR", padded(c.message))) << c.key;
        EXPECT_EQ(file_bytes(header), header_bytes) << c.key;
        if (c.flat) {
            EXPECT_EQ(file_bytes(flat), flat_bytes) << c.key;
        }
        EXPECT_EQ(part_files_in(folder), std::vector<std::string>{}) << c.key;
    }
}

TEST_F(HeaderWorker, ListLeavesTheHeaderFileAlone) {
    write_results("KEYL", "hydzuv", {0});
    write_bytes(work_ + "KEYL/KEYL.h93", "older file");
    RunResult r = run_key("KEYL", "LIST");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(work_ + "KEYL/KEYL.h93"), "older file");
    EXPECT_EQ(fin("KEYL"), completion_line("END", padded("Headers listed for key KEYL")));
    // Caption, then data line; line 14 has no caption in the HYD93 layout.
    std::string caption1 = " " + formats::header_caption(formats::HeaderKind::Hyd93, 1) + "\n";
    // Listed lines start with one blank, captions and data alike, so the expected text adds it to
    // both.
    EXPECT_NE(r.output.find(caption1 + " " + header_line("HS000001", 1) + "\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(" " + header_line("HS000001", 13) + "\n " +
                            header_line("HS000001", 14) + "\n"),
              std::string::npos);
}

TEST_F(HeaderWorker, BothListsAndWrites) {
    write_results("KEYB", "trkrux", {1});
    RunResult r = run_key("KEYB", "BOTH");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(work_ + "KEYB/KEYB.h77"), header_file_of({"TS000002"}));
    std::string caption18 = " " + formats::header_caption(formats::HeaderKind::Mgd77, 18) + "\n";
    EXPECT_NE(r.output.find(" " + header_line("TS000002", 17) + "\n" + caption18 + " " +
                            header_line("TS000002", 18) + "\n"),
              std::string::npos)
        << r.output;
}

// Runs one failing call per row and checks the status, the exact HEAD.FIN and that no header
// output remains.
TEST_F(HeaderWorker, Errors) {
    struct Case {
        std::string name;
        // Setup is a function so that its files are written just before the row's own run, not
        // while the table is being built.
        std::function<std::vector<std::string>()> setup;  // writes files, returns arguments
        std::string where;                                // folder of HEAD.FIN
        std::string message;
    };
    const std::vector<Case> table = {
        {"mismatched ids",
         [&] {
             write_results("KEYM", "trkrux", {0, 1}, "A SEARCH", 0, {{1, locations_["trkrux"][2]}});
             return std::vector<std::string>{"KEYM", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYM/", padded("ERROR TV000002 TV000003 TS000002 TS000003")},
        {"location outside the inventory",
         [&] {
             // Only the second survey is out of range, so the first one is good and the run fails
             // part of the way through.
             write_results("KEYO", "hydzuv", {0, 1}, "A SEARCH", 0, {{1, 999999}});
             return std::vector<std::string>{"KEYO", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYO/",
         padded("ERROR HV000002 HS000002 INVENTORY LOCATION 999999 IS OUTSIDE THE INVENTORY")},
        {"location before the first entry",
         [&] {
             write_results("KEYF", "wykrux", {0}, "A SEARCH", 0, {{0, 1}});
             return std::vector<std::string>{"KEYF", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYF/",
         padded("ERROR WV000001 WS000001 INVENTORY LOCATION 1 IS OUTSIDE THE INVENTORY")},
        {"missing inventory",
         [&] {
             write_results("KEYI", "trkzzz", {0});
             return std::vector<std::string>{"KEYI", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYI/", "Sorry, I did not find the Inventory"},
        {"missing search results",
         [&] {
             // Makes the folder alone, so that HEAD.FIN has a place to go although there is no
             // .mgn file.
             dir_.sub("work/KEYR");
             return std::vector<std::string>{"KEYR", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYR/", "Sorry, I did not find the [Key].mgn file"},
        {"impossible database",
         [&] {
             write_results("KEYX", "xyzabc", {0});
             return std::vector<std::string>{"KEYX", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYX/", "ERROR, IMPOSSIBLE DATABASE IS xyzabc"},
        {"inventory of version 4",
         [&] {
             write_trackline("trkold", tk::Kind::Trackline, 'T', 40);
             write_results("KEYV", "trkold", {0});
             return std::vector<std::string>{"KEYV", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYV/", "STOP! 5.0 Inventory!"},
        {"inventory not sorted",
         [&] {
             write_trackline("trkuns", tk::Kind::Trackline, 'T', 50, false);
             write_results("KEYU", "trkuns", {0});
             return std::vector<std::string>{"KEYU", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYU/", "Sorry, Inventory not sorted"},
        {"four arguments",
         [&] {
             return std::vector<std::string>{"KEY4", soft_, inv_, work_};
         },
         cwd_.string() + "/", "ERROR, NEED 5 COMMAND LINE ARGUMENTS"},
        {"unknown output kind",
         [&] {
             write_results("KEYK", "trkrux", {0});
             return std::vector<std::string>{"KEYK", soft_, inv_, work_, "FILX"};
         },
         work_ + "KEYK/", "ERROR, UNKNOWN OUTPUT KIND: FILX (LIST, FILE or BOTH)"},
        {"key longer than 8",
         [&] {
             // Nine characters, one more than a key may have. As the key is refused, no key folder
             // is used and HEAD.FIN is expected in the current folder.
             return std::vector<std::string>{"KEY456789", soft_, inv_, work_, "FILE"};
         },
         cwd_.string() + "/", "ERROR, ARGUMENT 1 (SEARCH KEY) LONGER THAN 8 CHARACTERS: KEY456789"},
        {"empty key",
         [&] {
             // The argument "?" counts as an empty key. The work folder is known by then but there
             // is no key folder, so HEAD.FIN is expected directly in work_.
             return std::vector<std::string>{"?", soft_, inv_, work_, "FILE"};
         },
         work_, "ERROR, EMPTY KEY!"},
        {"polygon lines run into the end line",
         [&] {
             write_results("KEYQ", "trkrux", {0}, "A SEARCH", 1);
             std::string bytes = file_bytes(work_ + "KEYQ.mgn");
             // The layout counts columns from 1 and the string from 0, hence the - 1. Three
             // characters replace three, so the other columns stay in place. The file now claims 5
             // polygons but holds 1, and skipping them reaches the end line.
             bytes.replace(formats::mgn::kPolygonCount.column - 1, 3, "  5");
             write_bytes(work_ + "KEYQ.mgn", bytes);
             return std::vector<std::string>{"KEYQ", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYQ/", "ERROR in .mgn file read"},
        {"search results header that does not read",
         [&] {
             write_results("KEYZ", "trkrux", {0});
             std::string bytes = file_bytes(work_ + "KEYZ.mgn");
             // Same field as above, this time with text that is not a number.
             bytes.replace(formats::mgn::kPolygonCount.column - 1, 3, " x ");
             write_bytes(work_ + "KEYZ.mgn", bytes);
             return std::vector<std::string>{"KEYZ", soft_, inv_, work_, "FILE"};
         },
         work_ + "KEYZ/", "ERROR in .mgn file read"},
    };
    for (const Case& c : table) {
        std::vector<std::string> args = c.setup();
        RunResult r = run(args);
        EXPECT_EQ(r.status, 1) << c.name << r.output;
        EXPECT_EQ(file_bytes(c.where + "HEAD.FIN"), completion_line("ERROR", c.message)) << c.name;
        // Two rows expect HEAD.FIN in the current folder. Without the removal, a file left by the
        // first could be read as the answer of the second.
        fs::remove(c.where + "HEAD.FIN");
        // No header file is left behind by a run that stopped.
        for (const char* ext : {".h77", ".h88", ".h93", ".h04"}) {
            EXPECT_FALSE(fs::exists(work_ + args[0] + "/" + args[0] + ext)) << c.name;
        }
        EXPECT_EQ(part_files_in(work_ + args[0]), std::vector<std::string>{}) << c.name;
    }
}

// The title brings up the maintainer questions, as "_MAINT" does in the tests below. With no input
// to read, the run must still end well and take the answers as no: the question is printed, but
// there are no edits and no flat file.
TEST_F(HeaderWorker, MaintainerWithoutAnswersWritesPlainHeaders) {
    write_results("KEYN", "hydzuv", {0}, "_MAINTAINER");
    RunResult r = run_key("KEYN");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(work_ + "KEYN/KEYN.h93"), header_file_of({"HS000001"}));
    EXPECT_FALSE(fs::exists(work_ + "KEYN/KEYN.hdr"));
    EXPECT_NE(r.output.find("Create a Flat File of Headers?"), std::string::npos);
}

TEST_F(HeaderWorker, MaintainerEditsAndFlatFile) {
    // Hydrographic: flat file and counts in line 24.
    write_results("KEYC", "hydzuv", {1}, "_MAINT");
    // The first answer is for the flat file and the second for the edits.
    RunResult r = run_key("KEYC", "FILE", "y\ny\n");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string line24 = "    123457      1001      8001     10001         2        16" +
                         header_line("HS000002", 24).substr(60);
    std::string expected;
    std::string flat;
    for (int k = 1; k <= 24; ++k) {
        std::string line = k == 24 ? line24 : header_line("HS000002", k);
        expected += line + "\r\n";
        flat += line;
    }
    EXPECT_EQ(file_bytes(work_ + "KEYC/KEYC.h93"), expected);
    EXPECT_EQ(file_bytes(work_ + "KEYC/KEYC.hdr"), flat + "\r\n");
    EXPECT_NE(r.output.find("Header Flat File: KEYC.hdr"), std::string::npos);
    EXPECT_EQ(part_files_in(work_ + "KEYC"), std::vector<std::string>{});

    // Wyk: the add date in line 1 columns 2-9; no flat file.
    write_results("KEYD", "wykrux", {2}, "_MAINT");
    r = run_key("KEYD", "FILE", "n\ny\n");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string line1 = header_line("WS000003", 1);
    // Offset 1 is column 2, so column 1 keeps its own character. The date is that of the third
    // survey, 20240315 + 2.
    line1.replace(1, 8, "20240317");
    expected = line1 + "\r\n";
    for (int k = 2; k <= 24; ++k) expected += header_line("WS000003", k) + "\r\n";
    EXPECT_EQ(file_bytes(work_ + "KEYD/KEYD.h04"), expected);
    EXPECT_FALSE(fs::exists(work_ + "KEYD/KEYD.hdr"));
}

TEST_F(HeaderWorker, TracklineFlatFileWithExtraFields) {
    write_results("KEYE", "trkrux", {0, 1}, "_MAINT");
    RunResult r = run_key("KEYE", "FILE", "y\ny\n");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string bytes = file_bytes(work_ + "KEYE/KEYE.hdr");
    // A trackline record is longer than a hydrographic one: 1920 characters of header lines plus
    // 206 of extra fields, then CR LF.
    ASSERT_EQ(bytes.size(), 2u * (2126 + 2));
    std::string first = bytes.substr(0, 2126);
    // The second record starts at 2126 + 2 = 2128, past the line end of the first.
    std::string second = bytes.substr(2128, 2126);
    std::string joined;
    for (int k = 1; k <= 24; ++k) joined += header_line("TS000001", k);
    EXPECT_EQ(first.substr(0, 1920), joined);
    EXPECT_EQ(first.substr(1928, 4), "0100");                   // VOLDIR
    EXPECT_EQ(first.substr(1932, 20), "11100000000000000001");  // record mask
    EXPECT_EQ(first.substr(1952, 24), formats::format_a("INSTITUTION 0", 24));
    EXPECT_EQ(first.substr(1976, 1), "A");  // codes 1: analog only
    // The inventory holds this value in tenths: 125 is written as 12.5, right-aligned in 5
    // columns.
    EXPECT_EQ(first.substr(1985, 5), " 12.5");
    EXPECT_EQ(first.substr(1990, 2), "12");
    EXPECT_EQ(first.substr(1992, 8), "19871988");
    EXPECT_EQ(first.substr(2000, 14), "   5000    300");  // record count 1, mileage 1
    // The second survey has no parameter code 1-6: its summary letter is blank, not the
    // first survey's "A".
    EXPECT_EQ(second.substr(1976, 9), " XXXXXXXX");
    EXPECT_EQ(bytes.substr(2126, 2), "\r\n");
}

}  // namespace
