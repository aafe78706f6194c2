// The mixer sums in float and keeps the output below full scale where voices pile up; a mix that
// stays below the knee comes out exactly as summed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/subsystems.h"
#include "platform/kit.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace sound_fixtures;

// The music files are written at this rate too, so they reach the mixer without rate conversion.
constexpr int kOut = 48000;
// One 16-bit step as a float sample, the tolerance for sums that should match exactly.
constexpr float kStep = 1.0f / 32768.0f;

class Limited : public ::testing::Test {
protected:
    // The mixer renders only when RenderOutput is called; TearDown passes 0 after releasing every
    // sound.
    void SetUp() override { kit::sound_test::UseManualOutput(kOut); }
    void TearDown() override {
        kit::SoundsReleaseAll();
        kit::sound_test::UseManualOutput(0);
    }

    // Stereo music at the output rate: 440 Hz at `dbfs` on both sides.
    SoundHandle LoadMusic(double dbfs, double seconds) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(kOut * seconds) * 2);
        // Peak level from dBFS: -6 gives 32767 * 10^(-0.3), about 16423.
        const double a = 32767 * std::pow(10, dbfs / 20);
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            // The same sample goes to left and right.
            s[2 * i] = s[2 * i + 1] =
                static_cast<std::int16_t>(std::lround(a * std::sin(2 * M_PI * 440 * double(i) / kOut)));
        }
        return LoadSoundFile(
            dir_.Write("music" + std::to_string(count_++) + ".wav", Wav({1, 16, 2, kOut}, S16(s))).c_str(), 1, -1);
    }
    static SoundHandle LoadClap(int voices) {
        // The number of voices lets one clap handle sound that many times at once.
        return LoadSoundFile((std::string(SORVIK_RUN_DIR) + "/resource/sound/handclap.wav").c_str(), voices, -1);
    }
    static std::vector<float> Render(int frames) {
        std::vector<float> lr(2 * std::size_t(frames));
        kit::sound_test::RenderOutput(lr.data(), frames);
        return lr;
    }
    // Starts the given sounds together from their beginnings and renders `frames`.
    static std::vector<float> Play(const std::vector<SoundHandle>& sounds, int frames) {
        for (SoundHandle h : sounds) StartSoundPlayback(h, 1, 1);
        std::vector<float> out = Render(frames);
        for (SoundHandle h : sounds) StopSoundPlayback(h);
        // A second of output after the stop lets the limiter's gain recover, so each Play starts
        // from the same state.
        Render(kOut);  // the limiter's gain has come back
        return out;
    }

    TempDir dir_;
    int count_ = 0;
};

TEST_F(Limited, OneClapOnMusicAtMinusSixDbPassesUnchanged) {
    SoundHandle music = LoadMusic(-6, 1.0);
    SoundHandle clap = LoadClap(1);
    ASSERT_GE(music, 0);
    ASSERT_GE(clap, 0);
    const int frames = kOut / 2;
    const std::vector<float> alone = Play({music}, frames);
    const std::vector<float> clapAlone = Play({clap}, frames);
    const std::vector<float> both = Play({music, clap}, frames);
    float peak = 0;
    for (std::size_t i = 0; i < both.size(); ++i) {
        // Matching the plain sum within one step shows the limiter left this mix alone.
        ASSERT_NEAR(both[i], alone[i] + clapAlone[i], kStep) << "frame " << i / 2;
        peak = std::max(peak, std::fabs(both[i]));
    }
    EXPECT_GT(peak, 0.75f) << "the clap met the music's peaks";
}

struct PileCase {
    const char* name;
    double musicDb;
    int claps;
};

class Piles : public Limited, public ::testing::WithParamInterface<PileCase> {};

TEST_P(Piles, StayBelowFullScale) {
    SoundHandle music = LoadMusic(GetParam().musicDb, 1.0);
    SoundHandle clap = LoadClap(8);
    ASSERT_GE(music, 0);
    ASSERT_GE(clap, 0);
    std::vector<SoundHandle> sounds{music};
    // Every start of the same clap handle takes another of its 8 voices, so the claps sound
    // together.
    for (int i = 0; i < GetParam().claps; ++i) sounds.push_back(clap);
    const std::vector<float> out = Play(sounds, kOut / 2);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // The small slack allows for float rounding at the ceiling.
    EXPECT_LE(peak, kit::Limiter::kCeiling + 1e-6f);
    EXPECT_GT(peak, kit::Limiter::kKnee) << "loud enough to need the limiter";
}

INSTANTIATE_TEST_SUITE_P(Mixes, Piles,
                         ::testing::Values(PileCase{"FourClapsOnQuietMusic", -12, 4},
                                           PileCase{"TwoClapsOnLoudMusic", -1, 2},
                                           PileCase{"EightClapsOnFullMusic", 0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a pile the gain comes back: a quiet sound a second later is untouched.
TEST_F(Limited, TheGainComesBackAfterAPile) {
    SoundHandle loud = LoadMusic(0, 0.1);
    SoundHandle quiet = LoadMusic(-20, 1.0);
    ASSERT_GE(loud, 0);
    ASSERT_GE(quiet, 0);
    const std::vector<float> reference = Play({quiet}, 2000);
    StartSoundPlayback(loud, 1, 1);
    std::vector<float> pile = Render(kOut / 10);
    // Only the positive side is checked here, through max_element.
    EXPECT_LE(*std::max_element(pile.begin(), pile.end()), kit::Limiter::kCeiling + 1e-6f);
    // One silent second for the gain to come back before the second quiet run.
    Render(kOut);
    const std::vector<float> after = Play({quiet}, 2000);
    // Exact equality: a gain not fully back would change every sample.
    for (std::size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], reference[i]) << "frame " << i / 2;
}

}  // namespace
