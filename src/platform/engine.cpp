/*
 * Owns all objects in one flat list and drives them frame by frame; other lists and handlers hold
 * plain pointers or ids into it. Death therefore comes in two stages: DestroyNow marks an object
 * and makes its farewell calls, and EndOfFrame later frees the memory, so pointers collected
 * during a frame stay readable until then. Because handlers may create, destroy or switch off
 * objects at any point, loops ask about liveness again before each call. A scene change waits in
 * pendingScene_ and is tried as the last act of EndOfFrame.
 */
#include "platform/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio.h"
#include "platform/components.h"
#include "platform/content/content.h"
#include "platform/core/behaviour.h"
#include "platform/core/diagnostics.h"
#include "platform/core/registry.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_renderer.h"

namespace bw {

Engine::Engine(EngineConfig config)
    : contentDir_(config.contentDir),
      assets_(config.contentDir),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight) {
    // audio_ is never null from here on and is called unchecked; ads_ may be null and is tested
    // before use.
    audio_ = config.audio ? std::move(config.audio) : std::make_unique<NullAudio>();
    ads_ = std::move(config.ads);
    physics_ = std::make_unique<Physics>();
    loader_ = std::make_unique<ContentLoader>(*this);
    // What is wrong with the build list is the content check's to say (CheckFiles), once.
    std::vector<ContentError> errors;
    buildList_ = loader_->ReadBuildList(errors);
    RegisterBuiltInComponents();
    // Setups run last, so each finds audio, physics, the loader and the build list in place.
    for (auto& setup : Registry::Global().setups()) setup(*this);
}

Engine::~Engine() {
    for (auto& fn : onShutdown) fn();
    // Coroutine frames go first, while the objects their locals may refer to still exist. With the
    // list then empty, the KillRoutines calls inside DestroyNow find none of them to destroy
    // again.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    // Let every behaviour say goodbye while the engine is whole.
    for (auto& o : objects_)
        if (!o->destroyed_) DestroyNow(o.get());
    // Members are torn down in reverse order of declaration, which would take physics_ and audio_
    // before objects_. Clearing here frees the objects while both still exist.
    objects_.clear();
    componentListsStale_ = true;
}

// ---- scenes ---------------------------------------------------------------

bool Engine::LoadScene(int index) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        diag::Errorf("ballworks: scene %d is not in the build list (0 to %d); load refused", index,
                     static_cast<int>(buildList_.size()) - 1);
        return false;
    }
    // Each call overwrites the one before, so of several requests in a frame the last one counts.
    pendingScene_ = index;
    return true;
}

std::vector<ContentError> Engine::LoadSceneNow(int index) {
    std::vector<ContentError> errors;
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        errors.push_back({"content/build.json", "",
                          "scene " + std::to_string(index) + " is not in the build list"});
        return errors;
    }
    // Goes straight to the load, without the waits for arrived files and for sceneReady that
    // LoadPending keeps.
    DoLoad(index, &errors);
    return errors;
}

void Engine::ForgetContent() {
    loader_ = std::make_unique<ContentLoader>(*this);
    std::vector<ContentError> errors;  // the content check says what is wrong
    buildList_ = loader_->ReadBuildList(errors);
}

void Engine::LoadPending() {
    if (!pendingScene_) return;
    // Returning with pendingScene_ still set is what makes a request wait: the next EndOfFrame
    // tries it again.
    if (!assets_.SceneArrived(buildList_[static_cast<size_t>(*pendingScene_)])) return;
    if (sceneReady && !sceneReady(*pendingScene_)) return;
    DoLoad(*pendingScene_, nullptr);
}

void Engine::DoLoad(int index, std::vector<ContentError>* errors) {
    // Cleared before the EndOfFrame below, whose own LoadPending would otherwise start this same
    // load again from inside it.
    pendingScene_.reset();
    // Everything but the survivors goes, with its routines.
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->parent_ && !o->survivesLoad_) DestroyNow(o.get());
    EndOfFrame();  // frees the dead
    // Timers of objects just freed are dropped; those of survivors run on into the new scene.
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [this](const DelayedDestroy& d) { return FindById(d.id) == nullptr; }),
                   delayed_.end());
    router_.Forget();
    sceneIndex_ = index;
    ++sceneLoads_;
    std::vector<ContentError> local;
    loader_->LoadScene(buildList_[static_cast<size_t>(index)], errors ? *errors : local);
    // Stays empty when the caller passed a list of its own, so an error is either returned or
    // logged, not both.
    for (auto& e : local) diag::Error(e.Text());
}

// ---- objects --------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
    GameObject* o = CreateUnadopted(name, parent);
    o->adopted_ = true;
    o->RefreshLive();
    return o;
}

GameObject* Engine::CreateUnadopted(const std::string& name, GameObject* parent) {
    // Ids count up from 1 and are not reused, so an id kept after its object's death finds nothing
    // rather than a newer object, and 0 is free to mean none.
    auto o = std::unique_ptr<GameObject>(new GameObject(*this, *this, nextId_++, name));
    GameObject* raw = o.get();
    objects_.push_back(std::move(o));
    componentListsStale_ = true;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    return raw;
}

void Engine::ActivateCreated(GameObject* root) {
    std::function<void(GameObject*)> adopt = [&](GameObject* o) {
        o->adopted_ = true;
        for (auto* c : o->children_) adopt(c);
    };
    // The whole tree is marked before the root is refreshed, so a "when created" handler does not
    // meet a half-adopted tree.
    adopt(root);
    root->RefreshLive();
}

GameObject* Engine::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->name == name && o->activeInScene()) return o.get();
    return nullptr;
}

GameObject* Engine::FindById(std::uint64_t id) const {
    if (id == 0) return nullptr;
    // A dead object keeps its id until it is freed, hence the look at destroyed_: callers get
    // nullptr from the moment of death, not from the freeing.
    for (auto& o : objects_)
        if (o->id_ == id) return o->destroyed_ ? nullptr : o.get();
    return nullptr;
}

GameObject* Engine::ObjectById(std::uint64_t id) const { return FindById(id); }

GameObject* Engine::Instantiate(const std::string& templateName) {
    std::vector<ContentError> errors;
    GameObject* root = loader_->InstantiateTemplate(templateName, errors);
    for (auto& e : errors) diag::Error(e.Text());
    return root;
}

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyed_) return;
    if (delay > 0) {
        // Kept by id, as the object may be freed some other way before the delay is up. The delay
        // runs on scaled time: asked for at 10 with a delay of 2, it falls due at 12 on the game
        // clock, and a pause holds it back.
        delayed_.push_back({time_.time + delay, object->id_});
        return;
    }
    if (object->destroyQueued_) return;
    // destroyed_ is left for DestroyNow to set, so Objects() still lists a queued object. This
    // flag only keeps it from being queued twice.
    object->destroyQueued_ = true;
    toDestroy_.push_back(object);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (object && !object->destroyed_) DestroyNow(object);
}

void Engine::DestroyComponent(Component* component) {
    if (!component) return;
    if (std::find(componentsToDestroy_.begin(), componentsToDestroy_.end(), component) !=
        componentsToDestroy_.end())
        return;
    componentsToDestroy_.push_back(component);
    // A collider leaves the simulation and tap picking now, not at the frame's end.
    if (auto* c = GameObject::As<Collider>(component)) physics_->RemoveCollider(*c);
}

void Engine::DestroyNow(GameObject* object) {
    // Children first, so a behaviour's OnDestroy still sees its parent.
    for (size_t i = object->children_.size(); i-- > 0;) {
        GameObject* c = object->children_[i];
        if (!c->destroyed_) DestroyNow(c);
    }
    bool wasLive = object->activeInScene();
    // Set before this object's own components are called, so an OnDestroy that destroys the object
    // again is turned away by the checks in Destroy and DestroyImmediate.
    object->destroyed_ = true;
    anyDead_ = true;
    if (wasLive) ObjectLiveChanged(*object, false);
    for (auto& c : object->components_) {
        if (auto* b = GameObject::As<Behaviour>(c.get())) {
            KillRoutines(b);
            // OnDestroy answers to creation: an object taken down before created_ was set skips
            // it, though its components still get OnRemoved.
            if (object->created_) b->OnDestroy();
        }
        c->OnRemoved();
    }
    physics_->ForgetObject(*object);
}

std::vector<GameObject*> Engine::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed_) out.push_back(o.get());
    return out;
}

Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    for (auto& o : objects_) {
        if (o->destroyed_ || !o->activeInScene()) continue;
        if (auto* c = o->Get<Camera>()) {
            if (o->name == "Main Camera") return c;
            if (!first) first = c;
        }
    }
    return first;
}

void Engine::SetScreenSize(int w, int h) {
    // A side of 0 or less becomes 1, so code that divides by the size after a resize does not meet
    // zero.
    screenWidth_ = std::max(1, w);
    screenHeight_ = std::max(1, h);
}

void Engine::SetInspector(bool on) {
    inspectorOn_ = on;
    if (!on) splits_.clear();
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    audio_->SetPaused(paused);
}

void Engine::AddDumpSection(const std::string& key, DumpSection fill) {
    for (auto& s : dumpSections_)
        if (s.first == key) {
            // Replaced where it stands, so the section keeps its place in the order of the dump.
            s.second = std::move(fill);
            return;
        }
    dumpSections_.emplace_back(key, std::move(fill));
}

void Engine::ForEachLive(const std::function<void(Component&)>& fn) const {
    // Walked by index, with the sizes read anew each turn, because fn may add objects or
    // components. That can move the vectors' storage, which would break iterators, but not the
    // objects the unique_ptrs hold.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->destroyed_ || !o->activeInScene()) continue;
        for (size_t k = 0; k < o->components_.size(); ++k)
            if (o->components_[k]->enabled()) fn(*o->components_[k]);
    }
}

// ---- lifecycle ------------------------------------------------------------

void Engine::ObjectLiveChanged(GameObject& object, bool live) {
    for (size_t i = 0; i < object.components_.size(); ++i) object.components_[i]->UpdateLive();
    // Routines end here rather than pause: an object switched off and on again does not get them
    // back.
    if (!live)
        for (auto& c : object.components_)
            if (auto* b = GameObject::As<Behaviour>(c.get())) KillRoutines(b);
}

void Engine::RunCreate(GameObject& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        // Asked before each component, as the OnCreate just run may have destroyed or deactivated
        // the object; the remaining ones are then skipped.
        if (object.destroyed_ || !object.activeInScene()) return;
        if (auto* b = GameObject::As<Behaviour>(object.components_[i].get())) b->OnCreate();
    }
}

void Engine::RebuildBody(GameObject& object) { physics_->RebuildBody(object); }

int Engine::DrawOrder(const GameObject& object) const {
    auto* r = object.Get<SpriteRenderer>();
    return r ? r->order : 0;
}

void Engine::RegisterAudioSource(AudioSource* s) { audioSources_.push_back(s); }

void Engine::UnregisterAudioSource(AudioSource* s) {
    audioSources_.erase(std::remove(audioSources_.begin(), audioSources_.end(), s), audioSources_.end());
}

// ---- the frame ------------------------------------------------------------

void Engine::Frame(float realDt) {
    // A comparison with NaN is false, so NaN goes to 0 along with the negatives. std::min alone
    // would let it through, and it would then stay in time_.time for good. A hitch of 0.25 s
    // counts as 0.1 s.
    realDt = realDt >= 0 ? std::min(realDt, kMaxFrameTime) : 0.0f;  // NaN too
    // Read once, before ads_->Update can change the answer, so the clock and the hold on effects
    // agree for the whole frame.
    bool blocked = ads_ && ads_->Blocking();
    time_.unscaledDeltaTime = realDt;
    // With timeScale 0.5, a real 0.02 s gives 0.01 s. While paused or blocked the frame still runs
    // all its steps, with a deltaTime of 0.
    time_.deltaTime = (paused_ || blocked) ? 0.0f : realDt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frame;

    if (ads_) ads_->Update(realDt);
    // The inspector's time split: the clock is read only while it is on.
    using Clock = std::chrono::steady_clock;
    // Copied for the whole frame: if a handler switched the inspector on midway, the split would
    // otherwise use time points that were never read.
    const bool timed = inspectorOn_;
    Clock::time_point t0, t1, t2;
    auto since = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<float>(b - a).count(); };
    if (timed) t0 = Clock::now();
    StartPending();  // set-up comes before any handler of this frame reaches an object
    router_.Route();
    if (timed) t1 = Clock::now();
    UpdateBehaviours();
    if (timed) t2 = Clock::now();
    StepPhysics();
    Clock::time_point t3;
    if (timed) t3 = Clock::now();
    ResumeRoutines();  // routines are the behaviours' time too
    if (timed) {
        FrameSplit split;
        split.input = since(t0, t1);
        // Updates and routines lie on either side of physics, so two spans are added. With t0 to
        // t3 at 0, 1, 4 and 6 ms and the end at 7, input is 1, behaviours 3 + 1 = 4 and physics 2.
        split.behaviours = since(t1, t2) + since(t3, Clock::now());
        split.physics = since(t2, t3);
        split.frame = realDt;
        splits_.push_back(split);
        // One split is added per frame, so dropping one is enough to hold the limit.
        if (splits_.size() > kSplitFrames) splits_.pop_front();
    }
    float dt = time_.deltaTime;
    // Those live now, in scene order (advancing one changes no other's life).
    RefreshComponentLists();
    for (Component* c : advancing_) {
        if (!c->IsLive()) continue;
        // advancing_ holds just these two kinds, which is what makes the cast in the else branch
        // valid.
        if (c->kind() == ComponentKind::Animator) static_cast<Animator*>(c)->Advance(dt);
        else static_cast<ParticleEmitter*>(c)->Advance(dt);
    }
    // The backend is told only when the state changes; the argument stores the new state as it
    // passes it.
    if (blocked != effectsHeld_) audio_->HoldEffects(effectsHeld_ = blocked);
    PlaceAudioSources(*this, audioSources_);
    audio_->Update(dt, realDt, audioSources_);
    EndOfFrame();
    // Files whose check waits for their build are read meanwhile, one a frame
    // after the first, so a scene change does not stop to parse its scene.
    if (!pendingScene_ && time_.frame > 1) loader_->ReadAheadUnchecked();
}

void Engine::RefreshComponentLists() const {
    if (!componentListsStale_) return;
    componentListsStale_ = false;
    behaviours_.clear();
    advancing_.clear();
    for (const auto& o : objects_)
        for (const auto& c : o->components_) {
            const ComponentKind kind = c->kind();
            if (kind == ComponentKind::Behaviour) behaviours_.push_back(static_cast<Behaviour*>(c.get()));
            else if (kind == ComponentKind::Animator || kind == ComponentKind::Particles) advancing_.push_back(c.get());
        }
}

void Engine::CollectLive(std::vector<Behaviour*>& live) const {
    // Live: enabled, on an object that is not destroyed and is active in the scene.
    RefreshComponentLists();
    live.clear();
    for (Behaviour* b : behaviours_)
        if (b->IsLive()) live.push_back(b);
}

void Engine::StartPending() {
    // A set-up may make objects of its own (a hint hand): they are set up too,
    // a few generations deep, so a chain of makers cannot hold the frame up.
    constexpr int kGenerations = 8;
    std::vector<Behaviour*>& live = liveBehaviours_;
    // If A's set-up makes B and B's makes C, rounds one to three start them and the fourth finds
    // nothing and returns. Of a chain of ten, eight start here and the rest wait for the next
    // StartPending.
    for (int round = 0; round < kGenerations; ++round) {
        CollectLive(live);
        bool any = false;
        for (Behaviour* b : live) {
            // Asked again because an earlier OnStart of this round may have switched this one off
            // or destroyed it.
            if (b->started_ || !b->IsLive()) continue;
            b->started_ = true;
            any = true;
            b->OnStart();
        }
        if (!any) return;
    }
}

void Engine::UpdateBehaviours() {
    StartPending();  // those that the frame's input has just made
    std::vector<Behaviour*>& live = liveBehaviours_;
    // Filled afresh: StartPending uses the same buffer, and its set-ups may have changed who is
    // live.
    CollectLive(live);
    for (Behaviour* b : live)
        if (b->started_ && b->IsLive()) b->OnUpdate();
}

void Engine::StepPhysics() {
    StartPending();  // those that the updates have just made, before their first contact
    // Contacts are gathered first and delivered once Simulate has returned, so a handler that
    // removes a collider does not do it in the middle of a step.
    std::vector<Contact> begun, ended;
    physics_->Simulate(time_.deltaTime, begun, &ended);
    for (const Contact& c : begun) DeliverContact(c);
    // Ends go to subscribers alone; a behaviour on the touching object itself hears only
    // beginnings.
    for (const Contact& c : ended) DeliverTriggerSubscriptions(c, false);
}

void Engine::DeliverContact(const Contact& c) {
    auto deliver = [&](Collider& self, Collider& other) {
        GameObject& o = self.gameObject();
        for (size_t i = 0; i < o.components_.size(); ++i) {
            auto* b = GameObject::As<Behaviour>(o.components_[i].get());
            // Checked for each component, since the handler just called may have taken out either
            // side.
            if (!b || !b->IsLive() || !other.IsLive()) continue;
            if (c.trigger) b->OnTriggerBegin(other);
            else b->OnCollisionBegin(other);
        }
    };
    // An earlier contact of the same frame may have ended one of these: if a ball touches two pegs
    // and the first handler destroys it at once, the second contact is dropped.
    if (!c.a->IsLive() || !c.b->IsLive()) return;
    deliver(*c.a, *c.b);
    deliver(*c.b, *c.a);
    if (c.trigger) DeliverTriggerSubscriptions(c, true);
}

void Engine::EndOfFrame() {
    for (size_t i = 0; i < delayed_.size();) {
        // With a due time of 2 and a clock at 1.9999999, the gap is within the margin and the
        // object goes now. After an erase the index stays, as the next entry has moved into its
        // place.
        if (delayed_[i].due <= time_.time + kTimeEpsilon) {
            // Queued without a delay, so the loop below takes it in this same call.
            if (GameObject* o = FindById(delayed_[i].id)) Destroy(o);
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < toDestroy_.size(); ++i)  // OnDestroy may queue more
        if (!toDestroy_[i]->destroyed_) DestroyNow(toDestroy_[i]);
    toDestroy_.clear();

    // Removed components and dead objects are freed here and nowhere else. First
    // the fields of everything that stays let go of them (see ForgetReferences).
    std::vector<std::unique_ptr<Component>> removed;
    for (size_t i = 0; i < componentsToDestroy_.size(); ++i) {  // OnDestroy may remove more
        Component* c = componentsToDestroy_[i];
        GameObject& o = c->gameObject();
        if (o.destroyed_) continue;  // it goes with its object, which has already seen it off
        auto it = std::find_if(o.components_.begin(), o.components_.end(),
                               [c](auto& p) { return p.get() == c; });
        if (it == o.components_.end()) continue;
        if (c->kind() == ComponentKind::Behaviour) {
            auto* b = static_cast<Behaviour*>(c);
            KillRoutines(b);
            b->OnDestroy();
        }
        c->OnRemoved();
        // Held rather than freed, so that ForgetReferences can clear the fields that point at it
        // while it is still in memory.
        removed.push_back(std::move(*it));
        o.components_.erase(it);
    }
    componentsToDestroy_.clear();

    const bool anyDead = anyDead_;  // not a walk over every object each frame
    if (!anyDead && removed.empty()) {
        // Both ways out of this method try the pending scene, so a load does not depend on
        // something having died.
        LoadPending();
        return;
    }
    componentListsStale_ = true;  // what is freed below leaves the lists
    CompactRoutines();
    ForgetReferences(removed);
    removed.clear();
    if (anyDead) {
        for (auto& o : objects_) {
            if (!o->destroyed_) continue;
            // Only a living parent needs its child list mended; a dead one is freed in the same
            // pass.
            if (o->parent_ && !o->parent_->destroyed_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
            }
        }
        // Every dead object goes in one pass; its children are dead with it.
        anyDead_ = false;
        // remove_if keeps the order of those that stay. That is scene order, on which Find and the
        // order of updates rest.
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; }),
                       objects_.end());
    }

    // Comes last because DoLoad calls EndOfFrame again, which must find the queues above already
    // emptied.
    LoadPending();
}

}  // namespace bw
