// Presents spaced one refresh apart when the display cannot be waited for.
#include "platform/render/refresh_pacer.h"

#include <gtest/gtest.h>

namespace {

TEST(RefreshPacer, SpacesFramesOneRefreshApart) {
    kit::RefreshPacer pacer;
    EXPECT_DOUBLE_EQ(pacer.WaitMs(1000.0, 16.0), 0.0) << "the first frame shows at once";
    EXPECT_DOUBLE_EQ(pacer.WaitMs(1002.0, 16.0), 14.0);
    EXPECT_DOUBLE_EQ(pacer.WaitMs(1016.0, 16.0), 16.0) << "the slot after the one just waited for";
    EXPECT_DOUBLE_EQ(pacer.WaitMs(1050.0, 16.0), 0.0) << "a frame late by less than a refresh does not wait";
    EXPECT_DOUBLE_EQ(pacer.WaitMs(1051.0, 16.0), 13.0) << "and the next one keeps to the same slots";
}

TEST(RefreshPacer, FramesAfterAShortHitchCatchUp) {
    kit::RefreshPacer pacer;
    pacer.WaitMs(0.0, 10.0);  // slot 0
    pacer.WaitMs(1.0, 10.0);  // waits for slot 10
    // Slot 20 is missed by 25 ms: the next frames show without waiting until the slots are
    // reached again, so no refresh goes without a frame on average.
    EXPECT_DOUBLE_EQ(pacer.WaitMs(45.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(pacer.WaitMs(46.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(pacer.WaitMs(47.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(pacer.WaitMs(48.0, 10.0), 2.0) << "slot 50";
}

TEST(RefreshPacer, AFrameLateByMoreThanFourRefreshesStartsAgain) {
    kit::RefreshPacer pacer;
    pacer.WaitMs(0.0, 10.0);
    pacer.WaitMs(1.0, 10.0);
    // Two seconds later: no run of frames shown at once to catch up with the lost slots.
    EXPECT_DOUBLE_EQ(pacer.WaitMs(2000.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(pacer.WaitMs(2001.0, 10.0), 9.0);
}

TEST(RefreshPacer, NoRefreshRateMeansNoWait) {
    kit::RefreshPacer pacer;
    EXPECT_DOUBLE_EQ(pacer.WaitMs(5.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(pacer.WaitMs(6.0, 0.0), 0.0);
}

}  // namespace
