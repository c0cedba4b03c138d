// orvelle end to end on searches of the sample archive: the real search workers search the
// build's small sample archive with criteria written here, then the plot worker draws their
// results. Expected frame counts, limits and texts come from the search results and the
// archive's manifest; Ghostscript renders every plot file written, and the pixels where a
// track point or a frame corner lies, worked out here from the projection formulas, are
// looked at in a PNG rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/fields.h"
#include "formats/search_results.h"
#include "orvelle/tests/plot_checks.h"
#include "retrieval_workers/tests/retrieval_test_support.h"
#include "search_workers/tests/search_e2e.h"
#include "tools/sample_json.h"

namespace {

namespace fs = std::filesystem;
namespace formats = tamvok::formats;
using tamvok::orvelle::testing::ghostscript_errors;
using tamvok::orvelle::testing::have_ghostscript;
using tamvok::orvelle::testing::Image;
using tamvok::orvelle::testing::render_png;
using tamvok::search_e2e::RunResult;
using tamvok::testing::file_bytes;

// Radians in a degree, rounded to six figures: 180 * kDeg gives 3.141594. On a side of 1000 plot
// units that rounding stays far below one unit.
constexpr double kDeg = 0.0174533;

// What one sample search asks for. The key also names the criteria file, the results file and the
// folder that receives the plot's outputs.
struct SearchDef {
    std::string key;
    std::string title;
    std::string database;
    // Without a box the criteria keep their polygon group as new_search_criteria made it. A west
    // value greater than the east one, as 179.5 and -179.5, describes a box across 180 degrees.
    std::optional<std::array<double, 4>> box;  // north, south, west, east
};

// The map key and the key inside the definition must agree, since search() looks up by one and
// writes the other into the criteria. A key left out of this table, such as NOMGN or NOLIM, makes
// plot() start the worker without running a search first.
const std::map<std::string, SearchDef>& searches() {
    static const std::map<std::string, SearchDef> defs = {
        {"HBOX", {"HBOX", "Gulf of Maine box", "hydzuv", {{44.5, 40.5, -72, -69.5}}}},
        {"HNONE", {"HNONE", "Empty ocean", "hydzuv", {{-50, -55, -120, -110}}}},
        {"WBOX", {"WBOX", "Maritimes box", "wykrux", {{49, 43.5, -64, -61.5}}}},
        {"WDATEL", {"WDATEL", "Fiji across 180", "wykrux", {{-21, -22, 179.5, -179.5}}}},
        {"WALL", {"WALL", "Whole world", "wykrux", std::nullopt}},
        {"TBOX", {"TBOX", "North Atlantic box", "trkrux", {{45, 35, -49, -41}}}},
        {"TDATEL", {"TDATEL", "Pacific across 180", "trkrux", {{33, 28, 176.5, -176.5}}}},
        {"TALL", {"TALL", "Whole world", "trkrux", std::nullopt}},
        {"TMAINT", {"TMAINT", "_Maintainer box", "trkrux", {{45, 35, -49, -41}}}},
        {"DEBUGT", {"DEBUGT", "Diagnostics box", "trkrux", {{45, 35, -49, -41}}}},
    };
    return defs;
}

// The build's sample archive (read only) and a work folder of this test program's own.
class PlotArchive {
  public:
    // Built at the first call and kept until the program ends, so the tests share one work folder
    // and the searches already run. A test must therefore not count on finding a search folder
    // empty.
    static PlotArchive& get() {
        static PlotArchive archive;
        return archive;
    }
    // The error code overload keeps a failed removal from throwing, which in a destructor would
    // end the program.
    ~PlotArchive() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path archive() const { return tamvok::retrieval::testing::sample_archive(); }
    // This and the next three folder texts end in a slash because they are handed to the worker as
    // command line arguments in that form.
    std::string soft() const { return (archive() / "software").string() + "/"; }
    std::string inv() const { return (archive() / "inventory").string() + "/"; }
    std::string coast() const { return (archive() / "coast").string() + "/"; }
    std::string work() const { return work_.string() + "/"; }
    const fs::path& run_folder() const { return run_; }
    fs::path ini() const { return archive() / "software" / "tamvok_.ini"; }
    // Holds the plot worker's outputs for a key. The .cri and .mgn files of the search lie one
    // level up, in the work folder itself.
    fs::path search_folder(const std::string& key) const { return work_ / key; }

    // The search's results, the search run once.
    const formats::MgnFile& search(const std::string& key) {
        // The reference returned points into a std::map, whose elements stay in place when others
        // are added, so a test may keep its results while further searches run. A key missing from
        // searches() makes at() throw.
        auto found = results_.find(key);
        if (found != results_.end()) return found->second;
        const SearchDef& d = searches().at(key);
        formats::TSearchCriteria c =
            formats::new_search_criteria(d.key, d.title, d.database, "Sample");
        c.group(formats::CriteriaGroup::kType).value = "BOTH";
        if (d.box) {
            const auto [n, s, w, e] = *d.box;
            // Criteria vertices are whole millionths of a degree: 44.5 becomes 44500000 and -69.5
            // becomes -69500000. Rounding, not cutting off, keeps a product that falls just short
            // of a whole number from losing one unit.
            auto v = [](double lat, double lon) {
                return formats::CriteriaVertex{static_cast<int32_t>(std::lround(lat * 1e6)),
                                               static_cast<int32_t>(std::lround(lon * 1e6))};
            };
            c.group(formats::CriteriaGroup::kPolygons).flag = "+";
            // One polygon, its corners going round from north-west to north-east, south-east and
            // south-west; the first corner is not repeated at the end. For a box across 180
            // degrees the longitudes go in as they stand, 179.5 beside -179.5.
            c.polygons = {{v(n, w), v(n, e), v(s, e), v(s, w)}};
        }
        fs::create_directories(work_ / key);
        formats::write_criteria(work_ / (key + ".cri"), c);
        const RunResult run =
            tamvok::search_e2e::run_search_in(d.database, key, "survids", archive() / "software",
                                              archive() / "inventory", work_, ini(), run_);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one. After a failed run the results file is still read, so a read
        // error may follow this message.
        EXPECT_EQ(run.status, 0) << run.output;
        // The right side is evaluated before results_[key] makes its entry, so an exception while
        // reading leaves no empty result behind for a later call to find.
        return results_[key] = formats::read_search_results(work_ / (key + ".mgn"));
    }

    // A run of the plot worker on a search, its earlier outputs removed first.
    RunResult plot(const std::string& key, const std::string& framing, const std::string& colour,
                   const std::string& parameter = "NAVIGATION",
                   const std::vector<std::string>& limits = {},
                   const std::optional<std::string>& input = std::nullopt) {
        // The worker gets eight arguments, or twelve when four limits are given in the order
        // north, south, west, east. The search comes first because the worker reads its .mgn file;
        // keys without a definition go straight to the worker, which is how the failure cases are
        // reached.
        if (searches().count(key) > 0) search(key);
        std::error_code ec;
        // With the error code a folder that does not exist gives an empty loop instead of an
        // exception, as happens for the key "?".
        for (const auto& entry : fs::directory_iterator(work_ / key, ec)) {
            const std::string ext = entry.path().extension().string();
            // Tests share folders, so a plot or PLOT.FIN of an earlier run could satisfy a check,
            // or spoil one that expects no file. The extension of HBOX.ps.part is ".part", so the
            // folder of that name that a failure test sets up is left standing.
            if (ext == ".ps" || ext == ".scr" || ext == ".chk" ||
                entry.path().filename() == "PLOT.FIN") {
                fs::remove(entry.path(), ec);
            }
        }
        std::vector<std::string> args = {key,     soft(),  inv(),  work(),
                                         coast(), framing, colour, parameter};
        args.insert(args.end(), limits.begin(), limits.end());
        // The worker starts in the run folder, not the work folder, so a test can tell a PLOT.FIN
        // written to the current folder from one written by way of the work argument.
        return tamvok::search_e2e::run_program(tamvok::search_e2e::bin_folder() / "orvelle", args,
                                               run_, ini(), input);
    }

    // Each manifest is parsed at its first use and kept, as in search(); the reference stays good
    // while others are loaded.
    const tamvok::sample::JsonValue& manifest(const std::string& database) {
        auto found = manifests_.find(database);
        if (found != manifests_.end()) return found->second;
        return manifests_[database] = tamvok::sample::parse_json(
                   file_bytes(archive() / "manifest" / (database + ".json")));
    }

  private:
    // Both folders lie under one fresh root, so the destructor needs to remove only that root.
    PlotArchive() {
        root_ = tamvok::testing::fresh_temp_folder("orvelle_archive");
        work_ = root_ / "work";
        run_ = root_ / "run";
        fs::create_directories(work_);
        fs::create_directories(run_);
    }
    fs::path root_, work_, run_;
    std::map<std::string, formats::MgnFile> results_;
    std::map<std::string, tamvok::sample::JsonValue> manifests_;
};

// The worker's closing message for a key. Tests compare it whole, including its carriage return
// and line feed.
std::string fin_of(const std::string& key) {
    return file_bytes(PlotArchive::get().search_folder(key) / "PLOT.FIN");
}

// Width three with at least two digits: 1 gives " 01", 12 gives " 12" and 100 gives "100".
std::string frames_text(int frames) {
    char text[16];
    std::snprintf(text, sizeof text, "%3.2d", frames);
    return text;
}

// For HBOX and one frame this is "END   Plot File: HBOX.ps ( 01 Frames)" and a line end; the blank
// after the bracket comes from the three-wide count.
std::string end_line(const std::string& key, int frames) {
    return "END   Plot File: " + key + ".ps (" + frames_text(frames) + " Frames)\r\n";
}

std::vector<std::string> lines_of(const fs::path& file) {
    return formats::split_lines(file_bytes(file));
}

// Counts whole lines only, so trailing blanks matter: "%%Orientation: Portrait " has to be asked
// for with its blank.
size_t count_of(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Keeps the lines in file order, which lets callers match the i-th line to the i-th survey or
// frame. rfind with position 0 tries only the start of the line, so the head is not searched for
// further in.
std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind(head, 0) == 0) out.push_back(l);
    }
    return out;
}

// The file is a plot Ghostscript renders without error, of the given pages, with the
// bounding box of a Letter portrait page at the default scale.
void expect_plot(const fs::path& ps, int pages) {
    // A failed ASSERT here leaves only this helper; the calling test goes on with its next
    // statement.
    ASSERT_TRUE(fs::exists(ps)) << ps;
    const std::vector<std::string> lines = lines_of(ps);
    EXPECT_EQ(lines.front(), "%!PS-Adobe-3.0");
    EXPECT_EQ(count_of(lines, "%%BoundingBox: 0 0   612   792"), 1u);
    EXPECT_EQ(count_of(lines, "%%Orientation: Portrait "), 1u);
    // Pages are counted three ways, by showpage operators, by %%Page: comments and by the
    // trailer's total, so a frame started but not finished shows up as a difference.
    EXPECT_EQ(count_of(lines, "showpage"), static_cast<size_t>(pages));
    EXPECT_EQ(starting(lines, "%%Page: ").size(), static_cast<size_t>(pages));
    char trailer[32];
    // "%%%%" prints two percent signs and the count is four wide, so one page gives "%%Pages:
    // 1".
    std::snprintf(trailer, sizeof trailer, "%%%%Pages: %4d", pages);
    EXPECT_EQ(count_of(lines, trailer), 1u);
    EXPECT_EQ(lines.back(), "%%EOF");
    // Fortran-style fixed-width fields fill with asterisks when a number is too wide for them, so
    // an asterisk anywhere in the plot fails the check.
    for (const std::string& l : lines) ASSERT_EQ(l.find('*'), std::string::npos) << l;
    if (have_ghostscript()) {
        const std::optional<std::string> errors = ghostscript_errors(ps);
        // The optional is empty when there are no errors. The text after << is evaluated only when
        // the check fails, so *errors is not read while empty.
        EXPECT_FALSE(errors) << *errors;
    }
}

// The map of a frame as the page layout places it, worked out from the projection formulas:
// Mercator y = ln(tan(|phi|/2 + 45 degrees)) (cylindrical beyond 80 degrees), the longer
// side fitted to 1000 plot units, the map 60 units into the plotting area, the plotting
// area 0.36 inch right and 2.75 inch up on a Letter page, half a point a plot unit.
struct PageMap {
    // In degrees, with east greater than west. A map across 180 degrees needs its east limit above
    // 180, such as 183.5, or the width comes out negative.
    double north, south, west, east;
    bool cylindrical = false;
    // Plot units for one unit of projected distance, used for both directions so that the map
    // keeps its shape.
    double k = 0;
    // At least 60 each. of() raises the one for the shorter side so that the map sits in the
    // middle of the 1000 unit square.
    int x_offset = 60, y_offset = 60;
    // Must equal the resolution passed to render_png. At 144 a point is two pixels, so one plot
    // unit is one pixel.
    int dpi = 144;

    // The logarithm is taken for the absolute latitude and the sign put back, so south mirrors
    // north. 45 degrees gives ln(tan(67.5 degrees)), about 0.881. 0.7854 is a quarter of pi,
    // rounded like kDeg.
    double y_of(double lat) const {
        if (cylindrical) return lat * kDeg;
        const double r = lat * kDeg;
        const double y = std::log(std::tan(std::fabs(r) * 0.5 + 0.7854));
        return lat < 0 ? -y : y;
    }
    static PageMap of(double n, double s, double w, double e) {
        PageMap m{n, s, w, e};
        // Has to be set before the first call of y_of, which chooses its formula by it. Mercator
        // distances grow without bound towards a pole, so a limit of 90 could not be fitted to the
        // page.
        m.cylindrical = n > 80 || s < -80;
        const double dx = e * kDeg - w * kDeg;
        const double dy = m.y_of(n) - m.y_of(s);
        // Limits of 40 to 30 N and 130 to 145 E are wider than tall: dx is 0.2618 and dy about
        // 0.2136, so k is about 3820, the height about 816 units and y_offset 152. The box of 44.5
        // to 40.5 N and 72 to 69.5 W is taller, about 460 units wide, with x_offset 329.
        if (dy <= dx) {
            m.k = 1000 / dx;
            m.y_offset = static_cast<int>((1000 - dy * m.k) * 0.5 + 60);
        } else {
            m.k = 1000 / dy;
            m.x_offset = static_cast<int>((1000 - dx * m.k) * 0.5 + 60);
        }
        return m;
    }
    // Pixel column and row of a map point in plot units.
    std::pair<double, double> pixel_of_plot(double x, double y) const {
        // PostScript counts upwards from the bottom of the page and image rows downwards from the
        // top, hence 792 minus py. With both offsets 60, the plot point 0,0 lies at 55.92 and 228
        // points, which is column 111.84 and row 1128.
        const double px = 0.36 * 72 + 0.5 * (x_offset + x);
        const double py = 2.75 * 72 + 0.5 * (y_offset + y);
        return {px * dpi / 72.0, (792 - py) * dpi / 72.0};
    }
    // The coordinates are cut to whole plot units before they are placed, which is why callers
    // look within two pixels and not at one exact pixel. The longitude must be counted as the
    // limits are: across 180 degrees a western one needs 360 added first.
    std::pair<double, double> pixel(double lon, double lat) const {
        return pixel_of_plot(std::trunc((lon * kDeg - west * kDeg) * k),
                             std::trunc((y_of(lat) - y_of(south)) * k));
    }
    // The longer side is 1000 by construction, but the product may come out a hair below and be
    // cut to 999. The tiny addition prevents that.
    double width() const { return std::trunc((east * kDeg - west * kDeg) * k + 1e-9); }
    double height() const { return std::trunc((y_of(north) - y_of(south)) * k + 1e-9); }
    // Leaves out a border of 3 percent of the shorter side in degrees, 0.24 degrees for a map of
    // 10 by 8. Nearer the edge, the dark line of the frame could pass for the track point being
    // looked for.
    bool well_inside(double lon, double lat) const {
        const double margin = 0.03 * std::min(east - west, north - south);
        return lon > west + margin && lon < east - margin && lat > south + margin &&
               lat < north - margin;
    }
};

// Of the pens in pen_colour only black and the 0.3 grey pass. The 0.6 grey of the coastline is
// about 153 in each channel, so a coastline is not mistaken for a track or a frame.
bool dark(const Image::Rgb& c) {
    return c.r < 100 && c.g < 100 && c.b < 100;
}

// The frame's corners are dark where the layout puts them.
void expect_frame_corners(const Image& image, const PageMap& map) {
    // The four corners together test the scale as well as the position: a wrong k moves the far
    // corners even when the first one is right.
    for (auto [x, y] : {std::pair{0.0, 0.0},
                        {map.width(), 0.0},
                        {0.0, map.height()},
                        {map.width(), map.height()}}) {
        const auto [col, row] = map.pixel_of_plot(x, y);
        EXPECT_TRUE(image.near(col, row, 2, dark)) << "frame corner " << x << "," << y;
    }
}

// Degrees, with western longitudes negative. The tests below take codes 1 to 3 as outlines or
// tracks, 4 as single points and 5 to 7 as tracks of the wykrux surveys.
struct NavPoint {
    double lat, lon;
    int code;
};

// The navigation of a survey of the manifest, by inventory location (trackline: the code of
// the navigation parameter's flag digit).
std::vector<NavPoint> manifest_nav(const std::string& database, int32_t loc) {
    // Both kinds of manifest give positions in ten-thousandths of a degree, so 405000 is 40.5, but
    // in different columns: latitude and longitude are columns 3 and 4 for trackline databases, 2
    // and 3 for the others.
    const tamvok::sample::JsonValue& m = PlotArchive::get().manifest(database);
    const bool trackline = database.rfind("trk", 0) == 0;
    for (const tamvok::sample::JsonValue& s : m["surveys"].array()) {
        if (s["loc"].integer() != loc) continue;
        std::vector<NavPoint> nav;
        for (const tamvok::sample::JsonValue& n : s["nav"].array()) {
            if (trackline) {
                // Column 1 holds flag digits as text; its first character minus '0' turns the
                // digit into a number.
                nav.push_back({n[3].integer() / 1e4, n[4].integer() / 1e4, n[1].string()[0] - '0'});
            } else {
                nav.push_back(
                    {n[2].integer() / 1e4, n[3].integer() / 1e4, static_cast<int>(n[0].integer())});
            }
        }
        return nav;
    }
    // An unknown location is a test failure, but the caller gets an empty list and carries on.
    ADD_FAILURE() << "no survey at " << loc << " in " << database;
    return {};
}

// The counts lie next to the two the worker accepts, eight and twelve. With a wrong count it
// cannot tell which argument is the work folder, so its message is looked for in the folder it was
// started in.
TEST(OrvelleArchive, WrongArgumentCountsEndInTheCurrentFolder) {
    PlotArchive& a = PlotArchive::get();
    for (size_t count : {7u, 9u, 13u}) {
        std::vector<std::string> args(count, "X");
        // Removed before each count, or the file of the round before would pass for this one's.
        fs::remove(a.run_folder() / "PLOT.FIN");
        const RunResult run = tamvok::search_e2e::run_program(
            tamvok::search_e2e::bin_folder() / "orvelle", args, a.run_folder(), a.ini());
        EXPECT_EQ(run.status, 1) << count;
        EXPECT_EQ(file_bytes(a.run_folder() / "PLOT.FIN"),
                  "ERROR ERROR, Wrong Number of Command Line Arguments!\r\n")
            << count;
    }
}

// Checks the text of the plot first and the rendered pixels second, so that a machine without
// Ghostscript still tests the headers, limits and tracks.
TEST(OrvelleArchive, HydrographicSinglePlotDrawsEverySurveyOutline) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("HBOX");
    ASSERT_FALSE(results.surveys.empty());
    const RunResult run = a.plot("HBOX", "SING", "mono");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fin_of("HBOX"), end_line("HBOX", 1));
    const fs::path ps = a.search_folder("HBOX") / "HBOX.ps";
    expect_plot(ps, 1);
    const std::vector<std::string> lines = lines_of(ps);
    EXPECT_EQ(count_of(lines, "% PLOTTING LIMITS: 44.500 40.500 -72.000 -69.500"), 1u);
    // Coastline: the detailed United States file over the Gulf of Maine.
    EXPECT_EQ(count_of(lines, "%.....start coastlines:zuvconus"), 1u);
    // One heading per survey found: the single frame must leave none out and repeat none.
    EXPECT_EQ(starting(lines, "%.....start tracks for.....").size(), results.surveys.size());
    EXPECT_EQ(count_of(lines, "%.....Draw search polygons:"), 1u);

    // Reached after the text checks, so skipping gives up only the pixels; a failure recorded
    // above still counts.
    if (!have_ghostscript()) GTEST_SKIP() << "Ghostscript is not installed";
    const std::optional<Image> image = render_png(ps, 144, "letter");
    ASSERT_TRUE(image);
    const PageMap map = PageMap::of(44.5, 40.5, -72, -69.5);
    expect_frame_corners(*image, map);
    // Counts the points looked at. Without the check after the loop, the test would pass when no
    // survey had a usable point.
    int looked = 0;
    for (const formats::MgnSurveyLine& s : results.surveys) {
        for (const NavPoint& n : manifest_nav("hydzuv", s.location)) {
            // Only the first usable point of each survey is looked at, hence the break below.
            // Points near the frame are passed over because the frame itself is dark.
            if (n.code < 1 || n.code > 3 || !map.well_inside(n.lon, n.lat)) continue;
            const auto [col, row] = map.pixel(n.lon, n.lat);
            EXPECT_TRUE(image->near(col, row, 2, dark))
                << s.survey_id << " " << n.lat << "," << n.lon;
            ++looked;
            break;
        }
    }
    EXPECT_GT(looked, 0);
}

// The surveys of a trackline search drawn for a parameter: those whose flag for it is not 0.
std::vector<const formats::MgnSurveyLine*> drawn_surveys(const formats::MgnFile& results,
                                                         int index = 1) {
    // The index counts parameters from 1, navigation being 1. Results of other kinds have their
    // surveys returned whole. The order of the results is kept, since it is also the order of
    // tracks and frames in the plot, and the pointers are good as long as the results are.
    std::vector<const formats::MgnSurveyLine*> out;
    for (const formats::MgnSurveyLine& s : results.surveys) {
        if (results.kind != formats::MgnKind::kTrackline ||
            s.parameters[static_cast<size_t>(index - 1)] != 0) {
            out.push_back(&s);
        }
    }
    return out;
}

// The colours of the pens.
Image::Rgb pen_colour(int pen) {
    // Red, green and blue from 0 to 1, by pen number from 0 to 14; the caller keeps to that range.
    // Scaled to 255, the 0.6 of pen 0 becomes 153.
    static const double kPens[15][3] = {{0.6, 0.6, 0.6}, {0, 0, 0},     {1, 0, 0},    {0, 1, 0},
                                        {0, 0, 0.9},     {1, 0, 1},     {1, 0.5, 0},  {0, 1, 1},
                                        {0.3, 0.3, 0.3}, {0.5, 0, 0},   {0, 0.5, 0},  {0, 0, 0.4},
                                        {0.5, 0, 0.5},   {0.6, 0.3, 0}, {0, 0.5, 0.5}};
    auto c = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    return {c(kPens[pen][0]), c(kPens[pen][1]), c(kPens[pen][2])};
}

// Three steps of tolerance in each channel take up rounding, since a value of 0.5 may come out as
// 127 or 128.
bool same_colour(const Image::Rgb& a, const Image::Rgb& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// Surveys take their pens in drawing order, so the pen expected at a track point follows from the
// survey's index alone.
TEST(OrvelleArchive, ColourCodedTracksInTheirPens) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TBOX");
    const std::vector<const formats::MgnSurveyLine*> surveys = drawn_surveys(results);
    // The pixel check passes over pens 1 and 2, so the third survey is the first whose colour can
    // be looked for.
    ASSERT_GE(surveys.size(), 3u);
    const RunResult run = a.plot("TBOX", "SING", "surv");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fin_of("TBOX"), end_line("TBOX", 1));
    const fs::path ps = a.search_folder("TBOX") / "TBOX.ps";
    expect_plot(ps, 1);
    const std::vector<std::string> lines = lines_of(ps);
    // Every survey a pen of its own, cycling over pens 1 to 14, and its legend entry.
    for (size_t i = 0; i < surveys.size(); ++i) {
        // Index 0 takes pen 1, index 13 takes pen 14 and index 14 starts again at pen 1.
        const int pen = static_cast<int>(i % 14) + 1;
        char name[8];
        std::snprintf(name, sizeof name, "pen%02d", pen);
        EXPECT_GE(count_of(lines, name), 1u) << name;
        bool legend = false;
        for (const std::string& l : lines) {
            // Searched for inside the line, because the legend's coordinates in front of it depend
            // on the entry's place. The id is padded to eight characters, as the plot writes it.
            if (l.find("m (" + formats::format_a(surveys[i]->survey_id, 8) + ") show") !=
                std::string::npos) {
                legend = true;
            }
        }
        EXPECT_TRUE(legend) << surveys[i]->survey_id;
    }

    if (!have_ghostscript()) GTEST_SKIP() << "Ghostscript is not installed";
    const std::optional<Image> image = render_png(ps, 144, "letter");
    ASSERT_TRUE(image);
    const PageMap map = PageMap::of(45, 35, -49, -41);
    expect_frame_corners(*image, map);
    int looked = 0;
    for (size_t i = 0; i < surveys.size(); ++i) {
        const int pen = static_cast<int>(i % 14) + 1;
        // Colours that other parts of the page use, or that come close to them, would prove
        // nothing about a track.
        if (pen == 1 || pen == 2 || pen == 8) continue;  // black, the polygons' red, grey
        for (const NavPoint& n : manifest_nav("trkrux", surveys[i]->location)) {
            if (n.code < 1 || n.code > 3 || !map.well_inside(n.lon, n.lat)) continue;
            const auto [col, row] = map.pixel(n.lon, n.lat);
            const Image::Rgb want = pen_colour(pen);
            EXPECT_TRUE(
                image->near(col, row, 2, [&](const Image::Rgb& c) { return same_colour(c, want); }))
                << surveys[i]->survey_id << " pen " << pen;
            // And nowhere near the point is there the colour of a pen not drawn.
            const Image::Rgb unused = pen_colour(14);
            // With fewer than 14 surveys the cycle does not reach pen 14. Its absence shows that
            // the colour test tells pens apart and does not accept whatever it finds.
            if (surveys.size() < 14) {
                EXPECT_FALSE(image->near(
                    col, row, 2, [&](const Image::Rgb& c) { return same_colour(c, unused); }));
            }
            ++looked;
            break;
        }
    }
    EXPECT_GT(looked, 0);
}

// Plots one search under six pairs of framing and colour. Framing alone decides the number of
// frames; the pairs that differ, such as SURV with mono or SOUR with plat, check that colour does
// not change it.
TEST(OrvelleArchive, FramesBySurveySourceAndPlatform) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TALL");
    const std::vector<const formats::MgnSurveyLine*> surveys = drawn_surveys(results);
    ASSERT_GE(surveys.size(), 5u);
    int source_frames = 0, platform_frames = 0;
    for (size_t i = 0; i < surveys.size(); ++i) {
        // Counts changes between neighbours, not different values, because a frame begins whenever
        // the source or platform differs from the survey before. Sources A, A, B, A make three
        // frames.
        if (i == 0 || surveys[i]->source != surveys[i - 1]->source) ++source_frames;
        if (i == 0 || surveys[i]->platform != surveys[i - 1]->platform) ++platform_frames;
    }
    struct Case {
        std::string framing, colour;
        int frames;
    };
    for (const Case& c :
         {Case{"SURV", "surv", static_cast<int>(surveys.size())},
          Case{"SOUR", "sour", source_frames}, Case{"PLAT", "plat", platform_frames},
          Case{"SURV", "mono", static_cast<int>(surveys.size())},
          Case{"SURV", "sour", static_cast<int>(surveys.size())},
          Case{"SOUR", "plat", source_frames}}) {
        SCOPED_TRACE(c.framing + " " + c.colour);
        const RunResult run = a.plot("TALL", c.framing, c.colour);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(fin_of("TALL"), end_line("TALL", c.frames));
        const fs::path ps = a.search_folder("TALL") / "TALL.ps";
        expect_plot(ps, c.frames);
        const std::vector<std::string> lines = lines_of(ps);
        // Every frame's first track has its pen and legend entry before it: the pen lines
        // after the coastline pen, one per frame at least.
        if (c.colour != "mono") {
            // At least one pen01 per frame is expected because pen numbering begins again at 1 in
            // each frame.
            EXPECT_GE(count_of(lines, "pen01"), static_cast<size_t>(c.frames));
            EXPECT_GE(starting(lines, "initclip").size(), static_cast<size_t>(c.frames));
        }
        // No track is drawn in the coastline's grey: every "start tracks" follows a pen line
        // or the frame's black pen.
        std::string pen = "pen00";
        // Holds the heading of a track whose path has not begun yet. The pen is judged at the next
        // newpath and not at the heading, so a pen line between the two still counts.
        std::string track;
        for (const std::string& l : lines) {
            // Exactly "pen" and two digits selects a pen; longer lines that begin the same way,
            // such as a definition, are not taken for one.
            if (l.size() == 5 && l.rfind("pen", 0) == 0 &&
                std::isdigit(static_cast<unsigned char>(l[3])) &&
                std::isdigit(static_cast<unsigned char>(l[4]))) {
                pen = l;
            }
            if (l.rfind("%.....start tracks for", 0) == 0) track = l;
            if (l == "newpath" && !track.empty()) {
                EXPECT_NE(pen, "pen00") << track;
                // Clearing it makes only the first path after a heading count for that track.
                track.clear();
            }
            // Drawing a coastline leaves the grey pen behind, so the next track needs a pen line
            // of its own: coastlines, tracks, newpath fails, while coastlines, pen01, tracks,
            // newpath passes.
            if (l.rfind("%.....start coastlines:", 0) == 0) pen = "pen00";
        }
        // The survey frames carry the survey's ids.
        if (c.framing == "SURV") {
            // In survey framing each id stands once at this place in the whole file. Twice would
            // mean a repeated frame, none a missing one.
            for (const formats::MgnSurveyLine* s : surveys) {
                EXPECT_EQ(
                    count_of(lines, "1020 0 m (" + formats::format_a(s->survey_id, 8) + ") show"),
                    1u)
                    << s->survey_id;
            }
        }
    }
}

// Each parameter word plots the trackline surveys that hold that parameter (its flag digit in
// the search results not 0) and names the word in the title; a search where none holds it
// ends with its error and no plot.
TEST(OrvelleArchive, ParameterWordsChooseTheSurveysThatHoldThem) {
    // The words are plotted one after another into the same folder. plot() removes the earlier
    // files each time, so the check that no plot exists is not upset by the word before.
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TALL");
    ASSERT_EQ(results.kind, formats::MgnKind::kTrackline);
    const std::vector<std::pair<std::string, int>> words = {
        {"NAVIGATION", 1}, {"BATHYMETRY", 2}, {"MAGNETICS", 3},
        {"GRAVITY", 4},    {"SEISMICS", 5},   {"SSCAN/REFR", 6}};
    // Counts the words that leave some survey out. If it stayed 0, the same surveys would be drawn
    // for each word and the choice would not have been tested.
    size_t fewer = 0;
    for (const auto& [word, index] : words) {
        SCOPED_TRACE(word);
        const std::vector<const formats::MgnSurveyLine*> surveys = drawn_surveys(results, index);
        if (surveys.size() < results.surveys.size()) ++fewer;
        const RunResult run = a.plot("TALL", "SING", "surv", word);
        const fs::path ps = a.search_folder("TALL") / "TALL.ps";
        if (surveys.empty()) {
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_EQ(fin_of("TALL"), "ERROR Sorry, No surveys with these parameters to plot\r\n");
            EXPECT_FALSE(fs::exists(ps));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(fin_of("TALL"), end_line("TALL", 1));
        expect_plot(ps, 1);
        const std::vector<std::string> lines = lines_of(ps);
        // The word is padded to twelve characters, so NAVIGATION is followed by two blanks inside
        // the brackets.
        EXPECT_EQ(count_of(lines, "900 1104 m (" + formats::format_a(word, 12) + ") show"), 1u);
        const std::vector<std::string> tracks = starting(lines, "%.....start tracks for.....");
        // An ASSERT, because the loop below reads tracks by the survey's index.
        ASSERT_EQ(tracks.size(), surveys.size());
        for (size_t i = 0; i < surveys.size(); ++i) {
            EXPECT_EQ(tracks[i], "%.....start tracks for....." +
                                     formats::format_a(surveys[i]->vask, 8) + " " +
                                     formats::format_a(surveys[i]->survey_id, 8));
        }
    }
    // The archive holds surveys without some parameter, so the choice is seen at work.
    EXPECT_GT(fewer, 0u);
}

// SLIM gives each survey a frame cut to its own limits. The expected limits are worked out from
// the whole degrees in the manifest and compared as formatted text, frame by frame.
TEST(OrvelleArchive, SurveyLimitFramesFollowTheInventory) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TALL");
    const std::vector<const formats::MgnSurveyLine*> surveys = drawn_surveys(results);
    const RunResult run = a.plot("TALL", "SLIM", "mono");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fin_of("TALL"), end_line("TALL", static_cast<int>(surveys.size())));
    const fs::path ps = a.search_folder("TALL") / "TALL.ps";
    expect_plot(ps, static_cast<int>(surveys.size()));
    const std::vector<std::string> limits = starting(lines_of(ps), "% PLOTTING LIMITS:");
    ASSERT_EQ(limits.size(), surveys.size());
    bool across = false;
    const tamvok::sample::JsonValue& m = a.manifest("trkrux");
    for (size_t i = 0; i < surveys.size(); ++i) {
        for (const tamvok::sample::JsonValue& s : m["surveys"].array()) {
            // Surveys are matched by inventory location, the number that both the search results
            // and the manifest carry.
            if (s["loc"].integer() != surveys[i]->location) continue;
            const tamvok::sample::JsonValue& l = s["limits"];
            double n = static_cast<double>(l["north_deg"].integer());
            double so = static_cast<double>(l["south_deg"].integer());
            double w = static_cast<double>(l["west_deg"].integer());
            double e = static_cast<double>(l["east_deg"].integer());
            // East below west means the survey crosses 180 degrees: west 170 and east -170 become
            // 170 to 190. The line also notes that such a survey was met.
            if (e < w) e += 360, across = true;
            // A survey whose limits coincide would give a map without height, so 0.025 degrees are
            // put on either side: 40 and 40 become 40.025 and 39.975.
            if (n == so) n += 0.025, so -= 0.025;
            // The same for the width. It comes after the step for 180 degrees because west 180 and
            // east -180 become equal only once 360 has been added.
            if (e == w) e += 0.025, w -= 0.025;
            // The fields are 7, 7, 8 and 8 characters wide with no separator; the blanks between
            // the numbers are the fields' own padding.
            EXPECT_EQ(limits[i], "% PLOTTING LIMITS:" + formats::format_f(n, 7, 3) +
                                     formats::format_f(so, 7, 3) + formats::format_f(w, 8, 3) +
                                     formats::format_f(e, 8, 3))
                << surveys[i]->survey_id;
        }
    }
    EXPECT_TRUE(across) << "no survey across 180 degrees in the archive";
}

// Given limits do two things under survey framing: they choose which surveys get a frame, and they
// replace the limits of each frame.
TEST(OrvelleArchive, TwelveArgumentsLimitEveryFrame) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TBOX");
    // Survey frames inside given limits: only the surveys with a navigation point inside.
    const double n = 40, s = 36, w = -46, e = -42;
    // The expected number of frames. A survey counts once, at its first point inside, and points
    // exactly on a limit count as inside.
    int inside = 0;
    for (const formats::MgnSurveyLine* line : drawn_surveys(results)) {
        for (const NavPoint& p : manifest_nav("trkrux", line->location)) {
            if (p.code >= 1 && p.code <= 3 && p.lat >= s && p.lat <= n && p.lon >= w &&
                p.lon <= e) {
                ++inside;
                break;
            }
        }
    }
    ASSERT_GT(inside, 0);
    const RunResult run =
        a.plot("TBOX", "SURV", "mono", "NAVIGATION", {"40.000", "36.000", "-46.000", "-42.000"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fin_of("TBOX"), end_line("TBOX", inside));
    const fs::path ps = a.search_folder("TBOX") / "TBOX.ps";
    expect_plot(ps, inside);
    const std::vector<std::string> limits = starting(lines_of(ps), "% PLOTTING LIMITS:");
    // The frames share the limits from the command line, whatever each survey's own extent is.
    for (const std::string& l : limits)
        EXPECT_EQ(l, "% PLOTTING LIMITS: 40.000 36.000 -46.000 -42.000");
}

// One trackline and one other search whose boxes cross 180 degrees. Map, limits and points have to
// be counted in the same way, with longitudes going on past 180.
TEST(OrvelleArchive, AcrossTheDateline) {
    PlotArchive& a = PlotArchive::get();
    for (const std::string key : {"TDATEL", "WDATEL"}) {
        SCOPED_TRACE(key);
        const formats::MgnFile& results = a.search(key);
        ASSERT_FALSE(results.surveys.empty());
        const formats::MgnBox& box = results.limits.search;
        // The search results already hold the east limit above 180, as 183.5 for the -176.5 given
        // in the criteria. PageMap needs it like that.
        ASSERT_GT(box.east, 180);
        const RunResult run = a.plot(key, "SING", "mono");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(fin_of(key), end_line(key, 1));
        const fs::path ps = a.search_folder(key) / (key + ".ps");
        expect_plot(ps, 1);
        // Goes on to the next key instead of skipping, so that both searches have their text
        // checked when Ghostscript is absent.
        if (!have_ghostscript()) continue;
        const std::optional<Image> image = render_png(ps, 144, "letter");
        ASSERT_TRUE(image);
        const PageMap map = PageMap::of(box.north, box.south, box.west, box.east);
        expect_frame_corners(*image, map);
        const std::string database = searches().at(key).database;
        int looked = 0;
        for (const formats::MgnSurveyLine& line : results.surveys) {
            for (const NavPoint& p : manifest_nav(database, line.location)) {
                // Brings a western longitude into the range of the box: -178 becomes 182. Without
                // it, points east of the line would fail well_inside and not be looked at.
                const double lon = p.lon < 0 ? p.lon + 360 : p.lon;
                if (p.code < 1 || p.code > 8 || !map.well_inside(lon, p.lat)) continue;
                const auto [col, row] = map.pixel(lon, p.lat);
                EXPECT_TRUE(image->near(col, row, 2, dark)) << line.survey_id << " " << p.lon;
                ++looked;
            }
        }
        EXPECT_GT(looked, 0);
    }
}

// Runs the same limits twice, first with a frame for each survey to count those inside, then as
// one frame to find the single points in the picture.
TEST(OrvelleArchive, WykSinglePointsAndTracksAreDrawn) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("WALL");
    // Given limits with colour coding check every survey against the area; the surveys of
    // single points (code 4) and of tracks (5, 6, 7) count as much as outlines.
    const double n = 40, s = 30, w = 130, e = 145;
    // Points into the search results kept by PlotArchive, so it stays good through both plots.
    std::vector<const formats::MgnSurveyLine*> inside;
    bool points_only = false, track_only = false;
    for (const formats::MgnSurveyLine& line : results.surveys) {
        const std::vector<NavPoint> nav = manifest_nav("wykrux", line.location);
        bool in = false, outline = false;
        for (const NavPoint& p : nav) {
            if (p.code >= 1 && p.code <= 3) outline = true;
            // Codes 1 to 8 count here, unlike the test with twelve arguments, which needs only 1
            // to 3.
            if (p.code >= 1 && p.code <= 8 && p.lat >= s && p.lat <= n && p.lon >= w && p.lon <= e)
                in = true;
        }
        if (!in) continue;
        inside.push_back(&line);
        // Reached only for a survey with a point inside, so the list is not empty. A survey
        // without outline codes is told apart by its first point: 4 for single points, 5 for a
        // track.
        if (!outline && nav.front().code == 4) points_only = true;
        if (!outline && nav.front().code == 5) track_only = true;
    }
    // Stops here if the archive does not have both kinds inside these limits, since the frame
    // count would then say nothing about them.
    ASSERT_TRUE(points_only && track_only) << "the archive's Japanese surveys changed";
    const std::vector<std::string> limits = {"40.000", "30.000", "130.000", "145.000"};
    const RunResult run = a.plot("WALL", "SURV", "surv", "NAVIGATION", limits);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fin_of("WALL"), end_line("WALL", static_cast<int>(inside.size())));
    expect_plot(a.search_folder("WALL") / "WALL.ps", static_cast<int>(inside.size()));

    // One frame of them all: every single point is marked.
    const RunResult single = a.plot("WALL", "SING", "mono", "NAVIGATION", limits);
    // This run replaces the WALL.ps of the one before, whose checks are finished by now.
    ASSERT_EQ(single.status, 0) << single.output;
    const fs::path ps = a.search_folder("WALL") / "WALL.ps";
    expect_plot(ps, 1);
    if (!have_ghostscript()) GTEST_SKIP() << "Ghostscript is not installed";
    const std::optional<Image> image = render_png(ps, 144, "letter");
    ASSERT_TRUE(image);
    const PageMap map = PageMap::of(n, s, w, e);
    int looked = 0;
    for (const formats::MgnSurveyLine* line : inside) {
        for (const NavPoint& p : manifest_nav("wykrux", line->location)) {
            // No break follows, so each single point that lies well inside is looked for and not
            // just one for each survey.
            if (p.code != 4 || !map.well_inside(p.lon, p.lat)) continue;
            const auto [col, row] = map.pixel(p.lon, p.lat);
            EXPECT_TRUE(image->near(col, row, 2, dark)) << line->survey_id;
            ++looked;
        }
    }
    EXPECT_GT(looked, 0);
}

// The three possible answers are tried in turn on one search, and plot() clears the folder before
// each run, so a file found or missing afterwards is that run's doing.
TEST(OrvelleArchive, DebugKeyAsksWhereDiagnosticsGo) {
    PlotArchive& a = PlotArchive::get();
    a.search("DEBUGT");
    const fs::path folder = a.search_folder("DEBUGT");
    // Yes: the diagnostics file.
    RunResult run = a.plot("DEBUGT", "SING", "mono", "NAVIGATION", {}, std::string("Y\n"));
    // The empty limits passed above keep the call at eight arguments and serve only to reach the
    // input parameter.
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string chk = file_bytes(folder / "DEBUGT.chk");
    EXPECT_NE(chk.find("SearchKey=DEBUGT"), std::string::npos);
    EXPECT_NE(chk.find("%.....start tracks for....."), std::string::npos);
    EXPECT_EQ(fin_of("DEBUGT"), end_line("DEBUGT", 1));
    expect_plot(folder / "DEBUGT.ps", 1);
    // No input: the default No keeps them in the window.
    run = a.plot("DEBUGT", "SING", "mono");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("SearchKey=DEBUGT"), std::string::npos);
    // The .chk file of the first run was removed by plot(), so its absence shows that this run
    // wrote none.
    EXPECT_FALSE(fs::exists(folder / "DEBUGT.chk"));
    // Cancel: stops before anything is written.
    run = a.plot("DEBUGT", "SING", "mono", "NAVIGATION", {}, std::string("C\n"));
    EXPECT_NE(run.status, 0);
    // Even PLOT.FIN is missing, unlike the failures below, which do leave their message in it.
    EXPECT_FALSE(fs::exists(folder / "PLOT.FIN"));
    EXPECT_FALSE(fs::exists(folder / "DEBUGT.ps"));
}

// The answers are matched to the worker's questions by order alone, one line for each; a question
// added, dropped or moved in the worker shifts the lines that follow it in these tests.
TEST(OrvelleArchive, MaintainerFilePerFrameAndScript) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TMAINT");
    const std::vector<const formats::MgnSurveyLine*> surveys = drawn_surveys(results);
    ASSERT_FALSE(surveys.empty());
    // File per frame: Yes; scale, resolution and widths: defaults; grid lines: Yes;
    // coastline: not chosen; Lamont: No.
    const RunResult run =
        a.plot("TMAINT", "SURV", "mono", "NAVIGATION", {}, std::string("Y\n\n\n\n\nY\nN\nN\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path folder = a.search_folder("TMAINT");
    EXPECT_FALSE(fs::exists(folder / "TMAINT.ps"));
    // Built up in frame order, one conversion line for each file, and compared whole, so the order
    // of the frames is tested too.
    std::string script = "#!/bin/sh\n";
    for (const formats::MgnSurveyLine* s : surveys) {
        // File names use the id without its padding, while the text inside the plots keeps the
        // padding.
        const std::string id(formats::trim(s->survey_id));
        expect_plot(folder / (id + ".ps"), 1);
        script += "convert '" + id + ".ps' '" + id + ".pdf'\n";
        // The title is shown without its leading "_".
        EXPECT_EQ(
            count_of(lines_of(folder / (id + ".ps")), "300 1104 m (Maintainer box          ) show"),
            1u);
    }
    EXPECT_EQ(file_bytes(folder / "TMAINT.scr"), script);
    // Only the start is compared, up to the plural "Files:" that sets this message apart from the
    // one for a single file.
    EXPECT_EQ(fin_of("TMAINT").substr(0, 18), "END   Plot Files: ");

    // Nobody to answer: every maintainer question takes No, one file of every frame.
    const RunResult unattended = a.plot("TMAINT", "SURV", "mono");
    ASSERT_EQ(unattended.status, 0) << unattended.output;
    EXPECT_EQ(fin_of("TMAINT"), end_line("TMAINT", static_cast<int>(surveys.size())));
    expect_plot(folder / "TMAINT.ps", static_cast<int>(surveys.size()));
    // The script belongs to the mode with a file for each frame. The one from the run above was
    // removed by plot().
    EXPECT_FALSE(fs::exists(folder / "TMAINT.scr"));
}

// With SING there is no question about a file per frame, so the answers begin with the four
// defaults. Yes to the coastline brings two more questions, its name and the tracks, which the No
// in the test above does not.
TEST(OrvelleArchive, MaintainerChoosesNoCoastlineAndNoGridLines) {
    PlotArchive& a = PlotArchive::get();
    a.search("TMAINT");
    const fs::path ps = a.search_folder("TMAINT") / "TMAINT.ps";
    // Defaults; grid lines: Yes; coastline: none; tracks: Yes; Lamont: No.
    RunResult run = a.plot("TMAINT", "SING", "mono", "NAVIGATION", {},
                           std::string("\n\n\n\nY\nY\nnone\nY\nN\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    expect_plot(ps, 1);
    // Copied into memory because the next run writes the same file.
    const std::vector<std::string> with_grid = lines_of(ps);
    // The answer was typed in small letters; the heading shows it in capitals, padded to eight
    // characters.
    EXPECT_EQ(count_of(with_grid, "%.....start coastlines:NONE    "), 1u);
    EXPECT_TRUE(starting(with_grid, " % Start coastlines").empty());
    // The same without grid lines: the nine degree lines of the 45-35 N, 49-41 W map (every
    // 2 degrees: 36..44 N, 48..42 W) are not drawn; their labels and the ticks stay.
    run = a.plot("TMAINT", "SING", "mono", "NAVIGATION", {},
                 std::string("\n\n\n\nN\nY\nnone\nY\nN\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    expect_plot(ps, 1);
    const std::vector<std::string> without_grid = lines_of(ps);
    // Five parallels and four meridians, each a path of its own. The counts are unsigned, so fewer
    // paths with the grid than without would wrap to a huge number and fail as well.
    EXPECT_EQ(count_of(with_grid, "newpath") - count_of(without_grid, "newpath"), 9u);
    EXPECT_EQ(starting(with_grid, "-40 ").size(), starting(without_grid, "-40 ").size());
}

// Each case gets the worker to stop at a different stage and checks the exit status and the
// message in PLOT.FIN. The searches and files a case needs are made here, so the test also works
// when run alone.
TEST(OrvelleArchive, FailuresEndWithAnError) {
    PlotArchive& a = PlotArchive::get();
    // A search without surveys.
    const formats::MgnFile& none = a.search("HNONE");
    // The search itself succeeds with an empty list, so it is the plot worker that has to refuse.
    ASSERT_TRUE(none.surveys.empty());
    RunResult run = a.plot("HNONE", "SING", "mono");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(fin_of("HNONE"), "ERROR Sorry, No surveys with these parameters to plot\r\n");
    EXPECT_FALSE(fs::exists(a.search_folder("HNONE") / "HNONE.ps"));
    // No search results.
    fs::create_directories(a.search_folder("NOMGN"));
    // The folder was made by hand because no search makes it for this key, and the worker's
    // PLOT.FIN is read from it.
    run = a.plot("NOMGN", "SING", "mono");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(fin_of("NOMGN"), "ERROR Sorry, I did not find the [Key].mgn file\r\n");
    // Search results without their limits line.
    a.search("HBOX");
    fs::create_directories(a.search_folder("NOLIM"));
    std::vector<std::string> lines = lines_of(fs::path(a.work()) / "HBOX.mgn");
    // The limits are the last line of a results file; without it the rest is still a well-formed
    // list of surveys.
    lines.pop_back();
    // Puts the new key, padded to eight characters, in place of HBOX in the first line, so that
    // the missing limits are the only thing out of order.
    lines[0].replace(25, 8, "NOLIM   ");
    tamvok::testing::write_bytes(fs::path(a.work()) / "NOLIM.mgn",
                                 tamvok::testing::crlf_lines(lines));
    run = a.plot("NOLIM", "SING", "mono");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(fin_of("NOLIM").rfind("ERROR ERROR in .mgn file read", 0), 0u) << fin_of("NOLIM");
    // A blank key ("?" stands for a blank): refused in the work folder.
    fs::remove(fs::path(a.work()) / "PLOT.FIN");
    // A blank key names no search folder, so the message goes to the work folder itself. The old
    // PLOT.FIN there is removed by hand because plot() clears only the key's folder.
    run = a.plot("?", "SING", "mono");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(file_bytes(fs::path(a.work()) / "PLOT.FIN"), "ERROR ERROR, EMPTY KEY!\r\n");
    // A plot file that cannot be created (a folder stands in its way).
    fs::create_directories(a.search_folder("HBOX") / "HBOX.ps.part");
    run = a.plot("HBOX", "SING", "mono");
    // Removed before the checks, so that it is gone whatever they find; left standing, it would
    // make later plots of HBOX fail.
    fs::remove_all(a.search_folder("HBOX") / "HBOX.ps.part");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(fin_of("HBOX"), "ERROR Sorry, Unable to open .ps file\r\n");
    EXPECT_NE(run.output.find(".ps OPEN ERR:" + a.search_folder("HBOX").string()),
              std::string::npos);
    // A limit that is no number.
    run = a.plot("HBOX", "SING", "mono", "NAVIGATION", {"4x.0", "40.5", "-72", "-69.5"});
    // The text begins with a digit, so a reader that stops at the first bad character would take
    // it for 4. The message names the limit and repeats the text as given.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(fin_of("HBOX"), "ERROR ERROR, Bad Plot Limit TOP: 4x.0\r\n");
}

// A software folder of the test's own whose tamvok_.ini is the archive's with the Lamont
// navigation folder added, and an inventory folder holding the trackline inventory and the
// chart-sheet box files.
struct OwnFolders {
    fs::path soft, inv, lamnav;
};

// The name becomes a folder beside the searches' own, so it must not be the key of a search.
OwnFolders own_folders(const std::string& name) {
    PlotArchive& a = PlotArchive::get();
    OwnFolders f;
    // work() ends in a slash, so parent_path() takes off only that slash and the new folders lie
    // inside the work folder. They go when the archive object removes its root.
    const fs::path root = fs::path(a.work()).parent_path() / name;
    f.soft = root / "soft";
    f.inv = root / "inv";
    f.lamnav = root / "lamnav";
    fs::create_directories(f.soft);
    fs::create_directories(f.inv);
    fs::create_directories(f.lamnav);
    std::string ini = file_bytes(a.ini());
    const size_t path = ini.find("[Path]\r\n");
    // Eight characters past the match is the start of the line after the heading, so the new entry
    // becomes the first in its section.
    if (path != std::string::npos) {
        ini.insert(path + 8, "LAMNAV=" + f.lamnav.string() + "/\r\n");
    }
    tamvok::testing::write_bytes(f.soft / "tamvok_.ini", ini);
    std::error_code ec;
    // A link, so the archive's inventory is neither copied nor changed. With the error code a link
    // left by an earlier call does not throw.
    fs::create_symlink(a.archive() / "inventory" / "trkrux.inv", f.inv / "trkrux.inv", ec);
    return f;
}

// The box 50, 40, -45, -40 gives " 50.000 40.000 -45.000 -40.000", the same field widths as the
// limits line of a plot.
std::string box_line(double n, double s, double w, double e) {
    return formats::format_f(n, 7, 3) + formats::format_f(s, 7, 3) + formats::format_f(w, 8, 3) +
           formats::format_f(e, 8, 3);
}

// Checks the two listings on each page against boxes written here, and then the position of the
// turned map.
TEST(OrvelleArchive, ChartSheetPlotsOnLandscapeA4) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TMAINT");
    const std::vector<const formats::MgnSurveyLine*> surveys = drawn_surveys(results);
    ASSERT_FALSE(surveys.empty());
    const OwnFolders f = own_folders("charts");
    struct Box {
        std::string id;
        double n, s, w, e;
    };
    // Not in the order of their numbers, while the plot is expected to list them sorted.
    // Neighbouring boxes share edges, so one point can belong to two sheets.
    const std::vector<Box> gebco = {{"5.02", 50, 40, -45, -40},
                                    {"5.01", 50, 40, -50, -45},
                                    {"5.04", 40, 30, -45, -40},
                                    {"5.03", 40, 30, -50, -45}};
    // The last chart covers the whole world, so it takes the points that neither of the other two
    // holds. Its place matters, because the first chart box that fits wins.
    const std::vector<Box> admiralty = {
        {"120 ", 45, 35, -49, -45}, {"95  ", 45, 35, -45, -41}, {"4011", 90, -90, -180, 180}};
    auto box_file = [](const std::string& heading, const std::vector<Box>& boxes) {
        std::vector<std::string> lines = {heading};
        for (const Box& b : boxes) {
            lines.push_back(b.id + " " + formats::format_a("SHEET " + b.id, 24));
            lines.push_back(box_line(b.n, b.s, b.w, b.e));
            // A north value of 99, which is no latitude, closes the list of boxes after each
            // sheet.
            lines.push_back(box_line(99, 0, 0, 0));
        }
        return tamvok::testing::crlf_lines(lines);
    };
    tamvok::testing::write_bytes(f.inv / "gbco.grp", box_file("GEBCO SHEETS", gebco));
    tamvok::testing::write_bytes(f.inv / "brad.grp", box_file("BRITISH ADMIRALTY", admiralty));

    // Chart sheets: Yes; file per frame: No; defaults; grid lines; no coastline; no Lamont.
    std::vector<std::string> args = {
        "TMAINT", f.soft.string() + "/", f.inv.string() + "/", a.work(), a.coast(), "SLIM",
        "mono",   "NAVIGATION"};
    // Started directly, because plot() would pass the archive's software and inventory folders
    // instead of the ones made here. With SLIM the question about chart sheets comes before the
    // one about files.
    const RunResult run = tamvok::search_e2e::run_program(
        tamvok::search_e2e::bin_folder() / "orvelle", args, a.run_folder(), a.ini(),
        std::string("Y\nN\n\n\n\n\nY\nN\nN\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    const fs::path ps = a.search_folder("TMAINT") / "TMAINT.ps";
    const std::vector<std::string> lines = lines_of(ps);
    EXPECT_EQ(count_of(lines, "%%BoundingBox: 0 0   842   595"), 1u);
    EXPECT_EQ(count_of(lines, "%%Orientation: Landscape"), 1u);
    // The paper stays upright, 595 by 842 points, while the bounding box above is turned; the
    // rotation is done inside each page.
    EXPECT_EQ(count_of(lines, "%%DocumentMedia: Default   595   842 0 () ()"), 1u);
    EXPECT_EQ(count_of(lines, "595 0 translate 90 rotate %landscape mode"), surveys.size());
    if (have_ghostscript()) {
        const std::optional<std::string> errors = ghostscript_errors(ps);
        EXPECT_FALSE(errors) << *errors;
    }
    // Each frame lists the sheets and charts its survey's navigation touches: every sheet
    // box holding a point, the first chart box holding each point.
    const std::vector<std::string> g_rows = starting(lines, "1160 590 m (");
    ASSERT_EQ(g_rows.size(), surveys.size());
    // Works out both listings again from the manifest's navigation, one survey for each frame.
    for (size_t i = 0; i < surveys.size(); ++i) {
        std::vector<std::string> sheets, charts;
        for (const NavPoint& p : manifest_nav("trkrux", surveys[i]->location)) {
            // No break here: a point at exactly 45 W counts for the sheets on both sides. The
            // search through the list keeps an id from being entered twice.
            for (const Box& b : gebco) {
                if (p.lat >= b.s && p.lat <= b.n && p.lon >= b.w && p.lon <= b.e &&
                    std::find(sheets.begin(), sheets.end(), b.id) == sheets.end()) {
                    sheets.push_back(b.id);
                }
            }
            for (const Box& b : admiralty) {
                if (p.lat >= b.s && p.lat <= b.n && p.lon >= b.w && p.lon <= b.e) {
                    if (std::find(charts.begin(), charts.end(), b.id) == charts.end()) {
                        charts.push_back(b.id);
                    }
                    // Stops at the first chart that holds the point, even if its id was already
                    // listed, so that the world chart is not added as well.
                    break;
                }
            }
        }
        std::sort(sheets.begin(), sheets.end());
        // By number, not as text, so 95 comes before 120. stod passes over the blanks that pad the
        // ids.
        std::sort(charts.begin(), charts.end(), [](const std::string& x, const std::string& y) {
            return std::stod(x) < std::stod(y);
        });
        // Brings the list to exactly eight places, filled with empty ids or cut off. At four
        // characters and two blanks each, the row is 48 characters long.
        charts.resize(8);
        std::string row;
        for (const std::string& id : charts) row += formats::format_a(id, 4) + "  ";
        EXPECT_EQ(g_rows[i], "1160 590 m (" + row + ") show") << surveys[i]->survey_id;
        sheets.resize(8);
        std::string sheet_row;
        for (const std::string& id : sheets) sheet_row += formats::format_a(id, 4) + "  ";
        // At least once rather than exactly, because surveys that touch the same sheets give the
        // same line.
        EXPECT_GE(count_of(lines, "1160 555 m (" + sheet_row + ") show"), 1u)
            << surveys[i]->survey_id;
    }

    // A plain return: the listings have been checked and only the picture is left out.
    if (!have_ghostscript()) return;
    // The first frame on the A4 page turned to landscape: the map's corners where the
    // rotated layout puts them.
    const std::optional<Image> image = render_png(ps, 144, "a4");
    ASSERT_TRUE(image);
    // 595 points at two pixels each is 1190 pixels, which shows that the page was rendered upright
    // and not turned.
    ASSERT_EQ(image->width, static_cast<int>(std::lround(595 * 2.0)));
    const std::vector<std::string> limits = starting(lines, "% PLOTTING LIMITS:");
    double n = 0, so = 0, w = 0, e = 0;
    // The limits are read back from the first frame of the plot itself. All four have to be found,
    // or the map below would be made from zeros.
    ASSERT_EQ(
        std::sscanf(limits[0].c_str(), "%% PLOTTING LIMITS:%7lf%7lf%8lf%8lf", &n, &so, &w, &e), 4);
    // The fit to 1000 units is the same as on a Letter page. pixel_of_plot is not used, because it
    // assumes an upright page of 792 points.
    const PageMap map = PageMap::of(n, so, w, e);
    for (auto [x, y] : {std::pair{0.0, 0.0},
                        {map.width(), 0.0},
                        {0.0, map.height()},
                        {map.width(), map.height()}}) {
        // Plotting area 0.5 inch and 0.36 inch from the turned page's corner.
        const double u = 36 + 0.5 * (map.x_offset + x);
        const double v = 25.92 + 0.5 * (map.y_offset + y);
        // Translating by 595 and turning by 90 degrees takes u, v to 595 - v, u. A point at u 66
        // and v 55.92 lands at 539.08 and 66 on the page, which is column 1078.16 and row 1552.
        const double page_x = 595 - v;
        const double page_y = u;
        EXPECT_TRUE(image->near(page_x * 2, (842 - page_y) * 2, 2, dark))
            << "frame corner " << x << "," << y;
    }
}

// Writes a small binary navigation file for one survey and checks how its photograph numbers reach
// the two listings and the plot.
TEST(OrvelleArchive, LamontNegativesDrawnAndListed) {
    PlotArchive& a = PlotArchive::get();
    const formats::MgnFile& results = a.search("TMAINT");
    // The second survey is needed to see one that is missing from the file.
    ASSERT_GE(results.surveys.size(), 2u);
    const OwnFolders f = own_folders("lamont");
    // The first survey has photographs 12 and 13 (and a record without one); the others are
    // not in the file.
    const formats::MgnSurveyLine& first = results.surveys.front();
    // The order and size of these writes are the file's layout, so a field added or left out would
    // shift what the worker reads after it.
    formats::ByteWriter w;
    w.i32(5);
    w.i32(1);
    w.i32(20261115);
    w.i32(0);
    w.text(first.vask, 8);
    w.i32(3);
    w.i32(5);
    w.text(first.vask, 8);
    w.text(first.survey_id, 8);
    // Dates are six digits with a two-digit year: 560712 is listed as 1956 and 60101, read as
    // 060101, as 2006. A time of 5 is listed as 0005. Negative number 0 marks a record without a
    // photograph, which appears in neither listing.
    const struct {
        int32_t date;
        int16_t time, negative;
        double lat, lon;
    } points[] = {{560712, 1200, 12, 40.0, -45.0},
                  {560712, 1210, 12, 40.1, -44.8},
                  {560712, 1220, 0, 40.2, -44.6},
                  {560712, 1230, 13, 40.3, -44.4},
                  {60101, 5, 13, 40.4, -44.2}};
    for (const auto& p : points) {
        w.i32(p.date);
        w.i16(p.time);
        w.i16(p.negative);
        // Ten-thousandths of a degree, rounded because 40.1 has no exact binary form and its
        // product could be cut to one unit less.
        w.i32(static_cast<int32_t>(std::lround(p.lat * 1e4)));
        w.i32(static_cast<int32_t>(std::lround(p.lon * 1e4)));
    }
    // The folder is the one own_folders entered as LAMNAV in tamvok_.ini.
    formats::write_file_bytes(f.lamnav / "lamnav.dat", w.bytes());

    // Scale, resolution, widths: defaults; grid lines; no coastline; Lamont: Yes.
    std::vector<std::string> args = {
        "TMAINT", f.soft.string() + "/", f.inv.string() + "/", a.work(), a.coast(), "SING",
        "mono",   "NAVIGATION"};
    const RunResult run =
        tamvok::search_e2e::run_program(tamvok::search_e2e::bin_folder() / "orvelle", args,
                                        a.run_folder(), a.ini(), std::string("\n\n\n\nY\nN\nY\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(fin_of("TMAINT"), end_line("TMAINT", 1));
    const fs::path folder = a.search_folder("TMAINT");
    const std::string id = formats::format_a(first.survey_id, 8);
    const std::string vask = formats::format_a(first.vask, 8);
    // Numbers 12 and 13 each stand on two records but are listed once here.
    EXPECT_EQ(file_bytes(folder / "TMAINT.inf"),
              tamvok::testing::crlf_lines({" " + vask + " " + id + " Lamont Neg.# 12",
                                           " " + vask + " " + id + " Lamont Neg.# 13"}));
    // Here there is a line for each record with a photograph, so both numbers come twice and the
    // record with number 0 is left out.
    EXPECT_EQ(file_bytes(folder / "TMAINT.dat"),
              tamvok::testing::crlf_lines(
                  {vask + " " + id + " 19560712 1200  40.00000  -45.00000 # 12",
                   vask + " " + id + " 19560712 1210  40.10000  -44.80000 # 12",
                   vask + " " + id + " 19560712 1230  40.30000  -44.40000 # 13",
                   vask + " " + id + " 20060101 0005  40.40000  -44.20000 # 13"}));
    // Every other survey is reported missing and left out.
    for (size_t i = 1; i < results.surveys.size(); ++i) {
        // Begins at the second survey, since only the first was written to the file. The search
        // goes by vask, padded to eight characters.
        EXPECT_NE(run.output.find("NOFIND LAMNAV survey " +
                                  formats::format_a(results.surveys[i].vask, 8)),
                  std::string::npos);
    }
    const fs::path ps = folder / "TMAINT.ps";
    expect_plot(ps, 1);
    const std::vector<std::string> lines = lines_of(ps);
    EXPECT_EQ(count_of(lines, "/arrow"), 1u);
    // A single heading, although the search found more surveys: those without Lamont records are
    // not drawn.
    EXPECT_EQ(starting(lines, "%.....start tracks for").size(), 1u);
    const std::string trimmed(formats::trim(first.survey_id));
    // The label joins the trimmed id and the number, and stands once although two records carry
    // that number.
    EXPECT_EQ(count_of(lines, "(" + trimmed + "#12) show"), 1u);
    EXPECT_EQ(count_of(lines, "(" + trimmed + "#13) show"), 1u);
}

}  // namespace
