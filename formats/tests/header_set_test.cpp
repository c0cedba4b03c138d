/*
 * Checks survey headers of 24 lines by 80 characters, in memory, in files of CR LF lines and in
 * flat files with one survey to a line. A survey takes 24 * 82 = 1968 bytes in a header file, and
 * reading or rewriting by number rests on that fixed size. The same change is therefore made along
 * different paths, by the file functions, by HeaderFileEditor and by its mapped form, and the
 * resulting bytes are compared. Files that are cut, overlong or wrongly ended must give a
 * FormatError. Most file tests build their input with sample_header and keep it in a scratch
 * folder.
 */
#include "formats/header_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/fields.h"
#include "formats/format_error.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

// Adds nothing to the base; it names the group of tests that need a folder, while the others use
// plain TEST.
class HeaderSetFiles : public ScratchFolderTest {};

// A header whose lines carry the survey id, Vask number, some text and the line numbers.
HEADER_RECORD_SET sample_header(const std::string& survey, const std::string& vask, int salt) {
    HEADER_RECORD_SET h;
    // Lines count from 1. The line number goes into columns 79 and 80 with a leading zero, so a
    // line that ends up in the wrong place can be told by its own text.
    for (int k = 1; k <= kHeaderLines; ++k) {
        std::string seq = (k < 10 ? "0" : "") + std::to_string(k);
        // The salt makes two samples differ in all 24 lines, even when they carry the same ids.
        h.set_field(k, 1, 70, "line " + std::to_string(k) + " of header " + std::to_string(salt));
        h.set_field(k, header_fields::kSequenceColumn, header_fields::kSequenceWidth, seq);
    }
    set_field(h, header_fields::kSurveyId, survey);
    set_field(h, header_fields::kVaskNumber, vask);
    return h;
}

}  // namespace

// Lines, columns and fields count from 1, and a line stays 80 characters long whatever is put into
// it.
TEST(HeaderSet, LinesAndFields) {
    HEADER_RECORD_SET h;
    for (const std::string& l : h.lines) EXPECT_EQ(l, std::string(80, ' '));
    h.set_line(3, "PROJECT X");
    EXPECT_EQ(h.line(3).size(), 80u);
    EXPECT_EQ(h.field(3, 1, 9), "PROJECT X");
    h.set_field(7, 40, 5, "ZUV31");
    EXPECT_EQ(get_field(h, header_fields::hyd93::kOriginalDatumCode), "ZUV31");
    // A longer line is cut at 80 without an error, whereas a field that runs past the line's end
    // is refused below.
    h.set_line(24, std::string(90, 'x'));
    EXPECT_EQ(h.line(24), std::string(80, 'x'));
    EXPECT_THROW(h.line(0), std::out_of_range);
    // Five columns from 79 would reach column 83.
    EXPECT_THROW(h.set_field(1, 79, 5, "x"), std::out_of_range);

    std::string text = h.text();
    ASSERT_EQ(text.size(), 1920u);
    EXPECT_EQ(text.substr(2 * 80, 9), "PROJECT X");
    EXPECT_EQ(HEADER_RECORD_SET::from_text(text), h);
    // Short text: the missing lines stay blank.
    HEADER_RECORD_SET partial = HEADER_RECORD_SET::from_text("ABC");
    EXPECT_EQ(partial.line(1), "ABC" + std::string(77, ' '));
    EXPECT_EQ(partial.line(2), std::string(80, ' '));
}

// The first three letters of a database id choose the kind, in either case: trkrux and trkmab both
// give Mgd77. Other letters, or too few, give no kind.
TEST(HeaderSet, KindsAndExtensions) {
    struct Case {
        const char* id;
        std::optional<HeaderKind> kind;
        const char* ext;
    } cases[] = {
        {"trkrux", HeaderKind::Mgd77, ".h77"}, {"trkmab", HeaderKind::Mgd77, ".h77"},
        {"TRKRUX", HeaderKind::Mgd77, ".h77"}, {"aroxyz", HeaderKind::Aro88, ".h88"},
        {"hydzuv", HeaderKind::Hyd93, ".h93"}, {"wykrux", HeaderKind::Wyk04, ".h04"},
        {"grdabc", std::nullopt, ""},          {"hy", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(header_kind_for_database(c.id), c.kind) << c.id;
        // An extension exists only for a kind, so the two ids without one stop at the check above.
        if (c.kind) {
            EXPECT_EQ(header_file_extension(*c.kind), c.ext) << c.id;
        }
    }
}

TEST(HeaderSet, CaptionsMarkTheFieldColumns) {
    // Every caption is one 80-column line, and the words start in the columns of the
    // fields the suite cuts out.
    for (HeaderKind k :
         {HeaderKind::Mgd77, HeaderKind::Aro88, HeaderKind::Hyd93, HeaderKind::Wyk04}) {
        for (int n = 1; n <= 24; ++n) EXPECT_EQ(header_caption(k, n).size(), 80u);
    }
    // A line without a caption still reads as 80 blanks, so has_header_caption is the way to tell.
    // Which lines lack one differs by kind: 17 has none in Mgd77 but has one in Aro88.
    EXPECT_FALSE(has_header_caption(HeaderKind::Mgd77, 17));
    EXPECT_EQ(header_caption(HeaderKind::Mgd77, 17), std::string(80, ' '));
    EXPECT_TRUE(has_header_caption(HeaderKind::Aro88, 17));
    EXPECT_FALSE(has_header_caption(HeaderKind::Hyd93, 14));
    EXPECT_TRUE(has_header_caption(HeaderKind::Wyk04, 14));

    // Ties each caption to the field table: the word must begin in the very column where the field
    // begins.
    struct Case {
        HeaderKind kind;
        HeaderField field;
        const char* word;
    } cases[] = {
        {HeaderKind::Mgd77, header_fields::kSurveyId, "survey"},
        {HeaderKind::Mgd77, header_fields::kVaskNumber, "VASK-Num"},
        {HeaderKind::Hyd93, header_fields::kVaskNumber, "VASK"},
        {HeaderKind::Mgd77, header_fields::mgd77::kPlatform, "platform"},
        {HeaderKind::Mgd77, header_fields::mgd77::kChiefScientist, "chief"},
        {HeaderKind::Mgd77, header_fields::mgd77::kArrivalDate, "date"},
        {HeaderKind::Mgd77, header_fields::mgd77::kGeodeticDatum, "geodetic"},
        {HeaderKind::Hyd93, header_fields::hyd93::kPlatform, "platform"},
        {HeaderKind::Hyd93, header_fields::hyd93::kScaleText, "scale"},
        {HeaderKind::Hyd93, header_fields::hyd93::kRecordsDatumCode, "horizontal"},
        {HeaderKind::Hyd93, header_fields::hyd93::kOriginalDatumCode, "horizontal"},
        {HeaderKind::Wyk04, header_fields::wyk04::kRecordsDatumCode, "horizontal"},
    };
    for (const Case& c : cases) {
        // The field's column counts from 1 and substr from 0, hence the step back by one. Only as
        // many characters as the word has are compared, as the caption goes on after it.
        std::string caption = header_caption(c.kind, c.field.line);
        EXPECT_EQ(
            caption.substr(static_cast<size_t>(c.field.column - 1), std::string(c.word).size()),
            c.word)
            << header_kind_name(c.kind) << " line " << c.field.line;
    }
}

TEST_F(HeaderSetFiles, WriteAndReadBack) {
    std::vector<HEADER_RECORD_SET> headers = {sample_header("SURV0001", "VASK0001", 1),
                                              sample_header("SURV0002", "VASK0002", 2),
                                              sample_header("SURV0003", "VASK0003", 3)};
    fs::path p = folder_ / "KEY.h93";
    write_header_file(p, headers);
    // Three surveys of 1968 bytes, every line 80 characters and CR LF.
    std::string bytes = file_bytes(p);
    // 3 surveys * 24 lines * 82 bytes. Asserted, because the offsets below rely on it.
    ASSERT_EQ(bytes.size(), 5904u);
    // 72 is 3 * 24 lines; the line end sits in the two bytes after each 80 characters.
    for (size_t r = 0; r < 72; ++r) {
        EXPECT_EQ(bytes.substr(r * 82 + 80, 2), "\r\n") << r;
    }
    // Survey 2 starts at byte 1968, so this is column 2 of its first line, and the Vask number
    // below is at column 15.
    EXPECT_EQ(bytes.substr(1968 + 1, 8), "SURV0002");
    EXPECT_EQ(bytes.substr(1968 + 14, 8), "VASK0002");
    // The last line of survey 2 lies 23 lines of 82 bytes further on, and its number is in column
    // 79.
    EXPECT_EQ(bytes.substr(1968 + 23 * 82 + 78, 2), "24");
    EXPECT_EQ(read_header_file(p), headers);
    EXPECT_EQ(header_file_survey_count(p), 3);
    // Surveys are numbered from 1, so survey 2 is headers[1].
    EXPECT_EQ(read_header_at(p, 2), headers[1]);
    EXPECT_EQ(read_header_at(p, 3), headers[2]);

    // A writer that goes survey by survey gives the same bytes.
    fs::path q = folder_ / "KEY2.h93";
    HeaderFileWriter w(q);
    for (const HEADER_RECORD_SET& h : headers) w.write(h);
    // Closed before the file is read, so that all of the bytes are there to compare.
    w.close();
    EXPECT_EQ(w.surveys_written(), 3);
    EXPECT_EQ(file_bytes(q), bytes);

    // And one that takes each header as the 1920 characters of an inventory (a short text
    // blank-padded, a longer one cut).
    fs::path t = folder_ / "KEY3.h93";
    HeaderFileWriter wt(t);
    for (const HEADER_RECORD_SET& h : headers) wt.write_text(h.text());
    wt.write_text("ABC");
    // What lies beyond 1920 characters is dropped, so the fifth survey must equal the first, which
    // is why the comparison ends with the first 1968 bytes again.
    wt.write_text(headers[0].text() + "beyond the header");
    wt.close();
    EXPECT_EQ(wt.surveys_written(), 5);
    EXPECT_EQ(file_bytes(t), bytes + encode_header_set(HEADER_RECORD_SET::from_text("ABC")) +
                                 bytes.substr(0, 1968));
    // The text functions cut a line or field straight out of the 1920 characters, without building
    // a HEADER_RECORD_SET.
    EXPECT_EQ(header_text_line(headers[1].text(), 1), headers[1].line(1));
    EXPECT_EQ(get_text_field(headers[1].text(), header_fields::kVaskNumber), "VASK0002");

    // An empty header file.
    fs::path e = folder_ / "EMPTY.h77";
    write_header_file(e, {});
    // No surveys still make a file, of no bytes, and reading it gives an empty list and no error.
    EXPECT_EQ(fs::file_size(e), 0u);
    EXPECT_TRUE(read_header_file(e).empty());
}

// Reading a whole file goes by line ends and so takes LF files and short lines. Direct access by
// survey number does not, as DamagedFilesAreReported shows.
TEST_F(HeaderSetFiles, ReadsLineFeedFilesAndShortLines) {
    HEADER_RECORD_SET h = sample_header("LF000001", "VLF00001", 9);
    std::string text;
    for (const std::string& l : h.lines) text += l + "\n";
    fs::path p = folder_ / "lf.h04";
    write_bytes(p, text);
    EXPECT_EQ(read_header_file(p), std::vector<HEADER_RECORD_SET>{h});
    // Lines without their trailing blanks read blank-padded.
    std::string trimmed;
    // These lines differ in length, so the file no longer has 1968 bytes to a survey.
    for (const std::string& l : h.lines) trimmed += std::string(trim_right(l)) + "\r\n";
    write_bytes(p, trimmed);
    EXPECT_EQ(read_header_file(p), std::vector<HEADER_RECORD_SET>{h});
}

// Changes one line in the middle of the file and checks that the bytes before and after it are
// untouched.
TEST_F(HeaderSetFiles, RewritesALineInPlace) {
    std::vector<HEADER_RECORD_SET> headers = {sample_header("S1", "V1", 1),
                                              sample_header("S2", "V2", 2)};
    fs::path p = folder_ / "K.h93";
    write_header_file(p, headers);
    std::string before = file_bytes(p);
    HEADER_RECORD_SET changed = headers[1];
    set_field(changed, header_fields::hyd93::kRecordsDatumCode, "ZUV31");
    set_field(changed, header_fields::hyd93::kRecordsDatumName, "NORTH AMERICAN 1983");
    rewrite_header_line(p, 2, 7, changed.line(7));
    std::string after = file_bytes(p);
    ASSERT_EQ(after.size(), before.size());
    const size_t at = (24 + 6) * 82;  // record 24 (n-1) + 7
    EXPECT_EQ(after.substr(0, at), before.substr(0, at));
    EXPECT_EQ(after.substr(at, 80), changed.line(7));
    // Starts right after the 80 characters, so it also shows that the line's own CR LF was kept.
    EXPECT_EQ(after.substr(at + 80), before.substr(at + 80));
    EXPECT_EQ(read_header_at(p, 2), changed);
}

// The editor works on one file and the free functions on its twin; equal bytes and equal messages
// show that either can stand in for the other.
TEST_F(HeaderSetFiles, EditorReadsOnceAndRewritesInPlaceAsTheFileFunctionsDo) {
    std::vector<HEADER_RECORD_SET> headers;
    for (int i = 1; i <= 700; ++i) {  // more than one block of reading
        headers.push_back(sample_header("S" + std::to_string(i), "V" + std::to_string(i), i));
    }
    fs::path p = folder_ / "E.h93";
    fs::path q = folder_ / "F.h93";
    write_header_file(p, headers);
    write_header_file(q, headers);
    HeaderFileEditor editor(p);
    ASSERT_TRUE(editor.is_open());
    EXPECT_EQ(editor.survey_count(), 700);
    const std::vector<std::string> lines = editor.line_of_every_survey(7);
    // One line per survey in file order, so survey n is at index n - 1.
    ASSERT_EQ(lines.size(), 700u);
    EXPECT_EQ(lines[0], headers[0].line(7));
    EXPECT_EQ(lines[699], headers[699].line(7));
    // The first survey, one from the middle and the last.
    for (int64_t n : {int64_t{1}, int64_t{513}, int64_t{700}}) {
        editor.rewrite_line(n, 7, "ZUV31NORTH AMERICAN 1983");
        rewrite_header_line(q, n, 7, "ZUV31NORTH AMERICAN 1983");
    }
    EXPECT_EQ(file_bytes(p), file_bytes(q));  // written at once, nothing held back

    // The same refusals, with the same messages.
    write_bytes(q, file_bytes(p).substr(0, 1968 + 5));
    HeaderFileEditor cut(q);
    try {
        cut.survey_count();
        ADD_FAILURE() << "a cut file counted";
    } catch (const FormatError& e) {
        try {
            header_file_survey_count(q);
        } catch (const FormatError& f) {
            EXPECT_STREQ(e.what(), f.what());
        }
    }
    std::string lf_text;
    for (const std::string& l : headers[0].lines) lf_text += l + "\n";
    // 24 lines of 81 bytes are 1944, so 24 line feeds are added to reach 1968. The size then
    // passes for one survey, and only the line ends can give the file away.
    lf_text += std::string(1968 - lf_text.size(), '\n');
    write_bytes(q, lf_text);
    HeaderFileEditor lf(q);
    EXPECT_THROW(lf.line_of_every_survey(7), FormatError);
    EXPECT_THROW(lf.rewrite_line(1, 7, "X"), FormatError);
    // Puts a whole file back, so the refusals below come from the survey number alone.
    write_bytes(q, file_bytes(p));
    HeaderFileEditor whole(q);
    // The nearest numbers on either side of the valid 1 to 700.
    for (int64_t n : {int64_t{0}, int64_t{701}}) {
        std::string ours;
        std::string theirs;
        try {
            whole.rewrite_line(n, 7, "X");
        } catch (const FormatError& e) {
            ours = e.what();
        }
        try {
            rewrite_header_line(q, n, 7, "X");
        } catch (const FormatError& e) {
            theirs = e.what();
        }
        // Without this, two calls that both went through would compare as equal empty messages.
        EXPECT_FALSE(ours.empty()) << n;
        EXPECT_EQ(ours, theirs) << n;
    }
    // A file that cannot be opened does not throw in the constructor. The caller has to ask
    // is_open(), and error() then holds the errno value.
    HeaderFileEditor missing(folder_ / "missing.h93");
    EXPECT_FALSE(missing.is_open());
    EXPECT_EQ(missing.error(), ENOENT);
}

TEST_F(HeaderSetFiles, MappedEditorRewritesAsTheWritesDoAndReportsAFileCutShort) {
    std::vector<HEADER_RECORD_SET> headers;
    for (int i = 1; i <= 40; ++i) {
        headers.push_back(sample_header("S" + std::to_string(i), "V" + std::to_string(i), i));
    }
    fs::path p = folder_ / "M.h93";
    fs::path q = folder_ / "W.h93";
    write_header_file(p, headers);
    write_header_file(q, headers);
    HeaderFileEditor mapped(p);
    ASSERT_TRUE(mapped.is_open());
    // From here rewrite_line stores into the mapped file; the editor above, without this call, is
    // expected to give the same bytes.
    ASSERT_TRUE(mapped.map_for_rewrites());
    for (int64_t n : {int64_t{1}, int64_t{2}, int64_t{21}, int64_t{40}}) {
        mapped.rewrite_line(n, 7, "ZUV31NORTH AMERICAN 1983");
        rewrite_header_line(q, n, 7, "ZUV31NORTH AMERICAN 1983");
        // The bytes are the file's at once: a reader of the file sees them.
        EXPECT_EQ(file_bytes(p), file_bytes(q)) << n;
    }
    // Refused like an unmapped rewrite: a line outside the file.
    EXPECT_THROW(mapped.rewrite_line(41, 7, "X"), FormatError);
    // The file has kept its length, so the size check has nothing to report.
    EXPECT_NO_THROW(mapped.check_size());
}

// Cut short by someone else while mapped: a rewrite past the new end is an error the run
// can report at once when its page is gone (a bus error, caught), and at the size check
// when it lies in the last page, kept in part; rewrites inside what is left go on.
TEST_F(HeaderSetFiles, MappedEditorReportsAFileCutShort) {
    struct Case {
        const char* name;
        uint64_t cut_to;
        bool at_once;
    } cases[] = {{"page gone", 1968, true}, {"last page kept in part", 39 * 1968, false}};
    for (const Case& c : cases) {
        std::vector<HEADER_RECORD_SET> headers;
        for (int i = 1; i <= 40; ++i) headers.push_back(sample_header("S", "V", i));
        fs::path p = folder_ / "C.h93";
        write_header_file(p, headers);
        HeaderFileEditor mapped(p);
        ASSERT_TRUE(mapped.map_for_rewrites()) << c.name;
        // The cut has to come after the mapping, since it is the mapped length that must turn out
        // wrong.
        ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(c.cut_to)), 0) << c.name;
        // Passes only when the action throws a FormatError that speaks of "cut short"; going
        // through, or another message, is a failure.
        auto expect_cut_short = [&](const std::function<void()>& action, const char* what) {
            try {
                action();
                ADD_FAILURE() << c.name << ": " << what << " went through";
            } catch (const FormatError& e) {
                EXPECT_NE(std::string(e.what()).find("cut short"), std::string::npos)
                    << c.name << ": " << e.what();
            }
        };
        if (c.at_once) {
            expect_cut_short([&] { mapped.rewrite_line(40, 7, "ZUV06"); }, "the rewrite");
        } else {
            // Goes through without an error, but the bytes land past the file's end and are not
            // part of it. That is why check_size must be called after the rewrites.
            mapped.rewrite_line(40, 7, "ZUV06");
        }
        expect_cut_short([&] { mapped.check_size(); }, "the size check");
        // The mapping stays usable after a reported error, for surveys that are still in the file.
        mapped.rewrite_line(1, 7, "ZUV06");
        EXPECT_EQ(file_bytes(p).substr(6 * 82, 80), format_a("ZUV06", 80)) << c.name;
        // The late rewrite must not have made the file longer again.
        EXPECT_EQ(file_bytes(p).size(), c.cut_to) << c.name;
    }
}

TEST_F(HeaderSetFiles, DamagedFilesAreReported) {
    HEADER_RECORD_SET h = sample_header("S1", "V1", 1);
    fs::path good = folder_ / "good.h77";
    // Two surveys, so the cases can cut inside the second or ask for a third.
    write_header_file(good, {h, h});
    std::string bytes = file_bytes(good);
    fs::path lf = folder_ / "lf.h77";
    std::string lf_text;
    for (const std::string& l : h.lines) lf_text += l + "\n";
    write_bytes(lf, lf_text);

    struct Case {
        const char* name;
        std::string content;
        std::function<void(const fs::path&)> action;
    } cases[] = {
        {"ends inside a survey", bytes.substr(0, 1968 + 10 * 82),
         [](const fs::path& p) { read_header_file(p); }},
        {"line longer than 80", std::string(81, 'A') + "\r\n" + bytes.substr(82),
         [](const fs::path& p) { read_header_file(p); }},
        {"survey past the end", bytes, [](const fs::path& p) { read_header_at(p, 3); }},
        {"survey 0", bytes, [](const fs::path& p) { read_header_at(p, 0); }},
        {"truncated survey", bytes.substr(0, 1968 + 100),
         [](const fs::path& p) { read_header_at(p, 2); }},
        {"direct access on LF lines", lf_text, [](const fs::path& p) { read_header_at(p, 1); }},
        {"count of a cut file", bytes.substr(0, 1968 + 5),
         [](const fs::path& p) { header_file_survey_count(p); }},
        {"rewrite past the end", bytes,
         [](const fs::path& p) { rewrite_header_line(p, 3, 7, "X"); }},
        {"rewrite on LF lines", lf_text,
         [](const fs::path& p) { rewrite_header_line(p, 1, 7, "X"); }},
    };
    // The same file name is used again, as each write replaces the content.
    for (const Case& c : cases) {
        fs::path p = folder_ / "damaged.h77";
        write_bytes(p, c.content);
        EXPECT_THROW(c.action(p), FormatError) << c.name;
    }
    EXPECT_THROW(read_header_file(folder_ / "missing.h77"), FormatError);
}

// Codes 1 and 4 give A, 2 and 5 give D, 3 and 6 give B, 0 and 7 give X. The first letter sums up
// the rest: blank when all are X, the letter itself when one kind is present, B when A and D meet.
// So 12 becomes A and D with B in front.
TEST(HeaderSetFlat, ParameterSummary) {
    struct Case {
        const char* codes;
        const char* summary;
    } cases[] = {
        {"000000000000", " XXXXXXXX"}, {"100000000000", "AAXXXXXXX"}, {"250000000000", "DDDXXXXXX"},
        {"120000000000", "BADXXXXXX"}, {"300000000000", "BBXXXXXXX"}, {"000000006000", "BXXXXXXXB"},
        {"000000007000", " XXXXXXXX"}, {"123456780900", "BADBADBXX"}, {"000400000000", "AXXXAXXXX"},
    };
    for (const Case& c : cases) EXPECT_EQ(flat_parameter_summary(c.codes), c.summary) << c.codes;
}

TEST_F(HeaderSetFiles, FlatFileRoundTrip) {
    FlatHeaderExtras x;
    x.institution_skip = 12345;
    x.voldir = "0301";
    x.record_mask = "11000000000000000001";
    x.institution = "LAMONT-DOHERTY";
    x.parameter_summary = flat_parameter_summary("220000000000");
    // Held in tenths and written with a point, 125 as " 12.5".
    x.value11_tenths = 125;
    x.value12 = 7;
    x.first_year = 1987;
    x.last_year = 1988;
    // A different number in each place, so that a count in the wrong column is seen; the last of
    // the 18 is 17 * 1000 + 3.
    for (size_t i = 0; i < x.counts.size(); ++i) x.counts[i] = static_cast<int32_t>(i * 1000 + 3);
    // Padded to the 24 columns it takes in the file, because it comes back at that width and the
    // lines are compared whole at the end.
    x.institution = format_a(x.institution, 24);
    // The first survey has no extras and the second has them, so one file holds both lengths of
    // line.
    std::vector<FlatHeaderLine> lines = {{sample_header("S1", "V1", 1), std::nullopt},
                                         {sample_header("S2", "V2", 2), x}};

    std::string plain = encode_flat_header_line(lines[0]);
    EXPECT_EQ(plain.size(), 1920u);
    std::string extra = encode_flat_header_line(lines[1]);
    // The extras add 206 characters to the 1920: 80 up to the counts, then 18 counts of 7.
    ASSERT_EQ(extra.size(), 2126u);
    EXPECT_EQ(extra.substr(1920, 8), "   12345");
    EXPECT_EQ(extra.substr(1928, 4), "0301");
    EXPECT_EQ(extra.substr(1932, 20), "11000000000000000001");
    EXPECT_EQ(extra.substr(1952, 24), format_a("LAMONT-DOHERTY", 24));
    EXPECT_EQ(extra.substr(1976, 9), "DDDXXXXXX");
    EXPECT_EQ(extra.substr(1985, 5), " 12.5");
    EXPECT_EQ(extra.substr(1990, 2), " 7");
    EXPECT_EQ(extra.substr(1992, 8), "19871988");
    EXPECT_EQ(extra.substr(2000, 7), "      3");
    EXPECT_EQ(extra.substr(2119, 7), "  17003");

    fs::path p = folder_ / "K.hdr";
    write_flat_header_file(p, lines);
    std::string bytes = file_bytes(p);
    // Each line is followed by CR LF, 1920 + 2 and 2126 + 2, so lines in this file differ in
    // length.
    EXPECT_EQ(bytes.size(), 1922u + 2128u);
    EXPECT_EQ(bytes.substr(1920, 2), "\r\n");
    // The short line comes back with no extras, not with extras full of zeros.
    EXPECT_EQ(read_flat_header_file(p), lines);

    // The second line ends at 2000 characters, where the counts should begin. It is neither 1920
    // nor 2126 long and is refused.
    write_bytes(p, plain + "\r\n" + extra.substr(0, 2000) + "\r\n");
    EXPECT_THROW(read_flat_header_file(p), FormatError);
    std::string bad = extra;
    // The x replaces a digit in the first count and the length stays 2126, so the refusal comes
    // from the number itself.
    bad.replace(2000, 7, "  12x45");
    write_bytes(p, bad + "\r\n");
    EXPECT_THROW(read_flat_header_file(p), FormatError);
}
