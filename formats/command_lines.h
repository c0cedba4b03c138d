// The command lines with which the front-end starts the workers, as plain structures: the
// structure turned into the argv a worker is started with (no shell), and the argv read
// back into the structure. The workers' own argument readers decode their arguments through
// the same routines, so what the front-end builds is exactly what the workers parse.
//
// Folder and file-name arguments carry every blank as "?" (a worker turns each "?" back into
// a blank); a worker cuts trailing blanks, so a value cannot end in a blank. Folders are
// kept with one trailing "/" (an empty folder stays empty: the current folder).
//
//   search workers  zidorez, wsearch, tsearch   SearchWorkerArgs   6 arguments
//   header worker   headers                     HeadersWorkerArgs  5 arguments
//   retrieval       ferrow, tisselm             DOWNLOAD_ARGS      14 arguments
//   plot worker     orvelle                     PlotWorkerArgs     8 or 12 arguments
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamvok::formats {

// The "?"-for-blanks rule ------------------------------------------------------------------

// Every blank of a folder or file name as "?", as it goes onto a command line.
std::string blanks_as_queries(std::string_view text);
// Every "?" of an argument as a blank, as a worker reads it.
std::string queries_as_blanks(std::string_view argument);
// A folder argument read back: "?" as blanks, trailing blanks cut, then one trailing "/"
// unless empty. Applied again to its own result it changes nothing.
std::string folder_argument(std::string_view argument);
// A text argument read back: "?" as blanks, trailing blanks cut.
std::string text_argument(std::string_view argument);

// Search workers ---------------------------------------------------------------------------

inline constexpr int kSearchArgumentCount = 6;
// The id type of argument 3.
inline constexpr std::string_view kSurveyIds = "survids";
inline constexpr std::string_view kVaskIds = "vaskids";

// zidorez, wsearch, tsearch: database id, search key, id type, software, inventory and
// work folders. The search reads <work folder><key>.cri and writes into
// <work folder><key>/, which the front-end creates first.
struct SearchWorkerArgs {
    std::string database_id;          // 1: six lower-case letters or digits
    std::string search_key;           // 2: 1-8 of A-Z, 0-9, "_"
    std::string id_type{kSurveyIds};  // 3: "survids" or "vaskids" (tsearch)
    std::string software_folder;      // 4
    std::string inventory_folder;     // 5
    std::string work_folder;          // 6

    // The six arguments, blanks of the folders as "?".
    std::vector<std::string> command_line() const;
    // The arguments read back (further arguments are ignored, as the workers do). Throws
    // FormatError for fewer than six.
    static SearchWorkerArgs from_command_line(std::span<const std::string> args);

    bool operator==(const SearchWorkerArgs&) const = default;
};

// Header worker ----------------------------------------------------------------------------

inline constexpr int kHeadersArgumentCount = 5;
// The output kinds of argument 5.
inline constexpr std::string_view kHeadersList = "LIST";  // the window only
inline constexpr std::string_view kHeadersFile = "FILE";  // the header file only
inline constexpr std::string_view kHeadersBoth = "BOTH";

// headers: search key, software, inventory and work folders, output kind.
struct HeadersWorkerArgs {
    std::string search_key;            // 1
    std::string software_folder;       // 2
    std::string inventory_folder;      // 3
    std::string work_folder;           // 4
    std::string output{kHeadersFile};  // 5: "LIST", "FILE" or "BOTH"

    std::vector<std::string> command_line() const;
    // Throws FormatError for a count other than five.
    static HeadersWorkerArgs from_command_line(std::span<const std::string> args);

    bool operator==(const HeadersWorkerArgs&) const = default;
};

// Retrieval workers ------------------------------------------------------------------------

// Field widths of the arguments. An argument longer than its field is refused.
namespace download_arg_width {
inline constexpr size_t kDataBase = 6;
inline constexpr size_t kSearchKey = 8;
inline constexpr size_t kFolder = 96;  // with its trailing "/"; the search folder too
inline constexpr size_t kFileUser = 48;
inline constexpr size_t kCarter = 16;
inline constexpr size_t kFileStyle = 8;
inline constexpr size_t kFileType = 5;
inline constexpr size_t kFields = 24;
inline constexpr size_t kHDatum = 5;
inline constexpr size_t kParams = 8;
inline constexpr size_t kXyzSign = 10;
inline constexpr size_t kXyzUnits = 10;
}  // namespace download_arg_width

inline constexpr int kDownloadArgumentCount = 14;

// The option words the workers know.
namespace download_word {
inline constexpr std::string_view kCarter = "CARTER";
inline constexpr std::string_view kNoCarter = "NOCARTER";
inline constexpr std::string_view kSingle = "Single";
inline constexpr std::string_view kSurveys = "Surveys";
inline constexpr std::string_view kMultiple = "Multiple";
inline constexpr std::string_view kA77 = "dfA77";
inline constexpr std::string_view kA93 = "dfA93";
inline constexpr std::string_view kB93 = "dfB93";
inline constexpr std::string_view kMID = "dfMID";
inline constexpr std::string_view kXYA = "dfXYA";
inline constexpr std::string_view kXYI = "dfXYI";
inline constexpr std::string_view kXYD = "dfXYD";
inline constexpr std::string_view kXYS = "dfXYS";
inline constexpr std::string_view kC77 = "dfC77";  // Tisselm only
inline constexpr std::string_view kZUV00 = "ZUV00";
inline constexpr std::string_view kZUV06 = "ZUV06";
inline constexpr std::string_view kZUV31 = "ZUV31";
inline constexpr std::string_view kAllParams = "11111111";
inline constexpr std::string_view kNegative = "siNEGATIVE";
inline constexpr std::string_view kPositive = "siPOSITIVE";
inline constexpr std::string_view kMeters = "duMETERS";
inline constexpr std::string_view kFeet = "duFEET";
inline constexpr std::string_view kFathoms = "duFATHOMS";
inline constexpr std::string_view kNotUsed = "NOTUSED";
}  // namespace download_word

enum class FileStyleKind { kSingle, kSurveys, kMultiple };
enum class FileTypeKind { kA77, kA93, kB93, kMID, kXYA, kXYI, kXYD, kXYS, kC77 };
enum class DatumKind { kZUV00, kZUV06, kZUV31 };
enum class DepthSign { kNegative, kPositive };
enum class DepthUnit { kMeters, kFeet, kFathoms };

// The option words as kinds; nothing for a word the workers do not know.
std::optional<FileStyleKind> file_style_kind(std::string_view word);
std::optional<FileTypeKind> file_type_kind(std::string_view word);
std::optional<DatumKind> datum_kind(std::string_view word);
std::optional<DepthSign> depth_sign_kind(std::string_view word);
std::optional<DepthUnit> depth_unit_kind(std::string_view word);

// Arguments 7 to 14 as the front-end keeps them, with its starting values. Words are kept
// exactly as given (no padding).
struct TDownloadOptions {
    std::string FileStyle{download_word::kSingle};
    std::string FileType{download_word::kA77};
    std::string Fields = std::string(download_arg_width::kFields, '1');
    std::string HDATUM{download_word::kZUV00};
    std::string Params{download_word::kAllParams};
    std::string Carter{download_word::kNoCarter};
    std::string xyzSign{download_word::kNegative};
    std::string xyzUnits{download_word::kMeters};

    // The words as kinds; nothing for a word the workers do not know.
    std::optional<FileStyleKind> file_style() const;
    std::optional<FileTypeKind> file_type() const;
    std::optional<DatumKind> datum() const;
    std::optional<DepthSign> sign() const;
    std::optional<DepthUnit> unit() const;

    bool operator==(const TDownloadOptions&) const = default;
};

// The fourteen arguments. Folders are kept with one trailing "/" (an empty folder stays
// empty, the current folder); texts without padding.
struct DOWNLOAD_ARGS {
    std::string DataBase;                           // 1: database id, lower case
    std::string SearchKey;                          // 2
    std::string PathSoft;                           // 3: software folder
    std::string PathWork;                           // 4: work folder, holds <key>.mgn
    std::string PathUser;                           // 5: output folder
    std::string FileUser{download_word::kNotUsed};  // 6: output file name of "Single"
    TDownloadOptions options;                       // 7-14

    // The command line as the front-end sends it, every blank of the folder and file-name
    // arguments sent as "?".
    std::vector<std::string> command_line() const;
    // The fourteen arguments read back: "?" as blanks, trailing blanks cut, folders with
    // one trailing "/". Words are taken as given (the workers check them). Throws
    // FormatError for a count other than fourteen.
    static DOWNLOAD_ARGS from_command_line(std::span<const std::string> args);

    bool operator==(const DOWNLOAD_ARGS&) const = default;
};

// Plot worker -----------------------------------------------------------------------------

inline constexpr int kPlotArgumentCount = 8;
inline constexpr int kPlotArgumentCountWithLimits = 12;

// Field widths with which the plot worker reads its arguments.
namespace plot_arg_width {
inline constexpr size_t kSearchKey = 8;
inline constexpr size_t kFolder = 96;
inline constexpr size_t kFraming = 4;
inline constexpr size_t kColour = 4;
inline constexpr size_t kParameter = 12;
inline constexpr size_t kLatitude = 7;   // north, south
inline constexpr size_t kLongitude = 8;  // west, east
}  // namespace plot_arg_width

// Framing words (argument 6): one frame, a frame per source, platform or survey, a frame
// per survey with the survey's own limits.
namespace plot_framing {
inline constexpr std::string_view kSingle = "SING";
inline constexpr std::string_view kSource = "SOUR";
inline constexpr std::string_view kPlatform = "PLAT";
inline constexpr std::string_view kSurvey = "SURV";
inline constexpr std::string_view kSurveyLimits = "SLIM";
}  // namespace plot_framing

// Colour words (argument 7): every track in pen 1, or a new pen per source, platform or
// survey.
namespace plot_colour {
inline constexpr std::string_view kMono = "mono";
inline constexpr std::string_view kSource = "sour";
inline constexpr std::string_view kPlatform = "plat";
inline constexpr std::string_view kSurvey = "surv";
}  // namespace plot_colour

// The plot limits of arguments 9-12, degrees. On the command line each is written in fixed
// notation with three decimals; an east limit above 180 marks a plot across 180 degrees.
struct PlotLimits {
    double north_deg = 0;
    double south_deg = 0;
    double west_deg = 0;
    double east_deg = 0;

    // From the front-end's micro-degrees.
    static PlotLimits from_udeg(int32_t north_udeg, int32_t south_udeg, int32_t west_udeg,
                                int32_t east_udeg);

    bool operator==(const PlotLimits&) const = default;
};

// A limit as it goes onto the command line: degrees in fixed notation, three decimals
// ("-12.346", "359.000").
std::string plot_limit_argument(double deg);
// A limit read back as the plot worker reads it: the argument cut to its field width, "?"
// as blanks, then a real (an explicit decimal point honoured; no implied decimals).
// Nothing when the field does not read as a number.
std::optional<double> plot_limit_from_argument(std::string_view argument, size_t width);

// orvelle: search key, software, inventory, work and coastline folders, framing word,
// colour word, parameter word, and optionally the four limits.
struct PlotWorkerArgs {
    std::string search_key;                      // 1
    std::string software_folder;                 // 2
    std::string inventory_folder;                // 3
    std::string work_folder;                     // 4
    std::string coast_folder;                    // 5
    std::string framing{plot_framing::kSingle};  // 6: SING, SOUR, PLAT, SURV, SLIM
    std::string colour{plot_colour::kMono};      // 7: mono, sour, plat, surv
    std::string parameter;                       // 8: "NAVIGATION", "BATHYMETRY", ...
    std::optional<PlotLimits> limits;            // 9-12 when given

    // Eight arguments, or twelve with the limits; blanks of the folders as "?".
    std::vector<std::string> command_line() const;
    // The eight or twelve arguments read back: texts with "?" as blanks and trailing blanks
    // cut (not cut to their fields), folders with one trailing "/", limits read as
    // plot_limit_from_argument does. Framing, colour and parameter words are taken as
    // given. Throws FormatError for another count or a limit that does not read as a
    // number.
    static PlotWorkerArgs from_command_line(std::span<const std::string> args);

    bool operator==(const PlotWorkerArgs&) const = default;
};

}  // namespace tamvok::formats
