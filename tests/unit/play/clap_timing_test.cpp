// Claps and the music start carry the clock time they are due, taken from the chart, not from
// the frame that notices them: the same times at any frame pattern, as many claps as notes.
#include <cmath>

#include "app/play_control.h"
#include "common/app_state.h"
#include "play/playback_reset.h"
#include "play/reached_notes.h"
#include "play/sound_timing.h"
#include "tests/unit/play/play_test_support.h"

namespace {

struct FramePattern {
    const char* name;
    std::vector<int> stepsMs;  // repeated
};

void PrintTo(const FramePattern& p, std::ostream* os) { *os << p.name; }

struct Timed {
    std::string handle;
    double dueMs;
};

class ClapTiming : public PlayTest, public ::testing::WithParamInterface<FramePattern> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        fake::SetClock(5000);
    }

    // The frame loop's order from the play command on, until the clock passes `untilMs`; every
    // start that was given a due time, in call order.
    static std::vector<Timed> PlayFor(const std::vector<int>& steps, int untilMs) {
        screenMode = Play;
        StartClock();
        RewindNotes();
        playing = 1;
        std::vector<Timed> started;
        for (std::size_t frame = 0; GetMillisecondClock(0) < untilMs; ++frame) {
            fake::ClearCalls();
            fake::AdvanceClock(steps[frame % steps.size()]);
            UpdateClock();
            currentMeasure = clockMeasure;
            DrawFrame();
            ProcessReachedNotes();
            Collect(started);
        }
        return started;
    }

    // A due time counts for the start of the same sound that follows it (the music's position
    // may be set between them).
    static void Collect(std::vector<Timed>& started) {
        const auto& calls = fake::Calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name != "SetSoundStartTime") continue;
            std::size_t j = i + 1;
            if (j < calls.size() && calls[j].name == "SetSoundSamplePosition") ++j;
            ASSERT_LT(j, calls.size());
            EXPECT_EQ(calls[j].name, "StartSoundPlayback");
            EXPECT_EQ(calls[j].args[0], calls[i].args[1]);
            started.push_back({calls[i].args[1], std::stod(calls[i].args[0])});
        }
    }

    static std::vector<double> ClapTimes(const std::vector<Timed>& started) {
        std::vector<double> out;
        for (const Timed& t : started) {
            for (SoundHandle voice : handclapSounds) {
                if (t.handle == std::to_string(voice)) out.push_back(t.dueMs);
            }
        }
        return out;
    }
};

// Four beats at 120, eighths at 120, then four beats at 180, with the chart 0.1 s after the
// music's start.
TEST_P(ClapTiming, EveryClapIsDueAtItsNotesPlaceInTheMusic) {
    LoadChart({"bpm:120", "offset:0.1", "b:004:180:1", "p:001:1:11110", "p:002:1:11110", "p:003:2:111111110",
               "p:004:1:11110"});
    const double start = 5000 + 3000;
    std::vector<double> seconds = {0, .5, 1, 1.5, 2, 2.5, 3, 3.5};
    for (int i = 0; i < 8; ++i) seconds.push_back(4 + i * 0.25);
    for (int i = 0; i < 4; ++i) seconds.push_back(6 + i * (60.0 / 180));

    const std::vector<double> claps = ClapTimes(PlayFor(GetParam().stepsMs, 5000 + 3000 + 8000));
    ASSERT_EQ(claps.size(), seconds.size()) << "one clap per note";
    for (std::size_t i = 0; i < claps.size(); ++i) {
        EXPECT_NEAR(claps[i], start + 100 + seconds[i] * 1000, 1e-6) << "note " << i;
    }
}

TEST_P(ClapTiming, TheMusicIsDueAtTheEndOfTheLeadIn) {
    LoadChart({"bpm:120", "p:001:1:1"});
    const std::vector<Timed> started = PlayFor(GetParam().stepsMs, 5000 + 3100);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().handle, std::to_string(bgmSound));
    EXPECT_DOUBLE_EQ(started.front().dueMs, 5000 + 3000);
}

INSTANTIATE_TEST_SUITE_P(Frames, ClapTiming,
                         ::testing::Values(FramePattern{"Even16", {16}}, FramePattern{"Fast7", {7}},
                                           FramePattern{"Slow33", {33}}, FramePattern{"Uneven", {9, 23, 17, 41}},
                                           FramePattern{"Stalls", {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 280}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The offset keys move the chart against the music: the claps move with it.
TEST_F(ClapTiming, AnOffsetChangeMovesTheClapsThatFollow) {
    LoadChart({"bpm:120", "p:001:1:11110"});
    std::vector<double> before = ClapTimes(PlayFor({16}, 5000 + 3000 + 600));
    ASSERT_EQ(before.size(), 2u);
    chartInfo.offset += 0.02;
    std::vector<double> after;
    for (int frame = 0; frame < 120; ++frame) {
        fake::ClearCalls();
        fake::AdvanceClock(16);
        UpdateClock();
        currentMeasure = clockMeasure;
        DrawFrame();
        ProcessReachedNotes();
        std::vector<Timed> started;
        Collect(started);
        for (double t : ClapTimes(started)) after.push_back(t);
    }
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[0], 8000 + 1000 + 20, 1e-6);
    EXPECT_NEAR(after[1], 8000 + 1500 + 20, 1e-6);
}

// A start from a measure: the music's frame is due when the clock reaches it.
TEST_F(ClapTiming, AStartFromAMeasurePlacesTheMusicOnTheSameClock) {
    LoadChart({"bpm:120", "p:001:1:11110", "p:002:1:11110", "p:003:1:11110"});
    screenMode = Play;
    currentMeasure = 3;
    fake::AdvanceClock(123);
    PlayFromMeasure();
    ASSERT_EQ(playing, 1);
    ASSERT_GT(bgmStartSample, 0);
    fake::ClearCalls();
    DrawFrame();
    std::vector<Timed> started;
    Collect(started);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NEAR(started[0].dueMs, startTime + bgmStartSample / 44.1, 1e-9);
    // The first note of measure 3 is 4 s into the chart.
    EXPECT_NEAR(TickDueMs(2 * 1440), startTime + 4000, 1e-9);
}

// Stopping, leaving and reloading drop the claps that are still ahead of the output.
TEST_F(ClapTiming, StoppingDropsClapsNotYetSounded) {
    LoadChart({"bpm:120", "p:001:1:11110"});
    PlayFor({16}, 8000 + 600);
    fake::ClearCalls();
    StopPlayback();
    EXPECT_EQ(fake::CountCalls("CancelPendingSoundStarts"), 1);

    PlayFor({16}, GetMillisecondClock(0) + 100);
    fake::ClearCalls();
    LeavePlayView();
    EXPECT_EQ(fake::CountCalls("CancelPendingSoundStarts"), 1);
}

}  // namespace
