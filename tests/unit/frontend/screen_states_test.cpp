// Each screen's states: an unknown state goes back to the first and reports it, a known one
// stays; Enter moves on only from the state that waits for it.
#include <gtest/gtest.h>

#include <climits>

#include "frontend/select_screen.h"
#include "frontend/title_screen.h"

namespace {

// before is the state that gets written, inRange is what the check should return, and after is the
// state the check leaves behind.
struct RangeCase {
    int before;
    bool inRange;
    int after;
};

class TitleRangeTest : public ::testing::TestWithParam<RangeCase> {};

// When the check returns false it also writes the global back to LoadPictures.
TEST_P(TitleRangeTest, OutOfRangeGoesBackToTheFirst) {
    titleState = GetParam().before;
    EXPECT_EQ(TitleStateInRange(), GetParam().inRange);
    EXPECT_EQ(titleState, GetParam().after);
}

// 4 and -1 lie just outside the four title states; INT_MIN and INT_MAX cover both ends of int.
INSTANTIATE_TEST_SUITE_P(States, TitleRangeTest,
                         ::testing::Values(RangeCase{LoadPictures, true, LoadPictures},
                                           RangeCase{WaitForEnter, true, WaitForEnter}, RangeCase{Leave, true, Leave},
                                           RangeCase{FadeOut, true, FadeOut}, RangeCase{4, false, LoadPictures},
                                           RangeCase{-1, false, LoadPictures}, RangeCase{INT_MIN, false, LoadPictures},
                                           RangeCase{INT_MAX, false, LoadPictures}));

class SelectRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SelectRangeTest, OutOfRangeGoesBackToTheFirst) {
    selectState = GetParam().before;
    EXPECT_EQ(SelectStateInRange(), GetParam().inRange);
    EXPECT_EQ(selectState, GetParam().after);
}

// The selection screen has three states, so 3 is its first out-of-range value.
INSTANTIATE_TEST_SUITE_P(States, SelectRangeTest,
                         ::testing::Values(RangeCase{BuildList, true, BuildList}, RangeCase{Browse, true, Browse},
                                           RangeCase{StartPattern, true, StartPattern}, RangeCase{3, false, BuildList},
                                           RangeCase{-1, false, BuildList}, RangeCase{INT_MIN, false, BuildList}));

TEST(ScreenStateTest, EnterMovesOnOnlyFromTheWaitingState) {
    for (int state : {LoadPictures, WaitForEnter, Leave, FadeOut}) {
        titleState = state;
        // Only WaitForEnter returns true and moves on to FadeOut; every other title state is left
        // as it was.
        EXPECT_EQ(TitleEnterPressed(), state == WaitForEnter) << state;
        EXPECT_EQ(titleState, state == WaitForEnter ? FadeOut : state) << state;
    }
    for (int state : {BuildList, Browse, StartPattern}) {
        selectState = state;
        // SelectEnterPressed's return value is not checked; only Browse moves on to StartPattern.
        SelectEnterPressed();
        EXPECT_EQ(selectState, state == Browse ? StartPattern : state) << state;
    }
}

}  // namespace
