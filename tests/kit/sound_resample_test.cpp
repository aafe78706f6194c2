// Every sound reaches the output rate through the band-limited converter: a tone comes out at
// its level with everything else far below it, and a start from a position meets the song at
// that moment to a hundredth of a millisecond.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/subsystems.h"
#include "platform/kit.h"
#include "platform/sound/resample.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"
#include "tests/kit/spectrum.h"

namespace {

using namespace sound_fixtures;

constexpr int kOut = 48000;

class Resampled : public ::testing::Test {
protected:
    void SetUp() override { kit::sound_test::UseManualOutput(kOut); }
    void TearDown() override {
        kit::SoundsReleaseAll();
        kit::sound_test::UseManualOutput(0);
    }

    // A mono 16-bit sine of `hz` at `rate`, `amplitude` of full scale, `seconds` long.
    SoundHandle LoadSine(int rate, double hz, double amplitude, double seconds) {
        std::vector<std::int16_t> s(static_cast<std::size_t>(rate * seconds));
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i] =
                static_cast<std::int16_t>(std::lround(32767 * amplitude * std::sin(2 * M_PI * hz * double(i) / rate)));
        }
        return LoadSoundFile(dir_.Write("sine.wav", Wav({1, 16, 1, rate}, S16(s))).c_str(), 1, -1);
    }

    static std::vector<double> RenderLeft(int frames) {
        std::vector<float> lr(2 * std::size_t(frames));
        kit::sound_test::RenderOutput(lr.data(), frames);
        std::vector<double> left(static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = lr[2 * i];
        return left;
    }

    TempDir dir_;
};

struct ToneCase {
    const char* name;
    int rate;
    double hz;
    double cleanDb;  // every other component at least this far below the tone
};

class ResampledTone : public Resampled, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(ResampledTone, KeepsItsLevelWithNothingElseNearIt) {
    const ToneCase& c = GetParam();
    const double amplitude = 0.9;
    SoundHandle h = LoadSine(c.rate, c.hz, amplitude, 2.0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 1), 0);
    const spectrum::ToneReport r = spectrum::MeasureTone(RenderLeft(kOut * 19 / 10), kOut, c.hz);
    EXPECT_NEAR(r.toneDb, 20 * std::log10(amplitude), 0.5);
    EXPECT_LT(r.falseDb, -c.cleanDb) << "strongest other component at " << r.falseHz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ResampledTone,
    ::testing::Values(ToneCase{"From44100At1k", 44100, 1000, 90}, ToneCase{"From44100At15k", 44100, 15000, 90},
                      ToneCase{"From22050At1k", 22050, 1000, 80}, ToneCase{"From22050At9k", 22050, 9000, 80},
                      ToneCase{"From32000At1k", 32000, 1000, 80}, ToneCase{"From32000At15k", 32000, 15000, 80}),
    [](const auto& info) { return std::string(info.param.name); });

class StartPosition : public Resampled, public ::testing::WithParamInterface<int> {};

// From 0.3 s of the song (13,230 frames at 44.1 kHz) the output holds the sine from that moment:
// its phase, fitted over a tenth of a second, gives the time it stands at.
TEST_P(StartPosition, MeetsTheSongToAHundredthOfAMillisecond) {
    const int rate = GetParam();
    const double hz = 1000;
    SoundHandle h = LoadSine(rate, hz, 0.5, 1.0);
    ASSERT_GE(h, 0);
    ASSERT_EQ(SetSoundSamplePosition(13230, h), 0);
    ASSERT_EQ(StartSoundPlayback(h, 1, 0), 0);
    const std::vector<double> y = RenderLeft(kOut / 5);
    double a = 0, b = 0;
    for (int n = kOut / 20; n < kOut / 20 + kOut / 10; ++n) {
        const double w = 2 * M_PI * hz * n / kOut;
        a += y[std::size_t(n)] * std::cos(w);
        b += y[std::size_t(n)] * std::sin(w);
    }
    // y = A sin(w n + phi): the song's time at output frame 0 is phi / (2 pi hz).
    const double phi = std::atan2(a, b);
    double ms = phi / (2 * M_PI * hz) * 1000;
    const double want = std::fmod(300.0, 1000 / hz);
    double error = std::remainder(ms - want, 1000 / hz);
    EXPECT_LT(std::fabs(error), 0.01) << "at " << rate << " Hz the start stands " << error << " ms off";
}

INSTANTIATE_TEST_SUITE_P(Rates, StartPosition, ::testing::Values(44100, 48000, 22050));

}  // namespace

namespace {

// A song is converted in pieces side by side; where two meet the tone goes on as clean as
// anywhere else, and the length is the whole song's.
TEST(ResampledSong, PiecesJoinWithoutATrace) {
    auto pcm = std::make_shared<kit::Pcm>();
    pcm->rate = 44100;
    pcm->channels = 2;
    const std::size_t frames = 44100 * 30;
    pcm->samples.resize(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(29000 * std::sin(2 * M_PI * 1000.0 * double(i) / 44100)));
        pcm->samples[2 * i] = v;
        pcm->samples[2 * i + 1] = static_cast<std::int16_t>(-v);
    }
    std::shared_ptr<const kit::Pcm> out = kit::ResamplePcm(pcm, kOut);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->Frames(), std::int64_t(kOut) * 30);
    // Every second, wherever the pieces meet, both channels.
    for (int second = 1; second < 30; ++second) {
        for (int side = 0; side < 2; ++side) {
            std::vector<double> x;
            for (std::int64_t i = second * kOut - 40000; i < second * kOut + 40000; ++i) {
                x.push_back(out->samples[std::size_t(2 * i + side)] / 32768.0);
            }
            const spectrum::ToneReport r = spectrum::MeasureTone(x, kOut, 1000);
            EXPECT_LT(r.falseDb, -90) << "around " << second << " s, channel " << side << ", at " << r.falseHz << " Hz";
        }
    }
}

}  // namespace
