// A frame drawn exactly as the one on show is neither drawn nor shown again; a frame any of
// whose draws' inputs changed is drawn anew, and the window always shows what was presented.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/frame_record.h"
#include "tests/kit/draw_headless.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// The inputs of one frame: each case changes one of them.
struct Inputs {
    unsigned boxColour = 0x2040F0;
    int boxLeft = 50;
    int opacity = 160;
    int filtering = 1;
    bool secondPicture = false;
    std::string text = "12";
    int quadTop = 40;
};

class FrameRecordTest : public HeadlessKit {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartKit(kWidth, kHeight));
        ASSERT_TRUE(kit::HasCanvas());
        pictures_[0] = Load(fixtures::Noise(17, 13, 3), "a.png");
        pictures_[1] = Load(fixtures::Noise(17, 13, 4), "b.png");
        font_ = CreateFontToHandle(nullptr, 14, 3, 2, -1, -1, 0, -1);
        ASSERT_GE(pictures_[0], 0);
        ASSERT_GE(pictures_[1], 0);
        ASSERT_GE(font_, 0);
    }
    void TearDown() override {
        kit::SetFrameRecord(true);
        HeadlessKit::TearDown();
    }

    void Draw(const Inputs& in) {
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
        SetTextureFiltering(in.filtering);
        ASSERT_EQ(DrawImageStretched(2, 3, 60, 45, pictures_[in.secondPicture ? 1 : 0], 1), 0);
        ASSERT_EQ(DrawImageQuad(70, in.quadTop, 90, in.quadTop + 2, 88, 60, 68, 58, pictures_[0], 1), 0);
        SetBlendState(1, in.opacity);
        ASSERT_EQ(DrawRectangle(in.boxLeft, 20, in.boxLeft + 30, 34, in.boxColour, 1), 0);
        SetBlendState(0, 0);
        ASSERT_EQ(DrawTextWithFont(4, 44, in.text.c_str(), 0xFFFFFF, font_, 0, 0), 0);
    }
    // The frame the inputs give, drawn with every draw made at once.
    std::vector<std::uint32_t> Expected(const Inputs& in) {
        kit::SetFrameRecord(false);
        Draw(in);
        std::vector<std::uint32_t> frame = Opaque(Frame());
        kit::SetFrameRecord(true);
        return frame;
    }

    ImageHandle pictures_[2] = {-1, -1};
    FontHandle font_ = -1;
};

struct Change {
    const char* what;
    std::function<void(Inputs&)> apply;
};

TEST_F(FrameRecordTest, AFrameWhoseDrawsRepeatIsNotDrawnAgainAndAChangedInputIsDrawnAnew) {
    const Change changes[] = {
        {"box colour", [](Inputs& in) { in.boxColour = 0x20A0F0; }},
        {"box position", [](Inputs& in) { in.boxLeft = 51; }},
        {"opacity", [](Inputs& in) { in.opacity = 161; }},
        {"filtering", [](Inputs& in) { in.filtering = 0; }},
        {"picture", [](Inputs& in) { in.secondPicture = true; }},
        {"text", [](Inputs& in) { in.text = "13"; }},
        {"quad corner", [](Inputs& in) { in.quadTop = 41; }},
    };
    const Inputs base;
    const std::vector<std::uint32_t> baseFrame = Expected(base);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Inputs changed = base;
        change.apply(changed);
        const std::vector<std::uint32_t> changedFrame = Expected(changed);
        ASSERT_NE(changedFrame, baseFrame);
        // The first frame after the reference draws is drawn; its repeat is found unchanged.
        const struct {
            const Inputs* inputs;
            const std::vector<std::uint32_t>* frame;
            bool unchanged;
        } steps[] = {{&base, &baseFrame, false},
                     {&base, &baseFrame, true},
                     {&changed, &changedFrame, false},
                     {&changed, &changedFrame, true},
                     {&base, &baseFrame, false}};
        // The first draws make the kit's caches (a stretched copy), whose textures change.
        const Inputs* warmUp[] = {&base, &changed, &base, &changed};
        for (const Inputs* warm : warmUp) {
            ASSERT_NO_FATAL_FAILURE(Draw(*warm));
            ASSERT_EQ(PresentFrame(), 0);
        }
        int n = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(n++);
            const long before = kit::FramesFoundUnchanged();
            ASSERT_NO_FATAL_FAILURE(Draw(*step.inputs));
            ASSERT_EQ(PresentFrame(), 0);
            EXPECT_EQ(kit::FramesFoundUnchanged() - before, step.unchanged ? 1 : 0);
            EXPECT_EQ(Window(), *step.frame);
        }
    }
}

// Draws held back are drawn before anything reads the target.
TEST_F(FrameRecordTest, ReadingTheTargetDrawsWhatWasHeldBack) {
    const Inputs in;
    Inputs other;
    other.boxLeft = 10;
    const std::vector<std::uint32_t> frame = Expected(in);
    // Each frame drawn twice, the second time found unchanged; the back buffer is left
    // holding the other frame.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(Draw(other));
        ASSERT_EQ(PresentFrame(), 0);
        ASSERT_NO_FATAL_FAILURE(Draw(in));
        ASSERT_EQ(PresentFrame(), 0);
    }
    const long before = kit::FramesFoundUnchanged();
    ASSERT_NO_FATAL_FAILURE(Draw(in));
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(kit::FramesFoundUnchanged(), before + 1);
    // The same draws again are held back until the target is read.
    ASSERT_NO_FATAL_FAILURE(Draw(in));
    EXPECT_EQ(Opaque(Frame()), frame);
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(Window(), frame);
}

// A picture released and another loaded in its place may get its handle and texture memory
// back: the frame that draws the new one is drawn anew.
TEST_F(FrameRecordTest, APictureLoadedInPlaceOfAReleasedOneIsDrawnAnew) {
    const Inputs in;
    const ImageHandle other = Load(fixtures::Noise(17, 13, 9), "c.png");
    ASSERT_GE(other, 0);
    // The frame with the other picture where the first one was.
    const ImageHandle first = pictures_[0];
    pictures_[0] = other;
    const std::vector<std::uint32_t> otherFrame = Expected(in);
    pictures_[0] = first;
    ASSERT_EQ(ReleaseHandle(other, 0), 0);

    ASSERT_NO_FATAL_FAILURE(Draw(in));
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_NO_FATAL_FAILURE(Draw(in));
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(ReleaseHandle(pictures_[0], 0), 0);
    pictures_[0] = Load(fixtures::Noise(17, 13, 9), "c.png");
    ASSERT_GE(pictures_[0], 0);
    const long before = kit::FramesFoundUnchanged();
    ASSERT_NO_FATAL_FAILURE(Draw(in));
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(kit::FramesFoundUnchanged(), before);
    EXPECT_EQ(Window(), otherFrame);
}

}  // namespace
