// Movies opened through a picture slot are bounded like pictures: their frames are kept no larger
// than the window until drawn and no larger than drawn after, their textures count among the
// pictures' bytes, and a movie no decoder could hold is refused with a log line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/image/decode_pool.h"
#include "platform/image/image_store.h"
#include "tests/kit/draw_headless.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace movie_fixtures;
using sound_fixtures::LogMentions;
using sound_fixtures::Media;

std::string Corpus(const std::string& file) { return std::string(SORVIK_FUZZ_CORPUS) + "/movie/" + file; }

kit::MoviePlayer* PlayerOf(ImageHandle h) {
    kit::ImageEntry* e = kit::Images().Get(h);
    return e == nullptr ? nullptr : dynamic_cast<kit::MoviePlayer*>(e->movie.get());
}

class MovieSlot : public HeadlessKit {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// A 1280x720 movie in a 320x180 window: converted at the window's size until drawn, then at
// the size drawn, and its texture is that size too.
TEST_F(MovieSlot, FramesNoLargerThanTheWindowOrTheDraw) {
    StartKit(320, 180);
    for (const char* file : {"colour_untagged_hd.mp4", "colour_untagged_hd_theora.ogv"}) {
        SCOPED_TRACE(file);
        ImageHandle h = LoadImageFile(Media(file).c_str(), 0);
        ASSERT_GE(h, 0);
        int w = 0;
        int hh = 0;
        ASSERT_EQ(QueryImageSize(h, &w, &hh), 0);
        EXPECT_EQ(w, 1280);  // the movie's own size, whatever it is held at
        EXPECT_EQ(hh, 720);
        kit::MoviePlayer* player = PlayerOf(h);
        ASSERT_NE(player, nullptr);
        player->FrameSize(&w, &hh);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(hh, 180);

        std::vector<std::uint8_t> bgra;
        double start = 0;
        auto dueSize = [&] {
            int fw = 0;
            int fh = 0;
            return player->CopyDueFrame(&bgra, &start, &fw, &fh) ? std::pair(fw, fh) : std::pair(0, 0);
        };
        ASSERT_TRUE(WaitFor([&] { return dueSize() == std::pair(320, 180); }, 5000));

        for (int round = 0; round < 2; ++round) {  // drawn again: the same size stays
            ASSERT_EQ(DrawImageStretched(10, 10, 110, 70, h, 0), 0);
            ASSERT_TRUE(WaitFor([&] { return dueSize() == std::pair(100, 60); }, 5000))
                << "frame " << dueSize().first << "x" << dueSize().second;
        }
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        ASSERT_TRUE(kit::ResolveImage(h, 100, 60, &texture, &source));
        EXPECT_EQ(source.w, 100);
        EXPECT_EQ(source.h, 60);
        // A larger draw later: frames grow to it, never past the window.
        ASSERT_EQ(DrawImageStretched(0, 0, 900, 500, h, 0), 0);
        player->FrameSize(&w, &hh);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(hh, 180);
        ASSERT_EQ(ReleaseHandle(h, 0), 0);
    }
}

// A movie's texture is counted with the pictures' bytes while it lives.
TEST_F(MovieSlot, TextureCountsInThePictureBudget) {
    StartKit(320, 180);
    const std::size_t before = kit::LazyImageBytes();
    ImageHandle h = LoadImageFile(Media("frames_theora_silent.ogv").c_str(), 0);
    ASSERT_GE(h, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            DrawImageStretched(0, 0, 32, 24, h, 0);
            return kit::LazyImageBytes() == before + 32 * 24 * 4;
        },
        5000))
        << kit::LazyImageBytes() - before << " bytes counted";
    ASSERT_EQ(ReleaseHandle(h, 0), 0);
    EXPECT_EQ(kit::LazyImageBytes(), before);
}

// Headers claiming pictures no decoder could hold (64M pixels, and no codec that can decode them
// smaller) are refused with a line naming the file.
TEST_F(MovieSlot, MoviesTooLargeToDecodeAreRefused) {
    StartKit(320, 180);
    for (const char* file : {"gif_header_16384x4096.gif", "webp_header_16383x4096.webp", "vp8_8192x8192.webm"}) {
        SCOPED_TRACE(file);
        kit::ClearRecentLogLines();
        EXPECT_EQ(LoadImageFile(Corpus(file).c_str(), 0), -1);
        EXPECT_TRUE(LogMentions(Corpus(file)));
        EXPECT_TRUE(LogMentions("too large to decode"));
    }
}

long long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
    }
    return -1;
}

// Each hostile file, loaded and drawn at 320x180 and at 1280x720 in a 1280x720 window, raises
// the peak memory of a fresh process by at most 64 MB (textures and frames are touched memory).
TEST_F(MovieSlot, HostileFilesCostLittleMemory) {
    for (const char* file : {"gif_header_16384x4096.gif", "webp_header_16383x4096.webp", "mjpeg_16384x4096_tiny.mkv"}) {
        SCOPED_TRACE(file);
        pid_t child = fork();
        if (child == 0) {
            StartKit(1280, 720);
            const long long base = StatusKb("VmRSS:");
            std::ofstream("/proc/self/clear_refs") << "5";
            ImageHandle h = LoadImageFile(Corpus(file).c_str(), 0);
            for (int f = 0; f < 10; ++f) {
                ClearRenderTarget(nullptr);
                DrawImageStretched(0, 0, f < 5 ? 320 : 1280, f < 5 ? 180 : 720, h, 0);
                PresentFrame();
                Sleep(20);
            }
            const long long grown = StatusKb("VmHWM:") - base;
            std::printf("%s: %lld KB above the baseline\n", file, grown);
            std::fflush(stdout);
            _exit(grown <= 64 * 1024 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

}  // namespace
