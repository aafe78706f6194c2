// The kit's drawing: two pictures made from the input and a run of draws read from it, drawn
// once through the kit's own faster paths and once through SDL's renderer alone. The two
// frames must agree pixel for pixel, and neither may read outside a picture (the sanitizers
// of the fuzzing build see that).
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/image/decode_pool.h"
#include "platform/kit.h"
#include "platform/render/direct_blit.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;
constexpr int kMostDraws = 48;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    int Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A coordinate from a little outside the target to a little beyond it.
    int X() { return Byte() * (kWidth + 32) / 256 - 16; }
    int Y() { return Byte() * (kHeight + 32) / 256 - 16; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The folder for the pictures, removed when the process ends. Never freed: the removal runs
// after the destructors of static objects.
const std::string& Folder() {
    static const std::string* folder = [] {
        char pattern[] = "/tmp/sorvik-fuzz-draw-XXXXXX";
        const char* made = mkdtemp(pattern);
        auto* path = new std::string(made != nullptr ? made : "");
        std::atexit([] {
            std::error_code ignored;
            if (!Folder().empty()) std::filesystem::remove_all(Folder(), ignored);
        });
        return path;
    }();
    return *folder;
}

// A w x h TGA with every pixel's four bytes from the input, top row first; some pictures
// opaque, some with alpha of every value.
std::string WritePicture(Input& in, const char* name) {
    const int w = 1 + in.Byte() % 40;
    const int h = 1 + in.Byte() % 40;
    const int kind = in.Byte() % 3;  // 0 opaque, 1 alpha 0 or 255, 2 any alpha
    std::vector<std::uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    file.insert(file.end(), {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(h), std::uint8_t(h >> 8), 32, 0x28});
    std::uint8_t seed = static_cast<std::uint8_t>(in.Byte());
    for (int i = 0; i < w * h; ++i) {
        seed = static_cast<std::uint8_t>(seed * 73 + 41 + (in.Empty() ? 0 : in.Byte()));
        int alpha = kind == 0 ? 255 : kind == 1 ? (seed & 1) * 255 : seed;
        file.insert(file.end(), {std::uint8_t(seed * 3), std::uint8_t(seed * 5 + i), std::uint8_t(seed ^ i),
                                 static_cast<std::uint8_t>(alpha)});
    }
    const std::string path = Folder() + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    return path;
}

void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    SetAllowSecondInstance(1);
    SetLogFileEnabled(0);
    SetRunWhileInactive(1);
    ChangeWindowMode(1);
    SetPresentVSync(0);
    ConfigureDisplayMode(kWidth, kHeight, 32, 60);
    // Left up until the process ends: the kit's tables go with the process's static objects.
    if (InitializePlatform() != 0) std::abort();
    // Both passes must see the pictures decoded: a draw may not skip one still being decoded.
    kit::SetDecodeWaitLimit(-1);
}

// Draws the run of draws in `ops` over a cleared back buffer and returns the frame.
std::vector<std::uint32_t> Draw(const std::uint8_t* ops, std::size_t size, const ImageHandle pictures[2]) {
    SelectRenderTarget(BackBufferTarget);
    SetBlendState(0, 0);
    SetTextureFiltering(0);
    ClearRenderTarget(nullptr);
    Input in(ops, size);
    for (int n = 0; n < kMostDraws && !in.Empty(); ++n) {
        const int op = in.Byte() % 6;
        switch (op) {
            case 0: {
                const int mode = in.Byte() % 2;
                SetBlendState(mode, in.Byte());
                break;
            }
            case 1:
                SetTextureFiltering(in.Byte() % 2);
                break;
            case 2: {
                const int x1 = in.X(), y1 = in.Y(), x2 = in.X(), y2 = in.Y();
                const unsigned color = static_cast<unsigned>(in.Byte() * 0x010307);
                DrawRectangle(x1, y1, x2, y2, color, in.Byte() % 2);
                break;
            }
            case 3: {
                const int x1 = in.X(), y1 = in.Y(), x2 = in.X(), y2 = in.Y();
                const int which = in.Byte();
                DrawImageStretched(x1, y1, x2, y2, pictures[which % 2], (which >> 1) % 2);
                break;
            }
            case 4: {
                int c[8];
                for (int i = 0; i < 8; ++i) c[i] = i % 2 == 0 ? in.X() : in.Y();
                const int which = in.Byte();
                DrawImageQuad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], pictures[which % 2], (which >> 1) % 2);
                break;
            }
            default: {
                const int x1 = in.X(), y1 = in.Y();
                KitRect r{x1, y1, x1 + in.Byte() % 64, y1 + in.Byte() % 48};
                ClearRenderTarget(in.Byte() % 4 == 0 ? nullptr : &r);
                break;
            }
        }
    }
    kit::FlushDirectDraws();
    kit::Video& v = kit::GetVideo();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    SDL_SetRenderTarget(v.renderer, v.backBuffer);
    SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4);
    kit::BindCurrentTarget();
    return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    Start();
    // The first half makes the pictures, the second is the run of draws.
    const std::size_t half = size / 2;
    Input pictureBytes(data, half);
    const ImageHandle pictures[2] = {LoadImageFile(WritePicture(pictureBytes, "a.tga").c_str(), 0),
                                     LoadImageFile(WritePicture(pictureBytes, "b.tga").c_str(), 0)};
    if (pictures[0] < 0 || pictures[1] < 0) __builtin_trap();  // a well-formed TGA refused

    kit::Video& v = kit::GetVideo();
    const std::vector<std::uint32_t> kits = Draw(data + half, size - half, pictures);
    const bool software = v.software;
    v.software = false;
    kit::SetDirectBlits(false);
    const std::vector<std::uint32_t> sdls = Draw(data + half, size - half, pictures);
    kit::SetDirectBlits(true);
    v.software = software;
    if (kits != sdls) {
        for (std::size_t i = 0; i < kits.size(); ++i) {
            if (kits[i] != sdls[i]) {
                std::fprintf(stderr, "pixel %zu,%zu: the kit drew %08x, SDL %08x\n", i % kWidth, i / kWidth, kits[i],
                             sdls[i]);
                break;
            }
        }
        __builtin_trap();
    }
    ReleaseHandle(pictures[0], 0);
    ReleaseHandle(pictures[1], 0);
    return 0;
}
