/*
 * Measures 16-bit interleaved sound: the loudness of overlapping windows, their gated mean, and
 * the peaks at and between samples. Blocks filters each channel, sums the squares frame by frame
 * and turns the mean of each window into LUFS, which Integrated then gates and averages. The peak
 * functions work on the unweighted samples instead. Nothing is kept between calls, and input with
 * nothing to measure gives kSilence or an empty list.
 */
#include "platform/audio/loudness.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bw::loudness {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A second-order filter whose coefficients are already divided by a0. The order in Run matters: z1
// takes the old z2 before z2 is replaced.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K weighting (a high shelf for the head, a high pass
// for what the ear barely hears), made for any rate from their analogue shapes.
Biquad Shelf(int rate) {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    // The tangent warps the corner frequency in advance, so that it stays at f0 after the bilinear
    // transform whatever the rate.
    double k = std::tan(kPi * f0 / rate), vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Biquad HighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(kPi * f0 / rate);
    double a0 = 1 + k / q + k * k;
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// Zero power has no logarithm, so it maps to kSilence; a mean square of 1 gives -0.691.
float Lufs(double meanSquare) { return meanSquare > 0 ? static_cast<float>(-0.691 + 10 * std::log10(meanSquare)) : kSilence; }

}  // namespace

std::vector<float> Blocks(const std::int16_t* samples, long frames, int channels, int rate, float window) {
    std::vector<float> out;
    if (frames <= 0 || channels <= 0 || rate <= 0) return out;
    // K-weighted squares summed over the channels, frame by frame.
    std::vector<double> power(static_cast<size_t>(frames), 0.0);
    for (int c = 0; c < channels; ++c) {
        // Each channel starts with fresh filters, since their memory must not leak from one
        // channel into the next.
        Biquad shelf = Shelf(rate), pass = HighPass(rate);
        for (long f = 0; f < frames; ++f) {
            double y = pass.Run(shelf.Run(samples[f * channels + c] / 32768.0));
            power[static_cast<size_t>(f)] += y * y;
        }
    }
    long length = std::max(1L, std::lround(window * rate)), hop = std::max(1L, static_cast<long>(rate) / 10);
    // Running totals: sum[i] is the power of the first i frames, so a window of any length costs
    // one subtraction.
    std::vector<double> sum(static_cast<size_t>(frames) + 1, 0.0);
    for (long f = 0; f < frames; ++f) sum[static_cast<size_t>(f) + 1] = sum[static_cast<size_t>(f)] + power[static_cast<size_t>(f)];
    // Only whole windows count. At 44100 Hz the default window is 17640 frames and the hop 4410,
    // so one second gives 7 blocks and a sound shorter than the window none.
    for (long at = 0; at + length <= frames; at += hop)
        out.push_back(Lufs((sum[static_cast<size_t>(at + length)] - sum[static_cast<size_t>(at)]) / static_cast<double>(length)));
    return out;
}

float Integrated(const std::vector<float>& blocks) {
    // Averages power rather than decibels by undoing Lufs for each block over the gate: blocks at
    // -20 and -30 average to about -22.6, not -25.
    auto mean = [&](float gate) {
        double s = 0;
        long n = 0;
        for (float b : blocks)
            if (b > gate) {
                s += std::pow(10.0, (b + 0.691) / 10.0);
                ++n;
            }
        return n ? Lufs(s / static_cast<double>(n)) : kSilence;
    };
    float ungated = mean(-70.0f);
    if (ungated <= kSilence) return kSilence;
    return mean(ungated - 10.0f);
}

float Integrated(const std::int16_t* samples, long frames, int channels, int rate) {
    return Integrated(Blocks(samples, frames, channels, rate));
}

float TruePeak(const std::int16_t* samples, long frames, int channels) {
    // 4x oversampled by a windowed sinc of 12 taps each side.
    constexpr int kTaps = 12, kPhases = 4;
    std::array<std::array<double, 2 * kTaps>, kPhases> h{};
    for (int p = 0; p < kPhases; ++p)
        for (int i = 0; i < 2 * kTaps; ++i) {
            // Phase p looks p/4 of a frame before frame f, with the taps running from frame f + 11
            // back to f - 12.
            double t = (i - kTaps + 1) - static_cast<double>(p) / kPhases;  // distance from the point wanted
            double sinc = t == 0 ? 1 : std::sin(kPi * t) / (kPi * t);
            double w = 0.5 + 0.5 * std::cos(kPi * t / kTaps);  // Hann, over +-kTaps
            h[static_cast<size_t>(p)][static_cast<size_t>(i)] = sinc * w;
        }
    double peak = 0;
    for (int c = 0; c < channels; ++c)
        for (long f = 0; f < frames; ++f) {
            peak = std::max(peak, std::fabs(samples[f * channels + c] / 32768.0));
            // Phase 0 would be the sample itself, which is already counted above.
            for (int p = 1; p < kPhases; ++p) {
                double v = 0;
                for (int i = 0; i < 2 * kTaps; ++i) {
                    long at = f - (i - kTaps + 1);
                    // Frames beyond either end count as silence.
                    if (at >= 0 && at < frames) v += h[static_cast<size_t>(p)][static_cast<size_t>(i)] * samples[at * channels + c];
                }
                peak = std::max(peak, std::fabs(v / 32768.0));
            }
        }
    return peak > 0 ? static_cast<float>(20 * std::log10(peak)) : kSilence;
}

float SamplePeak(const std::int16_t* samples, long frames, int channels) {
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (long i = 0; i < frames * channels; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak > 0 ? static_cast<float>(20 * std::log10(peak / 32768.0)) : kSilence;
}

}  // namespace bw::loudness
