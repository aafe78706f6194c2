// Inputs that claim far more than they hold: each is refused with a reason, costs little memory
// (checked in a child process with a capped data segment), and never overflows a counter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/image/pixels.h"
#include "platform/kit.h"
#include "platform/movie/movie_decoder.h"
#include "platform/sound/sound_decode.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/memory_cap.h"
#include "tests/kit/movie_fixtures.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using sound_fixtures::ReadAll;

constexpr long long kRefusalBudget = 64LL << 20;

std::string Reproducer(const std::string& target, const std::string& file) {
    return std::string(SORVIK_FUZZ_CORPUS) + "/" + target + "/" + file;
}

struct RefusedFile {
    const char* target;
    const char* file;
    const char* reason;  // a part of the refusal's reason
};
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.file; }

const RefusedFile kRefused[] = {
    {"sound", "wav_block_align_65535.wav", "no sound"},     {"sound", "wav_chunk_ffffffff.wav", "truncated"},
    {"sound", "wav_header_then_zeros.wav", "chunks"},       {"sound", "mp3_claims_ten_days.mp3", "too long"},
    {"sound", "vorbis_claims_three_hours.ogg", "too long"}, {"sound", "opus_claims_three_hours.opus", "too long"},
    {"picture", "png_8000x8000.png", "too short"},          {"picture", "bmp_rle_16384x4096.bmp", "ends early"},
};

std::string Refusal(const RefusedFile& c) {
    const std::string path = Reproducer(c.target, c.file);
    if (std::string(c.target) == "sound") {
        kit::SoundDecodeResult sound = kit::DecodeSoundFile(path);
        return sound.pcm ? "decoded" : sound.error;
    }
    const std::string bytes = ReadAll(path);
    kit::Pixels pixels;
    std::string reason;
    auto result =
        kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &pixels, &reason);
    return result == kit::DecodeResult::Failed ? reason : "decoded";
}

class RefusedInput : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedInput, IsRefusedWithItsReason) {
    const RefusedFile& c = GetParam();
    EXPECT_NE(Refusal(c).find(c.reason), std::string::npos) << Refusal(c);
}

TEST_P(RefusedInput, CostsLittleMemory) {
    if (!memory_cap::kAvailable) GTEST_SKIP() << "the sanitizers' shadow memory counts against the cap";
    const RefusedFile& c = GetParam();
    EXPECT_EQ(memory_cap::RunWithin(kRefusalBudget, [&] { return Refusal(c) != "decoded"; }),
              memory_cap::Outcome::Passed);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedInput, ::testing::ValuesIn(kRefused), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

// Ogg files whose last page claims three hours: the kit refuses them with a log line naming the
// file and the reason, before decoding.
TEST(LongOggSounds, AreRefusedWithALogLine) {
    for (const char* file : {"vorbis_claims_three_hours.ogg", "opus_claims_three_hours.opus"}) {
        const std::string path = Reproducer("sound", file);
        kit::ClearRecentLogLines();
        EXPECT_EQ(LoadSoundFile(path.c_str(), 3, -1), -1) << file;
        EXPECT_TRUE(sound_fixtures::LogMentions("Sound load failed: " + path + " (too long to hold in memory)"))
            << file;
    }
}

// MP3 frames with no header stating their length, which FFmpeg guesses from the bit rate of the
// first frames, under a small limit (4M values, 190 s of the 22050 Hz mono tone) so the files stay
// small. A lean intro of silent 8 kbit/s frames makes the guess four times too long: a real song
// so made is decoded, while files truly past the limit are refused after their first minute.
struct GuessedLength {
    const char* name;
    int leanSeconds;  // of silent 8 kbit/s frames first
    int toneSeconds;  // then of the 32 kbit/s tone
    bool refused;
};
void PrintTo(const GuessedLength& c, std::ostream* os) { *os << c.name; }

const GuessedLength kGuessed[] = {
    // the refused first
    {"FarPastTheLimit", 0, 480, true},
    {"JustPastTheLimit", 0, 240, true},
    {"LeanIntroOfARealSong", 10, 120, false},
};

class GuessedLengthMp3 : public ::testing::TestWithParam<GuessedLength> {
protected:
    void SetUp() override {
        const double frameSeconds = 576 / 22050.0;
        const std::string tone =
            ReadAll(sound_fixtures::Media("tone_22050_mono.mp3")).substr(227);  // after the Info frame
        std::string silent("\xFF\xF3\x10\xC0", 4);  // MPEG-2 layer III, 8 kbit/s, 22050 Hz, mono
        silent.resize(26, '\0');                    // side information of an empty frame
        std::string data;
        for (int i = 0; i < int(GetParam().leanSeconds / frameSeconds); ++i) data += silent;
        for (int i = 0; i < int(GetParam().toneSeconds / (41 * frameSeconds)); ++i) data += tone;
        path_ = dir_.Write("guessed.mp3", data);
        limits_.maxSamples = 4 << 20;
    }
    TempDir dir_;
    std::string path_;
    kit::DecodeLimits limits_;
};

TEST_P(GuessedLengthMp3, IsRefusedOnlyPastTheLimit) {
    kit::SoundDecodeResult r = kit::DecodeSoundFile(path_, limits_);
    if (GetParam().refused) {
        EXPECT_FALSE(r.pcm);
        EXPECT_NE(r.error.find("too long"), std::string::npos) << r.error;
    } else {
        ASSERT_TRUE(r.pcm) << r.error;
        EXPECT_NEAR(double(r.pcm->Frames()) / r.pcm->rate, GetParam().leanSeconds + GetParam().toneSeconds, 3.0);
    }
}

// Refused before its samples are held: far less memory than the limit's 8 MB.
class RefusedGuessedLengthMp3 : public GuessedLengthMp3 {};

TEST_P(RefusedGuessedLengthMp3, CostsLessThanTheLimit) {
    if (!memory_cap::kAvailable) GTEST_SKIP() << "the sanitizers' shadow memory counts against the cap";
    EXPECT_EQ(memory_cap::RunWithin(6LL << 20, [&] { return !kit::DecodeSoundFile(path_, limits_).pcm; }),
              memory_cap::Outcome::Passed);
}

auto GuessName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Files, GuessedLengthMp3, ::testing::ValuesIn(kGuessed), GuessName);
INSTANTIATE_TEST_SUITE_P(Files, RefusedGuessedLengthMp3, ::testing::ValuesIn(kGuessed, kGuessed + 2), GuessName);

// A 2 GB file of one MP3 frame and zeros, made sparse at run time: FFmpeg's reading is cut
// short with a reason, as music and as a movie (a picture that is none opens as one).
class ZerosAfterOneFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string head = ReadAll(sound_fixtures::Media("tone_22050_mono.mp3")).substr(0, 4096);
        path_ = dir_.Write("zeros.mp3", head);
        ASSERT_EQ(truncate(path_.c_str(), 2LL << 30), 0);
    }
    TempDir dir_;
    std::string path_;
};

TEST_F(ZerosAfterOneFrame, IsRefusedAsMusicAndAsMovieWithAReason) {
    const std::string reason = "without a packet";
    kit::SoundDecodeResult sound = kit::DecodeSoundFile(path_);
    EXPECT_FALSE(sound.pcm);
    EXPECT_NE(sound.error.find(reason), std::string::npos) << sound.error;
    std::string why;
    EXPECT_FALSE(kit::OpenMovieDecoder(path_, why));
    EXPECT_NE(why.find(reason), std::string::npos) << why;
}

TEST_F(ZerosAfterOneFrame, CostsLittleMemory) {
    if (!memory_cap::kAvailable) GTEST_SKIP() << "the sanitizers' shadow memory counts against the cap";
    EXPECT_EQ(memory_cap::RunWithin(kRefusalBudget, [&] { return !kit::DecodeSoundFile(path_).pcm; }),
              memory_cap::Outcome::Passed);
    EXPECT_EQ(memory_cap::RunWithin(kRefusalBudget,
                                    [&] {
                                        std::string why;
                                        return kit::OpenMovieDecoder(path_, why) == nullptr;
                                    }),
              memory_cap::Outcome::Passed);
}

// The first page of a Theora movie and 2 GB of zeros: refused once its headers fail to come in
// the first megabytes, not read through to the end.
TEST(TheoraHeaders, ZerosInsteadOfTheRestAreRefusedEarly) {
    TempDir dir;
    const std::string path = dir.Write("cut.ogv", ReadAll(sound_fixtures::Media("frames_theora.ogv")).substr(0, 3000));
    ASSERT_EQ(truncate(path.c_str(), 2LL << 30), 0);
    std::string why;
    EXPECT_FALSE(kit::OpenMovieDecoder(path, why));
    EXPECT_NE(why.find("first 16 MB"), std::string::npos) << why;
}

// Vorbis pages stamped near 2^63: the stamps are not believed, the sound keeps sane positions
// and the movie's length comes from its pictures.
TEST(MovieStamps, GranulesNearTheTopOfTheRangeAreIgnored) {
    std::string why;
    auto decoder = kit::OpenTheoraMovie(Reproducer("movie", "theora_granule_near_2p63.ogv"), why);
    ASSERT_TRUE(decoder) << why;
    ASSERT_GT(decoder->AudioRate(), 0);
    int blocks = 0;
    int pictures = 0;
    for (kit::MovieDecoder::Item item; (item = decoder->Next()) != kit::MovieDecoder::Item::End;) {
        if (item == kit::MovieDecoder::Item::Video) {
            ++pictures;
            continue;
        }
        std::int64_t first = -1;
        const std::vector<float>& samples = decoder->Samples(&first);
        EXPECT_GE(first, 0);
        EXPECT_LE(first + std::int64_t(samples.size() / 2), 3 * decoder->AudioRate()) << "block " << blocks;
        ++blocks;
    }
    EXPECT_EQ(pictures, 20);
    EXPECT_GT(blocks, 0);
    EXPECT_NEAR(decoder->DurationMs(), 2000.0, 100.0);
}

TEST(MovieStamps, AMovieWithGranulesNearTheTopPlaysToItsEnd) {
    std::shared_ptr<kit::MovieSource> movie = kit::OpenMovie(Reproducer("movie", "theora_granule_near_2p63.ogv"));
    ASSERT_TRUE(movie);
    movie->Start();
    EXPECT_TRUE(movie_fixtures::WaitFor([&] { return !movie->IsPlaying(); }, 6000)) << "the movie never ended";
    EXPECT_LE(movie->PositionMs(), 2200);
}

}  // namespace
