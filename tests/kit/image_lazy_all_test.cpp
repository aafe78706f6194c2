// Every picture format is decoded when first drawn, off the frame loop, showing what a decode
// at load showed; one file loaded many times is one picture; and a frame does not wait for a
// slow decode.
#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/image/decode_pool.h"
#include "platform/image/image_store.h"
#include "tests/kit/draw_headless.h"

namespace {

// Adds a helper that returns one drawn frame, so the lazy picture and its reference can be
// compared pixel for pixel.
class LazyPictureTest : public HeadlessKit {
protected:
    // The frame with the picture drawn stretched over (8, 8)-(8 + w, 8 + h) with its alpha.
    std::vector<std::uint32_t> Drawn(ImageHandle h, int w, int ht) {
        // The frame is read before PresentFrame, and each call clears first, so every returned
        // frame holds this one draw only.
        EXPECT_EQ(ClearRenderTarget(nullptr), 0);
        EXPECT_EQ(DrawImageStretched(8, 8, 8 + w, 8 + ht, h, 1), 0);
        std::vector<std::uint32_t> frame = Frame();
        EXPECT_EQ(PresentFrame(), 0);
        return frame;
    }
};

// A LazyImageBytes of zero after loading shows that nothing was decoded. The reference, one tile
// of the full size, is decoded at load, and both are drawn at three sizes that must match exactly.
TEST_F(LazyPictureTest, EveryFormatIsDecodedWhenDrawnAndShowsWhatADecodeAtLoadShows) {
    StartKit(200, 160);
    const kit::Pixels sample = fixtures::Sample();
    const std::pair<const char*, std::string> files[] = {
        {"a.png", fixtures::Png(sample)},      {"a.bmp", fixtures::Bmp32Alpha(sample)},
        {"a.tga", fixtures::Tga32Rle(sample)}, {"a.tif", fixtures::Tiff(sample, dir_.Path())},
        {"a.dds", fixtures::DdsArgb(sample)},  {"b.bmp", fixtures::BmpRle8(fixtures::OpaqueSample())},
    };
    for (const auto& [name, bytes] : files) {
        const std::string path = dir_.Write(name, bytes);
        ImageHandle lazy = LoadImageFile(path.c_str(), 0);
        ASSERT_GE(lazy, 0) << name;
        EXPECT_EQ(kit::LazyImageBytes(), 0u) << name << ": decoded at load";
        // A picture cut into cells is decoded at load: one cell of the whole size is the reference.
        int w = 0;
        int h = 0;
        ASSERT_EQ(QueryImageSize(lazy, &w, &h), 0);
        ImageHandle whole = -1;
        ASSERT_EQ(LoadImageTiles(path.c_str(), 1, 1, 1, w, h, &whole, 0), 0) << name;
        // For the 5 x 3 sample the sizes are 5x3, 15x6 and 3x2 (5/2+1, 3/2+1): natural size,
        // enlarged, and shrunk.
        for (const auto& [dw, dh] : {std::pair{w, h}, std::pair{3 * w, 2 * h}, std::pair{w / 2 + 1, h / 3 + 1}}) {
            std::vector<std::uint32_t> got = Drawn(lazy, dw, dh);
            // A nonzero count shows the draw itself started the decode.
            EXPECT_GT(kit::LazyImageBytes(), 0u) << name;
            EXPECT_EQ(got, Drawn(whole, dw, dh)) << name << " drawn " << dw << "x" << dh;
        }
        ReleaseHandle(whole, 0);
        ReleaseHandle(lazy, 0);
        // With both handles released, the lazy decode's memory must be returned too.
        EXPECT_EQ(kit::LazyImageBytes(), 0u) << name;
    }
}

// Sixty-four loads of one path must share one texture, and the picture must survive until its last
// handle goes.
TEST_F(LazyPictureTest, AFileNamedByManyLoadsIsOnePictureUntilItChanges) {
    StartKit(200, 160);
    const std::string path = dir_.Write("fallback.png", fixtures::Png(fixtures::Sample()));
    std::vector<ImageHandle> handles;
    for (int i = 0; i < 64; ++i) handles.push_back(LoadImageFile(path.c_str(), 0));
    for (ImageHandle h : handles) {
        ASSERT_GE(h, 0);
        EXPECT_EQ(kit::Images().Get(h)->texture, kit::Images().Get(handles[0])->texture);
    }
    // Released but one, the picture still draws; released all, it is gone and loaded anew.
    const std::vector<std::uint32_t> before = Drawn(handles[0], 40, 30);
    // The condition i + 1 < size releases every handle except the last.
    for (std::size_t i = 0; i + 1 < handles.size(); ++i) ReleaseHandle(handles[i], 0);
    EXPECT_EQ(Drawn(handles.back(), 40, 30), before);
    // The same name with other contents is another picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dir_.Write("fallback.png", fixtures::Png(fixtures::Solid(4, 4, 0x10E010FF)));
    // A different texture, and a width of 4 rather than 5, show that the rewritten file was read
    // again rather than matched to the shared picture.
    ImageHandle changed = LoadImageFile(path.c_str(), 0);
    ASSERT_GE(changed, 0);
    EXPECT_NE(kit::Images().Get(changed)->texture, kit::Images().Get(handles.back())->texture);
    int w = 0;
    int h = 0;
    ASSERT_EQ(QueryImageSize(changed, &w, &h), 0);
    EXPECT_EQ(w, 4);
    ReleaseHandle(changed, 0);
    ReleaseHandle(handles.back(), 0);
}

// A wait limit of 0 means a draw never waits for a decode, and the 2048 x 2048 noise picture
// decodes slowly enough that the first frame must equal a cleared one.
TEST_F(LazyPictureTest, AFrameDoesNotWaitForASlowDecodeAndThePictureFollows) {
    StartKit(200, 160);
    kit::SetDecodeWaitLimit(0);
    const std::string path = dir_.Write("big.png", fixtures::Png(fixtures::Noise(2048, 2048, 7)));
    ImageHandle h = LoadImageFile(path.c_str(), 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    // The cleared frame is captured as the reference for "nothing drawn yet".
    const std::vector<std::uint32_t> empty = Frame();
    std::vector<std::uint32_t> first = Drawn(h, 100, 100);
    EXPECT_EQ(first, empty) << "the first frame waited for the decode";
    std::vector<std::uint32_t> frame = first;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The picture is polled every 5 ms and given up after 20 s, so a decode that never finishes
    // fails the test instead of hanging it.
    while (frame == empty && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame = Drawn(h, 100, 100);
    }
    EXPECT_NE(frame, empty) << "the picture never came";
    ReleaseHandle(h, 0);
}

// For 1 to 4 permitted processors (fewer if the machine has fewer), the worker count must be
// max(allowed - 1, 1): 1→1, 2→1, 3→2, 4→3, so it must follow the affinity set just before each
// call.
TEST(DecodePool, LeavesTheFrameLoopOneOfTheProcessorsItMayUse) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &all)) cpus.push_back(c);
    }
    for (std::size_t allowed = 1; allowed <= cpus.size() && allowed <= 4; ++allowed) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < allowed; ++i) CPU_SET(cpus[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(kit::DecodeWorkerCount(), std::max<std::size_t>(allowed - 1, 1)) << allowed << " processors";
    }
    // The original affinity is restored so that later tests in this process run on every processor
    // again.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

}  // namespace
