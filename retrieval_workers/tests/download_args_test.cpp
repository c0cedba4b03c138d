// The fourteen retrieval arguments, read by the frame driver as Ferrow and Tisselm read them.
#include "retrieval_workers/download_args.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "formats/fields.h"
#include "retrieval_workers/tests/retrieval_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::retrieval;
using namespace tamvok::retrieval::testing;

const std::string kDriver = TAMVOK_BUILD "/tests/retrieval_frame_driver";

// The front-end's command line of a single-file hydrographic download.
std::vector<std::string> base_args(const std::string& t) {
    // The folder t must end in "/". Positions count from 0 here but from 1 in the messages: the
    // field mask at [9] is ARGUMENT 10. A "?" stands for a blank, and Work comes without a closing
    // "/", which the report is expected to show added.
    return {"hydrux",
            "KEY1",
            t + "Prog?Files/Tamvok/",
            t + "Work",
            t + "Out/",
            "my?file.a93",
            "NOCARTER",
            "Single",
            "dfA93",
            std::string(24, '1'),
            "ZUV00",
            "11111111",
            "siNEGATIVE",
            "duMETERS"};
}

// One row of the table: change edits the base command line, the driver runs on the result, and its
// status, completion file and report are checked against the other members.
struct ArgCase {
    std::string name;
    std::function<void(std::vector<std::string>&)> change;
    std::optional<std::string> input;  // standard input; closed when not given
    int status;
    // Where the completion file lands: "cwd" (the current folder) or "search".
    std::string where;
    std::string completion;  // the completion message (status from status: 0 END, else ERROR)
    // When this is empty the report is not looked at; otherwise the whole file must equal these
    // lines, each ended by a newline. T/ is replaced wherever it stands, so no line may hold it in
    // another sense.
    std::vector<std::string> report;  // lines of <key>.frame (placeholder "T" = the folder)
};

void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.name; }

// The search goes on behind the inserted text, so the loop ends even when to contains from, as a
// folder path that itself holds "T/" would. The text in from must not be empty: it would be found
// at each step without end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

const std::string kArgsLine1 =
    "ARGS DataBase=hydrux|SearchKey=KEY1|PathSoft=T/Prog Files/Tamvok/|PathWork=T/Work/"
    "|PathUser=T/Out/|FileUser=my file.a93";

// The expected places show the order of the checks. A wrong number of arguments or a key that is
// too long ends in the current folder, as no search folder can be named yet. The other refusals,
// even of argument 1, end in the search folder, so the key must be accepted before the database id
// is judged.
std::vector<ArgCase> cases() {
    const std::string ones(24, '1');
    return {
        {"single file hydrographic download",
         [](auto&) {},
         std::nullopt,
         0,
         "search",
         "FRAME ARGUMENTS READ",
         {kArgsLine1,
          "ARGS Carter=NOCARTER|FileStyle=Single|FileType=dfA93|Fields=" + ones +
              "|HDATUM=ZUV00|Params=11111111|xyzSign=siNEGATIVE|xyzUnits=duMETERS",
          "ARGS korect=n|parsel=n|swap=0|debug=0|chk=0|PathData=c:/b93/0000/"
          "|search=T/Work/KEY1/|ini=T/Prog Files/Tamvok/tamvok_.ini"}},
        {"trackline with Carter and a parameter selection",
         [](auto& a) {
             // Against the first row, with a trackline database, the word CARTER and a mask that
             // is not all ones, the report expects korect and parsel to go from n to y and
             // PathData from c:/b93/0000/ to c:/c77/0000/.
             a[0] = "trkrux";
             a[6] = "CARTER";
             a[7] = "Multiple";
             a[8] = "dfXYI";
             a[11] = "10000000";
             a[12] = "siPOSITIVE";
             a[13] = "duFATHOMS";
         },
         std::nullopt,
         0,
         "search",
         "FRAME ARGUMENTS READ",
         {"ARGS DataBase=trkrux|SearchKey=KEY1|PathSoft=T/Prog Files/Tamvok/|PathWork=T/Work/"
          "|PathUser=T/Out/|FileUser=my file.a93",
          "ARGS Carter=CARTER|FileStyle=Multiple|FileType=dfXYI|Fields=" + ones +
              "|HDATUM=ZUV00|Params=10000000|xyzSign=siPOSITIVE|xyzUnits=duFATHOMS",
          "ARGS korect=y|parsel=y|swap=0|debug=0|chk=0|PathData=c:/c77/0000/"
          "|search=T/Work/KEY1/|ini=T/Prog Files/Tamvok/tamvok_.ini"}},
        {"Tisselm takes dfC77",
         [](auto& a) {
             // The same format under the base database hydrux is refused further down, so the two
             // rows together fix that the accepted formats depend on the kind of database.
             a[0] = "trkrux";
             a[8] = "dfC77";
         },
         std::nullopt,
         0,
         "search",
         "FRAME ARGUMENTS READ",
         {}},
        {"DEBUG key answered Cancel",
         [](auto& a) { a[1] = "DEBUGC"; },
         "c\n",
         1,
         "search",
         "cancelled by user",
         {}},
        {"thirteen arguments",
         [](auto& a) { a.pop_back(); },
         std::nullopt,
         1,
         "cwd",
         "ERROR (DOWNLOAD) INCORRECT NUMBER OF ARGUMENTS",
         {}},
        {"fifteen arguments",
         [](auto& a) { a.push_back("extra"); },
         std::nullopt,
         1,
         "cwd",
         "ERROR (DOWNLOAD) INCORRECT NUMBER OF ARGUMENTS",
         {}},
        {"key longer than 8",
         [](auto& a) { a[1] = "KEY123456"; },
         std::nullopt,
         1,
         "cwd",
         "ERROR (DOWNLOAD) ARGUMENT 2 (SEARCH KEY) LONGER THAN 8 CHARACTERS: KEY123456",
         {}},
        {"blank database id",
         [](auto& a) { a[0] = "?"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) BLANK DATABASE ID",
         {}},
        {"database id longer than 6",
         [](auto& a) { a[0] = "hydruxx"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) ARGUMENT 1 (DATABASE ID) LONGER THAN 6 CHARACTERS: hydruxx",
         {}},
        {"output file name with a folder",
         [](auto& a) { a[5] = "sub/my.a93"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) OUTPUT FILE NAME IS NOT A PLAIN FILE NAME: sub/my.a93",
         {}},
        {"unknown Carter word",
         [](auto& a) { a[6] = "carter"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) UNKNOWN CARTER WORD: carter",
         {}},
        {"unknown file style",
         [](auto& a) { a[7] = "single"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) UNKNOWN FILE STYLE: single",
         {}},
        {"unknown format",
         [](auto& a) { a[8] = "dfXYZ"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) UNKNOWN FORMAT: dfXYZ",
         {}},
        {"dfC77 is Tisselm's only",
         [](auto& a) { a[8] = "dfC77"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) UNKNOWN FORMAT: dfC77",
         {}},
        {"unknown datum",
         [](auto& a) { a[10] = "ZUV99"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) UNKNOWN DATUM: ZUV99",
         {}},
        {"unknown sign",
         [](auto& a) { a[12] = "NEGATIVE"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) UNKNOWN SIGN: NEGATIVE",
         {}},
        {"unknown units",
         [](auto& a) { a[13] = "duMILES"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) UNKNOWN UNITS: duMILES",
         {}},
        {"field mask longer than 24",
         [](auto& a) { a[9] = std::string(25, '1'); },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) ARGUMENT 10 (FIELD MASK) LONGER THAN 24 CHARACTERS: " +
             std::string(25, '1'),
         {}},
        {"field mask shorter than 24",
         [](auto& a) { a[9] = std::string(23, '1'); },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) ARGUMENT 10 (FIELD MASK) SHORTER THAN 24 CHARACTERS: " +
             std::string(23, '1'),
         {}},
        {"parameter mask shorter than 8",
         [](auto& a) { a[11] = "1"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) ARGUMENT 12 (PARAMETER MASK) SHORTER THAN 8 CHARACTERS: 1",
         {}},
        {"parameter mask not of 0 and 1",
         [](auto& a) { a[11] = "1111x111"; },
         std::nullopt,
         1,
         "search",
         "ERROR (DOWNLOAD) PARAMETER MASK IS NOT A MASK OF 0 AND 1: 1111x111",
         {}},
    };
}

class DownloadArgs : public ::testing::TestWithParam<ArgCase> {};

TEST_P(DownloadArgs, Case) {
    const ArgCase& c = GetParam();
    TempDir dir("dlargs");
    const std::string t = dir.folder();
    // The folder is made with a real blank, the form the driver must reach by turning "?" back;
    // the report then names the tamvok_.ini written below.
    std::string soft = dir.sub("Prog Files/Tamvok");
    dir.sub("Work/KEY1");
    dir.sub("Out");
    fs::path cwd = dir.sub("cwd");
    write_bytes(fs::path(soft) / "tamvok_.ini", "[General]\r\nVERSION=5.0.12\r\n");
    std::vector<std::string> args = base_args(t);
    c.change(args);
    // Rows that change the key need a folder of their own, such as Work/DEBUGC. It is made even
    // for the overlong key, so a completion file absent from it is the reader's choice and not due
    // to a missing folder.
    if (args.size() > 1) dir.sub("Work/" + replace_all(args[1], "?", " "));

    // TAMVOK_INI names a file that is not there, so the driver has to fall back on the one in the
    // soft folder, as the ini item of the report shows.
    RunResult run =
        run_program(kDriver, args, cwd, {{"TAMVOK_INI", t + "none/tamvok_.ini"}}, c.input);
    ASSERT_EQ(run.status, c.status) << run.output;

    std::string key = args.size() > 1 ? args[1] : "";
    fs::path search = fs::path(t + "Work/" + key);
    fs::path in_cwd = cwd / "DOWNLOAD.FIN";
    fs::path in_search = search / "DOWNLOAD.FIN";
    fs::path expected_at = c.where == "cwd" ? in_cwd : in_search;
    fs::path other = c.where == "cwd" ? in_search : in_cwd;
    EXPECT_EQ(file_bytes(expected_at),
              completion_line(c.status == 0 ? "END" : "ERROR", c.completion));
    EXPECT_FALSE(fs::exists(other));

    if (!c.report.empty()) {
        std::string expected;
        for (const std::string& line : c.report) expected += replace_all(line, "T/", t) + "\n";
        EXPECT_EQ(file_bytes(search / (key + ".frame")), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadArgs, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<ArgCase>& info) {
                             // Test names may hold only letters, digits and underscores, so "key
                             // longer than 8" becomes key_longer_than_8, and two rows whose names
                             // differ only in other characters would clash. The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string name;
                             for (char ch : info.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// The debug answers: Yes sends diagnostics to <key>.chk, No and a closed input keep them
// in the window, and only a key beginning "DEBUG" asks.
TEST(DownloadArgsDebug, DiagnosticsChoice) {
    struct Case {
        std::string key;
        std::optional<std::string> input;
        std::string report_tail;  // debug and chk flags of the third ARGS line
        bool chk_file;
    } table[] = {
        {"DEBUGX", "n\n", "debug=1|chk=0", false},
        {"DEBUGY", "y\n", "debug=1|chk=1", true},
        {"DEBUGZ", std::nullopt, "debug=1|chk=0", false},
        {"debug1", "y\n", "debug=0|chk=0", false},
    };
    for (const Case& c : table) {
        // Each row gets a new folder, so a .chk file can only come from the run being checked.
        TempDir dir("dldebug");
        std::string t = dir.folder();
        dir.sub("Work/" + c.key);
        std::vector<std::string> args = base_args(t);
        args[1] = c.key;
        RunResult run =
            run_program(kDriver, args, dir.path(), {{"TAMVOK_INI", t + "x.ini"}}, c.input);
        ASSERT_EQ(run.status, 0) << c.key << run.output;
        std::string report = file_bytes(t + "Work/" + c.key + "/" + c.key + ".frame");
        EXPECT_NE(report.find(c.report_tail), std::string::npos) << c.key << report;
        EXPECT_EQ(fs::exists(t + "Work/" + c.key + "/" + c.key + ".chk"), c.chk_file) << c.key;
        // The window text shows whether the question was put. The prefix test is case-sensitive:
        // debug1 has "y" waiting on its input, yet it must not be asked and gets debug=0.
        bool asked = run.output.find("Output Diagnostics to file [KEY].chk?") != std::string::npos;
        EXPECT_EQ(asked, c.key.rfind("DEBUG", 0) == 0) << c.key;
    }
}

// A folder that already ends in "/" gets no second one; no initialisation file with a
// VERSION leaves the path empty.
TEST(DownloadArgsFolders, TrailingSlashAndNoIni) {
    TempDir dir("dlfolders");
    std::string t = dir.folder();
    dir.sub("Work/KEY1");
    std::vector<std::string> args = base_args(t);
    // The soft folder named here is not made, and the run must still succeed with an empty ini
    // path.
    args[2] = t + "soft/";
    args[3] = t + "Work/";
    RunResult run = run_program(kDriver, args, dir.path(), {{"TAMVOK_INI", t + "x.ini"}});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string report = file_bytes(t + "Work/KEY1/KEY1.frame");
    // The "|" after each folder makes the search exact at its end: a doubled slash, as in
    // "soft//|", would not match.
    EXPECT_NE(report.find("|PathSoft=" + t + "soft/|PathWork=" + t + "Work/|"), std::string::npos)
        << report;
    // The newline directly after ini= is what proves the value empty, as ini is the last item of
    // its line.
    EXPECT_NE(report.find("|ini=\n"), std::string::npos) << report;
}

// The command line as the front-end sends it, and the option words as kinds.
TEST(DownloadArgsModel, CommandLineAndKinds) {
    // Only the database, key, folders and file name are set, so the items from 6 on show the
    // defaults of the options, among them dfA77 where base_args sends dfA93.
    DOWNLOAD_ARGS a;
    a.DataBase = "hydrux";
    a.SearchKey = "KEY1";
    a.PathSoft = "/opt/Prog Files/";
    a.PathWork = "/w/";
    a.PathUser = "/o/";
    a.FileUser = "my file.a93";
    std::vector<std::string> line = a.command_line();
    // This check is fatal because those below index up to 13 and would read past the end of a
    // shorter vector.
    ASSERT_EQ(line.size(), 14u);
    EXPECT_EQ(line[2], "/opt/Prog?Files/");
    EXPECT_EQ(line[5], "my?file.a93");
    EXPECT_EQ(line[6], "NOCARTER");
    EXPECT_EQ(line[7], "Single");
    EXPECT_EQ(line[8], "dfA77");
    EXPECT_EQ(line[9], std::string(24, '1'));
    EXPECT_EQ(line[10], "ZUV00");
    EXPECT_EQ(line[11], "11111111");
    EXPECT_EQ(line[12], "siNEGATIVE");
    EXPECT_EQ(line[13], "duMETERS");
    EXPECT_EQ(a.options.file_style(), FileStyleKind::kSingle);
    EXPECT_EQ(a.options.file_type(), FileTypeKind::kA77);
    EXPECT_EQ(a.options.datum(), DatumKind::kZUV00);
    a.options.FileType = "dfXYZ";
    EXPECT_FALSE(a.options.file_type().has_value());
}

// A database of the other worker's kind is refused, with the completion file in the
// search folder.
TEST(DownloadArgsModel, ForeignDatabaseRefused) {
    // The reader is called in this process because the worker's kind must be set against the
    // database: the driver accepts trkrux in the table above, while here kFerrow is passed with
    // it.
    TempDir dir("dlforeign");
    std::string t = dir.folder();
    dir.sub("Work/KEY1");
    std::vector<std::string> args = base_args(t);
    args[0] = "trkrux";
    std::istringstream in;
    std::ostringstream out;
    platform::Console console(in, out);
    TamvokInterface ti(args, console);
    // The name is set by hand before the reader runs, as the completion file is looked for under
    // it below. It is exactly 12 characters long, so it fills the field with no padding.
    ti.completion_name = formats::format_a("DOWNLOAD.FIN", 12);
    DownloadState state;
    // The completion file has to be written before the exception leaves GET_ARGS, as the test
    // reads it straight afterwards.
    EXPECT_THROW(DOWNLOAD_SUBS::GET_ARGS(ti, state, RetrievalWorker::kFerrow), ProgramStop);
    EXPECT_EQ(
        file_bytes(t + "Work/KEY1/DOWNLOAD.FIN"),
        completion_line("ERROR",
                        "ERROR (DOWNLOAD) DATABASE trkrux IS NOT A HYDROGRAPHIC OR WYK DATABASE"));
}

}  // namespace
