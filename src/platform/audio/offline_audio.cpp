#include "platform/audio/offline_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_source.h"

namespace bw {

struct OfflineAudio::Clip {
    std::string path;
    std::vector<std::int16_t> samples;  // empty when it could not be decoded
    // The largest step the clip makes near its seam but clear of it (2 to 10 ms
    // from either end): how far it may step at a loop's wrap as its own sound.
    int seamStep = 0;
};

namespace {
constexpr long kSeamFrames = mix::kRate / 500;  // 2 ms either side of a loop's seam
constexpr long kNearFrames = mix::kRate / 100;  // out to 10 ms

int SeamStep(const std::vector<std::int16_t>& pcm) {
    constexpr int kC = mix::kFrameChannels;
    long n = static_cast<long>(pcm.size()) / kC;
    int step = 0;
    auto at = [&](long f, int c) { return pcm[static_cast<size_t>(f * kC + c)]; };
    for (long k = kSeamFrames; k < kNearFrames && k + 1 < n; ++k)
        for (int c = 0; c < kC; ++c)
            step = std::max({step, std::abs(at(k + 1, c) - at(k, c)), std::abs(at(n - 1 - k, c) - at(n - 2 - k, c))});
    return step;
}
}  // namespace

// One sound on its way through the mix; it outlives its source while it fades.
struct OfflineAudio::Voice {
    AudioSource* owner = nullptr;  // nullptr once let go
    const Clip* clip = nullptr;
    size_t frame = 0;   // the next frame of the clip to play
    bool loop = false;
    bool music = false;
    bool wrapped = false;  // a loop that has gone round at least once
    bool fading = false;   // stopped: fading out, gone once silent
    bool ended = false;    // played to the end of its clip, or faded out
    mix::GainRamp ramp;
};

OfflineAudio::OfflineAudio(Decoder decode) : decode_(std::move(decode)) {}
OfflineAudio::~OfflineAudio() = default;

const OfflineAudio::Clip* OfflineAudio::Find(const AudioSource& s) {
    if (!s.clip) return nullptr;
    const std::string& path = s.clip.asset->path;
    for (const auto& c : clips_)
        if (c->path == path) return c->samples.empty() ? nullptr : c.get();
    auto c = std::make_unique<Clip>();
    c->path = path;
    std::string why;
    if (!decode_ || !decode_(path, c->samples, why)) {
        c->samples.clear();
        if (error_.empty()) error_ = why.empty() ? path + ": cannot be decoded" : why;
    }
    c->samples.resize(c->samples.size() - c->samples.size() % mix::kFrameChannels);
    c->seamStep = SeamStep(c->samples);
    clips_.push_back(std::move(c));
    return clips_.back()->samples.empty() ? nullptr : clips_.back().get();
}

OfflineAudio::Voice* OfflineAudio::Owned(const AudioSource& s) {
    for (auto& v : voices_)
        if (v->owner == &s) return v.get();
    return nullptr;
}

void OfflineAudio::Release(AudioSource& s, bool stop) {
    if (Voice* v = Owned(s)) {
        if (stop) {
            v->fading = true;
            v->ramp.SetTarget(0);  // over the sound's own fade
        }
        v->owner = nullptr;
    }
    s.channel = -1;
}

void OfflineAudio::Play(AudioSource& s) {
    Release(s, true);
    const Clip* clip = Find(s);
    if (!clip) return;
    auto v = std::make_unique<Voice>();
    v->owner = &s;
    v->clip = clip;
    v->loop = s.loop;
    v->music = s.music;
    v->ramp.Start(held_ && !s.music ? 0.0f : s.MixVolume(), s.FadeSeconds());
    v->ramp.SetPan(s.pan);
    voices_.push_back(std::move(v));
    s.channel = 0;
}

void OfflineAudio::Stop(AudioSource& s) { Release(s, true); }

int OfflineAudio::heard() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return !v->ended && v->ramp.gain() > 0; }));
}

void OfflineAudio::Close() {
    fade_.Close();
    Render(static_cast<int>(mix::kQuitFadeSeconds * mix::kRate) + 1);
}

void OfflineAudio::Update(float dt, float realDt, const std::vector<AudioSource*>& sources) {
    if (paused_) return;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->ended && !v->owner; }),
                  voices_.end());
    for (AudioSource* s : sources) {
        if (!s->isPlaying()) {
            Release(*s, false);
            continue;
        }
        Voice* v = Owned(*s);
        if (v) {
            v->ramp.SetTarget(held_ && !v->music ? 0.0f : s->MixVolume());
            v->ramp.SetPan(s->pan);
        }
        s->AdvanceClock(dt);
        if (!s->isPlaying()) {
            Release(*s, v && v->loop);
        } else if (v && v->ended) {
            Release(*s, false);
            s->MarkFinished();
        }
    }
    // Voices let go of while held fade out all the same.
    if (held_)
        for (auto& v : voices_)
            if (!v->music) v->ramp.SetTarget(0);
    pending_ += static_cast<double>(realDt) * mix::kRate;
    int n = static_cast<int>(std::floor(pending_));
    pending_ -= n;
    if (n > 0) Render(n);
}

void OfflineAudio::Render(int frames) {
    constexpr int kC = mix::kFrameChannels;
    constexpr float kFull = 32768.0f;
    std::vector<std::int16_t> sum(static_cast<size_t>(frames) * kC, 0);
    std::vector<float> steps(static_cast<size_t>(frames), 0.0f);
    std::int16_t frame[kC];
    for (auto& vp : voices_) {
        Voice& v = *vp;
        const std::vector<std::int16_t>& pcm = v.clip->samples;
        size_t length = pcm.size() / kC;
        for (int f = 0; f < frames && !v.ended; ++f) {
            if (held_ && !v.music && v.ramp.Silent()) break;  // held still under an ad
            if (v.frame >= length) {
                if (!v.loop) {
                    v.ended = true;
                    break;
                }
                v.frame = 0;
                v.wrapped = true;
            }
            const std::int16_t* at = &pcm[v.frame * kC];
            // The clip's own step into this frame (none into its very first).
            // Within 2 ms of a loop's seam, its steps near the seam but clear
            // of it: a jump at the wrap, or an edge padded or cut there, is the
            // loop's click, not its sound.
            int step = 0;
            for (int c = 0; c < kC; ++c) frame[c] = at[c];
            bool seam = v.loop && (v.wrapped || v.frame + kSeamFrames >= length) &&
                        (v.frame < static_cast<size_t>(kSeamFrames) || v.frame + kSeamFrames >= length);
            if (seam) step = v.clip->seamStep;
            else if (v.frame > 0)
                for (int c = 0; c < kC; ++c) step = std::max(step, std::abs(at[c] - at[c - kC]));
            v.ramp.Apply(frame, 1, kC, mix::kRate);
            steps[static_cast<size_t>(f)] += v.ramp.gain() * v.ramp.panPeak() * static_cast<float>(step) / kFull;
            mix::AddSaturated(&sum[static_cast<size_t>(f) * kC], frame, kC);
            ++v.frame;
            if (v.fading && v.ramp.Silent()) v.ended = true;
        }
    }
    limiter_.Process(sum.data(), frames, kC);
    fade_.Process(sum.data(), frames, kC);
    samples_.insert(samples_.end(), sum.begin(), sum.end());
    clipSteps_.insert(clipSteps_.end(), steps.begin(), steps.end());
}

}  // namespace bw
