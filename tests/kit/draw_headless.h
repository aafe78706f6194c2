// A started kit on the offscreen driver, with the back buffer read back for checks.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/image/decode_pool.h"
#include "platform/image/pixels.h"
#include "platform/kit.h"
#include "platform/render/direct_blit.h"
#include "tests/kit/core/temp_dir.h"
#include "tests/kit/image_fixtures.h"

class HeadlessKit : public ::testing::Test {
protected:
    void StartKit(int width, int height) {
        SetAllowSecondInstance(1);
        SetLogFileEnabled(0);
        SetRunWhileInactive(1);
        ChangeWindowMode(1);
        SetPresentVSync(0);
        // A draw shows its picture at once, however slowly the machine decodes.
        kit::SetDecodeWaitLimit(-1);
        ConfigureDisplayMode(width, height, 32, 60);
        ASSERT_EQ(InitializePlatform(), 0);
        ASSERT_EQ(SelectRenderTarget(BackBufferTarget), 0);
        SetBlendState(0, 0);
        SetTextureFiltering(0);
        ASSERT_EQ(ClearRenderTarget(nullptr), 0);
    }
    void TearDown() override { ShutdownPlatform(); }

    // The back buffer as 0xAARRGGBB, row by row, with the kit's queued draws drawn.
    std::vector<std::uint32_t> Frame() {
        kit::FlushDirectDraws();
        kit::Video& v = kit::GetVideo();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(v.width) * v.height);
        SDL_SetRenderTarget(v.renderer, v.backBuffer);
        EXPECT_EQ(SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), v.width * 4), 0);
        kit::BindCurrentTarget();
        return pixels;
    }
    std::uint32_t Pixel(int x, int y) { return Frame()[static_cast<std::size_t>(y) * kit::GetVideo().width + x]; }
    // What the window shows, as 0x00RRGGBB; empty when it is not the canvas's size.
    static std::vector<std::uint32_t> Window() {
        const kit::Video& v = kit::GetVideo();
        SDL_Surface* s = SDL_GetWindowSurface(v.window);
        std::vector<std::uint32_t> pixels;
        if (s == nullptr || s->w != v.width || s->h != v.height || s->format->BytesPerPixel != 4) return pixels;
        for (int y = 0; y < v.height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < v.width; ++x) pixels.push_back(row[x] & 0xFFFFFF);
        }
        return pixels;
    }
    static std::vector<std::uint32_t> Opaque(std::vector<std::uint32_t> frame) {
        for (std::uint32_t& p : frame) p &= 0xFFFFFF;
        return frame;
    }
    static int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
    static int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
    static int Blue(std::uint32_t p) { return p & 0xFF; }

    // Saves the pixels as a PNG file and loads it.
    ImageHandle Load(const kit::Pixels& pixels, const std::string& name = "picture.png") {
        return LoadImageFile(dir_.Write(name, fixtures::Png(pixels)).c_str(), 0);
    }

    TempDir dir_;
};
