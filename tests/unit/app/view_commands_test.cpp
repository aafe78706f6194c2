/*
 * Tests the view commands that key presses trigger in play mode: the F3 screenshot and the three
 * reload chords (Ctrl+Shift+F12, Ctrl+F12, R). Frame(keys) holds the listed keys for one step, and
 * Frame({}) releases them. Commands fire only on a new press, so a release has to come between two
 * triggers. The screenshot tests trace how the title and measure become a file name: characters
 * that cannot appear in a file name are replaced, long titles are cut, and write failures are
 * reported. The reload tests check the notice drawn first, the order in which files are opened,
 * the status text, and that each press runs only one reload.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/view_commands.h"
#include "tests/unit/app/key_frames.h"
#include "tests/unit/app/unit_reset.h"

namespace {

using Texts = std::vector<std::string>;

// Each test starts from a fresh process with settings and geometry already computed, so only the
// keys it presses change state.
class ViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the fake kit as well as the globals, so no file, key or call carries over from an
        // earlier test.
        ResetProgramState();
        LoadConfig();
        ComputeGeometry();
        // The draw scale and offset are copied from the computed geometry, so drawing uses the
        // same transform as a real start.
        drawScale = uiScale;
        drawOffsetY = letterboxY;
        SetStateDefaults();
        screenMode = Play;
        // Gives the font a fixed handle so expected DrawTextWithFont texts can name it as 77.
        font30 = 77;
        // Clears calls made during set-up, so call lists hold only what the test's own frames
        // caused.
        fake::ClearCalls();
    }
};

TEST_F(ViewCommandsTest, ScreenshotNamesTheFileAfterTitleAndMeasure) {
    chartInfo.title = "A/B:C*D?\"E<F>G|H\\I\x01J";
    currentMeasure = -1;
    Frame({key::F3});
    EXPECT_EQ(
        fake::CallTextsOf({"SelectRenderTarget", "SaveScreenRegion"}),
        (Texts{"SelectRenderTarget(-4)", "SaveScreenRegion(0,0,640,360,\"./A_B_C_D__E_F_G_H_I_J_-01.jpg\",1,80,1,-1)",
               "SelectRenderTarget(-2)"}));
    // The status text names the file without the "./" prefix that the saved path has.
    EXPECT_EQ(statusMessage, "Save Screen Shot (Filename : A_B_C_D__E_F_G_H_I_J_-01.jpg)");
    Frame({key::F3});  // held: no second picture
    EXPECT_EQ(fake::CountCalls("SaveScreenRegion"), 1);
    // Releasing F3 re-arms the command, so the next press takes another picture.
    Frame({});
    currentMeasure = 12;
    Frame({key::F3});
    EXPECT_EQ(fake::SavedScreenshots().back(), "./A_B_C_D__E_F_G_H_I_J_012.jpg");
}

// Multi-byte bytes pass through unchanged; only the "/" between them is replaced.
TEST_F(ViewCommandsTest, JapaneseTitleKeepsItsCharacters) {
    chartInfo.title = "\xE6\x9B\xB2/\xE5\x90\x8D";
    currentMeasure = 3;
    Frame({key::F3});
    EXPECT_EQ(fake::SavedScreenshots(), Texts{"./\xE6\x9B\xB2_\xE5\x90\x8D_003.jpg"});
}

// Two hundred three-byte characters are too long for one file name. The title is cut so that the
// whole name, including "_005.jpg", fits in 255 bytes, and the cut falls on a character boundary.
TEST_F(ViewCommandsTest, LongTitleIsShortenedToAFileNameThatCanExist) {
    std::string title;
    for (int i = 0; i < 200; ++i) title += "\xE6\x9B\xB2";  // 600 bytes
    chartInfo.title = title;
    currentMeasure = 5;
    Frame({key::F3});
    const std::string path = fake::SavedScreenshots().at(0);
    // Drops the leading "./" so the length check applies to the file name alone.
    const std::string name = path.substr(2);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 8), "_005.jpg");
    EXPECT_EQ((name.size() - 8) % 3, 0u);  // no character cut in two
    EXPECT_EQ(statusMessage, "Save Screen Shot (Filename : " + name + ")");
}

// Reloading the settings changes resolution to 720 and then to 180, yet the saved region stays
// 0,0,640,360 both times. The pattern file supplies the title "t", and measure 0 gives
// "t_000.jpg".
TEST_F(ViewCommandsTest, ScreenshotKeepsTheWindowSizeAfterTheSettingsAreReloaded) {
    currentPatternFile = "t.ksq";
    fake::SetFile("patterns/t.ksq", "#title:t;\r\n");
    for (const char* height : {"720", "180"}) {
        fake::SetFile("config.ini", std::string("resolution=") + height + "\r\n");
        Frame({key::LeftControl, key::LeftShift, key::F12});
        Frame({});
        ASSERT_EQ(resolution, std::atof(height));
        // Clears the reload's calls so that only the screenshot frame is compared.
        fake::ClearCalls();
        Frame({key::F3});
        Frame({});
        EXPECT_EQ(fake::CallTexts("SaveScreenRegion"), Texts{"SaveScreenRegion(0,0,640,360,\"./t_000.jpg\",1,80,1,-1)"})
            << "resolution " << height;
    }
}

// Making the output path fail means nothing is recorded as saved. The message switches to the
// failure text, and the render target is still restored.
TEST_F(ViewCommandsTest, ScreenshotThatCannotBeWrittenSaysSo) {
    chartInfo.title = "t";
    currentMeasure = 4;
    fake::FailLoad("./t_004.jpg");
    Frame({key::F3});
    EXPECT_EQ(fake::SavedScreenshots(), Texts{});
    EXPECT_EQ(statusMessage, "Failed to Save Screen Shot (Filename : t_004.jpg)");
    EXPECT_EQ(fake::CallTexts("SelectRenderTarget"), (Texts{"SelectRenderTarget(-4)", "SelectRenderTarget(-2)"}));
}

// All three chords fail the same way on a missing pattern file. Keys are set directly and
// HandleInput is called once. Frame({}) then releases them, so the next chord counts as a new
// press.
TEST_F(ViewCommandsTest, ReloadOfAPatternFileThatIsGoneSaysSo) {
    currentPatternFile = "gone.ksq";
    for (auto keys : {std::vector<int>{key::LeftControl, key::LeftShift, key::F12},
                      std::vector<int>{key::LeftControl, key::F12}, std::vector<int>{key::R}}) {
        statusMessage.clear();
        fake::ClearKeys();
        for (int k : keys) fake::SetKey(k, true);
        HandleInput();
        EXPECT_EQ(statusMessage, "Reload Failed. (Cannot Open Ksq File : gone.ksq)") << keys.size() << " keys";
        Frame({});
    }
}

// The notice is drawn and presented before any file is opened, and the settings file is read
// before the pattern file. Both results, the new resolution and the pattern title, are in place by
// the time the status line reports success.
TEST_F(ViewCommandsTest, ReloadAllShowsTheNoticeThenReadsSettingsAndPattern) {
    currentPatternFile = "song.ksq";
    fake::SetFile("patterns/song.ksq", "#title:Song;\r\n");
    fake::SetFile("config.ini", "resolution=720\r\n");
    Frame({key::LeftControl, key::LeftShift, key::F12});
    EXPECT_EQ(
        fake::CallTextsOf({"ClearRenderTarget", "DrawTextWithFont", "PresentFrame", "OpenTextFile"}),
        (Texts{"ClearRenderTarget(null)",
               "DrawTextWithFont(0,0,\"Config File Reloading. And KsqFile Reloading. Please Wait.\",16777215,77,0,0)",
               "PresentFrame()", "OpenTextFile(\"./config.ini\",0)", "OpenTextFile(\"./patterns/song.ksq\",0)"}));
    EXPECT_EQ(resolution, 720);
    EXPECT_EQ(chartInfo.title, "Song");
    EXPECT_EQ(statusMessage, "Reload Successful. (Config, Ksq)");
}

// Ctrl+F12, R, and R held with Ctrl all choose the pattern-only reload. None of them reloads the
// music named in the pattern.
TEST_F(ViewCommandsTest, ReloadPatternOnlyByCtrlF12OrRLeavesTheMedia) {
    currentPatternFile = "song.ksq";
    fake::SetFile("patterns/song.ksq", "#title:Song;\r\n#bgm:song.ogg;\r\n");
    fake::SetFile("patterns/song.ogg", "music");
    for (auto keys : {std::vector<int>{key::LeftControl, key::F12}, std::vector<int>{key::R},
                      std::vector<int>{key::R, key::LeftControl}}) {
        fake::ClearCalls();
        fake::ClearKeys();
        for (int k : keys) fake::SetKey(k, true);
        HandleInput();
        EXPECT_EQ(fake::CallTextsOf({"DrawTextWithFont", "OpenTextFile"}),
                  (Texts{"DrawTextWithFont(0,0,\"Reload Ksq File without Sound,Movie,Background. Please Wait.\","
                         "16777215,77,0,0)",
                         "OpenTextFile(\"./patterns/song.ksq\",0)"}));
        for (const std::string& load : fake::CallTexts("LoadSoundFile")) {
            EXPECT_EQ(load.find("song.ogg"), std::string::npos) << load;  // the music stays as it was
        }
        EXPECT_EQ(statusMessage, "Reload Successful. (Ksq[Without Sound, Movie, Background)");
        Frame({});
    }
}

// Every reload presents its notice exactly once, so the PresentFrame count equals the number of
// reloads that ran. A held R, and a Ctrl that was already down before F12, add nothing. When all
// chords are pressed at once, only the full reload runs.
TEST_F(ViewCommandsTest, OneReloadPerPressAndCtrlHeldBlocksTheNext) {
    currentPatternFile = "song.ksq";
    fake::SetFile("patterns/song.ksq", "#title:Song;\r\n");
    Frame({key::R});
    Frame({key::R});
    EXPECT_EQ(fake::CountCalls("PresentFrame"), 1);
    Frame({key::LeftControl});
    Frame({key::LeftControl, key::F12});  // Ctrl never let go since the R press
    EXPECT_EQ(fake::CountCalls("PresentFrame"), 1);
    Frame({});
    Frame({key::LeftControl, key::LeftShift, key::F12, key::R});  // all three reloads ask: only the first runs
    EXPECT_EQ(fake::CountCalls("PresentFrame"), 2);
    EXPECT_EQ(statusMessage, "Reload Successful. (Config, Ksq)");
}

// No pattern file exists, so the reload itself fails, yet playback is still ended and the sound is
// stopped.
TEST_F(ViewCommandsTest, ReloadWhilePlayingEndsPlayback) {
    currentPatternFile = "song.ksq";
    playing = 1;
    Frame({key::R});
    EXPECT_EQ(playing, 0);
    EXPECT_GE(fake::CountCalls("StopSoundPlayback"), 1);
}

}  // namespace
