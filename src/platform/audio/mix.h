// The arithmetic of the game's sound mix, the same in every audio backend: the
// window's (SDL_mixer) and the offline one that tests listen to.
//
// Each playing sound has a gain that moves toward its source's volume along a
// straight ramp, so nothing starts, stops or changes volume with a click: a few
// milliseconds for a short sound, a fifth of a second for a loop (a fire, a
// machine) and a long sound, which fade in and out rather than start and stop.
// Each sound is placed a little left or right by where its object is on the
// screen (equal power: a sound is as loud anywhere). Each sound enters the sum at a fixed headroom below full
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
constexpr float kLoopFadeSeconds = 0.2f;  // the same for a loop or a long sound
constexpr float kLongSoundSeconds = 1.0f; // a one-shot longer than this fades as a loop
constexpr float kQuitFadeSeconds = 0.05f; // the whole output fading out as the game quits
constexpr float kPanWidth = 0.35f;     // how far to its side a sound at the screen's edge is placed (1: all the way)
constexpr float kPanGlideSeconds = 0.05f;  // how long a pan across the whole width takes
constexpr float kHeadroom = 0.25f;     // each sound's share of full scale in the sum (-12 dB)
constexpr float kCeiling = 0.84f;      // the limiter's output never goes above this (-1.5 dBFS: under -1 dBTP between samples)
// The music's bus sits 3 dB over the effects': the music at its full volume of
// 0.5 enters the mix at 0.71 of an effect at 1, under the chimes and the
// machines but no longer buried by them.
constexpr float kMusicBus = 1.42f;
constexpr float kReleaseSeconds = 0.12f;  // how fast the limiter's gain comes back up

// The gain of one playing sound.
class GainRamp {
public:
    // A new sound: silent, on its way up to `target`; every swing of the whole
    // 0..1 of its gain takes `seconds`.
    void Start(float target, float seconds = kRampSeconds);
    void SetTarget(float target);
    // Where the sound is placed: -1 left, 1 right (it glides there); the first
    // call after Start places it at once.
    void SetPan(float pan);
    float pan() const { return pan_; }
    // The larger of the pan's two channel gains now (1 in the middle).
    float panPeak() const { return left_ > right_ ? left_ : right_; }
    float gain() const { return gain_; }
    float target() const { return target_; }
    // Faded all the way out, and meant to be.
    bool Silent() const { return gain_ == 0 && target_ == 0; }
    // Scales `frames` frames of `channels` samples in place by the gain and the
    // headroom (and a stereo pair by the pan), moving the gain along the ramp
    // frame by frame.
    void Apply(std::int16_t* samples, int frames, int channels, int rate);
    // The gain one frame further on (what Apply uses for its next frame).
    float Next(int rate);

private:
    float gain_ = 0;
    float target_ = 0;
    float seconds_ = kRampSeconds;
    float pan_ = 0, panTarget_ = 0;
    float gainsAt_ = 0, left_ = 1, right_ = 1;  // the pan's channel gains, worked out at gainsAt_
    bool placed_ = false;
};

// The gains of the left and right channel of a sound placed at `pan` (-1..1),
// each 1 at the centre, their squares always summing to 2.
void PanGains(float pan, float& left, float& right);

// The last few milliseconds of the game's sound: once closed, the whole output
// fades to silence over kQuitFadeSeconds and stays silent.
class OutputFade {
public:
    explicit OutputFade(int rate = kRate);
    void Close() { closing_ = true; }
    bool Silent() const { return gain_ <= 0; }
    void Process(std::int16_t* samples, int frames, int channels);

private:
    float gain_ = 1;
    float step_;
    bool closing_ = false;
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
