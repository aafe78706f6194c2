// A picture the way the program takes it: loaded by its path (the structure walk, a movie for
// what no decoder recognises), then drawn at several sizes, which runs the deferred decodes on
// the pool's workers, and released. The kit runs on the offscreen driver.
#include <cstdint>

#include "platform/kit.h"
#include "tests/fuzz/fuzz_input_file.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

bool StartKit() {
    SetAllowSecondInstance(1);
    SetLogFileEnabled(0);
    SetRunWhileInactive(1);
    ChangeWindowMode(1);
    SetPresentVSync(0);
    ConfigureDisplayMode(kWidth, kHeight, 32, 60);
    // Left running at exit: the kit's tables are static objects that may already be gone by then.
    if (InitializePlatform() != 0) return false;
    return SelectRenderTarget(BackBufferTarget) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = StartKit();
    if (!started) __builtin_trap();
    const std::string path = fuzz::WriteInput(data, size, "input.pic");
    const ImageHandle image = LoadImageFile(path.c_str(), 0);
    if (image < 0) return 0;
    int width = -1;
    int height = -1;
    if (QueryImageSize(image, &width, &height) != 0 || width < 0 || height < 0) __builtin_trap();
    // A jacket, a background, a sliver, the picture's own size and a mirrored draw.
    const int draws[][4] = {
        {0, 0, 320, 180}, {0, 0, kWidth, kHeight}, {5, 5, 7, 6}, {0, 0, width, height}, {kWidth, kHeight, 0, 0}};
    for (int frame = 0; frame < 2; ++frame) {
        ClearRenderTarget(nullptr);
        for (const auto& d : draws) DrawImageStretched(d[0], d[1], d[2], d[3], image, 1);
        PresentFrame();
    }
    if (ReleaseHandle(image, 0) != 0) __builtin_trap();
    return 0;
}
