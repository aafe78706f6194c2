// The band-limited converter against its goals: false components of tones brought to 48 kHz
// from 44.1, 22.05 and 32 kHz, and the load time of a 3-minute song with the conversion against
// decoding it alone (the baseline, from the same run).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/sound/resample.h"
#include "platform/sound/sound_decode.h"
#include "tests/kit/spectrum.h"

namespace {

// Only differences between two readings are used, so the steady clock's epoch does not matter.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Tones() {
    struct Case {
        int rate;
        double hz;
        double goalDb;
    };
    std::printf("False components of a -1 dBFS tone brought to 48 kHz (16-bit source, the strongest anywhere):\n");
    // Each goal is how far below the tone the strongest false component must lie. The 15000 Hz and
    // 9000 Hz tones sit close to their sources' upper limits (22050, 16000 and 11025 Hz).
    for (const Case& c : {Case{44100, 1000, 90}, Case{44100, 15000, 90}, Case{22050, 1000, 80}, Case{22050, 9000, 80},
                          Case{32000, 1000, 80}, Case{32000, 15000, 80}}) {
        auto pcm = std::make_shared<kit::Pcm>();
        pcm->rate = c.rate;
        pcm->channels = 1;
        // Three seconds of mono samples at the source rate.
        pcm->samples.resize(std::size_t(c.rate) * 3);
        // -1 dBFS as a linear factor, about 0.891, so the peak sample is about 29204 of 32767.
        const double amplitude = std::pow(10, -1 / 20.0);
        for (std::size_t i = 0; i < pcm->samples.size(); ++i) {
            pcm->samples[i] =
                std::int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * c.hz * double(i) / c.rate)));
        }
        std::shared_ptr<const kit::Pcm> out = kit::ResamplePcm(pcm, 48000);
        std::vector<double> x(out->samples.begin(), out->samples.end());
        // Scaled to about -1..1 so that the measured levels read in dBFS.
        for (double& v : x) v /= 32768;
        const spectrum::ToneReport r = spectrum::MeasureTone(x, 48000, c.hz);
        // The expected level is 20·log10(amplitude), exactly -1 dB, so a measured tone of -1.3 dB
        // gives an error of -0.3 dB.
        const double levelError = r.toneDb - 20 * std::log10(amplitude);
        // falseDb is negative. With a goal of 90, a false component at -92 dB passes and one at
        // -85 dB fails.
        const bool ok = -r.falseDb >= c.goalDb && std::fabs(levelError) <= 0.5;
        std::printf(
            "  %5d Hz -> 48 kHz, %5.0f Hz tone: false %6.1f dB (at %5.0f Hz; goal %.0f), level %+.3f dB (goal "
            "0.5)%s\n",
            c.rate, c.hz, r.falseDb, r.falseHz, -c.goalDb, levelError, ok ? "" : "  MISSED");
    }
}

void LoadTime() {
    const char* env = std::getenv("SORVIK_BENCH_MEDIA");
    const std::string folder = env != nullptr ? env : std::string(SORVIK_BUILD_DIR) + "/bench_media";
    const std::string song = folder + "/song_3min.ogg";
    if (!std::filesystem::exists(song)) {
        const std::string command =
            std::string(SORVIK_SOURCE_DIR) + "/tools/media/make_bench_media.sh '" + folder + "' >/dev/null 2>&1";
        // A nonzero exit or no song afterwards skips the load-time part only; the tone results
        // stand.
        if (std::system(command.c_str()) != 0 || !std::filesystem::exists(song)) {
            std::printf("No 3-minute song (tools/media/make_bench_media.sh needs ffmpeg): load time skipped\n");
            return;
        }
    }
    // Decoding alone and loading through the kit (decoding and converting to 48 kHz) alternate, so
    // that other load on the machine falls on both alike; medians of each.
    std::vector<double> decode, load;
    for (int i = 0; i < 7; ++i) {
        double t = Now();
        kit::SoundDecodeResult r = kit::DecodeSoundFile(song);
        decode.push_back(Now() - t);
        // A song that does not decode ends the measurement with nothing printed.
        if (!r.pcm) return;
        t = Now();
        SoundHandle h = LoadSoundFile(song.c_str(), 3, -1);
        load.push_back(Now() - t);
        ReleaseHandle(h, 0);
    }
    std::sort(decode.begin(), decode.end());
    std::sort(load.begin(), load.end());
    // After sorting, index size/2 picks the middle of the seven runs (index 3).
    const double d = decode[decode.size() / 2], l = load[load.size() / 2];
    std::printf("Loading a 3-minute 44.1 kHz Ogg Vorbis song:\n");
    std::printf("  baseline: decoding alone                %8.1f ms\n", d * 1000);
    // For example, 400 ms decoding and 470 ms loading give 1.175x, within the 1.20x goal.
    std::printf("  loading, converted to 48 kHz            %8.1f ms  %6.3fx  (goal <= 1.20x)%s\n", l * 1000, l / d,
                l / d <= 1.2 ? "" : "  MISSED");
}

}  // namespace

int main() {
    Tones();
    LoadTime();
    // The exit code is 0 even when a goal is MISSED; only the printed report shows it.
    return 0;
}
