// The frame's outline, the fade box, the help picture and the play field's base layers.
#include <map>

#include "frontend/front_end.h"
#include "play/play_field.h"
#include "tests/support/case_name.h"
#include "tests/unit/play/play_test_support.h"

namespace {

class FrameTest : public PlayTest {
protected:
    // Builds the decimal text of a handle, so expected call strings can name pictures and sounds
    // whose handles are only known after setup.
    static std::string H(int handle) { return std::to_string(handle); }
};

TEST_F(FrameTest, TitleStatesThatDrawNothingLeaveABlackFrame) {
    screenMode = Title;
    // The 7 lies outside the title states; the check after the loop shows it is read back as
    // LoadPictures, so an unknown value is reset.
    for (int state : {static_cast<int>(LoadPictures), static_cast<int>(Leave), 7}) {
        titleState = state;
        fake::ClearCalls();
        EXPECT_EQ(DrawFrame(), 0);
        EXPECT_EQ(fake::CallTexts(), Texts({"ClearRenderTarget(null)", "PresentFrame()"}));
    }
    EXPECT_EQ(titleState, LoadPictures);  // a value outside the set is put back
}

TEST_F(FrameTest, SelectStatesThatDrawNothingLeaveABlackFrame) {
    screenMode = Select;
    // As with the title, -3 is not a select state, and the loop's last pass leaves selectState at
    // BuildList.
    for (int state : {static_cast<int>(BuildList), static_cast<int>(StartPattern), -3}) {
        selectState = state;
        fake::ClearCalls();
        DrawFrame();
        EXPECT_EQ(fake::CallTexts(), Texts({"ClearRenderTarget(null)", "PresentFrame()"}));
    }
    EXPECT_EQ(selectState, BuildList);
}

TEST_F(FrameTest, OtherScreenModesDrawNothing) {
    screenMode = Quit;
    DrawFrame();
    EXPECT_EQ(fake::CallTexts(), Texts({"ClearRenderTarget(null)", "PresentFrame()"}));
}

// The fade box is the window size times drawScale: 1920x1080 at scale 2 gives 3840x2160. It is
// blended at alpha titleFade (128 here), and the blend state goes back to 0,0 just before the
// present.
TEST_F(FrameTest, FadeBoxCoversTheWindowAfterTheTitle) {
    drawScale = 2.0;
    screenMode = Title;
    titleState = FadeOut;
    titleFade = 128;
    DrawFrame();
    const Texts calls = fake::CallTexts();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls.front(), "ClearRenderTarget(null)");
    EXPECT_EQ(Texts(calls.end() - 4, calls.end()), Texts({"SetBlendState(1,128)", "DrawRectangle(0,0,3840,2160,0,1)",
                                                          "SetBlendState(0,0)", "PresentFrame()"}));
}

TEST_F(FrameTest, TitleIsDrawnWhileWaitingForEnter) {
    screenMode = Title;
    titleState = WaitForEnter;
    titleFade = 128;
    DrawFrame();
    EXPECT_GT(fake::Calls().size(), 2u);  // the title's own pictures and texts
    // While waiting for Enter the title is drawn, but no fade box is.
    EXPECT_EQ(fake::CountCalls("DrawRectangle"), 0);
}

// For each screen mode the help picture is the last thing drawn before the present, stretched over
// 0,0 to 1000,700.
TEST_F(FrameTest, HelpLiesOverEveryScreen) {
    helpVisible = 1;
    for (int mode : {static_cast<int>(Title), static_cast<int>(Select), static_cast<int>(Play)}) {
        screenMode = mode;
        fake::ClearCalls();
        DrawFrame();
        const Texts calls = fake::CallTexts();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], Stretched(0, 0, 1000, 700, helpImage.handle)) << mode;
        EXPECT_EQ(calls.back(), "PresentFrame()");
    }
}

// The parity toggles on every DrawFrame, even in a mode that draws nothing. Starting from 0 it
// reads 1 after the first frame and 0 after the second.
TEST_F(FrameTest, ParityFlipsEveryFrame) {
    screenMode = Quit;
    DrawFrame();
    EXPECT_EQ(frameParity, 1);
    DrawFrame();
    EXPECT_EQ(frameParity, 0);
}

// One measure number and the upper and lower measures DrawFrame is expected to show for it.
struct ShownCase {
    int measure;
    int upper;
    int lower;
};

class ShownMeasureTest : public FrameTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownMeasureTest, HalvesShowOddAndEvenMeasure) {
    screenMode = Play;
    currentMeasure = GetParam().measure;
    DrawFrame();
    EXPECT_EQ(upperMeasure, GetParam().upper);
    EXPECT_EQ(lowerMeasure, GetParam().lower);
}

// Odd positive measures go to the upper half, with the next one below: 7 shows 7 over 8. Even
// measures go to the lower half, with the next one above: 8 shows 9 over 8. The negatives here
// follow the even pattern, so -1 shows 0 over -1.
INSTANTIATE_TEST_SUITE_P(Measures, ShownMeasureTest,
                         ::testing::Values(ShownCase{1, 1, 2}, ShownCase{2, 3, 2}, ShownCase{0, 1, 0},
                                           ShownCase{-1, 0, -1}, ShownCase{-2, -1, -2}, ShownCase{7, 7, 8},
                                           ShownCase{8, 9, 8}),
                         [](const auto& info) { return "Measure" + case_name::Number(info.param.measure); });

class MusicTest : public FrameTest {
protected:
    // Loads a chart with a bgm so bgmSound holds a handle. It marks playback as running with the
    // lead-in ending at 5000, then clears the recorded calls so loading's own calls don't count.
    void SetUp() override {
        FrameTest::SetUp();
        fake::SetFile("./patterns/song.ogg", "vorbis");
        LoadChart({"bpm:120", "bgm:song.ogg"});
        playing = 1;
        startTime = 5000;
        fake::ClearCalls();
    }
    static Texts MusicCalls() { return fake::CallTextsOf({"StartSoundPlayback", "SetSoundSamplePosition"}); }
};

// Nothing starts before 5000. The start at 5000 happens once, and the frame at 5016 does not
// restart it. The last argument is 1 when the music plays from its beginning.
TEST_F(MusicTest, StartsOnceAtTheEndOfTheLeadIn) {
    fake::SetClock(4999);
    StartMusicWhenDue();
    EXPECT_TRUE(MusicCalls().empty());
    fake::SetClock(5000);
    StartMusicWhenDue();
    fake::SetClock(5016);
    StartMusicWhenDue();
    EXPECT_EQ(MusicCalls(), Texts({"StartSoundPlayback(" + H(bgmSound) + ",1,1)"}));
    EXPECT_EQ(bgmStarted, 1);
}

// A positive start sample is set before playback starts, and the start then passes 0 as its last
// argument instead of 1.
TEST_F(MusicTest, StartsAtTheSampleOfAMidSongStart) {
    bgmStartSample = 1323000;
    fake::SetClock(6000);
    StartMusicWhenDue();
    EXPECT_EQ(MusicCalls(), Texts({"SetSoundSamplePosition(1323000," + H(bgmSound) + ")",
                                   "StartSoundPlayback(" + H(bgmSound) + ",1,0)"}));
}

// A negative start sample sets no position and starts just as a start from the beginning does.
TEST_F(MusicTest, StartPointBeforeTheMusicPlaysItFromItsBeginning) {
    bgmStartSample = -44100;
    fake::SetClock(5000);
    StartMusicWhenDue();
    EXPECT_EQ(MusicCalls(), Texts({"StartSoundPlayback(" + H(bgmSound) + ",1,1)"}));
}

TEST_F(MusicTest, NothingStartsWhileStopped) {
    playing = 0;
    fake::SetClock(9000);
    StartMusicWhenDue();
    EXPECT_TRUE(MusicCalls().empty());
    EXPECT_EQ(bgmStarted, 0);
}

// The background picture is 640x480 and the bga names a file marked as a movie, so the movie's
// handle is movieImage's.
class BackgroundTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        fake::SetImageSize("./patterns/bg.png", 640, 480);
        fake::SetFile("./patterns/movie.ogv", "theora");
        fake::MarkAsMovie("./patterns/movie.ogv");
        LoadChart({"bpm:120", "background:bg.png", "bga:movie.ogv"});
        fake::ClearCalls();
    }
    static Texts BackgroundCalls() {
        return fake::CallTextsOf({"DrawImageStretched", "QueryImageMoviePosition", "PauseImageMovie"});
    }
};

// Stopped, the background is stretched over the full 1920x1080 canvas, whatever its own size.
TEST_F(BackgroundTest, StoppedShowsTheBackgroundPicture) {
    DrawBackground();
    EXPECT_EQ(BackgroundCalls(), Texts({Stretched(0, 0, 1920, 1080, backgroundImage.handle)}));
}

TEST_F(BackgroundTest, PlayingIsBlackUntilTheMovieRuns) {
    playing = 1;
    DrawBackground();
    EXPECT_TRUE(BackgroundCalls().empty());
}

// At scale 0.5 the canvas is 960x540, and the 10 added to y gives the rectangle 0,10 to 960,550.
// The first draw reads position 5000, which is not below the last time of 4000, so there is no
// pause and lastMovieTime becomes 5000. The second draw reads 40, which is below 5000. That pauses
// the movie, clears movieStarted and records 40. The position is read once before the pause and
// again after it.
TEST_F(BackgroundTest, RunningMovieFillsTheCanvasAndPausesWhenItsTimeRunsBack) {
    drawScale = 0.5;
    drawOffsetY = 10;
    playing = 1;
    movieStarted = 1;
    lastMovieTime = 4000;
    fake::SetMoviePosition(movieImage.handle, 5000);
    DrawBackground();
    const std::string h = H(movieImage.handle);
    EXPECT_EQ(BackgroundCalls(), Texts({Stretched(0, 10, 960, 550, movieImage.handle),
                                        "QueryImageMoviePosition(" + h + ")", "QueryImageMoviePosition(" + h + ")"}));
    EXPECT_EQ(lastMovieTime, 5000);

    fake::ClearCalls();
    fake::SetMoviePosition(movieImage.handle, 40);
    DrawBackground();
    EXPECT_EQ(BackgroundCalls(),
              Texts({Stretched(0, 10, 960, 550, movieImage.handle), "QueryImageMoviePosition(" + h + ")",
                     "PauseImageMovie(" + h + ",0)", "QueryImageMoviePosition(" + h + ")"}));
    EXPECT_EQ(movieStarted, 0);
    EXPECT_EQ(lastMovieTime, 40);
}

// A movie key naming a still picture: its position reads 0, so after one pause the time seen
// stays 0 and the picture is never paused again.
TEST_F(FrameTest, StillPictureNamedAsMovieSettlesAtZero) {
    fake::SetImageSize("./patterns/still.png", 64, 64);
    LoadChart({"bpm:120", "bga:still.png"});
    playing = 1;
    movieStarted = 1;
    lastMovieTime = 300;
    const std::string h = H(movieImage.handle);
    fake::ClearCalls();
    DrawBackground();
    EXPECT_EQ(fake::CallTextsOf({"QueryImageMoviePosition", "PauseImageMovie"}),
              Texts({"QueryImageMoviePosition(" + h + ")", "PauseImageMovie(" + h + ",0)",
                     "QueryImageMoviePosition(" + h + ")"}));
    EXPECT_EQ(lastMovieTime, 0);
    // The pause cleared movieStarted, so it is set again by hand. Now the position of 0 is not
    // below the recorded 0, and there is no second pause.
    movieStarted = 1;
    fake::ClearCalls();
    DrawBackground();
    EXPECT_EQ(fake::CountCalls("PauseImageMovie"), 0);
    EXPECT_EQ(lastMovieTime, 0);
}

// Without a bga key, playing shows the background picture, unlike the black of a chart whose movie
// hasn't started.
TEST_F(FrameTest, PatternWithoutMovieShowsItsBackgroundWhilePlaying) {
    LoadChart({"bpm:120"});
    playing = 1;
    fake::ClearCalls();
    DrawBackground();
    EXPECT_EQ(fake::CallTexts(), Texts({Stretched(0, 0, 1920, 1080, backgroundImage.handle)}));
}

// Index 0 picks the measure base and 1 picks base1. Any other index, 5 and -1 included, picks
// base2. Each is drawn 1920 wide at its own height.
TEST_F(FrameTest, BasePictureByIndex) {
    const std::pair<int, ImageInfo*> cases[] = {
        {0, &baseMeasureImage}, {1, &base1Image}, {2, &base2Image}, {5, &base2Image}, {-1, &base2Image}};
    for (const auto& [index, image] : cases) {
        baseImageIndex = index;
        fake::ClearCalls();
        DrawBase();
        EXPECT_EQ(fake::CallTexts(), Texts({Stretched(0, 0, 1920, image->height, image->handle)})) << index;
    }
}

// The upper trail runs from 190 left of its line to 10 right of it (310..510) over y 90..560. The
// lower trail is a mirrored quad from 10 to 210 right of its line (810..1010). Both lines are 21
// wide, and the trails are drawn before the lines.
TEST_F(FrameTest, ScanLinesWithTheirTrails) {
    upperLineX = 500;
    lowerLineX = 800;
    DrawScanLines();
    const int trail = lineGraphImage.handle;
    const int line = lineImage.handle;
    EXPECT_EQ(fake::CallTexts(),
              Texts({Stretched(310, 90, 510, 560, trail), Quad(1010, 588, 810, 588, 810, 1068, 1010, 1068, trail),
                     Stretched(500, 90, 521, 570, line), Stretched(800, 588, 821, 1068, line)}));
}

// Blind mode drops exactly the upper trail and the two lines (three stretched draws) and the lower
// trail's quad.
TEST_F(FrameTest, BlindOptionHidesOnlyTheLinesAndTrails) {
    screenMode = Play;
    DrawFrame();
    const int withLines = fake::CountCalls("DrawImageStretched");
    optBlind = 1;
    fake::ClearCalls();
    DrawFrame();
    EXPECT_EQ(fake::CountCalls("DrawImageStretched"), withLines - 3);
    EXPECT_EQ(fake::CountCalls("DrawImageQuad"), 0);
}

// The calls are in shorthand: "L" is the mirrored left flash quad, "R" the right flash, and any
// other text gives the arguments of a SetBlendState.
struct FlashCase {
    const char* name;
    double scale;
    double x;
    Texts calls;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FlashCase& c, std::ostream* os) { *os << c.name; }

class EdgeFlashTest : public FrameTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(EdgeFlashTest, OpacityPulsesOncePerBeat) {
    chartInfo.measureScale = GetParam().scale;
    upperLineX = GetParam().x;
    DrawEdgeFlashes();
    Texts expected;
    for (const std::string& call : GetParam().calls) {
        if (call == "L") {
            expected.push_back(Quad(120, 90, 0, 90, 0, 490, 120, 490, edgeFlashImage.handle));
        } else if (call == "R") {
            expected.push_back(Stretched(1800, 588, 1920, 988, edgeFlashImage.handle));
        } else {
            expected.push_back("SetBlendState(" + call + ")");
        }
    }
    // The blend state is reset to 0,255 after every pass, even when no flash was drawn.
    expected.push_back("SetBlendState(0,255)");
    EXPECT_EQ(fake::CallTexts(), expected);
}

// At scale 1 the left range is -1080..0 and the right is 273..1353, each 1080/scale wide, with
// beats of 360/scale. Opacity falls from 255 at a beat's start toward 0 at its end, rounded down.
// For example, -900 lies 180 into a beat, so 255*(1-180/360) gives 127. At scale 0.5, -500 falls
// in both ranges.
INSTANTIATE_TEST_SUITE_P(
    Flashes, EdgeFlashTest,
    ::testing::Values(
        FlashCase{"LeftHalfFaded", 1, -900, {"1,127", "L"}}, FlashCase{"LeftOnTheBeat", 1, -720, {"1,255", "L"}},
        FlashCase{"LeftEndOfBeat", 1, -1, {"1,0", "L"}}, FlashCase{"LeftRangeEnd", 1, 0, {"1,255", "L"}},
        FlashCase{"LeftRangeStart", 1, -1080, {"1,255", "L"}}, FlashCase{"RightRangeStart", 1, 273, {"1,255", "R"}},
        FlashCase{"RightFading", 1, 700, {"1,207", "R"}}, FlashCase{"RightEndOfBeat", 1, 632, {"1,0", "R"}},
        FlashCase{"RightRangeEnd", 1, 1353, {"1,255", "R"}}, FlashCase{"Between", 1, 100, {}},
        FlashCase{"Beyond", 1, 1354, {}}, FlashCase{"ScaleTwo", 2, -300, {"1,170", "L"}},
        FlashCase{"ScaleTwoOutside", 2, -541, {}},
        FlashCase{"OverlapAtSmallScales", 0.5, -500, {"1,177", "L", "1,146", "R"}},
        FlashCase{"BeatShorterThanATick", 1000, 0, {}}, FlashCase{"ScaleZeroCountsAsOne", 0, -720, {"1,255", "L"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, EdgeFlashesOnlyWhilePlaying) {
    screenMode = Play;
    upperLineX = -720;
    DrawFrame();
    EXPECT_EQ(fake::CountCalls("SetBlendState"), 0);
    playing = 1;
    // An unreachable lead-in end keeps the music from starting while the edge flash is still
    // drawn.
    startTime = 1e9;  // still in the lead-in: no music call
    fake::ClearCalls();
    DrawFrame();
    EXPECT_EQ(fake::CallTexts("SetBlendState"), Texts({"SetBlendState(1,255)", "SetBlendState(0,255)"}));
}

// Each layer is recognised by a picture only it draws; the layers come in their fixed order.
TEST_F(FrameTest, PlayViewLayersComeInOrder) {
    LoadChart({"bpm:120", "p:001:1:100000000"});
    screenMode = Play;
    playing = 1;
    startTime = 0;
    fake::SetClock(100);
    upperLineX = -720;
    // One effect, one lane hold and one drag are made active, so the effects, holds and drags
    // layers each have something to draw.
    effectSlots[0] = EffectSlot{0, 0, 1, 10, 10, 100};
    upperLaneHolds[0] = LaneHoldState{0, 1, 0, 0, 0, 0, -1, 0, 0, 100};
    dragStates[0] = DragState{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, -1, 100};
    comboState.timer = 30;
    ShowStatusMessage("hello");
    optDrawFps = 1;
    fake::ClearCalls();

    DrawFrame();

    // Each layer is keyed by the handle of a picture that only that layer draws.
    std::map<int, std::string> layer = {{backgroundImage.handle, "background"},
                                        {baseMeasureImage.handle, "base"},
                                        {headerImage.handle, "header"},
                                        {lineGraphImage.handle, "lines"},
                                        {lineImage.handle, "lines"},
                                        {normalSheet.frames[0], "notes"},
                                        {flashSheet.frames[0], "effects"},
                                        {flashLongSheet.frames[0], "holds"},
                                        {flashDragLongSheet.frames[0], "drags"},
                                        {maxFontImage.handle, "combo"},
                                        {edgeFlashImage.handle, "edge"}};
    Texts order;
    for (const fake::Call& call : fake::Calls()) {
        std::string name;
        if (call.name == "DrawImageStretched" || call.name == "DrawImageQuad") {
            // In both draw calls the picture's handle is the second-to-last argument.
            auto it = layer.find(std::stoi(call.args[call.args.size() - 2]));
            if (it != layer.end()) name = it->second;
        } else if (call.name == "DrawTextWithFont" && call.args[2] == "\"FPS:0\"") {
            name = "fps";
        } else if (call.name == "DrawRectangle") {
            name = "status";
        } else if (call.name == "StartSoundPlayback") {
            name = "music";
        } else if (call.name == "PresentFrame") {
            name = "present";
        }
        // Consecutive calls of one layer collapse into one entry, so each layer appears once in
        // the order.
        if (!name.empty() && (order.empty() || order.back() != name)) order.push_back(name);
    }
    // The music starts before anything is drawn, and the status box lies over every layer but the
    // present.
    EXPECT_EQ(order, Texts({"music", "background", "base", "header", "fps", "lines", "notes", "effects", "holds",
                            "drags", "combo", "edge", "status", "present"}));
}

}  // namespace
