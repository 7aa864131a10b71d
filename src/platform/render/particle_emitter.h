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
    float duration = 1;          // s of emission per play
    float rate = 0;              // 1/s, particles while emitting
    int burst = 0;               // particles at the start of each play
    float lifetime = 1;          // s
    float speed = 3;             // m/s, at the start
    float speedRandom = 0.5f;    // 0..1, fraction of speed varied
    float direction = 90;        // deg, counter-clockwise from +x
    float spread = 360;          // deg around direction
    float gravity = 0;           // m/s^2, downward
    float sizeStart = 0.4f, sizeEnd = 0.1f;  // m, across
    Color colorStart, colorEnd{1, 1, 1, 0};
    float spin = 180;            // deg/s, random sign
    int order = 100;             // drawing order
    int seed = 1;
    float lifetimeRandom = 0;    // 0..1, fraction of lifetime varied
    float radius = 0;            // m: particles start anywhere within this distance of the object
    float rotationRandom = 0;    // deg of random start rotation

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
