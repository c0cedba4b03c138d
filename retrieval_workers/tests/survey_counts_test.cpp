// The surveys' counts wait until their records are in the output file: after every survey
// of a run into one buffered file, the search results and the file as they stand on disc
// (what a crash at that moment would leave) agree; a count is never written for records
// still in the buffer, and every count is written once the file is closed.
#include "retrieval_workers/survey_counts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formats/fields.h"
#include "formats/search_results.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok;
using namespace tamvok::formats;
using tamvok::retrieval::SurveyCountLines;
using tamvok::testing::file_bytes;
using tamvok::testing::TempDir;
namespace fs = std::filesystem;

constexpr size_t kRecordBytes = 10;  // "<survey id, 8>" CR LF

struct Case {
    const char* name;
    size_t block_bytes;            // of the output file
    std::vector<int32_t> records;  // per survey, in the order delivered
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CountsWait : public ::testing::TestWithParam<Case> {};

// The search results of these surveys, every count 99 (an earlier run's).
MgnFile search_of(size_t surveys) {
    MgnFile f;
    f.kind = MgnKind::kHydrographic;
    f.header.title = "COUNTS";
    f.header.key = "COUNTS";
    f.header.database_id = "hydzuv";
    for (size_t k = 0; k < surveys; ++k) {
        MgnSurveyLine line;
        line.vask = "V" + std::to_string(1000000 + k);
        line.survey_id = "H" + std::to_string(10000 + k);
        line.count = 99;
        line.voldir = "0101";
        line.datum = "ZUV31";
        f.surveys.push_back(line);
    }
    return f;
}

// Records per survey id in the file on disc (whole records only).
std::map<std::string, int32_t> held(const fs::path& file) {
    std::map<std::string, int32_t> n;
    const std::string bytes = file_bytes(file);
    for (size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
        ++n[std::string(trim_right(bytes.substr(at, 8)))];
    }
    return n;
}

TEST_P(CountsWait, NoCountBeforeItsRecordsAreInTheFile) {
    const Case& c = GetParam();
    const TempDir dir("survey_counts");
    const fs::path mgn = dir.path() / "COUNTS.mgn";
    const fs::path out = dir.path() / "all.txt";
    const MgnFile search = search_of(c.records.size());
    write_search_results(mgn, search);
    MgnDirectFile results(mgn, mgn_line_width(MgnKind::kHydrographic));
    const int32_t first_line = 2;  // after the header line

    OutputFile file(out, c.block_bytes);
    SurveyCountLines lines(results, {file.length()});
    // Every count cleared at the start, as the workers do.
    for (size_t k = 0; k < c.records.size(); ++k) {
        rewrite_mgn_count(results, first_line + static_cast<int32_t>(k), 0);
    }
    results.flush();

    auto check_disc = [&](const std::string& when) {
        const MgnFile now = read_search_results(mgn);
        const std::map<std::string, int32_t> in_file = held(out);
        for (const MgnSurveyLine& line : now.surveys) {
            const std::string id(trim_right(line.survey_id));
            const auto it = in_file.find(id);
            const int32_t records = it == in_file.end() ? 0 : it->second;
            if (line.count > 0) {
                EXPECT_EQ(line.count, records) << id << " " << when;
            }
        }
    };
    for (size_t k = 0; k < c.records.size(); ++k) {
        const std::string id = search.surveys[k].survey_id;
        for (int32_t r = 0; r < c.records[k]; ++r) file.write_line(format_a(id, 8));
        lines.add(first_line + static_cast<int32_t>(k), c.records[k], std::string("ZUV06"),
                  {file.progress()});
        lines.write_ready({file.progress()});
        check_disc("after survey " + id);
    }
    file.close();
    lines.write_ready({file.progress()});
    EXPECT_EQ(lines.waiting(), 0u);
    const MgnFile done = read_search_results(mgn);
    for (size_t k = 0; k < c.records.size(); ++k) {
        EXPECT_EQ(done.surveys[k].count, c.records[k]) << k;
        EXPECT_EQ(done.surveys[k].output_datum, "ZUV06") << k;
    }
    check_disc("at the end");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CountsWait,
    ::testing::Values(
        Case{"blocks of three records", 3 * kRecordBytes, {1, 0, 2, 5, 1, 1, 0, 7, 2}},
        Case{"blocks smaller than a record", 4, {2, 1, 0, 3}},
        Case{"a block larger than everything", 1 << 20, {4, 4, 0, 1}},
        Case{"every write at once", 0, {1, 2, 0, 3}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

}  // namespace
