// Helpers for the movie tests. The fixture movies are 64 x 48, 10 frames a second, 2 seconds;
// frame N is grey of brightness (luma) 20 + 10 N.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/movie/movie.h"
#include "platform/movie/movie_player.h"

namespace movie_fixtures {

// The frame number a grey picture shows, from the middle pixel's green (BGRA).
inline int FrameIndexOf(const std::vector<std::uint8_t>& bgra, int width, int height) {
    std::size_t at = (std::size_t(height / 2) * width + width / 2) * 4;
    double luma = bgra[at + 1] * 219.0 / 255.0 + 16.0;
    return int(std::lround((luma - 20.0) / 10.0));
}

inline bool WaitFor(const std::function<bool()>& done, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The frame number of the frame due now; -1 while there is none.
inline int DueFrame(kit::MovieSource& movie, double* startMs = nullptr) {
    auto* player = dynamic_cast<kit::MoviePlayer*>(&movie);
    std::vector<std::uint8_t> bgra;
    double start = -1;
    if (player == nullptr || !player->CopyDueFrame(&bgra, &start)) return -1;
    if (startMs != nullptr) *startMs = start;
    return FrameIndexOf(bgra, movie.Width(), movie.Height());
}

}  // namespace movie_fixtures
