// A FIFO named where the program expects a file (a picture, a sound, a movie, a text file) is
// refused at once with a log line, never waited on for a writer. A call that blocks is freed by
// opening the FIFO's writing end, so a fault fails the case instead of hanging the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "platform/core/log_lines.h"
#include "platform/files/open_file.h"
#include "platform/kit.h"
#include "platform/movie/movie.h"
#include "platform/movie/movie_decoder.h"
#include "platform/sound/ffmpeg_open.h"
#include "platform/sound/sound_decode.h"
#include "tests/kit/core/temp_dir.h"

namespace {

using namespace std::chrono_literals;

struct FifoCase {
    const char* name;
    const char* file;  // the FIFO's name: the extension the program would give such a file
    // Opens the FIFO; true when it was refused.
    std::function<bool(const std::string& path)> refused;
    bool logs;  // the kit's own entry points log the refusal with its path
};
void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.name; }

const FifoCase kCases[] = {
    {"Picture", "back.png", [](const std::string& p) { return LoadImageFile(p.c_str(), 0) == -1; }, true},
    {"PictureTiles", "notes.png",
     [](const std::string& p) {
         ImageHandle out[2];
         return LoadImageTiles(p.c_str(), 2, 2, 1, 8, 8, out, 0) == -1;
     },
     true},
    {"Sound", "music.ogg", [](const std::string& p) { return LoadSoundFile(p.c_str(), 1, 0) == -1; }, true},
    {"SoundDecode", "clap.wav", [](const std::string& p) { return kit::DecodeSoundFile(p).pcm == nullptr; }, false},
    {"Movie", "movie.mpg", [](const std::string& p) { return kit::OpenMovie(p) == nullptr; }, true},
    {"TheoraMovie", "movie.ogv",
     [](const std::string& p) {
         std::string why;
         return kit::OpenTheoraMovie(p, why) == nullptr && why == kit::kNotRegularFile;
     },
     false},
    {"FfmpegInput", "movie.mp4",
     [](const std::string& p) {
         std::string why;
         return kit::OpenFfmpegInput(p, why) == nullptr && why == kit::kNotRegularFile;
     },
     false},
    {"TextFile", "pattern.ksq", [](const std::string& p) { return OpenTextFile(p.c_str(), 0) == 0; }, true},
};

class FifoRefusal : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoRefusal, IsRefusedWithoutWaitingForAWriter) {
    const FifoCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File(c.file);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    kit::ClearRecentLogLines();

    std::future<bool> result = std::async(std::launch::async, [&] { return c.refused(path); });
    const bool returned = result.wait_for(10s) == std::future_status::ready;
    while (result.wait_for(50ms) != std::future_status::ready) {
        // A writer that comes and goes gives the blocked reader an end of file.
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) close(writer);
    }
    ASSERT_TRUE(returned) << "blocked in open() until a writer came";
    EXPECT_TRUE(result.get());
    if (c.logs) {
        bool logged = false;
        for (const std::string& line : kit::RecentLogLines()) {
            logged = logged ||
                     (line.find(path) != std::string::npos && line.find(kit::kNotRegularFile) != std::string::npos);
        }
        EXPECT_TRUE(logged) << "no log line names the file and why it was refused";
    }
}

INSTANTIATE_TEST_SUITE_P(Openers, FifoRefusal, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.name); });

}  // namespace
