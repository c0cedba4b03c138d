// The console workers on damaged archives and wrong command lines: one row per kind of
// damage. Each row gets its own copy of the small sample archive (the reference grids and
// tables linked, everything else copied), may run earlier searches and downloads whose
// results must survive, damages the copy, runs one built worker with standard input closed,
// and checks its exit status, the first word of its completion file and what that file
// says, that the earlier results are byte for byte as they were, and that nothing outside
// the work and output folders changed.
//
// A full disc is a small tmpfs mounted over the output folder in a mount namespace of the
// run (unshare); where namespaces are not allowed, a file size limit (ulimit -f, with
// SIGXFSZ ignored so that writes fail with EFBIG) stands in for it. A read-only output
// folder is a read-only bind mount in such a namespace, or a folder without write
// permission when the tests do not run as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/c77_survey.h"
#include "formats/hyd_inventory.h"
#include "formats/search_results.h"
#include "platform/tests/test_programs.h"
#include "retrieval_workers/tests/retrieval_test_support.h"
#include "tools/sample_archive.h"
#include "tools/sample_json.h"

namespace {

namespace fs = std::filesystem;
using tamvok::testing::file_bytes;
using tamvok::testing::RunResult;
using tamvok::testing::write_bytes;

const fs::path kBin = TAMVOK_BIN;

// The small sample archive of this build (written once, shared with the retrieval tests).
const fs::path& master_archive() {
    return tamvok::retrieval::testing::sample_archive();
}

// Each search starts behind the text just put in, so a replacement that holds the pattern itself
// is not replaced again. The pattern must not be empty: an empty one is found at every position
// and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// How the output folder is offered to the run.
enum class OutputFolder { kPlain, kFull, kReadOnly };

// What a mount namespace of the run can do here, found once.
enum class Namespaces { kUser, kRoot, kNone };
// The probe without root rights comes first, so a run as an ordinary user can still get its own
// mounts. Plain root is the second choice and is tried only when the user probe fails. The static
// result means the probes run once per test program, however many rows ask.
Namespaces namespaces() {
    static const Namespaces n = [] {
        if (tamvok::testing::have_tool("unshare --user --map-root-user --mount true"))
            return Namespaces::kUser;
        if (::geteuid() == 0 && tamvok::testing::have_tool("unshare --mount true"))
            return Namespaces::kRoot;
        return Namespaces::kNone;
    }();
    return n;
}

// One copy of the archive: software, inventory and volumes as the workers find them, an
// empty work and output folder, and the run folder the workers start in.
class Site {
  public:
    // Builds the copy in the order its parts need: the three archive folders, then the
    // initialisation file over its plain copy, then the empty folders. The copying calls throw on
    // failure, so a row does not start on half an archive.
    explicit Site(const std::string& name) : root_(tamvok::testing::fresh_temp_folder(name)) {
        const fs::path& master = master_archive();
        for (const char* folder : {"software", "inventory", "volumes"}) {
            fs::create_directories(root_ / folder);
            // The recursive walk gives a folder before what it holds, so each target folder exists
            // by the time a file is linked or copied into it. Paths are taken relative to the
            // master's root, not to the folder walked, which keeps the leading software, inventory
            // or volumes part.
            for (const fs::directory_entry& e : fs::recursive_directory_iterator(master / folder)) {
                const fs::path to = root_ / fs::relative(e.path(), master);
                if (e.is_directory()) {
                    fs::create_directories(to);
                } else if (is_reference(e.path())) {
                    // A hard link needs both names on one file system, so the temporary folder and
                    // the master archive must share one; otherwise this call throws.
                    fs::create_hard_link(e.path(), to);  // read only; damage replaces it
                } else {
                    fs::copy_file(e.path(), to);
                }
            }
        }
        // The initialisation file names the archive's own folders.
        write_bytes(ini(), replace_all(file_bytes(master / "software" / "tamvok_.ini"),
                                       master.string(), root_.string()));
        fs::create_directories(work());
        fs::create_directories(output());
        fs::create_directories(root_ / "run");
    }
    // The read-only row may have taken the write permission from the output folder, and without it
    // an ordinary user could not remove what the folder holds. It is given back first. Both calls
    // report through an error code, because an exception leaving a destructor would end the test
    // program.
    ~Site() {
        std::error_code ec;
        fs::permissions(output(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    // A Site owns its folder on disc and removes it at the end of its life. A copy would remove
    // the same folder a second time, while the other object might still be using it.
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    const fs::path& root() const { return root_; }
    fs::path software() const { return root_ / "software"; }
    fs::path inventory() const { return root_ / "inventory"; }
    fs::path work() const { return root_ / "work"; }
    fs::path output() const { return root_ / "output"; }
    fs::path ini() const { return software() / "tamvok_.ini"; }
    // Folder arguments as the front-end sends them.
    static std::string arg(const fs::path& folder) { return folder.string() + "/"; }

    // Replaces a file of the copy (never writing through a link to the master).
    void replace(const fs::path& file, const std::string& bytes) const {
        fs::remove(file);
        write_bytes(file, bytes);
    }
    // Changes four bytes in memory and then puts a new file in place of the old, so a linked
    // reference grid can be damaged without touching the master. The offset counts bytes from the
    // start of the file. Nothing here checks it, so the offset and the three bytes after it must
    // lie inside the file.
    void patch_i32(const fs::path& file, size_t offset, int32_t value) const {
        std::string bytes = file_bytes(file);
        std::vector<uint8_t> b(bytes.begin(), bytes.end());
        tamvok::formats::put_i32(b.data() + offset, value);
        replace(file, std::string(b.begin(), b.end()));
    }
    void patch_f32(const fs::path& file, size_t offset, float value) const {
        std::string bytes = file_bytes(file);
        std::vector<uint8_t> b(bytes.begin(), bytes.end());
        tamvok::formats::put_f32(b.data() + offset, value);
        replace(file, std::string(b.begin(), b.end()));
    }

    // Runs a built worker in the run folder, standard input closed.
    RunResult run(const std::string& program, const std::vector<std::string>& args,
                  OutputFolder output_folder = OutputFolder::kPlain) const {
        // The environment points the worker at this copy's initialisation file, whose folders were
        // rewritten to the copy. The date is fixed so that the run does not take the day on which
        // the tests happen to run.
        const std::map<std::string, std::string> env = {{"TAMVOK_INI", ini().string()},
                                                        {"TAMVOK_TODAY", "20261217"},
                                                        {"TAMVOK_VOLUME_ROOTS", ""}};
        const std::string path = (kBin / program).string();
        if (output_folder == OutputFolder::kPlain) {
            return tamvok::testing::run_program(path, args, root_ / "run", env);
        }
        // Root passes over the permission bits, so taking them away would not stop a worker
        // started by root. Only an ordinary user takes this way; the destructor gives the
        // permission back.
        if (output_folder == OutputFolder::kReadOnly && ::geteuid() != 0) {
            fs::permissions(
                output(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
            return tamvok::testing::run_program(path, args, root_ / "run", env);
        }
        // The worker is started through a small shell script that first sets up the limit or the
        // mount and then becomes the worker with exec, so the exit status that comes back is the
        // worker's own. The word sh after the script fills the shell's $0, and the real arguments
        // start at $1.
        std::vector<std::string> wrapped;
        // The limit is counted in blocks of 512 bytes, so 64 blocks are 32768 bytes, the same size
        // as the small tmpfs of the other way. The ignored signal stays ignored across exec;
        // without the trap the worker would be killed by the signal instead of seeing a failed
        // write.
        if (namespaces() == Namespaces::kNone) {
            // A file size limit of 32 KB for every file the worker writes.
            wrapped = {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$@\"", "sh", path};
        } else {
            // Binding the folder onto itself first makes it a mount of its own, which the remount
            // can then turn read-only without changing the file system below it. Both mounts live
            // in the namespace of the run and go with it, so afterwards the test sees the plain
            // folder again, without the files written to the tmpfs.
            const std::string mount =
                output_folder == OutputFolder::kFull
                    ? "mount -t tmpfs -o size=32k tamvokfull \"$1\""
                    : "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"";
            // Here $1 is the output folder for the mount command and $2 is the worker. The shift
            // drops the folder once the mount has succeeded, so that "$@" is the worker with its
            // own arguments. A failing mount stops the chain at && and the worker does not start.
            wrapped = {"-c", mount + " && shift && exec \"$@\"", "sh", output().string(), path};
        }
        wrapped.insert(wrapped.end(), args.begin(), args.end());
        if (namespaces() == Namespaces::kNone) {
            return tamvok::testing::run_program("/bin/sh", wrapped, root_ / "run", env);
        }
        // Mounting needs root rights inside the namespace. An ordinary user gets them by also
        // entering a user namespace in which the user is mapped to root; real root needs the mount
        // namespace alone. The options must stand before /bin/sh, since what follows the program
        // name belongs to the program.
        std::vector<std::string> unshare = {"--mount"};
        if (namespaces() == Namespaces::kUser) unshare = {"--user", "--map-root-user", "--mount"};
        unshare.push_back("/bin/sh");
        unshare.insert(unshare.end(), wrapped.begin(), wrapped.end());
        return tamvok::testing::run_program("/usr/bin/unshare", unshare, root_ / "run", env);
    }

    // A search of the copy: the criteria written as the front-end writes them.
    RunResult search(const tamvok::formats::TSearchCriteria& criteria,
                     const std::string& id_type = "survids") const {
        // The criteria file must be there before the worker starts, as the command line carries
        // the key but not the criteria. A row that has damaged its criteria file must call run
        // directly, because this method would write a good file over it.
        write_criteria(criteria);
        return run(worker_for(criteria.database_id),
                   {criteria.database_id, criteria.search_key, id_type, arg(software()),
                    arg(inventory()), arg(work())});
    }
    void write_criteria(const tamvok::formats::TSearchCriteria& criteria) const {
        // The key's folder is made beside the criteria file because the rows look for the
        // completion file, and for most of a search's results, in work/KEY.
        fs::create_directories(work() / criteria.search_key);
        tamvok::formats::write_criteria(work() / (criteria.search_key + ".cri"), criteria);
    }
    // Only the start of the id is compared: trkrux gives tsearch, wykrux gives wsearch, and
    // hydzuv, like an id with neither beginning, gives zidorez.
    static std::string worker_for(const std::string& database) {
        if (database.rfind("trk", 0) == 0) return "tsearch";
        if (database.rfind("wyk", 0) == 0) return "wsearch";
        return "zidorez";
    }

    // The fourteen retrieval arguments.
    std::vector<std::string> download_args(const std::string& database, const std::string& key,
                                           const std::string& file, const std::string& carter,
                                           const std::string& style, const std::string& type,
                                           const std::string& fields = std::string(24, '1'),
                                           const std::string& datum = "ZUV00",
                                           const std::string& params = "11111111") const {
        // The order is fixed and the argument rows change single places by index. Counted from 0,
        // place 5 is the file, 7 the style, 8 the type, 9 the field mask and 11 the parameter
        // mask. The workers' messages count from 1, so place 9 is their argument 10. A new
        // argument in the middle would shift those rows.
        return {database, key,    arg(software()), arg(work()), arg(output()),
                file,     carter, style,           type,        fields,
                datum,    params, "siNEGATIVE",    "duMETERS"};
    }

    // Files whose bytes the row's run must leave as they are (relative to the root).
    void keep(const std::string& relative) {
        // A failed assertion leaves only this method, not the row's prepare function that called
        // it. The test body therefore asks for fatal failures after prepare and stops there.
        const fs::path file = root_ / relative;
        ASSERT_TRUE(fs::exists(file)) << relative << " was not written by the earlier run";
        kept_[relative] = file_bytes(file);
    }
    const std::map<std::string, std::string>& kept() const { return kept_; }

    // Every file outside the work and output folders, with its bytes.
    std::map<std::string, std::string> outside() const {
        // Maps each relative path to the whole contents of the file, so two snapshots can be
        // compared without relying on times or sizes.
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root_)) {
            const fs::path relative = fs::relative(e.path(), root_);
            // The first part of the relative path decides. The run folder is not among the
            // exceptions, so a file that a worker drops into its current folder is noticed.
            // Folders are passed over: a new empty folder outside does not show.
            const std::string top = relative.begin()->string();
            if (top == "work" || top == "output" || !e.is_regular_file()) continue;
            files[relative.generic_string()] = file_bytes(e.path());
        }
        return files;
    }

  private:
    // Files chosen here share their bytes on disc with the master archive and so with the other
    // copies. A file that a worker or a row writes in place must not be added to this list; the
    // rows that damage these files go through replace, which breaks the link first.
    static bool is_reference(const fs::path& file) {
        const std::string ext = file.extension().string();
        return ext == ".las" || ext == ".los" || file.filename() == "cartarea.bin" ||
               file.filename() == "cartdata.bin";
    }

    fs::path root_;
    std::map<std::string, std::string> kept_;
};

// A search of the archive by a box, as the front-end writes it.
tamvok::formats::TSearchCriteria box_search(const std::string& key, const std::string& database,
                                            double north, double south, double west, double east) {
    tamvok::formats::TSearchCriteria c =
        tamvok::formats::new_search_criteria(key, "Damage table", database, "Sample");
    c.group(tamvok::formats::CriteriaGroup::kPolygons).flag = "+";
    // The conversion to microdegrees cuts towards zero instead of rounding. That is exact for the
    // whole degrees the callers pass: 41 becomes 41000000 and -76 becomes -76000000. A fraction
    // could come out one microdegree short.
    const auto udeg = [](double deg) { return static_cast<int32_t>(deg * 1e6); };
    // One polygon of four corners, going round from north-west to north-east, south-east and
    // south-west. The first corner is not repeated at the end.
    c.polygons = {{{udeg(north), udeg(west)},
                   {udeg(north), udeg(east)},
                   {udeg(south), udeg(east)},
                   {udeg(south), udeg(west)}}};
    return c;
}
// The hydrographic surveys off the US east coast, and the trackline surveys of the North
// Atlantic.
tamvok::formats::TSearchCriteria hyd_search(const std::string& key) {
    // The numbers are north, south, west and east, so the box runs from 36 to 41 north and from 76
    // to 71 west. The circles about 38.5, -73.5 with radius 2.5 in the criteria rows lie just
    // inside this same box.
    return box_search(key, "hydzuv", 41, 36, -76, -71);
}
tamvok::formats::TSearchCriteria trk_search(const std::string& key) {
    return box_search(key, "trkrux", 45, 35, -49, -41);
}

// One row of the table. The test calls prepare, takes a snapshot of the files, calls run, compares
// and calls check last. The defaults describe a refused run, so a row that expects success must
// set both the status and the word.
struct DamageCase {
    std::string name;
    // Earlier runs (their results kept with Site::keep) and the damage.
    std::function<void(Site&)> prepare;
    // The damaged run.
    std::function<RunResult(const Site&)> run;
    int status = 1;
    std::string word = "ERROR";          // first word of the completion file; "" for none
    std::string fin;                     // where the completion file lands, relative to the root
    // Each text is looked for in the first line alone. A row that expects something on a later
    // line, such as a survey delivered in part, has to read the completion file in its own check.
    std::vector<std::string> says = {};  // texts its first line holds
    std::function<void(const Site&)> check = nullptr;
    // Files outside WORK and OUTPUT the run may change (check then says how).
    std::vector<std::string> may_change = {};
};

// GoogleTest finds this function by the type of its argument and uses it in failure messages.
// Without it a row would be printed as the raw bytes of the structure.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

// Declared ahead because the instantiation below names the function before the table itself is
// defined.
std::vector<DamageCase> damage_cases();

class DamagedRun : public ::testing::TestWithParam<DamageCase> {};

// The order of the steps matters. The earlier runs and the damage come first, then the snapshot,
// so that the damage counts as the starting state and only what the worker itself changes is
// reported.
TEST_P(DamagedRun, FailsCleanlyAndKeepsEarlierResults) {
    const DamageCase& c = GetParam();
    std::string folder = c.name;
    for (char& ch : folder) {
        // The cast is needed because isalnum is undefined for a negative char other than EOF, and
        // a plain char may be signed.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    Site site(folder.substr(0, 40));
    if (c.prepare) c.prepare(site);
    // An assertion inside prepare ends only the function it stands in. Without this line the row
    // would go on with a site that was never fully set up and report misleading failures.
    if (::testing::Test::HasFatalFailure()) return;
    const std::map<std::string, std::string> before = site.outside();

    const RunResult result = c.run(site);
    EXPECT_EQ(result.status, c.status) << result.output;

    const fs::path fin = site.root() / c.fin;
    // A row with an empty word expects that no completion file was written. Otherwise the file is
    // read, and its first line is what lies before the first CR LF, or the whole text when there
    // is none.
    if (c.word.empty()) {
        EXPECT_FALSE(fs::exists(fin)) << file_bytes(fin);
    } else {
        const std::string text = file_bytes(fin);
        const std::string first = text.substr(0, text.find("\r\n"));
        // The word ends at the first blank, so a line that begins "END   HYD93 data" gives END.
        // The worker's output is added to the message because it usually tells why the word is
        // another one.
        EXPECT_EQ(first.substr(0, first.find(' ')), c.word) << text << "\n" << result.output;
        for (const std::string& part : c.says) {
            EXPECT_NE(first.find(part), std::string::npos) << "'" << part << "' not in: " << text;
        }
    }
    for (const auto& [relative, bytes] : site.kept()) {
        // The comparison stands inside EXPECT_TRUE on purpose: EXPECT_EQ would print both files in
        // full when they differ.
        EXPECT_TRUE(file_bytes(site.root() / relative) == bytes) << relative << " changed";
    }
    const std::map<std::string, std::string> after = site.outside();
    // Looks at the files present after the run: a path missing from the first snapshot is new, and
    // one with other bytes was changed. Files named in may_change are passed over here, and the
    // row's own check must look at them.
    for (const auto& [relative, bytes] : after) {
        if (std::find(c.may_change.begin(), c.may_change.end(), relative) != c.may_change.end()) {
            continue;
        }
        auto it = before.find(relative);
        EXPECT_TRUE(it != before.end()) << relative << " written outside WORK and OUTPUT";
        if (it != before.end()) {
            EXPECT_TRUE(it->second == bytes) << relative << " changed";
        }
    }
    // The loop above cannot see a file that was deleted. Once each remaining file is known from
    // before, equal counts mean that none has gone. Files in may_change are counted too, so such a
    // file may change but must exist both before and after the run.
    EXPECT_EQ(after.size(), before.size());
    // No temporary file of the run is left behind.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(site.root())) {
        // This walk also covers the work and output folders, which the two snapshots leave out. An
        // output folder mounted for the run is seen here without what was written to the mount.
        EXPECT_NE(e.path().extension(), ".part") << e.path();
    }
    if (c.check) c.check(site);
}

// The third argument makes the test name from the row's name. GoogleTest takes only letters,
// digits and underscores there and needs the names to be unique, so two rows must differ in more
// than punctuation. For example, "MapInfo file named .mif" becomes MapInfo_file_named__mif.
INSTANTIATE_TEST_SUITE_P(Table, DamagedRun, ::testing::ValuesIn(damage_cases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// The rows ---------------------------------------------------------------------------------

// A criteria file written line by line (CR LF), for what the front-end never writes.
void write_raw_criteria(const Site& site, const std::string& key,
                        const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    fs::create_directories(site.work() / key);
    write_bytes(site.work() / (key + ".cri"), text);
}
// The head lines of a criteria file of the hydrographic database.
std::vector<std::string> criteria_head(const std::string& key) {
    // Label lines and value lines take turns, each label being followed by its value. The database
    // is fixed, so these lines suit rows that run the hydrographic search.
    return {"+KEY",          key,
            "+TITLE: ",      "Damage table",
            "+DATABASE: ",   "hydzuv:Sample",
            "+TYPE OF DATA", "DIGITAL DATA (DEFAULT)"};
}
// A polygon of n vertices on a circle of radius_deg about (lat, lon), as vertex lines.
std::vector<std::string> circle(int n, double lat, double lon, double radius_deg) {
    // The vertices go anticlockwise, starting due east of the centre. With n = 4 they lie east,
    // north, west and south. The first is not repeated at the end.
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        double x = lon + radius_deg * std::cos(a);
        // Longitudes past 180 continue from the west: 179.5 + 2.5 = 182 becomes -178, which is how
        // the polygon comes to lie across 180 degrees. Only this side is brought back, so the
        // centre must lie at least the radius east of -180.
        if (x > 180) x -= 360;
        lines.push_back(tamvok::formats::criteria_vertex_line(
            {static_cast<int32_t>(std::lround((lat + radius_deg * std::sin(a)) * 1e6)),
             static_cast<int32_t>(std::lround(x * 1e6))}));
    }
    return lines;
}

// The search's files that an earlier search left and a failed one must keep; a retrieval
// rewrites the search results (results false) but keeps the rest.
void keep_search(Site& site, const std::string& key, const std::string& header_extension,
                 bool results = true) {
    // The results file lies beside the key's folder, the other three inside it. The caller gives
    // the extension of the last one, .h77 for a trackline search and .h93 for a hydrographic one.
    if (results) site.keep("work/" + key + ".mgn");
    site.keep("work/" + key + "/" + key + ".lsl");
    site.keep("work/" + key + "/" + key + ".lss");
    site.keep("work/" + key + "/" + key + header_extension);
}

// A survey of a search, found in the archive's manifest by the id of its line.
struct ListedSurvey {
    std::string survey_id;  // 8 characters as the files hold it
    std::string id;         // trailing blanks cut
    fs::path file;          // its survey file in the copy
    std::string record_mask;  // trackline
    int32_t line = 0;         // its line in the search results, from 1
};
std::vector<ListedSurvey> listed_surveys(const Site& site, const std::string& key,
                                         const std::string& db) {
    // Joins two sources: the results file says which surveys the search found and in what order,
    // the manifest says where each survey's file lies. The manifest is read from the master
    // because a Site copies only the software, inventory and volumes folders. The list keeps the
    // order of the results.
    const tamvok::formats::MgnFile mgn =
        tamvok::formats::read_search_results(site.work() / (key + ".mgn"));
    const tamvok::sample::JsonValue m = tamvok::sample::parse_json(
        file_bytes(master_archive() / "manifest" / (db + ".json")));
    std::vector<ListedSurvey> out;
    for (size_t k = 0; k < mgn.surveys.size(); ++k) {
        for (const tamvok::sample::JsonValue& s : m["surveys"].array()) {
            const std::string survey_id = s["survey_id"].string();
            // For an id of blanks alone find_last_not_of gives npos, and adding 1 wraps to 0, so
            // the result is an empty text and not an error.
            const std::string id = survey_id.substr(0, survey_id.find_last_not_of(' ') + 1);
            // The results file's reader gives the id without its trailing blanks.
            if (id != mgn.surveys[k].survey_id || s["file"].is_null()) continue;
            ListedSurvey l;
            l.survey_id = survey_id;
            l.id = id;
            // The manifest's path is relative to the archive, so joining it to the site's root
            // names the file of the copy. The damage must go there and not into the master.
            l.file = site.root() / s["file"].string();
            // Only surveys whose manifest entry has a mask get one. It stays empty for the others,
            // so change_c77 is for trackline surveys only.
            if (s.has("record_mask")) l.record_mask = s["record_mask"].string();
            l.line = static_cast<int32_t>(k) + 1;
            out.push_back(l);
        }
    }
    return out;
}

// The records of a trackline survey file, changed by change and written back.
void change_c77(const ListedSurvey& survey,
                const std::function<void(std::vector<tamvok::formats::MGD77_VALUES>&)>& change) {
    // The mask tells which fields the file stores and so how wide its records are. Reading and
    // writing must use the same one, or the file written back would not match the mask the
    // manifest gives for it.
    const tamvok::formats::C77Mask mask = tamvok::formats::C77Mask::from_text(survey.record_mask);
    std::vector<tamvok::formats::MGD77_VALUES> records =
        tamvok::formats::read_c77_file(survey.file, mask);
    // The callbacks reach into the records by fixed index without a check, so the chosen survey
    // must have enough of them: five for the impossible positions and four for the control bytes.
    change(records);
    fs::remove(survey.file);
    tamvok::formats::write_c77_file(survey.file, mask, records);
}

// The file's bytes cut to its first records of width bytes.
void cut_file(const Site& site, const fs::path& file, size_t records, size_t width) {
    // The cut falls exactly between two records: 3 records of 14 bytes leave 42 bytes. A product
    // beyond the end of the file leaves it whole, since substr stops at the end. The bytes are
    // read before replace removes the file.
    site.replace(file, file_bytes(file).substr(0, records * width));
}

// Builds the table. The helper lambdas here may capture by reference because they are called only
// while this function runs. The functions stored in a row are called after it has returned, so
// they must capture by value; a reference to a local would then point at nothing.
std::vector<DamageCase> damage_cases() {
    using tamvok::formats::TSearchCriteria;
    std::vector<DamageCase> cases;
    // Starts the search worker without writing a criteria file, unlike Site::search. The rows need
    // this, because prepare has already put the file in place, often a damaged one.
    const auto search_run = [](const std::string& db, const std::string& key) {
        return [db, key](const Site& site) {
            return site.run(Site::worker_for(db),
                            {db, key, "survids", Site::arg(site.software()),
                             Site::arg(site.inventory()), Site::arg(site.work())});
        };
    };

    // Criteria polygons the search results file cannot carry.
    const auto polygon_case = [&](std::string name, std::vector<std::string> vertices,
                                  std::string says) {
        // Makes a whole criteria file from the vertex lines of one or more polygons and expects
        // the search to refuse it. The message must hold both the general text and the row's own.
        DamageCase c;
        c.name = std::move(name);
        c.prepare = [vertices](Site& site) {
            std::vector<std::string> lines = criteria_head("BIGPOLY");
            lines.push_back("+POLYGONS:");
            lines.insert(lines.end(), vertices.begin(), vertices.end());
            // The three lines close the last polygon, then the polygon group, then the file. The
            // vertices passed in must therefore end without an end line of their own for the last
            // polygon.
            for (const char* end : {"+99.000 +999.000 END OF POLYGON",
                                    "+99.000 +999.000 END OF POLYGONS", "+END OF CRITERIA"}) {
                lines.push_back(end);
            }
            write_raw_criteria(site, "BIGPOLY", lines);
        };
        c.run = search_run("hydzuv", "BIGPOLY");
        c.fin = "work/BIGPOLY/SEARCH.FIN";
        c.says = {"ERROR, Damaged criteria file: ", std::move(says)};
        return c;
    };
    cases.push_back(
        polygon_case("criteria polygon of 32768 vertices", circle(32768, 38.5, -73.5, 2.5),
                     "polygon 1 has more than 999 vertices: a polygon has at most 999"));
    // One vertex above the limit of 999, the smallest count that must be refused. The row before
    // it is far above the limit, and both expect the same message.
    cases.push_back(
        polygon_case("criteria polygon of 1000 vertices", circle(1000, 38.5, -73.5, 2.5),
                     "polygon 1 has more than 999 vertices: a polygon has at most 999"));
    // With its centre at 179.5 and a radius of 2.5 the circle reaches from 177 east to 178 west.
    // Its 100 vertices are well below the general limit of 999 and only one above the limit of 99
    // for a polygon across 180 degrees, so the row tests the second rule alone.
    cases.push_back(polygon_case(
        "criteria polygon across 180 of 100 vertices", circle(100, 38.5, 179.5, 2.5),
        "polygon 1 lies across 180 degrees and has 100 vertices: such a polygon has at most 99"));
    {
        std::vector<std::string> many;
        // Each polygon is three vertices and an end line, so the loop makes 4000 lines. The last
        // one is taken off again and 3999 are passed on. No polygon is too large by itself; only
        // their number is one above the limit.
        for (int p = 0; p < 1000; ++p) {
            for (const std::string& v : circle(3, 38.5, -73.5, 0.5)) many.push_back(v);
            many.push_back("+99.000 +999.000 END OF POLYGON");
        }
        many.pop_back();  // the last polygon's end line comes from polygon_case
        cases.push_back(polygon_case("criteria of 1000 polygons", many,
                                     "more than 999 polygons: a search has at most 999"));
    }

    // Damaged inventories: a fresh search ends with ERROR and writes no results.
    {
        DamageCase c;
        c.name = "truncated inventory";
        c.prepare = [](Site& site) {
            site.write_criteria(hyd_search("TRUNC"));
            const std::string inv = file_bytes(site.inventory() / "hydzuv.inv");
            site.replace(site.inventory() / "hydzuv.inv", inv.substr(0, inv.size() / 2));
        };
        c.run = search_run("hydzuv", "TRUNC");
        c.fin = "work/TRUNC/SEARCH.FIN";
        c.says = {"Damaged Inventory"};
        // The key was never searched before, so a results file could come only from the failed
        // run.
        c.check = [](const Site& site) { EXPECT_FALSE(fs::exists(site.work() / "TRUNC.mgn")); };
        cases.push_back(c);
    }
    {
        DamageCase c;
        c.name = "inventory chain that loops";
        c.prepare = [](Site& site) {
            site.write_criteria(hyd_search("LOOP"));
            // The last entry of the platform chain points back to the first.
            const tamvok::sample::JsonValue m = tamvok::sample::parse_json(
                file_bytes(master_archive() / "manifest" / "hydzuv.json"));
            const int64_t loceof = m["inventory_header"]["loceof"].integer();
            const int64_t first = m["inventory_header"]["loc1stship"].integer();
            for (const tamvok::sample::JsonValue& survey : m["surveys"].array()) {
                // An entry whose chain link equals loceof has no follower and so ends the chain.
                // The other entries are left alone, so the walk goes through the whole chain
                // before it comes back to the start.
                if (survey["links"]["chain"].integer() != loceof) continue;
                // Locations are record numbers counted from 1, so the byte offset takes one off
                // first: an entry at location 3 starts after two records, at 2 times kRecordBytes,
                // and its link lies kAtChain bytes further on.
                const size_t at = static_cast<size_t>(survey["loc"].integer() - 1) *
                                      tamvok::formats::hyd::kRecordBytes +
                                  tamvok::formats::hyd::INV_SURVEY_ENTRY::kAtChain;
                site.patch_i32(site.inventory() / "hydzuv.inv", at, static_cast<int32_t>(first));
            }
        };
        c.run = search_run("hydzuv", "LOOP");
        c.fin = "work/LOOP/SEARCH.FIN";
        c.says = {"Damaged Inventory", "the chain loops"};
        cases.push_back(c);
    }

    // A search run again under its key that fails keeps the earlier search's files.
    const auto rerun_case = [&](std::string name, std::string db, std::function<void(Site&)> damage,
                                std::vector<std::string> says) {
        // Runs a good search, notes its files, does the damage and searches again under the same
        // key. A worker that cleared or overwrote the old results before it had read its input
        // would be caught by the comparison of the kept files.
        DamageCase c;
        c.name = std::move(name);
        c.prepare = [db, damage](Site& site) {
            const TSearchCriteria criteria =
                db == "trkrux" ? trk_search("AGAIN") : hyd_search("AGAIN");
            ASSERT_EQ(site.search(criteria).status, 0);
            // The files are noted before the damage is done. The results file is among them, so
            // the damage may touch the inventory or the criteria file but none of the files kept
            // here.
            keep_search(site, "AGAIN", db == "trkrux" ? ".h77" : ".h93");
            damage(site);
        };
        c.run = search_run(db, "AGAIN");
        c.fin = "work/AGAIN/SEARCH.FIN";
        c.says = std::move(says);
        return c;
    };
    const auto truncate_inventory = [](std::string db) {
        return [db](Site& site) {
            const fs::path inv = site.inventory() / (db + ".inv");
            const std::string bytes = file_bytes(inv);
            site.replace(inv, bytes.substr(0, bytes.size() / 2));
        };
    };
    cases.push_back(rerun_case("search again on a damaged inventory", "hydzuv",
                               truncate_inventory("hydzuv"), {"Damaged Inventory"}));
    cases.push_back(rerun_case("trackline search again on a damaged inventory", "trkrux",
                               truncate_inventory("trkrux"), {"Damaged Inventory"}));
    cases.push_back(rerun_case(
        "search again with a bad criteria file", "hydzuv",
        [](Site& site) {
            std::string cri = file_bytes(site.work() / "AGAIN.cri");
            // The message quotes only the first four characters after the plus sign, which is why
            // the row expects NONS and not the whole name.
            cri = replace_all(cri, "+POLYGONS:", "+NONSENSE GROUP");
            site.replace(site.work() / "AGAIN.cri", cri);
        },
        {"STOP! Unknown Criteria:NONS"}));
    cases.push_back(rerun_case(
        "search again with a criteria polygon too large", "hydzuv",
        [](Site& site) {
            // Writes a new criteria file over that of the good search, under the same key. Only
            // the polygon is at fault, and its 1000 vertices are one too many.
            std::vector<std::string> lines = criteria_head("AGAIN");
            lines.push_back("+POLYGONS:");
            for (const std::string& v : circle(1000, 38.5, -73.5, 2.5)) lines.push_back(v);
            for (const char* end : {"+99.000 +999.000 END OF POLYGON",
                                    "+99.000 +999.000 END OF POLYGONS", "+END OF CRITERIA"}) {
                lines.push_back(end);
            }
            write_raw_criteria(site, "AGAIN", lines);
        },
        {"a polygon has at most 999"}));

    // An area key of the area polygon file that is not a plain name is refused: the search
    // walks the whole inventory instead of reading an area list outside the inventory
    // folder (here a decoy beside it that names no survey).
    {
        DamageCase c;
        c.name = "area key that leaves the inventory folder";
        c.prepare = [](Site& site) {
            write_bytes(
                site.work() / "W_BOX.cri",
                file_bytes(fs::path(TAMVOK_SOURCE) / "search_workers/tests/cases/W_BOX/W_BOX.cri"));
            fs::create_directories(site.work() / "W_BOX");
            const fs::path arf = site.inventory() / "wykrux.arf";
            // The new key is padded to the eight characters of the old one, so the columns behind
            // it do not move. Seen from the inventory folder, "../x" with the extension .are would
            // be the file x.are in the site's root, which is where the decoy is written.
            site.replace(arf, replace_all(file_bytes(arf), "wykrux02", "../x    "));
            // The decoy: the area's own list without its locations.
            std::string decoy;
            const std::string list = file_bytes(site.inventory() / "wykrux02.are");
            // Goes through the list line by line; end + 2 steps over the CR LF. Lines of eight
            // characters or fewer are left out of the decoy and the longer ones are copied. Text
            // after the last CR LF is dropped.
            for (size_t at = 0, end; at < list.size(); at = end + 2) {
                end = list.find("\r\n", at);
                if (end == std::string::npos) break;
                if (end - at > 8) decoy += list.substr(at, end - at) + "\r\n";
            }
            write_bytes(site.root() / "x.are", decoy);
        };
        c.run = search_run("wykrux", "W_BOX");
        // Refusing the key is no error of the search: it must still end normally, with status 0
        // and the word END.
        c.status = 0;
        c.word = "END";
        c.fin = "work/W_BOX/SEARCH.FIN";
        c.says = {"MB needed for ASCII HYD93"};
        cases.push_back(c);
    }

    // An initialisation file with bare CRs for line ends: the volume the retrieval finds is
    // added to it, and it is written back with CR LF ends, its lines as they were.
    {
        DamageCase c;
        c.name = "initialisation file with bare CRs";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("BARECR")).status, 0);
            keep_search(site, "BARECR", ".h93", false);
            std::string ini = file_bytes(site.ini());
            const std::string volume =
                "VOL_HYDRUX01=" + Site::arg(site.root() / "volumes" / "HYDRUX01") + "\r\n";
            // If the archive's file did not hold this line, taking it out would do nothing, the
            // retrieval would have no volume to add and the row would prove nothing. The assertion
            // stops the row in that case.
            ASSERT_NE(ini.find(volume), std::string::npos);
            // The line is taken out while the file still has CR LF ends, because the text searched
            // for ends with them. After the change to bare CRs it would no longer be found.
            ini = replace_all(ini, volume, "");
            site.replace(site.ini(), replace_all(ini, "\r\n", "\r"));
        };
        c.run = [](const Site& site) {
            return site.run("ferrow", site.download_args("hydzuv", "BARECR", "NOTUSED", "NOCARTER",
                                                         "Multiple", "dfA93"));
        };
        c.status = 0;
        c.word = "END";
        c.fin = "work/BARECR/DOWNLOAD.FIN";
        // The retrieval is expected to rewrite this file, so the general comparison passes over it
        // and the check below compares it in full.
        c.may_change = {"software/tamvok_.ini"};
        c.check = [](const Site& site) {
            // The file as the archive wrote it, with the volume's key at the end of [Path].
            std::string expected =
                replace_all(file_bytes(master_archive() / "software" / "tamvok_.ini"),
                            master_archive().string(), site.root().string());
            const std::string volume =
                "VOL_HYDRUX01=" + Site::arg(site.root() / "volumes" / "HYDRUX01") + "\r\n";
            expected = replace_all(expected, volume, "");
            // Finds where the new key belongs: before the next section, or at the end of the file,
            // and then back over blank lines. In "A=1", CR LF, CR LF, "[Next]" the match is at 5,
            // so end becomes 7, the bracket. The four characters before it are two line ends, so
            // end drops to 5, just behind the line A=1, and the key goes there.
            size_t end = expected.find("\r\n[", expected.find("[Path]"));
            end = end == std::string::npos ? expected.size() : end + 2;
            while (end >= 4 && expected.compare(end - 4, 4, "\r\n\r\n") == 0) end -= 2;
            expected.insert(end, volume);
            EXPECT_EQ(file_bytes(site.ini()), expected);
        };
        cases.push_back(c);
    }

    // The closing message of one file per survey carries the format name in its 12
    // characters; of one file, without its trailing blanks.
    {
        DamageCase c;
        c.name = "closing message of one file per survey";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("FORMAT")).status, 0);
            keep_search(site, "FORMAT", ".h93", false);
        };
        c.run = [](const Site& site) {
            return site.run("ferrow", site.download_args("hydzuv", "FORMAT", "NOTUSED", "NOCARTER",
                                                         "Surveys", "dfA93"));
        };
        c.status = 0;
        c.word = "END";
        c.fin = "work/FORMAT/DOWNLOAD.FIN";
        // HYD93 has 5 characters and is filled with 7 blanks to 12; one more blank separates it
        // from the next word, which makes the 8 blanks in this text. The subdirectory's name
        // differs from run to run, so the text stops before it.
        c.says = {"END   HYD93        data can be found in files [Survey-Id].a93 in subdirectory "};
        cases.push_back(c);
    }
    {
        DamageCase c;
        c.name = "closing message of one file";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("FORMAT1")).status, 0);
            keep_search(site, "FORMAT1", ".h93", false);
        };
        c.run = [](const Site& site) {
            // With the style Single the file argument names the one output file. The rows with the
            // other styles pass NOTUSED in its place.
            return site.run("ferrow", site.download_args("hydzuv", "FORMAT1", "all.a93", "NOCARTER",
                                                         "Single", "dfA93"));
        };
        c.status = 0;
        c.word = "END";
        c.fin = "work/FORMAT1/DOWNLOAD.FIN";
        c.says = {"END   HYD93 data can be found in file "};
        cases.push_back(c);
    }

    // Damaged trackline survey files: the survey is delivered in part and named, the
    // run ends with END.
    const auto trackline_case = [&](std::string name, std::string type,
                                    std::function<void(Site&, const ListedSurvey&)> damage,
                                    std::string says,
                                    std::function<void(const Site&, const std::string&)> check =
                                        nullptr) {
        // Makes a row in which one survey of a trackline search is damaged before the download.
        // The results file is not among the files kept, as the retrieval rewrites it.
        DamageCase c;
        c.name = std::move(name);
        c.prepare = [damage](Site& site) {
            ASSERT_EQ(site.search(trk_search("TRKDMG")).status, 0);
            keep_search(site, "TRKDMG", ".h77", false);
            // The survey is picked from the results of the search just run, so the damage is sure
            // to hit a file that the download will read.
            const std::vector<ListedSurvey> listed = listed_surveys(site, "TRKDMG", "trkrux");
            ASSERT_FALSE(listed.empty());
            damage(site, listed.front());
        };
        c.run = [type](const Site& site) {
            return site.run("tisselm", site.download_args("trkrux", "TRKDMG", "NOTUSED",
                                                          "NOCARTER", "Surveys", type));
        };
        c.status = 0;
        c.word = "END";
        c.fin = "work/TRKDMG/DOWNLOAD.FIN";
        // The survey's id is known only once a site exists, so the check works it out again from
        // the results file instead of getting it from prepare. The retrieval must therefore have
        // left the surveys in the same order.
        c.check = [says, check](const Site& site) {
            const std::vector<ListedSurvey> listed = listed_surveys(site, "TRKDMG", "trkrux");
            ASSERT_FALSE(listed.empty());
            const std::string fin = file_bytes(site.work() / "TRKDMG" / "DOWNLOAD.FIN");
            // The text starts at a line end and holds the count, the reason and the id in
            // brackets. The row fails if a second survey is reported as damaged or if another one
            // is named.
            EXPECT_NE(fin.find("\r\n1 Survey delivered in part, " + says + ": (" +
                               listed.front().id + ")"),
                      std::string::npos)
                << fin;
            if (check) check(site, listed.front().id);
        };
        return c;
    };
    const auto control_bytes = [](Site&, const ListedSurvey& survey) {
        change_c77(survey, [](std::vector<tamvok::formats::MGD77_VALUES>& records) {
            // The index counts from 0, so these are the third and fourth records, which the check
            // below looks up in the output. One byte lies below the printable characters and the
            // other above them, so both ends of the range are tried.
            records[2].position_type = '\x01';  // fields 14 and 15: every survey has them
            records[3].bathy_type = '\xe9';
        });
    };
    cases.push_back(trackline_case(
        "control bytes in trackline text fields", "dfA77", control_bytes,
        "damaged text fields blanked", [](const Site& site, const std::string& id) {
            const std::string a77 = file_bytes(site.output() / (id + ".a77"));
            for (char ch : a77) {
                // Without the cast a byte such as 0xe9 could be negative and would be compared
                // wrongly. Allowed are CR, LF and the printable characters from 0x20 to 0x7e.
                const auto byte = static_cast<unsigned char>(ch);
                EXPECT_TRUE(ch == '\r' || ch == '\n' || (byte >= 0x20 && byte < 0x7f));
            }
            // Records 3 and 4 (lines of 122 bytes): columns 45 and 60 blank.
            ASSERT_GE(a77.size(), 4u * 122);
            EXPECT_EQ(a77[2 * 122 + 44], ' ');
            EXPECT_EQ(a77[3 * 122 + 59], ' ');
        }));
    const auto bad_position = [](Site&, const ListedSurvey& survey) {
        // One record has an impossible latitude and another an impossible longitude, so each limit
        // is tried by itself. The values are in units of 0.00001 degree.
        change_c77(survey, [](std::vector<tamvok::formats::MGD77_VALUES>& records) {
            records[1].lat_e5deg = 9500000;     // 95 N
            records[4].lon_e5deg = -25000000;  // 250 W
        });
    };
    // The same damage goes through each of the four output formats, because a bad position must be
    // left out whichever format is written.
    for (const char* type : {"dfA77", "dfXYA", "dfXYI", "dfMID"}) {
        cases.push_back(trackline_case(
            std::string("impossible trackline positions in ") + type, type, bad_position,
            "records with impossible positions left out"));
    }
    cases.push_back(trackline_case(
        "empty trackline survey file", "dfA77",
        [](Site& site, const ListedSurvey& survey) { site.replace(survey.file, ""); },
        "records missing"));
    cases.push_back(trackline_case(
        "trackline survey file cut at a record", "dfA77",
        [](Site& site, const ListedSurvey& survey) {
            // The width comes from the survey's own mask, as trackline files differ in the fields
            // they store.
            const size_t width =
                tamvok::formats::C77Mask::from_text(survey.record_mask).record_length();
            // Two whole records are taken off the end, so what is left still ends at a record and
            // only the number of records shows the loss. The file must have at least two records,
            // or the subtraction would wrap to a huge number.
            const size_t records = file_bytes(survey.file).size() / width;
            cut_file(site, survey.file, records - 2, width);
        },
        "records missing"));

    // Damaged hydrographic survey files.
    const auto hydro_case = [&](std::string name,
                                std::function<void(Site&, const ListedSurvey&)> damage,
                                std::string says) {
        // The hydrographic counterpart of the trackline row: the same steps with the other worker,
        // and again a run that ends normally and names the one survey it could deliver only in
        // part.
        DamageCase c;
        c.name = std::move(name);
        c.prepare = [damage](Site& site) {
            ASSERT_EQ(site.search(hyd_search("HYDDMG")).status, 0);
            keep_search(site, "HYDDMG", ".h93", false);
            const std::vector<ListedSurvey> listed = listed_surveys(site, "HYDDMG", "hydzuv");
            ASSERT_FALSE(listed.empty());
            damage(site, listed.front());
        };
        c.run = [](const Site& site) {
            return site.run("ferrow", site.download_args("hydzuv", "HYDDMG", "NOTUSED",
                                                         "NOCARTER", "Surveys", "dfA93"));
        };
        c.status = 0;
        c.word = "END";
        c.fin = "work/HYDDMG/DOWNLOAD.FIN";
        c.check = [says](const Site& site) {
            const std::vector<ListedSurvey> listed = listed_surveys(site, "HYDDMG", "hydzuv");
            const std::string fin = file_bytes(site.work() / "HYDDMG" / "DOWNLOAD.FIN");
            EXPECT_NE(fin.find("\r\n1 Survey delivered in part, " + says + ": (" +
                               listed.front().id + ")"),
                      std::string::npos)
                << fin;
        };
        return c;
    };
    cases.push_back(hydro_case(
        "empty hydrographic survey file",
        [](Site& site, const ListedSurvey& survey) { site.replace(survey.file, ""); },
        "records missing"));
    cases.push_back(hydro_case(
        "hydrographic survey file cut at a record",
        [](Site& site, const ListedSurvey& survey) {
            // A record of these files is 14 bytes wide. Half of the records are kept, rounded
            // down: a file of 101 records is cut to 50, which is 700 bytes.
            const size_t records = file_bytes(survey.file).size() / 14;
            cut_file(site, survey.file, records / 2, 14);
        },
        "records missing"));

    // A download that fails part-way leaves no survey it did not reach with the count of
    // an earlier run.
    {
        DamageCase c;
        c.name = "download failing part-way after a complete one";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("AGAINDL")).status, 0);
            keep_search(site, "AGAINDL", ".h93", false);
            // A complete download first fills in the counts in the results file. They are what the
            // second, failing run must not leave standing for surveys it did not reach.
            const RunResult earlier =
                site.run("ferrow", site.download_args("hydzuv", "AGAINDL", "all.a93",
                                                      "NOCARTER", "Single", "dfA93"));
            ASSERT_EQ(earlier.status, 0) << earlier.output;
            // The failing run rewrites the results file, so the counts of the complete run are
            // saved under another name for the check to read.
            fs::copy_file(site.work() / "AGAINDL.mgn", site.work() / "AGAINDL.earlier");
            site.keep("work/AGAINDL.earlier");
            // The earlier output is taken away so that the second run begins with an empty folder,
            // also where a file size limit stands in for the full disc and no tmpfs covers the
            // folder.
            fs::remove(site.output() / "all.a93");
        };
        c.run = [](const Site& site) {
            return site.run("ferrow",
                            site.download_args("hydzuv", "AGAINDL", "all.a93", "NOCARTER",
                                               "Single", "dfA93"),
                            OutputFolder::kFull);
        };
        c.fin = "work/AGAINDL/DOWNLOAD.FIN";
        c.says = {".a93 WRITE ERROR"};
        c.check = [](const Site& site) {
            const tamvok::formats::MgnFile earlier =
                tamvok::formats::read_search_results(site.work() / "AGAINDL.earlier");
            const tamvok::formats::MgnFile now =
                tamvok::formats::read_search_results(site.work() / "AGAINDL.mgn");
            ASSERT_EQ(now.surveys.size(), earlier.surveys.size());
            size_t delivered = 0;
            for (size_t k = 0; k < now.surveys.size(); ++k) {
                const tamvok::formats::MgnSurveyLine& line = now.surveys[k];
                // A count of 0 marks a survey that was not delivered by this run, and its datum
                // must then be empty too. A count above 0 is accepted only when it equals that of
                // the complete run.
                if (line.count == 0) {
                    EXPECT_EQ(line.output_datum, "") << line.survey_id;
                } else {
                    // Delivered again before the disc filled: as the earlier run did.
                    ++delivered;
                    EXPECT_EQ(line.count, earlier.surveys[k].count) << line.survey_id;
                    EXPECT_EQ(line.output_datum, earlier.surveys[k].output_datum);
                }
            }
            // At least one survey must be without a count. Otherwise the disc would not have
            // filled before the end, and the row would not have tested a failure part-way.
            EXPECT_LT(delivered, now.surveys.size());
        };
        cases.push_back(c);
    }

    // Arguments refused.
    {
        DamageCase c;
        c.name = "search id type of any length";
        c.prepare = [](Site& site) { site.write_criteria(hyd_search("IDTYPE")); };
        c.run = [](const Site& site) {
            // The argument is 207 characters long and begins with a valid type, so comparing only
            // its start would wrongly accept it. The expected message is given only up to the
            // first few x, which leaves open how much of it the worker quotes.
            return site.run("zidorez", {"hydzuv", "IDTYPE", "survids" + std::string(200, 'x'),
                                        Site::arg(site.software()), Site::arg(site.inventory()),
                                        Site::arg(site.work())});
        };
        c.fin = "work/IDTYPE/SEARCH.FIN";
        c.says = {"ERROR, Bad ID Type (survids or vaskids): survidsxxx"};
        c.check = [](const Site& site) { EXPECT_FALSE(fs::exists(site.work() / "IDTYPE.mgn")); };
        cases.push_back(c);
    }
    // Starts from a full set of arguments and lets the row spoil some of them by index. The
    // earlier search is real, so the refusal has no other cause than the argument, and all the
    // search's files, the results included, must stay as they were.
    const auto args_case = [&](std::string name, std::string program, std::string db,
                               std::function<void(std::vector<std::string>&)> change,
                               std::string says) {
        DamageCase c;
        c.name = std::move(name);
        const std::string key = program == "tisselm" ? "ARGST" : "ARGSH";
        c.prepare = [db, key](Site& site) {
            ASSERT_EQ(site.search(db == "trkrux" ? trk_search(key) : hyd_search(key)).status, 0);
            keep_search(site, key, db == "trkrux" ? ".h77" : ".h93");
        };
        c.run = [program, db, key, change](const Site& site) {
            std::vector<std::string> args = site.download_args(db, key, "NOTUSED", "NOCARTER",
                                                               "Surveys", "dfA77");
            change(args);
            return site.run(program, args);
        };
        c.fin = "work/" + key + "/DOWNLOAD.FIN";
        c.says = {std::move(says)};
        // The refusal must come before anything is written to the output folder.
        c.check = [](const Site& site) { EXPECT_TRUE(fs::is_empty(site.output())); };
        return c;
    };
    // One character too few is enough to be refused. Index 9 is argument 10 in the message, which
    // counts from 1.
    cases.push_back(args_case("FIELDS shorter than 24", "tisselm", "trkrux",
                              [](auto& a) { a[9] = std::string(23, '1'); },
                              "ARGUMENT 10 (FIELD MASK) SHORTER THAN 24 CHARACTERS"));
    cases.push_back(args_case("PARAMS shorter than 8", "ferrow", "hydzuv",
                              [](auto& a) { a[11] = "1111"; },
                              "ARGUMENT 12 (PARAMETER MASK) SHORTER THAN 8 CHARACTERS: 1111"));
    cases.push_back(args_case("MapInfo file named .mif", "ferrow", "hydzuv",
                              [](auto& a) {
                                  // Three arguments change together, because the file name matters
                                  // only when a single file in the MapInfo format is asked for.
                                  a[5] = "chart.mif";
                                  a[7] = "Single";
                                  a[8] = "dfMID";
                              },
                              "MAPINFO OUTPUT FILE NAME MUST END IN .mid OR HAVE NO EXTENSION"));
    cases.push_back(args_case("MapInfo file named .txt", "tisselm", "trkrux",
                              [](auto& a) {
                                  a[5] = "chart.txt";
                                  a[7] = "Single";
                                  a[8] = "dfMID";
                              },
                              "MAPINFO OUTPUT FILE NAME MUST END IN .mid OR HAVE NO EXTENSION"));
    // The pointers in this list point to string literals, which live as long as the program, so
    // the run function may keep one by value after the loop has ended.
    for (const char* program : {"ferrow", "tisselm"}) {
        DamageCase c;
        c.name = std::string("MapInfo file named without extension by ") + program;
        const std::string db = std::string(program) == "ferrow" ? "hydzuv" : "trkrux";
        c.prepare = [db](Site& site) {
            ASSERT_EQ(site.search(db == "trkrux" ? trk_search("MIDNAME") : hyd_search("MIDNAME"))
                          .status,
                      0);
            keep_search(site, "MIDNAME", db == "trkrux" ? ".h77" : ".h93", false);
        };
        c.run = [program, db](const Site& site) {
            return site.run(program, site.download_args(db, "MIDNAME", "chart", "NOCARTER",
                                                        "Single", "dfMID"));
        };
        c.status = 0;
        c.word = "END";
        c.fin = "work/MIDNAME/DOWNLOAD.FIN";
        c.says = {"ASCII MapInf data can be found in "};
        // From the name chart the worker must make exactly two files, chart.mid and chart.mif.
        // Counting the files in the folder also catches one under a name that nobody thought of.
        c.check = [](const Site& site) {
            EXPECT_GT(fs::file_size(site.output() / "chart.mid"), 0u);
            EXPECT_NE(file_bytes(site.output() / "chart.mif").find("Version 300"),
                      std::string::npos);
            EXPECT_FALSE(fs::exists(site.output() / "chart"));
            size_t files = 0;
            for (const fs::directory_entry& e : fs::directory_iterator(site.output())) {
                (void)e;
                ++files;
            }
            EXPECT_EQ(files, 2u);
        };
        cases.push_back(c);
    }

    // Reference data: a damaged NADCON grid header or Carter's table ends the retrieval
    // before any survey, and the search's files stay as they were.
    {
        DamageCase c;
        c.name = "damaged NADCON grid header";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("GRIDS")).status, 0);
            keep_search(site, "GRIDS", ".h93");
            // NC too small for the header record.
            site.patch_i32(site.software() / "conus.las", 64, 10);
        };
        c.run = [](const Site& site) {
            // A datum other than the default is asked for so that the grids are needed at all. The
            // field mask is written out only because it stands before the datum in the parameter
            // list; it has its default value.
            return site.run("ferrow",
                            site.download_args("hydzuv", "GRIDS", "NOTUSED", "NOCARTER", "Multiple",
                                               "dfA93", std::string(24, '1'), "ZUV31"));
        };
        c.fin = "work/GRIDS/DOWNLOAD.FIN";
        c.says = {"Sorry, Unable to open Horizontal Datum Files"};
        c.check = [](const Site& site) { EXPECT_TRUE(fs::is_empty(site.output())); };
        cases.push_back(c);
    }
    {
        DamageCase c;
        c.name = "NADCON grid node that is not a number";
        // The value that is spoilt lies at byte 66164. A row is a record of 274 words of 4 bytes,
        // one leading word and 273 columns, so row 60 starts at 65760. Adding 4 for the leading
        // word and 400 for 100 columns gives the offset. The header stays good, so the fault shows
        // only when the nodes themselves are checked.
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("NODES")).status, 0);
            keep_search(site, "NODES", ".h93");
            // conus.las has 273 columns: row 60 starts at byte 4 x 274 x 60 + 4.
            site.patch_f32(site.software() / "conus.las", 4 * 274 * 60 + 4 + 4 * 100,
                           std::numeric_limits<float>::quiet_NaN());
        };
        c.run = [](const Site& site) {
            return site.run("ferrow", site.download_args("hydzuv", "NODES", "NOTUSED", "NOCARTER",
                                                         "Multiple", "dfA93", std::string(24, '1'),
                                                         "ZUV31"));
        };
        c.fin = "work/NODES/DOWNLOAD.FIN";
        c.says = {"Sorry, Unable to open Horizontal Datum Files"};
        c.check = [](const Site& site) { EXPECT_TRUE(fs::is_empty(site.output())); };
        cases.push_back(c);
    }
    {
        DamageCase c;
        c.name = "damaged Carter table header";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(trk_search("CARTER")).status, 0);
            keep_search(site, "CARTER", ".h77");
            // The area table's first record names an area row past its end.
            site.patch_i32(site.software() / "cartarea.bin", 0, 99999);
        };
        c.run = [](const Site& site) {
            // CARTER in place of NOCARTER asks for the depth correction, without which this row
            // would not depend on the damaged table.
            return site.run("tisselm", site.download_args("trkrux", "CARTER", "NOTUSED", "CARTER",
                                                          "Surveys", "dfA77"));
        };
        c.fin = "work/CARTER/DOWNLOAD.FIN";
        // The message must also name the file at fault, since the correction uses two of them.
        c.says = {"Sorry, Unable to open Carter Correction file. ", "cartarea.bin"};
        c.check = [](const Site& site) { EXPECT_TRUE(fs::is_empty(site.output())); };
        cases.push_back(c);
    }

    // Outputs that cannot be written.
    {
        DamageCase c;
        c.name = "full disc under the output folder";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("FULL")).status, 0);
            keep_search(site, "FULL", ".h93", false);
        };
        c.run = [](const Site& site) {
            // One output file takes all surveys, so it alone must outgrow the 32 KB that the run
            // is allowed.
            return site.run(
                "ferrow",
                site.download_args("hydzuv", "FULL", "full.a93", "NOCARTER", "Single", "dfA93"),
                OutputFolder::kFull);
        };
        c.fin = "work/FULL/DOWNLOAD.FIN";
        c.says = {".a93 WRITE ERROR"};
        cases.push_back(c);
    }
    {
        DamageCase c;
        c.name = "full disc under the trackline output folder";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(trk_search("TFULL")).status, 0);
            keep_search(site, "TFULL", ".h77", false);
        };
        c.run = [](const Site& site) {
            // Here each survey has a file of its own, so the error is expected from one of several
            // .a77 files and the file argument is not used.
            return site.run(
                "tisselm",
                site.download_args("trkrux", "TFULL", "NOTUSED", "NOCARTER", "Surveys", "dfA77"),
                OutputFolder::kFull);
        };
        c.fin = "work/TFULL/DOWNLOAD.FIN";
        c.says = {".a77 WRITE ERROR"};
        cases.push_back(c);
    }
    {
        DamageCase c;
        c.name = "read-only output folder";
        c.prepare = [](Site& site) {
            ASSERT_EQ(site.search(hyd_search("RDONLY")).status, 0);
            keep_search(site, "RDONLY", ".h93", false);
        };
        c.run = [](const Site& site) {
            return site.run(
                "ferrow",
                site.download_args("hydzuv", "RDONLY", "NOTUSED", "NOCARTER", "Multiple", "dfA93"),
                OutputFolder::kReadOnly);
        };
        c.fin = "work/RDONLY/DOWNLOAD.FIN";
        c.says = {"Sorry, Unable to open file: "};
        // Only the write permission or the mount differs from a plain run, so the folder can still
        // be read here. It must be empty, as the worker could not create a file in it.
        c.check = [](const Site& site) { EXPECT_TRUE(fs::is_empty(site.output())); };
        cases.push_back(c);
    }
    return cases;
}

}  // namespace
