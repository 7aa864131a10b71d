// An audio backend that mixes into memory on the game clock instead of playing:
// what the window's mixer would play, through the same gain ramps, headroom and
// limiter (mix.h), as the game's frames pass. It lets a headless run be
// listened to by numbers (tests, measurements). Only a test or an explicit
// request makes one: it decodes the clips through the media library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mix.h"

namespace bw {

class OfflineAudio : public AudioBackend {
public:
    // Decodes a clip file into 16-bit frames of mix::kFrameChannels samples at mix::kRate.
    using Decoder = std::function<bool(const std::string& path, std::vector<std::int16_t>& frames, std::string& error)>;

    explicit OfflineAudio(Decoder decode);
    ~OfflineAudio() override;

    void Play(AudioSource& s) override;
    void Stop(AudioSource& s) override;
    void Update(float dt, float realDt, const std::vector<AudioSource*>& sources) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void HoldEffects(bool held) override { held_ = held; }
    // The game quits: the output fades out over mix::kQuitFadeSeconds, mixed at once.
    void Close();

    // The mix so far: frames of mix::kFrameChannels samples, interleaved, at mix::kRate.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    long frames() const { return static_cast<long>(samples_.size()) / mix::kFrameChannels; }
    // For each frame: how far, as a share of full scale, the clips playing there
    // step from their own previous sample at the level they are heard. A step
    // of the mix within that is the clips' own sound; beyond it, it is a click
    // made by the mixing (a hard start or stop, a jump of volume). Within 2 ms
    // of a loop's seam, its own step is the largest the clip makes 2 to 10 ms
    // from either end: a jump across the seam, or an edge padded with zeros,
    // is a click of the loop's.
    const std::vector<float>& clipSteps() const { return clipSteps_; }
    // How many sounds are sounding now (fading ones included).
    int voices() const { return static_cast<int>(voices_.size()); }
    // How many of them are heard now (not faded all the way out, nor held silent).
    int heard() const;
    // The first clip that could not be decoded, with the reason; "" when none.
    const std::string& error() const { return error_; }

private:
    struct Voice;
    struct Clip;
    Decoder decode_;
    std::vector<std::unique_ptr<Clip>> clips_;
    std::vector<std::unique_ptr<Voice>> voices_;
    mix::Limiter limiter_;
    mix::OutputFade fade_;
    std::vector<std::int16_t> samples_;
    std::vector<float> clipSteps_;
    double pending_ = 0;  // frames owed to the mix by the clock, not yet made
    bool paused_ = false;
    bool held_ = false;
    std::string error_;

    const Clip* Find(const AudioSource& s);
    Voice* Owned(const AudioSource& s);
    void Release(AudioSource& s, bool stop);
    void Render(int frames);
};

}  // namespace bw
