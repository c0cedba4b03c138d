// The workers' command lines from both sides: a structure of formats/command_lines.h turned
// into argv, read by the worker's own argument reader (search workers, headers, the retrieval
// workers, orvelle), and turned back into the structure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/command_lines.h"
#include "formats/fields.h"
#include "orvelle/plot_args.h"
#include "platform/console.h"
#include "platform/tests/test_files.h"
#include "retrieval_workers/download_args.h"
#include "retrieval_workers/header_worker.h"
#include "search_workers/search_args.h"
#include "worker_common/tamvok_interface.h"

namespace {

namespace fs = std::filesystem;
namespace formats = tamvok::formats;
using tamvok::TamvokInterface;

// A worker's interface over argv, its window a string stream with no input.
class Worker {
  public:
    explicit Worker(std::vector<std::string> argv)
        : console_(in_, out_), ti_(std::move(argv), console_) {}
    TamvokInterface& ti() { return ti_; }
    std::string window() const { return out_.str(); }

  private:
    // Members are built in the order they stand here: the streams must exist before console_ takes
    // them, and console_ before ti_ takes it, so the order must not change.
    std::istringstream in_;
    std::ostringstream out_;
    tamvok::platform::Console console_;
    TamvokInterface ti_;
};

// Runs in a scratch folder with no initialisation file, so the readers find none. The folder
// has a short name: the workers refuse folder arguments longer than 96 characters.
class RoundTrip : public ::testing::Test {
  protected:
    // Each test body calls this before it uses base_; it is not SetUp because the folder name
    // depends on the test's parameter. The current folder is noted before the move so that
    // TearDown can return to it.
    void start(const std::string& name) {
        scratch_ = std::make_unique<tamvok::testing::TempDir>(name);
        old_cwd_ = fs::current_path();
        fs::current_path(scratch_->path());
        // The path leads through a folder "none" that is not made here, and the last argument, 1,
        // replaces a value inherited from the environment.
        setenv("TAMVOK_INI", (scratch_->path() / "none" / "tamvok_.ini").c_str(), 1);
        base_ = scratch_->folder();
    }
    void TearDown() override {
        unsetenv("TAMVOK_INI");
        // A test that stops before start leaves scratch_ null and old_cwd_ empty, so there is
        // nowhere to go back to. Otherwise the process steps out of the scratch folder before its
        // TempDir is destroyed.
        if (scratch_) fs::current_path(old_cwd_);
        scratch_.reset();
    }
    std::unique_ptr<tamvok::testing::TempDir> scratch_;
    fs::path old_cwd_;
    std::string base_;  // the scratch folder with its "/"
};

// A command line never carries a blank: folder and file names send theirs as "?".
void expect_no_blanks(const std::vector<std::string>& argv) {
    for (const std::string& arg : argv) EXPECT_EQ(arg.find(' '), std::string::npos) << arg;
}

// Runs a worker's argument reader; a refusal fails the test with the worker's window.
template <typename Read>
void read_arguments(Worker& worker, Read read) {
    // ADD_FAILURE marks the test as failed but does not leave it, so the caller still compares a
    // structure that may be only partly filled. The window text in this first failure tells the
    // cause.
    try {
        read(worker.ti());
    } catch (const tamvok::ProgramStop& stop) {
        ADD_FAILURE() << "the reader stopped (" << stop.status << "):\n" << worker.window();
    }
}

// One row of folder arguments, run through the four suites below. The name ends both the scratch
// folder's name and the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct Folders {
    std::string name;
    std::string soft;
    std::string inv;
    std::string work;
    std::string out;
    std::string file;
};

void PrintTo(const Folders& f, std::ostream* os) {
    *os << f.name;
}

// Folders below the scratch folder ("" stays the current folder).
const std::vector<Folders> kFolders = {
    {"plain", "soft/", "inv/", "work/", "out/", "result.a93"},
    {"blanks", "Program Files/Tamvok/", "my inventory/", "Tamvok Work/", "My Output/",
     "my result.a93"},
    {"many_blanks", "a  b/", " lead/", "w o r k/", "o u t/", "r e s.a93"},
    {"current_folder", "", "", "", "", "result.a93"},
};

// Plain joining, so base must already end in "/". With base "/tmp/a/", "work/" gives
// "/tmp/a/work/", while "" stays "" and does not turn into the scratch folder.
std::string under(const std::string& base, const std::string& folder) {
    return folder.empty() ? folder : base + folder;
}

class SearchRoundTrip : public RoundTrip, public ::testing::WithParamInterface<Folders> {};

TEST_P(SearchRoundTrip, WorkerReadsWhatTheStructureSends) {
    const Folders& f = GetParam();
    start("rts_" + f.name);
    // The trailing underscore keeps this local row type from hiding the Worker class that the loop
    // below builds.
    struct Worker_ {
        tamvok::SearchWorker worker;
        std::string database;
        std::string id_type;
    } workers[] = {{tamvok::SearchWorker::kZidorez, "hydzuv", "survids"},
                   {tamvok::SearchWorker::kWsearch, "wykrux", "survids"},
                   {tamvok::SearchWorker::kTsearch, "trkrux", "vaskids"}};
    for (const Worker_& w : workers) {
        // Members go in by position: database, key, id type, then the soft, inventory and work
        // folders. The structure got below must keep the same order.
        formats::SearchWorkerArgs sent{w.database,          "KEY_1",
                                       w.id_type,           under(base_, f.soft),
                                       under(base_, f.inv), under(base_, f.work)};
        expect_no_blanks(sent.command_line());
        Worker worker(sent.command_line());
        tamvok::SearchArgs read;
        read_arguments(worker, [&](TamvokInterface& ti) { tamvok::GET_ARGS(ti, w.worker, read); });
        // OutStyle is trimmed on the right because the word sent carries no trailing blanks.
        formats::SearchWorkerArgs got{
            read.database(), read.key(),   std::string(formats::trim_right(read.OutStyle)),
            read.PathSoft,   read.PathInv, read.PathWork};
        EXPECT_EQ(got, sent) << w.database;
        // This folder is not sent but derived by the reader: for the current_folder row, whose
        // work folder is empty, it must be just "KEY_1/".
        EXPECT_EQ(read.search_folder, sent.work_folder + "KEY_1/");
    }
}

class HeadersRoundTrip : public RoundTrip, public ::testing::WithParamInterface<Folders> {};

TEST_P(HeadersRoundTrip, WorkerReadsWhatTheStructureSends) {
    const Folders& f = GetParam();
    start("rth_" + f.name);
    for (std::string_view output :
         {formats::kHeadersList, formats::kHeadersFile, formats::kHeadersBoth}) {
        formats::HeadersWorkerArgs sent{"KEY_1", under(base_, f.soft), under(base_, f.inv),
                                        under(base_, f.work), std::string(output)};
        expect_no_blanks(sent.command_line());
        Worker worker(sent.command_line());
        tamvok::retrieval::HeadersArgs read;
        read_arguments(worker, [&](TamvokInterface& ti) {
            tamvok::retrieval::HEADERS_SUBS::GET_ARGS(ti, read);
        });
        formats::HeadersWorkerArgs got{read.SearchKey, read.PathSoft, read.PathInv, read.PathWork,
                                       read.out_typ};
        EXPECT_EQ(got, sent) << output;
    }
}

class DownloadRoundTrip : public RoundTrip, public ::testing::WithParamInterface<Folders> {};

TEST_P(DownloadRoundTrip, WorkerReadsWhatTheStructureSends) {
    const Folders& f = GetParam();
    start("rtd_" + f.name);
    using tamvok::retrieval::RetrievalWorker;
    struct Options {
        RetrievalWorker worker;
        std::string database;
        formats::TDownloadOptions options;
        std::string file;
    };
    // Each option set changes some members and leaves the rest at their defaults, so the runs
    // carry both across. Together they use the single-file, Multiple and Surveys styles.
    formats::TDownloadOptions hyd_single;
    hyd_single.FileType = "dfA93";
    hyd_single.HDATUM = "ZUV31";
    formats::TDownloadOptions wyk_xyz;
    wyk_xyz.FileStyle = "Multiple";
    wyk_xyz.FileType = "dfXYD";
    // Ones and zeros alternate over the 24 positions, so a mask that is shifted by one place or
    // reset to all ones no longer equals the one sent.
    wyk_xyz.Fields = "101010101010101010101010";
    wyk_xyz.xyzSign = "siPOSITIVE";
    wyk_xyz.xyzUnits = "duFATHOMS";
    formats::TDownloadOptions trk_carter;
    trk_carter.Carter = "CARTER";
    trk_carter.FileStyle = "Surveys";
    trk_carter.Params = "10000000";
    trk_carter.xyzUnits = "duFEET";
    const Options runs[] = {
        {RetrievalWorker::kFerrow, "hydzuv", hyd_single, f.file},
        {RetrievalWorker::kFerrow, "wykrux", wyk_xyz, "NOTUSED"},
        {RetrievalWorker::kTisselm, "trkrux", trk_carter, "NOTUSED"},
    };
    for (const Options& run : runs) {
        formats::DOWNLOAD_ARGS sent;
        sent.DataBase = run.database;
        sent.SearchKey = "KEY_1";
        sent.PathSoft = under(base_, f.soft);
        sent.PathWork = under(base_, f.work);
        sent.PathUser = under(base_, f.out);
        sent.FileUser = run.file;
        sent.options = run.options;
        expect_no_blanks(sent.command_line());
        Worker worker(sent.command_line());
        tamvok::retrieval::DownloadState state;
        read_arguments(worker, [&](TamvokInterface& ti) {
            tamvok::retrieval::DOWNLOAD_SUBS::GET_ARGS(ti, state, run.worker);
        });
        // The whole structure is compared, options included, so a member that is lost or put in a
        // neighbour's place shows up. The next check parses the same line without a worker; if
        // only this one fails, the worker's reader is the place to look.
        EXPECT_EQ(state.args, sent) << run.database;
        EXPECT_EQ(formats::DOWNLOAD_ARGS::from_command_line(sent.command_line()), sent);
    }
}

class PlotRoundTrip : public RoundTrip, public ::testing::WithParamInterface<Folders> {};

TEST_P(PlotRoundTrip, WorkerReadsWhatTheStructureSends) {
    const Folders& f = GetParam();
    start("rtp_" + f.name);
    // The limits are absent, written as decimals, and built from integers. Their order is north,
    // south, west, east, the same as in the structure filled from read.limits below.
    const std::optional<formats::PlotLimits> limits[] = {
        std::nullopt,
        formats::PlotLimits{45.5, -12.345, -179.999, -150.25},
        formats::PlotLimits::from_udeg(10000000, -5500000, 170000000, 200250000),
    };
    for (const auto& given : limits) {
        formats::PlotWorkerArgs sent{"KEY_1",
                                     under(base_, f.soft),
                                     under(base_, f.inv),
                                     under(base_, f.work),
                                     under(base_, f.out),
                                     "SLIM",
                                     "surv",
                                     "BATHYMETRY",
                                     given};
        expect_no_blanks(sent.command_line());
        Worker worker(sent.command_line());
        tamvok::orvelle::PlotSettings read;
        read_arguments(worker, [&](TamvokInterface& ti) { tamvok::orvelle::GET_ARGS(ti, read); });
        // The limits start empty and are filled only when the reader says they were given. In the
        // nullopt row a reader that made up limits would differ from sent, and so would one that
        // dropped them in the other rows.
        formats::PlotWorkerArgs got{
            read.key,           read.soft_folder,      read.inventory_folder,
            read.work_folder,   read.coast_folder,     read.framing_word(),
            read.colour_word(), read.parameter_word(), std::nullopt};
        if (read.limits_given) {
            got.limits = formats::PlotLimits{read.limits.north, read.limits.south, read.limits.west,
                                             read.limits.east};
        }
        EXPECT_EQ(got, sent);
        EXPECT_EQ(formats::PlotWorkerArgs::from_command_line(sent.command_line()), sent);
    }
}

// The suite runs once for each row of kFolders, and the lambda makes the row's name the suffix,
// for example Folders/PlotRoundTrip.WorkerReadsWhatTheStructureSends/blanks.
INSTANTIATE_TEST_SUITE_P(Folders, PlotRoundTrip, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Folders, SearchRoundTrip, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Folders, HeadersRoundTrip, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Folders, DownloadRoundTrip, ::testing::ValuesIn(kFolders),
                         [](const auto& info) { return info.param.name; });

}  // namespace
