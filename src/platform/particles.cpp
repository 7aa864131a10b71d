/*
 * Keeps only whether an emitter runs and for how long; no particle is simulated, so the count is
 * 0. Play makes the state on first use and restarts the clock; until then the emitter counts as
 * not playing.
 */
#include "components.h"

namespace bw {

// Placeholder emitter state: the presentation layer simulates the particles.
struct ParticleState {
    bool emitting = false;
    float elapsed = 0;
};

ParticleEmitter::ParticleEmitter() = default;
ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::Play() {
    if (!state) state = std::make_unique<ParticleState>();
    state->emitting = true;
    state->elapsed = 0;
}
void ParticleEmitter::Stop() {
    if (state) state->emitting = false;
}
bool ParticleEmitter::isPlaying() const { return state && state->emitting; }
int ParticleEmitter::liveParticles() const { return 0; }
void ParticleEmitter::Advance(float dt) {
    if (!state || !state->emitting) return;
    state->elapsed += dt;
    // A looping emitter runs until Stop.
    if (!loop && state->elapsed >= duration) state->emitting = false;
}
void ParticleEmitter::OnLiveChanged(bool live) {
    if (live && playOnWake) Play();
    if (!live) Stop();
}

}  // namespace bw
