// A sound whose container states its length stops decoding, with a log line, once what it
// decoded runs well past that length: a valid second followed by 60,000 one-byte packets, behind
// a last page that states 6.8 s (as Vorbis three minutes of sound, as Opus twenty); and through
// FFmpeg, a Matroska file whose header states 1 s and which holds 20.
#include <gtest/gtest.h>

#include "platform/sound/sound_decode.h"
#include "tests/kit/sound_fixtures.h"

namespace {

using sound_fixtures::LogMentions;

TEST(SoundStatedLength, DecodeStopsWellPastTheStatedLength) {
    struct Case {
        const char* file;
        double stated;
    };
    for (const Case& c :
         {Case{"vorbis_one_byte_packets_past_stated.ogg", 6.8}, Case{"opus_one_byte_packets_past_stated.opus", 6.8},
          Case{"mka_states_1s_holds_20s.mka", 1.0}}) {
        const char* file = c.file;
        SCOPED_TRACE(file);
        const std::string path = std::string(SORVIK_FUZZ_CORPUS) + "/sound/" + file;
        kit::ClearRecentLogLines();
        kit::SoundDecodeResult sound = kit::DecodeSoundFile(path);
        ASSERT_TRUE(sound.pcm) << sound.error;
        const double seconds = double(sound.pcm->Frames()) / sound.pcm->rate;
        EXPECT_GE(seconds, 1.0) << "the valid second is kept";
        EXPECT_LE(seconds, c.stated * 1.125 + 1.05) << "decoded well past the stated " << c.stated << " s";
        EXPECT_TRUE(LogMentions("Sound decode stopped: " + path));
    }
}

// A file decoding to exactly what it states is whole and logs nothing.
TEST(SoundStatedLength, WholeFilesDecodeWhole) {
    for (const char* file : {"tone_44100_stereo.ogg", "tone_48000_mono.opus"}) {
        SCOPED_TRACE(file);
        kit::ClearRecentLogLines();
        kit::SoundDecodeResult sound = kit::DecodeSoundFile(sound_fixtures::Media(file));
        ASSERT_TRUE(sound.pcm) << sound.error;
        EXPECT_NEAR(double(sound.pcm->Frames()) / sound.pcm->rate, 1.0, 0.02);
        EXPECT_FALSE(LogMentions("Sound decode stopped"));
    }
}

}  // namespace
