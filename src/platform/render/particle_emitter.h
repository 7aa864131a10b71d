#pragma once

#include <memory>
#include <vector>

#include "platform/core/asset_handles.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bw {

struct ParticleState;

// One live particle of an emitter, in world space.
struct Particle {
    Vec2 position, velocity;  // units, units per second
    float age = 0, life = 1;  // seconds
    double born = 0;          // game time of its birth
    float rotation = 0, spin = 0;  // degrees, degrees per second
    float Progress() const;   // 0 at birth, 1 at the end of its life
};

// Emits sprite particles from its object.
class ParticleEmitter : public Component {
public:
    using KindClass = ParticleEmitter;
    static constexpr ComponentKind kKind = ComponentKind::Particles;
    static constexpr const char* kTypeName = "ParticleEmitter";
    const char* TypeName() const override { return kTypeName; }
    void Draw(DrawList& list) const override;
    const SpriteAsset* picture() const override { return sprite.asset; }
    ParticleEmitter();
    ~ParticleEmitter() override;
    void Fields(FieldBinder& f) override;
    void Dump(DumpWriter& w) const override;
    int dumpRank() const override;

    bw::Sprite sprite;
    bool playOnWake = true;
    bool loop = false;
    float duration = 1;          // seconds of emission per play
    float rate = 0;              // particles per second while emitting
    int burst = 0;               // particles at the start of each play
    float lifetime = 1;          // seconds
    float speed = 3;             // start speed, units per second
    float speedRandom = 0.5f;    // 0..1, fraction of speed varied
    float direction = 90;        // degrees
    float spread = 360;          // degrees around direction
    float gravity = 0;           // units per second squared, downward
    float sizeStart = 0.4f, sizeEnd = 0.1f;
    Color colorStart, colorEnd{1, 1, 1, 0};
    float spin = 180;            // degrees per second, random sign
    int order = 100;             // drawing order
    int seed = 1;
    float lifetimeRandom = 0;    // 0..1, fraction of lifetime varied
    float radius = 0;            // particles start anywhere within this distance of the object
    float rotationRandom = 0;    // degrees of random start rotation

    void Play();
    void Stop();                 // ends emission; live particles finish
    bool isPlaying() const;      // emitting
    int liveParticles() const;
    const std::vector<Particle>& particles() const;
    void Advance(float dt);      // called by the engine every frame while live

    std::unique_ptr<ParticleState> state;

protected:
    void OnLiveChanged(bool live) override;
};

}  // namespace bw
