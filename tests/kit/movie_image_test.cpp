// Movies through image handles of a started kit: the movie operations, and the picture that
// drawing the handle shows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/direct_blit.h"
#include "tests/kit/draw_headless.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace movie_fixtures;
using sound_fixtures::Media;

// Each test gets a 64x48 kit, the size of the test movies, so a whole-buffer draw shows a movie
// frame one pixel to one pixel; SDL reads SDL_AUDIODRIVER when its audio starts, so the variable
// is set before StartKit.
class MovieImage : public HeadlessKit {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        StartKit(64, 48);
    }
    // The frame number that drawing the handle over the whole back buffer shows.
    int Drawn(ImageHandle h) {
        ClearRenderTarget(nullptr);
        // -1 stands for a failed draw, so a WaitFor predicate that compares against a frame number
        // fails instead of matching.
        if (DrawImageStretched(0, 0, 64, 48, h, 0) != 0) return -1;
        std::vector<std::uint32_t> frame = Frame();
        // Frame() gives one uint32 per pixel, while FrameIndexOf takes bytes, so the pixels are
        // copied raw, four bytes each, in memory order.
        std::vector<std::uint8_t> bgra(frame.size() * 4);
        std::memcpy(bgra.data(), frame.data(), bgra.size());
        return FrameIndexOf(bgra, 64, 48);
    }
};

TEST_F(MovieImage, MovieOperationsOnAMovieHandle) {
    for (const char* file : {"frames_theora.ogv", "frames_h264.mp4"}) {
        SCOPED_TRACE(file);
        ImageHandle h = LoadImageFile(Media(file).c_str(), 0);
        ASSERT_GE(h, 0);
        int w = 0;
        int hh = 0;
        ASSERT_EQ(QueryImageSize(h, &w, &hh), 0);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(hh, 48);
        EXPECT_EQ(IsImageMoviePlaying(h), 0);
        EXPECT_EQ(QueryImageMoviePosition(h), 0);
        // The first frame may not be decoded when the handle loads, so the draw is polled until it
        // shows frame 0.
        ASSERT_TRUE(WaitFor([&] { return Drawn(h) == 0; }, 2000));

        ASSERT_EQ(StartImageMovie(h, 1, 0), 0);
        EXPECT_EQ(IsImageMoviePlaying(h), 1);
        Sleep(300);
        int p = QueryImageMoviePosition(h);
        // 300 ms of sleep against a floor of 250 leaves 50 ms for the clock to begin.
        EXPECT_GE(p, 250);
        // The drawn frame is never ahead of the movie's time and catches up with it.
        EXPECT_LE(Drawn(h), QueryImageMoviePosition(h) / 100);
        // Frames last 100 ms, so the due frame is the position divided by 100: at 340 ms it is 3,
        // so the drawn frame must be at most 3 and the wait accepts 2 or more.
        ASSERT_TRUE(WaitFor([&] { return Drawn(h) >= QueryImageMoviePosition(h) / 100 - 1; }, 2000));

        ASSERT_EQ(PauseImageMovie(h, 0), 0);
        EXPECT_EQ(IsImageMoviePlaying(h), 0);
        // A seek while paused lands exactly on its time, and the picture follows to frame 1200 /
        // 100 = 12.
        ASSERT_EQ(SeekImageMovie(h, 1200), 0);
        EXPECT_EQ(QueryImageMoviePosition(h), 1200);
        ASSERT_TRUE(WaitFor([&] { return Drawn(h) == 12; }, 2000)) << "drawn: frame " << Drawn(h);
        // A negative time is taken as the start.
        ASSERT_EQ(SeekImageMovie(h, -50), 0);
        EXPECT_EQ(QueryImageMoviePosition(h), 0);

        ASSERT_EQ(ReleaseHandle(h, 0), 0);
        // After release the handle counts as invalid, and every movie call on it gives -1.
        EXPECT_EQ(IsImageMoviePlaying(h), -1);
        EXPECT_EQ(StartImageMovie(h, 1, 0), -1);
    }
}

TEST_F(MovieImage, APlayingMovieEndsAndStartsAgainFromTheBeginning) {
    // How the play clock loops a movie: once it reports not playing, seek to 0 and start.
    ImageHandle h = LoadImageFile(Media("frames_theora_silent.ogv").c_str(), 0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(SeekImageMovie(h, 1800), 0);
    ASSERT_EQ(StartImageMovie(h, 1, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return IsImageMoviePlaying(h) == 0; }, 3000));
    // At the end the last frame stays drawn: 1900 ms / 100 = 19.
    EXPECT_EQ(Drawn(h), 19);
    int end = QueryImageMoviePosition(h);
    EXPECT_GE(end, 1900);
    SeekImageMovie(h, 0);
    StartImageMovie(h, 1, 0);
    // Starting again drops the position at once, before any new frame is drawn.
    EXPECT_LT(QueryImageMoviePosition(h), end);
    EXPECT_EQ(IsImageMoviePlaying(h), 1);
    ASSERT_TRUE(WaitFor([&] { return Drawn(h) < 10; }, 2000)) << "the picture went back to the beginning";
}

TEST_F(MovieImage, PicturesAndInvalidHandlesAreNoMovies) {
    ImageHandle picture = Load(fixtures::Solid(4, 4, 0xFF0000FF));
    ASSERT_GE(picture, 0);
    // A picture answers "not playing" (0) and position 0, yet start, pause and seek fail on it
    // with -1.
    EXPECT_EQ(IsImageMoviePlaying(picture), 0);
    EXPECT_EQ(StartImageMovie(picture, 1, 0), -1);
    EXPECT_EQ(PauseImageMovie(picture, 0), -1);
    EXPECT_EQ(SeekImageMovie(picture, 10), -1);
    EXPECT_EQ(QueryImageMoviePosition(picture), 0);  // a picture stands at its start
    // A handle that was never issued gets -1 from every call, position included, unlike a picture.
    for (ImageHandle bad : {-1, 0, 999999}) {
        EXPECT_EQ(IsImageMoviePlaying(bad), -1);
        EXPECT_EQ(StartImageMovie(bad, 1, 0), -1);
        EXPECT_EQ(PauseImageMovie(bad, 0), -1);
        EXPECT_EQ(SeekImageMovie(bad, 10), -1);
        EXPECT_EQ(QueryImageMoviePosition(bad), -1);
    }
}

TEST_F(MovieImage, ShutdownWithAPlayingMovieIsClean) {
    ImageHandle h = LoadImageFile(Media("frames_h264.mp4").c_str(), 0);
    ASSERT_GE(h, 0);
    StartImageMovie(h, 1, 0);
    // One draw first, so the shutdown meets a movie that has already been drawn as well as
    // started.
    Drawn(h);
    ShutdownPlatform();
    EXPECT_EQ(IsImageMoviePlaying(h), -1);
}

// Frames that open with the same layers reuse a kept copy of them; a new movie frame under
// them must still show, exactly as SDL draws it.
TEST_F(MovieImage, KeptOpeningLayersFollowTheMovie) {
    ImageHandle movie = LoadImageFile(Media("frames_theora.ogv").c_str(), 0);
    ImageHandle veil = Load(fixtures::Noise(64, 48, 5), "veil.png");
    ASSERT_GE(movie, 0);
    ASSERT_GE(veil, 0);
    auto frame = [&](bool direct) {
        // Each frame chooses its blit path and then puts direct blits back on, so calls outside
        // the lambda always run with them on.
        kit::SetDirectBlits(direct);
        ClearRenderTarget(nullptr);
        SetBlendState(0, 0);
        EXPECT_EQ(DrawImageStretched(0, 0, 64, 48, movie, 0), 0);
        EXPECT_EQ(DrawImageStretched(0, 0, 64, 48, veil, 1), 0);
        std::vector<std::uint32_t> pixels = Frame();
        EXPECT_EQ(PresentFrame(), 0);
        kit::SetDirectBlits(true);
        return pixels;
    };
    ASSERT_EQ(SeekImageMovie(movie, 300), 0);
    ASSERT_TRUE(WaitFor([&] { return Drawn(movie) == 3; }, 2000));
    // Counter taken before the frames, so that only the reuse these frames cause is measured.
    const long reused = kit::ReusedLayers();
    std::vector<std::uint32_t> first = frame(true);
    EXPECT_EQ(frame(true), first);
    EXPECT_EQ(frame(true), first);
    EXPECT_GT(kit::ReusedLayers(), reused) << "the third frame lays the kept copy down";
    // The same frame drawn with direct blits off must give identical pixels.
    EXPECT_EQ(frame(false), first);

    ASSERT_EQ(SeekImageMovie(movie, 1200), 0);
    ASSERT_TRUE(WaitFor([&] { return Drawn(movie) == 12; }, 2000));
    std::vector<std::uint32_t> later = frame(true);
    // After the seek the movie frame under the veil changes, so a kept copy of the old layers must
    // not be what shows.
    EXPECT_NE(later, first);
    EXPECT_EQ(later, frame(false));
    // A direct frame after the SDL-drawn one still matches, so switching paths does not leave
    // stale layers behind.
    EXPECT_EQ(frame(true), later);
}

// A quad of a movie keeps what it sampled only while the movie shows the same frame.
TEST_F(MovieImage, AKeptQuadFollowsTheMovie) {
    ImageHandle movie = LoadImageFile(Media("frames_theora.ogv").c_str(), 0);
    ASSERT_GE(movie, 0);
    auto quad = [&] {
        ClearRenderTarget(nullptr);
        SetBlendState(1, 200);
        // The corners run from x 64 to x 0 across the top and bottom, so the movie is drawn
        // flipped left to right.
        EXPECT_EQ(DrawImageQuad(64, 0, 0, 0, 0, 48, 64, 48, movie, 1), 0);  // mirrored
        // The blend state is put back so the Drawn calls in the waits below draw as before.
        SetBlendState(0, 0);
        return Frame();
    };
    ASSERT_EQ(SeekImageMovie(movie, 300), 0);
    ASSERT_TRUE(WaitFor([&] { return Drawn(movie) == 3; }, 2000));
    std::vector<std::uint32_t> early = quad();
    // While the movie stays on frame 3, a second draw of the quad gives the same pixels.
    EXPECT_EQ(quad(), early);
    ASSERT_EQ(SeekImageMovie(movie, 1200), 0);
    ASSERT_TRUE(WaitFor([&] { return Drawn(movie) == 12; }, 2000));
    std::vector<std::uint32_t> later = quad();
    EXPECT_NE(later, early);
    // The last quad, drawn by SDL's geometry path, must equal the software one; the flag is
    // restored for the rest of the kit.
    kit::GetVideo().software = false;  // SDL's own geometry draw
    EXPECT_EQ(quad(), later);
    kit::GetVideo().software = true;
}

}  // namespace
