/*
 * Turns one inventory entry into what the result plot uses: ids, limits, navigation points with
 * drawing codes, and the text of the legend hint. PlotInventory holds one of two readers, picked
 * by layout when it is built, and its methods take the record location of an entry. Trackline
 * points come with their flag strings, while the other two layouts deliver point codes that
 * flags_from_codes turns into the same kind of flags. The header lines and parameter codes that
 * entry() puts into a PlotEntry are what legend_hint cuts its lines from.
 */
#include "frontend/resultmap/plot_surveys.h"

#include <array>

#include "formats/format_error.h"
#include "formats/hyd_inventory.h"
#include "formats/trk_inventory.h"

namespace tamvok::frontend {

namespace trk = formats::trk;
namespace hyd = formats::hyd;

namespace {

// Treats NUL as padding as well as blanks, so "AB" followed by a blank and a NUL gives "AB". Text
// made of padding alone gives an empty string.
std::string trim_right(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
    return std::string(text.substr(0, n));
}

// Dates and years are read with header.field directly instead, so that their columns keep their
// full width.
std::string field(const PlotEntry& e, int line, int column, int width) {
    return trim_right(e.header.field(line, column, width));
}

// yyyymmdd as "yyyy mm dd" (trackline) or "yyyy/mm/dd" (Wyk).
std::string date_text(const std::string& yyyymmdd, char between) {
    // Padding to eight characters keeps the substr calls below from throwing on a short date:
    // "1987" gives the year followed by two blank pairs.
    const std::string d = yyyymmdd + std::string(8 > yyyymmdd.size() ? 8 - yyyymmdd.size() : 0, ' ');
    return d.substr(0, 4) + between + d.substr(4, 2) + between + d.substr(6, 2);
}

// Gives one digit for whatever comes in; 7 becomes '7', while -1 and 12 both become '0'.
char code_digit(int16_t code) {
    return code >= 0 && code <= 9 ? static_cast<char>('0' + code) : '0';
}

// Puts CR LF between lines but not after the last. Empty lines are kept, so a blank field still
// takes a line in the hint.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += lines[i];
    }
    return out;
}

}  // namespace

// A kind outside 2 to 6 gives nothing, which PrepareScreenPlot turns into an exception.
std::optional<InventoryLayout> inventory_layout(uint8_t database_kind) {
    switch (database_kind) {
        case 2:
        case 3:
        case 4:
            return InventoryLayout::kTrackline;
        case 5:
            return InventoryLayout::kHydrographic;
        case 6:
            return InventoryLayout::kWyk;
        default:
            return std::nullopt;
    }
}

// Walks the points once and remembers the latest line start, so that code 3 can return to it.
// Hydrographic codes 1, 2, 3 at points A, B, C give A "100000", B "200000", C "200000" and then A
// again with "300000". The drawing code goes into the first of the six positions and the other
// five stay "0".
CodeFlags flags_from_codes(const std::vector<CodePoint>& points, InventoryLayout layout,
                           std::string_view number, std::string_view survey_id, bool quiet) {
    CodeFlags out;
    std::optional<FlagPoint> start;
    for (const CodePoint& p : points) {
        char c = '0';
        bool known = true;
        if (layout == InventoryLayout::kWyk) {
            switch (p.code) {
                case 1:
                case 5:
                    c = '1';
                    break;
                case 2:
                case 6:
                case 8:
                    c = '2';
                    break;
                case 3:
                    c = '3';
                    break;
                case 7:
                    c = 'L';  // the last point of a track: "3" without closing
                    break;
                case 4:
                    c = '4';
                    break;
                case 9:
                    c = '9';
                    break;
                default:
                    known = false;
            }
        } else {
            // The range is tested before the conversion because code_digit would turn a code such
            // as 12 into '0' without a sign that it was unknown.
            known = p.code >= 1 && p.code <= 9;
            if (known) c = code_digit(p.code);
        }
        if (!known) {
            // In both layouts the codes that get here lie outside 1 to 9, so the flag is '0' with
            // or without quiet. What quiet changes is that no problem line is added.
            if (quiet) {
                c = code_digit(p.code);
            } else {
                std::string text(number);
                if (layout == InventoryLayout::kHydrographic) text += " " + std::string(survey_id);
                out.problems.push_back(text + " Bad start/stop code: " + std::to_string(p.code));
                c = '0';
            }
        }
        // Leaves before the push, so the end point itself is not part of the result and the points
        // after it are ignored.
        if (c == '9') break;
        FlagPoint f{std::string(1, c) + "00000", p.lat_e4deg, p.lon_e4deg};
        // The flag changes but c stays 'L', which keeps the point out of the closing branch for
        // '3' below.
        if (c == 'L') f.flags[0] = '3';
        // Kept until another '1' replaces it. A closing does not clear it, so two code 3 points in
        // a row both return to the same start.
        if (c == '1') start = f;
        if (c == '3') {
            f.flags[0] = '2';
            out.points.push_back(f);
            // With no start seen yet, the line to the point is added and nothing closes it.
            if (start) {
                FlagPoint closing = *start;
                closing.flags = "300000";
                out.points.push_back(closing);
            }
            continue;
        }
        out.points.push_back(f);
    }
    return out;
}

PlotInventory::PlotInventory(const std::filesystem::path& path, InventoryLayout layout)
    : path_(path), layout_(layout) {
    // One reader is created and the other pointer stays null; the methods below choose their
    // branch by testing trk_ or hyd_, not layout_.
    if (layout == InventoryLayout::kTrackline) {
        trk_ = std::make_unique<trk::InventoryReader>(path, trk::Kind::Trackline);
    } else {
        hyd_ = std::make_unique<hyd::InventoryReader>(
            path, layout == InventoryLayout::kWyk ? hyd::Kind::Wyk : hyd::Kind::Hydrographic);
    }
}

// Defined here because the header just forward-declares the readers, and unique_ptr needs their
// full types to delete them.
PlotInventory::~PlotInventory() = default;

PlotEntry PlotInventory::entry(int32_t loc) {
    PlotEntry e;
    if (trk_) {
        // The whole fixed part has to fit in the file before the reads below, which all take their
        // data from it.
        if (!trk_->contains(loc, 0, trk::INV_SURVEY_ENTRY::kFixedBytes)) {
            throw formats::FormatError(path_.string() + ": entry at location " +
                                       std::to_string(loc) + " lies outside the file");
        }
        const trk::EntryIds ids = trk_->read_ids(loc);
        e.number = ids.vask;
        e.survey_id = trim_right(ids.survey_id);
        e.parameter_codes = trk_->read_parameter_codes(loc);
        e.header = trk_->read_header(loc);
        const trk::EntryLimits l = trk_->read_limits(loc);
        e.north = l.north_deg;
        e.south = l.south_deg;
        e.west = l.west_deg;
        e.east = l.east_deg;
        // One unit is a whole degree, so a north of 52 means 52,000,000 micro-degrees.
        e.limits_unit_udeg = 1'000'000;
        e.first_year = l.first_year;
        e.last_year = l.last_year;
        e.nav_count = l.nav_points;
    } else {
        if (!hyd_->contains(loc, 0, hyd::INV_SURVEY_ENTRY::kFixedBytes)) {
            throw formats::FormatError(path_.string() + ": entry at location " +
                                       std::to_string(loc) + " lies outside the file");
        }
        e.number = hyd_->read_number(loc);
        e.survey_id = trim_right(hyd_->read_survey_id(loc));
        e.parameter_codes = hyd_->read_parameter_codes(loc);
        e.header = hyd_->read_header(loc);
        const hyd::ExtentAndShift x = hyd_->read_extent(loc);
        e.north = x.extent.north_cdeg;
        e.south = x.extent.south_cdeg;
        e.west = x.extent.west_cdeg;
        e.east = x.extent.east_cdeg;
        // One unit is a hundredth of a degree, so a north of 5230 means 52,300,000 micro-degrees,
        // or 52.30 degrees.
        e.limits_unit_udeg = 10'000;
        const hyd::BoxAndYears b = hyd_->read_box(loc);
        e.first_year = b.first_year;
        e.last_year = b.last_year;
        e.nav_count = hyd_->read_nav_summary(loc).nav_points;
    }
    return e;
}

// Returns an empty list, not an error, when the open inventory is hydrographic or Wyk.
std::vector<FlagPoint> PlotInventory::trackline_navigation(int32_t loc) {
    std::vector<FlagPoint> out;
    if (!trk_) return out;
    const int32_t n = trk_->read_limits(loc).nav_points;
    // The sign test has to come first: cast to size_t, a negative count would become a huge byte
    // length.
    if (n < 0 || !trk_->contains(loc, trk::INV_SURVEY_ENTRY::kFixedBytes,
                                 static_cast<size_t>(n) * trk::kRecordBytes)) {
        throw formats::FormatError(path_.string() + ": entry at location " + std::to_string(loc) +
                                   ": navigation count " + std::to_string(n) +
                                   " runs past the end of the file");
    }
    out.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const trk::INV_NAV_RECORD r = trk_->read_nav_record(loc, i);
        // The end record is not stored, so the result can be shorter than the entry's count.
        if (r.flags == trk::kNavEndFlags) break;
        out.push_back({r.flags, r.lat_e4deg, r.lon_e4deg});
    }
    return out;
}

// The counterpart for the other two layouts; it returns an empty list when a trackline inventory
// is open.
std::vector<CodePoint> PlotInventory::coded_navigation(int32_t loc) {
    std::vector<CodePoint> out;
    if (!hyd_) return out;
    for (const hyd::INV_NAV_RECORD& r : hyd_->read_navigation(loc)) {
        out.push_back({r.code, r.lat_e4deg, r.lon_e4deg});
    }
    return out;
}

// The colour word decides how much is said. For kinds 2 to 4, "sour" gives two lines, "plat" adds
// the platform and "surv" adds the rest; hydrographic entries have no hint for "sour", and Wyk
// entries have one for "surv" alone. Another word gives an empty string.
std::string legend_hint(const PlotEntry& e, uint8_t database_kind, std::string_view colour_word) {
    std::vector<std::string> lines;
    const bool sour = colour_word == "sour";
    const bool plat = colour_word == "plat";
    const bool surv = colour_word == "surv";
    if (!sour && !plat && !surv) return {};
    switch (database_kind) {
        case 2:  // ARO88
        case 3:  // trackline
        case 4: {
            lines.push_back(field(e, 2, 1, 18));   // country
            lines.push_back(field(e, 1, 40, 39));  // institution
            if (plat || surv) lines.push_back(field(e, 2, 19, 21));  // platform
            if (!surv) break;
            if (database_kind == 2) {
                lines.push_back(field(e, 3, 1, 78));  // project
                break;
            }
            lines.push_back(field(e, 3, 1, 58));
            lines.push_back("Start:" + date_text(e.header.field(4, 1, 8), ' ') + " " +
                            field(e, 4, 9, 32));
            lines.push_back(" End:" + date_text(e.header.field(4, 41, 8), ' ') + " " +
                            field(e, 4, 49, 30));
            static const std::array<std::string_view, 9> names = {
                "Bathymetry",         "Magnetics",           "Gravity",
                "Single Channel Siesmics", "CDP Seismics",   "Side-scan Sonar",
                "Seismic Refraction", "Multibeam Bathymetry", "Shot-Pt Navigation"};
            // The position in the code string selects the name, so codes starting "105" list
            // "Bathymetry" and "Gravity". Codes past the ninth have no name here and are not
            // looked at.
            for (size_t k = 0; k < names.size() && k < e.parameter_codes.size(); ++k) {
                const char c = e.parameter_codes[k];
                if (c >= '1' && c <= '6') lines.emplace_back(names[k]);
            }
            break;
        }
        case 5:  // hydrographic
            if (sour) break;
            lines.push_back(field(e, 1, 40, 39));  // institution
            lines.push_back(field(e, 2, 19, 21));  // platform
            if (!surv) break;
            lines.push_back(field(e, 3, 1, 29));  // project
            lines.push_back("Start Year:" + e.header.field(3, 59, 4) + " " +
                            "End Year:" + e.header.field(3, 63, 4));
            lines.push_back("Scale:" + field(e, 3, 67, 12));
            break;
        case 6: {  // Wyk
            if (!surv) break;
            lines.push_back("Create Date:" + date_text(e.header.field(1, 34, 8), '/'));
            lines.push_back(field(e, 2, 37, 35));  // platform
            lines.push_back("Project Id:" + field(e, 5, 15, 8));
            lines.push_back("Start:" + date_text(e.header.field(3, 54, 8), '/') + " " + "End:" +
                            date_text(e.header.field(3, 62, 8), '/'));
            lines.push_back("Scale:" + field(e, 3, 70, 9));
            // The number is the one-based position in the parameter codes: the entry with 8 reads
            // index 7. Positions beyond a short code string are skipped.
            static const std::array<std::pair<size_t, std::string_view>, 5> names = {{
                {1, "Shipborne Soundings (single beam)"},
                {8, "Multibeam Bathymetry"},
                {10, "Hydrographic Features"},
                {11, "Lidar"},
                {12, "Altimeter/Satellite Bathymetry"},
            }};
            for (const auto& [k, name] : names) {
                if (k > e.parameter_codes.size()) continue;
                const char c = e.parameter_codes[k - 1];
                if (c >= '1' && c <= '6') lines.emplace_back(name);
            }
            break;
        }
        default:
            break;
    }
    return join(lines);
}

}  // namespace tamvok::frontend
