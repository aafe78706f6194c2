// Presents spaced one refresh apart when the display cannot be waited for.
#include "platform/render/refresh_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
    double nowMs;
    double waitMs;  // what the pacer answers
    const char* why;
};

struct Case {
    const char* name;
    double periodMs;
    std::vector<Step> steps;
};

class RefreshPacerTest : public testing::TestWithParam<Case> {};

TEST_P(RefreshPacerTest, WaitsUntilTheFramesSlot) {
    const Case& c = GetParam();
    kit::RefreshPacer pacer;
    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.why);
        EXPECT_DOUBLE_EQ(pacer.WaitMs(step.nowMs, c.periodMs), step.waitMs) << "at " << step.nowMs;
    }
}

const Case kCases[] = {
    {"SpacesFramesOneRefreshApart",
     16.0,
     {{1000.0, 0.0, "the first frame shows at once"},
      {1002.0, 14.0, "the next waits for its slot"},
      {1016.0, 16.0, "the slot after the one just waited for"},
      {1033.0, 15.0, "a frame drawn in time keeps to the slots"}}},
    {"AWakeUpsUsualDelayKeepsTheSlots",
     10.0,
     {{0.0, 0.0, "slot 0"},
      {1.0, 9.0, "slot 10"},
      {20.5, 0.0, "half a millisecond past slot 20: shown at once"},
      {21.0, 9.0, "the next still keeps to slot 30"}}},
    // A frame later than a wake-up's delay does not pull the next ones forward: catching up
    // would make the next interval short by as much as the late one was long.
    {"AFrameLateByLessThanARefreshStartsTheSlotsAgain",
     10.0,
     {{0.0, 0.0, "slot 0"},
      {1.0, 9.0, "slot 10"},
      {25.0, 0.0, "slot 20 missed by 5 ms: shown at once"},
      {26.0, 9.0, "the next a whole refresh after it, not at slot 30"},
      {36.0, 9.0, "and so on from there"}}},
    {"AFrameLateByManyRefreshesStartsAgain",
     10.0,
     {{0.0, 0.0, "slot 0"},
      {1.0, 9.0, "slot 10"},
      {2000.0, 0.0, "two seconds later: no run of frames shown at once for the lost slots"},
      {2001.0, 9.0, "one refresh after the late frame"}}},
    {"NoRefreshRateMeansNoWait", 0.0, {{5.0, 0.0, "no rate"}, {6.0, 0.0, "still none"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefreshPacerTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RefreshPacer, TheDueTimeIsTheSlotOrNowWhenLate) {
    kit::RefreshPacer pacer;
    EXPECT_DOUBLE_EQ(pacer.DueMs(100.0, 10.0), 100.0);
    EXPECT_DOUBLE_EQ(pacer.DueMs(103.0, 10.0), 110.0);
    EXPECT_DOUBLE_EQ(pacer.DueMs(127.0, 10.0), 127.0);
}

}  // namespace
