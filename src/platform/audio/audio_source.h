#pragma once

#include "platform/core/asset_handles.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace bw {

// A sound on an object. The audio backend plays it; headless runs keep its state.
class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    const char* TypeName() const override { return kTypeName; }
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    AudioClip clip;
    float volume = 1;        // 0..1
    bool loop = false;
    bool playOnWake = false; // starts by itself whenever its object becomes active

    void Play();             // from the start
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the clip

    // Backend bookkeeping.
    int channel = -1;
    void AdvanceClock(float dt);
    void MarkFinished() { playing_ = false; time_ = 0; }

protected:
    void OnAttached() override;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

private:
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace bw
