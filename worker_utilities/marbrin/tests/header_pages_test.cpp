// HTML header pages: the layout's tables and columns, escaping, blank fields, the record
// datum, literal lines, and the page read back by Python's html.parser (and tidy).
#include "worker_utilities/marbrin/header_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/tests/test_files.h"
#include "worker_utilities/marbrin/tests/marbrin_test_support.h"

namespace {

using namespace tamvok;
using namespace tamvok::utilities::marbrin;
using namespace tamvok::utilities::marbrin::testing;
using tamvok::testing::ScratchFolderTest;
using tamvok::testing::write_bytes;

// A header whose every column 1-78 holds a character of its own: column c holds the
// character 0x20 + c ("!" for column 1), so the text of a cell tells its columns. Among
// them are '"' (2), '&' (6), '<' (28) and '>' (30), which a page must escape.
formats::HEADER_RECORD_SET column_header() {
    formats::HEADER_RECORD_SET h;
    std::string line;
    // Column 78 gets 0x6E ("n"), so the characters stay within printable ASCII and none is a
    // blank. Trimming therefore cannot shorten a cell and change the columns it seems to come
    // from.
    for (int c = 1; c <= 78; ++c) line += static_cast<char>(0x20 + c);
    for (int n = 1; n <= 24; ++n) {
        std::string seq = (n < 10 ? "0" : "") + std::to_string(n);
        h.set_line(n, line + seq);
    }
    return h;
}

// The columns a cell's text came from: "a-b" (or "a" for one column); "?" when the text is
// not a run of consecutive columns.
std::string columns_of(const std::string& text) {
    // front() below needs at least one character, so empty text is answered first.
    if (text.empty()) return "?";
    // Undoes the coding of column_header: "BCD" starts with 0x42, so first is 34. The loop then
    // expects 35 and 36, and the result is "34-36". One character out of step, such as an escape
    // that was not decoded, gives "?" instead.
    const int first = static_cast<unsigned char>(text.front()) - 0x20;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) - 0x20 != first + static_cast<int>(i)) return "?";
    }
    const int last = first + static_cast<int>(text.size()) - 1;
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "-" + std::to_string(last);
}

// The fields of each table as the layouts give them: "=text" fixed text, "_" the empty cell,
// "a-b" columns a to b of the table's line. Documentation tables show lines whole.
const std::map<std::string, std::string> kHyd93Tables = {
    {"seq01", "=4 2-9 =HYD93 15-22 _ 27-31 32-39 40-78"},
    {"seq02", "1-18 19-39 40-46 47-78"},
    {"seq03", "1-29 30-58 59-62 63-66 67-78"},
    {"seq04", "1-26 27-78"},
    {"seq05", "1-42 43-78"},
    {"seq06", "1-78"},
    {"seq07", "1-5 6-39 40-44 45-78"},
    {"seq08", "1-2 3-53 54-57 58-78"},
    {"seq09", "1-78"},
    {"seq10", "1 2-78"},
    {"seq11", "1-78"},
    {"seq12", "=SURV,LAT,LON,VAL,TYP,CCODE(A8,F9.6,F10.6,F6.1,I1,I3) 53-58 59-64 65-71 72-78"},
};
// The fields of a line follow one another without a gap from column 1 to 78; in seq01 "=MGD77"
// stands for columns 10-14 and "_" for columns 23-26. The lines after seq17 have no entry because
// the documentation table shows them.
const std::map<std::string, std::string> kMgd77Tables = {
    {"seq01", "=4 2-9 =MGD77 15-22 _ 27-31 32-39 40-78"},
    {"seq02", "1-18 19-39 40-46 47-78"},
    {"seq03", "1-58 59-78"},
    {"seq04", "1-8 9-40 41-48 49-78"},
    {"seq05", "1-40 41-78"},
    {"seq06", "1-40 41-78"},
    {"seq07", "1-40 41-78"},
    {"seq08", "1-40 41-78"},
    {"seq09", "1-40 41-78"},
    {"seq10", "1-78"},
    {"seq11", "1-40 41-43 44-46 47-50 51-54 55-78"},
    {"seq12", "1-3 4-15 16-20 21-22 23-78"},
    {"seq13", "1-3 4-5 6-9 10-14 15-17 18-19 20-31 32-78"},
    {"seq14", "1-3 4-5 6 7-23 24 25-40 41-78"},
    {"seq15", "1-7 8-40 41-47 48-78"},
    {"seq16", "1-2 3-78"},
    {"seq17", "1-78"},
};

// Splits at white space, so a fixed text in the layout tables must not contain a blank; the long
// format text in HYD93 seq12 has none and stays one field.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// One run of the layout tests. The tables member points to a map at namespace scope, which
// outlives the tests. The value documentation_from is the first header line without a table of its
// own, so it must be one more than the number of entries in that map: 13 for 12 tables, 18 for 17.
struct KindCase {
    const char* name;
    PageKind kind;
    const char* type;
    const std::map<std::string, std::string>* tables;
    int documentation_from;
};
// GoogleTest finds this overload through the argument's namespace and prints the short name
// instead of the bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderPageLayout : public ScratchFolderTest,
                         public ::testing::WithParamInterface<KindCase> {};

// Writes the page to disk, reads it back with the parser and compares the cells with the layout
// map. As each column of the test header holds its own character, a cell cut one column too wide,
// too narrow or too far along shows up as another range.
TEST_P(HeaderPageLayout, EveryTableShowsItsColumns) {
    const KindCase& k = GetParam();
    const fs::path file = folder_ / "page.htm";
    write_bytes(file, header_page(column_header(), k.kind));
    const ParsedPage page = parse_page(file);
    EXPECT_TRUE(page.errors.empty()) << ::testing::PrintToString(page.errors);

    // The documentation table's id names its range of lines, "seq13-24" for HYD93 and "seq18-24"
    // for MGD77, and so tells it from the tables of single lines.
    const std::string doc_id = "seq" + std::to_string(k.documentation_from) + "-24";
    // The one extra table is the documentation table.
    ASSERT_EQ(page.tables.size(), k.tables->size() + 1);
    for (const Table& t : page.tables) {
        SCOPED_TRACE(t.id);
        if (t.id == doc_id) {
            // One caption row, then one row per line, each the whole line and its number.
            ASSERT_EQ(t.rows.size(), static_cast<size_t>(24 - k.documentation_from + 2));
            ASSERT_EQ(t.rows[0].size(), 2u);
            EXPECT_EQ(t.rows[0][0].text, "Additional Documentation");
            EXPECT_EQ(t.rows[0][0].width, "666");
            EXPECT_EQ(t.rows[0][1].text, "Seq");
            for (size_t r = 1; r < t.rows.size(); ++r) {
                const int line = k.documentation_from + static_cast<int>(r) - 1;
                ASSERT_EQ(t.rows[r].size(), 2u);
                EXPECT_EQ(columns_of(t.rows[r][0].text), "1-78");
                EXPECT_EQ(t.rows[r][0].title,
                          "Information about the survey not found in the Header fields, or "
                          "where Header fields are inadequate");
                EXPECT_EQ(t.rows[r][1].text, std::to_string(line));
            }
            continue;
        }
        const auto expected = k.tables->find(t.id);
        // The iterator is dereferenced next, so a table id missing from the map has to end the
        // test here.
        ASSERT_NE(expected, k.tables->end());
        const std::vector<std::string> fields = words(expected->second);
        // Table seq17, which is in the MGD77 map, has a data row and no captions above it.
        const bool captions = t.id != "seq17";
        ASSERT_EQ(t.rows.size(), captions ? 2u : 1u);
        // The data row is the last one with or without captions, so back() serves both forms.
        const std::vector<Cell>& cells = t.rows.back();
        // The extra cell is the sequence number at the right end of the row.
        ASSERT_EQ(cells.size(), fields.size() + 1);
        if (captions) {
            ASSERT_EQ(t.rows[0].size(), cells.size());
            EXPECT_EQ(t.rows[0].back().text, "Seq");
            for (const Cell& c : t.rows[0]) EXPECT_EQ(c.css_class, "head");
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            const Cell& c = cells[i];
            EXPECT_EQ(c.css_class, "dat");
            if (fields[i] == "_") {
                EXPECT_EQ(c.text, kNbsp);
                EXPECT_FALSE(c.title.has_value());
            } else if (fields[i][0] == '=') {
                // Fixed text comes from the layout and not from the header: column 1 of the test
                // header holds "!", yet the cell must show "4".
                EXPECT_EQ(c.text, fields[i].substr(1));
                EXPECT_TRUE(c.title.has_value() && !c.title->empty());
            } else {
                EXPECT_EQ(columns_of(c.text), fields[i]) << "cell " << i;
                EXPECT_TRUE(c.title.has_value() && !c.title->empty());
            }
        }
        // Cuts off "seq" and keeps the leading zero, so table seq01 must show "01" in its last
        // cell and in the tooltip.
        const std::string line = t.id.substr(3);
        EXPECT_EQ(cells.back().text, line);
        EXPECT_EQ(cells.back().title,
                  "Sequence Number " + line + " in " + std::string(k.type) + " Header Format");
    }
}

TEST_P(HeaderPageLayout, TitleHeadingAndNote) {
    const KindCase& k = GetParam();
    formats::HEADER_RECORD_SET h;
    // The value fills all 8 columns and ends in a blank. The title expected below lacks that blank
    // and has the markup characters as themselves, so the id must be trimmed and escaped before it
    // goes into the page.
    h.set_field(1, 2, 8, "AB<12>& ");
    const fs::path file = folder_ / "page.htm";
    write_bytes(file, header_page(h, k.kind));
    const ParsedPage page = parse_page(file);
    EXPECT_TRUE(page.errors.empty()) << ::testing::PrintToString(page.errors);
    EXPECT_EQ(page.doctype,
              "DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
              "\"http://www.w3.org/TR/html4/loose.dtd\"");
    EXPECT_EQ(page.title, "Tamvok " + std::string(k.type) + " Header Meta-data for Survey AB<12>&");
    ASSERT_EQ(page.paragraphs.size(), 1u);
    const std::string lower = k.kind == PageKind::kHyd93 ? "hyd93" : "mgd77";
    EXPECT_EQ(page.paragraphs[0], "Note: You can find the comnplete " + std::string(k.type) +
                                      " Format Specification, including all code descriptions, "
                                      "at www.tamvok.org/formats/" +
                                      lower + ".htm");
    // The tidy check is made when tidy_status returns a value and is passed over otherwise. Tidy's
    // exit status is 1 for warnings and 2 for errors, so warnings are accepted.
    if (std::optional<int> tidy = tidy_status(file)) {
        EXPECT_LT(*tidy, 2) << "tidy found errors";
    }
}

// The last argument names each run after its kind, as in EveryTableShowsItsColumns/hyd93.
// GoogleTest accepts letters, digits and underscores in such a name, so a new case needs a name of
// that form.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HeaderPageLayout,
    ::testing::Values(KindCase{"hyd93", PageKind::kHyd93, "HYD93", &kHyd93Tables, 13},
                      KindCase{"mgd77", PageKind::kMgd77, "MGD77", &kMgd77Tables, 18}),
    [](const auto& info) { return std::string(info.param.name); });

class HeaderPageFields : public ScratchFolderTest {
  protected:
    // Makes, writes and parses a page in one step, and checks for parser errors each time. A
    // second call in the same test overwrites page.htm, which does no harm because the earlier
    // page has already been parsed.
    ParsedPage page_of(const formats::HEADER_RECORD_SET& h, PageKind kind,
                       const std::optional<RecordDatum>& datum = std::nullopt) {
        const fs::path file = folder_ / "page.htm";
        write_bytes(file, header_page(h, kind, datum));
        ParsedPage page = parse_page(file);
        EXPECT_TRUE(page.errors.empty()) << ::testing::PrintToString(page.errors);
        return page;
    }
    // Returns a reference into page, so the caller must keep the parsed page in a variable for as
    // long as it uses the table. An unknown id throws, which GoogleTest reports as a failure of
    // the test.
    static const Table& table(const ParsedPage& page, const std::string& id) {
        for (const Table& t : page.tables) {
            if (t.id == id) return t;
        }
        throw std::runtime_error("no table " + id);
    }
};

TEST_F(HeaderPageFields, BlankFieldsShowANonBreakingSpaceAndLeadingBlanksStay) {
    formats::HEADER_RECORD_SET h;
    h.set_field(2, 1, 18, "  SPAIN");            // country, leading blanks
    h.set_field(2, 19, 21, "R/V \"Sea\" & Co");  // platform
    const ParsedPage page = page_of(h, PageKind::kMgd77);
    const Table& t = table(page, "seq02");
    EXPECT_EQ(t.rows[1][0].text, "  SPAIN");
    EXPECT_EQ(t.rows[1][1].text, "R/V \"Sea\" & Co");
    EXPECT_EQ(t.rows[1][2].text, kNbsp);
    EXPECT_EQ(t.rows[1][3].text, kNbsp);
    EXPECT_EQ(table(page, "seq18-24").rows[3][0].text, kNbsp);
}

// The tooltips stand in attributes enclosed in double quotes, so an unescaped quote would end the
// text early. Comparing the parsed title shows that the whole text arrives. The header is blank,
// as tooltips do not depend on its values.
TEST_F(HeaderPageFields, TooltipsWithQuotesStayWhole) {
    const ParsedPage page = page_of(formats::HEADER_RECORD_SET(), PageKind::kMgd77);
    EXPECT_EQ(table(page, "seq08").rows[1][0].title,
              "Instrument(s) used in aquisition of gravity, including specifications and model "
              "(e.g., \"L and R S-26\")");
    EXPECT_EQ(table(page, "seq09").rows[1][0].title,
              "Instrument(s) used in aquisition of seismics, including sound source, filters and "
              "number of channels. (e.g., \"1700 cu. in., AIRGUN, 8-62 Hz, 36 CHANNELS\")");
}

TEST_F(HeaderPageFields, RecordDatumReplacesTheHeadersOwn) {
    formats::HEADER_RECORD_SET h;
    h.set_field(7, 1, 5, "ZUV00");
    h.set_field(7, 6, 34, "UNKNOWN DATUM");
    h.set_field(7, 40, 5, "ZUV06");
    h.set_field(7, 45, 34, "NORTH AMERICAN 1927");
    struct Case {
        const char* name;
        std::optional<RecordDatum> datum;
        std::string code, datum_name;
    };
    // No datum and a blank datum differ: without one the header's own text stays, while blanks
    // replace it and show as non-breaking spaces. The names are given at the full 34 characters,
    // and the trailing blanks of the third must not reach the page.
    const Case cases[] = {
        {"as recorded", std::nullopt, "ZUV00", "UNKNOWN DATUM"},
        {"blank", RecordDatum{std::string(5, ' '), std::string(34, ' ')}, kNbsp, kNbsp},
        {"NAD 83", RecordDatum{"ZUV31", "North American Datum of 1983      "}, "ZUV31",
         "North American Datum of 1983"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedPage page = page_of(h, PageKind::kHyd93, c.datum);
        const Table& t = table(page, "seq07");
        EXPECT_EQ(t.rows[1][0].text, c.code);
        EXPECT_EQ(t.rows[1][1].text, c.datum_name);
        EXPECT_EQ(t.rows[1][2].text, "ZUV06");
        EXPECT_EQ(t.rows[1][3].text, "NORTH AMERICAN 1927");
    }
}

// Compares the markup itself, where the other page tests see what a parser makes of it. The
// positions are fixed, so a line added to or taken from the head of the page shifts the indexes
// below.
TEST(HeaderPageLines, LiteralLines) {
    formats::HEADER_RECORD_SET h;
    h.set_field(1, 2, 8, "H12345");
    h.set_field(1, 15, 8, "76000012");
    const std::vector<std::string> lines = header_page_lines(h, PageKind::kHyd93);
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[1], "<html lang=\"en\">");
    EXPECT_EQ(lines[4], "<title>Tamvok HYD93 Header Meta-data for Survey H12345</title>");
    EXPECT_EQ(lines[5], "<style type=\"text/css\">");
    EXPECT_EQ(lines[6], "<!--");
    EXPECT_EQ(lines[16], "-->");
    EXPECT_EQ(lines[19], "<body bgcolor=\"#FFFFFF\">");
    EXPECT_EQ(
        lines[20],
        "<div align=\"center\"><h3>Zuv Survey H12345 - <a "
        "href=\"http://www.tamvok.org/formats/hyd93.htm\">HYD93 Format</a> Header</h3></div>");
    const std::vector<std::string> seq01 = {
        "<table width=\"696\" border=\"0\" align=\"center\" id=\"seq01\">",
        "<tr>",
        "<td width=\"10\" class=\"head\">&nbsp;</td>",
        "<td width=\"66\" class=\"head\">Surv Id</td>",
        "<td width=\"42\" class=\"head\">Format</td>",
        "<td width=\"66\" class=\"head\">Vask Id</td>",
        "<td width=\"34\" class=\"head\">&nbsp;</td>",
        "<td width=\"42\" class=\"head\">Params</td>",
        "<td width=\"66\" class=\"head\">Create Date</td>",
        "<td width=\"314\" class=\"head\">Source Institution</td>",
        "<td width=\"18\" class=\"head\">Seq</td>",
        "</tr><tr>",
        "<td class=\"dat\"><span title=\"Record type of HYD93 Header equals 4\">4</span></td>",
        "<td class=\"dat\"><span title=\"Survey Identifier assigned by Contributing "
        "Institution\">H12345</span></td>",
        "<td class=\"dat\"><span title=\"Tamvok HYD93 Format Acronym\">HYD93</span></td>",
        "<td class=\"dat\"><span title=\"Unique 8-character id assigned by Vask to each "
        "survey\">76000012</span></td>",
        "<td class=\"dat\">&nbsp;</td>",
    };
    for (size_t i = 0; i < seq01.size(); ++i) EXPECT_EQ(lines[21 + i], seq01[i]) << i;
    EXPECT_EQ(lines[lines.size() - 1], "</body></html>");

    // The joined page is checked as well, because the list of lines says nothing about the CR LF
    // between them.
    const std::string page = header_page(h, PageKind::kMgd77);
    const std::string start =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n<html lang=\"en\">\r\n";
    EXPECT_EQ(page.substr(0, start.size()), start);
    // The search text runs across line ends, so it also proves that the first row of seq17 opens
    // directly with a data cell and no caption. The blank field keeps its tooltip around the
    // non-breaking space.
    EXPECT_NE(page.find("\r\n<table width=\"696\" border=\"0\" align=\"center\" id=\"seq17\">\r\n"
                        "<tr>\r\n<td class=\"dat\"><span title=\"Series of four-digit global "
                        "area identifiers (MGD77 Format) representing specific 10x10 degree "
                        "areas\">&nbsp;</span></td>\r\n"),
              std::string::npos);
}

TEST(HeaderPageText, Escaping) {
    // The apostrophe stays as it is; it cannot end an attribute enclosed in double quotes.
    EXPECT_EQ(escape_html("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");
    EXPECT_EQ(page_field_text("   "), "&nbsp;");
    EXPECT_EQ(page_field_text(""), "&nbsp;");
    // Trailing blanks are cut and leading ones kept, so the indentation of a field survives.
    EXPECT_EQ(page_field_text("  x <y>  "), "  x &lt;y&gt;");
}

}  // namespace
