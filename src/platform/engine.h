// The engine: the scene's objects, the frame, scenes and templates from
// content, and the subsystems behaviours use (time, input, physics, audio, ads).
//
// One frame, in order:
//   1. start ("before its first frame") of every live behaviour not yet started,
//      in scene order, and of what those set-ups make; so no pointer, key or
//      contact handler of the frame ever reaches an object whose set-up has not run
//   2. input (input_router.h): pointer press routed to the topmost collider, drag and release to
//      the pressed object; UI buttons; key and pointer state for polling
//   3. start of behaviours the input handlers made, then every live behaviour's update
//   4. start of behaviours the updates made; physics in fixed steps, then
//      trigger-begin and collision-begin events
//   5. timed routines whose waits have ended resume (what they make starts in
//      step 1 of the next frame)
//   6. animators and particles advance, sounds follow their sources
//   7. destruction, delayed destruction and a requested scene load (the new
//      scene's behaviours start in step 1 of the next frame)
// Drawing happens outside the frame, in the window backend or for a screenshot.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ads/ads.h"
#include "platform/audio/audio.h"
#include "platform/core/assets.h"
#include "platform/core/content_check.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/input_router.h"

namespace bw {

class Behaviour;
class Camera;
class Collider;
class Physics;
class AudioSource;
class ContentLoader;
struct Contact;

constexpr int kSleepNever = -1;

// The longest frame the game ever simulates, seconds: a hitch (or a game held in
// a debugger) is taken as this much time, never as a leap.
constexpr float kMaxFrameTime = 0.1f;

struct Settings {
    int sleepTimeout = 0;  // 0: the system's own; kSleepNever keeps the screen on
    bool quit = false;
};

struct EngineConfig {
    std::string contentDir;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::unique_ptr<AudioBackend> audio;  // NullAudio when empty
    std::unique_ptr<AdClient> ads;        // none when empty
};

// The engine is the world its objects live in (core/world.h): the layers below
// reach it through that interface alone.
class Engine : public World {
public:
    explicit Engine(EngineConfig config);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- scenes --------------------------------------------------------
    // Names of the scenes by build index, from content/build.json.
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Asks for scene `index` to replace the current one at the end of this frame.
    // An index outside the build list is refused: false, and a message on stderr.
    bool LoadScene(int index);
    // Loads at once, outside a frame (start-up, tests). Errors in content are returned.
    std::vector<ContentError> LoadSceneNow(int index);
    int CurrentSceneIndex() const { return sceneIndex_; }
    // Forgets the content files read so far (the build list, scenes and
    // templates) and reads them afresh: the next load builds what the files
    // say now (a level maker's edit, app/live.h).
    void ForgetContent();
    // What is wrong with content edited under a running game, one line each:
    // drawn over the scene (render/inspector.h) until the next good save.
    std::vector<std::string> contentProblems;
    // How many scene loads there have been (a scene loaded again counts too).
    long SceneLoads() const { return sceneLoads_; }
    // A scene asked for whose files are still on their way (a browser build
    // fetching the rest of its content, core/assets.h): it loads at the end of
    // the first frame they are all here, and the current scene plays on until
    // then. -1 when no scene waits.
    int WaitingScene() const { return pendingScene_ ? *pendingScene_ : -1; }
    // Asked, once a scene's files are here, whether scene `index` may load now:
    // a browser's window holds a change a moment while that scene's pictures
    // are still being made ready, so its first frame is not a long one (the
    // current scene plays on meanwhile). Empty: never held.
    std::function<bool(int index)> sceneReady;

    // ---- objects -------------------------------------------------------
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // An object active in the scene with exactly this name, first in scene order.
    GameObject* Find(const std::string& name) const;
    // A new instance of a template, named "<template>(Clone)", without a parent.
    // nullptr (with a message on stderr) when the template is missing or broken.
    GameObject* Instantiate(const std::string& templateName);
    // Destroys an object and its children at the end of this frame, or after `delay` seconds.
    // The lifetime rule (object.h): a destroyed object is freed at the end of the
    // frame it was destroyed in; until then it is inert and safe to read.
    void Destroy(GameObject* object, float delay = 0);
    // Removes an object at once: it gets no further handler calls of any kind.
    void DestroyImmediate(GameObject* object) override;
    // Removes a single component at the end of this frame; a collider stops
    // taking part in contacts and tap picking at once.
    void DestroyComponent(Component* component);
    // Every object in scene order, surviving ones included.
    std::vector<GameObject*> Objects() const;
    // The object with this id, or nullptr once it is destroyed (see ObjectRef).
    GameObject* ObjectById(std::uint64_t id) const override;
    // Objects in memory: the scene's, and those destroyed this frame until it ends.
    size_t heldObjects() const { return objects_.size(); }

    // ---- subsystems ----------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const override { return time_; }
    Settings& settings() { return settings_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Physics& physics() override { return *physics_; }
    const Physics& physics() const { return *physics_; }
    Assets& assets() override { return assets_; }
    AudioBackend& audio() override { return *audio_; }
    AdClient* ads() { return ads_.get(); }
    void SetAdClient(std::unique_ptr<AdClient> client) { ads_ = std::move(client); }
    // The camera of the object named "Main Camera", else the first camera; nullptr if none.
    Camera* mainCamera() const override;
    int screenWidth() const override { return screenWidth_; }
    int screenHeight() const override { return screenHeight_; }
    void SetScreenSize(int w, int h);
    // Screen pixels per device-independent point (1 on a desktop window, 2 or 3
    // on a phone); the window backend follows the display's.
    float screenDensity() const { return screenDensity_; }
    void SetScreenDensity(float d) { screenDensity_ = d > 0 ? d : 1.0f; }
    void Quit() { settings_.quit = true; }
    // Paused while the app is in the background: game time stands still.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // ---- the frame -----------------------------------------------------
    // Runs one frame of `realDt` seconds, clamped to 0..kMaxFrameTime.
    void Frame(float realDt);
    // The object that took the last pointer press, while the pointer is held.
    GameObject* pressedObject() const { return router_.pressedObject(); }
    const std::vector<AudioSource*>& audioSources() const { return audioSources_; }
    void ForEachLive(const std::function<void(Component&)>& fn) const;

    // ---- game hooks ----------------------------------------------------
    // Extra sections of the state dump ("globals", "ads"), filled by the game.
    using DumpSection = std::function<void(nlohmann::ordered_json& out)>;
    void AddDumpSection(const std::string& key, DumpSection fill);
    const std::vector<std::pair<std::string, DumpSection>>& dumpSections() const { return dumpSections_; }
    // Called when the engine is about to go away, so game statics can let go of it.
    std::vector<std::function<void()>> onShutdown;

    ContentLoader& loader() override { return *loader_; }
    Engine& engine() override { return *this; }
    // The sprite's drawing order, 0 without one.
    int DrawOrder(const GameObject& object) const override;

    // ---- the inspector overlay (render/inspector.h) ------------------------
    // Off by default; while off a frame measures nothing and keeps nothing.
    struct FrameSplit {
        float input = 0, behaviours = 0, physics = 0, drawing = 0;  // wall seconds
        float frame = 0;  // the frame's real time, seconds
    };
    static constexpr size_t kSplitFrames = 120;
    bool inspectorOn() const { return inspectorOn_; }
    void SetInspector(bool on);
    // The last frames' time split, oldest first (only those run with the inspector on).
    const std::deque<FrameSplit>& frameSplits() const { return splits_; }
    // The drawing of the last frame took this long (the window backend says).
    void NoteDrawing(float seconds) {
        if (inspectorOn_ && !splits_.empty()) splits_.back().drawing = seconds;
    }
    // Places the game wants marked on the overlay (the hint hand's target), by label.
    struct InspectorMark {
        std::string label;
        Vec2 at;  // world point
    };
    std::vector<std::function<void(const Engine&, std::vector<InspectorMark>&)>> inspectorMarks;

    // ---- engine internals, used by components --------------------------
    void RegisterAudioSource(AudioSource* s) override;
    void UnregisterAudioSource(AudioSource* s) override;
    void StartRoutine(Behaviour& owner, Routine routine) override;
    bool SubscribeTrigger(Behaviour& listener, const std::string& triggerObject, TriggerHandler onBegin,
                          TriggerHandler onEnd) override;  // engine_triggers.cpp
    void UnsubscribeTriggers(const Behaviour& listener) override;
    size_t triggerSubscriptions() const { return triggerSubs_.size(); }  // held now, for tests
    int RunningRoutines(const Behaviour* owner = nullptr) const;
    // For the loader: an object that stays out of the scene until ActivateCreated.
    GameObject* CreateUnadopted(const std::string& name, GameObject* parent) override;
    // Brings a freshly loaded tree into the scene: "when created" runs for its active objects.
    void ActivateCreated(GameObject* root) override;
    void FreeDestroyed() override { EndOfFrame(); }

private:
    friend class GameObject;
    friend class Component;

    // Waits end in the first frame whose clock has reached them; the margin keeps
    // sums of 1/60 s from missing a whole-second mark by a rounding error.
    static constexpr double kTimeEpsilon = 1e-6;

    struct RoutineEntry {
        Routine::Handle handle;
        Behaviour* owner;
        double due;
        bool dead = false;
        bool running = false;
    };
    struct DelayedDestroy {
        double due;
        std::uint64_t id;
    };

    std::string contentDir_;
    Assets assets_;
    std::unique_ptr<ContentLoader> loader_;
    std::vector<std::string> buildList_;
    int sceneIndex_ = -1;
    long sceneLoads_ = 0;
    std::optional<int> pendingScene_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // scene order
    std::vector<GameObject*> toDestroy_;
    std::vector<Component*> componentsToDestroy_;
    std::vector<DelayedDestroy> delayed_;
    std::uint64_t nextId_ = 1;

    std::vector<RoutineEntry> routines_;
    std::vector<Behaviour*> liveBehaviours_;  // this frame's, reused to spare allocations
    // Every behaviour, and every animator and particle emitter, of every object,
    // live or not, in scene order: objects and components are only ever added
    // during a frame (freed at its end), so the lists are rebuilt only after one
    // was added or freed, not each time the frame asks who is live.
    mutable std::vector<Behaviour*> behaviours_;
    mutable std::vector<Component*> advancing_;
    mutable bool componentListsStale_ = true;
    bool anyDead_ = false;  // an object was destroyed since the last freeing
    std::vector<AudioSource*> audioSources_;

    Time time_;
    Settings settings_;
    Input input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<AudioBackend> audio_;
    bool effectsHeld_ = false;  // the audio holds the effects under a full-screen ad
    std::unique_ptr<AdClient> ads_;
    int screenWidth_, screenHeight_;
    float screenDensity_ = 1;
    bool paused_ = false;
    bool inspectorOn_ = false;
    std::deque<FrameSplit> splits_;
    InputRouter router_{*this};
    std::vector<std::pair<std::string, DumpSection>> dumpSections_;

    void CollectLive(std::vector<Behaviour*>& live) const;
    void RefreshComponentLists() const;
    void ComponentAttached(Component&) override { componentListsStale_ = true; }
    void StartPending();
    void UpdateBehaviours();
    void StepPhysics();
    void ResumeRoutines();
    void EndOfFrame();
    void DeliverContact(const Contact& c);
    // Subscribers to the trigger objects of `c` hear it begin or end (engine_triggers.cpp).
    void DeliverTriggerSubscriptions(const Contact& c, bool began);
    void PruneTriggerSubscriptions();
    struct TriggerSubscription {
        std::uint64_t trigger;   // the trigger object's id
        std::uint64_t listenerObject;
        const Behaviour* listener;  // nullptr once dropped during a delivery
        TriggerHandler onBegin, onEnd;
    };
    std::vector<TriggerSubscription> triggerSubs_;
    int deliveringTriggers_ = 0;
    GameObject* FindById(std::uint64_t id) const;
    void KillRoutines(const Behaviour* owner);
    void RebuildBody(GameObject& object) override;
    void ObjectLiveChanged(GameObject& object, bool live) override;
    void RunCreate(GameObject& object) override;
    void DestroyNow(GameObject* object);
    // Clears every field (GameObject* and component references) of the objects
    // that stay which points at a dead object or at one of `removed`.
    void ForgetReferences(const std::vector<std::unique_ptr<Component>>& removed);  // engine_references.cpp
    void DoLoad(int index, std::vector<ContentError>* errors);
    // Loads the scene asked for, if its files are here.
    void LoadPending();
    void CompactRoutines();  // engine_routines.cpp, with StartRoutine and ResumeRoutines
};

}  // namespace bw
