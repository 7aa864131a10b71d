// The few engine services that objects, components and the subsystems reach
// for, without the whole engine: the engine defines these, game code keeps
// using the Engine itself.
#pragma once

#include <cstdint>
#include <string>

namespace bw {

class Engine;
class GameObject;
class Physics;
class AudioBackend;
class AudioSource;
class Assets;
class ContentLoader;

struct Time {
    double time = 0;              // scaled game time since the engine started, seconds
    float deltaTime = 0;          // scaled time of this frame
    float unscaledDeltaTime = 0;  // real time of this frame
    float timeScale = 1;
    std::uint64_t frame = 0;
};

Physics& WorldPhysics(Engine& engine);
// A rigid body of the object was added, removed or changed.
void WorldRebuildBody(Engine& engine, GameObject& object);
AudioBackend& WorldAudio(Engine& engine);
Assets& WorldAssets(Engine& engine);
const Time& WorldTime(const Engine& engine);
int WorldScreenWidth(const Engine& engine);
int WorldScreenHeight(const Engine& engine);
void WorldRegisterAudioSource(Engine& engine, AudioSource* source);
void WorldUnregisterAudioSource(Engine& engine, AudioSource* source);
// An object went live or stopped being live; its first going live runs its Create.
void WorldObjectLiveChanged(Engine& engine, GameObject& object, bool live);
void WorldRunCreate(Engine& engine, GameObject& object);
// For the scene loader: an object that stays out of the scene until WorldActivateCreated.
ContentLoader& WorldLoader(Engine& engine);
GameObject* WorldCreateUnadopted(Engine& engine, const std::string& name, GameObject* parent);
void WorldActivateCreated(Engine& engine, GameObject* root);
void WorldDestroyImmediate(Engine& engine, GameObject* object);
// Frees what was destroyed outside a frame (the checker builds each file and
// takes it down again; freed at once, the objects of one file never pile up
// under the next one's check).
void WorldFreeDestroyed(Engine& engine);

}  // namespace bw
