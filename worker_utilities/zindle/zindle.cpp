/*
 * Runs the depth tool as a dialogue: it loads the Carter tables once, then asks for a position,
 * finds its area and corrects depths there until the user moves on or quits. The lookup and the
 * correction do not write to the console; they add text to one shared vector, which the main loop
 * writes out and empties after each call, so the lines keep their order. The loops have no normal
 * end: a ProgramStop thrown from a question or an answer carries the exit status out.
 */
#include "worker_utilities/zindle/zindle.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "worker_common/basic_interface.h"
#include "worker_common/ini_routines.h"
#include "worker_utilities/utility_run.h"
#include "worker_utilities/zindle/bodc_carter.h"

namespace tamvok::utilities::zindle {

namespace fs = std::filesystem;

namespace {

std::string number(int64_t v) {
    return " " + std::to_string(v);
}

constexpr const char* kOpenFailure = "ERROR, unable to open carter inv files. Try in exe folder";

// Both tables, from the software folder or else from the current folder.
formats::CARTER_TABLES open_tables(platform::Console& console, const std::string& software) {
    // Only a FormatError leads on to the second attempt. Each failure writes the general line and
    // then its own reason, so two bad places give four lines before the stop.
    try {
        return formats::read_carter_tables(fs::path(software));
    } catch (const formats::FormatError& e) {
        console.write_line(kOpenFailure);
        console.write_line(e.what());
    }
    try {
        // Bare file names are resolved against the current folder.
        return formats::read_carter_tables(fs::path(formats::kCarterAreaFileName),
                                           fs::path(formats::kCarterDataFileName));
    } catch (const formats::FormatError& e) {
        console.write_line(kOpenFailure);
        console.write_line(e.what());
    }
    throw ProgramStop{kExitFailed};
}

// A number answer to a question on a line of its own, asked until it is readable and
// accepted.
double ask_number(platform::Console& console, const std::string& question,
                  const std::function<bool(double)>& accepted) {
    // This can't loop for ever on ended input, because answer() then throws ProgramStop.
    while (true) {
        console.write_line(question);
        const std::optional<double> v = free_real(answer(console, ""));
        // A value that is not a number fails every comparison used by the callers, so it is asked
        // again.
        if (v && accepted(*v)) return *v;
    }
}

}  // namespace

int FINDAREA(const formats::CARTER_TABLES& tables, double lat_deg, double& lon_deg, bool debug,
             std::vector<std::string>& lines) {
    // Both values name the same meridian, and the change is passed back to the caller through the
    // reference.
    if (lon_deg == 180.0) lon_deg = -180.0;
    const std::optional<formats::CarterAreaWalk> walk =
        formats::carter_area_walk(tables, lat_deg, lon_deg);
    // No walk means that no row could be read for the position; nothing is added to the lines
    // then.
    if (!walk) return kNoArea;
    if (debug) {
        // Records are the table words counted from 1.
        lines.push_back("******************* DEBUG 2 ilat=" + number(walk->row + 1));
        lines.push_back("   ********************  DEBUG 2 ilon=" + number(walk->key));
        // The first two values are the row's words as they stand in the table, the third is the
        // record of its first pair: 341, 347 and 342 for a row whose pairs fill words 341 to 346.
        lines.push_back("DEBUG irec1,irec2,irec=" + number(walk->first_word) +
                        number(walk->end_word) + number(walk->first_word + 1));
        const int64_t p = walk->last_word + 1;
        // kExact ends on a pair that starts at the key, kBeyond on one that starts after it,
        // kLastPair at the end of the row. With kBeyond the record shown is the pair that stopped
        // the walk, while the area is that of the pair before.
        switch (walk->end) {
            case formats::CarterAreaWalk::End::kExact:
                lines.push_back("DEBUG final2 irec=" + number(p));
                break;
            case formats::CarterAreaWalk::End::kBeyond:
                lines.push_back("DEBUG final3 irec=" + number(p));
                break;
            case formats::CarterAreaWalk::End::kLastPair:
                lines.push_back("DEBUG final1 irec=" + number(p));
                break;
        }
    }
    return walk->area.value_or(kNoArea);
}

// Rounds to the nearest metre, halves away from zero: 250.5 gives 251 and -0.5 gives -1. Values
// outside 32 bits are held at the nearest limit.
int32_t whole_metres(float depth_m) {
    const double d = std::round(static_cast<double>(depth_m));
    // Written as a negated range so that a value that is not a number also lands here and gets the
    // upper limit; casting it would be undefined.
    if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())) {
        return depth_m < 0 ? std::numeric_limits<int32_t>::min()
                           : std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(d);
}

float DEPTHCORR(const formats::CARTER_TABLES& tables, float depth_m, int area,
                std::vector<std::string>& lines) {
    const int32_t d = whole_metres(depth_m);
    // The area is checked before the depth, so even 150 m gives no correction in a bad area.
    if (area < 1 || area > formats::CARTER_TABLES::kAreas) {
        lines.push_back("bad area:" + number(area));
        return kNoCorrection;
    }
    // The rounded depth decides: 199.4 is returned unchanged, 199.5 counts as 200 and is
    // corrected.
    if (d < formats::CARTER_TABLES::kMinCorrectedDepth_m) {
        lines.push_back("depth less than 200 meters; no change");
        return depth_m;
    }
    const std::optional<int32_t> c = formats::carter_true_depth_m(tables, area, d);
    if (!c) {
        lines.push_back("observed depth greater than table maximum");
        return kNoCorrection;
    }
    // The table knows whole metres only; the ratio brings the fraction back, so 199.5 gets 199.5 /
    // 200 of the depth for 200. d is at least 200 here, so it can't divide by zero.
    return static_cast<float>(*c) * depth_m / static_cast<float>(d);
}

std::string depth_text(float depth_m) {
    return std::string(formats::trim(formats::format_f(depth_m, 16, 2)));
}

void run_zindle(platform::Console& console, const std::vector<std::string>& args) {
    // The size is tested first because args[0] does not exist in an empty list.
    const bool debug =
        !args.empty() && formats::trim_right(formats::format_a(args[0], 12)) == "DEBUG";
    BasicInterface title(console);
    title.TITLE_BOX("Tamvok Carters Depth Correction Utility Program", "Tamvok Zindle");
    console.write_line("echo-sounding corrections......");
    console.write_line("depths corrected from echo-travel depths to true meters.");
    console.write_line("cartdata.bin and cartarea.bin must be software folder");

    std::string software(96, ' ');
    int16_t length = 0;
    try {
        GET_INI_STRING(title.ini_path, "Path", "SOFTWARE", " ", software, length);
    } catch (const formats::FieldTooLong&) {
        // Puts the field back to blanks, so that nothing of a name that did not fit is used as a
        // folder.
        software = std::string(96, ' ');
    }
    const formats::CARTER_TABLES tables =
        open_tables(console, std::string(formats::trim(software)));

    std::vector<std::string> lines;
    // Emptying the vector matters as much as writing it, or the next call would show the old lines
    // again.
    auto flush = [&] {
        for (const std::string& l : lines) console.write_line(l);
        lines.clear();
    };
    // Depths as the tool keeps them: 32-bit reals.
    const auto depth_accepted = [](double v) {
        // A larger value can't be converted to a 32-bit real; refusing it here makes the cast of
        // the accepted depth defined.
        return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
    };
    while (true) {
        const double lat = ask_number(console, " enter latitude 90 to -90",
                                      [](double v) { return v >= -90.0 && v <= 90.0; });
        // Not const, since FINDAREA turns 180 into -180 in place. The debug lookup comes first and
        // still shows the longitude as typed.
        double lon = ask_number(console, " enter longitude -180 to 180 ref",
                                [](double v) { return v >= -180.0 && v <= 180.0; });
        if (debug) {
            const double D = std::trunc(lat);
            const double G = std::trunc(lon);
            // Cutting towards zero gives degrees and fraction the same sign: -30.25 becomes -30
            // and -250000. FINAR finds no area when the signs differ.
            const int32_t m = static_cast<int32_t>(std::lround((lat - D) * 1000000.0));
            const int32_t n = static_cast<int32_t>(std::lround((lon - G) * 1000000.0));
            const int bodc =
                FINAR(tables, static_cast<int32_t>(D), m, static_cast<int32_t>(G), n, debug, lines);
            flush();
            console.write_line("BODC data fall in area " + number(bodc));
        }
        const int area = FINDAREA(tables, lat, lon, debug, lines);
        flush();
        if (debug) console.write_line("Data fall in area " + number(area));

        while (true) {
            const double given =
                ask_number(console, " Enter depth in uncorr. meters", depth_accepted);
            // A negative depth is the way to quit, with the status of a finished job; zero only
            // leaves this position.
            if (given < 0) throw ProgramStop{kExitDone};
            if (given == 0) break;
            const float depth = static_cast<float>(given);
            if (debug) {
                console.write_line("BODC corrected depth is " +
                                   number(DCORR(tables, whole_metres(depth), area)));
            }
            const float corrected = DEPTHCORR(tables, depth, area, lines);
            flush();
            console.write_line("Corrected depth is " + depth_text(corrected));
            console.write_line("");
            console.write_line(" Enter 1=another depth, or 0=get new location  or stop");
            const std::optional<int32_t> next = free_integer(answer(console, ""));
            // An answer that is no integer, such as "stop" or an empty line, ends the program. 1
            // stays at this position, and any other integer, not just 0, asks for a new one.
            if (!next) throw ProgramStop{kExitDone};
            if (*next != 1) break;
        }
    }
}

}  // namespace tamvok::utilities::zindle
