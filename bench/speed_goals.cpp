// The console workers' speed goals on the large sample archive, each measured beside its
// floor in the same run and printed as ours / floor / ratio / goal / met:
//   - a whole-inventory search of each database: at most twice the time to read the
//     inventory (read(2) into one reused 128 KiB buffer, as cat does) plus the time to write
//     as many bytes as the search wrote (results, header file, listings) to a new file;
//   - a search that finds nothing and a small-box search: at most three times the read;
//   - the peak heap of any search: at most 16 MiB (every malloc of the process counted);
//   - ferrow into one file, as recorded and shifted to NAD 83: at least 1/2 and 1/3 of the
//     records per second of concatenating the same survey files into one file;
//   - tisselm, one file per survey and one file: at least 1 and 2 times the records per
//     second of GMT's mgd77list on the same surveys.
// Times are the best of five runs (the files in the page cache, as for the floors). The
// exit status is 1 when a goal is not met. The machine's load is printed: on a busy
// machine the ratios drift, so judge them on a quiet one.
//
// The inventories: the large sample archive of bench_support.h (built once).
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/retrieval_setups.h"
#include "formats/criteria.h"
#include "retrieval_workers/ferrow.h"
#include "search_workers/hyd_wyk_search.h"
#include "search_workers/trackline_search.h"

// Heap accounting: every allocation of the process goes through these, which count the
// bytes in use and their peak.
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<int64_t> heap_in_use{0};
std::atomic<int64_t> heap_peak{0};

void count_in(void* p) {
    if (p == nullptr) return;
    const int64_t now = heap_in_use.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                        static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = heap_peak.load();
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
}
void count_out(void* p) {
    if (p != nullptr) heap_in_use.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    count_in(p);
    return p;
}
void free(void* p) {
    count_out(p);
    __libc_free(p);
}
void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    count_in(p);
    return p;
}
void* realloc(void* old, size_t n) {
    count_out(old);
    void* p = __libc_realloc(old, n);
    count_in(p != nullptr ? p : (n == 0 ? nullptr : old));
    return p;
}
void* memalign(size_t align, size_t n) {
    void* p = __libc_memalign(align, n);
    count_in(p);
    return p;
}
void* aligned_alloc(size_t align, size_t n) {
    return memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

namespace fs = std::filesystem;
using tamvok::bench::SearchSetup;
using Clock = std::chrono::steady_clock;

// Runs of each measure, ours and the floors alike; the best counts. Five rather than three:
// a search of 50 ms and a read of 20-40 ms drift by a third from run to run on a shared
// machine.
constexpr int kRuns = 5;
constexpr double kMiB = 1024.0 * 1024.0;

// The best of kRuns runs of f, in seconds; before runs before each.
double best_seconds(const std::function<void()>& f, const std::function<void()>& before = nullptr) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        if (before) before();
        const auto start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Reads the file with read(2) into one reused 128 KiB buffer, as cat does.
void read_floor(const fs::path& file) {
    static std::vector<char> buffer(128 * 1024);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
}

// Writes bytes bytes to a new file in 1 MiB blocks.
void write_floor(const fs::path& file, int64_t bytes) {
    static std::vector<char> block(1 << 20, 'x');
    fs::remove(file);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    while (bytes > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(bytes, 1 << 20));
        if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) std::abort();
        bytes -= static_cast<int64_t>(n);
    }
    ::close(fd);
}

// Concatenates the files into one new file with read(2) and write(2) through one 128 KiB
// buffer, as cat does.
void concatenate(const std::vector<fs::path>& files, const fs::path& into) {
    static std::vector<char> buffer(128 * 1024);
    fs::remove(into);
    const int out = ::open(into.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) std::abort();
    for (const fs::path& file : files) {
        const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) std::abort();
        ssize_t n = 0;
        while ((n = ::read(in, buffer.data(), buffer.size())) > 0) {
            if (::write(out, buffer.data(), static_cast<size_t>(n)) != n) std::abort();
        }
        ::close(in);
    }
    ::close(out);
}

int64_t size_or_zero(const fs::path& file) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(file, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

struct Row {
    std::string goal;
    std::string ours;
    std::string floor;
    double ratio = 0;
    std::string limit;  // "<= 2" or ">= 0.5"
    bool met = false;
};

std::vector<Row> rows;

std::string ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000.0);
    return text;
}

std::string mib(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / kMiB);
    return text;
}

void at_most(const std::string& goal, const std::string& ours, const std::string& floor,
             double ratio, double limit) {
    char text[16];
    std::snprintf(text, sizeof text, "<= %g", limit);
    rows.push_back({goal, ours, floor, ratio, text, ratio <= limit});
}

void at_least(const std::string& goal, const std::string& ours, const std::string& floor,
              double ratio, double limit) {
    char text[16];
    std::snprintf(text, sizeof text, ">= %.2g", limit);
    rows.push_back({goal, ours, floor, ratio, text, ratio >= limit});
}

// Searches ----------------------------------------------------------------------------------

struct Database {
    const char* id;
    const char* worker_name;
    std::function<void(tamvok::TamvokInterface&)> worker;
    tamvok::formats::CriteriaPolygon small_box;
};

struct SearchRun {
    double seconds = 0;
    int64_t output_bytes = 0;
    int64_t peak_heap = 0;
};

// The files a search writes: the results, the header file and the listings.
std::vector<fs::path> search_outputs(const SearchSetup& s, const std::string& key) {
    std::vector<fs::path> files = {s.work / (key + ".mgn")};
    for (const char* ext : {".h77", ".h93", ".h04", ".lsl", ".lss"}) {
        files.push_back(s.work / key / (key + ext));
    }
    return files;
}

// The best of the runs of a search, each writing its outputs as new files (as the write
// floor does), and the largest peak heap of the runs.
SearchRun time_search(const SearchSetup& s, const Database& db,
                      const tamvok::formats::TSearchCriteria& c) {
    SearchRun run;
    const std::vector<fs::path> outputs = search_outputs(s, c.search_key);
    run.seconds = best_seconds(
        [&] {
            const int64_t before = heap_in_use.load();
            heap_peak.store(before);
            tamvok::bench::run_search(s, c, db.worker);
            run.peak_heap = std::max(run.peak_heap, heap_peak.load() - before);
        },
        [&] {
            for (const fs::path& file : outputs) fs::remove(file);
        });
    for (const fs::path& file : outputs) run.output_bytes += size_or_zero(file);
    return run;
}

int64_t search_peak_heap = 0;
std::string search_peak_heap_name;

void note_heap(const std::string& name, const SearchRun& run) {
    if (run.peak_heap > search_peak_heap) {
        search_peak_heap = run.peak_heap;
        search_peak_heap_name = name;
    }
}

void search_goals(const Database& db) {
    const SearchSetup s =
        tamvok::bench::search_setup(std::string("goals-") + db.id, "TAMVOK_BENCH_NONE", db.id);
    const fs::path inventory = s.inventory_file();
    const double read_s = best_seconds([&] { read_floor(inventory); });
    const std::string name = std::string(db.worker_name) + " " + db.id;

    // Whole inventory.
    tamvok::formats::TSearchCriteria all = tamvok::bench::search_criteria(s, "GOALALL", "All");
    const SearchRun whole = time_search(s, db, all);
    const fs::path scratch = s.root / "write-floor.bin";
    const double write_s = best_seconds([&] { write_floor(scratch, whole.output_bytes); });
    fs::remove(scratch);
    at_most(name + " whole inventory", ms(whole.seconds),
            ms(read_s + write_s) + " (read " + ms(read_s) + " + write " +
                mib(static_cast<double>(whole.output_bytes)) + " " + ms(write_s) + ")",
            whole.seconds / (read_s + write_s), 2);
    note_heap(name + " whole inventory", whole);

    // Nothing found: surveys of years no survey has.
    tamvok::formats::TSearchCriteria none = tamvok::bench::search_criteria(s, "GOALNONE", "None");
    none.group(tamvok::formats::CriteriaGroup::kYear).flag = "+";
    none.group(tamvok::formats::CriteriaGroup::kYear).value = "1801 1802";
    const SearchRun nothing = time_search(s, db, none);
    at_most(name + " finding nothing", ms(nothing.seconds), "read " + ms(read_s),
            nothing.seconds / read_s, 3);
    note_heap(name + " finding nothing", nothing);

    // A small box.
    tamvok::formats::TSearchCriteria box =
        tamvok::bench::search_criteria(s, "GOALBOX", "Box", db.small_box);
    const SearchRun small = time_search(s, db, box);
    at_most(name + " small box", ms(small.seconds), "read " + ms(read_s), small.seconds / read_s,
            3);
    note_heap(name + " small box", small);
}

tamvok::formats::CriteriaPolygon box_udeg(int32_t north, int32_t south, int32_t west,
                                          int32_t east) {
    return {{north * 1000000, west * 1000000},
            {north * 1000000, east * 1000000},
            {south * 1000000, east * 1000000},
            {south * 1000000, west * 1000000}};
}

// Retrievals ---------------------------------------------------------------------------------

void ferrow_goals() {
    const tamvok::bench::FerrowSetup& s = tamvok::bench::ferrow_setup();
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    setenv("TAMVOK_VOLUME_ROOTS", "", 1);
    const fs::path joined = tamvok::bench::bench_folder("ferrow") / "joined.bin";
    const double cat_s = best_seconds([&] { concatenate(s.files, joined); });
    fs::remove(joined);
    const double records = static_cast<double>(s.records);
    const auto rate = [&](double seconds) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f M records/s", records / seconds / 1e6);
        return std::string(text);
    };
    for (const auto& [datum, limit, what] :
         {std::tuple{"ZUV00", 0.5, "as recorded"}, std::tuple{"ZUV31", 1.0 / 3.0, "to NAD 83"}}) {
        const double ours = best_seconds([&] { tamvok::bench::run_ferrow_single(datum); },
                                         [&] { tamvok::bench::restore_ferrow(s); });
        at_least(std::string("ferrow one file, ") + what, rate(ours), "cat " + rate(cat_s),
                 cat_s / ours, limit);
    }
}

// Tisselm over the first kTisselmSurveys trackline surveys on a volume, one MGD77 file per
// survey and one file for all, beside GMT's mgd77list listing every MGD77 column of the same
// surveys (files made of Tisselm's records and the inventory's headers) into one file.
constexpr size_t kTisselmSurveys = 20000;

void tisselm_goals() {
    if (std::system("command -v gmt > /dev/null 2>&1") != 0) {
        std::printf("GMT is not installed (Debian package gmt): no Tisselm goals\n");
        return;
    }
    const tamvok::bench::TisselmSetup& s = tamvok::bench::tisselm_setup(kTisselmSurveys);
    setenv("TAMVOK_INI", (s.soft + "tamvok_.ini").c_str(), 1);
    setenv("TAMVOK_VOLUME_ROOTS", "", 1);
    const fs::path out = s.out;
    const auto clear_out = [&] {
        fs::remove_all(out);
        fs::create_directories(out);
    };
    const double per_survey =
        best_seconds([] { tamvok::bench::run_tisselm_trk("Surveys", "NOTUSED"); }, clear_out);

    // GMT's files: <id>.mgd77, the header's 24 lines and the records Tisselm wrote.
    const fs::path gmt = tamvok::bench::bench_folder("tisselm-goals") / "gmt";
    fs::remove_all(gmt);
    fs::create_directories(gmt);
    {
        std::ofstream list(gmt / "list.txt");
        for (size_t i = 0; i < s.survey_ids.size(); ++i) {
            const std::string& id = s.survey_ids[i];
            std::ofstream file(gmt / (id + ".mgd77"), std::ios::binary);
            for (size_t k = 0; k < 24; ++k) file << s.headers[i].substr(k * 80, 80) << "\r\n";
            std::ifstream records(out / (id + ".a77"), std::ios::binary);
            file << records.rdbuf();
            list << id << "\n";
        }
        std::ofstream(gmt / "mgd77_paths.txt") << gmt.string() << "\n";
    }
    const std::string command = "cd " + gmt.string() + " && MGD77_HOME=" + gmt.string() +
                                " gmt mgd77list =list.txt -Fmgd77 > listing.txt 2> errors.txt";
    bool gmt_failed = false;
    const double peer = best_seconds([&] { gmt_failed |= std::system(command.c_str()) != 0; });
    if (gmt_failed) {
        std::printf("gmt mgd77list failed (see %s/errors.txt): no Tisselm goals\n", gmt.c_str());
        return;
    }
    const double single =
        best_seconds([] { tamvok::bench::run_tisselm_trk("Single", "all.a77"); }, clear_out);

    // The records delivered: the lines of the one file.
    double records = 0;
    {
        std::ifstream all(out / "all.a77", std::ios::binary);
        std::string line;
        while (std::getline(all, line)) ++records;
    }
    const auto rate = [&](double seconds) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f M records/s", records / seconds / 1e6);
        return std::string(text);
    };
    at_least("tisselm one file per survey", rate(per_survey), "gmt mgd77list " + rate(peer),
             peer / per_survey, 1);
    at_least("tisselm one file", rate(single), "gmt mgd77list " + rate(peer), peer / single, 2);
}

void print_rows() {
    std::printf("\n%-36s %12s  %-52s %7s %7s  %s\n", "goal", "ours", "floor or peer", "ratio",
                "goal", "met");
    bool all = true;
    for (const Row& r : rows) {
        std::printf("%-36s %12s  %-52s %7.2f %7s  %s\n", r.goal.c_str(), r.ours.c_str(),
                    r.floor.c_str(), r.ratio, r.limit.c_str(), r.met ? "yes" : "NO");
        all = all && r.met;
    }
    std::printf("%s\n", all ? "every goal met" : "some goals NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    bool searches = true;
    bool retrievals = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--searches") retrievals = false;
        if (a == "--retrievals") searches = false;
    }
    double load[3] = {};
    if (getloadavg(load, 3) == 3) {
        std::printf("load average %.2f %.2f %.2f on %ld processors\n", load[0], load[1], load[2],
                    sysconf(_SC_NPROCESSORS_ONLN));
    }
    tamvok::bench::ensure_archive();
    if (searches) {
        const std::vector<Database> databases = {
            {"hydzuv", "zidorez",
             [](tamvok::TamvokInterface& ti) {
                 tamvok::run_hyd_wyk_search(ti, tamvok::SearchWorker::kZidorez);
             },
             box_udeg(40, 38, -74, -72)},
            {"wykrux", "wsearch",
             [](tamvok::TamvokInterface& ti) {
                 tamvok::run_hyd_wyk_search(ti, tamvok::SearchWorker::kWsearch);
             },
             box_udeg(-36, -38, 150, 152)},
            {"trkrux", "tsearch",
             [](tamvok::TamvokInterface& ti) { tamvok::run_trackline_search(ti); },
             box_udeg(40, 38, -60, -58)},
        };
        for (const Database& db : databases) search_goals(db);
        rows.push_back({"peak heap of any search", mib(static_cast<double>(search_peak_heap)),
                        search_peak_heap_name, search_peak_heap / (16 * kMiB), "<= 1 (16 MiB)",
                        search_peak_heap <= 16 * kMiB});
    }
    if (retrievals) {
        ferrow_goals();
        tisselm_goals();
    }
    print_rows();
    return std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.met; }) ? 0 : 1;
}
