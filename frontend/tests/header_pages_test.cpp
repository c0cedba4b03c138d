// The header pages without windows: the header file counted by its lines, stepping through
// the headers, and the page layouts checked against the header layouts of formats/.
#include "frontend/header_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "formats/header_set.h"
#include "windowed_common/general_helpers.h"

namespace tamvok::frontend {
namespace {

namespace fs = std::filesystem;
using formats::HEADER_RECORD_SET;
using formats::HeaderKind;

// Gives a test its own folder under the system's temporary directory. The process id keeps test
// programs that run side by side apart, and the running counter keeps several objects of one
// process apart.
class ScratchFolder {
  public:
    ScratchFolder() {
        path_ = fs::temp_directory_path() /
                ("tamvok_header_pages_" + std::to_string(::getpid()) + "_" +
                 std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // The error_code form reports a failed removal through ec instead of throwing. An
        // exception that leaves a destructor ends the whole test program, so a folder that can't
        // be removed is left behind silently.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path file(const std::string& name, const std::string& bytes) const {
        fs::path p = path_ / name;
        // Binary mode writes the line ends exactly as the case spells them, which the counts
        // depend on. The stream is a temporary, so it is flushed and closed at the end of this
        // statement, before the caller opens the path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

  private:
    fs::path path_;
    static inline int counter_ = 0;
};

// A header whose every line names its survey and its line: "S<survey> L<line>", the rest
// blank, the sequence number in columns 79-80.
HEADER_RECORD_SET numbered_header(int survey) {
    HEADER_RECORD_SET h;
    for (int k = 1; k <= 24; ++k) {
        std::string line = "S" + std::to_string(survey) + " L" + std::to_string(k);
        line.resize(78, ' ');
        line += (k < 10 ? "0" : "") + std::to_string(k);
        h.set_line(k, line);
    }
    return h;
}

// Joins the headers of surveys 1 to the given number, 24 lines each. With "\r\n" a header takes 24
// * 82 = 1968 bytes, with "\n" 24 * 81 = 1944. Numbering starts again at survey 1 on each call.
std::string header_bytes(int surveys, const std::string& line_end) {
    std::string bytes;
    for (int s = 1; s <= surveys; ++s) {
        HEADER_RECORD_SET h = numbered_header(s);
        for (int k = 1; k <= 24; ++k) bytes += h.line(k) + line_end;
    }
    return bytes;
}

// --- The header file ------------------------------------------------------------------------

struct FileCase {
    std::string name;
    std::string bytes;
    int64_t count;
    // Lines after the last whole header, too few to make up another 24.
    int64_t leftover;
};
// GoogleTest finds this by the argument's namespace and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class HeaderPageFileCount : public ::testing::TestWithParam<FileCase> {};

TEST_P(HeaderPageFileCount, CountsWholeHeadersByLines) {
    ScratchFolder folder;
    HeaderPageFile f;
    f.Open(folder.file("K.h93", GetParam().bytes));
    EXPECT_EQ(f.Count(), GetParam().count);
    EXPECT_EQ(f.LeftoverLines(), GetParam().leftover);
    // Headers are numbered from 1, and the nth one in the file was written for survey n. A read
    // that starts at a wrong line therefore shows up as a wrong survey or line number in the text.
    // With a count of 0 the loop doesn't run.
    for (int64_t n = 1; n <= f.Count(); ++n) {
        EXPECT_EQ(f.Read(n), numbered_header(static_cast<int>(n))) << "header " << n;
    }
}

// Three headers with "\n" make 5832 bytes, and 5832 / 1968 rounds down to 2, so a count by size
// would lose one; forty would come out as 39. The case without a last line end drops the final two
// bytes, and its 48th line must still count. The part header adds two lines to 48, which gives two
// headers and two leftover lines. The lambda puts the case name into the test name, so names must
// be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderPageFileCount,
    ::testing::Values(
        FileCase{"Empty", "", 0, 0},
        FileCase{"OneCrLf", header_bytes(1, "\r\n"), 1, 0},
        FileCase{"ThreeCrLf", header_bytes(3, "\r\n"), 3, 0},
        // 1944 bytes a survey: the count does not come from the size / 1968.
        FileCase{"ThreeLf", header_bytes(3, "\n"), 3, 0},
        FileCase{"FortyLf", header_bytes(40, "\n"), 40, 0},
        FileCase{"LastLineWithoutEnd",
                 header_bytes(2, "\r\n").substr(0, header_bytes(2, "\r\n").size() - 2), 2, 0},
        FileCase{"PartHeaderAtEnd", header_bytes(2, "\n") + "S3 L1\nS3 L2\n", 2, 2}),
    [](const auto& info) { return info.param.name; });

TEST(HeaderPageFile, MixedLineEndsAndShortLines) {
    ScratchFolder folder;
    std::string bytes = header_bytes(1, "\n") + header_bytes(1, "\r\n");
    // A short line is blank-padded, a long one cut.
    bytes += "short\r\n" + std::string(90, 'x') + "\n" + header_bytes(1, "\n").substr(2 * 81);
    HeaderPageFile f;
    f.Open(folder.file("K.h77", bytes));
    ASSERT_EQ(f.Count(), 3);
    // The second header also says survey 1, because it comes from its own header_bytes call.
    // Equality also shows that the "\r" doesn't end up in the line text.
    EXPECT_EQ(f.Read(2), numbered_header(1));
    HEADER_RECORD_SET third = f.Read(3);
    // Five letters and 75 blanks make the 80 columns of a line; the next check sees the 90 x's cut
    // to the same length.
    EXPECT_EQ(third.line(1), "short" + std::string(75, ' '));
    EXPECT_EQ(third.line(2), std::string(80, 'x'));
    EXPECT_EQ(third.line(3), numbered_header(1).line(3));
}

TEST(HeaderPageFile, RefusesMissingFileAndHeadersOutside) {
    ScratchFolder folder;
    HeaderPageFile f;
    // The path goes through "x", which is a plain file and not a folder, so nothing can exist
    // there. The same object is opened again below, so a failed Open must leave it usable.
    EXPECT_THROW(f.Open(folder.file("x", "") / "missing.h93"), windowed::MyException);
    f.Open(folder.file("K.h93", header_bytes(1, "\r\n")));
    // With one header in the file the valid numbers are 1 to 1, so both neighbours have to throw.
    EXPECT_THROW(f.Read(0), windowed::MyException);
    EXPECT_THROW(f.Read(2), windowed::MyException);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Count(), 0);
    // Header 1 was in range before Close. The count is now 0, and the read is refused like one
    // beyond the end.
    EXPECT_THROW(f.Read(1), windowed::MyException);
}

// --- Stepping ---------------------------------------------------------------------------------

HeaderMenuState menu(bool start_enabled, bool start_checked, bool previous, bool next,
                     bool end_enabled, bool end_checked) {
    // The six flags are handed over by position. menu(false, true, false, true, true, false) is
    // the first of several headers: Start is checked but disabled, Previous is off, Next and End
    // are enabled.
    return {start_enabled, start_checked, previous, next, end_enabled, end_checked};
}

TEST(HeaderNavigation, OneHeader) {
    HeaderNavigation nav;
    nav.Reset(1);
    EXPECT_EQ(nav.Current(), 1);
    // A lone header is first and last at once. The check mark goes to Start, and End stays both
    // unchecked and disabled.
    EXPECT_EQ(nav.Menu(), menu(false, true, false, false, false, false));
    EXPECT_FALSE(nav.Run(HeaderCommand::kNext));  // Page Down beeps
    EXPECT_FALSE(nav.Run(HeaderCommand::kEnd));
    EXPECT_EQ(nav.Current(), 1);
}

TEST(HeaderNavigation, EmptyFileDisablesEverything) {
    HeaderNavigation nav;
    nav.Reset(0);
    // Position 0 lies outside the numbering from 1 and stands for no current header.
    EXPECT_EQ(nav.Current(), 0);
    EXPECT_EQ(nav.Menu(), HeaderMenuState{});
    for (HeaderCommand c : {HeaderCommand::kStart, HeaderCommand::kPrevious, HeaderCommand::kNext,
                            HeaderCommand::kEnd}) {
        EXPECT_FALSE(nav.Run(c));
    }
}

// Walks 1, 2, 3, 2, 1, then jumps to 3 and back to 1, comparing the menu on the way. Header 2 is
// reached from both sides and must give the same menu, so the state depends on the position and
// not on the route. The moves use ASSERT because the checks after them assume the new position.
TEST(HeaderNavigation, ThroughThreeHeaders) {
    HeaderNavigation nav;
    nav.Reset(3);
    EXPECT_EQ(nav.Menu(), menu(false, true, false, true, true, false));
    // A refused step returns false and leaves the position at 1; the Next that follows must land
    // on 2.
    EXPECT_FALSE(nav.Run(HeaderCommand::kPrevious));
    ASSERT_TRUE(nav.Run(HeaderCommand::kNext));
    EXPECT_EQ(nav.Current(), 2);
    EXPECT_EQ(nav.Menu(), menu(true, false, true, true, true, false));
    ASSERT_TRUE(nav.Run(HeaderCommand::kNext));
    EXPECT_EQ(nav.Current(), 3);
    EXPECT_EQ(nav.Menu(), menu(true, false, true, false, false, true));
    ASSERT_TRUE(nav.Run(HeaderCommand::kPrevious));
    EXPECT_EQ(nav.Current(), 2);
    EXPECT_EQ(nav.Menu(), menu(true, false, true, true, true, false));
    ASSERT_TRUE(nav.Run(HeaderCommand::kPrevious));
    EXPECT_EQ(nav.Current(), 1);
    EXPECT_EQ(nav.Menu(), menu(false, true, false, true, true, false));
    ASSERT_TRUE(nav.Run(HeaderCommand::kEnd));
    EXPECT_EQ(nav.Current(), 3);
    EXPECT_EQ(nav.Menu(), menu(true, false, true, false, false, true));
    ASSERT_TRUE(nav.Run(HeaderCommand::kStart));
    EXPECT_EQ(nav.Current(), 1);
}

// --- Layouts ----------------------------------------------------------------------------------

struct LayoutCase {
    HeaderKind kind;
    int page;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << formats::header_kind_name(c.kind) << "_page" << c.page;
}

class HeaderPageLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Every field lies on a line of its page, inside columns 1-78, and no two fields or fixed
// texts share a column of a line.
TEST_P(HeaderPageLayouts, FieldsLieInTheirLinesWithoutOverlap) {
    const HeaderPageLayout& l = header_page_layout(GetParam().kind, GetParam().page);
    // Catches a table that hands out the wrong page for a kind, which the column checks below
    // might not notice.
    EXPECT_EQ(l.page, GetParam().page);
    // Shared by fields and fixed texts, so a name may appear once on the page across both.
    std::set<std::string_view> names;
    // One entry more than the 24 lines and 80 columns, so the numbers from 1 index directly and
    // entry 0 stays unused. An empty view marks a free column.
    std::vector<std::vector<std::string_view>> taken(25, std::vector<std::string_view>(81));
    // The ASSERT lines return from this lambda and not from the test. An item outside its range is
    // reported before it can index the grid, and the loops below go on with the next item.
    auto take = [&](std::string_view name, int line, int column, int width) {
        ASSERT_GE(line, l.first_line) << name;
        ASSERT_LE(line, l.last_line) << name;
        ASSERT_GE(column, 1) << name;
        // The last column is column + width - 1: a field at column 71 may be 8 wide, ending at 78,
        // but not 9. Columns 79 and 80 belong to the sequence number.
        ASSERT_LE(column + width - 1, 78) << name;
        EXPECT_TRUE(names.insert(name).second) << "name used twice: " << name;
        for (int c = column; c < column + width; ++c) {
            EXPECT_TRUE(taken[line][c].empty())
                << name << " overlaps " << taken[line][c] << " at line " << line << " column " << c;
            taken[line][c] = name;
        }
    };
    for (const PageField& f : l.fields) take(f.name, f.line, f.column, f.width);
    // A fixed text carries no width of its own, so its length serves as one.
    for (const PageFixedText& t : l.fixed) {
        take(t.name, t.line, t.column, static_cast<int>(t.text.size()));
    }
    // Captions are held to the page's range of lines; their columns are not compared with the
    // fields.
    for (const PageCaption& c : l.captions) {
        EXPECT_GE(c.line, l.first_line);
        EXPECT_LE(c.line, l.last_line);
    }
}

// Four kinds with two pages each. The list is written by hand, so a new kind or page has to be
// added here to be tested.
INSTANTIATE_TEST_SUITE_P(Pages, HeaderPageLayouts,
                         ::testing::Values(LayoutCase{HeaderKind::Mgd77, 1},
                                           LayoutCase{HeaderKind::Mgd77, 2},
                                           LayoutCase{HeaderKind::Hyd93, 1},
                                           LayoutCase{HeaderKind::Hyd93, 2},
                                           LayoutCase{HeaderKind::Wyk04, 1},
                                           LayoutCase{HeaderKind::Wyk04, 2},
                                           LayoutCase{HeaderKind::Aro88, 1},
                                           LayoutCase{HeaderKind::Aro88, 2}));

// Looks the field up by its exact name; case counts, since the tables hold both "edit..." and
// "Edit..." names. An unknown name fails the test and yields the static placeholder, which keeps
// the returned reference valid after the function ends.
const PageField& field_named(HeaderKind kind, int page, std::string_view name) {
    for (const PageField& f : header_page_layout(kind, page).fields) {
        if (f.name == name) return f;
    }
    static PageField none{"", 0, 0, 0, ""};
    // Records the failure without returning. The ASSERT macros can't be used here, because they
    // need a function that returns void.
    ADD_FAILURE() << "no field " << name;
    return none;
}

// The field's name goes into the messages because the calls below look alike, and a failure is
// reported from inside this helper.
void expect_same(const PageField& f, formats::HeaderField h) {
    EXPECT_EQ(f.line, h.line) << f.name;
    EXPECT_EQ(f.column, h.column) << f.name;
    EXPECT_EQ(f.width, h.width) << f.name;
}

// The fields the workers also read or write lie where formats/ puts them.
TEST(HeaderPageLayouts, AgreeWithTheHeaderLayouts) {
    namespace hf = formats::header_fields;
    // These two fields have one common position for the three kinds, so a single constant is
    // compared with three page tables.
    for (HeaderKind kind : {HeaderKind::Mgd77, HeaderKind::Hyd93, HeaderKind::Wyk04}) {
        expect_same(field_named(kind, 1, "editSurvId"), hf::kSurveyId);
        expect_same(field_named(kind, 1, "editVaskId"), hf::kVaskNumber);
    }
    expect_same(field_named(HeaderKind::Mgd77, 1, "editInst"), hf::mgd77::kInstitution);
    expect_same(field_named(HeaderKind::Mgd77, 1, "editPlatform"), hf::mgd77::kPlatform);
    expect_same(field_named(HeaderKind::Mgd77, 1, "editProject"), hf::mgd77::kProject);
    expect_same(field_named(HeaderKind::Mgd77, 1, "editChief"), hf::mgd77::kChiefScientist);
    expect_same(field_named(HeaderKind::Mgd77, 1, "editStartPort"), hf::mgd77::kDeparturePort);
    expect_same(field_named(HeaderKind::Mgd77, 1, "editEndPort"), hf::mgd77::kArrivalPort);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editPlatform"), hf::hyd93::kPlatform);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editProject"), hf::hyd93::kProject);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editScale"), hf::hyd93::kScaleText);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editHDatumRecsCode"),
                hf::hyd93::kRecordsDatumCode);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editHDatumRecs"), hf::hyd93::kRecordsDatumName);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editHDatumOrigCode"),
                hf::hyd93::kOriginalDatumCode);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editHDatumOrig"), hf::hyd93::kOriginalDatumName);
    expect_same(field_named(HeaderKind::Hyd93, 1, "editVerticalDatumCode"),
                hf::hyd93::kVerticalDatum);
    expect_same(field_named(HeaderKind::Wyk04, 1, "EditClassData"), hf::wyk04::kDataClassCodes);
    expect_same(field_named(HeaderKind::Wyk04, 1, "EditClassMeta"), hf::wyk04::kMetaClassCodes);
    expect_same(field_named(HeaderKind::Wyk04, 1, "editCreateDate"), hf::wyk04::kCreateDate);
    expect_same(field_named(HeaderKind::Wyk04, 1, "editScale"), hf::wyk04::kScale);
    expect_same(field_named(HeaderKind::Wyk04, 1, "editHDatumRecsCode"),
                hf::wyk04::kRecordsDatumCode);
    expect_same(field_named(HeaderKind::Wyk04, 1, "editVerticalDatumCode"),
                hf::wyk04::kSoundingDatum);
    expect_same(field_named(HeaderKind::Wyk04, 1, "EditZ00val"), hf::wyk04::kZ00Value);
}

TEST(HeaderPageLayouts, FieldTextAndWykColours) {
    HEADER_RECORD_SET h;
    // The blanks matter, because the fields are cut by column: the survey id fills columns 2 to 9,
    // the U stands in column 23, and AGENCY starts in column 42.
    h.set_line(1, " SURV0001     00001234UDOCABCDSEB20040101AGENCY");
    const PageField& survey = field_named(HeaderKind::Wyk04, 1, "editSurvId");
    EXPECT_EQ(page_field_text(h, survey, false), "SURV0001");
    const PageField& inst = field_named(HeaderKind::Wyk04, 1, "editInst");
    // The field is 37 columns wide, 42 to 78, so AGENCY comes back with 31 blanks. With true as
    // the last argument the trailing blanks are cut.
    EXPECT_EQ(page_field_text(h, inst, false), "AGENCY" + std::string(31, ' '));
    EXPECT_EQ(page_field_text(h, inst, true), "AGENCY");
    // The colour depends on the letter in column 23, which is U at first and is replaced alone by
    // the set_field calls below.
    EXPECT_EQ(wyk_classification_colour(h), 0xC0C0C0);
    h.set_field(1, 23, 1, "C");
    EXPECT_EQ(wyk_classification_colour(h), 0x00FFFF);
    h.set_field(1, 23, 1, "S");
    EXPECT_EQ(wyk_classification_colour(h), 0xFF0000);
    h.set_field(1, 23, 1, "X");
    // A letter without a colour gives -1, which callers must tell apart from a colour value.
    EXPECT_EQ(wyk_classification_colour(h), -1);
}

// Codes 3 and 4 share one header kind, so a kind can't be turned back into a single code. The
// result is false for a code without a header kind, and k may be used after true.
TEST(HeaderPageLayouts, KindCodes) {
    HeaderKind k{};
    EXPECT_TRUE(header_kind_of_code(3, k));
    EXPECT_EQ(k, HeaderKind::Mgd77);
    EXPECT_TRUE(header_kind_of_code(4, k));
    EXPECT_EQ(k, HeaderKind::Mgd77);
    EXPECT_TRUE(header_kind_of_code(5, k));
    EXPECT_EQ(k, HeaderKind::Hyd93);
    EXPECT_TRUE(header_kind_of_code(6, k));
    EXPECT_EQ(k, HeaderKind::Wyk04);
    EXPECT_TRUE(header_kind_of_code(2, k));
    EXPECT_EQ(k, HeaderKind::Aro88);
    EXPECT_FALSE(header_kind_of_code(0, k));
    EXPECT_EQ(header_page_layout(HeaderKind::Hyd93, 1).class_name, "TchildHYD93A");
    EXPECT_EQ(header_page_layout(HeaderKind::Aro88, 2).caption, "ARO88 Header (page2 of 2)");
    EXPECT_EQ(header_page_layout(HeaderKind::Wyk04, 2).help_keyword, "");
}

}  // namespace
}  // namespace tamvok::frontend
