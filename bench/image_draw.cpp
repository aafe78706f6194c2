// Loading jacket-sized JPEGs and drawing a 1080p frame of stretched images with the software
// renderer on the offscreen video driver.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/pixels.h"
#include "platform/kit.h"
#include "platform/screenshot/jpeg_encode.h"

namespace {

// The number of jacket files written, each at the full 1920 x 1080.
constexpr int kJackets = 200;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Empty until MakeFiles has run; CleanUp also uses it to tell whether a folder exists.
std::string folder;
std::vector<std::string> jackets;
std::string layer;  // a full-screen picture with alpha

// A picture with gradients and fine detail, so that it compresses like a photograph.
std::vector<std::uint8_t> Picture(int seed, int channels) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(kWidth) * kHeight * channels);
    // Each seed starts the generator differently. Only its top bits are used: noise >> 28 adds 0
    // to 15 to red, and noise >> 27 adds 0 to 31 to green.
    unsigned noise = 12345u + seed;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint8_t* c = &p[(static_cast<std::size_t>(y) * kWidth + x) * channels];
            // Red ramps from 0 to 254 across the width; & 0xFF wraps sums past 255.
            c[0] = static_cast<std::uint8_t>((x * 255 / kWidth + seed * 37 + (noise >> 28)) & 0xFF);
            c[1] = static_cast<std::uint8_t>((y * 255 / kHeight + (noise >> 27)) & 0xFF);
            c[2] = static_cast<std::uint8_t>(((x + y) / 8 + seed * 11) & 0xFF);
            // Alpha is a checkerboard of 16-pixel squares, 255 where x / 16 + y / 16 is odd and 96
            // where it is even.
            if (channels == 4) c[3] = static_cast<std::uint8_t>((x / 16 + y / 16) % 2 ? 255 : 96);
        }
    }
    return p;
}

void MakeFiles() {
    // Each benchmark calls this, but the files are written only once per process.
    if (!folder.empty()) return;
    // mkdtemp replaces the XXXXXX in place, so the template has to be a writable array.
    char pattern[] = "/tmp/sorvik-bench-images-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    folder = pattern;
    std::vector<std::vector<std::uint8_t>> encoded;
    // Eight distinct pictures are encoded once at quality 90.
    for (int seed = 0; seed < 8; ++seed) {
        std::vector<std::uint8_t> jpeg;
        std::string reason;
        kit::EncodeJpeg(Picture(seed, 3).data(), kWidth, kHeight, 90, &jpeg, &reason);
        encoded.push_back(std::move(jpeg));
    }
    for (int i = 0; i < kJackets; ++i) {
        std::string path = folder + "/jacket_" + std::to_string(i) + ".jpg";
        // The 200 files cycle through the eight encodings: jacket_0 and jacket_8 hold the same
        // bytes.
        const std::vector<std::uint8_t>& bytes = encoded[i % encoded.size()];
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        jackets.push_back(path);
    }
    layer = folder + "/layer.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng take rows of width x 4 bytes.
    png_image_write_to_file(&image, layer.c_str(), 0, Picture(99, 4).data(), 0, nullptr);
}

void StartKit() {
    // These must be set before InitializePlatform so that SDL runs with no display, no graphics
    // hardware and no sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetAllowSecondInstance(1);
    SetRunWhileInactive(1);
    SetPresentVSync(0);
    ChangeWindowMode(1);
    ConfigureDisplayMode(kWidth, kHeight, 32, 60);
    if (InitializePlatform() != 0) std::abort();
    SelectRenderTarget(BackBufferTarget);
    SetTextureFiltering(1);
}

// Decoding only: what a load costs before anything is drawn.
void BM_Load200Jackets(benchmark::State& state) {
    MakeFiles();
    for (auto _ : state) {
        std::vector<ImageHandle> handles;
        for (const std::string& path : jackets) handles.push_back(LoadImageFile(path.c_str(), 0));
        // Releasing the handles is left out of the time; a negative handle marks a load that
        // failed.
        state.PauseTiming();
        for (ImageHandle h : handles) {
            if (h < 0) state.SkipWithError("a jacket failed to load");
            ReleaseHandle(h, 0);
        }
        state.ResumeTiming();
    }
    // Counting per jacket makes the reported rate a rate per file.
    state.SetItemsProcessed(state.iterations() * kJackets);
}
// A fixed three iterations, since each one decodes 200 full-size pictures.
BENCHMARK(BM_Load200Jackets)->Unit(benchmark::kMillisecond)->Iterations(3);

// The decoder alone on bytes in memory, its output released each time: the part of a load
// that does not depend on how fast the system hands out fresh memory.
void BM_DecodeOneJacketFromMemory(benchmark::State& state) {
    MakeFiles();
    std::ifstream in(jackets[0], std::ios::binary);
    // The whole file is read first, so the timed loop does no disk access.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (auto _ : state) {
        kit::Pixels pixels;
        std::string reason;
        if (kit::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &pixels, &reason) !=
            kit::DecodeResult::Ok) {
            state.SkipWithError("the jacket failed to decode");
        }
        // Keeps the decoded pixels in use so that the decode cannot be optimised away.
        benchmark::DoNotOptimize(pixels.rgba.data());
    }
}
BENCHMARK(BM_DecodeOneJacketFromMemory)->Unit(benchmark::kMillisecond);

// The load and the texture made on first use, as the selection screen pays it.
void BM_Load200JacketsAndFirstDraw(benchmark::State& state) {
    MakeFiles();
    // The drawing benchmarks each start the kit and shut it down at their end.
    StartKit();
    for (auto _ : state) {
        std::vector<ImageHandle> handles;
        for (const std::string& path : jackets) {
            ImageHandle h = LoadImageFile(path.c_str(), 0);
            // Each jacket is drawn at 192 x 108, a tenth of its size, straight after loading.
            DrawImageStretched(0, 0, 192, 108, h, 1);
            handles.push_back(h);
        }
        PresentFrame();
        state.PauseTiming();
        for (ImageHandle h : handles) ReleaseHandle(h, 0);
        state.ResumeTiming();
    }
    ShutdownPlatform();
    state.SetItemsProcessed(state.iterations() * kJackets);
}
BENCHMARK(BM_Load200JacketsAndFirstDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

// A selection-screen-like frame: 30 jackets scaled down into a 6 x 5 grid, bilinear.
void BM_DrawFrame30JacketGrid(benchmark::State& state) {
    MakeFiles();
    StartKit();
    std::vector<ImageHandle> handles;
    // The 30 jackets are loaded before timing, so each iteration measures drawing only.
    for (int i = 0; i < 30; ++i) handles.push_back(LoadImageFile(jackets[i].c_str(), 0));
    for (auto _ : state) {
        ClearRenderTarget(nullptr);
        for (int i = 0; i < 30; ++i) {
            // Cells are 320 x 216: six columns and five rows fill 1920 x 1080. Each picture is
            // inset by 8 pixels, giving 304 x 200.
            int x = (i % 6) * 320;
            int y = (i / 6) * 216;
            DrawImageStretched(x + 8, y + 8, x + 312, y + 208, handles[i], 1);
        }
        PresentFrame();
    }
    for (ImageHandle h : handles) ReleaseHandle(h, 0);
    ShutdownPlatform();
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_DrawFrame30JacketGrid)->Unit(benchmark::kMillisecond);

// The worst case: 30 full-screen pictures with alpha stretched over each other.
void BM_DrawFrame30FullScreenLayers(benchmark::State& state) {
    MakeFiles();
    StartKit();
    ImageHandle picture = LoadImageFile(layer.c_str(), 0);
    for (auto _ : state) {
        ClearRenderTarget(nullptr);
        // Layer i reaches i pixels past each edge, so layer 29 spans -29 to 1949 by -29 to 1109.
        for (int i = 0; i < 30; ++i) DrawImageStretched(-i, -i, kWidth + i, kHeight + i, picture, 1);
        PresentFrame();
    }
    ReleaseHandle(picture, 0);
    ShutdownPlatform();
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_DrawFrame30FullScreenLayers)->Unit(benchmark::kMillisecond);

// A static object whose destructor removes the temporary folder when the program ends normally.
struct CleanUp {
    ~CleanUp() {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
} cleanUp;

}  // namespace

// Supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
