// Enter on the title to the first full selection frame with 200 patterns, each with a
// 1920x1080 JPEG jacket drawn at 320x180, and again on the way back from the play view; the
// baseline is djpeg decoding the 200 files one after another. Also the peak memory.
// SORVIK_BENCH_JACKETS=jackets_png or jackets_mixed takes the library's PNG jackets, or its
// PNG, BMP, TGA and TIFF jackets in turn; their baseline is the kit's decoders, in turn.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/frame_loop.h"
#include "app/play_control.h"
#include "bench/plain/bench_support.h"
#include "common/app_state.h"
#include "frontend/front_end.h"
#include "platform/image/pixels.h"
#include "platform/kit.h"

extern char** environ;

namespace {

bool Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Seconds for djpeg to decode every jacket one after another; negative without djpeg.
double DjpegBaseline(const std::vector<std::string>& jackets) {
    double start = bench::Seconds();
    for (const std::string& j : jackets) {
        if (!Run({"djpeg", "-outfile", "/dev/null", j})) return -1;
    }
    return bench::Seconds() - start;
}

// Seconds for the kit's decoders to decode every jacket whole, one after another.
double DecoderBaseline(const std::vector<std::string>& jackets) {
    double start = bench::Seconds();
    for (const std::string& j : jackets) {
        std::ifstream in(j, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        kit::Pixels pixels;
        std::string reason;
        if (kit::DecodePicture(bytes.data(), bytes.size(), &pixels, &reason) != kit::DecodeResult::Ok) return -1;
    }
    return bench::Seconds() - start;
}

const char* Jackets() {
    const char* kind = std::getenv("SORVIK_BENCH_JACKETS");
    return kind != nullptr && kind[0] != '\0' ? kind : "jackets";
}

double EnterSelection() {
    double start = bench::Seconds();
    screenMode = Select;
    selectState = BuildList;
    UpdateFrontEnd();  // builds the list
    DrawFrame();
    return bench::Seconds() - start;
}

}  // namespace

int main(int, char** argv) {
    std::string run = bench::StartProgram(argv, [](const std::string& folder, const std::string& library) {
        bench::fs::remove_all(folder + "/patterns");
        bench::fs::copy(library + "/" + Jackets(), folder + "/patterns");
    });
    if (run.empty()) return 1;
    std::vector<std::string> jackets;
    for (const auto& f : bench::fs::directory_iterator(run + "/patterns")) {
        if (f.path().extension() != ".ksq") jackets.push_back(f.path().string());
    }
    std::sort(jackets.begin(), jackets.end());
    const bool jpeg = std::string(Jackets()) == "jackets";
    std::printf("Selection screen, %zu patterns with 1920x1080 %s jackets\n", jackets.size(),
                jpeg                                      ? "JPEG"
                : std::string(Jackets()) == "jackets_png" ? "PNG"
                                                          : "PNG, BMP, TGA and TIFF");
    std::vector<double> baselines;
    std::vector<double> enters;
    std::vector<double> returns;
    for (int round = 0; round < 3; ++round) {
        double baseline = jpeg ? DjpegBaseline(jackets) : DecoderBaseline(jackets);
        if (baseline < 0) {
            std::fprintf(stderr, jpeg ? "djpeg is missing (libjpeg-turbo-progs): no baseline\n"
                                      : "a jacket did not decode: no baseline\n");
            return 1;
        }
        baselines.push_back(baseline);
        (round == 0 ? enters : returns).push_back(EnterSelection());
        // To the play view and back, as Enter and Esc do.
        selectState = StartPattern;
        UpdateFrontEnd();
        DrawFrame();
        LeavePlayView();
    }
    double baseline = bench::Median(baselines);
    std::printf("  %-58s %9.2f ms\n",
                jpeg ? "baseline: djpeg decoding the jackets one after another"
                     : "baseline: the kit decoding the jackets one after another",
                baseline * 1000);
    bench::Ratio("Enter on the title -> first full selection frame", enters[0], baseline, 0.1);
    bench::Ratio("back from the play view -> first full selection frame", bench::Median(returns), baseline, 0.1);
    long peak = bench::PeakMemoryKb();
    std::printf("  %-58s %9.1f MB  (goal <= 400 MB)%s\n", "peak memory", peak / 1024.0,
                peak <= 400 * 1024 ? "" : "  MISSED");
    ShutdownPlatform();
    bench::fs::remove_all(run);
    return 0;
}
