// The particle simulation behind ParticleEmitter. Particles live in world space:
// they start at the object's position and fly on their own, so a moving
// emitter leaves a trail. Emission happens in Advance (after the frame's
// behaviours), so an emitter placed by code in the frame it starts bursts at
// its new place. The random numbers come from `seed` alone: the same frames
// give the same particles, in a window or headless.
#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/dump_writer.h"
#include "platform/core/limits.h"
#include "platform/core/world.h"

namespace bw {

struct ParticleState {
    bool emitting = false;
    bool burstDue = false;
    double cycleStart = 0;  // game time when the current cycle of emission began
    int emitted = 0;        // particles `rate` has given in this cycle
    std::uint32_t rng = 0;
    bool seeded = false;
    int seededWith = 0;
    std::vector<Particle> particles;
};

namespace {

// xorshift32: small, fast and the same everywhere.
float Random01(ParticleState& s) {
    std::uint32_t x = s.rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s.rng = x;
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

// `slot` in 0..1 places the particle within the spread; a burst passes evenly
// spaced, jittered slots so its ring has no gaps or clumps.
void Spawn(ParticleEmitter& e, ParticleState& s, float slot) {
    GameObject& o = e.gameObject();
    Vec3 origin = o.position();
    Particle p;
    float angle = (e.direction + o.rotation() + (slot - 0.5f) * e.spread) * kDegToRad;
    float speed = e.speed * (1 - std::clamp(e.speedRandom, 0.0f, 1.0f) * Random01(s));
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.position = origin.xy();
    if (e.radius > 0) {
        float a = Random01(s) * 360 * kDegToRad;
        float r = e.radius * std::sqrt(Random01(s));
        p.position = p.position + Vec2(std::cos(a) * r, std::sin(a) * r);
    }
    float lifetime = e.lifetime >= 0 ? std::min(e.lifetime, limits::kMaxParticleLifetime) : 0.0f;  // NaN: 0
    p.life = std::max(0.001f, lifetime * (1 - std::clamp(e.lifetimeRandom, 0.0f, 1.0f) * Random01(s)));
    p.rotation = e.rotationRandom * Random01(s);
    p.spin = Random01(s) < 0.5f ? -e.spin : e.spin;
    p.born = e.world().time().time;
    // An emitter holds a bounded number: the oldest make way for the newborn.
    if (s.particles.size() >= static_cast<size_t>(limits::kMaxLiveParticles)) s.particles.erase(s.particles.begin());
    s.particles.push_back(p);
}

// The sequence starts from `seed` the first time it is needed, and again
// whenever content or code gives the emitter another seed.
void Seed(ParticleEmitter& e, ParticleState& s) {
    if (s.seeded && s.seededWith == e.seed) return;
    s.seeded = true;
    s.seededWith = e.seed;
    // splitmix32 of the seed: neighbouring seeds start far apart.
    std::uint32_t z = static_cast<std::uint32_t>(e.seed) + 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    s.rng = z ? z : 1;
}

}  // namespace

ParticleEmitter::ParticleEmitter() : Component(ComponentKind::Particles), state(std::make_unique<ParticleState>()) {}
ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::Play() {
    state->emitting = true;
    state->burstDue = true;
    state->cycleStart = world().time().time;
    state->emitted = 0;
}

void ParticleEmitter::Stop() { state->emitting = false; }

bool ParticleEmitter::isPlaying() const { return state->emitting; }

int ParticleEmitter::liveParticles() const { return static_cast<int>(state->particles.size()); }

const std::vector<Particle>& ParticleEmitter::particles() const { return state->particles; }

void ParticleEmitter::Advance(float dt) {
    ParticleState& s = *state;
    double now = world().time().time;
    // The living move on first; the newborn start where the emitter is now.
    for (Particle& p : s.particles) {
        p.age = static_cast<float>(now - p.born);  // on the game clock, free of rounding drift
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    s.particles.erase(std::remove_if(s.particles.begin(), s.particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      s.particles.end());
    if (!s.emitting) return;
    Seed(*this, s);
    // Emission follows the game clock from Play: `rate` particles per second
    // for `duration` seconds, each cycle of a looping emitter with its burst.
    // Rates and bursts beyond the limits (code can set them) are taken at the limit,
    // and one frame spawns at most one emitter's worth of particles.
    float safeRate = std::isfinite(rate) ? std::clamp(rate, 0.0f, limits::kMaxParticleRate) : 0.0f;
    int safeBurst = std::clamp(burst, 0, limits::kMaxParticleBurst);
    int budget = limits::kMaxLiveParticles;
    auto emitUpTo = [&](double t) {
        double want = std::floor(safeRate * t + 1e-4);
        int due = !(want >= 0) ? 0 : want > 1e9 ? 1000000000 : static_cast<int>(want);
        if (due - s.emitted > budget) s.emitted = due - budget;  // a long frame skips what it cannot show
        for (; s.emitted < due; ++s.emitted, --budget) Spawn(*this, s, Random01(s));
    };
    for (int cycles = 0; cycles < 16; ++cycles) {
        if (s.burstDue) {
            s.burstDue = false;
            for (int i = 0; i < safeBurst && budget > 0; ++i, --budget)
                Spawn(*this, s, (static_cast<float>(i) + Random01(s)) / static_cast<float>(safeBurst));
        }
        double elapsed = now - s.cycleStart;
        if (elapsed < duration || (loop && duration <= 0)) {
            emitUpTo(elapsed);
            return;
        }
        emitUpTo(duration);
        if (!loop) {
            s.emitting = false;
            return;
        }
        s.cycleStart += duration;
        s.emitted = 0;
        s.burstDue = true;
    }
}

void ParticleEmitter::OnLiveChanged(bool live) {
    if (live && playOnWake) Play();
    if (!live) {
        Stop();
        state->particles.clear();  // an inactive object shows nothing, its particles included
    }
}

float Particle::Progress() const { return life > 0 ? std::min(1.0f, age / life) : 1.0f; }

void ParticleEmitter::Fields(FieldBinder& f) {
    f("sprite", sprite);
    f("playOnWake", playOnWake);
    f("loop", loop);
    f("duration", duration, {0, limits::kMaxScriptSeconds, "s"});
    f("rate", rate, {0, limits::kMaxParticleRate, "1/s"});
    f("burst", burst, {0, limits::kMaxParticleBurst});
    f("lifetime", lifetime, {0, limits::kMaxParticleLifetime, "s"});
    f("speed", speed, Unit("m/s"));
    f("speedRandom", speedRandom, {0, 1});
    f("direction", direction, Unit("deg"));
    f("spread", spread, Unit("deg"));
    f("gravity", gravity, Unit("m/s^2"));
    f("sizeStart", sizeStart, {0, limits::kMaxShapeSize, "m"});
    f("sizeEnd", sizeEnd, {0, limits::kMaxShapeSize, "m"});
    f("colorStart", colorStart);
    f("colorEnd", colorEnd);
    f("spin", spin, Unit("deg/s"));
    f("order", order);
    f("seed", seed);
    f("lifetimeRandom", lifetimeRandom, {0, 1});
    f("radius", radius, {0, limits::kMaxShapeSize, "m"});
    f("rotationRandom", rotationRandom, Unit("deg"));
}

void ParticleEmitter::Dump(DumpWriter& w) const {
    if (!w.Has("particles")) w.Bool("particles", isPlaying());
}

int ParticleEmitter::dumpRank() const { return dump_rank::kParticles; }

}  // namespace bw
