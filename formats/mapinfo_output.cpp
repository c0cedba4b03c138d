/*
 * Writes survey points as a MapInfo pair, a .mif with the header and point objects and a .mid with
 * one delimited row per point, and reads such a pair back. The column table of a layout is the
 * shared base: the header lines, the rows and the reader's checks are all derived from it, so they
 * stay in step. A writer creates both files and puts out the header on construction, then takes
 * points through write() and ends with close() or discard(). The two files are matched by order
 * alone, the nth object with the nth row. The datum sits on a fixed header line, so it can be
 * replaced later in a finished .mif.
 */
#include "formats/mapinfo_output.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/hydro_survey.h"

namespace tamvok::formats {

namespace {

namespace fs = std::filesystem;
using L = MapInfoLayout;

// What a column writes.
enum class Field {
    kLon,
    kLat,
    kValue,
    kId,
    kSoundingDatum,   // the first `width` characters of the sounding datum field
    kDatumCode,       // the datum code, blank-padded to `width`
    kScale,           // the scale denominator
    kScaleThousands,  // the scale denominator / 1000, truncated
    kDataSource,      // the data source written out
    kSourceLetter,    // the data-source letter
    kPlatform,        // the first `width` characters
    kInstitution,     // the first `width` characters
    kEval,            // "0"
    kClassification,  // "U"
};

// One column of a layout. The declaration text and the width and decimals are separate values that
// must be kept in agreement by hand: the header prints the text, while the row formatting uses the
// numbers. The reader compares the text exactly, leading blanks included, so a changed declaration
// makes it refuse files written before.
struct Column {
    std::string line;  // as the header declares it
    Field field;
    int width;
    // Also sets how far the reader lets a longitude or latitude in the row differ from the point
    // object.
    int decimals;
};

// Written after each point object and required by the reader, so a new symbol here would make
// existing files unreadable to it.
constexpr std::string_view kPointSymbol = "SYMBOL (49,255,6)";

bool is_trackline(L layout) {
    return layout == L::kTrackline || layout == L::kTracklineWyk;
}

// The value column of a trackline layout: its declaration and its width.
Column value_column(TracklineValue value) {
    switch (value) {
        case TracklineValue::kUncorrectedDepth:
            return {"   Uncorr_Depth_meters Decimal(7,1)", Field::kValue, 7, 1};
        case TracklineValue::kCorrectedDepth:
            return {"   Corr_Depth_meters Decimal(7,1)", Field::kValue, 7, 1};
        case TracklineValue::kMagTotal:
            return {"   Tot_Field_Magnetics Decimal(7,1)", Field::kValue, 7, 1};
        case TracklineValue::kMagResidual:
            return {"   Res_Field_Magnetics Decimal(7,1)", Field::kValue, 7, 1};
        case TracklineValue::kGravity:
            return {"   Observed_Gravity Decimal(8,1)", Field::kValue, 8, 1};
        case TracklineValue::kFreeAir:
            return {"   Free_air_Gravity Decimal(6,1)", Field::kValue, 6, 1};
    }
    // Reached only by a value outside the enumeration; the switch handles each named one.
    return {"", Field::kValue, 7, 1};
}

// The order of the columns here is the order of the header declarations and of the fields in a
// row. The hydrographic layouts ignore value. The trackline layouts fall back to the corrected
// depth when it is missing, but MapInfoWriter refuses that case before it gets here.
std::vector<Column> columns_of(L layout, std::optional<TracklineValue> value) {
    switch (layout) {
        case L::kHydrographic:
            return {{"   Lon Decimal (11,6)", Field::kLon, 11, 6},
                    {"   Lat Decimal (10,6)", Field::kLat, 10, 6},
                    {"   Depth_meters Decimal(7,1)", Field::kValue, 7, 1},
                    {"   Survey_Id Char(8)", Field::kId, 8, 0},
                    {"   Vertical_datum_code Char(2)", Field::kSoundingDatum, 2, 0},
                    {"   Horizontal_datum_code Char(5)", Field::kDatumCode, 5, 0},
                    {"   Scale_primary Integer", Field::kScale, 8, 0},
                    {"   Data_source Char(7)", Field::kDataSource, 7, 0},
                    {"   Platform Char(24)", Field::kPlatform, 24, 0}};
        case L::kHydrographicWyk:
            return {{"   Lon Decimal (11,6)", Field::kLon, 11, 6},
                    {"   Lat Decimal (10,6)", Field::kLat, 10, 6},
                    {"   Depth_meters Decimal(7,1)", Field::kValue, 7, 1},
                    {"   Source_Id Char(8)", Field::kId, 8, 0},
                    {"   Sounding_datum Char(5)", Field::kSoundingDatum, 5, 0},
                    {"   Horizontal_datum Char(8)", Field::kDatumCode, 8, 0},
                    {"   Scale_thousands Smallint", Field::kScaleThousands, 5, 0},
                    {"   Classification Char(1)", Field::kSourceLetter, 1, 0}};
        case L::kTrackline:
            // Five decimals here against six in the point object, which is why the reader compares
            // the two positions with a tolerance.
            return {{"   Lon Decimal (10,5)", Field::kLon, 10, 5},
                    {"   Lat Decimal (9,5)", Field::kLat, 9, 5},
                    value_column(value.value_or(TracklineValue::kCorrectedDepth)),
                    {"   Cruise_Id Char(8)", Field::kId, 8, 0},
                    {"   Platform Char(21)", Field::kPlatform, 21, 0},
                    {"   Institution Char(24)", Field::kInstitution, 24, 0}};
        case L::kTracklineWyk:
            return {{"   Lon Decimal (11,6)", Field::kLon, 11, 6},
                    {"   Lat Decimal (10,6)", Field::kLat, 10, 6},
                    value_column(value.value_or(TracklineValue::kCorrectedDepth)),
                    {"   Cruise_Id Char(8)", Field::kId, 8, 0},
                    {"   Platform Char(5)", Field::kPlatform, 5, 0},
                    {"   Institution Char(8)", Field::kInstitution, 8, 0},
                    {"   Eval Smallint", Field::kEval, 1, 0},
                    {"   Classification Char(1)", Field::kClassification, 1, 0}};
    }
    return {};
}

// Text for a delimited row: cut or padded to width, the delimiter written as a blank.
std::string row_text(std::string_view text, int width) {
    std::string out = format_a(text, width);
    for (char& c : out) {
        // Rows carry no quoting and the reader splits at each comma, so a comma inside a platform
        // name would shift the fields after it. Swapping one character for another keeps the
        // width.
        if (c == ',') c = ' ';
    }
    return out;
}

std::string field_text(const Column& c, const MIDMIF_POINT& p) {
    switch (c.field) {
        case Field::kLon:
            return format_f(p.lon_deg, c.width, c.decimals);
        case Field::kLat:
            return format_f(p.lat_deg, c.width, c.decimals);
        case Field::kValue:
            // A missing value becomes an empty field, which the reader turns back into a missing
            // value. MapInfoWriter::write drops such points, so this matters to direct callers of
            // mapinfo_row.
            return p.value ? format_f(*p.value, c.width, c.decimals) : "";
        case Field::kId:
            return row_text(p.id, c.width);
        case Field::kSoundingDatum:
            return row_text(p.sounding_datum, c.width);
        case Field::kDatumCode:
            return row_text(p.datum_code, c.width);
        case Field::kScale:
            return format_i(p.scale, c.width);
        case Field::kScaleThousands:
            // Integer division loses the remainder: 12500 is written as 12 and comes back from the
            // reader as 12000.
            return format_i(p.scale / 1000, c.width);
        case Field::kDataSource:
            return row_text(mapinfo_data_source(p.source_letter), c.width);
        case Field::kSourceLetter:
            return row_text(std::string(1, p.source_letter), c.width);
        case Field::kPlatform:
            return row_text(p.platform, c.width);
        case Field::kInstitution:
            return row_text(p.institution, c.width);
        case Field::kEval:
            return "0";
        case Field::kClassification:
            return "U";
    }
    return "";
}

std::string lower_trimmed(std::string_view text) {
    std::string out(trim(text));
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads a number that must fill the whole text apart from outer blanks. "12.5" gives 12.5, while
// "12.5x", an empty text and "nan" give nothing.
std::optional<double> parse_number(std::string_view text) {
    text = trim(text);
    // std::from_chars accepts a leading minus but not a plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // ptr short of the end means trailing characters were left over. The finite test is needed
    // because from_chars also accepts "inf" and "nan".
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Empty parts are kept, so "a,,b" gives three parts and an empty line gives one; the reader's
// field count depends on this. The parts are views into line, which must outlive them.
std::vector<std::string_view> split(std::string_view line, char delimiter) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = line.find(delimiter, start);
        parts.push_back(line.substr(start, at == std::string_view::npos ? line.npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

char letter_of_source(std::string_view text) {
    for (char letter : {'S', 'M', 'L', 'A'}) {
        // The comparison includes the padding, so "S-beam" without its trailing blank is not
        // recognised. "Unknown" matches no letter and gives a blank, which mapinfo_data_source
        // writes as "Unknown" again.
        if (text == mapinfo_data_source(letter)) return letter;
    }
    return ' ';
}

}  // namespace

namespace {

// The .mif of a new output, refused before any file is created.
fs::path checked_mif_path(const fs::path& mid_path, L layout, std::optional<TracklineValue> value) {
    // Stops a trackline output without a value, for which columns_of would silently declare a
    // corrected depth column.
    if (is_trackline(layout) && !value) {
        throw FormatError("Cannot Write: " + mid_path.string() +
                          " (a MapInfo output needs a value column)");
    }
    return mif_path_for(mid_path);
}

// The .mid of a new output; when it cannot be created, the .mif just created goes too.
OutputFile open_mid(const fs::path& mid_path, OutputFile& mif, size_t block_bytes) {
    try {
        return OutputFile(mid_path, block_bytes);
    } catch (const FormatError&) {
        mif.discard();
        throw;
    }
}

}  // namespace

// Blanks around the code are ignored but case counts. A code outside these four gives nothing,
// which mapinfo_datum_for turns into the unnamed datum.
std::optional<int> mapinfo_datum_of(std::string_view datum_code) {
    datum_code = trim(datum_code);
    if (datum_code == "ZUV06") return kMapInfoNad27;
    if (datum_code == "ZUV31") return kMapInfoNad83;
    if (datum_code == "ZUV33") return kMapInfoWgs72;
    if (datum_code == "ZUV34") return kMapInfoWgs84;
    return std::nullopt;
}

// Finds one datum for a whole output. Codes that agree give their datum, so "ZUV06" twice gives
// kMapInfoNad27, while "ZUV06" with "ZUV31" gives kMapInfoUnnamedDatum. With no codes at all the
// result is kMapInfoWgs84.
int mapinfo_datum_for(const std::vector<std::string>& datum_codes) {
    if (datum_codes.empty()) return kMapInfoWgs84;
    std::optional<int> common = mapinfo_datum_of(datum_codes.front());
    for (const std::string& code : datum_codes) {
        // The test of common comes first because two unknown codes compare equal as empty
        // optionals; without it the loop would pass and the dereference below would read an empty
        // one.
        if (!common || mapinfo_datum_of(code) != common) return kMapInfoUnnamedDatum;
    }
    return *common;
}

MapInfoLayout hydrographic_mapinfo_layout(std::string_view user_class,
                                          std::string_view database_id) {
    // Either sign is enough, so a "wyk" user gets the Wyk layout for a "hyd" database too. The
    // user class is compared without regard to case or outer blanks, the database id exactly.
    const bool wyk = lower_trimmed(user_class) == "wyk" || database_id.substr(0, 3) == "wyk";
    return wyk ? L::kHydrographicWyk : L::kHydrographic;
}

MapInfoLayout trackline_mapinfo_layout(std::string_view user_class, TracklineValue value) {
    // The Wyk trackline layout is for depths; a "wyk" user who asks for magnetics or gravity gets
    // the general one.
    return lower_trimmed(user_class) == "wyk" && is_depth_value(value) ? L::kTracklineWyk
                                                                       : L::kTrackline;
}

// The first line is the same for each value; the second adds the quantity and its unit.
std::vector<std::string> mapinfo_announcement(TracklineValue value) {
    std::string line = "ASCII MapInfo Format: ";
    switch (value) {
        case TracklineValue::kUncorrectedDepth:
            line += "Uncorrected Depth in meters";
            break;
        case TracklineValue::kCorrectedDepth:
            line += "Corrected Depth in meters";
            break;
        case TracklineValue::kMagTotal:
            line += "Total Field Magnetics in gammas";
            break;
        case TracklineValue::kMagResidual:
            line += "Residual Field Magnetics in gammas";
            break;
        case TracklineValue::kGravity:
            line += "Observed Gravity in mgals";
            break;
        case TracklineValue::kFreeAir:
            line += "Free-air Gravity in mgals";
            break;
    }
    return {"ASCII MapInfo Format", line};
}

std::optional<double> mapinfo_trackline_value(const MGD77_VALUES& values, TracklineValue value) {
    const double scale = value == TracklineValue::kUncorrectedDepth ? 0.075 : 0.1;
    return trackline_value(values, value, scale);
}

MIDMIF_POINT mapinfo_point_from_sounding(int32_t lat_udeg, int32_t lon_udeg, int32_t depth_dm,
                                         std::string_view id, std::string_view sounding_datum,
                                         std::string_view datum_code, char source_letter,
                                         int32_t scale, std::string_view platform) {
    MIDMIF_POINT p;
    // Positions arrive in millionths of a degree and depths in tenths: 45500000 becomes 45.5
    // degrees and 123 becomes 12.3.
    p.lon_deg = lon_udeg / 1e6;
    p.lat_deg = lat_udeg / 1e6;
    // The no-depth mark leaves the value empty instead of turning into a number, and
    // MapInfoWriter::write then skips the point.
    if (depth_dm != kHydroNoDepth) p.value = depth_dm / 10.0;
    p.id = std::string(id);
    p.sounding_datum = std::string(sounding_datum);
    p.datum_code = std::string(datum_code);
    p.source_letter = source_letter;
    p.scale = scale;
    p.platform = std::string(platform);
    return p;
}

MIDMIF_POINT mapinfo_point_from_trackline(const MGD77_VALUES& values, TracklineValue value,
                                          std::string_view survey_id, std::string_view platform,
                                          std::string_view institution) {
    MIDMIF_POINT p;
    // Trackline positions are in hundred-thousandths of a degree, ten times coarser than those of
    // the soundings: 4550000 is 45.5 degrees.
    p.lon_deg = values.lon_e5deg / 1e5;
    p.lat_deg = values.lat_e5deg / 1e5;
    p.value = mapinfo_trackline_value(values, value);
    p.id = std::string(survey_id);
    p.platform = std::string(platform);
    p.institution = std::string(institution);
    return p;
}

// Each text is seven characters long, the width of the data source column, so row_text neither
// cuts nor pads it. letter_of_source compares against these same strings, so a changed text also
// changes what the reader recognises.
std::string mapinfo_data_source(char letter) {
    switch (letter) {
        case 'S':
            return "S-beam ";
        case 'M':
            return "M-beam ";
        case 'L':
            return "Lidar  ";
        case 'A':
            return "Alt/Sat";
        default:
            return "Unknown";
    }
}

std::vector<std::string> mapinfo_column_lines(L layout, std::optional<TracklineValue> value) {
    std::vector<std::string> lines;
    for (const Column& c : columns_of(layout, value)) lines.push_back(c.line);
    return lines;
}

// Five fixed lines, the column count, the columns and the data line: 6 + 9 + 1 = 16 lines for the
// hydrographic layout. The coordinate system must stay the fifth line, because both
// rewrite_mif_datum and read_mapinfo_pair look for it by position.
std::vector<std::string> mapinfo_header_lines(L layout, std::optional<TracklineValue> value,
                                              int datum) {
    std::vector<std::string> lines = {"Version 300", "Charset \"WindowsLatin1\"", "Delimiter \",\"",
                                      "Index 3",
                                      "Coordsys Earth Projection 1," + std::to_string(datum)};
    std::vector<std::string> columns = mapinfo_column_lines(layout, value);
    lines.push_back("Columns " + std::to_string(columns.size()));
    lines.insert(lines.end(), columns.begin(), columns.end());
    lines.push_back("   Data");
    return lines;
}

// Gives exactly two lines per point in either form, which the reader relies on to count the
// objects. The forms differ in indentation and number width; the reader trims and splits at
// blanks, so it takes both.
std::vector<std::string> mapinfo_point_lines(L layout, const MIDMIF_POINT& p) {
    if (is_trackline(layout)) {
        return {"   Point" + format_f(p.lon_deg, 12, 6) + " " + format_f(p.lat_deg, 11, 6),
                "     " + std::string(kPointSymbol)};
    }
    return {"Point " + format_f(p.lon_deg, 11, 6) + " " + format_f(p.lat_deg, 10, 6),
            std::string(kPointSymbol)};
}

std::string mapinfo_row(L layout, std::optional<TracklineValue> value, const MIDMIF_POINT& p) {
    std::string row;
    bool first = true;
    for (const Column& c : columns_of(layout, value)) {
        if (!first) row += ',';
        row += field_text(c, p);
        first = false;
    }
    return row;
}

fs::path mif_path_for(const fs::path& mid_path) {
    // The check ignores case, because "a.MIF" and "a.mif" name one file on some file systems.
    // Other extensions are replaced, and a path without one gets ".mif" added.
    if (lower_trimmed(mid_path.extension().string()) == ".mif") {
        throw FormatError("Cannot Write: " + mid_path.string() +
                          " (the .mid and .mif files of a MapInfo output would be the same file)");
    }
    fs::path mif = mid_path;
    mif.replace_extension(".mif");
    return mif;
}

// Replaces the datum in a finished .mif. The new number can have more or fewer digits than the old
// one, which moves the bytes after it, so the whole file is built in memory, written beside the
// original and then renamed over it. Until the rename the original is untouched.
void rewrite_mif_datum(const fs::path& mif_path, int datum) {
    constexpr size_t kDatumLine = 4;  // the fifth header line
    const std::string prefix = "Coordsys Earth Projection 1,";
    const std::vector<uint8_t> all = read_file_bytes(mif_path);
    std::string bytes(all.begin(), all.end());
    // The start of the datum line: after four line ends.
    size_t start = 0;
    // Each pass moves start just behind the next line end. A file with too few lines leaves it at
    // npos, which ends the loop and is refused below.
    for (size_t n = 0; n < kDatumLine && start != std::string::npos; ++n) {
        start = bytes.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    // Stopping at CR or LF, whichever comes first, leaves the file's own line ending in place.
    const size_t end = start == std::string::npos ? start : bytes.find_first_of("\r\n", start);
    // end is tested first: once it is found, start is a valid position, and compare would throw
    // std::out_of_range on one past the end.
    if (end == std::string::npos || bytes.compare(start, prefix.size(), prefix) != 0) {
        throw FormatError(mif_path.string() + ", line " + std::to_string(kDatumLine + 1) +
                          ": not the datum line of a MapInfo header");
    }
    bytes.replace(start, end - start, prefix + std::to_string(datum));
    fs::path temp = mif_path;
    // Added to the full name, so "a.mif" gives "a.mif.tmp" in the same folder and the rename stays
    // within one directory.
    temp += ".tmp";
    try {
        // Local to the try block, so the stream object is gone before the handler removes the file
        // and before the rename below.
        OutputFile out(temp);
        out.write(bytes);
        out.close();
    } catch (const FormatError&) {
        std::error_code ec;
        // The error_code form does not throw for file system errors, so a failed clean-up cannot
        // replace the write error that is rethrown.
        fs::remove(temp, ec);
        throw;
    }
    std::error_code ec;
    fs::rename(temp, mif_path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw FormatError("Cannot Write: " + mif_path.string() + " (" + ec.message() + ")");
    }
}

// Creates both files and writes the header. Members are initialised in the order the class
// declares them, and open_mid uses mif_, so mif_ must be declared before mid_. The path and value
// checks run inside the initialiser of mif_, before it opens anything.
MapInfoWriter::MapInfoWriter(const fs::path& mid_path, L layout,
                             std::optional<TracklineValue> value, int datum, size_t block_bytes)
    : layout_(layout),
      value_(value),
      mif_(checked_mif_path(mid_path, layout, value), block_bytes),
      mid_(open_mid(mid_path, mif_, block_bytes)) {
    try {
        for (const std::string& line : mapinfo_header_lines(layout_, value_, datum)) {
            mif_.write_line(line);
        }
    } catch (const FormatError&) {
        // Both files exist by now; without this a failed header would leave a partial pair behind.
        discard();
        throw;
    }
}

bool MapInfoWriter::write(const MIDMIF_POINT& point) {
    // Tested before either file is touched, so a point without a value adds to neither and is not
    // counted. This keeps two .mif lines to each .mid row.
    if (!point.value) return false;
    for (const std::string& line : mapinfo_point_lines(layout_, point)) mif_.write_line(line);
    mid_.write_line(mapinfo_row(layout_, value_, point));
    ++count_;
    return true;
}

// When both closes fail, the exception from the .mid is the one the caller gets; a failure of the
// .mif alone is kept and thrown after the .mid is closed.
void MapInfoWriter::close() {
    // Both are closed even when the first fails.
    std::optional<FormatError> failure;
    try {
        mif_.close();
    } catch (const FormatError& e) {
        failure = e;
    }
    mid_.close();
    if (failure) throw *failure;
}

void MapInfoWriter::discard() {
    mif_.discard();
    mid_.discard();
}

// Reads a pair strictly against the layout and value it is said to have. The header must match
// line by line apart from the datum, the object and row counts must agree, and each row must
// repeat the position of its object. The first mismatch throws a FormatError, so the caller never
// gets a partial result.
MapInfoFile read_mapinfo_pair(const fs::path& mid_path, L layout,
                              std::optional<TracklineValue> value) {
    const fs::path mif_path = mif_path_for(mid_path);
    const std::vector<std::string> mif = read_text_lines(mif_path);
    const std::vector<std::string> mid = read_text_lines(mid_path);
    const std::vector<Column> columns = columns_of(layout, value);
    auto where = [](const fs::path& path, size_t line) {
        return path.string() + ", line " + std::to_string(line + 1);
    };

    MapInfoFile file;
    // The header: fixed lines, the datum, the columns of the layout, "Data".
    const std::vector<std::string> header = mapinfo_header_lines(layout, value, 0);
    if (mif.size() < header.size()) {
        throw FormatError(mif_path.string() + ": " + std::to_string(mif.size()) +
                          " lines, too short for the header of " + std::to_string(header.size()));
    }
    for (size_t i = 0; i < header.size(); ++i) {
        if (i == 4) {
            const std::string prefix = "Coordsys Earth Projection 1,";
            std::optional<double> datum;
            if (mif[i].rfind(prefix, 0) == 0) datum = parse_number(mif[i].substr(prefix.size()));
            // A datum has to be a whole number, so "104.5" is refused, though "104.0" would pass.
            if (!datum || *datum != std::trunc(*datum)) {
                throw FormatError(where(mif_path, i) + ": '" + mif[i] +
                                  "' is not a longitude/latitude system with a datum");
            }
            file.datum = static_cast<int>(*datum);
        } else if (mif[i] != header[i]) {
            throw FormatError(where(mif_path, i) + ": '" + mif[i] + "' where the layout has '" +
                              header[i] + "'");
        }
        // Indexes 0 to 5 are the fixed lines and the column count, and the last is the data line.
        // With a 16-line header the columns are therefore indexes 6 to 14, nine in number.
        if (i > 5 && i + 1 < header.size()) file.column_lines.push_back(mif[i]);
    }

    // Point objects, two lines each, and their rows.
    const size_t objects = (mif.size() - header.size()) / 2;
    if ((mif.size() - header.size()) % 2 != 0) {
        throw FormatError(mif_path.string() + ": the last point object is incomplete");
    }
    if (objects != mid.size()) {
        throw FormatError(mid_path.string() + ": " + std::to_string(mid.size()) + " rows for " +
                          std::to_string(objects) + " point objects in " + mif_path.string());
    }
    for (size_t n = 0; n < objects; ++n) {
        const size_t at = header.size() + 2 * n;
        std::vector<std::string_view> words;
        for (std::string_view w : split(trim(mif[at]), ' ')) {
            // Number padding leaves runs of blanks, and each extra blank yields an empty part that
            // would spoil the count of three words.
            if (!w.empty()) words.push_back(w);
        }
        std::optional<double> lon, lat;
        if (words.size() == 3 && words[0] == "Point") {
            lon = parse_number(words[1]);
            lat = parse_number(words[2]);
        }
        if (!lon || !lat) {
            throw FormatError(where(mif_path, at) + ": '" + mif[at] + "' is not a point object");
        }
        if (trim(mif[at + 1]) != kPointSymbol) {
            throw FormatError(where(mif_path, at + 1) + ": '" + mif[at + 1] +
                              "' is not the point symbol");
        }
        std::vector<std::string_view> fields = split(mid[n], ',');
        // Checked before the loop below, which indexes fields by column.
        if (fields.size() != columns.size()) {
            throw FormatError(where(mid_path, n) + ": " + std::to_string(fields.size()) +
                              " fields where the layout has " + std::to_string(columns.size()));
        }
        MIDMIF_POINT p;
        p.lon_deg = *lon;
        p.lat_deg = *lat;
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const std::string text(fields[i]);
            // Parses the current field on demand, so text columns are never held to being numeric.
            // Its error names the field counting from 1.
            auto number = [&]() {
                std::optional<double> v = parse_number(text);
                // The bound keeps the conversion of a kScale field within int32_t, which ends at
                // 2147483647.
                if (!v || std::fabs(*v) > 1e9) {
                    throw FormatError(where(mid_path, n) + ", field " + std::to_string(i + 1) +
                                      ": '" + text + "' is not a number");
                }
                return *v;
            };
            switch (c.field) {
                case Field::kLon:
                case Field::kLat: {
                    const double v = number();
                    const double own = c.field == Field::kLon ? p.lon_deg : p.lat_deg;
                    // Allows 0.6 of the column's last decimal. With five decimals that is
                    // 0.000006: a point at 12.345678 and a row with 12.34568 differ by 0.000002
                    // and pass. Rounding alone stays below the limit. The point object's position
                    // is the one kept.
                    if (std::fabs(v - own) > 0.6 * std::pow(10.0, -c.decimals)) {
                        throw FormatError(where(mid_path, n) + ": the position " + text +
                                          " differs from the point object's");
                    }
                    break;
                }
                case Field::kValue:
                    if (!trim(text).empty()) p.value = number();
                    break;
                case Field::kId:
                    // Taken with its padding, as are the sounding datum, platform and institution;
                    // the datum code below loses its trailing blanks.
                    p.id = text;
                    break;
                case Field::kSoundingDatum:
                    p.sounding_datum = text;
                    break;
                case Field::kDatumCode:
                    p.datum_code = std::string(trim_right(text));
                    break;
                case Field::kScale:
                    p.scale = static_cast<int32_t>(number());
                    break;
                case Field::kScaleThousands:
                    // Restores the denominator from thousands: 20 becomes 20000. The part cut off
                    // on writing is not recovered.
                    p.scale = static_cast<int32_t>(number()) * 1000;
                    break;
                case Field::kDataSource:
                    p.source_letter = letter_of_source(text);
                    break;
                case Field::kSourceLetter:
                    // An empty field has no first character, so it becomes a blank, the same
                    // letter that an unknown data source gives.
                    p.source_letter = text.empty() ? ' ' : text[0];
                    break;
                case Field::kPlatform:
                    p.platform = text;
                    break;
                case Field::kInstitution:
                    p.institution = text;
                    break;
                // The writer puts constants here and MIDMIF_POINT gets nothing from them, so their
                // contents are not checked.
                case Field::kEval:
                case Field::kClassification:
                    break;
            }
        }
        file.points.push_back(std::move(p));
    }
    return file;
}

}  // namespace tamvok::formats
