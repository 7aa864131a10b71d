#include "frame/MusicManager.h"

#include "frame/GlobalValue.h"
#include "platform/core/content_check.h"
#include "platform/engine.h"

namespace bw {

BW_REGISTER_BEHAVIOUR(MusicManager);

MusicManager* MusicManager::instance = nullptr;

namespace {
constexpr float kMusicVolume = 0.5f;  // half an effect's; the mix's music bus lifts it 3 dB

// The engine that owns the live manager is going away: let go of it.
const bool kMusicHooked = Registry::Global().AddSetup([](Engine& engine) {
    engine.onShutdown.push_back([&engine] {
        if (MusicManager::instance && &MusicManager::instance->engine() == &engine) MusicManager::instance = nullptr;
    });
});
}  // namespace

void MusicManager::OnCreate() {
    if (instance && instance != this && &instance->engine() == &engine()) {
        // The music is already playing from an earlier scene: this copy takes no part.
        engine().DestroyImmediate(&gameObject());
    }
}

void MusicManager::OnStart() {
    instance = this;
    gameObject().SurviveLoads();
    audioSource = gameObject().Add<AudioSource>();
    audioSource->loop = true;
    audioSource->music = true;
    audioSource->playOnWake = true;
    audioSource->volume = kMusicVolume;
    audioSource->clip = gameMusic;
    audioSource->Play();
}

void MusicManager::OnUpdate() {
    if (audioSource) audioSource->volume = GlobalValue::isMusic ? kMusicVolume : 0.0f;
}

void MusicManager::OnDestroy() {
    if (instance == this) instance = nullptr;
    audioSource = nullptr;
}

void MusicManager::CheckContent(ContentCheck& c) const {
    c.OneLiveInstance(kTypeName);
    if (!gameMusic) c.Fail("MusicManager: gameMusic is not set");
    if (gameObject().parent()) c.Fail("MusicManager must sit on a root object, so that it can survive scene loads");
}

}  // namespace bw
