// The arithmetic of the game's sound mix, the same in every audio backend: the
// window's (SDL_mixer) and the offline one that tests listen to.
//
// Each playing sound has a gain that moves toward its source's volume along a
// straight ramp a few milliseconds long, so nothing starts, stops or changes
// volume with a click. Each sound enters the sum at a fixed headroom below full
// scale, so even several loud sounds at once never saturate the sum; the
// limiter then brings the sum back up and holds its peaks under a ceiling with
// a smooth gain, never by clipping. Pure code on 16-bit interleaved frames: no
// sound library is needed here.
#pragma once

#include <cstdint>

namespace bw::mix {

constexpr int kRate = 44100;           // frames a second of the offline mix
constexpr int kFrameChannels = 2;      // samples a frame of the offline mix
constexpr float kRampSeconds = 0.005f; // how long a gain swing of the whole 0..1 takes
constexpr float kHeadroom = 0.25f;     // each sound's share of full scale in the sum (-12 dB)
constexpr float kCeiling = 0.89f;      // the limiter's output never goes above this (about -1 dBFS)
constexpr float kReleaseSeconds = 0.12f;  // how fast the limiter's gain comes back up

// The gain of one playing sound.
class GainRamp {
public:
    // A new sound: silent, on its way up to `target`.
    void Start(float target);
    void SetTarget(float target);
    float gain() const { return gain_; }
    float target() const { return target_; }
    // Faded all the way out, and meant to be.
    bool Silent() const { return gain_ == 0 && target_ == 0; }
    // Scales `frames` frames of `channels` samples in place by the gain and the
    // headroom, moving the gain along the ramp frame by frame.
    void Apply(std::int16_t* samples, int frames, int channels, int rate);
    // The gain one frame further on (what Apply uses for its next frame).
    float Next(int rate);

private:
    float gain_ = 0;
    float target_ = 0;
};

// The last stage: makes the sum (of sounds at the headroom) up to full level
// and keeps its peaks under the ceiling.
class Limiter {
public:
    explicit Limiter(int rate = kRate);
    void Process(std::int16_t* samples, int frames, int channels);
    // The gain the limiter applies now, on top of the make-up (1 while it rests).
    float gain() const { return gain_; }

private:
    float gain_ = 1;
    float release_;  // share of the distance back to 1 recovered each frame
};

// Adds `count` samples of `src` to `dst`, saturating at the 16-bit range as the
// mixer's own sum does.
void AddSaturated(std::int16_t* dst, const std::int16_t* src, int count);

// A sample value scaled and rounded back into the 16-bit range.
std::int16_t Scale(std::int16_t sample, float gain);

}  // namespace bw::mix
