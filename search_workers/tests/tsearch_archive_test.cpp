// tsearch on the sample archive's trackline database trkrux, where its surveys cross 180
// degrees and run over New Year: every survey line reads from west to east, and the
// auxiliary file dates a survey's January points in the following year.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/criteria.h"
#include "formats/search_results.h"
#include "formats/trk_inventory.h"
#include "platform/tests/test_files.h"
#include "search_workers/tests/search_e2e.h"
#include "tools/sample_archive.h"

namespace {

using namespace tamvok;
namespace fs = std::filesystem;
namespace trk = formats::trk;

class TsearchArchive : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new fs::path(tamvok::testing::fresh_temp_folder("tsearch_archive"));
        sample::SampleOptions options;
        options.folder = *root_ / "archive";
        sample::build_sample_archive(options);
        fs::create_directories(*root_ / "run");
    }
    static void TearDownTestSuite() {
        fs::remove_all(*root_);
        delete root_;
    }
    static fs::path archive() { return *root_ / "archive"; }

    // Runs tsearch on trkrux with the criteria; the search folder is made first.
    static search_e2e::RunResult run(const formats::TSearchCriteria& criteria,
                                     const std::optional<std::string>& input = std::nullopt) {
        const fs::path work = archive() / "work";
        fs::create_directories(work / criteria.search_key);
        formats::write_criteria(work / (criteria.search_key + ".cri"), criteria);
        const fs::path software = archive() / "software";
        return search_e2e::run_search_in("trkrux", criteria.search_key, "survids", software,
                                         archive() / "inventory", work, software / "tamvok_.ini",
                                         *root_ / "run", input);
    }
    static trk::Inventory inventory() {
        return trk::read_inventory(archive() / "inventory" / "trkrux.inv", trk::Kind::Trackline);
    }

    static fs::path* root_;
};
fs::path* TsearchArchive::root_ = nullptr;

TEST_F(TsearchArchive, EverySurveyLineReadsFromWestToEast) {
    formats::TSearchCriteria c =
        formats::new_search_criteria("ALLTRK", "Every survey", "trkrux", "Trackline");
    c.group(formats::CriteriaGroup::kType).value = "INCLUDE ALL DATA";
    const search_e2e::RunResult r = run(c);
    ASSERT_EQ(r.status, 0) << r.output;
    const formats::MgnFile results =
        formats::read_search_results(archive() / "work" / "ALLTRK.mgn");
    const trk::Inventory inv = inventory();
    ASSERT_EQ(results.surveys.size(), inv.entries.size());
    int across = 0;
    for (const formats::MgnSurveyLine& line : results.surveys) {
        SCOPED_TRACE(line.survey_id);
        EXPECT_LT(line.west_deg, line.east_deg + 1);
        EXPECT_LE(line.east_deg - line.west_deg, 360);
        if (line.east_deg > 180) ++across;
    }
    // The archive holds surveys across 180 (KM0601, AG6701 among them).
    EXPECT_GE(across, 2);
}

// The survey of the archive that runs over New Year, with the auxiliary file: every point is
// written (no polygons), its December points in the first year, its January points in the
// last.
TEST_F(TsearchArchive, AuxiliaryDatesOverNewYear) {
    const trk::Inventory inv = inventory();
    const trk::INV_SURVEY_ENTRY* survey = nullptr;
    for (const trk::INV_SURVEY_ENTRY& e : inv.entries) {
        if (e.limits.last_year == e.limits.first_year + 1) survey = &e;
    }
    ASSERT_NE(survey, nullptr) << "the archive has no survey over New Year";

    formats::TSearchCriteria c =
        formats::new_search_criteria("NEWYEAR", "_Over New Year", "trkrux", "Trackline");
    c.group(formats::CriteriaGroup::kSurveyIds).flag = "+";
    c.ids = {survey->ids.survey_id};
    const search_e2e::RunResult r = run(c, "N\nN\nN\nY\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::optional<std::string> rec =
        search_e2e::file_text(archive() / "work" / "NEWYEAR" / "NEWYEAR.rec");
    ASSERT_TRUE(rec.has_value());
    const std::vector<std::string> lines = formats::split_lines(*rec);
    ASSERT_EQ(lines.size(), 12 + survey->nav.size() + 1);
    size_t january = 0;
    for (size_t i = 0; i < survey->nav.size(); ++i) {
        const trk::INV_NAV_RECORD& p = survey->nav[i];
        const int month = p.time_mmddhhmm / 1000000;
        const int year = month == 12 ? survey->limits.first_year : survey->limits.last_year;
        if (month == 1) ++january;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%04d%04d %04d %8.4f %9.4f %c %c", year,
                      p.time_mmddhhmm / 10000, p.time_mmddhhmm % 10000, p.lat_e4deg / 10000.0,
                      p.lon_e4deg / 10000.0, p.flags[0], p.flags[1]);
        EXPECT_EQ(lines[12 + i], expected) << i;
    }
    EXPECT_GT(january, 0u);
    EXPECT_EQ(lines.back(), "99999999 9999  99.9999  999.9999 9 9");
}

}  // namespace
