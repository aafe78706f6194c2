// The title screen: loading, the blinking prompt, the fade-out and the way to the selection screen.
#include "common/app_state.h"
#include "front_end_test_support.h"

namespace {

using namespace frontend_test;

// Frames default to 60 per second, which the Sixty tests below rely on.
class TitleScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        screenMode = Title;
        fake::SetImageSize("resource/graphic/1000/title_l1.png", 1920, 1080);
        fake::SetImageSize("resource/graphic/1000/press.png", 284, 60);
    }
};

TEST_F(TitleScreenTest, StepsFollowTheFrameRate) {
    struct Case {
        int rate;
        int blink;
        int fade;
    };
    // Both steps shrink as the rate rises. The blink step is 0 from 306 upward, which keeps the
    // prompt opaque. The fade step never drops below 1, so the fade always ends.
    const Case cases[] = {
        {30, 10, 20},
        {60, 5, 10},
        {61, 5, 9},
        {120, 2, 5},
        {144, 2, 4},
        {240, 1, 2},
        {305, 1, 1},
        {306, 0, 1},
        {600, 0, 1},
        // Rates outside 1..600 count as the nearest bound, so the fade always ends.
        {1, 306, 600},
        {0, 306, 600},
        {-30, 306, 600},
        {601, 0, 1},
        {100000, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressBlinkStep(c.rate), c.blink) << "rate " << c.rate;
        EXPECT_EQ(TitleFadeStep(c.rate), c.fade) << "rate " << c.rate;
    }
}

TEST_F(TitleScreenTest, FirstFrameLoadsBothPicturesAndWaits) {
    UpdateFrontEnd();

    EXPECT_EQ(fake::CallTexts("LoadImageFile"), (Calls{"LoadImageFile(\"resource/graphic/1000/title_l1.png\",0)",
                                                       "LoadImageFile(\"resource/graphic/1000/press.png\",0)"}));
    EXPECT_EQ(titleState, WaitForEnter);
    EXPECT_EQ(titleLogoPicture.width, 1920);
    EXPECT_EQ(titlePressPicture.height, 60);
    // The loading frame only loads; the blink starts on the next frame.
    EXPECT_EQ(pressAlpha, 255);  // nothing blinks in the loading frame
}

TEST_F(TitleScreenTest, PromptBlinksAtFiveStepsPerFrameAtSixty) {
    UpdateFrontEnd();  // loading frame
    std::vector<int> alphas;
    for (int frame = 0; frame < 110; ++frame) {
        UpdateFrontEnd();
        alphas.push_back(pressAlpha);
    }
    // The first step turns round at 255, then 52 falling steps reach 0 and 52 rising reach 255.
    EXPECT_EQ(alphas[0], 255);
    EXPECT_EQ(alphas[1], 250);
    EXPECT_EQ(alphas[51], 0);  // 255 - 51 * 5
    EXPECT_EQ(alphas[52], 0);  // -5 stops at 0 and turns
    EXPECT_EQ(alphas[53], 5);
    EXPECT_EQ(alphas[103], 255);
    EXPECT_EQ(alphas[104], 255);  // 260 stops at 255 and turns: a cycle of 104 frames
    EXPECT_EQ(alphas[105], 250);
    for (int a : alphas) {
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 255);
    }
}

TEST_F(TitleScreenTest, BlinkWithOddDirectionValueDoesNothing) {
    // Only the values the blink knows as a direction move the alpha; 7 leaves both alpha and
    // direction untouched.
    pressFalling = 7;
    pressAlpha = 100;
    UpdatePressBlink();
    EXPECT_EQ(pressAlpha, 100);
    EXPECT_EQ(pressFalling, 7);
}

TEST_F(TitleScreenTest, AtRate306ThePromptStaysOpaque) {
    frameRate = 306;
    UpdateFrontEnd();
    for (int frame = 0; frame < 300; ++frame) {
        UpdateFrontEnd();
        ASSERT_EQ(pressAlpha, 255) << "frame " << frame;
    }
}

TEST_F(TitleScreenTest, FadeAtSixtyShows25BoxesThenBlackThenTheSelectionScreen) {
    UpdateFrontEnd();
    UpdateFrontEnd();
    // Entering FadeOut directly, as Enter does from WaitForEnter.
    titleState = FadeOut;  // what Enter does

    for (int frame = 1; frame <= 25; ++frame) {
        UpdateFrontEnd();
        ASSERT_EQ(titleState, FadeOut) << "frame " << frame;
        // Step 10 at 60: after frame 25 titleFade is 250, still no more than 255.
        ASSERT_EQ(titleFade, 10 * frame);
    }
    // 260 is held to 255 and the state becomes Leave, but the mode stays Title for this frame.
    UpdateFrontEnd();  // the 26th frame passes 255: black
    EXPECT_EQ(titleState, Leave);
    EXPECT_EQ(titleFade, 255);
    EXPECT_EQ(screenMode, Title);

    int logo = titleLogoPicture.sourceHandle;
    int press = titlePressPicture.sourceHandle;
    fake::ClearCalls();
    UpdateFrontEnd();  // releases the title and builds the selection screen in the same call

    Calls released = fake::CallTexts("ReleaseHandle");
    ASSERT_GE(released.size(), 2u);
    // The title pictures are released first, each by its sourceHandle, before the selection
    // build's calls.
    EXPECT_EQ(released[0], "ReleaseHandle(" + std::to_string(logo) + ",0)");
    EXPECT_EQ(released[1], "ReleaseHandle(" + std::to_string(press) + ",0)");
    EXPECT_EQ(titleLogoPicture.handle, -1);
    EXPECT_EQ(titlePressPicture.handle, -1);
    EXPECT_EQ(titleLogoPicture.file, "resource/graphic/1000/title_l1.png");
    EXPECT_EQ(screenMode, Select);
    EXPECT_EQ(titleState, LoadPictures);
    EXPECT_EQ(selectState, Browse);
    EXPECT_EQ(fake::CountCalls("_findfirst"), 2);  // the patterns and the skins were searched
    EXPECT_EQ(titleFade, 255);                     // never set back
}

TEST_F(TitleScreenTest, FadeFramesCountFollowsTheRate) {
    struct Case {
        int rate;
        int framesToLeave;  // FadeOut frames until the state is Leave
    };
    // Frames needed for the fade to pass 255: at 144 the step is 4, 63 * 4 = 252 still fits and 64
    // * 4 = 256 ends it; at 30 the step is 20 and 13 * 20 = 260.
    const Case cases[] = {{60, 26}, {30, 13}, {305, 256}, {600, 256}, {144, 64}};
    for (const Case& c : cases) {
        ResetFrontEndGlobals();
        frameRate = c.rate;
        titleState = FadeOut;
        int frames = 0;
        // The 10000-frame cap makes a fade that never ends fail instead of hanging the test.
        while (titleState == FadeOut && frames < 10000) {
            UpdateFrontEnd();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToLeave) << "rate " << c.rate;
        EXPECT_EQ(titleState, Leave);
    }
}

TEST_F(TitleScreenTest, FadeBlinksToo) {
    UpdateFrontEnd();
    UpdateFrontEnd();
    UpdateFrontEnd();
    // Three updates: the load frame, a blink held at 255, then 250.
    int before = pressAlpha;
    titleState = FadeOut;
    UpdateFrontEnd();
    // A fade frame also advances the blink by one step.
    EXPECT_EQ(pressAlpha, before - 5);
}

TEST_F(TitleScreenTest, UnknownStateGoesBackToLoading) {
    for (int value : {4, -1, 1000}) {
        titleState = value;
        fake::ClearCalls();
        UpdateFrontEnd();
        EXPECT_EQ(titleState, LoadPictures);
        // A reset frame makes no calls and leaves the mode as it is.
        EXPECT_EQ(fake::Calls().size(), 0u);
        EXPECT_EQ(screenMode, Title);
    }
}

TEST_F(TitleScreenTest, DrawShowsTheLogoThenThePromptWithItsOpacity) {
    UpdateFrontEnd();
    pressAlpha = 135;
    fake::ClearCalls();

    DrawTitleScreen();

    // The logo is drawn first, then blending is switched on with the prompt's alpha, the 284 x 60
    // prompt is drawn at (818,900), and blending is switched off again.
    EXPECT_EQ(fake::CallTexts(),
              (Calls{Stretched(0, 0, 1920, 1080, titleLogoPicture.handle), "SetBlendState(1,135)",
                     Stretched(818, 900, 1102, 960, titlePressPicture.handle), "SetBlendState(0,0)"}));
}

TEST_F(TitleScreenTest, DrawIsScaledToTheWindow) {
    UpdateFrontEnd();
    drawScale = 0.5;
    drawOffsetY = 30;
    fake::ClearCalls();

    DrawTitleScreen();

    Calls draws = fake::CallTexts("DrawImageStretched");
    ASSERT_EQ(draws.size(), 2u);
    // y is scaled and then offset: 1080 * 0.5 + 30 = 570; the prompt's 900 becomes 480 and 960
    // becomes 510.
    EXPECT_EQ(draws[0], Stretched(0, 30, 960, 570, titleLogoPicture.handle));
    EXPECT_EQ(draws[1], Stretched(409, 480, 551, 510, titlePressPicture.handle));
}

TEST_F(TitleScreenTest, MissingPicturesStillFadeToTheSelectionScreen) {
    fake::FailLoad("resource/graphic/1000/title_l1.png");
    fake::FailLoad("resource/graphic/1000/press.png");
    UpdateFrontEnd();
    fake::ClearCalls();
    DrawTitleScreen();
    for (const std::string& draw : fake::CallTexts("DrawImageStretched"))
        EXPECT_NE(draw.find(",-1,1)"), std::string::npos) << draw;

    titleState = FadeOut;
    // 26 fade frames at the default rate reach Leave, and the 27th builds the selection screen.
    for (int frame = 0; frame < 27; ++frame) UpdateFrontEnd();
    EXPECT_EQ(screenMode, Select);
    EXPECT_EQ(selectState, Browse);
}

TEST_F(TitleScreenTest, OtherScreenModesDoNothing) {
    // Play and Quit are scoped values, so int{} turns them into plain ints for the list.
    for (int mode : {int{Play}, int{Quit}, 12345}) {
        screenMode = mode;
        fake::ClearCalls();
        UpdateFrontEnd();
        EXPECT_EQ(fake::Calls().size(), 0u);
        EXPECT_EQ(titleState, LoadPictures);
        EXPECT_EQ(selectState, BuildList);
    }
}

}  // namespace
