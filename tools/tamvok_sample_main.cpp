// tamvok-sample DIR [--size small|large] [--seed N] [--refdata FOLDER] [--manifest] [--replace]
// Writes a complete sample installation of the suite into DIR.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sample_archive.h"

namespace {

// Returns 2 so that callers can write `return usage();` for a bad command line. The text goes to
// stderr, which keeps stdout for the report.
int usage() {
    std::fputs(
        "usage: tamvok-sample DIR [--size small|large] [--seed N] [--refdata FOLDER] [--manifest]"
        " [--replace]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tamvok::sample;
    SampleOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the word after the option and moves `i` onto it, so the loop doesn't read it again
        // as an argument. With nothing left it yields an empty view and leaves `i` alone.
        const auto value = [&]() -> std::string_view { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--size") {
            // A size name that is refused arrives as an exception. It is caught here to end with
            // 2, the status for bad arguments, not the 1 of a failed build.
            try {
                options.size = parse_archive_size(value());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tamvok-sample: %s\n", e.what());
                return 2;
            }
        } else if (arg == "--seed") {
            const std::string_view text = value();
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.seed);
            // The whole word must be a number: for "12x" from_chars stops at the x, `end` falls
            // short of the text's end, and the usage is shown.
            if (text.empty() || ec != std::errc() || end != text.data() + text.size())
                return usage();
        } else if (arg == "--refdata") {
            options.refdata = std::string(value());
            if (options.refdata.empty()) return usage();
        } else if (arg == "--manifest") {
            options.manifest = true;
        } else if (arg == "--replace") {
            options.replace = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.starts_with("-") && options.folder.empty()) {
            options.folder = std::string(arg);
        } else {
            return usage();
        }
    }
    if (options.folder.empty()) return usage();

    const auto start = std::chrono::steady_clock::now();
    // The large archive takes a while: say what is being done, with the time so far.
    if (options.size == ArchiveSize::Large) {
        // `start` is captured by value, so the callback holds its own copy and its times count
        // from the same moment as the final report.
        options.progress = [start](const std::string& line) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("  [%5.1f s] %s\n", seconds, line.c_str());
            // Without the flush, output sent to a pipe or file could sit in the buffer and appear
            // only when the build ends.
            std::fflush(stdout);
        };
    }
    try {
        const SampleSummary summary = build_sample_archive(options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("Sample archive (%s, seed %llu) written to %s in %.1f s\n",
                    std::string(archive_size_name(options.size)).c_str(),
                    static_cast<unsigned long long>(options.seed), options.folder.c_str(), seconds);
        for (const DatabaseSummary& d : summary.databases) {
            std::printf("  %s: %lld surveys, %lld survey records, inventory %llu bytes\n",
                        d.id.c_str(), static_cast<long long>(d.surveys),
                        static_cast<long long>(d.survey_records),
                        static_cast<unsigned long long>(d.inventory_bytes));
        }
        std::printf("  %zu volumes; %llu files; %.1f MB generated, %.1f MB reference data\n",
                    summary.volumes.size(), static_cast<unsigned long long>(summary.files),
                    summary.generated_bytes / 1e6, summary.reference_bytes / 1e6);
        // Joins the regions of all databases, in summary order, so that they print as one table.
        std::vector<RegionSummary> regions;
        for (const DatabaseSummary& d : summary.databases) {
            regions.insert(regions.end(), d.regions.begin(), d.regions.end());
        }
        std::printf("\n%s(also in %s)\n", region_table_text(regions).c_str(),
                    (options.folder / kRegionTableFile).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tamvok-sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
