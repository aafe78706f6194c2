// One play-view frame at 1920x1080 with SDL's software renderer: the demo playing, and a
// 2000-note chart with every note on show. The baseline, as measured from outside the
// program, is a bare frame of a bare SDL program (clear the back buffer, copy it to the
// window, present), whose window SDL shows the way it does by default. The same bare frame
// through the kit, which shows the window's own surface directly and so costs several times
// less, is printed too: the stricter ratio of how far a frame is from doing nothing at all.
//
// The demo runs here far faster than its movie's frames come, so most frames lay down the
// kept copy of the movie frame with the base picture over it; the demo is measured a second
// time with those layers drawn anew every frame, as happens when each frame shows a new movie
// frame.
#include <algorithm>

#include "app/frame_loop.h"
#include "app/play_control.h"
#include "bench/plain/bench_support.h"
#include "common/app_state.h"
#include "common/media.h"
#include "frontend/front_end.h"
#include "pattern/chart.h"
#include "platform/core/kit_state.h"
#include "platform/kit.h"
#include "platform/render/canvas.h"
#include "platform/render/direct_blit.h"
#include "play/clock.h"
#include "play/playback_reset.h"
#include "play/reached_notes.h"

namespace {

constexpr int kRounds = 15;
constexpr int kFramesPerRound = 20;

void BareFrame() {
    kit::Video& v = kit::GetVideo();
    kit::BindCurrentTarget();
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    kit::ShowCanvasPixels(v.backPixels);
}

// The frame loop's work for one pass without input.
void PlayFrame() {
    if (playing == 1) {
        UpdateClock();
        currentMeasure = clockMeasure;
    }
    UpdateFrontEnd();
    DrawFrame();
    if (playing == 1) ProcessReachedNotes();
}

// Opens a pattern through the selection screen, as Enter there does, leaving it stopped at
// measure 1.
void OpenPattern(const std::string& file) {
    screenMode = Select;
    selectState = BuildList;
    UpdateFrontEnd();
    selectCursor = 0;
    while (selectCursor < selectCount && selectEntries[selectCursor].file != file) ++selectCursor;
    selectState = StartPattern;
    UpdateFrontEnd();
    autoStart = 0;
    currentMeasure = 1;
}

// Seconds per frame of `frame` and of the bare frame, measured in alternating rounds.
std::pair<double, double> Measure(void (*frame)()) {
    std::vector<double> ours;
    std::vector<double> bare;
    for (int round = 0; round < kRounds; ++round) {
        double start = bench::Seconds();
        for (int i = 0; i < kFramesPerRound; ++i) BareFrame();
        bare.push_back((bench::Seconds() - start) / kFramesPerRound);
        start = bench::Seconds();
        for (int i = 0; i < kFramesPerRound; ++i) frame();
        ours.push_back((bench::Seconds() - start) / kFramesPerRound);
    }
    return {bench::Median(ours), bench::Median(bare)};
}

// Milliseconds per bare frame of the bare SDL program; negative when it cannot run.
double BareProgramFrame() {
    std::string command = std::string(SORVIK_BUILD_DIR) + "/bare_window --software-frames 200";
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return -1;
    double ms = -1;
    if (std::fscanf(out, "%lf", &ms) != 1) ms = -1;
    pclose(out);
    return ms;
}

}  // namespace

int main(int, char** argv) {
    std::string run = bench::StartProgram(argv, [](const std::string& folder, const std::string& library) {
        bench::fs::copy_file(library + "/charts/every_note_on_show.ksq", folder + "/patterns/every_note_on_show.ksq");
    });
    if (run.empty()) return 1;
    std::printf("Play view at 1920x1080, SDL's software renderer\n");

    OpenPattern("lanes_of_light.ksq");
    TogglePlayback();  // the demo playing: notes, movie and head-up display move
    // Past the lead-in, once the movie shows (at most ten seconds).
    const double until = bench::Seconds() + 10;
    while (movieStarted != 1 && bench::Seconds() < until) PlayFrame();
    if (movieStarted != 1) std::printf("  (the demo's movie did not start: measured without it)\n");
    for (int i = 0; i < 30; ++i) PlayFrame();
    auto [demo, bare1] = Measure(PlayFrame);
    kit::SetLayerReuse(false);
    auto [demoDrawn, bare3] = Measure(PlayFrame);
    kit::SetLayerReuse(true);
    StopPlayback();
    LeavePlayView();

    OpenPattern("every_note_on_show.ksq");
    auto [dense, bare2] = Measure(PlayFrame);
    LeavePlayView();

    double program = BareProgramFrame() / 1000;
    if (program > 0) {
        std::printf("  %-58s %9.2f ms\n", "baseline: bare frame of a bare SDL program", program * 1000);
        bench::Ratio("the demo playing", demo, program, 1.3);
        bench::Ratio("the demo, its opening layers drawn anew", demoDrawn, program, 1.3);
        bench::Ratio("2000-note chart, every note on show", dense, program, 1.8);
    } else {
        std::printf("  the bare SDL program could not run: no baseline for the goals\n");
    }
    double bare = (bare1 + bare2 + bare3) / 3;
    std::printf("  %-58s %9.2f ms\n", "for reference: the kit's own bare frame", bare * 1000);
    auto reference = [](const char* what, double seconds, double baseline) {
        std::printf("  %-58s %9.2f ms  %6.3fx\n", what, seconds * 1000, seconds / baseline);
    };
    reference("the demo playing", demo, bare1);
    reference("the demo, its opening layers drawn anew", demoDrawn, bare3);
    reference("2000-note chart, every note on show", dense, bare2);
    ShutdownPlatform();
    bench::fs::remove_all(run);
    return 0;
}
