/*
 * Builds an HTML page from one survey header by walking a constant array of cells. A short-lived
 * PageWriter appends finished lines to one vector: head and style first, then the tables, then the
 * closing note. Neighbouring cells with the same header line number become one HTML table, so the
 * array order is the page order. Header text is escaped where it is read, while captions go in as
 * ready markup. The writer gives its lines away at the end, so it serves for one page.
 */
#include "worker_utilities/marbrin/header_pages.h"

#include <span>

#include "formats/fields.h"

namespace tamvok::utilities::marbrin {

namespace {

// One cell of a page table: its caption (HTML, nullptr for a table without a caption row)
// and width, and what its field shows.
struct PageCell {
    // Tells PageWriter where the field row gets its text. kColumns has no case of its own in
    // field_text and takes the default branch; kEmpty is handled in line_table and kDocumentation
    // in tables, so neither needs text from field_text.
    enum Kind {
        kFixed,          // the fixed text
        kColumns,        // columns first..last of the table's header line
        kEmpty,          // an empty cell without a tooltip
        kOverrideCode,   // columns first..last, or the record datum's code
        kOverrideName,   // columns first..last, or the record datum's name
        kDocumentation,  // the table shows this and every later line whole
    };
    // Header line number from 1. tables() also uses it as the grouping key, so the cells of one
    // line must stand next to each other in the array.
    int line;
    // Written to the page without escaping, which lets a caption hold an entity or a div. Within
    // one line either every cell has a caption or none has, because line_table tests only the
    // first.
    const char* caption;
    // Width in pixels of the caption cell; the field cell below it carries no width of its own.
    int width;
    Kind kind;
    // Columns count from 1 and both ends belong to the field: 2 to 9 is the eight-character survey
    // id. They are 0 in cells that do not read the header.
    int first;
    int last;
    // Read only for kFixed, and escaped in field_text, so it is plain text.
    std::string_view fixed;
    // Plain text, escaped by field_cell. The MGD77 gravity tooltip holds double quotes, for
    // instance, which would otherwise end the title attribute early.
    std::string_view tooltip;
};

// Goes on every documentation row of both page kinds; the tooltip in the kDocumentation cell
// itself is not read.
constexpr std::string_view kDocumentationTooltip =
    "Information about the survey not found in the Header fields, or where Header fields are "
    "inadequate";

// HYD93 pages, in table order.
constexpr PageCell kHyd93Cells[] = {
    {1, "&nbsp;", 10, PageCell::kFixed, 0, 0, "4", "Record type of HYD93 Header equals 4"},
    {1, "Surv Id", 66, PageCell::kColumns, 2, 9, "",
     "Survey Identifier assigned by Contributing Institution"},
    {1, "Format", 42, PageCell::kFixed, 0, 0, "HYD93", "Tamvok HYD93 Format Acronym"},
    {1, "Vask Id", 66, PageCell::kColumns, 15, 22, "",
     "Unique 8-character id assigned by Vask to each survey"},
    {1, "&nbsp;", 34, PageCell::kEmpty, 0, 0, "", ""},
    {1, "Params", 42, PageCell::kColumns, 27, 31, "",
     "Parameters collected:S=Bathymetric Soundings, F=Hydro Features"},
    {1, "Create Date", 66, PageCell::kColumns, 32, 39, "",
     "Date (YYYYMMDD) when digital data records were last altered"},
    {1, "Source Institution", 314, PageCell::kColumns, 40, 78, "",
     "Institution, agency or other group which contributed the data"},
    {2, "Country", 149, PageCell::kColumns, 1, 18, "",
     "Country which originally collected the survey data"},
    {2, "Platform Name", 174, PageCell::kColumns, 19, 39, "",
     "Name(s) of ship, aircraft, etc. which collected the survey data"},
    {2, "Plat Type", 67, PageCell::kColumns, 40, 46, "",
     "Platform Type Code (HYD93 Format), followed by a plain language description"},
    {2, "Chief Hydrographer(s)", 264, PageCell::kColumns, 47, 78, "",
     "Chief Hydrogapher, often the final source for information about the survey"},
    {3, "Project", 240, PageCell::kColumns, 1, 29, "",
     "Collectiong Institution Descriptive Project name for survey"},
    {3, "Type of Survey", 240, PageCell::kColumns, 30, 58, "",
     "Type of survey operation. (e.g. Basic Hydrographic Survey, etc.)"},
    {3, "Strt Yr", 35, PageCell::kColumns, 59, 62, "",
     "Year in which field work was started on this survey"},
    {3, "End Yr", 35, PageCell::kColumns, 63, 66, "",
     "Year in which field work was completed for this survey"},
    {3, "Scale of Survey", 100, PageCell::kColumns, 67, 78, "",
     "Scale of the survey, usually a ratio.  If not, assume 1:number"},
    {4, "Area (General) of Survey", 221, PageCell::kColumns, 1, 26, "",
     "General area survey is in. (e.g. Gulf of Mexico)"},
    {4, "Area (Specific) of Survey", 441, PageCell::kColumns, 27, 78, "",
     "Specific location of this survey. (e.g. Missippi to Texas, Continental Shelf)"},
    {5, "Quality of Survey Description", 356, PageCell::kColumns, 1, 42, "",
     "Description of quality of survey work (e.g. Adequate, complete)"},
    {5, "Processing Status Description", 306, PageCell::kColumns, 43, 78, "",
     "Status of survey work when this data was supplied (e.g. Evaluated, inspected, approved)"},
    {6, "Position Determination", 666, PageCell::kColumns, 1, 78, "",
     "Navigation methods used, navigation instrumentation.(e.g. Satellite, NAVSTAR GPS System)"},
    {7, "Code", 43, PageCell::kOverrideCode, 1, 5, "",
     "Horizontal datum code (HYD93 Format) to which the geographic positions of this file are "
     "referenced"},
    {7, "Horizontal Datum of Records", 283, PageCell::kOverrideName, 6, 39, "",
     "Horizontal datum to which the geographic positions of this file are referenced"},
    {7, "Code", 43, PageCell::kColumns, 40, 44, "",
     "Horizontal datum code (HYD93 Format) to which the geographic positions of orignal survey are "
     "referenced"},
    {7, "Original Horizontal Datum", 283, PageCell::kColumns, 45, 78, "",
     "Horizontal datum to which the geographic positions of original survey are referenced"},
    {8, "code", 24, PageCell::kColumns, 1, 2, "",
     "Vertical Datum Code (HYD93 Format) to which the sounding data is referenced"},
    {8, "Vertical Datum", 454, PageCell::kColumns, 3, 53, "",
     "Vertical Datum to which the sounding data is referenced"},
    {8, "tide", 20, PageCell::kColumns, 54, 57, "",
     "Tide range over the survey area, in meters (explicit decimal)"},
    {8, "Original Sounding Units", 153, PageCell::kColumns, 58, 78, "",
     "Units used for soundings during original field work (e.g. fathoms and feet)"},
    {9, "Sounding Method", 666, PageCell::kColumns, 1, 78, "",
     "Methods used to determine soundings (e.g. Digital Echo Sounder)"},
    {10, "c", 10, PageCell::kColumns, 1, 1, "",
     "Code for Sound Velocity Correction "
     "0=Undetermined,1=Corrected,2=Uncorrected(1463m/s),3=Uncorrected(1500m/s),4=UncorrectedCode "
     "for sound velocity correction (e.g. 1=Corrected)"},
    {10, "Sound Velocity Correction", 652, PageCell::kColumns, 2, 78, "",
     "Sound correction procedures used (e.g. Corrected, Carters Tables)"},
    {11, "Data Processing Methodology", 666, PageCell::kColumns, 1, 78, "",
     "Methods used to process this survey (e.g. Smooth sheets digitized by Z.U.V.)"},
    {12, "Format of Data Records", 431, PageCell::kFixed, 0, 0,
     "SURV,LAT,LON,VAL,TYP,CCODE(A8,F9.6,F10.6,F6.1,I1,I3)",
     "Format of the HYD93 Standard data records, as described using standard Fortran edit "
     "descriptors"},
    {12, "Top Lat", 56, PageCell::kColumns, 53, 58, "",
     "Top-most latitude boundary of the survey, in hundredths of degrees"},
    {12, "Bottom Lat", 56, PageCell::kColumns, 59, 64, "",
     "Bottom-most latitude boundary of the survey, in hundredths of degrees"},
    {12, "Left Lon", 53, PageCell::kColumns, 65, 71, "",
     "Left-most longitude boundary of the survey, in hundredths of degrees"},
    {12, "Right Lon", 53, PageCell::kColumns, 72, 78, "",
     "Right-most longitude boundary of the survey, in hundredths of degrees"},
    {13, "<div align=\"center\">Additional Documentation</div>", 666, PageCell::kDocumentation, 1,
     78, "", ""},
};

// MGD77 pages, in table order.
constexpr PageCell kMgd77Cells[] = {
    {1, "&nbsp;", 10, PageCell::kFixed, 0, 0, "4", "Record type of MGD77 Header equals 4"},
    {1, "Surv Id", 66, PageCell::kColumns, 2, 9, "",
     "Survey Identifier assigned by Contributing Institution"},
    {1, "Format", 42, PageCell::kFixed, 0, 0, "MGD77", "Tamvok MGD77 Format Acronym"},
    {1, "Vask Id", 66, PageCell::kColumns, 15, 22, "",
     "Unique 8-character id assigned by Vask to each survey"},
    {1, "&nbsp;", 34, PageCell::kEmpty, 0, 0, "", ""},
    {1, "Params", 42, PageCell::kColumns, 27, 31, "",
     "Parameters: Bathymetric,Magnetics,Gravity,H.R.Seis,D.P.Seis: 0=unspecified,1=NOT "
     "surveyed,3=Surveyed, not in file,5=Surveyed, in file"},
    {1, "Create Date", 66, PageCell::kColumns, 32, 39, "",
     "Date (YYYYMMDD) when digital data records were last altered"},
    {1, "Contributing Institution", 314, PageCell::kColumns, 40, 78, "",
     "Institution, agency or other group which contributed the data"},
    {2, "Country", 149, PageCell::kColumns, 1, 18, "",
     "Country which originally collected the survey data"},
    {2, "Platform Name", 174, PageCell::kColumns, 19, 39, "",
     "Name(s) of ship, aircraft, etc. which collected the survey data"},
    {2, "Plat Type", 67, PageCell::kColumns, 40, 46, "",
     "Platform Type Code (MGD77 Format), followed by a plain language description"},
    {2, "Chief Hydrographer(s)", 264, PageCell::kColumns, 47, 78, "",
     "Chief Scientist, often the final source for information about the survey"},
    {3, "Project, Cruise and Leg", 491, PageCell::kColumns, 1, 58, "",
     "Collectiong Institution Descriptive Project name for survey"},
    {3, "Funding", 173, PageCell::kColumns, 59, 78, "",
     "Source of funds for data collection and data reduction"},
    {4, "Date", 68, PageCell::kColumns, 1, 8, "",
     "Starting date of this survey formatted as YYYYMMDD (Year,Month,Day)"},
    {4, "Departure Port", 267, PageCell::kColumns, 9, 40, "",
     "Sarting place of survey, including city and country if known"},
    {4, "Date", 68, PageCell::kColumns, 41, 48, "",
     "Ending date of this survey formatted as YYYYMMDD (Year,Month,Day)"},
    {4, "Arrival Port", 250, PageCell::kColumns, 49, 78, "",
     "Ending place of survey, including city and country if known"},
    {5, "Navigation Instrumentation", 333, PageCell::kColumns, 1, 40, "",
     "Instrumentation used to determine geographic (lat/lon) position. (e.g. "
     "Sattelite/Loran-A/Sextant)"},
    {5, "Geodetic Datum / Position Determination Method", 329, PageCell::kColumns, 41, 78, "",
     "Geographic datum used, and method of determining geographic position.(e.g. WGS84/PRIM:SAT, "
     "SEC:LORAN A)"},
    {6, "Bathymetry Instrumentation", 333, PageCell::kColumns, 1, 40, "",
     "Instrument(s) used in aquisition of bathymetry, including frequency, beam width and sweep "
     "speed"},
    {6, "Additonal Forms of Bathymetry Data", 329, PageCell::kColumns, 41, 78, "",
     "Additional forms bathymetry data available, not necessarily at Vask. (e.g. microfilm, analog "
     "strip)"},
    {7, "Magnetics Instrumentation", 333, PageCell::kColumns, 1, 40, "",
     "Instrument(s) used in aquisition of magnetics, including specifications and model (e.g. "
     "Proton Mag GEOMETRICS G-801)"},
    {7, "Additonal Forms of Magnetics Data", 329, PageCell::kColumns, 41, 78, "",
     "Additional forms magnetics data available, not necessarily at Vask. (e.g. microfilm, analog "
     "strip)"},
    {8, "Gravity Instrumentation", 333, PageCell::kColumns, 1, 40, "",
     "Instrument(s) used in aquisition of gravity, including specifications and model (e.g., \"L "
     "and R S-26\")"},
    {8, "Additonal Forms of Gravity Data", 329, PageCell::kColumns, 41, 78, "",
     "Additional forms gravity data available, not necessarily at Vask. (e.g. microfilm, analog "
     "strip)"},
    {9, "Seismic Instrumentation", 333, PageCell::kColumns, 1, 40, "",
     "Instrument(s) used in aquisition of seismics, including sound source, filters and number of "
     "channels. (e.g., \"1700 cu. in., AIRGUN, 8-62 Hz, 36 CHANNELS\")"},
    {9, "Formats of Seismic Data", 329, PageCell::kColumns, 41, 78, "",
     "Formats in which the seismic data was saved (e.g. digital SEG-Y, Sections on microfilm)"},
    {10, "Data Format Description (in Fortran)", 667, PageCell::kColumns, 1, 78, "",
     "Format of MGD77 Standard data records, as described using standard Fortran edit "
     "descriptors."},
    {11, "Data Format Description, continued", 290, PageCell::kColumns, 1, 40, "",
     "Format of MGD77 Standard data records, continued, as described using standard Fortran edit "
     "descriptors"},
    {11, "Top Lat", 42, PageCell::kColumns, 41, 43, "",
     "Top-most latitude boundary of the survey, in degrees"},
    {11, "Bot Lat", 39, PageCell::kColumns, 44, 46, "",
     "Bottom-most latitude boundary of the survey, in degrees"},
    {11, "Left Lon", 46, PageCell::kColumns, 47, 50, "",
     "Left-most longitude boundary of the survey, in degrees"},
    {11, "Right Lon", 51, PageCell::kColumns, 51, 54, "",
     "Right-most longitude boundary of the survey, in degrees"},
    {11, "&nbsp;", 182, PageCell::kColumns, 55, 78, "", "This field is unused"},
    {12, "d-rate", 35, PageCell::kColumns, 1, 3, "",
     "General or averaged rate, in tenths of minutes, that bathymetry records appear in the file."},
    {12, "Sampling Rate", 98, PageCell::kColumns, 4, 15, "",
     "Rate instrument sampled the data at, in number of soundings per second (e.g. 1/second)"},
    {12, "snd vel", 42, PageCell::kColumns, 16, 20, "",
     "Sound velocity used, in meters per second. (e.g. 14630 for 800 fathoms/sec, or 15000 for "
     "1500 meters/sec)"},
    {12, "d-co", 26, PageCell::kColumns, 21, 22, "",
     "Vertical bathymetric datum code (MGD77 Format) to which data is referenced."},
    {12, "Interpolation scheme", 450, PageCell::kColumns, 23, 78, "",
     "Description of interpolation method used in processing bathymetry, if some records "
     "interpolated"},
    {13, "d-rate", 26, PageCell::kColumns, 1, 3, "",
     "General or averaged rate, in tenths of minutes, that magnetics records appear in the file."},
    {13, "s.r", 18, PageCell::kColumns, 4, 5, "",
     "Rate instrument sampled the data at, in seconds (e.g. 03 represents a pulse (sample) rate of "
     "every 3 sec)"},
    {13, "t-dist", 34, PageCell::kColumns, 6, 9, "",
     "In meters. Distance from navigation reference to [leading] sensor"},
    {13, "depth", 42, PageCell::kColumns, 10, 14, "",
     "Average or estimated depth of magnetics sensor in tenths of meters. Airborne mag uses "
     "negative values for altitude."},
    {13, "s.sep", 26, PageCell::kColumns, 15, 17, "",
     "When 2 magnetics sensors deployed, distance in meters between the sensors"},
    {13, "code", 22, PageCell::kColumns, 18, 19, "",
     "Reference Field code (MGD77 Format) used to determine residual magnetics value."},
    {13, "Reference Field", 98, PageCell::kColumns, 20, 31, "",
     "Reference Field used to determine residual magnetics value."},
    {13, "Method of deriving Residual Field", 378, PageCell::kColumns, 32, 78, "",
     "Procedure used in applying Reference Field to derive Residual Field values."},
    {14, "d.rate", 26, PageCell::kColumns, 1, 3, "",
     "General or averaged rate, in tenths of minutes, that gravity records appear in the file."},
    {14, "s.r", 18, PageCell::kColumns, 4, 5, "",
     "Rate instrument sampled the data at, in seconds (if continuous, set to 00)"},
    {14, "c", 10, PageCell::kColumns, 6, 6, "",
     "Gravity Formula code (MGD77 Format) used to define gravity values"},
    {14, "theoretical grav. formula", 138, PageCell::kColumns, 7, 23, "",
     "Gravity Formula used to define gravity values"},
    {14, "c", 12, PageCell::kColumns, 24, 24, "",
     "Gravity Reference System code (MGD77 Format) used to determine base gravity values"},
    {14, "Reference System", 131, PageCell::kColumns, 25, 40, "",
     "Gravity reference System used to determine base gravity values"},
    {14, "Corrections Applied", 306, PageCell::kColumns, 41, 78, "",
     "Drift, tare and bias corrections applied since departure (e.g. +0.075 mgal per day)"},
    {15, "Dep. Grav", 66, PageCell::kColumns, 1, 7, "",
     "Beginning (network) gravity value at sea level in tenths of mgals"},
    {15, "Departure Base Station Description", 269, PageCell::kColumns, 8, 40, "",
     "Beginning station description, including station identifier"},
    {15, "Arr. Grav", 66, PageCell::kColumns, 41, 47, "",
     "Ending (network) gravity value at sea level in tenths of mgals"},
    {15, "Arrival Base Station Description", 251, PageCell::kColumns, 48, 78, "",
     "Ending station description, including station identifier"},
    {16, "#ids", 24, PageCell::kColumns, 1, 2, "",
     "Number of 10-Degree Identifiers (MGD77 Format) for this Survey"},
    {16, "<div align=\"center\">10 Degree Area Identifiers</div>", 634, PageCell::kColumns, 3, 78,
     "",
     "Series of four-digit global area identifiers (MGD77 Format) representing specific 10x10 "
     "degree areas"},
    {17, nullptr, 0, PageCell::kColumns, 1, 78, "",
     "Series of four-digit global area identifiers (MGD77 Format) representing specific 10x10 "
     "degree areas"},
    {18, "<div align=\"center\">Additional Documentation</div>", 666, PageCell::kDocumentation, 1,
     78, "", ""},
};

// Widths of the "Seq" captions by table (its first header line); 20 for the others.
int sequence_caption_width(PageKind kind, int line) {
    if (kind == PageKind::kHyd93) {
        switch (line) {
            case 1:
                return 18;
            case 7:
                return 22;
            case 8:
                return 23;
            case 12:
                return 21;
            default:
                return 20;
        }
    }
    switch (line) {
        case 1:
        case 3:
        case 13:
            return 18;
        case 10:
        case 11:
        case 12:
            return 19;
        case 4:
        case 14:
            return 21;
        case 15:
        case 16:
            return 22;
        default:
            return 20;
    }
}

std::string two_digits(int n) {
    return formats::format_zero(n, 2);
}

// Puts the caption in as it stands, since several captions are themselves HTML. Only the constant
// cell tables and the word Seq are passed here; header text would have to be escaped first.
std::string caption_cell(int width, std::string_view caption) {
    return "<td width=\"" + std::to_string(width) + "\" class=\"head\">" + std::string(caption) +
           "</td>";
}

// Escapes the tooltip but not the text, because the text must arrive as finished HTML: field_text,
// columns and two_digits deliver it so. Escaping it here would turn the entity of a blank field
// into visible characters.
std::string field_cell(std::string_view tooltip, std::string_view text) {
    return "<td class=\"dat\"><span title=\"" + escape_html(tooltip) + "\">" + std::string(text) +
           "</span></td>";
}

// Collects one page for one header. lines() fixes the order of the parts; the private methods only
// append to lines_ or return text, so tags opened in one method and closed in another depend on
// that order.
class PageWriter {
  public:
    // Keeps references to header and datum, so both must outlive the writer. A datum passed as the
    // default std::nullopt is a temporary of the caller's expression; it still exists because
    // header_page_lines finishes the page before it returns.
    PageWriter(const formats::HEADER_RECORD_SET& header, PageKind kind,
               const std::optional<RecordDatum>& datum)
        : header_(header), kind_(kind), datum_(datum) {}

    // Call it once per writer: the last step moves lines_ out, and nothing refills it.
    std::vector<std::string> lines() {
        const std::string type = this->type();
        const std::string_view address =
            kind_ == PageKind::kHyd93 ? kHyd93FormatAddress : kMgd77FormatAddress;
        const std::string trimmed_id = escape_html(formats::trim(header_.field(1, 2, 8)));
        put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
            "\"http://www.w3.org/TR/html4/loose.dtd\">");
        put("<html lang=\"en\">");
        put("<head>");
        // escape_html passes bytes above 127 through unchanged, so this charset decides how a
        // browser reads accented letters from the header.
        put("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">");
        put("<title>Tamvok " + type + " Header Meta-data for Survey " + trimmed_id + "</title>");
        put("<style type=\"text/css\">");
        // The style rules stand within an HTML comment, closed after the last rule, so that a
        // browser without style sheets does not show them as text.
        put("<!--");
        put("h1 {color: navy; font-family: verdana, arial, helvetica, sans-serif; font-size: "
            "19px;}");
        put("h2 {color: navy; font-family: verdana, arial, helvetica, sans-serif; font-size: "
            "17px;}");
        put("h3 {color: navy; font-family: verdana, arial, helvetica, sans-serif; font-size: "
            "17px; font-style: italic;}");
        put("h4 {color: navy; font-family: verdana, arial, helvetica, sans-serif; font-size: "
            "15px;}");
        put("h5 {color: navy; font-family: verdana, arial, helvetica, sans-serif; font-size: "
            "12px;}");
        put("h6 {color: navy; font-family: verdana, arial, helvetica, sans-serif; font-size: "
            "11px;}");
        put("table.hd {right: auto; left: auto; top: auto; bottom: auto; border: 0px solid; "
            "border-spacing:0px;}");
        // The class names head here and dat below must agree with those written by caption_cell,
        // field_cell and the empty cell in line_table, or the cells lose their layout.
        put("td.head {height:24px; vertical-align:bottom; padding:0px; font:11px arial, "
            "helvetica sans-serif; font-style: italic; text-align:left; color:#000099; "
            "border:0px solid #ddddee; background:#ffffff;}");
        put("td.dat {vertical-align:top; padding:0px; font:14px \"Courier New\", Courier, mono; "
            "text-align:left; border:2px solid #ddddee; background:#ffffff;}");
        put("-->");
        put("</style>");
        put("</head>");
        put("<body bgcolor=\"#FFFFFF\">");
        put(std::string("<div align=\"center\"><h3>") +
            (kind_ == PageKind::kHyd93 ? "Zuv Survey " : "Survey ") + trimmed_id + " - <a href=\"" +
            std::string(address) + "\">" + type + " Format</a> Header</h3></div>");
        tables();
        // The link text leaves out the scheme. In an address that begins with http the separator
        // is found at index 4, and 4 + 3 = 7 characters are dropped; without a separator the
        // address is shown whole.
        std::string_view shown = address;
        const size_t scheme = shown.find("://");
        if (scheme != std::string_view::npos) shown.remove_prefix(scheme + 3);
        put("<p align=\"center\">Note: You can find the comnplete <i>" + type +
            " Format Specification</i>, including all code descriptions, at <a href=\"" +
            std::string(address) + "\">" + std::string(shown) + "</a></p>");
        put("</body></html>");
        // A member is not moved automatically on return, so without std::move the whole vector
        // would be copied.
        return std::move(lines_);
    }

  private:
    // Takes the line by value so that the joined temporaries of the callers are moved, not copied,
    // into the vector. Line ends are added later, in header_page.
    void put(std::string line) { lines_.push_back(std::move(line)); }

    std::string type() const { return kind_ == PageKind::kHyd93 ? "HYD93" : "MGD77"; }

    std::string sequence_cell(int line) const {
        return field_cell(
            "Sequence Number " + two_digits(line) + " in " + type() + " Header Format",
            two_digits(line));
    }

    // Turns an inclusive column range into the start and width that header_.field takes: 40 to 78
    // gives 78 - 40 + 1 = 39 characters. The result is HTML already and must not be escaped again.
    std::string columns(int line, int first, int last) const {
        return page_field_text(header_.field(line, first, last - first + 1));
    }

    // Returns finished HTML on every path, as field_cell requires. The switch decides only between
    // the cell's own text, the replacement datum and the header's columns.
    std::string field_text(const PageCell& cell) const {
        switch (cell.kind) {
            case PageCell::kFixed:
                return escape_html(cell.fixed);
            case PageCell::kOverrideCode:
                // What counts is whether a datum is present, not what it holds: a datum of blanks
                // still hides the header's code and shows an empty field.
                if (datum_) return page_field_text(datum_->code);
                return columns(cell.line, cell.first, cell.last);
            case PageCell::kOverrideName:
                if (datum_) return page_field_text(datum_->name);
                return columns(cell.line, cell.first, cell.last);
            default:
                return columns(cell.line, cell.first, cell.last);
        }
    }

    // Leaves both the table and its first row open; line_table and documentation_table close them.
    // The id goes in unescaped and is made of digits, letters and a hyphen.
    void table_start(const std::string& id) {
        put("<table width=\"696\" border=\"0\" align=\"center\" id=\"" + id + "\">");
        put("<tr>");
    }

    void tables() {
        // The two arrays differ in length and so in type; each is converted to a span explicitly
        // because both sides of the conditional need a common type.
        const std::span<const PageCell> cells = kind_ == PageKind::kHyd93
                                                    ? std::span<const PageCell>(kHyd93Cells)
                                                    : std::span<const PageCell>(kMgd77Cells);
        size_t i = 0;
        while (i < cells.size()) {
            const int line = cells[i].line;
            size_t end = i;
            while (end < cells.size() && cells[end].line == line) ++end;
            const std::span<const PageCell> table = cells.subspan(i, end - i);
            // Only the first cell is tested and passed on, so a kDocumentation cell must be alone
            // on its line. It must also come last in the array, as its table runs through to the
            // final header line.
            if (table.front().kind == PageCell::kDocumentation) {
                documentation_table(table.front());
            } else {
                line_table(line, table);
            }
            i = end;
        }
    }

    // The table of one header line: the caption row (unless it has none) and the field row.
    void line_table(int line, std::span<const PageCell> table) {
        table_start("seq" + two_digits(line));
        if (table.front().caption != nullptr) {
            for (const PageCell& cell : table) put(caption_cell(cell.width, cell.caption));
            // The caption row must have as many cells as the field row below, which ends with
            // sequence_cell.
            put(caption_cell(sequence_caption_width(kind_, line), "Seq"));
            put("</tr><tr>");
        }
        for (const PageCell& cell : table) {
            // An empty cell still takes a place in the row; leaving it out would shift the
            // following fields under the wrong captions.
            if (cell.kind == PageCell::kEmpty) {
                put("<td class=\"dat\">&nbsp;</td>");
            } else {
                put(field_cell(cell.tooltip, field_text(cell)));
            }
        }
        put(sequence_cell(line));
        put("</tr>");
        put("</table>");
    }

    // The free documentation lines from the cell's line to the last: one caption row, one
    // row per line.
    void documentation_table(const PageCell& cell) {
        // With 24 header lines the id is seq13-24 for HYD93 and seq18-24 for MGD77.
        table_start("seq" + two_digits(cell.line) + "-" + two_digits(formats::kHeaderLines));
        put(caption_cell(cell.width, cell.caption));
        put(caption_cell(sequence_caption_width(kind_, cell.line), "Seq"));
        // Every line up to the last gets a row, blank ones too, so HYD93 shows 24 - 13 + 1 = 12
        // rows and MGD77 shows 7.
        for (int line = cell.line; line <= formats::kHeaderLines; ++line) {
            // Closing the previous row first also ends the caption row on the first round; the
            // last row is closed after the loop.
            put("</tr><tr>");
            put(field_cell(kDocumentationTooltip, columns(line, cell.first, cell.last)));
            put(sequence_cell(line));
        }
        put("</tr>");
        put("</table>");
    }

    const formats::HEADER_RECORD_SET& header_;
    PageKind kind_;
    const std::optional<RecordDatum>& datum_;
    std::vector<std::string> lines_;
};

}  // namespace

// Goes through the text once and writes to a new string, so the ampersand of an entity it has just
// written is not escaped again, as could happen with one replacement after another. Control
// characters and bytes above 127 stay as they are.
std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Trailing blanks go before escaping; leading blanks stay. The result for a blank field is itself
// an entity, so this must be the last conversion: a second pass through escape_html would show its
// letters on the page.
std::string page_field_text(std::string_view columns) {
    const std::string_view text = formats::trim_right(columns);
    if (text.empty()) return "&nbsp;";
    return escape_html(text);
}

std::vector<std::string> header_page_lines(const formats::HEADER_RECORD_SET& header, PageKind kind,
                                           const std::optional<RecordDatum>& datum) {
    return PageWriter(header, kind, datum).lines();
}

// Joins the lines into one string with the line ends the file needs, so that the caller can write
// it in one piece; the last line has a line end too.
std::string header_page(const formats::HEADER_RECORD_SET& header, PageKind kind,
                        const std::optional<RecordDatum>& datum) {
    std::string page;
    for (const std::string& line : header_page_lines(header, kind, datum)) page += line + "\r\n";
    return page;
}

}  // namespace tamvok::utilities::marbrin
