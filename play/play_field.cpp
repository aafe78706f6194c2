#include "play/play_field.h"

#include <cstdint>

#include "common/app_state.h"
#include "common/play_math.h"
#include "pattern/chart.h"
#include "platform/kit.h"
#include "play/clock.h"
#include "play/graphics.h"
#include "play/play_view.h"
#include "play/sound_timing.h"

void StartMusicWhenDue() {
    if (playing != 1 || bgmStarted != 0) return;
    if (static_cast<double>(GetMillisecondClock(0)) - startTime < 0) return;
    bgmStarted = 1;
    SetSoundStartTime(MusicDueMs(), bgmSound);
    // A start point before the music's beginning (a negative frame) is reached right now, at the
    // end of the wait: the music then plays from its beginning.
    if (bgmStartSample <= 0) {
        StartSoundPlayback(bgmSound, 1, 1);
    } else {
        SetSoundSamplePosition(static_cast<std::int64_t>(bgmStartSample), bgmSound);
        StartSoundPlayback(bgmSound, 1, 0);
    }
}

namespace {

void DrawOverCanvas(ImageHandle image) { DrawImageStretched(MapX(0), MapY(0), MapX(1920), MapY(1080), image, 1); }

}  // namespace

void DrawBackground() {
    if (playing == 0 || chartInfo.bgaPresent == 0) {
        DrawOverCanvas(backgroundImage.handle);
        return;
    }
    // Black behind the field until the clock starts the movie.
    if (movieStarted != 1) return;
    DrawOverCanvas(movieImage.handle);
    const int position = QueryImageMoviePosition(movieImage.handle);
    // A movie whose time ran backwards has ended and started over: pause it, and the clock
    // starts it again from its beginning.
    if (lastMovieTime > position) {
        movieStarted = 0;
        PauseImageMovie(movieImage.handle, 0);
    }
    lastMovieTime = QueryImageMoviePosition(movieImage.handle);
}

void DrawBase() {
    const ImageInfo& base = baseImageIndex == 0 ? baseMeasureImage : baseImageIndex == 1 ? base1Image : base2Image;
    DrawCanvasImage(base, 0, 0);
}

void DrawScanLines() {
    const int h = HalfWidth(lineImage);
    DrawCanvasImage(lineGraphImage, upperLineX + h - lineGraphImage.width, 90);

    // The lower trail is mirrored: it lies behind a line that moves to the left.
    const double c = lowerLineX + h;
    const double r = c + lineGraphImage.width;
    const double bottom = 588.0 + lineImage.height;
    DrawImageQuad(MapX(r), MapY(588), MapX(c), MapY(588), MapX(c), MapY(bottom), MapX(r), MapY(bottom),
                  lineGraphImage.handle, 1);

    DrawCanvasImage(lineImage, upperLineX, 90);
    DrawCanvasImage(lineImage, lowerLineX, 588);
}

namespace {

// Full opacity at each beat boundary of the range, fading linearly over the beat.
int PulseOpacity(double intoRange, double beat, int wholeBeat) {
    return TruncToInt(255 - (255 / beat) * (TruncToInt(intoRange) % wholeBeat));
}

}  // namespace

void DrawEdgeFlashes() {
    const double s = UsableMeasureScale(chartInfo.measureScale);
    const double beat = 360 / s;
    const int wholeBeat = TruncToInt(beat);
    const double x = upperLineX;
    const int w = edgeFlashImage.width;
    const int h = edgeFlashImage.height;

    // A beat shorter than one tick has no pulse to show.
    if (wholeBeat > 0) {
        if (-1080 / s <= x && x <= 0) {
            SetBlendState(1, PulseOpacity(1080 / s + x, beat, wholeBeat));
            DrawImageQuad(MapX(w), MapY(90), MapX(0), MapY(90), MapX(0), MapY(90 + h), MapX(w), MapY(90 + h),
                          edgeFlashImage.handle, 1);
        }
        const double rangeStart = 1353 - 3 * beat;
        if (rangeStart <= x && x <= 1353) {
            SetBlendState(1, PulseOpacity(x - rangeStart, beat, wholeBeat));
            DrawCanvasImage(edgeFlashImage, 1920 - w, 588);
        }
    }
    SetBlendState(0, 255);
}
