/*
 * Shapes 16-bit sample buffers in place for the sound mix. A GainRamp scales each sound down to
 * the headroom before AddSaturated sums them, and a Limiter then undoes the headroom on the sum.
 * Both keep their gain between calls, so consecutive blocks of one stream must go through the same
 * object in order.
 */
#include "platform/audio/mix.h"

#include <algorithm>
#include <cmath>

namespace bw::mix {

namespace {
// NaN and infinity become 0 here, since clamp would hand a NaN straight back.
float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }
}  // namespace

void GainRamp::Start(float target) {
    gain_ = 0;
    target_ = Clamp01(target);
}

void GainRamp::SetTarget(float target) { target_ = Clamp01(target); }

float GainRamp::Next(int rate) {
    // At 44100 frames a second the ramp spans 220.5 frames, so each step is about 0.0045.
    float step = 1.0f / (kRampSeconds * static_cast<float>(rate > 0 ? rate : kRate));
    // Clamping to the target lands on it exactly, which Silent() needs for its comparison with 0.
    if (gain_ < target_) gain_ = std::min(target_, gain_ + step);
    else if (gain_ > target_) gain_ = std::max(target_, gain_ - step);
    return gain_;
}

void GainRamp::Apply(std::int16_t* samples, int frames, int channels, int rate) {
    for (int f = 0; f < frames; ++f) {
        float g = Next(rate) * kHeadroom;
        std::int16_t* frame = samples + static_cast<long>(f) * channels;
        for (int c = 0; c < channels; ++c) frame[c] = Scale(frame[c], g);
    }
}

Limiter::Limiter(int rate)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(rate > 0 ? rate : kRate)))) {}

void Limiter::Process(std::int16_t* samples, int frames, int channels) {
    constexpr float kMakeUp = 1.0f / kHeadroom;
    constexpr float kFull = 32767.0f;
    for (int f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + static_cast<long>(f) * channels;
        float peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c] * kMakeUp / kFull));
        // Back toward 1 smoothly; down at once to what keeps this frame's peak
        // at the ceiling (the peak is reached gradually by the wave itself, so
        // the output follows it up to the ceiling without a jump).
        gain_ += (1.0f - gain_) * release_;
        // A sample of 16384 counts as a peak of about 2 after make-up, so the gain drops to about
        // 0.445.
        if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
        for (int c = 0; c < channels; ++c) frame[c] = Scale(frame[c], kMakeUp * gain_);
    }
}

void AddSaturated(std::int16_t* dst, const std::int16_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        int v = dst[i] + src[i];
        dst[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
    }
}

std::int16_t Scale(std::int16_t sample, float gain) {
    long v = std::lround(static_cast<float>(sample) * gain);
    return static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
}

}  // namespace bw::mix
