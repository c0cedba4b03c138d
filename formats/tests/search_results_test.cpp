/*
 * Checks that search-result files are written column for column, read back to equal values and
 * patched in place. A hydrographic and a trackline sample feed the tests: the formatters turn
 * their parts into fixed-width lines, write_search_results and read_search_results carry whole
 * files through a scratch folder, and MgnDirectFile rewrites fields of single records. The line
 * order matters throughout: header, one line per polygon vertex, surveys, end line, limits line.
 * The damage and direct-access tests pick lines and records by number, so a change to the
 * hydrographic sample's polygons or surveys shifts their indexes.
 */
#include "formats/search_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "formats/format_error.h"
#include "platform/tests/test_files.h"

namespace fs = std::filesystem;
using namespace tamvok::testing;
using namespace tamvok::formats;

namespace {

// Columns from..to of a line.
std::string cols(const std::string& line, int from, int to) {
    // Columns count from 1 and both ends belong to the result, so cols(line, 34, 36) becomes
    // substr(33, 3). substr throws when the start lies beyond the end of the line, so a length
    // check belongs before the call.
    return line.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// The values are tied together: the polygon count 2 matches the two polygons, and the limits at
// the end follow from the vertices and the surveys. Change one side and the other must follow.
MgnFile hydro_file() {
    MgnFile f;
    f.kind = MgnKind::kHydrographic;
    f.header = {
        "Gulf soundings", "GULF01", 2, {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}, 20261217, "DIGI",
        "hydzuv",         "",       ""};
    // An open polygon of four vertices and a closed one of five. The flag ends up as the sign of
    // the vertex count on the line, 4 against -5, and the nine vertices give nine polygon lines.
    f.polygons = {
        {false, {{30.5, -90.25}, {30.5, -80.0}, {18.125, -80.0}, {18.125, -97.5}}},
        {true, {{55.0, 170.0}, {55.0, 190.0}, {50.0, 190.0}, {50.0, 175.5}, {52.0, 172.0}}},
    };
    MgnSurveyLine a;
    a.vask = "V1234567";
    a.survey_id = "H10234";
    a.location = 176;
    a.count = 5123;
    a.voldir = "0102";
    // Limits are in hundredths of a degree, so 3050 is 30.50. Across the 180th meridian the
    // longitude runs on past 180, which keeps east (185.00) above west (170.00).
    a.north_cdeg = 3050;
    a.south_cdeg = 1812;
    a.west_cdeg = 17000;
    a.east_cdeg = 18500;  // -17500 + 36000
    a.min_depth = 2;
    a.max_depth = 3210;
    a.datum_shift_1 = -12;
    a.datum_shift_2 = 7;
    a.datum = "ZUV31";
    a.data_kind = "S";
    a.platform = "RAINIER";
    a.vertical_datum = "12";
    a.scale = 20000;
    a.date_added = 20050401;
    // The copy keeps the count, limits, depths, scale and date of the first survey. It differs in
    // the text fields and, above all, in having an output datum, so the two surveys cover both the
    // blank and the filled form of the last five columns.
    MgnSurveyLine b = a;
    b.vask = "W0000042";
    b.survey_id = "D00042";
    b.location = 9999;
    b.voldir = "9999";
    b.distribution = "A";
    b.data_kind = "U";
    b.platform = "ATLANTIC BIGHT";
    b.vertical_datum = "MLLW";
    b.output_datum = "ZUV00";
    f.surveys = {a, b};
    // North, south, west and east extremes over all vertices of both polygons: 55.0 and 190.0 come
    // from the second, 18.125 and -97.5 from the first.
    f.limits.search = {55.0, 18.125, -97.5, 190.0};
    f.limits.low_value = 2;
    f.limits.high_value = 3210;
    // The box of the surveys found, their hundredths turned into degrees: 1812 gives 18.12, not
    // the 18.125 of the search area. The low and high values above are likewise the surveys'
    // minimum and maximum depth.
    f.limits.found = {30.5, 18.12, 170.0, 185.0};
    return f;
}

// A search without polygons and with one survey, whose limits are whole degrees. Count and last
// record agree (45210) because the survey starts at record 1.
MgnFile trackline_file() {
    MgnFile f;
    f.kind = MgnKind::kTrackline;
    f.header = {
        "_maintainer run", "TRK1",    0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}, 20261217, "BOTH",
        "trkrux",          "vaskids", ""};
    MgnSurveyLine s;
    s.vask = "01020304";
    s.survey_id = "C1109";
    s.location = 1;
    s.count = 45210;
    s.first_record = 1;
    s.last_record = 45210;
    s.voldir = "0003";
    s.record_mask = "11001100110011001100";
    s.parameters = {1, 1, 0, 2, 0, 4};
    s.source = "LAMONT-DOHERTY";
    s.platform = "VEMA";
    s.north_deg = 42;
    s.south_deg = -12;
    s.west_deg = -170;
    s.east_deg = 190;
    f.surveys = {s};
    f.limits.search = {42.0, -12.0, -170.0, 190.0};
    f.limits.found = f.limits.search;
    // With a single survey the union is that survey's own mask. The field is optional: when it is
    // set the limits line grows from 70 to 139 columns.
    f.limits.mask_union = "11001100110011001100";
    return f;
}

}  // namespace

TEST(SearchResults, KindsAndWidths) {
    struct Case {
        const char* database;
        MgnKind kind;
        int width;
        // Differs from the general width for ARO88 alone, where the header has 139 columns but a
        // survey line stops at 78.
        int survey_width;
    } cases[] = {
        {"hydzuv", MgnKind::kHydrographic, 135, 135}, {"wykrux", MgnKind::kHydrographic, 135, 135},
        {"trkrux", MgnKind::kTrackline, 139, 139},    {"trkmxx", MgnKind::kTrackline, 139, 139},
        {"aroxyz", MgnKind::kAro88, 139, 78},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(mgn_kind_of_database(c.database), c.kind) << c.database;
        EXPECT_EQ(mgn_line_width(c.kind), c.width);
        EXPECT_EQ(mgn_survey_line_width(c.kind), c.survey_width);
    }
    // A grid database has no search-result kind, so the lookup comes back empty. The damage test
    // below relies on this to get its unknown database.
    EXPECT_FALSE(mgn_kind_of_database("grdxyz"));
}

TEST(SearchResults, HeaderAndPolygonColumns) {
    MgnFile f = hydro_file();
    // The kind sets the width and so the place of the closing bar: column 135 here, column 139 for
    // the trackline header further down.
    std::string header = format_mgn_header(f.header, f.kind);
    ASSERT_EQ(header.size(), 135u);
    struct Case {
        int from, to;
        std::string text;
    } cases[] = {
        {1, 24, "Gulf soundings          "},
        {25, 25, " "},
        {26, 33, "GULF01  "},
        {34, 36, "  2"},
        {37, 37, " "},
        {38, 49, "100000010100"},
        {50, 50, " "},
        {51, 58, "20261217"},
        {60, 63, "DIGI"},
        {65, 70, "hydzuv"},
        {71, 134, std::string(64, ' ')},
        {135, 135, "|"},
    };
    for (const Case& c : cases) EXPECT_EQ(cols(header, c.from, c.to), c.text) << c.from;

    std::vector<MgnPolygonLine> lines = mgn_polygon_lines(f.polygons);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(format_mgn_polygon_line(lines[0], f.kind).substr(0, 24), " 30.500 -90.250  1  4  1");
    EXPECT_EQ(format_mgn_polygon_line(lines[8], f.kind).substr(0, 24), " 52.000 172.000  2 -5  5");
    EXPECT_EQ(format_mgn_polygon_line(lines[8], MgnKind::kTrackline).size(), 139u);
    EXPECT_EQ(format_mgn_polygon_line(lines[8], MgnKind::kTrackline).back(), '|');

    std::string trk = format_mgn_header(trackline_file().header, MgnKind::kTrackline);
    ASSERT_EQ(trk.size(), 139u);
    EXPECT_EQ(cols(trk, 71, 79), " vaskids ");
    EXPECT_EQ(trk.back(), '|');
}

TEST(SearchResults, SurveyLineColumns) {
    MgnFile h = hydro_file();
    std::string line = format_mgn_survey_line(h.surveys[1], h.kind);
    ASSERT_EQ(line.size(), 135u);
    // The fields stand side by side, mostly without a blank between them, so one wrong width would
    // move everything after it. Numbers are set to the right and texts to the left: location 9999
    // takes columns 18-24 as three blanks and four digits.
    struct Case {
        int from, to;
        const char* text;
    } hyd[] = {
        {1, 8, "W0000042"},     {9, 9, " "},
        {10, 17, "D00042  "},   {18, 24, "   9999"},
        {25, 31, "   5123"},    {32, 32, "A"},
        {33, 36, "9999"},       {37, 41, " 3050"},
        {42, 46, " 1812"},      {47, 52, " 17000"},
        {53, 58, " 18500"},     {59, 63, "    2"},
        {64, 68, " 3210"},      {69, 73, "  -12"},
        {74, 78, "    7"},      {79, 83, "ZUV31"},
        {84, 84, "U"},          {85, 108, "ATLANTIC BIGHT          "},
        {109, 114, "MLLW  "},   {115, 122, "   20000"},
        {123, 130, "20050401"}, {131, 135, "ZUV00"},
    };
    for (const Case& c : hyd) EXPECT_EQ(cols(line, c.from, c.to), c.text) << c.from;
    // Until the retrieval worker writes it, the line ends in five blanks and no "|".
    EXPECT_EQ(cols(format_mgn_survey_line(h.surveys[0], h.kind), 131, 135), "     ");

    MgnFile t = trackline_file();
    line = format_mgn_survey_line(t.surveys[0], t.kind);
    ASSERT_EQ(line.size(), 139u);
    Case trk[] = {
        {1, 8, "01020304"},  {10, 17, "C1109   "},
        {18, 24, "      1"}, {25, 31, "  45210"},
        {32, 38, "      1"}, {39, 45, "  45210"},
        {46, 46, " "},       {47, 50, "0003"},
        {51, 51, " "},       {52, 71, "11001100110011001100"},
        {72, 72, " "},       {73, 78, "110204"},
        {79, 79, " "},       {80, 103, "LAMONT-DOHERTY          "},
        {104, 104, " "},     {105, 125, "VEMA                 "},
        {126, 128, " 42"},   {129, 131, "-12"},
        {132, 135, "-170"},  {136, 139, " 190"},
    };
    for (const Case& c : trk) EXPECT_EQ(cols(line, c.from, c.to), c.text) << c.from;

    // The same survey in the ARO88 layout loses its record mask: columns 51-72 are blank and the
    // line ends after the parameters, which keep their place at 73-78.
    line = format_mgn_survey_line(t.surveys[0], MgnKind::kAro88);
    ASSERT_EQ(line.size(), 78u);
    EXPECT_EQ(cols(line, 47, 50), "0003");
    EXPECT_EQ(cols(line, 51, 72), std::string(22, ' '));
    EXPECT_EQ(cols(line, 73, 78), "110204");

    // A value too wide for its field fills it with asterisks.
    MgnSurveyLine wide = t.surveys[0];
    // Eight digits against the seven columns 25-31. The field keeps its width, so the columns
    // behind it do not move.
    wide.count = 12345678;
    EXPECT_EQ(cols(format_mgn_survey_line(wide, t.kind), 25, 31), "*******");
}

TEST(SearchResults, EndAndLimitsLines) {
    std::string end = format_mgn_end_line(MgnKind::kHydrographic);
    EXPECT_EQ(end.size(), 135u);
    EXPECT_EQ(end.substr(0, 18), "99999999 99999999 ");
    EXPECT_EQ(end.back(), '|');
    EXPECT_TRUE(is_mgn_end_line(end));

    // A hydrographic search without hits.
    MgnLimits none;
    // The other values keep their defaults, where north (-99) lies below south (99), an empty
    // range.
    none.low_value = mgn::kNoHitsLowValue;
    std::string line = format_mgn_limits_line(none, MgnKind::kHydrographic);
    ASSERT_EQ(line.size(), 135u);
    // Columns 1-30 hold the search limits, 31-35 the low value, 36-40 the high value and 41-70 the
    // limits found. The low value fills its five columns, which is why 20000 touches the number
    // before it.
    EXPECT_EQ(line.substr(0, 70),
              "-99.000 99.000   0.000   0.00020000    0-99.000 99.000   0.000   0.000");
    EXPECT_EQ(line.back(), '|');

    // A trackline search: 70 columns without hits, 139 with the mask union.
    EXPECT_EQ(format_mgn_limits_line(none, MgnKind::kTrackline).size(), 70u);
    MgnLimits hits = trackline_file().limits;
    line = format_mgn_limits_line(hits, MgnKind::kTrackline);
    ASSERT_EQ(line.size(), 139u);
    EXPECT_EQ(cols(line, 71, 92), " 11001100110011001100 ");
    EXPECT_EQ(line.back(), '|');
    EXPECT_EQ(parse_mgn_limits_line(line, MgnKind::kTrackline, "here"), hits);
}

TEST(SearchResults, FilesRoundTrip) {
    const TempDir scratch("mgn_round");
    const fs::path& dir = scratch.path();
    MgnFile aro = trackline_file();
    aro.kind = MgnKind::kAro88;
    aro.header.database_id = "aro001";
    // An ARO88 survey line has no room for mask, source, platform or limits. They are emptied
    // first, because values that never reach the file would make the comparison after reading
    // fail.
    aro.surveys[0].record_mask.clear();
    aro.surveys[0].source.clear();
    aro.surveys[0].platform.clear();
    aro.surveys[0].north_deg = aro.surveys[0].south_deg = 0;
    aro.surveys[0].west_deg = aro.surveys[0].east_deg = 0;
    MgnFile no_hits = hydro_file();
    no_hits.surveys.clear();
    no_hits.polygons.clear();
    // The reader takes the number of polygons from the header, so the count has to drop to 0 along
    // with the list.
    no_hits.header.polygon_count = 0;
    MgnFile trk_no_hits = trackline_file();
    trk_no_hits.surveys.clear();
    // Without a mask union the limits line is the short one of 70 columns, which the reader must
    // accept for a trackline file as well.
    trk_no_hits.limits.mask_union.reset();

    const MgnFile files[] = {hydro_file(), trackline_file(), aro, no_hits, trk_no_hits};
    for (const MgnFile& f : files) {
        fs::path file = dir / "key.mgn";
        write_search_results(file, f);
        EXPECT_EQ(read_search_results(file), f) << f.header.database_id;
        // Every line ends in CR LF.
        std::string text = file_bytes(file);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }

    // The same file read with LF line ends.
    write_search_results(dir / "h.mgn", hydro_file());
    std::string text = file_bytes(dir / "h.mgn");
    std::string lf;
    for (char c : text) {
        // Dropping the CR bytes leaves bare LF line ends, and the reader must deliver the same
        // values from them.
        if (c != '\r') lf += c;
    }
    write_bytes(dir / "lf.mgn", lf);
    EXPECT_EQ(read_search_results(dir / "lf.mgn"), hydro_file());
}

TEST(SearchResults, DamagedFilesGiveFormatError) {
    const TempDir scratch("mgn_bad");
    const fs::path& dir = scratch.path();
    write_search_results(dir / "good.mgn", hydro_file());
    std::vector<std::string> good;
    {
        std::string text = file_bytes(dir / "good.mgn");
        size_t at = 0;
        // Cuts the file into lines without their CR LF. The loop counts on a CR LF after the last
        // line too, as find must succeed on every pass.
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            good.push_back(text.substr(at, end - at));
            at = end + 2;
        }
    }
    ASSERT_EQ(good.size(), 14u);  // header, 9 polygon lines, 2 surveys, end, limits
    auto join = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    };
    // Overwrites part of one line in a copy of the good lines. The index counts from 0 and the
    // column from 1, and as many characters are replaced as are put in, so the line keeps its
    // length and only the chosen field is bad.
    auto with = [&](size_t index, int column, const std::string& text) {
        std::vector<std::string> lines = good;
        lines[index].replace(static_cast<size_t>(column - 1), text.size(), text);
        return join(lines);
    };
    // Keeps the first n lines: 12 stop before the end line, 13 before the limits line.
    auto first = [&](size_t n) {
        return join(std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(n)));
    };
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"unknown database", with(0, 65, "grdxyz")},
        {"polygon count past the end", with(0, 34, "900")},
        {"polygon count not a number", with(0, 34, " x2")},
        {"vertex count past the end", with(1, 19, "999")},
        {"vertex out of order", with(2, 22, "  3")},
        {"polygon number wrong", with(5, 16, "  3")},
        {"location not a number", with(10, 18, "    x76")},
        {"no end line", first(12)},
        {"no limits line", first(13)},
        {"limits not a number", with(13, 1, "abcdefg")},
    };
    for (const Case& c : cases) {
        write_bytes(dir / "bad.mgn", c.text);
        EXPECT_THROW(read_search_results(dir / "bad.mgn"), FormatError) << c.name;
    }
    try {
        write_bytes(dir / "bad.mgn", with(10, 18, "    x76"));
        read_search_results(dir / "bad.mgn");
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.mgn: line 11: columns 18-24"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(read_search_results(dir / "missing.mgn"), FormatError);
}

TEST(SearchResults, StreamingWriterRefusesEmptyPolygon) {
    const TempDir scratch("mgn_writer");
    const fs::path& dir = scratch.path();
    MgnWriter writer(dir / "w.mgn", MgnKind::kHydrographic);
    writer.write_header(hydro_file().header);
    // Polygon number and vertex count are stored only on vertex lines, so a polygon without
    // vertices would leave no line behind while the header still counted it. The error is
    // invalid_argument because the fault lies in the caller's data, not in a file.
    EXPECT_THROW(writer.write_polygons({MgnPolygon{}}), std::invalid_argument);
}

TEST(SearchResults, DirectAccessRewritesInPlace) {
    const TempDir scratch("mgn_direct");
    const fs::path& dir = scratch.path();
    fs::path file = dir / "key.mgn";
    write_search_results(file, hydro_file());
    const std::string before = file_bytes(file);

    MgnDirectFile direct(file, 135);
    // A record is the line width plus two bytes for CR LF. Records count from 1: the header is 1,
    // the polygon lines are 2-10 and the surveys 11 and 12.
    EXPECT_EQ(direct.record_length(), 137);
    EXPECT_EQ(direct.end_record(), 13);  // header, 9 polygon lines, 2 surveys, end line
    EXPECT_EQ(direct.read(11).substr(0, 8), "V1234567");
    rewrite_mgn_header_datum(direct, "ZUV06");
    rewrite_mgn_count(direct, 11, 0);
    // An empty datum writes blanks, so this survey still compares equal to the sample, whose
    // output datum is empty.
    rewrite_mgn_output_datum(direct, 11, "");
    rewrite_mgn_count(direct, 12, 77);
    rewrite_mgn_output_datum(direct, 12, "ZUV31");
    EXPECT_EQ(file_bytes(file), before);  // the rewrites wait for flush
    // A read sees the pending rewrite although the file on disk is still unchanged.
    EXPECT_EQ(cols(direct.read(12), 25, 31), "     77");
    direct.flush();

    const std::string after = file_bytes(file);
    // Rewriting in place must not change the file size, or the records behind the change would no
    // longer be found at their computed offsets.
    ASSERT_EQ(after.size(), before.size());
    MgnFile expected = hydro_file();
    expected.header.datum = "ZUV06";
    expected.surveys[0].count = 0;
    expected.surveys[1].count = 77;
    expected.surveys[1].output_datum = "ZUV31";
    EXPECT_EQ(read_search_results(file), expected);
    EXPECT_EQ(cols(direct.read(1), 71, 135), " ZUV06" + std::string(58, ' ') + "|");

    // Rewrites end at the end line, record 13. The limits line behind it may have another length
    // than the records.
    EXPECT_THROW(direct.rewrite(14, 1, "x"), std::out_of_range);  // the limits line
    EXPECT_THROW(direct.rewrite(0, 1, "x"), std::out_of_range);
    EXPECT_THROW(direct.rewrite(2, 134, "xyz"), std::out_of_range);  // past column 135
    // A line end inside the text would split the record in two for a reader that goes by lines.
    EXPECT_THROW(direct.rewrite(2, 1, "a\r\n"), std::invalid_argument);

    // A trackline file: 141-byte records and a 70-column limits line without hits.
    MgnFile trk = trackline_file();
    trk.limits.mask_union.reset();
    write_search_results(file, trk);
    MgnDirectFile tracks(file, 139);
    // With no polygon lines the first survey is record 2, right after the header.
    rewrite_mgn_count(tracks, 2, 45000);
    tracks.flush();
    EXPECT_EQ(read_search_results(file).surveys[0].count, 45000);
}

TEST(SearchResults, DirectAccessRefusesOtherLayouts) {
    const TempDir scratch("mgn_layouts");
    const fs::path& dir = scratch.path();
    write_search_results(dir / "h.mgn", hydro_file());
    const std::string good = file_bytes(dir / "h.mgn");
    std::string lf;
    for (char c : good) {
        if (c != '\r') lf += c;
    }
    // Mask and source can stay filled here, since the file is used only for its bytes and not
    // compared after reading.
    MgnFile aro = trackline_file();
    aro.kind = MgnKind::kAro88;
    aro.header.database_id = "aro001";
    write_search_results(dir / "aro.mgn", aro);

    // Fixed-length access needs CR LF after exactly the given width, up to the end line. LF alone
    // gives 136-byte records, 137 * 3 + 20 bytes stop inside the fourth record, and 137 * 12 bytes
    // stop just before the end line. The ARO88 file fails because its 78-column survey lines do
    // not match its 139-column header.
    struct Case {
        const char* name;
        std::string text;
        int width;
    } cases[] = {
        {"wrong width", good, 139},
        {"LF line ends", lf, 135},
        {"cut in a record", good.substr(0, 137 * 3 + 20), 135},
        {"no end line", good.substr(0, 137 * 12), 135},
        {"limits line too long", good + std::string(200, 'x') + "\r\n", 135},
        {"ARO88 survey lines", file_bytes(dir / "aro.mgn"), 139},
    };
    for (const Case& c : cases) {
        write_bytes(dir / "bad.mgn", c.text);
        EXPECT_THROW(MgnDirectFile(dir / "bad.mgn", c.width), FormatError) << c.name;
    }
    EXPECT_THROW(MgnDirectFile(dir / "missing.mgn", 135), FormatError);
}
