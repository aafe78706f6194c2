/*
 * Picks where the mixer's output goes, switching under o.mutex: an SDL device whose callback pulls
 * float stereo from the mixer, a silent thread that renders and discards output at the clock's
 * pace when no device opens, or manual output for tests. Each start sets the mixer's rate, and its
 * lead for timed starts, from the rate and buffer size actually in use.
 */
#include "platform/sound/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/kit_state.h"
#include "platform/core/subsystems.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_state.h"

namespace kit {
namespace {

// Small buffers keep the music in step with the picture.
constexpr int kWantedRate = 48000;
// At 48000 Hz, 512 frames last about 10.7 ms; SDL may grant another rate or size, and the lead is
// then computed from what it grants.
constexpr int kWantedFrames = 512;

using Driver = AudioDriver;

AudioOutput& Out() { return GetSoundState().output; }

// len is in bytes and each frame holds two floats, so 4096 bytes are 512 frames.
void SDLCALL Callback(void*, Uint8* stream, int len) {
    GetMixer().Render(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

// Every 5 ms or so, renders as many frames as the clock says have passed and carries the fraction:
// 5.2 ms at 48000 Hz is 249.6 frames, so 249 are rendered and 0.6 carried. While paused, last
// follows the clock so the pause is never rendered afterwards.
void SilentLoop() {
    AudioOutput& o = Out();
    std::vector<float> scratch(2 * 1024);
    std::int64_t last = MonotonicNs();
    double carry = 0.0;
    while (!o.silentQuit.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::int64_t now = MonotonicNs();
        if (o.silentPaused.load()) {
            last = now;
            continue;
        }
        const int rate = GetMixer().Rate();
        double frames = (now - last) * 1e-9 * rate + carry;
        last = now;
        auto n = static_cast<std::int64_t>(frames);
        carry = frames - static_cast<double>(n);
        n = std::min<std::int64_t>(n, rate);  // after a long stall, skip rather than race
        while (n > 0) {
            int k = static_cast<int>(std::min<std::int64_t>(n, 1024));
            GetMixer().Render(scratch.data(), k);
            n -= k;
        }
    }
}

// How far behind the clock timed starts sound. The program asks for a clap once the frame that
// reached its note has been drawn and shown: up to two refreshes after the note's time, plus
// one device buffer already mixed, plus room for a frame that runs a little long.
std::int64_t TimedStartLead(int bufferFrames, int rate) {
    int hz = GetSettings().refreshRate;
    SDL_DisplayMode mode{};
    if (GetVideo().window != nullptr && SDL_GetWindowDisplayMode(GetVideo().window, &mode) == 0 &&
        mode.refresh_rate > 0) {
        hz = mode.refresh_rate;
    }
    hz = std::clamp(hz > 0 ? hz : 60, 24, 60);
    // The refresh rate is held between 24 and 60 Hz. At 60 Hz with 512 frames at 48000 Hz, the
    // lead is 33.3 + 10.7 + 10 = 54 ms.
    const double ms = 2 * 1000.0 / hz + 1000.0 * bufferFrames / std::max(rate, 1) + 10.0;
    return static_cast<std::int64_t>(ms * 1e6);
}

// Callers hold o.mutex.
void StartSilent(AudioOutput& o) {
    GetMixer().SetRate(kWantedRate);
    GetMixer().SetLeadNs(TimedStartLead(1024, kWantedRate));
    o.silentQuit = false;
    // A pause set while no driver ran carries over to the new thread.
    o.silentPaused = o.paused;
    o.silent = std::thread(SilentLoop);
    o.driver = Driver::Silent;
}

void StopDriver(AudioOutput& o) {
    // Closing the device also quits the audio subsystem, balancing AudioStart's init. The silent
    // thread is joined while o.mutex is held, which cannot deadlock on that mutex because
    // SilentLoop only reads atomics.
    if (o.driver == Driver::Device) {
        SDL_CloseAudioDevice(o.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        o.device = 0;
        o.real = false;
        o.realPlaying = false;
    } else if (o.driver == Driver::Silent) {
        o.silentQuit = true;
        if (o.silent.joinable()) o.silent.join();
    }
    o.driver = Driver::None;
}

}  // namespace

void AudioStart() {
    AudioOutput& o = Out();
    std::lock_guard<std::mutex> lock(o.mutex);
    // A silent thread is stopped here so that a device can replace it.
    if (o.driver == Driver::Manual || o.driver == Driver::Device) return;
    StopDriver(o);
    o.paused = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log("Audio could not start (%s); sound runs silently", SDL_GetError());
        StartSilent(o);
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kWantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kWantedFrames;
    want.callback = Callback;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        Log("No audio device (%s); sound runs silently", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        StartSilent(o);
        return;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    o.device = device;
    // The dummy and disk drivers open without playing sound, so they do not count as real.
    o.real = name != nullptr && std::strcmp(name, "dummy") != 0 && std::strcmp(name, "disk") != 0;
    o.driver = Driver::Device;
    o.realPlaying = o.real;
    GetMixer().SetRate(have.freq);
    GetMixer().SetLeadNs(TimedStartLead(have.samples, have.freq));
    Log("Audio driver %s: %d Hz, %d frames per buffer; timed starts %.0f ms behind the clock", name ? name : "?",
        have.freq, int(have.samples), GetMixer().LeadNs() / 1e6);
    SDL_PauseAudioDevice(device, 0);
}

void AudioStop() {
    AudioOutput& o = Out();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.driver != Driver::Manual) StopDriver(o);
    o.paused = false;
}

void AudioSetPaused(bool paused) {
    AudioOutput& o = Out();
    std::lock_guard<std::mutex> lock(o.mutex);
    // The clock stands still with the sound: the timeline waits as long.
    if (paused && !o.paused) o.pausedAtNs = MonotonicNs();
    // Pausing at 10 s and resuming at 12 s shifts the timeline by 2 s.
    if (!paused && o.paused && o.pausedAtNs != 0) GetMixer().ShiftTimeline(MonotonicNs() - o.pausedAtNs);
    o.paused = paused;
    if (o.driver == Driver::Device) SDL_PauseAudioDevice(o.device, paused ? 1 : 0);
    o.silentPaused = paused;
    o.realPlaying = o.driver == Driver::Device && o.real && !paused;
}

bool AudioDeviceIsReal() { return Out().realPlaying.load(); }

void AudioEnsureRunning() {
    AudioOutput& o = Out();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.driver == Driver::None) StartSilent(o);
}

}  // namespace kit

namespace kit::sound_test {

// A positive rate selects manual output with no lead, rendered by hand through RenderOutput; any
// other rate leaves nothing running. likeADevice sets what AudioDeviceIsReal reports.
void UseManualOutput(int rate, bool likeADevice) {
    AudioOutput& o = Out();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.driver != Driver::Manual) StopDriver(o);
    if (rate > 0) {
        GetMixer().SetRate(rate);
        GetMixer().SetLeadNs(0);
        o.driver = Driver::Manual;
        o.realPlaying = likeADevice;
    } else {
        o.driver = Driver::None;
        o.realPlaying = false;
    }
}

void RenderOutput(float* stereo, int frames) { GetMixer().Render(stereo, frames); }

}  // namespace kit::sound_test
