#include "behaviours/LevelConventions.h"

#include "frame/GlobalValue.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace bw::level {

namespace {

// The inspector marks where the hint hands point.
const bool kHintMarksHooked = Registry::Global().AddSetup([](Engine& engine) {
    engine.inspectorMarks.push_back([](const Engine& e, std::vector<Engine::InspectorMark>& marks) {
        for (auto [clone, label] : {std::pair{kHandClone, "hint"}, std::pair{kHand2Clone, "hint 2"}})
            if (const GameObject* hand = e.Find(clone)) marks.push_back({label, hand->position().xy()});
    });
});

GameObject* ShowAt(Engine& engine, const char* templateName, Vec2 at) {
    GameObject* o = engine.Instantiate(templateName);
    if (o) o->SetPosition({at.x, at.y, 0});
    return o;
}

// Every shown copy goes: it is hidden at once, so nothing later in this frame
// finds it (or shows it), and destroyed at the end of the frame.
void DestroyShown(Engine& engine, const char* cloneName) {
    while (GameObject* o = engine.Find(cloneName)) {
        o->SetActive(false);
        engine.Destroy(o);
    }
}

// A hint hand is true: one of each kind at a time, and none once the level is
// done (its next-level button shows), for a routine that ends late.
GameObject* ShowHint(Engine& engine, const char* templateName, const char* cloneName, Vec2 at) {
    if (LevelDone(engine)) return nullptr;
    DestroyShown(engine, cloneName);
    return ShowAt(engine, templateName, at);
}

void Paint(const Sprite* sprite, std::initializer_list<SpriteRenderer*> renderers) {
    if (!sprite) return;
    for (SpriteRenderer* r : renderers)
        if (r) r->sprite = *sprite;
}

}  // namespace

Collider* TappedCollider(Engine& engine) {
    if (!engine.input().PointerPressed()) return nullptr;
    Camera* cam = engine.mainCamera();
    if (!cam) return nullptr;
    Vec2 screen = engine.input().PointerPosition();
    // Only x and y of the world point are used, so the query ignores depth.
    Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return engine.physics().OverlapPoint(world.xy());
}

bool TappedNear(Engine& engine, Vec2 at, float reach) {
    if (!engine.input().PointerPressed()) return false;
    Camera* cam = engine.mainCamera();
    if (!cam) return false;
    Vec2 screen = engine.input().PointerPosition();
    Vec2 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    const float dx = world.x - at.x, dy = world.y - at.y;
    return dx * dx + dy * dy <= reach * reach;
}

GameObject* TappedObject(Engine& engine) {
    Collider* c = TappedCollider(engine);
    return c ? &c->gameObject() : nullptr;
}

bool LevelDone(const Engine& engine) { return engine.Find(kNextName) != nullptr; }

GameObject* ShowHand(Engine& engine, Vec2 at) { return ShowHint(engine, "Hand", kHandClone, at); }
void ClearHand(Engine& engine) { DestroyShown(engine, kHandClone); }
GameObject* ShowHand2(Engine& engine, Vec2 at) { return ShowHint(engine, "Hand2", kHand2Clone, at); }
void ClearHand2(Engine& engine) { DestroyShown(engine, kHand2Clone); }

// The level is done: no hint is left pointing at a step that is over.
void Celebrate(Engine& engine, Vec2 at, GameObject* next) {
    ClearHand(engine);
    ClearHand2(engine);
    if (GameObject* stars = ShowAt(engine, "StarParty", at)) engine.Destroy(stars, kStarPartyLife);
    if (next) next->SetActive(true);
    if (!IsLastLevel(engine)) return;
    GlobalValue::factoryDone = true;
    if (GameObject* party = ShowAt(engine, "FactoryParty", {0, 0})) {
        PlayIfOn(party->Get<AudioSource>());
        engine.Destroy(party, kFactoryPartyLife);
    }
}

bool IsLastLevel(const Engine& engine) {
    const int scenes = static_cast<int>(engine.buildList().size());
    return scenes > 2 && engine.CurrentSceneIndex() == scenes - 1;
}

// Each code is its own test, in the order the levels give; at most one matches.
const Sprite* SpriteForName(const std::string& bname, const NameSprites& s) {
    const Sprite* out = nullptr;
    if (bname == "G") out = &s.G;
    if (bname == "R") out = &s.R;
    if (bname == "W") out = &s.W;
    return out;
}

// Whole codes are compared, so "WR" never picks W. The result points at the caller's sprite and
// lives only as long as that does.
const Sprite* SpriteForType(const std::string& btype, const TypeSprites& s) {
    const Sprite* out = nullptr;
    if (btype == "R") out = &s.R;
    if (btype == "G") out = &s.G;
    if (btype == "W") out = &s.W;
    if (btype == "WR") out = &s.WR;
    return out;
}

void PaintByName(const NameSprites& s, std::initializer_list<SpriteRenderer*> renderers) {
    Paint(SpriteForName(GlobalValue::Bname, s), renderers);
}

void PaintByType(const TypeSprites& s, std::initializer_list<SpriteRenderer*> renderers) {
    Paint(SpriteForType(GlobalValue::Btype, s), renderers);
}

// The switch is read only here, at the start; turning it off later does not stop the cue through
// this function.
bool PlayIfOn(AudioSource* source) {
    if (!source || !GlobalValue::isMusic) return false;
    source->Play();
    return true;
}

// Sets the volume once, so a later change of the switch needs another call.
void SetVolumeBySwitch(AudioSource* source) {
    if (source) source->volume = GlobalValue::isMusic ? 1.0f : 0.0f;
}

void Buzz(Engine& engine, int ms) {
    if (GlobalValue::isMusic) engine.input().Vibrate(ms);
}

}  // namespace bw::level
