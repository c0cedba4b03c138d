// Chart-sheet plots (IHO B5 publication): the GEBCO sheets and British Admiralty charts that
// a trackline survey's navigation touches, from the box files gbco.grp and brad.grp kept in
// the inventory folder, and the block that names the survey and lists them beside the map.
//
// Box file: a heading line, then groups: a group line (sheet or chart id in columns 1-4,
// name in 6-29) followed by its box lines (north 1-7, south 8-14, west 15-22, east 23-30,
// degrees with three decimals); a box line whose north is above 98 ends the group. A box
// whose east is below its west lies across 180 degrees.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/header_set.h"
#include "orvelle/plot_inventory.h"
#include "orvelle/ps_output.h"

namespace tamvok::orvelle {

inline constexpr std::string_view kGebcoBoxFile = "gbco.grp";
inline constexpr std::string_view kAdmiraltyBoxFile = "brad.grp";

struct ChartBox {
    std::string id;  // 4 characters
    double north = 0;
    double south = 0;
    double west = 0;
    double east = 0;
    // True when the point lies in the box (edges included).
    bool contains(double lat, double lon) const;
};

struct ChartGroup {
    std::string id;    // 4 characters
    std::string name;  // 24 characters
};

struct ChartBoxFile {
    std::string heading;
    std::vector<ChartGroup> groups;
    std::vector<ChartBox> boxes;  // in file order, each with its group's id
};

// Reads a box file. Throws formats::FormatError naming the file and the line for a file
// that cannot be read or a box line that does not hold its numbers.
ChartBoxFile read_chart_box_file(const std::filesystem::path& path);
// The same from the file's lines.
ChartBoxFile parse_chart_box_file(const std::vector<std::string>& lines, const std::string& where);

// What the survey touches: GEBCO sheets in character order, Admiralty charts by number.
struct ChartsFound {
    std::vector<std::string> gebco;
    std::vector<std::string> admiralty;
};

// The numeric order value of an Admiralty chart id: its characters (blanks ignored) read
// as a number, else its first character as a digit plus the character code of its second /
// 100; nothing when neither reads.
std::optional<double> admiralty_order_value(std::string_view id);

// Walks the navigation points: every GEBCO box containing a point adds its sheet; of the
// Admiralty boxes only the first (in file order) containing the point adds its chart. Then
// sorts both lists. Throws std::runtime_error with "Error in Brit Adm sort!" or "Error in
// brit adm sort!" for an Admiralty id the sort cannot read.
ChartsFound GRPCHK(const std::vector<ChartBox>& gebco, const std::vector<ChartBox>& admiralty,
                   const std::vector<NavPoint>& navigation);

// The texts of the chart block of a survey.
struct ChartBlockTexts {
    formats::HEADER_RECORD_SET header;
    std::string source;     // 24
    std::string platform;   // 21
    std::string survey_id;  // 8
    int first_year = 0;
    int last_year = 0;
};

// The day or month of a date's two characters: blank for "99" or "00".
std::string date_part(std::string_view two);

// The block beside the map of a chart-sheet frame.
void write_chart_block(PsWriter& ps, const ChartBlockTexts& texts, const ChartsFound& found);

}  // namespace tamvok::orvelle
