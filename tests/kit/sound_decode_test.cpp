// Sound files decode whole into memory at their own rate; broken ones fail with a log line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/kit.h"
#include "platform/sound/sound_decode.h"
#include "platform/sound/sound_test_hooks.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using namespace sound_fixtures;

// A test signal in [-0.9, 0.9]: left and right differ so swapped channels would show.
double Signal(int frame, int channel) {
    // Frame 1 gives (7919 % 2000 - 1000) / 1000 * 0.9 = (1919 - 1000) / 1000 * 0.9 = 0.8271; the
    // remainder lies in 0..1999, so x stays in [-0.9, 0.8991].
    double x = ((frame * 7919) % 2000 - 1000) / 1000.0 * 0.9;
    return channel == 0 ? x : -x * 0.5;
}

std::string Encode(const WavFormat& f, double x) {
    std::string s;
    // Float formats are keyed as 100 plus their bits, so 32-bit float (132) and 32-bit integer
    // (32) reach different cases; any other tag, such as extensible, goes by its bits alone, and
    // bits with no case give an empty string.
    switch (f.tag == 3 ? 100 + f.bits : f.bits) {
        case 8:
            // 8-bit WAV samples are unsigned around 128: x = 0.5 gives lround(63.5) = 64, stored
            // as 192.
            s += char(std::uint8_t(128 + std::lround(x * 127)));
            break;
        case 16:
            Put16(s, std::uint16_t(std::int16_t(std::lround(x * 32767))));
            break;
        case 24: {
            // Only the low three bytes of the two's complement value are written, low byte first:
            // x = -0.5 gives -4194304, 0xFFC00000, bytes 00 00 C0.
            auto v = std::uint32_t(std::int32_t(std::lround(x * 8388607)));
            s += char(v & 0xFF);
            s += char((v >> 8) & 0xFF);
            s += char((v >> 16) & 0xFF);
            break;
        }
        case 32:
            Put32(s, std::uint32_t(std::int32_t(std::llround(x * 2147483647.0))));
            break;
        case 132: {
            float v = float(x);
            // The float's bytes are copied as they lie in memory; case 164 does the same with
            // eight bytes of a double.
            s.append(reinterpret_cast<const char*>(&v), 4);
            break;
        }
        case 164: {
            double v = x;
            s.append(reinterpret_cast<const char*>(&v), 8);
            break;
        }
    }
    return s;
}

struct WavCase {
    const char* name;
    WavFormat format;
    int tolerance;  // in 16-bit steps
};
// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

class WavDecode : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecode, KeepsFormatAndSamples) {
    const WavCase& c = GetParam();
    const int frames = 1234;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        // Samples are interleaved, each frame holding one sample per channel.
        for (int ch = 0; ch < c.format.channels; ++ch) data += Encode(c.format, Signal(i, ch));
    }
    TempDir dir;
    std::string path = dir.Write("sound.wav", Wav(c.format, data));
    // The second argument is the number of voices, as in the playback tests.
    SoundHandle h = LoadSoundFile(path.c_str(), 1, -1);
    ASSERT_GE(h, 0);
    const kit::Pcm* pcm = kit::sound_test::SoundData(h);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->rate, c.format.rate);
    EXPECT_EQ(pcm->channels, c.format.channels);
    ASSERT_EQ(pcm->Frames(), frames);
    for (int i = 0; i < frames; ++i) {
        for (int ch = 0; ch < pcm->channels; ++ch) {
            // 16-bit samples stay as they are; the others keep their top bits or are scaled.
            double scale = c.format.bits == 16 ? 32767.0 : 32768.0;
            int expected = int(std::lround(Signal(i, ch) * scale));
            // A frame's samples sit side by side: frame i, channel ch is at i * channels + ch.
            ASSERT_NEAR(pcm->samples[std::size_t(i * pcm->channels + ch)], expected, c.tolerance)
                << "frame " << i << " channel " << ch;
        }
    }
    EXPECT_EQ(ReleaseHandle(h, 0), 0);
}

// Formats are written as {tag, bits, channels, rate}; 16-bit cases allow no difference because
// their samples are stored as they stand.
INSTANTIATE_TEST_SUITE_P(Formats, WavDecode,
                         ::testing::Values(WavCase{"u8_mono_8000", {1, 8, 1, 8000}, 400},
                                           WavCase{"s16_stereo_44100", {1, 16, 2, 44100}, 0},
                                           WavCase{"s24_mono_96000", {1, 24, 1, 96000}, 1},
                                           WavCase{"s32_stereo_22050", {1, 32, 2, 22050}, 1},
                                           WavCase{"f32_stereo_48000", {3, 32, 2, 48000}, 2},
                                           WavCase{"f64_mono_11025", {3, 64, 1, 11025}, 2},
                                           WavCase{"extensible_s16_stereo_32000", {0xFFFE, 16, 2, 32000}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FileCase {
    const char* file;
    int rate;
    int channels;
    double seconds;
    // In seconds of length, compared with frames divided by rate.
    double tolerance;  // encoder padding of lossy formats
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

class CompressedDecode : public ::testing::TestWithParam<FileCase> {};

TEST_P(CompressedDecode, DecodesToLengthAndRate) {
    const FileCase& c = GetParam();
    SoundHandle h = LoadSoundFile(Media(c.file).c_str(), 3, -1);
    ASSERT_GE(h, 0);
    const kit::Pcm* pcm = kit::sound_test::SoundData(h);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->rate, c.rate);
    EXPECT_EQ(pcm->channels, c.channels);
    EXPECT_NEAR(double(pcm->Frames()) / pcm->rate, c.seconds, c.tolerance);
    // The 440 Hz tone is there (FFmpeg's sine source plays at an eighth of full scale).
    int peak = 0;
    // An eighth of full scale is 32768 / 8 = 4096; the bounds 2000 and 6000 leave room for what
    // lossy coding does to the peak.
    for (std::int16_t v : pcm->samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 2000);
    EXPECT_LT(peak, 6000);
    ReleaseHandle(h, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressedDecode,
                         ::testing::Values(FileCase{"tone_44100_stereo.ogg", 44100, 2, 1.0, 0.001},
                                           FileCase{"tone_48000_mono.opus", 48000, 1, 1.0, 0.001},
                                           FileCase{"tone_22050_mono.mp3", 22050, 1, 1.0, 0.08},
                                           FileCase{"tone_32000_stereo.flac", 32000, 2, 0.5, 0.001},
                                           FileCase{"tone_44100_stereo.m4a", 44100, 2, 1.0, 0.06}),
                         [](const auto& info) {
                             // gtest names take only letters, digits and underscores:
                             // "tone_44100_stereo.ogg" becomes "44100_stereo_ogg".
                             std::string n = std::string(info.param.file).substr(5);  // without "tone_"
                             for (char& ch : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

TEST(SoundDecode, TenMinutesLoadWhole) {
    TempDir dir;
    const int rate = 8000;
    // 600 seconds at 8000 Hz of one-byte mono samples is 4,800,000 bytes; 0x80 is the unsigned
    // midpoint, so this is silence.
    std::string data(std::size_t(rate) * 600, char(0x80));
    // Every thousandth byte is set to 0xC0 so the data are not silence throughout.
    for (std::size_t i = 0; i < data.size(); i += 1000) data[i] = char(0xC0);
    std::string path = dir.Write("long.wav", Wav({1, 8, 1, rate}, data));
    SoundHandle h = LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(kit::sound_test::SoundData(h)->Frames(), std::int64_t(rate) * 600);
    // The last byte has index 4,799,999, while the last 0xC0 lies at 4,799,000, so the final
    // sample is the midpoint, decoded as 0.
    EXPECT_EQ(kit::sound_test::SoundData(h)->samples.back(), 0);
    ReleaseHandle(h, 0);
}

TEST(SoundDecode, BogusDataSizeReadsOnlyWhatIsThere) {
    TempDir dir;
    std::string data = S16(std::vector<std::int16_t>(500, 1234));
    // The data chunk claims 0xFFFFFFF0 bytes while only 1000 (500 samples) follow it.
    std::string path = dir.Write("bogus.wav", Wav({1, 16, 1, 44100}, data, 0xFFFFFFF0));
    SoundHandle h = LoadSoundFile(path.c_str(), 1, -1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(kit::sound_test::SoundData(h)->Frames(), 500);
    // A capacity under 1000 shows the buffer was sized by the bytes actually read, not by the
    // claimed size.
    EXPECT_LT(kit::sound_test::SoundData(h)->samples.capacity(), 1000u);
    ReleaseHandle(h, 0);
}

TEST(SoundDecode, SoundsLongerThanTheLimitAreRefused) {
    kit::DecodeLimits small;
    small.maxSamples = 1000;
    // With default limits the same FLAC decodes, so the refusals below come from the small limit
    // alone.
    kit::SoundDecodeResult ok = kit::DecodeSoundFile(Media("tone_32000_stereo.flac"));
    ASSERT_TRUE(ok.pcm);
    for (const char* file : {"tone_44100_stereo.ogg", "tone_48000_mono.opus", "tone_32000_stereo.flac"}) {
        kit::SoundDecodeResult r = kit::DecodeSoundFile(Media(file), small);
        EXPECT_FALSE(r.pcm) << file;
        EXPECT_NE(r.error.find("too long"), std::string::npos) << file << ": " << r.error;
    }
    TempDir dir;
    // 8000 zero bytes of 16-bit stereo are 4000 samples, 2000 frames, above the 1000-sample limit.
    std::string path = dir.Write("long.wav", Wav({1, 16, 2, 44100}, std::string(8000, '\0')));
    kit::SoundDecodeResult r = kit::DecodeSoundFile(path, small);
    EXPECT_FALSE(r.pcm);
    EXPECT_NE(r.error.find("too long"), std::string::npos) << r.error;
}

// The buffer grows by doubling, but never past the limit: 300, 600, then 1000, not 1200.
TEST(SoundDecode, TheBufferNeverGrowsPastTheLimit) {
    kit::DecodeLimits small;
    small.maxSamples = 1000;
    kit::Pcm pcm;
    pcm.channels = 2;
    kit::PcmBuilder builder(pcm, small);
    const std::vector<std::int16_t> block(300, 7);
    int appended = 0;
    // Each append is 150 stereo frames, 300 samples; the loop ends at the first refused append.
    while (builder.Append(block.data(), block.size() / 2)) {
        ++appended;
        EXPECT_LE(pcm.samples.capacity(), 1000u) << "after " << appended;
    }
    // A fourth append would make 900 + 300 = 1200 samples, above 1000, so it is refused and the
    // size stays 900.
    EXPECT_EQ(appended, 3);
    EXPECT_EQ(pcm.samples.size(), 900u);
}

TEST(SoundDecode, WaveFilesOfOtherCodingsAreLeftToFfmpeg) {
    // mu-law: 0x80 and 0x00 are the loudest positive and negative values.
    std::string data;
    // 4000 one-byte samples alternating loudest positive and loudest negative, under format tag 7.
    for (int i = 0; i < 4000; ++i) data += char(i % 2 == 0 ? 0x80 : 0x00);
    TempDir dir;
    std::string path = dir.Write("mulaw.wav", Wav({7, 8, 1, 8000}, data));
    kit::SoundDecodeResult r = kit::DecodeSoundFile(path);
    ASSERT_TRUE(r.pcm) << r.error;
    EXPECT_EQ(r.pcm->rate, 8000);
    EXPECT_EQ(r.pcm->channels, 1);
    EXPECT_EQ(r.pcm->Frames(), 4000);
    EXPECT_GT(r.pcm->samples[0], 30000);
    EXPECT_LT(r.pcm->samples[1], -30000);
}

// Broken files: a load either fails with -1 and one log line naming the file, or gives a
// playable sound; it never crashes or hangs.
struct BrokenCase {
    const char* name;
    bool mayLoad;  // a cut-off file may still give what it holds
    // Each case builds its file's bytes when called; the captureless lambdas in the table convert
    // to this pointer.
    std::string (*make)();
};

std::string Truncate(const char* file, double keep) {
    std::string bytes = ReadAll(Media(file));
    // The first bytes.size() * keep bytes stay: a keep of 0.5 on 10,000 bytes keeps 5,000.
    return bytes.substr(0, std::size_t(bytes.size() * keep));
}

std::string Corrupt(const char* file) {
    std::string bytes = ReadAll(Media(file));
    // A fixed seed makes the overwritten bytes the same on every run.
    std::srand(7);
    // Only the middle third is overwritten, so the start of the file, with its headers, stays
    // whole.
    for (std::size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i) bytes[i] = char(std::rand());
    return bytes;
}

const BrokenCase kBroken[] = {
    {"zero_bytes", false, [] { return std::string(); }},
    {"text", false, [] { return std::string("this is not a sound at all\r\n"); }},
    {"wav_header_only", false,
     [] {
         // 20 bytes hold the 12-byte RIFF header and the fmt chunk's id and size, but none of the
         // fmt chunk's body.
         return Wav({1, 16, 1, 44100}, "").substr(0, 20);
     }},
    {"wav_no_channels", false,
     [] {
         // Zero channels also makes the block size zero.
         return Wav({1, 16, 0, 44100}, std::string(100, '\0'));
     }},
    {"wav_zero_rate", false,
     [] {
         return Wav({1, 16, 1, 0}, std::string(100, '\0'));
     }},
    {"wav_12_bit", false,
     [] {
         return Wav({1, 12, 1, 44100}, std::string(100, '\0'));
     }},
    {"wav_no_data", false,
     [] {
         // 36 bytes are the RIFF header (12), the fmt chunk's id and size (8) and its 16-byte
         // body, ending before any data chunk.
         return Wav({1, 16, 1, 44100}, "").substr(0, 36);
     }},
    {"ogg_vorbis_half", true, [] { return Truncate("tone_44100_stereo.ogg", 0.5); }},
    {"ogg_vorbis_headers_cut", false, [] { return Truncate("tone_44100_stereo.ogg", 0.02); }},
    {"ogg_vorbis_corrupt", true, [] { return Corrupt("tone_44100_stereo.ogg"); }},
    {"ogg_opus_half", true, [] { return Truncate("tone_48000_mono.opus", 0.5); }},
    {"ogg_opus_corrupt", true, [] { return Corrupt("tone_48000_mono.opus"); }},
    {"mp3_half", true, [] { return Truncate("tone_22050_mono.mp3", 0.5); }},
    {"mp3_corrupt", true, [] { return Corrupt("tone_22050_mono.mp3"); }},
    {"flac_corrupt", true, [] { return Corrupt("tone_32000_stereo.flac"); }},
    {"m4a_half", true, [] { return Truncate("tone_44100_stereo.m4a", 0.5); }},
    {"movie_as_sound_corrupt", true, [] { return Corrupt("frames_h264.mp4"); }},
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenSound : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSound, FailsWithALogLineOrLoads) {
    const BrokenCase& c = GetParam();
    TempDir dir;
    // Every case is written with the same ".snd" ending, so no file carries the ending of its real
    // format.
    std::string path = dir.Write(std::string(c.name) + ".snd", c.make());
    // Cleared so that the count of one below refers to this load alone.
    kit::ClearRecentLogLines();
    SoundHandle h = LoadSoundFile(path.c_str(), 3, -1);
    if (h < 0) {
        EXPECT_EQ(h, -1);
        EXPECT_TRUE(LogMentions(path)) << "no log line names " << path;
        EXPECT_EQ(kit::RecentLogLines().size(), 1u);
    } else {
        EXPECT_TRUE(c.mayLoad) << "a broken file loaded";
        const kit::Pcm* pcm = kit::sound_test::SoundData(h);
        ASSERT_NE(pcm, nullptr);
        EXPECT_GT(pcm->rate, 0);
        EXPECT_GT(pcm->Frames(), 0);
        EXPECT_LT(double(pcm->Frames()) / pcm->rate, 5.0);  // nothing invented
        // Starting and stopping it shows the loaded sound is playable, not merely present.
        EXPECT_EQ(StartSoundPlayback(h, 1, 1), 0);
        EXPECT_EQ(StopSoundPlayback(h), 0);
        ReleaseHandle(h, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenSound, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundDecode, MissingFileFailsWithItsName) {
    kit::ClearRecentLogLines();
    EXPECT_EQ(LoadSoundFile("/nonexistent/folder/song.ogg", 3, -1), -1);
    EXPECT_TRUE(LogMentions("/nonexistent/folder/song.ogg"));
    // A null path is refused with -1 as well.
    EXPECT_EQ(LoadSoundFile(nullptr, 3, -1), -1);
}

TEST(SoundDecode, TheSoundOfAMovieFileLoads) {
    // Only the sound track of the movie file is decoded.
    SoundHandle h = LoadSoundFile(Media("frames_theora.ogv").c_str(), 1, -1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(kit::sound_test::SoundData(h)->rate, 44100);
    EXPECT_NEAR(double(kit::sound_test::SoundData(h)->Frames()) / 44100, 2.0, 0.05);
    ReleaseHandle(h, 0);
}

}  // namespace
