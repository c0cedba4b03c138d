// The frames of the result plot: which records each framing draws, where Previous and Next
// lead, the captions, and the view of a frame on a survey's own limits.
#include <gtest/gtest.h>

#include <ostream>

#include "frontend/resultmap/plot_frames.h"

namespace tamvok::frontend {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// PlotFrame. A failed comparison then prints the frame in words.
void PrintTo(const PlotFrame& f, std::ostream* os) {
    *os << "start " << f.start << " previous " << f.previous << " next " << f.next << " records";
    // Records are printed as 0-based positions in the list, not as survey numbers.
    for (int r : f.records) *os << " " << r;
}
}  // namespace tamvok::frontend

namespace {

using namespace tamvok::frontend;
using tamvok::windowed::TMapLimits;

// The survey id is derived from the number, so "05" becomes "S05", which is what the survey
// caption test expects to see. The count of 100 is the same for each record and plays no part in
// the framing checked here.
PlotRecord rec(const char* number, const char* params, const char* source, const char* platform) {
    return PlotRecord{number, "S" + std::string(number), 100, params, source, platform};
}

// Sources A A (B without the parameter) A B B C; platforms P Q Q Q R R R.
std::vector<PlotRecord> results() {
    // Digit p of the params string tells whether the record has parameter p. "110000" has 1 and 2,
    // "100000" only 1 and "010000" only 2. The tests use 0-based positions, so record 03 is
    // position 2 and is the one without parameter 2.
    return {rec("01", "110000", "A", "P"), rec("02", "110000", "A", "Q"),
            rec("03", "100000", "B", "Q"), rec("04", "110000", "A", "Q"),
            rec("05", "110000", "B", "R"), rec("06", "010000", "B", "R"),
            rec("07", "110000", "C", "R")};
}

// Record 0 has both parameters, so both searches stop there. Taking parameter 2 away from it moves
// that start to position 1.
TEST(PlotFrames, FirstStartIsTheFirstRecordWithTheParameter) {
    EXPECT_EQ(first_frame_start(results(), 1), 0);
    EXPECT_EQ(first_frame_start(results(), 2), 0);
    std::vector<PlotRecord> r = results();
    r[0].params = "100000";
    EXPECT_EQ(first_frame_start(r, 2), 1);
    // No record has parameter 3, so there is no start at all. An empty list gives the same answer,
    // and a caller has to test the result before using it.
    EXPECT_EQ(first_frame_start(r, 3), std::nullopt);
    EXPECT_EQ(first_frame_start({}, 1), std::nullopt);
}

// Positions 0 and 2 lack parameter 2 here, which leaves 1, 3, 4, 5 and 6. With a single frame,
// previous and next both equal the start, which is how a frame says there is nowhere further to
// go.
TEST(PlotFrames, SingleHoldsEveryRecordWithTheParameterOnce) {
    std::vector<PlotRecord> r = results();
    r[0].params = "100000";  // the first record lacks bathymetry
    const PlotFrame f = build_frame(r, 1, "SING", 2, "KEY", "BATHYMETRY");
    EXPECT_EQ(f.records, (std::vector<int>{1, 3, 4, 5, 6}));
    EXPECT_EQ(f.previous, 1);
    EXPECT_EQ(f.next, 1);
    EXPECT_EQ(f.caption, "Tamvok Key:KEY   BATHYMETRY");
}

TEST(PlotFrames, SourceFramesSkipRecordsWithoutTheParameter) {
    // Bathymetry: record 03 (source B) lacks it, so A A - A is one frame.
    const std::vector<PlotRecord> r = results();
    // Walking from 0, positions 0 and 1 have source A, 2 is passed over, 3 is A again and 4 is B.
    // The frame therefore closes at 3 and the next one starts at 4.
    PlotFrame f = build_frame(r, 0, "SOUR", 2, "KEY", "BATHYMETRY");
    EXPECT_EQ(f.records, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(f.previous, 0);
    EXPECT_EQ(f.next, 4);
    EXPECT_EQ(f.caption, "Tamvok Key:KEY Source:A   BATHYMETRY");
    // Previous is 0, the start of the whole A frame, and not 3, the record just before this one.
    // Stepping back has to land on a frame's first record.
    f = build_frame(r, 4, "SOUR", 2, "KEY", "BATHYMETRY");
    EXPECT_EQ(f.records, (std::vector<int>{4, 5}));
    EXPECT_EQ(f.previous, 0);
    EXPECT_EQ(f.next, 6);
    // The last frame names its own start as next, just as the first frame names its own start as
    // previous.
    f = build_frame(r, 6, "SOUR", 2, "KEY", "BATHYMETRY");
    EXPECT_EQ(f.records, (std::vector<int>{6}));
    EXPECT_EQ(f.previous, 4);
    EXPECT_EQ(f.next, 6);
}

TEST(PlotFrames, NavigationBySourceBreaksAtTheRecordOfAnotherSource) {
    const std::vector<PlotRecord> r = results();
    // Every record from 0 to 4 has parameter 1, so record 2 with source B now ends the run of A.
    // Frames are runs of neighbouring records: source A comes back at position 3 as a frame of its
    // own and is not merged with the first.
    PlotFrame f = build_frame(r, 0, "SOUR", 1, "KEY", "NAVIGATION");
    EXPECT_EQ(f.records, (std::vector<int>{0, 1}));
    EXPECT_EQ(f.next, 2);
    f = build_frame(r, 2, "SOUR", 1, "KEY", "NAVIGATION");
    EXPECT_EQ(f.records, (std::vector<int>{2}));
    EXPECT_EQ(f.previous, 0);
    EXPECT_EQ(f.next, 3);
}

// For each framing and both parameters this follows next from the first frame to the last, keeping
// the starts, then checks that previous leads back through the same starts in reverse.
TEST(PlotFrames, NextThenPreviousComeBackToEveryFrame) {
    const std::vector<PlotRecord> r = results();
    for (const char* framing : {"SOUR", "PLAT", "SURV", "SLIM"}) {
        for (int p = 1; p <= 2; ++p) {
            // The dereference needs a start to exist, and results() has records with parameter 1
            // and with parameter 2.
            std::vector<int> starts = {*first_frame_start(r, p)};
            for (;;) {
                const PlotFrame f = build_frame(r, starts.back(), framing, p, "K", "W");
                if (f.next == f.start) break;
                // Each step must move forward. Without this fatal check, a next that pointed
                // backwards could keep the loop running for ever.
                ASSERT_GT(f.next, f.start);
                starts.push_back(f.next);
            }
            // The list of starts is never empty, so size() - 1 cannot wrap round. Frame 0 has no
            // frame before it and is checked on its own after the loop.
            for (size_t i = starts.size() - 1; i > 0; --i) {
                EXPECT_EQ(build_frame(r, starts[i], framing, p, "K", "W").previous, starts[i - 1])
                    << framing << " parameter " << p << " frame " << i;
            }
            EXPECT_EQ(build_frame(r, starts[0], framing, p, "K", "W").previous, starts[0]);
        }
    }
}

TEST(PlotFrames, PlatformAndSurveyCaptions) {
    const std::vector<PlotRecord> r = results();
    PlotFrame f = build_frame(r, 1, "PLAT", 1, "KEY", "NAVIGATION");
    EXPECT_EQ(f.records, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.previous, 0);
    EXPECT_EQ(f.next, 4);
    EXPECT_EQ(f.caption, "Tamvok Key:KEY Platform:Q   NAVIGATION");
    // A survey frame holds one record, so it steps record by record. Its caption shows the number
    // and the survey id but no parameter word.
    f = build_frame(r, 4, "SURV", 2, "KEY", "BATHYMETRY");
    EXPECT_EQ(f.records, std::vector<int>{4});
    EXPECT_EQ(f.previous, 3);
    EXPECT_EQ(f.next, 5);
    EXPECT_EQ(f.caption, "Tamvok Key:KEY Survey:05  S05");
    f = build_frame(r, 3, "SLIM", 2, "KEY", "BATHYMETRY");
    EXPECT_EQ(f.previous, 1);  // record 03 lacks bathymetry
}

// One survey's limits as its entry stores them, with the view they should give.
struct ViewCase {
    const char* name;
    int32_t n, s, w, e;
    // Micro-degrees in one step of the limits: 1'000'000 for whole degrees, 10'000 for hundredths.
    int64_t unit;
    // In order: kind, north, south, west, east, and the flag for longitudes counted from 0 to 360.
    TMapLimits expected;
};
// Names the case in a failure message in place of a dump of its bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}
class SurveyView : public ::testing::TestWithParam<ViewCase> {};
TEST_P(SurveyView, FromTheEntrysLimits) {
    const ViewCase& c = GetParam();
    EXPECT_EQ(survey_limits_view(c.n, c.s, c.w, c.e, c.unit), c.expected);
}
// Each limit is multiplied by the unit, so 4125 hundredths become 41'250'000. An east below the
// west gains 360 degrees: 176 to -176 becomes 176 to 184 with the flag set. Equal limits are
// widened by one unit on each side, which is a degree for whole degrees and 0.01 degree for
// hundredths. Meridian -180 gives 179 to 181, the same view as 180. At the pole only the south
// side moves, to 89, because the north cannot pass 90.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurveyView,
    ::testing::Values(
        ViewCase{"whole_degrees", 41, 40, -50, -48, 1'000'000,
                 {1, 41'000'000, 40'000'000, -50'000'000, -48'000'000, 0}},
        ViewCase{"hundredths", 4125, 4050, -7010, -6995, 10'000,
                 {1, 41'250'000, 40'500'000, -70'100'000, -69'950'000, 0}},
        ViewCase{"across_180", 33, 28, 176, -176, 1'000'000,
                 {1, 33'000'000, 28'000'000, 176'000'000, 184'000'000, 1}},
        // A survey along one meridian: a view around it, not the whole globe.
        ViewCase{"one_meridian", 41, 40, -50, -50, 1'000'000,
                 {1, 41'000'000, 40'000'000, -51'000'000, -49'000'000, 0}},
        ViewCase{"one_point_hundredths", 4100, 4100, -7000, -7000, 10'000,
                 {1, 41'010'000, 40'990'000, -70'010'000, -69'990'000, 0}},
        ViewCase{"meridian_180", 10, 5, 180, 180, 1'000'000,
                 {1, 10'000'000, 5'000'000, 179'000'000, 181'000'000, 1}},
        ViewCase{"meridian_minus_180", 10, 5, -180, -180, 1'000'000,
                 {1, 10'000'000, 5'000'000, 179'000'000, 181'000'000, 1}},
        ViewCase{"pole", 90, 90, 0, 10, 1'000'000,
                 {1, 90'000'000, 89'000'000, 0, 10'000'000, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
