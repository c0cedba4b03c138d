/*
 * Converts the parameters of worker programs to command-line arguments and back. Each command_line
 * method fixes an order of arguments that its from_command_line reads by position, so the two must
 * change together. Folders go out with blanks as '?', and text_argument and folder_argument undo
 * this on the way in. The option words of a retrieval stay text and are looked up in the tables
 * below only when their kind is asked for. An argument count that does not fit, or a plot limit
 * that is not a number, throws FormatError.
 */
#include "formats/command_lines.h"

#include <array>
#include <charconv>
#include <utility>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/paths.h"

namespace tamvok::formats {

namespace {

namespace dw = download_word;

// The word must equal a table text exactly, case included; anything else gives nothing, and the
// caller decides what that means.
template <typename Kind, size_t N>
std::optional<Kind> word_kind(std::string_view word,
                              const std::array<std::pair<std::string_view, Kind>, N>& table) {
    for (const auto& [text, kind] : table) {
        if (word == text) return kind;
    }
    return std::nullopt;
}

// The size given here must equal the number of pairs, as in the tables below: a larger one would
// add value-initialised pairs with an empty text, and an empty word would then match one of them.
constexpr std::array<std::pair<std::string_view, FileStyleKind>, 3> kStyles{{
    {dw::kSingle, FileStyleKind::kSingle},
    {dw::kSurveys, FileStyleKind::kSurveys},
    {dw::kMultiple, FileStyleKind::kMultiple},
}};
constexpr std::array<std::pair<std::string_view, FileTypeKind>, 9> kTypes{{
    {dw::kA77, FileTypeKind::kA77},
    {dw::kA93, FileTypeKind::kA93},
    {dw::kB93, FileTypeKind::kB93},
    {dw::kMID, FileTypeKind::kMID},
    {dw::kXYA, FileTypeKind::kXYA},
    {dw::kXYI, FileTypeKind::kXYI},
    {dw::kXYD, FileTypeKind::kXYD},
    {dw::kXYS, FileTypeKind::kXYS},
    {dw::kC77, FileTypeKind::kC77},
}};
constexpr std::array<std::pair<std::string_view, DatumKind>, 3> kDatums{{
    {dw::kZUV00, DatumKind::kZUV00},
    {dw::kZUV06, DatumKind::kZUV06},
    {dw::kZUV31, DatumKind::kZUV31},
}};
constexpr std::array<std::pair<std::string_view, DepthSign>, 2> kSigns{{
    {dw::kNegative, DepthSign::kNegative},
    {dw::kPositive, DepthSign::kPositive},
}};
constexpr std::array<std::pair<std::string_view, DepthUnit>, 3> kUnits{{
    {dw::kMeters, DepthUnit::kMeters},
    {dw::kFeet, DepthUnit::kFeet},
    {dw::kFathoms, DepthUnit::kFathoms},
}};

// The callers index args directly after this, and std::span does not check its indexes, so
// expected must cover the highest position they read.
void check_count(std::span<const std::string> args, size_t expected, std::string_view worker) {
    if (args.size() != expected) {
        throw FormatError(std::string(worker) + " command line: " + std::to_string(expected) +
                          " arguments expected, " + std::to_string(args.size()) + " given");
    }
}

}  // namespace

// The "?"-for-blanks rule ------------------------------------------------------------------

std::string blanks_as_queries(std::string_view text) {
    // Only the space character is replaced, one for one, so the length stays the same: "C:/My
    // Data" becomes "C:/My?Data".
    std::string out(text);
    for (char& c : out) {
        if (c == ' ') c = '?';
    }
    return out;
}

std::string queries_as_blanks(std::string_view argument) {
    std::string out(argument);
    for (char& c : out) {
        if (c == '?') c = ' ';
    }
    return out;
}

std::string text_argument(std::string_view argument) {
    return std::string(trim_right(queries_as_blanks(argument)));
}

std::string folder_argument(std::string_view argument) {
    // The padding has to go first, so that the slash follows the folder's last character and not
    // its trailing blanks.
    return platform::folder_with_slash(text_argument(argument));
}

// Search workers ---------------------------------------------------------------------------

std::vector<std::string> SearchWorkerArgs::command_line() const {
    // Only the folders are encoded; the first three values go out as stored, although
    // from_command_line decodes a '?' in them as well.
    return {database_id,
            search_key,
            id_type,
            blanks_as_queries(software_folder),
            blanks_as_queries(inventory_folder),
            blanks_as_queries(work_folder)};
}

SearchWorkerArgs SearchWorkerArgs::from_command_line(std::span<const std::string> args) {
    // Unlike the other readers here, this one accepts more arguments than it needs; those after
    // the sixth position are not read.
    if (args.size() < static_cast<size_t>(kSearchArgumentCount)) {
        throw FormatError("search command line: " + std::to_string(kSearchArgumentCount) +
                          " arguments expected, " + std::to_string(args.size()) + " given");
    }
    SearchWorkerArgs a;
    a.database_id = text_argument(args[0]);
    a.search_key = text_argument(args[1]);
    a.id_type = text_argument(args[2]);
    a.software_folder = folder_argument(args[3]);
    a.inventory_folder = folder_argument(args[4]);
    a.work_folder = folder_argument(args[5]);
    return a;
}

// Header worker ----------------------------------------------------------------------------

std::vector<std::string> HeadersWorkerArgs::command_line() const {
    return {search_key, blanks_as_queries(software_folder), blanks_as_queries(inventory_folder),
            blanks_as_queries(work_folder), output};
}

HeadersWorkerArgs HeadersWorkerArgs::from_command_line(std::span<const std::string> args) {
    check_count(args, kHeadersArgumentCount, "headers");
    HeadersWorkerArgs a;
    a.search_key = text_argument(args[0]);
    a.software_folder = folder_argument(args[1]);
    a.inventory_folder = folder_argument(args[2]);
    a.work_folder = folder_argument(args[3]);
    a.output = text_argument(args[4]);
    return a;
}

// Retrieval workers ------------------------------------------------------------------------

std::optional<FileStyleKind> file_style_kind(std::string_view word) {
    return word_kind(word, kStyles);
}
std::optional<FileTypeKind> file_type_kind(std::string_view word) {
    return word_kind(word, kTypes);
}
std::optional<DatumKind> datum_kind(std::string_view word) {
    return word_kind(word, kDatums);
}
std::optional<DepthSign> depth_sign_kind(std::string_view word) {
    return word_kind(word, kSigns);
}
std::optional<DepthUnit> depth_unit_kind(std::string_view word) {
    return word_kind(word, kUnits);
}

// The word is looked up afresh on each call, so no stored kind can disagree with the text after a
// change. An unknown word gives nothing here; DOWNLOAD_ARGS::from_command_line does not reject it.
std::optional<FileStyleKind> TDownloadOptions::file_style() const {
    return file_style_kind(FileStyle);
}
std::optional<FileTypeKind> TDownloadOptions::file_type() const {
    return file_type_kind(FileType);
}
std::optional<DatumKind> TDownloadOptions::datum() const {
    return datum_kind(HDATUM);
}
std::optional<DepthSign> TDownloadOptions::sign() const {
    return depth_sign_kind(xyzSign);
}
std::optional<DepthUnit> TDownloadOptions::unit() const {
    return depth_unit_kind(xyzUnits);
}

std::vector<std::string> DOWNLOAD_ARGS::command_line() const {
    // PathSoft to FileUser are encoded, the key and the option words are not. Counted from 0,
    // Carter is argument 6 and xyzUnits argument 13, as from_command_line expects.
    return {DataBase,
            SearchKey,
            blanks_as_queries(PathSoft),
            blanks_as_queries(PathWork),
            blanks_as_queries(PathUser),
            blanks_as_queries(FileUser),
            options.Carter,
            options.FileStyle,
            options.FileType,
            options.Fields,
            options.HDATUM,
            options.Params,
            options.xyzSign,
            options.xyzUnits};
}

DOWNLOAD_ARGS DOWNLOAD_ARGS::from_command_line(std::span<const std::string> args) {
    check_count(args, kDownloadArgumentCount, "retrieval");
    DOWNLOAD_ARGS a;
    a.DataBase = text_argument(args[0]);
    a.SearchKey = text_argument(args[1]);
    a.PathSoft = folder_argument(args[2]);
    a.PathWork = folder_argument(args[3]);
    a.PathUser = folder_argument(args[4]);
    a.FileUser = text_argument(args[5]);
    a.options.Carter = text_argument(args[6]);
    a.options.FileStyle = text_argument(args[7]);
    a.options.FileType = text_argument(args[8]);
    a.options.Fields = text_argument(args[9]);
    a.options.HDATUM = text_argument(args[10]);
    a.options.Params = text_argument(args[11]);
    a.options.xyzSign = text_argument(args[12]);
    a.options.xyzUnits = text_argument(args[13]);
    return a;
}

// Plot worker ------------------------------------------------------------------------------

PlotLimits PlotLimits::from_udeg(int32_t north_udeg, int32_t south_udeg, int32_t west_udeg,
                                 int32_t east_udeg) {
    // Dividing by the double 1e6 keeps the fraction: 12345678 gives 12.345678. The values fill
    // PlotLimits by position.
    return {north_udeg / 1e6, south_udeg / 1e6, west_udeg / 1e6, east_udeg / 1e6};
}

// std::to_chars writes a decimal point whatever the locale, which std::from_chars on the reading
// side needs. Three decimals are kept: 12.3456 becomes "12.346".
std::string plot_limit_argument(double deg) {
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), deg,
                                   std::chars_format::fixed, 3);
    // Reached when the text does not fit the 64 characters, as for 1e70.
    if (ec != std::errc()) return "0.000";
    std::string text(buffer.data(), end);
    // A small negative value such as -0.0004 rounds to "-0.000"; dropping the sign leaves zero a
    // single spelling.
    if (text == "-0.000") text = "0.000";
    return text;
}

std::optional<double> plot_limit_from_argument(std::string_view argument, size_t width) {
    // Characters past width are ignored, and a shorter argument is taken whole: with width 6,
    // "12.3456" is read as 12.345. The string field must outlive text, which is a view into it.
    std::string field = queries_as_blanks(argument.substr(0, width));
    std::string_view text = trim(field);
    if (text.empty()) return std::nullopt;
    // std::from_chars does not accept a leading plus sign. A lone "+" leaves an empty text, which
    // it reports as an error.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, so "12.5N" gives nothing instead of 12.5.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string> PlotWorkerArgs::command_line() const {
    std::vector<std::string> argv{search_key,
                                  blanks_as_queries(software_folder),
                                  blanks_as_queries(inventory_folder),
                                  blanks_as_queries(work_folder),
                                  blanks_as_queries(coast_folder),
                                  framing,
                                  colour,
                                  parameter};
    // The four limits go out together or not at all, since the reader tells their presence from
    // the argument count alone.
    if (limits) {
        argv.push_back(plot_limit_argument(limits->north_deg));
        argv.push_back(plot_limit_argument(limits->south_deg));
        argv.push_back(plot_limit_argument(limits->west_deg));
        argv.push_back(plot_limit_argument(limits->east_deg));
    }
    return argv;
}

PlotWorkerArgs PlotWorkerArgs::from_command_line(std::span<const std::string> args) {
    // With 9 to 11 arguments the limits would be incomplete, so these counts are refused and not
    // read as a partial set.
    if (args.size() != static_cast<size_t>(kPlotArgumentCount) &&
        args.size() != static_cast<size_t>(kPlotArgumentCountWithLimits)) {
        throw FormatError("plot command line: 8 or 12 arguments expected, " +
                          std::to_string(args.size()) + " given");
    }
    PlotWorkerArgs a;
    a.search_key = text_argument(args[0]);
    a.software_folder = folder_argument(args[1]);
    a.inventory_folder = folder_argument(args[2]);
    a.work_folder = folder_argument(args[3]);
    a.coast_folder = folder_argument(args[4]);
    a.framing = text_argument(args[5]);
    a.colour = text_argument(args[6]);
    a.parameter = text_argument(args[7]);
    if (args.size() == static_cast<size_t>(kPlotArgumentCountWithLimits)) {
        // Listed in the order of arguments 8 to 11, which is also the order in which PlotLimits is
        // filled below: k = 2 reads args[10], the west limit. The name serves the error text, the
        // width caps how much of the argument is read.
        constexpr std::array<std::pair<std::string_view, size_t>, 4> kLimits{{
            {"north", plot_arg_width::kLatitude},
            {"south", plot_arg_width::kLatitude},
            {"west", plot_arg_width::kLongitude},
            {"east", plot_arg_width::kLongitude},
        }};
        std::array<double, 4> deg{};
        for (size_t k = 0; k < kLimits.size(); ++k) {
            std::optional<double> value = plot_limit_from_argument(args[8 + k], kLimits[k].second);
            if (!value) {
                throw FormatError("plot command line: " + std::string(kLimits[k].first) +
                                  " limit is not a number: " + args[8 + k]);
            }
            deg[k] = *value;
        }
        a.limits = PlotLimits{deg[0], deg[1], deg[2], deg[3]};
    }
    return a;
}

}  // namespace tamvok::formats
