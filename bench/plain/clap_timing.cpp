// Clap timing through a real sound server: without arguments it runs bench/clap_timing.sh,
// which starts a private PulseAudio with a null sink, plays a pattern whose music holds a tone
// on every beat in its left channel (and a note on every beat) in the real program, records the
// sink's monitor and hands the recording back here.
//   bench_clap_timing make FOLDER          the pattern and its music
//   bench_clap_timing onsets RAW CLAP WAV  clap onset minus tone onset, against the goals
//   bench_clap_timing clipped RAW          full-scale samples in a recording
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kBpm = 120;
constexpr int kMeasures = 16;

void Put(std::string& d, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d += char((v >> (8 * i)) & 0xFF);
}

// Music: 30 ms of 1 kHz in the left channel at every beat, the right channel silent, so that the
// clap (the same on both sides) is alone on the right and the tone is left minus right.
int Make(const std::string& folder) {
    const int beats = kMeasures * 4;
    const int frames = int((beats + 4) * 60.0 / kBpm * kRate);
    std::vector<std::int16_t> lr(2 * std::size_t(frames), 0);
    for (int b = 0; b < beats; ++b) {
        const int at = int(std::lround(b * 60.0 / kBpm * kRate));
        for (int i = 0; i < kRate * 30 / 1000; ++i) {
            lr[2 * std::size_t(at + i)] = std::int16_t(std::lround(16000 * std::sin(2 * M_PI * 1000.0 * i / kRate)));
        }
    }
    std::string d = "RIFF";
    Put(d, 36 + std::uint32_t(lr.size() * 2), 4);
    d += "WAVEfmt ";
    Put(d, 16, 4);
    Put(d, 1, 2);
    Put(d, 2, 2);
    Put(d, kRate, 4);
    Put(d, kRate * 4, 4);
    Put(d, 4, 2);
    Put(d, 16, 2);
    d += "data";
    Put(d, std::uint32_t(lr.size() * 2), 4);
    d.append(reinterpret_cast<const char*>(lr.data()), lr.size() * 2);
    std::ofstream(folder + "/beats.wav", std::ios::binary) << d;
    std::ofstream ksq(folder + "/beats.ksq", std::ios::binary);
    ksq << "#title:Beats\r\n#bpm:120\r\n#offset:0\r\n#bgm:beats.wav\r\n";
    for (int m = 1; m <= kMeasures; ++m) {
        char line[64];
        std::snprintf(line, sizeof line, "#p:%03d:1:11110\r\n", m);
        ksq << line;
    }
    return 0;
}

std::vector<std::int16_t> ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// Where each sound starts: the first sample above a tenth of the loudest, once 200 ms have
// passed since the previous start. In seconds.
std::vector<double> Onsets(const std::vector<double>& x, int rate) {
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    std::vector<double> out;
    long last = -rate;
    for (long i = 0; i < long(x.size()); ++i) {
        if (std::fabs(x[std::size_t(i)]) > 0.1 * peak && i - last > rate / 5) {
            out.push_back(double(i) / rate);
            last = i;
        } else if (std::fabs(x[std::size_t(i)]) > 0.1 * peak) {
            last = i;
        }
    }
    return out;
}

// The same rule on a sound file's own first onset (16-bit mono or stereo WAVE, first channel).
double FirstOnset(const std::string& wav) {
    std::ifstream in(wav, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t p = 12;
    int channels = 1, rate = 44100;
    while (p + 8 <= b.size()) {
        std::uint32_t size;
        std::memcpy(&size, b.data() + p + 4, 4);
        if (b.compare(p, 4, "fmt ") == 0) {
            channels = static_cast<unsigned char>(b[p + 10]);
            std::memcpy(&rate, b.data() + p + 12, 4);
        } else if (b.compare(p, 4, "data") == 0) {
            std::vector<double> x;
            for (std::size_t i = p + 8; i + 2 <= p + 8 + size && i + 2 <= b.size(); i += 2 * std::size_t(channels)) {
                std::int16_t v;
                std::memcpy(&v, b.data() + i, 2);
                x.push_back(v);
            }
            std::vector<double> on = Onsets(x, rate);
            return on.empty() ? 0 : on[0];
        }
        p += 8 + size + (size & 1);
    }
    return 0;
}

int Analyse(const std::string& raw, const std::string& clapWav, const std::string& musicWav, int notes) {
    const int rate = 48000;
    const std::vector<std::int16_t> s = ReadRaw(raw);
    std::vector<double> tone(s.size() / 2), clap(s.size() / 2);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        clap[i] = s[2 * i + 1];
        tone[i] = double(s[2 * i]) - s[2 * i + 1];
    }
    const std::vector<double> tones = Onsets(tone, rate), claps = Onsets(clap, rate);
    // Where each file's own sound crosses the same threshold, taken off both.
    const double clapOwn = FirstOnset(clapWav), toneOwn = FirstOnset(musicWav);
    std::vector<double> d;
    for (double c : claps) {
        auto near = std::min_element(tones.begin(), tones.end(),
                                     [&](double a, double b) { return std::fabs(a - c) < std::fabs(b - c); });
        if (near != tones.end() && std::fabs(*near - c) < 0.2) d.push_back(((c - clapOwn) - (*near - toneOwn)) * 1000);
    }
    if (d.empty()) {
        std::printf("    no claps found (%zu tones)\n", tones.size());
        return 1;
    }
    std::vector<double> sorted = d;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<double> spread;
    for (double v : d) spread.push_back(std::fabs(v - median));
    std::sort(spread.begin(), spread.end());
    const double p95 = spread[std::min(spread.size() - 1, std::size_t(std::ceil(0.95 * double(spread.size()))) - 1)];
    const bool ok = std::fabs(median) <= 2.0 && p95 <= 1.5 && int(claps.size()) == notes;
    std::printf(
        "    claps %zu of %d notes, tones %zu; clap - tone: median %+.3f ms (goal within 2), 95%% within %.3f ms "
        "of it (goal 1.5), range %+.3f..%+.3f%s\n",
        claps.size(), notes, tones.size(), median, p95, sorted.front(), sorted.back(), ok ? "" : "  MISSED");
    return 0;
}

int Clipped(const std::string& raw) {
    const std::vector<std::int16_t> s = ReadRaw(raw);
    long clipped = 0;
    int peak = 0;
    for (std::int16_t v : s) {
        clipped += v >= 32767 || v <= -32767;
        peak = std::max(peak, std::abs(int(v)));
    }
    std::printf("    full-scale samples over the demo with claps: %ld (goal 0), peak %.2f dBFS, %.1f s recorded%s\n",
                clipped, 20 * std::log10(std::max(peak, 1) / 32768.0), double(s.size()) / 2 / 48000,
                clipped == 0 ? "" : "  MISSED");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "make") return Make(argv[2]);
    if (argc >= 5 && std::string(argv[1]) == "onsets") return Analyse(argv[2], argv[3], argv[4], kMeasures * 4);
    if (argc >= 3 && std::string(argv[1]) == "clipped") return Clipped(argv[2]);
    const std::string command =
        std::string("bash '") + SORVIK_SOURCE_DIR + "/bench/clap_timing.sh' '" + SORVIK_BUILD_DIR + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
