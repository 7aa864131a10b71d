/*
 * Shapes 16-bit frames in place on their way through the mix: a gain ramp and pan for each sound,
 * a saturating sum, a limiter and a closing fade. A sound is set up with Start and SetPan, then
 * Apply moves its gain and pan on frame by frame. Apply scales by kHeadroom and Limiter undoes it,
 * so the two must change together. Gains carry over between calls, so the size of a block does not
 * alter a ramp.
 */
#include "platform/audio/mix.h"

#include <algorithm>
#include <cmath>

namespace bw::mix {

namespace {
// NaN and infinities become 0 here; clamp alone would let a NaN through into the gain.
float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }
}  // namespace

void GainRamp::Start(float target, float seconds) {
    gain_ = 0;
    target_ = Clamp01(target);
    seconds_ = std::isfinite(seconds) && seconds > 0 ? seconds : kRampSeconds;
    placed_ = false;
}

void GainRamp::SetPan(float pan) {
    panTarget_ = std::clamp(std::isfinite(pan) ? pan : 0.0f, -1.0f, 1.0f);
    if (!placed_) pan_ = panTarget_;
    placed_ = true;
}

void PanGains(float pan, float& left, float& right) {
    constexpr float kQuarterPi = 0.785398163f;
    // Turns -1..1 into a quarter circle: the centre is 45 degrees and gives 1 on both sides, hard
    // right gives 0 and about 1.41.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * kQuarterPi;
    left = std::sqrt(2.0f) * std::cos(angle);
    right = std::sqrt(2.0f) * std::sin(angle);
}

OutputFade::OutputFade(int rate) : step_(1.0f / (kQuitFadeSeconds * static_cast<float>(rate > 0 ? rate : kRate))) {}

void OutputFade::Process(std::int16_t* samples, int frames, int channels) {
    if (!closing_) return;
    for (int f = 0; f < frames; ++f) {
        gain_ = std::max(0.0f, gain_ - step_);
        std::int16_t* frame = samples + static_cast<long>(f) * channels;
        for (int c = 0; c < channels; ++c) frame[c] = Scale(frame[c], gain_);
    }
}

void GainRamp::SetTarget(float target) { target_ = Clamp01(target); }

float GainRamp::Next(int rate) {
    // At 44100 Hz a 5 ms swing moves 1/220.5 a frame, so 0 to 1 takes 221 frames. The min and max
    // below land exactly on the target, which Silent needs for its comparison with 0.
    float step = 1.0f / (seconds_ * static_cast<float>(rate > 0 ? rate : kRate));
    if (gain_ < target_) gain_ = std::min(target_, gain_ + step);
    else if (gain_ > target_) gain_ = std::max(target_, gain_ - step);
    return gain_;
}

void GainRamp::Apply(std::int16_t* samples, int frames, int channels, int rate) {
    float glide = 2.0f / (kPanGlideSeconds * static_cast<float>(rate > 0 ? rate : kRate));
    for (int f = 0; f < frames; ++f) {
        float g = Next(rate) * kHeadroom;
        std::int16_t* frame = samples + static_cast<long>(f) * channels;
        if (channels == 2 && (pan_ != 0 || panTarget_ != 0)) {
            // A pan placed at once already equals its target, so gainsAt_ is what shows that its
            // channel gains are still to be worked out.
            if (pan_ != panTarget_ || pan_ != gainsAt_) {
                pan_ = pan_ < panTarget_ ? std::min(panTarget_, pan_ + glide) : std::max(panTarget_, pan_ - glide);
                PanGains(pan_, left_, right_);
                gainsAt_ = pan_;
            }
            frame[0] = Scale(frame[0], g * left_);
            frame[1] = Scale(frame[1], g * right_);
        } else {
            for (int c = 0; c < channels; ++c) frame[c] = Scale(frame[c], g);
        }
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
        // A summed sample of 16384 peaks at about 2.0 after the make-up, so the gain drops to 0.42
        // in that same frame.
        if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
        for (int c = 0; c < channels; ++c) frame[c] = Scale(frame[c], kMakeUp * gain_);
    }
}

void AddSaturated(std::int16_t* dst, const std::int16_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        // Added as int, so 30000 + 10000 is held at 32767 instead of wrapping round to a negative
        // value.
        int v = dst[i] + src[i];
        dst[i] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
    }
}

std::int16_t Scale(std::int16_t sample, float gain) {
    long v = std::lround(static_cast<float>(sample) * gain);
    return static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
}

}  // namespace bw::mix
