// Marbrin's small parts: the search key of a file name, file names from header text, header
// records of each length, the kind of headers of a database.
#include <gtest/gtest.h>

#include "worker_utilities/marbrin/marbrin.h"

namespace {

using namespace tamvok;
using namespace tamvok::utilities::marbrin;

// One name field and the key expected from it. An empty optional means the name is refused. Each
// field is padded with blanks to twelve characters, so "A.mgn" is followed by seven of them.
struct KeyCase {
    const char* name;
    const char* file;  // the 12-character name field
    std::optional<std::string> key;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would print the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchKey : public ::testing::TestWithParam<KeyCase> {};

// The comparison is between optionals, so a refused name must give no value at all; an empty
// string would fail.
TEST_P(SearchKey, OnlyLowerCaseMgnNamesAreAccepted) {
    EXPECT_EQ(search_key_of(GetParam().file), GetParam().key);
}

// The first member becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores. "eight" fills the field exactly (8 + 4 = 12), leaving no blank to end
// the extension. "two_dots" is refused although it ends in .mgn.
INSTANTIATE_TEST_SUITE_P(Names, SearchKey,
                         ::testing::Values(KeyCase{"plain", "DEMOHYD.mgn ", "DEMOHYD"},
                                           KeyCase{"eight", "ABCDEFGH.mgn", "ABCDEFGH"},
                                           KeyCase{"one", "A.mgn       ", "A"},
                                           KeyCase{"capitals", "DEMO.MGN    ", std::nullopt},
                                           KeyCase{"no_dot", "DEMOmgn     ", std::nullopt},
                                           KeyCase{"leading_dot", ".mgn        ", std::nullopt},
                                           KeyCase{"other_extension", "DEMO.cri    ", std::nullopt},
                                           KeyCase{"more_after", "DEMO.mgn.x  ", std::nullopt},
                                           KeyCase{"two_dots", "DE.MO.mgn   ", std::nullopt},
                                           KeyCase{"longer_extension", "DEMO.mgnx   ",
                                                   std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Header text and the file name expected from it; text of blanks alone gives no name.
struct NameCase {
    const char* name;
    const char* text;
    std::optional<std::string> plain;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PlainName, HeaderTextBecomesAPlainFileName) {
    EXPECT_EQ(plain_name(GetParam().text), GetParam().plain);
}

// Separators and control characters each become one underscore, while dots inside a longer name
// stay: "../../x" gives ".._.._x". A name of dots alone has each dot replaced, so ".." gives "__".
// Outer blanks go and inner ones stay.
INSTANTIATE_TEST_SUITE_P(Names, PlainName,
                         ::testing::Values(NameCase{"trailing_blanks", "76000012", "76000012"},
                                           NameCase{"trimmed", " H12345 ", "H12345"},
                                           NameCase{"separator", "../../x", ".._.._x"},
                                           NameCase{"backslash", "A\\B", "A_B"},
                                           NameCase{"dots", "..      ", "__"},
                                           NameCase{"dot", ".", "_"},
                                           NameCase{"control", "A\tB\x7f", "A_B_"},
                                           NameCase{"blank", "        ", std::nullopt},
                                           NameCase{"inner_blank", "AB 12", "AB 12"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each of the 24 lines is filled with its own letter, A to X, so a cut in the wrong place shows.
// The same 1920 characters are cut three ways, and only the number of line ends changes the size:
// 1968, 1952 and 1922 bytes.
TEST(HeaderRecords, EachRecordLength) {
    formats::HEADER_RECORD_SET h;
    for (int n = 1; n <= 24; ++n) h.set_line(n, std::string(80, static_cast<char>('A' + n - 1)));
    const std::string all = h.text();
    struct Case {
        int length;
        int lines;
    } cases[] = {{80, 24}, {120, 16}, {1920, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string expected;
        for (int i = 0; i < c.lines; ++i) {
            expected +=
                all.substr(static_cast<size_t>(i * c.length), static_cast<size_t>(c.length)) +
                "\r\n";
        }
        EXPECT_EQ(header_records(h, c.length), expected);
        EXPECT_EQ(header_records(h, c.length).size(), static_cast<size_t>(1920 + 2 * c.lines));
    }
}

// The assertion comes before the lookups that use the result through an arrow. Ids match in either
// case, as "TRKMXX" shows, and an id without a kind gives an empty result.
TEST(DataKinds, ByDatabaseId) {
    ASSERT_TRUE(data_kind_for_database("trkrux"));
    EXPECT_EQ(data_kind_for_database("trkrux")->name, "MGD77");
    EXPECT_EQ(data_kind_for_database("TRKMXX")->data_extension, ".a77");
    EXPECT_EQ(data_kind_for_database("hydzuv")->join_extension, ".c93");
    EXPECT_EQ(data_kind_for_database("hydzuv")->record_width, 37);
    EXPECT_EQ(data_kind_for_database("aro001")->header_extension, ".h88");
    EXPECT_FALSE(data_kind_for_database("wykrux"));
    EXPECT_FALSE(data_kind_for_database("xyz123"));
    EXPECT_FALSE(data_kind_for_database(""));
}

}  // namespace
