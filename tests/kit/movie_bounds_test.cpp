// Movies whose stamps or headers lie: FFmpeg's sound stamps far past the pictures are not
// believed, and a Theora file whose headers never come is given up after its first megabytes,
// measured by what was read, not only by the reason given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/movie/movie_decoder.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/sound_fixtures.h"

namespace {

std::string Reproducer(const std::string& file) { return std::string(SORVIK_FUZZ_CORPUS) + "/movie/" + file; }

// Bytes the calling thread has read through system calls so far; -1 when the system does not say.
long long BytesReadByThisThread() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// The picture stream of an H.264 movie as it is, its AAC sound stamped 10^11 s later: FFmpeg
// hands those stamps on; believed, the sound would be placed thousands of years into the movie.
TEST(FfmpegMovieStamps, SoundStampsFarPastThePicturesAreIgnored) {
    std::string why;
    auto decoder = kit::OpenFfmpegMovie(Reproducer("ffmpeg_sound_stamps_1e11s.mkv"), why);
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
        EXPECT_GE(first, 0) << "block " << blocks;
        EXPECT_LE(first + std::int64_t(samples.size() / 2), 3 * decoder->AudioRate()) << "block " << blocks;
        ++blocks;
    }
    EXPECT_GT(pictures, 10);
    EXPECT_GT(blocks, 10);
}

// The first page of a Theora movie and 2 GB of zeros (a sparse file): refused after at most the
// header bound's 16 MB and a read's worth more.
TEST(TheoraHeaders, ZerosInsteadOfTheRestAreReadOnlyUpToTheBound) {
    TempDir dir;
    const std::string path =
        dir.Write("cut.ogv", sound_fixtures::ReadAll(sound_fixtures::Media("frames_theora.ogv")).substr(0, 3000));
    ASSERT_EQ(truncate(path.c_str(), 2LL << 30), 0);
    const long long before = BytesReadByThisThread();
    if (before < 0) GTEST_SKIP() << "this system does not count the bytes a thread reads";
    std::string why;
    EXPECT_FALSE(kit::OpenTheoraMovie(path, why));
    const long long read = BytesReadByThisThread() - before;
    EXPECT_GT(read, 0) << "nothing counted: the measure would not see a missing bound";
    EXPECT_LE(read, 20LL << 20) << why;
}

}  // namespace
