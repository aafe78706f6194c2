// The head-up display, the frames-per-second figure, the combo and the status line.
#include <algorithm>

#include "play/hud.h"
#include "tests/unit/play/play_test_support.h"

namespace {

// Loads a chart with every header field and fixed measure numbers 7 and 8.
class HudTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        LoadChart({"title:Song", "pattern:Hard", "bpm:120", "level:7", "offset:0.02"});
        upperMeasure = 7;
        lowerMeasure = 8;
        // The chart load's calls are cleared, so expectations see only the drawing under test.
        fake::ClearCalls();
    }
    static Texts Texts_() { return fake::CallTexts("DrawTextWithFont"); }
    // The counter's step for a frame drawn at `ms` on the clock.
    static void FpsFrameAt(int ms) {
        fake::SetClock(ms);
        // The clock is set first because the counter reads it on each frame to decide whether a
        // sample is due.
        DrawFpsCounter();
    }
};

TEST_F(HudTest, HeaderPictureAndTextsInOrder) {
    DrawHeadUpDisplay();
    // Left to right: the header picture, title and pattern; a column at x 1528 with measure scale,
    // level, maximum combo, maximum score and the offset to three decimals; the bpm at 1724; the
    // upper and lower measure numbers; then position and elapsed time, which are zero while not
    // playing.
    EXPECT_EQ(fake::CallTextsOf({"DrawImageStretched", "DrawTextWithFont"}),
              Texts({Stretched(0, 0, 1920, 120, headerImage.handle), Text(5, 5, "Song", font48),
                     Text(5, 57, "Hard", font30), Text(1528, 2, "1", font14), Text(1528, 20, "7", font14),
                     Text(1528, 39, std::to_string(chartInfo.maxCombo), font14),
                     Text(1528, 56, std::to_string(chartInfo.maxScore), font14), Text(1528, 74, "0.020", font14),
                     Text(1724, 2, "120", font14), Text(6, 93, "7", font30), Text(1904, 1035, "8", font30),
                     Text(969, 2, "0:0:000", font48), Text(969, 57, "0.000", font30)}));
}

TEST_F(HudTest, HeaderOffDrawsNothing) {
    optDrawHeader = 0;
    DrawHeadUpDisplay();
    // No call at all is recorded, not even a clock read.
    EXPECT_TRUE(fake::Calls().empty());
}

TEST_F(HudTest, MeasureNumbersOnlyOnTheMeasureBase) {
    for (int base : {1, 2}) {
        baseImageIndex = base;
        fake::ClearCalls();
        DrawHeadUpDisplay();
        // Both bases drop the two measure numbers from the twelve texts and skip the width
        // measurement used to right-align them.
        EXPECT_EQ(fake::CountCalls("DrawTextWithFont"), 10);
        EXPECT_EQ(fake::CountCalls("MeasureTextWidth"), 0);
    }
}

TEST_F(HudTest, LowerMeasureNumberIsRightAligned) {
    lowerMeasure = 1000;
    fake::SetTextWidthPerCharacter(15);
    DrawHeadUpDisplay();
    // At 15 pixels per character "1000" is 60 wide and ends at 1914, so it starts at 1854; at the
    // fake's usual 10, "8" starts at 1904.
    EXPECT_EQ(fake::CallTexts("MeasureTextWidth"),
              Texts({"MeasureTextWidth(\"1000\",4," + std::to_string(font30) + ",0)"}));
    const Texts texts = Texts_();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Text(1854, 1035, "1000", font30)), texts.end());
}

TEST_F(HudTest, MeasureScaleTwoCountsFourBeatMeasures) {
    chartInfo.measureScale = 2.0;
    DrawHeadUpDisplay();
    const Texts texts = Texts_();
    // With scale 2, measure 7 shows as 13 and measure 8 as 15; both fit 2 * (m - 1) + 1.
    EXPECT_NE(std::find(texts.begin(), texts.end(), Text(6, 93, "13", font30)), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), Text(1904 - 10, 1035, "15", font30)), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), Text(1528, 2, "2", font14)), texts.end());
}

TEST_F(HudTest, TextsAreCutToTheirCapacity) {
    chartInfo.level = 100;
    chartInfo.measureScale = 10;
    chartInfo.bpm = 1000000;
    upperMeasure = 123456;
    DrawHeadUpDisplay();
    const Texts texts = Texts_();
    // Each value keeps only its leading characters: level 100 keeps 2, the scale 10 keeps 1, the
    // bpm keeps 6 and the measure keeps 4.
    for (const std::string& t : {Text(1528, 20, "10", font14), Text(1528, 2, "1", font14),
                                 Text(1724, 2, "100000", font14), Text(6, 93, "1234", font30)}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    }
}

TEST_F(HudTest, ElapsedTimeWhilePlaying) {
    playing = 1;
    fake::SetClock(10500);
    startTime = 13000;
    DrawHeadUpDisplay();
    // Elapsed time is clock minus startTime: 10500 - 13000 = -2500 ms, shown as seconds.
    EXPECT_EQ(Texts_().back(), Text(969, 57, "-2.500", font30));
}

TEST_F(HudTest, PositionTexts) {
    const std::pair<int, const char*> cases[] = {
        {0, "0:0:000"},    {1, "0:1:001"},  {360, "0:2:000"},     {1440, "1:1:000"},    {1450, "1:1:010"},
        {5759, "3:4:359"}, {-1, "0:1:-01"}, {-2160, "-1:-1:000"}, {-2159, "-1:0:-359"}, {-500000000, "-347222:1:"}};
    for (const auto& [tick, text] : cases) EXPECT_EQ(PositionText(tick), text) << tick;
}

TEST_F(HudTest, FpsSamplesOncePerSecondOfTheClock) {
    optDrawFps = 1;
    fpsStartTime = 0;
    fpsSeconds = 10;
    fpsFrames = 57;
    // A sample is due at fpsStartTime plus fpsSeconds seconds, here 10000. It is drawn on the same
    // frame and moves the next one to 11000.
    FpsFrameAt(10000);
    EXPECT_EQ(fake::CallTexts("DrawTextWithFont"), Texts({Text(1800, 0, "FPS:57", font30)}));
    EXPECT_EQ(fpsSeconds, 11);
    fpsFrames = 60;
    FpsFrameAt(10999);  // no sample before 11000
    EXPECT_EQ(fps, 57);
    FpsFrameAt(11000);
    EXPECT_EQ(fps, 60);
    EXPECT_EQ(fpsFrames, 0);
}

// Switched on after a while, the figure does not show every frame since start-up nor a run of
// 1s: sampling starts again from that frame.
TEST_F(HudTest, FpsRestartsWhenBehindByMoreThanASecond) {
    // 600 frames with no sample for ten seconds: the counter restarts at this frame and shows 0.
    // After 63 more frames the sample due at 11000 is taken at 11008 and reads 63.
    optDrawFps = 1;
    fpsStartTime = 0;
    fpsFrames = 600;
    FpsFrameAt(10000);
    EXPECT_EQ(fake::CallTexts("DrawTextWithFont"), Texts({Text(1800, 0, "FPS:0", font30)}));
    for (int frame = 1; frame <= 62; ++frame) {
        fpsFrames += 1;
        FpsFrameAt(10000 + 16 * frame);
        EXPECT_EQ(fps, 0) << frame;
    }
    fpsFrames += 1;
    FpsFrameAt(11008);
    EXPECT_EQ(fps, 63);
    // A second and a half without the figure: again from now.
    fpsFrames = 90;
    // The sample due at 12000 comes 1600 ms late, more than a second, so it restarts again with 0
    // and no frames.
    FpsFrameAt(13600);
    EXPECT_EQ(fps, 0);
    EXPECT_EQ(fpsFrames, 0);
}

TEST_F(HudTest, FpsHiddenTakesNoSample) {
    fpsFrames = 30;
    FpsFrameAt(5000);
    // With the figure off, the clock is not read and neither counter moves.
    EXPECT_TRUE(fake::Calls().size() == 0);
    EXPECT_EQ(fpsFrames, 30);
    EXPECT_EQ(fpsSeconds, 0);
}

TEST_F(HudTest, ComboGrowsAfterAStepAndCentresOnItsAnchor) {
    comboState = ComboState{12, 60, 500, 300, 10000};
    fake::SetClock(10000);
    const int d1 = comboDigits.digits[1];
    const int d2 = comboDigits.digits[2];
    DrawCombo();
    // Label 100 x 50, digits 40 x 60; group 180 wide; scale 1.6.
    EXPECT_EQ(fake::CallTexts("DrawImageStretched"),
              Texts({Stretched(356, 260, 516, 340, maxFontImage.handle), Stretched(516, 260, 580, 356, d1),
                     Stretched(580, 260, 644, 356, d2)}));
    // The clock equals the last step's time, so the timer is still 60.
    EXPECT_EQ(comboState.timer, 60);
}

TEST_F(HudTest, ComboScaleShrinksWithTheTimer) {
    // Timers 59 to 56 take the scale down by 0.15 a step to 1.0, while 55 and the lower timer
    // checked give 1.15.
    const std::pair<int, double> cases[] = {{59, 1.45}, {58, 1.3}, {57, 1.15}, {56, 1.0}, {55, 1.15}, {1, 1.15}};
    for (const auto& [timer, z] : cases) {
        comboState = ComboState{5, timer, 1000, 500, 0};
        fake::SetClock(100000);
        fake::ClearCalls();
        DrawCombo();
        const double gx = 1000 - 70 * z;  // half of one 40-pixel digit and the 100-pixel label
        const double gy = 500 - 25 * z;
        EXPECT_EQ(fake::CallTexts("DrawImageStretched").front(),
                  Stretched(static_cast<int>(gx), static_cast<int>(gy), static_cast<int>(gx + 100 * z),
                            static_cast<int>(gy + 50 * z), maxFontImage.handle))
            << timer;
    }
}

TEST_F(HudTest, ComboFadesOut960MsAfterItsLastStep) {
    comboState = ComboState{3, 60, 0, 0, 10000};
    fake::SetClock(10959);
    DrawCombo();
    // Both readings fit timer = 60 - elapsed / 16 in whole numbers: 959 / 16 = 59 leaves 1, and
    // 960 / 16 = 60 leaves 0.
    EXPECT_EQ(comboState.timer, 1);
    fake::SetClock(10960);
    DrawCombo();
    EXPECT_EQ(comboState.timer, 0);
    fake::ClearCalls();
    DrawCombo();
    // Once the timer is 0 nothing is recorded, not even a clock read.
    EXPECT_TRUE(fake::Calls().empty());
}

TEST_F(HudTest, StatusLineUntilItsExpiry) {
    fake::SetClock(10000);
    ShowStatusMessage("Option 3 [Bomb] Enabled");
    // A message stays for 3000 ms from the moment it is shown.
    EXPECT_EQ(statusExpiry, 13000);
    for (int clock : {10000, 13000, 13001}) {
        fake::SetClock(clock);
        fake::ClearCalls();
        DrawStatusLine();
        // The line is still drawn at exactly its expiry; after that the text is kept but not
        // drawn.
        if (clock <= 13000) {
            EXPECT_EQ(fake::CallTextsOf({"DrawRectangle", "DrawTextWithFont"}),
                      Texts({"DrawRectangle(0,570,1920,600,0,1)", Text(20, 570, "Option 3 [Bomb] Enabled", font30)}));
        } else {
            EXPECT_TRUE(fake::Calls().size() == 1u);  // only the clock was read
        }
    }
    EXPECT_EQ(statusMessage, "Option 3 [Bomb] Enabled");
}

TEST_F(HudTest, NewMessageReplacesTheOldOneWithItsOwnTime) {
    fake::SetClock(10000);
    ShowStatusMessage("first");
    fake::SetClock(11000);
    ShowStatusMessage("second");
    fake::SetClock(13500);
    DrawStatusLine();
    // The second message sets its own expiry at 14000, so at 13500 it replaces the first message,
    // whose expiry would have been 13000.
    EXPECT_EQ(fake::CallTexts("DrawTextWithFont"), Texts({Text(20, 570, "second", font30)}));
}

TEST_F(HudTest, StatusLineIsMappedToTheWindow) {
    drawScale = 0.5;
    drawOffsetY = 45;
    ShowStatusMessage("x");
    DrawStatusLine();
    // The band maps like canvas pictures do: y 570 * 0.5 + 45 = 330, 600 gives 345, and the width
    // 1920 gives 960.
    EXPECT_EQ(fake::CallTexts("DrawRectangle"), Texts({"DrawRectangle(0,330,960,345,0,1)"}));
}

}  // namespace
