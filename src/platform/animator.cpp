#include "components.h"

namespace bw {

// Placeholder timeline: records triggers; keyframe playback comes with the presentation layer.
struct AnimatorState {};

Animator::Animator() = default;
Animator::~Animator() = default;
void Animator::SetTrigger(const std::string& name) { lastTrigger = name; }
void Animator::Advance(float) {}
void Animator::OnLiveChanged(bool) {}

}  // namespace bw
