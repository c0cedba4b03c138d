/*
 * Parses fixed-column box files into latitude and longitude rectangles, tests a survey's
 * navigation points against them, and writes the matching ids as PostScript text. Control runs
 * from read_chart_box_file through parse_chart_box_file to a flat box list. GRPCHK takes two such
 * lists and returns unique, sorted ids, which write_chart_block lays out in rows. Nothing is kept
 * between calls, so each stage depends solely on its arguments and box order in the file carries
 * through to the result.
 */
#include "orvelle/chart_sheets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"

namespace tamvok::orvelle {

namespace {

using formats::format_a;
using formats::read_real;
using formats::read_text;

// A box line whose north is above this ends its group.
constexpr double kGroupEnd = 98.0;
constexpr size_t kIdsPerRow = 8;

// The linear search keeps ids in the order first met along the track. That order survives the
// later sort wherever two ids have equal keys.
void add_once(std::vector<std::string>& list, const std::string& id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// A y position in three positions, or as many as the value needs.
std::string y_text(int64_t y) {
    // Widening beyond three keeps a longer value whole: 590 takes three positions, while -105
    // takes four because its sign counts.
    return ps_int(y, std::max<int>(3, static_cast<int>(std::to_string(y).size())));
}

// Bubble passes over neighbours, exchanging a pair when the first is greater: a stable
// ordering by the key.
template <typename Key>
void bubble_sort(std::vector<std::string>& list, Key key) {
    // After each pass the greatest remaining key sits at the end, so the inner loop stops one
    // place earlier each time. Writing pass + 1 < size, not pass < size - 1, keeps an empty list
    // from wrapping the unsigned size.
    for (size_t pass = 0; pass + 1 < list.size(); ++pass) {
        bool exchanged = false;
        for (size_t i = 0; i + 1 < list.size() - pass; ++i) {
            if (key(list[i]) > key(list[i + 1])) {
                std::swap(list[i], list[i + 1]);
                exchanged = true;
            }
        }
        // A pass without an exchange proves the list ordered.
        if (!exchanged) break;
    }
}

}  // namespace

bool ChartBox::contains(double lat, double lon) const {
    if (lat < south || lat > north) return false;
    // A box from west 170 to east -170 crosses 180 degrees, so either side is enough: 175 passes
    // the first test and -175 the second. Requiring both would reject each of them.
    if (east < west) return lon >= west || lon <= east;
    return lon >= west && lon <= east;
}

ChartBoxFile parse_chart_box_file(const std::vector<std::string>& lines, const std::string& where) {
    ChartBoxFile file;
    if (!lines.empty()) file.heading = lines.front();
    // The first line is the heading whatever it holds, so parsing starts at the second. Empty
    // input skips the loop and returns an empty result.
    size_t i = 1;
    while (i < lines.size()) {
        // Blank lines are passed over here, between groups. Within a group the inner loop takes
        // every line as a box line or the end mark.
        if (formats::trim(lines[i]).empty()) {
            ++i;
            continue;
        }
        ChartGroup group{read_text(lines[i], 1, 4), read_text(lines[i], 6, 24)};
        file.groups.push_back(group);
        ++i;
        // This loop shares i with the outer one, so the end mark must be stepped over before the
        // break or it would be read as the next group's title. Input that ends inside a group is
        // accepted without an end mark.
        for (; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::string at = where + ": line " + std::to_string(i + 1);
            // North is read and tested before the other limits because an end line needs no more
            // than that one number.
            const std::optional<double> north = read_real(line, 1, 7);
            if (!north) throw formats::FormatError(at + ": north is not a number");
            if (*north > kGroupEnd) {
                ++i;
                break;
            }
            const std::optional<double> south = read_real(line, 8, 7);
            const std::optional<double> west = read_real(line, 15, 8);
            const std::optional<double> east = read_real(line, 23, 8);
            if (!south || !west || !east) {
                throw formats::FormatError(at + ": a box limit is not a number");
            }
            // Copying the group's id into the box lets GRPCHK work without the group list.
            file.boxes.push_back({group.id, *north, *south, *west, *east});
        }
    }
    return file;
}

ChartBoxFile read_chart_box_file(const std::filesystem::path& path) {
    return parse_chart_box_file(formats::read_text_lines(path), path.string());
}

std::optional<double> admiralty_order_value(std::string_view id) {
    std::string digits;
    for (char c : id) {
        if (c != ' ') digits += c;
    }
    double value = 0;
    if (!digits.empty()) {
        const char* end = digits.data() + digits.size();
        auto [ptr, ec] = std::from_chars(digits.data(), end, value);
        // The whole text must be consumed, so "12A" is refused here although 12 parses. The finite
        // test turns away "inf" and "nan", which from_chars accepts; a NaN key would make the
        // ordering comparisons meaningless.
        if (ec == std::errc() && ptr == end && std::isfinite(value)) return value;
    }
    // The fallback reads the original id, blanks included. "12A" gives 1 + 50/100 = 1.5, since '2'
    // has character code 50, while " 12A" starts with a blank and gives nothing.
    if (id.size() >= 2 && id[0] >= '0' && id[0] <= '9') {
        return (id[0] - '0') + static_cast<unsigned char>(id[1]) / 100.0;
    }
    return std::nullopt;
}

ChartsFound GRPCHK(const std::vector<ChartBox>& gebco, const std::vector<ChartBox>& admiralty,
                   const std::vector<NavPoint>& navigation) {
    ChartsFound found;
    for (const NavPoint& n : navigation) {
        for (const ChartBox& box : gebco) {
            if (box.contains(n.lat, n.lon)) add_once(found.gebco, box.id);
        }
        for (const ChartBox& box : admiralty) {
            if (box.contains(n.lat, n.lon)) {
                add_once(found.admiralty, box.id);
                // Stopping at the first match makes file order a priority where boxes overlap.
                break;
            }
        }
    }
    bubble_sort(found.gebco, [](const std::string& id) { return id; });
    // A single id is never compared, so it is returned even when it has no order value.
    if (found.admiralty.size() >= 2) {
        // The first id the passes would meet unreadable is the first of a pair only at the
        // head of the list.
        for (size_t i = 0; i < found.admiralty.size(); ++i) {
            // This check has to come before the sort, whose key dereferences the optional without
            // testing it.
            if (!admiralty_order_value(found.admiralty[i])) {
                throw std::runtime_error(i == 0 ? "Error in Brit Adm sort!"
                                                : "Error in brit adm sort!");
            }
        }
        bubble_sort(found.admiralty,
                    [](const std::string& id) { return *admiralty_order_value(id); });
    }
    return found;
}

std::string date_part(std::string_view two) {
    if (two == "99" || two == "00") return "  ";
    return format_a(two, 2);
}

void write_chart_block(PsWriter& ps, const ChartBlockTexts& t, const ChartsFound& found) {
    const formats::HEADER_RECORD_SET& h = t.header;
    // Labels start at x 1135 and the id rows at 1160, so a row can share its y with the label
    // before it.
    auto line = [&](int64_t y, const std::string& label) {
        ps.line("1135 " + y_text(y) + " m (" + ps_text(label) + ") show");
    };
    const std::string start_day = date_part(h.field(4, 7, 2));
    const std::string start_month = date_part(h.field(4, 5, 2));
    const std::string end_day = date_part(h.field(4, 47, 2));
    const std::string end_month = date_part(h.field(4, 45, 2));
    ps.line("/Times-Roman findfont 14 scalefont setfont");
    line(800, "A:  " + h.field(2, 1, 18));
    line(765, "B:  " + format_a(t.source, 24));
    line(730, "C:  " + format_a(t.platform, 21) + "    " + format_a(t.survey_id, 8));
    line(695, "D:  " + start_day + "/" + start_month + "/" + ps_int(t.first_year, 4) + " - " +
                  end_day + "/" + end_month + "/" + ps_int(t.last_year, 4));
    line(660, "E:  " + h.field(6, 1, 40));
    line(625, "F:  " + h.field(5, 1, 40));
    line(590, "G:");
    auto rows = [&](const std::vector<std::string>& ids, int64_t y, int64_t step) {
        int64_t count = 0;
        for (size_t at = 0; at < ids.size(); at += kIdsPerRow) {
            std::string text;
            // The loop runs to a full row even past the last id, padding with blanks: ten ids give
            // a row of eight, then a row of two ids and six blank places.
            for (size_t k = at; k < at + kIdsPerRow; ++k) {
                text += format_a(k < ids.size() ? ids[k] : "", 4) + "  ";
            }
            ps.line("1160 " + y_text(y - count * step) + " m (" + ps_text(text) + ") show");
            ++count;
        }
        return count;
    };
    const int64_t g_rows = rows(found.admiralty, 590, 20);
    // The second list moves down with the first. Ten ids fill two rows, giving 590 - 40 - 15 =
    // 535; with no ids the label stands at 575.
    const int64_t h_y = 590 - 20 * g_rows - 15;
    line(h_y, "H:");
    rows(found.gebco, h_y, 25);
}

}  // namespace tamvok::orvelle
