// Marbrin end to end: the built program on searches and downloads the suite's own workers
// made on the sample archive (marbrin_road.h), answered through standard input. Expected
// joined files are counted from the files the workers wrote: the header file's lines and
// the download's records, whose number per survey the workers wrote into the search
// results. Pages are read back by Python's html.parser.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "formats/search_results.h"
#include "worker_utilities/marbrin/tests/marbrin_road.h"
#include "worker_utilities/marbrin/tests/marbrin_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::utilities::marbrin::testing;
using tamvok::testing::ScratchFolderTest;

const std::string kMarbrin = std::string(TAMVOK_BIN) + "/marbrin";
// Must match the program's prompt exactly, as a test counts how often it appears in the output.
const std::string kDialog = "Path of the file (empty line cancels): ";

// One survey's header as the header file holds it: 24 lines of 80 characters.
struct Header {
    std::vector<std::string> lines;
    // Eight characters from column 2, with their blanks kept: record ids are compared at this
    // width, and file names take the trimmed form.
    std::string survey_id() const { return lines[0].substr(1, 8); }
    std::string vask() const { return lines[0].substr(14, 8); }
    // The lines without line ends, 24 x 80 = 1920 characters, which is the form that is cut into
    // records.
    std::string text() const {
        std::string all;
        for (const std::string& l : lines) all += l;
        return all;
    }
};

// Cuts the file into groups of 24 lines. An incomplete last group is left out and reported by the
// check below: 49 lines give two headers and a failure, since 49 % 24 is 1. The check doesn't stop
// the test, so callers assert the number of headers they need.
std::vector<Header> headers_of(const fs::path& file) {
    const std::vector<std::string> lines = text_lines(file_bytes(file));
    std::vector<Header> headers;
    for (size_t i = 0; i + 24 <= lines.size(); i += 24) {
        headers.push_back({std::vector<std::string>(lines.begin() + static_cast<long>(i),
                                                    lines.begin() + static_cast<long>(i) + 24)});
    }
    EXPECT_EQ(lines.size() % 24, 0u) << file;
    return headers;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Text of blanks alone is already empty here, so nothing is found and the result is empty.
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
}

// Cuts the text into records, each ended by CR LF. The lengths used (80, 120, 1920) divide 1920
// evenly; with another length the last record would be short, not padded.
std::string records_of_length(const std::string& all, size_t length) {
    std::string out;
    for (size_t at = 0; at < all.size(); at += length) out += all.substr(at, length) + "\r\n";
    return out;
}

// Fills with blanks up to the width, and also cuts a longer string down to it.
std::string padded(const std::string& s, size_t width) {
    std::string out = s;
    out.resize(width, ' ');
    return out;
}

// Equal bytes; otherwise the sizes and the first difference, not the whole files.
::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // When one string is the beginning of the other, this stops at the shorter one's size. Taking
    // substr there is still allowed and gives an empty string.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size() << " were expected; first "
           << "difference at byte " << at << ": '" << actual.substr(at, 40) << "' for '"
           << expected.substr(at, 40) << "'";
}

// The record counts the retrieval worker wrote into the search results, by survey id.
std::map<std::string, int32_t> delivered_counts(const fs::path& mgn) {
    std::map<std::string, int32_t> counts;
    for (const formats::MgnSurveyLine& s : formats::read_search_results(mgn).surveys) {
        // The key is padded to eight characters to equal Header::survey_id(). With a trimmed key
        // the lookup in joined() would throw for a short id.
        counts[padded(s.survey_id, 8)] = s.count;
    }
    return counts;
}

// What a joined file holds: each header in the record length, then the records of the
// survey's first run in the data (id in columns id_column .. +7), each at full width.
std::string joined(const std::vector<Header>& headers, const std::vector<std::string>& data,
                   size_t id_column, size_t width, size_t record_length,
                   const std::map<std::string, int32_t>& counts) {
    std::string out;
    for (const Header& h : headers) {
        out += records_of_length(h.text(), record_length);
        // The record is padded before the id is taken, so that a short line can't make substr
        // throw. Columns count from 1: id_column 2 reads offsets 1 to 8.
        auto id_of = [&](const std::string& r) {
            return padded(r, width).substr(id_column - 1, 8);
        };
        // The search starts from the first record for each header, so headers and data may be in
        // different orders.
        size_t i = 0;
        while (i < data.size() && id_of(data[i]) != h.survey_id()) ++i;
        int32_t copied = 0;
        // Copying ends at the first record of another survey; later records of the same id, after
        // a gap, are not taken.
        for (; i < data.size() && id_of(data[i]) == h.survey_id(); ++i, ++copied) {
            out += padded(data[i], width) + "\r\n";
        }
        // These two checks guard the expectation itself. If no record were found, or fewer than
        // the retrieval worker counted, the expected file would be wrong and a matching output
        // would prove nothing.
        EXPECT_GT(copied, 0) << h.survey_id();
        EXPECT_EQ(copied, counts.at(h.survey_id())) << h.survey_id();
    }
    return out;
}

// A test's own copy of the road.
class MarbrinRun : public ScratchFolderTest {
  public:
    // The base class goes first because folder_ is its member. The road is shared by all tests and
    // is only copied from, never written to here; the first call of road() may have to build it.
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fs::copy(road() / "work", folder_ / "work", fs::copy_options::recursive);
        fs::copy(road() / "hydro", folder_ / "hydro", fs::copy_options::recursive);
        fs::copy(road() / "track", folder_ / "track", fs::copy_options::recursive);
        // The program is run in this folder. HostileHeaderTextStaysInsideTheSearchFolder lists
        // exactly the four folders made here, so a new one must be added there too.
        fs::create_directories(folder_ / "run");
    }

    fs::path work() const { return folder_ / "work"; }
    fs::path search(const std::string& key) const { return work() / key; }
    std::string mgn(const std::string& key) const { return (work() / (key + ".mgn")).string(); }

    // An empty optional stands for closed standard input, which differs from an empty string of
    // input. The text holds one answer per line, in the order the program asks.
    RunResult marbrin(const std::optional<std::string>& input) {
        RunResult r =
            run_program(kMarbrin, {}, folder_ / "run", {{"TAMVOK_INI", sample_ini()}}, input);
        return r;
    }

    // The files of a folder, by name.
    static std::set<std::string> names(const fs::path& folder) {
        // Folders are listed as well as files, but nothing inside them.
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    }
    // Files of the search folder other than the search's own.
    std::set<std::string> outputs(const std::string& key) const {
        // Leaves out names that begin with the key and a dot, and names with .FIN. The joined file
        // of a Single run, such as HMAR.c93, is therefore left out too, and tests that care about
        // such names compare names() instead.
        std::set<std::string> out;
        for (const std::string& n : names(search(key))) {
            if (n.rfind(key + ".", 0) == 0 || n.find(".FIN") != std::string::npos) continue;
            out.insert(n);
        }
        return out;
    }
};

// The answers up to the choice of the search: a key press, the search results file.
std::string start(const std::string& mgn) {
    // The empty first line is the key press at the welcome screen.
    return "\n" + mgn + "\n";
}

// The expected file is put together from the header file, the download and the counts in the
// search results, so the program's output is never its own reference. The second case also answers
// the menu in lower case.
TEST_F(MarbrinRun, SingleJoinsEveryHeaderWithItsRecords) {
    struct Case {
        const char* key;
        const char* extension;
        const char* header;
        const char* data;
        const char* answer;
        size_t id_column, width, length;
    } cases[] = {{"HMAR", ".c93", ".h93", ".a93", "S", 1, 37, 80},
                 {"TMAR", ".m77", ".h77", ".a77", "s", 2, 120, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        const RunResult r =
            marbrin(start(mgn(key)) + c.answer + "\n" + std::to_string(c.length) + "\n");
        EXPECT_EQ(r.status, 0) << r.output;
        const std::vector<Header> headers = headers_of(search(key) / (key + c.header));
        // With two headers or more, the change from one survey to the next is tested as well.
        ASSERT_GE(headers.size(), 2u);
        const std::string expected =
            joined(headers, text_lines(file_bytes(search(key) / (key + c.data))), c.id_column,
                   c.width, c.length, delivered_counts(mgn(key)));
        EXPECT_TRUE(same_bytes(file_bytes(search(key) / (key + c.extension)), expected));
        // The joined file carries the key in its name and so isn't listed; anything else found
        // here would be a stray file.
        EXPECT_EQ(outputs(key), std::set<std::string>{});
        // Progress lines are numbered from 1 and show both ids at their full eight characters,
        // blanks included.
        for (size_t i = 0; i < headers.size(); ++i) {
            EXPECT_NE(r.output.find(std::to_string(i + 1) + ". " + headers[i].vask() + " " +
                                    headers[i].survey_id() + " Complete!"),
                      std::string::npos);
        }
        EXPECT_NE(r.output.find("END PROGRAM\nOutput is in file " + key + c.extension + "\n"),
                  std::string::npos)
            << r.output;
    }
}

// The two downloads name their files differently, by survey id in hydro/ and by Vask number in
// track/, and the program must find both. The files it writes are named by Vask number in either
// case.
TEST_F(MarbrinRun, MultipleFindsEachSurveysDownloadInTheDataFolder) {
    struct Case {
        const char* key;
        const char* folder;  // where the download put one file per survey
        bool by_vask;        // the download named them by Vask number, else by survey id
        const char* data_ext;
        const char* extension;
        const char* header;
        size_t id_column, width, length;
    } cases[] = {{"HMAR", "hydro", false, ".a93", ".c93", ".h93", 1, 37, 1920},
                 {"TVASK", "track", true, ".a77", ".m77", ".h77", 2, 120, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        const fs::path data = folder_ / c.folder;
        const RunResult r = marbrin(start(mgn(key)) + "M\n" + data.string() + "\n" +
                                    std::to_string(c.length) + "\n");
        EXPECT_EQ(r.status, 0) << r.output;
        const std::vector<Header> headers = headers_of(search(key) / (key + c.header));
        ASSERT_GE(headers.size(), 2u);
        const auto counts = delivered_counts(mgn(key));
        std::set<std::string> expected_names;
        for (const Header& h : headers) {
            const std::string data_file =
                trimmed(c.by_vask ? h.vask() : h.survey_id()) + c.data_ext;
            const std::string out = trimmed(h.vask()) + c.extension;
            expected_names.insert(out);
            // Each output holds one survey, so the expectation is built from a single header and
            // that survey's own data file.
            EXPECT_TRUE(same_bytes(file_bytes(search(key) / out),
                                   joined({h}, text_lines(file_bytes(data / data_file)),
                                          c.id_column, c.width, c.length, counts)))
                << out;
        }
        // Equal sets show that no survey was left out and no extra file was written.
        EXPECT_EQ(outputs(key), expected_names);
        EXPECT_NE(r.output.find("Output is in files [Vask Num]" + std::string(c.extension)),
                  std::string::npos);
    }
}

// The empty answer of the third case stands for the default, which names the files by Vask number.
TEST_F(MarbrinRun, HeadersSplitIntoFilesOfTheirOwn) {
    struct Case {
        const char* key;
        const char* header;
        const char* by_id;  // the answer to the survey-id question
        int length;
        const char* closing;
    } cases[] = {{"HMAR", ".h93", "N", 80, "Output is in files [Vask Num].h93"},
                 {"TMAR", ".h77", "yes", 1920, "Output is in files [Survey-Id].h77"},
                 {"TVASK", ".h77", "", 120, "Output is in files [Vask Num].h77"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        const RunResult r =
            marbrin(start(mgn(key)) + "H\n" + c.by_id + "\n" + std::to_string(c.length) + "\n");
        EXPECT_EQ(r.status, 0) << r.output;
        const std::vector<Header> headers = headers_of(search(key) / (key + c.header));
        // For the empty answer this reads the terminating null character, which is not 'y', so the
        // names are by Vask number.
        const bool by_id = c.by_id[0] == 'y';
        std::set<std::string> expected_names;
        for (const Header& h : headers) {
            const std::string name = trimmed(by_id ? h.survey_id() : h.vask()) + c.header;
            expected_names.insert(name);
            EXPECT_EQ(file_bytes(search(key) / name),
                      records_of_length(h.text(), static_cast<size_t>(c.length)));
        }
        EXPECT_EQ(outputs(key), expected_names);
        EXPECT_NE(r.output.find(c.closing), std::string::npos);
    }
}

TEST_F(MarbrinRun, WebPagesShowEachHeader) {
    struct Case {
        const char* key;
        const char* header;
        // HYD93 has two questions, the naming and the datum code; MGD77 has just the naming. The
        // first case answers x, 4 and then 3 to the datum question, and ZUV31 is expected on the
        // page.
        std::string answers;  // after the menu letter
        bool by_id;
        const char* suffix;  // after a survey-id name
        const char* code;    // the records' datum code shown (HYD93), empty: line 7's own
    } cases[] = {{"HMAR", ".h93", "Y\nx\n4\n3\n", true, "_h93", "ZUV31"},
                 {"HMAR", ".h93", "n\n0\n", false, "", ""},
                 {"TMAR", ".h77", "\n", false, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + c.answers);
        const std::string key = c.key;
        // Two cases use HMAR. Without a new copy, the pages of the first would still be there and
        // the list of outputs of the second would not match.
        fs::remove_all(search(key));
        fs::copy(road() / "work" / key, search(key), fs::copy_options::recursive);
        const RunResult r = marbrin(start(mgn(key)) + "W\n" + c.answers);
        EXPECT_EQ(r.status, 0) << r.output;
        const std::vector<Header> headers = headers_of(search(key) / (key + c.header));
        std::set<std::string> expected_names;
        for (const Header& h : headers) {
            // Only names made from survey ids get the suffix: one case gives <survey id>_h93.htm,
            // the others <Vask number>.htm.
            const std::string name =
                trimmed(c.by_id ? h.survey_id() : h.vask()) + (c.by_id ? c.suffix : "") + ".htm";
            expected_names.insert(name);
            const ParsedPage page = parse_page(search(key) / name);
            EXPECT_TRUE(page.errors.empty()) << name << ::testing::PrintToString(page.errors);
            // Stops here if tables are missing, since the lines below index into them.
            ASSERT_GE(page.tables.size(), 2u);
            EXPECT_EQ(page.tables[0].rows[1][1].text, trimmed(h.survey_id()));
            EXPECT_EQ(page.tables[0].rows[1][3].text, trimmed(h.vask()));
            // The documentation lines, whole.
            const Table& doc = page.tables.back();
            const size_t first = c.header == std::string(".h93") ? 13 : 18;
            for (size_t line = first; line <= 24; ++line) {
                const std::string shown = doc.rows[line - first + 1][0].text;
                // Only the first 78 of the 80 characters are shown on the page.
                const std::string text = h.lines[line - 1].substr(0, 78);
                // Trailing blanks are dropped but leading ones must stay, so trimmed() serves only
                // to recognise a blank line. Such a line is shown as a non-breaking space.
                EXPECT_EQ(shown, trimmed(text).empty()
                                     ? kNbsp
                                     : text.substr(0, text.find_last_not_of(' ') + 1));
            }
            if (c.header == std::string(".h93")) {
                // The table is taken by position, and the assertion on its id stops the test if
                // the order of the tables has changed.
                const Table& datum = page.tables[6];
                ASSERT_EQ(datum.id, "seq07");
                const std::string own = trimmed(h.lines[6].substr(0, 5));
                EXPECT_EQ(datum.rows[1][0].text, *c.code ? c.code : (own.empty() ? kNbsp : own));
            }
        }
        EXPECT_EQ(outputs(key), expected_names);
        // Without a status from tidy the check is skipped. Tidy ends with 1 for warnings, which
        // are accepted, and with 2 for errors.
        if (std::optional<int> tidy = tidy_status(search(key) / *expected_names.begin())) {
            EXPECT_LT(*tidy, 2) << "tidy found errors";
        }
    }
}

// ARO88 headers (a search of an ARO88 database) are split by Vask number without a menu.
TEST_F(MarbrinRun, Aro88HeadersAreSplitWithoutAMenu) {
    // The road has no ARO88 search, so the results file and the headers are made by hand.
    formats::MgnFile f;
    f.kind = formats::MgnKind::kAro88;
    f.header.key = "AMAR";
    f.header.database_id = "aro001";
    f.header.id_type = "survids";
    write_bytes(work() / "AMAR.mgn", "");
    formats::write_search_results(work() / "AMAR.mgn", f);
    fs::create_directories(search("AMAR"));
    std::string bytes;
    for (int s = 1; s <= 2; ++s) {
        for (int n = 1; n <= 24; ++n) {
            // A blank, the id in columns 2 to 9, five blanks, then the Vask number in columns 15
            // to 22, which is where Header reads them.
            std::string line = " ARO0000" + std::to_string(s) + "     8800000" + std::to_string(s);
            // Filled to 78 characters so that the two-digit line number brings the line to 80.
            line.resize(78, ' ');
            line += (n < 10 ? "0" : "") + std::to_string(n);
            bytes += line + "\r\n";
        }
    }
    write_bytes(search("AMAR") / "AMAR.h88", bytes);
    // The record length follows the file name directly. If a menu were shown, it would take this
    // answer.
    const RunResult r = marbrin(start(mgn("AMAR")) + "120\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("S - Combine"), std::string::npos);
    const std::vector<Header> headers = headers_of(search("AMAR") / "AMAR.h88");
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(file_bytes(search("AMAR") / "88000001.h88"),
              records_of_length(headers[0].text(), 120));
    EXPECT_EQ(file_bytes(search("AMAR") / "88000002.h88"),
              records_of_length(headers[1].text(), 120));
    EXPECT_NE(r.output.find("Output is in files [Vask Num].h88"), std::string::npos);
}

TEST_F(MarbrinRun, QuestionsAskAgainUntilAnswered) {
    // Bad menu answers, bad record lengths; then mode H by Vask number.
    const RunResult r = marbrin(start(mgn("HMAR")) + "MS\nsingle\n S\nh\nn\n100\nabc\n\n80\n");
    EXPECT_EQ(r.status, 0) << r.output;
    size_t menus = 0;
    for (size_t at = r.output.find("Enter S or M or H or W =>"); at != std::string::npos;
         at = r.output.find("Enter S or M or H or W =>", at + 1)) {
        ++menus;
    }
    // Three refused answers and the accepted one make four menus.
    EXPECT_EQ(menus, 4u);
    EXPECT_FALSE(outputs("HMAR").empty());
}

// Refusals and failures: each leaves the search folder as it was (no joined file, no
// temporary file), and an earlier output of the same name untouched.
TEST_F(MarbrinRun, SingleFailuresLeaveNoHalfFile) {
    struct Case {
        const char* name;
        // Changes the search folder before the program runs; each case gets a new copy, so the
        // damage doesn't add up.
        std::function<void(const fs::path& folder)> damage;
        const char* message;
    } cases[] = {
        {"no data file", [](const fs::path& f) { fs::remove(f / "HMAR.a93"); },
         "ERROR, unable to open Data Input file\nFailed:"},
        {"survey missing",
         [](const fs::path& f) {
             // Drop the last survey's records.
             std::vector<std::string> lines = text_lines(file_bytes(f / "HMAR.a93"));
             // In HYD93 the id fills columns 1 to 8, so the first eight characters are enough to
             // tell surveys apart.
             const std::string last = lines.back().substr(0, 8);
             std::string kept;
             for (const std::string& l : lines) {
                 if (l.substr(0, 8) != last) kept += l + "\r\n";
             }
             write_bytes(f / "HMAR.a93", kept);
         },
         "ERROR Unable to find "},
        {"long record",
         [](const fs::path& f) {
             std::vector<std::string> lines = text_lines(file_bytes(f / "HMAR.a93"));
             lines[2] += "99";
             std::string bytes;
             for (const std::string& l : lines) bytes += l + "\r\n";
             write_bytes(f / "HMAR.a93", bytes);
         },
         "ERROR in HYD93 Data File: the record in line 3 is longer than 37 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(search("HMAR"));
        fs::copy(road() / "work" / "HMAR", search("HMAR"), fs::copy_options::recursive);
        c.damage(search("HMAR"));
        // Written after the damage and before the listing, so the earlier output belongs to the
        // state that must be kept.
        write_bytes(search("HMAR") / "HMAR.c93", "earlier");
        const std::set<std::string> before = names(search("HMAR"));
        const RunResult r = marbrin(start(mgn("HMAR")) + "S\n80\n");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Compares all names, since outputs() would pass over a leftover beginning with "HMAR.".
        EXPECT_EQ(names(search("HMAR")), before);
        EXPECT_EQ(file_bytes(search("HMAR") / "HMAR.c93"), "earlier");
    }
}

TEST_F(MarbrinRun, MultipleStopsAtASurveyWithoutRecords) {
    const std::vector<Header> headers = headers_of(search("HMAR") / "HMAR.h93");
    ASSERT_GE(headers.size(), 2u);
    // The second survey's file begins with a record of the first.
    const fs::path second = folder_ / "hydro" / (trimmed(headers[1].survey_id()) + ".a93");
    const std::string first_record =
        text_lines(file_bytes(folder_ / "hydro" / (trimmed(headers[0].survey_id()) + ".a93")))[0];
    // The survey's own records are still in the file, behind the foreign one. The program is
    // expected to stop at the first record and not to search on for the right id.
    write_bytes(second, first_record + "\r\n" + file_bytes(second));
    const RunResult r =
        marbrin(start(mgn("HMAR")) + "M\n" + (folder_ / "hydro").string() + "\n80\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR, No records transferred for " + headers[1].vask() + " " +
                            headers[1].survey_id()),
              std::string::npos)
        << r.output;
    // The first survey was finished before the failure, so its file stays; the second leaves
    // nothing, not even an empty file.
    EXPECT_EQ(outputs("HMAR"), std::set<std::string>{trimmed(headers[0].vask()) + ".c93"});
}

TEST_F(MarbrinRun, MultipleWithoutTheSurveysFile) {
    // A relative folder is looked up in the search folder, and one that isn't found is asked for
    // again. The second answer exists but holds MGD77 files, so the failure comes when the first
    // survey's HYD93 file is opened.
    const RunResult r =
        marbrin(start(mgn("HMAR")) + "M\n" + "nowhere\n" + (folder_ / "track").string() + "\n80\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Folder not found: " + search("HMAR").string() + "/nowhere"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("ERROR, Cannot open HYD93 Data Records File\nFailed:"),
              std::string::npos);
    EXPECT_NE(r.output.find("Run Tamvok Download Task using HYD93 Format"), std::string::npos);
    EXPECT_EQ(outputs("HMAR"), std::set<std::string>{});
}

// A search whose key is a survey's Vask number: splitting by Vask number would write over
// the header file being read.
TEST_F(MarbrinRun, HeadersNeverReplaceTheHeaderFileRead) {
    const std::vector<Header> headers = headers_of(search("HMAR") / "HMAR.h93");
    // Taken from the second header, so the clash doesn't concern the first file to be written.
    const std::string key = trimmed(headers[1].vask());
    // The results file, the search folder and the header file all carry the key in their names, so
    // the three are renamed together.
    fs::rename(work() / "HMAR.mgn", work() / (key + ".mgn"));
    fs::rename(search("HMAR"), search(key));
    fs::rename(search(key) / "HMAR.h93", search(key) / (key + ".h93"));
    const std::string before = file_bytes(search(key) / (key + ".h93"));
    const RunResult r = marbrin(start(mgn(key)) + "H\nN\n80\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR, the output file would replace the Headers File being read:"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(file_bytes(search(key) / (key + ".h93")), before);
    // Output is written under a .part name first; none may be left for the refused file.
    EXPECT_FALSE(fs::exists(search(key) / (key + ".h93.part")));
}

// Names made from header text stay plain file names in the search folder; the text on a
// page is escaped.
TEST_F(MarbrinRun, HostileHeaderTextStaysInsideTheSearchFolder) {
    std::vector<Header> headers = headers_of(search("HMAR") / "HMAR.h93");
    headers.resize(2);
    // Each replacement is as long as the text it replaces, so the later columns stay in place.
    // Used as a path from work/HMAR, "../../x" would lead to x in the test's own folder.
    headers[0].lines[0].replace(1, 8, "../../x ");
    headers[1].lines[0].replace(1, 8, "..      ");
    headers[1].lines[1].replace(0, 18, "<b>A&B \"C\"</b>    ");
    std::string bytes;
    for (const Header& h : headers) {
        for (const std::string& l : h.lines) bytes += l + "\r\n";
    }
    write_bytes(search("HMAR") / "HMAR.h93", bytes);
    const RunResult r = marbrin(start(mgn("HMAR")) + "W\ny\n0\n");
    EXPECT_EQ(r.status, 0) << r.output;
    // "../../x" becomes ".._.._x" and ".." becomes "__", each followed by "_h93.htm"; hence the
    // three underscores at the start of the second name.
    EXPECT_EQ(outputs("HMAR"), (std::set<std::string>{".._.._x_h93.htm", "___h93.htm"}));
    // A file written two levels up would show in this list.
    EXPECT_EQ(names(folder_), (std::set<std::string>{"hydro", "run", "track", "work"}));
    const ParsedPage page = parse_page(search("HMAR") / "___h93.htm");
    EXPECT_TRUE(page.errors.empty()) << ::testing::PrintToString(page.errors);
    // The parser gives back the text as a reader sees it, so finding the tags here means they were
    // shown as text and not taken as markup.
    EXPECT_EQ(page.tables[1].rows[1][0].text, "<b>A&B \"C\"</b>");
    EXPECT_EQ(page.tables[0].rows[1][1].text, "..");
}

TEST_F(MarbrinRun, SearchesItCannotUseTakeTheUserBackToTheStart) {
    struct Case {
        const char* name;
        // Prepares the files and returns the answers. The cases share one copy and run in order:
        // TMAR.h77 is already gone when the third removes it, which fs::remove accepts without an
        // error.
        std::function<std::string(MarbrinRun&)> answers;
        const char* message;
    } cases[] = {
        {"Wyk headers", [](MarbrinRun& t) { return start(t.mgn("WMAR")); },
         "is of database 'wykrux'"},
        {"no header file",
         [](MarbrinRun& t) {
             fs::remove(t.search("TMAR") / "TMAR.h77");
             return start(t.mgn("TMAR"));
         },
         "ERROR, Cannot find Headers File\nIncorrect Path or Retrieve Headers Task not run"},
        {"the header file of another kind",
         [](MarbrinRun& t) {
             // A trackline search folder that holds a HYD93 header file too is still MGD77.
             fs::copy_file(t.search("HMAR") / "HMAR.h93", t.search("TMAR") / "TMAR.h93");
             fs::remove(t.search("TMAR") / "TMAR.h77");
             return start(t.mgn("TMAR"));
         },
         "ERROR, Cannot find Headers File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = marbrin(c.answers(*this));
        // Back to the welcome screen, then no more input.
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Searched from the message onwards, because the first welcome screen prints the same
        // words.
        const size_t again = r.output.find("WELCOME TO", r.output.find(c.message));
        EXPECT_NE(again, std::string::npos) << r.output;
    }
}

TEST_F(MarbrinRun, NamesOtherThanLowerCaseMgnAreAskedAgain) {
    fs::copy_file(mgn("HMAR"), work() / "HMAR.MGN");
    fs::copy_file(mgn("HMAR"), work() / "HMAR.mgn.bak");
    // Both names are refused and the empty line cancels, which makes three prompts and a normal
    // end with status 0. The refusal is silent, so no "ERROR" may appear.
    const RunResult r = marbrin("\n" + (work() / "HMAR.MGN").string() + "\n" +
                                (work() / "HMAR.mgn.bak").string() + "\n\n");
    EXPECT_EQ(r.status, 0) << r.output;
    size_t dialogs = 0;
    for (size_t at = r.output.find(kDialog); at != std::string::npos;
         at = r.output.find(kDialog, at + 1)) {
        ++dialogs;
    }
    EXPECT_EQ(dialogs, 3u);
    EXPECT_EQ(r.output.find("ERROR"), std::string::npos);
}

// No headers is not an error: the run ends normally with its closing message and writes no file.
TEST_F(MarbrinRun, EmptyHeaderFileEndsAtOnce) {
    write_bytes(search("HMAR") / "HMAR.h93", "");
    const RunResult r = marbrin(start(mgn("HMAR")) + "H\nn\n80\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("END PROGRAM\nOutput is in files [Vask Num].h93"), std::string::npos);
    EXPECT_EQ(outputs("HMAR"), std::set<std::string>{});
}

TEST_F(MarbrinRun, DamagedHeaderFileIsRefusedBeforeAnyOutput) {
    // One line too many, after headers that are whole. The refusal must come before the first of
    // them is written, so the file has to be checked as a whole first.
    write_bytes(search("HMAR") / "HMAR.h93", file_bytes(search("HMAR") / "HMAR.h93") + "short\r\n");
    const RunResult r = marbrin(start(mgn("HMAR")) + "H\nn\n80\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR in Input Headers File Read"), std::string::npos);
    EXPECT_EQ(outputs("HMAR"), std::set<std::string>{});
}

TEST_F(MarbrinRun, EndOfInputEndsTheProgram) {
    struct Case {
        const char* name;
        std::optional<std::string> input;
    };
    // Each input runs out at a different question. The end must be the same everywhere: status 2,
    // the closing text and no output. As nothing is written, the cases can share one copy of the
    // folder.
    const Case cases[] = {
        {"standard input closed", std::nullopt},
        {"after the welcome", std::string("\n")},
        {"at the menu", start(mgn("HMAR"))},
        {"at the datum question", start(mgn("HMAR")) + "W\nn\n"},
        {"at the record length", start(mgn("HMAR")) + "H\nn\n"},
        {"at the data folder", start(mgn("HMAR")) + "M\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = marbrin(c.input);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("Tamvok Marbrin Ended!\n\nProgram Status=2"), std::string::npos)
            << r.output;
        EXPECT_EQ(outputs("HMAR"), std::set<std::string>{});
    }
}

TEST_F(MarbrinRun, WithoutAnInitialisationFileItStops) {
    // Runs the program directly, because marbrin() would set the sample initialisation file; the
    // one named here doesn't exist.
    const RunResult r = run_program(kMarbrin, {}, folder_ / "run",
                                    {{"TAMVOK_INI", (folder_ / "none.ini").string()}});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("STOP, I could not find the tamvok_.ini file\nINSTALL ERROR"),
              std::string::npos)
        << r.output;
}

}  // namespace
