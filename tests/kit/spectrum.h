// Spectrum measures for the resampler's tests and benchmark: how far below a tone everything
// else lies, and the tone's own level.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace spectrum {

// In-place radix-2 FFT; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * M_PI / double(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

inline double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

struct ToneReport {
    double toneDb = -999;   // the tone's level against a full-scale sine
    double falseDb = -999;  // the strongest other component, against the tone
    double falseHz = 0;
};

// `x`: a mono signal at `rate` holding a sine of `hz`; `n` samples (a power of two) are taken
// from its middle. A Kaiser window (beta 20) keeps the window's own leakage far below 150 dB.
inline ToneReport MeasureTone(const std::vector<double>& x, int rate, double hz, std::size_t n = 65536) {
    ToneReport r;
    if (x.size() < n) return r;
    const std::size_t first = (x.size() - n) / 2;
    const double beta = 20;
    std::vector<std::complex<double>> a(n);
    double windowSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * double(i) / double(n - 1) - 1.0;
        const double w = BesselI0(beta * std::sqrt(std::max(0.0, 1 - t * t))) / BesselI0(beta);
        windowSum += w;
        a[i] = x[first + i] * w;
    }
    Fft(a);
    std::vector<double> power(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) power[k] = std::norm(a[k]);
    const double binHz = double(rate) / double(n);
    const auto toneBin = static_cast<std::size_t>(std::lround(hz / binHz));
    // The main lobe of this window spans about +-7 bins; its energy is the tone's.
    const std::size_t lobe = 10;
    double tone = 0;
    for (std::size_t k = toneBin > lobe ? toneBin - lobe : 0; k <= std::min(n / 2 - 1, toneBin + lobe); ++k)
        tone += power[k];
    // A full-scale sine of amplitude 1 gives |X| = windowSum / 2 at its bin; sum the lobe's power
    // against the same window's lobe power for amplitude 1 (its energy sum over the lobe).
    double windowEnergy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2.0 * double(i) / double(n - 1) - 1.0;
        const double w = BesselI0(beta * std::sqrt(std::max(0.0, 1 - t * t))) / BesselI0(beta);
        windowEnergy += w * w;
    }
    // Parseval: a sine of amplitude A puts A^2/4 * n * sum(w^2) into each half's lobe.
    const double fullScaleLobe = 0.25 * double(n) * windowEnergy;
    r.toneDb = 10 * std::log10(tone / fullScaleLobe);
    // Any other component: the largest lobe elsewhere, summed the same way. Below 20 Hz the
    // window's own DC lobe and the signal's offset are no false tones.
    const auto lowest = static_cast<std::size_t>(20 / binHz) + lobe;
    double worst = 0;
    std::size_t worstBin = 0;
    for (std::size_t k = lowest; k + lobe < n / 2; ++k) {
        if (k + 2 * lobe >= toneBin && k <= toneBin + 2 * lobe) continue;
        double lobePower = 0;
        for (std::size_t j = k - lobe; j <= k + lobe; ++j) lobePower += power[j];
        if (lobePower > worst) {
            worst = lobePower;
            worstBin = k;
        }
    }
    r.falseDb = worst > 0 ? 10 * std::log10(worst / tone) : -999;
    r.falseHz = double(worstBin) * binHz;
    (void)windowSum;
    return r;
}

}  // namespace spectrum
