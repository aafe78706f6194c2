/*
 * Checks how HandleInput reacts to held keys on the title, selection and play screens, each test
 * setting the screen globals itself after ResetProgramState. Frame clears the fake keyboard, holds
 * exactly the listed keys and runs one HandleInput. A key held in two frames in a row therefore
 * counts as one press, and an empty Frame releases everything. LoopFrame also runs UpdateFrontEnd
 * after a zero return, to follow a key still held when the screen changes.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/input.h"
#include "tests/unit/app/key_frames.h"
#include "tests/unit/app/unit_reset.h"

namespace {

using Texts = std::vector<std::string>;

class KeysTest : public ::testing::Test {
protected:
    // Each test starts from the reset program state, so the globals it sets are the only ones that
    // differ.
    void SetUp() override { ResetProgramState(); }
};

// ---- Title screen ----------------------------------------------------------------------------

TEST_F(KeysTest, EnterOnTheTitleStartsTheFadeOnlyWhileWaiting) {
    screenMode = Title;
    struct Case {
        int before;
        int after;
    };
    // Enter moves WaitForEnter to FadeOut and leaves the other known states as they are; the
    // unknown values 7 and -1 become 0. Every frame returns 0.
    for (Case c : {Case{WaitForEnter, FadeOut}, Case{LoadPictures, LoadPictures}, Case{FadeOut, FadeOut},
                   Case{Leave, Leave}, Case{7, 0}, Case{-1, 0}}) {
        titleState = c.before;
        EXPECT_EQ(Frame({key::Enter}), 0);
        EXPECT_EQ(titleState, c.after) << "from " << c.before;
    }
}

// ---- Selection screen ------------------------------------------------------------------------

struct CursorCase {
    const char* name;
    int count;
    int from;
    std::vector<int> keys;  // held together in one frame
    int expected;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorCases : public KeysTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorCases, MovesWithinTheList) {
    const CursorCase& c = GetParam();
    screenMode = Select;
    selectState = Browse;
    selectCount = c.count;
    selectCursor = c.from;
    fake::ClearKeys();
    for (int k : c.keys) fake::SetKey(k, true);
    // 0 means the frame stays on the selection screen.
    EXPECT_EQ(HandleInput(), 0);
    EXPECT_EQ(selectCursor, c.expected);
}

// With six entries, Down from 1 and from 3 both land on 5, and Up from 2 on 0, so vertical steps
// go past one entry and stop at the ends. Right and Left held together give 4 from 5 but 2 from 2.
// An empty list keeps 0, and the raw code in the last row leaves the cursor alone.
INSTANTIATE_TEST_SUITE_P(Select, CursorCases,
                         ::testing::Values(CursorCase{"DownToLastRow", 6, 1, {key::Down}, 5},
                                           CursorCase{"DownPastTheEndLandsOnLast", 6, 3, {key::Down}, 5},
                                           CursorCase{"UpStopsAtZero", 6, 2, {key::Up}, 0},
                                           CursorCase{"RightOnLastStays", 6, 5, {key::Right}, 5},
                                           CursorCase{"LeftOnFirstStays", 6, 0, {key::Left}, 0},
                                           CursorCase{"RightAndLeftTogetherFromLast", 6, 5, {key::Right, key::Left}, 4},
                                           CursorCase{"RightAndLeftTogetherInside", 6, 2, {key::Right, key::Left}, 2},
                                           CursorCase{"EmptyListRight", 0, 0, {key::Right}, 0},
                                           CursorCase{"EmptyListDown", 0, 0, {key::Down}, 0},
                                           CursorCase{"KeypadIsNotAnArrow", 6, 2, {0x48}, 2}),
                         [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

// Three frames with Right held move once; only after a frame with no keys does Right move again.
TEST_F(KeysTest, HeldArrowMovesOncePerPress) {
    screenMode = Select;
    selectState = Browse;
    selectCount = 10;
    Frame({key::Right});
    Frame({key::Right});
    Frame({key::Right});
    EXPECT_EQ(selectCursor, 1);
    Frame({});
    Frame({key::Right});
    EXPECT_EQ(selectCursor, 2);
}

// The step key is Digit1 + 1, released by an empty frame after each press. With 0, 1, 3 and 5
// skins the index stops at the last skin, and with 7 it stops at 4, so it never passes 4. Digit1
// then steps back from 1 to 0 and stays there.
TEST_F(KeysTest, SkinIndexStaysInsideTheCatalogue) {
    screenMode = Select;
    selectState = Browse;
    struct Case {
        int skins;
        int presses;
        int expected;
    };
    for (Case c : {Case{0, 3, 0}, Case{1, 3, 0}, Case{3, 5, 2}, Case{5, 9, 4}, Case{7, 9, 4}}) {
        skinCount = c.skins;
        selectedSkin = 0;
        for (int i = 0; i < c.presses; ++i) {
            Frame({key::Digit1 + 1});
            Frame({});
        }
        EXPECT_EQ(selectedSkin, c.expected) << c.skins << " skins";
    }
    skinCount = 5;
    selectedSkin = 1;
    Frame({key::Digit1});
    Frame({});
    Frame({key::Digit1});
    EXPECT_EQ(selectedSkin, 0);
}

// a.ini has no name and c.ini's name is "-"; four presses leave the index at 0, the slot holding
// B, so neither of the other files gives a slot the key can reach.
TEST_F(KeysTest, SkinKeyNeverReachesASlotThatNoFileFilled) {
    screenMode = Select;
    selectState = Browse;
    fake::SetFile("userdata/noteskin/a.ini", "normal=a.png\r\n");  // no name: its slot stays free
    fake::SetFile("userdata/noteskin/b.ini", "name=B\r\n");
    fake::SetFile("userdata/noteskin/c.ini", "name=-\r\n");
    ScanNoteSkins();
    for (int i = 0; i < 4; ++i) {
        Frame({key::Digit1 + 1});
        Frame({});
    }
    EXPECT_EQ(selectedSkin, 0);
    EXPECT_EQ(noteSkins[selectedSkin].name, "B");
}

// Esc returns -1 and sets Quit, yet Right and Enter in the same frame still move the cursor and
// start the pattern.
TEST_F(KeysTest, EscOnTheSelectionEndsTheProgramEvenWithEnter) {
    screenMode = Select;
    selectState = Browse;
    selectCount = 3;
    EXPECT_EQ(Frame({key::Escape, key::Enter, key::Right}), -1);
    EXPECT_EQ(screenMode, Quit);
    EXPECT_EQ(selectCursor, 1);  // the later steps still ran
    EXPECT_EQ(selectState, StartPattern);
}

// In BuildList and StartPattern even Esc is ignored; the unknown state 9 becomes BuildList after
// one frame, and Enter in Browse moves to StartPattern.
TEST_F(KeysTest, SelectionReadsKeysOnlyWhileBrowsing) {
    screenMode = Select;
    for (int state : {BuildList, StartPattern}) {
        selectState = state;
        EXPECT_EQ(Frame({key::Escape}), 0);
        EXPECT_EQ(screenMode, Select);
    }
    selectState = 9;
    Frame({});
    EXPECT_EQ(selectState, BuildList);
    selectState = Browse;
    Frame({key::Enter});
    EXPECT_EQ(selectState, StartPattern);
}

// ---- Keys still held from the screen before ----------------------------------------------

// One pass of the frame loop without the drawing: keys, then the front end unless the play view
// was just left.
int LoopFrame(std::initializer_list<int> held) {
    // Only a zero return reaches UpdateFrontEnd: -1 after quitting and -2 after leaving the play
    // view both skip it.
    const int rc = Frame(held);
    if (rc == 0) UpdateFrontEnd();
    return rc;
}

class HeldFrames : public KeysTest, public ::testing::WithParamInterface<int> {};

// Esc held for `frames` frames, counted from the one that leaves the play view.
TEST_P(HeldFrames, EscThatLeftThePlayViewDoesNotEndTheProgram) {
    screenMode = Play;
    selectState = BuildList;
    // The first Esc frame leaves the play view and returns -2; the later frames, with Esc still
    // held, return 0 and never quit.
    EXPECT_EQ(LoopFrame({key::Escape}), -2);
    for (int i = 1; i < GetParam(); ++i) EXPECT_EQ(LoopFrame({key::Escape}), 0) << "frame " << i;
    EXPECT_EQ(LoopFrame({}), 0);
    EXPECT_EQ(screenMode, Select);
    EXPECT_EQ(selectState, Browse);
    EXPECT_EQ(LoopFrame({key::Escape}), -1);  // a new press does
    EXPECT_EQ(screenMode, Quit);
}

// Enter held through the title's fade and `frames` reads of the selection screen.
TEST_P(HeldFrames, EnterThatLeftTheTitleDoesNotStartAPattern) {
    // The loop holds Enter from the title through its fade until the selection screen is in
    // Browse, and gives up after 1000 frames.
    frameRate = 144;
    screenMode = Title;
    LoopFrame({});
    ASSERT_EQ(titleState, WaitForEnter);
    for (int i = 0; i < 1000 && !(screenMode == Select && selectState == Browse); ++i) LoopFrame({key::Enter});
    ASSERT_EQ(screenMode, Select);
    // Enter held since the title must not start a pattern, however many frames it stays down.
    for (int i = 0; i < GetParam(); ++i) EXPECT_EQ(LoopFrame({key::Enter}), 0);
    EXPECT_EQ(screenMode, Select);
    EXPECT_EQ(selectState, Browse);
    LoopFrame({});
    LoopFrame({key::Enter});  // a new press does
    EXPECT_EQ(screenMode, Play);
}

TEST_F(KeysTest, EnterStillHeldFromThePlayViewWaitsForItsRelease) {
    screenMode = Select;
    selectState = Browse;
    LoopFrame({key::Enter});  // starts the first pattern, and is held on
    ASSERT_EQ(screenMode, Play);
    // Esc leaves the play view while Enter is still down; the two Enter-only frames after it must
    // not start the pattern again.
    LoopFrame({key::Enter, key::Escape});
    LoopFrame({key::Enter});
    LoopFrame({key::Enter});
    EXPECT_EQ(screenMode, Select);
    EXPECT_EQ(selectState, Browse);
}

// Each count becomes a name such as Held3Frames, and both HeldFrames tests run once for each
// count.
INSTANTIATE_TEST_SUITE_P(Keys, HeldFrames, ::testing::Values(1, 3, 10), [](const ::testing::TestParamInfo<int>& info) {
    return "Held" + std::to_string(info.param) + "Frames";
});

// ---- Play view: options, base picture, help --------------------------------------------------

TEST_F(KeysTest, OneOptionPerPressUntilAllDigitsAreUp) {
    // Option keys act only when no digit was held in the frame before: 3 after 2, and 3 with 9, do
    // nothing, and with 1 and 6 together only 1 toggles.
    SetStateDefaults();
    screenMode = Play;
    Frame({key::Digit1 + 1});                   // 2: blind on
    Frame({key::Digit1 + 1, key::Digit1 + 2});  // 3 while 2 is held: nothing
    Frame({key::Digit1 + 2, key::Digit1 + 8});  // 3 with 9 held: nothing
    EXPECT_EQ(optBlind, 1);
    EXPECT_EQ(optBomb, 1);
    Frame({});
    Frame({key::Digit1 + 2});  // 3: bomb off
    EXPECT_EQ(optBomb, 0);
    EXPECT_EQ(statusMessage, "Option 3 [Bomb] Disabled");
    Frame({});
    Frame({key::Digit1, key::Digit1 + 5});  // 1 and 6 together: only 1
    EXPECT_EQ(optDrawHeader, 0);
    EXPECT_EQ(optDrawFps, 0);
    Frame({});
    Frame({key::Digit1 + 5});
    EXPECT_EQ(statusMessage, "Option 6 [Draw FPS] Enabled");
}

TEST_F(KeysTest, EveryOptionNamesItselfOnAndOff) {
    SetStateDefaults();
    screenMode = Play;
    const Texts names = {"Option 1 [Draw Header]", "Option 2 [Blind Option]",  "Option 3 [Bomb]",
                         "Option 4 [Handclap]",    "Option 5 [Delete Object]", "Option 6 [Draw FPS]"};
    const std::vector<int> startValues = {1, 0, 1, 1, 1, 0};
    for (int i = 0; i < 6; ++i) {
        for (int round = 0; round < 2; ++round) {
            Frame({key::Digit1 + i});
            Frame({});
            // Example: option 1 starts at 1, so round 0 gives (true == false) = off, "Disabled",
            // and round 1 gives "Enabled"; option 2 starts at 0, so the order is reversed.
            const bool on = (startValues[i] != 0) == (round == 1);
            EXPECT_EQ(statusMessage, names[i] + (on ? " Enabled" : " Disabled"));
        }
    }
}

// Up steps the base picture 0, 1, 2 and back to 0, and Down from 0 goes to 2. With both held from
// 2 the result is 0, the same as Up alone. The help picture shows only in frames where F1 is held.
TEST_F(KeysTest, BasePictureCyclesAndHelpFollowsF1) {
    screenMode = Play;
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        Frame({key::Up});
        Frame({key::Up});  // held: no second step
        seen.push_back(baseImageIndex);
        Frame({});
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    Frame({key::Down});
    EXPECT_EQ(baseImageIndex, 2);
    Frame({});
    Frame({key::Up, key::Down});
    EXPECT_EQ(baseImageIndex, 0);

    Frame({key::F1});
    EXPECT_EQ(helpVisible, 1);
    Frame({});
    EXPECT_EQ(helpVisible, 0);
}

}  // namespace
