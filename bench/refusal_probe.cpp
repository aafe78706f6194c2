// A probe of what refused inputs cost. With a kind and a file it loads that file the way the kit
// would and says what came of it, for measuring from outside:
//   truncate -s 2G big.mp3; /usr/bin/time -v bench_refusal_probe sound big.mp3
// (kinds: sound, movie, picture; a non-picture is then tried as a movie, as the kit does).
// Without arguments it makes 2 GB sparse files in /tmp and loads each in a child process,
// printing the outcome, the time and the child's peak memory.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/image/pixels.h"
#include "platform/movie/movie_decoder.h"
#include "platform/sound/sound_decode.h"

namespace {

// Opens the file as a movie and, if the kit accepts it, steps through at most 1000 items, stopping
// at the end or after 10 video frames, so the work per file is bounded by those counts. Reports
// the refusal reason or the frame count.
std::string Movie(const std::string& path) {
    std::string why;
    auto decoder = kit::OpenMovieDecoder(path, why);
    if (!decoder) return "refused: " + why;
    int frames = 0;
    for (int items = 0; items < 1000 && frames < 10; ++items) {
        const kit::MovieDecoder::Item item = decoder->Next();
        if (item == kit::MovieDecoder::Item::End) break;
        frames += item == kit::MovieDecoder::Item::Video;
    }
    return "opened, " + std::to_string(frames) + " frames";
}

// Declared here because main, defined above Load, calls it.
std::string Load(const std::string& kind, const std::string& path);

// Writes the given head, then truncate extends the file to `size` with zeros that are never
// written out, which keeps 2 GB files cheap to make. A failure of truncate, including after a
// failed open, is reported with perror.
void WriteSparse(const std::string& path, const std::string& head, long long size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(head.data(), 1, head.size(), f);
        std::fclose(f);
    }
    if (truncate(path.c_str(), size) != 0) std::perror(path.c_str());
}

// Makes five 2 GB files in a fresh directory, then for each of the three kinds runs this same
// program on each file in a child, so that wait4's rusage gives that load's own peak memory.
// ru_maxrss is in KiB on Linux, hence the division by 1024.
int Standard(const char* self) {
    char pattern[] = "/tmp/sorvik-probe-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string dir = pattern;
    std::ifstream mp3(std::string(SORVIK_TEST_DATA) + "/media/tone_22050_mono.mp3", std::ios::binary);
    std::string frame(4096, '\0');
    mp3.read(frame.data(), std::streamsize(frame.size()));
    static const char kWav[] =
        "RIFF\xf8\xff\xff\xffWAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0"
        "data\xf0\xff\xff\xff";
    // Minus one drops the literal's closing NUL; the length is given explicitly because the header
    // holds zero bytes of its own.
    const std::string wav(kWav, sizeof kWav - 1);
    // 2 << 30 in long long: 2147483648 bytes, past the int range.
    const long long size = 2LL << 30;
    WriteSparse(dir + "/frame_then_zeros.mp3", frame, size);
    WriteSparse(dir + "/zeros.bin", "", size);
    WriteSparse(dir + "/claims_4gb.wav", wav, size);
    WriteSparse(dir + "/header_then_zeros.wav", wav.substr(0, 24), size);
    std::ifstream ogv(std::string(SORVIK_TEST_DATA) + "/media/frames_theora.ogv", std::ios::binary);
    std::string page(3000, '\0');
    ogv.read(page.data(), std::streamsize(page.size()));
    WriteSparse(dir + "/theora_head_zeros.ogv", page, size);
    std::printf("%-8s %-22s %8s %12s\n", "as", "2 GB file", "seconds", "peak MB");
    std::fflush(stdout);
    for (const char* kind : {"sound", "movie", "picture"}) {
        for (const char* file : {"frame_then_zeros.mp3", "zeros.bin", "claims_4gb.wav", "header_then_zeros.wav",
                                 "theora_head_zeros.ogv"}) {
            const auto start = std::chrono::steady_clock::now();
            pid_t child = fork();
            if (child == 0) {
                execl(self, self, kind, (dir + "/" + file).c_str(), nullptr);
                // Reached only if execl fails; the child ends here instead of returning into the
                // loop.
                _exit(127);
            }
            int status = 0;
            rusage usage{};
            wait4(child, &status, 0, &usage);
            // The time includes the fork and exec, not only the load.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-8s %-22s %8.2f %12.1f\n", kind, file, seconds, usage.ru_maxrss / 1024.0);
            std::fflush(stdout);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) return Standard(argv[0]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [sound|movie|picture FILE]\n", argv[0]);
        return 2;
    }
    std::printf("  %s\n", Load(argv[1], argv[2]).c_str());
    return 0;
}

namespace {

// Sound goes through the kit's decoder. Any kind other than sound or movie is treated as a
// picture: the first kPictureHeaderBytes are checked, and a file that does not look like a picture
// is tried as a movie; otherwise the file is read whole into memory and decoded.
std::string Load(const std::string& kind, const std::string& path) {
    std::string outcome;
    if (kind == "sound") {
        kit::SoundDecodeResult r = kit::DecodeSoundFile(path);
        outcome = r.pcm ? "decoded, " + std::to_string(r.pcm->Frames()) + " frames" : "refused: " + r.error;
    } else if (kind == "movie") {
        outcome = Movie(path);
    } else {
        std::ifstream in(path, std::ios::binary);
        std::string head(kit::kPictureHeaderBytes, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
        // gcount is what was actually read, so a file shorter than the header size is checked on
        // its real length.
        if (!kit::LooksLikePicture(bytes, std::size_t(in.gcount()))) {
            outcome = "not a picture, as a movie: " + Movie(path);
        } else {
            in.seekg(0);
            std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            kit::Pixels pixels;
            std::string reason;
            auto r =
                kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), &pixels, &reason);
            outcome = r == kit::DecodeResult::Ok ? "decoded" : "refused: " + reason;
        }
    }
    return outcome;
}

}  // namespace
