// Shared helpers for engine tests: an engine on a fixture tree and a probe
// behaviour that records what the engine calls.
#pragma once

#include <string>
#include <vector>

#include <sstream>

#include <gtest/gtest.h>

#include "platform/automation/automation.h"
#include "platform/components.h"
#include "platform/core/behaviour.h"
#include "platform/engine.h"

namespace bw::test {

constexpr float kDt = 1.0f / 60.0f;

inline std::string Fixture(const std::string& name) { return std::string(BW_TEST_FIXTURES) + "/" + name; }

inline EngineConfig FixtureConfig(const std::string& name = "basic") {
    EngineConfig c;
    c.contentDir = Fixture(name);
    return c;
}

inline void RunFrames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(kDt);
}

// Runs automation lines on the engine; a tap takes two frames (down, then up),
// the tap acting in the first. Fails the test on a bad line.
inline void PlayScript(Engine& e, const std::string& script) {
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.LoadText(script, error)) << error;
    std::ostringstream out, err;
    ASSERT_EQ(RunScriptHeadless(e, player, out, err), 0) << err.str();
}

// Records handler calls into a shared log as "name:Handler".
class Probe : public Behaviour {
    BW_BEHAVIOUR(Probe)
public:
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    std::string tag = "probe";
    int updates = 0;
    void Fields(FieldBinder& f) override { f("tag", tag); }
    void OnCreate() override { Log().push_back(tag + ":Create"); }
    void OnStart() override { Log().push_back(tag + ":Start"); }
    void OnUpdate() override { ++updates; }
    void OnTriggerBegin(Collider& other) override { Log().push_back(tag + ":Trigger:" + other.gameObject().name); }
    void OnCollisionBegin(Collider& other) override {
        Log().push_back(tag + ":Collision:" + other.gameObject().name);
    }
    void OnPointerDown() override { Log().push_back(tag + ":Down"); }
    void OnPointerDrag() override { Log().push_back(tag + ":Drag"); }
    void OnPointerUp() override { Log().push_back(tag + ":Up"); }
    void OnDestroy() override { Log().push_back(tag + ":Destroy"); }
};

inline Probe* AddProbe(GameObject* o, const std::string& tag) {
    auto p = std::make_unique<Probe>();
    p->tag = tag;
    Probe* raw = p.get();
    o->Attach(std::move(p));
    return raw;
}

inline int Count(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (auto& s : log) n += s == entry;
    return n;
}

}  // namespace bw::test
