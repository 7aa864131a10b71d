/*
 * Builds a JSON snapshot of the engine: clock, scene and settings first, then the registered
 * sections, then an entry for each object that is not destroyed. DumpObject writes the object's
 * own values and those of the components it knows, and passes a FieldDumper to each behaviour's
 * Fields, which calls back with the fields by name. Keys keep the order in which they are written,
 * and fractional numbers go through DumpNumber, so tiny rounding differences do not show between
 * dumps.
 */
#include "dump.h"

#include <cmath>

#include "behaviour.h"
#include "components.h"
#include "engine.h"

namespace bw {

using nlohmann::ordered_json;

// Four decimals, halves away from zero: 1.23456 becomes 12346 / 10000 = 1.2346. With -0.00001 the
// rounding gives -0, which equals 0 and is replaced.
double DumpNumber(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

namespace {

ordered_json Vec(Vec2 v) { return ordered_json::array({DumpNumber(v.x), DumpNumber(v.y)}); }
ordered_json Vec(Vec3 v) { return ordered_json::array({DumpNumber(v.x), DumpNumber(v.y), DumpNumber(v.z)}); }

class FieldDumper : public FieldBinder {
public:
    // Keeps a reference to `out`, which must outlive the dumper. The fields are only read, though
    // they arrive as writable references.
    explicit FieldDumper(ordered_json& out) : out_(out) {}

protected:
    void Bool(const char* n, bool& v) override { out_[n] = v; }
    void Int(const char* n, int& v) override { out_[n] = v; }
    void Float(const char* n, float& v) override { out_[n] = DumpNumber(v); }
    void Text(const char* n, std::string& v) override { out_[n] = v; }
    void Vector2(const char* n, bw::Vec2& v) override { out_[n] = Vec(v); }
    void Vector3(const char* n, bw::Vec3& v) override { out_[n] = Vec(v); }
    void Colour(const char* n, bw::Color& v) override {
        out_[n] = {DumpNumber(v.r), DumpNumber(v.g), DumpNumber(v.b), DumpNumber(v.a)};
    }
    void Points(const char* n, std::vector<bw::Vec2>& v) override {
        // Made an array at once, so that a list with no points is written as [] and not as null.
        ordered_json a = ordered_json::array();
        for (auto& p : v) a.push_back(Vec(p));
        out_[n] = a;
    }
    void Object(const char* n, GameObject*& v) override {
        // A destroyed object stays in memory until the frame's end, so it is tested for and
        // written like no object at all.
        out_[n] = v && !v->destroyed() ? ordered_json(v->Path()) : ordered_json(nullptr);
    }
    // Written as content names it: the object's path, with "#i" when it is not
    // the first component of the field's type there.
    void ComponentRef(const char* n, const ComponentSlot& s) override {
        if (!s.current || s.current->gameObject().destroyed()) {
            out_[n] = nullptr;
            return;
        }
        GameObject& o = s.current->gameObject();
        int index = 0;
        // Counts the matching components before the current one. With two colliders and a sprite
        // between them on A/B, the second collider gives A/B#1, as the sprite does not count.
        for (auto& c : o.components()) {
            if (c.get() == s.current) break;
            if (s.matches(c.get())) ++index;
        }
        out_[n] = index == 0 ? o.Path() : o.Path() + "#" + std::to_string(index);
    }
    void SpriteRef(const char* n, bw::Sprite& v) override { out_[n] = v ? ordered_json(v.name()) : nullptr; }
    void Clip(const char* n, AudioClip& v) override { out_[n] = v ? ordered_json(v.name()) : nullptr; }

private:
    ordered_json& out_;
};

ordered_json DumpObject(GameObject& o) {
    ordered_json j;
    j["path"] = o.Path();
    j["name"] = o.name;
    j["active"] = o.activeInScene();
    Vec3 w = o.position();
    j["x"] = DumpNumber(w.x);
    j["y"] = DumpNumber(w.y);
    j["lx"] = DumpNumber(o.localPosition.x);
    j["ly"] = DumpNumber(o.localPosition.y);
    j["lz"] = DumpNumber(o.localPosition.z);
    j["rot"] = DumpNumber(o.localRotation);
    // Both kinds of picture share the keys `sprite` and `order`; an object with both shows its
    // SpriteRenderer.
    if (auto* r = o.Get<SpriteRenderer>()) {
        j["sprite"] = r->sprite ? ordered_json(r->sprite.name()) : nullptr;
        j["order"] = r->order;
    } else if (auto* u = o.Get<UiImage>()) {
        j["sprite"] = u->sprite ? ordered_json(u->sprite.name()) : nullptr;
        j["order"] = u->order;
    }
    if (auto* c = o.Get<Collider>()) j["collider"] = c->enabled();
    if (auto* b = o.Get<RigidBody>()) j["body"] = {{"type", b->type}, {"constraints", b->constraints}};
    if (auto* a = o.Get<Animator>()) j["animator"] = {{"enabled", a->enabled()}, {"trigger", a->lastTrigger}};
    if (auto* s = o.Get<AudioSource>())
        j["audio"] = {{"playing", s->isPlaying()},
                      {"volume", DumpNumber(s->volume)},
                      {"loop", s->loop},
                      {"clip", s->clip ? ordered_json(s->clip.name()) : nullptr},
                      {"length", DumpNumber(s->clip.length())}};
    if (auto* p = o.Get<ParticleEmitter>()) j["particles"] = p->isPlaying();
    if (auto* b = o.Get<UiButton>()) {
        j["button"] = {{"behaviour", b->behaviour}, {"operation", b->operation}};
        // Left out without an argument, so that case differs from an argument that happens to be
        // empty or zero.
        if (b->hasArgument) j["button"]["argument"] = b->argument;
    }
    ordered_json behaviours = ordered_json::array();
    // Disabled behaviours are listed too, in component order, with their state under `enabled`.
    for (auto& c : o.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        ordered_json bj;
        bj["class"] = b->TypeName();
        bj["enabled"] = b->enabled();
        ordered_json fields = ordered_json::object();
        FieldDumper d(fields);
        b->Fields(d);
        // Copied only after Fields has run, because the dumper fills `fields` in place.
        bj["fields"] = fields;
        behaviours.push_back(bj);
    }
    if (!behaviours.empty()) j["behaviours"] = behaviours;
    return j;
}

}  // namespace

ordered_json DumpState(Engine& engine) {
    ordered_json j;
    j["frame"] = engine.time().frame;
    j["time"] = DumpNumber(engine.time().time);
    j["scene"] = engine.CurrentSceneIndex();
    j["quit"] = engine.settings().quit;
    j["timeScale"] = DumpNumber(engine.time().timeScale);
    j["sleepTimeout"] = engine.settings().sleepTimeout;
    // Sections share the top level with the fixed keys, so one named `time` would replace the
    // clock's value. One that writes nothing appears as {}.
    for (auto& [key, fill] : engine.dumpSections()) {
        ordered_json section = ordered_json::object();
        fill(section);
        j[key] = section;
    }
    ordered_json objects = ordered_json::array();
    // Inactive objects are included and told apart by `active`.
    for (GameObject* o : engine.Objects()) objects.push_back(DumpObject(*o));
    j["objects"] = objects;
    return j;
}

}  // namespace bw
