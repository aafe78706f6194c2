// Every frame of the play view timed on its own at 1920x1080 with SDL's software renderer,
// the chart playing on a clock that advances one 60 Hz refresh per frame (as the program's
// test clock does): the demo with its movie, and 2000-note charts of mixed kinds (holds,
// repeats, chains, drags), all on show in two measures and spread over 20. Each is judged by
// its median and 99th percentile against the refresh budget (16.7 ms) and against a bare SDL
// program's frame drawn and shown the way the program shows its frames (the window's own
// surface, SDL_FRAMEBUFFER_ACCELERATION=0), with the frames over 33 ms counted. The demo's
// frames that show a new movie frame are judged on their own as well.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/play_control.h"
#include "bench/plain/bench_support.h"
#include "common/app_state.h"
#include "common/media.h"
#include "frontend/front_end.h"
#include "pattern/chart.h"
#include "platform/core/kit_state.h"
#include "platform/image/image_store.h"
#include "platform/kit.h"
#include "platform/movie/movie.h"
#include "play/clock.h"
#include "play/playback_reset.h"
#include "play/reached_notes.h"

namespace {

constexpr double kRefreshMs = 1000.0 / 60;
constexpr double kHitchMs = 33.0;

void PlayFrame() {
    if (playing == 1) {
        UpdateClock();
        currentMeasure = clockMeasure;
    }
    UpdateFrontEnd();
    DrawFrame();
    if (playing == 1) ProcessReachedNotes();
}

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

std::uint64_t MovieFrameNumber() {
    const kit::ImageEntry* e = kit::Images().Get(movieImage.handle);
    return e != nullptr && e->movie != nullptr ? e->movie->FrameNumber() : 0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Milliseconds per frame of the bare SDL program, shown as the program shows its frames.
double BareProgramFrame() {
    std::string command =
        "SDL_FRAMEBUFFER_ACCELERATION=0 " + std::string(SORVIK_BUILD_DIR) + "/bare_window --software-frames 200";
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return -1;
    double ms = -1;
    if (std::fscanf(out, "%lf", &ms) != 1) ms = -1;
    pclose(out);
    return ms;
}

void Row(const char* what, double ms, double goal, double bare) {
    std::printf("  %-52s %8.2f ms  %5.2fx budget  %5.2fx bare  (goal <= %.1f ms)%s\n", what, ms, ms / kRefreshMs,
                bare > 0 ? ms / bare : 0.0, goal, ms <= goal ? "" : "  MISSED");
}

struct Frames {
    std::vector<double> all;
    std::vector<double> newMovieFrame;
};

// Times `count` frames one by one.
Frames Measure(int count, bool watchMovie) {
    Frames f;
    for (int i = 0; i < count; ++i) {
        std::uint64_t before = watchMovie ? MovieFrameNumber() : 0;
        double start = bench::Seconds();
        PlayFrame();
        double ms = (bench::Seconds() - start) * 1000;
        f.all.push_back(ms);
        if (watchMovie && MovieFrameNumber() != before) f.newMovieFrame.push_back(ms);
    }
    return f;
}

// SORVIK_BENCH_ROW=demo, on_show or 20_measures runs that row alone (to profile one).
bool RowWanted(const char* row) {
    const char* only = std::getenv("SORVIK_BENCH_ROW");
    return only == nullptr || *only == '\0' || std::string(only) == row;
}

// `medianGoal`: the median is judged against the bare program's frame (the demo's goal);
// otherwise against the refresh budget.
void Report(const char* name, const Frames& f, double p99Goal, double bare, bool medianGoal) {
    std::printf(" %s: %zu frames\n", name, f.all.size());
    Row("median", Percentile(f.all, 0.5), medianGoal && bare > 0 ? bare : kRefreshMs, bare);
    Row("99th percentile", Percentile(f.all, 0.99), p99Goal, bare);
    if (!f.newMovieFrame.empty()) {
        std::printf("  frames showing a new movie frame: %zu\n", f.newMovieFrame.size());
        Row("  their median", Percentile(f.newMovieFrame, 0.5), kRefreshMs, bare);
        Row("  their longest", Percentile(f.newMovieFrame, 1.0), kRefreshMs, bare);
    }
    long hitches = std::count_if(f.all.begin(), f.all.end(), [](double ms) { return ms > kHitchMs; });
    std::printf("  %-52s %8ld     (goal 0)%s\n", "frames over 33 ms", hitches, hitches == 0 ? "" : "  MISSED");
    // Where the hitches are: a first frame, or a moment of the chart.
    for (std::size_t i = 0; i < f.all.size(); ++i) {
        if (f.all[i] > kHitchMs) std::printf("    frame %zu: %.2f ms\n", i, f.all[i]);
    }
}

}  // namespace

int main(int, char** argv) {
    // One refresh of chart time per frame, however long the frame takes to draw.
    setenv("SORVIK_FRAME_MS", "17", 1);
    std::string run = bench::StartProgram(argv, [](const std::string& folder, const std::string& library) {
        for (const char* chart : {"mixed_on_show.ksq", "mixed_20_measures.ksq"}) {
            bench::fs::copy_file(library + "/charts/" + chart, folder + "/patterns/" + chart);
        }
    });
    if (run.empty()) return 1;
    double bare = BareProgramFrame();
    std::printf("Play-view frames at 1920x1080, SDL's software renderer, %u cores\n", bench::UsableCores());
    if (bare > 0) {
        std::printf("  %-52s %8.2f ms\n", "baseline: bare SDL program's frame, shown the same way", bare);
    } else {
        std::printf("  the bare SDL program could not run: no baseline\n");
    }

    if (RowWanted("demo")) {
        OpenPattern("lanes_of_light.ksq");
        TogglePlayback();
        // Past the three-second lead-in, once the movie shows.
        for (int i = 0; i < 400 && movieStarted != 1; ++i) PlayFrame();
        if (movieStarted != 1) std::printf("  (the demo's movie did not start: measured without it)\n");
        Report("the demo playing, with its movie", Measure(600, true), kRefreshMs, bare, true);
        StopPlayback();
        LeavePlayView();
    }

    if (RowWanted("on_show")) {
        // Every note on show from the lead-in on: 16 s of chart time at the chart's slow tempo.
        OpenPattern("mixed_on_show.ksq");
        TogglePlayback();
        Report("2000 mixed notes on show, playing", Measure(600, false), 25.0, bare, false);
        StopPlayback();
        LeavePlayView();
    }

    if (RowWanted("20_measures")) {
        // Lead-in and 20 measures at 120 beats a minute: 43 s, 2560 frames.
        OpenPattern("mixed_20_measures.ksq");
        TogglePlayback();
        Report("2000 mixed notes over 20 measures, playing", Measure(2560, false), kRefreshMs, bare, false);
        StopPlayback();
        LeavePlayView();
    }

    ShutdownPlatform();
    bench::fs::remove_all(run);
    return 0;
}
